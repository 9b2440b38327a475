// Shared pieces of the side-by-side benchmarks: CPU time of the calling thread, medians, the peak memory of
// one row alone, and the regression flag against the figures recorded for each row.
#pragma once

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace benchrow {

inline double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// CPU time of the calling thread: other processes on the machine do not count.
inline double Seconds(const std::function<void()>& run) {
  const double t0 = ThreadCpuSeconds();
  run();
  return ThreadCpuSeconds() - t0;
}

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A value of /proc/self/status in kilobytes ("VmRSS", "VmHWM"); 0 when it cannot be read.
inline double StatusKB(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string k(key);
  while (std::getline(in, line))
    if (line.rfind(k, 0) == 0) return std::stod(line.substr(k.size()));
  return 0.0;
}

// The peak resident memory of one row: the heap's free memory goes back to the system and the kernel's
// high-water mark is reset to the resident set that is left (clear_refs 5) when the row starts, so no row
// carries the peak of an earlier one.
class PeakMemory {
 public:
  PeakMemory() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
  }
  double MB() const { return StatusKB("VmHWM:") / 1024.0; }
};

// The figures recorded for the rows ("row name<TAB>kernel milliseconds" per line) in the file named by the
// environment variable QM_BENCH_FIGURES, else in the given file.
inline std::map<std::string, double> RecordedFigures(const char* fallback) {
  std::map<std::string, double> figures;
  const char* env = std::getenv("QM_BENCH_FIGURES");
  std::ifstream in(env && *env ? env : fallback);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    try {
      figures[line.substr(0, tab)] = std::stod(line.substr(tab + 1));
    } catch (...) {
    }
  }
  return figures;
}

// Sets the row's counters "previous_ms" and "vs_previous" from the recorded figure; a row slower than it
// by more than 1.5x is named on stderr and gets the counter "REGRESSED".
inline void FlagRegression(benchmark::State& state, const std::map<std::string, double>& figures,
                           const std::string& row, double ms) {
  const auto it = figures.find(row);
  if (it == figures.end() || it->second <= 0.0) return;
  const double ratio = ms / it->second;
  state.counters["previous_ms"] = it->second;
  state.counters["vs_previous"] = ratio;
  if (ratio > 1.5) {
    state.counters["REGRESSED"] = 1;
    std::fprintf(stderr, "REGRESSED: %s takes %.1f ms against %.1f ms recorded (%.2fx)\n", row.c_str(), ms,
                 it->second, ratio);
  }
}

}  // namespace benchrow
