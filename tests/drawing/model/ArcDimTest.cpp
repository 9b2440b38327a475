// The arc dimension: dimension radius, arc symbol, label angle, fitting of label and arrowheads,
// stubs and gaps of the dimension arc, connector, dash lists, arrowheads and the stream record.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "DimensionFixture.h"
#include "drawing/model/DimensionData.h"
#include "drawing/model/DimensionLayout.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "support/TextFixture.h"

namespace {

class ArcDim : public TextTest {};

constexpr double kPi = std::numbers::pi;

CCadEntity& Make(CCadEntity& e, double r, double start, double end, double lineRadius, const CDimStyle& style,
                 double textAngle = 0.0, bool angleSet = false) {
  const double mid = (start + end) / 2.0;
  e.CreateArcDim(CPoint2D(0, 0), start, end, r,
                 CPoint2D(lineRadius * std::cos(mid), lineRadius * std::sin(mid)), textAngle, angleSet, "",
                 style);
  return e;
}

// The label's diagonal for a measured length, with the arc symbol in front.
double Diagonal(const CDimStyle& style, double length) {
  CDimStyle s = style;
  s.m_strTextBefore = "A";
  double w[9], h[9];
  s.MeasureText("", length, true, w, h);
  return std::hypot(w[8], h[8]);
}

std::string MainText(CCadEntity& e) {
  CRenderContext ctx;
  EXPECT_TRUE(e.BuildArcDimParts(ctx));
  const CDimensionData* d = e.GetDimensionData();
  return d->m_pParts->IsEmpty() ? std::string() : d->m_pParts->GetAt(0)->GetText();
}

}  // namespace

TEST_F(ArcDim, DimensionRadiusPathAndPoints) {
  const CDimStyle style;
  CCadEntity e;
  Make(e, 40.0, 0.0, kPi / 2, 60.0, style);
  const CArcDimData* d = e.GetArcDimData();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(e.GetType(), KIND_DIM_ARC);
  EXPECT_NEAR(d->m_dDimRadius, 60.0, 1e-12);
  EXPECT_NEAR(e.GetDimMeasurement(nullptr), 20.0 * kPi, 1e-12);
  EXPECT_NEAR(e.GetArcDimEnd().y, 40.0, 1e-12);
  EXPECT_NEAR(e.GetArcDimLineStart().x, 60.0, 1e-12);
  EXPECT_NEAR(e.GetArcDimTextPoint().x, 60.0 * std::cos(kPi / 6), 1e-12);
  // The path: measured start, dimension-arc start, the arc, measured end.
  CPointList path;
  ASSERT_TRUE(e.GetVertices(path));
  ASSERT_EQ(path.GetSize(), 4);
  EXPECT_NEAR(path.GetAt(0)->x, 40.0, 1e-12);
  EXPECT_NEAR(path.GetAt(2)->y, 60.0, 1e-9);
  // A point nearer the centre than an eighth of the radius gives exactly an eighth.
  CCadEntity nearCentre;
  Make(nearCentre, 40.0, 0.0, kPi / 2, 2.0, style);
  EXPECT_EQ(nearCentre.GetArcDimData()->m_dDimRadius, 5.0);
  // Other kinds answer the zero point.
  CCadEntity line;
  line.SetLinePath(0, 0, 1, 1);
  EXPECT_EQ(line.GetArcDimStart().x, 0.0);
  EXPECT_EQ(line.GetArcDimTextPoint().y, 0.0);
}

TEST_F(ArcDim, ArcSymbolPositionAndLabelAngle) {
  CDimStyle style;
  style.m_nPrecision = 2;
  // Symbol position 0, 1, 2: "A" before the number, after it, nowhere; rewritten each time.
  const struct {
    int16_t position;
    const char* text;
  } cases[] = {{0, "A62.83"}, {1, "62.83A"}, {2, "62.83"}};
  for (const auto& c : cases) {
    CDimStyle s = style;
    s.m_nArcSymbolPos = c.position;
    s.m_strTextBefore = "B";
    CCadEntity e;
    Make(e, 40.0, 0.0, kPi / 2, 60.0, s);
    EXPECT_EQ(MainText(e), c.text) << c.position;
  }
  // A given label angle of 2 is shown as 2 - pi; exactly +pi/2 stays.
  CCadEntity turned;
  Make(turned, 40.0, 0.0, kPi / 2, 60.0, style, 2.0, true);
  EXPECT_NEAR(turned.GetArcDimData()->m_dTextAngle, 2.0 - kPi, 1e-12);
  CCadEntity upright;
  Make(upright, 40.0, 0.0, kPi / 2, 60.0, style, 1.570796326794897, true);
  EXPECT_EQ(upright.GetArcDimData()->m_dTextAngle, 1.570796326794897);
  // Aligned text follows the tangent at the label: at 45 degrees, -45 degrees.
  CDimStyle aligned = style;
  aligned.m_nTextAlign = 1;
  CCadEntity along;
  Make(along, 40.0, 0.0, kPi / 2, 60.0, aligned);
  EXPECT_NEAR(along.GetArcDimData()->m_dTextAngle, -kPi / 4, 1e-12);
  // Text placement 3: radially at the start angle beyond the overshoot, turned to it.
  CDimStyle atStart = style;
  atStart.m_nTextHorzPos = 3;
  CCadEntity beyond;
  Make(beyond, 40.0, kPi / 6, kPi / 2, 60.0, atStart);
  const CArcDimData* b = beyond.GetArcDimData();
  double w[9], h[9];
  CDimStyle measured = atStart;
  measured.m_strTextBefore = "A";
  measured.MeasureText("", 40.0 * kPi / 3, true, w, h);
  EXPECT_NEAR(b->m_dTextAngle, kPi / 6, 1e-12);
  EXPECT_NEAR(std::hypot(b->m_ptText.x, b->m_ptText.y), 60.0 + 2.0 + 2.0 + w[8] / 2, 1e-9);
}

TEST_F(ArcDim, FittingStubsGapsAndArrowheads) {
  CDimStyle style;
  int s1, s2;
  double z1, z2, a1, a2;
  CPoint2D t1, t2;
  // Roomy: both inside, the label box breaks the arc around the middle.
  CCadEntity roomy;
  Make(roomy, 40.0, 0.0, kPi / 2, 60.0, style);
  const CArcDimData* r = roomy.GetArcDimData();
  EXPECT_NEAR(r->m_ptText.x, 60.0 * std::cos(kPi / 4), 1e-9);
  EXPECT_GT(r->m_dLineStop1, 0.1);
  EXPECT_LT(r->m_dLineStop1, kPi / 4);
  EXPECT_GT(r->m_dLineStop2, kPi / 4);
  EXPECT_EQ(r->m_ptConnectorStart.x, 0.0);
  ASSERT_TRUE(roomy.GetDimArrowheads(&s1, &z1, &t1, &a1, &s2, &z2, &t2, &a2));
  const double c = 2.0 / 60.0 * 0.5;
  EXPECT_NEAR(a1, -kPi / 2 + c, 1e-12);
  EXPECT_NEAR(a2, kPi / 2 + kPi / 2 - c, 1e-12);
  EXPECT_NEAR(t2.y, 60.0, 1e-12);
  // Fit mode 0 with the diagonal above the arrow room and below the arc: arrowheads out, label in.
  const double r0 = 40.0, sweep = 0.6, D = Diagonal(style, r0 * sweep), A = 8.0;
  ASSERT_GT(D, A);
  const double R = (D + A / 2) / sweep;
  CCadEntity tight;
  Make(tight, r0, 0.2, 0.2 + sweep, R, style);
  const CArcDimData* t = tight.GetArcDimData();
  const double e = 2.0 * 2.0 / R;
  EXPECT_NEAR(t->m_dLineStop1, 0.2 - e, 1e-12);
  EXPECT_NEAR(t->m_dLineStop2, 0.2 + sweep + e, 1e-12);
  EXPECT_NEAR(t->m_ptText.x, R * std::cos(0.2 + sweep / 2), 1e-9);
  // Outside arrowheads point inwards from the stubs.
  ASSERT_TRUE(tight.GetDimArrowheads(&s1, &z1, &t1, &a1, &s2, &z2, &t2, &a2));
  EXPECT_NEAR(a1, 0.2 + kPi / 2 - 2.0 / R * 0.5, 1e-12);
  // Fit mode 3 moves both out; suppress-outside then leaves no stubs and no arrowheads.
  CDimStyle both = style;
  both.m_nFitMode = 3;
  CCadEntity out;
  Make(out, r0, 0.2, 0.2 + sweep, R, both);
  EXPECT_NEAR(out.GetArcDimData()->m_dLineStop2, 0.2 + sweep + e, 1e-12);
  const CPoint2D outText = out.GetArcDimData()->m_ptText;
  EXPECT_GT(std::atan2(outText.y, outText.x), 0.2 + sweep);
  both.m_bSuppressOutsideArrows = 1;
  CCadEntity bare;
  Make(bare, r0, 0.2, 0.2 + sweep, R, both);
  EXPECT_EQ(bare.GetArcDimData()->m_dLineStop1, 0.0);
  EXPECT_EQ(bare.GetArcDimData()->m_dLineStop2, 0.0);
  ASSERT_TRUE(bare.GetDimArrowheads(&s1, &z1, &t1, &a1, &s2, &z2, &t2, &a2));
  EXPECT_EQ(s1, -1);
  EXPECT_EQ(s2, -1);
  // Above and aligned: no room taken, the arc unbroken; with suppress-outside no arrowheads.
  CDimStyle above = style;
  above.m_nTextAbove = 1;
  above.m_nTextAlign = 1;
  above.m_bSuppressOutsideArrows = 1;
  CCadEntity lifted;
  Make(lifted, 40.0, 0.0, kPi / 2, 60.0, above);
  EXPECT_EQ(lifted.GetArcDimData()->m_dLineStop1, 0.0);
  EXPECT_EQ(lifted.GetArcDimData()->m_dLineStop2, 0.0);
  EXPECT_GT(std::hypot(lifted.GetArcDimData()->m_ptText.x, lifted.GetArcDimData()->m_ptText.y), 60.0);
  ASSERT_TRUE(lifted.GetDimArrowheads(&s1, &z1, &t1, &a1, &s2, &z2, &t2, &a2));
  EXPECT_EQ(s1, -1);
}

TEST_F(ArcDim, OutsideLabelsAndConnectors) {
  CDimStyle style;
  style.m_nFitMode = 3;
  // Placement 0: on the dimension circle past the end; the connector runs along the circle from
  // the nearer stub end.
  CCadEntity along;
  Make(along, 40.0, 0.2, 0.8, 50.0, style);
  const CArcDimData* a = along.GetArcDimData();
  EXPECT_NEAR(std::hypot(a->m_ptText.x, a->m_ptText.y), 50.0, 1e-9);
  EXPECT_GT(std::atan2(a->m_ptText.y, a->m_ptText.x), 0.8);
  EXPECT_EQ(a->m_dTextAngle, 0.0);
  const double stubEnd = 0.8 + 4.0 / 50.0;
  EXPECT_NEAR(a->m_ptConnectorStart.x, 50.0 * std::cos(stubEnd), 1e-9);
  CRenderContext ctx;
  ASSERT_TRUE(along.BuildArcDimParts(ctx));
  const CShapeRecordList& dims = *a->m_pDimShapes;
  // Two stubs and the connector, an arc of the same circle.
  ASSERT_EQ(dims.GetSize(), 3);
  EXPECT_EQ(dims.GetAt(2)->m_nKind, dims.GetAt(0)->m_nKind);
  EXPECT_NEAR(dims.GetAt(2)->m_value, 50.0, 1e-4);
  // Placement 1: radially beyond the middle, joined by a straight line from the middle (aligned,
  // so that the label box stays clear of the dimension arc).
  style.m_nOutsideTextPlacement = 1;
  style.m_nTextAlign = 1;
  CCadEntity radial;
  Make(radial, 40.0, 0.2, 0.8, 50.0, style);
  const CArcDimData* r = radial.GetArcDimData();
  EXPECT_NEAR(std::atan2(r->m_ptText.y, r->m_ptText.x), 0.5, 1e-12);
  EXPECT_NEAR(r->m_ptConnectorStart.x, 50.0 * std::cos(0.5), 1e-9);
  EXPECT_GT(std::hypot(r->m_ptConnectorEnd.x, r->m_ptConnectorEnd.y), 50.0);
  ASSERT_TRUE(radial.BuildArcDimParts(ctx));
  ASSERT_EQ(r->m_pDimShapes->GetSize(), 3);
  EXPECT_NE(r->m_pDimShapes->GetAt(2)->m_nKind, r->m_pDimShapes->GetAt(0)->m_nKind);
}

TEST_F(ArcDim, DashListsOfArcAndExtensionLines) {
  CRenderContext ctx;
  // Ticks with a dimension-line extension of 1: the broken arc's first piece starts 1/R before
  // the start angle, the second 1/R after the end.
  CDimStyle ticks;
  ticks.m_nArrow1 = ticks.m_nArrow2 = 5;
  ticks.m_fDimLineExtension = 1.0f;
  CCadEntity e;
  Make(e, 40.0, 0.0, kPi / 2, 50.0, ticks);
  ASSERT_TRUE(e.BuildArcDimParts(ctx));
  const CArcDimData* d = e.GetArcDimData();
  ASSERT_EQ(d->m_pDimShapes->GetSize(), 2);
  const CShapeRecord* first = d->m_pDimShapes->GetAt(0);
  EXPECT_NEAR(first->m_x2, -1.0 / 50.0, 1e-6);
  EXPECT_NEAR(first->m_y2, d->m_dLineStop1 + 1.0 / 50.0, 1e-6);
  EXPECT_NEAR(d->m_pDimShapes->GetAt(1)->m_x2, kPi / 2 + 1.0 / 50.0, 1e-6);
  // Extension lines outward from the offset to the overshoot.
  ASSERT_EQ(d->m_pExtShapes->GetSize(), 2);
  EXPECT_NEAR(ShapeStart(*d->m_pExtShapes, 0).x, 41.0, 1e-4);
  EXPECT_NEAR(ShapeEnd(*d->m_pExtShapes, 0).x, 52.0, 1e-4);
  EXPECT_NEAR(ShapeEnd(*d->m_pExtShapes, 1).y, 52.0, 1e-4);
  // Fixed length from the dimension arc, inward when the arc lies inside the measured one.
  CDimStyle fixed;
  fixed.m_bFixedExtLength = 1;
  fixed.m_fFixedExtLength = 5.0f;
  fixed.m_bSuppressExtLine2 = 1;
  CCadEntity inner;
  Make(inner, 40.0, 0.0, kPi / 2, 30.0, fixed);
  ASSERT_TRUE(inner.BuildArcDimParts(ctx));
  const CShapeRecordList& ext = *inner.GetArcDimData()->m_pExtShapes;
  ASSERT_EQ(ext.GetSize(), 1);
  EXPECT_NEAR(ShapeStart(ext, 0).x, 35.0, 1e-4);
  EXPECT_NEAR(ShapeEnd(ext, 0).x, 28.0, 1e-4);
}

TEST_F(ArcDim, StreamRecordCopyAndRegenerationAfterReading) {
  CDimStyle style;
  style.m_strName = "Arcs";
  CCadEntity e(3);
  e.CreateArcDim(CPoint2D(5, 5), 0.25, 2.0, 30.0, CPoint2D(5, 45), 0.0, false, "%%c", style);
  const std::vector<uint8_t> bytes = ExpectStreamRoundTrip(e);
  // The forced text in its 8-bit form: one byte.
  EXPECT_EQ(bytes.size(), DimRecordOverhead(e) + 130 + 4 + 1);
  CCadEntity r;
  ExpectStreamRoundTrip(e, &r);
  const CArcDimData* d = r.GetArcDimData();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->m_dMeasurement, 0.0);
  EXPECT_EQ(d->m_dDimRadius, 40.0);
  // Regenerating a dimension just read fits the label of the real length, not of 0.
  const CArcDimData* o = e.GetArcDimData();
  r.RegenerateArcDim();
  EXPECT_NEAR(d->m_dMeasurement, 1.75 * 30.0, 1e-12);
  EXPECT_EQ(d->m_dLineStop1, o->m_dLineStop1);
  EXPECT_EQ(d->m_dLineStop2, o->m_dLineStop2);
  // A copy has its own style and parts and no text frame.
  CRenderContext ctx;
  ASSERT_TRUE(e.BuildArcDimParts(ctx));
  CCadEntity copy;
  copy.CopyFrom(e);
  const CArcDimData* c = copy.GetArcDimData();
  ASSERT_NE(c, nullptr);
  EXPECT_FALSE(c->m_pTextFrame);
  EXPECT_NE(c->m_pStyle.get(), o->m_pStyle.get());
  EXPECT_EQ(c->m_pParts->GetSize(), o->m_pParts->GetSize());
  EXPECT_EQ(c->m_dLineStop2, o->m_dLineStop2);
  // The extents take in the label.
  EXPECT_GT(copy.GetExtents().top, 45.0);
}
