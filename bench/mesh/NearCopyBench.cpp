// Near copies beside CGAL: a 16 x 32 sphere, a 32 x 16 torus, a 48-sided cylinder and a box, each
// with its copy turned by 0.000001 to 0.001 rad about the x, y and z axes through its centre, or
// shifted by 0.00001 mm across its axis, in union, A - B and intersection. Counts the operations
// refused and those whose accepted result misses CGAL's volume (by more than 1e-6 mm3 for A - B,
// 1e-6 of the volume otherwise), and prints each of them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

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

// The copy of a turned by angle about the axis (0 x, 1 y, 2 z) through the origin, then shifted.
void TurnedCopy(const CTriangleArray& a, int axis, double angle, const CPoint3D& shift, CTriangleArray& b) {
  const double c = std::cos(angle), s = std::sin(angle);
  auto turn = [&](const CPointXYZ& v) {
    double p[3] = {v.x, v.y, v.z};
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    const double u = p[i], w = p[j];
    p[i] = c * u - s * w;
    p[j] = s * u + c * w;
    return CPoint3D(p[0] + shift.x, p[1] + shift.y, p[2] + shift.z);
  };
  for (int k = 0; k < a.GetSize(); ++k)
    b.Add(turn(a[k].vertex[0]), turn(a[k].vertex[1]), turn(a[k].vertex[2]));
}

void Shape(int kind, CTriangleArray& mesh) {
  switch (kind) {
    case 0:
      meshtest::AddSphere(mesh, CPoint3D(0, 0, 0), 10.0, 16, 32);
      break;
    case 1:
      meshtest::AddTorus(mesh, CPoint3D(0, 0, 0), 10.0, 3.0, 32, 16);
      break;
    case 2:
      meshtest::AddCylinder(mesh, 2, CPoint3D(0, 0, 0), 5.0, -10.0, 10.0, 48);
      break;
    default:
      meshtest::AddGridBox(mesh, {{-5, -5, -5}, {5, 5, 5}}, 1);
      break;
  }
}

void BM_NearCopiesBesideCgal(benchmark::State& state) {
  const char* names[4] = {"sphere", "torus", "cylinder", "box"};
  int runs = 0, refused = 0, wrong = 0;
  for (auto _ : state) {
    runs = refused = wrong = 0;
    for (int kind = 0; kind < 4; ++kind) {
      CTriangleArray a;
      Shape(kind, a);
      // Turns about each axis, then the shift across the axis of the round shapes (along x).
      for (int turn = 0; turn < 13; ++turn) {
        const int axis = turn % 3;
        const double angle = turn < 12 ? std::pow(10.0, -6 + turn / 3) : 0.0;
        const CPoint3D shift = turn < 12 ? CPoint3D(0, 0, 0) : CPoint3D(1e-5, 0, 0);
        CTriangleArray b;
        TurnedCopy(a, axis, angle, shift, b);
        for (int op = 0; op < 3; ++op) {
          ++runs;
          CMeshSolidList result;
          EMeshStatus status = EMeshStatus::ok;
          const bool done = meshtest::RunOperation(op, a, b, result, &status);
          const std::string label = std::string(names[kind]) +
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

}  // namespace
