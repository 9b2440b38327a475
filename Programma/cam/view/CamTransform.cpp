// The CAM view's transform commands: MOVE, ROTATE, SCALE and MIRROR of the selection (or of
// copies) and COPY's append of the drag drawing, each one undo step. The entities carry their
// bridges and generated paths along; a scale empties the paths so that they are computed again.
#include <cmath>

#include "cad/view/ViewCad.h"
#include "cam/document/DocCamData.h"
#include "cam/view/CamCommand.h"
#include "cam/view/ViewCam.h"
#include "cam/view/ViewCam_EditPanel.h"
#include "documents/TransformSelection.h"
#include "drawing/model/FiniteGeometry.h"
#include "drawing/model/RBKCurves.h"
#include "platform/StringTable.h"

namespace {

constexpr unsigned kIdsActionImpossible = 63095;
constexpr const char* kIdsResultNotFinite = "IDS_TRANSFORM_NOT_FINITE";

// The shared frame: the message, the model step, its push under the name, grips in mode 0. A
// result that would not be finite is refused before anything changes.
bool RunTransform(CViewCam& view, CSelectionTransform transform) {
  CDocCamData* data = view.GetDocData();
  if (!data) return false;
  transform.scaleByFactor = true;
  if (!TransformKeepsFinite(data->GetDrawing(), transform)) {
    view.RefuseInput(platform::LoadString(kIdsResultNotFinite));
    return false;
  }
  const int count = data->GetDrawing().CountSelected();
  const STransformTextIds ids = TransformTextIds(transform);
  if (view.GetEditPanel())
    view.GetEditPanel()->ShowMessage(CViewCad::FormatId(ids.message, count), false,
                                     CViewCad_EditPanel::kLimit);
  TransformSelection(CamEditTarget(*data), transform);
  view.FinishAction(std::string(), CViewCad::FormatId(ids.name, count), false);
  data->GetDrawing().SelectAllGrips(0);
  return true;
}

}  // namespace

int CViewCam::RunSelectionTransform(const CSelectionTransform& transform) {
  return RunTransform(*this, transform) ? 1 : 0;
}

int CViewCam::CopyDragDrawing(const std::string& message, const std::string& undoName) {
  CDocCamData* data = GetDocData();
  CRBKCurves& drag = m_TempDrawing[2];
  if (!data || drag.IsEmpty()) {
    if (m_pEditPanel) m_pEditPanel->ShowMessageId(kIdsActionImpossible, false, CViewCad_EditPanel::kLimit);
    return 0;
  }
  if (!HasFiniteGeometry(drag) || FindUnwritableEntity(drag)) {
    RefuseInput(platform::LoadString(kIdsResultNotFinite));
    return 0;
  }
  AppendDragDrawing(CamEditTarget(*data), drag);
  FinishAction(message, undoName, true);
  ClearTempGraphics();
  Redraw();
  return 1;
}

int CViewCam::CopyDragDrawingById(unsigned messageId, unsigned undoNameId, int count) {
  return CopyDragDrawing(CViewCad::FormatId(messageId, count), CViewCad::FormatId(undoNameId, count));
}

CSelectionEditTarget CamEditTarget(CDocCamData& data) {
  return {data.GetDrawing(), data, [&data](int kind) { data.BeginUndoStep(kind); },
          [&data]() -> CUndoRecord& { return *data.m_pPendingUndo; }};
}
