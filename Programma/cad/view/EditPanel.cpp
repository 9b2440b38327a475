// The command-line panel's text logic.
#include "cad/view/EditPanel.h"

#include <algorithm>

#include "platform/StringTable.h"
#include "shell/AsciiText.h"

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr const char* kBlanks = " \t\r\n\v\f";

bool EndsWithLineFeed(const std::string& text) { return !text.empty() && text.back() == '\n'; }

// Bytes of the last character of a non-empty text: a UTF-8 sequence, or a whole line break.
size_t LastCharacterSize(const std::string& text) {
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, kCrLf) == 0) return 2;
  // Steps back over UTF-8 continuation bytes to the lead byte: for "5°" the last byte is a
  // continuation, the one before it is not, so the result is 2.
  size_t n = 1;
  while (n < text.size() && (static_cast<unsigned char>(text[text.size() - n]) & 0xC0) == 0x80) ++n;
  return n;
}

}  // namespace

CViewCad_EditPanel::CViewCad_EditPanel() : m_strDefaultPrompt(platform::LoadString(kIdsDefaultPrompt)) {}

void CViewCad_EditPanel::OnInitialUpdate() {
  m_strDefaultPrompt = platform::LoadString(kIdsDefaultPrompt);
  SetPanelText(std::string());
  m_bInitialised = 1;
}

// The panel's text changes go through here, which keeps m_strLastText equal to the shown text;
// OnTextChanged falls back on it.
void CViewCad_EditPanel::SetPanelText(const std::string& text) {
  m_strText = text;
  m_strLastText = text;
  if (m_fnShowText) m_fnShowText(m_strText);
}

void CViewCad_EditPanel::NewLine() { SetPanelText(m_strText + kCrLf); }

// Trailing breaks are dropped first, so right after Enter this gives the line just finished:
// "A\r\nTo: 5\r\n" gives "To: 5".
std::string CViewCad_EditPanel::GetLastLine() const {
  std::string text = m_strText;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  const size_t lf = text.rfind('\n');
  if (lf != std::string::npos && lf > 0) return text.substr(lf + 1);
  return text;
}

// The input is what follows the last colon of the line, so "Next point: 10,20" gives "10,20".
// Without a colon, or with the only one at the very start, it is empty.
std::string CViewCad_EditPanel::GetTypedInput() const {
  const std::string line = GetLastLine();
  const size_t colon = line.rfind(':');
  if (colon == std::string::npos || colon == 0) return std::string();
  std::string input = TrimChars(line.substr(colon + 1), kBlanks);
  if (m_bUpperCase) input = ToUpperAscii(input);
  if (input.find('\r') != std::string::npos) return std::string();
  return input;
}

void CViewCad_EditPanel::Prompt(const std::string& text, bool addColon, size_t limit) {
  // Keeps repeated empty prompts from piling up; the last line is compared by length alone.
  if (text.empty() && GetLastLine().size() == m_strDefaultPrompt.size()) return;
  m_strPanelPrompt = text;
  std::string all = m_strText;
  if (!EndsWithLineFeed(all)) all += kCrLf;
  all += text.empty() ? m_strDefaultPrompt : text;
  // Only the last two characters are searched, so "Point:" and "Point: " get no second colon,
  // while "Ratio 1:20" still gets one.
  if (addColon && all.find(':', all.size() >= 2 ? all.size() - 2 : 0) == std::string::npos) {
    all += ": ";
    if (!m_strPanelPrompt.empty()) m_strPanelPrompt += ": ";
  }
  SetPanelText(Shorten(std::move(all), limit, m_bCutLongLine != 0));
}

void CViewCad_EditPanel::PromptId(unsigned id, bool addColon, size_t limit) {
  Prompt(platform::LoadString(id), addColon, limit);
}

// Continues the current line, or starts a new one with the default prompt when the text ends in a
// line feed. An empty text leaves the remembered prompt unchanged.
void CViewCad_EditPanel::Append(const std::string& text, size_t limit) {
  if (!text.empty()) m_strPanelPrompt = text;
  std::string all = m_strText;
  if (EndsWithLineFeed(all)) all += m_strDefaultPrompt;
  all += text;
  SetPanelText(Shorten(std::move(all), limit, m_bCutLongLine != 0));
}

void CViewCad_EditPanel::EnsurePrompt() {
  if (EndsWithLineFeed(m_strText)) Append(std::string(), kLimit);
}

void CViewCad_EditPanel::ShowCurrentPrompt() { Prompt(m_strPanelPrompt, false, kLimit); }

void CViewCad_EditPanel::OnTextChanged(const std::string& text, bool mouseButtonDown) {
  // A change made while the mouse button is down is undone by showing the last text again.
  if (mouseButtonDown) {
    SetPanelText(m_strLastText);
    return;
  }
  std::string kept = text;
  // Only the last character is raised, as typing adds one at a time; the a to z test leaves UTF-8
  // bytes alone.
  if (!kept.empty() && m_bUpperCase && kept.back() >= 'a' && kept.back() <= 'z')
    kept.back() = static_cast<char>(kept.back() - 'a' + 'A');
  SetPanelText(kept);
}

void CViewCad_EditPanel::OnBackspace(size_t selectionEnd) {
  if (selectionEnd < m_strText.size()) {
    SetPanelText(m_strText);
    return;
  }
  // The longer of the two prompts sets the length that cannot be deleted, so backspace removes
  // only what stands after it.
  const size_t prompt = std::max(m_strPanelPrompt.size(), m_strDefaultPrompt.size());
  if (m_strText.empty() || GetLastLine().size() <= prompt) return;
  SetPanelText(m_strText.substr(0, m_strText.size() - LastCharacterSize(m_strText)));
}

void CViewCad_EditPanel::TypeFromView(unsigned ch, bool echo, bool mouseButtonDown) {
  if (ch == '\b') {
    OnBackspace();
    return;
  }
  std::string text = m_strText;
  if (ch == '\r') {
    text += kCrLf;
  } else if (ch >= 33 && ch <= 122) {
    // Turning echo off suppresses these characters only; Enter and backspace are handled above. A
    // space, code 32, is ignored, and letters are raised whatever m_bUpperCase says.
    if (!echo) return;
    text += static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
  } else {
    return;
  }
  if (!mouseButtonDown) SetPanelText(text);
}

std::string CViewCad_EditPanel::Shorten(std::string text, size_t limit, bool cutLongLine) {
  while (text.size() > limit) {
    const size_t pair = text.find(kCrLf, kKeepStart);
    // One long line (no break past the first 50 characters): the oldest characters go, or all stay.
    if (pair == std::string::npos) return cutLongLine ? text.substr(text.size() - limit) : text;
    // Drops the text before the break but keeps the break itself: one found at 80 removes 80 bytes
    // and the text then starts with it. The next search begins past it, so each pass shortens the
    // text.
    text.erase(0, pair);
  }
  return text;
}
