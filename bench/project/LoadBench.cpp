// Loading the sample project with a received "Settings.ini" that holds hostile values: non-finite
// and out-of-range stations, lengths and sizes, a spline count of 1e9 (each refused), and a former
// count of 1e9 in a file padded to 0.25 to 4 MB with comments or with empty section headers (held
// to the former sections the file holds). Then the first formers commit (recompute, sections,
// drawing) and the 3D preview's pipeline (mold from the formers, stage 0 into the scene) of the
// sample whose count says 1e9 over 1 MB of empty sections and of the most formers a file may give.
// The bar: every load, commit and preview under 1 s on one core, and the padded files no slower
// than linear in their size (bytes per second never falls as they grow). Last, a formers list
// filled one former at a time (new formers, copies, copies inserted at the front, as the
// placements and the end formers add them) up to 20,000, then copied whole: the time per
// former stays flat as the list grows.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "bench/support/SampleProject.h"
#include "project/OrdinataArray.h"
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

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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

// Padding kind 0: comment lines; 1: empty section headers, which must not count as formers.
std::string PaddedFormerCount(size_t bytes, int kind) {
  std::string text = "[Ordinate]\r\nNum=1000000000\r\n";
  for (int i = 0; text.size() < bytes; ++i)
    text += kind == 0 ? std::string("; a received file padded with comments to look large enough\r\n")
                      : "[Empty" + std::to_string(i) + "]\r\n";
  return text;
}

void BM_LoadPaddedFormerCount(benchmark::State& state) {
  benchproject::BenchFolders folders("load_bench");
  const std::string settings = CProgetto::GetSettingsPath("SportModel", 0);
  const std::string text =
      PaddedFormerCount(static_cast<size_t>(state.range(0)) * 1024, static_cast<int>(state.range(1)));
  WriteAll(settings, text);
  int formers = 0;
  for (auto _ : state) {
    CProgetto project(0, "SportModel");
    formers = project.m_Ordinate.GetSize();
    benchmark::DoNotOptimize(formers);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  state.SetLabel(state.range(1) == 0 ? "comments" : "empty sections");
  state.counters["formers"] = formers;
}
BENCHMARK(BM_LoadPaddedFormerCount)
    ->ArgsProduct({{256, 512, 1024, 2048, 4096}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The sample's settings with its count set to 1e9 and, for formers > 0, its formers replaced by that
// many copies of its first one spread evenly from the nose to the tail; then 1 MB of empty section
// headers.
std::string HostileSample(const std::string& original, int formers) {
  std::string text = original;
  const size_t at = text.find("Num=12\r\n", text.find("[Ordinate]"));
  text.replace(at, 8, "Num=1000000000\r\n");
  if (formers > 0) {
    const size_t from = text.find("[Ordinata_#0]");
    const size_t to = text.find("[CanopySlots]");
    const size_t end = text.find("\r\n[", from) + 2;
    const std::string body = text.substr(from + 13, end - from - 13);
    std::string sections;
    for (int i = 0; i < formers; ++i) {
      std::string former = body;
      const size_t pos = former.find("PosPerc=");
      former.replace(pos, former.find("\r\n", pos) - pos,
                     "PosPerc=" + std::to_string(static_cast<double>(i) / (formers - 1)));
      sections += "[Ordinata_#" + std::to_string(i) + "]" + former;
    }
    text.replace(from, to - from, sections);
  }
  for (int i = 0; text.size() < original.size() + (size_t{1} << 20); ++i)
    text += "[Empty" + std::to_string(i) + "]\r\n";
  return text;
}

// Step 0: the load; 1: the first formers commit; 2: the preview's pipeline. Each is timed after the
// steps before it, on a project loaded from the hostile file.
void BM_HostileSampleFirstSteps(benchmark::State& state) {
  benchproject::BenchFolders folders("load_bench");
  const std::string settings = CProgetto::GetSettingsPath("SportModel", 0);
  WriteAll(settings, HostileSample(ReadAll(settings), static_cast<int>(state.range(0))));
  const int step = static_cast<int>(state.range(1));
  int formers = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto project = step == 0 ? nullptr : std::make_unique<CProgetto>(1, "SportModel");
    if (project && step == 2) project->RedrawFormers(1, -1);
    state.ResumeTiming();
    if (step == 0) {
      CProgetto loaded(1, "SportModel");
      formers = loaded.m_Ordinate.GetSize();
    } else if (step == 1) {
      project->RedrawFormers(1, -1);
      formers = project->m_Ordinate.GetSize();
    } else {
      if (!project->PrepareStagePreview(0, 0)) {
        state.SkipWithError("no preview");
        break;
      }
      formers = project->m_Ordinate.GetSize();
    }
    state.PauseTiming();
    project.reset();
    state.ResumeTiming();
  }
  const char* steps[] = {"load", "formers commit", "3D preview"};
  state.SetLabel(steps[step]);
  state.counters["formers"] = formers;
}
BENCHMARK(BM_HostileSampleFirstSteps)
    ->ArgsProduct({{0, 300}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Way 0: AddNew; 1: AddCopy of the first former; 2: InsertCopyAt before the last former, of the
// last. Each new former takes the largest Id plus 1, which must not cost a look at every former.
void BM_AddFormersOneByOne(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int way = static_cast<int>(state.range(1));
  int maxId = 0;
  for (auto _ : state) {
    COrdinataArray list;
    list.AddNew();
    for (int i = 1; i < n; ++i) {
      if (way == 0)
        list.AddNew()->PosPerc = static_cast<double>(i) / n;
      else if (way == 1)
        list.AddCopy(*list.GetAt(0));
      else
        list.InsertCopyAt(list.GetSize() - 1, *list.GetAt(list.GetSize() - 1));
    }
    COrdinataArray copy;
    copy.Copy(list);
    maxId = copy.GetMaxId();
    benchmark::DoNotOptimize(maxId);
  }
  if (maxId != n) state.SkipWithError("the Ids are not 1..n");
  const char* ways[] = {"AddNew", "AddCopy", "InsertCopyAt before the last"};
  state.SetLabel(ways[way]);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
  state.SetComplexityN(n);
}
BENCHMARK(BM_AddFormersOneByOne)
    ->ArgsProduct({{2500, 5000, 10000, 20000}, {0}})
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddFormersOneByOne)
    ->ArgsProduct({{2500, 5000, 10000, 20000}, {1}})
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddFormersOneByOne)
    ->ArgsProduct({{2500, 5000, 10000, 20000}, {2}})
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace
