// The owner-drawn combo box and the layer pickers.
#include "ui/ComboBoxSuper.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include "ui/DibSection.h"

namespace {

// The roles start well above Qt::UserRole, where QComboBox keeps an item's ordinary user data, so
// the two do not collide.
enum Role { kHasRecord = Qt::UserRole + 100, kColor, kImage, kBold, kValue };

QColor FromColorRef(uint32_t c) { return QColor(ui::ColorRefToRgb(c)); }
uint32_t ToColorRef(const QColor& c) { return ui::RgbToColorRef(c.rgb()); }

// Draws the list's items through CComboBoxSuper::DrawItem.
class CComboSuperDelegate : public QStyledItemDelegate {
 public:
  explicit CComboSuperDelegate(CComboBoxSuper* combo) : QStyledItemDelegate(combo), m_pCombo(combo) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    m_pCombo->DrawItem(*painter, option.rect, index.row(), option.state & QStyle::State_Selected);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // Only the width comes from Qt; the height is the combo's own, which keeps the list rows
    // uniform.
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    return QSize(size.width(), m_pCombo->GetItemHeight());
  }

 private:
  CComboBoxSuper* m_pCombo;
};

}  // namespace

// The parentheses matter: they give 100 columns of width 50, where braces would give two columns.
// Text is therefore confined to the first 50 pixels until the columns are changed.
CComboBoxSuper::CComboBoxSuper(QWidget* parent) : QComboBox(parent), m_columnWidths(100, 50) {
  setItemDelegate(new CComboSuperDelegate(this));
}

CComboBoxSuper::~CComboBoxSuper() = default;

std::optional<SComboItemRecord> CComboBoxSuper::GetItemRecord(int index) {
  if (index < 0 || index >= count()) return std::nullopt;
  // The flag tells an item without a record from one whose fields hold defaults. The record lives
  // in the item's data roles and so goes away with the item.
  if (!itemData(index, kHasRecord).toBool()) {
    SComboItemRecord fresh;
    setItemData(index, true, kHasRecord);
    setItemData(index, fresh.color, kColor);
    setItemData(index, fresh.image, kImage);
    setItemData(index, fresh.bold, kBold);
    setItemData(index, fresh.value, kValue);
  }
  // The result is a copy; changing it does not affect the item, which is what the setters are for.
  SComboItemRecord r;
  r.color = itemData(index, kColor).toUInt();
  r.image = itemData(index, kImage).toInt();
  r.bold = itemData(index, kBold).toBool();
  r.value = itemData(index, kValue).toInt();
  return r;
}

void CComboBoxSuper::SetItemImage(int index, int image) {
  // This call checks the index and also creates a missing record, so the fields not being set here
  // hold their defaults rather than empty data.
  if (!GetItemRecord(index)) return;
  setItemData(index, image, kImage);
  update();
}

void CComboBoxSuper::SetItemColor(int index, uint32_t color) {
  if (!GetItemRecord(index)) return;
  setItemData(index, color, kColor);
  update();
}

void CComboBoxSuper::SetItemBold(int index, bool bold) {
  if (!GetItemRecord(index)) return;
  setItemData(index, bold, kBold);
  update();
}

// No repaint follows, because the value is never drawn.
void CComboBoxSuper::SetItemValue(int index, int32_t value) {
  if (!GetItemRecord(index)) return;
  setItemData(index, value, kValue);
}

int32_t CComboBoxSuper::GetItemValue(int index) const {
  // Being const, this does not create a record as GetItemRecord does.
  if (index < 0 || index >= count() || !itemData(index, kHasRecord).toBool()) return 0;
  return itemData(index, kValue).toInt();
}

int CComboBoxSuper::GetColumnWidth(int column) const {
  return column >= 0 && column < GetColumnCount() ? m_columnWidths[column] : 0;
}

void CComboBoxSuper::SetColumnCount(int n) {
  // Earlier widths are discarded, and a negative count gives no columns.
  m_columnWidths.assign(n > 0 ? n : 0, 50);
  update();
}

void CComboBoxSuper::SetColumnWidth(int column, int width) {
  if (column < 0 || column >= GetColumnCount()) return;
  m_columnWidths[column] = width;
  update();
}

void CComboBoxSuper::SetItemHeight(int height) {
  m_nItemHeight = height;
  update();
}

void CComboBoxSuper::DrawItem(QPainter& p, const QRect& rect, int index, bool selected) const {
  // Also covers the closed box with nothing selected, where the index is -1.
  if (count() == 0 || index < 0 || index >= count()) return;
  // The painter is shared with the caller, so the font, pen and clip set below must be undone by
  // the restore at the end.
  p.save();
  const QPalette& pal = palette();
  p.fillRect(rect, selected ? pal.highlight() : pal.base());
  const bool hasRecord = itemData(index, kHasRecord).toBool();
  const int image = hasRecord ? itemData(index, kImage).toInt() : -1;
  int textLeft = rect.left();
  if (m_bShowImages && !m_images.empty() && image >= 0 && image < static_cast<int>(m_images.size())) {
    const QPixmap& pm = m_images[image];
    // Centres the image vertically: a 16-pixel image in a 20-pixel row starts 2 pixels down. A
    // taller one starts at the top.
    int y = rect.top() + (rect.height() > pm.height() ? (rect.height() - pm.height()) / 2 : 0);
    p.drawPixmap(rect.left(), y, pm);
    // The text moves by the first image's width whichever image is shown, which relies on all
    // images having one size.
    textLeft += m_images.front().width();
  }
  QFont font = p.font();
  if (hasRecord && itemData(index, kBold).toBool()) font.setWeight(QFont::Bold);
  p.setFont(font);
  uint32_t color = hasRecord ? itemData(index, kColor).toUInt() : 0;
  uint32_t highlightText = ToColorRef(pal.highlightedText().color());
  p.setPen(FromColorRef(ui::ComboItemTextColor(selected, color, highlightText)));
  // With columns 60 and 40, the item at x 0 and a 16-pixel image, the one separator is at 60 and
  // the text spans 17 to 59.
  ui::SComboItemLayout layout = ui::LayoutComboItem(rect, textLeft, m_columnWidths);
  if (!layout.separatorsX.empty()) {
    QPen textPen = p.pen();
    p.setPen(QColor(192, 192, 192));
    for (int x : layout.separatorsX) p.drawLine(x, rect.top(), x, rect.bottom());
    p.setPen(textPen);
  }
  // Cuts off long text at the column's edge instead of letting it run over the next column.
  p.setClipRect(layout.textRect);
  p.drawText(layout.textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, itemText(index));
  p.restore();
}

void CComboBoxSuper::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionComboBox opt;
  initStyleOption(&opt);
  // Text and icon are removed from the option so that the style draws just the box; DrawItem
  // supplies the content.
  opt.currentText.clear();
  opt.currentIcon = QIcon();
  painter.drawComplexControl(QStyle::CC_ComboBox, opt);
  QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
  DrawItem(painter, field, currentIndex(), false);
}

void CComboBoxLayer::SelectCurrentLayer() {
  if (!m_pView) return;
  const int layer = m_pView->GetCurrentLayerIndex();
  for (int i = 0; i < count(); ++i) {
    // If no item matches, the selection stays as it was. An item without a record reads as 0 and
    // therefore matches layer 0.
    if (GetItemValue(i) == layer) {
      setCurrentIndex(i);
      return;
    }
  }
}

// x counts from the left edge of the edit field. For example, 45 falls in icon column 2 and gives
// ToggleLock, while 160 gives OpenList and returns false. Without a view or a selected item the
// click is not taken either.
bool CComboBoxLayer::OnLButtonDown(int x) {
  ui::LayerPickerAction action = ui::LayerPickerActionAt(x);
  if (!m_pView || action == ui::LayerPickerAction::OpenList || currentIndex() < 0) return false;
  m_pView->OnLayerPickerAction(GetItemValue(currentIndex()), action);
  update();
  return true;
}

void CComboBoxLayer::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    // The field's left edge is subtracted because the icon columns are measured from there, not
    // from the widget's frame.
    if (OnLButtonDown(event->position().toPoint().x() - field.left())) {
      event->accept();
      return;
    }
  }
  // Clicks that the strip did not take get the usual handling, which opens the list.
  CComboBoxSuper::mousePressEvent(event);
}
