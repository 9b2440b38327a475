// Near copies beside CGAL: a 16 x 32 sphere, a 32 x 16 torus, a 48-sided cylinder and a box, each
// with its copy turned by 0.000001 to 0.001 rad about the x, y and z axes through its centre, or
// shifted by 0.00001 mm across its axis, in union, A - B and intersection. Counts the operations
// refused and those whose accepted result misses CGAL's volume (by more than 1e-6 mm3 for A - B,
// 1e-6 of the volume otherwise), and prints each of them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "bench/support/CgalRow.h"
#include "bench/support/MeshPeer.h"
#include "mesh/MeshBoolean.h"
#include "mesh/TriangleArray.h"
#include "tests/mesh/RandomSolids.h"

#ifdef QM_BENCH_CGAL
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#endif

namespace {

using benchpeer::Volume;

// How many times CGAL's CPU time the cylinder's turned and shifted copy may take.
constexpr double kCylinderCpuBar = 100.0;

void BM_NearCopiesBesideCgal(benchmark::State& state) {
  int runs = 0, refused = 0, wrong = 0;
  for (auto _ : state) {
    runs = refused = wrong = 0;
    for (int kind = 0; kind < 4; ++kind) {
      CTriangleArray a;
      meshtest::AddNearCopyShape(kind, a);
      // Turns about each axis, then the shift across the axis of the round shapes (along x).
      for (int turn = 0; turn < 13; ++turn) {
        const int axis = turn % 3;
        const double angle = turn < 12 ? std::pow(10.0, -6 + turn / 3) : 0.0;
        const CPoint3D shift = turn < 12 ? CPoint3D(0, 0, 0) : CPoint3D(1e-5, 0, 0);
        CTriangleArray b;
        meshtest::AddTurnedCopy(a, axis, angle, shift, b);
        for (int op = 0; op < 3; ++op) {
          ++runs;
          CMeshSolidList result;
          EMeshStatus status = EMeshStatus::ok;
          const bool done = meshtest::RunOperation(op, a, b, result, &status);
          const std::string label = std::string(meshtest::kNearCopyShapes[kind]) +
                                    (turn < 12 ? " turned " + std::to_string(angle) + " about " + "xyz"[axis]
                                               : std::string(" shifted 0.00001")) +
                                    (op == 0 ? " union" : (op == 1 ? " A - B" : " intersection"));
          if (!done) {
            ++refused;
            std::printf("refused: %s (status %d)\n", label.c_str(), static_cast<int>(status));
            continue;
          }
          double volume = 0;
          for (const auto& solid : result) volume += Volume(*solid);
#ifdef QM_BENCH_CGAL
          benchpeer::SurfaceMesh sa = benchpeer::ToSurfaceMesh(a), sb = benchpeer::ToSurfaceMesh(b), out;
          namespace pmp = CGAL::Polygon_mesh_processing;
          const bool ok = op == 0   ? pmp::corefine_and_compute_union(sa, sb, out)
                          : op == 1 ? pmp::corefine_and_compute_difference(sa, sb, out)
                                    : pmp::corefine_and_compute_intersection(sa, sb, out);
          if (!ok) continue;
          const double cgal = CGAL::to_double(pmp::volume(out));
          if (std::fabs(volume - cgal) > (op == 1 ? 1e-6 : 1e-6 * std::fabs(cgal))) {
            ++wrong;
            std::printf("wrong: %s: %.9f, CGAL %.9f\n", label.c_str(), volume, cgal);
          }
#endif
        }
      }
    }
  }
  state.counters["operations"] = runs;
  state.counters["refused"] = refused;
  state.counters["wrong"] = wrong;
}
BENCHMARK(BM_NearCopiesBesideCgal)->Unit(benchmark::kMillisecond)->Iterations(1);

// The cylinder with its copy turned by -0.0001 rad about its axis and shifted 0.00001 mm at 153
// degrees, beside CGAL: where the two caps cross, hundreds of thin triangles share a corner, and
// the repairs of the exact cut test their crossings pairwise. Union (range 0) or intersection
// (range 2); the volume must keep CGAL's to 1e-6.
void BM_CylinderTurnedAndShifted(benchmark::State& state) {
  const int op = static_cast<int>(state.range(0));
  CTriangleArray a, b;
  meshtest::AddNearCopyShape(2, a);
  const double way = 153 * 3.141592653589793 / 180;
  meshtest::AddTurnedCopy(a, 2, -1e-4, CPoint3D(1e-5 * std::cos(way), 1e-5 * std::sin(way), 0), b);
  benchpeer::BesideCgal(
      state, a, b, op == 0 ? benchpeer::EPeerOperation::unite : benchpeer::EPeerOperation::intersect, 1,
      false,
      {op == 0 ? "cylinder turned and shifted, union" : "cylinder turned and shifted, intersection",
       kCylinderCpuBar, 0.0, 1e-6});
}
BENCHMARK(BM_CylinderTurnedAndShifted)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
