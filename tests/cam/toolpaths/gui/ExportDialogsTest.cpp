// The toolpath export dialogs 535, 533 and 536: stored choices, file checks and texts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>

#include "cam/toolpaths/PostProcessor.h"
#include "cam/toolpaths/gui/ExportToolpaths3DDxfDlg.h"
#include "cam/toolpaths/gui/SaveToolpathsDlg.h"
#include "cam/toolpaths/gui/SimulateToolpathsDlg.h"
#include "platform/MessageRecorder.h"
#include "shell/Globals.h"
#include "shell/IniFile.h"
#include "support/TestSupport.h"
#include "ui/ContextHelp.h"

namespace {

// Points the two global folders at a scratch folder, so stored keys and description files belong
// to one test. Dialogs run against a message recorder, which also supplies the answers of file
// dialogs.
class ExportDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    // The globals are saved before they are replaced: index 0 is the application data folder,
    // index 1 the post-processor folder. TearDown relies on that order.
    m_old = {g_strAppDataFolder, g_strPostProcessorFolder};
    // The closing slash matters, because file names are appended to these strings directly.
    g_strAppDataFolder = m_scratch.File("app/");
    g_strPostProcessorFolder = m_scratch.File("PostProcessor/");
    std::filesystem::create_directories(g_strAppDataFolder);
    std::filesystem::create_directories(g_strPostProcessorFolder);
  }
  void TearDown() override {
    g_strAppDataFolder = m_old[0];
    g_strPostProcessorFolder = m_old[1];
  }
  void InstallPostFile() {
    // copy_file throws when the target exists, so a test may call this once. The target folder was
    // made in SetUp.
    std::filesystem::copy_file(testsupport::InstallFolder() + "InstPostProcessor/gcode_arc_mm.con",
                               g_strPostProcessorFolder + "gcode_arc_mm.con");
  }
  static std::string Key(const char* section, const char* key) {
    return CIniFile().GetString(section, key, "<none>");
  }
  static void Show(QDialog& dialog) {
    dialog.show();
    QApplication::processEvents();
  }
  static QLineEdit* Edit(QDialog& dialog, int id) {
    return qobject_cast<QLineEdit*>(FindControl(&dialog, id));
  }
  static void Type(QDialog& dialog, const std::string& text) {
    QLineEdit* edit = Edit(dialog, CToolpathExportDlg::IDC_OUTPUT);
    edit->setText(QString::fromStdString(text));
    // setText does not emit textEdited, which Qt keeps for input by the user. It is sent by hand
    // so that the dialog takes the path as typed.
    emit edit->textEdited(edit->text());
  }

  testsupport::ScratchFolder m_scratch;
  platform::ScopedMessageRecorder m_messages;

 private:
  std::array<std::string, 2> m_old;
};

// With no stored key the dialog proposes the description file in the post-processor folder and
// loads it into post, which then supplies the extension. OK stays disabled until there is an
// output path too.
TEST_F(ExportDialogs, FirstOpeningProposesTheShippedDescriptionAndScreenshot) {
  InstallPostFile();
  CCamPostProcessor post(false);
  CSaveToolpathsDlg dialog(&post, nullptr);
  Show(dialog);
  EXPECT_EQ(dialog.windowTitle(), "Save Toolpaths");
  EXPECT_EQ(dialog.m_strPostFile, g_strPostProcessorFolder + "gcode_arc_mm.con");
  EXPECT_EQ(Edit(dialog, CSaveToolpathsDlg::IDC_POST_FILE)->text().toStdString(), dialog.m_strPostFile);
  EXPECT_EQ(post.m_strFileExtension, "nc");
  EXPECT_TRUE(m_messages.messages.empty());
  EXPECT_FALSE(dialog.GetOkButton()->isEnabled());
  Type(dialog, m_scratch.File("part.nc"));
  EXPECT_TRUE(dialog.GetOkButton()->isEnabled());
  // Default choices: only enabled toolpaths, both parts.
  EXPECT_TRUE(
      qobject_cast<QRadioButton*>(FindControl(&dialog, CToolpathExportDlg::IDC_ENABLED))->isChecked());
  EXPECT_EQ(dialog.GetPartCombo()->currentText(), "both Pre Drilling and Main paths");
  const QImage shot = dialog.grab().toImage();
  EXPECT_GT(shot.width(), 300);
  QDir().mkpath("screenshots");
  EXPECT_TRUE(shot.save("screenshots/save_toolpaths_535.png"));
}

// A file that does not load is reported by name and its path is cleared. OK needs both a loaded
// description and an output path, so typing the output alone is not enough.
TEST_F(ExportDialogs, MissingDescriptionFileReportsAndKeepsOkDisabled) {
  CCamPostProcessor post(false);
  CSaveToolpathsDlg dialog(&post, nullptr);
  Show(dialog);
  ASSERT_EQ(m_messages.messages.size(), 1u);
  EXPECT_NE(m_messages.messages[0].text.find("gcode_arc_mm.con"), std::string::npos);
  EXPECT_TRUE(dialog.m_strPostFile.empty());
  EXPECT_TRUE(Edit(dialog, CSaveToolpathsDlg::IDC_POST_FILE)->text().isEmpty());
  Type(dialog, m_scratch.File("part.nc"));
  EXPECT_FALSE(dialog.GetOkButton()->isEnabled());
  // Choosing a description file that loads enables OK.
  InstallPostFile();
  // The reply of the file dialog is queued first, because OnBrowsePostFile asks for it straight
  // away.
  m_messages.QueueOpenFile(g_strPostProcessorFolder + "gcode_arc_mm.con");
  dialog.OnBrowsePostFile();
  EXPECT_TRUE(dialog.GetOkButton()->isEnabled());
  ASSERT_EQ(m_messages.openPrompts.size(), 1u);
  EXPECT_EQ(m_messages.openPrompts[0].filter, "Machine conf. file (*.con)|*.con||");
  // With no current description file, the browser starts in the post-processor folder.
  EXPECT_EQ(m_messages.openPrompts[0].defaultName, g_strPostProcessorFolder);
}

TEST_F(ExportDialogs, DescriptionExtensionReplacesTheOutputExtension) {
  InstallPostFile();
  CCamPostProcessor post(false);
  CSaveToolpathsDlg dialog(&post, nullptr);
  Show(dialog);
  // The folder name has a dot too. Only the extension of the file name may change, so "wing.v2"
  // has to survive while "rib.txt" becomes "rib.nc".
  Type(dialog, "/jobs/wing.v2/rib.txt");
  m_messages.QueueOpenFile(g_strPostProcessorFolder + "gcode_arc_mm.con");
  dialog.OnBrowsePostFile();
  EXPECT_EQ(dialog.m_strOutputPath, "/jobs/wing.v2/rib.nc");
  EXPECT_EQ(Edit(dialog, CToolpathExportDlg::IDC_OUTPUT)->text(), "/jobs/wing.v2/rib.nc");
  // The output browser offers the description's file type.
  m_messages.QueueSaveFile(m_scratch.File("chosen.nc"));
  dialog.OnBrowseOutputFile();
  ASSERT_EQ(m_messages.savePrompts.size(), 1u);
  // Both the caption and the pattern come from the loaded description, not from fixed text.
  EXPECT_EQ(m_messages.savePrompts[0].filter, "G-code, arcs by centre I J, mm (*.nc)|*.nc||");
  EXPECT_EQ(m_messages.savePrompts[0].defaultName, "/jobs/wing.v2/rib.nc");
  EXPECT_EQ(dialog.m_strOutputPath, m_scratch.File("chosen.nc"));
}

TEST_F(ExportDialogs, KeysAreWrittenOnlyOnOk) {
  InstallPostFile();
  const std::string out = m_scratch.File("part.nc");
  {
    CCamPostProcessor post(false);
    CSaveToolpathsDlg dialog(&post, nullptr);
    Show(dialog);
    Type(dialog, out);
    dialog.reject();
    // Cancelling stores nothing, even though a path had been typed.
    EXPECT_EQ(Key("CamExportGCode", "NomeFile"), "<none>");
  }
  CCamPostProcessor post(false);
  CSaveToolpathsDlg dialog(&post, nullptr);
  Show(dialog);
  Type(dialog, out);
  qobject_cast<QRadioButton*>(FindControl(&dialog, CToolpathExportDlg::IDC_ALL))->setChecked(true);
  // Index 2 is the pre-drilling part alone, which accept() turns into the two switches checked
  // below.
  dialog.GetPartCombo()->setCurrentIndex(2);
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(Key("CamExportGCode", "NomeFile"), out);
  EXPECT_EQ(Key("CamExportGCode", "NomeFileCon"), g_strPostProcessorFolder + "gcode_arc_mm.con");
  EXPECT_EQ(Key("CamExportGCode", "Quali"), "0");
  EXPECT_EQ(Key("CamExportGCode", "Cosa"), "2");
  EXPECT_TRUE(dialog.m_bPreDrilling);
  EXPECT_FALSE(dialog.m_bMain);
  // The check made no file.
  EXPECT_FALSE(std::filesystem::exists(out));
  // The two entries are the folders made in SetUp. The count does not go into subfolders, so it
  // shows that testing the output path left nothing beside them.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_scratch.Path()), {}), 2);
  // The next opening restores the choices.
  CSaveToolpathsDlg again(&post, nullptr);
  // This dialog is not shown: the constructor alone restores the stored choices.
  EXPECT_EQ(again.m_strOutputPath, out);
  EXPECT_EQ(again.m_nWhich, 0);
  EXPECT_EQ(again.m_nPart, 2);
}

// Maps the list index to the switches: 0 gives both parts, 1 the main paths and 2 the
// pre-drilling.
TEST_F(ExportDialogs, PartListGivesThePartSwitches) {
  struct Case {
    int part;
    bool preDrilling, main;
  };
  for (const Case c : {Case{0, true, true}, Case{1, false, true}, Case{2, true, false}}) {
    CExportToolpaths3DDxfDlg dialog(nullptr);
    Show(dialog);
    Type(dialog, m_scratch.File("moves.dxf"));
    // Set in each pass, because the dialog before it stored its own choice on accept().
    dialog.GetPartCombo()->setCurrentIndex(c.part);
    dialog.accept();
    // The comparison with 0 turns the dialog's flag into a bool before it is compared with the
    // expected one.
    EXPECT_EQ(dialog.m_bPreDrilling != 0, c.preDrilling) << c.part;
    EXPECT_EQ(dialog.m_bMain != 0, c.main) << c.part;
    // The id passed in comes back unchanged in the choice, next to the switches taken from the
    // dialog.
    const CToolpathExportChoice choice = dialog.GetChoice(7);
    EXPECT_EQ(choice.m_nSelectedId, 7);
    EXPECT_EQ(choice.m_bMain, c.main);
  }
}

TEST_F(ExportDialogs, TypedExistingFileIsAskedAndKeptUntilTheExport) {
  const std::string out = m_scratch.File("moves.dxf");
  testsupport::WriteText(out, "earlier work");
  CExportToolpaths3DDxfDlg dialog(nullptr);
  Show(dialog);
  Type(dialog, out);
  // No leaves the dialog open and no key is written. With Yes the same dialog closes and stores
  // the path.
  m_messages.QueueAnswer(platform::IDNO);
  dialog.accept();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(m_messages.messages.size(), 1u);
  EXPECT_EQ(m_messages.messages[0].buttons, platform::MsgButtons::YesNo);
  EXPECT_EQ(Key("CamExportDXF", "NomeFileDXF"), "<none>");
  m_messages.QueueAnswer(platform::IDYES);
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // Checking that the file can be written must not empty it: the old content has to last until the
  // export itself runs.
  EXPECT_EQ(testsupport::ReadText(out), "earlier work");
  EXPECT_EQ(Key("CamExportDXF", "NomeFileDXF"), out);
}

// A path picked in the save dialog counts as confirmed there, so accept() must not ask about
// overwriting again. The recorder has to stay empty.
TEST_F(ExportDialogs, FileChosenInTheSaveDialogIsNotAskedAgain) {
  const std::string out = m_scratch.File("moves.dxf");
  testsupport::WriteText(out, "earlier work");
  CExportToolpaths3DDxfDlg dialog(nullptr);
  Show(dialog);
  EXPECT_FALSE(dialog.GetOkButton()->isEnabled());
  m_messages.QueueSaveFile(out);
  dialog.OnBrowseFile();
  EXPECT_EQ(m_messages.savePrompts.at(0).filter, "DXF file (*.dxf)|*.dxf||");
  EXPECT_TRUE(dialog.GetOkButton()->isEnabled());
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(m_messages.messages.empty());
}

TEST_F(ExportDialogs, OutputThatCannotBeMadeKeepsTheDialogOpen) {
  // One path lies in a folder that does not exist; the other is a folder itself, which cannot be
  // opened as a file.
  for (const std::string& out : {m_scratch.File("missing/folder/moves.dxf"), m_scratch.Path()}) {
    // The recorder belongs to the fixture, so messages of the first pass are removed before the
    // second.
    m_messages.messages.clear();
    CExportToolpaths3DDxfDlg dialog(nullptr);
    Show(dialog);
    Type(dialog, out);
    // The folder path exists, so a question about overwriting may come first. The answer is ready
    // for it, and the checks below look at the last message rather than at a count.
    m_messages.QueueAnswer(platform::IDYES);
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted) << out;
    ASSERT_FALSE(m_messages.messages.empty()) << out;
    EXPECT_EQ(m_messages.messages.back().text, "Impossible to open file  '" + out + "'");
    EXPECT_EQ(m_messages.messages.back().icon, platform::MsgIcon::Stop);
    EXPECT_EQ(Key("CamExportDXF", "NomeFileDXF"), "<none>");
  }
}

// The precision is 0.5 divided by the resolution. Showing only the visible part raises the
// resolution by the square root of the area ratio: sqrt(100000 / 400) = 15.81, and 0.5 / 15.81 =
// 0.0316, which is cut to 0.031, not rounded.
TEST_F(ExportDialogs, SimulationPrecisionFollowsAreaAndResolution) {
  CSimulateToolpathsDlg dialog(nullptr);
  dialog.m_dDocumentArea = 100000.0;
  dialog.m_dVisibleArea = 400.0;
  Show(dialog);
  dialog.GetResolutionCombo()->setCurrentIndex(0);
  EXPECT_DOUBLE_EQ(dialog.GetResolution(), 1.0);
  EXPECT_EQ(dialog.GetPrecisionText(), "Molded Block precision = 0.50 mm");
  dialog.GetOnlyVisibleCheck()->click();
  EXPECT_DOUBLE_EQ(dialog.GetResolution(), std::sqrt(100000.0 / 400.0));
  EXPECT_EQ(dialog.GetPrecisionText(), "Molded Block precision = 0.031 mm");
  dialog.GetResolutionCombo()->setCurrentIndex(3);
  // At this setting the resolution is 50, so the precision is 0.5 / 50 = 0.010.
  EXPECT_DOUBLE_EQ(dialog.GetResolution(), 50.0);
  EXPECT_EQ(dialog.GetPrecisionText(), "Molded Block precision = 0.010 mm");
  dialog.accept();
  // The list index is stored, not the resolution calculated from it.
  EXPECT_EQ(Key("SimulateToolpath", "Resolution"), "3");
  EXPECT_EQ(Key("SimulateToolpath", "ShowOnlyViewed"), "1");
  QDir().mkpath("screenshots");
  EXPECT_TRUE(dialog.grab().save("screenshots/simulate_toolpaths_536.png"));
}

TEST_F(ExportDialogs, WholeExtentsShownClearsAndDisablesTheVisibleChoice) {
  // Stored before the dialog is built, because the constructor reads the key.
  CIniFile().WriteInt("SimulateToolpath", "ShowOnlyViewed", 1);
  CSimulateToolpathsDlg dialog(nullptr);
  EXPECT_EQ(dialog.m_bShowOnlyVisible, 1);
  // Set between construction and Show: opening then clears the choice that was loaded and disables
  // its box.
  dialog.m_bCanShowOnlyVisible = 0;
  dialog.m_bInches = 1;
  dialog.m_dDocumentArea = 250000.0;
  dialog.m_dVisibleArea = 10.0;
  Show(dialog);
  EXPECT_FALSE(dialog.GetOnlyVisibleCheck()->isChecked());
  EXPECT_FALSE(dialog.GetOnlyVisibleCheck()->isEnabled());
  EXPECT_EQ(dialog.m_bShowOnlyVisible, 0);
  // The small visible area has no effect once the choice is cleared, so the precision stays at
  // 0.50, with the name of the inch unit.
  EXPECT_EQ(dialog.GetPrecisionText(), "Molded Block precision = 0.50 inches");
}

// The text is cut one character after its first digit that is not zero: 0.000123456 gives
// "0.00012" and 12.345 gives "12". For 3.0 that next character is the decimal point, hence "3.".
// Zero has no such digit and keeps all eight decimals.
TEST(BlockPrecision, CutAfterTheFirstSignificantDigit) {
  const std::pair<double, const char*> cases[] = {
      {0.5, "0.50"}, {12.345, "12"}, {0.000123456, "0.00012"}, {0.0, "0.00000000"}, {3.0, "3."}};
  for (const auto& [value, text] : cases) EXPECT_EQ(FormatBlockPrecision(value), text) << value;
}

}  // namespace
