// The export of a 100,000-entity CAD drawing (lines, arcs, circles and polylines in equal parts) as a
// DXF file, tables included.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>

#include "documents/DxfExport.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityKinds.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"

namespace {

// Lays mixed entities out on a grid and times writing them to one DXF file in the temp directory.
// The drawing and its render context are set up once, before the loop, so the timed work is the
// export call alone. Every pass uses the same path, and the byte counter is the size of the file
// that the last pass leaves.
void FillDrawing(CRBKCurves& drawing, int count) {
  for (int i = 0; i < count; ++i) {
    // The integer division gives the row: entity 2503 lands at x = 1509, y = 6 and, as 2503 % 4 is
    // 3, is a polyline.
    const double x = (i % 1000) * 3.0, y = (i / 1000) * 3.0;
    CCadEntity& e = *drawing.AddNew(nullptr);
    switch (i % 4) {
      case 0:
        e.SetLinePath(x, y, x + 2, y + 1);
        e.m_nKind = KIND_LINE;
        break;
      case 1:
        e.SetArcFromAngles(x, y, 1.0, 0.2, 3.0);
        e.m_nKind = KIND_ARC;
        break;
      case 2:
        e.SetCircle(x, y, 1.0);
        e.m_nKind = KIND_CIRCLE;
        break;
      default:
        e.SetLinePath(x, y, x + 2, y);
        e.m_nKind = KIND_POLYLINE;
        e.InsertVertex(CPoint2D(x + 2, y + 2), 1, 1);
        e.InsertVertex(CPoint2D(x, y + 2), 2, 1);
        break;
    }
  }
}

void BM_ExportDxf100k(benchmark::State& state) {
  CRBKCurves drawing;
  FillDrawing(drawing, 100000);
  CRenderContext ctx;
  ctx.SetDrawingTables(drawing, nullptr, nullptr, nullptr);
  const std::string path = (std::filesystem::temp_directory_path() / "qm_export_bench.dxf").string();
  for (auto _ : state) benchmark::DoNotOptimize(ExportDrawingToDxf(drawing, path, ctx));
  // The size has to be read before the file is removed.
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  std::remove(path.c_str());
}
BENCHMARK(BM_ExportDxf100k)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
