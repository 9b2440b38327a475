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

  // The project whose outlines, length and messages the formers use; set by the owner.
  CProgetto* m_pProgetto = nullptr;
  // Filled and read by the drawing of the formers on the project drawing.
  CPointList m_Handles;

 private:
  std::vector<std::unique_ptr<COrdinata>> m_formers;
};
