// Whole-solid operations of CStlTriangleList and the owning solid list CStlTriangleArray.
#include "mesh/StlTriangleList.h"

#include <cmath>
#include <utility>

#include "mesh/MeshBuilder.h"
#include "mesh/SolidLocator.h"

namespace {

void MirrorTriangleY(CTriangle3D& t, bool swapWinding) {
  // 0 - y rather than -y: the seam at y = 0 stays +0.0, so a mirrored half meets its original bit for
  // bit.
  for (CPointXYZ& v : t.vertex) v.y = 0.0 - v.y;
  // A reflection reverses each triangle's sense of rotation, so exchanging two corners restores
  // the side it faces. Without the swap the surface faces inwards.
  if (swapWinding) std::swap(t.vertex[1], t.vertex[2]);
  t.ResetCache();
}

}  // namespace

void CStlTriangleList::Clear() { triangles.RemoveAll(); }

void CStlTriangleList::MirrorY(bool swapWinding) {
  for (int i = 0; i < triangles.GetSize(); ++i) MirrorTriangleY(triangles[i], swapWinding);
  // Each triangle has dropped its own cache by now, but the list's cached box still describes the
  // old corners.
  ResetCaches();
}

void CStlTriangleList::MirrorYCopy(bool swapWinding) {
  // The count is taken before the loop because AddNew grows the list; testing the live size would
  // copy the copies without end.
  const int count = triangles.GetSize();
  for (int i = 0; i < count; ++i) {
    CTriangle3D& copy = triangles.AddNew();
    copy = triangles[i];
    MirrorTriangleY(copy, swapWinding);
  }
  ResetCaches();
}

// The corner order is kept, so a negative factor, which reflects the solid through the origin,
// leaves its triangles facing inwards.
void CStlTriangleList::Scale(double factor) {
  for (int i = 0; i < triangles.GetSize(); ++i) {
    CTriangle3D& t = triangles[i];
    for (CPointXYZ& v : t.vertex) {
      v.x *= factor;
      v.y *= factor;
      v.z *= factor;
    }
  }
  ResetCaches();
}

void CStlTriangleList::Transform(const CTransform3D& transform) {
  // Resets every triangle's cache and the list's box.
  triangles.Transform(transform);
}

bool CStlTriangleList::ContainsPoint(const CPoint3D& p) {
  if (!GetBounds().ContainsPoint(p.x, p.y, p.z)) return false;
  // The locator is built anew for each point that passes the box test, so many queries on one
  // solid repeat that work.
  CSolidLocator locator(triangles);
  return locator.ContainsPoint(p);
}

void CStlTriangleList::MakeBox(double a, double b, double c) {
  Clear();
  const CPoint3D p000(0, 0, 0);
  const CPoint3D pab0(a, b, 0), pa00(a, 0, 0), p0b0(0, b, 0);
  const CPoint3D p00c(0, 0, c), pa0c(a, 0, c), pabc(a, b, c), p0bc(0, b, c);
  // Two triangles per face, bottom first. For positive a and b, (a, b, 0) x (a, 0, 0) = (0, 0,
  // -ab), which points down and out of the box.
  triangles.Add(p000, pab0, pa00);
  triangles.Add(p000, p0b0, pab0);
  triangles.Add(p00c, pa0c, pabc);
  triangles.Add(p00c, pabc, p0bc);
  triangles.Add(p000, pa00, pa0c);
  triangles.Add(p000, pa0c, p00c);
  triangles.Add(p0b0, pabc, pab0);
  triangles.Add(p0b0, p0bc, pabc);
  triangles.Add(p000, p00c, p0bc);
  triangles.Add(p000, p0bc, p0b0);
  triangles.Add(pa00, pabc, pa0c);
  triangles.Add(pa00, pab0, pabc);
}

bool CStlTriangleList::IsSymmetricY() {
  const CBox3D box = GetBounds();
  // Cheap rejection before welding: y from -2 to 2 sums to 0 and goes on, y from 0 to 4 sums to 4
  // and fails.
  if (std::abs(box.yMin + box.yMax) > 1e-7) return false;
  CMeshBuilder builder;
  builder.Build(triangles);
  for (int i = 0; i < triangles.GetSize(); ++i)
    for (const CPointXYZ& v : triangles[i].vertex)
      if (!builder.ContainsVertex(CPoint3D(v.x, -v.y, v.z))) return false;
  return true;
}

void CStlTriangleList::CopyFrom(const CStlTriangleList& other) {
  // Clear would otherwise empty the source before it is copied.
  if (&other == this) return;
  Clear();
  name = other.name;
  for (int i = 0; i < other.triangles.GetSize(); ++i) triangles.AddNew() = other.triangles[i];
}

CStlTriangleList* CStlTriangleArray::GetAt(int index) const {
  if (index < 0 || index >= GetSize()) return nullptr;
  return m_solids[static_cast<size_t>(index)].get();
}

CStlTriangleList& CStlTriangleArray::AddNew() {
  // Solids live on the heap, so references to them stay valid when the vector grows.
  m_solids.push_back(std::make_unique<CStlTriangleList>());
  return *m_solids.back();
}

CStlTriangleList& CStlTriangleArray::AppendCopy(const CStlTriangleList& solid) {
  auto copy = std::make_unique<CStlTriangleList>();
  // Filled before it is appended, so an exception while copying leaves the list unchanged.
  copy->CopyFrom(solid);
  m_solids.push_back(std::move(copy));
  return *m_solids.back();
}

void CStlTriangleArray::Copy(const CStlTriangleArray& other) {
  if (&other == this) return;
  RemoveAll();
  for (const auto& solid : other.m_solids) AppendCopy(*solid);
}

void CStlTriangleArray::RemoveAt(int index) {
  if (index < 0 || index >= GetSize()) return;
  // Destroys the solid and moves later ones down one index.
  m_solids.erase(m_solids.begin() + index);
}

void CStlTriangleArray::Transform(const CTransform3D& transform) {
  for (auto& solid : m_solids) solid->Transform(transform);
}

void CStlTriangleArray::TakeAll(CStlTriangleArray& other) {
  // Appending to the vector being iterated would invalidate the loop.
  if (&other == this) return;
  for (auto& solid : other.m_solids) m_solids.push_back(std::move(solid));
  // Only ownership moved; this drops the null pointers left behind.
  other.m_solids.clear();
}
