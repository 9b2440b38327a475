/*
 * Offsets circles, lines, polylines and regions by signed distances and checks the results by
 * area, length, kind and count. Most expected areas come from one rule: an outline grown by d with
 * round corners gains perimeter * d + pi * d², and a rectangle shrunk by d loses 2 * d from each
 * side. The tests go through the entity-level calls, which fill a CRBKCurves list, and through
 * OffsetRegionContours, which hands back kernel regions that CheckOffsetResult can then judge. The
 * fixture sets an unusual kernel resolution before each test and compares the kernel's global
 * precision values afterwards, so an offset that alters them must put them back exactly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "GeometryTestUtil.h"
#include "drawing/geometry/EntityConstruct.h"
#include "drawing/geometry/EntityMeasure.h"
#include "drawing/geometry/EntityOffset.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RegionData.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkList.h"
#include "kernel/GkOwners.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkProfile.h"
#include "kernel/GkRegionBuild.h"
#include "kernel/GkXing.h"

namespace {

constexpr double pi = std::numbers::pi;

class Offset : public EntityTest {
 protected:
  // The kernel precision before and after an offset must match bit for bit.
  void TearDown() override {
    // Compared with EXPECT_EQ, not a tolerance, and before the base class's TearDown, so the check
    // sees the values just as the test left them.
    EXPECT_EQ(g_dGkTolerance, m_tol);
    EXPECT_EQ(g_dGkResolution, m_res);
    EXPECT_EQ(g_dGkFineResolution, m_fine);
    EntityTest::TearDown();
  }
  void SetUp() override {
    EntityTest::SetUp();
    GkSetResolution(3e-6);  // an odd value, so that a restore by ratio would show
    // Read after GkSetResolution, so these are the values in force while the test body runs.
    m_tol = g_dGkTolerance;
    m_res = g_dGkResolution;
    m_fine = g_dGkFineResolution;
  }
  double m_tol = 0, m_res = 0, m_fine = 0;
};

// Runs counter-clockwise for positive w and h and repeats the first corner at the end to close the
// path. The sign of an offset along the path depends on this direction.
std::unique_ptr<CCadEntity> Rectangle(double x0, double y0, double w, double h) {
  return Poly({{x0, y0}, {x0 + w, y0}, {x0 + w, y0 + h}, {x0, y0 + h}, {x0, y0}});
}

// Uses EXPECT rather than ASSERT because a fatal assertion can only stand in a function returning
// void; a failed build is reported and the entity is still returned.
std::unique_ptr<CCadEntity> RegionOf(CCadEntity& contour) {
  auto r = std::make_unique<CCadEntity>(-1);
  EXPECT_EQ(r->MakeRegion(contour, true), 1);
  return r;
}

double AreaOfAll(CRBKCurves& list) {
  double a = 0.0;
  for (int i = 0; i < list.GetSize(); ++i) a += GetArea(*list.GetAt(i));
  return a;
}

}  // namespace

TEST_F(Offset, CirclesShrinkOrVanish) {
  CCadEntity circle;
  MakeCircle(circle, {1, 1}, 5);
  CRBKCurves out;
  // The new radius is 5 + d. At -5 nothing is left, so the call fails and adds no entity; at -4.9
  // a circle of radius 0.1 remains.
  EXPECT_FALSE(OffsetEntity(circle, out, -5.0, true));
  EXPECT_EQ(out.GetSize(), 0);
  ASSERT_TRUE(OffsetEntity(circle, out, -4.9, true));
  ASSERT_EQ(out.GetSize(), 1);
  EXPECT_EQ(out.GetAt(0)->GetType(), KIND_CIRCLE);
  EXPECT_NEAR(GetLength(*out.GetAt(0)), 2 * pi * 0.1, 1e-12);
  // With false as the last argument the result is appended: the small circle stays at index 0 and
  // the new one, radius 5 + 2 = 7, lands at index 1.
  ASSERT_TRUE(OffsetEntity(circle, out, 2.0, false));
  EXPECT_NEAR(GetArea(*out.GetAt(1)), pi * 49, 1e-9);
}

TEST_F(Offset, ConstructionLinesMoveRightOfTheirDirection) {
  for (const int kind : {KIND_CONSTRUCTION_LINE, KIND_RAY}) {
    CCadEntity xline;
    MakeLine(xline, {0, 0}, {10, 0}, static_cast<int16_t>(kind));
    CRBKCurves out;
    ASSERT_TRUE(OffsetEntity(xline, out, 2.0, true));
    ASSERT_EQ(out.GetSize(), 1);
    EXPECT_EQ(out.GetAt(0)->GetType(), kind);
    CPoint2D a;
    ASSERT_TRUE(out.GetAt(0)->GetEndPointPt(0, &a, out.GetAt(0)->GetPath(1)));
    EXPECT_NEAR(a.x, 0.0, 1e-12);
    // The direction is +x, so its right side is negative y and a positive distance of 2 gives y =
    // -2.
    EXPECT_NEAR(a.y, -2.0, 1e-12);
  }
  CCadEntity point;
  // Two equal points give no direction to offset from, so the call must refuse.
  MakeLine(point, {1, 1}, {1, 1}, KIND_CONSTRUCTION_LINE);
  CRBKCurves out;
  EXPECT_FALSE(OffsetEntity(point, out, 2.0, true));
}

TEST_F(Offset, PolylineOffsetsBothWaysAndRefusesSpecks) {
  auto rect = Rectangle(0, 0, 10, 4);  // counter-clockwise: right of travel is outside
  CRBKCurves out;
  ASSERT_TRUE(OffsetEntity(*rect, out, 1.0, true));
  ASSERT_EQ(out.GetSize(), 1);
  EXPECT_TRUE(out.GetAt(0)->IsClosed());
  // Area 40, plus perimeter 28 times 1, plus four quarter circles of radius 1 at the corners,
  // which together make pi.
  EXPECT_NEAR(GetArea(*out.GetAt(0)), 40 + 28 + pi, 1e-6);
  // The true flag replaces the former result, so index 0 now holds the inner rectangle of 8 by 2.
  // OffsetClosedContours below adds to the list instead, which brings the size to 2.
  ASSERT_TRUE(OffsetEntity(*rect, out, -1.0, true));
  EXPECT_NEAR(GetArea(*out.GetAt(0)), 8 * 2, 1e-6);
  ASSERT_TRUE(OffsetClosedContours(*rect, out, 1.0));
  ASSERT_EQ(out.GetSize(), 2);
  EXPECT_NEAR(GetArea(*out.GetAt(1)), 40 + 28 + pi, 1e-6);

  auto speck = Rectangle(0, 0, 0.01, 0.01);
  EXPECT_FALSE(OffsetPolyline(*speck, out, 1.0, speck->GetPath(1)));
  // An open path encloses nothing, so there is no contour to grow and the call answers false.
  auto open = Poly({{0, 0}, {5, 0}});
  EXPECT_FALSE(OffsetClosedContours(*open, out, 1.0));
}

TEST_F(Offset, SegmentOffsetKeepsTheLongestPiece) {
  // A deep narrow notch: offsetting inward by 1.5 cuts the outline into two pieces.
  // A narrow U-turn offset inward by more than its width: the short bend has no offset, and the
  // outline's offset breaks into a long and a short piece.
  auto notch = Poly({{0, 0}, {10, 0}, {10, 0.2}, {3, 0.2}});
  CRBKCurves out;
  const GkEdgeListOwner pieces(GkListNew());
  // The kernel is asked directly for all the pieces, and the longest is measured here as the
  // yardstick for what OffsetCurve keeps.
  GkEdgeOffset(notch->GetPath(1), -1.0, pieces.get());
  double longest = 0.0;
  int count = 0;
  for (GkListNode* n = GkListFirst(pieces.get()); n; n = GkListNext(n), ++count)
    longest = std::max(longest, GkEdgeLength(static_cast<GkEdge*>(GkListData(n))));
  // With a single piece the test would say nothing about choosing the longest.
  ASSERT_GE(count, 2);
  ASSERT_TRUE(OffsetCurve(*notch, out, -1.0, true));
  ASSERT_EQ(out.GetSize(), 1);
  EXPECT_EQ(out.GetAt(0)->GetType(), KIND_POLYLINE);
  EXPECT_NEAR(GetLength(*out.GetAt(0)), longest, 1e-9);
  auto line = std::make_unique<CCadEntity>(-1);
  MakeLine(*line, {0, 0}, {10, 0});
  ASSERT_TRUE(OffsetCurve(*line, out, 3.0, true));
  ASSERT_EQ(out.GetSize(), 1);
  EXPECT_NEAR(GetLength(*out.GetAt(0)), 10.0, 1e-9);
}

TEST_F(Offset, RegionOffsetsAcceptedOrVanishing) {
  auto rect = Rectangle(0, 0, 10, 4);
  auto region = RegionOf(*rect);
  CRBKCurves out;
  // Narrower than twice the distance: the empty kernel result is the accepted one.
  const GkRegionListOwner none = OffsetRegionContours(*region, -2.5, false);
  // An empty list is a valid answer, the region having vanished: 4 - 2 * 2.5 is below zero. It
  // differs from nullptr, which the same function returns for a distance that is not finite.
  // OffsetToList reports the vanished region as false.
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(GkListFirst(none.get()), nullptr);
  EXPECT_FALSE(OffsetToList(*region, out, -2.5, false));
  EXPECT_EQ(out.GetSize(), 0);

  ASSERT_TRUE(OffsetToList(*region, out, -1.0, false));
  ASSERT_EQ(out.GetSize(), 1);
  EXPECT_EQ(out.GetAt(0)->GetType(), KIND_REGION);
  // Each side moves in by 1, leaving 8 by 2.
  EXPECT_NEAR(GetArea(*out.GetAt(0)), 16.0, 1e-6);

  // Emptied by hand so that the size checked below counts this call's result alone.
  out.RemoveAll();
  ASSERT_TRUE(OffsetToList(*region, out, 0.0, false));
  ASSERT_EQ(out.GetSize(), 1);
  EXPECT_NEAR(GetArea(*out.GetAt(0)), 40.0, 1e-9);
  out.RemoveAll();
  ASSERT_TRUE(OffsetRegionAsPolylines(*region, out, 0.0, false));
  ASSERT_EQ(out.GetSize(), 1);
  EXPECT_EQ(out.GetAt(0)->GetType(), KIND_POLYLINE);
}

TEST_F(Offset, RegionWithIslandGrowsAndItsHoleShrinks) {
  auto outer = Rectangle(0, 0, 20, 20);
  auto hole = Rectangle(5, 5, 10, 10);
  auto region = RegionOf(*outer);
  ASSERT_EQ(region->AddRegionIsland(*hole, true), 1);
  CRBKCurves out;
  ASSERT_TRUE(OffsetToList(*region, out, 1.0, false));
  ASSERT_EQ(out.GetSize(), 1);
  ASSERT_EQ(GetIslandCount(*out.GetAt(0)), 1);
  // The contour grows to 400 + 80 + pi while the hole shrinks from 10 by 10 to 8 by 8, which takes
  // away 64.
  EXPECT_NEAR(GetArea(*out.GetAt(0)), (400 + 80 + pi) - 64, 1e-6);
  // The entity offset hands a region the negated distance.
  ASSERT_TRUE(OffsetEntity(*region, out, 1.0, true));
  ASSERT_EQ(out.GetSize(), 1);
  // Here the same distance of 1 shrinks the region: the contour becomes 18 by 18 and the hole
  // grows with round corners to 100 + 40 + pi.
  EXPECT_NEAR(AreaOfAll(out), 18 * 18 - (100 + 40 + pi), 1e-6);
  out.RemoveAll();
  ASSERT_TRUE(OffsetRegionAsPolylines(*region, out, 1.0, false));
  ASSERT_EQ(out.GetSize(), 2);  // the island first, then the contour
  EXPECT_NEAR(GetArea(*out.GetAt(0)), 64.0, 1e-6);
  EXPECT_NEAR(GetArea(*out.GetAt(1)), 400 + 80 + pi, 1e-6);
}

TEST_F(Offset, OvergrownOrShrunkenResultsAreRejected) {
  auto rect = Rectangle(0, 0, 10, 4);
  auto region = RegionOf(*rect);
  const GkEdgeListOwner edges(GkListNew());
  // A copy goes into the list, so the entity keeps its own path for the checks that follow.
  GkListAppend(edges.get(), GkEdgeCopy(region->GetPath(1)));
  const GkRegionOwner owned(GkRegionFromEdges(edges.get(), nullptr, 1e-7));
  ASSERT_NE(owned, nullptr);
  const GkRegion* source = owned.get();
  const GkRegionListOwner grownList = OffsetRegionContours(*region, 1.0, false);
  const GkList* grown = grownList.get();
  // The real growth is 28 + pi, about 31.1. An offset by 0.5 would add only about 14 + pi / 4, or
  // 14.8, which is why the same list fails the next check.
  EXPECT_TRUE(CheckOffsetResult(*region, source, grown, 1.0));
  // Taken for an offset by 0.5 the same result grew by more than 105 % of the expected growth;
  // taken for a shrink it went the wrong way.
  EXPECT_FALSE(CheckOffsetResult(*region, source, grown, 0.5));
  EXPECT_FALSE(CheckOffsetResult(*region, source, grown, -1.0));
  // The measure is the outline's length, not its area: the four sides total 28 and the round
  // corners add one full circle of radius 1.
  EXPECT_NEAR(MeasureOffsetResult(grown), 28 + 2 * pi, 1e-6);
  const GkRegionListOwner noneList(GkListNew());
  const GkList* none = noneList.get();
  EXPECT_FALSE(CheckOffsetResult(*region, source, none, 1.0));
  EXPECT_FALSE(CheckOffsetResult(*region, source, none, -1.0));  // 4 wide: must not vanish
  // An empty result is right only when the distance uses up the shape; 2.5 from both sides exceeds
  // the width of 4.
  EXPECT_TRUE(CheckOffsetResult(*region, source, none, -2.5));
}

TEST_F(Offset, OffsetToDrawingGoesInwardForANegativeDistanceEitherWayRound) {
  for (const bool clockwise : {false, true}) {
    SCOPED_TRACE(clockwise);
    // The same square in both directions. Unlike the offset along a path, the sign here means
    // inward or outward, so both must give 6 by 6 = 36 for -2.
    auto square = clockwise ? Poly({{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}})
                            : Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    CRBKCurves inward, outward;
    ASSERT_EQ(OffsetToDrawing(*square, inward, -2.0), 1);
    ASSERT_EQ(OffsetToDrawing(*square, outward, 1.0), 1);
    ASSERT_EQ(inward.GetSize(), 1);
    ASSERT_EQ(outward.GetSize(), 1);
    EXPECT_NEAR(GetArea(*inward.GetAt(0)), 36.0, 1e-6);
    EXPECT_NEAR(GetArea(*outward.GetAt(0)), 100.0 + 40.0 + std::numbers::pi, 1e-3);
  }
  auto open = Poly({{0, 0}, {10, 0}, {10, 10}});
  CRBKCurves none;
  EXPECT_EQ(OffsetToDrawing(*open, none, -1.0), 0);
  EXPECT_EQ(none.GetSize(), 0);
}

// The region offset's ladder of resolutions stays a safety net: ordinary outlines (wavy outlines of short
// edges offset by a hundredth of their radius, round and sharp, outward and inward; a plate with holes) give
// their accepted result on the first rung.
TEST_F(Offset, OrdinaryOutlinesNeedOneRungOfTheLadder) {
  for (const int n : {200, 500, 1000, 1500}) {
    // Makes the mean circumference 0.3 * n, so the edges stay roughly 0.3 long whatever the vertex
    // count.
    const double radius = 0.3 * n / (2.0 * pi);
    std::vector<CPoint2D> pts;
    for (int i = 0; i <= n; ++i) {
      // The modulo gives the last point the same angle as the first, so the outline closes bit for
      // bit; 2 * pi itself would leave a rounding gap.
      const double a = 2.0 * pi * (i % n) / n;
      const double r = radius * (1.0 + 0.06 * std::sin(37.0 * a) + 0.02 * std::cos(91.0 * a));
      pts.push_back({r * std::cos(a), r * std::sin(a)});
    }
    auto outline = Poly(pts);
    auto region = RegionOf(*outline);
    for (const bool sharp : {false, true}) {
      for (const double sign : {1.0, -1.0}) {
        SCOPED_TRACE(testing::Message() << n << " vertices, sharp " << sharp << ", sign " << sign);
        int attempts = 0;
        const GkRegionListOwner out = OffsetRegionContours(*region, sign * radius / 100.0, sharp, &attempts);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->count, 1u);
        EXPECT_EQ(attempts, 1);
      }
    }
  }
  {
    // 2,000 vertices round a circle of radius 100, every third segment an arc.
    std::vector<CPoint2D> pts;
    for (int i = 0; i <= 2000; ++i) {
      const double a = 2.0 * pi * (i % 2000) / 2000;
      const double r = 100.0 + 6.0 * std::sin(37.0 * a) + 2.0 * std::cos(91.0 * a);
      pts.push_back({r * std::cos(a), r * std::sin(a)});
    }
    auto outline = Poly(pts);
    GkEdge* path = outline->GetPath(1);
    // Vertices lie in one flat array, three numbers each, and a nonzero third number bends the
    // segment that follows. As i steps by 3 it is even and odd in turn, so the arcs curve
    // alternately to either side.
    for (int i = 0; i < 2000; i += 3)
      static_cast<GkPolyRec*>(path->geometry)->part.vertices[3 * i + 2] = (i % 2 ? -0.15 : 0.2);
    // The vertices were written straight into the path's storage, so its box must be recomputed
    // before the region is built from it.
    GkEdgeUpdateBox(path);
    auto region = RegionOf(*outline);
    for (const double d : {1.0, -1.0}) {
      SCOPED_TRACE(testing::Message() << "arcs, d " << d);
      int attempts = 0;
      const GkRegionListOwner out = OffsetRegionContours(*region, d, false, &attempts);
      ASSERT_NE(out, nullptr);
      EXPECT_EQ(out->count, 1u);
      EXPECT_EQ(attempts, 1);
    }
  }
  auto plate = Rectangle(0, 0, 100, 100);
  auto region = RegionOf(*plate);
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 10; ++c) {
      // The holes repeat every 10 and are 4 wide, so 6 separates neighbours and 3 the outer ones
      // from the rim. Either offset by 1 leaves them apart, which is why all 100 survive.
      auto hole = Rectangle(10.0 * c + 3, 10.0 * r + 3, 4, 4);
      ASSERT_EQ(region->AddRegionIsland(*hole, false), 1);
    }
  for (const double d : {1.0, -1.0}) {
    int attempts = 0;
    const GkRegionListOwner out = OffsetRegionContours(*region, d, false, &attempts);
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->count, 1u);
    // The plate's outline and its 100 holes.
    EXPECT_EQ(static_cast<GkRegion*>(out->head->data)->profiles->count, 101u);
    EXPECT_EQ(attempts, 1);
  }
}

// Distances that are not finite are refused by every offset and by lengthening: false or 0, the
// target and the entity as they were, never an entity of NaN points.
TEST_F(Offset, DistancesThatAreNotFiniteAreRefused) {
  CCadEntity line, arc, circle;
  MakeLine(line, {0, 0}, {10, 0});
  MakeArcStartCentreSweep(arc, {5, 0}, {0, 0}, pi / 2);
  circle.SetCircle(1, 2, 3);
  auto open = Poly({{0, 0}, {10, 0}, {10, 5}});
  auto rect = Rectangle(0, 0, 10, 4);
  auto region = RegionOf(*rect);
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = HUGE_VAL;
  for (double d : {nan, inf, -inf}) {
    SCOPED_TRACE(d);
    for (CCadEntity* e : {&line, &arc, &circle, open.get(), rect.get(), region.get()}) {
      SCOPED_TRACE(e->GetType());
      CRBKCurves out;
      // An entry already in the list shows that a refused call neither clears nor extends it, even
      // when the flag asks for replacement.
      CCadEntity& kept = *out.AddNew(nullptr);
      kept.SetLinePath(0, 0, 1, 1);
      kept.m_nKind = KIND_LINE;
      EXPECT_FALSE(OffsetEntity(*e, out, d, true));
      EXPECT_FALSE(OffsetCurve(*e, out, d, true));
      EXPECT_EQ(OffsetToDrawing(*e, out, d), 0);
      EXPECT_FALSE(OffsetRegion(*e, out, d, 0, false));
      EXPECT_FALSE(OffsetRegion(*e, out, d, 1, false));
      EXPECT_EQ(OffsetRegionContours(*e, d, false), nullptr);
      EXPECT_EQ(out.GetSize(), 1);
      const double before = GetLength(*e);
      EXPECT_EQ(Lengthen(*e, d, 1), 0);
      EXPECT_EQ(Lengthen(*e, d, 0), 0);
      // Exact equality is meant: the refused calls must not touch the entity, which the later
      // distances use again.
      EXPECT_EQ(GetLength(*e), before);
    }
  }
}
