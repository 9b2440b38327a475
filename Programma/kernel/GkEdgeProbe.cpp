// Rightmost point, ray crossings and swept area of single edges, by kind: lines, arc records
// (arcs, full circles by halves, polyline segments) and splines span by span.
#include "kernel/GkEdgeProbe.h"

#include <cmath>
#include <vector>

#include "kernel/GkArc.h"
#include "kernel/GkArcRec.h"
#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkLine.h"
#include "kernel/GkList.h"
#include "kernel/GkPoly.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkProfile.h"
#include "kernel/GkSolve.h"
#include "kernel/GkSpline.h"

namespace {

// One piece of an arc record: record parameters t0..t1 and the edge parameter of record parameter 0.
struct ArcPiece {
  GkArcRec rec;
  double t0, t1;
  double base;
};

// The pieces of an edge made of arc records (arcs and polylines); their number (at most 2 for arcs).
int ArcPiecesOf(const GkEdge* e, ArcPiece* out, int capacity) {
  const double t0 = e->start.param, t1 = e->end.param;
  if (e->kind == GK_EDGE_ARC) {
    const GkArcRec* rec = static_cast<const GkArcRec*>(e->geometry);
    int n = 0;
    if (t0 < 1.0) out[n++] = ArcPiece{*rec, t0, t1 < 1.0 ? t1 : 1.0, 0.0};
    if (t1 > 1.0) {
      ArcPiece p{*rec, t0 > 1.0 ? t0 - 1.0 : 0.0, t1 - 1.0, 1.0};
      if (!GkArcRecComplementFlagged(rec, &p.rec)) return n;
      out[n++] = p;
    }
    return n;
  }
  const GkPolyRec* poly = static_cast<const GkPolyRec*>(e->geometry);
  int n = 0;
  for (int i = static_cast<int>(std::floor(t0)); i < t1 && n < capacity; ++i) {
    const double* seg = GkPolySegmentRec(poly, i);
    if (!seg) break;
    ArcPiece p{GkArcRec{seg[0], seg[1], seg[2], seg[3], seg[4], 0}, t0 > i ? t0 - i : 0.0,
               t1 < i + 1 ? t1 - i : 1.0, static_cast<double>(i)};
    if (p.t1 > p.t0) out[n++] = p;
  }
  return n;
}

int PieceCapacity(const GkEdge* e) {
  if (e->kind == GK_EDGE_ARC) return 2;
  return static_cast<int>(std::ceil(e->end.param) - std::floor(e->start.param)) + 1;
}

// Calls f(piece) for every arc record piece of an edge of kind arc or polyline; stops when f returns false.
template <typename F>
void ForEachArcPiece(const GkEdge* e, F f) {
  std::vector<ArcPiece> pieces(static_cast<size_t>(PieceCapacity(e)));
  const int n = ArcPiecesOf(e, pieces.data(), static_cast<int>(pieces.size()));
  for (int i = 0; i < n; ++i)
    if (!f(pieces[static_cast<size_t>(i)])) break;
}

GkPoint ArcAt(const GkArcRec* rec, double t) {
  GkPoint p;
  GkArcRecEval(rec, t, &p, nullptr);
  return p;
}

// Sample parameters of a spline range: the knots inside it and kSamples steps within each knot span,
// so that no step straddles a knot where the curve may be only once differentiable.
constexpr int kSamples = 32;

// The range's start, the knots inside it and its end.
std::vector<double> SplineCuts(const GkEdge* e) {
  const GkSplineRec* rec = static_cast<const GkSplineRec*>(e->geometry);
  const double t0 = e->start.param, t1 = e->end.param;
  std::vector<double> cuts{t0};
  for (int i = rec->k; i < rec->n; ++i)
    if (rec->knots[i] > cuts.back() && rec->knots[i] < t1) cuts.push_back(rec->knots[i]);
  cuts.push_back(t1);
  return cuts;
}

std::vector<double> SplineSamples(const GkEdge* e) {
  const double t1 = e->end.param;
  const std::vector<double> cuts = SplineCuts(e);
  std::vector<double> out;
  for (size_t i = 0; i + 1 < cuts.size(); ++i)
    for (int j = 0; j < kSamples; ++j) out.push_back(cuts[i] + (cuts[i + 1] - cuts[i]) * j / kSamples);
  out.push_back(t1);
  return out;
}

bool SplinePoint(const GkEdge* e, double t, GkPoint* p) {
  GkEdgeRef r{t, e->start.span};
  return GkEdgePointAt(e, &r, p);
}

// ---- Rightmost ----

bool Offer(double x, double t, const GkEdge* e, double* bestX, GkEdgeRef* pos, double margin) {
  // Arcs must beat the best by the margin; other pieces strictly.
  if (margin > 0.0 ? x < *bestX + margin : x <= *bestX) return false;
  *bestX = x;
  pos->param = t;
  GkEdgeSpanOfParam(e, pos);
  return true;
}

bool LineRightmost(const GkEdge* e, double* bestX, GkEdgeRef* pos) {
  const GkLineRec* r = static_cast<const GkLineRec*>(e->geometry);
  const double t0 = e->start.param, t1 = e->end.param, res = g_dGkResolution;
  const double x0 = std::fabs(t0) <= res ? r->x0 : (1.0 - t0) * r->x0 + t0 * r->x1;
  const double x1 = std::fabs(t1 - 1.0) <= res ? r->x1 : (1.0 - t1) * r->x0 + t1 * r->x1;
  return x1 > x0 ? Offer(x1, t1, e, bestX, pos, 0.0) : Offer(x0, t0, e, bestX, pos, 0.0);
}

bool ArcRightmost(const GkEdge* e, double* bestX, GkEdgeRef* pos) {
  bool found = false;
  const double tol = g_dGkTolerance;
  ForEachArcPiece(e, [&](const ArcPiece& p) {
    const GkPoint a = ArcAt(&p.rec, p.t0), b = ArcAt(&p.rec, p.t1);
    double x = b.x, t = p.t1;
    if (!(a.x + tol <= b.x)) {
      x = a.x;
      t = p.t0;
    }
    if (GkArcRecRadius(&p.rec) > 0.0) {
      double ts[2];
      const int n = GkArcRecAxisExtremes(&p.rec, 0, ts);
      for (int i = 0; i < n; ++i) {
        if (ts[i] < p.t0 || ts[i] > p.t1) continue;
        const GkPoint q = ArcAt(&p.rec, ts[i]);
        if (q.x > x) {
          x = q.x;
          t = ts[i];
        }
      }
    } else {
      // A straight record is a line: the larger end wins.
      if (b.x > a.x) {
        x = b.x;
        t = p.t1;
      }
    }
    if (Offer(x, p.base + t, e, bestX, pos, e->kind == GK_EDGE_ARC ? tol : 0.0)) found = true;
    return true;
  });
  return found;
}

bool SplineRightmost(const GkEdge* e, double* bestX, GkEdgeRef* pos) {
  const std::vector<double> ts = SplineSamples(e);
  double bx = -HUGE_VAL;
  size_t bi = 0;
  for (size_t i = 0; i < ts.size(); ++i) {
    GkPoint p;
    if (SplinePoint(e, ts[i], &p) && p.x > bx) {
      bx = p.x;
      bi = i;
    }
  }
  double bt = ts[bi];
  // Golden-section refinement between the neighbours of the best sample.
  double lo = ts[bi > 0 ? bi - 1 : 0], hi = ts[bi + 1 < ts.size() ? bi + 1 : bi];
  const double g = 0.6180339887498949;
  for (int it = 0; it < 60 && hi - lo > g_dGkResolution; ++it) {
    const double m1 = hi - g * (hi - lo), m2 = lo + g * (hi - lo);
    GkPoint p1, p2;
    if (!SplinePoint(e, m1, &p1) || !SplinePoint(e, m2, &p2)) break;
    if (p1.x > p2.x)
      hi = m2;
    else
      lo = m1;
  }
  GkPoint p;
  const double tm = (lo + hi) / 2.0;
  if (SplinePoint(e, tm, &p) && p.x > bx) {
    bx = p.x;
    bt = tm;
  }
  return Offer(bx, bt, e, bestX, pos, 0.0);
}

// ---- Ray crossings towards +x in the frame where the ray is horizontal ----

int OnCode(bool onCounts) { return onCounts ? GK_RAY_ON : 0; }

// T: how near the point counts as on the piece.
int LinePieceCrossings(const GkLineRec* r, double t0, double t1, const GkPoint* p, bool onCounts, double T) {
  const double R = g_dGkResolution;
  const GkPoint a = {(1.0 - t0) * r->x0 + t0 * r->x1, (1.0 - t0) * r->y0 + t0 * r->y1};
  const GkPoint b = {(1.0 - t1) * r->x0 + t1 * r->x1, (1.0 - t1) * r->y0 + t1 * r->y1};
  if ((std::fabs(p->x - a.x) <= T && std::fabs(p->y - a.y) <= T) ||
      (std::fabs(p->x - b.x) <= T && std::fabs(p->y - b.y) <= T))
    return OnCode(onCounts);
  if ((a.y > p->y + T && b.y > p->y + T) || (a.y < p->y - T && b.y < p->y - T) ||
      (a.x < p->x - T && b.x < p->x - T))
    return 0;
  if (std::fabs(b.y - a.y) < T) {
    const bool aLeft = a.x <= p->x - T, bLeft = b.x <= p->x - T;
    if (aLeft && bLeft) return 0;
    if (aLeft || bLeft) return OnCode(onCounts);
    return GK_RAY_UNDECIDED;
  }
  const double t = (p->y - r->y0) / (r->y1 - r->y0);
  const double lo = t0 < t1 ? t0 : t1, hi = t0 < t1 ? t1 : t0;
  if (std::fabs(t - t0) <= R || std::fabs(t - t1) <= R) return GK_RAY_UNDECIDED;
  if (t <= lo || t >= hi) return 0;
  const double x = r->x0 + t * (r->x1 - r->x0);
  if (x <= p->x - T) return 0;
  if (x >= p->x + T) return 1;
  return OnCode(onCounts);
}

int ArcPieceCrossings(const ArcPiece& piece, const GkPoint* p, bool onCounts, double T) {
  const double R = g_dGkResolution;
  const GkArcRec& r = piece.rec;
  if (r.degenerate) {
    const GkPoint q = {r.x0, r.y0};
    if (std::fabs(q.y - p->y) > T || q.x < p->x - T) return 0;
    // A point on the ray beyond p is an end the ray passes through.
    return q.x <= p->x + T ? OnCode(onCounts) : GK_RAY_UNDECIDED;
  }
  const double b = r.bulge, b2 = b * b;
  const double y0 = r.y0 - p->y, y1 = r.y1 - p->y;
  const double c0 = (1.0 + b2) * y0, c1 = (y0 + y1) * (1.0 - b2) / 2.0 - (r.x1 - r.x0) * b,
               c2 = (1.0 + b2) * y1;
  if ((c0 >= T && c1 >= T && c2 >= T) || (c0 <= -T && c1 <= -T && c2 <= -T)) return 0;
  double roots[2];
  GkRootClass cls{GK_ROOT_NONE, GK_ROOT_NONE};
  const int n = GkSolveBernstein2(c0, c1, c2, roots, &cls);
  if (n < 0) {
    // The record lies along the ray's line.
    const GkPoint a = ArcAt(&r, piece.t0), e = ArcAt(&r, piece.t1);
    if (a.x < p->x - T && e.x < p->x - T) return 0;
    return GK_RAY_UNDECIDED;
  }
  int count = 0;
  for (int i = 0; i < n; ++i) {
    const double t = roots[i];
    if (t < piece.t0 - R || t > piece.t1 + R) continue;
    const GkPoint q = ArcAt(&r, t);
    if (q.x < p->x - 10.0 * T) continue;
    if (q.x <= p->x + T) {
      if (onCounts) return GK_RAY_ON;
      continue;
    }
    if (std::fabs(t - piece.t0) <= R || std::fabs(t - piece.t1) <= R) return GK_RAY_UNDECIDED;
    count += (n == 1 && cls.first == GK_ROOT_DOUBLE) ? 2 : 1;
  }
  return count;
}

int ArcRecEdgeCrossings(const GkEdge* e, const GkPoint* p, bool onCounts, double T) {
  int total = 0;
  ForEachArcPiece(e, [&](const ArcPiece& piece) {
    const int k = ArcPieceCrossings(piece, p, onCounts, T);
    if (k < 0) {
      total = k;
      return false;
    }
    total += k;
    return true;
  });
  return total;
}

// Point and derivative of a spline edge at t.
bool SplineEval(const GkEdge* e, double t, GkPoint* p, GkPoint* d) {
  GkEdgeRef r{t, e->start.span};
  return GkEdgeEvalDir(e, &r, p, d);
}

// Where g changes sign on [u, v] (g(u) and g(v) of opposite signs, g(u) < 0 given as low), by bisection
// down to a hundredth of the resolution.
template <typename G>
double Bisect(double u, double v, bool lowAtU, const G& g) {
  const double stop = 0.01 * g_dGkResolution;
  for (int i = 0; i < 200 && v - u > stop; ++i) {
    const double m = 0.5 * (u + v);
    if ((g(m) < 0.0) == lowAtU)
      u = m;
    else
      v = m;
  }
  return 0.5 * (u + v);
}

// Crossings of the spline itself with the ray: the samples are cut where the curve turns in y, so that y is
// monotone on each piece, and each piece whose y passes the ray's has its crossing found on the curve.
int StepCrossings(const GkEdge* e, const std::vector<double>& ts, const GkPoint* p, bool onCounts, double T);

// Whether the span of the spline over [u, v] may come within T of the ray from p along +x: the hull of its
// control points, grown by the offset, does. True where a weight leaves no hull.
bool SpanMayMeetRay(const GkEdge* e, double u, double v, const GkPoint* p, double T) {
  const GkSplineRec* rec = static_cast<const GkSplineRec*>(e->geometry);
  GkEdgeRef at{0.5 * (u + v), e->start.span};
  if (!GkKnotSpan(rec->n, rec->k, rec->knots, &at)) return true;
  const int first = at.span - rec->k + 1;
  if (first < 0) return true;
  GkBox box;
  if (!GkBoxOfWeightedPoints(rec->points + first, rec->k, &box)) return true;
  GkBoxInflate(&box, std::fabs(rec->offset));
  return !(box.xmax < p->x - T || box.ymin > p->y + T || box.ymax < p->y - T);
}

int SplineCrossings(const GkEdge* e, const GkPoint* p, bool onCounts, double T) {
  // Step by step over the knot spans whose control points come near the ray: a span lies in their hull.
  const std::vector<double> cuts = SplineCuts(e);
  std::vector<double> ts;
  int total = 0;
  for (size_t c = 0; c + 1 < cuts.size(); ++c) {
    if (!SpanMayMeetRay(e, cuts[c], cuts[c + 1], p, T)) continue;
    ts.clear();
    for (int j = 0; j <= kSamples; ++j)
      ts.push_back(j == kSamples ? cuts[c + 1] : cuts[c] + (cuts[c + 1] - cuts[c]) * j / kSamples);
    const int k = StepCrossings(e, ts, p, onCounts, T);
    if (k < 0) return k;
    total += k;
  }
  return total;
}

// Crossings of the ray with the spline over the steps between consecutive parameters of ts, or a code.
int StepCrossings(const GkEdge* e, const std::vector<double>& ts, const GkPoint* p, bool onCounts, double T) {
  const double R = g_dGkResolution;
  const double t0 = e->start.param, t1 = e->end.param;
  auto dy = [&](double t) {
    GkPoint q, d;
    return SplineEval(e, t, &q, &d) ? d.y : 0.0;
  };
  auto level = [&](double t) {
    GkPoint q;
    return SplineEval(e, t, &q, nullptr) ? q.y - p->y : 0.0;
  };
  // Count of one piece monotone in y, or a code.
  auto piece = [&](double u, double v) {
    const double fu = level(u), fv = level(v);
    if ((fu < 0.0) == (fv < 0.0)) return 0;
    const double t = Bisect(u, v, fu < 0.0, level);
    GkPoint q;
    if (!SplineEval(e, t, &q, nullptr)) return GK_RAY_UNDECIDED;
    if (q.x < p->x - T) return 0;
    if (q.x <= p->x + T) return OnCode(onCounts);
    if (std::fabs(t - t0) <= R || std::fabs(t - t1) <= R) return GK_RAY_UNDECIDED;
    return 1;
  };
  int total = 0;
  for (size_t i = 0; i + 1 < ts.size(); ++i) {
    const double u = ts[i], v = ts[i + 1];
    GkPoint pu, du, dv;
    if (!SplineEval(e, u, &pu, &du) || !SplineEval(e, v, nullptr, &dv)) return GK_RAY_UNDECIDED;
    if (std::fabs(pu.x - p->x) <= T && std::fabs(pu.y - p->y) <= T) {
      if (onCounts) return GK_RAY_ON;
    }
    double cuts[3] = {u, v, v};
    int n = 2;
    if ((du.y < 0.0) != (dv.y < 0.0)) {
      // A turn in y inside the step: it may touch or pass the ray's line and back.
      const double m = Bisect(u, v, du.y < 0.0, dy);
      GkPoint pm;
      if (SplineEval(e, m, &pm, nullptr) && std::fabs(pm.x - p->x) <= T && std::fabs(pm.y - p->y) <= T &&
          onCounts)
        return GK_RAY_ON;
      cuts[1] = m;
      n = 3;
    }
    for (int j = 0; j + 1 < n; ++j) {
      const int k = piece(cuts[j], cuts[j + 1]);
      if (k < 0) return k;
      total += k;
    }
  }
  return total;
}

bool BoxMissesRay(const GkBox* box, const GkPoint* p, double T) {
  return box->xmax < p->x - T || box->ymin > p->y + T || box->ymax < p->y - T;
}

}  // namespace

bool GkEdgeRightmost(const GkEdge* edge, double* bestX, GkEdgeRef* pos) {
  if (!edge || !edge->geometry || edge->box.xmax <= *bestX) return false;
  switch (edge->kind) {
    case GK_EDGE_LINE:
      return LineRightmost(edge, bestX, pos);
    case GK_EDGE_ARC:
    case GK_EDGE_POLY:
      return ArcRightmost(edge, bestX, pos);
    case GK_EDGE_CORNER:
      return false;
    default:
      return SplineRightmost(edge, bestX, pos);
  }
}

int GkEdgeRayCrossings(const GkEdge* edge, const GkPoint* p, bool onCounts) {
  return GkEdgeRayCrossingsWithin(edge, p, onCounts, 1.0, 0.0, g_dGkTolerance);
}

int GkEdgeRayCrossingsAt(const GkEdge* edge, const GkPoint* p, bool onCounts, double c, double s) {
  return GkEdgeRayCrossingsWithin(edge, p, onCounts, c, s, g_dGkTolerance);
}

int GkEdgeRayCrossingsWithin(const GkEdge* edge, const GkPoint* p, bool onCounts, double c, double s,
                             double band) {
  if (!edge || !edge->geometry) return 0;
  const bool turned = !(c == 1.0 && s == 0.0);
  if (!turned && BoxMissesRay(&edge->box, p, band)) return 0;
  switch (edge->kind) {
    case GK_EDGE_LINE: {
      GkLineRec r = *static_cast<const GkLineRec*>(edge->geometry);
      if (turned) GkLineRotate(&r, p, c, -s, &r);
      return LinePieceCrossings(&r, edge->start.param, edge->end.param, p, onCounts, band);
    }
    case GK_EDGE_ARC:
    case GK_EDGE_POLY: {
      if (!turned) return ArcRecEdgeCrossings(edge, p, onCounts, band);
      GkEdge* copy = GkEdgeCopyRotated(edge, p, c, -s);
      if (!copy) return GK_RAY_UNDECIDED;
      const int k = ArcRecEdgeCrossings(copy, p, onCounts, band);
      GkEdgeFree(copy);
      return k;
    }
    case GK_EDGE_CORNER:
      return 0;
    default: {
      if (!turned) return SplineCrossings(edge, p, onCounts, band);
      GkEdge* copy = GkEdgeCopyRotated(edge, p, c, -s);
      if (!copy) return GK_RAY_UNDECIDED;
      const int k = SplineCrossings(copy, p, onCounts, band);
      GkEdgeFree(copy);
      return k;
    }
  }
}

int GkProfileRayCrossingsAt(const GkProfile* profile, const GkPoint* p, bool onCounts, double c, double s) {
  int total = 0;
  for (GkListNode* n = GkListFirst(profile->elems); n; n = n->next) {
    const GkProfileElem* e = static_cast<const GkProfileElem*>(n->data);
    const int k = c == 1.0 && s == 0.0 ? GkEdgeRayCrossings(e->edge, p, onCounts)
                                       : GkEdgeRayCrossingsAt(e->edge, p, onCounts, c, s);
    if (k < 0) return k;
    total += k;
  }
  return total;
}

int GkProfileRayCrossings(const GkProfile* profile, const GkPoint* p, bool onCounts) {
  return GkProfileRayCrossingsAt(profile, p, onCounts, 1.0, 0.0);
}

int GkRegionRayCrossingsAt(const GkRegion* region, const GkPoint* p, bool onCounts, double c, double s) {
  int total = 0;
  for (GkListNode* n = GkListFirst(region->profiles); n; n = n->next) {
    const int k = GkProfileRayCrossingsAt(static_cast<const GkProfile*>(n->data), p, onCounts, c, s);
    if (k < 0) return k;
    total += k;
  }
  return total;
}

int GkRegionRayCrossings(const GkRegion* region, const GkPoint* p, bool onCounts) {
  return GkRegionRayCrossingsAt(region, p, onCounts, 1.0, 0.0);
}

// Area between the chord and the arc of a record, signed with its sweep.
static double SegmentArea(const GkArcRec* r) {
  const double b = r->bulge;
  if (std::fabs(b) <= 1e-300) return 0.0;
  const double L = std::hypot(r->x1 - r->x0, r->y1 - r->y0);
  const double theta = 4.0 * std::atan(b);
  const double radius = L * (1.0 + b * b) / (4.0 * std::fabs(b));
  return 0.5 * radius * radius * (theta - std::sin(theta));
}

double GkEdgeSweptArea(const GkEdge* edge, const GkPoint* ref) {
  if (!edge || !edge->geometry) return 0.0;
  const GkPoint q = ref ? *ref : GkPoint{0.0, 0.0};
  switch (edge->kind) {
    case GK_EDGE_LINE: {
      const GkLineRec* r = static_cast<const GkLineRec*>(edge->geometry);
      const GkPoint a = {r->x0 - q.x, r->y0 - q.y}, b = {r->x1 - q.x, r->y1 - q.y};
      return 0.5 * (edge->end.param - edge->start.param) * GkVecCross(&a, &b);
    }
    case GK_EDGE_ARC:
    case GK_EDGE_POLY: {
      if (edge->kind == GK_EDGE_ARC && static_cast<const GkArcRec*>(edge->geometry)->degenerate) return 0.0;
      double sum = 0.0;
      ForEachArcPiece(edge, [&](const ArcPiece& p) {
        GkArcRec sub;
        GkArcRecSub(&p.rec, p.t0, p.t1, &sub);
        const GkPoint a = {sub.x0 - q.x, sub.y0 - q.y}, b = {sub.x1 - q.x, sub.y1 - q.y};
        sum += 0.5 * GkVecCross(&a, &b) + SegmentArea(&sub);
        return true;
      });
      return sum;
    }
    case GK_EDGE_CORNER:
      return 0.0;
    default: {
      // Five-point Gauss-Legendre on each sample interval of 0.5 (x y' - y x').
      static const double xs[5] = {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831,
                                   0.9061798459386640};
      static const double ws[5] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889,
                                   0.4786286704993665, 0.2369268850561891};
      const std::vector<double> ts = SplineSamples(edge);
      double sum = 0.0;
      for (size_t i = 0; i + 1 < ts.size(); ++i) {
        const double h = ts[i + 1] - ts[i], mid = ts[i] + 0.5 * h;
        for (int k = 0; k < 5; ++k) {
          GkEdgeRef r{mid + 0.5 * h * xs[k], edge->start.span};
          GkPoint d[2];
          if (!GkEdgeEval(edge, &r, 1, d)) continue;
          sum += ws[k] * 0.5 * h * 0.5 * ((d[0].x - q.x) * d[1].y - (d[0].y - q.y) * d[1].x);
        }
      }
      return sum;
    }
  }
}
