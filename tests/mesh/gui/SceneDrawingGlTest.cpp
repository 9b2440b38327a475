// The scene drawn by the preview over OpenGL: golden pictures of a box mesh with its feature edges,
// axes and labels, and the faces that the cull modes keep.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

#include "mesh/Scene3D.h"
#include "mesh/gui/3DPreviewWnd.h"
#include "support/GlTestSupport.h"
#include "support/MeshTestSupport.h"
#include "support/TestSupport.h"

namespace {

constexpr int kWidth = 320, kHeight = 240;

struct SSceneSetup {
  uint32_t alpha = 255;
  uint32_t mode = 0;
  bool mirrorY = false;
  bool free = true;
  int32_t doubleSided = 1;
  int32_t frontClockwise = 1;
  bool tile = false;
};

struct SPicture {
  QImage image;
  QPoint boxCentre, tileCentre;
};

// A 100 x 60 x 40 box at y 20 .. 80 (orange, feature edges, outward faces counter-clockwise seen
// from outside), optionally a raster tile beside it.
SPicture Draw(const SSceneSetup& s, const testsupport::ScratchFolder* folder = nullptr) {
  CScene3D scene;
  CSceneGroup* group = scene.groups.FindOrAdd("Parts");
  CSceneMesh* mesh = group->AddMesh();
  CTriangleArray box;
  meshtest::AddBox(box, 0, 100, 20, 80, 0, 40);
  mesh->colour = 0x0080FF;  // red 255, green 128, blue 0
  mesh->doubleSided = s.doubleSided;
  mesh->frontClockwise = s.frontClockwise;
  mesh->mirrorY = s.mirrorY ? 1 : 0;
  mesh->SetTriangles(box, false);
  if (s.tile && folder) {
    QImage checks(64, 64, QImage::Format_RGB32);
    QPainter p(&checks);
    p.fillRect(0, 0, 64, 64, QColor(20, 60, 200));
    p.fillRect(0, 0, 32, 32, QColor(240, 240, 240));
    p.fillRect(32, 32, 32, 32, QColor(240, 240, 240));
    p.end();
    const std::string path = folder->File("tile.png");
    checks.save(QString::fromStdString(path));
    CSceneTexture* tile = group->AddRasterGroup()->AddNew();
    tile->SetCorners(CPoint3D(130, 20, 0), CPoint3D(230, 20, 0), CPoint3D(230, 20, 40),
                     CPoint3D(130, 20, 40));
    tile->path = path;
  }
  scene.ComputeBounds();
  C3DPreviewWnd preview(&scene);
  preview.resize(kWidth, kHeight);
  preview.backgroundColour = 0x00303030;
  preview.show();
  EXPECT_EQ(preview.Init3D(), 0);
  preview.InitScene();
  preview.RestoreDevice();
  if (s.free)
    preview.SetViewFree();
  else
    preview.SetViewXY(false);
  scene.SetAlpha(s.alpha);
  scene.SetTransparencyMode(s.mode);
  SPicture picture{preview.grabFramebuffer().convertToFormat(QImage::Format_RGB32), {}, {}};
  const platform::CViewport viewport{0, 0, kWidth, kHeight, 0, 1};
  const auto at = [&](float x, float y, float z) {
    const platform::CVec3 p =
        platform::Vec3Project({x, y, z}, viewport, preview.projection, preview.view, preview.world);
    return QPoint(static_cast<int>(p.x), static_cast<int>(p.y));
  };
  picture.boxCentre = at(50, 50, 20);
  picture.tileCentre = at(180, 20, 20);
  return picture;
}

TEST(SceneDrawing, GoldenPictures) {
  QM_REQUIRE_DISPLAY();
  testsupport::ScratchFolder folder;
  struct SCase {
    const char* name;
    SSceneSetup setup;
  } cases[] = {
      {"scene_box_xy", {255, 0, false, false}},
      {"scene_box_free", {255, 0, false, true}},
      {"scene_box_alpha100_mode0", {100, 0, false, true, 1, 1, true}},
      {"scene_box_alpha100_mode1", {100, 1, false, true, 1, 1, true}},
      {"scene_box_mirror", {255, 0, true, true}},
      // Transparent, and one-sided transparent, mirrored: the boxes seen from outside, their edges
      // drawn.
      {"scene_box_alpha100_one_sided_mirror", {100, 0, true, true, 0, 1}},
  };
  for (const SCase& c : cases) gltest::ExpectMatchesGolden(Draw(c.setup, &folder).image, c.name);
}

TEST(SceneDrawing, OneSidedMeshesAreSeenFromOutside) {
  QM_REQUIRE_DISPLAY();
  // The box's outward faces are its front faces (the scene's clockwise, as an STL mesh's are):
  // culling keeps them, and the far faces are hidden anyway, so the picture is the unculled box's,
  // for the mirrored copy too. Declared counter-clockwise, its outward faces go and its inside shows.
  for (bool mirror : {false, true}) {
    const QImage unculled = Draw({255, 0, mirror, true, 1, 1}).image;
    const QImage frontClockwise = Draw({255, 0, mirror, true, 0, 1}).image;
    const QImage frontCounterClockwise = Draw({255, 0, mirror, true, 0, 0}).image;
    EXPECT_LE(gltest::DifferentPixels(unculled, frontClockwise, 8), 100) << mirror;
    EXPECT_GT(gltest::DifferentPixels(unculled, frontCounterClockwise, 8), 1000) << mirror;
  }
}

TEST(SceneDrawing, TransparencyModesBlendMeshesOrTiles) {
  QM_REQUIRE_DISPLAY();
  testsupport::ScratchFolder folder;
  const SPicture opaque = Draw({255, 0, false, true, 1, 1, true}, &folder);
  const SPicture meshes = Draw({100, 0, false, true, 1, 1, true}, &folder);
  const SPicture tiles = Draw({100, 1, false, true, 1, 1, true}, &folder);
  const QImage& o = opaque.image;
  EXPECT_NE(o.pixel(opaque.boxCentre), meshes.image.pixel(opaque.boxCentre));
  EXPECT_EQ(o.pixel(opaque.boxCentre), tiles.image.pixel(opaque.boxCentre));
  EXPECT_EQ(o.pixel(opaque.tileCentre), meshes.image.pixel(opaque.tileCentre));
  EXPECT_NE(o.pixel(opaque.tileCentre), tiles.image.pixel(opaque.tileCentre));
  // The tile faded towards the dark background.
  EXPECT_LT(qGray(tiles.image.pixel(opaque.tileCentre)), qGray(o.pixel(opaque.tileCentre)));
}

}  // namespace

namespace {

TEST(SceneDrawing, ANewContextRestoresTheSceneInTheFreeView) {
  QM_REQUIRE_DISPLAY();
  CScene3D scene;
  CSceneMesh* mesh = scene.groups.FindOrAdd("Parts")->AddMesh();
  CTriangleArray box;
  meshtest::AddBox(box, 0, 100, 20, 80, 0, 40);
  mesh->colour = 0x0080FF;
  mesh->SetTriangles(box, false);
  scene.ComputeBounds();
  QWidget first, second;
  first.resize(kWidth, kHeight);
  second.resize(kWidth, kHeight);
  auto* preview = new C3DPreviewWnd(&scene, &first);
  preview->resize(kWidth, kHeight);
  first.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
  preview->InitScene();
  preview->RestoreDevice();
  preview->SetViewXY(false);
  const QImage before = preview->grabFramebuffer();
  // Moving to another window destroys the context: the scene's objects are made again and the view
  // starts over in the free preset.
  preview->setParent(&second);
  preview->show();
  second.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
  const QImage after = preview->grabFramebuffer();
  EXPECT_EQ(preview->planView, 0);
  EXPECT_GT(gltest::DifferentPixels(before, after, 8), 1000);
  EXPECT_NE(after.pixel(kWidth / 2, kHeight / 2), qRgb(0, 0, 0));
}

}  // namespace
