// Printing, print preview and printing to an image of the CAM view.
#include "cam/view/CamPrint.h"

#include <QApplication>

#include "cam/document/DocCamData.h"
#include "cam/view/ViewCam.h"
#include "drawing/model/RBKCurves.h"
#include "platform/gui/PrintSetupDlg.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

}  // namespace

// Copies the switches one by one and leaves the rest of the print context alone, so a new display
// switch has to be added here before it shows on paper.
void TakeScreenDisplaySettings(const CRenderContext& screen, CRenderContext& print) {
  print.m_bShowCamDirections = screen.m_bShowCamDirections;
  print.m_bShowCamVertices = screen.m_bShowCamVertices;
  print.m_bShowBridges = screen.m_bShowBridges;
  print.m_bShowMainToolpath = screen.m_bShowMainToolpath;
  print.m_bShowPreDrillToolpath = screen.m_bShowPreDrillToolpath;
  print.m_bDrawInfinite = screen.m_bDrawInfinite;
  print.m_bRenderHatches = screen.m_bRenderHatches;
  // The three slots are those DrawRBK_Video fills: current toolpath, owner toolpath and selected
  // item. Printing therefore takes them as the last screen draw left them.
  for (int i = 0; i < 3; ++i) print.m_nCamViewValues[i] = screen.m_nCamViewValues[i];
}

CRasterBackground* CCamPrintContent::GetRaster() {
  CDocCamData* data = m_View.GetDocData();
  return data ? &data->m_Raster : nullptr;
}

CRBKCurves* CCamPrintContent::GetDrawing() {
  CDocCamData* data = m_View.GetDocData();
  return data ? data->m_pDrawing.get() : nullptr;
}

const IColorPalette* CCamPrintContent::GetPalette() {
  CDocCamData* data = m_View.GetDocData();
  return data ? &data->m_Colors : nullptr;
}

// Computes the toolpaths before drawing, so a page does not depend on the screen having computed
// them. The background is set to white here because the copied settings do not include it.
void CCamPrintContent::DrawContent(CRenderContext& context) {
  CDocCamData* data = m_View.GetDocData();
  if (!data) return;
  TakeScreenDisplaySettings(m_View.m_ScreenContext, context);
  context.m_crBackground = kWhite;
  context.m_shownExtents = data->GetExtents();
  data->ComputeToolpaths(false);
  data->Draw(context);
}

CViewCamPrint::CViewCamPrint(CViewCam& view) : CViewPrint(view, "CViewCam"), m_View(view), m_Content(view) {
  m_bPreviewMakesArea = false;
  m_fnPrintDialog = view.m_fnPrintDialog;
}

CViewCamPrint::~CViewCamPrint() = default;

CRBKCurves* CViewCamPrint::GetDrawing() { return m_Content.GetDrawing(); }

// Hands out a reference to the view's own field, so an id written by the shared printing code
// outlives this short-lived object.
int32_t& CViewCamPrint::PrintAreaId() { return m_View.m_nPrintAreaId; }

// Whatever undo step is pending once the area is made is thrown away, so it cannot be finished
// later by another action.
void CViewCamPrint::OnAreaMade() {
  if (CDocCamData* data = m_View.GetDocData()) data->DiscardPendingUndo();
}

CExtents2D CViewCamPrint::GetShownExtents() {
  CDocCamData* data = m_View.GetDocData();
  return data ? data->GetExtents() : CExtents2D();
}

void CViewCamPrint::FillOptions(SPrintPageOptions& options) const {
  options.showRaster = m_View.m_bShowRaster != 0;
  // DrawRBK_Video sets the forced width to -1 when lineweights show and to 0 when they are hidden,
  // so -1 gives true here and 0 gives false.
  options.showCadObjects = m_View.m_bShowDrawing != 0;
  // The screen forces thin lines (width 0) while lineweights are hidden.
  options.applyLineweight = m_View.m_ScreenContext.m_nForcedWidth != 0;
}

void CViewCamPrint::Redraw() { m_View.Redraw(); }

void CViewCamPrint::RunKeyword(const std::string& keyword) { m_View.RunMenuCommand(keyword); }

void CViewCamPrint::ReportFault(const std::string& name, const CSeException& e) {
  m_View.RecoverFromException(name, e);
}

void CViewCam::OnFilePrint() {
  CViewCamPrint print(*this);
  print.OnFilePrint();
  // Printing may have changed the view's print area through PrintAreaId; the screen context
  // follows, so the screen shows the sheet that was printed.
  m_ScreenContext.m_nPrintSheetId = m_nPrintAreaId;
}

void CViewCam::OnFilePrintSetup() {
  // The view is redrawn when the printer choice is confirmed; a cancelled dialog changes nothing.
  if (platform::ChooseApplicationPrinter(QApplication::activeWindow(), m_fnPrinterSetupDialog)) Redraw();
}

void CViewCam::OnFilePrintPreview() {
  CViewCamPrint print(*this);
  print.OnFilePrintPreview(QApplication::activeWindow());
}
