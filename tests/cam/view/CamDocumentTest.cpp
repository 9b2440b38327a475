// The CAM document, its new-project and file-information dialogs and its child frame.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTimer>
#include <QtTest/QTest>
#include <filesystem>

#include "CamCommandLineInput.h"
#include "cam/document/DocCamData.h"
#include "cam/view/CamInfoDlg.h"
#include "cam/view/ChildFrameCam.h"
#include "cam/view/DocCam.h"
#include "cam/view/NewCamProjectDlg.h"
#include "cam/view/UnitCombo.h"
#include "documents/DocCadData.h"
#include "drawing/model/ColorPalette.h"
#include "drawing/model/RBKCurves.h"
#include "platform/MessageRecorder.h"
#include "shell/Globals.h"
#include "shell/IniFile.h"
#include "support/ShellGlobalsScope.h"
#include "support/TestSupport.h"
#include "ui/NumEdit.h"
#include "ui/StateSplitterWnd.h"

namespace {

// Each test gets empty application and user data folders holding the shipped units list.
class CamDocument : public ::testing::Test {
 protected:
  // The folders have to exist before the units list is copied, as copy_file does not create them.
  // The three paths are globals, so a test that skipped this would work on whatever folders were
  // set before it.
  void SetUp() override {
    g_strAppDataFolder = m_scratch.File("app/");
    g_strUserDataFolder = m_scratch.File("user/");
    g_strTempFolder = m_scratch.File("temp/");
    for (const std::string& f : {g_strAppDataFolder, g_strUserDataFolder, g_strTempFolder})
      std::filesystem::create_directories(f);
    std::filesystem::copy_file(testsupport::InstallFolder() + CMaterialList::kFileName,
                               g_strAppDataFolder + CMaterialList::kFileName);
    CDocCadData::ResetOpenGuards();
  }
  std::string File(const std::string& name) const { return m_scratch.File(name); }

  testsupport::ShellGlobalsScope m_globals;  // the folders, the options and the switch names
  testsupport::ScratchFolder m_scratch;
};

// Shows the dialog offscreen (its first show runs OnInitDialog).
void Show(QDialog& dialog) {
  dialog.show();
  QApplication::processEvents();
}

TEST_F(CamDocument, NewProjectDialogDefaultsAndScreenshot) {
  CNewCamProjectDlg dialog(nullptr);
  Show(dialog);
  EXPECT_EQ(dialog.windowTitle(), "New CAM Project manager :");
  EXPECT_EQ(dialog.GetUnitCombo()->currentText(), "Millimeters");
  EXPECT_EQ(dialog.GetUnitCombo()->count(), 2);
  EXPECT_EQ(dialog.GetUnitLabel(), "mm");
  // Lengths open with three decimals and the tolerance with five, so 0.01 reads "0.01000".
  EXPECT_EQ(dialog.GetEdit(CNewCamProjectDlg::IDC_WIDTH)->text(), "300.000");
  EXPECT_EQ(dialog.GetEdit(CNewCamProjectDlg::IDC_HEIGHT)->text(), "200.000");
  EXPECT_EQ(dialog.GetEdit(CNewCamProjectDlg::IDC_THICKNESS)->text(), "20.000");
  EXPECT_EQ(dialog.GetEdit(CNewCamProjectDlg::IDC_TOLERANCE)->text(), "0.01000");
  EXPECT_EQ(dialog.m_nOrigin, 0);
  // The grabbed image uses the dialog's own coordinates, so the pixels below can be worked out
  // from the spots: (308, 192) is 8 pixels to the right of spot 0, and (440, 111) is the centre of
  // spot 13.
  const QImage shot = dialog.grab().toImage();
  // The selected spot (0, at 300, 192) carries the red X axis, the spots are blue.
  EXPECT_EQ(shot.pixelColor(308, 192), QColor(Qt::red));
  EXPECT_EQ(shot.pixelColor(440, 111).blue(), 255);
  // The picture is written only when the environment variable names a folder; an ordinary run
  // leaves no file.
  if (const QByteArray dir = qgetenv("QM_SCREENSHOT_DIR"); !dir.isEmpty()) {
    EXPECT_TRUE(shot.save(QDir(QString::fromLocal8Bit(dir)).filePath("new_cam_project.png")));
  }
}

TEST_F(CamDocument, SpotsSelectTheOrigin) {
  CNewCamProjectDlg dialog(nullptr);
  Show(dialog);
  const QPoint spot13 = CNewCamProjectDlg::GetSpot(13);
  EXPECT_EQ(spot13, QPoint(440, 111));
  // The click is off the centre by (3, 2), about 3.6 pixels, and still counts as a hit.
  QTest::mouseClick(&dialog, Qt::LeftButton, Qt::NoModifier, spot13 + QPoint(3, 2));
  EXPECT_EQ(dialog.m_nOrigin, 13);
  // The spot number breaks down into one index for each axis: 13 = 1 + 3 * 1 + 9 * 1.
  EXPECT_EQ(dialog.m_nXOrigin, 1);
  EXPECT_EQ(dialog.m_nYOrigin, 1);
  EXPECT_EQ(dialog.m_nZOrigin, 1);
  // Farther than 6 pixels from every spot: nothing changes.
  QTest::mouseClick(&dialog, Qt::LeftButton, Qt::NoModifier, CNewCamProjectDlg::GetSpot(0) + QPoint(5, 5));
  // An offset of (5, 5) is within 6 pixels on each axis but about 7.07 in a straight line, so this
  // also shows that the distance is not measured axis by axis.
  EXPECT_EQ(dialog.m_nOrigin, 13);
  // Spot 0 is at (300, 192): it is found from 5 pixels away but no longer from exactly 6, so the
  // limit itself is outside.
  EXPECT_EQ(CNewCamProjectDlg::FindSpot(QPoint(300, 197)), 0);
  EXPECT_EQ(CNewCamProjectDlg::FindSpot(QPoint(300, 198)), -1);
  // Spots 0 and 9 are 39 pixels apart: the midpoint is too far from both.
  EXPECT_EQ(CNewCamProjectDlg::FindSpot(QPoint(300, 172)), -1);
}

TEST_F(CamDocument, SwitchingUnitsConvertsTheValues) {
  CNewCamProjectDlg dialog(nullptr);
  Show(dialog);
  dialog.GetUnitCombo()->setCurrentIndex(1);
  EXPECT_EQ(dialog.GetUnitLabel(), "in");
  // 300 / 25.4 = 11.811 and 0.01 / 25.4 = 0.00039, each rounded to the decimals of its field.
  EXPECT_EQ(dialog.GetEdit(CNewCamProjectDlg::IDC_WIDTH)->text(), "11.811");
  EXPECT_EQ(dialog.GetEdit(CNewCamProjectDlg::IDC_TOLERANCE)->text(), "0.00039");
  dialog.GetUnitCombo()->setCurrentIndex(0);
  EXPECT_EQ(dialog.GetUnitLabel(), "mm");
  // The value survives the round trip, but the text does not return to its opening form "300.000".
  // Even the rounded 11.811 * 25.4 = 299.9994 reads 300.0 at one decimal.
  EXPECT_EQ(dialog.GetEdit(CNewCamProjectDlg::IDC_WIDTH)->text(), "300.0");
}

TEST_F(CamDocument, OkStoresTheValuesAndTheTolerance) {
  {
    // This dialog lives in its own block so that it is gone before the second one is built; the
    // second can then only get the values from what OK stored.
    CNewCamProjectDlg dialog(nullptr);
    Show(dialog);
    dialog.GetEdit(CNewCamProjectDlg::IDC_WIDTH)->setText("120.5");
    dialog.GetEdit(CNewCamProjectDlg::IDC_TOLERANCE)->setText("0.005");
    dialog.SelectSpot(4);
    dialog.accept();
    EXPECT_DOUBLE_EQ(g_Options.m_dTollUnits, 0.005);
  }
  const CIniFile ini;
  // Lengths are stored with eight decimals, finer than the three the dialog shows.
  EXPECT_EQ(ini.GetString("NewCamDoc", "Width", ""), "120.50000000");
  EXPECT_EQ(ini.GetInt("NewCamDoc", "iXOrigin", -1), 1);
  CNewCamProjectDlg again(nullptr);
  // The constructor already loads the stored values, so they can be read before the dialog is
  // shown.
  EXPECT_DOUBLE_EQ(again.m_dWidth, 120.5);
  EXPECT_EQ(again.m_nOrigin, 4);
  // An edited job keeps its unit, width and height.
  again.m_bEditJob = 1;
  // The edit flag must be set before this first show, because the fields are disabled while the
  // dialog initialises.
  Show(again);
  EXPECT_FALSE(again.GetUnitCombo()->isEnabled());
  EXPECT_FALSE(again.GetEdit(CNewCamProjectDlg::IDC_HEIGHT)->isEnabled());
  EXPECT_TRUE(again.GetEdit(CNewCamProjectDlg::IDC_THICKNESS)->isEnabled());
}

TEST_F(CamDocument, UnitComboSelectsAgainThePreviousUnit) {
  // Replaces the shipped list with four units, of which the combo takes two: "inch off" ends in 0,
  // and "cm" is left out although it ends in 1. Entry 1 of the combo is therefore the fourth unit
  // of the file, and a combo index must not be used as a list index.
  testsupport::WriteText(
      g_strAppDataFolder + CMaterialList::kFileName,
      "\"mm\",\"mm\",1,1\n\"cm\",\"cm\",10,1\n\"inch off\",\"in\",25.4,0\n\"Inch\",\"in\",25.4,1\n");
  const CMaterialList units;
  QComboBox combo;
  FillUnitCombo(units, combo);
  ASSERT_EQ(combo.count(), 2);
  EXPECT_EQ(combo.currentIndex(), 0);
  combo.setCurrentIndex(1);
  // Filling the combo again keeps the user's choice; a plain refill would fall back to entry 0,
  // the millimetres.
  FillUnitCombo(units, combo);
  EXPECT_EQ(combo.currentText(), "Inch");
  std::string name, abbrev;
  double factor = 0;
  ASSERT_EQ(GetSelectedUnit(units, combo, name, abbrev, factor), 1);
  EXPECT_EQ(abbrev, "in");
  EXPECT_DOUBLE_EQ(factor, 25.4);
  combo.setCurrentIndex(-1);
  // Without a selection the result is 0, so callers have to test it before they use the name,
  // abbreviation or factor.
  EXPECT_EQ(GetSelectedUnit(units, combo, name, abbrev, factor), 0);
}

TEST_F(CamDocument, NewProjectPlacesTheStock) {
  const struct {
    int x, y;
    // Index 0 puts the origin on the stock's left or bottom edge and index 1 in its middle: for
    // the 300 x 200 stock that gives left = -300 / 2 = -150 and bottom = -200 / 2 = -100.
    double left, bottom;
  } cases[] = {{0, 0, 0.0, 0.0}, {1, 1, -150.0, -100.0}};
  for (const auto& c : cases) {
    CDocCam doc;
    SCamJob job;
    job.xOrigin = c.x;
    job.yOrigin = c.y;
    ASSERT_EQ(doc.NewProject(job), 1);
    EXPECT_EQ(doc.GetTitle(), "Untitled");
    CDocCamData& data = *doc.GetData();
    const CCadEntity* stock = data.GetDrawing().FindById(1);
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(stock->GetType(), KIND_REGION);
    EXPECT_EQ(stock->GetLayer(), -1);
    EXPECT_EQ(stock->GetRegionTransparency(), 90);
    EXPECT_EQ(stock->GetRegionFillColor(), 2);
    const CExtents2D e = stock->GetExtents();
    EXPECT_NEAR(e.left, c.left, 1e-9);
    EXPECT_NEAR(e.bottom, c.bottom, 1e-9);
    EXPECT_NEAR(e.right, c.left + 300, 1e-9);
    EXPECT_NEAR(e.top, c.bottom + 200, 1e-9);
    EXPECT_DOUBLE_EQ(data.m_rcStored.left, c.left);
    EXPECT_DOUBLE_EQ(data.m_rcWorkArea.top, c.bottom + 200);
    // The machining origin is measured from the stock's left edge, so it is the negated left: 150
    // for the centred case.
    EXPECT_DOUBLE_EQ(data.GetMachiningOrigin().x, -c.left);
    EXPECT_DOUBLE_EQ(data.m_Size.m_dThickness, 20.0);
    // Nothing to undo: the stock belongs to the base state.
    EXPECT_FALSE(data.m_Undo.CanUndo());
    EXPECT_FALSE(data.IsModified());
  }
}

TEST_F(CamDocument, NewDocumentRunsTheDialogAndOpenChecksTheExtension) {
  CDocCam doc;
  // OnNewDocument blocks in the modal dialog, so the click on OK has to be queued first; it runs
  // inside the dialog's event loop and accepts the defaults.
  QTimer::singleShot(0, [] {
    if (auto* dialog = qobject_cast<CNewCamProjectDlg*>(QApplication::activeModalWidget())) dialog->accept();
  });
  ASSERT_EQ(doc.OnNewDocument(), 1);
  ASSERT_NE(doc.GetData()->GetDrawing().FindById(1), nullptr);
  // The upper-case extension is deliberate: both saving and opening must take ".TS2" like ".ts2".
  const std::string upper = File("JOB.TS2");
  ASSERT_EQ(doc.OnSaveDocument(upper), 1);
  EXPECT_EQ(doc.GetData()->m_strPathName, upper);
  // A value the file does not hold, so that the check after opening proves the tolerance was taken
  // over from the document.
  g_Options.m_dTollUnits = 0.3;
  CDocCam opened;
  std::string path = upper;
  EXPECT_EQ(opened.OnOpenDocument(path), 1);
  EXPECT_DOUBLE_EQ(g_Options.m_dTollUnits, doc.GetData()->m_Size.m_dTolerance);
  EXPECT_EQ(g_strCamSwitchName, upper);
  platform::ScopedMessageRecorder rec;
  // The copy has the bytes of a file that has just opened, so the refusal can only come from its
  // extension.
  std::filesystem::copy_file(upper, File("job.ts1"));
  CDocCam refused;
  path = File("job.ts1");
  EXPECT_EQ(refused.OnOpenDocument(path), 0);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(rec.messages[0].text, "Invalid file format");
  EXPECT_EQ(rec.messages[0].icon, platform::MsgIcon::Stop);
}

TEST_F(CamDocument, SaveAsProposesTheTitleAndAFailedSaveRemovesNothing) {
  CDocCam doc;
  ASSERT_EQ(doc.NewProject(SCamJob()), 1);
  doc.SetTitle("Wing rib #2");
  platform::ScopedMessageRecorder rec;
  const std::string path = File("rib.ts2");
  // The answer is queued before DoSave, which asks for a file name because its path is null.
  rec.QueueSaveFile(path);
  ASSERT_EQ(doc.DoSave(nullptr, true), 1);
  ASSERT_EQ(rec.savePrompts.size(), 1u);
  // Of the title "Wing rib #2" only the part before the first space is proposed.
  EXPECT_EQ(rec.savePrompts[0].defaultName, "Wing.ts2");
  EXPECT_EQ(rec.savePrompts[0].filter, "Tessaro Cam file TS2 (*.ts2)|*.ts2||");
  EXPECT_EQ(doc.GetPathName(), path);
  // A save into a folder that does not exist fails; the file already there stays.
  const std::vector<uint8_t> before = testsupport::ReadBytes(path);
  // Marked as modified so that the check below can tell a failed save, which must leave the flag
  // set, from a successful one.
  doc.GetData()->SetModified();
  rec.QueueSaveFile(File("missing/rib.ts2"));
  EXPECT_EQ(doc.DoSave(nullptr, true), 0);
  EXPECT_EQ(testsupport::ReadBytes(path), before);
  EXPECT_TRUE(doc.GetData()->IsModified());
  EXPECT_EQ(doc.GetPathName(), path) << "a failed Save As keeps the document's name";
  // A toolpath the reader would refuse is not saved under a new name either.
  CToolpath* pocket = doc.GetData()->m_Toolpaths.AddNew();
  pocket->m_strName = "Pocket";
  pocket->m_dSafeZ = 1e6;
  // Drops what the failed save before may have reported, so that the count below is about this
  // refusal alone.
  rec.messages.clear();
  rec.QueueSaveFile(File("other.ts2"));
  EXPECT_EQ(doc.DoSave(nullptr, true), 0);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(rec.messages[0].text,
            "'" + File("other.ts2") +
                "' was not saved: a value is out of range (toolpath 'Pocket': Machine Safe Z = "
                "1e+06).");
  // The refusal must come before the target is created; neither an empty nor a partial file may
  // remain.
  EXPECT_FALSE(testsupport::Exists(File("other.ts2")));
  EXPECT_EQ(doc.GetPathName(), path);
  EXPECT_EQ(doc.GetData()->m_strPathName, path);
}

TEST_F(CamDocument, InformationDialogShowsBothStamps) {
  CDocCamData data;
  data.m_strCreatedBy = "Quorvel Mold 1.01";
  data.m_strSavedBy = "Quorvel Mold 1.02";
  data.m_timeCreated = 86400 * 365;
  data.m_timeSaved = 86400 * 400;
  const std::string oldFormat = g_strDateFormat;
  // Reduces the date to its year, so the expected text does not depend on the user's format. The
  // dialog builds its texts when it is first shown, which is why the old format can be put back
  // right after Show.
  g_strDateFormat = "%Y";
  CCamInfoDlg dialog(nullptr);
  dialog.m_strFileName = "/jobs/rib.ts2";
  dialog.m_pDocData = &data;
  Show(dialog);
  g_strDateFormat = oldFormat;
  EXPECT_EQ(dialog.windowTitle(), "Cam file information:");
  EXPECT_TRUE(dialog.GetCreatedText().startsWith("Created on 1971 - "));
  EXPECT_TRUE(dialog.GetCreatedText().endsWith(" by Quorvel Mold 1.01"));
  EXPECT_TRUE(dialog.GetModifiedText().startsWith("Last modified on 1971 - "));
  // Without document data the dialog still opens, and the creation text stays empty.
  CCamInfoDlg nameOnly(nullptr);
  nameOnly.m_strFileName = "x.ts2";
  Show(nameOnly);
  EXPECT_TRUE(nameOnly.GetCreatedText().isEmpty());
}

TEST_F(CamDocument, FramePanesAndActivation) {
  CDocCam doc;
  ASSERT_EQ(doc.NewProject(SCamJob()), 1);
  // Differs from the 0.02 expected after deactivation, so the switch of the global tolerance shows
  // in both directions.
  doc.GetData()->m_Size.m_dTolerance = 0.004;
  IColorPalette* before = g_pColorTable;
  CChildFrameCam frame(&doc, nullptr, 4);
  ASSERT_EQ(frame.m_bClientCreated, 1);
  EXPECT_EQ(frame.m_pSplitter->widget(0), frame.m_pTree);
  EXPECT_EQ(frame.m_pSplitter->widget(1), frame.m_pSplitterRight);
  EXPECT_EQ(frame.m_pSplitterRight->widget(0), frame.m_pView);
  EXPECT_EQ(frame.m_pSplitterRight->widget(1), frame.m_pEditPanel);
  frame.resize(800, 600);
  frame.show();
  QApplication::processEvents();
  // In a frame 600 high the upper row gets 600 - 72 = 528 and the lower one 60.
  EXPECT_EQ(frame.m_nRowHeight[0], 600 - 3 * 24);
  EXPECT_EQ(frame.m_nRowHeight[1], 60);
  // Activation points the shared palette and tolerance at this document and marks its view active;
  // deactivation has to undo all three, or the next window would work with this document's colours
  // and tolerance.
  frame.OnMDIActivate(true);
  EXPECT_EQ(g_pColorTable, &doc.GetData()->m_Colors);
  EXPECT_DOUBLE_EQ(g_Options.m_dTollUnits, 0.004);
  EXPECT_EQ(frame.m_pView->View().m_bActive, 1);
  // A project without a file goes by its title here, while an opened one goes by its path.
  EXPECT_EQ(g_strCamSwitchName, "Untitled");
  frame.OnMDIActivate(false);
  EXPECT_EQ(g_pColorTable, before);
  EXPECT_DOUBLE_EQ(g_Options.m_dTollUnits, 0.02);
  EXPECT_EQ(frame.m_pView->View().m_bActive, 0);
}

TEST_F(CamDocument, ClosingWaitsForTheBackupAndRefusesWhileAScriptRuns) {
  CDocCam doc;
  ASSERT_EQ(doc.NewProject(SCamJob()), 1);
  doc.GetData()->SetModified();
  ASSERT_TRUE(doc.StartBackup());
  doc.m_nScriptsRunning = 1;
  platform::ScopedMessageRecorder rec;
  doc.OnCloseDocument();
  EXPECT_FALSE(doc.IsClosed());
  ASSERT_EQ(rec.messages.size(), 1u);
  // The close was refused, yet the backup file is already there: the wait for the backup does not
  // depend on the close going through. A project that was never saved gets the name "unnamed".
  EXPECT_TRUE(std::filesystem::exists(g_strUserDataFolder + "unnamed.bck2"));
  doc.m_nScriptsRunning = 0;
  // A refused close leaves the document usable, and the same call succeeds once the script count
  // is back at 0.
  doc.OnCloseDocument();
  EXPECT_TRUE(doc.IsClosed());
}

}  // namespace

// The document's CAM view is the one in the active frame, else the last; every view redraws.
TEST_F(CamDocument, GetCamViewPrefersTheActiveFrameAndRedrawAllViewsReachesEachView) {
  CDocCam doc;
  doc.NewProject(SCamJob());
  EXPECT_EQ(doc.GetCamView(), nullptr);
  // The clock and the panels are declared before the views that are opened with them, so they are
  // destroyed after them.
  FakeClock clock;
  CViewCam_EditPanel panels[2];
  std::unique_ptr<CViewCam> first = OpenView(doc, panels[0], clock);
  std::unique_ptr<CViewCam> second = OpenView(doc, panels[1], clock);
  EXPECT_EQ(doc.GetCamView(), second.get());
  first->m_bActive = 1;
  EXPECT_EQ(doc.GetCamView(), first.get());
  // The counts are taken first because opening a view may already have rebuilt it; what matters is
  // exactly one more for each view.
  const int rebuilds[2] = {first->m_nRebuilds, second->m_nRebuilds};
  doc.RedrawAllViews();
  EXPECT_EQ(first->m_nRebuilds, rebuilds[0] + 1);
  EXPECT_EQ(second->m_nRebuilds, rebuilds[1] + 1);
  // A destroyed view must leave the document's list, otherwise GetCamView would return a dangling
  // pointer as the last one.
  second.reset();
  first->m_bActive = 0;
  EXPECT_EQ(doc.GetCamView(), first.get());
}

// The model reaches its document's CAM view, and a plain save stores what that view shows.
TEST_F(CamDocument, TheModelReachesTheDocumentsViewAndASaveStoresItsVisibleRectangle) {
  CDocCam doc;
  doc.NewProject(SCamJob());
  CDocCamData& data = *doc.GetData();
  const CExtents2D stock = data.m_rcStored;
  // With no view open there is no visible rectangle to take, so the stored one must stay that of
  // the stock.
  ASSERT_EQ(doc.OnSaveDocument(File("none.ts2")), 1);
  EXPECT_EQ(data.GetCamView(), nullptr);
  EXPECT_EQ(data.m_rcStored.left, stock.left);
  EXPECT_EQ(data.m_rcStored.top, stock.top);
  FakeClock clock;
  CViewCam_EditPanel panels[2];
  std::unique_ptr<CViewCam> first = OpenView(doc, panels[0], clock);
  std::unique_ptr<CViewCam> second = OpenView(doc, panels[1], clock);
  EXPECT_EQ(data.GetCamView(), second.get());
  // The first view is made active because the last one opened is the default; only so does the
  // test show that the model follows the active view.
  first->m_bActive = 1;
  ASSERT_EQ(data.GetCamView(), first.get());
  CExtents2D far;
  // Lies wholly to the right of the 300 mm wide stock, so the rectangle saved from the view cannot
  // be mistaken for the old one.
  far.SetFromPoints(CPoint2D(1000, 0), CPoint2D(1400, 300));
  first->ZoomToRect(far);
  // The comparison uses what the view really shows and not the requested rectangle, since the two
  // need not have the same proportions.
  const CExtents2D shown = first->GetVisibleWorldRect();
  ASSERT_NE(shown.left, stock.left);
  ASSERT_EQ(doc.OnSaveDocument(File("shown.ts2")), 1);
  EXPECT_EQ(data.m_rcStored.left, shown.left);
  EXPECT_EQ(data.m_rcStored.right, shown.right);
  EXPECT_EQ(data.m_rcStored.bottom, shown.bottom);
  EXPECT_EQ(data.m_rcStored.top, shown.top);
  first.reset();
  second.reset();
  EXPECT_EQ(data.GetCamView(), nullptr);
}

// A refused text names its field: every numeric field has a name.
TEST_F(CamDocument, NewProjectDialogNamesEveryNumericField) {
  CNewCamProjectDlg dlg(nullptr);
  Show(dlg);
  // Searches all nested children, so a numeric field added to the dialog later is checked without
  // changing this test.
  for (CFilterEdit* field : dlg.findChildren<CFilterEdit*>())
    if (field->IsNumeric())
      EXPECT_FALSE(field->GetFieldName().isEmpty()) << field->objectName().toStdString();
}
