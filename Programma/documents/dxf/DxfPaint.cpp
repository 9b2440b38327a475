// The DXF painter: background and clip, the entity walk with culling, layer and colour rules, pens,
// and the drawing of each entity kind, INSERT and DIMENSION blocks included.
#include "documents/dxf/DxfPaint.h"

#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "documents/dxf/DxfDrawingData.h"
#include "platform/UserMessages.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kDeg = std::numbers::pi / 180.0;

// Takes hue in degrees, saturation 0 to 1 and val 0 to 255, since the channels are cut to integers
// unscaled. Hue 15, sat 1, val 255 falls in sector 0 with f = 0.25, so t = 63.75 and the result is
// (255, 63, 0).
QRgb HsvRgb(double hue, double sat, double val) {
  const double h = hue / 60.0;
  const int sector = static_cast<int>(h) % 6;
  const double f = h - std::floor(h);
  const double p = val * (1 - sat), q = val * (1 - sat * f), t = val * (1 - sat * (1 - f));
  double r = 0, g = 0, b = 0;
  switch (sector) {
    case 0:
      r = val, g = t, b = p;
      break;
    case 1:
      r = q, g = val, b = p;
      break;
    case 2:
      r = p, g = val, b = t;
      break;
    case 3:
      r = p, g = q, b = val;
      break;
    case 4:
      r = t, g = p, b = val;
      break;
    default:
      r = val, g = p, b = q;
      break;
  }
  return qRgb(static_cast<int>(r), static_cast<int>(g), static_cast<int>(b));
}

// Box order is max y, min x, min y, max x. The old side is the first argument of max and min, so a
// NaN coordinate leaves it unchanged.
void Merge(double box[4], double x, double y) {
  box[0] = std::max(box[0], y);
  box[1] = std::min(box[1], x);
  box[2] = std::min(box[2], y);
  box[3] = std::max(box[3], x);
}

// The sides start inverted so that the first Merge sets all four.
void EmptyBox(double box[4]) {
  box[0] = -1e300;
  box[1] = 1e300;
  box[2] = 1e300;
  box[3] = -1e300;
}

// The box of the counter-clockwise arc from start to end (radians): its ends and the quadrant points it
// passes.
void ArcBox(double box[4], double cx, double cy, double r, double start, double end) {
  // An arc across angle 0 gets one turn added: 350 to 10 degrees becomes 350 to 370.
  if (end < start) end += kTwoPi;
  Merge(box, cx + r * std::cos(start), cy + r * std::sin(start));
  Merge(box, cx + r * std::cos(end), cy + r * std::sin(end));
  if (!std::isfinite(start) || !std::isfinite(end)) return;
  // The first quadrant angle at or after start. Five candidates cover a full turn with both ends;
  // for 30 to 200 degrees, 90 and 180 are merged and 270 onwards is dropped.
  const double quarter = std::numbers::pi / 2, first = std::ceil(start / quarter) * quarter;
  for (int j = 0; j < 5; ++j) {
    const double a = first + j * quarter;
    if (a <= end) Merge(box, cx + r * std::cos(a), cy + r * std::sin(a));
  }
}

// The pen walk's vertex order: the last element first. Meshes arrive as plain outlines (the reader
// splits them), so every polyline walks the same way.
int SecondVertex(const DxfPolyline& pl) { return static_cast<int>(pl.nVertices) - 2; }

// The arc of a bulge segment from s to e.
void BulgeArc(const DxfVertex& s, const DxfVertex& e, double& mx, double& my, double& r) {
  // The bulge is the tangent of a quarter of the arc's angle, negative for clockwise, and r takes
  // its sign. Bulge 1 from (0,0) to (2,0) gives theta = pi, r = 1 and centre (1,0).
  const double theta = 4 * std::atan(s.bulge);
  const double d = std::hypot(e.x - s.x, e.y - s.y);
  r = (d / 2) / std::sin(theta / 2);
  const double alpha = std::atan2(e.y - s.y, e.x - s.x) + (std::numbers::pi - theta) / 2;
  mx = s.x + r * std::cos(alpha);
  my = s.y + r * std::sin(alpha);
}

// Bulges under 0.0001 in size count as straight, which keeps BulgeArc from dividing by a sine of
// zero. Extents and drawing must share this test to agree on the shape.
bool BulgeIsArc(double b) { return std::trunc(b * 10000) != 0; }

bool VertexExtents(const DxfVertex* v, uint32_t n, double box[4]) {
  if (!v || n == 0) return false;
  EmptyBox(box);
  for (uint32_t i = 0; i < n; ++i) Merge(box, v[i].x, v[i].y);
  return true;
}

// Follows the same walk as DrawPolyline, so each bulge is read from the vertex where its segment
// starts. The closing line joins two vertices already merged and needs no step here.
bool PolylineExtents(const DxfPolyline& pl, double box[4]) {
  if (!pl.vertices || pl.nVertices == 0) return false;
  EmptyBox(box);
  const DxfVertex* v = pl.vertices;
  const int n = static_cast<int>(pl.nVertices);
  Merge(box, v[n - 1].x, v[n - 1].y);
  for (int i = SecondVertex(pl); i >= 0; --i) {
    Merge(box, v[i].x, v[i].y);
    if (!BulgeIsArc(v[i + 1].bulge)) continue;
    double mx, my, r;
    BulgeArc(v[i + 1], v[i], mx, my, r);
    const double a0 = std::atan2(v[i + 1].y - my, v[i + 1].x - mx), a1 = std::atan2(v[i].y - my, v[i].x - mx);
    if (std::isfinite(r)) {
      // ArcBox runs counter-clockwise, so a clockwise segment passes its ends swapped, and the
      // negative radius is made positive.
      if (v[i + 1].bulge > 0)
        ArcBox(box, mx, my, std::abs(r), a0, a1);
      else
        ArcBox(box, mx, my, std::abs(r), a1, a0);
    }
  }
  return true;
}

// Merges the boxes of the block's entities in block coordinates, then scales, turns and moves the
// result as the insert does. It recurses through DxfEntityExtents, and the depth limit ends a
// block that contains itself. False means no box is known, so the caller does not cull.
bool InsertExtents(DxfDrawingData& d, const DxfInsert& ins, double box[4], int depth) {
  if (depth >= DXF_MAX_BLOCK_DEPTH) return false;
  DxfBlockEntry* block = DxfBlockById(d, ins.blockId);
  if (!block) return false;
  double merged[4];
  EmptyBox(merged);
  bool any = false;
  uint64_t pos = 0;
  DxfEntHeader h;
  DxfEntBody b;
  while (DxfEntListWalk(block->entities, &pos, h, b)) {
    double eb[4];
    if (!DxfEntityExtents(d, h, b, eb, depth + 1)) continue;
    any = true;
    // Both opposite corners go through Merge because a negative scale swaps the smaller and larger
    // side.
    Merge(merged, (eb[1] - block->rec.base.x) * ins.xScale, (eb[0] - block->rec.base.y) * ins.yScale);
    Merge(merged, (eb[3] - block->rec.base.x) * ins.xScale, (eb[2] - block->rec.base.y) * ins.yScale);
  }
  if (!any) return false;
  if (std::abs(ins.rotation) > 1) {
    const double c = std::cos(ins.rotation * kDeg), s = std::sin(ins.rotation * kDeg);
    double turned[4];
    EmptyBox(turned);
    // All four corners are turned, since any of them may become an extreme. A box of x 0..2, y
    // 0..1 turned by 90 degrees becomes x -1..0, y 0..2.
    for (const double x : {merged[1], merged[3]})
      for (const double y : {merged[0], merged[2]}) Merge(turned, c * x - s * y, s * x + c * y);
    std::copy(turned, turned + 4, merged);
  }
  box[0] = merged[0] + ins.insertion.y;
  box[1] = merged[1] + ins.insertion.x;
  box[2] = merged[2] + ins.insertion.y;
  box[3] = merged[3] + ins.insertion.x;
  return true;
}

// An entity linetype id of 0 defers to the layer's linetype.
const DxfLtypeRec* EntityLinetype(const DxfDrawingData& d, const DxfEntHeader& h, const DxfLayerRec* layer) {
  const uint32_t id = h.ltypeId ? h.ltypeId : (layer ? layer->ltypeId : 0);
  return DxfLtypeById(d, id);
}

// Remembers the last pen so that runs of equal entities skip setPen. Code that sets the painter's
// pen directly must put the old one back, or this memory no longer matches the painter.
void SelectPen(DxfPaint& paint, QRgb rgb, int width) {
  if (paint.havePen && paint.penColour == rgb && paint.penWidth == width) return;
  QPen pen(QColor::fromRgb(rgb), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  paint.p.setPen(pen);
  paint.havePen = true;
  paint.penColour = rgb;
  paint.penWidth = width;
}

// With outline the edge is drawn in the pen chosen by SelectPen, otherwise without a pen. Pen and
// brush are put back because SelectPen relies on the pen and the other shapes expect no brush.
void FillPolygon(DxfPaint& paint, const DxfXform& t, const double (*pts)[2], int n, QRgb rgb, bool outline) {
  QPolygon poly;
  for (int i = 0; i < n; ++i) {
    double wx, wy;
    int px, py;
    DxfXformPoint(t, pts[i][0], pts[i][1], wx, wy);
    DxfToPixel(paint.d.view, wx, wy, px, py);
    poly << QPoint(px, py);
  }
  const QPen saved = paint.p.pen();
  if (!outline) paint.p.setPen(Qt::NoPen);
  paint.p.setBrush(QColor::fromRgb(rgb));
  paint.p.drawPolygon(poly);
  paint.p.setBrush(Qt::NoBrush);
  paint.p.setPen(saved);
}

// The entities of a block's list, nested, with by-block colours replaced by the owner's colour number.
void DrawBlockList(DxfPaint& paint, DxfBlockEntry& block, const DxfXform& t, int colour) {
  // Bounds the recursion through DxfDrawEntity when blocks insert each other in a cycle. Each
  // increment needs its decrement after the walk, or later blocks would reach the limit early.
  if (paint.depth >= DXF_MAX_BLOCK_DEPTH) return;
  ++paint.depth;
  uint64_t pos = 0;
  DxfEntHeader h;
  DxfEntBody b;
  while (DxfEntListWalk(block.entities, &pos, h, b)) {
    // Only the local header changes, so the stored entity keeps colour 0 and can take another
    // owner's colour at the next insert.
    if (h.colour == 0) h.colour = static_cast<uint16_t>(colour);
    DxfDrawEntity(paint, h, b, t, 1);
  }
  --paint.depth;
}

// Composes the insert with its parent so that the base point lands on the insertion point.
// Insertion (10,5), base (1,0), scale 2 and 90 degrees give an offset of (10,3) under an identity
// parent; the turned base adds (0,2) and reaches (10,5).
DxfXform InsertXform(const DxfXform& t, const DxfInsert& ins, const DxfPoint& base) {
  const double r = ins.rotation * kDeg, c = std::cos(r), s = std::sin(r);
  const double bx = ins.xScale * base.x, by = ins.yScale * base.y;
  DxfXform out;
  DxfXformPoint(t, ins.insertion.x - (c * bx - s * by), ins.insertion.y - (s * bx + c * by), out.offX,
                out.offY);
  out.scaleX = t.scaleX * ins.xScale;
  out.scaleY = t.scaleY * ins.yScale;
  out.rotation = t.rotation + ins.rotation;
  return out;
}

// Moves with the pen up to the last element, then draws towards element 0, one line or arc per
// segment.
void DrawPolyline(DxfPaint& paint, const DxfLtypeRec* lt, double lts, const DxfXform& t,
                  const DxfPolyline& pl) {
  if (!pl.vertices || pl.nVertices == 0) return;
  const DxfVertex* v = pl.vertices;
  const int n = static_cast<int>(pl.nVertices);
  DxfPenTo(paint, lt, lts, t, true, v[n - 1].x, v[n - 1].y);
  for (int i = SecondVertex(pl); i >= 0; --i) {
    const DxfVertex& s = v[i + 1];
    const DxfVertex& e = v[i];
    if (!BulgeIsArc(s.bulge)) {
      DxfPenTo(paint, lt, lts, t, false, e.x, e.y);
      continue;
    }
    double mx, my, r;
    BulgeArc(s, e, mx, my, r);
    // For a clockwise bulge r is negative, so the box corners arrive swapped; the last argument
    // carries the direction.
    DxfDrawArcInBox(paint, lt, lts, t, false, mx - r, my - r, mx + r, my + r, s.x, s.y, e.x, e.y,
                    s.bulge > 0);
  }
  // Flag bit 1 marks a closed polyline: a straight line returns to where the walk began.
  if (pl.flags & 1) DxfPenTo(paint, lt, lts, t, false, v[n - 1].x, v[n - 1].y);
}

void DrawLeader(DxfPaint& paint, const DxfLtypeRec* lt, double lts, const DxfXform& t, const DxfLeader& ld,
                QRgb rgb) {
  if (!ld.vertices || ld.nVertices == 0) return;
  const DxfVertex* v = ld.vertices;
  const int n = static_cast<int>(ld.nVertices);
  for (int i = n - 1; i >= 0; --i) DxfPenTo(paint, lt, lts, t, i == n - 1, v[i].x, v[i].y);
  // The leader's own arrow size wins, then the drawing's. If both are practically zero, or there
  // is only one vertex, no arrow is drawn.
  const double size = ld.arrowSize > 1e-6 ? ld.arrowSize : paint.d.arrowSize;
  if (n < 2 || size < 1e-6) return;
  const DxfVertex& tip = v[n - 1];
  // The direction from the tip back along the first segment. The rear corners lie at distance
  // size, 10 degrees to either side: for size 1 along x they are about (0.985, ±0.174) from the
  // tip.
  const double a = std::atan2(v[n - 2].y - tip.y, v[n - 2].x - tip.x);
  const double pts[3][2] = {{tip.x, tip.y},
                            {tip.x + size * std::cos(a - 10 * kDeg), tip.y + size * std::sin(a - 10 * kDeg)},
                            {tip.x + size * std::cos(a + 10 * kDeg), tip.y + size * std::sin(a + 10 * kDeg)}};
  FillPolygon(paint, t, pts, 3, rgb, true);
}

}  // namespace

const std::array<QRgb, 256>& DxfPalette() {
  static const std::array<QRgb, 256> palette = [] {
    std::array<QRgb, 256> p{};
    p[0] = qRgb(255, 255, 255);
    const QRgb named[7] = {qRgb(255, 0, 0), qRgb(255, 255, 0), qRgb(0, 255, 0),    qRgb(0, 255, 255),
                           qRgb(0, 0, 255), qRgb(255, 0, 255), qRgb(255, 255, 255)};
    std::copy(named, named + 7, p.begin() + 1);
    p[8] = qRgb(128, 128, 128);
    p[9] = qRgb(192, 192, 192);
    const double values[5] = {255, 204, 153, 127, 76};
    // The tens choose the hue in 15 degree steps, an odd number halves the saturation, and the
    // last digit divided by 2 picks the brightness. Index 35 is hue 30, saturation 0.5, value 153,
    // which gives (153, 114, 76).
    for (int n = 10; n < 250; ++n)
      p[n] = HsvRgb((n / 10 - 1) * 15.0, n % 2 ? 0.5 : 1.0, values[(n % 10) / 2]);
    const int greys[6] = {51, 91, 132, 173, 214, 255};
    for (int i = 0; i < 6; ++i) p[250 + i] = qRgb(greys[i], greys[i], greys[i]);
    return p;
  }();
  return palette;
}

// Monochrome turns the colour black before the background checks, so it still flips to white on
// black. Palette white likewise becomes black on a white background, keeping entities visible.
QRgb DxfEntityRgb(const DxfView& v, int colour) {
  const QRgb neutral = v.blackBackground ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
  if (colour < 0 || colour > 255) return neutral;
  QRgb rgb = v.monochrome ? qRgb(0, 0, 0) : DxfPalette()[colour];
  if (v.blackBackground && rgb == qRgb(0, 0, 0)) rgb = qRgb(255, 255, 255);
  if (!v.blackBackground && rgb == qRgb(255, 255, 255)) rgb = qRgb(0, 0, 0);
  return rgb;
}

// Returns false when the layer is off or frozen (flag bit 1), and the entity is then not drawn.
// Colours 0 and 256 take the layer's colour; for nested entities DrawBlockList has already
// replaced 0 by the owner's colour. Without a layer, 256 and above fall back to 0.
bool DxfResolveLayerColour(const DxfDrawingData& d, const DxfEntHeader& header, int& colour) {
  colour = header.colour;
  const DxfLayerRec* layer = DxfLayerById(d, header.layerId);
  if (!layer) {
    if (colour >= 256) colour = 0;
    return true;
  }
  if (layer->on == 0 || (layer->flags & 1)) return false;
  if (colour == 0 || colour == 256) colour = layer->colour;
  return true;
}

// False means that no box is known, as for points, ellipses and texts, and DxfDrawEntity then
// draws without culling. The box is in the entity's own coordinates, before any transform.
bool DxfEntityExtents(DxfDrawingData& d, const DxfEntHeader& header, const DxfEntBody& body, double box[4],
                      int depth) {
  EmptyBox(box);
  switch (header.kind) {
    case DXF_ENT_LINE: {
      const auto& l = std::get<DxfLine>(body);
      Merge(box, l.start.x, l.start.y);
      Merge(box, l.end.x, l.end.y);
      return true;
    }
    case DXF_ENT_CIRCLE: {
      const auto& c = std::get<DxfCircle>(body);
      Merge(box, c.centre.x - c.radius, c.centre.y - c.radius);
      Merge(box, c.centre.x + c.radius, c.centre.y + c.radius);
      return true;
    }
    case DXF_ENT_ARC: {
      const auto& a = std::get<DxfArc>(body);
      ArcBox(box, a.centre.x, a.centre.y, a.radius, a.startAngle * kDeg, a.endAngle * kDeg);
      return true;
    }
    case DXF_ENT_SOLID:
      for (const DxfPoint& c : std::get<DxfSolid>(body).corners) Merge(box, c.x, c.y);
      return true;
    case DXF_ENT_POLYLINE:
      return PolylineExtents(std::get<DxfPolyline>(body), box);
    case DXF_ENT_LEADER: {
      const auto& l = std::get<DxfLeader>(body);
      return VertexExtents(l.vertices, l.nVertices, box);
    }
    case DXF_ENT_SPLINE: {
      const auto& s = std::get<DxfSpline>(body);
      if (!s.control || s.nControl == 0) return false;
      // The curve stays within the hull of its control points, so their box encloses it without
      // computing the curve.
      for (uint32_t i = 0; i < s.nControl; ++i) Merge(box, s.control[i].x, s.control[i].y);
      return true;
    }
    case DXF_ENT_INSERT:
      return InsertExtents(d, std::get<DxfInsert>(body), box, depth);
    case DXF_ENT_DIMENSION:
      // The sides are swapped, but both users of the box sort them, so it spans -1e9 to 1e9. This
      // keeps a dimension, or an insert containing one, from being culled by its block's unknown
      // size.
      box[0] = -1e9, box[1] = 1e9, box[2] = 1e9, box[3] = -1e9;
      return true;
    default:
      return false;
  }
}

void DxfDrawEntity(DxfPaint& paint, const DxfEntHeader& h, const DxfEntBody& body, const DxfXform& t,
                   int nested) {
  DxfDrawingData& d = paint.d;
  const DxfView& v = d.view;
  if (h.reserved != 0 || h.paperSpace > 0) return;
  // Only top-level entities are culled. Their transform has no rotation, which this test relies
  // on, and nested ones are covered by the test on their insert.
  if (nested == 0) {
    double box[4];
    if (DxfEntityExtents(d, h, body, box)) {
      const double x0 = box[1] * t.scaleX + t.offX, x1 = box[3] * t.scaleX + t.offX;
      const double y0 = box[2] * t.scaleY + t.offY, y1 = box[0] * t.scaleY + t.offY;
      if (std::max(x0, x1) < v.visMinX || std::min(x0, x1) > v.visMaxX || std::max(y0, y1) < v.visMinY ||
          std::min(y0, y1) > v.visMaxY)
        return;
    }
  }
  // Texts leave before the layer and pen steps below, so those do not apply to them here.
  if (h.kind == DXF_ENT_TEXT) return DxfDrawText(paint, h, std::get<DxfText>(body), t);
  if (h.kind == DXF_ENT_MTEXT) return DxfDrawMText(paint, h, std::get<DxfText>(body), t);

  int colour;
  // A hidden layer on an insert or dimension also hides the whole block, since its list is never
  // walked.
  if (!DxfResolveLayerColour(d, h, colour)) return;
  const DxfLayerRec* layer = DxfLayerById(d, h.layerId);
  const QRgb rgb = DxfEntityRgb(v, colour);
  int width = 0;
  if (v.showLineweights) {
    // -1 means the layer's lineweight. Values are hundredths, so 50 becomes 0.5; at zoom 2, 10
    // pixels per unit and divisor 1 that is 10 pixels. Other negative values end at 0 through the
    // clamp, and Qt draws width 0 as one pixel.
    const int lw = h.lineweight == -1 && layer ? layer->lineweight : h.lineweight;
    double w = lw * 0.01;
    if (h.constWidth > 0) w = h.constWidth;
    if (v.lineweightDivisor > 0) {
      const double px = std::trunc(v.zoom * v.pixelsPerUnit * w / v.lineweightDivisor);
      width = std::isfinite(px) ? static_cast<int>(std::clamp(px, 0.0, 1000.0)) : 0;
    }
  }
  SelectPen(paint, rgb, width);
  const DxfLtypeRec* lt = EntityLinetype(d, h, layer);
  const double lts = h.ltScale;

  switch (h.kind) {
    case DXF_ENT_LINE: {
      const auto& l = std::get<DxfLine>(body);
      DxfPenTo(paint, lt, lts, t, true, l.start.x, l.start.y);
      DxfPenTo(paint, lt, lts, t, false, l.end.x, l.end.y);
      break;
    }
    case DXF_ENT_POINT: {
      const auto& p = std::get<DxfPointEnt>(body);
      double wx, wy;
      int px, py;
      DxfXformPoint(t, p.location.x, p.location.y, wx, wy);
      DxfToPixel(v, wx, wy, px, py);
      paint.p.fillRect(px, py, 1, 1, QColor::fromRgb(rgb));
      break;
    }
    case DXF_ENT_CIRCLE: {
      const auto& c = std::get<DxfCircle>(body);
      DxfDrawArc(paint, lt, lts, t, true, c.centre.x, c.centre.y, c.radius, 0, kTwoPi);
      break;
    }
    case DXF_ENT_ARC: {
      const auto& a = std::get<DxfArc>(body);
      DxfDrawArc(paint, lt, lts, t, true, a.centre.x, a.centre.y, a.radius, a.startAngle * kDeg,
                 a.endAngle * kDeg);
      break;
    }
    case DXF_ENT_ELLIPSE: {
      const auto& e = std::get<DxfEllipse>(body);
      // The major axis is a vector from the centre: (3,4) with ratio 0.5 gives half axes 5 and
      // 2.5. The parameters are already in radians, unlike the angles of an arc.
      const double a = std::hypot(e.majorAxis.x, e.majorAxis.y);
      DxfDrawEllipse(paint, lt, lts, t, true, e.centre.x, e.centre.y, a, a * e.ratio, e.startParam,
                     e.endParam, std::atan2(e.majorAxis.y, e.majorAxis.x));
      break;
    }
    case DXF_ENT_SPLINE: {
      const std::vector<DxfPoint> pts = DxfSplinePoints(std::get<DxfSpline>(body));
      for (size_t i = 0; i < pts.size(); ++i) DxfPenTo(paint, lt, lts, t, i == 0, pts[i].x, pts[i].y);
      break;
    }
    case DXF_ENT_SOLID: {
      const auto& s = std::get<DxfSolid>(body);
      // A SOLID stores its corners in zigzag order, so the last two are exchanged; in stored order
      // the outline would cross itself.
      const double pts[4][2] = {{s.corners[0].x, s.corners[0].y},
                                {s.corners[1].x, s.corners[1].y},
                                {s.corners[3].x, s.corners[3].y},
                                {s.corners[2].x, s.corners[2].y}};
      FillPolygon(paint, t, pts, 4, rgb, true);
      break;
    }
    case DXF_ENT_INSERT: {
      const auto& ins = std::get<DxfInsert>(body);
      // An insert whose block was not resolved is looked up by name at each paint; if none is
      // found, nothing is drawn.
      DxfBlockEntry* block =
          ins.blockId == DXF_BLOCK_UNRESOLVED ? DxfFindBlock(d, ins.blockName) : DxfBlockById(d, ins.blockId);
      if (block) DrawBlockList(paint, *block, InsertXform(t, ins, block->rec.base), colour);
      break;
    }
    case DXF_ENT_DIMENSION: {
      // The dimension's block is drawn with the owner's transform unchanged, without insertion
      // point, scale or base.
      DxfBlockEntry* block = DxfBlockById(d, std::get<DxfDimension>(body).blockId);
      if (block) DrawBlockList(paint, *block, t, colour);
      break;
    }
    case DXF_ENT_POLYLINE:
      DrawPolyline(paint, lt, lts, t, std::get<DxfPolyline>(body));
      break;
    case DXF_ENT_LEADER:
      DrawLeader(paint, lt, lts, t, std::get<DxfLeader>(body), rgb);
      break;
    default:
      break;
  }
}

void DxfDrawEntities(DxfPaint& paint) {
  platform::IUserInterface& ui = platform::GetUserInterface();
  // A press from before the paint does not stop it.
  ui.CheckEscape();
  if (paint.d.view.live == 0) return;
  uint64_t pos = 0;
  DxfEntHeader h;
  DxfEntBody b;
  const DxfXform top;
  while (DxfEntListWalk(paint.d.entities, &pos, h, b)) {
    // Escape is polled before the entity but acted on after it, so the current entity is still
    // handled before the walk ends.
    const bool stop = ui.CheckEscape();
    // Entities flagged as in a block are the contents of blocks the drawing refused, not model entities.
    if (h.inBlock == 0) DxfDrawEntity(paint, h, b, top, 0);
    if (stop) break;
  }
}

// Holds the drawing's lock for the whole paint and returns 0 when it gets no drawing. Save and
// restore give the caller's painter back as it was.
int DxfDrawingPaint(HDXFDRAWING drawing, QPainter& painter) {
  DxfLockGuard lock(drawing);
  if (!lock.get()) return 0;
  DxfDrawingData& d = *lock.get();
  const DxfView& v = d.view;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::TextAntialiasing, false);
  const QColor background = v.blackBackground ? Qt::black : Qt::white;
  painter.fillRect(QRect(QPoint(v.left - 1, v.top - 1), QPoint(v.right + 1, v.bottom + 1)), background);
  int x0, y0, x1, y1;
  // Pixel y grows downwards, so the top left corner comes from the smallest x and the largest y.
  DxfToPixel(v, v.visMinX, v.visMaxY, x0, y0);
  DxfToPixel(v, v.visMaxX, v.visMinY, x1, y1);
  // Intersecting keeps a clip the caller has set; the extra pixel on each side leaves room for
  // edges on the border.
  painter.setClipRect(QRect(QPoint(x0 - 1, y0 - 1), QPoint(x1 + 1, y1 + 1)), Qt::IntersectClip);
  painter.setBrush(Qt::NoBrush);
  DxfPaint paint(d, painter);
  DxfDrawEntities(paint);
  painter.restore();
  return 1;
}
