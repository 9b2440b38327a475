// Null-safe path queries over the kernel's edge entry points, and the flattening of a curve into a
// straight polyline.
#include "drawing/model/EntityEdge.h"

#include <cmath>
#include <vector>

#include "kernel/GkEdgeEval.h"
#include "kernel/GkLine.h"
#include "kernel/GkOwners.h"
#include "kernel/GkPoly.h"
#include "kernel/GkPrecision.h"
#include "shell/Globals.h"

bool EdgeEvalAt(const GkEdge* edge, GkEdgeRef pos, GkPoint* point, GkPoint* dir) {
  return edge && edge->geometry && GkEdgeEvalDir(edge, &pos, point, dir);
}

bool EdgeStartPoint(const GkEdge* edge, GkPoint* point) {
  return edge && edge->geometry && GkEdgeStartPoint(edge, point);
}

bool EdgeEndPoint(const GkEdge* edge, GkPoint* point) {
  return edge && edge->geometry && GkEdgeEndPoint(edge, point);
}

bool EdgeStartDir(const GkEdge* edge, GkPoint* dir) {
  return edge && edge->geometry && GkEdgeStartDir(edge, dir);
}

bool EdgeEndDir(const GkEdge* edge, GkPoint* dir) {
  return edge && edge->geometry && GkEdgeEndDir(edge, dir);
}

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

namespace {

// More points than any display shows: a walk past it is retried with a coarser tolerance.
constexpr int kMaxFlattenedPoints = 1 << 16;

// The walk at one chord tolerance into the points; false when it would need more than
// kMaxFlattenedPoints.
bool FlattenWithin(const GkEdge* edge, double chordTol, std::vector<GkPoint>* points) {
  constexpr int kStep = 10;
  GkEdgeRef pos{};
  GkEdgeEndRef(edge, nullptr, &pos, 1);
  points->clear();
  // A walk that stops moving would never reach the end; the guard ends it.
  for (int guard = 0; guard < kMaxFlattenedPoints; ++guard) {
    GkPoint step[kStep];
    int count = 0;
    const bool done = GkEdgeFlattenStep(edge, nullptr, &pos, chordTol, 1, step, nullptr, kStep, &count);
    // Every step after the first starts on the point the previous one ended with.
    for (int i = points->empty() ? 0 : 1; i < count; ++i) {
      if (points->empty()) {
        points->push_back(step[i]);
        continue;
      }
      if (i > 0 && std::fabs(step[i].x - step[i - 1].x) + std::fabs(step[i].y - step[i - 1].y) <= 1e-7)
        continue;
      if (static_cast<int>(points->size()) > kMaxFlattenedPoints) return false;
      points->push_back(step[i]);
    }
    if (done || count < 2) break;
  }
  return true;
}

}  // namespace

bool CurveToPoints(const GkEdge* edge, double chordTol, std::vector<GkPoint>* points) {
  points->clear();
  if (!edge || !edge->geometry) return false;
  // Curves of huge extent against a small tolerance are flattened coarser, never without bound.
  double tol = chordTol;
  for (int attempt = 0; attempt < 64; ++attempt, tol *= 64.0) {
    if (FlattenWithin(edge, tol, points)) return !points->empty();
    if (!std::isfinite(tol)) break;
  }
  points->clear();
  return false;
}

GkEdge* CurveToPolyline(const GkEdge* edge, double chordTol) {
  std::vector<GkPoint> points;
  if (!CurveToPoints(edge, chordTol, &points)) return nullptr;
  GkEdgeOwner out(GkPolyBeginCap(&points[0], static_cast<int>(points.size())));
  if (!out) return nullptr;
  for (size_t i = 1; i < points.size(); ++i)
    if (!GkPolyAddPoint(out.get(), &points[i])) return nullptr;
  GkEdgeUpdateBox(out.get());
  return out.release();
}

GkEdge* CurveToPolylineAndFree(GkEdge* edge) {
  const GkEdgeOwner owned(edge);
  return CurveToPolyline(owned.get(), g_dDrawingTolerance);
}
