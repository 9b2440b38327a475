// Transforms of the selection and appended drag copies as undo steps.
#include "documents/TransformSelection.h"

#include <cmath>

#include "documents/DocCadData.h"
#include "documents/DocumentGuard.h"
#include "documents/UndoStack.h"
#include "drawing/geometry/PolylineRework.h"
#include "drawing/geometry/VertexEdit.h"
#include "drawing/model/FiniteGeometry.h"
#include "drawing/model/HitIndex.h"
#include "drawing/model/RBKCurves.h"

namespace {

// The undo kind of a transform made in place.
int UndoKindOf(const CSelectionTransform& t) {
  switch (t.kind) {
    case CSelectionTransform::kMove:
      return UNDO_MOVE;
    case CSelectionTransform::kRotate:
      return UNDO_ROTATE;
    case CSelectionTransform::kScale:
      return t.scaleByFactor ? UNDO_SCALE : UNDO_CHANGE_WITH_ERASE;
    case CSelectionTransform::kMirror:
      return UNDO_MIRROR;
  }
  return UNDO_UNSPECIFIED;
}

// The parameters an undo of the kind reads back.
void StoreParameters(CUndoRecord& record, const CSelectionTransform& t) {
  // A scale without scaleByFactor stores nothing here: its undo reads back the saved entity states
  // and needs no parameters.
  switch (t.kind) {
    case CSelectionTransform::kMove:
      record.m_dValue1 = t.dx;
      record.m_dValue2 = t.dy;
      break;
    case CSelectionTransform::kRotate:
      record.m_dValue1 = t.angle;
      record.m_pt1 = t.centre;
      break;
    case CSelectionTransform::kMirror:
      record.m_pt1 = t.p1;
      record.m_pt2 = t.p2;
      break;
    case CSelectionTransform::kScale:
      if (t.scaleByFactor) {
        record.m_dValue1 = t.factor;
        record.m_pt1 = t.centre;
      }
      break;
  }
}

}  // namespace

void ApplySelectionTransform(CCadEntity& e, const CSelectionTransform& t) {
  switch (t.kind) {
    case CSelectionTransform::kMove:
      e.Move(t.dx, t.dy);
      break;
    case CSelectionTransform::kRotate:
      e.Rotate(t.centre, t.angle);
      break;
    case CSelectionTransform::kScale:
      e.Scale(t.centre, t.factor);
      break;
    case CSelectionTransform::kMirror:
      e.Mirror(t.p1, t.p2);
      break;
  }
}

namespace {

// Whether the entity lies within the kernel's largest coordinate.
bool WithinLargestCoordinate(const CCadEntity& e) {
  const CExtents2D box = e.GetExtents();
  // The negated comparison also refuses NaN, for which every comparison is false; a plain
  // greater-than test would let it pass.
  for (const double v : {box.left, box.right, box.bottom, box.top})
    if (!(std::fabs(v) <= GK_COORD_LIMIT)) return false;
  return true;
}

}  // namespace

bool TransformKeepsFinite(CRBKCurves& drawing, const CSelectionTransform& t) {
  // The transform's own numbers first: a displacement between two far points may not be finite.
  for (const double v :
       {t.dx, t.dy, t.centre.x, t.centre.y, t.angle, t.factor, t.p1.x, t.p1.y, t.p2.x, t.p2.y})
    if (!std::isfinite(v)) return false;
  // Each selected live entity is transformed on a scratch copy, so a refusal at the last one still
  // leaves the drawing as it was. An entity that is already beyond the limit does not cause a
  // refusal by its size alone, which lets the user move it back.
  for (int i = 0; i < drawing.GetSize(); ++i) {
    const CCadEntity* e = drawing.GetAt(i);
    if (!e->IsSelected() || e->IsDeleted()) continue;
    CCadEntity trial;
    trial.CopyFrom(*e);
    ApplySelectionTransform(trial, t);
    // Every kind alike: past the largest coordinate neither the kernel nor the view can work.
    if (!EditKeepsStorable(*e, trial) || (!WithinLargestCoordinate(trial) && WithinLargestCoordinate(*e)))
      return false;
  }
  return true;
}

// Works in the order begin step, record, transform, store parameters. It does no check of the
// numbers itself; TransformKeepsFinite is the separate test for that and has to run before this,
// while the drawing is still unchanged.
int TransformSelection(const CSelectionEditTarget& target, const CSelectionTransform& t) {
  CRBKCurves& drawing = target.drawing;
  drawing.SetAllModified(false);
  const int count = drawing.CountSelected();
  // The step must begin before the pending record is fetched and filled, because
  // AddTransformedEntity decides by the record's kind whether an entity's state has to be saved.
  if (!t.copy) target.beginStep(UndoKindOf(t));
  CUndoRecord& record = target.pending();
  {
    CReadScope reading(target.guard);
    // Copies go after the entities walked; they are never selected, so they are not walked.
    const int size = drawing.GetSize();
    // The size is fixed before the loop. With copy, AddNew makes the array grow, and a live bound
    // would also visit the new entities.
    for (int i = 0; i < size; ++i) {
      CCadEntity* e = drawing.GetAt(i);
      if (!e->IsSelected()) continue;
      if (t.copy) {
        CCadEntity* copy = drawing.AddNew(nullptr);
        // AddNew may have moved the array: the source is found again by index.
        copy->CopyFrom(*drawing.GetAt(i));
        ApplySelectionTransform(*copy, t);
        copy->SetSelected(false, 0);
        continue;
      }
      // Both branches record the entity before it is transformed below; afterwards the old
      // coordinates would be gone. The count serves only to size the snapshot when its file is
      // first made.
      if (t.kind == CSelectionTransform::kScale && !t.scaleByFactor)
        record.SaveEntityBefore(*e, count);
      else
        record.AddTransformedEntity(*e, count);
      ApplySelectionTransform(*e, t);
    }
  }
  // The parameters apply to the whole step, so they are stored once. Undo uses them negated or
  // inverted, and redo uses them as they are.
  if (!t.copy) StoreParameters(record, t);
  drawing.InvalidateExtents();
  return count;
}

int AppendDragDrawing(const CSelectionEditTarget& target, CRBKCurves& drag) {
  target.drawing.SetAllModified(false);
  // Deselecting the drag drawing first means that its copies do not arrive selected. This changes
  // the caller's drag drawing too.
  drag.SelectAll(false, 0);
  CReadScope reading(target.guard);
  return target.drawing.Append(drag, false, nullptr, false);
}

namespace {

// Binds the generic edits to a document model. Both functions hold the model by reference, so the
// target must not outlive it; the callers here use it only within one call.
CSelectionEditTarget TargetOf(CDocCadData& model) {
  return {model.GetDrawing(), model, [&model](int kind) { model.BeginUndoStep(kind); },
          [&model]() -> CUndoRecord& {
            // Copies begin no step of their own, so there may be no pending record yet. This call
            // has to leave one, since the next line dereferences it.
            if (!model.m_pPendingUndo) model.DiscardPendingUndo();
            return *model.m_pPendingUndo;
          }};
}

}  // namespace

int TransformSelection(CDocCadData& model, const CSelectionTransform& t) {
  return TransformSelection(TargetOf(model), t);
}

int AppendDragDrawing(CDocCadData& model, CRBKCurves& drag) {
  return AppendDragDrawing(TargetOf(model), drag);
}

STransformTextIds TransformTextIds(const CSelectionTransform& t) {
  switch (t.kind) {
    case CSelectionTransform::kRotate:
      return t.copy ? STransformTextIds{63475, 63476} : STransformTextIds{63471, 63472};
    case CSelectionTransform::kScale:
      return t.copy ? STransformTextIds{63483, 63485} : STransformTextIds{63484, 63486};
    case CSelectionTransform::kMirror:
      return t.copy ? STransformTextIds{63701, 63702} : STransformTextIds{63096, 63097};
    case CSelectionTransform::kMove:
      // A move has one pair of ids for both the in-place and the copy form, so it leaves the
      // switch and uses the return below.
      break;
  }
  return {62943, 62942};
}

// Runs in two passes: the first tries every stretch on a scratch copy, the second records and
// applies them. Joining the passes would leave earlier entities changed, and a step begun, when a
// later one is refused.
int StretchVertexGroups(const CSelectionEditTarget& target, const CVertexGroups& vertices, double dx,
                        double dy, bool mergeCoincident) {
  CRBKCurves& drawing = target.drawing;
  if (!std::isfinite(dx) || !std::isfinite(dy)) return -1;
  for (const auto& [id, indexes] : vertices)
    if (const CCadEntity* e = drawing.FindById(id); e && !e->IsDeleted()) {
      CCadEntity trial;
      trial.CopyFrom(*e);
      StretchVertices(trial, dx, dy, indexes);
      if (!EditKeepsStorable(*e, trial)) return -1;
    }
  drawing.SetAllModified(false);
  target.beginStep(UNDO_CHANGE);
  CUndoRecord& record = target.pending();
  int moved = 0;
  CReadScope reading(target.guard);
  for (const auto& [id, indexes] : vertices) {
    CCadEntity* e = drawing.FindById(id);
    if (!e || e->IsDeleted()) continue;
    // The first call makes the snapshot file, sized by the number of groups, and later calls
    // append to it. It must come before the stretch, which overwrites the vertices.
    record.SaveEntityBefore(*e, static_cast<int>(vertices.size()));
    StretchVertices(*e, dx, dy, indexes);
    // Merging may remove vertices, so it waits until all of the entity's listed vertices have
    // moved; before that the indexes would shift.
    if (mergeCoincident) RemoveCoincidentVertices(*e);
    e->SetModified(true);
    // Counts the listed indexes, not the vertices left after merging: groups of 3 and 1 give 4
    // even when two of them merge.
    moved += static_cast<int>(indexes.size());
  }
  return moved;
}

int StretchVertexGroups(CDocCadData& model, const CVertexGroups& vertices, double dx, double dy,
                        bool mergeCoincident) {
  return StretchVertexGroups(TargetOf(model), vertices, dx, dy, mergeCoincident);
}

CVertexGroups GroupVertexHits(const CHitIndex& hits) {
  CVertexGroups vertices;
  for (int i = 0; i < hits.GetSize(); ++i) {
    const CVertexHit* hit = hits.GetAt(i);
    // The map entry is made at an entity's first hit, and later hits add to it in hit order: hits
    // on vertices 2 and 5 of one entity give the list 2, 5. Repeated hits are not filtered out.
    vertices[hit->nEntityId].push_back(static_cast<uint32_t>(hit->nVertex));
  }
  return vertices;
}
