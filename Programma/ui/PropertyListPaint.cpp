// Painting of the property grid: rows, category bands, expand boxes, highlight and grid, the
// description pane; and the list window's and pane's Qt events.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QScrollBar>
#include <QWheelEvent>
#include <functional>

#include "ui/DibSection.h"
#include "ui/PropertyListCtrl.h"

namespace {

QColor GrayText(const QPalette& palette) { return palette.color(QPalette::Disabled, QPalette::Text); }
QColor Ref(uint32_t colorRef) { return QColor::fromRgb(ui::ColorRefToRgb(colorRef)); }

// An empty string counts as blank too, since the search finds nothing in it. Spaces alone are
// tested, so a tab makes the text non-blank.
bool IsBlank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

// The text shortened to room less one pixel, ending in "..." when it was shortened.
QString FitLabel(const QString& text, const QFontMetrics& metrics, int room) {
  // With room 50 a text of up to 49 pixels is returned unchanged.
  if (metrics.horizontalAdvance(text) <= room - 1) return text;
  // Characters go from the end until the text and its dots fit. The loop stops at one character,
  // so a very narrow or negative room still yields that character plus "...", which can be wider
  // than room.
  QString kept = text;
  while (kept.size() > 1 && metrics.horizontalAdvance(kept + "...") > room - 1) kept.chop(1);
  return kept + "...";
}

// A sunken outer edge: shadow on the top and left, light on the bottom and right.
void DrawSunkenEdge(QPainter& painter, const QRect& rect, const QPalette& palette) {
  // QRect's right() and bottom() are the last pixels inside the rectangle, so the edge stays
  // within it. The shadow lines stop one pixel early and leave the top right and bottom left
  // corners to the light lines.
  const int r = rect.right(), b = rect.bottom();
  painter.setPen(palette.color(QPalette::Mid));
  painter.drawLine(rect.left(), rect.top(), r - 1, rect.top());
  painter.drawLine(rect.left(), rect.top(), rect.left(), b - 1);
  painter.setPen(palette.color(QPalette::Light));
  painter.drawLine(rect.left(), b, r, b);
  painter.drawLine(r, rect.top(), r, b);
}

}  // namespace

QFont CPropertyListCtrl::NormalFont() const { return font(); }

QFont CPropertyListCtrl::BoldFont() const {
  QFont font = this->font();
  font.setWeight(QFont::Bold);
  return font;
}

// Without a painter DrawItem measures only: it refreshes the stored rectangles and the chain of
// visible rows and draws nothing.
void CPropertyListCtrl::LayoutRows() const {
  const_cast<CPropertyListCtrl*>(this)->DrawItem(nullptr, nullptr, 0, 0);
}

// With item null, lays out every top-level row (and with a painter draws them); otherwise lays
// out (and draws) one row and its expanded children and returns the height they take.
int CPropertyListCtrl::DrawItem(QPainter* painter, CPropertyItem* item, int x, int y) const {
  if (!item) {
    m_pFirstVisible = m_pLastVisible = nullptr;
    // The layout below does not reach the children of collapsed items, so their label rectangles
    // are emptied here, through the whole tree. Their value and expand rectangles keep what the
    // last layout gave them.
    std::function<void(CPropertyItem*)> clear = [&clear](CPropertyItem* it) {
      it->m_rcLabel = QRect();
      for (int i = 0; i < it->GetChildCount(); ++i) clear(it->GetChild(i));
    };
    clear(const_cast<CPropertyItem*>(&m_root));
    int top = 0;
    // Top-level rows are stacked from 0, each starting where the previous row and its expanded
    // children end. The root itself takes no space.
    for (int i = 0; i < m_root.GetChildCount(); ++i) top += DrawItem(painter, m_root.GetChild(i), 0, top);
    return top;
  }
  // Rows are appended to a singly linked chain in display order. An empty tail means this is the
  // first row of the pass, so the null-item call, which resets both ends, has to come first.
  if (m_pLastVisible)
    m_pLastVisible->m_pNextVisible = item;
  else
    m_pFirstVisible = item;
  m_pLastVisible = item;
  // The link may be left from an earlier pass. Cleared here, it ends the chain at this row until
  // another one is appended.
  item->m_pNextVisible = nullptr;
  item->m_ptLocation = QPoint(x, y);

  const int right = GetClientSize().width();
  const int h = item->m_nHeight;
  const bool category = item->IsCategory();
  const bool enabled = isEnabled();
  // Stored rectangles are in content coordinates, without the scroll offset. The value cell starts
  // 5 pixels right of the divider and is one pixel short of the row: at height 20 it covers y to y
  // + 18, and the grid line takes y + 19.
  item->m_rcValue = QRect(m_nColumn + 5, y, right - (m_nColumn + 5), h - 1);
  const int bandLeft = x + kMargin;
  // A category label may run across the whole width, other labels end at the divider.
  const int bandRight = category ? right : m_nColumn;
  // From here on, top and bottom are screen positions for painting, while the rectangles saved in
  // the item stay unscrolled.
  const int top = y - m_nScroll;
  const int bottom = top + h;

  // The box sits at a fixed x whatever the row's indent. A row without children gets a null
  // rectangle, which contains no point.
  if (item->GetChildCount() > 0)
    item->m_rcExpand = QRect(4, y + 5, 8, 8);
  else
    item->m_rcExpand = QRect();

  const QFont font = category ? BoldFont() : NormalFont();
  const QFontMetrics metrics(font);
  // Half the row height keeps the text clear of the cut corner of a category band: at height 20
  // the text starts 15 pixels from bandLeft and the cut takes 11.
  const int textLeft = bandLeft + h / 2 + 5;
  QString label;
  if (!IsBlank(item->m_strLabel)) {
    label = FitLabel(QString::fromStdString(item->m_strLabel), metrics, bandRight - textLeft);
    const int textWidth = metrics.horizontalAdvance(label);
    // Centres the text vertically: height 20 with a 16 pixel font puts it 2 pixels below y. A
    // blank label skips this and keeps the empty rectangle set by the clearing step.
    item->m_rcLabel = QRect(textLeft, y + (h - metrics.height()) / 2, textWidth, metrics.height());
  }

  if (painter) {
    painter->save();
    painter->setPen(Qt::NoPen);
    if (category) {
      const QColor band = (m_nFlags & kFillCategories) || !enabled ? Ref(item->m_crCategoryBack)
                                                                   : palette().color(QPalette::Base);
      // The band stops one row height before the right edge, and the triangle drawn next gives it
      // a slanted end. That triangle has the category colour even when the band itself is filled
      // with the base colour.
      painter->fillRect(QRect(bandLeft, top, right - bandLeft - h, h), band);
      painter->setBrush(Ref(item->m_crCategoryBack));
      painter->drawPolygon(QPolygon({QPoint(right - h, top), QPoint(right, top), QPoint(right - h, bottom)}));
      painter->setBrush(palette().color(QPalette::Base));
      // A base-coloured triangle over the top left corner makes the band look cut off there. It
      // must follow the band fill, which would cover it.
      const int cut = h / 2 + 1;
      painter->drawPolygon(
          QPolygon({QPoint(bandLeft, top), QPoint(bandLeft + cut, top), QPoint(bandLeft, top + cut)}));
    } else {
      painter->fillRect(QRect(m_nColumn, top, right - 2 - m_nColumn, h), Ref(item->m_crValueBack));
      painter->fillRect(QRect(bandLeft, top, m_nColumn - bandLeft, h), Ref(item->m_crLabelBack));
    }
    if (item->GetChildCount() > 0) {
      // This is m_rcExpand moved by the scroll offset, and the two must be changed together. With
      // a one-pixel pen the outline covers offsets 0 to 8, so strokes from 2 to 6 through offset 4
      // are centred.
      const QRect box(4, top + 5, 8, 8);
      painter->setPen(palette().color(QPalette::Mid));
      painter->setBrush(category ? Qt::NoBrush : QBrush(palette().color(QPalette::Base)));
      painter->drawRect(box);
      painter->setPen(Qt::black);
      painter->drawLine(box.left() + 2, box.top() + 4, box.left() + 6, box.top() + 4);
      // The second stroke turns the minus of an expanded row into the plus of a collapsed one.
      if (!item->m_bExpanded) painter->drawLine(box.left() + 4, box.top() + 2, box.left() + 4, box.top() + 6);
    }
    if (!label.isEmpty()) {
      QColor textColor = category ? Ref(item->m_crCategoryText) : Ref(item->m_crLabelText);
      if (item->m_bSelected) {
        // On a normal row the highlight ends at m_nColumn + 5, exactly where m_rcValue begins.
        painter->fillRect(QRect(kMargin, top, bandRight + 5 - kMargin, h),
                          palette().color(QPalette::Highlight));
        textColor = palette().color(QPalette::HighlightedText);
      }
      // Tested after the selection, so a disabled control shows grey text on selected rows as
      // well.
      if (!enabled) textColor = GrayText(palette());
      painter->setFont(font);
      painter->setPen(textColor);
      painter->drawText(QRect(textLeft, top, bandRight - textLeft, h), Qt::AlignLeft | Qt::AlignVCenter,
                        label);
    }
    painter->setPen(palette().color(QPalette::Mid));
    painter->drawLine(kMargin, bottom - 1, right, bottom - 1);
    if (category) painter->drawLine(kMargin, top, right, top);
    if (!category) painter->drawLine(m_nColumn, top, m_nColumn, bottom - 1);
    painter->restore();
    // The item gets the painter back in its entry state, clipped to its value cell, and a second
    // save and restore keeps its changes from the next row. IntersectClip narrows the clip set by
    // PaintList instead of replacing it.
    if (!category) {
      const QRect value = item->m_rcValue.translated(0, -m_nScroll);
      painter->save();
      painter->setClipRect(value, Qt::IntersectClip);
      item->DrawAttribute(*painter, value);
      painter->restore();
    }
  }

  int total = h;
  // Children of a category keep its indent, children of other items move right by kMargin. Two
  // childless rows of 20 under a row of 20 land at y + 20 and y + 40, and 60 is returned.
  if (item->GetChildCount() > 0 && item->m_bExpanded)
    for (int i = 0; i < item->GetChildCount(); ++i)
      total += DrawItem(painter, item->GetChild(i), category ? x : x + kMargin, y + total);
  return total;
}

void CPropertyListCtrl::PaintList(QPainter& painter) const {
  const QSize size = GetClientSize();
  const QRect client(QPoint(0, 0), size);
  const bool enabled = isEnabled();
  painter.fillRect(client, palette().color(QPalette::Button));
  painter.fillRect(client.adjusted(2, 2, -2, -2),
                   enabled ? palette().color(QPalette::Base) : palette().color(QPalette::Button));
  painter.fillRect(QRect(0, 0, kMargin, size.height()), !(m_nFlags & kGreyMargin) && enabled
                                                            ? palette().color(QPalette::Base)
                                                            : palette().color(QPalette::Button));
  painter.save();
  painter.setClipRect(client);
  // Painting also renews the layout, so the stored rectangles match what was just drawn.
  const_cast<CPropertyListCtrl*>(this)->DrawItem(&painter, nullptr, 0, 0);
  painter.restore();
  painter.setPen(palette().color(QPalette::Mid));
  // The margin line and the edge come after the rows, which would otherwise paint over them.
  painter.drawLine(kMargin, 0, kMargin, size.height());
  DrawSunkenEdge(painter, client, palette());
  if (m_bDragging) {
    QBrush checker(Qt::white, Qt::Dense4Pattern);
    painter.save();
    // XOR with white inverts the pixels that the pattern covers. The bar is drawn last so that it
    // inverts the finished picture, and it spans m_nDragX - 2 to m_nDragX + 1.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.fillRect(QRect(m_nDragX - 2, 0, 4, size.height()), checker);
    painter.restore();
  }
}

// Without a focused item the pane shows a hint if kNoItemInfo is set, and otherwise just its
// background and edge.
void CPropertyListCtrl::PaintInfoPane(QPainter& painter, const QRect& rect) const {
  painter.fillRect(rect, palette().color(QPalette::Button));
  DrawSunkenEdge(painter, rect, palette());
  const QRect inner = rect.adjusted(4, 4, -4, -4);
  QString title, body;
  if (m_pFocus) {
    title = QString::fromStdString(m_pFocus->GetLabel());
    body = QString::fromStdString(m_pFocus->GetDescription());
  } else if (m_nFlags & kNoItemInfo) {
    title = QStringLiteral("No Item Selected");
    body = QStringLiteral("Select an item to see its description.");
  } else {
    return;
  }
  painter.setPen(isEnabled() ? palette().color(QPalette::ButtonText) : GrayText(palette()));
  painter.setFont(BoldFont());
  const int titleHeight = QFontMetrics(BoldFont()).height();
  painter.drawText(QRect(inner.left(), inner.top(), inner.width(), titleHeight), Qt::AlignLeft | Qt::AlignTop,
                   title);
  painter.setFont(NormalFont());
  // The body starts right below the height of the bold title and wraps within what is left.
  painter.drawText(inner.adjusted(0, titleHeight, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                   body);
}

// ---- CPropertyListView ----

CPropertyListView::CPropertyListView(CPropertyListCtrl* control)
    : QAbstractScrollArea(control), m_pControl(control) {
  setObjectName(QStringLiteral("30000"));
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Qt does not erase the viewport before a paint event, so PaintList has to fill the whole client
  // area itself.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setMouseTracking(false);
}

void CPropertyListView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  m_pControl->PaintList(painter);
}

void CPropertyListView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  m_pControl->RecalcScrollRange();
  m_pControl->LayoutRows();
  // OnMove runs after the layout, when the items hold their new rectangles. The chain also
  // contains rows that are scrolled out of view.
  for (CPropertyItem* item = m_pControl->GetFirstVisible(); item; item = item->GetNextVisible())
    item->OnMove();
}

void CPropertyListView::scrollContentsBy(int, int) { m_pControl->SetScrollPos(verticalScrollBar()->value()); }

void CPropertyListView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) m_pControl->OnListLButtonDown(event->position().toPoint());
}

void CPropertyListView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  m_pControl->OnListMouseMove(point);
  // The move is handled first, so the hit test sees its result. During a drag the resize cursor
  // stays even when the pointer leaves the divider.
  const int hit = m_pControl->HitTest(point);
  if (hit == CPropertyListCtrl::PLHT_DIVIDER || m_pControl->IsDragging())
    viewport()->setCursor(Qt::SizeHorCursor);
  else if (hit == CPropertyListCtrl::PLHT_EXPAND)
    viewport()->setCursor(Qt::PointingHandCursor);
  else
    viewport()->unsetCursor();
}

void CPropertyListView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) m_pControl->OnListLButtonUp(event->position().toPoint());
}

void CPropertyListView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) m_pControl->OnListLButtonDblClk(event->position().toPoint());
}

void CPropertyListView::wheelEvent(QWheelEvent* event) { m_pControl->OnListWheel(event->angleDelta().y()); }

void CPropertyListView::keyPressEvent(QKeyEvent* event) {
  using Key = CPropertyListCtrl::Key;
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  switch (event->key()) {
    case Qt::Key_Tab:
      m_pControl->OnListKeyDown(Key::Tab, false);
      break;
    // Qt reports Shift+Tab as a key of its own, Backtab, which is why the shift argument is fixed
    // for both tab cases.
    case Qt::Key_Backtab:
      m_pControl->OnListKeyDown(Key::Tab, true);
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      m_pControl->OnListKeyDown(Key::Enter, shift);
      break;
    case Qt::Key_Home:
      m_pControl->OnListKeyDown(Key::Home, shift);
      break;
    case Qt::Key_End:
      m_pControl->OnListKeyDown(Key::End, shift);
      break;
    case Qt::Key_Up:
      m_pControl->OnListKeyDown(Key::Up, shift);
      break;
    case Qt::Key_Down:
      m_pControl->OnListKeyDown(Key::Down, shift);
      break;
    case Qt::Key_Left:
      m_pControl->OnListKeyDown(Key::Left, shift);
      break;
    case Qt::Key_Right:
      m_pControl->OnListKeyDown(Key::Right, shift);
      break;
    default:
      // The base class scrolls on Page Up and Page Down and ignores keys it does not know.
      // Returning here skips the accept below, so ignored keys can travel on to the parent.
      QAbstractScrollArea::keyPressEvent(event);
      return;
  }
  event->accept();
}

// QWidget::event uses Tab and Backtab to move the focus before keyPressEvent would see them. They
// are taken out here, and returning true ends their handling.
bool CPropertyListView::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      keyPressEvent(key);
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

void CPropertyListView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
}

// ---- CPropertyInfoPane ----

CPropertyInfoPane::CPropertyInfoPane(CPropertyListCtrl* control) : QWidget(control), m_pControl(control) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CPropertyInfoPane::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  m_pControl->PaintInfoPane(painter, rect());
}
