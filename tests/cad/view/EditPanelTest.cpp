// The command-line panel's text logic: typed input, prompts, appends, shortening, the change
// filter and Backspace.
#include <gtest/gtest.h>

#include <string>

#include "cad/view/EditPanel.h"

namespace {

CViewCad_EditPanel PanelWith(const std::string& text) {
  CViewCad_EditPanel panel;
  panel.OnInitialUpdate();
  panel.SetPanelText(text);
  return panel;
}

}  // namespace

TEST(EditPanel, TypedInputFollowsTheLastColonOfTheCurrentLine) {
  struct Case {
    const char* text;
    const char* input;
  } cases[] = {
      {"Command: 10,20", "10,20"},
      {"Command: MOVE\r\nSpecify first point:   @5<90  ", "@5<90"},
      {"Command: zoom", "ZOOM"},
      {"no colon here", ""},
      {":10,20", ""},
      {"Command: 10\r\n", "10"},
      {"Command: A\rB", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PanelWith(c.text).GetTypedInput(), c.input) << c.text;
  CViewCad_EditPanel lower = PanelWith("Command: zoom");
  lower.m_bUpperCase = 0;
  EXPECT_EQ(lower.GetTypedInput(), "zoom");
  EXPECT_EQ(PanelWith("a\r\nb\r\nCommand: X\r\n").GetLastLine(), "Command: X");
}

TEST(EditPanel, PromptsStartALineAndGetOneColon) {
  CViewCad_EditPanel panel = PanelWith("Command: MOVE");
  panel.Prompt("Specify first point: ", true, CViewCad_EditPanel::kLimit);
  EXPECT_EQ(panel.GetPanelText(), "Command: MOVE\r\nSpecify first point: ");
  EXPECT_EQ(panel.m_strPanelPrompt, "Specify first point: ");
  panel.Prompt("Specify point:", true, CViewCad_EditPanel::kLimit);
  EXPECT_EQ(panel.GetLastLine(), "Specify point:");
  panel.Prompt("Specify point", true, CViewCad_EditPanel::kLimit);
  EXPECT_EQ(panel.GetLastLine(), "Specify point: ");
  EXPECT_EQ(panel.m_strPanelPrompt, "Specify point: ");
  // The default prompt for an empty text, not twice.
  panel.Prompt("", false, CViewCad_EditPanel::kLimit);
  EXPECT_EQ(panel.GetLastLine(), "Command: ");
  const std::string before = panel.GetPanelText();
  panel.Prompt("", false, CViewCad_EditPanel::kLimit);
  EXPECT_EQ(panel.GetPanelText(), before);
  panel.ShowCurrentPrompt();
  EXPECT_EQ(panel.GetPanelText(), before);
  // Appends go after the prompt; after a line break the default prompt comes first.
  panel.Append("ZOOM", CViewCad_EditPanel::kLimit);
  EXPECT_EQ(panel.GetLastLine(), "Command: ZOOM");
  panel.NewLine();
  panel.EnsurePrompt();
  EXPECT_EQ(panel.GetLastLine(), "Command: ");
  panel.EnsurePrompt();
  EXPECT_EQ(panel.GetLastLine(), "Command: ");
}

TEST(EditPanel, ShorteningCutsOldLinesFromTheTop) {
  // A 5000-character history of 40-character lines: cut at a line break past position 50.
  std::string history;
  for (int i = 0; history.size() < 5000; ++i) history += std::string(38, char('a' + i % 26)) + "\r\n";
  CViewCad_EditPanel panel = PanelWith(history);
  panel.Prompt("Specify point: ", false, CViewCad_EditPanel::kLimit);
  const std::string& text = panel.GetPanelText();
  EXPECT_LE(text.size(), 1000u);
  // Each cut drops the lines before the first break past position 50: two lines here.
  EXPECT_GT(text.size(), 1000u - 80u);
  EXPECT_EQ(text.substr(0, 2), "\r\n");
  EXPECT_EQ(panel.GetLastLine(), "Specify point: ");
  EXPECT_EQ(history.substr(history.size() - 200), text.substr(text.size() - 215, 200));
  // One 2000-character line keeps its newest 1000 characters.
  std::string line;
  for (int i = 0; i < 2000; ++i) line += char('0' + i % 10);
  CViewCad_EditPanel one = PanelWith(line);
  one.Append("", CViewCad_EditPanel::kLimit);
  EXPECT_EQ(one.GetPanelText(), line.substr(1000));
  EXPECT_EQ(CViewCad_EditPanel::Shorten("short", 1000), "short");
}

TEST(EditPanel, ChangeFilterAndBackspace) {
  CViewCad_EditPanel panel = PanelWith("Command: ");
  int shown = 0;
  panel.m_fnShowText = [&](const std::string&) { ++shown; };
  panel.OnTextChanged("Command: m", false);
  EXPECT_EQ(panel.GetPanelText(), "Command: M");
  EXPECT_EQ(shown, 1);
  // An edit made with a mouse button held is undone.
  panel.OnTextChanged("Command: Mx dragged", true);
  EXPECT_EQ(panel.GetPanelText(), "Command: M");
  panel.m_bUpperCase = 0;
  panel.OnTextChanged("Command: Mo", false);
  EXPECT_EQ(panel.GetPanelText(), "Command: Mo");
  panel.OnBackspace();
  EXPECT_EQ(panel.GetPanelText(), "Command: M");
  panel.OnBackspace();
  panel.OnBackspace();
  EXPECT_EQ(panel.GetPanelText(), "Command: ");
  // The caret elsewhere only moves to the end.
  panel.SetPanelText("Command: AB");
  panel.OnBackspace(3);
  EXPECT_EQ(panel.GetPanelText(), "Command: AB");
  // A longer prompt is protected as a whole.
  panel.Prompt("Specify displacement point: ", false, CViewCad_EditPanel::kLimit);
  panel.OnBackspace();
  EXPECT_EQ(panel.GetLastLine(), "Specify displacement point: ");
}
