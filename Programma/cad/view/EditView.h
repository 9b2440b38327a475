// CEditView: the scroll view both editing views (CAD and CAM) stand on, with what they keep alike
// besides the viewport: the clock, the screen context with its snap candidates, the
// typed-expression parser, the window image, its caches and their shortcut frames, the cursor,
// picking, grips, the temporary drawings and guides, the cursor snaps' markers, the reference
// steps of ROTATE and SCALE, and the frame's hand-offs both views make.
#pragma once

#include <QImage>
#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "cad/view/MyScrollView.h"
#include "drawing/geometry/GuideLine.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/HitIndex.h"
#include "drawing/model/PointList.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "ui/TextLabel.h"

class CRasterBackground;
struct CSelectionTransform;
class CVCalcParser;

// The view's clock: a millisecond tick count and calendar seconds. Tests inject a fake one.
struct CViewClock {
  std::function<uint32_t()> tickMs;
  std::function<std::time_t()> now;
  // The steady clock and std::time.
  static CViewClock System();
};

// Cursor resources of the views: a dot (the view draws its own cross) and the arrow.
constexpr int kCursorDot = 134;
constexpr int kCursorArrow = 352;

// The process-wide background-work flag (g_bDrawCursor) cleared while a dialog of a view runs,
// set again afterwards.
class CDialogCursor {
 public:
  CDialogCursor() { g_bDrawCursor = false; }
  ~CDialogCursor() { g_bDrawCursor = true; }
  CDialogCursor(const CDialogCursor&) = delete;
  CDialogCursor& operator=(const CDialogCursor&) = delete;
};

// The document and the command-line panel a view works with.
template <class Doc, class Panel>
class TViewLinks {
 public:
  Doc* GetDocument() const { return m_pDocument; }
  Panel* GetEditPanel() const { return m_pEditPanel; }
  void SetEditPanel(Panel* panel) { m_pEditPanel = panel; }

 protected:
  explicit TViewLinks(Doc* document) : m_pDocument(document) {}
  // The view counted on its document and attached to it; the reverse.
  void AttachToDocument(CMyScrollView* view) {
    if (!m_pDocument) return;
    ++m_pDocument->m_nViewCount;
    m_pDocument->AddView(view);
  }
  void DetachFromDocument(CMyScrollView* view) {
    if (!m_pDocument) return;
    --m_pDocument->m_nViewCount;
    m_pDocument->RemoveView(view);
  }

  Doc* m_pDocument = nullptr;
  Panel* m_pEditPanel = nullptr;
};

class CEditView : public CMyScrollView {
 public:
  // The parser and the bounded snap candidate list, which the screen context points at.
  CEditView(const SViewEnvironment& environment, CViewClock clock);
  ~CEditView() override;

  // ---- Timer steps both views take ----
  // The raster's bitmap freed when idle, a repaint after the frame moved, the visible rectangle
  // into the zoom history when due; the calendar time of the tick.
  std::time_t TimerHousekeeping(CRasterBackground* raster, const std::function<void()>& repaint);
  // The full frame after shortcut frames (through redraw): once the zoom preview is over (Shift
  // released) or Shift has held it longer than kHeldZoomMs, and once a scroll series has rested
  // longer than kScrollSeriesMs.
  void RedrawAfterShortcutFrames(const std::function<void()>& redraw);
  static constexpr uint32_t kHeldZoomMs = 500;
  static constexpr uint32_t kScrollSeriesMs = 1000;

  // ---- Frames over the cache ----
  // The fast scroll frame: the window image moved by the scroll since the last frame when that
  // fits the client (then a shortcut frame, true); false otherwise.
  bool PaintFastScroll();
  // The zoom preview: when enabled and the check allows, the cache as it stood in the window at
  // the last full frame stretched by m_dPreviewScale about the last mouse pixel (a shortcut
  // frame, true); false otherwise. The check's tick is taken first.
  bool PaintZoomPreview(bool enabled);
  // The full frame: the scroll position noted, the cache drawn anew through draw when invalid and
  // painting is not held, the overlay drawn over it into the window image.
  void PaintFullFrame(const std::function<void(QPainter&)>& draw,
                      const std::function<void(QPainter&)>& overlay);

  // ---- Transforms of the selection ----
  // MOVE, ROTATE, SCALE and MIRROR on the selection (or, with copy, on copies of it) as one undo
  // step. A transform that would leave a coordinate not finite changes nothing: 0, refused with a
  // message and the prompt again.
  int MoveSelection(double dx, double dy);
  int RotateSelection(CPoint2D centre, double angle, bool copy);
  int ScaleSelection(CPoint2D base, double factor, bool copy);
  int MirrorSelection(CPoint2D first, CPoint2D second, bool copy);
  // The view's step of one transform, with its messages; 1 when made.
  virtual int RunSelectionTransform(const CSelectionTransform& transform) = 0;

  // ---- Picking and selection ----
  // The pick tolerance: the world length of "PickBoxSizePixel" + 1 pixels, times "MagnifyFactor"
  // while Ctrl is held.
  double GetPickTolerance() const;
  // Picks one pickable entity at the point (among several, the chooser's row): 1 picked, 0 nothing
  // under the point, -1 the choice was cancelled or the entity vanished. The out values (id,
  // segment, the parameter along it) stay -1 until an entity is picked.
  int SelezionaEx(CPoint2D point, bool toggle, int mode, int32_t* id = nullptr, int* segment = nullptr,
                  double* param = nullptr);
  // Selects (toggle: toggles) by the rectangle: a window (inside only) dragged to the right, else
  // crossing; while vertices are picked, a window that also collects the vertices inside.
  void Seleziona(CPoint2D first, CPoint2D second, bool toggle, int mode);
  // Selects by the polygon in m_PolyPoints (at least 4 points, else nothing): inside it when
  // m_bPolygonWindow, crossing it otherwise; while vertices are picked, inside plus the vertices.
  void SelezionaPoligonale();
  void SelezionaPoligonaleDentro();
  void SelezionaPoligonaleCross();
  void SelezionaPoligonaleVertici();
  // The click test of a left press at the pixel: with no command running, a Shift press on grips
  // toggles their hits, a press on a grip starts the stretch of the hits or a grip drag, a press
  // on a selected entity a selection drag. 0 when the press was ended or taken over, 1 when it
  // goes on.
  int TrovaCosaHoCliccato(int x, int y);
  // The armed press has become a drag at the client pixel: it started a drag of its own, or the
  // cursor is kDragPixels or more away from it in x or in y.
  bool PressDragged(int x, int y) const;
  static constexpr int kDragPixels = 35;
  // What the last press started: 0 nothing, 1 a selection drag, 2 grips.
  int m_nPressKind = 0;
  // A Shift press on grips has put grip hits into the hit index.
  int m_bGripSelect = 0;

  // One way of the polygon selection on the selection drawing, among the candidates under the
  // polygon's box; when it took something, the view's steps after it.
  using PolygonWay = std::function<bool(CRBKCurves& drawing, const std::vector<int>* among)>;
  void SelectByPolygon(const char* name, bool vertices, const PolygonWay& way);

  // ---- The view's steps of picking ----
  // The drawing picks and selections act on; null without one.
  virtual CRBKCurves* SelectionDrawing() const = 0;
  // The ascending indexes of the entities that can lie within reach of the point (a spatial
  // index's candidates); null for every entity.
  virtual const std::vector<int>* PickCandidatesNear(CPoint2D /*point*/, double /*reach*/) { return nullptr; }
  // An entity a pick may take.
  virtual bool IsPickable(int32_t /*id*/) const { return true; }
  // Rectangles and polygons pick vertices into the hit index besides entities.
  virtual bool PicksVertices() const { return false; }
  // A picking step run through the view's fault handling: the step's answer, failed after a fault.
  virtual int GuardedPick(const char* /*name*/, const std::function<int()>& work, int /*failed*/) {
    return work();
  }
  // The selection made consistent after a pick or a selection, and before a pick.
  virtual void RefreshSelection() {}
  // The selection changed by a pick or a rectangle (property read-outs follow).
  virtual void OnSelectionChanged() {}
  // A polygon selection took entities (vertices: the vertex way took vertices).
  virtual void OnPolygonSelected(CRBKCurves& /*drawing*/, bool /*vertices*/) {}
  // The pick chooser closed (cancelled: no row chosen).
  virtual void AfterPickChooser(bool cancelled) = 0;
  // The hover copy dropped after a pick.
  virtual void DropHoverCopy() = 0;
  // The world point of a left press at the pixel.
  virtual CPoint2D PressPoint(int x, int y) = 0;
  // A press on grips: the point the press goes on from (the press point or the grip's), the grip
  // guides added when grips is true or the view adds them for every press.
  virtual CPoint2D PressOnGrip(CPoint2D point, CPoint2D /*grip*/) { return point; }
  virtual void AddPressGuides(bool grips) = 0;
  // The starts a press makes: the stretch of the Shift-chosen hits, the drag of the grips under
  // the press (grip: the grip's point), the drag of the selection (the press is on a selected
  // entity). 0 when the press was ended or taken over, 1 when it goes on.
  virtual void StartGripStretch(CPoint2D point) = 0;
  virtual int StartGripDrag(CRBKCurves& drawing, CPoint2D grip) = 0;
  virtual int StartSelectionDrag(CRBKCurves& drawing, CPoint2D point) = 0;

  // ---- Clock, screen, parser, window image, cursor ----
  CViewClock m_Clock;
  CRenderContext m_ScreenContext;
  // The object-snap candidates near the cursor, drawn by the screen context.
  std::unique_ptr<CRBKCurves> m_pVisibleList;
  std::unique_ptr<CVCalcParser> m_Parser;
  // The window's pixels after the last paint (client size).
  const QImage& GetWindowImage() const { return m_imgWindow; }
  QImage m_imgWindow;
  // The cache image of the drawing (valid until a redraw asks for a new one) and the back buffer
  // the dynamic elements are drawn over; the zoom the cache is shown at until it is drawn anew.
  QImage m_bmpCache;
  QImage m_bmpScreen;
  int m_bCacheValid = 0;
  double m_dPreviewScale = 1.0;
  // Painting is held (the last frame stays).
  int m_bNoPaint = 0;
  // A running scroll moves the window image instead of drawing; the scroll position and the
  // cache origin of the last paint.
  int m_bFastScroll = 1;
  int m_ptLastScroll[2] = {0, 0};
  int m_ptLastViewportOrg[2] = {0, 0};
  // The zoom preview (the cache stretched until the drawing is drawn anew) is allowed; a wheel or
  // key zoom is being shown; a preview is refused until the next full frame; the tick of the last
  // preview check.
  int m_bZoomPreview = 1;
  int m_bZoomAnimating = 0;
  int m_bPreviewPending = 0;
  uint32_t m_nPreviewTick = 0;
  // The last frame was a shortcut (the timer draws the full one); it was a fast scroll.
  int m_bPreviewShown = 0;
  int m_bFastFrame = 0;
  // The message about entities on locked layers is shown once per command.
  int m_bWarnLocked = 1;
  // The frame of the view is the active one.
  int m_bActive = 0;
  // A dialog or a long step runs: the arrow instead of the dot.
  int m_bBusy = 0;
  int GetViewCursor() const { return m_nViewCursor; }
  void SetViewCursor(int cursorId) { m_nViewCursor = cursorId; }
  // The dot over the client area unless busy, the arrow otherwise; 1.
  int OnSetCursor(bool clientArea) {
    SetViewCursor(!m_bBusy && clientArea ? kCursorDot : kCursorArrow);
    return 1;
  }
  int m_nViewCursor = 0;

  // ---- Presses and picking ----
  CPoint2D m_ptBase;
  // The client pixel of the last press, -1 without one; the press is armed (a drag may start).
  int m_ptLastDown[2] = {-1, -1};
  int m_bPressArmed = 0;
  // Ticks of the last press of each button (double clicks are told by the view).
  uint32_t m_nLButtonTick = 0;
  uint32_t m_nMButtonTick = 0;
  uint32_t m_nRButtonTick = 0;
  // The direction of the last segment entered (radians), the tracking guides' first direction.
  double m_dLastSegmentAngle = 0.0;
  CGripHitLists m_GripIds;
  std::vector<int32_t> m_DraggedIds;
  CPickList m_PickList;
  CHitIndex m_HitIndex;
  // The kind filter of the selection, -1 all kinds.
  int32_t m_nDefaultFilter = -1;
  // The polygon of a polygon selection and whether it selects as a window (inside only).
  CPointList m_PolyPoints;
  int m_bPolygonWindow = 0;
  // The hover copy of the entity under the cursor and its blink count.
  CCadEntity m_BlinkEntity;
  int m_nBlinkCount = 0;

  // ---- The command put aside while another runs in between ----
  // Its number, input state, step, name, prompt and point-input flag; then what goes back only
  // with its points: the has-point flag, three points and the press kind.
  struct SHeldCommand {
    std::tuple<int, int, int, std::string, std::string, int> state;
    std::tuple<int, CPoint2D, CPoint2D, CPoint2D, int> points;
  } m_HeldCommand;

  // ---- Paste ----
  // The paste base offset (from the lower-left corner of what was copied), shared by every view of
  // the process.
  static CPoint2D s_ptPasteBase;
  // The drag copy m_TempDrawing[2] unselected and moved so that its lower-left corner plus the
  // paste base lies at the point; nothing for an empty copy.
  void PlaceDragCopyAt(CPoint2D point);

  // ---- Temporary graphics, guides and snap markers ----
  std::array<CCadEntity, 5> m_TempEntity;
  std::array<CRBKCurves, 5> m_TempDrawing;
  // The drawing aids' own graphics (distance circles and the like).
  CRBKCurves m_AidDrawing;
  CGuideLineList m_GuideLines;
  // The guide or crossing that caught the cursor, empty when none.
  std::string m_strGuideTip;
  int m_bPolarMarker = 0;
  int m_bSmartPolarSnapped = 0;
  int m_bOrthoSnapped = 0;
  // The tip labels at the cursor, owned until the next update.
  std::vector<std::unique_ptr<CTextLabel>> m_TipLabels;
  // The print area's tiles are shown.
  int m_bShowTiling = 0;
  // ZOOM Dynamic's frame: its centre (its width is m_dDynZoomWidth) and the rectangle whose aspect
  // it keeps.
  CPoint2D m_ptDynZoomCenter;
  CExtents2D m_rcDynZoom;
  // The frame about its centre with its width and the kept aspect.
  CExtents2D DynamicZoomFrame() const;
  // The frame shown as the temporary rectangle m_TempEntity[3] (the view's cursor cross hidden).
  void ShowDynamicZoomFrame();
  // The frame follows the cursor: its centre moves there or, sizing, its half width reaches the
  // cursor's x; then it is shown.
  void FollowDynamicZoom(CPoint2D cursor, bool sizing);
  // Its input states, the frame moved or sized by the cursor, and the cursors shown in them.
  static constexpr int kDynZoomMoving = 211;
  static constexpr int kDynZoomSizing = 212;
  static constexpr int kCursorDynZoomMoving = 351;
  static constexpr int kCursorDynZoomSizing = 350;
  // A click switches between moving and sizing the frame: the pointer jumps to the frame's right
  // side for sizing, back to its centre for moving.
  void SwitchDynamicZoom();
  // The pointer put at the world point (the cursor follows); the window moves the real pointer.
  virtual void WarpPointerTo(CPoint2D world) = 0;

  // ---- ROTATE and SCALE by reference ----
  // ROTATE Reference runs; its first point is taken; its angle and the rotation the preview shows
  // (radians).
  int m_bRefAngleMode = 0;
  int m_bRefFirstSet = 0;
  double m_dRefAngle = 0.0;
  double m_dPreviewAngle = 0.0;
  // SCALE Reference's lengths.
  double m_dRefLength = 1.0;
  double m_dNewLength = 1.0;

  // ---- Hand-offs of the frame both views make; unset, nothing happens ----
  // The drawing-aids bar follows the switches.
  std::function<void()> m_fnUpdateDrawAidsBar;
  // Print, print preview, file information.
  std::function<void()> m_fnFilePrint;
  std::function<void()> m_fnFilePrintPreview;
  std::function<void()> m_fnFileInfo;
  // The print settings sheet for the sheet entity; true for OK, cancelled without one.
  std::function<bool(CCadEntity& sheet)> m_fnPrintLayoutDialog;
};
