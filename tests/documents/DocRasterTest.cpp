// The document model's raster background: forwarding to the raster with the model's drawing and
// extents, the raster carried through a saved file, and drawing raster then entities.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cstdlib>

#include "DrawPass.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/WorldToPixel.h"
#include "platform/Image.h"
#include "platform/MessageRecorder.h"
#include "shell/Globals.h"
#include "support/DocTestSupport.h"

using testsupport::DataPath;
using testsupport::ReadBytes;
using testsupport::ScratchFolder;

namespace {

// Application data (the calibration file) and temporary files in a scratch folder.
class DocRaster : public DocTest {
 protected:
  // The base fixture is set up first. Both globals are saved before either is redirected, and
  // TearDown puts them back before the base fixture is torn down.
  void SetUp() override {
    DocTest::SetUp();
    m_oldAppData = g_strAppDataFolder;
    m_oldTemp = g_strTempFolder;
    g_strAppDataFolder = m_folder.Path();
    g_strTempFolder = m_folder.Path();
  }
  void TearDown() override {
    g_strAppDataFolder = m_oldAppData;
    g_strTempFolder = m_oldTemp;
    DocTest::TearDown();
  }

  // As a fixture member it is created before SetUp and destroyed after TearDown, so the globals
  // never name a scratch folder whose object is gone. Each test gets a new one.
  ScratchFolder m_folder;

 private:
  std::string m_oldAppData, m_oldTemp;
};

}  // namespace

TEST_F(DocRaster, ForwardsToTheRasterWithTheModelsDrawingAndExtents) {
  CDocCadData doc;
  doc.AttachDrawing(std::string(), nullptr);
  AddLine(doc.GetDrawing(), -10, -5, 20, 30);
  // Set by hand to the line's box, which gives the later union with the raster a known start.
  doc.m_rcExtents.Set(-10, -5, 20, 30);
  doc.m_Raster.m_strRasterFile = DataPath("images/hopper.png");
  ASSERT_EQ(doc.LoadRasterScaled(0.5), 1);
  // The image is 128 pixels wide, so at 0.5 units per pixel its right edge lies at 64.
  EXPECT_DOUBLE_EQ(doc.m_Raster.m_rcRaster.right, 64.0);
  EXPECT_DOUBLE_EQ(doc.GetDrawing().m_extraExtents.top, 64.0);
  // The extents become the union of line and raster: left stays at the line's -10, while right
  // grows from 20 to 64 and top from 30 to 64.
  EXPECT_DOUBLE_EQ(doc.m_rcExtents.left, -10.0);
  EXPECT_DOUBLE_EQ(doc.m_rcExtents.right, 64.0);
  EXPECT_DOUBLE_EQ(doc.m_rcExtents.top, 64.0);
  // Without a drawing limit the work extents take the raster in.
  EXPECT_DOUBLE_EQ(doc.GetWorkExtents(CExtents2D()).right, 64.0);

  // No calibration and 96 dpi: 25.4 / 96 mm per pixel at the drawing's mm per unit.
  doc.GetDrawing().m_dMmPerUnit = 2.0;
  doc.ClearRaster();
  // ClearRaster also empties the file name, so it has to be set again before the next load.
  doc.m_Raster.m_strRasterFile = DataPath("images/hopper.png");
  ASSERT_EQ(doc.LoadRaster(true), 1);
  // 25.4 / 96 is about 0.2646 mm per pixel, and at 2 mm per unit that makes about 0.1323 drawing
  // units.
  EXPECT_NEAR(doc.m_Raster.m_dPixelSize, 25.4 / 96 / 2, 1e-8);

  doc.ClearRaster();
  EXPECT_FALSE(doc.m_Raster.HasImage());
  EXPECT_TRUE(doc.m_Raster.m_strRasterFile.empty());
  EXPECT_TRUE(doc.GetDrawing().m_extraExtents.IsZero());

  // Installed before the failing load so that its one message is captured here.
  platform::ScopedMessageRecorder rec;
  doc.m_Raster.m_strRasterFile = m_folder.File("missing.png");
  EXPECT_EQ(doc.LoadRaster(true), 0);
  EXPECT_EQ(rec.messages.size(), 1u);
}

TEST_F(DocRaster, SavedDocumentOpensWithItsImageInAFileOfItsOwn) {
  CDocCadData doc;
  doc.AttachDrawing(std::string(), nullptr);
  AddLine(doc.GetDrawing(), 0, 0, 10, 10);
  doc.m_Raster.m_strRasterFile = DataPath("images/pal1.bmp");
  ASSERT_EQ(doc.LoadRasterScaled(0.25), 1);
  // Taken from the loaded image, so the checks after reopening don't depend on fixed sizes for
  // this picture.
  const int width = doc.m_Raster.m_pRasterImage->GetWidth();
  const int height = doc.m_Raster.m_pRasterImage->GetHeight();
  ASSERT_EQ(doc.Save(m_folder.File("r.ts1"), false), 1);

  // Both models stay open together, which is what makes separate image files necessary.
  CDocCadData a, b;
  ASSERT_EQ(a.Open(m_folder.File("r.ts1"), true, true), 1);
  ASSERT_EQ(b.Open(m_folder.File("r.ts1"), true, true), 1);
  for (CDocCadData* back : {&a, &b}) {
    ASSERT_TRUE(back->m_Raster.HasImage());
    EXPECT_EQ(back->m_Raster.m_pRasterImage->GetWidth(), width);
    EXPECT_EQ(back->m_Raster.m_pRasterImage->GetHeight(), height);
    // The rectangle starts at zero, so its right and top are the pixel size times 0.25.
    EXPECT_DOUBLE_EQ(back->m_Raster.m_rcRaster.right, width * 0.25);
    EXPECT_DOUBLE_EQ(back->m_Raster.m_rcRaster.top, height * 0.25);
    EXPECT_DOUBLE_EQ(back->m_Raster.m_dPixelSize, 0.25) << "from the stored rectangle";
    EXPECT_TRUE(back->m_Raster.m_bBitmapReady);
    // The line reaches x = 10 and the raster width * 0.25, and the extents must take in the
    // larger.
    EXPECT_DOUBLE_EQ(back->m_rcExtents.right, std::max(10.0, width * 0.25));
  }
  // The names differ while the contents match: each model unpacks the stored image into a file of
  // its own, so one cannot disturb the other's.
  EXPECT_NE(a.m_Raster.m_strRasterFile, b.m_Raster.m_strRasterFile);
  EXPECT_EQ(ReadBytes(a.m_Raster.m_strRasterFile), ReadBytes(b.m_Raster.m_strRasterFile));

  // Reopening into the same model reuses its own file.
  const std::string own = a.m_Raster.m_strRasterFile;
  ASSERT_EQ(a.Open(m_folder.File("r.ts1"), true, true), 1);
  EXPECT_EQ(a.m_Raster.m_strRasterFile, own);
  EXPECT_TRUE(a.m_Raster.HasImage());

  // A file without a raster opened into a model that shows one leaves no image behind.
  CDocCadData plain;
  plain.AttachDrawing(std::string(), nullptr);
  AddLine(plain.GetDrawing(), 0, 0, 10, 10);
  ASSERT_EQ(plain.Save(m_folder.File("plain.ts1"), false), 1);
  ASSERT_EQ(a.Open(m_folder.File("plain.ts1"), true, true), 1);
  EXPECT_FALSE(a.m_Raster.HasImage());
  EXPECT_TRUE(a.m_Raster.m_strRasterFile.empty());
  EXPECT_TRUE(a.GetDrawing().m_extraExtents.IsZero());
  // Saving the reopened model must give the same bytes as the plain file, which shows that no
  // trace of the earlier raster gets written.
  ASSERT_EQ(a.Save(m_folder.File("again.ts1"), false), 1);
  EXPECT_EQ(ReadBytes(m_folder.File("again.ts1")), ReadBytes(m_folder.File("plain.ts1")));
}

TEST_F(DocRaster, SaveFailsAndKeepsTheOldFileWhenTheImageCannotBeStored) {
  CDocCadData doc;
  doc.AttachDrawing(std::string(), nullptr);
  AddLine(doc.GetDrawing(), 0, 0, 10, 10);
  // Saved while there is no raster yet, so a good file already exists for the failing save to
  // leave alone.
  ASSERT_EQ(doc.Save(m_folder.File("r.ts1"), false), 1);
  const std::vector<uint8_t> before = ReadBytes(m_folder.File("r.ts1"));
  doc.m_Raster.m_strRasterFile = DataPath("images/pal1.bmp");
  ASSERT_EQ(doc.LoadRasterScaled(0.25), 1);
  // No temporary folder can be made: the named one and the system's are a plain file.
  const std::string blocked = m_folder.File("not-a-folder");
  testsupport::WriteText(blocked, "x");
  // Needs no restoring here, because TearDown resets this global. TMPDIR is not covered by the
  // fixture and is put back below.
  g_strTempFolder = blocked;
  const char* oldTmp = std::getenv("TMPDIR");
  // The text is copied because setenv may invalidate the pointer getenv returned. Afterwards the
  // pointer is only tested for null, which tells an unset variable from an empty one.
  const std::string savedTmp = oldTmp ? oldTmp : "";
  setenv("TMPDIR", blocked.c_str(), 1);
  platform::ScopedMessageRecorder rec;
  // The result is kept and checked later, so TMPDIR is restored before a failing ASSERT could
  // leave the test.
  const int saved = doc.Save(m_folder.File("r.ts1"), false);
  if (oldTmp)
    setenv("TMPDIR", savedTmp.c_str(), 1);
  else
    unsetenv("TMPDIR");
  EXPECT_EQ(saved, 0);
  // An ASSERT, since the next line indexes the first message.
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_NE(rec.messages[0].text.find("Failure on"), std::string::npos) << rec.messages[0].text;
  // The failed save must leave the earlier file byte for byte as it was.
  EXPECT_EQ(ReadBytes(m_folder.File("r.ts1")), before);
}

TEST_F(DocRaster, DrawWithRasterDrawsTheEntitiesOverTheImage) {
  CDocCadData doc;
  doc.AttachDrawing(std::string(), nullptr);
  // Runs across the full width at half the height of the 128-unit image, so it falls on pixel row
  // 64.
  CCadEntity& line = AddLine(doc.GetDrawing(), 0, 64, 128, 64);
  line.m_nColor = 1;
  doc.m_Raster.m_strRasterFile = DataPath("images/hopper.png");
  ASSERT_EQ(doc.LoadRasterScaled(1.0), 1);

  // All three passes share one size and mapping, so the same pixel can be compared between them:
  // image alone, image with entities, and entities alone.
  Pass rasterOnly(128, 128, 1.0, 0.0, 128.0), both(128, 128, 1.0, 0.0, 128.0),
      blank(128, 128, 1.0, 0.0, 128.0);
  doc.DrawRasterBackground(rasterOnly.ctx, 0);
  doc.DrawWithRaster(both.ctx, 0);
  doc.Draw(blank.ctx);
  EXPECT_NE(rasterOnly.image.pixel(10, 10), qRgb(0, 255, 0)) << "the image covers the pass";
  // This pixel is away from the line, so the combined pass must show the image unchanged.
  EXPECT_EQ(both.image.pixel(10, 10), rasterOnly.image.pixel(10, 10));
  // The line's row shows the line, drawn after the image.
  EXPECT_EQ(both.image.pixel(30, 64), blank.image.pixel(30, 64));
  // Together with the check above this proves the order: had the image been drawn last, it would
  // have covered the line and this pixel would match the raster-only pass.
  EXPECT_NE(both.image.pixel(30, 64), rasterOnly.image.pixel(30, 64));
}
