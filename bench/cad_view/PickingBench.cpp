// Picking and snapping in the CAD view over 1,000,000 lines at 1920 x 1080, one core: a point pick
// and a hover lookup (bars: under 30 ms each), a window over a tenth of the drawing (bar: under
// 200 ms) and the first object-snap candidate under the cursor (bar: within 0.5 s of timer
// slices). Beside each, GEOS's STRtree answers the same box query over the same entity boxes:
// the counters give our index's query time, GEOS's, and their ratio (ours / GEOS).
#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <chrono>
#include <random>
#include <vector>

#include "ViewBenchSupport.h"
#include "drawing/geometry/SnapSearch.h"
#include "drawing/model/SnapPoint.h"
#include "kernel/GkEdge.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// GEOS's STRtree over the path boxes of the drawing's lines.
struct GeosTree {
  GeosTree() {
    handle = GEOS_init_r();
    tree = GEOSSTRtree_create_r(handle, 16);
    CRBKCurves& d = Shared().Drawing();
    boxes.reserve(static_cast<size_t>(d.GetSize()));
    for (int i = 0; i < d.GetSize(); ++i) {
      const GkEdge* path = d.GetAt(i)->GetPath(0);
      if (!path) continue;
      GEOSGeometry* box =
          GEOSGeom_createRectangle_r(handle, path->box.xmin, path->box.ymin, path->box.xmax, path->box.ymax);
      boxes.push_back(box);
      GEOSSTRtree_insert_r(handle, tree, box, reinterpret_cast<void*>(static_cast<intptr_t>(i)));
    }
    // The tree is built by its first query.
    Query(0, 0, 1, 1);
  }
  ~GeosTree() {
    GEOSSTRtree_destroy_r(handle, tree);
    for (GEOSGeometry* g : boxes) GEOSGeom_destroy_r(handle, g);
    GEOS_finish_r(handle);
  }
  // The number of boxes meeting the rectangle.
  int Query(double x0, double y0, double x1, double y1) {
    GEOSGeometry* q = GEOSGeom_createRectangle_r(handle, x0, y0, x1, y1);
    int count = 0;
    GEOSSTRtree_query_r(
        handle, tree, q, [](void*, void* user) { ++*static_cast<int*>(user); }, &count);
    GEOSGeom_destroy_r(handle, q);
    return count;
  }
  GEOSContextHandle_t handle;
  GEOSSTRtree* tree;
  std::vector<GEOSGeometry*> boxes;
};

GeosTree& Geos() {
  static GeosTree tree;
  return tree;
}

// The view at the drawing's extents, every line drawn by the last pass, the index built.
CViewCad& PreparedView() {
  CViewCad& v = *Shared().view;
  v.ZoomExtents();
  v.m_bCacheValid = 0;
  v.OnPaint();
  v.PickCandidates(0, 0, 1);
  return v;
}

std::vector<CPoint2D> Probes(int n) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> x(0.0, 10000.0), y(0.0, 6000.0);
  std::vector<CPoint2D> p;
  for (int i = 0; i < n; ++i) p.emplace_back(x(rng), y(rng));
  return p;
}

// Our index's and GEOS's answer to the square of half-size reach about the point, timed apart.
struct SideBySide {
  void Query(CViewCad& v, CPoint2D p, double reach) {
    const auto t0 = Clock::now();
    count += static_cast<double>(v.PickCandidates(p.x, p.y, reach).size());
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(Geos().Query(p.x - reach, p.y - reach, p.x + reach, p.y + reach));
    ours += Ms(t1 - t0);
    theirs += Ms(Clock::now() - t1);
  }
  double ours = 0.0, theirs = 0.0, count = 0.0;
};

void ReportSideBySide(benchmark::State& state, double oursMs, double geosMs, double count) {
  const double n = static_cast<double>(state.iterations());
  state.counters["index_ms"] = oursMs / n;
  state.counters["geos_ms"] = geosMs / n;
  state.counters["ratio"] = geosMs > 0.0 ? oursMs / geosMs : 0.0;
  state.counters["candidates"] = count / n;
}

void BM_IndexBuild(benchmark::State& state) {
  CViewCad& v = PreparedView();
  for (auto _ : state) {
    v.m_PickIndex.Invalidate();
    v.PickCandidates(0, 0, 1);
  }
}
BENCHMARK(BM_IndexBuild)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PointPick(benchmark::State& state) {
  CViewCad& v = PreparedView();
  v.m_DialogHooks.m_fnChooseObject = [](const std::vector<int32_t>&, const std::vector<int>&) { return 0; };
  Geos();
  const std::vector<CPoint2D> probes = Probes(256);
  const double reach = 3.0 * v.GetPickTolerance() + 0.001;
  SideBySide side;
  size_t k = 0;
  for (auto _ : state) {
    const CPoint2D p = probes[k++ % probes.size()];
    benchmark::DoNotOptimize(v.SelezionaEx(p, true, 0, nullptr, nullptr, nullptr));
    state.PauseTiming();
    side.Query(v, p, reach);
    state.ResumeTiming();
  }
  ReportSideBySide(state, side.ours, side.theirs, side.count);
}
BENCHMARK(BM_PointPick)->Unit(benchmark::kMillisecond);

void BM_HoverLookup(benchmark::State& state) {
  CViewCad& v = PreparedView();
  const std::vector<CPoint2D> probes = Probes(256);
  const double tolerance = v.GetPickTolerance();
  size_t k = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(v.FindEntityAtCursor(probes[k++ % probes.size()], tolerance, false));
}
BENCHMARK(BM_HoverLookup)->Unit(benchmark::kMillisecond);

// The unindexed scan the pick replaced, for reference.
void BM_PickAllFullScan(benchmark::State& state) {
  CViewCad& v = PreparedView();
  CRBKCurves& d = Shared().Drawing();
  const std::vector<CPoint2D> probes = Probes(16);
  const double tolerance = v.GetPickTolerance();
  std::vector<int32_t> ids;
  size_t k = 0;
  for (auto _ : state) {
    const CPoint2D p = probes[k++ % probes.size()];
    benchmark::DoNotOptimize(d.PickAll(p.x, p.y, tolerance, ids, nullptr, nullptr, nullptr, false));
  }
}
BENCHMARK(BM_PickAllFullScan)->Unit(benchmark::kMillisecond);

// A window over a tenth of the drawing's area, from left to right.
void BM_WindowTenth(benchmark::State& state) {
  CViewCad& v = PreparedView();
  Geos();
  // A square of the same area as the tenth (2449 x 2449 of 10000 x 6000).
  const double half = 1224.7;
  const CPoint2D centre(5000, 3000), a(centre.x - half, centre.y - half), b(centre.x + half, centre.y + half);
  SideBySide side;
  for (auto _ : state) {
    v.Seleziona(a, b, true, 0);
    state.PauseTiming();
    side.Query(v, centre, half);
    state.ResumeTiming();
  }
  ReportSideBySide(state, side.ours, side.theirs, side.count);
}
BENCHMARK(BM_WindowTenth)->Unit(benchmark::kMillisecond);

// From an empty candidate list to the first end-point candidate under the cursor: the timer
// slices it takes (one per tick of the 100 ms timer) and the time they spend.
void BM_FirstSnapCandidate(benchmark::State& state) {
  CViewCad& v = PreparedView();
  CRBKCurves& d = Shared().Drawing();
  const CCadEntity& target = *d.GetAt(d.GetSize() / 2);
  const GkEdge* path = target.GetPath(0);
  const CPoint2D end(path->box.xmin, path->box.ymin);
  int x = 0, y = 0;
  v.m_bPointInput = 1;
  v.m_Snaps.m_nObjectSnap = 1;
  v.m_Snaps.m_nObjectSnapType = SNAP_END_POINT;
  double slices = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    v.WorldToClientPoint(end, x, y);
    v.m_Viewport.m_ptLastMouse[0] = x;
    v.m_Viewport.m_ptLastMouse[1] = y;
    v.m_ptCursor = v.ClientToWorld(x, y);
    d.GetSnapList().RemoveAll();
    v.m_Viewport.m_SnapSearch.Reset();
    state.ResumeTiming();
    int calls = 0;
    while (d.GetSnapList().GetSize() == 0 && calls < 10000) {
      v.SearchForOSnap();
      ++calls;
    }
    slices += calls;
  }
  v.m_bPointInput = 0;
  state.counters["timer_slices"] = slices / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FirstSnapCandidate)->Unit(benchmark::kMillisecond);

}  // namespace
