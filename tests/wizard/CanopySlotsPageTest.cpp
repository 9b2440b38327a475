// Page 5 and the canopy slot dialog driven through their widgets on the sample project: a new
// slot's fields and their limits, the list and its cells, Add, Modify and Delete with their
// effect on the canopy stage, a 3D preview left behind by Cancel, and "Save STL" after a failed
// build.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <tuple>

#include "ItemTestSupport.h"
#include "mesh/Scene3D.h"
#include "shell/IniFile.h"
#include "shell/RasterUnit.h"
#include "support/ProjectTestSupport.h"
#include "ui/NumEdit.h"
#include "wizard/CanopySlotDlg.h"
#include "wizard/ItemValues.h"
#include "wizard/ProgettoPageCanopySlots.h"

namespace {

using itemtest::Fingerprint;
using testsupport::UnitsScope;

// A page whose slot dialog is handled by the test: `drive` receives the dialog that Add or Modify
// opens and returns the result code the page then acts on.
class DrivenCanopyPage : public itemtest::DrivenPage<CProgettoPageCanopySlots, CCanopySlotDlg> {};

class CanopySlotsPage : public ProjectTest {
 protected:
  void SetUp() override {
    ProjectTest::SetUp();
    m_pProject = std::make_unique<CProgetto>(0, UnpackSampleProject());
    // 3D previews are recorded here, so the tests can count the runs and read their scene numbers.
    m_pProject->m_pStlPreview = &m_preview;
    // The tests rely on exactly one slot in the sample project; a fatal failure in SetUp keeps the
    // test body from running.
    ASSERT_EQ(m_pProject->m_CanopySlots.GetSize(), 1);
    m_page.SetProgetto(m_pProject.get(), nullptr);
    m_page.resize(900, 600);
    m_page.show();
  }
  QTreeWidget& List() { return *m_page.GetList(); }
  std::string Cell(int row, int column) { return List().topLevelItem(row)->text(column).toStdString(); }

  // Unit code 0 is millimetres. It is declared first so that it is in force before the page
  // formats any text; a test opens a second scope with 1 for inches.
  UnitsScope m_mm{0};
  std::unique_ptr<CProgetto> m_pProject;
  itemtest::RecordingPreview m_preview;
  // Declared last, so it is destroyed first, while the project it points to still exists.
  DrivenCanopyPage m_page;
};

}  // namespace

TEST_F(CanopySlotsPage, NewSlotDialogStartsOnTheDefaultsAndLimitsWhatIsTyped) {
  // The length is set before the dialog is shown; front x 80.00 and rear x 220 below are the
  // defaults expected with it.
  m_pProject->LunghezzaMM = 1000.0;
  CCanopySlotDlg dialog;
  dialog.m_pProgetto = m_pProject.get();
  dialog.show();
  EXPECT_EQ(dialog.GetNameEdit()->text().toStdString(), "New Canopy Slot");
  EXPECT_EQ(dialog.GetFrontX()->text().toStdString(), "80.00");
  EXPECT_EQ(dialog.GetFrontAngle()->text().toStdString(), "45.00");
  EXPECT_EQ(dialog.GetRearAngle()->text().toStdString(), "-30.00");
  EXPECT_EQ(dialog.m_Slot.PRearMM.x, 220.0);
  EXPECT_EQ(dialog.GetThickness()->text().toStdString(), "1.50");

  // All four values lie outside their limits. Apply pulls each back to the nearest one and
  // rewrites the field: 95 to 80, -95 to -80, 0.1 to 0.2 and 0.5 to 1.
  dialog.GetFrontAngle()->setText("95");
  dialog.GetRearAngle()->setText("-95");
  dialog.GetThickness()->setText("0.1");
  dialog.GetBorder()->setText("0.5");
  dialog.GetApplyButton()->click();
  EXPECT_EQ(dialog.GetFrontAngle()->text().toStdString(), "80.00");
  EXPECT_EQ(dialog.GetRearAngle()->text().toStdString(), "-80.00");
  EXPECT_EQ(dialog.GetThickness()->text().toStdString(), "0.20");
  EXPECT_EQ(dialog.GetBorder()->text().toStdString(), "1.00");
  // The field shows degrees but the slot holds radians: 80 * pi / 180 = 1.39626.
  EXPECT_NEAR(dialog.m_Slot.AngleFront, 1.3962634015954636, 1e-15);

  // The limits are millimetres in inch display too.
  UnitsScope inches(1);
  // 0.004 in is 0.1016 mm and 0.02 in is 0.508 mm, both under the limits of 0.2 mm and 1 mm. A
  // limit compared with the typed number itself would give 0.2 in instead.
  dialog.GetThickness()->setText("0.004");
  dialog.GetBorder()->setText("0.02");
  dialog.GetApplyButton()->click();
  // Exact equality matters: the slot must hold the limit itself, not the rounded field read back,
  // since 0.008 in would be 0.2032 mm.
  EXPECT_EQ(dialog.m_Slot.ThicknessMM, 0.2);
  EXPECT_EQ(dialog.m_Slot.BorderSizeMM, 1.0);
  EXPECT_EQ(dialog.GetThickness()->text().toStdString(), "0.008");
  EXPECT_EQ(dialog.GetBorder()->text().toStdString(), "0.039");
}

TEST_F(CanopySlotsPage, ThicknessBoxTakesTheBorderBoxWithIt) {
  CCanopySlotDlg dialog;
  dialog.m_pProgetto = m_pProject.get();
  dialog.show();
  // A new slot starts with the thickness off, which also locks the border's check box.
  EXPECT_FALSE(dialog.GetThickness()->isEnabled());
  EXPECT_FALSE(dialog.GetBorderBox()->isEnabled());
  dialog.GetThicknessBox()->click();
  EXPECT_TRUE(dialog.GetThickness()->isEnabled());
  EXPECT_TRUE(dialog.GetBorderBox()->isEnabled());
  // Unlocking the border's box does not unlock its field; that takes a tick in the box itself.
  EXPECT_FALSE(dialog.GetBorder()->isEnabled());
  dialog.GetBorderBox()->click();
  EXPECT_TRUE(dialog.GetBorder()->isEnabled());
  // The second click clears the thickness box. The border box must lose its tick as well as its
  // enabled state, or a border would stay chosen without a thickness.
  dialog.GetThicknessBox()->click();
  EXPECT_FALSE(dialog.GetBorderBox()->isChecked());
  EXPECT_FALSE(dialog.GetBorderBox()->isEnabled());
  EXPECT_FALSE(dialog.GetThickness()->isEnabled());
  EXPECT_FALSE(dialog.GetBorder()->isEnabled());
}

TEST_F(CanopySlotsPage, ListCellsInEitherUnitAndTheSelectionButtons) {
  m_pProject->m_CanopySlots.RemoveAll();
  // The list was changed behind the page's back, so the page has to be activated again to refill
  // its rows and buttons.
  m_page.OnSetActive();
  EXPECT_EQ(List().topLevelItemCount(), 0);
  EXPECT_FALSE(m_page.Button("PAGE_CANOPY_MODIFY")->isEnabled());
  EXPECT_FALSE(m_page.Button("PAGE_CANOPY_SAVE_SELECTED")->isEnabled());
  EXPECT_EQ(m_page.GetPreviewState().built, 1) << "an empty list builds the preview at once";
  EXPECT_GT(m_page.GetDocument().GetDrawing().GetSize(), 0);

  // The slot is filled in through the returned reference, without the dialog, so the row appears
  // only after the next OnSetActive.
  CCanopySlot& slot = m_pProject->m_CanopySlots.AddNew();
  slot.Nome = "Cockpit";
  slot.APPLY_THICKENSS = 1;
  slot.ThicknessMM = 1.5;
  m_page.OnSetActive();
  ASSERT_EQ(List().topLevelItemCount(), 1);
  EXPECT_EQ(std::tuple(Cell(0, 0), Cell(0, 1), Cell(0, 2)), std::tuple("Cockpit", "1.50 mm", ""));
  // Activation selects the first row by itself, and that selection is what enables Modify.
  EXPECT_TRUE(List().topLevelItem(0)->isSelected());
  EXPECT_TRUE(m_page.Button("PAGE_CANOPY_MODIFY")->isEnabled());
  UnitsScope inches(1);
  // Cells hold finished text, so a change of unit shows only after a refill: 1.5 / 25.4 = 0.059
  // in.
  m_page.FillList();
  EXPECT_EQ(Cell(0, 1), "0.059 in");
}

TEST_F(CanopySlotsPage, CancelAfterA3DPreviewLeavesTheStageAndTheListAsTheyWere) {
  // The stage is built first so that there is a valid mesh to compare with after the cancelled
  // preview.
  ASSERT_EQ(m_pProject->BuildModelUpToStage(kStageCanopySlots), 1);
  const std::vector<double> before = Fingerprint(m_pProject->GetStageMesh(kStageCanopySlots));
  // Two empty fingerprints would compare equal and hide a lost mesh.
  ASSERT_FALSE(before.empty());
  m_page.OnSetActive();
  int previews = 0;
  // Runs inside the click on Add, while the dialog is open. The slot count is checked here because
  // the trial slot must be gone as soon as the preview returns, not just after Cancel.
  m_page.drive = [&](CCanopySlotDlg& dialog) {
    EXPECT_EQ(dialog.m_bNew, 1);
    dialog.GetPreviewButton()->click();
    previews = static_cast<int>(m_preview.runs.size());
    EXPECT_EQ(m_pProject->m_CanopySlots.GetSize(), 1) << "the trial slot is taken out again";
    return static_cast<int>(QDialog::Rejected);
  };
  m_page.Button("PAGE_CANOPY_ADD")->click();
  // Also shows that the dialog was opened: without a call to `drive` the count would still be 0.
  EXPECT_EQ(previews, 1);
  EXPECT_EQ(m_preview.runs[0], 1) << "the model of the canopy stage in scene 1";
  EXPECT_EQ(m_pProject->m_CanopySlots.GetSize(), 1);
  EXPECT_EQ(List().topLevelItemCount(), 1);
  // The trial build must not leave the stage marked invalid, nor valid with the trial slot's mesh;
  // the fingerprint below covers the second case.
  EXPECT_EQ(m_pProject->m_Stages.valid[kStageCanopySlots], 1);
  EXPECT_EQ(Fingerprint(m_pProject->GetStageMesh(kStageCanopySlots)), before);

  // The same for a modified slot: its own values come back after the preview.
  const std::string name = m_pProject->m_CanopySlots.GetAt(0)->Nome;
  m_page.drive = [&](CCanopySlotDlg& dialog) {
    dialog.GetNameEdit()->setText("Trial");
    dialog.GetPreviewButton()->click();
    // The old name is already back when the preview click returns, although the dialog's field
    // still says Trial.
    EXPECT_EQ(m_pProject->m_CanopySlots.GetAt(0)->Nome, name);
    return static_cast<int>(QDialog::Rejected);
  };
  m_page.Button("PAGE_CANOPY_MODIFY")->click();
  EXPECT_EQ(m_pProject->m_CanopySlots.GetAt(0)->Nome, name);
  EXPECT_EQ(Fingerprint(m_pProject->GetStageMesh(kStageCanopySlots)), before);
}

TEST_F(CanopySlotsPage, AddModifyAndDeleteInvalidateTheStageAndKeepTheRow) {
  ASSERT_EQ(m_pProject->BuildModelUpToStage(kStageCanopySlots), 1);
  m_page.OnSetActive();
  m_page.drive = [](CCanopySlotDlg& dialog) {
    dialog.GetNameEdit()->setText("Second");
    // Accepts without a click on OK; returning result() gives the page the outcome the dialog
    // itself arrived at.
    dialog.accept();
    return dialog.result();
  };
  m_page.Button("PAGE_CANOPY_ADD")->click();
  ASSERT_EQ(m_pProject->m_CanopySlots.GetSize(), 2);
  EXPECT_EQ(m_pProject->m_CanopySlots.GetAt(1)->Nome, "Second");
  EXPECT_EQ(m_page.GetSelectedIndex(), 1) << "the new last row";
  // The stage was valid after the build above, so the 0 comes from the Add.
  EXPECT_EQ(m_pProject->m_Stages.valid[kStageCanopySlots], 0);
  EXPECT_EQ(m_page.IsChanged(), 1);

  // Add left row 1 selected and Modify works on the selected row, so row 0 has to be chosen first.
  List().setCurrentItem(List().topLevelItem(0));
  m_page.drive = [](CCanopySlotDlg& dialog) {
    dialog.GetNameEdit()->setText("First");
    dialog.accept();
    return dialog.result();
  };
  m_page.Button("PAGE_CANOPY_MODIFY")->click();
  EXPECT_EQ(m_pProject->m_CanopySlots.GetAt(0)->Nome, "First");
  EXPECT_EQ(m_page.GetSelectedIndex(), 0);

  // Delete asks first; No keeps the slot.
  m_messages.QueueAnswer(platform::IDNO);
  m_page.Button("PAGE_CANOPY_DELETE")->click();
  EXPECT_EQ(m_pProject->m_CanopySlots.GetSize(), 2);
  // Rebuilding sets the flag back to 1. Without this the 0 expected after the delete could be left
  // over from the earlier Add and Modify.
  ASSERT_EQ(m_pProject->BuildModelUpToStage(kStageCanopySlots), 1);
  List().setCurrentItem(List().topLevelItem(1));
  m_messages.QueueAnswer(platform::IDYES);
  m_page.Button("PAGE_CANOPY_DELETE")->click();
  ASSERT_EQ(m_pProject->m_CanopySlots.GetSize(), 1);
  EXPECT_EQ(m_page.GetSelectedIndex(), 0) << "the row before the deleted last one";
  EXPECT_EQ(m_pProject->m_Stages.valid[kStageCanopySlots], 0);
  EXPECT_EQ(m_messages.messages.back().text, "Are you sure you want remove this item?");

  // With every slot deleted the next build hands on the base mold.
  m_messages.QueueAnswer(platform::IDYES);
  m_page.Button("PAGE_CANOPY_DELETE")->click();
  EXPECT_EQ(m_pProject->m_CanopySlots.GetSize(), 0);
  ASSERT_EQ(m_pProject->BuildModelUpToStage(kStageCanopySlots), 1);
  // With no slot to cut, the canopy stage must carry the same geometry as the base stage.
  EXPECT_EQ(Fingerprint(m_pProject->GetStageMesh(kStageCanopySlots)),
            Fingerprint(m_pProject->GetStageMesh(kStageBase)));
}

TEST_F(CanopySlotsPage, SelectedCanopyIn3DAndSaveStlAfterAStoppedBuildWritesNothing) {
  m_page.OnSetActive();
  m_page.Button("PAGE_CANOPY_PREVIEW_SELECTED")->click();
  ASSERT_EQ(m_preview.runs.size(), 1u);
  EXPECT_EQ(m_preview.runs[0], 1);
  for (float b : m_preview.bounds[0]) EXPECT_LE(b, 0.0f);

  // The user stops the build at its first progress step.
  m_pProject->InvalidateStagesFrom(0);
  // Stages that are still valid might need no work, so they are invalidated first to give the
  // build a progress step at which it can be stopped.
  m_messages.StopProgressAfter(1);
  testsupport::ScratchFolder out;
  // A file name stands ready, so a page that asked for one despite the stopped build would be
  // noticed in savePrompts and on disk.
  m_messages.QueueSaveFile(out.File("Mold.stl"));
  ASSERT_NE(m_page.Button("PAGE_LAST_SAVE_STL"), nullptr);
  m_page.Button("PAGE_LAST_SAVE_STL")->click();
  EXPECT_EQ(m_pProject->m_Stages.valid[kStageCanopySlots], 0);
  EXPECT_EQ(m_page.OnSaveSelected(), 0);
  EXPECT_TRUE(m_messages.savePrompts.empty());
  EXPECT_FALSE(std::filesystem::exists(out.File("Mold.stl")));
}

TEST_F(CanopySlotsPage, TrialSlotLeavesTheListWhenTheBuildIsStopped) {
  const std::string name = m_pProject->m_CanopySlots.GetAt(0)->Nome;
  // 1 runs the dialog as Add, where the trial slot is an extra entry, and 0 as Modify, where it
  // takes the place of slot 0. Each has its own way back, and both must work when the build fails.
  for (int isNew : {1, 0}) {
    SCOPED_TRACE(isNew);
    CCanopySlotDlg dialog;
    dialog.m_pProgetto = m_pProject.get();
    dialog.m_bNew = isNew;
    // A new slot has no place in the list yet, hence -1.
    dialog.m_nIndex = isNew ? -1 : 0;
    dialog.show();
    dialog.GetNameEdit()->setText("Trial");
    // The user stops the build at its first progress step.
    m_pProject->InvalidateStagesFrom(0);
    m_messages.StopProgressAfter(1);
    dialog.GetPreviewButton()->click();
    EXPECT_EQ(m_pProject->m_Stages.valid[kStageCanopySlots], 0);
    // One slot with its old name means that the added trial is gone and the modified one is
    // restored.
    EXPECT_EQ(m_pProject->m_CanopySlots.GetSize(), 1);
    EXPECT_EQ(m_pProject->m_CanopySlots.GetAt(0)->Nome, name);
  }
}
