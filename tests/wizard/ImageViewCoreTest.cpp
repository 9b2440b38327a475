// The picture windows' core: mapping, zoom, crop, axis calibration, status table, drawing sizes and
// the display bitmap with its halving.
#include "wizard/ImageViewCore.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/Image.h"
#include "platform/MessageRecorder.h"
#include "platform/StringTable.h"
#include "support/TestSupport.h"

using namespace wizard;

namespace {

// Window pixel = image pixel * scale + 2 pixels of margin - scroll. Here x is 100 * 0.5 + 2 - 30 =
// 22 and y is 40 * 0.5 + 2 - 12 = 10. WindowToImage undoes the steps in reverse, (22 + 30 - 2) /
// 0.5 = 100, so both calls must get the same scale and scroll.
TEST(ImageViewCore, WindowAndImagePixelsMapThroughMarginScaleAndScroll) {
  const SPixPoint scroll{30, 12};
  const SPixPoint w = ImageToWindow({100, 40}, 0.5, 0.5, scroll);
  EXPECT_EQ(w.x, 50 + 2 - 30);
  EXPECT_EQ(w.y, 20 + 2 - 12);
  const SPixPoint back = WindowToImage(w, 0.5, 0.5, scroll);
  EXPECT_EQ(back.x, 100);
  EXPECT_EQ(back.y, 40);
  // Halves go to the nearer pixel upward (plus 0.5, truncated).
  EXPECT_EQ(ImageToWindow({3, 3}, 1.5, 1.5, {}).x, 7);  // 4.5 + 2 = 6.5 -> 7
  EXPECT_EQ(WindowToImage({5, 5}, 2.0, 2.0, {}).x, 2);  // (5 - 2) / 2 = 1.5 -> 2
  // The sides ask for 400 / 800 = 0.5 and 300 / 300 = 1; the smaller ratio wins, so the picture
  // fits in both directions.
  EXPECT_DOUBLE_EQ(PaintScale({400, 300}, {800, 300}), 0.5);
  // The width ratio 600 / 1200 = 0.5 beats the height ratio 1, and that one scale applies to both
  // sides: 1200 x 400 becomes 600 x 200.
  const SImageFit fit = FitImage({600, 400}, {1200, 400});
  EXPECT_DOUBLE_EQ(fit.scale, 0.5);
  EXPECT_DOUBLE_EQ(fit.width, 600);
  EXPECT_DOUBLE_EQ(fit.height, 200);
}

TEST(ImageViewCore, ZoomKeepsThePointUnderTheCursorAndFallsBackToTheFit) {
  SImageZoomRequest r;
  r.window = {600, 400};
  r.client = {580, 380};
  r.total = {580, 300};
  // Three zooms in by 1.5 about the centre, then one out below the window: the fit again.
  for (int i = 0; i < 3; ++i) {
    r.factor = 1.5;
    const SZoomResult z = ComputeImageZoom(r);
    ASSERT_EQ(z.outcome, ZoomOutcome::Zoomed);
    // Half the window (300) is added before scaling and half the client area (290) taken off after
    // it. From scroll 0 the rounds give 450 - 290 = 160, 690 - 290 = 400 and 1050 - 290 = 760.
    EXPECT_EQ(z.scroll.x, int((r.scroll.x + 300) * 1.5) - 290);
    r.total = z.total;
    r.scroll = z.scroll;
  }
  // The total is cut to whole pixels after each round and the cut value feeds the next: 580, 870,
  // 1305, 1957 (from 1957.5).
  EXPECT_EQ(r.total.cx, int(int(int(580 * 1.5) * 1.5) * 1.5));
  // 1957 * 0.2 is about 391, less than the window's 600, and the height shrinks below 400 too, so
  // the answer is the fit. The result is not stored in r, which keeps the enlarged total for the
  // cursor check.
  r.factor = 0.2;
  EXPECT_EQ(ComputeImageZoom(r).outcome, ZoomOutcome::Fit);
  // About the cursor: (scroll + cursor) * factor - cursor.
  r.factor = 1.12;
  r.atCursor = true;
  r.cursor = {100, 50};
  r.scroll = {10, 20};
  const SZoomResult z = ComputeImageZoom(r);
  // (10 + 100) * 1.12 = 123.2, cut to 123, less the cursor's 100 gives 23. Vertically (20 + 50) *
  // 1.12 = 78.4 gives 78 - 50 = 28. The cut comes before the subtraction.
  EXPECT_EQ(z.scroll.x, int(110 * 1.12) - 100);
  EXPECT_EQ(z.scroll.y, int(70 * 1.12) - 50);
  // Limits: 32000 or more, or 50 or less, change nothing.
  r.total = {30000, 500};
  // 30000 * 1.1 = 33000 passes the upper limit through the width alone; the height of 550 would be
  // allowed.
  r.factor = 1.1;
  EXPECT_EQ(ComputeImageZoom(r).outcome, ZoomOutcome::Unchanged);
  r.total = {700, 55};
  // 55 * 0.9 = 49.5 falls under the lower limit while the width, 630, is still larger than the
  // window. One side at a limit is enough to refuse the step, and the answer is Unchanged rather
  // than Fit.
  r.factor = 0.9;
  EXPECT_EQ(ComputeImageZoom(r).outcome, ZoomOutcome::Unchanged);
}

TEST(ImageViewCore, CropRectangleIsOrderedAndCutToTheImage) {
  struct Case {
    SPixPoint a, b;
    SPixRect expected;
  };
  // The two corners may come in either order and lie outside the picture. The third row is first
  // ordered to x -5..120, y 30..90, then cut to x 0..100, y 30..80 for a 100 x 80 picture. When
  // nothing is left, the result must equal a default rectangle, not an inverted or zero-width one.
  const Case cases[] = {
      {{10, 20}, {50, 60}, {10, 20, 50, 60}},
      {{50, 60}, {10, 20}, {10, 20, 50, 60}},
      {{-5, 90}, {120, 30}, {0, 30, 100, 80}},
      {{150, 10}, {200, 20}, {}},  // outside
      {{10, 10}, {10, 40}, {}},    // no width
  };
  for (const Case& c : cases) {
    const SPixRect r = CropRectangle(c.a, c.b, {100, 80});
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.right, c.expected.right);
    EXPECT_EQ(r.bottom, c.expected.bottom);
  }
}

TEST(ImageViewCore, AxisCalibrationOnBothAxes) {
  // The nose comes first, the tail second. The tail lies 800 to the right and 60 lower, a slope of
  // atan(60 / 800) = 4.289 degrees; the turn has the opposite sign to bring the axis level.
  SAxisCalibration c = PlanAxisCalibration({100, 200}, {900, 260});
  ASSERT_EQ(c.outcome, AxisOutcome::Turn);
  EXPECT_NEAR(c.degrees, -std::atan2(60.0, 800.0) * kDegreesPerRadian, 1e-12);
  EXPECT_NEAR(c.degrees, -4.289, 1e-3);
  EXPECT_EQ(PlanAxisCalibration({100, 200}, {900, 200}).outcome, AxisOutcome::Straight);
  EXPECT_EQ(PlanAxisCalibration({900, 200}, {100, 260}).outcome, AxisOutcome::WrongOrder);
  // Points in one column count as the wrong order as well: the tail has to be strictly to the
  // right of the nose.
  EXPECT_EQ(PlanAxisCalibration({100, 200}, {100, 260}).outcome, AxisOutcome::WrongOrder);

  // For a former the upper point comes first. The lower one is 100 down and 10 to the right, so
  // the angle is measured from the vertical: atan(10 / 100) = 5.7106 degrees.
  c = FormerAxisCalibration({500, 100}, {510, 200});
  ASSERT_EQ(c.outcome, AxisOutcome::Turn);
  EXPECT_NEAR(c.degrees, 5.7106, 1e-4);  // clockwise
  EXPECT_NEAR(c.radians * kDegreesPerRadian, c.degrees, 1e-12);
  EXPECT_EQ(FormerAxisCalibration({500, 100}, {500, 300}).outcome, AxisOutcome::Straight);
  // The second point lies above the first, which is refused just as a tail to the left of the nose
  // is on the plan.
  EXPECT_EQ(FormerAxisCalibration({500, 300}, {510, 100}).outcome, AxisOutcome::WrongOrder);

  // Turned points: the plan's axis ends on one row, the former's on one column.
  SPixPoint n = RotatePointAbout({100, 200}, {1000, 500}, {1020, 558}, -std::atan2(60.0, 800.0));
  SPixPoint t = RotatePointAbout({900, 260}, {1000, 500}, {1020, 558}, -std::atan2(60.0, 800.0));
  // Both points are turned with the same sizes and angle, so a shared offset cancels out and only
  // the levelling is tested. One pixel of tolerance covers the rounding of each point.
  EXPECT_LE(std::abs(n.y - t.y), 1);
  const double a = FormerAxisCalibration({500, 100}, {510, 200}).radians;
  SPixPoint u = RotatePointAbout({500, 100}, {1000, 500}, {1045, 597}, a);
  SPixPoint l = RotatePointAbout({510, 200}, {1000, 500}, {1045, 597}, a);
  EXPECT_LE(std::abs(u.x - l.x), 1);
  // The turn must also keep the lower point below; equal columns alone would let a half turn pass.
  EXPECT_GT(l.y, u.y);

  // The last argument picks the axis: false is horizontal and the second point takes the first
  // one's row, giving (80, 20); true is vertical and it takes the column, giving (10, 95).
  EXPECT_EQ(ConstrainAxisPoint({10, 20}, {80, 95}, false).y, 20);
  EXPECT_EQ(ConstrainAxisPoint({10, 20}, {80, 95}, true).x, 10);
  EXPECT_FALSE(CalibrationSpanValid({100, 200}, {103, 200}, false));
  EXPECT_TRUE(CalibrationSpanValid({100, 200}, {105, 200}, false));
  // The span is measured along the chosen axis only. These points are 200 apart in x, but the
  // vertical axis sees just 4 rows, which is too short, while 5 is accepted below.
  EXPECT_FALSE(CalibrationSpanValid({100, 200}, {300, 204}, true));
  EXPECT_TRUE(CalibrationSpanValid({100, 200}, {100, 205}, true));
}

TEST(ImageViewCore, StatusTableByModeAndCalibration) {
  struct Case {
    int mode;
    bool calibrated, former;
    const char* text;
    bool ok;
    // Defaults to true so that only the rows without a picture have to name it.
    bool picture = true;
  };
  // Modes 1 and 2 wait for the crop corners, 3 and 4 for the calibration points. A running mode
  // decides the text even when a calibration exists, and keeps OK disabled. In mode 0 OK needs
  // both a calibration and a picture.
  const Case cases[] = {
      {0, true, false, "You can press 'OK' now", true},
      {0, false, false,
       "You must Calibrate (and opzionally Crop) the picture, before pressing 'OK'. The nose of the fuselage "
       "must be at the Left side of the picture.",
       false},
      {1, true, false, "Click the first corner of the Crop rectangle or press 'Esc' to abort....", false},
      {2, true, false, "Click the second corner of the Crop rectangle or press 'Esc' to abort....", false},
      {3, false, false, "Click the nose point on the fuselage axe or press 'Esc' to abort....", false},
      {4, false, false, "Click the tail point on the fuselage axe or press 'Esc' to abort....", false},
      {0, false, true, "You must Calibrate (and opzionally Crop) the picture, before pressing 'OK'. ", false},
      {3, false, true, "Click the upper point on the Former vertical axe or press 'Esc' to abort....", false},
      {4, true, true, "Click the lower point on the Former vertical axe or press 'Esc' to abort....", false},
      {0, true, true, "You can press 'OK' now", true},
      // A calibration without a picture (it could not be opened) enables nothing.
      {0, true, false,
       "You must Calibrate (and opzionally Crop) the picture, before pressing 'OK'. The nose of the fuselage "
       "must be at the Left side of the picture.",
       false, false},
      {0, true, true, "You must Calibrate (and opzionally Crop) the picture, before pressing 'OK'. ", false,
       false},
  };
  for (const Case& c : cases) {
    const SImageStatus s = ImageDialogStatus(c.mode, c.calibrated, c.former, c.picture);
    // The status carries a string key, so comparing the loaded text checks the choice of key and
    // the table's English entry together.
    EXPECT_EQ(platform::LoadString(s.key), c.text) << c.mode;
    EXPECT_EQ(s.okEnabled, c.ok) << c.mode;
  }
}

TEST(ImageViewCore, DrawingRenderSizeAimsAtFourMillionPixels) {
  CExtents2D grown;
  grown.Set(-200, -50, 2200, 550);  // 2000 x 500 grown by 10 percent
  SPixSize size;
  double scale = 0;
  ASSERT_TRUE(DrawingRenderSize(grown, size, scale));
  // 2400 x 600 has the ratio 4 to 1, and 4000 x 1000 is exactly four million pixels at that ratio.
  EXPECT_EQ(size.cx, 4000);
  EXPECT_EQ(size.cy, 1000);
  grown.Set(0, 0, 240, 120);
  ASSERT_TRUE(DrawingRenderSize(grown, size, scale));
  // A small drawing is enlarged to the same target: the square root of 4,000,000 * 2 is 2828.4 and
  // half of it 1414.2, both cut to whole pixels.
  EXPECT_EQ(size.cx, 2828);
  EXPECT_EQ(size.cy, 1414);
  grown.Set(0, 10, 1000, 10);  // a single horizontal line
  // With no height there is no area to scale to the target, so the function reports failure
  // instead of a size.
  EXPECT_FALSE(DrawingRenderSize(grown, size, scale));
}

TEST(ImageViewCore, DisplayBitmapVeilsAndHalvesTooLargePicturesDownToTheSmallestShown) {
  platform::ScopedMessageRecorder messages;
  QImage grey(100, 60, QImage::Format_Indexed8);
  QList<QRgb> table;
  // The palette maps each index to the grey of the same value, so filling with index 0 makes the
  // picture black.
  for (int i = 0; i < 256; ++i) table.push_back(qRgb(i, i, i));
  grey.setColorTable(table);
  grey.fill(0u);
  platform::CImage picture;
  picture.SetImage(grey, 0, 0);
  // The second argument is the veil's strength: 255 turns black into full white. The limit of
  // 67,108,864 pixels is far above the picture's 6000, so no halving takes part here.
  QImage bitmap = MakeDisplayBitmap(picture, 255, 1LL << 26);
  ASSERT_FALSE(bitmap.isNull());
  EXPECT_EQ(bitmap.pixel(5, 5), qRgb(255, 255, 255));
  bitmap = MakeDisplayBitmap(picture, 0, 1LL << 26);
  // The same picture without a veil is black again, which shows that the veil goes into the
  // returned bitmap and not into the picture.
  EXPECT_EQ(bitmap.pixel(5, 5), qRgb(0, 0, 0));
  EXPECT_TRUE(messages.messages.empty());

  // Too large: halved twice to 25 x 15, one message.
  bitmap = MakeDisplayBitmap(picture, 0, 25 * 15);
  EXPECT_EQ(bitmap.size(), QSize(25, 15));
  // The picture itself is reduced, not just the bitmap: 100 x 60, 50 x 30, 25 x 15. The last has
  // 375 pixels, equal to the limit, so the limit itself is allowed. The next call starts from this
  // smaller picture.
  EXPECT_EQ(picture.GetWidth(), 25);
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].text, "Image to large, resampled to a smallest one");
  EXPECT_EQ(messages.messages[0].icon, platform::MsgIcon::Information);

  // Halving stops before a side falls below 10 pixels, with the message that it cannot be shown.
  messages.messages.clear();
  bitmap = MakeDisplayBitmap(picture, 0, 100);
  EXPECT_TRUE(bitmap.isNull());
  // Another halving would make the height about 7, under the minimum of 10, so the picture stays
  // at 25 x 15 although its 375 pixels exceed the limit of 100.
  EXPECT_EQ(picture.GetWidth(), 25);
  ASSERT_EQ(messages.messages.size(), 2u);
  EXPECT_EQ(messages.messages[1].text, "Impossible to open/view this Image");

  messages.messages.clear();
  platform::CImage tiny;
  // 9 x 40 is far below the pixel limit; the width under 10 alone gets it refused, with a single
  // Stop message and no halving.
  tiny.SetImage(grey.copy(0, 0, 9, 40), 0, 0);
  EXPECT_TRUE(MakeDisplayBitmap(tiny, 0, 1LL << 26).isNull());
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].icon, platform::MsgIcon::Stop);
}

// The image view's picture of a DXF file holding one dashed line 1e10 long (dash 10, gap 5) and a
// dashed circle of radius 2e9: drawn, black on white, without laying every dash of either.
TEST(ImageViewCore, DxfPictureOfFarLongDashedCurvesIsDrawn) {
  platform::ScopedMessageRecorder rec;
  testsupport::ScratchFolder folder;
  const std::string path = folder.File("long.dxf");
  // The pattern repeats every 15 units, so the line would need about 670 million repeats and the
  // circle, some 1.26e10 around, about 840 million. Drawing must not depend on stepping through
  // them.
  testsupport::WriteText(path,
                         std::string("0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLTYPE\n0\nLTYPE\n2\nDASHED\n70\n0\n"
                                     "3\n__ __\n72\n65\n73\n2\n40\n15\n49\n10\n49\n-5\n0\nENDTAB\n"
                                     "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n6\nDASHED\n"
                                     "10\n0\n20\n0\n11\n1e10\n21\n0\n0\nCIRCLE\n8\n0\n6\nDASHED\n"
                                     "10\n5e9\n20\n0\n40\n2e9\n0\nENDSEC\n0\nEOF\n"));
  platform::CImage picture;
  ASSERT_TRUE(RenderDrawingPicture(path, true, picture));
  ASSERT_TRUE(picture.IsValid());
  // The drawing spans 1e10 by 4e9, so the width is its long side.
  EXPECT_GT(picture.GetWidth(), 1000);
}

}  // namespace
