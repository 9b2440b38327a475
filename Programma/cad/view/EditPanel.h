// CViewCad_EditPanel: the command line of a CAD window as plain text logic: the history of prompts
// and answers, the input typed after the last prompt, prompts and appends shortened to a length
// limit, the change filter of user edits and Backspace. The panel's widget only shows the text.
#pragma once

#include <functional>
#include <string>

class CViewCad_EditPanel {
 public:
  static constexpr unsigned kIdsDefaultPrompt = 62933;
  // Length limit every caller passes.
  static constexpr size_t kLimit = 1000;
  // The first characters of the text, never searched for a line break when shortening.
  static constexpr size_t kKeepStart = 50;

  CViewCad_EditPanel();

  // First update: the default prompt loaded, the text emptied.
  void OnInitialUpdate();

  // Replaces the whole text; the widget shows it with the focus and the caret at the end.
  void SetPanelText(const std::string& text);
  const std::string& GetPanelText() const { return m_strText; }
  // Appends a carriage return and line feed.
  void NewLine();
  // The current line: the text after its last line feed, trailing line breaks removed.
  std::string GetLastLine() const;
  // What follows the last colon of the current line, trimmed and (with m_bUpperCase) upper case;
  // empty for a line without a colon, a colon at its start, or text holding a carriage return.
  std::string GetTypedInput() const;
  // Starts a new line with text (the default prompt when empty); with addColon ": " follows
  // unless the text already ends in a colon or a colon and one character.
  void Prompt(const std::string& text, bool addColon, size_t limit);
  void PromptId(unsigned id, bool addColon, size_t limit);
  // Appends text to the current line, the default prompt first when the text ends a line.
  void Append(const std::string& text, size_t limit);
  // The default prompt when the text ends with a line feed.
  void EnsurePrompt();
  // The prompt last shown, again, without a colon.
  void ShowCurrentPrompt();

  // The change filter after the user edited the text: with a mouse button down the edit is undone;
  // otherwise the last character is upper-cased (with m_bUpperCase) and the text kept.
  void OnTextChanged(const std::string& text, bool mouseButtonDown);
  // Backspace with the selection ending at selectionEnd (bytes): at the end of the text the last
  // character goes, unless the current line would eat into the prompt; elsewhere the caret only
  // moves to the end.
  void OnBackspace(size_t selectionEnd = std::string::npos);

  // A character typed while the drawing view has the focus: Backspace is the panel's own, Enter
  // ends the line, '!' to 'z' are appended upper case (only with echo), others add nothing; with
  // a mouse button down the text stays.
  void TypeFromView(unsigned ch, bool echo, bool mouseButtonDown);

  // The text cut to limit: while longer, everything before the first CR LF at or after position 50
  // goes; without such a pair the oldest characters go (cutLongLine) or the text stays as it is.
  static std::string Shorten(std::string text, size_t limit, bool cutLongLine = true);

  int m_bUpperCase = 1;
  // How Shorten treats a text without a line break past its first 50 characters.
  int m_bCutLongLine = 1;
  std::string m_strPanelPrompt;
  std::string m_strDefaultPrompt;
  std::string m_strLastText;
  int m_bInitialised = 0;
  // Shows the text in the widget (focus, caret at the end, scrolled into view); unset in tests.
  std::function<void(const std::string&)> m_fnShowText;

 private:
  std::string m_strText;
};
