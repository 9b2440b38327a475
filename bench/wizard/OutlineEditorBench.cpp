// The outline editor on the sample project with its composed plan image at 1920 x 1080 (fade 128):
// one drag move of a TOP_RIGHT control point, which moves the grip, rebuilds the spline and the
// TOP_LEFT mirror and repaints the canvas. Bar: 16 ms at the 95th percentile ("p95_ms"); the same
// percentile of the thread's processor time ("p95_cpu_ms") shows what a busy machine adds.
#include <benchmark/benchmark.h>
#include <time.h>

#include <QApplication>
#include <QScreen>
#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/support/SampleProject.h"
#include "documents/DocCadData.h"
#include "drawing/model/EntityData.h"
#include "drawing/model/RBKCurves.h"
#include "project/Outlines.h"
#include "project/Progetto.h"
#include "project/ProjectLayers.h"
#include "wizard/ChildViewOutlines.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// The 95th percentile of the samples (sorted in place); 0 without any.
double Percentile95(std::vector<double>& samples) {
  if (samples.empty()) return 0.0;
  std::sort(samples.begin(), samples.end());
  return samples[std::min(samples.size() - 1, samples.size() * 95 / 100)];
}

class CSampleEditor {
  benchproject::BenchFolders m_folders{"outline_bench"};

 public:
  CSampleEditor() {
    m_project = std::make_unique<CProgetto>(1, "SportModel");
    m_project->SetFullViewBackground();
    editor.SetProject(m_project.get());
    editor.m_nFade = 128;
    DrawOutlineBaseLines(m_project->m_pDocCadData->GetDrawing(), editor.m_ReferenceLines);
    editor.ResetState(false, false, false);
    m_project->m_pDocCadData->SetUndoLimit(100);
    editor.resize(kWidth, kHeight);
    editor.show();
    QCoreApplication::processEvents();
    editor.ZoomCanvasExtents();
    QCoreApplication::processEvents();
  }
  ~CSampleEditor() {
    editor.hide();
    m_project.reset();
  }

  // The first TOP_RIGHT spline's fit point of the index.
  CPoint2D TopRightPoint(int index) {
    CRBKCurves& d = m_project->m_pDocCadData->GetDrawing();
    const int layer = FindLayer(d, kLayerTopRight);
    for (int i = 0; i < d.GetSize(); ++i) {
      const CCadEntity* e = d.GetAt(i);
      if (!e->IsDeleted() && e->GetLayer() == layer && e->GetType() == KIND_SPLINE)
        return *e->GetSplineData()->points.GetAt(index);
    }
    return {};
  }

  // Why the measurement would not show what it claims, or empty.
  std::string Problem() const {
    const CDocCadData* doc = m_project->m_pDocCadData.get();
    if (!doc || !doc->m_Raster.HasImage()) return "the sample project has no plan image";
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || screen->size().width() < kWidth || screen->size().height() < kHeight)
      return "the screen is smaller than 1920 x 1080";
    if (!editor.IsCacheValid()) return "the editor did not paint";
    return {};
  }

  CChildViewOutlines editor;

 private:
  std::unique_ptr<CProgetto> m_project;
};

void BM_OutlineDragMove(benchmark::State& state) {
  CSampleEditor sample;
  if (const std::string problem = sample.Problem(); !problem.empty()) {
    state.SkipWithError(problem.c_str());
    return;
  }
  COutlineEdit& edit = sample.editor.GetEdit();
  const CWorldToPixel& m = sample.editor.GetMapping();
  const CPoint2D grip = sample.TopRightPoint(1);
  const int px = m.ToPixelX(grip.x), py = m.ToPixelY(grip.y);
  edit.MouseMove(px, py, false);
  edit.LButtonDown(px, py);
  edit.LButtonUp(px, py, false);
  if (edit.GetAction() != COutlineEdit::ACTION_DRAG) {
    state.SkipWithError("the control point was not picked");
    return;
  }
  std::vector<double> samples, cpu;
  int step = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuMs();
    ++step;
    edit.MouseMove(px + (step % 20), py - (step % 20), false);
    cpu.push_back(ThreadCpuMs() - cpuStart);
    const double seconds = benchproject::Seconds(start);
    samples.push_back(seconds * 1000.0);
    state.SetIterationTime(seconds);
  }
  if (!sample.editor.IsCacheValid()) state.SkipWithError("the moves rebuilt the cache");
  state.counters["p95_ms"] = Percentile95(samples);
  state.counters["p95_cpu_ms"] = Percentile95(cpu);
  state.counters["bar_ms"] = 16;
  edit.CancelAction();
}
BENCHMARK(BM_OutlineDragMove)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
