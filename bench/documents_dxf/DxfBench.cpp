// The DXF library on a generated file of about 100 MB: reading it beside libdxflib parsing the same
// file with empty callbacks (when installed), with the memory the drawing holds per byte of file, and
// writing 1,000,000 entities beside fwrite of the same bytes.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "documents/dxf/DxfDrawing.h"
#include "documents/dxf/DxfFile.h"

#ifdef QM_HAVE_DXFLIB
#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>
#endif

namespace {

// Measures loading and saving of large generated DXF files against simpler work on the same bytes.
// MakeDrawing supplies the entities for two lazily built fixtures: one leaves a file on disk for
// the read rows, the other keeps the drawing and a copy of its saved bytes for the write rows.
// Each fixture is built when a benchmark first asks for it, ahead of the timed loop, and removes
// its files at program exit.
std::string TempFile(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }

// A drawing of `count` entities on eight layers: lines, circles, arcs, texts and polylines.
HDXFDRAWING MakeDrawing(int count, bool linesOnly) {
  HDXFDRAWING h = DxfDrawingCreate();
  DxfLtypeRec lt;
  lt.name = "Continuous";
  // The linetype goes in before the layers because each layer record stores the id returned here.
  const uint32_t ltId = DxfDrawingAddTableEntry(h, lt);
  std::vector<uint32_t> layers;
  for (int i = 0; i < 8; ++i) {
    DxfLayerRec layer;
    layer.name = "Layer" + std::to_string(i);
    layer.colour = static_cast<int16_t>(i + 1);
    layer.ltypeId = ltId;
    layers.push_back(DxfDrawingAddTableEntry(h, layer));
  }
  const DxfVertex vertices[] = {{0, 0, 0, 0}, {10.5, 0, 0, 0.25}, {10.5, 7.25, 0, 0}, {0, 7.25, 0, 0}};
  for (int i = 0; i < count; ++i) {
    DxfEntHeader header;
    header.layerId = layers[static_cast<size_t>(i) % layers.size()];
    const double x = (i % 1000) * 12.345678, y = (i / 1000) * 9.87654;
    // Out of every ten entities five are lines, two circles, and one each an arc, a text and a
    // polyline. A count of 850,000 thus gives 425,000 lines, 170,000 circles and 85,000 of each
    // other kind.
    const int kind = linesOnly ? 0 : i % 10;
    if (kind < 5) {
      header.kind = DXF_ENT_LINE;
      DxfDrawingAddEntity(h, 0, header, DxfLine{{x, y, 0}, {x + 3.25, y + 1.125, 0}});
    } else if (kind < 7) {
      header.kind = DXF_ENT_CIRCLE;
      DxfDrawingAddEntity(h, 0, header, DxfCircle{{x, y, 0}, 2.5});
    } else if (kind < 8) {
      header.kind = DXF_ENT_ARC;
      DxfDrawingAddEntity(h, 0, header, DxfArc{{x, y, 0}, 1.75, 15, 135});
    } else if (kind < 9) {
      header.kind = DXF_ENT_TEXT;
      DxfText text;
      text.insertion = {x, y, 0};
      text.height = 2.5;
      text.text = "Frame " + std::to_string(i);
      DxfDrawingAddEntity(h, 0, header, text);
    } else {
      header.kind = DXF_ENT_POLYLINE;
      DxfPolyline p;
      p.vertices = vertices;
      p.nVertices = 4;
      p.flags = 1;
      DxfDrawingAddEntity(h, 0, header, p);
    }
  }
  return h;
}

struct ReadFixture {
  std::string path = TempFile("qm_bench_dxf_read.dxf");
  uintmax_t bytes = 0;
  ReadFixture() {
    HDXFDRAWING h = MakeDrawing(850000, false);
    DxfSaveFile(h, path, nullptr);
    DxfDrawingDestroy(h);
    bytes = std::filesystem::file_size(path);
  }
  ~ReadFixture() {
    // The error_code overload reports a failure without throwing; an exception leaving a
    // destructor would end the program.
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
};

// The function-local static is built on the first call only, so the benchmarks that read the file
// share one copy, whichever of them runs first.
ReadFixture& Read() {
  static ReadFixture fixture;
  return fixture;
}

void BM_DxfLoadFile(benchmark::State& state) {
  ReadFixture& f = Read();
  double held = 0;
  for (auto _ : state) {
    // uordblks is the number of heap bytes in use across the process. Sampling it before the
    // drawing is created and again after the load, with the drawing still alive, leaves what the
    // load holds; the counter reports the last pass.
    const size_t before = mallinfo2().uordblks;
    HDXFDRAWING h = DxfDrawingCreate();
    if (DxfLoadFile(h, 0, f.path, nullptr) != 1) state.SkipWithError("load failed");
    held = static_cast<double>(mallinfo2().uordblks - before);
    DxfDrawingDestroy(h);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
  state.counters["file_MB"] = static_cast<double>(f.bytes) / 1e6;
  state.counters["held_per_file_byte"] = held / static_cast<double>(f.bytes);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux gives ru_maxrss in kilobytes, hence the 1024. It is the peak since the process started,
  // so it also covers building the fixture and any benchmark run earlier.
  state.counters["process_peak_per_file_byte"] = usage.ru_maxrss * 1024.0 / static_cast<double>(f.bytes);
}
BENCHMARK(BM_DxfLoadFile)->Unit(benchmark::kMillisecond)->Iterations(3);

#ifdef QM_HAVE_DXFLIB
void BM_DxflibParse(benchmark::State& state) {
  ReadFixture& f = Read();
  for (auto _ : state) {
    DL_CreationAdapter empty;
    DL_Dxf dxf;
    if (!dxf.in(f.path, &empty)) state.SkipWithError("dxflib failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}
BENCHMARK(BM_DxflibParse)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

struct WriteFixture {
  // The drawing outlives the constructor because every save pass writes it again; the destructor
  // frees it.
  HDXFDRAWING h = MakeDrawing(1000000, false);
  std::string path = TempFile("qm_bench_dxf_write.dxf");
  std::string copyPath = TempFile("qm_bench_dxf_copy.dxf");
  std::vector<char> bytes;
  WriteFixture() {
    DxfSaveFile(h, path, nullptr);
    bytes.resize(std::filesystem::file_size(path));
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f) {
      // The buffer is cut to the count actually read, so that the byte totals below match its
      // contents.
      bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
      std::fclose(f);
    }
  }
  ~WriteFixture() {
    DxfDrawingDestroy(h);
    std::error_code ec;
    std::filesystem::remove(path, ec);
    // The copy exists only if the fwrite row has run; with the error_code form a missing file does
    // no harm.
    std::filesystem::remove(copyPath, ec);
  }
};

WriteFixture& Write() {
  static WriteFixture fixture;
  return fixture;
}

void BM_DxfSaveFile(benchmark::State& state) {
  WriteFixture& f = Write();
  for (auto _ : state)
    if (DxfSaveFile(f.h, f.path, nullptr) != 1) state.SkipWithError("save failed");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes.size()));
  state.counters["file_MB"] = static_cast<double>(f.bytes.size()) / 1e6;
}
BENCHMARK(BM_DxfSaveFile)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same bytes written with fwrite in 64 KB pieces and flushed to the file system, as the save is.
void BM_FwriteSameBytes(benchmark::State& state) {
  WriteFixture& f = Write();
  for (auto _ : state) {
    std::FILE* out = std::fopen(f.copyPath.c_str(), "wb");
    for (size_t at = 0; at < f.bytes.size(); at += 65536)
      std::fwrite(f.bytes.data() + at, 1, std::min<size_t>(65536, f.bytes.size() - at), out);
    // The order matters: fflush hands the stdio buffer to the kernel, and fsync then forces the
    // kernel's data to disk. Reversed, the last buffered bytes would miss the sync.
    std::fflush(out);
    fsync(fileno(out));
    std::fclose(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes.size()));
}
BENCHMARK(BM_FwriteSameBytes)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
