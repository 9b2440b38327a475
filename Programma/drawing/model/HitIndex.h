// CHitIndex: the sorted grip (vertex) hits of a drawing's entities; CPickList: the per-grip memo
// of the points a grip drag computed at its first step.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "drawing/model/Point2D.h"
#include "drawing/model/PointList.h"

struct CVertexHit {
  int32_t nEntityId = 0;
  int32_t nVertex = 0;
  CPoint2D pt;
};

// The grips collected at one click: (entity id, grip index) pairs of each grip type.
struct CGripHitLists {
  std::vector<int32_t> primaryIds, primaryIndexes;
  std::vector<int32_t> secondaryIds, secondaryIndexes;
  std::vector<int32_t> quarterIds, quarterIndexes;
};

// Records kept sorted ascending by (entity id, vertex index), each key at most once.
class CHitIndex {
 public:
  int GetSize() const { return static_cast<int>(m_hits.size()); }
  bool IsEmpty() const { return m_hits.empty(); }
  // Null for an index out of range.
  CVertexHit* GetAt(int index);
  const CVertexHit* GetAt(int index) const;
  // The record's index with *found = 1, else the insertion position with *found = 0.
  int Find(int32_t entityId, int32_t vertex, int* found) const;
  // The new record's index; -1, nothing inserted, when the key is present.
  int Add(int32_t entityId, int32_t vertex, CPoint2D point);
  void InsertRecord(int index, int32_t entityId, int32_t vertex, CPoint2D point);
  // An index out of range is ignored.
  void RemoveAt(int index);
  void RemoveEntity(int32_t entityId);
  void RemoveAll() { m_hits.clear(); }

 private:
  std::vector<std::unique_ptr<CVertexHit>> m_hits;
};

// Entry i belongs to the i-th grip grabbed by the press that started a drag; the accessors work on
// entry m_nCurrent. Users read the flag: at 0 they store the point just computed and mark it done,
// at 1 they use the stored point.
class CPickList {
 public:
  virtual ~CPickList() = default;
  void RemoveAll();
  // Flags 0, points (0, 0).
  void AddEntry();
  int GetSize() const { return static_cast<int>(m_StartFlags.size()); }
  // Null (flag 0) when m_nCurrent is out of range.
  CPoint2D* GetStart(uint32_t* flag);
  CPoint2D* GetEnd(uint32_t* flag);
  void SetStartDone();
  void SetEndDone();

  std::vector<uint32_t> m_StartFlags;
  std::vector<uint32_t> m_EndFlags;
  CPointList m_StartPoints;
  CPointList m_EndPoints;
  int32_t m_nCurrent = 0;
};
