// The arrowhead style table, the drawing of one arrowhead through the render context and the
// corners of its DXF SOLID.
#include "drawing/model/Arrowhead.h"

#include <QBrush>
#include <QColor>
#include <QPainter>
#include <QPolygon>
#include <cmath>
#include <numbers>

#include "drawing/model/NameCompare.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/WorldToPixel.h"
#include "platform/StringTable.h"

namespace {

// Maps arrowhead style numbers to captions and keywords, and draws the figure for a style at a
// given tip. DrawArrowhead sets up an ArrowFrame, which places points by distance and angle from
// the tip in world units and converts them to pixels. The small helpers then fill or outline the
// figure on the context's painter. One style number indexes the keywords, the captions and the
// cases of the drawing switch, so their order must agree.
constexpr unsigned kIdsFirstCaption = 63634;
// The position in this list is the style number, and the caption resources follow the same order:
// DOT is entry 3 and takes caption 63634 + 3 = 63637. Inserting an entry in the middle would shift
// the styles after it.
constexpr const char* kKeywords[] = {"CLOSEDFILLED", "CLOSEDBLANK", "CLOSED",      "DOT",      "ARCHTICK",
                                     "OBLIQUE",      "OPEN",        "ORIGIN",      "ORIGIN2",  "OPEN90",
                                     "OPEN30",       "DOTSMALL",    "DOTBLANK",    "SMALL",    "BOXBLANK",
                                     "BOXFILLED",    "DATUMBLANK",  "DATUMFILLED", "INTEGRAL", "NONE"};
constexpr int kStyleCount = static_cast<int>(sizeof(kKeywords) / sizeof(kKeywords[0]));

// The angles and factors of the figures, as the arrowheads have always been drawn.
constexpr double kPiOver20 = std::numbers::pi / 20.0;
// Half the opening angle of the 30 degree arrowhead, since one side is drawn at plus and the other
// at minus this angle.
constexpr double kPiOver12 = std::numbers::pi / 12.0;
constexpr double k50Deg = 0.8726646259971648;
constexpr double k45Deg = std::numbers::pi / 4.0;
constexpr double k5Deg = 0.08726646259971647;
constexpr double kQuarterTurn = std::numbers::pi / 2.0;
constexpr double kPi = std::numbers::pi;

// The lowest byte is red and the third is blue, so 0x0000FF is pure red.
QColor ToQColor(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// World points of one arrowhead, converted to pixels one by one.
struct ArrowFrame {
  CRenderContext& ctx;
  const CWorldToPixel& map;
  CPoint2D tip;
  // The direction from the tip into the body.
  double a;

  // T + d u(phi).
  CPoint2D At(double d, double phi) const {
    // A negative distance gives the point mirrored through the tip, which the ticks, boxes and the
    // integral figure rely on.
    return CPoint2D(tip.x + d * std::cos(phi), tip.y + d * std::sin(phi));
  }
  QPoint Pixel(CPoint2D p) const { return QPoint(map.ToPixelX(p.x), map.ToPixelY(p.y)); }
  // The pixel rectangle of the circle of radius r around c, GDI-style (right and bottom excluded).
  QRect CircleRect(CPoint2D c, double r) const {
    CExtents2D world;
    world.Set(c.x - r, c.y - r, c.x + r, c.y + r);
    const CPixelRect pr = map.WorldToPixelRect(world);
    // A QRect built from two points includes both corners, hence the minus 1: pixel edges 10 and
    // 20 give columns 10 to 19, a width of 10.
    return QRect(QPoint(pr.left, pr.top), QPoint(pr.right - 1, pr.bottom - 1));
  }
};

// The brush colour of blank parts.
uint32_t BlankColour(const CRenderContext& ctx) {
  // Paper is taken as white, while on screen the fill matches the background, so a blank figure
  // covers the lines beneath it.
  return ctx.m_bPrinting || ctx.m_bPrintPreview ? 0xFFFFFFu : ctx.m_crBackground;
}

// Runs one primitive with a brush of the colour, then gives the painter its previous brush back.
template <class Primitive>
void WithBrush(QPainter& dc, uint32_t colour, Primitive primitive) {
  const QBrush previous = dc.brush();
  dc.setBrush(QBrush(ToQColor(colour)));
  primitive();
  dc.setBrush(previous);
}

// Only the brush changes, so the outline is still drawn with the painter's current pen and a blank
// figure keeps a visible edge.
void FillPolygon(const ArrowFrame& f, const CPoint2D* points, int count, uint32_t colour) {
  QPolygon polygon;
  for (int i = 0; i < count; ++i) polygon << f.Pixel(points[i]);
  QPainter& dc = *f.ctx.m_pDC;
  WithBrush(dc, colour, [&] { dc.drawPolygon(polygon); });
}

void Polyline(const ArrowFrame& f, const CPoint2D* points, int count) {
  for (int i = 0; i < count; ++i) {
    const QPoint p = f.Pixel(points[i]);
    if (i == 0)
      f.ctx.MoveTo(p.x(), p.y());
    else
      f.ctx.LineTo(p.x(), p.y());
  }
}

void FillCircle(const ArrowFrame& f, double r, uint32_t colour) {
  const QRect rect = f.CircleRect(f.tip, r);
  QPainter& dc = *f.ctx.m_pDC;
  WithBrush(dc, colour, [&] { dc.drawEllipse(rect); });
}

// Visual angle in 1/16 degree of a pixel point around the rectangle's centre (rows grow downward).
int PixelAngle16(const QRect& rect, QPoint p) {
  // The plus 1 makes up for QRect's inclusive right and bottom: columns 10 to 19 have their centre
  // at 15.
  const double cx = (rect.left() + rect.right() + 1) / 2.0, cy = (rect.top() + rect.bottom() + 1) / 2.0;
  const double deg = std::atan2(-(p.y() - cy), p.x() - cx) * 180.0 / kPi;
  // Qt's arc calls count in sixteenths of a degree, so 90 degrees is 1440.
  return static_cast<int>(std::lround(deg * 16.0));
}

// The arc primitive: counter-clockwise on the circle of the rectangle from the radial through
// `from` to the radial through `to`; coinciding radials give the whole circle.
void ArcOutline(const ArrowFrame& f, const QRect& rect, QPoint from, QPoint to) {
  const int start = PixelAngle16(rect, from);
  // The loop below brings the span into 1 to 5760. From 170 degrees (2720) to -170 degrees (-2720)
  // the difference is -5440, which becomes 320, or 20 degrees counter-clockwise.
  int span = PixelAngle16(rect, to) - start;
  while (span <= 0) span += 360 * 16;
  f.ctx.m_pDC->drawArc(rect, start, span);
}

void CircleOutline(const ArrowFrame& f, double r) {
  const QRect rect = f.CircleRect(f.tip, r);
  f.ctx.m_pDC->drawArc(rect, 0, 360 * 16);
}

}  // namespace

// Fills both lists in step, so an index found by keyword also fits the captions.
CArrowheadStyles::CArrowheadStyles() {
  m_captions.reserve(kStyleCount);
  m_keywords.reserve(kStyleCount);
  for (int i = 0; i < kStyleCount; ++i) {
    m_captions.push_back(platform::LoadString(kIdsFirstCaption + static_cast<unsigned>(i)));
    m_keywords.emplace_back(kKeywords[i]);
  }
}

std::string CArrowheadStyles::GetAt(int index) const {
  return index >= 0 && index < GetSize() ? m_captions[static_cast<size_t>(index)] : std::string();
}

std::string CArrowheadStyles::GetKeyword(int16_t index) const {
  // Index 0, negative values and values past the end all end in the fallback below, so the caller
  // gets a usable keyword for any number.
  if (index > 0 && index < static_cast<int>(m_keywords.size())) return m_keywords[static_cast<size_t>(index)];
  return kKeywords[ARROW_CLOSEDFILLED];
}

int CArrowheadStyles::IndexOfKeyword(const std::string& name) const {
  for (size_t i = 0; i < m_keywords.size(); ++i)
    if (EqualNoCase(m_keywords[i], name)) return static_cast<int>(i);
  // An unknown name gives the same index as CLOSEDFILLED, so a caller cannot tell the two apart.
  return 0;
}

void ArrowheadSolidCorners(double size, CPoint2D tip, double angle, double corners[4][2]) {
  // The angle points along the arrow towards its tip, so the body lies half a turn from it. Size
  // 10, tip (0, 0) and angle 0 give back corners near (-9.88, -1.56) and (-9.88, 1.56).
  const double a = angle + kPi;
  corners[0][0] = tip.x;
  corners[0][1] = tip.y;
  corners[1][0] = tip.x + size * std::cos(a + kPiOver20);
  corners[1][1] = tip.y + size * std::sin(a + kPiOver20);
  corners[2][0] = tip.x + size * std::cos(a - kPiOver20);
  corners[2][1] = tip.y + size * std::sin(a - kPiOver20);
  // The fourth corner repeats the tip, which reduces the four-cornered SOLID to a triangle.
  corners[3][0] = tip.x;
  corners[3][1] = tip.y;
}

void DrawArrowhead(CRenderContext& ctx, int style, double size, CPoint2D tip, double angle,
                   uint32_t fillColour) {
  // Without a painter or a mapping nothing is drawn.
  if (!ctx.m_pDC || !ctx.m_pMapping) return;
  const ArrowFrame f{ctx, *ctx.m_pMapping, CPoint2D(tip.x, tip.y), angle + kPi};
  const double a = f.a, s = size;
  const uint32_t blank = BlankColour(ctx);
  const CPoint2D T = f.tip;
  switch (style) {
    case ARROW_CLOSEDFILLED:
    case ARROW_CLOSEDBLANK:
    case ARROW_CLOSED: {
      // The tip stands at both ends so that the polyline of the unfilled style closes as well.
      const CPoint2D p[4] = {T, f.At(s, a + kPiOver20), f.At(s, a - kPiOver20), T};
      if (style == ARROW_CLOSED)
        Polyline(f, p, 4);
      else
        FillPolygon(f, p, 4, style == ARROW_CLOSEDFILLED ? fillColour : blank);
      break;
    }
    case ARROW_DOT:
      FillCircle(f, 0.5 * s, fillColour);
      break;
    case ARROW_ARCHTICK: {
      // Two points 10 degrees apart and their mirror images form a thin bar through the tip, 1.4
      // sizes long and slanted to the dimension line.
      const double r = 0.7 * s;
      const CPoint2D p1 = f.At(r, a + k50Deg), p2 = f.At(r, a + k45Deg - k5Deg);
      const CPoint2D p[5] = {p1, p2, f.At(-r, a + k50Deg), f.At(-r, a + k45Deg - k5Deg), p1};
      FillPolygon(f, p, 5, fillColour);
      break;
    }
    case ARROW_OBLIQUE: {
      const CPoint2D p[2] = {f.At(0.7 * s, a + k50Deg), f.At(-0.7 * s, a + k50Deg)};
      Polyline(f, p, 2);
      break;
    }
    case ARROW_OPEN:
    case ARROW_OPEN30: {
      const double w = style == ARROW_OPEN ? kPiOver20 : kPiOver12;
      const CPoint2D p[3] = {f.At(s, a + w), T, f.At(s, a - w)};
      Polyline(f, p, 3);
      break;
    }
    case ARROW_ORIGIN2:
      // Draws the inner circle, then falls through for the outer one, so this style has radii of
      // 0.25 and 0.5 sizes.
      CircleOutline(f, 0.25 * s);
      [[fallthrough]];
    case ARROW_ORIGIN:
      CircleOutline(f, 0.5 * s);
      break;
    case ARROW_DOTSMALL:
      FillCircle(f, 0.1 * s, fillColour);
      break;
    case ARROW_DOTBLANK:
      FillCircle(f, 0.5 * s, blank);
      break;
    case ARROW_SMALL:
      FillCircle(f, 0.1 * s, blank);
      break;
    case ARROW_BOXBLANK:
    case ARROW_BOXFILLED: {
      // Half the diagonal of a square centred on the tip. Size 10 gives corners 7.14 away and a
      // side of about 10.1.
      const double r = 0.714 * s;
      const CPoint2D p1 = f.At(r, a + k45Deg);
      const CPoint2D p[5] = {p1, f.At(r, a - k45Deg), f.At(-r, a + k45Deg), f.At(-r, a - k45Deg), p1};
      FillPolygon(f, p, 5, style == ARROW_BOXFILLED ? fillColour : blank);
      break;
    }
    case ARROW_DATUMBLANK:
    case ARROW_DATUMFILLED: {
      const CPoint2D p1 = f.At(s, a);
      // The base passes through the tip, 0.577 sizes to each side, and the apex lies one size into
      // the body. This makes the triangle nearly equilateral, with sides of about 1.155 sizes.
      const CPoint2D p[4] = {p1, f.At(0.577 * s, a - kQuarterTurn), f.At(0.577 * s, a + kQuarterTurn), p1};
      FillPolygon(f, p, 4, style == ARROW_DATUMFILLED ? fillColour : blank);
      break;
    }
    case ARROW_INTEGRAL: {
      // Two circles of half the size touch at the tip, one on each side. A quarter of each is
      // drawn, ending at the tip, and together they form an S-shaped curve. R at 45 degrees puts
      // the outer ends almost exactly on the circles, since 0.714 times cos 45 degrees is about
      // 0.505.
      const double r = 0.5 * s, R = 0.714 * s, c = a + k45Deg;
      const QRect first = f.CircleRect(f.At(-r, a), r);
      ArcOutline(f, first, f.Pixel(f.At(-R, c)), f.Pixel(T));
      const QRect second = f.CircleRect(f.At(r, a), r);
      ArcOutline(f, second, f.Pixel(f.At(R, c)), f.Pixel(T));
      break;
    }
    default:
      // Style 9 (right angle), 19 (none) and unknown styles have no figure.
      break;
  }
}
