// Drawable solids in the OpenGL preview: the primitive kinds, the mirrored copy, the cull rule of
// transparent one-sided solids, the feature edges, and the scene's alpha reaching the uploaded buffer.
#include <gtest/gtest.h>

#include <QImage>
#include <cstring>
#include <functional>

#include "mesh/Scene3D.h"
#include "mesh/gui/3DPreviewWnd.h"
#include "support/GlTestSupport.h"
#include "support/MeshTestSupport.h"

namespace {

constexpr int kWidth = 320, kHeight = 240;
// The opaque alpha byte is part of the value because pixels of an RGB32 image read back with alpha
// 255; without it, comparing a pixel with the background would fail even on an empty spot.
constexpr QRgb kBackground = 0xFF303030;

// A preview of the scene made by fill, in the XY view or the free view, at the given alpha.
class CSolidPicture {
 public:
  CSolidPicture(const std::function<void(CScene3D&)>& fill, bool free = false, uint32_t alpha = 255) {
    fill(scene);
    // The order matters from here on: the bounds need the filled scene, InitScene needs the
    // bounds, and the window is shown before Init3D so that there is a context to draw in.
    scene.ComputeBounds();
    preview = std::make_unique<C3DPreviewWnd>(&scene);
    preview->resize(kWidth, kHeight);
    preview->backgroundColour = kBackground & 0xFFFFFF;
    preview->show();
    EXPECT_EQ(preview->Init3D(), 0);
    preview->InitScene();
    preview->RestoreDevice();
    if (free)
      preview->SetViewFree();
    else
      preview->SetViewXY(false);
    // Set after RestoreDevice, so the alpha has to reach buffers that are already uploaded.
    scene.SetAlpha(alpha);
    Grab();
  }
  void Grab() { image = preview->grabFramebuffer().convertToFormat(QImage::Format_RGB32); }
  // The pixel where the scene point (x, y, z) is seen.
  QRgb At(float x, float y, float z = 0) const {
    // Uses the preview's present matrices while the image is the one last grabbed, so after a
    // change of view Grab has to run before the next lookup.
    const platform::CViewport viewport{0, 0, kWidth, kHeight, 0, 1};
    const platform::CVec3 p =
        platform::Vec3Project({x, y, z}, viewport, preview->projection, preview->view, preview->world);
    const QPoint at(static_cast<int>(p.x), static_cast<int>(p.y));
    EXPECT_TRUE(image.rect().contains(at)) << x << ", " << y;
    // A point outside the picture has already failed the expectation above; returning the
    // background avoids reading a pixel that does not exist.
    return image.rect().contains(at) ? image.pixel(at) : kBackground;
  }

  // Declared before the preview, which holds a pointer to it: members are destroyed in reverse
  // order, so the scene outlives its window.
  CScene3D scene;
  std::unique_ptr<C3DPreviewWnd> preview;
  QImage image;
};

// The square (0, 20) .. (100, 80) at z 0, its corners in the order the kind reads them.
CSolid3D* AddSquare(CScene3D& scene, int32_t kind, std::initializer_list<int> order) {
  const CPoint3D corners[4] = {CPoint3D(0, 20, 0), CPoint3D(100, 20, 0), CPoint3D(100, 80, 0),
                               CPoint3D(0, 80, 0)};
  CSolid3D* solid = scene.groups.FindOrAdd("Solids")->AddSolid();
  solid->colour = 0x0000FF;  // red
  solid->primitiveKind = kind;
  for (int i : order) solid->points.Add(corners[i]);
  return solid;
}

TEST(SceneSolids, EveryKindFillsItsTriangles) {
  QM_REQUIRE_DISPLAY();
  struct SCase {
    const char* name;
    int32_t kind;
    std::initializer_list<int> order;
    bool upperLeftFilled;  // the triangle (0, 20), (100, 80), (0, 80)
  } cases[] = {
      {"list of two", CSolid3D::kTriangleList, {0, 1, 2, 0, 2, 3}, true},
      {"list of four points: one triangle", CSolid3D::kTriangleList, {0, 1, 2, 3}, false},
      {"flat strip", CSolid3D::kFlatStrip, {0, 1, 3, 2}, true},
      {"smooth strip", CSolid3D::kSmoothStrip, {0, 1, 3, 2}, true},
      {"fan", CSolid3D::kFlatFan, {0, 1, 2, 3}, true},
  };
  for (const SCase& c : cases) {
    const CSolidPicture picture([&](CScene3D& s) { AddSquare(s, c.kind, c.order); });
    // The square's diagonal runs from (0, 20) to (100, 80). At x = 80 it is at y = 68, so (80, 30)
    // lies below it; at x = 20 it is at 32, so (20, 70) lies above. Four points read as a list
    // make one triangle and leave one point over, so the upper spot stays empty.
    const QRgb lower = picture.At(80, 30), upper = picture.At(20, 70);
    EXPECT_NE(lower, kBackground) << c.name;
    EXPECT_GT(qRed(lower), qGreen(lower) + 40) << c.name;
    EXPECT_EQ(upper != kBackground, c.upperLeftFilled) << c.name;
  }
}

TEST(SceneSolids, MirrorDrawsASecondCopyAtMinusY) {
  QM_REQUIRE_DISPLAY();
  for (bool mirror : {false, true}) {
    const CSolidPicture picture([&](CScene3D& s) {
      AddSquare(s, CSolid3D::kTriangleList, {0, 1, 2, 0, 2, 3})->mirrorY = mirror ? 1 : 0;
      // A point at -y, so that the bounds take in the mirrored copy.
      CSolid3D* point = s.groups.FindOrAdd("Solids")->AddSolid();
      // Three equal points span no area and draw nothing. They are added with and without the
      // mirror, so both pictures have the same bounds and the same camera.
      for (int i = 0; i < 3; ++i) point->points.Add(CPoint3D(50, -80, 0));
    });
    EXPECT_NE(picture.At(50, 50), kBackground);
    EXPECT_EQ(picture.At(50, -50) != kBackground, mirror);
  }
}

TEST(SceneSolids, OnlyTransparentOneSidedSolidsAreCulled) {
  QM_REQUIRE_DISPLAY();
  struct SCase {
    int32_t twoSided;
    uint32_t alpha;
    // Adding up both cull settings avoids having to know which side of the square faces the
    // camera: an unculled square shows twice, a culled one under one of the two settings. An
    // opaque one-sided solid still counts 2.
    int expectedShown;  // of the two cull settings
  } cases[] = {{1, 255, 2}, {0, 255, 2}, {1, 100, 2}, {0, 100, 1}};
  for (const SCase& c : cases) {
    int shown = 0;
    for (int32_t counterClockwise : {0, 1}) {
      const CSolidPicture picture(
          [&](CScene3D& s) {
            CSolid3D* solid = AddSquare(s, CSolid3D::kTriangleList, {0, 1, 2, 0, 2, 3});
            solid->twoSided = c.twoSided;
            solid->cullCounterClockwise = counterClockwise;
          },
          false, c.alpha);
      shown += picture.At(50, 50) != kBackground ? 1 : 0;
    }
    EXPECT_EQ(shown, c.expectedShown) << c.twoSided << " at " << c.alpha;
  }
}

TEST(SceneSolids, FeatureEdgesAreDrawnBlack) {
  QM_REQUIRE_DISPLAY();
  const auto nearBlack = [](const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QRgb p = image.pixel(x, y);
        // The background's channels are 48 and so stay above the limit of 30; an empty picture
        // counts no dark pixels.
        count += qRed(p) < 30 && qGreen(p) < 30 && qBlue(p) < 30 ? 1 : 0;
      }
    return count;
  };
  for (bool edges : {false, true}) {
    const CSolidPicture picture(
        [&](CScene3D& s) {
          CTriangleArray box;
          meshtest::AddBox(box, 0, 100, 20, 80, 0, 40);
          CSolid3D* solid = s.groups.FindOrAdd("Solids")->AddSolid();
          solid->colour = 0x00FFFF;  // yellow
          for (int i = 0; i < box.GetSize(); ++i)
            for (const CPointXYZ& p : box[i].vertex) solid->points.Add(p);
          // The edges come from the triangles, not from the points. Of the box's 12 edges each
          // separates two faces at a right angle, while the diagonals inside the flat faces are
          // left out, which gives the 12 expected below.
          if (edges) solid->BuildFeatureEdges(box);
        },
        true);
    ASSERT_EQ(picture.scene.groups.items[0]->solids[0]->edgeStarts.GetSize(), edges ? 12 : 0);
    if (edges)
      EXPECT_GT(nearBlack(picture.image), 150);
    else
      EXPECT_LT(nearBlack(picture.image), 10);
  }
}

TEST(SceneSolids, TheScenesAlphaRewritesTheUploadedColours) {
  QM_REQUIRE_DISPLAY();
  CSolidPicture picture([](CScene3D& s) { AddSquare(s, CSolid3D::kTriangleList, {0, 1, 2, 0, 2, 3}); });
  CSolid3D& solid = *picture.scene.groups.items[0]->solids[0];
  ASSERT_TRUE(solid.vertexBuffer);
  // Copied before the alpha changes, to tell the data kept in memory from the buffer that is
  // rewritten.
  const std::vector<uint8_t> built = solid.vertexData;
  const auto uploadedColours = [&] {
    std::vector<uint32_t> words;
    const uint8_t* bytes = solid.vertexBuffer->Lock();
    for (size_t v = 0; v + CSolid3D::kVertexSize <= solid.vertexBuffer->GetSize();
         v += CSolid3D::kVertexSize) {
      uint32_t word;
      // The colour is a 32-bit word 24 bytes into each vertex. It is copied out because the byte
      // pointer gives no promise of alignment for a direct read.
      std::memcpy(&word, bytes + v + 24, 4);
      words.push_back(word);
    }
    solid.vertexBuffer->Unlock();
    return words;
  };
  // The lock hands out the scene's byte order: red 255 x 0.7 in the third byte.
  EXPECT_EQ(uploadedColours(), std::vector<uint32_t>(6, 0xFFB20000u));
  const QRgb opaque = picture.At(50, 50);

  picture.scene.SetAlpha(100);
  // 100 is 0x64 and goes into the top byte. The red stays 0xB2, since 255 x 0.7 = 178.5 is cut to
  // 178. There is one word for each of the square's six points.
  EXPECT_EQ(uploadedColours(), std::vector<uint32_t>(6, 0x64B20000u));
  EXPECT_EQ(solid.vertexData, built) << "the kept vertex data is not rewritten";
  // The image is a snapshot, so the new alpha shows in it after another grab.
  picture.Grab();
  const QRgb faded = picture.At(50, 50);
  // The faded red must lie clearly between the opaque colour and the background, at least 30 steps
  // from either, which rules out both an ignored alpha and a solid that vanished.
  EXPECT_LT(qRed(faded), qRed(opaque) - 30);
  EXPECT_GT(qRed(faded), qRed(kBackground) + 30);

  // Transparent tiles: solids are opaque again.
  picture.scene.SetTransparencyMode(1);
  EXPECT_EQ(uploadedColours(), std::vector<uint32_t>(6, 0xFFB20000u));
  picture.Grab();
  EXPECT_EQ(picture.At(50, 50), opaque);

  picture.preview->ReleaseScene();
  // The scene still owns the solid, so the reference stays valid after the release; what goes is
  // its buffer and the data built from its points.
  EXPECT_FALSE(solid.vertexBuffer);
  EXPECT_TRUE(solid.vertexData.empty()) << "a solid with points builds its data again";
}

}  // namespace
