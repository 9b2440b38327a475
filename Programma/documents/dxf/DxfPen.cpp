// The DXF painter's pen, which walks linetype dash patterns, and the flatteners of arcs, ellipses,
// bulge arcs and splines.
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "documents/dxf/DxfDrawingData.h"
#include "documents/dxf/DxfPaint.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Pixels per world unit. Every size or length test below multiplies by it, so curve steps and dash
// limits follow the zoom.
double Scale(const DxfView& v) { return v.zoom * v.pixelsPerUnit; }

// Draws from the device pen's pixel and leaves the pen at the end, so successive calls join up.
void LineTo(DxfPaint& paint, int px, int py) {
  paint.p.drawLine(paint.devX, paint.devY, px, py);
  paint.devX = px;
  paint.devY = py;
}

void PixelOf(DxfPaint& paint, const DxfXform& t, double x, double y, int& px, int& py) {
  double wx, wy;
  DxfXformPoint(t, x, y, wx, wy);
  DxfToPixel(paint.d.view, wx, wy, px, py);
}

// The pattern's elements, scaled to pixels, advance the walk by at least 5 pixels a cycle. A pattern whose
// elements are all 0 (or that has none) would never advance, and one whose elements are tiny beside its
// pattern length would walk without end: both draw continuous.
bool Advances(const DxfLtypeRec& lt, double ltScale, double pixelsPerUnit) {
  // Capped because dashes[] holds DXF_MAX_DASHES lengths.
  const int n = std::min<int>(lt.elementCount, DXF_MAX_DASHES);
  double sum = 0;
  // Gaps are stored as negative lengths, so a signed sum would cancel them against the dashes.
  // Elements 12 and -6 give 18, which at 0.25 pixels per unit is 4.5 pixels: too short, drawn
  // continuous.
  for (int i = 0; i < n; ++i) sum += std::abs(lt.dashes[i]);
  return sum * ltScale * pixelsPerUnit >= 5.0;
}

// Brings an angular range into a start in [0, 2π) and a counter-clockwise sweep of at most one turn
// (a sweep past a full turn only draws over itself); false for non-finite angles.
bool NormaliseSweep(double& start, double& end) {
  if (!std::isfinite(start) || !std::isfinite(end)) return false;
  double sweep = end - start;
  // Adds whole turns until the sweep is no longer negative: 350° to 10° is -340°, plus one turn
  // gives 20°.
  if (sweep < 0) sweep += kTwoPi * std::ceil(-sweep / kTwoPi);
  start = std::fmod(start, kTwoPi);
  end = start + std::min(sweep, kTwoPi);
  return true;
}

}  // namespace

// Scales first, then rotates, then offsets. With scale 2, rotation 90 and offset (10, 0), the
// point (1, 0) lands on (10, 2).
void DxfXformPoint(const DxfXform& t, double x, double y, double& wx, double& wy) {
  const double r = t.rotation * std::numbers::pi / 180.0;
  const double c = std::cos(r), s = std::sin(r);
  wx = c * x * t.scaleX - s * y * t.scaleY + t.offX;
  wy = s * x * t.scaleX + c * y * t.scaleY + t.offY;
}

void DxfToPixel(const DxfView& v, double wx, double wy, int& px, int& py) {
  // Far-off points are held within a range that the painter's integers carry.
  constexpr double kLimit = 1 << 24;
  // Clamped while still a double, since converting an out-of-range double to int is undefined.
  double dx = std::clamp(std::trunc((wx - v.originX) * Scale(v)), -kLimit, kLimit);
  double dy = std::clamp(std::trunc((wy - v.originY) * Scale(v)), -kLimit, kLimit);
  // std::clamp hands a NaN through because its comparisons are false, so NaN needs its own test
  // before the casts.
  if (std::isnan(dx)) dx = kLimit;
  if (std::isnan(dy)) dy = kLimit;
  px = v.left + static_cast<int>(dx);
  // World y grows upwards and device y downwards, hence the subtraction from the bottom edge.
  py = v.bottom - static_cast<int>(dy);
}

double DxfStepsPerTurn(double size) {
  // Written as a negation so that NaN also takes the minimum. Beyond it, a size of 2000 pixels
  // gives sqrt(400) = 20 steps; 320 or less gives 8, and 50000 or more gives 100.
  if (!(size > 0)) return 8;
  return std::clamp(std::sqrt(size * 0.2), 8.0, 100.0);
}

// With first set, moves to the point without drawing and restarts the pattern; otherwise draws
// from the previous point. Dashes are measured in entity coordinates and each break is transformed
// to a pixel. The linetype and scale must stay the same until the next first call: patterned is
// decided there, and later calls dereference ltype and divide by the pattern length on the
// strength of it.
void DxfPenTo(DxfPaint& paint, const DxfLtypeRec* ltype, double ltScale, const DxfXform& t, bool first,
              double x, double y) {
  int px, py;
  PixelOf(paint, t, x, y, px, py);
  const double pattern = ltype ? ltype->patternLength * ltScale : 0;
  if (first) {
    paint.curX = x;
    paint.curY = y;
    paint.carried = 0;
    paint.devX = px;
    paint.devY = py;
    // A pattern without any element longer than 0 would never advance: it draws continuous.
    paint.patterned =
        ltype && pattern * Scale(paint.d.view) >= 5.0 && Advances(*ltype, ltScale, Scale(paint.d.view));
    return;
  }
  // A segment reaching a million pixels beyond the window is drawn whole, so its walk stays bounded.
  const double dist = std::hypot(x - paint.curX, y - paint.curY);
  // The negated comparison also sends a NaN distance down this branch. The carried distance is
  // left alone here.
  if (!paint.patterned || !(dist * Scale(paint.d.view) < 1e6)) {
    LineTo(paint, px, py);
    paint.curX = x;
    paint.curY = y;
    return;
  }
  const double dx = x - paint.curX, dy = y - paint.curY;
  // The current point stays put, so a run of tiny steps adds up until it is long enough to draw.
  // This also keeps a zero major out of the division below.
  if (dist < 0.001) return;
  // Walking along the longer axis keeps the slope within -1 to 1, also for vertical lines.
  const bool alongX = std::abs(dx) > std::abs(dy);
  const double major = alongX ? dx : dy, minor = alongX ? dy : dx;
  const double majorStart = alongX ? paint.curX : paint.curY, minorStart = alongX ? paint.curY : paint.curX;
  const double majorEnd = alongX ? x : y;
  const double s = major < 0 ? -1.0 : 1.0;
  const double slope = minor / major;
  // Turns a length along the segment into an advance along the major axis. For dx 3, dy 4 the
  // slope is 0.75 and k is 0.8, so 5 units of dash move 4 in y.
  const double k = 1.0 / std::sqrt(slope * slope + 1.0);
  const int n = std::min<int>(ltype->elementCount, DXF_MAX_DASHES);
  const auto len = [&](int i) { return std::abs(ltype->dashes[i]) * ltScale; };

  // Finds the element in which the last segment stopped. With elements 12 and -6, pattern 18 and
  // 32 carried, the phase is 14: the dash is used up, and the walk starts 2 into the gap with 4
  // left.
  double phase = std::fmod(paint.carried, pattern);
  int i = 0;
  while (i < n - 1 && len(i) <= phase) phase -= len(i++);
  double boundary = majorStart + (len(i) - phase) * k * s;
  // Multiplying both sides by the sign lets one test serve both directions. The 5-pixel minimum
  // per cycle and the million-pixel limit bound the loop.
  while (boundary * s < majorEnd * s) {
    const double bMinor = minorStart + (boundary - majorStart) * slope;
    const double bx = alongX ? boundary : bMinor, by = alongX ? bMinor : boundary;
    int bpx, bpy;
    PixelOf(paint, t, bx, by, bpx, bpy);
    // The boundary is the end of element i: a dash is drawn up to it, a gap just moves the device
    // pen there.
    if (ltype->dashes[i] >= 0) {
      LineTo(paint, bpx, bpy);
    } else {
      paint.devX = bpx;
      paint.devY = bpy;
      // With a pen of width 0, the pixel where the gap ends is set by itself.
      if (paint.penWidth == 0) paint.p.fillRect(bpx, bpy, 1, 1, QColor::fromRgb(paint.penColour));
    }
    i = (i + 1) % n;
    boundary += len(i) * k * s;
  }
  // The rest of the segment lies inside element i, which the next segment continues through
  // carried.
  if (ltype->dashes[i] >= 0) {
    LineTo(paint, px, py);
  } else {
    paint.devX = px;
    paint.devY = py;
  }
  paint.carried = std::fmod(paint.carried + dist, pattern);
  paint.curX = x;
  paint.curY = y;
}

// Angles are in radians, drawn counter-clockwise. Passing first as false joins the arc to the
// current path with a line to its start. The step follows the circumference in pixels: radius 50
// at 10 pixels per unit is about 3142, so some 25 steps a turn.
void DxfDrawArc(DxfPaint& paint, const DxfLtypeRec* ltype, double ltScale, const DxfXform& t, bool first,
                double cx, double cy, double radius, double start, double end) {
  const double steps = DxfStepsPerTurn(std::abs(radius * t.scaleX * kTwoPi) * Scale(paint.d.view));
  const double step = kTwoPi / steps;
  if (!NormaliseSweep(start, end) || !(step > 0)) return;
  const auto at = [&](double a, bool f) {
    DxfPenTo(paint, ltype, ltScale, t, f, cx + radius * std::cos(a), cy + radius * std::sin(a));
  };
  at(start, first);
  // Stops short of the end, which is then drawn from its exact angle, since the step seldom
  // divides the sweep evenly.
  for (double a = start + step; a < end; a += step) at(a, false);
  at(end, false);
}

void DxfDrawEllipse(DxfPaint& paint, const DxfLtypeRec* ltype, double ltScale, const DxfXform& t, bool first,
                    double cx, double cy, double a, double b, double start, double end, double axisAngle) {
  // (a + b)·π stands in for the circumference; for a circle it is exactly 2πr.
  const double steps = DxfStepsPerTurn((a + b) * std::numbers::pi * t.scaleX * Scale(paint.d.view));
  const double step = kTwoPi / steps;
  if (!NormaliseSweep(start, end) || !(step > 0)) return;
  const double cp = std::cos(axisAngle), sp = std::sin(axisAngle);
  // u is the ellipse's parameter, not the direction seen from the centre. The offset is built on
  // the unrotated axes and then turned by axisAngle.
  const auto at = [&](double u, bool f) {
    const double ca = a * std::cos(u), sb = b * std::sin(u);
    DxfPenTo(paint, ltype, ltScale, t, f, cx + ca * cp - sb * sp, cy + ca * sp + sb * cp);
  };
  at(start, first);
  for (double u = start + step; u < end; u += step) at(u, false);
  at(end, false);
}

void DxfDrawArcInBox(DxfPaint& paint, const DxfLtypeRec* ltype, double ltScale, const DxfXform& t, bool first,
                     double x1, double y1, double x2, double y2, double sx, double sy, double ex, double ey,
                     bool ccw) {
  const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  const double rx = std::abs(x2 - x1) / 2, ry = std::abs(y2 - y1) / 2;
  // The two points give just directions from the box's centre, so they need not lie on the curve.
  double start = std::atan2(sy - cy, sx - cx), end = std::atan2(ey - cy, ex - cx);
  const double step =
      kTwoPi / DxfStepsPerTurn(std::abs((rx + ry) * t.scaleX * std::numbers::pi) * Scale(paint.d.view));
  if (!std::isfinite(start) || !std::isfinite(end) || !std::isfinite(step)) return;
  const auto at = [&](double a, bool f) {
    DxfPenTo(paint, ltype, ltScale, t, f, cx + rx * std::cos(a), cy + ry * std::sin(a));
  };
  at(start, first);
  // atan2 stays within a half turn either way, so one added turn is enough. Counter-clockwise from
  // 170° to -170° makes the end 190°, a 20° sweep; clockwise raises the start instead. Coinciding
  // directions give no sweep, not a full turn.
  if (ccw) {
    while (end < start) end += kTwoPi;
    for (double a = start + step; a < end; a += step) at(a, false);
  } else {
    while (start < end) start += kTwoPi;
    for (double a = start - step; a > end; a -= step) at(a, false);
  }
  at(end, false);
}

std::vector<DxfPoint> DxfSplinePoints(const DxfSpline& spline) {
  const bool useFit = spline.nFit > 0 && spline.fit;
  const DxfPoint* src = useFit ? spline.fit : spline.control;
  const uint32_t count = useFit ? spline.nFit : spline.nControl;
  std::vector<DxfPoint> out;
  // At least two points are needed: the indices real[1] and nr - 2 below rely on it.
  if (!src || count < 2) return out;
  std::vector<DxfPoint> real;
  // The points are taken last to first, so real[0] is the source's last point.
  for (uint32_t i = count; i-- > 0;) real.push_back({src[i].x, src[i].y, 0});

  const bool closed = spline.flags & 1;
  const bool startTan = closed || std::abs(spline.startTangent.x) > 1e-6;
  const bool endTan = closed || std::abs(spline.endTangent.x) > 1e-6;
  std::vector<DxfPoint> P;
  const size_t nr = real.size();
  if (startTan) {
    if (closed) {
      // A closed curve is taken to repeat its first point at the end, so the neighbour before it
      // is the second-to-last: A B C A gets C in front and B behind.
      P.push_back(real[nr - 2]);
    } else {
      const double d = std::hypot(real[1].x - real[0].x, real[1].y - real[0].y);
      P.push_back({real[0].x - d * spline.startTangent.x, real[0].y - d * spline.startTangent.y, 0});
    }
  }
  P.insert(P.end(), real.begin(), real.end());
  if (endTan) {
    if (closed) {
      P.push_back(real[1]);
    } else {
      // The base is the second-to-last real point; the distance is taken between the array positions
      // m - 3 and m - 2 of the array without the end phantom (m counting it).
      const size_t m = P.size() + 1;
      const DxfPoint& a = P[m - 3];
      const DxfPoint& b = startTan ? P[m - 4] : P[m - 2];
      const double d = std::hypot(b.x - a.x, b.y - a.y);
      P.push_back({a.x + d * spline.endTangent.x, a.y + d * spline.endTangent.y, 0});
    }
  }
  const size_t m = P.size();
  std::vector<double> Dx(m - 1), Dy(m - 1), L(m - 1), r(m - 1);
  for (size_t i = 0; i + 1 < m; ++i) {
    Dx[i] = P[i + 1].x - P[i].x;
    Dy[i] = P[i + 1].y - P[i].y;
    L[i] = std::hypot(Dx[i], Dy[i]);
  }
  // Ratio of each chord to the next; a next chord of zero length counts as equal, avoiding a
  // division by zero.
  for (size_t i = 0; i + 2 < m; ++i) r[i] = L[i + 1] > 0 ? L[i] / L[i + 1] : 1.0;
  r[m - 2] = 1;
  // A tridiagonal system for the tangents at the points: lo, dg and up are its bands, bx and by
  // the right-hand sides. The first and last rows ask for a zero second derivative at the ends.
  // With equal chords an inner row reads T[k-1] + 4·T[k] + T[k+1] = 3·(D[k-1] + D[k]).
  std::vector<double> lo(m, 0), dg(m, 0), up(m, 0), bx(m), by(m);
  dg[0] = 2;
  up[0] = r[0];
  bx[0] = 3 * Dx[0];
  by[0] = 3 * Dy[0];
  for (size_t k = 1; k + 1 < m; ++k) {
    const double q = r[k - 1];
    lo[k] = 1;
    dg[k] = 2 * q * (q + 1);
    up[k] = q * q * r[k];
    bx[k] = 3 * (q * q * Dx[k - 1] + Dx[k]);
    by[k] = 3 * (q * q * Dy[k - 1] + Dy[k]);
  }
  lo[m - 1] = 1;
  dg[m - 1] = 2 * r[m - 2];
  bx[m - 1] = 3 * Dx[m - 2];
  by[m - 1] = 3 * Dy[m - 2];
  std::vector<double> Tx(m), Ty(m);
  for (size_t k = 0; k < m; ++k) {
    Tx[k] = dg[k] != 0 ? bx[k] / dg[k] : 0;
    Ty[k] = dg[k] != 0 ? by[k] / dg[k] : 0;
  }
  // Ten Jacobi sweeps approximate the solution. Each reads just the previous sweep's tangents, so
  // the new ones go into separate arrays until the swap.
  for (int sweep = 0; sweep < 10; ++sweep) {
    std::vector<double> nx(m), ny(m);
    for (size_t k = 0; k < m; ++k) {
      double sx = bx[k], sy = by[k];
      if (k > 0) sx -= lo[k] * Tx[k - 1], sy -= lo[k] * Ty[k - 1];
      if (k + 1 < m) sx -= up[k] * Tx[k + 1], sy -= up[k] * Ty[k + 1];
      nx[k] = dg[k] != 0 ? sx / dg[k] : 0;
      ny[k] = dg[k] != 0 ? sy / dg[k] : 0;
    }
    Tx.swap(nx);
    Ty.swap(ny);
  }
  for (size_t i = 0; i + 1 < m; ++i) {
    // The previous span's last step already landed on this point, so it is added just when it
    // differs. The first span thus gives 11 points and a later one normally 10.
    if (out.empty() || std::abs(out.back().x - P[i].x) > 1e-8 || std::abs(out.back().y - P[i].y) > 1e-8)
      out.push_back(P[i]);
    for (int j = 1; j <= 10; ++j) {
      const double u = j / 10.0;
      // Hermite weights: at u = 0.5 they are 0.5, 0.125 and -0.125; at u = 1 they are 1, 0 and 0,
      // which is the span's end point.
      const double h = 3 * u * u - 2 * u * u * u, a = u * (u - 1) * (u - 1), b = u * u * (u - 1);
      out.push_back({P[i].x + h * Dx[i] + a * Tx[i] + b * r[i] * Tx[i + 1],
                     P[i].y + h * Dy[i] + a * Ty[i] + b * r[i] * Ty[i + 1], 0});
    }
  }
  // Cuts the phantom spans, 10 points each, leaving the real end points in place. Three real
  // points with both phantoms make 4 spans and 41 points, of which 21 remain.
  const size_t skipFront = startTan ? std::min<size_t>(10, out.size()) : 0;
  const size_t skipBack = endTan ? std::min<size_t>(10, out.size() - skipFront) : 0;
  return {out.begin() + static_cast<long>(skipFront), out.end() - static_cast<long>(skipBack)};
}
