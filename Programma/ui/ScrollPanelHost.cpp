/*
 * Implements a scrolling surface whose bars appear only when the total size exceeds the client
 * area. A new total or a resize leads to UpdateScrollBars, which works out the needed bars,
 * corrects the position and sets the ranges. A bar action becomes a scroll code for OnScroll,
 * which turns it into a distance, and OnScrollBy limits that and moves the bars. The bars' values
 * are the only record of the scroll position, and painting reads them to shift the painter before
 * OnDraw. Two flags keep the bar update and the action handler from re-entering themselves.
 */
#include "ui/ScrollPanelHost.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPaintDevice>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <climits>

#include "platform/gui/SystemMetrics.h"
#include "ui/ContextHelp.h"

namespace ui {

SScrollSizes FillScrollSteps(QSize total, QSize page, QSize line) {
  SScrollSizes s{total, page, line};
  if (s.page.width() == 0) s.page.setWidth(s.total.width() / 10);
  if (s.page.height() == 0) s.page.setHeight(s.total.height() / 10);
  if (s.line.width() == 0) s.line.setWidth(s.page.width() / 10);
  if (s.line.height() == 0) s.line.setHeight(s.page.height() / 10);
  return s;
}

int ScrollAxisTarget(unsigned request, int position, int line, int page, int trackPosition) {
  // The wider type lets a step be added near the ends of the int range without overflow; the
  // result is clamped before it is narrowed.
  long long target = position;
  switch (request) {
    case SB_LINEUP:
      target -= line;
      break;
    case SB_LINEDOWN:
      target += line;
      break;
    case SB_PAGEUP:
      target -= page;
      break;
    case SB_PAGEDOWN:
      target += page;
      break;
    case SB_THUMBTRACK:
      target = trackPosition;
      break;
    case SB_TOP:
      target = 0;
      break;
    case SB_BOTTOM:
      // Stands for "as far as possible": OnScrollBy cuts it down to the bar's maximum.
      target = INT_MAX;
      break;
    default:
      break;  // thumb position, end scroll, no request
  }
  return static_cast<int>(std::clamp<long long>(target, INT_MIN, INT_MAX));
}

// The upper limit is applied first and zero last, so zero wins: value 30 with limit -5 gives -5,
// then 0.
int ClampScroll(int value, int limit) { return std::max(0, std::min(value, limit)); }

void SetLogicalOrigin(QPainter& dc, QPoint origin) {
  const QRect device = dc.viewport();
  if (device.isEmpty()) return;  // nothing can be drawn on it
  // Window and viewport have the same size, so this shifts without scaling. With a viewport at (0,
  // 0) of 200 by 100 and origin (30, 40), the window starts at (30, 40) and that logical point
  // falls on device pixel (0, 0).
  dc.setWindow(QRect(origin + device.topLeft(), device.size()));
}

SScrollBarState GetScrollBarState(QSize client, QSize barSizes, QSize total, QPoint position,
                                  bool insideClient) {
  SScrollBarState st;
  // A positive range is the part of the total that does not fit; zero or less means the axis needs
  // no bar.
  st.range = total - client;
  st.move = position;
  st.needHorz = st.range.width() > 0;
  if (!st.needHorz)
    st.move.setX(0);
  else if (insideClient)
    st.range.rheight() += barSizes.height();
  st.needVert = st.range.height() > 0;
  if (!st.needVert)
    st.move.setY(0);
  else if (insideClient)
    st.range.rwidth() += barSizes.width();
  // The vertical bar was found after the horizontal test and may have made the width too small.
  // Client 200 by 100, bars of 16 and total 190 by 150 start with range -10 by 50; the vertical
  // bar makes the width 6, so a horizontal bar is needed too and the range ends as 6 by 66.
  if (st.needVert && !st.needHorz && st.range.width() > 0) {
    st.needHorz = true;
    st.range.rheight() += barSizes.height();
  }
  // Pulls the position back when the range has shrunk: 500 with a range of 66 becomes 66.
  if (st.range.width() > 0 && st.move.x() >= st.range.width()) st.move.setX(st.range.width());
  if (st.range.height() > 0 && st.move.y() >= st.range.height()) st.move.setY(st.range.height());
  return st;
}

}  // namespace ui

namespace {

// A bar as thick as the host reserves for it, so the page matches the visible area exactly.
class PanelScrollBar : public QScrollBar {
 public:
  PanelScrollBar(Qt::Orientation orientation, const CScrollPanelHost* host)
      : QScrollBar(orientation), m_pHost(host) {}
  // The scroll area takes a bar's thickness from its size hint, so this is where the reserved room
  // takes effect.
  QSize sizeHint() const override {
    QSize hint = QScrollBar::sizeHint();
    const QSize room = m_pHost->GetScrollBarSizes();
    if (orientation() == Qt::Horizontal)
      hint.setHeight(room.height());
    else
      hint.setWidth(room.width());
    return hint;
  }

 private:
  const CScrollPanelHost* m_pHost;
};

bool BarShown(const QAbstractScrollArea* area, Qt::Orientation orientation) {
  // ShowBar records its choice in the policy. Visibility would not do, as a bar of a hidden host
  // is not visible either.
  const Qt::ScrollBarPolicy policy =
      orientation == Qt::Horizontal ? area->horizontalScrollBarPolicy() : area->verticalScrollBarPolicy();
  return policy == Qt::ScrollBarAlwaysOn;
}

}  // namespace

CScrollPanelHost::CScrollPanelHost(QWidget* parent) : QAbstractScrollArea(parent) {
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBar(new PanelScrollBar(Qt::Horizontal, this));
  setVerticalScrollBar(new PanelScrollBar(Qt::Vertical, this));
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  horizontalScrollBar()->setRange(0, 0);
  verticalScrollBar()->setRange(0, 0);
  setFocusPolicy(Qt::ClickFocus);
  viewport()->setAutoFillBackground(false);
  const ui::SScrollSizes sizes = ui::FillScrollSteps({0, 0}, {0, 0}, {0, 0});
  m_totalSize = sizes.total;
  m_pageSize = sizes.page;
  m_lineSize = sizes.line;
  // Qt emits actionTriggered after moving the slider position but before changing the value, so
  // OnBarAction can still put its own result in place.
  connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
          [this](int action) { OnBarAction(Qt::Horizontal, action); });
  connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
          [this](int action) { OnBarAction(Qt::Vertical, action); });
}

CScrollPanelHost::~CScrollPanelHost() = default;

int CScrollPanelHost::FitToControl(int id) {
  QWidget* parent = parentWidget();
  if (!parent) return 0;
  QWidget* control = nullptr;
  // Only direct children are searched, and the host is passed over in case it carries the same id.
  for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (child != this && GetControlId(child) == id) {
      control = child;
      break;
    }
  if (!control) return 0;
  setGeometry(QRect(control->mapTo(parent, QPoint(0, 0)), control->size()));
  update();
  // The geometry has to be set first, since the total is taken from the new size. A width of 300
  // with a 16 pixel bar gives a total of 284, which fits, so no bar appears.
  SetScrollSizes(width() - g_SystemMetrics.VScrollWidth(), height() - g_SystemMetrics.HScrollHeight());
  return 1;
}

void CScrollPanelHost::SetScrollSizes(int totalWidth, int totalHeight, QSize page, QSize line) {
  const ui::SScrollSizes sizes = ui::FillScrollSteps({totalWidth, totalHeight}, page, line);
  m_totalSize = sizes.total;
  m_pageSize = sizes.page;
  m_lineSize = sizes.line;
  UpdateScrollBars();
}

QPoint CScrollPanelHost::GetScrollPosition() const {
  return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

void CScrollPanelHost::ScrollToPosition(int x, int y) {
  x = ui::ClampScroll(x, horizontalScrollBar()->maximum());
  y = ui::ClampScroll(y, verticalScrollBar()->maximum());
  horizontalScrollBar()->setValue(x);
  verticalScrollBar()->setValue(y);
}

void CScrollPanelHost::TakeFocus() {
  QWidget* focus = QApplication::focusWidget();
  // These widgets lose the focus even as siblings of the host, so this test must stay ahead of the
  // sibling test.
  if (focus && (qobject_cast<QAbstractItemView*>(focus) || qobject_cast<QComboBox*>(focus) ||
                qobject_cast<QAbstractSlider*>(focus))) {
    setFocus(Qt::MouseFocusReason);
    return;
  }
  if (focus == this) return;
  // A separate window with the same parent does not count as a sibling.
  if (focus && parentWidget() && focus->parentWidget() == parentWidget() && !focus->isWindow())
    return;  // a sibling keeps its focus
  setFocus(Qt::MouseFocusReason);
}

bool CScrollPanelHost::OnScroll(unsigned code, unsigned /*pos*/, bool doScroll) {
  const QPoint old = GetScrollPosition();
  // Each byte drives one axis: code 0xFF01 moves x down one line step, while 0xFF matches no
  // request and leaves y alone. Thumb tracking reads the slider position, which runs ahead of the
  // value during an action.
  const int x = ui::ScrollAxisTarget(code & 0xFF, old.x(), m_lineSize.width(), m_pageSize.width(),
                                     horizontalScrollBar()->sliderPosition());
  const int y = ui::ScrollAxisTarget((code >> 8) & 0xFF, old.y(), m_lineSize.height(), m_pageSize.height(),
                                     verticalScrollBar()->sliderPosition());
  const auto delta = [](int to, int from) {
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(to) - from, INT_MIN, INT_MAX));
  };
  const bool result = OnScrollBy(QSize(delta(x, old.x()), delta(y, old.y())), doScroll);
  // Paints at once instead of queuing an update, and only if the position really moved.
  if (result && doScroll && viewport()->isVisible()) viewport()->repaint();
  return result;
}

bool CScrollPanelHost::OnScrollBy(QSize delta, bool doScroll) {
  // An axis whose bar is hidden or disabled does not scroll, whatever distance was asked for.
  if (!BarShown(this, Qt::Vertical) || !verticalScrollBar()->isEnabled()) delta.setHeight(0);
  if (!BarShown(this, Qt::Horizontal) || !horizontalScrollBar()->isEnabled()) delta.setWidth(0);
  const QPoint old = GetScrollPosition();
  const auto moved = [](int from, int by, int limit) {
    const long long to = static_cast<long long>(from) + by;
    // From 90 by 50 with a limit of 100 the result is 100. A further step then changes nothing and
    // the method returns false.
    return static_cast<int>(std::clamp<long long>(to, 0, std::max(0, limit)));
  };
  const int x = moved(old.x(), delta.width(), horizontalScrollBar()->maximum());
  const int y = moved(old.y(), delta.height(), verticalScrollBar()->maximum());
  if (x == old.x() && y == old.y()) return false;
  // With doScroll false the return value only tells whether the position would change.
  if (doScroll) {
    if (x != old.x()) horizontalScrollBar()->setValue(x);
    if (y != old.y()) verticalScrollBar()->setValue(y);
  }
  return true;
}

void CScrollPanelHost::PrepareDC(QPainter& dc, void* printData) {
  const bool printing = printData || (dc.device() && dc.device()->devType() == QInternal::Printer);
  // Also undoes an earlier window setting, so a repeated call does not add up shifts.
  dc.resetTransform();
  if (!printing) ui::SetLogicalOrigin(dc, GetScrollPosition());
}

void CScrollPanelHost::OnDraw(QPainter&) {}

int CScrollPanelHost::OnMouseWheel(Qt::KeyboardModifiers, int, const QPoint&) { return 0; }

QSize CScrollPanelHost::GetScrollBarSizes() const {
  const int border = frameShape() != QFrame::NoFrame ? 1 : 0;
  return {g_SystemMetrics.VScrollWidth() - border, g_SystemMetrics.HScrollHeight() - border};
}

bool CScrollPanelHost::GetTrueClientSize(QSize& size, QSize& barSizes) const {
  // The contents rectangle is the client area together with the room of any bar shown.
  size = contentsRect().size();
  barSizes = GetScrollBarSizes();
  // The outputs are filled in either case; false means the area is no larger than the bars on at
  // least one axis.
  return size.width() > barSizes.width() && size.height() > barSizes.height();
}

void CScrollPanelHost::UpdateScrollBars() {
  if (m_bInsideUpdate) return;
  m_bInsideUpdate = true;  // showing or hiding a bar resizes the viewport, which comes back here
  QSize client, bars;
  if (!GetTrueClientSize(client, bars)) {
    const int shownW = BarShown(this, Qt::Vertical) ? bars.width() : 0;
    const int shownH = BarShown(this, Qt::Horizontal) ? bars.height() : 0;
    // In an area too small for bars, both are hidden only if at least one pixel remains beside
    // those now shown. Otherwise they stay as they are.
    if (client.width() - shownW >= 1 && client.height() - shownH >= 1) {
      ShowBar(Qt::Horizontal, false, 0, 0);
      ShowBar(Qt::Vertical, false, 0, 0);
    }
    m_bInsideUpdate = false;
    return;
  }
  const ui::SScrollBarState st = ui::GetScrollBarState(client, bars, m_totalSize, GetScrollPosition(), true);
  if (st.needHorz) client.rheight() -= bars.height();
  if (st.needVert) client.rwidth() -= bars.width();
  // This is still limited by the old bar ranges, which suffices because st.move never exceeds the
  // current position.
  ScrollToPosition(st.move.x(), st.move.y());
  ShowBar(Qt::Horizontal, st.needHorz, client.width(), m_totalSize.width());
  ShowBar(Qt::Vertical, st.needVert, client.height(), m_totalSize.height());
  m_bInsideUpdate = false;
}

void CScrollPanelHost::ShowBar(Qt::Orientation orientation, bool show, int clientExtent, int totalExtent) {
  QScrollBar* bar = orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
  if (show) {
    // Page and range as the platform's bar takes them: the limit is the total less the page.
    bar->setPageStep(std::max(1, clientExtent));
    bar->setRange(0, std::max(0, totalExtent - std::max(0, clientExtent)));
  } else {
    // An empty range also forces the bar's value to 0.
    bar->setRange(0, 0);
  }
  const Qt::ScrollBarPolicy policy = show ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
  if (orientation == Qt::Horizontal)
    setHorizontalScrollBarPolicy(policy);
  else
    setVerticalScrollBarPolicy(policy);
}

void CScrollPanelHost::OnBarAction(Qt::Orientation orientation, int action) {
  // With tracking on, setSliderPosition below can trigger a SliderMove action of its own, which is
  // turned away here.
  if (m_bInsideAction) return;
  unsigned request = ui::SB_NONE;
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
      request = ui::SB_LINEUP;
      break;
    case QAbstractSlider::SliderSingleStepAdd:
      request = ui::SB_LINEDOWN;
      break;
    case QAbstractSlider::SliderPageStepSub:
      request = ui::SB_PAGEUP;
      break;
    case QAbstractSlider::SliderPageStepAdd:
      request = ui::SB_PAGEDOWN;
      break;
    case QAbstractSlider::SliderMove:
      request = ui::SB_THUMBTRACK;
      break;
    case QAbstractSlider::SliderToMinimum:
      request = ui::SB_TOP;
      break;
    case QAbstractSlider::SliderToMaximum:
      request = ui::SB_BOTTOM;
      break;
    default:
      return;
  }
  m_bInsideAction = true;
  QScrollBar* bar = orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
  // The bar's own step sizes do not count: OnScroll applies m_lineSize and m_pageSize. The other
  // axis gets SB_NONE and stays put.
  OnScroll(orientation == Qt::Horizontal ? ui::MakeScrollCode(request, ui::SB_NONE)
                                         : ui::MakeScrollCode(ui::SB_NONE, request),
           0, true);
  // The bar applies its own step after this signal: make it land where OnScroll put it.
  bar->setSliderPosition(bar->value());
  m_bInsideAction = false;
}

void CScrollPanelHost::paintEvent(QPaintEvent*) {
  QPainter dc(viewport());
  // The erase comes before PrepareDC, while the painter still uses viewport coordinates.
  if (m_nEraseBackground) dc.fillRect(viewport()->rect(), viewport()->palette().brush(QPalette::Base));
  PrepareDC(dc, nullptr);
  OnDraw(dc);
}

void CScrollPanelHost::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

void CScrollPanelHost::wheelEvent(QWheelEvent* event) {
  // The panel does nothing with the wheel: it hands it to the windows above it, up to the first
  // that takes it (the host dialog or page zooms the canvas under the cursor), and no further.
  // Handed here rather than left to the toolkit, which passes on only wheel events of the system.
  event->accept();
  for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
    // The local position is worked out anew for each window from the global one.
    const QPointF at = w->mapFromGlobal(event->globalPosition());
    QWheelEvent passed(at, event->globalPosition(), event->pixelDelta(), event->angleDelta(),
                       event->buttons(), event->modifiers(), event->phase(), event->inverted(),
                       event->source());
    // A new event starts out accepted. Cleared here, the flag afterwards shows whether the
    // receiver took it.
    passed.setAccepted(false);
    QCoreApplication::sendEvent(w, &passed);
    // The climb also ends at the first top-level window, so a dialog's owner gets nothing.
    if (passed.isAccepted() || w->isWindow()) break;
  }
}

// Bypasses QAbstractScrollArea, whose handler scrolls on arrow and page keys.
void CScrollPanelHost::keyPressEvent(QKeyEvent* event) {
  // A plain window: keys do not scroll.
  QWidget::keyPressEvent(event);
}
