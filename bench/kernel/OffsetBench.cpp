// Region offsets of a 2,000-element wavy outline with arcs (every third segment), at resolution 1e-9, by
// +1 and -1, beside GEOS buffers. Like with like: the ring flattened within 0.001 goes to both GEOS and the
// kernel (as lines), so that both get the same vertices; the kernel's offset of the outline with its arcs is
// a row of its own, its area checked against GEOS's buffer of the ring. CPU time medians, the ratio, the
// row's own peak memory and the regression flag.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "bench/support/BenchRow.h"
#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkList.h"
#include "kernel/GkOffset.h"
#include "kernel/GkOwners.h"
#include "kernel/GkPoly.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkProfileChain.h"
#include "kernel/GkProfileMeasure.h"
#include "tests/kernel/ContourHelpers.h"

namespace {

constexpr int kVertices = 2000;
constexpr int kRuns = 5;

GEOSGeometry* GeosRing(GEOSContextHandle_t ctx, const std::vector<GkPoint>& ring) {
  GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(ring.size() + 1), 2);
  for (size_t i = 0; i <= ring.size(); ++i)
    GEOSCoordSeq_setXY_r(ctx, seq, static_cast<unsigned>(i), ring[i % ring.size()].x,
                         ring[i % ring.size()].y);
  return GEOSGeom_createPolygon_r(ctx, GEOSGeom_createLinearRing_r(ctx, seq), nullptr, 0);
}

GkRegion* KernelRing(const std::vector<GkPoint>& ring) {
  GkProfile* p = GkProfileNew(nullptr, nullptr);
  for (size_t i = 0; i < ring.size(); ++i)
    GkProfileAddEdge(p, GkLineNew(&ring[i], &ring[(i + 1) % ring.size()]), 1, 0, true);
  return GkRegionFromProfile(p);
}

// range(0): the distance; range(1): 0 the kernel offsets the flattened ring that GEOS buffers, 1 the
// kernel offsets the outline with its arcs (no time ratio: GEOS has no arcs).
void BM_RegionOffsetVsGeos(benchmark::State& state) {
  const double d = static_cast<double>(state.range(0));
  const bool arcs = state.range(1) == 1;
  GkSetResolution(1e-9);
  GkSetToleranceFactor(10.0);
  GEOSContextHandle_t ctx = GEOS_init_r();
  const GkRegionOwner outline(ArcOutline(kVertices));
  const std::vector<GkPoint> ring = FlattenedOuter(outline.get(), 0.001);
  GEOSGeometry* g = GeosRing(ctx, ring);
  std::vector<double> kernelSec, geosSec;
  double kernelArea = 0.0, geosArea = 0.0;
  size_t regions = 0;
  const benchrow::PeakMemory peak;
  for (auto _ : state) {
    for (int run = 0; run <= kRuns; ++run) {
      GEOSGeometry* b = nullptr;
      const double t = benchrow::Seconds([&] { b = GEOSBuffer_r(ctx, g, d, 8); });
      if (run > 0) geosSec.push_back(t);
      GEOSArea_r(ctx, b, &geosArea);
      GEOSGeom_destroy_r(ctx, b);
    }
    for (int run = 0; run <= kRuns; ++run) {
      const GkRegionOwner region(arcs ? GkRegionCopy(outline.get()) : KernelRing(ring));
      GkList* out = nullptr;
      const double t = benchrow::Seconds([&] { out = GkRegionOffset(region.get(), d, nullptr, nullptr); });
      if (run > 0) kernelSec.push_back(t);
      const GkRegionListOwner owner(out);
      kernelArea = out ? GkRegionListArea(out) : 0.0;
      regions = out ? out->count : 0;
    }
  }
  GEOSGeom_destroy_r(ctx, g);
  GEOS_finish_r(ctx);
  const double k = benchrow::Median(kernelSec), gs = benchrow::Median(geosSec);
  state.counters["vertices"] = static_cast<double>(ring.size());
  state.counters["kernel_ms"] = 1000.0 * k;
  state.counters["geos_ms"] = 1000.0 * gs;
  if (!arcs) state.counters["ratio"] = gs > 0.0 ? k / gs : 0.0;
  state.counters["area_rel"] = geosArea != 0.0 ? std::fabs(kernelArea - geosArea) / geosArea : 0.0;
  state.counters["regions"] = static_cast<double>(regions);
  state.counters["peak_MB"] = peak.MB();
  static const std::map<std::string, double> figures = benchrow::RecordedFigures(QM_BENCH_FIGURES);
  benchrow::FlagRegression(
      state, figures,
      std::string("RegionOffset/") + (arcs ? "arcs/" : "ring/") + std::to_string(state.range(0)), 1000.0 * k,
      1000.0 * gs);
  // GEOS's 8 segments a quadrant against the kernel's true arcs: within 1e-4 of its area.
  if (regions != 1)
    state.SkipWithError("not one region");
  else if (std::fabs(kernelArea - geosArea) > 1e-4 * geosArea)
    state.SkipWithError("the area differs from GEOS's");
}

BENCHMARK(BM_RegionOffsetVsGeos)
    ->ArgsProduct({{1, -1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
