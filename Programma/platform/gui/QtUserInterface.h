// Qt Widgets binding of the user-interface facilities; the progress display is left to the
// shared controls, whose binding derives from this one.
#pragma once

#include "platform/UserMessages.h"

class QWidget;

namespace platform {

class QtUserInterface : public IUserInterface {
 public:
  int ShowMessage(const std::string& text, MsgIcon icon, MsgButtons buttons) override;
  void BeginWaitCursor() override;
  void EndWaitCursor() override;
  void PumpMessages() override;
  void Beep() override;
  bool IsShiftDown() override;
  bool BrowseForFolder(const std::string& title, const std::string& startFolder, bool hideNewFolderButton,
                       std::string* chosen) override;
  bool PromptSaveFile(const std::string& defaultName, const std::string& defaultExtension,
                      const std::string& filter, std::string* chosen) override;
  bool PromptOpenFile(const std::string& initialName, const std::string& defaultExtension,
                      const std::string& filter, std::string* chosen) override;
};

}  // namespace platform
