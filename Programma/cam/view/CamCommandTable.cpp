// The CAM view's command table: keyword rows compared in order that carry selection commands,
// undo, the exchange file, drawing aids, display switches and dialogs out at once, or start the
// transform, inquiry, bridge and start-point commands with their first prompt.
#include <span>

#include "cad/view/SharedCommandRows.h"
#include "cad/view/ViewCad.h"
#include "cam/document/DocCamData.h"
#include "cam/view/CamCommand.h"
#include "cam/view/ViewCam.h"
#include "cam/view/ViewCam_EditPanel.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/RBKCurves.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "shell/DiagLog.h"
#include "shell/Globals.h"
#include "shell/SeException.h"

namespace cam_command {
namespace {

// Ids of texts in the string table. The kIdsVerb ids are not shown alone: HasSelection inserts one
// of them into kIdsSelectObjectsFor. Ids passed to FormatId take a count, and kIdsCancelledName
// and kIdsRedoName take the name of an undo step.
constexpr unsigned kIdsSelectObjectsFor = 62930;
constexpr unsigned kIdsUndone = 62936;
constexpr unsigned kIdsSelected = 62937;
constexpr unsigned kIdsSpecifyPoint = 63029;
constexpr unsigned kIdsCannotApply = 63055;
constexpr unsigned kIdsCut = 63079;
constexpr unsigned kIdsCutting = 63080;
constexpr unsigned kIdsCopied = 63081;
constexpr unsigned kIdsInsertionPoint = 63082;
constexpr unsigned kIdsVerbRemove = 63085;
constexpr unsigned kIdsCopyBase = 63086;
constexpr unsigned kIdsVerbCopy = 63090;
constexpr unsigned kIdsVerbMirror = 63091;
constexpr unsigned kIdsMirrorFirst = 63092;
constexpr unsigned kIdsPolygonPrompt = 63218;
constexpr unsigned kIdsSnapSpacing = 63306;
constexpr unsigned kIdsUnselected = 63316;
constexpr unsigned kIdsZoomPrompt = 63326;
constexpr unsigned kIdsFirstPoint = 63354;
constexpr unsigned kIdsCancelledName = 63376;
constexpr unsigned kIdsRedoName = 63377;
constexpr unsigned kIdsRedoDone = 63378;
constexpr unsigned kIdsVerbMoving = 63465;
constexpr unsigned kIdsMoveBase = 63466;
constexpr unsigned kIdsRotateCenter = 63469;
constexpr unsigned kIdsScaleBase = 63479;
constexpr unsigned kIdsVerbRotating = 63480;
constexpr unsigned kIdsVerbScaling = 63481;
constexpr unsigned kIdsAreaFirst = 63607;
constexpr unsigned kIdsNewOrigin = 63732;
constexpr unsigned kIdsMoveStartPoint = 64042;
constexpr unsigned kIdsInvertRotation = 64045;
constexpr unsigned kIdsAddBridge = 64052;
constexpr unsigned kIdsMoveBridge = 64058;
constexpr unsigned kIdsDeleteBridge = 64064;
constexpr unsigned kIdsBridgesParams = 64272;
constexpr size_t kMaximum = CViewCad_EditPanel::kLimit;
// Prompt kinds handed to SetInputState. The pick kind goes with the states that choose something
// existing, such as a bridge to delete; the other states started here, SNAP's typed spacing among
// them, use the point kind.
constexpr int kPointPrompt = 0;
constexpr int kPickPrompt = 1;

// Results of a row: not taken, taken (an empty Enter repeats it), taken and not repeated.
enum ERowResult { kNotTaken = 0, kTaken = 1, kTakenOnce = 2 };

// One keyword with its handler. Several rows may share a handler, so the handler receives the
// keyword and branches on it; a new keyword added to a shared handler falls into its last branch
// unless it is tested there.
struct SCamRow {
  const char* keyword;
  int (*run)(CViewCam& view, const std::string& keyword);
};

// A view without a drawing counts as having nothing selected, so callers need no null test of
// their own.
int SelectedCount(CViewCam& view) {
  CRBKCurves* drawing = view.GetDrawing();
  return drawing ? drawing->CountSelected() : 0;
}

// Without a selection the objects are asked for with the verb; false then.
bool HasSelection(CViewCam& view, const std::string& keyword, unsigned verbId) {
  // A positive count also proves that the view has a drawing, which RunMirror relies on
  // afterwards. On false the request is already shown and the caller just returns.
  if (SelectedCount(view) > 0) return true;
  view.AskSelection(keyword, CViewCad::FormatMessage1(kIdsSelectObjectsFor, verbId));
  return false;
}

// Each selected entity is selected again with mode 0, so the set of selected entities stays the
// same. Empty slots in the drawing are passed over.
void HideGripsAndRedraw(CViewCam& view) {
  if (CRBKCurves* drawing = view.GetDrawing())
    for (int i = 0; i < drawing->GetSize(); ++i)
      if (CCadEntity* e = drawing->GetAt(i); e && e->IsSelected()) e->SetSelected(true, 0);
  view.Redraw();
}

// The common last step of commands that begin by asking for input. It returns kTaken, so a command
// started here becomes the one an empty Enter repeats.
int Start(CViewCam& view, int code, int state, unsigned promptId, int kind) {
  view.m_nCommand = code;
  view.SetInputStateId(state, promptId, kind);
  return kTaken;
}

// The main window's help at its default page; the keyword counts as not taken.
int RunHelp(CViewCam& view, const std::string&) {
  // An empty page name asks for the default page. Because of kNotTaken, ParseCommand returns false
  // and leaves m_strLastCommand alone, so an empty Enter still repeats the command used before the
  // help.
  if (view.m_FrameHooks.m_fnShowHelp) view.m_FrameHooks.m_fnShowHelp(std::string());
  return kNotTaken;
}

// AI_SELNONE and AI_SELLAST finish in their own branches; the other keywords share the ending
// below, which reports the new count. A keyword not tested by name selects the current layer.
int RunSelection(CViewCam& view, const std::string& keyword) {
  CRBKCurves* drawing = view.GetDrawing();
  if (!drawing) return kTaken;
  if (keyword == "AI_SELNONE") {
    // The count must be read before SelectAll clears the selection, otherwise the message would
    // report 0.
    ShowLine(view, CViewCad::FormatId(kIdsUnselected, drawing->CountSelected()));
    drawing->SelectAll(false, 0);
    // Bridges are deselected by a call of their own, next to the one for entities.
    drawing->SelectAllBridges(false);
    if (view.m_fnFillCombos) view.m_fnFillCombos();
    view.Redraw();
    view.EndCommand(false, false, true, true);
    return kTaken;
  }
  if (keyword == "AI_SELLAST") {
    // Each entity takes its modified flag as its new selection state, so a selected entity that
    // was not modified is deselected here. ReadPaste and RunMirror clear these flags before they
    // start, which keeps older changes out of a later AI_SELLAST.
    for (int i = 0; i < drawing->GetSize(); ++i)
      if (CCadEntity* e = drawing->GetAt(i)) e->SetSelected(e->IsModified(), 1);
    view.RefreshSelection();
    view.EndCommand(false, true, false, true);
    return kTaken;
  }
  if (keyword == "AI_SELINV")
    drawing->InvertSelection();
  else if (keyword == "AI_SELALL")
    drawing->SelectAll(true, 0);
  else if (drawing->GetLayerTable())
    drawing->SelectLayer(static_cast<int16_t>(drawing->GetLayerTable()->GetCurrent()), true, 0);
  view.RefreshSelection();
  ShowLine(view, CViewCad::FormatId(kIdsSelected, drawing->CountSelected()));
  view.EndCommand(false, false, true, true);
  view.Redraw();
  return kTaken;
}

// Serves both directions: "U" undoes and any other keyword routed here redoes. With no step
// available the user gets a message, and the command ends in the same way.
int RunUndoRedo(CViewCam& view, const std::string& keyword) {
  CDocCamData* data = view.GetDocData();
  const bool undo = keyword == "U";
  if (data && (undo ? data->m_Undo.CanUndo() : data->m_Undo.CanRedo())) {
    // The name is fetched before the step runs, because afterwards the stack has moved on and
    // would give the name of a different step.
    const std::string name = undo ? data->m_Undo.GetUndoName() : data->m_Undo.GetRedoName();
    undo ? data->Undo() : data->Redo();
    if (name.empty())
      ShowLine(view, platform::LoadString(undo ? kIdsUndone : kIdsRedoDone));
    else
      ShowLine(view, platform::FormatC(platform::LoadString(undo ? kIdsCancelledName : kIdsRedoName).c_str(),
                                       name.c_str()));
    // The step may have changed what the tree lists, so it is filled again, with the view's
    // current toolpath index passed along; RunErase passes -1 instead.
    view.FillTree(view.m_nSelToolpath);
  } else {
    ShowLine(view, platform::LoadString(kIdsCannotApply));
  }
  view.EndCommand(true, true, false, true);
  return kTaken;
}

// The file is written first; the selection goes only when it was.
int RunCutClip(CViewCam& view, const std::string& keyword) {
  CDocCamData* data = view.GetDocData();
  if (!data || !view.CanStartCommand(keyword)) return kTaken;
  CRBKCurves& drawing = data->GetDrawing();
  // Stays 0 both when the file could not be written and when nothing was selected, so neither case
  // finishes an undo step further down.
  int count = 0;
  {
    // The inner braces end this scope before FinishAction is called; keep that call outside them.
    CReadScope reading(*data);
    // The paste base is a static of CViewCad, shared by the views. Setting it to the origin drops
    // a base point left by an earlier copy.
    CViewCad::s_ptPasteBase = CPoint2D(0.0, 0.0);
    if (view.CopyCurvesMapFile())
      for (int i = 0; i < drawing.GetSize(); ++i)
        if (CCadEntity* e = drawing.GetAt(i); e && e->IsSelected() && !e->IsDeleted()) {
          // The index moves on after each deletion, so the loop relies on the deleted entity
          // keeping its slot. The IsDeleted test keeps entities deleted earlier out of the count.
          data->DeleteAtWithUndo(i);
          ++count;
        }
  }
  // The same count goes into the message and into the name of the undo step: after cutting three
  // entities both say 3.
  if (count > 0)
    view.FinishAction(CViewCad::FormatId(kIdsCut, count), CViewCad::FormatId(kIdsCutting, count), true);
  ShowLine(view, std::string());
  view.Redraw();
  return kTaken;
}

int RunCopyClip(CViewCam& view, const std::string&) {
  ShowLine(view, CViewCad::FormatId(kIdsCopied, SelectedCount(view)));
  ShowLine(view, std::string());
  // Reset before the file is written, as in RunCutClip, so that a base point from an earlier
  // command does not apply to this copy.
  CViewCad::s_ptPasteBase = CPoint2D(0.0, 0.0);
  view.CopyCurvesMapFile();
  return kTaken;
}

// Reports the count and asks for the base point; nothing is written to the exchange file at this
// stage.
int RunCopyBase(CViewCam& view, const std::string&) {
  ShowLine(view, CViewCad::FormatId(kIdsCopied, SelectedCount(view)));
  ShowLine(view, std::string());
  return Start(view, CODE_COPYBASE, ST_COPYBASE_POINT, kIdsInsertionPoint, kPointPrompt);
}

// PASTECLIP and PASTEORIG up to the read of the exchange file.
bool ReadPaste(CViewCam& view) {
  // Selection and modified flags are cleared before anything is read, so that entities from before
  // the paste are not mistaken for its result.
  view.DeselectAll(false);
  if (CRBKCurves* drawing = view.GetDrawing()) drawing->SetAllModified(false);
  view.EndCommand(false, true, true, false);
  // Set after EndCommand, so that closing the previous command cannot wipe the new code.
  view.m_nCommand = CODE_PASTE;
  return view.ClipboardMapFileToCurveDin() != 0;
}

int RunPasteClip(CViewCam& view, const std::string&) {
  ReadPaste(view);
  // Puts the preview under the cursor at once, without waiting for the first mouse move.
  view.PlaceDragCopyAt(view.m_ptMouse);
  view.m_nPointInputPhase = 1;
  return Start(view, CODE_PASTE, ST_PASTE_POINT, kIdsInsertionPoint, kPointPrompt);
}

// Asks for no point: the drawing that was read is pasted directly, and only when the read
// succeeded. The command ends in both cases.
int RunPasteOrig(CViewCam& view, const std::string& keyword) {
  if (!view.CanStartCommand(keyword)) return kTaken;
  if (ReadPaste(view)) view.PasteDragDrawing();
  view.EndCommand(true, true, false, true);
  return kTaken;
}

int RunErase(CViewCam& view, const std::string& keyword) {
  if (!view.CanStartCommand(keyword)) return kTaken;
  if (HasSelection(view, keyword, kIdsVerbRemove)) {
    view.EraseSelected();
    view.FillTree(-1);
  }
  // Cleared on both paths, also when the objects are still being asked for, since removing
  // entities can change the extents of the drawing.
  view.m_Viewport.m_bAtExtents = 0;
  return kTaken;
}

int RunCopy(CViewCam& view, const std::string& keyword) {
  if (SelectedCount(view) > 0) {
    // Starts each COPY with the multiple option off, whatever the previous one left.
    view.m_bCopyMultiple = 0;
    view.EndCommand(false, true, true, false);
    return Start(view, CODE_COPY, ST_COPY_BASE_POINT, kIdsCopyBase, kPointPrompt);
  }
  // Reached only with nothing selected, so this call serves to show the request; its result is
  // known to be false.
  HasSelection(view, keyword, kIdsVerbCopy);
  return kTaken;
}

int RunMirror(CViewCam& view, const std::string& keyword) {
  if (!HasSelection(view, keyword, kIdsVerbMirror)) return kTaken;
  view.EndCommand(false, true, true, false);
  // The drawing is used without a null test because HasSelection has just found selected entities
  // in it.
  view.GetDrawing()->SetAllModified(false);
  // Set ahead of the redraw in HideGripsAndRedraw, so the view is already in the mirror command
  // when it repaints; Start then stores the same code again.
  view.m_nCommand = CODE_MIRROR;
  HideGripsAndRedraw(view);
  return Start(view, CODE_MIRROR, ST_MIRROR_FIRST_POINT, kIdsMirrorFirst, kPointPrompt);
}

// Shared start of MOVE, ROTATE and SCALE. Nothing of the running command is ended until a
// selection is known to exist.
int StartTransform(CViewCam& view, const std::string& keyword, unsigned verbId, int code, int state,
                   unsigned promptId) {
  if (!HasSelection(view, keyword, verbId)) return kTaken;
  view.EndCommand(false, true, true, false);
  // Rotate and scale begin with their copy option off, and rotate also with its reference angle
  // mode off, so that choices from an earlier run do not carry over. MOVE leaves both flags
  // untouched.
  if (code != CODE_MOVE) view.m_bTransformCopy = 0;
  if (code == CODE_ROTATE) view.m_bRefAngleMode = 0;
  view.m_nCommand = code;
  HideGripsAndRedraw(view);
  return Start(view, code, state, promptId, kPointPrompt);
}

int RunMove(CViewCam& view, const std::string& keyword) {
  return StartTransform(view, keyword, kIdsVerbMoving, CODE_MOVE, ST_MOVE_BASE_POINT, kIdsMoveBase);
}

int RunRotate(CViewCam& view, const std::string& keyword) {
  return StartTransform(view, keyword, kIdsVerbRotating, CODE_ROTATE, ST_ROTATE_CENTER, kIdsRotateCenter);
}

int RunScale(CViewCam& view, const std::string& keyword) {
  return StartTransform(view, keyword, kIdsVerbScaling, CODE_SCALE, ST_SCALE_BASE_POINT, kIdsScaleBase);
}

int RunColor(CViewCam& view, const std::string&) {
  view.ShowColorDialog();
  view.EndCommand(false, true, false, true);
  return kTaken;
}

int RunLayer(CViewCam& view, const std::string&) {
  {
    // The inner block destroys the cursor object as soon as the dialog returns, before EndCommand
    // runs.
    CDialogCursor cursor;
    view.ShowLayersDialog();
  }
  view.EndCommand(false, true, false, true);
  return kTaken;
}

// This switch belongs to the document, unlike the ones in the view's m_Snaps, so without a
// document there is nothing to turn off.
void SnapOff(CViewCam& view) {
  if (CDocCamData* data = view.GetDocData()) data->m_bSnap = false;
}

int RunSnap(CViewCam& view, const std::string&) {
  // Polar, ortho and the reserved mode go off before the spacing is asked for, so they stay off
  // whatever is answered.
  view.m_Snaps.m_nPolarSnap = view.m_Snaps.m_nOrtho = view.m_Snaps.m_nReservedSnap = 0;
  view.m_nCommand = CODE_SNAP;
  view.SetInputState(ST_SNAP_SPACING,
                     platform::FormatC(platform::LoadString(kIdsSnapSpacing).c_str(), g_Options.m_dGridSizeX,
                                       g_Options.m_dGridSizeY),
                     kPointPrompt);
  return kTaken;
}

int RunGrid(CViewCam& view, const std::string&) {
  SnapOff(view);
  // The address of the flag is passed, not its value, which lets one on/off prompt serve many
  // switches. Whatever is passed here has to outlive the prompt, so use a member or a static, not
  // a local.
  view.SetOnOffPrompt(&view.m_bShowGrid);
  return kTaken;
}

int RunOrtho(CViewCam& view, const std::string&) {
  view.m_bOrthoSnapped = 0;
  SnapOff(view);
  // The competing modes are cleared before the question, not after the answer: answering "off" to
  // ORTHO does not bring polar or grid snap back.
  view.m_Snaps.m_nPolarSnap = view.m_Snaps.m_nGridSnap = 0;
  view.SetOnOffPrompt(&view.m_Snaps.m_nOrtho);
  return kTaken;
}

// Drops the marks left by an earlier polar point and turns off the modes that compete with polar.
// The two polar switches themselves are not touched here; the callers ask about them.
void ClearForPolar(CViewCam& view) {
  view.m_bPolarMarker = view.m_bSmartPolarSnapped = view.m_bPolarSnapped = 0;
  SnapOff(view);
  view.m_Snaps.m_nOrtho = view.m_Snaps.m_nGridSnap = 0;
}

int RunPolar(CViewCam& view, const std::string&) {
  ClearForPolar(view);
  view.SetOnOffPrompt(&view.m_Snaps.m_nPolarSnap);
  return kTaken;
}

int RunSmartPolar(CViewCam& view, const std::string&) {
  view.SuspendCommand();
  ClearForPolar(view);
  view.SetOnOffPrompt(&view.m_Snaps.m_nSmartPolarSnap);
  // Taken but not remembered: m_strLastCommand keeps its earlier keyword, so an empty Enter
  // repeats that command and not this switch.
  return kTakenOnce;
}

// ENDP, VER, MID, NEA and NON as the transparent words, then the end.
int RunSnapWord(CViewCam& view, const std::string& keyword) {
  view.RunTransparentWord(keyword);
  view.EndCommand(false, false, true, true);
  return kTaken;
}

int RunZoom(CViewCam& view, const std::string&) {
  return Start(view, CODE_ZOOM, ST_ZOOM_FIRST_CORNER, kIdsZoomPrompt, kPointPrompt);
}

int RunId(CViewCam& view, const std::string&) {
  return Start(view, CODE_ID, ST_ID_POINT, kIdsSpecifyPoint, kPointPrompt);
}

int RunDist(CViewCam& view, const std::string&) {
  return Start(view, CODE_DIST, ST_DIST_FIRST_POINT, kIdsFirstPoint, kPointPrompt);
}

int RunArea(CViewCam& view, const std::string&) {
  // Points, total and mode are reset together, since a leftover total or vertex would be counted
  // into the new area. The point list is shared with RunPolygon, which empties it too.
  view.m_PolyPoints.RemoveAll();
  view.m_dAreaTotal = 0.0;
  view.m_nAreaMode = 0;
  return Start(view, CODE_AREA, ST_AREA_FIRST_VERTEX, kIdsAreaFirst, kPointPrompt);
}

int RunMoveOrigin(CViewCam& view, const std::string&) {
  return Start(view, CODE_MOVE_ORIGIN, ST_NEW_ORIGIN_POINT, kIdsNewOrigin, kPointPrompt);
}

int RunLayout(CViewCam& view, const std::string&) {
  view.EditPrintLayout();
  return kTaken;
}

int RunOptions(CViewCam& view, const std::string&) {
  view.ShowOptionsDialog();
  return kTaken;
}

int RunProperty(CViewCam& view, const std::string&) {
  if (SelectedCount(view) > 0)
    view.ShowPropertiesDialog();
  else
    view.EndCommand(false, true, false, true);
  return kTaken;
}

int RunShowSwitch(CViewCam& view, const std::string& keyword) {
  CRenderContext& ctx = view.m_ScreenContext;
  // Must stay a reference: the toggle below writes through it into the view's context, and a copy
  // would lose the change. SHOW_START_POINT drives the directions flag, and the last case covers
  // SHOW_BRIDGES.
  bool& flag = keyword == "SHOW_START_POINT" ? ctx.m_bShowCamDirections
               : keyword == "SHOW_VERTICES"  ? ctx.m_bShowCamVertices
                                             : ctx.m_bShowBridges;
  flag = !flag;
  view.EndCommand(false, true, false, true);
  return kTaken;
}

// The start-point and bridge commands: nothing selected, their display on, the first state.
int StartCamEdit(CViewCam& view, bool& display, int code, int state, const std::string& prompt, int kind) {
  view.DeselectAll(false);
  // The display parameter refers to a flag in the view's context. It is turned on so the user can
  // see what to click, and is not turned off again here; the extra redraw happens only if it was
  // off.
  if (!display) {
    display = true;
    view.Redraw();
  }
  view.m_nCommand = code;
  view.m_nPointInputPhase = 0;
  view.SetInputState(state, prompt, kind);
  return kTaken;
}

// Both keywords need the directions shown, but MOVE_START_POINT asks for a point while INVERT_ROT
// asks for a pick.
int RunStartPointCommand(CViewCam& view, const std::string& keyword) {
  const bool move = keyword == "MOVE_START_POINT";
  return StartCamEdit(view, view.m_ScreenContext.m_bShowCamDirections,
                      move ? CODE_MOVE_START_POINT : CODE_INVERT_ROT,
                      move ? ST_MOVE_START_POINT : ST_INVERT_ROTATION,
                      platform::LoadString(move ? kIdsMoveStartPoint : kIdsInvertRotation),
                      move ? kPointPrompt : kPickPrompt);
}

int RunBridgeCommand(CViewCam& view, const std::string& keyword) {
  bool& display = view.m_ScreenContext.m_bShowBridges;
  // The only bridge prompt of the four built from values: it shows the length and height currently
  // set in the view. The final return handles BRIDGES_PAR.
  if (keyword == "ADD_BRIDGE")
    return StartCamEdit(view, display, CODE_ADD_BRIDGE, ST_ADD_BRIDGE, BridgePrompt(view, kIdsAddBridge),
                        kPointPrompt);
  if (keyword == "MOVE_BRIDGE")
    return StartCamEdit(view, display, CODE_MOVE_BRIDGE, ST_MOVE_BRIDGE_SELECT,
                        platform::LoadString(kIdsMoveBridge), kPickPrompt);
  if (keyword == "DEL_BRIDGE")
    return StartCamEdit(view, display, CODE_DEL_BRIDGE, ST_DELETE_BRIDGE,
                        platform::LoadString(kIdsDeleteBridge), kPickPrompt);
  return StartCamEdit(view, display, CODE_BRIDGES_PAR, ST_BRIDGES_PARAMS_SELECT,
                      platform::LoadString(kIdsBridgesParams), kPickPrompt);
}

// ADD_BRIDGES and the toolpath commands, each with its dialog.
int RunToolpathCommand(CViewCam& view, const std::string& keyword) {
  // When one of the ADD functions returns false the keyword counts as not taken, so ParseCommand
  // returns false and an empty Enter will not repeat it. MOD_TP is reported as taken whatever
  // happens in its dialog.
  if (keyword == "ADD_BRIDGES") return view.AddBridgesToRegions(keyword) ? kTaken : kNotTaken;
  if (keyword == "ADD_PROFILING_TP") return view.CreateProfilingToolpath(keyword) ? kTaken : kNotTaken;
  if (keyword == "ADD_MACHINE_ALONG_VECTOR_TP")
    return view.CreateAlongVectorToolpath(keyword) ? kTaken : kNotTaken;
  view.ModifyToolpath(keyword);
  return kTaken;
}

int RunFullUndoScript(CViewCam& view, const std::string&) {
  // The flag is a static of CViewCad, so the answer holds for the other views as well.
  view.SetOnOffPrompt(&CViewCad::m_nFullUndoScript);
  return kTaken;
}

int RunPolygon(CViewCam& view, const std::string& keyword) {
  // Suspends the running command where most commands here end it, so a selection polygon can be
  // drawn in the middle of another command.
  view.SuspendCommand();
  view.m_bPolygonWindow = keyword == "WPOLYGON";
  view.m_nCommand = CODE_POLYGON;
  view.m_PolyPoints.RemoveAll();
  view.m_TempEntity[3].Reset(true, true);
  view.m_TempEntity[4].Reset(true, true);
  view.SetInputStateId(ST_POLYGON_VERTEX, kIdsPolygonPrompt, kPointPrompt);
  return kTaken;
}

// The view's own keywords, compared after the shared ones.
const SCamRow kViewRows[] = {
    {"SMART_POLAR", RunSmartPolar},
    {"ENDP", RunSnapWord},
    {"VER", RunSnapWord},
    {"MID", RunSnapWord},
    {"NEA", RunSnapWord},
    {"NON", RunSnapWord},
    {"MOVE_UCS_ORIGIN", RunMoveOrigin},
    {"SHOW_START_POINT", RunShowSwitch},
    {"SHOW_VERTICES", RunShowSwitch},
    {"SHOW_BRIDGES", RunShowSwitch},
    {"MOVE_START_POINT", RunStartPointCommand},
    {"INVERT_ROT", RunStartPointCommand},
    {"ADD_BRIDGES", RunToolpathCommand},
    {"ADD_BRIDGE", RunBridgeCommand},
    {"MOVE_BRIDGE", RunBridgeCommand},
    {"DEL_BRIDGE", RunBridgeCommand},
    {"BRIDGES_PAR", RunBridgeCommand},
    {"MOD_TP", RunToolpathCommand},
    {"ADD_PROFILING_TP", RunToolpathCommand},
    {"ADD_MACHINE_ALONG_VECTOR_TP", RunToolpathCommand},
    {"WPOLYGON", RunPolygon},
    {"CPOLYGON", RunPolygon},
};

// The joined list is built once, on the first call, and kept for the rest of the run; the
// reference returned stays valid.
const std::vector<SCamRow>& Rows() {
  static const std::vector<SCamRow> rows =
      JoinCommandRows<SCamRow, CViewCam>(QM_SHARED_COMMAND_HANDLERS, kViewRows);
  return rows;
}

}  // namespace

// The first matching row decides, even if it answers kNotTaken. Whole strings are compared, case
// included, so "ADD_BRIDGE" does not stop at the "ADD_BRIDGES" row that stands before it.
int RunTable(CViewCam& view, const std::string& keyword) {
  for (const SCamRow& row : Rows())
    if (keyword == row.keyword) return row.run(view, keyword);
  return kNotTaken;
}

void ShowLine(CViewCam& view, const std::string& text) {
  // Without an edit panel the text is dropped, so handlers may call this freely.
  if (view.GetEditPanel()) view.GetEditPanel()->ShowMessage(text, false, kMaximum);
}

// The format text has to hold two string placeholders, length first and height second. The
// temporary strings live until FormatC returns, so their pointers are valid during the call.
std::string BridgePrompt(const CViewCam& view, unsigned formatId) {
  return platform::FormatC(platform::LoadString(formatId).c_str(),
                           view.FormatValue(view.m_BridgeSize.length).c_str(),
                           view.FormatValue(view.m_BridgeSize.height).c_str());
}

}  // namespace cam_command

// The keyword is copied: rows change the members callers pass (the waiting and last keywords).
int CViewCam::ParseCommand(const std::string& word, bool echo) {
  const std::string keyword = word;
  try {
    CDiagLog::AddLine(keyword);
    // Echoed only while no command is running, and not when the word is the keyword already
    // waiting in m_strCommand.
    if (echo && m_nCommand == 0 && keyword != m_strCommand && m_pEditPanel) m_pEditPanel->Echo(keyword, 1000);
    // While objects are being selected for a command, its waiting keyword has to survive the words
    // typed meanwhile. In other states it is cleared, and before the table runs, so that a keyword
    // stored by a row is kept.
    if (m_nPendingState != STATE_PENDING_SELECTION && m_nInputState != STATE_PENDING_SELECTION)
      m_strCommand.clear();
    // A view with no table installed treats every keyword as not taken.
    const int result = m_fnCommandTable ? m_fnCommandTable(*this, keyword) : 0;
    // Compared with 1 and not with "non-zero": a result of 2 still makes this method return true
    // but leaves the remembered command alone.
    if (result == 1) m_strLastCommand = keyword;
    return result != 0;
  } catch (const CSeException& e) {
    // A failed command counts as taken, so the caller does not go on to treat the word as unknown.
    // The exception skipped the assignment above, so an empty Enter does not run the failing
    // command again on its account.
    RecoverFromException("CViewCam::ParseCommand - " + keyword, e);
    return 1;
  }
}
