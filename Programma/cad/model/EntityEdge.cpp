// Per-kind dispatch of the path queries over the kernel's edge records.
#include "cad/model/EntityEdge.h"

#include <cmath>
#include <vector>

#include "kernel/GkArc.h"
#include "kernel/GkLine.h"
#include "kernel/GkPoly.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkSpline.h"

namespace {

const GkSplineRec* SplineOf(const GkEdge* edge) { return static_cast<const GkSplineRec*>(edge->geometry); }

}  // namespace

bool EdgeEvalAt(const GkEdge* edge, GkEdgeRef pos, GkPoint* point, GkPoint* dir) {
  if (!edge || !edge->geometry) return false;
  switch (edge->kind) {
    case GK_EDGE_LINE:
      GkLineEvalDir(static_cast<const GkLineRec*>(edge->geometry), pos.param, point, dir);
      return true;
    case GK_EDGE_ARC:
      return GkArcEvalDir(static_cast<const GkArcRec*>(edge->geometry), pos.param, point, dir);
    case GK_EDGE_POLY:
      return GkPolyEvalDir(static_cast<const GkPolyRec*>(edge->geometry), pos.param, point, dir);
    case GK_EDGE_RSPLINE:
    case GK_EDGE_BSPLINE:
    case GK_EDGE_SPLINE: {
      if (!GkSplineSpanOf(SplineOf(edge), &pos)) return false;
      return GkSplineRecEvalDir(SplineOf(edge), &pos, point, dir);
    }
    default:
      return false;
  }
}

bool EdgeStartPoint(const GkEdge* edge, GkPoint* point) { return edge && EdgeEvalAt(edge, edge->start, point, nullptr); }

bool EdgeEndPoint(const GkEdge* edge, GkPoint* point) { return edge && EdgeEvalAt(edge, edge->end, point, nullptr); }

bool EdgeStartDir(const GkEdge* edge, GkPoint* dir) { return edge && EdgeEvalAt(edge, edge->start, nullptr, dir); }

bool EdgeEndDir(const GkEdge* edge, GkPoint* dir) { return edge && EdgeEvalAt(edge, edge->end, nullptr, dir); }

bool EdgeParamOfPoint(const GkEdge* edge, const GkPoint* q, GkEdgeRef* pos, GkPoint* foot) {
  if (!edge || !edge->geometry) return false;
  GkPoint f = {0.0, 0.0};
  GkEdgeRef r = {0.0, 0};
  bool hit = false;
  switch (edge->kind) {
    case GK_EDGE_LINE: {
      r.param = GkLineProject(static_cast<const GkLineRec*>(edge->geometry), q, &f);
      const double res = g_dGkResolution;
      hit = GkDist(q, &f) <= g_dGkTolerance && r.param >= edge->start.param - res &&
            r.param <= edge->end.param + res;
      r.span = 1;
      break;
    }
    case GK_EDGE_ARC:
      hit = GkArcParamOfPoint(static_cast<const GkArcRec*>(edge->geometry), edge->start.param, edge->end.param, q,
                              &r.param, &f);
      r.span = static_cast<int32_t>(r.param);
      break;
    case GK_EDGE_POLY:
      hit = GkPolyParamOfPoint(static_cast<const GkPolyRec*>(edge->geometry), edge->start.param, edge->end.param, q,
                               &r.param, &f);
      r.span = static_cast<int32_t>(r.param);
      break;
    case GK_EDGE_RSPLINE:
    case GK_EDGE_BSPLINE:
    case GK_EDGE_SPLINE:
      hit = GkSplineRecParamOfPoint(SplineOf(edge), &edge->start, &edge->end, q, &r, &f);
      break;
    default:
      return false;
  }
  if (!hit) return false;
  if (pos) *pos = r;
  if (foot) *foot = f;
  return true;
}

bool EdgeIsClosed(const GkEdge* edge) {
  if (!edge || !edge->geometry || edge->kind == GK_EDGE_LINE) return false;
  if (edge->kind == GK_EDGE_ARC) return edge->end.param > 1.0 + g_dGkResolution;
  GkPoint a, b;
  if (!EdgeStartPoint(edge, &a) || !EdgeEndPoint(edge, &b)) return false;
  return GkDist(&a, &b) <= g_dGkTolerance;
}

GkEdge* EdgeToPolyline(const GkEdge* edge, double chordTol) {
  if (!edge || !edge->geometry) return nullptr;
  std::vector<GkPoint> points;
  if (edge->kind == GK_EDGE_RSPLINE || edge->kind == GK_EDGE_BSPLINE || edge->kind == GK_EDGE_SPLINE) {
    // The kernel walks in bounded arrays; each resumed walk starts with the point it stopped on.
    constexpr int kChunk = 256;
    GkPoint buffer[kChunk];
    GkEdgeRef pos = edge->start;
    if (!GkSplineSpanOf(SplineOf(edge), &pos)) return nullptr;
    for (int guard = 0; guard < 100000; ++guard) {
      int count = 0;
      const bool done = GkSplineFlattenStep(SplineOf(edge), &edge->end, &pos, chordTol, true, buffer, nullptr,
                                            kChunk, &count);
      for (int i = 0; i < count; ++i) {
        if (!points.empty() && i == 0 && GkDist(&points.back(), &buffer[0]) <= g_dGkResolution) continue;
        points.push_back(buffer[i]);
      }
      if (done) break;
      if (count == 0) return nullptr;
    }
  } else if (edge->kind == GK_EDGE_ARC) {
    constexpr int kChunk = 4096;
    std::vector<GkPoint> buffer(kChunk);
    int count = 0;
    double stop = 0.0;
    if (!GkArcFlattenStep(static_cast<const GkArcRec*>(edge->geometry), edge->start.param, edge->end.param, chordTol,
                          true, buffer.data(), nullptr, kChunk, &count, &stop))
      return nullptr;
    points.assign(buffer.begin(), buffer.begin() + count);
  } else {
    GkPoint a, b;
    if (!EdgeStartPoint(edge, &a) || !EdgeEndPoint(edge, &b)) return nullptr;
    points = {a, b};
  }
  if (points.empty()) return nullptr;
  return GkPolyFromPoints(points.data(), static_cast<int>(points.size()));
}
