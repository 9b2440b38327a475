// CPoint3DArray with its archive form, and the binary-searched vertex index CPoint3DOwnerArray.
#include "mesh/Point3DArray.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "mesh/ArchiveRecords.h"
#include "platform/BinaryStream.h"
#include "shell/SortedArrays.h"
#include "shell/VersionTag.h"

namespace {
// Stores points in blocks with stable addresses and lists them through pointers in m_points. New
// points get their slot from NewPoint, which takes freed slots first, then the unused tail of the
// newest block, then a new block. Reading fills a second list and swaps it in at the end. The
// vertex index keeps its items sorted by Compare, and lookup and insertion share one binary
// search.
const char* const kTag = "v1.00";
}

CPoint3D* CPoint3DArray::GetAt(int index) const {
  if (index < 0 || index >= GetSize()) return nullptr;
  return m_points[static_cast<size_t>(index)];
}

// The five members move together: m_points and m_free point into m_blocks, and the two counters
// describe its last block.
void CPoint3DArray::Swap(CPoint3DArray& other) noexcept {
  m_points.swap(other.m_points);
  m_blocks.swap(other.m_blocks);
  m_free.swap(other.m_free);
  std::swap(m_lastLength, other.m_lastLength);
  std::swap(m_lastUsed, other.m_lastUsed);
}

void CPoint3DArray::AddBlock(size_t length) {
  m_blocks.push_back(std::make_unique<CPoint3D[]>(length));
  m_lastLength = length;
  m_lastUsed = 0;
}

void CPoint3DArray::Reserve(size_t count) {
  m_points.reserve(m_points.size() + count);
  // With 3 free slots, 2 unused ones and count 10, the 2 join the free list and the new block gets
  // 10 - 5 = 5 points.
  const size_t room = m_free.size() + (m_lastLength - m_lastUsed);
  if (count <= room) return;
  // The rest of the current block joins the free slots; the new block holds what they lack.
  while (m_lastUsed < m_lastLength) m_free.push_back(&m_blocks.back()[m_lastUsed++]);
  AddBlock(count - room);
}

CPoint3D* CPoint3DArray::NewPoint() {
  if (!m_free.empty()) {
    CPoint3D* p = m_free.back();
    m_free.pop_back();
    return p;
  }
  // Block lengths double from 4 and stop at 1024, so after an exact block of 5000 points the next
  // one has 1024.
  if (m_lastUsed == m_lastLength) AddBlock(std::clamp<size_t>(2 * m_lastLength, 4, 1024));
  return &m_blocks.back()[m_lastUsed++];
}

void CPoint3DArray::RemoveAllPoints() {
  m_points.clear();
  m_free.clear();
  m_blocks.clear();
  m_lastLength = 0;
  m_lastUsed = 0;
}

void CPoint3DArray::RemovePointAt(int index) {
  if (index < 0 || index >= GetSize()) return;
  // The slot keeps its old coordinates and flag until NewPoint hands it out again.
  m_free.push_back(m_points[static_cast<size_t>(index)]);
  m_points.erase(m_points.begin() + index);
}

CPoint3D& CPoint3DArray::AddNew() {
  // A reused slot still holds the removed point's values, so it is reset before it joins the list.
  CPoint3D* p = NewPoint();
  *p = CPoint3D();
  m_points.push_back(p);
  return *p;
}

int CPoint3DArray::Add(const CPoint3D& p) {
  CPoint3D& added = AddNew();
  // p may be a listed point of this same array, since adding does not move existing points.
  added = p;
  return GetSize() - 1;
}

int CPoint3DArray::Add(double x, double y, double z) {
  AddNew() = CPoint3D(x, y, z);
  return GetSize() - 1;
}

int CPoint3DArray::Add(double x, double y, double z, uint8_t flag) {
  const int index = Add(x, y, z);
  m_points.back()->flag = flag;
  return index;
}

void CPoint3DArray::InsertAt(int index, const CPoint3D& p) {
  if (index < 0 || index > GetSize()) return;
  CPoint3D* point = NewPoint();
  *point = p;
  m_points.insert(m_points.begin() + index, point);
}

void CPoint3DArray::Copy(const CPoint3DArray& source) {
  if (&source == this) {
    // The general path would destroy the points before copying them, so a copy onto itself just
    // clears the flags.
    for (CPoint3D* p : m_points) p->flag = 0;
    return;
  }
  RemoveAllPoints();
  Reserve(source.m_points.size());
  // Copy construction: every flag becomes 0.
  for (const CPoint3D* p : source.m_points) {
    CPoint3D* copy = NewPoint();
    *copy = CPoint3D(*p);
    m_points.push_back(copy);
  }
}

bool CPoint3DArray::Write(platform::CBinaryStream* file, bool withFlag) const {
  if (!file) return false;
  WriteVersionTag(*file, kTag);
  platform::WriteInt32(*file, GetSize());
  for (const CPoint3D* p : m_points) p->Write(file, withFlag);
  return true;
}

bool CPoint3DArray::Read(platform::CBinaryStream* file, bool withFlag) {
  if (!file) return false;
  if (!ReadVersionTag(*file, kTag)) return false;
  const int32_t count = platform::ReadInt32(*file);
  mesh::RequireRecords(*file, count, withFlag ? 25u : 24u);
  // Read into a new list so that a failing stream leaves the old content in place.
  CPoint3DArray points;
  points.Reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) points.AddNew().Read(file, withFlag);
  Swap(points);
  return true;
}

CPoint3DOwnerItem* CPoint3DOwnerArray::GetAt(int index) const {
  if (index < 0 || index >= GetSize()) return nullptr;
  return m_items[static_cast<size_t>(index)].get();
}

int CPoint3DOwnerArray::Compare(const CPoint3D& a, const CPoint3D& b) {
  const double d[3] = {a.x - b.x, a.y - b.y, a.z - b.z};
  for (double v : d) {
    // The first axis that differs by more than the tolerance decides: for (1, 2, 0) against
    // (1.000005, 1, 0) x counts as equal and y gives 1.
    if (std::fabs(v) > 1e-5) return v > 0 ? 1 : -1;
  }
  return 0;
}

int CPoint3DOwnerArray::Find(const CPoint3D& key, bool& found) const {
  return Bisect(
      GetSize(), [&](int i) { return Compare(key, m_items[static_cast<size_t>(i)]->key); }, found);
}

void CPoint3DOwnerArray::FindOrInsert(const CPoint3DOwnerItem& item) {
  bool found = false;
  // When the key is missing, the index is its place in the order, so inserting there keeps the
  // list sorted.
  const int index = Find(item.key, found);
  if (found) return;
  auto added = std::make_unique<CPoint3DOwnerItem>();
  added->key = item.key;
  added->value = item.value;
  added->list = std::make_unique<std::vector<uint32_t>>();
  m_items.insert(m_items.begin() + index, std::move(added));
}
