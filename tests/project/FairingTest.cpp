// Wing and rudder fairings on the sample project: the untrimmed and trimmed sweeps, joiners and
// components, the largest solid kept, the sweep check, the width warning, the rudder fairing
// standing on its base, the settings sections and stages 3 and 4.
#include <cmath>
#include <string>
#include <vector>

#include "mesh/Box3D.h"
#include "platform/CLocale.h"
#include "project/Fairing.h"
#include "shell/IniFile.h"
#include "support/MeshTestSupport.h"
#include "support/ProjectTestSupport.h"

namespace {

// Each test starts from a fresh sample project with its mold built. Tests place their fairings
// relative to m_mold, so they do not depend on the absolute position of the sample fuselage.
class FairingTest : public ProjectTest {
 protected:
  void SetUp() override {
    ProjectTest::SetUp();
    m_project = std::make_unique<CProgetto>(0, UnpackSampleProject());
    ClearSampleItems(*m_project);
    // A failed ASSERT in SetUp keeps the test body from running, so the tests can rely on a built
    // stage 0.
    ASSERT_EQ(m_project->BuildModelUpToStage(0), 1);
    m_mold = m_project->GetStageMesh(0)->GetAt(0)->GetBounds();
  }
  // A rectangular wing fairing 150 long and 10 thick at 30 % of the mold, half-wings 80 apart.
  CWingFairing& AddWing() {
    CWingFairing& item = m_project->m_WingFairings.AddNew();
    item.Nome = "Root";
    item.m_Profile.CordaMM = 150.0;
    item.m_Profile.SpessRettMM = 10.0;
    // The nose position is given in the side view, so its second coordinate is compared with the
    // mold's z: here the middle of the height.
    item.m_Profile.PosNasoMM = {m_mold.xMin + 0.3 * (m_mold.xMax - m_mold.xMin),
                                0.5 * (m_mold.zMin + m_mold.zMax)};
    item.DistanzaFraSemialiMM = 80.0;
    // The geometry is built here once. Tests change distance, angles and parts afterwards and call
    // Apply, which reads those settings anew.
    EXPECT_EQ(item.BuildGeometry(*m_project), 1);
    return item;
  }
  static double Volume(const CStlTriangleList& s) { return meshtest::SignedVolume(s.triangles); }

  std::unique_ptr<CProgetto> m_project;
  CBox3D m_mold;
};

}  // namespace

TEST_F(FairingTest, WingFairingUntrimmedEndsAtTheRootAndIsSymmetric) {
  CWingFairing& item = AddWing();
  ASSERT_EQ(item.Apply(*m_project, 0), 1);
  // Without trimming angles the sweep ends at the wing root, half the distance between the
  // half-wings: 80 / 2 = 40.
  EXPECT_EQ(item.m_Profile.m_Span.y1, 40.0);
  ASSERT_EQ(item.m_Solids.GetSize(), 1);
  CStlTriangleList& solid = *item.m_Solids.GetAt(0);
  ExpectClosedManifold(solid.triangles, "wing_fairing");
  const CBox3D b = solid.GetBounds();
  EXPECT_NEAR(b.yMax, 40.0, 1e-9);
  EXPECT_NEAR(b.yMin, -40.0, 1e-9);
  // Length times thickness times full width is 150 * 10 * 80 = 120000, which shows that the two
  // halves were joined without overlap or gap.
  EXPECT_NEAR(Volume(solid), 150.0 * 10.0 * 80.0, 1e-3);
  EXPECT_TRUE(solid.IsSymmetricY());
  // The plan region spans the two roots.
  const CExtents2D plan = item.m_Outline.GetExtents();
  EXPECT_NEAR(plan.bottom, -40.0, 1e-9);
  EXPECT_NEAR(plan.top, 40.0, 1e-9);
  EXPECT_NEAR(plan.left, item.m_Profile.PosNasoMM.x, 1e-9);

  // Trimmed by a side plane: still one closed solid, symmetric, reaching beyond the root.
  CWingFairing& trimmed = AddWing();
  // With these angles a sloping plane cuts the side. The sweep is first made at least twice as
  // long as the root distance, so that the plane and not the end of the sweep forms the surface.
  trimmed.AngoloHorizontal = 0.1;
  trimmed.AngoloVertical = -0.1;
  ASSERT_EQ(trimmed.Apply(*m_project, 0), 1);
  EXPECT_GE(trimmed.m_Profile.m_Span.y1, 80.0);
  ASSERT_EQ(trimmed.m_Solids.GetSize(), 1);
  ExpectClosedManifold(trimmed.m_Solids.GetAt(0)->triangles, "wing_fairing_trimmed");
  const CBox3D t = trimmed.m_Solids.GetAt(0)->GetBounds();
  EXPECT_NEAR(t.yMin, -t.yMax, 1e-9);
  EXPECT_TRUE(trimmed.m_Solids.GetAt(0)->IsSymmetricY());
}

TEST_F(FairingTest, JoinersAreCutAndComponentsAdded) {
  // A positive depth cuts a joiner into the root and a negative one adds a component. The
  // rectangle is 20 by 4 and 20 deep, so it changes 20 * 4 * 20 = 1600 on each side and 3200 in
  // all. The cut leaves the width at 40, while the component sticks out to 40 + 20 = 60.
  const struct {
    double depth;
    double volumeChange;
    double yMax;
  } cases[] = {{20.0, -3200.0, 40.0}, {-20.0, 3200.0, 60.0}};
  const double plain = 150.0 * 10.0 * 80.0;
  for (const auto& c : cases) {
    CWingFairing& item = AddWing();
    CShapePart& part = item.PartiAgg.AddNew();
    part.DepthMM = c.depth;
    part.SetRectangle({75, 0}, 20, 4, 0.0);
    ASSERT_EQ(item.Apply(*m_project, 0), 1);
    ASSERT_EQ(item.m_Solids.GetSize(), 1);
    CStlTriangleList& solid = *item.m_Solids.GetAt(0);
    ExpectClosedManifold(solid.triangles, "wing_fairing_part");
    EXPECT_NEAR(Volume(solid), plain + c.volumeChange, 1e-2) << c.depth;
    EXPECT_NEAR(solid.GetBounds().yMax, c.yMax, 1e-9);
    EXPECT_NEAR(solid.GetBounds().yMin, -c.yMax, 1e-9);
  }
  // Only the width warning: the half-wings lie closer than the fuselage is wide.
  for (const auto& m : m_messages.messages) EXPECT_EQ(m.text.rfind("Warning: the Distance", 0), 0u) << m.text;
}

TEST_F(FairingTest, PartSplittingTheFairingKeepsTheLargerPiece) {
  CWingFairing& item = AddWing();
  CShapePart& part = item.PartiAgg.AddNew();
  part.DepthMM = 100.0;
  // The rectangle covers 60 to 80 behind the nose and is 30 high against a thickness of 10. With a
  // depth of 100 it passes through the whole half width, so it cuts the fairing in two.
  part.SetRectangle({70, 0}, 20, 30, 0.0);
  ASSERT_EQ(item.Apply(*m_project, 0), 1);
  ASSERT_EQ(item.m_Solids.GetSize(), 1);
  // The pieces are 60 and 70 long. The rear one is larger, so the remaining solid starts 80 behind
  // the nose.
  EXPECT_NEAR(item.m_Solids.GetAt(0)->GetBounds().xMin, item.m_Profile.PosNasoMM.x + 80.0, 1e-6);
  const auto& m = m_messages.messages;
  // A width warning may come before these two notices, so they are counted from the end of the
  // list.
  ASSERT_GE(m.size(), 2u);
  EXPECT_EQ(m[m.size() - 2].text, "Warning: 2 solids created, I keep only the larger one");
  EXPECT_EQ(m[m.size() - 1].text, "May be ar eapplying a far too large Joiner or Component.");
  EXPECT_EQ(m[m.size() - 1].icon, platform::MsgIcon::Information);
}

TEST_F(FairingTest, RefusalsAndWarnings) {
  CWingFairing& swept = AddWing();
  swept.AngoloHorizontal = 0.1;
  swept.AngoloSweptLE = 1.4;
  // The sweep check refuses the item as a whole: Apply returns 0, no solid is left behind and the
  // notice carries the stop icon.
  EXPECT_EQ(swept.Apply(*m_project, 0), 0);
  EXPECT_EQ(swept.m_Solids.GetSize(), 0);
  ASSERT_GE(m_messages.messages.size(), 1u);
  EXPECT_EQ(m_messages.messages.back().text,
            "Invalid settings for Swept back angles, please check and correct them");
  EXPECT_EQ(m_messages.messages.back().icon, platform::MsgIcon::Stop);
  // The refusal's notice is cleared, so that the first entry checked below comes from the narrow
  // wing.
  m_messages.messages.clear();

  CWingFairing& narrow = AddWing();
  const CExtents2D region = narrow.m_Profile.m_Region.GetExtents();
  const double w = m_project->GetFormersWidthNear(region.left, region.right);
  ASSERT_GT(w, 10.0);
  // Half the width of the formers is certain to be too small a distance. This is only a warning,
  // so Apply still succeeds.
  narrow.DistanzaFraSemialiMM = w / 2.0;
  EXPECT_EQ(narrow.Apply(*m_project, 0), 1);
  ASSERT_GE(m_messages.messages.size(), 1u);
  // rfind with position 0 tests whether the text begins with these words.
  EXPECT_EQ(m_messages.messages[0].text.rfind("Warning: the Distance between half-wings", 0), 0u);
  EXPECT_NE(m_messages.messages[0].text.find(platform::FormatC("(%.2f", w)), std::string::npos)
      << m_messages.messages[0].text;

  // Without any solid left: 64560 then 64583.
  CStlFile none;
  m_messages.messages.clear();
  // An empty list has no largest solid, so the call reports 0 and gives two notices, the first of
  // which is checked.
  EXPECT_EQ(CFairingItem::KeepLargestSolid(none), 0);
  ASSERT_EQ(m_messages.messages.size(), 2u);
  EXPECT_EQ(m_messages.messages[0].text, "Critical problem: no solid has been created");
}

TEST_F(FairingTest, RudderFairingStandsOnItsBase) {
  CRudderFairing& item = m_project->m_RudderFairings.AddNew();
  item.m_Profile.CordaMM = 80.0;
  item.m_Profile.SpessRettMM = 6.0;
  const double x = m_mold.xMin + 0.85 * (m_mold.xMax - m_mold.xMin);
  // The nose lies 15 above the top of the mold, so the fairing has to reach down to a base inside
  // the fuselage.
  item.m_Profile.PosNasoMM = {x, m_mold.zMax + 15.0};
  ASSERT_EQ(item.BuildGeometry(*m_project), 1);
  const double base = item.BaseYMM;
  // The base was found by BuildGeometry, not set by the test. Between the mold's bottom and top it
  // lets the fin overlap the fuselage it will be joined to.
  EXPECT_GT(base, m_mold.zMin);
  EXPECT_LT(base, m_mold.zMax);
  ASSERT_EQ(item.Apply(*m_project, 0), 1);
  ASSERT_EQ(item.m_Solids.GetSize(), 1);
  ExpectClosedManifold(item.m_Solids.GetAt(0)->triangles, "rudder_fairing");
  const CBox3D b = item.m_Solids.GetAt(0)->GetBounds();
  // The fin stands exactly between its base and its nose height, and its thickness of 6 is split
  // evenly into 3 on either side.
  EXPECT_NEAR(b.zMin, base, 1e-9);
  EXPECT_NEAR(b.zMax, m_mold.zMax + 15.0, 1e-9);
  EXPECT_NEAR(b.yMin, -3.0, 1e-9);
  EXPECT_NEAR(b.yMax, 3.0, 1e-9);
  // Formers count from x - 10 on, strictly: at 941 the tail post (its section from 5 to 25 mm)
  // gives its middle, at 960 no former is left and the base is 0.
  for (const auto& [station, expected] : {std::pair(941.0, 15.0), std::pair(960.0, 0.0)}) {
    // The tail post gives (5 + 25) / 2 = 15. The second station also shows that a base found
    // earlier is overwritten with 0 and not kept.
    item.UpdateAutoBaseY(*m_project, station);
    EXPECT_NEAR(item.BaseYMM, expected, 1e-9) << station;
  }
  // Without automatic base the stored base holds.
  item.AutoBaseY = 0;
  item.BaseYMM = 12.5;
  // The same call that set the base before must now leave 12.5 as it is, since AutoBaseY is 0.
  item.UpdateAutoBaseY(*m_project, x);
  EXPECT_EQ(item.BaseYMM, 12.5);
}

TEST_F(FairingTest, SettingsSectionsKeepTheParts) {
  const std::string path = m_temp.File("fairings.ini");
  CWingFairing& item = AddWing();
  item.AngoloVertical = 0.2;
  item.PartiAgg.AddNew().SetRectangle({75, 0}, 20, 4, 0.0);
  item.PartiAgg.AddNew();  // invalid: dropped on save
  CRudderFairing& fin = m_project->m_RudderFairings.AddNew();
  fin.AutoBaseY = 0;
  fin.BaseYMM = 7.5;
  {
    // The inner block ends the life of the writing object, so the values below come from the file
    // through a new one.
    CIniFile ini(path);
    m_project->m_WingFairings.WriteToIni(ini);
    m_project->m_RudderFairings.WriteToIni(ini);
  }
  CIniFile ini(path);
  EXPECT_EQ(ini.GetInt("WingFairing_#0", "PartiAgg_#0TipoGeom", -1), 1);
  // Two parts were added but only the valid one is counted, so the stored number matches the
  // sections' entries.
  EXPECT_EQ(ini.GetInt("WingFairing_#0", "PartiAgg_NumItems", -1), 1);
  CWingFairingArray wings;
  CRudderFairingArray fins;
  wings.ReadFromIni(ini);
  fins.ReadFromIni(ini);
  ASSERT_EQ(wings.GetSize(), 1);
  EXPECT_EQ(wings.GetAt(0)->AngoloVertical, 0.2);
  EXPECT_EQ(wings.GetAt(0)->PartiAgg.GetSize(), 1);
  ASSERT_EQ(fins.GetSize(), 1);
  EXPECT_EQ(fins.GetAt(0)->AutoBaseY, 0);
  EXPECT_EQ(fins.GetAt(0)->BaseYMM, 7.5);
  // Read defaults: the nose at (200, 0); a new item has it at (0, 0).
  ini.WriteString("WingFairings", "Num", "2");
  // The count now names a second item without a section, so all its values come from the read
  // defaults.
  wings.ReadFromIni(ini);
  ASSERT_EQ(wings.GetSize(), 2);
  EXPECT_EQ(wings.GetAt(1)->m_Profile.PosNasoMM.x, 200.0);
  EXPECT_EQ(CWingFairing().m_Profile.PosNasoMM.x, 0.0);
  // A copy owns its parts.
  EXPECT_EQ(wings.AddCopy(*wings.GetAt(0)), 2);
  wings.GetAt(0)->PartiAgg.RemoveAll();
  EXPECT_EQ(wings.GetAt(2)->PartiAgg.GetSize(), 1);
}

TEST_F(FairingTest, StagesThreeAndFourAddToTheMold) {
  CWingFairing& wingItem = AddWing();
  const CExtents2D region = wingItem.m_Profile.m_Region.GetExtents();
  // With 40 more than the formers' width, the roots stand 20 outside the fuselage on each side.
  // The fairing therefore adds volume instead of disappearing inside the mold.
  wingItem.DistanzaFraSemialiMM = m_project->GetFormersWidthNear(region.left, region.right) + 40.0;
  CRudderFairing& fin = m_project->m_RudderFairings.AddNew();
  fin.m_Profile.CordaMM = 80.0;
  fin.m_Profile.SpessRettMM = 6.0;
  fin.m_Profile.PosNasoMM = {m_mold.xMin + 0.85 * (m_mold.xMax - m_mold.xMin), m_mold.zMax + 15.0};
  ASSERT_EQ(fin.BuildGeometry(*m_project), 1);
  // The build runs through all stages up to the last one asked for, so the results of the wing
  // stage are available as well.
  ASSERT_EQ(m_project->BuildModelUpToStage(kStageRudderFairings), 1);
  const double before = Volume(*m_project->GetStageMesh(kStageStlA)->GetAt(0));
  CStlFile* wing = m_project->GetStageMesh(kStageWingFairings);
  // A single closed solid shows that the fairing was merged with the mold and not merely stored
  // beside it.
  ASSERT_EQ(wing->GetSize(), 1);
  ExpectClosedManifold(wing->GetAt(0)->triangles, "stage_wing_fairings");
  const double afterWing = Volume(*wing->GetAt(0));
  EXPECT_GT(afterWing, before);
  CStlFile* rudder = m_project->GetStageMesh(kStageRudderFairings);
  ASSERT_EQ(rudder->GetSize(), 1);
  ExpectClosedManifold(rudder->GetAt(0)->triangles, "stage_rudder_fairings");
  // The rudder stage starts from the wing stage's result, so its volume must exceed that one and
  // not just the mold's.
  EXPECT_GT(Volume(*rudder->GetAt(0)), afterWing);
}

TEST_F(FairingTest, PartsOutlinesArePlacedAtTheNose) {
  CWingFairing& wing = AddWing();
  wing.m_Profile.AngoloIncidenza = 0.1;
  wing.PartiAgg.AddNew().SetRectangle({75, 0}, 20, 4, 0.0);
  CShapePart& mirrored = wing.PartiAgg.AddNew();
  mirrored.AlsoYMirrored = 1;
  mirrored.SetRectangle({30, 2}, 4, 2, 0.0);
  CRBKCurves drawing;
  drawing.AddNew(nullptr)->SetCircle(0, 0, 1);  // already there: not moved
  wing.DrawPartsOutlines(drawing);
  // The circle, the first part and the mirrored part, which is drawn twice, make 1 + 1 + 2 = 4
  // entities.
  ASSERT_EQ(drawing.GetSize(), 4);
  EXPECT_NEAR(drawing.GetAt(0)->GetExtents().left, -1.0, 1e-12);
  const CPoint2D nose = wing.m_Profile.PosNasoMM;
  const CExtents2D b = drawing.GetAt(1)->GetExtents();
  // A rectangle turned about any point has bounds centred on its own centre, so the centre can be
  // checked without knowing the corners. An incidence of 0.1 turns the outline by -0.1 about the
  // nose.
  const double cx = 0.5 * (b.left + b.right), cy = 0.5 * (b.bottom + b.top);
  EXPECT_NEAR(cx, nose.x + 75.0 * std::cos(-0.1), 1e-6);
  EXPECT_NEAR(cy, nose.y + 75.0 * std::sin(-0.1), 1e-6);

  CRudderFairing fin;
  fin.m_Profile.PosNasoMM = {500.0, 40.0};
  fin.PartiAgg.AddNew().SetRectangle({10, 0}, 4, 4, 0.0);
  CRBKCurves top;
  fin.DrawPartsOutlines(top);
  ASSERT_EQ(top.GetSize(), 1);
  // The rudder's parts are drawn in the top view: 500 + 10 - 2 = 508 along the length, and -2
  // across. The nose height of 40 plays no part there.
  EXPECT_NEAR(top.GetAt(0)->GetExtents().left, 508.0, 1e-9);
  EXPECT_NEAR(top.GetAt(0)->GetExtents().bottom, -2.0, 1e-9);
}

namespace {

// The keys of a section of a settings text, in file order.
std::vector<std::string> SectionKeys(const std::string& text, const std::string& section) {
  std::vector<std::string> keys;
  // The brackets and the line end belong to the search text, so a section whose name merely begins
  // alike is not taken.
  size_t at = text.find("[" + section + "]\r\n");
  if (at == std::string::npos) return keys;
  at = text.find("\r\n", at) + 2;
  // The section ends at the next header, at an empty line or at the end of the text. Each line has
  // to end in "\r\n", because the next one is found from there.
  while (at < text.size() && text[at] != '[' && text[at] != '\r') {
    const size_t end = text.find("\r\n", at);
    keys.push_back(text.substr(at, text.find('=', at) - at));
    at = end + 2;
  }
  return keys;
}

}  // namespace

TEST_F(FairingTest, ItemSectionsWriteTheirKeysInOrder) {
  // The items keep their initial values and have no profile points or parts, so each list
  // contributes just its count key.
  m_project->m_WingFairings.AddNew();
  m_project->m_RudderFairings.AddNew();
  m_project->m_WingSlots.AddNew();
  m_project->m_RudderSlots.AddNew();
  const std::string path = m_temp.File("order.ini");
  {
    CIniFile ini(path);
    m_project->m_WingFairings.WriteToIni(ini);
    m_project->m_RudderFairings.WriteToIni(ini);
    m_project->m_WingSlots.WriteToIni(ini);
    m_project->m_RudderSlots.WriteToIni(ini);
  }
  const std::string text = testsupport::ReadText(path);
  using Keys = std::vector<std::string>;
  // These seven keys open all four kinds of section; the lambda below adds what differs.
  const Keys head = {"Nome",    "TipoProfilo", "SpessRettMM", "NomeProfilo",
                     "CordaMM", "PosNasoMMx",  "PosNasoMMy"};
  const auto keys = [&](Keys middle, Keys tail) {
    Keys all = head;
    all.insert(all.end(), middle.begin(), middle.end());
    all.insert(all.end(), tail.begin(), tail.end());
    return all;
  };
  // Slots have no added parts, so their sections end with the count of profile points, while
  // fairings write the count of parts after it.
  const Keys points = {"XYProfilo_NumItems"}, parts = {"XYProfilo_NumItems", "PartiAgg_NumItems"};
  EXPECT_EQ(SectionKeys(text, "WingFairing_#0"),
            keys({"AngoloIncidenza", "DiameterMM", "SMOOTH", "DistanzaFraSemialiMM", "AngoloSweptLE",
                  "AngoloSweptTE", "DiedroAngoloRoot", "AngoloHorizontal", "AngoloVertical"},
                 parts));
  EXPECT_EQ(SectionKeys(text, "RudderFairing_#0"),
            keys({"DiameterMM", "SMOOTH", "AngoloSweptLE", "AngoloSweptTE", "AngoloHorizontal", "AutoBaseY",
                  "BaseYMM"},
                 parts));
  EXPECT_EQ(SectionKeys(text, "WingSlot_#0"),
            keys({"AngoloIncidenza", "DiameterMM", "SMOOTH", "DistanzaFraSemialiMM", "AngoloSweptLE",
                  "AngoloSweptTE", "DiedroAngoloRoot", "ProfonditaScassoMM"},
                 points));
  // The vectors are compared as a whole, so a missing, additional or moved key fails the test.
  EXPECT_EQ(SectionKeys(text, "RudderSlot_#0"),
            keys({"DiameterMM", "SMOOTH", "AngoloSweptLE", "AngoloSweptTE", "ProfonditaScassoMM"}, points));
}
