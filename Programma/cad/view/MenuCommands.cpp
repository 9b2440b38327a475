// The CAD menu's command table and the view's handlers: keyword hand-offs to the command line,
// view toggles, drawing aids, zooms and frame hand-offs, and the one update handler.
#include "cad/view/MenuCommands.h"

#include <algorithm>

#include "cad/view/CommandTable.h"
#include "cad/view/DocCad.h"
#include "cad/view/EditPanel.h"
#include "cad/view/ViewCad.h"
#include "documents/DocCadData.h"
#include "drawing/model/PrintSheet.h"
#include "drawing/model/RBKCurves.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "shell/Globals.h"
#include "shell/OptionsData.h"

namespace {

// The toolbars of the CAD frame.
constexpr int kBarMain = 278;
constexpr int kBarModify = 294;
constexpr int kBarSnap = 295;
constexpr int kBarFormat = 325;

// The hook is optional, so a view without a drawing-aids bar skips this. Handlers call it last,
// once the switches hold their new values.
void RefreshBar(CViewCad& view) {
  if (view.m_fnUpdateDrawAidsBar) view.m_fnUpdateDrawAidsBar();
}

// Calling an empty std::function throws std::bad_function_call, so an unset hook has to be tested
// here and becomes a no-op.
void Call(const std::function<void()>& hook) {
  if (hook) hook();
}

// ---- Toggles ----

// The view-generic rules bound to this view.
template <auto Member, bool Bar = false>
constexpr void (*ToggleMember)(CViewCad&) = ToggleViewMember<CViewCad, Member, Bar>;
template <auto Member>
constexpr void (*CheckMember)(CViewCad&, SCommandUpdate&) = CheckViewMember<CViewCad, Member>;
template <int COptionsData::*Option>
constexpr void (*ToggleOption)(CViewCad&) = ToggleViewOption<CViewCad, Option>;
template <int COptionsData::*Option>
constexpr void (*CheckOption)(CViewCad&, SCommandUpdate&) = CheckViewOption<CViewCad, Option>;

// Written out by hand because the flag lives in m_ScreenContext: ToggleViewMember takes a pointer
// to a member of the view itself and cannot reach into a nested object. The steps match its Bar
// variant: invert, redraw, refresh the bar.
void ToggleRenderHatches(CViewCad& view) {
  view.m_ScreenContext.m_bRenderHatches = !view.m_ScreenContext.m_bRenderHatches;
  view.Redraw();
  RefreshBar(view);
}

void CheckRenderHatches(CViewCad& view, SCommandUpdate& update) {
  update.checked = view.m_ScreenContext.m_bRenderHatches;
}

// ---- Drawing aids ----

void ClearPolarState(CViewCad& view) {
  // What the last snap left behind, as opposed to the switches in m_Snaps. togglePolar clears it
  // whether the switch went on or off, so no earlier polar hit outlives the change.
  view.m_bPolarMarker = view.m_bSmartPolarSnapped = view.m_bPolarSnapped = view.m_bRadialSnapped = 0;
}

// ---- Command line, zoom and frame ----

void ZoomRaster(CViewCad& view) { view.ZoomRasterResolution(); }

void BackgroundColor(CViewCad& view) { view.OnBackgroundLineColor(); }
void RemoveBackground(CViewCad& view) { view.OnRemoveBackgroundImage(); }

void ExportDxf(CViewCad& view) {
  // The export takes this view's screen context along with the document; without document data the
  // command does nothing.
  if (CDocCadData* data = view.GetDocData()) data->ExportDxf(view.m_ScreenContext);
}

void Calculator(CViewCad& view) { Call(view.m_fnCalculator); }
void AliasManager(CViewCad& view) { Call(view.m_fnAliasManager); }

// The bar id is a template argument because a row holds a plain function pointer, which can carry
// no captured value. Despite the name this toggles: a second run hides the bar again.
template <int Bar>
void ShowToolBar(CViewCad& view) {
  ToggleToolBar(view, Bar);
}

// Unlike ShowToolBar this never hides: a bar already stored as shown is left alone.
template <int Bar>
void CustomizeToolBar(CViewCad& view) {
  EnsureToolBarVisible(view, Bar);
}

template <int Bar>
void CheckToolBar(CViewCad& view, SCommandUpdate& update) {
  update.checked = IsToolBarShown(view, Bar);
}

// ---- Enable rules ----

CRBKCurves* Drawing(CViewCad& view) {
  CDocCadData* data = view.GetDocData();
  // The pointer is borrowed from the document, not owned by the caller, and is null while the view
  // has no document data; callers test it before use.
  return data ? &data->GetDrawing() : nullptr;
}

bool HasRaster(CViewCad& view) {
  CDocCadData* data = view.GetDocData();
  return data && data->m_Raster.HasImage();
}

void EnableRaster(CViewCad& view, SCommandUpdate& update) { update.enabled = HasRaster(view); }

// Without an image the item is both disabled and unchecked, even if m_bShowRaster is still set;
// the flag itself is kept, so the check returns once an image is present.
void UpdateShowRaster(CViewCad& view, SCommandUpdate& update) {
  update.enabled = HasRaster(view);
  update.checked = view.m_bShowRaster && HasRaster(view);
}

void UpdateLanguage(CViewCad& view, SCommandUpdate& update) { UpdateLanguageItem(view, update); }

// The CAD view's actions of the rows both views carry.
struct SCadRowActions {
  static CRBKCurves* drawing(CViewCad& view) { return Drawing(view); }

  // The polygon selections keep the command line's last line.
  static void keepLastLine(CViewCad& view) {
    // RunMenuRow calls the action before it parses the keyword, so the line is taken before
    // WPOLYGON or CPOLYGON can write to the panel.
    if (CViewCad_EditPanel* panel = view.GetEditPanel()) view.m_strLastLine = panel->GetLastLine();
  }

  // Serves both the U and the REDO row; UpdateUndoItem tells them apart by update.id. A null stack
  // stands for a view without document data.
  static void enableUndo(CViewCad& view, SCommandUpdate& update) {
    CDocCadData* data = view.GetDocData();
    UpdateUndoItem(data ? &data->m_UndoStack : nullptr, update);
  }

  static void enableExchangeFile(CViewCad&, SCommandUpdate& update) {
    std::string path;
    // FindExchangeFile fills path, and the validity test runs only if a file was found. The paste
    // rows, PASTECLIP and PASTEORIG, share this rule.
    update.enabled = CDocCadData::FindExchangeFile(path) && CDocCadData::IsValidExchangeFile(path);
  }

  static void enableProperty(CViewCad& view, SCommandUpdate& update) {
    CRBKCurves* d = Drawing(view);
    update.enabled = d && d->CountSelected() > 0;
  }

  static void printSetup(CViewCad& view) {
    Call(view.m_fnPrintSetup);
    view.Redraw();
  }

  static void help(CViewCad& view) {
    if (!view.m_FrameHooks.m_fnShowHelp) return;
    // With CMD_PICK no command is running, so the page is empty and the help contents open. A
    // command name that is not a table keyword ends the same way.
    view.m_FrameHooks.m_fnShowHelp(
        view.m_nCommand == CViewCad::CMD_PICK ? std::string() : HelpPageOfCommand(view.m_strCommandName));
  }

  static void redrawWindow(CViewCad& view) {
    view.m_nNumPages = 0;
    view.Redraw();
  }

  // The flag belongs to the document, not to the view, so a change here is seen by whatever else
  // reads that document.
  static void toggleSyncViews(CViewCad& view) {
    if (CDocCadData* data = view.GetDocData()) data->m_bSyncViews = !data->m_bSyncViews;
  }

  static void checkSyncViews(CViewCad& view, SCommandUpdate& update) {
    CDocCadData* data = view.GetDocData();
    // Without document data this sets false rather than leaving the field empty, so an old check
    // mark is removed.
    update.checked = data && data->m_bSyncViews;
  }

  static void zoomIn(CViewCad& view) { view.ZoomAboutCenter(1.5); }

  // Only roughly the inverse of zoomIn: 1.5 x 0.666 = 0.999, not 1.
  static void zoomOut(CViewCad& view) { view.ZoomAboutCenter(0.666); }

  static void zoomExtents(CViewCad& view) { view.ZoomExtents(); }

  static void zoomPrevious(CViewCad& view) { view.ZoomPrevious(); }

  static void enlarge(CViewCad& view) {
    view.EnlargeArea(50);
    view.ZoomAboutCenter(1.5);
  }

  static void snapNone(CViewCad& view) {
    ClearDrawingAids(view);
    // Reset apart from the other aids, and not consulted by checkSnapNone.
    view.m_Snaps.m_nReservedSnap = 0;
    if (view.m_pVisibleList) view.m_pVisibleList->RemoveAll();
    RefreshBar(view);
  }

  static void checkSnapNone(CViewCad& view, SCommandUpdate& update) {
    CDocCadData* data = view.GetDocData();
    // Raster snap is kept on the document, outside CSnapSwitches, so it needs its own test. With
    // only the end-point kind on (0x1) the item is unchecked; m_nObjectSnap alone does not uncheck
    // it.
    update.checked = NoSnapSwitchOn(view.m_Snaps) && !(data && data->m_bRasterSnap);
  }

  static void toggleGridSnap(CViewCad& view) {
    // SwitchGridSnap returns the new state, so raster snap is dropped only when grid snap comes
    // on; turning grid snap off leaves it as it was.
    if (SwitchGridSnap(view.m_Snaps)) ClearRasterSnap(view);
    RefreshBar(view);
  }

  static void toggleOrtho(CViewCad& view) {
    SwitchOrtho(view.m_Snaps);
    // Cleared in both directions, which is why the result of SwitchOrtho is not needed.
    view.m_bOrthoSnapped = 0;
    view.OnPaint();
    RefreshBar(view);
  }

  static void layers(CViewCad& view) { view.EditLayers(); }

  static void enableZoomDynamic(CViewCad& view, SCommandUpdate& update) {
    update.enabled = !view.m_bTransparent;
  }

  static void colors(CViewCad& view) { view.ChooseColor(0); }

  template <unsigned Bit>
  static void toggleSnapKind(CViewCad& view) {
    // XOR flips this kind and leaves the others: with end and mid on, 0x3 ^ 0x2 gives 0x1, and a
    // second run gives 0x3 again.
    view.m_Snaps.m_nObjectSnapType ^= static_cast<int>(Bit);
    // A second copy of the kind mask; it must be rewritten after each change or the two disagree.
    view.m_nOSnapKinds = static_cast<uint32_t>(view.m_Snaps.m_nObjectSnapType);
    // The list was gathered under the old kinds, so it is emptied.
    if (view.m_pVisibleList) view.m_pVisibleList->RemoveAll();
  }

  // Polar and smart polar: the aid state cleared; on clears grid and ortho; repaint, bar.
  template <int CSnapSwitches::*Switch>
  static void togglePolar(CViewCad& view) {
    // Switch picks polar or smart polar; SwitchPolar also turns off the aids that exclude it, so
    // the bar refresh below covers more than one button.
    SwitchPolar(view.m_Snaps, Switch);
    ClearPolarState(view);
    view.OnPaint();
    RefreshBar(view);
  }
};

using F = EMenuForm;

// Rows in menu order; the keyword rows' action runs before the hand-off.
const SMenuCommandRow kOwnRows[] = {
    // Edit
    {33260, "AI_SELLAST", F::kDirect, nullptr, nullptr},
    {33571, "PASTEORIG", F::kDirect, nullptr, SCadRowActions::enableExchangeFile},
    // View
    {33143, nullptr, F::kAction, ToggleMember<&CViewCad::m_bShowCadObjects>,
     CheckMember<&CViewCad::m_bShowCadObjects>, true},
    {33206, nullptr, F::kAction, ToggleMember<&CViewCad::m_bShowRaster>, UpdateShowRaster, true},
    {33810, nullptr, F::kAction, ToggleMember<&CViewCad::m_bApplyLineweight, true>,
     CheckMember<&CViewCad::m_bApplyLineweight>, true},
    {33816, nullptr, F::kAction, ToggleOption<&COptionsData::m_nShowReferenceLines>,
     CheckOption<&COptionsData::m_nShowReferenceLines>, true},
    {33819, nullptr, F::kAction, ToggleRenderHatches, CheckRenderHatches, true},
    {33693, nullptr, F::kAction, ShowToolBar<kBarMain>, CheckToolBar<kBarMain>, true},
    {33716, nullptr, F::kAction, ShowToolBar<kBarModify>, CheckToolBar<kBarModify>, true},
    {33728, nullptr, F::kAction, ShowToolBar<kBarSnap>, CheckToolBar<kBarSnap>, true},
    {33747, nullptr, F::kAction, ShowToolBar<kBarFormat>, CheckToolBar<kBarFormat>, true},
    {33692, nullptr, F::kAction, CustomizeToolBar<kBarMain>, nullptr},
    {33717, nullptr, F::kAction, CustomizeToolBar<kBarModify>, nullptr},
    {33729, nullptr, F::kAction, CustomizeToolBar<kBarSnap>, nullptr},
    {33748, nullptr, F::kAction, CustomizeToolBar<kBarFormat>, nullptr},
    // Window
    {33202, nullptr, F::kAction, ZoomRaster, EnableRaster},
    // Format
    {33751, nullptr, F::kFrame, nullptr, EnableSelectionNoSheetsRow<CViewCad, SCadRowActions>},
    {33208, nullptr, F::kAction, BackgroundColor, EnableRaster},
    {34073, nullptr, F::kAction, RemoveBackground, EnableRaster},
    // File and Print
    {33155, nullptr, F::kAction, ExportDxf, nullptr},
    {33574, nullptr, F::kAction, Calculator, nullptr},
    {33793, nullptr, F::kAction, AliasManager, nullptr},
    // Language
    {32888, nullptr, F::kFrame, nullptr, UpdateLanguage, true},
    {32889, nullptr, F::kFrame, nullptr, UpdateLanguage, true},
};

// The own rows and the shared ones, joined once.
std::span<const SMenuCommandRow> Rows() {
  // Built on the first call and never changed afterwards, so the spans and row pointers handed out
  // stay valid until the program ends. Own rows come first, and FindMenuRow returns the first
  // match, so an own row would win over a shared one with the same id.
  static const std::vector<SMenuCommandRow> rows =
      JoinMenuRows<CViewCad>(kOwnRows, SharedMenuRows<CViewCad, SCadRowActions>());
  return rows;
}

}  // namespace

std::span<const SMenuCommandRow> MenuCommandRows() { return Rows(); }

const SMenuCommandRow* FindMenuCommand(unsigned id) { return FindMenuRow<CViewCad>(Rows(), id); }

std::string HelpPageOfCommand(const std::string& commandName) {
  const auto rows = CommandTableRows();
  // The whole name must match a keyword exactly, including case. A known DIST gives ACR.DIST.htm;
  // an unknown name gives an empty string.
  const bool known =
      std::any_of(rows.begin(), rows.end(), [&](const SCommandRow& r) { return commandName == r.keyword; });
  return known ? HelpPageOfKeyword(commandName) : std::string();
}

// For id 33586 this runs keepLastLine, then ParseCommand("WPOLYGON", true). False means no row, or
// a row the frame carries out, so the caller can pass the id on.
bool CViewCad::OnMenuCommand(unsigned id) { return RunMenuRow(*this, FindMenuCommand(id)); }

void CViewCad::OnUpdateCommand(SCommandUpdate& update) {
  // Frame rows are updated here too, though OnMenuCommand does not run them: 32888 and 32889 get
  // their check marks this way. An id without a row or rule leaves update untouched.
  UpdateMenuRow(*this, FindMenuCommand(update.id), update);
}
