// Null-safe path queries over the kernel's edge entry points, and the flattening of a curve into a
// straight polyline.
#include "cad/model/EntityEdge.h"

#include <cmath>

#include "kernel/GkEdgeEval.h"
#include "kernel/GkLine.h"
#include "kernel/GkOwners.h"
#include "kernel/GkPoly.h"
#include "kernel/GkPrecision.h"
#include "shell/Globals.h"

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

GkEdge* CurveToPolyline(const GkEdge* edge, double chordTol) {
  if (!edge || !edge->geometry) return nullptr;
  constexpr int kStep = 10;
  GkEdgeRef pos{};
  GkEdgeEndRef(edge, nullptr, &pos, 1);
  GkEdge* out = nullptr;
  // A walk that stops moving would never reach the end; the guard ends it.
  for (int guard = 0; guard < 10000000; ++guard) {
    GkPoint points[kStep];
    int count = 0;
    const bool done = GkEdgeFlattenStep(edge, nullptr, &pos, chordTol, 1, points, nullptr, kStep, &count);
    // Every step after the first starts on the point the previous one ended with.
    for (int i = out ? 1 : 0; i < count; ++i) {
      if (!out) {
        out = GkPolyBegin(&points[i]);
        if (!out) return nullptr;
        continue;
      }
      if (i > 0 && std::fabs(points[i].x - points[i - 1].x) + std::fabs(points[i].y - points[i - 1].y) <= 1e-7)
        continue;
      GkPolyAddPoint(out, &points[i]);
    }
    if (done) break;
    if (count < 2) break;
  }
  if (out) GkEdgeUpdateBox(out);
  return out;
}

GkEdge* CurveToPolylineAndFree(GkEdge* edge) {
  const GkEdgeOwner owned(edge);
  return CurveToPolyline(owned.get(), g_dDrawingTolerance);
}
