// Edge probes and profile measures: swept and signed areas, ray crossings, point location, lengths, nearest
// positions and the rightmost point.
#include <cmath>
#include <numbers>
#include <vector>

#include "ContourHelpers.h"
#include "KernelFixture.h"
#include "kernel/GkEdgeProbe.h"
#include "kernel/GkProfileMeasure.h"

namespace {

class Measures : public KernelTest {};

GkProfileElem* ElemAt(const GkProfile* p, int i) {
  GkListNode* n = p->elems->head;
  while (i-- > 0) n = n->next;
  return static_cast<GkProfileElem*>(n->data);
}

TEST_F(Measures, UnitSquareAreasFromAnyReference) {
  const GkProfileOwner ccw(RectProfile(0, 0, 1, 1));
  const GkProfileOwner cw(RectProfile(0, 0, 1, 1, false));
  EXPECT_NEAR(GkProfileArea(ccw.get()), 1.0, 1e-14);
  EXPECT_NEAR(GkProfileArea(cw.get()), -1.0, 1e-14);
  const GkPoint refs[] = {{0, 0}, {0.5, 0.5}, {-3, 7}, {100, -250}};
  for (const GkPoint& q : refs) {
    double sum = 0;
    for (GkListNode* n = ccw->elems->head; n; n = n->next)
      sum += GkEdgeSweptArea(static_cast<GkProfileElem*>(n->data)->edge, &q);
    EXPECT_NEAR(sum, 1.0, 1e-12) << q.x << ", " << q.y;
  }
}

TEST_F(Measures, CircleAreaIsTheSumOfItsHalvesAndOfAPolylineWithBulges) {
  const GkPoint c = {2, -1};
  const GkEdgeOwner circle(GkCircleNew(&c, 3));
  const GkPoint q = {5, 5};
  const GkEdgeOwner first(GkEdgeCopy(circle.get()));
  GkEdgeSetEndParam(first.get(), 1.0);
  const GkEdgeOwner second(GkArcEdgeWhole(circle.get()));
  const double whole = GkEdgeSweptArea(circle.get(), &q);
  EXPECT_NEAR(whole, 9 * std::numbers::pi, 1e-12);
  EXPECT_NEAR(GkEdgeSweptArea(first.get(), &q) + GkEdgeSweptArea(second.get(), &q), whole, 1e-12);
  // A closed polyline of two half-circle bulges about (1, 0), radius 1.
  const GkPoint v[4] = {{0, 0}, {1, -1}, {2, 0}, {1, 1}};
  const GkEdgeOwner poly(GkPolyBegin(&v[0]));
  GkPolyAddArc3P(poly.get(), &v[1], &v[2]);
  GkPolyAddArc3P(poly.get(), &v[3], &v[0]);
  EXPECT_NEAR(GkEdgeSweptArea(poly.get(), &q), std::numbers::pi, 1e-12);
  double best = -HUGE_VAL;
  GkEdgeRef at;
  EXPECT_TRUE(GkEdgeRightmost(poly.get(), &best, &at));
  EXPECT_NEAR(best, 2.0, 1e-12);
  EXPECT_NEAR(at.param, 1.0, 1e-9);
}

TEST_F(Measures, ClassifyPointsAgainstASquareAndADiamond) {
  const GkProfileOwner square(RectProfile(0, 0, 2, 2));
  const GkPoint diamondPts[4] = {{1, 0}, {2, 1}, {1, 2}, {0, 1}};
  const GkEdgeListOwner diamond(GkListNew());
  for (int i = 0; i < 4; ++i)
    GkListAppend(diamond.get(), GkLineNew(&diamondPts[i], &diamondPts[(i + 1) % 4]));
  GkList* squareEdges = GkListNew();
  for (GkListNode* n = square->elems->head; n; n = n->next)
    GkListAppend(squareEdges, static_cast<GkProfileElem*>(n->data)->edge);

  struct Case {
    GkList* edges;
    GkPoint p;
    int side;
    bool rayHitsVertex;
  } cases[] = {
      {squareEdges, {1, 0}, 2, false},        // on an edge
      {squareEdges, {1, 1}, 0, false},        // inside
      {squareEdges, {3, 1}, 1, false},        // right of it
      {squareEdges, {-1, 0}, 1, true},        // ray along the bottom edge
      {diamond.get(), {0.5, 1}, 0, true},     // ray through the vertex (2, 1)
      {diamond.get(), {-1, 1}, 1, true},      // ray through two vertices
      {diamond.get(), {1.5, 0.5}, 2, false},  // on an edge
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GkEdgesClassifyPoint(c.edges, &c.p), c.side) << c.p.x << ", " << c.p.y;
    if (c.rayHitsVertex) {
      bool undecided = false;
      for (GkListNode* n = c.edges->head; n; n = n->next)
        undecided |= GkEdgeRayCrossings(static_cast<GkEdge*>(n->data), &c.p, true) == GK_RAY_UNDECIDED;
      EXPECT_TRUE(undecided) << "the +x ray should need the rotation at " << c.p.x << ", " << c.p.y;
    }
  }
  GkListDelete(squareEdges);
}

TEST_F(Measures, OnTheBoundaryMeansWithinTenTimesTheResolution) {
  // At the program's precision (resolution 1e-6, tolerance 0.01) points d off each side of the 10 x 10
  // square and off a circle of radius 4 about its centre, inside and outside: on within 10 x resolution,
  // plainly inside or outside from 1e-4 on, although well within the tolerance. 1e-5 is the band's edge.
  SetPrecision(1e-6, 10000.0);
  const GkProfileOwner square(RectProfile(0, 0, 10, 10));
  const GkProfileOwner cwSquare(RectProfile(0, 0, 10, 10, false));
  const GkEdgeListOwner squareEdges(RectEdges(0, 0, 10, 10));
  const GkPoint centre = {5, 5};
  const GkEdgeListOwner circle(GkListNew());
  GkListAppend(circle.get(), GkCircleNew(&centre, 4));
  struct Foot {
    const GkList* edges;
    GkPoint at, outward;
  } feet[] = {
      {squareEdges.get(), {5, 0}, {0, -1}},
      {squareEdges.get(), {10, 3.7}, {1, 0}},
      {squareEdges.get(), {6.2, 10}, {0, 1}},
      {squareEdges.get(), {0, 4.1}, {-1, 0}},
      {circle.get(), {9, 5}, {1, 0}},
      {circle.get(), {5 - 2.4, 5 + 3.2}, {-0.6, 0.8}},
      {circle.get(), {5 + 4 * 0.28, 5 - 4 * 0.96}, {0.28, -0.96}},
  };
  for (const Foot& f : feet)
    for (const double d : {1e-6, 1e-5, 1e-4, 0.005})
      for (const int way : {-1, 1}) {
        const GkPoint q = {f.at.x + way * d * f.outward.x, f.at.y + way * d * f.outward.y};
        const int side = way < 0 ? GK_SIDE_MATERIAL : GK_SIDE_OTHER;
        const int got = GkEdgesClassifyPoint(f.edges, &q);
        SCOPED_TRACE(::testing::Message() << "(" << q.x << ", " << q.y << ") " << d);
        if (d < 1e-5)
          EXPECT_EQ(got, GK_SIDE_ON);
        else if (d > 1e-5)
          EXPECT_EQ(got, side);
        else
          EXPECT_TRUE(got == GK_SIDE_ON || got == side) << got;
        if (f.edges == squareEdges.get() && d != 1e-5) {
          EXPECT_EQ(GkProfileSide(square.get(), &q), got);
          // A clockwise profile has its material outside.
          EXPECT_EQ(GkProfileSide(cwSquare.get(), &q), got == GK_SIDE_ON ? got : GkOtherSide(got));
        }
      }
}

TEST_F(Measures, ClassifyGivesUpAfterAFullTurnOfDegenerateRays) {
  // Radial spokes along every direction the ray can take: each ray runs along one of them.
  const GkEdgeListOwner spokes(GkListNew());
  const double step = 0.03665191429188093;
  for (int k = 0; k < GK_CLASSIFY_MAX_TURNS; ++k) {
    const GkPoint a = {std::cos(k * step), std::sin(k * step)}, b = {2 * a.x, 2 * a.y};
    GkListAppend(spokes.get(), GkLineNew(&a, &b));
  }
  const GkPoint o = {0, 0};
  EXPECT_EQ(GkEdgesClassifyPoint(spokes.get(), &o), GK_SIDE_UNDECIDED);
}

TEST_F(Measures, AnIndexedEdgeListClassifiesAsThePlainList) {
  // A 24-point star with its vertices on grid rows (rays through vertices, along nothing) and a square hole
  // whose bottom edge lies on a row: every grid point, vertex and edge middle gets the same answer.
  const GkEdgeListOwner edges(GkListNew());
  std::vector<GkPoint> star;
  for (int k = 0; k < 24; ++k) {
    const double r = k % 2 ? 4.0 : 8.0, a = 2 * std::numbers::pi * k / 24;
    star.push_back({std::round(r * std::cos(a) * 2) / 2, std::round(r * std::sin(a) * 2) / 2});
  }
  std::vector<GkPoint> hole = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
  for (const auto* ring : {&star, &hole})
    for (size_t i = 0; i < ring->size(); ++i)
      GkListAppend(edges.get(), GkLineNew(&(*ring)[i], &(*ring)[(i + 1) % ring->size()]));
  GkEdgeRayIndex index;
  GkEdgeRayIndexBuild(&index, edges.get());
  std::vector<GkPoint> probes;
  for (double x = -9; x <= 9; x += 0.5)
    for (double y = -9; y <= 9; y += 0.5) probes.push_back({x, y});
  for (const auto* ring : {&star, &hole})
    for (size_t i = 0; i < ring->size(); ++i) {
      const GkPoint a = (*ring)[i], b = (*ring)[(i + 1) % ring->size()];
      probes.push_back({(a.x + b.x) / 2, (a.y + b.y) / 2});
    }
  int sides[4] = {0, 0, 0, 0};
  for (const GkPoint& q : probes) {
    const int plain = GkEdgesClassifyPoint(edges.get(), &q);
    EXPECT_EQ(GkEdgeRayIndexClassify(&index, &q), plain) << q.x << ", " << q.y;
    if (plain >= 0 && plain <= 2) ++sides[plain];
  }
  // The grid reaches every answer: inside, outside and on.
  EXPECT_GT(sides[GK_SIDE_MATERIAL], 100);
  EXPECT_GT(sides[GK_SIDE_OTHER], 100);
  EXPECT_GT(sides[GK_SIDE_ON], 40);

  // A list no direction can decide gives up in the same way.
  const GkEdgeListOwner spokes(GkListNew());
  const double step = 0.03665191429188093;
  for (int k = 0; k < GK_CLASSIFY_MAX_TURNS; ++k) {
    const GkPoint a = {std::cos(k * step), std::sin(k * step)}, b = {2 * a.x, 2 * a.y};
    GkListAppend(spokes.get(), GkLineNew(&a, &b));
  }
  GkEdgeRayIndexBuild(&index, spokes.get());
  const GkPoint o = {0, 0};
  EXPECT_EQ(GkEdgeRayIndexClassify(&index, &o), GK_SIDE_UNDECIDED);
}

TEST_F(Measures, SidesOfIslandsRegionsAndOpenProfiles) {
  GkProfile* island = RectProfile(0, 0, 1, 1, false);
  const GkPoint in = {0.5, 0.5}, out = {3, 0.5};
  EXPECT_EQ(GkProfileSide(island, &in), 1);
  EXPECT_EQ(GkProfileSide(island, &out), 0);
  const GkRegionOwner region(GkRegionFromProfile(RectProfile(-1, -1, 3, 3)));
  GkListAppend(region->profiles, island);
  island->region = region.get();
  const GkPoint material = {-0.5, 0.5}, edge = {1, 0.5};
  EXPECT_EQ(GkRegionSideRay(region.get(), &in), 1);
  EXPECT_EQ(GkRegionSideRay(region.get(), &material), 0);
  EXPECT_EQ(GkRegionSideRay(region.get(), &out), 1);
  EXPECT_EQ(GkRegionSideRay(region.get(), &edge), 2);

  // The +x ray through the vertex (2, 1) is undecided; a turned ray decides.
  const GkPoint d[4] = {{1, 0}, {2, 1}, {1, 2}, {0, 1}};
  GkProfile* diamond = GkProfileNew(nullptr, nullptr);
  for (int i = 0; i < 4; ++i) GkProfileAddEdge(diamond, GkLineNew(&d[i], &d[(i + 1) % 4]), 1, 0, true);
  const GkRegionOwner dr(GkRegionFromProfile(diamond));
  const GkPoint throughVertex = {0.5, 1}, outside = {-1, 1};
  EXPECT_EQ(GkRegionRayCrossings(dr.get(), &throughVertex, true), GK_RAY_UNDECIDED);
  EXPECT_EQ(GkRegionSideRay(dr.get(), &throughVertex), 0);
  EXPECT_EQ(GkRegionSideRay(dr.get(), &outside), 1);

  const GkProfileOwner open(GkProfileNew(nullptr, nullptr));
  const GkPoint q[5] = {{0, 0}, {10, 0}, {5, 1}, {5, -1}, {5, 0}};
  GkProfileAddEdge(open.get(), GkLineNew(&q[0], &q[1]), 1, 0, true);
  EXPECT_EQ(GkProfileSideOf(open.get(), &q[2]), 0);
  EXPECT_EQ(GkProfileSideOf(open.get(), &q[3]), 1);
  EXPECT_EQ(GkProfileSideOf(open.get(), &q[4]), 2);
}

TEST_F(Measures, APointWithoutFiniteCoordinatesIsUndecided) {
  const GkRegionOwner region(GkRegionFromProfile(RectProfile(-1, -1, 3, 3)));
  const GkProfile* square = static_cast<const GkProfile*>(region->profiles->head->data);
  const GkProfileOwner open(GkProfileNew(nullptr, nullptr));
  const GkPoint a = {0, 0}, b = {10, 0};
  GkProfileAddEdge(open.get(), GkLineNew(&a, &b), 1, 0, true);
  const GkEdgeListOwner edges(RectEdges(-1, -1, 3, 3));
  GkEdgeRayIndex index;
  GkEdgeRayIndexBuild(&index, edges.get());
  const double nan = std::nan(""), inf = HUGE_VAL;
  for (const GkPoint q : {GkPoint{nan, 0.5}, GkPoint{0.5, nan}, GkPoint{nan, nan}, GkPoint{-inf, 0.5}}) {
    EXPECT_EQ(GkEdgesClassifyPoint(edges.get(), &q), GK_SIDE_UNDECIDED) << q.x << ", " << q.y;
    EXPECT_EQ(GkEdgeRayIndexClassify(&index, &q), GK_SIDE_UNDECIDED) << q.x << ", " << q.y;
    EXPECT_EQ(GkProfileSide(square, &q), GK_SIDE_UNDECIDED) << q.x << ", " << q.y;
    EXPECT_EQ(GkRegionSideRay(region.get(), &q), GK_SIDE_UNDECIDED) << q.x << ", " << q.y;
    EXPECT_EQ(GkProfileSideOf(open.get(), &q), GK_SIDE_UNDECIDED) << q.x << ", " << q.y;
  }
}

TEST_F(Measures, LengthsBetweenPositions) {
  const GkProfileOwner p(RectProfile(0, 0, 4, 2, false));  // 0,0 -> 0,2 -> 4,2 -> 4,0 -> 0,0
  const GkProfilePos a = {ElemAt(p.get(), 1), {0.75, 0}};  // dir -1: a quarter of the way along the top
  const GkProfilePos b = {ElemAt(p.get(), 1), {0.25, 0}};
  const GkProfilePos c = {ElemAt(p.get(), 3), {0.5, 0}};
  EXPECT_NEAR(GkProfileLength(p.get(), nullptr, nullptr), 12.0, 1e-12);
  EXPECT_NEAR(GkProfileLength(p.get(), &a, &b), 2.0, 1e-12);
  EXPECT_NEAR(GkProfileLength(p.get(), &a, &c), 3.0 + 2.0 + 2.0, 1e-12);
  EXPECT_EQ(GkProfileLength(p.get(), &c, &a), 0.0);
  EXPECT_NEAR(GkProfileLength(p.get(), nullptr, &a), 2.0 + 1.0, 1e-12);
}

TEST_F(Measures, NearestPositionAtAVertexPrefersTheSquareFoot) {
  const GkPoint pts[3] = {{0, 0}, {2, 0}, {2, 2}};
  const GkProfileOwner p(GkProfileNew(nullptr, nullptr));
  GkProfileAddEdge(p.get(), GkLineNew(&pts[0], &pts[1]), 1, 0, true);
  GkProfileAddEdge(p.get(), GkLineNew(&pts[1], &pts[2]), 1, 0, true);
  GkProfilePos pos;
  GkPoint foot;
  // Along the extension of the first element: square to the second element at its start.
  const GkPoint ahead = {3, 0}, above = {1, 0.5};
  ASSERT_TRUE(GkProfileNearestPos(p.get(), &ahead, true, &pos, &foot));
  EXPECT_EQ(pos.elem, ElemAt(p.get(), 1));
  EXPECT_NEAR(pos.at.param, 0.0, 1e-12);
  EXPECT_PT_NEAR(foot, 2, 0, 1e-12);
  ASSERT_TRUE(GkProfileNearestPos(p.get(), &above, false, &pos, &foot));
  EXPECT_EQ(pos.elem, ElemAt(p.get(), 0));
  EXPECT_PT_NEAR(foot, 1, 0, 1e-12);
  GkProfilePos right;
  EXPECT_NEAR(GkProfileRightmost(p.get(), &right), 2.0, 1e-15);
  EXPECT_EQ(right.elem, ElemAt(p.get(), 0));
}

}  // namespace

namespace {

TEST_F(Measures, PointsJustInsideAndOutsideAnEllipseSplineAreTold) {
  // At the program's precision (tolerance 0.01), 0.05 from a 300 x 200 ellipse along its normal, all round;
  // turned and not, and through the sides of the profile and the plain edge list.
  SetPrecision(1e-6, 10000.0);
  for (const double turn : {0.0, 0.4}) {
    const GkPoint o = {10, -20};
    GkProfile* p = GkProfileNew(nullptr, nullptr);
    GkProfileAddEdge(p, GkEllipseNew(&o, 150, 100, turn), 1, 0, true);
    const GkProfileOwner ellipse(p);
    GkList* edges = GkListNew();
    GkListAppend(edges, ElemAt(p, 0)->edge);
    for (int i = 0; i < 97; ++i) {
      const double a = 2 * std::numbers::pi * i / 97;
      // The point of parameter a and its outward normal on the axis-aligned ellipse, then turned.
      const double x = 150 * std::cos(a), y = 100 * std::sin(a);
      double nx = std::cos(a) / 150, ny = std::sin(a) / 100;
      const double len = std::hypot(nx, ny);
      nx /= len;
      ny /= len;
      const double c = std::cos(turn), s = std::sin(turn);
      for (const double d : {-0.05, 0.05}) {
        const double px = x + d * nx, py = y + d * ny;
        const GkPoint q = {o.x + c * px - s * py, o.y + s * px + c * py};
        const int want = d < 0 ? GK_SIDE_MATERIAL : GK_SIDE_OTHER;
        EXPECT_EQ(GkProfileSide(p, &q), want) << "turn " << turn << ", angle " << a << ", " << d;
        EXPECT_EQ(GkEdgesClassifyPoint(edges, &q), want) << "turn " << turn << ", angle " << a << ", " << d;
      }
      // On the curve itself (within the tolerance): on.
      const GkPoint on = {o.x + c * x - s * y, o.y + s * x + c * y};
      EXPECT_EQ(GkEdgesClassifyPoint(edges, &on), GK_SIDE_ON) << "turn " << turn << ", angle " << a;
    }
    GkListDelete(edges);
  }
}

}  // namespace
