// The preview's camera, projection and measuring, the scene tree binding and the release of device
// objects: what the window computes without drawing.
#include <gtest/gtest.h>

#include <cmath>

#include "mesh/Scene3D.h"
#include "mesh/gui/3DPreviewWnd.h"
#include "mesh/gui/SceneDrawing.h"
#include "mesh/gui/SceneTreeCtrl.h"
#include "platform/BinaryStream.h"
#include "shell/Globals.h"
#include "support/MeshTestSupport.h"
#include "ui/CheckTreeCtrl.h"

namespace {

using platform::CVec3;

// A scene holding one coloured mesh: the box of the given bounds.
void AddBoxScene(CScene3D& scene, double x0, double x1, double y0, double y1, double z0, double z1) {
  CSceneMaterial* m = scene.groups.FindOrAdd("G")->AddColourMesh();
  meshtest::AddBox(m->triangles, x0, x1, y0, y1, z0, z1);
  // Has to come after the triangles are in: the camera distance and the axis length are taken from
  // these bounds.
  scene.ComputeBounds();
}

CMouseEvent Move(int x, int y, unsigned buttons = 0) { return {kMsgMouseMove, x, y, buttons, 0}; }

TEST(Preview, CameraFromTheSceneBounds) {
  for (bool rightHanded : {true, false}) {
    CScene3D scene;
    scene.ComputeBounds();  // an empty scene spans 0 .. 1000
    C3DPreviewWnd preview(&scene);
    preview.resize(400, 300);
    // Set before InitScene, because the view checked below depends on the handedness.
    preview.rightHanded = rightHanded;
    preview.InitScene();
    // Twice the largest extent: 2 x 1000 for the empty scene. The boxes of the later tests, 100 at
    // their largest, give 200 by the same rule.
    EXPECT_FLOAT_EQ(preview.cameraDistance, 2000);
    EXPECT_FLOAT_EQ(preview.eye.z, 2000);
    EXPECT_FLOAT_EQ(preview.eye.x, 0);
    // The view of right-handed scenes has its third row negated: their z is mirrored.
    EXPECT_FLOAT_EQ(platform::Vec3TransformCoord({0, 0, 100}, preview.view).z, rightHanded ? 2100 : 1900);
    EXPECT_FLOAT_EQ(platform::Vec3TransformCoord({0, 100, 0}, preview.view).y, -100);
    EXPECT_EQ(preview.arcBall.width, 400);
    EXPECT_EQ(preview.arcBall.height, 300);
  }
}

TEST(Preview, AxisLengthIsAFifteenthOfTheLargestExtentAndAtLeast20) {
  struct SCase {
    double extent;
    float length;
  } cases[] = {{1000, 66.6666667f}, {100, 20}, {300, 20}, {450, 30}};
  for (const SCase& c : cases) {
    CScene3D scene;
    // The largest extent lies along y, with x half as long and z 1, so the length must come from
    // the maximum of the three and not from the first axis. 450 / 15 = 30 is used as it is, 100 /
    // 15 = 6.7 is raised to 20, and 300 is the extent where both rules meet.
    AddBoxScene(scene, 0, c.extent / 2, 0, c.extent, 0, 1);
    EXPECT_NEAR(AxisLengthOf(scene), c.length, 1e-3) << c.extent;
  }
}

TEST(Preview, OrthographicHeightKeepsTheLastPositiveDepth) {
  CScene3D scene;
  AddBoxScene(scene, 0, 100, 0, 100, -50, 50);
  C3DPreviewWnd preview(&scene);
  preview.resize(300, 200);
  preview.SetOrthographic(true);
  preview.InitScene();
  preview.SetViewXY(false);
  // Depth = z of the world translation + eye distance = 0 + 200.
  EXPECT_NEAR(preview.projection.m[1][1], 2.0f / 200, 1e-7);
  // The view's height equals the depth, 200, and its width follows the window's shape: 200 x 300 /
  // 200 = 300. An orthographic matrix holds 2 / width and 2 / height on its diagonal.
  EXPECT_NEAR(preview.projection.m[0][0], 2.0f / 300, 1e-7);
  // Dollying changes the height although an orthographic picture has no perspective: 200 - 50.5 =
  // 149.5. RenderFrame must run first, as it works the projection out again from the translation.
  preview.arcBall.translation.m[3][2] = -50.5f;
  preview.RenderFrame();
  EXPECT_NEAR(preview.projection.m[1][1], 2.0f / 149.5f, 1e-7);
  // Behind the camera: the last positive height, truncated.
  preview.arcBall.translation.m[3][2] = -900;
  preview.RenderFrame();
  // The depth would be 200 - 900 = -700, which gives no usable height. The 149.5 of the frame
  // before stays in use, cut to 149, so this check depends on that earlier frame.
  EXPECT_NEAR(preview.projection.m[1][1], 2.0f / 149, 1e-7);
  preview.SetOrthographic(false);
  preview.RenderFrame();
  // Perspective: 45 degrees of field and planes from |zt| + distance.
  EXPECT_NEAR(preview.projection.m[1][1], 1 / std::tan(std::numbers::pi / 8), 1e-5);
  // The quotient cancels the factor that holds the far plane and leaves the near distance: (900 +
  // 200) x 0.025 = 27.5.
  EXPECT_NEAR(preview.projection.m[3][2] / -preview.projection.m[2][2], 1100 * 0.025, 1e-2);
}

TEST(Preview, MeasuringInThePlanViews) {
  CScene3D scene;
  AddBoxScene(scene, 0, 24.68, 0, 10, -50, 50);  // centre (12.34, 5, 0), largest extent 100
  C3DPreviewWnd preview(&scene);
  preview.resize(400, 400);
  preview.SetOrthographic(true);
  preview.InitScene();
  preview.SetViewXY(false);
  // The view is 200 mm high over 400 pixels; the scene's centre lies under the window's centre.
  preview.OnMouseMeasure(Move(200, 200));
  // Half a millimetre per pixel, and the centre of the window shows the centre of the box: 24.68 /
  // 2 = 12.34 and 10 / 2 = 5.
  EXPECT_EQ(scene.title, "x: 12.34mm - y: 5.00mm");
  preview.OnMouseMeasure({kMsgLButtonDown, 200, 200, kMkLButton, 0});
  preview.OnMouseMeasure({kMsgLButtonUp, 200, 200, 0, 0});
  ASSERT_TRUE(preview.measuring);
  const platform::CViewport viewport{0, 0, 400, 400, 0, 1};
  const CVec3 far =
      platform::Vec3Project({42.34f, 45, 0}, viewport, preview.projection, preview.view, preview.world);
  // The target is 30 mm and 40 mm from the centre, at 0.5 mm per pixel 60 and 80 pixels. The
  // absolute value leaves open to which side each axis runs.
  EXPECT_NEAR(std::fabs(far.x - 200), 60, 1e-3);
  EXPECT_NEAR(std::fabs(far.y - 200), 80, 1e-3);
  // Mouse positions are whole pixels, so the projected point is rounded. Cutting off 259.9999 to
  // 259 would shift the reading by half a millimetre and spoil the exact text below.
  preview.OnMouseMeasure(Move(static_cast<int>(std::lround(far.x)), static_cast<int>(std::lround(far.y))));
  // The distance runs from the point clicked before: the root of 30² + 40² is 50.
  EXPECT_EQ(scene.title, "x: 42.34mm - y: 45.00mm - Dist: 50.00mm dx: 30.00mm - dy: 40.00mm");
  // A second click ends the measurement; the next move sets a new anchor.
  preview.OnMouseMeasure({kMsgLButtonUp, 200, 200, 0, 0});
  // The button's release alone ends the measurement here; no press was sent before it.
  EXPECT_FALSE(preview.measuring);
  preview.OnMouseMeasure(Move(200, 200));
  EXPECT_EQ(scene.title, "x: 12.34mm - y: 5.00mm");
  // While nothing is being measured, the anchor follows the mouse, so a click measures from the
  // point last moved to.
  EXPECT_NEAR(preview.anchor[0], 12.34, 1e-4);

  // The other plan views name their own axes; any preset ends a measurement and empties the title.
  struct SCase {
    void (C3DPreviewWnd::*preset)(bool);
    const char* start;
  } cases[] = {{&C3DPreviewWnd::SetViewXZ, "x: 12.34mm - z: "},
               {&C3DPreviewWnd::SetViewYZ, "y: 5.00mm - z: "},
               {&C3DPreviewWnd::SetViewXYInverse, "x: 12.34mm - y: 5.00mm"},
               {&C3DPreviewWnd::SetViewXZInverse, "x: 12.34mm - z: "},
               {&C3DPreviewWnd::SetViewYZInverse, "y: 5.00mm - z: "}};
  for (const SCase& c : cases) {
    // Switched on by hand, so that the preset has a measurement to end. The title is not empty
    // either: it still holds the text of the last move.
    preview.measuring = true;
    (preview.*c.preset)(false);
    EXPECT_TRUE(scene.title.empty());
    EXPECT_FALSE(preview.measuring);
    preview.OnMouseMeasure(Move(200, 200));
    // rfind with position 0 tests whether the title begins with the text. For the views with z the
    // value after it is left open.
    EXPECT_EQ(scene.title.rfind(c.start, 0), 0u) << scene.title;
    EXPECT_EQ(scene.title.find("Dist"), std::string::npos);
  }
  // The free view leaves the title alone.
  preview.SetViewFree();
  // The loop left a title behind. Finding it empty after this move shows that the free preset
  // cleared it and that a move in the free view writes no new one.
  preview.OnMouseMeasure(Move(210, 190));
  EXPECT_TRUE(scene.title.empty());
}

TEST(Preview, DisabledThreeDMakesEveryCallANoOp) {
  CScene3D scene;
  AddBoxScene(scene, 0, 10, 0, 10, 0, 10);
  C3DPreviewWnd preview(&scene);
  preview.resize(200, 200);
  // A global that the whole test program shares, so it is put back below before the results are
  // checked; left on, it would switch off the preview in the tests that follow.
  g_bDisable3D = true;
  EXPECT_EQ(preview.Init3D(), 1);
  EXPECT_EQ(preview.ReleaseScene(), 1);
  preview.InitScene();
  preview.SetViewXY(false);
  // With 3D enabled this notch would be used and dolly the scene by 60; here it returns 0, and z
  // is still 0 below.
  EXPECT_EQ(preview.OnMouseMeasure({kMsgMouseWheel, 10, 10, 0, 120}), 0);
  g_bDisable3D = false;
  EXPECT_EQ(preview.cameraDistance, 0);
  EXPECT_EQ(preview.planView, 0);
  EXPECT_FLOAT_EQ(preview.arcBall.translation.m[3][2], 0);
}

TEST(SceneDevice, ReleaseKeepsTheBlocksOfDisplayFormItemsOnly) {
  CScene3D source;
  CSceneMesh* mesh = source.groups.FindOrAdd("G")->AddMesh();
  CTriangleArray box;
  meshtest::AddBox(box, 0, 1, 0, 2, 0, 3);
  mesh->SetTriangles(box, false);
  CSceneMaterial* coloured = source.groups.items[0]->AddColourMesh();
  meshtest::AddBox(coloured->triangles, 0, 1, 0, 1, 0, 1);
  platform::CMemoryFile file;
  ASSERT_TRUE(source.Write(&file, 1));
  // The file stands at its end after writing, so it has to be rewound before the scene can be read
  // back.
  file.Seek(0);
  CScene3D scene;
  ASSERT_TRUE(scene.Read(&file));
  // Geometry-form items beside the display-form ones.
  CSceneMesh* geometry = scene.groups.items[0]->AddMesh();
  geometry->SetTriangles(box, false);
  // Asserted, because a block that was not built in the first place would also be empty after the
  // release and the test would prove nothing.
  ASSERT_TRUE(geometry->BuildTriangleCache(255));
  ASSERT_TRUE(geometry->BuildLineCache());
  scene.title = "x";
  // A copy, not a reference: it has to outlast the release, which works on the mesh's own block.
  const std::vector<uint8_t> displayBytes = scene.groups.items[0]->meshes[0]->triangleData;
  ASSERT_FALSE(displayBytes.empty());

  CSceneDevice device;
  device.InvalidateDeviceObjects(scene);
  const CSceneGroup& g = *scene.groups.items[0];
  EXPECT_EQ(g.meshes[0]->triangleData, displayBytes);
  EXPECT_FALSE(g.meshes[0]->lineData.empty());
  // A box has 12 triangles of 3 vertices each, and the whole block has to survive.
  EXPECT_EQ(g.colourMeshes[0]->vertexData.size(), 12u * 3 * CSceneMaterial::kVertexSize);
  EXPECT_TRUE(geometry->triangleData.empty());
  EXPECT_TRUE(geometry->lineData.empty());
  EXPECT_TRUE(scene.title.empty());
  // The display-form mesh still writes the same bytes.
  platform::CMemoryFile again;
  ASSERT_TRUE(scene.Write(&again, 1));
  EXPECT_EQ(g.meshes[0]->triangleData, displayBytes);
}

TEST(SceneDevice, ReleasingKeepsOnlyTheDataOfDisplayFormSolids) {
  CScene3D scene;
  CSceneGroup* g = scene.groups.FindOrAdd("G");
  CSolid3D* geometry = g->AddSolid();
  for (const CPoint3D& p : {CPoint3D(0, 0, 0), CPoint3D(1, 0, 0), CPoint3D(0, 1, 0)}) geometry->points.Add(p);
  geometry->edgeStarts.Add(CPoint3D(0, 0, 0));
  geometry->edgeEnds.Add(CPoint3D(1, 0, 0));
  ASSERT_TRUE(geometry->BuildVertexData(255));
  ASSERT_TRUE(geometry->BuildEdgeData());
  // Differs from the 0.7 expected after the release, so the check below shows that the factor is
  // really reset.
  geometry->colourFactor = 0.5;
  CSolid3D* display = g->AddSolid();
  // This solid gets the blocks but no points, so it could not build them again; releasing them
  // would lose its data. The counts go with the blocks and are set by hand here.
  display->vertexData = geometry->vertexData;
  display->edgeData = geometry->edgeData;
  display->vertexCount = 3;
  display->edgeCount = 1;

  CSceneDevice device;
  device.InvalidateDeviceObjects(scene);
  EXPECT_TRUE(geometry->vertexData.empty());
  EXPECT_TRUE(geometry->edgeData.empty());
  EXPECT_EQ(geometry->vertexCount, 0u);
  EXPECT_EQ(geometry->edgeCount, 0u);
  EXPECT_DOUBLE_EQ(geometry->colourFactor, 0.7);
  EXPECT_EQ(display->vertexData.size(), 3u * CSolid3D::kVertexSize);
  // An edge takes two vertices, its start and its end.
  EXPECT_EQ(display->edgeData.size(), 2u * CSolid3D::kEdgeVertexSize);
  EXPECT_EQ(display->vertexCount, 3u);
}

TEST(SceneDevice, MaterialsAndMeshTransform) {
  const CSceneLightMaterial m = MeshSurfaceMaterial(0x0080FF, 0.3 / 255);  // red 255, green 128, blue 0
  EXPECT_NEAR(m.emissive[0], 0.3, 1e-6);
  // The second argument scales the colour bytes: 255 becomes 0.3 and 128 becomes about 0.15. Red
  // is the lowest byte of the colour, blue the third.
  EXPECT_NEAR(m.emissive[1], 128 * 0.3 / 255, 1e-6);
  EXPECT_NEAR(m.emissive[2], 0, 1e-6);
  EXPECT_FLOAT_EQ(m.power, 25);
  EXPECT_FLOAT_EQ(MeshEdgeMaterial().diffuse[3], 0);
  EXPECT_FLOAT_EQ(AxesMaterial().emissive[1], 1);
  const CSceneLightMaterial solid = SolidMaterial(0xFF0000, 0.3 / 255);  // blue 255
  EXPECT_NEAR(solid.emissive[2], 0.3, 1e-6);
  EXPECT_NEAR(solid.emissive[0], 0, 1e-6);
  EXPECT_FLOAT_EQ(solid.diffuse[0], 0);
  EXPECT_FLOAT_EQ(solid.diffuse[3], 1);
  EXPECT_FLOAT_EQ(solid.specular[1], 0.7f);
  EXPECT_FLOAT_EQ(solid.power, 25);
  CScene3D scene;
  CSceneMesh* mesh = scene.groups.FindOrAdd("G")->AddMesh();
  mesh->transform.m[0][3] = 5;  // x' = x + 5
  mesh->transform.m[1][0] = 2;  // y' = 2x + y
  // The mesh keeps its offsets in the fourth column, while Vec3TransformCoord multiplies row
  // vectors, so the matrix has to be transposed on the way. (1, 1, 1) gives x = 1 + 5 = 6 and y =
  // 2 x 1 + 1 = 3; untransposed, the two would come out differently.
  const CVec3 p = platform::Vec3TransformCoord({1, 1, 1}, MeshTransformMatrix(*mesh));
  EXPECT_FLOAT_EQ(p.x, 6);
  EXPECT_FLOAT_EQ(p.y, 3);
  EXPECT_FLOAT_EQ(p.z, 1);
}

TEST(SceneTree, CheckTreeShowsTheRowsAndReadsTheChecksBack) {
  CScene3D scene;
  CSceneGroup* g = scene.groups.FindOrAdd("Fuselage");
  g->AddColourMesh()->name = "a";
  g->AddColourMesh()->name = "b";
  g->AddMesh()->name = "m";
  g->meshes[0]->visible = 0;
  CCheckTreeCtrl tree;
  FillTree(scene, tree);
  ASSERT_EQ(tree.topLevelItemCount(), 1);
  QTreeWidgetItem* root = tree.topLevelItem(0);
  EXPECT_EQ(root->text(0), "Fuselage");
  ASSERT_EQ(root->childCount(), 3);
  // The high byte tells the kind of item and the low part its index within that kind: the second
  // colour mesh ends in 1, and the mesh after it starts again at 0.
  const uint32_t data[] = {0x1000000, 0x1000001, 0x4000000};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(root->child(i)->data(0, Qt::UserRole).toUInt(), data[i]);
    EXPECT_EQ(tree.GetCheck(root->child(i)), i != 2);
  }
  tree.SetCheck(root->child(1), false);
  tree.SetCheck(root->child(2), true);
  // Clearing the group's row must not reach its children: "a" still reads back as visible. The
  // group's own flag stays 1 too, so reading the checks back leaves it alone.
  tree.SetCheck(root, false);
  ReadTreeChecks(scene, tree);
  EXPECT_EQ(g->colourMeshes[0]->visible, 1);
  EXPECT_EQ(g->colourMeshes[1]->visible, 0);
  EXPECT_EQ(g->meshes[0]->visible, 1);
  EXPECT_EQ(g->visible, 1);
}

}  // namespace
