// CViewport: what a drawing view shows and how it moves, kept alike by the CAD and the CAM view:
// the world rectangle, zoom state and history, scrolling, the two timers, the cache rectangle and
// the object-snap search state, with the steps over them that both views take.
#pragma once

#include <cstdint>
#include <ctime>

#include "cad/view/ViewHistory.h"
#include "drawing/geometry/SnapSearch.h"
#include "drawing/model/Extents2D.h"
#include "drawing/model/WorldToPixel.h"

class CRasterBackground;

class CViewport {
 public:
  static constexpr int kTimer1 = 1;
  static constexpr int kTimer2 = 2;
  // Width over height of a view's first scroll area.
  static constexpr double kInitialAspect = 1.3550135501355014;
  // The only scroll view of the process starts this many pixels lower than the others.
  static constexpr int kOnlyViewShrink = 47;
  // Entities the snap candidate list of a view holds.
  static constexpr int kSnapListSize = 20000;
  // The timer pushes the visible rectangle at most this often (or when the history is empty).
  static constexpr std::time_t kHistorySeconds = 2;
  // Zoom factors of a wheel turn away from and towards the user.
  static constexpr double kWheelZoomIn = 1.5;
  static constexpr double kWheelZoomOut = 0.7;
  // Scroll areas larger than this switch the zoom to changing the world rectangle.
  static constexpr int kMaxScrollSize = 200000000;

  // m_rcView widened on both sides or made taller at both ends to the aspect width / height;
  // unchanged for a size or a rectangle height that is not positive.
  void FitToAspect(int width, int height);
  void StartTimers() {
    m_nTimer1 = kTimer1;
    m_nTimer2 = kTimer2;
  }
  void StopTimers() { m_nTimer1 = m_nTimer2 = 0; }
  // The model's raster bitmap freed when no drawing pass used it for m_nFreeRasterSeconds.
  void FreeIdleRaster(CRasterBackground& raster, std::time_t now) const;
  // True once after the frame moved (the flag cleared).
  bool TakeFrameMoved();
  // The visible rectangle pushed onto the history when more than kHistorySeconds passed since the
  // last push or the history is empty.
  void PushHistoryWhenDue(const CExtents2D& visible, std::time_t now);
  // A scroll begins: the flag set and the tick taken, unless one is running.
  void BeginScroll(uint32_t tick);

  // The world rectangle stretched over the scroll area.
  CExtents2D m_rcView;
  CViewHistory m_ZoomHistory;
  std::time_t m_tLastHistory = 0;
  unsigned m_nTimer1 = 0;
  unsigned m_nTimer2 = 0;
  // Zoom > Extents shows the drawing; every other zoom, scroll extension and resize clears it.
  int m_bAtExtents = 0;
  // World zoom: past m_nMaxScrollSize the world rectangle itself is scaled, by the factor so far;
  // m_rcBeforeWorldZoom is the rectangle of the switch, shown again when the zoom comes back.
  int m_bWorldZoom = 0;
  double m_dWorldZoomFactor = 1.0;
  CExtents2D m_rcBeforeWorldZoom;
  int m_nMaxScrollSize = kMaxScrollSize;
  // A scroll-bar scroll runs since the tick (fast frames until the timer redraws fully).
  int m_bScrolling = 0;
  uint32_t m_nScrollTick = 0;
  // The last mouse pixel in client coordinates (the wheel's zoom anchor).
  int m_ptLastMouse[2] = {0, 0};
  // The frame moved: the next timer tick repaints completely.
  int m_bFrameMoved = 0;
  // The last full drawing pass, and how long the raster bitmap is kept without one.
  std::time_t m_tLastDraw = 0;
  int m_nFreeRasterSeconds = 10;
  // Pixel rectangle of the cache image about the client area.
  CPixelRect m_rcCache;
  // The object-snap search's resume position and hover timing between two timer ticks.
  CSnapSearchState m_SnapSearch;
};
