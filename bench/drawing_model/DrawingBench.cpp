// Drawing container throughput on large drawings: adding lines, finding by id and picking, and
// the hit test of one entity.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "drawing/model/RBKCurves.h"
#include "kernel/GkPrecision.h"
#include "shell/Globals.h"

namespace {

void StartupPrecision() {
  GkSetResolution(1e-6);
  GkSetToleranceFactor(10000.0);
  g_dDrawingTolerance = 0.02;
}

// n short lines on a grid of 1000 columns, each drawn in the last pass.
std::unique_ptr<CRBKCurves> GridOfLines(int n) {
  auto d = std::make_unique<CRBKCurves>();
  for (int i = 0; i < n; ++i) {
    const double x = (i % 1000) * 10.0, y = (i / 1000) * 10.0;
    CCadEntity* e = d->AddNew(nullptr);
    e->SetLinePath(x, y, x + 8.0, y + 3.0);
    e->m_nKind = KIND_LINE;
    e->m_wFlags |= ENTITY_DRAWN;
  }
  return d;
}

void BM_AddLines(benchmark::State& state) {
  StartupPrecision();
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    auto d = GridOfLines(n);
    benchmark::DoNotOptimize(d->GetSize());
    state.PauseTiming();
    d.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AddLines)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_FindById(benchmark::State& state) {
  StartupPrecision();
  const int n = static_cast<int>(state.range(0));
  auto d = GridOfLines(n);
  std::mt19937 rng(7);
  std::uniform_int_distribution<int32_t> pick(1, n);
  for (auto _ : state) benchmark::DoNotOptimize(d->FindById(pick(rng)));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindById)->Arg(10000)->Arg(1000000);

// The lookup of an id that is absent falls back to the linear scan of the whole array.
void BM_FindAbsentId(benchmark::State& state) {
  StartupPrecision();
  auto d = GridOfLines(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(d->FindById(-5));
}
BENCHMARK(BM_FindAbsentId)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_FindOnlyEntityAt(benchmark::State& state) {
  StartupPrecision();
  const int n = static_cast<int>(state.range(0));
  auto d = GridOfLines(n);
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> cell(0, n - 1);
  for (auto _ : state) {
    const int i = cell(rng);
    // The midpoint of line i.
    benchmark::DoNotOptimize(d->FindOnlyEntityAt((i % 1000) * 10.0 + 4.0, (i / 1000) * 10.0 + 1.5, 0.1));
  }
}
BENCHMARK(BM_FindOnlyEntityAt)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_PickAll(benchmark::State& state) {
  StartupPrecision();
  auto d = GridOfLines(static_cast<int>(state.range(0)));
  std::vector<int32_t> ids;
  for (auto _ : state)
    benchmark::DoNotOptimize(d->PickAll(5004.0, 501.5, 0.1, ids, nullptr, nullptr, nullptr, false));
}
BENCHMARK(BM_PickAll)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A zigzag of 50 vertices across the cell from (x, y), 8 wide and 3 high.
void AddZigzag(CCadEntity& e, double x, double y) {
  for (int k = 0; k < 50; ++k) e.AddPoint(x + k * 8.0 / 49.0, y + (k % 2) * 3.0);
  e.m_nKind = KIND_POLYLINE;
}

// n entities on a grid of 1000 columns, in turn a line, an arc and a 50-vertex polyline, each
// drawn in the last pass.
std::unique_ptr<CRBKCurves> GridOfMixedEntities(int n) {
  auto d = std::make_unique<CRBKCurves>();
  for (int i = 0; i < n; ++i) {
    const double x = (i % 1000) * 10.0, y = (i / 1000) * 10.0;
    CCadEntity* e = d->AddNew(nullptr);
    switch (i % 3) {
      case 0:
        e->SetLinePath(x, y, x + 8.0, y + 3.0);
        e->m_nKind = KIND_LINE;
        break;
      case 1:
        e->SetArcFromAngles(x + 4.0, y + 4.0, 3.0, 0.0, 2.0);
        e->m_nKind = KIND_ARC;
        break;
      default:
        AddZigzag(*e, x, y);
        break;
    }
    e->m_wFlags |= ENTITY_DRAWN;
  }
  return d;
}

// The bar: 100,000 lines, arcs and polylines picked in well under 30 ms. The cursor lies on the
// polyline of the first cell of row 50 (entity 50000), so the whole path test runs there.
void BM_PickAllMixed(benchmark::State& state) {
  StartupPrecision();
  auto d = GridOfMixedEntities(static_cast<int>(state.range(0)));
  std::vector<int32_t> ids;
  std::vector<int> segments;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        d->PickAll(4.0 * 8.0 / 49.0, 500.0 + 0.01, 0.1, ids, &segments, nullptr, nullptr, false));
  if (ids.size() != 1) state.SkipWithError("the cursor should hit one polyline");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PickAllMixed)->Arg(100000)->Unit(benchmark::kMillisecond);

// One entity's hit test: on a 50-vertex polyline (the whole path test), with the four probes
// around the cursor, and far from it (the box test alone).
void BM_HitTest(benchmark::State& state) {
  StartupPrecision();
  CCadEntity e(1);
  AddZigzag(e, 0.0, 0.0);
  const int mode = static_cast<int>(state.range(0));
  const double x = mode == 2 ? 100.0 : 7.0, y = mode == 1 ? 3.15 : 3.0;
  int segment = 0;
  double param = 0.0;
  for (auto _ : state) benchmark::DoNotOptimize(e.HitTest(x, y, 0.1, mode == 1, &segment, &param));
}
BENCHMARK(BM_HitTest)->ArgName("near/probing/far")->Arg(0)->Arg(1)->Arg(2);

}  // namespace
