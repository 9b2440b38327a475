// CTriangle3D: the triangle of every mesh, with cached box, centroid, radius and normal.
#pragma once

#include <cstdint>
#include <memory>

#include "mesh/Box3D.h"
#include "mesh/Point3D.h"

namespace platform {
class CBinaryStream;
}
class CTransform3D;

// A triangle is its three corners (x, y, z only), their three flag bytes and one pointer, 88
// bytes: the corner normals and the cached values live in a block of their own, made on the
// first cached query or corner-normal write, so that large lists cost no more than their
// corners until a phase asks for more.
class CTriangle3D {
 public:
  CTriangle3D() = default;
  // Built in place, not zeroed first: lists of millions of triangles are made this way.
  CTriangle3D(const CPoint3D& p0, const CPoint3D& p1, const CPoint3D& p2)
      : vertex{CPointXYZ(p0.x, p0.y, p0.z), CPointXYZ(p1.x, p1.y, p1.z), CPointXYZ(p2.x, p2.y, p2.z)},
        m_flags{p0.flag, p1.flag, p2.flag} {}
  // Copies vertices (with their flags), corner normals and the cached values.
  CTriangle3D(const CTriangle3D& other);
  CTriangle3D(CTriangle3D&& other) noexcept;
  CTriangle3D& operator=(const CTriangle3D& other);
  CTriangle3D& operator=(CTriangle3D&& other) noexcept;
  ~CTriangle3D();

  // Clears the cached box, centroid, radius and normal; call after moving vertices.
  void ResetCache();
  // The three vertices as nine little-endian doubles; false without a file.
  bool Write(platform::CBinaryStream* file) const;
  bool Read(platform::CBinaryStream* file);

  // Cached unit normal by the right-hand rule over P0, P1, P2 (left unnormalised below 1e-10).
  CPoint3D GetNormal() const;
  // The same value without filling the cache: the cached normal when there is one, else computed.
  CPoint3D PeekNormal() const;
  // Two vertices within a Manhattan distance below 1e-7.
  bool HasCoincidentVertices() const;
  bool HasZeroNormal() const;
  // Coincident vertices or a zero normal; the normal is not cached by the test.
  bool IsDegenerate() const { return HasCoincidentVertices() || PeekNormal().IsZero(); }
  // For a flat triangle with distinct vertices: the vertex lying between the other two.
  bool GetNeedleVertex(int& index) const;

  double MinX() const;
  double MaxX() const;
  double MinY() const;
  double MaxY() const;
  double MinZ() const;
  double MaxZ() const;
  CBox3D GetBox() const;
  CPoint3D GetCentroid() const;
  // The full diagonal of the box.
  double GetRadius() const;

  // Hit of the ray from origin along the unit direction; hit is written once the plane is met.
  bool RayHit(CPoint3D origin, CPoint3D direction, CPoint3D& hit) const;
  // Barycentric test of a point assumed to lie in the triangle's plane.
  bool ContainsPointInPlane(const CPoint3D& p) const;
  bool IsPointOnPlane(const CPoint3D& p) const;
  // Other's box inside this one (0.001 margin) and its vertices inside this triangle; when
  // strict, none of them on an edge.
  bool ContainsTriangle(const CTriangle3D& other, bool strict) const;
  bool IsPointOnEdge(const CPoint3D& p) const;
  // First edge k (0: P0-P1, 1: P1-P2, 2: P2-P0) holding both a and b.
  bool FindCommonEdge(const CPoint3D& a, const CPoint3D& b, int* edge = nullptr) const;
  bool IsSameTriangle(const CTriangle3D& other) const;
  // Snaps the vertices; the cache is left as it was.
  void SnapToGrid(double step);
  // Resets the cache and transforms the vertices (not the corner normals).
  void Transform(const CTransform3D& transform);

  // Per-corner normals written by the normal smoother; zero by default.
  CPoint3D& CornerNormal(int corner);
  const CPoint3D& CornerNormal(int corner) const;
  // The unit normal is cached (GetNormal was asked since the last ResetCache).
  bool IsNormalCached() const;

  // The flag byte of a corner (CPoint3D::flag of the point it was made from); copies of the
  // triangle and Append keep it, Transform clears it.
  uint8_t& CornerFlag(int corner) { return m_flags[corner]; }
  uint8_t CornerFlag(int corner) const { return m_flags[corner]; }

  // Takes other's corners and their flags; the cache is left as it was.
  void CopyCorners(const CTriangle3D& other);

  CPointXYZ vertex[3];

 private:
  // Corner normals and the cached values.
  struct CExtra {
    CPoint3D cornerNormal[3];
    CBox3D box;
    CPoint3D centroid;
    CPoint3D normal;
    double radius = 0.0;
    bool centroidValid = false;
    bool radiusValid = false;
    bool normalValid = false;

    bool HasCornerNormals() const;
  };
  CExtra& Extra() const;
  // Barycentric coordinates of p: s along P0-P1, q along P0-P2.
  void Barycentric(const CPoint3D& p, double& s, double& q) const;

  mutable std::unique_ptr<CExtra> m_extra;
  uint8_t m_flags[3] = {0, 0, 0};
};
