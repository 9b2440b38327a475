// Saving from the wizard: the name as the folder's, the overwrite question and its answers, a save
// that fails, and the question asked when the user leaves the wizard.
#include <filesystem>
#include <functional>
#include <map>

#include "support/ProjectTestSupport.h"

namespace fs = std::filesystem;
using platform::IDCANCEL;
using platform::IDNO;
using platform::IDOK;
using platform::IDYES;
using platform::MsgButtons;
using platform::MsgIcon;

namespace {

using WizardSave = ProjectTest;

constexpr const char* kNoName = "You must insert a name for this Project";
constexpr const char* kOverwrite =
    "A Project with this name is already in archive. Are you sure you want to overwrite it?";
constexpr const char* kSaveOnExit = "You asked to exit the Wizard, do you want to save actual data?";
constexpr const char* kExitUnsaved =
    "The Project has not been saved, will you Exit anyway (last changes will be lost)?";
constexpr const char* kCannotSave = "I cannot save this project, severe error on Folder creation";

// Every file under the folder with its bytes.
std::map<std::string, std::vector<uint8_t>> Snapshot(const std::string& folder) {
  // The map is keyed by the full path, so two snapshots are equal only when the same files hold
  // the same bytes. Empty folders leave no trace in it.
  std::map<std::string, std::vector<uint8_t>> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files[entry.path().string()] = testsupport::ReadBytes(entry.path().string());
  return files;
}

// Stands in for the wizard's sheet: it reports a chosen page index and counts how often the page's
// Next is run, without showing a window.
class RecordingSheet : public IProgettoSheet {
 public:
  explicit RecordingSheet(int index) : m_nIndex(index) {}
  int GetActiveIndex() const override { return m_nIndex; }
  void RunActivePageWizardNext() override { ++m_nNextCalls; }
  // A count of zero goes with the null page below, so code that walks the pages has none to visit.
  int GetPageCount() const override { return 0; }
  IProgettoPage* GetPage(int) override { return nullptr; }
  void SetActivePage(int index) override { m_nIndex = index; }
  int m_nIndex;
  int m_nNextCalls = 0;
};

}  // namespace

// A name is trimmed and cleaned before it becomes a folder: the outer blanks of " My/Plane? " go,
// and the slash and question mark each become a dash, giving "My-Plane-". The cleaned name is
// written back into the record.
TEST_F(WizardSave, TheNameIsSanitisedAndAnEmptyOneRefused) {
  CProgetto p(1, "");
  p.name = " My/Plane? ";
  ASSERT_EQ(p.SaveCurrentStatus(), 1);
  EXPECT_EQ(p.name, "My-Plane-");
  EXPECT_EQ(testsupport::FolderNames(m_projects.Path()), (std::vector<std::string>{"My-Plane-"}));
  EXPECT_TRUE(testsupport::Exists(m_projects.File("My-Plane-/Settings.ini")));
  // A successful save records the cleaned name as the saved one and clears the modified flag.
  EXPECT_EQ(std::tuple(p.savedName, p.savedOnce, p.modified), std::tuple(std::string("My-Plane-"), 1, 0));
  EXPECT_TRUE(m_messages.messages.empty());

  // Blanks and a tab trim to nothing. The name is emptied in the record even though the save is
  // refused, and the modified flag stays at 1.
  CProgetto blank(1, "");
  blank.name = "  \t ";
  blank.modified = 1;
  EXPECT_EQ(blank.SaveCurrentStatus(), 0);
  EXPECT_EQ(blank.name, "");
  ASSERT_EQ(m_messages.messages.size(), 1u);
  EXPECT_EQ(m_messages.messages[0].text, kNoName);
  EXPECT_EQ(m_messages.messages[0].icon, MsgIcon::None);
  EXPECT_EQ(m_messages.messages[0].buttons, MsgButtons::Ok);
  // The refused save made no folder; the one listed comes from the first project.
  EXPECT_EQ(testsupport::FolderNames(m_projects.Path()), (std::vector<std::string>{"My-Plane-"}));
  EXPECT_EQ(blank.modified, 1);
}

TEST_F(WizardSave, AnotherProjectsFolderIsOverwrittenOnlyAfterYes) {
  {
    // This record is gone before the next ones are made, so the conflict below is with a folder on
    // disk and not with a live object.
    CProgetto alpha(1, "");
    alpha.name = "Alpha";
    alpha.Descrizione = "the first";
    ASSERT_EQ(alpha.SaveCurrentStatus(), 1);
  }
  testsupport::WriteText(m_projects.File("Alpha/notes.txt"), "kept");
  // The snapshot also covers notes.txt, a file no project wrote, so a refused overwrite that
  // emptied the folder would be noticed too.
  const auto before = Snapshot(m_projects.Path());

  // The second spelling shows that names are compared without regard to case, even where the file
  // system would allow both folders.
  for (const char* name : {"Alpha", "ALPHA"}) {
    SCOPED_TRACE(name);
    // Messages pile up in the recorder, so they are cleared to make index 0 this pass's question.
    m_messages.messages.clear();
    CProgetto other(1, "");
    other.name = name;
    other.Descrizione = "the second";
    m_messages.QueueAnswer(IDNO);
    // The query shows no message itself: after it and the save together just one is recorded.
    EXPECT_EQ(other.IsNameTakenByOtherProject(), 1);
    EXPECT_EQ(other.SaveCurrentStatus(), 0);
    ASSERT_EQ(m_messages.messages.size(), 1u);
    EXPECT_EQ(m_messages.messages[0].text, kOverwrite);
    EXPECT_EQ(m_messages.messages[0].icon, MsgIcon::Question);
    EXPECT_EQ(m_messages.messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(Snapshot(m_projects.Path()), before) << "the other project's folder byte for byte";
    EXPECT_EQ(other.savedOnce, 0);
  }

  CProgetto other(1, "");
  other.name = "Alpha";
  other.Descrizione = "the second";
  m_messages.QueueAnswer(IDYES);
  EXPECT_EQ(other.SaveCurrentStatus(), 1);
  EXPECT_EQ(CProgetto::GetProjectDescription("Alpha"), "the second");
  // A saved project asks nothing when it is saved again.
  m_messages.messages.clear();
  // Once saved, the folder belongs to this record, so its own name no longer counts as taken.
  EXPECT_EQ(other.IsNameTakenByOtherProject(), 0);
  EXPECT_EQ(other.SaveCurrentStatus(), 1);
  EXPECT_TRUE(m_messages.messages.empty());
}

TEST_F(WizardSave, ARenameThatOnlyChangesCaseStaysInTheSameFolder) {
  CProgetto p(1, "");
  p.name = "Alpha";
  ASSERT_EQ(p.SaveCurrentStatus(), 1);
  // The saved name is still "Alpha" while the new one is "alpha". The two differ in case alone, so
  // the save goes on into the existing folder, and the description is read back under the old
  // spelling.
  p.name = "alpha";
  p.Descrizione = "renamed";
  EXPECT_EQ(p.IsNameTakenByOtherProject(), 0);
  ASSERT_EQ(p.SaveCurrentStatus(), 1);
  EXPECT_TRUE(m_messages.messages.empty());
  EXPECT_EQ(testsupport::FolderNames(m_projects.Path()), (std::vector<std::string>{"Alpha"}));
  EXPECT_EQ(CProgetto::GetProjectDescription("Alpha"), "renamed");
}

TEST_F(WizardSave, AFolderThatCannotBeMadeIsReported) {
  // A plain file holds the folder's name.
  testsupport::WriteText(m_projects.File("Blocked"), "a file");
  CProgetto p(1, "");
  p.name = "Blocked";
  p.modified = 1;
  // The single message is the failure, so a plain file of that name does not raise the overwrite
  // question.
  EXPECT_EQ(p.SaveCurrentStatus(), 0);
  ASSERT_EQ(m_messages.messages.size(), 1u);
  EXPECT_EQ(m_messages.messages[0].text, kCannotSave);
  EXPECT_EQ(m_messages.messages[0].icon, MsgIcon::Stop);
  EXPECT_EQ(testsupport::ReadText(m_projects.File("Blocked")), "a file");
  // The record still counts as unsaved and modified, so leaving the wizard afterwards would still
  // ask.
  EXPECT_EQ(std::pair(p.savedOnce, p.modified), std::pair(0, 1));
}

// Each case queues the user's answers, calls QueryExit once and compares its result, the messages
// in order, the Next calls and whether a project reached the disk.
TEST_F(WizardSave, LeavingTheWizardAsksAndSavesAsAnswered) {
  struct Case {
    const char* name;
    int modified;
    const char* projectName;  // blanks make the save fail
    // The index the sheet reports. After Yes, the page's Next is run once for 0 and 3 and not at
    // all for 4.
    int activePage;
    // One answer per message in the order shown, including the OK that closes the plain message
    // about the missing name.
    std::vector<int> answers;
    // 1 lets the user leave, 0 keeps the wizard open.
    int result;
    std::vector<std::string> texts;
    int nextCalls;
    bool saved;
  } cases[] = {
      {"unmodified", 0, "P", 1, {}, 1, {}, 0, false},
      {"cancel", 1, "P", 1, {IDCANCEL}, 0, {kSaveOnExit}, 0, false},
      {"no", 1, "P", 1, {IDNO}, 1, {kSaveOnExit}, 0, false},
      {"yes on page 3", 1, "P", 3, {IDYES}, 1, {kSaveOnExit}, 1, true},
      {"yes on page 4", 1, "P", 4, {IDYES}, 1, {kSaveOnExit}, 0, true},
      {"yes, save fails, stay",
       1,
       " ",
       0,
       {IDYES, IDOK, IDNO},
       0,
       {kSaveOnExit, kNoName, kExitUnsaved},
       1,
       false},
      {"yes, save fails, exit",
       1,
       " ",
       0,
       {IDYES, IDOK, IDYES},
       1,
       {kSaveOnExit, kNoName, kExitUnsaved},
       1,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_messages.messages.clear();
    // A folder left by an earlier case would raise the overwrite question, which has no queued
    // answer here, and would make the check for Settings.ini pass wrongly.
    fs::remove_all(m_projects.File("P"));
    CProgetto p(1, "");
    RecordingSheet sheet(c.activePage);
    p.m_pSheet = &sheet;
    p.name = c.projectName;
    p.modified = c.modified;
    for (int answer : c.answers) m_messages.QueueAnswer(answer);
    EXPECT_EQ(p.QueryExit(), c.result);
    std::vector<std::string> texts;
    for (const auto& m : m_messages.messages) texts.push_back(m.text);
    EXPECT_EQ(texts, c.texts);
    // Whenever something is shown, the first message is the exit question, with No as its default
    // button.
    if (!texts.empty()) EXPECT_EQ(m_messages.messages[0].buttons, MsgButtons::YesNoCancelDefaultNo);
    // Three messages appear only when the save failed; the last asks whether to leave regardless.
    if (texts.size() == 3) EXPECT_EQ(m_messages.messages[2].buttons, MsgButtons::YesNo);
    EXPECT_EQ(sheet.m_nNextCalls, c.nextCalls);
    EXPECT_EQ(testsupport::Exists(m_projects.File("P/Settings.ini")), c.saved);
  }
  // A record without a sheet saves straight away.
  CProgetto direct(1, "");
  direct.name = "Q";
  direct.modified = 1;
  m_messages.QueueAnswer(IDYES);
  EXPECT_EQ(direct.QueryExit(), 1);
  EXPECT_TRUE(testsupport::Exists(m_projects.File("Q/Settings.ini")));
}

namespace {

// A sheet whose STL settings dialog runs the given edit and answers OK or Cancel.
class StlSettingsSheet : public RecordingSheet {
 public:
  StlSettingsSheet() : RecordingSheet(0) {}
  int RunStlSettingsDialog() override {
    // The edit runs before the answer is returned, as a user changes boxes before closing the
    // dialog.
    ++m_nRuns;
    if (edit) edit();
    return answer;
  }
  std::function<void()> edit;
  int answer = 0;
  int m_nRuns = 0;
};

}  // namespace

// Cancel without a change keeps the built model valid. OK makes it stale even when nothing
// changed, and a changed box makes it stale even after Cancel.
TEST_F(WizardSave, StlSettingsMakeTheModelStaleAfterOkOrAChangedBoxOnly) {
  CProgetto p(1, UnpackSampleProject());
  StlSettingsSheet sheet;
  p.m_pSheet = &sheet;
  struct Case {
    int answer;
    bool toggleBox;
    int staleExpected;
  };
  for (const Case c : {Case{0, false, 0}, Case{0, true, 1}, Case{1, false, 1}}) {
    // The earlier case may have left stage 0 stale, so it is built again to start each case from a
    // valid model.
    ASSERT_EQ(p.BuildModelUpToStage(0), 1);
    sheet.answer = c.answer;
    // The edit refers to this pass's case by reference, so it has to be set anew on each pass.
    sheet.edit = [&] {
      // Flipping the box changes it whatever value the sample project holds.
      if (c.toggleBox) p.APPLY_APPROX_BASE_LONG_X = !p.APPLY_APPROX_BASE_LONG_X;
    };
    EXPECT_EQ(p.EditStlSettings(), c.answer);
    EXPECT_EQ(p.m_Stages.valid[0] == 0, c.staleExpected == 1) << c.answer << c.toggleBox;
  }
  EXPECT_EQ(sheet.m_nRuns, 3);
  // The sheet is declared after the project and so destroyed before it; clearing the pointer keeps
  // the project from holding a dangling one.
  p.m_pSheet = nullptr;
}
