// Saving the project from the wizard: the name and overwrite checks before the project folder is
// written, and the question asked when the user leaves the wizard.
#include <filesystem>

#include "platform/UserMessages.h"
#include "project/Progetto.h"

namespace {

constexpr unsigned kMsgNoName = 64073;
constexpr unsigned kMsgOverwrite = 64074;
constexpr unsigned kMsgSaveOnExit = 64439;
constexpr unsigned kMsgExitUnsaved = 64628;
constexpr unsigned kMsgCannotSave = 64629;
// Pages whose wizard-Next handling takes over their fields before the save on exit.
constexpr int kPagesTakenOverOnExit = 4;

// Makes two spellings of a folder comparable: "Projects/Wing//" and "projects/wing" give the same
// key. A lone "/" is kept.
std::string FolderKey(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  for (char& c : folder) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folder;
}

}  // namespace

int CProgetto::IsNameTakenByOtherProject() const {
  const std::string folder = GetProjectFolder(name);
  // The folder the project was last saved in is its own, so saving there again needs no question.
  if (FolderKey(folder) == FolderKey(GetProjectFolder(savedName))) return 0;
  std::error_code ec;
  return std::filesystem::is_directory(folder, ec) ? 1 : 0;
}

// 1 tells the caller to stop, 0 to go on; the question appears just when the folder belongs to
// another project.
int CProgetto::ConfirmOverwrite() {
  if (!IsNameTakenByOtherProject()) return 0;
  const int answer =
      platform::MessageBox(kMsgOverwrite, platform::MsgIcon::Question, platform::MsgButtons::YesNo);
  return answer == platform::IDYES ? 0 : 1;
}

int CProgetto::SaveCurrentStatus() {
  // Comes first so that the empty check and the overwrite check see the name that will be saved.
  SanitizeProjectName(name);
  if (name.empty()) {
    platform::MessageBox(kMsgNoName, platform::MsgIcon::None, platform::MsgButtons::Ok);
    return 0;
  }
  if (ConfirmOverwrite()) return 0;
  bool reported = false;
  if (!SaveSettings(&reported)) {
    // SaveSettings sets the flag when it has told the user itself, which avoids a second message.
    if (!reported) platform::MessageBox(kMsgCannotSave, platform::MsgIcon::Stop, platform::MsgButtons::Ok);
    return 0;
  }
  return 1;
}

// 1 lets the wizard close, 0 keeps it open; Cancel gives 0.
int CProgetto::QueryExit() {
  if (modified == 0) return 1;
  const int answer = platform::MessageBox(kMsgSaveOnExit, platform::MsgIcon::Question,
                                          platform::MsgButtons::YesNoCancelDefaultNo);
  if (answer == platform::IDNO) return 1;
  if (answer != platform::IDYES) return 0;
  // On pages 0 to 3 the Next handling runs first, so that the save includes their fields.
  if (m_pSheet && m_pSheet->GetActiveIndex() < kPagesTakenOverOnExit) m_pSheet->RunActivePageWizardNext();
  if (SaveCurrentStatus()) return 1;
  // The save failed or was declined, so leaving now needs a separate Yes.
  return platform::MessageBox(kMsgExitUnsaved, platform::MsgIcon::Question, platform::MsgButtons::YesNo) ==
                 platform::IDYES
             ? 1
             : 0;
}
