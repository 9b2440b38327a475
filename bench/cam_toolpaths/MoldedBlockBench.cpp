// Molding the simulation's material block: a 1000 x 1000 mm stock at one cell per millimetre
// (1,000,000 nodes) carved by a raster of final-pass cuts 3 mm apart (a zig-zag of 333 lines
// across the whole block), with a 6 mm slot drill (7 x 7 nodes a pressing) and a 10 mm ball nose
// (11 x 11). Reports the millimetres of cut molded per second; each run sets up the block and
// builds the tool's tables.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "cam/toolpaths/CamTool.h"
#include "cam/toolpaths/MoldedBlock.h"
#include "cam/toolpaths/SimPackage.h"
#include "cam/toolpaths/SimSampling.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityKinds.h"
#include "drawing/model/RBKCurves.h"
#include "kernel/GkPrecision.h"
#include "mesh/Point3D.h"
#include "platform/BinaryStream.h"

namespace {

constexpr double kSide = 1000.0;
constexpr double kThickness = 20.0;
constexpr double kRasterStep = 3.0;

// One polyline cut of the last pass zig-zagging over the block at depth 15.
std::unique_ptr<CCadEntity> RasterCut() {
  auto cut = std::make_unique<CCadEntity>(-1);
  cut->SetPath(nullptr, false, KIND_POLYLINE);
  bool right = true;
  for (double y = 1.0; y < kSide; y += kRasterStep) {
    cut->AddPoint(right ? 1.0 : kSide - 1, y);
    cut->AddPoint(right ? kSide - 1 : 1.0, y);
    right = !right;
  }
  cut->m_nKind = KIND_POLYLINE;
  cut->SetMoveData(15.0, 15.0, 0, 0);
  cut->m_nLineweight = 1;
  return cut;
}

void MoldRaster(benchmark::State& state, int toolType, double diameter) {
  GkSetResolution(1e-6);
  GkSetToleranceFactor(10000.0);
  const std::unique_ptr<CCadEntity> cut = RasterCut();
  CCamTool tool;
  tool.m_nType = toolType;
  tool.m_dDiameter = diameter;
  tool.m_dFluteLength = 25;
  CRBKCurves shape;
  tool.DrawProfile(shape);
  CExtents2D rect;
  rect.Set(0, 0, kSide, kSide);
  // The cut's length: the passes across and the steps between them.
  std::vector<CPointXYZ> ends;
  SampleCutMove(*cut, ends, 1e9);
  double length = 0.0;
  for (size_t i = 1; i < ends.size(); ++i) length += ends[i - 1].Distance(ends[i]);
  CMoldedBlock block;
  for (auto _ : state) {
    block.Init(rect, kThickness, 1.0);
    block.SetTool(*shape.GetAt(0), diameter, toolType == kToolSlotDrill);
    MoldBlock(*cut, block, nullptr);
    float h = 0;
    block.GetHeight(500, 500, &h);
    benchmark::DoNotOptimize(h);
  }
  state.counters["nodes"] = static_cast<double>(block.GetColumns()) * block.GetRows();
  state.counters["cut_mm"] = length;
  state.counters["cut_mm/s"] = benchmark::Counter(length, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_MoldBlockSlotDrill6(benchmark::State& state) { MoldRaster(state, kToolSlotDrill, 6.0); }
void BM_MoldBlockBallNose10(benchmark::State& state) { MoldRaster(state, kToolBallNose, 10.0); }

// The 1,000,000-node block written into the package stream (4 MB of heights).
void BM_WriteMillionNodeBlock(benchmark::State& state) {
  CSimPackage package;
  CExtents2D rect;
  rect.Set(0, 0, kSide, kSide);
  package.m_Block.Init(rect, kThickness, 1.0);
  for (auto _ : state) {
    platform::CMemoryFile file;
    package.Write(file);
    benchmark::DoNotOptimize(file.GetLength());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 4000000);
}

}  // namespace

BENCHMARK(BM_MoldBlockSlotDrill6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoldBlockBallNose10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteMillionNodeBlock)->Unit(benchmark::kMillisecond);
