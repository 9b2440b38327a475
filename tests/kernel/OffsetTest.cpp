// Profile and region offsets: joint styles, shrinking, zero distance, holes that close, and curved outlines
// whose offsets cut themselves.
#include <cmath>
#include <numbers>
#include <vector>

#include "ContourHelpers.h"
#include "KernelFixture.h"
#include "kernel/GkArc.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkMem.h"
#include "kernel/GkOffset.h"
#include "kernel/GkOffsetCut.h"
#include "kernel/GkProfileChain.h"
#include "kernel/GkProfileMeasure.h"
#include "kernel/GkRegionBuild.h"
#include "kernel/GkXing.h"

namespace {

class Offsets : public KernelTest {};

GkProfile* First(const GkList* l) { return static_cast<GkProfile*>(l->head->data); }

// Closed, continuous, and no two elements crossing away from their shared joints.
void ExpectCleanClosed(const GkProfile* p, double tol) {
  ASSERT_TRUE(p->closed);
  std::vector<GkProfileElem*> e;
  for (GkListNode* n = p->elems->head; n; n = n->next) e.push_back(static_cast<GkProfileElem*>(n->data));
  const size_t n = e.size();
  for (size_t i = 0; i < n; ++i) {
    GkPoint a, b;
    GkElemEndPoint(e[i], &a);
    GkElemStartPoint(e[(i + 1) % n], &b);
    EXPECT_LE(GkDist(&a, &b), tol) << "gap after element " << i;
  }
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j) {
      const GkRecordListOwner xs(GkListNew());
      GkEdgeIntersect(e[i]->edge, e[j]->edge, xs.get());
      for (GkListNode* x = xs->head; x; x = x->next) {
        const GkPoint q = static_cast<GkXing*>(x->data)->point;
        // Meeting points at joints are allowed; anything else is a self-intersection.
        bool atJoint = false;
        for (GkProfileElem* k : {e[i], e[j]}) {
          GkPoint s, t;
          GkElemStartPoint(k, &s);
          GkElemEndPoint(k, &t);
          atJoint = atJoint || GkDist(&q, &s) <= tol || GkDist(&q, &t) <= tol;
        }
        EXPECT_TRUE(atJoint) << "elements " << i << " and " << j << " cross at " << q.x << ", " << q.y;
      }
    }
}

int CountKind(const GkProfile* p, uint32_t kind) {
  int k = 0;
  for (GkListNode* n = p->elems->head; n; n = n->next)
    k += static_cast<GkProfileElem*>(n->data)->edge->kind == kind;
  return k;
}

TEST_F(Offsets, SquareGrowsWithRoundSharpOrBevelledCorners) {
  struct Case {
    int32_t mode;
    int lines, arcs;
    double area;
  } cases[] = {{GK_OFFSET_ROUND, 4, 4, 4.0 + 8.0 + std::numbers::pi},
               {GK_OFFSET_SHARP, 12, 0, 16.0},
               {GK_OFFSET_BEVEL, 16, 0, 16.0 - 4.0 * (std::sqrt(2.0) - 1.0) * (std::sqrt(2.0) - 1.0)}};
  for (const Case& c : cases) {
    const GkProfileOwner sq(RectProfile(0, 0, 2, 2));
    const GkOffsetCollectorOwner col(c.mode ? GkOffsetCollectorNew(nullptr, c.mode) : nullptr);
    const GkProfileListOwner out(GkProfileOffset(sq.get(), 1.0, col.get(), nullptr));
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->count, 1u) << c.mode;
    const GkProfile* r = First(out.get());
    ExpectCleanClosed(r, 1e-9);
    EXPECT_EQ(CountKind(r, GK_EDGE_LINE), c.lines) << c.mode;
    EXPECT_EQ(CountKind(r, GK_EDGE_ARC), c.arcs) << c.mode;
    EXPECT_NEAR(GkProfileArea(r), c.area, 1e-9) << c.mode;
    EXPECT_TRUE(r->flags & GK_PROFILE_OFFSET);
    EXPECT_EQ(r->source, sq.get());
    for (GkListNode* n = r->elems->head; n; n = n->next) {
      const GkProfileElem* e = static_cast<GkProfileElem*>(n->data);
      double rad = 0;
      if (e->edge->kind == GK_EDGE_ARC && GkArcGetRadius(e->edge, &rad)) {
        EXPECT_NEAR(rad, 1.0, 1e-12);
      }
    }
    if (c.mode == GK_OFFSET_SHARP) {
      // The corners of the square grown by 1 are vertices of the result.
      int corners = 0;
      for (GkListNode* n = r->elems->head; n; n = n->next) {
        GkPoint p;
        GkElemEndPoint(static_cast<GkProfileElem*>(n->data), &p);
        corners +=
            std::fabs(std::fabs(p.x - 1.0) - 2.0) < 1e-12 && std::fabs(std::fabs(p.y - 1.0) - 2.0) < 1e-12;
      }
      EXPECT_EQ(corners, 4);
    }
  }
}

TEST_F(Offsets, NegativeDistanceShrinksAndKeepsTheDirection) {
  const GkProfileOwner sq(RectProfile(0, 0, 4, 4));
  GkProfileListOwner out(GkProfileOffset(sq.get(), -1.0, nullptr, nullptr));
  ASSERT_EQ(out->count, 1u);
  const GkProfile* r = First(out.get());
  ExpectCleanClosed(r, 1e-9);
  EXPECT_NEAR(GkProfileArea(r), 4.0, 1e-9);
  EXPECT_EQ(GkProfileOrientation(r), 0);
  EXPECT_EQ(CountKind(r, GK_EDGE_LINE), 4);
  EXPECT_NEAR(r->box.xmin, 1.0, 1e-12);
  EXPECT_NEAR(r->box.xmax, 3.0, 1e-12);
  // The offset profile is left as it was.
  EXPECT_EQ(GkProfileOrientation(sq.get()), 0);
  EXPECT_NEAR(GkProfileArea(sq.get()), 16.0, 1e-12);
  // Shrinking past half the width leaves nothing.
  out.reset(GkProfileOffset(sq.get(), -2.5, nullptr, nullptr));
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->count, 0u);
}

TEST_F(Offsets, DistanceWithinToleranceGivesACopy) {
  const GkProfileOwner sq(RectProfile(0, 0, 2, 2));
  const GkProfileListOwner out(GkProfileOffset(sq.get(), 5e-12, nullptr, nullptr));
  ASSERT_EQ(out->count, 1u);
  const GkProfile* r = First(out.get());
  EXPECT_EQ(r->elems->count, 4u);
  EXPECT_NEAR(GkProfileArea(r), 4.0, 1e-12);
  EXPECT_EQ(r->source, sq.get());
}

TEST_F(Offsets, OpenPolylineOffsetsToItsRightSideOnly) {
  const GkProfileOwner p(GkProfileNew(nullptr, nullptr));
  const GkPoint v[3] = {{0, 0}, {4, 0}, {4, 4}};
  GkProfileAddEdge(p.get(), GkLineNew(&v[0], &v[1]), 1, 0, true);
  GkProfileAddEdge(p.get(), GkLineNew(&v[1], &v[2]), 1, 0, true);
  // Turning left: the right-hand side goes round the outside of the corner.
  GkProfileListOwner out(GkProfileOffset(p.get(), 1.0, nullptr, nullptr));
  ASSERT_EQ(out->count, 1u);
  const GkProfile* r = First(out.get());
  EXPECT_FALSE(r->closed);
  GkPoint s, e;
  GkProfileStartPoint(r, &s);
  GkProfileEndPoint(r, &e);
  EXPECT_PT_NEAR(s, 0.0, -1.0, 1e-9);
  EXPECT_PT_NEAR(e, 5.0, 4.0, 1e-9);
  EXPECT_NEAR(GkProfileLength(r, nullptr, nullptr), 8.0 + std::numbers::pi / 2, 1e-9);
  // The left side: the inner corner is trimmed.
  out.reset(GkProfileOffset(p.get(), -1.0, nullptr, nullptr));
  ASSERT_EQ(out->count, 1u);
  r = First(out.get());
  GkProfileStartPoint(r, &s);
  GkProfileEndPoint(r, &e);
  EXPECT_PT_NEAR(s, 0.0, 1.0, 1e-9);
  EXPECT_PT_NEAR(e, 3.0, 4.0, 1e-9);
  EXPECT_NEAR(GkProfileLength(r, nullptr, nullptr), 6.0, 1e-9);
}

// A 10 x 10 square with a slot of width 1 cut down from its top edge, the slot's floor a half circle.
GkProfile* SlottedSquare() {
  const GkPoint v[9] = {{0, 0},   {10, 0},  {10, 10},  {5.5, 10}, {5.5, 5},
                        {5, 4.5}, {4.5, 5}, {4.5, 10}, {0, 10}};
  const GkEdgeOwner poly(GkPolyBegin(&v[0]));
  for (int i = 1; i <= 4; ++i) GkPolyAddPoint(poly.get(), &v[i]);
  GkPolyAddArc3P(poly.get(), &v[5], &v[6]);
  GkPolyAddPoint(poly.get(), &v[7]);
  GkPolyAddPoint(poly.get(), &v[8]);
  GkPolyAddPoint(poly.get(), &v[0]);
  return GkProfileFromPoly(nullptr, poly.get());
}

TEST_F(Offsets, SlotNarrowerThanTwiceTheDistanceCloses) {
  const GkProfileOwner p(SlottedSquare());
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(p->closed);
  EXPECT_NEAR(GkProfileArea(p.get()), 100.0 - 5.0 - std::numbers::pi / 8.0, 1e-9);
  GkProfileListOwner out(GkProfileOffset(p.get(), 1.0, nullptr, nullptr));
  ASSERT_EQ(out->count, 1u);
  const GkProfile* r = First(out.get());
  ExpectCleanClosed(r, 1e-7);
  // The grown square with round corners, less the dip between the two round joints over the slot.
  const double dip = 2.0 * (0.5 - (std::sqrt(3.0) / 8.0 + std::numbers::pi / 12.0));
  EXPECT_NEAR(GkProfileArea(r), 140.0 + std::numbers::pi - dip, 1e-7);
  // A small growth keeps the slot: the result cuts nothing off but the slot's corners.
  out.reset(GkProfileOffset(p.get(), -0.25, nullptr, nullptr));
  ASSERT_EQ(out->count, 1u);
  r = First(out.get());
  ExpectCleanClosed(r, 1e-7);
  EXPECT_LT(GkProfileArea(r), GkProfileArea(p.get()) - 0.25 * 40.0);
  EXPECT_GT(GkProfileArea(r), GkProfileArea(p.get()) - 0.25 * 52.0);
}

TEST_F(Offsets, ConvexSplineRegionFollowsTheSteinerFormula) {
  // A closed interpolating spline through points of an ellipse: convex, so its outer offset by d has the
  // area A + L d + pi d^2.
  GkPoint pts[13];
  for (int i = 0; i < 12; ++i)
    pts[i] = GkPoint{6.0 * std::cos(i * std::numbers::pi / 6.0), 3.0 * std::sin(i * std::numbers::pi / 6.0)};
  pts[12] = pts[0];
  GkEdge* spline = GkSplineInterp(pts, 13);
  ASSERT_NE(spline, nullptr);
  GkList* pool = GkListNew();
  GkListAppend(pool, spline);
  const GkRegionOwner region(GkRegionFromEdges(pool, nullptr, 1e-7));
  GkListDelete(pool);
  ASSERT_NE(region, nullptr);
  GkProfile* outer = GkRegionOuter(region.get());
  const double a = GkProfileArea(outer), len = GkProfileLength(outer, nullptr, nullptr);
  const GkRegionListOwner out(GkRegionOffset(region.get(), 1.0, nullptr, nullptr));
  ASSERT_EQ(out->count, 1u);
  const GkRegion* rr = static_cast<GkRegion*>(out->head->data);
  ASSERT_EQ(rr->profiles->count, 1u);
  ExpectCleanClosed(GkRegionOuter(rr), 1e-6);
  EXPECT_NEAR(GkProfileArea(GkRegionOuter(rr)), a + len + std::numbers::pi, 1e-4);
}

TEST_F(Offsets, RegionHoleNarrowerThanTwiceTheDistanceIsLost) {
  const GkRegionOwner region(RectRegion(0, 0, 10, 10));
  GkProfile* hole = RectProfile(4, 4, 1.5, 3, false);
  GkListAppend(region->profiles, hole);
  hole->region = region.get();
  GkRegionListOwner out(GkRegionOffset(region.get(), 1.0, nullptr, nullptr));
  ASSERT_EQ(out->count, 1u);
  const GkRegion* r = static_cast<GkRegion*>(out->head->data);
  EXPECT_EQ(r->profiles->count, 1u);
  EXPECT_NEAR(GkProfileArea(GkRegionOuter(r)), 100.0 + 40.0 + std::numbers::pi, 1e-9);
  // A smaller distance keeps the hole, shrunk, clockwise.
  out.reset(GkRegionOffset(region.get(), 0.5, nullptr, nullptr));
  ASSERT_EQ(out->count, 1u);
  r = static_cast<GkRegion*>(out->head->data);
  ASSERT_EQ(r->profiles->count, 2u);
  const GkProfile* island = static_cast<GkProfile*>(r->profiles->head->next->data);
  EXPECT_EQ(GkProfileOrientation(island), 1);
  EXPECT_NEAR(GkProfileArea(island), -(0.5 * 2.0), 1e-9);
}

// Profile lists equal element by element: kinds, points, directions, words and sources; a source that is
// no element of the offset profile p names a joint element already freed and is not compared.
void ExpectSameProfiles(const GkProfile* p, const GkList* la, const GkList* lb) {
  for (GkListNode *a = la->head, *b = lb->head; a && b; a = a->next, b = b->next) {
    const GkProfile* pa = static_cast<GkProfile*>(a->data);
    const GkProfile* pb = static_cast<GkProfile*>(b->data);
    EXPECT_EQ(pa->closed, pb->closed);
    ASSERT_EQ(pa->elems->count, pb->elems->count);
    EXPECT_EQ(GkProfileArea(pa), GkProfileArea(pb));
    for (GkListNode *x = pa->elems->head, *y = pb->elems->head; x; x = x->next, y = y->next) {
      const GkProfileElem* ea = static_cast<GkProfileElem*>(x->data);
      const GkProfileElem* eb = static_cast<GkProfileElem*>(y->data);
      EXPECT_EQ(eb->profile, pb);
      EXPECT_EQ(ea->edge->kind, eb->edge->kind);
      EXPECT_EQ(ea->dir, eb->dir);
      EXPECT_EQ(ea->tag, eb->tag);
      EXPECT_EQ(ea->joint, eb->joint);
      if (GkListFind(p->elems, ea->source)) {
        EXPECT_EQ(ea->source, eb->source);
      }
      GkPoint s[2], e[2];
      GkElemStartPoint(ea, &s[0]);
      GkElemStartPoint(eb, &s[1]);
      GkElemEndPoint(ea, &e[0]);
      GkElemEndPoint(eb, &e[1]);
      EXPECT_EQ(s[0].x, s[1].x);
      EXPECT_EQ(s[0].y, s[1].y);
      EXPECT_EQ(e[0].x, e[1].x);
      EXPECT_EQ(e[0].y, e[1].y);
    }
  }
}

// The offset's pipeline up to the kept spans of its pieces, then linked span by span with the plain search
// of the next span, by GkLinkSpans with copies of the elements, and by GkLinkSpans taking the whole ones out
// of the pieces: the same profiles, element by element.
TEST_F(Offsets, LinkingThatTakesWholeElementsLinksTheSameProfiles) {
  SetPrecision(1e-9, 10.0);
  for (const int32_t mode : {GK_OFFSET_ROUND, GK_OFFSET_SHARP}) {
    SCOPED_TRACE(testing::Message() << "mode " << mode);
    const GkProfileOwner p(PolygonProfile(Wavy(400)));
    const GkOffsetCollectorOwner collector(GkOffsetCollectorNew(nullptr, mode));
    GkProfileListOwner linked[3];
    uint32_t left[3] = {0, 0, 0};
    for (int way = 0; way < 3; ++way) {
      GkList* elems = GkOffsetPrepare(p.get(), 1.0, nullptr, nullptr);
      const GkProfileListOwner pieces(GkOffsetSplitPieces(p.get(), elems, 1.0, nullptr, nullptr));
      const GkProfileListOwner offs(GkOffsetPieces(pieces.get(), 1.0, collector.get(), nullptr));
      ASSERT_TRUE(offs);
      GkOffsetTrim(p.get(), 1.0, collector.get(), offs.get());
      const GkRecordListOwner spans(GkListNew());
      for (GkListNode* n = offs->head; n; n = n->next)
        GkCollectKeptSpans(static_cast<GkProfile*>(n->data), GkKeptSpanTest, spans.get());
      EXPECT_GT(spans->count, 20u);
      if (way == 0) {
        linked[way].reset(GkListNew());
        while (spans->count)
          if (GkProfile* q = GkLinkOneProfile(spans.get())) GkListAppend(linked[way].get(), q);
      } else {
        linked[way].reset(GkLinkSpans(spans.get(), nullptr, way == 2));
      }
      EXPECT_EQ(spans->count, 0u);
      for (GkListNode* n = offs->head; n; n = n->next)
        left[way] += static_cast<GkProfile*>(n->data)->elems->count;
    }
    EXPECT_EQ(left[0], left[1]);
    EXPECT_LT(left[2], left[0] / 2) << "whole elements were copied";
    for (int way = 1; way < 3; ++way) {
      SCOPED_TRACE(testing::Message() << "way " << way);
      ASSERT_EQ(linked[0]->count, linked[way]->count);
      EXPECT_EQ(linked[0]->count, 1u);
      ExpectSameProfiles(p.get(), linked[0].get(), linked[way].get());
    }
  }
}
}  // namespace
