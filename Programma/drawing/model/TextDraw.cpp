// Drawing of texts: single-line texts with alignment, underline switches, letter spacing and the
// text transform; texts placed character by character along their guide, checkered when selected;
// the pixel hit test.
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <vector>

#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityEdge.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/Segment2D.h"
#include "drawing/model/ShapeRecord.h"
#include "drawing/model/TextMetrics.h"
#include "drawing/model/ToleranceSymbols.h"
#include "drawing/model/WorldToPixel.h"
#include "kernel/GkEdgeEval.h"

namespace {

// Draws text entities through a render context and tests whether a point touches their ink.
// DrawText writes a single-line text at the layout point stored in its record. DrawPathText first
// fills m_pDashCache with a placed record per character and then writes from it; a cache that is
// not empty is reused as it stands, so it has to be emptied when the text, style or guide changes.
// Both write through DrawUnderlinedText, which can also collect glyph outlines for the selection
// checker. HitTestTextPixels draws a copy into a small picture and reads its pixels.
QColor ToColor(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

enum class HAlign { left, centre, right };
enum class VAlign { baseline, top, bottom };

// Tells which point of the text the layout point marks. Codes 4, 10, 11 and 12 have no vertical
// case of their own, because LayoutText has already moved their layout point to the baseline.
// Codes 0, 1, 2, 6 and 10 keep the defaults, left and baseline.
void AlignmentOf(int code, bool underline, HAlign* h, VAlign* v) {
  *v = VAlign::baseline;
  *h = HAlign::left;
  switch (code) {
    case 3:
    case 4:
    case 11:
      *h = HAlign::centre;
      break;
    case 5:
    case 12:
      *h = HAlign::right;
      break;
    case 7:
      *v = VAlign::top;
      break;
    case 8:
      *v = VAlign::top;
      *h = HAlign::centre;
      break;
    case 9:
      *v = VAlign::top;
      *h = HAlign::right;
      break;
    case 13:
      *v = VAlign::bottom;
      break;
    case 14:
      *v = VAlign::bottom;
      *h = HAlign::centre;
      break;
    case 15:
      *v = VAlign::bottom;
      *h = HAlign::right;
      break;
    default:
      break;
  }
  // Underlined texts are written piece by piece from their left end.
  if (underline) *h = HAlign::left;
}

// Writes the text at (x, y) in the painter's font, the point placed by the alignment; pieces
// between "%%u" switches toggle underlining through the context. With an outline, the glyphs'
// outlines go into it in device pixels instead of the picture (tolerance symbols, drawn as lines,
// are always drawn).
void DrawUnderlinedText(CRenderContext& ctx, double x, double y, const std::string& text, HAlign h, VAlign v,
                        QPainterPath* outline = nullptr) {
  QPainter& painter = *ctx.m_pDC;
  // Glyphs are mapped through the world transform that is current at this moment, since each
  // character of a path text has its own; afterwards they share device coordinates and can be
  // filled together.
  const auto write = [&](QPointF at, const QString& piece) {
    if (!outline) {
      painter.drawText(at, piece);
      return;
    }
    QPainterPath glyphs;
    glyphs.addText(at, painter.font(), piece);
    outline->addPath(painter.worldTransform().map(glyphs));
  };
  // Tolerance symbols have their own measuring and drawing functions, so the size comes from the
  // context's font record instead of Qt's metrics, and the underline switches are removed.
  if (IsToleranceSymbolFace(ctx.m_lf.faceName)) {
    const double size = std::abs(ctx.m_lf.height);
    const std::string plain = StripUnderlineCodes(text);
    const double advance = ToleranceSymbolTextWidth(plain, size);
    if (v == VAlign::top) y += size * kToleranceSymbolAscent;
    if (v == VAlign::bottom) y -= size * kToleranceSymbolDescent;
    if (h == HAlign::centre) x -= advance / 2.0;
    if (h == HAlign::right) x -= advance;
    DrawToleranceSymbolText(painter, x, y, plain, size);
    return;
  }
  const QFontMetricsF first(painter.font());
  // y grows downwards here: hanging the text from its top adds the ascent, standing it on its
  // bottom subtracts the descent.
  if (v == VAlign::top) y += first.ascent();
  if (v == VAlign::bottom) y -= first.descent();
  if (text.find("%%u") == std::string::npos) {
    const QString s = QString::fromStdString(text);
    const double advance = first.horizontalAdvance(s);
    if (h == HAlign::centre) x -= advance / 2.0;
    if (h == HAlign::right) x -= advance;
    write(QPointF(x, y), s);
    return;
  }
  // h plays no part from here on: AlignmentOf returns left for underlined texts, and LayoutText
  // has put their layout point at the left end.
  bool underline = false;
  size_t from = 0;
  // "ab%%ucd%%ue" is written as "ab", "cd" underlined and "e", each piece starting where the
  // measured advance of the one before it ended. A text that begins with the switch yields an
  // empty first piece, which moves x by nothing.
  for (;;) {
    const size_t at = text.find("%%u", from);
    const QString piece =
        QString::fromStdString(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
    write(QPointF(x, y), piece);
    x += QFontMetricsF(painter.font()).horizontalAdvance(piece);
    if (at == std::string::npos) break;
    underline = !underline;
    ctx.SetFontUnderline(underline ? 1 : 0);
    from = at + 3;
  }
  // An odd number of switches would otherwise leave the context underlining the next text.
  if (underline) ctx.SetFontUnderline(0);
}

// The point and tangent direction at the distance along a path; false off the path.
bool PointAlongPath(GkEdge* path, double distance, double* x, double* y, double* angle) {
  CCadEntity reader(-1);
  CSegment2DArray segments;
  if (distance < 0.0 || !reader.GetSegments(segments, false, path)) return false;
  double walked = 0.0;
  for (int i = 0; i < segments.GetSize(); ++i) {
    const CSegment2D* s = segments.GetAt(i);
    const double l = s->GetLength();
    // With segments of length 4 and 6, distance 7 falls in the second one at 3. A distance exactly
    // on a joint belongs to the segment that ends there, and a segment of zero length is passed
    // over because it has no direction.
    if (l >= distance - walked && l > 0.0) {
      if (!s->PointAtDistance(std::min(distance - walked, l), x, y)) return false;
      if (s->IsArc()) {
        // The tangent stands at a right angle to the radius, a quarter turn ahead for a
        // counter-clockwise sweep and behind for a clockwise one. At the rightmost point of a
        // counter-clockwise arc the radial angle is 0 and the tangent points straight up.
        const double radial = std::atan2(*y - s->centerY, *x - s->centerX);
        *angle = radial + (s->sweep >= 0.0 ? 1.5707963267948966 : -1.5707963267948966);
      } else {
        *angle = std::atan2(s->endY - s->startY, s->endX - s->startX);
      }
      return true;
    }
    walked += l;
  }
  // Distances beyond the end arrive here, so a character that overruns its guide is not placed.
  return false;
}

// A Latin-1 character code of the shape records from the text's UTF-8 form.
std::vector<int> CharacterCodes(const std::string& text) {
  std::vector<int> codes;
  // The loop runs over UTF-16 units, so a character outside the basic plane gives two '?' codes.
  for (QChar c : QString::fromStdString(text)) codes.push_back(c.unicode() < 256 ? c.unicode() : '?');
  return codes;
}

// The 50 % checker of a selected path text: the outline of its characters becomes the clip, and
// the entity's extents grown by the text height are filled with an 8 x 8 pattern of rows 0xAA and
// 0x55 whose set bits take the background colour and whose clear bits take the text colour, aligned
// to the device's pixels. The painter's state is restored afterwards.
void FillTextPathPattern(CRenderContext& ctx, QPainterPath outline, const CExtents2D& extents, double height,
                         uint32_t colour) {
  QPainter& painter = *ctx.m_pDC;
  const CWorldToPixel& map = *ctx.m_pMapping;
  // The extents are in drawing coordinates, so their corners need the view's transform and not the
  // one set for the last character.
  ctx.ApplyViewRotation();
  const QPolygonF corners = painter.worldTransform().map(QPolygonF(
      QRectF(QPointF(map.ToPixelX(extents.left - height), map.ToPixelY(extents.top + height)),
             QPointF(map.ToPixelX(extents.right + height), map.ToPixelY(extents.bottom - height)))));
  static constexpr uint8_t kRows[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
  QImage pattern(8, 8, QImage::Format_ARGB32);
  const QRgb ink = ToColor(colour).rgb(), paper = ToColor(ctx.m_crBackground).rgb();
  // Bit 7 is the leftmost pixel: row 0, 0xAA, starts with paper at x = 0 and ink at x = 1, and row
  // 1 starts the other way round.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) pattern.setPixel(x, y, (kRows[y] >> (7 - x)) & 1 ? paper : ink);
  painter.save();
  // The outline and the corners are already in device pixels, so a transform left in place would
  // be applied to them twice.
  painter.setWorldTransform(QTransform());
  painter.setBrushOrigin(0, 0);
  // With the odd-even rule, places where neighbouring characters overlap would become holes in the
  // clip.
  outline.setFillRule(Qt::WindingFill);
  painter.setClipPath(outline, Qt::IntersectClip);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QBrush(pattern));
  painter.drawPolygon(corners);
  painter.restore();
}

}  // namespace

void CCadEntity::DrawText(CRenderContext& ctx) {
  CTextData* data = GetTextData();
  if (!data || (m_nKind != KIND_TEXT && m_nKind != KIND_ATTRIBUTE) || !ctx.m_pDC || !ctx.m_pMapping) return;
  const CTextStyle& style = data->m_Style;
  const CWorldToPixel& map = *ctx.m_pMapping;
  if (std::abs(map.LengthToPixelsX(style.m_fHeight)) < ctx.m_nMinTextPixels || !ctx.m_bRenderTexts) return;
  if (!ctx.SelectTextFont(style)) return;
  const std::string& text = data->m_strText;
  const bool underline = text.find("%%u") != std::string::npos;
  HAlign h;
  VAlign v;
  AlignmentOf(data->m_nAlign, underline, &h, &v);
  QPainter& painter = *ctx.m_pDC;
  // The font is kept after SelectTextFont, so the end of the method brings back the selected font
  // without the letter spacing added for code 6.
  const QPen keepPen = painter.pen();
  const QFont keepFont = painter.font();
  painter.setPen(ToColor(ctx.GetEntityColor(*this)));
  const int length = static_cast<int>(QString::fromStdString(StripUnderlineCodes(text)).size());
  // Code 6 reaches the wanted width by letter spacing, the missing pixels shared among the length
  // - 1 gaps and truncated. With 100 pixels wanted, 82 measured and 5 letters, 18 / 4 = 4.5 gives
  // 4 per gap; a text that is too wide gets a negative spacing. One letter has no gap, and the
  // length test keeps it from dividing by zero.
  if (data->m_nAlign == 6 && length >= 2) {
    const double extent =
        QFontMetricsF(painter.font()).horizontalAdvance(QString::fromStdString(StripUnderlineCodes(text)));
    const int extra =
        static_cast<int>((std::abs(map.LengthToPixelsX(data->m_dWidth)) - extent) / (length - 1));
    QFont spaced = painter.font();
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, extra);
    painter.setFont(spaced);
  }
  // An upright, unrotated text of normal width is written directly at its pixel position. In other
  // cases the transform carries the layout point, so the text is then written at (0, 0).
  const bool plain = std::fabs(style.m_fObliqueAngle) <= 1e-7 && std::fabs(data->m_dAngle) <= 1e-7 &&
                     std::fabs(style.m_fWidthFactor - 1.0) <= 1e-7 && !style.m_bBackwards &&
                     !style.m_bUpsideDown && !ctx.m_bRotate;
  if (plain) {
    DrawUnderlinedText(ctx, map.ToPixelX(data->m_ptLayout.x), map.ToPixelY(data->m_ptLayout.y), text, h, v);
  } else {
    CTextStyle* keepStyle = ctx.m_pTextStyle;
    ctx.m_pTextStyle = &data->m_Style;
    ctx.ApplyTextTransform(data->m_ptLayout.x, data->m_ptLayout.y, data->m_dAngle);
    DrawUnderlinedText(ctx, 0.0, 0.0, text, h, v);
    ctx.ApplyViewRotation();
    ctx.m_pTextStyle = keepStyle;
  }
  painter.setFont(keepFont);
  painter.setPen(keepPen);
}

// Works in two stages: an empty cache is filled with placed characters, then the cache is drawn. A
// null or incomplete context stops after the first stage and still returns 1; 0 means that this is
// no path text or has no guide.
int CCadEntity::DrawPathText(CRenderContext* ctx) {
  CTextData* data = GetTextData();
  if (!data || m_nKind != KIND_PATH_TEXT || !m_pPath) return 0;
  const CTextStyle& style = data->m_Style;
  if (!m_pDashCache || m_pDashCache->IsEmpty()) {
    m_pDashCache = std::make_unique<CShapeRecordList>();
    const std::vector<int> codes = CharacterCodes(data->m_strText);
    const int n = static_cast<int>(codes.size());
    const double L = GkEdgeLength(m_pPath.get());
    const bool closed = EdgeIsClosed(m_pPath.get());
    const int align = data->m_nAlign;
    const bool spread = align == 0 || align == 1 || align == 6;
    double S = data->m_dWidth;
    // Apart from its sign, which gives the walking direction, S serves only for the start shift of
    // code 1: width 100 and 5 characters on an open guide give S = 25 and a start at 10.
    if (n > 1) S = data->m_dWidth / (spread ? (closed ? n : n - 1) : (closed ? n + 1 : n));
    double s0 = 0.0;
    bool forward = true;
    if (align == 1) {
      s0 = 0.4 * S;
    } else if (align == 3 || align == 4 || align == 8 || align == 11 || align == 14) {
      // A text of width 60 on a guide of length 100 starts at 20.
      s0 = (L - data->m_dWidth) / 2.0;
    } else if (align == 5 || align == 9 || align == 12 || align == 15) {
      // Right-aligned texts start at the guide's end and walk back, taking the last character
      // first, so they still read in the guide's direction.
      s0 = L;
      S = -S;
      forward = false;
    }
    if (style.m_bBackwards) forward = !forward;
    const double h = std::fabs(style.m_fHeight);
    // Characters are measured at an enlarged size of at least 30 and scaled back, so that small
    // heights lose less to rounding: height 2.5 gives k = 16. The h > 0 test matters, as zero
    // would double forever.
    double k = 1.0;
    while (h > 0.0 && h * k < 30.0) k *= 2.0;
    std::vector<double> advances(n);
    double total = 0.0;
    for (int i = 0; i < n; ++i) {
      const std::string one = QString(QChar(codes[i])).toStdString();
      const double w = MeasureTextExtent(style, one, h * k).width / k;
      advances[i] = S > 0.0 ? w : -w;
      total += w;
    }
    // The difference between the wanted width and the summed advances is shared over all n
    // characters: width 100, total 80 and n = 4 give 5 each. It is negative when the characters
    // are too wide, which pulls them together.
    double gap = n > 0 ? (data->m_dWidth - total) / n : 0.0;
    if (S < 0.0) gap = -gap;
    double pos = s0;
    const double offset = data->m_ptLayout.y;
    for (int j = 0; j < n; ++j) {
      const int i = forward ? j : n - 1 - j;
      double x = 0.0, y = 0.0, angle = 0.0;
      // A character is placed by the middle of its advance, which matches the centred writing
      // below. One that is off the guide or below SHAPE_FIRST_CHAR gets no record but still takes
      // up its room.
      if (PointAlongPath(m_pPath.get(), pos + advances[i] / 2.0, &x, &y, &angle) &&
          codes[i] >= SHAPE_FIRST_CHAR) {
        // Shifts along the normal to the left of the tangent: at angle 0 an offset of -2 moves the
        // character 2 units down.
        x -= offset * std::sin(angle);
        y += offset * std::cos(angle);
        m_pDashCache->AddChar(codes[i], x, y, angle);
      }
      pos += advances[i] + gap;
    }
  }
  if (!ctx || !ctx->m_pDC || !ctx->m_pMapping) return 1;
  CRenderContext& c = *ctx;
  // Below 8 pixels of height, or with texts switched off, the guide stands in for the characters.
  if (std::abs(c.m_pMapping->LengthToPixelsX(style.m_fHeight)) < 8 || !c.m_bRenderTexts) {
    DrawPathDirect(c, *c.m_pMapping, m_pPath.get());
    return 1;
  }
  if (IsSelected()) DrawPathDirect(c, *c.m_pMapping, m_pPath.get());
  if (!c.SelectTextFont(style)) return 1;
  QPainter& painter = *c.m_pDC;
  const QPen keepPen = painter.pen();
  painter.setPen(ToColor(c.GetEntityColor(*this)));
  // Only codes 7 to 9 need a vertical case; the shift of codes 4 and 10 to 15 is already in the
  // offset that LayoutPathText stored.
  const VAlign v = data->m_nAlign >= 7 && data->m_nAlign <= 9 ? VAlign::top : VAlign::baseline;
  CTextStyle* keepStyle = c.m_pTextStyle;
  c.m_pTextStyle = &data->m_Style;
  const CPoint2D origin = m_pDashCache->GetOrigin();
  // A selected path text writes its characters into an outline that its checker fills.
  QPainterPath outline;
  QPainterPath* into = IsSelected() ? &outline : nullptr;
  for (int i = 0; i < m_pDashCache->GetSize(); ++i) {
    const CShapeRecord* r = m_pDashCache->GetAt(i);
    if (r->m_nKind < SHAPE_FIRST_CHAR) continue;
    c.ApplyTextTransform(origin.x + r->m_x1, origin.y + r->m_y1, r->m_value);
    DrawUnderlinedText(c, 0.0, 0.0, QString(QChar(int(r->m_nKind))).toStdString(), HAlign::centre, v, into);
  }
  c.ApplyViewRotation();
  if (into && !outline.isEmpty())
    FillTextPathPattern(c, outline, GetExtents(), std::fabs(style.m_fHeight), c.GetEntityColor(*this));
  c.m_pTextStyle = keepStyle;
  painter.setPen(keepPen);
  return 1;
}

bool CCadEntity::HitTestTextPixels(double x, double y, double tolerance) const {
  if (!GetTextData() || tolerance <= 0.0) return false;
  const CExtents2D ext = GetExtents();
  const double W = ext.Width(), H = ext.Height(), m = std::max(W, H);
  // An empty text has no ink, and a frame of no size no picture.
  if (GetText().empty() || !(W > 0.0) || !(H > 0.0)) return false;
  const int n = TextHitResolution(m, tolerance);
  if (n < 1) return false;
  // The longer side gets n pixels: a 40 by 10 frame with n = 80 has scale 2 and a picture of 80 by
  // 20.
  const double scale = n / m;
  const int pw = static_cast<int>(W * scale + 0.5), ph = static_cast<int>(H * scale + 0.5);
  if (pw < 1 || ph < 1) return false;
  QImage picture(pw, ph, QImage::Format_RGB32);
  picture.fill(Qt::white);
  CRBKCurves drawing;
  CCadEntity* copy = drawing.AddNew(nullptr);
  copy->CopyFrom(*this);
  // The copy is drawn with the temporary drawing's layers, so neither the layer nor the flags of
  // the original affect the ink.
  copy->m_nLayer = 0;
  copy->m_wFlags = 0;
  CWorldToPixel map;
  map.SetMapping(0, 0, pw - 1, ph - 1, ext, 1, 0);
  {
    QPainter painter(&picture);
    // Without antialiasing the ink stays pure black, which the exact comparison with 0 below
    // relies on. The enclosing block ends the painter before the pixels are read.
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setRenderHint(QPainter::Antialiasing, false);
    CRenderContext ctx;
    ctx.m_pDC = &painter;
    ctx.m_pMapping = &map;
    // Ink is black whatever the text's colour.
    ctx.m_crForced = 0x000000;
    ctx.m_nMinTextPixels = 1;
    if (ctx.BeginDraw()) drawing.DrawAll(ctx);
    ctx.EndDraw();
  }
  const int x0 = map.ToPixelX(x - tolerance), x1 = map.ToPixelX(x + tolerance);
  const int y0 = map.ToPixelY(y + tolerance), y1 = map.ToPixelY(y - tolerance);
  // The y axis is flipped between drawing and picture, so min and max put the rows in order; the
  // part of the square outside the picture is skipped.
  for (int py = std::min(y0, y1); py <= std::max(y0, y1); ++py)
    for (int px = std::min(x0, x1); px <= std::max(x0, x1); ++px)
      if (picture.valid(px, py) && (picture.pixel(px, py) & 0xFFFFFF) == 0) return true;
  return false;
}
