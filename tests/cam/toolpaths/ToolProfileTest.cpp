// Tool outlines by type, the cutting width at a height and the derived flute length, with a
// reviewed picture of all thirteen outlines.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <numbers>

#include "cam/toolpaths/CamTool.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/ColorPalette.h"
#include "drawing/model/Extents2D.h"
#include "drawing/model/PointList.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/WorldToPixel.h"
#include "kernel/GkPrecision.h"
#include "shell/Globals.h"
#include "support/GoldenImage.h"
#include "support/PrecisionScope.h"
#include "support/ScopedValue.h"

namespace {

class ToolProfile : public ::testing::Test {
 protected:
  testsupport::PrecisionScope m_precision{1e-6, 10000.0};
  testsupport::ScopedValue<double> m_drawingTolerance{g_dDrawingTolerance, 0.02};
};

CCamTool Make(int type, double D, double R = 0, double A = 0, double F = 0, double d = 0, double s = 0,
              double H = 0, double h = 0) {
  CCamTool t;
  t.m_nType = type;
  t.m_dDiameter = D;
  t.m_dRadius = R;
  t.m_dAngle = A;
  t.m_dFlatRadius = F;
  t.m_dInnerDiameter = d;
  t.m_dStep = s;
  t.m_dHeight = H;
  t.m_dMinorHeight = h;
  return t;
}

CExtents2D Outline(const CCamTool& tool, CRBKCurves& drawing) {
  tool.DrawProfile(drawing);
  CExtents2D extents;
  drawing.GetExtents(extents, false);
  return extents;
}

// The vertices of the right half (the first entity).
CPointList RightHalf(const CRBKCurves& drawing) {
  CPointList vertices;
  if (drawing.GetSize() > 0) drawing.GetAt(0)->GetVertices(vertices);
  return vertices;
}

TEST_F(ToolProfile, BallNoseAndVBit) {
  CRBKCurves ball;
  const CExtents2D e = Outline(Make(kToolBallNose, 10), ball);
  EXPECT_EQ(ball.CountValid(), 2);
  EXPECT_NEAR(e.left, -5, 1e-9);
  EXPECT_NEAR(e.right, 5, 1e-9);
  EXPECT_NEAR(e.bottom, 0, 1e-9);
  EXPECT_NEAR(e.top, 10, 1e-9);
  const CPointList half = RightHalf(ball);
  ASSERT_GE(half.GetSize(), 3);
  EXPECT_NEAR(half.GetLast()->x, 5, 1e-9);
  EXPECT_NEAR(half.GetLast()->y, 10, 1e-9);
  // Halfway up the quarter circle the width is that of the circle there.
  const CCamTool ballTool = Make(kToolBallNose, 10);
  EXPECT_NEAR(ballTool.GetWidthAtDepth(1, false), 2 * std::sqrt(25 - 16), 1e-6);

  CRBKCurves vbit;
  Outline(Make(kToolVBit, 10, 0, 90), vbit);
  const CPointList v = RightHalf(vbit);
  ASSERT_EQ(v.GetSize(), 3);
  EXPECT_NEAR(v.GetAt(1)->x, 5, 1e-9);
  EXPECT_NEAR(v.GetAt(1)->y, 5, 1e-9);
  EXPECT_NEAR(v.GetAt(2)->y, 10, 1e-9);
  const CCamTool vTool = Make(kToolVBit, 10, 0, 90);
  EXPECT_NEAR(vTool.GetWidthAtDepth(2.5, false), 5, 1e-9);
  EXPECT_NEAR(vTool.GetWidthAtDepth(2.5, true), 5 * 0.03937007874015748, 1e-12);
  // Above the top no line is crossed: the full width.
  EXPECT_NEAR(vTool.GetWidthAtDepth(50, false), 10, 1e-9);
}

TEST_F(ToolProfile, ConditionsAndLimitCases) {
  struct Case {
    const char* name;
    CCamTool tool;
    int entities;
  } cases[] = {
      {"zero diameter", Make(kToolSlotDrill, 0), 0},
      {"radiused slot drill 2R > D", Make(kToolRadiusedSlotDrill, 6, 3.5), 0},
      {"radiused slot drill 2R = D", Make(kToolRadiusedSlotDrill, 6, 3), 2},
      {"ogee too narrow", Make(kToolOgee, 10, 3, 0, 0, 0), 0},
      {"roman ogee", Make(kToolRomanOgee, 20, 3, 0, 0, 4, 1), 2},
      {"flat engraving without a side angle", Make(kToolFlatEngraving, 6, 0, 0, 1), 0},
      {"raised panel straight, inner wider than D", Make(kToolRaisedPanelStraight, 10, 0, 10, 0, 12, 0, 5, 2),
       0},
      {"raised panel cove missing x = r", Make(kToolRaisedPanelCove, 20, 2, 0, 0, 4), 0},
      {"unknown type", Make(13, 6), 0},
  };
  for (const Case& c : cases) {
    CRBKCurves drawing;
    Outline(c.tool, drawing);
    EXPECT_EQ(drawing.CountValid(), c.entities) << c.name;
  }
  // A radiused slot drill with R = D / 2 is a full ball end.
  const CCamTool ballEnd = Make(kToolRadiusedSlotDrill, 6, 3);
  EXPECT_NEAR(ballEnd.GetWidthAtDepth(3, false), 6, 1e-6);
  EXPECT_NEAR(ballEnd.GetWidthAtDepth(1, false), 2 * std::sqrt(9 - 4), 1e-6);
  // An empty outline has no width.
  EXPECT_EQ(Make(kToolRadiusedSlotDrill, 6, 3.5).GetWidthAtDepth(1, false), 0.0);
}

TEST_F(ToolProfile, OgeeAndRaisedPanelEnds) {
  // D = 4R + d: the outline ends in a vertical line at x = r from 2R to 2R + r.
  CRBKCurves ogee;
  Outline(Make(kToolOgee, 20, 3, 0, 0, 8), ogee);
  const CPointList o = RightHalf(ogee);
  const CPoint2D* last = o.GetLast();
  const CPoint2D* before = o.GetAt(o.GetSize() - 2);
  EXPECT_NEAR(before->x, 10, 1e-9);
  EXPECT_NEAR(before->y, 6, 1e-9);
  EXPECT_NEAR(last->x, 10, 1e-9);
  EXPECT_NEAR(last->y, 16, 1e-9);
  // A raised panel ogee with H = h is the plain outline of height r.
  CRBKCurves plain;
  const CExtents2D e = Outline(Make(kToolRaisedPanelOgee, 12, 0, 10, 0, 4, 0, 5, 5), plain);
  EXPECT_NEAR(e.top, 6, 1e-9);
  EXPECT_NEAR(e.Width(), 12, 1e-9);
  // A tall ogee (q >= t / 2) is flattened to rise exactly t and joined by the shank part.
  const CCamTool flat = Make(kToolRaisedPanelOgee, 30, 0, 10, 0, 6, 0, 8, 4);
  CRBKCurves flattened;
  const CExtents2D f = Outline(flat, flattened);
  EXPECT_NEAR(f.top, 8 + 15, 1e-6);
  // Halfway up (t / 2) lies the ogee's inflection, at x = d / 2 + q.
  const double w = 4 * std::tan(10 * std::numbers::pi / 180), q = (30 - 6 - 2 * w) / 4;
  EXPECT_NEAR(flat.GetWidthAtDepth(2, false), 6 + 2 * q, 1e-3);
  EXPECT_NEAR(flat.GetWidthAtDepth(6, false), 2 * (15 - w + w * (6 - 4) / 4), 1e-6);
}

TEST_F(ToolProfile, EngravingSideLinesAndFluteLength) {
  // Radiused flat engraving: the side line starts where the tip arc ends.
  const double D = 10, R = 1, A = 30, F = 1;
  const double a = A * std::numbers::pi / 180;
  const CPoint2D t(F + R * std::cos(a), R - R * std::sin(a));
  CCamTool tool = Make(kToolRadiusedFlatEngraving, D, R, A, F);
  EXPECT_NEAR(tool.GetWidthAtDepth(t.y, false), 2 * t.x, 1e-6);
  const double iy = t.y + (D / 2 - t.x) / std::tan(a);
  EXPECT_NEAR(tool.GetWidthAtDepth((t.y + iy) / 2, false), 2 * (t.x + (iy - t.y) / 2 * std::tan(a)), 1e-6);
  tool.DeriveFluteLength();
  EXPECT_NEAR(tool.m_dFluteLength, iy, 1e-9);
  // A V-bit's flute length is r / tan(A / 2); a slot drill keeps its own.
  CCamTool vbit = Make(kToolVBit, 10, 0, 90);
  vbit.DeriveFluteLength();
  EXPECT_NEAR(vbit.m_dFluteLength, 5, 1e-9);
  CCamTool slot = Make(kToolSlotDrill, 6);
  slot.m_dFluteLength = 22;
  slot.DeriveFluteLength();
  EXPECT_EQ(slot.m_dFluteLength, 22);
  // An engraving tool whose tip is wider than D has no flute length.
  CCamTool wide = Make(kToolFlatEngraving, 2, 0, 20, 1.5);
  wide.m_dFluteLength = 9;
  wide.DeriveFluteLength();
  EXPECT_EQ(wide.m_dFluteLength, 0);
}

class BlackPalette : public IColorPalette {
 public:
  uint32_t GetColor(int) const override { return 0; }
  void SetBackgroundWhite(bool) override {}
};

// Each outline fitted into one cell of a 5 x 3 grid.
TEST_F(ToolProfile, AllThirteenOutlinesGolden) {
  const CCamTool tools[kToolTypeCount] = {
      Make(kToolBallNose, 10),
      Make(kToolSlotDrill, 10),
      Make(kToolRadiusedSlotDrill, 10, 2),
      Make(kToolVBit, 10, 0, 60),
      Make(kToolRadiusedEngraving, 10, 1.5, 20),
      Make(kToolFlatEngraving, 10, 0, 20, 1),
      Make(kToolRadiusedFlatEngraving, 10, 1, 20, 1),
      Make(kToolOgee, 20, 3, 0, 0, 6),
      Make(kToolRomanOgee, 20, 3, 0, 0, 4, 1),
      Make(kToolRoundover, 20, 5, 0, 0, 6),
      Make(kToolRaisedPanelOgee, 30, 0, 10, 0, 6, 0, 8, 4),
      Make(kToolRaisedPanelCove, 20, 8, 0, 0, 6),
      Make(kToolRaisedPanelStraight, 20, 0, 15, 0, 6, 0, 8, 4),
  };
  constexpr int kCell = 80;
  QImage image(5 * kCell, 3 * kCell, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  BlackPalette palette;
  for (int i = 0; i < kToolTypeCount; ++i) {
    CRBKCurves drawing;
    const CExtents2D e = Outline(tools[i], drawing);
    ASSERT_GT(drawing.CountValid(), 0) << i;
    const double scale = (kCell - 10) / std::max(e.Width(), e.Height());
    CWorldToPixel map;
    map.scaleX = scale;
    map.scaleY = -scale;
    // The tip at the middle of the cell's bottom edge.
    map.originX = -((i % 5) * kCell + kCell / 2.0) / scale;
    map.originY = ((i / 5) * kCell + kCell - 5.0) / scale;
    CRenderContext ctx;
    ctx.m_pDC = &painter;
    ctx.m_pMapping = &map;
    ctx.m_pPalette = &palette;
    ASSERT_EQ(ctx.BeginDraw(), 1);
    drawing.DrawAll(ctx);
    ctx.EndDraw();
  }
  painter.end();
  ExpectMatchesGolden(image, "tool_outlines");
}

}  // namespace
