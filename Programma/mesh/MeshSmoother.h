// CMeshSmoother: averaged corner normals of a solid and the offset of its corners along them.
#pragma once

#include "mesh/Entity3D.h"

class CStlTriangleList;

class CMeshSmoother : public CEntity3D {
 public:
  // Every corner gets the normalised sum of the unit normals of the triangles that meet at its
  // welded vertex (one term per use, a sum shorter than 1e-10 left as is); then every corner
  // moves by distance along its normal (negative: inwards on an outward-facing solid). Cached
  // bounds and face normals are dropped, the corner normals stay. Answers 1.
  int SmoothNormals(CStlTriangleList& solid, double distance);

  // The solid of the last call, not owned; null before the first.
  CStlTriangleList* GetSolid() const { return m_pSolid; }

 private:
  CStlTriangleList* m_pSolid = nullptr;
};
