// How model code reaches the user: message boxes, progress sinks and the wait cursor.
// The program binds these to widgets; tests bind them to a recorder.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {

enum class MsgIcon { None, Information, Exclamation, Stop, Question };
// YesNoCancelDefaultNo: Yes, No and Cancel with No as the default button.
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, YesNoCancelDefaultNo };

// Answers of a message box, with the values the program compares against.
enum MsgAnswer : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// Which progress window a long operation asks for. Only a caller that polls IsStopRequested
// between steps, often enough to end within about a second, asks for Stoppable (STOP); Loading is
// the file-loading window, whose Cancel the reader never reads here (it stays disabled).
enum class ProgressKind { BarOnly, Stoppable, Loading };

// A long operation's progress display with a stop flag.
class IProgress {
 public:
  virtual ~IProgress() = default;
  virtual void SetText(const std::string& text) = 0;
  // Shows pos out of total (a percentage bar); total 0 shows nothing.
  virtual void SetPosition(long long pos, long long total) = 0;
  // True once the user asked to stop (the STOP button); always false for a display that offers
  // no STOP.
  virtual bool IsStopRequested() const = 0;
};

class IUserInterface {
 public:
  virtual ~IUserInterface() = default;
  // Shows a modal message box captioned with the application title; returns a MsgAnswer.
  virtual int ShowMessage(const std::string& text, MsgIcon icon, MsgButtons buttons) = 0;
  // Opens a progress display of the given kind; it closes when the returned object is destroyed.
  virtual std::unique_ptr<IProgress> CreateProgress(const std::string& caption, ProgressKind kind) = 0;
  virtual void BeginWaitCursor() = 0;
  virtual void EndWaitCursor() = 0;
  // Lets the user interface process pending events during long work.
  virtual void PumpMessages() {}
  // True when Escape was pressed since the last call (long loops poll it).
  virtual bool CheckEscape() { return false; }
  // Sounds the system beep that answers a refused action.
  virtual void Beep() {}
  // True while a Shift key is held down.
  virtual bool IsShiftDown() { return false; }
  // The platform's folder-selection dialog; true and *chosen set when a folder was chosen.
  virtual bool BrowseForFolder(const std::string& title, const std::string& startFolder,
                               bool hideNewFolderButton, std::string* chosen) = 0;
  // The platform's file dialog for saving, opened on the default file name, with the default
  // extension and a filter in the program's form ("Text (*.ext)|*.ext||"), read-only box hidden,
  // asking before an existing file is replaced; true and *chosen set when a file was chosen.
  virtual bool PromptSaveFile(const std::string& defaultName, const std::string& defaultExtension,
                              const std::string& filter, std::string* chosen) = 0;
  // The platform's file dialog for opening an existing file, opened on the initial file name
  // (which may be a mask such as "*.qvmp"), with the default extension (empty: none) and a filter
  // in the program's form, read-only box hidden; true and *chosen set when a file was chosen.
  virtual bool PromptOpenFile(const std::string& initialName, const std::string& defaultExtension,
                              const std::string& filter, std::string* chosen) = 0;
};

// The process-wide binding; null restores the default headless one (messages go to stderr,
// every box answers its first button).
void SetUserInterface(IUserInterface* ui);
IUserInterface& GetUserInterface();

// Message box by text or by string id.
int MessageBox(const std::string& text, MsgIcon icon = MsgIcon::Exclamation,
               MsgButtons buttons = MsgButtons::Ok);
int MessageBox(unsigned stringId, MsgIcon icon = MsgIcon::Exclamation, MsgButtons buttons = MsgButtons::Ok);

// The system beep through the process-wide binding.
void Beep();
// The Shift key's state through the process-wide binding.
bool IsShiftDown();

// Shows the wait cursor for its lifetime.
class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace platform
