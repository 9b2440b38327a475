// Offsetting the pieces: each element replaced by its offset, corners as round, sharp or bevelled joints,
// pieces chained again where an element did not give exactly one edge, and small gaps closed.
#include <cmath>

#include "kernel/GkArcRec.h"
#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkList.h"
#include "kernel/GkMem.h"
#include "kernel/GkOffset.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkProfileChain.h"
#include "kernel/GkXing.h"

// Turns profile pieces into their offset curves and returns them as a new list of profiles.
// GkOffsetPieces takes each piece off the input list, offsets its elements and hangs the results
// back into profiles. A corner element yields an arc, which GkOffsetJointStyle can swap for two or
// three tangent lines from GkArcTangentPolygon. Once some element has not given exactly one edge,
// the offset elements are chained afresh, and one piece may become several. GkCloseGaps runs last,
// over the finished list, because it also joins ends across neighbouring pieces.
int GkArcTangentPolygon(const GkEdge* edge, int n, GkPoint* out) {
  if (!edge || edge->kind != GK_EDGE_ARC || !edge->geometry || (n != 3 && n != 4)) return 0;
  GkArcRec rec = *static_cast<const GkArcRec*>(edge->geometry);
  // An edge that uses just a part of its arc record is first cut down to that part, so that chord
  // and bulge below belong to the arc in use.
  if (edge->start.param > g_dGkResolution || edge->end.param < 1.0 - g_dGkResolution) {
    if (edge->end.param > 1.0 + g_dGkResolution) return 0;
    GkArcRecSub(&rec, edge->start.param, edge->end.param, &rec);
  }
  const double b = rec.bulge;
  const double dx = rec.x1 - rec.x0, dy = rec.y1 - rec.y0;
  const GkPoint nrm = {-dy, dx};
  // From a half circle on, the end tangents no longer meet on the arc's side, and 1 - b * b in f
  // reaches zero or turns negative, so a fourth point is used instead.
  if (n == 3 && std::fabs(b) >= 1.0 - g_dGkResolution) n = 4;
  out[0] = GkPoint{rec.x0, rec.y0};
  if (n == 3) {
    // f is the height of the tangents' crossing above the chord, in chord lengths. For a chord
    // from (0, 0) to (2, 0) and b = 0.5, f is 2/3 and the point lands at (1, -4/3).
    const double f = b / (1.0 - b * b);
    out[1] = GkPoint{0.5 * (rec.x0 + rec.x1) - f * nrm.x, 0.5 * (rec.y0 + rec.y1) - f * nrm.y};
    out[2] = GkPoint{rec.x1, rec.y1};
    return 3;
  }
  // The middle side touches the arc at its midpoint. The same chord with b = 0.5 gives k = 0.1875
  // and the points (0.375, -0.5) and (1.625, -0.5).
  const double k = (1.0 - b * b) / 4.0;
  out[1] = GkPoint{rec.x0 + k * dx - 0.5 * b * nrm.x, rec.y0 + k * dy - 0.5 * b * nrm.y};
  out[2] = GkPoint{rec.x1 - k * dx - 0.5 * b * nrm.x, rec.y1 - k * dy - 0.5 * b * nrm.y};
  out[3] = GkPoint{rec.x1, rec.y1};
  return 4;
}

// Works on the arc at the tail of out, so it must run directly after the corner was offset. The
// lines that replace the arc count as one result, so that GkOffsetElem still sees a corner that
// gave a single edge.
int GkOffsetJointStyle(const GkEdge* edge, const GkOffsetCollector* collector, int count, GkList* out) {
  if (!count || edge->kind != GK_EDGE_CORNER || !collector || !collector->mode || !out->tail) return count;
  GkEdge* arc = static_cast<GkEdge*>(out->tail->data);
  GkPoint pts[4];
  const int n = GkArcTangentPolygon(arc, collector->mode == GK_OFFSET_SHARP ? 3 : 4, pts);
  if (n < 3) return count;
  // Legs shorter than the tolerance lie within it of their neighbours along their whole length, which the
  // intersection of the pieces takes for contacts; the arc they replace differs from them by less than the
  // tolerance and stays.
  for (int i = 0; i + 1 < n; ++i)
    if (GkDist(&pts[i], &pts[i + 1]) <= g_dGkTolerance) return count;
  GkListNode* node = out->tail;
  const uint32_t user = arc->user;
  for (int i = 0; i + 1 < n; ++i) {
    GkEdge* line = GkLineNew(&pts[i], &pts[i + 1]);
    if (!line) return i ? 1 : count;
    line->user = user;
    // The first line takes over the arc's node, and only then is the arc freed; if that line
    // cannot be made, the arc stays in the list.
    if (i == 0) {
      node->data = line;
      GkEdgeFree(arc);
    } else if (!GkListAppend(out, line)) {
      GkEdgeFree(line);
      return 1;
    }
  }
  return 1;
}

int GkOffsetEdgeStyled(const GkEdge* edge, double d, const GkOffsetCollector* collector, GkList* out) {
  const int count = GkEdgeOffset(edge, d, out);
  return GkOffsetJointStyle(edge, collector, count, out);
}

bool GkOffsetElem(GkProfileElem* elem, double d, const GkOffsetCollector* collector, GkList* out) {
  if (!elem->edge) return false;
  // The offset edges are wrapped in elements in their own nodes, which then move to out.
  GkList edges{};
  // An element that runs against its edge has left and right swapped, so the distance changes sign
  // to stay on the same side of the profile.
  const int count = GkOffsetEdgeStyled(elem->edge, elem->dir < 0 ? -d : d, collector, &edges);
  for (GkListNode* n = edges.head; n;) {
    GkListNode* next = n->next;
    GkEdge* edge = static_cast<GkEdge*>(n->data);
    GkProfileElem* e = GkProfileElemNew(nullptr, edge, elem->dir);
    if (!e) {
      GkEdgeFree(edge);
      GkListRemoveNode(&edges, n);
    } else {
      e->tag |= elem->tag;
      e->source = elem->source ? elem->source : elem;
      n->data = e;
    }
    n = next;
  }
  GkProfileElem* last = edges.tail ? static_cast<GkProfileElem*>(edges.tail->data) : nullptr;
  GkListConcat(out, &edges);
  if (count == 1 && last) last->joint = elem->joint;
  return count == 1;
}

bool GkOffsetPieceElems(GkList* elems, double d, const GkOffsetCollector* collector, GkList* out) {
  bool single = true;
  for (GkListNode* n = GkListFirst(elems); n; n = n->next) {
    if (!GkOffsetElem(static_cast<GkProfileElem*>(n->data), d, collector, out)) {
      single = false;
      // The break is marked on the last element produced so far, even when the failing element
      // added nothing itself.
      if (out->tail) static_cast<GkProfileElem*>(out->tail->data)->joint = GK_JOINT_NONE;
    }
  }
  return single;
}

namespace {

void FreeElems(GkProfile* p) {
  GkListFree(p->elems, GkProfileElemFreeData);
  p->elems = nullptr;
}

// Gives the profile its element list, owners, box and closed flag.
void AdoptElems(GkProfile* p, GkList* elems) {
  p->elems = elems;
  for (GkListNode* n = elems->head; n; n = n->next) static_cast<GkProfileElem*>(n->data)->profile = p;
  GkProfileUpdateBox(p);
  GkProfileUpdateClosed(p);
}

void CloseIfNear(GkProfile* p) {
  GkPoint s, e;
  if (p->closed || !GkProfileStartPoint(p, &s) || !GkProfileEndPoint(p, &e)) return;
  if (GkDist(&s, &e) <= 10.0 * g_dGkTolerance) GkProfileCloseByTrim(p, 10.0 * g_dGkTolerance);
}

}  // namespace

GkList* GkOffsetPieces(GkList* pieces, double d, const GkOffsetCollector* collector, const GkList* stage2) {
  GkList* result = GkListNew();
  if (!result) return nullptr;
  const double ad = std::fabs(d);
  const double gap = ad * GK_JOINT_EPS;
  bool allSingle = true;
  while (GkListNode* node = GkListFirst(pieces)) {
    GkProfile* p = static_cast<GkProfile*>(node->data);
    GkListRemoveFirst(pieces);
    double dp = ad;
    GkOffsetDistanceOf(stage2, p, ad, &dp);
    // Only the magnitude counts from here on; the sign of d has no effect on the side.
    dp = std::fabs(dp);
    GkList* e = GkListNew();
    if (!e) {
      GkProfileFree(p);
      return nullptr;
    }
    if (!GkOffsetPieceElems(p->elems, dp, collector, e)) allSingle = false;
    FreeElems(p);
    // The flag is not reset per piece: after the first piece with an irregular element, the later
    // ones are chained as well.
    if (allSingle) {
      AdoptElems(p, e);
      if (!GkListAppend(result, p)) {
        GkProfileFree(p);
        return nullptr;
      }
      continue;
    }
    bool used = false;
    while (e->count) {
      GkList* f = GkListNew();
      if (!f) break;
      GkElemsChain(e, g_dGkTolerance, f);
      GkProfile* q = p;
      // p is kept for the chain that empties e; chains before it get new profiles with p as their
      // source. With two chains in e, the first goes to a new profile and the second to p.
      if (e->count || used) {
        q = GkProfileNew(nullptr, nullptr);
        if (!q) {
          GkListFree(f, GkProfileElemFreeData);
          break;
        }
        q->source = p;
        q->flags = p->flags;
      } else {
        // Set before the append, because a failed append frees q, which is p here, and the check
        // after the loop must not free it again.
        used = true;
      }
      AdoptElems(q, f);
      CloseIfNear(q);
      if (!GkListAppend(result, q)) {
        GkProfileFree(q);
        break;
      }
      if (q == p) used = true;
    }
    GkListFree(e, GkProfileElemFreeData);
    if (!used) GkProfileFree(p);
  }
  GkCloseGaps(result, gap);
  return result;
}

// Joins the end of a to the start of b when they are more than 1e-6 and less than 1.1 * gap apart.
// The meeting point is the middle of the gap if the edges do not cross, the crossing if there is
// one, and the middle between two crossings. Three or more crossings, or ones too far off, leave
// both elements as they are.
void GkCloseGap(GkProfileElem* a, GkProfileElem* b, double gap) {
  GkPoint p, q;
  if (!a->edge || !b->edge || !GkElemEndPoint(a, &p) || !GkElemStartPoint(b, &q)) return;
  const double h = 1.1 * gap;
  const double pq = GkDist(&p, &q);
  if (!(pq > 1e-6 && pq < h)) return;
  GkPoint mid;
  GkMidPoint(&p, &q, &mid);
  GkList* xs = GkListNew();
  if (!xs) return;
  const int nx = a->edge == b->edge ? 0 : GkEdgeIntersect(a->edge, b->edge, xs);
  const int count = nx > 0 ? static_cast<int>(xs->count) : 0;
  GkPoint m = mid;
  bool ok = count < 3;
  if (count == 1) {
    m = static_cast<GkXing*>(xs->head->data)->point;
    ok = GkDist(&m, &mid) < h;
  } else if (count == 2) {
    const GkPoint x1 = static_cast<GkXing*>(xs->head->data)->point;
    const GkPoint x2 = static_cast<GkXing*>(xs->head->next->data)->point;
    GkMidPoint(&x1, &x2, &m);
    ok = GkDist(&x1, &x2) < h && GkDist(&m, &mid) < h;
  }
  GkListFree(xs, GkFree);
  if (!ok) return;
  const double la = GkEdgeLength(a->edge), lb = GkEdgeLength(b->edge);
  // Only lines and arcs are rebuilt from their ends: a curve of another kind keeps its shape and the
  // other element moves all the way to it.
  const bool fitA = a->edge->kind == GK_EDGE_LINE || a->edge->kind == GK_EDGE_ARC;
  const bool fitB = b->edge->kind == GK_EDGE_LINE || b->edge->kind == GK_EDGE_ARC;
  // When one element is more than ten times as long as the other, only the long one moves. With
  // lengths 1 and 20, the long one is extended or shortened to the end of the short one.
  bool moveA = !(lb > 10.0 * la), moveB = !(la > 10.0 * lb);
  if (!fitA) {
    moveA = false;
    moveB = fitB;
  } else if (!fitB) {
    moveB = false;
    moveA = true;
  }
  // A single mover covers the whole gap up to the other element's end; m is the target only when
  // both move.
  GkPoint endA = q, startB = p;
  if (moveA && moveB) endA = startB = m;
  // An element moves by a new edge running in its own sense from its kept end to the new end.
  auto move = [](GkProfileElem* e, const GkPoint& kept, const GkPoint& moved, bool keptIsStart) {
    GkEdge* edge = nullptr;
    // An arc keeps passing through its old midpoint. If no arc comes out of the three points, a
    // line takes its place.
    if (e->edge->kind == GK_EDGE_ARC) {
      GkPoint mp;
      if (!GkElemMidPoint(e, &mp)) return;
      edge = keptIsStart ? GkArc3P(&kept, &mp, &moved) : GkArc3P(&moved, &mp, &kept);
    }
    if (!edge) edge = keptIsStart ? GkLineNew(&kept, &moved) : GkLineNew(&moved, &kept);
    if (!edge) return;
    GkElemReplaceEdge(e, edge);
    e->dir = 1;
  };
  if (moveA) {
    GkPoint s;
    GkElemStartPoint(a, &s);
    move(a, s, endA, true);
  }
  if (moveB) {
    GkPoint t;
    GkElemEndPoint(b, &t);
    move(b, t, startB, false);
  }
}

// Treats the joints between consecutive pieces, those inside each piece and finally the one from
// the last piece back to the first. Pieces that do not adjoin are unaffected, since GkCloseGap
// ignores distances beyond its limit.
void GkCloseGaps(GkList* pieces, double gap) {
  GkProfileElem* prevLast = nullptr;
  GkProfileElem* firstFirst = nullptr;
  for (GkListNode* pn = GkListFirst(pieces); pn; pn = pn->next) {
    GkProfile* p = static_cast<GkProfile*>(pn->data);
    GkProfileElem* first = GkProfileFirstElem(p);
    if (!first) continue;
    if (!firstFirst) firstFirst = first;
    if (prevLast) GkCloseGap(prevLast, first, gap);
    for (GkListNode* n = p->elems->head; n && n->next; n = n->next)
      GkCloseGap(static_cast<GkProfileElem*>(n->data), static_cast<GkProfileElem*>(n->next->data), gap);
    prevLast = GkProfileLastElem(p);
    GkProfileUpdateBox(p);
    GkProfileUpdateClosed(p);
  }
  if (prevLast && firstFirst) GkCloseGap(prevLast, firstFirst, gap);
}
