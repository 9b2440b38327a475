// The machinery shared by the menu command tables of the CAD and CAM views: one row per command id
// with its keyword, the way the keyword reaches the command line, the view's own action and the
// update rule; the drawing-aid switches of the Snaps menu; the navigation accelerators.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cad/view/MyScrollView.h"
#include "drawing/model/EntityKinds.h"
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

// The command line's accelerators on a view: Backspace goes to the panel, Enter runs the typed
// line (not while the left or middle button drags), Escape runs cancel. False for any other id.
template <class View, class Cancel>
bool RunCommandLineAccelerator(View& view, unsigned id, Cancel cancel) {
  switch (id) {
    case ID_BACKSPACE:
      if (auto* panel = view.GetEditPanel()) panel->OnBackspace();
      return true;
    case ID_ENTER:
      if (!view.m_Keys.lbutton && !view.m_Keys.mbutton) view.EseguiRigaComando();
      return true;
    case ID_ESCAPE:
      cancel();
      return true;
    default:
      return false;
  }
}

// ---- Update and toggle rules that read the same on every view (View has Redraw() and the
//      hooks m_fnUpdateDrawAidsBar and m_FrameHooks.m_fnStoredLanguage) ----

// An int member of the view inverted and the view redrawn; Bar: the drawing-aids bar follows.
template <class View, auto Member, bool Bar = false>
void ToggleViewMember(View& view) {
  view.*Member = !(view.*Member);
  view.Redraw();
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
  view.Redraw();
}

template <class View, int COptionsData::*Option>
void CheckViewOption(View&, SCommandUpdate& update) {
  update.checked = g_Options.*Option != 0;
}

// ---- The Window, Tools and Format rows both views carry ----

// Object-snap kind bits of the Snaps menu.
constexpr int kMenuSnapEnd = 0x1;
constexpr int kMenuSnapMid = 0x2;
constexpr int kMenuSnapNearest = 0x80;
constexpr int kMenuSnapNode = 0x400;
constexpr int kMenuSnapVertex = 0x1000;

// A command-line accelerator run as the view's own (Enter, Escape).
template <class View, unsigned Id>
void RunAcceleratorRow(View& view) {
  view.OnCommand(Id);
}

template <class View>
void ZoomWindowRow(View& view) {
  view.OnZoomWindow();
}

template <class View>
void CloseFrameRow(View& view) {
  if (view.m_FrameHooks.m_fnCloseFrame) view.m_FrameHooks.m_fnCloseFrame();
}

template <class View, int Bit>
void CheckSnapKindRow(View& view, SCommandUpdate& update) {
  update.checked = (view.m_Snaps.m_nObjectSnapType & Bit) != 0;
}

template <class View>
void ToggleObjectSnapRow(View& view) {
  view.m_Snaps.m_nObjectSnap = !view.m_Snaps.m_nObjectSnap;
  if (view.m_fnUpdateDrawAidsBar) view.m_fnUpdateDrawAidsBar();
}

// No drawing aid of the switches is on (the model's own snap aside).
inline bool NoSnapSwitchOn(const CSnapSwitches& s) {
  return s.m_nObjectSnapType == 0 && s.m_nGridSnap == 0 && s.m_nPolarSnap == 0 && s.m_nOrtho == 0 &&
         s.m_nSmartPolarSnap == 0;
}

template <class View, int CSnapSwitches::*Switch>
void CheckSnapSwitchRow(View& view, SCommandUpdate& update) {
  update.checked = view.m_Snaps.*Switch != 0;
}

// Print Preview is offered while the view's print area prints on a printer (not into an image).
bool CanPreviewPrintArea(const CRBKCurves* drawing, const CRenderContext& context);

// A hook of the view run; unset, nothing.
template <class View, auto Hook>
void CallHookRow(View& view) {
  if (view.*Hook) (view.*Hook)();
}

// The print area's tiles shown or hidden; shown tiles show the print area too.
template <class View>
void ToggleTilingRow(View& view) {
  view.m_bShowTiling = !view.m_bShowTiling;
  if (view.m_bShowTiling) view.m_bShowPrintArea = 1;
  view.Redraw();
}

template <class View>
void EnableClipboardTextRow(View& view, SCommandUpdate& update) {
  update.enabled = view.m_FrameHooks.m_fnClipboardHasText && view.m_FrameHooks.m_fnClipboardHasText();
}

template <class View>
void EnablePrintSheetRow(View& view, SCommandUpdate& update) {
  update.enabled = view.m_ScreenContext.m_nPrintSheetId > 0;
}

// Cut, copy and copy with base point: something other than print areas is selected.
template <class View, class A>
void EnableSelectionNoSheetsRow(View& view, SCommandUpdate& update) {
  const auto* d = A::drawing(view);
  update.enabled = d && d->CountSelected() > d->CountSelectedOfKind(KIND_PRINT_AREA);
}

template <class View, class A>
void EnablePreviewRow(View& view, SCommandUpdate& update) {
  update.enabled = CanPreviewPrintArea(A::drawing(view), view.m_ScreenContext);
}

// The rows, with the view's own actions from A: static function pointers keepLastLine (may be
// null), enableUndo, enableExchangeFile, enableProperty, redrawWindow, toggleSyncViews,
// checkSyncViews, enableZoomDynamic, zoomIn, zoomOut, zoomExtents, zoomPrevious, enlarge, snapNone,
// checkSnapNone, toggleGridSnap, toggleOrtho, colors, layers, printSetup, help, the view's drawing
// drawing(view), and the variable templates toggleSnapKind<bit> and togglePolar<switch>.
template <class View, class A>
std::vector<TMenuCommandRow<View>> SharedMenuRows() {
  using F = EMenuForm;
  using S = CSnapSwitches;
  using Opt = COptionsData;
  return {
      // Edit
      {33147, "AI_SELNONE", F::kDirect, nullptr, nullptr},
      {33148, "AI_SELALL", F::kDirect, nullptr, nullptr},
      {33149, "AI_SELINV", F::kDirect, nullptr, nullptr},
      {33823, "AI_SELALL_AL", F::kDirect, nullptr, nullptr},
      {33586, "WPOLYGON", F::kDirect, A::keepLastLine, nullptr},
      {33811, "CPOLYGON", F::kDirect, A::keepLastLine, nullptr},
      {33152, "U", F::kEchoed, nullptr, A::enableUndo},
      {33227, "REDO", F::kDirect, nullptr, A::enableUndo},
      {33235, "CUTCLIP", F::kDirect, nullptr, EnableSelectionNoSheetsRow<View, A>},
      {33233, "COPYCLIP", F::kDirect, nullptr, EnableSelectionNoSheetsRow<View, A>},
      {33234, "PASTECLIP", F::kDirect, nullptr, A::enableExchangeFile},
      {33582, nullptr, F::kFrame, nullptr, EnableClipboardTextRow<View>},
      {33236, "COPYBASE", F::kDirect, nullptr, EnableSelectionNoSheetsRow<View, A>},
      {33150, "ERASE", F::kDirect, nullptr, nullptr},
      // Modify
      {33238, "COPY", F::kDirect, nullptr, nullptr},
      {33239, "MIRROR", F::kDirect, nullptr, nullptr},
      {33848, "MOVE", F::kEchoed, nullptr, nullptr},
      {33857, "ROTATE", F::kEchoed, nullptr, nullptr},
      {33862, "SCALE", F::kEchoed, nullptr, nullptr},
      {34071, "PROPERTY", F::kEchoed, nullptr, A::enableProperty},
      // View
      {33156, nullptr, F::kAction, ToggleViewMember<View, &View::m_bShowGrid>,
       CheckViewMember<View, &View::m_bShowGrid>, true},
      {33818, nullptr, F::kAction, ToggleViewOption<View, &Opt::m_nShowCursorTooltip>,
       CheckViewOption<View, &Opt::m_nShowCursorTooltip>, true},
      {33820, nullptr, F::kAction, ToggleViewMember<View, &View::m_bShowOrigin>,
       CheckViewMember<View, &View::m_bShowOrigin>, true},
      {34042, nullptr, F::kAction, ToggleViewMember<View, &View::m_bShowPrintArea>,
       CheckViewMember<View, &View::m_bShowPrintArea>, true},
      {34045, nullptr, F::kAction, ToggleTilingRow<View>, CheckViewMember<View, &View::m_bShowTiling>, true},
      // File and print
      {34153, nullptr, F::kAction, CallHookRow<View, &View::m_fnFileInfo>, nullptr},
      {34046, "LAYOUT", F::kEchoed, nullptr, EnablePrintSheetRow<View>},
      {57606, nullptr, F::kAction, A::printSetup, nullptr},
      {57607, nullptr, F::kAction, CallHookRow<View, &View::m_fnFilePrint>, EnablePrintSheetRow<View>},
      {57609, nullptr, F::kAction, CallHookRow<View, &View::m_fnFilePrintPreview>, EnablePreviewRow<View, A>},
      {57670, nullptr, F::kAction, A::help, nullptr},
      // Window
      {33688, "REGEN", F::kDirect, nullptr, nullptr},
      {32810, nullptr, F::kAction, A::redrawWindow, nullptr},
      {33683, nullptr, F::kAction, A::toggleSyncViews, A::checkSyncViews, true},
      {33142, nullptr, F::kAction, ZoomWindowRow<View>, nullptr},
      {33794, "ZOOM D", F::kEchoed, nullptr, A::enableZoomDynamic},
      {32807, nullptr, F::kAction, A::zoomIn, nullptr},
      {32808, nullptr, F::kAction, A::zoomOut, nullptr},
      {32817, nullptr, F::kAction, A::zoomExtents, nullptr},
      {33682, nullptr, F::kAction, A::zoomPrevious, nullptr},
      {33198, nullptr, F::kAction, A::enlarge, nullptr},
      {32859, nullptr, F::kAction, CloseFrameRow<View>, nullptr},
      // Tools
      {33894, "DIST", F::kEchoed, nullptr, nullptr},
      {33896, "AREA", F::kEchoed, nullptr, nullptr},
      {33895, "ID", F::kEchoed, nullptr, nullptr},
      {34061, "OPTIONS", F::kEchoed, nullptr, nullptr},
      {33788, nullptr, F::kAction, &A::template toggleSnapKind<kMenuSnapEnd>,
       CheckSnapKindRow<View, kMenuSnapEnd>, true},
      {33159, nullptr, F::kAction, &A::template toggleSnapKind<kMenuSnapMid>,
       CheckSnapKindRow<View, kMenuSnapMid>, true},
      {33165, nullptr, F::kAction, &A::template toggleSnapKind<kMenuSnapNearest>,
       CheckSnapKindRow<View, kMenuSnapNearest>, true},
      {33758, nullptr, F::kAction, &A::template toggleSnapKind<kMenuSnapNode>,
       CheckSnapKindRow<View, kMenuSnapNode>, true},
      {33158, nullptr, F::kAction, &A::template toggleSnapKind<kMenuSnapVertex>,
       CheckSnapKindRow<View, kMenuSnapVertex>, true},
      {33166, nullptr, F::kAction, A::snapNone, A::checkSnapNone, true},
      {33757, nullptr, F::kAction, ToggleObjectSnapRow<View>, CheckSnapSwitchRow<View, &S::m_nObjectSnap>,
       true},
      {33153, nullptr, F::kAction, RunAcceleratorRow<View, ID_ENTER>, nullptr},
      {33154, nullptr, F::kAction, RunAcceleratorRow<View, ID_ESCAPE>, nullptr},
      {33210, nullptr, F::kAction, A::toggleGridSnap, CheckSnapSwitchRow<View, &S::m_nGridSnap>, true},
      {33211, nullptr, F::kAction, &A::template togglePolar<&S::m_nPolarSnap>,
       CheckSnapSwitchRow<View, &S::m_nPolarSnap>, true},
      {33882, nullptr, F::kAction, &A::template togglePolar<&S::m_nSmartPolarSnap>,
       CheckSnapSwitchRow<View, &S::m_nSmartPolarSnap>, true},
      {33756, nullptr, F::kAction, A::toggleOrtho, CheckSnapSwitchRow<View, &S::m_nOrtho>, true},
      // Format
      {33976, "MOVE_UCS_ORIGIN", F::kEchoed, nullptr, nullptr},
      {33742, nullptr, F::kAction, A::colors, nullptr},
      {33749, nullptr, F::kAction, A::layers, nullptr},
  };
}

// A view's table: its own rows, then the shared ones.
template <class View>
std::vector<TMenuCommandRow<View>> JoinMenuRows(std::span<const TMenuCommandRow<View>> own,
                                                std::vector<TMenuCommandRow<View>> shared) {
  std::vector<TMenuCommandRow<View>> rows(own.begin(), own.end());
  rows.insert(rows.end(), shared.begin(), shared.end());
  return rows;
}

// English (32889) is code 1, Italian (32888) code 0: enabled while not the stored code, checked
// while it is; untouched without a stored code.
template <class View>
void UpdateLanguageItem(View& view, SCommandUpdate& update) {
  if (!view.m_FrameHooks.m_fnStoredLanguage) return;
  const int code = view.m_FrameHooks.m_fnStoredLanguage();
  const int mine = update.id == 32889 ? 1 : 0;
  update.enabled = code != mine;
  update.checked = code == mine;
}

// Undo (33152) or Redo (33227) of the stack: enabled when it can, the text naming the step.
void UpdateUndoItem(const CUndoStack* stack, SCommandUpdate& update);

// The help page of a keyword: "ACR." + the keyword reduced to letters and "_" + ".htm"; empty when
// nothing is left.
std::string HelpPageOfKeyword(const std::string& keyword);

// ---- Toolbars of a view with the hooks m_FrameHooks.m_fnSetToolBar (CMainFrame::SetToolBarVisibility's
// mode),
//      m_FrameHooks.m_fnToolBarStoredShown and m_FrameHooks.m_fnToolBarVisible ----

constexpr int kToolBarToggle = -1;
constexpr int kToolBarShow = 1;

template <class View>
void ToggleToolBar(View& view, int bar) {
  if (view.m_FrameHooks.m_fnSetToolBar) view.m_FrameHooks.m_fnSetToolBar(bar, kToolBarToggle);
}

// No customisation: a bar stored hidden is shown, with the cursor off meanwhile.
template <class View>
void EnsureToolBarVisible(View& view, int bar) {
  if (!view.m_FrameHooks.m_fnSetToolBar ||
      (view.m_FrameHooks.m_fnToolBarStoredShown && view.m_FrameHooks.m_fnToolBarStoredShown(bar)))
    return;
  g_bDrawCursor = false;
  view.m_FrameHooks.m_fnSetToolBar(bar, kToolBarShow);
  g_bDrawCursor = true;
}

// Checked: stored shown and visible.
template <class View>
bool IsToolBarShown(const View& view, int bar) {
  return view.m_FrameHooks.m_fnToolBarStoredShown && view.m_FrameHooks.m_fnToolBarStoredShown(bar) &&
         view.m_FrameHooks.m_fnToolBarVisible && view.m_FrameHooks.m_fnToolBarVisible(bar);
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
