// The DXF painter on offscreen images: palette, layer and colour rules, the dash pen, curves, blocks, texts.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <numbers>

#include "documents/dxf/DxfPaint.h"
#include "platform/MessageRecorder.h"
#include "support/DxfTestSupport.h"

namespace {

using dxftest::Drawing;

void UseTestFont() {
  // The static initializer runs once per process, so the font is registered a single time however
  // often a test paints. If it cannot be loaded, no substitution is made and the tests go on.
  static const bool done = [] {
    const int id = QFontDatabase::addApplicationFont(
        QString::fromStdString(testsupport::DataPath("fonts/DejaVuSans.ttf")));
    if (id >= 0)
      QFont::insertSubstitution("Times New Roman", QFontDatabase::applicationFontFamilies(id).at(0));
    return true;
  }();
  (void)done;
}

// A 100 × 100 pixel view of world (0, 0)-(100, 100) at ppu pixels per unit (zoom 1).
DxfView View(double ppu = 1, bool black = false) {
  DxfView v;
  v.live = 1;
  // World y grows upwards and image rows downwards, so at one pixel per unit a line at y = 90
  // lands on row 10. The row numbers in the tests below follow from this.
  v.left = 0, v.top = 0, v.right = 100, v.bottom = 100;
  v.zoom = 1, v.pixelsPerUnit = ppu;
  // The visible range is far larger than the picture, so entities within it are not skipped merely
  // for lying near the edge.
  v.visMinX = -1000, v.visMinY = -1000, v.visMaxX = 1000, v.visMaxY = 1000;
  v.blackBackground = black ? 1 : 0;
  v.lineweightDivisor = 1;
  return v;
}

QImage Paint(HDXFDRAWING h, const DxfView& view) {
  UseTestFont();
  DxfDrawingSetView(h, view);
  QImage image(100, 100, QImage::Format_RGB32);
  // Gray is neither of the two backgrounds, so a test that finds white or black there also shows
  // that the painter filled the area itself.
  image.fill(Qt::gray);
  QPainter painter(&image);
  EXPECT_EQ(1, DxfDrawingPaint(h, painter));
  // The painter must let go of the image before the image is returned and its pixels are read.
  painter.end();
  return image;
}

uint32_t AddLtype(HDXFDRAWING h, const char* name, std::initializer_list<double> dashes) {
  DxfLtypeRec lt;
  lt.name = name;
  for (const double d : dashes) {
    // The element count doubles as the write index. Positive values are dashes, negative ones gaps
    // and 0 a dot, so the length adds up absolute values: {2, -2, 0.9} gives 4.9.
    lt.dashes[lt.elementCount++] = d;
    lt.patternLength += std::abs(d);
  }
  return DxfDrawingAddTableEntry(h, lt);
}

uint32_t AddLayer(HDXFDRAWING h, const char* name, int16_t colour, uint8_t flags = 0, uint32_t on = 1) {
  DxfLtypeRec cont;
  cont.name = "CONTINUOUS";
  if (!DxfDrawingGetTableEntry(h, DXF_SEEK_BYNAME, cont)) DxfDrawingAddTableEntry(h, cont);
  // The layer below takes its linetype from `cont.id`. This second lookup fills in that id also
  // when the entry was only just added.
  DxfDrawingGetTableEntry(h, DXF_SEEK_BYNAME, cont);
  DxfLayerRec layer;
  layer.name = name;
  layer.colour = colour;
  layer.flags = flags;
  layer.on = on;
  layer.ltypeId = cont.id;
  return DxfDrawingAddTableEntry(h, layer);
}

// By default the line takes its colour from the layer (256), has no layer or linetype of its own
// (0) and goes into the drawing's main list (block 0).
uint32_t AddLine(HDXFDRAWING h, double x1, double y1, double x2, double y2, uint16_t colour = 256,
                 uint32_t layer = 0, uint32_t ltype = 0, uint32_t block = 0) {
  DxfEntHeader hd;
  hd.kind = DXF_ENT_LINE;
  hd.colour = colour;
  hd.layerId = layer;
  hd.ltypeId = ltype;
  return DxfDrawingAddEntity(h, block, hd, DxfLine{{x1, y1, 0}, {x2, y2, 0}});
}

// Pixels of row y (image coordinates) from x0 to x1 that are not the background.
std::string Row(const QImage& img, int y, int x0, int x1, QRgb background) {
  // Any colour other than the exact background counts as ink, so this shows where something was
  // drawn but not in which colour. Tests that care about the colour read the pixel as well.
  std::string s;
  for (int x = x0; x <= x1; ++x) s += img.pixel(x, y) == background ? '.' : '#';
  return s;
}

// Pixels of column x from y0 to y1.
std::string Column(const QImage& img, int x, int y0, int y1, QRgb background) {
  std::string s;
  for (int y = y0; y <= y1; ++y) s += img.pixel(x, y) == background ? '.' : '#';
  return s;
}

// Image rows holding any pixel other than the background, as runs [first, last].
std::vector<std::pair<int, int>> InkRuns(const QImage& img, QRgb background) {
  std::vector<std::pair<int, int>> runs;
  for (int y = 0; y < img.height(); ++y) {
    // One pixel is enough to make a row count. Ink on rows 3, 4 and 7 gives the runs {3, 4} and
    // {7, 7}, so text lines with a blank row between them are counted apart.
    bool ink = false;
    for (int x = 0; x < img.width() && !ink; ++x) ink = img.pixel(x, y) != background;
    if (!ink) continue;
    if (!runs.empty() && runs.back().second == y - 1)
      runs.back().second = y;
    else
      runs.push_back({y, y});
  }
  return runs;
}

const QRgb kWhite = qRgb(255, 255, 255), kBlack = qRgb(0, 0, 0);

TEST(DxfPalette, StandardColours) {
  const struct {
    int n;
    QRgb rgb;
  } cases[] = {{0, qRgb(255, 255, 255)},   {1, qRgb(255, 0, 0)},       {5, qRgb(0, 0, 255)},
               {7, qRgb(255, 255, 255)},   {8, qRgb(128, 128, 128)},   {10, qRgb(255, 0, 0)},
               {11, qRgb(255, 127, 127)},  {21, qRgb(255, 159, 127)},  {101, qRgb(127, 255, 159)},
               {18, qRgb(76, 0, 0)},       {250, qRgb(51, 51, 51)},    {251, qRgb(91, 91, 91)},
               {252, qRgb(132, 132, 132)}, {253, qRgb(173, 173, 173)}, {254, qRgb(214, 214, 214)},
               {255, qRgb(255, 255, 255)}};
  // These are the raw palette entries: 7 is white here, and turning it black on a white background
  // is left to the painting, as the next test shows.
  for (const auto& c : cases) EXPECT_EQ(c.rgb, DxfPalette()[c.n]) << c.n;
}

TEST(DxfPaint, ColourRulesAndHiddenLayers) {
  Drawing d;
  const uint32_t red = AddLayer(d.h, "RED", 1);
  // Layer flag 1 means frozen. This layer is switched on and the next one is unfrozen but off, so
  // each of the two conditions has to hide its line by itself.
  const uint32_t frozen = AddLayer(d.h, "FROZEN", 1, 1);
  const uint32_t off = AddLayer(d.h, "OFF", 1, 0, 0);
  AddLine(d.h, 0, 90, 99, 90, 7);         // row 10: colour 7
  AddLine(d.h, 0, 80, 99, 80, 256, red);  // row 20: by layer
  AddLine(d.h, 0, 70, 99, 70, 256, frozen);
  AddLine(d.h, 0, 60, 99, 60, 256, off);
  // Colour 300 means neither "by layer" nor a palette entry. It ends up as the neutral colour, not
  // as the red of its layer.
  AddLine(d.h, 0, 50, 99, 50, 300, red);  // row 50: out of range after the layer step
  DxfEntHeader paper;
  paper.kind = DXF_ENT_LINE;
  // The paper space line at y = 40 would fall on row 60, which has to stay background.
  paper.paperSpace = 1;
  DxfDrawingAddEntity(d.h, 0, paper, DxfLine{{0, 40, 0}, {99, 40, 0}});

  for (const bool black : {false, true}) {
    const QImage img = Paint(d.h, View(1, black));
    // The neutral colour is the opposite of the background, so colour 7 stays visible on both.
    const QRgb bg = black ? kBlack : kWhite, neutral = black ? kWhite : kBlack;
    EXPECT_EQ(neutral, img.pixel(50, 10)) << black;
    EXPECT_EQ(qRgb(255, 0, 0), img.pixel(50, 20)) << black;
    EXPECT_EQ(bg, img.pixel(50, 30)) << black;
    EXPECT_EQ(bg, img.pixel(50, 40)) << black;
    EXPECT_EQ(neutral, img.pixel(50, 50)) << black;
    EXPECT_EQ(bg, img.pixel(50, 60)) << black;
  }
  DxfView mono = View(1, true);
  mono.monochrome = 1;
  // Monochrome overrides the red of the layer: on black, the line on row 20 turns white.
  EXPECT_EQ(kWhite, Paint(d.h, mono).pixel(50, 20));
}

TEST(DxfPaint, DashPatternThreshold) {
  Drawing d;
  // A pattern of 2 units dash, 2 gap, 0.9 dash: 4.9 units, so 4.9 px at one pixel per unit.
  const uint32_t lt49 = AddLtype(d.h, "L49", {2, -2, 0.9});
  // At exactly 5 px the pattern is drawn, while 4.9 px comes out solid. The dashes cover 0-2, 4-5
  // and then 5-7 of the next round, so the first run has 3 pixels and the later ones 4.
  const uint32_t lt5 = AddLtype(d.h, "L5", {2, -2, 1});
  AddLine(d.h, 0, 90, 60, 90, 7, 0, lt49);
  AddLine(d.h, 0, 80, 60, 80, 7, 0, lt5);
  const QImage img = Paint(d.h, View());
  EXPECT_EQ(std::string(41, '#'), Row(img, 10, 0, 40, kWhite));
  // Lines include both end pixels: dashes of 2 and 1 units that meet show as one run of 4 pixels.
  EXPECT_EQ("###.####.####.####.####", Row(img, 20, 0, 22, kWhite));
}

TEST(DxfPaint, DashPhaseCarriesAcrossVertices) {
  Drawing d;
  const uint32_t lt = AddLtype(d.h, "D6", {3, -3});
  // Vertices from the last stored to the first: (0, 50), (4, 50), (30, 50).
  const DxfVertex v[3] = {{30, 50, 0, 0}, {4, 50, 0, 0}, {0, 50, 0, 0}};
  DxfEntHeader hd;
  hd.kind = DXF_ENT_POLYLINE;
  hd.colour = 7;
  hd.ltypeId = lt;
  DxfDrawingAddEntity(d.h, 0, hd, DxfPolyline{v, 3, 0, 0});
  // The pattern repeats every 6 units, with dashes at 0-3 and 6-9. The vertex at x = 4 lies inside
  // the gap from 3 to 6, so the gap has to go on past it and the next dash begins at 6.
  const QImage img = Paint(d.h, View());
  // A pattern restarting at x = 4 would draw x = 4 and 5.
  EXPECT_EQ("###..####..####..####..####", Row(img, 50, 1, 27, kWhite));
}

TEST(DxfPaint, DotAfterGapShowsOnePixel) {
  Drawing d;
  // A gap of 5 and then a dot, which has no length of its own: the dots fall on x = 5, 10, 15 and
  // 20, each one pixel wide.
  const uint32_t lt = AddLtype(d.h, "DOTS", {-5, 0});
  AddLine(d.h, 0, 50, 21, 50, 1, 0, lt);
  const QImage img = Paint(d.h, View());
  EXPECT_EQ("....#....#....#....#.", Row(img, 50, 1, 21, kWhite));
  EXPECT_EQ(qRgb(255, 0, 0), img.pixel(5, 50));
}

TEST(DxfPaint, PatternWithoutLengthDrawsContinuous) {
  Drawing d;
  const uint32_t lt = AddLtype(d.h, "ZERO", {0, 0});
  DxfLtypeRec rec;
  rec.id = lt;
  DxfDrawingGetTableEntry(d.h, DXF_SEEK_BYID, rec);
  rec.name = "ZERO2";
  // The stored length of 10 passes the 5 px threshold, but both elements are 0. Stepping through
  // them would never move along the line, so the painter has to notice this and draw it solid.
  rec.patternLength = 10;
  const uint32_t lt2 = DxfDrawingAddTableEntry(d.h, rec);
  AddLine(d.h, 0, 50, 30, 50, 7, 0, lt2);
  const QImage img = Paint(d.h, View());
  EXPECT_EQ(std::string(30, '#'), Row(img, 50, 0, 29, kWhite));
}

TEST(DxfPaint, ArcRunsCounterClockwiseThroughZero) {
  Drawing d;
  DxfEntHeader hd;
  hd.kind = DXF_ENT_ARC;
  hd.colour = 7;
  // From 350° to 10° is a short arc of 20° around the right-hand end of the circle. Drawn the
  // other way round, it would also touch the left and top points checked below.
  DxfDrawingAddEntity(d.h, 0, hd, DxfArc{{50, 50, 0}, 30, 350, 10});
  const QImage img = Paint(d.h, View());
  EXPECT_EQ(kBlack, img.pixel(79, 50));
  EXPECT_EQ(kWhite, img.pixel(21, 50));
  EXPECT_EQ(kWhite, img.pixel(50, 20));
}

TEST(DxfPaint, BulgesClosingAndLeaderArrowheads) {
  Drawing d;
  DxfEntHeader hd;
  hd.kind = DXF_ENT_POLYLINE;
  hd.colour = 7;
  // From (20, 50) to (80, 50) as a counter-clockwise half circle (bulge 1), closed back straight.
  const DxfVertex arc[2] = {{80, 50, 0, 0.5}, {20, 50, 0, 1}};
  // A bulge is the tangent of a quarter of the arc's angle, so 1 is a half circle. With radius 30
  // around (50, 50) its lowest point is y = 20, row 80. The 0.5 on the path's last vertex must not
  // bend the closing line.
  DxfDrawingAddEntity(d.h, 0, hd, DxfPolyline{arc, 2, 1, 0});
  // Bulge 0.00005 is straight.
  const DxfVertex flat[2] = {{80, 90, 0, 0}, {20, 90, 0, 0.00005}};
  DxfDrawingAddEntity(d.h, 0, hd, DxfPolyline{flat, 2, 0, 0});
  DxfEntHeader lh;
  lh.kind = DXF_ENT_LEADER;
  lh.colour = 7;
  const DxfVertex leader[2] = {{95, 5, 0, 0}, {95, 45, 0, 0}};  // tip (95, 45) first in the file
  DxfLeader ld{leader, 2, 0, 10, 0};
  DxfDrawingAddEntity(d.h, 0, lh, ld);
  const DxfVertex single[1] = {{5, 5, 0, 0}};
  // A single vertex gives no direction to point an arrowhead in, so nothing may be drawn.
  DxfDrawingAddEntity(d.h, 0, lh, DxfLeader{single, 1, 0, 10, 0});
  const QImage img = Paint(d.h, View());
  // The half circle passes below the chord (image rows 78-82 of column 50), not above it.
  EXPECT_NE(std::string(5, '.'), Column(img, 50, 78, 82, kWhite));
  // A half circle bent the wrong way would cross column 50 at row 20, in the middle of this range.
  EXPECT_EQ(std::string(11, '.'), Column(img, 50, 15, 25, kWhite));
  EXPECT_EQ(kBlack, img.pixel(50, 50));  // the closing chord
  EXPECT_EQ(kBlack, img.pixel(50, 10));  // the flat bulge
  // The arrowhead: a filled triangle 10 long and ±10° wide below the tip.
  EXPECT_EQ(kBlack, img.pixel(94, 64));
  // The tip is on row 55 and the triangle reaches down to about row 65. Nine pixels below the tip
  // it is 9 · tan 10° = 1.6 pixels wide to each side.
  EXPECT_EQ(kBlack, img.pixel(95, 63));
  EXPECT_EQ(kWhite, img.pixel(93, 52));
  EXPECT_EQ(kWhite, img.pixel(6, 95));  // no arrowhead on a one-vertex leader
}

TEST(DxfPaint, EllipseEndBelowStartRunsThroughZero) {
  Drawing d;
  DxfEntHeader hd;
  hd.kind = DXF_ENT_ELLIPSE;
  hd.colour = 7;
  // The angles are in radians. As 0.5 is less than 5.5, the end counts as 0.5 + 2π = 6.78, a sweep
  // of 1.28 across the right-hand end of the long axis.
  DxfDrawingAddEntity(d.h, 0, hd, DxfEllipse{{50, 50, 0}, {40, 0, 0}, 0.5, 5.5, 0.5});
  const QImage img = Paint(d.h, View());
  EXPECT_EQ(kBlack, img.pixel(89, 50));
  EXPECT_EQ(kWhite, img.pixel(11, 50));
  EXPECT_EQ(kWhite, img.pixel(85, 50));  // not the chord
}

TEST(DxfPaint, HostileGeometryPaintsAndEnds) {
  Drawing d;
  DxfLtypeRec tiny;
  tiny.name = "TINY";
  tiny.elementCount = 2;
  tiny.dashes[0] = 1e-9;
  tiny.dashes[1] = -1e-9;
  // The length of 10 passes the threshold although the elements measure only 1e-9. Dashing 99
  // pixels that way would take about 1e11 steps, so the line has to fall back to solid.
  tiny.patternLength = 10;
  const uint32_t lt = DxfDrawingAddTableEntry(d.h, tiny);
  const uint32_t dashed = AddLtype(d.h, "DASHED", {3, -3});
  AddLine(d.h, 0, 50, 99, 50, 7, 0, lt);  // tiny elements: continuous
  // The dashes cannot be walked all the way to 1e300. At x = 99 = 16 · 6 + 3 a dash ends, so the
  // pixel checked below is black for a dashed line too.
  AddLine(d.h, 0, 20, 1e300, 20, 7, 0, dashed);
  DxfEntHeader hd;
  hd.kind = DXF_ENT_ARC;
  hd.colour = 7;
  // Near 1e20 neighbouring doubles lie 16384 apart, so adding or subtracting 360 changes nothing.
  // A loop that brings the angle into range by such steps would never end. The ellipse below does
  // the same in radians.
  DxfDrawingAddEntity(d.h, 0, hd, DxfArc{{50, 50, 0}, 10, 1e20, -1e20});
  hd.kind = DXF_ENT_ELLIPSE;
  DxfDrawingAddEntity(d.h, 0, hd, DxfEllipse{{50, 50, 0}, {10, 0, 0}, 0.5, 0, 1e300});
  const QImage img = Paint(d.h, View());
  EXPECT_EQ(std::string(99, '#'), Row(img, 50, 0, 98, kWhite));
  EXPECT_EQ(kBlack, img.pixel(99, 80));
}

TEST(DxfPen, StepsPerTurn) {
  const double radiusOnePixel = 2 * std::numbers::pi;
  // The result stays between 8 and 100: tiny and negative inputs give 8, huge ones 100, and 500
  // gives a value in between. 2π is the circumference of a circle with a radius of one pixel.
  EXPECT_DOUBLE_EQ(8, DxfStepsPerTurn(radiusOnePixel));
  EXPECT_DOUBLE_EQ(100, DxfStepsPerTurn(1e9));
  EXPECT_DOUBLE_EQ(10, DxfStepsPerTurn(500));
  EXPECT_DOUBLE_EQ(8, DxfStepsPerTurn(-5));
}

TEST(DxfPen, SplineThroughTwoPointsIsStraight) {
  const DxfPoint fit[2] = {{10, 0, 0}, {0, 0, 0}};  // stored last to first
  DxfSpline s;
  s.fit = fit;
  s.nFit = 2;
  const std::vector<DxfPoint> pts = DxfSplinePoints(s);
  // Two points make one span, drawn as its start point and ten samples. The points are taken from
  // last stored to first, so x rises from 0 to 10 in steps of 1.
  ASSERT_EQ(11u, pts.size());
  for (int k = 0; k <= 10; ++k) {
    EXPECT_NEAR(k, pts[k].x, 1e-3) << k;
    EXPECT_NEAR(0, pts[k].y, 1e-9) << k;
  }
}

TEST(DxfPen, ClosedSplineDrawsOnlyItsRealSpans) {
  const DxfPoint fit[4] = {{0, 0, 0}, {10, 10, 0}, {20, 0, 0}, {0, 0, 0}};
  DxfSpline s;
  s.fit = fit;
  s.nFit = 4;
  // Spline flag 1 means closed. The first and last fit points already coincide, so closing must
  // not add a span of its own.
  s.flags = 1;
  const std::vector<DxfPoint> pts = DxfSplinePoints(s);
  // Three real spans: their first point and ten samples each.
  ASSERT_EQ(31u, pts.size());
  EXPECT_NEAR(0, pts.front().x, 1e-9);
  EXPECT_NEAR(0, pts.back().x, 1e-9);
  EXPECT_NEAR(0, pts.back().y, 1e-9);
  // Sample 10 ends the first span. Read from the back, the second fit point is (20, 0); reading
  // from the front would give x = 10 here.
  EXPECT_NEAR(20, pts[10].x, 1e-9);
}

TEST(DxfPaint, InsertTakesItsColourAndSelfInsertEnds) {
  Drawing d;
  DxfBlockRec block;
  block.name = "SELF";
  const uint32_t id = DxfDrawingAddBlock(d.h, block);
  ASSERT_NE(0u, id);
  // Colour 0 means "by block": the line has no colour of its own and takes that of the insert that
  // places it.
  AddLine(d.h, 0, 0, 10, 0, 0, 0, 0, id);
  DxfEntHeader ih;
  ih.kind = DXF_ENT_INSERT;
  ih.colour = 0;
  DxfInsert self;
  // Each nested copy sits one unit higher than the one around it, so the number of rows drawn
  // shows how deep the painter went.
  self.insertion = {0, 1, 0};
  self.blockId = id;
  DxfDrawingAddEntity(d.h, id, ih, self);
  DxfInsert top;
  top.insertion = {20, 40, 0};
  top.blockId = id;
  // Only the outermost insert has a colour. The inner ones keep 0, so the red has to be handed
  // down through each level.
  ih.colour = 1;
  DxfDrawingAddEntity(d.h, 0, ih, top);
  const QImage img = Paint(d.h, View());
  // The line at y 40, 41, ... 40 + 16 is red; deeper copies are not drawn.
  for (int k = 0; k <= DXF_MAX_BLOCK_DEPTH - 1; ++k) EXPECT_EQ(qRgb(255, 0, 0), img.pixel(25, 60 - k)) << k;
  EXPECT_EQ(kWhite, img.pixel(25, 60 - DXF_MAX_BLOCK_DEPTH - 1));
}

TEST(DxfPaint, EscapeStopsAfterCurrentEntity) {
  Drawing d;
  AddLine(d.h, 0, 90, 99, 90, 7);
  AddLine(d.h, 0, 80, 99, 80, 7);
  // The recorder has to exist before painting starts, as it supplies the key presses that the
  // painter polls for.
  platform::ScopedMessageRecorder rec;
  rec.PressEscapeAt(2);  // the first poll of the walk, after the one that clears old presses
  const QImage img = Paint(d.h, View());
  EXPECT_EQ(kBlack, img.pixel(50, 10));
  // The first line was finished and the second never begun. Stopping this way is no failure: the
  // Paint helper still expects the result 1.
  EXPECT_EQ(kWhite, img.pixel(50, 20));
}

TEST(DxfText, DecodeCodes) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"%%c20",
                "\xC3\x98"
                "20"},
               {"100%", "100%"},
               {"50%%", "50%%"},
               {"%%%", "%"},
               {"%%d%%P%%C", "\xC2\xB0\xC2\xB1\xC3\x98"},
               {"a%%ub%%Oc", "abc"},
               {"%%x", "x"},
               {"", ""}};
  // Codes work in either case. %%u and %%o vanish, an unknown code such as %%x leaves just its
  // letter, three percent signs give one, and a %% with nothing after it is kept as it is.
  for (const auto& c : cases) EXPECT_EQ(c.out, DxfDecodeTextCodes(c.in)) << c.in;
}

TEST(DxfText, ParagraphsAndWords) {
  // The font code is dropped up to its semicolon together with the braces around it, and \P starts
  // a new paragraph.
  EXPECT_EQ((std::vector<std::string>{"First", "Second"}),
            DxfMTextParagraphs("{\\fArial|b0;First}\\PSecond"));
  EXPECT_EQ((std::vector<std::string>{"plain"}), DxfMTextParagraphs("plain"));
  // Two spaces in a row give an empty word between them, so joining the words with single spaces
  // restores the text exactly.
  EXPECT_EQ((std::vector<std::string>{"a", "", "b"}), DxfMTextWords("a  b"));
}

// An MTEXT of height 10 (15 px fonts) at (10, 90) with the text and reference width given.
QImage PaintMText(const char* text, double width, double height = 10) {
  Drawing d;
  DxfEntHeader hd;
  hd.kind = DXF_ENT_MTEXT;
  hd.colour = 7;
  DxfText t;
  t.insertion = {10, 90, 0};
  t.height = height;
  // For an MTEXT this field carries the reference width at which lines wrap, and 0 turns wrapping
  // off.
  t.widthFactor = width;
  t.justification = 0x0300;  // top left
  t.text = text;
  DxfDrawingAddEntity(d.h, 0, hd, t);
  return Paint(d.h, View());
}

TEST(DxfText, MTextLinesAndWrap) {
  const auto two = InkRuns(PaintMText("{\\fArial|b0;WW}\\PWW", 0), kWhite);
  ASSERT_EQ(2u, two.size());
  // Lines are set one font height apart, which is 15 pixels for a text height of 10.
  EXPECT_EQ(15, two[1].first - two[0].first);
  EXPECT_EQ(1u, InkRuns(PaintMText("WW WW WW", 0), kWhite).size());
  // A width of 1 is narrower than any word. Each word then gets a line of its own but is not
  // split, so three words give three runs.
  EXPECT_EQ(3u, InkRuns(PaintMText("WW WW WW", 1), kWhite).size());
  // Under 4/3 px of height the font would be one pixel: nothing is drawn.
  EXPECT_TRUE(InkRuns(PaintMText("WW", 0, 1.3), kWhite).empty());
  // Fonts are 1.5 times the text height in pixels. A height of 1.3 gives 1.95, which counts as one
  // pixel, while 1.4 gives 2.1 and is drawn.
  EXPECT_FALSE(InkRuns(PaintMText("WW", 0, 1.4), kWhite).empty());
}

TEST(DxfText, TextPlacedAboveInsertion) {
  Drawing d;
  DxfEntHeader hd;
  hd.kind = DXF_ENT_TEXT;
  hd.colour = 7;
  DxfText t;
  t.insertion = {10, 50, 0};
  t.height = 10;
  t.text = "W";
  DxfDrawingAddEntity(d.h, 0, hd, t);
  // The second text is too small to be drawn. It stands at x = 60, well clear of the first, so the
  // loop at the end can check that everything from column 55 on stays empty.
  t.height = 1.3;
  t.insertion = {60, 50, 0};
  DxfDrawingAddEntity(d.h, 0, hd, t);
  const QImage img = Paint(d.h, View());
  const auto runs = InkRuns(img, kWhite);
  ASSERT_EQ(1u, runs.size());
  // The bottom of the text box lies 0.2 of its height below the insertion point: ink ends above row 50 + 3.
  EXPECT_LT(runs[0].second, 50 + 3);
  // Together with the check above, this keeps the bottom of the letter close to the insertion
  // point, so text set far too high fails as well.
  EXPECT_GT(runs[0].second, 40);
  for (int y = 0; y < 100; ++y)
    for (int x = 55; x < 100; ++x) ASSERT_EQ(kWhite, img.pixel(x, y)) << x << "," << y;
}

}  // namespace
