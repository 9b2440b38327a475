// Text extents through QFontMetricsF with a cache of metrics per face, weight and pixel size.
#include "drawing/model/TextMetrics.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QString>
#include <algorithm>
#include <map>
#include <memory>
#include <tuple>

#include "drawing/model/FontSizeTable.h"
#include "drawing/model/TextStyle.h"
#include "drawing/model/ToleranceSymbols.h"

namespace {

using FontKey = std::tuple<std::string, bool, int>;

// Measuring runs on the user-interface thread only; the cache lives for the run because a font
// lookup costs far more than a measurement.
const QFontMetricsF& MetricsFor(const std::string& face, bool bold, int pixelHeight) {
  static std::map<FontKey, std::unique_ptr<QFontMetricsF>> cache;
  FontKey key{face, bold, pixelHeight};
  auto it = cache.find(key);
  if (it != cache.end()) return *it->second;
  QFont font(QString::fromStdString(face));
  font.setPixelSize(pixelHeight);
  font.setWeight(bold ? QFont::Black : QFont::Normal);
  font.setItalic(false);
  return *cache.emplace(std::move(key), std::make_unique<QFontMetricsF>(font)).first->second;
}

// Fonts exist only with a graphical application; a process without one (a headless tool)
// measures every text as empty.
bool HasFonts() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace

std::string StripUnderlineCodes(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 3, "%%u") == 0) {
      i += 2;
      continue;
    }
    out += text[i];
  }
  return out;
}

STextExtent MeasureFontText(const std::string& face, bool bold, int pixelHeight, const std::string& text) {
  if (!HasFonts()) return STextExtent();
  STextExtent e;
  const std::string plain = text.find("%%u") == std::string::npos ? text : StripUnderlineCodes(text);
  if (IsToleranceSymbolFace(face)) {
    // The symbol face is ours, not a font: one cell of the character height per symbol.
    const double h = std::max(1, pixelHeight);
    e.width = ToleranceSymbolTextWidth(plain, h);
    e.ascent = h * kToleranceSymbolAscent;
    e.descent = h * kToleranceSymbolDescent;
    e.height = h;
    return e;
  }
  const QFontMetricsF& metrics = MetricsFor(face, bold, std::max(1, pixelHeight));
  e.width = metrics.horizontalAdvance(QString::fromStdString(plain));
  e.ascent = metrics.ascent();
  e.descent = metrics.descent();
  e.height = e.ascent + e.descent;
  return e;
}

STextExtent MeasureTextExtent(const CTextStyle& style, const std::string& text, double fontSize) {
  if (!HasFonts()) return STextExtent();
  const double factor = g_FontSizeTable.GetFactor(style.m_strFontName);
  const bool bold = style.m_nFontStyle == 1 || style.m_nFontStyle == 3;
  return MeasureFontText(style.m_strFontName, bold, static_cast<int>(fontSize * factor), text);
}

void GetFontAscentDescent(const std::string& face, double* ascent, double* descent) {
  const STextExtent e = MeasureFontText(face, false, 100, std::string());
  if (ascent) *ascent = e.ascent / 100.0;
  if (descent) *descent = e.descent / 100.0;
}

int TextHitResolution(double extent, double tolerance) {
  if (!(tolerance > 0.0) || !(extent > 0.0)) return 0;
  return static_cast<int>(std::min(400.0, extent / tolerance * 10.0));
}
