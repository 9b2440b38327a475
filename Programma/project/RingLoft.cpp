// The ring loft and the prism extrusion of planar profiles.
#include "project/RingLoft.h"

#include <cmath>

#include "drawing/geometry/EntityMeasure.h"
#include "drawing/geometry/PolylineRework.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityKinds.h"
#include "drawing/model/PointList.h"
#include "mesh/ContourTessellator.h"
#include "mesh/EdgeList.h"
#include "mesh/StlTriangleList.h"

namespace {

// Two ring points are the same when their coordinates differ by less than this in sum.
constexpr double kSamePoint = 1e-7;

// The ring ends within kSamePoint of its start.
bool Closes(const CPointList& ring) {
  const int n = ring.GetSize();
  if (n < 2) return false;
  const CPoint2D& first = *ring.GetAt(0);
  const CPoint2D& last = *ring.GetAt(n - 1);
  return std::fabs(last.x - first.x) + std::fabs(last.y - first.y) <= kSamePoint;
}

// Ring point i at y. A last point that closes the ring is its first, so that the walls and caps of
// a ring closed only within rounding (an offset outline) share that corner exactly.
CPoint3D At(const CPointList& ring, int i, double y) {
  if (i > 0 && i == ring.GetSize() - 1 && Closes(ring)) i = 0;
  const CPoint2D& p = *ring.GetAt(i);
  return CPoint3D(p.x, y, p.y);
}

void AddQuad(CTriangleArray& triangles, const CPointList& a, const CPointList& b, int i, int j, double yA,
             double yB) {
  triangles.Add(At(b, i, yB), At(b, j, yB), At(a, i, yA));
  triangles.Add(At(b, j, yB), At(a, j, yA), At(a, i, yA));
}

}  // namespace

int LoftRings(CStlTriangleList& solid, const CPointList& ringA, const CPointList& ringB, double yA,
              double yB) {
  const int n = ringA.GetSize();
  if (n != ringB.GetSize()) return 0;
  CTriangleArray& triangles = solid.triangles;
  for (int i = 0; i + 1 < n; ++i) AddQuad(triangles, ringA, ringB, i, i + 1, yA, yB);
  if (n > 0 && !Closes(ringA)) AddQuad(triangles, ringA, ringB, n - 1, 0, yA, yB);
  CapRingPolygon(solid, ringB, yB, 1);
  CapRingPolygon(solid, ringA, yA, 0);
  return 1;
}

int CapRingPolygon(CStlTriangleList& solid, const CPointList& ring, double y, int reverse) {
  CEdgeList loop;
  const int n = ring.GetSize();
  for (int k = 0; k < n; ++k) loop.Add(At(ring, reverse ? n - 1 - k : k, y));
  loop.Close();
  CContourTessellator tessellator;
  tessellator.TessellateFace(loop, nullptr, true);
  const CTriangleArray& caps = tessellator.GetTriangles();
  for (int i = 0; i < caps.GetSize(); ++i)
    solid.triangles.Add(caps[i].vertex[0], caps[i].vertex[1], caps[i].vertex[2]);
  tessellator.Reset();
  return 1;
}

int ExtrudeClosedPolyline(CStlTriangleList& solid, const CCadEntity& profile, double depth,
                          double tolerance) {
  if (profile.GetType() != KIND_POLYLINE || !profile.IsClosed()) return 0;
  CCadEntity copy(-1);
  copy.CopyFrom(profile);
  if (IsCounterClockwise(copy)) ReversePath(copy);
  ReduceVertices(copy, tolerance);
  CPointList ring;
  if (!copy.GetVertices(ring)) return 0;
  // A clockwise ring (u along x, v along z) lofted toward negative y gives outward-facing
  // triangles; toward positive y the prism would come out inside out.
  return LoftRings(solid, ring, ring, depth * 0.5, -depth * 0.5);
}
