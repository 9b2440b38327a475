// The along-vector and drilling generators.
#include "cam/toolpaths/AlongVector.h"

#include <cmath>

#include "cam/toolpaths/Profiling.h"
#include "cam/toolpaths/Toolpath.h"
#include "drawing/geometry/EntityOffset.h"
#include "drawing/geometry/PolylineRework.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/CurveCamData.h"
#include "drawing/model/EntityPath.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/Segment2D.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkOwners.h"

namespace {

constexpr double kIdentity = 1e-7;

// Clears the entity's main and auxiliary curves of the toolpath and sets the units of its
// generated-path drawings; its CAM data, or null for an entity without.
CCurveCamData* StartGenerating(CCadEntity& entity, const CToolpath& toolpath, const CRBKCurves& drawing) {
  // An entity without CAM data has nowhere to keep generated curves, so both generators stop on
  // null.
  CCurveCamData* cam = entity.GetCamData(false);
  if (!cam) return nullptr;
  // Old curves are removed by toolpath id, so computing again does not pile up duplicates and
  // curves of other toolpaths on the same entity remain.
  entity.RemoveMainPaths(toolpath.m_nId);
  entity.RemoveAuxPaths(toolpath.m_nId);
  entity.SetCamPathUnits(drawing);
  return cam;
}

// A polyline copy of the path appended to the target.
void AddPathCopy(CRBKCurves& target, const CCadEntity& source, GkEdge* path) {
  // The copy is made from the source entity to inherit its layer and other properties; its
  // geometry is then replaced by the given path.
  CCadEntity& copy = *target.GetAt(target.AddCopy(source, nullptr, CRBKCurves::kKeepLayer));
  copy.SetPath(path, true, KIND_POLYLINE);
}

// The arc path as a polyline of one arc segment; null for a path that is no arc.
GkEdge* ArcAsPolyline(const GkEdge* arc) {
  // The caller owns the returned path, which is why AddOwnGeometry holds it in a GkEdgeOwner.
  GkPoint centre;
  double radius = 0, start = 0, sweep = 0;
  if (!GetArcPathData(arc, &centre, &radius, &start, &sweep)) return nullptr;
  CPoint2D a, middle, b;
  ArcThreePoints(centre.x, centre.y, radius, start, sweep, &a, &middle, &b);
  GkEdge* path = NewPolylinePath(a.x, a.y);
  PathAddArc(path, CPoint2D(centre.x, centre.y), b, radius, start, sweep);
  return path;
}

// The entity's own geometry as polylines: a line or an arc turned into one, a polyline copied, a
// region as its contour followed by its islands.
void AddOwnGeometry(CRBKCurves& target, const CCadEntity& e) {
  if (e.GetType() == KIND_REGION) {
    // The contour and the islands become separate polylines, so a region with two islands adds
    // three curves.
    AddPathCopy(target, e, e.GetPath(1));
    for (int i = 0; i < e.GetIslandCount(); ++i)
      AddPathCopy(target, *e.GetIsland(i), e.GetIsland(i)->GetPath(1));
    return;
  }
  if (e.GetType() == KIND_ARC) {
    GkEdgeOwner path(ArcAsPolyline(e.GetPath(1)));
    if (path) AddPathCopy(target, e, path.get());
    return;
  }
  const int index = target.AddCopy(e, nullptr, CRBKCurves::kKeepLayer);
  // The copy is converted in place; if that fails it is removed again, so that no unconverted
  // entity stays among the paths.
  if (!ConvertToPolyline(*target.GetAt(index))) target.RemoveAt(index);
}

}  // namespace

void ComputeAlongVectorPaths(CCadEntity& entity, const CToolpath& toolpath, const CRBKCurves& drawing) {
  const int kind = entity.GetType();
  // Points are not accepted here, as there is no vector to follow; ComputeDrillPoints does take
  // them.
  if (kind != KIND_LINE && kind != KIND_ARC && kind != KIND_POLYLINE && kind != KIND_REGION) return;
  CCurveCamData* cam = StartGenerating(entity, toolpath, drawing);
  if (!cam) return;
  CRBKCurves& main = cam->MainPaths();
  // The list may already hold curves of other toolpaths. The loop below starts at this index, so
  // just the new ones are arc-fitted and moved to this toolpath's layer.
  const int before = main.GetSize();
  const bool inch = drawing.IsInch();
  // Allowance and tolerance are stored in millimetres and needed in drawing units: 2.54 becomes
  // 0.1 in an inch drawing.
  const double A = MmToInchIf(toolpath.m_dAllowance, inch);
  const double T = MmToInchIf(toolpath.m_dTolerance, inch);
  // An allowance of practically zero follows the entity itself; any other value, positive or
  // negative, goes through the offset.
  if (std::fabs(A) < kIdentity)
    AddOwnGeometry(main, entity);
  else
    OffsetCurve(entity, main, A, false);
  const bool fit = NeedsArcFit(*cam, T);
  for (int i = before; i < main.GetSize(); ++i) {
    CCadEntity& curve = *main.GetAt(i);
    if (fit) ProcessArcSegments(curve, T);
    curve.m_nLayer = LayerOf(toolpath);
  }
}

void ComputeDrillPoints(CCadEntity& entity, const CToolpath& toolpath, const CRBKCurves& drawing) {
  const int kind = entity.GetType();
  if (kind != KIND_REGION && kind != KIND_LINE && kind != KIND_ARC && kind != KIND_POLYLINE &&
      kind != KIND_POINT)
    return;
  CCurveCamData* cam = StartGenerating(entity, toolpath, drawing);
  if (!cam) return;
  const int16_t layer = LayerOf(toolpath);
  // This is the middle of the bounding box, not an arc's own centre: a half circle of radius 10
  // above the origin is drilled at (0, 5). Centres and vertices may both be asked for, and then
  // both are added.
  if (toolpath.m_bDrillCentres) AddDrillPoint(cam->MainPaths(), entity.GetExtents().GetCenter(), layer);
  // A point entity has no case in the switch below, so it is drilled through the centre option
  // alone.
  if (!toolpath.m_bDrillVertices) return;
  switch (kind) {
    case KIND_LINE:
    case KIND_ARC: {
      CPoint2D p;
      for (int end = 0; end < 2; ++end)
        if (entity.GetEndPointPt(end, &p)) AddDrillPoint(cam->MainPaths(), p, layer);
      break;
    }
    case KIND_POLYLINE:
      AddVertexDrillPoints(entity, toolpath, entity.GetPath(1));
      break;
    case KIND_REGION:
      AddVertexDrillPoints(entity, toolpath, entity.GetPath(1));
      // The region itself is passed on with each island's path, so the island points land in the
      // region's CAM data, next to those of the contour.
      for (int i = 0; i < entity.GetIslandCount(); ++i)
        AddVertexDrillPoints(entity, toolpath, entity.GetIsland(i)->GetPath(1));
      break;
    default:
      break;
  }
}

void AddVertexDrillPoints(CCadEntity& entity, const CToolpath& toolpath, GkEdge* path) {
  CCurveCamData* cam = entity.GetCamData(false);
  CSegment2DArray segments;
  // Adds nothing when CAM data, path or segments are lacking, so callers need not check the path
  // first.
  if (!cam || !path || !entity.GetSegments(segments, false, path)) return;
  const int16_t layer = LayerOf(toolpath);
  for (int i = 0; i < segments.GetSize(); ++i) {
    const CSegment2D& s = *segments.GetAt(i);
    // Ends are added for all segments and the start just for an open path. Three open segments
    // give four points; a closed path of four segments also gives four, because its last end is
    // the start, which would otherwise be added twice.
    if (i == 0 && !GkEdgeIsClosed(path)) AddDrillPoint(cam->MainPaths(), CPoint2D(s.startX, s.startY), layer);
    AddDrillPoint(cam->MainPaths(), CPoint2D(s.endX, s.endY), layer);
  }
}
