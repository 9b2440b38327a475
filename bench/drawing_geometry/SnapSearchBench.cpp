// One object-snap search on a drawing of 100,000 lines with 10 of them under the cursor, placed
// first so that each is paired with every later line. The bar is 20 ms per call.
#include <benchmark/benchmark.h>

#include <cmath>

#include "drawing/geometry/SnapSearch.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/SnapPoint.h"
#include "kernel/GkPrecision.h"
#include "shell/Globals.h"
#include "shell/OptionsData.h"

namespace {

constexpr int kLines = 100000;
constexpr int kUnderCursor = 10;

void AddLine(CRBKCurves& drawing, double x1, double y1, double x2, double y2) {
  CCadEntity* e = drawing.AddNew(nullptr);
  e->SetLinePath(x1, y1, x2, y2);
  e->m_nKind = KIND_LINE;
  e->SetPickable(true);
}

// A fan of lines through (0, 0), then a grid of short lines away from it.
void BuildDrawing(CRBKCurves& drawing) {
  for (int k = 0; k < kUnderCursor; ++k) {
    const double a = 0.3 * k;
    AddLine(drawing, -50 * std::cos(a), -50 * std::sin(a), 50 * std::cos(a), 50 * std::sin(a));
  }
  for (int k = kUnderCursor; k < kLines; ++k) {
    const double x = 100.0 + 10.0 * (k % 300), y = 100.0 + 10.0 * (k / 300);
    AddLine(drawing, x, y, x + 6.0, y + 3.0);
  }
}

void SearchAt(benchmark::State& state, int mode) {
  GkSetResolution(1e-6);
  GkSetToleranceFactor(10000.0);
  g_dDrawingTolerance = 0.02;
  CRBKCurves drawing;
  BuildDrawing(drawing);
  CSnapSwitches switches;
  switches.m_nObjectSnapType = 1;
  CSnapSearchState search;
  for (auto _ : state) {
    // Every call starts at entity 0, so the ten lines under the cursor are scanned each time.
    search.Reset();
    drawing.GetSnapList().RemoveAll();
    benchmark::DoNotOptimize(
        FindSnapPoints(search, drawing, 0.01, 0.0, 0.5, mode, 0.0, 0.0, nullptr, 0, &switches));
  }
  state.counters["candidates"] = drawing.GetSnapList().GetSize();
}

void BM_SnapSearchIntersections(benchmark::State& state) {
  SearchAt(state, SNAP_END_POINT | SNAP_MID_POINT | SNAP_INTERSECTION | SNAP_NEAREST);
}
void BM_SnapSearchAllKinds(benchmark::State& state) {
  SearchAt(state, SNAP_END_POINT | SNAP_MID_POINT | SNAP_INTERSECTION | SNAP_NEAREST |
                      SNAP_EXTENDED_INTERSECTION | SNAP_EXTENDED_SELF_INTERSECTION | SNAP_PERPENDICULAR);
}

}  // namespace

BENCHMARK(BM_SnapSearchIntersections)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnapSearchAllKinds)->Unit(benchmark::kMillisecond);
