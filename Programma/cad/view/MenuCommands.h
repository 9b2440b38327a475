// The command table of the CAD menu and the CAD toolbars: one row per command id with its keyword,
// the way the keyword reaches the command line, the view's own action and the update rule. The
// Qt actions are made from it; the update handler runs on the view alone.
#pragma once

#include <span>
#include <string>

#include "cad/view/MenuCommandRow.h"

class CViewCad;

using SMenuCommandRow = TMenuCommandRow<CViewCad>;

// Every row, in id order of the menu.
std::span<const SMenuCommandRow> MenuCommandRows();
// The row of the id, null when the table has none.
const SMenuCommandRow* FindMenuCommand(unsigned id);
// The help page of a running command: "ACR." + keyword + ".htm", the keyword reduced to letters
// and "_"; empty when the name is not a keyword of the command table (help contents instead).
std::string HelpPageOfCommand(const std::string& commandName);
