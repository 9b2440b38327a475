// Our triangle lists as CGAL surface meshes (exact predicates, inexact constructions), for the tests
// and benchmarks that run CGAL's corefinement beside the mesh booleans; include only where CGAL is.
#pragma once

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Surface_mesh.h>

#include <map>
#include <tuple>

#include "mesh/Point3D.h"
#include "mesh/TriangleArray.h"

namespace cgalpeer {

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

}  // namespace cgalpeer
