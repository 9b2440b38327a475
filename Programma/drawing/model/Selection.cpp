// Selection over a whole drawing: select, deselect, invert, window and crossing selection, the
// grip limit and counting, all kept in the entities' flags.
#include <memory>

#include "drawing/model/CurveCamData.h"
#include "drawing/model/EntityEdge.h"
#include "drawing/model/HitIndex.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/RBKCurves.h"
#include "kernel/GkIntersect.h"
#include "shell/Globals.h"

namespace {

// Changes and counts the selection by walking the drawing's entities and asking each for its
// state; no separate list of selected entities is kept here. Selecting passes through
// IsSelectableEntity in SelectAll, SelectByWindow and the bridge methods, which combines the
// layer's state with the kind filter. Window selection tries containment first, then the border
// crossing test, and ends in LimitGrips. Bridges carry their own selection in an entity's CAM
// data, reached through the entity that holds them.
bool IsPrintSheet(const CCadEntity* e) { return e->GetType() == KIND_PRINT_AREA; }

// Whether the entity's drawn course crosses the border of the window. The course is flattened
// within the drawing tolerance and each chord is tested against the four sides.
bool CrossesWindowBorder(CCadEntity& entity, const CExtents2D& window) {
  // Comparing extents first is cheap and spares the flattening of curves that cannot reach the
  // window.
  CExtents2D overlap;
  if (!overlap.Intersect(entity.GetExtents(), window)) return false;
  GkEdge* path = entity.GetPath(0);
  if (!path) return false;
  // The flattened copy belongs to this function and is released on every return, while the path
  // itself is not released here.
  GkEdgePtr flat(CurveToPolyline(path, g_dDrawingTolerance));
  CPointList vertices;
  if (!flat || !entity.GetVertices(vertices, flat.get()) || vertices.GetSize() < 2) return false;
  // The first corner is repeated at the end so that side i runs from corner i to corner i + 1
  // without a wrap-around.
  const GkPoint corners[5] = {{window.left, window.bottom},
                              {window.right, window.bottom},
                              {window.right, window.top},
                              {window.left, window.top},
                              {window.left, window.bottom}};
  for (int i = 1; i < vertices.GetSize(); ++i) {
    const CPoint2D* a = vertices.GetAt(i - 1);
    const CPoint2D* b = vertices.GetAt(i);
    const GkPoint p0{a->x, a->y}, p1{b->x, b->y};
    for (int side = 0; side < 4; ++side)
      if (GkSegmentsCross(&p0, &p1, &corners[side], &corners[side + 1])) return true;
  }
  return false;
}

}  // namespace

// An entity whose layer cannot be found counts as not selectable. A filter of -1 lets all kinds
// through; other values are read as a bit mask of kinds.
bool CRBKCurves::IsSelectableEntity(const CCadEntity* entity) const {
  const CLayer* layer = GetEntityLayer(entity);
  if (!layer || !layer->IsSelectable()) return false;
  return m_nKindFilter == -1 || entity->MatchesKindMask(static_cast<uint32_t>(m_nKindFilter));
}

CCadEntity* CRBKCurves::GetFirstSelected() const {
  for (const EntityPtr& e : m_entities)
    if (e->IsSelected()) return e.get();
  return nullptr;
}

// Print sheets and kinds of zero or below are left out, so this can be 0 while GetFirstSelected
// still returns an entity.
int CRBKCurves::CountSelected() const {
  int n = 0;
  for (const EntityPtr& e : m_entities)
    if (e->IsSelected() && !IsPrintSheet(e.get()) && e->GetType() > 0) ++n;
  return n;
}

int CRBKCurves::CountSelectedOfKind(int kind) const {
  int n = 0;
  for (const EntityPtr& e : m_entities)
    if (e->IsSelected() && e->GetType() == kind) ++n;
  return n;
}

int CRBKCurves::CountSelectedInMask(uint32_t mask) const {
  int n = 0;
  for (const EntityPtr& e : m_entities)
    if (e->IsSelected() && e->MatchesKindMask(mask)) ++n;
  return n;
}

// Counts entities whether selected or not, so deleted ones have to be skipped explicitly.
int CRBKCurves::CountOfKind(int kind) const {
  int n = 0;
  for (const EntityPtr& e : m_entities)
    if (!e->IsDeleted() && e->GetType() == kind) ++n;
  return n;
}

int CRBKCurves::CountInMask(uint32_t mask) const {
  int n = 0;
  for (const EntityPtr& e : m_entities)
    if (!e->IsDeleted() && e->MatchesKindMask(mask)) ++n;
  return n;
}

void CRBKCurves::DeselectAllButKind(int kind) {
  for (const EntityPtr& e : m_entities)
    if (e->IsSelected() && e->GetType() != kind) e->SetSelected(false, 1);
}

void CRBKCurves::DeselectOutsideMask(uint32_t mask) {
  for (const EntityPtr& e : m_entities)
    if (e->IsSelected() && !e->MatchesKindMask(mask)) e->SetSelected(false, 1);
}

void CRBKCurves::DeselectUnselectable() {
  for (const EntityPtr& e : m_entities)
    if (e->IsSelected() && !IsSelectableEntity(e.get())) e->SetSelected(false, 0);
}

// The result is the size of the entity list, including the entities skipped here, not the number
// selected.
int CRBKCurves::SelectAll(bool on, int mode) {
  for (const EntityPtr& e : m_entities) {
    if (e->IsDeleted() || IsPrintSheet(e.get())) continue;
    // Only selecting is restricted: an entity whose layer has since become unselectable can still
    // be deselected.
    if (on && !IsSelectableEntity(e.get())) continue;
    e->SetSelected(on, mode);
    // Deselecting an entity also deselects its bridges; selecting it leaves their state alone.
    if (!on)
      if (CCurveCamData* cam = e->GetCamData(false)) cam->Bridges().SelectAll(false);
  }
  return GetSize();
}

int CRBKCurves::CountSelectedBridges() const {
  int count = 0;
  for (const EntityPtr& e : m_entities)
    if (const CCurveCamData* cam = e->GetCamData()) count += cam->Bridges().GetSelectedCount();
  return count;
}

void CRBKCurves::SelectAllBridges(bool on) {
  for (const EntityPtr& e : m_entities) {
    CCurveCamData* cam = e->GetCamData(false);
    if (!cam || e->IsDeleted() || IsPrintSheet(e.get())) continue;
    if (on && !IsSelectableEntity(e.get())) continue;
    cam->Bridges().SelectAll(on);
  }
}

// The window's overlap with the entity's extents only decides which entities are asked; the
// bridges are then tested one by one against the original corners by their own list.
void CRBKCurves::SelectBridgesInWindow(CPoint2D corner1, CPoint2D corner2) {
  CExtents2D window;
  window.SetFromPoints(corner1, corner2);
  for (const EntityPtr& e : m_entities) {
    CCurveCamData* cam = e->GetCamData(false);
    if (!cam || e->IsDeleted() || IsPrintSheet(e.get()) || !IsSelectableEntity(e.get())) continue;
    if (e->GetExtents().Intersects(window)) cam->Bridges().SelectInWindow(corner1, corner2);
  }
}

void CRBKCurves::SelectLayer(int16_t layer, bool on, int mode) {
  for (const EntityPtr& e : m_entities) {
    if (e->IsDeleted() || IsPrintSheet(e.get())) continue;
    if (on && e->GetLayer() != layer) continue;
    e->SetSelected(on, mode);
  }
}

void CRBKCurves::InvertSelection() {
  for (const EntityPtr& e : m_entities)
    if (!IsPrintSheet(e.get())) e->SetSelected(!e->IsSelected(), 1);
  LimitGrips(10);
}

void CRBKCurves::SelectByWindow(const CExtents2D& window, bool insideOnly, bool toggle, int mode) {
  for (const EntityPtr& e : m_entities) {
    if (e->IsDeleted() || IsPrintSheet(e.get()) || !IsSelectableEntity(e.get())) continue;
    // Containment needs only the extents, so the costlier crossing test runs just for entities
    // that are not wholly inside, and only when crossing counts.
    bool taken = window.ContainsRect(e->GetExtents());
    // Crossing: an entity that encloses the window without touching its border stays out.
    if (!taken && !insideOnly) taken = CrossesWindowBorder(*e, window);
    if (!taken) continue;
    // Without toggle, taken entities are selected and the rest keep their state, so successive
    // windows add up.
    e->SetSelected(toggle ? !e->IsSelected() : true, mode);
  }
  LimitGrips(10);
}

// The limit is all or nothing: with a limit of 10, ten gripped entities are left as they are,
// while eleven are all set again with mode 0, not just the eleventh. They stay selected.
void CRBKCurves::LimitGrips(int limit) {
  std::vector<CCadEntity*> gripped;
  for (const EntityPtr& e : m_entities)
    if (e->IsGripSelected()) gripped.push_back(e.get());
  if (gripped.empty() || static_cast<int>(gripped.size()) <= limit) return;
  for (CCadEntity* e : gripped) e->SetSelected(true, 0);
}

// Applies the mode to entities that are already selected; the selection does not grow.
void CRBKCurves::SelectAllGrips(int mode) {
  for (const EntityPtr& e : m_entities)
    if (e->IsSelected()) e->SetSelected(true, mode);
}

void CRBKCurves::SetAllModified(bool on) {
  for (const EntityPtr& e : m_entities) e->SetModified(on);
}

// Gathers grips of entities that are not selected yet; the window must overlap their extents in a
// non-empty rectangle. The final pruning goes over the whole index, including entries that were in
// it before the call.
void CRBKCurves::CollectVerticesInWindow(const CExtents2D& window, bool toggle, CHitIndex& index) const {
  for (const EntityPtr& e : m_entities) {
    if (e->IsDeleted() || e->IsSelected() || !e->HasVertexGrips() || !IsSelectableEntity(e.get())) continue;
    CExtents2D overlap;
    if (!overlap.Intersect(e->GetExtents(), window) || overlap.IsEmpty()) continue;
    e->CollectGripsInRect(window, toggle ? 1 : 0, index);
  }
  PruneVertexHits(index);
}

// Drops hits whose entity no longer exists or is selected. The verdict is kept for a run of equal
// ids, so neighbouring hits of one entity share a lookup; order affects only speed. With ids 5, 5,
// 7 and entity 5 selected, only the hit of 7 remains.
void CRBKCurves::PruneVertexHits(CHitIndex& index) const {
  int32_t runId = 0;
  bool drop = false;
  for (int i = 0; i < index.GetSize();) {
    const int32_t id = index.GetAt(i)->nEntityId;
    // The test for i == 0 forces a lookup for the first hit, whose id could equal the initial
    // runId of 0.
    if (i == 0 || id != runId) {
      runId = id;
      const CCadEntity* e = FindById(id);
      drop = !e || e->IsSelected();
    }
    // After a removal the next hit moves into position i, so i advances only when a hit is kept.
    if (drop)
      index.RemoveAt(i);
    else
      ++i;
  }
}
