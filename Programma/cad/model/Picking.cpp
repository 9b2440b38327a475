// Picking over a whole drawing: the entity under the cursor, the only entity under it, and every
// entity under it with the position of the nearest point.
#include "cad/model/NameTable.h"
#include "cad/model/RBKCurves.h"
#include "kernel/GkEdgeEval.h"

namespace {

// Whether the entity's drawn course passes within the aperture of (x, y); the segment index and
// path parameter of the nearest point go to the outputs (each optional).
bool HitEntity(CCadEntity& entity, double x, double y, double aperture, int* segment, double* param) {
  GkEdge* path = entity.GetPath(0);
  if (!path) return false;
  // The box test first: most entities of a large drawing lie far from the cursor.
  if (x < path->box.xmin - aperture || x > path->box.xmax + aperture || y < path->box.ymin - aperture ||
      y > path->box.ymax + aperture)
    return false;
  const GkPoint q{x, y};
  GkEdgeRef ref{0.0, 0};
  double dist = 0.0;
  if (!GkEdgeNearestPoint(path, &q, aperture, &ref, &dist)) return false;
  if (segment) *segment = ref.span;
  if (param) *param = ref.param;
  return true;
}

}  // namespace

bool CRBKCurves::IsPickableEntity(const CCadEntity* entity) const {
  return (entity->m_wFlags & ENTITY_DRAWN) && !entity->IsDeleted() && entity->GetType() != KIND_PRINT_AREA &&
         IsSelectableEntity(entity);
}

CCadEntity* CRBKCurves::FindEntityAt(double x, double y, double aperture, bool selectedOnly, int* segment,
                                     double* param) {
  for (const EntityPtr& e : m_entities) {
    if (selectedOnly && !e->IsSelected()) continue;
    if (e->IsDeleted() || e->GetType() == KIND_PRINT_AREA || !IsSelectableEntity(e.get())) continue;
    if (HitEntity(*e, x, y, aperture, segment, param)) return e.get();
  }
  return nullptr;
}

CCadEntity* CRBKCurves::FindOnlyEntityAt(double x, double y, double aperture) {
  CCadEntity* only = nullptr;
  for (const EntityPtr& e : m_entities) {
    if (!IsPickableEntity(e.get())) continue;
    if (m_bMaterialBlockIsId1 && e->GetId() == 1) continue;
    if (!HitEntity(*e, x, y, aperture, nullptr, nullptr)) continue;
    if (only) return nullptr;
    only = e.get();
  }
  LimitGrips(10);
  return only;
}

int CRBKCurves::PickAll(double x, double y, double aperture, std::vector<int32_t>& ids, std::vector<int>* segments,
                        CPointList* params, std::vector<int>* kinds, bool selectedOnly) {
  ids.clear();
  if (segments) segments->clear();
  if (params) params->RemoveAll();
  if (kinds) kinds->clear();
  for (const EntityPtr& e : m_entities) {
    if (!IsPickableEntity(e.get()) || (selectedOnly && !e->IsSelected())) continue;
    int segment = 0;
    double param = 0.0;
    if (!HitEntity(*e, x, y, aperture, &segment, &param)) continue;
    ids.push_back(e->GetId());
    if (segments) segments->push_back(segment);
    if (params) params->Add(CPoint2D(param, 0.0, 1));
    if (kinds) kinds->push_back(e->GetType());
  }
  return static_cast<int>(ids.size());
}
