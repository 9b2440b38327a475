// The machinery shared by the menu command tables of the CAD and CAM views: one row per command id
// with its keyword, the way the keyword reaches the command line, the view's own action and the
// update rule; the drawing-aid switches of the Snaps menu; the navigation accelerators.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>

#include "cad/view/MyScrollView.h"
#include "shell/Globals.h"
#include "shell/OptionsData.h"

class CUndoStack;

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

template <class View>
struct TMenuCommandRow {
  unsigned id;
  // The command-table keyword; the help topic of F1 while it runs. Null for plain actions.
  const char* keyword;
  EMenuForm form;
  void (*action)(View& view);
  void (*update)(View& view, SCommandUpdate& update);
  // The item carries a check mark.
  bool checkable = false;
};

// The row of the id, null when the table has none.
template <class View>
const TMenuCommandRow<View>* FindMenuRow(std::span<const TMenuCommandRow<View>> rows, unsigned id) {
  for (const TMenuCommandRow<View>& row : rows)
    if (row.id == id) return &row;
  return nullptr;
}

// Runs a row on the view: its action, then the keyword by its road. False for no row and for the
// commands the frame carries out.
template <class View>
bool RunMenuRow(View& view, const TMenuCommandRow<View>* row) {
  if (!row || row->form == EMenuForm::kFrame) return false;
  if (row->action) row->action(view);
  if (row->form == EMenuForm::kEchoed)
    view.RunMenuCommand(row->keyword);
  else if (row->form == EMenuForm::kDirect)
    view.ParseCommand(row->keyword, true);
  return true;
}

template <class View>
void UpdateMenuRow(View& view, const TMenuCommandRow<View>* row, SCommandUpdate& update) {
  if (row && row->update) row->update(view, update);
}

// ---- Update and toggle rules that read the same on every view (View has Redraw(bool) and the
//      hooks m_fnUpdateDrawAidsBar and m_fnStoredLanguage) ----

// An int member of the view inverted and the view redrawn; Bar: the drawing-aids bar follows.
template <class View, auto Member, bool Bar = false>
void ToggleViewMember(View& view) {
  view.*Member = !(view.*Member);
  view.Redraw(false);
  if (Bar && view.m_fnUpdateDrawAidsBar) view.m_fnUpdateDrawAidsBar();
}

template <class View, auto Member>
void CheckViewMember(View& view, SCommandUpdate& update) {
  update.checked = view.*Member != 0;
}

// An application switch of the options inverted and the view redrawn.
template <class View, int COptionsData::*Option>
void ToggleViewOption(View& view) {
  g_Options.*Option = !(g_Options.*Option);
  view.Redraw(false);
}

template <class View, int COptionsData::*Option>
void CheckViewOption(View&, SCommandUpdate& update) {
  update.checked = g_Options.*Option != 0;
}

// English (32889) is code 1, Italian (32888) code 0: enabled while not the stored code, checked
// while it is; untouched without a stored code.
template <class View>
void UpdateLanguageItem(View& view, SCommandUpdate& update) {
  if (!view.m_fnStoredLanguage) return;
  const int code = view.m_fnStoredLanguage();
  const int mine = update.id == 32889 ? 1 : 0;
  update.enabled = code != mine;
  update.checked = code == mine;
}

// Undo (33152) or Redo (33227) of the stack: enabled when it can, the text naming the step.
void UpdateUndoItem(const CUndoStack* stack, SCommandUpdate& update);

// The help page of a keyword: "ACR." + the keyword reduced to letters and "_" + ".htm"; empty when
// nothing is left.
std::string HelpPageOfKeyword(const std::string& keyword);

// Print Preview is offered while the view's print area prints on a printer (not into an image).
bool CanPreviewPrintArea(const CRBKCurves* drawing, const CRenderContext& context);

// ---- Toolbars of a view with the hooks m_fnSetToolBar (CMainFrame::SetToolBarVisibility's mode),
//      m_fnToolBarStoredShown and m_fnToolBarVisible ----

constexpr int kToolBarToggle = -1;
constexpr int kToolBarShow = 1;

template <class View>
void ToggleToolBar(View& view, int bar) {
  if (view.m_fnSetToolBar) view.m_fnSetToolBar(bar, kToolBarToggle);
}

// No customisation: a bar stored hidden is shown, with the cursor off meanwhile.
template <class View>
void EnsureToolBarVisible(View& view, int bar) {
  if (!view.m_fnSetToolBar || (view.m_fnToolBarStoredShown && view.m_fnToolBarStoredShown(bar))) return;
  g_bDrawCursor = false;
  view.m_fnSetToolBar(bar, kToolBarShow);
  g_bDrawCursor = true;
}

// Checked: stored shown and visible.
template <class View>
bool IsToolBarShown(const View& view, int bar) {
  return view.m_fnToolBarStoredShown && view.m_fnToolBarStoredShown(bar) && view.m_fnToolBarVisible &&
         view.m_fnToolBarVisible(bar);
}

// ---- Drawing aids of the Snaps menu, on a view's switches. Each answers whether the switch is
// now on; the caller clears what its own view keeps beside the switches. ----

// Grid snap inverted; on clears polar, smart polar, distance and ortho.
bool SwitchGridSnap(CSnapSwitches& s);
// Polar or smart polar inverted; on clears grid snap and ortho.
bool SwitchPolar(CSnapSwitches& s, int CSnapSwitches::*which);
// Ortho inverted; on clears grid snap, polar and smart polar.
bool SwitchOrtho(CSnapSwitches& s);
// Every aid off: object-snap kinds, grid snap, polar, smart polar (45 too), distance and ortho.
void ClearSnapSwitches(CSnapSwitches& s);

// ---- Navigation accelerators ----

enum ENavigationCommand : unsigned {
  ID_NAV_CURSOR_LEFT = 33175,
  ID_NAV_CURSOR_UP = 33176,
  ID_NAV_CURSOR_RIGHT = 33192,
  ID_NAV_CURSOR_DOWN = 33193,
  ID_NAV_PAGE_UP = 33194,
  ID_NAV_PAGE_DOWN = 33195,
  ID_NAV_HOME = 33196,
  ID_NAV_END = 33197,
};

// The arrows scroll a line (with Shift a zoom at the cursor by 0.91 or 1.1), the page keys a page
// (with Ctrl horizontally, with Shift a zoom by 0.666 or 1.5), Home and End to the top and the
// bottom (with Ctrl horizontally). False for any other id.
bool RunNavigationCommand(unsigned id, bool shift, bool ctrl,
                          const std::function<void(double factor)>& zoomAtCursor,
                          const std::function<void(int bar, int code)>& scroll);
