// Copy and paste of the CAM view through the exchange file shared with the CAD view (source 1 for
// CAM content), the commit of a pasted drag drawing, and the number text of the view.
#include "cam/view/CamExchange.h"
#include "cad/view/ViewCad.h"
#include "cam/document/DocCamData.h"
#include "cam/toolpaths/CamPrepare.h"
#include "cam/view/ViewCam.h"
#include "cam/view/ViewCam_EditPanel.h"
#include "documents/DocCadData.h"
#include "drawing/model/RBKCurves.h"
#include "platform/CLocale.h"
#include "platform/UserMessages.h"
#include "shell/SeException.h"

namespace {

// Moves drawings through the exchange file, with a source number that tells the reader how to
// treat the content. Copying writes the document's drawing; reading fills m_TempDrawing[2], which
// PasteDragDrawing then commits, so the read has to come first. Both directions use
// CViewCad::s_ptPasteBase, and both return 0 without document data or after a caught CSeException.
constexpr unsigned kIdsPasted = 63083;
constexpr unsigned kIdsPasting = 63084;
constexpr uint32_t kSourceCad = 0;
constexpr uint32_t kSourceCam = 1;

}  // namespace

int ReadCamExchangeFile(CRBKCurves& drag, const CRBKCurves& target, CPoint2D& base) {
  // Reading goes into a copy, so a failed read cannot leave a half-changed base point with the
  // caller.
  CPoint2D read = base;
  uint32_t source = kSourceCad;
  if (!CDocCadData::ReadExchangeFile(drag, read, source, &target)) return 0;
  base = read;
  SetCamUnits(drag, target.m_strUnitName, target.m_strUnitAbbrev, target.m_dMmPerUnit, target.m_dScale);
  if (source == kSourceCad)
    PrepareForCam(drag);
  else
    RemoveToolpathPaths(drag, -1);
  return 1;
}

int CViewCam::CopyCurvesMapFile() {
  CDocCamData* data = GetDocData();
  if (!data) return 0;
  try {
    platform::WaitCursor wait;
    return CDocCadData::WriteExchangeFile(data->GetDrawing(), CViewCad::s_ptPasteBase, kSourceCam);
  } catch (const CSeException& e) {
    RecoverFromException("CViewCam::CopyCurvesMapFile", e);
    return 0;
  }
}

int CViewCam::ClipboardMapFileToCurveDin() {
  CDocCamData* data = GetDocData();
  if (!data) return 0;
  try {
    platform::WaitCursor wait;
    return ReadCamExchangeFile(m_TempDrawing[2], data->GetDrawing(), CViewCad::s_ptPasteBase);
  } catch (const CSeException& e) {
    RecoverFromException("CViewCam::ClipboardMapFileToCurveDin", e);
    return 0;
  }
}

void CViewCam::PasteDragDrawing() {
  const int count = m_TempDrawing[2].GetSize();
  if (CopyDragDrawingById(kIdsPasted, kIdsPasting, count)) {
    if (m_fnFillCombos) m_fnFillCombos();
  }
}

std::string CViewCam::FormatValue(double value) const {
  // Formats twice: the first pass turns the doubled percent sign into one and fills in the
  // decimals, so 3 gives %.3lf; the second applies that to the value, and 2.5 becomes 2.500.
  const std::string format = platform::FormatC("%%.%ilf", m_nDecimals);
  return platform::FormatC(format.c_str(), value);
}
