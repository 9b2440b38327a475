// Binary STL read and write of a 1,000,000-triangle mesh in MB/s, beside plain fread/fwrite of
// the same bytes as the physical reference.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "mesh/StlFile.h"

namespace {

constexpr int kTriangles = 1000000;

// A wavy sheet of kTriangles triangles, written once to a file of the temp folder.
struct StlFixture {
  StlFixture() {
    path = (std::filesystem::temp_directory_path() / "qm_bench_stl.stl").string();
    copyPath = (std::filesystem::temp_directory_path() / "qm_bench_stl_copy.stl").string();
    CStlTriangleList& solid = stl.GetSolids().AddNew();
    const int side = 500;  // 500 x 1000 squares, two triangles each
    for (int j = 0; j < 2 * side; ++j) {
      for (int i = 0; i < side; ++i) {
        const auto h = [](int x, int y) { return 0.01 * ((x * 7 + y * 13) % 17); };
        const CPoint3D a(i, j, h(i, j)), b(i + 1, j, h(i + 1, j)), c(i + 1, j + 1, h(i + 1, j + 1)),
            d(i, j + 1, h(i, j + 1));
        solid.triangles.Add(a, b, c);
        solid.triangles.Add(a, c, d);
      }
    }
    stl.Save(path);
    bytes = std::filesystem::file_size(path);
  }
  ~StlFixture() {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    std::filesystem::remove(copyPath, ec);
  }

  CStlFile stl;
  std::string path;
  std::string copyPath;
  uintmax_t bytes = 0;
};

StlFixture& Fixture() {
  static StlFixture fixture;
  return fixture;
}

void BM_StlSave(benchmark::State& state) {
  StlFixture& f = Fixture();
  for (auto _ : state) benchmark::DoNotOptimize(f.stl.Save(f.copyPath));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}

void BM_StlLoad(benchmark::State& state) {
  StlFixture& f = Fixture();
  for (auto _ : state) {
    CStlFile loaded;
    benchmark::DoNotOptimize(loaded.Load(f.path));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}

// The same bytes with fwrite, flushed and synced to disk as the STL writer's file is.
void BM_FwriteReference(benchmark::State& state) {
  StlFixture& f = Fixture();
  std::vector<char> data(f.bytes);
  if (std::FILE* in = std::fopen(f.path.c_str(), "rb")) {
    if (std::fread(data.data(), 1, data.size(), in) != data.size()) state.SkipWithError("short read");
    std::fclose(in);
  }
  for (auto _ : state) {
    std::FILE* out = std::fopen(f.copyPath.c_str(), "wb");
    if (!out) {
      state.SkipWithError("cannot write");
      break;
    }
    std::fwrite(data.data(), 1, data.size(), out);
    std::fflush(out);
    ::fsync(fileno(out));
    std::fclose(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}

void BM_FreadReference(benchmark::State& state) {
  StlFixture& f = Fixture();
  std::vector<char> data(f.bytes);
  for (auto _ : state) {
    std::FILE* in = std::fopen(f.path.c_str(), "rb");
    if (!in) {
      state.SkipWithError("cannot read");
      break;
    }
    benchmark::DoNotOptimize(std::fread(data.data(), 1, data.size(), in));
    std::fclose(in);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}

BENCHMARK(BM_StlSave)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FwriteReference)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StlLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FreadReference)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
