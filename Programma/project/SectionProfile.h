// CSectionProfile: the section profile that wing and rudder fairings and slots share (rectangular,
// rounded or an airfoil), with its settings keys, its outline and region on the drawing plane, its
// thickness and length, and the three sweeps that turn it into the item's solid along the span.
#pragma once

#include <cstdint>
#include <string>

#include "drawing/model/CadEntity.h"
#include "drawing/model/Point2D.h"
#include "drawing/model/PointList.h"

class CIniFile;
class CProgetto;
class CStlFile;

inline constexpr int kProfileRectangular = 0;
inline constexpr int kProfileRounded = 1;
inline constexpr int kProfileAirfoil = 2;

// Where an item draws its profile: wing items in the side view, their nose at PosNasoMM and turned
// by the incidence; rudder items in the top view, their nose at (PosNasoMM.x, 0), never turned.
enum class EProfilePlacement { sideView, topView };

// The sweep along the span: the solid runs from station y0 to y1; at station k the section runs
// from the leading edge LEk to the trailing edge TEk, chordk = TEk - LEk.
struct CSpanFrame {
  double chord0 = 0.0;
  double chord1 = 0.0;
  double y0 = 0.0;
  double y1 = 0.0;
  double LE1 = 0.0;
  double LE0 = 0.0;
  double TE1 = 0.0;
  double TE0 = 0.0;
};

class CSectionProfile {
 public:
  explicit CSectionProfile(EProfilePlacement placement) : m_placement(placement) {}
  CSectionProfile(const CSectionProfile&) = delete;
  CSectionProfile& operator=(const CSectionProfile&) = delete;

  EProfilePlacement GetPlacement() const { return m_placement; }
  // The profile keys of the item's section, in order; "AngoloIncidenza" for side-view items only.
  // A missing key reads as its default.
  void Read(const CIniFile& ini, const std::string& section);
  // The scalar keys in the items' order ("TipoProfilo" to "SMOOTH"); the airfoil points follow the
  // item's own keys through WritePoints.
  void Write(const CIniFile& ini, const std::string& section) const;
  // The airfoil points as the point list "XYProfilo".
  void WritePoints(const CIniFile& ini, const std::string& section) const;
  // Deep copy of the fields and the derived geometry.
  void CopyFrom(const CSectionProfile& other);

  // Clears the built flag, both outlines, the profile entity and the region.
  void ResetGeometry();
  // The profile entity and the placed (and airfoil) outline by the profile kind. 0 for another
  // kind; for an airfoil of fewer than 3 points (64547) or whose spline cannot be fitted (64548).
  int BuildProfile(const CProgetto& project);
  // The filled region of the closed profile outline (fill colour 30, 25 % transparency); 0 when the
  // profile has no ends, 64548 and 0 when the contour is refused.
  int BuildProfileRegion();
  // Rectangular: the thickness; rounded: the diameter; airfoil: the height of the airfoil outline
  // (the chord without one); 0 for other kinds.
  double GetThickness() const;
  // Rectangular and airfoil: the chord; rounded: the diameter; 0 for other kinds.
  double GetLength() const;

  // Each appends a solid named `name` to the solids, lofted from station y0 to y1 of the span
  // frame; the loft's answer.
  int SweepRectangle(CStlFile& solids, const std::string& name) const;
  // A straight cylinder through the profile's local origin, flattened within the project's
  // "TollStlMM"; the span's edges play no part.
  int SweepRound(CStlFile& solids, const std::string& name, const CProgetto& project) const;
  int SweepAirfoil(CStlFile& solids, const std::string& name) const;

  int32_t TipoProfilo = kProfileRectangular;
  double SpessRettMM = 8.0;
  std::string NomeProfilo;
  CPointList XYProfilo;
  int32_t SMOOTH = 1;
  double CordaMM = 200.0;
  CPoint2D PosNasoMM{200.0, 0.0};
  double DiameterMM = 15.0;
  double AngoloIncidenza = 0.0;

  int32_t geometryBuilt = 0;
  CPointList m_PlacedOutline;
  CPointList m_AirfoilOutline;
  CCadEntity m_Profile;
  CCadEntity m_Region;
  CSpanFrame m_Span;

 private:
  // The nose point on the drawing plane and the turn of the placement.
  CPoint2D Nose() const;
  bool IsTurned() const;
  int BuildAirfoil(double tolerance);

  EProfilePlacement m_placement;
};
