// The machining-code writer: 1,000,000 moves written through the installed description file
// "gcode_arc_mm.con", beside a plain fwrite of the same bytes (line by line and in one block) in the
// same run, with the ratios as counters; and the same count as the segments of one polyline move.
// Files go to /dev/shm when it exists: a memory file system, so that both sides measure the work
// of writing rather than the disk (the writer's flush to disk before its rename costs nothing there).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "cam/toolpaths/MachiningCode.h"
#include "cam/toolpaths/PostProcessor.h"
#include "cam/toolpaths/Toolpath.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/RBKCurves.h"

namespace {

constexpr int kMoves = 1000000;

using Clock = std::chrono::steady_clock;

std::string OutputPath(const char* name) {
  static const std::string folder = std::filesystem::is_directory("/dev/shm") ? "/dev/shm/" : "/tmp/";
  return folder + "qm-bench-" + name;
}

CCamPostProcessor& LoadedPost() {
  static CCamPostProcessor post(false);
  static const bool loaded =
      post.LoadFile(std::string(QM_INSTALL_FOLDER) + "InstPostProcessor/gcode_arc_mm.con") == 1;
  if (!loaded) std::abort();
  return post;
}

// The coordinates of move i: a zig-zag over a 300 x 200 field in steps of 0.0137.
double MoveX(int i) { return std::fmod(i * 0.0137, 300.0); }
double MoveY(int i) { return (i / 1000) * 0.2 + (i % 2) * 0.05; }

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

std::string ReadFile(const std::string& path) {
  std::error_code ec;
  std::string bytes(static_cast<size_t>(std::filesystem::file_size(path, ec)), '\0');
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
  }
  return bytes;
}

// The bytes written with fwrite, one call per line (as a writer without a buffer of its own
// would) or in one call.
double FwriteSeconds(const std::string& bytes, bool perLine) {
  const std::string path = OutputPath("fwrite.nc");
  const auto start = Clock::now();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (perLine) {
    size_t from = 0;
    while (from < bytes.size()) {
      size_t end = bytes.find('\n', from);
      end = end == std::string::npos ? bytes.size() : end + 1;
      std::fwrite(bytes.data() + from, 1, end - from, f);
      from = end;
    }
  } else {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
  }
  std::fclose(f);
  const double seconds = Seconds(start);
  // The peer wrote the very same bytes.
  const bool same = ReadFile(path) == bytes;
  std::remove(path.c_str());
  return same ? seconds : -1.0;
}

void Report(benchmark::State& state, double writer, const std::string& path) {
  const std::string bytes = ReadFile(path);
  const double lines = FwriteSeconds(bytes, true);
  const double block = FwriteSeconds(bytes, false);
  // One line per move at least, and both fwrite copies equal to the writer's file.
  if (static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')) < static_cast<size_t>(kMoves))
    state.SkipWithError("the program holds fewer lines than moves");
  if (lines < 0 || block < 0) state.SkipWithError("fwrite did not write the same bytes");
  state.SetIterationTime(writer);
  state.counters["MB"] = bytes.size() / 1e6;
  state.counters["writer_ms"] = writer * 1e3;
  state.counters["fwrite_lines_ms"] = lines * 1e3;
  state.counters["fwrite_block_ms"] = block * 1e3;
  state.counters["x_fwrite_lines"] = writer / lines;
  state.counters["x_fwrite_block"] = writer / block;
  // QM_BENCH_KEEP names a folder that keeps the writer's files, for comparing outputs across builds.
  if (const char* keep = std::getenv("QM_BENCH_KEEP")) {
    std::error_code ec;
    std::filesystem::copy_file(path, std::filesystem::path(keep) / std::filesystem::path(path).filename(),
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) state.SkipWithError("the writer's file could not be kept");
  }
  std::remove(path.c_str());
}

// One program per iteration: the moves written between Begin and End, then the comparison.
template <class Moves>
void RunProgram(benchmark::State& state, const char* name, Moves moves) {
  CCamPostProcessor& post = LoadedPost();
  CCamTool tool;
  tool.m_dFeedRate = 20;
  const std::string path = OutputPath(name);
  for (auto _ : state) {
    const auto start = Clock::now();
    post.OpenOutput(path);
    post.SetToolpathVariables(0, 0, 20, 5, "Bench");
    post.Begin(tool);
    moves(post);
    post.End();
    if (!post.CloseOutput()) state.SkipWithError("the output was not written");
    Report(state, Seconds(start), path);
  }
}

// 1,000,000 straight feed moves through the post processor.
void BM_WriteMillionMoves(benchmark::State& state) {
  RunProgram(state, "moves.nc", [](CCamPostProcessor& post) {
    post.FeedZ(-1, true);
    for (int i = 0; i < kMoves; ++i) post.FeedXY(MoveX(i), MoveY(i), i == 0);
  });
}
BENCHMARK(BM_WriteMillionMoves)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The same count as the segments of one polyline move entity (every tenth an arc).
void BM_WritePolylineMillionSegments(benchmark::State& state) {
  CCadEntity move(-1);
  move.SetPath(nullptr, false, KIND_POLYLINE);
  for (int i = 0; i <= kMoves; ++i) {
    if (i % 10 == 9)
      move.AddArc(MoveX(i - 1) + 0.05, MoveY(i - 1), 0.05, 3.14159265358979, -3.14159265358979 / 2, false);
    else
      move.AddPoint(MoveX(i), MoveY(i));
  }
  move.m_nKind = KIND_POLYLINE;
  move.SetMoveData(-1, -1, 0, 0);
  RunProgram(state, "polyline.nc",
             [&move](CCamPostProcessor& post) { WritePolylineMoves(post, move, 0.01); });
  state.counters["segments"] = move.GetPathSegmentCount(move.GetPath(1));
}
BENCHMARK(BM_WritePolylineMillionSegments)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// A profile of a 100 mm square with values at the bounds: 0 a step-down below a hundredth of a
// millimetre (refused), 1 a depth of 6000 passes (not computable), 2 the most passes a part may
// take (5000, computed and written). Each must answer well within a second.
void BM_ToolpathAtTheBounds(benchmark::State& state) {
  CRBKCurves drawing;
  CCadEntity outline(-1);
  outline.SetPath(nullptr, false, KIND_POLYLINE);
  for (const auto& [x, y] : {std::pair{0.0, 0.0}, {100.0, 0.0}, {100.0, 100.0}, {0.0, 100.0}, {0.0, 0.0}})
    outline.AddPoint(x, y);
  outline.m_nKind = KIND_POLYLINE;
  CCadEntity* region = drawing.AddNew(nullptr);
  if (region->MakeRegion(outline, true) != 1) state.SkipWithError("no region");
  region->GetCamData(true);
  CToolpath toolpath;
  toolpath.m_nKind = kToolpathProfiling;
  toolpath.m_nId = 1;
  toolpath.m_MainTool.m_nType = kToolSlotDrill;
  toolpath.m_MainTool.m_dDiameter = 6;
  toolpath.m_MainTool.m_dFluteLength = 20;
  toolpath.m_Items = {static_cast<uint32_t>(region->GetId())};
  const double steps[] = {1e-6, 0.1, 0.2};
  const double depths[] = {1000, 600, 1000};
  toolpath.m_MainTool.m_dStepdown = steps[state.range(0)];
  toolpath.m_dFinalDepth = depths[state.range(0)];
  toolpath.GenerateMainPaths(drawing, true);
  std::vector<SUncomputedPart> uncomputed;
  for (auto _ : state) {
    const auto start = Clock::now();
    CCamPostProcessor& post = LoadedPost();
    uncomputed.clear();
    WriteToolpathCode(toolpath, drawing, post, 1000, 0, 0, false, true, &uncomputed);
    state.SetIterationTime(Seconds(start));
  }
  state.counters["left out"] = static_cast<double>(uncomputed.size());
}
BENCHMARK(BM_ToolpathAtTheBounds)
    ->DenseRange(0, 2)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
