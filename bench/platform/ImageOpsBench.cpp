// A scanned plan as the plan image dialog prepares it: an 8-bit 4000 x 3000 grey picture turned by
// 3.7 degrees, cropped, halved and saved as GIF. Bars: under 1.5 s, and a peak memory under four
// copies of the picture (the heap's peak over the start, counted by the allocator below, plus the
// source picture).
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>
#include <QImage>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>

#include "platform/Image.h"

// The C allocator counted: bytes in use and their peak since the last reset.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);
}

namespace {

std::atomic<long long> g_inUse{0}, g_peak{0};

void Count(long long delta) {
  const long long now = g_inUse.fetch_add(delta) + delta;
  long long peak = g_peak.load();
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
}

}  // namespace

extern "C" {
void* malloc(size_t n) {
  void* p = __libc_malloc(n);
  if (p) Count(static_cast<long long>(malloc_usable_size(p)));
  return p;
}
void* calloc(size_t n, size_t size) {
  void* p = __libc_calloc(n, size);
  if (p) Count(static_cast<long long>(malloc_usable_size(p)));
  return p;
}
void* realloc(void* old, size_t n) {
  const long long before = old ? static_cast<long long>(malloc_usable_size(old)) : 0;
  void* p = __libc_realloc(old, n);
  if (p)
    Count(static_cast<long long>(malloc_usable_size(p)) - before);
  else if (n == 0)
    Count(-before);
  return p;
}
void free(void* p) {
  if (p) Count(-static_cast<long long>(malloc_usable_size(p)));
  __libc_free(p);
}
}

namespace {

constexpr int kWidth = 4000, kHeight = 3000;

QImage PlanPicture() {
  QImage image(kWidth, kHeight, QImage::Format_Indexed8);
  QList<QRgb> grey;
  for (int i = 0; i < 256; ++i) grey.push_back(qRgb(i, i, i));
  image.setColorTable(grey);
  // Paper with drawn lines and a gradient, so that the GIF coder has real work.
  for (int y = 0; y < kHeight; ++y) {
    uchar* line = image.scanLine(y);
    for (int x = 0; x < kWidth; ++x) line[x] = uchar(x % 97 == 0 || y % 53 == 0 ? 0 : 200 + (x + y) % 50);
  }
  return image;
}

std::string TempPath() { return "/tmp/qm_image_ops_bench_" + std::to_string(getpid()) + ".gif"; }

// The pipeline; false when a step fails.
bool PreparePlan(const QImage& source, const std::string& path) {
  platform::CImage image;
  image.SetImage(source, 0, 0);
  if (!platform::RotateImage(image, 3.7)) return false;
  const int w = image.GetWidth(), h = image.GetHeight();
  if (!image.Crop(150, 200, w - 300, h - 400)) return false;
  if (!image.ResampleNearest(image.GetWidth() / 2, image.GetHeight() / 2)) return false;
  return image.Save(path, platform::IMAGE_FORMAT_GIF);
}

void BM_PreparePlanPicture(benchmark::State& state) {
  const QImage source = PlanPicture();
  const std::string path = TempPath();
  for (auto _ : state) {
    if (!PreparePlan(source, path)) state.SkipWithError("a step of the pipeline failed");
  }
  // Peak memory of one more run over what was in use before it.
  const long long before = g_inUse.load();
  g_peak.store(before);
  PreparePlan(source, path);
  const double copy = double(kWidth) * kHeight;
  // The source picture counts as one copy; the pipeline's own peak adds to it.
  state.counters["peak_copies"] = 1.0 + double(g_peak.load() - before) / copy;
  std::remove(path.c_str());
}
BENCHMARK(BM_PreparePlanPicture)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
