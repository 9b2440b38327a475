// Profile and region records: closedness, reversal, copies, neighbours and cut point order.
#include "ContourHelpers.h"
#include "KernelFixture.h"
#include "kernel/GkMem.h"
#include "kernel/GkProfile.h"
#include "kernel/GkProfileMeasure.h"

namespace {

class Profiles : public KernelTest {};

// Follows i next links from the head without a bounds check, so i must be below the element count.
GkProfileElem* ElemAt(const GkProfile* p, int i) {
  GkListNode* n = p->elems->head;
  while (i-- > 0) n = n->next;
  return static_cast<GkProfileElem*>(n->data);
}

// Makes n - 1 lines from n points and adds no closing line. The result is closed only if the last
// point falls back on the first, which the tests below use to get open and closed profiles.
GkProfile* Polyline(const GkPoint* pts, int n) {
  GkProfile* p = GkProfileNew(nullptr, nullptr);
  for (int i = 0; i + 1 < n; ++i) GkProfileAddEdge(p, GkLineNew(&pts[i], &pts[i + 1]), 1, 0, true);
  return p;
}

TEST_F(Profiles, ReversalMovesJointsAndTwiceRestores) {
  const GkProfileOwner p(RectProfile(0, 0, 1, 1));
  // Dropping the fourth side leaves an open chain from (0, 0) to (0, 1). The element is freed
  // first because it is reached through the list node that the next line removes.
  GkProfileElemFree(ElemAt(p.get(), 3));
  GkListRemoveLast(p->elems);
  GkProfileElem* e[3] = {ElemAt(p.get(), 0), ElemAt(p.get(), 1), ElemAt(p.get(), 2)};
  for (int i = 0; i < 3; ++i) e[i]->joint = i + 1;

  GkProfileReverse(p.get());
  EXPECT_EQ(ElemAt(p.get(), 0), e[2]);
  EXPECT_EQ(ElemAt(p.get(), 2), e[0]);
  EXPECT_EQ(e[2]->joint, 2);
  EXPECT_EQ(e[1]->joint, 3);
  EXPECT_EQ(e[0]->joint, 1);
  for (GkProfileElem* x : e) EXPECT_EQ(x->dir, -1);
  GkPoint s;
  ASSERT_TRUE(GkProfileStartPoint(p.get(), &s));
  // The reversed chain starts where the original ended.
  EXPECT_PT_NEAR(s, 0, 1, 0);

  GkProfileReverse(p.get());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ElemAt(p.get(), i), e[i]);
    EXPECT_EQ(e[i]->dir, 1);
    EXPECT_EQ(e[i]->joint, i + 1);
  }
}

TEST_F(Profiles, ClosedWhenEndsDifferByTheToleranceOnEachAxis) {
  // A power of two, so that the offsets below are exact.
  SetPrecision(1.0 / (1 << 20), 4.0);
  const double tol = g_dGkTolerance;
  // Each axis is compared on its own and the limit is included: (tol, tol) lies about 1.41 tol
  // from the start yet closes, while 2 * tol on a single axis leaves the profile open.
  struct Case {
    double ex, ey;
    bool closed;
  } cases[] = {{tol, tol, true}, {-tol, tol, true}, {2 * tol, 0, false}, {0, -2 * tol, false}, {0, 0, true}};
  for (const Case& c : cases) {
    const GkPoint pts[4] = {{0, 0}, {1, 0}, {1, 1}, {c.ex, c.ey}};
    const GkProfileOwner p(Polyline(pts, 4));
    EXPECT_EQ(p->closed != 0, c.closed) << c.ex << ", " << c.ey;
    // Neighbours wrap around in a closed profile; in an open one the last element has no next and
    // the first no previous.
    EXPECT_EQ(GkElemNext(ElemAt(p.get(), 2)) != nullptr, c.closed);
    EXPECT_EQ(GkElemPrev(ElemAt(p.get(), 0)) != nullptr, c.closed);
  }
  // A full circle closes on itself, so one element is enough.
  const GkProfileOwner circle(GkProfileNew(nullptr, nullptr));
  const GkPoint o = {0, 0};
  GkProfileAddEdge(circle.get(), GkCircleNew(&o, 2), 1, 0, true);
  EXPECT_TRUE(circle->closed);
}

TEST_F(Profiles, CopiesNameTheRootAndKeepRanges) {
  const GkProfileOwner p(RectProfile(0, 0, 2, 1));
  p->flags = 0x2000;
  const GkProfileOwner one(GkProfileCopy(p.get(), ElemAt(p.get(), 1), ElemAt(p.get(), 1)));
  ASSERT_EQ(one->elems->count, 1u);
  EXPECT_EQ(ElemAt(one.get(), 0)->source, ElemAt(p.get(), 1));
  EXPECT_EQ(one->flags, 0x2000u);
  EXPECT_FALSE(one->closed);
  // Null bounds copy the whole profile. The source of a copy's copy is the original p, not the
  // intermediate profile, and the same holds for its elements.
  const GkProfileOwner again(GkProfileCopy(one.get(), nullptr, nullptr));
  EXPECT_EQ(again->source, p.get());
  EXPECT_EQ(ElemAt(again.get(), 0)->source, ElemAt(p.get(), 1));

  const GkRegionOwner r(GkRegionFromProfile(GkProfileCopy(p.get(), nullptr, nullptr)));
  r->tag = 7;
  const GkRegionOwner rc(GkRegionCopy(r.get()));
  const GkRegionOwner rcc(GkRegionCopy(rc.get()));
  EXPECT_EQ(rcc->source, r.get());
  EXPECT_EQ(rcc->tag, 7u);
  EXPECT_NEAR(GkProfileArea(GkRegionOuter(rcc.get())), 2.0, 1e-12);
  EXPECT_EQ(GkRegionOuter(rcc.get())->region, rcc.get());

  const GkEdgeRef half = {0.5, 0};
  // A range that starts and ends at the same position yields no element.
  EXPECT_EQ(GkProfileElemCopyRange(ElemAt(p.get(), 0), &half, &half), nullptr);
  GkProfileElem* piece = GkProfileElemCopyRange(ElemAt(p.get(), 0), &half, nullptr);
  ASSERT_NE(piece, nullptr);
  GkPoint s;
  GkElemStartPoint(piece, &s);
  // Parameter 0.5 on the side from (0, 0) to (2, 0) is (1, 0).
  EXPECT_PT_NEAR(s, 1, 0, 1e-15);
  // The piece was never added to a profile, so it has to be freed here.
  GkProfileElemFree(piece);
}

TEST_F(Profiles, OrientationAndOrient) {
  const GkProfileOwner ccw(RectProfile(0, 0, 1, 1));
  const GkProfileOwner cw(RectProfile(0, 0, 1, 1, false));
  // The result is 0 for counter-clockwise, 1 for clockwise and 2 when there is no area.
  EXPECT_EQ(GkProfileOrientation(ccw.get()), 0);
  EXPECT_EQ(GkProfileOrientation(cw.get()), 1);
  GkProfileOrient(cw.get(), true);
  EXPECT_EQ(GkProfileOrientation(cw.get()), 0);
  // A closed profile without area: reversed only when counter-clockwise is asked for.
  const GkPoint pts[3] = {{0, 0}, {1, 0}, {0, 0}};
  const GkProfileOwner flat(Polyline(pts, 3));
  ASSERT_TRUE(flat->closed);
  EXPECT_EQ(GkProfileOrientation(flat.get()), 2);
  GkProfileOrient(flat.get(), false);
  EXPECT_EQ(ElemAt(flat.get(), 0)->dir, 1);
  GkProfileOrient(flat.get(), true);
  EXPECT_EQ(ElemAt(flat.get(), 0)->dir, -1);
}

TEST_F(Profiles, CutPointsOrderAlongTheProfile) {
  const GkProfileOwner p(RectProfile(0, 0, 1, 1));
  // Every cut gets the same point (0, 0), so only its element and parameter can set the order.
  auto cut = [&](int elem, double t) {
    GkCutPoint* c = static_cast<GkCutPoint*>(GkMemAlloc(sizeof(GkCutPoint)));
    *c = GkCutPoint{{0, 0}, nullptr, ElemAt(p.get(), elem), {t, 1}, 0};
    return c;
  };
  GkCutPoint* endOf0 = cut(0, 1.0);
  GkCutPoint* startOf1 = cut(1, 0.0);
  // The end of side 0 and the start of side 1 are the same corner, so they compare equal in both
  // directions.
  EXPECT_EQ(GkCutCompare(endOf0, startOf1), 0);
  EXPECT_EQ(GkCutCompare(startOf1, endOf0), 0);
  GkCutPoint* mid2 = cut(2, 0.5);
  GkCutPoint* early2 = cut(2, 0.25);
  // The sign is the reverse of strcmp's: -1 means the first argument lies further along the
  // profile, 1 that it comes earlier.
  EXPECT_EQ(GkCutCompare(mid2, early2), -1);
  EXPECT_EQ(GkCutCompare(early2, mid2), 1);
  EXPECT_EQ(GkCutCompare(endOf0, mid2), 1);
  GkCutInsert(p.get(), mid2);
  GkCutInsert(p.get(), endOf0);
  GkCutInsert(p.get(), early2);
  GkCutInsert(p.get(), startOf1);
  // Equal cuts keep their insertion order, so endOf0, inserted first, precedes startOf1.
  GkCutPoint* order[4] = {endOf0, startOf1, early2, mid2};
  GkListNode* n = p->cuts->head;
  for (GkCutPoint* c : order) {
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->data, c);
    n = n->next;
  }
}

TEST_F(Profiles, AppendJoinsTheGapAndTakesTheElements) {
  const GkPoint a[3] = {{0, 0}, {2, 0}, {2, 2}};
  const GkPoint b[3] = {{2.001, 2.001}, {0, 2}, {0, 0}};
  const GkProfileOwner p(Polyline(a, 3));
  const GkProfileOwner q(Polyline(b, 3));
  EXPECT_FALSE(p->closed);
  EXPECT_EQ(GkProfileAppend(p.get(), q.get()), p.get());
  EXPECT_EQ(q->elems->count, 0u);
  // Two elements from each side and no bridging line: the gap is closed by making the neighbouring
  // ends meet.
  ASSERT_EQ(p->elems->count, 4u);
  EXPECT_TRUE(p->closed);
  // Moved elements must point back to their new profile.
  EXPECT_EQ(ElemAt(p.get(), 3)->profile, p.get());
  GkPoint e, s;
  GkElemEndPoint(ElemAt(p.get(), 1), &e);
  GkElemStartPoint(ElemAt(p.get(), 2), &s);
  EXPECT_PT_NEAR(e, s.x, s.y, 1e-12);
  // With the joint at (x, y) the area is x + y, so a joint left at (2.001, 2.001) would give 4.002
  // and fail.
  EXPECT_NEAR(GkProfileArea(p.get()), 4.0, 1e-3);
}

}  // namespace
