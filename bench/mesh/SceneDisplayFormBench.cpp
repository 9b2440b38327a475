// The display form of a 300,000-triangle mesh: feature edges over the welded edges, smoothed
// vertex normals and the write of the scene record (bar: under 1 s).
#include <benchmark/benchmark.h>

#include <cmath>

#include "mesh/Scene3D.h"
#include "platform/BinaryStream.h"

namespace {

// A closed torus of 2 x rings x sides triangles.
void Torus(CTriangleArray& t, int rings, int sides) {
  auto at = [&](int i, int j) {
    const double u = 2 * M_PI * (i % rings) / rings, v = 2 * M_PI * (j % sides) / sides;
    return CPoint3D((100 + 30 * std::cos(v)) * std::cos(u), (100 + 30 * std::cos(v)) * std::sin(u),
                    30 * std::sin(v));
  };
  t.Reserve(2 * rings * sides);
  for (int i = 0; i < rings; ++i)
    for (int j = 0; j < sides; ++j) {
      t.Add(at(i, j), at(i + 1, j), at(i + 1, j + 1));
      t.Add(at(i, j), at(i + 1, j + 1), at(i, j + 1));
    }
}

void BM_SceneMeshDisplayForm(benchmark::State& state) {
  CTriangleArray solid;
  Torus(solid, 500, 300);
  for (auto _ : state) {
    CScene3D scene;
    CSceneMesh* mesh = scene.groups.AddNew()->AddMesh();
    mesh->colour = 0x00C0FF;
    mesh->SetTriangles(solid, true);
    platform::CMemoryFile file;
    scene.Write(&file, 1);
    benchmark::DoNotOptimize(file.GetLength());
  }
  state.counters["triangles"] = solid.GetSize();
}
BENCHMARK(BM_SceneMeshDisplayForm)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
