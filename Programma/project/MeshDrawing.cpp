// Meshes and loops as entities of a 2D drawing, and drawing entities as loops.
#include "project/MeshDrawing.h"

#include "drawing/geometry/EntityConstruct.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/Segment2D.h"
#include "mesh/EdgeList.h"
#include "mesh/Triangle3D.h"
#include "mesh/TriangleArray.h"

namespace {

// Turns mesh loops and triangles into polylines or regions of a 2D drawing, and drawing entities
// back into loops. The public functions for the three planes share LoopToPolyline, where Project
// picks two of the three coordinates. The way back fills x and y and sets z to 0.
enum : int { PROJECT_XY = 0, PROJECT_XZ = 1, PROJECT_YZ = 2 };

// The 2D coordinates of a point in a projection.
void Project(const CPoint3D& p, int projection, double& u, double& v) {
  // The point (1, 2, 3) gives (1, 2) on XY, (1, 3) on XZ and (2, 3) on YZ.
  u = projection == PROJECT_YZ ? p.y : p.x;
  v = projection == PROJECT_XY ? p.y : p.z;
}

void LoopToPolyline(const CEdgeList& loop, CCadEntity& e, int projection) {
  if (loop.GetSize() < 2) return;
  double u = 0, v = 0;
  Project(loop[0], projection, u, v);
  StartPolyline(e, u, v);
  for (int i = 1; i < loop.GetSize(); ++i) {
    Project(loop[i], projection, u, v);
    e.AddPoint(u, v);
  }
}

void LoopsToPolylines(const CFaceList& loops, CRBKCurves& drawing, int projection) {
  // Tested before AddNew, so a loop that is too short leaves no empty entity in the drawing.
  for (int i = 0; i < loops.GetSize(); ++i)
    if (loops[i].GetSize() >= 2) LoopToPolyline(loops[i], *drawing.AddNew(nullptr), projection);
}

}  // namespace

void ToPolylineXY(const CEdgeList& loop, CCadEntity& e) { LoopToPolyline(loop, e, PROJECT_XY); }
void ToPolylineXZ(const CEdgeList& loop, CCadEntity& e) { LoopToPolyline(loop, e, PROJECT_XZ); }
void ToPolylineYZ(const CEdgeList& loop, CCadEntity& e) { LoopToPolyline(loop, e, PROJECT_YZ); }

void ToPolylinesXY(const CFaceList& loops, CRBKCurves& drawing) {
  LoopsToPolylines(loops, drawing, PROJECT_XY);
}
void ToPolylinesXZ(const CFaceList& loops, CRBKCurves& drawing) {
  LoopsToPolylines(loops, drawing, PROJECT_XZ);
}
void ToPolylinesYZ(const CFaceList& loops, CRBKCurves& drawing) {
  LoopsToPolylines(loops, drawing, PROJECT_YZ);
}

void FromCadEntities(CFaceList& loops, const std::vector<CCadEntity*>& entities) {
  loops.RemoveAll();
  for (const CCadEntity* e : entities) {
    if (!e || e->GetType() == KIND_PRINT_AREA) continue;
    CSegment2DArray segments;
    if (!e->GetSegments(segments, false) || segments.IsEmpty()) continue;
    CEdgeList& loop = loops.AddNew();
    // One start and then every end: the four segments of a closed square give five points, the
    // last equal to the first.
    loop.Add(segments.GetAt(0)->startX, segments.GetAt(0)->startY, 0.0);
    for (int i = 0; i < segments.GetSize(); ++i)
      loop.Add(segments.GetAt(i)->endX, segments.GetAt(i)->endY, 0.0);
  }
}

bool ToRegion(CFaceList& loops, CCadEntity& entity, int projection) {
  if (loops.IsEmpty()) return false;
  // Puts the largest loop first, to serve as the outline. The caller's list stays in this order.
  loops.SortByArea(false);
  CCadEntity outline;
  LoopToPolyline(loops[0], outline, projection);
  // The outline becomes a polyline only if the loop had two points or more.
  if (outline.GetType() != KIND_POLYLINE || entity.MakeRegion(outline, true) != 1) return false;
  for (int i = 1; i < loops.GetSize(); ++i) {
    CCadEntity island;
    LoopToPolyline(loops[i], island, projection);
    // Islands that are too short are passed over without failing the region.
    if (island.GetType() == KIND_POLYLINE) entity.AddRegionIsland(island, true);
  }
  return true;
}

void DrawOutline(const CTriangle3D& triangle, CRBKCurves& drawing) {
  const auto& vertex = triangle.vertex;
  CCadEntity& e = *drawing.AddNew(nullptr);
  StartPolyline(e, vertex[0].x, vertex[0].y);
  e.AddPoint(vertex[1].x, vertex[1].y);
  e.AddPoint(vertex[2].x, vertex[2].y);
  // The first corner again, to close the outline.
  e.AddPoint(vertex[0].x, vertex[0].y);
}

void DrawOutlines(const CTriangleArray& triangles, CRBKCurves& drawing) {
  for (int i = 0; i < triangles.GetSize(); ++i) DrawOutline(triangles[i], drawing);
}
