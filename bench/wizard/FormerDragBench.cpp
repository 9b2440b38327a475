// A former handle dragged on the placement canvas over the sample project's drawing with the
// preview on, 1920 x 1080: each step recomputes the formers with the trial value, rebuilds and
// validates the section, puts the list back and repaints the canvas. Bar: the 95th percentile of
// the steps under 16 ms (counter p95_ms beside bar_ms).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/support/SampleProject.h"
#include "documents/DocCadData.h"
#include "drawing/model/EntityKinds.h"
#include "drawing/model/PointList.h"
#include "project/Progetto.h"
#include "wizard/ChildViewOrdinate.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kSteps = 40;

// The upper Y radius handle of the first former (a control former) on the project drawing.
const CCadEntity* UpperYHandle(CProgetto& project) {
  CRBKCurves* drawing = project.GetMainDrawing();
  const int id = project.m_Ordinate.GetAt(0)->Id;
  for (int i = 0; drawing && i < drawing->GetSize(); ++i) {
    const CCadEntity* e = drawing->GetAt(i);
    if (e->GetType() == KIND_POINT && e->m_nTagOwner == id && e->m_nTagRole == kHandleUpperY) return e;
  }
  return nullptr;
}

void BM_FormerHandleDragWithPreview(benchmark::State& state) {
  benchproject::BenchFolders folders("former_drag_bench");
  auto project = std::make_unique<CProgetto>(1, "SportModel");
  if (!project->CreaCurveRenderedOutlines(0) || !project->RedrawFormers(1, -1)) {
    state.SkipWithError("the sample's formers cannot be drawn");
    return;
  }
  project->m_Ordinate.DrawControlLines();
  project->ResetUndo(10);
  std::vector<double> steps;
  {
    CChildViewOrdinate canvas;
    canvas.resize(kWidth, kHeight);
    canvas.SetProject(project.get());
    canvas.SetDraggingPreview(true);
    canvas.show();
    QCoreApplication::processEvents();
    canvas.ZoomCanvasExtents();
    canvas.Reset(true, true, false);
    canvas.viewport()->repaint();
    const CCadEntity* handle = UpperYHandle(*project);
    if (!handle) {
      state.SkipWithError("the sample's first former has no upper Y handle");
      return;
    }
    CPointList grips;
    handle->GetGrips(grips, 1);
    const CPoint2D at = *grips.GetAt(0);
    const CWorldToPixel& m = canvas.GetMapping();
    const int px = m.ToPixelX(at.x), py = m.ToPixelY(at.y);
    COrdinateEdit& edit = canvas.GetEdit();
    for (auto _ : state) {
      edit.MouseMove(px, py, false);
      edit.LButtonDown(px, py);
      edit.LButtonUp(px, py, false);
      if (edit.GetCommand() != COrdinateEdit::CMD_HANDLE_PICKED) {
        state.SkipWithError("the handle was not picked");
        return;
      }
      for (int i = 1; i <= kSteps; ++i) {
        // The move repaints the canvas itself, as the widget's mouse binding does.
        const auto start = std::chrono::steady_clock::now();
        edit.MouseMove(px, py + i, false);
        steps.push_back(benchproject::Seconds(start) * 1000.0);
      }
      canvas.CancelAction();
    }
  }
  std::sort(steps.begin(), steps.end());
  state.counters["p95_ms"] = steps.empty() ? 0.0 : steps[steps.size() * 95 / 100];
  state.counters["bar_ms"] = 16;
}
BENCHMARK(BM_FormerHandleDragWithPreview)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
