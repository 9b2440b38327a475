// The grip hit index and the grip-drag memo.
#include "drawing/model/HitIndex.h"

#include <algorithm>
#include <tuple>

// The signed range test runs before the cast, so a negative index cannot turn into a huge unsigned
// one.
CVertexHit* CHitIndex::GetAt(int index) {
  return index >= 0 && index < GetSize() ? m_hits[static_cast<size_t>(index)].get() : nullptr;
}

const CVertexHit* CHitIndex::GetAt(int index) const {
  return index >= 0 && index < GetSize() ? m_hits[static_cast<size_t>(index)].get() : nullptr;
}

// A binary search comparing entity id first and vertex second, which relies on the list being
// sorted. With (3,0), (3,2), (5,1) stored, looking for (3,1) gives position 1 and *found = 0.
int CHitIndex::Find(int32_t entityId, int32_t vertex, int* found) const {
  const auto key = std::make_tuple(entityId, vertex);
  const auto it = std::lower_bound(m_hits.begin(), m_hits.end(), key, [](const auto& hit, const auto& k) {
    return std::make_tuple(hit->nEntityId, hit->nVertex) < k;
  });
  *found = it != m_hits.end() && (*it)->nEntityId == entityId && (*it)->nVertex == vertex ? 1 : 0;
  return static_cast<int>(it - m_hits.begin());
}

int CHitIndex::Add(int32_t entityId, int32_t vertex, CPoint2D point) {
  int found = 0;
  const int at = Find(entityId, vertex, &found);
  if (found) return -1;
  InsertRecord(at, entityId, vertex, point);
  return at;
}

// The position is clamped to the list but not checked against the sort order, so callers should
// pass the one Find returned; a wrong place would break later searches. From the given point just
// x and y are taken.
void CHitIndex::InsertRecord(int index, int32_t entityId, int32_t vertex, CPoint2D point) {
  auto hit = std::make_unique<CVertexHit>();
  hit->nEntityId = entityId;
  hit->nVertex = vertex;
  hit->pt = CPoint2D(point.x, point.y, 1);
  index = std::clamp(index, 0, GetSize());
  m_hits.insert(m_hits.begin() + index, std::move(hit));
}

void CHitIndex::RemoveAt(int index) {
  if (index >= 0 && index < GetSize()) m_hits.erase(m_hits.begin() + index);
}

void CHitIndex::RemoveEntity(int32_t entityId) {
  std::erase_if(m_hits, [entityId](const auto& hit) { return hit->nEntityId == entityId; });
}

// m_nCurrent keeps its value; with no entries left the accessors give null.
void CPickList::RemoveAll() {
  m_StartFlags.clear();
  m_EndFlags.clear();
  m_StartPoints.RemoveAll();
  m_EndPoints.RemoveAll();
}

// The two flag vectors and two point lists must grow together: GetSize counts the start flags
// alone, and one index serves all four.
void CPickList::AddEntry() {
  m_StartFlags.push_back(0);
  m_EndFlags.push_back(0);
  m_StartPoints.AddXY(0.0, 0.0, 1);
  m_EndPoints.AddXY(0.0, 0.0, 1);
}

CPoint2D* CPickList::GetStart(uint32_t* flag) {
  const bool in = m_nCurrent >= 0 && m_nCurrent < GetSize();
  *flag = in ? m_StartFlags[static_cast<size_t>(m_nCurrent)] : 0;
  return in ? m_StartPoints.GetAt(m_nCurrent) : nullptr;
}

CPoint2D* CPickList::GetEnd(uint32_t* flag) {
  const bool in = m_nCurrent >= 0 && m_nCurrent < GetSize();
  *flag = in ? m_EndFlags[static_cast<size_t>(m_nCurrent)] : 0;
  return in ? m_EndPoints.GetAt(m_nCurrent) : nullptr;
}

void CPickList::SetStartDone() {
  if (m_nCurrent >= 0 && m_nCurrent < GetSize()) m_StartFlags[static_cast<size_t>(m_nCurrent)] = 1;
}

void CPickList::SetEndDone() {
  if (m_nCurrent >= 0 && m_nCurrent < GetSize()) m_EndFlags[static_cast<size_t>(m_nCurrent)] = 1;
}
