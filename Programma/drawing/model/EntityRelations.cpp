// Crossings, containment, enclosed area and orientation of entity paths.
#include "drawing/model/EntityRelations.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityEdge.h"
#include "drawing/model/EntityPath.h"
#include "drawing/model/PointList.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RegionData.h"
#include "drawing/model/Segment2D.h"
#include "kernel/GkArcRec.h"
#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkLine.h"
#include "kernel/GkList.h"
#include "kernel/GkOwners.h"
#include "kernel/GkPoly.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkXing.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Used both as the area below which the chords count as enclosing nothing and as the smallest
// sweep, in radians, that still makes an arc.
constexpr double kIdentity = 1e-7;
// Beyond this the shoelace products lose the digits of small shapes.
constexpr double kFarCoordinate = 10000.0;
// Kinds past the kernel's known ones come from damaged data.
constexpr uint32_t kLastEdgeKind = 7;

bool IsPolyPath(const GkEdge* path) { return path && path->kind == GK_EDGE_POLY && path->geometry; }

GkEdge* IntersectionPath(const CCadEntity& e) {
  return e.GetType() == KIND_CONSTRUCTION_LINE ? e.GetPath(1) : e.GetPath(0);
}

// Sorted by x, with crossings found twice at a joint counted once: odd means inside.
bool OddCrossings(CPointList& crossings) {
  crossings.SortByX(true);
  crossings.RemoveClosePoints(1e-7);
  return crossings.GetSize() % 2 == 1;
}

// A straight working entity from p to q (its path only).
void MakeRay(CCadEntity& ray, CPoint2D p, CPoint2D q) {
  ray.SetLinePath(p.x, p.y, q.x, q.y);
  ray.m_nKind = KIND_LINE;
}

// The area between an arc of radius r and sweep |theta| and its chord.
double CircularSegmentArea(double r, double theta) {
  const double t = std::fabs(theta);
  const double r2 = r * r;
  // Sector minus triangle: r = 2 and t = pi / 2 give pi - 2, about 1.14. From a half circle up,
  // the result is the full disc minus the segment left over on the other side.
  if (t < kPi) return r2 * t / 2.0 - r2 * std::cos(t / 2.0) * std::sin(t / 2.0);
  const double phi = kTwoPi - t;
  return kPi * r2 - (r2 * phi / 2.0 - r2 * std::cos(phi / 2.0) * std::sin(phi / 2.0));
}

// Sums the signed areas under the chords, then adds or removes the circular segment between each
// arc and its chord. The cross product is written so that clockwise is positive: the unit square
// (0,0), (1,0), (1,1), (0,1) sums to -2 and returns -1, or 1 with absolute set.
double PathAreaNear(GkEdge* path, bool absolute) {
  CCadEntity reader(-1);
  CSegment2DArray segments;
  if (!reader.GetSegments(segments, true, path)) return 0.0;
  const int n = segments.GetSize();
  double sum = 0.0;
  bool hasArc = false;
  for (int i = 0; i < n; ++i) {
    const CSegment2D* s = segments.GetAt(i);
    sum += s->startY * s->endX - s->startX * s->endY;
    hasArc = hasArc || s->IsArc();
  }
  // An open path is closed by the straight chord from its last end to its first start; without
  // this term the sum would depend on where the origin lies.
  if (n > 0 && !EdgeIsClosed(path)) {
    const CSegment2D* first = segments.GetAt(0);
    const CSegment2D* last = segments.GetAt(n - 1);
    sum += last->endY * first->startX - first->startY * last->endX;
  }
  double a = sum / 2.0;
  bool clockwise = a > 0.0;
  a = std::fabs(a);
  if (a < kIdentity && n > 0 && hasArc) {
    // The chords enclose nothing (two half circles): the polygon through the arcs' middles tells
    // the orientation.
    const CSegment2D* first = segments.GetAt(0);
    const GkPoint start = {first->startX, first->startY};
    GkEdgePtr mids(GkPolyBegin(&start));
    for (int i = 0; i < n; ++i) {
      const CSegment2D* s = segments.GetAt(i);
      if (s->IsArc()) {
        const GkPoint m = {s->midX, s->midY};
        GkPolyAddPoint(mids.get(), &m);
      }
      const GkPoint e = {s->endX, s->endY};
      GkPolyAddPoint(mids.get(), &e);
    }
    // The polygon has straight sides only, so the nested call finds no arc and cannot come back to
    // this branch.
    clockwise = GetPathArea(mids.get(), false) > 0.0;
  }
  for (int i = 0; i < n; ++i) {
    const CSegment2D* s = segments.GetAt(i);
    if (!s->IsArc()) continue;
    // An arc turning the same way as the path bulges outwards and adds its segment; one turning
    // the other way cuts into the area. For a counter-clockwise circle of radius 1 made of two
    // halves, the chords give 0 and the pieces pi / 2 each, so the signed result is -pi.
    const double piece = CircularSegmentArea(s->radius, s->sweep) * (s->aux >= 0 ? 1.0 : -1.0);
    a += clockwise ? -piece : piece;
  }
  if (absolute) return std::fabs(a);
  return clockwise ? a : -a;
}

bool IsClosedPolylinePath(const CCadEntity& e) {
  GkEdge* path = e.GetPath(1);
  return path && path->kind == GK_EDGE_POLY && e.IsClosed();
}

}  // namespace

void IntersectPaths(const GkEdge* a, const GkEdge* b, CPointList& out, int extended) {
  if (!a || !b || !a->geometry || !b->geometry || a->kind > kLastEdgeKind || b->kind > kLastEdgeKind) return;
  GkRecordListOwner list(GkListNew());
  if (!list) return;
  // A count of zero or less, failures included, leaves out as it was. The records stay with the
  // list owner; only their coordinates are passed on.
  const int n = extended ? GkEdgeIntersectAll(a, b, list.get()) : GkEdgeIntersect(a, b, list.get());
  if (n <= 0) return;
  for (GkListNode* node = GkListFirst(list.get()); node; node = GkListNext(node)) {
    const GkXing* x = static_cast<const GkXing*>(GkListData(node));
    if (x) out.AddXY(x->point.x, x->point.y, 1);
  }
}

void IntersectEntities(const CCadEntity& e, const CCadEntity& other, CPointList& out, bool contourOnly) {
  GkEdge* b = IntersectionPath(other);
  IntersectPaths(IntersectionPath(e), b, out, 0);
  const int islands = contourOnly ? 0 : e.GetIslandCount();
  for (int i = 0; i < islands; ++i)
    if (CCadEntity* island = e.GetIsland(i)) IntersectPaths(island->GetPath(0), b, out, 0);
  // The other entity's islands take part even with contourOnly, which leaves out just the islands
  // of e. Each of them is tested against the contour of e and then against every island of e that
  // is in use.
  for (int i = 0; i < other.GetIslandCount(); ++i) {
    CCadEntity* island = other.GetIsland(i);
    if (!island) continue;
    IntersectPaths(IntersectionPath(e), island->GetPath(0), out, 0);
    for (int j = 0; j < islands; ++j)
      if (CCadEntity* mine = e.GetIsland(j)) IntersectPaths(mine->GetPath(0), island->GetPath(0), out, 0);
  }
}

void MakeSectorPath(CCadEntity& e, CPoint2D centre, double radius, double startAngle, double sweep) {
  e.Reset(false, false);
  e.SetPath(NewPolylinePath(centre.x, centre.y), false, KIND_POLYLINE);
  // The order matters: the path already starts at the centre, this point makes the first radius,
  // and the arc continues from it. Radius 2, start 0 and sweep pi / 2 about the origin give (0,0),
  // (2,0), an arc to (0,2), and (0,0).
  e.AddPoint(centre.x + radius * std::cos(startAngle), centre.y + radius * std::sin(startAngle));
  e.AddArc(centre.x, centre.y, radius, startAngle, sweep, false);
  e.AddPoint(centre.x, centre.y);
}

bool ContainsPoint(const CCadEntity& e, CPoint2D p, bool contourOnly) {
  // The ray is a finite segment, so its end must lie outside the entity: it is put width + height
  // beyond the right edge. For a 10 by 4 box with its right edge at 10, s is 14 and the ray ends
  // at x = 24.
  const CExtents2D ext = e.GetExtents();
  const double s = ext.Height() + ext.Width();
  CCadEntity ray(-1);
  // Slanted so that it seldom runs exactly through a vertex.
  MakeRay(ray, p, CPoint2D(ext.right + s, p.y + 0.8103727714748784 * s));
  CPointList crossings;
  // The entity goes first and the ray second, because contourOnly acts on the first argument's
  // islands. From inside a hole the ray crosses the island and the contour, which is even and so
  // outside.
  IntersectEntities(e, ray, crossings, contourOnly);
  return OddCrossings(crossings);
}

bool PathContainsPoint(const CCadEntity& e, const GkEdge* path, CPoint2D p) {
  if (!path) return false;
  // The length comes from the path's own box but the right edge from the entity's extents, so the
  // path is expected to lie within those extents. Islands are not considered here.
  const double s = (path->box.xmax - path->box.xmin) + (path->box.ymax - path->box.ymin);
  const CExtents2D ext = e.GetExtents();
  CCadEntity ray(-1);
  MakeRay(ray, p, CPoint2D(ext.right + s, p.y + 0.008103727714748784 * s));
  CPointList crossings;
  IntersectPaths(path, ray.GetPath(1), crossings, 0);
  return OddCrossings(crossings);
}

bool IsInside(const CCadEntity& e, const CCadEntity& other, bool contourOnly) {
  CPoint2D start;
  // Both tests are needed: a start point inside says nothing about the rest of the path, and a
  // lack of crossings is also true of entities lying apart. Touching the contour counts as a
  // crossing.
  if (!other.GetEndPointPt(0, &start) || !ContainsPoint(e, start, contourOnly)) return false;
  CPointList crossings;
  IntersectEntities(e, other, crossings, contourOnly);
  return crossings.IsEmpty() || other.GetType() == KIND_POINT;
}

int CountSelfCrossings(const GkEdge* path) {
  if (!path) return 0;
  GkRecordListOwner list(GkListNew());
  if (!list) return 0;
  return std::max(0, GkEdgeSelfIntersect(path, list.get()));
}

bool IsSimpleClosedPath(const CCadEntity& e) {
  if (e.GetType() == KIND_REGION || e.GetType() == KIND_POINT) return false;
  GkEdge* path = e.GetPath(1);
  if (!path || !e.IsClosed()) return false;
  return CountSelfCrossings(path) < 2;
}

double DistanceToPoint(const CCadEntity& e, double x, double y) {
  GkEdge* path = e.GetPath(0);
  const GkPoint q = {x, y};
  GkPoint foot;
  if (!path || !GkEdgeParamOfPoint(path, &q, nullptr, &foot)) return 10000.0;
  return std::hypot(foot.x - x, foot.y - y);
}

double GetPathArea(GkEdge* path, bool absolute) {
  if (!IsPolyPath(path)) return 0.0;
  CPoint2D start;
  if (!GetPathStartPoint(path, &start)) return 0.0;
  if (start.x > kFarCoordinate || start.y > kFarCoordinate) {
    // Area does not change under a shift, so a copy with its start at the origin is measured. Near
    // 1e6 the products reach 1e12, where doubles are about 1e-4 apart. If the copy fails, the path
    // is measured where it is.
    const GkPoint back = {-start.x, -start.y};
    GkEdgePtr moved(GkEdgeCopyTranslated(path, &back));
    if (moved) return PathAreaNear(moved.get(), absolute);
  }
  return PathAreaNear(path, absolute);
}

bool IsClockwise(GkEdge* path) { return !IsPolyPath(path) || GetPathArea(path, false) > 0.0; }

void ReversePath(CCadEntity& e, GkEdge* path) {
  GkEdge* p = path ? path : e.GetPath(0);
  if (!p || !p->geometry) return;
  if (p->kind == GK_EDGE_LINE) {
    GkLineRec* line = static_cast<GkLineRec*>(p->geometry);
    std::swap(line->x0, line->x1);
    std::swap(line->y0, line->y1);
    return;
  }
  if (p->kind != GK_EDGE_POLY) return;
  GkPolyRec* rec = static_cast<GkPolyRec*>(p->geometry);
  if (rec->chained) return;
  GkPolyPart* part = &rec->part;
  if (part->count < 2) return;
  const int n = part->count - 1;
  double* v = part->vertices;
  // Vertices are stored as x, y, bulge, the bulge belonging to the segment that leaves the vertex.
  // The last vertex starts no segment, so its bulge is neither read nor written.
  std::vector<double> old(v, v + 3 * n + 2);
  for (int k = 0; k <= n; ++k) {
    v[3 * k] = old[3 * (n - k)];
    v[3 * k + 1] = old[3 * (n - k) + 1];
    // Each bulge moves to the other end of its segment and changes sign, as the arc now turns the
    // other way. A, b0, B, b1, C becomes C, -b1, B, -b0, A.
    if (k < n) v[3 * k + 2] = -old[3 * (n - 1 - k) + 2];
  }
  GkEdgeUpdateBox(p);
}

void SortClosedByArea(CRBKCurves& list, bool ascending) {
  const int n = list.GetSize();
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      // Read again on every pass, since the previous swap may have put another entity at i.
      // Ascending areas 3, 1, 2 become 1, 3, 2 and then 1, 2, 3.
      CCadEntity* a = list.GetAt(i);
      CCadEntity* b = list.GetAt(j);
      if (!a || !b || !IsClosedPolylinePath(*a) || !IsClosedPolylinePath(*b)) continue;
      const double ai = GetPathArea(a->GetPath(1), true), aj = GetPathArea(b->GetPath(1), true);
      if (ascending ? aj < ai : aj > ai) list.SwapAt(i, j);
    }
  }
}

// ---- Arc recognition

namespace {

double PointDistance(CPoint2D a, CPoint2D b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Whether P[i..j] (vertices and chord midpoints) fit one circle and the run still advances.
bool RunHolds(const std::vector<CPoint2D>& P, int i, int j, double tol) {
  // Needs j >= i + 2, because the turning test below reads P[j - 2]. The circle is set by the
  // first, middle and last points of the run; the others are only checked against it.
  CPoint2D c;
  const CPoint2D& m = P[(i + j) / 2];
  if (PointDistance(P[i], P[j]) < 1e-7) {
    // A run closing on itself: the circle through its start and its middle point opposite.
    if (PointDistance(P[i], m) < 1e-7) return false;
    c = CPoint2D((P[i].x + m.x) / 2.0, (P[i].y + m.y) / 2.0);
  } else if (!ArcCentreFrom3Points(P[i], m, P[j], &c)) {
    return false;
  }
  const double r = PointDistance(P[i], c);
  if (r > 10000.0) return false;
  for (int k = i; k <= j; ++k)
    if (std::fabs(PointDistance(P[k], c) - r) > tol) return false;
  // Vertices alone are not enough: the corners of a square of side 10 all lie 7.07 from its
  // centre, but the side midpoints only 5, so a small tolerance keeps the square straight.
  for (int k = i; k < j; ++k) {
    const CPoint2D m((P[k].x + P[k + 1].x) / 2.0, (P[k].y + P[k + 1].y) / 2.0);
    if (std::fabs(PointDistance(m, c) - r) > tol) return false;
  }
  // A run that turns back along its circle stops where it turns.
  const double d1 = PointDistance(P[j], P[j - 2]), d2 = PointDistance(P[j - 1], P[j - 2]),
               d3 = PointDistance(P[j - 1], P[j]);
  // The last two steps together must reach further than either one alone. Points at 0, 10 and 5
  // degrees on a circle fail, as the last is nearer to the first than the middle one is.
  return d1 - d2 >= 1e-7 && d1 - d3 >= 1e-7;
}

}  // namespace

bool ArcCentreFrom3Points(CPoint2D p1, CPoint2D p2, CPoint2D p3, CPoint2D* centre) {
  // The arc record a polyline stores for the three points (its start vertex, the bulge, the end),
  // without building the polyline: the centre comes out bit for bit as from the path's segment.
  const GkPoint s = {p1.x, p1.y}, m = {p2.x, p2.y}, e = {p3.x, p3.y};
  GkArcRec through{};
  if (!GkArcRecThrough3P(&s, &m, &e, &through)) return false;
  // The sweep is 4 atan(bulge), so a bulge of 1 is a half circle. The negated comparison below
  // also rejects a bulge that is not a number, and a false return leaves the centre unset.
  const GkArcRec stored = {s.x, s.y, through.bulge, through.x1, through.y1, 0};
  // Collinear points give a straight segment, and a sweep this small is no arc either.
  if (!(std::fabs(4.0 * stored.bulge) > g_dGkResolution) ||
      std::fabs(4.0 * std::atan(stored.bulge)) < kIdentity)
    return false;
  GkPoint c;
  GkArcRecCentre(&stored, &c);
  *centre = CPoint2D(c.x, c.y);
  return true;
}

GkEdge* FitArcsThroughPoints(const std::vector<CPoint2D>& P, double tol) {
  const int n = static_cast<int>(P.size());
  if (n < 2) return nullptr;
  CCadEntity out(-1);
  // Greedy: each run is extended point by point until the first failure. If P[0] to P[4] fit a
  // circle and P[5] does not, one arc through P[2] ends at P[4] and a straight segment goes on to
  // P[5].
  for (int i = 0; i < n;) {
    if (i >= n - 2) {
      out.AddPoint(P[i].x, P[i].y);
      ++i;
      continue;
    }
    if (i == 0) out.AddPoint(P[0].x, P[0].y);
    int end = -1;
    for (int j = i + 2; j < n && RunHolds(P, i, j, tol); ++j) end = j;
    if (end < 0) {
      out.AddPoint(P[i + 1].x, P[i + 1].y);
      ++i;
      continue;
    }
    // The middle index is the one RunHolds used, so the arc is built on the very circle that was
    // checked.
    const CPoint2D A = P[i], B = P[end], M = P[(i + end) / 2];
    if (std::fabs(A.x - B.x) >= 1e-7 || std::fabs(A.y - B.y) >= 1e-7) {
      out.AddArc3P(A, M, B);
    } else if (std::fabs(M.x - A.x) >= 1e-7 || std::fabs(M.y - A.y) >= 1e-7) {
      // A run that closes on itself: two arcs through its quarter points.
      out.AddArc3P(A, P[i + (end - i) / 4], M);
      // For a run from 0 to 8 the first arc goes through P[2] to P[4], this one through P[6] back
      // to P[8].
      out.AddArc3P(M, P[i + 3 * (end - i) / 4], B);
    }
    // The end point also starts the next run, which keeps the path connected.
    i = end;
  }
  return out.DetachPath();
}
