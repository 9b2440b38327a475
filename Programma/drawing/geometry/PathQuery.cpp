// Queries of one entity path and the flattening of curves.
#include "drawing/geometry/PathQuery.h"

#include <cmath>

#include "drawing/geometry/EntityMeasure.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/Segment2D.h"
#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkPoly.h"
#include "shell/Globals.h"

namespace {

GkEdge* PathOr(const CCadEntity& e, GkEdge* path) { return path ? path : e.GetPath(0); }

bool IsPolyPath(const GkEdge* path) { return path && path->kind == GK_EDGE_POLY && path->geometry; }

// The kernel projects onto a line's carrier even past its ends; only feet on the segment count.
bool FootOnPath(const GkEdge* path, const GkPoint& q, GkEdgeRef* ref) {
  if (!path || !path->geometry || !GkEdgeParamOfPoint(path, &q, ref, nullptr)) return false;
  if (path->kind == GK_EDGE_LINE) {
    const double lo = path->start.param, hi = path->end.param;
    if (ref->param < lo - 1e-9 || ref->param > hi + 1e-9) return false;
  }
  return true;
}

}  // namespace

bool IsAllStraight(const CCadEntity& e, GkEdge* path) {
  GkEdge* p = PathOr(e, path);
  if (!IsPolyPath(p)) return false;
  unsigned char isArc = 0;
  for (int i = 0; GkPolyGetSegment(p, i, &isArc, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); ++i)
    if (isArc) return false;
  return true;
}

bool GetTangentAndParamAtPoint(const CCadEntity& e, double x, double y, double* px, double* py, double* angle,
                               int* span, double* param, GkEdge* path) {
  GkEdge* p = PathOr(e, path);
  const GkPoint q = {x, y};
  GkEdgeRef ref{};
  if (!FootOnPath(p, q, &ref)) return false;
  const GkEdgeRef found = ref;
  GkPoint point, dir;
  if (!GkEdgeEvalDir(p, &ref, &point, &dir)) return false;
  *px = point.x;
  *py = point.y;
  *angle = std::atan2(dir.y, dir.x);
  if (span) *span = found.span;
  if (param) *param = found.param;
  return true;
}

bool GetTangentAtPoint(const CCadEntity& e, double x, double y, double* px, double* py, double* angle,
                       GkEdge* path) {
  return GetTangentAndParamAtPoint(e, x, y, px, py, angle, nullptr, nullptr, path);
}

double DistanceToPath(const CCadEntity& e, double x, double y, GkEdge* path) {
  double px = 0.0, py = 0.0, angle = 0.0;
  return GetTangentAtPoint(e, x, y, &px, &py, &angle, path) ? std::hypot(x - px, y - py) : 10000.0;
}

double DistanceToPathL1(const CCadEntity& e, double x, double y, GkEdge* path) {
  double px = 0.0, py = 0.0, angle = 0.0;
  return GetTangentAtPoint(e, x, y, &px, &py, &angle, path) ? std::fabs(x - px) + std::fabs(y - py) : 10000.0;
}

bool PointAtLength(const CCadEntity& e, double s, double* x, double* y, double* angle, GkEdge* path) {
  GkEdge* p = PathOr(e, path);
  if (!IsPolyPath(p)) return false;
  const double tol = g_dDrawingTolerance;
  GkPoint point, dir;
  if (s < tol || std::fabs(GkEdgeLength(p) - s) < tol) {
    if (!(s < tol ? GkEdgeStartPointDir(p, &point, &dir) : GkEdgeEndPointDir(p, &point, &dir))) return false;
    *x = point.x;
    *y = point.y;
    *angle = std::atan2(dir.y, dir.x);
    return true;
  }
  CSegment2DArray segments;
  if (!e.GetSegments(segments, false, p)) return false;
  double walked = 0.0;
  for (int i = 0; i < segments.GetSize(); ++i) {
    const CSegment2D* seg = segments.GetAt(i);
    const double l = seg->GetLength();
    if (l > s - walked) {
      double qx = 0.0, qy = 0.0;
      if (!seg->PointAtDistance(s - walked, &qx, &qy)) return false;
      return GetTangentAtPoint(e, qx, qy, x, y, angle, p);
    }
    walked += l;
  }
  return false;
}

bool GetArcCentre(const CCadEntity& e, int index, CPoint2D* centre) {
  switch (e.GetType()) {
    case KIND_ARC:
    case KIND_POLYLINE: {
      CSegment2D s;
      if (!e.GetSegment(s, index, true) || !s.IsArc()) return false;
      *centre = CPoint2D(s.centerX, s.centerY);
      return true;
    }
    case KIND_CIRCLE: {
      GkPoint c;
      if (!GkArcGetCentre(e.GetPath(1), &c)) return false;
      *centre = CPoint2D(c.x, c.y);
      return true;
    }
    case KIND_ELLIPSE:
    case KIND_ELLIPTICAL_ARC: {
      GkPoint c;
      double a = 0.0, b = 0.0, rotation = 0.0;
      if (!GkNurbsGetControlPoint(e.GetPath(1), &c, &a, &b, &rotation)) return false;
      *centre = CPoint2D(c.x, c.y);
      return true;
    }
    default:
      return false;
  }
}
