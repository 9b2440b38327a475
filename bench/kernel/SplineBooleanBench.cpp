// Union of two outlines made of splines of n spans each (a wavy ring and its copy turned by a quarter wave,
// crossing it 14 times)
// beside GEOS on the same outlines sampled four times a span: the kernel's time grows about as n log n.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <vector>

#include "bench/support/BenchRow.h"
#include "kernel/GkBoolean.h"
#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkList.h"
#include "kernel/GkOwners.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkProfile.h"
#include "kernel/GkProfileMeasure.h"

namespace {

constexpr int kWaves = 7;

// n points on a ring waving seven times by a twentieth of its radius, the waves turned by phase. The radius
// grows with n so that every span stays about 0.6 long, well above the tolerance.
std::vector<GkPoint> RingPoints(int n, double phase) {
  std::vector<GkPoint> pts;
  const double radius = 0.1 * n;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * std::numbers::pi * i / n;
    const double r = radius * (1 + 0.05 * std::sin(kWaves * (a - phase)));
    pts.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return pts;
}

GkRegion* KernelOutline(const std::vector<GkPoint>& pts) {
  GkProfile* p = GkProfileNew(nullptr, nullptr);
  GkProfileAddEdge(p, GkSplineFitPoints(pts.data(), static_cast<int>(pts.size()), 0), 1, 0, true);
  return GkRegionFromProfile(p);
}

// The closed spline sampled four times a span.
GEOSGeometry* GeosOutline(GEOSContextHandle_t ctx, const std::vector<GkPoint>& pts) {
  const GkEdgeOwner e(GkSplineFitPoints(pts.data(), static_cast<int>(pts.size()), 0));
  const int m = 4 * static_cast<int>(pts.size());
  GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, m + 1, 2);
  for (int i = 0; i <= m; ++i) {
    GkEdgeRef t = {e->start.param + (e->end.param - e->start.param) * (i % m) / m, e->start.span};
    GkPoint q = {0, 0};
    GkEdgePointAt(e.get(), &t, &q);
    GEOSCoordSeq_setXY_r(ctx, seq, i, q.x, q.y);
  }
  return GEOSGeom_createPolygon_r(ctx, GEOSGeom_createLinearRing_r(ctx, seq), nullptr, 0);
}

void BM_UnionOfSplineOutlines(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<GkPoint> a = RingPoints(n, 0.0), b = RingPoints(n, std::numbers::pi / (2 * kWaves));
  // The program's precision: resolution 1e-6, tolerance 0.01.
  GkSetResolution(1e-6);
  GkSetToleranceFactor(10000.0);
  GEOSContextHandle_t ctx = GEOS_init_r();
  double kernelSeconds = 0, geosSeconds = 0, kernelArea = 0, geosArea = 0;
  int32_t status = -1;
  for (auto _ : state) {
    state.PauseTiming();
    GkRegionOwner first(KernelOutline(a));
    GkRegionListOwner others(GkListNew());
    GkListAppend(others.get(), KernelOutline(b));
    GEOSGeometry* ga = GeosOutline(ctx, a);
    GEOSGeometry* gb = GeosOutline(ctx, b);
    state.ResumeTiming();

    auto t0 = std::chrono::steady_clock::now();
    GkRegionListOwner united(GkRegionsUnite(first.get(), others.get(), nullptr, &status));
    auto t1 = std::chrono::steady_clock::now();
    GEOSGeometry* geos = GEOSUnion_r(ctx, ga, gb);
    auto t2 = std::chrono::steady_clock::now();
    kernelSeconds += std::chrono::duration<double>(t1 - t0).count();
    geosSeconds += std::chrono::duration<double>(t2 - t1).count();

    state.PauseTiming();
    kernelArea = GkRegionListArea(united.get());
    GEOSArea_r(ctx, geos, &geosArea);
    for (GEOSGeometry* g : {ga, gb, geos}) GEOSGeom_destroy_r(ctx, g);
    united.reset();
    others.reset();
    first.reset();
    state.ResumeTiming();
  }
  GEOS_finish_r(ctx);
  benchrow::SetPeerTimes(state, kernelSeconds, geosSeconds);
  state.counters["kernel_us_per_span"] = 1e6 * kernelSeconds / static_cast<double>(state.iterations()) / n;
  state.counters["area_ratio"] = geosArea > 0 ? kernelArea / geosArea : 0;
  state.counters["status"] = status;
}

BENCHMARK(BM_UnionOfSplineOutlines)
    ->Arg(250)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
