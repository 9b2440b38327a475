// The plain side of the fairing and slot editors: field tables, new-item values, clamps, list row
// texts and the ".dat" airfoil loading that keeps the previous airfoil on failure.
#include <gtest/gtest.h>

#include <numbers>

#include "SweptItemTestSupport.h"
#include "project/Fairing.h"
#include "project/WingSlot.h"
#include "support/ProjectTestSupport.h"
#include "wizard/SweptItemFields.h"

namespace {

// Tests the functions behind the item dialogs without opening one: values for new items, limits,
// the fields of each kind, list texts and the reading of airfoil files. SSweptItemValues carries
// the numbers between them: GetNewItemValues() fills it from the project, ClampItemValues() limits
// it in place and SetItemValues() passes it to an item. Angles are held in radians and lengths in
// millimetres, so kDeg turns the degrees written in the tables into radians and the results back
// again. Tests that need a project use the fixture; the others run on plain values.
constexpr double kDeg = std::numbers::pi / 180.0;

// Unpacks the sample and commits its items anew for each test, so what one test changes in the
// project does not reach the next.
class SweptItemFields : public ProjectTest {
 protected:
  void SetUp() override {
    ProjectTest::SetUp();
    m_project = std::make_unique<CProgetto>(0, UnpackSampleProject());
    CommitSampleItems(*m_project);
  }
  std::unique_ptr<CProgetto> m_project;
};

}  // namespace

TEST_F(SweptItemFields, NewItemsArePlacedByTheFuselage) {
  CProgetto& p = *m_project;
  const double L = p.LunghezzaMM;
  // Figures below such as 190 and 760 hold for this length only, so the test stops here if the
  // sample has another.
  ASSERT_EQ(L, 950.0);

  const SSweptItemValues wf = GetNewItemValues(ESweptItemKind::wingFairing, p);
  EXPECT_EQ(wf.Nome, "New Wing Fairing");
  // A fifth of the length: 950 / 5 = 190. The same figure serves as chord and as the distance of
  // the nose from the start.
  EXPECT_DOUBLE_EQ(wf.CordaMM, 190.0);
  EXPECT_DOUBLE_EQ(wf.PosNasoMMx, 190.0);
  EXPECT_EQ(wf.PosNasoMMy, 0.0);
  EXPECT_EQ(std::tuple(wf.TipoProfilo, wf.SpessRettMM, wf.DiameterMM, wf.SMOOTH),
            std::tuple(0, 8.0, 15.0, 1));
  const double width = p.GetFormersWidthNear(0.0, L);
  ASSERT_GT(width, 50.0) << "the sample's formers have a real width";
  // The distance is the formers' width plus 10 mm. The assertion above matters because with a
  // width of 0 a bare 10 mm would pass here without showing that the formers were measured.
  EXPECT_DOUBLE_EQ(wf.DistanzaFraSemialiMM, width + 10.0);

  const SSweptItemValues rf = GetNewItemValues(ESweptItemKind::rudderFairing, p);
  EXPECT_EQ(rf.Nome, "New Rudder Fairing");
  EXPECT_DOUBLE_EQ(rf.PosNasoMMx, 950.0 - 190.0);
  CExtents2D upper;
  p.m_SideUpper.GetExtents(upper, false);
  ASSERT_GT(upper.top, 0.0);
  // The nose stands 5 mm above the highest point of the upper side outline, whose extents are
  // taken here separately from the tested function.
  EXPECT_DOUBLE_EQ(rf.PosNasoMMy, upper.top + 5.0);
  EXPECT_EQ(rf.AutoBaseY, 1);
  EXPECT_EQ(rf.AngoloSweptLE, 0.0);

  const SSweptItemValues ws = GetNewItemValues(ESweptItemKind::wingSlot, p);
  EXPECT_EQ(std::tuple(ws.Nome, ws.PosNasoMMx, ws.PosNasoMMy, ws.AngoloSweptLE),
            std::tuple(std::string("New Wing Slot"), 190.0, 0.0, 0.0));

  const SSweptItemValues rs = GetNewItemValues(ESweptItemKind::rudderSlot, p);
  EXPECT_EQ(rs.Nome, "New Rudder Slot");
  EXPECT_DOUBLE_EQ(rs.PosNasoMMx, 760.0);
  // Stored in radians, so the value is divided by kDeg and compared with a small tolerance for the
  // rounding of the conversion.
  EXPECT_NEAR(rs.AngoloSweptLE / kDeg, 30.0, 1e-12);
  EXPECT_NEAR(rs.AngoloSweptTE / kDeg, 20.0, 1e-12);
}

TEST(SweptItemFieldsPlain, ClampsDependOnTheKind) {
  struct Case {
    ESweptItemKind kind;
    // Inputs come first, the expected results after them in the same order. The incidence has no
    // expected column because it is compared with its own input: no kind limits it.
    double chord, thickness, diameter, halfWings, le, te, dihedral, vertical, horizontal, incidence;
    double expChord, expThickness, expDiameter, expHalfWings, expLe, expTe, expDihedral, expVertical,
        expHorizontal;
  };
  const auto F = ESweptItemKind::wingFairing, S = ESweptItemKind::wingSlot, R = ESweptItemKind::rudderSlot;
  // The first row breaks each limit: 5 becomes 10 for the chord, 3 becomes 5 between the half
  // wings, 95 and -95 become 80 and -80. The second checks the negative side angles, -70 to -60
  // and -50 to -45, and a half-wing distance of exactly 5, which stays. The rudder slot keeps a
  // distance of 0.
  const Case cases[] = {
      {F, 5, 0.5, 0.2, 3, 95, -95, 85, 70, 50, 95, 10, 1, 1, 5, 80, -80, 80, 60, 45},
      {F, 12, 2, 3, 5, 10, 20, -10, -70, -50, 0, 12, 2, 3, 5, 10, 20, -10, -60, -45},
      {F, 12, 2, 3, 5.5, 10, 20, -10, 0, 0, 0, 12, 2, 3, 5.5, 10, 20, -10, 0, 0},
      // Slots keep small half-wing distances and have no side angles; the incidence stays free.
      {S, 9.99, 0.99, 0.5, 3, -95, 95, -85, 70, 50, 95, 10, 1, 1, 3, -80, 80, -80, 70, 50},
      {R, 300, 8, 15, 0, 30, 20, 0, 0, 0, 0, 300, 8, 15, 0, 30, 20, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SSweptItemValues v;
    v.CordaMM = c.chord;
    v.SpessRettMM = c.thickness;
    v.DiameterMM = c.diameter;
    v.DistanzaFraSemialiMM = c.halfWings;
    v.AngoloSweptLE = c.le * kDeg;
    v.AngoloSweptTE = c.te * kDeg;
    v.DiedroAngoloRoot = c.dihedral * kDeg;
    v.AngoloVertical = c.vertical * kDeg;
    v.AngoloHorizontal = c.horizontal * kDeg;
    v.AngoloIncidenza = c.incidence * kDeg;
    ClampItemValues(c.kind, v);
    SCOPED_TRACE(c.chord);
    EXPECT_DOUBLE_EQ(v.CordaMM, c.expChord);
    EXPECT_DOUBLE_EQ(v.SpessRettMM, c.expThickness);
    EXPECT_DOUBLE_EQ(v.DiameterMM, c.expDiameter);
    EXPECT_DOUBLE_EQ(v.DistanzaFraSemialiMM, c.expHalfWings);
    // Degrees pass through radians and back, which can change the last digits, hence the
    // tolerance. The lengths above are not converted and are held to the few units in the last
    // place that EXPECT_DOUBLE_EQ allows.
    EXPECT_NEAR(v.AngoloSweptLE / kDeg, c.expLe, 1e-9);
    EXPECT_NEAR(v.AngoloSweptTE / kDeg, c.expTe, 1e-9);
    EXPECT_NEAR(v.DiedroAngoloRoot / kDeg, c.expDihedral, 1e-9);
    EXPECT_NEAR(v.AngoloVertical / kDeg, c.expVertical, 1e-9);
    EXPECT_NEAR(v.AngoloHorizontal / kDeg, c.expHorizontal, 1e-9);
    EXPECT_NEAR(v.AngoloIncidenza / kDeg, c.incidence, 1e-9);
  }
}

TEST(SweptItemFieldsPlain, FieldTablesByKindAndShape) {
  using K = ESweptItemKind;
  using E = EItemField;
  // Kinds that have the field: wing fairing, rudder fairing, wing slot, rudder slot.
  const std::pair<E, std::array<bool, 4>> has[] = {
      {E::incidence, {true, false, true, false}},      {E::halfWingDistance, {true, false, true, false}},
      {E::rootDihedral, {true, false, true, false}},   {E::sideVertical, {true, false, false, false}},
      {E::sideHorizontal, {true, true, false, false}}, {E::autoBaseY, {false, true, false, false}},
      {E::baseY, {false, true, false, false}},         {E::moldedDistance, {false, false, true, true}},
      {E::sweepLE, {true, true, true, true}},          {E::loadDat, {true, true, true, true}},
  };
  // The order must match the table's columns, because column k is compared with kinds[k].
  const K kinds[] = {K::wingFairing, K::rudderFairing, K::wingSlot, K::rudderSlot};
  for (const auto& [field, expected] : has)
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(ItemHasField(kinds[k], field), expected[k]) << int(field) << " " << k;
  // Enabled for rectangular, rounded, airfoil.
  const std::pair<E, std::array<bool, 3>> enabled[] = {
      {E::chord, {true, false, true}},       {E::incidence, {true, false, true}},
      {E::sweepLE, {true, false, true}},     {E::sweepTE, {true, false, true}},
      {E::thickness, {true, false, false}},  {E::diameter, {false, true, false}},
      {E::smooth, {false, false, true}},     {E::loadDat, {false, false, true}},
      {E::posX, {true, true, true}},         {E::airfoilName, {true, true, true}},
      {E::rootDihedral, {true, true, true}},
  };
  // The shape number is the column index: 0 rectangular, 1 rounded, 2 airfoil. The last argument
  // stays at 1, as it makes a difference for the base Y, which is tested on its own below.
  for (const auto& [field, expected] : enabled)
    for (int shape = 0; shape < 3; ++shape) EXPECT_EQ(IsItemFieldEnabled(field, shape, 1), expected[shape]);
  EXPECT_FALSE(IsItemFieldEnabled(E::baseY, 0, 1));
  // The last argument is the automatic base Y flag: with 1 the edit is closed, with 0 the user may
  // type a value.
  EXPECT_TRUE(IsItemFieldEnabled(E::baseY, 0, 0));
  // The shape decides between centre and nose, the kind between the axes: shape 1 gives the
  // centre, and the rudder slot is placed in x and z where the rudder fairing uses x and y.
  EXPECT_STREQ(PositionLabelKey(K::wingSlot, 1), "ITEM_CENTER_POSITION_XY");
  EXPECT_STREQ(PositionLabelKey(K::rudderSlot, 0), "ITEM_NOSE_POSITION_XZ");
  EXPECT_STREQ(PositionLabelKey(K::rudderFairing, 2), "ITEM_NOSE_POSITION_XY");
}

TEST(SweptItemFieldsPlain, ListRowsByShapeInTheDisplayUnit) {
  CWingSlot slot;
  slot.Nome = "Main";
  slot.m_Profile.CordaMM = 200.0;
  slot.m_Profile.SpessRettMM = 8.0;
  slot.m_Profile.DiameterMM = 15.0;
  slot.m_Profile.AngoloIncidenza = 2.5 * kDeg;
  slot.m_Profile.NomeProfilo = "HD45";
  // One record serves all rows and only its shape changes, so differences between the texts come
  // from the shape alone.
  auto row = [&](int shape) {
    slot.m_Profile.TipoProfilo = shape;
    const SItemRowTexts t = GetItemRowTexts(slot);
    return std::vector<std::string>{t.name, t.airfoil, t.size, t.incidence};
  };
  CRasterUnit millimetres(CIniFile{});
  millimetres.SetUnitCode(0, CIniFile());
  // The unit is fixed to millimetres for these rows, whatever the settings hold. The pointer leads
  // to a local object, so the old one has to be put back before this test ends, and here before
  // the inch scope takes over.
  CRasterUnit* saved = g_pUnits;
  g_pUnits = &millimetres;
  // The bytes C2 B0 are the degree sign in UTF-8.
  EXPECT_EQ(row(0), (std::vector<std::string>{"Main", "Rectangular", "200.00 mm x 8.00 mm", "2.50\xC2\xB0"}));
  // A circle looks the same at any incidence, so that column is empty for the rounded shape
  // although the record still holds 2.5 degrees.
  EXPECT_EQ(row(1), (std::vector<std::string>{"Main", "Rounded", "Diameter 15.00 mm", ""}));
  EXPECT_EQ(row(2), (std::vector<std::string>{"Main", "HD45", "Chord 200.00 mm", "2.50\xC2\xB0"}));
  g_pUnits = saved;
  testsupport::UnitsScope inches(1);
  // 200 / 25.4 = 7.874 and 8 / 25.4 = 0.315, both with the three decimals used for inches.
  EXPECT_EQ(row(0)[2], "7.874 in x 0.315 in");
}

TEST_F(SweptItemFields, AirfoilFilesAreReadWholeAndAFailureKeepsThePreviousAirfoil) {
  CWingSlot slot;
  SetItemValues(slot, GetNewItemValues(ESweptItemKind::wingSlot, *m_project));
  // Set by hand, since there is no dialog here whose shape button would do it.
  slot.m_Profile.TipoProfilo = kProfileAirfoil;
  std::string name;
  ASSERT_EQ(LoadItemAirfoil(slot, *m_project, testsupport::DataPath("airfoil/HD45.dat"), &name), 1);
  EXPECT_EQ(name, "HD45");
  EXPECT_EQ(slot.m_Profile.XYProfilo.GetSize(), 120);
  EXPECT_EQ(slot.m_Profile.geometryBuilt, 1);

  // A name line, pairs apart by tabs or several blanks, blank lines and lines of words.
  testsupport::ScratchFolder dir;
  testsupport::WriteText(dir.File("mixed.dat"),
                         "My foil\r\n1.0\t0.0\r\n\r\n0.5    0.06\r\nupper ends here\r\n0.0 0.0\r\n"
                         "  0.5\t\t-0.04\r\n\r\n1.0  0.0\r\n");
  // Of the nine lines the first gives the name and five give points; the two blank ones and the
  // line of words are skipped without ending the read.
  ASSERT_EQ(LoadItemAirfoil(slot, *m_project, dir.File("mixed.dat"), &name), 1);
  EXPECT_EQ(name, "My foil");
  ASSERT_EQ(slot.m_Profile.XYProfilo.GetSize(), 5);
  // The fourth point follows the line of words and starts with blanks, with two tabs between its
  // numbers. Its y value shows that neither shifts the columns.
  EXPECT_EQ(slot.m_Profile.XYProfilo.GetAt(3)->y, -0.04);
  EXPECT_TRUE(m_messages.messages.empty());

  // A missing file and one of two points keep the five points and the name.
  const struct {
    // The last two files have five points each, enough to be read, and are refused for a single
    // coordinate far outside a chord of length 1: a y of 1e200 and an x of -12.
    std::string file, contents, message;
  } failures[] = {{"missing.dat", "", "Failure on " + dir.File("missing.dat") + "\nFile not found"},
                  {"short.dat", "Short\n1 0\n0 0\n", "DAT file not loaded"},
                  {"huge.dat", "Huge\n1 0\n0.5 1e200\n0 0\n0.5 -0.04\n1 0\n",
                   "Error: the DAT file is probably not correct"},
                  {"far.dat", "Far\n1 0\n0.5 0.06\n-12 0\n0.5 -0.04\n1 0\n",
                   "Error: the DAT file is probably not correct"}};
  for (const auto& f : failures) {
    // Empty contents mean that the file is not written, which makes the first case the missing
    // file.
    if (!f.contents.empty()) testsupport::WriteText(dir.File(f.file), f.contents);
    m_messages.messages.clear();
    // A marker that no file contains, so a name written before the failure was noticed would show.
    name = "unchanged";
    EXPECT_EQ(LoadItemAirfoil(slot, *m_project, dir.File(f.file), &name), 0) << f.file;
    EXPECT_EQ(name, "unchanged");
    // The same slot goes through all four failures, so the five points from mixed.dat have to
    // survive each of them.
    EXPECT_EQ(slot.m_Profile.XYProfilo.GetSize(), 5) << f.file;
    EXPECT_EQ(slot.m_Profile.geometryBuilt, 1) << "rebuilt from the kept airfoil";
    // Exactly one message per failure: neither silence nor a second report from a later step.
    ASSERT_EQ(m_messages.messages.size(), 1u) << f.file;
    EXPECT_EQ(m_messages.messages[0].text, f.message);
  }
}
