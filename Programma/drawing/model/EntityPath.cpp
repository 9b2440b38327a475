// Entity paths: building polylines point by point and arc by arc, whole-path setters, the
// flattened path of curved kinds, spline data and the queries that read paths back.
#include "drawing/model/EntityPath.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "drawing/model/AngleUtils.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/CurveCamData.h"
#include "drawing/model/EntityEdge.h"
#include "drawing/model/FiniteGeometry.h"
#include "drawing/model/Segment2D.h"
#include "kernel/GkArcRec.h"
#include "kernel/GkBSpline.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkLine.h"
#include "kernel/GkPoly.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkSpline.h"
#include "shell/Globals.h"

namespace {

GkPolyRec* PolyOf(GkEdge* edge) {
  return edge && edge->kind == GK_EDGE_POLY && edge->geometry ? static_cast<GkPolyRec*>(edge->geometry)
                                                              : nullptr;
}

// The single vertex array of an entity polyline; null for chained records, which entity paths
// never are.
GkPolyPart* SinglePart(GkEdge* edge) {
  GkPolyRec* rec = PolyOf(edge);
  return rec && !rec->chained ? &rec->part : nullptr;
}

GkPoint ToGk(CPoint2D p) { return GkPoint{p.x, p.y}; }

// The distance is the sum of the two coordinate differences, so no square root is needed. The
// second test keeps an exact repeat (d = 0) coincident even when the kernel tolerance is set to
// zero.
bool Coincides(const GkPoint& a, const GkPoint& b) {
  const double d = std::fabs(a.x - b.x) + std::fabs(a.y - b.y);
  return d < g_dGkTolerance || d <= 1e-11;
}

GkPoint OnCircle(CPoint2D centre, double r, double angle) {
  return GkPoint{centre.x + r * std::cos(angle), centre.y + r * std::sin(angle)};
}

// An arc from s through m to e so nearly closed that one record cannot hold it well: its ends meet within
// the resolution, where the kernel builds no record, or its chord is under a thousandth of the way to its
// middle (a gap of about 0.1 degrees), where the record's bulge runs toward infinity.
bool NearlyClosed(const GkPoint& s, const GkPoint& m, const GkPoint& e) {
  const double dx = e.x - s.x, dy = e.y - s.y;
  if (std::fabs(dx) <= g_dGkResolution && std::fabs(dy) <= g_dGkResolution) return true;
  // On a circle of radius 10 the middle lies about 20 from the start, so a chord shorter than
  // about 0.02 counts as nearly closed.
  return std::hypot(dx, dy) < 1e-3 * std::hypot(m.x - s.x, m.y - s.y);
}

// Appends the arc about the centre from the path's last point, at startAngle, over sweep to end: one record,
// or two halves where the arc nearly closes. False, the path as it was, when the kernel builds neither.
bool PathAddArcAbout(GkEdge* path, CPoint2D centre, double r, double startAngle, double sweep, CPoint2D end) {
  // The start is computed from the centre and startAngle, not read from the path. The caller must
  // therefore pass an angle that really leads to the path's last point, since the kernel joins the
  // record to that point.
  const GkPoint s = OnCircle(centre, r, startAngle), m = OnCircle(centre, r, startAngle + sweep / 2.0);
  const GkPoint e = ToGk(end);
  if (!NearlyClosed(s, m, e)) return GkPolyAddArc3P(path, &m, &e) != nullptr;
  // The halves need a middle point of their own. For a full turn from angle 0 the first half runs
  // from 0 through 90 to 180 degrees, the second from 180 through 270 to 360.
  const GkPoint q1 = OnCircle(centre, r, startAngle + sweep / 4.0);
  const GkPoint q3 = OnCircle(centre, r, startAngle + 3.0 * sweep / 4.0);
  if (!GkPolyAddArc3P(path, &q1, &m)) return false;
  if (GkPolyAddArc3P(path, &q3, &e)) return true;
  // The first half is already in the path when the second one fails; taking it out again keeps the
  // promise that a failure leaves the path as it was.
  GkPolyRemoveLast(path);
  return false;
}

// The sweep from angle a to angle b turning the given way, in (0, 2 pi) or (-2 pi, 0).
double SweepTo(double a, double b, bool ccw) {
  constexpr double kTurn = 2.0 * std::numbers::pi;
  // fmod keeps the sign of the difference, so one added or subtracted turn is enough. From 3 to -3
  // counter-clockwise the difference of -6 becomes about 0.283. Equal angles come out as a whole
  // turn, not as zero.
  double w = std::fmod(b - a, kTurn);
  if (ccw && w <= 0.0) w += kTurn;
  if (!ccw && w >= 0.0) w -= kTurn;
  return w;
}

// The circle through start, middle and end of an arc whose ends nearly meet, with the start angle and the
// signed sweep from start through middle to end. False when the ends meet within the resolution, where the
// three points fix no circle and no turning sense.
bool NearlyClosedArcCircle(const GkPoint& s, const GkPoint& m, const GkPoint& e, CPoint2D* centre, double* r,
                           double* startAngle, double* sweep) {
  // All points are taken relative to s, which leaves two equations for the centre offset (ux, uy).
  // With s = (1, 0), m = (-1, 0), e = (0, -1) the cross product is 2 and the offset is (-1, 0).
  // That gives centre (0, 0), radius 1 and a sweep of 270 degrees.
  const double bx = m.x - s.x, by = m.y - s.y, cx = e.x - s.x, cy = e.y - s.y;
  if (std::fabs(cx) <= g_dGkResolution && std::fabs(cy) <= g_dGkResolution) return false;
  const double cross = bx * cy - by * cx;
  const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
  const double ux = (cy * b2 - by * c2) / (2.0 * cross), uy = (bx * c2 - cx * b2) / (2.0 * cross);
  // Three points on one line make the cross product zero, and the divisions then give infinity or
  // NaN. This test turns that into a plain failure.
  if (!std::isfinite(ux) || !std::isfinite(uy)) return false;
  *centre = CPoint2D(s.x + ux, s.y + uy);
  *r = std::hypot(ux, uy);
  // A positive cross product means that start, middle and end follow each other counter-clockwise.
  const bool ccw = cross > 0.0;
  *startAngle = std::atan2(-uy, -ux);
  // The sweep is summed over the two parts that meet at the middle. Measured directly from start
  // to end it would hang on the sign of a tiny angle difference, and a nearly full turn could come
  // out as nearly none.
  const double middle = std::atan2(m.y - centre->y, m.x - centre->x);
  const double endAngle = std::atan2(e.y - centre->y, e.x - centre->x);
  *sweep = SweepTo(*startAngle, middle, ccw) + SweepTo(middle, endAngle, ccw);
  return *r > 0.0;
}

// The path's last vertex (its start while it has no segment).
bool PathLastPoint(const GkEdge* path, GkPoint* p) {
  CPoint2D last;
  if (!GetPathEndPoint(path, &last) && !GetPathStartPoint(path, &last)) return false;
  *p = ToGk(last);
  return true;
}

// Appends the arc from the path's last point through middle to end; an arc that nearly closes goes in two
// halves on the circle through the three points. False, the path as it was, when no arc is built.
bool PathAddArc3P(GkEdge* path, CPoint2D middle, CPoint2D end) {
  GkPoint s;
  const GkPoint m = ToGk(middle), e = ToGk(end);
  if (!PathLastPoint(path, &s)) return false;
  if (!NearlyClosed(s, m, e)) return GkPolyAddArc3P(path, &m, &e) != nullptr;
  CPoint2D centre;
  double r, a0, sweep;
  // The circle has to be found first, as the second call works from its centre, radius and angles.
  // The end stays the caller's own point, so a following segment joins it without rounding.
  return NearlyClosedArcCircle(s, m, e, &centre, &r, &a0, &sweep) &&
         PathAddArcAbout(path, centre, r, a0, sweep, end);
}

}  // namespace

// ---- Free functions on raw paths

GkEdge* NewPolylinePath(double x, double y) {
  const GkPoint p = {x, y};
  return GkPolyBegin(&p);
}

// Makes no comparison with the last vertex; PathAddPointDedup is the variant that drops repeats.
void PathAddLine(GkEdge* path, double x, double y) {
  const GkPoint p = {x, y};
  GkPolyAddPoint(path, &p);
}

// Both limits must hold. The chord leaves such an arc by about r * sweep^2 / 8, which stays under
// 0.0125 units: r = 5 and sweep = 0.05 give a length of 0.25 and a deviation of about 0.0016. A
// tiny full circle fails the sweep limit and a long shallow arc the length limit, so both stay
// arcs.
bool IsNearlyFlatArc(double r, double sweep) { return std::fabs(r * sweep) < 1.0 && std::fabs(sweep) < 0.1; }

void PathAddArc(GkEdge* path, CPoint2D centre, CPoint2D end, double r, double startAngle, double sweep) {
  if (IsNearlyFlatArc(r, sweep)) {
    PathAddLine(path, end.x, end.y);
    return;
  }
  const GkPoint e = ToGk(end);
  // When the kernel builds no arc, a straight segment takes its place, so later segments still
  // continue from the intended end.
  if (!PathAddArcAbout(path, centre, r, startAngle, sweep, end)) GkPolyAddPoint(path, &e);
}

// The caller must keep the returned pointer: without a path it is a newly made one whose single
// vertex is the point, otherwise it is the path passed in.
GkEdge* PathAddPointDedup(GkEdge* path, CPoint2D point) {
  if (!path) return NewPolylinePath(point.x, point.y);
  CPoint2D last;
  // A path of one vertex has no segment and therefore no end point; its start then serves as the
  // last vertex.
  if (!GetPathEndPoint(path, &last) && !GetPathStartPoint(path, &last)) return path;
  const GkPoint p = ToGk(point);
  if (!Coincides(ToGk(last), p)) GkPolyAddPoint(path, &p);
  return path;
}

// The source's first point is not copied: the target's last vertex takes its place, so the two
// should already meet there. A source that is neither a line nor a polyline adds nothing.
void AppendPathSegments(const GkEdge* source, GkEdge* target) {
  if (!source || !source->geometry || !target) return;
  if (source->kind == GK_EDGE_LINE) {
    GkPoint end;
    if (EdgeEndPoint(source, &end)) GkPolyAddPoint(target, &end);
    return;
  }
  const GkPolyRec* rec =
      source->kind == GK_EDGE_POLY ? static_cast<const GkPolyRec*>(source->geometry) : nullptr;
  GkPolyPart* part = PolyOf(target) ? GkPolyLastPart(PolyOf(target)) : nullptr;
  if (!rec || !part) return;
  const int segments = GkPolyVertexCount(rec) - 1;
  for (int i = 0; i < segments; ++i) {
    GkPoint s, e;
    double bulge = 0.0;
    if (!GkPolySegment(rec, i, &s, &e, &bulge)) break;
    if (GkPolyPartAppendPoint(part, &e, bulge)) {
      // The vertex goes straight into the vertex array, so the edge's end reference is moved on
      // here. A path of three vertices ends at param 2, span 1; one more vertex makes it param 3,
      // span 2.
      target->end.param += 1.0;
      target->end.span += 1;
    }
  }
  // The box is brought up to date once, after the whole run, rather than for each vertex.
  GkEdgeUpdateBox(target);
}

bool GetPathStartPoint(const GkEdge* path, CPoint2D* point) {
  if (!path || !path->geometry) return false;
  if (path->kind == GK_EDGE_POLY) {
    // The first vertex is read directly, so a path that has only been begun and holds no segment
    // yet still has a start point.
    const GkPolyPart* part = GkPolyFirstPart(static_cast<const GkPolyRec*>(path->geometry));
    if (!part || part->count < 1) return false;
    *point = CPoint2D(part->vertices[0], part->vertices[1]);
    return true;
  }
  GkPoint p;
  if (!EdgeStartPoint(path, &p)) return false;
  *point = CPoint2D(p.x, p.y);
  return true;
}

bool GetPathEndPoint(const GkEdge* path, CPoint2D* point) {
  if (!path || !path->geometry) return false;
  if (path->kind == GK_EDGE_POLY) {
    const GkPolyRec* rec = static_cast<const GkPolyRec*>(path->geometry);
    const int n = GkPolyVertexCount(rec);
    GkPoint s, e;
    double bulge;
    // The end is taken as the end of the last segment, number n - 2 for n vertices, so a path of a
    // single vertex answers false here.
    if (n < 2 || !GkPolySegment(rec, n - 2, &s, &e, &bulge)) return false;
    *point = CPoint2D(e.x, e.y);
    return true;
  }
  GkPoint p;
  if (!EdgeEndPoint(path, &p)) return false;
  *point = CPoint2D(p.x, p.y);
  return true;
}

void ArcThreePoints(double cx, double cy, double r, double startAngle, double sweep, CPoint2D* start,
                    CPoint2D* middle, CPoint2D* end) {
  const double m = startAngle + sweep / 2.0, e = startAngle + sweep;
  *start = CPoint2D(cx + r * std::cos(startAngle), cy + r * std::sin(startAngle));
  *middle = CPoint2D(cx + r * std::cos(m), cy + r * std::sin(m));
  *end = CPoint2D(cx + r * std::cos(e), cy + r * std::sin(e));
}

// Accepts a single arc record, a polyline of one arc segment, or the two-half form that
// PathAddArcAbout makes. The outputs may already be partly written when the answer is false, so
// callers should not use them then.
bool GetArcPathData(const GkEdge* path, GkPoint* centre, double* radius, double* startAngle, double* sweep) {
  int32_t sense = 1;
  double w = 0.0;
  if (GkArcGetData(path, centre, radius, startAngle, &w, &sense)) {
    *sweep = std::fabs(w) * (sense < 0 ? -1.0 : 1.0);
    return true;
  }
  if (!path || path->kind != GK_EDGE_POLY) return false;
  const int count = GkPolyGetVertexCount(path);
  // Two vertices hold one segment and three hold the two halves; any other polyline is not a
  // single arc.
  if (count != 2 && count != 3) return false;
  unsigned char isArc = 0;
  GkPoint end;
  int polySense = 0;
  if (!GkPolyGetSegment(path, 0, &isArc, centre, &end, radius, startAngle, sweep, &polySense) || !isArc)
    return false;
  if (count == 2) return true;
  // An arc that nearly closes is held in two halves on one circle, turning the same way.
  GkPoint c2;
  double r2 = 0.0, a2 = 0.0, w2 = 0.0;
  int sense2 = 0;
  if (!GkPolyGetSegment(path, 1, &isArc, &c2, &end, &r2, &a2, &w2, &sense2) || !isArc || sense2 != polySense)
    return false;
  // The halves count as one arc only when centre and radius agree within the kernel tolerance.
  // Their signed sweeps are then added, so pi and pi - 0.001 give 2 pi - 0.001.
  const double tol = g_dGkTolerance;
  if (std::fabs(c2.x - centre->x) > tol || std::fabs(c2.y - centre->y) > tol || std::fabs(r2 - *radius) > tol)
    return false;
  *sweep += w2;
  return true;
}

bool ArcSegmentThrough3Points(CSegment2D& out, CPoint2D start, CPoint2D middle, CPoint2D end) {
  // A temporary entity builds the arc, so the result follows the same splitting rules as AddArc3P
  // on a real path.
  CCadEntity work(-1);
  if (!work.AddArc3P(start, middle, end)) return false;
  GkEdge* path = work.GetPath(1);
  if (work.GetPathSegmentCount(path) == 1) return work.GetSegment(out, 0, false, path) && out.IsArc();
  // The two halves of an arc that nearly closes: one segment over the whole sweep.
  GkPoint c;
  double r, a0, sweep;
  if (!GetArcPathData(path, &c, &r, &a0, &sweep) || !work.GetSegment(out, 0, false, path)) return false;
  // Start, centre, radius and start angle of the first half already fit the whole arc; only the
  // sweep and the end must be widened. The midpoint comes last, as it must belong to the whole
  // sweep and not to the half.
  out.sweep = sweep;
  out.endX = end.x;
  out.endY = end.y;
  out.ComputeMidpoint();
  return true;
}

// ---- Path access

GkEdge* CCadEntity::GetPath(int mode) const {
  // A point stored by SetMovePoint has no record yet; it is made before any mode looks at the
  // paths.
  MakePendingPoint();
  // Mode 0 gives the path to work with, building the flattened curve or the smart shape outline on
  // first use. Mode 2 gives the flattened path only if it exists already. Other modes give the
  // stored path. The entity keeps ownership of whatever is returned.
  switch (mode) {
    case 0:
      if (HasFlattenedPath(m_nKind)) {
        if (!m_pFlatPath) BuildFlattenedPath();
        return m_pFlatPath.get();
      }
      if (m_nKind == KIND_SMART_SHAPE && !m_pPath) m_pPath.reset(MakeSmartShapeOutline());
      return m_pPath.get();
    case 2:
      return m_pFlatPath.get();
    default:
      return m_pPath.get();
  }
}

// Ownership passes to the caller. The entity keeps its kind, and a flattened path built earlier
// also stays.
GkEdge* CCadEntity::DetachPath() { return m_pPath.release(); }

void CCadEntity::SetPath(GkEdge* path, bool copy, int16_t kind) {
  // Handing the entity its own path is allowed and must not reach reset, which would delete the
  // very record being kept. Without copy the entity takes ownership of the path.
  if (path != m_pPath.get()) m_pPath.reset(copy && path ? GkEdgeCopy(path) : path);
  if (kind != -1) m_nKind = kind;
  InvalidateCaches();
}

// Hands over only what GetPath(0) can build again: the flattened path or the outline of a smart
// shape. For other kinds the stored path is the geometry itself, so the answer is null.
GkEdge* CCadEntity::DetachDerivedPath() {
  if (HasFlattenedPath(m_nKind)) return m_pFlatPath.release();
  if (m_nKind == KIND_SMART_SHAPE) return m_pPath.release();
  return nullptr;
}

void CCadEntity::SetDerivedPath(GkEdge* path) {
  // Ownership is taken at once, so a path given to a kind without a derived path is freed on
  // return instead of leaking.
  GkEdgePtr owned(path);
  if (HasFlattenedPath(m_nKind))
    m_pFlatPath = std::move(owned);
  else if (m_nKind == KIND_SMART_SHAPE)
    m_pPath = std::move(owned);
}

void CCadEntity::RecalcPathBounds(GkEdge* path) { GkEdgeUpdateBox(path ? path : GetPath(0)); }

// Counts polyline segments only: a single line record gives 0, although GetSegment answers index 0
// for it. Without a path argument a curved kind is counted on its flattened path.
int CCadEntity::GetPathSegmentCount(GkEdge* path) const {
  GkEdge* p = path ? path : GetPath(0);
  return PolyOf(p) ? GkPolyGetVertexCount(p) - 1 : 0;
}

int CCadEntity::GetSegmentCount() const {
  if ((m_nKind != KIND_POLYLINE && m_nKind != KIND_REGION) || !m_pPath) return 0;
  return GetPathSegmentCount(m_pPath.get());
}

// ---- Building a polyline path

void CCadEntity::AddPoint(double x, double y) { AddPointPt(CPoint2D(x, y)); }

void CCadEntity::AddPointPt(CPoint2D point) {
  GkEdge* path = PathAddPointDedup(m_pPath.get(), point);
  // Resetting with the same pointer would free the path, so this is done only when a new path was
  // begun. The entity counts as modified even when the point repeated the last vertex and was
  // dropped.
  if (path != m_pPath.get()) m_pPath.reset(path);
  SetModified(true);
  InvalidateCaches();
}

// While the array has spare room, the vertex is written directly, with no comparison to the last
// vertex and no update of the box, the modified flag or the caches. After a run of such calls the
// caller has to see to these itself.
void CCadEntity::AppendBulgeVertexFast(double x, double y, double bulge) {
  GkPolyPart* part = SinglePart(m_pPath.get());
  if (!part || part->count < 1 || part->count >= part->capacity) {
    AddPoint(x, y);
    return;
  }
  double* v = part->vertices;
  // Vertices are stored as x, y, bulge, and a segment's bulge sits with its start vertex. With
  // three vertices the bulge goes to v[8] and the new point to v[9] and v[10]; the path then ends
  // at param 3, span 2.
  v[3 * (part->count - 1) + 2] = bulge;
  v[3 * part->count] = x;
  v[3 * part->count + 1] = y;
  ++part->count;
  m_pPath->end = GkEdgeRef{static_cast<double>(part->count - 1), part->count - 2};
}

void CCadEntity::AppendVertexFast(double x, double y) { AppendBulgeVertexFast(x, y, 0.0); }

// The start is used only to begin a missing path; otherwise the arc leaves from the path's last
// vertex, whatever start says.
bool CCadEntity::AddArc3P(CPoint2D start, CPoint2D middle, CPoint2D end) {
  if (!m_pPath) m_pPath.reset(NewPolylinePath(start.x, start.y));
  if (!m_pPath || !PathAddArc3P(m_pPath.get(), middle, end)) return false;
  SetModified(true);
  InvalidateCaches();
  return true;
}

// Reversing starts at the old end and negates the sweep: an arc from 0 over 90 degrees becomes one
// from 90 over -90 degrees. After the swap e holds the original start, which is where the path now
// ends.
void CCadEntity::AddArc(double cx, double cy, double r, double startAngle, double sweep, bool reverse) {
  CPoint2D s, m, e;
  ArcThreePoints(cx, cy, r, startAngle, sweep, &s, &m, &e);
  if (reverse) std::swap(s, e);
  AddArcToPoint(cx, cy, r, reverse ? startAngle + sweep : startAngle, reverse ? -sweep : sweep, e);
}

// The end is given apart from the angles so that the path closes or joins on exactly that point,
// not on one recomputed with rounding. The computed start matters only when there is no path yet.
void CCadEntity::AddArcToPoint(double cx, double cy, double r, double startAngle, double sweep,
                               CPoint2D end) {
  CPoint2D s, m, e;
  ArcThreePoints(cx, cy, r, startAngle, sweep, &s, &m, &e);
  if (IsNearlyFlatArc(r, sweep)) {
    if (!m_pPath) AddPointPt(s);
    AddPointPt(end);
    return;
  }
  if (!m_pPath) m_pPath.reset(NewPolylinePath(s.x, s.y));
  if (!m_pPath || !PathAddArcAbout(m_pPath.get(), CPoint2D(cx, cy), r, startAngle, sweep, end)) return;
  SetModified(true);
  InvalidateCaches();
}

void CCadEntity::AddTangentArc(double x, double y) {
  // A first point has no previous segment to be tangent to, so it only begins the path.
  if (!m_pPath) {
    m_pPath.reset(NewPolylinePath(x, y));
    SetModified(true);
    InvalidateCaches();
    return;
  }
  const GkPoint e = {x, y};
  if (!GkPolyAddTangentArc(m_pPath.get(), &e)) return;
  SetModified(true);
  InvalidateCaches();
}

// A straight segment contributes only its end point, so the path should already stand at the
// segment's start. An arc can begin a path on its own, because AddArcToPoint computes its start.
void CCadEntity::AddSegment(const CSegment2D& segment) {
  if (segment.IsArc())
    AddSegmentArc(segment, false);
  else
    AddPointPt(CPoint2D(segment.endX, segment.endY));
}

void CCadEntity::AddSegmentArc(const CSegment2D& segment, bool reverse) {
  AddArc(segment.centerX, segment.centerY, segment.radius, segment.startAngle, segment.sweep, reverse);
}

// Mode -1 puts the point before the first vertex and mode 0 after vertex index. Mode 1 appends it
// and refreshes the box; other values append without that refresh. The point is first appended by
// the kernel, which makes room, and then moved to its place by shifting the later vertices.
void CCadEntity::InsertVertex(CPoint2D point, int index, int mode, GkEdge* path) {
  GkEdge* edge = path ? path : m_pPath.get();
  if (!SinglePart(edge)) return;
  // The split arc's fraction is read before the vertex array changes; on that segment the edited
  // path and the original agree.
  GkEdgeRef onPath{};
  const GkPoint q = ToGk(point);
  const bool hasParam = EdgeParamOfPoint(edge, &q, &onPath, nullptr);
  const int oldCount = SinglePart(edge)->count;
  if (!GkPolyAddPoint(edge, &q)) return;
  // The part is fetched again because appending may have moved the vertex array.
  GkPolyPart* part = SinglePart(edge);
  int k;
  if (mode == -1) {
    k = 0;
  } else if (mode == 0) {
    k = index + 1;
  } else {
    if (mode == 1) GkEdgeUpdateBox(edge);
    return;
  }
  const int last = part->count - 1;
  // With k at the last place the appended point is already where it belongs. The count test makes
  // sure that exactly one vertex was added before anything is shifted.
  if (k >= last || k < 0 || oldCount != last) {
    GkEdgeUpdateBox(edge);
    return;
  }
  double* v = part->vertices;
  // The loop runs from the back so that nothing is overwritten before it is copied. Inserting P
  // between A and B of A, B, C leaves the bulge of the old segment A-B on both A and P, while the
  // bulge of B-C moves along with B.
  for (int j = last; j >= k + 1; --j) {
    v[3 * j] = v[3 * (j - 1)];
    v[3 * j + 1] = v[3 * (j - 1) + 1];
    if (j >= 2) v[3 * (j - 1) + 2] = v[3 * (j - 2) + 2];
  }
  // A split arc must share its angle between the two pieces. The bulge is the tangent of a quarter
  // of the sweep: a half circle has bulge 1, and split at its middle each piece gets tan(pi / 8),
  // about 0.414. The fraction comes from the parameter, which grows by one per segment, so 2.25
  // means a quarter of the third one.
  if (k > 0 && std::fabs(v[3 * k + 2]) >= 1e-7 && hasParam) {
    const double theta = 4.0 * std::atan(v[3 * k + 2]);
    const double f = onPath.param - std::floor(onPath.param);
    v[3 * (k - 1) + 2] = std::tan(f * theta / 4.0);
    v[3 * k + 2] = std::tan((1.0 - f) * theta / 4.0);
  }
  v[3 * k] = point.x;
  v[3 * k + 1] = point.y;
  // After the shift the slot still holds the old first segment's bulge; the new segment leading to
  // the old first vertex is straight.
  if (k == 0) v[2] = 0.0;
  GkEdgeUpdateBox(edge);
}

// ---- Whole-path setters

namespace {

void AfterSetter(CCadEntity& e) {
  e.SetModified(true);
  e.InvalidateCaches();
}

}  // namespace

// The kind is not set here, as lines, rays and construction lines share this two-point record; the
// caller decides which one it is.
void CCadEntity::SetLinePath(double x1, double y1, double x2, double y2) {
  FreeGeometry();
  const GkPoint a = {x1, y1}, b = {x2, y2};
  m_pPath.reset(GkLineNew(&a, &b));
  AfterSetter(*this);
}

void CCadEntity::SetArcFromAngles(double cx, double cy, double r, double startAngle, double sweep) {
  FreeGeometry();
  const GkPoint c = {cx, cy};
  m_pPath.reset(GkArcFromAngles(&c, r, startAngle, sweep, 1));
  AfterSetter(*this);
  // The given numbers are kept beside the kernel record, so they can be read back without the
  // kernel's rounding.
  if (m_pPath) SetDefinition(cx, cy, r, startAngle, sweep);
}

void CCadEntity::SetArcFromSegment(CSegment2D segment) {
  SetArcFromAngles(segment.centerX, segment.centerY, segment.radius, segment.startAngle, segment.sweep);
}

void CCadEntity::SetArcPath(double cx, double cy, CPoint2D start, CPoint2D end, int sense) {
  FreeGeometry();
  const GkPoint c = {cx, cy}, s = ToGk(start), e = ToGk(end);
  m_pPath.reset(GkArcFromCentre(&c, &s, &e, sense));
  AfterSetter(*this);
}

bool CCadEntity::SetCircle(double cx, double cy, double r) {
  FreeGeometry();
  if (!IsCircleRadiusStorable(r)) {
    // No record keeps a circle without a radius: the entity is left empty, which no drawing stores.
    m_nKind = KIND_EMPTY;
    AfterSetter(*this);
    return false;
  }
  const GkPoint c = {cx, cy};
  m_pPath.reset(GkCircleNew(&c, r));
  m_nKind = KIND_CIRCLE;
  AfterSetter(*this);
  double start = 0.0, sweep = 2.0 * std::numbers::pi;
  // Start angle and sweep are read back from the new record, so the definition agrees with what
  // the kernel actually stored.
  if (GkArcGetData(m_pPath.get(), nullptr, nullptr, &start, &sweep, nullptr))
    SetDefinition(cx, cy, r, start, sweep);
  return true;
}

void CCadEntity::SetEllipse(double cx, double cy, double a, double b, double rotation) {
  FreeGeometry();
  const GkPoint c = {cx, cy};
  m_pPath.reset(GkEllipseNew(&c, a, b, rotation));
  m_nKind = KIND_ELLIPSE;
  AfterSetter(*this);
  if (m_pPath) SetDefinition(cx, cy, a, b, rotation);
}

void CCadEntity::SetEllipticalArc(double cx, double cy, double a, double b, double rotation, double start,
                                  double end, bool startIsParameter, bool endIsParameter) {
  FreeGeometry();
  CEllipticalArcData* data = EnsureData<CEllipticalArcData>();
  // The range is stored in the ellipse parameter, which differs from the polar angle unless the
  // axes are equal. On a 2 by 1 ellipse the point seen at 45 degrees has a parameter of about 63.4
  // degrees.
  if (!startIsParameter) start = EllipseParamFromPolarAngle(start, a, b);
  if (!endIsParameter) end = EllipseParamFromPolarAngle(end, a, b);
  const GkPoint c = {cx, cy};
  // The stored path is the whole ellipse; the range lives only in the data, and BuildFlattenedPath
  // applies it.
  m_pPath.reset(GkEllipseNew(&c, a, b, rotation));
  m_nKind = KIND_ELLIPTICAL_ARC;
  // Both angles are first brought into one turn, then the end is raised past the start: 5.5 and
  // 1.0 are stored as 5.5 and about 7.28. The end may thus exceed 2 pi, and readers can walk
  // upward from start to end.
  NormalizeAngleToRange(start, 0.0, 2.0 * std::numbers::pi);
  NormalizeAngleToRange(end, 0.0, 2.0 * std::numbers::pi);
  while (start > end) end += 2.0 * std::numbers::pi;
  data->m_dStart = start;
  data->m_dEnd = end;
  AfterSetter(*this);
  if (m_pPath) SetDefinition(cx, cy, a, b, rotation);
}

void CCadEntity::SetPoint(double x, double y, int kind, int subKind, double value, const std::string& label,
                          double value2) {
  FreeGeometry();
  CPointData* data = EnsureData<CPointData>();
  const GkPoint c = {x, y};
  // A point is held as a circle of radius zero, so its centre can be read with the arc queries.
  m_pPath.reset(GkCircleNew(&c, 0.0));
  m_nKind = KIND_POINT;
  data->m_nKind = kind;
  data->m_nSubKind = subKind;
  data->m_dValue = value;
  data->m_strLabel = label;
  data->m_dAngle = value2;
  AfterSetter(*this);
  // The kernel keeps a point's centre only up to a rounding: the made one is what it writes.
  if (m_pPath) SetDefinition(x, y, 0.0, 0.0, 0.0);
}

bool CCadEntity::GetPointCentre(CPoint2D* centre) const {
  // The definition comes first because it holds the coordinates as they were given; the kernel's
  // centre is only the fallback.
  if (m_pDef) {
    *centre = CPoint2D(m_pDef->cx, m_pDef->cy);
    return true;
  }
  GkPoint c;
  if (!m_pPath || !GkArcGetCentre(m_pPath.get(), &c)) return false;
  *centre = CPoint2D(c.x, c.y);
  return true;
}

// Only the coordinates are noted here; the kernel record is made by MakePendingPoint when a reader
// first asks for a path. Repeated moves therefore build no records that nobody reads.
void CCadEntity::SetMovePoint(double x, double y) {
  FreeGeometry();
  m_pData.reset();
  m_nKind = KIND_POINT;
  if (!m_pMoveData) m_pMoveData = std::make_unique<CMoveData>();
  m_pMoveData->m_PointPending.Set(true);
  m_pMoveData->m_dPointX = x;
  m_pMoveData->m_dPointY = y;
  AfterSetter(*this);
}

void CCadEntity::MakePendingPoint() const {
  // Two readers of one move (the view and the backup writer) may both get here: one makes the
  // point, the other waits for it.
  if (!m_pMoveData || !m_pMoveData->m_PointPending.BeginMaking()) return;
  if (m_nKind == KIND_POINT && !m_pPath) {
    // The data is part of the entity's value: made here as SetPoint makes it.
    CPointData* data = const_cast<CCadEntity*>(this)->EnsureData<CPointData>();
    data->m_nKind = 0;
    data->m_nSubKind = 0;
    data->m_dValue = kMovePointValue;
    data->m_strLabel.clear();
    data->m_dAngle = 0.0;
    const GkPoint c = {m_pMoveData->m_dPointX, m_pMoveData->m_dPointY};
    m_pPath.reset(GkCircleNew(&c, 0.0));
  }
  // This must be reached on every way out once BeginMaking has answered true, also when there was
  // nothing to make, or a waiting reader would never go on.
  m_pMoveData->m_PointPending.EndMaking();
}

// ---- Splines

namespace {

enum SplineVariant { kFit = 0, kClosed = 1, kTangents = 2 };

}  // namespace

bool CCadEntity::RebuildSpline(int variant) {
  CSplineData* data = dynamic_cast<CSplineData*>(m_pData.get());
  if (!QM_CHECK(data, "a spline is rebuilt without its data")) return false;
  // Close points go before the count is taken, so a list of repeats of one place ends up with
  // fewer than two points and is refused.
  data->points.RemoveClosePoints(g_dDrawingTolerance);
  const int n = data->points.GetSize();
  if (n < 2) {
    m_pData.reset();
    return false;
  }
  std::vector<GkPoint> pts(n);
  for (int i = 0; i < n; ++i) pts[i] = ToGk(*data->points.GetAt(i));
  GkEdge* edge = nullptr;
  if (variant == kClosed) {
    edge = GkSplineFitPoints(pts.data(), n, GK_KNOTS_CENTRIPETAL);
  } else if (variant == kTangents) {
    const GkPoint t0 = {data->m_dStartTanX, data->m_dStartTanY}, t1 = {data->m_dEndTanX, data->m_dEndTanY};
    edge = GkSplineInterpTangents(pts.data(), n, GK_KNOTS_CENTRIPETAL, &t0, true, &t1, true);
  } else {
    edge = GkSplineInterp(pts.data(), n);
  }
  m_pPath.reset(edge);
  m_nKind = KIND_SPLINE;
  // The flags record which variant was built, so SetSpline can later choose the same one from the
  // data alone.
  data->m_bTangents = variant == kTangents ? 1 : 0;
  data->m_bClosed = variant == kClosed ? 1 : 0;
  AfterSetter(*this);
  return edge != nullptr;
}

namespace {

// The caller's own list is thinned as well, not just the copy. A null list leaves the points
// already in the data as they are.
void TakeSplinePoints(CPointList* points, CSplineData* data) {
  if (!points) return;
  points->RemoveClosePoints(g_dDrawingTolerance);
  data->points.CopyPoints(*points, false);
}

}  // namespace

bool CCadEntity::SetFitSpline(CPointList* points) {
  FreeGeometry();
  TakeSplinePoints(points, EnsureData<CSplineData>());
  return RebuildSpline(kFit);
}

bool CCadEntity::SetControlSpline(CPointList* points) {
  FreeGeometry();
  TakeSplinePoints(points, EnsureData<CSplineData>());
  return RebuildSpline(kClosed);
}

bool CCadEntity::SetFitSplineWithTangents(CPointList* points, double startTanX, double startTanY,
                                          double endTanX, double endTanY) {
  FreeGeometry();
  CSplineData* data = EnsureData<CSplineData>();
  TakeSplinePoints(points, data);
  // The tangents must be in the data before RebuildSpline runs, since it reads them from there.
  data->m_dStartTanX = startTanX;
  data->m_dStartTanY = startTanY;
  data->m_dEndTanX = endTanX;
  data->m_dEndTanY = endTanY;
  return RebuildSpline(kTangents);
}

bool CCadEntity::SetSpline(const CSplineData& values) {
  // The values may be this entity's own record, which the setters reuse: their points go aside.
  CPointList points;
  points.CopyPoints(values.points, false);
  if (values.m_bTangents)
    return SetFitSplineWithTangents(&points, values.m_dStartTanX, values.m_dStartTanY, values.m_dEndTanX,
                                    values.m_dEndTanY);
  // The tangent flag is looked at first, so a record with both flags set is built with tangents.
  if (values.m_bClosed) return SetControlSpline(&points);
  return SetFitSpline(&points);
}

// ---- Flattened path

void CCadEntity::BuildFlattenedPath() const {
  // The old result goes first, so every early return below leaves no flattened path rather than an
  // outdated one.
  m_pFlatPath.reset();
  GkEdge* path = m_pPath.get();
  if (!path || !path->geometry) return;
  if (m_nKind == KIND_CONSTRUCTION_LINE || m_nKind == KIND_RAY) {
    if (path->kind != GK_EDGE_LINE) return;
    const GkLineRec* line = static_cast<const GkLineRec*>(path->geometry);
    // An unbounded line is replaced by a finite one reaching l from its base point: to both sides
    // for a construction line, only forward for a ray.
    const double l = 2.0 * GkGetToleranceRatio();
    const double alpha = std::atan2(line->y1 - line->y0, line->x1 - line->x0);
    const GkPoint d = {std::cos(alpha), std::sin(alpha)};
    const GkPoint p0 = {line->x0, line->y0};
    const GkPoint far = {p0.x + l * d.x, p0.y + l * d.y};
    const GkPoint near = m_nKind == KIND_RAY ? p0 : GkPoint{p0.x - l * d.x, p0.y - l * d.y};
    const GkPoint pts[2] = {near, far};
    m_pFlatPath.reset(GkPolyFromPoints(pts, 2));
    return;
  }
  if (m_nKind == KIND_ELLIPTICAL_ARC) {
    const CEllipticalArcData* data = GetEllipticalArcData();
    GkPoint c;
    double a = 0.0, b = 0.0, phi = 0.0;
    if (!data || !GkNurbsGetControlPoint(path, &c, &a, &b, &phi)) return;
    const double t = g_dDrawingTolerance;
    // A chord over angle w leaves a circle of radius r by r * (1 - cos(w / 2)); solved for w with
    // the mean half axis as r. Half axes 1.5 and 0.5 with a tolerance of 0.01 give a step of about
    // 0.283.
    double step = 2.0 * std::acos(1.0 - t / ((a + b) * 0.5));
    // The limits keep between about 16 and 100 chords per full turn. A tolerance larger than the
    // ellipse itself makes acos return NaN, which also ends up at the fine step.
    if (!std::isfinite(step) || step <= 0.0628) step = 0.0628;
    if (step >= 0.3925) step = 0.3925;
    std::vector<GkPoint> pts;
    auto at = [&](double u) {
      pts.push_back(GkPoint{c.x + a * std::cos(u) * std::cos(phi) - b * std::sin(u) * std::sin(phi),
                            c.y + a * std::cos(u) * std::sin(phi) + b * std::sin(u) * std::cos(phi)});
    };
    const double s = data->m_dStart, e = data->m_dEnd;
    // Each position is computed from the start, so rounding does not add up. The loop stops short
    // of the end and the exact end follows: 0 to 1 in steps of 0.3 gives 0, 0.3, 0.6, 0.9 and 1.
    for (int i = 0; s + i * step < e; ++i) at(s + i * step);
    at(e);
    m_pFlatPath.reset(GkPolyFromPoints(pts.data(), static_cast<int>(pts.size())));
    return;
  }
  m_pFlatPath.reset(CurveToPolyline(path, g_dDrawingTolerance));
}

// ---- Queries

bool CCadEntity::GetEndPoint(int end, double* x, double* y, GkEdge* path) const {
  CPoint2D p;
  if (!GetEndPointPt(end, &p, path)) return false;
  *x = p.x;
  *y = p.y;
  return true;
}

// An end of 0 asks for the start and any other value for the end. The output is written only on
// success.
bool CCadEntity::GetEndPointPt(int end, CPoint2D* point, GkEdge* path) const {
  GkEdge* p = path ? path : GetPath(0);
  CPoint2D r;
  if (!(end == 0 ? GetPathStartPoint(p, &r) : GetPathEndPoint(p, &r))) return false;
  *point = r;
  return true;
}

bool CCadEntity::GetEndTangent(int end, double* dx, double* dy, GkEdge* path) const {
  GkEdge* p = path ? path : GetPath(0);
  // A polyline with a single vertex has a position but no direction.
  if (PolyOf(p) && GkPolyGetVertexCount(p) < 2) return false;
  GkPoint d;
  if (!(end == 0 ? EdgeStartDir(p, &d) : EdgeEndDir(p, &d))) return false;
  *dx = d.x;
  *dy = d.y;
  return true;
}

bool CCadEntity::GetEndTangentAngle(int end, double* angle, GkEdge* path) const {
  double dx, dy;
  if (!GetEndTangent(end, &dx, &dy, path)) {
    *angle = 0.0;
    return false;
  }
  *angle = std::atan2(dy, dx);
  return true;
}

// The parameter is the kernel's own and runs on along a polyline: a quarter into the third segment
// is span 2, t 2.25. ProjectPoint reports the same place as segment 2, t 0.25, so its results
// cannot be passed here unchanged.
bool CCadEntity::GetPointAtParameter(int span, double t, double* x, double* y, GkEdge* path) const {
  GkPoint p;
  if (!EdgeEvalAt(path ? path : GetPath(0), GkEdgeRef{t, span}, &p, nullptr)) return false;
  *x = p.x;
  *y = p.y;
  return true;
}

// Fails when the point lies further from the path than the kernel tolerance; ProjectPoint is the
// query that accepts points at a distance.
bool CCadEntity::GetParamOfPoint(int* span, double* t, double x, double y, CPoint2D* onPath,
                                 GkEdge* path) const {
  const GkPoint q = {x, y};
  GkEdgeRef pos;
  GkPoint foot;
  if (!EdgeParamOfPoint(path ? path : GetPath(0), &q, &pos, &foot)) return false;
  *span = pos.span;
  *t = pos.param;
  if (onPath) *onPath = CPoint2D(foot.x, foot.y);
  return true;
}

bool CCadEntity::ProjectPoint(int* segment, double* t, double x, double y, CPoint2D* nearest,
                              GkEdge* path) const {
  // Works on the stored curve and not on its flattened path, so a spline or ellipse is projected
  // exactly and not onto chords.
  const GkEdge* edge = path ? path : GetPath(1);
  if (!edge || !edge->geometry) return false;
  const GkPoint q = {x, y};
  GkEdgeRef ref{};
  if (!GkEdgeNearestPoint(edge, &q, DBL_MAX, &ref, nullptr)) return false;
  // A single line or arc answers the foot on its carrier; the nearest point of the path is then
  // its nearer end.
  if (edge->kind == GK_EDGE_LINE || edge->kind == GK_EDGE_ARC)
    ref.param = std::clamp(ref.param, std::min(edge->start.param, edge->end.param),
                           std::max(edge->start.param, edge->end.param));
  // The foot is evaluated again because the clamp may have moved the parameter to an end.
  GkPoint foot;
  if (!GkEdgePointAt(edge, &ref, &foot)) return false;
  // The parameter is made local to the piece: knot span for splines, unit steps for polylines,
  // the edge's own range for a single line or arc.
  double lo = edge->start.param, hi = edge->end.param;
  // The local parameter is the share of the piece between lo and hi: parameter 3.4 on span 3 gives
  // 0.4. A piece without length reports 0 instead of dividing by zero.
  if (edge->kind == GK_EDGE_POLY) {
    lo = ref.span;
    hi = lo + 1.0;
  } else if (edge->kind != GK_EDGE_LINE && edge->kind != GK_EDGE_ARC) {
    const GkSplineRec* rec = static_cast<const GkSplineRec*>(edge->geometry);
    // Both knots must lie within the n + k entries before they are read; otherwise the range of
    // the whole edge stands in.
    if (ref.span >= 0 && ref.span + 1 < rec->n + rec->k) {
      lo = rec->knots[ref.span];
      hi = rec->knots[ref.span + 1];
    }
  }
  *segment = ref.span;
  *t = hi - lo > 0.0 ? std::clamp((ref.param - lo) / (hi - lo), 0.0, 1.0) : 0.0;
  if (nearest) *nearest = CPoint2D(foot.x, foot.y);
  return true;
}

bool CCadEntity::GetSegment(CSegment2D& out, int index, bool withMidpoint, GkEdge* path) const {
  GkEdge* p = path ? path : GetPath(0);
  if (!p || !p->geometry) return false;
  // Values are gathered in a local record, so out stays untouched when the answer is false.
  CSegment2D s;
  if (p->kind == GK_EDGE_LINE) {
    if (index != 0) return false;
    const GkLineRec* line = static_cast<const GkLineRec*>(p->geometry);
    s.startX = line->x0;
    s.startY = line->y0;
    s.endX = line->x1;
    s.endY = line->y1;
  } else if (p->kind == GK_EDGE_POLY) {
    unsigned char isArc = 0;
    GkPoint centre = {0.0, 0.0}, end;
    double radius = 0.0, startAngle = 0.0, sweep = 0.0;
    int sense = 0;
    if (!GkPolyGetSegment(p, index, &isArc, &centre, &end, &radius, &startAngle, &sweep, &sense))
      return false;
    CPoint2D start;
    if (index == 0) {
      GetPathStartPoint(p, &start);
    } else {
      // The kernel reports only a segment's end, so the start is the end of the segment before it.
      GkPoint prev;
      GkPolyGetSegment(p, index - 1, nullptr, nullptr, &prev, nullptr, nullptr, nullptr, nullptr);
      start = CPoint2D(prev.x, prev.y);
    }
    s.kind = isArc ? 1 : 0;
    s.startX = start.x;
    s.startY = start.y;
    s.endX = end.x;
    s.endY = end.y;
    if (isArc) {
      s.centerX = centre.x;
      s.centerY = centre.y;
      s.radius = radius;
      s.startAngle = startAngle;
      s.sweep = sweep;
      s.aux = sweep >= 0.0 ? 1 : -1;
    }
  } else {
    // Single arc records and splines have no segments here; callers pass a polyline, such as the
    // flattened path.
    return false;
  }
  if (withMidpoint) s.ComputeMidpoint();
  out = s;
  return true;
}

bool CCadEntity::GetSegments(CSegment2DArray& out, bool withMidpoint, GkEdge* path) const {
  GkEdge* p = path ? path : GetPath(0);
  if (!p || (p->kind != GK_EDGE_LINE && p->kind != GK_EDGE_POLY)) return false;
  out.RemoveAll();
  CSegment2D s;
  // The loop ends when GetSegment refuses the first index past the last segment. Passing p spares
  // it from looking up the path each time.
  for (int i = 0; GetSegment(s, i, withMidpoint, p); ++i) out.Add(s);
  return true;
}

bool CCadEntity::GetVertices(CPointList& out, GkEdge* path) const {
  GkEdge* p = path ? path : GetPath(0);
  if (!PolyOf(p)) return false;
  out.RemoveAll();
  CPoint2D start;
  if (GetPathStartPoint(p, &start)) out.AddXY(start.x, start.y, 1);
  GkPoint end;
  // One start plus each segment's end gives one point more than there are segments. The bulges are
  // not carried over, so arcs are seen only through their ends.
  for (int i = 0; GkPolyGetSegment(p, i, nullptr, nullptr, &end, nullptr, nullptr, nullptr, nullptr); ++i)
    out.AddXY(end.x, end.y, 1);
  return true;
}

bool CCadEntity::FindNearestVertex(double x, double y, CPoint2D* point, int* index, GkEdge* path) const {
  CPointList vertices;
  if (!GetVertices(vertices, path) || vertices.IsEmpty()) return false;
  int best = 0;
  double bestDist = 0.0;
  for (int i = 0; i < vertices.GetSize(); ++i) {
    const CPoint2D* v = vertices.GetAt(i);
    const double d = std::hypot(v->x - x, v->y - y);
    // The strict comparison lets the lower index win a tie, so on a closed path whose first and
    // last vertices coincide the answer is 0.
    if (i == 0 || d < bestDist) {
      best = i;
      bestDist = d;
    }
  }
  *point = *vertices.GetAt(best);
  *index = best;
  return true;
}

// The line and centre cases add to out without emptying it, and the answer depends on whether out
// holds anything, so callers should pass an empty list.
bool CCadEntity::GetEditPoints(CPointList& out) const {
  switch (m_nKind) {
    case KIND_LINE:
    case KIND_CONSTRUCTION_LINE:
    case KIND_RAY: {
      CPoint2D a, b;
      // The stored path is read, not the one from GetPath(0), so a ray or construction line offers
      // its two defining points and not the distant ends of its flattened form.
      if (GetPathStartPoint(m_pPath.get(), &a) && GetPathEndPoint(m_pPath.get(), &b)) {
        out.AddXY(a.x, a.y, 1);
        out.AddXY(b.x, b.y, 1);
      }
      break;
    }
    case KIND_CIRCLE:
    case KIND_POINT: {
      GkPoint c;
      if (GkArcGetCentre(m_pPath.get(), &c)) out.AddXY(c.x, c.y, 1);
      break;
    }
    case KIND_SPLINE:
      if (const CSplineData* data = GetSplineData()) out.CopyPoints(data->points, true);
      break;
    case KIND_REGION:
      GetGrips(out, 0);
      break;
    default: {
      CPointList vertices;
      if (GetVertices(vertices, m_pPath.get())) out = vertices;
      break;
    }
  }
  return !out.IsEmpty();
}
