// Arc and circle edge constructors and the arc data getters.
#include <cmath>

#include "kernel/GkArc.h"
#include "kernel/GkEdge.h"
#include "kernel/GkMem.h"
#include "kernel/GkPrecision.h"

namespace {

// Builds arc and circle edges and reads arc data back from them. Each constructor takes an empty
// edge from GkArcEdgeInit, makes a record, and hands both to Finish with the end parameter: 1 for
// a single arc, 2 for a full circle. GkArcEdgeFinish then sets range and box, or frees the edge
// when the record is null, which is why the constructors pass the record on untested. The
// single-value getters go through ArcOf, which gives null for a null edge, another kind or a
// missing record, and then return false without writing their output.
const GkArcRec* ArcOf(const GkEdge* edge) {
  return edge && edge->kind == GK_EDGE_ARC && edge->geometry ? static_cast<const GkArcRec*>(edge->geometry)
                                                             : nullptr;
}

// Completes a new arc edge with the record (or frees it when there is none).
GkEdge* Finish(GkEdge* e, GkArcRec* rec, double endParam) {
  e->geometry = rec;
  // Must be stored before GkArcEdgeFinish runs, which derives the end span and the box from it.
  e->end.param = endParam;
  return GkArcEdgeFinish(e);
}

}  // namespace

GkEdge* GkArcEdgeInit() {
  GkEdge* e = GkEdgeNew();
  if (e) e->kind = GK_EDGE_ARC;
  return e;
}

GkEdge* GkArcEdgeFinish(GkEdge* edge) {
  if (!edge) return nullptr;
  if (!edge->geometry) {
    GkEdgeFree(edge);
    return nullptr;
  }
  edge->start = GkEdgeRef{0.0, 0};
  // The end gets the last span the range really enters, not the truncated parameter: 1.0 gives
  // span 0, while 1.5 and 2.0 give span 1. The resolution keeps a value just above 1 from rounding
  // in span 0.
  edge->end.span = edge->end.param > 1.0 + g_dGkResolution ? 1 : 0;
  GkArcBox(static_cast<const GkArcRec*>(edge->geometry), 0.0, edge->end.param, &edge->box);
  return edge;
}

GkEdge* GkArcFromAngles(const GkPoint* centre, double radius, double startAngle, double sweep, int sense) {
  GkEdge* e = GkArcEdgeInit();
  if (!e) return nullptr;
  double endParam = 1.0;
  // The end parameter is passed by address because the sweep decides whether the edge ends at 1
  // or, as a full circle, at 2.
  GkArcRec* r = GkArcRecNewAngles(centre, radius, startAngle, sweep, sense, &endParam);
  return Finish(e, r, endParam);
}

GkEdge* GkArcFromBulge(const GkPoint* start, const GkPoint* end, double bulge) {
  GkEdge* e = GkArcEdgeInit();
  if (!e) return nullptr;
  GkArcRec* r = GkArcRecAlloc();
  if (r) GkArcRecSetBulge(start, end, bulge, r);
  return Finish(e, r, 1.0);
}

GkEdge* GkArc3P(const GkPoint* first, const GkPoint* mid, const GkPoint* last) {
  GkEdge* e = GkArcEdgeInit();
  if (!e) return nullptr;
  return Finish(e, GkArcRecNew3P(first, mid, last), 1.0);
}

GkEdge* GkArcStartTangent(const GkPoint* start, const GkPoint* dir, const GkPoint* end) {
  GkEdge* e = GkArcEdgeInit();
  if (!e) return nullptr;
  return Finish(e, GkArcRecNewStartDir(start, dir, end), 1.0);
}

GkEdge* GkArcEndTangent(const GkPoint* start, const GkPoint* end, const GkPoint* endDir) {
  GkEdge* e = GkArcEdgeInit();
  if (!e) return nullptr;
  return Finish(e, GkArcRecNewEndDir(start, end, endDir), 1.0);
}

GkEdge* GkArcFromCentre(const GkPoint* centre, const GkPoint* start, const GkPoint* end, int sense) {
  // Coincidence is tested per axis, so points one tolerance apart in both x and y still count as
  // equal. The sense has no influence on the circle made in this case.
  if (std::fabs(start->x - end->x) <= g_dGkTolerance && std::fabs(start->y - end->y) <= g_dGkTolerance)
    return GkCircleThrough(centre, start);
  GkEdge* e = GkArcEdgeInit();
  if (!e) return nullptr;
  return Finish(e, GkArcRecNewCentre(centre, start, end, sense), 1.0);
}

GkEdge* GkCircleNew(const GkPoint* centre, double radius) {
  GkEdge* e = GkArcEdgeInit();
  if (!e) return nullptr;
  return Finish(e, GkCircleRecNew(centre, radius), 2.0);
}

GkEdge* GkCircleThrough(const GkPoint* centre, const GkPoint* point) {
  GkEdge* e = GkArcEdgeInit();
  if (!e) return nullptr;
  return Finish(e, GkCircleRecNewThrough(centre, point), 2.0);
}

GkEdge* GkArcEdgeWhole(const GkEdge* edge) {
  const GkArcRec* rec = ArcOf(edge);
  if (!rec) return nullptr;
  GkArcRec comp{};
  // The complement is built on the stack and duplicated only once it is known to exist, so a
  // failure leaves nothing to free. It is taken from the whole record; the range of the given edge
  // plays no part.
  if (!GkArcRecComplementFlagged(rec, &comp)) return nullptr;
  GkEdge* e = GkArcEdgeInit();
  if (!e) return nullptr;
  return Finish(e, GkArcRecDup(&comp), 1.0);
}

bool GkArcGetCentre(const GkEdge* edge, GkPoint* centre) {
  const GkArcRec* rec = ArcOf(edge);
  if (!rec) return false;
  GkArcCentre(rec, centre);
  return true;
}

bool GkArcGetRadius(const GkEdge* edge, double* radius) {
  const GkArcRec* rec = ArcOf(edge);
  if (!rec) return false;
  *radius = GkArcRadius(rec);
  return true;
}

bool GkArcGetSense(const GkEdge* edge, int32_t* sense) {
  const GkArcRec* rec = ArcOf(edge);
  if (!rec) return false;
  *sense = GkArcSense(rec);
  return true;
}

bool GkArcGetStartAngle(const GkEdge* edge, double* angle) {
  const GkArcRec* rec = ArcOf(edge);
  if (!rec) return false;
  // The record's own point, also for a degenerate arc whose evaluation stands on the centre.
  GkPoint p, c;
  GkArcRec local{};
  const double t = edge->start.param;
  // Parameters above 1 lie on the complementary arc, which has its own 0 to 1: t = 1.25 is
  // evaluated there at 0.25. When there is no complement, the record itself is evaluated at t.
  if (t > 1.0 && GkArcRecComplement(rec, &local))
    GkArcRecEval(&local, t - 1.0, &p, nullptr);
  else
    GkArcRecEval(rec, t, &p, nullptr);
  GkArcRecCentre(rec, &c);
  // The angle is the direction from the centre to the start point: p (3, 5) and c (3, 2) give v
  // (0, 3), straight up.
  GkPoint v = {p.x - c.x, p.y - c.y};
  GkVecNormalizeL1(&v, &v);
  *angle = GkAngle(v.y, v.x);
  return true;
}

bool GkArcGetSweep(const GkEdge* edge, double* sweep) {
  const GkArcRec* rec = ArcOf(edge);
  if (!rec) return false;
  *sweep = GkArcSweepBetween(rec, edge->start.param, edge->end.param);
  return true;
}

bool GkArcGetData(const GkEdge* edge, GkPoint* centre, double* radius, double* startAngle, double* sweep,
                  int32_t* sense) {
  // The getters fail only when ArcOf finds no arc record, so either all requested values are
  // filled or the first request fails with nothing written. With no output requested the result is
  // true for an edge of any kind.
  if (centre && !GkArcGetCentre(edge, centre)) return false;
  if (radius && !GkArcGetRadius(edge, radius)) return false;
  if (sense && !GkArcGetSense(edge, sense)) return false;
  if (startAngle && !GkArcGetStartAngle(edge, startAngle)) return false;
  if (sweep && !GkArcGetSweep(edge, sweep)) return false;
  return true;
}
