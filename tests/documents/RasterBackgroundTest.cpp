// The raster background: placement and calibration, tint and grey levels, drawing (tiled at
// large zooms) and the raster block of the document stream.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <memory>

#include "DrawPass.h"
#include "documents/RasterBackground.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/WorldToPixel.h"
#include "platform/BinaryStream.h"
#include "platform/Image.h"
#include "platform/MessageRecorder.h"
#include "shell/Globals.h"
#include "support/TestSupport.h"

using testsupport::DataPath;

namespace {

std::string Image(const std::string& name) { return DataPath("images/" + name); }

// Sets the application-data and temporary folders to a scratch folder for the test.
class RasterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_oldAppData = g_strAppDataFolder;
    m_oldTemp = g_strTempFolder;
    g_strAppDataFolder = m_folder.Path();
    g_strTempFolder = m_folder.Path();
  }
  void TearDown() override {
    g_strAppDataFolder = m_oldAppData;
    g_strTempFolder = m_oldTemp;
  }
  // Loads the file at one drawing unit per pixel.
  void Load(CRasterBackground& raster, const std::string& name) {
    raster.m_strRasterFile = Image(name);
    ASSERT_EQ(raster.LoadRasterScaled(1.0, m_drawing, m_extents), 1) << name;
  }

  testsupport::ScratchFolder m_folder;
  platform::ScopedMessageRecorder m_messages;
  CRBKCurves m_drawing;
  CExtents2D m_extents;

 private:
  std::string m_oldAppData, m_oldTemp;
};

bool SamePixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return false;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) return false;
  return true;
}

std::vector<uint32_t> Palette(const platform::CImage& image) {
  std::vector<uint32_t> out;
  for (int i = 0; i < image.GetNumColors(); ++i) out.push_back(image.GetPaletteColor(i));
  return out;
}

}  // namespace

TEST_F(RasterTest, PixelSizeFromCalibrationResolutionOrOneMillimetre) {
  m_drawing.m_dMmPerUnit = 2.0;
  const struct {
    const char* file;
    const char* calibration;
    double pixelSize;
  } cases[] = {
      {"transparent.gif", nullptr, 0.5},      // no resolution: 1 mm per pixel
      {"rgb24.bmp", nullptr, 25.4 / 72 / 2},  // 72 dpi
      {"hopper.png", "0.25", 0.125},          // calibrated over its 96 dpi
  };
  for (const auto& c : cases) {
    if (c.calibration)
      testsupport::WriteText(m_folder.File("Calibrazioni.ini"),
                             "[" + Image(c.file) + "]\nPixelDimension=" + c.calibration + "\n");
    CRasterBackground raster;
    raster.m_strRasterFile = Image(c.file);
    CExtents2D model;
    ASSERT_EQ(raster.LoadRaster(true, m_drawing, model), 1);
    // The default passes through the settings file's number text (8 decimals).
    EXPECT_NEAR(raster.m_dPixelSize, c.pixelSize, 1e-8) << c.file;
    const double w = raster.m_pRasterImage->GetWidth() * raster.m_dPixelSize;
    EXPECT_NEAR(w, raster.m_pRasterImage->GetWidth() * c.pixelSize, 1e-5);
    EXPECT_DOUBLE_EQ(raster.m_rcRaster.right, w);
    EXPECT_DOUBLE_EQ(raster.m_rcRaster.left, 0.0);
    EXPECT_DOUBLE_EQ(m_drawing.m_extraExtents.right, w);
    EXPECT_DOUBLE_EQ(raster.m_rcRasterCopy.top, raster.m_rcRaster.top);
    EXPECT_DOUBLE_EQ(model.right, w);
    // The mapping takes the raster rectangle onto the pixels, top row first.
    EXPECT_EQ(raster.m_RasterMapping.ToPixelX(raster.m_rcRaster.right), raster.m_rcPixels.right);
    EXPECT_EQ(raster.m_RasterMapping.ToPixelY(raster.m_rcRaster.top), 0);
    EXPECT_TRUE(raster.m_bBitmapReady);
  }
  // Without fit the stored rectangle stays and gives the pixel size.
  CRasterBackground stored;
  stored.m_strRasterFile = Image("hopper.png");
  stored.m_rcRaster.Set(10, 20, 74, 84);
  CExtents2D model;
  ASSERT_EQ(stored.LoadRaster(false, m_drawing, model), 1);
  EXPECT_DOUBLE_EQ(stored.m_dPixelSize, 0.5);
  EXPECT_DOUBLE_EQ(m_drawing.m_extraExtents.left, 10.0);
  // A file that cannot be loaded: 0, a message, no image.
  stored.m_strRasterFile = m_folder.File("missing.png");
  EXPECT_EQ(stored.LoadRaster(true, m_drawing, model), 0);
  EXPECT_FALSE(stored.HasImage());
  ASSERT_EQ(m_messages.messages.size(), 1u);
  EXPECT_NE(m_messages.messages[0].text.find("missing.png"), std::string::npos);
}

TEST_F(RasterTest, TintTurnsBlackToTheColourAndZeroRestoresThePalette) {
  CRasterBackground raster;
  Load(raster, "transparent.gif");
  const std::vector<uint32_t> loaded = Palette(*raster.m_pRasterImage);
  raster.TintRaster(0x0000FF);
  EXPECT_NE(Palette(*raster.m_pRasterImage), loaded);
  raster.TintRaster(0x00FF00);
  raster.TintRaster(0);
  EXPECT_EQ(Palette(*raster.m_pRasterImage), loaded);

  // Two colours tinted red: black shows red, white stays white, on screen too.
  CRasterBackground mono;
  Load(mono, "pal1.bmp");
  const std::vector<uint32_t> bw = Palette(*mono.m_pRasterImage);
  ASSERT_EQ(bw.size(), 2u);
  const bool blackFirst = bw[0] == 0x000000;
  ASSERT_EQ(bw[blackFirst ? 1 : 0], 0xFFFFFFu);
  mono.TintRaster(0x0000FF);
  EXPECT_EQ(mono.m_pRasterImage->GetPaletteColor(blackFirst ? 0 : 1), 0xFF0000u);
  EXPECT_EQ(mono.m_pRasterImage->GetPaletteColor(blackFirst ? 1 : 0), 0xFFFFFFu);
  // Drawn at an unchanged grey level the tinted palette shows as it is.
  mono.m_nGreyLevel = 7;
  Pass pass(127, 64, 1.0, 0.0, 64.0);
  mono.DrawRasterBackground(pass.ctx, 7);
  pass.painter.end();
  EXPECT_EQ(pass.Count(qRgb(0, 255, 0)), 0);
  EXPECT_GT(pass.Count(qRgb(255, 0, 0)), 100);
  EXPECT_GT(pass.Count(qRgb(255, 255, 255)), 100);
  EXPECT_EQ(pass.Count(qRgb(255, 0, 0)) + pass.Count(qRgb(255, 255, 255)), 127 * 64);
}

TEST_F(RasterTest, SameGreyTwiceTintsOnceAndTrueColourIsNotTinted) {
  CRasterBackground raster;
  Load(raster, "pal1.bmp");
  Pass pass(127, 64, 1.0, 0.0, 64.0);
  raster.DrawRasterBackground(pass.ctx, 128);
  const std::vector<uint32_t> grey = Palette(*raster.m_pRasterImage);
  EXPECT_TRUE(grey[0] == 0x808080 || grey[1] == 0x808080);
  // A change made behind the background's back survives a draw at the same level: no tint ran.
  raster.m_pRasterImage->SetPaletteColor(0, 0x123456);
  raster.DrawRasterBackground(pass.ctx, 128);
  EXPECT_EQ(raster.m_pRasterImage->GetPaletteColor(0), 0x123456u);
  raster.DrawRasterBackground(pass.ctx, 129);
  EXPECT_NE(raster.m_pRasterImage->GetPaletteColor(0), 0x123456u);
  EXPECT_EQ(raster.m_nGreyLevel, 129);

  CRasterBackground colour;
  Load(colour, "hopper.png");
  colour.RenderRasterBitmap(false);
  const QImage before = colour.m_pBitmap->copy();
  EXPECT_TRUE(SamePixels(before, colour.m_pRasterImage->GetQImage()));
  colour.m_crTint = 0x0000FF;
  colour.TintRaster(0x0000FF);
  colour.RenderRasterBitmap(true);
  EXPECT_EQ(colour.m_pRasterImage->GetNumColors(), 0);
  EXPECT_TRUE(SamePixels(*colour.m_pBitmap, before));
}

TEST_F(RasterTest, TilesAtLargeZoomMeetWithoutGaps) {
  // The image spans about 50000 pixels across and 32000 down.
  CRasterBackground raster;
  Load(raster, "pal1.bmp");
  Pass pass(2000, 300, 400.0, 40.0, 41.25);
  const CPixelRect p = pass.map.WorldToPixelRect(raster.m_rcRaster);
  ASSERT_GE(p.right - p.left, 50000);
  ASSERT_GE(p.right, 32000);
  raster.DrawRasterBackground(pass.ctx, 0);
  pass.painter.end();
  EXPECT_EQ(pass.Count(qRgb(0, 255, 0)), 0);

  // Consecutive tiles reach each other, also when the image has more pixels than the target.
  const struct {
    int x0, x1, width;
  } cases[] = {{-30000, 20000, 127}, {-1, 63500, 4097}, {-12345, 37656, 100000}, {0, 32000, 150001}};
  for (const auto& c : cases) {
    const auto tiles = CRasterBackground::ComputeRasterTiles(c.x0, 0, c.x1, 2000, c.width, 50);
    const int columns = (c.x1 - c.x0) / 1000;
    ASSERT_EQ(tiles.size(), size_t(columns) * 2);
    EXPECT_EQ(tiles[0].targetX, c.x0);
    for (int i = 0; i + 1 < columns; ++i)
      EXPECT_GE(tiles[i].targetX + tiles[i].targetWidth, tiles[i + 1].targetX) << c.width << " " << i;
    EXPECT_GE(tiles[columns - 1].targetX + tiles[columns - 1].targetWidth, c.x1 - 1);
    EXPECT_GE(tiles[0].targetY + tiles[0].targetHeight, tiles[columns].targetY);
  }
}

TEST_F(RasterTest, RasterBlockRoundTripsTheImageUntinted) {
  CRasterBackground raster;
  Load(raster, "pal1.bmp");
  const std::vector<uint32_t> loaded = Palette(*raster.m_pRasterImage);
  raster.m_crTint = 0x0000FF;
  raster.TintRaster(raster.m_crTint);
  platform::CMemoryFile file;
  ASSERT_EQ(raster.WriteBlock(file), 1);
  WriteUInt32(file, 0xC0FFEE);
  // The tint is applied again after writing.
  EXPECT_NE(Palette(*raster.m_pRasterImage), loaded);

  file.Seek(0);
  CRasterBackground back;
  const std::string temp = m_folder.File("doc1-raster.tif");
  ASSERT_EQ(back.ReadBlock(file, temp), platform::EReadStatus::ok);
  EXPECT_EQ(ReadUInt32(file), 0xC0FFEEu);
  EXPECT_EQ(back.m_strRasterFile, temp);
  EXPECT_EQ(back.m_crTint, 0x0000FFu);
  EXPECT_DOUBLE_EQ(back.m_rcRaster.right, 127.0);
  CRBKCurves drawing;
  CExtents2D model;
  ASSERT_EQ(back.LoadRaster(false, drawing, model), 1);
  EXPECT_DOUBLE_EQ(back.m_dPixelSize, 1.0);
  back.TintRaster(0);
  EXPECT_EQ(Palette(*back.m_pRasterImage), loaded);
  raster.TintRaster(0);
  EXPECT_TRUE(SamePixels(back.m_pRasterImage->GetQImage(), raster.m_pRasterImage->GetQImage()));

  // Without an image the block is a single zero.
  CRasterBackground none;
  platform::CMemoryFile empty;
  none.WriteBlock(empty);
  EXPECT_EQ(empty.GetData(), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST_F(RasterTest, RasterBlockReadFailuresKeepTheStreamInPlace) {
  CRasterBackground raster;
  Load(raster, "pal1.bmp");
  platform::CMemoryFile file;
  raster.WriteBlock(file);
  WriteUInt32(file, 0xC0FFEE);
  const std::vector<uint8_t> bytes = file.GetData();

  // The temporary file cannot be made: the bytes are skipped, the name cleared.
  platform::CMemoryFile in(bytes);
  CRasterBackground noFolder;
  EXPECT_EQ(noFolder.ReadBlock(in, m_folder.File("no/such/folder/raster.tif")), platform::EReadStatus::ok);
  EXPECT_TRUE(noFolder.m_strRasterFile.empty());
  EXPECT_EQ(ReadUInt32(in), 0xC0FFEEu);

  // The stream ends inside the image: 0, no name, nothing written.
  std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 100);
  platform::CMemoryFile short_(cut);
  CRasterBackground truncated;
  const std::string temp = m_folder.File("cut.tif");
  EXPECT_EQ(truncated.ReadBlock(short_, temp), platform::EReadStatus::refused);
  EXPECT_TRUE(truncated.m_strRasterFile.empty());
  EXPECT_FALSE(testsupport::Exists(temp));
  EXPECT_EQ(short_.Remaining(), 0u);
}

TEST_F(RasterTest, ClearRasterDropsEverything) {
  CRasterBackground raster;
  Load(raster, "pal1.bmp");
  raster.m_crTint = 0x00FF00;
  raster.TintRaster(raster.m_crTint);
  raster.ClearRaster(&m_drawing);
  EXPECT_FALSE(raster.HasImage());
  EXPECT_TRUE(raster.m_strRasterFile.empty());
  EXPECT_TRUE(m_drawing.m_extraExtents.IsZero());
  EXPECT_TRUE(raster.m_rcRasterCopy.IsZero());
  EXPECT_EQ(raster.m_crTint, 0u);
  EXPECT_FALSE(raster.m_bPaletteSaved || raster.m_bBitmapReady || raster.m_bScreenDepth);
  EXPECT_EQ(raster.m_pBitmap, nullptr);
  Pass pass(10, 10, 1.0, 0.0, 10.0);
  raster.DrawRasterBackground(pass.ctx, 0);
  pass.painter.end();
  EXPECT_EQ(pass.Count(qRgb(0, 255, 0)), 100);
}
