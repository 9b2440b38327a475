// Context help shared by the dialog, page and sheet bases: control ids on widgets, the topic
// table of the context-help book and the application's help entry.
#pragma once

#include <functional>
#include <optional>
#include <string>

class QPoint;
class QWidget;

// Help commands of the application's help entry.
constexpr unsigned HELP_CONTEXT = 1;
// Added to a dialog's template id to ask for the dialog's page of the manual.
constexpr unsigned HELP_DIALOG_BIT = 0x20000;

// The program's controls carry the ids of the original dialogs (kept as constants where anything
// keys on them). A widget without an id answers -1.
void SetControlId(QWidget* widget, int id);
int GetControlId(const QWidget* widget);
// The first widget below root carrying the id, or null.
QWidget* FindControl(const QWidget* root, int id);

// The application's help entry (CQuorvelMoldApp::WinHelp), bound by the application object at
// start-up; calls made while nothing is bound do nothing.
void SetWinHelpHandler(std::function<void(unsigned data, unsigned command)> handler);
void CallWinHelp(unsigned data, unsigned command);

// Context help is on while g_strContextHelpFile is not empty. The first check that finds its
// topic table missing empties the path, turning context help off for the rest of the run.
bool CheckContextHelpFile();

// The topic table of the context-help book: g_strContextHelpFile + "::/cshelp.txt", that is the
// file "cshelp.txt" inside the book's folder. Topics are ".topic <id>" lines (decimal or 0x hex)
// followed by their text. Nothing when the table or the topic is missing.
std::optional<std::string> FindContextHelpTopic(unsigned contextId);

// Shows the topic as a popup at the global position; false when there is no such topic.
bool ShowContextHelpPopup(unsigned contextId, const QPoint& globalPos, QWidget* owner);

// How a base walks its children when looking for the control under the mouse.
struct ContextHelpWalk {
  bool lastToFirst = true;
  // Ids up to this value are passed over (-1 passes over only the controls without an id).
  int skipUpTo = 999;
};
// The id of the first control (in the walk's order) under the global position, -1 when none.
// Only visible controls with an id count; 65535 (the static texts' id) is always passed over.
int FindControlIdAt(const QWidget* window, const QPoint& globalPos, const ContextHelpWalk& walk);
