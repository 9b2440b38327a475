// Recovery of the CAM view after a fault caught at one of its entry points: the fault reported
// and logged, the interrupted change thrown away and the command cancelled; the view stays usable.
#include "cam/document/DocCamData.h"
#include "cam/view/ViewCam.h"
#include "shell/DiagLog.h"
#include "shell/SeException.h"

// The model's guard is a scoped reader everywhere in the view, so the unwinding that brought the
// fault here has already given back whatever reader the interrupted work held.
void CViewCam::RecoverFromException(const std::string& label, const CSeException& e) {
  ReportExecutionProblem(label, &e, nullptr);
  ClearTempGraphics();
  if (CDocCamData* data = GetDocData()) data->DiscardPendingUndo();
  EndCommand(true, true, false, true);
}
