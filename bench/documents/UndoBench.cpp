// Undo snapshots: the UI thread's cost of a whole-drawing push against writing the same stream
// to memory, and the background compression against zlib's compress2 on the same bytes.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include "documents/UndoStack.h"
#include "drawing/model/MioMemFile.h"
#include "drawing/model/RBKCurves.h"

namespace {

// Builds a drawing of lines and times the parts of an undo step on it: saving the stream to
// memory, pushing a snapshot, and compressing the stream by the snapshot's own code or by zlib.
// The two compression rows take identical input from StreamOf, so their rates compare directly.
std::unique_ptr<CRBKCurves> MakeDrawing(int count) {
  auto drawing = std::make_unique<CRBKCurves>();
  for (int i = 0; i < count; ++i) {
    CCadEntity& e = *drawing->AddNew(nullptr);
    e.SetLinePath(i * 0.5, i % 977, i * 0.5 + 3, i % 613);
    e.m_nKind = KIND_LINE;
  }
  return drawing;
}

std::vector<uint8_t> StreamOf(CRBKCurves& drawing) {
  CMioMemFile file;
  drawing.Save(file, false, false);
  return file.Detach();
}

void BM_WriteStreamToMemory(benchmark::State& state) {
  auto drawing = MakeDrawing(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    CMioMemFile file;
    drawing->Save(file, false, false);
    benchmark::DoNotOptimize(file.GetLength());
  }
}
BENCHMARK(BM_WriteStreamToMemory)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_WholeDrawingPush(benchmark::State& state) {
  auto drawing = MakeDrawing(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    auto stack = std::make_unique<CUndoStack>(10);
    auto base = std::make_unique<CUndoRecord>();
    // The two untimed pushes give the stack a history, so that the timed push has a step before it
    // to compress.
    base->m_bNoCapture = true;
    stack->Push(drawing.get(), std::move(base));
    stack->Push(drawing.get(), nullptr);
    auto record = std::make_unique<CUndoRecord>();
    record->m_nKind = UNDO_WHOLE_DRAWING;
    state.ResumeTiming();
    // Captures the drawing and starts the compression of the step before; the worker runs on.
    stack->Push(drawing.get(), std::move(record));
    // The stack is torn down off the clock, so whatever its worker still has to do does not count
    // towards the push.
    state.PauseTiming();
    stack.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WholeDrawingPush)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SnapshotCompression(benchmark::State& state) {
  auto drawing = MakeDrawing(static_cast<int>(state.range(0)));
  const std::vector<uint8_t> stream = StreamOf(*drawing);
  for (auto _ : state) {
    state.PauseTiming();
    // A new slot is filled off the clock for each pass, so that Compress always starts from
    // uncompressed bytes.
    CUndoSnapshot slot;
    slot.NewFile(stream.size())->Write(stream.data(), stream.size());
    state.ResumeTiming();
    slot.Compress();
    benchmark::DoNotOptimize(slot.GetCompressedBytes().size());
  }
  // The rate counts uncompressed input bytes, as it does in the zlib row.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_SnapshotCompression)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ZlibCompress2(benchmark::State& state) {
  auto drawing = MakeDrawing(static_cast<int>(state.range(0)));
  const std::vector<uint8_t> stream = StreamOf(*drawing);
  // compressBound gives the worst-case output size, so compress2 cannot run out of room even on
  // data that does not shrink.
  std::vector<uint8_t> out(compressBound(stream.size()));
  for (auto _ : state) {
    // compress2 reads this as the room available and overwrites it with the compressed size, so it
    // is set afresh for each pass.
    uLongf length = out.size();
    compress2(out.data(), &length, stream.data(), stream.size(), Z_DEFAULT_COMPRESSION);
    benchmark::DoNotOptimize(length);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_ZlibCompress2)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
