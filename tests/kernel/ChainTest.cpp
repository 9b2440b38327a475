// Chaining loose edges into profiles, gap snapping and merging, and nesting profiles into regions.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "ContourHelpers.h"
#include "KernelFixture.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkProfileChain.h"
#include "kernel/GkProfileMeasure.h"
#include "kernel/GkRegionBuild.h"

namespace {

class Chaining : public KernelTest {};

// Every element ends where the next one starts (the last where the first starts when closed).
void ExpectContinuous(const GkProfile* p, double tol) {
  for (GkListNode* n = p->elems->head; n; n = n->next) {
    GkListNode* next = n->next ? n->next : (p->closed ? p->elems->head : nullptr);
    if (!next) break;
    GkPoint e, s;
    ASSERT_TRUE(GkElemEndPoint(static_cast<GkProfileElem*>(n->data), &e));
    ASSERT_TRUE(GkElemStartPoint(static_cast<GkProfileElem*>(next->data), &s));
    EXPECT_PT_NEAR(e, s.x, s.y, tol);
  }
}

TEST_F(Chaining, LooseSidesInAnyOrderAndDirectionMakeOneClosedProfile) {
  std::mt19937 rng(42);
  for (int trial = 0; trial < 12; ++trial) {
    const GkPoint p[5] = {{0, 0}, {3, 0}, {3, 2}, {1, 3}, {0, 2}};
    std::vector<GkEdge*> edges;
    for (int i = 0; i < 5; ++i) {
      const bool flip = rng() & 1;
      edges.push_back(flip ? GkLineNew(&p[(i + 1) % 5], &p[i]) : GkLineNew(&p[i], &p[(i + 1) % 5]));
    }
    std::shuffle(edges.begin(), edges.end(), rng);
    GkList* pool = GkListNew();
    for (GkEdge* e : edges) GkListAppend(pool, e);
    const GkProfileOwner prof(GkChainOneProfile(nullptr, pool, nullptr, 1e-9));
    ASSERT_NE(prof, nullptr);
    EXPECT_TRUE(prof->closed);
    EXPECT_EQ(prof->elems->count, 5u);
    EXPECT_EQ(pool->count, 0u);
    EXPECT_TRUE(prof->flags & GK_PROFILE_SNAPPED);
    ExpectContinuous(prof.get(), 1e-12);
    EXPECT_NEAR(std::fabs(GkProfileArea(prof.get())), 7.5, 1e-12);
    EXPECT_EQ(GkChainOneProfile(nullptr, pool, nullptr, 1e-9), nullptr);
    GkListDelete(pool);
  }
}

TEST_F(Chaining, OpenProfilesKeptAfterClosedOnesOrDissolved) {
  for (const bool dissolve : {false, true}) {
    const GkPoint q[3] = {{10, 0}, {11, 0}, {11, 1}};
    const GkEdgeListOwner pool(GkListNew());
    GkListAppend(pool.get(), GkPolyFromPoints(q, 3));
    RectEdges(0, 0, 1, 1, pool.get());
    const GkPoint c = {20, 0};
    GkListAppend(pool.get(), GkCircleNew(&c, 1));
    const GkProfileListOwner profiles(GkChainProfiles(nullptr, pool.get(), nullptr, dissolve, 1e-9));
    ASSERT_EQ(profiles->count, dissolve ? 2u : 3u);
    const GkProfile* square = static_cast<GkProfile*>(profiles->head->data);
    const GkProfile* circle = static_cast<GkProfile*>(profiles->head->next->data);
    EXPECT_TRUE(square->closed);
    EXPECT_EQ(square->elems->count, 4u);
    EXPECT_TRUE(circle->closed);
    EXPECT_EQ(circle->elems->count, 2u);  // two half arcs
    EXPECT_NEAR(std::fabs(GkProfileArea(circle)), std::numbers::pi, 1e-12);
    if (dissolve) {
      EXPECT_EQ(pool->count, 2u);  // the polyline's two segments are back
    } else {
      EXPECT_FALSE(static_cast<GkProfile*>(profiles->tail->data)->closed);
      EXPECT_EQ(pool->count, 0u);
    }
  }
}

TEST_F(Chaining, AGapOfExactlyTheToleranceStillAttaches) {
  SetPrecision(1.0 / (1 << 20), 4.0);
  const double tol = 8 * g_dGkTolerance;
  for (const double gap : {tol, 2 * tol}) {
    const GkPoint a = {0, 0}, b = {1, 0}, c = {1 + gap, 0}, d = {2, 0};
    GkList* pool = GkListNew();
    GkListAppend(pool, GkLineNew(&a, &b));
    GkListAppend(pool, GkLineNew(&c, &d));
    const GkProfileListOwner profiles(GkChainProfiles(nullptr, pool, nullptr, false, tol));
    EXPECT_EQ(profiles->count, gap <= tol ? 1u : 2u) << gap;
    if (gap <= tol) {
      const GkProfile* p = static_cast<GkProfile*>(profiles->head->data);
      // The two collinear lines met at the point dividing the span in the ratio of their lengths.
      ExpectContinuous(p, 0);
      GkPoint s, e;
      GkProfileStartPoint(p, &s);
      GkProfileEndPoint(p, &e);
      EXPECT_PT_NEAR(s, 0, 0, 0);
      EXPECT_PT_NEAR(e, 2, 0, 0);
    }
    GkListDelete(pool);
  }
}

TEST_F(Chaining, ShortCollinearNeighboursMergeLongOnesStay) {
  struct Case {
    double split;  // where the line from 0 to 4 is cut in two
    unsigned elems;
  } cases[] = {{4 - 1e-10, 1}, {4 - 2e-9, 2}, {2, 2}};
  for (const Case& c : cases) {
    const GkPoint a = {0, 0}, m = {c.split, 0}, b = {4, 0};
    GkList* pool = GkListNew();
    GkListAppend(pool, GkLineNew(&a, &m));
    GkListAppend(pool, GkLineNew(&m, &b));
    const GkProfileOwner p(GkChainOneProfile(nullptr, pool, nullptr, 1e-9));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->elems->count, c.elems) << c.split;
    EXPECT_NEAR(GkProfileLength(p.get(), nullptr, nullptr), 4.0, 1e-12);
    // Snapped once: a second call changes nothing.
    EXPECT_EQ(GkProfileSnapGaps(p.get(), 1.0), 0.0);
    EXPECT_EQ(p->elems->count, c.elems);
    GkListDelete(pool);
  }
}

// The offset driver joins gaps up to 100 x the tolerance but tidies at the tolerance: a 400-gon of sides 0.16
// keeps every side, each vertex within the tolerance, under a gap tolerance of 1 (tidying at 1 would drop
// nearly all of them).
TEST_F(Chaining, GapSnappingFarAboveTheToleranceKeepsShortSides) {
  SetPrecision(1e-6, 10000.0);
  constexpr int n = 400;
  std::vector<GkPoint> v(n);
  for (int i = 0; i < n; ++i) {
    const double a = 2.0 * std::numbers::pi * i / n;
    v[static_cast<size_t>(i)] = {10 * std::cos(a), 10 * std::sin(a)};
  }
  GkProfile* p = GkProfileNew(nullptr, nullptr);
  for (size_t i = 0; i < v.size(); ++i)
    GkProfileAddEdge(p, GkLineNew(&v[i], &v[(i + 1) % v.size()]), 1, 0, true);
  const GkProfileOwner owned(p);
  EXPECT_LT(GkProfileSnapGapsTidy(p, 1.0, g_dGkTolerance), 1e-12);
  ASSERT_EQ(p->elems->count, static_cast<uint32_t>(n));
  size_t i = 0;
  for (GkListNode* node = p->elems->head; node; node = node->next, ++i) {
    GkPoint s;
    ASSERT_TRUE(GkElemStartPoint(static_cast<GkProfileElem*>(node->data), &s));
    EXPECT_LE(GkDist(&s, &v[i]), g_dGkTolerance) << "vertex " << i;
  }
  ExpectContinuous(p, 1e-12);
}

// Joining moves nothing where the ends already meet: a vertex between two nearly collinear sides (a turn
// below 0.001, where a join puts the meeting point on the chord of the two sides) stays where it is, while a
// real gap is still closed at the crossing of the sides' lines.
TEST_F(Chaining, GapSnappingLeavesEndsThatMeetWhereTheyAre) {
  SetPrecision(1e-9, 10.0);
  struct Case {
    double gap;         // the third side starts this far right of the second side's end
    double largestGap;  // GkProfileSnapGaps's answer
  };
  const Case cases[] = {{0.0, 0.0}, {1e-7, 1e-7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gap);
    const GkPoint v[5] = {{0, 0}, {1, 0.0002}, {2, 0}, {2, 1}, {0, 1}};
    const GkPoint shifted{2.0 + c.gap, 0.0};
    GkProfile* p = GkProfileNew(nullptr, nullptr);
    for (int i = 0; i < 5; ++i)
      GkProfileAddEdge(p, GkLineNew(&v[i], i == 2 ? &v[i + 1] : &v[(i + 1) % 5]), 1, 0, true);
    // The third side (2,0)-(2,1) starts at the shifted point instead.
    GkProfileElem* third = static_cast<GkProfileElem*>(p->elems->head->next->next->data);
    GkElemReplaceEdge(third, GkLineNew(&shifted, &v[3]));
    const GkProfileOwner owned(p);
    EXPECT_NEAR(GkProfileSnapGaps(p, g_dGkTolerance), c.largestGap, 1e-15);
    ExpectContinuous(p, 1e-12);
    GkPoint bend;
    ASSERT_TRUE(GkElemStartPoint(static_cast<GkProfileElem*>(p->elems->head->next->data), &bend));
    EXPECT_EQ(bend.x, 1.0);
    EXPECT_EQ(bend.y, 0.0002);
    GkPoint corner;
    ASSERT_TRUE(GkElemStartPoint(third, &corner));
    EXPECT_PT_NEAR(corner, 2.0 + c.gap, -0.0002 * c.gap, 1e-12);
  }
}

TEST_F(Chaining, PolylineWithABulgeBecomesLinesAndOneArc) {
  const GkPoint v[4] = {{0, 0}, {2, 0}, {2, 2}, {1, 3}};
  const GkEdgeOwner poly(GkPolyBegin(&v[0]));
  GkPolyAddPoint(poly.get(), &v[1]);
  GkPolyAddPoint(poly.get(), &v[2]);
  GkPolyAddArc3P(poly.get(), &v[3], &v[0]);
  const GkProfileOwner p(GkProfileFromPoly(nullptr, poly.get()));
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->closed);
  ASSERT_EQ(p->elems->count, 3u);
  int arcs = 0;
  for (GkListNode* n = p->elems->head; n; n = n->next)
    arcs += static_cast<GkProfileElem*>(n->data)->edge->kind == GK_EDGE_ARC;
  EXPECT_EQ(arcs, 1);
}

TEST_F(Chaining, CloseByTrimMeetsAtTheIntersectionOfLastAndFirst) {
  for (const double tol : {0.01, 0.001}) {
    const GkProfileOwner q(GkProfileNew(nullptr, nullptr));
    const GkPoint w[5] = {{-0.001, 0}, {2, 0}, {2, 2}, {0, 2}, {0, -0.001}};
    for (int i = 0; i < 4; ++i) GkProfileAddEdge(q.get(), GkLineNew(&w[i], &w[i + 1]), 1, 0, true);
    ASSERT_FALSE(q->closed);
    const bool near = tol > 0.0015;
    EXPECT_EQ(GkProfileCloseByTrim(q.get(), tol), near ? 1 : 0);
    EXPECT_EQ(q->closed != 0, near);
    if (near) {
      EXPECT_NEAR(GkProfileArea(q.get()), 4.0, 1e-12);
    }
  }
}

class Nesting : public KernelTest {};

struct Square {
  double x, y, size;
};

// Regions of the squares' sides fed as loose edges, the sides of each square reversed when asked.
GkList* Regions(const std::vector<Square>& squares) {
  GkList* pool = GkListNew();
  for (const Square& s : squares) RectEdges(s.x, s.y, s.size, s.size, pool);
  GkList* out = GkRegionListFromEdges(pool, nullptr, 1e-7, nullptr);
  EXPECT_EQ(pool->count, 0u);
  GkListDelete(pool);
  return out;
}

TEST_F(Nesting, SquaresNestIntoRegionsWithClockwiseIslands) {
  struct Case {
    std::vector<Square> squares;
    std::vector<std::vector<double>> areas;  // per region: outer area, then island areas
  } cases[] = {
      {{{0, 0, 1}, {3, 0, 1}}, {{1}, {1}}},
      {{{1, 1, 2}, {0, 0, 4}}, {{16, -4}}},
      {{{0, 0, 6}, {2, 2, 2}, {1, 1, 4}}, {{36, -16}, {4}}},
  };
  for (const Case& c : cases) {
    const GkRegionListOwner regions(Regions(c.squares));
    ASSERT_EQ(regions->count, c.areas.size());
    size_t i = 0;
    for (GkListNode* n = regions->head; n; n = n->next, ++i) {
      const GkRegion* r = static_cast<GkRegion*>(n->data);
      ASSERT_EQ(r->profiles->count, c.areas[i].size());
      size_t j = 0;
      for (GkListNode* m = r->profiles->head; m; m = m->next, ++j) {
        const GkProfile* p = static_cast<GkProfile*>(m->data);
        EXPECT_NEAR(GkProfileArea(p), c.areas[i][j], 1e-9);
        EXPECT_EQ(p->region, r);
      }
    }
  }
}

TEST_F(Nesting, OneRegionFromEdgesDissolvesHolesOutsideOrOnTheOuter) {
  const GkEdgeListOwner pool(RectEdges(0, 0, 4, 4));
  RectEdges(2.5, 2.5, 1, 1, pool.get());  // a hole
  RectEdges(-10, 0, 1, 1, pool.get());    // outside the outer contour
  // Made clockwise, its first side runs up x = 0: the probe point at its middle lies on the outer.
  RectEdges(0, 1, 1, 1, pool.get());
  const GkRegionOwner r(GkRegionFromEdges(pool.get(), nullptr, 1e-7));
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->profiles->count, 2u);
  EXPECT_NEAR(GkProfileArea(GkRegionOuter(r.get())), 16, 1e-9);
  EXPECT_NEAR(GkProfileArea(static_cast<GkProfile*>(r->profiles->tail->data)), -1, 1e-9);
  EXPECT_EQ(pool->count, 8u);  // the sides of the two dissolved squares
}

TEST_F(Nesting, OffsetResultsDropStrayHolesAndEmptyRegions) {
  struct Item {
    Square s;
    bool ccw;
  } items[] = {
      {{0, 0, 10}, false},                        // a stray hole reaching farthest right...
      {{2, 2, 2}, true},                          // ...and what lies inside it
      {{-20, 0, 4}, true},                        // an outer profile with its island
      {{-19, 1, 2}, false}, {{-40, 0, 2}, true},  // an island that cancels its outer profile
      {{-40, 0, 2}, false},
  };
  GkList* profiles = GkListNew();
  for (const Item& it : items)
    GkListAppend(profiles, RectProfile(it.s.x, it.s.y, it.s.size, it.s.size, it.ccw));
  const GkRegionListOwner out(GkNestOffsetResults(profiles, nullptr));
  ASSERT_EQ(out->count, 1u);
  const GkRegion* r = static_cast<GkRegion*>(out->head->data);
  ASSERT_EQ(r->profiles->count, 2u);
  EXPECT_NEAR(GkProfileListArea(r->profiles), 16 - 4, 1e-9);
  EXPECT_EQ(profiles->count, 0u);
  GkListDelete(profiles);
}

// Squares nested three deep in every cell of a grid inside one frame: the frame holds the outer squares as
// islands, and each middle square starts a region of its own around the innermost one.
TEST_F(Nesting, GridOfNestedSquaresInAFrame) {
  const int k = 12;
  std::vector<Square> squares = {{-1, -1, 10.0 * k + 2}};
  for (int r = 0; r < k; ++r)
    for (int c = 0; c < k; ++c)
      for (const double size : {2.0, 6.0, 4.0})
        squares.push_back({10.0 * c + 5 - size / 2, 10.0 * r + 5 - size / 2, size});
  const GkRegionListOwner regions(Regions(squares));
  ASSERT_EQ(regions->count, 1u + k * k);
  const GkRegion* frame = static_cast<GkRegion*>(regions->head->data);
  EXPECT_EQ(frame->profiles->count, 1u + k * k);
  const double side = 10.0 * k + 2;
  EXPECT_NEAR(GkProfileListArea(frame->profiles), side * side - k * k * 36.0, 1e-6);
  for (GkListNode* n = regions->head->next; n; n = n->next) {
    const GkRegion* r = static_cast<GkRegion*>(n->data);
    ASSERT_EQ(r->profiles->count, 2u);
    EXPECT_NEAR(GkProfileListArea(r->profiles), 16.0 - 4.0, 1e-9);
  }
}

GkNestRecord Rec(double reach, double area) {
  return GkNestRecord{reach, {nullptr, {0.0, 0}}, static_cast<unsigned char>(area > 0.0), 0, area};
}

bool BubbleOrder(void* a, void* b) {
  return GkNestInOrder(static_cast<const GkNestRecord*>(a), static_cast<const GkNestRecord*>(b));
}

// The sort gives the order of neighbour exchanges by the nesting rule (a bubble sort) on inputs tied within
// the tolerance, in every input order.
TEST_F(Nesting, SortMatchesNeighbourExchangesOnTies) {
  SetPrecision(1e-6, 10000.0);  // tolerance 0.01
  const std::vector<std::vector<std::pair<double, double>>> cases = {
      // (reach, signed area)
      {{10, 100}, {10, -4}, {5, 1}},                 // an outer and its island reach as far
      {{10.0, 1}, {10.008, 5}, {9.5, 3}},            // reaches within the tolerance: area decides
      {{10, 4}, {10, -4}, {10.004, 2}},              // same reach and size: counter-clockwise first
      {{10, 4}, {10.002, 4.003}, {10, -1}, {8, 2}},  // two outers tied on everything keep their order
      {{3, 2}, {3, 2.005}, {3, -2.004}, {3, 50}},    // areas of one sign within the tolerance
      {{1, 1}, {2, -1}, {3, 1}, {4, -2}, {5, 3}},    // no tie
      {{7, -3}, {7.005, 9}, {7.001, 9.004}, {6.995, -1}, {2, 1}},  // ties of reach and area together
  };
  for (size_t ci = 0; ci < cases.size(); ++ci) {
    std::vector<GkNestRecord> recs;
    for (const auto& [reach, area] : cases[ci]) recs.push_back(Rec(reach, area));
    std::vector<size_t> perm(recs.size());
    for (size_t i = 0; i < perm.size(); ++i) perm[i] = i;
    do {
      SCOPED_TRACE(testing::Message() << "case " << ci);
      std::vector<GkNestRecord*> mine;
      GkList* bubble = GkListNew();
      for (const size_t i : perm) {
        mine.push_back(&recs[i]);
        GkListAppend(bubble, &recs[i]);
      }
      GkNestSortRecords(mine.data(), mine.size());
      GkListSortBy(bubble, BubbleOrder);
      size_t i = 0;
      for (GkListNode* n = bubble->head; n; n = n->next, ++i) EXPECT_EQ(n->data, mine[i]) << "place " << i;
      GkListDelete(bubble);
    } while (std::next_permutation(perm.begin(), perm.end()));
  }
}

// Two holes tied on reach and area are each out of order against the other: exchanging neighbours turns
// them round on every pass, so that order tells nothing. The sort keeps their input order.
TEST_F(Nesting, SortKeepsHolesTiedOnEverythingInInputOrder) {
  SetPrecision(1e-6, 10000.0);
  GkNestRecord a = Rec(5, -4), b = Rec(5.004, -4.002), c = Rec(9, 1);
  GkNestRecord* recs[] = {&a, &b, &c};
  GkNestSortRecords(recs, 3);
  EXPECT_EQ(recs[0], &c);
  EXPECT_EQ(recs[1], &a);
  EXPECT_EQ(recs[2], &b);
}

}  // namespace
