// Arrowhead keywords and captions, the figures drawn per style and the DXF SOLID they export.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "drawing/model/Arrowhead.h"
#include "support/RenderFixture.h"

namespace {

constexpr uint32_t kGrey = 0x808080;
constexpr uint32_t kPen = 0x0000FF;
constexpr uint32_t kFill = 0x00FF00;

// Records the SOLIDs a DXF writer would receive.
struct RecordingDxfWriter {
  int AddSolid(double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3,
               double z3, double x4, double y4, double z4) {
    solids.push_back({x1, y1, z1, x2, y2, z2, x3, y3, z3, x4, y4, z4});
    return 1;
  }
  std::vector<std::vector<double>> solids;
};

class ArrowheadDrawTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    m_image.fill(QColor(0x80, 0x80, 0x80));
    m_painter->setPen(QPen(QColor(0xFF, 0, 0), 0));
    m_painter->setBrush(Qt::NoBrush);
  }
  // Draws a size-40 arrowhead at the centre of the image.
  void Draw(int style, double angle = 0.0) {
    DrawArrowhead(m_ctx, style, 40.0, CPoint2D(100.0, 50.0), angle, kFill);
  }
  // The pixel of world (x, y) (1 pixel per unit, y up).
  uint32_t At(double x, double y) const { return Pixel(static_cast<int>(x), 100 - static_cast<int>(y)); }
  // A pen pixel within one pixel of world (x, y).
  bool PenNear(double x, double y) const {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (Pixel(static_cast<int>(std::lround(x)) + dx, 100 - static_cast<int>(std::lround(y)) + dy) == kPen)
          return true;
    return false;
  }
  int Changed() const { return m_image.width() * m_image.height() - CountPixels(kGrey); }
};

}  // namespace

TEST(ArrowheadStylesTest, KeywordsFallBackToClosedFilled) {
  const CArrowheadStyles styles;
  ASSERT_EQ(styles.GetSize(), 20);
  EXPECT_EQ(styles.GetKeyword(-1), "CLOSEDFILLED");
  EXPECT_EQ(styles.GetKeyword(0), "CLOSEDFILLED");
  EXPECT_EQ(styles.GetKeyword(20), "CLOSEDFILLED");
  EXPECT_EQ(styles.GetKeyword(13), "SMALL");
  EXPECT_EQ(styles.GetKeyword(9), "OPEN90");
  EXPECT_EQ(styles.GetKeyword(19), "NONE");
  EXPECT_EQ(styles.GetAt(0), "Closed filled");
  EXPECT_EQ(styles.GetAt(13), "Dot small blank");
  EXPECT_EQ(styles.GetAt(19), "None");
  EXPECT_EQ(styles.GetAt(20), "");
}

TEST(ArrowheadStylesTest, IndexOfKeywordIgnoresCaseAndFallsBackToZero) {
  const CArrowheadStyles styles;
  const struct {
    const char* name;
    int index;
  } cases[] = {{"closedfilled", 0}, {"Dot", 3}, {"ORIGIN2", 8}, {"origin", 7}, {"datumFilled", 17},
               {"none", 19},        {"", 0},    {"ARROW", 0},   {"DOT ", 0}};
  for (const auto& c : cases) EXPECT_EQ(styles.IndexOfKeyword(c.name), c.index) << c.name;
  // Every keyword reads back to its own index.
  for (int16_t i = 0; i < 20; ++i) EXPECT_EQ(styles.IndexOfKeyword(styles.GetKeyword(i)), i);
}

TEST(ArrowheadExportTest, EveryStyleIsTheSameClosedTriangle) {
  RecordingDxfWriter writer;
  for (int style : {0, 7, 19}) ExportArrowheadToDxf(writer, style, 5.0, CPoint2D(10.0, 20.0), 0.0);
  ASSERT_EQ(writer.solids.size(), 3u);
  const double c = 5.0 * std::cos(0.15707963267948966), s = 5.0 * std::sin(0.15707963267948966);
  const std::vector<double> expected = {10.0,     20.0,     0.0, 10.0 - c, 20.0 - s, 0.0,
                                        10.0 - c, 20.0 + s, 0.0, 10.0,     20.0,     0.0};
  for (const auto& solid : writer.solids)
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(solid[i], expected[i], 1e-12) << i;
}

TEST_F(ArrowheadDrawTest, ClosedFilledBodyLiesBehindTheTip) {
  Draw(ARROW_CLOSEDFILLED, 0.0);
  EXPECT_EQ(At(75, 50), kFill);
  EXPECT_EQ(At(125, 50), kGrey);
  // The wings open by 9 degrees either side: at 30 units behind the tip the body is 4.75 high.
  EXPECT_EQ(At(70, 53), kFill);
  EXPECT_EQ(At(70, 57), kGrey);
  // The painter's own brush is back.
  EXPECT_EQ(m_painter->brush().style(), Qt::NoBrush);

  m_image.fill(QColor(0x80, 0x80, 0x80));
  Draw(ARROW_CLOSEDFILLED, 1.570796326794897);
  EXPECT_EQ(At(100, 25), kFill);
  EXPECT_EQ(At(100, 75), kGrey);
}

TEST_F(ArrowheadDrawTest, BlankStylesTakeTheBackgroundOnScreenAndWhiteInPrint) {
  const struct {
    int style;
    double x, y;
  } cases[] = {{ARROW_CLOSEDBLANK, 75, 50},
               {ARROW_DOTBLANK, 100, 50},
               {ARROW_SMALL, 100, 50},
               {ARROW_BOXBLANK, 100, 50},
               {ARROW_DATUMBLANK, 85, 50}};
  const uint32_t dark = 0x402010;
  m_ctx.m_crBackground = dark;
  for (const auto& c : cases) {
    for (int mode = 0; mode < 3; ++mode) {
      m_ctx.m_bPrinting = mode == 1;
      m_ctx.m_bPrintPreview = mode == 2;
      m_image.fill(QColor(0x80, 0x80, 0x80));
      Draw(c.style);
      EXPECT_EQ(At(c.x, c.y), mode == 0 ? dark : 0xFFFFFFu) << "style " << c.style << " mode " << mode;
    }
  }
}

TEST_F(ArrowheadDrawTest, StylesWithoutFigureDrawNothing) {
  for (int style : {9, 19, -1, 25}) {
    Draw(style);
    EXPECT_EQ(Changed(), 0) << style;
  }
}

TEST_F(ArrowheadDrawTest, OriginIndicator2IsTwoConcentricOutlines) {
  Draw(ARROW_ORIGIN2);
  EXPECT_TRUE(PenNear(110, 50));
  EXPECT_TRUE(PenNear(120, 50));
  EXPECT_TRUE(PenNear(100, 70));
  EXPECT_TRUE(PenNear(100, 40));
  // Not filled: the centre and the ring between the circles keep the image colour.
  EXPECT_EQ(At(100, 50), kGrey);
  EXPECT_EQ(At(115, 50), kGrey);
  EXPECT_EQ(CountPixels(kFill), 0);
}

TEST_F(ArrowheadDrawTest, OpenAndObliqueAreLinesOnly) {
  Draw(ARROW_OPEN);
  const double c = 40.0 * std::cos(0.15707963267948966), s = 40.0 * std::sin(0.15707963267948966);
  EXPECT_TRUE(PenNear(100 - c, 50 + s));
  EXPECT_TRUE(PenNear(100 - c, 50 - s));
  EXPECT_EQ(At(75, 50), kGrey);
  m_image.fill(QColor(0x80, 0x80, 0x80));
  Draw(ARROW_OPEN30);
  EXPECT_TRUE(PenNear(100 - 40.0 * std::cos(0.2617993877991494), 50 + 40.0 * std::sin(0.2617993877991494)));
  m_image.fill(QColor(0x80, 0x80, 0x80));
  // With angle 0 the oblique stroke runs through the tip at 230 degrees.
  Draw(ARROW_OBLIQUE);
  EXPECT_TRUE(PenNear(100 + 28.0 * std::cos(4.0142573), 50 + 28.0 * std::sin(4.0142573)));
  EXPECT_TRUE(PenNear(100 - 28.0 * std::cos(4.0142573), 50 - 28.0 * std::sin(4.0142573)));
  EXPECT_EQ(CountPixels(kFill), 0);
}

TEST_F(ArrowheadDrawTest, IntegralIsTwoShortArcsMeetingAtTheTip) {
  Draw(ARROW_INTEGRAL);
  // The first arc, around (120, 50), runs counter-clockwise from about 134 degrees to 180.
  EXPECT_TRUE(PenNear(120 + 20 * std::cos(2.74), 50 + 20 * std::sin(2.74)));
  EXPECT_FALSE(PenNear(120, 30));
  EXPECT_FALSE(PenNear(140, 50));
  // The second, around (80, 50), from about -46 degrees to 0.
  EXPECT_TRUE(PenNear(80 + 20 * std::cos(-0.4), 50 + 20 * std::sin(-0.4)));
  EXPECT_FALSE(PenNear(80, 70));
  EXPECT_FALSE(PenNear(60, 50));
}
