// The command-line interpreter both views share: a typed line cut into words, each word an alias,
// a transparent keyword, an answer to the input state, a point, a command keyword or Enter. The
// order is here; what each step does is the view's, behind ICommandLineSteps. Also the steps of a
// typed word that the CAD view hands to its transparent keywords and state answers.
#pragma once

#include <stdexcept>
#include <string>

class CSeException;

// A typed value refused before it reaches the model (not finite, or out of the allowed range):
// the word is used up, the message shown and the prompt asked again.
class CTypedValueRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
class CViewCad;

// The steps of the interpreter that differ between the views.
class ICommandLineSteps {
 public:
  virtual ~ICommandLineSteps() = default;
  // The class name that labels a caught fault ("CViewCad").
  virtual const char* ViewName() const = 0;
  virtual bool IsCommandRunning() const = 0;
  // A transparent command holds the running one.
  virtual bool IsSuspended() const = 0;
  // Enter on an empty line: a command that asked for a selection comes back.
  virtual void RestorePendingCommand() = 0;
  // "ENTER" while no command runs: the line stops after this.
  virtual void OnIdleEnterWord() {}
  // "ESC": the running command cancelled as by the Escape key.
  virtual void CancelWord() = 0;
  // More words of the line follow: states entered meanwhile keep their prompts quiet.
  virtual void SetMoreWords(bool more) = 0;
  // A drawing aid or zoom typed while a command runs; false for any other word.
  virtual bool RunTransparentWord(const std::string& word) = 0;
  // The word offered to the current input state; true when the state used it.
  virtual bool AnswerState(const std::string& word) = 0;
  // A typed coordinate handed on as a click; false when the word is no coordinate.
  virtual bool EnterTypedPoint(const std::string& word) = 0;
  // The command table; nonzero when it took the keyword.
  virtual int RunKeyword(const std::string& keyword, bool echo) = 0;
  // The keyword an Enter on an idle view repeats.
  virtual std::string LastKeyword() const = 0;
  // A word nothing used (Enter included): the view's handling and the word's result.
  virtual int RejectWord(const std::string& word) = 0;
  // After a word that reached the state, point, keyword or Enter steps: the rubber band follows.
  virtual void AfterWord(bool used) = 0;
  virtual void Recover(const std::string& label, const CSeException& e) = 0;
  // A refused typed value: the message, and the running command's prompt again. The line stops.
  virtual void RefuseWord(const std::string& message) { (void)message; }
};

// A whole line: 1, or for an empty line the result of the empty word. "ENTER" is Enter while a
// command runs and ends the line otherwise; "ESC" cancels and ends the line; a word nothing used
// ends it too.
int RunCommandLine(ICommandLineSteps& steps, const std::string& line);
// One word; nonzero when it was used.
int RunCommandWord(ICommandLineSteps& steps, std::string word);

enum class EAnswer { Used, PassOn };

// A drawing aid or a zoom typed while a command runs: carried out, the running command saved
// where the keyword asks something. False for any other word.
bool RunTransparentKeyword(CViewCad& view, const std::string& word);
// The word offered to the current input state: Used ends the word, PassOn hands it to the point,
// command, repeat and Enter steps.
EAnswer AnswerInputState(CViewCad& view, const std::string& word);
// The typed answers of the editing commands' states and of the selection, view and inquiry
// commands' states; PassOn for a state that is not theirs.
EAnswer AnswerEditState(CViewCad& view, const std::string& word);
EAnswer AnswerInquiryState(CViewCad& view, const std::string& word);
