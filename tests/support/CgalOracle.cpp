// The chain of corefinement booleans behind the oracle of the mesh booleans' volumes.
#include "support/CgalOracle.h"

#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/measure.h>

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

}  // namespace cgaloracle
