// CPoint3DArray with its archive form, and the binary-searched vertex index CPoint3DOwnerArray.
#include "mesh/Point3DArray.h"

#include <cmath>

#include "mesh/ArchiveRecords.h"
#include "platform/BinaryStream.h"
#include "shell/SortedArrays.h"
#include "shell/VersionTag.h"

namespace {
const char* const kTag = "v1.00";
}

CPoint3D* CPoint3DArray::GetAt(int index) const {
  if (index < 0 || index >= GetSize()) return nullptr;
  return m_points[static_cast<size_t>(index)].get();
}

void CPoint3DArray::RemoveAllPoints() { m_points.clear(); }

void CPoint3DArray::RemovePointAt(int index) {
  if (index < 0 || index >= GetSize()) return;
  m_points.erase(m_points.begin() + index);
}

CPoint3D& CPoint3DArray::AddNew() {
  m_points.push_back(std::make_unique<CPoint3D>());
  return *m_points.back();
}

int CPoint3DArray::Add(const CPoint3D& p) {
  CPoint3D& added = AddNew();
  added = p;
  return GetSize() - 1;
}

int CPoint3DArray::Add(double x, double y, double z) {
  m_points.push_back(std::make_unique<CPoint3D>(x, y, z));
  return GetSize() - 1;
}

int CPoint3DArray::Add(double x, double y, double z, uint8_t flag) {
  const int index = Add(x, y, z);
  m_points.back()->flag = flag;
  return index;
}

void CPoint3DArray::InsertAt(int index, const CPoint3D& p) {
  if (index < 0 || index > GetSize()) return;
  auto point = std::make_unique<CPoint3D>();
  *point = p;
  m_points.insert(m_points.begin() + index, std::move(point));
}

void CPoint3DArray::Copy(const CPoint3DArray& source) {
  if (&source == this) {
    for (auto& p : m_points) p->flag = 0;
    return;
  }
  RemoveAllPoints();
  m_points.reserve(source.m_points.size());
  for (const auto& p : source.m_points) m_points.push_back(std::make_unique<CPoint3D>(*p));
}

bool CPoint3DArray::Write(platform::CBinaryStream* file, bool withFlag) const {
  if (!file) return false;
  WriteVersionTag(*file, kTag);
  platform::WriteInt32(*file, GetSize());
  for (const auto& p : m_points) p->Write(file, withFlag);
  return true;
}

bool CPoint3DArray::Read(platform::CBinaryStream* file, bool withFlag) {
  if (!file) return false;
  if (!ReadVersionTag(*file, kTag)) return false;
  const int32_t count = platform::ReadInt32(*file);
  mesh::RequireRecords(*file, count, withFlag ? 25u : 24u);
  // Read into a new list so that a failing stream leaves the old content in place.
  std::vector<std::unique_ptr<CPoint3D>> points(static_cast<size_t>(count));
  for (auto& slot : points) {
    slot = std::make_unique<CPoint3D>();
    slot->Read(file, withFlag);
  }
  m_points.swap(points);
  return true;
}

CPoint3DOwnerItem* CPoint3DOwnerArray::GetAt(int index) const {
  if (index < 0 || index >= GetSize()) return nullptr;
  return m_items[static_cast<size_t>(index)].get();
}

int CPoint3DOwnerArray::Compare(const CPoint3D& a, const CPoint3D& b) {
  const double d[3] = {a.x - b.x, a.y - b.y, a.z - b.z};
  for (double v : d) {
    if (std::fabs(v) > 1e-5) return v > 0 ? 1 : -1;
  }
  return 0;
}

int CPoint3DOwnerArray::Find(const CPoint3D& key, bool& found) const {
  return Bisect(GetSize(), [&](int i) { return Compare(key, m_items[static_cast<size_t>(i)]->key); }, found);
}

void CPoint3DOwnerArray::FindOrInsert(const CPoint3DOwnerItem& item) {
  bool found = false;
  const int index = Find(item.key, found);
  if (found) return;
  auto added = std::make_unique<CPoint3DOwnerItem>();
  added->key = item.key;
  added->value = item.value;
  added->list = std::make_unique<std::vector<uint32_t>>();
  m_items.insert(m_items.begin() + index, std::move(added));
}
