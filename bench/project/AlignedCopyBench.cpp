// The sample's stage-1 mold united with, and minus, a copy of itself moved along y or z or scaled
// in y and z (a part placed flush with the mold: the firewall and tail faces stay in their planes),
// beside CGAL's corefinement when the library is installed; prints whether our result closed, the
// times and both volumes, and whether the two agree (closed, CGAL's volume to a millionth) within
// 30 s. Where CGAL refuses a result touching itself, its volume comes from the intersection. One
// row per copy and operation.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "bench/support/CgalRow.h"
#include "bench/support/MeshPeer.h"
#include "bench/support/SampleProject.h"
#include "mesh/MeshBoolean.h"
#include "mesh/MeshSheets.h"
#include "project/Progetto.h"

#ifdef QM_BENCH_CGAL
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#endif

namespace {

using benchpeer::Volume;
using benchproject::Seconds;

struct CCopy {
  double dy, dz, scale;
};
// Moves of 0.003 to 5 mm along z and y, and a scaling by 1.001 in y and z.
constexpr CCopy kCopies[] = {{0, 0.003, 1}, {0, 0.1, 1}, {0, 1, 1}, {0, 5, 1},
                             {0.003, 0, 1}, {0.5, 0, 1}, {5, 0, 1}, {0, 0, 1.001}};

void BM_StageOneMoldWithAlignedCopy(benchmark::State& state) {
  const CCopy& copy = kCopies[state.range(0)];
  const bool subtract = state.range(1) == 1;
  const benchproject::BenchFolders folders("aligned_copy_bench");
  CProgetto project(0, "SportModel");
  if (!project.BuildModelUpToStage(kStageCanopySlots)) {
    state.SkipWithError("the sample's stage 1 failed");
    return;
  }
  const CTriangleArray& mold = project.GetStageMesh(kStageCanopySlots)->GetAt(0)->triangles;
  CTriangleArray moved;
  moved.Assign(mold);
  for (int i = 0; i < moved.GetSize(); ++i)
    for (CPointXYZ& v : moved[i].vertex) {
      v.y = v.y * copy.scale + copy.dy;
      v.z = v.z * copy.scale + copy.dz;
    }
  moved.ResetCaches();
  double ours = 0, cgal = 0, oursVolume = 0, cgalVolume = 0;
  bool closed = false, cgalOk = false;
  for (auto _ : state) {
    CMeshSolidList result;
    CMeshBoolean boolean;
    boolean.repairOutput = 1;
    boolean.showErrors = 0;
    auto start = std::chrono::steady_clock::now();
    closed =
        subtract ? boolean.Subtract(mold, moved, result, false) : boolean.Union(mold, moved, result, false);
    ours = Seconds(start);
    oursVolume = 0;
    for (const auto& solid : result) {
      oursVolume += Volume(*solid);
      closed = closed && mesh::IsClosedManifold(*solid);
    }
    closed = closed && !benchpeer::CrossesItself(result);
#ifdef QM_BENCH_CGAL
    namespace pmp = CGAL::Polygon_mesh_processing;
    benchpeer::SurfaceMesh a = benchpeer::ToSurfaceMesh(mold), b = benchpeer::ToSurfaceMesh(moved), out;
    start = std::chrono::steady_clock::now();
    cgalOk = subtract ? pmp::corefine_and_compute_difference(a, b, out)
                      : pmp::corefine_and_compute_union(a, b, out);
    cgal = Seconds(start);
    cgalVolume = cgalOk ? CGAL::to_double(pmp::volume(out)) : 0.0;
    // CGAL refuses a result that touches itself along an edge or at a corner, as the difference
    // with a copy moved along y does; its volume then comes from the intersection, which it makes:
    // V(a u b) = V(a) + V(b) - V(a n b), V(a - b) = V(a) - V(a n b).
    if (!cgalOk) {
      benchpeer::SurfaceMesh x = benchpeer::ToSurfaceMesh(mold), y = benchpeer::ToSurfaceMesh(moved), common;
      start = std::chrono::steady_clock::now();
      cgalOk = pmp::corefine_and_compute_intersection(x, y, common);
      cgal += Seconds(start);
      if (cgalOk)
        cgalVolume = Volume(mold) + (subtract ? 0.0 : Volume(moved)) - CGAL::to_double(pmp::volume(common));
    }
#endif
  }
  state.counters["mold_triangles"] = mold.GetSize();
  state.counters["closed"] = closed;
  state.counters["ours_s"] = ours;
  state.counters["cgal_s"] = cgal;
  state.counters["ours_volume"] = oursVolume;
  state.counters["cgal_volume"] = cgalVolume;
  state.counters["cgal_ok"] = cgalOk;
  // Both results checked: ours closed with CGAL's volume to a millionth, within the 30 s bar.
  state.counters["agrees"] =
      closed && cgalOk && std::fabs(oursVolume - cgalVolume) <= 1e-6 * std::fabs(cgalVolume);
  state.counters["within_30s"] = ours <= 30.0;
}
BENCHMARK(BM_StageOneMoldWithAlignedCopy)
    ->ArgsProduct({benchmark::CreateDenseRange(0, static_cast<int>(std::size(kCopies)) - 1, 1), {0, 1}})
    ->ArgNames({"copy", "subtract"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
