// The linear dimension: the dimension line by orientation, fitting of label and arrowheads,
// copies, the stream record and the common dimension operations.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <numbers>

#include "drawing/model/CadEntity.h"
#include "drawing/model/DimStyle.h"
#include "drawing/model/DimensionData.h"
#include "drawing/model/DimensionLayout.h"
#include "drawing/model/MioMemFile.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/ShapeRecord.h"
#include "drawing/model/WorldToPixel.h"
#include "platform/BinaryStream.h"
#include "support/TextFixture.h"

namespace {

class LinearDim : public TextTest {};

CCadEntity& Make(CCadEntity& e, CPoint2D o1, CPoint2D o2, CPoint2D line, int orientation,
                 const CDimStyle& style, const std::string& text = "") {
  e.CreateLinearDim(o1, o2, line, 0.0, orientation, 0.0, false, text, style);
  return e;
}

double LabelWidth(const CDimStyle& style, double value) {
  double w[9], h[9];
  style.MeasureText("", value, true, w, h);
  return w[8];
}

}  // namespace

TEST_F(LinearDim, OrientationsGiveTheLineAngleAndTips) {
  const CDimStyle style;
  CCadEntity h;
  Make(h, CPoint2D(0, 0), CPoint2D(40, 10), CPoint2D(20, 30), 1, style);
  const CLinearDimData* d = h.GetLinearDimData();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(h.GetType(), KIND_DIM_LINEAR);
  EXPECT_EQ(d->m_dDimAngle, 0.0);
  EXPECT_EQ(d->m_ptTip1.y, 30.0);
  EXPECT_EQ(d->m_ptTip2.y, 30.0);
  EXPECT_NEAR(d->m_ptTip2.x, 40.0, 1e-9);
  EXPECT_NEAR(h.GetDimMeasurement(nullptr), 40.0, 1e-9);
  CCadEntity v;
  Make(v, CPoint2D(0, 0), CPoint2D(40, 10), CPoint2D(60, 5), 2, style);
  EXPECT_EQ(v.GetLinearDimData()->m_dDimAngle, 1.570796326794897);
  EXPECT_NEAR(v.GetDimMeasurement(nullptr), 10.0, 1e-9);
  // Aligned with the second origin left of the first: about pi, measured positive.
  CCadEntity a;
  Make(a, CPoint2D(30, 0), CPoint2D(0, 4), CPoint2D(15, 10), 3, style);
  EXPECT_NEAR(std::fabs(a.GetLinearDimData()->m_dDimAngle), std::numbers::pi - std::atan(4.0 / 30.0), 1e-9);
  EXPECT_NEAR(a.GetDimMeasurement(nullptr), std::hypot(30.0, 4.0), 1e-9);
  // Automatic: a point beside the segment turns the angle a quarter before choosing vertical.
  CCadEntity automatic;
  Make(automatic, CPoint2D(0, 0), CPoint2D(0, 40), CPoint2D(-10, 20), 0, style);
  EXPECT_EQ(automatic.GetLinearDimData()->m_nOrientation, 2);
  EXPECT_NEAR(automatic.GetDimMeasurement(nullptr), 40.0, 1e-9);
  // Pointing down with aligned text: the label angle keeps the quarter turn below zero, the
  // lower end of the label range.
  CDimStyle alignedText;
  alignedText.m_nTextAlign = 1;
  CCadEntity down;
  Make(down, CPoint2D(0, 40), CPoint2D(0, 0), CPoint2D(10, 20), 2, alignedText);
  const CLinearDimData* dn = down.GetLinearDimData();
  EXPECT_LT(dn->m_dDimAngle, -1.5707963);
  EXPECT_EQ(dn->m_dTextAngle, dn->m_dDimAngle);
  // The path: origin, tip, tip, origin.
  CPointList path;
  h.GetVertices(path);
  ASSERT_EQ(path.GetSize(), 4);
  EXPECT_NEAR(path.GetAt(1)->y, 30.0, 1e-12);
}

TEST_F(LinearDim, FittingLabelAndArrowheads) {
  CDimStyle style;
  style.m_fArrowSize = 4.0f;
  const double W = LabelWidth(style, 20.0), g = style.m_fTextGap;
  const double S = W + 2.0 * g, A = 16.0;
  ASSERT_GT(S, A);
  // S < len < S + A: the arrowheads go outside on stubs twice their size, the label stays.
  const double len = S + A / 2.0;
  CCadEntity shortDim;
  Make(shortDim, CPoint2D(0, 0), CPoint2D(len, 0), CPoint2D(len / 2, 20), 1, style);
  const CLinearDimData* d = shortDim.GetLinearDimData();
  EXPECT_NEAR(d->m_ptText.x, len / 2, 1e-9);
  EXPECT_NEAR(d->m_ptLineStop1.x, -8.0, 1e-9);
  EXPECT_NEAR(d->m_ptLineStop2.x, len + 8.0, 1e-9);
  EXPECT_NEAR(d->m_ptLineStop1.y, 20.0, 1e-9);
  int s1, s2;
  double z1, z2, a1, a2;
  CPoint2D t1, t2;
  ASSERT_TRUE(shortDim.GetDimArrowheads(&s1, &z1, &t1, &a1, &s2, &z2, &t2, &a2));
  EXPECT_EQ(s1, 0);
  EXPECT_EQ(z1, 4.0);
  // Pointing inwards from the stubs.
  EXPECT_NEAR(a1, 0.0, 1e-12);
  EXPECT_NEAR(std::fabs(a2), std::numbers::pi, 1e-12);
  // Both too big: both outside, the label beyond the second tip by g + S/2 + A/2.
  CCadEntity tiny;
  Make(tiny, CPoint2D(0, 0), CPoint2D(5, 0), CPoint2D(2.5, 20), 1, style);
  const CLinearDimData* t = tiny.GetLinearDimData();
  const double sTiny = LabelWidth(style, 5.0) + 2.0 * g;
  EXPECT_NEAR(t->m_ptText.x, 5.0 + g + sTiny / 2 + A / 2, 1e-6);
  EXPECT_NEAR(t->m_ptLineStop2.x, 5.0 + 8.0, 1e-9);
  // Roomy: the line is broken around the label, nothing moves outside.
  CCadEntity roomy;
  Make(roomy, CPoint2D(0, 0), CPoint2D(200, 0), CPoint2D(100, 20), 1, style);
  const CLinearDimData* r = roomy.GetLinearDimData();
  const double sRoomy = LabelWidth(style, 200.0) + 2.0 * g;
  EXPECT_NEAR(r->m_ptLineStop2.x - r->m_ptLineStop1.x, sRoomy, 1e-6);
  EXPECT_NEAR(r->m_ptLineStop1.x, 100 - sRoomy / 2, 1e-6);
  // Above the line and aligned: no room taken, an unbroken line, the label lifted.
  CDimStyle above = style;
  above.m_nTextAbove = 1;
  above.m_nTextAlign = 1;
  CCadEntity lifted;
  Make(lifted, CPoint2D(0, 0), CPoint2D(len, 0), CPoint2D(len / 2, 20), 1, above);
  const CLinearDimData* l = lifted.GetLinearDimData();
  EXPECT_EQ(l->m_ptLineStop1.x, 0.0);
  EXPECT_EQ(l->m_ptLineStop2.x, 0.0);
  EXPECT_GT(l->m_ptText.y, 20.0);
  // Suppressed outside arrowheads: the stops sit on the tips and nothing is drawn there.
  CDimStyle suppress = style;
  suppress.m_bSuppressOutsideArrows = 1;
  CCadEntity bare;
  Make(bare, CPoint2D(0, 0), CPoint2D(len, 0), CPoint2D(len / 2, 20), 1, suppress);
  ASSERT_TRUE(bare.GetDimArrowheads(&s1, &z1, &t1, &a1, &s2, &z2, &t2, &a2));
  EXPECT_EQ(s1, -1);
  EXPECT_EQ(s2, -1);
}

TEST_F(LinearDim, TextPlacementsAndConnector) {
  CDimStyle beyond;
  beyond.m_nTextHorzPos = 3;
  CCadEntity e;
  Make(e, CPoint2D(0, 0), CPoint2D(100, 0), CPoint2D(50, 20), 1, beyond);
  const CLinearDimData* d = e.GetLinearDimData();
  const double W = LabelWidth(beyond, 100.0);
  // Turned along the first extension line, past its end by the gap, the overshoot and half the label.
  EXPECT_NEAR(d->m_dTextAngle, 1.570796326794897, 1e-12);
  EXPECT_NEAR(d->m_ptText.x, 0.0, 1e-9);
  EXPECT_NEAR(d->m_ptText.y, 20.0 + 2.0 + 2.0 + W / 2, 1e-6);
  // A broken line becomes whole again when the label moves beyond an extension line.
  CCadEntity moved;
  Make(moved, CPoint2D(0, 0), CPoint2D(100, 0), CPoint2D(50, 20), 1, CDimStyle());
  ASSERT_GT(
      DimPointDistance(moved.GetLinearDimData()->m_ptLineStop1, moved.GetLinearDimData()->m_ptLineStop2),
      1.0);
  moved.SetDimStyle(beyond);
  EXPECT_EQ(
      DimPointDistance(moved.GetLinearDimData()->m_ptLineStop1, moved.GetLinearDimData()->m_ptLineStop2),
      0.0);
  // A label placed by the style's keep flag off the line gets a connector from the middle.
  CDimStyle keep;
  keep.m_bUserText = 1;
  CCadEntity placed;
  Make(placed, CPoint2D(0, 0), CPoint2D(100, 0), CPoint2D(60, 40), 1, keep);
  const CLinearDimData* p = placed.GetLinearDimData();
  EXPECT_EQ(p->m_bTextPlaced, 1);
  EXPECT_EQ(p->m_ptText.x, 60.0);
  EXPECT_NEAR(p->m_ptTip1.y, 40.0, 1e-12);
  // The line runs through the label point: no connector.
  EXPECT_EQ(p->m_ptConnectorStart.x, 0.0);
  CCadEntity off;
  off.CreateLinearDim(CPoint2D(0, 0), CPoint2D(100, 0), CPoint2D(60, 20), 0.0, 1, 0.0, false, "",
                      CDimStyle());
  CLinearDimData* o = off.GetLinearDimData();
  o->m_bTextPlaced = 1;
  o->m_ptText = CPoint2D(60, 40);
  off.RegenerateLinearDim();
  EXPECT_NEAR(o->m_ptConnectorStart.x, 50.0, 1e-9);
  EXPECT_NEAR(o->m_ptConnectorStart.y, 20.0, 1e-9);
  EXPECT_GT(o->m_ptConnectorEnd.y, 20.0);
  EXPECT_LT(o->m_ptConnectorEnd.y, 40.0);
  o->m_ptText = CPoint2D(160, 40);
  off.RegenerateLinearDim();
  EXPECT_NEAR(o->m_ptConnectorStart.x, 100.0, 1e-9);
}

TEST_F(LinearDim, PartsLabelCopiesAndStyles) {
  CDimStyle style;
  style.m_nTolMode = 2;
  style.m_dTolUpper = 0.1;
  style.m_dTolLower = 0.2;
  style.m_bAltUnits = 1;
  style.m_nTextColor = 3;
  CCadEntity e;
  Make(e, CPoint2D(0, 0), CPoint2D(100, 0), CPoint2D(50, 20), 1, style);
  CRenderContext ctx;
  ASSERT_TRUE(e.BuildLinearDimParts(ctx));
  CDimensionData* d = e.GetDimensionData();
  ASSERT_TRUE(d->m_pTextFrame);
  // Number, upper, lower; alternate number, upper, lower, closing.
  ASSERT_EQ(d->m_pParts->GetSize(), 7);
  EXPECT_EQ(d->m_pParts->GetAt(0)->GetText(), "100.0000");
  EXPECT_EQ(d->m_pParts->GetAt(1)->GetText(), " +0.1000");
  EXPECT_EQ(d->m_pParts->GetAt(3)->GetText(), "  [2540.0000");
  EXPECT_EQ(d->m_pParts->GetAt(6)->GetText(), "]");
  EXPECT_EQ(d->m_pParts->GetAt(0)->GetColor(), 3);
  // One broken line in two pieces, two extension lines.
  EXPECT_EQ(d->m_pDimShapes->GetSize(), 2);
  EXPECT_EQ(d->m_pExtShapes->GetSize(), 2);
  // The extents take in the frame above the line.
  const CExtents2D ext = e.GetExtents();
  EXPECT_GT(ext.top, 20.0);
  // Recolouring with a by-block text colour recolours the label at once.
  CDimStyle byBlock = style;
  byBlock.m_nTextColor = -2;
  e.SetDimStyle(byBlock);
  EXPECT_FALSE(d->m_pTextFrame);
  ASSERT_TRUE(e.BuildLinearDimParts(ctx));
  e.SetColor(5);
  EXPECT_EQ(d->m_pParts->GetAt(0)->GetColor(), 5);
  // A forced text is the only piece.
  e.SetDimText("%%c12");
  EXPECT_EQ(e.GetDimText(), "%%c12");
  e.RegenerateLinearDim();
  ASSERT_TRUE(e.BuildLinearDimParts(ctx));
  ASSERT_EQ(d->m_pParts->GetSize(), 1);
  // A copy owns independent parts and rebuilds its label when first drawn.
  CCadEntity copy;
  copy.CopyFrom(e);
  const CDimensionData* c = copy.GetDimensionData();
  ASSERT_NE(c, nullptr);
  EXPECT_FALSE(c->m_pTextFrame);
  EXPECT_NE(c->m_pStyle.get(), d->m_pStyle.get());
  EXPECT_NE(c->m_pParts.get(), d->m_pParts.get());
  EXPECT_EQ(c->m_pParts->GetSize(), 1);
  EXPECT_TRUE(copy.GetDimStyle()->IsEqual(*e.GetDimStyle()));
  // Applying its own style copy changes no setting.
  const CDimStyle before = *e.GetDimStyle();
  e.SetDimStyle(*e.GetDimStyle());
  EXPECT_TRUE(e.GetDimStyle()->IsEqual(before));
}

TEST_F(LinearDim, StreamRecordIsThePathThen189BytesTextAndStyle) {
  CDimStyle style;
  style.m_strName = "Mold";
  CCadEntity e(7);
  Make(e, CPoint2D(0, 0), CPoint2D(40, 10), CPoint2D(20, 30), 1, style, "L%%d");
  platform::CMemoryFile file;
  e.Write(file);
  platform::CMemoryFile styleOnly;
  e.GetDimStyle()->Write(styleOnly, true);
  // The text is stored in its 8-bit form: "L" and the degree sign.
  const size_t header = 20 + 1, path = 16 + 4 + 4 * 24 + 32, text = 4 + 2;
  EXPECT_EQ(file.GetData().size(), header + path + 189 + text + styleOnly.GetData().size());
  for (const bool undo : {false, true}) {
    std::vector<uint8_t> first;
    if (undo) {
      CMioMemFile f;
      e.Write(f);
      first = f.GetData();
    } else {
      first = file.GetData();
    }
    CMioMemFile mem(first);
    platform::CMemoryFile disk(first);
    platform::CBinaryStream& in = undo ? static_cast<platform::CBinaryStream&>(mem) : disk;
    CCadEntity r;
    ASSERT_EQ(r.Read(in, kEntityStreamVersion), 1);
    EXPECT_EQ(in.GetPosition(), first.size());
    const CLinearDimData* d = r.GetLinearDimData();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->m_strForcedText, "L\xC2\xB0");
    EXPECT_EQ(r.GetDimStyleName(), "Mold");
    // The measurement comes back from the tips, so regenerating refits for the real label.
    const CPoint2D text0 = d->m_ptText;
    r.RegenerateLinearDim();
    EXPECT_NEAR(r.GetDimMeasurement(nullptr), 40.0, 1e-9);
    EXPECT_EQ(d->m_ptText.x, text0.x);
    std::vector<uint8_t> second;
    if (undo) {
      CMioMemFile f;
      r.Write(f);
      second = f.GetData();
    } else {
      platform::CMemoryFile f;
      r.Write(f);
      second = f.GetData();
    }
    EXPECT_EQ(second, first) << (undo ? "undo" : "file");
  }
  // A record cut short fails the read and leaves the entity empty.
  std::vector<uint8_t> cut = file.GetData();
  cut.resize(cut.size() - 10);
  platform::CMemoryFile shortFile(cut);
  CCadEntity r;
  EXPECT_THROW(r.Read(shortFile, kEntityStreamVersion), platform::CFileException);
  EXPECT_EQ(r.GetType(), KIND_EMPTY);
}

namespace {

// Pixels of the colour (0x00RRGGBB as Qt reads it) in the picture of a horizontal dimension drawn
// over grey with the text fill and the context's background colour.
int PixelsOf(int16_t fill, bool printing, uint32_t background, QRgb colour) {
  CDimStyle style;
  style.m_nTextBackground = fill;
  style.m_fOverallScale = 3.0f;
  CCadEntity e;
  e.CreateLinearDim(CPoint2D(10, 10), CPoint2D(190, 10), CPoint2D(100, 50), 0.0, 1, 0.0, false, "", style);
  QImage image(200, 100, QImage::Format_RGB32);
  image.fill(QColor(128, 128, 128));
  QPainter painter(&image);
  CWorldToPixel map;
  map.scaleY = -1.0;
  map.originY = 100.0;
  CRenderContext ctx;
  ctx.m_pDC = &painter;
  ctx.m_pMapping = &map;
  ctx.m_crBackground = background;
  ctx.m_bPrinting = printing;
  EXPECT_EQ(ctx.BeginDraw(), 1);
  e.Draw(ctx);
  ctx.EndDraw();
  painter.end();
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
  return count;
}

}  // namespace

TEST_F(LinearDim, TextFillPaintsBehindTheLabel) {
  // 0x0000FF is red as a 0x00BBGGRR colour.
  EXPECT_GT(PixelsOf(-11, false, 0x0000FF, qRgb(255, 0, 0)), 50);
  EXPECT_EQ(PixelsOf(-10, false, 0x0000FF, qRgb(255, 0, 0)), 0);
  // Printing fills white whatever the view's background.
  EXPECT_GT(PixelsOf(-11, true, 0x0000FF, qRgb(255, 255, 255)), 50);
  EXPECT_EQ(PixelsOf(-11, true, 0x0000FF, qRgb(255, 0, 0)), 0);
}

TEST_F(LinearDim, DashListsFollowSuppressionTicksAndFixedExtensionLines) {
  auto build = [](const CDimStyle& style, CCadEntity& e) {
    e.CreateLinearDim(CPoint2D(0, 0), CPoint2D(100, 0), CPoint2D(50, 20), 0.0, 1, 0.0, false, "", style);
    CRenderContext ctx;
    EXPECT_TRUE(e.BuildLinearDimParts(ctx));
    return e.GetDimensionData();
  };
  auto start = [](const CShapeRecordList& list, int i) {
    const CShapeRecord* r = list.GetAt(i);
    return CPoint2D(list.GetOrigin().x + r->m_x1, list.GetOrigin().y + r->m_y1);
  };
  auto end = [](const CShapeRecordList& list, int i) {
    const CShapeRecord* r = list.GetAt(i);
    return CPoint2D(list.GetOrigin().x + r->m_x2, list.GetOrigin().y + r->m_y2);
  };
  // The first half suppressed: only the second piece and the second arrowhead.
  CDimStyle half;
  half.m_bSuppressFirstHalf = 1;
  CCadEntity a;
  const CDimensionData* d = build(half, a);
  ASSERT_EQ(d->m_pDimShapes->GetSize(), 1);
  EXPECT_NEAR(start(*d->m_pDimShapes, 0).x, 100.0, 1e-4);
  int s1, s2;
  double z1, z2, a1, a2;
  CPoint2D t1, t2;
  ASSERT_TRUE(a.GetDimArrowheads(&s1, &z1, &t1, &a1, &s2, &z2, &t2, &a2));
  EXPECT_EQ(s1, -1);
  EXPECT_EQ(s2, 0);
  // Ticks with a dimension-line extension: the line runs past both tips.
  CDimStyle ticks;
  ticks.m_nArrow1 = ticks.m_nArrow2 = 4;
  ticks.m_fDimLineExtension = 3.0f;
  CCadEntity b;
  d = build(ticks, b);
  ASSERT_EQ(d->m_pDimShapes->GetSize(), 2);
  EXPECT_NEAR(start(*d->m_pDimShapes, 0).x, -3.0, 1e-4);
  EXPECT_NEAR(start(*d->m_pDimShapes, 1).x, 103.0, 1e-4);
  // Fixed-length extension lines: the fixed length back from the line plus the overshoot.
  CDimStyle fixed;
  fixed.m_bFixedExtLength = 1;
  fixed.m_fFixedExtLength = 5.0f;
  fixed.m_fOverallScale = 2.0f;
  CCadEntity c;
  d = build(fixed, c);
  ASSERT_EQ(d->m_pExtShapes->GetSize(), 2);
  EXPECT_NEAR(start(*d->m_pExtShapes, 0).y, 20.0 - 10.0, 1e-4);
  EXPECT_NEAR(end(*d->m_pExtShapes, 0).y, 20.0 + 4.0, 1e-4);
  // Without the flag the extension line starts the offset away from its origin.
  CCadEntity plain;
  d = build(CDimStyle(), plain);
  EXPECT_NEAR(start(*d->m_pExtShapes, 1).y, 1.0, 1e-4);
  EXPECT_NEAR(start(*d->m_pExtShapes, 1).x, 100.0, 1e-4);
}
