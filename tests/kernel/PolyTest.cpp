// Polyline parts, polyline edges and the polyline offset.
#include <algorithm>
#include <cmath>
#include <vector>

#include "KernelFixture.h"
#include "kernel/GkArcRec.h"
#include "kernel/GkEdge.h"
#include "kernel/GkList.h"
#include "kernel/GkOwners.h"
#include "kernel/GkPoly.h"
#include "kernel/GkPolyPart.h"
#include "kernel/GkPolySegments.h"

namespace {

// Checks polyline parts, the edges built on them and the offset of a part against vertices,
// parameters and return codes worked out by hand. A vertex is three doubles, x, y and the bulge of
// the segment that starts there. Part stores its parts in m_parts and TearDown frees their data,
// while the tests hold edges in owner objects. Part returns a pointer into that vector, so a test
// reserves room for its parts before the first call.
class Polylines : public KernelTest {
 protected:
  void TearDown() override {
    // Frees just the vertex data, since the GkPolyPart structs themselves belong to the vector.
    for (GkPolyPart& p : m_parts) GkPolyPartFreeData(&p);
    KernelTest::TearDown();
  }
  // A part owned by the fixture, built from straight segments through the points.
  GkPolyPart* Part(const std::vector<GkPoint>& pts, int capacity = 0) {
    // If this push outgrows the reserved room, the vector moves its parts and pointers returned
    // earlier dangle.
    m_parts.push_back(GkPolyPart{});
    GkPolyPart* p = &m_parts.back();
    // A capacity of 0 means room for exactly the given points, so the next append has to grow the
    // part.
    GkPolyPartInit(p, capacity > 0 ? capacity : static_cast<int>(pts.size()));
    for (const GkPoint& q : pts) GkPolyPartAppendLine(p, &q);
    return p;
  }
  std::vector<GkPolyPart> m_parts = std::vector<GkPolyPart>();

  // 0,0 to 2,0, an arc over 3,1 to 4,0, then 6,0; null when the arc cannot be added.
  static GkEdge* LineArcLine() {
    // The arc is a clockwise half circle of radius 1 about 3,0. With the two lines it gives three
    // segments, so the edge runs over parameters 0 to 3.
    const GkPoint a = {0, 0}, b = {2, 0}, mid = {3, 1}, c = {4, 0}, d = {6, 0};
    GkEdge* e = GkPolyBegin(&a);
    GkPolyAddPoint(e, &b);
    if (!GkPolyAddArc3P(e, &mid, &c)) {
      // The caller gets null and could not free the half-built edge, so it goes here.
      GkEdgeFree(e);
      return nullptr;
    }
    GkPolyAddPoint(e, &d);
    return e;
  }

  GkPoint V(const GkPolyPart* p, int i) { return GkPoint{p->vertices[3 * i], p->vertices[3 * i + 1]}; }
  // The bulge is the tangent of a quarter of the sweep, positive when counter-clockwise: 1 for a
  // half circle, tan(pi/8) for a quarter circle, 0 for a line.
  double B(const GkPolyPart* p, int i) { return p->vertices[3 * i + 2]; }
};

TEST_F(Polylines, PartGrowsByTenSpareVertices) {
  m_parts.reserve(4);
  GkPolyPart* p = Part({{0, 0}, {1, 0}}, 2);
  EXPECT_EQ(p->capacity, 2);
  const GkPoint q = {1, 1};
  ASSERT_NE(GkPolyPartAppendLine(p, &q), nullptr);
  // The third vertex does not fit in 2, so the part grows to the 3 needed plus 10 spare.
  EXPECT_EQ(p->capacity, 13);
  EXPECT_EQ(p->count, 3);
  EXPECT_PT_NEAR(V(p, 0), 0, 0, 0);
  EXPECT_PT_NEAR(V(p, 2), 1, 1, 0);
  // A null arc adds nothing, yet the part is still returned, so a null result is not the sign of a
  // skipped append.
  EXPECT_EQ(GkPolyPartAppendArc(p, nullptr), p);
  EXPECT_EQ(p->count, 3);
  GkPolyPart* one = Part({{5, 5}});
  // Dropping the only vertex does take effect, as the count shows; null says that no vertex is
  // left.
  EXPECT_EQ(GkPolyPartDropLast(one), nullptr);
  EXPECT_EQ(one->count, 0);
}

TEST_F(Polylines, CopyHoldsJustItsPointsAndGrowsAgain) {
  // Records grown point by point keep spare room; their copies hold the same vertices and no more.
  for (const int n : {1, 2, 3, 14, 100, 1000}) {
    const GkPoint start = {0, 0};
    GkEdgeOwner grown(GkPolyBegin(&start));
    for (int i = 1; i < n; ++i) {
      // Whole x values and halves in y are exact in a double, so the copies can be compared
      // without a tolerance.
      const GkPoint q = {static_cast<double>(i), (i % 3) * 0.5};
      ASSERT_NE(GkPolyAddPoint(grown.get(), &q), nullptr);
    }
    const GkPolyRec* src = GkEdgePolyRec(grown.get());
    GkEdgeOwner copy(GkEdgeCopy(grown.get()));
    ASSERT_NE(copy, nullptr);
    GkPolyRec* rec = GkEdgePolyRec(copy.get());
    ASSERT_EQ(rec->part.count, src->part.count) << n;
    // The copy is full from the start, so the append further down must reallocate its vertices.
    EXPECT_EQ(rec->part.capacity, src->part.count) << n;
    // Compares 3 * count - 1 doubles, leaving out the bulge of the last vertex, which no segment
    // uses.
    EXPECT_TRUE(
        std::equal(src->part.vertices, src->part.vertices + 3 * src->part.count - 1, rec->part.vertices))
        << n;
    const GkPoint more = {n + 1.0, 7};
    ASSERT_NE(GkPolyAddPoint(copy.get(), &more), nullptr);
    // rec was fetched before the append and is read again here, so growth may replace the vertices
    // but not the record.
    EXPECT_EQ(rec->part.count, src->part.count + 1);
    EXPECT_PT_NEAR(V(&rec->part, rec->part.count - 1), n + 1.0, 7, 0);
    EXPECT_PT_NEAR(V(&rec->part, rec->part.count - 2), V(&src->part, src->part.count - 1).x,
                   V(&src->part, src->part.count - 1).y, 0);
  }
  // An empty part keeps the room it had.
  m_parts.reserve(1);
  // Copying the count as capacity would leave no room at all here, so the copy is expected to take
  // the capacity of 5.
  GkPolyPart* empty = Part({}, 5);
  GkPolyPart* copied = GkPolyPartCopy(empty);
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->count, 0);
  EXPECT_EQ(copied->capacity, 5);
  // This part is not in m_parts, so TearDown does not reach it.
  GkPolyPartFree(copied);
}

TEST_F(Polylines, LookupEvaluationLengthAndNearPoint) {
  m_parts.reserve(4);
  GkPolyPart* p = Part({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
  struct Case {
    double t;
    int seg;
    double after;
  } cases[] = {{3, 2, 3}, {-0.5, 0, 0}, {1.5, 1, 1.5}, {3.5, 2, 0.5}};
  for (const Case& c : cases) {
    double t = c.t;
    int seg = -1;
    EXPECT_TRUE(GkPolyPartLocate(p, &t, &seg));
    EXPECT_EQ(seg, c.seg) << c.t;
    EXPECT_EQ(t, c.after) << c.t;
  }
  double far = 5;
  int seg;
  EXPECT_FALSE(GkPolyPartLocate(p, &far, &seg));

  GkPoint d[3];
  ASSERT_TRUE(GkPolyPartEvalDerivs(p, 3, 1, d));
  EXPECT_PT_NEAR(d[0], 3, 0, 0);
  ASSERT_TRUE(GkPolyPartEvalDerivs(p, -0.5, 0, d));
  EXPECT_PT_NEAR(d[0], 0, 0, 0);
  GkPolyPart* one = Part({{2, 7}});
  // Two derivatives fill all three entries of d. A single point has no direction, so they come out
  // as zero.
  ASSERT_TRUE(GkPolyPartEvalDerivs(one, 0, 2, d));
  EXPECT_PT_NEAR(d[0], 2, 7, 0);
  EXPECT_PT_NEAR(d[2], 0, 0, 0);

  EXPECT_DOUBLE_EQ(GkPolyPartLengthBetween(p, 0.5, 2.0, 0), 1.5);
  // The last argument is the parameter of the first vertex: 3.5 to 5.25 from 3 is 0.5 to 2.25
  // locally, and unit segments make that a length of 1.75.
  EXPECT_DOUBLE_EQ(GkPolyPartLengthBetween(p, 3.5, 5.25, 3), 1.75);

  const GkPoint q = {1.5, 0.001};
  double t, dist;
  // The foot lies at local parameter 1.5, which the start value 3 turns into 4.5, inside the range
  // 3.2 to 4.8.
  ASSERT_TRUE(GkPolyPartNearPoint(p, 3.2, 4.8, 3, &q, 0.01, &t, &dist));
  EXPECT_NEAR(t, 4.5, 1e-12);
  EXPECT_NEAR(dist, 0.001, 1e-12);
  // The range now ends at x = 1.2, about 0.3 from the point and far beyond the reach of 0.01.
  EXPECT_FALSE(GkPolyPartNearPoint(p, 3.0, 4.2, 3, &q, 0.01, &t, &dist));

  GkBox box;
  ASSERT_TRUE(GkPolyPartBoxInit(p, 0.5, 2.25, 0, &box));
  EXPECT_EQ(box.xmin, 0.5);
  EXPECT_EQ(box.xmax, 2.25);
}

TEST_F(Polylines, MirrorTurnsArcSegmentsTheOtherWay) {
  m_parts.reserve(2);
  GkPolyPart* p = Part({{1, 0}});
  const GkPoint mid = {0, 1}, end = {-1, 0};
  ASSERT_NE(GkPolyPartAppendArc3P(p, &mid, &end), nullptr);
  EXPECT_NEAR(B(p, 0), 1, 1e-12);  // counter-clockwise over the top
  // n is the normal of the mirror line, here the x axis. Both arc ends lie on it and stay put, so
  // only the bulge can carry the change.
  const GkPoint a = {0, 0}, n = {0, 1};
  GkPolyPartMirror(p, &a, &n);
  EXPECT_NEAR(B(p, 0), -1, 1e-12);
  GkPoint q;
  ASSERT_TRUE(GkPolyPartEval(p, 0.5, &q, nullptr));
  EXPECT_PT_NEAR(q, 0, -1, 1e-12);
}

TEST_F(Polylines, EdgeBuildingAndSegments) {
  const GkPoint a = {0, 0}, b = {1, 0}, c = {1, 1}, d = {0, 1};
  const GkEdgeOwner e(GkPolyBegin(&a));
  ASSERT_NE(e, nullptr);
  // A copy by value, to show that refusing to remove the only point leaves the end parameter as it
  // was.
  const GkEdge before = *e;
  EXPECT_EQ(GkPolyRemoveLast(e.get()), nullptr);
  EXPECT_EQ(e->end.param, before.end.param);
  EXPECT_EQ(GkPolyGetVertexCount(e.get()), 1);
  GkPolyAddPoint(e.get(), &b);
  GkPolyAddPoint(e.get(), &c);
  GkPolyAddPoint(e.get(), &d);
  EXPECT_EQ(GkPolyGetVertexCount(e.get()), 4);
  EXPECT_EQ(e->end.param, 3);
  // Spans count from 0, so three segments end at parameter 3 in span 2.
  EXPECT_EQ(e->end.span, 2);
  EXPECT_EQ(e->box.xmax, 1);
  EXPECT_EQ(e->box.ymax, 1);
  unsigned char isArc = 9;
  GkPoint end;
  EXPECT_FALSE(GkPolyGetSegment(e.get(), 3, &isArc, nullptr, &end, nullptr, nullptr, nullptr, nullptr));
  ASSERT_TRUE(GkPolyGetSegment(e.get(), 2, &isArc, nullptr, &end, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(isArc, 0);
  EXPECT_PT_NEAR(end, 0, 1, 0);
  ASSERT_EQ(GkPolyRemoveLast(e.get()), e.get());
  EXPECT_EQ(e->end.param, 2);
}

// Runs of segments (any start, any length, over a chained part) give what single segments give.
TEST_F(Polylines, SegmentRunsAgreeWithSingleSegments) {
  const GkEdgeOwner e(LineArcLine());
  ASSERT_NE(e, nullptr);
  GkPolyRec* rec = static_cast<GkPolyRec*>(e->geometry);
  // The chained part repeats 6,0, the last vertex of the first part. The shared vertex counts
  // once: 4 + 3 - 1 = 6 vertices and 5 segments.
  const GkPoint more[] = {{6, 0}, {6, 2}, {8, 2}};
  GkPolyPart* part = GkPolyPartInit(nullptr, 3);
  GkPolyPartFillPoints(part, more, 3);
  part->count = 3;
  rec->chained = GkListNew();
  GkListAppend(rec->chained, part);
  constexpr int kSegments = 5;
  ASSERT_EQ(GkPolyGetVertexCount(e.get()), kSegments + 1);
  // Starting at kSegments is one past the last segment and must give 0; longer requests are cut
  // short, so first 3 with count 6 gives 2.
  for (int first = 0; first <= kSegments; ++first)
    for (int count = 1; count <= kSegments + 1; ++count) {
      GkPolySegmentData run[kSegments + 1];
      const int n = GkPolyGetSegments(e.get(), first, count, run);
      ASSERT_EQ(n, std::min(count, kSegments - first)) << first << " " << count;
      for (int k = 0; k < n; ++k) {
        GkPolySegmentData one{};
        ASSERT_TRUE(GkPolyGetSegment(e.get(), first + k, &one.isArc, &one.centre, &one.end, &one.radius,
                                     &one.startAngle, &one.sweep, &one.sense));
        EXPECT_EQ(run[k].isArc, one.isArc);
        EXPECT_EQ(run[k].end.x, one.end.x);
        EXPECT_EQ(run[k].end.y, one.end.y);
        // run is not initialised, so the arc fields are compared for arcs alone.
        if (one.isArc) {
          EXPECT_EQ(run[k].centre.x, one.centre.x);
          EXPECT_EQ(run[k].radius, one.radius);
          EXPECT_EQ(run[k].startAngle, one.startAngle);
          EXPECT_EQ(run[k].sweep, one.sweep);
          EXPECT_EQ(run[k].sense, one.sense);
        }
      }
    }
  GkPolySegmentData run[2];
  ASSERT_EQ(GkPolyGetSegments(e.get(), 1, 2, run), 2);
  EXPECT_EQ(run[0].isArc, 1);
  EXPECT_EQ(run[1].end.x, 6);
  ASSERT_EQ(GkPolyGetSegments(e.get(), 4, 2, run), 1);
  EXPECT_EQ(run[0].end.x, 8);
  EXPECT_EQ(run[0].end.y, 2);
  EXPECT_EQ(GkPolyGetSegments(e.get(), -1, 2, run), 0);
  EXPECT_EQ(GkPolyGetSegments(nullptr, 0, 2, run), 0);
}

TEST_F(Polylines, ExplodeGivesTrimmedPiecesInOrder) {
  const GkEdgeOwner e(LineArcLine());
  ASSERT_NE(e, nullptr);
  // No vertex lies above y = 0; the height comes from the top of the arc at 3,1.
  EXPECT_EQ(e->box.ymax, 1);
  GkEdgeListOwner list(GkPolyExplode(e.get(), nullptr));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count, 3u);
  const uint32_t kinds[3] = {GK_EDGE_LINE, GK_EDGE_ARC, GK_EDGE_LINE};
  int i = 0;
  for (GkListNode* n = GkListFirst(list.get()); n; n = GkListNext(n), ++i)
    EXPECT_EQ(static_cast<GkEdge*>(GkListData(n))->kind, kinds[i]);

  // The trim starts halfway along segment 0 and ends a quarter into segment 2. Each piece has its
  // own parameters from 0 to 1, hence 0.5 to 1, 0 to 1 and 0 to 0.25.
  const GkEdgeRef s = {0.5, 0}, t = {2.25, 2};
  GkEdgeSetRange(e.get(), &s, &t);
  list.reset(GkListNew());
  ASSERT_EQ(GkPolyExplode(e.get(), list.get()), list.get());
  ASSERT_EQ(list->count, 3u);
  const double ranges[3][2] = {{0.5, 1}, {0, 1}, {0, 0.25}};
  i = 0;
  for (GkListNode* n = GkListFirst(list.get()); n; n = GkListNext(n), ++i) {
    const GkEdge* piece = static_cast<GkEdge*>(GkListData(n));
    EXPECT_EQ(piece->start.param, ranges[i][0]);
    EXPECT_EQ(piece->end.param, ranges[i][1]);
  }
  EXPECT_EQ(static_cast<GkEdge*>(list->tail->data)->end.span, 1);
  EXPECT_EQ(GkPolyExplode(nullptr, nullptr), nullptr);
}

TEST_F(Polylines, ClosedSquareOffsetsOutwardRoundAndInwardTrimmed) {
  m_parts.reserve(3);
  // Repeating the first point closes the square. It runs counter-clockwise and a positive distance
  // goes to the right, which is outward.
  GkPolyPart* square = Part({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});

  // The single point is a placeholder that the offset overwrites: vertex 0 becomes 0,-1.
  GkPolyPart* out = Part({{0, 0}}, 8);
  ASSERT_EQ(GkPolyPartOffset(square, 0, 1, out), 5);
  // Four sides and four quarter arcs of radius 1, the closing corner included.
  ASSERT_EQ(out->count, 9);
  EXPECT_PT_NEAR(V(out, 0), 0, -1, 1e-12);
  EXPECT_PT_NEAR(V(out, 8), 0, -1, 1e-12);
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(B(out, i), i % 2 ? std::tan(M_PI / 8) : 0, 1e-12) << i;
  GkArcRec corner{};
  // Vertex 1 is 10,-1 and vertex 2 is 11,0, so this loads the arc round the corner 10,0.
  GkPolySegLoad(out->vertices + 3 * 1, &corner);
  GkPoint c;
  GkArcRecCentre(&corner, &c);
  EXPECT_PT_NEAR(c, 10, 0, 1e-12);
  EXPECT_NEAR(GkArcRecRadius(&corner), 1, 1e-12);

  GkPolyPart* in = Part({{0, 0}}, 8);
  ASSERT_EQ(GkPolyPartOffset(square, 0, -1, in), 5);
  const GkPoint expect[5] = {{1, 1}, {9, 1}, {9, 9}, {1, 9}, {1, 1}};
  ASSERT_EQ(in->count, 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_PT_NEAR(V(in, i), expect[i].x, expect[i].y, 1e-12);
    if (i < 4) {
      EXPECT_EQ(B(in, i), 0);
    }
  }
}

TEST_F(Polylines, OpenOffsetsTrimRoundJoinAndStopAtShortSegments) {
  m_parts.reserve(6);
  // Zig-zag: turns left then right; offset to the right rounds the left turn and trims the right one.
  GkPolyPart* zig = Part({{0, 0}, {10, 0}, {10, 10}, {20, 10}});
  GkPolyPart* out = Part({{0, 0}}, 8);
  // The result counts the source vertices used up, not those written: 4 here, against 5 in out
  // because of the added arc.
  ASSERT_EQ(GkPolyPartOffset(zig, 0, 1, out), 4);
  ASSERT_EQ(out->count, 5);
  EXPECT_PT_NEAR(V(out, 1), 10, -1, 1e-12);
  EXPECT_NEAR(B(out, 1), std::tan(M_PI / 8), 1e-12);
  EXPECT_PT_NEAR(V(out, 2), 11, 0, 1e-12);
  EXPECT_PT_NEAR(V(out, 3), 11, 9, 1e-12);
  EXPECT_PT_NEAR(V(out, 4), 20, 9, 1e-12);

  // Collinear segments join without an arc.
  GkPolyPart* straight = Part({{0, 0}, {5, 0}, {10, 0}});
  GkPolyPart* line = Part({{0, 0}}, 4);
  ASSERT_EQ(GkPolyPartOffset(straight, 0, 2, line), 3);
  ASSERT_EQ(line->count, 3);
  EXPECT_PT_NEAR(V(line, 2), 10, -2, 1e-12);

  // A segment shorter than the distance inside a turn: the run stops and a new piece starts there.
  GkPolyPart* notch = Part({{0, 0}, {10, 0}, {10, 0.5}, {0, 0.5}});
  GkPolyPart* first = Part({{0, 0}}, 6);
  // The sides move to y = 1 and x = 9 and would meet at 9,1, but the short side ends at y = 0.5.
  // Only the first side is used up, leaving its two vertices.
  const int consumed = GkPolyPartOffset(notch, 0, -1, first);
  EXPECT_EQ(consumed, 1);
  EXPECT_EQ(first->count, 2);
}

TEST_F(Polylines, TrimCornerCodes) {
  GkArcRec prev = {0, 0, 0, 10, 0, 0}, next = {9, -1, 0, 9, 5, 0};
  // The lines cross at 9,0, so prev is cut to end there and next to start there. The later calls
  // use the shortened prev.
  ASSERT_EQ(GkOffsetTrimCorner(&prev, &next), 1);
  EXPECT_PT_NEAR((GkPoint{prev.x1, prev.y1}), 9, 0, 1e-12);
  EXPECT_PT_NEAR((GkPoint{next.x0, next.y0}), 9, 0, 1e-12);
  GkArcRec apart = {20, -1, 0, 20, 5, 0};
  // x = 20 is beyond the end of prev, so the two do not meet.
  EXPECT_EQ(GkOffsetTrimCorner(&prev, &apart), -3);
  GkArcRec atStart = {0, -1, 0, 0, 5, 0};
  // The crossing is the start of prev, so trimming would leave nothing of it.
  EXPECT_EQ(GkOffsetTrimCorner(&prev, &atStart), -1);
  GkArcRec atEnd = {5, -5, 0, 5, 0, 0};
  // The crossing is the end of next, so here it is next that would vanish.
  EXPECT_EQ(GkOffsetTrimCorner(&prev, &atEnd), -2);
}

}  // namespace
