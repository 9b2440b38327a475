// Region offsets of a 2,000-vertex outline through the entity layer (cleaning, resolution ladder,
// acceptance) beside GEOS buffering of the same outline: time ratio (ours / GEOS) and area difference.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <numbers>

#include "drawing/geometry/EntityConstruct.h"
#include "drawing/geometry/EntityMeasure.h"
#include "drawing/geometry/EntityOffset.h"
#include "drawing/geometry/GeosConvert.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RegionData.h"
#include "kernel/GkPrecision.h"
#include "shell/Globals.h"

namespace {

// Offsets one wavy outline by the same distance with the entity layer and with GEOS, and compares
// time and resulting area. The outline becomes a region, and that region is converted to a GEOS
// polygon once, before the loop, so neither timing includes conversion. Each pass clocks the two
// calls separately, then measures both results outside those clocks.
constexpr int kVertices = 2000;

// A wavy closed outline round a circle of radius 100.
void Outline(CCadEntity& e) {
  const double pi = std::numbers::pi;
  // The loop runs one step past the last vertex, and the modulo brings the angle back to exactly
  // 0. The final point therefore equals the first, (102, 0), with no rounding gap.
  for (int i = 0; i <= kVertices; ++i) {
    const double a = 2.0 * pi * (i % kVertices) / kVertices;
    const double r = 100.0 + 6.0 * std::sin(37.0 * a) + 2.0 * std::cos(91.0 * a);
    if (i == 0)
      StartPolyline(e, r * std::cos(a), r * std::sin(a));
    else
      e.AddPoint(r * std::cos(a), r * std::sin(a));
  }
}

// Islands are holes, so their areas come off the area of the outer curve.
double NetArea(CCadEntity& e) {
  double a = GetArea(e);
  for (int i = 0; i < GetIslandCount(e); ++i) a -= GetArea(*GetIsland(e, i));
  return a;
}

void BM_EntityRegionOffsetVsGeos(benchmark::State& state) {
  const double d = static_cast<double>(state.range(0));
  GkSetResolution(1e-6);
  GkSetToleranceFactor(10000.0);
  g_dDrawingTolerance = 0.02;
  CCadEntity outline, region;
  Outline(outline);
  region.MakeRegion(outline, false);
  CGeosContext ctx;
  GEOSGeometry* polygon = CurveToGeos(ctx.Handle(), region);
  double oursSec = 0.0, geosSec = 0.0, oursArea = 0.0, geosArea = 0.0;
  for (auto _ : state) {
    CRBKCurves out;
    const auto t0 = std::chrono::steady_clock::now();
    OffsetToList(region, out, d, false);
    const auto t1 = std::chrono::steady_clock::now();
    // The last argument makes GEOS draw round corners with 8 segments per quarter circle, so part
    // of the area difference can come from that approximation.
    GEOSGeometry* buffer = GEOSBuffer_r(ctx.Handle(), polygon, d, 8);
    const auto t2 = std::chrono::steady_clock::now();
    oursSec += std::chrono::duration<double>(t1 - t0).count();
    geosSec += std::chrono::duration<double>(t2 - t1).count();
    // The area restarts at zero in each pass, while the seconds add up over all passes and are
    // averaged below.
    oursArea = 0.0;
    for (int i = 0; i < out.GetSize(); ++i) oursArea += NetArea(*out.GetAt(i));
    GEOSArea_r(ctx.Handle(), buffer, &geosArea);
    GEOSGeom_destroy_r(ctx.Handle(), buffer);
  }
  state.counters["ours_ms"] = 1000.0 * oursSec / state.iterations();
  state.counters["geos_ms"] = 1000.0 * geosSec / state.iterations();
  state.counters["ratio"] = geosSec > 0.0 ? oursSec / geosSec : 0.0;
  state.counters["area_ours"] = oursArea;
  state.counters["area_diff"] = oursArea - geosArea;
  GEOSGeom_destroy_r(ctx.Handle(), polygon);
}

// The distance 1 grows the region and -1 shrinks it.
BENCHMARK(BM_EntityRegionOffsetVsGeos)->Arg(1)->Arg(-1)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
