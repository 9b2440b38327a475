// Reversing, converting, merging collinear segments, removing spikes and easing tangent arcs.
#include "drawing/geometry/PolylineRework.h"

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "drawing/geometry/EntityConstruct.h"
#include "drawing/geometry/PathQuery.h"
#include "drawing/geometry/PolylineSegments.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityPath.h"
#include "drawing/model/Segment2D.h"
#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkLine.h"
#include "kernel/GkPoly.h"
#include "shell/Globals.h"

namespace {

constexpr double kIdentity = 1e-7;

double Dist(double x0, double y0, double x1, double y1) { return std::hypot(x1 - x0, y1 - y0); }

}  // namespace

// Segments are walked from last to first, adding each one's end point, and the original start
// closes the walk. Pieces AB and BC give C, B, A. An arc is added reversed after its end point.
GkEdge* ReversedPolylinePath(const GkEdge* path) {
  CCadEntity work(-1);
  CSegment2DArray segments;
  if (!path || path->kind != GK_EDGE_POLY || !work.GetSegments(segments, false, const_cast<GkEdge*>(path)))
    return nullptr;
  for (int i = segments.GetSize() - 1; i >= 0; --i) {
    const CSegment2D* s = segments.GetAt(i);
    // The arc starts where the reversed path stands: after a straight piece that is the arc's end,
    // which only its own end point puts there (a point equal to the last one is not added).
    work.AddPoint(s->endX, s->endY);
    if (s->IsArc()) work.AddSegmentArc(*s, true);
  }
  CPoint2D start;
  if (GetPathStartPoint(path, &start)) work.AddPoint(start.x, start.y);
  return work.DetachPath();
}

void ReverseDirection(CCadEntity& e) {
  if (!e.GetPath(1)) return;
  switch (e.GetType()) {
    case KIND_LINE: {
      CPoint2D a, b;
      // Both ends are read before MakeLine rewrites the same entity, and then passed in swapped
      // order.
      if (e.GetEndPointPt(0, &a, e.GetPath(1)) && e.GetEndPointPt(1, &b, e.GetPath(1)))
        MakeLine(e, b, a, KIND_LINE);
      break;
    }
    case KIND_ARC:
    case KIND_POLYLINE:
      ReversePath(e, e.GetPath(1));
      break;
    case KIND_SPLINE: {
      CSplineData* data = e.GetSplineData();
      if (!data) break;
      CPointList reversed;
      for (int i = data->points.GetSize() - 1; i >= 0; --i) reversed.Add(*data->points.GetAt(i));
      // Flags and tangents are taken into locals before Reset, since the rebuild below must not
      // depend on the old spline data.
      const bool closed = data->m_bClosed != 0, tangents = data->m_bTangents != 0;
      const double sx = data->m_dStartTanX, sy = data->m_dStartTanY, ex = data->m_dEndTanX,
                   ey = data->m_dEndTanY;
      e.Reset(false, false);
      if (closed)
        e.SetControlSpline(&reversed);
      else if (tangents)
        e.SetFitSplineWithTangents(&reversed, -ex, -ey, -sx, -sy);
      else
        e.SetFitSpline(&reversed);
      break;
    }
    case KIND_ELLIPTICAL_ARC:
      if (GkEdge* flat = e.GetPath(0)) e.SetDerivedPath(ReversedPolylinePath(flat));
      break;
    case KIND_PATH_TEXT:
      ReversePath(e, e.GetPath(1));
      e.InvalidateCaches();
      break;
    default:
      break;
  }
  // This also runs for kinds the switch leaves alone. Only an entity without a geometry path
  // returns earlier and keeps its grips.
  e.m_Grips.RemoveAll();
}

int ConvertToPolyline(CCadEntity& e) {
  switch (e.GetType()) {
    case KIND_POLYLINE:
      return 1;
    case KIND_CONSTRUCTION_LINE:
    case KIND_RAY:
    case KIND_POINT:
      return 0;
    case KIND_LINE: {
      CPoint2D a, b;
      if (!e.GetEndPointPt(0, &a) || !e.GetEndPointPt(1, &b)) return 0;
      StartPolyline(e, a.x, a.y);
      e.AddPoint(b.x, b.y);
      return 1;
    }
    default:
      break;
  }
  GkEdge* display = e.GetPath(0);
  if (!display || display->kind != GK_EDGE_POLY) return 0;
  CCadEntity copy(-1);
  // StartPolyline replaces the geometry of e, so the display path is read from a copy that
  // outlives the change. The checks that can fail come before it, which leaves e intact when 0 is
  // returned.
  copy.CopyFrom(e);
  CPoint2D start;
  GkEdge* source = copy.GetPath(0);
  if (!GetPathStartPoint(source, &start)) return 0;
  StartPolyline(e, start.x, start.y);
  AppendPathSegments(source, e.GetPath(1));
  e.InvalidateCaches();
  return 1;
}

// Works greedily on a list of segment records: from each straight segment it reaches as far
// forward as the tolerance allows, then replaces the run by one chord. The entity itself is
// written only at the end, through RebuildFromSegments.
int SimplifyPolyline(CCadEntity& e, double tol) {
  GkEdge* path = e.GetPath(1);
  CSegment2DArray seg;
  if (!path || path->kind != GK_EDGE_POLY || e.GetPathSegmentCount(path) < 4) return 0;
  if (!e.GetSegments(seg, true, path)) return 0;
  bool removed = false;
  CCadEntity chord(-1);
  for (int i = 0; i < seg.GetSize() - 1; ++i) {
    if (seg.GetAt(i)->IsArc()) continue;
    int last = i;
    for (int j = i + 1; j < seg.GetSize(); ++j) {
      const CSegment2D* sj = seg.GetAt(j);
      if (sj->IsArc()) break;
      // A zero-length piece cannot end a run, but it does not stop one either. It is absorbed when
      // a later segment extends the run past it.
      if (sj->GetLength() < kIdentity) continue;
      const CSegment2D* si = seg.GetAt(i);
      MakeLine(chord, CPoint2D(si->startX, si->startY), CPoint2D(sj->endX, sj->endY), KIND_LINE);
      bool within = true;
      // Every inner vertex is tested again for each longer chord, because a vertex close to a
      // short chord can lie too far from the next one. With tol 0.01, the points (0,0), (5,0.005),
      // (10,0) merge, as the middle one is 0.005 off.
      for (int k = i; k < j && within; ++k) {
        const CSegment2D* sk = seg.GetAt(k);
        double fx, fy, angle;
        within = GetTangentAtPoint(chord, sk->endX, sk->endY, &fx, &fy, &angle) &&
                 Dist(sk->endX, sk->endY, fx, fy) <= tol;
      }
      if (!within) break;
      last = j;
    }
    if (last > i) {
      CSegment2D* si = seg.GetAt(i);
      const CSegment2D* sl = seg.GetAt(last);
      si->endX = sl->endX;
      si->endY = sl->endY;
      // Removal runs from the back so that the indices still to be removed stay valid. Segment i
      // already carries the run's end point.
      for (int k = last; k > i; --k) seg.RemoveAt(k);
      removed = true;
    }
  }
  if (!removed) return 0;
  const int n = seg.GetSize();
  if (n >= 1) {
    CSegment2D* first = seg.GetAt(0);
    const CSegment2D* last = seg.GetAt(n - 1);
    if (n > 1 && !first->IsArc() && !last->IsArc() && std::fabs(first->startX - last->endX) < kIdentity &&
        std::fabs(first->startY - last->endY) < kIdentity) {
      // On a closed path the start vertex may itself lie on a straight side. With a last piece
      // (0,0)-(5,0) and a first piece (5,0)-(10,0), the first becomes (0,0)-(10,0), the last is
      // dropped and the path now starts at (0,0).
      MakeLine(chord, CPoint2D(last->startX, last->startY), CPoint2D(first->endX, first->endY), KIND_LINE);
      double fx, fy, angle;
      if (GetTangentAtPoint(chord, first->startX, first->startY, &fx, &fy, &angle) &&
          Dist(first->startX, first->startY, fx, fy) < tol) {
        first->startX = last->startX;
        first->startY = last->startY;
        seg.RemoveAt(n - 1);
      }
    }
  }
  RebuildFromSegments(e, seg);
  return 1;
}

int SimplifyRegion(CCadEntity& e, double tol) {
  if (e.GetType() != KIND_REGION) return 0;
  // The results are combined with a bitwise or, so an island is still simplified after the contour
  // has changed.
  int changed = SimplifyPolyline(e, tol);
  for (int i = 0; i < e.GetIslandCount(); ++i)
    if (CCadEntity* island = e.GetIsland(i)) changed |= SimplifyPolyline(*island, tol);
  return changed;
}

// Compares the start of each straight segment with the end of the following one. A piece
// (10,0)-(10,5) followed by (10,5)-(10,0) gives distance 0 and both go. The index wraps at the end
// to pair the last segment with the first.
int RemoveSpikes(CCadEntity& e, double tol) {
  GkEdge* path = e.GetPath(1);
  CSegment2DArray seg;
  if (!path || path->kind != GK_EDGE_POLY || e.GetPathSegmentCount(path) < 4) return 0;
  if (!e.GetSegments(seg, false, path)) return 0;
  bool removed = false;
  for (int i = 0; i < seg.GetSize() && seg.GetSize() >= 2;) {
    if (i < 0) i = 0;
    const int n = seg.GetSize();
    // With two segments left, last and first share their joint: that pair is the one already seen.
    if (i == n - 1 && n < 3) break;
    const int next = i == n - 1 ? 0 : i + 1;
    const CSegment2D* a = seg.GetAt(i);
    const CSegment2D* b = seg.GetAt(next);
    if (a->IsArc() || b->IsArc() || Dist(a->startX, a->startY, b->endX, b->endY) >= tol) {
      ++i;
      continue;
    }
    // The larger index is removed first, otherwise the smaller removal would shift it. For the
    // wrapped pair that means the last segment and then segment 0.
    seg.RemoveAt(std::max(i, next));
    seg.RemoveAt(std::min(i, next));
    removed = true;
    // Stepping back lets the segment before the gap be compared with its new neighbour, so nested
    // spikes unwind in turn. At the front the index becomes -1 and is put back to 0 at the top of
    // the loop.
    --i;
  }
  if (!removed || seg.IsEmpty()) return 0;
  RebuildFromSegments(e, seg);
  return 1;
}

int RemoveRegionSpikes(CCadEntity& e, double tol) {
  if (e.GetType() != KIND_REGION) return 0;
  return RemoveSpikes(e, tol);
}

bool IsSmoothAtVertex(const GkEdge* path, int v, double angleTol) {
  if (!path || path->kind != GK_EDGE_POLY || !path->geometry) return false;
  const int n = GkPolyGetVertexCount(path) - 1;
  if ((v == 0 || v >= n) && !GkEdgeIsClosed(path)) return false;
  // Directions are sampled just before and just after the vertex, where each belongs to a single
  // segment. For vertex 0 of a closed path with 4 segments, the samples are 3.999999 in span 3 and
  // 0.000001 in span 0.
  const double before = v == 0 ? n - 1e-6 : v - 1e-6;
  const double after = v >= n ? 1e-6 : v + 1e-6;
  GkEdgeRef rb = {before, static_cast<int32_t>(std::floor(before))};
  GkEdgeRef ra = {after, static_cast<int32_t>(std::floor(after))};
  GkPoint db, da;
  if (!GkEdgeEvalDir(path, &rb, nullptr, &db) || !GkEdgeEvalDir(path, &ra, nullptr, &da)) return false;
  // The raw difference of two angles can be close to a full turn for nearly equal directions: 3.1
  // and -3.1 differ by 6.2, which the wrap reduces to about -0.083. The absolute value is
  // therefore taken again in the return.
  double d = std::fabs(std::atan2(db.y, db.x) - std::atan2(da.y, da.x));
  while (d > std::numbers::pi) d -= 2.0 * std::numbers::pi;
  return std::fabs(d) < angleTol;
}

// Edits the bulges in place, on the given path or else on the display path, and leaves the
// vertices where they are. Fewer than four vertices give 0.
int ShrinkTangentArcBulges(CCadEntity& e, double angleTol, GkEdge* path) {
  GkEdge* p = path ? path : e.GetPath(0);
  GkPolyPart* part = SinglePolyPart(p);
  if (!part || part->count < 4) return 0;
  const int vertices = part->count, segments = vertices - 1;
  double* v = part->vertices;
  auto bulge = [&](int s) { return v[3 * s + 2]; };
  bool changed = false;
  for (int i = 1; i < vertices; ++i) {
    const double b = bulge(i - 1);
    if (std::fabs(b) <= kIdentity) continue;
    // The arc under test is segment i - 1, so its neighbours are segments i and i - 2, wrapping at
    // both ends. An arc is skipped when both neighbours are arcs, or when the path is smooth at
    // neither of its ends.
    const int next = i == vertices - 1 ? 0 : i;
    const int prev = i - 2 < 0 ? segments - 1 : i - 2;
    if (std::fabs(bulge(next)) > kIdentity && std::fabs(bulge(prev)) > kIdentity) continue;
    if (!IsSmoothAtVertex(p, i - 1, angleTol) && !IsSmoothAtVertex(p, i, angleTol)) continue;
    CSegment2D first;
    double l;
    if (e.GetSegment(first, 0, false, p)) {
      l = first.GetLength();
    } else {
      const CExtents2D ext = e.GetExtents();
      l = (ext.Width() + ext.Height()) / 2.0;
    }
    // The reduction shrinks as l times b grows. With a tolerance of 0.001, l = 100 and b = 0.5,
    // the factor is 1 - 0.001 / 50 = 0.99998. With l = 0.1 it would be 0.98 and is raised to 0.99.
    double f = 1.0 - g_dDrawingTolerance / std::fabs(l * b);
    if (f <= 0.99) f = 0.99;
    v[3 * (i - 1) + 2] = f * b;
    changed = true;
  }
  // A changed bulge moves the arc's outermost points, so the box has to be computed again even
  // though no vertex moved.
  if (changed) GkEdgeUpdateBox(p);
  return changed ? 1 : 0;
}
