// Transforms of points, triangles and triangle lists by a CTransform3D.
#include "mesh/Point3D.h"
#include "mesh/TriangleArray.h"
#include "shell/Transform3D.h"

// Moves geometry through a CTransform3D in place: a list calls OwnTriangles and resets its box
// before the first corner moves, then each triangle drops its cache and clears its flags along
// with its corners.
void CPoint3D::Transform(const CTransform3D& transform) { transform.TransformPoint(this); }

void CTriangle3D::Transform(const CTransform3D& transform) {
  ResetCache();
  for (int i = 0; i < 3; ++i) {
    transform.TransformXYZ(&vertex[i].x, &vertex[i].y, &vertex[i].z);
    m_flags[i] = 0;
  }
}

void CTriangleArray::Transform(const CTransform3D& transform) {
  OwnTriangles();
  m_box.Reset();
  for (int i = 0; i < m_size; ++i) (*this)[i].Transform(transform);
}
