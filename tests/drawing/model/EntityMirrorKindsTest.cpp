// Mirroring the kinds with rules of their own: smart shapes become polylines, regions keep their
// arcs, frames reflect their angle (RTF texts turned to stay readable), texts along curves run on
// along their reversed guide, arc dimensions keep running counter-clockwise and a leader's text
// angle keeps the period of a line.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "drawing/model/CadEntity.h"
#include "drawing/model/DimStyle.h"
#include "drawing/model/DimensionData.h"
#include "drawing/model/RegionData.h"
#include "drawing/model/RtfTextData.h"
#include "drawing/model/TextStyle.h"
#include "kernel/GkEdge.h"
#include "kernel/GkPoly.h"
#include "support/EntityFixture.h"

namespace {

// Each test builds an entity by hand, mirrors it about a coordinate axis and compares the stored
// data, or the outline's box, with values worked out on paper. Reflection about an axis at angle t
// turns an angle a into 2t - a, so about the x axis it only changes sign and about the y axis it
// becomes pi - a. The tests differ in what happens after that: a change of kind, a half turn,
// swapped ends or a wrap into a range.
constexpr double kPi = std::numbers::pi;

using EntityMirrorKinds = EntityTest;

// Walks the segments by index until the call fails, which marks the end of the path. The null
// arguments are outputs that this check does not need.
bool HasArcs(GkEdge* path) {
  unsigned char isArc = 0;
  for (int i = 0; GkPolyGetSegment(path, i, &isArc, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
       ++i)
    if (isArc) return true;
  return false;
}

}  // namespace

// The y axis runs along the shape's left side, so x from 0 to 10 becomes -10 to 0. The smart shape
// record must be gone afterwards, as the entity now lives on as a polyline.
TEST_F(EntityMirrorKinds, SmartShapeBecomesItsReflectedOutline) {
  CSmartShapeData s;
  for (const CPoint2D& p : {CPoint2D(0, 0), CPoint2D(10, 0), CPoint2D(10, 6), CPoint2D(0, 6)})
    s.points.AddXY(p.x, p.y, 1);
  for (int i = 0; i < 4; ++i) s.a[i] = s.b[i] = 1;
  CCadEntity shape;
  shape.SetSmartShape(s);
  ASSERT_TRUE(shape.Mirror(CPoint2D(0, 0), CPoint2D(0, 1)));
  EXPECT_EQ(shape.GetType(), KIND_POLYLINE);
  EXPECT_EQ(shape.GetSmartShapeData(), nullptr);
  const CExtents2D box = shape.GetExtents();
  EXPECT_NEAR(box.left, -10.0, 1e-9);
  EXPECT_NEAR(box.right, 0.0, 1e-9);
  EXPECT_TRUE(shape.IsModified());
}

TEST_F(EntityMirrorKinds, RegionKeepsItsArcsAndReflectsIslandsAndReferencePoint) {
  CCadEntity outline, hole;
  outline.AddPoint(0, 0);
  outline.AddPoint(20, 0);
  // Centre (20, 10), radius 10 and start angle -pi/2 put the arc's start at (20, 0), the point
  // added just before. Its top at y = 20 becomes the box's lower limit of -20 after the
  // reflection.
  outline.AddArc(20, 10, 10, -kPi / 2, kPi, false);
  outline.AddPoint(0, 0);
  outline.m_nKind = KIND_POLYLINE;
  for (const CPoint2D& p : {CPoint2D(10, 2), CPoint2D(14, 2), CPoint2D(14, 6), CPoint2D(10, 2)})
    hole.AddPoint(p.x, p.y);
  hole.m_nKind = KIND_POLYLINE;
  CCadEntity region;
  ASSERT_EQ(region.MakeRegion(outline, true), 1);
  ASSERT_EQ(region.AddRegionIsland(hole, true), 1);
  // The third value is the point's flag; the reflection must change y from 3 to -3 and leave that
  // flag at 1.
  region.GetRegionData()->m_ptSeed = CPoint2D(12, 3, 1);
  ASSERT_TRUE(region.Mirror(CPoint2D(0, 0), CPoint2D(1, 0)));
  // The box alone could not show that arcs survive, since chords touching the top of the arc would
  // give the same limit.
  EXPECT_TRUE(HasArcs(region.GetPath(1)));
  EXPECT_NEAR(region.GetPath(1)->box.ymin, -20.0, 1e-9);
  EXPECT_NEAR(region.GetIsland(0)->GetPath(1)->box.ymin, -6.0, 1e-9);
  EXPECT_NEAR(region.GetRegionData()->m_ptSeed.y, -3.0, 1e-12);
  EXPECT_EQ(region.GetRegionData()->m_ptSeed.flag, 1);
}

TEST_F(EntityMirrorKinds, FramesReflectTheirAngleAndRtfTextsStayReadable) {
  CCadEntity rtf;
  // The reflected angle alone, pi - 0.3, would leave the text upside down; the added half turn
  // makes it readable. The frame is held by its centre, so that turn does not shift it.
  rtf.SetRtfText("{\\rtf1 x}", CPoint2D(10, 5), 40, 20, 0.3, 1.0, 1.0, 1);
  ASSERT_TRUE(rtf.Mirror(CPoint2D(0, 0), CPoint2D(0, 1)));
  const CRtfTextData* data = rtf.GetRtfTextData();
  ASSERT_NE(data, nullptr);
  // 2 (pi / 2) - 0.3 + pi, into [0, 2 pi].
  EXPECT_NEAR(data->m_dAngle, 2 * kPi - 0.3, 1e-12);
  EXPECT_NEAR(data->m_ptCenter.x, -10.0, 1e-12);
  EXPECT_NEAR(data->m_ptCenter.y, 5.0, 1e-12);
  EXPECT_NEAR(data->m_dWidth, 40.0, 1e-12);
}

TEST_F(EntityMirrorKinds, PathTextRunsAlongItsReversedGuide) {
  CCadEntity guide;
  // The guide lies on the mirror axis, so reflection leaves its points in place and only the
  // reversal can move the start from x = 0 to x = 40.
  guide.SetLinePath(0, 0, 40, 0);
  guide.m_nKind = KIND_LINE;
  CTextStyle style;
  CCadEntity text;
  text.SetPathText("Guide", 5.0, 0, style, guide);
  ASSERT_TRUE(text.Mirror(CPoint2D(0, 0), CPoint2D(1, 0)));
  CPoint2D start, end;
  ASSERT_TRUE(text.GetEndPointPt(0, &start));
  ASSERT_TRUE(text.GetEndPointPt(1, &end));
  // Reflected about the x axis the guide is the same line; reversed it now runs from x = 40.
  EXPECT_NEAR(start.x, 40.0, 1e-9);
  EXPECT_NEAR(end.x, 0.0, 1e-9);
}

TEST_F(EntityMirrorKinds, DimensionAnglesReflectIntoTheirRanges) {
  CDimStyle style;
  CCadEntity arc;
  // The angles 0.3 and 1.9 reflect to -0.3 and -1.9. The ends swap so that the arc still runs
  // counter-clockwise, and its span stays 1.6.
  arc.CreateArcDim(CPoint2D(0, 0), 0.3, 1.9, 60.0, CPoint2D(0, 80), 0.0, false, "", style);
  ASSERT_TRUE(arc.Mirror(CPoint2D(0, 0), CPoint2D(1, 0)));
  const CArcDimData* a = arc.GetArcDimData();
  ASSERT_NE(a, nullptr);
  // -1.9 .. -0.3 running counter-clockwise: 2 pi - 1.9 to 2 pi - 0.3.
  EXPECT_NEAR(a->m_dStartAngle, 2 * kPi - 1.9, 1e-9);
  EXPECT_NEAR(a->m_dEndAngle, 2 * kPi - 0.3, 1e-9);

  CCadEntity leader;
  CPointList vertices;
  vertices.AddXY(0, 0, 1);
  vertices.AddXY(10, 10, 1);
  leader.CreateLeader(vertices, false, style, CLeaderOptions());
  // Reflection gives -2.0, and adding pi, the period of a line's direction, gives 1.1416. A full
  // turn would give 4.2832 instead.
  leader.GetLeaderData()->m_dAnnotationAngle = 2.0;
  ASSERT_TRUE(leader.Mirror(CPoint2D(0, 0), CPoint2D(1, 0)));
  EXPECT_NEAR(leader.GetLeaderData()->m_dAnnotationAngle, 1.141592653589794, 1e-12);
  EXPECT_NEAR(leader.GetLeaderData()->GetAt(1)->y, -10.0, 1e-12);
}
