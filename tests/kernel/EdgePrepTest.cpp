// Edge preparation for chaining, joins of consecutive pieces and short pieces.
#include <cmath>
#include <numbers>

#include "KernelFixture.h"
#include "kernel/GkArcRec.h"
#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkEdgePrep.h"
#include "kernel/GkList.h"
#include "kernel/GkOwners.h"

namespace {

// Exercises the kernel calls that ready a list of edges for chaining: joining neighbours,
// splitting circles and polylines, and recognising short pieces. A join moves the edges
// themselves, so the join tests call it first and then read the two facing ends back through Ends.
// The sense passed to both says how an edge is travelled: positive from its stored start to its
// stored end, negative the other way. Owners hold the edges, so they are freed even when an
// assertion leaves a test early.
class EdgePrep : public KernelTest {};

// End of a in sense sa and start of b in sense sb.
void Ends(const GkEdge* a, int sa, const GkEdge* b, int sb, GkPoint* ea, GkPoint* sb_) {
  // Travelled in reverse, a is left at its stored start, so that is the end facing b.
  if (sa > 0)
    GkEdgeEndPoint(a, ea);
  else
    GkEdgeStartPoint(a, ea);
  if (sb > 0)
    GkEdgeStartPoint(b, sb_);
  else
    GkEdgeEndPoint(b, sb_);
}

TEST_F(EdgePrep, JoinsMeetAtOnePoint) {
  const GkPoint o = {0, 0}, x = {2, 0}, gap = {2.001, 0.001}, up = {2.001, 2}, far = {4, 0};
  const GkPoint arcEnd = {3, 1}, arcMid = {3 - std::sqrt(0.5), std::sqrt(0.5)};
  struct Case {
    const char* name;
    GkEdge* a;
    int sa;
    GkEdge* b;
    int sb;
    bool expectAt;
    // Read only when expectAt is set; the cases with an arc check only that the two ends coincide.
    GkPoint at;
  } cases[] = {
      {"perpendicular lines at their crossing",
       GkLineNew(&o, &x),
       1,
       GkLineNew(&gap, &up),
       1,
       true,
       {2.001, 0}},
      {"collinear lines in the ratio of lengths",
       GkLineNew(&o, &x),
       1,
       GkLineNew(&far, &gap),
       -1,
       true,
       {4 * 2 / (2 + std::hypot(1.999, 0.001)), 0}},
      {"reversed first line", GkLineNew(&x, &o), -1, GkLineNew(&gap, &up), 1, true, {2.001, 0}},
      {"line then arc", GkLineNew(&o, &x), 1, GkArc3P(&gap, &arcMid, &arcEnd), 1, false, {0, 0}},
      {"arc then line", GkArc3P(&arcEnd, &arcMid, &gap), 1, GkLineNew(&x, &o), 1, false, {0, 0}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Ownership is taken before the first ASSERT, which returns from the test on failure.
    const GkEdgeOwner ownedA(c.a), ownedB(c.b);
    ASSERT_NE(c.a, nullptr);
    ASSERT_NE(c.b, nullptr);
    EXPECT_TRUE(GkJoinEdges(c.a, c.sa, c.b, c.sb));
    GkPoint ea, sb;
    Ends(c.a, c.sa, c.b, c.sb, &ea, &sb);
    EXPECT_PT_NEAR(ea, sb.x, sb.y, 1e-12);
    if (c.expectAt) {
      EXPECT_PT_NEAR(ea, c.at.x, c.at.y, 1e-12);
    }
  }
}

// An arc flattened to its chord (bulge 0, as GkEdgeIsShort leaves it) has no circle to meet: the pieces meet
// where their end tangents cross, next to the gap, in either order.
TEST_F(EdgePrep, JoinsWithAFlattenedArcStayAtTheGap) {
  // The chord rises 0.999 over 1.999, so it reaches y = 0 about 0.002 left of gap, at x =
  // 1.998999.
  const GkPoint o = {0, 0}, x = {2, 0}, gap = {2.001, 0.001}, arcEnd = {4, 1}, arcMid = {3, 0.6};
  // The line y = 0 and the chord from gap to arcEnd.
  const GkPoint crossing = {2.001 - 1.999 * 0.001 / 0.999, 0};
  for (const bool arcFirst : {false, true}) {
    SCOPED_TRACE(arcFirst ? "arc then line" : "line then arc");
    const GkEdgeOwner line(GkLineNew(&o, &x));
    const GkEdgeOwner arc(GkArc3P(&gap, &arcMid, &arcEnd));
    ASSERT_NE(arc, nullptr);
    // The bulge is written straight into the record, so the box still describes the curved arc
    // until it is recomputed.
    GkEdgeArcRec(arc.get())->bulge = 0.0;
    GkEdgeUpdateBox(arc.get());
    GkEdge* a = arcFirst ? arc.get() : line.get();
    GkEdge* b = arcFirst ? line.get() : arc.get();
    // With the arc first both senses flip: it runs from arcEnd to gap and the line from x to o,
    // which keeps the same gap between them.
    const int sa = arcFirst ? -1 : 1, sb = arcFirst ? -1 : 1;
    EXPECT_TRUE(GkJoinEdges(a, sa, b, sb));
    GkPoint ea, s;
    Ends(a, sa, b, sb, &ea, &s);
    EXPECT_PT_NEAR(ea, s.x, s.y, 1e-12);
    EXPECT_PT_NEAR(ea, crossing.x, crossing.y, 1e-12);
    // From the crossing to arcEnd is about 2.001, so a wider box would mean an end had moved far
    // away.
    EXPECT_LT(arc->box.xmax - arc->box.xmin, 2.1);
  }
}

TEST_F(EdgePrep, CirclesAndPolylinesAreSplitForChaining) {
  const GkPoint c = {1, 1};
  const GkPoint v[3] = {{0, 0}, {1, 0}, {1, 1}};
  const GkEdgeListOwner list(GkListNew());
  GkListAppend(list.get(), GkCircleNew(&c, 2));
  GkListAppend(list.get(), GkPolyFromPoints(v, 3));
  EXPECT_TRUE(GkEdgesPrepareForChaining(list.get()));
  // Two half circles and two line segments, in the order of the edges they replace.
  ASSERT_EQ(list->count, 4u);
  const GkEdge* h1 = static_cast<GkEdge*>(list->head->data);
  const GkEdge* h2 = static_cast<GkEdge*>(list->head->next->data);
  EXPECT_EQ(h1->end.param, 1.0);
  EXPECT_EQ(h2->start.param, 0.0);
  EXPECT_EQ(h2->end.param, 1.0);
  EXPECT_NEAR(GkEdgeLength(h1) + GkEdgeLength(h2), 4 * std::numbers::pi, 1e-12);
  GkPoint e1, s2, e2, s1;
  GkEdgeEndPoint(h1, &e1);
  GkEdgeStartPoint(h2, &s2);
  GkEdgeEndPoint(h2, &e2);
  GkEdgeStartPoint(h1, &s1);
  EXPECT_PT_NEAR(e1, s2.x, s2.y, 1e-12);
  EXPECT_PT_NEAR(e2, s1.x, s1.y, 1e-12);
  EXPECT_EQ(static_cast<GkEdge*>(list->tail->data)->kind, GK_EDGE_LINE);
  // A second pass finds nothing left to split.
  EXPECT_FALSE(GkEdgesPrepareForChaining(list.get()));
}

TEST_F(EdgePrep, ShortPieces) {
  SetPrecision(1.0 / (1 << 20), 4.0);
  const double limit = 0.25;
  // Both lengths are exact in binary, so the pair pins the limit as inclusive: 0.25 is short, 0.25
  // + 2^-20 is not.
  const GkPoint o = {0, 0}, atLimit = {0.25, 0}, past = {0.25 + 1.0 / (1 << 20), 0};
  const GkEdgeOwner exact(GkLineNew(&o, &atLimit));
  const GkEdgeOwner longer(GkLineNew(&o, &past));
  EXPECT_TRUE(GkEdgeIsShort(exact.get(), limit));
  EXPECT_FALSE(GkEdgeIsShort(longer.get(), limit));
  // A nearly full clockwise circle of small chord is not short: its sagitta is large.
  const GkPoint centre = {0, 1};
  // The chord is 2 sin 0.05, about 0.1 and under the limit, but the sagitta is 1 + cos 0.05,
  // nearly 2.
  const GkEdgeOwner loop(
      GkArcFromAngles(&centre, 1.0, -std::numbers::pi / 2 + 0.05, 2 * std::numbers::pi - 0.1, -1));
  ASSERT_NE(loop, nullptr);
  EXPECT_FALSE(GkEdgeIsShort(loop.get(), limit));
  // Here the chord is again about 0.1, yet the sagitta is only about 1.25e-6.
  const GkEdgeOwner flat(GkArcFromAngles(&centre, 1000.0, -std::numbers::pi / 2, 1e-4, 1));
  EXPECT_TRUE(GkEdgeIsShort(flat.get(), limit));
}

}  // namespace
