// The wing-design project reader: a wing's settings file and its two edge curves turned into the
// root airfoil, chord, sweep, dihedral and washout angles and the wing joiners that the fairing and
// slot dialogs take.
#pragma once

#include <string>

#include "drawing/model/CadEntity.h"
#include "drawing/model/PointList.h"
#include "platform/ReadStatus.h"
#include "project/ShapePart.h"

namespace platform {
class CBinaryStream;
}

// The files of a wing-design project folder.
inline constexpr const char* kPellantSettingsFile = "Settings.ini";
inline constexpr const char* kPellantDrawingFile = "MainDraw.ts1";
inline constexpr const char* kPellantSceneFile = "3D.k3v";
inline constexpr const char* kPellantTrailingEdgeFile = "CurvaTE_0.cur";
inline constexpr const char* kPellantLeadingEdgeFile = "CurvaLE_0.cur";

// The sizes a wing can have, in millimetres: chords, thicknesses, spars and positions.
inline constexpr double kMinPellantSizeMM = 0.1;
inline constexpr double kMaxPellantSizeMM = 5000.0;
// Airfoil points are percentages of the chord.
inline constexpr double kMaxPellantAirfoilPercent = 1000.0;

// What a wing-design project gives: lengths in millimetres, angles in radians.
struct SPellantProject {
  double dDistanzaFraSemiali = 0.0;
  double dCordaRoot = 250.0;
  std::string strNomeProfilo;
  // The root airfoil's surfaces in millimetres, as stored (not thickened).
  CPointList xySup;
  CPointList xyInf;
  // Upper surface from the trailing to the leading edge, then the lower one back, trailing edge
  // thickened when the project asks; fractions of the chord.
  CPointList outline;
  double dMaxSpessoreSuCorda = 0.0;
  double dSweepLE = 0.0;
  double dSweepTE = 0.0;
  double dDiedro = 0.0;
  double dWashout = 0.0;
  CShapePartArray joiners;

  // The edge curves as read (empty when their file is missing).
  CCadEntity curveTE;
  CCadEntity curveLE;
};

// Reads the project folder (with or without a trailing '/'). A missing settings file reads as all
// defaults and a missing curve file as an empty curve. Refused: a count ("Num" of [Spars], a point
// list's "_NumItems") that is negative or names more items than the file holds keys for, a curve
// record that does not fit its file or cannot be followed, a root chord, a trailing-edge thickness
// (when thickened), a half-wing distance, a maximum-thickness position or a joiner's size or place
// outside the wing sizes above, an airfoil point beyond the percentage bound, an outline of fewer
// than 3 points, a non-finite result. On failure *out holds no usable result.
platform::EReadStatus ReadPellantProject(const std::string& folder, SPellantProject& out);

// One entity record of an edge-curve file. ok, or refused with the curve left empty.
platform::EReadStatus ReadPellantCurve(platform::CBinaryStream& file, CCadEntity& curve);

// Thickens the trailing edge of the two surfaces to thickness t when both hold the same number
// n >= 3 of points and the gap (upper minus lower last y) is not negative and differs from t by
// the drawing tolerance or more: points s = trunc(0.66 n) to n - 1 open quadratically.
void ThickenTrailingEdge(CPointList& upper, CPointList& lower, double thickness);
// Upper surface reversed, then the lower one (its first point left out when it repeats the last
// point taken), divided by the chord.
void BuildPellantOutline(const CPointList& upper, const CPointList& lower, double chord, CPointList& outline);
