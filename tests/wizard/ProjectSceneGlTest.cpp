// The project's wizard scene drawn by the preview: the sample project's finished mold among its plan
// pictures, as the STL preview shows it.
#include <gtest/gtest.h>

#include "support/GlTestSupport.h"
#include "support/ProjectTestSupport.h"

namespace {

using ProjectSceneDrawing = ProjectTest;

TEST_F(ProjectSceneDrawing, SampleMoldWithItsPlanPictures) {
  QM_REQUIRE_DISPLAY();
  CProgetto p(1, UnpackSampleProject());
  ASSERT_EQ(p.BuildModelUpToStage(kStageStlB), 1);
  ASSERT_EQ(p.PutStageIntoScene(kStageStlB, 0, 1), 1);
  p.SetRastersVisible(1, 0);
  CScene3D& scene = p.GetScene(0);
  const CSceneGroup& rasters = *scene.groups.FindOrAdd("Raster plans");
  ASSERT_EQ(rasters.rasterGroups.size(), 2u);
  EXPECT_EQ(rasters.rasterGroups[0]->name, "Side View");
  EXPECT_EQ(rasters.rasterGroups[1]->name, "Top View");
  EXPECT_TRUE(m_messages.messages.empty());

  C3DPreviewWnd preview(&scene);
  preview.resize(480, 320);
  preview.backgroundColour = 0x00303030;
  preview.show();
  ASSERT_EQ(preview.Init3D(), 0);
  preview.InitScene();
  preview.RestoreDevice();
  preview.SetViewFree();
  gltest::ExpectMatchesGolden(preview.grabFramebuffer(), "project_sample_stage7");
}

}  // namespace
