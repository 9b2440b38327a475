// The staged model: the base mold of a project's formers through the eight stages, the stage
// caches and their invalidation, keeping the largest solid, and the STL export.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "mesh/MeshBoolean.h"
#include "mesh/MeshStitch.h"
#include "mesh/StlFile.h"
#include "platform/CLocale.h"
#include "project/CanopySlot.h"
#include "project/Fairing.h"
#include "project/ModelPipeline.h"
#include "project/StlElement.h"
#include "project/WingSlot.h"
#include "shell/IniFile.h"
#include "shell/RasterUnit.h"
#include "support/CgalOracle.h"
#include "support/MeshTestSupport.h"
#include "support/ProjectTestSupport.h"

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

namespace {

// Replaces the model's solids by boxes (x0, x1, y0, y1, z0, z1).
class CBoxesItem : public CStageItem {
 public:
  std::vector<std::array<double, 6>> boxes;
  int prepared = 0, applied = 0;
  void Prepare(CProgetto&) override { ++prepared; }
  EStageStatus Apply(CProgetto&, CStlFile& model) override {
    ++applied;
    model.GetSolids().RemoveAll();
    for (const auto& b : boxes)
      meshtest::AddBox(model.GetSolids().AddNew().triangles, b[0], b[1], b[2], b[3], b[4], b[5]);
    return EStageStatus::ok;
  }
};

// Fails as an item whose boolean failed does, after leaving a box in the model.
class CFailingItem : public CStageItem {
 public:
  void Prepare(CProgetto&) override {}
  EStageStatus Apply(CProgetto&, CStlFile& model) override {
    model.GetSolids().RemoveAll();
    meshtest::AddBox(model.GetSolids().AddNew().triangles, 0, 1, 0, 1, 0, 1);
    return EStageStatus::itemFailed;
  }
  std::string GetStageItemName() const override { return "Left wing"; }
};

// Subtracts its solid from the model's first solid with the mesh boolean engine.
class CCutterItem : public CStageItem {
 public:
  CStlTriangleList cutter;
  void Prepare(CProgetto&) override {}
  EStageStatus Apply(CProgetto&, CStlFile& model) override {
    CMeshBoolean engine;
    engine.repairOutput = 1;
    return engine.Subtract(*model.GetAt(0), cutter, model.GetSolids(), false) ? EStageStatus::ok
                                                                              : EStageStatus::itemFailed;
  }
};

}  // namespace

TEST_F(Pipeline, InvalidatingAStageKeepsTheEarlierOnes) {
  CProgetto p(1, "");
  SpreadFormers(p, 5, 3);
  ASSERT_EQ(p.BuildModelUpToStage(7), 1);
  const CStlFile* base = p.GetStageMesh(0);
  const int triangles = base->GetAt(0)->GetSize();
  p.InvalidateStagesFrom(3);
  for (int s = 0; s < kStageCount; ++s) {
    EXPECT_EQ(p.m_Stages.valid[s], s < 3 ? 1 : 0) << s;
    EXPECT_EQ(p.GetStageMesh(s), s < 3 ? base : nullptr) << s;
  }
  EXPECT_EQ(base->GetAt(0)->GetSize(), triangles);
  EXPECT_EQ(p.GetStageMesh(-4), base);
  EXPECT_EQ(p.BuildModelUpToStage(-1), 1);
  EXPECT_EQ(p.m_Stages.valid[3], 0);
  ASSERT_EQ(p.BuildModelUpToStage(99), 1);
  EXPECT_EQ(p.GetStageMesh(7), base);
  EXPECT_EQ(base->GetAt(0)->GetSize(), triangles);
  EXPECT_TRUE(m_messages.messages.empty());
}

TEST_F(Pipeline, FewerThanTwoFormersGiveOneEmptySolid) {
  CProgetto p(1, "");
  SpreadFormers(p, 2, 3);
  p.m_Ordinate.RemoveAt(1);
  ASSERT_EQ(p.BuildModelUpToStage(7), 1);
  ASSERT_EQ(p.GetStageMesh(7)->GetSize(), 1);
  EXPECT_EQ(p.GetStageMesh(7)->GetAt(0)->GetSize(), 0);
}

TEST_F(Pipeline, ASplitResultKeepsTheLargestBox) {
  CProgetto p(1, "");
  SpreadFormers(p, 5, 3);
  CBoxesItem item;
  // Boxes of volume 8, 27 and 1: the second stays.
  item.boxes = {{0, 2, 0, 2, 0, 2}, {10, 13, 0, 3, 0, 3}, {20, 21, 0, 1, 0, 1}};
  const auto build = [&](int s) {
    return s == kStageWingFairings ? p.BuildItemStage(s, {&item}) : p.BuildStage(s);
  };
  ASSERT_EQ(p.RunStagesUpTo(7, build), 1);
  EXPECT_EQ(std::tuple(item.prepared, item.applied), std::tuple(1, 1));
  ASSERT_EQ(m_messages.messages.size(), 1u);
  EXPECT_EQ(m_messages.messages[0].text, "Warning: 3 solids created, I keep only the larger one");
  EXPECT_EQ(m_messages.messages[0].icon, platform::MsgIcon::Information);
  CStlFile* mesh = p.GetStageMesh(7);
  EXPECT_EQ(mesh, &p.m_Stages.mesh[kStageWingFairings]);
  ASSERT_EQ(mesh->GetSize(), 1);
  EXPECT_DOUBLE_EQ(mesh->GetAt(0)->GetBounds().Volume(), 27.0);
  // The stage's own cache started as a copy: stage 2's mesh, the base, is untouched.
  EXPECT_NE(p.GetStageMesh(2), mesh);
  EXPECT_GT(p.GetStageMesh(2)->GetAt(0)->GetSize(), 12);
  EXPECT_NE(std::find(m_messages.progressCaptions.begin(), m_messages.progressCaptions.end(),
                      "Applying wing fairings....."),
            m_messages.progressCaptions.end());
  // Equal boxes keep the first.
  CStlFile twins;
  meshtest::AddBox(twins.GetSolids().AddNew().triangles, 0, 1, 0, 1, 0, 1);
  meshtest::AddBox(twins.GetSolids().AddNew().triangles, 5, 6, 0, 1, 0, 1);
  EXPECT_EQ(CProgetto::KeepLargestSolid(twins), 1);
  EXPECT_EQ(twins.GetAt(0)->GetBounds().xMin, 0.0);
}

TEST_F(Pipeline, ACutThatLeavesNothingFailsTheStage) {
  CProgetto p(1, "");
  SpreadFormers(p, 5, 3);
  CCutterItem eraser;
  meshtest::AddBox(eraser.cutter.triangles, -100, 1100, -500, 500, -500, 500);
  const auto build = [&](int s) {
    return s == kStageWingSlots ? p.BuildItemStage(s, {&eraser}) : p.BuildStage(s);
  };
  EXPECT_EQ(p.RunStagesUpTo(7, build), 0);
  ASSERT_EQ(m_messages.messages.size(), 2u);
  EXPECT_EQ(m_messages.messages[0].text, "Critical problem: no solid has been created");
  EXPECT_EQ(m_messages.messages[1].text,
            "Sever error in \"Applying wing slots.....\".\nPlease check the settings of that wizard page...");
  EXPECT_EQ(p.m_Stages.lastStatus, EStageStatus::noSolidLeft);
  EXPECT_EQ(p.m_Stages.lastFailedStage, kStageWingSlots);
  for (int s = 0; s < kStageCount; ++s) EXPECT_EQ(p.m_Stages.valid[s], s < kStageWingSlots ? 1 : 0) << s;
  // The next build tries the failed stage again; without the cutter it hands the base on.
  ASSERT_EQ(p.BuildModelUpToStage(7), 1);
  EXPECT_EQ(p.GetStageMesh(7), p.GetStageMesh(0));
}

TEST_F(Pipeline, BackupAndRestoreOfAStage) {
  CProgetto p(1, "");
  SpreadFormers(p, 5, 3);
  ASSERT_EQ(p.BuildModelUpToStage(1), 1);
  CStlFile* base = p.GetStageMesh(0);
  p.StageMeshSwap(1, 0);
  p.StageMeshSwap(1, 2);
  EXPECT_EQ(std::tuple(p.m_Stages.valid[0], p.m_Stages.valid[1]), std::tuple(1, 0));
  CBoxesItem slot;
  slot.boxes = {{0, 1, 0, 1, 0, 1}};
  ASSERT_EQ(p.BuildItemStage(1, {&slot}), EStageStatus::ok);
  EXPECT_EQ(p.GetStageMesh(1), &p.m_Stages.mesh[1]);
  p.StageMeshSwap(1, 1);
  EXPECT_EQ(p.m_Stages.valid[1], 1);
  EXPECT_EQ(p.GetStageMesh(1), base);
  EXPECT_EQ(p.m_Stages.mesh[1].GetSize(), 0);
}

// ---- The sample project, end to end ----

TEST_F(Pipeline, SampleProjectFromItsFolderToMoldStl) {
  const std::string name = UnpackSampleProject();
  const std::string folder = CProgetto::GetProjectFolder(name);
  std::vector<uint8_t> first;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    CProgetto p(0, name);
    ASSERT_EQ(p.m_Ordinate.GetSize(), 12);
    EXPECT_EQ(p.LunghezzaMM, 950.0);
    ASSERT_EQ(std::tuple(p.m_CanopySlots.GetSize(), p.m_WingFairings.GetSize(), p.m_RudderFairings.GetSize(),
                         p.m_WingSlots.GetSize(), p.m_RudderSlots.GetSize()),
              std::tuple(1, 1, 1, 1, 1));
    ASSERT_EQ(std::tuple(p.m_StlElementsA.GetSize(), p.m_StlElementsB.GetSize()), std::tuple(1, 0));
    CommitSampleItems(p);
    // Each item drawn on its layer: the canopy slot's outline, the others' profile regions.
    EXPECT_EQ(LiveOn(*p.GetMainDrawing(), kLayerCanopySlots).size(), 1u);
    // Wing items are placed where the side view starts on the composed plan, rudder items where
    // the top view does.
    const auto drawnAt = [&](const char* layer, const CSweptItem& item, double dy) {
      const std::vector<CCadEntity*> drawn = LiveOn(*p.GetMainDrawing(), layer, KIND_REGION);
      ASSERT_EQ(drawn.size(), 1u) << layer;
      const CExtents2D own = item.m_Profile.m_Region.GetExtents(), placed = drawn[0]->GetExtents();
      EXPECT_NEAR(placed.left, own.left + p.x1ImmagineFullMM, 1e-9) << layer;
      EXPECT_NEAR(placed.bottom, own.bottom + dy, 1e-9) << layer;
    };
    EXPECT_EQ(std::tuple(p.x1ImmagineFullMM, p.yImmagineFullSideMM, p.yImmagineFullTopMM),
              std::tuple(60.0, 386.0, 106.0));
    drawnAt(kLayerWingFairings, *p.m_WingFairings.GetAt(0), p.yImmagineFullSideMM);
    drawnAt(kLayerRudderFairings, *p.m_RudderFairings.GetAt(0), p.yImmagineFullTopMM);
    drawnAt(kLayerWingSlots, *p.m_WingSlots.GetAt(0), p.yImmagineFullSideMM);
    drawnAt(kLayerRudderSlots, *p.m_RudderSlots.GetAt(0), p.yImmagineFullTopMM);
    ASSERT_EQ(p.BuildModelUpToStage(7), 1);
    EXPECT_TRUE(m_messages.messages.empty());
    std::array<double, kStageCount> volume{};
    std::array<CBox3D, kStageCount> box{};
    for (int s = 0; s < kStageCount; ++s) {
      ASSERT_NE(p.GetStageMesh(s), nullptr);
      ASSERT_EQ(p.GetStageMesh(s)->GetSize(), 1);
      CStlTriangleList& solid = *p.GetStageMesh(s)->GetAt(0);
      ExpectClosedManifold(solid.triangles, "sample_stage_" + std::to_string(s));
      // No sliver thinner than the weld tolerance, none turned over by the float corners.
      const meshtest::SThinCount thin = meshtest::CountThinTriangles(solid.triangles, mesh::kWeldTolerance);
      EXPECT_EQ(std::tuple(thin.exact, thin.turned), std::tuple(0, 0)) << s;
      volume[s] = meshtest::SignedVolume(solid.triangles);
      box[s] = solid.triangles.GetBox();
    }
    // The mold of the formers alone: about 11 litres, a 950 mm fuselage of 87 x 84 mm at the
    // firewall, 130 x 174 mm at the canopy and 25 x 21 mm at the tail post.
    CStlTriangleList& base = *p.GetStageMesh(kStageBase)->GetAt(0);
    EXPECT_TRUE(base.IsSymmetricY());
    EXPECT_EQ(std::tuple(box[0].xMin, box[0].xMax), std::tuple(0.0, 950.0));
    EXPECT_NEAR(box[0].zMax - box[0].zMin, 174.1, 0.1);
    EXPECT_EQ(base.GetSize(), 9756);
    EXPECT_NEAR(volume[0], 10991366.9, 1.0);

    // The formers' mold survives the float coordinates of an STL file closed.
    ASSERT_EQ(p.SaveStl(*p.GetStageMesh(kStageBase), folder + "Base.stl"), 1);
    CStlFile baseBack;
    ASSERT_EQ(baseBack.Load(folder + "Base.stl"), 1);
    ExpectClosedManifold(baseBack.GetAt(0)->triangles, "sample_base_stl");

    // The items' own solids: the wing fairing 160 x 12 across 180 mm less two joiner pockets of
    // 20 x 4 x 20; the fin fairing 80 x 6 from its base at 15 mm to 113.44 mm; the stabilizer
    // slot 100 x 5 through twice the local width; the fin slot 60 x 3 from 20 mm up.
    const auto itemVolume = [](CSweptItem& item) {
      return meshtest::SignedVolume(item.m_Solids.GetAt(0)->triangles);
    };
    CSweptItem& wingFairing = *p.m_WingFairings.GetAt(0);
    CSweptItem& finFairing = *p.m_RudderFairings.GetAt(0);
    CSweptItem& stabilizer = *p.m_WingSlots.GetAt(0);
    CSweptItem& fin = *p.m_RudderSlots.GetAt(0);
    EXPECT_NEAR(itemVolume(wingFairing), 160.0 * 12.0 * 180.0 - 2 * 20.0 * 4.0 * 20.0, 1e-6);
    EXPECT_NEAR(p.m_RudderFairings.GetAt(0)->BaseYMM, 15.0, 1e-9);
    EXPECT_NEAR(itemVolume(finFairing), 80.0 * 6.0 * (113.44 - p.m_RudderFairings.GetAt(0)->BaseYMM), 1e-6);
    const double width = p.GetFormersWidthNear(800.0, 900.0);
    EXPECT_NEAR(itemVolume(stabilizer), 100.0 * 5.0 * 2.0 * width, 1e-6);
    const double finTop = fin.m_Solids.GetAt(0)->triangles.GetBox().zMax;
    EXPECT_NEAR(itemVolume(fin), 60.0 * 3.0 * (finTop - 20.0), 1e-6);

    // Stage 2 adds the blister on both sides: 12 mm half-width about y = 56, some 11 cm3 outside
    // the fuselage on each side.
    EXPECT_EQ(std::tuple(box[2].yMin, box[2].yMax), std::tuple(-68.0, 68.0));
    EXPECT_NEAR(volume[2] - volume[1], 22886.8, 1.0);
    // Stages 3 and 4 add the fairings outside the fuselage, 5 and 6 cut the slots; the fin slot
    // lies wholly in the fuselage and its fairing up to the fairing's top.
    EXPECT_EQ(std::tuple(box[3].yMin, box[3].yMax, box[4].zMax), std::tuple(-90.0, 90.0, 113.44));
    EXPECT_NEAR(volume[3] - volume[2], 107114.3, 1.0);
    EXPECT_NEAR(volume[4] - volume[3], 37583.0, 1.0);
    EXPECT_NEAR(volume[4] - volume[5], 20519.5, 1.0);
    EXPECT_NEAR(volume[5] - volume[6], 60.0 * 3.0 * (113.44 - 20.0), 1e-3);
    EXPECT_EQ(volume[7], volume[6]);
    for (int s = 1; s < kStageCount; ++s) EXPECT_NEAR(box[s].yMin, -box[s].yMax, 1e-9) << s;

    CStlTriangleList& mold = *p.GetStageMesh(7)->GetAt(0);
    m_messages.QueueSaveFile(folder + "Mold.stl");
    ASSERT_EQ(p.ExportMoldStl(*p.GetStageMesh(7)), 1);
    EXPECT_EQ(p.NomeUltimoStlLastSalvato, folder + "Mold.stl");
    const std::vector<uint8_t> bytes = testsupport::ReadBytes(folder + "Mold.stl");
    ASSERT_EQ(bytes.size(), 84u + 50u * static_cast<size_t>(mold.GetSize()));
    CStlFile back;
    ASSERT_EQ(back.Load(folder + "Mold.stl"), 1);
    ASSERT_EQ(back.GetSize(), 1);
    EXPECT_EQ(back.GetAt(0)->GetSize(), mold.GetSize());
    EXPECT_NEAR(meshtest::SignedVolume(back.GetAt(0)->triangles), volume[7], 1.0);
    // The float corners of the file still close the mold.
    ExpectClosedManifold(back.GetAt(0)->triangles, "mold_stl_read_back");
    if (run == 0)
      first = bytes;
    else
      EXPECT_EQ(bytes, first);
  }
}

TEST_F(Pipeline, ExportInInchesScalesACopy) {
  CStlFile mesh;
  CStlTriangleList& solid = mesh.GetSolids().AddNew();
  solid.triangles.Add(CPoint3D(254, 25.4, 0), CPoint3D(0, 0, 0), CPoint3D(0, 25.4, 0));
  CProgetto p(1, "");
  CRasterUnit* saved = g_pUnits;
  CIniFile unitIni(m_appData.File("units.ini"));
  CRasterUnit units(unitIni);
  g_pUnits = &units;
  const auto firstCorner = [](const std::vector<uint8_t>& bytes) {
    std::array<float, 3> v{};
    std::memcpy(v.data(), bytes.data() + 84 + 12, 12);
    return v;
  };
  for (const auto& [code, expected] : {std::pair(0, std::array<float, 3>{254.0f, 25.4f, 0.0f}),
                                       std::pair(1, std::array<float, 3>{10.0f, 1.0f, 0.0f})}) {
    units.SetUnitCode(code, unitIni);
    const std::string path = m_temp.File("unit" + std::to_string(code) + ".stl");
    ASSERT_EQ(p.SaveStl(mesh, path), 1);
    EXPECT_EQ(firstCorner(testsupport::ReadBytes(path)), expected) << code;
    // The mesh in memory is the same to the bit.
    EXPECT_EQ(solid.triangles[0].vertex[0].x, 254.0);
    EXPECT_EQ(solid.triangles[0].vertex[0].y, 25.4);
    EXPECT_EQ(solid.triangles[0].vertex[2].y, 25.4);
  }
  g_pUnits = saved;

  // The prompt: "Mold.stl", ".stl" and the filter text; a cancelled prompt writes nothing.
  EXPECT_EQ(p.ExportMoldStl(mesh), 0);
  ASSERT_EQ(m_messages.savePrompts.size(), 1u);
  EXPECT_EQ(m_messages.savePrompts[0].defaultName, "Mold.stl");
  EXPECT_EQ(m_messages.savePrompts[0].defaultExtension, ".stl");
  EXPECT_EQ(m_messages.savePrompts[0].filter, "STL file (*.stl)|*.stl||");
  // Only the mesh stage 7 hands on names the last saved model, and only once it is written.
  m_messages.QueueSaveFile(m_temp.File("other.stl"));
  EXPECT_EQ(p.ExportMoldStl(mesh), 1);
  EXPECT_EQ(p.NomeUltimoStlLastSalvato, "");
  SpreadFormers(p, 4, 3);
  ASSERT_EQ(p.BuildModelUpToStage(7), 1);
  m_messages.QueueSaveFile(m_temp.File("missing/Mold.stl"));
  EXPECT_EQ(p.ExportMoldStl(*p.GetStageMesh(7)), 0);
  EXPECT_EQ(p.NomeUltimoStlLastSalvato, "");
  m_messages.QueueSaveFile(m_temp.File("Mold.stl"));
  EXPECT_EQ(p.ExportMoldStl(*p.GetStageMesh(0)), 1);
  EXPECT_EQ(p.NomeUltimoStlLastSalvato, m_temp.File("Mold.stl"));
}

TEST_F(Pipeline, AFailedBaseMoldNamesItsStage) {
  CProgetto p(1, "");
  SpreadFormers(p, 3, 3);
  const auto build = [&](int s) { return s == kStageBase ? EStageStatus::openMesh : p.BuildStage(s); };
  EXPECT_EQ(p.RunStagesUpTo(7, build), 0);
  EXPECT_EQ(std::tuple(p.m_Stages.lastStatus, p.m_Stages.lastFailedStage),
            std::tuple(EStageStatus::openMesh, 0));
  ASSERT_EQ(m_messages.messages.size(), 1u);
  EXPECT_EQ(m_messages.messages[0].text,
            "Sever error in \"Creating STL base\".\nPlease check the settings of that wizard page...");
  EXPECT_EQ(m_messages.messages[0].icon, platform::MsgIcon::Stop);
  for (int s = 0; s < kStageCount; ++s) EXPECT_EQ(p.GetStageMesh(s), nullptr) << s;
}

// Item stages check their results as the base stage does: a failed item, an inside-out or an open
// result fails the stage with its message, and nothing is handed on.
TEST_F(Pipeline, ItemStagesFailOnAFailedItemOrABrokenResult) {
  CProgetto p(1, "");
  SpreadFormers(p, 5, 3);
  CFailingItem failing;
  CBoxesItem after;
  after.boxes = {{0, 2, 0, 2, 0, 2}};
  auto build = [&](int s) {
    return s == kStageWingFairings ? p.BuildItemStage(s, {&failing, &after}) : p.BuildStage(s);
  };
  EXPECT_EQ(p.RunStagesUpTo(7, build), 0);
  // The item after the failed one is never applied.
  EXPECT_EQ(after.applied, 0);
  EXPECT_EQ(std::tuple(p.m_Stages.lastStatus, p.m_Stages.lastFailedStage, p.m_Stages.failedItem),
            std::tuple(EStageStatus::itemFailed, kStageWingFairings, std::string("Left wing")));
  ASSERT_EQ(m_messages.messages.size(), 1u);
  EXPECT_EQ(m_messages.messages[0].text,
            "Sever error in \"Applying wing fairings.....\": the item \"Left wing\" could not be applied to "
            "the model.\nPlease check the settings of that item...");
  EXPECT_EQ(p.GetStageMesh(kStageWingFairings), nullptr);
  EXPECT_EQ(p.m_Stages.valid[kStageWingFairings], 0);

  // A box turned inside out, and a box with a face missing.
  struct Broken : CStageItem {
    bool open = false;
    void Prepare(CProgetto&) override {}
    EStageStatus Apply(CProgetto&, CStlFile& model) override {
      model.GetSolids().RemoveAll();
      CTriangleArray& t = model.GetSolids().AddNew().triangles;
      meshtest::AddBox(t, 0, 1, 0, 1, 0, 1);
      if (open) {
        t.RemoveAt(0);
      } else {
        for (int i = 0; i < t.GetSize(); ++i) std::swap(t[i].vertex[1], t[i].vertex[2]);
      }
      return EStageStatus::ok;
    }
  };
  for (const bool open : {false, true}) {
    SCOPED_TRACE(open ? "open" : "inside out");
    Broken broken;
    broken.open = open;
    m_messages.messages.clear();
    p.InvalidateStagesFrom(0);
    auto run = [&](int s) {
      return s == kStageRudderSlots ? p.BuildItemStage(s, {&broken}) : p.BuildStage(s);
    };
    EXPECT_EQ(p.RunStagesUpTo(7, run), 0);
    EXPECT_EQ(p.m_Stages.lastStatus, open ? EStageStatus::openMesh : EStageStatus::insideOut);
    EXPECT_EQ(p.m_Stages.lastFailedStage, kStageRudderSlots);
    EXPECT_EQ(p.GetStageMesh(kStageRudderSlots), nullptr);
    ASSERT_EQ(m_messages.messages.size(), 1u);
    EXPECT_NE(m_messages.messages[0].text.find("Sever error in"), std::string::npos);
  }
}

// Formers out of order, a station before the nose or a length below zero never give a base mold
// that encloses a negative volume: the base stage either builds a proper solid or fails with its
// message and hands nothing on.
TEST_F(Pipeline, TheBaseMoldIsNeverHandedOnInsideOut) {
  const std::vector<std::pair<const char*, std::function<void(CProgetto&)>>> cases = {
      {"reversed",
       [](CProgetto& p) {
         for (int i = 0; i < p.m_Ordinate.GetSize(); ++i)
           p.m_Ordinate.GetAt(i)->PosPerc = 1.0 - p.m_Ordinate.GetAt(i)->PosPerc;
       }},
      {"station -5", [](CProgetto& p) { p.m_Ordinate.GetAt(0)->PosPerc = -5.0; }},
      {"length -1000", [](CProgetto& p) { p.LunghezzaMM = -p.LunghezzaMM; }},
  };
  for (const auto& [label, spoil] : cases) {
    SCOPED_TRACE(label);
    m_messages.messages.clear();
    CProgetto p(1, "");
    SpreadFormers(p, 5, 3);
    spoil(p);
    if (p.BuildModelUpToStage(0)) {
      const CStlFile* mesh = p.GetStageMesh(kStageBase);
      ASSERT_NE(mesh, nullptr);
      ASSERT_EQ(mesh->GetSize(), 1);
      EXPECT_TRUE(meshtest::IsClosedOriented(mesh->GetAt(0)->triangles, label));
    } else {
      EXPECT_NE(p.m_Stages.lastStatus, EStageStatus::ok);
      EXPECT_EQ(p.GetStageMesh(kStageBase), nullptr);
      ASSERT_EQ(m_messages.messages.size(), 1u);
      EXPECT_EQ(m_messages.messages[0].text,
                "Sever error in \"Creating STL base\".\nPlease check the settings of that wizard page...");
    }
  }
}

namespace {

// The booleans an item stage of the sample runs on the stage before's mold, each with its item
// solid: the canopy slot's cutter out and its ledge back, the STL elements with their mirrored
// copies, the fairings in, the slots out. Mirrored copies are kept in `copies`.
std::vector<cgaloracle::CStep> StageSteps(CProgetto& p, int stage,
                                          std::vector<std::unique_ptr<CStlTriangleList>>& copies) {
  using cgaloracle::EOperation;
  std::vector<cgaloracle::CStep> steps;
  auto all = [&](CStlFile& solids, EOperation op, bool first) {
    for (int i = 0; i < (first ? std::min(solids.GetSize(), 1) : solids.GetSize()); ++i)
      steps.push_back({op, &solids.GetAt(i)->triangles});
  };
  switch (stage) {
    case kStageCanopySlots:
      for (int i = 0; i < p.m_CanopySlots.GetSize(); ++i) {
        all(p.m_CanopySlots.GetAt(i)->m_Cutter, EOperation::subtract, true);
        all(p.m_CanopySlots.GetAt(i)->m_Ledge, EOperation::unite, true);
      }
      break;
    case kStageStlA:
    case kStageStlB:
      for (int i = 0; i < (stage == kStageStlA ? p.m_StlElementsA : p.m_StlElementsB).GetSize(); ++i) {
        CStlElement& e = *(stage == kStageStlA ? p.m_StlElementsA : p.m_StlElementsB).GetAt(i);
        if (e.stl.GetSize() == 0) continue;
        const EOperation op = e.CodiceOperazioneBoolean == STL_ELEMENT_SUBTRACT    ? EOperation::subtract
                              : e.CodiceOperazioneBoolean == STL_ELEMENT_INTERSECT ? EOperation::intersect
                                                                                   : EOperation::unite;
        CStlTriangleList& solid = *e.stl.GetAt(0);
        steps.push_back({op, &solid.triangles});
        if (e.APPLY_MIRROR_Y == 1 && !solid.IsSymmetricY()) {
          auto& copy = copies.emplace_back(std::make_unique<CStlTriangleList>());
          copy->triangles.Assign(solid.triangles);
          copy->MirrorY(true);
          steps.push_back({op, &copy->triangles});
        }
      }
      break;
    case kStageWingFairings:
      for (int i = 0; i < p.m_WingFairings.GetSize(); ++i)
        all(p.m_WingFairings.GetAt(i)->m_Solids, EOperation::unite, false);
      break;
    case kStageRudderFairings:
      for (int i = 0; i < p.m_RudderFairings.GetSize(); ++i)
        all(p.m_RudderFairings.GetAt(i)->m_Solids, EOperation::unite, true);
      break;
    case kStageWingSlots:
      for (int i = 0; i < p.m_WingSlots.GetSize(); ++i)
        all(p.m_WingSlots.GetAt(i)->m_Solids, EOperation::subtract, false);
      break;
    case kStageRudderSlots:
      for (int i = 0; i < p.m_RudderSlots.GetSize(); ++i)
        all(p.m_RudderSlots.GetAt(i)->m_Solids, EOperation::subtract, true);
      break;
    default:
      break;
  }
  return steps;
}

}  // namespace

namespace {

// An STL setting the dialog offers, applied to the sample.
struct CStlVariant {
  const char* label;
  std::function<void(CProgetto&)> set;
  // The canopy slot's ledge is built.
  bool ledge;
};

// The booleans run many times slower under the address sanitizer: there the variants mesh the
// sample with fewer temporary formers, except the one asking for more than the pipeline takes.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kVariantFormers = 30;
#else
constexpr int kVariantFormers = 0;
#endif

void PrintTo(const CStlVariant& variant, std::ostream* os) { *os << variant.label; }

class StlVariants : public ProjectTest, public ::testing::WithParamInterface<CStlVariant> {};

const CStlVariant kStlVariants[] = {
    {"approximation around off", [](CProgetto& p) { p.APPLY_APPROX_BASE_AROUND = 0; }, true},
    {"approximation along off", [](CProgetto& p) { p.APPLY_APPROX_BASE_LONG_X = 0; }, true},
    {"approximations off",
     [](CProgetto& p) {
       p.APPLY_APPROX_BASE_AROUND = 0;
       p.APPLY_APPROX_BASE_LONG_X = 0;
     },
     true},
    // The ledge's offset surface bends by a few millionths of a radian between its triangles here.
    {"tolerances 0.01",
     [](CProgetto& p) { p.TollStlBaseAroundMM = p.TollStlBaseLongXMM = p.TollStlMM = 0.01; }, true},
    {"ledge off", [](CProgetto& p) { p.m_CanopySlots.GetAt(0)->APPLY_THICKENSS = 0; }, false},
    // The pipeline clamps the counts to 200 formers and 500 points around.
    {"1000 x 1000",
     [](CProgetto& p) {
       p.NumOrdinateTempStl = 1000;
       p.NumAroundStl = 1000;
     },
     true},
};

#ifdef QM_TEST_CGAL
// A triangle's corners as a failure message shows them.
std::string Corners(const CTriangle3D& t) {
  return platform::FormatC("(%.9g %.9g %.9g) (%.9g %.9g %.9g) (%.9g %.9g %.9g)", t.vertex[0].x, t.vertex[0].y,
                           t.vertex[0].z, t.vertex[1].x, t.vertex[1].y, t.vertex[1].z, t.vertex[2].x,
                           t.vertex[2].y, t.vertex[2].z);
}
#endif

std::string VariantName(const ::testing::TestParamInfo<CStlVariant>& info) {
  std::string name = info.param.label;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

}  // namespace

// The STL settings the dialog offers, on the sample with its STL element: every stage one closed
// solid also as floats with no warning, every item stage changing the volume, the canopy slot's
// ledge kept where it is asked for, and the written mold closed when its corners are compared bit
// for bit, with no triangle that lost its area as stored and every stored normal agreeing with its
// triangle's winding. Where CGAL is installed, each item stage's volume is that of CGAL's corefinement
// running the same booleans on the stage before's mold, and no two of its triangles cross.
TEST_P(StlVariants, GiveClosedMolds) {
  const CStlVariant& v = GetParam();
  const std::string name = UnpackSampleProject();
  CProgetto p(0, name);
  if (kVariantFormers > 0) p.NumOrdinateTempStl = kVariantFormers;
  v.set(p);
  ASSERT_EQ(p.m_StlElementsA.GetSize(), 1);
  // The settings change the mold the canopy slot, the blister and the wing fairing meet; the
  // rudder fairing and the slots, the same booleans of prisms away from them, are left to the
  // sample's own run, so that their stages hand on the wing fairing's mold.
  p.m_RudderFairings.RemoveAll();
  p.m_WingSlots.RemoveAll();
  p.m_RudderSlots.RemoveAll();
  CommitSampleItems(p);
  ASSERT_EQ(p.BuildModelUpToStage(kStageStlB), 1)
      << (m_messages.messages.empty() ? std::string() : m_messages.messages.back().text);
  for (const auto& message : m_messages.messages) ADD_FAILURE() << message.text;
  std::array<double, kStageCount> volume{};
  for (int s = 0; s <= kStageStlB; ++s) {
    SCOPED_TRACE(s);
    ASSERT_NE(p.GetStageMesh(s), nullptr);
    ASSERT_EQ(p.GetStageMesh(s)->GetSize(), 1);
    const CTriangleArray& t = p.GetStageMesh(s)->GetAt(0)->triangles;
    EXPECT_TRUE(mesh::IsClosedSurface(t, false, true));
    volume[s] = meshtest::SignedVolume(t);
    EXPECT_GT(volume[s], 0.0);
#ifdef QM_TEST_CGAL
    const auto crossing = cgaloracle::SelfIntersections(t);
    EXPECT_TRUE(crossing.empty()) << crossing.size() << " pairs cross, the first "
                                  << Corners(t[crossing[0].first]) << " and "
                                  << Corners(t[crossing[0].second]);
#endif
    if (s == 0) continue;
    // Each item of the sample takes or adds at least 10 cm3; stages without items hand on.
    EXPECT_EQ(std::fabs(volume[s] - volume[s - 1]) > 1e4, p.GetStageItems(s).size() > 0);
#ifdef QM_TEST_CGAL
    std::vector<std::unique_ptr<CStlTriangleList>> copies;
    const std::vector<cgaloracle::CStep> steps = StageSteps(p, s, copies);
    if (steps.empty()) continue;
    const std::optional<double> oracle =
        cgaloracle::ChainVolume(p.GetStageMesh(s - 1)->GetAt(0)->triangles, steps);
    ASSERT_TRUE(oracle.has_value());
    EXPECT_NEAR(volume[s], *oracle, 1e-6 * *oracle);
    RecordProperty("stage " + std::to_string(s), platform::FormatC("%.3f %.3f", volume[s], *oracle));
#endif
  }
  // The ledge gives back about a third of what the slot removes; the blister adds some 11 cm3 on
  // each side.
  const double removed = volume[0] - volume[kStageCanopySlots];
  EXPECT_GT(removed, v.ledge ? 3.0e5 : 4.5e5);
  EXPECT_LT(removed, v.ledge ? 4.0e5 : 5.2e5);
  EXPECT_GT(volume[kStageStlA] - volume[kStageCanopySlots], 2.0e4);
  EXPECT_LT(volume[kStageStlA] - volume[kStageCanopySlots], 2.6e4);
  const CBox3D box = p.GetStageMesh(kStageStlA)->GetAt(0)->triangles.GetBox();
  EXPECT_EQ(std::tuple(box.yMin, box.yMax), std::tuple(-68.0, 68.0));
  const std::string path = m_appData.File("variant.stl");
  ASSERT_EQ(p.SaveStl(*p.GetStageMesh(kStageStlB), path), 1);
  CStlFile back;
  ASSERT_EQ(back.Load(path), 1);
  ASSERT_EQ(back.GetSize(), 1);
  EXPECT_TRUE(meshtest::IsClosedOriented(back.GetAt(0)->triangles, v.label));
  // As stored: no triangle without area, every normal on the side the winding faces.
  const meshtest::SStoredStl stored = meshtest::CheckStoredStl(path);
  EXPECT_GT(stored.triangles, 0);
  EXPECT_EQ(std::tuple(stored.degenerate, stored.misturned), std::tuple(0, 0));
}

INSTANTIATE_TEST_SUITE_P(Pipeline, StlVariants, ::testing::ValuesIn(kStlVariants), VariantName);
