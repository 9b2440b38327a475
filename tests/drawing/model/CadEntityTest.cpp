/*
 * Exercises CCadEntity through its setters, public fields and getters: defaults, colour and kind
 * rules, copying, reset, selection flags, closure, extents and access to kind-specific data.
 * Several tests build the geometry first and then set m_nKind by hand, because the answers depend
 * on the kind as well as on the path or record. Each test makes its own entities; the last one
 * also swaps the check sink and puts the earlier one back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing/model/CadEntity.h"
#include "platform/Check.h"
#include "support/EntityFixture.h"

namespace {

class CadEntity : public EntityTest {};

// Corners run counterclockwise from the origin. The loop count must match the four points, since a
// and b hold one size per corner.
CSmartShapeData Rectangle(double w, double h, double size) {
  CSmartShapeData s;
  s.points.AddXY(0, 0, 1);
  s.points.AddXY(w, 0, 1);
  s.points.AddXY(w, h, 1);
  s.points.AddXY(0, h, 1);
  for (int i = 0; i < 4; ++i) s.a[i] = s.b[i] = size;
  return s;
}

}  // namespace

TEST_F(CadEntity, NewEntityDefaults) {
  CCadEntity e(5);
  EXPECT_EQ(e.GetId(), 5);
  EXPECT_EQ(e.GetType(), 0);
  EXPECT_EQ(e.m_nLayer, 0);
  EXPECT_EQ(e.m_nLinetype, -1);
  EXPECT_EQ(e.m_nLineweight, -1);
  EXPECT_EQ(e.m_nColor, -1);
  EXPECT_EQ(e.m_fLinetypeScale, 1.0f);
  EXPECT_EQ(e.GetPath(1), nullptr);
  EXPECT_EQ(e.m_wFlags, 0);
  EXPECT_EQ(e.m_crPointColor, 0xFF0000u);
  EXPECT_FALSE(e.IsClosed());
  // The getter still answers 1.0 although the new entity holds no point data.
  EXPECT_EQ(e.GetPointValue(), 1.0);
}

// Values outside -2 to 255 are replaced by 7 rather than clamped, so 256 is stored as 7 and not as
// 255.
TEST_F(CadEntity, SetColorKeepsTheValidRange) {
  const struct {
    int16_t in, stored;
  } cases[] = {{300, 7}, {-3, 7}, {-2, -2}, {-1, -1}, {0, 0}, {255, 255}, {256, 7}};
  for (const auto& c : cases) {
    CCadEntity e;
    e.SetColor(c.in);
    EXPECT_EQ(e.GetColor(), c.stored) << c.in;
  }
}

TEST_F(CadEntity, KindMasks) {
  EXPECT_EQ(KindMaskOf(KIND_LINE), 0x1u);
  EXPECT_EQ(KindMaskOf(KIND_REGION), 0x800u);
  CCadEntity e;
  for (int kind = 0; kind <= 30; ++kind) {
    e.m_nKind = static_cast<int16_t>(kind);
    // Kind k answers to bit k - 1. 0x7000 sets bits 12 to 14, so exactly the kinds 13 to 15 match,
    // and kind 0 does not.
    EXPECT_EQ(e.MatchesKindMask(0x7000), kind >= 13 && kind <= 15) << kind;
    // Kind 24 is the exception: it matches nothing even with all 32 mask bits set.
    EXPECT_FALSE(kind == 24 && e.MatchesKindMask(0xFFFFFFFFu));
  }
  e.m_nKind = KIND_DIM_LEADER;
  EXPECT_TRUE(e.MatchesKindMask(0x7F0000));
  e.m_nKind = KIND_PRINT_AREA;
  EXPECT_TRUE(e.MatchesKindMask(0x4000000));
  EXPECT_FALSE(e.MatchesKindMask(0x2000000));
}

TEST_F(CadEntity, CopyKeepsTargetIdAndSelectionButNotDeletion) {
  CCadEntity src(1), dst(2);
  src.SetLinePath(0, 0, 10, 5);
  src.m_nKind = KIND_LINE;
  src.m_nLayer = 3;
  src.SetSelected(true, 1);
  src.m_nDeleted = 4;
  src.m_nTagOwner = 9;
  dst.CopyFrom(src);
  EXPECT_EQ(dst.GetId(), 2);
  EXPECT_EQ(dst.GetType(), KIND_LINE);
  EXPECT_EQ(dst.m_nLayer, 3);
  EXPECT_EQ(dst.m_nTagOwner, 9);
  // The source was marked deleted with 4, yet the copy is live, while the selection set on the
  // source does come across.
  EXPECT_FALSE(dst.IsDeleted());
  EXPECT_TRUE(dst.IsSelected());
  EXPECT_TRUE(dst.IsGripSelected());
  ASSERT_NE(dst.GetPath(1), nullptr);
  // The copy has a path object of its own, so the two entities do not share geometry.
  EXPECT_NE(dst.GetPath(1), src.GetPath(1));
}

// The copy keeps the corner types and custom splines; losing them would turn the corners into
// default curves on the next rebuild.
TEST_F(CadEntity, CopiedSmartShapeKeepsCornersAndCornerTypes) {
  CSmartShapeData shape = Rectangle(10, 6, 2);
  shape.m_nCornerType[1] = 1;
  shape.m_CustomSpline[0].AddNew()->m_ptNorm = CPoint2D(0.5, 0.25);
  shape.m_CustomSpline[0].m_nTag = 1;
  CCadEntity src(1), dst(2);
  src.SetSmartShape(shape);
  dst.CopyFrom(src);
  const CSmartShapeData* d = dst.GetSmartShapeData();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->points.GetSize(), 4);
  EXPECT_EQ(d->a[2], 2.0);
  EXPECT_EQ(d->m_nCornerType[1], 1);
  ASSERT_EQ(d->m_CustomSpline[0].GetSize(), 1);
  EXPECT_EQ(d->m_CustomSpline[0].GetAt(0)->m_ptNorm.x, 0.5);
  EXPECT_EQ(d->m_CustomSpline[0].m_nTag, 1);
  // Equal vertex counts show that the copied outline has the same corner curves as the source, not
  // just the same four points.
  EXPECT_EQ(GkPolyGetVertexCount(dst.GetPath(1)), GkPolyGetVertexCount(src.GetPath(1)));
  EXPECT_NEAR(dst.GetPath(1)->box.xmax, 10.0, 1e-9);
}

TEST_F(CadEntity, ResetKeepsIdAndStyleUnlessAsked) {
  CCadEntity e(7);
  e.SetColor(3);
  e.SetPoint(1, 2, 0, 0, 1.0, "a", 0.0);
  // With both arguments false only the content goes: kind and data are cleared, while id 7 and
  // colour 3 stay. The test passes both flags alike, so it does not show which one governs which.
  e.Reset(false, false);
  EXPECT_EQ(e.GetType(), 0);
  EXPECT_EQ(e.GetData(), nullptr);
  EXPECT_EQ(e.GetId(), 7);
  EXPECT_EQ(e.GetColor(), 3);
  e.Reset(true, true);
  EXPECT_EQ(e.GetId(), 0);
  EXPECT_EQ(e.GetColor(), -1);
}

TEST_F(CadEntity, DeselectingInModeZeroClearsTheHighlight) {
  CCadEntity e;
  e.SetHighlight(true);
  e.SetSelected(true, 2);
  EXPECT_EQ(e.m_wFlags & ENTITY_SELECTED2, ENTITY_SELECTED2);
  // Mode 1 also removes the mark that was set with mode 2, but leaves the highlight alone; only
  // the mode 0 call below clears that.
  e.SetSelected(false, 1);
  EXPECT_EQ(e.m_wFlags & ENTITY_HIGHLIGHT, ENTITY_HIGHLIGHT);
  EXPECT_EQ(e.m_wFlags & ENTITY_SELECTED2, 0);
  e.SetSelected(false, 0);
  EXPECT_EQ(e.m_wFlags & ENTITY_HIGHLIGHT, 0);
  EXPECT_FALSE(e.IsSelected());
}

TEST_F(CadEntity, PolylineClosureUsesThePointTolerance) {
  const struct {
    double endX;
    // The last point is 0.019 off the start in y in both cases. With x also 0.019 the gap is about
    // 0.027 and counts as closed; with x at 0.03 it is about 0.036 and does not.
    bool closed;
  } cases[] = {{0.019, true}, {0.03, false}};
  for (const auto& c : cases) {
    CCadEntity e;
    e.AddPoint(0, 0);
    e.AddPoint(10, 0);
    e.AddPoint(10, 10);
    e.AddPoint(c.endX, 0.019);
    e.m_nKind = KIND_POLYLINE;
    EXPECT_EQ(e.IsClosed(), c.closed) << c.endX;
  }
}

TEST_F(CadEntity, ExtentsOfRaysAreEmptyAndOfFarPathsTheirBox) {
  CCadEntity ray;
  ray.m_nKind = KIND_RAY;
  ray.SetLinePath(100, 100, 101, 101);
  // A ray has no finite box, so its two defining points must not be reported as one.
  EXPECT_TRUE(ray.GetExtents().IsZero());
  CCadEntity line;
  line.m_nKind = KIND_LINE;
  line.SetLinePath(100, 200, 110, 205);
  const CExtents2D e = line.GetExtents();
  EXPECT_DOUBLE_EQ(e.left, 100);
  EXPECT_DOUBLE_EQ(e.bottom, 200);
  EXPECT_DOUBLE_EQ(e.right, 110);
  EXPECT_DOUBLE_EQ(e.top, 205);
  // The box is 10 wide and 5 high; the expected value is 0.02 over the larger side plus 0.02,
  // about 0.002.
  EXPECT_NEAR(line.GetRelativeTolerance(), 0.02 / 10.02, 1e-12);
}

TEST_F(CadEntity, DataOfAnotherKindFailsItsCheckAndGivesNothing) {
  std::vector<std::string> messages;
  const auto previous =
      platform::SetCheckSink([&](const char*, int, const char* message) { messages.emplace_back(message); });
  CCadEntity e(-1);
  e.SetPoint(1, 2, 0, 0, 1.0, "", 0.0);
  ASSERT_NE(e.GetPointData(), nullptr);
  EXPECT_EQ(e.GetSplineData(), nullptr);  // another kind: no check
  EXPECT_TRUE(messages.empty());
  // The kind tag says spline while the record is a point's.
  e.m_nKind = KIND_SPLINE;
  EXPECT_EQ(e.GetSplineData(), nullptr);
  EXPECT_EQ(static_cast<const CCadEntity&>(e).GetSplineData(), nullptr);
  // The kind tag now says spline, so asking for point data is an ordinary mismatch: null, with no
  // check message.
  EXPECT_EQ(e.GetPointData(), nullptr);
  EXPECT_EQ(e.GetPointLabel(), "");
  // The sink writes into the local vector, so it has to be replaced before that vector goes away.
  platform::SetCheckSink(previous);
  // One message each from the non-const and the const GetSplineData call.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], "an entity holds data of another kind");
}
