/*
 * Exercises picture entities from file to pixels: how a picture is embedded or linked, written to
 * a record and read back, and how its frame is measured, hit and drawn. Helpers paint small
 * images, save them as PNG in a scratch folder and hand the path to an entity. Record tests write
 * an entity to memory, read the bytes into a second one and compare a second writing with the
 * first. Drawing tests either bracket Draw with BeginDraw and EndDraw and then sample Pixel, or
 * render a whole drawing into a QImage.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <vector>

#include "drawing/model/CadEntity.h"
#include "drawing/model/HatchStyle.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RasterData.h"
#include "drawing/model/StyleTables.h"
#include "platform/BinaryStream.h"
#include "support/GoldenPicture.h"
#include "support/RenderFixture.h"
#include "support/TestSupport.h"

namespace {

std::vector<uint8_t> Png(const QImage& picture) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot be
  // used in a function that returns one.
  EXPECT_TRUE(picture.save(&buffer, "png"));
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Left half red, right half blue.
QImage TwoHalves(int width, int height) {
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(Qt::red);
  // The painter is a temporary that ends with this statement, so painting is finished before the
  // image is returned. Subtracting width / 2 gives the odd column to the blue half.
  QPainter(&picture).fillRect(width / 2, 0, width - width / 2, height, Qt::blue);
  return picture;
}

// Palette picture: a red band across the middle third, transparent above and below.
QImage RedBand(int width, int height) {
  QImage picture(width, height, QImage::Format_Indexed8);
  picture.setColorTable({qRgba(0, 0, 0, 0), qRgb(255, 0, 0)});
  // The value set is a palette index, not a colour. With 30 rows, index 1 fills rows 10 to 19.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.setPixel(x, y, y >= height / 3 && y < 2 * height / 3 ? 1 : 0);
  return picture;
}

// A raster entity embedding the picture written as a PNG file.
CCadEntity* AddRaster(CRBKCurves& drawing, const testsupport::ScratchFolder& folder, const QImage& picture,
                      CPoint2D centre, double width, double height, const std::string& name = "picture.png") {
  const std::string path = folder.File(name);
  // The file has to exist before SetRasterImage, which embeds its bytes. Reusing a name in the
  // same folder replaces the earlier file.
  testsupport::WriteBytes(path, Png(picture));
  CCadEntity* e = drawing.AddNew(nullptr);
  e->SetRasterImage(path, true, centre, width, height, 0.0);
  return e;
}

std::vector<uint8_t> Written(const CCadEntity& e) {
  platform::CMemoryFile file;
  e.Write(file);
  return file.GetData();
}

class RasterImage : public RenderTest {};

TEST_F(RasterImage, MissingLinkedFileReadsWithoutErrorAndDrawsItsFrame) {
  CCadEntity source;
  source.SetRasterImage("/nonexistent/folder/plan.png", false, CPoint2D(50, 50), 40, 30, 0.0);
  ASSERT_EQ(source.GetType(), KIND_RASTER_IMAGE);
  EXPECT_FALSE(source.GetRasterData()->m_image.IsValid());
  const std::vector<uint8_t> bytes = Written(source);
  CRBKCurves drawing;
  CCadEntity read;
  platform::CMemoryFile file(bytes);
  ASSERT_EQ(read.Read(file, kEntityStreamVersion, &drawing), 1);
  // Ending exactly at the end shows that the reader consumed the whole record, so an entity stored
  // after it would start at the right place.
  EXPECT_EQ(file.GetPosition(), file.GetLength());
  EXPECT_EQ(Written(read), bytes);
  EXPECT_DOUBLE_EQ(read.GetRasterData()->m_dWidth, 40.0);
  EXPECT_DOUBLE_EQ(read.GetRasterData()->m_dHeight, 30.0);
  ASSERT_EQ(m_ctx.BeginDraw(), 1);
  read.Draw(m_ctx);
  m_ctx.EndDraw();
  // The frame from (30, 35) to (70, 65) in pixels of y-up world units, nothing inside.
  EXPECT_NE(Pixel(30, 50), 0xFFFFFFu);
  // The frame's top edge: world y 65 falls on row 100 - 65 = 35.
  EXPECT_NE(Pixel(50, 35), 0xFFFFFFu);
  EXPECT_EQ(Pixel(50, 50), 0xFFFFFFu);
}

TEST_F(RasterImage, EmbeddedPictureRoundTripsItsBytesAndGivesTheAspect) {
  testsupport::ScratchFolder folder;
  CRBKCurves drawing;
  CCadEntity* e = AddRaster(drawing, folder, TwoHalves(1000, 500), CPoint2D(0, 0), 10, 10);
  const std::vector<uint8_t> bytes = Written(*e);
  CCadEntity read;
  platform::CMemoryFile file(bytes);
  ASSERT_EQ(read.Read(file, kEntityStreamVersion, &drawing), 1);
  const CRasterData* data = read.GetRasterData();
  ASSERT_TRUE(data->m_image.IsValid());
  // The aspect comes from the picture's pixels, 1000 / 500, not from the 10 by 10 size it is given
  // in the drawing.
  EXPECT_DOUBLE_EQ(data->m_dAspect, 2.0);
  EXPECT_EQ(data->m_encoded, testsupport::ReadBytes(folder.File("picture.png")));
  EXPECT_EQ(Written(read), bytes);
}

// An embedded TIFF keeps the file's bytes and, read back from them, shows its picture.
TEST_F(RasterImage, EmbeddedTiffKeepsItsBytesAndShowsAfterReading) {
  testsupport::ScratchFolder folder;
  const std::vector<uint8_t> tiff = testsupport::ReadBytes(testsupport::DataPath("images/hopper_lzw.tif"));
  const std::string path = folder.File("plan.tif");
  testsupport::WriteBytes(path, tiff);
  CRBKCurves drawing;
  CCadEntity* e = drawing.AddNew(nullptr);
  e->SetRasterImage(path, true, CPoint2D(50, 50), 40, 30, 0.0);
  EXPECT_EQ(e->GetRasterData()->m_encoded, tiff);
  const std::vector<uint8_t> bytes = Written(*e);
  CCadEntity read;
  platform::CMemoryFile file(bytes);
  ASSERT_EQ(read.Read(file, kEntityStreamVersion, &drawing), 1);
  const CRasterData* data = read.GetRasterData();
  ASSERT_TRUE(data->m_image.IsValid());
  EXPECT_EQ(data->m_image.GetWidth(), 128);
  EXPECT_DOUBLE_EQ(data->m_dAspect, 1.0);
  EXPECT_EQ(Written(read), bytes);
  ASSERT_EQ(m_ctx.BeginDraw(), 1);
  read.Draw(m_ctx);
  m_ctx.EndDraw();
  EXPECT_NE(Pixel(50, 50), 0xFFFFFFu);
  // A second point away from the centre, still inside the frame of 30 to 70 by 35 to 65.
  EXPECT_NE(Pixel(40, 45), 0xFFFFFFu);
}

TEST_F(RasterImage, EmbeddedByteCountBeyondTheStreamIsRefusedBeforeAllocating) {
  testsupport::ScratchFolder folder;
  CRBKCurves drawing;
  CCadEntity* e = AddRaster(drawing, folder, TwoHalves(8, 8), CPoint2D(0, 0), 10, 10);
  std::vector<uint8_t> bytes = Written(*e);
  const std::vector<uint8_t> png = testsupport::ReadBytes(folder.File("picture.png"));
  // The count sits just before the picture bytes; a count near 4 GB must fail at once.
  const auto at = std::search(bytes.begin(), bytes.end(), png.begin(), png.end()) - bytes.begin() - 4;
  ASSERT_GT(at, 0);
  for (int i = 0; i < 4; ++i) bytes[at + i] = 0xFF;
  CCadEntity read;
  platform::CMemoryFile file(bytes);
  EXPECT_THROW(read.Read(file, kEntityStreamVersion, &drawing), platform::CFileException);
  // The failed read must leave the entity empty; the same object is read into again below.
  EXPECT_EQ(read.GetType(), KIND_EMPTY);
  // Bytes that do not decode leave the picture empty; the record still reads whole.
  bytes = Written(*e);
  // The stream was written afresh, so its count is right again, and at + 4 is the first picture
  // byte. In a PNG, byte 20 belongs to the height and byte 30 to the header's checksum, so the
  // header no longer checks out while the length stays the same.
  bytes[at + 4 + 20] ^= 0x5A;
  bytes[at + 4 + 30] ^= 0x5A;
  platform::CMemoryFile damaged(bytes);
  ASSERT_EQ(read.Read(damaged, kEntityStreamVersion, &drawing), 1);
  EXPECT_EQ(damaged.GetPosition(), damaged.GetLength());
  // The undecodable bytes are kept as they were, so saving the drawing again does not lose them.
  EXPECT_EQ(Written(read), bytes);
}

TEST_F(RasterImage, ZeroWidthBecomesTenPointTolerances) {
  CCadEntity e;
  e.SetRasterImage("/nonexistent/a.png", false, CPoint2D(5, 5), 0.0, 4.0, 0.0);
  EXPECT_NEAR(e.GetRasterData()->m_dWidth, 0.2, 1e-12);
  const CExtents2D box = e.GetExtents();
  // The extents use the substituted width, so the box keeps an area; the height of 4 is left
  // alone.
  EXPECT_NEAR(box.Width(), 0.2, 1e-9);
  EXPECT_NEAR(box.Height(), 4.0, 1e-9);
}

TEST_F(RasterImage, IsHitInsideItsFrame) {
  CCadEntity e;
  e.SetRasterImage("/nonexistent/a.png", false, CPoint2D(5, 5), 10.0, 4.0, 0.0);
  EXPECT_EQ(e.HitTest(5.0, 5.0, 0.1, 0), 1);
  // The frame spans y 3 to 7, so 7.5 lies 0.5 outside, more than the tolerance of 0.1.
  EXPECT_EQ(e.HitTest(5.0, 7.5, 0.1, 0), 0);
}

TEST_F(RasterImage, FrameFollowsRotationAndTransform) {
  CCadEntity e;
  e.SetRasterImage("/nonexistent/a.png", false, CPoint2D(10, 0), 4.0, 2.0, 1.570796326794897);
  CExtents2D box = e.GetExtents();
  // A quarter turn swaps the sides: 4 by 2 becomes 2 by 4.
  EXPECT_NEAR(box.Width(), 2.0, 1e-9);
  EXPECT_NEAR(box.Height(), 4.0, 1e-9);
  e.Scale(CPoint2D(0, 0), 2.0);
  EXPECT_NEAR(e.GetRasterData()->m_ptCenter.x, 20.0, 1e-9);
  box = e.GetExtents();
  EXPECT_NEAR(box.Width(), 4.0, 1e-9);
  EXPECT_NEAR(box.Height(), 8.0, 1e-9);
  // Scaling about the origin moves the centre from 10 to 20 and doubles the box to 4 wide, so its
  // left edge is 20 - 2 = 18.
  EXPECT_NEAR(box.left, 18.0, 1e-9);
}

// The limit concerns the drawn size, not the source, which is 4 by 4 in both cases. At one pixel
// per unit, 8 by 8 shows the frame alone, while 8 by 40 is painted although its width is below the
// limit.
TEST_F(RasterImage, PicturesOfTenPixelsOrLessShowOnlyTheirFrame) {
  testsupport::ScratchFolder folder;
  CRBKCurves drawing;
  QImage red(4, 4, QImage::Format_RGB32);
  red.fill(Qt::red);
  CCadEntity* small = AddRaster(drawing, folder, red, CPoint2D(50, 50), 8, 8);
  CCadEntity* tall = AddRaster(drawing, folder, red, CPoint2D(150, 50), 8, 40);
  ASSERT_EQ(m_ctx.BeginDraw(), 1);
  small->Draw(m_ctx);
  tall->Draw(m_ctx);
  m_ctx.EndDraw();
  EXPECT_EQ(Pixel(50, 50), 0xFFFFFFu);
  // Pixel returns red in the low byte, so this is red, not blue.
  EXPECT_EQ(Pixel(150, 50), 0x0000FFu);
}

TEST_F(RasterImage, StretchedAndTransparentPicturesMatchTheReviewedPicture) {
  testsupport::ScratchFolder folder;
  CRBKCurves drawing;
  CHatchStyle lines;
  lines.m_strName = "Lines";
  CHatchLine family;
  family.m_dAngle = 0.785398163397448;
  family.m_dSpacing = 4.0;
  family.m_nColor = 3;
  lines.m_Lines.push_back(family);
  // The region below refers to this style by index 0, so it has to be the first one in the table.
  drawing.GetHatchStyleTable()->Add(lines);
  // A 600 x 400 picture in 60 x 40 pixels.
  AddRaster(drawing, folder, TwoHalves(600, 400), CPoint2D(40, 30), 60, 40, "halves.png");
  // A transparent picture over a hatched region.
  CCadEntity outline;
  outline.AddPoint(90, 5);
  outline.AddPoint(150, 5);
  outline.AddPoint(150, 55);
  outline.AddPoint(90, 55);
  outline.AddPoint(90, 5);
  outline.m_nKind = KIND_POLYLINE;
  CCadEntity* region = drawing.AddNew(nullptr);
  ASSERT_EQ(region->MakeRegion(outline, true), 1);
  region->SetRegionHatchStyle(0);
  region->SetColor(5);
  // Added last so that it is drawn over the hatch. Its 45 units of height run from y 7.5 to 52.5,
  // which puts the red third between 22.5 and 37.5.
  CCadEntity* band = AddRaster(drawing, folder, RedBand(30, 30), CPoint2D(120, 30), 40, 45, "band.png");
  ASSERT_TRUE(band->GetRasterData()->m_image.IsTransparent());
  CExtents2D window;
  window.Set(0, 0, 160, 60);
  const QImage image = DrawIntoPicture(drawing, m_palette, 160, 60, 60.0, window);
  // Halves: red left, blue right.
  EXPECT_EQ(image.pixel(25, 30) & 0xFFFFFF, 0xFF0000u);
  // QImage keeps blue in the low byte, the reverse of Pixel. The picture spans x 10 to 70 and
  // changes colour at 40, so 25 and 55 are the middles of its halves.
  EXPECT_EQ(image.pixel(55, 30) & 0xFFFFFF, 0x0000FFu);
  // The band is opaque red; above it the green hatch shows through somewhere along a row.
  EXPECT_EQ(image.pixel(120, 30) & 0xFFFFFF, 0xFF0000u);
  int green = 0;
  // Row 15 is world y 45, in the transparent part above the band.
  for (int x = 105; x < 135; ++x) green += (image.pixel(x, 15) & 0xFFFFFF) == 0x00FF00u;
  EXPECT_GT(green, 0);
  ExpectMatchesGolden(image, "rasters");
}

}  // namespace
