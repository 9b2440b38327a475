// The project's 3D scenes: plan and former pictures placed to scale, the stage meshes through their
// memory copies, clearing, the preview dialog hand-off and the formers preview.
#include <QImage>
#include <filesystem>

#include "platform/Image.h"
#include "platform/Processes.h"
#include "support/MeshTestSupport.h"
#include "support/ProjectTestSupport.h"

namespace {

using ProjectScenes = ProjectTest;

// Writes a w by h picture in which each pixel has palette index 1, white, so only its size matters
// to the tests. The ASSERT needs a void function and returns from this helper only: after a failed
// save the calling test goes on without the file.
void WriteGif(int w, int h, const std::string& path) {
  QImage image(w, h, QImage::Format_Indexed8);
  image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  image.fill(1);
  platform::CImage kit;
  kit.SetImage(image, 0, 0);
  ASSERT_TRUE(kit.Save(path, platform::IMAGE_FORMAT_GIF)) << kit.GetLastError();
}

// Returns the first raster with this name, or null. FindOrAdd creates the group when it is absent,
// so even a failed search can add an empty "Raster plans" to the scene. The group keeps ownership;
// look the raster up again after a rebuild instead of keeping the pointer.
CSceneObjectArray* FindRaster(CScene3D& scene, const std::string& name) {
  CSceneGroup* group = scene.groups.FindOrAdd("Raster plans");
  for (auto& raster : group->rasterGroups)
    if (raster->name == name) return raster.get();
  return nullptr;
}

// The lower left and upper right corners of a one-tile raster group.
std::pair<CPoint3D, CPoint3D> Corners(const CSceneObjectArray& raster) {
  // An EXPECT, since gtest's ASSERT macros can't be used in a function that returns a value. The
  // empty case then yields two default points, and the caller's comparisons run without touching a
  // missing tile.
  EXPECT_EQ(raster.tiles.size(), 1u);
  if (raster.tiles.empty()) return {};
  const CSceneTexture& tile = *raster.tiles[0];
  // Vertices 0 and 2 of the first triangle are the ends of the tile's diagonal, so these two
  // points fix its position and size.
  return {tile.triangles[0].vertex[0], tile.triangles[0].vertex[2]};
}

void ExpectPoint(const CPoint3D& p, double x, double y, double z) {
  EXPECT_NEAR(p.x, x, 1e-9);
  EXPECT_NEAR(p.y, y, 1e-9);
  EXPECT_NEAR(p.z, z, 1e-9);
}

// Stands in for the preview dialog and returns at once. It copies group names and solid counts
// while the scene is alive; the pointers in shown are for comparing only, as a scene may be gone
// once the call that showed it has ended.
class CRecordingPreview : public IStlPreview {
 public:
  void RunModal(CScene3D& scene) override {
    shown.push_back(&scene);
    // Reset on each run, so -1 afterwards means the scene had no raster. With several rasters the
    // last one visited decides the value.
    rastersVisible = -1;
    groups.clear();
    for (auto& group : scene.groups.items) {
      groups.emplace_back(group->name, group->solids.size());
      for (auto& raster : group->rasterGroups) rastersVisible = raster->visible;
    }
  }
  std::vector<CScene3D*> shown;
  int rastersVisible = -1;
  // The groups of the last scene shown while it ran: name and solid count.
  std::vector<std::pair<std::string, size_t>> groups;
};

// Counts the viewer launches and takes the bytes out of the memory file instead of starting a
// program. Returning true reports success to the caller.
class CRecordingHandOff : public platform::IViewerHandOff {
 public:
  bool Run3DViewer(platform::CMemoryFile& file, const std::string&, const std::string&) override {
    data = file.Detach();
    ++calls;
    return true;
  }
  std::vector<uint8_t> data;
  int calls = 0;
};

}  // namespace

TEST_F(ProjectScenes, NamesAndSceneIndexes) {
  CProgetto p(1, "");
  // An index outside the two scenes, whether too high or negative, falls back to scene 0.
  EXPECT_EQ(&p.GetScene(7), &p.GetScene(0));
  EXPECT_EQ(&p.GetScene(-1), &p.GetScene(0));
  EXPECT_NE(&p.GetScene(1), &p.GetScene(0));
  const std::vector<std::string> names = {"Raster plans", "Fuselage parts",  "Side View", "Top View",
                                          "Former N.3",   "Fuselage - Main", ""};
  // The second argument shows up only in the name for code 4, "Former N.3"; the other codes ignore
  // it. Code 6, like -1 below, gives an empty name.
  for (int code = 0; code < 7; ++code) EXPECT_EQ(CProgetto::GetSceneGroupName(code, 3), names[size_t(code)]);
  EXPECT_EQ(CProgetto::GetSceneGroupName(-1), "");
}

TEST_F(ProjectScenes, PlanAndFormerPicturesArePlacedToScale) {
  CProgetto p(1, "");
  // The length is spread over the distance between the two calibration points: 800 pixels in the
  // side view and 500 in the top view, which gives each picture its own scale.
  p.LunghezzaMM = 1000;
  p.Punto1ImmagineSidePixel = {100, 100};
  p.Punto2ImmagineSidePixel = {900, 100};
  p.Punto1ImmagineTopPixel = {0, 200};
  p.Punto2ImmagineTopPixel = {500, 200};
  WriteGif(1000, 800, m_temp.File("SideView.gif"));
  WriteGif(500, 400, m_temp.File("TopView.gif"));
  COrdinata& former = *p.m_Ordinate.AddNew();
  // The Id selects the picture file, BackImOrdId3.gif, while the raster is named by the former's
  // place in the list. That is why the lookup below asks for "Former N.1".
  former.Id = 3;
  former.m_dStationX = 200;
  former.m_dTopY = 50;
  former.m_dBottomY = -30;
  former.PuntoUpperImmaginePixel = {40, 10};
  former.PuntoLowerImmaginePixel = {40, 90};
  WriteGif(80, 100, m_temp.File("BackImOrdId3.gif"));
  int w = 0, h = 0;
  EXPECT_EQ(CProgetto::GetImageSize(m_temp.File("SideView.gif"), w, h), 1);
  EXPECT_EQ(std::pair(w, h), std::pair(1000, 800));

  ASSERT_EQ(p.BuildScene(0), 1);
  EXPECT_TRUE(m_messages.messages.empty());
  EXPECT_EQ(m_messages.progressCaptions, std::vector<std::string>{"Creating 3D Preview..."});
  CScene3D& scene = p.GetScene(0);
  ASSERT_EQ(scene.groups.items.size(), 1u);
  EXPECT_EQ(scene.groups.items[0]->rasterGroups.size(), 3u);
  // s = 1000 / 800 = 1.25: p1 (-125, -875), p2 (1125, 125), upright in y = 0.
  CSceneObjectArray* side = FindRaster(scene, "Side View");
  ASSERT_NE(side, nullptr);
  auto [a, b] = Corners(*side);
  // The first calibration point becomes the origin. In x: (0 - 100) * 1.25 = -125 and (1000 - 100)
  // * 1.25 = 1125. In z, with pixel rows counted downwards: (100 - 800) * 1.25 = -875 and 100 *
  // 1.25 = 125.
  ExpectPoint(a, -125, 0, -875);
  ExpectPoint(b, 1125, 0, 125);
  // s = 2: p1 (0, -400), p2 (1000, 400), flat in z = 0 with the drawing's y turned.
  CSceneObjectArray* top = FindRaster(scene, "Top View");
  ASSERT_NE(top, nullptr);
  std::tie(a, b) = Corners(*top);
  ExpectPoint(a, 0, 400, 0);
  ExpectPoint(b, 1000, -400, 0);
  // s = |80 / -80| = 1, top = 50 + 10: p1 (-40, -40), p2 (40, 60) in x = 200, hidden.
  CSceneObjectArray* image = FindRaster(scene, "Former N.1");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->visible, 0);
  std::tie(a, b) = Corners(*image);
  // The upper point lies 10 pixels below the picture's top edge, so that edge is at 50 + 10 = 60
  // and the bottom edge at 60 - 100 = -40. The point's column 40 is the middle of the 80 pixel
  // width, hence y from -40 to 40.
  ExpectPoint(a, 200, -40, -40);
  ExpectPoint(b, 200, 40, 60);

  // Building again replaces the groups; rasters are shown or hidden together.
  ASSERT_EQ(p.BuildScene(0), 1);
  EXPECT_EQ(scene.groups.items.size(), 1u);
  p.SetRastersVisible(1, 0);
  // Searched for again because the rebuild replaced the groups, leaving the earlier raster
  // pointers stale.
  EXPECT_EQ(FindRaster(scene, "Former N.1")->visible, 1);
  p.SetRastersVisible(0, 0);
  EXPECT_EQ(FindRaster(scene, "Side View")->visible, 0);
  EXPECT_TRUE(p.GetScene(1).groups.items.empty());
}

TEST_F(ProjectScenes, MissingUnreadableOrUncalibratedPicturesAreLeftOutSilently) {
  CProgetto p(1, "");
  p.LunghezzaMM = 1000;
  p.Punto1ImmagineSidePixel = {100, 100};
  p.Punto2ImmagineSidePixel = {900, 100};
  // Coinciding points are zero pixels apart, so no millimetres per pixel can be derived, although
  // the picture itself is readable.
  p.Punto1ImmagineTopPixel = p.Punto2ImmagineTopPixel = {300, 100};  // no scale
  testsupport::WriteText(m_temp.File("SideView.gif"), "not a picture");
  WriteGif(500, 400, m_temp.File("TopView.gif"));
  COrdinata& former = *p.m_Ordinate.AddNew();
  former.Id = 1;
  former.PuntoUpperImmaginePixel = former.PuntoLowerImmaginePixel = {40, 10};
  WriteGif(80, 100, m_temp.File("BackImOrdId1.gif"));
  p.m_Ordinate.AddNew()->Id = 2;  // no picture
  ASSERT_EQ(p.BuildScene(1), 1);
  ASSERT_EQ(p.GetScene(1).groups.items.size(), 1u);
  EXPECT_EQ(p.GetScene(1).groups.items[0]->name, "Raster plans");
  // The group is still created when no picture qualifies, and the build still reports success.
  EXPECT_TRUE(p.GetScene(1).groups.items[0]->rasterGroups.empty());
  EXPECT_TRUE(m_messages.messages.empty());
  // Start at 1 so that the zeros checked below prove that a failed read resets both sizes.
  int w = 1, h = 1;
  EXPECT_EQ(CProgetto::GetImageSize(m_temp.File("SideView.gif"), w, h), 0);
  EXPECT_EQ(std::pair(w, h), std::pair(0, 0));
}

TEST_F(ProjectScenes, AStageShownTwiceIsBuiltOnceAndLoadedFromItsCopy) {
  CProgetto p(0, UnpackSampleProject());
  // With both lists empty the stage adds nothing to the base stage, which lets the two share one
  // memory copy.
  p.m_CanopySlots.RemoveAll();
  p.m_StlElementsA.RemoveAll();
  EXPECT_EQ(p.PutStageIntoScene(kStageStlA, 0, 1), 0) << "no output yet";
  ASSERT_EQ(p.BuildModelUpToStage(kStageStlA), 1);
  // Stage 2 has no items: its copy is stage 0's.
  EXPECT_EQ(p.GetStageMemFile(kStageStlA), &p.m_Stages.memFile[kStageBase]);
  EXPECT_EQ(p.GetStageMemFile(kStageStlA + 1), nullptr);
  // This reference is used to the end of the test: the copy is emptied and refilled in place,
  // never replaced by another object.
  CMioMemFile2& copy = *p.GetStageMemFile(kStageStlA);
  EXPECT_EQ(copy.GetLength(), 0u);

  ASSERT_EQ(p.PrepareStagePreview(kStageStlA, 0), 1);
  CSceneGroup* parts = p.GetScene(0).groups.FindOrAdd("Fuselage parts");
  ASSERT_EQ(parts->meshes.size(), 1u);
  const CSceneMesh& built = *parts->meshes[0];
  const int triangles = p.GetStageMesh(kStageStlA)->GetAt(0)->GetSize();
  EXPECT_EQ(built.name, "Fuselage - Main");
  EXPECT_EQ(built.colour, 0xFFFF00u);
  EXPECT_EQ(built.source->GetSize(), triangles);
  EXPECT_EQ(built.triangleVertexCount, 3u * triangles);
  EXPECT_GT(built.edgeStarts.GetSize(), 0);
  ASSERT_GT(copy.GetLength(), 0u);
  // Taken by value, because the copy is emptied and the scene's mesh replaced before these bytes
  // are compared.
  const std::vector<uint8_t> bytes = copy.GetData();
  const std::vector<uint8_t> vertices = built.triangleData;
  // The scene's bounds are the mesh's.
  const CBox3D box = p.GetStageMesh(kStageStlA)->GetAt(0)->GetBounds();
  EXPECT_FLOAT_EQ(p.GetScene(0).maxX, float(box.xMax));
  EXPECT_FLOAT_EQ(p.GetScene(0).minZ, float(box.zMin));

  // Freeing the cached memory empties the copy only; the next preview makes it again.
  p.FreeCachedMemory();
  EXPECT_EQ(copy.GetLength(), 0u);
  // The stage stays valid and keeps its mesh, so the next preview only has to write the copy
  // again.
  EXPECT_EQ(p.m_Stages.valid[kStageStlA], 1);
  EXPECT_EQ(p.GetStageMesh(kStageStlA)->GetAt(0)->GetSize(), triangles);
  ASSERT_EQ(p.PrepareStagePreview(kStageStlA, 0), 1);
  EXPECT_EQ(copy.GetData(), bytes);

  // Shown again (in the other scene as well): read from the copy, no triangles of its own.
  for (int index : {0, 1}) {
    ASSERT_EQ(p.PutStageIntoScene(kStageStlA, index, 1), 1);
    CSceneGroup* group = p.GetScene(index).groups.FindOrAdd("Fuselage parts");
    // Scene 0 already held this mesh, so a count of one shows that it is replaced and not added a
    // second time.
    ASSERT_EQ(group->meshes.size(), 1u);
    const CSceneMesh& loaded = *group->meshes[0];
    // An empty source with the same vertex data as before shows that the mesh came from the copy
    // and not from the stage's triangles.
    EXPECT_TRUE(loaded.source->IsEmpty());
    EXPECT_EQ(loaded.triangleData, vertices);
    EXPECT_EQ(loaded.name, "Fuselage - Main");
    EXPECT_EQ(loaded.colour, 0xFFFF00u);
  }
  EXPECT_EQ(copy.GetData(), bytes);

  // A second mesh, then clearing all but the first, then all; invalidating clears both scenes and
  // the copy.
  ASSERT_EQ(p.AddStageMeshToScene(*p.GetStageMesh(kStageStlA), copy, 0, "Other", 0xFF), 1);
  EXPECT_EQ(parts->meshes.size(), 2u);
  EXPECT_EQ(p.ClearSceneParts(0, 0), 1);
  ASSERT_EQ(parts->meshes.size(), 1u);
  EXPECT_EQ(parts->meshes[0]->name, "Fuselage - Main");
  p.InvalidateStagesFrom(kStageBase);
  EXPECT_TRUE(parts->meshes.empty());
  EXPECT_TRUE(p.GetScene(1).groups.FindOrAdd("Fuselage parts")->meshes.empty());
  EXPECT_EQ(copy.GetLength(), 0u);
  CStlFile empty;
  // An empty mesh is refused with 0 and leaves no entry in the group.
  EXPECT_EQ(p.AddMeshToGroup(*parts, empty, copy, "None", 0), 0);
  EXPECT_TRUE(parts->meshes.empty());
}

TEST_F(ProjectScenes, ShowSceneSetsTheRastersAndRunsThePreview) {
  CProgetto p(1, "");
  p.ShowScene(1, 1);  // without a dialog only the rasters change
  CRecordingPreview preview;
  p.m_pStlPreview = &preview;
  CSceneObjectArray* raster = p.GetScene(1).groups.FindOrAdd("Raster plans")->AddRasterGroup();
  raster->visible = 0;
  p.ShowScene(1, 1);
  // Index 5 falls back to scene 0, so its request to hide rasters doesn't reach the raster in
  // scene 1.
  p.ShowScene(5, 0);
  ASSERT_EQ(preview.shown.size(), 2u);
  EXPECT_EQ(preview.shown[0], &p.GetScene(1));
  EXPECT_EQ(preview.shown[1], &p.GetScene(0));
  EXPECT_EQ(raster->visible, 1);
  // The stage is built and put into the scene first.
  p.ShowPreview3D(kStageStlB, 1, 0);
  ASSERT_EQ(preview.shown.size(), 3u);
  EXPECT_EQ(preview.shown[2], &p.GetScene(1));
  // A project without formers has an empty mold: nothing to show.
  EXPECT_TRUE(p.GetScene(1).groups.FindOrAdd("Fuselage parts")->meshes.empty());
}

TEST_F(ProjectScenes, FormersPreviewWallsTheHighlightedFormerInBlack) {
  CProgetto p(0, UnpackSampleProject());
  ASSERT_EQ(p.m_Ordinate.GetSize(), 12);
  ASSERT_EQ(p.CreaCurveRenderedOutlines(1), 1);
  p.m_Ordinate.RecomputeAll(-1);
  p.m_Ordinate.ValidateAll(false);
  const COrdinata& highlighted = *p.m_Ordinate.GetAt(4);
  COrdinata& flat = *p.m_Ordinate.GetAt(7);
  // Set after the recompute, which would otherwise restore the width, as the end of this test
  // shows.
  flat.m_dHalfWidth = 0;  // not shown
  CScene3D scene;
  p.m_Ordinate.AddToScene(scene, 1.0, highlighted.Id);
  ASSERT_EQ(scene.groups.items.size(), 1u);
  const CSceneGroup& group = *scene.groups.items[0];
  EXPECT_EQ(group.name, "Formers");
  ASSERT_FALSE(group.solids.empty());
  int black = 0;
  for (const auto& solid : group.solids) {
    ASSERT_GT(solid->points.GetSize(), 0);
    double xMin = 1e300, xMax = -1e300;
    for (int i = 0; i < solid->points.GetSize(); ++i) {
      xMin = std::min(xMin, solid->points[i].x);
      xMax = std::max(xMax, solid->points[i].x);
    }
    // An overlap test on x ranges: a solid fails if any part of it lies within 0.6 of the flat
    // former's station. Walls reach 0.5 to each side, so 0.6 leaves a small margin, and a solid
    // spanning across the station fails too.
    EXPECT_FALSE(xMax > flat.m_dStationX - 0.6 && xMin < flat.m_dStationX + 0.6) << "null former shown";
    const bool wall = solid->colour == 0 || solid->colour == 0x80FF;
    if (solid->colour == 0) {
      ++black;
      EXPECT_NEAR(xMin, highlighted.m_dStationX - 0.5, 1e-9);
      EXPECT_NEAR(xMax, highlighted.m_dStationX + 0.5, 1e-9);
    }
    if (!wall) EXPECT_TRUE(solid->colour == 0xFFC0 || solid->colour == 0xC0FF) << solid->colour;
  }
  // Without this the checks on black walls would pass even if there were none.
  EXPECT_GT(black, 0);

  // The preview shows the scene in the program's own 3D preview, never through the external
  // viewer's hand-off; fewer than two formers show nothing.
  CRecordingHandOff handOff;
  platform::SetViewerHandOff(&handOff);
  CRecordingPreview preview;
  p.m_pStlPreview = &preview;
  // The tolerance is a global shared with other code, so the preview has to leave it as it was.
  const double tolerance = g_dDrawingTolerance;
  p.PreviewFormers3D(highlighted.Id);
  EXPECT_EQ(g_dDrawingTolerance, tolerance);
  CProgetto single(1, "");
  single.m_pStlPreview = &preview;
  single.m_Ordinate.AddNew();
  single.PreviewFormers3D(-1);
  // The hand-off is registered globally but lives on this test's stack, so it is removed before
  // the test ends. The ASSERTs come afterwards because a failing one returns at once and would
  // skip this.
  platform::SetViewerHandOff(nullptr);
  p.m_pStlPreview = nullptr;
  EXPECT_EQ(handOff.calls, 0);
  // Two previews were requested but one was shown: the project with a single former never reached
  // the dialog.
  ASSERT_EQ(preview.shown.size(), 1u);
  ASSERT_EQ(preview.groups.size(), 1u);
  EXPECT_EQ(preview.groups[0].first, "Formers");
  // The preview recomputed the formers: the flattened one is back.
  CScene3D again;
  p.m_Ordinate.AddToScene(again, 1.0, highlighted.Id);
  EXPECT_GT(again.groups.items[0]->solids.size(), group.solids.size());
  EXPECT_EQ(preview.groups[0].second, again.groups.items[0]->solids.size());
}
