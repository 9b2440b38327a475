// Toolpath drawing into an offscreen image: tool-width bands and their dashed centre line, rapid
// moves, plunge circles, item numbers with their halo, the current toolpath on top, model data
// untouched; golden pictures of a scene with all of them.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <memory>

#include "cam/toolpaths/AlongVector.h"
#include "cam/toolpaths/Toolpath.h"
#include "drawing/model/Bridge.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/CurveCamData.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/WorldToPixel.h"
#include "shell/Globals.h"
#include "support/GoldenImage.h"
#include "support/TextFixture.h"
#include "support/ToolpathFixture.h"

namespace {

const QColor kGrey(128, 128, 128);
// 0x00BBGGRR option colours as image colours.
QColor Rgb(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// A cut along y = 30 from x = 10 to x = 90, tool 6 wide; 2 pixels a unit, world (0, 60) at the
// image's top-left corner: the cut runs along row 60 from column 20 to column 180.
class ToolpathDraw : public CamToleranceTest {
 protected:
  void SetUp() override {
    CamToleranceTest::SetUp();
    m_savedOptions = g_Options;
    g_Options.m_nCamShowWorkingToolpathType = 2;
    g_Options.m_nCamShowRapidMovesType = 1;
    g_Options.m_nCamShowPlungeType = 1;
    g_Options.m_nCamShowPointsType = 1;
    g_Options.m_nCamApplyThicknessType = 1;
    g_Options.m_nCamDottedRapidMoves = 0;
    g_Options.m_nCamShowElementsNumber = 0;
    g_Options.m_nCamGripSizePixel = 3;
    m_item = m_drawing.AddNew(nullptr);
    m_item->SetPath(Poly({{10, 30}, {90, 30}})->GetPath(1), true, KIND_POLYLINE);
    m_item->GetCamData(true);
    for (int id : {3, 4}) {
      CToolpath* t = m_list.AddNew();
      t->m_nId = id;
      t->m_nKind = kToolpathAlongVector;
      t->m_MainTool.m_nType = kToolSlotDrill;
      t->m_MainTool.m_dDiameter = 6;
      t->m_MainTool.m_dFluteLength = 20;
      t->m_MainTool.m_dStepdown = 2;
      t->m_dFinalDepth = 2;
      t->m_dTolerance = 0.02;
      t->m_Items = {static_cast<uint32_t>(m_item->GetId())};
      ComputeAlongVectorPaths(*m_item, *t, m_drawing);
    }
    m_map.scaleX = 2.0;
    m_map.scaleY = -2.0;
    m_map.originY = 60.0;
  }
  void TearDown() override {
    g_Options = m_savedOptions;
    CamToleranceTest::TearDown();
  }

  // Draws the list with the toolpath at position `current` as the current one.
  void Draw(int current) {
    m_image = QImage(200, 120, QImage::Format_RGB32);
    m_image.fill(kGrey);
    QPainter painter(&m_image);
    CRenderContext ctx;
    ctx.m_pDC = &painter;
    ctx.m_pMapping = &m_map;
    ctx.m_nCamViewValues[kCamViewCurrentToolpath] = current;
    ASSERT_EQ(ctx.BeginDraw(), 1);
    m_list.DrawAll(ctx, m_drawing);
    EXPECT_EQ(ctx.m_crForced, kNoColor);
    EXPECT_EQ(ctx.m_nForcedWidth, -1);
    EXPECT_EQ(ctx.m_nForcedStyle, -1);
    ctx.EndDraw();
  }

  int Count(int x0, int y0, int x1, int y1, const QColor& colour) const {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) n += QColor(m_image.pixel(x, y)) == colour;
    return n;
  }
  // Rows of column x, other than the background, around the cut.
  int BandRows(int x) const { return 41 - Count(x, 40, x, 80, kGrey); }

  COptionsData m_savedOptions;
  CRBKCurves m_drawing;
  CToolpathArray m_list;
  CCadEntity* m_item = nullptr;
  CWorldToPixel m_map;
  QImage m_image;
};

TEST_F(ToolpathDraw, BandIsAsWideAsTheToolWithAWhiteCentreLine) {
  Draw(0);
  // 6 units at 2 pixels a unit, with the pen's rounding.
  EXPECT_NEAR(BandRows(100), 12, 1);
  EXPECT_EQ(QColor(m_image.pixel(100, 60)), QColor(255, 255, 255));
  EXPECT_EQ(QColor(m_image.pixel(100, 57)), Rgb(g_Options.m_crCamWorkingToolpathSel));
  // Without the tool-width pen: one pixel, no centre line.
  g_Options.m_nCamApplyThicknessType = 0;
  Draw(0);
  EXPECT_EQ(BandRows(100), 1);
  EXPECT_EQ(Count(100, 40, 100, 80, QColor(255, 255, 255)), 0);
}

TEST_F(ToolpathDraw, CentreLineIsDashed) {
  g_Options.m_nCamShowPlungeType = 0;
  Draw(0);
  // Along the cut: white dashes with the band's colour in the gaps, no dash longer than a few pixels.
  const QColor band = Rgb(g_Options.m_crCamWorkingToolpathSel);
  int white = 0, gaps = 0, run = 0, longest = 0;
  for (int x = 30; x <= 170; ++x) {
    const QColor c(m_image.pixel(x, 60));
    white += c == QColor(255, 255, 255);
    gaps += c == band;
    run = c == QColor(255, 255, 255) ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  EXPECT_GT(white, 50);
  EXPECT_GT(gaps, 20);
  EXPECT_LE(longest, 6);
}

// A profile of the rectangle (20, 15)-(80, 45), 9 deep, a tab 10 long and 3 high on the bottom
// edge at x = 50, as the first toolpath (its edge runs near row 90).
void MakeTabbedProfile(CRBKCurves& drawing, CToolpath& job) {
  auto outline = Poly({{20, 15}, {80, 15}, {80, 45}, {20, 45}, {20, 15}});
  CCadEntity* region = Region(drawing, *outline);
  CBridgeArray& bridges = region->GetCamData(false)->Bridges();
  bridges.Add(CPoint2D(50, 15), 10, 3, -1);
  bridges.m_dHeight = 3;
  job.m_nKind = kToolpathProfiling;
  job.m_dFinalDepth = 9;
  job.m_MainTool.m_dStepdown = 1.8;
  job.m_Items = {static_cast<uint32_t>(region->GetId())};
  job.GenerateMainPaths(drawing, true);
  job.GenerateBridgePaths(drawing, true);
  ASSERT_FALSE(Tagged(region->GetCamData(false)->BridgePaths(), job.m_nId).empty());
}

TEST_F(ToolpathDraw, GoldenPicturesOfTabsRapidsPlungesAndNumbers) {
  // The tabbed profile is current (drawn last, with its number); the line's toolpath shows its
  // plunge and rapids too, dotted from home (0, 0) at the bottom-left corner.
  UseTestFonts();
  MakeTabbedProfile(m_drawing, *m_list.GetAt(0));
  if (HasFatalFailure()) return;
  g_Options.m_nCamShowRapidMovesType = 2;
  g_Options.m_nCamShowPlungeType = 2;
  g_Options.m_nCamDottedRapidMoves = 1;
  g_Options.m_nCamShowElementsNumber = 1;
  Draw(0);
  ExpectMatchesGolden(m_image, "toolpaths_tabs_rapids");
  // One-pixel paths without the centre line.
  g_Options.m_nCamApplyThicknessType = 0;
  Draw(0);
  ExpectMatchesGolden(m_image, "toolpaths_thin");
}

TEST_F(ToolpathDraw, TabbedProfileShowsTheContourAtHalfWidthAndThePiecesAtFullWidth) {
  MakeTabbedProfile(m_drawing, *m_list.GetAt(0));
  if (HasFatalFailure()) return;
  g_Options.m_nCamShowRapidMovesType = 0;
  g_Options.m_nCamShowPlungeType = 0;
  Draw(0);
  const auto rows = [&](int x) { return 41 - Count(x, 70, x, 110, kGrey); };
  EXPECT_NEAR(rows(60), 12, 1);
  EXPECT_NEAR(rows(100), 6, 1);
}

TEST_F(ToolpathDraw, RapidMovesFromHomeOnlyForTheCurrentToolpath) {
  // Home (0, 0) is pixel (0, 120); the first cut starts at pixel (20, 60).
  Draw(0);
  const QColor rapid = Rgb(g_Options.m_crCamRapidMovesSel);
  EXPECT_GT(Count(8, 88, 12, 92, rapid), 0);
  g_Options.m_nCamShowRapidMovesType = 0;
  Draw(0);
  EXPECT_EQ(Count(8, 88, 12, 92, rapid), 0);
  // Type 1 and no current toolpath: none.
  g_Options.m_nCamShowRapidMovesType = 1;
  Draw(-1);
  EXPECT_EQ(Count(0, 70, 15, 119, Rgb(g_Options.m_crCamRapidMoves)), 0);
  EXPECT_EQ(Count(0, 70, 15, 119, rapid), 0);
}

TEST_F(ToolpathDraw, PlungeCircleOfAtLeastFourAndAHalfPixels) {
  Draw(1);
  const QColor plunge = Rgb(g_Options.m_crCamPlungesSel);
  for (const auto& [dx, dy] : {std::pair{0, 0}, {4, 0}, {-4, 0}, {0, 4}, {0, -4}})
    EXPECT_EQ(QColor(m_image.pixel(20 + dx, 60 + dy)), plunge) << dx << "," << dy;
  // None at the cut's end, where no curve starts.
  EXPECT_EQ(Count(176, 56, 184, 64, plunge), 0);
}

TEST_F(ToolpathDraw, ItemNumberWithItsHaloOnlyWhenSwitchedOn) {
  Draw(0);
  const QColor text = Rgb(g_Options.m_crCamWorkingToolpathSel);
  EXPECT_EQ(Count(26, 30, 190, 50, text), 0);
  EXPECT_EQ(Count(26, 30, 190, 50, QColor(255, 255, 255)), 0);
  g_Options.m_nCamShowElementsNumber = 1;
  Draw(0);
  EXPECT_GT(Count(26, 30, 190, 50, text), 20);
  EXPECT_GT(Count(26, 30, 190, 50, QColor(255, 255, 255)), 20);
}

TEST_F(ToolpathDraw, CurrentToolpathIsDrawnLastEvenWhenFirst) {
  // Both toolpaths cut the same line: the other one's one-pixel path would cover the current one's
  // white centre line if it came later.
  g_Options.m_nCamShowPlungeType = 0;
  for (int current : {0, 1}) {
    Draw(current);
    EXPECT_EQ(QColor(m_image.pixel(100, 60)), QColor(255, 255, 255)) << current;
    EXPECT_EQ(QColor(m_image.pixel(100, 57)), Rgb(g_Options.m_crCamWorkingToolpathSel)) << current;
  }
  // No current toolpath: the tool-width pen applies to none.
  Draw(-1);
  EXPECT_EQ(QColor(m_image.pixel(100, 60)), Rgb(g_Options.m_crCamWorkingToolpath));
  EXPECT_EQ(BandRows(100), 1);
}

TEST_F(ToolpathDraw, DrawingChangesNoModelData) {
  const CCurveCamData& cam = *m_item->GetCamData();
  const int curves = cam.MainPaths().GetSize();
  CPoint2D a0, b0;
  ASSERT_TRUE(cam.MainPaths().GetAt(0)->GetEndPointPt(0, &a0));
  ASSERT_TRUE(cam.MainPaths().GetAt(0)->GetEndPointPt(1, &b0));
  g_Options.m_nCamShowElementsNumber = 1;
  Draw(0);
  EXPECT_EQ(m_drawing.GetSize(), 1);
  EXPECT_EQ(cam.MainPaths().GetSize(), curves);
  EXPECT_EQ(cam.BridgePaths().GetSize(), 0);
  EXPECT_EQ(cam.AuxPaths().GetSize(), 0);
  CPoint2D a1, b1;
  ASSERT_TRUE(cam.MainPaths().GetAt(0)->GetEndPointPt(0, &a1));
  ASSERT_TRUE(cam.MainPaths().GetAt(0)->GetEndPointPt(1, &b1));
  EXPECT_EQ(a0.x, a1.x);
  EXPECT_EQ(a0.y, a1.y);
  EXPECT_EQ(b0.x, b1.x);
  EXPECT_EQ(b0.y, b1.y);
  EXPECT_EQ(m_list.GetAt(0)->m_Items.size(), 1u);
}

}  // namespace
