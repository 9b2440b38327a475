// Offsets and region booleans at growing sizes beside GEOS on the same vertices: median CPU times of a few
// runs, their ratio, the growth exponent of the kernel's and GEOS's times from 500 to 8,000 vertices, and the
// results checked: the relative area difference from GEOS's (for round joints from a GEOS buffer with fine
// arcs, since GEOS's own 8 segments a quadrant fall short of the true arcs by more than the bar), region
// counts, empty results, and for the polygon sets the area where the two results differ and the input
// polygons that the kernel's union leaves uncovered (or its difference keeps).
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>
#include <map>
#include <numbers>
#include <random>
#include <string>
#include <utility>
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

constexpr int kRuns = 7;

using Ring = std::vector<GkPoint>;

// A wavy closed outline of n vertices round a circle of radius 100, counter-clockwise.
Ring Wavy(int n) {
  Ring r(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double a = 2.0 * std::numbers::pi * i / n;
    const double rad = 100.0 + 6.0 * std::sin(37.0 * a) + 2.0 * std::cos(91.0 * a);
    r[static_cast<size_t>(i)] = {rad * std::cos(a), rad * std::sin(a)};
  }
  return r;
}

Ring Gon(double x, double y, double radius, double turn) {
  Ring r(12);
  for (int i = 0; i < 12; ++i) {
    const double a = turn + 2.0 * std::numbers::pi * i / 12;
    r[static_cast<size_t>(i)] = {x + radius * std::cos(a), y + radius * std::sin(a)};
  }
  return r;
}

// n random 12-gons over a 100 x 100 square, many overlapping.
std::vector<Ring> RandomGons(int n) {
  std::mt19937 rng(29);
  std::uniform_real_distribution<double> pos(2.0, 98.0), size(1.0, 3.5), turn(0.0, 1.0);
  std::vector<Ring> out;
  for (int i = 0; i < n; ++i) {
    const double x = pos(rng), y = pos(rng), r = size(rng), t = turn(rng);
    out.push_back(Gon(x, y, r, t));
  }
  return out;
}

GkRegion* KernelRegion(const Ring& ring) {
  GkProfile* p = GkProfileNew(nullptr, nullptr);
  for (size_t i = 0; i < ring.size(); ++i)
    GkProfileAddEdge(p, GkLineNew(&ring[i], &ring[(i + 1) % ring.size()]), 1, 0, true);
  return GkRegionFromProfile(p);
}

GEOSGeometry* GeosPolygon(GEOSContextHandle_t ctx, const Ring& ring) {
  GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(ring.size() + 1), 2);
  for (size_t i = 0; i <= ring.size(); ++i) {
    const GkPoint& p = ring[i % ring.size()];
    GEOSCoordSeq_setXY_r(ctx, seq, static_cast<unsigned>(i), p.x, p.y);
  }
  return GEOSGeom_createPolygon_r(ctx, GEOSGeom_createLinearRing_r(ctx, seq), nullptr, 0);
}

using benchrow::Median;
using benchrow::Seconds;

struct Row {
  std::vector<double> kernel, geos;
  double kernelArea = 0, geosArea = 0;
  int kernelRegions = 0, geosRegions = 0;
  double xorArea = -1;  // area where the two results differ; -1 when not measured
  int uncovered = -1;   // input polygons the kernel's result gets wrong; -1 when not measured
  double peakMB = 0;    // the row's own peak resident memory
};

// Median times of the rows run so far, by (operation, size), for the growth exponents.
std::map<std::pair<int, int>, std::pair<double, double>>& Medians() {
  static std::map<std::pair<int, int>, std::pair<double, double>> medians;
  return medians;
}

constexpr int kGrowthFrom = 500;

// Counters of one row; with the same operation's row at kGrowthFrom vertices already run, the exponents of
// the kernel's and GEOS's growth from there.
void Report(benchmark::State& state, const Row& row, int operation, int n, double areaBar,
            double ratioBar = 0) {
  const double k = Median(row.kernel), g = Median(row.geos);
  static const std::map<std::string, double> figures = benchrow::RecordedFigures(QM_BENCH_FIGURES);
  const std::string name = "Scale/" + std::to_string(operation) + "/" + std::to_string(n);
  benchrow::FlagRegression(state, figures, name, 1000 * k, 1000 * g);
  if (ratioBar > 0 && g > 0 && k / g > ratioBar)
    std::fprintf(stderr, "OVER BAR: %s is %.2fx GEOS, the bar is %.1fx\n", name.c_str(), k / g, ratioBar);
  state.counters["peak_MB"] = row.peakMB;
  state.counters["kernel_ms"] = 1000 * k;
  state.counters["geos_ms"] = 1000 * g;
  state.counters["ratio"] = g > 0 ? k / g : 0;
  const double areaRel = row.geosArea != 0 ? std::fabs(row.kernelArea - row.geosArea) / row.geosArea : 0;
  const double xorRel = row.geosArea != 0 ? row.xorArea / row.geosArea : row.xorArea;
  state.counters["area_rel"] = areaRel;
  state.counters["regions"] = row.kernelRegions;
  state.counters["geos_regions"] = row.geosRegions;
  if (row.xorArea >= 0) state.counters["xor_rel"] = xorRel;
  if (row.uncovered >= 0) state.counters["wrong_inputs"] = row.uncovered;
  Medians()[{operation, n}] = {k, g};
  const auto from = Medians().find({operation, kGrowthFrom});
  if (n > kGrowthFrom && from != Medians().end() && from->second.first > 0 && from->second.second > 0) {
    const double span = std::log(static_cast<double>(n) / kGrowthFrom);
    state.counters["growth"] = std::log(k / from->second.first) / span;
    state.counters["geos_growth"] = std::log(g / from->second.second) / span;
  }
  if (row.kernelRegions == 0)
    state.SkipWithError("no region returned");
  else if (row.kernelRegions < row.geosRegions)
    state.SkipWithError("a region is missing");
  else if (areaRel > areaBar || (row.xorArea >= 0 && xorRel > areaBar))
    state.SkipWithError("the area differs from GEOS's");
  else if (row.uncovered > 0)
    state.SkipWithError("input polygons are handled wrongly");
}

// The kernel's regions as a GEOS multipolygon: lines by their start points, other elements sampled.
GEOSGeometry* GeosOfRegions(GEOSContextHandle_t ctx, const GkList* regions) {
  std::vector<GEOSGeometry*> polys;
  for (const GkListNode* r = GkListFirst(regions); r; r = r->next) {
    std::vector<GEOSGeometry*> rings;
    for (const GkListNode* pn = GkListFirst(static_cast<const GkRegion*>(r->data)->profiles); pn;
         pn = pn->next) {
      Ring pts;
      for (const GkListNode* en = GkListFirst(static_cast<const GkProfile*>(pn->data)->elems); en;
           en = en->next) {
        const GkProfileElem* e = static_cast<const GkProfileElem*>(en->data);
        const int samples = e->edge && e->edge->kind == GK_EDGE_LINE ? 1 : 32;
        const double t0 = GkElemStartParam(e), t1 = GkElemEndParam(e);
        for (int i = 0; i < samples; ++i) {
          GkEdgeRef at{t0 + (t1 - t0) * i / samples, 0};
          GkElemParamNormalize(e, &at);
          GkPoint p;
          if (GkElemPointAt(e, &at, &p)) pts.push_back(p);
        }
      }
      if (pts.size() < 3) continue;
      GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(pts.size() + 1), 2);
      for (size_t i = 0; i <= pts.size(); ++i)
        GEOSCoordSeq_setXY_r(ctx, seq, static_cast<unsigned>(i), pts[i % pts.size()].x,
                             pts[i % pts.size()].y);
      rings.push_back(GEOSGeom_createLinearRing_r(ctx, seq));
    }
    if (rings.empty()) continue;
    polys.push_back(GEOSGeom_createPolygon_r(ctx, rings[0], rings.size() > 1 ? &rings[1] : nullptr,
                                             static_cast<unsigned>(rings.size() - 1)));
  }
  return GEOSGeom_createCollection_r(ctx, GEOS_MULTIPOLYGON, polys.data(),
                                     static_cast<unsigned>(polys.size()));
}

// GEOS's regions of more than area each.
int RegionsAbove(GEOSContextHandle_t ctx, const GEOSGeometry* g, double area) {
  int count = 0;
  for (int i = 0; i < GEOSGetNumGeometries_r(ctx, g); ++i) {
    double a = 0;
    GEOSArea_r(ctx, GEOSGetNumGeometries_r(ctx, g) == 1 ? g : GEOSGetGeometryN_r(ctx, g, i), &a);
    count += a > area;
  }
  return count;
}

// Outward offset by 1 of the wavy outline; range(1): 0 round joints at resolution 1e-9, 1 sharp joints,
// 2 round joints at the program's precision (resolution 1e-6, tolerance 0.01).
void BM_OffsetVsGeos(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int kind = static_cast<int>(state.range(1));
  GkSetResolution(kind == 2 ? 1e-6 : 1e-9);
  GkSetToleranceFactor(kind == 2 ? 10000.0 : 10.0);
  const Ring ring = Wavy(n);
  GEOSContextHandle_t ctx = GEOS_init_r();
  GEOSGeometry* g = GeosPolygon(ctx, ring);
  GEOSBufferParams* params = GEOSBufferParams_create_r(ctx);
  GEOSBufferParams_setQuadrantSegments_r(ctx, params, 8);
  if (kind == 1) {
    GEOSBufferParams_setJoinStyle_r(ctx, params, GEOSBUF_JOIN_MITRE);
    GEOSBufferParams_setMitreLimit_r(ctx, params, 1e6);
  }
  GkOffsetCollector* collector = GkOffsetCollectorNew(nullptr, kind == 1 ? GK_OFFSET_SHARP : GK_OFFSET_ROUND);
  Row row;
  const benchrow::PeakMemory peak;
  // The area to check against: GEOS's own result for sharp joints, a buffer with fine arcs for round ones.
  double referenceArea = 0;
  {
    GEOSBufferParams* fine = GEOSBufferParams_create_r(ctx);
    GEOSBufferParams_setQuadrantSegments_r(ctx, fine, kind == 1 ? 8 : 512);
    if (kind == 1) {
      GEOSBufferParams_setJoinStyle_r(ctx, fine, GEOSBUF_JOIN_MITRE);
      GEOSBufferParams_setMitreLimit_r(ctx, fine, 1e6);
    }
    GEOSGeometry* b = GEOSBufferWithParams_r(ctx, g, fine, 1.0);
    GEOSArea_r(ctx, b, &referenceArea);
    GEOSGeom_destroy_r(ctx, b);
    GEOSBufferParams_destroy_r(ctx, fine);
  }
  for (auto _ : state) {
    // Each side runs all its repetitions in a row, after one untimed run, so that neither works in the
    // memory the other has just released.
    for (int run = 0; run <= kRuns; ++run) {
      GEOSGeometry* b = nullptr;
      const double t = Seconds([&] { b = GEOSBufferWithParams_r(ctx, g, params, 1.0); });
      if (run > 0) row.geos.push_back(t);
      GEOSArea_r(ctx, b, &row.geosArea);
      row.geosRegions = GEOSGetNumGeometries_r(ctx, b);
      GEOSGeom_destroy_r(ctx, b);
    }
    for (int run = 0; run <= kRuns; ++run) {
      const GkRegionOwner region(KernelRegion(ring));
      GkList* out = nullptr;
      const double t = Seconds([&] { out = GkRegionOffset(region.get(), 1.0, collector, nullptr); });
      if (run > 0) row.kernel.push_back(t);
      const GkRegionListOwner owner(out);
      row.kernelArea = out ? GkRegionListArea(out) : 0;
      row.kernelRegions = out ? static_cast<int>(out->count) : 0;
    }
  }
  GkOffsetCollectorFree(collector);
  GEOSBufferParams_destroy_r(ctx, params);
  GEOSGeom_destroy_r(ctx, g);
  GEOS_finish_r(ctx);
  row.geosArea = referenceArea;
  row.peakMB = peak.MB();
  // Within 1e-5 of GEOS's area; at the program's precision (tolerance 0.01) within 1e-4.
  Report(state, row, kind, n, kind == 2 ? 1e-4 : 1e-5);
}

constexpr double kTolerance = 0.01;

// The area where the kernel's result and GEOS's differ, and the input polygons whose centres the kernel's
// union leaves outside (its difference keeps inside).
void Compare(GEOSContextHandle_t ctx, const GkList* kernel, const GEOSGeometry* geos,
             const std::vector<Ring>& gons, bool subtract, bool covered, Row* row) {
  // The kernel's regions may overlap (GkRegionsUnite unites each region with the first running one only):
  // the set they cover is compared.
  GEOSGeometry* parts = GeosOfRegions(ctx, kernel);
  GEOSGeometry* k = GEOSUnaryUnion_r(ctx, parts);
  GEOSGeom_destroy_r(ctx, parts);
  // Overlapping regions count once: the area checked is the covered one.
  if (covered) GEOSArea_r(ctx, k, &row->kernelArea);
  GEOSGeometry* x = GEOSSymDifference_r(ctx, k, geos);
  // A failed difference counts as a wrong result.
  row->xorArea = HUGE_VAL;
  if (x) GEOSArea_r(ctx, x, &row->xorArea);
  const GEOSPreparedGeometry* prepared = GEOSPrepare_r(ctx, k);
  row->uncovered = 0;
  for (const Ring& r : gons) {
    GkPoint c{0, 0};
    for (const GkPoint& p : r) c = {c.x + p.x / r.size(), c.y + p.y / r.size()};
    GEOSGeometry* pt = GEOSGeom_createPointFromXY_r(ctx, c.x, c.y);
    const bool inside = GEOSPreparedIntersects_r(ctx, prepared, pt) == 1;
    row->uncovered += inside == subtract;
    GEOSGeom_destroy_r(ctx, pt);
  }
  GEOSPreparedGeom_destroy_r(ctx, prepared);
  if (x) GEOSGeom_destroy_r(ctx, x);
  GEOSGeom_destroy_r(ctx, k);
}

// range(1): 0 GkMergeOverlapping of the 12-gons beside GEOS's union; 1 a 100 x 100 square minus them
// (GkRegionsSubtract) beside GEOS's difference with their union; 2 GkRegionsUnite of the first with the
// others beside GEOS's union.
void BM_GonsVsGeos(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int operation = static_cast<int>(state.range(1));
  const bool subtract = operation == 1;
  GkSetResolution(1e-6);
  GkSetToleranceFactor(kTolerance / 1e-6);
  const std::vector<Ring> gons = RandomGons(n);
  const Ring square = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  GEOSContextHandle_t ctx = GEOS_init_r();
  Row row;
  const benchrow::PeakMemory peak;
  GEOSGeometry* geosResult = nullptr;
  for (auto _ : state) {
    // As for the offsets: each side's repetitions in a row, after one untimed run.
    for (int run = 0; run <= kRuns; ++run) {
      std::vector<GEOSGeometry*> polys;
      for (const Ring& r : gons) polys.push_back(GeosPolygon(ctx, r));
      GEOSGeometry* all = GEOSGeom_createCollection_r(ctx, GEOS_MULTIPOLYGON, polys.data(),
                                                      static_cast<unsigned>(polys.size()));
      GEOSGeometry* plateG = GeosPolygon(ctx, square);
      GEOSGeometry* result = nullptr;
      GEOSGeometry* united = nullptr;
      const double t = Seconds([&] {
        united = GEOSUnaryUnion_r(ctx, all);
        result = subtract ? GEOSDifference_r(ctx, plateG, united) : nullptr;
      });
      if (run > 0) row.geos.push_back(t);
      GEOSGeometry* shown = subtract ? result : united;
      GEOSArea_r(ctx, shown, &row.geosArea);
      // Regions narrower than the kernel's tolerance (0.01 here) are merged away by its rules: GEOS's count
      // takes the regions of more than the tolerance squared.
      row.geosRegions = RegionsAbove(ctx, shown, kTolerance * kTolerance);
      if (run == kRuns) {
        if (geosResult) GEOSGeom_destroy_r(ctx, geosResult);
        geosResult = GEOSGeom_clone_r(ctx, shown);
      }
      for (GEOSGeometry* g : {result, united, all, plateG})
        if (g) GEOSGeom_destroy_r(ctx, g);
    }
    for (int run = 0; run <= kRuns; ++run) {
      GkRegionListOwner in(GkListNew());
      for (const Ring& r : gons) GkListAppend(in.get(), KernelRegion(r));
      const GkRegionOwner plate(KernelRegion(square));
      GkList* out = nullptr;
      GkRegion* head = operation == 2 && in->head ? static_cast<GkRegion*>(in->head->data) : nullptr;
      if (head) GkListRemoveFirst(in.get());
      const GkRegionOwner first(head);
      const double t = Seconds([&] {
        if (operation == 2)
          out = GkRegionsUnite(first.get(), in.get(), nullptr);
        else
          out = subtract ? GkRegionsSubtract(plate.get(), in.get(), nullptr)
                         : GkMergeOverlapping(in.get(), nullptr);
      });
      if (run > 0) row.kernel.push_back(t);
      const GkRegionListOwner owner(out);
      row.kernelArea = GkRegionListArea(out);
      row.kernelRegions = out ? static_cast<int>(out->count) : 0;
      if (run == kRuns && geosResult) Compare(ctx, out, geosResult, gons, subtract, operation == 2, &row);
    }
  }
  if (geosResult) GEOSGeom_destroy_r(ctx, geosResult);
  GEOS_finish_r(ctx);
  row.peakMB = peak.MB();
  Report(state, row, 10 + operation, n, 1e-5, operation == 2 && n == 2000 ? 2.0 : 0.0);
}

BENCHMARK(BM_OffsetVsGeos)
    ->ArgsProduct({{200, 500, 2000, 8000}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_GonsVsGeos)->ArgsProduct({{250, 1000}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GonsVsGeos)->ArgsProduct({{500, 2000}, {2}})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
