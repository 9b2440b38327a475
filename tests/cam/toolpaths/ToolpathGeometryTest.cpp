// Toolpath geometry: pass counts, the output layer's name, and the move lists of closed and open
// curves, drilling with and without pecks, tabs over bridges and the follow-on start.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "cam/toolpaths/AlongVector.h"
#include "cam/toolpaths/Profiling.h"
#include "cam/toolpaths/Toolpath.h"
#include "cam/toolpaths/ToolpathGeometry.h"
#include "drawing/model/Bridge.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/CurveCamData.h"
#include "drawing/model/RBKCurves.h"
#include "support/EntityFixture.h"
#include "support/ToolpathFixture.h"

namespace {

// These tests run a toolpath through ComputeToolpathGeometry and check the moves it writes into a
// second drawing. Job makes the toolpath, and the item's paths are generated into the source
// drawing before the geometry is computed, by VectorItem for the simple outlines and by the
// profiling calls for the tabs. Moves then flattens the output into depths, colours and flags,
// which ExpectMoves compares in order, so a missing, extra or swapped move fails.
class ToolpathGeometry : public CamToleranceTest {};

// The heights and the id set here come back in the expected results: 20 is the home height, 5 the
// safe height, and id 3 appears in the layer name Id-3_Job and in the lookups of generated paths.
std::unique_ptr<CToolpath> Job(int kind, double depth, double step) {
  auto t = std::make_unique<CToolpath>();
  t->m_nKind = kind;
  t->m_nId = 3;
  t->m_strName = "Job";
  t->m_MainTool.m_nType = kToolSlotDrill;
  t->m_MainTool.m_dDiameter = 6;
  t->m_MainTool.m_dFluteLength = 20;
  t->m_MainTool.m_dStepdown = step;
  t->m_dFinalDepth = depth;
  t->m_dSafeZ = 5;
  t->m_dHomeZ = 20;
  return t;
}

// One move: 'P' a vertical move (point), 'L' a positioning line, 'C' a cut; its depths, colour and
// final-pass flag.
struct Move {
  char kind;
  double from, to;
  int colour;
  // Read from the entity's line weight. In a contour the retract after the last cut carries it as
  // well; after drilling only the last downward move does.
  int final;
};

std::vector<Move> Moves(const CRBKCurves& out) {
  std::vector<Move> moves;
  for (int i = 0; i < out.GetSize(); ++i) {
    const CCadEntity& e = *out.GetAt(i);
    double from = 0, to = 0;
    uint8_t positioning = 0, rapid = 0;
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(e.GetMoveData(&from, &to, &positioning, &rapid)) << i;
    // Moves carry their move data only, never the CAM data of the curves they cut along.
    EXPECT_EQ(e.GetCamData(), nullptr) << i;
    // The point type is tested before the positioning flag, so every vertical move is 'P', whether
    // it plunges into material or travels above it; the colour tells these apart.
    const char kind = e.GetType() == KIND_POINT ? 'P' : (positioning ? 'L' : 'C');
    moves.push_back({kind, from, to, e.GetColor(), e.m_nLineweight});
  }
  return moves;
}

void ExpectMoves(const std::vector<Move>& got, const std::vector<Move>& expected) {
  // On a different length this leaves the helper before the loop can index past the end of the
  // shorter list.
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].kind, expected[i].kind);
    EXPECT_NEAR(got[i].from, expected[i].from, 1e-9);
    EXPECT_NEAR(got[i].to, expected[i].to, 1e-9);
    EXPECT_EQ(got[i].colour, expected[i].colour);
    EXPECT_EQ(got[i].final, expected[i].final);
  }
}

// An along-vector item of the outline, its paths generated.
CCadEntity* VectorItem(CRBKCurves& drawing, CToolpath& job, std::initializer_list<CPoint2D> outline) {
  CCadEntity* e = drawing.AddNew(nullptr);
  e->SetPath(Poly(outline)->GetPath(1), true, KIND_POLYLINE);
  e->GetCamData(true);
  // Replaces the item list, so the job works on this entity alone; a second call with the same job
  // would drop the first item.
  job.m_Items = {static_cast<uint32_t>(e->GetId())};
  ComputeAlongVectorPaths(*e, job, drawing);
  return e;
}

}  // namespace

TEST_F(ToolpathGeometry, PassCountsAndLayerName) {
  // 10 / 3 is rounded up to 4, while 9 / 3 divides evenly and gets no extra pass. A depth of zero,
  // or a step of zero or less, gives 0 passes.
  EXPECT_EQ(GetPassCount(10, 3), 4);
  EXPECT_EQ(GetPassCount(9, 3), 3);
  EXPECT_EQ(GetPassCount(6, 2), 3);
  EXPECT_EQ(GetPassCount(0, 2), 0);
  EXPECT_EQ(GetPassCount(5, 0), 0);
  EXPECT_EQ(GetPassCount(5, -1), 0);
  CToolpath t;
  t.m_nId = 12;
  t.m_strName = "Slot: A/B";
  // The colon, the space and the slash each become one underscore, with no merging of neighbours.
  EXPECT_EQ(GetOutputLayerName(t), "Id-12_Slot__A_B");
  t.m_strName = "<x>\\\"';?*,=`long name beyond the limit";
  // The name is cut as well: the result has 31 characters, 6 of them the prefix Id-12_ and 25 from
  // the name.
  EXPECT_EQ(GetOutputLayerName(t), "Id-12__x__________long_name_bey");
  // The colours used in the move lists below: 3 for travel from and to home, 5 for approaches and
  // retracts, 1 for cutting.
  EXPECT_EQ(GetMoveColour(true, true), 3);
  EXPECT_EQ(GetMoveColour(true, false), 5);
  EXPECT_EQ(GetMoveColour(false, false), 1);
}

TEST_F(ToolpathGeometry, ClosedCurveIsCutPassAfterPassWithoutLifting) {
  CRBKCurves drawing, out;
  auto job = Job(kToolpathAlongVector, 6, 2);
  VectorItem(drawing, *job, {{20, 0}, {30, 0}, {30, 10}, {20, 10}, {20, 0}});
  EXPECT_TRUE(job->ComputeToolpathGeometry(drawing, out, 0, 0, 0, true, true));
  // Depth 6 in steps of 2 gives passes at -2, -4 and -6. The curve ends where it starts, so the
  // tool plunges on from -2 to -4 on the spot, and the only retract to 5 comes after the last
  // pass.
  ExpectMoves(Moves(out), {{'P', 20, 20, 3, 0},
                           {'P', 20, 5, 5, 0},
                           {'L', 5, 5, 5, 0},
                           {'P', 5, 0, 5, 0},
                           {'P', 0, -2, 1, 0},
                           {'C', -2, -2, 1, 0},
                           {'P', -2, -4, 1, 0},
                           {'C', -4, -4, 1, 0},
                           {'P', -4, -6, 1, 1},
                           {'C', -6, -6, 1, 1},
                           {'P', -6, 5, 5, 1},
                           {'L', 5, 5, 3, 0},
                           {'P', 5, 20, 3, 0}});
  const int layer = out.GetAt(0)->GetLayer();
  EXPECT_EQ(out.GetLayerName(static_cast<int16_t>(layer)), "Id-3_Job");
  for (int i = 0; i < out.GetSize(); ++i) EXPECT_EQ(out.GetAt(i)->GetLayer(), layer);
}

TEST_F(ToolpathGeometry, OpenCurveIsApproachedForEveryPass) {
  CRBKCurves drawing, out;
  auto job = Job(kToolpathAlongVector, 6, 2);
  VectorItem(drawing, *job, {{20, 0}, {30, 0}, {30, 10}});
  job->ComputeToolpathGeometry(drawing, out, 0, 0, 0, false, true);
  const std::vector<Move> moves = Moves(out);
  int approaches = 0, cuts = 0;
  for (const Move& m : moves) {
    // Colour 5 leaves out the closing line towards home, which is also a positioning line but has
    // colour 3.
    approaches += m.kind == 'L' && m.colour == 5;
    cuts += m.kind == 'C';
  }
  // The curve ends at (30, 10), away from its start at (20, 0), so each of the 6 / 2 = 3 passes
  // needs its own approach.
  EXPECT_EQ(approaches, 3);
  EXPECT_EQ(cuts, 3);
  // Start depth equal to final depth: only the start and the return home.
  CRBKCurves flat;
  job->m_dFinalDepth = 0;
  job->ComputeToolpathGeometry(drawing, flat, 0, 0, 0, false, true);
  ExpectMoves(Moves(flat), {{'P', 20, 20, 3, 0}, {'P', 20, 5, 5, 0}, {'L', 5, 5, 3, 0}, {'P', 5, 20, 3, 0}});
}

TEST_F(ToolpathGeometry, StepOfZeroIsNotComputable) {
  CRBKCurves drawing, out;
  auto job = Job(kToolpathAlongVector, 6, 0);
  VectorItem(drawing, *job, {{0, 0}, {10, 0}});
  EXPECT_FALSE(job->ComputeToolpathGeometry(drawing, out, 0, 0, 0, false, true));
  // Positioning moves may still have been written; only cuts are ruled out.
  for (const Move& m : Moves(out)) EXPECT_NE(m.kind, 'C');
}

TEST_F(ToolpathGeometry, DrillingVisitsEachPointOnceAndPecks) {
  CRBKCurves drawing;
  auto job = Job(kToolpathDrilling, 10, 4);
  job->m_bDrillVertices = 1;
  job->m_dDrillClearance = 1;
  CCadEntity* e = VectorItem(drawing, *job, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
  ComputeDrillPoints(*e, *job, drawing);
  CRBKCurves plain;
  job->ComputeToolpathGeometry(drawing, plain, 0, 0, 0, false, true);
  std::vector<CPoint2D> visits;
  for (int i = 0; i < plain.GetSize(); ++i) {
    CPoint2D end;
    // Lines of colour 5 are the approaches to the holes, and end point 1 is where such a line
    // arrives.
    if (plain.GetAt(i)->GetType() == KIND_LINE && plain.GetAt(i)->GetColor() == 5 &&
        plain.GetAt(i)->GetEndPointPt(1, &end))
      visits.push_back(end);
  }
  // The centre of the square, then its four corners. The outline lists (0, 0) twice, as first and
  // last point, but it is drilled once.
  const std::vector<CPoint2D> expected = {{5, 5}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  ASSERT_EQ(visits.size(), expected.size());
  for (size_t i = 0; i < visits.size(); ++i) {
    EXPECT_NEAR(visits[i].x, expected[i].x, 1e-9) << i;
    EXPECT_NEAR(visits[i].y, expected[i].y, 1e-9) << i;
  }
  // Pecks: a third of the depth deeper each time, back to the clearance between them.
  job->m_bPeckDrilling = 1;
  // Without the vertices the centre is the only hole, so the list below has a single approach.
  job->m_bDrillVertices = 0;
  ComputeDrillPoints(*e, *job, drawing);
  CRBKCurves pecked;
  job->ComputeToolpathGeometry(drawing, pecked, 0, 0, 0, false, true);
  const double third = 10.0 / 3;
  // Depth 10 with a step of 4 takes three pecks of 10 / 3 each, not 4, 4 and 2. Each peck starts
  // from the clearance of 1, and only the last one has the final flag.
  ExpectMoves(Moves(pecked), {{'P', 20, 20, 3, 0},
                              {'P', 20, 5, 5, 0},
                              {'L', 5, 5, 5, 0},
                              {'P', 5, 1, 5, 0},
                              {'P', 1, -third, 1, 0},
                              {'P', -third, 1, 5, 0},
                              {'P', 1, -2 * third, 1, 0},
                              {'P', -2 * third, 1, 5, 0},
                              {'P', 1, -10, 1, 1},
                              {'P', -10, 5, 5, 0},
                              {'L', 5, 5, 3, 0},
                              {'P', 5, 20, 3, 0}});
}

TEST_F(ToolpathGeometry, TabsKeepTheirHeightOverBridges) {
  CRBKCurves drawing, out;
  auto outline = Poly({{0, 0}, {100, 0}, {100, 60}, {0, 60}, {0, 0}});
  CCadEntity* region = Region(drawing, *outline);
  CBridgeArray& bridges = region->GetCamData(false)->Bridges();
  bridges.Add(CPoint2D(50, 0), 10, 3, -1);
  bridges.Add(CPoint2D(100, 30), 10, 3, -1);
  bridges.m_dHeight = 3;
  auto job = Job(kToolpathProfiling, 9, 1.8);
  job->m_Items = {static_cast<uint32_t>(region->GetId())};
  job->GenerateMainPaths(drawing, true);
  job->GenerateBridgePaths(drawing, true);
  // Two tabs must split the contour into at least two pieces; without them the distance checks
  // below would prove nothing about tabs.
  ASSERT_GE(Tagged(region->GetCamData(false)->BridgePaths(), 3).size(), 2u);
  EXPECT_TRUE(job->ComputeToolpathGeometry(drawing, out, 0, 0, 0, false, true));
  const double W = 6, L = 10;
  std::vector<double> cutDepths;
  for (int i = 0; i < out.GetSize(); ++i) {
    const CCadEntity& e = *out.GetAt(i);
    double from = 0, to = 0;
    uint8_t positioning = 0, rapid = 0;
    ASSERT_TRUE(e.GetMoveData(&from, &to, &positioning, &rapid));
    // A cut carries its move data, not the region's bridges or generated curves.
    EXPECT_EQ(e.GetCamData(), nullptr) << i;
    EXPECT_FALSE(e.HasMainPaths(3) || e.HasBridgePaths(3)) << i;
    if (e.GetType() == KIND_POINT || positioning) {
      // Hops between pieces of the deepest pass go over the tabs at the safe height.
      if (e.GetType() == KIND_LINE) {
        // Either the safe height or the top of the tabs, -9 + 3 = -6.
        EXPECT_TRUE(from == 5 || from == -6) << i;
      }
      continue;
    }
    // Only consecutive repeats are dropped, so a pass that alternates between two depths shows up
    // as alternating entries.
    if (cutDepths.empty() || cutDepths.back() != from) cutDepths.push_back(from);
    // Cuts at or above the tab tops may cross the tabs; the margin keeps a rounded -6 from
    // counting as deeper.
    if (from >= -6 - 1e-9) continue;
    for (const CPoint2D& p : Samples(e, 0.1)) {
      // The tab centres moved outwards by the tool radius of 3, onto the line the tool's centre
      // follows around the region.
      for (const CPoint2D& b : {CPoint2D(50, -3), CPoint2D(103, 30)}) {
        // Half the tab length plus the tool radius, 5 + 3 = 8: at that distance the tool's edge
        // just reaches the end of the tab.
        EXPECT_GE(std::hypot(p.x - b.x, p.y - b.y), L / 2 + W / 2 - 0.001) << i;
      }
    }
  }
  // Full passes, then the crossing pass alternating between pieces at 7.2 and gaps at 6, then 9.
  ASSERT_GE(cutDepths.size(), 5u);
  // 9 / 1.8 gives five passes, at 1.8, 3.6, 5.4, 7.2 and 9. The first three stay above the tab
  // tops at 6 and run uninterrupted.
  EXPECT_NEAR(cutDepths[0], -1.8, 1e-9);
  EXPECT_NEAR(cutDepths[1], -3.6, 1e-9);
  EXPECT_NEAR(cutDepths[2], -5.4, 1e-9);
  bool gap = false, deepest = false;
  // The order of the remaining depths is not checked, only that each is one of the three and that
  // both 6 and 9 occur.
  for (size_t i = 3; i < cutDepths.size(); ++i) {
    EXPECT_TRUE(std::fabs(cutDepths[i] + 7.2) < 1e-9 || std::fabs(cutDepths[i] + 6) < 1e-9 ||
                std::fabs(cutDepths[i] + 9) < 1e-9)
        << cutDepths[i];
    gap |= std::fabs(cutDepths[i] + 6) < 1e-9;
    deepest |= std::fabs(cutDepths[i] + 9) < 1e-9;
  }
  EXPECT_TRUE(gap);
  EXPECT_TRUE(deepest);
}
