// The scrolling surface that canvases and picture windows derive from: total, page and line sizes
// in pixels, bars shown only when needed, one paint entry shifted by the scroll position.
#pragma once

#include <QAbstractScrollArea>
#include <QPoint>
#include <QSize>

class QPainter;

namespace ui {

// Scroll requests of OnScroll, one per byte of its code (low byte horizontal, high byte vertical).
enum ScrollRequest : unsigned {
  SB_LINEUP = 0,
  SB_LINEDOWN = 1,
  SB_PAGEUP = 2,
  SB_PAGEDOWN = 3,
  SB_THUMBPOSITION = 4,
  SB_THUMBTRACK = 5,
  SB_TOP = 6,
  SB_BOTTOM = 7,
  SB_ENDSCROLL = 8,
  SB_NONE = 0xFF,
};
constexpr unsigned MakeScrollCode(unsigned horizontal, unsigned vertical) {
  return (horizontal & 0xFF) | ((vertical & 0xFF) << 8);
}

struct SScrollSizes {
  QSize total, page, line;
};
// The sizes as stored: zero page steps become total / 10, then zero line steps page / 10.
SScrollSizes FillScrollSteps(QSize total, QSize page, QSize line);

// The position one axis asks for (before clamping): request is one byte of OnScroll's code,
// trackPosition the bar's 32-bit track position. Unknown requests keep the position.
int ScrollAxisTarget(unsigned request, int position, int line, int page, int trackPosition);
// value clamped to 0..limit (0 when the limit is negative).
int ClampScroll(int value, int limit);
// Moves the painter's logical origin so that logical point origin lands on device pixel (0, 0). The
// shift lives in the painter's window, not in its world transform, so it holds while drawing code
// sets and resets world transforms of its own.
void SetLogicalOrigin(QPainter& dc, QPoint origin);

struct SScrollBarState {
  bool needHorz = false, needVert = false;
  QSize range;  // total - client, grown by the other bar where it sits inside the client area
  QPoint move;  // the position to move to
};
// Which bars a total needs in a client area, and where the position goes.
SScrollBarState GetScrollBarState(QSize client, QSize barSizes, QSize total, QPoint position,
                                  bool insideClient);

}  // namespace ui

class CScrollPanelHost : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit CScrollPanelHost(QWidget* parent = nullptr);
  ~CScrollPanelHost() override;

  // Places the host over the parent's direct child with the control id and makes the scrollable
  // area the placeholder less the bars. 0 without a parent or such a control.
  int FitToControl(int id);
  // Zero steps are filled from the total (FillScrollSteps); the bars follow at once.
  void SetScrollSizes(int totalWidth, int totalHeight, QSize page = QSize(0, 0), QSize line = QSize(0, 0));
  QSize GetTotalSize() const { return m_totalSize; }
  QSize GetPageSize() const { return m_pageSize; }
  QSize GetLineSize() const { return m_lineSize; }
  QPoint GetScrollPosition() const;
  // Clamped to the scroll limits of the bars.
  void ScrollToPosition(int x, int y);
  // Takes the keyboard focus when the pointer is over the host: from an item view, a combo box or
  // a slider always; never from a sibling of the host; else whenever the host lacks it.
  void TakeFocus();

  // code: MakeScrollCode(horizontal request, vertical request); pos is not used (thumb tracking
  // reads the bar's own position). True when the position changed.
  virtual bool OnScroll(unsigned code, unsigned pos, bool doScroll = true);
  virtual bool OnScrollBy(QSize delta, bool doScroll = true);
  // Shifts the painter by the scroll position; a printer's painter is left at (0, 0).
  virtual void PrepareDC(QPainter& dc, void* printData);
  // Derived windows paint here, in scrolled coordinates.
  virtual void OnDraw(QPainter& dc);
  // The base scrolls nothing and answers 0; derived windows call it after their own handling.
  // point is in screen coordinates. The panel's own wheel events are not routed here: they are
  // handed to the windows above it, whose handlers call their canvases' wheel zoom.
  virtual int OnMouseWheel(Qt::KeyboardModifiers modifiers, int delta, const QPoint& point);

  // Bar room inside the client area and the client size as if no bar were shown.
  QSize GetScrollBarSizes() const;
  bool GetTrueClientSize(QSize& size, QSize& barSizes) const;
  void UpdateScrollBars();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

  // 0: the background is not erased before OnDraw; derived windows that want it set 1.
  int m_nEraseBackground = 0;

 private:
  void OnBarAction(Qt::Orientation orientation, int action);
  void ShowBar(Qt::Orientation orientation, bool show, int clientExtent, int totalExtent);

  QSize m_totalSize, m_pageSize, m_lineSize;
  bool m_bInsideUpdate = false;
  bool m_bInsideAction = false;
};
