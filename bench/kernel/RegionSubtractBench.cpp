// A 100 x 100 plate minus a grid of squares: the kernel's subtraction beside GEOS's difference of the same
// polygons (the plate minus the union of the squares).
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "kernel/GkBoolean.h"
#include "kernel/GkEdge.h"
#include "kernel/GkList.h"
#include "kernel/GkOwners.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkProfile.h"
#include "kernel/GkProfileMeasure.h"

namespace {

struct Square {
  double x, y, size;
};

// n squares on a grid over the plate, each half its cell, shifted a little row by row so that no two
// share a coordinate; the last column reaches over the plate's right side.
std::vector<Square> Squares(int n) {
  const int side = static_cast<int>(std::ceil(std::sqrt(n)));
  const double cell = 100.0 / side;
  std::vector<Square> out;
  for (int i = 0; i < n; ++i) {
    const int r = i / side, c = i % side;
    out.push_back({c * cell + cell * (0.3 + 0.01 * (r % 7)), r * cell + cell * 0.25, cell * 0.5});
  }
  for (Square& s : out)
    if (s.x + s.size > 100 - 0.3 * cell) s.x = 100 - 0.25 * s.size;
  return out;
}

GkRegion* KernelSquare(double x, double y, double size) {
  const GkPoint v[4] = {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
  GkProfile* p = GkProfileNew(nullptr, nullptr);
  for (int i = 0; i < 4; ++i) GkProfileAddEdge(p, GkLineNew(&v[i], &v[(i + 1) % 4]), 1, 0, true);
  return GkRegionFromProfile(p);
}

GEOSGeometry* GeosSquare(GEOSContextHandle_t ctx, double x, double y, double size) {
  GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, 5, 2);
  const double px[5] = {x, x + size, x + size, x, x}, py[5] = {y, y, y + size, y + size, y};
  for (unsigned i = 0; i < 5; ++i) GEOSCoordSeq_setXY_r(ctx, seq, i, px[i], py[i]);
  return GEOSGeom_createPolygon_r(ctx, GEOSGeom_createLinearRing_r(ctx, seq), nullptr, 0);
}

void BM_PlateMinusSquares(benchmark::State& state) {
  const std::vector<Square> squares = Squares(static_cast<int>(state.range(0)));
  // The program's precision: resolution 1e-6, tolerance 0.01.
  GkSetResolution(1e-6);
  GkSetToleranceFactor(10000.0);
  GEOSContextHandle_t ctx = GEOS_init_r();
  double kernelSeconds = 0, geosSeconds = 0, kernelArea = 0, geosArea = 0;
  for (auto _ : state) {
    state.PauseTiming();
    GkRegionOwner plate(KernelSquare(0, 0, 100));
    GkRegionListOwner subs(GkListNew());
    for (const Square& s : squares) GkListAppend(subs.get(), KernelSquare(s.x, s.y, s.size));
    GEOSGeometry* geosPlate = GeosSquare(ctx, 0, 0, 100);
    std::vector<GEOSGeometry*> polys;
    for (const Square& s : squares) polys.push_back(GeosSquare(ctx, s.x, s.y, s.size));
    GEOSGeometry* collection = GEOSGeom_createCollection_r(ctx, GEOS_MULTIPOLYGON, polys.data(),
                                                           static_cast<unsigned>(polys.size()));
    state.ResumeTiming();

    auto t0 = std::chrono::steady_clock::now();
    GkRegionListOwner result(GkRegionsSubtract(plate.get(), subs.get(), nullptr));
    auto t1 = std::chrono::steady_clock::now();
    GEOSGeometry* united = GEOSUnaryUnion_r(ctx, collection);
    GEOSGeometry* geos = GEOSDifference_r(ctx, geosPlate, united);
    auto t2 = std::chrono::steady_clock::now();
    kernelSeconds += std::chrono::duration<double>(t1 - t0).count();
    geosSeconds += std::chrono::duration<double>(t2 - t1).count();

    state.PauseTiming();
    kernelArea = GkRegionListArea(result.get());
    GEOSArea_r(ctx, geos, &geosArea);
    for (GEOSGeometry* g : {geos, united, collection, geosPlate}) GEOSGeom_destroy_r(ctx, g);
    // Released while the timer is paused.
    result.reset();
    subs.reset();
    plate.reset();
    state.ResumeTiming();
  }
  GEOS_finish_r(ctx);
  const double runs = static_cast<double>(state.iterations());
  state.counters["kernel_ms"] = 1000 * kernelSeconds / runs;
  state.counters["geos_ms"] = 1000 * geosSeconds / runs;
  state.counters["kernel/geos"] = geosSeconds > 0 ? kernelSeconds / geosSeconds : 0;
  state.counters["kernel_area"] = kernelArea;
  state.counters["geos_area"] = geosArea;
}

BENCHMARK(BM_PlateMinusSquares)->Arg(100)->Arg(400)->Arg(1600)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
