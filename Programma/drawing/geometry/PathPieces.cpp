// Pieces of a kernel polyline path cut at path parameters.
#include "drawing/geometry/PathPieces.h"

#include <cmath>
#include <numbers>

#include "drawing/geometry/PolylineRework.h"
#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkOwners.h"
#include "kernel/GkPoly.h"

namespace {

// This distance decides when two points are one. PathHead also uses it on parameters, to see
// whether a cut falls on the end of its segment.
constexpr double kIdentity = 1e-7;

// One segment read out of the path. The centre and radius matter only for an arc; the sense is 1
// for a sweep of zero or more and -1 for a negative one. The bulge is kept so that AddWhole can
// copy the segment without remaking it.
struct Segment {
  bool arc = false;
  GkPoint start{}, end{}, centre{};
  double radius = 0.0;
  int sense = 1;
  double bulge = 0.0;
};

const GkPolyRec* PolyOf(const GkEdge* path) {
  return path && path->kind == GK_EDGE_POLY && path->geometry ? static_cast<const GkPolyRec*>(path->geometry)
                                                              : nullptr;
}

bool ReadSegment(const GkEdge* path, int i, Segment* out) {
  const GkPolyRec* rec = PolyOf(path);
  if (!rec || !GkPolySegment(rec, i, &out->start, &out->end, &out->bulge)) return false;
  unsigned char isArc = 0;
  double sweep = 0.0;
  int sense = 1;
  if (!GkPolyGetSegment(path, i, &isArc, &out->centre, nullptr, &out->radius, nullptr, &sweep, &sense))
    return false;
  out->arc = isArc != 0;
  out->sense = sweep >= 0.0 ? 1 : -1;
  return true;
}

int SegmentCount(const GkEdge* path) {
  const GkPolyRec* rec = PolyOf(path);
  return rec ? GkPolyVertexCount(rec) - 1 : 0;
}

bool Near(const GkPoint& a, const GkPoint& b) { return std::hypot(a.x - b.x, a.y - b.y) < kIdentity; }

// The span of a parameter: its stated segment, held inside the path.
int SpanOf(const GkEdge* path, GkEdgeRef t) {
  // A parameter may name a segment past the last one. In a path of 3 segments, span 3 is held to
  // 2.
  const int n = SegmentCount(path);
  int span = t.span;
  if (span < 0) span = 0;
  if (span > n - 1) span = n - 1;
  return span;
}

// Appends the part of segment s from `from` to `to` (both on it).
void AddPartial(GkEdge* out, const Segment& s, const GkPoint& from, const GkPoint& to) {
  // The new path must already end at `from`, so a straight piece needs only its far point.
  if (!s.arc) {
    GkPolyAddPoint(out, &to);
    return;
  }
  // atan2 answers angles between -pi and pi, so the plain difference can run the wrong way round.
  // For a positive sense from 170 to -170 degrees it is -340; adding a full turn gives the true
  // 20, and the middle point falls at 180.
  const double a = std::atan2(from.y - s.centre.y, from.x - s.centre.x);
  const double b = std::atan2(to.y - s.centre.y, to.x - s.centre.x);
  double delta = b - a;
  if (s.sense > 0 && delta < 0.0) delta += 2.0 * std::numbers::pi;
  if (s.sense < 0 && delta > 0.0) delta -= 2.0 * std::numbers::pi;
  if (std::fabs(delta) > 2.0 * std::numbers::pi)
    delta = (std::fabs(delta) - 2.0 * std::numbers::pi) * s.sense;
  const double m = a + delta / 2.0;
  const GkPoint mid = {s.centre.x + s.radius * std::cos(m), s.centre.y + s.radius * std::sin(m)};
  // The kernel takes the arc as a middle and an end point. If it refuses them, a straight piece
  // keeps the path connected.
  if (!GkPolyAddArc3P(out, &mid, &to)) GkPolyAddPoint(out, &to);
}

// Appends segment s whole, keeping its bulge.
void AddWhole(GkEdge* out, const Segment& s) {
  // The bulge goes straight into the last part, so the arc stays exact. The path's end reference
  // must then be moved on by hand, one unit of parameter and one span per segment.
  GkPolyRec* rec = static_cast<GkPolyRec*>(out->geometry);
  GkPolyPart* part = GkPolyLastPart(rec);
  if (!part || !GkPolyPartAppendPoint(part, &s.end, s.bulge)) return;
  out->end.param += 1.0;
  out->end.span += 1;
}

GkEdge* Finish(GkEdge* out) {
  if (!out) return nullptr;
  // Vertices go first, so that the box is measured on the final path.
  PolyRemoveCoincidentVertices(out);
  GkEdgeUpdateBox(out);
  return out;
}

bool PointAt(const GkEdge* path, GkEdgeRef t, GkPoint* p) {
  return PolyOf(path) && GkEdgePointAt(path, &t, p);
}

}  // namespace

GkEdge* PathTail(const GkEdge* path, GkEdgeRef t) {
  GkPoint p;
  if (!PointAt(path, t, &p)) return nullptr;
  const int span = SpanOf(path, t);
  Segment s;
  if (!ReadSegment(path, span, &s)) return nullptr;
  GkEdge* out = GkPolyBegin(&p);
  if (!out) return nullptr;
  // A cut on the end of its segment leaves nothing of it, and the tail starts with the next
  // segment.
  if (!Near(p, s.end)) AddPartial(out, s, p, s.end);
  const int n = SegmentCount(path);
  for (int i = span + 1; i < n; ++i)
    if (ReadSegment(path, i, &s)) AddWhole(out, s);
  return Finish(out);
}

GkEdge* PathHead(const GkEdge* path, GkEdgeRef t) {
  GkPoint p;
  if (!PointAt(path, t, &p)) return nullptr;
  const int span = SpanOf(path, t);
  Segment s;
  if (!ReadSegment(path, 0, &s)) return nullptr;
  GkEdge* out = GkPolyBegin(&s.start);
  if (!out) return nullptr;
  GkPoint last = s.start;
  // The parameter grows by one per segment, so a cut at 2.0 stated in span 1 lies on that
  // segment's end, and segments 0 and 1 are both copied whole.
  const bool spanWhole = std::fabs(t.param - (span + 1)) < kIdentity;
  for (int i = 0; i < span + (spanWhole ? 1 : 0); ++i) {
    if (!ReadSegment(path, i, &s) || Near(s.end, last)) continue;
    AddWhole(out, s);
    last = s.end;
  }
  // A cut at 2.0 stated in span 2 adds nothing here: segments 0 and 1 are already in and the point
  // equals `last`.
  if (ReadSegment(path, span, &s) && !Near(p, s.end) && !Near(p, last)) AddPartial(out, s, s.start, p);
  return Finish(out);
}

GkEdge* PathBetween(const GkEdge* path, GkEdgeRef t1, GkEdgeRef t2) {
  GkPoint p1, p2;
  if (!PointAt(path, t1, &p1) || !PointAt(path, t2, &p2)) return nullptr;
  const int span1 = SpanOf(path, t1), span2 = SpanOf(path, t2);
  if (span1 == span2 && Near(p1, p2)) return nullptr;
  Segment s;
  if (!ReadSegment(path, span1, &s)) return nullptr;
  GkEdge* out = GkPolyBegin(&p1);
  if (!out) return nullptr;
  // With both cuts in one segment the result is a single partial piece.
  if (span1 == span2) {
    AddPartial(out, s, p1, p2);
    return Finish(out);
  }
  // From 0.5 to 2.25 the path gets the rest of segment 0, segment 1 whole and the first part of
  // segment 2. When the second cut is on the end of its segment, that segment is copied whole with
  // its bulge; on its start, nothing is added.
  if (!Near(p1, s.end)) AddPartial(out, s, p1, s.end);
  for (int i = span1 + 1; i < span2; ++i)
    if (ReadSegment(path, i, &s)) AddWhole(out, s);
  if (ReadSegment(path, span2, &s)) {
    if (Near(p2, s.end))
      AddWhole(out, s);
    else if (!Near(p2, s.start))
      AddPartial(out, s, s.start, p2);
  }
  return Finish(out);
}

GkEdge* PathRestartedAt(const GkEdge* path, GkEdgeRef t) {
  // The head is freed by its owner on every return, but the tail is a bare pointer and must be
  // freed here when the head is missing.
  const GkEdgeOwner head(PathHead(path, t));
  GkEdge* out = PathTail(path, t);
  if (!out || !head) {
    if (out) GkEdgeFree(out);
    return nullptr;
  }
  Segment s;
  // The head can follow the tail directly because a closed path ends where it starts. Four
  // segments cut at 1.5 become five: the rest of 1, then 2, 3, 0 and the first part of 1.
  for (int i = 0; i < SegmentCount(head.get()); ++i)
    if (ReadSegment(head.get(), i, &s)) AddWhole(out, s);
  return Finish(out);
}

GkEdge* TrimPathTo(const GkEdge* path, int span, double param) { return PathHead(path, {param, span}); }

GkEdge* TrimPathFrom(const GkEdge* path, int span, double param) { return PathTail(path, {param, span}); }

GkEdge* TrimPathBetween(const GkEdge* path, int fromSpan, double fromParam, int toSpan, double toParam) {
  return PathBetween(path, {fromParam, fromSpan}, {toParam, toSpan});
}
