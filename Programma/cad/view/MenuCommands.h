// The command table of the CAD menu and the CAD toolbars: one row per command id with its keyword,
// the way the keyword reaches the command line, the view's own action and the update rule. The
// Qt actions are made from it; the update handler runs on the view alone.
#pragma once

#include <optional>
#include <span>
#include <string>

class CViewCad;

// What the update handler sets of one command; a field left empty is not touched.
struct SCommandUpdate {
  unsigned id = 0;
  std::optional<bool> enabled;
  std::optional<bool> checked;
  std::optional<std::string> text;
};

// How a menu command reaches the view.
enum class EMenuForm {
  kEchoed,  // written on the command line after the prompt and run as typed
  kDirect,  // straight to the command table, echoed when no command runs
  kAction,  // the view's own action
  kFrame,   // carried out by the frame or the application, not the view
};

struct SMenuCommandRow {
  unsigned id;
  // The command-table keyword; the help topic of F1 while it runs. Null for plain actions.
  const char* keyword;
  EMenuForm form;
  void (*action)(CViewCad& view);
  void (*update)(CViewCad& view, SCommandUpdate& update);
  // The item carries a check mark.
  bool checkable = false;
};

// Every row, in id order of the menu.
std::span<const SMenuCommandRow> MenuCommandRows();
// The row of the id, null when the table has none.
const SMenuCommandRow* FindMenuCommand(unsigned id);
// The help page of a running command: "ACR." + keyword + ".htm", the keyword reduced to letters
// and "_"; empty when the name is not a keyword of the command table (help contents instead).
std::string HelpPageOfCommand(const std::string& commandName);
