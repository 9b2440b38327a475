// The command-line interpreter: the order of the steps that both views share, and the CAD view's
// steps with the menu hand-off that runs a keyword as if typed.
#include "cad/view/CommandInterpreter.h"

#include "cad/view/EditPanel.h"
#include "cad/view/ViewCad.h"
#include "shell/CommandCatalog.h"
#include "shell/SeException.h"

// Splits a typed line at its blanks and hands the words one by one to RunCommandWord, which offers
// each to the running command, then as a point, then as a keyword, until something takes it. Both
// functions reach the view only through ICommandLineSteps. CCadCommandLine implements those steps
// on a CViewCad and keeps no state of its own, so the view's entry points can build a new one per
// call.
int RunCommandLine(ICommandLineSteps& steps, const std::string& line) {
  try {
    if (line.empty()) {
      // Must come first, so that the empty word below reaches the resumed input state.
      steps.RestorePendingCommand();
      return RunCommandWord(steps, std::string());
    }
    size_t start = 0;
    // With <=, a trailing blank still gives a last empty word, which acts as Enter: in "LINE " the
    // blank is at 4, start becomes 5, equal to the size, and one more pass runs with "".
    while (start <= line.size()) {
      const size_t blank = line.find(' ', start);
      const size_t end = blank == std::string::npos ? line.size() : blank;
      std::string word = line.substr(start, end - start);
      start = end + 1;
      if (word == "ENTER") {
        if (!steps.IsCommandRunning()) {
          steps.OnIdleEnterWord();
          break;
        }
        word.clear();
      } else if (word == "ESC") {
        steps.CancelWord();
        break;
      }
      // Set before the word runs, because EnterTypedPoint reads it to decide on the prompt.
      steps.SetMoreWords(end < line.size());
      // A refused or rejected word drops the rest of the line; one that ended in Recover returns
      // 1, so the words after it still run.
      if (!RunCommandWord(steps, word)) break;
    }
    steps.SetMoreWords(false);
    return 1;
  } catch (const CSeException& e) {
    steps.SetMoreWords(false);
    steps.Recover(std::string(steps.ViewName()) + "::InterpretaComandoUtente - " + line, e);
    return 1;
  }
}

int RunCommandWord(ICommandLineSteps& steps, std::string word) {
  try {
    // While a command runs, one- and two-letter words stay answers.
    if (!word.empty() && (word.size() > 2 || !steps.IsCommandRunning())) {
      const auto alias = g_AliasesDlg.m_AliasToCommand.find(word);
      if (alias != g_AliasesDlg.m_AliasToCommand.end()) word = alias->second;
    }
    // Tried before the input state, which could otherwise take the word as its answer. Skipped
    // while a command is already suspended, so transparent commands do not nest.
    if (!steps.IsSuspended() && steps.IsCommandRunning() && !word.empty() && steps.RunTransparentWord(word))
      return 1;
    int used = steps.AnswerState(word);
    if (!used && !word.empty()) used = steps.EnterTypedPoint(word);
    if (!used && !word.empty()) used = steps.RunKeyword(word, false) != 0;
    // Enter with no command running repeats the last keyword.
    if (!used && word.empty() && !steps.IsCommandRunning())
      used = steps.RunKeyword(steps.LastKeyword(), true) != 0;
    if (!used) used = steps.RejectWord(word);
    steps.AfterWord(used != 0);
    return used;
  } catch (const CTypedValueRefused& refused) {
    steps.RefuseWord(refused.what());
    return 0;
  } catch (const CSeException& e) {
    steps.Recover(std::string(steps.ViewName()) + "::InterpretaSingoloComandoUtente", e);
    return 1;
  }
}

namespace {

// The CAD view's steps.
class CCadCommandLine : public ICommandLineSteps {
 public:
  explicit CCadCommandLine(CViewCad& view) : m_View(view) {}
  const char* ViewName() const override { return "CViewCad"; }
  bool IsCommandRunning() const override { return m_View.m_nCommand != 0; }
  bool IsSuspended() const override { return m_View.m_bTransparent != 0; }
  void RestorePendingCommand() override {
    // Enter after selecting objects for a command resumes it.
    if (m_View.m_nResumeState != 0 && m_View.m_nInputState == 0) {
      m_View.m_nInputState = m_View.m_nResumeState;
      m_View.m_nResumeState = 0;
    }
  }
  void OnIdleEnterWord() override {
    // The next typing needs a prompt to follow.
    if (m_View.GetEditPanel()) m_View.GetEditPanel()->EnsurePrompt();
  }
  void CancelWord() override { m_View.OnEscapeKey(true); }
  void SetMoreWords(bool more) override { m_View.m_bMoreTokens = more; }
  bool RunTransparentWord(const std::string& word) override { return RunTransparentKeyword(m_View, word); }
  bool AnswerState(const std::string& word) override {
    return AnswerInputState(m_View, word) == EAnswer::Used;
  }
  bool EnterTypedPoint(const std::string& word) override {
    CPoint2D point = m_View.m_ptCursor;
    if (!m_View.ParseCoordinate(word, point.x, point.y)) return false;
    // Goes through ProcessClick like a mouse click, so typed and clicked points share the same
    // steps.
    m_View.EnterPoint(point);
    // While more words follow, the prompt is theirs to show: no idle prompt in the middle of a line.
    if (m_View.GetEditPanel() && !m_View.m_bMoreTokens) m_View.GetEditPanel()->EnsurePrompt();
    return true;
  }
  int RunKeyword(const std::string& keyword, bool echo) override {
    return m_View.ParseCommand(keyword, echo);
  }
  std::string LastKeyword() const override { return m_View.m_strCommandName; }
  int RejectWord(const std::string& word) override {
    m_View.OnEnterKey(word);
    // Non-empty text counts as unused and ends the line; an empty word counts as used.
    return word.empty();
  }
  void AfterWord(bool) override { m_View.SimulateMouseMove(); }
  void Recover(const std::string& label, const CSeException& e) override {
    m_View.RecoverFromException(label, e);
  }
  void RefuseWord(const std::string& message) override { m_View.RefuseInput(message); }

 private:
  CViewCad& m_View;
};

}  // namespace

int CViewCad::EseguiRigaComando() {
  if (!m_pEditPanel) return 0;
  m_pEditPanel->NewLine();
  return InterpretaComandoUtente(m_pEditPanel->GetTypedInput());
}

int CViewCad::RunMenuCommand(const std::string& keyword) {
  // Without a panel nothing is appended and EseguiRigaComando returns 0, so the keyword does not
  // run.
  if (m_pEditPanel) m_pEditPanel->Append(keyword, CViewCad_EditPanel::kLimit);
  return EseguiRigaComando();
}

int CViewCad::InterpretaComandoUtente(const std::string& line) {
  CCadCommandLine steps(*this);
  return RunCommandLine(steps, line);
}

int CViewCad::InterpretaSingoloComandoUtente(std::string word) {
  // The word is not split here, and ENTER and ESC have no special meaning on this path.
  CCadCommandLine steps(*this);
  return RunCommandWord(steps, std::move(word));
}
