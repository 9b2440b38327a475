// Loading the sample project with a received "Settings.ini" that holds hostile values: non-finite
// and out-of-range stations, lengths and sizes, a spline count of 1e9, and a former count of 1e9
// in a file padded with comments to 0.25 to 4 MB. The bar: every load under 1 s on one core, and
// the padded files no slower than linear in their size (bytes per second never falls as they grow).
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "bench/support/SampleProject.h"
#include "shell/IniFile.h"

namespace {

struct HostileValue {
  const char* section;
  const char* key;
  const char* value;
};

constexpr HostileValue kHostile[] = {
    {"Ordinata_#3", "PosPerc", "nan"},
    {"Ordinata_#3", "PosPerc", "inf"},
    {"Ordinata_#3", "PosPerc", "1e300"},
    {"Ordinata_#0", "PosPerc", "-5"},
    {"Gen", "LunghezzaMM", "-950"},
    {"WingFairing_#0", "PartiAgg_#0Value1MM", "1e300"},
    {"Ordinata_#2", "UpperRCPNum", "1000000000"},
};

void WriteAll(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

void BM_LoadHostileValue(benchmark::State& state) {
  benchproject::BenchFolders folders("load_bench");
  const std::string settings = CProgetto::GetSettingsPath("SportModel", 0);
  const HostileValue& h = kHostile[state.range(0)];
  if (!CIniFile(settings).WriteString(h.section, h.key, h.value)) state.SkipWithError("not written");
  int formers = 0;
  for (auto _ : state) {
    CProgetto project(0, "SportModel");
    formers = project.m_Ordinate.GetSize();
    benchmark::DoNotOptimize(formers);
  }
  state.SetLabel(std::string(h.key) + "=" + h.value);
  state.counters["formers"] = formers;
}
BENCHMARK(BM_LoadHostileValue)
    ->DenseRange(0, static_cast<int>(std::size(kHostile)) - 1)
    ->Unit(benchmark::kMillisecond);

void BM_LoadPaddedFormerCount(benchmark::State& state) {
  benchproject::BenchFolders folders("load_bench");
  const std::string settings = CProgetto::GetSettingsPath("SportModel", 0);
  std::string text = "[Ordinate]\r\nNum=1000000000\r\n";
  const size_t bytes = static_cast<size_t>(state.range(0)) * 1024;
  while (text.size() < bytes) text += "; a received file padded with comments to look large enough\r\n";
  WriteAll(settings, text);
  int formers = 0;
  for (auto _ : state) {
    CProgetto project(0, "SportModel");
    formers = project.m_Ordinate.GetSize();
    benchmark::DoNotOptimize(formers);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.counters["formers"] = formers;
}
BENCHMARK(BM_LoadPaddedFormerCount)->RangeMultiplier(2)->Range(256, 4096)->Unit(benchmark::kMillisecond);

}  // namespace
