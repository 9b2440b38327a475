// Per-kind operations of polyline edges over all their chained parts, and the offset of vertex runs.
#include <cmath>

#include "kernel/GkList.h"
#include "kernel/GkPoly.h"
#include "kernel/GkPolyWalk.h"
#include "kernel/GkPrecision.h"

// Carries out evaluation, measuring, searching, transforming and offsetting of a polyline over its
// chained parts. GkPolyForEachPart walks the parts in order and gives each its base, the record
// parameter of its first vertex, until the callback answers false. PartHolding builds on it to
// find the part for one parameter, and ForEachPiece to clip a range to each part. The per-part
// functions then do the geometry, some taking a parameter local to the part and others record
// parameters along with the base. GkOffsetVertex and GkPolyOffsetVertices work on plain points and
// vertex arrays instead.
void GkPolyForEachPart(const GkPolyRec* rec, const std::function<bool(GkPolyPart*, int)>& visit) {
  int base = 0;
  GkPolyPart* first = const_cast<GkPolyPart*>(&rec->part);
  if (!visit(first, base)) return;
  // A part of count vertices spans count - 1 parameters, as its last vertex is the next part's
  // first. An empty part leaves base as it is.
  if (first->count > 0) base += first->count - 1;
  for (GkListNode* node = GkListFirst(rec->chained); node; node = GkListNext(node)) {
    GkPolyPart* part = static_cast<GkPolyPart*>(GkListData(node));
    if (!visit(part, base)) return;
    if (part->count > 0) base += part->count - 1;
  }
}

namespace {

// The part holding the parameter t (the first whose parameters base..base + count - 1 hold it).
GkPolyPart* PartHolding(const GkPolyRec* rec, double t, int* base) {
  GkPolyPart* found = nullptr;
  const double res = g_dGkResolution;
  GkPolyForEachPart(rec, [&](GkPolyPart* part, int b) {
    // The resolution lets a parameter that rounding put just outside an end still find its part. A
    // junction goes to the earlier part: with parts of 3 and 4 vertices, t = 2 is held by the
    // first, at its local parameter 2.
    if (part->count > 0 && t >= b - res && t <= b + part->count - 1 + res) {
      found = part;
      *base = b;
      return false;
    }
    return true;
  });
  return found;
}

// Calls visit with each part that meets t1..t2 and the range clipped to it.
void ForEachPiece(const GkPolyRec* rec, double t1, double t2,
                  const std::function<bool(GkPolyPart*, double, double, int)>& visit) {
  GkPolyForEachPart(rec, [&](GkPolyPart* part, int base) {
    if (part->count < 1) return true;
    const double hi = base + part->count - 1;
    // Needs t1 <= t2. A range that only touches a junction reaches both parts, one of them with a
    // piece of zero length.
    if (t2 < base || t1 > hi) return true;
    return visit(part, t1 > base ? t1 : base, t2 < hi ? t2 : hi, base);
  });
}

}  // namespace

bool GkPolyEval(const GkPolyRec* rec, double t, int n, GkPoint* out) {
  const bool below = t < 0;
  if (below) t = 0;
  int base = 0;
  GkPolyPart* part = PartHolding(rec, t, &base);
  if (!part) return false;
  // The part expects a local parameter, hence t - base. For a negative t the values at 0 are still
  // written, although the answer is false.
  const bool ok = GkPolyPartEvalDerivs(part, t - base, n, out);
  return ok && !below;
}

bool GkPolyEvalDir(const GkPolyRec* rec, double t, GkPoint* point, GkPoint* dir) {
  const bool below = t < 0;
  if (below) t = 0;
  int base = 0;
  GkPolyPart* part = PartHolding(rec, t, &base);
  if (!part) return false;
  const bool ok = GkPolyPartEval(part, t - base, point, dir);
  return ok && !below;
}

double GkPolyCurvature(const GkPolyRec* rec, double t) {
  if (t < 0) t = 0;
  int base = 0;
  GkPolyPart* part = PartHolding(rec, t, &base);
  double k = 0.0;
  // A curvature the part cannot give counts as 0, whatever the failed call left in k.
  if (part && !GkPolyPartCurvature(part, t - base, &k)) k = 0.0;
  return k;
}

double GkPolyLength(const GkPolyRec* rec, double t1, double t2) {
  double sum = 0.0;
  ForEachPiece(rec, t1, t2, [&](GkPolyPart* part, double a, double b, int base) {
    // Pieces carry record parameters, so base goes along for the part to convert them. A part with
    // a single vertex has no length to add.
    if (part->count >= 2) sum += GkPolyPartLengthBetween(part, a, b, base);
    return true;
  });
  return sum;
}

bool GkPolyNearPoint(const GkPolyRec* rec, double t1, double t2, const GkPoint* q, double limit, double* t,
                     double* dist) {
  bool hit = false;
  ForEachPiece(rec, t1, t2, [&](GkPolyPart* part, double a, double b, int base) {
    hit = part->count >= 2 && GkPolyPartNearPoint(part, a, b, base, q, limit, t, dist);
    // Answering false ends the walk at the first hit, so a later part cannot overwrite t and dist.
    return !hit;
  });
  return hit;
}

bool GkPolyParamOfPoint(const GkPolyRec* rec, double t1, double t2, const GkPoint* q, double* t,
                        GkPoint* foot) {
  bool hit = false;
  ForEachPiece(rec, t1, t2, [&](GkPolyPart* part, double a, double b, int base) {
    hit = part->count >= 2 && GkPolyPartParamOfPoint(part, a, b, base, q, t, foot);
    return !hit;
  });
  return hit;
}

void GkPolyTranslate(GkPolyRec* rec, const GkPoint* v) {
  GkPolyForEachPart(rec, [&](GkPolyPart* part, int) {
    // The junction vertex is stored in both neighbouring parts, so the walk must reach every part
    // or the polyline would come apart.
    GkPolyPartTranslate(part, v);
    return true;
  });
}

void GkPolyScale(GkPolyRec* rec, const GkPoint* centre, double f) {
  GkPolyForEachPart(rec, [&](GkPolyPart* part, int) {
    GkPolyPartScale(part, centre, f);
    return true;
  });
}

void GkPolyRotate(GkPolyRec* rec, const GkPoint* centre, double c, double s) {
  GkPolyForEachPart(rec, [&](GkPolyPart* part, int) {
    GkPolyPartRotate(part, centre, c, s);
    return true;
  });
}

void GkPolyMirror(GkPolyRec* rec, const GkPoint* a, const GkPoint* normal) {
  GkPolyForEachPart(rec, [&](GkPolyPart* part, int) {
    GkPolyPartMirror(part, a, normal);
    return true;
  });
}

void GkPolyTransform(GkPolyRec* rec, const GkMatrix* m) {
  GkPolyForEachPart(rec, [&](GkPolyPart* part, int) {
    GkPolyPartTransform(part, m);
    return true;
  });
}

bool GkOffsetVertex(const GkPoint* p, const GkPoint* a, const GkPoint* b, double d, GkPoint* out) {
  if (a && b) {
    // c is the sine of the turn from a to b. For p at the origin, a = (1, 0), b = (0, 1) and d =
    // 2, c is 1 and the miter point is (2, -2), to the right of both directions.
    const double c = a->x * b->y - a->y * b->x;
    if (std::fabs(c) > g_dGkResolution) {
      // The miter point where the two offset lines meet.
      *out = {p->x + d / c * (a->x - b->x), p->y + d / c * (a->y - b->y)};
      return true;
    }
    // Parallel directions have no miter point. Opposite ones are the reversal that fails, and
    // equal ones need just one normal.
    if (GkVecDot(a, b) < 0) return false;
    b = nullptr;
  }
  // At least one of a and b must be given. A positive d moves the point to the right of the
  // direction.
  const GkPoint* v = b ? b : a;
  *out = {p->x + d * v->y, p->y - d * v->x};
  return true;
}

int GkPolyOffsetVertices(const double* vertices, int n, double d, GkPoint* out) {
  // Vertices are stored three doubles apart as x, y and bulge.
  auto P = [&](int i) { return GkPoint{vertices[3 * i], vertices[3 * i + 1]}; };
  GkPoint u;
  const GkPoint p0 = P(0), p1 = P(1);
  const GkPoint d0 = {p1.x - p0.x, p1.y - p0.y};
  // Without a first direction no offset point can be placed, so coinciding first vertices give 0
  // points.
  if (!GkVecNormalize(&d0, &u)) return 0;
  GkOffsetVertex(&p0, nullptr, &u, d, &out[0]);
  GkPoint a = u;
  const double res = g_dGkResolution;
  for (int i = 1; i <= n - 2; ++i) {
    const GkPoint pi = P(i), pn = P(i + 1);
    const GkPoint di = {pn.x - pi.x, pn.y - pi.y};
    GkPoint b;
    if (GkVecNormalize(&di, &b)) {
      if (!GkOffsetVertex(&pi, &a, &b, d, &out[i])) {
        GkOffsetVertex(&pi, &a, nullptr, d, &out[i]);
        return i;
      }
    } else {
      // A repeated vertex keeps the incoming direction.
      GkOffsetVertex(&pi, &a, nullptr, d, &out[i]);
      b = a;
    }
    const GkPoint step = {out[i].x - out[i - 1].x, out[i].y - out[i - 1].y};
    // A step that vanishes or runs against the incoming direction means the offset has used up
    // this segment. For (0, 0), (1, 0), (1, -3) and d = 2, the points are (0, -2) and (-1, -2), so
    // the step is (-1, 0) and only 1 point counts.
    if ((std::fabs(step.x) <= res && std::fabs(step.y) <= res) || GkVecDot(&step, &a) < 0) return i;
    a = b;
  }
  const GkPoint pl = P(n - 1);
  // The last vertex has no outgoing segment, so it is moved square to the incoming one.
  GkOffsetVertex(&pl, &a, nullptr, d, &out[n - 1]);
  return n;
}

GkList* GkPolyOffsetParts(const GkPolyRec* rec, double d) {
  GkList* list = GkListNew();
  if (!list) return nullptr;
  bool stop = false;
  GkPolyForEachPart(rec, [&](GkPolyPart* part, int) {
    for (int s = 0; s < part->count && !stop;) {
      // Each run gets its own record, starting with one vertex and room for half as many again as
      // remain: 10 vertices left give a capacity of 15.
      GkPolyRec* piece = GkPolyRecNew((part->count - s) * 3 / 2, 1);
      if (!piece) {
        stop = true;
        break;
      }
      const int used = GkPolyPartOffset(part, s, d, &piece->part);
      // Once appended, the piece belongs to the list. Until then it must be freed here.
      if (!GkListAppend(list, piece)) {
        GkPolyRecFree(piece);
        stop = true;
        break;
      }
      // A run that consumes nothing would never end.
      s += used > 0 ? used : part->count;
    }
    // break leaves only the inner loop, so stop also has to end the walk over the parts.
    return !stop;
  });
  return list;
}
