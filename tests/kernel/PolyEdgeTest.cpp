// Polyline edge operations over chained parts, and the offset of straight vertex runs.
#include <cmath>

#include "KernelFixture.h"
#include "kernel/GkList.h"
#include "kernel/GkMatrix.h"
#include "kernel/GkMem.h"
#include "kernel/GkOwners.h"
#include "kernel/GkPoly.h"
#include "kernel/GkPolyPart.h"

namespace {

// First part (0,0)-(1,0)-(2,0), chained part (2,0)-(2,1)-(2,2)-(3,2): N = 6, parameters 0..5.
class PolyEdges : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    const GkPoint a[3] = {{0, 0}, {1, 0}, {2, 0}};
    m_rec = GkPolyRecFromPoints(a, 3);
    GkPolyPart* chained = GkPolyPartInit(nullptr, 4);
    // The chained part begins by repeating the first part's last vertex (2, 0), so the two parts
    // hold 3 + 4 vertices but count as 3 + 4 - 1 = 6.
    for (GkPoint p : {GkPoint{2, 0}, GkPoint{2, 1}, GkPoint{2, 2}, GkPoint{3, 2}})
      GkPolyPartAppendLine(chained, &p);
    m_rec->chained = GkListNew();
    GkListAppend(m_rec->chained, chained);
  }
  void TearDown() override {
    GkPolyRecFree(m_rec);
    KernelTest::TearDown();
  }
  GkPolyRec* m_rec = nullptr;
};

// The whole part of a parameter picks the segment and the fraction the place along it: 3.5 lies
// halfway from vertex 3 at (2, 1) to vertex 4 at (2, 2). At the joint, 2.0, the direction is that
// of the segment arriving, (1, 0).
TEST_F(PolyEdges, ParametersRunOverAllParts) {
  ASSERT_EQ(GkPolyVertexCount(m_rec), 6);
  struct Case {
    double t;
    bool ok;
    GkPoint p, d;
  } cases[] = {
      {0.5, true, {0.5, 0}, {1, 0}}, {2.0, true, {2, 0}, {1, 0}},   {3.5, true, {2, 1.5}, {0, 1}},
      {5.0, true, {3, 2}, {1, 0}},   {-0.5, false, {0, 0}, {1, 0}}, {6.5, false, {0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    GkPoint out[2] = {{-9, -9}, {-9, -9}};
    EXPECT_EQ(GkPolyEval(m_rec, c.t, 1, out), c.ok) << c.t;
    // Below the range the call returns false yet still writes the start point and its direction;
    // past the end the output is not checked.
    if (c.ok || c.t < 0) {
      EXPECT_PT_NEAR(out[0], c.p.x, c.p.y, 1e-15);
      EXPECT_PT_NEAR(out[1], c.d.x, c.d.y, 1e-15);
    }
  }
  // Half of the segment before the joint, the whole one after it and half of the next: 0.5 + 1 +
  // 0.5.
  EXPECT_NEAR(GkPolyLength(m_rec, 1.5, 3.5), 2.0, 1e-15);
  EXPECT_NEAR(GkPolyLength(m_rec, 0, 5), 5.0, 1e-15);
  const GkPoint q = {2.1, 1.3};
  double t, dist;
  ASSERT_TRUE(GkPolyNearPoint(m_rec, 0, 5, &q, 0.2, &t, &dist));
  EXPECT_NEAR(t, 3.3, 1e-12);
  EXPECT_NEAR(dist, 0.1, 1e-12);
  GkPoint foot;
  ASSERT_TRUE(GkPolyParamOfPoint(m_rec, 0, 5, &q, &t, &foot));
  EXPECT_NEAR(t, 3.3, 1e-12);
  EXPECT_PT_NEAR(foot, 2, 1.3, 1e-12);
  // Parameters 0 to 2 cover only the first part, and q at x = 2.1 projects beyond its end at x =
  // 2.
  EXPECT_FALSE(GkPolyParamOfPoint(m_rec, 0, 2, &q, &t, &foot));
  EXPECT_EQ(GkPolyCurvature(m_rec, 3.5), 0.0);
}

TEST_F(PolyEdges, TransformsReachEveryPart) {
  GkPolyPart* chained = static_cast<GkPolyPart*>(GkListFirstData(m_rec->chained));
  chained->vertices[2] = 0.5;  // an arc from (2, 0) to (2, 1)
  const GkPoint a = {0, 0}, n = {1, 0};
  // n is the normal of the mirror line, so x changes sign; the bulge does too, because mirroring
  // reverses the arc's turn.
  GkPolyMirror(m_rec, &a, &n);
  EXPECT_EQ(chained->vertices[0], -2.0);
  EXPECT_EQ(chained->vertices[2], -0.5);
  const GkPoint v = {1, 1};
  GkPolyTranslate(m_rec, &v);
  // Vertices are stored as x, y, bulge, so 9 and 10 are the fourth vertex: (3, 2) mirrored to (-3,
  // 2), then moved to (-2, 3).
  EXPECT_EQ(chained->vertices[9], -2.0);
  EXPECT_EQ(chained->vertices[10], 3.0);
  const GkMatrix flip = {{1, 0, 0, 0, -1, 0}};
  GkPolyTransform(m_rec, &flip);
  EXPECT_EQ(chained->vertices[2], 0.5);
  EXPECT_EQ(m_rec->part.vertices[1], -1.0);
}

TEST_F(PolyEdges, OffsetOfVertexRuns) {
  const GkPoint p = {5, 5}, east = {1, 0}, north = {0, 1}, west = {-1, 0};
  GkPoint out;
  ASSERT_TRUE(GkOffsetVertex(&p, &east, &north, 1, &out));
  EXPECT_PT_NEAR(out, 6, 4, 1e-15);
  // After a full reversal the two offset lines are parallel on opposite sides of p and never meet.
  EXPECT_FALSE(GkOffsetVertex(&p, &east, &west, 1, &out));
  ASSERT_TRUE(GkOffsetVertex(&p, &east, &east, 1, &out));
  EXPECT_PT_NEAR(out, 5, 4, 1e-15);
  // A null incoming direction marks the start of a run: the point moves squarely to the right of
  // the outgoing one.
  ASSERT_TRUE(GkOffsetVertex(&p, nullptr, &north, 2, &out));
  EXPECT_PT_NEAR(out, 7, 5, 1e-15);

  // A clean run offsets every vertex; a run that doubles back stops where it reverses.
  const double run[] = {0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 4};
  GkPoint q[4];
  ASSERT_EQ(GkPolyOffsetVertices(run, 4, 1, q), 4);
  EXPECT_PT_NEAR(q[0], 0, -1, 1e-15);
  EXPECT_PT_NEAR(q[1], 5, -1, 1e-15);
  EXPECT_PT_NEAR(q[2], 5, 5, 1e-15);
  EXPECT_PT_NEAR(q[3], 0, 5, 1e-15);
  const double back[] = {0, 0, 0, 4, 0, 0, 1, 0};
  // Only the first vertex is counted, since the direction reverses at the second, (4, 0).
  EXPECT_EQ(GkPolyOffsetVertices(back, 3, 1, q), 1);
  // The offset of the whole record: one list entry per run, each a record of its own.
  const GkPolyRecListOwner parts(GkPolyOffsetParts(m_rec, 0.25));
  ASSERT_NE(parts, nullptr);
  EXPECT_GE(parts->count, 2u);
  const GkPolyRec* first = static_cast<const GkPolyRec*>(GkListFirstData(parts.get()));
  ASSERT_GE(first->part.count, 2);
  EXPECT_PT_NEAR((GkPoint{first->part.vertices[0], first->part.vertices[1]}), 0, -0.25, 1e-12);
}

}  // namespace
