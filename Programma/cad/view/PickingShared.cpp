// Picking steps shared by the CAD and CAM views.
#include "cad/view/PickingShared.h"

#include <algorithm>

#include "drawing/model/EntityRelations.h"
#include "drawing/model/HitIndex.h"
#include "drawing/model/Layer.h"
#include "drawing/model/PointList.h"
#include "drawing/model/RBKCurves.h"

// Supplies the copying, toggling and polygon selection steps that views run on a drawing. Drags
// copy selected or gripped entities into a separate drawing, and an entity whose layer is locked
// or cannot be found is left out of them. Polygon selections share one candidate walk, which
// closes the points into a polyline, rejects by extents and hands the survivors to the test of the
// chosen mode. Results go into containers the caller owns, and the drag copies and id lists are
// appended to, so callers empty those first.
bool LayerLockedOrMissing(const CRBKCurves& drawing, const CCadEntity& e) {
  const CLayer* layer = drawing.GetEntityLayer(&e);
  return !layer || layer->m_bLock;
}

// Null means no copy was added or none could be fetched. The copy gets a fixed linetype,
// lineweight and colour and starts unselected, whatever the source had.
CCadEntity* AddDragCopy(CRBKCurves& drag, const CCadEntity& e, bool keepId) {
  CCadEntity* copy = nullptr;
  if (keepId) {
    // An entity with three active grips arrives here three times; the first call copies it and the
    // other two get null.
    if (drag.FindById(e.GetId())) return nullptr;
    copy = drag.GetAt(drag.InsertCopySorted(e));
  } else {
    copy = drag.GetAt(drag.AddCopy(e, nullptr, CRBKCurves::kKeepLayer));
  }
  if (!copy) return nullptr;
  copy->m_nLinetype = -3;
  copy->m_nLineweight = 0;
  copy->SetColor(0);
  copy->SetSelected(false, 0);
  return copy;
}

// Returns how many selected entities were locked, not how many were copied: with five selected and
// two locked, three ids are appended and the result is 2. The locked ones are deselected in the
// source drawing.
int CopySelectionForDrag(CRBKCurves& drawing, CRBKCurves& drag, std::vector<int32_t>& ids, bool keepIds) {
  int locked = 0;
  for (int i = 0; i < drawing.GetSize(); ++i) {
    CCadEntity* e = drawing.GetAt(i);
    if (!e || e->IsDeleted() || !e->IsSelected()) continue;
    if (LayerLockedOrMissing(drawing, *e)) {
      e->SetSelected(false, 0);
      ++locked;
      continue;
    }
    ids.push_back(e->GetId());
    AddDragCopy(drag, *e, keepIds);
  }
  return locked;
}

// Only primary grips are toggled. A grip already in the index is removed, a new one is added with
// the given point.
void ToggleGripHits(const CRBKCurves& drawing, const CGripHitLists& grips, CHitIndex& index, CPoint2D point) {
  for (size_t i = 0; i < grips.primaryIds.size(); ++i) {
    const CCadEntity* e = drawing.FindById(grips.primaryIds[i]);
    if (!e || LayerLockedOrMissing(drawing, *e)) continue;
    int found = 0;
    // The position serves both outcomes, as the record to remove or the place to insert, so the
    // index must not change between the search and its use.
    const int at = index.Find(e->GetId(), grips.primaryIndexes[i], &found);
    if (found)
      index.RemoveAt(at);
    else
      index.InsertRecord(at, e->GetId(), grips.primaryIndexes[i], point);
  }
}

// The position of a list in the table is the grip class passed to taken. Each id list must have an
// index list of the same length, since both are read at the same position.
int CopyGrippedForDrag(CRBKCurves& drawing, const CGripHitLists& grips, CRBKCurves& drag, CPickList& picks,
                       const std::function<void()>& locked,
                       const std::function<void(const CCadEntity& e, int gripClass, int grip)>& taken) {
  const std::vector<int32_t>* lists[3][2] = {{&grips.primaryIds, &grips.primaryIndexes},
                                             {&grips.secondaryIds, &grips.secondaryIndexes},
                                             {&grips.quarterIds, &grips.quarterIndexes}};
  int copies = 0;
  for (int list = 0; list < 3; ++list) {
    for (size_t i = 0; i < lists[list][0]->size(); ++i) {
      const CCadEntity* e = drawing.FindById((*lists[list][0])[i]);
      if (!e) continue;
      if (LayerLockedOrMissing(drawing, *e)) {
        if (locked) locked();
        continue;
      }
      // Entries are counted per grip, copies per entity: two usable grips on one entity add two
      // entries but one copy. The entry is added before taken runs.
      picks.AddEntry();
      if (AddDragCopy(drag, *e, true)) ++copies;
      if (taken) taken(*e, list, (*lists[list][1])[i]);
    }
  }
  return copies;
}

void BuildSelectionPolygon(const CPointList& points, CCadEntity& polygon) {
  polygon.Reset(false, false);
  for (int i = 0; i < points.GetSize(); ++i) polygon.AddPointPt(*points.GetAt(i));
  // Repeating the first point closes the outline, so four corners give five points.
  if (const CPoint2D* first = points.GetAt(0)) polygon.AddPointPt(*first);
  polygon.m_nKind = KIND_POLYLINE;
}

CExtents2D PolygonPointsBox(const CPointList& points) {
  CExtents2D box;
  for (int i = 0; i < points.GetSize(); ++i) {
    const CPoint2D& p = *points.GetAt(i);
    // The first point seeds the box, so its default values never enter the minimum and maximum.
    // Points (2, 5) and (-1, 3) give left -1, right 2, bottom 3, top 5; an empty list returns the
    // default box.
    if (i == 0) {
      box.Set(p.x, p.y, p.x, p.y);
      continue;
    }
    box.left = std::min(box.left, p.x), box.right = std::max(box.right, p.x);
    box.bottom = std::min(box.bottom, p.y), box.top = std::max(box.top, p.y);
  }
  return box;
}

namespace {

constexpr int kMinPolygonPoints = 4;

// Runs take on every candidate of a polygon selection; false with too few points.
template <typename Take>
bool ForPolygonCandidates(CRBKCurves& d, const CPointList& points, const std::vector<int>* among, Take take) {
  // False means the selection did not run; a run that takes nothing still returns true.
  if (points.GetSize() < kMinPolygonPoints) return false;
  CCadEntity polygon;
  BuildSelectionPolygon(points, polygon);
  const CExtents2D box = polygon.GetExtents();
  auto visit = [&](CCadEntity* e) {
    if (!e || e->IsDeleted() || e->GetType() == KIND_PRINT_AREA || !d.IsSelectableEntity(e)) return;
    // Cheap rejection by boxes before the costlier geometric tests in take.
    if (!e->GetExtents().Intersects(box)) return;
    take(polygon, box, *e);
  };
  // A null list walks the whole drawing, while an empty one visits nothing. A given list must
  // cover the polygon's box, or entities missing from it are skipped.
  if (among) {
    for (const int i : *among) visit(d.GetAt(i));
  } else {
    for (int i = 0; i < d.GetSize(); ++i) visit(d.GetAt(i));
  }
  return true;
}

// Without toggle an entity already selected stays selected; with it the state flips.
void Take(CCadEntity& e, bool toggle) { e.SetSelected(toggle ? !e.IsSelected() : true, 1); }

}  // namespace

bool SelectInsidePolygon(CRBKCurves& drawing, const CPointList& points, bool toggle,
                         const std::vector<int>* among) {
  return ForPolygonCandidates(drawing, points, among,
                              [&](const CCadEntity& polygon, const CExtents2D& box, CCadEntity& e) {
                                // The box test comes first so that IsInside runs only for entities
                                // whose extents fit within the polygon's.
                                if (box.ContainsRect(e.GetExtents()) && IsInside(polygon, e)) Take(e, toggle);
                              });
}

bool SelectCrossingPolygon(CRBKCurves& drawing, const CPointList& points, bool toggle,
                           const std::vector<int>* among) {
  return ForPolygonCandidates(drawing, points, among,
                              [&](const CCadEntity& polygon, const CExtents2D&, CCadEntity& e) {
                                CPointList crossings;
                                IntersectEntities(polygon, e, crossings);
                                // The inside test is needed as well, because an entity wholly
                                // within the polygon has no crossing with its outline.
                                if (crossings.GetSize() > 0 || IsInside(polygon, e)) Take(e, toggle);
                              });
}

bool CollectPolygonVertices(CRBKCurves& drawing, const CPointList& points, bool toggle, CHitIndex& index,
                            const std::vector<int>* among) {
  const bool done = ForPolygonCandidates(drawing, points, among,
                                         [&](const CCadEntity& polygon, const CExtents2D&, CCadEntity& e) {
                                           // Entities already selected are passed over, as are
                                           // those without vertex grips.
                                           if (!e.IsSelected() && e.HasVertexGrips())
                                             e.CollectGripsInside(polygon, toggle ? 1 : 0, index);
                                         });
  // Pruning follows a completed walk; with too few points the index stays untouched.
  if (done) drawing.PruneVertexHits(index);
  return done;
}
