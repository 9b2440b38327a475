// Qt Widgets binding of the user-interface facilities.
#pragma once

#include "platform/UserMessages.h"

class QWidget;

namespace platform {

class QtUserInterface : public IUserInterface {
 public:
  int ShowMessage(const std::string& text, MsgIcon icon, MsgButtons buttons) override;
  std::unique_ptr<IProgress> CreateProgress(const std::string& caption) override;
  void BeginWaitCursor() override;
  void EndWaitCursor() override;
  void PumpMessages() override;
  bool BrowseForFolder(const std::string& title, const std::string& startFolder,
                       bool hideNewFolderButton, std::string* chosen) override;
};

}  // namespace platform
