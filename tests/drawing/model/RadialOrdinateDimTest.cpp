// Radial and ordinate dimensions: radius and diameter labels, the ray and the label placement,
// the centre mark and the arrowhead; the ordinate type, the label angle and the jogged leader;
// both stream records.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "DimensionFixture.h"
#include "drawing/model/DimensionData.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "support/TextFixture.h"

namespace {

class RadialDim : public TextTest {};
class OrdinateDim : public TextTest {};

constexpr double kPi = std::numbers::pi;

std::string MainText(CCadEntity& e) {
  CRenderContext ctx;
  EXPECT_TRUE(e.BuildDimensionParts(ctx));
  const CDimensionData* d = e.GetDimensionData();
  return d->m_pParts->IsEmpty() ? std::string() : d->m_pParts->GetAt(0)->GetText();
}

void LabelSize(const CDimStyle& style, const char* before, double value, double* W, double* H) {
  CDimStyle s = style;
  s.m_strTextBefore = before;
  double w[9], h[9];
  s.MeasureText("", value, true, w, h);
  *W = w[8];
  *H = h[8];
}

}  // namespace

TEST_F(RadialDim, RadiusAndDiameterLabels) {
  CDimStyle style;
  style.m_nPrecision = 0;
  CCadEntity diameter, radius;
  diameter.CreateRadialDim(CPoint2D(0, 0), CPoint2D(3, 4), CPoint2D(20, 4), 0.0, 0, "", style, 1);
  radius.CreateRadialDim(CPoint2D(0, 0), CPoint2D(3, 4), CPoint2D(20, 4), 0.0, 0, "", style, 0);
  EXPECT_EQ(diameter.GetType(), KIND_DIM_RADIAL);
  EXPECT_EQ(diameter.GetDimMeasurement(nullptr), 10.0);
  EXPECT_EQ(MainText(diameter),
            "\xC3\x98"
            "10");
  EXPECT_EQ(radius.GetDimMeasurement(nullptr), 5.0);
  EXPECT_EQ(MainText(radius), "R5");
}

TEST_F(RadialDim, RayPointArrowheadAndLabelPlacement) {
  const CDimStyle style;
  int s1, s2;
  double z1, z2, a1, a2;
  CPoint2D t1, t2;
  // A text point above the radius' height range: the ray point is the midpoint of text and
  // circle points, outside the circle, and the arrowhead points to the centre.
  CCadEntity out;
  out.CreateRadialDim(CPoint2D(0, 0), CPoint2D(6, 8), CPoint2D(30, 40), 0.0, 0, "", style, 0);
  const CRadialDimData* o = out.GetRadialDimData();
  EXPECT_NEAR(o->m_dTextDistance, 30.0, 1e-12);
  EXPECT_NEAR(out.GetRadialDimTextPoint().x, 18.0, 1e-12);
  EXPECT_NEAR(out.GetRadialDimCirclePoint().y, 8.0, 1e-12);
  ASSERT_TRUE(out.GetDimArrowheads(&s1, &z1, &t1, &a1, &s2, &z2, &t2, &a2));
  EXPECT_EQ(s1, 0);
  EXPECT_EQ(s2, -1);
  EXPECT_NEAR(a1, std::atan2(8.0, 6.0) + kPi, 1e-12);
  EXPECT_NEAR(t1.x, 6.0, 1e-12);
  // The leg runs from the ray point to the box of the hand-placed label at (30, 40).
  EXPECT_EQ(o->m_bTextPosSet, 1);
  EXPECT_EQ(o->m_ptTextPos.x, 30.0);
  EXPECT_GT(o->m_ptBoxPoint.y, 30.0);
  EXPECT_LT(o->m_ptBoxPoint.y, 40.0);
  CRenderContext ctx;
  ASSERT_TRUE(out.BuildRadialDimParts(ctx));
  EXPECT_EQ(o->m_pDimShapes->GetSize(), 2);
  // Inside: the ray point where the horizontal through the text point crosses the radius; the
  // arrowhead points away from the centre.
  CCadEntity in;
  in.CreateRadialDim(CPoint2D(0, 0), CPoint2D(6, 8), CPoint2D(1, 4), 0.0, 0, "", style, 0);
  EXPECT_NEAR(in.GetRadialDimTextPoint().x, 3.0, 1e-9);
  ASSERT_TRUE(in.GetDimArrowheads(&s1, &z1, &t1, &a1, &s2, &z2, &t2, &a2));
  EXPECT_NEAR(a1, std::atan2(8.0, 6.0), 1e-12);
  // Placed by the regeneration: inside, W/2 + g back towards the centre.
  double W, H;
  LabelSize(style, "R", 10.0, &W, &H);
  CRadialDimData* d = in.GetRadialDimData();
  d->m_bTextPosSet = 0;
  in.RegenerateRadialDim();
  EXPECT_NEAR(d->m_ptTextPos.x, 3.0 - (W / 2 + 2.0) * 0.6, 1e-9);
  EXPECT_NEAR(d->m_ptTextPos.y, 4.0 - (W / 2 + 2.0) * 0.8, 1e-9);
  // Outside with horizontal text: t to the left of a ray point left of the centre.
  CCadEntity left;
  left.CreateRadialDim(CPoint2D(0, 0), CPoint2D(-6, 8), CPoint2D(-12, 16), 0.0, 0, "", style, 0);
  CRadialDimData* l = left.GetRadialDimData();
  l->m_bTextPosSet = 0;
  left.RegenerateRadialDim();
  EXPECT_NEAR(l->m_ptTextPos.x, -9.0 - ((2 * 2.0 + 2.0) + W / 2), 1e-9);
  EXPECT_NEAR(l->m_ptTextPos.y, 12.0, 1e-12);
  // The leg ends on the label box's edge, on the horizontal through the ray point.
  EXPECT_NEAR(l->m_ptBoxPoint.x, l->m_ptTextPos.x + W / 2 + 2.0, 1e-9);
  // Text alignment 2: horizontal outside, along the ray inside.
  CDimStyle mixed = style;
  mixed.m_nTextAlign = 2;
  left.SetDimStyle(mixed);
  EXPECT_EQ(l->m_dTextAngle, 0.0);
  in.SetDimStyle(mixed);
  EXPECT_NEAR(d->m_dTextAngle, std::atan2(8.0, 6.0), 1e-12);
}

TEST_F(RadialDim, CentreMarkDimensionLineAndLeg) {
  CDimStyle style;
  style.m_nCenterMark = 2;
  style.m_fCenterMarkSize = 1.0f;
  CCadEntity e;
  e.CreateRadialDim(CPoint2D(0, 0), CPoint2D(0, 10), CPoint2D(0, 5), 0.0, 0, "", style, 0);
  CRenderContext ctx;
  ASSERT_TRUE(e.BuildRadialDimParts(ctx));
  const CRadialDimData* d = e.GetRadialDimData();
  const CShapeRecordList& mark = *d->m_pExtShapes;
  ASSERT_EQ(mark.GetSize(), 6);
  const double expect[6][4] = {{-11, 0, -2, 0}, {11, 0, 2, 0}, {0, -11, 0, -2},
                               {0, 11, 0, 2},   {-1, 0, 1, 0}, {0, -1, 0, 1}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(ShapeStart(mark, i).x, expect[i][0], 1e-5) << i;
    EXPECT_NEAR(ShapeStart(mark, i).y, expect[i][1], 1e-5) << i;
    EXPECT_NEAR(ShapeEnd(mark, i).x, expect[i][2], 1e-5) << i;
    EXPECT_NEAR(ShapeEnd(mark, i).y, expect[i][3], 1e-5) << i;
  }
  // The dimension line from the circle to the ray point; the label is centred on the ray point,
  // so there is no leg.
  ASSERT_EQ(d->m_pDimShapes->GetSize(), 1);
  EXPECT_NEAR(ShapeStart(*d->m_pDimShapes, 0).y, 10.0, 1e-5);
  EXPECT_NEAR(ShapeEnd(*d->m_pDimShapes, 0).y, 5.0, 1e-5);
  // Mode 0: no mark; a label along the ray whose box edge passes through the ray point: no leg
  // either.
  CDimStyle none;
  none.m_nCenterMark = 0;
  none.m_nTextAlign = 1;
  CCadEntity bare;
  bare.CreateRadialDim(CPoint2D(0, 0), CPoint2D(0, 10), CPoint2D(0, 5), 0.0, 0, "", none, 0);
  CRadialDimData* b = bare.GetRadialDimData();
  b->m_bTextPosSet = 0;
  bare.RegenerateRadialDim();
  ASSERT_TRUE(bare.BuildRadialDimParts(ctx));
  EXPECT_EQ(b->m_pExtShapes->GetSize(), 0);
  EXPECT_NEAR(b->m_ptBoxPoint.y, 5.0, 1e-9);
  EXPECT_LT(b->m_ptTextPos.y, 5.0);
  EXPECT_EQ(b->m_pDimShapes->GetSize(), 1);
}

TEST_F(RadialDim, StreamRecordAndCopy) {
  CDimStyle style;
  style.m_strName = "Radii";
  CCadEntity e(4);
  e.CreateRadialDim(CPoint2D(1, 2), CPoint2D(11, 2), CPoint2D(30, 2.5), 0.25, 1, "", style, 1);
  const std::vector<uint8_t> bytes = ExpectStreamRoundTrip(e);
  EXPECT_EQ(bytes.size(), DimRecordOverhead(e) + 107 + 4);
  CCadEntity copy(4);
  copy.CopyFrom(e);
  ASSERT_NE(copy.GetRadialDimData(), nullptr);
  EXPECT_EQ(copy.GetRadialDimData()->m_bDiameter, 1);
  EXPECT_EQ(copy.GetRadialDimData()->m_dTextAngle, 0.25);
  EXPECT_EQ(ExpectStreamRoundTrip(copy), bytes);
}

TEST_F(OrdinateDim, TypeMeasurementAndLabelAngle) {
  const CDimStyle style;
  const struct {
    CPoint2D end;
    int type;
    double angle;
    double measurement;
  } cases[] = {
      {CPoint2D(3, 10), 1, 1.570796326794897, 4.0},
      {CPoint2D(10, 3), 2, 0.0, 5.0},
      // A tie goes to a Y ordinate.
      {CPoint2D(10, 10), 2, 0.0, 5.0},
  };
  for (const auto& c : cases) {
    CCadEntity e;
    e.CreateOrdinateDim(CPoint2D(-4, -5), CPoint2D(0, 0), c.end, 0, 0.0, 0, "", style);
    const COrdinateDimData* d = e.GetOrdinateDimData();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->m_nOrdinateType, c.type) << c.end.x << "," << c.end.y;
    EXPECT_EQ(d->m_dTextAngle, c.angle);
    EXPECT_EQ(e.GetDimMeasurement(nullptr), c.measurement);
  }
  // A given angle of 3 is shown as 3 - pi; 150 becomes 0.
  const struct { double given, shown; } angles[] = {{3.0, 3.0 - kPi}, {150.0, 0.0}, {-2.0, kPi - 2.0}};
  for (const auto& a : angles) {
    CCadEntity e;
    e.CreateOrdinateDim(CPoint2D(0, 0), CPoint2D(0, 0), CPoint2D(3, 10), 0, a.given, 1, "", style);
    EXPECT_NEAR(e.GetOrdinateDimData()->m_dTextAngle, a.shown, 1e-12) << a.given;
  }
  EXPECT_EQ(CCadEntity().GetOrdinateFeaturePoint().x, 0.0);
}

TEST_F(OrdinateDim, JoggedLeaderFromTheFeatureToTheLabelBox) {
  CDimStyle style;
  style.m_fOverallScale = 2.0f;
  double W, H;
  LabelSize(style, "", 20.0, &W, &H);
  const double g = 4.0, e1 = 2.0, e2 = 4.0;
  // X ordinate above the feature: up from the feature, a jog, up to the box's lower edge.
  CCadEntity up;
  up.CreateOrdinateDim(CPoint2D(0, 0), CPoint2D(20, 0), CPoint2D(30, 60), 0, 0.0, 0, "", style);
  CPointList path;
  ASSERT_TRUE(up.GetVertices(path));
  ASSERT_EQ(path.GetSize(), 4);
  // The label turns a quarter: its box reaches W/2 + g below the leader end.
  const double qy = 60.0 - (W / 2 + g);
  EXPECT_NEAR(path.GetAt(0)->x, 20.0, 1e-9);
  EXPECT_NEAR(path.GetAt(0)->y, e1, 1e-9);
  EXPECT_NEAR(path.GetAt(1)->y, e1 + (qy - e2 - e1 - e2), 1e-9);
  EXPECT_NEAR(path.GetAt(2)->x, 30.0, 1e-9);
  EXPECT_NEAR(path.GetAt(2)->y, qy - e2, 1e-9);
  EXPECT_NEAR(path.GetAt(3)->y, qy, 1e-9);
  // Below the feature the leader leaves downwards (3 pi / 2).
  CCadEntity down;
  down.CreateOrdinateDim(CPoint2D(0, 0), CPoint2D(20, 0), CPoint2D(30, -60), 1, 0.0, 0, "", style);
  ASSERT_TRUE(down.GetVertices(path));
  EXPECT_NEAR(path.GetAt(0)->y, -e1, 1e-9);
  EXPECT_NEAR(path.GetAt(3)->y, -qy, 1e-9);
  // A short leader keeps the arrow-size minimum before the jog.
  CCadEntity close;
  close.CreateOrdinateDim(CPoint2D(0, 0), CPoint2D(20, 0), CPoint2D(20 + e1 + W / 2 + g + e2, 0), 2, 0.0, 0,
                          "", style);
  ASSERT_TRUE(close.GetVertices(path));
  EXPECT_NEAR(path.GetAt(1)->x - path.GetAt(0)->x, e2, 1e-9);
  // A stored type other than 1 or 2 is resolved as creation resolves type 0.
  COrdinateDimData* d = up.GetOrdinateDimData();
  d->m_nOrdinateType = 7;
  up.RegenerateOrdinateDim();
  ASSERT_TRUE(up.GetVertices(path));
  EXPECT_NEAR(path.GetAt(3)->y, qy, 1e-9);
  EXPECT_EQ(d->m_nOrdinateType, 7);
}

TEST_F(OrdinateDim, StreamRecordCopyAndLabel) {
  CDimStyle style;
  style.m_nPrecision = 1;
  CCadEntity e(5);
  e.CreateOrdinateDim(CPoint2D(-10, 0), CPoint2D(12.5, 3), CPoint2D(20, 40), 0, 0.0, 0, "", style);
  const std::vector<uint8_t> bytes = ExpectStreamRoundTrip(e);
  EXPECT_EQ(bytes.size(), DimRecordOverhead(e) + 69 + 4);
  CCadEntity copy;
  copy.CopyFrom(e);
  EXPECT_EQ(MainText(copy), "22.5");
  // The label is centred on the leader end and turned a quarter.
  const CDimensionData* d = copy.GetDimensionData();
  ASSERT_TRUE(d->m_pTextFrame);
  const GkBox& frame = d->m_pTextFrame->box;
  EXPECT_NEAR((frame.xmin + frame.xmax) / 2, 20.0, 1e-9);
  EXPECT_NEAR((frame.ymin + frame.ymax) / 2, 40.0, 1e-9);
  EXPECT_GT(frame.ymax - frame.ymin, frame.xmax - frame.xmin);
  EXPECT_NEAR(d->m_pParts->GetAt(0)->GetTextData()->m_dAngle, 1.570796326794897, 1e-12);
}
