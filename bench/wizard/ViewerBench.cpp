// The drawing preview control on the sample project's drawing with its composed plan image at
// 1920 x 1080 (fade 128, help line shown): a dynamic frame (cached background copied, drawing and
// help line over it) and a cache rebuild (raster background drawn again, then the frame). Bars:
// 16 ms a frame, 150 ms a rebuild. The program runs on an offscreen 1920 x 1080 screen unless
// QT_QPA_PLATFORM names another.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScreen>
#include <QTemporaryFile>
#include <cstdlib>
#include <memory>

#include "bench/support/SampleProject.h"
#include "documents/DocCadData.h"
#include "project/Progetto.h"
#include "wizard/ChildCadViewer.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

// The sample project in folders of its own, opened as the wizard opens it, with its plan image
// as the drawing's raster background; the viewer over it at full size.
class CSampleViewer {
  // Made first and removed last: the folders outlive the project and the viewer.
  benchproject::BenchFolders m_folders{"viewer_bench"};

 public:
  CSampleViewer() {
    m_project = std::make_unique<CProgetto>(1, "SportModel");
    m_project->SetFullViewBackground();
    viewer.resize(kWidth, kHeight);
    viewer.m_nFade = 128;
    viewer.m_pDocument = m_project->m_pDocCadData.get();
    viewer.show();
    // The window is exposed once its events have run; paints before that do nothing.
    QCoreApplication::processEvents();
    viewer.FitToWindow();
    QCoreApplication::processEvents();
  }
  ~CSampleViewer() {
    viewer.hide();
    m_project.reset();
  }

  // Why the measurement would not show what it claims, or empty.
  std::string Problem() const {
    const CDocCadData* doc = viewer.m_pDocument;
    if (!doc || doc->m_Raster.m_strRasterFile.empty()) return "the sample project has no plan image";
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || screen->size().width() < kWidth || screen->size().height() < kHeight)
      return "the screen is smaller than 1920 x 1080";
    if (!viewer.IsCacheValid()) return "the viewer did not paint";
    return {};
  }

  CChildCadViewer viewer;

 private:
  std::unique_ptr<CProgetto> m_project;
};

void BM_ViewerDynamicFrame(benchmark::State& state) {
  CSampleViewer sample;
  if (const std::string problem = sample.Problem(); !problem.empty()) {
    state.SkipWithError(problem.c_str());
    return;
  }
  for (auto _ : state) sample.viewer.viewport()->repaint();
  if (!sample.viewer.IsCacheValid()) state.SkipWithError("the frames rebuilt the cache");
  state.counters["bar_ms"] = 16;
}
BENCHMARK(BM_ViewerDynamicFrame)->Unit(benchmark::kMillisecond);

void BM_ViewerCacheRebuild(benchmark::State& state) {
  CSampleViewer sample;
  if (const std::string problem = sample.Problem(); !problem.empty()) {
    state.SkipWithError(problem.c_str());
    return;
  }
  for (auto _ : state) sample.viewer.Redraw();
  state.counters["bar_ms"] = 150;
}
BENCHMARK(BM_ViewerCacheRebuild)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QTemporaryFile config;
  if (!std::getenv("QT_QPA_PLATFORM") && config.open()) {
    config.write(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1920, "height": 1080,
                     "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    config.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
  }
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
