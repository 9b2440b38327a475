// The typeface list: filling, item height and drawing each name in its own face.
#include "cad/dialogs/FontNameCombo.h"

#include <QAbstractItemView>
#include <QFontDatabase>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>

namespace {

// Lists the installed scalable typefaces in a combo box and paints each row in its own face. Fill
// stores a QFont per row under Qt::UserRole; the delegate reads it to draw the row, and
// GetSelectedLogFont hands it to the caller. The selection colours live in the combo and are
// fetched at every paint, so a change shows at the next repaint. The list stays empty until the
// event loop first runs after construction, unless Fill is called directly.
class CFontItemDelegate : public QStyledItemDelegate {
 public:
  explicit CFontItemDelegate(CFontNameCombo* combo) : QStyledItemDelegate(combo), m_combo(combo) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // Takes only the width from the base class, so a face with tall metrics cannot stretch its
    // row.
    return QSize(QStyledItemDelegate::sizeHint(option, index).width(), CFontNameCombo::kItemHeight);
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->fillRect(option.rect,
                      selected ? m_combo->GetSelectedBackground() : option.palette.base().color());
    painter->setPen(selected ? m_combo->GetSelectedText() : option.palette.text().color());
    QFont font = index.data(Qt::UserRole).value<QFont>();
    // The stored font carries no list size, so it is set on this copy at each paint.
    font.setPointSize(CFontNameCombo::kItemPointSize);
    painter->setFont(font);
    painter->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
  }

 private:
  CFontNameCombo* m_combo;
};

}  // namespace

CFontNameCombo::CFontNameCombo(QWidget* parent) : QComboBox(parent) {
  setEditable(false);
  setItemDelegate(new CFontItemDelegate(this));
  m_selectedBackground = palette().highlight().color();
  m_selectedText = palette().highlightedText().color();
  // Passing this as the context drops the pending call if the combo is destroyed first.
  QTimer::singleShot(0, this, &CFontNameCombo::Fill);
}

void CFontNameCombo::Fill() {
  clear();
  QStringList families = QFontDatabase::families();
  families.sort(Qt::CaseInsensitive);
  for (const QString& family : families) {
    if (!QFontDatabase::isScalable(family) || QFontDatabase::isPrivateFamily(family)) continue;
    QFont font(family);
    addItem(family, QVariant::fromValue(font));
  }
  m_bFilled = true;
}

void CFontNameCombo::SetSelectedColours(const QColor& background, const QColor& text) {
  m_selectedBackground = background;
  m_selectedText = text;
}

int CFontNameCombo::GetSelectedLogFont(QFont* font) const {
  const int index = currentIndex();
  if (index < 0) return -1;
  // A caller that wants just the index may pass null.
  if (font) {
    *font = itemData(index).value<QFont>();
    font->setPointSize(kItemPointSize);
  }
  return index;
}
