// The chain of corefinement booleans behind the oracle of the mesh booleans' volumes.
#include "support/CgalOracle.h"

#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>

#include "support/CgalSurfaceMesh.h"

namespace cgaloracle {

namespace PMP = CGAL::Polygon_mesh_processing;

std::optional<double> ChainVolume(const CTriangleArray& input, const std::vector<CStep>& steps) {
  cgalpeer::SurfaceMesh current = cgalpeer::ToSurfaceMesh(input);
  if (!CGAL::is_closed(current)) return std::nullopt;
  for (const CStep& step : steps) {
    cgalpeer::SurfaceMesh operand = cgalpeer::ToSurfaceMesh(*step.operand);
    if (!CGAL::is_closed(operand)) return std::nullopt;
    cgalpeer::SurfaceMesh out;
    bool ok = false;
    switch (step.operation) {
      case EOperation::unite:
        ok = PMP::corefine_and_compute_union(current, operand, out);
        break;
      case EOperation::subtract:
        ok = PMP::corefine_and_compute_difference(current, operand, out);
        break;
      case EOperation::intersect:
        ok = PMP::corefine_and_compute_intersection(current, operand, out);
        break;
    }
    if (!ok) return std::nullopt;
    current = std::move(out);
  }
  return CGAL::to_double(PMP::volume(current));
}

std::vector<std::pair<int, int>> SelfIntersections(const CTriangleArray& surface) {
  const cgalpeer::SurfaceMesh mesh = cgalpeer::ToSurfaceMesh(surface);
  using Face = cgalpeer::SurfaceMesh::Face_index;
  std::vector<std::pair<Face, Face>> faces;
  PMP::self_intersections(mesh, std::back_inserter(faces));
  std::vector<std::pair<int, int>> out;
  for (const auto& [f, g] : faces) out.emplace_back(static_cast<int>(f.idx()), static_cast<int>(g.idx()));
  return out;
}

}  // namespace cgaloracle
