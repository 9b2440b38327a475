// The projects dialog and the project wizard driven through their widgets: the walk-through from
// the sample project to a saved mold, the general and finish pages, the page buttons, the STL
// generation settings dialog and the STL tools program.
#include <gtest/gtest.h>

#include <algorithm>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <chrono>
#include <filesystem>

#include "SweptItemTestSupport.h"
#include "documents/DocCadData.h"
#include "drawing/model/RBKCurves.h"
#include "mesh/StlFile.h"
#include "platform/Processes.h"
#include "shell/IniFile.h"
#include "shell/RasterUnit.h"
#include "support/MeshTestSupport.h"
#include "support/ProjectTestSupport.h"
#include "support/ScopedValue.h"
#include "ui/ContextHelp.h"
#include "ui/NumEdit.h"
#include "wizard/CanopySlotDlg.h"
#include "wizard/InitialFormersDlg.h"
#include "wizard/ItemValues.h"
#include "wizard/ProgettoPageCanopySlots.h"
#include "wizard/ProgettoPageGen.h"
#include "wizard/ProgettoPageLast.h"
#include "wizard/ProgettoPageOrdinate.h"
#include "wizard/ProgettoPageOutlines.h"
#include "wizard/ProgettoPageStlElements.h"
#include "wizard/ProgettoPageSweptItems.h"
#include "wizard/ProgettoSheet.h"
#include "wizard/ProjectsDlg.h"
#include "wizard/StlElementDlg.h"
#include "wizard/StlSettingsDlg.h"
#include "wizard/SweptItemDlg.h"

namespace fs = std::filesystem;
using platform::MsgIcon;

namespace {

using ProjectWizard = ProjectTest;

// The wizard run without its modal loop: `drive` acts on the shown sheet and the result is the
// sheet's own.
class DrivenProjectsDlg : public CProjectsDlg {
 public:
  // Called once for each run, after the sheet has been started and shown. A failed ASSERT inside
  // it leaves just this function; RunWizard and the test that clicked the button carry on.
  std::function<void(CProgettoSheet&)> drive;
  // Lets a test tell that a button really reached the wizard, since the checks inside `drive`
  // would otherwise be skipped without a failure.
  int wizardRuns = 0;

 protected:
  int RunWizard(CProgetto& project) override {
    ++wizardRuns;
    // The sheet lives for this call alone, so `drive` must not keep references to it or its pages.
    // What a test needs afterwards has to be copied out or read from the saved project.
    CProgettoSheet sheet(project, nullptr);
    sheet.Start();
    sheet.show();
    if (drive) drive(sheet);
    return sheet.result();
  }
};

// Takes the place of the process launcher so that no program is started. RunAndWait is the one
// call it records; the other two report failure and leave no entry, so a caller that used them
// would be missed in `calls`.
class RecordingLauncher : public platform::IProcessLauncher {
 public:
  bool StartDetached(const std::string&, const std::vector<std::string>&, const std::string&) override {
    return false;
  }
  bool RunAndWait(const std::string& program, const std::vector<std::string>& args,
                  const std::string&) override {
    calls.push_back({program, args});
    return starts;
  }
  bool OpenWithDesktop(const std::string&) override { return false; }
  // Program and arguments in call order. The third argument of RunAndWait is not kept.
  std::vector<std::pair<std::string, std::vector<std::string>>> calls;
  // The result handed to the caller. With false the call is still recorded, but the caller sees a
  // program that could not be run.
  bool starts = true;
};

using testsupport::UnitsScope;

std::vector<std::string> TraceLines() { return {g_TraceList.begin(), g_TraceList.end()}; }

// The window as the user sees it, kept under screenshots/.
void KeepScreenshot(QWidget& window, const QString& name) {
  // Pending layout and paint events are handled first, so the picture shows the window's current
  // state and not the one before the last click.
  QCoreApplication::processEvents();
  QDir().mkpath("screenshots");
  EXPECT_TRUE(window.grab().save("screenshots/" + name)) << name.toStdString();
}

// The whole line has to match, so the text must be given exactly as it is traced, brackets
// included.
bool Traced(const std::string& line) {
  const auto lines = TraceLines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace

TEST_F(ProjectWizard, WalkThroughFromTheSampleProjectToTheSavedMold) {
  // The sample is unpacked before the dialog is built, because the list is expected to hold it at
  // once, without a refresh.
  const std::string sample = UnpackSampleProject();
  DrivenProjectsDlg dlg;
  dlg.show();
  ASSERT_EQ(dlg.GetList()->topLevelItemCount(), 1);
  EXPECT_EQ(dlg.GetList()->topLevelItem(0)->text(0).toStdString(), sample);
  EXPECT_FALSE(dlg.Button(CProjectsDlg::IDC_MODIFY)->isEnabled()) << "nothing selected yet";
  // The preview is switched on before the row is selected, so selecting it loads the drawing whose
  // content is checked below.
  dlg.GetShowPreviewBox()->click();
  dlg.GetList()->setCurrentItem(dlg.GetList()->topLevelItem(0));
  ASSERT_TRUE(dlg.Button(CProjectsDlg::IDC_MODIFY)->isEnabled());
  EXPECT_FALSE(dlg.GetPreviewDocument()->GetDrawing().IsEmpty());
  KeepScreenshot(dlg, "ProjectsDlg.png");

  testsupport::ScratchFolder out;
  const std::string mold = out.File("Mold.stl");
  std::vector<int> visited;
  const auto keepPage = [](CProgettoSheet& sheet) {
    // The number is the page index plus one, padded to two digits: index 0 gives WalkPage01.png
    // and index 11 gives WalkPage12.png.
    KeepScreenshot(sheet, QString("WalkPage%1.png").arg(sheet.GetActiveIndex() + 1, 2, 10, QChar('0')));
  };
  dlg.drive = [&](CProgettoSheet& sheet) {
    sheet.resize(1000, 720);
    visited.push_back(sheet.GetActiveIndex());
    keepPage(sheet);
    // The number of steps is bounded, so a page that refuses Next cannot hang the test. Its index
    // would then appear twice in `visited`, and the comparison after the run would show where the
    // walk stopped.
    for (int step = 0; step < kPageLast && sheet.GetActiveIndex() != kPageLast; ++step) {
      sheet.GetNextButton()->click();
      visited.push_back(sheet.GetActiveIndex());
      keepPage(sheet);
    }
    ASSERT_EQ(sheet.GetActiveIndex(), kPageLast);
    EXPECT_TRUE(sheet.GetFinishButton()->isVisible());
    EXPECT_TRUE(sheet.GetBackButton()->isEnabled());
    // The file name is queued before the click, since the save prompt is answered from this queue
    // while the click is still being handled.
    m_messages.QueueSaveFile(mold);
    auto* last = static_cast<CProgettoPageLast*>(sheet.GetActivePage());
    last->GetSaveStlButton()->click();
    ASSERT_TRUE(m_messages.savePrompts.size() == 1u);
    EXPECT_EQ(m_messages.savePrompts[0].defaultName, "Mold.stl");
    sheet.GetFinishButton()->click();
  };
  // The click returns after the whole wizard run, so the checks that follow see the dialog as it
  // is once the wizard has closed.
  dlg.Button(CProjectsDlg::IDC_MODIFY)->click();
  ASSERT_EQ(dlg.wizardRuns, 1);
  EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_TRUE(Traced("CProgettoPageGen::OnWizardNext()"));
  EXPECT_TRUE(Traced("CProgettoPageLast::OnWizardFinish()"));
  // No message is expected on this road. Each one that was recorded becomes a failure with its own
  // text, which tells more than a wrong count.
  for (const platform::RecordedMessage& m : m_messages.messages) ADD_FAILURE() << m.text;

  // The list was filled again with the project selected; its final STL is remembered.
  EXPECT_EQ(dlg.GetSelectedProjectName(), sample);
  // Emptied so that the count below refers to this button alone, even if the walk has already left
  // messages behind.
  m_messages.messages.clear();
  dlg.Button(CProjectsDlg::IDC_REMEMBER_STL)->click();
  ASSERT_EQ(m_messages.messages.size(), 1u);
  EXPECT_EQ(m_messages.messages[0].text, mold);
  EXPECT_EQ(m_messages.messages[0].icon, MsgIcon::Information);
  CStlFile written;
  ASSERT_EQ(written.Load(mold), 1);
  ASSERT_EQ(written.GetSize(), 1);
  // Walking forward refits the outlines to the plan images; wherever a stage leaves the mold
  // touching itself, its sheets are set apart, so the saved mold is a closed 2-manifold.
  ExpectClosedManifold(written.GetAt(0)->triangles, "walkthrough_mold");
  EXPECT_TRUE(meshtest::IsClosedOriented(written.GetAt(0)->triangles, "walkthrough_mold"));
}

// Adds one item with the dialog's own defaults on each of the four swept item pages, then checks
// the names, the saved project and the mold. The defaults must therefore be usable without any
// input from the user.
TEST_F(ProjectWizard, ANewFairingAndSlotOfEachKindGoIntoTheSavedMold) {
  const std::string sample = UnpackSampleProject();
  DrivenProjectsDlg dlg;
  dlg.show();
  dlg.GetList()->setCurrentItem(dlg.GetList()->topLevelItem(0));
  testsupport::ScratchFolder out;
  const std::string mold = out.File("Mold.stl");
  std::vector<std::string> added;
  // The handler takes the common base class, so the same one serves the dialogs of all four pages.
  // The name is copied before accept(), while the dialog still holds its record.
  auto accept = [&added](CSweptItemDlg& d) {
    added.push_back(d.GetItem().Nome);
    d.accept();
  };
  dlg.drive = [&](CProgettoSheet& sheet) {
    while (sheet.GetActiveIndex() < kPageWingFairings) sheet.GetNextButton()->click();
    for (int page = kPageWingFairings; page <= kPageRudderSlots; ++page) {
      // Each round ends with Next, so this check also confirms that the page before it let the
      // wizard go on with the new item.
      ASSERT_EQ(sheet.GetActiveIndex(), page);
      auto* items = static_cast<CProgettoPageSweptItems*>(sheet.GetActivePage());
      ASSERT_EQ(items->GetList()->topLevelItemCount(), 1);
      // Registered again in every round, because a handler serves the next modal dialog and each
      // page opens its own.
      sweptitemtest::OnNextModal<CSweptItemDlg>(accept);
      items->GetButton(CProgettoPageSweptItems::IDC_ADD)->click();
      EXPECT_EQ(items->GetList()->topLevelItemCount(), 2);
      sheet.GetNextButton()->click();
    }
    while (sheet.GetActiveIndex() < kPageLast) sheet.GetNextButton()->click();
    m_messages.QueueSaveFile(mold);
    static_cast<CProgettoPageLast*>(sheet.GetActivePage())->GetSaveStlButton()->click();
    sheet.GetFinishButton()->click();
  };
  dlg.Button(CProjectsDlg::IDC_MODIFY)->click();
  EXPECT_EQ(added, (std::vector<std::string>{"New Wing Fairing", "New Rudder Fairing", "New Wing Slot",
                                             "New Rudder Slot"}));
  for (const platform::RecordedMessage& m : m_messages.messages) ADD_FAILURE() << m.text;

  // The project was saved with the new items, and the mold holds them.
  CProgetto saved(0, sample);
  EXPECT_EQ(std::tuple(saved.m_WingFairings.GetSize(), saved.m_RudderFairings.GetSize(),
                       saved.m_WingSlots.GetSize(), saved.m_RudderSlots.GetSize()),
            std::tuple(2, 2, 2, 2));
  EXPECT_EQ(saved.m_RudderSlots.GetAt(1)->Nome, "New Rudder Slot");
  CStlFile written;
  ASSERT_EQ(written.Load(mold), 1);
  ASSERT_EQ(written.GetSize(), 1);
  EXPECT_TRUE(meshtest::IsClosedOriented(written.GetAt(0)->triangles, "walkthrough_new_items_mold"));
}

// Builds a project from nothing, page by page, with at least one former, canopy slot, imported
// solid and swept item, and requires a closed mold at the end. Later pages depend on what earlier
// ones entered, so the order of the steps cannot be changed freely.
TEST_F(ProjectWizard, ANewProjectGoesTheWholeRoadToAClosedMold) {
  // The outlines come from an outline file exported from the sample project.
  const std::string sample = UnpackSampleProject();
  const std::string outlines = m_templates.File("SportModel.qvo");
  double length = 0.0;
  {
    // The source project is closed again before the wizard starts. Only its exported outlines and
    // its length are carried over, and the length is given to the new project so that it matches
    // the outlines.
    CProgetto source(0, sample);
    ASSERT_EQ(source.SaveDrawingCopy(outlines), 1);
    length = source.LunghezzaMM;
  }
  testsupport::ScratchFolder out;
  const std::string mold = out.File("Mold.stl");
  const std::string element = testsupport::DataPath("stl/trimesh/20mm-xyz-cube.stl");
  QDir().mkpath("screenshots");
  std::vector<std::string> shots;
  // Besides saving a picture, this counts the pages seen: one entry is added per call, and twelve
  // are expected when the wizard has finished.
  auto shoot = [&shots](CProgettoSheet& sheet) {
    const QString name =
        QString("screenshots/RoadPage%1.png").arg(sheet.GetActiveIndex() + 1, 2, 10, QChar('0'));
    QCoreApplication::processEvents();
    EXPECT_TRUE(sheet.grab().toImage().save(name));
    shots.push_back(name.toStdString());
  };
  std::vector<std::string> added;
  auto accept = [&added](CSweptItemDlg& d) {
    added.push_back(d.GetItem().Nome);
    d.accept();
  };

  DrivenProjectsDlg dlg;
  dlg.show();
  dlg.drive = [&](CProgettoSheet& sheet) {
    sheet.resize(1280, 860);
    // The wizard's own project, used to check after each dialog that the item arrived there before
    // the next page builds on it.
    CProgetto& project = sheet.GetProgetto();
    auto* gen = static_cast<CProgettoPageGen*>(sheet.GetActivePage());
    gen->GetNameEdit()->setText("Road Racer");
    gen->GetLengthEdit()->SetLength(length);
    shoot(sheet);
    sheet.GetNextButton()->click();
    ASSERT_EQ(sheet.GetActiveIndex(), kPagePlanImages);
    shoot(sheet);
    sheet.GetNextButton()->click();

    ASSERT_EQ(sheet.GetActiveIndex(), kPageOutlines);
    auto* outlinesPage = static_cast<CProgettoPageOutlines*>(sheet.GetActivePage());
    // The file for the import is queued first, because OnImportBoth asks for it at once.
    m_messages.QueueOpenFile(outlines);
    outlinesPage->OnImportBoth();
    shoot(sheet);
    // Entering the formers page without formers opens the initial formers dialog.
    ASSERT_EQ(project.m_Ordinate.GetSize(), 0);
    bool initial = false;
    sweptitemtest::OnNextModal<CInitialFormersDlg>([&initial](CInitialFormersDlg& d) {
      // The flag proves that the dialog opened by itself on Next. The handler is the only place
      // that sets it.
      initial = true;
      d.GetModeButton(1)->click();
      d.GetCountEdit()->SetInt(12);
      d.GetShapeButton(3)->click();
      d.accept();
    });
    sheet.GetNextButton()->click();
    ASSERT_EQ(sheet.GetActiveIndex(), kPageFormers);
    EXPECT_TRUE(initial);
    // The 12 typed in the dialog must arrive as 12 records. The count is checked again after the
    // project has been saved and loaded.
    ASSERT_EQ(project.m_Ordinate.GetSize(), 12);
    EXPECT_EQ(static_cast<CProgettoPageOrdinate*>(sheet.GetActivePage())->GetList()->topLevelItemCount(), 12);
    shoot(sheet);
    sheet.GetNextButton()->click();

    ASSERT_EQ(sheet.GetActiveIndex(), kPageCanopySlots);
    auto* canopy = static_cast<CProgettoPageCanopySlots*>(sheet.GetActivePage());
    sweptitemtest::OnNextModal<CCanopySlotDlg>([](CCanopySlotDlg& d) { d.accept(); });
    canopy->Button("PAGE_CANOPY_ADD")->click();
    EXPECT_EQ(project.m_CanopySlots.GetSize(), 1);
    shoot(sheet);
    sheet.GetNextButton()->click();

    ASSERT_EQ(sheet.GetActiveIndex(), kPageStlElementsA);
    auto* stl = static_cast<CProgettoPageStlElements*>(sheet.GetActivePage());
    sweptitemtest::OnNextModal<CStlElementDlg>([&element](CStlElementDlg& d) {
      d.GetNameEdit()->setText("Cube");
      EXPECT_TRUE(d.LoadSource(element));
      // The cube lies in front of the nose: moved 340 mm back and 100 mm up, through the top.
      d.GetMoveStepField(0)->SetLength(340.0);
      d.GetMoveButton(0, STEP_FORWARD_1)->click();
      d.GetMoveStepField(2)->SetLength(100.0);
      d.GetMoveButton(2, STEP_FORWARD_1)->click();
      const CPlacementValues& at = d.GetCurrent();
      EXPECT_EQ(std::tuple(at.x, at.z), std::tuple(340.0, 100.0));
      d.accept();
    });
    stl->Button("PAGE_STL_ADD")->click();
    EXPECT_EQ(project.m_StlElementsA.GetSize(), 1);

    shoot(sheet);
    sheet.GetNextButton()->click();

    for (int page = kPageWingFairings; page <= kPageRudderSlots; ++page) {
      ASSERT_EQ(sheet.GetActiveIndex(), page);
      auto* items = static_cast<CProgettoPageSweptItems*>(sheet.GetActivePage());
      sweptitemtest::OnNextModal<CSweptItemDlg>(accept);
      items->GetButton(CProgettoPageSweptItems::IDC_ADD)->click();
      // One row and not two as with the sample, because a new project starts without swept items.
      EXPECT_EQ(items->GetList()->topLevelItemCount(), 1);
      shoot(sheet);
      sheet.GetNextButton()->click();
    }
    ASSERT_EQ(sheet.GetActiveIndex(), kPageStlElementsB);
    shoot(sheet);
    sheet.GetNextButton()->click();
    ASSERT_EQ(sheet.GetActiveIndex(), kPageLast);
    shoot(sheet);
    m_messages.QueueSaveFile(mold);
    static_cast<CProgettoPageLast*>(sheet.GetActivePage())->GetSaveStlButton()->click();
    ASSERT_EQ(m_messages.savePrompts.size(), 1u);
    EXPECT_EQ(m_messages.savePrompts[0].defaultName, "Mold.stl");
    sheet.GetFinishButton()->click();
  };
  dlg.Button(CProjectsDlg::IDC_NEW)->click();
  ASSERT_EQ(dlg.wizardRuns, 1);
  // One picture for each page: six up to the first STL elements page, four for the swept items,
  // then the second STL elements page and the last one.
  EXPECT_EQ(shots.size(), 12u);
  EXPECT_EQ(added, (std::vector<std::string>{"New Wing Fairing", "New Rudder Fairing", "New Wing Slot",
                                             "New Rudder Slot"}));
  for (const platform::RecordedMessage& m : m_messages.messages) ADD_FAILURE() << m.text;

  // The new project was saved with its items, and its mold is closed.
  CProgetto saved(0, "Road Racer");
  EXPECT_EQ(saved.m_Ordinate.GetSize(), 12);
  EXPECT_EQ(std::tuple(saved.m_CanopySlots.GetSize(), saved.m_StlElementsA.GetSize(),
                       saved.m_WingFairings.GetSize(), saved.m_RudderFairings.GetSize(),
                       saved.m_WingSlots.GetSize(), saved.m_RudderSlots.GetSize()),
            std::tuple(1, 1, 1, 1, 1, 1));
  CStlFile written;
  ASSERT_EQ(written.Load(mold), 1);
  ASSERT_EQ(written.GetSize(), 1);
  ExpectClosedManifold(written.GetAt(0)->triangles, "new_project_road_mold");
  EXPECT_TRUE(meshtest::IsClosedOriented(written.GetAt(0)->triangles, "new_project_road_mold"));
}

// Checks that Next is refused without a name, that the refusal changes nothing in the project, and
// that Cancel afterwards leaves no entry in the list.
TEST_F(ProjectWizard, ANamelessNewProjectStaysOnTheFirstPage) {
  DrivenProjectsDlg dlg;
  dlg.drive = [&](CProgettoSheet& sheet) {
    auto* gen = static_cast<CProgettoPageGen*>(sheet.GetActivePage());
    // The starting size of a new project is 1000 x 150 x 100 mm. The inch test below expects the
    // same three values converted.
    EXPECT_EQ(gen->GetLengthEdit()->text().toStdString(), "1000.00");
    EXPECT_EQ(gen->GetHeightEdit()->text().toStdString(), "150.00");
    EXPECT_EQ(gen->GetWidthEdit()->text().toStdString(), "100.00");
    EXPECT_TRUE(gen->GetLengthEdit()->isEnabled());
    EXPECT_FALSE(sheet.GetBackButton()->isEnabled());
    sheet.GetNextButton()->click();
    EXPECT_EQ(sheet.GetActiveIndex(), kPageGeneral);
    ASSERT_EQ(m_messages.messages.size(), 1u);
    EXPECT_EQ(m_messages.messages[0].text, "You must insert a name for this Project");
    EXPECT_EQ(sheet.GetProgetto().modified, 0) << "nothing was typed";
    // Cancel of an unchanged project closes without a question.
    sheet.GetCancelButton()->click();
    // The count is still the 1 from the refused Next, so Cancel added no question of its own.
    EXPECT_EQ(m_messages.messages.size(), 1u);
  };
  dlg.Button(CProjectsDlg::IDC_NEW)->click();
  EXPECT_EQ(dlg.wizardRuns, 1);
  EXPECT_EQ(dlg.GetList()->topLevelItemCount(), 0);
}

TEST_F(ProjectWizard, TheGeneralPageShowsInchesAndTakesTypedValuesOnNext) {
  // The unit is switched before the sheet exists, so the fields are filled in inches from the
  // start: 1000 / 25.4 = 39.370, 150 / 25.4 = 5.906 and 100 / 25.4 = 3.937.
  UnitsScope inches(1);
  CProgetto project(1, "");
  CProgettoSheet sheet(project);
  sheet.Start();
  auto* gen = static_cast<CProgettoPageGen*>(sheet.GetActivePage());
  EXPECT_EQ(gen->GetLengthEdit()->text().toStdString(), "39.370");
  EXPECT_EQ(gen->GetHeightEdit()->text().toStdString(), "5.906");
  EXPECT_EQ(gen->GetWidthEdit()->text().toStdString(), "3.937");
  // The typed length stays in the field until Next takes it over: 20 in x 25.4 = 508 mm, the value
  // expected in the project at the end. The name and the description go into the project as they
  // are typed.
  gen->GetLengthEdit()->setText("20");
  EXPECT_EQ(project.modified, 0) << "the numbers have no change handler";
  gen->GetNameEdit()->setText("Racer");
  EXPECT_EQ(project.modified, 1);
  gen->GetDescriptionEdit()->setPlainText("one\ntwo");
  // The edit field uses a bare line feed, while the project stores line breaks as carriage return
  // and line feed.
  EXPECT_EQ(project.Descrizione, "one\r\ntwo");
  sheet.GetNextButton()->click();
  EXPECT_EQ(sheet.GetActiveIndex(), kPagePlanImages);
  EXPECT_DOUBLE_EQ(project.LunghezzaMM, 508.0);
  EXPECT_EQ(project.name, "Racer");
}

TEST_F(ProjectWizard, F1OnThePageOpensThePagesHelp) {
  testsupport::ScopedValue<std::string> noPopups(g_strContextHelpFile, std::string());
  std::vector<std::pair<unsigned, unsigned>> calls;
  SetWinHelpHandler([&calls](unsigned data, unsigned command) { calls.emplace_back(data, command); });
  // The handler writes to the local `calls`, so it must be removed on every way out, also when a
  // fatal check returns early. Declared after `calls`, this object is destroyed before it.
  struct Unbind {
    ~Unbind() { SetWinHelpHandler(nullptr); }
  } unbind;
  CProgetto project(1, "");
  CProgettoSheet sheet(project);
  sheet.Start();
  sheet.show();
  sheet.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
  QTest::keyClick(sheet.GetActivePage(), Qt::Key_F1);
  // Comparing the whole list also shows that one key press makes exactly one call, with the first
  // page's dialog id shifted by HELP_DIALOG_BIT.
  EXPECT_EQ(
      calls,
      (std::vector<std::pair<unsigned, unsigned>>{{CProgettoPageGen::IDD + HELP_DIALOG_BIT, HELP_CONTEXT}}));
}

TEST_F(ProjectWizard, ExpertModeShowsTheThirteenPageButtonsAndIsRemembered) {
  CProgetto project(1, "");
  // Set before the sheet is built, so the pages come up with their buttons already shown.
  project.ExpertMode = 1;
  CProgettoSheet sheet(project);
  sheet.Start();
  sheet.show();
  CProgettoPageBase* page = sheet.GetPageAt(kPageLast);
  for (int n = 1; n <= CProgettoPageBase::kPageButtons; ++n) {
    // isVisibleTo asks whether the button would show if its page did. That matters here because
    // the last page is fetched without being activated.
    EXPECT_TRUE(page->GetPageButton(n)->isVisibleTo(page)) << n;
    // Buttons are numbered from 1 and pages from 0, so the last page, index 11, is button 12. A
    // page's own button is disabled, since it would lead nowhere.
    EXPECT_EQ(page->GetPageButton(n)->isEnabled(), n != 12) << n;
  }
  EXPECT_EQ(page->GetPageButton(12)->toolTip().toStdString(), "Go to '12 - Finish' - Last panel...");
  // Off on the first page hides that page's buttons only and becomes the default for new projects.
  CProgettoPageBase* first = sheet.GetPageAt(kPageGeneral);
  first->GetExpertModeBox()->click();
  EXPECT_EQ(project.ExpertMode, 0);
  EXPECT_FALSE(first->GetPageButton(2)->isVisibleTo(first));
  EXPECT_TRUE(page->GetPageButton(2)->isVisibleTo(page));
  // The fallback of -1 separates a stored 0 from a key that was not written at all.
  EXPECT_EQ(CIniFile().GetInt("Navigazione", "ExpertMode", -1), 0);
  first->GetExpertModeBox()->click();
  EXPECT_EQ(CIniFile().GetInt("Navigazione", "ExpertMode", -1), 1);
  EXPECT_EQ(CProgetto(1, "").ExpertMode, 1);
}

TEST_F(ProjectWizard, StlSettingsAreClampedOnOkAndResetToTheDefaults) {
  struct Case {
    const char *along, *around, *tolAround, *tolAlong, *tolOther;
    int expAlong, expAround;
    double expTolAround, expTolAlong, expTolOther;
  };
  // The first row lies outside the limits and is pulled to them: 5 becomes 10, 20 becomes 50, 0
  // becomes 0.01 and 3 becomes 2. The second row tests the upper step limit of 1000 and tolerances
  // exactly on a limit, the third shows that values in range pass unchanged.
  const Case cases[] = {
      {"5", "20", "0", "3", "0.5", 10, 50, 0.01, 2.0, 0.5},
      {"5000", "5000", "0.01", "2", "1", 1000, 1000, 0.01, 2.0, 1.0},
      {"200", "300", "0.3", "0.4", "0", 200, 300, 0.3, 0.4, 0.01},
  };
  for (const Case& c : cases) {
    // A fresh project for every row, so a value left by the row before cannot satisfy an
    // expectation.
    CProgetto project(1, "");
    CStlSettingsDlg dlg(&project, nullptr);
    dlg.GetStepsAlong()->setText(c.along);
    dlg.GetStepsAround()->setText(c.around);
    dlg.GetTolAround()->setText(c.tolAround);
    dlg.GetTolAlong()->setText(c.tolAlong);
    dlg.GetTolOther()->setText(c.tolOther);
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(project.NumOrdinateTempStl, c.expAlong) << c.along;
    EXPECT_EQ(project.NumAroundStl, c.expAround) << c.around;
    EXPECT_DOUBLE_EQ(project.TollStlBaseAroundMM, c.expTolAround);
    EXPECT_DOUBLE_EQ(project.TollStlBaseLongXMM, c.expTolAlong);
    EXPECT_DOUBLE_EQ(project.TollStlMM, c.expTolOther);
  }
  {
    UnitsScope inches(1);
    CProgetto project(1, "");
    CStlSettingsDlg dlg(&project, nullptr);
    // The field shows the default of 0.5 mm in inches: 0.5 / 25.4 = 0.0197, rounded to 0.020.
    EXPECT_EQ(dlg.GetTolAlong()->text().toStdString(), "0.020");
    dlg.GetTolOther()->setText("0.1");
    dlg.accept();
    // The limit applies after the conversion to millimetres, so 0.1 in becomes 2.54 and is then
    // cut to 2. Clamped as typed, 0.1 would have passed and been stored as 2.54.
    EXPECT_DOUBLE_EQ(project.TollStlMM, 2.0) << "0.1 in is 2.54 mm";
  }
  CProgetto project(1, "");
  // Every setting that the reset covers is first moved off its default, so a field that the reset
  // forgot would show in the comparison at the end.
  project.NumOrdinateTempStl = 12;
  project.NumAroundStl = 400;
  project.APPLY_APPROX_BASE_AROUND = project.APPLY_APPROX_BASE_LONG_X = 0;
  project.TollStlBaseAroundMM = project.TollStlBaseLongXMM = project.TollStlMM = 1.5;
  project.STL_DRAW_SPIGOLI = project.STL_APPLY_SMOOTHING = 0;
  CStlSettingsDlg dlg(&project, nullptr);
  // This tolerance is tied to its checkbox, which starts off because the project's flag is 0. The
  // tolerance for the other parts has no such box and stays editable.
  EXPECT_FALSE(dlg.GetTolAround()->isEnabled()) << "the around box is off";
  EXPECT_TRUE(dlg.GetTolOther()->isEnabled());
  dlg.OnReset();
  // The reset does not wait for OK: it closes the dialog as accepted with the defaults already in
  // the project.
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(
      std::tuple(project.NumOrdinateTempStl, project.NumAroundStl, project.APPLY_APPROX_BASE_AROUND,
                 project.APPLY_APPROX_BASE_LONG_X, project.TollStlBaseAroundMM, project.TollStlBaseLongXMM,
                 project.TollStlMM, project.STL_DRAW_SPIGOLI, project.STL_APPLY_SMOOTHING),
      std::tuple(150, 100, 1, 1, 0.1, 0.5, 0.1, 1, 1));
}

TEST_F(ProjectWizard, TheStlToolsProgramGetsModeAndUnitOrIsReported) {
  RecordingLauncher launcher;
  platform::SetProcessLauncher(&launcher);
  // The launcher and the program folder are global and outlive the test, so both are put back at
  // the end. The folder is given with its closing slash because the program name is appended to it
  // directly.
  const std::string savedExe = g_strExeFolder;
  g_strExeFolder = "/opt/quorvel/";
  {
    CProjectsDlg dlg;
    // The argument is the mode digit followed by the unit: "m" for millimetres and "i" for inches.
    // Create molds passes mode 3, other tools mode 0, and the direct call with 3 under inches
    // gives "3i".
    dlg.Button(CProjectsDlg::IDC_CREATE_MOLDS)->click();
    dlg.Button(CProjectsDlg::IDC_OTHER_TOOLS)->click();
    {
      UnitsScope inches(1);
      dlg.RunStlTools(3);
    }
    ASSERT_EQ(launcher.calls.size(), 3u);
    EXPECT_EQ(launcher.calls[0].first, "/opt/quorvel/VelquinTools.exe");
    EXPECT_EQ(launcher.calls[0].second, std::vector<std::string>{"3m"});
    EXPECT_EQ(launcher.calls[1].second, std::vector<std::string>{"0m"});
    EXPECT_EQ(launcher.calls[2].second, std::vector<std::string>{"3i"});
    EXPECT_TRUE(m_messages.messages.empty());
    // From here on the launcher reports failure, which has to end in a message naming the full
    // path of the program.
    launcher.starts = false;
    dlg.RunStlTools(0);
    ASSERT_EQ(m_messages.messages.size(), 1u);
    EXPECT_EQ(m_messages.messages[0].text, "I cannot run the application /opt/quorvel/VelquinTools.exe");
    EXPECT_EQ(m_messages.messages[0].icon, MsgIcon::Stop);
  }
  g_strExeFolder = savedExe;
  platform::SetProcessLauncher(nullptr);
}

TEST_F(ProjectWizard, TheDialogKeepsShowPreviewAndRestoresTheTolerance) {
  UnpackSampleProject();
  // A value different from the 0.02 that the dialog sets while it is open, so the check after
  // reject() can tell a restored tolerance from one left as it was.
  g_dDrawingTolerance = 0.5;
  {
    CProjectsDlg dlg;
    EXPECT_DOUBLE_EQ(g_dDrawingTolerance, 0.02);
    EXPECT_FALSE(dlg.GetShowPreviewBox()->isChecked());
    dlg.GetShowPreviewBox()->click();
    dlg.GetList()->setCurrentItem(dlg.GetList()->topLevelItem(0));
    EXPECT_FALSE(dlg.GetPreviewDocument()->GetDrawing().IsEmpty()) << "the sample's drawing is shown";
    dlg.reject();
    EXPECT_DOUBLE_EQ(g_dDrawingTolerance, 0.5);
  }
  // The second dialog starts without the first one's widgets, so a checked box means that the
  // choice was stored when it was clicked or when the dialog closed.
  CProjectsDlg again;
  EXPECT_TRUE(again.GetShowPreviewBox()->isChecked());
}

TEST_F(ProjectWizard, SaveStlAfterAStoppedBuildWritesAndRecordsNothing) {
  CProgetto project(1, UnpackSampleProject());
  CProgettoSheet sheet(project);
  sheet.Start();
  sheet.SetActivePage(kPageLast);
  auto* last = static_cast<CProgettoPageLast*>(sheet.GetActivePage());
  // The file name is queued although no prompt is expected. If the stopped build did go on to ask,
  // the file would be written and the checks below would catch it.
  m_messages.QueueSaveFile(m_raster.File("Mold.stl"));
  m_messages.StopProgressAfter(1);
  EXPECT_EQ(last->OnSaveStl(), 0);
  EXPECT_FALSE(m_messages.progressPositions.empty()) << "the build showed its progress";
  EXPECT_TRUE(m_messages.savePrompts.empty()) << "no file is asked for";
  EXPECT_FALSE(testsupport::Exists(m_raster.File("Mold.stl")));
  // The name of the last saved mold is left empty, so the projects dialog cannot later point to a
  // file that was not written.
  EXPECT_TRUE(project.NomeUltimoStlLastSalvato.empty());
}

// Asked to stop at the first step, each long step of the build either offered no STOP (and ran
// whole) or ended there and said so: no step runs on after the STOP was answered, and the build
// ends with the display that stopped it.
TEST_F(ProjectWizard, AStopAtTheFirstStepEndsTheBuildWhereItWasAsked) {
  CProgetto project(1, UnpackSampleProject());
  CProgettoSheet sheet(project);
  sheet.Start();
  sheet.SetActivePage(kPageLast);
  auto* last = static_cast<CProgettoPageLast*>(sheet.GetActivePage());
  m_messages.QueueSaveFile(m_raster.File("Mold.stl"));
  m_messages.StopProgressAfter(1);
  EXPECT_EQ(last->OnSaveStl(), 0);
  // A reference and not a copy: after the list is cleared for the second run, the last check reads
  // that run's entries through it.
  const std::vector<platform::ProgressKind>& kinds = m_messages.progressKinds;
  ASSERT_FALSE(kinds.empty());
  EXPECT_GE(m_messages.m_nStopAnswers, 1);
  // Exactly one display offered STOP. A second would mean that the build had gone on to another
  // long step after the answer.
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), platform::ProgressKind::Stoppable), 1);
  EXPECT_EQ(kinds.back(), platform::ProgressKind::Stoppable) << "no step after the stopped one";
  EXPECT_TRUE(m_messages.savePrompts.empty());
  EXPECT_EQ(project.m_Stages.valid[kStageStlB], 0);
  // The steps that do not poll show the bar only; with the stop asked of none, the build ends
  // whole.
  m_messages.StopProgressAfter(0);
  m_messages.progressKinds.clear();
  // Stages finished before the stop may still be valid and would be reused. Invalidating from 0
  // makes the second run go through every step again.
  project.InvalidateStagesFrom(0);
  m_messages.QueueSaveFile(m_raster.File("Mold.stl"));
  EXPECT_EQ(last->OnSaveStl(), 1);
  EXPECT_GT(std::count(kinds.begin(), kinds.end(), platform::ProgressKind::BarOnly), 0);
}

TEST_F(ProjectWizard, AWingSlotLeftWithoutASolidByItsCutFailsWithoutACrash) {
  CProgetto project(1, UnpackSampleProject());
  // With one former left the stabilizer slot's sweep lies wholly beyond the centre plane.
  while (project.m_Ordinate.GetSize() > 1) project.m_Ordinate.RemoveAt(0);
  CProgettoSheet sheet(project);
  sheet.Start();
  sheet.SetActivePage(kPageLast);
  m_messages.QueueSaveFile(m_raster.File("Mold.stl"));
  // The result is left unchecked on purpose of the test's name: what counts is that the call
  // returns and that the slot ends up with no solids.
  static_cast<CProgettoPageLast*>(sheet.GetActivePage())->OnSaveStl();
  EXPECT_EQ(project.m_WingSlots.GetAt(0)->m_Solids.GetSize(), 0);
}

TEST_F(ProjectWizard, FinishWithoutANameAsksWhetherToLeaveUnsaved) {
  CProgetto project(1, "");
  CProgettoSheet sheet(project);
  sheet.Start();
  sheet.show();
  sheet.SetActivePage(kPageLast);
  // The answers are used in the order they are queued: OK closes the message about the missing
  // name, No declines to leave without saving.
  m_messages.QueueAnswer(platform::IDOK);
  m_messages.QueueAnswer(platform::IDNO);
  sheet.GetFinishButton()->click();
  ASSERT_EQ(m_messages.messages.size(), 2u);
  EXPECT_EQ(m_messages.messages[0].text, "You must insert a name for this Project");
  EXPECT_EQ(m_messages.messages[1].text,
            "The Project has not been saved, will you Exit anyway (last changes will be lost)?");
  EXPECT_TRUE(sheet.isVisible()) << "No keeps the wizard on its last page";
  EXPECT_EQ(sheet.GetActiveIndex(), kPageLast);
  // The same two questions come again, because the refused Finish changed nothing. Yes now ends
  // the wizard with the finish result although the project was not saved.
  m_messages.QueueAnswer(platform::IDOK);
  m_messages.QueueAnswer(platform::IDYES);
  sheet.GetFinishButton()->click();
  EXPECT_EQ(sheet.result(), CProgettoSheet::ID_WIZFINISH);
}

namespace {

// The sample opened from the projects dialog, walked with Next through every page without an
// edit, its mold saved from the last page, then Finish: the settings file that Finish wrote and
// the mold's bytes.
struct WizardWalk {
  // Text of the settings file, read after Finish has closed the wizard.
  std::string settings;
  std::string mold;
  // Page indexes in the order they were reached, starting with the page the wizard opened on.
  std::vector<int> visited;
};

}  // namespace

// A walk through the real wizard that edits nothing keeps the settings file byte for byte, and its
// mold is the one the opened project builds; a second walk gives the same file and the same mold.
TEST_F(ProjectWizard, AWalkWithoutEditsThroughTheWizardKeepsTheSettingsAndTheMold) {
  const std::string name = UnpackSampleProject();
  const std::string settingsPath = CProgetto::GetSettingsPath(name, 0);
  // Every mold goes to one file, which the settings file names as the last saved one.
  testsupport::ScratchFolder out;
  const std::string mold = out.File("Mold.stl");
  std::string original, originalMold;
  {
    // The reference is made without the wizard: the project is opened, built to the last stage and
    // saved directly, so any difference later comes from walking through the pages.
    CProgetto opened(1, name);
    ASSERT_EQ(opened.BuildModelUpToStage(kStageStlB), 1);
    m_messages.QueueSaveFile(mold);
    // The export comes before SaveSettings because the settings name the last saved mold. In the
    // other order the reference would lack that name and differ from what the walks write.
    ASSERT_EQ(opened.ExportMoldStl(*opened.GetStageMesh(kStageStlB)), 1);
    originalMold = testsupport::ReadText(mold);
    ASSERT_EQ(opened.SaveSettings(), 1);
    original = testsupport::ReadText(settingsPath);
  }
  // Each walk must write both files again: the mold goes, the settings file is dated back.
  const auto stamp = fs::file_time_type::clock::now() - std::chrono::hours(24);
  const auto walk = [&] {
    WizardWalk w;
    // Without the old mold in place, a walk that failed to write one cannot pass by comparing the
    // file of an earlier run.
    fs::remove(mold);
    fs::last_write_time(settingsPath, stamp);
    // Each walk opens its own dialog and so loads the project again from disk. The second walk
    // therefore starts from the settings that the first one saved.
    DrivenProjectsDlg dlg;
    dlg.show();
    dlg.GetList()->setCurrentItem(dlg.GetList()->topLevelItem(0));
    dlg.drive = [&](CProgettoSheet& sheet) {
      w.visited.push_back(sheet.GetActiveIndex());
      for (int step = 0; step < kPageLast && sheet.GetActiveIndex() != kPageLast; ++step) {
        sheet.GetNextButton()->click();
        w.visited.push_back(sheet.GetActiveIndex());
      }
      ASSERT_EQ(sheet.GetActiveIndex(), kPageLast);
      m_messages.QueueSaveFile(mold);
      static_cast<CProgettoPageLast*>(sheet.GetActivePage())->GetSaveStlButton()->click();
      sheet.GetFinishButton()->click();
      EXPECT_EQ(sheet.result(), CProgettoSheet::ID_WIZFINISH);
    };
    dlg.Button(CProjectsDlg::IDC_MODIFY)->click();
    EXPECT_EQ(dlg.wizardRuns, 1);
    EXPECT_GT(fs::last_write_time(settingsPath), stamp) << "Finish did not save the settings";
    w.settings = testsupport::ReadText(settingsPath);
    w.mold = testsupport::ReadText(mold);
    return w;
  };
  const WizardWalk first = walk();
  const WizardWalk second = walk();
  for (const platform::RecordedMessage& m : m_messages.messages) ADD_FAILURE() << m.text;
  EXPECT_EQ(first.visited, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(first.settings, original);
  EXPECT_EQ(second.settings, original);
  // Guards the two comparisons below: had the reference been empty, an empty mold from the walks
  // would have counted as equal.
  ASSERT_FALSE(originalMold.empty());
  // The contents are compared inside EXPECT_TRUE so that a difference prints this message and not
  // two whole mold files.
  EXPECT_TRUE(first.mold == originalMold) << "the first walk's mold differs from the opened project's";
  EXPECT_TRUE(second.mold == originalMold) << "the second walk's mold differs from the opened project's";
}
