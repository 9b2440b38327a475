// The scroll-view base: scroll state, sheet mapping and message formatting.
#include "cad/view/MyScrollView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "cad/view/MenuCommandRow.h"
#include "cad/view/MouseMoveShared.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "platform/StringTable.h"

// Holds the scroll state in pixels and converts between client pixels, world points and sheet
// units. Keys, accelerators and the wheel end in OnScroll or ZoomBy, which each derived view
// supplies. Every change of position here goes through SetScrollPosition, which clamps it to the
// range left by the total and client sizes, so a change of either size calls it again with the old
// position. On screen ComputeFitScale reads the totals stored by UpdateScrollSizes and the view
// size stored by UpdateViewSize, so both must be current before it runs.
bool g_bDrawCursor = true;
int g_nScrollViews = 0;

CMyScrollView::CMyScrollView(const SViewEnvironment& environment) : m_Environment(environment) {
  // Copying is deleted, so this constructor and the destructor are the only places that have to
  // keep the count in step.
  ++g_nScrollViews;
  m_Snaps.LoadFromIni();
}

CMyScrollView::~CMyScrollView() { --g_nScrollViews; }

void CMyScrollView::OnKeyDown(int key) {
  struct SKeyScroll {
    int key, bar, code;
  };
  static constexpr SKeyScroll kKeys[] = {{VK_PRIOR, SB_VERT, SB_PAGEUP}, {VK_NEXT, SB_VERT, SB_PAGEDOWN},
                                         {VK_END, SB_VERT, SB_BOTTOM},   {VK_HOME, SB_VERT, SB_TOP},
                                         {VK_LEFT, SB_HORZ, SB_LINEUP},  {VK_RIGHT, SB_HORZ, SB_LINEDOWN},
                                         {VK_UP, SB_VERT, SB_LINEUP},    {VK_DOWN, SB_VERT, SB_LINEDOWN}};
  for (const SKeyScroll& k : kKeys)
    if (k.key == key) {
      OnScroll(k.bar, k.code, 0);
      m_Viewport.m_bScrolling = 0;
    }
}

void CMyScrollView::OnMouseWheel(int delta, int x, int y) {
  m_Viewport.m_ptLastMouse[0] = x;
  m_Viewport.m_ptLastMouse[1] = y;
  // A delta of 0 takes the second choice here and in the zoom below: it scrolls down or right, or
  // zooms out.
  const int code = delta > 0 ? SB_LINEUP : SB_LINEDOWN;
  if (m_Keys.shift)
    OnScroll(SB_VERT, code, 0);
  else if (m_Keys.ctrl)
    OnScroll(SB_HORZ, code, 0);
  else
    ZoomBy(delta > 0 ? CViewport::kWheelZoomIn : CViewport::kWheelZoomOut, true);
}

bool CMyScrollView::RunNavigation(unsigned id) {
  return RunNavigationCommand(
      id, m_Keys.shift, m_Keys.ctrl, [this](double factor) { ZoomBy(factor, true); },
      [this](int bar, int code) {
        OnScroll(bar, code, 0);
        m_Viewport.m_bScrolling = 0;
      });
}

int CMyScrollView::GetDrawAid(unsigned commandId) const {
  switch (commandId) {
    case 33210:
      return m_Snaps.m_nGridSnap;
    case 33156:
      return m_bShowGrid;
    case 33756:
      return m_Snaps.m_nOrtho;
    case 33211:
      return m_Snaps.m_nPolarSnap;
    case 33757:
      return m_Snaps.m_nObjectSnap;
    case 33882:
      return m_Snaps.m_nSmartPolarSnap;
    default:
      return 0;
  }
}

CExtents2D CMyScrollView::GetVisibleWorldRect() const {
  return m_Mapping.PixelToWorldRect(
      CPixelRect{m_nScrollX, m_nScrollY, m_nScrollX + m_nClientWidth, m_nScrollY + m_nClientHeight});
}

// The mapping counts pixels from the corner of the whole scroll area, not of the window, so the
// scroll position is added first: client x 20 at scroll position 300 is converted as pixel 320.
CPoint2D CMyScrollView::ClientToWorld(int x, int y) const {
  return CPoint2D(m_Mapping.ToWorldX(x + m_nScrollX), m_Mapping.ToWorldY(y + m_nScrollY));
}

void CMyScrollView::FitViewToAspect(int width, int height) {
  m_Viewport.FitToAspect(width, height);
  UpdateViewSize();
}

// These are copies, not views of the rectangle: after a change to m_rcView, SheetToPixelX and
// ComputeFitScale use the old size until this runs.
void CMyScrollView::UpdateViewSize() {
  m_dViewWidth = m_Viewport.m_rcView.Width();
  m_dViewHeight = m_Viewport.m_rcView.Height();
}

int CMyScrollView::SheetToPixelX(double x) const {
  const double mirrored = m_bMirrorX ? m_dViewWidth - x : x;
  // Adding 0.5 before the cast rounds to the nearest pixel for positive results; the cast cuts
  // towards zero, so -1.2 gives 0, not -1. Mirrored x 30 in a view 100 wide becomes 70, and with
  // scale 2 and origin 5 lands on pixel 145.
  return static_cast<int>(mirrored * m_dSheetScaleX + m_dSheetOriginX + 0.5);
}

int CMyScrollView::SheetToPixelY(double y) const {
  return static_cast<int>(y * m_dSheetScaleY + m_dSheetOriginY + 0.5);
}

void CMyScrollView::ComputeFitScale() {
  // The printing branch leaves m_nFitWidth and m_nFitHeight as the last fit on screen set them.
  if (m_bPrinting) {
    m_dSheetScaleX = m_dSheetScaleY = 10.0;
    m_dSheetOriginX = m_dSheetOriginY = 0.0;
    return;
  }
  m_nFitWidth = m_nTotalWidth - 10;
  m_nFitHeight = m_nTotalHeight - 10;
  // The smaller scale makes both directions fit without distortion. With totals 810 by 410 and a
  // view of 400 by 100, sx is 2 and sy is 4, so 2 is used. A view size of 0 gives scale 1.0
  // instead of a division by zero. The 10 pixels taken off the totals return as the origin of 5, a
  // margin on each side.
  const double sx = m_dViewWidth > 0.0 ? m_nFitWidth / m_dViewWidth : 1.0;
  const double sy = m_dViewHeight > 0.0 ? m_nFitHeight / m_dViewHeight : 1.0;
  m_dSheetScaleX = m_dSheetScaleY = std::min(sx, sy);
  m_dSheetOriginX = m_dSheetOriginY = 5.0;
}

CCadEntity* CMyScrollView::GetPrintArea(const CRBKCurves& drawing, const CRenderContext& context) {
  if (context.m_nPrintSheetId < 1) return nullptr;
  return drawing.FindById(context.m_nPrintSheetId);
}

void CMyScrollView::UpdateScrollSizes(int, int totalWidth, int totalHeight) {
  m_nTotalWidth = totalWidth;
  m_nTotalHeight = totalHeight;
  // Page and line steps follow the main window, not this view's own client area, and the divisions
  // drop the remainder: 1000 by 700 gives pages of 500 and 350 and lines of 66 and 46.
  const int pageX = m_Environment.nMainClientWidth / 2, pageY = m_Environment.nMainClientHeight / 2;
  SetScrollSizes(totalWidth, totalHeight, pageX, pageY, m_Environment.nMainClientWidth / 15,
                 m_Environment.nMainClientHeight / 15);
}

void CMyScrollView::SetScrollSizes(int totalWidth, int totalHeight, int pageX, int pageY, int lineX,
                                   int lineY) {
  m_nScrollTotalX = std::max(0, totalWidth);
  m_nScrollTotalY = std::max(0, totalHeight);
  m_nPageX = pageX;
  m_nPageY = pageY;
  m_nLineX = lineX;
  m_nLineY = lineY;
  SetScrollPosition(m_nScrollX, m_nScrollY, false);
}

void CMyScrollView::ScrollLinesBy(unsigned code, int amount,
                                  const std::function<void(int bar, int code)>& scroll) {
  constexpr unsigned kNone = 0xFF;
  // Kept because the call below overwrites the line sizes, which the scroll callback is meant to
  // find set to the amount. A code of 0xFF01 asks for a horizontal SB_LINEDOWN and nothing on the
  // vertical bar.
  const int lineX = m_nLineX, lineY = m_nLineY;
  SetScrollSizes(m_nScrollTotalX, m_nScrollTotalY, m_nPageX, m_nPageY, std::abs(amount), std::abs(amount));
  const unsigned horizontal = code & 0xFF, vertical = (code >> 8) & 0xFF;
  if (horizontal != kNone) scroll(SB_HORZ, static_cast<int>(horizontal));
  if (vertical != kNone) scroll(SB_VERT, static_cast<int>(vertical));
  // Only the line sizes are put back. The totals are read afresh, so growth of the scroll area
  // during the callbacks is kept.
  SetScrollSizes(m_nScrollTotalX, m_nScrollTotalY, m_nPageX, m_nPageY, lineX, lineY);
}

void CMyScrollView::PanScrollBy(int dx, int dy) {
  SetScrollPosition(m_nScrollX + (m_nScrollTotalX > m_nClientWidth ? dx : 0),
                    m_nScrollY + (m_nScrollTotalY > m_nClientHeight ? dy : 0), true);
}

void CMyScrollView::DragPanStep(int px, int py, int anchor[2], int& saved, int panCode,
                                const std::function<void(unsigned code, int amount)>& scrollLine) {
  // Previous pixel minus current one: a drag 10 pixels to the right gives dx -10, which lowers the
  // scroll position, so the contents follow the pointer.
  const int dx = anchor[0] - px, dy = anchor[1] - py;
  const SEdgeScroll step = EdgeScrollStep(px, py, m_nClientWidth, m_nClientHeight, dx, dy, m_nScrollX,
                                          m_nScrollY, GetMaxScrollX(), GetMaxScrollY());
  if (!step.pan) {
    scrollLine(step.code, step.amount);
  } else {
    // A saved value of 0 means nothing is kept yet. The second test stops later steps of the same
    // drag from storing the pan code as the command to return to.
    if (saved == 0 && m_nCommand != panCode) saved = m_nCommand;
    m_nCommand = panCode;
    PanScrollBy(dx, dy);
  }
  // Moves the anchor after a line scroll as well as after a pan, so the next step measures only
  // the new movement.
  anchor[0] = px;
  anchor[1] = py;
}

int CMyScrollView::GetMaxScrollX() const { return std::max(0, m_nScrollTotalX - m_nClientWidth); }

int CMyScrollView::GetMaxScrollY() const { return std::max(0, m_nScrollTotalY - m_nClientHeight); }

void CMyScrollView::SetScrollPosition(int x, int y, bool scroll) {
  // The upper limit is never below 0, so the clamp has valid bounds; contents smaller than the
  // client stay at position 0.
  m_nScrollX = std::clamp(x, 0, GetMaxScrollX());
  m_nScrollY = std::clamp(y, 0, GetMaxScrollY());
  m_bContentsScrolled = scroll;
}

void CMyScrollView::SetClientSize(int width, int height) {
  m_nClientWidth = std::max(0, width);
  m_nClientHeight = std::max(0, height);
  // A larger client shortens the range: with a total of 1200 and a client growing from 800 to 1000
  // the maximum falls from 400 to 200, and a position of 350 is pulled back to 200.
  SetScrollPosition(m_nScrollX, m_nScrollY, false);
  m_Viewport.m_bAtExtents = 0;
}

void CMyScrollView::ScrollBy(int bar, int code, int trackPos) {
  const bool horz = bar == SB_HORZ;
  const int pos = horz ? m_nScrollX : m_nScrollY;
  const int line = horz ? m_nLineX : m_nLineY;
  const int page = horz ? m_nPageX : m_nPageY;
  const int max = horz ? GetMaxScrollX() : GetMaxScrollY();
  int to = pos;
  switch (code) {
    case SB_LINEUP:
      to = pos - line;
      break;
    case SB_LINEDOWN:
      to = pos + line;
      break;
    case SB_PAGEUP:
      to = pos - page;
      break;
    case SB_PAGEDOWN:
      to = pos + page;
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      to = trackPos;
      break;
    case SB_TOP:
      to = 0;
      break;
    case SB_BOTTOM:
      to = max;
      break;
    default:
      // SB_ENDSCROLL ends here too. Leaving early keeps m_bContentsScrolled as the last real move
      // set it.
      return;
  }
  if (horz)
    SetScrollPosition(to, m_nScrollY, true);
  else
    SetScrollPosition(m_nScrollX, to, true);
}

bool CMyScrollView::ExtendAtScrollEnd(CExtents2D& view, int bar, int code,
                                      const std::function<bool(ESide)>& blocked) {
  const bool horz = bar == SB_HORZ;
  const int pos = horz ? m_nScrollX : m_nScrollY;
  const int max = horz ? GetMaxScrollX() : GetMaxScrollY();
  const int line = horz ? m_nLineX : m_nLineY;
  // The scale is a divisor below, and a line of 0 would add nothing to the view.
  if (line <= 0 || m_Mapping.scaleX == 0.0) return false;
  ESide side;
  // When the contents fit the client, position 0 is both the start and the end, so a line scroll
  // in either direction extends the view.
  if (code == SB_LINEUP && pos <= 0)
    side = horz ? SIDE_LEFT : SIDE_TOP;
  else if (code == SB_LINEDOWN && pos >= max)
    side = horz ? SIDE_RIGHT : SIDE_BOTTOM;
  else
    return false;
  if (blocked && blocked(side)) return false;
  // The horizontal scale serves both bars. A line of 66 pixels at 2 pixels per unit adds 33 world
  // units.
  const double length = line / std::fabs(m_Mapping.scaleX);
  switch (side) {
    case SIDE_LEFT:
      view.left -= length;
      break;
    case SIDE_RIGHT:
      view.right += length;
      break;
    case SIDE_TOP:
      view.top += length;
      break;
    case SIDE_BOTTOM:
      view.bottom -= length;
      break;
  }
  // Growing the range without moving the position leaves room past the right or bottom end for the
  // next line scroll. On the left or top, the unchanged position shows the added strip once the
  // caller has updated the mapping.
  const int keepX = m_nScrollX, keepY = m_nScrollY;
  UpdateScrollSizes(MM_TEXT, m_nTotalWidth + (horz ? line : 0), m_nTotalHeight + (horz ? 0 : line));
  SetScrollPosition(keepX, keepY, false);
  return true;
}

std::string CMyScrollView::FormatMessage1(unsigned formatId, unsigned argId) {
  return platform::FormatWithTexts(formatId, {platform::LoadString(argId)});
}

std::string CMyScrollView::FormatMessage2(unsigned formatId, unsigned firstId, unsigned secondId) {
  return platform::FormatWithTexts(formatId, {platform::LoadString(firstId), platform::LoadString(secondId)});
}
