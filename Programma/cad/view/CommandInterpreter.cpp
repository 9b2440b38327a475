// The command-line interpreter of the CAD view: a typed line cut into words, each word an alias, a
// transparent keyword, an answer to the input state, a point, a command keyword or Enter; and the
// menu hand-off that runs a keyword as if typed.
#include "cad/view/CommandInterpreter.h"

#include "cad/view/EditPanel.h"
#include "cad/view/ViewCad.h"
#include "shell/CommandCatalog.h"
#include "shell/SeException.h"

int CViewCad::EseguiRigaComando() {
  if (!m_pEditPanel) return 0;
  m_pEditPanel->NewLine();
  return InterpretaComandoUtente(m_pEditPanel->GetTypedInput());
}

int CViewCad::RunMenuCommand(const std::string& keyword) {
  if (m_pEditPanel) m_pEditPanel->Append(keyword, CViewCad_EditPanel::kLimit);
  return EseguiRigaComando();
}

int CViewCad::InterpretaComandoUtente(const std::string& line) {
  try {
    if (line.empty()) {
      // Enter after selecting objects for a command resumes it.
      if (m_nResumeState != 0 && m_nInputState == 0) {
        m_nInputState = m_nResumeState;
        m_nResumeState = 0;
      }
      return InterpretaSingoloComandoUtente(std::string());
    }
    size_t start = 0;
    while (start <= line.size()) {
      const size_t blank = line.find(' ', start);
      const size_t end = blank == std::string::npos ? line.size() : blank;
      std::string word = line.substr(start, end - start);
      start = end + 1;
      if (word == "ENTER") {
        // The line ends; the next typing needs a prompt to follow.
        if (m_nCommand == 0) {
          if (m_pEditPanel) m_pEditPanel->EnsurePrompt();
          break;
        }
        word.clear();
      } else if (word == "ESC") {
        OnEscapeKey(true);
        break;
      }
      m_bMoreTokens = end < line.size();
      if (!InterpretaSingoloComandoUtente(word)) break;
    }
    m_bMoreTokens = 0;
    return 1;
  } catch (const CSeException& e) {
    m_bMoreTokens = 0;
    RecoverFromException("CViewCad::InterpretaComandoUtente - " + line, e);
    return 1;
  }
}

int CViewCad::InterpretaSingoloComandoUtente(std::string word) {
  try {
    // While a command runs, one- and two-letter words stay option letters.
    if (!word.empty() && (word.size() > 2 || m_nCommand == 0)) {
      const auto alias = g_AliasesDlg.m_AliasToCommand.find(word);
      if (alias != g_AliasesDlg.m_AliasToCommand.end()) word = alias->second;
    }
    if (!m_bTransparent && m_nCommand != 0 && !word.empty() && RunTransparentKeyword(*this, word)) return 1;
    int used = AnswerInputState(*this, word) == EAnswer::Used;
    if (!used && !word.empty()) {
      CPoint2D point = m_ptCursor;
      bool failed = false;
      if (ParseCoordinate(word, point.x, point.y, &failed)) {
        // A point whose expression did not evaluate is used up but enters nothing.
        if (!failed) EnterPoint(point);
        if (m_pEditPanel) m_pEditPanel->EnsurePrompt();
        used = 1;
      }
    }
    if (!used && !word.empty()) used = ParseCommand(word, false);
    if (!used && word.empty() && m_nCommand == 0) used = ParseCommand(m_strCommandName, true);
    if (!used) {
      OnEnterKey(word);
      used = word.empty();
    }
    SimulateMouseMove();
    return used;
  } catch (const CSeException& e) {
    RecoverFromException("CViewCad::InterpretaSingoloComandoUtente", e);
    return 1;
  }
}
