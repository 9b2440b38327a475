// The image kit's turns, mirror and flip (exact permutations where they must be), the white
// corners of a free rotation, the screen bitmap and the white veil; a turned GIF read back.
#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>
#include <cmath>
#include <functional>
#include <numbers>

#include "platform/Image.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

QImage Pattern(QImage::Format format, int w, int h) {
  QImage image(w, h, format);
  if (format == QImage::Format_Mono) image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  if (format == QImage::Format_Indexed8) {
    QList<QRgb> table;
    for (int i = 0; i < 7; ++i) table.push_back(qRgb(30 * i, 200 - 20 * i, 10 * i));
    image.setColorTable(table);
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int v = x * 31 + y * 17 + (x * y) % 5;
      if (format == QImage::Format_RGB32)
        image.setPixel(x, y, qRgb(v % 256, (v / 3) % 256, (x ^ y) % 256));
      else
        image.setPixel(x, y, uint(v % (format == QImage::Format_Mono ? 2 : 7)));
    }
  return image;
}

CImage Make(const QImage& q) {
  CImage image;
  image.SetImage(q, 0, 0);
  return image;
}

TEST(ImageOps, QuarterTurnsMirrorAndFlipArePixelPermutations) {
  for (QImage::Format format : {QImage::Format_Mono, QImage::Format_Indexed8, QImage::Format_RGB32}) {
    SCOPED_TRACE(int(format));
    const int w = 13, h = 7;
    const QImage src = Pattern(format, w, h);
    struct Case {
      double degrees;
      int width, height;
      // Source pixel of target (x, y).
      std::function<QPoint(int, int)> from;
    };
    const Case cases[] = {
        {90, h, w, [&](int x, int y) { return QPoint(y, h - 1 - x); }},
        {-270, h, w, [&](int x, int y) { return QPoint(y, h - 1 - x); }},
        {180, w, h, [&](int x, int y) { return QPoint(w - 1 - x, h - 1 - y); }},
        {270, h, w, [&](int x, int y) { return QPoint(w - 1 - y, x); }},
        {-90, h, w, [&](int x, int y) { return QPoint(w - 1 - y, x); }},
        {720, w, h, [&](int x, int y) { return QPoint(x, y); }},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.degrees);
      CImage image = Make(src);
      ASSERT_TRUE(RotateImage(image, c.degrees));
      const QImage& out = image.GetQImage();
      ASSERT_EQ(out.size(), QSize(c.width, c.height));
      EXPECT_EQ(out.format(), src.format());
      EXPECT_EQ(out.colorTable(), src.colorTable());
      for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
          ASSERT_EQ(out.pixel(x, y), src.pixel(c.from(x, y))) << x << "," << y;
    }
    CImage mirrored = Make(src), flipped = Make(src);
    ASSERT_TRUE(MirrorImage(mirrored));
    ASSERT_TRUE(FlipImage(flipped));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        ASSERT_EQ(mirrored.GetQImage().pixel(x, y), src.pixel(w - 1 - x, y));
        ASSERT_EQ(flipped.GetQImage().pixel(x, y), src.pixel(x, h - 1 - y));
      }
  }
}

// A free rotation: the bounding box of the turned rectangle, white where no source pixel lies, and a
// marked pixel carried about the old centre onto the new one (the views' point mapping).
TEST(ImageOps, FreeRotationGrowsToTheBoundingBoxWithWhiteCorners) {
  QImage src(200, 100, QImage::Format_Indexed8);
  src.setColorTable({qRgb(90, 90, 90), qRgb(255, 0, 0)});  // no white in the palette
  src.fill(0u);
  src.setPixel(150, 30, 1);
  CImage image = Make(src);
  ASSERT_TRUE(RotateImage(image, 30.0));
  const QImage& out = image.GetQImage();
  const double a = 30.0 * std::numbers::pi / 180.0;
  EXPECT_EQ(out.width(), int(std::ceil(200 * std::cos(a) + 100 * std::sin(a))));   // 224
  EXPECT_EQ(out.height(), int(std::ceil(200 * std::sin(a) + 100 * std::cos(a))));  // 187
  ASSERT_EQ(out.colorCount(), 3);
  EXPECT_EQ(out.color(2), qRgb(255, 255, 255));
  EXPECT_EQ(out.pixelIndex(0, 0), 2);
  EXPECT_EQ(out.pixelIndex(out.width() - 1, out.height() - 1), 2);
  EXPECT_EQ(out.pixelIndex(out.width() / 2, out.height() / 2), 0);
  // (150.5, 30.5) from the centre (100, 50), turned clockwise by 30 degrees about the new centre.
  const double dx = 50.5, dy = -19.5;
  const double nx = out.width() / 2.0 + dx * std::cos(a) - dy * std::sin(a);
  const double ny = out.height() / 2.0 + dx * std::sin(a) + dy * std::cos(a);
  EXPECT_EQ(out.pixelIndex(int(nx), int(ny)), 1);
  int red = 0;
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) red += out.pixelIndex(x, y) == 1;
  EXPECT_GE(red, 1);
  EXPECT_LE(red, 2);

  // A two-colour image keeps its two entries; the corners take its white.
  CImage mono = Make(Pattern(QImage::Format_Mono, 40, 20));
  ASSERT_TRUE(RotateImage(mono, -10.0));
  EXPECT_EQ(mono.GetBpp(), 1);
  EXPECT_EQ(mono.GetQImage().colorTable(), QList<QRgb>({qRgb(255, 255, 255), qRgb(0, 0, 0)}));
  EXPECT_EQ(mono.GetQImage().pixel(0, 0), qRgb(255, 255, 255));

  CImage empty;
  EXPECT_FALSE(RotateImage(empty, 10.0));
  CImage keep = Make(src);
  EXPECT_FALSE(RotateImage(keep, std::nan("")));
  EXPECT_EQ(keep.GetWidth(), 200);
}

TEST(ImageOps, ScreenBitmapAndWhiteVeil) {
  QImage src(4, 2, QImage::Format_Indexed8);
  src.setColorTable({qRgb(0, 0, 0), qRgb(100, 50, 200), qRgba(0, 0, 0, 0)});
  src.fill(1u);
  src.setPixel(0, 0, 0);
  src.setPixel(3, 1, 2);
  QImage screen = ToScreenBitmap(Make(src));
  ASSERT_EQ(screen.format(), QImage::Format_RGB32);
  EXPECT_EQ(screen.pixel(3, 1), qRgb(255, 255, 255));  // transparent on white
  EXPECT_EQ(screen.pixel(1, 0), qRgb(100, 50, 200));
  struct Case {
    int alpha;
    QRgb black, colour;
  };
  for (const Case& c :
       {Case{0, qRgb(0, 0, 0), qRgb(100, 50, 200)}, Case{128, qRgb(128, 128, 128), qRgb(178, 153, 228)},
        Case{255, qRgb(255, 255, 255), qRgb(255, 255, 255)}}) {
    QImage veiled = screen;
    BlendWhiteVeil(veiled, c.alpha);
    EXPECT_EQ(veiled.pixel(0, 0), c.black) << c.alpha;
    EXPECT_EQ(veiled.pixel(1, 0), c.colour) << c.alpha;
  }
  EXPECT_TRUE(ToScreenBitmap(CImage()).isNull());
}

// A plan picture as the views save it: an 8-bit grey image turned and written as GIF reads back
// through Qt's reader with the same size and pixels, and through the kit with the same palette.
TEST(ImageOps, TurnedGreyImageSavesAsGifAndReadsBack) {
  testsupport::ScratchFolder folder;
  CImage image;
  ASSERT_TRUE(image.Load(testsupport::DataPath("images/hopper.png"), IMAGE_FORMAT_PNG));
  ASSERT_GT(image.GetBpp(), 8);
  ASSERT_TRUE(image.GrayScale());
  ASSERT_TRUE(RotateImage(image, 3.7));
  const std::string path = folder.Path() + "/SideView.gif";
  ASSERT_TRUE(image.Save(path, IMAGE_FORMAT_GIF));
  QImageReader reader(QString::fromStdString(path));
  const QImage back = reader.read();
  ASSERT_FALSE(back.isNull());
  const QImage& saved = image.GetQImage();
  ASSERT_EQ(back.size(), saved.size());
  CImage kit;
  ASSERT_TRUE(kit.Load(path, IMAGE_FORMAT_GIF));
  EXPECT_EQ(kit.GetBpp(), 8);
  EXPECT_EQ(kit.GetQImage().colorTable(), saved.colorTable());
  for (int y = 0; y < back.height(); y += 7)
    for (int x = 0; x < back.width(); x += 5) ASSERT_EQ(back.pixel(x, y), saved.pixel(x, y));
  EXPECT_EQ(back.pixel(0, 0), qRgb(255, 255, 255));
}

}  // namespace
