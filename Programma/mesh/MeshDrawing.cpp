// Meshes and loops as entities of a 2D drawing, and drawing entities as loops.
#include "cad/geometry/EntityConstruct.h"
#include "cad/model/CadEntity.h"
#include "cad/model/RBKCurves.h"
#include "cad/model/Segment2D.h"
#include "mesh/EdgeList.h"
#include "mesh/Triangle3D.h"
#include "mesh/TriangleArray.h"

namespace {

// Turns 3D point loops and triangles into 2D polylines or regions by dropping one axis, and reads
// drawing entities back as loops at z = 0. The loop exports all pass through LoopToPolyline, which
// takes its coordinates from Project; triangle outlines bypass it and keep x and y. Loops are
// written point for point, so a closed one must repeat its first point.
enum : int { PROJECT_XY = 0, PROJECT_XZ = 1, PROJECT_YZ = 2 };

// The 2D coordinates of a point in a projection.
void Project(const CPoint3D& p, int projection, double& u, double& v) {
  u = projection == PROJECT_YZ ? p.y : p.x;
  v = projection == PROJECT_XY ? p.y : p.z;
}

// A loop of fewer than two points leaves e untouched, which ToRegion detects by the entity's type.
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
  // The size is checked before AddNew so that a short loop adds no entity to the drawing.
  for (int i = 0; i < loops.GetSize(); ++i)
    if (loops[i].GetSize() >= 2) LoopToPolyline(loops[i], *drawing.AddNew(nullptr), projection);
}

}  // namespace

void CEdgeList::ToPolylineXY(CCadEntity& e) const { LoopToPolyline(*this, e, PROJECT_XY); }
void CEdgeList::ToPolylineXZ(CCadEntity& e) const { LoopToPolyline(*this, e, PROJECT_XZ); }
void CEdgeList::ToPolylineYZ(CCadEntity& e) const { LoopToPolyline(*this, e, PROJECT_YZ); }

void CFaceList::ToPolylinesXY(CRBKCurves& drawing) const { LoopsToPolylines(*this, drawing, PROJECT_XY); }
void CFaceList::ToPolylinesXZ(CRBKCurves& drawing) const { LoopsToPolylines(*this, drawing, PROJECT_XZ); }
void CFaceList::ToPolylinesYZ(CRBKCurves& drawing) const { LoopsToPolylines(*this, drawing, PROJECT_YZ); }

void CFaceList::FromCadEntities(const std::vector<CCadEntity*>& entities) {
  RemoveAll();
  for (const CCadEntity* e : entities) {
    if (!e || e->GetType() == KIND_PRINT_AREA) continue;
    CSegment2DArray segments;
    if (!e->GetSegments(segments, false) || segments.IsEmpty()) continue;
    CEdgeList& loop = AddNew();
    // Only the first segment's start is read, then each end, so the segments must run head to
    // tail: four segments give five points, the last repeating the first when they close.
    loop.Add(segments.GetAt(0)->startX, segments.GetAt(0)->startY, 0.0);
    for (int i = 0; i < segments.GetSize(); ++i) loop.Add(segments.GetAt(i)->endX, segments.GetAt(i)->endY, 0.0);
  }
}

bool CFaceList::ToRegion(CCadEntity& entity, int projection) {
  if (IsEmpty()) return false;
  // This reorders the list itself, even if the call then fails; the loop now first becomes the
  // outline and the others its islands.
  SortByArea(false);
  CCadEntity outline;
  LoopToPolyline((*this)[0], outline, projection);
  if (outline.GetType() != KIND_POLYLINE || entity.MakeRegion(outline, true) != 1) return false;
  for (int i = 1; i < GetSize(); ++i) {
    CCadEntity island;
    LoopToPolyline((*this)[i], island, projection);
    if (island.GetType() == KIND_POLYLINE) entity.AddRegionIsland(island, true);
  }
  return true;
}

void CTriangle3D::DrawOutline(CRBKCurves& drawing) const {
  CCadEntity& e = *drawing.AddNew(nullptr);
  StartPolyline(e, vertex[0].x, vertex[0].y);
  e.AddPoint(vertex[1].x, vertex[1].y);
  e.AddPoint(vertex[2].x, vertex[2].y);
  // The first corner is repeated to close the outline.
  e.AddPoint(vertex[0].x, vertex[0].y);
}

void CTriangleArray::DrawOutlines(CRBKCurves& drawing) const {
  for (int i = 0; i < GetSize(); ++i) (*this)[i].DrawOutline(drawing);
}
