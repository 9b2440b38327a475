// CViewCam: the editing view of a CAM document as a plain view model: its life (construction,
// first update, the two timers with the first-tick Zoom Extents, the hover tip, the zoom history
// and the timed backup), keys, characters and the wheel; the command state (input states with
// their prompts, the layer permission check, ending, cancelling, suspending); the cursor snaps;
// and the command-line interpreter with its typed coordinates. The widgets only bind events to it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cad/view/EditView.h"
#include "cad/view/MyScrollView.h"
#include "cad/view/ViewHistory.h"
#include "cam/toolpaths/ToolpathOrder.h"
#include "cam/toolpaths/gui/AddBridgesDlgValues.h"
#include "drawing/geometry/GuideLine.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/Extents2D.h"
#include "drawing/model/HitIndex.h"
#include "drawing/model/PointList.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "platform/PrinterService.h"
#include "shell/OptionsData.h"
#include "ui/LayerPickerView.h"
#include "ui/OptionsSheetView.h"

class CBridgeArray;
class CDocCam;
class CDrawAidsBarCam;
class CDocCamData;
class CLayer;
class CSeException;
class CToolpath;
class CUndoRecord;
class CColorTable;
class CVCalcParser;
class CViewCam_EditPanel;
class CComboBoxLayerCam;
class CComboBoxSuper;
class QDialog;
class QPrinter;
struct SCommandUpdate;
struct STypedInput;

class CViewCam : public CEditView,
                 public TViewLinks<CDocCam, CViewCam_EditPanel>,
                 public IOptionsSheetView,
                 public ILayerPickerView {
 public:
  // Command codes the view itself knows.
  enum ECommand {
    CMD_ZOOM_WINDOW = 3,
    CMD_DRAG_SELECTION = 6,
    CMD_GRIP_PRESSED = 7,
    CMD_HOT_GRIP = 8,
    CMD_PASTE = 26,
    CMD_SELECT_POLYGON = 46,
    CMD_SNAP_SPACING = 49,
    CMD_ZOOM = 54,
    CMD_MOVE = 64,
    CMD_ROTATE = 65,
    CMD_SCALE = 66
  };
  enum EInputState {
    STATE_SELECT_POLYGON = 194,
    STATE_SNAP_SPACING = 199,
    STATE_ON_OFF = 204,
    STATE_ZOOM = 208,
    STATE_ZOOM_DYNAMIC = 211,
    STATE_ZOOM_DYNAMIC_SIZE = 212,
    STATE_PENDING_SELECTION = 246
  };
  // Object-snap kind bits.
  enum EOsnapKind : int { OSNAP_END = 0x1, OSNAP_MID = 0x2, OSNAP_NEAREST = 0x80, OSNAP_VERTEX = 0x1000 };
  // The object-snap kinds the CAM view offers.
  static constexpr int kOsnapKinds = 0x1483;

  // Members from their initial values, the snap switches from the options (kinds masked), the
  // bounded snap list; the scroll sizes from the environment's main client area.
  CViewCam(CDocCam* document, const SViewEnvironment& environment, CViewClock clock = CViewClock::System());
  ~CViewCam() override;

  CDocCamData* GetDocData() const;
  CRBKCurves* GetDrawing() const;

  // ---- Life, timers, keys (ViewCam.cpp) ----
  // Counts the view on the document, fits the stored extents to the client's aspect, unit values,
  // timers, End 0000 and a Zoom Extents on the first tick.
  void OnInitialUpdate();
  // Stops the timers and counts the view off the document.
  void OnDestroy();
  void OnTimer(int timerId);
  // A character typed in the view goes to the command line.
  void OnChar(unsigned ch);
  // The accelerators Enter, Escape and Backspace; true when handled.
  bool OnCommand(unsigned id);
  // A scroll-bar request: endless line scrolling at the ends (not past a fixed working area's
  // edge), then the platform's scrolling.
  void OnScroll(int bar, int code, int trackPos) override;
  // Cursor 134 over the client area unless busy, else 352.
  // A mouse move at a client pixel with the keys of m_Keys; the replay of the last one (1).
  void OnMouseMove(int x, int y);
  int RefreshMouseMove();

  // ---- Mapping and zoom ----
  void UpdateMapping() override;
  void WorldToClient(CPoint2D point, int& x, int& y) const;
  void OnZoomExtents();
  // The kept background dropped and the window repainted: this view or, when the model redraws
  // its views together and more than one shows it, all of them.
  void Redraw();
  // The same for this view only, whatever the model says.
  void RedrawThisView();
  // The window repainted over the kept background.
  void RepaintNow();

  // ---- Painting (CamPaint.cpp, CamPaintDraw.cpp, CamPaintOverlay.cpp) ----
  // The paint: the first one straight into the window image; then the cache (a factor of
  // m_Viewport.m_rcCache), the fast pan and fast zoom shortcuts, and the normal frame: the cache into the
  // back buffer, the dynamic elements over it, the back buffer into the window image.
  void OnPaint();
  // The drawing pass into the painter (scroll space, or the cache's own origin): the sheet
  // looked up, the toolpaths computed lazily, then the screen or printer draw. printer: the
  // painter prints.
  void OnDraw(QPainter& painter, bool printer = false);
  void DrawDocument();
  void DrawRBK_Video();
  void DisegnaElementiDinamici(QPainter& dc);
  // A solid square of the half size at the world point.
  void DrawSquareMarker(QPainter& dc, CPoint2D point, uint32_t colour, int halfSize);
  void DrawOsnapMarkers(QPainter& dc);
  void DrawOrthoMarker(QPainter& dc);
  void DrawPolarMarker(QPainter& dc);
  void DrawRadialMarker(QPainter& dc);
  // The named layer of the snap-marker drawing around the point; without a painter, on the
  // window image.
  void DrawNamedMarker(QPainter* dc, CPoint2D point, const std::string& name, int size, uint32_t colour);
  void DrawOrigin(QPainter& dc);
  void DrawGrid(QPainter& dc);
  void DrawEmptyDocumentTip(QPainter& dc);
  // The XOR cursor cross at the client pixel; only from the second paint, with the frame active,
  // the background-work flag set and no fast pan shown.
  void DrawCursorMarks(QPainter& dc, int x, int y);
  // The document and the markers straight into the window image (the first paint, or no cache).
  void PaintStraight();
  // The timer's deferred full paint after a shortcut frame.
  void OnPaintTimer();
  // The floating text labels draw themselves over the back buffer; unset, none.
  std::function<void(QPainter&)> m_fnDrawOwnedLabels;
  CPixelRect m_rcBitmapSaved;
  int m_cxScreen = 0;
  int m_cyScreen = 0;
  int m_nPaintCount = 0;
  // A paint is running: a repaint asked for meanwhile (a fault's recovery) waits for the next one.
  int m_bInPaint = 0;
  // The last step of the dynamic elements begun (reported with a caught fault).
  int m_nZonaCrash = 0;
  QPainter* m_pDrawDC = nullptr;
  int m_bPrinterDC = 0;
  int m_bShowDrawing = 1;
  int m_bShowInfiniteLines = 1;
  int m_bShowLineweights = 1;
  CExtents2D m_rcDrawClip;

  // ---- Command state (ViewCamCommand.cpp) ----
  int SetInputState(int state, const std::string& prompt, int kind);
  int SetInputStateId(int state, unsigned stringId, int kind);
  int SetInputStateValue(int state, unsigned formatId, double value, int kind);
  int SetInputStateString(int state, unsigned formatId, const std::string& text, int kind);
  int SetInputStateText(int state, const std::string& prompt, int kind) {
    return SetInputState(state, prompt, kind);
  }
  int SetOnOffPrompt(int* target);
  // The layer permission check: false after its message and the cancel.
  bool CanStartCommand(const std::string& keyword);
  CLayer* GetCurrentLayer() const;
  bool IsEntityLayerLocked(int32_t id);
  // End with the four flags: recalculate extents, redraw, quick repaint, idle prompt.
  int EndCommand(bool recalcExtents, bool redraw, bool quickRepaint, bool idlePrompt);
  void CancelCommand(bool showMessage);
  void RepeatLastCommand();
  void RejectToken(const std::string& token);
  // A refused typed value or transform: the message, then the running step's prompt again.
  void RefuseInput(const std::string& message);
  // The running step's prompt on the panel again, also when it was set while the words of a line
  // kept prompts quiet; false when no step has one.
  bool ShowStepPrompt();
  void SuspendCommand();
  void ResumeCommand(bool points);
  void DeselectAll(bool showMessage);
  void ShowLockedSkipped(int total, int locked);
  void SetLastPoint(CPoint2D p) { m_ptLast = p; }
  void SetCursorPoint(CPoint2D p) { m_ptCursor = p; }
  // The command table: nonzero when it took the keyword (and then keeps it as the last one).
  int ParseCommand(const std::string& keyword, bool echo);
  // The keyword written on the command line and run as typed.
  int RunMenuCommand(const std::string& keyword);
  // A caught fault: traced, the guard and the command released.
  void RecoverFromException(const std::string& label, const CSeException& e);

  // ---- Mouse-move machine and picking (CamMouseMove*.cpp, CamPicking*.cpp) ----
  // A mouse move at the client pixel with the key flags (MK_...): the cursor update, the hover
  // highlight and the window rectangle, then MouseMove; a fault cancels the running command.
  void OnMouseMove(unsigned flags, int x, int y);
  // The mouse-move machine at m_ptMouse (x, y) and the pixel: the capture, the rubber band of
  // the input state, the drags, the read-out and the repaint. dragging: the middle button, or the
  // left button past the press dead zone.
  void MouseMove(double x, double y, int px, int py, unsigned flags, int dragging);
  // Scrolls by amount pixels: code low byte horizontal, high byte vertical scroll code, 0xFF none.
  void ScrollLine(unsigned code, int amount);
  // The key flags of m_Keys.
  unsigned KeyFlags() const;
  // The picking steps: the CAM drawing without a pick index; never the stock (id 1); rectangles
  // and polygons pick vertices while m_bHitIndexA; each step guarded, a fault recovered; the
  // property combos follow a pick; the repaint after the chooser; the hover copy loses its id;
  // the press point is m_ptMouse, moved onto a grip under it; grip guides for every press.
  CRBKCurves* SelectionDrawing() const override;
  bool IsPickable(int32_t id) const override;
  bool PicksVertices() const override;
  int GuardedPick(const char* name, const std::function<int()>& work, int failed) override;
  void OnSelectionChanged() override;
  void AfterPickChooser(bool cancelled) override;
  void DropHoverCopy() override;
  CPoint2D PressPoint(int x, int y) override;
  CPoint2D PressOnGrip(CPoint2D point, CPoint2D grip) override;
  void AddPressGuides(bool grips) override;
  // The timer's object-snap search around m_ptMouse.
  void SearchForOSnap();
  // The drawing's kind filter into the screen context; returns it.
  int UpdateSelectionFilter();
  // Every selected entity re-marked without grips; the first entity (the stock) deselected.
  void RefreshSelection() override;
  // The release dispatch of the grip modes: 7 makes the grip hot, 8 places the grips on the
  // drawing as one undo step.
  void OnGripReleased();
  void OnPlaceGrips();
  // The drag work of a move: pan or edge scroll (mode 0), the selection copy (1), the grips (2).
  void DragStep(int px, int py, unsigned flags, int dragging);
  void PanStep(int px, int py);
  void GripDragStep();
  // The click test's three starts: a selection drag (0 with every entity locked), a hit-index
  // stretch, a grip drag (0 when nothing was taken).
  int StartSelectionDrag(CRBKCurves& drawing, CPoint2D point) override;
  void StartGripStretch(CPoint2D point) override;
  // The end of the hit-index stretch: the vertices of m_HitIndex moved by to - m_ptFirst (vertices
  // that then coincide merged), one step ("Moving %i vertices"); the number moved, 0 without a step,
  // -1 refused with the message (a coordinate would not be finite).
  int StretchHitIndex(CPoint2D to);
  int StartGripDrag(CRBKCurves& drawing, CPoint2D grip) override;

  int m_nGripHit = 0;
  int m_bCoordReadout = 1;
  // Bound by the window or the other parts of the view; unset, nothing happens (the chooser then
  // takes the first candidate). The layer and colour combos after a pick; the editing aids and
  // snap-state text after each move.
  std::function<void()> m_fnUpdatePropertyCombos;
  std::function<void()> m_fnUpdateEditingAids;
  // The guide lines through the grips of the last click (clear: the list emptied first).
  std::function<void(bool clear)> m_fnAddGripGuides;

  // ---- Cursor snapping and temporary graphics (ViewCamSnap.cpp) ----
  // The cursor update: point from the pixel, then object, grid, guide, polar, ortho, distance,
  // grip and hit-index snaps; 1 when a recorded press has become a drag.
  int SnapPoint(CPoint2D& point, int& x, int& y, bool emptyCandidates);
  int GridSnap(CPoint2D& point);
  int OrthoSnap(CPoint2D& point, CPoint2D base);
  void ClearTempGraphics();
  void ResetTempEntities();

  // ---- Tracking guides (CamGuides.cpp) ----
  // Guides for the grips of the last pick (class 1: grip drags, class 2: vertex stretches).
  void AddGuidesFromGrips(bool clear);
  // Through the point: along m_dLastSegmentAngle, across it, horizontal and vertical.
  void AddTrackingGuides(CPoint2D point, bool clear);
  void AddOrthoGuides(CPoint2D point, bool clear);
  void AddDiagonalGuides(CPoint2D point, bool clear);
  // Tangent and normal of every drawn entity through the point.
  void AddTangentGuides(CPoint2D point, bool clear);
  void ClearGuides() { m_GuideLines.RemoveAll(); }
  // Onto the guide within 2 x "PickBoxSizePixel" pixels, or the crossing of two; 1 when caught.
  // m_strGuideTip names the guide or the crossing, empty when none caught the point.
  int SnapToGuides(CPoint2D& point);
  // The grip hits of the last pick; bound to the picking, unset: none.
  std::function<const CGripHitLists*()> m_fnGripHits;

  // ---- Zoom and context menu (CamZoom.cpp, CamContextMenu.cpp) ----
  // Zoom by factor (above 1.0 in) about the cursor (m_Viewport.m_ptLastMouse) or the client centre.
  void ZoomBy(double factor, bool atCursor) override;
  // A model-zoom step: the visible world rectangle scaled by 1 / factor about its centre.
  void ZoomVisibleBy(double factor);
  // rect shown whole and centred; nothing for a rectangle without area or one leaving a fixed
  // working area.
  void ZoomToRect(const CExtents2D& rect, bool redraw = true);
  // ZOOM C: a window of that height centred on centre (CViewZoom::ZoomCentred).
  void ZoomCentred(CPoint2D centre, double height);
  void ScaleViewArea(double k, double x, double y);
  // m_Viewport.m_rcView grown by percent on each side about the client centre; 0 (after Zoom Extents) when
  // a fixed working area is narrower or lower than the result.
  int EnlargeWorkingArea(int percent);
  // ZOOM Dynamic (CamZoomDynamic.cpp): the frame starts as the visible rectangle shrunk to fit the
  // extents, which are then shown; state 211 moves it, a click switches to sizing (212) and back,
  // Enter zooms to the frame and Escape back to the starting rectangle.
  void StartDynamicZoom();
  // Enter: the frame's rectangle shown, the frame emptied.
  void ConfirmDynamicZoom();
  void WarpPointerTo(CPoint2D world) override;
  // The paint's fast-zoom factor (m_dPreviewScale) and the immediate repaint of a zoom step (with
  // m_bZoomAnimating while m_bZoomPreview is set); bound to the painting, unset: nothing.
  std::function<double*()> m_fnPendingZoom;
  std::function<void()> m_fnZoomRepaint;

  // One item of the context menu: a command, a prompt option, a separator, or the head of a
  // sub-menu whose items follow it with level 1.
  struct SMenuItem {
    unsigned id = 0;
    std::string text;
    int level = 0;
    bool separator = false;
    bool submenu = false;
    bool checked = false;
    bool enabled = true;
    // Item image: a bitmap id (492 for the prompt options), 0 for the toolbar image of the command.
    unsigned image = 0;
  };
  static constexpr unsigned kPopupFirst = 33246;
  static constexpr int kPopupItems = 10;
  // The pop-up at client (x, y): the prompt's [A/B] options on top, the aids' check states,
  // Properties greyed without a selection; the chosen command runs.
  void ShowContextMenu(int x, int y);
  // Pop-up item id: its option shown on the command line, then the line run.
  void RunPopupCommand(unsigned id);
  std::vector<SMenuItem> m_popupMenu;
  int m_nPopupBaseCount = 0;
  std::array<std::string, kPopupItems> m_strPopupCmd;
  // Tracks the pop-up at a client point; the chosen command id, 0 none. Set by the window.
  std::function<unsigned(const std::vector<SMenuItem>& items, int x, int y)> m_fnTrackContextMenu;
  // The view's menu command of an id (toggles, Enter, Esc, Properties); bound to the CAM menu
  // commands, unset: nothing.
  std::function<void(unsigned commandId)> m_fnMenuCommand;

  // ---- Drawing-aids bar (DrawAidsBarCam.cpp) ----
  CDrawAidsBarCam* m_pDrawAidsBar = nullptr;
  // The bar's buttons follow the view's switches (after every toggle).
  void UpdateDrawAidsBar();

  // ---- Command line (ViewCamInterpreter.cpp) ----
  int EseguiRigaComando();
  int InterpretaComandoUtente(const std::string& line);
  int InterpretaSingoloComandoUtente(const std::string& token);
  // The transparent words; false for any other token.
  bool RunTransparentWord(const std::string& token);
  int ParseCoordinate(const std::string& text, double& x, double& y);
  int ParseLength(const std::string& text, double& value);
  int ParseAngle(const std::string& text, double& degrees);
  // A point typed or clicked: an accepted press at the point.
  void SetPressPoint(CPoint2D point);

  // ---- Menu commands, bars, property combos and command states (CamMenuCommand.cpp, CamBars.cpp,
  //      CamCombos.cpp) ----
  // A command of the CAM menu, a CAM toolbar or the accelerators; false when the view does not
  // carry it out (the frame's and the application's commands, ids without a handler).
  bool OnMenuCommand(unsigned id);
  // The command-state update of the range 32771 to 37771; fields of other ids stay untouched.
  void OnUpdateCommandUI(SCommandUpdate& update);
  // Dialog 504 in edit mode; on OK the stock record, the tolerance and, when the centring changed,
  // the whole drawing moved as one undo step of kind 12.
  void OnMaterialSetup();
  // The toolpath selected in the tree deleted, or its enabled flag inverted, as one step of kind 19.
  void OnDeleteToolpath();
  void OnToggleToolpath();
  // Zoom Window: the corner prompt, the running command suspended, command 3 in state 1.
  void OnZoomWindow();
  void OnShowMainToolbar();
  void OnShowFormatToolbar();
  void OnShowModifyToolbar();
  void OnShowSnapToolbar();
  void OnShowCamToolbar();
  void OnCustomizeMainToolbar();
  void OnCustomizeFormatToolbar();
  void OnCustomizeModifyToolbar();
  void OnCustomizeSnapToolbar();
  void OnCustomizeCamToolbar();
  void FillColorCombo();
  void FillLayerCombo();
  // -99 selects nothing; a value no item has keeps the selection.
  void SelectColorInCombo(int color);
  void SelectLayerInCombo(int layer);
  // The common layer and colour of the selection (or, with currentOnly, the current ones).
  void UpdatePropertyCombos(bool currentOnly);
  // The colour dialog on the layer's colour; the dialog's result (0 without such a layer).
  int EditLayerColor(int layer);
  void OnColorComboSelEndOk();
  void OnLayerComboSelEndOk();
  void OnPropertyComboCloseUp();
  // The tip label at the cursor (snap in force, distance and angle from the tracking point) and
  // the reference graphics from the last entered point; after every mouse move.
  void UpdateEditingAids();
  // A tip label of one line at a client pixel, owned by the view until the next update.
  void AddTipLabel(int kind, const std::string& text, int x, int y);
  // ILayerPickerView of CComboBoxLayerCam.
  int GetCurrentLayerIndex() const override;
  void OnLayerPickerAction(int layerIndex, ui::LayerPickerAction action) override;

  // The format toolbar's pickers, set by the binding; without them the combo operations do nothing.
  struct SCamCombos {
    CComboBoxLayerCam* layer = nullptr;
    CComboBoxSuper* color = nullptr;
  } m_Combos;
  // The stock record and the centring of dialog 504 in edit mode: X and Y switches 0 none,
  // 1 centre, 2 far edge; Z origin 0 bottom, 1 top.
  struct SMaterialSetup {
    bool inch = false;
    double width = 0.0;
    double height = 0.0;
    double thickness = 0.0;
    double tolerance = 0.0;
    int xSwitch = 0;
    int ySwitch = 0;
    int zOrigin = 0;
  };
  std::function<bool(SMaterialSetup& setup)> m_fnMaterialSetupDialog;
  // The palette's colour dialog on a layer's colour (ByLayer and ByBlock off): its result, 1 for OK.
  std::function<int(int& colorIndex)> m_fnLayerColorDialog;
  // The orderings, exports, printing and aids-bar update below are bound at construction to the
  // view's own functions.
  // Dialogs and exports reached from the Toolpaths menu: 513, the item orderings (0 inner first,
  // 1 rapid moves, 2 by id), 533, 535, 536, 552, 362.
  std::function<void()> m_fnToolDatabase;
  std::function<void(int ordering)> m_fnSortItems;
  std::function<void()> m_fnExport3dDxf;
  std::function<void()> m_fnExportGCode;
  std::function<void()> m_fnSimulate;
  std::function<bool(int& filter)> m_fnObjectFilterDialog;
  // Frame and application hand-offs of the CAM frame's own (the shared ones are in
  // m_FrameHooks and the edit state): the new language code.
  std::function<void(int code)> m_fnSetLanguage;
  // A pop-up item's command, echoed on the panel, is shown for the milliseconds before it runs;
  // the frame binds a repaint of the panel and the wait.
  std::function<void(const std::string& text, int milliseconds)> m_fnShowPopupCommand;
  // The tip labels.
  int m_nPrintPages = 0;

  // ---- Hand-offs to the command table, the state answers and the click machine ----
  // Bound at construction to the view's own table, answers and click machine; unset they take
  // nothing. The table answers 0 (not taken), 1 (taken) or 2 (taken, not repeated by Enter).
  std::function<int(CViewCam&, const std::string& keyword)> m_fnCommandTable;
  std::function<bool(CViewCam&, const std::string& token)> m_fnAnswerState;
  std::function<void(CViewCam&, CPoint2D point, int x, int y)> m_fnPointEntered;

  // ---- Command table, typed answers, clicks, transforms, actions and exchange (Cam*.cpp) ----
  // The click state machine: the step of the input state, then the command-code dispatch.
  void OnPointEntered(double x, double y, int px, int py, unsigned flags, bool dragged);
  // The nine button handlers (flags as the window message gives them: MK_SHIFT 4) and the work of
  // a left press and release; each catches a fault and recovers.
  void OnLButtonDown(unsigned flags, int x, int y);
  void OnLButtonUp(unsigned flags, int x, int y);
  void OnLButtonDblClk(unsigned flags, int x, int y);
  void OnMButtonDown(unsigned flags, int x, int y);
  void OnMButtonUp(unsigned flags, int x, int y);
  void OnMButtonDblClk(unsigned flags, int x, int y);
  void OnRButtonDown(unsigned flags, int x, int y);
  void OnRButtonUp(unsigned flags, int x, int y);
  void OnRButtonDblClk(unsigned flags, int x, int y);
  void LButtonDown(unsigned flags, int x, int y);
  void LButtonUp(unsigned flags, int x, int y);
  // Enter of the command line, unless the left or middle button is down.
  void OnEnterKey();
  // The scroll position moved by the pixels (a pan).
  void PanBy(int dx, int dy);
  // The step of a transform of the selection (bridges and generated paths go along), its message
  // shown first; grips in mode 0.
  int RunSelectionTransform(const CSelectionTransform& transform) override;
  int CopyDragDrawing(const std::string& message, const std::string& undoName);
  int CopyDragDrawingById(unsigned messageId, unsigned undoNameId, int count);
  // The pending undo step pushed under the name; the message shown when show.
  void FinishAction(const std::string& message, const std::string& undoName, bool show);
  void FinishActionById(unsigned messageId, unsigned undoNameId, bool show);
  CUndoRecord* GetPendingUndo();
  int AskSelection(const std::string& keyword, const std::string& prompt);
  // A typed number into value (ReadTypedValue): 0, value kept, for an empty word; a word that does
  // not evaluate or whose number is not finite is refused (CTypedValueRefused).
  int ReadTypedNumber(const std::string& text, double* value);
  int ReadTypedAngle(const std::string& text, double* value);
  int ReadTypedChoice(const std::string& text, const std::string& letters, int* value);
  int EraseSelected();
  int ShowPropertiesDialog();
  int ShowColorDialog();
  int ShowLayersDialog();
  int ShowOptionsDialog();
  void MoveOrigin(double x, double y);
  int EditPrintLayout();
  // The exchange file: the selection written with g_ptExchangeBase and source 1; read into the
  // drag drawing (units converted, CAD content prepared, CAM content without generated paths).
  int CopyCurvesMapFile();
  int ClipboardMapFileToCurveDin();
  void PasteDragDrawing();
  // The value with the view's decimals ("%.1lf" or "%.3lf").
  std::string FormatValue(double value) const;
  // IOptionsSheetView: OPTIONS applies the CAM sheet to every open CAM document.
  double GetGlobalLinePatternLength() const override;
  void SetGlobalLinePatternLength(double length) override;
  void ApplyOptionsToDocuments(bool maxUndoChanged) override;
  CColorTable* GetColorTable() override;
  // Applies the options to this view's document and redraws.
  void ApplyOptions(bool maxUndoChanged);

  // Dialogs and platform hand-offs; the binding sets them, tests answer them.
  std::function<bool(int& colorIndex)> m_fnColorDialog;
  // Dialog 507: length and height in, the values and the two apply choices out.
  std::function<bool(double& length, double& height, bool& applyLength, bool& applyHeight)> m_fnBridgesDialog;
  std::function<void(int x, int y)> m_fnContextMenu;
  std::function<void()> m_fnFillCombos;
  // Selection by a closed polygon: window (inside only) or crossing.
  std::function<void(const CPointList& polygon, bool window)> m_fnSelectPolygon;

  int m_nCommandBeforeDrag = 0;
  CPoint2D m_ptCorner1, m_ptCorner2, m_ptDragLast;
  double m_dDragScale = 1.0;
  std::string m_strPendingPrompt;
  int m_ptPanPixel[2] = {0, 0};
  int m_ptWindowPixel[2] = {0, 0};
  int m_bWindowDrawn = 0;
  int m_nPrintAreaId = 0;

  // ---- Toolpath tree and item ordering (CamItemOrder.cpp) ----
  // The toolpath tree of the view's frame, bound by the frame; unset, no toolpath is selected and
  // a refill does nothing.
  std::function<int(bool acceptItem)> m_fnGetSelectedToolpath;
  std::function<int()> m_fnGetSelectedItemId;
  std::function<void(int select)> m_fnFillTree;
  // The position of the toolpath selected in the tree (acceptItem: also through one of its item
  // nodes), -1 without one.
  int GetSelectedToolpath(bool acceptItem) const;
  // The entity id of the item node selected in the tree, -1 without one.
  int GetSelectedItemId() const;
  // The tree rebuilt selecting the toolpath at select; -1 restores its selection.
  void FillTree(int select);
  // The item orders of the toolpath selected in the tree (menu 34132, 34134, 34133).
  void OnSortInnerFirst();
  void OnSortById();
  void OnSortForRapidMoves();
  // The order on the toolpath node selected in the tree, one undo step (kind 19) when it changed
  // something; the result code, or -1 when no toolpath node is selected or the order does not
  // take its kind (nothing shown then).
  int SortSelectedToolpath(EToolpathOrder order);
  // The toolpath at the position switched on or off, one undo step; false outside the list.
  bool ToggleToolpath(int position);
  // The tree's drops, one undo step each, the tree refilled keeping its selection: an item of the
  // toolpath at position moved to the place of the item targetId, or to the end for a negative
  // targetId; a toolpath moved from one position to another. False, no step, when nothing moved.
  bool MoveToolpathItemTo(int position, uint32_t draggedId, int64_t targetId);
  bool MoveToolpathTo(int from, int to);
  // The toolpath selected in the tree before the last change; -1 none.
  int m_nSelToolpath = -1;

  // ---- Binding ----
  // Repaints the window; keepBackground: over the kept background image.
  std::function<void(bool keepBackground)> m_fnRepaint;
  // Shows the hover tip (empty: hides it) at a client pixel.
  std::function<void(const std::string& text, int x, int y)> m_fnShowTip;
  int m_nRepaints = 0;
  int m_nRebuilds = 0;

  // ---- Bridges, start points and toolpath actions (CamBridge*.cpp, CamToolpathActions.cpp) ----
  // ADD_BRIDGES: dialog 505, then the bridges of the chosen regions placed anew as one undo step
  // (a region without CAM data is skipped). 1.
  int AddBridgesToRegions(const std::string& keyword);
  // Bridges of the dialog's length and height along one contour of a region (the outer one for
  // island -1), appended to the region's list with the island index; the contour's bridge and
  // auxiliary curves dropped.
  void PlaceBridgesOnContour(CCadEntity& contour, CBridgeArray& bridges, int island);
  // ADD_PROFILING_TP and ADD_MACHINE_ALONG_VECTOR_TP: dialog 518 or 521, then the new toolpath
  // (appended, or inserted at the head) as one undo step. 1.
  int CreateProfilingToolpath(const std::string& keyword);
  int CreateAlongVectorToolpath(const std::string& keyword);
  // MOD_TP: the toolpath selected in the tree, changed through its kind's dialog; 0 when none is
  // selected or its kind has no dialog.
  int ModifyToolpath(const std::string& keyword);
  int ModifyProfilingToolpath(const std::string& keyword, CToolpath* toolpath, int load);
  int ModifyAlongVectorToolpath(const std::string& keyword, CToolpath* toolpath, int load);
  // What the bridge dialogs read through the view.
  SBridgeDlgView GetBridgeDlgView() const;

  // Dialog 505 on the view's values: IDOK 1, IDCANCEL 2 or 2030 (select regions). Unset: Cancel.
  std::function<int(CViewCam&, SAddBridgesValues& values)> m_fnAddBridgesDialog;
  // Dialogs 518 and 521, each keeping its record between runs: reset to the defaults first when
  // reset, or made a copy of load when given. Answers IDOK 1, IDCANCEL 2 or 2030; after IDOK
  // *edited is the dialog's record. Unset: Cancel.
  using ToolpathDialog =
      std::function<int(CDocCamData& model, bool reset, const CToolpath* load, const CToolpath** edited)>;
  ToolpathDialog m_fnProfilingToolpathDialog;
  ToolpathDialog m_fnAlongVectorToolpathDialog;
  // The single pick: 1 with the id of the entity picked and selected (toggled), 0 nothing under
  // the point, -1 a cancelled choice. Unset: nothing is picked.
  std::function<int(CPoint2D point, bool toggle, int mode, int32_t* id)> m_fnSelezionaEx;

  SAddBridgesValues m_AddBridges;
  // The kind filter in force when ADD_BRIDGES first started, put back when it ends; held from the
  // selection road until then, so that a selection left with Esc does not replace it.
  int m_nFilterBeforeBridges = -1;
  int m_bFilterBeforeBridgesHeld = 0;
  int m_nToolpathAux = 0;
  int m_nPickedBridge = -1;
  // Entity ids of the last picks: the target of MOVE_BRIDGE in the second slot.
  int32_t m_nPickId[2] = {-1, -1};

  // ---- The view record ----
  int m_bDragging = 0;
  int m_bQuietPrompts = 0;
  CPoint2D m_ptMouse;
  CPoint2D m_ptInput;
  // The tracking reference point (hides the base's mouse point, which is m_ptMouse here).
  CPoint2D m_ptCursor;
  int m_bKeepCursorPoint = 0;
  int m_bTrackingActive = 0;
  std::string m_strCommand;
  std::string m_strLastCommand;
  int m_bSuspended = 0;
  int m_nGripEntities = 0;
  int m_bVertexGrabbed = 0;
  CPoint2D m_ptSnapped;
  int m_nPointInputPhase = 0;
  CPoint2D m_ptAux;
  int m_nOnOffDummy = 0;
  int* m_pOnOffTarget = &m_nOnOffDummy;
  int m_bWantPoint = 0;
  int m_bDistanceHit = 0;
  int m_nSnapKind = 0;
  int m_nPendingCommand = 0;
  int m_nPendingState = 0;
  int m_bReplayMove = 0;
  // The stretch's option Base point was typed: the next point of state 316 is the new base.
  int m_bStretchBaseNext = 0;
  int m_bHitIndexA = 0;
  int m_nCommandBeforeSelection = 0;
  int m_bTokenHandled = 0;
  int m_nOsnapMaskSaved = 0;
  // The hover tip: since when and at which pixel the cursor has rested, whether the tip is shown
  // and its text.
  struct SHoverTip {
    std::time_t stillSince = 0;
    int stillAt[2] = {0, 0};
    int shown = 0;
    std::string text;
  } m_HoverTip;
  int m_nDecimals = 1;
  // The bridge size ADD_BRIDGE places and the least size typed values are raised to.
  struct SBridgeSize {
    double length = 5.0;
    double height = 2.0;
    double minLength = 0.5;
    double minHeight = 0.1;
  } m_BridgeSize;
  int m_bPointPending = 0;
  int m_bZoomExtentsPending = 0;

  // ---- Exports and printing (CamExport.cpp, CamPrint.cpp) ----
  // Toolpaths > Save Toolpaths in Machining code (34149), Export to 3D DXF file (34143) and
  // Simulate Toolpaths (34151): the command's dialog, then the export of the chosen toolpaths;
  // a caught fault goes to the recovery under the command's name.
  void ExportToolpathToGCode();
  void ExportToolpathTo3dDXF();
  void SimulateToolpaths();
  // Print (57607): the current print area (made when the drawing has none) printed, or printed
  // into its image file. Print Preview (57609): nothing without a print area.
  void OnFilePrint();
  void OnFilePrintPreview();
  // File > Printer settings (57606): the default printer's settings in the printer dialog; the
  // choice becomes the application's printer, then a redraw. Without a printer: the message only.
  void OnFilePrintSetup();
  // The printer dialog over a settings block (false: cancelled); unset: the platform's dialog.
  std::function<bool(platform::DevModeBlock& block)> m_fnPrinterSetupDialog;
  // Runs an export dialog modally and answers its result; unset: the dialog's own run.
  std::function<int(QDialog& dialog)> m_fnRunExportDialog;
  // The print dialog of a page range (false: cancelled); unset: the platform's dialog.
  std::function<bool(QPrinter& printer, int& from, int& to)> m_fnPrintDialog;

 private:
  STypedInput TypedInput();
  // Hover tip of the timer tick.
  void UpdateHoverTip();
};
