// Headless binding of the user interface that records what model code shows and answers
// message boxes from a script. Tests install it with ScopedMessageRecorder.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/UserMessages.h"

namespace platform {

struct RecordedMessage {
  std::string text;
  MsgIcon icon;
  MsgButtons buttons;
};

class MessageRecorder : public IUserInterface {
 public:
  int ShowMessage(const std::string& text, MsgIcon icon, MsgButtons buttons) override;
  std::unique_ptr<IProgress> CreateProgress(const std::string& caption, ProgressKind kind) override;
  void BeginWaitCursor() override {
    ++m_nWaitDepth;
    ++m_nWaitCount;
  }
  void EndWaitCursor() override { --m_nWaitDepth; }
  bool CheckEscape() override;
  void Beep() override { ++m_nBeepCount; }
  bool IsShiftDown() override { return m_bShiftDown; }
  // Records the call in browseStartFolders and answers with the next queued folder (none: cancel).
  bool BrowseForFolder(const std::string& title, const std::string& startFolder, bool hideNewFolderButton,
                       std::string* chosen) override;
  void QueueFolder(std::string folder) { m_folders.push_back(std::move(folder)); }
  // Records the call in savePrompts and answers with the next queued file (none: cancel).
  bool PromptSaveFile(const std::string& defaultName, const std::string& defaultExtension,
                      const std::string& filter, std::string* chosen) override;
  void QueueSaveFile(std::string path) { m_saveFiles.push_back(std::move(path)); }
  // Records the call in openPrompts and answers with the next queued file (none: cancel).
  bool PromptOpenFile(const std::string& initialName, const std::string& defaultExtension,
                      const std::string& filter, std::string* chosen) override;
  void QueueOpenFile(std::string path) { m_openFiles.push_back(std::move(path)); }

  // Answers given to the next boxes, in order; without one a box answers its first button.
  void QueueAnswer(int answer) { m_answers.push_back(answer); }
  // The n-th CheckEscape call (1-based) answers true; 0 never.
  void PressEscapeAt(int call) { m_nEscapeAt = call; }
  // Progress displays that offer STOP stop after this many SetPosition calls in total; 0 never.
  void StopProgressAfter(int calls) { m_nStopAfter = calls; }

  std::vector<RecordedMessage> messages;
  std::vector<std::string> progressCaptions;
  // The kind of each display, in the order they were opened.
  std::vector<ProgressKind> progressKinds;
  // How many times a display that offers STOP answered that a stop was requested.
  int m_nStopAnswers = 0;
  std::vector<std::string> progressTexts;
  std::vector<std::pair<long long, long long>> progressPositions;
  int m_nWaitDepth = 0;
  int m_nWaitCount = 0;
  int m_nBeepCount = 0;
  // What IsShiftDown answers.
  bool m_bShiftDown = false;

  std::vector<std::string> browseStartFolders;
  struct SavePrompt {
    std::string defaultName, defaultExtension, filter;
  };
  std::vector<SavePrompt> savePrompts;
  // Same fields: the initial name, the default extension and the filter.
  std::vector<SavePrompt> openPrompts;
  int m_nStopAfter = 0;

 private:
  std::deque<int> m_answers;
  std::deque<std::string> m_folders;
  std::deque<std::string> m_saveFiles;
  std::deque<std::string> m_openFiles;
  int m_nEscapeAt = 0;
  int m_nEscapeCalls = 0;
};

// Installs a recorder for its lifetime and restores the previous binding afterwards.
class ScopedMessageRecorder : public MessageRecorder {
 public:
  ScopedMessageRecorder();
  ~ScopedMessageRecorder() override;

 private:
  IUserInterface* m_pPrevious;
};

}  // namespace platform
