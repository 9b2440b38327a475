// A category list of 30,000 and 100,000 categories made one by one with their default names, and read
// back from its stream: both in about linear time (per category about the same at either size).
#include <benchmark/benchmark.h>

#include "drawing/tables/RecordTable.h"
#include "platform/BinaryStream.h"
#include "platform/StringTable.h"

namespace {

// The default names come from the English table, as at start-up.
void LoadNames() {
  static const bool loaded = platform::LoadStringTableFile(platform::Language::English, QM_STRINGS_EN);
  benchmark::DoNotOptimize(loaded);
}

void BM_MakeCategories(benchmark::State& state) {
  LoadNames();
  for (auto _ : state) {
    CRecordTableList list;
    for (int64_t i = 0; i < state.range(0); ++i) list.AddNew();
    benchmark::DoNotOptimize(list.back()->m_strName.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MakeCategories)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ReadCategories(benchmark::State& state) {
  LoadNames();
  CRecordTableList list;
  for (int64_t i = 0; i < state.range(0); ++i) list.AddNew()->m_filters.AddNew();
  platform::CMemoryFile out;
  list.Write(out);
  const std::vector<uint8_t> bytes = out.GetData();
  for (auto _ : state) {
    platform::CMemoryFile in(bytes);
    CRecordTableList back;
    benchmark::DoNotOptimize(back.Read(in));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadCategories)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
