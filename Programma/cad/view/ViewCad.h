// CViewCad: the drawing view of a CAD document as a plain view model: the view record, its
// construction and first update, the two timers (with the timed backup), keys, characters and the
// wheel, painting through a cache image and a back buffer into a window image, and zoom,
// endless scrolling and the zoom history. The widgets of CChildFrameCad only bind events to it.
#pragma once

#include <QImage>
#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cad/view/EditView.h"
#include "cad/view/MyScrollView.h"
#include "cad/view/PickingIndex.h"
#include "cad/view/ViewClickState.h"
#include "cad/view/ViewHistory.h"
#include "drawing/geometry/GuideLine.h"
#include "drawing/model/Extents2D.h"
#include "drawing/model/HitIndex.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "shell/OptionsData.h"
#include "ui/LayerPickerView.h"
#include "ui/OptionsSheetView.h"
#include "ui/TextLabel.h"

class CDocCad;
class CDocCadData;
class CDocCadDataArray;
class CRBKCurves;
class CSeException;
class CUndoRecord;
class CVCalcParser;
class CComboBoxLayer;
class CComboBoxSuper;
struct SCommandUpdate;
class CViewCad_EditPanel;
class QComboBox;
class QPainter;
struct STypedInput;

class CViewCad : public CEditView,
                 public TViewLinks<CDocCad, CViewCad_EditPanel>,
                 public IOptionsSheetView,
                 public ILayerPickerView {
 public:
  // Construction: members, snap switches from the options, the visible list, and the initial size
  // from the environment's MDI client area (47 pixels less while this is the only scroll view).
  CViewCad(CDocCad* document, const SViewEnvironment& environment, CViewClock clock = CViewClock::System());
  ~CViewCad() override;

  CDocCadData* GetDocData() const;
  CDocCadDataArray* GetDataArray() const;

  // ---- Life ----
  // Attaches to the document, fits the sheet into the area, sizes the cache, starts the timers.
  void OnInitialUpdate();
  // Stops the timers and detaches from the document.
  void OnDestroy();

  // ---- Timers, keys, characters, wheel, mouse ----
  void OnTimer(int timerId);
  // Navigation commands of the accelerator table; true when handled.
  bool OnCommand(unsigned id);
  void OnChar(unsigned ch);
  // A mouse move at the pixel point with the keys and buttons of m_Keys.
  void OnMouseMove(int x, int y) { OnMouseMove(KeyFlags(), x, y); }

  // ---- Painting (ViewCadPaint.cpp) ----
  // Repaints the window image: cache, fast frames, back buffer with the dynamic elements.
  void OnPaint();
  // Full drawing pass into the painter (translated to scroll space by the caller).
  void OnDraw(QPainter& painter);
  // Repaints this view at once.
  void Redraw();
  // Repaints every CAD view of the document, this one last.
  void RedrawAllViews();
  // Tile columns of the last raster drawn in tiles (0 when not tiled).
  int m_nRasterTileColumns = 0;

  // ---- Zoom and scrolling (ViewCadZoom.cpp) ----
  void UpdateMapping() override;
  void ZoomBy(double factor, bool aboutCursor) override;
  void ZoomAboutCenter(double factor);
  void ScaleViewRect(double factor, double cx, double cy);
  void ZoomToRect(const CExtents2D& rect, bool redraw);
  // ZOOM C: a window of that height centred on centre (CViewZoom::ZoomCentred).
  void ZoomCentred(CPoint2D centre, double height);
  int EnlargeArea(int percent);
  void ZoomExtents();
  // The working area becomes area, shown whole in the window (world zoom ended, no redraw).
  void ShowWholeArea(const CExtents2D& area);
  void ZoomRasterResolution();
  void ZoomPrevious();
  // Endless panning at the ends, then the platform's scrolling.
  void OnScroll(int bar, int code, int trackPos) override;

  // ---- Command line and command state (CommandState.cpp, CommandTable.cpp, CommandInterpreter.cpp,
  //      CommandStateAnswers.cpp, InputParse.cpp, TransparentCommands.cpp) ----
  // Command codes: the view's own modes (0 to 8) and the commands of the command table.
  enum ECommand {
    CMD_PICK = 0,
    CMD_ZOOM_WINDOW = 3,
    CMD_SELECT_WINDOW = 4,
    CMD_PAN = 5,
    CMD_DRAG_SELECTION = 6,
    CMD_GRIP_PRESSED = 7,
    CMD_HOT_GRIP = 8,
    CMD_PASTE = 26,
    CMD_COPY_BASE = 27,
    CMD_COPY = 28,
    CMD_MIRROR = 29,
    CMD_SELECT_POLYGON = 46,
    CMD_SNAP_SPACING = 49,
    CMD_ZOOM = 54,
    CMD_MOVE = 64,
    CMD_ROTATE = 65,
    CMD_SCALE = 66,
    CMD_ID = 81,
    CMD_DIST = 82,
    CMD_AREA = 83
  };
  // Input states the command table enters and the command line answers.
  enum EInputState {
    STATE_COPY_BASE = 163,
    STATE_MIRROR_FIRST = 165,
    STATE_SNAP_SPACING = 199,
    STATE_GRID_X = 200,
    STATE_GRID_Y = 201,
    STATE_GRID_ANGLE = 202,
    STATE_GRID_BASE = 203,
    STATE_ON_OFF = 204,
    STATE_ZOOM = 208,
    STATE_ZOOM_CENTER = 209,
    STATE_ZOOM_HEIGHT = 210,
    STATE_PENDING_SELECTION = 246,
    STATE_MOVE_BASE = 247,
    STATE_ROTATE_CENTER = 250,
    STATE_SCALE_BASE = 255,
    STATE_ID_POINT = 318,
    STATE_DIST_FIRST = 319
  };
  // A string-table format filled with one count.
  static std::string FormatId(unsigned formatId, int count);
  // Typed points, lengths and angles: 1 when the text was read. ParseCoordinate gives 0 for a text
  // that is not a point; a point with a part that does not evaluate is refused.
  int ParseCoordinate(const std::string& text, double& x, double& y);
  int ParseLength(const std::string& text, double& length);
  int ParseAngle(const std::string& text, double& degrees);
  // The readers' inputs: the base point, the drawing's unit and the view's parser.
  STypedInput TypedInput();
  // The expression times factor; degrees to radians (ReadTypedValue): 1 with a value, 0 for an
  // empty text; a text that does not evaluate, or whose value is not finite, is refused
  // (CTypedValueRefused).
  int EvaluateValue(const std::string& text, double& value, double factor);
  int EvaluateAngle(const std::string& text, double& radians);
  static int ReadInteger(const std::string& text, int& value);
  static int ReadText(const std::string& text, std::string& value);
  // The index of the text's first letter among letters; 1 with index kept for an empty text.
  static int ReadOption(const std::string& text, const std::string& letters, int& index);

  // Enters an input step with its prompt (shown unless more words of a line follow); 1.
  int SetCommandState(int state, const std::string& prompt, bool noRubber);
  int SetCommandStateId(int state, unsigned promptId, bool noRubber);
  int SetCommandStateText(int state, unsigned formatId, const std::string& text, bool noRubber);
  // 1 when the selection's layers allow the command of the keyword (or the running one).
  int CheckLayerStates(const std::string& keyword);
  int IsEntityLayerLocked(int32_t id);
  // Select-then-continue: asks for objects and runs keyword again after Enter.
  void SelectObjectsFor(const std::string& keyword, const std::string& prompt);
  // One undo step named undoName and, with show, the message on the command line.
  void CommitStep(const std::string& message, const std::string& undoName, bool show);
  // Ends the running command (resuming an interrupted one); 1.
  int ResetCommand(bool extents, bool redraw, bool redrawNow, bool clearPrompt);
  void OnEnterKey(const std::string& text);
  void OnEscapeKey(bool showCancelled);
  // Asks ON/OFF for the switch (state 204).
  void AskOnOff(int* onOffSwitch);
  void UnselectAll(bool show);
  void SetEchoKeys(bool on);
  void SimulateMouseMove();
  // Shows a message on the command line (no colon).
  void ShowMessage(const std::string& text);
  // A refused input: the message, then the current step's prompt again (or a fresh prompt).
  void RefuseInput(const std::string& message);
  // The running step's prompt on the panel again, also when it was set while the words of a line
  // kept prompts quiet; false when no step has one.
  bool ShowStepPrompt();

  // The command table: 0 for a keyword it does not hold and for "HELP".
  int ParseCommand(std::string keyword, bool echo);
  // The Enter command: the typed input of the command line, run.
  int EseguiRigaComando();
  int InterpretaComandoUtente(const std::string& line);
  int InterpretaSingoloComandoUtente(std::string word);
  // A menu keyword written after the prompt and run as typed.
  int RunMenuCommand(const std::string& keyword);
  // A point entered by a typed coordinate (and by the click machine).
  void EnterPoint(const CPoint2D& point);

  // Transparent commands.
  void SaveCommandState();
  void RestoreCommandState(bool points);
  // The options of the current prompt as context-menu items (at most 10): their texts and the
  // letters each one types.
  struct SContextOption {
    std::string text;
    std::string keys;
  };
  std::vector<SContextOption> GetPromptOptions() const;
  // The options between the first "[" and the first "]" of a prompt line, split at "/"; none
  // without both brackets in that order.
  static std::vector<SContextOption> ParsePromptOptions(const std::string& line);
  // The context menu: option items (33246 on) first, then the fixed items; runs what was chosen.
  void ShowContextMenu(int x, int y);
  // Ends the running command after a caught fault, reported at most once a minute.
  void RecoverFromException(const std::string& label, const CSeException& e);

  // Process-wide "FULL_UNDO_SCRIPT": commands run by a script push no undo step each.
  static int m_nFullUndoScript;
  int m_nResumeState = 0;
  std::string m_strResumePrompt;
  int m_bMoreTokens = 0;
  int m_bNoDrag = 0;
  CPoint2D m_ptPressWorld;
  int* m_pOnOffSwitch = nullptr;
  std::string m_strOptionKeys[10];
  // Shows the context popup 289 at a client point with the option items (command id, text) on top
  // and answers the chosen command id (0: none); set by the binding.
  std::function<unsigned(const std::vector<std::pair<unsigned, std::string>>& options, int x, int y)>
      m_fnTrackContextMenu;

  // ---- The view record ----
  int m_bInScript = 0;
  CWorldToPixel m_MappingPrev;
  int m_bEchoKeys = 1;
  std::string m_strCommandName;
  int m_bPointInput = 0;
  int m_bShowCadObjects = 1;
  int m_bDrawOption = 1;
  int m_bApplyLineweight = 1;
  int m_bRasterResolution = 0;
  int m_bRefreshCursor = 0;
  uint32_t m_nPaintCount = 0;
  // The cache's world box at the last full frame; the pixel frames of the normal and the raster
  // cache and of the screen bitmap.
  struct SCacheFrames {
    CExtents2D world;
    CPixelRect normal;
    CPixelRect raster;
    CPixelRect screen;
  } m_CacheFrames;
  // The grip marker (in the snapped colour when a grip was hit) and the base point marker.
  struct SPointMarkers {
    int gripHit = 0;
    CPoint2D grip;
    int showBase = 0;
    CPoint2D base;
  } m_Markers;

  // ---- Picking, snapping and temporary graphics (Picking.cpp, SnapCursor.cpp, TempGraphics.cpp) ----
  // The ascending indexes of the document drawing's entities whose box meets the square of
  // half-size reach about the point (the pick index, brought up to date first).
  const std::vector<int>& PickCandidates(double x, double y, double reach);
  // The first entity in drawing order under the point within the tolerance (selected ones only
  // when asked), as the drawing's FindEntityAt finds it; null when none.
  CCadEntity* FindEntityAtCursor(CPoint2D point, double tolerance, bool selectedOnly);
  // The picking steps: the document drawing and its pick index; a polygon selection limits the
  // grips shown (the vertex way shows every grip); a cancelled chooser redraws; the hover copy
  // keeps its id; the press point is the pixel's; grip guides only for a press on grips; a
  // vertex stretch, a grip drag or a selection drag (mode 6) starts.
  CRBKCurves* SelectionDrawing() const override;
  const std::vector<int>* PickCandidatesNear(CPoint2D point, double reach) override;
  void OnPolygonSelected(CRBKCurves& drawing, bool vertices) override;
  void AfterPickChooser(bool cancelled) override;
  void DropHoverCopy() override;
  CPoint2D PressPoint(int x, int y) override;
  void AddPressGuides(bool grips) override;
  void StartGripStretch(CPoint2D point) override;
  int StartGripDrag(CRBKCurves& drawing, CPoint2D grip) override;
  int StartSelectionDrag(CRBKCurves& drawing, CPoint2D point) override;
  void SetSelectionFilter(int32_t mask);
  void SelectCurrentLayer();
  // The selection keywords ("AI_SELALL", "AI_SELALL_AL", "AI_SELNONE", "AI_SELINV",
  // "AI_SELLAST", "SELMODE0", "SELMODE1"): the selection change and its command-line message.
  // False for another keyword. The command reset that follows belongs to the dispatcher.
  bool RunSelectionKeyword(const std::string& keyword);

  CPoint2D WorldToClientPoint(CPoint2D world, int& x, int& y) const;
  // The cursor snapping chain; the dragged flag.
  int SnapCursor(CPoint2D& point, int& x, int& y, bool final);
  int SnapToRaster(CPoint2D& point, double tolerance);
  int SnapToGrid(CPoint2D& point, double tolerance);
  int SnapPolar(CPoint2D base, CPoint2D& point);
  int SnapOrtho(CPoint2D base, CPoint2D& point);
  int SnapParallel(CPoint2D base, CPoint2D& point);
  int SnapRadial(CPoint2D base, CPoint2D& point);
  void AddPointMarker(CRBKCurves& drawing, CPoint2D point, int sizePixels);
  // One slice of the object-snap search at the cursor (timer).
  void SearchForOSnap();
  // Draws the entity at once in the colour (0x00BBGGRR) on the painter or, without one, on the
  // window image.
  void DrawEntityNow(const CCadEntity& entity, uint32_t colour, QPainter* painter, int16_t lineweight);
  void DrawXorPreview(CCadEntity& previous, const CCadEntity& next, bool keep, uint32_t colour,
                      QPainter* painter, int16_t lineweight);

  void AddTrackingGuides(CPoint2D point, bool clear);
  void AddOrthoGuides(CPoint2D point, bool clear);
  void AddDiagonalGuides(CPoint2D point, bool clear);
  void AddEntityGuides(CPoint2D point, bool clear);
  void AddGripGuides(bool clear);
  void ClearGuides() { m_GuideLines.RemoveAll(); }
  int SnapToGuides(CPoint2D& point);
  // Empties the temporary drawings and resets the temporary entities / only the entities.
  void ClearDragDrawings();
  void ResetTempEntities();
  // The guides, drag copy, aids and temporary entities over the drawing (paint pass).
  void DrawTempGraphics(QPainter& painter);

  int m_bHasLastPoint = 0;
  CPoint2D m_ptPrevCursor;
  int m_bCursorOnGrip = 0;
  int m_bTransparent = 0;
  int m_nRubberMode = 0;
  CPoint2D m_ptRubberBase;
  CCadEntity m_ParallelLine;
  int m_bOnParallel = 0;
  // The deferred tangent or perpendicular snap: its kind, the point it is taken from, the entity
  // and where its marker is drawn (the foot or tangent point the rubber line starts at).
  struct SDeferredSnap {
    int tangent = 0;
    int perp = 0;
    CPoint2D from;
    int32_t id = 0;
    CPoint2D marker;
  } m_Deferred;
  // The switches as "Options" holds them.
  uint32_t m_nOSnapKinds = static_cast<uint32_t>(m_Snaps.m_nObjectSnapType);
  int m_nOSnapFound = 0;
  int m_bRadialMarker = 0;
  int m_bRadialSnapped = 0;
  // Spatial index of the document drawing, dropped by every repaint request.
  CPickIndex m_PickIndex;
  std::vector<int> m_PickCandidates;
  // The background itself on a light background, its inverse on a dark one.
  static uint32_t ContrastColor(uint32_t background);

  // ---- Mouse buttons, the click dispatcher and the mouse-move machine (MouseButtons.cpp,
  //      ClickDispatch.cpp, MouseMove.cpp, MouseMovePreview.cpp) ----
  // The button handlers take the binding's records; each keeps the view usable after a fault.
  void OnLButtonDown(const SMouseInput& input);
  void OnLButtonUp(const SMouseInput& input);
  void OnLButtonDblClk(const SMouseInput& input);
  void OnMButtonDown(const SMouseInput& input);
  void OnMButtonUp(const SMouseInput& input);
  void OnMButtonDblClk(const SMouseInput& input);
  void OnRButtonDown(const SMouseInput& input);
  void OnRButtonUp(const SMouseInput& input);
  void OnRButtonDblClk(const SMouseInput& input);
  // The halves of a left click: the press classified where the snapped cursor is, the release
  // snapped and dispatched.
  void LButtonDown(unsigned flags, int x, int y);
  void LButtonUp(unsigned flags, int x, int y);
  // Gives a click (pixel point) or a typed point (pixel -1, -1) its meaning: the input state's
  // action, then the interaction mode's; dragged: the release ends a drag.
  void ProcessClick(double x, double y, int px, int py, unsigned flags, int dragged);
  // Window > Zoom > Zoom Window: the next two clicks are the corners of the zoom window.
  void OnZoomWindow();
  // WM_MOUSEMOVE: snapping, hover, the window rectangle, then MouseMove. The record overload
  // takes the keys and buttons from the record.
  void OnMouseMove(const SMouseInput& input);
  void OnMouseMove(unsigned flags, int x, int y);
  // The mouse-move machine: capture, deferred snaps, the state's preview, drags and pans, the
  // parallel line, the read-out and the repaint.
  void MouseMove(double x, double y, int px, int py, unsigned flags, int dragged);
  // Scrolls by amount pixels: code low byte horizontal, high byte vertical scroll code, 0xFF none.
  void ScrollLine(unsigned code, int amount);
  // The document's drawing; null without one.
  CRBKCurves* GetDocDrawing() const;
  // The key flags of m_Keys; the keys and buttons of a record into m_Keys.
  unsigned KeyFlags() const;
  void TakeInputKeys(const SMouseInput& input);
  // One step of a pan on empty space: line-wise near the window edges and at the scroll ends,
  // else the view follows the mouse (mode 5).
  void PanStep(int px, int py);
  // The rubber line m_TempEntity[1] from the point to the cursor.
  void SetRubberLine(CPoint2D from);

  int m_ptDragAnchor[2] = {0, 0};
  int m_bLButtonDown = 0;
  // The text a drag step adds to the read-out.
  std::string m_strDragText;

  // ---- Selection drags, grip editing and the selection, view and inquiry states (SelectionDrag.cpp,
  //      GripEdit.cpp, InquiryState*.cpp) ----
  // DIST and the vertex stretch use m_ptFirst and m_ptSecond of the editing states below.
  // Running number of the grip being transformed (its pick-list entry).
  int m_nGripIndex = 0;
  // AREA: the object picked, the running total and the mode (1 add, -1 subtract, 0 single).
  int32_t m_nPickedId = -1;
  // A pointer jump asked for by the model: the client pixel point, kept for the binding, which
  // moves the mouse pointer there when it is set.
  int m_ptPointerWarp[2] = {0, 0};
  int m_nPointerWarps = 0;
  // Records a pointer jump to the world point and hands it to the binding.
  void WarpPointerTo(CPoint2D world) override;

  // ---- Transform, entity and copy/paste commands (TransformCommands.cpp, EntityCommands.cpp,
  //      CopyPaste.cpp) ----
  // The terminal step of MOVE, ROTATE, SCALE and MIRROR: the done-message on the command line, at
  // most 10 entities left with grips; 1. The caller resets the command. A mirror axis not longer
  // than "TollUnits" changes nothing and pushes no step: 0.
  int RunSelectionTransform(const CSelectionTransform& transform) override;
  // COPY's end: the drag copy m_TempDrawing[2] appended unselected as one step, the drag
  // drawings emptied; 0 with "Action cannot be completed" when it is empty, 0 and refused when a
  // copy holds a coordinate that is not finite.
  int CommitDragDrawing(const std::string& message, const std::string& undoName);
  int CommitDragDrawingId(unsigned messageId, unsigned undoNameId, int count);
  // STRETCH's end: the vertices collected in m_HitIndex moved by to - from, one step ("Moving %i
  // vertices"). 0 when no vertex was moved.
  int StretchVertices(CPoint2D from, CPoint2D to);
  void CommitStepId(unsigned messageId, unsigned undoNameId, bool show);
  CUndoRecord* GetPendingUndo();

  // ERASE with a selection: the number of entities handled (0: nothing selected).
  int EraseSelection();
  // The dialogs below run through the hooks that follow; 1 when confirmed (see each).
  int EditProperties();
  int EditPrintLayout();
  int EditOptions();
  int EditLayers();
  // which: 0 the current colour, 1 the hatch colour.
  int ChooseColor(int which);
  void OnBackgroundLineColor();
  void OnRemoveBackgroundImage();
  // The options sheets' view: the drawing's global line pattern length (its scale), and the
  // options pushed into every open CAD document, its views and every command-line panel.
  double GetGlobalLinePatternLength() const override;
  void SetGlobalLinePatternLength(double length) override;
  void ApplyOptionsToDocuments(bool maxUndoChanged) override;

  // Copy and paste through the exchange file: writes the selected entities with the paste base
  // offset (1 when written); reads the file into m_TempDrawing[2] (1 when loaded), scaled to the
  // document's units about the origin with the offset alike; appends the drag copy as one step.
  int CopyCurvesMapFile();
  int ClipboardMapFileToCurveDin();
  void CommitPaste();
  // COPYBASE's base point: the offset from the selection's lower-left corner, then the copy.
  int CopyWithBasePoint(CPoint2D base);

  // ---- Input states of the editing commands (EditStates.cpp, EditState*.cpp) ----
  // COPY: grab offset from the drag copy's lower-left to the base point; ROTATE: centre; SCALE:
  // base point.
  CPoint2D m_ptTransformBase;
  // SCALE (the preview's factor is m_dScaleFactor): the last factor, the Reference lengths.
  double m_dLastScale = 1.0;

  // What the colour dialog is preset with, and its answer.
  struct SColorChoice {
    int nInitialIndex = 0;
    bool bShowByLayer = true;
    bool bShowByBlock = true;
    bool bByBoundary = false;
    bool bFillMode = false;
    int nChosenIndex = -1;
  };
  // The dialogs, set by the binding (tests answer them). Each returns true for OK; without one
  // the dialog counts as cancelled.
  std::function<bool(SColorChoice& choice)> m_fnColorDialog;
  // The platform's colour dialog on an RGB colour (0x00BBGGRR).
  std::function<bool(uint32_t& colour)> m_fnPickRgbColor;
  // This view's document: the undo limit when it changed, every entity regenerated, redrawn.
  void ApplyOptions(bool maxUndoChanged);

  // Asks the window to show m_imgWindow again; set by the binding.
  std::function<void()> m_fnUpdateWindow;
  // Moves the mouse cursor onto itself (m_bRefreshCursor); set by the binding.
  std::function<void()> m_fnRefreshCursor;

  // ---- Menu commands, format toolbar and cursor tooltip (MenuCommands.cpp, FormatToolbar.cpp,
  //      CursorTip.cpp) ----
  // A command of the CAD menu or a CAD toolbar; false when the view does not carry it out.
  bool OnMenuCommand(unsigned id);
  // The update handler of the commands 32771 to 37771: enable, check and text by the table's rule;
  // fields of other ids stay untouched.
  void OnUpdateCommand(SCommandUpdate& update);
  // The layer picker's view: the drawing's current layer and the icon strip's actions.
  int GetCurrentLayerIndex() const override;
  void OnLayerPickerAction(int layerIndex, ui::LayerPickerAction action) override;
  // The colour dialog on the layer's colour; on OK the layer takes it, the layer combo is
  // refilled and the view redrawn.
  void EditLayerColor(int layerIndex);
  // The pickers of the format toolbar, set by the binding; a missing one is skipped.
  struct SFormatCombos {
    CComboBoxLayer* layer = nullptr;
    CComboBoxSuper* color = nullptr;
    CComboBoxSuper* hatchColor = nullptr;
    QComboBox* alpha = nullptr;
  };
  SFormatCombos m_Combos;
  void FillLayerCombo();
  void FillColorCombo();
  void FillHatchColorCombo();
  void FillHatchAlphaCombo();
  // -99 clears the selection; a value not found leaves it as it was.
  void SelectLayerItem(int value);
  void SelectColorItem(int value);
  void SelectHatchColorItem(int value);
  void SelectAlphaItem(int value);
  // The combos follow the selection (or, with currentOnly, the current properties).
  void UpdatePropertyCombos(bool currentOnly);
  // The combos' selection-end handlers and their close-up (focus back to the command line).
  void OnSelchangeLayerCombo();
  void OnSelchangeColorCombo();
  void OnSelchangeHatchColorCombo();
  void OnSelchangeAlphaCombo();
  void OnCloseupCombo();
  // Entities skipped on locked or missing layers: the message on the command line, combos synced.
  void ReportAddOff(int handled, int skipped);
  // The cursor tooltip and the reference lines of a rubber line (every mouse move).
  void BuildCursorTip();
  void AddTipLabel(int kind, const std::string& text, int x, int y);
  // The command line's last line, kept by the polygon selections.
  std::string m_strLastLine;
  // Hooks of the frame's own, set by the binding (the shared ones are in m_FrameHooks and the
  // edit state). Print setup.
  std::function<void()> m_fnPrintSetup;
  // The calculator; its result at OK goes on the command line.
  std::function<void()> m_fnCalculator;
  // The command aliases manager (dialog 349).
  std::function<void()> m_fnAliasManager;

 private:
  void LineScrollExtension(int bar, int code);
  // Painting steps (ViewCadPaint.cpp).
  bool AllocateCache();
  void DrawRBK_Video(QPainter& painter);
  void DrawRasterBackground(QPainter& painter);
  void DrawGrid(QPainter& painter);
  void DrawOrigin(QPainter& painter);
  void DisegnaElementiDinamici(QPainter& painter);
  void DrawCursor(QPainter& painter);
  void DrawMarkers(QPainter& painter);
  // The object-snap candidates' markers while a point is asked for with object snap on, then the
  // ortho, polar and radial markers at the base point.
  void DrawSnapFeedback(QPainter& painter);
};
