// Binary STL read and write of 100k, 1M and 5M triangles beside plain fread/fwrite of the same
// bytes (the physical reference) and a plain decode of them, the ratios, and the resident memory a
// loaded triangle costs.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "mesh/LargeBlock.h"
#include "mesh/StlFile.h"

namespace {

const int kSizes[] = {100000, 1000000, 5000000};

std::string MeshPath(int triangles) {
  std::string name = "qm_bench_stl_";
  name += std::to_string(triangles);
  name += ".stl";
  return (std::filesystem::temp_directory_path() / name).string();
}

std::string CopyPath() { return (std::filesystem::temp_directory_path() / "qm_bench_stl_copy.stl").string(); }

// A wavy sheet of `triangles` triangles (two a square, rows of 1000 squares).
void MakeSheet(CStlFile& stl, int triangles) {
  CStlTriangleList& solid = stl.GetSolids().AddNew();
  const int side = 1000;
  const auto h = [](int x, int y) { return 0.01 * ((x * 7 + y * 13) % 17); };
  for (int k = 0; 2 * k < triangles; ++k) {
    const int i = k % side, j = k / side;
    const CPoint3D a(i, j, h(i, j)), b(i + 1, j, h(i + 1, j)), c(i + 1, j + 1, h(i + 1, j + 1)),
        d(i, j + 1, h(i, j + 1));
    solid.triangles.Add(a, b, c);
    solid.triangles.Add(a, c, d);
  }
}

// Runs `work` in a child process so that what it allocates leaves this one untouched; the
// child's answer comes back through a pipe.
template <class Work>
double InChild(Work work) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    const double answer = work();
    if (::write(fds[1], &answer, sizeof answer) != sizeof answer) ::_exit(1);
    ::_exit(0);
  }
  ::close(fds[1]);
  double answer = -1;
  if (::read(fds[0], &answer, sizeof answer) != sizeof answer) answer = -1;
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return answer;
}

// A value of /proc/self/status in kilobytes ("VmRSS", "VmHWM").
double StatusKB(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(std::strlen(key) + 1));
  return 0.0;
}

// Peak resident bytes that loading the file adds, a triangle: the peak is reset to the
// current resident set first (clear_refs 5), so the figure holds everything the load touched,
// its buffers included.
double PeakBytesPerTriangle(int triangles) {
  return InChild([triangles] {
    std::ofstream("/proc/self/clear_refs") << "5";
    const double before = StatusKB("VmRSS:");
    CStlFile stl;
    if (stl.Load(MeshPath(triangles)) != 1) return -1.0;
    const double peak = StatusKB("VmHWM:");
    return (peak - before) * 1024.0 / triangles;
  });
}

uintmax_t FileBytes(int triangles) { return std::filesystem::file_size(MeshPath(triangles)); }

// Every figure reads a file that the page cache holds (each benchmark runs its iterations over
// the same file, and the first runs before the timing settles): the read side of each figure is
// a copy from memory, not the disk.

// The load alone: freeing the loaded solids is left out of the time.
void BM_StlLoad(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    auto loaded = std::make_unique<CStlFile>();
    benchmark::DoNotOptimize(loaded->Load(MeshPath(n)));
    state.PauseTiming();
    loaded.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FileBytes(n)));
}

// The same bytes read with fread into a buffer made once, then each byte looked at once (a sum
// of 64-bit words), as a reader must do with them.
void BM_FreadReference(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<uint64_t> data((FileBytes(n) + 7) / 8);
  const size_t bytes = FileBytes(n);
  for (auto _ : state) {
    std::FILE* in = std::fopen(MeshPath(n).c_str(), "rb");
    if (!in) {
      state.SkipWithError("cannot read");
      break;
    }
    benchmark::DoNotOptimize(std::fread(data.data(), 1, bytes, in));
    std::fclose(in);
    uint64_t sum = 0;
    for (uint64_t word : data) sum += word;
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// The same bytes read into a buffer made once and decoded as a reader must: each record's nine
// floats to doubles, every one checked finite, in an array taken for each run from the large-block
// memory the loaded triangles come from. Both sides thus pay the same fresh pages for what they
// make: the ratio compares the work, not the page faults of one side.
void BM_FreadDecodeReference(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const size_t bytes = FileBytes(n);
  std::vector<char> data(bytes);
  for (auto _ : state) {
    const mesh::CLargeBlock block = mesh::AllocateLargeBlock(9 * sizeof(double) * static_cast<size_t>(n));
    mesh::PopulateLargeBlock(block.memory, 9 * sizeof(double) * static_cast<size_t>(n));
    double* corners = static_cast<double*>(block.memory);
    std::FILE* in = std::fopen(MeshPath(n).c_str(), "rb");
    if (!in) {
      state.SkipWithError("cannot read");
      break;
    }
    const size_t got = std::fread(data.data(), 1, bytes, in);
    std::fclose(in);
    size_t finite = 0;
    const size_t records = got < 84 ? 0 : std::min(static_cast<size_t>(n), (got - 84) / 50);
    for (size_t t = 0; t < records; ++t) {
      const char* record = data.data() + 84 + 50 * t + 12;
      for (size_t k = 0; k < 9; ++k) {
        float f = 0;
        std::memcpy(&f, record + 4 * k, 4);
        corners[9 * t + k] = f;
        finite += std::isfinite(f) ? 1 : 0;
      }
    }
    benchmark::DoNotOptimize(corners);
    benchmark::DoNotOptimize(finite);
    state.PauseTiming();
    mesh::FreeLargeBlock(block);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_StlSave(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  CStlFile stl;
  stl.Load(MeshPath(n));
  for (auto _ : state) benchmark::DoNotOptimize(stl.Save(CopyPath()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FileBytes(n)));
}

// The same bytes with fwrite, flushed and synced to disk as the STL writer's file is.
void BM_FwriteReference(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<char> data(FileBytes(n));
  if (std::FILE* in = std::fopen(MeshPath(n).c_str(), "rb")) {
    if (std::fread(data.data(), 1, data.size(), in) != data.size()) state.SkipWithError("short read");
    std::fclose(in);
  }
  for (auto _ : state) {
    std::FILE* out = std::fopen(CopyPath().c_str(), "wb");
    if (!out) {
      state.SkipWithError("cannot write");
      break;
    }
    std::fwrite(data.data(), 1, data.size(), out);
    std::fflush(out);
    ::fsync(fileno(out));
    std::fclose(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int n : kSizes) b->Arg(n);
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}
BENCHMARK(BM_StlLoad)->Apply(Sizes);
BENCHMARK(BM_FreadReference)->Apply(Sizes);
BENCHMARK(BM_FreadDecodeReference)->Apply(Sizes);
BENCHMARK(BM_StlSave)->Apply(Sizes);
BENCHMARK(BM_FwriteReference)->Apply(Sizes);

// Keeps each run's real time per iteration, by name, for the ratios printed at the end: with
// repetitions, their median.
class CRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !medians.count(run.run_name.str()))
        seconds[run.run_name.str()] = run.GetAdjustedRealTime() / 1e3;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        medians.insert(run.run_name.str());
        seconds[run.run_name.str()] = run.GetAdjustedRealTime() / 1e3;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> seconds;
  std::set<std::string> medians;
};

}  // namespace

// The main of every mesh benchmark. The STL files, the memory figures and the ratio table are
// made only when the STL benchmarks run (no --benchmark_filter, or one that selects them).
int main(int argc, char** argv) {
  bool stl = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const std::string key = "--benchmark_filter=";
    if (arg.rfind(key, 0) == 0)
      stl = std::regex_search("BM_StlLoad/1000000", std::regex(arg.substr(key.size())));
  }
  if (!stl) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
  }
  // The files are written by children, and the memory measured before anything else runs.
  for (int n : kSizes)
    InChild([n] {
      CStlFile stl;
      MakeSheet(stl, n);
      return static_cast<double>(stl.Save(MeshPath(n)));
    });
  std::map<int, double> peak;
  for (int n : kSizes) peak[n] = PeakBytesPerTriangle(n);

  benchmark::Initialize(&argc, argv);
  CRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  // The machine's load, since the figures move with it.
  std::string loadAverage;
  std::getline(std::ifstream("/proc/loadavg"), loadAverage);
  std::printf("\nload average %s\n", loadAverage.c_str());
  std::printf("%10s %10s %11s %7s %13s %7s %11s %12s %7s %11s\n", "triangles", "read MB/s", "fread MB/s",
              "ratio", "decode MB/s", "ratio", "write MB/s", "fwrite MB/s", "ratio", "peak B/tri");
  for (int n : kSizes) {
    std::string arg = "/";
    arg += std::to_string(n);
    arg += "/real_time";
    const double mb = static_cast<double>(FileBytes(n)) / 1e6;
    const auto rate = [&](const char* name) {
      std::string key = name;
      key += arg;
      const auto found = reporter.seconds.find(key);
      return found == reporter.seconds.end() || found->second <= 0 ? 0.0 : mb / found->second;
    };
    const double read = rate("BM_StlLoad"), fread = rate("BM_FreadReference"),
                 decode = rate("BM_FreadDecodeReference");
    const double write = rate("BM_StlSave"), fwrite = rate("BM_FwriteReference");
    const auto percent = [](double a, double b) { return b > 0 ? 100 * a / b : 0.0; };
    std::printf("%10d %10.0f %11.0f %6.0f%% %13.0f %6.0f%% %11.0f %12.0f %6.0f%% %11.1f\n", n, read, fread,
                percent(read, fread), decode, percent(read, decode), write, fwrite, percent(write, fwrite),
                peak[n]);
  }
  std::error_code ec;
  for (int n : kSizes) std::filesystem::remove(MeshPath(n), ec);
  std::filesystem::remove(CopyPath(), ec);
  benchmark::Shutdown();
  return 0;
}
