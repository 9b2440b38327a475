// The CAD view painting 1,000,000 lines at 1920 x 1080: a full redraw into the cache (bar: under
// 1 s), a frame from the cache and a zoom preview frame (bars: under 16 ms each), and a redraw of
// a zoomed-in view where the clip rectangle leaves most lines out.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "cad/model/RBKCurves.h"
#include "cad/view/DocCad.h"
#include "cad/view/ViewCad.h"
#include "documents/DocCadData.h"
#include "kernel/GkPrecision.h"
#include "shell/Globals.h"

namespace {

constexpr int kLines = 1000000;

// A document of n random lines up to 141 units long over 10000 x 6000 units and a view of 1920 x 1080 at its extents.
struct BenchView {
  explicit BenchView(int n) {
    GkSetResolution(1e-6);
    GkSetToleranceFactor(10000.0);
    g_dDrawingTolerance = 0.02;
    doc.OnNewDocument();
    CRBKCurves& d = doc.GetData()->GetDrawing();
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> x(0.0, 10000.0), y(0.0, 6000.0), step(-100.0, 100.0);
    for (int i = 0; i < n; ++i) {
      const double x0 = x(rng), y0 = y(rng);
      CCadEntity* e = d.AddNew(nullptr);
      e->SetLinePath(x0, y0, x0 + step(rng), y0 + step(rng));
      e->m_nKind = KIND_LINE;
    }
    d.InvalidateExtents();
    SViewEnvironment e;
    e.nMainClientWidth = e.nMdiClientWidth = e.nScreenWidth = 1920;
    e.nMainClientHeight = e.nMdiClientHeight = e.nScreenHeight = 1080;
    view = std::make_unique<CViewCad>(&doc, e);
    view->SetClientSize(1920, 1080);
    view->OnInitialUpdate();
    view->m_bZoomPreview = 0;
    view->m_bActive = 1;
    view->ZoomExtents();
    view->OnMouseMove(960, 540);
  }
  CDocCad doc;
  std::unique_ptr<CViewCad> view;
};

BenchView& Shared() {
  static BenchView bench(kLines);
  return bench;
}

void BM_FullRedrawIntoCache(benchmark::State& state) {
  CViewCad& v = *Shared().view;
  for (auto _ : state) {
    v.m_bCacheValid = 0;
    v.OnPaint();
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_FullRedrawIntoCache)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_CachedFrame(benchmark::State& state) {
  CViewCad& v = *Shared().view;
  v.m_bCacheValid = 0;
  v.OnPaint();
  int x = 900;
  for (auto _ : state) {
    // The cursor moves: the cache is copied and the dynamic elements drawn again.
    v.OnMouseMove(x, 540);
    x = x == 900 ? 901 : 900;
  }
}
BENCHMARK(BM_CachedFrame)->Unit(benchmark::kMillisecond);

void BM_ZoomPreviewFrame(benchmark::State& state) {
  CViewCad& v = *Shared().view;
  v.m_bCacheValid = 0;
  v.OnPaint();
  v.m_Keys.shift = true;
  v.m_bZoomPreview = 1;
  for (auto _ : state) {
    v.m_nLastDrawMs = 1000;
    v.m_dPreviewScale = 1.5;
    v.m_bPreviewPending = 0;
    v.OnPaint();
  }
  v.m_Keys.shift = false;
  v.m_bZoomPreview = 0;
}
BENCHMARK(BM_ZoomPreviewFrame)->Unit(benchmark::kMillisecond);

// Zoomed in 8 times: the cache covers about a fortieth of the drawing.
void BM_FullRedrawZoomedIn(benchmark::State& state) {
  BenchView& b = Shared();
  CViewCad& v = *b.view;
  v.ZoomBy(8.0, false);
  for (auto _ : state) {
    v.m_bCacheValid = 0;
    v.OnPaint();
  }
  v.m_bAtExtents = 0;
  v.ZoomExtents();
}
BENCHMARK(BM_FullRedrawZoomedIn)->Unit(benchmark::kMillisecond);

}  // namespace
