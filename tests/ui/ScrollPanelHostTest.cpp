#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>
#include <memory>

#include "platform/gui/SystemMetrics.h"
#include "ui/ContextHelp.h"
#include "ui/ScrollPanelHost.h"

using namespace ui;

namespace {

// The room of a bar (read once the application exists).
int Bar() { return g_SystemMetrics.VScrollWidth(); }

bool HorzShown(const CScrollPanelHost& host) {
  return host.horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
}
bool VertShown(const CScrollPanelHost& host) {
  return host.verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
}

// A canvas with one black 2 x 2 block at (300, 200) of its scrolled surface.
class DotCanvas : public CScrollPanelHost {
 public:
  using CScrollPanelHost::CScrollPanelHost;
  void OnDraw(QPainter& dc) override {
    dc.fillRect(QRect(0, 0, 2000, 2000), Qt::white);
    dc.fillRect(QRect(300, 200, 2, 2), Qt::black);
    ++m_nDraws;
  }
  int m_nDraws = 0;
};

// A picture window: the background is erased and nothing is drawn.
class ErasingCanvas : public CScrollPanelHost {
 public:
  explicit ErasingCanvas(QWidget* parent) : CScrollPanelHost(parent) { m_nEraseBackground = 1; }
};

// A shown window, so that resizing a host delivers its resize event at once.
struct ShownParent : QWidget {
  ShownParent() {
    resize(800, 600);
    show();
  }
};

}  // namespace

TEST(ScrollPanelRules, ZeroStepsComeFromTotalThenPage) {
  struct Case {
    QSize total, page, line, wantPage, wantLine;
  } cases[] = {
      {{1000, 500}, {0, 0}, {0, 0}, {100, 50}, {10, 5}},
      {{9, 9}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
      {{1000, 500}, {300, 0}, {0, 7}, {300, 50}, {30, 7}},
      {{-5, 99}, {0, 0}, {0, 0}, {0, 9}, {0, 0}},
  };
  for (const Case& c : cases) {
    const SScrollSizes s = FillScrollSteps(c.total, c.page, c.line);
    EXPECT_EQ(s.total, c.total);
    EXPECT_EQ(s.page, c.wantPage) << c.total.width();
    EXPECT_EQ(s.line, c.wantLine) << c.total.width();
  }
}

TEST(ScrollPanelRules, RequestCodes) {
  struct Case {
    unsigned request;
    int want;
  } cases[] = {
      {SB_LINEUP, 40},        {SB_LINEDOWN, 60},      {SB_PAGEUP, -50}, {SB_PAGEDOWN, 150},
      {SB_THUMBPOSITION, 50}, {SB_THUMBTRACK, 70000}, {SB_TOP, 0},      {SB_BOTTOM, 2147483647},
      {SB_ENDSCROLL, 50},     {SB_NONE, 50},          {9, 50},
  };
  for (const Case& c : cases) EXPECT_EQ(ScrollAxisTarget(c.request, 50, 10, 100, 70000), c.want) << c.request;
  EXPECT_EQ(ScrollAxisTarget(SB_LINEDOWN, 2147483600, 100, 0, 0), 2147483647);
  EXPECT_EQ(ClampScroll(2147483647, 367), 367);
  EXPECT_EQ(ClampScroll(-3, 367), 0);
  EXPECT_EQ(ClampScroll(5, -10), 0);
}

TEST(ScrollPanelRules, BarStates) {
  const QSize bars(17, 17);
  struct Case {
    QSize client, total;
    QPoint position;
    bool horz, vert;
    QSize range;
    QPoint move;
  } cases[] = {
      // Everything fits: no bar, back to the origin.
      {{200, 200}, {150, 150}, {30, 40}, false, false, {-50, -50}, {0, 0}},
      // Only taller: the vertical bar's width still leaves room.
      {{200, 200}, {100, 300}, {0, 50}, false, true, {-83, 100}, {0, 50}},
      // A vertical bar that makes the contents overflow brings a horizontal one.
      {{200, 200}, {190, 300}, {0, 0}, true, true, {7, 117}, {0, 0}},
      // Both overflow; a position past the range comes back to it.
      {{200, 200}, {1000, 500}, {900, 400}, true, true, {817, 317}, {817, 317}},
  };
  for (const Case& c : cases) {
    const SScrollBarState st = GetScrollBarState(c.client, bars, c.total, c.position, true);
    EXPECT_EQ(st.needHorz, c.horz) << c.total.width();
    EXPECT_EQ(st.needVert, c.vert) << c.total.width();
    EXPECT_EQ(st.range, c.range) << c.total.width();
    EXPECT_EQ(st.move, c.move) << c.total.width();
  }
  // Outside the client area the bars take no room.
  const SScrollBarState outside = GetScrollBarState({200, 200}, bars, {190, 300}, {}, false);
  EXPECT_FALSE(outside.needHorz);
  EXPECT_TRUE(outside.needVert);
}

TEST(ScrollPanelHost, LineAndPageStepsAndLimits) {
  ShownParent parent;
  CScrollPanelHost host(&parent);
  host.show();
  host.resize(200, 150);
  host.SetScrollSizes(1000, 500);
  EXPECT_EQ(host.GetPageSize(), QSize(100, 50));
  EXPECT_EQ(host.GetLineSize(), QSize(10, 5));
  ASSERT_TRUE(HorzShown(host));
  ASSERT_TRUE(VertShown(host));
  const int limitX = 1000 - (200 - Bar()), limitY = 500 - (150 - Bar());
  EXPECT_EQ(host.horizontalScrollBar()->maximum(), limitX);
  EXPECT_EQ(host.verticalScrollBar()->maximum(), limitY);
  // The bars take exactly the room the host reserves for them.
  EXPECT_EQ(host.viewport()->size(), QSize(200 - Bar(), 150 - Bar()));

  EXPECT_TRUE(host.OnScroll(MakeScrollCode(SB_LINEDOWN, SB_NONE), 0));
  EXPECT_EQ(host.GetScrollPosition(), QPoint(10, 0));
  EXPECT_TRUE(host.OnScroll(MakeScrollCode(SB_PAGEDOWN, SB_PAGEDOWN), 0));
  EXPECT_EQ(host.GetScrollPosition(), QPoint(110, 50));
  // Thumb position and end scroll move nothing.
  for (unsigned code : {SB_THUMBPOSITION, SB_ENDSCROLL}) {
    EXPECT_FALSE(host.OnScroll(MakeScrollCode(code, code), 5000));
    EXPECT_EQ(host.GetScrollPosition(), QPoint(110, 50));
  }
  // "Bottom" stops at the limit.
  EXPECT_TRUE(host.OnScroll(MakeScrollCode(SB_BOTTOM, SB_BOTTOM), 0));
  EXPECT_EQ(host.GetScrollPosition(), QPoint(limitX, limitY));
  EXPECT_FALSE(host.OnScroll(MakeScrollCode(SB_LINEDOWN, SB_PAGEDOWN), 0));
  EXPECT_TRUE(host.OnScroll(MakeScrollCode(SB_TOP, SB_LINEUP), 0));
  EXPECT_EQ(host.GetScrollPosition(), QPoint(0, limitY - 5));
  // Without the do-scroll flag the answer is the same but nothing moves.
  EXPECT_TRUE(host.OnScroll(MakeScrollCode(SB_LINEDOWN, SB_NONE), 0, false));
  EXPECT_EQ(host.GetScrollPosition(), QPoint(0, limitY - 5));

  host.ScrollToPosition(5000, -20);
  EXPECT_EQ(host.GetScrollPosition(), QPoint(limitX, 0));
}

TEST(ScrollPanelHost, TinyTotalHasNoStepsAndNoBars) {
  ShownParent parent;
  CScrollPanelHost host(&parent);
  host.show();
  host.resize(5, 5);
  host.SetScrollSizes(9, 9);
  EXPECT_EQ(host.GetPageSize(), QSize(0, 0));
  EXPECT_EQ(host.GetLineSize(), QSize(0, 0));
  for (unsigned code : {SB_LINEDOWN, SB_PAGEDOWN}) {
    EXPECT_FALSE(host.OnScroll(MakeScrollCode(code, code), 0));
    EXPECT_EQ(host.GetScrollPosition(), QPoint(0, 0));
  }
  // A larger host: the total fits, so no bar either.
  host.resize(100, 100);
  EXPECT_FALSE(HorzShown(host));
  EXPECT_FALSE(VertShown(host));
}

TEST(ScrollPanelHost, BarsFollowTheHostsActions) {
  ShownParent parent;
  CScrollPanelHost host(&parent);
  host.show();
  host.resize(200, 150);
  host.SetScrollSizes(1000, 500);
  QScrollBar* bar = host.horizontalScrollBar();
  // The bar's own page is the visible width; a page click still moves by the host's page.
  EXPECT_EQ(bar->pageStep(), 200 - Bar());
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(host.GetScrollPosition().x(), 100);
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(host.GetScrollPosition().x(), 110);
  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(host.GetScrollPosition().x(), bar->maximum());
  host.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(host.GetScrollPosition(), QPoint(bar->maximum(), 5));
}

TEST(ScrollPanelHost, ThumbTrackingFollowsPositionsAbove65535) {
  ShownParent parent;
  CScrollPanelHost host(&parent);
  host.show();
  host.resize(300, 200);
  host.SetScrollSizes(200000, 100);
  QScrollBar* bar = host.horizontalScrollBar();
  ASSERT_TRUE(HorzShown(host));
  EXPECT_FALSE(VertShown(host));
  bar->setSliderDown(true);
  bar->setSliderPosition(150000);
  EXPECT_EQ(host.GetScrollPosition().x(), 150000);
  bar->setSliderPosition(70001);
  EXPECT_EQ(host.GetScrollPosition().x(), 70001);
  bar->setSliderDown(false);
  // The message's 16-bit position is not what thumb tracking reads.
  EXPECT_FALSE(host.OnScroll(MakeScrollCode(SB_THUMBTRACK, SB_NONE), 4464));
  EXPECT_EQ(host.GetScrollPosition().x(), 70001);
}

TEST(ScrollPanelHost, VerticalBarThatOverflowsBringsTheHorizontalOne) {
  ShownParent parent;
  CScrollPanelHost host(&parent);
  host.show();
  host.resize(200, 200);
  host.SetScrollSizes(190, 300);
  EXPECT_TRUE(VertShown(host));
  EXPECT_TRUE(HorzShown(host));
  EXPECT_EQ(host.horizontalScrollBar()->maximum(), 190 - (200 - Bar()));
  // Wide enough for both: only the vertical bar.
  host.resize(190 + Bar(), 200);
  EXPECT_TRUE(VertShown(host));
  EXPECT_FALSE(HorzShown(host));
  // Everything fits: no bar and the position goes back to 0.
  host.ScrollToPosition(0, 40);
  EXPECT_EQ(host.GetScrollPosition().y(), 40);
  host.resize(400, 400);
  EXPECT_FALSE(VertShown(host));
  EXPECT_EQ(host.GetScrollPosition(), QPoint(0, 0));
}

TEST(ScrollPanelHost, FitsOverItsPlaceholder) {
  QWidget dialog;
  dialog.resize(400, 300);
  QWidget placeholder(&dialog);
  SetControlId(&placeholder, 1001);
  placeholder.setGeometry(20, 30, 240, 180);
  QWidget tiny(&dialog);
  SetControlId(&tiny, 1002);
  tiny.setGeometry(300, 10, 12, 12);

  CScrollPanelHost host(&dialog);
  ASSERT_EQ(host.FitToControl(1001), 1);
  EXPECT_EQ(host.geometry(), QRect(20, 30, 240, 180));
  EXPECT_EQ(host.GetTotalSize(), QSize(240 - Bar(), 180 - Bar()));
  EXPECT_FALSE(HorzShown(host));
  EXPECT_FALSE(VertShown(host));

  // Smaller than the bars: a total below zero and no bar.
  ASSERT_EQ(host.FitToControl(1002), 1);
  EXPECT_EQ(host.GetTotalSize(), QSize(12 - Bar(), 12 - Bar()));
  EXPECT_FALSE(HorzShown(host));
  EXPECT_FALSE(VertShown(host));

  // No such control, or no parent: the host stays where it is.
  EXPECT_EQ(host.FitToControl(4242), 0);
  EXPECT_EQ(host.geometry(), QRect(300, 10, 12, 12));
  CScrollPanelHost orphan;
  orphan.setGeometry(1, 2, 50, 60);
  EXPECT_EQ(orphan.FitToControl(1001), 0);
  EXPECT_EQ(orphan.geometry(), QRect(1, 2, 50, 60));
}

TEST(ScrollPanelHost, PaintsShiftedByThePositionAndIgnoresTheWheel) {
  ShownParent parent;
  DotCanvas canvas(&parent);
  canvas.show();
  canvas.resize(200, 150);
  canvas.SetScrollSizes(1000, 500);
  canvas.ScrollToPosition(290, 190);
  QImage shot = canvas.viewport()->grab().toImage();
  EXPECT_GT(canvas.m_nDraws, 0);
  EXPECT_EQ(QColor(shot.pixel(10, 10)), QColor(Qt::black));
  EXPECT_EQ(QColor(shot.pixel(12, 12)), QColor(Qt::white));
  EXPECT_EQ(QColor(shot.pixel(9, 10)), QColor(Qt::white));

  // A printer's painter, or one given print data, is not shifted.
  QImage page(50, 50, QImage::Format_RGB32);
  QPainter printer(&page);
  int printData = 0;
  canvas.PrepareDC(printer, &printData);
  EXPECT_TRUE(printer.combinedTransform().isIdentity());
  canvas.PrepareDC(printer, nullptr);
  EXPECT_EQ(printer.combinedTransform().map(QPoint(300, 200)), QPoint(10, 10));
  // The shift outlives world transforms that drawing code sets and resets.
  printer.setWorldTransform(QTransform().translate(5, 0));
  EXPECT_EQ(printer.combinedTransform().map(QPoint(300, 200)), QPoint(15, 10));
  printer.end();

  // The background is erased only when the derived window asks for it.
  const auto paintOverRed = [](CScrollPanelHost& host) {
    QPalette pal = host.palette();
    pal.setColor(QPalette::Base, QColor(10, 200, 30));
    host.setPalette(pal);
    QImage target(60, 40, QImage::Format_RGB32);
    target.fill(Qt::red);
    host.viewport()->render(&target, QPoint(), QRegion(), QWidget::RenderFlags());
    return QColor(target.pixel(30, 20));
  };
  ErasingCanvas erasing(&parent);
  CScrollPanelHost plain(&parent);
  for (CScrollPanelHost* host : {static_cast<CScrollPanelHost*>(&erasing), &plain}) {
    host->show();
    host->resize(60, 40);
  }
  EXPECT_EQ(paintOverRed(erasing), QColor(10, 200, 30));
  EXPECT_EQ(paintOverRed(plain), QColor(Qt::red));

  // The wheel scrolls nothing.
  QWheelEvent wheel(QPointF(50, 50), canvas.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(canvas.viewport(), &wheel);
  EXPECT_EQ(canvas.GetScrollPosition(), QPoint(290, 190));
}

TEST(ScrollPanelHost, TakesTheFocusFromListsCombosAndSlidersOnly) {
  QWidget window;
  window.resize(500, 300);
  auto* edit = new QLineEdit(&window);
  auto* list = new QListWidget(&window);
  auto* combo = new QComboBox(&window);
  auto* slider = new QSlider(&window);
  auto* host = new CScrollPanelHost(&window);
  host->setGeometry(250, 10, 200, 200);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  edit->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), edit);
  host->TakeFocus();
  EXPECT_EQ(QApplication::focusWidget(), edit);

  for (QWidget* w : std::initializer_list<QWidget*>{list, combo, slider}) {
    w->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), w);
    host->TakeFocus();
    EXPECT_EQ(QApplication::focusWidget(), host) << w->metaObject()->className();
  }
  // Focus held by the host stays; with no focus at all the host takes it.
  host->TakeFocus();
  EXPECT_EQ(QApplication::focusWidget(), host);
  host->clearFocus();
  host->TakeFocus();
  EXPECT_EQ(QApplication::focusWidget(), host);
}

namespace {

// A window that records the wheel events reaching it and takes them or leaves them.
class WheelWindow : public QWidget {
 public:
  bool take = true;
  std::vector<QPoint> positions;

 protected:
  void wheelEvent(QWheelEvent* event) override {
    positions.push_back(event->position().toPoint());
    if (take)
      event->accept();
    else
      event->ignore();
  }
};

}  // namespace

TEST(ScrollPanelHost, TheWheelGoesOnceToTheFirstWindowAboveThatTakesIt) {
  WheelWindow window;
  window.resize(400, 300);
  auto* middle = new WheelWindow;
  middle->setParent(&window);
  middle->setGeometry(50, 40, 300, 200);
  auto* host = new CScrollPanelHost(middle);
  host->setGeometry(10, 20, 200, 150);
  window.show();
  for (const bool middleTakes : {true, false}) {
    SCOPED_TRACE(middleTakes);
    middle->take = middleTakes;
    middle->positions.clear();
    window.positions.clear();
    const QPoint local(30, 25);
    const QPoint global = host->viewport()->mapToGlobal(local);
    QWheelEvent wheel(QPointF(local), QPointF(global), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(host->viewport(), &wheel);
    // Each window sees the cursor in its own coordinates.
    ASSERT_EQ(middle->positions.size(), 1u);
    EXPECT_EQ(middle->positions[0], middle->mapFromGlobal(global));
    ASSERT_EQ(window.positions.size(), middleTakes ? 0u : 1u);
    if (!middleTakes) {
      EXPECT_EQ(window.positions[0], window.mapFromGlobal(global));
    }
    EXPECT_EQ(host->GetScrollPosition(), QPoint(0, 0));
  }
}
