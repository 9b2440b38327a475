// Mesh booleans beside CGAL's corefinement on the same operands, in the same run: two offset
// spheres up to 1M triangles each, a torus minus a sphere, the lofted tube minus the wing-slot box
// and a fuselage-like body minus a sphere crossing its flank. Each row prints both CPU times and
// their ratio, each side's own peak memory, result triangle counts, the volume difference and
// whether both results are closed, each row from a process of its own; and the long run of the
// random pairs of the boolean test suite.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "bench/support/CgalRow.h"
#include "mesh/MeshBoolean.h"
#include "mesh/TriangleArray.h"
#include "tests/mesh/CutSplitPath.h"
#include "tests/mesh/RandomSolids.h"

namespace {

using benchpeer::BesideCgal;
using benchpeer::EPeerOperation;
using benchpeer::Volume;

// Each row runs in a process of its own, so that its peak memory does not depend on the rows before it.
using benchrow::RanInOwnProcess;

// Runs of each side, whose median CPU time counts: three, but one for the other large rows.
int RunsFor(int count) { return count >= 300000 ? 1 : 3; }

void SphereOf(CTriangleArray& mesh, const CPoint3D& centre, double radius, int count) {
  const int rings = static_cast<int>(std::sqrt(count / 2.0));
  meshtest::AddSphere(mesh, centre, radius, rings, count / (2 * rings));
}

// A sphere of about `count` triangles minus another as fine, offset along all three axes.
void BM_SpheresBesideCgal(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  if (RanInOwnProcess(state, "BM_SpheresBesideCgal/" + std::to_string(count))) return;
  CTriangleArray a, b;
  SphereOf(a, CPoint3D(0, 0, 0), 100.0, count);
  SphereOf(b, CPoint3D(50.3, 7.1, 3.3), 100.0, count);
  // From 500k triangles on, every size is run three times and peak memory too has its bar.
  BesideCgal(state, a, b, EPeerOperation::subtract, 3, false,
             {"spheres " + std::to_string(count), 2.0, count >= 500000 ? 1.3 : 0.0});
}
// Up to 300k, then every 50k from 500k to 1M: the sizes where the welding once took several passes
// lie between the round ones.
void SphereSizes(benchmark::internal::Benchmark* b) {
  for (int count : {10000, 100000, 300000}) b->Arg(count);
  for (int count = 500000; count <= 1000000; count += 50000) b->Arg(count);
}
BENCHMARK(BM_SpheresBesideCgal)->Apply(SphereSizes)->Unit(benchmark::kMillisecond)->Iterations(1);

// A torus of about `torus` triangles minus a sphere of about `sphere` triangles on its tube: the
// coarser the torus, the more of the sphere's triangles cross each of its triangles.
void BM_TorusMinusSphereBesideCgal(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0)), fine = static_cast<int>(state.range(1));
  if (RanInOwnProcess(state, "BM_TorusMinusSphereBesideCgal/torus:" + std::to_string(count) +
                                 "/sphere:" + std::to_string(fine)))
    return;
  const int around = static_cast<int>(std::sqrt(count / 6.0));
  CTriangleArray torus, sphere;
  meshtest::AddTorus(torus, CPoint3D(0, 0, 0), 40.0, 15.0, count / (2 * around), around);
  SphereOf(sphere, CPoint3D(40.3, 0.7, 5.1), 25.0, fine);
  BesideCgal(state, torus, sphere, EPeerOperation::subtract, RunsFor(count + fine), false,
             {"torus " + std::to_string(count) + " minus sphere " + std::to_string(fine)});
}
BENCHMARK(BM_TorusMinusSphereBesideCgal)
    ->ArgNames({"torus", "sphere"})
    ->Args({10000, 10000})
    ->Args({100000, 100000})
    ->Args({2000, 100000})
    ->Args({10000, 100000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The lofted tube minus the 12-triangle wing-slot box: the box's large faces are cut by many of
// the tube's triangles.
void BM_TubeMinusBoxBesideCgal(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  if (RanInOwnProcess(state, "BM_TubeMinusBoxBesideCgal/" + std::to_string(count))) return;
  CTriangleArray tube, box;
  meshtest::AddLoftedTube(tube, count);
  meshtest::AddGridBox(box, meshtest::kWingSlot, 1);
  BesideCgal(state, tube, box, EPeerOperation::subtract, RunsFor(count), false,
             {"tube " + std::to_string(count) + " minus box"});
}
BENCHMARK(BM_TubeMinusBoxBesideCgal)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A body of about `count` triangles minus a sphere of about as many crossing its flank.
void BM_BodyMinusSphereBesideCgal(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  if (RanInOwnProcess(state, "BM_BodyMinusSphereBesideCgal/" + std::to_string(count))) return;
  CTriangleArray body, sphere;
  const int around = static_cast<int>(std::sqrt(count / 2.5));
  meshtest::AddFuselage(body, 0, 400, 35, 45, count / (2 * around), around);
  SphereOf(sphere, CPoint3D(200.3, 31.7, 10.9), 25.0, count);
  BesideCgal(state, body, sphere, EPeerOperation::subtract, RunsFor(count), false,
             {"body minus sphere " + std::to_string(count)});
}
BENCHMARK(BM_BodyMinusSphereBesideCgal)
    ->Arg(5000)
    ->Arg(50000)
    ->Arg(500000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A minus b through the crossing search and the one-pass split of every cut triangle alone, with
// no welding of pieces, beside CGAL: CPU times, peak memory, result triangles, the volume
// difference, whether the result is closed with its corners compared exactly and whether it
// crosses itself.
void SplitStepsBesideCgal(benchmark::State& state, const CTriangleArray& a, const CTriangleArray& b) {
  benchpeer::CSideFigures ours, cgal;
#ifndef QM_BENCH_CGAL
  cgal.ok = false;
#endif
  bool crossing = false;
  for (auto _ : state) {
    CMeshBoolean boolean;
    boolean.showErrors = 0;
    EMeshStatus status = EMeshStatus::ok;
    benchpeer::Measured(ours,
                        [&] { status = meshtest::RunCutSplitSteps(boolean, a, b, CMeshBoolean::kSubtract); });
    ours.ok = status == EMeshStatus::ok;
    for (const auto& solid : boolean.solids) {
      ours.ok = ours.ok && mesh::IsClosedManifold(*solid);
      ours.triangles += solid->GetSize();
      ours.volume += Volume(*solid);
    }
    crossing = benchpeer::CrossesItself(boolean.solids);
    ours.ok = ours.ok && !crossing;
#ifdef QM_BENCH_CGAL
    benchpeer::RunCgal(a, b, EPeerOperation::subtract, cgal);
#endif
  }
  benchpeer::SideCounters(state, ours, cgal, crossing);
  benchrow::HandBackCounters(state);
}

void BM_SpheresSplitStepsBesideCgal(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  if (RanInOwnProcess(state, "BM_SpheresSplitStepsBesideCgal/" + std::to_string(count))) return;
  CTriangleArray a, b;
  SphereOf(a, CPoint3D(0, 0, 0), 100.0, count);
  SphereOf(b, CPoint3D(50.3, 7.1, 3.3), 100.0, count);
  SplitStepsBesideCgal(state, a, b);
}
BENCHMARK(BM_SpheresSplitStepsBesideCgal)
    ->Arg(300000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_TorusMinusSphereSplitStepsBesideCgal(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0)), fine = static_cast<int>(state.range(1));
  if (RanInOwnProcess(state, "BM_TorusMinusSphereSplitStepsBesideCgal/torus:" + std::to_string(count) +
                                 "/sphere:" + std::to_string(fine)))
    return;
  const int around = static_cast<int>(std::sqrt(count / 6.0));
  CTriangleArray torus, sphere;
  meshtest::AddTorus(torus, CPoint3D(0, 0, 0), 40.0, 15.0, count / (2 * around), around);
  SphereOf(sphere, CPoint3D(40.3, 0.7, 5.1), 25.0, fine);
  SplitStepsBesideCgal(state, torus, sphere);
}
BENCHMARK(BM_TorusMinusSphereSplitStepsBesideCgal)
    ->ArgNames({"torus", "sphere"})
    ->Args({100000, 100000})
    ->Args({2000, 100000})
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
