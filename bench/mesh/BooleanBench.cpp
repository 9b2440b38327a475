// Mesh booleans at mold size: a lofted tube minus a wing-slot box, and two offset spheres;
// wall time per operation and the process's peak resident memory.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <string>

#include "mesh/MeshBoolean.h"
#include "mesh/TriangleArray.h"

namespace {

constexpr double kPi = 3.141592653589793;

// Peak resident set of the process in megabytes (VmHWM).
double PeakMemoryMB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0.0;
}

// A closed tube along x (length 1000) whose elliptic section swells in the middle; about
// `count` triangles, end caps fanned from their centres.
void LoftedTube(CTriangleArray& mesh, int count) {
  const int around = static_cast<int>(std::sqrt(count / 5.0));
  const int along = count / (2 * around);
  auto at = [&](int i, int k) {
    const double x = 1000.0 * i / along;
    const double swell = 0.5 + std::sin(kPi * i / along);
    const double phi = 2 * kPi * (k % around) / around;
    return CPoint3D(x, 60 * swell * std::cos(phi), 80 * swell * std::sin(phi));
  };
  for (int i = 0; i < along; ++i)
    for (int k = 0; k < around; ++k) {
      mesh.Add(at(i, k), at(i + 1, k + 1), at(i + 1, k));
      mesh.Add(at(i, k), at(i, k + 1), at(i + 1, k + 1));
    }
  for (int k = 0; k < around; ++k) {
    mesh.Add(CPoint3D(0, 0, 0), at(0, k + 1), at(0, k));
    mesh.Add(CPoint3D(1000, 0, 0), at(along, k), at(along, k + 1));
  }
}

// A closed UV sphere with pole fans, about `count` triangles.
void Sphere(CTriangleArray& mesh, int count, double radius, double dx) {
  const int rings = static_cast<int>(std::sqrt(count / 2.0));
  const int segments = count / (2 * rings);
  auto at = [&](int r, int s) {
    const double theta = kPi * r / rings, phi = 2 * kPi * ((s % segments) + 0.37 * r) / segments;
    return CPoint3D(dx + radius * std::sin(theta) * std::cos(phi), radius * std::sin(theta) * std::sin(phi),
                    radius * std::cos(theta));
  };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      if (r > 0) mesh.Add(at(r, s), at(r + 1, s), at(r, s + 1));
      if (r + 1 < rings) mesh.Add(at(r, s + 1), at(r + 1, s), at(r + 1, s + 1));
    }
}

void AddBox(CTriangleArray& m, double x0, double x1, double y0, double y1, double z0, double z1) {
  const CPoint3D p[8] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                         {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
  const int f[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                        {2, 3, 7}, {2, 7, 6}, {1, 2, 6}, {1, 6, 5}, {3, 0, 4}, {3, 4, 7}};
  for (const auto& t : f) m.Add(p[t[0]], p[t[1]], p[t[2]]);
}

void BM_TubeMinusWingSlot(benchmark::State& state) {
  CTriangleArray tube, slot;
  LoftedTube(tube, static_cast<int>(state.range(0)));
  AddBox(slot, 430.3, 570.7, -200, 200, -20.1, 10.3);
  size_t pieces = 0;
  for (auto _ : state) {
    CMeshSolidList result;
    CMeshBoolean boolean;
    boolean.showErrors = 0;
    benchmark::DoNotOptimize(boolean.Subtract(tube, slot, result, false));
    pieces = result.size();
  }
  state.counters["triangles"] = tube.GetSize();
  state.counters["solids"] = static_cast<double>(pieces);
  state.counters["peak_MB"] = PeakMemoryMB();
}
BENCHMARK(BM_TubeMinusWingSlot)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OffsetSpheres(benchmark::State& state) {
  CTriangleArray a, b;
  Sphere(a, static_cast<int>(state.range(0)), 100, 0);
  Sphere(b, static_cast<int>(state.range(0)), 100, 50.3);
  for (auto _ : state) {
    CMeshSolidList result;
    CMeshBoolean boolean;
    boolean.showErrors = 0;
    benchmark::DoNotOptimize(boolean.Union(a, b, result, false));
  }
  state.counters["triangles"] = a.GetSize();
  state.counters["peak_MB"] = PeakMemoryMB();
}
BENCHMARK(BM_OffsetSpheres)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Every triangle of B coincides with one of A: the coplanar handling throughout.
void BM_CoincidentTubes(benchmark::State& state) {
  CTriangleArray tube;
  LoftedTube(tube, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    CMeshSolidList result;
    CMeshBoolean boolean;
    boolean.showErrors = 0;
    benchmark::DoNotOptimize(boolean.Union(tube, tube, result, false));
  }
  state.counters["triangles"] = tube.GetSize();
  state.counters["peak_MB"] = PeakMemoryMB();
}
BENCHMARK(BM_CoincidentTubes)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
