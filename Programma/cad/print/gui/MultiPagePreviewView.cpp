// The multi-page print preview.
#include "cad/print/gui/MultiPagePreviewView.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "cad/print/gui/MappedBitmapButton.h"
#include "cad/print/gui/ViewPrint.h"
#include "cad/view/MyScrollView.h"
#include "ui/UiText.h"

namespace {

// Previews a print in a dialog, either as a grid of pages or as one enlarged page. Changes of
// page, grid, zoom or window size lead to Layout, which computes the cells, places the page
// records, then updates buttons and scroll bars and redraws the canvas; each step reads what the
// earlier ones stored. Zoom state 0 is the grid, and higher states show one page shifted by
// m_ptScroll. The page contents are drawn by the CViewPrint, after its scroll view has been set to
// the page wanted.
constexpr double kMmPerInch = 25.4;

// The page layouts of the "Pages number" menu, in menu order.
struct SLayout {
  unsigned command;
  const char* text;
  int columns;
  int rows;
  // Equals columns times rows. A print may have fewer pages, so OnPagesLayout limits it.
  int pages;
};
// The entries are ordered by page count, not by command: 32779 stands before 32778. They are
// therefore looked up by command and not by an offset.
constexpr SLayout kLayouts[] = {
    {32771, "1 page", 1, 1, 1},    {32772, "2 pages", 2, 1, 2},   {32773, "3 pages", 3, 1, 3},
    {32774, "4 pages", 2, 2, 4},   {32775, "6 pages", 3, 2, 6},   {32776, "9 pages", 3, 3, 9},
    {32777, "16 pages", 4, 4, 16}, {32779, "20 pages", 5, 4, 20}, {32778, "25 pages", 5, 5, 25},
    {32780, "30 pages", 6, 5, 30},
};

using ui::Text;

// The platform's fit: the page's height onto the area's, or its width when that is too wide.
CMultiPagePreviewView::SRatio FitRatio(QSize area, QSize page) {
  // An area of 400 x 300 and a page of 2000 x 500 first give 300/500, which would be 1200 wide, so
  // the ratio becomes 400/2000 and the page is 400 x 100. The lower limit of 1 keeps the divisor
  // from being zero.
  CMultiPagePreviewView::SRatio r{area.height(), std::max(page.height(), 1)};
  if (static_cast<long long>(page.width()) * r.n / r.d > area.width())
    r = {area.width(), std::max(page.width(), 1)};
  return r;
}

int Scale(int v, const CMultiPagePreviewView::SRatio& r) {
  // Multiplying first, in 64 bits, keeps the precision and avoids overflow; the division then
  // drops the fraction.
  return static_cast<int>(static_cast<long long>(v) * r.n / std::max(r.d, 1));
}

}  // namespace

// A page count below 1 is raised to 1, so the page arithmetic has at least one page to work with.
CMultiPagePreviewView::CMultiPagePreviewView(CViewPrint& print, int numPages, QWidget* parent)
    : QDialog(parent), m_Print(print), m_nLastPage(std::max(numPages, 1)) {
  setWindowTitle(Text("IDD_PRINT_PREVIEW"));
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  // Buttons with a bitmap show it and keep their text as tool tip.
  struct SButton {
    int id;
    const char* text;
    int bitmap;
  };
  // The order here fixes the indexes in m_pButtons. The connections below and UpdateButtons use
  // those numbers directly, so a button added or moved changes them all.
  const SButton buttons[] = {
      {ID_PREVIEW_PRINT, "IDS_PREVIEW_PRINT", 321},
      {ID_PREVIEW_FIRST, "IDS_PREVIEW_FIRST", 317},
      {ID_PREVIEW_PREV, "IDS_PREVIEW_PREV", 318},
      {ID_PREVIEW_NEXT, "IDS_PREVIEW_NEXT", 319},
      {ID_PREVIEW_LAST, "IDS_PREVIEW_LAST", 320},
      {ID_PREVIEW_PAGES, "IDS_PREVIEW_PAGES", 0},
      {ID_PREVIEW_ZOOM_IN, "IDS_PREVIEW_ZOOM_IN", 316},
      {ID_PREVIEW_ZOOM_OUT, "IDS_PREVIEW_ZOOM_OUT", 493},
      {ID_PREVIEW_ONE_TO_ONE, "IDS_PREVIEW_ONE_TO_ONE", 0},
      {ID_PREVIEW_CLOSE, "IDS_PREVIEW_CLOSE", 0},
  };
  int i = 0;
  for (const SButton& b : buttons) {
    QAbstractButton* button = nullptr;
    if (b.bitmap != 0) {
      auto* mapped = new CMappedBitmapButton(this);
      // A bitmap that cannot be loaded leaves a text button.
      if (mapped->Create(b.id, b.bitmap)) {
        mapped->setToolTip(Text(b.text));
        mapped->setAccessibleName(Text(b.text));
        button = mapped;
      } else {
        delete mapped;
      }
    }
    if (!button) {
      button = new QPushButton(Text(b.text), this);
      button->setObjectName(QString::number(b.id));
    }
    bar->addWidget(button);
    m_pButtons[i++] = button;
  }
  bar->addStretch();
  layout->addLayout(bar);
  m_pCanvas = new QLabel(this);
  m_pCanvas->setMinimumSize(200, 150);
  // Top left alignment makes label coordinates equal to canvas pixels, which the hit test in
  // OnLButtonDown relies on.
  m_pCanvas->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // A plain QLabel has no click signal, so mouse presses reach the dialog through eventFilter.
  m_pCanvas->installEventFilter(this);
  m_pVScroll = new QScrollBar(Qt::Vertical, this);
  m_pHScroll = new QScrollBar(Qt::Horizontal, this);
  auto* area = new QGridLayout;
  area->addWidget(m_pCanvas, 0, 0);
  area->addWidget(m_pVScroll, 0, 1);
  area->addWidget(m_pHScroll, 1, 0);
  layout->addLayout(area, 1);
  connect(m_pVScroll, &QScrollBar::valueChanged, this, &CMultiPagePreviewView::OnVScroll);
  connect(m_pHScroll, &QScrollBar::valueChanged, this, &CMultiPagePreviewView::OnHScroll);
  // The preview is closed with accept before printing starts.
  connect(m_pButtons[0], &QAbstractButton::clicked, this, [this] {
    accept();
    m_Print.OnFilePrint();
  });
  connect(m_pButtons[1], &QAbstractButton::clicked, this, &CMultiPagePreviewView::OnFirstPage);
  connect(m_pButtons[2], &QAbstractButton::clicked, this, &CMultiPagePreviewView::OnPrevPage);
  connect(m_pButtons[3], &QAbstractButton::clicked, this, &CMultiPagePreviewView::OnNextPage);
  connect(m_pButtons[4], &QAbstractButton::clicked, this, &CMultiPagePreviewView::OnLastPage);
  connect(m_pButtons[5], &QAbstractButton::clicked, this, [this] {
    QMenu menu(this);
    for (const SLayout& l : kLayouts) menu.addAction(QString::fromUtf8(l.text))->setData(l.command);
    QAbstractButton* button = m_pButtons[5];
    // The menu opens at the button's lower left corner; exec returns null when it is dismissed,
    // and the grid then stays as it is.
    if (QAction* chosen = menu.exec(button->mapToGlobal(button->rect().bottomLeft())))
      OnPagesLayout(chosen->data().toUInt());
  });
  connect(m_pButtons[6], &QAbstractButton::clicked, this, &CMultiPagePreviewView::OnZoomIn);
  connect(m_pButtons[7], &QAbstractButton::clicked, this, &CMultiPagePreviewView::OnZoomOut);
  connect(m_pButtons[8], &QAbstractButton::clicked, this, &CMultiPagePreviewView::OnOneToOne);
  connect(m_pButtons[9], &QAbstractButton::clicked, this, &QDialog::reject);
  resize(900, 700);
  // Fills the page records and button states before the dialog is shown. ShowCanvas draws nothing
  // until it is visible.
  Layout();
}

CMultiPagePreviewView::~CMultiPagePreviewView() = default;

void CMultiPagePreviewView::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (m_pCanvas) SetCanvasSize(m_pCanvas->size());
}

void CMultiPagePreviewView::SetCanvasSize(QSize size) {
  // At least one pixel each way, so RenderCanvas can create its image and paint on it.
  m_Canvas = size.expandedTo(QSize(1, 1));
  Layout();
}

void CMultiPagePreviewView::CalcPageDisplaySize() {
  int width = m_Canvas.width(), height = m_Canvas.height();
  if (m_nZoomState == 0 && m_nLastPage < 65535 && m_nLastPage != 1) width -= 16;
  if (m_nRows >= 2) {
    // Rows are separated by 8 pixels, one gap fewer than there are rows: 600 pixels and 2 rows
    // give (600 - 16 + 8) / 2 = 296, and 296 + 8 + 296 fills the 600.
    m_nCellHeight = (height - 8 * m_nRows + 8) / m_nRows;
    m_nStepY = m_nCellHeight + 8;
  } else {
    m_nCellHeight = height;
    m_nStepY = 0;
  }
  // One or two columns both step by half the width; more columns share it evenly. A width of 900
  // with 3 columns steps by 892 / 3 = 297.
  m_nStepX = m_nColumns > 2 ? (width - 8) / m_nColumns : (width - 8) / 2;
  // The space for a page itself leaves 8 pixels around it: the same 900 and 3 columns give (900 -
  // 32) / 3 = 289, which is 8 less than the step.
  m_AreaOffered = QSize((width - (8 * m_nColumns + 8)) / m_nColumns, m_nCellHeight - 16);
}

void CMultiPagePreviewView::PositionPage(int index) {
  SPageRecord& page = m_Pages[size_t(index)];
  // Starts from A4, so there is a usable size even if the call leaves the values alone.
  double tw = 210.0, th = 297.0;
  m_Print.GetTileSizeMm(tw, th);
  const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96.0;
  // Millimetres become screen pixels at full size: A4 at 96 dots per inch is 793 x 1122.
  page.size = QSize(std::max(1, int(tw * dpi / kMmPerInch)), std::max(1, int(th * dpi / kMmPerInch)));
  // The fit is computed only in the grid. Zoomed states keep the last one, because ZoomRatio
  // builds its first two steps on it.
  if (m_nZoomState == 0) page.zoomOut = FitRatio(m_AreaOffered.expandedTo(QSize(1, 1)), page.size);
  page.scale = ZoomRatio(page.zoomOut);
  const QSize scaled(Scale(page.size.width(), page.scale), Scale(page.size.height(), page.scale));
  // A QRect made from two points includes both, so it is 4 pixels wider than the scaled page: a
  // width of 100 runs from 8 to 111. RenderCanvas trims the edges when it draws.
  page.rect = QRect(QPoint(8, 8), QPoint(11 + scaled.width(), 11 + scaled.height()));
  if (m_nZoomState == 0) {
    // First the page is centred in the space offered to one cell, then it moves to its own cell:
    // index 4 in 3 columns goes to column 1, row 1, counted from 0.
    page.rect.translate((m_AreaOffered.width() - page.rect.width()) / 2 - 1,
                        (m_AreaOffered.height() - page.rect.height()) / 2 - 1);
    page.rect.translate((index % m_nColumns) * m_nStepX, (index / m_nColumns) * m_nStepY);
    m_ScrollSize = QSize();
  } else {
    // The 16 adds the 8 pixel margin on both sides, so the page can be scrolled fully into view.
    m_ScrollSize = QSize(page.rect.width() + 16, page.rect.height() + 16);
  }
}

CMultiPagePreviewView::SRatio CMultiPagePreviewView::ZoomRatio(const SRatio& fit) const {
  switch (m_nZoomState) {
    case 0:
      return fit;
    case 1:
      // Halfway between the fit and state 2. A fit of 3/10 becomes 6/10, the half being dropped; a
      // fit of 20/10 becomes 25/10.
      return fit.n < fit.d ? SRatio{(fit.n + fit.d) / 2, fit.d} : SRatio{(3 * fit.n - fit.d) / 2, fit.d};
    case 2:
      // A reduced page goes to full size. One that already fits at full size or larger grows
      // further instead, 20/10 becoming 30/10, so the step does not shrink it.
      return fit.n < fit.d ? SRatio{1, 1} : SRatio{2 * fit.n - fit.d, fit.d};
    case 3:
      // From here on the scale is fixed and no longer depends on the window.
      return {15, 10};
    case 4:
      return {25, 10};
    case 5:
      return {4, 1};
    case 6:
      return {8, 1};
    case 7:
      return {16, 1};
    default:
      return {32, 1};
  }
}

void CMultiPagePreviewView::Layout() {
  CalcPageDisplaySize();
  // A zoomed view uses record 0 alone, whichever page it shows; the page number itself is
  // m_nCurrentPage.
  const int shown = m_nZoomState == 0 ? m_nPagesShown : 1;
  for (int i = 0; i < shown; ++i) PositionPage(i);
  UpdateButtons();
  UpdateScrollBars();
  ShowCanvas();
}

void CMultiPagePreviewView::ShowCanvas() {
  if (m_pCanvas && isVisible()) m_pCanvas->setPixmap(QPixmap::fromImage(RenderCanvas()));
}

void CMultiPagePreviewView::UpdateScrollBars() {
  if (!m_pVScroll) return;
  // Setting ranges and values would emit valueChanged and lead back through OnVScroll into Layout,
  // so signals are held until this method returns.
  const QSignalBlocker blockV(m_pVScroll), blockH(m_pHScroll);
  if (m_nZoomState == 0) {
    // Pages: the first page shown runs from the first to the last that still fills the grid.
    m_pHScroll->hide();
    const bool pages = m_nLastPage < 32768 && m_nLastPage > 1;
    m_pVScroll->setVisible(pages);
    // With 10 pages and 4 shown the range is 1 to 7, since page 7 is the last start that fills the
    // grid.
    m_pVScroll->setRange(1, std::max(1, m_nLastPage - m_nPagesShown + 1));
    m_pVScroll->setSingleStep(1);
    // About a tenth of the print, rounded up: 25 pages give (24 + 9) / 10 = 3.
    m_pVScroll->setPageStep(std::max(1, (m_nLastPage - 1 + 9) / 10));
    m_pVScroll->setValue(m_nCurrentPage);
    return;
  }
  // A zoomed page: the part of it beyond the canvas.
  const int maxX = std::max(0, m_ScrollSize.width() - m_Canvas.width());
  const int maxY = std::max(0, m_ScrollSize.height() - m_Canvas.height());
  m_pHScroll->setVisible(maxX > 0);
  m_pVScroll->setVisible(maxY > 0);
  m_pHScroll->setRange(0, maxX);
  m_pVScroll->setRange(0, maxY);
  for (QScrollBar* bar : {m_pHScroll, m_pVScroll}) bar->setSingleStep(16);
  m_pHScroll->setPageStep(std::max(1, m_Canvas.width()));
  m_pVScroll->setPageStep(std::max(1, m_Canvas.height()));
  // A larger canvas or smaller page shortens the range, so the old offset is brought back inside
  // it before the bars take it.
  m_ptScroll = QPoint(std::clamp(m_ptScroll.x(), 0, maxX), std::clamp(m_ptScroll.y(), 0, maxY));
  m_pHScroll->setValue(m_ptScroll.x());
  m_pVScroll->setValue(m_ptScroll.y());
}

void CMultiPagePreviewView::OnVScroll(int value) {
  // The one vertical bar has two meanings: a page number in the grid, a pixel offset when zoomed.
  if (m_nZoomState == 0) {
    if (value == m_nCurrentPage) return;
    m_nCurrentPage = std::clamp(value, 1, std::max(1, m_nLastPage - m_nPagesShown + 1));
    Layout();
    return;
  }
  // The page records stay where they are; RenderCanvas subtracts the offset, so a redraw is
  // enough.
  m_ptScroll.setY(value);
  ShowCanvas();
}

void CMultiPagePreviewView::OnHScroll(int value) {
  if (m_nZoomState == 0) return;
  m_ptScroll.setX(value);
  ShowCanvas();
}

QAbstractButton* CMultiPagePreviewView::GetButton(int id) const {
  for (QAbstractButton* button : m_pButtons)
    if (button && button->objectName() == QString::number(id)) return button;
  return nullptr;
}

void CMultiPagePreviewView::UpdateButtons() {
  if (!m_pButtons[0]) return;
  m_pButtons[1]->setEnabled(m_nCurrentPage > 1);
  m_pButtons[2]->setEnabled(m_nCurrentPage > 1);
  // The sum is the last page on view: starting at 7 with 4 shown it is 10, so a print of 10 pages
  // has nothing further. OnNextPage and OnLastPage make the same test.
  m_pButtons[3]->setEnabled(m_nCurrentPage + m_nPagesShown - 1 < m_nLastPage);
  m_pButtons[4]->setEnabled(m_nCurrentPage + m_nPagesShown - 1 < m_nLastPage);
  m_pButtons[6]->setEnabled(m_nZoomState != kMaxZoom);
  m_pButtons[7]->setEnabled(m_nZoomState != 0);
  m_pButtons[8]->setEnabled(m_nZoomState != 0);
}

void CMultiPagePreviewView::OnPagesLayout(unsigned command) {
  for (const SLayout& l : kLayouts) {
    if (l.command != command) continue;
    m_nColumns = l.columns;
    m_nRows = l.rows;
    // A 6 page grid on a 4 page print keeps its 3 x 2 cells and fills four of them.
    m_nPagesShown = std::min(l.pages, m_nLastPage);
    // m_nZoomOutPages keeps the count for SetZoomState, which sets the shown count to 1 while
    // zoomed and takes this one back for the grid.
    m_nZoomOutPages = m_nPageLimit = m_nPagesShown;
    // Moves the start back so the grid is filled: page 9 of 10 with 4 shown becomes page 7.
    if (m_nZoomState == 0 && m_nCurrentPage >= m_nLastPage - m_nPagesShown)
      m_nCurrentPage = std::max(1, m_nLastPage - m_nPagesShown + 1);
    Layout();
    return;
  }
}

void CMultiPagePreviewView::SetZoomState(int state, int clickedIndex, QPoint clicked) {
  if (state == m_nZoomState) return;
  // This must be a copy, because Layout overwrites record 0 and the centring below needs the old
  // rectangle and scale.
  const SPageRecord before = m_Pages[size_t(std::clamp(clickedIndex, 0, kMaxPages - 1))];
  m_nZoomState = state;
  if (state == 0) {
    m_nPagesShown = m_nZoomOutPages;
    m_ptScroll = QPoint();
    Layout();
    return;
  }
  if (clickedIndex > 0) {
    // The clicked page becomes the current one. Its fit moves to record 0 because PositionPage
    // does not compute it again while zoomed.
    m_nCurrentPage = std::min(m_nCurrentPage + clickedIndex, m_nLastPage);
    m_Pages[0].zoomOut = before.zoomOut;
  }
  m_nPagesShown = 1;
  Layout();
  // Centre on the clicked point: back to unscaled page units, then at the new scale.
  const SPageRecord& now = m_Pages[0];
  const QPoint local = clicked - before.rect.topLeft();
  // Example: a click 100 pixels into a page at 3/10 is page pixel 333. At 1/1, with the page
  // starting at 8, that is 341, so a canvas 200 wide scrolls to 241.
  const int ux = before.scale.n ? int((long long)local.x() * before.scale.d / before.scale.n) : 0;
  const int uy = before.scale.n ? int((long long)local.y() * before.scale.d / before.scale.n) : 0;
  const QPoint target(Scale(ux, now.scale) + now.rect.left(), Scale(uy, now.scale) + now.rect.top());
  const int maxX = std::max(0, m_ScrollSize.width() - m_Canvas.width());
  const int maxY = std::max(0, m_ScrollSize.height() - m_Canvas.height());
  m_ptScroll = QPoint(std::clamp(target.x() - m_Canvas.width() / 2, 0, maxX),
                      std::clamp(target.y() - m_Canvas.height() / 2, 0, maxY));
  // Layout has already set the bars and drawn with the old offset, so both are done again for the
  // new one.
  UpdateScrollBars();
  ShowCanvas();
}

void CMultiPagePreviewView::OnZoomIn() {
  // Index 0 keeps the current page, in the grid the first one shown, and the zoom is centred on
  // its middle.
  if (m_nZoomState != kMaxZoom) SetZoomState(m_nZoomState + 1, 0, m_Pages[0].rect.center());
}

void CMultiPagePreviewView::OnZoomOut() {
  if (m_nZoomState != 0) SetZoomState(m_nZoomState - 1, 0, m_Pages[0].rect.center());
}

void CMultiPagePreviewView::OnOneToOne() {
  if (m_nZoomState != 0) SetZoomState(0, 0, QPoint());
}

void CMultiPagePreviewView::OnFirstPage() {
  if (m_nCurrentPage <= 1) return;
  m_nCurrentPage = 1;
  Layout();
}

void CMultiPagePreviewView::OnLastPage() {
  if (m_nCurrentPage + m_nPagesShown - 1 >= m_nLastPage) return;
  // The last page ends up in the last cell: 10 pages with 4 shown start at 7.
  m_nCurrentPage = m_nLastPage - m_nPagesShown + 1;
  Layout();
}

void CMultiPagePreviewView::OnNextPage() {
  if (m_nCurrentPage + m_nPagesShown - 1 >= m_nLastPage) return;
  // Moves on by one page, not by a whole grid, so neighbouring views overlap.
  ++m_nCurrentPage;
  Layout();
}

void CMultiPagePreviewView::OnPrevPage() {
  if (m_nCurrentPage <= 1) return;
  --m_nCurrentPage;
  Layout();
}

void CMultiPagePreviewView::OnLButtonDown(QPoint point) {
  // Page rectangles do not include scrolling, so the offset is added to the click. In the grid it
  // is zero.
  const QPoint p = point + m_ptScroll;
  const int shown = m_nZoomState == 0 ? m_nPagesShown : 1;
  for (int i = 0; i < shown; ++i) {
    if (!m_Pages[size_t(i)].rect.contains(p)) continue;
    // Each click goes one step closer, and after the closest step it returns to the grid.
    const int next = m_nZoomState == kMaxZoom ? 0 : m_nZoomState + 1;
    SetZoomState(next, i, p);
    // The page viewed while zoomed may be too near the end to start a grid: page 10 of 10 with 4
    // shown would fill one cell, so the start moves to 7.
    if (next == 0 && m_nCurrentPage >= m_nLastPage - m_nPagesShown) {
      m_nCurrentPage = std::max(1, m_nLastPage - m_nPagesShown + 1);
      Layout();
    }
    return;
  }
}

void CMultiPagePreviewView::DrawPage(QPainter& painter, int page, const QRect& target) {
  double tw = 210.0, th = 297.0;
  if (!m_Print.GetTileSizeMm(tw, th) || tw <= 0.0 || th <= 0.0 || target.isEmpty()) return;
  CMyScrollView& view = m_Print.GetScrollView();
  // The scroll view is shared with the rest of the program's view, so its current page is borrowed
  // for the drawing and put back afterwards.
  const int saved = view.m_nCurPage;
  view.m_nCurPage = page;
  painter.save();
  // Page pixels map onto the target through the viewport, which the drawing's own world
  // transforms leave in place; the page is clipped to its rectangle.
  painter.setViewport(target);
  painter.setWindow(0, 0, target.width(), target.height());
  painter.setClipRect(0, 0, target.width(), target.height());
  // The two numbers are dots per inch across and down: 793 pixels for 210 mm is about 95.9. They
  // follow the target's size, so the drawing scales with the zoom.
  m_Print.DrawRBK_Stampa(painter, target.width() * kMmPerInch / tw, target.height() * kMmPerInch / th, true);
  painter.restore();
  view.m_nCurPage = saved;
}

QImage CMultiPagePreviewView::RenderPage(int page, QSize size) {
  // Draws one page at any size, without regard to the zoom, grid or scroll offset.
  QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  DrawPage(painter, page, image.rect());
  return image;
}

QImage CMultiPagePreviewView::RenderCanvas() {
  QImage canvas(m_Canvas, QImage::Format_RGB32);
  canvas.fill(QColor(128, 128, 128));
  QPainter painter(&canvas);
  const int shown = m_nZoomState == 0 ? m_nPagesShown : 1;
  // The second test leaves cells empty when the grid reaches past the last page.
  for (int i = 0; i < shown && m_nCurrentPage + i <= m_nLastPage; ++i) {
    const QRect r = m_Pages[size_t(i)].rect.adjusted(1, 1, -2, -2).translated(-m_ptScroll);
    // The order matters: the shadow is partly covered by the paper, the drawing goes on the paper,
    // and the border comes last so the drawing cannot hide it.
    painter.fillRect(r.translated(3, 3), Qt::black);
    painter.fillRect(r, Qt::white);
    DrawPage(painter, m_nCurrentPage + i, r);
    painter.setPen(Qt::black);
    painter.drawRect(r);
  }
  return canvas;
}

bool CMultiPagePreviewView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_pCanvas && event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton) {
      // The event was sent to the label, so its position is already in canvas pixels. Returning
      // true ends its handling there; other events go on to QDialog.
      OnLButtonDown(mouse->position().toPoint());
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
