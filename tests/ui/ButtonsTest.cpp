/*
 * Drives the gradient, hover and hyperlink buttons with simulated input and checks both their
 * state and the pixels they paint. UseFixedLook gives a widget a fixed style, palette and font,
 * Shot renders it to an image, and SideBySide joins several shots into one picture for
 * ExpectMatchesGolden. Single pixels are also checked against known colours, so a failure can
 * point to one colour role rather than to a whole picture. Tests that send mouse events show their
 * window and wait until it is exposed before the first event.
 */
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QPainter>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

#include "support/GoldenPicture.h"
#include "support/TestSupport.h"
#include "ui/GradientButton.h"

namespace {

// The alpha byte is set because QImage::pixel returns opaque values for an RGB32 image and
// HasColor compares all 32 bits.
constexpr QRgb kMagenta = 0xFFFF00FF;

QStyle* Fusion() {
  // QWidget::setStyle does not take ownership, so one style is created on first use and kept for
  // the whole run; it has to outlive the widgets that use it.
  static QStyle* fusion = QStyleFactory::create("Fusion");
  return fusion;
}

// Fusion and the bundled face, so that pictures do not depend on the machine.
void UseFixedLook(QWidget& w) {
  QStyle* fusion = Fusion();
  // The static registers the font on the first call and reuses its id afterwards.
  // addApplicationFont returns -1 when it cannot load the file, which the assertion below reports.
  static const int fontId = QFontDatabase::addApplicationFont(
      QString::fromStdString(testsupport::DataPath("fonts/DejaVuSans.ttf")));
  ASSERT_GE(fontId, 0);
  w.setStyle(fusion);
  w.setPalette(fusion->standardPalette());
  QFont font("DejaVu Sans");
  // A size in pixels, unlike one in points, does not change with the screen's resolution.
  font.setPixelSize(12);
  w.setFont(font);
}

// 16 x 16 on magenta: a black square with a white core and a grey bar.
QImage ToolBitmap() {
  QImage bitmap(16, 16, QImage::Format_RGB32);
  bitmap.fill(kMagenta);
  QPainter p(&bitmap);
  // Covers pixels 3 to 12 both ways, so an emboss highlight shifted by one pixel sticks out at 13,
  // where the disabled toggle is probed.
  p.fillRect(QRect(3, 3, 10, 10), Qt::black);
  p.fillRect(QRect(6, 6, 4, 4), Qt::white);
  p.fillRect(QRect(3, 14, 10, 1), QColor(200, 200, 200));
  return bitmap;
}

// Puts the shots in a row on white, each followed by a gap of two pixels, the last one too; the
// tallest sets the height. Three frames of 10 x 12 give a picture of 36 x 12.
QImage SideBySide(const std::vector<QImage>& shots) {
  int width = 0, height = 0;
  for (const QImage& s : shots) {
    width += s.width() + 2;
    height = std::max(height, s.height());
  }
  QImage out(width, height, QImage::Format_RGB32);
  out.fill(Qt::white);
  QPainter p(&out);
  int x = 0;
  for (const QImage& s : shots) {
    p.drawImage(x, 0, s);
    x += s.width() + 2;
  }
  return out;
}

// Bringing the shots to one pixel format lets them be compared with == and makes pixel() return
// opaque colours.
QImage Shot(QWidget& w) { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The match is exact, so a blended edge pixel does not count as the colour.
bool HasColor(const QImage& image, QRgb color) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) == color) return true;
  return false;
}

}  // namespace

// The result is one pixel wider and higher than the bitmap, 4 x 3 for 3 x 2, to hold the highlight
// shifted right and down. The dark pixels (0,0) and (1,1) put highlights at (1,1) and (2,2) and
// shadows on their own places. White and transparent pixels both come out in the face colour.
TEST(GradientButton, EmbossPaintsDarkPixelsHighlightedThenShadowed) {
  QImage bitmap(3, 2, QImage::Format_RGB32);
  bitmap.setPixel(0, 0, qRgb(0, 0, 0));
  bitmap.setPixel(1, 0, kMagenta);
  bitmap.setPixel(2, 0, qRgb(255, 255, 255));
  bitmap.setPixel(0, 1, qRgb(255, 255, 255));
  // Not quite black, to show that a dark grey is embossed as well.
  bitmap.setPixel(1, 1, qRgb(60, 60, 60));
  bitmap.setPixel(2, 1, qRgb(255, 0, 255));
  // Three different values tell which role painted a pixel. qRgb sets the alpha byte, so none of
  // them can be mistaken for the 0 that marks a transparent pixel in the table below.
  const QRgb face = qRgb(1, 1, 1), hi = qRgb(2, 2, 2), sh = qRgb(3, 3, 3);
  // The transparent colour is passed without an alpha byte and must still match the opaque magenta
  // pixels.
  const QImage out = ui::EmbossBitmap(bitmap, 0xFF00FF, face, hi, sh);
  ASSERT_EQ(out.size(), QSize(4, 3));
  const QRgb want[3][4] = {
      {sh, face, face, 0},
      {face, sh, face, 0},
      {0, 0, hi, 0},
  };
  // (1,1) is dark itself: its shadow covers the highlight of (0,0).
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      const QRgb got = out.pixel(x, y);
      if (want[y][x] == 0)
        EXPECT_EQ(qAlpha(got), 0) << x << "," << y;
      else
        EXPECT_EQ(got, want[y][x] | 0xFF000000) << x << "," << y;
    }
  const QImage masked = ui::MaskTransparentColor(bitmap, 0xFF00FF);
  EXPECT_EQ(qAlpha(masked.pixel(1, 0)), 0);
  EXPECT_EQ(qAlpha(masked.pixel(0, 0)), 255);
}

TEST(GradientButton, ToggleFlipsOnlyOnAReleaseInside) {
  QWidget window;
  CGradientButton button(&window);
  button.setGeometry(10, 10, 100, 30);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  button.SetButtonStyle(CGradientButton::kToggleButton);
  QSignalSpy clicked(&button, &QAbstractButton::clicked);

  QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(50, 15));
  // x = 150 lies outside the button, which is 100 wide, so this release ends the press without a
  // click or a change of state.
  QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(150, 15));
  EXPECT_FALSE(button.GetCheck());
  EXPECT_EQ(clicked.count(), 0);

  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(50, 15));
  EXPECT_TRUE(button.GetCheck());
  EXPECT_EQ(clicked.count(), 1);
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(50, 15));
  EXPECT_FALSE(button.GetCheck());
  EXPECT_EQ(clicked.count(), 2);

  // A push button keeps no check; leaving the toggle style clears it.
  button.SetCheck(true);
  button.SetButtonStyle(CGradientButton::kPushButton);
  EXPECT_FALSE(button.GetCheck());
  // The state is read only after the click, so the check holds whether SetCheck is ignored for a
  // push button or the click clears it. The click itself is still reported.
  button.SetCheck(true);
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(50, 15));
  EXPECT_FALSE(button.GetCheck());
  EXPECT_EQ(clicked.count(), 3);
}

TEST(GradientButton, GoldenToggleUncheckedCheckedAndDisabled) {
  std::vector<QImage> shots;
  // The states in order are enabled unchecked, enabled checked, disabled unchecked and disabled
  // checked; shots[0] to shots[3] below rely on this order.
  for (int state = 0; state < 4; ++state) {
    CGradientButton button;
    UseFixedLook(button);
    button.resize(110, 28);
    button.setText("Snap to the grid points");
    button.SetButtonStyle(CGradientButton::kToggleButton);
    button.SetGradientMode(CGradientButton::kCaptionLeft);
    button.SetColors(ToolBitmap());
    button.SetCheck(state == 1 || state == 3);
    button.setEnabled(state < 2);
    shots.push_back(Shot(button));
  }
  // Enabled: the transparent colour never shows; disabled: the black square is embossed in the
  // shadow colour with the highlight one pixel right and down.
  EXPECT_FALSE(HasColor(shots[0], kMagenta));
  EXPECT_FALSE(HasColor(shots[2], kMagenta));
  const QPalette pal = Fusion()->standardPalette();
  // The bitmap is centred vertically, at row 6. With a left margin of 5, the corner (3,3) of its
  // black square lands on (8,9) of the button.
  const int top = (28 - 16) / 2;
  EXPECT_EQ(shots[0].pixel(5 + 3, top + 3), qRgb(0, 0, 0));
  EXPECT_EQ(shots[2].pixel(5 + 3, top + 3), pal.color(QPalette::Dark).rgb());
  // The square's shadow ends at bitmap pixel 12, so at (13,13), which is (18,19) on the button,
  // the highlight is left uncovered.
  EXPECT_EQ(shots[2].pixel(5 + 13, top + 13), pal.color(QPalette::Light).rgb());
  EXPECT_NE(shots[0], shots[1]);  // the checked caption is heavier and the face pushed in
  ExpectMatchesGolden(SideBySide(shots), "ui_toggle_buttons");
}

TEST(GradientButton, CaptionIsCutWithAnEllipsis) {
  CGradientButton button;
  UseFixedLook(button);
  button.resize(110, 28);
  button.SetGradientMode(CGradientButton::kCaptionLeft);
  button.SetColors(ToolBitmap());
  const QString caption = "Snap to the grid points";
  button.setText(caption);
  // The text that the caption's room takes.
  const int room = 110 - (5 + 16 + 5);
  const QFontMetrics metrics(button.font());
  // If the caption fitted, nothing would be cut and the comparison at the end would prove nothing.
  ASSERT_GT(metrics.horizontalAdvance(caption), room);
  const QString cut = metrics.elidedText(caption, Qt::ElideRight, room);
  EXPECT_TRUE(cut.endsWith(QChar(0x2026)));

  // Set up like the first button except for its text, so any difference between the two shots must
  // come from the drawn caption.
  CGradientButton shortOne;
  UseFixedLook(shortOne);
  shortOne.resize(110, 28);
  shortOne.SetGradientMode(CGradientButton::kCaptionLeft);
  shortOne.SetColors(ToolBitmap());
  shortOne.setText(cut);
  // Drawn with the long caption, the button shows exactly the cut text.
  EXPECT_EQ(Shot(button), Shot(shortOne));
}

TEST(HoverButton, ThreeFramesOfABitmapOneColumnTooWide) {
  // Frames of 10 x 12: red, green, blue, then one yellow column left over.
  QImage bitmap(31, 12, QImage::Format_RGB32);
  QPainter p(&bitmap);
  p.fillRect(0, 0, 10, 12, Qt::red);
  p.fillRect(10, 0, 10, 12, Qt::green);
  p.fillRect(20, 0, 10, 12, Qt::blue);
  p.fillRect(30, 0, 1, 12, Qt::yellow);
  // Painting has to be finished before the image is handed to the button.
  p.end();

  QWidget window;
  window.resize(100, 100);
  CHoverButton button(&window);
  button.move(20, 30);
  // LoadBitmap returns 1 on success and sizes the button to one frame while keeping its position.
  // A width of 31 divided by three gives 10; the remaining column belongs to no frame.
  ASSERT_EQ(button.LoadBitmap(bitmap), 1);
  EXPECT_EQ(button.GetFrameSize(), QSize(10, 12));
  EXPECT_EQ(button.geometry(), QRect(20, 30, 10, 12));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  const QImage normal = Shot(button);
  button.setDown(true);
  const QImage pressed = Shot(button);
  button.setDown(false);
  // The move is built by hand and sent straight to the button, so the test does not depend on
  // where the real cursor is.
  QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), button.mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&button, &move);
  EXPECT_FALSE(button.IsHover());
  // Hovering starts some time after the move, so the event loop has to run. The loop stops as soon
  // as the state is set and gives up after 200 waits of 5 ms, about a second. Leaving, by
  // contrast, takes effect at once.
  for (int i = 0; i < 200 && !button.IsHover(); ++i) QTest::qWait(5);
  ASSERT_TRUE(button.IsHover());
  const QImage hovered = Shot(button);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&button, &leave);
  EXPECT_FALSE(button.IsHover());
  const QImage left = Shot(button);

  // The frames are used in the order normal, pressed, hovered, and leaving brings back the first.
  // Checking two opposite corners shows that a frame fills the button without a shift, and no shot
  // may contain the yellow of the spare column.
  const std::pair<const QImage*, QRgb> frames[] = {{&normal, qRgb(255, 0, 0)},
                                                   {&pressed, qRgb(0, 255, 0)},
                                                   {&hovered, qRgb(0, 0, 255)},
                                                   {&left, qRgb(255, 0, 0)}};
  for (const auto& [shot, colour] : frames) {
    ASSERT_EQ(shot->size(), QSize(10, 12));
    EXPECT_EQ(shot->pixel(0, 0), colour);
    EXPECT_EQ(shot->pixel(9, 11), colour);
    EXPECT_FALSE(HasColor(*shot, qRgb(255, 255, 0)));
  }
  ExpectMatchesGolden(SideBySide({normal, pressed, hovered}), "ui_hover_button_frames");
}

TEST(HoverButton, MapsTheThreeDColoursAndKeepsTheToolTip) {
  QImage bitmap(3, 1, QImage::Format_RGB32);
  bitmap.setPixel(0, 0, qRgb(192, 192, 192));
  bitmap.setPixel(1, 0, qRgb(128, 128, 128));
  bitmap.setPixel(2, 0, qRgb(10, 20, 30));
  CHoverButton button;
  ASSERT_EQ(button.LoadBitmap(bitmap), 1);
  // A null image is refused with 0.
  EXPECT_EQ(button.LoadBitmap(QImage()), 0);
  // The greys 192 and 128 become the palette's Button and Dark colours; a pixel of another colour
  // passes through unchanged.
  const QImage mapped = ui::MapSystemColors(bitmap, button.palette());
  EXPECT_EQ(mapped.pixel(0, 0), button.palette().color(QPalette::Button).rgb());
  EXPECT_EQ(mapped.pixel(1, 0), button.palette().color(QPalette::Dark).rgb());
  EXPECT_EQ(mapped.pixel(2, 0), qRgb(10, 20, 30));
  button.SetToolTipText("Add a former", true);
  EXPECT_EQ(button.toolTip(), "Add a former");
  // With false the tip is removed, even though a text is given.
  button.SetToolTipText("Add a former", false);
  EXPECT_TRUE(button.toolTip().isEmpty());
}

TEST(HyperLinkStatic, ClicksReachTheParentOnlyAsALink) {
  QWidget window;
  CHyperLinkStatic link(&window);
  link.setText("www.example.invalid");
  link.setGeometry(0, 0, 150, 20);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QSignalSpy clicked(&link, &CHyperLinkStatic::clicked);
  QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(clicked.count(), 1);
  // When it is no longer a link the control swallows the click, so the count stays at 1.
  link.SetLink(false);
  QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(clicked.count(), 1);

  link.SetTextColor(0xFF0000);  // blue as 0x00BBGGRR
  EXPECT_EQ(link.palette().color(QPalette::WindowText), QColor(0, 0, 255));
  link.SetLinkCursor(QCursor(Qt::PointingHandCursor));
  EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
  const QImage shot = Shot(link);
  // (149,19) is the last pixel of the 150 x 20 control, away from the text, and so shows the
  // background.
  EXPECT_EQ(QColor(shot.pixel(149, 19)), link.palette().color(QPalette::Button));
  EXPECT_TRUE(HasColor(shot, qRgb(0, 0, 255)));
}
