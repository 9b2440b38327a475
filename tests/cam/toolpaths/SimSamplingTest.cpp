// Sampling of move entities for the simulation: tool-centre points of vertical moves, lines,
// polylines with arcs and arc moves; the final-pass cut samples; pressing the tool into the block.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "cam/toolpaths/CamTool.h"
#include "cam/toolpaths/MoldedBlock.h"
#include "cam/toolpaths/SimSampling.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/RBKCurves.h"
#include "mesh/Point3DArray.h"
#include "platform/MessageRecorder.h"
#include "support/ToolpathFixture.h"

namespace {

class SimSampling : public CamToleranceTest {};

// A move: its depths, flags and final-pass flag set as the move lists carry them.
CCadEntity& Move(CCadEntity& e, double from, double to, bool positioning, bool finalPass = true) {
  e.SetMoveData(from, to, positioning, false);
  e.m_nLineweight = finalPass ? 1 : 0;
  return e;
}

std::unique_ptr<CCadEntity> PointMove(double x, double y, double from, double to, bool positioning) {
  auto e = std::make_unique<CCadEntity>(-1);
  e->SetPoint(x, y, 0, 0, 5.0, std::string(), 0.0);
  Move(*e, from, to, positioning);
  return e;
}

std::unique_ptr<CCadEntity> LineMove(CPoint2D a, CPoint2D b, double from, double to, bool positioning) {
  auto e = std::make_unique<CCadEntity>(-1);
  e->SetLinePath(a.x, a.y, b.x, b.y);
  e->m_nKind = KIND_LINE;
  Move(*e, from, to, positioning);
  return e;
}

struct P {
  double x, y, z;
  int flag;
};

std::vector<P> Points(const CPoint3DArray& a) {
  std::vector<P> out;
  for (int i = 0; i < a.GetSize(); ++i) out.push_back({a[i].x, a[i].y, a[i].z, a[i].flag});
  return out;
}

void ExpectPoints(const std::vector<P>& got, const std::vector<P>& expected, double tol = 1e-9) {
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(got[i].x, expected[i].x, tol);
    EXPECT_NEAR(got[i].y, expected[i].y, tol);
    EXPECT_NEAR(got[i].z, expected[i].z, tol);
    EXPECT_EQ(got[i].flag, expected[i].flag);
  }
}

TEST_F(SimSampling, StraightMovesAreSampledAtTheirStepWhenItFits) {
  // A vertical move from 0 to -6 at the positioning step 2.
  CPoint3DArray points;
  EXPECT_TRUE(AppendSimulationPoints(*PointMove(4, 5, 0, -6, true), points, 100, 2, 0.01));
  ExpectPoints(Points(points), {{4, 5, 0, 1}, {4, 5, -2, 1}, {4, 5, -4, 1}, {4, 5, -6, 1}});
  // A cutting line at the cutting step, linear in x, y and depth.
  points.RemoveAllPoints();
  EXPECT_TRUE(AppendSimulationPoints(*LineMove({0, 0}, {6, 8}, -1, -1, false), points, 4, 100, 0.01));
  ExpectPoints(Points(points), {{0, 0, -1, 0}, {2.4, 3.2, -1, 0}, {4.8, 6.4, -1, 0}, {6, 8, -1, 0}});
  // A step longer than the move gives its end alone.
  points.RemoveAllPoints();
  EXPECT_TRUE(AppendSimulationPoints(*LineMove({0, 0}, {3, 0}, 2, 2, true), points, 1, 5, 0.01));
  ExpectPoints(Points(points), {{3, 0, 2, 1}});
  // Without move data nothing is added and the answer is false.
  CCadEntity bare;
  bare.SetLinePath(0, 0, 1, 1);
  bare.m_nKind = KIND_LINE;
  EXPECT_FALSE(AppendSimulationPoints(bare, points, 1, 1, 0.01));
  std::vector<CPointXYZ> samples;
  EXPECT_FALSE(SampleCutMove(bare, samples, 1));
  CMoldedBlock block;
  EXPECT_FALSE(MoldBlock(bare, block, nullptr));
  EXPECT_EQ(points.GetSize(), 1);
}

TEST_F(SimSampling, PolylineCutStartsTwiceAndFlattensItsArcs) {
  // One 10-unit straight segment at step 4: the start, the points at 0, 4, 8 and the end.
  auto straight = Poly({{0, 0}, {10, 0}});
  Move(*straight, -2, -2, false);
  CPoint3DArray points;
  EXPECT_TRUE(AppendSimulationPoints(*straight, points, 4, 20, 0.01));
  ExpectPoints(Points(points), {{0, 0, -2, 0}, {0, 0, -2, 0}, {4, 0, -2, 0}, {8, 0, -2, 0}, {10, 0, -2, 0}});
  // A clockwise half circle of radius 5 after a straight piece: every flattened vertex on the arc
  // on its clockwise side (y >= 0 between x 10 and 20), the last at its end.
  auto curved = Poly({{0, 0}, {10, 0}});
  curved->AddArc(15, 0, 5, std::numbers::pi, -std::numbers::pi, false);
  Move(*curved, -3, -3, false);
  points.RemoveAllPoints();
  EXPECT_TRUE(AppendSimulationPoints(*curved, points, 20, 20, 0.01));
  const std::vector<P> got = Points(points);
  ASSERT_GT(got.size(), 10u);
  EXPECT_NEAR(got.back().x, 20, 1e-9);
  EXPECT_NEAR(got.back().y, 0, 1e-9);
  for (size_t i = 2; i < got.size(); ++i) {
    EXPECT_NEAR(std::hypot(got[i].x - 15, got[i].y), 5.0, 1e-6) << i;
    EXPECT_GE(got[i].y, -1e-9) << i;
    EXPECT_EQ(got[i].z, -3);
  }
  // The chords stay within the tolerance of the arc.
  for (size_t i = 3; i < got.size(); ++i) {
    const double mx = (got[i].x + got[i - 1].x) / 2 - 15, my = (got[i].y + got[i - 1].y) / 2;
    EXPECT_LE(5.0 - std::hypot(mx, my), 0.01 + 1e-9) << i;
  }
}

TEST_F(SimSampling, ArcAndCircleMovesAreSampledLikeOneSegmentPaths) {
  CCadEntity arc;
  arc.SetArcFromAngles(0, 0, 10, 0, std::numbers::pi / 2);
  arc.m_nKind = KIND_ARC;
  Move(arc, 1, 1, false);
  CPoint3DArray points;
  EXPECT_TRUE(AppendSimulationPoints(arc, points, 5, 25, 0.05));
  ASSERT_GT(points.GetSize(), 3);
  EXPECT_NEAR(points[0].x, 10, 1e-9);
  EXPECT_NEAR(points.GetLast().y, 10, 1e-9);
  std::vector<CPointXYZ> samples;
  EXPECT_TRUE(SampleCutMove(arc, samples, 5));
  // Length 5 pi: fractions 0, 5, 10 and 15 along it, then the end.
  ASSERT_EQ(samples.size(), 5u);
  EXPECT_NEAR(samples[1].x, 10 * std::cos(0.5), 1e-9);
  EXPECT_NEAR(samples[1].y, 10 * std::sin(0.5), 1e-9);
  EXPECT_NEAR(samples[4].x, 0, 1e-9);
  EXPECT_NEAR(samples[4].y, 10, 1e-9);
  CCadEntity circle;
  circle.SetCircle(0, 0, 2);
  circle.m_nKind = KIND_CIRCLE;
  Move(circle, 0, 0, false);
  samples.clear();
  EXPECT_TRUE(SampleCutMove(circle, samples, 1));
  EXPECT_EQ(samples.size(), 14u);  // 4 pi: 13 fractions and the end
  for (const CPointXYZ& p : samples) EXPECT_NEAR(std::hypot(p.x, p.y), 2.0, 1e-9);
}

TEST_F(SimSampling, CutSamplesComeOnlyFromFinalPassCuts) {
  std::vector<CPointXYZ> samples;
  EXPECT_TRUE(SampleCutMove(*PointMove(1, 1, 5, 0, true), samples, 1));
  auto upper = Poly({{0, 0}, {3, 0}});
  Move(*upper, 2, 2, false, false);
  EXPECT_TRUE(SampleCutMove(*upper, samples, 1));
  EXPECT_TRUE(samples.empty());
  // Straight pieces of a polyline always give their start: a step longer than a piece gives its
  // start and its end.
  auto cut = Poly({{0, 0}, {3, 0}, {3, 1}});
  Move(*cut, 2, 2, false);
  EXPECT_TRUE(SampleCutMove(*cut, samples, 2));
  const std::vector<std::pair<double, double>> expected = {{0, 0}, {2, 0}, {3, 0}, {3, 0}, {3, 1}};
  ASSERT_EQ(samples.size(), expected.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    EXPECT_NEAR(samples[i].x, expected[i].first, 1e-9) << i;
    EXPECT_NEAR(samples[i].y, expected[i].second, 1e-9) << i;
    EXPECT_EQ(samples[i].z, 2);
  }
}

class SimMolding : public SimSampling {
 protected:
  void SetUp() override {
    SimSampling::SetUp();
    Init(40, 20, 1.0, 4);
  }
  // The block 0..width x 0..height, 10 thick, with a slot drill of the diameter.
  void Init(double width, double height, double resolution, double diameter) {
    CExtents2D r;
    r.Set(0, 0, width, height);
    ASSERT_EQ(m_block.Init(r, 10, resolution), 1);
    CCamTool tool;
    tool.m_nType = kToolSlotDrill;
    tool.m_dDiameter = diameter;
    tool.m_dFluteLength = 20;
    CRBKCurves shape;
    tool.DrawProfile(shape);
    ASSERT_GT(shape.GetSize(), 0);
    m_block.SetTool(*shape.GetAt(0), diameter, true);
  }
  int Lowered() const {
    int n = 0;
    float h = 0;
    for (int j = 0; j < m_block.GetRows(); ++j)
      for (int i = 0; i < m_block.GetColumns(); ++i) n += m_block.GetHeight(i, j, &h) && h < 10.0f;
    return n;
  }
  float Height(int i, int j) const {
    float h = -1;
    m_block.GetHeight(i, j, &h);
    return h;
  }
  CMoldedBlock m_block;
};

TEST_F(SimMolding, FinalPassCutsCarveTheirSwathAndOtherMovesDoNot) {
  platform::ScopedMessageRecorder recorder;
  // Positioning moves and cuts of an upper pass leave the block as it is.
  EXPECT_TRUE(MoldBlock(*LineMove({5, 10}, {35, 10}, 4, 4, true), m_block, nullptr));
  auto upper = Poly({{5, 10}, {35, 10}});
  Move(*upper, 4, 4, false, false);
  EXPECT_TRUE(MoldBlock(*upper, m_block, nullptr));
  EXPECT_EQ(Lowered(), 0);
  // A final-pass cut lowers every node within 2 of the line to its depth.
  auto cut = Poly({{5, 10}, {35, 10}});
  Move(*cut, 4, 4, false);
  EXPECT_TRUE(MoldBlock(*cut, m_block, nullptr));
  for (int i = 5; i <= 35; ++i) {
    for (int j = 9; j <= 11; ++j) EXPECT_FLOAT_EQ(Height(i, j), 4.0f) << i << "," << j;
    EXPECT_EQ(Height(i, 7), 10.0f) << i;
    EXPECT_EQ(Height(i, 13), 10.0f) << i;
  }
  EXPECT_EQ(Height(2, 10), 10.0f);
  // A cut above the block's top presses nothing.
  auto high = Poly({{5, 2}, {35, 2}});
  Move(*high, 12, 12, false);
  const int before = Lowered();
  EXPECT_TRUE(MoldBlock(*high, m_block, nullptr));
  EXPECT_EQ(Lowered(), before);
  // A final plunge presses at its lower depth.
  EXPECT_TRUE(MoldBlock(*PointMove(20, 3, 10, 1, false), m_block, nullptr));
  EXPECT_FLOAT_EQ(Height(20, 3), 1.0f);
}

TEST_F(SimMolding, StoppingTheProgressEndsThePressingOfTheMove) {
  platform::ScopedMessageRecorder recorder;
  // More than 500 points advance the bar; the stop asked at the first position ends the move.
  Init(400, 20, 4.0, 1);
  auto cut = Poly({{0, 10}, {400, 10}});
  Move(*cut, 5, 5, false);
  recorder.StopProgressAfter(2);
  std::unique_ptr<platform::IProgress> progress =
      recorder.CreateProgress("Job", platform::ProgressKind::Stoppable);
  EXPECT_TRUE(MoldBlock(*cut, m_block, progress.get()));
  EXPECT_EQ(recorder.progressPositions.size(), 2u);
  EXPECT_TRUE(progress->IsStopRequested());
  EXPECT_FLOAT_EQ(Height(4, 40), 5.0f);
  EXPECT_EQ(Height(400, 40), 10.0f);
  EXPECT_EQ(Height(1599, 40), 10.0f);
}

}  // namespace
