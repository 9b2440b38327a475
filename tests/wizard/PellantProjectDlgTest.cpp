// The wing-design project dialog: edition folders, the project list, the 3D view button and OK.
#include "wizard/PellantProjectDlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "documents/DocCadData.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityKinds.h"
#include "drawing/model/RBKCurves.h"
#include "mesh/Scene3D.h"
#include "platform/MessageRecorder.h"
#include "shell/Globals.h"
#include "shell/IniFile.h"
#include "support/TestSupport.h"

namespace {

// Checks the dialog that lists the wing projects found under the edition folders and reads the
// chosen one. The fixture points HOME and two global folder names at scratch folders, so the tests
// work on trees they write themselves. Folders and stored settings are laid out first, then the
// dialog is built; FillList or SetEdition makes it look again later. The settings text from
// WriteProject passes through the list and accept and comes out as GetResult, while refusals are
// read from the message recorder.
class PellantProjectDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // getenv gives null for an unset variable, and a std::string must not be built from null.
    m_savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", m_home.Path().c_str(), 1);
    m_savedAppData = g_strAppDataFolder;
    m_savedProjects = g_strProjectsFolder;
    // Both globals are saved above before they are overwritten, so TearDown can put them back.
    g_strAppDataFolder = m_appData.Path();
    g_strProjectsFolder = m_fuselage.Path();
  }
  // Runs before the fixture's members are destroyed, so the globals no longer name the scratch
  // folders when those go.
  void TearDown() override {
    setenv("HOME", m_savedHome.c_str(), 1);
    g_strAppDataFolder = m_savedAppData;
    g_strProjectsFolder = m_savedProjects;
  }
  // Makes the folder an edition keeps its projects in, and returns it with a closing slash so that
  // a test can append the project name directly.
  std::string Edition(const char* name) {
    const std::string folder = m_home.Path() + "Documents/" + name + "/Projects/";
    std::filesystem::create_directories(folder);
    return folder;
  }
  // A wing project with a 3-point airfoil of chord 200.
  static void WriteProject(const std::string& folder, bool valid = true) {
    std::filesystem::create_directories(folder);
    // Binary mode writes the \r\n line ends exactly as given.
    std::ofstream f(folder + "/Settings.ini", std::ios::binary);
    f << "[Gen]\r\nCordaRootMM=200\r\n[Pannello_#0_ProfiloInizio]\r\nNome=Root\r\n";
    // An invalid project announces five upper points, but only two follow. A valid one has two
    // upper points and one lower, three in all.
    f << "XYSup_NumItems=" << (valid ? 2 : 5)
      << "\r\nXYSup_#0_x=0\r\nXYSup_#0_y=0\r\nXYSup_#1_x=100\r\nXYSup_#1_y=5\r\n";
    f << "XYInf_NumItems=1\r\nXYInf_#0_x=0\r\nXYInf_#0_y=-4\r\n";
  }

  platform::ScopedMessageRecorder m_messages;
  testsupport::ScratchFolder m_home, m_appData, m_fuselage;

 private:
  std::string m_savedHome, m_savedAppData, m_savedProjects;
};

TEST_F(PellantProjectDlgTest, NoEditionMeansEditionZeroAndNothingToTake) {
  CPellantProjectDlg dlg;
  dlg.show();
  EXPECT_EQ(dlg.GetEdition(), 0);
  for (int i = 0; i < CPellantProjectDlg::kEditionCount; ++i) EXPECT_EQ(dlg.GetEditionFolder(i), "");
  EXPECT_EQ(dlg.GetList()->topLevelItemCount(), 0);
  EXPECT_FALSE(dlg.GetOkButton()->isEnabled());
  EXPECT_FALSE(dlg.GetView3DButton()->isEnabled());
  // The documents folder is made when missing.
  EXPECT_TRUE(std::filesystem::is_directory(m_home.Path() + "Documents"));
  // Calls accept directly, past the disabled button, to show that accept itself refuses when
  // nothing is selected: one message, and the dialog stays open.
  dlg.accept();
  EXPECT_TRUE(dlg.isVisible());
  ASSERT_EQ(m_messages.messages.size(), 1u);
  EXPECT_EQ(m_messages.messages[0].text, "System error");
}

TEST_F(PellantProjectDlgTest, StoredEditionWinsOverTheFirstFound) {
  WriteProject(Edition("PellantLE") + "Wing");
  // Edition 2 has no folder here while edition 0 has a project. The stored number still wins, so
  // the list starts empty until SetEdition(0).
  CIniFile().WriteInt("SettingArchivioPellant", "ApplicazioneOrigine", 2);
  CPellantProjectDlg dlg;
  dlg.show();
  EXPECT_EQ(dlg.GetEdition(), 2);
  EXPECT_EQ(dlg.GetList()->topLevelItemCount(), 0);
  dlg.SetEdition(0);
  EXPECT_EQ(dlg.GetList()->topLevelItemCount(), 1);
}

TEST_F(PellantProjectDlgTest, ListsFoldersWithSettingsSortedAndDescribed) {
  const std::string root = Edition("Pellant");
  // Zeta is written before Alpha, so the order expected below cannot simply be that of creation.
  WriteProject(root + "Zeta");
  WriteProject(root + "Alpha");
  // A folder without settings and a loose file: neither may appear, which leaves two rows.
  std::filesystem::create_directories(root + "NoSettings");
  std::ofstream(root + "loose.txt") << "x";
  // The description comes from a folder of the same name under g_strProjectsFolder, not from the
  // wing project. Its <BR> is shown as a space.
  std::filesystem::create_directories(m_fuselage.Path() + "Alpha");
  std::ofstream(m_fuselage.Path() + "Alpha/Settings.ini") << "[Gen]\r\nDescrizione=Two<BR>lines\r\n";
  CPellantProjectDlg dlg;
  dlg.show();
  EXPECT_EQ(dlg.GetEdition(), 1);
  ASSERT_EQ(dlg.GetList()->topLevelItemCount(), 2);
  EXPECT_EQ(dlg.GetList()->topLevelItem(0)->text(0).toStdString(), "Alpha");
  EXPECT_EQ(dlg.GetList()->topLevelItem(0)->text(1).toStdString(), "Two lines");
  EXPECT_EQ(dlg.GetList()->topLevelItem(1)->text(0).toStdString(), "Zeta");
  // With no name asked for, the first row is the selected one.
  EXPECT_EQ(dlg.GetSelectedName(), "Alpha");
  EXPECT_TRUE(dlg.GetOkButton()->isEnabled());
  // The lower-case name finds Zeta, so the match ignores case.
  dlg.FillList("zeta");
  EXPECT_EQ(dlg.GetSelectedName(), "Zeta");
  // The preview opens the project's drawing while "Show preview" is on.
  {
    // A document of its own writes the drawing file, and the block closes it before the dialog
    // reads that file.
    CDocCadData drawing;
    drawing.AttachDrawing(std::string(), nullptr);
    CCadEntity* line = drawing.GetDrawing().AddNew(nullptr);
    line->SetLinePath(0, 0, 200, 40);
    line->m_nKind = KIND_LINE;
    ASSERT_TRUE(drawing.Save(root + "Zeta/MainDraw.ts1", false));
  }
  // Switching the preview on loads the one line saved above, and switching it off empties the
  // dialog's document again.
  dlg.GetShowPreview()->setChecked(true);
  EXPECT_EQ(dlg.GetDocument()->GetDrawing().GetSize(), 1);
  dlg.GetShowPreview()->setChecked(false);
  EXPECT_EQ(dlg.GetDocument()->GetDrawing().GetSize(), 0);
  // Switched on once more so that the saved picture shows the preview.
  dlg.GetShowPreview()->setChecked(true);
  dlg.grab().save(QDir::current().filePath("PellantProjectDlg169.png"));
}

TEST_F(PellantProjectDlgTest, SceneFileEnablesView3DAndHidesTheRibsGroup) {
  const std::string folder = Edition("PellantCam") + "Wing/";
  WriteProject(folder);
  {
    CScene3D scene;
    // Set to visible explicitly, so the 0 found after loading must come from LoadScene and not
    // from the file.
    scene.groups.FindOrAdd("Ribs with building tabs")->visible = 1;
    scene.groups.FindOrAdd("Wing");
    ASSERT_TRUE(scene.Save(folder + "3D.k3v", 1));
  }
  CPellantProjectDlg dlg;
  dlg.show();
  EXPECT_TRUE(dlg.GetView3DButton()->isEnabled());
  CScene3D scene;
  ASSERT_TRUE(CPellantProjectDlg::LoadScene(folder + "3D.k3v", scene));
  EXPECT_EQ(scene.groups.FindOrAdd("Ribs with building tabs")->visible, 0);
  EXPECT_EQ(scene.groups.FindOrAdd("Wing")->visible, 1);
  // The button is brought up to date when the list is filled, so FillList has to follow the
  // removal.
  std::filesystem::remove(folder + "3D.k3v");
  dlg.FillList("Wing");
  EXPECT_FALSE(dlg.GetView3DButton()->isEnabled());
}

TEST_F(PellantProjectDlgTest, OkReadsTheProjectOrRefusesItByName) {
  const std::string root = Edition("PellantLE");
  WriteProject(root + "Good");
  WriteProject(root + "Broken", false);
  CPellantProjectDlg dlg;
  dlg.show();
  dlg.GetShowPreview()->setChecked(true);
  dlg.FillList("Broken");
  // A failed read leaves no result and keeps the dialog open, so the same dialog can go on to take
  // another project below.
  dlg.accept();
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_EQ(dlg.GetResult(), nullptr);
  ASSERT_EQ(m_messages.messages.size(), 1u);
  EXPECT_NE(m_messages.messages[0].text.find("'Broken'"), std::string::npos);
  dlg.FillList("Good");
  dlg.accept();
  EXPECT_FALSE(dlg.isVisible());
  ASSERT_NE(dlg.GetResult(), nullptr);
  EXPECT_DOUBLE_EQ(dlg.GetResult()->dCordaRoot, 200.0);
  // Two upper points and one lower point from WriteProject.
  EXPECT_EQ(dlg.GetResult()->outline.GetSize(), 3);
  // The default of -1 tells a missing key from a stored 0, which matters for the edition on the
  // next line.
  EXPECT_EQ(CIniFile().GetInt("SettingArchivioPellant", "ShowPreview", -1), 1);
  EXPECT_EQ(CIniFile().GetInt("SettingArchivioPellant", "ApplicazioneOrigine", -1), 0);
}

TEST_F(PellantProjectDlgTest, ADottedFolderIsReadUnderItsOwnNameAndAbsurdSizesAreRefused) {
  const std::string root = Edition("PellantLE");
  // The part after the dot must not be taken for a file extension.
  WriteProject(root + "My.Wing");
  WriteProject(root + "Huge");
  {
    // The same airfoil on a chord of 1e300 mm.
    std::ifstream in(root + "Huge/Settings.ini", std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration. The whole text is in memory before the same file is rewritten.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 15 is the length of "CordaRootMM=200", so the old value is replaced whole.
    text.replace(text.find("CordaRootMM=200"), 15, "CordaRootMM=1e300");
    std::ofstream(root + "Huge/Settings.ini", std::ios::binary) << text;
  }
  CPellantProjectDlg dlg;
  dlg.show();
  dlg.FillList("Huge");
  // The file can be read, but the chord of 1e300 is refused because of its size, with a message of
  // its own.
  dlg.accept();
  EXPECT_TRUE(dlg.isVisible());
  ASSERT_EQ(m_messages.messages.size(), 1u);
  EXPECT_NE(m_messages.messages[0].text.find("beyond what a wing can have"), std::string::npos);
  dlg.FillList("My.Wing");
  dlg.accept();
  EXPECT_FALSE(dlg.isVisible()) << "no folder My-Wing is looked for";
  ASSERT_NE(dlg.GetResult(), nullptr);
  EXPECT_DOUBLE_EQ(dlg.GetResult()->dCordaRoot, 200.0);
  // Still only the message about Huge: the dotted project was accepted without one.
  EXPECT_EQ(m_messages.messages.size(), 1u);
}

}  // namespace
