// CMyScrollView: the scroll-view base of the CAD and CAM views: the platform's scroll state (total,
// page and line sizes, scroll position, client size), the sheet mapping from view units to pixels,
// the viewport, printing bookkeeping, the command state, and the keys and the wheel as both views
// take them. Plain C++: the widgets bind to it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cad/view/Viewport.h"
#include "drawing/model/Extents2D.h"
#include "drawing/model/Point2D.h"
#include "drawing/model/WorldToPixel.h"
#include "shell/OptionsData.h"

class CCadEntity;
class IOptionsSheetView;
class CRBKCurves;
class CRenderContext;
class QPainter;

// Process-wide: CAD views draw their cursor, tooltip and labels only while it is set. File
// dialogs and other modal windows clear it while they are up.
extern bool g_bDrawCursor;
// Clears g_bDrawCursor while a modal dialog may be up (timed work and some redraws wait), and
// puts the previous value back.
class CCursorDrawingOff {
 public:
  CCursorDrawingOff() : m_bWas(g_bDrawCursor) { g_bDrawCursor = false; }
  ~CCursorDrawingOff() { g_bDrawCursor = m_bWas; }
  CCursorDrawingOff(const CCursorDrawingOff&) = delete;
  CCursorDrawingOff& operator=(const CCursorDrawingOff&) = delete;

 private:
  bool m_bWas;
};
// Living scroll views.
extern int g_nScrollViews;

// What the windows around a view measure, as the platform reports it; the frame fills it in,
// tests set it directly.
struct SViewEnvironment {
  // Client area of the main window.
  int nMainClientWidth = 1000;
  int nMainClientHeight = 700;
  // Client area of the main window's MDI client.
  int nMdiClientWidth = 1000;
  int nMdiClientHeight = 700;
  // The system's sizing-border and caption heights.
  int nSizingBorder = 4;
  int nCaptionHeight = 19;
  // Resolution of the screen.
  int nScreenWidth = 1920;
  int nScreenHeight = 1080;
};

// Keys and buttons held, as the binding reports them.
struct SKeyState {
  bool shift = false;
  bool ctrl = false;
  bool lbutton = false;
  bool mbutton = false;
};

// Virtual-key codes of the navigation keys.
enum EViewKey {
  VK_BACK = 0x08,
  VK_PRIOR = 0x21,
  VK_NEXT = 0x22,
  VK_END = 0x23,
  VK_HOME = 0x24,
  VK_LEFT = 0x25,
  VK_UP = 0x26,
  VK_RIGHT = 0x27,
  VK_DOWN = 0x28
};

// Accelerator commands of the views.
enum EViewCommand : unsigned {
  ID_BACKSPACE = 33174,
  ID_CURSOR_LEFT = 33175,
  ID_CURSOR_UP = 33176,
  ID_CURSOR_RIGHT = 33192,
  ID_CURSOR_DOWN = 33193,
  ID_PAGE_UP = 33194,
  ID_PAGE_DOWN = 33195,
  ID_HOME = 33196,
  ID_END = 33197,
  ID_ENTER = 33153,
  ID_ESCAPE = 33154,
};

// Scroll-bar requests of OnScroll.
enum EScrollCode {
  SB_LINEUP = 0,
  SB_LINEDOWN = 1,
  SB_PAGEUP = 2,
  SB_PAGEDOWN = 3,
  SB_THUMBPOSITION = 4,
  SB_THUMBTRACK = 5,
  SB_TOP = 6,
  SB_BOTTOM = 7,
  SB_ENDSCROLL = 8
};
enum EScrollBar { SB_HORZ = 0, SB_VERT = 1 };
// Map mode argument of UpdateScrollSizes (the scroll sizes are pixels in every mode used).
constexpr int MM_TEXT = 1;

// Hand-offs of a view to its frame and the main window; the frame binds them (FrameHooks.h), tests
// record them. An unset one does nothing (or answers false, -1).
struct SViewFrameHooks {
  // Toolbar visibility by the main window's mode; the stored "Toolbars" flag and visibility of a bar.
  std::function<void(int barId, int mode)> m_fnSetToolBar;
  std::function<bool(int barId)> m_fnToolBarStoredShown;
  std::function<bool(int barId)> m_fnToolBarVisible;
  // The help page of a command ("ACR.<KEYWORD>.htm"), empty for the help contents.
  std::function<void(const std::string& page)> m_fnShowHelp;
  // The stored language code (0 Italian, 1 English); -1 when unknown.
  std::function<int()> m_fnStoredLanguage;
  std::function<void()> m_fnCloseFrame;
  // Keyboard focus to the command-line panel.
  std::function<void()> m_fnFocusPanel;
  // The clipboard holds text.
  std::function<bool()> m_fnClipboardHasText;
  // Takes or releases the mouse capture; a read-out in the status bar; the mouse pointer moved to
  // a client pixel.
  std::function<void(bool capture)> m_fnSetCapture;
  std::function<void(const std::string& text)> m_fnStatusText;
  std::function<void(int x, int y)> m_fnWarpPointer;
};

// The dialogs both views run; the module's binding sets them, tests answer them. Without one the
// dialog counts as cancelled.
struct SViewDialogHooks {
  // The object-properties dialog on the selection; true when it changed something.
  std::function<bool()> m_fnPropertiesDialog;
  std::function<bool()> m_fnLayersDialog;
  // The options sheet, given the view.
  std::function<void(IOptionsSheetView& view)> m_fnOptionsSheet;
  // Pushes the options into every frame of the module (each view's ApplyOptions, each command-line
  // panel restyled); without it only this view applies them.
  std::function<void(bool maxUndoChanged)> m_fnApplyOptionsToFrames;
  // The "Select single object :" chooser on the candidates' ids and kinds: the chosen row, or -1
  // for Cancel. Without it the first candidate is taken.
  std::function<int(const std::vector<int32_t>& ids, const std::vector<int>& kinds)> m_fnChooseObject;
};

class CMyScrollView {
 public:
  explicit CMyScrollView(const SViewEnvironment& environment);
  virtual ~CMyScrollView();
  CMyScrollView(const CMyScrollView&) = delete;
  CMyScrollView& operator=(const CMyScrollView&) = delete;

  // ---- Scrolling and zoom, as each view does them ----
  // A scroll-bar request: the view's endless panning at the ends, then the platform's scrolling.
  virtual void OnScroll(int bar, int code, int trackPos) = 0;
  // Zoom by factor (above 1.0 in) about the last mouse pixel or the client centre.
  virtual void ZoomBy(double factor, bool aboutCursor) = 0;
  // The world-to-pixel mapping of the viewport's rectangle onto the scroll area.
  virtual void UpdateMapping() = 0;

  // ---- Keys and the wheel ----
  // The navigation keys scroll a page, a line, to the top or the bottom; the key's scroll does
  // not count as a running scroll.
  void OnKeyDown(int key);
  // Shift scrolls a line vertically, Ctrl horizontally (up for a turn away from the user),
  // otherwise a zoom about the pointer; the pointer's pixel is kept first.
  void OnMouseWheel(int delta, int x, int y);
  // The navigation accelerators (arrows, page keys, Home, End with Shift and Ctrl); false for any
  // other id.
  bool RunNavigation(unsigned id);

  // The state of the drawing aid a Snaps command switches (grid snap, grid, ortho, polar, object
  // snap, smart polar); 0 for any other id.
  int GetDrawAid(unsigned commandId) const;

  // ---- World and client ----
  // The world rectangle of the client area at the current scroll position.
  CExtents2D GetVisibleWorldRect() const;
  // World point of a client pixel at the current scroll position.
  CPoint2D ClientToWorld(int x, int y) const;
  // The viewport's rectangle fitted to the aspect width / height, the view size following.
  void FitViewToAspect(int width, int height);
  // m_dViewWidth and m_dViewHeight from the viewport's rectangle.
  void UpdateViewSize();

  // ---- Sheet mapping ----
  // Truncation of (mirrored x) * scale + origin + 0.5; x is mirrored as m_dViewWidth - x with m_bMirrorX.
  int SheetToPixelX(double x) const;
  int SheetToPixelY(double y) const;
  // The sheet scale and origin: 10.0 and 0.0 when printing; on screen both scales the smaller of
  // (total width - 10) / view width and (total height - 10) / view height, both origins 5.0.
  void ComputeFitScale();
  // The entity the context names as the current print sheet; null for an id below 1 or a missing entity.
  static CCadEntity* GetPrintArea(const CRBKCurves& drawing, const CRenderContext& context);

  // ---- The platform's scroll state ----
  // Total size as given; page half and line a fifteenth of the main window's client area.
  void UpdateScrollSizes(int mapMode, int totalWidth, int totalHeight);
  // Sets the scroll sizes; the position is kept within the new range.
  void SetScrollSizes(int totalWidth, int totalHeight, int pageX, int pageY, int lineX, int lineY);
  // Writes the position (kept within range). With scroll the window contents move with it (the
  // painting may then reuse what was on screen), without they stay.
  void SetScrollPosition(int x, int y, bool scroll);
  int GetScrollX() const { return m_nScrollX; }
  int GetScrollY() const { return m_nScrollY; }
  // The largest scroll position: total size less the client size, at least 0.
  int GetMaxScrollX() const;
  int GetMaxScrollY() const;
  int GetPageX() const { return m_nPageX; }
  int GetPageY() const { return m_nPageY; }
  int GetLineX() const { return m_nLineX; }
  int GetLineY() const { return m_nLineY; }
  // The client area of the view's window; a resize leaves the extents view (m_bAtExtents cleared).
  void SetClientSize(int width, int height);
  int GetClientWidth() const { return m_nClientWidth; }
  int GetClientHeight() const { return m_nClientHeight; }
  // The platform's scroll handling of one request on one bar.
  void ScrollBy(int bar, int code, int trackPos);
  // A line scroll of amount pixels: code low byte horizontal, high byte vertical scroll code
  // (0xFF none), each bar's request through scroll with the line size set to |amount|; the line
  // sizes come back afterwards.
  void ScrollLinesBy(unsigned code, int amount, const std::function<void(int bar, int code)>& scroll);
  // A pan step: the position moves by (dx, dy) on each axis whose total size exceeds the client.
  void PanScrollBy(int dx, int dy);
  // One step of a drag on empty space at the pixel, anchor holding the previous pixel (then
  // this one): a line scroll through scrollLine near the window edges and at the scroll ends,
  // else a pan, the command code becoming panCode (the code before it kept in saved, unless one
  // is kept already).
  void DragPanStep(int px, int py, int anchor[2], int& saved, int panCode,
                   const std::function<void(unsigned code, int amount)>& scrollLine);
  // Endless scrolling: a line scroll standing at the end of the range in its direction pushes
  // that side of view out by one line's world length and grows the scroll size by the line, the
  // position kept. False, nothing changed, elsewhere or when blocked refuses the side
  // (ESide). The caller updates its mapping and redraws.
  enum ESide { SIDE_LEFT, SIDE_RIGHT, SIDE_TOP, SIDE_BOTTOM };
  bool ExtendAtScrollEnd(CExtents2D& view, int bar, int code, const std::function<bool(ESide)>& blocked = {});

  // ---- Messages ----
  // The string-table format with the text of the argument id in place of its "%s".
  static std::string FormatMessage1(unsigned formatId, unsigned argId);
  // The same with the texts of two ids in place of the first and second "%s".
  static std::string FormatMessage2(unsigned formatId, unsigned firstId, unsigned secondId);

  SViewEnvironment m_Environment;
  CViewport m_Viewport;
  // Keys and buttons held (the asynchronous key state).
  SKeyState m_Keys;
  // What the view shows besides the drawing: origin, raster background, print area; the
  // background colour; how long the last full drawing took.
  int m_bShowOrigin = 1;
  int m_bShowRaster = 0;
  int m_bShowPrintArea = 0;
  uint32_t m_crBackground = 0xFFFFFF;
  uint32_t m_nLastDrawMs = 0;
  // The prompt of the running step.
  std::string m_strPrompt;
  // Mouse state: the press point, the last point entered, where a drag started; the press is
  // accepted; the mouse is captured; the system's double-click time (the binding sets it); the
  // last coordinate read-out.
  CPoint2D m_ptPress;
  CPoint2D m_ptLast;
  CPoint2D m_ptDragStart;
  int m_bPressAccepted = 1;
  int m_bCaptured = 0;
  uint32_t m_nDoubleClickMs = 500;
  std::string m_strReadOut;
  // The cursor snapped to something, or along a polar direction.
  int m_bSnapped = 0;
  int m_bPolarSnapped = 0;
  // The first and second point of a two-point step (also DIST and the vertex stretch); MOVE's
  // displacement; ROTATE Reference's first point; the centre a ZOOM step asks for.
  CPoint2D m_ptFirst;
  CPoint2D m_ptSecond;
  CPoint2D m_ptDisplacement;
  CPoint2D m_ptRefFirst;
  CPoint2D m_ptZoomCenter;
  // The editing commands: copies kept (COPY Multiple), the transform makes a copy; the last
  // rotation angle (radians) and scale factor; ZOOM Dynamic's box width; AREA's running total and
  // mode (1 add, -1 subtract, 0 single).
  int m_bCopyMultiple = 0;
  int m_bTransformCopy = 0;
  double m_dRotateAngle = 0.0;
  double m_dScaleFactor = 1.0;
  double m_dDynZoomWidth = 0.0;
  double m_dAreaTotal = 0.0;
  int m_nAreaMode = 0;
  // The drawing-aid switches, loaded from the settings.
  CSnapSwitches m_Snaps;
  SViewFrameHooks m_FrameHooks;
  SViewDialogHooks m_DialogHooks;

  QPainter* m_pCurDC = nullptr;
  double m_dSheetScaleX = 1.0;
  double m_dSheetScaleY = 1.0;
  double m_dSheetOriginX = 0.0;
  double m_dSheetOriginY = 0.0;
  // Total width and height less 10, as the fit used them.
  int m_nFitWidth = 0;
  int m_nFitHeight = 0;
  int m_bMirrorX = 0;
  int m_bPreview = 0;
  int m_bPrinting = 0;
  int m_bColorDevice = 1;
  int m_nPageWidth10 = 0;
  int m_nPageHeight10 = 0;
  CPixelRect m_rcClient;
  int m_nTotalWidth = 0;
  int m_nTotalHeight = 0;
  int m_nFrameWidth = 0;
  int m_nFrameHeight = 0;
  double m_dDrawWidth = 0.0;
  double m_dDrawHeight = 0.0;
  int m_nCurPage = 1;
  int m_nNumPages = 0;
  int m_bInDraw = 0;
  int m_bShowGrid = 0;
  double m_dViewWidth = 0.0;
  double m_dViewHeight = 0.0;
  CWorldToPixel m_Mapping;
  int m_nInputState = 0;
  int m_nCommand = 0;
  int m_nSavedCommand = 0;
  std::string m_strPendingCommand;
  CPoint2D m_ptWindowFirst;
  CPoint2D m_ptWindowSecond;
  CPoint2D m_ptCursor;

 protected:
  int m_nScrollX = 0;
  int m_nScrollY = 0;
  int m_nScrollTotalX = 0;
  int m_nScrollTotalY = 0;
  int m_nPageX = 0;
  int m_nPageY = 0;
  int m_nLineX = 0;
  int m_nLineY = 0;
  int m_nClientWidth = 0;
  int m_nClientHeight = 0;
  // The last SetScrollPosition moved the window contents.
  bool m_bContentsScrolled = false;
};
