// The DXF painter's texts: TEXT and MTEXT in one TrueType face, "%%" codes, MTEXT paragraphs with
// their formatting codes dropped, word wrap and the placement by justification.
#include <QFont>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <cctype>
#include <cmath>
#include <numbers>
#include <string>

#include "documents/dxf/DxfDrawingData.h"
#include "documents/dxf/DxfPaint.h"
#include "platform/TextEncoding.h"

namespace {

// Both kinds of text are drawn in this face; the style record only supplies a height, in
// FontHeight.
const char* const kDxfFontFace = "Times New Roman";

// Where a line of text goes: the point it hangs on, the anchor offsets along (u) and across (v) the text,
// and the alignment of the output.
struct Placement {
  // True hangs the line on the alignment point when OutputLine is told to use it, false on the
  // insertion point.
  bool atAlignment = false;
  // In pixels, before the turn by the text angle; a positive v lies below the line, as pixel y
  // grows downwards.
  double u = 0, v = 0;
  int horizontal = 0;  // 0 left, 1 centre, 2 right
  bool top = false;
};

// The high byte of the justification is the vertical choice and the low byte the horizontal one:
// 0x0301 gives vert 3 and horiz 1. The sizes are the measured line in pixels, hw and hh being the
// halves.
Placement Place(uint16_t justification, int w, int h, int hw, int hh) {
  const int vert = justification >> 8, horiz = justification & 0xFF;
  if (vert == 0 && horiz == 1) return {true, 0, 0.2 * h, 1, false};
  // Here u already moves the start back by the whole width, so horizontal stays 0; a 2 as well
  // would shift the line twice.
  if (vert == 0 && horiz == 2) return {true, -static_cast<double>(w), -0.8 * h, 0, true};
  if (vert == 0 && horiz == 4) return {true, -static_cast<double>(hw), -static_cast<double>(hh), 0, true};
  if (horiz <= 2) {
    if (vert == 1) return {true, 0, 0, horiz, false};
    if (vert == 2) return {true, 0, -static_cast<double>(hh), horiz, true};
    if (vert == 3) return {true, 0, -0.17 * h, horiz, true};
  }
  // Reached by plain left text (0, 0) and by pairs that no case above takes, such as vert 0 with
  // horiz 3 or 5.
  return {false, 0, 0.2 * h, 0, false};
}

// The font's height in pixels by the height rule (negative: character height); 0 when none applies.
int FontHeight(const DxfPaint& paint, const DxfText& body, const DxfXform& t) {
  const DxfView& v = paint.d.view;
  // A height of 2.5 at a combined scale of 4 pixels per unit gives trunc(2.5 * 4 * -1.5) = -15.
  double height = std::trunc(body.height * v.pixelsPerUnit * t.scaleY * v.zoom * -1.5);
  // Text without a height of its own takes the style's fixed height, read as points: 12 points at
  // 96 dpi give -16.
  if (body.height <= 0) {
    const DxfStyleRec* style = DxfStyleById(paint.d, body.styleId);
    if (!style) return 0;
    const double points = std::trunc(style->fixedHeight * v.pixelsPerUnit * t.scaleY * v.zoom);
    height = -std::round(points * paint.p.device()->logicalDpiY() / 72.0);
  }
  // Callers take 0 as "draw nothing", so text of one pixel or less is dropped; the upper bound
  // also keeps the cast to int in range.
  if (!std::isfinite(height) || std::abs(height) <= 1 || std::abs(height) > 100000) return 0;
  return static_cast<int>(height);
}

QFont MakeFont(int height, double stretch) {
  QFont font(QString::fromLatin1(kDxfFontFace));
  font.setPixelSize(std::abs(height));
  font.setStyleStrategy(QFont::NoAntialias);
  // Qt takes the stretch as a percentage, so 0.5 becomes 50; a stretch of 0 leaves the font's
  // normal width.
  if (stretch > 0) font.setStretch(std::clamp(static_cast<int>(stretch * 100), 1, 4000));
  return font;
}

// Draws a line of text at the pixel (px, py), placed by the justification at the text angle theta
// (radians) and turned by the escapement.
void OutputLine(DxfPaint& paint, const QFont& font, const QString& text, uint16_t justification, bool useP2,
                int p1x, int p1y, int p2x, int p2y, double theta, int escapementTenths) {
  const QFontMetrics fm(font, paint.p.device());
  const int w = fm.horizontalAdvance(text), h = fm.height();
  const Placement pl = Place(justification, w, h, w / 2, h / 2);
  const int px = pl.atAlignment && useP2 ? p2x : p1x, py = pl.atAlignment && useP2 ? p2y : p1y;
  // The offsets turn with the text: at 90 degrees a v of 10 moves the anchor 10 pixels to the
  // right instead of 10 down.
  const int ax = px + static_cast<int>(std::trunc(pl.u * std::cos(theta) + pl.v * std::sin(theta)));
  const int ay = py + static_cast<int>(std::trunc(-pl.u * std::sin(theta) + pl.v * std::cos(theta)));
  // Without the save and restore, the shift and turn of one line would add to those of the next.
  paint.p.save();
  paint.p.setFont(font);
  paint.p.translate(ax, ay);
  // QPainter turns clockwise for positive angles and the escapement counts the other way, hence
  // the minus: 900 tenths become -90 degrees.
  paint.p.rotate(-escapementTenths / 10.0);
  const double x = pl.horizontal == 1 ? -w / 2.0 : pl.horizontal == 2 ? -w : 0;
  // drawText expects the baseline: the ascent puts the top of the line on the anchor, the negative
  // descent its bottom.
  const double y = pl.top ? fm.ascent() : -fm.descent();
  paint.p.drawText(QPointF(x, y), text);
  paint.p.restore();
}

// The text colour by the layer and palette rules; false when the layer hides the text.
bool TextPen(DxfPaint& paint, const DxfEntHeader& header) {
  int colour;
  if (!DxfResolveLayerColour(paint.d, header, colour)) return false;
  paint.p.setPen(QColor::fromRgb(DxfEntityRgb(paint.d.view, colour)));
  paint.havePen = false;
  return true;
}

}  // namespace

// The result is UTF-8, as QString::fromStdString expects. "%%c20" becomes the diameter sign
// followed by "20", while the underline and overline switches leave nothing behind.
std::string DxfDecodeTextCodes(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    // The length test keeps s[i + 2] inside the string; a "%%" at the very end has no code letter
    // and is copied as it stands.
    if (s[i] == '%' && i + 2 < s.size() && s[i + 1] == '%') {
      const char c = s[i + 2];
      switch (c) {
        case 'c':
        case 'C':
          out += "\xC3\x98";
          break;
        case 'd':
        case 'D':
          out += "\xC2\xB0";
          break;
        case 'p':
        case 'P':
          out += "\xC2\xB1";
          break;
        case 'o':
        case 'O':
        case 'u':
        case 'U':
          break;
        default:
          // An unknown code loses its percent signs and keeps its letter, which also turns "%%%"
          // into a single percent sign.
          out += c;
          break;
      }
      i += 3;
    } else {
      out += s[i++];
    }
  }
  return out;
}

namespace {

// isxdigit is undefined for negative values, which a plain char can hold for non-ASCII bytes.
bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

std::vector<std::string> DxfMTextParagraphs(std::string_view text) {
  // Starting with one empty paragraph keeps back() valid, and an empty text still yields one
  // paragraph.
  std::vector<std::string> paragraphs(1);
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const char c = text[i];
    if (c == '{' || c == '}') {  // grouping of formats
      ++i;
      continue;
    }
    // A lone backslash at the end has no code letter and is kept as text.
    if (c != '\\' || i + 1 == n) {
      paragraphs.back() += c;
      ++i;
      continue;
    }
    const char code = text[i + 1];
    i += 2;
    switch (code) {
      case 'P':  // paragraph and column breaks
      case 'N':
        paragraphs.emplace_back();
        break;
      case '\\':
      case '{':
      case '}':
        paragraphs.back() += code;
        break;
      case '~':  // non-breaking space
        paragraphs.back() += ' ';
        break;
      case 'L':  // underline, overline and strike-through on and off, text wrap: no argument
      case 'l':
      case 'O':
      case 'o':
      case 'K':
      case 'k':
      case 'X':
        break;
      case 'U':  // \U+XXXX
        // The bound covers the plus sign and four digits, and the digit tests mean stoul gets only
        // input it can convert.
        if (i + 5 <= n && text[i] == '+' && IsHexDigit(text[i + 1]) && IsHexDigit(text[i + 2]) &&
            IsHexDigit(text[i + 3]) && IsHexDigit(text[i + 4])) {
          platform::AppendUtf8(paragraphs.back(), static_cast<uint32_t>(std::stoul(
                                                      std::string(text.substr(i + 1, 4)), nullptr, 16)));
          i += 5;
        }
        break;
      case 'S': {  // stacked text up to ";": top and bottom as "top/bottom"
        const size_t semi = text.find(';', i);
        const size_t end = semi == std::string_view::npos ? n : semi;
        // "\S1^2;" comes out as "1/2"; without a ";" the stack runs to the end of the text.
        for (size_t k = i; k < end; ++k)
          paragraphs.back() += (text[k] == '^' || text[k] == '#') ? '/' : text[k];
        i = semi == std::string_view::npos ? n : semi + 1;
        break;
      }
      default: {
        // A code with an argument (font, height, colour, width, spacing, alignment...) runs to its ";".
        const size_t semi = text.find(';', i);
        // "\H2.5;" vanishes whole; if no ";" follows, only the backslash and the letter are
        // dropped.
        if (semi != std::string_view::npos) i = semi + 1;
        break;
      }
    }
  }
  return paragraphs;
}

// Splits at each single space, so "a  b" gives "a", "" and "b". Joining the words with one space
// restores the original spacing.
std::vector<std::string> DxfMTextWords(std::string_view paragraph) {
  std::vector<std::string> words;
  size_t from = 0;
  while (true) {
    const size_t sp = paragraph.find(' ', from);
    words.emplace_back(
        paragraph.substr(from, sp == std::string_view::npos ? std::string_view::npos : sp - from));
    if (sp == std::string_view::npos) break;
    from = sp + 1;
  }
  return words;
}

void DxfDrawText(DxfPaint& paint, const DxfEntHeader& header, const DxfText& body, const DxfXform& t) {
  if (!TextPen(paint, header)) return;
  const int height = FontHeight(paint, body, t);
  if (height == 0) return;
  const double stretch = body.widthFactor > 0 ? body.widthFactor : 0;
  const double esc = std::trunc((t.rotation + body.rotation) * 10);
  if (!std::isfinite(esc)) return;
  // The remainder keeps the sign and brings the angle into int range: 370 degrees are 3700 tenths
  // and leave 100.
  const int escapement = static_cast<int>(std::fmod(esc, 3600.0));
  const QFont font = MakeFont(height, stretch);
  const double r = t.rotation * std::numbers::pi / 180.0, c = std::cos(r), s = std::sin(r);
  // Turns the point by the insert's rotation, then scales and shifts it, and only then converts it
  // to pixels.
  const auto pixel = [&](const DxfPoint& pt, int& px, int& py) {
    const double x = (c * pt.x - s * pt.y) * t.scaleX + t.offX, y = (s * pt.x + c * pt.y) * t.scaleY + t.offY;
    DxfToPixel(paint.d.view, x, y, px, py);
  };
  int p1x, p1y, p2x, p2y;
  pixel(body.insertion, p1x, p1y);
  pixel(body.alignment, p2x, p2y);
  OutputLine(paint, font, QString::fromStdString(DxfDecodeTextCodes(body.text)), body.justification, true,
             p1x, p1y, p2x, p2y, body.rotation * std::numbers::pi / 180.0, escapement);
}

// The angle is in radians here, whereas DxfDrawText reads the same rotation field as degrees. With
// a rotation near zero, the alignment point serves as a direction vector: (0, 2) gives a quarter
// turn.
double DxfMTextAngle(const DxfText& body) {
  if (std::abs(body.rotation) < 1e-6 &&
      (std::abs(body.alignment.x) > 1e-6 || std::abs(body.alignment.y) > 1e-6))
    return std::atan2(body.alignment.y, body.alignment.x);
  return body.rotation;
}

void DxfDrawMText(DxfPaint& paint, const DxfEntHeader& header, const DxfText& body, const DxfXform& t) {
  const double phi = DxfMTextAngle(body);
  if (!std::isfinite(phi) || !TextPen(paint, header)) return;
  const int height = FontHeight(paint, body, t);
  if (height == 0) return;
  // Radians to tenths of a degree: 0.5 gives 286.47, cut to 286.
  const int escapement = static_cast<int>(std::fmod(std::trunc(phi * 1800 / std::numbers::pi), 3600.0));
  const QFont font = MakeFont(height, 0);
  const QFontMetrics fm(font, paint.p.device());
  const DxfView& v = paint.d.view;
  // For MTEXT the widthFactor field is the wrap width in drawing units, not a stretch, which is
  // why MakeFont gets 0 above.
  const double wrap = std::trunc(body.widthFactor * v.pixelsPerUnit * t.scaleX * v.zoom);
  // One line step, at right angles to the text: height 2 at angle 0 gives (0, -3).
  const double stepX = 1.5 * body.height * std::sin(phi), stepY = -1.5 * body.height * std::cos(phi);
  int line = 0;
  const auto draw = [&](const QString& text) {
    const double x = (body.insertion.x + line * stepX) * t.scaleX + t.offX;
    const double y = (body.insertion.y + line * stepY) * t.scaleY + t.offY;
    int px, py;
    DxfToPixel(v, x, y, px, py);
    // The same pixel is passed as both points, so the placement's choice between them has no
    // effect.
    OutputLine(paint, font, text, body.justification, true, px, py, px, py, phi, escapement);
    ++line;
  };
  // The paragraphs own their characters, so the decoded temporary need not outlive this call.
  for (const std::string& para : DxfMTextParagraphs(DxfDecodeTextCodes(body.text))) {
    // True for zero and for NaN: such a paragraph is drawn as one line, without wrapping.
    if (!(wrap > 0) && !(wrap < 0)) {
      draw(QString::fromStdString(para));
      continue;
    }
    QString current;
    // A flag is needed because the first word can itself be empty, when the paragraph starts with
    // a space.
    bool started = false;
    for (const std::string& word : DxfMTextWords(para)) {
      const QString w = QString::fromStdString(word);
      if (!started) {
        current = w;
        started = true;
        continue;
      }
      const QString longer = current + QLatin1Char(' ') + w;
      if (fm.horizontalAdvance(longer) <= wrap) {
        current = longer;
      } else {
        // A word wider than the wrap width is not split; it starts a line and runs past the edge.
        draw(current);
        current = w;
      }
    }
    // Draws the last line; an empty paragraph also gets here and moves the following text down one
    // line.
    draw(current);
  }
}
