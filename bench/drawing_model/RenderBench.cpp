// Redraw of large drawings through the render context into a 1920 x 1080 image: plain lines,
// circles and dashed lines whose dash caches are built in the first pass.
#include <benchmark/benchmark.h>

#include "bench/support/ImageDrawing.h"

#include <QImage>
#include <QPainter>
#include <memory>

#include "drawing/model/ColorPalette.h"
#include "drawing/model/Linetype.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/StyleTables.h"
#include "drawing/model/WorldToPixel.h"
#include "kernel/GkPrecision.h"
#include "shell/Globals.h"

namespace {

// n entities on a 400-column grid: lines in 8 colours, every fourth a circle, every eighth
// dashed (linetype 0).
std::unique_ptr<CRBKCurves> Grid(int n) {
  GkSetResolution(1e-6);
  GkSetToleranceFactor(10000.0);
  g_dDrawingTolerance = 0.02;
  auto d = std::make_unique<CRBKCurves>();
  CLinetypeDef dashed("Dashed");
  dashed.m_bSolid = 0;
  dashed.m_Dashes.AddXY(1.0, 0.0, 1);
  dashed.m_Dashes.AddXY(0.5, 0.0, 0);
  dashed.ComputePatternLength();
  d->GetLinetypeTable()->Add(dashed);
  for (int i = 0; i < n; ++i) {
    const double x = (i % 400) * 10.0, y = (i / 400) * 10.0;
    CCadEntity* e = d->AddNew(nullptr);
    e->SetColor(static_cast<int16_t>(1 + i % 8));
    e->m_nLinetype = (i % 8 == 7) ? 0 : -3;
    if (i % 4 == 3) {
      e->SetCircle(x + 4.0, y + 4.0, 4.0);
    } else {
      e->SetLinePath(x, y, x + 8.0, y + 6.0);
      e->m_nKind = KIND_LINE;
    }
  }
  return d;
}

void BM_RedrawIntoImage(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto drawing = Grid(n);
  QImage image(1920, 1080, QImage::Format_RGB32);
  benchdraw::BenchPalette palette;
  CWorldToPixel map;
  CExtents2D world;
  drawing->GetExtents(world, false);
  map.SetMapping(0, 0, 1919, 1079, world, 1, 0);
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter painter(&image);
    CRenderContext ctx;
    benchdraw::BeginImageDraw(ctx, painter, map, palette, world, drawing->GetLinetypeTable());
    ctx.m_pLayers = drawing->GetLayerTable();
    for (int i = 0; i < drawing->GetSize(); ++i) drawing->GetAt(i)->Draw(ctx);
    ctx.EndDraw();
    benchmark::DoNotOptimize(image.constBits());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RedrawIntoImage)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
