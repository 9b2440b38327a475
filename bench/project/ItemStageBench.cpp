// Model stages 3 to 6 of the sample project: each stage's boolean (the wing and fin fairings united
// with the mold, the stabilizer and fin slots subtracted from it) on the stage's own operands,
// beside the same operation through CGAL's corefinement when the library is installed; prints the
// CPU times, their ratio, each side's peak memory, result triangles and the volume difference; and
// the wing-slot stage with 1, 5, 12 and 20 near-coincident copies of the sample's slot.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "bench/support/CgalRow.h"
#include "bench/support/SampleProject.h"
#include "project/Fairing.h"
#include "project/Progetto.h"
#include "project/WingSlot.h"
#include "shell/Transform3D.h"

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

// The wing-slot stage of the sample with `slots` copies of its wing slot, each 0.0001 mm behind the
// last along x: the slots' faces lie along each other's, and each subtraction meets all the pockets
// before it. Prints the stage's wall time; its growth with the count tells how the stage scales.
void BM_NearCoincidentWingSlots(benchmark::State& state) {
  const int slots = static_cast<int>(state.range(0));
  benchproject::BenchFolders folders("slot_stage_bench");
  CProgetto project(0, "SportModel");
  if (project.m_WingSlots.GetSize() < 1 || !benchproject::CommitItems(project) ||
      !project.BuildModelUpToStage(kStageWingSlots - 1)) {
    state.SkipWithError("the sample's stages failed");
    return;
  }
  // The items are held by pointer: the first stays where it is while copies are added.
  const CWingSlot& first = *project.m_WingSlots.GetAt(0);
  for (int k = 1; k < slots; ++k) {
    CWingSlot& slot = project.m_WingSlots.AddNew();
    slot.CopyFrom(first);
    CTransform3D behind;
    behind.SetIdentity();
    behind.m[0][3] = 0.0001 * k;
    slot.m_Solids.GetSolids().Transform(behind);
  }
  bool built = false;
  double seconds = 0;
  for (auto _ : state) {
    project.InvalidateStagesFrom(kStageWingSlots);
    const auto start = std::chrono::steady_clock::now();
    built = project.BuildModelUpToStage(kStageWingSlots) == 1;
    seconds = benchproject::Seconds(start);
  }
  state.counters["built"] = built ? 1 : 0;
  state.counters["seconds"] = seconds;
  state.counters["seconds_per_slot"] = seconds / slots;
  std::printf("wing-slot stage with %d near-coincident slots: %s in %.2f s\n", slots,
              built ? "built" : "failed", seconds);
}
BENCHMARK(BM_NearCoincidentWingSlots)
    ->ArgName("slots")
    ->Arg(1)
    ->Arg(5)
    ->Arg(12)
    ->Arg(20)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace
