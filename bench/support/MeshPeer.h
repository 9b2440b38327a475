// Shared by the mesh benchmarks that run CGAL's corefinement beside our booleans: the enclosed
// volume of a triangle list and, when CGAL is installed, its conversion to a CGAL surface mesh.
#pragma once

#include <map>
#include <tuple>

#include "mesh/Point3D.h"
#include "mesh/TriangleArray.h"

#ifdef QM_BENCH_CGAL
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Surface_mesh.h>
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
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using SurfaceMesh = CGAL::Surface_mesh<Kernel::Point_3>;

// Equal corners become one vertex, so a closed list gives a closed surface mesh.
inline SurfaceMesh ToSurfaceMesh(const CTriangleArray& mesh) {
  SurfaceMesh out;
  std::map<std::tuple<double, double, double>, SurfaceMesh::Vertex_index> vertices;
  auto vertex = [&](const CPoint3D& p) {
    auto [it, added] = vertices.try_emplace({p.x, p.y, p.z});
    if (added) it->second = out.add_vertex(Kernel::Point_3(p.x, p.y, p.z));
    return it->second;
  };
  for (int i = 0; i < mesh.GetSize(); ++i) {
    const CTriangle3D& t = mesh[i];
    out.add_face(vertex(t.vertex[0]), vertex(t.vertex[1]), vertex(t.vertex[2]));
  }
  return out;
}
#endif

}  // namespace benchpeer
