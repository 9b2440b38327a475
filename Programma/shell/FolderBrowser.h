// The folder-selection dialog with a start folder shared by every instance.
#pragma once

#include <string>

class CFolderBrowser {
 public:
  // Sets the shared start folder g_strBrowseStartFolder to `startFolder`, or to the current
  // directory when it is empty.
  CFolderBrowser(bool hideNewFolderButton, const std::string& startFolder);
  virtual ~CFolderBrowser() = default;

  void SetTitle(const std::string& title) { m_strTitle = title; }
  // The folder chosen by the last Browse.
  const std::string& GetFolder() const { return m_strFolder; }
  // Shows the dialog on the shared start folder; IDOK (1) when a folder was chosen, else IDCANCEL (2).
  virtual int Browse();

 private:
  bool m_bHideNewFolderButton;
  std::string m_strTitle;
  std::string m_strFolder;
};
