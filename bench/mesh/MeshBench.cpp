// Welding large triangle lists and tessellating large contours with holes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <utility>

#include "mesh/ContourTessellator.h"
#include "mesh/EdgeList.h"
#include "mesh/MeshBuilder.h"
#include "mesh/TriangleArray.h"
#include "mesh/VertexWeldMap.h"

namespace {

// Times mesh welding and polygon tessellation on shapes generated in memory. Each benchmark builds
// its input before the timed loop and makes its result afresh on each pass. The two weld
// benchmarks share one sphere generator and report triangles per second, while the tessellation
// uses its own outline and holes.
constexpr double kPi = 3.141592653589793;

// A closed UV sphere of radius 100 with about `count` triangles.
void Sphere(CTriangleArray& mesh, int count) {
  // A count of 10000 gives 70 rings and 71 segments, so 2 * 70 * 71 = 9940 triangles are offered
  // to the mesh, not exactly 10000.
  const int rings = static_cast<int>(std::sqrt(count / 2.0));
  const int segments = count / (2 * rings);
  auto at = [&](int r, int s) {
    // Wrapping s makes the last column reuse the first column's exact coordinates; sin(2 * kPi) is
    // not exactly 0, so the seam would otherwise differ in the last bits.
    const double theta = kPi * r / rings, phi = 2 * kPi * (s % segments) / segments;
    return CPoint3D(100 * std::sin(theta) * std::cos(phi), 100 * std::sin(theta) * std::sin(phi),
                    100 * std::cos(theta));
  };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      mesh.Add(at(r, s), at(r + 1, s), at(r + 1, s + 1));
      mesh.Add(at(r, s), at(r + 1, s + 1), at(r, s + 1));
    }
}

void BM_EdgeWeld(benchmark::State& state) {
  CTriangleArray mesh;
  Sphere(mesh, static_cast<int>(state.range(0)));
  mesh.GetBox();
  for (auto _ : state) {
    CVertexWeldMap map;
    map.Build(mesh, false);
    int open = 0, same = 0, further = 0;
    benchmark::DoNotOptimize(map.IsClosedManifold(open, same, further));
  }
  state.SetItemsProcessed(state.iterations() * mesh.GetSize());
}
BENCHMARK(BM_EdgeWeld)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_VertexWeld(benchmark::State& state) {
  CTriangleArray mesh;
  Sphere(mesh, static_cast<int>(state.range(0)));
  mesh.GetBox();
  for (auto _ : state) {
    CMeshBuilder builder;
    builder.Build(mesh);
    benchmark::DoNotOptimize(builder.GetVertexCount());
  }
  state.SetItemsProcessed(state.iterations() * mesh.GetSize());
}
BENCHMARK(BM_VertexWeld)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A contour of n points (a wavy circle) with ten square holes.
void BM_TessellateContour(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  CEdgeList outer;
  // Runs to n inclusive: i % n returns to 0 there, so the last point repeats the first exactly and
  // closes the contour.
  for (int i = 0; i <= n; ++i) {
    const double a = 2 * kPi * (i % n) / n;
    const double r = 500 + 5 * std::sin(40 * a);
    outer.Add(r * std::cos(a), r * std::sin(a), 0);
  }
  CFaceList holes;
  for (int k = 0; k < 10; ++k) {
    CEdgeList& hole = holes.AddNew();
    // Holes are 40 wide at a pitch of 60, so they span x from -300 to 280 with gaps of 20, well
    // inside the smallest radius, 495.
    const double x = -300 + 60 * k, y = -20;
    for (const auto& p : {std::pair{0.0, 0.0}, {0.0, 40.0}, {40.0, 40.0}, {40.0, 0.0}, {0.0, 0.0}})
      hole.Add(x + p.first, y + p.second, 0);
  }
  CContourTessellator tessellator;
  for (auto _ : state) {
    tessellator.TessellatePolygon(outer, &holes);
    benchmark::DoNotOptimize(tessellator.GetTriangles().GetSize());
    // The tessellator is reused, so each pass clears it, after the triangle count is read and
    // within the measured time.
    tessellator.Reset();
  }
}
BENCHMARK(BM_TessellateContour)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
