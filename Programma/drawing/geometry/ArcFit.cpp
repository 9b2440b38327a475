// Arc fitting of polylines.
#include "drawing/geometry/ArcFit.h"

#include <cmath>
#include <vector>

#include "drawing/geometry/EntityConstruct.h"
#include "drawing/geometry/PathQuery.h"
#include "drawing/geometry/PointConstruct.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityEdge.h"
#include "drawing/model/RegionData.h"
#include "drawing/model/Segment2D.h"
#include "kernel/GkEdge.h"

namespace {

double Dist(CPoint2D a, CPoint2D b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The points to fit: the start, every straight segment's end, every chord end of the arcs.
std::vector<CPoint2D> FitPoints(CCadEntity& e, GkEdge* path, double tol) {
  std::vector<CPoint2D> raw;
  CSegment2DArray segments;
  if (!e.GetSegments(segments, false, path) || segments.IsEmpty()) return raw;
  CPoint2D previous(segments.GetAt(0)->startX, segments.GetAt(0)->startY);
  raw.push_back(previous);
  auto contribute = [&](CPoint2D p) {
    if (Dist(p, previous) >= 1e-7) raw.push_back(p);
    previous = p;
  };
  for (int i = 0; i < segments.GetSize(); ++i) {
    const CSegment2D* s = segments.GetAt(i);
    if (!s->IsArc()) {
      contribute(CPoint2D(s->endX, s->endY));
      continue;
    }
    CCadEntity arc(-1);
    MakeArcOrPolyline(arc, CPoint2D(s->centerX, s->centerY), s->radius, s->startAngle, s->sweep, s->aux);
    GkEdge* flat = CurveToPolyline(arc.GetPath(1), tol / 2.0);
    CSegment2DArray chords;
    CCadEntity holder(-1);
    if (flat) SetPolylinePath(holder, flat, true);
    if (flat && holder.GetSegments(chords, false, flat)) {
      for (int k = 0; k < chords.GetSize(); ++k)
        contribute(CPoint2D(chords.GetAt(k)->endX, chords.GetAt(k)->endY));
    } else {
      contribute(CPoint2D(s->endX, s->endY));
    }
  }
  std::vector<CPoint2D> points;
  for (const CPoint2D& p : raw)
    if (points.empty() || Dist(p, points.back()) >= 1e-7) points.push_back(p);
  return points;
}

// Whether P[i..j] (vertices and chord midpoints) fit one circle and the run still advances.
bool RunHolds(const std::vector<CPoint2D>& P, int i, int j, double tol) {
  CPoint2D c;
  const CPoint2D& m = P[(i + j) / 2];
  if (Dist(P[i], P[j]) < 1e-7) {
    // A run closing on itself: the circle through its start and its middle point opposite.
    if (Dist(P[i], m) < 1e-7) return false;
    c = CPoint2D((P[i].x + m.x) / 2.0, (P[i].y + m.y) / 2.0);
  } else if (!ArcCentreFrom3Points(P[i], m, P[j], &c)) {
    return false;
  }
  const double r = Dist(P[i], c);
  if (r > 10000.0) return false;
  for (int k = i; k <= j; ++k)
    if (std::fabs(Dist(P[k], c) - r) > tol) return false;
  for (int k = i; k < j; ++k) {
    const CPoint2D m((P[k].x + P[k + 1].x) / 2.0, (P[k].y + P[k + 1].y) / 2.0);
    if (std::fabs(Dist(m, c) - r) > tol) return false;
  }
  // A run that turns back along its circle stops where it turns.
  const double d1 = Dist(P[j], P[j - 2]), d2 = Dist(P[j - 1], P[j - 2]), d3 = Dist(P[j - 1], P[j]);
  return d1 - d2 >= 1e-7 && d1 - d3 >= 1e-7;
}

void FitPath(CCadEntity& e, double tol, GkEdge* path, int force) {
  if (!path || path->kind != GK_EDGE_POLY) return;
  if (!IsAllStraight(e, path) && !force) return;
  if (e.GetPathSegmentCount(path) < 5) return;
  const std::vector<CPoint2D> P = FitPoints(e, path, tol);
  const int n = static_cast<int>(P.size());
  if (n < 2) return;
  CCadEntity out(-1);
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
    const CPoint2D A = P[i], B = P[end], M = P[(i + end) / 2];
    if (std::fabs(A.x - B.x) >= 1e-7 || std::fabs(A.y - B.y) >= 1e-7) {
      out.AddArc3P(A, M, B);
    } else if (std::fabs(M.x - A.x) >= 1e-7 || std::fabs(M.y - A.y) >= 1e-7) {
      // A run that closes on itself: two arcs through its quarter points.
      out.AddArc3P(A, P[i + (end - i) / 4], M);
      out.AddArc3P(M, P[i + 3 * (end - i) / 4], B);
    }
    i = end;
  }
  GkEdge* fitted = out.DetachPath();
  if (!fitted) return;
  const int16_t kind = static_cast<int16_t>(e.GetType());
  e.FreeGeometry();
  e.SetPath(fitted, false, kind);
}

}  // namespace

void FitArcs(CCadEntity& e, double tol, GkEdge* path, int force) {
  if (!path && e.GetType() == KIND_REGION) {
    FitPath(e, tol, e.GetPath(0), force);
    for (int i = 0; i < GetIslandCount(e); ++i) {
      CCadEntity* island = GetIsland(e, i);
      FitPath(*island, tol, island->GetPath(0), force);
    }
    return;
  }
  FitPath(e, tol, path ? path : e.GetPath(0), force);
}
