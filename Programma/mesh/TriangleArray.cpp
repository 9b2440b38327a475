// CTriangleArray: ownership, bulk operations, the cached box and the archive form.
#include "mesh/TriangleArray.h"

#include <cmath>

#include "mesh/ArchiveRecords.h"
#include "platform/BinaryStream.h"
#include "shell/VersionTag.h"

namespace {
const char* const kTag = "v1.00";
}

CTriangle3D* CTriangleArray::GetAt(int index) const {
  if (index < 0 || index >= GetSize()) return nullptr;
  return m_triangles[static_cast<size_t>(index)].get();
}

CTriangle3D& CTriangleArray::AddNew() {
  m_triangles.push_back(std::make_unique<CTriangle3D>());
  return *m_triangles.back();
}

CTriangle3D& CTriangleArray::Add(const CPoint3D& p0, const CPoint3D& p1, const CPoint3D& p2) {
  m_triangles.push_back(std::make_unique<CTriangle3D>(p0, p1, p2));
  return *m_triangles.back();
}

void CTriangleArray::RemoveAt(int index) {
  if (index < 0 || index >= GetSize()) return;
  m_triangles.erase(m_triangles.begin() + index);
}

void CTriangleArray::RemoveAll() {
  m_triangles.clear();
  m_box.Reset();
}

void CTriangleArray::Append(const CTriangleArray& source) {
  if (&source == this) {
    const int count = GetSize();
    for (int i = 0; i < count; ++i) {
      const CTriangle3D& t = *m_triangles[static_cast<size_t>(i)];
      Add(t.vertex[0], t.vertex[1], t.vertex[2]);
    }
    return;
  }
  // The original grows once from 501 triangles on; reserving always gives the same content.
  m_triangles.reserve(m_triangles.size() + source.m_triangles.size());
  for (const auto& t : source.m_triangles) Add(t->vertex[0], t->vertex[1], t->vertex[2]);
}

void CTriangleArray::Assign(const CTriangleArray& source) {
  if (&source == this) return;
  RemoveAll();
  Append(source);
}

void CTriangleArray::RemoveDegenerate() {
  std::vector<std::unique_ptr<CTriangle3D>> kept;
  kept.reserve(m_triangles.size());
  for (auto& t : m_triangles)
    if (!t->IsDegenerate()) kept.push_back(std::move(t));
  m_triangles.swap(kept);
}

void CTriangleArray::RoundCoordinates(int decimals) {
  const double step = std::pow(10.0, -decimals);
  for (auto& t : m_triangles) t->SnapToGrid(step);
}

void CTriangleArray::ResetCaches() {
  m_box.Reset();
  for (auto& t : m_triangles) t->ResetCache();
}

CBox3D CTriangleArray::GetBox() const {
  if (m_box.IsUnset() && !m_triangles.empty()) {
    m_box = m_triangles.front()->GetBox();
    for (const auto& t : m_triangles) m_box.Include(t->GetBox());
  }
  return m_box;
}

bool CTriangleArray::Write(platform::CBinaryStream* file) const {
  if (!file) return false;
  WriteVersionTag(*file, kTag);
  platform::WriteInt32(*file, GetSize());
  for (const auto& t : m_triangles) t->Write(file);
  return true;
}

bool CTriangleArray::Read(platform::CBinaryStream* file) {
  if (!file) return false;
  if (!ReadVersionTag(*file, kTag)) return false;
  const int32_t count = platform::ReadInt32(*file);
  mesh::RequireRecords(*file, count, 72u);
  // Read into a new list so that a failing stream leaves the old content in place.
  std::vector<std::unique_ptr<CTriangle3D>> triangles(static_cast<size_t>(count));
  for (auto& slot : triangles) {
    slot = std::make_unique<CTriangle3D>();
    slot->Read(file);
  }
  m_triangles.swap(triangles);
  m_box.Reset();
  return true;
}
