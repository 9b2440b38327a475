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

#include "cad/geometry/GuideLine.h"
#include "cad/model/CadEntity.h"
#include "cad/model/Extents2D.h"
#include "cad/model/HitIndex.h"
#include "cad/model/PointList.h"
#include "cad/model/RBKCurves.h"
#include "cad/model/RenderContext.h"
#include "cad/view/MyScrollView.h"
#include "cad/view/ViewCad.h"
#include "cad/view/ViewHistory.h"
#include "shell/OptionsData.h"
#include "shell/gui/OptionsSheetView.h"

class CDocCam;
class CDocCamData;
class CLayer;
class CSeException;
class CUndoRecord;
class CColorTable;
class CVCalcParser;
class CViewCam_EditPanel;
struct STypedInput;

class CViewCam : public CMyScrollView, public IOptionsSheetView {
 public:
  static constexpr int kTimer1 = 1;
  static constexpr int kTimer2 = 2;
  // Command codes the view itself knows.
  enum ECommand {
    CMD_ZOOM_WINDOW = 3, CMD_DRAG_SELECTION = 6, CMD_GRIP_PRESSED = 7, CMD_HOT_GRIP = 8, CMD_PASTE = 26,
    CMD_SELECT_POLYGON = 46, CMD_SNAP_SPACING = 49, CMD_ZOOM = 54, CMD_MOVE = 64, CMD_ROTATE = 65, CMD_SCALE = 66
  };
  enum EInputState {
    STATE_SELECT_POLYGON = 194, STATE_SNAP_SPACING = 199, STATE_ON_OFF = 204, STATE_ZOOM = 208,
    STATE_ZOOM_DYNAMIC = 211, STATE_ZOOM_DYNAMIC_SIZE = 212, STATE_PENDING_SELECTION = 246
  };
  // Object-snap kind bits.
  enum EOsnapKind : int { OSNAP_END = 0x1, OSNAP_MID = 0x2, OSNAP_NEAREST = 0x80, OSNAP_VERTEX = 0x1000 };
  // The object-snap kinds the CAM view offers.
  static constexpr int kOsnapKinds = 0x1483;

  // Members from their initial values, the snap switches from the options (kinds masked), the
  // bounded snap list; the scroll sizes from the environment's main client area.
  CViewCam(CDocCam* document, const SViewEnvironment& environment, CViewClock clock = CViewClock::System());
  ~CViewCam() override;

  CDocCam* GetDocument() const { return m_pDocument; }
  CDocCamData* GetDocData() const;
  CRBKCurves* GetDrawing() const;
  CViewCam_EditPanel* GetEditPanel() const { return m_pEditPanel; }
  void SetEditPanel(CViewCam_EditPanel* panel) { m_pEditPanel = panel; }

  // ---- Life, timers, keys (ViewCam.cpp) ----
  // Counts the view on the document, fits the stored extents to the client's aspect, unit values,
  // timers, End 0000 and a Zoom Extents on the first tick.
  void OnInitialUpdate();
  // Stops the timers and counts the view off the document.
  void OnDestroy();
  void OnTimer(int timerId);
  // A character typed in the view goes to the command line.
  void OnChar(unsigned ch);
  void OnKeyDown(int key);
  // The accelerators Enter, Escape and Backspace; true when handled.
  bool OnCommand(unsigned id);
  void OnMouseWheel(int delta, int x, int y);
  // A scroll-bar request: endless line scrolling at the ends (not past a fixed working area's
  // edge), then the platform's scrolling.
  void OnScroll(int bar, int code, int trackPos);
  void SetClientSize(int width, int height) override;
  // Cursor 134 over the client area unless busy, else 352.
  int OnSetCursor(bool clientArea);
  int GetViewCursor() const { return m_nViewCursor; }
  // The cursor update at a client pixel: m_ptMouse becomes the snapped point.
  void OnMouseMove(int x, int y);
  int RefreshMouseMove();

  // ---- Mapping and zoom ----
  void UpdateMapping();
  CPoint2D ClientToWorld(int x, int y) const;
  void WorldToClient(CPoint2D point, int& x, int& y) const;
  CExtents2D GetVisibleWorldRect() const;
  void OnZoomExtents();
  // The visible rectangle scaled by 1 / factor about the world point under the pixel.
  void ZoomAt(double factor, int x, int y);
  void ZoomToRect(const CExtents2D& rect);
  // this view only or, with more views and the model's shared redraw, all of them: the kept
  // background dropped and the window repainted.
  void Redraw(bool thisViewOnly);
  // The window repainted over the kept background.
  void RepaintNow();

  // ---- Painting (CamPaint.cpp, CamPaintDraw.cpp, CamPaintOverlay.cpp) ----
  // The paint: the first one straight into the window image; then the cache (a factor of
  // m_rcBitmap), the fast pan and fast zoom shortcuts, and the normal frame: the cache into the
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
  const QImage& GetWindowImage() const { return m_imgWindow; }
  // The printer draw, set by the printing code; unset, a printer pass draws nothing.
  std::function<void(CViewCam&)> m_fnDrawRBK_Stampa;
  // The toolpath tree's selection: the selected toolpath (accepting item nodes or not) and the
  // selected item's entity id; unset, -1.
  std::function<int(bool acceptItem)> m_fnGetSelectedToolpath;
  std::function<int()> m_fnGetSelectedItemId;
  // The floating text labels draw themselves over the back buffer; unset, none.
  std::function<void(QPainter&)> m_fnDrawOwnedLabels;
  QImage m_bmpBack;
  QImage m_bmpTemp;
  QImage m_imgWindow;
  CPixelRect m_rcBitmap;
  CPixelRect m_rcBitmapSaved;
  int m_cxScreen = 0;
  int m_cyScreen = 0;
  int m_bFastZoom = 1;
  double m_dPendingZoom = 1.0;
  int m_bRedrawPending = 0;
  int m_bNoFastZoom = 0;
  int m_bWheelZoom = 0;
  uint32_t m_nLastDrawMs = 0;
  uint32_t m_dwPaintStart = 0;
  int m_bPaintFrozen = 0;
  int m_bFastPan = 1;
  int m_ptScrollAtPaint[2] = {0, 0};
  int m_ptOrgAtPaint[2] = {0, 0};
  int m_bFastPanDone = 0;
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
  int SetInputStateText(int state, const std::string& prompt, int kind) { return SetInputState(state, prompt, kind); }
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

  // ---- Cursor snapping and temporary graphics (ViewCamSnap.cpp) ----
  // The cursor update: point from the pixel, then object, grid, guide, polar, ortho, distance,
  // grip and hit-index snaps; 1 when a recorded press has become a drag.
  int SnapPoint(CPoint2D& point, int& x, int& y, bool emptyCandidates);
  int GridSnap(CPoint2D& point);
  int OrthoSnap(CPoint2D& point, CPoint2D base);
  void ClearTempGraphics();
  void ResetTempEntities();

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
  // Transforms of the selection, one undo step each (bridges and generated paths go along).
  void MoveSelected(double dx, double dy);
  void RotateSelected(CPoint2D centre, double angle, bool copy);
  void ScaleSelected(CPoint2D base, double factor, bool copy);
  void MirrorSelected(CPoint2D p1, CPoint2D p2, bool copy);
  int CopyDragDrawing(const std::string& message, const std::string& undoName);
  int CopyDragDrawingById(unsigned messageId, unsigned undoNameId, int count);
  // The pending undo step pushed under the name; the message shown when show.
  void FinishAction(const std::string& message, const std::string& undoName, bool show);
  void FinishActionById(unsigned messageId, unsigned undoNameId, bool show);
  CUndoRecord* GetPendingUndo();
  int AskSelection(const std::string& keyword, const std::string& prompt);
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
  std::function<bool()> m_fnPropertiesDialog;
  std::function<bool(int& colorIndex)> m_fnColorDialog;
  std::function<bool()> m_fnLayersDialog;
  std::function<void(IOptionsSheetView& view)> m_fnOptionsSheet;
  std::function<bool(CCadEntity& sheet)> m_fnPrintLayoutDialog;
  // Dialog 507: length and height in, the values and the two apply choices out.
  std::function<bool(double& length, double& height, bool& applyLength, bool& applyHeight)> m_fnBridgesDialog;
  std::function<void(int x, int y)> m_fnContextMenu;
  std::function<void(bool maxUndoChanged)> m_fnApplyOptionsToFrames;
  std::function<void()> m_fnFillCombos;
  // Selection by a closed polygon: window (inside only) or crossing.
  std::function<void(const CPointList& polygon, bool window)> m_fnSelectPolygon;
  uint32_t m_nDoubleClickMs = 500;

  int m_nCommandBeforeDrag = 0;
  CPoint2D m_ptCorner1, m_ptCorner2, m_ptFirst, m_ptSecond, m_ptBase, m_ptZoomCenter, m_ptRefFirst;
  CPoint2D m_ptDisplacement, m_ptDragLast;
  int m_bCopyMultiple = 0;
  int m_bTransformCopy = 0;
  int m_bRotateReference = 0;
  int m_bRefFirstGiven = 0;
  double m_dRotateAngle = 0.0;
  double m_dRotateRefAngle = 0.0;
  double m_dDragAngle = 0.0;
  double m_dDragScale = 1.0;
  double m_dScaleFactor = 1.0;
  double m_dScaleRefLength = 1.0;
  double m_dScaleNewLength = 1.0;
  int m_nAreaMode = 0;
  double m_dAreaTotal = 0.0;
  std::string m_strPendingPrompt;
  int m_bPressAccepted = 1;
  int m_ptPanPixel[2] = {0, 0};
  int m_ptWindowPixel[2] = {0, 0};
  int m_bWindowDrawn = 0;
  uint32_t m_dwLastLButtonTick = 0;
  uint32_t m_dwLastMButtonTick = 0;
  uint32_t m_dwLastRButtonTick = 0;
  int m_nPrintAreaId = 0;

  // ---- Binding ----
  SKeyState m_Keys;
  CViewClock m_Clock;
  // Repaints the window; keepBackground: over the kept background image.
  std::function<void(bool keepBackground)> m_fnRepaint;
  // Shows the hover tip (empty: hides it) at a client pixel.
  std::function<void(const std::string& text, int x, int y)> m_fnShowTip;
  int m_nRepaints = 0;
  int m_nRebuilds = 0;

  // ---- The view record ----
  CExtents2D m_rcView;
  int m_bDragging = 0;
  int m_bQuietPrompts = 0;
  int m_bFrameMoved = 0;
  CRenderContext m_ctxScreen;
  CPoint2D m_ptMouse;
  CPoint2D m_ptInput;
  // The tracking reference point (hides the base's mouse point, which is m_ptMouse here).
  CPoint2D m_ptCursor;
  CPoint2D m_ptPress;
  int m_bKeepCursorPoint = 0;
  int m_ptDownPixel[2] = {-1, -1};
  int m_bTrackingActive = 0;
  int m_bPressRecorded = 0;
  double m_dLastAngle = 0.0;
  int m_nDragMode = 0;
  std::string m_strCommand;
  std::string m_strLastCommand;
  int m_bSuspended = 0;
  std::string m_strPrompt;
  int m_nGripEntities = 0;
  int m_bSnapped = 0;
  int m_bVertexGrabbed = 0;
  CPoint2D m_ptSnapped;
  int m_nPointInputPhase = 0;
  CPoint2D m_ptLast;
  CPoint2D m_ptAux;
  int m_nOnOffDummy = 0;
  int* m_pOnOffTarget = &m_nOnOffDummy;
  std::array<CCadEntity, 5> m_entTemp;
  std::array<CRBKCurves, 5> m_drwTemp;
  int m_bWantPoint = 0;
  int m_bWindowPolygon = 0;
  CPointList m_ptsInput;
  int m_bShowOrigin = 1;
  int m_bShowRaster = 0;
  int m_bBackValid = 0;
  std::time_t m_timeLastDraw = 0;
  int m_nRasterIdleSeconds = 10;
  unsigned m_nTimerFast = 0;
  unsigned m_nTimerSlow = 0;
  std::unique_ptr<CVCalcParser> m_parser;
  CViewHistory m_zoomHistory;
  std::time_t m_timeLastZoomPush = 0;
  int m_bZoomedExtents = 0;
  int m_bScrolling = 0;
  uint32_t m_dwScrollStart = 0;
  int m_bPolarHit = 0;
  int m_bSmartPolarHit = 0;
  int m_bPolarSnapped = 0;
  int m_bOrthoHit = 0;
  int m_bDistanceHit = 0;
  CRBKCurves m_drwGuides;
  int m_nSnapKind = 0;
  int m_nPendingCommand = 0;
  int m_nPendingState = 0;
  int m_bFrameActive = 0;
  int m_bReplayMove = 0;
  int m_nSelectionFilter = -1;
  CHitIndex m_hitIndex;
  int m_bHitIndexA = 0;
  int m_bHitIndexB = 0;
  CGuideLineList m_guides;
  int m_nCommandBeforeSelection = 0;
  int m_bLockMessageArmed = 1;
  int m_bTokenHandled = 0;
  CSnapSwitches m_snap;
  int m_nOsnapMaskSaved = 0;
  std::unique_ptr<CRBKCurves> m_pSnapDrawing;
  int m_ptLastMovePixel[2] = {0, 0};
  int m_bShowPrintArea = 0;
  int m_bShowPrintTiles = 0;
  uint32_t m_crBackground = 0xFFFFFF;
  int m_bWaitCursor = 0;
  std::time_t m_timeCursorStill = 0;
  int m_ptCursorStill[2] = {0, 0};
  int m_bTipShown = 0;
  std::string m_strTip;
  int m_nDecimals = 1;
  double m_dBridgeLength = 5.0;
  double m_dBridgeHeight = 2.0;
  double m_dMinBridgeLength = 0.5;
  double m_dMinBridgeHeight = 0.1;
  int m_bPointPending = 0;
  int m_bZoomExtentsPending = 0;
  CExtents2D m_rcDynZoom;
  // The suspended command.
  struct SSuspended {
    int command = 0;
    int state = 0;
    int phase = 0;
    CPoint2D input;
    CPoint2D cursor;
    CPoint2D aux;
    int tracking = 0;
    int wantPoint = 0;
    std::string lastCommand;
    std::string prompt;
    int dragMode = 0;
  } m_saved;

 private:
  void FitViewToAspect(int width, int height);
  STypedInput TypedInput();
  // Hover tip of the timer tick.
  void UpdateHoverTip();

  CDocCam* m_pDocument = nullptr;
  CViewCam_EditPanel* m_pEditPanel = nullptr;
  int m_nViewCursor = 0;
};
