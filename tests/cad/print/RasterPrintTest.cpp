// Raster layouts: image formats and colour modes, the image size, and the print into image files.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <numbers>

#include "cad/print/ImageFormatList.h"
#include "cad/print/RasterPrint.h"
#include "drawing/model/RenderContext.h"
#include "platform/Image.h"
#include "platform/MessageRecorder.h"
#include "support/PrintFixture.h"
#include "support/TestSupport.h"

namespace {

// Prints small drawings into image files, loads the files again and checks size, depth, palette
// and single pixels. RasterDocument supplies a sheet with known lines, and its Print passes the
// record, content and options to PrintSheetToRasterFile. Other tests look at the format list, the
// size calculation and the texts around them without printing. Pixel positions follow from the
// resolution and the sheet centre, and rows count downwards, so +y in the drawing means a smaller
// row number.
std::vector<int> Codes(const std::vector<SImageComboItem>& items) {
  std::vector<int> codes;
  for (const auto& i : items) codes.push_back(i.data);
  return codes;
}

// A raster layout of 190 x 277 mm, 10 mm margins, 150 dpi, 16M colours, with a cross through
// the sheet centre and a line from the centre towards +y.
struct RasterDocument : PrintDocument {
  // The first line runs between opposite corners of the 190 x 277 area, so it shows where the
  // margins end. The second is on one side of the centre only, so a turned or flipped picture can
  // be told apart.
  RasterDocument() {
    CPrintSheetData& r = Record();
    r.m_bPrintToRaster = 1;
    r.m_nRasterResolution = 150;
    r.m_nRasterColors = RASTER_16M_COLOURS;
    AddLine(Drawing(), -95, -138.5, 95, 138.5);
    AddLine(Drawing(), 0, 0, 0, 100);
  }
  // Builds a new context and content for each call and leaves the raster background switch as it
  // is by default. A test that needs the background has to set up its own options.
  ERasterPrintResult Print(const std::string& path, const std::string& type) {
    Record().m_strRasterType = type;
    CRenderContext ctx;
    SPrintPageOptions options;
    options.screenBitsPerPixel = 32;
    CCadPrintContent content(data, nullptr);
    return PrintSheetToRasterFile(Record(), path, ctx, content, options);
  }
};

bool IsWhite(const QImage& image, int x, int y) { return image.pixelColor(x, y) == QColor(Qt::white); }

}  // namespace

TEST(ImageFormatList, FormatsAndTheirColourModes) {
  const CImageFormatList list;
  ASSERT_EQ(list.GetCount(), 7);
  EXPECT_EQ(list.IndexOfExtension("PNG"), 4);
  // An unknown extension gives 0, the index of the first format, so the result alone does not tell
  // a miss from a hit on that format.
  EXPECT_EQ(list.IndexOfExtension("xyz"), 0);
  EXPECT_EQ(list.GetFilter(6), "File JPEG (*.jpg)|*.jpg||");
  EXPECT_EQ(list.GetImageFormat(3), platform::IMAGE_FORMAT_PCX);
  // GIF is a palette format and gets no code 3 for 16M colours; JPEG has no palette and gets no
  // code 2 for 256 colours.
  EXPECT_EQ(Codes(list.FillColourComboForExtension("gif")), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(Codes(list.FillColourComboForExtension("jpg")), (std::vector<int>{0, 1, 3}));
  EXPECT_EQ(Codes(list.FillColourComboForExtension("tif")), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(list.FillColourCombo(0)[3].text, "16M colors");
  // Seven formats have the indexes 0 to 6, so 7 is the first one past the end. Indexes out of
  // range are answered with false.
  EXPECT_FALSE(list.HasColourMode(7, 1));
  EXPECT_FALSE(list.HasColourMode(-1, 1));
  std::string path = "x";
  EXPECT_FALSE(list.BrowseFile(path, 9));
}

TEST(ImageFormatList, SizeTextsResolutionsAndNames) {
  PrintDocument doc(190.0, 277.0);
  CPrintSheetData& r = doc.Record();
  r.m_nRasterResolution = 150;
  // Area and margins make 210 x 297 mm: 210 / 25.4 * 150 = 1240.2 and 297 / 25.4 * 150 = 1753.9,
  // rounded to 1240 and 1754. A 10 mm margin is 59 pixels.
  SRasterSize size = ComputeRasterSize(r);
  EXPECT_EQ(size.width, 1240);
  EXPECT_EQ(size.height, 1754);
  EXPECT_EQ(size.marginX, 59);
  EXPECT_EQ(size.bitsPerPixel, 24);
  // 1240 * 1754 * 3 bytes are 6524880, which is 6372 when divided by 1024 and rounded.
  EXPECT_EQ(FormatRasterSize(size), "1240 x 1754 pixels\n6372 Kbytes");
  r.m_nRasterColors = RASTER_BLACK_WHITE;
  r.m_nRasterResolution = 254;
  // The margins of 1 mm on each side bring the sheet to 10 x 8 mm, or 100 x 80 pixels. At one bit
  // each that is 1000 bytes, with no padding of the rows counted.
  r.m_dAreaWidth = 10.0 - 2.0;
  r.m_dAreaHeight = 8.0 - 2.0;
  r.m_dRasterMarginX = r.m_dRasterMarginY = 1.0;
  size = ComputeRasterSize(r);
  EXPECT_EQ(FormatRasterSize(size), "100 x 80 pixels\n1000 bytes");
  // The result is held between 72 and 32767. Text without a number ends at the lower limit too,
  // while a leading blank is skipped.
  EXPECT_EQ(ParseRasterResolution("50"), 72);
  EXPECT_EQ(ParseRasterResolution("abc"), 72);
  EXPECT_EQ(ParseRasterResolution(" 300"), 300);
  EXPECT_EQ(ParseRasterResolution("99999"), 32767);
  EXPECT_EQ(ReplaceExtension("/a.b/c.tif", "png"), "/a.b/c.png");
  // The dot in the folder name is not taken for the start of an extension, so the new one is
  // appended.
  EXPECT_EQ(ReplaceExtension("/a.b/c", "png"), "/a.b/c.png");
  // Folders are cut off at either kind of slash, and a name of dots that stands for a folder
  // becomes empty.
  EXPECT_EQ(BareRasterFileName("../../etc/out.tif"), "out.tif");
  EXPECT_EQ(BareRasterFileName("C:\\maps\\plan.png"), "plan.png");
  EXPECT_EQ(BareRasterFileName(".."), "");
}

TEST(RasterPrint, AnA4AreaAt150DpiIn16MColours) {
  testsupport::ScratchFolder dir;
  platform::ScopedMessageRecorder messages;
  RasterDocument doc;
  ASSERT_EQ(doc.Print(dir.File("page.png"), "png"), ERasterPrintResult::written);
  EXPECT_TRUE(messages.messages.empty());
  platform::CImage image;
  ASSERT_TRUE(image.Load(dir.File("page.png"), platform::IMAGE_FORMAT_PNG));
  EXPECT_EQ(image.GetWidth(), 1240);
  EXPECT_EQ(image.GetHeight(), 1754);
  EXPECT_EQ(image.GetBpp(), 24);
  EXPECT_EQ(image.GetXDpi(), 150);
  EXPECT_EQ(image.GetYDpi(), 150);
  const QImage& q = image.GetQImage();
  // A white border of 59 pixels; the diagonal starts at the area's corner.
  for (int i = 0; i < 59; ++i) {
    EXPECT_TRUE(IsWhite(q, i, 1754 - 1 - i)) << i;
    EXPECT_TRUE(IsWhite(q, 1240 - 1 - i, i)) << i;
  }
  EXPECT_FALSE(IsWhite(q, 60, 1754 - 61));
  // The line towards +y goes up from the centre.
  EXPECT_FALSE(IsWhite(q, 620, 877 - 300));
  EXPECT_TRUE(IsWhite(q, 620 + 300, 877));
}

TEST(RasterPrint, ARotatedLayoutTurnsTheDrawingAboutTheCentre) {
  testsupport::ScratchFolder dir;
  RasterDocument doc;
  doc.Record().m_dRotation = std::numbers::pi / 2;
  ASSERT_EQ(doc.Print(dir.File("turned.bmp"), "bmp"), ERasterPrintResult::written);
  platform::CImage image;
  ASSERT_TRUE(image.Load(dir.File("turned.bmp"), platform::IMAGE_FORMAT_BMP));
  EXPECT_EQ(image.GetXDpi(), 150);
  const QImage& q = image.GetQImage();
  // Drawn turned by -90 degrees: the line towards +y now runs to the right of the centre.
  EXPECT_FALSE(IsWhite(q, 620 + 300, 877));
  EXPECT_TRUE(IsWhite(q, 620, 877 - 300));
}

TEST(RasterPrint, ColourModesKeepTheirPalettes) {
  testsupport::ScratchFolder dir;
  struct Case {
    int mode;
    std::string type;
    int bpp, colours;
  };
  // Grey and 256 colours need 8 bits and 256 palette entries, black and white 1 bit and 2 entries.
  for (const Case& c : {Case{RASTER_GREY, "png", 8, 256}, Case{RASTER_256_COLOURS, "gif", 8, 256},
                        Case{RASTER_BLACK_WHITE, "tif", 1, 2}, Case{RASTER_GREY, "pcx", 8, 256},
                        Case{RASTER_BLACK_WHITE, "bmp", 1, 2}, Case{RASTER_256_COLOURS, "tga", 8, 256}}) {
    SCOPED_TRACE(c.type + " " + std::to_string(c.mode));
    RasterDocument doc;
    doc.Record().m_nRasterColors = int16_t(c.mode);
    doc.Record().m_nRasterResolution = 72;
    const std::string path = dir.File("mode." + c.type);
    ASSERT_EQ(doc.Print(path, c.type), ERasterPrintResult::written);
    platform::CImage image;
    const CImageFormatList formats;
    ASSERT_TRUE(image.Load(path, formats.GetImageFormat(formats.IndexOfExtension(c.type))));
    EXPECT_EQ(image.GetBpp(), c.bpp);
    EXPECT_EQ(image.GetNumColors(), c.colours);
    // Grey entry i has equal red, green and blue parts, for example 128 gives 0x808080.
    if (c.mode == RASTER_GREY)
      for (int i : {0, 1, 128, 255}) EXPECT_EQ(image.GetPaletteColor(i), uint32_t(i * 0x010101)) << i;
    // The drawing is there: the centre line is dark.
    const QImage q = image.GetQImage().convertToFormat(QImage::Format_RGB32);
    // At 72 dpi the centre line is about 283 pixels long, so a point 50 pixels above the centre
    // lies on it.
    EXPECT_LT(qGray(q.pixel(q.width() / 2, q.height() / 2 - 50)), 128);
  }
}

TEST(RasterPrint, TooBigOrUnwritableIsReportedNotCrashed) {
  testsupport::ScratchFolder dir;
  platform::ScopedMessageRecorder messages;
  RasterDocument doc;
  // 5020 mm with margins at 32767 dpi is about 6.5 million pixels a side, some 126 terabytes at 3
  // bytes a pixel, so no bitmap can be made.
  doc.Record().m_nRasterResolution = 32767;
  doc.Record().m_dAreaWidth = doc.Record().m_dAreaHeight = 5000.0;
  EXPECT_EQ(doc.Print(dir.File("huge.tif"), "tif"), ERasterPrintResult::noBitmap);
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].text,
            "Test KO!\n\nTry to :\n- Decrease the scale\n- Lower DPI\n- Lower colors number");
  // The print gives up before a file is created, so no empty one is left behind.
  EXPECT_FALSE(testsupport::Exists(dir.File("huge.tif")));
  messages.messages.clear();
  RasterDocument small;
  // The low resolution keeps the bitmap small, so the missing folder is the one thing that can
  // fail here.
  small.Record().m_nRasterResolution = 72;
  EXPECT_EQ(small.Print(dir.File("missing/out.png"), "png"), ERasterPrintResult::writeFailed);
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].text, "Cannot write file  \n" + dir.File("missing/out.png"));
}

TEST(RasterPrint, TheRasterBackgroundIsStretchedUnderTheDrawing) {
  testsupport::ScratchFolder dir;
  QImage red(40, 20, QImage::Format_RGB32);
  red.fill(QColor(255, 0, 0));
  // The picture has to be on disk before LoadRasterScaled, which works from the file name set in
  // the record.
  ASSERT_TRUE(red.save(QString::fromStdString(dir.File("plan.png"))));
  RasterDocument doc;
  doc.Record().m_nRasterResolution = 72;
  doc.data.m_Raster.m_strRasterFile = dir.File("plan.png");
  // 1 mm a pixel at the origin: the image covers 0..40 x 0..20 mm of the drawing.
  ASSERT_EQ(doc.data.LoadRasterScaled(1.0), 1);
  doc.Record().m_strRasterType = "png";
  CRenderContext ctx;
  CCadPrintContent content(doc.data, nullptr);
  SPrintPageOptions options;
  options.showRaster = true;
  ASSERT_EQ(PrintSheetToRasterFile(doc.Record(), dir.File("r.png"), ctx, content, options),
            ERasterPrintResult::written);
  platform::CImage image;
  ASSERT_TRUE(image.Load(dir.File("r.png"), platform::IMAGE_FORMAT_PNG));
  const QImage& q = image.GetQImage();
  // At 72 dpi the centre is pixel (297, 421); 20 mm right and 10 mm up is 57 and 28 pixels away.
  const int cx = q.width() / 2, cy = q.height() / 2;
  // The probe is the middle of the 40 x 20 mm picture and off both lines: the diagonal is about 83
  // pixels up at this column. Its mirror point on the left is outside the picture and stays white.
  EXPECT_EQ(q.pixelColor(cx + 57, cy - 28), QColor(255, 0, 0));
  EXPECT_EQ(q.pixelColor(cx - 57, cy - 28), QColor(Qt::white));
  // Without the raster switch only the drawing is printed.
  options.showRaster = false;
  ASSERT_EQ(PrintSheetToRasterFile(doc.Record(), dir.File("n.png"), ctx, content, options),
            ERasterPrintResult::written);
  ASSERT_TRUE(image.Load(dir.File("n.png"), platform::IMAGE_FORMAT_PNG));
  // The same point as before is now white, so the red came from the background and not from the
  // drawing.
  EXPECT_EQ(image.GetQImage().pixelColor(cx + 57, cy - 28), QColor(Qt::white));
}

TEST(RasterPrint, HostileLengthsGiveBoundedSizesAndNoBitmap) {
  testsupport::ScratchFolder dir;
  platform::ScopedMessageRecorder messages;
  RasterDocument doc;
  CPrintSheetData& r = doc.Record();
  r.m_dAreaWidth = 1e300;
  r.m_dAreaHeight = std::nan("");
  r.m_dRasterMarginX = -50.0;
  const SRasterSize size = ComputeRasterSize(r);
  // This is the largest int divided by three, so a sum of three such lengths still fits in an int.
  EXPECT_EQ(size.width, 715827882);
  // A height that is not a number counts as 0, and the negative margin in the other direction is
  // raised to 0.
  EXPECT_EQ(size.height, 2 * 59);  // the margins alone
  EXPECT_EQ(size.marginX, 0);
  EXPECT_EQ(doc.Print(dir.File("hostile.tif"), "tif"), ERasterPrintResult::noBitmap);
  EXPECT_EQ(messages.messages.size(), 1u);
  // The height is made ordinary again, so that the 0 below comes from the negative resolution
  // alone.
  r.m_dAreaHeight = 100.0;
  r.m_nRasterResolution = -300;
  EXPECT_EQ(ComputeRasterSize(r).height, 0);
  EXPECT_EQ(doc.Print(dir.File("hostile.tif"), "tif"), ERasterPrintResult::noBitmap);
}
