// Folder selection through the user-interface binding.
#include "shell/FolderBrowser.h"

#include <filesystem>

#include "platform/UserMessages.h"
#include "shell/Globals.h"

// Construction already writes the shared start folder, so among several browsers the one
// constructed last decides where the next Browse of each of them opens.
CFolderBrowser::CFolderBrowser(bool hideNewFolderButton, const std::string& startFolder)
    : m_bHideNewFolderButton(hideNewFolderButton) {
  if (!startFolder.empty()) {
    g_strBrowseStartFolder = startFolder;
  } else {
    std::error_code ec;
    auto current = std::filesystem::current_path(ec);
    // An unreadable current directory does not throw here; the start folder just becomes empty.
    g_strBrowseStartFolder = ec ? std::string() : current.string();
  }
}

int CFolderBrowser::Browse() {
  // Cleared first, so after a cancelled dialog GetFolder returns an empty text and not the
  // previous choice.
  m_strFolder.clear();
  std::string chosen;
  if (!platform::GetUserInterface().BrowseForFolder(m_strTitle, g_strBrowseStartFolder,
                                                    m_bHideNewFolderButton, &chosen))
    return platform::IDCANCEL;
  m_strFolder = chosen;
  return platform::IDOK;
}
