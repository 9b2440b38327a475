// The image kit's writers: every format keeps the pixels, the palette of 1- and 8-bit images and
// (but GIF and TGA, which have no room for it) the resolution, read back through the kit's readers.
#include <gtest/gtest.h>

#include <QImage>

#include "platform/Image.h"
#include "platform/ImageCodecs.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

// A width of 37 leaves unused bits and bytes at the end of rows: at 1 bit a row fills 4 bytes and
// 5 bits of a fifth, and at 8 bits QImage pads 37 bytes to 40. A writer that mixed up padding and
// pixels would give a wrong picture.
QImage Pattern(QImage::Format format) {
  QImage image(37, 21, format);
  if (format == QImage::Format_Mono) {
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, (x * 3 + y) % 5 == 0 ? 0 : 1);
  } else if (format == QImage::Format_Indexed8) {
    QList<QRgb> grey;
    for (int i = 0; i < 256; ++i) grey.push_back(qRgb(i, i, i));
    image.setColorTable(grey);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, uint((x * 7 + y * 13) & 0xFF));
  } else {
    // The largest values are 36 * 6 = 216, 20 * 12 = 240 and 56 * 4 = 224, so no channel passes
    // 255. The channels follow different slopes, which makes a swapped order visible.
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 6, y * 12, (x + y) * 4));
  }
  return image;
}

}  // namespace

TEST(ImageWriters, EveryFormatReadsBackWithPaletteAndResolution) {
  testsupport::ScratchFolder folder;
  struct Case {
    int format;
    QImage::Format pixels;
    // exact asks for equal pixels and is false for JPEG, which loses detail. keepsDpi is false
    // where the format does not bring the resolution back.
    bool exact, keepsDpi;
    int bpp;
  };
  const Case cases[] = {
      {IMAGE_FORMAT_PNG, QImage::Format_Mono, true, true, 1},
      {IMAGE_FORMAT_PNG, QImage::Format_Indexed8, true, true, 8},
      {IMAGE_FORMAT_PNG, QImage::Format_RGB32, true, true, 24},
      {IMAGE_FORMAT_BMP, QImage::Format_Mono, true, true, 1},
      {IMAGE_FORMAT_BMP, QImage::Format_Indexed8, true, true, 8},
      {IMAGE_FORMAT_BMP, QImage::Format_RGB32, true, true, 24},
      {IMAGE_FORMAT_PCX, QImage::Format_Mono, true, true, 1},
      {IMAGE_FORMAT_PCX, QImage::Format_Indexed8, true, true, 8},
      {IMAGE_FORMAT_PCX, QImage::Format_RGB32, true, true, 24},
      {IMAGE_FORMAT_TGA, QImage::Format_Indexed8, true, false, 8},
      {IMAGE_FORMAT_TGA, QImage::Format_RGB32, true, false, 24},
      {IMAGE_FORMAT_JPG, QImage::Format_Indexed8, false, true, 8},
      {IMAGE_FORMAT_JPG, QImage::Format_RGB32, false, true, 24},
      // Colour pixels of 3 bytes (plan pictures, scene tiles) are read as pixels, not as words.
      {IMAGE_FORMAT_PNG, QImage::Format_RGB888, true, true, 24},
      {IMAGE_FORMAT_BMP, QImage::Format_RGB888, true, true, 24},
      {IMAGE_FORMAT_PCX, QImage::Format_RGB888, true, true, 24},
      {IMAGE_FORMAT_TGA, QImage::Format_RGB888, true, false, 24},
      {IMAGE_FORMAT_JPG, QImage::Format_RGB888, false, true, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.format) + " " + std::to_string(int(c.pixels)));
    CImage image;
    // Different values across and down, so that swapped resolutions would fail.
    image.SetImage(Pattern(c.pixels), 150, 300);
    // The kit's own operations may leave 3-byte pixels (resampling onto white does).
    if (c.pixels == QImage::Format_RGB888) ASSERT_TRUE(image.StretchOnWhite(37, 21));
    const std::string path = folder.File("w" + std::to_string(c.format));
    ASSERT_TRUE(image.Save(path, c.format)) << image.GetLastError();
    CImage back;
    ASSERT_TRUE(back.Load(path, c.format)) << back.GetLastError();
    ASSERT_EQ(back.GetWidth(), 37);
    ASSERT_EQ(back.GetHeight(), 21);
    if (c.keepsDpi) {
      EXPECT_EQ(back.GetXDpi(), 150);
      EXPECT_EQ(back.GetYDpi(), 300);
    }
    if (c.format != IMAGE_FORMAT_JPG) {
      EXPECT_EQ(back.GetBpp(), c.bpp);
      if (c.bpp <= 8) EXPECT_EQ(back.GetNumColors(), c.bpp == 1 ? 2 : 256);
    }
    // Both sides become RGB32, so the comparison is of colours seen, whatever the palette or pixel
    // size behind them.
    const QImage a = image.GetQImage().convertToFormat(QImage::Format_RGB32);
    const QImage b = back.GetQImage().convertToFormat(QImage::Format_RGB32);
    // Collects the largest difference found in any one channel; the limit afterwards is 0 for
    // exact formats and 48 for JPEG.
    int worst = 0;
    for (int y = 0; y < 21; ++y)
      for (int x = 0; x < 37; ++x) {
        const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
        worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                          std::abs(qBlue(p) - qBlue(q))});
      }
    EXPECT_LE(worst, c.exact ? 0 : 48);
  }
}

TEST(ImageWriters, PcxRunsAndLimits) {
  // A row of 100 equal bytes codes as runs of at most 63; bytes of 0xC0 and above carry a count.
  QImage image(100, 1, QImage::Format_Indexed8);
  QList<QRgb> table;
  for (int i = 0; i < 256; ++i) table.push_back(qRgb(i, 0, 0));
  image.setColorTable(table);
  // 0xC5 has both top bits set, like a count byte, so it could not stand alone in the file even
  // once.
  image.fill(0xC5);
  std::vector<uint8_t> out;
  std::string error;
  ASSERT_TRUE(EncodePcx(image, 72, 72, out, error));
  // 128 bytes of header, two runs of 2 bytes, and the palette with its marker, 1 + 768. The check
  // must stop the test, as the lines below index into the output.
  ASSERT_GE(out.size(), 128u + 4u + 769u);
  // The count has six bits, so 100 is split into 63 and 37, coded as 0xFF and 0xE5, each followed
  // by the value 0xC5.
  EXPECT_EQ(out[128], 0xC0 | 63);
  EXPECT_EQ(out[129], 0xC5);
  EXPECT_EQ(out[130], 0xC0 | 37);
  EXPECT_EQ(out[131], 0xC5);
  EXPECT_EQ(out[132], 0x0C);
  // A width of 70000 does not fit the 16-bit size fields of PCX and JPEG, whose limit is 65535, so
  // the encoders must refuse it rather than write a shortened number.
  EXPECT_FALSE(EncodePcx(QImage(70000, 1, QImage::Format_RGB32), 0, 0, out, error));
  EXPECT_FALSE(EncodeTga(QImage(), out, error));
  EXPECT_FALSE(EncodeJpeg(QImage(70000, 1, QImage::Format_RGB32), 0, 0, out, error));
}
