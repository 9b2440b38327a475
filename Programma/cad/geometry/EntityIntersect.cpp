// Crossings of paths and entities and the containment tests built on them.
#include "cad/geometry/EntityIntersect.h"

#include <cmath>

#include "cad/geometry/EntityConstruct.h"
#include "cad/geometry/EntityMeasure.h"
#include "cad/model/CadEntity.h"
#include "cad/model/PointList.h"
#include "cad/model/Segment2D.h"
#include "kernel/GkEdge.h"
#include "kernel/GkList.h"
#include "kernel/GkMem.h"
#include "kernel/GkXing.h"

namespace {

// Kinds past the kernel's known ones come from damaged data.
constexpr uint32_t kLastEdgeKind = 7;

// Lets unique_ptr free a kernel list on every way out of a function, passing GkFree along for the
// records the list holds.
struct ListDeleter {
  void operator()(GkList* list) const { GkListFree(list, GkFree); }
};

GkEdge* IntersectionPath(CCadEntity& e) {
  return e.GetType() == KIND_CONSTRUCTION_LINE ? e.GetPath(1) : e.GetPath(0);
}

// The path an extended intersection sees for the entity; `holder` keeps a stand-in alive.
GkEdge* ExtendedPath(CCadEntity& e, CCadEntity& holder) {
  GkEdge* path = IntersectionPath(e);
  if (e.GetType() == KIND_ARC) {
    CSegment2D s;
    if (e.GetSegment(s, 0, false, e.GetPath(1)) && s.IsArc()) {
      // The arc is rebuilt from the centre, radius, start angle and sweep of its first geometry
      // segment; the widening to a full circle comes later, from the extended kernel call.
      holder.SetArcFromAngles(s.centerX, s.centerY, s.radius, s.startAngle, s.sweep);
      if (holder.GetPath(1)) return holder.GetPath(1);
    }
  } else if (e.GetType() == KIND_POLYLINE) {
    if (ExtendPolylineEnds(holder, e, -1.0)) return holder.GetPath(1);
  }
  return path;
}

// Sorted by x, with crossings found twice at a joint counted once: odd means inside.
bool OddCrossings(CPointList& crossings) {
  // Different crossings on a slanted ray differ in x, so the sort puts duplicates side by side.
  // Crossings at x = 3, 3 and 8 shrink to two, an even count: outside.
  crossings.SortByX(true);
  crossings.RemoveClosePoints(1e-7);
  return crossings.GetSize() % 2 == 1;
}

}  // namespace

void IntersectPaths(const GkEdge* a, const GkEdge* b, CPointList& out, int extended) {
  if (!a || !b || !a->geometry || !b->geometry || a->kind > kLastEdgeKind || b->kind > kLastEdgeKind) return;
  std::unique_ptr<GkList, ListDeleter> list(GkListNew());
  if (!list) return;
  const int n = extended ? GkEdgeIntersectAll(a, b, list.get()) : GkEdgeIntersect(a, b, list.get());
  // Zero and negative results both leave out unchanged.
  if (n <= 0) return;
  for (GkListNode* node = GkListFirst(list.get()); node; node = GkListNext(node)) {
    const GkXing* x = static_cast<const GkXing*>(GkListData(node));
    // Crossings are added to what out already holds; the list is never cleared here, so a caller
    // can gather several paths in one list or must pass an empty one.
    if (x) out.AddXY(x->point.x, x->point.y, 1);
  }
}

void IntersectWith(CCadEntity& e, CCadEntity& other, CPointList& out, int extended) {
  CCadEntity holdA(-1), holdB(-1);
  GkEdge* a = extended ? ExtendedPath(e, holdA) : IntersectionPath(e);
  GkEdge* b = extended ? ExtendedPath(other, holdB) : IntersectionPath(other);
  IntersectPaths(a, b, out, extended);
  // Region islands and dimension text boxes join in once their records exist.
}

bool ExtendPolylineEnds(CCadEntity& e, CCadEntity& source, double length) {
  // Emptied first so that every failure below leaves e empty. For the same reason e and source
  // must be different entities.
  e.Reset(false, false);
  GkEdge* path = source.GetPath(0);
  if (!path || path->kind != GK_EDGE_POLY) return false;
  if (length < 0.0) length = 10.0 * GetLength(source);
  CSegment2DArray segments;
  CPoint2D s, end;
  double a = 0.0, b = 0.0;
  if (!source.GetSegments(segments, true, path) || segments.IsEmpty()) return false;
  if (!source.GetEndPointPt(0, &s, path) || !source.GetEndTangentAngle(0, &a, path)) return false;
  if (!source.GetEndPointPt(1, &end, path) || !source.GetEndTangentAngle(1, &b, path)) return false;
  CSegment2D before;
  // The start tangent points into the curve, so the lead-in steps back against it, while the piece
  // at the end steps forward. With the start at (0,0), angle 0 and length 50 it runs from (-50,0)
  // to (0,0).
  before.startX = s.x - length * std::cos(a);
  before.startY = s.y - length * std::sin(a);
  before.endX = s.x;
  before.endY = s.y;
  CSegment2D after;
  after.startX = end.x;
  after.startY = end.y;
  after.endX = end.x + length * std::cos(b);
  after.endY = end.y + length * std::sin(b);
  segments.InsertAt(0, before);
  segments.Add(after);
  // The polyline has to begin at the far end of the lead-in, since the segments are then added in
  // running order from there.
  StartPolyline(e, before.startX, before.startY);
  for (int i = 0; i < segments.GetSize(); ++i) e.AddSegment(*segments.GetAt(i));
  return true;
}

bool ContainsPoint(CCadEntity& e, CPoint2D p) {
  const CExtents2D ext = e.GetExtents();
  // Width plus height carries the ray's end clear of the extents. For a box from (0,0) to (10,4),
  // s is 14, and from p = (2,1) the ray ends at about (24, 12.35).
  const double s = ext.Height() + ext.Width();
  CCadEntity ray(-1);
  // Slanted so that it seldom runs exactly through a vertex.
  MakeLine(ray, p, CPoint2D(ext.right + s, p.y + 0.8103727714748784 * s), KIND_LINE);
  CPointList crossings;
  // Bounded on purpose: an extended ray would also count crossings behind p and spoil the parity.
  IntersectWith(e, ray, crossings, 0);
  return OddCrossings(crossings);
}

bool PathContainsPoint(CCadEntity& e, const GkEdge* path, CPoint2D p) {
  if (!path) return false;
  // The length comes from the box of this one path, but the ray's end is measured from the right
  // edge of the whole entity, so it also lies beyond the path. The ray is much flatter than in
  // ContainsPoint: with s = 14 it rises about 0.11.
  const double s = (path->box.xmax - path->box.xmin) + (path->box.ymax - path->box.ymin);
  const CExtents2D ext = e.GetExtents();
  CCadEntity ray(-1);
  MakeLine(ray, p, CPoint2D(ext.right + s, p.y + 0.008103727714748784 * s), KIND_LINE);
  CPointList crossings;
  IntersectPaths(path, ray.GetPath(1), crossings, 0);
  return OddCrossings(crossings);
}

bool IsInside(CCadEntity& e, CCadEntity& other) {
  CPoint2D start;
  // One point is enough for the test: a curve that starts inside and never crosses the boundary
  // cannot leave it. The start is checked first, which spares the full intersection in many cases.
  if (!other.GetEndPointPt(0, &start) || !ContainsPoint(e, start)) return false;
  CPointList crossings;
  IntersectWith(e, other, crossings, 0);
  return crossings.IsEmpty() || other.GetType() == KIND_POINT;
}

bool IsSimpleClosedPath(CCadEntity& e) {
  if (e.GetType() == KIND_REGION || e.GetType() == KIND_POINT) return false;
  GkEdge* path = e.GetPath(1);
  if (!path || !e.IsClosed()) return false;
  std::unique_ptr<GkList, ListDeleter> list(GkListNew());
  if (!list) return false;
  const int n = GkEdgeSelfIntersect(path, list.get());
  // A closed path meets itself where its end joins its start, so one crossing is accepted and a
  // second means a real self-crossing.
  return n < 2;
}
