// The four toolpath generators and the move lists over a drawing of 10,000 regions (4 to 64
// vertices, a tenth with an island), each size in a process of its own with its own peak memory
// (over 1 GB named on stderr); and the profiling offsets beside GEOS buffers of the same rings in
// the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "bench/support/BenchRow.h"
#include "cam/toolpaths/Toolpath.h"
#include "drawing/geometry/EntityConstruct.h"
#include "drawing/geometry/EntityOffset.h"
#include "drawing/geometry/GeosConvert.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/CurveCamData.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/Segment2D.h"
#include "kernel/GkPrecision.h"
#include "shell/Globals.h"

namespace {

// A star-like ring of n vertices round (cx, cy) with radius r.
void Ring(CCadEntity& e, double cx, double cy, double r, int n) {
  const double pi = std::numbers::pi;
  for (int i = 0; i <= n; ++i) {
    const double a = 2 * pi * (i % n) / n;
    const double rr = r * (1 + 0.15 * std::sin(3 * a + n));
    if (i == 0)
      StartPolyline(e, cx + rr * std::cos(a), cy + rr * std::sin(a));
    else
      e.AddPoint(cx + rr * std::cos(a), cy + rr * std::sin(a));
  }
}

// Regions of 4 to 64 vertices on a grid, every tenth with an island.
void MakeDrawing(CRBKCurves& drawing, std::vector<uint32_t>& ids, int count) {
  for (int k = 0; k < count; ++k) {
    const double cx = (k % 100) * 30.0, cy = (k / 100) * 30.0;
    CCadEntity outline(-1), island(-1);
    Ring(outline, cx, cy, 12, 4 + k % 61);
    CCadEntity* region = drawing.AddNew(nullptr);
    region->MakeRegion(outline, true);
    if (k % 10 == 0) {
      Ring(island, cx, cy, 3, 8);
      region->AddRegionIsland(island, true);
    }
    region->OrientRegion();
    region->GetCamData(true);
    ids.push_back(static_cast<uint32_t>(region->GetId()));
  }
}

// With QM_BENCH_MOVES set, the move list goes to that file as text (kind, layer, colour,
// final-pass flag, move data, the end points and every segment), for comparing two builds.
void DumpMoves(const CRBKCurves& out) {
  const char* path = std::getenv("QM_BENCH_MOVES");
  if (!path || !*path) return;
  std::FILE* f = std::fopen(path, "w");
  if (!f) return;
  for (int i = 0; i < out.GetSize(); ++i) {
    const CCadEntity& e = *out.GetAt(i);
    double from = 0, to = 0;
    uint8_t positioning = 0, rapid = 0;
    const bool move = e.GetMoveData(&from, &to, &positioning, &rapid);
    std::fprintf(f, "%d %d %d %d %d %.17g %.17g %d %d", e.GetType(), e.GetLayer(), e.GetColor(),
                 e.m_nLineweight, move, from, to, positioning, rapid);
    CPoint2D a, b;
    if (e.GetEndPointPt(0, &a, e.GetPath(1)) && e.GetEndPointPt(1, &b, e.GetPath(1)))
      std::fprintf(f, " | %.17g %.17g %.17g %.17g", a.x, a.y, b.x, b.y);
    CSegment2DArray segments;
    if (e.GetType() != KIND_POINT && e.GetSegments(segments, false, e.GetPath(1)))
      for (int k = 0; k < segments.GetSize(); ++k) {
        const CSegment2D& s = *segments.GetAt(k);
        std::fprintf(f, " ; %d %.17g %.17g %.17g %.17g %.17g %.17g", s.kind, s.startX, s.startY, s.endX,
                     s.endY, s.centerX, s.centerY);
      }
    std::fputc('\n', f);
  }
  std::fclose(f);
}

std::unique_ptr<CToolpath> Job(int kind, int id, const std::vector<uint32_t>& ids) {
  auto t = std::make_unique<CToolpath>();
  t->m_nKind = kind;
  t->m_nId = id;
  t->m_MainTool.m_nType = kToolSlotDrill;
  t->m_MainTool.m_dDiameter = 3;
  t->m_MainTool.m_dFluteLength = 20;
  t->m_MainTool.m_dStepover = 1.2;
  t->m_MainTool.m_dStepdown = 2;
  t->m_dFinalDepth = 4;
  t->m_dTolerance = 0.01;
  t->m_dSafeZ = 5;
  t->m_bDrillVertices = 1;
  t->m_Items = ids;
  return t;
}

// The bar of a row's peak memory.
constexpr double kPeakBarMB = 1024.0;

void BM_GeneratorsAndMoves(benchmark::State& state) {
  if (benchrow::RanInOwnProcess(state, "BM_GeneratorsAndMoves/" + std::to_string(state.range(0)))) return;
  // The row's own peak: the high-water mark starts again from what is resident now.
  const benchrow::PeakMemory peak;
  GkSetResolution(1e-6);
  GkSetToleranceFactor(10000.0);
  g_dDrawingTolerance = 0.02;
  double peakMB = 0;
  for (auto _ : state) {
    CRBKCurves drawing, out;
    std::vector<uint32_t> ids;
    MakeDrawing(drawing, ids, static_cast<int>(state.range(0)));
    static const char* const kNames[] = {"profiling_s", "clearance_s", "vector_s", "drilling_s"};
    double total = 0;
    // Processor time beside the wall time: on a shared machine it is the steadier of the two.
    const std::clock_t c0 = std::clock();
    for (int kind = kToolpathProfiling; kind <= kToolpathDrilling; ++kind) {
      const auto t0 = std::chrono::steady_clock::now();
      const auto job = Job(kind, kind, ids);
      job->GenerateMainPaths(drawing, true);
      job->ComputeToolpathGeometry(drawing, out, 0, 0, 0, false, true);
      const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      state.counters[kNames[kind - 1]] = s;
      total += s;
    }
    state.counters["seconds"] = total;
    state.counters["cpu_seconds"] = static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
    state.counters["moves"] = out.GetSize();
    // Taken before the dump, which reads every move and so makes the vertical moves' points.
    peakMB = peak.MB();
    if (state.range(0) == 10000) DumpMoves(out);
  }
  state.counters["peak_MB"] = peakMB;
  if (peakMB > kPeakBarMB)
    std::fprintf(stderr, "OVER BAR: %d regions peak at %.0f MB (bar %.0f MB)\n",
                 static_cast<int>(state.range(0)), peakMB, kPeakBarMB);
  benchrow::HandBackCounters(state);
}

void BM_ProfilingOffsetsVsGeos(benchmark::State& state) {
  GkSetResolution(1e-6);
  GkSetToleranceFactor(10000.0);
  g_dDrawingTolerance = 0.02;
  CRBKCurves drawing;
  std::vector<uint32_t> ids;
  constexpr int kSample = 1000;
  MakeDrawing(drawing, ids, kSample);
  CGeosContext ctx;
  std::vector<GEOSGeometry*> polygons;
  for (int k = 0; k < kSample; ++k) polygons.push_back(CurveToGeos(ctx.Handle(), *drawing.GetAt(k)));
  double oursSec = 0, geosSec = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int k = 0; k < kSample; ++k) {
      CRBKCurves list;
      OffsetRegionAsPolylines(*drawing.GetAt(k), list, 1.5, false);
    }
    const auto t1 = std::chrono::steady_clock::now();
    for (GEOSGeometry* p : polygons) GEOSGeom_destroy_r(ctx.Handle(), GEOSBuffer_r(ctx.Handle(), p, 1.5, 8));
    const auto t2 = std::chrono::steady_clock::now();
    oursSec += std::chrono::duration<double>(t1 - t0).count();
    geosSec += std::chrono::duration<double>(t2 - t1).count();
  }
  for (GEOSGeometry* p : polygons) GEOSGeom_destroy_r(ctx.Handle(), p);
  state.counters["ours_ms"] = 1000 * oursSec / state.iterations();
  state.counters["geos_ms"] = 1000 * geosSec / state.iterations();
  state.counters["ratio"] = geosSec > 0 ? oursSec / geosSec : 0.0;
}

}  // namespace

BENCHMARK(BM_GeneratorsAndMoves)->Arg(100)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_ProfilingOffsetsVsGeos)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
