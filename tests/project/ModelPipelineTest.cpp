// The staged model: the base mold of a project's formers through the eight stages, the stage
// caches and their invalidation, keeping the largest solid, and the STL export.
#include "ProjectTestSupport.h"
#include "mesh/MeshBoolean.h"
#include "mesh/StlFile.h"
#include "project/ModelPipeline.h"
#include "support/MeshTestSupport.h"

namespace {

using Pipeline = ProjectTest;

// A new project on the default outlines with n formers spread from nose to tail in the preset.
void SpreadFormers(CProgetto& p, int n, int preset) {
  p.LunghezzaMM = 1000.0;
  p.m_Ordinate.SpaceEvenly(n, 0.0, 0.0, preset);
}

}  // namespace

TEST_F(Pipeline, FormersOnlyGiveOneClosedMoldHandedOnByEveryStage) {
  for (int preset : {0, 3, 4}) {
    SCOPED_TRACE(preset);
    CProgetto p(1, "");
    SpreadFormers(p, 6, preset);
    ASSERT_EQ(p.BuildModelUpToStage(7), 1);
    CStlFile* base = p.GetStageMesh(0);
    ASSERT_NE(base, nullptr);
    ASSERT_EQ(base->GetSize(), 1);
    CStlTriangleList& mold = *base->GetAt(0);
    EXPECT_EQ(mold.name, "Mold");
    ExpectClosedManifold(mold.triangles, "mold_preset_" + std::to_string(preset));
    for (int s = 0; s < kStageCount; ++s) {
      EXPECT_EQ(p.m_Stages.valid[s], 1);
      EXPECT_EQ(p.GetStageMesh(s), base) << s;
    }
    EXPECT_TRUE(mold.IsSymmetricY());
  }
}
