// The base mold mesh of a long formers list with many points around, and the sample project's whole
// model pipeline from its folder (canopy slot, STL element, fairings and slots included). The bars:
// the mold from 200 formers x 500 points under 1 s on one core, the sample's pipeline under 5 s.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <clocale>
#include <cmath>
#include <memory>
#include <numbers>

#include "bench/support/SampleProject.h"
#include "kernel/GkPrecision.h"
#include "mesh/StlTriangleList.h"
#include "project/Ordinata.h"
#include "project/OrdinataArray.h"
#include "project/Progetto.h"
#include "shell/Globals.h"

namespace {

// n formers along 2000 mm: rounded trapezoids and ellipses whose sizes swell and shrink, so that
// no run is straight enough to be thinned.
void MakeFormers(CProgetto& project, COrdinataArray& list, int n) {
  list.m_pProgetto = &project;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / (n - 1);
    COrdinata& f = *list.AddNew();
    f.TipoOrdinata = i % 3 == 2 ? kFormerElliptic : kFormerQuadrilateral;
    f.PosPerc = t;
    f.m_dStationX = 2000.0 * t;
    const double swell = 1.0 + 0.3 * std::sin(t * 9.0 * std::numbers::pi);
    f.m_dHalfWidth = (20.0 + 60.0 * std::sin(t * std::numbers::pi)) * swell;
    f.m_dTopY = (30.0 + 70.0 * std::sin(t * std::numbers::pi)) * swell;
    f.m_dBottomY = -(25.0 + 50.0 * std::sin(t * std::numbers::pi)) * swell;
    f.m_dHeight = f.m_dTopY - f.m_dBottomY;
    f.m_dWidestY = 0.0;
    f.m_RaggioPerc[0] = f.m_RaggioPerc[2] = 0.5;
    f.m_RaggioPerc[1] = f.m_RaggioPerc[3] = 0.25;
    f.ComputeCorners();
    for (int k = 0; k < 4; ++k) f.RoundingToMm(k);
    f.BuildSection();
  }
}

void BM_BaseMoldMesh(benchmark::State& state) {
  benchproject::BenchFolders folders("mold_bench", false);
  CProgetto project(1, "");
  // Third argument 0: every ring point and every former kept (no straightening, no thinning).
  project.APPLY_APPROX_BASE_AROUND = project.APPLY_APPROX_BASE_LONG_X = static_cast<int>(state.range(2));
  COrdinataArray formers;
  MakeFormers(project, formers, static_cast<int>(state.range(0)));
  int triangles = 0;
  for (auto _ : state) {
    state.PauseTiming();
    COrdinataArray list;
    list.Copy(formers);
    CStlTriangleList solid;
    state.ResumeTiming();
    list.BuildMoldMesh(solid, static_cast<int>(state.range(1)));
    triangles = solid.GetSize();
    benchmark::DoNotOptimize(triangles);
  }
  state.counters["triangles"] = triangles;
}
BENCHMARK(BM_BaseMoldMesh)
    ->Args({50, 100, 1})
    ->Args({200, 500, 1})
    ->Args({200, 500, 0})
    ->Unit(benchmark::kMillisecond);

void BM_SamplePipeline(benchmark::State& state) {
  benchproject::BenchFolders folders("mold_bench");
  int triangles = 0, elements = 0;
  for (auto _ : state) {
    CProgetto project(0, "SportModel");
    if (!benchproject::CommitItems(project) || !project.BuildModelUpToStage(7))
      state.SkipWithError("the sample's model failed");
    triangles = project.GetStageMesh(7) ? project.GetStageMesh(7)->GetAt(0)->GetSize() : 0;
    elements = project.m_StlElementsA.GetSize();
  }
  state.counters["triangles"] = triangles;
  // The STL elements of list A that stage 2 applied (the sample's blister, mirrored).
  state.counters["stl_elements_a"] = elements;
}
BENCHMARK(BM_SamplePipeline)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  // The start-up precision of the program.
  GkSetResolution(1e-6);
  GkSetToleranceFactor(10000.0);
  g_dDrawingTolerance = 0.02;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
