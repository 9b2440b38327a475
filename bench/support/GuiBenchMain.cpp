// Benchmark main for benchmarks that paint or lay out text: a Qt application (offscreen unless a
// platform is named), the "C" number locale, then every benchmark asked for.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <clocale>

int main(int argc, char** argv) {
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
