// The CAM view's menu command table: keyword hand-offs to the command line, view and application
// switches, drawing aids, zoom steps, toolpath list commands, frame hand-offs and the update rule
// of every command of the range; the accelerators that reach a handler.
#include "cam/view/CamMenuCommand.h"

#include "cad/view/EditPanel.h"
#include "cam/document/DocCamData.h"
#include "cam/toolpaths/CamPrepare.h"
#include "cam/view/ViewCam.h"
#include "cam/view/ViewCam_EditPanel.h"
#include "documents/DocCadData.h"
#include "drawing/model/EntityKinds.h"
#include "drawing/model/RBKCurves.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "shell/Globals.h"
#include "shell/OptionsData.h"

namespace {

// Maps menu ids to rows that say how a command runs and when its item is enabled or checked.
// kOwnRows holds this view's rows, SCamRowActions supplies the actions for the rows shared with
// the CAD view, and Rows joins both into one table. OnMenuCommand and OnUpdateCommandUI look up
// the same row by id, so a command and its state stay together. Rows with a keyword carry no
// handler and go to the command line; action rows call small functions that change the view, its
// document or the options, or call a hook. The accelerator table translates keys into command ids.
constexpr unsigned kIdsZoomWindowCorner = 62890;
constexpr int kLanguageEnglish = 1;
constexpr int kLanguageItalian = 0;
// Entities the along-vector and drilling toolpaths take: line, arc, polyline, region (and point).
constexpr uint32_t kVectorKinds = 0x829;
// This is the mask above with bit 0x200 added: 0x829 + 0x200 = 0xa29.
constexpr uint32_t kDrillKinds = 0xa29;
// The command codes whose help topic is "CIRCLE".
constexpr int kCircleCommands[] = {12, 16};
constexpr const char* kAboutBridgesPage = "AUG.60.141.htm";

// Calling an empty std::function throws std::bad_function_call, so a hook that is not set makes
// the command do nothing instead.
void Call(const std::function<void()>& hook) {
  if (hook) hook();
}

void RefreshBar(CViewCam& view) { Call(view.m_fnUpdateDrawAidsBar); }

CRBKCurves* Drawing(CViewCam& view) { return view.GetDrawing(); }

// ---- Switches ----

// The view-generic rules bound to this view.
template <int COptionsData::*Option>
constexpr void (*ToggleOption)(CViewCam&) = ToggleViewOption<CViewCam, Option>;
// The option is a template argument, which gives each row a plain function pointer of its own
// without any captured state.
template <int COptionsData::*Option>
constexpr void (*CheckOption)(CViewCam&, SCommandUpdate&) = CheckViewOption<CViewCam, Option>;

// The toolpath-thickness switch is checked while above 0.
void CheckThickness(CViewCam&, SCommandUpdate& update) {
  update.checked = g_Options.m_nCamApplyThicknessType > 0;
}

// A switch of the screen context; Bar: the drawing-aids bar follows.
template <bool CRenderContext::*Switch, bool Bar = false>
void ToggleContext(CViewCam& view) {
  // The switch belongs to this view's own screen context, so other views keep theirs. It is
  // flipped before the redraw, which would otherwise show the old state.
  view.m_ScreenContext.*Switch = !(view.m_ScreenContext.*Switch);
  if (Bar) RefreshBar(view);
  view.Redraw();
}

template <bool CRenderContext::*Switch>
void CheckContext(CViewCam& view, SCommandUpdate& update) {
  update.checked = view.m_ScreenContext.*Switch;
}

// ---- Drawing aids ----

void EmptySnapCandidates(CViewCam& view) {
  // The candidates were collected under the previous snap kinds, so callers empty the list after
  // changing them.
  if (view.m_pVisibleList) view.m_pVisibleList->RemoveAll();
}

// The model snap flag sits on the document and not among the view's switches, so clearing those
// does not reach it.
void ModelSnapOff(CViewCam& view) {
  if (CDocCamData* data = view.GetDocData()) data->m_bSnap = false;
}

// ---- Command line, zoom, frame ----

void Backspace(CViewCam& view) { view.OnCommand(ID_BACKSPACE); }

void ZoomCentre(CViewCam& view, double factor) { view.ZoomBy(factor, false); }

// A row's handler receives nothing but the view, so the id is fixed at compile time. PopupItem,
// SortItems and SetLanguage carry their numbers the same way.
template <unsigned Id>
void NavigationKey(CViewCam& view) {
  view.RunNavigation(Id);
}

// Index counts from the first pop-up id, so PopupItem<3> runs the fourth prompt option.
template <int Index>
void PopupItem(CViewCam& view) {
  view.RunPopupCommand(CViewCam::kPopupFirst + Index);
}

void FilterSelectable(CViewCam& view) {
  if (!view.m_fnObjectFilterDialog) return;
  // The dialog edits a copy, so a cancel leaves the filter as it was. On OK the value goes to the
  // view's default, the screen context's selection mask and the drawing; all three have to agree.
  int filter = view.m_nDefaultFilter;
  bool ok = false;
  {
    // The braces end the dialog cursor as soon as the dialog closes, before the result is applied.
    CDialogCursor cursor;
    ok = view.m_fnObjectFilterDialog(filter);
  }
  if (!ok) return;
  view.m_nDefaultFilter = filter;
  view.m_ScreenContext.m_nSelectionKindMask = filter;
  if (CRBKCurves* drawing = Drawing(view)) drawing->m_nKindFilter = filter;
}

void ToolDatabase(CViewCam& view) { Call(view.m_fnToolDatabase); }
void Export3dDxf(CViewCam& view) { Call(view.m_fnExport3dDxf); }
void ExportGCode(CViewCam& view) { Call(view.m_fnExportGCode); }
void Simulate(CViewCam& view) { Call(view.m_fnSimulate); }
void MaterialSetup(CViewCam& view) { view.OnMaterialSetup(); }
void DeleteToolpath(CViewCam& view) { view.OnDeleteToolpath(); }
void ToggleToolpath(CViewCam& view) { view.OnToggleToolpath(); }

// The number reaches the hook unchanged. The row with 0 uses the stricter EnableInnerFirst rule,
// those with 1 and 2 need just a selected toolpath.
template <int Ordering>
void SortItems(CViewCam& view) {
  if (view.m_fnSortItems) view.m_fnSortItems(Ordering);
}

void AboutBridges(CViewCam& view) {
  if (view.m_FrameHooks.m_fnShowHelp) view.m_FrameHooks.m_fnShowHelp(kAboutBridgesPage);
}

template <int Code>
void SetLanguage(CViewCam& view) {
  if (view.m_fnSetLanguage) view.m_fnSetLanguage(Code);
}

// One function serves both language rows; the id inside the update tells them apart.
void UpdateLanguage(CViewCam& view, SCommandUpdate& update) { UpdateLanguageItem(view, update); }

// Wraps a member function of the view, because the table stores plain functions that take a
// CViewCam reference.
template <void (CViewCam::*Handler)()>
void Member(CViewCam& view) {
  (view.*Handler)();
}

template <int Bar>
void CheckToolBar(CViewCam& view, SCommandUpdate& update) {
  update.checked = IsToolBarShown(view, Bar);
}

// ---- Enable rules ----

void EnableExchangeFile(CViewCam&, SCommandUpdate& update) {
  // The path is required by the call but not used here; only whether a file was found counts.
  std::string path;
  update.enabled = CDocCadData::FindExchangeFile(path) != 0;
}

// The stock outline is one of the regions, so a profile needs more than one.
void EnableRegions(CViewCam& view, SCommandUpdate& update) {
  CRBKCurves* d = Drawing(view);
  update.enabled = d && d->CountOfKind(KIND_REGION) > 1;
}

// The kinds of the mask are counted together, so one line and one arc are enough to enable the
// row.
template <uint32_t Mask>
void EnableKinds(CViewCam& view, SCommandUpdate& update) {
  CRBKCurves* d = Drawing(view);
  update.enabled = d && d->CountInMask(Mask) > 1;
}

int SelectedToolpath(CViewCam& view) { return view.GetSelectedToolpath(false); }

void EnableToolpathSelected(CViewCam& view, SCommandUpdate& update) {
  update.enabled = SelectedToolpath(view) >= 0;
}

// Stricter than EnableToolpathSelected: a selected toolpath whose kind is neither 1 nor 2 leaves
// the item disabled. The position is tested before GetAt, so having no selection ends in a null
// toolpath.
void EnableInnerFirst(CViewCam& view, SCommandUpdate& update) {
  const int position = SelectedToolpath(view);
  CDocCamData* data = view.GetDocData();
  const CToolpath* toolpath = data && position >= 0 ? data->m_Toolpaths.GetAt(position) : nullptr;
  update.enabled = toolpath && (toolpath->m_nKind == 1 || toolpath->m_nKind == 2);
}

// The CAM view's actions of the rows both views carry.
struct SCamRowActions {
  // SharedMenuRows takes this struct as a template argument and uses its members by name, so
  // renaming one that it uses breaks the build of the shared rows.
  static CRBKCurves* drawing(CViewCam& view) { return view.GetDrawing(); }

  static constexpr void (*keepLastLine)(CViewCam&) = nullptr;

  static void enableUndo(CViewCam& view, SCommandUpdate& update) {
    CDocCamData* data = view.GetDocData();
    // Without a document a null undo history is passed on, so the item's state is still set by the
    // common rule.
    UpdateUndoItem(data ? &data->m_Undo : nullptr, update);
  }

  static constexpr auto enableExchangeFile = EnableExchangeFile;

  static void enableProperty(CViewCam& view, SCommandUpdate& update) {
    CRBKCurves* d = Drawing(view);
    update.enabled = d && d->GetFirstSelected() != nullptr;
  }

  static void printSetup(CViewCam& view) { view.OnFilePrintSetup(); }

  static void help(CViewCam& view) {
    if (!view.m_FrameHooks.m_fnShowHelp) return;
    std::string page;
    // With no command running the page stays empty. Codes 12 and 16 both ask for the CIRCLE topic,
    // whatever keyword started them; other commands use the last command's keyword.
    if (view.m_nCommand != 0) {
      bool circle = false;
      for (int code : kCircleCommands) circle = circle || view.m_nCommand == code;
      page = HelpPageOfKeyword(circle ? std::string("CIRCLE") : view.m_strLastCommand);
    }
    view.m_FrameHooks.m_fnShowHelp(page);
  }

  static void redrawWindow(CViewCam& view) {
    view.m_nPrintPages = 0;
    view.Redraw();
  }

  // The flag sits on the document, so a switch made in one view holds for the other views of the
  // same document.
  static void toggleSyncViews(CViewCam& view) {
    if (CDocCamData* data = view.GetDocData()) data->m_bRedrawAllViews = !data->m_bRedrawAllViews;
  }

  static void checkSyncViews(CViewCam& view, SCommandUpdate& update) {
    CDocCamData* data = view.GetDocData();
    update.checked = data && data->m_bRedrawAllViews;
  }

  // The two zoom steps nearly cancel out: 1.5 times 0.666 is 0.999, so one step in and one out
  // return almost to the starting scale.
  static void zoomIn(CViewCam& view) { ZoomCentre(view, 1.5); }

  static void zoomOut(CViewCam& view) { ZoomCentre(view, 0.666); }

  static void zoomExtents(CViewCam& view) { view.OnZoomExtents(); }

  static void zoomPrevious(CViewCam& view) {
    // An empty history ends here. PopPrevious also receives the rectangle now shown, and the view
    // stays where it is when the call finds no earlier one.
    if (view.m_Viewport.m_ZoomHistory.IsEmpty()) return;
    CExtents2D previous;
    if (view.m_Viewport.m_ZoomHistory.PopPrevious(view.GetVisibleWorldRect(), previous))
      view.ZoomToRect(previous);
  }

  static void enlarge(CViewCam& view) {
    view.EnlargeWorkingArea(50);
    ZoomCentre(view, 1.5);
  }

  // Turning snapping off takes all of these steps, since the state is spread over the view's
  // switches, the saved mask, the document's flag and the candidate list. The saved mask is zeroed
  // so that it agrees with the cleared switches.
  static void snapNone(CViewCam& view) {
    ClearSnapSwitches(view.m_Snaps);
    view.m_nOsnapMaskSaved = 0;
    ModelSnapOff(view);
    EmptySnapCandidates(view);
    RefreshBar(view);
  }

  // Counterpart of snapNone: ticked when the view's switches and the document's model snap are
  // both off. Without a document the view's switches decide alone.
  static void checkSnapNone(CViewCam& view, SCommandUpdate& update) {
    CDocCamData* data = view.GetDocData();
    update.checked = NoSnapSwitchOn(view.m_Snaps) && !(data && data->m_bSnap);
  }

  static void toggleGridSnap(CViewCam& view) {
    if (SwitchGridSnap(view.m_Snaps)) ModelSnapOff(view);
    RefreshBar(view);
  }

  static void toggleOrtho(CViewCam& view) {
    SwitchOrtho(view.m_Snaps);
    // A snap result found under the old setting must not outlive the switch, so the flag is
    // cleared before the redraw.
    view.m_bOrthoSnapped = 0;
    view.Redraw();
    RefreshBar(view);
  }

  static void layers(CViewCam& view) { view.ShowLayersDialog(); }

  // Dynamic zoom is not offered while the view is marked as suspended.
  static void enableZoomDynamic(CViewCam& view, SCommandUpdate& update) {
    update.enabled = view.m_bSuspended == 0;
  }

  static void colors(CViewCam& view) { view.ShowColorDialog(); }

  template <int Bit>
  static void toggleSnapKind(CViewCam& view) {
    // The exclusive or flips one kind and leaves the others: a mask of 0x3 with Bit 0x2 becomes
    // 0x1. The saved mask takes the same flip so that the change is not lost there.
    view.m_Snaps.m_nObjectSnapType ^= Bit;
    view.m_nOsnapMaskSaved ^= Bit;
    EmptySnapCandidates(view);
  }

  // The template argument picks which polar switch changes, but the marker and both snapped flags
  // are cleared either way, before the redraw, so nothing found under the old setting remains.
  template <int CSnapSwitches::*Switch>
  static void togglePolar(CViewCam& view) {
    SwitchPolar(view.m_Snaps, Switch);
    view.m_bPolarMarker = view.m_bSmartPolarSnapped = view.m_bPolarSnapped = 0;
    view.Redraw();
    RefreshBar(view);
  }
};

using F = EMenuForm;
using V = CViewCam;
using R = CRenderContext;

// A row gives the id, the keyword, the form, the handler and the update rule, with a last flag set
// on the rows that act as switches. Echoed and direct rows have a keyword and a null handler,
// action rows a null keyword, and the frame row has neither. The pop-up ids run in step with the
// PopupItem numbers, from 33246 for item 0 to 33255 for item 9, so a new row must keep that
// pairing.
const SCamMenuRow kOwnRows[] = {
    // Edit
    {33828, nullptr, F::kAction, FilterSelectable, nullptr},
    {33571, nullptr, F::kFrame, nullptr, EnableExchangeFile},
    // Modify
    {34092, "MOVE_START_POINT", F::kEchoed, nullptr, nullptr},
    {34093, "INVERT_ROT", F::kEchoed, nullptr, nullptr},
    // View
    {33816, nullptr, F::kAction, ToggleOption<&COptionsData::m_nShowReferenceLines>, nullptr, true},
    {33819, nullptr, F::kAction, ToggleContext<&R::m_bRenderHatches, true>, nullptr, true},
    {34091, "SHOW_START_POINT", F::kEchoed, nullptr, CheckContext<&R::m_bShowCamDirections>, true},
    {34094, "SHOW_VERTICES", F::kEchoed, nullptr, CheckContext<&R::m_bShowCamVertices>, true},
    {34095, "SHOW_BRIDGES", F::kEchoed, nullptr, CheckContext<&R::m_bShowBridges>, true},
    {34131, nullptr, F::kAction, ToggleOption<&COptionsData::m_nCamShowElementsNumber>,
     CheckOption<&COptionsData::m_nCamShowElementsNumber>, true},
    {34137, nullptr, F::kAction, ToggleOption<&COptionsData::m_nCamApplyThicknessType>, CheckThickness, true},
    {34145, nullptr, F::kAction, ToggleContext<&R::m_bShowPreDrillToolpath>,
     CheckContext<&R::m_bShowPreDrillToolpath>, true},
    {34146, nullptr, F::kAction, ToggleContext<&R::m_bShowMainToolpath>,
     CheckContext<&R::m_bShowMainToolpath>, true},
    {34082, nullptr, F::kAction, Member<&V::OnShowMainToolbar>, CheckToolBar<kBarMain>, true},
    {34083, nullptr, F::kAction, Member<&V::OnShowFormatToolbar>, CheckToolBar<kBarFormat>, true},
    {34084, nullptr, F::kAction, Member<&V::OnShowModifyToolbar>, CheckToolBar<kBarModify>, true},
    {34085, nullptr, F::kAction, Member<&V::OnShowSnapToolbar>, CheckToolBar<kBarSnap>, true},
    {34104, nullptr, F::kAction, Member<&V::OnShowCamToolbar>, CheckToolBar<kBarCam>, true},
    {34086, nullptr, F::kAction, Member<&V::OnCustomizeMainToolbar>, nullptr},
    {34087, nullptr, F::kAction, Member<&V::OnCustomizeFormatToolbar>, nullptr},
    {34088, nullptr, F::kAction, Member<&V::OnCustomizeModifyToolbar>, nullptr},
    {34089, nullptr, F::kAction, Member<&V::OnCustomizeSnapToolbar>, nullptr},
    {34105, nullptr, F::kAction, Member<&V::OnCustomizeCamToolbar>, nullptr},
    // Tools
    {33174, nullptr, F::kAction, Backspace, nullptr},
    // Navigation keys
    {33175, nullptr, F::kAction, NavigationKey<33175>, nullptr},
    {33176, nullptr, F::kAction, NavigationKey<33176>, nullptr},
    {33192, nullptr, F::kAction, NavigationKey<33192>, nullptr},
    {33193, nullptr, F::kAction, NavigationKey<33193>, nullptr},
    {33194, nullptr, F::kAction, NavigationKey<33194>, nullptr},
    {33195, nullptr, F::kAction, NavigationKey<33195>, nullptr},
    {33196, nullptr, F::kAction, NavigationKey<33196>, nullptr},
    {33197, nullptr, F::kAction, NavigationKey<33197>, nullptr},
    {33242, nullptr, F::kAction, nullptr, nullptr},
    // Pop-up items of the context menu
    {33246, nullptr, F::kAction, PopupItem<0>, nullptr},
    {33247, nullptr, F::kAction, PopupItem<1>, nullptr},
    {33248, nullptr, F::kAction, PopupItem<2>, nullptr},
    {33249, nullptr, F::kAction, PopupItem<3>, nullptr},
    {33250, nullptr, F::kAction, PopupItem<4>, nullptr},
    {33251, nullptr, F::kAction, PopupItem<5>, nullptr},
    {33252, nullptr, F::kAction, PopupItem<6>, nullptr},
    {33253, nullptr, F::kAction, PopupItem<7>, nullptr},
    {33254, nullptr, F::kAction, PopupItem<8>, nullptr},
    {33255, nullptr, F::kAction, PopupItem<9>, nullptr},
    // Format
    {33751, "AI_MOLC", F::kDirect, nullptr, nullptr},
    // Bridges
    {34097, "ADD_BRIDGES", F::kEchoed, nullptr, EnableRegions},
    {34098, "ADD_BRIDGE", F::kEchoed, nullptr, EnableRegions},
    {34099, "MOVE_BRIDGE", F::kEchoed, nullptr, nullptr},
    {34100, "DEL_BRIDGE", F::kEchoed, nullptr, nullptr},
    {34112, "BRIDGES_PAR", F::kEchoed, nullptr, nullptr},
    {34096, nullptr, F::kAction, AboutBridges, nullptr},
    // Toolpaths
    {34113, nullptr, F::kAction, MaterialSetup, nullptr},
    {34114, nullptr, F::kAction, ToolDatabase, nullptr},
    {34115, "ADD_PROFILING_TP", F::kEchoed, nullptr, EnableRegions},
    {34135, "ADD_AREA_CLEARANCE_TP", F::kEchoed, nullptr, EnableRegions},
    {34139, "ADD_MACHINE_ALONG_VECTOR_TP", F::kEchoed, nullptr, EnableKinds<kVectorKinds>},
    {34141, "ADD_DRILLING_TP", F::kEchoed, nullptr, EnableKinds<kDrillKinds>},
    {34122, "MOD_TP", F::kEchoed, nullptr, EnableToolpathSelected},
    {34121, nullptr, F::kAction, DeleteToolpath, EnableToolpathSelected},
    {34123, nullptr, F::kAction, ToggleToolpath, EnableToolpathSelected},
    {34132, nullptr, F::kAction, SortItems<0>, EnableInnerFirst},
    {34133, nullptr, F::kAction, SortItems<1>, EnableToolpathSelected},
    {34134, nullptr, F::kAction, SortItems<2>, EnableToolpathSelected},
    {34143, nullptr, F::kAction, Export3dDxf, nullptr},
    {34149, nullptr, F::kAction, ExportGCode, nullptr},
    {34151, nullptr, F::kAction, Simulate, nullptr},
    // Language
    {32889, nullptr, F::kAction, SetLanguage<kLanguageEnglish>, UpdateLanguage, true},
    {32888, nullptr, F::kAction, SetLanguage<kLanguageItalian>, UpdateLanguage, true},
};

// Virtual keys of the accelerators.
enum EKey : int {
  // The values equal the Windows virtual-key codes. Letter keys need no name here, because their
  // code is the upper-case character, as in the 'Z' row below.
  K_BACK = 0x08,
  K_RETURN = 0x0D,
  K_ESCAPE = 0x1B,
  K_PRIOR = 0x21,
  K_NEXT = 0x22,
  K_END = 0x23,
  K_HOME = 0x24,
  K_LEFT = 0x25,
  K_UP = 0x26,
  K_RIGHT = 0x27,
  K_DOWN = 0x28,
  K_INSERT = 0x2D,
  K_DELETE = 0x2E,
  K_ADD = 0x6B,
  K_SUBTRACT = 0x6D,
  K_F1 = 0x70,
  K_F6 = 0x75
};

using A = SCamAccelerator;

// Modifiers are compared exactly, so a key that works both plain and with Shift or Ctrl needs a
// row for each form: Left and Shift+Left both lead to 33175.
const SCamAccelerator kAccelerators[] = {
    {K_RETURN, A::kNone, 33153},   {K_RETURN, A::kShift, 33153}, {K_ESCAPE, A::kNone, 33154},
    {K_BACK, A::kNone, 33174},     {K_DELETE, A::kNone, 33150},  {K_LEFT, A::kNone, 33175},
    {K_LEFT, A::kShift, 33175},    {K_UP, A::kNone, 33176},      {K_UP, A::kShift, 33176},
    {K_RIGHT, A::kNone, 33192},    {K_RIGHT, A::kShift, 33192},  {K_DOWN, A::kNone, 33193},
    {K_DOWN, A::kShift, 33193},    {K_HOME, A::kNone, 33196},    {K_HOME, A::kCtrl, 33196},
    {K_END, A::kNone, 33197},      {K_END, A::kCtrl, 33197},     {K_PRIOR, A::kNone, 33194},
    {K_PRIOR, A::kCtrl, 33194},    {K_PRIOR, A::kShift, 33194},  {K_NEXT, A::kNone, 33195},
    {K_NEXT, A::kCtrl, 33195},     {K_NEXT, A::kShift, 33195},   {K_ADD, A::kNone, 32807},
    {K_SUBTRACT, A::kNone, 32808}, {'Z', A::kCtrl, 33152},       {'Y', A::kCtrl, 33227},
    {'X', A::kCtrl, 33235},        {'C', A::kCtrl, 33233},       {'V', A::kCtrl, 33234},
    {'P', A::kCtrl, 57607},        {K_F1, A::kNone, 57670},      {K_F1, A::kShift, 57669},
    {'N', A::kCtrl, 57600},        {'A', A::kCtrl, 57601},       {K_INSERT, A::kCtrl, 57634},
    {K_DELETE, A::kShift, 57635},  {K_INSERT, A::kShift, 57637}, {K_BACK, A::kAlt, 57643},
    {K_F6, A::kNone, 57680},       {K_F6, A::kShift, 57681},
};

// The own rows and the shared ones, joined once.
std::span<const SCamMenuRow> Rows() {
  // A function static is built at the first call and lives until the program ends, so the spans
  // and row pointers handed out stay valid.
  static const std::vector<SCamMenuRow> rows =
      JoinMenuRows<CViewCam>(kOwnRows, SharedMenuRows<CViewCam, SCamRowActions>());
  return rows;
}

}  // namespace

std::span<const SCamMenuRow> CamMenuCommandRows() { return Rows(); }

const SCamMenuRow* FindCamMenuCommand(unsigned id) { return FindMenuRow<CViewCam>(Rows(), id); }

std::span<const SCamAccelerator> CamAcceleratorRows() { return kAccelerators; }

// Returns 0 when no row matches both key and modifiers: Ctrl+Z gives 33152, while a plain Z gives
// 0.
unsigned FindCamAccelerator(int key, unsigned modifiers) {
  for (const SCamAccelerator& a : kAccelerators)
    if (a.key == key && a.modifiers == modifiers) return a.id;
  return 0;
}

bool CViewCam::OnMenuCommand(unsigned id) { return RunMenuRow(*this, FindCamMenuCommand(id)); }

void CViewCam::OnUpdateCommandUI(SCommandUpdate& update) {
  UpdateMenuRow(*this, FindCamMenuCommand(update.id), update);
}

void CViewCam::OnZoomWindow() {
  if (m_pEditPanel) m_pEditPanel->ShowMessageId(kIdsZoomWindowCorner, false, CViewCad_EditPanel::kLimit);
  // The running command has to be suspended before m_nCommand and the input fields are
  // overwritten, or its state would be lost. The point input then starts again from phase 0, with
  // the temporary graphics cleared ahead of the redraw.
  SuspendCommand();
  m_nInputState = 1;
  m_nCommand = CMD_ZOOM_WINDOW;
  m_nPointInputPhase = 0;
  m_bWantPoint = 0;
  ClearTempGraphics();
  Redraw();
}
