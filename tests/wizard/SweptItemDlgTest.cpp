// The fairing and slot dialogs driven through their controls on the sample project: defaults,
// clamps shown after Apply, the rounded shape, inches, the ".dat" loading and the trial record of
// the 3D preview.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <numbers>

#include "SweptItemTestSupport.h"
#include "documents/DocCadData.h"
#include "drawing/model/RBKCurves.h"
#include "project/PellantProject.h"
#include "support/ProjectTestSupport.h"
#include "wizard/ComponentsDlg.h"
#include "wizard/WingFairingDlg.h"
#include "wizard/WingSlotDlg.h"

namespace {

using E = EItemField;

// Opens the fairing and slot dialogs on the sample project, types into their fields, clicks their
// buttons and compares the shown texts with the record behind the dialog. On Apply the values go
// from the edits to the record, are limited, and return as formatted text, so the tests read both
// ends. Message boxes and file prompts are answered from the queue in m_messages, and m_preview
// lets a test look at the project while a 3D preview runs; both come from the base fixture.
// Answers and hooks must be in place before the click that needs them.
class SweptItemDlg : public sweptitemtest::SampleItemsTest {
 protected:
  template <class Dlg>
  std::unique_ptr<Dlg> Open(int index = -1) {
    auto dlg = std::make_unique<Dlg>();
    // A negative index opens the dialog for a new item; 0 or more picks the record of the
    // project's list that is to be modified.
    dlg->m_bNewItem = index < 0;
    dlg->m_nItemIndex = index;
    dlg->m_pProgetto = m_project.get();
    dlg->show();
    return dlg;
  }
  // The edit is used without a null check, so the field has to be one this dialog has; the wing
  // slot, for example, has no sideVertical.
  static std::string Text(const CSweptItemDlg& dlg, E field) {
    return dlg.GetFieldEdit(field)->text().toStdString();
  }
  // Replaces the whole text without key presses; the tests that call it then click Apply to bring
  // the value into the record.
  static void Type(const CSweptItemDlg& dlg, E field, const char* text) {
    dlg.GetFieldEdit(field)->setText(text);
  }
  // Counts the curves filled with colour 1, the mark of the edited item in the preview drawing. A
  // result of 1 means it is drawn once: 0 would be a missing item, 2 a second copy.
  static int Highlighted(CItemPreviewView& view) {
    int n = 0;
    CRBKCurves& d = view.m_pDocument->GetDrawing();
    for (int i = 0; i < d.GetSize(); ++i) n += d.GetAt(i)->GetRegionFillColor() == 1;
    return n;
  }
};

}  // namespace

TEST_F(SweptItemDlg, ANewWingFairingIsComputedAndItsTypedValuesAreClampedOnApply) {
  auto dlg = Open<CWingFairingDlg>();
  EXPECT_EQ(dlg->windowTitle().toStdString(), "Wing Fairing settings");
  EXPECT_EQ(dlg->GetItem().m_Profile.geometryBuilt, 1);
  EXPECT_EQ(Text(*dlg, E::chord), "190.00");
  EXPECT_EQ(Text(*dlg, E::thickness), "8.00");
  EXPECT_TRUE(dlg->GetShapeButton(kProfileRectangular)->isChecked());
  EXPECT_EQ(Highlighted(dlg->GetView(0)), 1);
  EXPECT_EQ(Highlighted(dlg->GetView(1)), 1);
  EXPECT_EQ(dlg->GetPositionLabel()->text().toStdString(), "Nose position (x,y) :");

  // The values lie on both sides of the limits. Chord 5 is under its floor of 10 and the leading
  // sweep of 95 over its limit of 80, while the trailing sweep of -20 is in range and the
  // incidence has no limit, so these two come back as typed.
  const std::pair<E, const char*> typed[] = {
      {E::chord, "5"},         {E::halfWingDistance, "3"}, {E::sweepLE, "95"},    {E::sweepTE, "-20"},
      {E::sideVertical, "70"}, {E::sideHorizontal, "50"},  {E::thickness, "0.5"}, {E::incidence, "95"}};
  for (const auto& [field, text] : typed) Type(*dlg, field, text);
  dlg->GetApplyButton()->click();
  const std::pair<E, const char*> shown[] = {{E::chord, "10.00"},        {E::halfWingDistance, "5.00"},
                                             {E::sweepLE, "80.00"},      {E::sweepTE, "-20.00"},
                                             {E::sideVertical, "60.00"}, {E::sideHorizontal, "45.00"},
                                             {E::thickness, "1.00"},     {E::incidence, "95.00"}};
  for (const auto& [field, text] : shown) EXPECT_EQ(Text(*dlg, field), text) << int(field);
  // The record has to hold the limited value too, not just the edit that shows it.
  EXPECT_EQ(dlg->GetItem().m_Profile.CordaMM, 10.0);

  // Rounded: both sweeps show 0.00 and are disabled with the chord and incidence; the record keeps
  // its sweeps, which come back with the rectangular shape.
  dlg->GetShapeButton(kProfileRounded)->click();
  EXPECT_EQ(Text(*dlg, E::sweepLE), "0.00");
  EXPECT_EQ(Text(*dlg, E::sweepTE), "0.00");
  for (E field : {E::sweepLE, E::sweepTE, E::chord, E::incidence, E::thickness})
    EXPECT_FALSE(dlg->GetField(field)->isEnabled()) << int(field);
  EXPECT_TRUE(dlg->GetField(E::diameter)->isEnabled());
  // The label follows the shape: a rounded item is placed by its centre, a rectangular one by its
  // nose.
  EXPECT_EQ(dlg->GetPositionLabel()->text().toStdString(), "Center position (x,y) :");
  // Applying while the edits show 0.00 must not write those zeros over the record's sweeps; the
  // 80.00 that returns below proves it.
  dlg->GetApplyButton()->click();
  EXPECT_EQ(Text(*dlg, E::sweepLE), "0.00") << "still rounded after Apply";
  dlg->GetShapeButton(kProfileRectangular)->click();
  EXPECT_EQ(Text(*dlg, E::sweepLE), "80.00");
  EXPECT_TRUE(dlg->GetField(E::sweepLE)->isEnabled());
}

TEST_F(SweptItemDlg, SlotDialogsLimitTheSweepsButNotTheIncidence) {
  auto wing = Open<CWingSlotDlg>();
  EXPECT_EQ(wing->windowTitle().toStdString(), "Wing Slot settings");
  // GetField() returns null for a field the dialog lacks. Slots have a molded distance where
  // fairings have side angles, and no button for components.
  EXPECT_EQ(wing->GetField(E::sideVertical), nullptr);
  EXPECT_NE(wing->GetField(E::moldedDistance), nullptr);
  EXPECT_EQ(wing->GetComponentsButton(), nullptr);
  Type(*wing, E::sweepLE, "-95");
  Type(*wing, E::incidence, "95");
  // The same 3 that a wing fairing raises to 5.00 stays 3.00 in a slot, as the floor of 5 mm holds
  // for fairings only. The dihedral is limited in both: 81 becomes 80.00.
  Type(*wing, E::halfWingDistance, "3");
  Type(*wing, E::rootDihedral, "81");
  wing->GetApplyButton()->click();
  EXPECT_EQ(Text(*wing, E::sweepLE), "-80.00");
  EXPECT_EQ(Text(*wing, E::incidence), "95.00");
  EXPECT_EQ(Text(*wing, E::halfWingDistance), "3.00");
  EXPECT_EQ(Text(*wing, E::rootDihedral), "80.00");
  EXPECT_EQ(Highlighted(wing->GetView(0)), 1);

  auto rudder = Open<CRudderSlotDlg>();
  // A new rudder slot starts swept by 30 and 20 degrees, unlike the wing slot, and its nose stands
  // at 950 - 190 = 760 mm.
  EXPECT_EQ(Text(*rudder, E::sweepLE), "30.00");
  EXPECT_EQ(Text(*rudder, E::sweepTE), "20.00");
  EXPECT_EQ(Text(*rudder, E::posX), "760.00");
  EXPECT_EQ(rudder->GetField(E::incidence), nullptr);
  EXPECT_EQ(rudder->GetPositionLabel()->text().toStdString(), "Nose position (x,z) :");
  // The rudder's molded distance is signed and taken as typed; the wing's field is a length and
  // takes the typed value's size.
  m_messages.messages.clear();
  Type(*rudder, E::moldedDistance, "-15");
  rudder->GetApplyButton()->click();
  EXPECT_TRUE(m_messages.messages.empty());
  EXPECT_EQ(Text(*rudder, E::moldedDistance), "-15.00");
  // A dynamic_cast to a reference throws when the type does not match, so a record of another
  // class fails the test at once instead of being misread.
  EXPECT_EQ(dynamic_cast<const CSlotItem&>(rudder->GetItem()).ProfonditaScassoMM, -15.0);
  Type(*wing, E::moldedDistance, "-15");
  wing->GetApplyButton()->click();
  EXPECT_TRUE(m_messages.messages.empty());
  EXPECT_EQ(dynamic_cast<const CSlotItem&>(wing->GetItem()).ProfonditaScassoMM, 15.0);

  // Modify copies the project's record; the preview leaves that record out and draws the copy.
  auto edit = Open<CWingSlotDlg>(0);
  EXPECT_EQ(edit->GetItem().Nome, m_project->m_WingSlots.GetAt(0)->Nome);
  EXPECT_EQ(Highlighted(edit->GetView(0)), 1);
}

TEST_F(SweptItemDlg, InInchesLengthsAndTheRudderBaseConvert) {
  // Declared before the dialog, so the dialog is built with inches in force and destroyed before
  // the scope ends.
  testsupport::UnitsScope inches(1);
  auto dlg = Open<CRudderFairingDlg>();
  EXPECT_EQ(dlg->GetUnitSuffix(), "in");
  int inchLabels = 0;
  // findChildren() searches nested widgets too, so the count covers the entire dialog; each
  // matching label adds 1.
  for (QLabel* label : dlg->findChildren<QLabel*>()) inchLabels += label->text() == "in";
  EXPECT_EQ(inchLabels, 5) << "chord, position, thickness, diameter, base Y";
  Type(*dlg, E::chord, "1");
  dlg->GetApplyButton()->click();
  // The record stays in millimetres whatever unit is shown: 1 in is stored as 25.4, which is above
  // the chord's floor of 10 and so not limited. Inch texts have three decimals where millimetre
  // texts have two.
  EXPECT_DOUBLE_EQ(dlg->GetItem().m_Profile.CordaMM, 25.4);
  EXPECT_EQ(Text(*dlg, E::chord), "1.000");
  // The base Y is a length like the others: 2 in are 50.8 mm.
  EXPECT_FALSE(dlg->GetField(E::baseY)->isEnabled());
  // A new rudder fairing has its automatic base Y switched on, which keeps the edit disabled; this
  // click clears the box and opens it.
  static_cast<QCheckBox*>(dlg->GetField(E::autoBaseY))->click();
  EXPECT_TRUE(dlg->GetField(E::baseY)->isEnabled());
  Type(*dlg, E::baseY, "2");
  dlg->GetApplyButton()->click();
  const auto& fairing = static_cast<const CRudderFairing&>(dlg->GetItem());
  EXPECT_EQ(fairing.AutoBaseY, 0);
  EXPECT_DOUBLE_EQ(fairing.BaseYMM, 50.8);
  EXPECT_EQ(Text(*dlg, E::baseY), "2.000");
}

TEST_F(SweptItemDlg, ChoosingTheAirfoilShapeAsksForADatFileAndAFailedOneKeepsTheAirfoil) {
  auto dlg = Open<CWingSlotDlg>();
  // Queued before the click, because the prompt is answered while the click is still being
  // handled.
  m_messages.QueueOpenFile(testsupport::DataPath("airfoil/HD45.dat"));
  dlg->GetShapeButton(kProfileAirfoil)->click();
  ASSERT_EQ(m_messages.openPrompts.size(), 1u);
  EXPECT_EQ(m_messages.openPrompts[0].defaultName, "*.dat");
  EXPECT_EQ(Text(*dlg, E::airfoilName), "HD45");
  EXPECT_EQ(dlg->GetItem().m_Profile.XYProfilo.GetSize(), 120);
  EXPECT_TRUE(dlg->GetField(E::loadDat)->isEnabled());
  EXPECT_TRUE(dlg->GetField(E::smooth)->isEnabled());
  EXPECT_FALSE(dlg->GetField(E::thickness)->isEnabled());

  // Choosing the shape again with an airfoil in place asks nothing; a failing file keeps it.
  dlg->GetShapeButton(kProfileAirfoil)->click();
  EXPECT_EQ(m_messages.openPrompts.size(), 1u);
  testsupport::ScratchFolder dir;
  // Two points are too few for an airfoil, so the load fails although the file exists and can be
  // read.
  testsupport::WriteText(dir.File("two.dat"), "Two\n1 0\n0 0\n");
  m_messages.QueueOpenFile(dir.File("two.dat"));
  static_cast<QPushButton*>(dlg->GetField(E::loadDat))->click();
  EXPECT_EQ(m_messages.messages.back().text, "DAT file not loaded");
  // Name, points and built geometry are checked one by one, since a load that stopped halfway
  // could keep one and lose another.
  EXPECT_EQ(Text(*dlg, E::airfoilName), "HD45");
  EXPECT_EQ(dlg->GetItem().m_Profile.XYProfilo.GetSize(), 120);
  EXPECT_EQ(dlg->GetItem().m_Profile.geometryBuilt, 1);
}

TEST_F(SweptItemDlg, The3DPreviewPutsTheTrialRecordInTheListOnlyWhileItRuns) {
  CProgetto& p = *m_project;
  // The stage is built without any trial record first, which gives the fingerprint to compare with
  // after the preview.
  ASSERT_EQ(p.BuildModelUpToStage(kStageRudderSlots), 1);
  const auto before = sweptitemtest::StageFingerprint(p, kStageRudderSlots);
  {
    auto dlg = Open<CRudderSlotDlg>();
    // No list has the size -1, so this value would show that the hook did not run.
    int sizeDuring = -1;
    m_preview->during = [&] { sizeDuring = p.m_RudderSlots.GetSize(); };
    dlg->GetPreview3DButton()->click();
    EXPECT_EQ(m_preview->runs, 1);
    // The sample's one rudder slot and the trial make 2 during the run; afterwards the list is
    // back to 1.
    EXPECT_EQ(sizeDuring, 2);
    EXPECT_EQ(p.m_RudderSlots.GetSize(), 1);
    // The list is put back but the built stage is not, so its fingerprint still differs from the
    // earlier one.
    EXPECT_NE(sweptitemtest::StageFingerprint(p, kStageRudderSlots), before)
        << "the stage holds the trial slot";
  }
  {
    // With an existing item the trial takes the place of the record at index 0 instead of being
    // appended, so the name found there changes during the run and returns afterwards.
    auto dlg = Open<CWingFairingDlg>(0);
    const std::string name = p.m_WingFairings.GetAt(0)->Nome;
    dlg->GetFieldEdit(E::name)->setText("Trial");
    std::string nameDuring;
    m_preview->during = [&] { nameDuring = p.m_WingFairings.GetAt(0)->Nome; };
    dlg->GetPreview3DButton()->click();
    EXPECT_EQ(nameDuring, "Trial");
    EXPECT_EQ(p.m_WingFairings.GetAt(0)->Nome, name);
    EXPECT_EQ(p.m_WingFairings.GetSize(), 1);
  }
  // A preview that ends by an exception takes the trial record out as well.
  auto dlg = Open<CWingSlotDlg>();
  m_preview->during = [] { throw std::runtime_error("stopped"); };
  // Called directly and not through the button, because Qt does not support exceptions that pass
  // through its signal delivery.
  EXPECT_THROW(dlg->OnPreview3D(), std::runtime_error);
  EXPECT_EQ(p.m_WingSlots.GetSize(), 1);
}

TEST_F(SweptItemDlg, AWingDesignGivesTheAirfoilAnglesAndJoiners) {
  SPellantProject wing;
  wing.strNomeProfilo = "Root foil";
  wing.dCordaRoot = 240.0;
  // A closed outline in fractions of the chord: from the trailing edge at (1, 0) over the upper
  // side to the nose at (0, 0) and back along the lower side.
  for (const auto& [x, y] : {std::pair(1.0, 0.0), {0.5, 0.06}, {0.0, 0.0}, {0.5, -0.03}, {1.0, 0.0}})
    wing.outline.AddXY(x, y, 1);
  // The design holds its angles in radians. This one equals 95 degrees, beyond the limit of 80;
  // the 0.1, 0.05 and 0.02 that follow are all below 6 degrees and inside it.
  wing.dSweepLE = 95.0 * std::numbers::pi / 180.0;
  wing.dSweepTE = 0.1;
  wing.dDiedro = 0.05;
  wing.dWashout = 0.02;
  wing.dDistanzaFraSemiali = 0.0;
  // The wing's joiner brings up the first question, and the two parts given to the fairing below
  // bring up the second.
  wing.joiners.AddNew().SetRectangle({60.0, 0.0}, 20.0, 4.0, 0.0);

  auto dlg = Open<CWingFairingDlg>();
  auto& fairing = static_cast<CWingFairing&>(dlg->GetItem());
  fairing.PartiAgg.AddNew().SetEllipse({30.0, 0.0}, 6.0, 3.0, 0.0);
  fairing.PartiAgg.AddNew().SetEllipse({90.0, 0.0}, 6.0, 3.0, 0.0);
  // Answers are taken in the order they were queued, so they must follow the order of the
  // questions. Two suffice for three messages, as the last one only informs.
  m_messages.QueueAnswer(platform::IDYES);  // add the joiner
  m_messages.QueueAnswer(platform::IDYES);  // remove the parts there
  dlg->TakeWingDesign(wing);
  ASSERT_EQ(m_messages.messages.size(), 3u);
  EXPECT_EQ(m_messages.messages[0].text,
            "The selected wing has a wing Joiner, will you add it as a Slot to this fairing?");
  EXPECT_EQ(m_messages.messages[1].text,
            "This fairing already includes joiners and/or componenets, will you remove them?");
  EXPECT_EQ(m_messages.messages[2].icon, platform::MsgIcon::Information);
  // Both old parts are gone and the joiner is in: 2 - 2 + 1 = 1.
  EXPECT_EQ(fairing.PartiAgg.GetSize(), 1);
  EXPECT_EQ(fairing.m_Profile.TipoProfilo, kProfileAirfoil);
  EXPECT_EQ(fairing.m_Profile.XYProfilo.GetSize(), 5);
  EXPECT_EQ(Text(*dlg, E::airfoilName), "Root foil");
  EXPECT_EQ(Text(*dlg, E::chord), "240.00");
  EXPECT_EQ(Text(*dlg, E::halfWingDistance), "5.00") << "a zero distance becomes 5 mm";
  EXPECT_EQ(Text(*dlg, E::sweepLE), "80.00") << "limited by the Apply that follows";
  // The angles come back through the fields' two decimals of a degree.
  EXPECT_NEAR(fairing.AngoloSweptTE, 0.1, 1e-4);
  // An angle of 0.05 rad is 2.8648 degrees, shown as 2.86 and read back as 0.04992. Rounding to
  // two decimals costs at most 0.005 degrees, about 8.7e-5 rad, which is just inside the
  // tolerance.
  EXPECT_NEAR(fairing.DiedroAngoloRoot, 0.05, 1e-4);
  // The wing's washout arrives as the incidence of the fairing's profile.
  EXPECT_NEAR(fairing.m_Profile.AngoloIncidenza, 0.02, 1e-4);
  EXPECT_EQ(fairing.m_Profile.geometryBuilt, 1);

  // The rudder slot takes only the airfoil, the chord and the sweeps.
  auto rudder = Open<CRudderSlotDlg>();
  m_messages.messages.clear();
  rudder->TakeWingDesign(wing);
  EXPECT_TRUE(m_messages.messages.empty()) << "slots are not asked about joiners";
  // Still zero although the design has a washout of 0.02: the rudder slot has no incidence field
  // to take it.
  EXPECT_EQ(rudder->GetItem().m_Profile.AngoloIncidenza, 0.0);
  EXPECT_EQ(Text(*rudder, E::chord), "240.00");
}

TEST_F(SweptItemDlg, ComponentsAreEditedOnTheSectionInTheFairingsOwnFrame) {
  auto dlg = Open<CWingFairingDlg>();
  const CSectionProfile& profile = dlg->GetItem().m_Profile;
  // The nose has to lie well away from the origin; otherwise a section left in the project's
  // coordinates could pass the checks below as well.
  ASSERT_GT(profile.PosNasoMM.x, 100.0);
  CExtents2D section;
  int parts = -1;
  // Registered before the click, because the modal dialog runs inside it. The handler copies what
  // it needs while that dialog is open, then rejects it so that click() can return.
  sweptitemtest::OnNextModal<CComponentsDlg>([&](CComponentsDlg& d) {
    section = d.m_pSection->GetExtents();
    parts = d.m_pParts->GetSize();
    d.reject();
  });
  dlg->GetComponentsButton()->click();
  // A count of 0 instead of the initial -1 shows that the handler ran and that a new fairing has
  // no parts.
  EXPECT_EQ(parts, 0);
  EXPECT_NEAR(section.left, 0.0, 1e-6) << "the nose at the origin";
  EXPECT_NEAR(section.right, profile.CordaMM, 1e-6);
  // A new fairing is rectangular, so the extents are its chord by its thickness, 190 x 8 mm.
  EXPECT_NEAR(section.top - section.bottom, profile.SpessRettMM, 1e-6);
}
