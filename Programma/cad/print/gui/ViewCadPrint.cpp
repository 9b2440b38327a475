// Printing of the CAD view.
#include "cad/print/gui/ViewCadPrint.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>

#include "cad/model/PrintSheet.h"
#include "cad/model/PrintTiling.h"
#include "cad/model/RBKCurves.h"
#include "cad/print/ImageFormatList.h"
#include "cad/print/RasterPrint.h"
#include "cad/print/gui/MultiPagePreviewView.h"
#include "cad/view/EditPanel.h"
#include "cad/view/ViewCad.h"
#include "documents/DocCadData.h"
#include "platform/CLocale.h"
#include "platform/PrinterService.h"
#include "platform/ScreenInfo.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "shell/Globals.h"
#include "shell/SeException.h"

namespace {

constexpr unsigned kIdsCannotActivatePrinter = 63887;
constexpr unsigned kIdsPrintDriverProblem = 63890;
constexpr unsigned kIdsCommandFailed = 61705;
constexpr const char* kLayoutKeyword = "LAYOUT";

// A structured exception in a print step: reported, and the step ends.
template <class F>
auto Guarded(const char* name, F&& step, decltype(step()) failed) -> decltype(step()) {
  try {
    return step();
  } catch (const CSeException& e) {
    std::string text;
    e.Format(text);
    platform::MessageBox(std::string(name) + "\n" + text, platform::MsgIcon::Stop);
    return failed;
  }
}

int ScreenBitsPerPixel() {
  platform::SScreenInfo info;
  return platform::GetPrimaryScreenInfo(&info) && info.nDepth > 0 ? info.nDepth : 32;
}

}  // namespace

CViewCadPrint::CViewCadPrint(CViewCad& view) : m_View(view) {}

CViewCadPrint::~CViewCadPrint() = default;

CCadEntity* CViewCadPrint::GetChosenSheet() {
  CDocCadData* data = m_View.GetDocData();
  if (!data || !data->m_pDrawing) return nullptr;
  CRBKCurves& drawing = *data->m_pDrawing;
  CCadEntity* sheet = CMyScrollView::GetPrintArea(drawing, m_View.m_ScreenContext);
  if (sheet && !sheet->IsDeleted() && sheet->GetType() == KIND_PRINT_AREA) return sheet;
  int32_t id = 0;
  drawing.EnsurePrintSheet(id);
  m_View.m_ScreenContext.m_nPrintSheetId = id;
  sheet = drawing.FindById(id);
  if (!sheet) return nullptr;
  drawing.SetCurrentPrintSheet(id);
  return sheet;
}

CPrintSheetData* CViewCadPrint::GetChosenRecord() {
  CCadEntity* sheet = GetChosenSheet();
  return sheet ? sheet->GetPrintSheet() : nullptr;
}

void CViewCadPrint::OnFilePrint() {
  Guarded("CViewCad::OnFilePrint", [this] {
    CPrintSheetData* sheet = GetChosenRecord();
    if (!sheet) return 0;
    if (sheet->m_bPrintToRaster) {
      PrintToRasterFile();
      return 0;
    }
    if (!ImpostaStampante() || !OnPreparePrinting(false)) return 0;
    QPrinter printer(QPrinter::HighResolution);
    int from = 1, to = m_View.m_nNumPages;
    if (m_fnPrintDialog) {
      if (!m_fnPrintDialog(printer, from, to)) return 0;
    } else {
      QPrintDialog dialog(&printer);
      dialog.setMinMax(1, m_View.m_nNumPages);
      dialog.setFromTo(1, m_View.m_nNumPages);
      dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
      if (dialog.exec() != QDialog::Accepted) return 0;
      if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
      }
    }
    PrintPages(printer, from, to);
    return 0;
  }, 0);
}

bool CViewCadPrint::OnFilePrintPreview(QWidget* parent) {
  return Guarded("CViewCad::OnFilePrintPreview", [this, parent] {
    CPrintSheetData* sheet = GetChosenRecord();
    if (!sheet || sheet->m_bPrintToRaster || !ImpostaStampante()) return false;
    if (!OnPreparePrinting(true)) {
      platform::MessageBox(kIdsCommandFailed, platform::MsgIcon::Exclamation);
      return false;
    }
    CMultiPagePreviewView preview(*this, m_View.m_nNumPages, parent);
    preview.exec();
    m_View.Redraw(false);
    return true;
  }, false);
}

bool CViewCadPrint::ImpostaStampante() {
  return Guarded("CViewCad::ImpostaStampante", [this] {
    CDocCadData* data = m_View.GetDocData();
    CCadEntity* entity =
        data && data->m_pDrawing ? CMyScrollView::GetPrintArea(*data->m_pDrawing, m_View.m_ScreenContext) : nullptr;
    CPrintSheetData* sheet = entity && entity->GetType() == KIND_PRINT_AREA ? entity->GetPrintSheet() : nullptr;
    if (!sheet || sheet->m_bPrintToRaster) return false;
    if (platform::GetPrinterService().SelectPrinter(sheet->m_DevMode, true)) return true;
    const std::string name = platform::GetDevModeName(sheet->m_DevMode);
    platform::MessageBox(platform::FormatC(platform::LoadString(kIdsCannotActivatePrinter).c_str(), name.c_str()),
                         platform::MsgIcon::Exclamation);
    HandOffLayout();
    return false;
  }, false);
}

void CViewCadPrint::HandOffLayout() {
  if (m_fnRunKeyword) {
    m_fnRunKeyword(kLayoutKeyword);
    return;
  }
  if (CViewCad_EditPanel* panel = m_View.GetEditPanel()) panel->SetPanelText(panel->GetPanelText() + kLayoutKeyword);
}

bool CViewCadPrint::GetTileSizeMm(double& width, double& height) {
  CPrintSheetData* sheet = GetChosenRecord();
  if (!sheet) return false;
  bool landscape = false;
  return sheet->GetPrinterPageSize(&width, &height, &landscape);
}

std::unique_ptr<CPrintTiling> CViewCadPrint::CreatePrintTiling() {
  CDocCadData* data = m_View.GetDocData();
  CCadEntity* entity = data && data->m_pDrawing ? CMyScrollView::GetPrintArea(*data->m_pDrawing, m_View.m_ScreenContext)
                                                : nullptr;
  CPrintSheetData* sheet = entity ? entity->GetPrintSheet() : nullptr;
  if (!sheet) return nullptr;
  CDocCadDataArray* further = m_View.GetDataArray();
  m_PrintContext.m_shownExtents = further ? further->GetExtents() : CExtents2D();
  entity->RegeneratePrintSheet(data->m_pDrawing.get(), &m_PrintContext);
  double width = 100.0, height = 100.0;
  bool landscape = true;
  sheet->GetPrinterPageSize(&width, &height, &landscape);
  return MakeSheetTiling(*sheet, width, height, landscape);
}

bool CViewCadPrint::OnPreparePrinting(bool preview) {
  m_View.m_bPreview = preview ? 1 : 0;
  std::unique_ptr<CPrintTiling> tiling = CreatePrintTiling();
  if (!tiling) return false;
  const long long pages = static_cast<long long>(tiling->GetNumTilesX()) * tiling->GetNumTilesY();
  m_View.m_nNumPages = static_cast<int>(std::clamp<long long>(pages, 1, 1000000));
  m_View.m_crBackground = static_cast<uint32_t>(g_Options.m_crCadBGColor);
  return true;
}

SPrintPageOptions CViewCadPrint::MakeOptions(const CPrintSheetData& sheet, bool preview) const {
  SPrintPageOptions o;
  o.preview = preview;
  o.allowBands = g_Options.m_nBandingDisabled == 0;
  o.showRaster = m_View.m_bShowRaster != 0;
  o.showCadObjects = m_View.m_bShowCadObjects != 0;
  o.applyLineweight = m_View.m_bApplyLineweight != 0;
  o.forceBlack = sheet.m_bForceBlack != 0;
  o.fitToDrawing = sheet.m_bFitToDrawing != 0;
  o.screenBitsPerPixel = ScreenBitsPerPixel();
  return o;
}

bool CViewCadPrint::CalcolaCXY_Stampa(double dpiX, double dpiY, SPrintPageSetup& setup) {
  return Guarded("CViewCad::CalcolaCXY_Stampa", [&] {
    CPrintSheetData* sheet = GetChosenRecord();
    if (!sheet) return false;
    std::unique_ptr<CPrintTiling> tiling = CreatePrintTiling();
    if (!tiling) return false;
    setup = ComputePrintPage(*sheet, *tiling, m_View.m_nCurPage, m_View.m_nNumPages, dpiX, dpiY);
    m_MappingPrint = setup.mapping;
    m_rcPrintClip = setup.clip;
    return true;
  }, false);
}

void CViewCadPrint::DrawRBK_Stampa(QPainter& painter, double dpiX, double dpiY, bool preview) {
  Guarded("CViewCad::DrawRBK_Stampa", [&] {
    m_View.m_bPrinting = preview ? 0 : 1;
    m_View.m_bPreview = preview ? 1 : 0;
    m_View.m_bMirrorX = 0;
    SPrintPageSetup setup;
    CDocCadData* data = m_View.GetDocData();
    CPrintSheetData* sheet = GetChosenRecord();
    if (!data || !sheet || !CalcolaCXY_Stampa(dpiX, dpiY, setup)) return 0;
    DrawPrintPage(painter, setup, m_PrintContext, *data, m_View.GetDataArray(), MakeOptions(*sheet, preview));
    if (sheet->m_bPatchworkMarkers && m_View.m_nNumPages > 1)
      for (const CPoint2D& p : setup.markers) DrawTileMarker(painter, setup.mapping, p, setup.markerSize);
    return 0;
  }, 0);
}

bool CViewCadPrint::PrintPages(QPrinter& printer, int from, int to) {
  if (!OnPreparePrinting(false)) return false;
  from = std::clamp(from, 1, m_View.m_nNumPages);
  to = std::clamp(to, from, m_View.m_nNumPages);
  QPainter painter;
  if (!painter.begin(&printer)) {
    platform::MessageBox(kIdsPrintDriverProblem, platform::MsgIcon::Stop);
    return false;
  }
  const QRectF page = printer.pageLayout().paintRect(QPageLayout::Millimeter);
  m_View.m_nPageWidth10 = static_cast<int>(page.width() * 10.0);
  m_View.m_nPageHeight10 = static_cast<int>(page.height() * 10.0);
  for (int p = from; p <= to; ++p) {
    if (p > from) printer.newPage();
    m_View.m_nCurPage = p;
    DrawRBK_Stampa(painter, printer.logicalDpiX(), printer.logicalDpiY(), false);
  }
  painter.end();
  m_View.m_bPrinting = 0;
  m_View.Redraw(false);
  return true;
}

bool CViewCadPrint::PrintToRasterFile() {
  CDocCadData* data = m_View.GetDocData();
  CPrintSheetData* sheet = GetChosenRecord();
  if (!data || !sheet) return false;
  const CImageFormatList formats;
  std::string path = BareRasterFileName(sheet->m_strRasterFile);
  if (!formats.BrowseFileForExtension(path, sheet->m_strRasterType)) return false;
  m_View.m_bMirrorX = 0;
  const ERasterPrintResult result =
      PrintSheetToRasterFile(*sheet, path, m_PrintContext, *data, m_View.GetDataArray(), MakeOptions(*sheet, false));
  if (result == ERasterPrintResult::noBitmap) HandOffLayout();
  return result == ERasterPrintResult::written;
}
