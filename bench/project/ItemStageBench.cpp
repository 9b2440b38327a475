// Model stages 3 to 6 of the sample project: each stage's boolean (the wing and fin fairings united
// with the mold, the stabilizer and fin slots subtracted from it) on the stage's own operands,
// beside the same operation through CGAL's corefinement when the library is installed; prints the
// times, their ratio and both volumes.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/support/MeshPeer.h"
#include "bench/support/SampleProject.h"
#include "mesh/MeshBoolean.h"
#include "project/Fairing.h"
#include "project/Progetto.h"

#ifdef QM_BENCH_CGAL
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#endif

namespace {

using benchproject::Seconds;

// The first solid of the stage's item: the sample has one item in each of the four lists.
CSweptItem* StageItem(CProgetto& project, int stage) {
  switch (stage) {
    case kStageWingFairings:
      return project.m_WingFairings.GetAt(0);
    case kStageRudderFairings:
      return project.m_RudderFairings.GetAt(0);
    case kStageWingSlots:
      return project.m_WingSlots.GetAt(0);
    case kStageRudderSlots:
      return project.m_RudderSlots.GetAt(0);
    default:
      return nullptr;
  }
}

void BM_SampleItemStageBesideCgal(benchmark::State& state) {
  const int stage = static_cast<int>(state.range(0));
  const bool unite = stage == kStageWingFairings || stage == kStageRudderFairings;
  benchproject::BenchFolders folders("item_stage_bench");
  CProgetto project(0, "SportModel");
  CSweptItem* item = StageItem(project, stage);
  if (!item || !benchproject::CommitItems(project) || !project.BuildModelUpToStage(stage)) {
    state.SkipWithError("the sample's stages failed");
    return;
  }
  CStlTriangleList& mold = *project.GetStageMesh(stage - 1)->GetAt(0);
  CStlTriangleList& solid = *item->m_Solids.GetAt(0);
  double ours = 0, cgal = 0, oursVolume = 0, cgalVolume = 0;
  bool cgalOk = false;
  for (auto _ : state) {
    CMeshSolidList result;
    CMeshBoolean boolean;
    boolean.repairOutput = 1;
    auto start = std::chrono::steady_clock::now();
    const bool ok = unite ? boolean.Union(mold.triangles, solid.triangles, result, false)
                          : boolean.Subtract(mold.triangles, solid.triangles, result, false);
    ours = Seconds(start);
    oursVolume = ok && result.size() == 1 ? benchpeer::Volume(*result[0]) : 0.0;
#ifdef QM_BENCH_CGAL
    benchpeer::SurfaceMesh a = benchpeer::ToSurfaceMesh(mold.triangles),
                           b = benchpeer::ToSurfaceMesh(solid.triangles);
    benchpeer::SurfaceMesh out;
    start = std::chrono::steady_clock::now();
    cgalOk = unite ? CGAL::Polygon_mesh_processing::corefine_and_compute_union(a, b, out)
                   : CGAL::Polygon_mesh_processing::corefine_and_compute_difference(a, b, out);
    cgal = Seconds(start);
    cgalVolume = cgalOk ? CGAL::to_double(CGAL::Polygon_mesh_processing::volume(out)) : 0.0;
#endif
  }
  state.counters["mold_triangles"] = mold.GetSize();
  state.counters["item_triangles"] = solid.GetSize();
  state.counters["ours_s"] = ours;
  state.counters["cgal_s"] = cgal;
  state.counters["ratio"] = cgal > 0 ? ours / cgal : 0.0;
  state.counters["ours_volume"] = oursVolume;
  state.counters["cgal_volume"] = cgalVolume;
  state.counters["volume_difference"] = oursVolume - cgalVolume;
  state.counters["cgal_ok"] = cgalOk;
}
BENCHMARK(BM_SampleItemStageBesideCgal)
    ->ArgName("stage")
    ->DenseRange(kStageWingFairings, kStageRudderSlots)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
