// The CAD view painting 1,000,000 lines at 1920 x 1080: a full redraw into the cache (bar: under
// 1 s), a frame from the cache and a zoom preview frame (bars: under 16 ms each), and a redraw of
// a zoomed-in view where the clip rectangle leaves most lines out.
#include <benchmark/benchmark.h>

#include "ViewBenchSupport.h"

namespace {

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
  v.m_Viewport.m_bAtExtents = 0;
  v.ZoomExtents();
}
BENCHMARK(BM_FullRedrawZoomedIn)->Unit(benchmark::kMillisecond);

}  // namespace
