// End game of the Bezier intersection: two thin, nearly parallel pieces are turned to run along x, then
// touching points are found with their multiplicity and coincident stretches by their ends; where neither
// is found, crossings are still looked for where the gap between the pieces changes sign.
#include <cmath>

#include "kernel/GkIntersect.h"
#include "kernel/GkLine.h"
#include "kernel/GkMem.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkSplineIntersect.h"
#include "kernel/GkXing.h"

namespace {

// Records the midpoint of the two curves' points at u1, u2 when they agree within tolerance;
// the add-or-merge result, or 0 when they are apart or cannot be evaluated.
int RecordPair(const GkIsectPiece* p1, double u1, const GkIsectPiece* p2, double u2, int32_t kind,
               GkList* list) {
  GkPoint a, b;
  if (!GkBezierPointOffset(p1->h, p1->n, p1->d, u1, &a) || !GkBezierPointOffset(p2->h, p2->n, p2->d, u2, &b))
    return 0;
  const double gap = GkDistL1(&a, &b);
  if (gap > g_dGkTolerance) return 0;
  GkPoint mid;
  GkMidPoint(&a, &b, &mid);
  return GkXingAddOrMerge(list, u1, p1->a, p1->b, p1->span, u2, p2->a, p2->b, p2->span, &mid, gap, kind);
}

// A copy of the piece rotated about the origin by cosine c and sine s into storage at out.
GkIsectPiece Rotated(const GkIsectPiece* p, double c, double s, GkWeightedPoint* out) {
  const GkPoint o = {0, 0};
  GkWeightedRotate(p->h, p->n, &o, c, s, out);
  GkIsectPiece r = *p;
  r.h = out;
  GkVecRotateCS(&p->S, c, s, &r.S);
  GkVecRotateCS(&p->E, c, s, &r.E);
  return r;
}

bool AtEnd(double u, double tol, double end) { return std::fabs(u - end) <= tol; }

// Most halvings one crossing search may make: nearly coincident pieces would otherwise be cut down to the
// resolution all along their common stretch.
constexpr int kCrossingSplits = 2000;

double Cross(const GkPoint& u, const GkPoint& v) { return u.x * v.y - u.y * v.x; }

// State of one crossing search: the two pieces it started from, the list and the halvings left.
struct CrossingSearch {
  const GkIsectPiece *top1, *top2;
  GkList* list;
  int budget;
};

// The parameter on the whole piece of local parameter u on its part.
double OnWhole(const GkIsectPiece* part, double u, const GkIsectPiece* whole) {
  const double t = part->a + u * (part->b - part->a);
  return std::fmin(std::fmax((t - whole->a) / (whole->b - whole->a), 0.0), 1.0);
}

// A crossing of two pieces flat within the resolution: their chords meet (a little beyond their ends, so
// that a crossing where the pieces were cut is not lost between neighbours) and Newton's iteration on the
// whole pieces settles from there (the parts are too short for its test of vanishing derivatives). Tangent
// curves, such as consecutive pieces of one curve, stall and add nothing.
int ChordCrossing(const GkIsectPiece* p1, const GkIsectPiece* p2, CrossingSearch* search) {
  const GkPoint c1 = {p1->E.x - p1->S.x, p1->E.y - p1->S.y}, c2 = {p2->E.x - p2->S.x, p2->E.y - p2->S.y};
  const GkPoint w = {p2->S.x - p1->S.x, p2->S.y - p1->S.y};
  const double den = Cross(c1, c2);
  if (den == 0.0) return 0;
  const double lambda = Cross(w, c2) / den, mu = Cross(w, c1) / den;
  constexpr double slack = 0.01;
  if (lambda < -slack || lambda > 1 + slack || mu < -slack || mu > 1 + slack) return 0;
  const double res = g_dGkResolution;
  const GkIsectPiece *w1 = search->top1, *w2 = search->top2;
  double u1, u2;
  if (!GkBezierNewton2(w1, OnWhole(p1, std::fmin(std::fmax(lambda, 0.0), 1.0), w1), res / (w1->b - w1->a), w2,
                       OnWhole(p2, std::fmin(std::fmax(mu, 0.0), 1.0), w2), res / (w2->b - w2->a), &u1, &u2))
    return 0;
  return RecordPair(w1, u1, w2, u2, GK_XING_CROSS, search->list);
}

// Whether the piece's thickness bounds its distance from its chord line: a cone of less than a quarter turn.
bool Banded(const GkIsectPiece* p) { return p->th >= 0 && GkVecDot(&p->cone.a, &p->cone.b) > 0; }

// Whether the ends of q lie on one side of p's chord line, farther from it than both thicknesses: every
// piece lies within its thickness of its chord line, so the two cannot meet. A test of the line, not of
// the hull polygons, which cannot tell apart two short parallel chords closer than the tolerance.
bool BeyondChordLine(const GkIsectPiece* p, const GkIsectPiece* q) {
  const GkPoint c = {p->E.x - p->S.x, p->E.y - p->S.y};
  const double len = std::hypot(c.x, c.y);
  if (!(len > g_dGkResolution)) return false;
  const GkPoint s = {q->S.x - p->S.x, q->S.y - p->S.y}, e = {q->E.x - p->S.x, q->E.y - p->S.y};
  const double ds = Cross(c, s) / len, de = Cross(c, e) / len, band = p->th + q->th;
  return (ds > band && de > band) || (ds < -band && de < -band);
}

// Sign changes of the gap between two thin pieces: the thicker piece is halved until both are flat within
// the resolution, or the halvings are spent, and flat pairs are solved by ChordCrossing.
int GapCrossings(const GkIsectPiece* p1, const GkIsectPiece* p2, CrossingSearch* search) {
  if (Banded(p1) && Banded(p2) && (BeyondChordLine(p1, p2) || BeyondChordLine(p2, p1))) return 0;
  if (!GkHullsMayMeet(&p1->S, &p1->E, p1->cls, &p1->cone, &p2->S, &p2->E, p2->cls, &p2->cone)) return 0;
  const double res = g_dGkResolution;
  const bool flat1 = p1->th >= 0 && p1->th <= res, flat2 = p2->th >= 0 && p2->th <= res;
  if ((flat1 && flat2) || search->budget <= 0) return ChordCrossing(p1, p2, search);
  --search->budget;
  const bool splitFirst = !flat1 && (flat2 || p1->th < 0 || (p2->th >= 0 && p1->th > p2->th));
  GkIsectPiece left, right;
  GkWeightedPoint* halves = nullptr;
  if (!GkBezierHalve(splitFirst ? p1 : p2, &left, &right, &halves)) return 0;
  int result;
  if (splitFirst)
    result = GapCrossings(&left, p2, search) + GapCrossings(&right, p2, search);
  else
    result = GapCrossings(p1, &left, search) + GapCrossings(p1, &right, search);
  GkMemFree(halves);
  return result;
}

}  // namespace

int GkBezierEndGameStep(const GkIsectPiece* p1, const GkIsectPiece* p2, GkList* list) {
  if (!GkHullsMayMeet(&p1->S, &p1->E, p1->cls, &p1->cone, &p2->S, &p2->E, p2->cls, &p2->cone)) return 0;
  return GkBezierEndGame(p1, p2, list);
}

int GkBezierEndGame(const GkIsectPiece* p1, const GkIsectPiece* p2, GkList* list) {
  const double res = g_dGkResolution, tol = g_dGkTolerance;
  GkPoint b1, b2;
  if (!GkConeBisector(&p1->cone, &b1) || !GkConeBisector(&p2->cone, &b2)) return 0;
  const GkPoint sum =
      GkVecDot(&b1, &b2) > 0 ? GkPoint{b1.x + b2.x, b1.y + b2.y} : GkPoint{b1.x - b2.x, b1.y - b2.y};
  GkPoint v;
  if (!GkVecNormalize(&sum, &v)) return 0;
  GkWeightedPoint* block =
      static_cast<GkWeightedPoint*>(GkMemAlloc((p1->n + p2->n) * sizeof(GkWeightedPoint)));
  if (!block) return 0;
  // Both pieces turned so that the common axis v runs along +x.
  const GkIsectPiece r1 = Rotated(p1, v.x, -v.y, block);
  const GkIsectPiece r2 = Rotated(p2, v.x, -v.y, block + p1->n);
  double u1 = 0, u2 = 0;
  const int r = GkBezierTangentContact(&r1, res / (p1->b - p1->a), &r2, res / (p2->b - p2->a), &u1, &u2);
  int result = 0;
  CrossingSearch search = {p1, p2, list, kCrossingSplits};
  if (r == 1) {
    // A simple crossing is solved on the curves by the search, which also finds any other one beside it;
    // the contact's own parameters only bring the gap within the tolerance, maybe beyond a piece's end.
    result = GapCrossings(p1, p2, &search);
  } else if (r > 0) {
    result = RecordPair(p1, u1, p2, u2, r, list) == 1 ? 1 : 0;
  } else if (r < 0) {
    result = GapCrossings(p1, p2, &search);
  } else {
    double e1[2], e2[2];
    const int k = GkBezierOverlapEnds(&r1, &r2, e1, e2);
    for (int i = 0; i < k; ++i) result += RecordPair(p1, e1[i], p2, e2[i], GK_XING_OVERLAP_END, list);
    if (k == 0 && p1->th <= tol && p2->th <= tol) {
      result = GapCrossings(p1, p2, &search);
    } else if (k == 0) {
      const bool splitFirst = p1->th > p2->th;
      GkIsectPiece left, right;
      GkWeightedPoint* halves = nullptr;
      if (GkBezierHalve(splitFirst ? p1 : p2, &left, &right, &halves)) {
        if (splitFirst)
          result = GkBezierEndGameStep(&left, p2, list) + GkBezierEndGameStep(&right, p2, list);
        else
          result = GkBezierEndGameStep(p1, &left, list) + GkBezierEndGameStep(p1, &right, list);
        GkMemFree(halves);
      }
    }
  }
  GkMemFree(block);
  return result;
}

int GkBezierTangentContact(const GkIsectPiece* r1, double tol1, const GkIsectPiece* r2, double tol2,
                           double* u1, double* u2) {
  const double min1 = std::fmin(r1->S.x, r1->E.x), max1 = std::fmax(r1->S.x, r1->E.x);
  const double min2 = std::fmin(r2->S.x, r2->E.x), max2 = std::fmax(r2->S.x, r2->E.x);
  if (max1 <= min2 || max2 <= min1) return -1;
  const double xm = (std::fmax(min1, min2) + std::fmin(max1, max2)) / 2;
  auto start = [xm](const GkIsectPiece* p) {
    const double u = (xm - p->S.x) / (p->E.x - p->S.x);
    return std::fmin(std::fmax(u, 0.01), 0.99);
  };
  const double s1 = start(r1), s2 = start(r2);
  // The piece with the longer run along x is slaved to the other.
  if (max1 - min1 > max2 - min2) return GkBezierTangentNewton(r2, s2, tol2, r1, s1, tol1, u2, u1);
  return GkBezierTangentNewton(r1, s1, tol1, r2, s2, tol2, u1, u2);
}

int GkBezierTangentNewton(const GkIsectPiece* g, double uG, double tolG, const GkIsectPiece* f, double uF,
                          double tolF, double* uGOut, double* uFOut) {
  const double tol = g_dGkTolerance;
  const int M = (f->n > g->n ? f->n : g->n) + 1;
  int mStar = 0;
  bool flat = false;
  double fy = 0.0, r = 0.0;
  bool early = false;
  for (int j = 0; j < 10 && !early; ++j) {
    GkPoint G[3], F[3];
    if (!GkBezierEvalOffset(g->h, g->n, g->d, uG, 2, G)) return 0;
    // F follows G along x.
    for (int i = 0; i < 10; ++i) {
      if (!GkBezierEvalOffset(f->h, f->n, f->d, uF, 1, F)) return 0;
      if (std::fabs(F[1].x) <= tol) break;
      double next = uF - (F[0].x - G[0].x) / F[1].x;
      if (next < 0 || next > 1) {
        if (i >= 2) break;
        next = next < 0 ? 0 : 1;
      }
      const bool settled = std::fabs(next - uF) < tolF;
      uF = next;
      if (settled) break;
    }
    if (!GkBezierEvalOffset(f->h, f->n, f->d, uF, 2, F)) return 0;
    *uGOut = uG;
    *uFOut = uF;
    if (F[1].x == 0.0) {
      flat = early = true;
      break;
    }
    // The gap along y as a function of uG, F tied to G by equal x.
    r = G[1].x / F[1].x;
    fy = F[0].y - G[0].y;
    const double f1 = F[1].y * r - G[1].y;
    const double f2 = ((G[2].x - F[2].x * r * r) / F[1].x) * F[1].y + F[2].y * r * r - G[2].y;
    if (std::fabs(f1) <= tol || std::fabs(f2) <= tol) {
      flat = early = true;
      break;
    }
    const double q1 = fy / f1, q2 = f1 / f2;
    if (std::fabs(q1) <= tol || std::fabs(q2) <= tol) {
      early = true;
      break;
    }
    const double m = 1.0 / (1.0 - q1 / q2);
    const int mi = static_cast<int>(std::floor(m + 0.5));
    if (j == 0) {
      if (mi > M) return -1;
      mStar = mi;
    } else if (mi != mStar) {
      return std::fabs(fy) > tol ? -1 : mStar;
    }
    double next = uG - m * q1;
    if (next < 0 || next > 1) {
      if (j >= 2) return 0;
      next = next < 0 ? 0 : 1;
    }
    const bool settled = std::fabs(next - uG) < tolG;
    uG = next;
    *uGOut = uG;
    if (settled) return mStar;
  }
  if (!early) return 0;
  if (std::fabs(fy) > tol) return -1;
  if (flat) {
    // A flat contact at ends the two pieces share is the joint of consecutive pieces, not a touch.
    const bool shared =
        r <= 0 ? (AtEnd(uF, tolF, 0) && AtEnd(uG, tolG, 0)) || (AtEnd(uF, tolF, 1) && AtEnd(uG, tolG, 1))
               : (AtEnd(uF, tolF, 0) && AtEnd(uG, tolG, 1)) || (AtEnd(uF, tolF, 1) && AtEnd(uG, tolG, 0));
    if (shared) return -1;
  }
  return mStar;
}

int GkBezierOverlapEnds(const GkIsectPiece* r1, const GkIsectPiece* r2, double* u1, double* u2) {
  const double res = g_dGkResolution, tol = g_dGkTolerance;
  GkPoint c1, c2;
  const GkPoint d1 = {r1->E.x - r1->S.x, r1->E.y - r1->S.y}, d2 = {r2->E.x - r2->S.x, r2->E.y - r2->S.y};
  if (!GkVecNormalize(&d1, &c1) || !GkVecNormalize(&d2, &c2)) return 0;
  const GkPoint w = {r2->S.x - r1->S.x, r2->S.y - r1->S.y};
  const double a = GkVecCross(&c1, &c2), b = GkVecCross(&w, &c1);
  if (a * a > res || b * b > tol) return 0;
  const GkLineRec l1 = {r1->S.x, r1->S.y, r1->E.x, r1->E.y}, l2 = {r2->S.x, r2->S.y, r2->E.x, r2->E.y};
  double tA[2], tB[2];
  GkPoint pts[2];
  int32_t kinds[2];
  const int k = GkLineOverlap(&l1, 0.0, 1.0, &l2, 0.0, 1.0, tA, tB, pts, kinds);
  int n = 0;
  for (int i = 0; i < k; ++i) {
    if (!GkBezierFootPoint(r1->h, r1->n, r1->d, &pts[i], &u1[n], nullptr, nullptr) ||
        !GkBezierFootPoint(r2->h, r2->n, r2->d, &pts[i], &u2[n], nullptr, nullptr))
      continue;
    ++n;
  }
  return n;
}
