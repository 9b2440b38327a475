// CViewCam_EditPanel: the command line of a CAM window. The text logic is the CAD command line's;
// the CAM panel shows the idle prompt from its first update, keeps a single over-long line whole
// and takes its colours from the CAM options.
#pragma once

#include <cstdint>
#include <string>

#include "cad/view/EditPanel.h"

class CViewCam;

class CViewCam_EditPanel : public CViewCad_EditPanel {
 public:
  CViewCam_EditPanel();

  // The idle prompt loaded and shown.
  void OnInitialUpdate();
  void SetText(const std::string& text) { SetPanelText(text); }
  const std::string& GetText() const { return GetPanelText(); }
  // What follows the last colon of the last line, trimmed, upper case; empty without one.
  std::string GetCommandText() const { return GetTypedInput(); }
  void AppendNewLine() { NewLine(); }
  // A new line with the text (the idle prompt when empty); ensureColon adds ": " when the text
  // has no colon among its last two characters.
  void ShowMessage(const std::string& text, bool ensureColon, size_t maximum) {
    Prompt(text, ensureColon, maximum);
  }
  void ShowMessageId(unsigned id, bool ensureColon, size_t maximum) { PromptId(id, ensureColon, maximum); }
  // The text appended to the current line (after the idle prompt when the line is new).
  void Echo(const std::string& text, size_t maximum) { Append(text, maximum); }
  void RepeatPrompt() { ShowCurrentPrompt(); }
  void OnEnUpdate(const std::string& text, bool mouseButtonDown) { OnTextChanged(text, mouseButtonDown); }
  CViewCam* GetView() const { return m_pView; }
  void SetView(CViewCam* view) { m_pView = view; }

  // Colours of the panel (0x00BBGGRR): "ColoreTestoEditViewCam", "ColoreSfondoTestoEditViewCam".
  static uint32_t TextColor();
  static uint32_t BackgroundColor();

 private:
  CViewCam* m_pView = nullptr;
};
