// The terminal operations of the CAD view's transform commands: MOVE, ROTATE, SCALE, MIRROR on
// the selection or on copies of it, COPY's append of the drag copy and STRETCH's vertex move,
// each one undo step with its message and undo name.
#include <cmath>
#include <map>
#include <vector>

#include "cad/view/ViewCad.h"
#include "documents/DocCadData.h"
#include "documents/TransformSelection.h"
#include "drawing/geometry/VertexEdit.h"
#include "drawing/model/FiniteGeometry.h"
#include "drawing/model/RBKCurves.h"
#include "platform/StringTable.h"
#include "shell/Globals.h"

namespace {

constexpr unsigned kIdsMovedVertices = 62944;
constexpr unsigned kIdsMovingVertices = 62945;
constexpr unsigned kIdsActionImpossible = 63095;
constexpr const char* kIdsResultNotFinite = "IDS_TRANSFORM_NOT_FINITE";
// More entities than this showing grips all become plain selections.
constexpr int kGripLimit = 10;

// The shared frame of the four transforms: the model step, then its commit and messages. A
// transform that would leave a coordinate not finite changes nothing: 0 with the message.
int RunTransform(CViewCad& view, const CSelectionTransform& transform) {
  CDocCadData* data = view.GetDocData();
  if (!data) return 0;
  if (!TransformKeepsFinite(data->GetDrawing(), transform)) {
    view.RefuseInput(platform::LoadString(kIdsResultNotFinite));
    return 0;
  }
  const int count = TransformSelection(*data, transform);
  const STransformTextIds ids = TransformTextIds(transform);
  view.CommitStep(CViewCad::FormatId(ids.message, count), CViewCad::FormatId(ids.name, count), true);
  data->GetDrawing().LimitGrips(kGripLimit);
  return 1;
}

}  // namespace

int CViewCad::RunSelectionTransform(const CSelectionTransform& transform) {
  // The entities refuse a shorter axis one by one; refused here, no empty step is pushed.
  if (transform.kind == CSelectionTransform::kMirror &&
      std::hypot(transform.p2.x - transform.p1.x, transform.p2.y - transform.p1.y) <= g_dDrawingTolerance)
    return 0;
  return RunTransform(*this, transform);
}

int CViewCad::CommitDragDrawing(const std::string& message, const std::string& undoName) {
  CDocCadData* data = GetDocData();
  CRBKCurves& drag = m_TempDrawing[2];
  if (!data || drag.IsEmpty()) {
    ShowMessage(platform::LoadString(kIdsActionImpossible));
    return 0;
  }
  if (!HasFiniteGeometry(drag) || FindUnwritableEntity(drag)) {
    RefuseInput(platform::LoadString(kIdsResultNotFinite));
    return 0;
  }
  AppendDragDrawing(*data, drag);
  CommitStep(message, undoName, true);
  ClearDragDrawings();
  Redraw();
  return 1;
}

int CViewCad::CommitDragDrawingId(unsigned messageId, unsigned undoNameId, int count) {
  return CommitDragDrawing(FormatId(messageId, count), FormatId(undoNameId, count));
}

int CViewCad::StretchVertices(CPoint2D from, CPoint2D to) {
  CDocCadData* data = GetDocData();
  if (!data || m_HitIndex.IsEmpty()) return 0;
  CRBKCurves& drawing = data->GetDrawing();
  const int moved =
      StretchVertexGroups(*data, GroupVertexHits(m_HitIndex), to.x - from.x, to.y - from.y, false);
  if (moved < 0) {
    RefuseInput(platform::LoadString(kIdsResultNotFinite));
    return -1;
  }
  if (!moved) {
    data->DiscardPendingUndo();
    return 0;
  }
  drawing.InvalidateExtents();
  CommitStep(FormatId(kIdsMovedVertices, moved), FormatId(kIdsMovingVertices, moved), true);
  return 1;
}

void CViewCad::CommitStepId(unsigned messageId, unsigned undoNameId, bool show) {
  CommitStep(platform::LoadString(messageId), platform::LoadString(undoNameId), show);
}

CUndoRecord* CViewCad::GetPendingUndo() {
  CDocCadData* data = GetDocData();
  return data ? data->m_pPendingUndo.get() : nullptr;
}
