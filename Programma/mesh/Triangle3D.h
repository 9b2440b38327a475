// CTriangle3D: the triangle of every mesh, with cached box, centroid, radius and normal.
#pragma once

#include "mesh/Box3D.h"
#include "mesh/Entity3D.h"
#include "mesh/Point3D.h"

namespace platform {
class CBinaryStream;
}
class CTransform3D;

class CTriangle3D : public CEntity3D {
 public:
  CTriangle3D() = default;
  CTriangle3D(const CPoint3D& p0, const CPoint3D& p1, const CPoint3D& p2);
  // Copies vertices (with their flags), corner normals and the cached values.
  CTriangle3D(const CTriangle3D& other);
  CTriangle3D& operator=(const CTriangle3D& other) = default;

  // Clears the cached box, centroid, radius and normal; call after moving vertices.
  void ResetCache();
  // The three vertices as nine little-endian doubles; false without a file.
  bool Write(platform::CBinaryStream* file) const;
  bool Read(platform::CBinaryStream* file);

  // Cached unit normal by the right-hand rule over P0, P1, P2 (left unnormalised below 1e-10).
  CPoint3D GetNormal() const;
  // Two vertices within a Manhattan distance below 1e-7.
  bool HasCoincidentVertices() const;
  bool HasZeroNormal() const;
  bool IsDegenerate() const { return HasCoincidentVertices() || HasZeroNormal(); }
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

  CPoint3D vertex[3];
  CPoint3D cornerNormal[3];
  // Caches filled by the queries above.
  mutable CBox3D box;
  mutable CPoint3D centroid;
  mutable bool centroidValid = false;
  mutable double radius = 0.0;
  mutable bool radiusValid = false;
  mutable CPoint3D normal;
  mutable bool normalValid = false;

 private:
  // Barycentric coordinates of p: s along P0-P1, q along P0-P2.
  void Barycentric(const CPoint3D& p, double& s, double& q) const;
};
