// The table of the 256 drawing colour indexes, its ".cco" files and swatches.
#include "drawing/model/ColorTable.h"

#include <QPainter>
#include <algorithm>

#include "drawing/model/TableFile.h"
#include "platform/BinaryStream.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"

namespace {

// HSV to RGB with every channel truncated toward zero; hue in steps of 15 degrees.
COLORREF HsvEntry(int hueStep, double v, double s) {
  // Four steps make one 60-degree sector, so n is the sector (0 to 5 for steps 0 to 23) and f is
  // how far into it the hue lies: 0, 0.25, 0.5 or 0.75.
  int n = hueStep / 4;
  double f = (hueStep % 4) / 4.0;
  // a is the lowest channel, b falls and c rises across the sector. Step 1 with v 255 and s 1
  // gives a = 0 and c = 63.75, so case 0 yields (255, 63, 0).
  double a = v * (1 - s), b = v * (1 - s * f), c = v * (1 - s * (1 - f));
  double r = 0, g = 0, bl = 0;
  switch (n) {
    case 0:
      r = v;
      g = c;
      bl = a;
      break;
    case 1:
      r = b;
      g = v;
      bl = a;
      break;
    case 2:
      r = a;
      g = v;
      bl = c;
      break;
    case 3:
      r = a;
      g = b;
      bl = v;
      break;
    case 4:
      r = c;
      g = a;
      bl = v;
      break;
    default:
      r = v;
      g = a;
      bl = b;
      break;
  }
  return MakeRgb(static_cast<int>(r), static_cast<int>(g), static_cast<int>(bl));
}

std::array<COLORREF, CColorTable::kSize> BuildDefaultTable() {
  std::array<COLORREF, CColorTable::kSize> t{};
  const COLORREF first[10] = {MakeRgb(0, 0, 0),      MakeRgb(255, 0, 0),   MakeRgb(255, 255, 0),
                              MakeRgb(0, 255, 0),    MakeRgb(0, 255, 255), MakeRgb(0, 0, 255),
                              MakeRgb(255, 0, 255),  MakeRgb(0, 0, 0),     MakeRgb(128, 128, 128),
                              MakeRgb(192, 192, 192)};
  std::copy(std::begin(first), std::end(first), t.begin());
  const double levels[5] = {255, 204, 153, 127, 76};
  // Fills 10 to 249: ten entries per hue, paired by level, with full saturation on the even index
  // and half on the odd. Hue 23, level 4, p 1 lands on 10 + 230 + 8 + 1 = 249.
  for (int h = 0; h < 24; ++h)
    for (int k = 0; k < 5; ++k)
      for (int p = 0; p < 2; ++p) t[10 + 10 * h + 2 * k + p] = HsvEntry(h, levels[k], p ? 0.5 : 1.0);
  // The one entry of the program's table that departs from the rule.
  t[101] = MakeRgb(127, 255, 129);
  const int greys[6] = {51, 91, 132, 173, 214, 255};
  for (int i = 0; i < 6; ++i) t[250 + i] = MakeRgb(greys[i], greys[i], greys[i]);
  return t;
}

}  // namespace

const std::array<COLORREF, CColorTable::kSize>& CColorTable::DefaultTable() {
  // Built once on the first call; the constructor and ResetColors copy it, so edits to a table
  // never reach the defaults.
  static const std::array<COLORREF, kSize> table = BuildDefaultTable();
  return table;
}

CColorTable::CColorTable() : m_table(DefaultTable()) {}

COLORREF CColorTable::GetColor(int index) const { return InRange(index) ? m_table[index] : 0; }

void CColorTable::SetColor(int index, COLORREF color) {
  if (InRange(index)) m_table[index] = color;
}

bool CColorTable::IsPaletteColor(COLORREF color) const {
  // Compares all 32 bits, including the top byte, which LoadColors takes from the file.
  return std::find(m_table.begin(), m_table.end(), color) != m_table.end();
}

// Overwrites whatever both entries held. ResetColors and LoadColors replace them in turn, so the
// background has to be set again afterwards.
void CColorTable::SetBackgroundWhite(bool white) { m_table[0] = m_table[7] = white ? 0xFFFFFFu : 0u; }

std::string CColorTable::GetColorName(int index, bool whiteBackground) {
  // On a white background index 7 shares the name of index 0.
  if (index == 7 && whiteBackground) index = 0;
  if (index >= 0 && index <= 9) return platform::LoadString("IDS_COLOR_NAME_" + std::to_string(index));
  return platform::FormatC(platform::LoadString("IDS_COLOR_NAME_N").c_str(), index);
}

void CColorTable::FlagUsedColors(std::span<const SColorUse> uses) {
  // Clearing first also drops marks made through MarkUsed, so extra marks belong after this call.
  m_usedLine.fill(0);
  m_usedFill.fill(0);
  for (const SColorUse& use : uses) {
    if (InRange(use.color)) m_usedLine[use.color] = 1;
    // The fill colour counts only for regions; other kinds mark just their line colour.
    if (use.kind == kRegionKind && InRange(use.fillColor)) m_usedFill[use.fillColor] = 1;
  }
}

void CColorTable::MarkUsed(int index, bool fill) {
  if (InRange(index)) (fill ? m_usedFill : m_usedLine)[index] = 1;
}

bool CColorTable::LoadColors(const std::string& path) {
  return LoadTableFile(path, [this](platform::CBinaryStream& file) {
    // kFileBytes must not exceed four times the table size, since i / 4 indexes m_table unchecked.
    uint8_t bytes[kFileBytes];
    const size_t n = file.Read(bytes, sizeof bytes);
    // The bytes lie over the table in file order: entry i is bytes 4i..4i+3, little-endian.
    for (size_t i = 0; i < n; ++i) {
      COLORREF& entry = m_table[i / 4];
      const int shift = static_cast<int>(i % 4) * 8;
      entry = (entry & ~(0xFFu << shift)) | (static_cast<COLORREF>(bytes[i]) << shift);
    }
    return platform::EReadStatus::ok;
  });
}

bool CColorTable::SaveColors(const std::string& path) const {
  return WriteTableFile(path, [this](platform::CBinaryStream& file) {
    for (COLORREF c : m_table) platform::WriteUInt32(file, c);
  });
}

void CColorTable::ResetColors() { m_table = DefaultTable(); }

QImage CColorTable::CreateColorBitmap(int index, int width, int height, int margin, bool split,
                                      QRgb windowColor) const {
  if (width <= 0 || height <= 0) return QImage();
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(windowColor);
  QPainter p(&image);
  // Both corners are inclusive: width 20 with margin 2 spans pixels 2 to 17.
  const QRect inner(QPoint(margin, margin), QPoint(width - margin - 1, height - margin - 1));
  if (index == 7 && split) {
    // Upper-right triangle black, lower-left white with a black outline.
    p.setPen(Qt::black);
    p.setBrush(Qt::black);
    p.drawPolygon(QPolygon({inner.topLeft(), inner.topRight(), inner.bottomRight()}));
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygon({inner.topLeft(), inner.bottomLeft(), inner.bottomRight()}));
  } else {
    COLORREF c = GetColor(index);
    p.setPen(Qt::black);
    p.setBrush(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
    // An outlined drawRect covers one pixel more than its size each way, so the shrink keeps the
    // border inside inner.
    p.drawRect(inner.adjusted(0, 0, -1, -1));
  }
  return image;
}

int ParseColorIndexText(const std::string& text, const std::string& byLayer, const std::string& byBlock,
                        const std::string& byBoundary) {
  if (text == byBlock) return kColorByBlock;
  if (text == byLayer || text == byBoundary) return kColorByLayer;
  long value = platform::StrToLongC(text.c_str());
  // Clamped while still a long, so narrowing cannot wrap: 300 becomes 255 and -5 becomes 0.
  return static_cast<int>(std::clamp<long>(value, 0, 255));
}
