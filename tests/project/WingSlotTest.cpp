// Wing and rudder slots on the sample project: through and two-sided wing slots, the molded
// middle, the rudder slot, the sweep check, the settings sections, the lists and stages 5 and 6.
#include <cmath>
#include <string>

#include "mesh/Box3D.h"
#include "project/SettingsLimits.h"
#include "project/WingSlot.h"
#include "shell/IniFile.h"
#include "support/MeshTestSupport.h"
#include "support/ProjectTestSupport.h"

namespace {

// Builds wing and rudder slots on the sample project and checks their shape, their refusals, their
// settings text and what they cut from the mold. The fixture strips the sample of its own items
// and builds stage 0, whose bounds then place the slots that the helpers add. A slot needs two
// steps in order: BuildGeometry prepares the profile's region, then Apply makes one or two closed
// solids in m_Solids. The slot stages take material off the mesh of the stage before them.
// Failures show both as a returned 0 and as a recorded message, so the tests look at m_messages as
// well.
constexpr const char* kInvalidSweep = "Invalid settings for Swept back angles, please check and correct them";

class SlotTest : public ProjectTest {
 protected:
  // Stage 0 has to be built before the bounds are read, and the helpers need those bounds to place
  // a nose. A failed ASSERT here makes the test framework skip the test body, so no test runs
  // without a mold.
  void SetUp() override {
    ProjectTest::SetUp();
    m_project = std::make_unique<CProgetto>(0, UnpackSampleProject());
    ClearSampleItems(*m_project);
    ASSERT_EQ(m_project->BuildModelUpToStage(0), 1);
    m_mold = m_project->GetStageMesh(0)->GetAt(0)->GetBounds();
  }
  // A rectangular wing slot 150 long, 10 thick, its nose 30 % along the mold at mid height.
  CWingSlot& AddWingSlot(double distance, double molded) {
    CWingSlot& slot = m_project->m_WingSlots.AddNew();
    slot.Nome = "Wing";
    slot.m_Profile.CordaMM = 150.0;
    slot.m_Profile.SpessRettMM = 10.0;
    slot.m_Profile.PosNasoMM = {m_mold.xMin + 0.3 * (m_mold.xMax - m_mold.xMin),
                                0.5 * (m_mold.zMin + m_mold.zMax)};
    slot.DistanzaFraSemialiMM = distance;
    slot.ProfonditaScassoMM = molded;
    // EXPECT rather than ASSERT, because an ASSERT returns without a value and cannot be used in a
    // function that returns a reference.
    EXPECT_EQ(slot.BuildGeometry(*m_project), 1);
    return slot;
  }
  // A rudder slot 80 long and 6 thick with its nose 85 % along the mold. The sweeps keep the
  // defaults of a new item, so a test that needs other angles sets them before Apply.
  CRudderSlot& AddRudderSlot() {
    CRudderSlot& slot = m_project->m_RudderSlots.AddNew();
    slot.Nome = "Fin";
    slot.m_Profile.CordaMM = 80.0;
    slot.m_Profile.SpessRettMM = 6.0;
    slot.m_Profile.PosNasoMM = {m_mold.xMin + 0.85 * (m_mold.xMax - m_mold.xMin), 0.0};
    EXPECT_EQ(slot.BuildGeometry(*m_project), 1);
    return slot;
  }
  // The volume is signed by the winding of the triangles, so comparing two volumes also compares
  // which way their faces point.
  static double Volume(const CStlTriangleList& s) { return meshtest::SignedVolume(s.triangles); }

  std::unique_ptr<CProgetto> m_project;
  CBox3D m_mold;
};

}  // namespace

TEST_F(SlotTest, WingSlotThroughOrTwoSided) {
  // The inner face lies at half the larger of the two distances, and a negative molded distance
  // adds nothing: 40 and 60 give max(20, 30) = 30, 80 and 60 give 40, 40 and -60 give 20. With
  // both at zero or below there is one solid through the centre plane, and its NAN is not read.
  const struct {
    double distance, molded;
    int solids;
    double innerY;  // the first solid's lowest y
  } cases[] = {{0.0, 0.0, 1, NAN},    {40.0, 0.0, 2, 20.0}, {0.0, 60.0, 2, 30.0},  {40.0, 60.0, 2, 30.0},
               {80.0, 60.0, 2, 40.0}, {0.0, -60.0, 1, NAN}, {40.0, -60.0, 2, 20.0}};
  for (const auto& c : cases) {
    CWingSlot& slot = AddWingSlot(c.distance, c.molded);
    ASSERT_EQ(slot.Apply(*m_project, 0), 1) << c.distance << " " << c.molded;
    ASSERT_EQ(slot.m_Solids.GetSize(), c.solids) << c.distance << " " << c.molded;
    const CBox3D b0 = slot.m_Solids.GetAt(0)->GetBounds();
    ExpectClosedManifold(slot.m_Solids.GetAt(0)->triangles, "wing_slot");
    if (c.solids == 1) {
      // One solid across the centre plane, symmetric in y.
      EXPECT_NEAR(b0.yMin, -b0.yMax, 1e-9);
      // Without this a flat box at y = 0 would also pass the symmetry check.
      EXPECT_GT(b0.yMax, 0.0);
    } else {
      EXPECT_NEAR(b0.yMin, c.innerY, 1e-6) << c.distance << " " << c.molded;
      // Solid 0 is the half on the positive y side and solid 1 its mirror, so the lowest y of one
      // is the highest of the other with the sign changed.
      CStlTriangleList& mirror = *slot.m_Solids.GetAt(1);
      ExpectClosedManifold(mirror.triangles, "wing_slot_mirror");
      const CBox3D b1 = mirror.GetBounds();
      EXPECT_NEAR(b1.yMax, -b0.yMin, 1e-9);
      EXPECT_NEAR(b1.yMin, -b0.yMax, 1e-9);
      // Mirroring turns triangles inside out unless their winding is reversed too; the volume
      // would then come out with the opposite sign and fail here.
      EXPECT_NEAR(Volume(mirror), Volume(*slot.m_Solids.GetAt(0)), 1e-6);
    }
    // Cached until forced.
    const CStlTriangleList* first = slot.m_Solids.GetAt(0);
    EXPECT_EQ(slot.Apply(*m_project, 0), 1);
    // The address is compared, not the shape, since a rebuilt solid would have the same shape.
    EXPECT_EQ(slot.m_Solids.GetAt(0), first);
    // Empties the list so that the next case starts alone; slot and first must not be used after
    // this.
    m_project->m_WingSlots.RemoveAll();
  }
  EXPECT_TRUE(m_messages.messages.empty());
}

TEST_F(SlotTest, MoldedBoxBeyondTheRootRemovesNothing) {
  // Half-wings 80 apart: the box up to |y| = 30 stays clear of the slot starting at 40.
  CWingSlot& plain = AddWingSlot(80.0, 0.0);
  ASSERT_EQ(plain.Apply(*m_project, 0), 1);
  CWingSlot& molded = AddWingSlot(80.0, 60.0);
  ASSERT_EQ(molded.Apply(*m_project, 0), 1);
  EXPECT_NEAR(Volume(*molded.m_Solids.GetAt(0)), Volume(*plain.m_Solids.GetAt(0)), 1e-6);
}

TEST_F(SlotTest, SweepAnglesLeavingNoChordAreRefused) {
  CWingSlot& wing = AddWingSlot(40.0, 0.0);
  // The angles are in radians. The tangent of 1.4 is about 5.8, so the leading edge runs back 5.8
  // mm for each millimetre of span and soon passes the trailing edge.
  wing.AngoloSweptLE = 1.4;
  EXPECT_EQ(wing.Apply(*m_project, 1), 0);
  EXPECT_EQ(wing.m_Solids.GetSize(), 0);
  CWingSlot& through = AddWingSlot(0.0, 0.0);
  // The same refusal from the other side: a negative trailing edge sweep runs forward towards the
  // leading edge, here on a slot made as one solid.
  through.AngoloSweptTE = -1.4;
  EXPECT_EQ(through.Apply(*m_project, 1), 0);
  CRudderSlot& rudder = AddRudderSlot();
  rudder.AngoloSweptLE = 1.4;
  EXPECT_EQ(rudder.Apply(*m_project, 1), 0);
  EXPECT_EQ(rudder.m_Solids.GetSize(), 0);
  // One message for each of the three refused Apply calls, which also shows that adding the slots
  // reported nothing.
  ASSERT_EQ(m_messages.messages.size(), 3u);
  for (const auto& m : m_messages.messages) {
    EXPECT_EQ(m.text, kInvalidSweep);
    EXPECT_EQ(m.icon, platform::MsgIcon::Stop);
  }
}

TEST_F(SlotTest, RudderSlotOuterChordLimitIsOneMillimetre) {
  double minY = 0.0, maxY = 0.0;
  m_project->GetFormersHeightRange(minY, maxY);
  // The height the rudder slot reaches, one and a half times the formers' top; the sweep below is
  // worked out over this span.
  const double y1 = 1.5 * std::fabs(maxY);
  // Outer chords of 5 mm, under the wing items' 10 but over 1, and of 0.5 mm.
  for (const auto& [chord1, built] : {std::pair(5.0, 1), std::pair(0.5, 0)}) {
    m_messages.messages.clear();
    CRudderSlot& slot = AddRudderSlot();
    slot.AngoloSweptTE = 0.0;
    // With a straight trailing edge the outer chord is 80 - y1 * tan(sweep). For 5 mm the tangent
    // is 75 / y1, which takes 75 off the 80 over the full height; for 0.5 mm it is 79.5 / y1.
    slot.AngoloSweptLE = std::atan((80.0 - chord1) / y1);
    // The value of built serves as the expected return value and as the expected number of solids,
    // and it decides whether a message is due.
    EXPECT_EQ(slot.Apply(*m_project, 1), built) << chord1;
    // The outer chord is filled in even when the slot is refused.
    EXPECT_NEAR(slot.m_Profile.m_Span.chord1, chord1, 1e-9);
    EXPECT_EQ(slot.m_Solids.GetSize(), built);
    EXPECT_EQ(m_messages.messages.size(), built ? 0u : 1u) << chord1;
    if (!built) {
      EXPECT_EQ(m_messages.messages[0].text, kInvalidSweep);
    }
  }
}

TEST_F(SlotTest, RudderSlotStandsOnTheCentrePlane) {
  double minY = 0.0, maxY = 0.0;
  m_project->GetFormersHeightRange(minY, maxY);
  CRudderSlot& slot = AddRudderSlot();
  // A new rudder slot starts with sweeps of 30 and 20 degrees, held in radians.
  EXPECT_NEAR(slot.AngoloSweptLE, 0.5235987755982988, 1e-15);
  EXPECT_NEAR(slot.AngoloSweptTE, 0.3490658503988659, 1e-15);
  ASSERT_EQ(slot.Apply(*m_project, 0), 1);
  ASSERT_EQ(slot.m_Solids.GetSize(), 1);
  ExpectClosedManifold(slot.m_Solids.GetAt(0)->triangles, "rudder_slot");
  const CBox3D b = slot.m_Solids.GetAt(0)->GetBounds();
  // Half of the 6 mm thickness lies on each side of the centre plane.
  EXPECT_NEAR(b.yMin, -3.0, 1e-9);
  EXPECT_NEAR(b.yMax, 3.0, 1e-9);
  EXPECT_NEAR(b.zMin, 0.0, 1e-9);
  EXPECT_NEAR(b.zMax, 1.5 * std::fabs(maxY), 1e-9);
  // A molded distance above the root height trims the slot below it.
  CRudderSlot& molded = AddRudderSlot();
  molded.ProfonditaScassoMM = 0.5 * maxY;
  ASSERT_EQ(molded.Apply(*m_project, 0), 1);
  ASSERT_EQ(molded.m_Solids.GetSize(), 1);
  ExpectClosedManifold(molded.m_Solids.GetAt(0)->triangles, "rudder_slot_molded");
  EXPECT_NEAR(molded.m_Solids.GetAt(0)->GetBounds().zMin, 0.5 * maxY, 1e-6);
}

TEST_F(SlotTest, SettingsSectionsAndDefaults) {
  const std::string path = m_temp.File("slots.ini");
  CWingSlot& wing = AddWingSlot(40.0, 12.5);
  wing.DiedroAngoloRoot = 0.05;
  CRudderSlot& rudder = AddRudderSlot();
  rudder.ProfonditaScassoMM = 7.0;
  {
    // The block ends the writer's life before the same path is opened for reading.
    CIniFile ini(path);
    m_project->m_WingSlots.WriteToIni(ini);
    m_project->m_RudderSlots.WriteToIni(ini);
    // Replaces the count of 1 just written, so the reader also asks for item 1 and has to fill it
    // with read defaults.
    ini.WriteInt("RudderSlots", "Num", 2);  // the second section is missing
  }
  CWingSlotArray wings;
  CRudderSlotArray rudders;
  wings.ReadFromIni(CIniFile(path));
  rudders.ReadFromIni(CIniFile(path));
  ASSERT_EQ(wings.GetSize(), 1);
  EXPECT_EQ(wings.GetAt(0)->Nome, "Wing");
  EXPECT_EQ(wings.GetAt(0)->DistanzaFraSemialiMM, 40.0);
  EXPECT_EQ(wings.GetAt(0)->ProfonditaScassoMM, 12.5);
  EXPECT_EQ(wings.GetAt(0)->DiedroAngoloRoot, 0.05);
  EXPECT_EQ(wings.GetAt(0)->m_Profile.CordaMM, 150.0);
  ASSERT_EQ(rudders.GetSize(), 2);
  EXPECT_EQ(rudders.GetAt(0)->ProfonditaScassoMM, 7.0);
  // Looser than the exact checks above because the angle has no short decimal form. At eight
  // decimals, as in 40.00000000, it reads back as 0.52359878, about 4e-9 off.
  EXPECT_NEAR(rudders.GetAt(0)->AngoloSweptLE, 0.5235987755982988, 1e-8);
  // Read defaults differ from the new ones: no sweeps, the nose at (200, 0).
  EXPECT_EQ(rudders.GetAt(1)->AngoloSweptLE, 0.0);
  EXPECT_EQ(rudders.GetAt(1)->AngoloSweptTE, 0.0);
  EXPECT_EQ(rudders.GetAt(1)->m_Profile.PosNasoMM.x, 200.0);
  EXPECT_EQ(CRudderSlot().m_Profile.PosNasoMM.x, 0.0);
  // A missing "Num" gives an empty list; a copy is deep.
  wings.ReadFromIni(CIniFile(m_temp.File("none.ini")));
  EXPECT_EQ(wings.GetSize(), 0);
  EXPECT_EQ(wings.AddCopy(wing), 0);
  wings.GetAt(0)->Nome = "Other";
  EXPECT_EQ(wing.Nome, "Wing");
}

TEST_F(SlotTest, RebuildAndDrawStopsDrawingAfterAFailure) {
  m_project->m_WingSlots.RemoveAll();
  AddWingSlot(40.0, 0.0);
  // The reference is used again after another slot is added, so the list must keep its items at
  // fixed addresses while it grows.
  CWingSlot& bad = AddWingSlot(40.0, 0.0);
  AddWingSlot(0.0, 0.0);
  bad.m_Profile.TipoProfilo = kProfileAirfoil;  // no airfoil points
  // Adding the slot has already built it, so the flag is cleared to prove that the item after the
  // failed one is still rebuilt.
  m_project->m_WingSlots.GetAt(2)->m_Profile.geometryBuilt = 0;
  EXPECT_EQ(m_project->m_WingSlots.RebuildAndDraw(*m_project, 1), 0);
  EXPECT_EQ(m_project->m_WingSlots.GetAt(2)->m_Profile.geometryBuilt, 1);
  CRBKCurves* drawing = m_project->GetMainDrawing();
  ASSERT_NE(drawing, nullptr);
  std::vector<CCadEntity*> drawn = LiveOn(*drawing, "WING_SLOTS");
  // Just the first slot is drawn: the second fails, and the third is rebuilt but left off the
  // drawing.
  ASSERT_EQ(drawn.size(), 1u);
  const CExtents2D own = m_project->m_WingSlots.GetAt(0)->m_Profile.m_Region.GetExtents();
  const CExtents2D placed = drawn[0]->GetExtents();
  // The profile keeps its own coordinates, and the drawn copy is shifted to the place of the side
  // view.
  EXPECT_NEAR(placed.left, own.left + m_project->x1ImmagineFullMM, 1e-9);
  EXPECT_NEAR(placed.bottom, own.bottom + m_project->yImmagineFullSideMM, 1e-9);

  // Rudder items go to the top view's place; a second rebuild replaces what the first drew.
  AddRudderSlot();
  for (int pass = 0; pass < 2; ++pass) ASSERT_EQ(m_project->m_RudderSlots.RebuildAndDraw(*m_project, 0), 1);
  drawn = LiveOn(*drawing, "RUDDER_SLOTS");
  ASSERT_EQ(drawn.size(), 1u);
  const CExtents2D fin = m_project->m_RudderSlots.GetAt(0)->m_Profile.m_Region.GetExtents();
  EXPECT_NEAR(drawn[0]->GetExtents().bottom, fin.bottom + m_project->yImmagineFullTopMM, 1e-9);
}

TEST_F(SlotTest, StagesFiveAndSixCutTheMold) {
  AddWingSlot(40.0, 0.0);
  AddRudderSlot();
  ASSERT_EQ(m_project->BuildModelUpToStage(kStageRudderSlots), 1);
  // The rudder fairings stage is the input of the wing slots stage, so its volume is the one to
  // compare with. The volumes must fall twice, once for each slot stage.
  const double before = Volume(*m_project->GetStageMesh(kStageRudderFairings)->GetAt(0));
  CStlFile* wing = m_project->GetStageMesh(kStageWingSlots);
  ASSERT_EQ(wing->GetSize(), 1);
  ExpectClosedManifold(wing->GetAt(0)->triangles, "stage_wing_slots");
  const double afterWing = Volume(*wing->GetAt(0));
  EXPECT_LT(afterWing, before);
  CStlFile* rudder = m_project->GetStageMesh(kStageRudderSlots);
  ASSERT_EQ(rudder->GetSize(), 1);
  ExpectClosedManifold(rudder->GetAt(0)->triangles, "stage_rudder_slots");
  EXPECT_LT(Volume(*rudder->GetAt(0)), afterWing);
}

// A stored project whose wing slot (half-wings apart, so its molded box is made) and rudder slot
// have negative molded distances: it opens with them, builds its slot stages closed, and saves the
// settings file to the same bytes.
TEST_F(SlotTest, StoredNegativeMoldedDistancesOpenBuildAndSaveTheSameBytes) {
  const std::string name = "SportModel";
  const std::string path = CProgetto::GetSettingsPath(name, 0);
  // Saving once first puts the file into the form the program writes, so that the later comparison
  // of bytes can differ only through the edited values.
  ASSERT_EQ(CProgetto(0, name).SaveSettings(), 1);
  std::string text = testsupport::ReadText(path);
  // The search for the key starts at its section header because ProfonditaScassoMM occurs in both
  // slot sections. The replacement stops before the line end, which keeps the rest of the file
  // byte for byte.
  auto set = [&](const std::string& section, const std::string& key, const std::string& value) {
    const size_t at = text.find(key + "=", text.find("[" + section + "]"));
    ASSERT_NE(at, std::string::npos) << section << " " << key;
    text.replace(at, text.find("\r\n", at) - at, key + "=" + value);
  };
  set("WingSlot_#0", "DistanzaFraSemialiMM", "40.00000000");
  set("WingSlot_#0", "ProfonditaScassoMM", "-12.00000000");
  set("RudderSlot_#0", "ProfonditaScassoMM", "-20.00000000");
  testsupport::WriteText(path, text);
  // Drops what the first save may have reported, so the checks below concern the opened project
  // alone.
  m_messages.messages.clear();
  CProgetto p(1, name);
  ASSERT_EQ(p.IsOpen(), 1);
  EXPECT_TRUE(m_messages.messages.empty());
  EXPECT_EQ(p.m_WingSlots.GetAt(0)->ProfonditaScassoMM, -12.0);
  EXPECT_EQ(p.m_RudderSlots.GetAt(0)->ProfonditaScassoMM, -20.0);
  ASSERT_EQ(p.SaveSettings(), 1);
  EXPECT_EQ(testsupport::ReadText(path), text);
  // The slot stages alone on a coarse mold, the other items left out to keep the build short.
  p.NumOrdinateTempStl = kMinStepsAlong;
  p.NumAroundStl = kMinStepsAround;
  p.m_CanopySlots.RemoveAll();
  p.m_StlElementsA.RemoveAll();
  p.m_StlElementsB.RemoveAll();
  p.m_WingFairings.RemoveAll();
  p.m_RudderFairings.RemoveAll();
  // The mold comes first, then the profiles' geometry is rebuilt from the loaded settings, and the
  // slot stages follow.
  ASSERT_EQ(p.BuildModelUpToStage(0), 1);
  ASSERT_EQ(p.m_WingSlots.RebuildAndDraw(p, 0), 1);
  ASSERT_EQ(p.m_RudderSlots.RebuildAndDraw(p, 0), 1);
  ASSERT_EQ(p.BuildModelUpToStage(kStageRudderSlots), 1);
  // The negative molded distance does not join the halves: 40 apart still gives two solids, as in
  // the table case of 40 and -60.
  EXPECT_EQ(p.m_WingSlots.GetAt(0)->m_Solids.GetSize(), 2);
  for (int stage : {kStageWingSlots, kStageRudderSlots}) {
    CStlFile* mesh = p.GetStageMesh(stage);
    ASSERT_EQ(mesh->GetSize(), 1) << stage;
    ExpectClosedManifold(mesh->GetAt(0)->triangles, "negative_molded_stage");
  }
  EXPECT_TRUE(m_messages.messages.empty());
}
