// Intersections of polyline parts with parts, themselves, lines and arcs, segment by segment,
// and their walks over the chained parts of polyline records.
#include <cmath>

#include "kernel/GkArcRec.h"
#include "kernel/GkList.h"
#include "kernel/GkMem.h"
#include "kernel/GkPoint.h"
#include "kernel/GkPoly.h"
#include "kernel/GkPolyPart.h"
#include "kernel/GkPolyWalk.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkSolve.h"
#include "kernel/GkXing.h"

namespace {

GkArcRec Segment(const GkPolyPart* part, int i) {
  GkArcRec r{};
  GkPolySegLoad(part->vertices + 3 * i, &r);
  return r;
}

int Segments(const GkPolyPart* part) { return part->count > 1 ? part->count - 1 : 0; }

// Segment i of part 1 against the arc record q (segment j of part 2 at offset o2, or an arc operand);
// every point found is entered with its polyline parameters. Self-intersections skip points whose two
// parameters agree within tolerance (the shared vertex of adjacent segments).
int EnterPoints(const GkArcRec* p, int o1, int i, const GkArcRec* q, double o2, int span2, bool self,
                bool overlaps, int* added, GkList* list) {
  double s1[2], s2[2];
  GkPoint pts[2];
  int32_t kinds[2];
  int k = GkArcRecIntersect(p, q, s1, s2, pts, kinds);
  if (k < 0) k = overlaps ? GkArcRecOverlapEnds(p, q, s1, s2, pts, kinds) : 0;
  int n = 0;
  for (int m = 0; m < k; ++m) {
    const double t1 = o1 + i + s1[m], t2 = o2 + s2[m];
    if (self && std::fabs(t1 - t2) <= g_dGkTolerance) continue;
    if (GkXingAppendUnique(t1, i, t2, span2, &pts[m], kinds[m], *added, list)) {
      ++*added;
      ++n;
    }
  }
  return n;
}

}  // namespace

bool GkXingAppendUnique(double t1, int32_t span1, double t2, int32_t span2, const GkPoint* point,
                        int32_t kind, int n, GkList* list) {
  const double tol = g_dGkTolerance;
  GkListNode* node = list->tail;
  for (int i = 0; i < n && node; ++i, node = node->prev) {
    GkXing* r = static_cast<GkXing*>(node->data);
    // A parameter alone does not identify a place: a line's parameter runs over its whole length, so two
    // crossings well apart on the polyline can lie within tolerance of each other in it. A duplicate is
    // the same point found again (the shared vertex of two segments) and agrees on a parameter too.
    if (GkDist2(point, &r->point) > tol * tol) continue;
    if (std::fabs(t1 - r->first.param) <= tol || std::fabs(t2 - r->second.param) <= tol) {
      if (kind < 0) r->kind = kind;
      return false;
    }
  }
  GkXing* x = static_cast<GkXing*>(GkMemAlloc(sizeof(GkXing)));
  if (!x) return false;
  *x = GkXing{*point, 0.0, GkEdgeRef{t1, span1}, GkEdgeRef{t2, span2}, kind, 0};
  if (!GkListAppend(list, x)) {
    GkFree(x);
    return false;
  }
  return true;
}

int GkPolyPartSelfIntersect(const GkPolyPart* part, int* offset, GkList* list) {
  const int segs = Segments(part);
  int added = 0;
  for (int i = 0; i < segs; ++i) {
    const GkArcRec p = Segment(part, i);
    for (int j = i + 1; j < segs; ++j) {
      const GkArcRec q = Segment(part, j);
      EnterPoints(&p, *offset, i, &q, *offset + j, j, true, false, &added, list);
    }
  }
  *offset += segs;
  return added;
}

int GkPolyPartIntersect(const GkPolyPart* part1, int* offset1, const GkPolyPart* part2, int* offset2,
                        GkList* list) {
  if (part1 == part2) {
    const int n = GkPolyPartSelfIntersect(part1, offset1, list);
    if (offset2 != offset1) *offset2 += Segments(part2);
    return n;
  }
  int added = 0;
  const int segs1 = Segments(part1), segs2 = Segments(part2);
  for (int i = 0; i < segs1; ++i) {
    const GkArcRec p = Segment(part1, i);
    for (int j = 0; j < segs2; ++j) {
      const GkArcRec q = Segment(part2, j);
      EnterPoints(&p, *offset1, i, &q, *offset2 + j, j, false, true, &added, list);
    }
  }
  *offset1 += segs1;
  *offset2 += segs2;
  return added;
}

int GkPolyPartIntersectLine(const GkPolyPart* part, int* offset, const GkLineRec* line, GkList* list) {
  const int segs = Segments(part);
  int added = 0;
  for (int i = 0; i < segs; ++i) {
    const GkArcRec p = Segment(part, i);
    double s1[2], s2[2];
    GkPoint pts[2];
    int32_t kinds[2];
    const int k = GkArcRecIntersectLine(&p, line, s1, s2, pts, kinds);
    for (int m = 0; m < k; ++m)
      if (GkXingAppendUnique(*offset + i + s1[m], i, s2[m], 1, &pts[m], kinds[m], added, list)) ++added;
  }
  *offset += segs;
  return added;
}

int GkPolyPartIntersectArc(const GkPolyPart* part, int* offset, const GkArcRec* arc, int bothHalves,
                           GkList* list) {
  const int segs = Segments(part);
  int added = 0;
  for (int i = 0; i < segs; ++i) {
    const GkArcRec p = Segment(part, i);
    EnterPoints(&p, *offset, i, arc, 0.0, 0, false, true, &added, list);
  }
  GkArcRec rest{};
  if (bothHalves && GkArcRecComplement(arc, &rest)) {
    for (int i = 0; i < segs; ++i) {
      const GkArcRec p = Segment(part, i);
      EnterPoints(&p, *offset, i, &rest, 1.0, 1, false, true, &added, list);
    }
  }
  *offset += segs;
  return added;
}

int GkPolyIntersectLine(const GkPolyRec* rec, const GkLineRec* line, GkList* list) {
  int n = 0;
  GkPolyForEachPart(rec, [&](GkPolyPart* part, int base) {
    n += GkPolyPartIntersectLine(part, &base, line, list);
    return true;
  });
  return n;
}

int GkPolyIntersectArc(const GkPolyRec* rec, const GkArcRec* arc, int bothHalves, GkList* list) {
  int n = 0;
  GkPolyForEachPart(rec, [&](GkPolyPart* part, int base) {
    n += GkPolyPartIntersectArc(part, &base, arc, bothHalves, list);
    return true;
  });
  return n;
}

int GkPolyIntersectPoly(const GkPolyRec* a, const GkPolyRec* b, GkList* list) {
  const bool self = a == b;
  int n = 0;
  int partB = 0;
  GkPolyForEachPart(b, [&](GkPolyPart* pb, int baseB) {
    int partA = 0;
    GkPolyForEachPart(a, [&](GkPolyPart* pa, int baseA) {
      // Within one record each pair of parts is taken once, and the joint of chained parts is no crossing.
      if (self && partA > partB) return false;
      int oa = baseA, ob = baseB;
      const int before = static_cast<int>(list->count);
      n += GkPolyPartIntersect(pa, &oa, pb, &ob, list);
      if (self && pa != pb) n -= GkXingDropJoints(list, static_cast<int>(list->count) - before);
      ++partA;
      return true;
    });
    ++partB;
    return true;
  });
  return n;
}

int GkPolySelfIntersect(const GkPolyRec* rec, GkList* list) { return GkPolyIntersectPoly(rec, rec, list); }
