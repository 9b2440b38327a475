// Grip lists of the entity kinds and the searches that find or collect grips.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "drawing/model/CadEntity.h"
#include "drawing/model/HitIndex.h"
#include "drawing/model/Layer.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/Segment2D.h"
#include "shell/Globals.h"
#include "support/DrawingFixture.h"
#include "support/EntityFixture.h"

namespace {

// Checks which grips the entity kinds offer and how a cursor point, a rectangle or a closed
// contour picks among them. GetGrips fills a caller's list with primary points,
// BuildSecondaryGrips fills the entity's m_Grips, and arcs add quarter grips; flag 1 marks an
// active grip and 0 an inactive one that keeps its place. The searches report an entity and an
// index into these lists, so the order of the points is part of what is tested. CHitIndex and
// CPickList are tested alone, and the last tests run the searches over a whole drawing, where
// selection, layer and drawn state decide who takes part.
constexpr double pi = std::numbers::pi;

// The midpoint threshold lives in the global options, so a value changed by one test would alter
// the grips seen by later tests in the same process.
class GripTest : public EntityTest {
 protected:
  void SetUp() override {
    EntityTest::SetUp();
    m_nOldThreshold = g_Options.m_nMaxPolylineLinesVT2Midpoints;
  }
  void TearDown() override {
    // TearDown also runs after a failed ASSERT, so the old value comes back even when a test stops
    // halfway.
    g_Options.m_nMaxPolylineLinesVT2Midpoints = m_nOldThreshold;
    EntityTest::TearDown();
  }

 private:
  int m_nOldThreshold = 100;
};

// Comparing the flags as one vector checks the length of the list along with its values.
std::vector<int> Flags(const CPointList& list) {
  std::vector<int> flags;
  for (int i = 0; i < list.GetSize(); ++i) flags.push_back(list.GetAt(i)->flag);
  return flags;
}

// The sizes must agree before the loop, because it indexes the expected points by the list's size.
// Flags are not compared here.
void ExpectPoints(const CPointList& list, const std::vector<std::pair<double, double>>& expected) {
  ASSERT_EQ(list.GetSize(), static_cast<int>(expected.size()));
  for (int i = 0; i < list.GetSize(); ++i) {
    EXPECT_NEAR(list.GetAt(i)->x, expected[i].first, 1e-9) << i;
    EXPECT_NEAR(list.GetAt(i)->y, expected[i].second, 1e-9) << i;
  }
}

// Primary grip 0 is the first point and grip 1 the second, which the searches below rely on.
void MakeLine(CCadEntity& e, double x1, double y1, double x2, double y2) {
  e.AddPoint(x1, y1);
  e.AddPoint(x2, y2);
  e.m_nKind = KIND_LINE;
}

// The first point is repeated at the end, so four corners give five vertices, with 0 and 4 at the
// same place. The list must not be empty.
void MakeClosedPolyline(CCadEntity& e, const std::vector<std::pair<double, double>>& pts) {
  for (const auto& [x, y] : pts) e.AddPoint(x, y);
  e.AddPoint(pts[0].first, pts[0].second);
  e.m_nKind = KIND_POLYLINE;
}

// Five segments, the third an arc (bulge 0.5).
void MakeFiveSegmentPolyline(CCadEntity& e) {
  e.AddPoint(0, 0);
  e.AppendBulgeVertexFast(10, 0, 0.0);
  e.AppendBulgeVertexFast(20, 0, 0.0);
  // A bulge belongs to the segment that ends at the given vertex, so this one bends the piece from
  // (20, 0) to (30, 0).
  e.AppendBulgeVertexFast(30, 0, 0.5);
  e.AppendBulgeVertexFast(40, 0, 0.0);
  e.AppendBulgeVertexFast(50, 0, 0.0);
  e.m_nKind = KIND_POLYLINE;
  e.RecalcPathBounds();
}

TEST_F(GripTest, PolylineMidpointsFollowTheThreshold) {
  CCadEntity e(1);
  MakeFiveSegmentPolyline(e);
  CSegment2DArray segments;
  ASSERT_TRUE(e.GetSegments(segments, true));
  ASSERT_EQ(segments.GetSize(), 5);
  ASSERT_TRUE(segments.GetAt(2)->IsArc());
  // With five segments the change falls between thresholds 6 and 5: at 6 all midpoints are active,
  // at 5 the straight segments lose theirs. The arc keeps its midpoint even at 0, and the inactive
  // entries stay in the list, so no index shifts.
  const struct {
    int threshold;
    std::vector<int> flags;
  } cases[] = {{100, {1, 1, 1, 1, 1}}, {6, {1, 1, 1, 1, 1}}, {5, {0, 0, 1, 0, 0}}, {0, {0, 0, 1, 0, 0}}};
  for (const auto& c : cases) {
    g_Options.m_nMaxPolylineLinesVT2Midpoints = c.threshold;
    // Without emptying the list, each later case would see the flags built for the first
    // threshold.
    e.m_Grips.RemoveAll();
    e.BuildSecondaryGrips(nullptr);
    EXPECT_EQ(Flags(e.m_Grips), c.flags) << c.threshold;
  }
  // The list now comes from threshold 0, so this midpoint is inactive, yet its position is still
  // worked out.
  EXPECT_NEAR(e.m_Grips.GetAt(0)->x, 5.0, 1e-9);
  // A built list is kept until the caches are dropped.
  g_Options.m_nMaxPolylineLinesVT2Midpoints = 100;
  e.BuildSecondaryGrips(nullptr);
  EXPECT_EQ(Flags(e.m_Grips), (std::vector<int>{0, 0, 1, 0, 0}));
  e.InvalidateCaches();
  e.BuildSecondaryGrips(nullptr);
  EXPECT_EQ(Flags(e.m_Grips), (std::vector<int>{1, 1, 1, 1, 1}));
  CPointList primary;
  EXPECT_EQ(e.GetGrips(primary, 1), 1);
  ExpectPoints(primary, {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}, {50, 0}});
}

TEST_F(GripTest, EllipticalArcAxisGripsByItsSpan) {
  // The four axis ends lie at parameters 0, pi/2, pi and 3pi/2. The second arc runs from 0.1 to
  // about 4.81 and misses 0; the third runs from 1.7 to about 6.41, which passes 2pi but misses
  // pi/2. The short first arc keeps all four active although just pi/2 lies on it.
  const struct {
    double start, end;
    std::vector<int> flags;
  } cases[] = {
      {0.1, 2.0, {1, 1, 1, 1}}, {0.1, 0.1 + 1.5 * pi, {0, 1, 1, 1}}, {1.7, 1.7 + 1.5 * pi, {1, 0, 1, 1}}};
  for (const auto& c : cases) {
    CCadEntity e(1);
    e.SetEllipticalArc(0, 0, 10, 5, 0, c.start, c.end, true, true);
    CPointList grips;
    ASSERT_EQ(e.GetGrips(grips, 1), 1);
    ExpectPoints(grips, {{10, 0}, {0, 5}, {-10, 0}, {0, -5}});
    EXPECT_EQ(Flags(grips), c.flags) << c.start << ".." << c.end;
    e.BuildSecondaryGrips(nullptr);
    ASSERT_EQ(e.m_Grips.GetSize(), 5);
    // These two lie on the long axis at 7 of its half length 10. They are not the foci, which
    // would be at about 8.66. Entries 3 and 4 are the arc's start and end.
    EXPECT_NEAR(e.m_Grips.GetAt(1)->x, 7.0, 1e-9);
    EXPECT_NEAR(e.m_Grips.GetAt(2)->x, -7.0, 1e-9);
    EXPECT_NEAR(e.m_Grips.GetAt(3)->x, 10 * std::cos(c.start), 1e-6);
    EXPECT_NEAR(e.m_Grips.GetAt(4)->y, 5 * std::sin(c.end), 1e-6);
  }
}

TEST_F(GripTest, CircleArcAndRegionGrips) {
  CCadEntity circle(1);
  circle.SetCircle(1, 2, 3);
  CPointList grips;
  ASSERT_EQ(circle.GetGrips(grips, 1), 1);
  ExpectPoints(grips, {{4, 2}, {1, 5}, {-2, 2}, {1, -1}});
  circle.BuildSecondaryGrips(nullptr);
  ExpectPoints(circle.m_Grips, {{1, 2}});

  CCadEntity arc(2);
  arc.SetArcFromAngles(0, 0, 10, 0, pi / 2);
  arc.m_nKind = KIND_ARC;
  ASSERT_EQ(arc.GetGrips(grips, 1), 1);
  ExpectPoints(grips, {{10, 0}, {0, 10}});
  arc.BuildSecondaryGrips(nullptr);
  // This is the coordinate of the point at 45 degrees on radius 10, about 7.07, the middle of the
  // quarter circle.
  const double h = 10 * std::sqrt(0.5);
  ExpectPoints(arc.m_Grips, {{h, h}, {0, 0}});
  // Quarter grips sit at one and three quarters of the sweep, here pi/8 and 3pi/8 of a sweep of
  // pi/2.
  ASSERT_EQ(arc.GetArcQuarterGrips(grips, 1), 1);
  ExpectPoints(grips, {{10 * std::cos(pi / 8), 10 * std::sin(pi / 8)},
                       {10 * std::cos(3 * pi / 8), 10 * std::sin(3 * pi / 8)}});
  // The tags equal the grip's angle times 1000 with the fraction dropped: pi/8 is 0.3927 and gives
  // 392, 3pi/8 is 1.1781 and gives 1178.
  EXPECT_EQ(grips.GetAt(0)->tag, 392);
  EXPECT_EQ(grips.GetAt(1)->tag, 1178);
  // An arc stored as a polyline of one arc segment, as the constructions make it, here clockwise.
  CCadEntity clockwise(5);
  clockwise.AddArc3P({0, 10}, {h, h}, {10, 0});
  clockwise.m_nKind = KIND_ARC;
  clockwise.BuildSecondaryGrips(nullptr);
  ExpectPoints(clockwise.m_Grips, {{h, h}, {0, 0}});
  // Quarter grips follow the direction of the path, so the clockwise arc lists 3pi/8 first, while
  // its midpoint and centre are the same as before.
  ASSERT_EQ(clockwise.GetArcQuarterGrips(grips, 1), 1);
  ExpectPoints(grips, {{10 * std::cos(3 * pi / 8), 10 * std::sin(3 * pi / 8)},
                       {10 * std::cos(pi / 8), 10 * std::sin(pi / 8)}});
  // Only arcs have quarter grips; without a path there are none of any kind.
  EXPECT_EQ(circle.GetArcQuarterGrips(grips, 1), 1);
  // The circle returns 1 with an empty list and the empty entity returns 0. The result therefore
  // tells whether there is a path, not whether grips were found.
  EXPECT_TRUE(grips.IsEmpty());
  CCadEntity empty(3);
  EXPECT_EQ(empty.GetGrips(grips, 1), 0);
  EXPECT_EQ(empty.GetArcQuarterGrips(grips, 1), 0);

  // A square region with a square island: the contour's start and four ends, then the island's
  // four ends; the edit points list the same nine.
  CCadEntity region(4), outline, hole;
  MakeClosedPolyline(outline, {{0, 0}, {20, 0}, {20, 20}, {0, 20}});
  MakeClosedPolyline(hole, {{5, 5}, {5, 10}, {10, 10}, {10, 5}});
  ASSERT_EQ(region.MakeRegion(outline, true), 1);
  ASSERT_EQ(region.AddRegionIsland(hole, true), 1);
  ASSERT_EQ(region.GetGrips(grips, 1), 1);
  ASSERT_EQ(grips.GetSize(), 9);
  CPointList edit;
  ASSERT_TRUE(region.GetEditPoints(edit));
  ASSERT_EQ(edit.GetSize(), 9);
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(std::pair(edit.GetAt(i)->x, edit.GetAt(i)->y), std::pair(grips.GetAt(i)->x, grips.GetAt(i)->y));
  region.BuildSecondaryGrips(nullptr);
  // Eight matches one grip for each side: four on the contour and four on the island.
  EXPECT_EQ(region.m_Grips.GetSize(), 8);
}

TEST_F(GripTest, SmartShapeGripsBySymmetryMode) {
  // Primary entries 0 to 3 are the corners and 4 to 7 the side midpoints. Secondary entries 0 to 7
  // are two rounding grips per corner, 8 and 9 repeat 6 and 7, and 10 is the centre. A symmetry
  // mode clears flags without shortening the lists; the pair at 4 and 5, the side midpoints and
  // the centre stay active in every mode.
  const struct {
    int mode;
    std::vector<int> primary;
    std::vector<int> secondary;
  } cases[] = {
      {0, {1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {1, {1, 1, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1}},
      {2, {1, 0, 0, 1, 1, 1, 1, 1}, {0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1}},
      {3, {0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1}},
  };
  for (const auto& c : cases) {
    CSmartShapeData s;
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {8.0, 6.0}, {2.0, 6.0}})
      s.points.AddXY(x, y, 1);
    for (int k = 0; k < 4; ++k) s.a[k] = s.b[k] = 1.0;
    s.m_nType = c.mode;
    CCadEntity e(1);
    ASSERT_EQ(e.SetSmartShape(s), 1);
    CPointList grips;
    ASSERT_EQ(e.GetGrips(grips, 1), 1);
    EXPECT_EQ(Flags(grips), c.primary) << c.mode;
    e.BuildSecondaryGrips(nullptr);
    EXPECT_EQ(Flags(e.m_Grips), c.secondary) << c.mode;
    if (c.mode == 0) {
      // The sides lean with slope -1/3: the rounding grips on them follow it.
      ExpectPoints(grips, {{0, 0}, {10, 0}, {8, 6}, {2, 6}, {5, 0}, {9, 3}, {5, 6}, {1, 3}});
      // The left side runs from (0, 0) to (2, 6), so one unit up shifts x by 1/3 and its rounding
      // grip is at (1/3, 1). The unit is measured in y, not along the side. The right side mirrors
      // this at (10 - 1/3, 1).
      const double t = 1.0 / 3.0;
      ExpectPoints(e.m_Grips, {{1, 0},
                               {t, 1},
                               {9, 0},
                               {10 - t, 1},
                               {7, 6},
                               {8 + t, 5},
                               {3, 6},
                               {2 - t, 5},
                               {3, 6},
                               {2 - t, 5},
                               {5, 3}});
    }
  }
}

TEST_F(GripTest, SplineTangentHandlesAndPointLabel) {
  CPointList pts;
  pts.AddXY(0, 0, 1);
  pts.AddXY(10, 5, 1);
  pts.AddXY(20, 0, 1);
  CCadEntity spline(1);
  ASSERT_TRUE(spline.SetFitSplineWithTangents(&pts, 2, 1, 3, -1));
  CPointList grips;
  ASSERT_EQ(spline.GetGrips(grips, 1), 1);
  ExpectPoints(grips, {{0, 0}, {10, 5}, {20, 0}});
  spline.BuildSecondaryGrips(nullptr);
  // The start handle lies against its tangent and the end handle along it, so both point away from
  // the curve: (0, 0) minus (2, 1) gives (-2, -1), and (20, 0) plus (3, -1) gives (23, -1).
  ExpectPoints(spline.m_Grips, {{-2, -1}, {23, -1}});
  CCadEntity plain(2);
  ASSERT_TRUE(plain.SetFitSpline(&pts));
  plain.BuildSecondaryGrips(nullptr);
  EXPECT_TRUE(plain.m_Grips.IsEmpty());

  CCadEntity point(3);
  point.SetPoint(4, 5, 0, 0, 1.0, "P1", 0.0);
  // The angle has to be set before the secondary grips are built, since a built list is kept. The
  // handle then lies 100 units from the point in that direction: (4, 5) turned by pi/2 gives (4,
  // 105).
  point.GetPointData()->m_dAngle = pi / 2;
  ASSERT_EQ(point.GetGrips(grips, 1), 1);
  ExpectPoints(grips, {{4, 5}});
  point.BuildSecondaryGrips(nullptr);
  ExpectPoints(point.m_Grips, {{4, 105}});
}

TEST_F(GripTest, FindGripAtSharesOneBestDistance) {
  CCadEntity line(7);
  MakeLine(line, 0, 0, 10, 0);
  // The three indexes stand for the primary, secondary and quarter lists, with -1 for no hit. Each
  // successful search rewrites all three, and x and y receive the place of the grip itself, not of
  // the cursor.
  int p = 0, s = 0, q = 0;
  double x = 0, y = 0;
  ASSERT_TRUE(line.FindGripAt(5.1, 0.1, 0.5, &p, &s, &q, &x, &y, nullptr));
  EXPECT_EQ(std::vector<int>({p, s, q}), std::vector<int>({-1, 0, -1}));
  EXPECT_EQ(std::pair(x, y), std::pair(5.0, 0.0));
  ASSERT_TRUE(line.FindGripAt(9.8, 0.0, 0.5, &p, &s, &q, &x, &y, nullptr));
  EXPECT_EQ(std::vector<int>({p, s, q}), std::vector<int>({1, -1, -1}));
  // The aperture box is tested per axis; a grip exactly as far as the aperture is refused.
  EXPECT_FALSE(line.FindGripAt(5.0, 0.6, 0.5, &p, &s, &q, &x, &y, nullptr));
  EXPECT_FALSE(line.FindGripAt(10.5, 0.0, 0.5, &p, &s, &q, &x, &y, nullptr));

  // On a small arc the quarter grip under the cursor wins over the end, which stays set; the
  // midpoint, exactly as far as the end, does not replace it.
  CCadEntity arc(8);
  arc.SetArcFromAngles(0, 0, 1, 0, 0.4);
  arc.m_nKind = KIND_ARC;
  // The ends lie at angles 0 and 0.4, the midpoint at 0.2 and the quarter grips at 0.1 and 0.3.
  // The cursor is thus on the first quarter grip and equally far from the start and the midpoint.
  // A set primary index alone does not mean that grip won.
  const double a = 0.1;
  ASSERT_TRUE(arc.FindGripAt(std::cos(a), std::sin(a), 0.5, &p, &s, &q, &x, &y, nullptr));
  EXPECT_EQ(std::vector<int>({p, s, q}), std::vector<int>({0, -1, 0}));
  EXPECT_NEAR(x, std::cos(a), 1e-12);
}

TEST_F(GripTest, CollectGripsAtPoint) {
  // Two lines meeting: one end grip of each.
  CCadEntity first(1), second(2);
  MakeLine(first, 0, 0, 10, 0);
  MakeLine(second, 10, 0, 10, 10);
  // Collecting from a single entity adds to the lists, so two calls with the same object gather
  // both lines. Ids and indexes run in parallel: entity 1 with grip 1, entity 2 with grip 0.
  CGripHitLists hits;
  double x = 0, y = 0;
  EXPECT_TRUE(first.CollectGripsAt(10.01, 0.01, 0.5, hits, &x, &y, nullptr));
  EXPECT_TRUE(second.CollectGripsAt(10.01, 0.01, 0.5, hits, &x, &y, nullptr));
  EXPECT_EQ(hits.primaryIds, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(hits.primaryIndexes, (std::vector<int32_t>{1, 0}));
  EXPECT_TRUE(hits.secondaryIds.empty());
  EXPECT_FALSE(first.CollectGripsAt(50, 50, 0.5, hits, &x, &y, nullptr));

  // A polyline closed on itself: start and end grip coincide and are both taken.
  CCadEntity square(3);
  MakeClosedPolyline(square, {{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  CGripHitLists closed;
  EXPECT_TRUE(square.CollectGripsAt(0.01, -0.01, 0.5, closed, &x, &y, nullptr));
  EXPECT_EQ(closed.primaryIndexes, (std::vector<int32_t>{0, 4}));

  // A spline's tangent handle within the aperture replaces its end point.
  CPointList pts;
  pts.AddXY(0, 0, 1);
  pts.AddXY(10, 5, 1);
  pts.AddXY(20, 0, 1);
  CCadEntity spline(4);
  // The start tangent of (0.05, 0) puts the handle at (-0.05, 0), close enough for one aperture to
  // hold both it and the end point.
  ASSERT_TRUE(spline.SetFitSplineWithTangents(&pts, 0.05, 0, 1, 0));
  CGripHitLists handle;
  EXPECT_TRUE(spline.CollectGripsAt(-0.04, 0, 0.5, handle, &x, &y, nullptr));
  EXPECT_TRUE(handle.primaryIds.empty());
  EXPECT_EQ(handle.secondaryIds, (std::vector<int32_t>{4}));
  EXPECT_EQ(handle.secondaryIndexes, (std::vector<int32_t>{0}));
  CGripHitLists point;
  // From 0.3 the end point is 0.3 away and inside the aperture of 0.32, while the handle is 0.35
  // away and outside, so the end point is taken.
  EXPECT_TRUE(spline.CollectGripsAt(0.3, 0, 0.32, point, &x, &y, nullptr));
  EXPECT_EQ(point.primaryIndexes, (std::vector<int32_t>{0}));
  EXPECT_TRUE(point.secondaryIds.empty());
}

TEST_F(GripTest, CollectGripsInWindowAndInside) {
  CCadEntity arc(5);
  arc.SetEllipticalArc(0, 0, 10, 5, 0, 0.1, 0.1 + 1.5 * pi, true, true);
  CHitIndex index;
  // A record of another entity shows that toggling the arc's grips leaves the rest of the index
  // alone.
  index.Add(9, 0, CPoint2D(1, 1));
  // Inactive grips are collected too: (10, 0) is off the arc.
  CExtents2D window;
  // The window is a thin upright strip at x = 10. The arc's own start, at about x = 9.95, falls
  // outside it.
  window.Set(9.9995, -0.0005, 10.0005, 5.0005);
  arc.CollectGripsInRect(window, 0, index);
  ASSERT_EQ(index.GetSize(), 2);
  // Records are sorted by entity id, so 5 stands before 9 although it was added later.
  EXPECT_EQ(index.GetAt(0)->nEntityId, 5);
  EXPECT_EQ(index.GetAt(0)->nVertex, 0);
  // Without toggle a second pass changes nothing; two toggles leave the index as it was.
  arc.CollectGripsInRect(window, 0, index);
  EXPECT_EQ(index.GetSize(), 2);
  arc.CollectGripsInRect(window, 1, index);
  ASSERT_EQ(index.GetSize(), 1);
  EXPECT_EQ(index.GetAt(0)->nEntityId, 9);
  arc.CollectGripsInRect(window, 1, index);
  arc.CollectGripsInRect(window, 1, index);
  EXPECT_EQ(index.GetSize(), 1);

  CCadEntity fence(6), line(7);
  MakeClosedPolyline(fence, {{-1, -1}, {5, -1}, {5, 5}, {-1, 5}});
  MakeLine(line, 0, 0, 10, 0);
  CHitIndex inside;
  line.CollectGripsInside(fence, 0, inside);
  // The line starts inside the fence at (0, 0) and ends outside at (10, 0), so one record remains.
  ASSERT_EQ(inside.GetSize(), 1);
  EXPECT_EQ(inside.GetAt(0)->nVertex, 0);
}

TEST(HitIndexTest, SortedUniqueKeys) {
  CHitIndex index;
  int found = 1;
  // In an empty index the position is 0, and found, preset to 1, must be overwritten with 0.
  EXPECT_EQ(index.Find(3, 3, &found), 0);
  EXPECT_EQ(found, 0);
  // Add returns the position at which the record was put, ordered by entity and then by vertex:
  // (2, 7) goes before (5, 2), and (5, 0) between them. A duplicate key returns -1 and keeps the
  // first point, so x stays 5 and not 9.
  EXPECT_EQ(index.Add(5, 2, CPoint2D(1, 2)), 0);
  EXPECT_EQ(index.Add(2, 7, CPoint2D(3, 4)), 0);
  EXPECT_EQ(index.Add(5, 0, CPoint2D(5, 6)), 1);
  EXPECT_EQ(index.Add(5, 0, CPoint2D(9, 9)), -1);
  ASSERT_EQ(index.GetSize(), 3);
  EXPECT_EQ(index.GetAt(1)->pt.x, 5);
  EXPECT_EQ(index.Find(5, 2, &found), 2);
  EXPECT_EQ(found, 1);
  // A key that is absent gives the place where it would be inserted, here 3, one past the last
  // record.
  EXPECT_EQ(index.Find(9, 0, &found), 3);
  EXPECT_EQ(found, 0);
  index.RemoveEntity(5);
  ASSERT_EQ(index.GetSize(), 1);
  EXPECT_EQ(index.GetAt(0)->nEntityId, 2);
  EXPECT_EQ(index.GetAt(1), nullptr);
}

TEST(PickListTest, MemoPerEntry) {
  CPickList memo;
  memo.AddEntry();
  memo.AddEntry();
  memo.m_nCurrent = 1;
  uint32_t flag = 1;
  CPoint2D* start = memo.GetStart(&flag);
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(flag, 0u);
  *start = CPoint2D(3, 4);
  // Writing through the pointer does not mark the value as known; this call does, and from then on
  // the flag reads 1 for the current entry.
  memo.SetStartDone();
  EXPECT_EQ(memo.GetStart(&flag)->x, 3);
  EXPECT_EQ(flag, 1u);
  memo.m_nCurrent = 0;
  memo.GetStart(&flag);
  EXPECT_EQ(flag, 0u);
  memo.GetEnd(&flag);
  EXPECT_EQ(flag, 0u);
  // Two entries allow 0 and 1, so an index of 2 yields null instead of a slot.
  memo.m_nCurrent = 2;
  EXPECT_EQ(memo.GetEnd(&flag), nullptr);
  memo.RemoveAll();
  EXPECT_EQ(memo.GetSize(), 0);
}

}  // namespace

TEST_F(GripTest, DrawingGripSearchesTakeOnlyDrawnGripSelectedEntitiesOnSelectableLayers) {
  CRBKCurves d;
  d.GetLayerTable()->AddCopy(CLayer("Locked"), false);
  // The copied layer comes after the one already in the table, hence index 1.
  d.GetLayerTable()->GetAt(1)->m_bSelect = false;
  AddLine(d, 0, 0, 10, 0);   // grips hidden: skipped
  AddLine(d, 10, 0, 10, 5);  // on the locked layer: skipped
  AddLine(d, 10, 0, 20, 0);
  AddLine(d, 0, 5, 10, 0);
  MarkAllDrawn(d);
  // The second argument decides whether a selected entity shows its grips: 0 selects without them,
  // 1 with them.
  d.GetAt(0)->SetSelected(true, 0);
  for (int i = 1; i < 4; ++i) d.GetAt(i)->SetSelected(true, 1);
  d.GetAt(1)->m_nLayer = 1;
  int p = -1, s = -1, q = -1;
  double x = 0, y = 0;
  // All four lines have an end at (10, 0). Of the two that qualify, equally far from the cursor,
  // the earlier one in the drawing wins; once it is no longer marked as drawn, the other is found
  // by its second end.
  EXPECT_EQ(d.FindGripAt(10.1, 0, 0.5, &p, &s, &q, &x, &y, nullptr), d.GetAt(2));
  EXPECT_EQ(p, 0);
  d.GetAt(2)->m_wFlags &= ~ENTITY_DRAWN;
  EXPECT_EQ(d.FindGripAt(10.1, 0, 0.5, &p, &s, &q, &x, &y, nullptr), d.GetAt(3));
  EXPECT_EQ(p, 1);
  d.GetAt(2)->m_wFlags |= ENTITY_DRAWN;

  // Two end grips meet: both collected; a midpoint grip under the cursor wins over end grips.
  CGripHitLists hits;
  // A leftover id is planted to show that the search over the drawing clears all lists first,
  // unlike the search on one entity.
  hits.quarterIds = {99};
  EXPECT_EQ(d.CollectGripsAt(10, 0, 0.5, hits, &x, &y, nullptr), 1);
  EXPECT_EQ(hits.primaryIds, (std::vector<int32_t>{d.GetAt(2)->GetId(), d.GetAt(3)->GetId()}));
  EXPECT_EQ(hits.primaryIndexes, (std::vector<int32_t>{0, 1}));
  EXPECT_TRUE(hits.secondaryIds.empty());
  EXPECT_TRUE(hits.quarterIds.empty());
  // The new midpoint (15, -1) and that of the third line, (15, 0), are both 0.5 from the cursor.
  // The ends of the new line are a full unit away in x, outside the aperture of 0.6.
  AddLine(d, 14, -1, 16, -1)->SetSelected(true, 1);
  // The new line must be marked as drawn too, or the search would pass over it.
  MarkAllDrawn(d);
  EXPECT_EQ(d.CollectGripsAt(15, -0.5, 0.6, hits, &x, &y, nullptr), 1);
  EXPECT_TRUE(hits.primaryIds.empty());
  EXPECT_EQ(hits.secondaryIds, (std::vector<int32_t>{d.GetAt(2)->GetId(), d.GetAt(4)->GetId()}));
  EXPECT_EQ(d.CollectGripsAt(50, 50, 0.5, hits, &x, &y, nullptr), 0);
  EXPECT_TRUE(hits.secondaryIds.empty());
}

TEST_F(GripTest, VerticesInAWindowSkipSelectedEntitiesAndToggle) {
  CRBKCurves d;
  AddLine(d, 0, 0, 10, 0);
  AddLine(d, 1, 1, 2, 2)->SetSelected(true, 0);
  AddCircle(d, 1, 0, 0.5);  // no vertex grips
  AddLine(d, 1, 0, 30, 0);
  CHitIndex index;
  CExtents2D window;
  window.Set(-1, -1, 3, 3);
  // Here the rule is the reverse of the grip searches: selected entities are left out, so the
  // second line gives nothing although both its ends are in the window. The other two lines each
  // have just their start inside.
  d.CollectVerticesInWindow(window, false, index);
  ASSERT_EQ(index.GetSize(), 2);
  EXPECT_EQ(index.GetAt(0)->nEntityId, d.GetAt(0)->GetId());
  EXPECT_EQ(index.GetAt(0)->nVertex, 0);
  EXPECT_EQ(index.GetAt(1)->nEntityId, d.GetAt(3)->GetId());
  EXPECT_EQ(index.GetAt(1)->nVertex, 0);
  // Toggling removes what is there; a selected or removed entity's records are pruned.
  window.Set(-1, -1, 0.5, 0.5);
  // The smaller window holds (0, 0) but not (1, 0), so the toggle drops the first line's record
  // and leaves the last line's.
  d.CollectVerticesInWindow(window, true, index);
  ASSERT_EQ(index.GetSize(), 1);
  EXPECT_EQ(index.GetAt(0)->nEntityId, d.GetAt(3)->GetId());
  index.Add(d.GetAt(1)->GetId(), 0, CPoint2D(1, 1));
  index.Add(d.GetAt(1)->GetId(), 1, CPoint2D(2, 2));
  // No entity in the drawing has this id, so the record stands for one whose entity is gone.
  index.Add(12345, 0, CPoint2D(0, 0));
  d.PruneVertexHits(index);
  ASSERT_EQ(index.GetSize(), 1);
  EXPECT_EQ(index.GetAt(0)->nEntityId, d.GetAt(3)->GetId());
}
