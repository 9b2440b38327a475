// The chain of corefinement booleans behind the oracle of the mesh booleans' volumes.
#include "support/CgalOracle.h"

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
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

int Orientation(const CPoint3D& a, const CPoint3D& b, const CPoint3D& c, const CPoint3D& d) {
  auto point = [](const CPoint3D& v) { return cgalpeer::Kernel::Point_3(v.x, v.y, v.z); };
  return static_cast<int>(CGAL::orientation(point(a), point(b), point(c), point(d)));
}

std::optional<CPoint3D> SegmentPlaneCrossing(const CPoint3D& p, const CPoint3D& q, const CPoint3D& a,
                                             const CPoint3D& b, const CPoint3D& c) {
  using Exact = CGAL::Exact_predicates_exact_constructions_kernel;
  auto point = [](const CPoint3D& v) { return Exact::Point_3(v.x, v.y, v.z); };
  const auto crossing =
      CGAL::intersection(Exact::Segment_3(point(p), point(q)), Exact::Plane_3(point(a), point(b), point(c)));
  if (!crossing) return std::nullopt;
  const Exact::Point_3* at = boost::get<Exact::Point_3>(&*crossing);
  if (!at) return std::nullopt;
  return CPoint3D(CGAL::to_double(CGAL::exact(at->x())), CGAL::to_double(CGAL::exact(at->y())),
                  CGAL::to_double(CGAL::exact(at->z())));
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
