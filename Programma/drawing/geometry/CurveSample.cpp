// Sampling curves, elliptical arcs as circular arcs and smart-shape sides.
#include "drawing/geometry/CurveSample.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "drawing/geometry/EntityConstruct.h"
#include "drawing/geometry/EntityExplode.h"
#include "drawing/geometry/EntityIntersect.h"
#include "drawing/geometry/EntityMeasure.h"
#include "drawing/geometry/PathQuery.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityPath.h"
#include "drawing/model/PointList.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/Segment2D.h"
#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkPrecision.h"
#include "shell/Globals.h"

namespace {

// Divides entities into equally spaced points, either as coordinates in a list or as point
// entities in a drawing, and breaks elliptical arcs and smart shapes into simpler pieces. For
// curves made of several segments, both ways of dividing get them from GetPathSegmentsOf and walk
// along them, carrying the length left over from one segment into the next. They count
// differently: DivideIntoPoints takes a number of points, ends included on an open curve, while
// PlaceDivisionPoints takes a number of parts.
void AppendEven(CPointList& list, CPoint2D s, CPoint2D e, int n) {
  if (n < 2) {
    if (n == 1) list.Add(s);
    return;
  }
  for (int k = 0; k < n; ++k) list.AddXY(s.x + k * (e.x - s.x) / (n - 1), s.y + k * (e.y - s.y) / (n - 1), 1);
}

// Needs n of at least 2, because the step is length / (n - 1); DivideIntoPoints returns before the
// call otherwise. The first and last points come straight from the segments and only those between
// are measured, so rounding in the step cannot move the ends.
void WalkSegments(const CCadEntity& e, GkEdge* path, CPointList& list, int n, double length) {
  CSegment2DArray segments;
  if (!GetPathSegmentsOf(e, path, segments) || segments.IsEmpty()) return;
  const double step = length / (n - 1);
  const CSegment2D* first = segments.GetAt(0);
  list.AddXY(first->startX, first->startY, 1);
  int appended = 1;
  double carried = 0.0;
  for (int i = 0; i < segments.GetSize(); ++i) {
    const CSegment2D* s = segments.GetAt(i);
    const double l = s->GetLength();
    // carried is the path length since the last point. With a step of 3 and 1 carried, a segment
    // of length 2 gives no point and leaves 3 carried, so the next point falls on the start of the
    // following segment.
    if (l <= step - carried) {
      carried += l;
      continue;
    }
    double last = 0.0;
    // appended includes the path's start, and stopping at n - 1 leaves room for the path's end,
    // added after the loop.
    for (double d = step - carried; appended < n - 1; d += step) {
      double x = 0.0, y = 0.0;
      if (!s->PointAtDistance(d, &x, &y)) break;
      list.AddXY(x, y, 1);
      ++appended;
      last = d;
    }
    carried = l - last;
  }
  const CSegment2D* lastSeg = segments.GetAt(segments.GetSize() - 1);
  list.AddXY(lastSeg->endX, lastSeg->endY, 1);
}

// t is the ellipse's parameter, not the polar angle of the point; theta turns the axis of
// half-length a. With a = 2, b = 1, theta = pi / 2 and t = 0 the point lies 2 above c.
CPoint2D EllipsePoint(const GkPoint& c, double a, double b, double theta, double t) {
  return CPoint2D(c.x + a * std::cos(t) * std::cos(theta) - b * std::sin(t) * std::sin(theta),
                  c.y + a * std::cos(t) * std::sin(theta) + b * std::sin(t) * std::cos(theta));
}

}  // namespace

// Every refusal comes before the first point is placed, so a result of 0 means that the drawing
// gained nothing.
int PlaceDivisionPoints(const CCadEntity& e, CRBKCurves* drawing, int n, const CRenderContext& ctx) {
  GkEdge* path = e.GetPath(0);
  if (!path || !drawing || n < 1) return 0;
  const CRenderContext::SPointStyle& style = ctx.m_PointStyle;
  const auto place = [&](double x, double y, double direction) {
    CCadEntity* point = drawing->AddNew(&ctx);
    point->SetPoint(x, y, style.m_nKind, style.m_nSubKind, style.m_dValue, style.m_strLabel,
                    style.m_dAngle + (style.m_bAlign ? direction : 0.0));
  };
  const int kind = e.GetType();
  if (kind == KIND_LINE) {
    CPoint2D s, end;
    if (n < 2 || !e.GetEndPointPt(0, &s, path) || !e.GetEndPointPt(1, &end, path)) return 0;
    const double length = std::hypot(end.x - s.x, end.y - s.y);
    // Checked before the unit vector is formed, which divides by this length.
    if (length < 1e-7) return 0;
    const double ux = (end.x - s.x) / length, uy = (end.y - s.y) / length, step = length / n;
    for (int i = 1; i < n; ++i) place(s.x + i * step * ux, s.y + i * step * uy, std::atan2(uy, ux));
    return n - 1;
  }
  if (kind == KIND_CIRCLE) {
    GkPoint c;
    double r = 0.0;
    if (!GkArcGetData(e.GetPath(1), &c, &r, nullptr, nullptr, nullptr)) return 0;
    // Counting from 1 to n puts the last point at the full turn and none at angle 0 twice: n = 4
    // gives 90, 180, 270 and 360 degrees.
    for (int i = 1; i <= n; ++i) {
      const double a = i * 2.0 * std::numbers::pi / n;
      place(c.x + r * std::cos(a), c.y + r * std::sin(a), a);
    }
    return n;
  }
  if (!kMeasuredPathKinds.Contains(kind)) return 0;
  const double step = GkEdgeLength(path) / n;
  CSegment2DArray segments;
  if (step < 1e-7 || !GetPathSegmentsOf(e, path, segments) || segments.IsEmpty()) return 0;
  // The direction is looked up at the point itself; where no tangent is found, the point keeps the
  // style's own angle.
  const auto placeOnPath = [&](double x, double y) {
    double px = 0.0, py = 0.0, angle = 0.0;
    place(x, y, GetTangentAtPoint(e, x, y, &px, &py, &angle, path) ? angle : 0.0);
  };
  const bool closed = e.IsClosed();
  if (closed) {
    const CSegment2D* last = segments.GetAt(segments.GetSize() - 1);
    placeOnPath(last->endX, last->endY);
  }
  // The walk takes n - 1 points: with the closing point a closed curve has its n, and a point
  // that rounding puts on the very end is never a second closing point.
  int taken = 0;
  double carried = 0.0;
  for (int i = 0; i < segments.GetSize() && taken < n - 1; ++i) {
    const CSegment2D* s = segments.GetAt(i);
    const double length = s->GetLength();
    if (length <= step - carried) {
      carried += length;
      continue;
    }
    double last = 0.0;
    // d is measured from the start of this segment. An open path of segments 4 and 5 long with n =
    // 3 has step 3: the first segment gives a point at 3 and leaves 1 carried, the second starts
    // at d = 2, which is 6 along the path, and taken then reaches n - 1 = 2.
    for (double d = step - carried; d < length && taken < n - 1; d += step) {
      double x = 0.0, y = 0.0;
      if (s->PointAtDistance(d, &x, &y)) placeOnPath(x, y);
      ++taken;
      last = d;
    }
    carried = length - last;
  }
  return closed ? n : n - 1;
}

// An arc edge is turned into a segment here, from the kernel's arc data; any other path is left to
// the entity's own GetSegments. In the arc case out is cleared only once all the data has been
// read, so a failure there leaves it as it was.
bool GetPathSegmentsOf(const CCadEntity& e, GkEdge* path, CSegment2DArray& out) {
  if (!path || path->kind != GK_EDGE_ARC) return e.GetSegments(out, false, path);
  CSegment2D s;
  GkPoint c, a, b;
  int32_t sense = 1;
  if (!GkArcGetData(path, &c, &s.radius, &s.startAngle, &s.sweep, &sense)) return false;
  if (!GkEdgeStartPoint(path, &a) || !GkEdgeEndPoint(path, &b)) return false;
  s.kind = 1;
  s.centerX = c.x;
  s.centerY = c.y;
  // The sign is taken from sense alone, whatever sign the kernel's sweep has: a sweep of 1.5 with
  // sense -1 is stored as -1.5, with aux -1 to match.
  s.sweep = std::fabs(s.sweep) * (sense >= 0 ? 1 : -1);
  s.aux = sense >= 0 ? 1 : -1;
  s.startX = a.x;
  s.startY = a.y;
  s.endX = b.x;
  s.endY = b.y;
  out.RemoveAll();
  out.Add(s);
  return true;
}

// Points are added to what the list already holds. The short-curve case comes first and applies
// whatever the kind, so the choice by kind below sees only lengths of 1 or more.
int DivideIntoPoints(const CCadEntity& e, CPointList& list, int n) {
  GkEdge* path = e.GetPath(0);
  if (!path) return 0;
  const double length = GetLength(e);
  if (length < 1.0) {
    CPoint2D s, end;
    e.GetEndPointPt(0, &s, path);
    e.GetEndPointPt(1, &end, path);
    const CExtents2D ext = e.GetExtents();
    if (ext.ContainsPoint(s.x, s.y) && ext.ContainsPoint(end.x, end.y)) {
      AppendEven(list, s, end, n);
    } else {
      const CPoint2D centre = ext.GetCenter();
      for (int k = 0; k < n; ++k) list.Add(centre);
    }
    return n;
  }
  if (kMeasuredPathKinds.Contains(e.GetType())) {
    // A single point would make WalkSegments divide by n - 1 = 0.
    if (n < 2) return 0;
    WalkSegments(e, path, list, n, length);
    return n;
  }
  switch (e.GetType()) {
    case KIND_LINE: {
      CPoint2D s, end;
      e.GetEndPointPt(0, &s, path);
      e.GetEndPointPt(1, &end, path);
      AppendEven(list, s, end, n);
      break;
    }
    case KIND_CIRCLE: {
      GkPoint c;
      double r = 0.0;
      if (!GkArcGetData(e.GetPath(1), &c, &r, nullptr, nullptr, nullptr)) return 0;
      // The start angle is left out because the last point, at 2 pi, already stands there.
      for (int k = 1; k <= n; ++k) {
        const double a = 2.0 * std::numbers::pi * k / n;
        list.AddXY(c.x + r * std::cos(a), c.y + r * std::sin(a), 1);
      }
      break;
    }
    case KIND_POINT: {
      CPoint2D p;
      e.GetEndPointPt(0, &p, path);
      for (int k = 0; k < n; ++k) list.Add(p);
      break;
    }
    default:
      return 0;
  }
  return n;
}

// Expects a curve that runs from its start near x = 0 towards larger x, since the two ends answer
// for every x outside that range without any crossing being computed.
bool PointAtX(const CCadEntity& e, double x, CPoint2D* out) {
  GkEdge* path = e.GetPath(0);
  if (!path) return false;
  const double tol = g_dDrawingTolerance;
  if (x < tol) return e.GetEndPointPt(0, out, path);
  if (e.GetExtents().right - tol < x) return e.GetEndPointPt(1, out, path);
  CCadEntity vertical(-1);
  // The line spans only y from -10 to 10; the last argument of IntersectWith selects the extended
  // mode, so crossings above or below that span count too. When the curve crosses x several times,
  // the first crossing in the list is used.
  MakeLine(vertical, CPoint2D(x, -10.0), CPoint2D(x, 10.0), KIND_LINE);
  CPointList crossings;
  IntersectWith(e, vertical, crossings, 1);
  if (crossings.IsEmpty()) return false;
  *out = *crossings.GetAt(0);
  return true;
}

// Measures to the defining points, not to the curve between them: for points (0, 0) and (10, 0), a
// query at (5, 1) gives about 5.1. The -1.0 must be tested before distances are compared, as it is
// smaller than any real one.
double NearestSplinePointDistance(const CCadEntity& e, double x, double y) {
  const CSplineData* data = e.GetSplineData();
  if (!data || data->points.GetSize() < 2) return -1.0;
  double best = std::numeric_limits<double>::max();
  for (int i = 0; i < data->points.GetSize(); ++i) {
    const CPoint2D* p = data->points.GetAt(i);
    best = std::min(best, std::hypot(p->x - x, p->y - y));
  }
  return best;
}

int GetSplinePointCount(const CCadEntity& e) {
  const CSplineData* data = e.GetSplineData();
  return data ? data->points.GetSize() : 0;
}

void EllipticalArcToArcs(CCadEntity& e) {
  if (e.GetType() != KIND_ELLIPTICAL_ARC) {
    // Only elliptical arcs have parameters to walk; other curves keep their exploded polyline
    // rather than end up empty.
    Explode(e, nullptr);
    return;
  }
  // The reset below clears e, so the ellipse and its parameter range are read from this copy.
  CCadEntity copy(-1);
  copy.CopyFrom(e);
  e.Reset(false, false);
  e.m_nKind = KIND_POLYLINE;
  GkPoint c;
  double a = 0.0, b = 0.0, theta = 0.0;
  const CEllipticalArcData* data = copy.GetEllipticalArcData();
  if (!data || !GkNurbsGetControlPoint(copy.GetPath(1), &c, &a, &b, &theta)) return;
  const double t0 = data->m_dStart, t1 = data->m_dEnd;
  GkEdge* path = NewPolylinePath(EllipsePoint(c, a, b, theta, t0).x, EllipsePoint(c, a, b, theta, t0).y);
  if (!path) return;
  // Each arc ends at t and passes through the ellipse's point pi / 80 earlier, the middle of its
  // range. From 0 to 0.2 the loop lays arcs ending at about 0.079 and 0.157, and the remaining
  // 0.043 is left to the last piece.
  double t = t0 + std::numbers::pi / 40.0;
  while (t < t1) {
    const CPoint2D m = EllipsePoint(c, a, b, theta, t - std::numbers::pi / 80.0),
                   p = EllipsePoint(c, a, b, theta, t);
    const GkPoint gm = {m.x, m.y}, gp = {p.x, p.y};
    GkPolyAddArc3P(path, &gm, &gp);
    t += std::numbers::pi / 40.0;
  }
  const CPoint2D end = EllipsePoint(c, a, b, theta, t1);
  const GkPoint ge = {end.x, end.y};
  // The tangent arc is refused for ends within the tolerance (a small ellipse at a coarse precision): the
  // last piece then runs through the ellipse's point halfway, or straight, so the path still ends at t1.
  const double tLast = t - std::numbers::pi / 40.0;
  const CPoint2D last = EllipsePoint(c, a, b, theta, tLast);
  // When the last arc already ends at t1 within the kernel's resolution, there is no last piece to
  // add.
  const bool apart =
      std::fabs(last.x - end.x) > g_dGkResolution || std::fabs(last.y - end.y) > g_dGkResolution;
  if (apart && !GkPolyAddTangentArc(path, &ge)) {
    const CPoint2D m = EllipsePoint(c, a, b, theta, 0.5 * (tLast + t1));
    const GkPoint gm = {m.x, m.y};
    if (!GkPolyAddArc3P(path, &gm, &ge)) GkPolyAddPoint(path, &ge);
  }
  GkEdgeUpdateBox(path);
  SetPolylinePath(e, path, true);
}

bool SplitSmartShape(CCadEntity& e, CCadEntity& side23, CCadEntity& side12, CCadEntity& side30,
                     CCadEntity& side01) {
  const CSmartShapeData* data = e.GetSmartShapeData();
  if (!data || data->points.GetSize() != 4) return false;
  double X[5], Y[5], rx[4], ry[4], T1x[4], T2x[4], T1y[4], T2y[4];
  e.GetSmartShapeCorners(X, Y, rx, ry, T1x, T2x, T1y, T2y);
  auto P = [&](int i) { return CPoint2D(X[i], Y[i]); };
  auto T = [&](int i) { return CPoint2D(T1x[i], T1y[i]); };
  auto U = [&](int i) { return CPoint2D(T2x[i], T2y[i]); };
  // T and U are the points where a corner's curve begins and ends, going round from corner 0 to 3.
  // This side is drawn against that direction, from corner 0 back to corner 3, while side12
  // follows it.
  MakeLine(side30, T(0), U(3), KIND_LINE);
  MakeLine(side12, U(1), T(2), KIND_LINE);
  // One horizontal side: corner a's curve from T(a) to U(a), the straight middle to T(b), corner b's
  // curve from T(b) to U(b); the straight side when corner a has no rounding height.
  auto side = [&](CCadEntity& piece, int a, int b, int pair) {
    // Wraps round the four corners: the one before 0 is 3, and the one after 3 is 0.
    const int prevA = (a + 3) % 4, nextB = (b + 1) % 4;
    if (ry[a] <= 0.1) {
      StartPolyline(piece, X[a], Y[a]);
      piece.AddPoint(X[b], Y[b]);
      return;
    }
    const int mode = data->m_nCornerType[pair];
    const CCustomSpline* profile = &data->m_CustomSpline[pair];
    if (!MakeCornerCurve(piece, P(a), P(prevA), T(a), P(b), U(a), ry[a], rx[a], mode, profile))
      StartPolyline(piece, U(a).x, U(a).y);
    if (piece.GetType() == KIND_SPLINE) Explode(piece, nullptr);
    // The straight middle and the second corner are appended next, which needs a polyline. The
    // curve is copied first because StartPolyline starts piece afresh at T(a).
    if (piece.GetType() != KIND_POLYLINE) {
      CCadEntity curve(-1);
      curve.CopyFrom(piece);
      StartPolyline(piece, T(a).x, T(a).y);
      AppendPathSegments(curve.GetPath(0), piece.GetPath(1));
    }
    piece.AddPoint(T(b).x, T(b).y);
    CCadEntity corner(-1);
    // The radii change places compared with corner a: there the curve goes from the slanted side
    // to the horizontal one, so the height comes first, while here it goes from the horizontal to
    // the slanted one. If no curve can be made, the side ends at T(b).
    if (MakeCornerCurve(corner, P(b), P(a), T(b), P(nextB), U(b), rx[b], ry[b], mode, profile))
      AppendPathSegments(corner.GetPath(0), piece.GetPath(1));
    // AppendPathSegments works on the path directly, so the bounds are brought up to date once
    // everything is in.
    piece.RecalcPathBounds();
  };
  // The last argument selects the corner type and custom profile: index 1 serves corners 0 and 1,
  // index 0 corners 2 and 3.
  side(side01, 0, 1, 1);
  side(side23, 2, 3, 0);
  return true;
}
