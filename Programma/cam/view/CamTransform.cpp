// The CAM view's transform commands: MOVE, ROTATE, SCALE and MIRROR of the selection (or of
// copies) and COPY's append of the drag drawing, each one undo step. The entities carry their
// bridges and generated paths along; a scale empties the paths so that they are computed again.
#include "cad/model/RBKCurves.h"
#include "cad/view/ViewCad.h"
#include "cam/document/DocCamData.h"
#include "cam/view/CamCommand.h"
#include "cam/view/ViewCam.h"
#include "cam/view/ViewCam_EditPanel.h"
#include "documents/TransformSelection.h"
#include "platform/StringTable.h"

namespace {

constexpr unsigned kIdsMovingObjects = 62942;
constexpr unsigned kIdsMovedObjects = 62943;
constexpr unsigned kIdsActionImpossible = 63095;
constexpr unsigned kIdsMirrored = 63096;
constexpr unsigned kIdsMirroring = 63097;
constexpr unsigned kIdsRotated = 63471;
constexpr unsigned kIdsRotating = 63472;
constexpr unsigned kIdsCopiedRotated = 63475;
constexpr unsigned kIdsCopyingRotating = 63476;
constexpr unsigned kIdsCopiedScaled = 63483;
constexpr unsigned kIdsScaled = 63484;
constexpr unsigned kIdsCopyingScaling = 63485;
constexpr unsigned kIdsScaling = 63486;
constexpr unsigned kIdsCopiedMirrored = 63701;
constexpr unsigned kIdsCopyingMirroring = 63702;

CSelectionEditTarget TargetOf(CDocCamData& data) {
  return {data.GetDrawing(), data, [&data](int kind) { data.BeginUndoStep(kind); },
          [&data]() -> CUndoRecord& { return *data.m_pPendingUndo; }};
}

// The shared frame: the message, the model step, its push under the name, grips in mode 0.
void RunTransform(CViewCam& view, CSelectionTransform transform, unsigned messageId, unsigned nameId) {
  CDocCamData* data = view.GetDocData();
  if (!data) return;
  transform.scaleByFactor = true;
  const int count = data->GetDrawing().CountSelected();
  if (view.GetEditPanel())
    view.GetEditPanel()->ShowMessage(CViewCad::FormatId(messageId, count), false, CViewCad_EditPanel::kLimit);
  TransformSelection(TargetOf(*data), transform);
  view.FinishAction(std::string(), CViewCad::FormatId(nameId, count), false);
  data->GetDrawing().SelectAllGrips(0);
}

}  // namespace

void CViewCam::MoveSelected(double dx, double dy) {
  RunTransform(*this, {.kind = CSelectionTransform::kMove, .dx = dx, .dy = dy}, kIdsMovedObjects, kIdsMovingObjects);
}

void CViewCam::RotateSelected(CPoint2D centre, double angle, bool copy) {
  RunTransform(*this, {.kind = CSelectionTransform::kRotate, .centre = centre, .angle = angle, .copy = copy},
               copy ? kIdsCopiedRotated : kIdsRotated, copy ? kIdsCopyingRotating : kIdsRotating);
}

void CViewCam::ScaleSelected(CPoint2D base, double factor, bool copy) {
  RunTransform(*this, {.kind = CSelectionTransform::kScale, .centre = base, .factor = factor, .copy = copy},
               copy ? kIdsCopiedScaled : kIdsScaled, copy ? kIdsCopyingScaling : kIdsScaling);
}

void CViewCam::MirrorSelected(CPoint2D p1, CPoint2D p2, bool copy) {
  RunTransform(*this, {.kind = CSelectionTransform::kMirror, .p1 = p1, .p2 = p2, .copy = copy},
               copy ? kIdsCopiedMirrored : kIdsMirrored, copy ? kIdsCopyingMirroring : kIdsMirroring);
}

int CViewCam::CopyDragDrawing(const std::string& message, const std::string& undoName) {
  CDocCamData* data = GetDocData();
  CRBKCurves& drag = m_drwTemp[2];
  if (!data || drag.IsEmpty()) {
    if (m_pEditPanel) m_pEditPanel->ShowMessageId(kIdsActionImpossible, false, CViewCad_EditPanel::kLimit);
    return 0;
  }
  AppendDragDrawing(TargetOf(*data), drag);
  FinishAction(message, undoName, true);
  ClearTempGraphics();
  Redraw(false);
  return 1;
}

int CViewCam::CopyDragDrawingById(unsigned messageId, unsigned undoNameId, int count) {
  return CopyDragDrawing(CViewCad::FormatId(messageId, count), CViewCad::FormatId(undoNameId, count));
}
