// Edge probes and profile measures: swept and signed areas, ray crossings, point location, lengths, nearest
// positions and the rightmost point.
#include <cmath>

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
  GkProfile* ccw = RectProfile(0, 0, 1, 1);
  GkProfile* cw = RectProfile(0, 0, 1, 1, false);
  EXPECT_NEAR(GkProfileArea(ccw), 1.0, 1e-14);
  EXPECT_NEAR(GkProfileArea(cw), -1.0, 1e-14);
  const GkPoint refs[] = {{0, 0}, {0.5, 0.5}, {-3, 7}, {100, -250}};
  for (const GkPoint& q : refs) {
    double sum = 0;
    for (GkListNode* n = ccw->elems->head; n; n = n->next)
      sum += GkEdgeSweptArea(static_cast<GkProfileElem*>(n->data)->edge, &q);
    EXPECT_NEAR(sum, 1.0, 1e-12) << q.x << ", " << q.y;
  }
  GkProfileFree(cw);
  GkProfileFree(ccw);
}

TEST_F(Measures, CircleAreaIsTheSumOfItsHalvesAndOfAPolylineWithBulges) {
  const GkPoint c = {2, -1};
  GkEdge* circle = GkCircleNew(&c, 3);
  const GkPoint q = {5, 5};
  GkEdge* first = GkEdgeCopy(circle);
  GkEdgeSetEndParam(first, 1.0);
  GkEdge* second = GkArcEdgeWhole(circle);
  const double whole = GkEdgeSweptArea(circle, &q);
  EXPECT_NEAR(whole, 9 * GK_PI, 1e-12);
  EXPECT_NEAR(GkEdgeSweptArea(first, &q) + GkEdgeSweptArea(second, &q), whole, 1e-12);
  // A closed polyline of two half-circle bulges about (1, 0), radius 1.
  const GkPoint v[4] = {{0, 0}, {1, -1}, {2, 0}, {1, 1}};
  GkEdge* poly = GkPolyBegin(&v[0]);
  GkPolyAddArc3P(poly, &v[1], &v[2]);
  GkPolyAddArc3P(poly, &v[3], &v[0]);
  EXPECT_NEAR(GkEdgeSweptArea(poly, &q), GK_PI, 1e-12);
  double best = -HUGE_VAL;
  GkEdgeRef at;
  EXPECT_TRUE(GkEdgeRightmost(poly, &best, &at));
  EXPECT_NEAR(best, 2.0, 1e-12);
  EXPECT_NEAR(at.param, 1.0, 1e-9);
  GkEdgeFree(poly);
  GkEdgeFree(second);
  GkEdgeFree(first);
  GkEdgeFree(circle);
}

TEST_F(Measures, ClassifyPointsAgainstASquareAndADiamond) {
  GkProfile* square = RectProfile(0, 0, 2, 2);
  const GkPoint diamondPts[4] = {{1, 0}, {2, 1}, {1, 2}, {0, 1}};
  GkList* diamond = GkListNew();
  for (int i = 0; i < 4; ++i) GkListAppend(diamond, GkLineNew(&diamondPts[i], &diamondPts[(i + 1) % 4]));
  GkList* squareEdges = GkListNew();
  for (GkListNode* n = square->elems->head; n; n = n->next)
    GkListAppend(squareEdges, static_cast<GkProfileElem*>(n->data)->edge);

  struct Case {
    GkList* edges;
    GkPoint p;
    int side;
    bool rayHitsVertex;
  } cases[] = {
      {squareEdges, {1, 0}, 2, false},       // on an edge
      {squareEdges, {1, 1}, 0, false},       // inside
      {squareEdges, {3, 1}, 1, false},       // right of it
      {squareEdges, {-1, 0}, 1, true},       // ray along the bottom edge
      {diamond, {0.5, 1}, 0, true},          // ray through the vertex (2, 1)
      {diamond, {-1, 1}, 1, true},           // ray through two vertices
      {diamond, {1.5, 0.5}, 2, false},       // on an edge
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
  GkListFree(diamond, GkEdgeFree);
  GkProfileFree(square);
}

TEST_F(Measures, ClassifyGivesUpAfterAFullTurnOfDegenerateRays) {
  // Radial spokes along every direction the ray can take: each ray runs along one of them.
  GkList* spokes = GkListNew();
  const double step = 0.03665191429188093;
  for (int k = 0; k < GK_CLASSIFY_MAX_TURNS; ++k) {
    const GkPoint a = {std::cos(k * step), std::sin(k * step)}, b = {2 * a.x, 2 * a.y};
    GkListAppend(spokes, GkLineNew(&a, &b));
  }
  const GkPoint o = {0, 0};
  EXPECT_EQ(GkEdgesClassifyPoint(spokes, &o), GK_SIDE_UNDECIDED);
  GkListFree(spokes, GkEdgeFree);
}

TEST_F(Measures, SidesOfIslandsRegionsAndOpenProfiles) {
  GkProfile* island = RectProfile(0, 0, 1, 1, false);
  const GkPoint in = {0.5, 0.5}, out = {3, 0.5};
  EXPECT_EQ(GkProfileSide(island, &in), 1);
  EXPECT_EQ(GkProfileSide(island, &out), 0);
  GkRegion* region = GkRegionFromProfile(RectProfile(-1, -1, 3, 3));
  GkListAppend(region->profiles, island);
  island->region = region;
  const GkPoint material = {-0.5, 0.5}, edge = {1, 0.5};
  EXPECT_EQ(GkRegionSideRay(region, &in), 1);
  EXPECT_EQ(GkRegionSideRay(region, &material), 0);
  EXPECT_EQ(GkRegionSideRay(region, &out), 1);
  EXPECT_EQ(GkRegionSideRay(region, &edge), 2);
  GkRegionFree(region);

  // The +x ray through the vertex (2, 1) is undecided; a turned ray decides.
  const GkPoint d[4] = {{1, 0}, {2, 1}, {1, 2}, {0, 1}};
  GkProfile* diamond = GkProfileNew(nullptr, nullptr);
  for (int i = 0; i < 4; ++i) GkProfileAddEdge(diamond, GkLineNew(&d[i], &d[(i + 1) % 4]), 1, 0, true);
  GkRegion* dr = GkRegionFromProfile(diamond);
  const GkPoint throughVertex = {0.5, 1}, outside = {-1, 1};
  EXPECT_EQ(GkRegionRayCrossings(dr, &throughVertex, true), GK_RAY_UNDECIDED);
  EXPECT_EQ(GkRegionSideRay(dr, &throughVertex), 0);
  EXPECT_EQ(GkRegionSideRay(dr, &outside), 1);
  GkRegionFree(dr);

  GkProfile* open = GkProfileNew(nullptr, nullptr);
  const GkPoint q[5] = {{0, 0}, {10, 0}, {5, 1}, {5, -1}, {5, 0}};
  GkProfileAddEdge(open, GkLineNew(&q[0], &q[1]), 1, 0, true);
  EXPECT_EQ(GkProfileSideOf(open, &q[2]), 0);
  EXPECT_EQ(GkProfileSideOf(open, &q[3]), 1);
  EXPECT_EQ(GkProfileSideOf(open, &q[4]), 2);
  GkProfileFree(open);
}

TEST_F(Measures, LengthsBetweenPositions) {
  GkProfile* p = RectProfile(0, 0, 4, 2, false);  // 0,0 -> 0,2 -> 4,2 -> 4,0 -> 0,0
  const GkProfilePos a = {ElemAt(p, 1), {0.75, 0}};  // dir -1: a quarter of the way along the top
  const GkProfilePos b = {ElemAt(p, 1), {0.25, 0}};
  const GkProfilePos c = {ElemAt(p, 3), {0.5, 0}};
  EXPECT_NEAR(GkProfileLength(p, nullptr, nullptr), 12.0, 1e-12);
  EXPECT_NEAR(GkProfileLength(p, &a, &b), 2.0, 1e-12);
  EXPECT_NEAR(GkProfileLength(p, &a, &c), 3.0 + 2.0 + 2.0, 1e-12);
  EXPECT_EQ(GkProfileLength(p, &c, &a), 0.0);
  EXPECT_NEAR(GkProfileLength(p, nullptr, &a), 2.0 + 1.0, 1e-12);
  GkProfileFree(p);
}

TEST_F(Measures, NearestPositionAtAVertexPrefersTheSquareFoot) {
  const GkPoint pts[3] = {{0, 0}, {2, 0}, {2, 2}};
  GkProfile* p = GkProfileNew(nullptr, nullptr);
  GkProfileAddEdge(p, GkLineNew(&pts[0], &pts[1]), 1, 0, true);
  GkProfileAddEdge(p, GkLineNew(&pts[1], &pts[2]), 1, 0, true);
  GkProfilePos pos;
  GkPoint foot;
  // Along the extension of the first element: square to the second element at its start.
  const GkPoint ahead = {3, 0}, above = {1, 0.5};
  ASSERT_TRUE(GkProfileNearestPos(p, &ahead, true, &pos, &foot));
  EXPECT_EQ(pos.elem, ElemAt(p, 1));
  EXPECT_NEAR(pos.at.param, 0.0, 1e-12);
  EXPECT_PT_NEAR(foot, 2, 0, 1e-12);
  ASSERT_TRUE(GkProfileNearestPos(p, &above, false, &pos, &foot));
  EXPECT_EQ(pos.elem, ElemAt(p, 0));
  EXPECT_PT_NEAR(foot, 1, 0, 1e-12);
  GkProfilePos right;
  EXPECT_NEAR(GkProfileRightmost(p, &right), 2.0, 1e-15);
  EXPECT_EQ(right.elem, ElemAt(p, 0));
  GkProfileFree(p);
}

}  // namespace
