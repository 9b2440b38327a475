// Placing bridges on generated toolpath curves and the bridge operations of regions.
#include "cam/toolpaths/BridgePlacement.h"

#include <cmath>

#include "cam/toolpaths/Profiling.h"
#include "cam/toolpaths/Toolpath.h"
#include "drawing/geometry/EntityMeasure.h"
#include "drawing/geometry/PathQuery.h"
#include "drawing/model/Bridge.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/CurveCamData.h"
#include "drawing/model/RBKCurves.h"
#include "kernel/GkEdgeEval.h"

namespace {

double Distance(CPoint2D a, CPoint2D b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The bridge's nearest point on one curve: the nearer of the nearest foot on a piece of its path
// and its nearest vertex (a vertex as the span and parameter of its index). Near an inside corner
// of the contour the tool's path turns a corner that no foot on either neighbouring piece reaches:
// the corner itself is the nearest point, not a foot on some far piece.
bool ProjectOnCurve(const CCadEntity& curve, CPoint2D p, CPoint2D* point, int* span, double* param) {
  double angle = 0.0;
  CPoint2D foot;
  const bool onPiece = GetTangentAndParamAtPoint(curve, p.x, p.y, &foot.x, &foot.y, &angle, span, param);
  CPoint2D vertex;
  int index = 0;
  if (curve.FindNearestVertex(p.x, p.y, &vertex, &index) &&
      (!onPiece || Distance(vertex, p) < Distance(foot, p))) {
    *point = vertex;
    *span = index;
    *param = index;
    return true;
  }
  if (!onPiece) return false;
  *point = foot;
  return true;
}

// Moves a projection that lies nearer the curve's start than the bridge's half gap (L / 2 plus
// the clearance) to that distance along the curve from the start, or before the end when it lies
// in the curve's second half, so that the whole gap stays clear of the seam.
void ApplySeamRule(CBridge& bridge, const CCadEntity& curve, double clearance) {
  CPoint2D start;
  if (!curve.GetEndPointPt(0, &start)) return;
  const double half = bridge.m_dLength / 2 + clearance;
  if (!(Distance(bridge.m_ptProjection, start) < half)) return;
  const GkEdgeRef ref{bridge.m_dParam, bridge.m_nSpan};
  const double length = GetLength(curve);
  const double along = GkEdgeLengthBetween(curve.GetPath(1), nullptr, &ref);
  const double at = along <= length / 2 ? half : length - half;
  double x = 0.0, y = 0.0, angle = 0.0;
  if (!PointAtLength(curve, at, &x, &y, &angle)) return;
  CPoint2D moved;
  int span = 0;
  double param = 0.0;
  if (!ProjectOnCurve(curve, CPoint2D(x, y), &moved, &span, &param)) return;
  bridge.m_ptProjection = CPoint2D(moved.x, moved.y, bridge.m_ptProjection.flag);
  bridge.m_nSpan = span;
  bridge.m_dParam = param;
}

// The region's contour nearest to the point and the point's projection on it.
bool ProjectOnRegion(const CCadEntity& region, CPoint2D point, CPoint2D* projected, int* island) {
  *island = region.FindNearestIsland(point.x, point.y);
  const CCadEntity* contour = *island < 0 ? &region : region.GetIsland(*island);
  if (!contour) return false;
  double angle = 0.0;
  if (!GetTangentAtPoint(*contour, point.x, point.y, &projected->x, &projected->y, &angle)) return false;
  projected->flag = 1;
  return true;
}

CBridgeArray* RegionBridges(CCadEntity& e) {
  if (e.GetType() != KIND_REGION || !e.GetRegionData()) return nullptr;
  CCurveCamData* cam = e.GetCamData(false);
  return cam ? &cam->Bridges() : nullptr;
}

}  // namespace

void PlaceOnToolpath(CBridge& bridge, const CCadEntity& entity, double d, int toolpathId, double clearance) {
  bridge.m_bPlaced = 0;
  const CCurveCamData* cam = entity.GetCamData();
  if (!cam) return;
  const CRBKCurves& curves = cam->MainPaths();
  double best = (d + 1.0) * 10.0;
  for (int i = 0; i < curves.GetSize(); ++i) {
    const CCadEntity& curve = *curves.GetAt(i);
    if (curve.GetLayer() != static_cast<int16_t>(-toolpathId)) continue;
    CPoint2D point;
    int span = 0;
    double param = 0.0;
    if (!ProjectOnCurve(curve, bridge.m_ptPosition, &point, &span, &param)) continue;
    const double distance = Distance(bridge.m_ptPosition, point);
    if (!(distance < best)) continue;
    bridge.m_ptProjection = point;
    bridge.m_nCurveId = curve.GetId();
    bridge.m_nSpan = span;
    bridge.m_dParam = param;
    bridge.m_bConsumed = 0;
    best = distance;
  }
  // The projection of an earlier placement counts when this one found none, but only while its
  // curve is one of this toolpath's: a curve of another toolpath is never cut by this one, so a
  // bridge kept on it would lose its tab unnamed.
  const CCadEntity* curve = curves.FindById(bridge.m_nCurveId);
  if (!curve || curve->GetLayer() != static_cast<int16_t>(-toolpathId)) return;
  if (!(Distance(bridge.m_ptPosition, bridge.m_ptProjection) < 1.2 * d)) return;
  bridge.m_bPlaced = 1;
  ApplySeamRule(bridge, *curve, clearance);
}

void PlaceOnToolpath(CBridgeArray& bridges, const CCadEntity& entity, double d, int toolpathId,
                     double clearance) {
  for (int i = 0; i < bridges.GetSize(); ++i)
    PlaceOnToolpath(*bridges.GetAt(i), entity, d, toolpathId, clearance);
}

void PlaceForToolpath(CBridgeArray& bridges, const CCadEntity& entity, const CToolpath& toolpath,
                      const CRBKCurves& drawing) {
  bridges.ClearPlacement();
  // A fresh start: what another toolpath's placement left is not this one's.
  for (int i = 0; i < bridges.GetSize(); ++i) bridges.GetAt(i)->m_nCurveId = 0;
  const ProfilingDistances q = GetProfilingDistances(toolpath, drawing);
  const double search = 2 * q.T + MmToInchIf(toolpath.m_dAllowance, drawing.IsInch()) + q.W / 2;
  PlaceOnToolpath(bridges, entity, search, toolpath.m_nId, q.W / 2);
}

CBridge* TakeNextOnCurve(CBridgeArray& bridges, int32_t curveId) {
  CBridge* next = nullptr;
  for (int i = 0; i < bridges.GetSize(); ++i) {
    CBridge* b = bridges.GetAt(i);
    if (b->m_bPlaced && !b->m_bConsumed && b->m_nCurveId == curveId &&
        (!next || b->m_dParam < next->m_dParam))
      next = b;
  }
  if (next) next->m_bConsumed = 1;
  return next;
}

void CollectUnplacedBridges(const CToolpath& toolpath, const CRBKCurves& drawing,
                            std::vector<SUnplacedBridge>* out) {
  if (toolpath.m_nKind != kToolpathProfiling) return;
  for (const uint32_t id : toolpath.m_Items) {
    const CCadEntity* entity = drawing.FindById(static_cast<int32_t>(id));
    if (!entity || entity->IsDeleted() || !IsBridgedProfile(*entity, toolpath.m_nId)) continue;
    // This toolpath's own placement, whatever the toolpath computed last left on the entity.
    CBridgeArray bridges;
    bridges.Copy(entity->GetCamData()->Bridges(), false);
    PlaceForToolpath(bridges, *entity, toolpath, drawing);
    for (int i = 0; i < bridges.GetSize(); ++i) {
      const CBridge& b = *bridges.GetAt(i);
      if (!b.m_bPlaced) out->push_back({toolpath.m_strName, entity->GetId(), b.m_ptPosition});
    }
  }
}

int AddRegionBridge(CCadEntity& region, CPoint2D point, double L, double H) {
  CBridgeArray* bridges = RegionBridges(region);
  CPoint2D projected;
  int island = -1;
  if (!bridges || !ProjectOnRegion(region, point, &projected, &island)) return 0;
  bridges->Add(projected, L, H, -1);
  return 1;
}

int FindRegionBridge(CCadEntity& region, CPoint2D point, double maxDistance, bool select) {
  CBridgeArray* bridges = RegionBridges(region);
  return bridges ? bridges->FindNearest(point, maxDistance, select) : -1;
}

int MoveRegionBridge(CCadEntity& region, CPoint2D point, int index) {
  CBridgeArray* bridges = RegionBridges(region);
  CPoint2D projected;
  int island = -1;
  if (!bridges || !ProjectOnRegion(region, point, &projected, &island)) return 0;
  CBridge* bridge = bridges->GetAt(index);
  if (!bridge) return 0;
  bridge->m_ptPosition = projected;
  bridge->m_nIsland = island;
  bridge->m_bPlaced = 0;
  return 1;
}
