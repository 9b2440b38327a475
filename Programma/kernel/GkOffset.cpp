// Profile and region offset drivers: the five steps of one profile's offset, the offset curve test, the
// side classification of the trimming and the merge of a region's offset results.
#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/GkBoxTree.h"
#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkList.h"
#include "kernel/GkMem.h"
#include "kernel/GkOffset.h"
#include "kernel/GkOffsetCut.h"
#include "kernel/GkOwners.h"
#include "kernel/GkPoly.h"
#include "kernel/GkPolyPart.h"
#include "kernel/GkPolyWalk.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkPrecisionScope.h"
#include "kernel/GkProfileChain.h"
#include "kernel/GkProfileMeasure.h"
#include "kernel/GkRegionBuild.h"

GkOffsetCollector* GkOffsetCollectorNew(GkOffsetCollector* collector, int32_t mode) {
  if (!collector) {
    collector = static_cast<GkOffsetCollector*>(GkMemAlloc(sizeof(GkOffsetCollector)));
    if (!collector) return nullptr;
    collector->distances = nullptr;
    collector->mode = 0;
  }
  return GkOffsetCollectorSetMode(collector, mode);
}

void GkOffsetCollectorFree(GkOffsetCollector* collector) {
  if (!collector) return;
  GkListFree(collector->distances, GkFree);
  GkMemFree(collector);
}

void GkCollectorDistanceOf(const GkOffsetCollector* collector, const void* owner, double d, double* out) {
  if (!collector) {
    *out = d;
    return;
  }
  GkOffsetDistanceOf(collector->distances, owner, d, out);
}

double GkCollectorMaxDistance(double d, const GkOffsetCollector* collector) {
  return collector ? GkOffsetMaxDistance(d, collector->distances) : d;
}

namespace {

// Elements shorter than the caller's tolerance are noise at its precision and do not count; below this
// resolution coordinates of a few hundred units have no bits left to resolve.
constexpr double kFinestResolution = 1e-10;

// The shortest chord of the profile's elements (of each polyline segment) longer than floor; HUGE_VAL for
// none.
double ShortestChord(const GkProfile* p, double floor) {
  double best = HUGE_VAL;
  const auto take = [&](double len) {
    if (len > floor && len < best) best = len;
  };
  for (GkListNode* n = GkListFirst(p->elems); n; n = n->next) {
    const GkEdge* e = static_cast<const GkProfileElem*>(n->data)->edge;
    if (!e) continue;
    if (e->kind == GK_EDGE_POLY && e->geometry) {
      GkPolyForEachPart(static_cast<const GkPolyRec*>(e->geometry), [&](GkPolyPart* part, int) {
        for (int32_t i = 0; i + 1 < part->count; ++i) {
          const double* v = part->vertices + 3 * i;
          take(std::hypot(v[3] - v[0], v[4] - v[1]));
        }
        return true;
      });
    } else {
      GkPoint a, b;
      if (GkEdgeStartPoint(e, &a) && GkEdgeEndPoint(e, &b)) take(GkDist(&a, &b));
    }
  }
  return best;
}

// The offset's decisions (cut points met, stretches kept, ends closed) take points within the tolerance for
// one: it has to stay far below the distance and the shortest element, or a coarse tolerance (0.01 against
// elements of 0.3) merges what the offset must tell apart. Lowers the precision (the caller's scope restores
// it) to a thousandth of the smaller, not below the finest resolution an offset uses.
void RefinePrecision(double shortest, double d) {
  const double tol = g_dGkTolerance, res = g_dGkResolution;
  const double target = 1e-3 * std::min(shortest, std::fabs(d));
  if (!(target < tol) || !(res > kFinestResolution)) return;
  GkSetResolution(std::max(res * target / tol, kFinestResolution));
}

// Whether x lies on the lines that replace the round joint at the vertex v (an end of elem) in a sharp or
// bevelled offset: the offset lines of the two elements carried on past the vertex, and for bevels the
// line tangent to the round joint at its middle.
bool OnJointLines(GkProfileElem* elem, bool atStart, double dd, int32_t mode, const GkPoint* v,
                  const GkPoint* x) {
  GkProfileElem* before = atStart ? GkElemPrev(elem) : elem;
  GkProfileElem* after = atStart ? elem : GkElemNext(elem);
  GkPoint t1, t2, u1, u2;
  if (!before || !after || !GkElemEndDir(before, &t1) || !GkElemStartDir(after, &t2) ||
      !GkVecNormalize(&t1, &u1) || !GkVecNormalize(&t2, &u2))
    return false;
  const double tol = g_dGkTolerance;
  const GkPoint n1 = {u1.y, -u1.x}, n2 = {u2.y, -u2.x};
  const GkPoint w = {x->x - v->x, x->y - v->y};
  GkPoint m = {n1.x + n2.x, n1.y + n2.y};
  // No joint point lies farther from the vertex than the sharp joint's apex.
  const double half = 0.5 * std::sqrt(GkVecDot(&m, &m));
  if (half * std::sqrt(GkVecDot(&w, &w)) > std::fabs(dd) + tol) return false;
  if (std::fabs(GkVecDot(&w, &n1) - dd) <= tol && GkVecDot(&w, &u1) >= -tol) return true;
  if (std::fabs(GkVecDot(&w, &n2) - dd) <= tol && GkVecDot(&w, &u2) <= tol) return true;
  return mode != GK_OFFSET_SHARP && GkVecNormalize(&m, &m) && std::fabs(GkVecDot(&w, &m) - dd) <= tol;
}

}  // namespace

bool GkOnOffsetCurve(const GkProfile* profile, double d, const GkOffsetCollector* collector,
                     const GkPoint* point, const GkProfileIndex* index) {
  GkProfilePos pos;
  GkPoint foot;
  bool found;
  if (index) {
    // Every way onto the curve below needs the nearest position at least |d| less a few tolerances away
    // (the nearest rivals within 4 tolerances included), so an element nearer than that settles the test
    // without the whole search; only when d is every element's distance and every element has a direction.
    const bool single = !collector || !collector->distances || !collector->distances->count;
    const double closer = single && index->steady ? std::fabs(d) - 6.0 * g_dGkTolerance : -1.0;
    const int r = GkProfileIndexNearestOrCloser(index, point, true, closer, &pos, &foot);
    if (r == GK_NEAREST_CLOSER) return false;
    found = r == GK_NEAREST_FOUND;
  } else {
    found = GkProfileNearestPos(profile, point, true, &pos, &foot);
  }
  if (!found) return true;
  GkPoint f, dir, t;
  if (!GkElemPointDirAt(pos.elem, &pos.at, &f, &dir) || !GkVecNormalize(&dir, &t)) return true;
  double dd = d;
  GkCollectorDistanceOf(collector, pos.elem, d, &dd);
  const double tol = g_dGkTolerance;
  const GkPoint o = {f.x + dd * t.y, f.y - dd * t.x};
  if (std::fabs(point->x - o.x) <= tol && std::fabs(point->y - o.y) <= tol) return true;
  const double ps = GkElemStartParam(pos.elem), pe = GkElemEndParam(pos.elem);
  const bool atStart = std::fabs(pos.at.param - ps) <= tol;
  if (!atStart && std::fabs(pos.at.param - pe) > tol) return false;
  // Within the tolerance, as the test against the element's own offset above: the round corner's ends come
  // from arcs and lines offset apart, whose rounding at coordinates of a few hundred units passes the
  // resolution.
  if (std::fabs(std::fabs(dd) - GkDist(point, &f)) <= tol) return true;
  return collector && collector->mode && OnJointLines(pos.elem, atStart, dd, collector->mode, &f, point);
}

namespace {

GkCutPoint* CutOf(const GkListNode* n) { return static_cast<GkCutPoint*>(n->data); }

bool CapAt(const GkProfileElem* e) { return e && (e->tag & GK_ELEM_END_CAP); }

// Side of the stretch before (or after) the cut: GK_PROBE_OUTSIDE on the offset curve (kept), GK_PROBE_INSIDE
// off it (dropped), GK_PROBE_UNDECIDED when it cannot be told.
int DistanceSide(const GkProfile* profile, GkListNode* node, double d, const GkOffsetCollector* collector,
                 bool before, const GkProfileIndex* index) {
  GkCutPoint* c = CutOf(node);
  const double tol = g_dGkTolerance;
  if (before) {
    if (c->flags & GK_CUT_DROP_END) return GK_PROBE_INSIDE;
    if (c->flags & GK_CUT_LEAVE) return GK_PROBE_OUTSIDE;
    if (CapAt(c->elem)) return GK_PROBE_OUTSIDE;
    if (std::fabs(c->at.param - GkElemStartParam(c->elem)) <= tol && CapAt(GkElemPrev(c->elem)))
      return GK_PROBE_OUTSIDE;
    if (std::fabs(c->at.param - GkElemEndParam(c->elem)) <= tol && CapAt(GkElemNext(c->elem)))
      return GK_PROBE_OUTSIDE;
  } else {
    if (c->flags & GK_CUT_DROP_BEGIN) return GK_PROBE_INSIDE;
    if (c->flags & GK_CUT_ENTER) return GK_PROBE_OUTSIDE;
  }
  GkPoint probe;
  if (!(before ? GkProbeBefore(node, &probe) : GkProbeAfter(node, &probe))) return GK_PROBE_UNDECIDED;
  return GkOnOffsetCurve(profile, d, collector, &probe, index) ? GK_PROBE_OUTSIDE : GK_PROBE_INSIDE;
}

void Record(GkCutPoint* c, bool before, int side) {
  if (side == GK_PROBE_INSIDE) GkCutPointSetFlags(c, before ? GK_CUT_DROP_END : GK_CUT_DROP_BEGIN, 0);
  if (side == GK_PROBE_OUTSIDE) GkCutPointSetFlags(c, before ? GK_CUT_LEAVE : GK_CUT_ENTER, 0);
}

}  // namespace

void GkClassifyCutsByDistance(const GkProfile* profile, GkProfile* piece, double d,
                              const GkOffsetCollector* collector, const GkProfileIndex* index) {
  for (GkListNode* n = GkListFirst(piece->cuts); n; n = n->next) {
    GkCutPoint* c = CutOf(n);
    if (c->flags & GK_CUT_DELETED) continue;
    if (c->flags & (GK_CUT_CONTACT1 | GK_CUT_CONTACT2)) {
      if (c->twin) c->twin->flags = (c->flags & GK_CUT_CONTACT1) ? GK_CUT_OVERLAP_BEGIN : GK_CUT_OVERLAP_END;
      continue;
    }
    if (c->flags & GK_CUT_OVERLAP_BEGIN) {
      Record(c, true, DistanceSide(profile, n, d, collector, true, index));
      continue;
    }
    if (c->flags & GK_CUT_OVERLAP_END) {
      Record(c, false, DistanceSide(profile, n, d, collector, false, index));
      continue;
    }
    if (piece->closed && piece->cuts->count == 1) {
      GkCutPointDelete(c, true);
      continue;
    }
    const int before = DistanceSide(profile, n, d, collector, true, index);
    const int after = DistanceSide(profile, n, d, collector, false, index);
    Record(c, true, before);
    Record(c, false, after);
    if (before == after && before <= GK_PROBE_OUTSIDE) GkCutPointDelete(c, true);
  }
}

namespace {

// Joins consecutive offset pieces whose distances differ, by lines and an arc (or its tangent polygon).
void JoinDistances(GkList* pieces, const GkList* stage2, double d, const GkOffsetCollector* collector,
                   bool closed) {
  const double tol = g_dGkTolerance, res = g_dGkResolution;
  for (GkListNode* n = GkListFirst(pieces); n; n = n->next) {
    GkListNode* m = n->next ? n->next : (closed && pieces->count > 1 ? pieces->head : nullptr);
    if (!m) break;
    GkProfile* a = static_cast<GkProfile*>(n->data);
    GkProfile* b = static_cast<GkProfile*>(m->data);
    double da = d, db = d;
    GkOffsetDistanceOf(stage2, a, d, &da);
    GkOffsetDistanceOf(stage2, b, d, &db);
    da = std::fabs(da);
    db = std::fabs(db);
    GkPoint pa, pb, ta0, tb0, ta, tb;
    if (std::fabs(da - db) <= tol || !GkProfileEndPointDir(a, &pa, &ta0) ||
        !GkProfileStartPointDir(b, &pb, &tb0))
      continue;
    if (std::fabs(pa.x - pb.x) <= tol && std::fabs(pa.y - pb.y) <= tol) continue;
    if (!GkVecNormalize(&ta0, &ta) || !GkVecNormalize(&tb0, &tb)) continue;
    const double r = std::fmin(da, db);
    const double c = GkVecCross(&ta, &tb), k = GkVecDot(&ta, &tb);
    if (std::fabs(c) <= res) continue;
    const double s = (db - r + (r - da) * k) / c;
    const double u = -((r - db) * k + (r - da)) / c;
    if (s < -res || u < -res) continue;
    GkPoint q, rr;
    GkVecAddScaled(&pa, &ta, s, &q);
    GkVecAddScaled(&pb, &tb, -u, &rr);
    if (s > res) GkProfileAddEdge(a, GkLineNew(&pa, &q), 1, GK_JOINT_NONE, true);
    GkEdge* arc = nullptr;
    if (db <= da) {
      const GkPoint back = {-tb.x, -tb.y};
      arc = GkArcStartTangent(&rr, &back, &q);
      if (arc) {
        // Built backwards from R; the profile runs from Q to R.
        GkProfileElem* e = GkProfileAddEdge(a, arc, -1, GK_JOINT_NONE, true);
        if (!e) GkEdgeFree(arc);
        arc = nullptr;
      }
    } else {
      arc = GkArcStartTangent(&q, &ta, &rr);
    }
    if (arc && collector && collector->mode) {
      GkPoint pts[4];
      const int np = GkArcTangentPolygon(arc, collector->mode == GK_OFFSET_SHARP ? 3 : 4, pts);
      for (int i = 0; i + 1 < np; ++i)
        GkProfileAddEdge(a, GkLineNew(&pts[i], &pts[i + 1]), 1, GK_JOINT_NONE, true);
      GkEdgeFree(arc);
    } else if (arc && !GkProfileAddEdge(a, arc, 1, GK_JOINT_NONE, true)) {
      GkEdgeFree(arc);
    }
    if (u > res) GkProfileAddEdge(b, GkLineNew(&rr, &pb), 1, GK_JOINT_NONE, false);
  }
  for (GkListNode* n = GkListFirst(pieces); n && n->next;) {
    GkProfile* a = static_cast<GkProfile*>(n->data);
    GkProfile* b = static_cast<GkProfile*>(n->next->data);
    GkPoint e, s;
    if (a != b && GkProfileEndPoint(a, &e) && GkProfileStartPoint(b, &s) && std::fabs(e.x - s.x) <= tol &&
        std::fabs(e.y - s.y) <= tol) {
      GkProfileAppend(a, b);
      GkProfileFree(b);
      GkListRemoveNode(pieces, n->next);
    } else {
      n = n->next;
    }
  }
}

}  // namespace

GkList* GkProfileOffset(GkProfile* profile, double d, const GkOffsetCollector* collector, GkList* out) {
  GkPrecisionScope precision;
  const double tol = g_dGkTolerance;
  GkProfileSnapGapsTidy(profile, GkSnapFactor() * tol, tol);
  const double dg = GkCollectorMaxDistance(d, collector);
  const bool fresh = out == nullptr;
  if (!out) out = GkListNew();
  if (!out) return nullptr;
  if (std::fabs(dg) <= tol) {
    GkProfile* copy = GkProfileCopy(profile, nullptr, nullptr);
    if (copy && !GkListAppend(out, copy)) GkProfileFree(copy);
    return out;
  }
  RefinePrecision(ShortestChord(profile, tol), dg);
  const GkList* records = collector ? collector->distances : nullptr;
  const GkRecordListOwner stage1(records ? GkListNew() : nullptr);
  const GkRecordListOwner stage2(records ? GkListNew() : nullptr);
  GkListNode* lastBefore = out->tail;
  GkProfileIndex index;
  if (dg < 0.0) GkProfileReverse(profile);
  GkList* elems = GkOffsetPrepare(profile, d, records, stage1.get());
  const GkProfileListOwner pieces(elems ? GkOffsetSplitPieces(profile, elems, d, stage1.get(), stage2.get())
                                        : nullptr);
  const GkProfileListOwner offs(pieces ? GkOffsetPieces(pieces.get(), std::fabs(d), collector, stage2.get())
                                       : nullptr);
  if (offs) {
    if (records && d > 0.0)
      JoinDistances(offs.get(), stage2.get(), std::fabs(d), collector, profile->closed != 0);
    // The profile keeps its order unless it was reversed: then the index of the final test is made afresh.
    if (dg >= 0.0) GkProfileIndexBuild(&index, profile);
    GkOffsetTrim(profile, std::fabs(d), collector, offs.get(), dg >= 0.0 ? &index : nullptr);
    GkOffsetLink(offs.get(), out);
  }
  if (dg < 0.0) GkProfileReverse(profile);
  if (!offs) {
    if (fresh) GkListDelete(out);
    return nullptr;
  }
  const bool closed = GkProfileUpdateClosed(profile) != 0;
  GkProfile* root = profile->source ? profile->source : profile;
  if (dg < 0.0) GkProfileIndexBuild(&index, profile);
  for (GkListNode* n = lastBefore ? lastBefore->next : out->head; n;) {
    GkListNode* next = n->next;
    GkProfile* q = static_cast<GkProfile*>(n->data);
    GkPoint s;
    const bool keep = !(closed && !q->closed) && GkProfileStartPoint(q, &s) &&
                      GkOnOffsetCurve(profile, d, collector, &s, &index);
    if (!keep) {
      GkProfileFree(q);
      GkListRemoveNode(out, n);
    } else {
      GkProfileSnapGapsTidy(q, GkSnapFactor() * tol, tol);
      q->source = root;
      q->flags |= profile->flags | GK_PROFILE_OFFSET;
      if (dg < 0.0) GkProfileReverse(q);
    }
    n = next;
  }
  return out;
}

namespace {

bool MergeSpanTest(const GkCutPoint* a, const GkCutPoint* b) {
  if (a->elem == b->elem && std::fabs(a->at.param - b->at.param) <= g_dGkResolution) return false;
  const uint32_t fa = a->flags, fb = b->flags;
  return ((fa & GK_CUT_DROP_BEGIN) && (fb & GK_CUT_DROP_END)) ||
         ((fa & GK_CUT_OVERLAP_BEGIN) && (fb & GK_CUT_OVERLAP_END)) ||
         ((fa & GK_CUT_OVERLAP_BEGIN) && (fb & GK_CUT_DROP_BEGIN)) ||
         ((fa & GK_CUT_DROP_END) && (fb & GK_CUT_OVERLAP_END));
}

// Marks the result's ends as the start and end of a stretch unless a cut point already lies there.
void MarkResultEnds(GkProfile* q) {
  const double res = g_dGkResolution;
  GkProfileElem* f = GkProfileFirstElem(q);
  GkProfileElem* l = GkProfileLastElem(q);
  if (!f || !l) return;
  GkCutPoint* c = q->cuts && q->cuts->head ? CutOf(q->cuts->head) : nullptr;
  const GkEdgeRef fs = f->dir >= 0 ? f->edge->start : f->edge->end;
  if (c && c->elem == f && std::fabs(c->at.param - fs.param) <= res) {
    GkCutPointUntwin(c);
    c->flags = (c->flags & ~GK_CUT_DELETED);
    GkCutPointSetFlags(c, GK_CUT_DROP_BEGIN, 0);
  } else {
    GkCutPointAdd(f, &fs, nullptr, nullptr, GK_CUT_KIND_DROP_BEGIN, nullptr);
  }
  c = CutOf(q->cuts->tail);
  const GkEdgeRef le = l->dir >= 0 ? l->edge->end : l->edge->start;
  if (c && c->elem == l && std::fabs(c->at.param - le.param) <= res) {
    GkCutPointUntwin(c);
    c->flags = (c->flags & ~GK_CUT_DELETED);
    GkCutPointSetFlags(c, GK_CUT_DROP_END, 0);
  } else {
    GkCutPointAdd(l, &le, nullptr, nullptr, GK_CUT_KIND_DROP_END, nullptr);
  }
}

// The common material of a region's offset results, as linked profiles.
GkList* MergeResults(GkList* results) {
  const GkRecordListOwner scratch(GkListNew());
  const GkRecordListOwner spans(GkListNew());
  GkList* merged = GkListNew();
  if (!scratch || !spans || !merged) return merged;
  // Every pair of results in list order; pairs whose boxes the pair test would refuse are never tried.
  std::vector<GkProfile*> all;
  std::vector<GkBox> boxes;
  for (GkListNode* n = GkListFirst(results); n; n = n->next) {
    all.push_back(static_cast<GkProfile*>(n->data));
    GkBox box = all.back()->box;
    GkBoxInflate(&box, 102.0 * g_dGkTolerance);
    boxes.push_back(box);
  }
  GkBoxTree tree;
  GkBoxTreeBuild(&tree, std::move(boxes));
  std::vector<int32_t> hits;
  for (size_t i = 0; i < all.size(); ++i) {
    hits.clear();
    GkBoxTreeQuery(&tree, &all[i]->box, &hits);
    for (const int32_t j : hits)
      if (static_cast<size_t>(j) > i)
        GkIntersectPiecePair(all[i], all[static_cast<size_t>(j)], GK_PAIR_APART, false, scratch.get());
  }
  for (GkListNode* n = GkListFirst(results); n; n = n->next) {
    GkProfile* q = static_cast<GkProfile*>(n->data);
    while (!GkCutDedupe(q)) {
    }
    while (!GkCutDropContactPairs(q)) {
    }
    GkClassifyCutSides(q, nullptr);
  }
  for (GkListNode* n = GkListFirst(results); n; n = n->next) MarkResultEnds(static_cast<GkProfile*>(n->data));
  for (GkListNode* n = GkListFirst(results); n; n = n->next)
    GkCutListPurge(static_cast<GkProfile*>(n->data), true);
  for (GkListNode* n = GkListFirst(results); n; n = n->next)
    GkCollectKeptSpans(static_cast<GkProfile*>(n->data), MergeSpanTest, spans.get());
  GkHoleIndex holes;
  GkHoleIndexBuild(&holes, results);
  for (GkListNode* n = GkListFirst(spans.get()); n;) {
    GkListNode* next = n->next;
    if (!GkSpanOutsideHolesIn(static_cast<GkKeptSpan*>(n->data), &holes)) {
      GkFree(n->data);
      GkListRemoveNode(spans.get(), n);
    }
    n = next;
  }
  GkLinkSpans(spans.get(), merged, true);
  for (GkListNode* n = GkListFirst(results); n; n = n->next)
    GkProfileFreeCuts(static_cast<GkProfile*>(n->data));
  return merged;
}

}  // namespace

GkList* GkRegionOffset(GkRegion* region, double d, const GkOffsetCollector* collector, GkList* out) {
  GkPrecisionScope precision;
  if (!out) out = GkListNew();
  if (!out) return nullptr;
  const GkProfileListOwner main(GkListNew());
  const GkProfileListOwner second(GkListNew());
  const GkProfileListOwner scratch(GkListNew());
  if (!main || !second || !scratch) return out;
  GkProfile* outer = GkRegionOuter(region);
  for (GkListNode* n = GkListFirst(region->profiles); n; n = n->next) {
    GkProfile* p = static_cast<GkProfile*>(n->data);
    double dp = d;
    GkCollectorDistanceOf(collector, p, d, &dp);
    GkProfileOffset(p, dp, collector, scratch.get());
    while (GkListNode* r = scratch->head) {
      GkProfile* q = static_cast<GkProfile*>(r->data);
      GkListRemoveFirst(scratch.get());
      GkList* to = (p == outer || GkProfileOrientation(q) == GK_ORIENT_CW) ? main.get() : second.get();
      if (!GkListAppend(to, q)) GkProfileFree(q);
    }
  }
  // Each profile's offset works at its own precision; the merge at the region's.
  double shortest = HUGE_VAL;
  for (GkListNode* n = GkListFirst(region->profiles); n; n = n->next)
    shortest = std::min(shortest, ShortestChord(static_cast<const GkProfile*>(n->data), g_dGkTolerance));
  RefinePrecision(shortest, GkCollectorMaxDistance(d, collector));
  const GkProfileListOwner merged(MergeResults(main.get()));
  const bool outerClosed = outer && GkProfileUpdateClosed(outer);
  for (GkListNode* n = GkListFirst(merged.get()); n;) {
    GkListNode* next = n->next;
    GkProfile* q = static_cast<GkProfile*>(n->data);
    if (!q->closed) {
      GkListRemoveNode(merged.get(), n);
      GkRegion* r = outerClosed ? nullptr : GkRegionFromProfile(q);
      if (!r || !GkListAppend(out, r)) {
        if (r)
          GkRegionFree(r);
        else
          GkProfileFree(q);
      }
    }
    n = next;
  }
  GkNestOffsetResults(merged.get(), out);
  GkNestOffsetResults(second.get(), out);
  return out;
}
