// Preparing edges for chaining, joining consecutive line and arc pieces, short pieces, middles and trimmed
// copies.
#include "kernel/GkEdgePrep.h"

#include <cmath>

#include "kernel/GkArc.h"
#include "kernel/GkCheck.h"
#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkIntersect.h"
#include "kernel/GkLine.h"
#include "kernel/GkList.h"
#include "kernel/GkNumeric.h"
#include "kernel/GkPrecision.h"

static bool IsFullCircle(const GkEdge* e) {
  return e->kind == GK_EDGE_ARC && e->geometry && std::fabs(e->start.param) <= g_dGkTolerance &&
         std::fabs(e->end.param - 2.0) <= g_dGkTolerance;
}

bool GkEdgesPrepareForChaining(GkList* edges) {
  bool changed = false;
  GkListNode* n = GkListFirst(edges);
  while (n) {
    GkListNode* next = n->next;
    GkEdge* e = static_cast<GkEdge*>(n->data);
    if (IsFullCircle(e)) {
      GkEdge* second = GkArcEdgeWhole(e);
      if (second) {
        second->user = e->user;
        GkEdgeSetEndParam(e, 1.0);
        GkListInsertAfter(edges, n, second);
        changed = true;
      }
    } else if (e->kind == GK_EDGE_POLY) {
      GkListNode* at = n;
      for (int i = 0;; ++i) {
        GkEdge* seg = GkPolySegmentEdge(e, i);
        if (!seg) break;
        seg->user = e->user;
        GkListNode* added = GkListInsertAfter(edges, at, seg);
        if (!added) {
          GkEdgeFree(seg);
          break;
        }
        at = added;
      }
      GkListRemoveNode(edges, n);
      GkEdgeFree(e);
      changed = true;
    }
    n = next;
  }
  return changed;
}

void GkLineSetThrough(GkLineRec* rec, const GkPoint* p1, const GkPoint* p2, double t1, double t2) {
  const double dt = t2 - t1;
  if (std::fabs(dt) <= g_dGkResolution) return;
  const GkPoint d = {(p2->x - p1->x) / dt, (p2->y - p1->y) / dt};
  rec->x0 = p1->x - t1 * d.x;
  rec->y0 = p1->y - t1 * d.y;
  rec->x1 = rec->x0 + d.x;
  rec->y1 = rec->y0 + d.y;
}

// Refits the record so that the end of the piece named by movedAtEdgeStart lies at point, the
// other end (at farParam) and its tangent kept.
static void ArcMove(GkArcRec* rec, const GkPoint* point, double farParam, bool movedAtEdgeStart) {
  GkPoint far, tangent;
  if (!GkArcRecEval(rec, farParam, &far, &tangent)) return;
  GkArcRec out = *rec;
  if (movedAtEdgeStart) {
    const GkPoint back = {-tangent.x, -tangent.y};
    if (!GkArcRecFromStartDir(&far, &back, point, &out)) return;
    GkArcRecReverse(&out, &out);
  } else if (!GkArcRecFromStartDir(&far, &tangent, point, &out)) {
    return;
  }
  out.degenerate = rec->degenerate;
  *rec = out;
}

void GkArcMoveStart(GkArcRec* rec, const GkPoint* point, double farParam, int sense) {
  ArcMove(rec, point, farParam, sense >= 0);
}

void GkArcMoveEnd(GkArcRec* rec, const GkPoint* point, double farParam, int sense) {
  ArcMove(rec, point, farParam, sense < 0);
}

// Ends and unit directions of a piece in its sense; the length is measured only where a join needs it.
struct Piece {
  GkPoint p0, p1;  // start and end in the sense
  GkPoint d0, d1;  // unit directions there
  const GkEdge* edge;
  double Length() const { return GkEdgeLength(edge); }
};

static bool PieceOf(GkEdge* e, int sense, Piece* out) {
  GkPoint s, ds, en, de;
  if (!GkEdgeStartPointDir(e, &s, &ds) || !GkEdgeEndPointDir(e, &en, &de)) return false;
  if (sense < 0) {
    out->p0 = en;
    out->p1 = s;
    out->d0 = {-de.x, -de.y};
    out->d1 = {-ds.x, -ds.y};
  } else {
    out->p0 = s;
    out->p1 = en;
    out->d0 = ds;
    out->d1 = de;
  }
  GkVecNormalize(&out->d0, &out->d0);
  GkVecNormalize(&out->d1, &out->d1);
  out->edge = e;
  return true;
}

static void RefitLine(GkEdge* e, int sense, const GkPoint* start, const GkPoint* end) {
  if (sense >= 0)
    GkLineSetThrough(GkEdgeLineRec(e), start, end, e->start.param, e->end.param);
  else
    GkLineSetThrough(GkEdgeLineRec(e), end, start, e->start.param, e->end.param);
  GkEdgeUpdateBox(e);
}

// Moves the start (atStart) or end of an arc piece in its sense to point; the range becomes 0..1.
static void MoveArcEnd(GkEdge* e, int sense, bool atStart, const GkPoint* point) {
  const bool movedAtEdgeStart = atStart == (sense >= 0);
  GkArcRec* rec = GkEdgeArcRec(e);
  // The piece first becomes the whole record so that parameters 0 and 1 are its ends; a piece that
  // runs past parameter 1 lies partly on the complement and is refitted through its points.
  if (e->start.param != 0.0 || e->end.param != 1.0) {
    GkArcRec sub = *rec;
    GkPoint s, m, en;
    if (e->end.param <= 1.0) {
      GkArcRecSub(rec, e->start.param, e->end.param, &sub);
    } else if (!GkEdgeStartPoint(e, &s) || !GkEdgeMidPoint(e, &m) || !GkEdgeEndPoint(e, &en) ||
               !GkArcRecThrough3P(&s, &m, &en, &sub)) {
      return;
    }
    sub.degenerate = rec->degenerate;
    *rec = sub;
  }
  ArcMove(rec, point, movedAtEdgeStart ? 1.0 : 0.0, movedAtEdgeStart);
  e->start = GkEdgeRef{0.0, 0};
  e->end = GkEdgeRef{1.0, 1};
  GkEdgeUpdateBox(e);
}

// Of two candidates the one nearer (by the sum of distances) to a and b; the second on a tie.
static GkPoint Nearer(const GkPoint* c, const GkPoint* a, const GkPoint* b) {
  const double d0 = GkDist(&c[0], a) + GkDist(&c[0], b);
  const double d1 = GkDist(&c[1], a) + GkDist(&c[1], b);
  return d0 < d1 ? c[0] : c[1];
}

static bool JoinLineLine(GkEdge* a, int sa, GkEdge* b, int sb) {
  const GkLineRec* la = GkEdgeLineRec(a);
  const GkLineRec* lb = GkEdgeLineRec(b);
  GK_CHECK(la && lb, false);
  Piece A, B;
  if (!PieceOf(a, sa, &A) || !PieceOf(b, sb, &B)) return false;
  const double cross = GkVecCross(&A.d1, &B.d0);
  GkPoint m;
  if (std::fabs(cross) > g_dGkResolution || GkVecDot(&A.d1, &B.d0) >= 0.0) {
    bool found = false;
    if (std::fabs(cross) > 0.001) {
      double ta, tb;
      GkPoint pts[2];
      int32_t kinds[2];
      if (GkIntersectLineLine(la, lb, &ta, &tb, pts, kinds, nullptr) == 1) {
        m = pts[0];
        found = true;
      }
    }
    if (!found) {
      const double la = A.Length(), sum = la + B.Length();
      const double r = sum > 0.0 ? la / sum : 0.5;
      m = {r * B.p1.x + (1.0 - r) * A.p0.x, r * B.p1.y + (1.0 - r) * A.p0.y};
    }
  } else {
    GkMidPoint(&A.p1, &B.p0, &m);
  }
  RefitLine(a, sa, &A.p0, &m);
  RefitLine(b, sb, &m, &B.p1);
  return true;
}

// The meeting point of two pieces of which one is an arc flattened to its chord (no centre, no circle):
// the crossing of their end tangents when they turn clearly, else the middle of the gap.
static void StraightJoinPoint(const Piece& A, const Piece& B, GkPoint* m) {
  const double cross = GkVecCross(&A.d1, &B.d0);
  if (std::fabs(cross) > 0.001) {
    const GkPoint w = {B.p0.x - A.p1.x, B.p0.y - A.p1.y};
    const double t = GkVecCross(&w, &B.d0) / cross;
    *m = {A.p1.x + t * A.d1.x, A.p1.y + t * A.d1.y};
    if (GkDist(m, &A.p1) <= A.Length() && GkDist(m, &B.p0) <= B.Length()) return;
  }
  GkMidPoint(&A.p1, &B.p0, m);
}

// Line piece a (sense sa) ending where arc piece b (sense sb) starts.
static bool JoinLineArc(GkEdge* a, int sa, GkEdge* b, int sb) {
  const GkLineRec* line = GkEdgeLineRec(a);
  const GkArcRec* arc = GkEdgeArcRec(b);
  GK_CHECK(line && arc, false);
  Piece A, B;
  if (!PieceOf(a, sa, &A) || !PieceOf(b, sb, &B)) return false;
  if (GkArcRecRadius(arc) < 0.0) {
    GkPoint x;
    StraightJoinPoint(A, B, &x);
    RefitLine(a, sa, &A.p0, &x);
    MoveArcEnd(b, sb, true, &x);
    return true;
  }
  GkPoint x;
  GkPoint cands[2];
  double tl[2], tc[2];
  int32_t kinds[2];
  GkArcRec circle;
  GkPoint centre;
  GkArcRecCentre(arc, &centre);
  GkCircleRecSetThrough(&centre, &B.p0, &circle);
  if (std::fabs(GkVecCross(&B.d0, &A.d1)) > g_dGkResolution &&
      GkIntersectLineArcRec(line, &circle, tl, tc, cands, kinds, nullptr) == 2) {
    x = Nearer(cands, &A.p1, &B.p0);
  } else {
    const GkPoint w = {B.p1.x - A.p0.x, B.p1.y - A.p0.y};
    const double c = GkVecDot(&B.d1, &A.d1);
    if (std::fabs(c) >= 1.0 - g_dGkResolution) {
      MoveArcEnd(b, sb, true, &A.p1);
      return true;
    }
    const double wu = GkVecDot(&w, &A.d1), wt = GkVecDot(&w, &B.d1);
    const double s1 = (wu + wt) / (1.0 + c), s2 = (wu - wt) / (1.0 - c);
    cands[0] = {A.p0.x + s1 * A.d1.x, A.p0.y + s1 * A.d1.y};
    cands[1] = {A.p0.x + s2 * A.d1.x, A.p0.y + s2 * A.d1.y};
    x = Nearer(cands, &A.p1, &B.p0);
  }
  RefitLine(a, sa, &A.p0, &x);
  MoveArcEnd(b, sb, true, &x);
  return true;
}

static bool JoinArcArc(GkEdge* a, int sa, GkEdge* b, int sb) {
  const GkArcRec* arcA = GkEdgeArcRec(a);
  const GkArcRec* arcB = GkEdgeArcRec(b);
  GK_CHECK(arcA && arcB, false);
  Piece A, B;
  if (!PieceOf(a, sa, &A) || !PieceOf(b, sb, &B)) return false;
  GkPoint m;
  if (GkArcRecRadius(arcA) < 0.0 || GkArcRecRadius(arcB) < 0.0) {
    StraightJoinPoint(A, B, &m);
    MoveArcEnd(a, sa, false, &m);
    MoveArcEnd(b, sb, true, &m);
    return true;
  }
  GkPoint ca, cb;
  GkArcRecCentre(arcA, &ca);
  GkArcRecCentre(arcB, &cb);
  GkArcRec circleA, circleB;
  GkCircleRecSetThrough(&ca, &A.p1, &circleA);
  GkCircleRecSetThrough(&cb, &B.p0, &circleB);
  double ta[2], tb[2];
  GkPoint pts[2];
  int32_t kinds[2];
  if (std::fabs(GkVecCross(&A.d1, &B.d0)) > g_dGkResolution &&
      GkIntersectArcArcRec(&circleA, &circleB, ta, tb, pts, kinds, nullptr) == 2) {
    m = Nearer(pts, &A.p1, &B.p0);
  } else if (GkVecDot(&A.d1, &B.d0) < 0.0) {
    GkMidPoint(&A.p1, &B.p0, &m);
  } else {
    // Tangent and running on: the gap's midpoint carried onto the larger circle keeps both
    // arcs nearly tangent for the small gaps that reach here.
    const double ra = GkArcRecRadius(arcA), rb = GkArcRecRadius(arcB);
    const GkPoint& c = ra > rb ? ca : cb;
    const double r = ra > rb ? ra : rb;
    GkPoint mid, v;
    GkMidPoint(&A.p1, &B.p0, &mid);
    GkVecSub(&mid, &c, &v);
    if (r > 0.0 && GkVecNormalize(&v, &v))
      m = {c.x + r * v.x, c.y + r * v.y};
    else
      m = mid;
  }
  MoveArcEnd(a, sa, false, &m);
  MoveArcEnd(b, sb, true, &m);
  return true;
}

static bool IsZeroRadius(const GkEdge* e) { return e->kind == GK_EDGE_ARC && GkEdgeArcRec(e)->degenerate; }

bool GkJoinEdges(GkEdge* a, int senseA, GkEdge* b, int senseB) {
  if (!a || !b || !a->geometry || !b->geometry) return false;
  if (IsZeroRadius(a) || IsZeroRadius(b)) return false;
  if (a->kind == GK_EDGE_LINE && b->kind == GK_EDGE_LINE) return JoinLineLine(a, senseA, b, senseB);
  if (a->kind == GK_EDGE_LINE && b->kind == GK_EDGE_ARC) return JoinLineArc(a, senseA, b, senseB);
  // Arc then line: the reversed pair is a line followed by an arc.
  if (a->kind == GK_EDGE_ARC && b->kind == GK_EDGE_LINE) return JoinLineArc(b, -senseB, a, -senseA);
  if (a->kind == GK_EDGE_ARC && b->kind == GK_EDGE_ARC) return JoinArcArc(a, senseA, b, senseB);
  return false;
}

bool GkEdgeIsShort(GkEdge* edge, double limit) {
  if (edge->kind == GK_EDGE_LINE) return GkEdgeLength(edge) <= limit;
  if (edge->kind != GK_EDGE_ARC || !edge->geometry) return false;
  GkPoint s, e;
  if (!GkEdgeStartPoint(edge, &s) || !GkEdgeEndPoint(edge, &e)) return false;
  const double chord = GkDist(&s, &e);
  if (chord > limit) return false;
  GkArcRec* rec = GkEdgeArcRec(edge);
  const double sweep = GkArcRecSweepBetween(rec, edge->start.param, edge->end.param);
  // The bulge's magnitude: a clockwise piece with a large sagitta is not short.
  const double b = std::fabs(std::tan(sweep / 4.0));
  const double tol = g_dGkTolerance;
  if (chord * b <= (1.0 - b * b) * tol) return true;
  if (chord * b <= 2.0 * tol && edge->end.param <= 1.0) {
    rec->bulge = 0.0;
    GkEdgeUpdateBox(edge);
  }
  return false;
}

void GkEdgeMidPosition(const GkEdge* edge, GkEdgeRef* pos) {
  pos->param = (edge->start.param + edge->end.param) / 2.0;
  pos->span = (edge->start.span + edge->end.span) / 2;
  GkEdgeSpanOfParam(edge, pos);
}

bool GkEdgeMidPoint(const GkEdge* edge, GkPoint* point) {
  GkEdgeRef pos;
  GkEdgeMidPosition(edge, &pos);
  return GkEdgePointAt(edge, &pos, point);
}

bool GkEdgeMidPointDir(const GkEdge* edge, int sense, GkPoint* point, GkPoint* dir) {
  GkEdgeRef pos;
  GkEdgeMidPosition(edge, &pos);
  if (!GkEdgeEvalDir(edge, &pos, point, dir)) return false;
  if (dir && sense < 0) GkVecNeg(dir, dir);
  return true;
}

GkEdge* GkEdgeTrimmedCopy(const GkEdge* edge, const GkEdgeRef* from, const GkEdgeRef* to) {
  if (GkEdgeLengthBetween(edge, from, to) <= g_dGkTolerance) return nullptr;
  GkEdge* c = GkEdgeCopy(edge);
  if (!c) return nullptr;
  if (from) c->start = *from;
  if (to) c->end = *to;
  GkEdgeUpdateBox(c);
  return c;
}
