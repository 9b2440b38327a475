// Model stages 3 to 6 of the sample project: each stage's boolean (the wing and fin fairings united
// with the mold, the stabilizer and fin slots subtracted from it) on the stage's own operands,
// beside the same operation through CGAL's corefinement when the library is installed; prints the
// CPU times, their ratio, each side's peak memory, result triangles and the volume difference.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/CgalRow.h"
#include "bench/support/SampleProject.h"
#include "project/Fairing.h"
#include "project/Progetto.h"

namespace {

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
  const CStlTriangleList& mold = *project.GetStageMesh(stage - 1)->GetAt(0);
  const CStlTriangleList& solid = *item->m_Solids.GetAt(0);
  state.counters["mold_triangles"] = mold.GetSize();
  state.counters["item_triangles"] = solid.GetSize();
  benchpeer::BesideCgal(state, mold.triangles, solid.triangles,
                        unite ? benchpeer::EPeerOperation::unite : benchpeer::EPeerOperation::subtract, 3,
                        true, {"item stage " + std::to_string(stage)});
}
BENCHMARK(BM_SampleItemStageBesideCgal)
    ->ArgName("stage")
    ->DenseRange(kStageWingFairings, kStageRudderSlots)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
