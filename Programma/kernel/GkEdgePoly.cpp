// Polyline edge constructors, editors and segment access.
#include <cmath>

#include "kernel/GkArcRec.h"
#include "kernel/GkEdge.h"
#include "kernel/GkLine.h"
#include "kernel/GkList.h"
#include "kernel/GkPoly.h"
#include "kernel/GkPolySegments.h"
#include "kernel/GkPrecision.h"

namespace {

// Null for a null edge, another kind or a missing record. The editors below rely on this one test
// and pass the null on.
GkPolyRec* PolyOf(const GkEdge* edge) {
  return edge && edge->kind == GK_EDGE_POLY && edge->geometry ? static_cast<GkPolyRec*>(edge->geometry)
                                                              : nullptr;
}

}  // namespace

GkEdge* GkPolyNew(int capacity, int count) {
  GkEdge* e = GkEdgeNew();
  if (!e) return nullptr;
  e->kind = GK_EDGE_POLY;
  e->geometry = GkPolyRecNew(capacity, count);
  if (!e->geometry) {
    GkEdgeFree(e);
    return nullptr;
  }
  e->start = GkEdgeRef{0.0, 0};
  // With one vertex there is no segment yet: the end is parameter 0 and span -1. The first added
  // segment raises this to 1 and 0, which is the rule for two vertices.
  e->end = GkEdgeRef{static_cast<double>(count - 1), count - 2};
  return e;
}

GkEdge* GkPolyFromPoints(const GkPoint* points, int n) {
  if (n < 1) return nullptr;
  GkEdge* e = GkPolyNew(n, n);
  if (!e) return nullptr;
  GkPolyPartFillPoints(&PolyOf(e)->part, points, n);
  GkBoxOfPoints(points, n, &e->box);
  return e;
}

GkEdge* GkPolyBeginCap(const GkPoint* point, int capacity) {
  GkEdge* e = GkPolyNew(capacity < 1 ? 1 : capacity, 1);
  if (!e) return nullptr;
  GkPolyPartSetFirst(&PolyOf(e)->part, point);
  // The box has to start at the first point, because Grown only extends it by the newest segment.
  GkBoxFromPoint(&e->box, point);
  return e;
}

GkEdge* GkPolyBegin(const GkPoint* point) { return GkPolyBeginCap(point, 10); }

// One segment more: end parameter and span rise by one, the box grows over the new segment.
static GkEdge* Grown(GkEdge* edge, GkPolyRec* rec) {
  edge->end.param += 1.0;
  edge->end.span += 1;
  GkPolyExtendBoxLast(rec, &edge->box);
  return edge;
}

GkEdge* GkPolyAddPoint(GkEdge* edge, const GkPoint* point) {
  GkPolyRec* rec = PolyOf(edge);
  // A refused point leaves the end reference and the box as they were; null does not mean that the
  // edge was freed.
  if (!rec || !GkPolyRecAddPoint(rec, point)) return nullptr;
  return Grown(edge, rec);
}

GkEdge* GkPolyAddArc3P(GkEdge* edge, const GkPoint* mid, const GkPoint* end) {
  GkPolyRec* rec = PolyOf(edge);
  if (!rec || !GkPolyRecAddArc3P(rec, mid, end)) return nullptr;
  return Grown(edge, rec);
}

GkEdge* GkPolyAddTangentArc(GkEdge* edge, const GkPoint* end) {
  GkPolyRec* rec = PolyOf(edge);
  if (!rec || !GkPolyRecAddTangentArc(rec, end)) return nullptr;
  return Grown(edge, rec);
}

GkEdge* GkPolyRemoveLast(GkEdge* edge) {
  GkPolyRec* rec = PolyOf(edge);
  if (!rec) return nullptr;
  // Checked first: dropping the only vertex would leave an empty part behind.
  const GkPolyPart* last = GkPolyLastPart(rec);
  if (!last || last->count <= 1 || !GkPolyRecRemoveLast(rec)) return nullptr;
  // Only the end reference steps back. The box is not shrunk, so it may be larger than the
  // remaining segments need.
  edge->end.param -= 1.0;
  edge->end.span -= 1;
  return edge;
}

int GkPolyGetVertexCount(const GkEdge* edge) {
  const GkPolyRec* rec = PolyOf(edge);
  return rec ? GkPolyVertexCount(rec) : 0;
}

namespace {

void LoadSegmentData(const double* seg, GkPolySegmentData* out) {
  GkArcRec r{};
  GkPolySegLoad(seg, &r);
  out->end = GkPoint{r.x1, r.y1};
  // The bulge is the tangent of a quarter of the sweep, so for small values four times the bulge
  // is nearly the sweep in radians. For straight segments the arc fields are left unset.
  out->isArc = std::fabs(4.0 * r.bulge) > g_dGkResolution ? 1 : 0;
  if (out->isArc) {
    GkArcRecCentre(&r, &out->centre);
    out->radius = GkArcRecRadius(&r);
    out->startAngle = GkAngle(r.y0 - out->centre.y, r.x0 - out->centre.x);
    // Bulge 1 gives a sweep of pi, a counterclockwise half circle; bulge -1 gives -pi and sense
    // -1.
    out->sweep = 4.0 * std::atan(r.bulge);
    out->sense = r.bulge > 0.0 ? 1 : -1;
  }
}

}  // namespace

// Each output pointer may be null. On a straight segment centre, radius, startAngle, sweep and
// sense are not written, so callers must look at isArc first.
bool GkPolyGetSegment(const GkEdge* edge, int i, unsigned char* isArc, GkPoint* centre, GkPoint* end,
                      double* radius, double* startAngle, double* sweep, int* sense) {
  const GkPolyRec* rec = PolyOf(edge);
  if (!rec || i < 0 || i > GkPolyVertexCount(rec) - 2) return false;
  const double* seg = GkPolySegmentRec(rec, i);
  if (!seg) return false;
  GkPolySegmentData d;
  LoadSegmentData(seg, &d);
  if (end) *end = d.end;
  if (isArc) *isArc = d.isArc;
  if (d.isArc) {
    if (centre) *centre = d.centre;
    if (radius) *radius = d.radius;
    if (startAngle) *startAngle = d.startAngle;
    if (sweep) *sweep = d.sweep;
    if (sense) *sense = d.sense;
  }
  return true;
}

int GkPolyGetSegments(const GkEdge* edge, int first, int count, GkPolySegmentData* out) {
  const GkPolyRec* rec = PolyOf(edge);
  if (!rec || first < 0 || count <= 0) return 0;
  int n = 0;
  int i = first;
  // The parts in the order GkPolySegmentRec walks them; i counts down to the part holding it.
  const auto take = [&](const GkPolyPart* part) {
    // A part without vertices would count as -1 segments and push i up by one.
    if (part->count < 1) return;
    const int segments = part->count - 1;
    // With parts of 3 and 4 vertices and first = 3, the first part's 2 segments are passed over
    // and i becomes 1, so the second part delivers its segments 1 and 2.
    if (i >= segments) {
      i -= segments;
      return;
    }
    while (i < segments && n < count) LoadSegmentData(part->vertices + 3 * i++, &out[n++]);
    i = 0;
  };
  take(&rec->part);
  for (GkListNode* node = GkListFirst(rec->chained); n < count && node; node = GkListNext(node))
    take(static_cast<const GkPolyPart*>(GkListData(node)));
  return n;
}

GkEdge* GkPolySegmentEdge(const GkEdge* edge, int i) {
  const GkPolyRec* rec = PolyOf(edge);
  if (!rec) return nullptr;
  // Index i counts from the trimmed start, not from the first vertex: with start span 1, i = 0 is
  // segment 1. Null past the end span is what stops the callers' loops.
  const int index = i + edge->start.span;
  if (index > edge->end.span) return nullptr;
  const double* seg = GkPolySegmentRec(rec, index);
  if (!seg) return nullptr;
  GkPoint start, end;
  double bulge;
  GkPolyPartSegGet(seg, &start, &end, &bulge);
  GkEdge* piece =
      std::fabs(bulge) <= g_dGkResolution ? GkLineNew(&start, &end) : GkArcFromBulge(&start, &end, bulge);
  if (!piece) return nullptr;
  // Pieces of a trimmed polyline are trimmed the same way; each keeps the box of its whole segment.
  if (i == 0) piece->start.param = edge->start.param - edge->start.span;
  if (index == edge->end.span) {
    // Subtracting the span leaves the position within the segment: an end at 3.5 on span 3 becomes
    // 0.5, and an untrimmed end at 3 on span 2 becomes 1.
    piece->end.param = edge->end.param - edge->end.span;
    if (piece->kind == GK_EDGE_LINE && piece->end.param < 1.0 - g_dGkResolution) piece->end.span = 1;
  }
  return piece;
}

// Pieces go to the end of the given list, or to a new one that the caller then owns. If an append
// fails, the list comes back with the pieces gathered so far.
GkList* GkPolyExplode(const GkEdge* edge, GkList* list) {
  if (!PolyOf(edge)) return nullptr;
  GkList* out = list ? list : GkListNew();
  if (!out) return nullptr;
  for (int i = 0;; ++i) {
    GkEdge* piece = GkPolySegmentEdge(edge, i);
    if (!piece) break;
    if (!GkListAppend(out, piece)) {
      GkEdgeFree(piece);
      break;
    }
  }
  return out;
}
