// Region offsets of a 2,000-vertex polyline outline with arcs, side by side with GEOS buffering of the same
// outline: time ratio (kernel / GEOS) and the difference of the result areas.
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <vector>

#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkList.h"
#include "kernel/GkOffset.h"
#include "kernel/GkOwners.h"
#include "kernel/GkPoly.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkProfileChain.h"
#include "kernel/GkProfileMeasure.h"

namespace {

constexpr int kVertices = 2000;

// A wavy closed outline round a circle of radius 100, every third segment an arc.
GkRegion* Outline() {
  std::vector<GkPoint> pts(kVertices + 1);
  for (int i = 0; i < kVertices; ++i) {
    const double a = 2.0 * std::numbers::pi * i / kVertices;
    const double r = 100.0 + 6.0 * std::sin(37.0 * a) + 2.0 * std::cos(91.0 * a);
    pts[i] = {r * std::cos(a), r * std::sin(a)};
  }
  pts[kVertices] = pts[0];
  const GkEdgeOwner poly(GkPolyFromPoints(pts.data(), kVertices + 1));
  GkPolyRec* rec = static_cast<GkPolyRec*>(poly->geometry);
  for (int i = 0; i < kVertices; i += 3) rec->part.vertices[3 * i + 2] = (i % 2 ? -0.15 : 0.2);
  GkEdgeUpdateBox(poly.get());
  return GkRegionFromProfile(GkProfileFromPoly(nullptr, poly.get()));
}

// The outline flattened within chordTol as a GEOS polygon.
GEOSGeometry* ToGeos(const GkRegion* region, double chordTol) {
  std::vector<GkPoint> ring;
  GkPoint buf[256];
  for (GkListNode* n = GkRegionOuter(region)->elems->head; n; n = n->next) {
    const GkEdge* e = static_cast<GkProfileElem*>(n->data)->edge;
    GkEdgeRef pos = e->start;
    bool done = false;
    while (!done) {
      int count = 0;
      done = GkEdgeFlattenStep(e, nullptr, &pos, chordTol, 1, buf, nullptr, 256, &count);
      ring.insert(ring.end(), buf, buf + (count > 1 ? count - 1 : count));
    }
  }
  ring.push_back(ring.front());
  GEOSCoordSequence* seq = GEOSCoordSeq_create(static_cast<unsigned>(ring.size()), 2);
  for (size_t i = 0; i < ring.size(); ++i)
    GEOSCoordSeq_setXY(seq, static_cast<unsigned>(i), ring[i].x, ring[i].y);
  return GEOSGeom_createPolygon(GEOSGeom_createLinearRing(seq), nullptr, 0);
}

void BM_RegionOffsetVsGeos(benchmark::State& state) {
  const double d = static_cast<double>(state.range(0));
  GkSetResolution(1e-9);
  GkSetToleranceFactor(10.0);
  initGEOS(nullptr, nullptr);
  const GkRegionOwner region(Outline());
  GEOSGeometry* g = ToGeos(region.get(), 0.001);
  double kernelSec = 0.0, geosSec = 0.0, kernelArea = 0.0, geosArea = 0.0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const GkRegionListOwner out(GkRegionOffset(region.get(), d, nullptr, nullptr));
    const auto t1 = std::chrono::steady_clock::now();
    GEOSGeometry* b = GEOSBuffer(g, d, 8);
    const auto t2 = std::chrono::steady_clock::now();
    kernelSec += std::chrono::duration<double>(t1 - t0).count();
    geosSec += std::chrono::duration<double>(t2 - t1).count();
    kernelArea = GkRegionListArea(out.get());
    GEOSArea(b, &geosArea);
    GEOSGeom_destroy(b);
  }
  state.counters["kernel_ms"] = 1000.0 * kernelSec / state.iterations();
  state.counters["geos_ms"] = 1000.0 * geosSec / state.iterations();
  state.counters["ratio"] = geosSec > 0.0 ? kernelSec / geosSec : 0.0;
  state.counters["area_kernel"] = kernelArea;
  state.counters["area_diff"] = kernelArea - geosArea;
  GEOSGeom_destroy(g);
  finishGEOS();
}

BENCHMARK(BM_RegionOffsetVsGeos)->Arg(1)->Arg(-1)->Unit(benchmark::kMillisecond);

}  // namespace
