// Intersection and offset entry points: records of every pair of kinds, the clean-up into the ranges,
// polyline intersections and offsets.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "EdgeHolders.h"
#include "KernelFixture.h"
#include "kernel/GkArc.h"
#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkList.h"
#include "kernel/GkMem.h"
#include "kernel/GkPoly.h"
#include "kernel/GkSpline.h"
#include "kernel/GkXing.h"

namespace {

class EdgeIntersect : public KernelTest {};

GkEdgeOwner Line(double x0, double y0, double x1, double y1) {
  const GkPoint a = {x0, y0}, b = {x1, y1};
  return GkEdgeOwner(GkLineNew(&a, &b));
}

GkEdgeOwner Circle(double cx, double cy, double r) {
  const GkPoint c = {cx, cy};
  return GkEdgeOwner(GkCircleNew(&c, r));
}

GkEdgeOwner Poly(std::vector<GkPoint> pts) {
  return GkEdgeOwner(GkPolyFromPoints(pts.data(), static_cast<int>(pts.size())));
}

// Checks that every record's point lies on both edges at its parameters.
void ExpectOnBoth(const GkEdge* a, const GkEdge* b, const Xings& x, double tol, const char* what) {
  for (int i = 0; i < x.size(); ++i) {
    GkEdgeRef ra = x[i].first, rb = x[i].second;
    GkPoint pa, pb;
    ASSERT_TRUE(GkEdgePointAt(a, &ra, &pa)) << what;
    ASSERT_TRUE(GkEdgePointAt(b, &rb, &pb)) << what;
    EXPECT_NEAR(pa.x, x[i].point.x, tol) << what << " record " << i;
    EXPECT_NEAR(pa.y, x[i].point.y, tol) << what << " record " << i;
    EXPECT_NEAR(pb.x, x[i].point.x, tol) << what << " record " << i;
    EXPECT_NEAR(pb.y, x[i].point.y, tol) << what << " record " << i;
  }
}

TEST_F(EdgeIntersect, LinesCrossTouchAndOverlap) {
  GkEdgeOwner a = Line(0, 0, 2, 0);
  struct Case {
    double x0, y0, x1, y1;
    int result;    // GkEdgeIntersect
    int all;       // GkEdgeIntersectAll
    int32_t kind;  // of the first record
    double tA, tB;
  } cases[] = {
      {1, -1, 1, 1, 1, 1, 1, 0.5, 0.5},  // crossing
      {0, 1, 2, 1, 0, 0, 0, 0, 0},       // parallel
      {1, 0, 3, 0, 2, -1, -2, 0.5, 0},   // collinear overlap
      {2, 0, 4, 0, 1, -1, -1, 1, 0},     // collinear, end to end
      {3, 0, 5, 0, 0, -1, 0, 0, 0},      // collinear apart (boxes apart)
      {3, -1, 3, 1, 0, 1, 0, 0, 0},      // crossing of the infinite lines beyond a
      {2, -1, 2, 1, 1, 1, 1, 1, 0.5},    // crossing at a's end
  };
  for (const Case& c : cases) {
    GkEdgeOwner b = Line(c.x0, c.y0, c.x1, c.y1);
    Xings x, all;
    EXPECT_EQ(GkEdgeIntersect(a.get(), b.get(), x.get()), c.result) << c.x0 << "," << c.y0;
    ASSERT_EQ(x.size(), c.result);
    EXPECT_EQ(GkEdgeIntersectAll(a.get(), b.get(), all.get()), c.all) << c.x0 << "," << c.y0;
    EXPECT_EQ(all.size(), c.all > 0 ? c.all : 0);
    if (c.result > 0) {
      EXPECT_EQ(x[0].kind, c.kind);
      EXPECT_DOUBLE_EQ(x[0].first.param, c.tA);
      EXPECT_DOUBLE_EQ(x[0].second.param, c.tB);
      EXPECT_EQ(x[0].first.span, 1);
      EXPECT_EQ(x[0].second.span, 1);
      EXPECT_EQ(x[0].residual, 0.0);
      ExpectOnBoth(a.get(), b.get(), x, 1e-12, "lines");
    }
    if (c.result == 2) {
      EXPECT_EQ(x[1].kind, -2);
      EXPECT_DOUBLE_EQ(x[1].first.param, 1.0);
      EXPECT_DOUBLE_EQ(x[1].second.param, 0.5);
    }
  }
}

TEST_F(EdgeIntersect, LineAndCircleInBothOrders) {
  GkEdgeOwner circle = Circle(0, 0, 1);
  GkEdgeOwner line = Line(-2, 0, 2, 0);
  Xings x, y;
  ASSERT_EQ(GkEdgeIntersect(circle.get(), line.get(), x.get()), 2);
  // Sorted along the arc: the crossing at (1, 0) is at parameter 0, the one at (-1, 0) at 1.
  EXPECT_NEAR(x[0].first.param, 0.0, 1e-12);
  EXPECT_NEAR(x[1].first.param, 1.0, 1e-12);
  EXPECT_NEAR(x[0].second.param, 0.75, 1e-12);
  EXPECT_EQ(x[1].first.span, 1);
  ExpectOnBoth(circle.get(), line.get(), x, 1e-12, "circle-line");
  ASSERT_EQ(GkEdgeIntersect(line.get(), circle.get(), y.get()), 2);
  ExpectOnBoth(line.get(), circle.get(), y, 1e-12, "line-circle");
  // A tangent line touches once with kind 2.
  GkEdgeOwner tangent = Line(-2, 1, 2, 1);
  Xings t;
  ASSERT_EQ(GkEdgeIntersect(circle.get(), tangent.get(), t.get()), 1);
  EXPECT_EQ(t[0].kind, 2);
  EXPECT_NEAR(t[0].first.param, 0.5, 1e-12);
}

TEST_F(EdgeIntersect, TrimmedCircleReportsItsSeamAtTwo) {
  GkEdgeOwner circle = Circle(0, 0, 1);
  const GkEdgeRef from = {0.25, 0};
  GkEdgeSetStartRef(circle.get(), &from);
  GkEdgeOwner line = Line(-2, 0, 2, 0);
  Xings x;
  ASSERT_EQ(GkEdgeIntersect(circle.get(), line.get(), x.get()), 2);
  EXPECT_NEAR(x[0].first.param, 1.0, 1e-12);
  EXPECT_EQ(x[1].first.param, 2.0);
  EXPECT_EQ(x[1].first.span, 2);
  EXPECT_NEAR(x[1].point.x, 1.0, 1e-12);
  EXPECT_NEAR(x[1].second.param, 0.75, 1e-12);
}

TEST_F(EdgeIntersect, CocircularArcsGiveTheEndsOfTheirOverlap) {
  const GkPoint c = {0, 0};
  GkEdgeOwner a(GkArcFromAngles(&c, 1, 0, 2, 1));
  GkEdgeOwner b(GkArcFromAngles(&c, 1, 1, 2, 1));
  Xings all, x;
  EXPECT_EQ(GkEdgeIntersectAll(a.get(), b.get(), all.get()), -1);
  EXPECT_EQ(all.size(), 0);
  ASSERT_EQ(GkEdgeIntersect(a.get(), b.get(), x.get()), 2);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(x[i].kind, -2);
  ExpectOnBoth(a.get(), b.get(), x, 1e-9, "arcs");
  EXPECT_NEAR(std::atan2(x[0].point.y, x[0].point.x), 1.0, 1e-9);
  EXPECT_NEAR(std::atan2(x[1].point.y, x[1].point.x), 2.0, 1e-9);
}

TEST_F(EdgeIntersect, LineThroughTheFirstVertexOfAClosedPolyline) {
  GkEdgeOwner square = Poly({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}});
  GkEdgeOwner diagonal = Line(-1, -1, 2, 2);
  for (bool polyFirst : {true, false}) {
    Xings x;
    const GkEdge* a = polyFirst ? square.get() : diagonal.get();
    const GkEdge* b = polyFirst ? diagonal.get() : square.get();
    ASSERT_EQ(GkEdgeIntersect(a, b, x.get()), 1) << polyFirst;
    EXPECT_PT_NEAR(x[0].point, 0, 0, 1e-12);
    const GkEdgeRef& onPoly = polyFirst ? x[0].first : x[0].second;
    const GkEdgeRef& onLine = polyFirst ? x[0].second : x[0].first;
    EXPECT_NEAR(onPoly.param, 0.0, 1e-12);
    EXPECT_NEAR(onLine.param, 1.0 / 3, 1e-12);
  }
}

TEST_F(EdgeIntersect, CrossingsNearAPolylineCornerStayApartBeyondTheTolerance) {
  // Start-up precision: tolerance 0.01. A long line cuts the corner (7, 3) of the square, crossing its
  // first side at (7 - a, 3) and its second at (7, 3 + a*s): the two crossings lie D = a*sqrt(1 + s*s)
  // apart, while the line's parameters differ by far less than the tolerance.
  SetPrecision(1e-6, 10000.0);
  ASSERT_DOUBLE_EQ(g_dGkTolerance, 0.01);
  GkEdgeOwner square = Poly({{3, 3}, {7, 3}, {7, 7}, {3, 7}, {3, 3}});
  const double s = 6.483 / 15;
  struct Case {
    double a;   // how far before the corner the line meets the first side
    int count;  // records expected
  } cases[] = {
      {7 - 15 * 3 / 6.483, 2},            // the line (0,0)->(15,6.483): D = 0.064
      {0.011 / std::sqrt(1 + s * s), 2},  // D = 0.011, just beyond the tolerance
      {0.009 / std::sqrt(1 + s * s), 1},  // D = 0.009, one place within the tolerance
  };
  for (const Case& c : cases) {
    const double x0 = 7 - c.a;
    // The first case is the line from the origin itself; the others are its parallels through (x0, 3).
    const bool origin = &c == &cases[0];
    const GkPoint p0 = origin ? GkPoint{0, 0} : GkPoint{x0 - 7, 3 - 7 * s};
    const GkPoint p1 = origin ? GkPoint{15, 6.483} : GkPoint{x0 + 8, 3 + 8 * s};
    std::vector<GkEdgeOwner> others;
    others.push_back(Line(p0.x, p0.y, p1.x, p1.y));
    others.push_back(Poly({p0, p1}));
    for (const GkEdgeOwner& other : others) {
      for (bool polyFirst : {true, false}) {
        const GkEdge* a = polyFirst ? square.get() : other.get();
        const GkEdge* b = polyFirst ? other.get() : square.get();
        Xings x;
        const std::string what = std::to_string(c.a) + (other->kind == GK_EDGE_LINE ? " line" : " poly") +
                                 (polyFirst ? " square first" : " square second");
        ASSERT_EQ(GkEdgeIntersect(a, b, x.get()), c.count) << what;
        ASSERT_EQ(x.size(), c.count) << what;
        ExpectOnBoth(a, b, x, 1e-9, what.c_str());
        // Found in the order of the square's sides.
        EXPECT_PT_NEAR(x[0].point, x0, 3, 1e-9);
        EXPECT_NEAR((polyFirst ? x[0].first : x[0].second).param, 1 - c.a / 4, 1e-9) << what;
        if (c.count == 2) {
          EXPECT_PT_NEAR(x[1].point, 7, 3 + c.a * s, 1e-9);
          EXPECT_NEAR((polyFirst ? x[1].first : x[1].second).param, 1 + c.a * s / 4, 1e-9) << what;
          EXPECT_EQ((polyFirst ? x[1].first : x[1].second).span, 1) << what;
        }
      }
    }
  }
}

TEST_F(EdgeIntersect, PolylinesWithLinesArcsAndPolylines) {
  // An L with an arc segment bulging to the right of travel.
  GkEdgeOwner poly(nullptr);
  {
    const GkPoint p0 = {0, 0}, p1 = {4, 0}, mid = {5, 1}, p2 = {4, 2};
    poly.reset(GkPolyBegin(&p0));
    GkPolyAddPoint(poly.get(), &p1);
    GkPolyAddArc3P(poly.get(), &mid, &p2);
  }
  struct Case {
    const char* name;
    GkEdgeOwner other;
    int count;
  };
  std::vector<Case> cases;
  cases.push_back({"vertical line", Line(2, -1, 2, 1), 1});
  cases.push_back({"line through the arc", Line(3, 1, 6, 1), 1});
  cases.push_back({"circle", Circle(4, 0.1, 0.5), 2});
  cases.push_back({"polyline", Poly({{1, -1}, {1, 1}, {5.5, 1}}), 2});
  cases.push_back({"crossing at a vertex", Poly({{3, 1}, {4, 0}, {5, -1}}), 1});
  for (Case& c : cases) {
    for (bool polyFirst : {true, false}) {
      Xings x;
      const GkEdge* a = polyFirst ? poly.get() : c.other.get();
      const GkEdge* b = polyFirst ? c.other.get() : poly.get();
      EXPECT_EQ(GkEdgeIntersect(a, b, x.get()), c.count) << c.name << " " << polyFirst;
      ExpectOnBoth(a, b, x, 1e-9, c.name);
    }
  }
  // A circle crossed once on each half: second parameters in 0..1 and 1..2.
  GkEdgeOwner upDown = Poly({{0, -2}, {0, 2}});
  GkEdgeOwner circle = Circle(0.5, 0, 1);
  Xings onCircle;
  ASSERT_EQ(GkEdgeIntersect(upDown.get(), circle.get(), onCircle.get()), 2);
  ExpectOnBoth(upDown.get(), circle.get(), onCircle, 1e-12, "halves");
  const int lo = onCircle[0].second.param < 1 ? 0 : 1;
  EXPECT_GT(onCircle[lo].second.param, 0.0);
  EXPECT_EQ(onCircle[lo].second.span, 0);
  EXPECT_GT(onCircle[1 - lo].second.param, 1.0);
  EXPECT_LT(onCircle[1 - lo].second.param, 2.0);
  EXPECT_EQ(onCircle[1 - lo].second.span, 1);
}

TEST_F(EdgeIntersect, CoincidentPolylineSegmentsGiveOverlapEnds) {
  GkEdgeOwner a = Poly({{0, 0}, {4, 0}, {4, 4}});
  GkEdgeOwner b = Poly({{2, -2}, {2, 0}, {6, 0}});
  Xings x;
  const int n = GkEdgeIntersect(a.get(), b.get(), x.get());
  ASSERT_EQ(n, 2);
  EXPECT_LT(x[0].kind, 0);
  EXPECT_LT(x[1].kind, 0);
  ExpectOnBoth(a.get(), b.get(), x, 1e-12, "overlap");
}

TEST_F(EdgeIntersect, PolylineSelfIntersections) {
  // A figure of eight crossing itself once at (2, 2); its closing vertex repeats its start.
  GkEdgeOwner eight = Poly({{0, 0}, {4, 4}, {4, 0}, {0, 4}});
  Xings x;
  ASSERT_EQ(GkEdgeIntersect(eight.get(), eight.get(), x.get()), 1);
  EXPECT_PT_NEAR(x[0].point, 2, 2, 1e-12);
  EXPECT_NEAR(x[0].first.param, 0.5, 1e-12);
  EXPECT_NEAR(x[0].second.param, 2.5, 1e-12);
  EXPECT_EQ(x[0].second.span, 2);
  // The shared vertices of adjacent segments are no crossings.
  GkEdgeOwner zigzag = Poly({{0, 0}, {1, 1}, {2, 0}, {3, 1}});
  Xings none;
  EXPECT_EQ(GkEdgeSelfIntersect(zigzag.get(), none.get()), 0);
  GkEdgeOwner line = Line(0, 0, 1, 1);
  EXPECT_EQ(GkEdgeSelfIntersect(line.get(), none.get()), 0);
}

TEST_F(EdgeIntersect, ChainedPolylinePartsCarryTheirParameterOffsets) {
  GkEdgeOwner poly = Poly({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
  GkPolyRec* rec = static_cast<GkPolyRec*>(poly->geometry);
  const GkPoint more[] = {{3, 0}, {3, 2}, {5, 2}};
  GkPolyPart* part = GkPolyPartInit(nullptr, 3);
  GkPolyPartFillPoints(part, more, 3);
  part->count = 3;
  rec->chained = GkListNew();
  GkListAppend(rec->chained, part);
  GkEdgeSetEndParam(poly.get(), 5.0);
  GkEdgeOwner cut = Line(2.5, 1, 6, 1);
  Xings x;
  ASSERT_EQ(GkEdgeIntersect(poly.get(), cut.get(), x.get()), 1);
  EXPECT_NEAR(x[0].first.param, 3.5, 1e-12);
  EXPECT_PT_NEAR(x[0].point, 3, 1, 1e-12);
}

TEST_F(EdgeIntersect, ChainedPartsCrossingEachOtherAreReportedOnce) {
  // The chained part runs back across the first part; the joint of the parts is no crossing.
  GkEdgeOwner poly = Poly({{0, 0}, {4, 0}, {4, 2}});
  GkPolyRec* rec = static_cast<GkPolyRec*>(poly->geometry);
  const GkPoint more[] = {{4, 2}, {2, -1}};
  GkPolyPart* part = GkPolyPartInit(nullptr, 2);
  GkPolyPartFillPoints(part, more, 2);
  part->count = 2;
  rec->chained = GkListNew();
  GkListAppend(rec->chained, part);
  GkEdgeSetEndParam(poly.get(), 3.0);
  Xings x;
  ASSERT_EQ(GkEdgeSelfIntersect(poly.get(), x.get()), 1);
  EXPECT_NEAR(x[0].first.param, 2.0 / 3, 1e-12);
  EXPECT_NEAR(x[0].second.param, 2 + 2.0 / 3, 1e-12);
  EXPECT_PT_NEAR(x[0].point, 8.0 / 3, 0, 1e-12);
}

TEST_F(EdgeIntersect, PrimitiveRefusesTheSameEdgeAndOtherKinds) {
  GkEdgeOwner line = Line(0, 0, 1, 0);
  GkEdgeOwner poly = Poly({{0, 0}, {1, 1}, {2, 0}});
  double tA[2], tB[2];
  GkPoint pts[2];
  int32_t kinds[2];
  EXPECT_EQ(GkIntersectLineArc(line.get(), line.get(), tA, tB, pts, kinds, nullptr), -25);
  EXPECT_EQ(GkIntersectLineArc(line.get(), poly.get(), tA, tB, pts, kinds, nullptr), -4);
  EXPECT_EQ(GkIntersectLineArc(poly.get(), line.get(), tA, tB, pts, kinds, nullptr), -4);
  GkEdgeOwner circle = Circle(0, 0, 1);
  unsigned char flags[2];
  // Arc first: the parameter arrays follow the arguments; the line's are on the infinite line.
  ASSERT_EQ(GkIntersectLineArc(circle.get(), line.get(), tA, tB, pts, kinds, flags), 2);
  const int right = pts[0].x > 0 ? 0 : 1;
  EXPECT_NEAR(tA[right], 0.0, 1e-12);
  EXPECT_NEAR(tB[right], 1.0, 1e-12);
  EXPECT_NEAR(tA[1 - right], 1.0, 1e-12);
  EXPECT_NEAR(tB[1 - right], -1.0, 1e-12);
}

TEST_F(EdgeIntersect, RecordsJustBeyondAnEndMoveOntoItOrGo) {
  // The margin of a line of length 10 is resolution / 10 in its parameter.
  SetPrecision(1e-6, 10.0);
  const double margin = g_dGkResolution / 10;
  GkEdgeOwner a = Line(0, 0, 10, 0);
  GkEdgeOwner b = Line(10, -1, 10, 1);
  for (double beyond : {1.5, 3.0}) {
    Xings x;
    const GkEdgeRef ra = {1 + beyond * margin, 1}, rb = {0.5, 1};
    const GkPoint p = {10 + 10 * beyond * margin, 0};
    ASSERT_TRUE(GkXingAdd(x.get(), &ra, &rb, &p, 0.0, 1, 0));
    const int n = GkXingClipToRanges(a.get(), b.get(), 1, x.get());
    if (beyond < 2) {
      ASSERT_EQ(n, 1);
      EXPECT_EQ(x[0].first.param, 1.0);
      EXPECT_NEAR(x[0].second.param, 0.5, 1e-12);
      EXPECT_PT_NEAR(x[0].point, 10, 0, 0);
    } else {
      EXPECT_EQ(n, 0);
      EXPECT_EQ(x.size(), 0);
    }
  }
}

TEST_F(EdgeIntersect, ARecordBeyondAnEndMovesOntoThatEnd) {
  // b passes through both ends of a; a record just beyond a's end belongs at a's end, not at its start.
  SetPrecision(1e-6, 10.0);
  const double margin = g_dGkResolution / 10;
  GkEdgeOwner a = Line(0, 0, 10, 0);
  GkEdgeOwner b = Poly({{0, 0}, {0, 5}, {10, 5}, {10, 0}});
  Xings x;
  const GkEdgeRef ra = {1 + 1.5 * margin, 1}, rb = {3, 2};
  const GkPoint p = {10, 0};
  ASSERT_TRUE(GkXingAdd(x.get(), &ra, &rb, &p, 0.0, 1, 0));
  ASSERT_EQ(GkXingClipToRanges(a.get(), b.get(), 1, x.get()), 1);
  EXPECT_EQ(x[0].first.param, 1.0);
  EXPECT_NEAR(x[0].second.param, 3.0, 1e-9);
  EXPECT_PT_NEAR(x[0].point, 10, 0, 0);
}

TEST_F(EdgeIntersect, NearTangentPairsCollapse) {
  // Two flagged crossings of which only one lies inside the ranges: it stays as a single crossing.
  GkEdgeOwner a = Line(0, 0, 10, 0);
  GkEdgeOwner b = Line(0, 1, 10, 1);
  Xings x;
  const GkPoint p = {5, 0};
  const GkEdgeRef in = {0.5, 1}, out = {1.5, 1};
  GkXingAdd(x.get(), &in, &in, &p, 0.0, 1, 1);
  GkXingAdd(x.get(), &out, &in, &p, 0.0, 1, 1);
  EXPECT_EQ(GkXingResolveOverlaps(a.get(), b.get(), 0, 0, 2, x.get()), 1);
  ASSERT_EQ(x.size(), 1);
  EXPECT_EQ(x[0].first.param, 0.5);
  EXPECT_EQ(x[0].tangent, 0);
  // A pair straddling a's end and b's start, which meet: one crossing at the joint.
  GkEdgeOwner c = Line(0, 0, 1, 1);
  GkEdgeOwner d = Line(1, 1, 2, 0);
  Xings y;
  const GkEdgeRef a1 = {0.9, 1}, b1 = {-0.1, 1}, a2 = {1.1, 1}, b2 = {0.1, 1};
  const GkPoint q = {1, 1};
  GkXingAdd(y.get(), &a1, &b1, &q, 0.0, 1, 1);
  GkXingAdd(y.get(), &a2, &b2, &q, 0.0, 1, 1);
  EXPECT_EQ(GkXingResolveOverlaps(c.get(), d.get(), 0, 0, 2, y.get()), 1);
  ASSERT_EQ(y.size(), 1);
  EXPECT_EQ(y[0].first.param, 1.0);
  EXPECT_EQ(y[0].second.param, 0.0);
  EXPECT_EQ(y[0].kind, 1);
  // When the ends do not meet the pair stays.
  GkEdgeOwner e = Line(1, 1.5, 2, 0);
  Xings z;
  GkXingAdd(z.get(), &a1, &b1, &q, 0.0, 1, 1);
  GkXingAdd(z.get(), &a2, &b2, &q, 0.0, 1, 1);
  EXPECT_EQ(GkXingResolveOverlaps(c.get(), e.get(), 0, 0, 2, z.get()), 2);
  EXPECT_EQ(z.size(), 2);
}

TEST_F(EdgeIntersect, SnapsAndMerges) {
  const double res = g_dGkResolution;
  GkEdgeOwner arc = Circle(0, 0, 1);
  GkEdgeRef r = {1.5 + 0.5 * res, 1};
  GkXingSnapParam(arc.get(), res, &r);
  EXPECT_EQ(r.param, 1.5);
  GkEdgeOwner poly = Poly({{0, 0}, {1, 0}, {2, 0}});
  r = {1 - 0.5 * res, 0};
  GkXingSnapParam(poly.get(), res, &r);
  EXPECT_EQ(r.param, 1.0);
  EXPECT_EQ(r.span, 0);
  GkEdgeOwner line = Line(0, 0, 1, 0);
  r = {0.5, 1};
  GkXingSnapParam(line.get(), res, &r);
  EXPECT_EQ(r.param, 0.5);
  // A touching record merges what lies within the square root of the resolution.
  Xings x;
  const GkPoint p = {0, 0};
  const GkEdgeRef a0 = {0.5, 0}, b0 = {0.5, 0}, a1 = {0.5 + 0.5 * std::sqrt(res), 0};
  EXPECT_TRUE(GkXingAdd(x.get(), &a0, &b0, &p, 1e-3, 2, 0));
  EXPECT_FALSE(GkXingAdd(x.get(), &a1, &b0, &p, 1e-4, 2, 0));
  ASSERT_EQ(x.size(), 1);
  EXPECT_EQ(x[0].residual, 1e-4);
  EXPECT_EQ(x[0].first.param, a1.param);
  EXPECT_TRUE(GkXingAdd(x.get(), &a1, &b0, &p, 0.0, 1, 0) == false);  // kind max(1, 2) = 2 still merges
  const GkEdgeRef far = {0.6, 0};
  EXPECT_TRUE(GkXingAdd(x.get(), &far, &b0, &p, 0.0, 1, 0));
  // An overlap end takes over a crossing at its place.
  EXPECT_FALSE(GkXingAdd(x.get(), &far, &b0, &p, 1.0, -2, 0));
  EXPECT_EQ(x[1].kind, -2);
  EXPECT_EQ(GkXingDropAtRef(&far, 1, x.get(), 2), 0);  // negative kinds stay
  const GkEdgeRef at = {0.5 + 0.5 * std::sqrt(res), 0};
  EXPECT_EQ(GkXingDropAtRef(&at, 1, x.get(), 2), 1);
  EXPECT_EQ(GkXingDropAtRef(&at, 3, x.get(), 2), 0);
  EXPECT_TRUE(GkStrictlyBetween(1, 2, 0));
  EXPECT_FALSE(GkStrictlyBetween(2, 2, 0));
}

TEST_F(EdgeIntersect, OffsetsOfLinesArcsCornersAndPolylines) {
  const double tol = g_dGkTolerance;
  Edges out;
  GkEdgeOwner line = Line(0, 0, 10, 0);
  line->user = 7;
  ASSERT_EQ(GkEdgeOffset(line.get(), 1, out.get()), 1);
  GkPoint p;
  GkEdgeStartPoint(out[0], &p);
  EXPECT_PT_NEAR(p, 0, -1, 1e-12);
  GkEdgeEndPoint(out[0], &p);
  EXPECT_PT_NEAR(p, 10, -1, 1e-12);
  EXPECT_EQ(out[0]->user, 7u);
  EXPECT_EQ(out[0]->box.ymin, -1.0);

  // A counter-clockwise arc of radius 1 offset by -1 (toward its centre) collapses.
  const GkPoint c = {0, 0};
  GkEdgeOwner arc(GkArcFromAngles(&c, 1, 0, 1, 1));
  EXPECT_EQ(GkEdgeOffset(arc.get(), -1, out.get()), 0);
  ASSERT_EQ(GkEdgeOffset(arc.get(), 0.5, out.get()), 1);
  double radius = 0;
  GkArcGetRadius(out[1], &radius);
  EXPECT_NEAR(radius, 1.5, 1e-12);

  const GkPoint at = {1, 1}, in = {1, 0}, turn = {0, 1};
  GkEdgeOwner corner(GkCornerNew(&at, &in, &turn));
  EXPECT_EQ(GkEdgeOffset(corner.get(), 0.5 * tol, out.get()), 0);
  ASSERT_EQ(GkEdgeOffset(corner.get(), 0.5, out.get()), 1);
  EXPECT_EQ(out[2]->kind, GK_EDGE_ARC);
  EXPECT_NEAR(GkEdgeLength(out[2]), M_PI / 4, 1e-12);

  GkEdgeOwner poly = Poly({{0, 0}, {4, 0}, {4, 3}});
  poly->user = 9;
  ASSERT_EQ(GkEdgeOffset(poly.get(), 0.1, out.get()), 1);
  EXPECT_EQ(out[3]->kind, GK_EDGE_POLY);
  EXPECT_EQ(out[3]->start.param, 0.0);
  // The convex corner gets a round joint: one vertex more.
  EXPECT_EQ(GkPolyGetVertexCount(out[3]), 4);
  EXPECT_EQ(out[3]->end.param, 3.0);
  EXPECT_EQ(out[3]->end.span, 2);
  EXPECT_EQ(out[3]->user, 0u);
  GkEdgeStartPoint(out[3], &p);
  EXPECT_PT_NEAR(p, 0, -0.1, 1e-12);
  ASSERT_EQ(GkEdgeOffset(poly.get(), 0.5 * tol, out.get()), 1);
  EXPECT_EQ(out[4]->user, 9u);
  GkEdgeOwner single(GkEdgeOffsetCopy(poly.get(), -0.2));
  ASSERT_TRUE(single);
  GkEdgeEndPoint(single.get(), &p);
  EXPECT_PT_NEAR(p, 3.8, 3, 1e-12);
}

TEST_F(EdgeIntersect, OffsetOfSplines) {
  Edges out;
  // A control polygon (order 2) offsets run by run with mitred joints.
  const GkPoint pts[] = {{0, 0}, {4, 0}, {4, 3}};
  GkEdgeOwner polygon(GkSplineEdgeFromPoints(pts, 3, nullptr));
  ASSERT_EQ(GkEdgeOffset(polygon.get(), 1, out.get()), 1);
  EXPECT_EQ(out[0]->kind, GK_EDGE_BSPLINE);
  const GkSplineRec* rec = static_cast<const GkSplineRec*>(out[0]->geometry);
  ASSERT_EQ(rec->n, 3);
  EXPECT_NEAR(rec->points[0].y, -1, 1e-12);
  EXPECT_NEAR(rec->points[1].x, 5, 1e-12);
  EXPECT_NEAR(rec->points[1].y, -1, 1e-12);
  EXPECT_NEAR(rec->points[2].x, 5, 1e-12);

  // A circle-like spline keeps its offset exactly; inward beyond its radius no piece is left.
  const GkPoint c = {0, 0};
  GkEdgeOwner circle(GkEllipseNew(&c, 2, 2, 0));
  ASSERT_EQ(GkEdgeOffset(circle.get(), 0.5, out.get()), 1);
  GkEdgeRef t = {0.3, 2};
  GkPoint p;
  ASSERT_TRUE(GkEdgePointAt(out[1], &t, &p));
  EXPECT_NEAR(std::hypot(p.x, p.y), 2.5, 1e-9);  // counter-clockwise: the right side is outside
  EXPECT_EQ(GkEdgeOffset(circle.get(), -3, out.get()), 0);
  GkEdgeOwner copy(GkEdgeOffsetCopy(circle.get(), -1));
  ASSERT_TRUE(copy);
  EXPECT_EQ(static_cast<const GkSplineRec*>(copy->geometry)->offset, -1.0);
  EXPECT_NEAR(copy->box.xmax, circle->box.xmax + 1, 1e-12);
}

}  // namespace
