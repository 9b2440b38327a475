// First drawings that lay dashes and hatch lines in world units, into a 1920 x 1080 image: one
// dashed line 1e10 long (dash 10, gap 5) and a square region 1e6 wide hatched with a dashed family of
// spacing 2, each fit-all and zoomed to 1 pixel per unit at its middle. Every iteration empties the
// caches, so each is a first drawing; the peak resident memory of the row is its memory figure.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <memory>

#include "bench/support/BenchRow.h"
#include "bench/support/ImageDrawing.h"
#include "drawing/model/ColorPalette.h"
#include "drawing/model/HatchStyle.h"
#include "drawing/model/Linetype.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RegionData.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/ShapeRecord.h"
#include "drawing/model/StyleTables.h"
#include "drawing/model/WorldToPixel.h"
#include "kernel/GkPrecision.h"
#include "shell/Globals.h"

namespace {

CLinetypeDef Dashed() {
  CLinetypeDef lt("Dashed");
  lt.m_bSolid = 0;
  lt.m_Dashes.AddXY(10.0, 0.0, 1);
  lt.m_Dashes.AddXY(5.0, 0.0, 0);
  lt.ComputePatternLength();
  return lt;
}

// The dashed line (range 0) or the hatched region (range 1), drawn fit-all (range 0) or zoomed
// (range 1).
void BM_FirstDashedDrawing(benchmark::State& state) {
  const bool region = state.range(0) == 1, zoomed = state.range(1) == 1;
  GkSetResolution(1e-6);
  GkSetToleranceFactor(10000.0);
  g_dDrawingTolerance = 0.02;
  CRBKCurves drawing;
  const int dashed = drawing.GetLinetypeTable()->Add(Dashed());
  CHatchStyleTable hatches;
  CHatchStyle style;
  style.m_strName = "Dashed";
  CHatchLine family;
  family.m_dSpacing = 2.0;
  family.m_Linetype = Dashed();
  style.m_Lines.push_back(family);
  hatches.Add(style);
  CCadEntity* e = drawing.AddNew(nullptr);
  const double size = region ? 1e6 : 1e10;
  if (region) {
    CCadEntity outline;
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {size, 0.0}, {size, size}, {0.0, size}, {0.0, 0.0}})
      outline.AddPoint(x, y);
    outline.m_nKind = KIND_POLYLINE;
    e->MakeRegion(outline, true);
    e->SetRegionHatchStyle(0);
  } else {
    e->SetLinePath(0.0, 0.0, size, 0.0);
    e->m_nKind = KIND_LINE;
    e->m_nLinetype = static_cast<int16_t>(dashed);
  }
  QImage image(1920, 1080, QImage::Format_RGB32);
  benchdraw::BenchPalette palette;
  CWorldToPixel map;
  CExtents2D world;
  const double cy = region ? size / 2 : 0.0;
  if (zoomed)
    world.Set(size / 2 - 960.0, cy - 540.0, size / 2 + 960.0, cy + 540.0);
  else
    world.Set(0.0, -0.1 * size, size, 1.1 * size);
  map.SetMapping(0, 0, 1919, 1079, world, 1, 0);
  benchrow::PeakMemory peak;
  for (auto _ : state) {
    e->InvalidateCaches();
    image.fill(Qt::white);
    QPainter painter(&image);
    CRenderContext ctx;
    benchdraw::BeginImageDraw(ctx, painter, map, palette, world, drawing.GetLinetypeTable());
    ctx.m_pHatchStyles = &hatches;
    ctx.m_pLayers = drawing.GetLayerTable();
    e->Draw(ctx);
    ctx.EndDraw();
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["peak_MB"] = peak.MB();
  const CShapeRecordList* cache = region ? GetRegionData(*e)->m_pHatchCache.get() : e->GetDashCache();
  state.counters["records"] = cache ? cache->GetSize() : -1;
  if (region) state.counters["filled"] = static_cast<double>(GetRegionData(*e)->m_hatchFilledLines.size());
}
BENCHMARK(BM_FirstDashedDrawing)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"region", "zoomed"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
