// A label painted in a font of its own, and the percentage combo filler.
#include "ui/FontLabel.h"

#include <QComboBox>
#include <QPainter>

#include "ui/DibSection.h"
#include "ui/TextLabel.h"

namespace {

QColor FromColorRef(uint32_t c) { return QColor(ui::ColorRefToRgb(c)); }

}  // namespace

CFontLabel::CFontLabel(QWidget* parent) : QLabel(parent) {}

// Alignment is settled in order: 32 centres and outranks the rest, otherwise the whole flags value
// is compared with 128. So 5 gives bold, underlined and left, 129 gives bold and right, and 160 is
// centred.
void CFontLabel::SetLabelFont(const std::string& faceName, int height, unsigned textColor, int flags) {
  m_strFaceName = faceName;
  m_nHeight = height;
  m_crText = textColor;
  m_bBold = flags & 1;
  m_bItalic = flags & 2;
  m_bUnderline = flags & 4;
  m_bStrikeOut = flags & 8;
  m_bAntialiased = flags & 16;
  m_bCentre = flags & 32;
  m_bLeft = !m_bCentre && flags < 128;
  m_bRight = !m_bCentre && !m_bLeft;
  update();
}

void CFontLabel::SetCustomBackground(unsigned color) {
  m_bCustomBackground = true;
  m_crBackground = color;
  update();
}

Qt::Alignment CFontLabel::GetTextAlignment() const {
  if (m_bCentre) return Qt::AlignHCenter;
  return m_bRight ? Qt::AlignRight : Qt::AlignLeft;
}

// The family name is only a request that Qt may substitute. A height of zero or less leaves Qt's
// default size, since a pixel size must be positive.
QFont CFontLabel::MakeFont() const {
  QFont font(QString::fromStdString(m_strFaceName));
  if (m_nHeight > 0) font.setPixelSize(m_nHeight);
  font.setWeight(m_bBold ? QFont::Black : QFont::Normal);
  font.setItalic(m_bItalic);
  font.setUnderline(m_bUnderline);
  font.setStrikeOut(m_bStrikeOut);
  font.setStyleStrategy(m_bAntialiased ? QFont::PreferAntialias : QFont::PreferDefault);
  return font;
}

// Replaces QLabel's own painting, so the label's alignment, indent and pixmap have no effect here.
// Without a custom background the palette's button colour fills the label.
void CFontLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), m_bCustomBackground ? FromColorRef(m_crBackground) : palette().button().color());
  p.setFont(MakeFont());
  p.setPen(FromColorRef(m_crText));
  p.drawText(rect(), static_cast<int>(GetTextAlignment() | Qt::TextWordWrap), text());
}

void FillPercentCombo(QComboBox* combo) {
  // Has to be read before clear(), which empties the current text.
  const QString previous = combo->currentText();
  combo->clear();
  for (int v : ui::PercentComboValues()) combo->addItem(QString("%1%").arg(v), v);
  int found = combo->findText(previous, Qt::MatchStartsWith);
  // A text that no item begins with, such as "7%", falls back to the first item.
  combo->setCurrentIndex(found >= 0 ? found : 0);
}
