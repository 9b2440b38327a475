// Shared pieces of the side-by-side benchmarks: CPU time of the calling thread, medians, the peak memory of
// one row alone, and the regression flag against the ratios to GEOS recorded for each row.
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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

extern char** environ;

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

// The per-run milliseconds of our code and of the peer over the state's iterations, and their ratio.
inline void SetPeerTimes(benchmark::State& state, double kernelSeconds, double peerSeconds) {
  const double runs = static_cast<double>(state.iterations());
  state.counters["kernel_ms"] = 1000 * kernelSeconds / runs;
  state.counters["geos_ms"] = 1000 * peerSeconds / runs;
  state.counters["kernel/geos"] = peerSeconds > 0 ? kernelSeconds / peerSeconds : 0;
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

// The figures recorded for the rows ("row name<TAB>kernel time over GEOS's" per line) in the file named by
// the environment variable QM_BENCH_FIGURES, else in the given file.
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

// Sets the row's counters "previous_ratio" and "vs_previous" from the recorded figure, the kernel's time over
// GEOS's on the same input; both times are measured in this run, so the load of the machine cancels out. A
// row whose ratio grew by more than 1.5x is named on stderr and gets the counter "REGRESSED".
inline void FlagRegression(benchmark::State& state, const std::map<std::string, double>& figures,
                           const std::string& row, double kernelMs, double geosMs) {
  const auto it = figures.find(row);
  if (it == figures.end() || it->second <= 0.0 || !(geosMs > 0.0)) return;
  const double ratio = kernelMs / geosMs;
  const double grown = ratio / it->second;
  state.counters["previous_ratio"] = it->second;
  state.counters["vs_previous"] = grown;
  if (grown > 1.5) {
    state.counters["REGRESSED"] = 1;
    std::fprintf(stderr, "REGRESSED: %s takes %.2fx GEOS's time against %.2fx recorded (%.2fx)\n",
                 row.c_str(), ratio, it->second, grown);
  }
}

// The variable naming the file into which a row running in a process of its own writes its counters.
inline constexpr const char* kRowCountersVariable = "QM_BENCH_ROW_COUNTERS";

// Runs the benchmark named `name` (as the library names it, without a trailing "/iterations:n") in a new
// process of this program and takes its counters as this row's: its peak memory then does not depend on the
// rows that ran before it, whose freed memory is left scattered over the heap. False in that process itself,
// which runs the row. A process that fails marks the row with an error.
inline bool RanInOwnProcess(benchmark::State& state, const std::string& name) {
  if (std::getenv(kRowCountersVariable)) return false;
  char path[] = "/tmp/qm_bench_rowXXXXXX", errors[] = "/tmp/qm_bench_rowXXXXXX";
  const int fd = mkstemp(path), errorsFd = mkstemp(errors);
  if (fd >= 0) close(fd);
  if (errorsFd >= 0) close(errorsFd);
  if (fd < 0 || errorsFd < 0) {
    state.SkipWithError("no files for the row's process");
    return true;
  }
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.push_back(std::string(kRowCountersVariable) + "=" + path);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = "/proc/self/exe", filter = "--benchmark_filter=^" + name + "(/|$)";
  char* argv[] = {program.data(), filter.data(), nullptr};
  // The new process's own table goes nowhere; of what it says on stderr, the bars passed are passed on
  // (all of it when it fails), not its account of the machine.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errors, O_WRONLY | O_TRUNC, 0);
  pid_t pid = 0;
  int status = -1;
  std::map<std::string, double> counters;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()) == 0 &&
      waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    std::ifstream in(path);
    std::string key;
    double value = 0.0;
    while (in >> key >> value) counters[key] = value;
  }
  posix_spawn_file_actions_destroy(&actions);
  std::ifstream said(errors);
  for (std::string line; std::getline(said, line);)
    if (counters.empty() || line.rfind("OVER BAR", 0) == 0 || line.rfind("REGRESSED", 0) == 0)
      std::fprintf(stderr, "%s\n", line.c_str());
  std::remove(path);
  std::remove(errors);
  for (auto _ : state) {
  }
  if (counters.empty()) {
    state.SkipWithError("the row's own process failed");
    return true;
  }
  for (const auto& [key, value] : counters) state.counters[key] = value;
  return true;
}

// In a row's own process, writes the row's counters for the process that started it.
inline void HandBackCounters(const benchmark::State& state) {
  const char* path = std::getenv(kRowCountersVariable);
  if (!path) return;
  std::ofstream out(path);
  out.precision(17);
  for (const auto& [key, counter] : state.counters) out << key << ' ' << counter.value << '\n';
}

}  // namespace benchrow
