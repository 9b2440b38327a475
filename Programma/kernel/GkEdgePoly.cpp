// Polyline edge constructors, editors and segment access.
#include <cmath>

#include "kernel/GkArcRec.h"
#include "kernel/GkEdge.h"
#include "kernel/GkLine.h"
#include "kernel/GkList.h"
#include "kernel/GkPoly.h"
#include "kernel/GkPrecision.h"

namespace {

GkPolyRec* PolyOf(const GkEdge* edge) {
  return edge && edge->kind == GK_EDGE_POLY && edge->geometry ? static_cast<GkPolyRec*>(edge->geometry) : nullptr;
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
  GkBoxFromPoint(&e->box, point);
  return e;
}

GkEdge* GkPolyBegin(const GkPoint* point) {
  return GkPolyBeginCap(point, 10);
}

// One segment more: end parameter and span rise by one, the box grows over the new segment.
static GkEdge* Grown(GkEdge* edge, GkPolyRec* rec) {
  edge->end.param += 1.0;
  edge->end.span += 1;
  GkPolyExtendBoxLast(rec, &edge->box);
  return edge;
}

GkEdge* GkPolyAddPoint(GkEdge* edge, const GkPoint* point) {
  GkPolyRec* rec = PolyOf(edge);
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
  edge->end.param -= 1.0;
  edge->end.span -= 1;
  return edge;
}

int GkPolyGetVertexCount(const GkEdge* edge) {
  const GkPolyRec* rec = PolyOf(edge);
  return rec ? GkPolyVertexCount(rec) : 0;
}

bool GkPolyGetSegment(const GkEdge* edge, int i, unsigned char* isArc, GkPoint* centre, GkPoint* end, double* radius,
                      double* startAngle, double* sweep, int* sense) {
  const GkPolyRec* rec = PolyOf(edge);
  if (!rec || i < 0 || i > GkPolyVertexCount(rec) - 2) return false;
  const double* seg = GkPolySegmentRec(rec, i);
  if (!seg) return false;
  GkArcRec r{};
  GkPolySegLoad(seg, &r);
  if (end) *end = GkPoint{r.x1, r.y1};
  const bool arc = std::fabs(4.0 * r.bulge) > g_dGkResolution;
  if (isArc) *isArc = arc ? 1 : 0;
  if (arc) {
    GkPoint c;
    GkArcRecCentre(&r, &c);
    if (centre) *centre = c;
    if (radius) *radius = GkArcRecRadius(&r);
    if (startAngle) *startAngle = GkAngle(r.y0 - c.y, r.x0 - c.x);
    if (sweep) *sweep = 4.0 * std::atan(r.bulge);
    if (sense) *sense = r.bulge > 0.0 ? 1 : -1;
  }
  return true;
}

GkEdge* GkPolySegmentEdge(const GkEdge* edge, int i) {
  const GkPolyRec* rec = PolyOf(edge);
  if (!rec) return nullptr;
  const int index = i + edge->start.span;
  if (index > edge->end.span) return nullptr;
  const double* seg = GkPolySegmentRec(rec, index);
  if (!seg) return nullptr;
  GkPoint start, end;
  double bulge;
  GkPolyPartSegGet(seg, &start, &end, &bulge);
  GkEdge* piece = std::fabs(bulge) <= g_dGkResolution ? GkLineNew(&start, &end) : GkArcFromBulge(&start, &end, bulge);
  if (!piece) return nullptr;
  // Pieces of a trimmed polyline are trimmed the same way; each keeps the box of its whole segment.
  if (i == 0) piece->start.param = edge->start.param - edge->start.span;
  if (index == edge->end.span) {
    piece->end.param = edge->end.param - edge->end.span;
    if (piece->kind == GK_EDGE_LINE && piece->end.param < 1.0 - g_dGkResolution) piece->end.span = 1;
  }
  return piece;
}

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
