// Printing of the CAD view.
#include "cad/print/gui/ViewCadPrint.h"

#include "cad/print/gui/StampaSheet.h"
#include "cad/view/ViewCad.h"
#include "documents/DocCadData.h"
#include "shell/Globals.h"

// Lets the shared view printing work on a CAD view: the overrides answer from the bound CViewCad
// at the moment they are called, so a print follows the view's present document and switches.
// BindCadPrinting creates the object and hangs it on the view's hooks; the print, preview and
// setup lambdas share its ownership. The view is held by plain reference and must outlive the
// printing.
CViewCadPrint::CViewCadPrint(CViewCad& view) : CViewPrint(view, "CViewCad"), m_View(view) {}

CViewCadPrint::~CViewCadPrint() = default;

CRBKCurves* CViewCadPrint::GetDrawing() {
  CDocCadData* data = m_View.GetDocData();
  return data ? data->m_pDrawing.get() : nullptr;
}

// Handed out by reference because GetChosenSheet writes the chosen id through it into the view's
// screen context.
int32_t& CViewCadPrint::PrintAreaId() { return m_View.m_ScreenContext.m_nPrintSheetId; }

IPrintPageContent& CViewCadPrint::GetContent() {
  // Replaces the content of the previous call, so a reference obtained earlier dangles afterwards.
  // The document data must exist; callers reach this after finding a sheet record through
  // GetDrawing.
  m_pContent = std::make_unique<CCadPrintContent>(*m_View.GetDocData(), m_View.GetDataArray());
  return *m_pContent;
}

CExtents2D CViewCadPrint::GetShownExtents() {
  CDocCadDataArray* further = m_View.GetDataArray();
  return further ? further->GetExtents() : CExtents2D();
}

void CViewCadPrint::FillOptions(SPrintPageOptions& options) const {
  options.showRaster = m_View.m_bShowRaster != 0;
  options.showCadObjects = m_View.m_bShowCadObjects != 0;
  options.applyLineweight = m_View.m_bApplyLineweight != 0;
}

void CViewCadPrint::OnPreparePrintingView() {
  m_View.m_crBackground = static_cast<uint32_t>(g_Options.m_crCadBGColor);
}

void CViewCadPrint::Redraw() { m_View.Redraw(); }

// As if typed and entered: the keyword runs.
void CViewCadPrint::RunKeyword(const std::string& keyword) { m_View.RunMenuCommand(keyword); }

std::shared_ptr<CViewCadPrint> BindCadPrinting(CViewCad& view, QWidget* parent) {
  auto print = std::make_shared<CViewCadPrint>(view);
  view.m_fnFilePrint = [print] { print->OnFilePrint(); };
  view.m_fnFilePrintPreview = [print, parent] { print->OnFilePrintPreview(parent); };
  view.m_fnPrintSetup = [print, parent] { print->OnFilePrintSetup(parent); };
  // "LAYOUT" after a printer that cannot be activated runs on the view's command line.
  print->m_fnRunKeyword = [&view](const std::string& keyword) { view.RunMenuCommand(keyword); };
  view.m_fnPrintLayoutDialog = [&view, parent](CCadEntity& sheet) {
    CDocCadData* data = view.GetDocData();
    // Without a drawing there is no sheet to edit, and the caller gets the same false as for
    // Cancel.
    if (!data || !data->m_pDrawing) return false;
    CStampaSheet dialog(&sheet, false, data->m_pDrawing.get(), &view.m_ScreenContext, parent);
    return dialog.exec() == QDialog::Accepted;
  };
  return print;
}
