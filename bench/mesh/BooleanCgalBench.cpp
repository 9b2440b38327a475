// Mesh booleans beside CGAL's corefinement on the same inputs (a fuselage-like body minus an
// offset sphere at 10k, 100k and 1M triangles each), printing both times (each side warmed up
// once, then the fastest of alternating runs), their ratio and both volumes; and the long run of
// the random pairs of the boolean test suite.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "bench/support/MeshPeer.h"
#include "mesh/MeshBoolean.h"
#include "mesh/TriangleArray.h"
#include "tests/mesh/RandomSolids.h"

#ifdef QM_BENCH_CGAL
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#endif

namespace {

// A body of about `count` triangles and a sphere of about as many crossing its flank.
void Operands(int count, CTriangleArray& body, CTriangleArray& sphere) {
  const int around = static_cast<int>(std::sqrt(count / 2.5));
  meshtest::AddFuselage(body, 0, 400, 35, 45, count / (2 * around), around);
  const int rings = static_cast<int>(std::sqrt(count / 2.0));
  meshtest::AddSphere(sphere, CPoint3D(200.3, 31.7, 10.9), 25.0, rings, count / (2 * rings));
}

// CPU time of this thread: on a shared machine the wall time also counts the other loads.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

#ifdef QM_BENCH_CGAL
using benchpeer::Kernel;
using benchpeer::SurfaceMesh;
using benchpeer::ToSurfaceMesh;
#endif
using benchpeer::Volume;

// One timed run: wall and thread CPU seconds of what the step does.
template <class Step>
void Timed(Step step, double& wall, double& cpu) {
  const auto start = std::chrono::steady_clock::now();
  const double cpu0 = ThreadSeconds();
  step();
  cpu = ThreadSeconds() - cpu0;
  wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Both sides run once untimed before they are timed: the first operation in a fresh process pays
// the page faults of all the memory it touches, and the side run after it would reuse the heap
// the first one freed. Then each side runs kTimedRuns times, alternating, and the fastest run of
// each counts. ours_first_cpu_s keeps our cold first run, made before anything else.
constexpr int kTimedRuns = 3;

void BM_BodyMinusSphereBesideCgal(benchmark::State& state) {
  CTriangleArray body, sphere;
  Operands(static_cast<int>(state.range(0)), body, sphere);
  double ours = 1e300, cgal = 1e300, oursCpu = 1e300, cgalCpu = 1e300, oursFirstCpu = 0;
  double oursVolume = 0, cgalVolume = 0;
  bool oursOk = true, cgalOk = true;
  auto runOurs = [&](double& wall, double& cpu) {
    CMeshSolidList result;
    CMeshBoolean boolean;
    boolean.showErrors = 0;
    bool ok = false;
    Timed([&] { ok = boolean.Subtract(body, sphere, result, true); }, wall, cpu);
    oursOk = oursOk && ok;
    oursVolume = ok && !result.empty() ? Volume(*result[0]) : 0.0;
  };
  auto runCgal = [&]([[maybe_unused]] double& wall, [[maybe_unused]] double& cpu) {
#ifdef QM_BENCH_CGAL
    SurfaceMesh a = ToSurfaceMesh(body), b = ToSurfaceMesh(sphere), out;
    bool ok = false;
    Timed([&] { ok = CGAL::Polygon_mesh_processing::corefine_and_compute_difference(a, b, out); }, wall, cpu);
    cgalOk = cgalOk && ok;
    cgalVolume = ok ? CGAL::to_double(CGAL::Polygon_mesh_processing::volume(out)) : 0.0;
#else
    cgalOk = false;
#endif
  };
  for (auto _ : state) {
    double wall = 0, cpu = 0;
    runOurs(wall, oursFirstCpu);
    runCgal(wall, cpu);
    for (int run = 0; run < kTimedRuns; ++run) {
      runOurs(wall, cpu);
      ours = std::min(ours, wall), oursCpu = std::min(oursCpu, cpu);
      runCgal(wall, cpu);
      cgal = std::min(cgal, wall), cgalCpu = std::min(cgalCpu, cpu);
    }
  }
  state.counters["triangles"] = body.GetSize() + sphere.GetSize();
  state.counters["ours_s"] = ours;
  state.counters["cgal_s"] = cgal;
  state.counters["ratio"] = cgalOk && cgal > 0 ? ours / cgal : 0.0;
  state.counters["ours_cpu_s"] = oursCpu;
  state.counters["cgal_cpu_s"] = cgalCpu;
  state.counters["cpu_ratio"] = cgalOk && cgalCpu > 0 ? oursCpu / cgalCpu : 0.0;
  state.counters["ours_first_cpu_s"] = oursFirstCpu;
  state.counters["ours_ok"] = oursOk;
  state.counters["cgal_ok"] = cgalOk;
  state.counters["volume_rel_diff"] =
      cgalOk && cgalVolume != 0 ? std::fabs(oursVolume - cgalVolume) / cgalVolume : 0.0;
}
BENCHMARK(BM_BodyMinusSphereBesideCgal)
    ->Arg(5000)
    ->Arg(50000)
    ->Arg(500000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The random pairs of the test suite, many more of them; float operands have their coordinates
// rounded to float as a binary STL stores them.
void BM_RandomPairsLongRun(benchmark::State& state) {
  int failures = 0, wrong = 0, operations = 0;
  for (auto _ : state) {
    meshtest::CSeededRandom random(20261214);
    for (int pair = 0; pair < state.range(0); ++pair) {
      CTriangleArray ab[2];
      bool isFloat[2];
      meshtest::RandomPair(random, ab, isFloat);
      const double va = Volume(ab[0]), vb = Volume(ab[1]);
      double v[3] = {0, 0, 0};
      bool ok[3];
      for (int op = 0; op < 3; ++op) {
        CMeshSolidList result;
        ok[op] = meshtest::RunOperation(op, ab[0], ab[1], result);
        ++operations;
        if (!ok[op]) ++failures;
        for (const auto& s : result) v[op] += Volume(*s);
      }
      if (ok[0] && ok[2] && std::fabs(v[0] + v[2] - va - vb) > 1e-6 * (va + vb)) ++wrong;
      if (ok[1] && ok[2] && std::fabs(v[1] + v[2] - va) > 1e-6 * (va + vb)) ++wrong;
    }
  }
  state.counters["operations"] = operations;
  state.counters["failed_cleanly"] = failures;
  state.counters["volumes_off"] = wrong;
  std::printf("random long run: %d operations, %d failed cleanly, %d with volumes off\n", operations,
              failures, wrong);
}
BENCHMARK(BM_RandomPairsLongRun)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
