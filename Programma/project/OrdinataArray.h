// COrdinataArray: the owning list of a project's formers in station order, with their settings
// form, former numbers and insertion at a station.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "drawing/model/PointList.h"
#include "project/Ordinata.h"

class CIniFile;
class CProgetto;
class CRBKCurves;
class CScene3D;
class CStlTriangleList;

class COrdinataArray {
 public:
  COrdinataArray() = default;
  ~COrdinataArray();
  COrdinataArray(const COrdinataArray&) = delete;
  COrdinataArray& operator=(const COrdinataArray&) = delete;

  int GetSize() const { return static_cast<int>(m_formers.size()); }
  // Null outside 0..count-1.
  COrdinata* GetAt(int index);
  const COrdinata* GetAt(int index) const;

  // RemoveAll, the source's project, then a copy of each source former (Ids included).
  void Copy(const COrdinataArray& source);
  // Section "Ordinate", key "Num", then one "Ordinata_#i" section per former.
  void Read(const CIniFile& ini);
  void Write(const CIniFile& ini) const;

  // Largest Id, 0 when empty or all are at most 0.
  int GetMaxId() const;
  // -1 / null when no former has the Id.
  int FindIndexById(int id) const;
  COrdinata* GetById(int id);

  // A new former with construction values and Id GetMaxId() + 1.
  COrdinata* AddNew();
  // Appends (inserts before index) a copy of the former with a new Id; AddCopy answers its index.
  int AddCopy(const COrdinata& former);
  void InsertCopyAt(int index, const COrdinata& former);
  // Inserts a former at station x (mm): a copy of a neighbour at that fraction of LunghezzaMM.
  // Its index, -1 when the list holds fewer than two formers.
  int InsertAtStation(double x);

  void RemoveAll();
  // Nothing outside 0..count-1.
  void RemoveAt(int index);

  // ---- Recompute and list operations ----

  // Dimensions from the outlines, interpolated parameters from the control formers around them,
  // corrections with messages. edited: the former the user changed, -1 for none. Answers 1.
  int RecomputeAll(int edited);
  // Builds every former's section (a progress display with 64441 when asked). Answers 1.
  int ValidateAll(bool showProgress);
  // Holds the edited former between its neighbours (64136 when moved), then normalises every one.
  void CorrectPositionAndNormalise(int edited);
  // Every former's checks with its index.
  void CheckAll();
  // Replace the list by n formers from start mm behind the nose to end mm before the tail, or by
  // formers one pitch apart (the odd piece at the front when front is 1), each with the preset.
  void SpaceEvenly(int n, double start, double end, int preset);
  void SpaceByPitch(double pitch, int front, double start, double end, int preset);
  // Copies of the neighbours between every two formers about step apart (closer near the nose),
  // flagged intermediate; copies of the first and the last former towards the nose and the tail.
  void InsertIntermediate(double step);
  void FillEnds(double step);
  // The former's non-control kinds go to the first former of its interpolated run.
  void PropagateInterpolationKinds(int index);
  // PosPerc of the former before and after (0 and 1 at the ends); outputs untouched for a bad index.
  void GetNeighbourPositions(int index, double& previous, double& next) const;
  void GetNeighbourStationsMM(int index, double& previous, double& next) const;
  void GetNeighbourStationsMMById(int id, double& previous, double& next) const;
  // The largest absolute bottom Y, 0 for an empty list.
  double GetMaxBottomDepth() const;
  // " #<i + 1>," of every former carrying the error flag, the trailing comma trimmed; empty when
  // none is in error.
  std::string GetErrorNumbers() const;
  // Every former's background picture copied over its working copy, or the working copies back.
  void CopyImagesToWorkingCopies(const CProgetto& project) const;
  void CopyWorkingCopiesToImages(const CProgetto& project) const;

  // ---- The formers on the project drawing (all nothing without the project's drawing) ----

  // Empties "FORMERS" and "CONTROL_LINES", then one dotted station line and one label " #<i + 1>"
  // per former over the side view; labels closer than 4% of the length to an earlier one are
  // raised by that much.
  void DrawFormerStations();
  // Empties both former layers and the handle list, then draws each former's section in a row
  // above the views at its station, raised clear of what this pass drew, with its vertical line,
  // centre line, label and handles; the former at highlightIndex (-1: none) emphasised. Draws the
  // measures of the last RecomputeAll and changes no former.
  void DrawFormers(int highlightIndex);
  // Replaces "CONTROL_LINES" by the lines through the formers' corner-radius and slant points,
  // cut at every former with its own value, the section handles of the last DrawFormers and the
  // formers' station and radius handles.
  void DrawControlLines();

  // The designed formers with a width and a height as slabs of the scene group "Formers":
  // thickness wide about their stations, the former whose Id is highlightId walled in black.
  void AddToScene(CScene3D& scene, double thickness, int highlightId) const;

  // ---- Base mold mesh ----

  // Names the solid "Mold" and appends the closed mesh of the formers' rings: bands between
  // consecutive rings (after thinning straight runs when the project asks), flat caps at ends cut
  // off at fraction 0 or 1, the right half mirrored. 0 with fewer than two formers or when the
  // stitching stopped at a pair whose bridge indexes differ (the mesh is then open).
  int BuildMoldMesh(CStlTriangleList& solid, int numAround);
  void ClearRings();
  void SampleLowerHalfRings(int n);
  void SampleUpperHalfRings(int n);
  // Every former's AppendToRing, the bridge split where the widest pieces of the neighbours run
  // parallel; 1 when every append answered 1.
  int AppendRings(int n, int bridgeCount, int straighten, double tolerance);
  // Removes the formers strictly inside runs in line within tol; the number removed. The first
  // and the last former always stay.
  int ThinLengthwise(double tol);
  // Every ring point of b within tol of the line through the same points of a and d (rings of
  // one count, points taken as (station, x, y)).
  static bool IsFormerInLine(const COrdinata& a, const COrdinata& d, const COrdinata& b, double tol);
  // Joins consecutive rings span by span; 0 at the first pair whose bridge indexes differ.
  int StitchRings(CStlTriangleList& solid);
  static int StitchSpanByIndex(CStlTriangleList& solid, const COrdinata& a, const COrdinata& b, int from,
                               int to);
  // Joins spans whose points are spread differently by matching arc-length fractions.
  static int StitchSpanByLength(CStlTriangleList& solid, const COrdinata& a, const COrdinata& b, int from,
                                int to);
  // Sum of the segment lengths between ring points from .. to - 1.
  static double GetRingLength(const COrdinata& f, int from, int to);
  // The triangles of the quad a0 a1 (station xa) b0 b1 (station xb) whose sides have length.
  static void AddRingQuad(CStlTriangleList& solid, double xa, double xb, const CPoint2D& a0,
                          const CPoint2D& a1, const CPoint2D& b0, const CPoint2D& b1);
  // The flat half cap of the ring at station x, closed along the symmetry plane; reverse faces the
  // nose.
  static void CapRing(CStlTriangleList& solid, const CPointList& ring, double x, bool reverse);

  // The project whose outlines, length and messages the formers use; set by the owner.
  CProgetto* m_pProgetto = nullptr;
  // Filled and read by the drawing of the formers on the project drawing.
  CPointList m_Handles;

 private:
  double GetLength() const;
  void SetControlFlags(int preset);
  void InterpolateSlant(const std::vector<int>& controls);
  void InterpolateOffset(const std::vector<int>& controls, const CPointList& points);
  void InterpolateRounding(int k, const std::vector<int>& controls);
  // Puts the former before index (clamped to 0..count) under the list's Id watch; answers it.
  COrdinata* Adopt(int index, std::unique_ptr<COrdinata> former);
  // Deletes the formers from .. to - 1 (both within 0..count).
  void Erase(int from, int to);

  std::vector<std::unique_ptr<COrdinata>> m_formers;
  // The largest Id, followed through every former's Id so that a new one costs no scan.
  mutable CFormerIdWatch m_IdWatch;
};

// Turns a gathered run of at least two points into a line (two) or a fit spline on the layer, then
// keeps only the run's last point, where the next piece starts.
void FlushControlLine(CRBKCurves& drawing, CPointList& run, int layer, int colour, int penWidth,
                      int penStyle);
