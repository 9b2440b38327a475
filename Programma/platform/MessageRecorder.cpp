// Recording binding of the user interface for headless tests.
#include "platform/MessageRecorder.h"

namespace platform {
namespace {

// Stands in for the user interface: calls are logged in the recorder's public vectors, and answers
// come from queues that a test fills beforehand, first in, first out. An empty queue gives a
// default answer, so nothing waits for a user. Progress displays write straight into the recorder
// that made them, which must therefore outlive them. ScopedMessageRecorder makes itself the
// current binding and puts the earlier one back.
class RecordingProgress : public IProgress {
 public:
  RecordingProgress(MessageRecorder& owner, ProgressKind kind) : m_owner(owner), m_kind(kind) {}
  void SetText(const std::string& text) override { m_owner.progressTexts.push_back(text); }
  void SetPosition(long long pos, long long total) override {
    m_owner.progressPositions.emplace_back(pos, total);
  }
  // Only a display with STOP can be stopped, as on screen.
  bool IsStopRequested() const override {
    // The count covers all displays of this recorder: with m_nStopAfter 3, two positions from an
    // earlier display and one from this one already request a stop.
    const bool stop = m_kind == ProgressKind::Stoppable && m_owner.m_nStopAfter > 0 &&
                      static_cast<int>(m_owner.progressPositions.size()) >= m_owner.m_nStopAfter;
    if (stop) ++m_owner.m_nStopAnswers;
    return stop;
  }

 private:
  MessageRecorder& m_owner;
  ProgressKind m_kind;
};

}  // namespace

int MessageRecorder::ShowMessage(const std::string& text, MsgIcon icon, MsgButtons buttons) {
  messages.push_back({text, icon, buttons});
  if (!m_answers.empty()) {
    int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
  }
  // OkCancel answers IDOK; the button sets not named here answer IDYES.
  return buttons == MsgButtons::Ok || buttons == MsgButtons::OkCancel ? IDOK : IDYES;
}

std::unique_ptr<IProgress> MessageRecorder::CreateProgress(const std::string& caption, ProgressKind kind) {
  progressCaptions.push_back(caption);
  progressKinds.push_back(kind);
  return std::make_unique<RecordingProgress>(*this, kind);
}

// Counts first, so the first call compares 1 and an m_nEscapeAt of 0 is not met.
bool MessageRecorder::CheckEscape() { return ++m_nEscapeCalls == m_nEscapeAt; }

bool MessageRecorder::BrowseForFolder(const std::string&, const std::string& startFolder, bool,
                                      std::string* chosen) {
  browseStartFolders.push_back(startFolder);
  if (m_folders.empty()) return false;
  // The queued folder is used up even when chosen is null.
  if (chosen) *chosen = m_folders.front();
  m_folders.pop_front();
  return true;
}

bool MessageRecorder::PromptSaveFile(const std::string& defaultName, const std::string& defaultExtension,
                                     const std::string& filter, std::string* chosen) {
  savePrompts.push_back({defaultName, defaultExtension, filter});
  if (m_saveFiles.empty()) return false;
  if (chosen) *chosen = m_saveFiles.front();
  m_saveFiles.pop_front();
  return true;
}

bool MessageRecorder::PromptOpenFile(const std::string& initialName, const std::string& defaultExtension,
                                     const std::string& filter, std::string* chosen) {
  openPrompts.push_back({initialName, defaultExtension, filter});
  if (m_openFiles.empty()) return false;
  if (chosen) *chosen = m_openFiles.front();
  m_openFiles.pop_front();
  return true;
}

ScopedMessageRecorder::ScopedMessageRecorder() : m_pPrevious(&GetUserInterface()) { SetUserInterface(this); }

// Nested recorders must end in reverse order, or a stale binding comes back.
ScopedMessageRecorder::~ScopedMessageRecorder() { SetUserInterface(m_pPrevious); }

}  // namespace platform
