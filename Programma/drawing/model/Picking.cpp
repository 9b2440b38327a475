// The hit test of one entity, and picking over a whole drawing with it: the entity under the cursor,
// the only entity under it, and every entity under it with the position of the nearest point.
#include <cmath>
#include <functional>
#include <vector>

#include "drawing/model/AngularDimData.h"
#include "drawing/model/DimStyle.h"
#include "drawing/model/DimensionData.h"
#include "drawing/model/EntityRelations.h"
#include "drawing/model/HitIndex.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/Transform2D.h"
#include "drawing/model/XRefData.h"
#include "kernel/GkEdgeEval.h"

namespace {

// The kernel's nearest-point test of one path; the hit's segment and parameter go to ref.
bool NearPath(const GkEdge* path, double x, double y, double tolerance, GkEdgeRef* ref) {
  const GkPoint q = {x, y};
  double dist = 0.0;
  return GkEdgeNearestPoint(path, &q, tolerance, ref, &dist);
}

// The centre of the measured arc, the angle or the circle of an arc, angular or radial dimension.
bool DimensionCentre(const CCadEntity& e, CPoint2D* centre) {
  if (const CArcDimData* d = e.GetArcDimData())
    *centre = d->m_ptCentre;
  else if (const CAngularDimData* d = e.GetAngularDimData())
    *centre = d->m_ptCenter;
  else if (const CRadialDimData* d = e.GetRadialDimData())
    *centre = d->m_ptCenter;
  else
    return false;
  return true;
}

}  // namespace

int CCadEntity::HitTest(double x, double y, double tolerance, int probeAround, int* segment,
                        double* param) const {
  if (segment) *segment = -1;
  if (param) *param = 0.0;
  const GkEdge* path = GetPath(0);
  if (!path) return 0;
  if (m_nKind == KIND_POINT && m_dPointCachedSize >= tolerance) tolerance = m_dPointCachedSize;

  if (m_nKind == KIND_TEXT || m_nKind == KIND_PATH_TEXT || m_nKind == KIND_ATTRIBUTE) {
    // Texts are hit where they are inked, inside their box; the path test does not count.
    CExtents2D box = GetExtents();
    box.Inflate(tolerance, tolerance);
    if (!box.ContainsPoint(x, y)) return 0;
    if (m_nKind != KIND_PATH_TEXT && !ContainsPoint(*this, CPoint2D(x, y))) return 0;
    return HitTestTextPixels(x, y, tolerance) ? 1 : 0;
  }

  // Nothing beyond the path's box widened by the probes, the tolerance and the 0.001 margin of
  // the extents test can hit: most entities of a large drawing are refused here. A dimension's
  // label may lie outside its path, so its box is its extents.
  const double reach = 2.0 * tolerance + 0.001;
  // Arc, angular and radial dimensions are picked at their centre too, where nothing is drawn
  // and which may lie outside their extents.
  if (CPoint2D c; DimensionCentre(*this, &c) && std::fabs(x - c.x) + std::fabs(y - c.y) < tolerance) return 1;
  if (IsDimension()) {
    CExtents2D box = GetExtents();
    box.Inflate(reach, reach);
    if (!box.ContainsPoint(x, y)) return 0;
  } else if (x < path->box.xmin - reach || x > path->box.xmax + reach || y < path->box.ymin - reach ||
             y > path->box.ymax + reach) {
    return 0;
  }

  if (m_nKind == KIND_XREF || m_nKind == KIND_BLOCK_INSERT) {
    // A reference or an insert is hit only where one of its drawing's entities is, not on its
    // frame.
    CExtents2D box = GetExtents();
    box.Inflate(tolerance, tolerance);
    CRBKCurves* drawing = m_nKind == KIND_XREF ? GetXRefDrawing() : GetBlockInsertBody();
    if (!box.ContainsPoint(x, y) || !drawing) return 0;
    double local[2] = {x, y};
    double localTolerance = tolerance;
    if (m_nKind == KIND_XREF && GetXRefData()->m_bShared) {
      // A shared drawing keeps its file's coordinates: the point goes there instead.
      CTransform2D toLocal = GetXRefPlacement();
      const double scale = std::sqrt(std::fabs(toLocal.Determinant()));
      if (!toLocal.Invert() || scale <= 0.0) return 0;
      toLocal.TransformXY(local);
      localTolerance = tolerance / scale;
    }
    return drawing->FindEntityAt(local[0], local[1], localTolerance, false, nullptr, nullptr) ? 1 : 0;
  }

  GkEdgeRef ref{0.0, -1};
  bool hit = false;
  if (probeAround) {
    const double probes[4][2] = {
        {x + tolerance, y}, {x - tolerance, y}, {x, y + tolerance}, {x, y - tolerance}};
    for (const auto& p : probes)
      if ((hit = NearPath(path, p[0], p[1], tolerance, &ref))) break;
  } else {
    hit = NearPath(path, x, y, tolerance, &ref);
  }

  bool byPath = hit;
  if (!hit && (kFramedKinds.Contains(m_nKind) || m_nKind == KIND_DIM_TOLERANCE)) {
    // A picture, an RTF text or a tolerance frame is hit anywhere inside its frame.
    CExtents2D box = GetExtents();
    box.Inflate(tolerance, tolerance);
    hit = box.ContainsPoint(x, y) && ContainsPoint(*this, CPoint2D(x, y));
  }
  if (!hit && m_nKind == KIND_REGION) {
    int offset = GetPathSegmentCount(const_cast<GkEdge*>(path));
    for (int i = 0; i < GetIslandCount() && !hit; ++i) {
      GkEdge* island = GetIsland(i)->GetPath(0);
      if (!island) continue;
      if (NearPath(island, x, y, tolerance, &ref)) {
        hit = byPath = true;
        ref.span += offset;
      }
      offset += GetPathSegmentCount(island);
    }
    if (!hit) {
      CExtents2D box = GetExtents();
      box.Inflate(tolerance, tolerance);
      hit = box.ContainsPoint(x, y) && ContainsPoint(*this, CPoint2D(x, y));
    }
  }
  if (!hit && IsDimension()) {
    // Inside the label's box, or on its outline when the style frames the label; a leader's or a
    // tolerance frame's generated annotation where one of its parts is hit.
    const CDimensionData* dim = GetDimensionData();
    const GkEdge* frame = dim && m_nKind != KIND_DIM_LEADER ? dim->m_pTextFrame.get() : nullptr;
    if (frame) {
      GkEdgeRef outline{0.0, -1};
      hit = PathContainsPoint(*this, frame, CPoint2D(x, y)) ||
            (dim->m_pStyle && dim->m_pStyle->m_bTextFrame && NearPath(frame, x, y, tolerance, &outline));
    }
    if (!hit && dim && dim->m_pParts && (m_nKind == KIND_DIM_LEADER || m_nKind == KIND_DIM_TOLERANCE)) {
      for (int i = 0; i < dim->m_pParts->GetSize() && !hit; ++i) {
        const CCadEntity* part = dim->m_pParts->GetAt(i);
        const CExtents2D box = part ? part->GetExtents() : CExtents2D();
        hit = part && box.ContainsPoint(x, y);
      }
    }
  }
  if (hit && byPath) {
    if (segment) *segment = ref.span;
    if (param) *param = ref.param;
  }
  return hit ? 1 : 0;
}

bool CRBKCurves::IsPickableEntity(const CCadEntity* entity) const {
  return (entity->m_wFlags & ENTITY_DRAWN) && !entity->IsDeleted() && entity->GetType() != KIND_PRINT_AREA &&
         IsSelectableEntity(entity);
}

void CRBKCurves::ForEachAmong(const std::vector<int>* among,
                              const std::function<bool(CCadEntity&)>& step) const {
  if (!among) {
    for (const EntityPtr& e : m_entities)
      if (!step(*e)) return;
    return;
  }
  for (const int i : *among)
    if (i >= 0 && i < GetSize() && !step(*m_entities[static_cast<size_t>(i)])) return;
}

CCadEntity* CRBKCurves::FindEntityAt(double x, double y, double aperture, bool selectedOnly, int* segment,
                                     double* param, const std::vector<int>* among) {
  CCadEntity* found = nullptr;
  ForEachAmong(among, [&](CCadEntity& e) {
    if (selectedOnly && !e.IsSelected()) return true;
    if (e.IsDeleted() || e.GetType() == KIND_PRINT_AREA || !IsSelectableEntity(&e)) return true;
    if (!e.HitTest(x, y, aperture, 0, segment, param)) return true;
    found = &e;
    return false;
  });
  return found;
}

CCadEntity* CRBKCurves::FindOnlyEntityAt(double x, double y, double aperture) {
  CCadEntity* only = nullptr;
  for (const EntityPtr& e : m_entities) {
    if (!IsPickableEntity(e.get())) continue;
    if (m_bMaterialBlockIsId1 && e->GetId() == 1) continue;
    if (!e->HitTest(x, y, aperture, 0)) continue;
    if (only) return nullptr;
    only = e.get();
  }
  LimitGrips(10);
  return only;
}

int CRBKCurves::PickAll(double x, double y, double aperture, std::vector<int32_t>& ids,
                        std::vector<int>* segments, CPointList* params, std::vector<int>* kinds,
                        bool selectedOnly, const std::vector<int>* among) {
  ids.clear();
  if (segments) segments->clear();
  if (params) params->RemoveAll();
  if (kinds) kinds->clear();
  ForEachAmong(among, [&](CCadEntity& e) {
    if (!IsPickableEntity(&e) || (selectedOnly && !e.IsSelected())) return true;
    int segment = 0;
    double param = 0.0;
    if (!e.HitTest(x, y, aperture, 0, &segment, &param)) return true;
    ids.push_back(e.GetId());
    if (segments) segments->push_back(segment);
    if (params) params->Add(CPoint2D(param, 0.0, 1));
    if (kinds) kinds->push_back(e.GetType());
    return true;
  });
  return static_cast<int>(ids.size());
}

namespace {

bool ShowsGripsForSearch(const CCadEntity& e) { return e.IsGripSelected() && e.IsPickable(); }

}  // namespace

CCadEntity* CRBKCurves::FindGripAt(double x, double y, double aperture, int* primaryOut, int* secondaryOut,
                                   int* quarterOut, double* xOut, double* yOut,
                                   const CRenderContext* context) {
  // The grip flags first: the layer lookup of IsSelectableEntity is the dearer test.
  for (const EntityPtr& e : m_entities) {
    if (!ShowsGripsForSearch(*e) || !IsSelectableEntity(e.get())) continue;
    if (e->FindGripAt(x, y, aperture, primaryOut, secondaryOut, quarterOut, xOut, yOut, context))
      return e.get();
  }
  return nullptr;
}

int CRBKCurves::CollectGripsAt(double x, double y, double aperture, CGripHitLists& hits, double* xOut,
                               double* yOut, const CRenderContext* context) {
  hits = CGripHitLists();
  bool any = false;
  for (const EntityPtr& e : m_entities) {
    if (!ShowsGripsForSearch(*e) || !IsSelectableEntity(e.get())) continue;
    if (e->CollectGripsAt(x, y, aperture, hits, xOut, yOut, context)) any = true;
  }
  if (!hits.secondaryIds.empty()) {
    hits.primaryIds.clear();
    hits.primaryIndexes.clear();
  }
  if (!hits.secondaryIds.empty() || !hits.primaryIds.empty()) {
    hits.quarterIds.clear();
    hits.quarterIndexes.clear();
  }
  return any ? 1 : 0;
}
