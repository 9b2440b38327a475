// Canopy slots in model stage 1 of the sample project: the cut, the removed piece, the ledge with
// and without a border, a cutter beside the mold and the reuse of a built cutter.
#include <cmath>
#include <string>
#include <tuple>

#include "drawing/geometry/EntityConstruct.h"
#include "project/CanopySlot.h"
#include "shell/Transform3D.h"
#include "support/MeshTestSupport.h"
#include "support/ProjectTestSupport.h"

namespace {

class CanopyStage : public ProjectTest {
 protected:
  void SetUp() override {
    ProjectTest::SetUp();
    m_name = UnpackSampleProject();
  }
  // The sample project with its own slots replaced by one over the cockpit.
  std::unique_ptr<CProgetto> Open(int ledge, double thickness, int border, double borderSize = 5.0) {
    auto p = std::make_unique<CProgetto>(0, m_name);
    p->m_CanopySlots.RemoveAll();
    CCanopySlot& slot = p->m_CanopySlots.AddNew();
    slot.Nome = "Cockpit";
    slot.PFrontMM = CPoint2D(260, 70);
    slot.PRearMM = CPoint2D(420, 75);
    slot.APPLY_THICKENSS = ledge;
    slot.ThicknessMM = thickness;
    slot.APPLY_BORDER = border;
    slot.BorderSizeMM = borderSize;
    return p;
  }
  static double Volume(CStlFile* mesh) { return meshtest::SignedVolume(mesh->GetAt(0)->triangles); }

  std::string m_name;
};

}  // namespace

TEST_F(CanopyStage, CutAndRemovedPieceMakeUpTheMold) {
  auto p = Open(0, 1.5, 0);
  ASSERT_EQ(p->BuildModelUpToStage(1), 1);
  const double uncut = Volume(p->GetStageMesh(0));
  CStlFile* cut = p->GetStageMesh(1);
  ASSERT_EQ(cut->GetSize(), 1);
  ExpectClosedManifold(cut->GetAt(0)->triangles, "canopy_cut");
  CCanopySlot& slot = *p->m_CanopySlots.GetAt(0);
  ASSERT_EQ(slot.m_Cutter.GetSize(), 1);
  EXPECT_EQ(slot.m_Cutter.GetAt(0)->name, "Cockpit");
  ExpectClosedManifold(slot.m_Cutter.GetAt(0)->triangles, "canopy_cutter");
  ASSERT_EQ(slot.m_RemovedPiece.GetSize(), 1);
  ExpectClosedManifold(slot.m_RemovedPiece.GetAt(0)->triangles, "canopy_removed");
  const double removed = Volume(&slot.m_RemovedPiece);
  EXPECT_GT(removed, 0.02 * uncut);
  EXPECT_NEAR(Volume(cut) + removed, uncut, 1e-6 * uncut);
  // The cutter reaches 10 mm above the highest former plus the border width, and through the
  // fuselage on both sides.
  double minY = 0, maxY = 0;
  p->GetFormersHeightRange(minY, maxY);
  const CBox3D box = slot.m_Cutter.GetAt(0)->GetBounds();
  EXPECT_NEAR(box.zMax, maxY + 15.0, 1e-9);
  EXPECT_GT(box.yMax, p->GetStageMesh(0)->GetAt(0)->GetBounds().yMax + 10.0);
  EXPECT_NEAR(box.yMin, -box.yMax, 1e-9);

  // Stage 1 again without changes reuses the cutter; a rebuild makes a new one.
  const CStlTriangleList* cutter = slot.m_Cutter.GetAt(0);
  p->InvalidateStagesFrom(1);
  ASSERT_EQ(p->BuildModelUpToStage(1), 1);
  EXPECT_EQ(slot.m_Cutter.GetAt(0), cutter);
  EXPECT_NEAR(Volume(p->GetStageMesh(1)), Volume(cut), 1e-6);
  ASSERT_EQ(slot.PrepareSolids(*p, 1), 1);
  EXPECT_EQ(slot.m_RemovedPiece.GetSize(), 0);
  EXPECT_EQ(slot.m_Cutter.GetSize(), 1);
}

TEST_F(CanopyStage, LedgeClosesTheMoldAgain) {
  const struct {
    const char* name;
    int ledge;
    double thickness;
    int border;
  } cases[] = {{"plain", 0, 1.5, 0}, {"thin-ledge", 1, 0.01, 0}, {"ledge", 1, 1.5, 0}, {"border", 1, 1.5, 1}};
  double volumes[4] = {};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(cases[i].name);
    auto p = Open(cases[i].ledge, cases[i].thickness, cases[i].border, 6.0);
    ASSERT_EQ(p->BuildModelUpToStage(1), 1);
    ASSERT_EQ(p->GetStageMesh(1)->GetSize(), 1);
    ExpectClosedManifold(p->GetStageMesh(1)->GetAt(0)->triangles, std::string("canopy_") + cases[i].name);
    volumes[i] = Volume(p->GetStageMesh(1));
  }
  // A ledge thinner than the point tolerance adds nothing; a ledge adds material back, a border
  // less of it.
  EXPECT_EQ(volumes[1], volumes[0]);
  EXPECT_GT(volumes[2], volumes[0] + 1000.0);
  EXPECT_GT(volumes[3], volumes[0] + 100.0);
  EXPECT_LT(volumes[3], volumes[2] - 100.0);
}

// A ledge with a border of 4, 5 or 6 mm: the mold is closed without degenerate triangles, and
// stays so read back from its binary STL (float corners).
TEST_F(CanopyStage, LedgeBordersStayClosedThroughFloatStl) {
  for (const double border : {4.0, 5.0, 6.0}) {
    SCOPED_TRACE(border);
    const std::string name = "canopy_border_" + std::to_string(static_cast<int>(border));
    auto p = Open(1, 1.5, 1, border);
    ASSERT_EQ(p->BuildModelUpToStage(1), 1);
    CStlFile* mold = p->GetStageMesh(1);
    ASSERT_EQ(mold->GetSize(), 1);
    ExpectClosedManifold(mold->GetAt(0)->triangles, name);
    const std::string path = m_temp.File("mold.stl");
    ASSERT_EQ(mold->Save(path), 1);
    CStlFile back;
    ASSERT_EQ(back.Load(path), 1);
    ASSERT_EQ(back.GetSize(), 1);
    ExpectClosedManifold(back.GetAt(0)->triangles, name + "_float");
    EXPECT_NEAR(Volume(&back), Volume(mold), 1e-6 * Volume(mold));
  }
}

TEST_F(CanopyStage, CutterBesideTheMoldLeavesItAlone) {
  auto p = Open(0, 1.5, 0);
  CCanopySlot& slot = *p->m_CanopySlots.GetAt(0);
  ASSERT_EQ(p->BuildModelUpToStage(0), 1);
  const int triangles = p->GetStageMesh(0)->GetAt(0)->GetSize();
  const double uncut = Volume(p->GetStageMesh(0));
  ASSERT_EQ(slot.Compute(*p), 1);
  ASSERT_EQ(slot.BuildCutter(*p), 1);
  CTransform3D away;
  away.Translate(2000.0, 0.0, 0.0, 0);
  slot.m_Cutter.GetSolids().Transform(away);
  CStlFile mold(*p->GetStageMesh(0));
  ASSERT_EQ(slot.ApplyToMold(*p, mold), 1);
  ASSERT_EQ(mold.GetSize(), 1);
  EXPECT_EQ(mold.GetAt(0)->GetSize(), triangles);
  EXPECT_NEAR(meshtest::SignedVolume(mold.GetAt(0)->triangles), uncut, 1e-6 * uncut);
  EXPECT_EQ(slot.m_RemovedPiece.GetSize(), 0);
  EXPECT_TRUE(m_messages.messages.empty());

  // A slot without a cutter leaves the mold untouched.
  CCanopySlot empty;
  EXPECT_EQ(empty.ApplyToMold(*p, mold), 0);
  EXPECT_EQ(mold.GetAt(0)->GetSize(), triangles);
}

TEST_F(CanopyStage, CutterPassesThroughAFuselageWhoseTopOutlineBarelyVaries) {
  // The top outline's extents are only 2 mm high: four times that would not reach the sides.
  auto p = Open(0, 1.5, 0);
  ASSERT_EQ(p->BuildModelUpToStage(0), 1);
  const double halfWidth = p->GetStageMesh(0)->GetAt(0)->GetBounds().yMax;
  p->m_TopLeft.RemoveAll();
  MakeLine(*p->m_TopLeft.AddNew(nullptr), CPoint2D(0, 0), CPoint2D(950, -2), KIND_LINE);
  CCanopySlot& slot = *p->m_CanopySlots.GetAt(0);
  ASSERT_EQ(slot.Compute(*p), 1);
  ASSERT_EQ(slot.BuildCutter(*p), 1);
  const CBox3D box = slot.m_Cutter.GetAt(0)->GetBounds();
  EXPECT_GT(box.yMax, halfWidth + 10.0);
  EXPECT_NEAR(box.yMin, -box.yMax, 1e-9);
}

TEST_F(CanopyStage, SampleProjectSlotWithLedgeAndBorder) {
  CProgetto p(0, m_name);
  ASSERT_EQ(p.m_CanopySlots.GetSize(), 1);
  const CCanopySlot& slot = *p.m_CanopySlots.GetAt(0);
  EXPECT_EQ(std::tuple(slot.Nome, slot.APPLY_THICKENSS, slot.APPLY_BORDER),
            std::tuple(std::string("Canopy"), 1, 1));
  ASSERT_EQ(p.BuildModelUpToStage(7), 1);
  EXPECT_TRUE(m_messages.messages.empty());
  for (int s = 0; s < kStageCount; ++s) {
    ASSERT_EQ(p.GetStageMesh(s)->GetSize(), 1);
    ExpectClosedManifold(p.GetStageMesh(s)->GetAt(0)->triangles, "sample_slot_stage_" + std::to_string(s));
  }
  // The opening lowers the top of the mold over the cockpit.
  const CBox3D base = p.GetStageMesh(0)->GetAt(0)->GetBounds();
  const CBox3D cut = p.GetStageMesh(1)->GetAt(0)->GetBounds();
  EXPECT_LT(cut.zMax, base.zMax - 5.0);
  EXPECT_NEAR(cut.xMin, base.xMin, 1e-9);
  EXPECT_NEAR(cut.xMax, base.xMax, 1e-9);
  EXPECT_NEAR(cut.zMin, base.zMin, 1e-9);
  EXPECT_LT(Volume(p.GetStageMesh(1)), Volume(p.GetStageMesh(0)));
  // The outline is drawn on its layer by the page's commit.
  EXPECT_EQ(LiveOn(*p.GetMainDrawing(), "CANOPY_SLOTS").size(), 0u);
  EXPECT_EQ(p.m_CanopySlots.ComputeAndDraw(p, 0), 1);
  EXPECT_EQ(LiveOn(*p.GetMainDrawing(), "CANOPY_SLOTS").size(), 1u);
}
