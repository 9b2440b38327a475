// Peak memory with the formers' five drawing surfaces open at once on the sample project, 1920 x
// 1080: page 4's two previews, the formers shape and placement dialog's two canvases and the
// selected former's dialog, each painted and zoomed so that its content cache is made. Bar: the
// process's peak resident set (VmHWM) under 1 GB (counter peak_MB beside bar_MB).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <fstream>
#include <memory>
#include <string>

#include "bench/support/SampleProject.h"
#include "project/Progetto.h"
#include "wizard/ChildCadViewer.h"
#include "wizard/ChildViewOrdinate.h"
#include "wizard/DialEditOrdinata.h"
#include "wizard/DialEditOrdinate.h"
#include "wizard/ProgettoPageOrdinate.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr double kBarMB = 1024.0;

// A value of /proc/self/status in megabytes ("VmRSS:", "VmHWM:").
double StatusMB(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(std::string(key).size())) / 1024.0;
  return 0.0;
}

void Paint(QWidget& w) {
  w.repaint();
  QCoreApplication::processEvents();
}

void BM_FormersEditorsOpenTogether(benchmark::State& state) {
  benchproject::BenchFolders folders("formers_memory_bench");
  auto project = std::make_unique<CProgetto>(1, "SportModel");
  if (!project->CreaCurveRenderedOutlines(0) || !project->RedrawFormers(1, -1)) {
    state.SkipWithError("the sample's formers cannot be drawn");
    return;
  }
  project->SetFullViewBackground();
  const double before = StatusMB("VmRSS:");
  for (auto _ : state) {
    CProgettoPageOrdinate page;
    page.SetProgetto(project.get(), nullptr);
    page.resize(kWidth, kHeight);
    page.show();
    page.OnSetActive();
    Paint(page);
    page.GetMainPreview()->Zoom(2.0, false);
    page.GetFormerPreview()->Zoom(2.0, false);
    Paint(page);

    CDialEditOrdinate placement(project.get());
    placement.show();
    placement.resize(kWidth, kHeight);
    Paint(placement);
    placement.GetPlacementCanvas()->ZoomCanvasAtCursor(1.5, false);
    placement.GetSectionCanvas()->ZoomCanvasAtCursor(1.5, false);
    Paint(placement);

    CDialEditOrdinata selected(project.get(), &placement.GetSectionDocument(), 1, &placement);
    selected.show();
    selected.resize(kWidth, kHeight);
    Paint(selected);
    selected.GetCanvas()->ZoomCanvasAtCursor(1.5, false);
    Paint(selected);
    state.counters["open_MB"] = StatusMB("VmRSS:") - before;
    selected.hide();
    placement.hide();
  }
  state.counters["peak_MB"] = StatusMB("VmHWM:");
  state.counters["bar_MB"] = kBarMB;
}
BENCHMARK(BM_FormersEditorsOpenTogether)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
