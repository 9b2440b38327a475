// GIF writing checked through two readers (Qt's and giflib's), saving by format code, and the
// kit's nearest-pixel resampling, cropping and grey conversion.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>
#include <filesystem>

#include "platform/Image.h"
#include "support/TestSupport.h"

using namespace platform;

namespace {

// A two-colour image with palette black, white; pixel (x, y) is white when (x * 7 + y * 3) % 5 < 2.
QImage MonoPattern(int w, int h) {
  QImage image(w, h, QImage::Format_Mono);
  // The pixels store indexes into this table: 0 is black, 1 is white.
  image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, (x * 7 + y * 3) % 5 < 2 ? 1 : 0);
  return image;
}

// An 8-bit image of n palette colours, index (x + 2y) % n.
QImage IndexedPattern(int w, int h, const QList<QRgb>& table) {
  QImage image(w, h, QImage::Format_Indexed8);
  image.setColorTable(table);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixel(x, y, uint((x + 2 * y) % int(table.size())));
  return image;
}

// Entry i is the grey of brightness i, so index and brightness are the same number.
QList<QRgb> GreyTable() {
  QList<QRgb> grey;
  for (int i = 0; i < 256; ++i) grey.push_back(qRgb(i, i, i));
  return grey;
}

// Zero sizes mean that the file could not be read, -1 that it has no transparent colour.
struct GifRead {
  int width = 0, height = 0, colours = 0, transparent = -1;
  std::vector<uint8_t> indexes;
  std::vector<QRgb> palette;
};

// The file as giflib reads it: first frame's indexes, the global palette, the transparent index.
GifRead ReadWithGiflib(const std::string& path) {
  GifRead out;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  // The caller sees the failure as a width of 0, which its ASSERT stops on.
  if (!gif) return out;
  if (DGifSlurp(gif) == GIF_OK && gif->ImageCount >= 1) {
    out.width = gif->SWidth;
    out.height = gif->SHeight;
    // The global palette is optional in a GIF, so the pointer can be null.
    const ColorMapObject* map = gif->SColorMap;
    out.colours = map ? map->ColorCount : 0;
    for (int i = 0; i < out.colours; ++i)
      out.palette.push_back(qRgb(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue));
    const SavedImage& frame = gif->SavedImages[0];
    // Copied because DGifCloseFile frees the frames; size_t keeps the product from being formed in
    // int.
    out.indexes.assign(frame.RasterBits,
                       frame.RasterBits + size_t(frame.ImageDesc.Width) * frame.ImageDesc.Height);
    GraphicsControlBlock block;
    // The block is absent in files without such an extension, and then the -1 stays.
    if (DGifSavedExtensionToGCB(gif, 0, &block) == GIF_OK) out.transparent = block.TransparentColor;
  }
  DGifCloseFile(gif, &error);
  return out;
}

}  // namespace

TEST(ImageGif, WrittenFilesReadBackAlikeThroughQtAndGiflib) {
  testsupport::ScratchFolder folder;
  QList<QRgb> five = {qRgb(255, 0, 0), qRgb(0, 128, 0), qRgb(0, 0, 255), qRgb(10, 20, 30),
                      qRgb(255, 255, 255)};
  // Same colours as before, but entry 3 has alpha 0, so the file must name index 3 as transparent.
  QList<QRgb> withClear = five;
  withClear[3] = qRgba(10, 20, 30, 0);
  // GIF palettes hold a power of two entries, so five colours take 8 places, the last three being
  // filler.
  struct Case {
    const char* name;
    QImage image;
    int colours;  // palette entries in the file
    int transparent;
  } cases[] = {
      {"mono", MonoPattern(37, 11), 2, -1},
      {"grey", IndexedPattern(300, 7, GreyTable()), 256, -1},
      {"five", IndexedPattern(13, 9, five), 8, -1},
      {"clear", IndexedPattern(13, 9, withClear), 8, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CImage image;
    image.SetImage(c.image, 0, 0);
    const std::string path = folder.File(std::string(c.name) + ".gif");
    ASSERT_TRUE(image.Save(path, IMAGE_FORMAT_GIF)) << image.GetLastError();
    // No temporary file may be left beside the finished one.
    EXPECT_FALSE(testsupport::Exists(path + ".tmp"));

    const GifRead gif = ReadWithGiflib(path);
    // The sizes have to agree before the loops below use them to index into the pixels.
    ASSERT_EQ(gif.width, c.image.width());
    ASSERT_EQ(gif.height, c.image.height());
    EXPECT_EQ(gif.colours, c.colours);
    EXPECT_EQ(gif.transparent, c.transparent);
    const QList<QRgb> table = c.image.colorTable();
    // Only the source's own entries are compared, not the filler. A GIF palette has no alpha and
    // the reader makes every entry opaque, hence the added 0xFF000000, which matters for the
    // cleared entry 3.
    for (int i = 0; i < int(table.size()); ++i)
      EXPECT_EQ(gif.palette[size_t(i)], table[i] | 0xFF000000u) << i;
    // One flag for the whole image, so that a mismatch gives one message instead of up to 2100 for
    // the 300 x 7 case.
    bool same = true;
    for (int y = 0; y < gif.height; ++y)
      for (int x = 0; x < gif.width; ++x)
        same = same && gif.indexes[size_t(y) * gif.width + x] == c.image.pixelIndex(x, y);
    EXPECT_TRUE(same) << "indexes as giflib reads them";

    QImageReader reader(QString::fromStdString(path));
    const QImage qt = reader.read();
    ASSERT_FALSE(qt.isNull());
    QImage expected = c.image.convertToFormat(QImage::Format_ARGB32);
    // Different sizes skip the loop, which would otherwise read outside the smaller image.
    same = qt.size() == expected.size();
    for (int y = 0; same && y < qt.height(); ++y)
      for (int x = 0; x < qt.width(); ++x) {
        const QRgb want = expected.pixel(x, y), got = qt.pixel(x, y);
        // Where the source is fully transparent only the alpha counts, since the colour behind it
        // is never seen.
        same = same && (qAlpha(want) == 0 ? qAlpha(got) == 0 : got == want);
      }
    EXPECT_TRUE(same) << "colours as Qt reads them";

    CImage back;
    ASSERT_TRUE(back.Load(path, IMAGE_FORMAT_GIF));
    EXPECT_EQ(std::pair(back.GetWidth(), back.GetHeight()), std::pair(c.image.width(), c.image.height()));
  }
}

TEST(ImageGif, SaveByFormatCodeAndFailuresKeepTheOldFile) {
  testsupport::ScratchFolder folder;
  CImage image;
  image.SetImage(IndexedPattern(6, 4, GreyTable()), 0, 0);
  for (int format : {IMAGE_FORMAT_PNG, IMAGE_FORMAT_BMP, IMAGE_FORMAT_TIF}) {
    // The name has no extension, so only the code can decide the format on saving and on loading.
    const std::string path = folder.File("f" + std::to_string(format));
    ASSERT_TRUE(image.Save(path, format)) << format;
    CImage back;
    ASSERT_TRUE(back.Load(path, format)) << format;
    // The bottom right pixel of the 6 x 4 pattern, with index 5 + 2 * 3 = 11.
    EXPECT_EQ(back.GetQImage().pixel(5, 3), image.GetQImage().pixel(5, 3)) << format;
  }
  // A code without a writer writes nothing.
  EXPECT_FALSE(image.Save(folder.File("x.unknown"), IMAGE_FORMAT_UNKNOWN));
  EXPECT_FALSE(testsupport::Exists(folder.File("x.unknown")));
  EXPECT_FALSE(CImage().Save(folder.File("empty.gif"), IMAGE_FORMAT_GIF));

  // A target that cannot be replaced (a folder of that name) fails and is left as it was.
  const std::string blocked = folder.File("blocked.gif");
  // A folder with something in it cannot be replaced by a file, so the save must fail and also
  // clear away its temporary file.
  std::filesystem::create_directory(blocked);
  testsupport::WriteText(blocked + "/inside", "kept");
  EXPECT_FALSE(image.Save(blocked, IMAGE_FORMAT_GIF));
  EXPECT_EQ(testsupport::ReadText(blocked + "/inside"), "kept");
  EXPECT_FALSE(testsupport::Exists(blocked + ".tmp"));
  EXPECT_FALSE(image.Save(folder.File("missing/x.gif"), IMAGE_FORMAT_GIF));
}

TEST(ImageGif, NearestPixelResamplingTakesTheTruncatedSourcePosition) {
  // One source each of 1, 8 and 32 bits per pixel, as each depth stores its pixels differently.
  const QImage sources[] = {MonoPattern(7, 5), IndexedPattern(7, 5, GreyTable()),
                            IndexedPattern(7, 5, GreyTable()).convertToFormat(QImage::Format_RGB32)};
  for (const QImage& source : sources) {
    // Covers shrinking one side while the other grows, keeping one side, and the extreme of a
    // single pixel.
    for (auto [w, h] : {std::pair(3, 11), std::pair(14, 5), std::pair(7, 2), std::pair(1, 1)}) {
      SCOPED_TRACE(std::to_string(source.depth()) + " bits to " + std::to_string(w) + "x" +
                   std::to_string(h));
      CImage image;
      image.SetImage(source, 0, 0);
      const int bpp = image.GetBpp();
      ASSERT_TRUE(image.ResampleNearest(w, h));
      const QImage& out = image.GetQImage();
      ASSERT_EQ(std::pair(out.width(), out.height()), std::pair(w, h));
      // Palette images must stay palette images; picking whole pixels needs no new colours.
      EXPECT_EQ(image.GetBpp(), bpp);
      // Integer division drops the fraction: at w = 3 the columns 0, 1 and 2 come from source
      // columns 0, 2 and 4.
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          ASSERT_EQ(out.pixel(x, y), source.pixel(x * 7 / w, y * 5 / h)) << x << "," << y;
    }
  }
  CImage image;
  image.SetImage(MonoPattern(7, 5), 0, 0);
  EXPECT_FALSE(image.ResampleNearest(0, 5));
  // 32768 x 32768 would be 2^30 pixels. Refused sizes leave the image as it was, which the width
  // of 7 below confirms.
  EXPECT_FALSE(image.ResampleNearest(1 << 15, 1 << 15)) << "beyond the pixel limit";
  EXPECT_EQ(image.GetWidth(), 7);
  EXPECT_FALSE(CImage().ResampleNearest(3, 3));
}

TEST(ImageGif, CropClipsToTheImageAndGreyUsesTheBrightness) {
  CImage image;
  image.SetImage(IndexedPattern(10, 8, GreyTable()), 0, 0);
  // Of the 10 x 10 asked for, 10 - 6 = 4 columns and 8 - 5 = 3 rows lie inside. The old pixel (6,
  // 5) becomes (0, 0).
  ASSERT_TRUE(image.Crop(6, 5, 10, 10));
  EXPECT_EQ(std::pair(image.GetWidth(), image.GetHeight()), std::pair(4, 3));
  EXPECT_EQ(image.GetQImage().pixelIndex(0, 0), (6 + 2 * 5) % 256);
  // The image is now 4 wide, so column 4 is the first one beyond it.
  EXPECT_FALSE(image.Crop(4, 0, 2, 2)) << "outside the image";
  // From -5 with size 5 the area ends just before 0 and shares no pixel with the image. The failed
  // crops must not change it.
  EXPECT_FALSE(image.Crop(-5, -5, 5, 5)) << "touching the corner only";
  EXPECT_EQ(image.GetWidth(), 4);

  // Red, green, blue, white, black and a mid colour as palette and as true colour.
  const QList<QRgb> colours = {qRgb(255, 0, 0),     qRgb(0, 255, 0), qRgb(0, 0, 255),
                               qRgb(255, 255, 255), qRgb(0, 0, 0),   qRgb(100, 150, 200)};
  // These fit the weights 0.299, 0.587 and 0.114, rounded: (100, 150, 200) gives 29.9 + 88.05 +
  // 22.8 = 140.75, so 141.
  const int greys[] = {76, 150, 29, 255, 0, 141};
  for (bool trueColour : {false, true}) {
    // With six colours in one row, pixel x has colour x, so greys[x] is its expected value.
    QImage source = IndexedPattern(6, 1, colours);
    if (trueColour) source = source.convertToFormat(QImage::Format_RGB32);
    CImage grey;
    grey.SetImage(source, 0, 0);
    ASSERT_TRUE(grey.GrayScale());
    EXPECT_EQ(grey.GetBpp(), 8);
    EXPECT_EQ(grey.GetNumColors(), 256);
    // 77 is 0x4D: each palette entry is its own grey, which lets the loop below read brightness
    // from the index.
    EXPECT_EQ(grey.GetPaletteColor(77), 0x4D4D4Du);
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(grey.GetQImage().pixelIndex(x, 0), greys[x]) << x << " " << trueColour;
  }
  CImage mono;
  mono.SetImage(MonoPattern(5, 2), 0, 0);
  ASSERT_TRUE(mono.GrayScale());
  // Pixel (0, 0) is white as 0 % 5 = 0; pixel (2, 0) is black as 14 % 5 = 4. The old indexes 1 and
  // 0 must become 255 and 0.
  EXPECT_EQ(mono.GetQImage().pixelIndex(0, 0), 255);
  EXPECT_EQ(mono.GetQImage().pixelIndex(2, 0), 0);
  EXPECT_FALSE(CImage().GrayScale());
}

TEST(ImageGif, ReadingKeepsTheFilePaletteInPlaceAndSize) {
  testsupport::ScratchFolder folder;
  // All white on a black and white palette: one colour used, two in the file.
  QImage white = MonoPattern(4, 4);
  // On a palette image fill takes an index, here that of white.
  white.fill(1);
  QImage grey = IndexedPattern(16, 16, GreyTable());
  // The palettes have 2, 256 and 2 entries, all powers of two, so no filler can raise the count
  // read back. Each pass writes over the file of the one before.
  for (const QImage& source : {white, grey, MonoPattern(9, 3)}) {
    CImage image;
    image.SetImage(source, 0, 0);
    const std::string path = folder.File("p.gif");
    ASSERT_TRUE(image.Save(path, IMAGE_FORMAT_GIF));
    CImage back;
    ASSERT_TRUE(back.Load(path, IMAGE_FORMAT_GIF));
    // A reader that dropped unused entries would give 1 for the white image, and one that sorted
    // them would change the indexes compared below.
    EXPECT_EQ(back.GetNumColors(), int(source.colorCount()));
    for (int y = 0; y < source.height(); ++y)
      for (int x = 0; x < source.width(); ++x)
        ASSERT_EQ(back.GetQImage().pixelIndex(x, y), source.pixelIndex(x, y)) << x << "," << y;
  }
}
