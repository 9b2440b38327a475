// Wizard pages 7 to 10 in a sheet on the sample project: the list rows and buttons, Add and Modify
// through the dialogs, Cancel after a 3D preview, Delete and the stages built afterwards.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTreeWidget>

#include "SweptItemTestSupport.h"
#include "platform/CLocale.h"
#include "shell/Globals.h"
#include "support/ProjectTestSupport.h"
#include "wizard/ChildCadViewer.h"
#include "wizard/ProgettoPageWingFairings.h"
#include "wizard/ProgettoPageWings.h"
#include "wizard/ProgettoSheet.h"
#include "wizard/WingFairingDlg.h"
#include "wizard/WingSlotDlg.h"

namespace {

using sweptitemtest::OnNextModal;
using sweptitemtest::StageFingerprint;

// The fixture puts a project with the committed sample items behind a started, visible sheet. The
// tests drive the widgets of the page that Page() returns and then check the project's records and
// stage results, so a change that reaches the list but not the project still fails.
// RecordingPreview counts the 3D previews and can run a hook while one is up.
class PageItems : public ProjectTest {
 protected:
  void SetUp() override {
    ProjectTest::SetUp();
    // The project comes first because the sheet and the preview are both built on a reference to
    // it. The items are committed before the sheet starts, so the pages find them when they are
    // first activated.
    m_project = std::make_unique<CProgetto>(1, UnpackSampleProject());
    CommitSampleItems(*m_project);
    m_sheet = std::make_unique<CProgettoSheet>(*m_project);
    m_preview = std::make_unique<sweptitemtest::RecordingPreview>(*m_project);
    m_sheet->Start();
    m_sheet->show();
  }
  void TearDown() override {
    // Teardown runs in the reverse order of SetUp: the preview and the sheet refer to the project,
    // so both must be gone before it is destroyed.
    m_preview.reset();
    m_sheet.reset();
    m_project.reset();
    ProjectTest::TearDown();
  }
  CProgettoPageSweptItems& Page(int index) {
    // The page is activated before it is returned, so its list and views are those of an active
    // page. The cast is unchecked, so the index must lie between kPageWingFairings and
    // kPageRudderSlots.
    m_sheet->SetActivePage(index);
    return *static_cast<CProgettoPageSweptItems*>(m_sheet->GetPageAt(index));
  }
  static std::vector<std::string> Row(const CProgettoPageSweptItems& page, int row) {
    std::vector<std::string> texts;
    const QTreeWidgetItem* item = page.GetList()->topLevelItem(row);
    // A row that does not exist gives a null item and therefore an empty vector. Callers that
    // index the result must know that the row is there.
    for (int c = 0; item && c < item->columnCount(); ++c) texts.push_back(item->text(c).toStdString());
    return texts;
  }

  std::unique_ptr<CProgetto> m_project;
  std::unique_ptr<CProgettoSheet> m_sheet;
  std::unique_ptr<sweptitemtest::RecordingPreview> m_preview;
};

}  // namespace

TEST_F(PageItems, ThePagesListTheirItemsWithTheirOwnColumns) {
  struct Case {
    int page;
    const char* title;
    std::vector<std::string> headers;
    int firstWidth;
  };
  // The two rudder pages have no incidence column, and the rudder fairings page has the one wider
  // name column, 200 instead of 150.
  const Case cases[] = {
      {kPageWingFairings, "Wing fairings setting:", {"Name:", "Airfoil:", "Size:", "Incidence:"}, 150},
      {kPageRudderFairings, "Rudder fairings setting:", {"Name:", "Airfoil:", "Size:"}, 200},
      {kPageWingSlots, "Wing slots setting:", {"Name:", "Airfoil:", "Size:", "Incidence:"}, 150},
      {kPageRudderSlots, "Rudder slots setting:", {"Name:", "Airfoil:", "Size:"}, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    CProgettoPageSweptItems& page = Page(c.page);
    EXPECT_EQ(m_sheet->GetActiveIndex(), c.page);
    EXPECT_TRUE(page.findChild<QLabel*>() != nullptr);
    bool titled = false;
    for (QLabel* l : page.findChildren<QLabel*>()) titled |= l->text().toStdString() == c.title;
    EXPECT_TRUE(titled);
    const QTreeWidgetItem* header = page.GetList()->headerItem();
    // This has to be a fatal check, because the loop below indexes c.headers by the widget's
    // column count and would run past its end if the widget had more columns.
    ASSERT_EQ(header->columnCount(), int(c.headers.size()));
    for (int i = 0; i < header->columnCount(); ++i) EXPECT_EQ(header->text(i).toStdString(), c.headers[i]);
    EXPECT_EQ(page.GetList()->header()->sectionSize(0), c.firstWidth);
    ASSERT_EQ(page.GetList()->topLevelItemCount(), 1);
    EXPECT_EQ(page.GetSelectedItem(), 0) << "row 0 selected when none was";
    EXPECT_TRUE(page.GetButton(CProgettoPageSweptItems::IDC_MODIFY)->isEnabled());
    EXPECT_TRUE(page.GetButton(CProgettoPageSweptItems::IDC_DELETE)->isEnabled());
    // The comparison relies on the page order: both fairing pages have lower indexes than the slot
    // pages, and it is the fairing pages that have the combo.
    EXPECT_EQ(page.GetPreviewCombo() != nullptr, c.page <= kPageRudderFairings);
    EXPECT_FALSE(page.GetSlider()->isVisibleTo(&page)) << "no plan image in the project drawing";
    EXPECT_TRUE(page.GetView(0).m_state.built);
  }
  // The fairing pages show the view chosen in "Preview:"; both were built on activation.
  CProgettoPageSweptItems& fairings = Page(kPageRudderFairings);
  EXPECT_TRUE(fairings.GetView(1).m_state.built);
  fairings.GetPreviewCombo()->setCurrentIndex(1);
  // The page has one viewer, and the combo swaps the document it points to. Comparing the pointers
  // shows which view is on display without drawing anything.
  EXPECT_EQ(fairings.GetViewer()->m_pDocument, fairings.GetView(1).m_pDocument.get());
  fairings.GetPreviewCombo()->setCurrentIndex(0);
  EXPECT_EQ(fairings.GetViewer()->m_pDocument, fairings.GetView(0).m_pDocument.get());

  // The sample's items are rectangular: name, "Rectangular", chord x thickness, incidence.
  const CWingSlot& slot = *m_project->m_WingSlots.GetAt(0);
  // The expected size is formatted from the record itself, so a chord of 100 and a thickness of 10
  // would read "100.00 mm x 10.00 mm". The bytes C2 B0 are the degree sign in UTF-8.
  EXPECT_EQ(Row(Page(kPageWingSlots), 0),
            (std::vector<std::string>{
                slot.Nome, "Rectangular",
                platform::FormatC("%.2lf mm x %.2lf mm", slot.m_Profile.CordaMM, slot.m_Profile.SpessRettMM),
                "0.00\xC2\xB0"}));
  for (const char* line : {"CProgettoPageWings::OnInitDialog()", "CProgettoPageWings::OnSetActive()",
                           "CProgettoPageRudderFairings::OnSetActive()"})
    EXPECT_NE(std::find(g_TraceList.begin(), g_TraceList.end(), line), g_TraceList.end()) << line;
}

TEST_F(PageItems, AddAndModifyTakeTheDialogsRecordOnOk) {
  CProgettoPageSweptItems& page = Page(kPageWingSlots);
  // The handler must be in place before the click, because the button opens a modal dialog and
  // click() returns once that dialog has closed.
  OnNextModal<CWingSlotDlg>([](CWingSlotDlg& d) {
    d.GetFieldEdit(EItemField::name)->setText("Second");
    d.GetFieldEdit(EItemField::chord)->setText("150");
    d.accept();
  });
  page.GetButton(CProgettoPageSweptItems::IDC_ADD)->click();
  ASSERT_EQ(m_project->m_WingSlots.GetSize(), 2);
  EXPECT_EQ(m_project->m_WingSlots.GetAt(1)->Nome, "Second");
  EXPECT_EQ(m_project->m_WingSlots.GetAt(1)->m_Profile.CordaMM, 150.0);
  EXPECT_EQ(page.GetList()->topLevelItemCount(), 2);
  EXPECT_EQ(page.GetSelectedItem(), 1) << "the new row selected";
  EXPECT_EQ(page.IsChanged(), 1);
  EXPECT_EQ(m_project->modified, 1);
  EXPECT_EQ(m_project->GetStageMesh(kStageWingSlots), nullptr) << "stages from 5 invalidated";

  // Modify on the selected row copies the record back into the project's record.
  OnNextModal<CWingSlotDlg>([](CWingSlotDlg& d) {
    EXPECT_EQ(d.m_bNewItem, 0);
    // The index is zero-based, so 1 is the item added above. It shows that the dialog was opened
    // on the selected row and not on the sample's own slot.
    EXPECT_EQ(d.m_nItemIndex, 1);
    d.GetShapeButton(kProfileRounded)->click();
    d.accept();
  });
  page.GetButton(CProgettoPageSweptItems::IDC_MODIFY)->click();
  EXPECT_EQ(m_project->m_WingSlots.GetAt(1)->m_Profile.TipoProfilo, kProfileRounded);
  EXPECT_EQ(page.GetSelectedItem(), 1) << "the same row stays selected";
  EXPECT_EQ(Row(page, 1)[1], "Rounded");
  EXPECT_EQ(Row(page, 1)[3], "") << "no incidence for a rounded slot";
  EXPECT_EQ(m_project->m_WingSlots.GetSize(), 2);
}

TEST_F(PageItems, CancelAfterA3DPreviewRestoresTheStageResult) {
  CProgettoPageSweptItems& page = Page(kPageWingFairings);
  // The stage is built first so that there is a result to restore. The first part of a fingerprint
  // is the triangle count, and requiring it to be above zero keeps two empty results from passing
  // as equal.
  ASSERT_EQ(m_project->BuildModelUpToStage(kStageWingFairings), 1);
  const auto before = StageFingerprint(*m_project, kStageWingFairings);
  ASSERT_GT(std::get<0>(before), 0);
  const std::string name = m_project->m_WingFairings.GetAt(0)->Nome;
  // These zeros already differ from the fingerprint taken before, so the later inequality proves
  // something only together with the check that the preview ran once.
  auto during = std::tuple(0, 0.0, 0.0);
  m_preview->during = [&] { during = StageFingerprint(*m_project, kStageWingFairings); };
  OnNextModal<CWingFairingDlg>([](CWingFairingDlg& d) {
    // Both a dimension and the name are edited: the chord shows in the fingerprint, the name shows
    // whether the record itself was left alone after Cancel.
    d.GetFieldEdit(EItemField::chord)->setText("300");
    d.GetFieldEdit(EItemField::name)->setText("Changed");
    d.GetPreview3DButton()->click();
    d.reject();
  });
  page.GetButton(CProgettoPageSweptItems::IDC_MODIFY)->click();
  EXPECT_EQ(m_preview->runs, 1);
  EXPECT_NE(during, before) << "the preview showed the edited fairing";
  EXPECT_EQ(StageFingerprint(*m_project, kStageWingFairings), before);
  EXPECT_EQ(m_project->m_WingFairings.GetAt(0)->Nome, name);
  EXPECT_EQ(page.IsChanged(), 0);
  // Building again gives the same model: the stage result is valid again.
  ASSERT_EQ(m_project->BuildModelUpToStage(kStageWingFairings), 1);
  EXPECT_EQ(StageFingerprint(*m_project, kStageWingFairings), before);
}

TEST_F(PageItems, DeleteAsksAndTheNextBuildLacksTheItem) {
  CProgettoPageSweptItems& page = Page(kPageRudderSlots);
  ASSERT_EQ(m_project->BuildModelUpToStage(kStageRudderSlots), 1);
  const auto withSlot = StageFingerprint(*m_project, kStageRudderSlots);
  // The slot must make a difference to the model here, otherwise the equality of stages 5 and 6
  // after the deletion would hold even if nothing had been deleted.
  ASSERT_NE(withSlot, StageFingerprint(*m_project, kStageWingSlots));

  // The answer is queued before the click because the question is put during it. No has to leave
  // the record in place, and the button stays usable for the second attempt.
  m_messages.QueueAnswer(platform::IDNO);
  page.GetButton(CProgettoPageSweptItems::IDC_DELETE)->click();
  EXPECT_EQ(m_project->m_RudderSlots.GetSize(), 1);
  ASSERT_EQ(m_messages.messages.size(), 1u);
  EXPECT_EQ(m_messages.messages[0].text, "Are you sure you want remove this item?");
  EXPECT_EQ(m_messages.messages[0].icon, platform::MsgIcon::Question);

  m_messages.QueueAnswer(platform::IDYES);
  page.GetButton(CProgettoPageSweptItems::IDC_DELETE)->click();
  EXPECT_EQ(m_project->m_RudderSlots.GetSize(), 0);
  EXPECT_EQ(page.GetList()->topLevelItemCount(), 0);
  // With the last row gone there is nothing left to select, so the two buttons that act on a
  // selection are disabled.
  EXPECT_FALSE(page.GetButton(CProgettoPageSweptItems::IDC_MODIFY)->isEnabled());
  EXPECT_FALSE(page.GetButton(CProgettoPageSweptItems::IDC_DELETE)->isEnabled());
  EXPECT_EQ(page.IsChanged(), 1);

  // "Save STL" builds stage 6, which now hands stage 5 on.
  testsupport::ScratchFolder out;
  m_messages.QueueSaveFile(out.File("Mold.stl"));
  EXPECT_EQ(page.OnSaveStl(), 1);
  ASSERT_EQ(m_messages.savePrompts.size(), 1u);
  EXPECT_EQ(m_messages.savePrompts[0].defaultName, "Mold.stl");
  EXPECT_EQ(StageFingerprint(*m_project, kStageRudderSlots), StageFingerprint(*m_project, kStageWingSlots));
  CStlFile written;
  ASSERT_EQ(written.Load(out.File("Mold.stl")), 1);
  // Reading the file back ties what was written to the stage result: it has as many triangles as
  // stage 5, which the empty stage 6 passed on.
  EXPECT_EQ(written.GetAt(0)->triangles.GetSize(),
            std::get<0>(StageFingerprint(*m_project, kStageWingSlots)));
}
