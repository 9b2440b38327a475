// Transforms of points, triangles and triangle lists by a CTransform3D.
#include "mesh/Point3D.h"
#include "mesh/TriangleArray.h"
#include "shell/Transform3D.h"

void CPoint3D::Transform(const CTransform3D& transform) { transform.TransformPoint(this); }

void CTriangle3D::Transform(const CTransform3D& transform) {
  ResetCache();
  for (CPoint3D& v : vertex) v.Transform(transform);
}

void CTriangleArray::Transform(const CTransform3D& transform) {
  m_box.Reset();
  for (int i = 0; i < m_size; ++i) (*this)[i].Transform(transform);
}
