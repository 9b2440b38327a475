// Page 4 of the wizard and its dialogs on the sample project: the formers list and its units, the
// initial formers made on entering and a single former kept when they are cancelled, "Save STL" of
// the base mold, the formers shape and placement dialog (percent and length fields, Apply, OK with
// formers in error, Cancel with its question, Escape, keys and undo), the space formers dialog,
// the initial formers dialog's preview and pictograms, and screenshots of the three.
#include "wizard/ProgettoPageOrdinate.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include "ItemTestSupport.h"
#include "SweptItemTestSupport.h"
#include "mesh/StlFile.h"
#include "project/Outlines.h"
#include "shell/IniFile.h"
#include "support/MeshTestSupport.h"
#include "support/ProjectTestSupport.h"
#include "support/UnitsScope.h"
#include "ui/GradientButton.h"
#include "ui/NumEdit.h"
#include "wizard/ChildCadViewer.h"
#include "wizard/ChildViewOrdinate.h"
#include "wizard/DialEditOrdinate.h"
#include "wizard/InitialFormersDlg.h"
#include "wizard/ProgettoSheet.h"
#include "wizard/SpaceFormersDlg.h"

namespace {

using sweptitemtest::OnNextModal;
using testsupport::UnitsScope;

// Compared with the whole message text, so it has to match the wizard's wording letter for letter.
constexpr const char* kTooFewFormers = "You must set al least 2 formers!";

// Copies the station fractions by value, so a list taken before a dialog runs can be compared with
// == after the dialog has changed, or left alone, the formers themselves.
std::vector<double> Positions(const COrdinataArray& list) {
  std::vector<double> out;
  for (int i = 0; i < list.GetSize(); ++i) out.push_back(list.GetAt(i)->PosPerc);
  return out;
}

// Writes below the current working directory and makes the folder on first use. The ASSERT only
// leaves this helper: a failed grab marks the test as failed, but the calling test goes on.
void SaveScreenshot(QWidget& widget, const char* name) {
  QDir().mkpath("screenshots");
  const QImage shot = widget.grab().toImage();
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(QString("screenshots/") + name));
}

// Opens the sample project in a shown wizard sheet standing on the formers page, with a recorder
// in place of the 3D preview. Tests that need the page's entry code leave for the outlines page,
// change the formers and come back.
class FormersPage : public ProjectTest {
 protected:
  // The steps depend on each other: the formers are recomputed after the outlines are rendered,
  // and the page is entered when both are ready. A failed ASSERT here makes gtest skip the test
  // body, so the tests may use m_page without a null check.
  void SetUp() override {
    ProjectTest::SetUp();
    m_project = std::make_unique<CProgetto>(1, UnpackSampleProject());
    m_project->m_pStlPreview = &m_preview;
    // As the commit of the outlines page leaves them: outlines rendered, formers recomputed.
    ASSERT_EQ(m_project->CreaCurveRenderedOutlines(0), 1);
    ASSERT_EQ(m_project->RedrawFormers(1, -1), 1);
    m_sheet = std::make_unique<CProgettoSheet>(*m_project);
    m_sheet->Start();
    m_sheet->show();
    m_sheet->SetActivePage(kPageFormers);
    m_page = dynamic_cast<CProgettoPageOrdinate*>(m_sheet->GetActivePage());
    ASSERT_NE(m_page, nullptr);
    // Assigned again once the page is active, so the recorder is in place whatever the sheet did
    // with the pointer while starting.
    m_project->m_pStlPreview = &m_preview;
  }
  // The sheet was built on a reference to the project, so it has to go first; both go before the
  // base fixture is torn down.
  void TearDown() override {
    m_sheet.reset();
    m_project.reset();
    ProjectTest::TearDown();
  }
  // Row and column count from 0. The row must exist: topLevelItem gives null past the end and
  // nothing checks it here.
  std::string Cell(int row, int column) {
    return m_page->GetList()->topLevelItem(row)->text(column).toStdString();
  }
  // The project's live list, not a copy. The placement dialog edits this same list while it is
  // open, so the tests see each edit here before OK or Cancel.
  COrdinataArray& Formers() { return m_project->m_Ordinate; }
  // The formers' settings form as a file's bytes.
  std::string FormersBytes(const std::string& name) {
    const std::string path = m_raster.File(name);
    // Both sides of a comparison go through the same Write, so equal bytes mean equal settings as
    // far as Write stores them.
    Formers().Write(CIniFile(path));
    return testsupport::ReadText(path);
  }

  UnitsScope m_mm{0};
  // Declared before m_project, which keeps a pointer to it, so the recorder is destroyed after the
  // project.
  itemtest::RecordingPreview m_preview;
  std::unique_ptr<CProgetto> m_project;
  std::unique_ptr<CProgettoSheet> m_sheet;
  // Borrowed from the sheet and not deleted here; it must not be used once m_sheet is reset.
  CProgettoPageOrdinate* m_page = nullptr;
};

using Dlg = CDialEditOrdinate;

}  // namespace

TEST_F(FormersPage, RowsShowNumberStationAndSizeInTheDisplayUnit) {
  const int count = Formers().GetSize();
  ASSERT_GE(count, 2);
  ASSERT_EQ(m_page->GetList()->topLevelItemCount(), count);
  EXPECT_EQ(m_page->GetList()->headerItem()->text(2).toStdString(), "Size: ");
  EXPECT_TRUE(m_page->GetList()->topLevelItem(0)->isSelected());
  EXPECT_TRUE(m_page->Get3DButton()->isEnabled());
  EXPECT_TRUE(m_page->GetSaveStlButton()->isEnabled());
  EXPECT_GT(m_page->GetDocument().GetDrawing().CountValid(), 0) << "the selected former is previewed";

  // The rows take the stations and sizes as last computed (selecting row 0 computes them again).
  COrdinata& f = *Formers().GetAt(0);
  // A lambda because the values have to be set afresh before each FillList: the selection made
  // during a fill computes row 0 again and overwrites them.
  auto set = [&f] {
    f.m_dStationX = 254.0;
    f.m_dUpperHalfWidth = 50.0;
    f.m_dHeight = 50.0;
  };
  set();
  // The size column shows the full width, twice the half width: 2 x 50 gives "100", followed by
  // the height, 50.
  m_page->FillList();
  EXPECT_EQ(std::tuple(Cell(0, 0), Cell(0, 1), Cell(0, 2)), std::tuple("#1", "254 mm", "100 x 50 mm"));
  EXPECT_EQ(Cell(count - 1, 0), "#" + std::to_string(count));
  UnitsScope inches(1);
  set();
  // The same lengths divided by 25.4: 254 gives 10.00, 100 gives 3.94 and 50 gives 1.97. The
  // number column does not depend on the unit.
  m_page->FillList();
  EXPECT_EQ(std::tuple(Cell(0, 1), Cell(0, 2)), std::tuple("10.00 in", "3.94 x 1.97 in"));
}

TEST_F(FormersPage, ASingleFormerComesBackWhenTheInitialFormersAreCancelled) {
  // The page has to be left first, because the check for too few formers runs when it is entered.
  m_sheet->SetActivePage(kPageOutlines);
  while (Formers().GetSize() > 1) Formers().RemoveAt(1);
  // The id is kept rather than the pointer, since the list is emptied while the dialog is open and
  // the former is put back afterwards.
  const int id = Formers().GetAt(0)->GetId();
  bool asked = false;
  // Has to be registered before the page change below: the modal dialog opens inside that call and
  // blocks it until it is closed.
  OnNextModal<CInitialFormersDlg>([&](CInitialFormersDlg& d) {
    asked = true;
    EXPECT_EQ(m_project->m_Ordinate.GetSize(), 0) << "the dialog starts from an empty list";
    d.reject();
  });
  m_sheet->SetActivePage(kPageFormers);
  EXPECT_TRUE(asked);
  ASSERT_EQ(Formers().GetSize(), 1);
  EXPECT_EQ(Formers().GetAt(0)->GetId(), id);
  EXPECT_FALSE(m_page->Get3DButton()->isEnabled());
  EXPECT_FALSE(m_page->GetSaveStlButton()->isEnabled());
  // One former is enough to stay on the page but not to go on: Next is refused with one message
  // and the active page does not change.
  m_sheet->GetNextButton()->click();
  EXPECT_EQ(m_sheet->GetActiveIndex(), kPageFormers);
  ASSERT_EQ(m_messages.messages.size(), 1u);
  EXPECT_EQ(m_messages.messages[0].text, kTooFewFormers);
}

TEST_F(FormersPage, EnteringWithoutFormersMakesTheInitialSetWithTheirYOffsets) {
  m_sheet->SetActivePage(kPageOutlines);
  Formers().RemoveAll();
  OnNextModal<CInitialFormersDlg>([](CInitialFormersDlg& d) {
    // Mode 1 places a given number of formers, mode 0 one former per given spacing; only the field
    // of the chosen mode counts.
    d.GetModeButton(1)->click();
    d.GetCountEdit()->SetInt(6);
    d.accept();
  });
  m_sheet->SetActivePage(kPageFormers);
  ASSERT_EQ(Formers().GetSize(), 6);
  EXPECT_EQ(m_page->GetList()->topLevelItemCount(), 6);
  EXPECT_TRUE(m_page->Get3DButton()->isEnabled());
  for (int i = 0; i < 6; ++i) {
    const COrdinata& f = *Formers().GetAt(i);
    // Also guards the division below, as a height of zero would make the expected offset
    // meaningless.
    ASSERT_GT(f.m_dHeight, 0.0) << i;
    // The offset is the middle of the former as a fraction of its height. With a top at 60, a
    // bottom at -20 and a height of 80 it is (60 - 20) / 2 / 80 = 0.25.
    EXPECT_DOUBLE_EQ(f.OffsetYPuntoRaccordoPerc, (f.m_dTopY + f.m_dBottomY) / 2.0 / f.m_dHeight) << i;
  }
  // The sample's nose is 80 mm high and its tail 20 mm: no allowance at either end.
  EXPECT_EQ(Formers().GetAt(0)->PosPerc, 0.0);
  EXPECT_EQ(Formers().GetAt(5)->PosPerc, 1.0);
}

TEST_F(FormersPage, SaveStlWritesTheClosedBaseMoldAnd3DShowsIt) {
  const std::string path = m_raster.File("Mold.stl");
  // The answer is queued before the click because the save prompt is asked for and answered within
  // it.
  m_messages.QueueSaveFile(path);
  m_page->GetSaveStlButton()->click();
  ASSERT_EQ(m_messages.savePrompts.size(), 1u);
  EXPECT_EQ(m_messages.savePrompts[0].defaultName, "Mold.stl");
  // The mold is judged from the file read back, so both the building of the mesh and the writing
  // of the STL are covered.
  CStlFile written;
  ASSERT_EQ(written.Load(path), 1);
  ASSERT_EQ(written.GetSize(), 1);
  ExpectClosedManifold(written.GetAt(0)->triangles, "formers_page_base_mold");
  EXPECT_TRUE(meshtest::IsClosedOriented(written.GetAt(0)->triangles, "formers_page_base_mold"));

  m_page->Get3DButton()->click();
  // One run in all: the 3D button made it, and neither entering the page nor saving the STL added
  // another.
  EXPECT_EQ(m_preview.runs.size(), 1u);
}

TEST_F(FormersPage, EditFormersOkInvalidatesTheBaseMoldAndCancelLeavesItsList) {
  // Stage 0 is built first so that its mesh exists; otherwise the null check at the end would pass
  // without the edit having dropped anything.
  ASSERT_EQ(m_project->BuildModelUpToStage(0), 1);
  const std::vector<double> before = Positions(Formers());
  OnNextModal<Dlg>([](Dlg& d) { d.reject(); });
  m_page->GetEditButton()->click();
  EXPECT_EQ(Positions(Formers()), before);
  EXPECT_NE(m_project->GetStageMesh(0), nullptr) << "Cancel keeps the stage";
  // The placement dialog must leave no live control lines behind in the project's drawing, which
  // the other pages show too.
  EXPECT_TRUE(LiveOn(m_project->m_pDocCadData->GetDrawing(), kLayerControlLines).empty());
  OnNextModal<Dlg>([](Dlg& d) {
    // Delete acts on the former selected when the dialog opens, so exactly one former goes and the
    // list on the page must be filled again to match.
    d.GetAction(Dlg::CMD_DELETE)->trigger();
    d.accept();
  });
  m_page->GetEditButton()->click();
  EXPECT_EQ(Formers().GetSize(), static_cast<int>(before.size()) - 1);
  EXPECT_EQ(m_page->GetList()->topLevelItemCount(), Formers().GetSize());
  // A mesh built from the old formers no longer fits the list, so OK drops it and the next user of
  // the stage has to build it again.
  EXPECT_EQ(m_project->GetStageMesh(0), nullptr);
  EXPECT_EQ(m_page->IsChanged(), 1);
}

TEST_F(FormersPage, PlacementCanvasShowsTheTwoOutlineAxes) {
  Dlg dlg(m_project.get());
  dlg.show();
  // Lets the pending show and layout events run, so that the canvas has its real size before it is
  // examined and grabbed.
  QCoreApplication::processEvents();
  CChildViewOrdinate& canvas = *dlg.GetPlacementCanvas();
  CPoint2D sideStart, sideEnd, topStart, topEnd;
  ASSERT_EQ(FindOutlineCurves(*m_project->GetMainDrawing(), sideStart, sideEnd, topStart, topEnd), 1);
  // The overlay order is fixed, side axis first and top axis second, and the comparisons below
  // rely on it.
  std::vector<std::pair<CPoint2D, CPoint2D>> lines;
  for (int i = 0; i < canvas.m_Overlay.GetSize(); ++i) {
    const CCadEntity& e = *canvas.m_Overlay.GetAt(i);
    ASSERT_EQ(e.GetType(), KIND_LINE);
    EXPECT_EQ(e.GetColor(), 1);
    CPoint2D a, b;
    ASSERT_TRUE(e.GetEndPointPt(0, &a));
    ASSERT_TRUE(e.GetEndPointPt(1, &b));
    lines.emplace_back(a, b);
  }
  ASSERT_EQ(lines.size(), 2u);
  // Compared exactly, without a tolerance: the overlay lines must run between the very points that
  // FindOutlineCurves returns.
  EXPECT_EQ(std::tuple(lines[0].first.x, lines[0].first.y, lines[0].second.x, lines[0].second.y),
            std::tuple(sideStart.x, sideStart.y, sideEnd.x, sideEnd.y));
  EXPECT_EQ(std::tuple(lines[1].first.x, lines[1].first.y, lines[1].second.x, lines[1].second.y),
            std::tuple(topStart.x, topStart.y, topEnd.x, topEnd.y));
  // Drawn on the canvas: the red pixels go when the overlay is emptied.
  auto red = [&canvas] {
    // Redraws before grabbing, so the count follows the overlay as it is now. Only pixels of pure
    // red count; a blended edge pixel does not.
    canvas.RedrawCanvas();
    const QImage image = canvas.viewport()->grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == qRgb(255, 0, 0);
    return n;
  };
  // Saved before the overlay is emptied, or the picture would lack the axes it is meant to show.
  SaveScreenshot(dlg, "FormersPlacementAxes.png");
  const int withAxes = red();
  canvas.m_Overlay.RemoveAll();
  // Anything else drawn in red is in both counts and cancels out; the margin of 100 pixels asks
  // for lines of visible length rather than a few stray dots.
  EXPECT_GT(withAxes, red() + 100);
  dlg.reject();
}

TEST_F(FormersPage, PlacementDialogOpensInPercentWithItsKeysAndNothingToUndo) {
  // A station that is exact in the one decimal the field shows: 0.25 appears as "25.0".
  Formers().GetAt(1)->PosPerc = 0.25;
  Dlg dlg(m_project.get());
  dlg.show();
  EXPECT_EQ(dlg.windowTitle().toStdString(), "Editing of the Formers shape and placement");
  EXPECT_TRUE(dlg.GetPercentBox()->isChecked());
  EXPECT_EQ(dlg.GetUnitLabel(wizard::FIELD_DISTANCE)->text().toStdString(), "%");
  EXPECT_FALSE(dlg.GetAction(Dlg::CMD_UNDO)->isEnabled());
  EXPECT_FALSE(dlg.GetButton(Dlg::CMD_UNDO)->isEnabled());
  EXPECT_FALSE(dlg.GetAction(Dlg::CMD_REDO)->isEnabled());
  const QList<QAction*> menus = dlg.GetMenuBar()->actions();
  ASSERT_EQ(menus.size(), 5);
  EXPECT_EQ(menus[1]->text().toStdString(), "Formers");
  EXPECT_EQ(menus[4]->text().toStdString(), "3D Preview");
  const std::pair<int, const char*> keys[] = {
      {Dlg::CMD_UNDO, "Ctrl+Z"},     {Dlg::CMD_REDO, "Ctrl+Y"},    {Dlg::CMD_ADD, "Ctrl+A"},
      {Dlg::CMD_DELETE, "Ctrl+D"},   {Dlg::CMD_FIT, "Ctrl+F"},     {Dlg::CMD_ZOOM_IN, "Ctrl+E"},
      {Dlg::CMD_ZOOM_OUT, "Ctrl+O"}, {Dlg::CMD_MEASURE, "Ctrl+Q"}, {Dlg::CMD_PREVIEW3D, "Ctrl+R"}};
  for (const auto& [command, key] : keys)
    EXPECT_EQ(dlg.GetAction(command)->shortcut(), QKeySequence(key)) << key;
  EXPECT_EQ(dlg.GetButton(Dlg::CMD_ADD)->toolTip().toStdString(), "Add a New former (Ctrl-A)");

  QTreeWidget& list = *dlg.GetList();
  ASSERT_EQ(list.topLevelItemCount(), Formers().GetSize());
  EXPECT_EQ(list.topLevelItem(0)->text(3).toStdString(), "Ok");
  list.setCurrentItem(list.topLevelItem(1));
  EXPECT_EQ(dlg.GetField(wizard::FIELD_DISTANCE)->text().toStdString(), "25.0");
  // A former between the ends has something to choose, either its first radius or its offset;
  // which of them depends on the former, so one is enough.
  EXPECT_TRUE(dlg.GetRadiusCombo(0)->isEnabled() || dlg.GetOffsetCombo()->isEnabled());
  // The first and the last former are always control formers.
  for (int row : {0, list.topLevelItemCount() - 1}) {
    list.setCurrentItem(list.topLevelItem(row));
    for (int k = 0; k < 4; ++k) EXPECT_FALSE(dlg.GetRadiusCombo(k)->isEnabled()) << row;
    EXPECT_FALSE(dlg.GetOffsetCombo()->isEnabled());
    EXPECT_FALSE(dlg.GetSlantInterpolatedBox()->isEnabled());
  }
  SaveScreenshot(dlg, "DialEditOrdinate.png");
  dlg.reject();
}

TEST_F(FormersPage, ApplyInLengthsSetsTheStationFractionAndCanBeUndone) {
  Dlg dlg(m_project.get());
  dlg.show();
  QTreeWidget& list = *dlg.GetList();
  list.setCurrentItem(list.topLevelItem(2));
  // The box opens checked, so one click switches the station field from percent to the length
  // unit.
  dlg.GetPercentBox()->click();
  EXPECT_EQ(dlg.GetUnitLabel(wizard::FIELD_DISTANCE)->text().toStdString(), "mm");
  const double length = m_project->LunghezzaMM;
  // The neighbours of former 2. The new station is taken halfway between them, so the former keeps
  // its place in the order.
  const double a = Formers().GetAt(1)->PosPerc * length, b = Formers().GetAt(3)->PosPerc * length;
  // The shown percentage (one decimal) converted to millimetres.
  const double shown = std::round(Formers().GetAt(2)->PosPerc * 1000.0) / 1000.0;
  EXPECT_EQ(dlg.GetField(wizard::FIELD_DISTANCE)->text().toStdString(),
            QString::number(shown * length, 'f', 2).toStdString());
  // Whole millimetres survive the two decimals of the field unchanged, so the tolerance below has
  // to cover floating-point error only.
  const double station = std::round((a + b) / 2.0);
  static_cast<CNumEdit4*>(dlg.GetField(wizard::FIELD_DISTANCE))->SetDouble(station, 2);
  const double before = Formers().GetAt(2)->PosPerc;
  dlg.GetApplyButton()->click();
  EXPECT_NEAR(Formers().GetAt(2)->PosPerc, station / length, 1e-12);
  EXPECT_TRUE(dlg.GetAction(Dlg::CMD_UNDO)->isEnabled());
  dlg.GetAction(Dlg::CMD_UNDO)->trigger();
  // Exact equality: undo brings back the stored fraction itself, not one converted again from the
  // text of the field.
  EXPECT_EQ(Formers().GetAt(2)->PosPerc, before);
  // Queued ahead for the question that Cancel asks when the dialog counts the list as changed.
  m_messages.QueueAnswer(platform::IDYES);
  dlg.reject();
}

TEST_F(FormersPage, OkWithFormersInErrorNamesThemAndStays) {
  Dlg dlg(m_project.get());
  dlg.show();
  // The flags are set straight on the live list. The message counts formers from 1, so indices 1
  // and 4 are named #2 and #5.
  Formers().GetAt(1)->m_bError = 1;
  Formers().GetAt(4)->m_bError = 1;
  dlg.accept();
  EXPECT_TRUE(dlg.isVisible());
  ASSERT_EQ(m_messages.messages.size(), 1u);
  EXPECT_EQ(m_messages.messages[0].text,
            "There are severe errors on Formers:\n       #2, #5\n\nPlease fix them before going on....'");
  Formers().GetAt(1)->m_bError = 0;
  Formers().GetAt(4)->m_bError = 0;
  dlg.accept();
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST_F(FormersPage, CancelAfterAChangeAsksAndYesRestoresTheListByteForByte) {
  const std::string before = FormersBytes("before.ini");
  {
    // This dialog lives in its own block, so it is gone before the next one opens on the same
    // list.
    Dlg dlg(m_project.get());
    dlg.show();
    dlg.reject();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_TRUE(m_messages.messages.empty()) << "nothing changed, nothing asked";
  }
  Dlg dlg(m_project.get());
  dlg.show();
  const int count = Formers().GetSize();
  dlg.GetList()->setCurrentItem(dlg.GetList()->topLevelItem(2));
  dlg.GetAction(Dlg::CMD_DELETE)->trigger();
  ASSERT_EQ(Formers().GetSize(), count - 1);
  // Each question takes one queued answer. No keeps the dialog open with the former still deleted;
  // only the Yes queued later restores the list.
  m_messages.QueueAnswer(platform::IDNO);
  dlg.reject();
  EXPECT_TRUE(dlg.isVisible());
  ASSERT_EQ(m_messages.messages.size(), 1u);
  EXPECT_EQ(m_messages.messages[0].text, "Do you really want to exit without saving actual data?");
  m_messages.QueueAnswer(platform::IDYES);
  dlg.reject();
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(FormersBytes("after.ini"), before);
}

TEST_F(FormersPage, EscapeCancelsTheCanvasActionAndKeepsTheDialog) {
  Dlg dlg(m_project.get());
  dlg.show();
  dlg.GetButton(Dlg::CMD_ADD)->click();
  EXPECT_EQ(dlg.GetPlacementCanvas()->GetEdit().GetCommand(), COrdinateEdit::CMD_INSERT_FORMER);
  // The key goes to the canvas, which has to consume it: an Escape that reached the dialog would
  // reject it, as QDialog does by default.
  QTest::keyClick(dlg.GetPlacementCanvas(), Qt::Key_Escape);
  EXPECT_EQ(dlg.GetPlacementCanvas()->GetEdit().GetCommand(), COrdinateEdit::CMD_IDLE);
  EXPECT_TRUE(dlg.isVisible());
  dlg.reject();
}

TEST_F(FormersPage, SpaceEvenlyThroughItsDialog) {
  Dlg dlg(m_project.get());
  dlg.show();
  const int count = Formers().GetSize();
  ASSERT_GE(count, 4);
  std::pair<int, int> asked;
  // The hook stands in for the modal range dialog. It receives the proposed range, counted from 1,
  // and returning true means OK.
  dlg.m_runSpaceDialog = [&](int& first, int& last) {
    asked = {first, last};
    // Both ends lie past the last former, so the command must do nothing and leave no undo step.
    first = count + 3;
    last = count + 5;
    return true;
  };
  dlg.GetAction(Dlg::CMD_SPACE)->trigger();
  EXPECT_EQ(asked, std::pair(1, count));
  EXPECT_FALSE(dlg.GetAction(Dlg::CMD_UNDO)->isEnabled()) << "a range beyond the list is no step";

  dlg.m_runSpaceDialog = [&](int& first, int& last) {
    // The range is given backwards on purpose; it has to work like 1 to count.
    first = count;
    last = 1;
    return true;
  };
  dlg.GetAction(Dlg::CMD_SPACE)->trigger();
  // The ends are read after the command, so this checks equal bays between them: stations from 0
  // to 1 with 5 formers would give a step of 0.25.
  const double step = (Formers().GetAt(count - 1)->PosPerc - Formers().GetAt(0)->PosPerc) / (count - 1);
  for (int i = 1; i < count; ++i)
    EXPECT_NEAR(Formers().GetAt(i)->PosPerc - Formers().GetAt(i - 1)->PosPerc, step, 1e-9) << i;
  EXPECT_TRUE(dlg.GetAction(Dlg::CMD_UNDO)->isEnabled());
  m_messages.QueueAnswer(platform::IDYES);
  dlg.reject();

  // The real dialog, shown without a modal loop and accepted by hand. It puts the two numbers in
  // order itself, so 5 and 2 come back as 2 and 5.
  CSpaceFormersDlg space;
  space.m_nFirst = 1;
  space.m_nLast = 7;
  space.show();
  EXPECT_EQ(space.GetLastEdit()->text().toStdString(), "7");
  space.GetFirstEdit()->SetInt(5);
  space.GetLastEdit()->SetInt(2);
  space.accept();
  EXPECT_EQ(std::pair(space.m_nFirst, space.m_nLast), std::pair(2, 5));
}

TEST_F(FormersPage, HostileFormerCountsAreCappedWithTheirMessage) {
  // The sample is 950 mm long: one former every 5 mm and the two ends make 192.
  const struct {
    // The inputs are mode, count and spacing; expected are the text left in the active field,
    // whether a message appears, and the number of formers made. Only a count over the maximum is
    // announced. A count of -7 becomes 2 silently, and a spacing of 0.001 becomes 5.00 silently,
    // giving 950 / 5 = 190 bays and so 191 formers.
    int mode, count;
    double spacing;
    const char* shown;
    bool told;
    int formers;
  } cases[] = {
      {1, 100000, 50.0, "192", true, 192}, {1, 2000000000, 50.0, "192", true, 192},
      {1, 150, 50.0, "150", false, 150},   {1, -7, 50.0, "2", false, 2},
      {0, 10, 0.001, "5.00", false, 191},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.count << " " << c.spacing);
    CInitialFormersDlg dlg(m_project.get());
    dlg.show();
    dlg.GetModeButton(c.mode)->click();
    dlg.GetCountEdit()->SetInt(c.count);
    dlg.GetSpacingEdit()->SetLength(c.spacing);
    // Cleared in each round, so the number of messages checked below belongs to this case alone.
    m_messages.messages.clear();
    dlg.GetPreviewButton()->click();
    // The two edits have different types, so one is cast to QLineEdit* to give the conditional a
    // common type.
    QLineEdit* field = c.mode == 1 ? static_cast<QLineEdit*>(dlg.GetCountEdit()) : dlg.GetSpacingEdit();
    EXPECT_EQ(field->text().toStdString(), c.shown);
    EXPECT_EQ(dlg.GetWorkingFormers().GetSize(), c.formers);
    ASSERT_EQ(m_messages.messages.size(), c.told ? 1u : 0u);
    if (c.told) {
      EXPECT_EQ(
          m_messages.messages[0].text,
          "At most 192 formers can be placed on this fuselage: the number of formers has been limited.");
      EXPECT_EQ(m_messages.messages[0].icon, platform::MsgIcon::Information);
    }
    dlg.reject();
  }
}

TEST_F(FormersPage, InitialFormersPreviewLeavesTheProjectAndPictogramsFollowTheShape) {
  const std::vector<double> before = Positions(Formers());
  CInitialFormersDlg dlg(m_project.get());
  dlg.show();
  EXPECT_TRUE(dlg.GetSpacingEdit()->isEnabled());
  EXPECT_FALSE(dlg.GetCountEdit()->isEnabled());
  EXPECT_EQ(dlg.GetSpacingEdit()->text().toStdString(), "50.00");
  EXPECT_EQ(dlg.GetCountEdit()->text().toStdString(), "10");
  // Below the smallest spacing of 5 mm, so the preview has to correct the field as well as the
  // formers.
  dlg.GetSpacingEdit()->SetLength(2.0);
  dlg.GetPreviewButton()->click();
  EXPECT_EQ(dlg.GetSpacingEdit()->text().toStdString(), "5.00") << "the corrected value is shown";
  EXPECT_GT(dlg.GetWorkingFormers().GetSize(), static_cast<int>(before.size()));
  // The preview works on the dialog's own list; the project's formers stay untouched while the
  // dialog is open.
  EXPECT_EQ(Positions(Formers()), before);

  // The number of entities each pictogram draws, indexed by shape. The array is sized by
  // kShapeCount, so a shape added without a value here would expect 0.
  const int expected[CInitialFormersDlg::kShapeCount] = {2, 2, 2, 2, 5, 1};
  for (int shape = 0; shape < CInitialFormersDlg::kShapeCount; ++shape) {
    dlg.GetShapeButton(shape)->click();
    EXPECT_EQ(dlg.GetShapeDocument().GetDrawing().CountValid(), expected[shape]) << shape;
  }
  dlg.GetShapeButton(4)->click();
  dlg.GetSpacingEdit()->SetLength(100.0);
  dlg.GetPreviewButton()->click();
  EXPECT_EQ(dlg.GetWorkingFormers().GetSize(), 11) << "950 mm: a former every 100, the last bay 150";
  dlg.resize(1200, 760);
  // Fitted after the resize, since the fit depends on the size of the preview window.
  dlg.GetMainPreview()->FitToWindow();
  SaveScreenshot(dlg, "InitialFormersDlg.png");
  dlg.reject();
  EXPECT_EQ(Positions(Formers()), before);
}

TEST_F(FormersPage, ScreenshotOfThePage) {
  // Gives the page a plan picture to fade, without which the slider checked below would have
  // nothing to act on.
  ASSERT_EQ(m_project->SetFullViewBackground(), 1);
  m_sheet->resize(1200, 800);
  m_sheet->SetActivePage(kPageFormers);
  QCoreApplication::processEvents();
  m_page->GetList()->setCurrentItem(m_page->GetList()->topLevelItem(3));
  EXPECT_TRUE(m_page->GetSlider()->isEnabled());
  SaveScreenshot(*m_sheet, "ProgettoPageOrdinate.png");
}
