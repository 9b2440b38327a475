// Offset entry points: lines, arcs and corners as one edge, polylines by their offset parts, control polygons
// in mitred runs, and splines in cusp-free pieces.
#include <cmath>

#include "kernel/GkArc.h"
#include "kernel/GkCheck.h"
#include "kernel/GkCorner.h"
#include "kernel/GkEdge.h"
#include "kernel/GkLine.h"
#include "kernel/GkList.h"
#include "kernel/GkMem.h"
#include "kernel/GkOwners.h"
#include "kernel/GkPoly.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkSpline.h"
#include "kernel/GkXing.h"

namespace {

// Appends the edge, freeing it when the list refuses; true when appended.
bool AppendEdge(GkList* list, GkEdge* e) {
  if (GkListAppend(list, e)) return true;
  GkEdgeFree(e);
  return false;
}

int OffsetPoly(const GkEdge* edge, double d, GkList* list) {
  if (std::fabs(d) <= g_dGkTolerance) {
    GkEdge* copy = GkEdgeCopy(edge);
    return copy && AppendEdge(list, copy) ? 1 : 0;
  }
  const GkPolyRecListOwner parts(GkPolyOffsetParts(static_cast<const GkPolyRec*>(edge->geometry), d));
  if (!parts) return 0;
  int n = 0;
  // Each pass must remove the head or the loop would not advance. The record leaves the list only
  // once its edge exists, so when GkEdgeNew fails the owner still holds it.
  while (GkListNode* node = parts->head) {
    GkPolyRec* rec = static_cast<GkPolyRec*>(node->data);
    GkEdge* e = GkEdgeNew();
    if (!e) {
      n = 0;
      break;
    }
    GkListRemoveFirst(parts.get());
    const int count = GkPolyVertexCount(rec);
    e->kind = GK_EDGE_POLY;
    e->geometry = rec;
    e->start = GkEdgeRef{0.0, 0};
    // The end lies on the last segment: 4 vertices make 3 segments, which gives parameter 3 and
    // span 2.
    e->end = GkEdgeRef{static_cast<double>(count - 1), count - 2};
    GkEdgeUpdateBox(e);
    if (!AppendEdge(list, e)) break;
    ++n;
  }
  return n;
}

// A degree-1 spline edge over k offset points with the knots from `knots` (k + 2 values).
GkEdge* PolygonRun(const GkPoint* points, int k, const double* knots) {
  GkEdge* e = GkBSplineNew(k, 2, 0);
  if (!e) return nullptr;
  GkSplineRec* rec = GkEdgeSplineRec(e);
  GkSplineSetPoints2D(points, rec);
  GkSplineSetKnots(knots, rec);
  GkSplineUpdateRange(e);
  return e;
}

// GkPolyOffsetVertices tells how many points it could offset from s on; each such run of two or
// more becomes its own edge, and a start that yields none is skipped by one point.
int OffsetControlPolygon(const GkEdge* edge, double d, GkList* list) {
  const GkSplineRec* rec = GkEdgeSplineRec(edge);
  const int n = rec->n;
  const double tol = g_dGkTolerance;
  if (n < 2) return 0;
  double* verts = static_cast<double*>(GkMemAlloc(3 * n * sizeof(double)));
  GkPoint* out = static_cast<GkPoint*>(GkMemAlloc(n * sizeof(GkPoint)));
  if (!verts || !out) {
    GkMemFree(verts);
    GkMemFree(out);
    return 0;
  }
  for (int i = 0; i < n; ++i) {
    // Dividing by the weight gives plain coordinates, so w must not be zero. The third value is
    // the bulge, 0 for a straight segment.
    verts[3 * i] = rec->points[i].x / rec->points[i].w;
    verts[3 * i + 1] = rec->points[i].y / rec->points[i].w;
    verts[3 * i + 2] = 0.0;
  }
  const GkPoint first = {verts[0], verts[1]}, last = {verts[3 * n - 3], verts[3 * n - 2]};
  // A closed polygon gets a mitred joint at its closing vertex.
  GkPoint joint;
  bool closed = false;
  // The joint is built from the directions of the last leg in and the first leg out. If either
  // cannot be normalized, closed stays false and both ends keep their plain offsets.
  if (n > 2 && std::fabs(first.x - last.x) <= tol && std::fabs(first.y - last.y) <= tol) {
    const GkPoint inDir = {last.x - verts[3 * n - 6], last.y - verts[3 * n - 5]};
    const GkPoint outDir = {verts[3] - first.x, verts[4] - first.y};
    GkPoint a, b;
    closed = GkVecNormalize(&inDir, &a) && GkVecNormalize(&outDir, &b) &&
             GkOffsetVertex(&first, &a, &b, d, &joint);
  }
  int count = 0;
  for (int s = 0; s < n;) {
    const int left = n - s;
    const int k = left >= 2 ? GkPolyOffsetVertices(verts + 3 * s, left, d, out) : 0;
    if (k < 1) {
      ++s;
      continue;
    }
    // The joint replaces an end only in the run that holds it: with n = 5 and runs of 3 and 2, the
    // first run gets it at out[0], the second at out[1].
    if (closed && s == 0) out[0] = joint;
    if (closed && s + k == n) out[k - 1] = joint;
    // A single offset point has no length: no edge is made for it.
    if (k >= 2) {
      // The run reuses the source knots from s on. With n = 5, s = 2 and k = 3 it reads knots 2 to
      // 6, the last of the n + 2 values.
      GkEdge* e = PolygonRun(out, k, rec->knots + s);
      if (!e || !AppendEdge(list, e)) {
        count = 0;
        break;
      }
      ++count;
    }
    s += k;
  }
  GkMemFree(verts);
  GkMemFree(out);
  return count;
}

int OffsetSpline(const GkEdge* edge, double d, GkList* list) {
  GkSplineRec* rec = GkEdgeSplineRec(edge);
  GkSplineBreakpoints(rec);
  GkList* pieces = GkListNew();
  if (!pieces) return 0;
  GkSplineOffsetPieces(rec, &edge->start, &edge->end, d, pieces);
  int n = 0;
  GkEdge* prev = nullptr;
  for (GkListNode* node = pieces->head; node; node = node->next) {
    const GkSplinePiece* piece = static_cast<const GkSplinePiece*>(node->data);
    // Later pieces copy the one before, which already carries the offset, and differ only in
    // range. Offsetting such a copy again would add d twice.
    GkEdge* e = prev ? GkEdgeCopy(prev) : GkEdgeOffsetCopy(edge, d);
    if (!e) break;
    GkEdgeSetRange(e, &piece->start, &piece->end);
    if (!GkSplineCacheCopy(rec, GkEdgeSplineRec(e))) {
      GkEdgeFree(e);
      break;
    }
    if (!AppendEdge(list, e)) break;
    prev = e;
    ++n;
  }
  GkListFree(pieces, GkFree);
  return n;
}

}  // namespace

int GkEdgeOffset(const GkEdge* edge, double d, GkList* list) {
  switch (edge->kind) {
    case GK_EDGE_LINE:
    case GK_EDGE_ARC:
    case GK_EDGE_CORNER: {
      GkEdge* e = GkEdgeOffsetCopy(edge, d);
      return e && AppendEdge(list, e) ? 1 : 0;
    }
    case GK_EDGE_POLY:
      return OffsetPoly(edge, d, list);
    default: {
      const GkSplineRec* rec = GkEdgeSplineRec(edge);
      GK_CHECK(rec, 0);
      if (rec->k == 2) return OffsetControlPolygon(edge, d, list);
      return OffsetSpline(edge, d, list);
    }
  }
}

GkEdge* GkEdgeOffsetCopy(const GkEdge* edge, double d) {
  if (edge->kind == GK_EDGE_POLY) {
    // A polyline's offset may fall into several parts, but one edge is all this can return. With a
    // single result only the list is deleted and the edge passes to the caller; otherwise the
    // results are freed.
    GkList* list = GkListNew();
    if (!list) return nullptr;
    GkEdge* e = nullptr;
    if (GkEdgeOffset(edge, d, list) == 1 && list->count == 1) {
      e = static_cast<GkEdge*>(list->head->data);
      GkListDelete(list);
    } else {
      GkListFree(list, GkEdgeFree);
    }
    return e;
  }
  GkEdge* e = GkEdgeAlloc();
  if (!e) return nullptr;
  e->geometry = nullptr;
  e->user = edge->user;
  if (!GkEdgeOffsetInto(edge, d, e)) {
    GkEdgeFree(e);
    return nullptr;
  }
  return e;
}

bool GkEdgeOffsetInto(const GkEdge* edge, double d, GkEdge* target) {
  switch (edge->kind) {
    case GK_EDGE_LINE: {
      GkEdgeCopyInto(edge, target);
      GkLineRec* rec = static_cast<GkLineRec*>(target->geometry);
      if (!rec) return false;
      GkLineOffset(rec, d, rec);
      GkEdgeUpdateBox(target);
      return true;
    }
    case GK_EDGE_ARC: {
      GkEdgeCopyInto(edge, target);
      GkArcRec* rec = static_cast<GkArcRec*>(target->geometry);
      if (!rec || !GkArcOffset(rec, d, rec)) return false;
      GkEdgeUpdateBox(target);
      // A degenerate result counts as failure although the target already holds its record, so the
      // caller still has to free the target.
      return !GkArcIsDegenerate(rec);
    }
    case GK_EDGE_CORNER: {
      target->kind = GK_EDGE_ARC;
      target->geometry = nullptr;
      target->start = GkEdgeRef{0.0, 0};
      target->end = GkEdgeRef{1.0, 0};
      target->user = edge->user;
      // The target is already a complete arc edge without a record here, so the caller can free it
      // after this or a later refusal.
      if (std::fabs(d) <= g_dGkTolerance) return false;
      GkArcRec* rec = GkArcRecAlloc();
      if (!rec) return false;
      *rec = GkArcRec{};
      target->geometry = rec;
      if (!GkCornerOffset(static_cast<const GkCornerRec*>(edge->geometry), d, rec) || rec->degenerate)
        return false;
      GkEdgeUpdateBox(target);
      return true;
    }
    default: {
      GkEdgeCopyInto(edge, target);
      GkSplineRec* rec = GkEdgeSplineRec(target);
      if (!rec) return false;
      // The curve itself is kept and only the distance is stored, so offsets add up: 2 with d = -5
      // gives -3. The box grows by |d|, here 5, instead of being measured again.
      rec->offset += d;
      target->box = edge->box;
      GkBoxInflate(&target->box, std::fabs(d));
      return true;
    }
  }
}
