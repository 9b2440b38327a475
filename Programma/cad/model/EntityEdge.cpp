// Per-kind dispatch of the path queries over the kernel's edge records.
#include "cad/model/EntityEdge.h"

#include <cmath>
#include <vector>

#include "kernel/GkArc.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkLine.h"
#include "kernel/GkPoly.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkSpline.h"

namespace {

const GkSplineRec* SplineOf(const GkEdge* edge) { return static_cast<const GkSplineRec*>(edge->geometry); }

}  // namespace

bool EdgeEvalAt(const GkEdge* edge, GkEdgeRef pos, GkPoint* point, GkPoint* dir) {
  return edge && edge->geometry && GkEdgeEvalDir(edge, &pos, point, dir);
}

bool EdgeStartPoint(const GkEdge* edge, GkPoint* point) { return edge && edge->geometry && GkEdgeStartPoint(edge, point); }

bool EdgeEndPoint(const GkEdge* edge, GkPoint* point) { return edge && edge->geometry && GkEdgeEndPoint(edge, point); }

bool EdgeStartDir(const GkEdge* edge, GkPoint* dir) { return edge && edge->geometry && GkEdgeStartDir(edge, dir); }

bool EdgeEndDir(const GkEdge* edge, GkPoint* dir) { return edge && edge->geometry && GkEdgeEndDir(edge, dir); }

bool EdgeParamOfPoint(const GkEdge* edge, const GkPoint* q, GkEdgeRef* pos, GkPoint* foot) {
  GkEdgeRef r = {0.0, 0};
  GkPoint f = {0.0, 0.0};
  if (!edge || !edge->geometry || !GkEdgeParamOfPoint(edge, q, &r, &f)) return false;
  // The kernel answers a line's projection anywhere across it; the point must lie on the path.
  if (GkDist(q, &f) > g_dGkTolerance) return false;
  if (pos) *pos = r;
  if (foot) *foot = f;
  return true;
}

bool EdgeIsClosed(const GkEdge* edge) { return edge && edge->geometry && GkEdgeIsClosed(edge); }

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
