// Queries of one entity path and the flattening of curves.
#include "drawing/geometry/PathQuery.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "drawing/geometry/EntityMeasure.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/Segment2D.h"
#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkPoly.h"
#include "shell/Globals.h"

namespace {

GkEdge* PathOr(const CCadEntity& e, GkEdge* path) { return path ? path : e.GetPath(0); }

bool IsPolyPath(const GkEdge* path) { return path && path->kind == GK_EDGE_POLY && path->geometry; }

// A point of the path with its kernel reference.
struct PathSample {
  GkPoint point;
  GkEdgeRef ref;
};

// The path walked at the chord tolerance: its ends, its vertices and the chords of its curves, every
// piece of it (no sample count caps the walk: the tolerance keeps the curves' chords few). Points the
// kernel gives as not finite are left out.
std::vector<PathSample> SamplePath(const GkEdge* path, double chordTol) {
  constexpr int kStep = 32;
  std::vector<PathSample> out;
  GkEdgeRef pos{};
  GkEdgeEndRef(path, nullptr, &pos, 1);
  for (bool first = true;; first = false) {
    GkPoint points[kStep];
    GkEdgeRef refs[kStep];
    int count = 0;
    const bool done = GkEdgeFlattenStep(path, nullptr, &pos, chordTol, 1, points, refs, kStep, &count);
    // Every step after the first starts on the point the previous one ended with.
    for (int i = first ? 0 : 1; i < count; ++i)
      if (std::isfinite(points[i].x) && std::isfinite(points[i].y)) out.push_back({points[i], refs[i]});
    if (done || count < 2) break;
  }
  return out;
}

double SquaredDistance(const GkPoint& a, const GkPoint& b) {
  const double dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

// The path point at parameter t, with its reference.
bool PointAtParam(const GkEdge* path, double t, GkEdgeRef* ref, GkPoint* point) {
  ref->param = t;
  GkEdgeSpanOfParam(path, ref);
  return GkEdgePointAt(path, ref, point);
}

// The slope of the squared distance from q along the path at parameter t: (P(t) - q) . P'(t);
// false where the kernel cannot evaluate the path.
bool SlopeAt(const GkEdge* path, double t, const GkPoint& q, GkEdgeRef* ref, double* slope) {
  ref->param = t;
  GkEdgeSpanOfParam(path, ref);
  GkPoint point, dir;
  if (!GkEdgeEvalDir(path, ref, &point, &dir)) return false;
  *slope = (point.x - q.x) * dir.x + (point.y - q.y) * dir.y;
  return true;
}

// The point of the path nearest q, ends and corners included, and its reference: the nearest
// sample, or the nearest point of a chord's piece of path where the distance falls and then rises
// (found by bisection of its slope: over so short a piece the distance has one minimum). Every chord
// that may hold the nearest point is looked at: those within two chord tolerances of the nearest.
// False without a finite point of the path.
bool NearestOnPath(const GkEdge* path, const GkPoint& q, GkEdgeRef* ref, GkPoint* at) {
  if (!path || !path->geometry || !GkPointUsable(&q)) return false;
  const double size = std::max(path->box.xmax - path->box.xmin, path->box.ymax - path->box.ymin);
  // Finer than the drawing's tolerance on small paths; on huge ones a millionth of their size, so
  // that a circle of any radius is a few thousand chords.
  const double chordTol = std::max({std::min(g_dDrawingTolerance, size * 1e-3), size * 1e-6, 1e-9});
  const std::vector<PathSample> samples = SamplePath(path, chordTol);
  if (samples.empty()) return false;
  size_t nearest = 0;
  std::vector<double> chordD2(samples.size(), HUGE_VAL);
  double bestChord = HUGE_VAL;
  for (size_t i = 0; i < samples.size(); ++i) {
    if (SquaredDistance(samples[i].point, q) < SquaredDistance(samples[nearest].point, q)) nearest = i;
    if (i == 0) continue;
    const GkPoint &a = samples[i - 1].point, &b = samples[i].point;
    const double vx = b.x - a.x, vy = b.y - a.y, len2 = vx * vx + vy * vy;
    const double u = len2 > 0.0 ? std::clamp(((q.x - a.x) * vx + (q.y - a.y) * vy) / len2, 0.0, 1.0) : 0.0;
    const GkPoint on = {a.x + u * vx, a.y + u * vy};
    chordD2[i] = SquaredDistance(on, q);
    bestChord = std::min(bestChord, chordD2[i]);
  }
  *ref = samples[nearest].ref;
  *at = samples[nearest].point;
  double best = SquaredDistance(samples[nearest].point, q);
  // The piece of path under chord i (samples i - 1 and i): its minimum, where the distance falls
  // at its start and rises at its end.
  const auto refine = [&](size_t i) {
    if (i == 0 || i >= samples.size()) return;
    double lo = samples[i - 1].ref.param, hi = samples[i].ref.param;
    GkEdgeRef r = *ref;
    // The directions at the piece's ends from points a quarter inside: at a corner the kernel
    // gives the direction of the piece before it.
    GkPoint pLo, pHi, inLo, inHi;
    const double quarter = 0.25 * (hi - lo);
    if (!(hi > lo) || !PointAtParam(path, lo, &r, &pLo) || !PointAtParam(path, hi, &r, &pHi) ||
        !PointAtParam(path, lo + quarter, &r, &inLo) || !PointAtParam(path, hi - quarter, &r, &inHi))
      return;
    const double slopeLo = (pLo.x - q.x) * (inLo.x - pLo.x) + (pLo.y - q.y) * (inLo.y - pLo.y);
    const double slopeHi = (pHi.x - q.x) * (pHi.x - inHi.x) + (pHi.y - q.y) * (pHi.y - inHi.y);
    if (!(slopeLo < 0.0 && slopeHi > 0.0)) return;
    for (int k = 0; k < 200; ++k) {
      const double mid = 0.5 * (lo + hi);
      double slope = 0.0;
      if (mid <= lo || mid >= hi || !SlopeAt(path, mid, q, &r, &slope)) break;
      (slope < 0.0 ? lo : hi) = mid;
    }
    GkPoint inner;
    if (!PointAtParam(path, 0.5 * (lo + hi), &r, &inner) || !std::isfinite(inner.x) ||
        !std::isfinite(inner.y))
      return;
    if (const double d2 = SquaredDistance(inner, q); d2 <= best) {
      best = d2;
      *ref = r;
      *at = inner;
    }
  };
  // A piece lies within a chord tolerance of its chord: one nearer than the nearest chord's piece
  // has its chord within two tolerances of it.
  const double reach = std::sqrt(bestChord) + 2.0 * chordTol;
  for (size_t i = 1; i < samples.size(); ++i)
    if (chordD2[i] <= reach * reach) {
      refine(i);
      refine(i + 1);
      refine(i - 1);
    }
  return true;
}

}  // namespace

bool IsAllStraight(const CCadEntity& e, GkEdge* path) {
  GkEdge* p = PathOr(e, path);
  if (!IsPolyPath(p)) return false;
  unsigned char isArc = 0;
  for (int i = 0; GkPolyGetSegment(p, i, &isArc, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); ++i)
    if (isArc) return false;
  return true;
}

bool GetTangentAndParamAtPoint(const CCadEntity& e, double x, double y, double* px, double* py, double* angle,
                               int* span, double* param, GkEdge* path) {
  GkEdge* p = PathOr(e, path);
  const GkPoint q = {x, y};
  GkEdgeRef ref{};
  GkPoint point;
  if (!NearestOnPath(p, q, &ref, &point)) return false;
  const GkEdgeRef found = ref;
  // The point is the one found; the direction the kernel's there, 0 where a degenerate path
  // (one point, coincident vertices, a zero ellipse) has none.
  GkPoint at, dir;
  const bool turned = GkEdgeEvalDir(p, &ref, &at, &dir) && std::isfinite(dir.x) && std::isfinite(dir.y) &&
                      (dir.x != 0.0 || dir.y != 0.0);
  *px = point.x;
  *py = point.y;
  *angle = turned ? std::atan2(dir.y, dir.x) : 0.0;
  if (span) *span = found.span;
  if (param) *param = found.param;
  return true;
}

bool GetTangentAtPoint(const CCadEntity& e, double x, double y, double* px, double* py, double* angle,
                       GkEdge* path) {
  return GetTangentAndParamAtPoint(e, x, y, px, py, angle, nullptr, nullptr, path);
}

double DistanceToPath(const CCadEntity& e, double x, double y, GkEdge* path) {
  double px = 0.0, py = 0.0, angle = 0.0;
  return GetTangentAtPoint(e, x, y, &px, &py, &angle, path) ? std::hypot(x - px, y - py) : 10000.0;
}

double DistanceToPathL1(const CCadEntity& e, double x, double y, GkEdge* path) {
  double px = 0.0, py = 0.0, angle = 0.0;
  return GetTangentAtPoint(e, x, y, &px, &py, &angle, path) ? std::fabs(x - px) + std::fabs(y - py) : 10000.0;
}

bool PointAtLength(const CCadEntity& e, double s, double* x, double* y, double* angle, GkEdge* path) {
  GkEdge* p = PathOr(e, path);
  if (!IsPolyPath(p)) return false;
  const double tol = g_dDrawingTolerance;
  GkPoint point, dir;
  if (s < tol || std::fabs(GkEdgeLength(p) - s) < tol) {
    if (!(s < tol ? GkEdgeStartPointDir(p, &point, &dir) : GkEdgeEndPointDir(p, &point, &dir))) return false;
    *x = point.x;
    *y = point.y;
    *angle = std::atan2(dir.y, dir.x);
    return true;
  }
  CSegment2DArray segments;
  if (!e.GetSegments(segments, false, p)) return false;
  double walked = 0.0;
  for (int i = 0; i < segments.GetSize(); ++i) {
    const CSegment2D* seg = segments.GetAt(i);
    const double l = seg->GetLength();
    if (l > s - walked) {
      double qx = 0.0, qy = 0.0;
      if (!seg->PointAtDistance(s - walked, &qx, &qy)) return false;
      return GetTangentAtPoint(e, qx, qy, x, y, angle, p);
    }
    walked += l;
  }
  return false;
}

bool GetArcCentre(const CCadEntity& e, int index, CPoint2D* centre) {
  switch (e.GetType()) {
    case KIND_ARC:
    case KIND_POLYLINE: {
      CSegment2D s;
      if (!e.GetSegment(s, index, true) || !s.IsArc()) return false;
      *centre = CPoint2D(s.centerX, s.centerY);
      return true;
    }
    case KIND_CIRCLE: {
      GkPoint c;
      if (!GkArcGetCentre(e.GetPath(1), &c)) return false;
      *centre = CPoint2D(c.x, c.y);
      return true;
    }
    case KIND_ELLIPSE:
    case KIND_ELLIPTICAL_ARC: {
      GkPoint c;
      double a = 0.0, b = 0.0, rotation = 0.0;
      if (!GkNurbsGetControlPoint(e.GetPath(1), &c, &a, &b, &rotation)) return false;
      *centre = CPoint2D(c.x, c.y);
      return true;
    }
    default:
      return false;
  }
}
