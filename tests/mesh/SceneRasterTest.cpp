// Raster groups from plan images: tiling, the pixels each tile takes, grey or palette colours,
// tile corners on the three planes, refused images and the tile files' lifetime.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <array>
#include <filesystem>

#include "mesh/Scene3D.h"
#include "platform/MessageRecorder.h"
#include "support/TestSupport.h"

namespace {

using testsupport::ScratchFolder;

// Each axis has its own non-fatal check, so one wrong coordinate does not hide the other two.
void ExpectPoint(const CPoint3D& p, double x, double y, double z) {
  EXPECT_NEAR(p.x, x, 1e-9);
  EXPECT_NEAR(p.y, y, 1e-9);
  EXPECT_NEAR(p.z, z, 1e-9);
}

// Corners P, Q, R, S of a tile from its two triangles (P, Q, R) and (P, R, S).
std::array<CPoint3D, 4> Corners(const CSceneTexture& tile) {
  // The triangles share the diagonal P to R, so only S is taken from the second one; its repeated
  // P and R are not compared here.
  return {tile.triangles[0].vertex[0], tile.triangles[0].vertex[1], tile.triangles[0].vertex[2],
          tile.triangles[1].vertex[2]};
}

// A file that cannot be loaded gives a null image of size 0 x 0, so the size check also catches a
// missing tile. The check is non-fatal and the caller still gets the image.
QImage LoadTile(const CSceneTexture& tile) {
  QImage image(QString::fromStdString(tile.path));
  EXPECT_EQ(image.size(), QSize(1024, 1024)) << tile.path;
  return image;
}

struct TilingCase {
  int width, height, tilesX, tilesY;
};

TEST(SceneRaster, CutsIntoTilesFromTheBottomLeftBand) {
  // The expected counts are each side divided by 1024 and rounded up: 2500 x 1100 needs 3 x 2
  // tiles, 2048 exactly 2, and 1025 already a second one.
  const TilingCase cases[] = {{1000, 600, 1, 1}, {2500, 1100, 3, 2}, {2048, 1024, 2, 1}, {1025, 1, 2, 1}};
  for (const TilingCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    // Declared before the scene and the raster, so it is destroyed after them and outlives the
    // tiles whose files lie in it.
    ScratchFolder folder;
    // Black where the first tile's source pixels lie (columns 0 to 833 of the bottom band),
    // red elsewhere.
    QImage image(c.width, c.height, QImage::Format_RGB888);
    image.fill(Qt::red);
    // Both sizes are rounded down: 2500 x 1100 in 3 x 2 tiles gives a black area 833 columns wide
    // and 550 rows high.
    const int firstW = int(double(c.width) / c.tilesX), firstH = int(double(c.height) / c.tilesY);
    // Image rows count from the top, so the bottom band starts at height - firstH. The painter is
    // a temporary that ends with this statement, so nothing is still painting when the image is
    // saved.
    QPainter(&image).fillRect(0, c.height - firstH, firstW, firstH, Qt::black);
    ASSERT_TRUE(image.save(QString::fromStdString(folder.File("plan.png"))));

    CScene3D scene;
    scene.rasterFolder = folder.Path();
    CSceneObjectArray raster(&scene);
    ASSERT_TRUE(raster.AddRasterImage(folder.File("plan.png"), CPoint3D(0, 0, 0), CPoint3D(30, 20, 0), 0));
    ASSERT_EQ(raster.tiles.size(), size_t(c.tilesX * c.tilesY));
    EXPECT_EQ(raster.tiles[0]->path, folder.File("Piano.bmp"));
    for (size_t i = 0; i < raster.tiles.size(); ++i) {
      const CSceneTexture& tile = *raster.tiles[i];
      // The name is the same for every tile; the files are told apart by path.
      EXPECT_EQ(tile.name, "Piano.bmp");
      EXPECT_EQ(tile.vertexCount, 6);
      const QImage pixels = LoadTile(tile);
      // True colour is shown in grey: red turns to grey 76.
      const int expected = i == 0 ? 0 : 76;
      // The samples stay two pixels inside the tile's border, where scaling could blend in colour
      // from the neighbouring tile.
      for (QPoint at : {QPoint(2, 2), QPoint(1021, 1021), QPoint(512, 512), QPoint(1021, 2)}) {
        const QColor colour = pixels.pixelColor(at);
        EXPECT_NEAR(colour.red(), expected, 2) << "tile " << i << " at " << at.x() << "," << at.y();
        EXPECT_EQ(colour.red(), colour.green());
        EXPECT_EQ(colour.green(), colour.blue());
      }
    }
    // Row by row from the bottom: the second tile lies right of the first.
    if (c.tilesX > 1) {
      // Q of the first tile must coincide with P of the second, so a gap or an overlap between
      // neighbours fails.
      const auto first = Corners(*raster.tiles[0]);
      const auto second = Corners(*raster.tiles[1]);
      ExpectPoint(second[0], first[1].x, first[1].y, 0);
    }
  }
}

TEST(SceneRaster, PaletteImageKeepsItsColours) {
  ScratchFolder folder;
  QImage image(40, 30, QImage::Format_Indexed8);
  image.setColorTable({qRgb(0, 0, 255), qRgb(255, 255, 0)});
  // On an indexed image this sets palette index 0, so every pixel is blue. A conversion to grey
  // would make the three channels equal and fail the exact comparison below.
  image.fill(0);
  ASSERT_TRUE(image.save(QString::fromStdString(folder.File("plan.bmp"))));
  CScene3D scene;
  scene.rasterFolder = folder.Path();
  CSceneObjectArray raster(&scene);
  ASSERT_TRUE(raster.AddRasterImage(folder.File("plan.bmp"), CPoint3D(0, 0, 0), CPoint3D(1, 1, 0), 0));
  ASSERT_EQ(raster.tiles.size(), 1u);
  EXPECT_EQ(LoadTile(*raster.tiles[0]).pixelColor(500, 500), QColor(0, 0, 255));
}

TEST(SceneRaster, PlacesCornersOnEachPlane) {
  ScratchFolder folder;
  QImage image(20, 10, QImage::Format_RGB888);
  image.fill(Qt::white);
  ASSERT_TRUE(image.save(QString::fromStdString(folder.File("plan.png"))));
  CScene3D scene;
  scene.rasterFolder = folder.Path();
  CSceneObjectArray raster(&scene);
  struct Case {
    int plane;
    CPoint3D p, q, r, s;
  };
  // Opposite corners with the same z. Plane 0 spans x and y; plane 1 keeps a.y and plane 2 keeps
  // a.x, so with no z extent their R falls on Q and S on P.
  const CPoint3D a(0, 0, 5), b(300, -200, 5);
  const Case cases[] = {
      {0, {0, 0, 5}, {300, 0, 5}, {300, -200, 5}, {0, -200, 5}},
      {1, {0, 0, 5}, {300, 0, 5}, {300, 0, 5}, {0, 0, 5}},
      {2, {0, 0, 5}, {0, -200, 5}, {0, -200, 5}, {0, 0, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plane);
    // The same raster object serves every call, and the count of 1 below holds only because each
    // call replaces the previous tiles.
    ASSERT_TRUE(raster.AddRasterImage(folder.File("plan.png"), a, b, c.plane));
    ASSERT_EQ(raster.tiles.size(), 1u);
    const auto got = Corners(*raster.tiles[0]);
    const CPoint3D want[] = {c.p, c.q, c.r, c.s};
    for (int i = 0; i < 4; ++i) ExpectPoint(got[size_t(i)], want[i].x, want[i].y, want[i].z);
  }
  // The wrappers turn drawing points into space.
  ASSERT_TRUE(raster.AddTopRaster(folder.File("plan.png"), {10, 20}, {110, 70}, 3));
  // The top view negates the drawing's y: (10, 20) at height 3 becomes (10, -20, 3).
  ExpectPoint(Corners(*raster.tiles[0])[0], 10, -20, 3);
  ExpectPoint(Corners(*raster.tiles[0])[2], 110, -70, 3);
  ASSERT_TRUE(raster.AddSideRaster(folder.File("plan.png"), {10, 20}, {110, 70}, 4));
  // In the side view the drawing's y becomes z and the last argument becomes y.
  ExpectPoint(Corners(*raster.tiles[0])[0], 10, 4, 20);
  ExpectPoint(Corners(*raster.tiles[0])[2], 110, 4, 70);
  ASSERT_TRUE(raster.AddFrontRaster(folder.File("plan.png"), {10, 20}, {110, 70}, 6));
  // In the front view the drawing's x becomes y, its y becomes z, and the last argument becomes x.
  ExpectPoint(Corners(*raster.tiles[0])[0], 6, 10, 20);
  ExpectPoint(Corners(*raster.tiles[0])[2], 6, 110, 70);
}

TEST(SceneRaster, TileFilesGoWithTheirTiles) {
  ScratchFolder folder;
  QImage image(2500, 10, QImage::Format_RGB888);
  image.fill(Qt::white);
  ASSERT_TRUE(image.save(QString::fromStdString(folder.File("plan.png"))));
  CScene3D scene;
  scene.rasterFolder = folder.Path();
  CSceneObjectArray raster(&scene);
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(raster.AddRasterImage(folder.File("plan.png"), {0, 0, 0}, {1, 1, 0}, 0));
    ASSERT_EQ(raster.tiles.size(), 3u);
    // A rebuild replaces the files instead of leaving the old ones behind.
    EXPECT_EQ(raster.tiles[0]->path, folder.File("Piano.bmp"));
    // 2500 columns make three tiles; the first file has no number and the third ends in 2.
    EXPECT_EQ(raster.tiles[2]->path, folder.File("Piano2.bmp"));
  }
  raster.tiles.clear();
  // The one entry left is plan.png: dropping the tiles deletes their files but not the source
  // image.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
  EXPECT_FALSE(std::filesystem::exists(folder.File("Piano.bmp")));
}

TEST(SceneRaster, RefusesMissingAndUnreadableImages) {
  ScratchFolder folder;
  testsupport::WriteBytes(folder.File("bad.png"), {1, 2, 3, 4});
  QImage image(10, 10, QImage::Format_RGB888);
  image.fill(Qt::white);
  ASSERT_TRUE(image.save(QString::fromStdString(folder.File("good.png"))));
  struct Case {
    std::string file, message;
  };
  const Case cases[] = {{"missing.png", " - File not found"}, {"bad.png", " - Invalid file"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    CScene3D scene;
    scene.rasterFolder = folder.Path();
    CSceneObjectArray raster(&scene);
    // A good image is loaded first, so the empty tile list below shows that a refused image also
    // discards the earlier tiles.
    ASSERT_TRUE(raster.AddRasterImage(folder.File("good.png"), {0, 0, 0}, {1, 1, 0}, 0));
    // Created after the good load, so it records only the messages of the refused call.
    platform::ScopedMessageRecorder recorder;
    EXPECT_FALSE(raster.AddRasterImage(folder.File(c.file), {0, 0, 0}, {1, 1, 0}, 0));
    EXPECT_TRUE(raster.tiles.empty());
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, folder.File(c.file) + c.message);
    EXPECT_EQ(recorder.messages[0].icon, platform::MsgIcon::Stop);
  }
}

}  // namespace
