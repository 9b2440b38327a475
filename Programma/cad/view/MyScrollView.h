// CMyScrollView: the scroll-view base of the CAD and CAM views: the platform's scroll state (total,
// page and line sizes, scroll position, client size), the sheet mapping from view units to pixels,
// printing bookkeeping and the command state both views share. Plain C++: the widgets bind to it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "drawing/model/Extents2D.h"
#include "drawing/model/Point2D.h"
#include "drawing/model/WorldToPixel.h"

class CCadEntity;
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

class CMyScrollView {
 public:
  explicit CMyScrollView(const SViewEnvironment& environment);
  virtual ~CMyScrollView();
  CMyScrollView(const CMyScrollView&) = delete;
  CMyScrollView& operator=(const CMyScrollView&) = delete;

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
  // The client area of the view's window.
  virtual void SetClientSize(int width, int height);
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
