// A former's background picture: file names, the working copy, the width change and the placing
// under the former's drawing at the calibrated scale.
#include <filesystem>

#include "platform/Image.h"
#include "project/Ordinata.h"
#include "support/ProjectTestSupport.h"

namespace {

using OrdinataImage = ProjectTest;

// The grey ramp runs along x, so columns differ and rows are alike. ASSERT_TRUE returns only from
// the function it stands in: a failed save is reported, but the calling test goes on without the
// file.
void WritePicture(const std::string& path, int width, int height) {
  QImage image(width, height, QImage::Format_Indexed8);
  QList<QRgb> grey;
  for (int i = 0; i < 256; ++i) grey.push_back(qRgb(i, i, i));
  image.setColorTable(grey);
  // In an Indexed8 image setPixel takes an index into the colour table, so the modulo keeps wide
  // pictures within its 256 entries: column 256 starts again at 0.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, uint(x % 256));
  platform::CImage kit;
  kit.SetImage(image, 0, 0);
  ASSERT_TRUE(kit.Save(path, platform::IMAGE_FORMAT_GIF));
}

// A former of Id 12, its picture calibrated by the axis pixels (x, 100) and (x, 500).
void Calibrate(COrdinata& f, int width, int height) {
  f.Id = 12;
  f.ImageWidth = width;
  f.ImageHeight = height;
  // Integer division puts the axis of a 3 pixel wide picture at column 1. The 400 rows between the
  // two points are the length that the scale is derived from.
  f.PuntoUpperImmaginePixel = {width / 2, 100};
  f.PuntoLowerImmaginePixel = {width / 2, 500};
}

}  // namespace

TEST_F(OrdinataImage, PathsAndTheWorkingCopy) {
  CProgetto p(1, "");
  p.name = "Plane";
  COrdinata f;
  f.Id = 12;
  // The first flag chooses the temporary folder over the project's own folder, the second adds the
  // "Temp" prefix of the working copy.
  EXPECT_EQ(f.GetBackgroundImagePath(p, true, false), m_temp.File("BackImOrdId12.gif"));
  EXPECT_EQ(f.GetBackgroundImagePath(p, true, true), m_temp.File("TempBackImOrdId12.gif"));
  EXPECT_EQ(f.GetBackgroundImagePath(p, false, false), m_projects.File("Plane/BackImOrdId12.gif"));

  // A missing source copies nothing; then each copy goes over the other file.
  f.CopyImageToWorkingCopy(p);
  EXPECT_FALSE(testsupport::Exists(m_temp.File("TempBackImOrdId12.gif")));
  testsupport::WriteText(m_temp.File("BackImOrdId12.gif"), "picture");
  testsupport::WriteText(m_temp.File("TempBackImOrdId12.gif"), "older copy");
  f.CopyImageToWorkingCopy(p);
  EXPECT_EQ(testsupport::ReadText(m_temp.File("TempBackImOrdId12.gif")), "picture");
  // After the first copy both files hold the same text. Without this edit the copy back would pass
  // even if it did nothing.
  testsupport::WriteText(m_temp.File("TempBackImOrdId12.gif"), "edited");
  f.CopyWorkingCopyToImage(p);
  EXPECT_EQ(testsupport::ReadText(m_temp.File("BackImOrdId12.gif")), "edited");
}

TEST_F(OrdinataImage, WidthChangesByAnEvenNumberOfPixels) {
  struct Case {
    int width;
    double change, axis;
    int result, newWidth, axisX;
  } cases[] = {
      {250, 5.0, 0.5, 1, 262, 131},    {1000, 3.0, 0.5, 1, 1030, 515}, {1000, 0.1, 0.5, 1, 1002, 501},
      {1000, -0.1, 0.25, 1, 998, 250}, {1000, -3.0, 0.5, 1, 970, 485}, {1000, 0.0, 0.5, 0, 1000, 500},
      {3, -50.0, 0.5, 1, 1, 1},        {2, -50.0, 0.5, 0, 2, 1},
  };
  // The expected widths fit half the change rounded to whole pixels and then doubled: 5 % of 250
  // is 12.5, half is 6.25, so 12 are added; 0.1 % of 1000 is 1, half rounds up to 1, so 2 are
  // added. Width 3 at -50 % still leaves 1 pixel, while width 2 would fall to 0 and is refused.
  // The axis is the given fraction of the new width, rounded: 0.25 * 998 = 249.5 gives 250.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " " + std::to_string(c.change));
    CProgetto p(1, "");
    COrdinata f;
    Calibrate(f, c.width, 600);
    WritePicture(m_temp.File("TempBackImOrdId12.gif"), c.width, 600);
    const auto before = testsupport::ReadBytes(m_temp.File("TempBackImOrdId12.gif"));
    EXPECT_EQ(f.AdjustBackgroundImageWidth(p, c.axis, c.change), c.result);
    EXPECT_EQ(f.ImageWidth, c.newWidth);
    EXPECT_EQ(std::pair(f.PuntoUpperImmaginePixel.x, f.PuntoLowerImmaginePixel.x),
              std::pair(c.axisX, c.axisX));
    EXPECT_EQ(std::pair(f.PuntoUpperImmaginePixel.y, f.PuntoLowerImmaginePixel.y), std::pair(100, 500));
    platform::CImage saved;
    ASSERT_TRUE(saved.Load(m_temp.File("TempBackImOrdId12.gif"), platform::IMAGE_FORMAT_GIF));
    EXPECT_EQ(std::pair(saved.GetWidth(), saved.GetHeight()), std::pair(c.newWidth, 600));
    EXPECT_EQ(saved.GetNumColors(), 256);
    // A refused change must not even write the same picture again, which the size and colour
    // checks above would not notice.
    if (!c.result) EXPECT_EQ(testsupport::ReadBytes(m_temp.File("TempBackImOrdId12.gif")), before);
    EXPECT_FALSE(testsupport::Exists(m_temp.File("BackImOrdId12.gif"))) << "only the working copy changes";
  }

  // No calibration, no file, no picture: nothing changes.
  CProgetto p(1, "");
  COrdinata f;
  Calibrate(f, 100, 600);
  EXPECT_EQ(f.AdjustBackgroundImageWidth(p, 0.5, 10.0), 0) << "no file";
  testsupport::WriteText(m_temp.File("TempBackImOrdId12.gif"), "not a picture");
  EXPECT_EQ(f.AdjustBackgroundImageWidth(p, 0.5, 10.0), 0) << "not a picture";
  // With a valid picture back in place, only the equal axis rows can be the reason for the next
  // refusal.
  WritePicture(m_temp.File("TempBackImOrdId12.gif"), 100, 600);
  f.PuntoLowerImmaginePixel.y = f.PuntoUpperImmaginePixel.y;
  EXPECT_EQ(f.AdjustBackgroundImageWidth(p, 0.5, 10.0), 0) << "axis rows equal";
  // Checked once for all the refusals above: width and axis still have the values set by
  // Calibrate.
  EXPECT_EQ(std::tuple(f.ImageWidth, f.PuntoUpperImmaginePixel.x), std::tuple(100, 50));
}

TEST_F(OrdinataImage, PlacingPutsTheAxisUnderTheFormer) {
  CProgetto p(1, "");
  COrdinata f;
  Calibrate(f, 100, 600);
  // Off the centre on purpose: an axis wrongly taken at half the width would give a shift of 10
  // instead of 8.
  f.PuntoUpperImmaginePixel.x = f.PuntoLowerImmaginePixel.x = 40;
  f.m_dTopY = 90.0;
  f.m_dBottomY = 10.0;
  WritePicture(m_temp.File("BackImOrdId12.gif"), 100, 600);
  CDocCadData model;
  CProgetto::EnsureProjectLayers(&model);
  CRBKCurves& d = *model.m_pDrawing;
  // The point stands on the former's axis at its bottom, so it must land on the picture's lower
  // axis point, (8, 20).
  CCadEntity& point = AddPointOn(d, kLayerFormers, 0.0, 10.0);
  const CExtents2D before = point.GetExtents();

  // 80 mm over 400 pixels: 0.2 mm per pixel; the axis at 40 * 0.2 = 8, the lower axis point
  // (600 - 500) * 0.2 = 20 above the picture's bottom edge, where the former's bottom (10) goes.
  ASSERT_EQ(f.ShowBackgroundImage(p, model, true, false), 1);
  const CRasterBackground& raster = model.m_Raster;
  ASSERT_TRUE(raster.HasImage());
  EXPECT_EQ(raster.m_strRasterFile, m_temp.File("BackImOrdId12.gif"));
  EXPECT_DOUBLE_EQ(raster.m_rcRaster.left, 0.0);
  EXPECT_DOUBLE_EQ(raster.m_rcRaster.bottom, 0.0);
  EXPECT_NEAR(raster.m_rcRaster.right, 20.0, 1e-9);
  EXPECT_NEAR(raster.m_rcRaster.top, 120.0, 1e-9);
  const CExtents2D after = point.GetExtents();
  // The drawing moves, not the picture, whose corner stays at (0, 0): 8 to the right and 20 - 10 =
  // 10 up.
  EXPECT_NEAR(after.left - before.left, 8.0, 1e-9);
  EXPECT_NEAR(after.bottom - before.bottom, 10.0, 1e-9);
  // The tag ends at (8, 10), which is the shift and not the point's new position.
  EXPECT_NEAR(point.m_ptTag.x, 8.0, 1e-9);
  EXPECT_NEAR(point.m_ptTag.y, 10.0, 1e-9);

  // Equal axis rows, no file, or a former without height: the picture goes and nothing is
  // placed or moved.
  struct Case {
    const char* name;
    int lowerY;
    bool workingCopy;
    double topY;
  } failures[] = {{"not calibrated", 100, false, 90.0},
                  {"no working copy", 500, true, 90.0},
                  {"no height", 500, false, 10.0}};
  // Each round first shows the picture successfully, so that there is one to remove. The second
  // case asks for the working copy, which this test never writes; the third sets the top equal to
  // the bottom, 10.
  for (const Case& c : failures) {
    SCOPED_TRACE(c.name);
    f.m_dTopY = 90.0;
    ASSERT_EQ(f.ShowBackgroundImage(p, model, true, false), 1);
    // Taken after the successful call, so the comparison below sees only what the failing call
    // does.
    const CExtents2D placed = point.GetExtents();
    f.PuntoLowerImmaginePixel.y = c.lowerY;
    f.m_dTopY = c.topY;
    EXPECT_EQ(f.ShowBackgroundImage(p, model, true, c.workingCopy), 0);
    EXPECT_FALSE(model.m_Raster.HasImage());
    EXPECT_TRUE(model.m_Raster.m_strRasterFile.empty());
    EXPECT_EQ(point.GetExtents().left, placed.left);
    // Restored for the next round, whose first call needs a valid calibration; the top is reset at
    // the start of the round.
    f.PuntoLowerImmaginePixel.y = 500;
  }
}
