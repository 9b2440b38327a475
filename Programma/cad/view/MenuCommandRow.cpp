// The shared drawing-aid switches, help page names and navigation accelerators of the menu
// command tables.
#include "cad/view/MenuCommandRow.h"

#include <cctype>

#include "cad/view/MyScrollView.h"
#include "documents/UndoStack.h"
#include "drawing/model/PrintSheet.h"
#include "drawing/model/RBKCurves.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"

namespace {

// Holds the rules that menu command tables share: help page names, undo and redo texts,
// drawing-aid switches, navigation keys and the print preview test. The functions keep no state of
// their own; they work on the switches, stack or drawing passed in, and navigation acts through
// the caller's two callbacks.
constexpr unsigned kIdUndo = 33152;
constexpr unsigned kIdsUndo = 63379;
constexpr unsigned kIdsRedo = 63380;
constexpr unsigned kIdsUndoNamed = 63381;
constexpr unsigned kIdsRedoNamed = 63382;

}  // namespace

std::string HelpPageOfKeyword(const std::string& keyword) {
  std::string page;
  for (char c : keyword)
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') page += c;
  return page.empty() ? std::string() : "ACR." + page + ".htm";
}

void UpdateUndoItem(const CUndoStack* stack, SCommandUpdate& update) {
  // Any id other than undo is treated as redo.
  const bool undo = update.id == kIdUndo;
  const bool can = stack && (undo ? stack->CanUndo() : stack->CanRedo());
  update.enabled = can;
  if (!can) {
    // The plain text replaces the named one, so an item with nothing to undo or redo does not keep
    // an old name.
    update.text = platform::LoadString(undo ? kIdsUndo : kIdsRedo);
    return;
  }
  const std::string name = undo ? stack->GetUndoName() : stack->GetRedoName();
  update.text =
      platform::FormatC(platform::LoadString(undo ? kIdsUndoNamed : kIdsRedoNamed).c_str(), name.c_str());
}

bool SwitchGridSnap(CSnapSwitches& s) {
  s.m_nGridSnap = !s.m_nGridSnap;
  // Only switching on clears the rival aids; switching off brings none of them back.
  if (s.m_nGridSnap) s.m_nPolarSnap = s.m_nSmartPolarSnap = s.m_nOrtho = s.m_nReservedSnap = 0;
  return s.m_nGridSnap != 0;
}

// The member pointer picks which polar switch to flip. The other polar switch is left alone, so
// both can be on, while grid snap and ortho give way.
bool SwitchPolar(CSnapSwitches& s, int CSnapSwitches::*which) {
  s.*which = !(s.*which);
  if (s.*which) s.m_nGridSnap = s.m_nOrtho = 0;
  return s.*which != 0;
}

bool SwitchOrtho(CSnapSwitches& s) {
  s.m_nOrtho = !s.m_nOrtho;
  if (s.m_nOrtho) s.m_nGridSnap = s.m_nPolarSnap = s.m_nSmartPolarSnap = 0;
  return s.m_nOrtho != 0;
}

void ClearSnapSwitches(CSnapSwitches& s) {
  s.m_nObjectSnapType = 0;
  s.m_nGridSnap = s.m_nPolarSnap = s.m_nSmartPolarSnap = s.m_nSmartPolarSnap45 = 0;
  s.m_nReservedSnap = s.m_nOrtho = 0;
}

bool RunNavigationCommand(unsigned id, bool shift, bool ctrl,
                          const std::function<void(double factor)>& zoomAtCursor,
                          const std::function<void(int bar, int code)>& scroll) {
  // Ctrl turns the page, Home and End keys to the horizontal bar; the arrow keys ignore it.
  const int pageBar = ctrl ? SB_HORZ : SB_VERT;
  switch (id) {
    case ID_NAV_CURSOR_LEFT:
      // Shift zooms instead of scrolling. The factors nearly cancel in pairs: 1.1 times 0.91 is
      // 1.001, and 1.5 times 0.666 is 0.999.
      shift ? zoomAtCursor(0.91) : scroll(SB_HORZ, SB_LINEUP);
      return true;
    case ID_NAV_CURSOR_UP:
      shift ? zoomAtCursor(1.1) : scroll(SB_VERT, SB_LINEUP);
      return true;
    case ID_NAV_CURSOR_RIGHT:
      shift ? zoomAtCursor(1.1) : scroll(SB_HORZ, SB_LINEDOWN);
      return true;
    case ID_NAV_CURSOR_DOWN:
      shift ? zoomAtCursor(0.91) : scroll(SB_VERT, SB_LINEDOWN);
      return true;
    case ID_NAV_PAGE_UP:
      shift ? zoomAtCursor(1.5) : scroll(pageBar, SB_PAGEUP);
      return true;
    case ID_NAV_PAGE_DOWN:
      shift ? zoomAtCursor(0.666) : scroll(pageBar, SB_PAGEDOWN);
      return true;
    case ID_NAV_HOME:
      scroll(pageBar, SB_TOP);
      return true;
    case ID_NAV_END:
      scroll(pageBar, SB_BOTTOM);
      return true;
    default:
      return false;
  }
}

bool CanPreviewPrintArea(const CRBKCurves* drawing, const CRenderContext& context) {
  const CCadEntity* sheet = drawing ? CMyScrollView::GetPrintArea(*drawing, context) : nullptr;
  // The type is checked before the sheet record is read; a missing drawing, sheet or record ends
  // in false.
  const CPrintSheetData* record =
      sheet && sheet->GetType() == KIND_PRINT_AREA ? sheet->GetPrintSheet() : nullptr;
  return record && !record->m_bPrintToRaster;
}
