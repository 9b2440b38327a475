// Boolean preparation: tiny elements dropped, vertices snapped onto the other boundary, elements split.
#include "ContourHelpers.h"
#include "KernelFixture.h"
#include "kernel/GkBoolean.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkPrecision.h"

namespace {

class BooleanPrep : public KernelTest {};

// The index counts from zero and must be below the number of elements, since the walk does not
// check for the end of the list.
GkProfileElem* ElemAt(const GkProfile* p, int i) {
  GkListNode* n = p->elems->head;
  while (i-- > 0) n = n->next;
  return static_cast<GkProfileElem*>(n->data);
}

GkRegion* PolygonRegion(const GkPoint* v, int n) {
  GkProfile* p = GkProfileNew(nullptr, nullptr);
  // The remainder joins the last vertex back to the first, so n points give n lines and a closed
  // contour.
  for (int i = 0; i < n; ++i) GkProfileAddEdge(p, GkLineNew(&v[i], &v[(i + 1) % n]), 1, 0, true);
  return GkRegionFromProfile(p);
}

TEST_F(BooleanPrep, ATinyElementIsDroppedAndItsNeighboursMeet) {
  const double r = g_dGkResolution;
  // The second side, from (1, 0) to (1, 50 r), is the one to be dropped. The sides around it then
  // become elements 0 and 1.
  const GkPoint v[5] = {{0, 0}, {1, 0}, {1, 50 * r}, {1, 1}, {0, 1}};
  const GkRegionOwner region(PolygonRegion(v, 5));
  GkRegionDropShortElems(region.get());
  const GkProfile* p = GkRegionOuter(region.get());
  ASSERT_EQ(p->elems->count, 4u);
  GkPoint e, s;
  GkElemEndPoint(ElemAt(p, 0), &e);
  GkElemStartPoint(ElemAt(p, 1), &s);
  // The ends are compared exactly, because neighbours must share the very same point; only where
  // that point lies gets a margin.
  EXPECT_EQ(e.x, s.x);
  EXPECT_EQ(e.y, s.y);
  EXPECT_NEAR(e.x, 1, 1e-9);
  EXPECT_NEAR(e.y, 0, 1e-9);
}

TEST_F(BooleanPrep, ACornerNearASideIsSnappedOntoIt) {
  const double r = g_dGkResolution;
  const GkRegionOwner a(RectRegion(0, 0, 1, 1));
  // The lower side of b runs half a resolution above the top of a, which is at y = 1.
  const GkRegionOwner b(RectRegion(0.5, 1 + 0.5 * r, 1, 1));
  GkBoolWork* wa = GkBoolWorkNew(a.get());
  GkBoolWork* wb = GkBoolWorkNew(b.get());
  // Vertices of the first argument move onto the boundary of the second. The corner is stored
  // twice, as the start of element 0 and the end of element 3, and both copies must move or the
  // contour would open.
  GkBoolSnapVertices(wb, wa);
  GkPoint corner, before;
  GkElemStartPoint(ElemAt(GkRegionOuter(b.get()), 0), &corner);
  GkElemEndPoint(ElemAt(GkRegionOuter(b.get()), 3), &before);
  EXPECT_EQ(corner.y, 1.0);
  EXPECT_EQ(before.y, 1.0);
  EXPECT_NEAR(corner.x, 0.5, 1e-15);
  GkBoolWorkFree(wb);
  GkBoolWorkFree(wa);
}

TEST_F(BooleanPrep, ElementsSplitAtTheOtherBoundary) {
  const double r = g_dGkResolution;
  const GkRegionOwner square(RectRegion(0, 0, 2, 2));
  struct Case {
    double x0;
    unsigned pieces;
  } cases[] = {{-1, 3}, {-5 * r, 2}};
  for (const Case& c : cases) {
    const GkPoint a = {c.x0, 0.5}, b = {3, 0.5};
    const GkProfileOwner p(GkProfileNew(nullptr, nullptr));
    GkProfileElem* e = GkProfileAddEdge(p.get(), GkLineNew(&a, &b), 1, 0, true);
    GkList* pending = GkListNew();
    GkBoolSplitElem(e, square.get(), pending);
    EXPECT_EQ(pending->count, c.pieces) << c.x0;
    double length = 0;
    for (GkListNode* n = pending->head; n; n = n->next) {
      const GkBoolPiece* piece = static_cast<GkBoolPiece*>(n->data);
      EXPECT_EQ(piece->elem, e);
      EXPECT_EQ(piece->key, piece->edge);
      length += GkEdgeLength(piece->edge);
    }
    // The pieces together must cover the whole line, 4 units in the first case and 3 in the
    // second, so the short stub cannot cost any length.
    EXPECT_NEAR(length, 3 - (c.pieces == 3 ? -1 : 0), 1e-9);
    GkListFree(pending, GkBoolPieceFree);
  }
}

TEST_F(BooleanPrep, SquaresSharingASideGetOnePieceEachThere) {
  const GkRegionOwner a(RectRegion(0, 0, 1, 1));
  const GkRegionOwner b(RectRegion(1, 0, 1, 1));
  GkBoolWork* wa = GkBoolWorkNew(a.get());
  GkBoolWork* wb = GkBoolWorkNew(b.get());
  GkBoolPrepare(wa, wb);
  EXPECT_EQ(wa->pending->count, 4u);
  EXPECT_EQ(wb->pending->count, 4u);
  GkBoolClassify(wa, wb);
  GkBoolClassify(wb, wa);
  EXPECT_EQ(wa->outside->count, 3u);
  // With equal winding the two squares run along x = 1 in opposite directions, so that side is
  // filed apart from the three outside ones. Three and one account for all four pieces.
  EXPECT_EQ(wa->oppositeOn->count, 1u);
  EXPECT_EQ(wb->oppositeOn->count, 1u);
  EXPECT_EQ(wb->outside->count, 3u);
  GkBoolWorkFree(wb);
  GkBoolWorkFree(wa);
}

TEST_F(BooleanPrep, PiecesOnBothSidesOfTheOtherBoundaryAreSeen) {
  // An ellipse and its copy moved by 0.1 cross twice. Cut there, each piece lies on one side of the other
  // boundary; left whole (as when the crossings are missed), each lies on both, and its one probe cannot
  // tell.
  SetPrecision(1e-6, 10000);
  auto ellipse = [](double dx) {
    const GkPoint c = {-1.46901 + dx, 1.05282};
    GkProfile* p = GkProfileNew(nullptr, nullptr);
    GkProfileAddEdge(p, GkEllipseNew(&c, 7.83613, 5.29567, 2.4545), 1, 0, true);
    return GkRegionFromProfile(p);
  };
  // The far square touches neither ellipse, so splitting against it puts each ellipse in the
  // pending list as one uncut piece, standing in for missed crossings.
  const GkRegionOwner a(ellipse(0)), b(ellipse(-0.1)), far(RectRegion(100, 100, 1, 1));
  for (const bool cut : {true, false}) {
    GkBoolWork* wa = GkBoolWorkNew(a.get());
    GkBoolWork* wb = GkBoolWorkNew(b.get());
    if (cut) {
      GkBoolPrepare(wa, wb);
    } else {
      for (GkBoolWork* w : {wa, wb})
        GkBoolSplitElem(ElemAt(GkRegionOuter(w->region), 0), far.get(), w->pending);
    }
    GkBoolClassify(wa, wb);
    GkBoolClassify(wb, wa);
    // Agreement is asked in both directions after both sides are classified, and must hold only
    // when the ellipses were cut at their crossings.
    EXPECT_EQ(GkBoolPiecesAgree(wa, wb) && GkBoolPiecesAgree(wb, wa), cut);
    GkBoolWorkFree(wb);
    GkBoolWorkFree(wa);
  }
}

}  // namespace
