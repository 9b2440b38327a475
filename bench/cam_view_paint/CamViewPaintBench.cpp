// The CAM view painting 100,000 polylines machined along their vectors (100,000 toolpath bands of
// a 20-unit tool, about 4 pixels wide) at 1920 x 1080: a full redraw into the cache of 1.5 times
// the screen (bar: under 1 s), which includes the lazy toolpath check of every item; the same with
// the toolpath selected in the tree, which adds its 100,000 plunges and dotted rapid moves between
// items in random order (no bar); and a frame from the cache.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "cam/document/DocCamData.h"
#include "cam/toolpaths/Toolpath.h"
#include "cam/view/DocCam.h"
#include "cam/view/ViewCam.h"
#include "drawing/model/RBKCurves.h"
#include "kernel/GkPrecision.h"
#include "shell/Globals.h"

namespace {

constexpr int kItems = 100000;

// A job of 10000 x 6000 units with n random polylines up to 141 units long, one along-vector
// toolpath over all of them (paths made once here), and a view of 1920 x 1080 at the extents.
struct BenchCamView {
  explicit BenchCamView(int n) {
    GkSetResolution(1e-6);
    GkSetToleranceFactor(10000.0);
    g_dDrawingTolerance = 0.02;
    g_Options.m_nCamBackup = 0;
    SCamJob job;
    job.width = 10000.0;
    job.height = 6000.0;
    doc.NewProject(job);
    CDocCamData& data = *doc.GetData();
    CRBKCurves& d = *data.m_pDrawing;
    CToolpath* t = data.m_Toolpaths.AddNew();
    t->m_nKind = kToolpathAlongVector;
    t->m_MainTool.m_nType = kToolSlotDrill;
    t->m_MainTool.m_dDiameter = 20;
    t->m_MainTool.m_dFluteLength = 20;
    t->m_MainTool.m_dStepdown = 2;
    t->m_dFinalDepth = 2;
    t->m_dTolerance = 0.02;
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> x(0.0, 10000.0), y(0.0, 6000.0), step(-100.0, 100.0);
    for (int i = 0; i < n; ++i) {
      const double x0 = x(rng), y0 = y(rng);
      CCadEntity* e = d.AddNew(nullptr);
      e->SetPath(nullptr, false, KIND_POLYLINE);
      e->AddPoint(x0, y0);
      e->AddPoint(x0 + step(rng), y0 + step(rng));
      e->m_nKind = KIND_POLYLINE;
      e->GetCamData(true);
      t->m_Items.push_back(static_cast<uint32_t>(e->GetId()));
    }
    d.InvalidateExtents();
    data.ComputeToolpaths(true);
    SViewEnvironment env;
    env.nMainClientWidth = env.nMdiClientWidth = env.nScreenWidth = 1920;
    env.nMainClientHeight = env.nMdiClientHeight = env.nScreenHeight = 1080;
    view = std::make_unique<CViewCam>(&doc, env);
    view->SetClientSize(1920, 1080);
    view->OnInitialUpdate();
    view->OnZoomExtents();
    view->m_bActive = 1;
    view->m_fnGetSelectedToolpath = [this](bool) { return selected; };
    view->OnMouseMove(960, 540);
  }
  CDocCam doc;
  std::unique_ptr<CViewCam> view;
  // The toolpath selected in the tree (-1 none).
  int selected = -1;
};

BenchCamView& Shared() {
  static BenchCamView bench(kItems);
  return bench;
}

void BM_CamFullRedrawIntoCache(benchmark::State& state) {
  CViewCam& v = *Shared().view;
  for (auto _ : state) {
    v.m_bCacheValid = 0;
    v.OnPaint();
  }
  // The share of the cache's pixels that the drawing covers.
  int covered = 0;
  const uint32_t background = v.m_crBackground & 0xFFFFFF;
  for (int y = 0; y < v.m_bmpCache.height(); y += 4)
    for (int x = 0; x < v.m_bmpCache.width(); x += 4)
      covered += (v.m_bmpCache.pixel(x, y) & 0xFFFFFF) != background;
  state.counters["covered_pct"] =
      100.0 * covered / ((v.m_bmpCache.height() / 4) * (v.m_bmpCache.width() / 4));
  state.counters["cache_w"] = v.m_bmpCache.width();
  state.counters["cache_h"] = v.m_bmpCache.height();
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_CamFullRedrawIntoCache)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_CamFullRedrawSelectedToolpath(benchmark::State& state) {
  BenchCamView& b = Shared();
  b.selected = 0;
  for (auto _ : state) {
    b.view->m_bCacheValid = 0;
    b.view->OnPaint();
  }
  b.selected = -1;
  state.SetItemsProcessed(state.iterations() * kItems);
}
BENCHMARK(BM_CamFullRedrawSelectedToolpath)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_CamCachedFrame(benchmark::State& state) {
  CViewCam& v = *Shared().view;
  v.m_bCacheValid = 0;
  v.OnPaint();
  for (auto _ : state) v.OnPaint();
}
BENCHMARK(BM_CamCachedFrame)->Unit(benchmark::kMillisecond);

}  // namespace
