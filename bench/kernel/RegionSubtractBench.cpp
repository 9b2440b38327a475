// Regions with many islands beside GEOS on the same vertices, at the program's precision (resolution 1e-6,
// tolerance 0.01): a 100 x 100 plate minus n squares (GkRegionsSubtract beside GEOS's difference with their
// union), and the offset of the plate with n square holes (GkRegionOffset beside GEOS's buffer). CPU time
// medians of a few runs, the ratio, the kernel's growth exponent from the smallest size, the row's own peak
// memory, the results checked (area, regions, islands), the bars and the regression flag.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "bench/support/BenchRow.h"
#include "kernel/GkBoolean.h"
#include "kernel/GkEdge.h"
#include "kernel/GkList.h"
#include "kernel/GkOffset.h"
#include "kernel/GkOwners.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkProfile.h"
#include "kernel/GkProfileMeasure.h"

namespace {

constexpr int kRuns = 5;

struct Square {
  double x, y, size;
};

// n squares on a grid over the plate, each half its cell, shifted a little row by row so that no two
// share a coordinate; with bite, the last column reaches over the plate's right side.
std::vector<Square> Squares(int n, bool bite) {
  const int side = static_cast<int>(std::ceil(std::sqrt(n)));
  const double cell = 100.0 / side;
  std::vector<Square> out;
  for (int i = 0; i < n; ++i) {
    const int r = i / side, c = i % side;
    out.push_back({c * cell + cell * (0.3 + 0.01 * (r % 7)), r * cell + cell * 0.25, cell * 0.5});
  }
  if (bite)
    for (Square& s : out)
      if (s.x + s.size > 100 - 0.3 * cell) s.x = 100 - 0.25 * s.size;
  return out;
}

GkProfile* KernelSquare(const Square& s, bool ccw) {
  const GkPoint v[4] = {{s.x, s.y}, {s.x + s.size, s.y}, {s.x + s.size, s.y + s.size}, {s.x, s.y + s.size}};
  GkProfile* p = GkProfileNew(nullptr, nullptr);
  for (int i = 0; i < 4; ++i) GkProfileAddEdge(p, GkLineNew(&v[i], &v[(i + 1) % 4]), 1, 0, true);
  if (!ccw) GkProfileReverse(p);
  return p;
}

GEOSGeometry* GeosRing(GEOSContextHandle_t ctx, const Square& s) {
  GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, 5, 2);
  const double px[5] = {s.x, s.x + s.size, s.x + s.size, s.x, s.x};
  const double py[5] = {s.y, s.y, s.y + s.size, s.y + s.size, s.y};
  for (unsigned i = 0; i < 5; ++i) GEOSCoordSeq_setXY_r(ctx, seq, i, px[i], py[i]);
  return GEOSGeom_createLinearRing_r(ctx, seq);
}

GEOSGeometry* GeosSquare(GEOSContextHandle_t ctx, const Square& s) {
  return GEOSGeom_createPolygon_r(ctx, GeosRing(ctx, s), nullptr, 0);
}

const Square kPlate{0, 0, 100};

struct Counts {
  int regions = 0, islands = 0;
};

Counts KernelCounts(const GkList* regions) {
  Counts c;
  for (GkListNode* n = GkListFirst(regions); n; n = n->next) {
    ++c.regions;
    c.islands += static_cast<int>(static_cast<GkRegion*>(n->data)->profiles->count) - 1;
  }
  return c;
}

Counts GeosCounts(GEOSContextHandle_t ctx, const GEOSGeometry* g) {
  Counts c;
  c.regions = GEOSGetNumGeometries_r(ctx, g);
  for (int i = 0; i < c.regions; ++i)
    c.islands += GEOSGetNumInteriorRings_r(ctx, GEOSGetGeometryN_r(ctx, g, i));
  return c;
}

const std::map<std::string, double>& Figures() {
  static const std::map<std::string, double> figures = benchrow::RecordedFigures(QM_BENCH_FIGURES);
  return figures;
}

// Kernel medians by row family and size, for the growth exponents.
std::map<std::pair<int, int>, double>& KernelMedians() {
  static std::map<std::pair<int, int>, double> medians;
  return medians;
}

// The counters of one row and its checks: the result against GEOS's, the ratio bar (0: none), the growth
// bar from size `from` (0: none).
struct Outcome {
  std::vector<double> kernel, geos;
  double kernelArea = 0, geosArea = 0;
  Counts kernelCounts, geosCounts;
};

void Report(benchmark::State& state, const std::string& row, int family, int n, const Outcome& o,
            double ratioBar, int from, double growthBar, double peakMB) {
  const double k = benchrow::Median(o.kernel), g = benchrow::Median(o.geos);
  state.counters["kernel_ms"] = 1000 * k;
  state.counters["geos_ms"] = 1000 * g;
  state.counters["ratio"] = g > 0 ? k / g : 0;
  state.counters["peak_MB"] = peakMB;
  const double areaRel = o.geosArea != 0 ? std::fabs(o.kernelArea - o.geosArea) / o.geosArea : 0;
  state.counters["area_rel"] = areaRel;
  state.counters["regions"] = o.kernelCounts.regions;
  state.counters["islands"] = o.kernelCounts.islands;
  state.counters["geos_regions"] = o.geosCounts.regions;
  state.counters["geos_islands"] = o.geosCounts.islands;
  KernelMedians()[{family, n}] = k;
  const auto base = KernelMedians().find({family, from});
  double growth = 0;
  if (from && n > from && base != KernelMedians().end() && base->second > 0) {
    growth = std::log(k / base->second) / std::log(static_cast<double>(n) / from);
    state.counters["growth"] = growth;
  }
  benchrow::FlagRegression(state, Figures(), row, 1000 * k, 1000 * g);
  if (ratioBar > 0 && g > 0 && k / g > ratioBar)
    std::fprintf(stderr, "OVER BAR: %s is %.2fx GEOS, the bar is %.1fx\n", row.c_str(), k / g, ratioBar);
  if (growthBar > 0 && growth > growthBar)
    std::fprintf(stderr, "OVER BAR: %s grows as n^%.2f from %d, the bar is n^%.1f\n", row.c_str(), growth,
                 from, growthBar);
  if (o.kernelCounts.regions == 0)
    state.SkipWithError("no region returned");
  else if (areaRel > 1e-6)
    state.SkipWithError("the area differs from GEOS's");
  else if (o.kernelCounts.regions != o.geosCounts.regions || o.kernelCounts.islands != o.geosCounts.islands)
    state.SkipWithError("regions or islands differ from GEOS's");
}

void SetProgramPrecision() {
  GkSetResolution(1e-6);
  GkSetToleranceFactor(10000.0);
}

void BM_PlateMinusSquares(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<Square> squares = Squares(n, true);
  SetProgramPrecision();
  GEOSContextHandle_t ctx = GEOS_init_r();
  Outcome o;
  const benchrow::PeakMemory peak;
  for (auto _ : state) {
    // Each side runs all its repetitions in a row, after one untimed run.
    for (int run = 0; run <= kRuns; ++run) {
      GEOSGeometry* plate = GeosSquare(ctx, kPlate);
      std::vector<GEOSGeometry*> polys;
      for (const Square& s : squares) polys.push_back(GeosSquare(ctx, s));
      GEOSGeometry* all = GEOSGeom_createCollection_r(ctx, GEOS_MULTIPOLYGON, polys.data(),
                                                      static_cast<unsigned>(polys.size()));
      GEOSGeometry *united = nullptr, *diff = nullptr;
      const double t = benchrow::Seconds([&] {
        united = GEOSUnaryUnion_r(ctx, all);
        diff = GEOSDifference_r(ctx, plate, united);
      });
      if (run > 0) o.geos.push_back(t);
      GEOSArea_r(ctx, diff, &o.geosArea);
      o.geosCounts = GeosCounts(ctx, diff);
      for (GEOSGeometry* g : {diff, united, all, plate}) GEOSGeom_destroy_r(ctx, g);
    }
    for (int run = 0; run <= kRuns; ++run) {
      const GkRegionOwner plate(GkRegionFromProfile(KernelSquare(kPlate, true)));
      GkRegionListOwner subs(GkListNew());
      for (const Square& s : squares) GkListAppend(subs.get(), GkRegionFromProfile(KernelSquare(s, true)));
      GkList* out = nullptr;
      const double t = benchrow::Seconds([&] { out = GkRegionsSubtract(plate.get(), subs.get(), nullptr); });
      if (run > 0) o.kernel.push_back(t);
      const GkRegionListOwner result(out);
      o.kernelArea = GkRegionListArea(out);
      o.kernelCounts = KernelCounts(out);
    }
  }
  GEOS_finish_r(ctx);
  Report(state, "PlateMinusSquares/" + std::to_string(n), 0, n, o, n == 6400 ? 2.0 : 0.0, 400,
         n == 6400 ? 1.4 : 0.0, peak.MB());
}

// The plate with n square holes grown by a tenth of a cell (the holes shrink), round joints. GEOS buffers
// with 8 segments a quadrant; the area is checked against its buffer with 256.
void BM_OffsetPlateWithHoles(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<Square> squares = Squares(n, false);
  const double d = 0.1 * 100.0 / std::ceil(std::sqrt(n));
  SetProgramPrecision();
  GEOSContextHandle_t ctx = GEOS_init_r();
  std::vector<GEOSGeometry*> holes;
  for (const Square& s : squares) holes.push_back(GeosRing(ctx, s));
  GEOSGeometry* geosPlate =
      GEOSGeom_createPolygon_r(ctx, GeosRing(ctx, kPlate), holes.data(), static_cast<unsigned>(holes.size()));
  Outcome o;
  {
    GEOSGeometry* fine = GEOSBuffer_r(ctx, geosPlate, d, 256);
    GEOSArea_r(ctx, fine, &o.geosArea);
    GEOSGeom_destroy_r(ctx, fine);
  }
  const benchrow::PeakMemory peak;
  for (auto _ : state) {
    for (int run = 0; run <= kRuns; ++run) {
      GEOSGeometry* b = nullptr;
      const double t = benchrow::Seconds([&] { b = GEOSBuffer_r(ctx, geosPlate, d, 8); });
      if (run > 0) o.geos.push_back(t);
      o.geosCounts = GeosCounts(ctx, b);
      GEOSGeom_destroy_r(ctx, b);
    }
    for (int run = 0; run <= kRuns; ++run) {
      GkList* profiles = GkListNew();
      GkListAppend(profiles, KernelSquare(kPlate, true));
      for (const Square& s : squares) GkListAppend(profiles, KernelSquare(s, false));
      const GkRegionOwner region(GkRegionNew(profiles));
      GkList* out = nullptr;
      const double t = benchrow::Seconds([&] { out = GkRegionOffset(region.get(), d, nullptr, nullptr); });
      if (run > 0) o.kernel.push_back(t);
      const GkRegionListOwner result(out);
      o.kernelArea = GkRegionListArea(out);
      o.kernelCounts = KernelCounts(out);
    }
  }
  GEOSGeom_destroy_r(ctx, geosPlate);
  GEOS_finish_r(ctx);
  // The kernel's round corners are true arcs, GEOS's of 256 segments fall short by a few 1e-9.
  Report(state, "OffsetPlateWithHoles/" + std::to_string(n), 1, n, o, n == 3200 ? 5.0 : 0.0, 400, 0.0,
         peak.MB());
}

BENCHMARK(BM_PlateMinusSquares)
    ->Arg(400)
    ->Arg(1600)
    ->Arg(3200)
    ->Arg(6400)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_OffsetPlateWithHoles)
    ->Arg(400)
    ->Arg(1600)
    ->Arg(3200)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
