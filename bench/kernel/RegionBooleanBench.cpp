// Union of overlapping discs: kernel regions bounded by arcs beside GEOS polygons of the same discs.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <vector>

#include "bench/support/BenchRow.h"
#include "kernel/GkBoolean.h"
#include "kernel/GkEdge.h"
#include "kernel/GkList.h"
#include "kernel/GkOwners.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkProfile.h"
#include "kernel/GkProfileMeasure.h"

namespace {

struct Disc {
  double x, y, r;
};

// n unit discs along a gently waving row, each overlapping its neighbours.
std::vector<Disc> Discs(int n) {
  std::vector<Disc> d;
  // Neighbours are at most about 0.87 apart (0.8 across, under 0.35 up or down), well below the
  // 2.0 at which unit discs part, so the row unites into one connected shape. Discs two places
  // apart still overlap, those three apart don't.
  for (int i = 0; i < n; ++i) d.push_back({i * 0.8, 0.4 * std::sin(i * 0.9), 1.0});
  return d;
}

GkRegion* KernelDisc(const Disc& d) {
  const GkPoint c = {d.x, d.y};
  GkProfile* p = GkProfileNew(nullptr, nullptr);
  // One full circle closes the profile by itself, so the kernel works on a true arc.
  GkProfileAddEdge(p, GkCircleNew(&c, d.r), 1, 0, true);
  return GkRegionFromProfile(p);
}

// The disc as a polygon of 64 vertices.
GEOSGeometry* GeosDisc(GEOSContextHandle_t ctx, const Disc& d) {
  const int n = 64;
  GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, n + 1, 2);
  for (int i = 0; i <= n; ++i) {
    // The modulo gives the last point angle 0 again, so it equals the first exactly, as a GEOS
    // ring must; the cosine and sine of a rounded full turn might not.
    const double a = 2 * std::numbers::pi * (i % n) / n;
    // The vertices lie on the circle, so the polygon is slightly smaller than the disc: about
    // 3.1365 against 3.1416 for radius 1.
    GEOSCoordSeq_setXY_r(ctx, seq, i, d.x + d.r * std::cos(a), d.y + d.r * std::sin(a));
  }
  return GEOSGeom_createPolygon_r(ctx, GEOSGeom_createLinearRing_r(ctx, seq), nullptr, 0);
}

void BM_UnionOfDiscs(benchmark::State& state) {
  const std::vector<Disc> discs = Discs(static_cast<int>(state.range(0)));
  // The program's precision: resolution 1e-6, tolerance 0.01.
  GkSetResolution(1e-6);
  GkSetToleranceFactor(10000.0);
  GEOSContextHandle_t ctx = GEOS_init_r();
  double kernelSeconds = 0, geosSeconds = 0, kernelArea = 0, geosArea = 0;
  for (auto _ : state) {
    state.PauseTiming();
    GkRegionOwner first(KernelDisc(discs[0]));
    GkRegionListOwner others(GkListNew());
    // Starts at 1 because disc 0 goes to the union as its own argument.
    for (size_t i = 1; i < discs.size(); ++i) GkListAppend(others.get(), KernelDisc(discs[i]));
    std::vector<GEOSGeometry*> polys;
    for (const Disc& d : discs) polys.push_back(GeosDisc(ctx, d));
    // The collection takes over the polygons, so destroying it later frees them too; the vector
    // keeps only stale pointers.
    GEOSGeometry* collection = GEOSGeom_createCollection_r(ctx, GEOS_MULTIPOLYGON, polys.data(),
                                                           static_cast<unsigned>(polys.size()));
    state.ResumeTiming();

    // The benchmark's own time covers both unions, so each is also clocked separately.
    auto t0 = std::chrono::steady_clock::now();
    GkRegionListOwner united(GkRegionsUnite(first.get(), others.get(), nullptr));
    auto t1 = std::chrono::steady_clock::now();
    GEOSGeometry* geos = GEOSUnaryUnion_r(ctx, collection);
    auto t2 = std::chrono::steady_clock::now();
    kernelSeconds += std::chrono::duration<double>(t1 - t0).count();
    geosSeconds += std::chrono::duration<double>(t2 - t1).count();

    state.PauseTiming();
    kernelArea = GkRegionListArea(united.get());
    GEOSArea_r(ctx, geos, &geosArea);
    GEOSGeom_destroy_r(ctx, geos);
    GEOSGeom_destroy_r(ctx, collection);
    // Released while the timer is paused.
    united.reset();
    others.reset();
    first.reset();
    // The loop stops the timer itself when it ends, so it must be running again by here.
    state.ResumeTiming();
  }
  // Comes after the loop because destroying the geometries needs the context.
  GEOS_finish_r(ctx);
  benchrow::SetPeerTimes(state, kernelSeconds, geosSeconds);
  // The areas are reported, not compared: the inscribed polygons make GEOS's a little smaller.
  state.counters["kernel_area"] = kernelArea;
  state.counters["geos_area"] = geosArea;
}

BENCHMARK(BM_UnionOfDiscs)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
