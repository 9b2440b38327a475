// Model stage 2 of the sample project with one STL element of list A (a box beside the cockpit,
// united with the mold and applied again mirrored in y), and the element's union alone beside
// CGAL's corefinement when the library is installed; prints the times, their ratio and volumes.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/support/MeshPeer.h"
#include "bench/support/SampleProject.h"
#include "mesh/MeshBoolean.h"
#include "project/Progetto.h"

#ifdef QM_BENCH_CGAL
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#endif

namespace {

using benchpeer::Volume;
using benchproject::Seconds;

void BM_SampleStlStageBesideCgal(benchmark::State& state) {
  const benchproject::BenchFolders folders("stl_stage_bench");
  CProgetto project(0, "SportModel");
  if (!project.BuildModelUpToStage(kStageCanopySlots)) {
    state.SkipWithError("the sample's stage 1 failed");
    return;
  }
  CStlTriangleList& mold = *project.GetStageMesh(kStageCanopySlots)->GetAt(0);
  const CBox3D box = project.GetStageMesh(kStageBase)->GetAt(0)->triangles.GetBox();
  const double xc = (box.xMin + box.xMax) / 2, zc = (box.zMin + box.zMax) / 2;
  // The element's file, written into the project's folder as the element editor saves it.
  project.m_StlElementsA.RemoveAll();
  CStlElement& element = project.m_StlElementsA.AddNew();
  element.MakeFileNames(project, 0);
  element.APPLY_MIRROR_Y = 1;
  element.stl.GetSolids().AddNew().MakeBox(40, 130, 10);
  element.transform.m[0][3] = xc - 20;
  element.transform.m[1][3] = 20;
  element.transform.m[2][3] = zc - 5;
  if (!element.SaveElementStl(project, 0)) {
    state.SkipWithError("the element's file could not be written");
    return;
  }
  double stage = 0, ours = 0, cgal = 0, oursVolume = 0, cgalVolume = 0, stageTriangles = 0;
  bool cgalOk = false;
  for (auto _ : state) {
    project.InvalidateStagesFrom(kStageStlA);
    element.stl.GetSolids().RemoveAll();
    auto start = std::chrono::steady_clock::now();
    project.BuildModelUpToStage(kStageStlA);
    stage = Seconds(start);
    const CStlFile* built = project.GetStageMesh(kStageStlA);
    stageTriangles = built && built->GetSize() == 1 ? built->GetAt(0)->GetSize() : 0;

    CMeshSolidList result;
    CMeshBoolean boolean;
    boolean.repairOutput = 1;
    start = std::chrono::steady_clock::now();
    const bool ok = boolean.Union(mold.triangles, element.stl.GetAt(0)->triangles, result, false);
    ours = Seconds(start);
    oursVolume = ok && !result.empty() ? Volume(*result[0]) : 0.0;
#ifdef QM_BENCH_CGAL
    benchpeer::SurfaceMesh a = benchpeer::ToSurfaceMesh(mold.triangles);
    benchpeer::SurfaceMesh b = benchpeer::ToSurfaceMesh(element.stl.GetAt(0)->triangles), out;
    start = std::chrono::steady_clock::now();
    cgalOk = CGAL::Polygon_mesh_processing::corefine_and_compute_union(a, b, out);
    cgal = Seconds(start);
    cgalVolume = cgalOk ? CGAL::to_double(CGAL::Polygon_mesh_processing::volume(out)) : 0.0;
#endif
  }
  state.counters["mold_triangles"] = mold.GetSize();
  state.counters["stage2_triangles"] = stageTriangles;
  state.counters["stage2_s"] = stage;
  state.counters["ours_union_s"] = ours;
  state.counters["cgal_union_s"] = cgal;
  state.counters["ratio"] = cgal > 0 ? ours / cgal : 0.0;
  state.counters["ours_volume"] = oursVolume;
  state.counters["cgal_volume"] = cgalVolume;
  state.counters["cgal_ok"] = cgalOk;
}
BENCHMARK(BM_SampleStlStageBesideCgal)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
