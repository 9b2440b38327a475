// The dash walk and linetype rendering: the solid threshold, fitted patterns, corners, phases and
// symbols along lines and circles.
#include <gtest/gtest.h>

#include <cmath>

#include "drawing/model/EntityPath.h"
#include "drawing/model/Linetype.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/ShapeRecord.h"
#include "drawing/model/Symbol.h"
#include "support/RenderFixture.h"

namespace {

// Builds a dashed linetype from (length, pen down) pairs, stored as the x and the pen flag of the
// points. ComputePatternLength comes last because it works from the steps just added: {{3, 1}, {1,
// 0}} is a pattern of 4.
CLinetypeDef Dashed(std::initializer_list<std::pair<double, int>> steps, bool fit = false) {
  CLinetypeDef lt("Dashed");
  lt.m_bSolid = 0;
  lt.m_bFit = fit ? 1 : 0;
  for (const auto& [x, down] : steps) lt.m_Dashes.AddXY(x, 0.0, static_cast<uint8_t>(down));
  lt.ComputePatternLength();
  return lt;
}

// Record coordinates are relative to the list's origin, which cancels out of the length and is
// added back only for end. The start of a continuation is taken from the end of the record before
// it, so for such a record i must be at least 1.
double RecordLength(const CShapeRecordList& list, int i, CPoint2D* end = nullptr) {
  const CShapeRecord* r = list.GetAt(i);
  const CPoint2D o = list.GetOrigin();
  double x1 = r->m_x1, y1 = r->m_y1;
  if (r->m_nKind == SHAPE_CONTINUATION) {
    const CShapeRecord* p = list.GetAt(i - 1);
    x1 = p->m_x2;
    y1 = p->m_y2;
  }
  if (end) *end = CPoint2D(o.x + r->m_x2, o.y + r->m_y2);
  return std::hypot(r->m_x2 - x1, r->m_y2 - y1);
}

}  // namespace

TEST_F(RenderTest, PatternOfTenTolerancesIsDashedAndShorterOnesSolid) {
  // 0.1 + 0.1 = 0.2 = 10 x 0.02 exactly.
  CLinetypeDef lt = Dashed({{0.1, 1}, {0.1, 0}});
  CShapeRecordList list;
  list.AddDashedLine(0, 0, 0.95, 0, &lt, 1.0, 1);
  EXPECT_EQ(list.GetSize(), 5);
  list.RemoveAll();
  // At scale 0.99 the pattern is 0.198, below the limit of 0.2, so the line comes out as one
  // record of full length. At scale 1 the dashes start at 0, 0.2, 0.4, 0.6 and 0.8, and gaps leave
  // no record, hence the 5 above.
  list.AddDashedLine(0, 0, 0.95, 0, &lt, 0.99, 1);
  ASSERT_EQ(list.GetSize(), 1);
  EXPECT_NEAR(RecordLength(list, 0), 0.95, 1e-6);
}

// A pattern without a gap has nothing to interrupt the line, so 30 units at a step of 5 must give
// one line record and not six.
TEST_F(RenderTest, SingleDashLinetypeStillDrawsTheLine) {
  CLinetypeDef lt = Dashed({{5.0, 1}});
  CShapeRecordList list;
  list.AddDashedLine(0, 0, 30, 0, &lt, 1.0, 1);
  ASSERT_EQ(list.GetSize(), 1);
  EXPECT_EQ(list.GetAt(0)->m_nKind, SHAPE_LINE);
  // Through an entity too.
  CCadEntity e;
  e.SetLinePath(0, 0, 0, 30);
  e.m_nKind = KIND_POLYLINE;
  e.BuildDashCache(m_ctx, lt);
  ASSERT_NE(e.GetDashCache(), nullptr);
  EXPECT_EQ(e.GetDashCache()->GetSize(), 1);
}

TEST_F(RenderTest, DashSpanningAVertexContinuesAroundTheCorner) {
  CLinetypeDef lt = Dashed({{10.0, 1}, {5.0, 0}});
  CShapeRecordList list;
  // PrepareDashes sets up the pattern and BeginDashWalk the start point; ContinueDashWalk then
  // goes on from where the walk stopped, both in position and within the pattern. Restarting the
  // pattern at the corner would put a fresh dash of 10 on the second leg.
  list.PrepareDashes(lt, -1, 1.0);
  list.BeginDashWalk(0, 0, 1);
  list.ContinueDashWalk(17, 0, false, false);  // dash 0..10, gap 10..15, dash starts at 15
  list.ContinueDashWalk(17, 20, false, true);
  // 10, then 2 + 8 around the corner, then 7 of the next dash.
  ASSERT_EQ(list.GetSize(), 4);
  EXPECT_EQ(list.GetAt(1)->m_nKind, SHAPE_LINE);
  EXPECT_NEAR(RecordLength(list, 1), 2.0, 1e-5);
  // The 8 units left of the dash are a continuation, not a new line. The gap after them runs to y
  // = 13, which leaves 7 for the last dash.
  EXPECT_EQ(list.GetAt(2)->m_nKind, SHAPE_CONTINUATION);
  CPoint2D end;
  EXPECT_NEAR(RecordLength(list, 2, &end), 8.0, 1e-5);
  EXPECT_NEAR(end.x, 17.0, 1e-5);
  EXPECT_NEAR(end.y, 8.0, 1e-5);
}

TEST_F(RenderTest, FittedPatternsRepeatAWholeNumberOfTimes) {
  // Fitting changes the pattern length until a whole number of repeats fills the path: 10 / 4 =
  // 2.5 repeats become 3, 23 / 5 = 4.6 become 5, and a path shorter than the pattern still gets
  // one repeat, shrunk to 1.
  struct Case {
    double length, pattern, expected;
  } cases[] = {{10.0, 4.0, 10.0 / 3.0}, {23.0, 5.0, 4.6}, {1.0, 4.0, 1.0}};
  for (const Case& c : cases) {
    CLinetypeDef lt = Dashed({{c.pattern / 2, 1}, {c.pattern / 2, 0}}, true);
    CShapeRecordList list;
    list.PrepareDashes(lt, c.length, 1.0);
    EXPECT_NEAR(list.GetPatternLength(), c.expected, 1e-12) << c.length;
    // The steps are scaled along with the pattern, so dash and gap keep their half each.
    EXPECT_NEAR(list.GetDashes().GetAt(0)->x, c.expected / 2, 1e-12);
  }
  // A polyline 23 long gets 5 dashes of 2.3.
  CLinetypeDef lt = Dashed({{2.5, 1}, {2.5, 0}}, true);
  CCadEntity e;
  // The legs are 10 and 13 long. The fit goes by the whole path: taken alone, the leg of 10 would
  // keep the pattern at 5.
  GkEdge* path = NewPolylinePath(0, 0);
  PathAddLine(path, 10, 0);
  PathAddLine(path, 10, 13);
  e.SetPath(path, false, KIND_POLYLINE);
  e.BuildDashCache(m_ctx, lt);
  EXPECT_NEAR(e.GetDashCache()->GetPatternLength(), 4.6, 1e-9);
}

TEST_F(RenderTest, LinetypeScaleTwoDoublesTheDashes) {
  CLinetypeDef lt = Dashed({{3.0, 1}, {1.0, 0}});
  CCadEntity e;
  e.SetLinePath(0, 0, 40, 0);
  e.m_nKind = KIND_LINE;
  // Scaled by 2 the pattern is 6 + 2 = 8, which goes 5 times into 40; unscaled there would be 10
  // dashes.
  e.m_fLinetypeScale = 2.0f;
  e.BuildDashCache(m_ctx, lt);
  ASSERT_EQ(e.GetDashCache()->GetSize(), 5);
  EXPECT_NEAR(RecordLength(*e.GetDashCache(), 0), 6.0, 1e-5);
}

// The phase is the distance along the line at which a pattern begins, taken modulo the pattern
// length of 4. Phase 8 therefore equals 0, while phase 1 leaves the last unit of a gap before the
// first dash.
TEST_F(RenderTest, PhaseStartsTheWalkInsideThePattern) {
  CLinetypeDef lt = Dashed({{2.0, 1}, {2.0, 0}});
  CShapeRecordList list;
  // A whole number of patterns: the walk starts with a full dash.
  list.AddDashedLineWithPhase(0, 0, 10, 0, &lt, 1.0, 1, 8.0);
  ASSERT_GE(list.GetSize(), 2);
  EXPECT_NEAR(RecordLength(list, 1), 2.0, 1e-5);
  // Phase 1: 3 units into the pattern, in its gap; the first dash starts at 1.
  list.RemoveAll();
  list.AddDashedLineWithPhase(0, 0, 10, 0, &lt, 1.0, 1, 1.0);
  ASSERT_GE(list.GetSize(), 2);
  EXPECT_NEAR(list.GetOrigin().x + list.GetAt(1)->m_x1, 1.0, 1e-5);
}

TEST_F(RenderTest, SymbolsAlongALineAndACircle) {
  CSymbol dot("Dot");
  // The radius of 0.5 lets centres tell the dots from the entity's own circle of radius 10, since
  // both are SHAPE_CIRCLE records in the same cache.
  dot.m_Body.AddNew(nullptr)->SetCircle(0, 0, 0.5);
  CLinetypeDef lt("Dots");
  CLinetypeSymbolItem item;
  item.m_pSymbol = std::make_unique<CSymbol>(dot);
  item.m_dOffset = 0.0;
  item.m_dSpacing = 10.0;
  lt.m_Symbols.push_back(item);
  lt.ComputePatternLength();
  auto centres = [](const CShapeRecordList& list) {
    std::vector<CPoint2D> out;
    for (int i = 0; i < list.GetSize(); ++i)
      // Symbol dots only, not the plain circle the solid linetype draws.
      if (list.GetAt(i)->m_nKind == SHAPE_CIRCLE && list.GetAt(i)->m_value < 1.0f)
        out.emplace_back(list.GetOrigin().x + list.GetAt(i)->m_x1, list.GetOrigin().y + list.GetAt(i)->m_y1);
    return out;
  };
  CCadEntity line;
  line.SetLinePath(0, 0, 25, 0);
  line.m_nKind = KIND_LINE;
  line.BuildDashCache(m_ctx, lt);
  // The symbols join the records that BuildDashCache made, so the cache is built first. Positions
  // 0, 10 and 20 fit on a length of 25.
  ASSERT_TRUE(line.AddLinetypeSymbols(m_ctx, lt));
  auto c = centres(*line.GetDashCache());
  ASSERT_EQ(c.size(), 3u);
  EXPECT_NEAR(c[1].x, 10.0, 1e-5);
  EXPECT_NEAR(c[2].x, 20.0, 1e-5);

  lt.m_Symbols[0].m_dSpacing = 5.0;
  lt.ComputePatternLength();
  CCadEntity circle;
  circle.SetCircle(0, 0, 10);
  circle.m_nKind = KIND_CIRCLE;
  circle.BuildDashCache(m_ctx, lt);
  ASSERT_TRUE(circle.AddLinetypeSymbols(m_ctx, lt));
  c = centres(*circle.GetDashCache());
  // The circumference is 62.83, so a spacing of 5 gives symbols from 0 to 60, 13 in all. The last
  // lies at 60 / 10 = 6 radians, which atan2 returns as 6 - 2 pi because its range ends at pi.
  ASSERT_EQ(c.size(), 13u);
  EXPECT_NEAR(std::atan2(c[12].y, c[12].x), 6.0 - 2 * M_PI, 1e-5);

  // A spacing of 0 places one symbol instead of looping.
  lt.m_Symbols[0].m_dSpacing = 0.0;
  // The cache still holds the three dots of the first pass; it is dropped so that the count covers
  // this pass alone.
  line.FreeDashCaches();
  line.BuildDashCache(m_ctx, lt);
  ASSERT_TRUE(line.AddLinetypeSymbols(m_ctx, lt));
  EXPECT_EQ(centres(*line.GetDashCache()).size(), 1u);
  // A tiny spacing is held at one pixel (1 unit in this pass): the walk ends.
  lt.m_Symbols[0].m_dSpacing = 1e-12;
  line.FreeDashCaches();
  line.BuildDashCache(m_ctx, lt);
  ASSERT_TRUE(line.AddLinetypeSymbols(m_ctx, lt));
  // Symbols at 0, 1 and so on up to 25 make 26, both ends included.
  EXPECT_EQ(centres(*line.GetDashCache()).size(), 26u);
  // A missing symbol fails the dashed drawing.
  lt.m_Symbols[0].m_pSymbol.reset();
  line.FreeDashCaches();
  EXPECT_FALSE(line.DrawDashed(m_ctx, lt));
  EXPECT_EQ(line.GetDashCache(), nullptr);
}

TEST_F(RenderTest, ExplodedDashesBecomeLinesAndDropTinyPieces) {
  CLinetypeDef lt = Dashed({{4.0, 1}, {0.01, 0}, {0.01, 1}, {1.0, 0}});
  CShapeRecordList list;
  list.AddDashedLine(0, 0, 20, 0, &lt, 1.0, 3);
  CRBKCurves drawing;
  list.ExplodeToDrawing(drawing, 3, 0, 25);
  // The pattern is 5.02 long and starts four times within 20 units. Each repeat asks for a dash of
  // 4 and one of 0.01, and only the four long ones become entities.
  EXPECT_EQ(drawing.GetSize(), 4);
  EXPECT_EQ(drawing.GetAt(0)->GetColor(), 3);
}

TEST_F(RenderTest, DashedArcsRunFromTheirStartInTheSenseOfTheSweep) {
  // A quarter of radius 20 (length 31.42) in dashes of 3 and gaps of 1, both ways round.
  const CLinetypeDef lt = Dashed({{3.0, 1}, {1.0, 0}});
  for (const double sweep : {std::acos(-1.0) / 2, -std::acos(-1.0) / 2}) {
    CShapeRecordList list;
    list.AddDashedArc(5, 5, 20, 0.5, sweep, &lt, 1.0, 4);
    // 31.42 holds 7 full patterns of 4 and a remainder of 3.42, enough for an eighth dash.
    ASSERT_EQ(list.GetSize(), 8) << sweep;
    const CShapeRecord& first = *list.GetAt(0);
    EXPECT_EQ(first.m_nKind, SHAPE_ARC);
    EXPECT_EQ(first.m_nColor, 4);
    // An arc record keeps its start angle in m_x2 and its signed sweep in m_y2, both in radians. A
    // dash of 3 on radius 20 sweeps 0.15, and the next one starts 4 / 20 = 0.2 further on, at 0.7
    // or 0.3.
    EXPECT_NEAR(first.m_x2, 0.5, 1e-6);
    EXPECT_NEAR(first.m_y2 * 20, sweep > 0 ? 3.0 : -3.0, 1e-4);
    EXPECT_NEAR(list.GetAt(1)->m_x2, 0.5 + (sweep > 0 ? 4.0 : -4.0) / 20, 1e-6);
  }
  // Without a linetype, one solid arc.
  CShapeRecordList solid;
  solid.AddDashedArc(0, 0, 10, 1.0, 2.0, nullptr, 1.0, -1);
  ASSERT_EQ(solid.GetSize(), 1);
  EXPECT_NEAR(solid.GetAt(0)->m_y2, 2.0, 1e-6);
}
