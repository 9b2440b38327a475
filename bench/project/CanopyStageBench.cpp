// Model stage 1 of the sample project (its canopy slot cut from the mold, ledge and border
// included) and the slot's subtraction alone, beside the same subtraction through CGAL's
// corefinement when the library is installed; prints the times, their ratio and both volumes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "bench/support/MeshPeer.h"
#include "bench/support/SampleProject.h"
#include "mesh/MeshBoolean.h"
#include "project/CanopySlot.h"
#include "project/Progetto.h"

#ifdef QM_BENCH_CGAL
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#endif

namespace {

#ifdef QM_BENCH_CGAL
using benchpeer::Kernel;
using benchpeer::SurfaceMesh;
using benchpeer::ToSurfaceMesh;
#endif
using benchpeer::Volume;
using benchproject::Seconds;

// Rebuilds stage 1 of the sample project, then subtracts the slot's cutter from the stage 0 mold
// by itself, and repeats that subtraction through CGAL when it is compiled in. A first build ahead
// of the loop checks that the stage succeeds before the cutter is fetched. Each of the three steps
// has its own clock, since the benchmark's own time covers them all together. The figures are
// overwritten on every pass, so the counters show the last of the three iterations, not a mean.
void BM_SampleCanopyStageBesideCgal(benchmark::State& state) {
  benchproject::BenchFolders folders("canopy_bench");
  CProgetto project(0, "SportModel");
  if (project.m_CanopySlots.GetSize() != 1 || !project.BuildModelUpToStage(1)) {
    state.SkipWithError("the sample's stage 1 failed");
    return;
  }
  CCanopySlot& slot = *project.m_CanopySlots.GetAt(0);
  CStlTriangleList& mold = *project.GetStageMesh(0)->GetAt(0);
  CStlTriangleList& cutter = *slot.m_Cutter.GetAt(0);
  double stage = 0, ours = 0, cgal = 0, oursVolume = 0, cgalVolume = 0;
  bool cgalOk = false;
  for (auto _ : state) {
    // Stage 1 is already built at this point, so it is invalidated first to make the next call do
    // the work again.
    project.InvalidateStagesFrom(1);
    auto start = std::chrono::steady_clock::now();
    project.BuildModelUpToStage(1);
    stage = Seconds(start);

    CMeshSolidList result;
    CMeshBoolean boolean;
    boolean.repairOutput = 1;
    start = std::chrono::steady_clock::now();
    const bool ok = boolean.Subtract(mold.triangles, cutter.triangles, result, false);
    ours = Seconds(start);
    // Only the first solid is measured; a failed or empty result reports 0.
    oursVolume = ok && !result.empty() ? Volume(*result[0]) : 0.0;
#ifdef QM_BENCH_CGAL
    // Conversion to CGAL's mesh type happens before the clock restarts, so cgal_subtract_s holds
    // the corefinement alone.
    SurfaceMesh a = ToSurfaceMesh(mold.triangles), b = ToSurfaceMesh(cutter.triangles), out;
    start = std::chrono::steady_clock::now();
    cgalOk = CGAL::Polygon_mesh_processing::corefine_and_compute_difference(a, b, out);
    cgal = Seconds(start);
    cgalVolume = cgalOk ? CGAL::to_double(CGAL::Polygon_mesh_processing::volume(out)) : 0.0;
#endif
  }
  state.counters["mold_triangles"] = mold.GetSize();
  state.counters["stage1_s"] = stage;
  state.counters["ours_subtract_s"] = ours;
  state.counters["cgal_subtract_s"] = cgal;
  // Below 1 means our subtraction was faster: 0.5 s against 2 s gives 0.25. Without CGAL its time
  // stays 0 and the ratio is reported as 0.
  state.counters["ratio"] = cgal > 0 ? ours / cgal : 0.0;
  state.counters["ours_volume"] = oursVolume;
  state.counters["cgal_volume"] = cgalVolume;
  state.counters["cgal_ok"] = cgalOk;
}
BENCHMARK(BM_SampleCanopyStageBesideCgal)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
