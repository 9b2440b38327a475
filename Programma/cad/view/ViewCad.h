// CViewCad: the drawing view of a CAD document as a plain view model: the view record, its
// construction and first update, the two timers (with the timed backup), keys, characters and the
// wheel, painting through a cache image and a back buffer into a window image, and zoom,
// endless scrolling and the zoom history. The widgets of CChildFrameCad only bind events to it.
#pragma once

#include <QImage>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "cad/model/Extents2D.h"
#include "cad/model/RenderContext.h"
#include "cad/view/MyScrollView.h"
#include "cad/view/ViewHistory.h"

class CDocCad;
class CDocCadData;
class CDocCadDataArray;
class CRBKCurves;
class QPainter;

// The view's clock: a millisecond tick count and calendar seconds. Tests inject a fake one.
struct CViewClock {
  std::function<uint32_t()> tickMs;
  std::function<std::time_t()> now;
  // The steady clock and std::time.
  static CViewClock System();
};

// The command-line panel as the view reaches it.
class ICadCommandLine {
 public:
  virtual ~ICadCommandLine() = default;
  virtual std::string GetText() const = 0;
  virtual void SetText(const std::string& text) = 0;
  // Focus to the panel, selection and caret at the end, scrolled into view.
  virtual void FocusAtEnd() = 0;
  // Runs a command of the panel (the view hands Backspace on).
  virtual void OnCommand(unsigned) {}
};

// Keys and buttons held, as the binding reports them.
struct SKeyState {
  bool shift = false;
  bool ctrl = false;
  bool lbutton = false;
  bool mbutton = false;
};

// Virtual-key codes of the navigation keys.
enum EViewKey { VK_BACK = 0x08, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25,
                VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28 };

// Accelerator commands of the view.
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
};

// Cursor resources of the view: a dot (the view draws its own cross) and the arrow.
constexpr int kCursorDot = 134;
constexpr int kCursorArrow = 352;

class CViewCad : public CMyScrollView {
 public:
  static constexpr int kTimer1 = 1;
  static constexpr int kTimer2 = 2;

  // Construction: members, snap switches from the options, the visible list, and the initial size
  // from the environment's MDI client area (47 pixels less while this is the only scroll view).
  CViewCad(CDocCad* document, const SViewEnvironment& environment, CViewClock clock = CViewClock::System());
  ~CViewCad() override;

  CDocCad* GetDocument() const { return m_pDocument; }
  CDocCadData* GetDocData() const;
  CDocCadDataArray* GetDataArray() const;
  ICadCommandLine* GetEditPanel() const { return m_pEditPanel; }
  void SetEditPanel(ICadCommandLine* panel) { m_pEditPanel = panel; }

  // ---- Life ----
  // Attaches to the document, fits the sheet into the area, sizes the cache, starts the timers.
  void OnInitialUpdate();
  // Stops the timers and detaches from the document.
  void OnDestroy();
  void SetClientSize(int width, int height) override;
  // Sets the class cursor (a resource id) unless it already is.
  void SetViewCursor(int cursorId);
  int GetViewCursor() const { return m_nClassCursor; }
  // OnSetCursor: the dot over the client area unless busy, the arrow otherwise.
  int OnSetCursor(bool clientArea);
  void UpdateViewSize();

  // ---- Timers, keys, characters, wheel, mouse ----
  void OnTimer(int timerId);
  void OnKeyDown(int key);
  // Navigation commands of the accelerator table; true when handled.
  bool OnCommand(unsigned id);
  void OnChar(unsigned ch);
  void OnMouseWheel(int delta, int x, int y);
  void OnMouseMove(int x, int y);

  // ---- Painting (ViewCadPaint.cpp) ----
  // Repaints the window image: cache, fast frames, back buffer with the dynamic elements.
  void OnPaint();
  // Full drawing pass into the painter (translated to scroll space by the caller).
  void OnDraw(QPainter& painter);
  // Repaints at once; all: every view of the document.
  void Redraw(bool allViews);
  // The window's pixels after the last paint (client size).
  const QImage& GetWindowImage() const { return m_imgWindow; }
  // Tile columns of the last raster drawn in tiles (0 when not tiled).
  int m_nRasterTileColumns = 0;

  // ---- Zoom and scrolling (ViewCadZoom.cpp) ----
  void UpdateMapping();
  CExtents2D GetVisibleWorldRect() const;
  CPoint2D ClientToWorld(int x, int y) const;
  void ZoomBy(double factor, bool aboutCursor);
  void ZoomAboutCenter(double factor);
  void ScaleViewRect(double factor, double cx, double cy);
  void ZoomToRect(const CExtents2D& rect, bool redraw);
  int EnlargeArea(int percent);
  void ZoomExtents();
  void ZoomRasterResolution();
  void ZoomPrevious();
  // A scroll-bar request: endless panning at the ends, then the platform's scrolling.
  void OnScroll(int bar, int code, int trackPos);

  // ---- The view record ----
  CExtents2D m_rcView;
  int m_bInScript = 0;
  int m_bFrameMoved = 0;
  CRenderContext m_ScreenContext;
  CWorldToPixel m_MappingPrev;
  int m_bEchoKeys = 1;
  CExtents2D m_rcCacheWorld;
  std::string m_strCommandName;
  int m_bPointInput = 0;
  int m_bShowCadObjects = 1;
  int m_bDrawOption = 1;
  int m_bApplyLineweight = 1;
  int m_bShowOrigin = 1;
  int m_bShowRaster = 0;
  QImage m_bmpCache;
  QImage m_bmpScreen;
  int m_bRasterResolution = 0;
  int m_bCacheValid = 0;
  CPixelRect m_rcCache;
  CPixelRect m_rcCacheNormal;
  CPixelRect m_rcCacheRaster;
  CPixelRect m_rcScreenBitmap;
  std::time_t m_tLastDraw = 0;
  int m_nFreeRasterSeconds = 10;
  unsigned m_nTimer1 = 0;
  unsigned m_nTimer2 = 0;
  CViewHistory m_ZoomHistory;
  std::time_t m_tLastHistory = 0;
  int m_bZoomPreview = 1;
  double m_dPreviewScale = 1.0;
  int m_bPreviewShown = 0;
  int m_bPreviewPending = 0;
  int m_bZoomAnimating = 0;
  uint32_t m_nPreviewTick = 0;
  uint32_t m_nLastDrawMs = 0;
  int m_bNoPaint = 0;
  int m_bAtExtents = 0;
  int m_bFastScroll = 1;
  int m_bScrolling = 0;
  uint32_t m_nScrollTick = 0;
  int m_ptLastScroll[2] = {0, 0};
  int m_ptLastViewportOrg[2] = {0, 0};
  int m_bWorldZoom = 0;
  double m_dWorldZoomFactor = 1.0;
  CExtents2D m_rcBeforeWorldZoom;
  int m_nMaxScrollSize = 200000000;
  int m_bRefreshCursor = 0;
  int m_bFastFrame = 0;
  int m_bActive = 0;
  uint32_t m_nPaintCount = 0;
  int m_bShowPrintArea = 0;
  int m_bShowTiling = 0;
  int m_bBusy = 0;
  uint32_t m_crBackground = 0xFFFFFF;
  int m_ptLastMouse[2] = {0, 0};
  int m_bSnapped = 0;
  int m_bGripHit = 0;
  CPoint2D m_ptGripMarker;
  int m_bShowBaseMarker = 0;
  CPoint2D m_ptBaseMarker;
  std::unique_ptr<CRBKCurves> m_pVisibleList;

  // Keys and buttons held (the asynchronous key state).
  SKeyState m_Keys;
  CViewClock m_Clock;
  // Asks the window to show m_imgWindow again; set by the binding.
  std::function<void()> m_fnUpdateWindow;
  // Moves the mouse cursor onto itself (m_bRefreshCursor); set by the binding.
  std::function<void()> m_fnRefreshCursor;

 private:
  void FitViewToAspect(int totalWidth, int totalHeight);
  void ApplyScrollScale(double factor, int fixedX, int fixedY);
  void BeginWorldZoom();
  void ScrollToWorldTopLeft(const CExtents2D& visible);
  void LineScrollExtension(int bar, int code);
  // Painting steps (ViewCadPaint.cpp).
  bool AllocateCache();
  bool PaintFastScroll();
  bool PaintZoomPreview();
  void DrawRBK_Video(QPainter& painter);
  void DrawRasterBackground(QPainter& painter);
  void DrawGrid(QPainter& painter);
  void DrawOrigin(QPainter& painter);
  void DisegnaElementiDinamici(QPainter& painter);
  void DrawCursor(QPainter& painter);
  void DrawMarkers(QPainter& painter);

  CDocCad* m_pDocument = nullptr;
  ICadCommandLine* m_pEditPanel = nullptr;
  int m_nClassCursor = 0;
  QImage m_imgWindow;
};
