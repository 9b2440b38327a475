// The vertex stretch: started by a press on a grip while Shift-chosen vertices wait, finished by
// the click that gives the final point (the vertices move by it less the base point), with
// "Base point" asking a new base point first.
#include <set>

#include "cad/view/CommandInterpreter.h"
#include "cad/view/EditStates.h"
#include "cad/view/ViewCad.h"
#include "drawing/model/HitIndex.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/RBKCurves.h"

namespace {

constexpr unsigned kIdsBasePoint = 63479;
constexpr unsigned kIdsStretchFinal = 63601;

}  // namespace

void StartVertexStretch(CViewCad& view, CPoint2D cursor) {
  view.m_ptFirst = view.m_ptPrevCursor = view.m_ptLast = cursor;
  view.m_nCommand = editstate::kCommandStretch;
  // The press moves nothing of its own.
  view.m_nPressKind = 0;
  CRBKCurves& copies = view.m_TempDrawing[3];
  copies.RemoveAll();
  if (const CRBKCurves* drawing = view.GetDocDrawing()) {
    std::set<int32_t> ids;
    for (int i = 0; i < view.m_HitIndex.GetSize(); ++i) ids.insert(view.m_HitIndex.GetAt(i)->nEntityId);
    const int16_t layer =
        static_cast<int16_t>(copies.GetLayerTable() ? copies.GetLayerTable()->GetCurrent() : 0);
    for (const int32_t id : ids)
      if (const CCadEntity* e = drawing->FindById(id); e && !e->IsDeleted())
        copies.GetAt(copies.InsertCopySorted(*e))->SetLayer(layer);
    copies.ResetIdCounter();
  }
  copies.SelectAll(false, 0);
  view.SetCommandStateId(editstate::kStretchFinal, kIdsStretchFinal, false);
}

namespace editstate {

void ClickStretchFinal(CViewCad& view, CPoint2D click) {
  view.StretchVertices(view.m_ptFirst, click);
  EndCommand(view);
}

void ClickStretchBase(CViewCad& view, CPoint2D click) {
  view.m_ptFirst = click;
  view.SetCommandStateId(kStretchFinal, kIdsStretchFinal, false);
}

EAnswer AnswerStretchFinal(CViewCad& view, const std::string& word) {
  if (word != "B") return EAnswer::PassOn;
  view.SetCommandStateId(kStretchBase, kIdsBasePoint, false);
  return EAnswer::Used;
}

}  // namespace editstate
