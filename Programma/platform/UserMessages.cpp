// The process-wide user-interface binding and its default headless form.
#include "platform/UserMessages.h"

#include <cstdio>

#include "platform/StringTable.h"

namespace platform {
namespace {

int FirstButton(MsgButtons buttons) {
  return buttons == MsgButtons::Ok || buttons == MsgButtons::OkCancel ? IDOK : IDYES;
}

class NullProgress : public IProgress {
 public:
  void SetText(const std::string&) override {}
  void SetPosition(long long, long long) override {}
  bool IsStopRequested() const override { return false; }
};

// Without a window system: messages go to stderr and every box takes its first button.
class HeadlessUserInterface : public IUserInterface {
 public:
  int ShowMessage(const std::string& text, MsgIcon, MsgButtons buttons) override {
    std::fprintf(stderr, "%s\n", text.c_str());
    return FirstButton(buttons);
  }
  std::unique_ptr<IProgress> CreateProgress(const std::string&, ProgressKind) override {
    return std::make_unique<NullProgress>();
  }
  void BeginWaitCursor() override {}
  void EndWaitCursor() override {}
  bool BrowseForFolder(const std::string&, const std::string&, bool, std::string*) override { return false; }
  bool PromptSaveFile(const std::string&, const std::string&, const std::string&, std::string*) override {
    return false;
  }
  bool PromptOpenFile(const std::string&, const std::string&, const std::string&, std::string*) override {
    return false;
  }
};

HeadlessUserInterface g_headless;
IUserInterface* g_pUserInterface = &g_headless;

}  // namespace

void SetUserInterface(IUserInterface* ui) { g_pUserInterface = ui ? ui : &g_headless; }

IUserInterface& GetUserInterface() { return *g_pUserInterface; }

int MessageBox(const std::string& text, MsgIcon icon, MsgButtons buttons) {
  return g_pUserInterface->ShowMessage(text, icon, buttons);
}

int MessageBox(unsigned stringId, MsgIcon icon, MsgButtons buttons) {
  return MessageBox(LoadString(stringId), icon, buttons);
}

void Beep() { g_pUserInterface->Beep(); }

bool IsShiftDown() { return g_pUserInterface->IsShiftDown(); }

WaitCursor::WaitCursor() { g_pUserInterface->BeginWaitCursor(); }

WaitCursor::~WaitCursor() { g_pUserInterface->EndWaitCursor(); }

}  // namespace platform
