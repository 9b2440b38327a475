// Drawing container throughput on large drawings: adding lines, finding by id and picking.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "cad/model/RBKCurves.h"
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
  for (auto _ : state) benchmark::DoNotOptimize(d->PickAll(5004.0, 501.5, 0.1, ids, nullptr, nullptr, nullptr, false));
}
BENCHMARK(BM_PickAll)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
