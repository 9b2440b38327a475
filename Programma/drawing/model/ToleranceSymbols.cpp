// Outlines of the tolerance symbol face, drawn for this program in a unit cell.
#include "drawing/model/ToleranceSymbols.h"

#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Symbol codes of the face.
enum : uint8_t {
  // These values are stored in the frame's symbol bytes and written to the stream, so renumbering
  // them would change the symbols of saved drawings.
  SYM_STRAIGHTNESS = 'A',
  SYM_FLATNESS = 'B',
  SYM_CIRCULARITY = 'C',
  SYM_CYLINDRICITY = 'D',
  SYM_LINE_PROFILE = 'E',
  SYM_SURFACE_PROFILE = 'F',
  SYM_PARALLELISM = 'G',
  SYM_PERPENDICULARITY = 'H',
  SYM_ANGULARITY = 'I',
  SYM_POSITION = 'J',
  SYM_CONCENTRICITY = 'K',
  SYM_SYMMETRY = 'L',
  SYM_CIRCULAR_RUNOUT = 'M',
  SYM_TOTAL_RUNOUT = 'N',
  SYM_DIAMETER = 'O',
  SYM_MAXIMUM_MATERIAL = 'P',
  SYM_LEAST_MATERIAL = 'Q',
  SYM_FEATURE_SIZE = 'R',
  SYM_PROJECTED_ZONE = 'S',
};

// The glyphs' box: a margin on each side of the unit cell, from the baseline to the ascent.
constexpr double kLo = 0.12, kHi = 0.88, kTop = 0.72;
constexpr double kMidX = 0.5, kMidY = 0.36, kRadius = 0.34;

void Line(QPainterPath& p, double x1, double y1, double x2, double y2) {
  // Starts a new subpath, so strokes added one after another are not joined.
  p.moveTo(x1, y1);
  p.lineTo(x2, y2);
}

void Circle(QPainterPath& p, double cx, double cy, double r) { p.addEllipse(QPointF(cx, cy), r, r); }

// An arc over the top from angle a0 to a1 (degrees, counter-clockwise with y up).
void Arc(QPainterPath& p, double cx, double cy, double r, double a0, double a1) {
  // Sixteen chords, hence seventeen points with both ends included. An end angle below the start
  // angle runs clockwise.
  const int steps = 16;
  for (int i = 0; i <= steps; ++i) {
    const double a = (a0 + (a1 - a0) * i / steps) * std::numbers::pi / 180.0;
    const QPointF q(cx + r * std::cos(a), cy + r * std::sin(a));
    if (i == 0)
      p.moveTo(q);
    else
      p.lineTo(q);
  }
}

// A short arrow from (x, y0) up to (x, y1) with an open head.
void Arrow(QPainterPath& p, double x, double y0, double y1) {
  Line(p, x, y0, x, y1);
  // The head reaches 0.08 to each side and 0.14 below the tip, so it fits only an arrow that
  // points up.
  Line(p, x - 0.08, y1 - 0.14, x, y1);
  Line(p, x + 0.08, y1 - 0.14, x, y1);
}

// A circled letter drawn in strokes: M, L, S or P.
void CircledLetter(QPainterPath& p, uint8_t code) {
  Circle(p, kMidX, kMidY, kRadius);
  // Left, right, bottom and top of the letter. The corners lie about 0.23 from the centre, well
  // inside the circle of 0.34.
  const double l = 0.34, r = 0.66, b = 0.2, t = 0.52;
  switch (code) {
    case SYM_MAXIMUM_MATERIAL:
      p.moveTo(l, b);
      p.lineTo(l, t);
      p.lineTo(kMidX, 0.32);
      p.lineTo(r, t);
      p.lineTo(r, b);
      break;
    case SYM_LEAST_MATERIAL:
      p.moveTo(0.4, t);
      p.lineTo(0.4, b);
      p.lineTo(0.62, b);
      break;
    case SYM_FEATURE_SIZE:
      // The upper arc ends at (0.5, 0.36), where the lower one begins; the second then runs
      // clockwise, which gives the S its reversed curve.
      Arc(p, 0.5, 0.44, 0.08, 0.0, 270.0);
      Arc(p, 0.5, 0.28, 0.08, 90.0, -180.0);
      break;
    case SYM_PROJECTED_ZONE:
      p.moveTo(0.4, b);
      p.lineTo(0.4, t);
      p.lineTo(0.54, t);
      // Arc opens a new subpath, so its start must meet the stroke before it: 0.44 + 0.08 is 0.52,
      // the height of t. It ends at (0.54, 0.36), from where the last line returns to the stem.
      Arc(p, 0.54, 0.44, 0.08, 90.0, -90.0);
      p.lineTo(0.4, 0.36);
      break;
    default:
      break;
  }
}

}  // namespace

const std::vector<SToleranceSymbol>& GetToleranceSymbols() {
  // Built on the first call and kept for the run, so the returned reference stays valid.
  static const std::vector<SToleranceSymbol> symbols = {
      {SYM_STRAIGHTNESS, "straightness"},
      {SYM_FLATNESS, "flatness"},
      {SYM_CIRCULARITY, "circularity"},
      {SYM_CYLINDRICITY, "cylindricity"},
      {SYM_LINE_PROFILE, "line-profile"},
      {SYM_SURFACE_PROFILE, "surface-profile"},
      {SYM_PARALLELISM, "parallelism"},
      {SYM_PERPENDICULARITY, "perpendicularity"},
      {SYM_ANGULARITY, "angularity"},
      {SYM_POSITION, "position"},
      {SYM_CONCENTRICITY, "concentricity"},
      {SYM_SYMMETRY, "symmetry"},
      {SYM_CIRCULAR_RUNOUT, "circular-runout"},
      {SYM_TOTAL_RUNOUT, "total-runout"},
      {SYM_DIAMETER, "diameter"},
      {SYM_MAXIMUM_MATERIAL, "maximum-material"},
      {SYM_LEAST_MATERIAL, "least-material"},
      {SYM_FEATURE_SIZE, "regardless-of-feature-size"},
      {SYM_PROJECTED_ZONE, "projected-zone"},
  };
  return symbols;
}

bool IsToleranceSymbolFace(const std::string& face) {
  // Case is ignored, so a face name stored in other letter case still gets the drawn symbols.
  return QString::fromStdString(face).compare(kToleranceSymbolFace, Qt::CaseInsensitive) == 0;
}

// Coordinates are fractions of the character height with y upwards from the baseline. An unknown
// code gives an empty path.
QPainterPath ToleranceSymbolOutline(int code) {
  QPainterPath p;
  switch (code) {
    case SYM_STRAIGHTNESS:
      Line(p, kLo, kMidY, kHi, kMidY);
      break;
    case SYM_FLATNESS:
      p.moveTo(kLo, 0.18);
      p.lineTo(0.68, 0.18);
      p.lineTo(kHi, 0.54);
      p.lineTo(0.32, 0.54);
      p.closeSubpath();
      break;
    case SYM_CIRCULARITY:
      Circle(p, kMidX, kMidY, kRadius);
      break;
    case SYM_CYLINDRICITY:
      Circle(p, kMidX, kMidY, 0.26);
      // Both lines rise 0.70 over 0.30, so they are parallel, and they pass about 0.27 from the
      // centre, just outside the circle of 0.26.
      Line(p, 0.06, 0.02, 0.36, kTop);
      Line(p, 0.64, 0.0, 0.94, 0.7);
      break;
    case SYM_LINE_PROFILE:
      Arc(p, kMidX, 0.12, kRadius, 0.0, 180.0);
      break;
    case SYM_SURFACE_PROFILE:
      Arc(p, kMidX, 0.12, kRadius, 0.0, 180.0);
      // Adds the straight base that sets this symbol apart from the open arc of the line profile.
      p.closeSubpath();
      break;
    case SYM_PARALLELISM:
      Line(p, 0.16, 0.02, 0.5, kTop);
      Line(p, 0.5, 0.02, 0.84, kTop);
      break;
    case SYM_PERPENDICULARITY:
      Line(p, kLo, 0.02, kHi, 0.02);
      Line(p, kMidX, 0.02, kMidX, kTop);
      break;
    case SYM_ANGULARITY:
      p.moveTo(0.78, kTop);
      p.lineTo(kLo, 0.02);
      p.lineTo(kHi, 0.02);
      break;
    case SYM_POSITION:
      Circle(p, kMidX, kMidY, 0.24);
      Line(p, 0.1, kMidY, 0.9, kMidY);
      Line(p, kMidX, -0.04, kMidX, 0.76);
      break;
    case SYM_CONCENTRICITY:
      Circle(p, kMidX, kMidY, kRadius);
      Circle(p, kMidX, kMidY, 0.17);
      break;
    case SYM_SYMMETRY:
      Line(p, 0.26, 0.14, 0.74, 0.14);
      Line(p, kLo, kMidY, kHi, kMidY);
      Line(p, 0.26, 0.58, 0.74, 0.58);
      break;
    case SYM_CIRCULAR_RUNOUT:
      p.moveTo(0.2, 0.02);
      p.lineTo(0.8, 0.42);
      // The two short strokes form the arrowhead at the upper end of the slanted line.
      Line(p, 0.8, 0.42, 0.58, 0.42);
      Line(p, 0.8, 0.42, 0.72, 0.22);
      break;
    case SYM_TOTAL_RUNOUT:
      Line(p, 0.12, 0.02, 0.88, 0.02);
      Arrow(p, 0.3, 0.02, kTop);
      Arrow(p, 0.7, 0.02, kTop);
      Line(p, 0.3, 0.02, 0.7, 0.3);
      break;
    case SYM_DIAMETER:
      Circle(p, kMidX, kMidY, 0.3);
      Line(p, 0.16, -0.02, 0.84, 0.74);
      break;
    case SYM_MAXIMUM_MATERIAL:
    case SYM_LEAST_MATERIAL:
    case SYM_FEATURE_SIZE:
    case SYM_PROJECTED_ZONE:
      CircledLetter(p, static_cast<uint8_t>(code));
      break;
    default:
      break;
  }
  return p;
}

double ToleranceSymbolTextWidth(const std::string& text, double height) {
  // Counts characters after the UTF-8 conversion, as the drawing loop does; a byte count would
  // make a code from 0x80 up two cells wide. Two symbols at height 10 measure 20.
  return static_cast<double>(QString::fromStdString(text).size()) * height;
}

void DrawToleranceSymbolText(QPainter& painter, double x, double y, const std::string& text, double height) {
  const QString s = QString::fromStdString(text);
  // Only the colour is taken over; a dash pattern or width of the current pen does not affect the
  // symbols.
  QPen pen(painter.pen().color());
  // The stroke is 7 % of the height but at least 1: 7 at a height of 100, and 1 at a height of 10,
  // where 0.7 would result.
  pen.setWidthF(std::max(1.0, height * 0.07));
  painter.save();
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  for (int i = 0; i < s.size(); ++i) {
    // Characters beyond the one-byte codes become 0, which has no outline.
    const QPainterPath outline = ToleranceSymbolOutline(s[i].unicode() < 256 ? s[i].unicode() : 0);
    // The position comes from i, so a skipped character still leaves its cell blank and the drawn
    // text keeps the measured width.
    if (outline.isEmpty()) continue;
    QTransform cell;
    cell.translate(x + i * height, y);
    // The negative factor turns the upward y of the outlines into the painter's downward y. At
    // height 100 the point (0.5, 0.36) lands 50 right of the cell's origin and 36 above the
    // baseline.
    cell.scale(height, -height);
    // The outline is mapped instead of the painter being scaled, so the pen width is not
    // multiplied by the height.
    painter.drawPath(cell.map(outline));
  }
  painter.restore();
}
