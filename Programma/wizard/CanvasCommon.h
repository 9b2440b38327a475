// What the wizard's canvases and the drawing preview share, as plain functions and small state
// machines on input records: zoom, paint-cache placement, crosshair, measuring, tips, menu rules.
#pragma once

#include <QImage>
#include <QPoint>
#include <functional>
#include <string>
#include <vector>

#include "drawing/model/Extents2D.h"
#include "drawing/model/Point2D.h"
#include "drawing/model/WorldToPixel.h"
#include "ui/TextLabel.h"

class CDocCadData;
class CScrollPanelHost;
class QEvent;
class QObject;
class QPainter;
class QWidget;

namespace wizard {

// Zoom factors, each kept where the program uses it.
constexpr double kZoomIn = 1.5;
constexpr double kWheelZoomOut = 0.6666666;    // the mouse wheel
constexpr double kButtonZoomOut = 0.66666666;  // "&O" and the canvases' Zoom Out
constexpr double kViewerZoomOut = 0.66666;     // the preview's command 32775
// A scroll area of this many pixels or more in either direction is refused.
constexpr int kMaxScrollExtent = 32000;

// Commands of the canvases and the preview's context menu 139.
enum CanvasCommand : int {
  ID_FIT_TO_SCREEN = 32773,
  ID_ZOOM_IN = 32774,
  ID_ZOOM_OUT = 32775,
  ID_SAVE_IMAGE_TS1 = 32787,
  ID_OPEN_IN_TESSARO = 32788,
  ID_SHOW_TIP_MESSAGE = 32789,
  ID_FAST_FULLSCREEN = 32790,
  ID_MEASURE = 32791,
  ID_SHOW_COORDINATES = 32796,
  ID_MENU_SEPARATOR = 0,
};

// Messages an editing canvas sends to its parent.
constexpr int kMsgCanvasIdle = 2;         // WM_USER + 2
constexpr int kMsgStatusTextChanged = 3;  // WM_USER + 3
constexpr int kMsgEditCommitted = 4;      // WM_USER + 4

// Integer size and point in pixels.
struct SPixSize {
  int cx = 0, cy = 0;
};
struct SPixPoint {
  int x = 0, y = 0;
};
// A Windows-style rectangle: right and bottom are outside it.
struct SPixRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  // left <= x < right and top <= y < bottom.
  bool Contains(SPixPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
};

// Wheel distance to factor: 1.5 for a positive distance (read as signed 16 bits), else 0.6666666.
double WheelZoomFactor(int delta);

struct SZoomRequest {
  SPixSize total;    // the panel's total scroll size
  SPixSize window;   // the window rectangle's size
  SPixSize client;   // the client rectangle's size
  SPixPoint scroll;  // the scroll position before the zoom
  double factor = 1.0;
  bool atCursor = false;
  SPixPoint cursor;        // the cursor relative to the window rectangle's top-left
  SPixPoint clientOrigin;  // client top-left within the window (the preview subtracts it; canvases pass 0)
};
enum class ZoomOutcome { Fit, Unchanged, Zoomed };
struct SZoomResult {
  ZoomOutcome outcome = ZoomOutcome::Unchanged;
  SPixSize total;    // the new total size (Zoomed only)
  SPixPoint scroll;  // the new scroll position, unclamped (Zoomed only)
};
// The zoom of the canvases and the preview: a size below the window gives the fit; 32000 or more, or
// at most half the client, changes nothing; otherwise the point under the cursor (or the centre) stays.
SZoomResult ComputeZoom(const SZoomRequest& request);
// The scroll position of a zoom in whole pixels: at the cursor, (scroll + cursor) x factor truncated,
// less the cursor and the client origin; about the centre, (scroll + half the window) x factor
// truncated, less half the client.
SPixPoint ZoomScrollPosition(const SZoomRequest& request);
// The request for a host's current sizes and scroll position, with the cursor at screenCursor
// (clientOrigin left at 0).
SZoomRequest ZoomRequestOf(const CScrollPanelHost& host, double factor, bool atCursor, QPoint screenCursor);
// The scroll position that shows the world point at panel pixel `anchor` of the mapping `before` at
// client pixel `place` under the mapping `after`.
SPixPoint ScrollKeepingPoint(const CWorldToPixel& before, const CWorldToPixel& after, SPixPoint anchor,
                             SPixPoint place);
// What a canvas does for the zoom: frame maps its view onto the panel's total size (into the mapping
// handed to ZoomPanel) as its drawing pass will, false without a view; fit and redraw as it does them.
struct SZoomSteps {
  std::function<bool()> frame;
  std::function<void()> fit, redraw;
};
// The zoom of a canvas or preview on its own panel, the one road of every wheel, "+" and "-", by the
// outcome of ComputeZoom: the fit, nothing, or a new total size, the view framed onto it and the bars
// moved so that the world point under the cursor (or under the window's centre) stays where it was,
// to the pixel, then the redraw. Without a view to frame the whole-pixel scroll position is taken.
void ZoomPanel(CScrollPanelHost& host, const SZoomRequest& request, CWorldToPixel& mapping,
               const SZoomSteps& steps);
// Mode 0 sets both bars' positions (the bars clamp them; contents not scrolled); other modes use the
// host's clamped scroll, which scrolls the contents.
void ScrollPanelTo(CScrollPanelHost& host, int x, int y, int mode);
// The fitted total size: the window less 4 pixels each way, less 20 in height when reserve is set.
SPixSize FitTotalSize(SPixSize window, bool reserveTextBand);

// The paint cache.
// The content rectangle a canvas starts with: the primary screen's size at (0, 0).
SPixRect InitialContentRect(SPixSize screen);
// Below this factor the cache would not cover one screen: the canvas then paints directly.
constexpr double kMinCacheFactor = 1.0;
// Tries 4.0, shrinking by 0.75 while tryCreate(width, height) fails, down to kMinCacheFactor. The
// factor used, or 0 when no bitmap at or above the floor could be made.
double ChooseCacheFactor(SPixSize content, const std::function<bool(int, int)>& tryCreate);
// The content rectangle with right and bottom multiplied by the factor (truncated).
SPixRect ScaleContentRect(SPixRect content, double factor);
// True when both the visible rectangle's top-left and bottom-right lie in the content rectangle.
bool CacheCovers(const SPixRect& content, const SPixRect& visible);
// The content rectangle moved so that its centre (integer halves) falls on the visible centre.
SPixRect CentreContentOn(SPixRect content, const SPixRect& visible);

// What a canvas shows of a document's drawing: the outline extents (brought up to date) with the
// raster's rectangle when the document has a raster, 5 % larger.
CExtents2D DocumentViewExtents(CDocCadData& document);

// The double-buffered paint of the canvases: a content cache of up to four screens per side, reused
// while the visible area stays inside it, and a screen buffer that receives the cache and the dynamic
// layer before one copy to the window.
class CPaintCache {
 public:
  // The content rectangle starts as the primary screen's size at (0, 0).
  void Init(SPixSize screen);
  // Paints through the buffers: scroll is the painter's scroll offset, client the visible size.
  // False when no cache of at least one screen can be made: the caller then paints directly.
  bool Paint(QPainter& dc, SPixPoint scroll, SPixSize client, SPixSize screen,
             const std::function<void(QPainter&)>& drawContent,
             const std::function<void(QPainter&)>& drawDynamic);
  void Invalidate() { m_bValid = false; }
  // Frees both bitmaps; the next paint creates them again.
  void Release();
  bool IsValid() const { return m_bValid; }
  const SPixRect& GetContentRect() const { return m_rcContent; }
  void SetContentRect(const SPixRect& rc) { m_rcContent = rc; }

 private:
  QImage m_content, m_screen;
  SPixRect m_rcContent;
  bool m_bValid = false;
  bool m_bDirect = false;
};

// Crosshair around (x, y): half length L, pick box half size B, angle sine s and cosine c.
struct SCrosshair {
  SPixPoint line1[2], line2[2];
  SPixPoint box[5];  // closed square
};
SCrosshair CrosshairGeometry(int x, int y, double halfLength, int boxHalf, double s, double c);

// Measuring read-outs. inches: the display unit; lengths come in millimetres.
// The editing canvases: 2 decimals and "mm", or 3 and "in".
std::string FormatMeasure(const CPoint2D& p1, const CPoint2D& p2, bool inches);
// Same, in the process-wide display unit (millimetres without one).
std::string FormatMeasure(const CPoint2D& p1, const CPoint2D& p2);
// The preview control's read-out: always "%.2f".
std::string FormatViewerMeasure(const CPoint2D& p1, const CPoint2D& p2, bool inches);
// The preview's coordinates: "x = %.2f %s, y = %.2f %s".
std::string FormatCursorReadout(double x, double y, bool inches);
// The editing canvases' coordinates in the status text: x and y each as a length in the display unit
// with its suffix (2 decimals in millimetres, 3 in inches), joined by ", ".
std::string FormatCursorCoordinates(const CPoint2D& p);
// Shift while measuring: x becomes the start's x when |dx| <= |dy|, else y becomes the start's y.
CPoint2D ApplyOrtho(const CPoint2D& start, CPoint2D p);
// True when the display unit is inches.
bool DisplayInInches();

// The editing canvases' measuring tool: 0 idle, 1 waiting for the first point, 2 for the second.
class CMeasureTool {
 public:
  enum State { IDLE = 0, FIRST_POINT = 1, SECOND_POINT = 2 };
  // Answers the new status text.
  std::string Start();
  // A click with the (snapped) cursor point: the new status text; empty when idle.
  std::string OnClick(const CPoint2D& p, bool inches);
  // A move while waiting for the second point: the new status text; empty in other states.
  std::string OnMove(const CPoint2D& p, bool shift, bool inches);
  void Cancel() { m_nState = IDLE; }
  State GetState() const { return m_nState; }
  // The rubber line, shown while waiting for the second point.
  bool HasRubberLine() const { return m_nState == SECOND_POINT; }
  const CPoint2D& GetFirst() const { return m_first; }
  const CPoint2D& GetSecond() const { return m_second; }

 private:
  State m_nState = IDLE;
  CPoint2D m_first, m_second;
};

// Tip label placement: right of and below the pixel point, or left of it when the label of textLength
// characters (7 pixels each) would pass the window's right edge (screen x of the cursor).
SPixPoint TipLabelPosition(SPixPoint pixel, int cursorScreenX, int textLength, int windowRight);
using ui::DrawTipLabel;
using ui::StyleTipLabel;

// The preview control's help-line tips, cycled every kTipPeriodMs.
constexpr int kTipPeriodMs = 3000;
constexpr int kMeasureClearMs = 6000;
class CTipCycle {
 public:
  // The six tips in their order (string ids 64118-64120, 64122-64124).
  CTipCycle();
  // The next help line, "Tip: %s", advancing the index modulo the count.
  std::string Next();
  int GetNextIndex() const { return m_nNext; }
  const std::vector<std::string>& GetTips() const { return m_tips; }

 private:
  std::vector<std::string> m_tips;
  int m_nNext = 0;
};

// The preview's measuring: state 0 idle, 1 start picked. The read-out is cleared by timer 2.
class CViewerMeasure {
 public:
  // A left click at the world point: true when it ended a measure (the caller starts timer 2).
  bool OnClick(const CPoint2D& world);
  // A move while measuring: the current (ortho with Shift) point; updates the read-out text.
  void OnMove(const CPoint2D& world, bool shift, bool inches);
  void Reset() { m_nState = 0; }
  void ClearReadout() { m_readout.clear(); }
  int GetState() const { return m_nState; }
  const CPoint2D& GetStart() const { return m_start; }
  const CPoint2D& GetCurrent() const { return m_current; }
  const std::string& GetReadout() const { return m_readout; }

 private:
  int m_nState = 0;
  CPoint2D m_start, m_current;
  std::string m_readout;
};

// Items of the preview's context menu (sub-menu "Item1" of menu 139), separators as 0.
std::vector<int> ViewerMenuCommands(bool fullScreenAllowed, bool siblingAvailable);

// The hand-off file "%sTessaroFile%i.ts1" in tempFolder (ending in '/'): counter advances at every use;
// names that exist already are skipped, so a file the sibling may hold is never overwritten.
std::string NextHandOffPath(const std::string& tempFolder, int& counter,
                            const std::function<bool(const std::string&)>& exists);

// The key pre-filter of the editor dialogs: Escape, Alt combinations and F10 aimed at a widget of
// the dialog are taken before any shortcut fires. True when the event goes no further; escape is
// set by an Escape press.
bool FilterEditorDialogKeys(const QObject* watched, QEvent* event, const QWidget* dialog, bool& escape);
// The canvas's scroll area set to its present size less a scroll bar (once its dialog is laid out).
void FitScrollSizesToCanvas(CScrollPanelHost& canvas);

}  // namespace wizard
