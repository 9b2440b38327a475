// COrdinataArray: the owning list of a project's formers in station order, with their settings
// form, former numbers and insertion at a station.
#pragma once

#include <memory>
#include <vector>

#include "cad/model/PointList.h"
#include "project/Ordinata.h"

class CIniFile;
class CProgetto;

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

  std::vector<std::unique_ptr<COrdinata>> m_formers;
};
