// Printing a raster layout: an A3 page (297 x 420 mm) at 300 dpi in 16M colours, rendered in
// bands and written as TIFF and PNG. Reports MB/s of the image's 24-bit bytes, the peak memory of
// the run (VmHWM after a reset) and the time as a ratio to a raw fwrite of the same bytes made
// in the same process.
#include <benchmark/benchmark.h>

#include <QImage>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "cad/print/ImageFormatList.h"
#include "cad/print/RasterPrint.h"
#include "documents/DocCadData.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/PrintSheet.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"

namespace {

// Peak resident memory since the last reset, in megabytes (0 when unknown).
double PeakMb() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmHWM:") {
      double kb = 0;
      status >> kb;
      return kb / 1024.0;
    }
    status.ignore(1 << 16, '\n');
  }
  return 0.0;
}

void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("qm_print_bench_" + name)).string();
}

// A3 at 300 dpi without margins, 20000 random lines over the area.
struct A3Layout {
  A3Layout() {
    data.AttachDrawing(std::string(), nullptr);
    CRBKCurves& d = *data.m_pDrawing;
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> x(-148.5, 148.5), y(-210.0, 210.0);
    for (int i = 0; i < 20000; ++i) {
      CCadEntity* e = d.AddNew(nullptr);
      e->SetLinePath(x(rng), y(rng), x(rng), y(rng));
      e->m_nKind = KIND_LINE;
    }
    sheet = d.AddNew(nullptr);
    sheet->MakeDefaultPrintSheet(&d);
    CPrintSheetData& r = *sheet->GetPrintSheet();
    r.m_bFitToDrawing = 0;
    r.m_ptCenter = CPoint2D(0, 0);
    r.m_dAreaWidth = 297.0;
    r.m_dAreaHeight = 420.0;
    r.m_bPrintToRaster = 1;
    r.m_nRasterResolution = 300;
    r.m_nRasterColors = RASTER_16M_COLOURS;
    r.m_dRasterMarginX = r.m_dRasterMarginY = 0.0;
    sheet->RegeneratePrintSheet(&d, nullptr);
  }
  CPrintSheetData& Record() { return *sheet->GetPrintSheet(); }
  double Bytes() { return ComputeRasterSize(Record()).bytes; }
  CDocCadData data;
  CCadEntity* sheet = nullptr;
};

// Seconds of one fwrite of the image's bytes (best of three), measured once per process.
double RawWriteSeconds(size_t bytes) {
  static double seconds = [bytes] {
    std::vector<char> buffer(bytes, 'x');
    const std::string path = TempPath("raw");
    double best = 1e300;
    for (int i = 0; i < 3; ++i) {
      const auto start = std::chrono::steady_clock::now();
      FILE* f = std::fopen(path.c_str(), "wb");
      if (!f) return 0.0;
      std::fwrite(buffer.data(), 1, buffer.size(), f);
      std::fclose(f);
      best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::filesystem::remove(path);
    return best;
  }();
  return seconds;
}

void PrintA3(benchmark::State& state, const char* type) {
  A3Layout layout;
  layout.Record().m_strRasterType = type;
  const std::string path = TempPath(std::string("page.") + type);
  const double bytes = layout.Bytes();
  const double raw = RawWriteSeconds(static_cast<size_t>(bytes));
  SPrintPageOptions options;
  options.screenBitsPerPixel = 32;
  ResetPeak();
  double total = 0.0;
  for (auto _ : state) {
    CRenderContext ctx;
    CCadPrintContent content(layout.data, nullptr);
    const auto start = std::chrono::steady_clock::now();
    const ERasterPrintResult result = PrintSheetToRasterFile(layout.Record(), path, ctx, content, options);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (result != ERasterPrintResult::written) state.SkipWithError("the image was not written");
  }
  const double perIteration = total / static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
  state.counters["MB"] = bytes / 1048576.0;
  state.counters["peak_MB"] = PeakMb();
  state.counters["raw_fwrite_s"] = raw;
  state.counters["x_raw_fwrite"] = raw > 0.0 ? perIteration / raw : 0.0;
  std::filesystem::remove(path);
}

// The rendering alone: the page's bands into a 32-bit image, no file.
void BM_RenderA3_300dpi_Bands(benchmark::State& state) {
  A3Layout layout;
  const SPrintPageSetup setup = ComputeRasterPage(layout.Record());
  SPrintPageOptions options;
  options.screenBitsPerPixel = 32;
  QImage bitmap(setup.width, setup.height, QImage::Format_RGB32);
  ResetPeak();
  for (auto _ : state) {
    CRenderContext ctx;
    CCadPrintContent content(layout.data, nullptr);
    RenderPrintPageBands(setup, ctx, content, options, [&bitmap](const QImage& band, int y) {
      const int rows = std::min(band.height(), bitmap.height() - y);
      for (int r = 0; r < rows; ++r)
        std::memcpy(bitmap.scanLine(y + r), band.constScanLine(r), size_t(bitmap.bytesPerLine()));
    });
  }
  state.SetBytesProcessed(static_cast<int64_t>(layout.Bytes()) * state.iterations());
  state.counters["peak_MB"] = PeakMb();
}

void BM_PrintA3_300dpi_Tiff(benchmark::State& state) { PrintA3(state, "tif"); }
void BM_PrintA3_300dpi_Png(benchmark::State& state) { PrintA3(state, "png"); }

}  // namespace

BENCHMARK(BM_RenderA3_300dpi_Bands)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PrintA3_300dpi_Tiff)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PrintA3_300dpi_Png)->Unit(benchmark::kMillisecond)->Iterations(3);
