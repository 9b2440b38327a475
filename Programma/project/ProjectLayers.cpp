// Layer operations of the project drawing.
#include "project/ProjectLayers.h"

#include "drawing/model/CadEntity.h"
#include "drawing/model/Layer.h"
#include "drawing/model/Linetype.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/RBKCurves.h"

// Finds, empties, selects and fills layers of a drawing by name. The other layer operations first
// turn the name into a table index here and then compare it with each entity's layer number, so an
// unknown name makes them do nothing. Copying an outline combines these steps: it empties the
// target layer, then appends matching source entities with layer and linetype translated to the
// target's tables.
int FindLayer(const CRBKCurves& drawing, const std::string& name) {
  const CNameTable* table = drawing.GetLayerTable();
  if (!table) return -1;
  bool found = false;
  const int index = table->Lookup(name, &found);
  return found ? index : -1;
}

void ClearLayer(CRBKCurves& drawing, const std::string& name) {
  const int layer = FindLayer(drawing, name);
  if (layer < 0) return;
  // Runs backwards because a removal shifts the later entities down: after removing index 3, the
  // old 4 sits at 3 and has already been checked.
  for (int i = drawing.GetSize() - 1; i >= 0; --i)
    if (drawing.GetAt(i)->GetLayer() == layer) drawing.RemoveAt(i);
  drawing.RecalcExtents(false);
}

void SelectLayerEntitiesOfKind(CRBKCurves& drawing, const std::string& name, int kind, int selected,
                               int mode) {
  const int layer = FindLayer(drawing, name);
  if (layer < 0) return;
  for (int i = 0; i < drawing.GetSize(); ++i) {
    CCadEntity* e = drawing.GetAt(i);
    // A negative kind switches the kind test off, which is how SelectLayerEntities reaches every
    // kind.
    if (e->IsDeleted() || e->GetLayer() != layer || (kind >= 0 && e->GetType() != kind)) continue;
    e->SetSelected(selected != 0, mode);
  }
}

void SelectLayerEntities(CRBKCurves& drawing, const std::string& name, int selected, int mode) {
  SelectLayerEntitiesOfKind(drawing, name, -1, selected, mode);
}

void DeselectPointEntities(CRBKCurves& drawing) {
  for (int i = 0; i < drawing.GetSize(); ++i)
    if (drawing.GetAt(i)->GetType() == KIND_POINT) drawing.GetAt(i)->SetSelected(false, 1);
}

void SetFormersLayerState(CRBKCurves& drawing, int on, int selected) {
  const int layer = FindLayer(drawing, kLayerFormers);
  if (layer < 0) return;
  drawing.GetLayerAt(static_cast<int16_t>(layer))->m_bOn = on ? 1 : 0;
  SelectLayerEntitiesOfKind(drawing, kLayerFormers, KIND_TEXT, selected, 1);
}

namespace {

// The target's index of the source linetype's name; -1 (by layer) when the target lacks it.
int16_t LinetypeByName(const CRBKCurves& target, const CRBKCurves& source, int16_t index) {
  // A negative index refers to no table entry, so there is no name to match and it passes through
  // unchanged.
  if (index < 0) return index;
  const CLinetypeDef* def = source.GetLinetypeTable() ? source.GetLinetypeTable()->GetAt(index) : nullptr;
  bool found = false;
  // With no definition or no target table the lookup is skipped, found stays false and the result
  // is -1.
  const int mapped =
      def && target.GetLinetypeTable() ? target.GetLinetypeTable()->IndexOfName(def->m_strName, &found) : -1;
  return found ? static_cast<int16_t>(mapped) : int16_t(-1);
}

}  // namespace

int CopyOutlineLayer(CRBKCurves& target, const std::string& name, const CRBKCurves& source) {
  // The target layer is emptied before either layer is looked up, so a missing source layer leaves
  // it empty and returns 0. Source and target must be different drawings, or this would delete the
  // entities about to be copied.
  ClearLayer(target, name);
  const int from = FindLayer(source, name), to = FindLayer(target, name);
  if (from < 0 || to < 0) return 0;
  int splines = 0, ends = 0;
  for (int i = 0; i < source.GetSize(); ++i) {
    const CCadEntity* e = source.GetAt(i);
    if (e->IsDeleted() || e->GetLayer() != from) continue;
    if (e->GetType() == KIND_SPLINE)
      ++splines;
    else if (e->GetType() == KIND_POINT)
      ++ends;
    else
      continue;
    // AddCopy returns the new entity's index; the layer it was given is then replaced, since the
    // same name may have different indexes in the two drawings.
    CCadEntity& copy = *target.GetAt(target.AddCopy(*e, nullptr, CRBKCurves::kCurrentLayer));
    copy.SetLayer(static_cast<int16_t>(to));
    // The source may come from any drawing: its linetype is carried over by name.
    copy.m_nLinetype = LinetypeByName(target, source, e->m_nLinetype);
  }
  // Two points with three splines give 1; one point with three splines gives 0. The copies stay in
  // the target either way.
  return ends == 2 && splines >= 1 ? 1 : 0;
}
