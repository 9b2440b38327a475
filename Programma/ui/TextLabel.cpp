// Floating text labels, the screen-depth bitmap and the percentage values.
#include "ui/TextLabel.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>

#include "ui/DibSection.h"

namespace ui {

// Qt 6 uses the same scale, so 700 passes through unchanged. Zero or less gives the normal weight,
// and 1200 is cut to 1000.
QFont::Weight FontWeight(int weight) {
  if (weight <= 0) return QFont::Normal;
  return static_cast<QFont::Weight>(std::clamp(weight, 1, 1000));
}

std::vector<int> PercentComboValues() {
  std::vector<int> values;
  // This step gives 18 values and the next loop 11, so the combo has 29 entries.
  for (int v = 0; v <= 85; v += 5) values.push_back(v);
  for (int v = 90; v <= 100; ++v) values.push_back(v);
  return values;
}

void StyleTipLabel(CTextLabel& label, int kind) {
  if (kind == 1) label.m_crBackground = 0xffff80;
}

void DrawTipLabel(QPainter& dc, const CTextLabel& label) {
  const QRect extent = label.GetExtent(dc.device());
  // A label without lines has zero width and ends here, before the painter is touched.
  if (extent.isEmpty()) return;
  const uint32_t c = label.m_crBackground;
  dc.save();
  dc.setCompositionMode(QPainter::CompositionMode_SourceOver);
  dc.setFont(label.GetFont());
  dc.setPen(QPen(Qt::black, 0));
  // The lowest byte is red and the third is blue: the default 0xE1FFFF gives red 255, green 255,
  // blue 225.
  dc.setBrush(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
  // The extent's right and bottom lie outside the label, as the rectangle is drawn.
  dc.drawRect(extent.x(), extent.y(), extent.width() - 1, extent.height() - 1);
  const QFontMetrics metrics = dc.fontMetrics();
  int y = extent.y() + label.m_nHalfLineGap;
  for (const std::string& line : label.m_lines) {
    // drawText places the baseline, so the ascent is added to the top of the line. The step to the
    // next line must equal the one in GetExtent, or the text would leave the frame.
    dc.drawText(extent.x() + label.m_nMargin, y + metrics.ascent(), QString::fromStdString(line));
    y += metrics.height() + 2 * label.m_nHalfLineGap;
  }
  dc.restore();
}

}  // namespace ui

CTextLabel::CTextLabel() { SetFont("Verdana", 12, 100, false); }

void CTextLabel::SetFont(const std::string& faceName, int height, int weight, bool italic) {
  m_font = QFont(QString::fromStdString(faceName));
  // A height of 0 or less keeps the default size of the new QFont.
  if (height > 0) m_font.setPixelSize(height);
  m_font.setWeight(ui::FontWeight(weight));
  m_font.setItalic(italic);
}

QRect CTextLabel::GetExtent(QPaintDevice* device) const {
  QFontMetrics metrics = device ? QFontMetrics(m_font, device) : QFontMetrics(m_font);
  int widest = 0;
  int height = 0;
  for (const std::string& line : m_lines) {
    widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(line)));
    // Two lines of metric height 15 with a half gap of 1 add up to 2 * (15 + 2) = 34.
    height += metrics.height() + 2 * m_nHalfLineGap;
  }
  int width = m_lines.empty() ? 0 : 2 * m_nMargin + widest;
  return QRect(m_x, m_y, width, height);
}

bool CCompatibleBitmap::CreateForDC(QPaintDevice* device, int width, int height) {
  m_image = QImage();
  int depth = device ? device->depth() : 24;
  // Any depth outside these five becomes 32; a 30-bit screen is one case.
  if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24) depth = 32;
  m_image = ui::CreateDibSection(width, height, depth);
  return !m_image.isNull();
}
