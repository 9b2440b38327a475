// The start-point and direction commands on entities.
#include "cam/toolpaths/MachiningStart.h"

#include <cmath>
#include <numbers>

#include "drawing/geometry/PathPieces.h"
#include "drawing/geometry/PolylineRework.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityRelations.h"
#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkPrecision.h"
#include "shell/Globals.h"

namespace {

// A circle becomes the closed polyline of two counter-clockwise half arcs from its point of
// angle 0. False, unchanged, when its arc data cannot be read.
bool CircleToTwoArcs(CCadEntity& e) {
  GkPoint centre;
  double radius = 0.0, start = 0.0, sweep = 0.0;
  int32_t sense = 1;
  const GkEdge* path = e.GetPath(1);
  if (!path || !GkArcGetData(path, &centre, &radius, &start, &sweep, &sense)) return false;
  const auto at = [&](double a) {
    return GkPoint{centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)};
  };
  constexpr double pi = std::numbers::pi;
  const GkPoint p0 = at(0.0), p1 = at(pi / 2), p2 = at(pi), p3 = at(3 * pi / 2);
  GkEdgeOwner poly(GkPolyBegin(&p0));
  if (!poly || !GkPolyAddArc3P(poly.get(), &p1, &p2) || !GkPolyAddArc3P(poly.get(), &p3, &p0)) return false;
  e.FreeGeometry();
  e.SetPath(poly.release(), false, KIND_POLYLINE);
  return true;
}

// An arc whose path is an arc edge, reversed: the same circle from its old end to its old start,
// turning the other way (the path reversal knows polylines and lines only). Other paths go
// through ReverseDirection. False when the arc's data cannot be read.
bool ReverseArcOrCurve(CCadEntity& e) {
  const GkEdge* path = e.GetPath(1);
  if (!path || path->kind == GK_EDGE_POLY || path->kind == GK_EDGE_LINE) {
    ReverseDirection(e);
    return true;
  }
  GkPoint centre;
  double radius = 0.0, start = 0.0, sweep = 0.0;
  int32_t sense = 1;
  CPoint2D a, b;
  if (!GkArcGetData(path, &centre, &radius, &start, &sweep, &sense) ||
      !e.GetEndPointPt(0, &a, e.GetPath(1)) || !e.GetEndPointPt(1, &b, e.GetPath(1)))
    return false;
  const int32_t kind = e.m_nKind;
  e.SetArcPath(centre.x, centre.y, b, a, -sense);
  e.m_nKind = kind;
  return e.GetPath(1) != nullptr;
}

// The contour the point designates on a region: its nearest island, else the region itself.
CCadEntity* RegionContourAt(CCadEntity& region, CPoint2D point) {
  const int island = region.FindNearestIsland(point.x, point.y);
  CCadEntity* target = island >= 0 ? region.GetIsland(island) : nullptr;
  return target ? target : &region;
}

}  // namespace

bool RestartClosedPath(CCadEntity& e, double x, double y) {
  const GkEdge* path = e.GetPath(1);
  if (!path || path->kind != GK_EDGE_POLY) return false;
  if (!e.IsClosed()) {
    ReversePath(e, e.GetPath(1));
    return true;
  }
  const GkPoint q = {x, y};
  GkEdgeRef ref{};
  GkPoint foot;
  if (!GkEdgeParamOfPoint(path, &q, &ref, &foot) || !(std::hypot(foot.x - x, foot.y - y) <= g_dGkTolerance))
    return false;
  CPoint2D start;
  if (!e.GetEndPointPt(0, &start, e.GetPath(1))) return false;
  if (std::hypot(start.x - x, start.y - y) < g_Options.m_dTollUnits) return true;
  GkEdge* restarted = PathRestartedAt(path, ref);
  if (!restarted) return false;
  e.SetPath(restarted, false, -1);
  return true;
}

bool SetMachiningStart(CCadEntity& e, CPoint2D point) {
  bool done = false;
  switch (e.GetType()) {
    case KIND_LINE:
      ReversePath(e, e.GetPath(1));
      done = true;
      break;
    case KIND_CIRCLE:
      done = CircleToTwoArcs(e) && RestartClosedPath(e, point.x, point.y);
      break;
    case KIND_ARC:
      // An arc is an open curve whose path is no polyline: the command swaps its ends, as on an
      // open polyline.
      done = e.GetPath(1) && e.GetPath(1)->kind != GK_EDGE_POLY ? ReverseArcOrCurve(e)
                                                                : RestartClosedPath(e, point.x, point.y);
      break;
    case KIND_POLYLINE:
      done = RestartClosedPath(e, point.x, point.y);
      break;
    case KIND_REGION: {
      CCadEntity* contour = RegionContourAt(e, point);
      done = RestartClosedPath(*contour, point.x, point.y);
      contour->InvalidateCaches();
      break;
    }
    default:
      return false;
  }
  e.InvalidateCaches();
  return done;
}

bool ReverseMachiningDirection(CCadEntity& e, CPoint2D point) {
  switch (e.GetType()) {
    case KIND_LINE:
    case KIND_POLYLINE:
      ReverseDirection(e);
      break;
    case KIND_ARC:
      if (!ReverseArcOrCurve(e)) return false;
      break;
    case KIND_CIRCLE:
      if (!CircleToTwoArcs(e)) return false;
      ReverseDirection(e);
      break;
    case KIND_REGION: {
      CCadEntity* contour = RegionContourAt(e, point);
      ReversePath(*contour, contour->GetPath(1));
      contour->InvalidateCaches();
      break;
    }
    default:
      return false;
  }
  e.InvalidateCaches();
  return true;
}
