// The import of a 100,000-entity DXF drawing (lines, arcs, circles and polylines in equal parts) into
// a CAD drawing, tables included.
#include <benchmark/benchmark.h>

#include <memory>

#include "documents/DxfImportTables.h"
#include "documents/dxf/DxfDrawing.h"
#include "drawing/model/RBKCurves.h"

namespace {

// Fills a DXF drawing in memory with a grid of mixed entities and times turning it into a CAD
// drawing. No file is read or parsed: the source is built once and every pass imports from the
// same handle, so it must live until the loop ends.
void FillDxf(HDXFDRAWING h, int count) {
  const DxfVertex square[4] = {{0, 0, 0, 0}, {2, 0, 0, 0.4}, {2, 2, 0, 0}, {0, 2, 0, 0}};
  for (int i = 0; i < count; ++i) {
    DxfEntHeader header;
    const double x = (i % 1000) * 3.0, y = (i / 1000) * 3.0;
    switch (i % 4) {
      case 0:
        header.kind = DXF_ENT_LINE;
        DxfDrawingAddEntity(h, 0, header, DxfLine{{x, y, 0}, {x + 2, y + 1, 0}});
        break;
      case 1:
        header.kind = DXF_ENT_ARC;
        DxfDrawingAddEntity(h, 0, header, DxfArc{{x, y, 0}, 1.0, 10.0, 200.0});
        break;
      case 2:
        header.kind = DXF_ENT_CIRCLE;
        DxfDrawingAddEntity(h, 0, header, DxfCircle{{x, y, 0}, 1.0});
        break;
      default: {
        header.kind = DXF_ENT_POLYLINE;
        DxfPolyline poly;
        poly.vertices = square;
        poly.nVertices = 4;
        poly.flags = 1;
        DxfDrawingAddEntity(h, 0, header, poly);
        break;
      }
    }
  }
}

void BM_ImportDxf100k(benchmark::State& state) {
  HDXFDRAWING h = DxfDrawingCreate();
  FillDxf(h, 100000);
  for (auto _ : state) {
    // Each pass starts from an empty drawing; reusing one would let the entities of earlier passes
    // pile up.
    auto drawing = std::make_unique<CRBKCurves>();
    benchmark::DoNotOptimize(ImportDxfDrawing(h, *drawing, true, nullptr));
    // Freeing 100,000 entities is a cost of its own, so the drawing is released while the clock
    // stands still.
    state.PauseTiming();
    drawing.reset();
    state.ResumeTiming();
  }
  DxfDrawingDestroy(h);
}
BENCHMARK(BM_ImportDxf100k)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
