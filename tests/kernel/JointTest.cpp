// Joint classification, curvature signs and the joint trace; preparation and splitting into pieces.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "ContourHelpers.h"
#include "KernelFixture.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkJoint.h"
#include "kernel/GkOffset.h"

namespace {

// Builds small profiles from lines, arcs and corner edges and checks how a joint between two
// elements is classified, then how a profile is cut into pieces for offsetting. The joint tests
// hand element pairs straight to the classifier. The piece tests run preparation first and
// splitting second, because splitting works on the element list that preparation returns. The
// fixture compares pool counts after a test, so elements and lists must be freed by hand, held by
// an owner or passed on to a call that takes them over.
class Joints : public KernelTest {};
class OffsetPieces : public KernelTest {};

// The element belongs to no profile, so the test frees it itself. Freeing the element also
// releases its edge, which is why the tests hold no separate edge owner.
GkProfileElem* Elem(GkEdge* e, int dir = 1) { return GkProfileElemNew(nullptr, e, dir); }

GkProfileElem* LineElem(double x0, double y0, double x1, double y1) {
  const GkPoint a = {x0, y0}, b = {x1, y1};
  return Elem(GkLineNew(&a, &b));
}

// Counts from zero and has no end check: i must be below the element count, or the walk runs off
// the list.
GkProfileElem* ElemAt(const GkProfile* p, int i) {
  GkListNode* n = p->elems->head;
  while (i-- > 0) n = n->next;
  return static_cast<GkProfileElem*>(n->data);
}

// Classifies every joint of a closed profile, the closing one included.
std::vector<int> ClassifyAll(GkProfile* p) {
  std::vector<int> out;
  for (GkListNode* n = p->elems->head; n; n = n->next) {
    // The last element pairs with the head, so a square of four elements yields four results.
    GkListNode* next = n->next ? n->next : p->elems->head;
    out.push_back(GkJointClassify(static_cast<GkProfileElem*>(n->data),
                                  static_cast<GkProfileElem*>(next->data), nullptr, nullptr));
  }
  return out;
}

TEST_F(Joints, SquareCornersConvexCounterClockwiseConcaveClockwise) {
  const GkProfileOwner ccw(RectProfile(0, 0, 2, 2));
  const GkProfileOwner cw(RectProfile(0, 0, 2, 2, false));
  EXPECT_EQ(ClassifyAll(ccw.get()), std::vector<int>(4, GK_JOINT_CONVEX));
  EXPECT_EQ(ClassifyAll(cw.get()), std::vector<int>(4, GK_JOINT_CONCAVE));
  EXPECT_EQ(ElemAt(ccw.get(), 0)->joint, GK_JOINT_CONVEX);
  GkPoint t1, t2;
  // The two outputs are unit tangents at the joint: the side is 2 long, yet t1 is (1, 0), the end
  // direction of the first element, and t2 is (0, 1), the start direction of the second.
  GkJointClassify(ElemAt(ccw.get(), 0), ElemAt(ccw.get(), 1), &t1, &t2);
  EXPECT_PT_NEAR(t1, 1.0, 0.0, 1e-15);
  EXPECT_PT_NEAR(t2, 0.0, 1.0, 1e-15);
}

TEST_F(Joints, TurnsBySmallAnglesAndReversals) {
  struct Case {
    double degrees;  // turn to the left (negative: right)
    int expect;
  } cases[] = {{0.0, GK_JOINT_TANGENT},    {0.009, GK_JOINT_TANGENT},  {-0.009, GK_JOINT_TANGENT},
               {0.011, GK_JOINT_CONVEX},   {-0.011, GK_JOINT_CONCAVE}, {90.0, GK_JOINT_CONVEX},
               {-135.0, GK_JOINT_CONCAVE}, {180.0, GK_JOINT_CONCAVE}};
  // The cases straddle a threshold of about 0.000175 on the sine of the turn, which is 0.01
  // degrees. A turn of 0.009 degrees has sine 0.000157 and counts as tangent, while 0.011 gives
  // 0.000192 and is a corner. At 180 degrees the sine is also near zero, so only the negative
  // cosine tells a reversal from a smooth joint.
  for (const Case& c : cases) {
    const double a = c.degrees * std::numbers::pi / 180.0;
    GkProfileElem* e1 = LineElem(-10, 0, 0, 0);
    GkProfileElem* e2 = LineElem(0, 0, 10 * std::cos(a), 10 * std::sin(a));
    EXPECT_EQ(GkJointClassify(e1, e2, nullptr, nullptr), c.expect) << c.degrees;
    GkProfileElemFree(e1);
    GkProfileElemFree(e2);
  }
}

TEST_F(Joints, ReversingJointsDecidedByCurvature) {
  const GkPoint c = {0, 0}, p1 = {0, -1};
  // Ends at (0, -1) heading +x.
  GkEdge* ccwArc = GkArcFromAngles(&c, 1.0, std::numbers::pi, std::numbers::pi / 2, 1);
  // From (1, 0) clockwise to (0, -1), heading -x.
  GkEdge* cwArc = GkArcFromAngles(&c, 1.0, 0.0, std::numbers::pi / 2, -1);
  GkPoint e1, e2;
  GkEdgeEndPoint(ccwArc, &e1);
  GkEdgeEndPoint(cwArc, &e2);
  EXPECT_PT_NEAR(e1, 0.0, -1.0, 1e-12);
  EXPECT_PT_NEAR(e2, 0.0, -1.0, 1e-12);
  GkProfileElem* a = Elem(ccwArc);
  const GkPoint west = {-5, -1}, east = {5, -1};
  GkProfileElem* lineBack = Elem(GkLineNew(&p1, &west));
  // Both edges leave no usable sine here, so the side is decided by how the arc bends. The arc
  // bends left, up and away from y = -1, and the line returns below it, on its right. That makes
  // the reversal a right turn, hence concave.
  EXPECT_EQ(GkJointClassify(a, lineBack, nullptr, nullptr), GK_JOINT_CONCAVE);
  GkProfileElem* b = Elem(cwArc);
  GkProfileElem* lineFwd = Elem(GkLineNew(&p1, &east));
  // The mirror case: heading -x, the clockwise arc bends right, which is upward, so the line
  // running back below it lies on the left and the turn is convex.
  EXPECT_EQ(GkJointClassify(b, lineFwd, nullptr, nullptr), GK_JOINT_CONVEX);
  // A line followed by itself run backwards.
  GkProfileElem* l = LineElem(0, 0, 5, 0);
  GkProfileElem* s = LineElem(5, 0, 0, 0);
  // Two straight edges have no bend to compare, and such a tie counts as concave.
  EXPECT_EQ(GkJointClassify(l, s, nullptr, nullptr), GK_JOINT_CONCAVE);
  double k;
  int cls;
  const GkEdgeRef mid = {0.5, 0};
  GkElemCurvatureAt(a, &mid, &k, &cls);
  EXPECT_NEAR(k, 1.0, 1e-12);
  EXPECT_EQ(cls, 1);
  // Flipping the direction negates both the curvature, 1/radius = 1 here, and its sign class. It
  // is done after the joint checks because those use the same element.
  a->dir = -1;
  GkElemCurvatureAt(a, &mid, &k, &cls);
  EXPECT_NEAR(k, -1.0, 1e-12);
  EXPECT_EQ(cls, -1);
  for (GkProfileElem* e : {a, lineBack, b, lineFwd, l, s}) GkProfileElemFree(e);
}

TEST_F(Joints, CornerElementsAreTangentAndReversalSwapsConvexity) {
  const GkPoint p = {0, 0}, in = {1, 0}, out = {0, 1};
  GkProfileElem* corner = Elem(GkCornerNew(&p, &in, &out));
  GkProfileElem* l = LineElem(-1, 0, 0, 0);
  GkProfileElem* up = LineElem(0, 0, 0, 1);
  EXPECT_EQ(GkJointClassify(l, corner, nullptr, nullptr), GK_JOINT_TANGENT);
  // The corner leaves along (0, 1) and the line heads along (1, 0) from another point, yet the
  // joint is still tangent: being a corner element outweighs the geometry.
  EXPECT_EQ(GkJointClassify(corner, l, nullptr, nullptr), GK_JOINT_TANGENT);
  EXPECT_EQ(GkJointClassify(l, up, nullptr, nullptr), GK_JOINT_CONVEX);
  // Running both lines backwards also swaps their order: the path now heads down to the origin and
  // then west, a right turn where there was a left one.
  l->dir = -1;
  up->dir = -1;
  EXPECT_EQ(GkJointClassify(up, l, nullptr, nullptr), GK_JOINT_CONCAVE);
  for (GkProfileElem* e : {corner, l, up}) GkProfileElemFree(e);
}

std::string g_trace;
// Appends instead of assigning, so a trace delivered in several calls is kept whole.
void Capture(const char* text) { g_trace += text; }

TEST_F(Joints, TraceHookReceivesTheClassification) {
  GkProfileElem* a = LineElem(0, 0, 1, 0);
  GkProfileElem* b = LineElem(1, 0, 1, 1);
  g_trace.clear();
  GkJointClassify(a, b, nullptr, nullptr);
  EXPECT_TRUE(g_trace.empty());
  // The hook is global. It is cleared straight after the call, so later classifications in the
  // same process do not write to g_trace.
  GkTraceStream = Capture;
  GkJointClassify(a, b, nullptr, nullptr);
  GkTraceStream = nullptr;
  // A search backwards from position 0 can match only at the start, so this tests the prefix.
  EXPECT_EQ(g_trace.rfind("\n\nedge1: ", 0), 0u);
  EXPECT_NE(g_trace.find("p0: 0.000000000000000 0.000000000000000 p1: 1.000000000000000 0.000000000000000\n"),
            std::string::npos);
  EXPECT_NE(g_trace.find("ttan2: 0.000000000000000 1.000000000000000\n"), std::string::npos);
  // s is the cross product of the tangents, 1*1 - 0*0 = 1, and c is their dot product, 1*0 + 0*1 =
  // 0.
  EXPECT_NE(g_trace.find("s: 1.000000000000000 c: 0.000000000000000 zero: 0.000175\n"), std::string::npos);
  EXPECT_NE(g_trace.find("k1: -99.000000000000000 k2: -99.000000000000000\nc1: -99 c2: -99\n"),
            std::string::npos);
  EXPECT_NE(g_trace.find("convexity: Convex\nreason: Edges are clearly convex\n"), std::string::npos);
  EXPECT_STREQ(GkJointReasonText(5), "Edges are concave for reason 2");
  EXPECT_STREQ(GkJointReasonText(12), "Unknown reason");
  EXPECT_STREQ(GkConvexityText(0), "Unknown convexity");
  GkProfileElemFree(a);
  GkProfileElemFree(b);
}

// Preparation and splitting of a profile into pieces.
GkList* Split(GkProfile* p, double d, const GkList* records = nullptr) {
  // The caller's records go only to the preparation; the splitting sees them through what that
  // step leaves in the elements and in stage1. Both lists are released on return.
  const GkRecordListOwner stage1(GkListNew());
  const GkRecordListOwner stage2(GkListNew());
  GkList* elems = GkOffsetPrepare(p, d, records, stage1.get());
  return elems ? GkOffsetSplitPieces(p, elems, d, stage1.get(), stage2.get()) : nullptr;
}

std::vector<uint32_t> Kinds(const GkProfile* p) {
  std::vector<uint32_t> k;
  for (GkListNode* n = p->elems->head; n; n = n->next)
    k.push_back(static_cast<GkProfileElem*>(n->data)->edge->kind);
  return k;
}

constexpr uint32_t L = GK_EDGE_LINE, C = GK_EDGE_CORNER;

TEST_F(OffsetPieces, ClosedSquareGivesOnePieceWithFourCorners) {
  const GkProfileOwner sq(RectProfile(0, 0, 2, 2));
  const GkProfileListOwner pieces(Split(sq.get(), 1.0));
  ASSERT_NE(pieces, nullptr);
  ASSERT_EQ(pieces->count, 1u);
  const GkProfile* piece = static_cast<GkProfile*>(pieces->head->data);
  // Four convex joints, the closing one included, receive a corner each. The last corner therefore
  // sits at the start of the first line, (0, 0).
  EXPECT_EQ(Kinds(piece), (std::vector<uint32_t>{L, C, L, C, L, C, L, C}));
  GkPoint p;
  GkElemStartPoint(ElemAt(piece, 7), &p);
  EXPECT_PT_NEAR(p, 0.0, 0.0, 1e-15);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(ElemAt(piece, i)->joint, GK_JOINT_TANGENT) << i;
}

TEST_F(OffsetPieces, ConcaveJointsSplitAndDistanceRecordsSplitWithoutCorners) {
  // An L shape, counter-clockwise, with its one concave corner between elements 4 and 5.
  const GkPoint v[6] = {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}};
  const GkProfileOwner lp(GkProfileNew(nullptr, nullptr));
  // At (1, 1) the path turns from -x to +y, a right turn. The first three lines form one piece and
  // the other three the next, which ends with the corner of the closing joint.
  for (int i = 0; i < 6; ++i) GkProfileAddEdge(lp.get(), GkLineNew(&v[i], &v[(i + 1) % 6]), 1, 0, true);
  GkProfileListOwner pieces(Split(lp.get(), 1.0));
  ASSERT_EQ(pieces->count, 2u);
  EXPECT_EQ(Kinds(static_cast<GkProfile*>(pieces->head->data)), (std::vector<uint32_t>{L, C, L, C, L}));
  EXPECT_EQ(Kinds(static_cast<GkProfile*>(pieces->tail->data)), (std::vector<uint32_t>{L, C, L, C, L, C}));

  const GkProfileOwner sq(RectProfile(0, 0, 2, 2));
  const GkRecordListOwner records(GkListNew());
  // Only the right side is offset by 3, so the distance changes from 1 to 3 and back at its two
  // ends. Both joints are cut without a corner although they are convex, leaving that side alone
  // in its piece.
  GkOffsetDistanceAdd(ElemAt(sq.get(), 1), nullptr, 3.0, records.get());
  pieces.reset(Split(sq.get(), 1.0, records.get()));
  ASSERT_EQ(pieces->count, 3u);
  EXPECT_EQ(Kinds(static_cast<GkProfile*>(pieces->head->data)), (std::vector<uint32_t>{L}));
  EXPECT_EQ(Kinds(static_cast<GkProfile*>(pieces->head->next->data)), (std::vector<uint32_t>{L}));
  EXPECT_EQ(Kinds(static_cast<GkProfile*>(pieces->tail->data)), (std::vector<uint32_t>{L, C, L, C}));
}

TEST_F(OffsetPieces, OpenPolylineGetsEndCaps) {
  const GkProfileOwner p(GkProfileNew(nullptr, nullptr));
  const GkPoint v[3] = {{0, 0}, {2, 0}, {2, 2}};
  GkProfileAddEdge(p.get(), GkLineNew(&v[0], &v[1]), 1, 0, true);
  GkProfileAddEdge(p.get(), GkLineNew(&v[1], &v[2]), 1, 0, true);
  // Preparation adds just the two end caps. The corner at (2, 0) is not there yet; it appears in
  // the split below.
  GkList* elems = GkOffsetPrepare(p.get(), 1.0, nullptr, nullptr);
  ASSERT_NE(elems, nullptr);
  ASSERT_EQ(elems->count, 4u);
  std::vector<uint32_t> kinds, tags;
  for (GkListNode* n = elems->head; n; n = n->next) {
    kinds.push_back(static_cast<GkProfileElem*>(n->data)->edge->kind);
    tags.push_back(static_cast<GkProfileElem*>(n->data)->tag);
  }
  EXPECT_EQ(kinds, (std::vector<uint32_t>{C, L, L, C}));
  EXPECT_EQ(tags, (std::vector<uint32_t>{GK_ELEM_END_CAP, 0, 0, GK_ELEM_END_CAP}));
  // Splitting takes over elems, so the list must be inspected before this call and not freed after
  // it.
  const GkProfileListOwner pieces(GkOffsetSplitPieces(p.get(), elems, 1.0, nullptr, nullptr));
  ASSERT_EQ(pieces->count, 1u);
  const GkProfile* piece = static_cast<GkProfile*>(pieces->head->data);
  EXPECT_EQ(Kinds(piece), (std::vector<uint32_t>{C, L, C, L, C}));
  EXPECT_EQ(ElemAt(piece, 0)->joint, GK_JOINT_TANGENT);
  EXPECT_EQ(ElemAt(piece, 3)->joint, GK_JOINT_TANGENT);
}

TEST_F(OffsetPieces, DistanceRecordsTakeTheSignOfTheDefault) {
  const GkRecordListOwner records(GkListNew());
  // Owners are matched by address alone, so plain integers serve as keys.
  int owner = 0, other = 0;
  GkOffsetDistanceAdd(&owner, nullptr, 5.0, records.get());
  GkOffsetDistanceAdd(&other, nullptr, -7.0, records.get());
  double out = 0;
  EXPECT_NE(GkOffsetDistanceOf(records.get(), &owner, -3.0, &out), nullptr);
  // The record gives the size and the default gives the sign: 5 with default -3 becomes -5. A
  // default of zero counts as positive.
  EXPECT_EQ(out, -5.0);
  GkOffsetDistanceOf(records.get(), &owner, 0.0, &out);
  EXPECT_EQ(out, 5.0);
  // An address without a record returns null, but the output still receives the default.
  EXPECT_EQ(GkOffsetDistanceOf(records.get(), &out, 2.0, &out), nullptr);
  EXPECT_EQ(out, 2.0);
  // The largest size among 1, 5 and 7 wins, with the sign of the default.
  EXPECT_EQ(GkOffsetMaxDistance(1.0, records.get()), 7.0);
  EXPECT_EQ(GkOffsetMaxDistance(-1.0, records.get()), -7.0);
  EXPECT_EQ(GkOffsetMaxDistance(1.0, nullptr), 1.0);
}

}  // namespace
