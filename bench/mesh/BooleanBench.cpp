// Mesh booleans at mold size: a lofted tube minus a wing-slot box, and two offset spheres;
// wall time per operation and each row's own peak resident memory.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/support/BenchRow.h"
#include "mesh/MeshBoolean.h"
#include "mesh/TriangleArray.h"
#include "tests/mesh/RandomSolids.h"

namespace {

// Times mesh subtraction and union on closed triangle solids built before the timed loop, so
// making the operands stays out of the measured time. Each pass uses a fresh result list and a
// fresh boolean object; what the counters need is copied out before both are destroyed at the end
// of the pass.
constexpr double kPi = 3.141592653589793;

// A closed UV sphere with pole fans, about `count` triangles.
void Sphere(CTriangleArray& mesh, int count, double radius, double dx) {
  // Needs count of at least 2, since fewer gives zero rings and a division by zero below. 20000
  // gives 100 rings of 100 segments and, as each pole row has half the triangles, 2 * 100 * 99 =
  // 19800.
  const int rings = static_cast<int>(std::sqrt(count / 2.0));
  const int segments = count / (2 * rings);
  auto at = [&](int r, int s) {
    // The modulo makes the last segment reuse the first one's exact coordinates, closing the seam
    // without rounding gaps. Each ring is turned 0.37 of a segment past the one before.
    const double theta = kPi * r / rings, phi = 2 * kPi * ((s % segments) + 0.37 * r) / segments;
    return CPoint3D(dx + radius * std::sin(theta) * std::cos(phi), radius * std::sin(theta) * std::sin(phi),
                    radius * std::cos(theta));
  };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      // At the first ring this triangle would have two corners on the pole, and at the last ring
      // the other one would, so each is left out there.
      if (r > 0) mesh.Add(at(r, s), at(r + 1, s), at(r, s + 1));
      if (r + 1 < rings) mesh.Add(at(r, s + 1), at(r + 1, s), at(r + 1, s + 1));
    }
}

void BM_TubeMinusWingSlot(benchmark::State& state) {
  CTriangleArray tube, slot;
  meshtest::AddLoftedTube(tube, static_cast<int>(state.range(0)));
  meshtest::AddGridBox(slot, meshtest::kWingSlot, 1);
  size_t pieces = 0;
  benchrow::PeakMemory peak;
  for (auto _ : state) {
    CMeshSolidList result;
    CMeshBoolean boolean;
    boolean.showErrors = 0;
    benchmark::DoNotOptimize(boolean.Subtract(tube, slot, result, false));
    pieces = result.size();
  }
  state.counters["triangles"] = tube.GetSize();
  state.counters["solids"] = static_cast<double>(pieces);
  state.counters["peak_MB"] = peak.MB();
}
BENCHMARK(BM_TubeMinusWingSlot)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OffsetSpheres(benchmark::State& state) {
  CTriangleArray a, b;
  Sphere(a, static_cast<int>(state.range(0)), 100, 0);
  // With centres 50.3 apart the surfaces cross in a circle at x = 25.15, of radius about 96.8.
  Sphere(b, static_cast<int>(state.range(0)), 100, 50.3);
  benchrow::PeakMemory peak;
  for (auto _ : state) {
    CMeshSolidList result;
    CMeshBoolean boolean;
    boolean.showErrors = 0;
    benchmark::DoNotOptimize(boolean.Union(a, b, result, false));
  }
  // Counts one operand only; the other has as many triangles again.
  state.counters["triangles"] = a.GetSize();
  state.counters["peak_MB"] = peak.MB();
}
BENCHMARK(BM_OffsetSpheres)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Every triangle of B coincides with one of A: the coplanar handling throughout.
void BM_CoincidentTubes(benchmark::State& state) {
  CTriangleArray tube;
  meshtest::AddLoftedTube(tube, static_cast<int>(state.range(0)));
  benchrow::PeakMemory peak;
  int passes = 0;
  for (auto _ : state) {
    CMeshSolidList result;
    CMeshBoolean boolean;
    boolean.showErrors = 0;
    benchmark::DoNotOptimize(boolean.Union(tube, tube, result, false));
    passes = boolean.weldPasses;
  }
  state.counters["triangles"] = tube.GetSize();
  state.counters["weld_passes"] = passes;
  state.counters["peak_MB"] = peak.MB();
}
BENCHMARK(BM_CoincidentTubes)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
