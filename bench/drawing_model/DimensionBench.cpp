// Linear dimensions made (geometry and regeneration) and drawn for the first time (labels, frames
// and dash lists built) into a 1920 x 1080 image.
#include <benchmark/benchmark.h>

#include "bench/support/ImageDrawing.h"

#include <QImage>
#include <QPainter>
#include <memory>

#include "drawing/model/ColorPalette.h"
#include "drawing/model/DimStyle.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/WorldToPixel.h"
#include "kernel/GkPrecision.h"
#include "shell/Globals.h"

namespace {

// n dimensions on a 100-column grid of 60 x 40 cells, horizontal, vertical and aligned in turn,
// every fifth with tolerances and every seventh with alternate units.
void AddDimensions(CRBKCurves& drawing, int n) {
  CDimStyle plain, tolerances, alternate;
  tolerances.m_nTolMode = 2;
  tolerances.m_dTolUpper = 0.1;
  tolerances.m_dTolLower = 0.05;
  alternate.m_bAltUnits = 1;
  for (int i = 0; i < n; ++i) {
    const double x = (i % 100) * 60.0, y = (i / 100) * 40.0;
    const CDimStyle& style = i % 7 == 6 ? alternate : i % 5 == 4 ? tolerances : plain;
    drawing.AddNew(nullptr)->CreateLinearDim(CPoint2D(x, y), CPoint2D(x + 20.0 + i % 30, y + (i % 3) * 5.0),
                                             CPoint2D(x + 10.0, y + 15.0), 0.0, 1 + i % 3, 0.0, false, "",
                                             style);
  }
}

void BM_LinearDimsMadeAndFirstDrawn(benchmark::State& state) {
  GkSetResolution(1e-6);
  GkSetToleranceFactor(10000.0);
  g_dDrawingTolerance = 0.02;
  const int n = static_cast<int>(state.range(0));
  QImage image(1920, 1080, QImage::Format_RGB32);
  benchdraw::BenchPalette palette;
  CExtents2D world;
  world.Set(0.0, 0.0, 6000.0, n / 100 * 40.0 + 40.0);
  CWorldToPixel map;
  map.SetMapping(0, 0, 1919, 1079, world, 1, 0);
  {
    // The font database and the face's size factor are set up once per process, not per drawing.
    CRBKCurves warm;
    AddDimensions(warm, 1);
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto drawing = std::make_unique<CRBKCurves>();
    image.fill(Qt::white);
    state.ResumeTiming();
    AddDimensions(*drawing, n);
    QPainter painter(&image);
    CRenderContext ctx;
    benchdraw::BeginImageDraw(ctx, painter, map, palette, world, drawing->GetLinetypeTable());
    drawing->DrawAll(ctx);
    ctx.EndDraw();
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
    state.PauseTiming();
    drawing.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_LinearDimsMadeAndFirstDrawn)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
