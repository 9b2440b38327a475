// Shared by the mesh benchmarks that run CGAL's corefinement beside our booleans: the enclosed
// volume of a triangle list and, when CGAL is installed, its conversion to a CGAL surface mesh.
#pragma once

#include "mesh/Point3D.h"
#include "mesh/TriangleArray.h"

#ifdef QM_BENCH_CGAL
#include "tests/support/CgalSurfaceMesh.h"
#endif

namespace benchpeer {

// Signed volume by the divergence theorem: positive for an outward-facing closed mesh.
inline double Volume(const CTriangleArray& mesh) {
  double v = 0.0;
  for (int i = 0; i < mesh.GetSize(); ++i) {
    const CTriangle3D& t = mesh[i];
    CPoint3D c;
    Cross3D(c, t.vertex[1], t.vertex[2]);
    v += Dot3D(t.vertex[0], c) / 6.0;
  }
  return v;
}

#ifdef QM_BENCH_CGAL
using cgalpeer::Kernel;
using cgalpeer::SurfaceMesh;
using cgalpeer::ToSurfaceMesh;
#endif

}  // namespace benchpeer
