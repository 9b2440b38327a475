// Printing of a drawing view, shared by the CAD and CAM views.
#include "cad/print/gui/ViewPrint.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>

#include "cad/print/ImageFormatList.h"
#include "cad/print/RasterPrint.h"
#include "cad/print/gui/MultiPagePreviewView.h"
#include "cad/view/MyScrollView.h"
#include "drawing/model/PrintSheet.h"
#include "drawing/model/PrintTiling.h"
#include "drawing/model/RBKCurves.h"
#include "platform/CLocale.h"
#include "platform/PrinterService.h"
#include "platform/ScreenInfo.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "platform/gui/PrintSetupDlg.h"
#include "shell/Globals.h"
#include "shell/SeException.h"

namespace {

// Turns a view's print sheet into printed pages, a preview or an image file. Print and preview
// first settle on a sheet record, then make its printer current, count the pages from the tiling
// and draw page by page through DrawRBK_Stampa. The page count, current page and mode flags passed
// between these steps live in the scroll view, so OnPreparePrinting has to run before pages are
// drawn. The print and preview commands run inside Guarded, which turns a CSeException into a
// report and a fallback result.
constexpr unsigned kIdsCannotActivatePrinter = 63887;
constexpr unsigned kIdsPrintDriverProblem = 63890;
constexpr unsigned kIdsCommandFailed = 61705;
constexpr const char* kLayoutKeyword = "LAYOUT";

// Assumes 32 bits when the screen cannot be queried or reports a depth of 0 or less.
int ScreenBitsPerPixel() {
  platform::SScreenInfo info;
  return platform::GetPrimaryScreenInfo(&info) && info.nDepth > 0 ? info.nDepth : 32;
}

}  // namespace

CViewPrint::CViewPrint(CMyScrollView& view, std::string className)
    : m_ScrollView(view), m_strClassName(std::move(className)) {}

CViewPrint::~CViewPrint() = default;

// The type of failed must equal what f returns, which is why steps without a result return 0.
// Steps nest: an exception is reported by the innermost one, and the outer step just sees its
// failed value, so one exception gives one message. Exceptions other than CSeException pass
// through.
template <class F>
auto CViewPrint::Guarded(const char* step, F&& f, decltype(f()) failed) -> decltype(f()) {
  try {
    return f();
  } catch (const CSeException& e) {
    ReportFault(m_strClassName + "::" + step, e);
    return failed;
  }
}

void CViewPrint::ReportFault(const std::string& name, const CSeException& e) {
  std::string text;
  e.Format(text);
  platform::MessageBox(name + "\n" + text, platform::MsgIcon::Stop);
}

// Resolves the id afresh on each call, so a deleted entity or one of another kind yields null
// instead of a stale pointer.
CCadEntity* CViewPrint::GetPrintArea() {
  CRBKCurves* drawing = GetDrawing();
  const int32_t id = PrintAreaId();
  if (!drawing || id < 1) return nullptr;
  CCadEntity* area = drawing->FindById(id);
  return area && !area->IsDeleted() && area->GetType() == KIND_PRINT_AREA ? area : nullptr;
}

CCadEntity* CViewPrint::GetChosenSheet() {
  if (CCadEntity* area = GetPrintArea()) return area;
  CRBKCurves* drawing = GetDrawing();
  if (!drawing) return nullptr;
  int32_t id = 0;
  if (drawing->EnsurePrintSheet(id)) OnAreaMade();
  // Stored in the view before the lookup, so that later GetAreaRecord and GetPrintArea calls find
  // this same sheet. ImpostaStampante and CreatePrintTiling depend on that, as they do not choose
  // a sheet themselves.
  PrintAreaId() = id;
  CCadEntity* sheet = drawing->FindById(id);
  if (!sheet) return nullptr;
  drawing->SetCurrentPrintSheet(id);
  return sheet;
}

// May create a sheet and change the view's choice, whereas GetAreaRecord just looks up what is
// already chosen.
CPrintSheetData* CViewPrint::GetChosenRecord() {
  CCadEntity* sheet = GetChosenSheet();
  return sheet ? sheet->GetPrintSheet() : nullptr;
}

CPrintSheetData* CViewPrint::GetAreaRecord() {
  CCadEntity* area = GetPrintArea();
  return area ? area->GetPrintSheet() : nullptr;
}

void CViewPrint::OnFilePrintSetup(QWidget* parent) {
  std::function<bool(platform::DevModeBlock&)> dialog;
  // Wrapped just when the hook is set; otherwise an empty function goes on, which the callee can
  // test, while a wrapper around an empty hook would throw when called.
  if (m_fnPrintSetupDialog)
    dialog = [this, parent](platform::DevModeBlock& block) { return m_fnPrintSetupDialog(block, parent); };
  if (platform::ChooseApplicationPrinter(parent, dialog)) Redraw();
}

void CViewPrint::OnFilePrint() {
  Guarded(
      "OnFilePrint",
      [this] {
        // Has to come first: the printer and tiling steps below find their record through the id
        // this call stores.
        CPrintSheetData* sheet = GetChosenRecord();
        if (!sheet) return 0;
        if (sheet->m_bPrintToRaster) {
          PrintToRasterFile();
          return 0;
        }
        // The preparation sets the page count that presets and limits the print dialog.
        if (!ImpostaStampante() || !OnPreparePrinting(false)) return 0;
        QPrinter printer(QPrinter::HighResolution);
        int from = 1, to = m_ScrollView.m_nNumPages;
        if (m_fnPrintDialog) {
          if (!m_fnPrintDialog(printer, from, to)) return 0;
        } else {
          QPrintDialog dialog(&printer);
          dialog.setMinMax(1, m_ScrollView.m_nNumPages);
          dialog.setFromTo(1, m_ScrollView.m_nNumPages);
          dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
          if (dialog.exec() != QDialog::Accepted) return 0;
          // Other range choices leave from and to at 1 and the page count, so the whole job is
          // printed.
          if (printer.printRange() == QPrinter::PageRange) {
            from = printer.fromPage();
            to = printer.toPage();
          }
        }
        PrintPages(printer, from, to);
        return 0;
      },
      0);
}

bool CViewPrint::OnFilePrintPreview(QWidget* parent) {
  return Guarded(
      "OnFilePrintPreview",
      [this, parent] {
        // With m_bPreviewMakesArea off this is a mere lookup, and a preview without a print area
        // ends with false and an unchanged drawing.
        CPrintSheetData* sheet = m_bPreviewMakesArea ? GetChosenRecord() : GetAreaRecord();
        if (!sheet || sheet->m_bPrintToRaster || !ImpostaStampante()) return false;
        if (!OnPreparePrinting(true)) {
          platform::MessageBox(kIdsCommandFailed, platform::MsgIcon::Exclamation);
          return false;
        }
        CMultiPagePreviewView preview(*this, m_ScrollView.m_nNumPages, parent);
        preview.exec();
        Redraw();
        return true;
      },
      false);
}

bool CViewPrint::ImpostaStampante() {
  return Guarded(
      "ImpostaStampante",
      [this] {
        // Looks up without creating, so callers must have chosen a sheet before. A raster layout
        // has no use for a printer and gives false without a message.
        CPrintSheetData* sheet = GetAreaRecord();
        if (!sheet || sheet->m_bPrintToRaster) return false;
        if (platform::GetPrinterService().SelectPrinter(sheet->m_DevMode, true)) return true;
        const std::string name = platform::GetDevModeName(sheet->m_DevMode);
        platform::MessageBox(
            platform::FormatC(platform::LoadString(kIdsCannotActivatePrinter).c_str(), name.c_str()),
            platform::MsgIcon::Exclamation);
        // Follows the message so the user lands in the print-layout command, where the sheet's
        // settings can be changed.
        HandOffLayout();
        return false;
      },
      false);
}

void CViewPrint::HandOffLayout() {
  if (m_fnRunKeyword)
    m_fnRunKeyword(kLayoutKeyword);
  else
    RunKeyword(kLayoutKeyword);
}

bool CViewPrint::GetTileSizeMm(double& width, double& height) {
  CPrintSheetData* sheet = GetChosenRecord();
  if (!sheet) return false;
  bool landscape = false;
  return sheet->GetPrinterPageSize(&width, &height, &landscape);
}

std::unique_ptr<CPrintTiling> CViewPrint::CreatePrintTiling() {
  CCadEntity* entity = GetPrintArea();
  CPrintSheetData* sheet = entity ? entity->GetPrintSheet() : nullptr;
  if (!sheet) return nullptr;
  // Must precede the regeneration, which receives these extents through the context.
  m_PrintContext.m_shownExtents = GetShownExtents();
  entity->RegeneratePrintSheet(GetDrawing(), &m_PrintContext);
  // These values stand if the page size query leaves them untouched; its result is not consulted.
  double width = 100.0, height = 100.0;
  bool landscape = true;
  sheet->GetPrinterPageSize(&width, &height, &landscape);
  return MakeSheetTiling(*sheet, width, height, landscape);
}

bool CViewPrint::OnPreparePrinting(bool preview) {
  m_ScrollView.m_bPreview = preview ? 1 : 0;
  std::unique_ptr<CPrintTiling> tiling = CreatePrintTiling();
  if (!tiling) return false;
  // Multiplied in 64 bits so that huge tile counts do not overflow before the clamp: 50000 x 50000
  // gives 2500000000, beyond a 32-bit int, and is then cut to 1000000 pages.
  const long long pages = static_cast<long long>(tiling->GetNumTilesX()) * tiling->GetNumTilesY();
  m_ScrollView.m_nNumPages = static_cast<int>(std::clamp<long long>(pages, 1, 1000000));
  OnPreparePrintingView();
  return true;
}

SPrintPageOptions CViewPrint::MakeOptions(const CPrintSheetData& sheet, bool preview) const {
  SPrintPageOptions o;
  o.preview = preview;
  o.allowBands = g_Options.m_nBandingDisabled == 0;
  // The view's switches go in before the sheet's flags and the screen depth, so these last
  // assignments win over anything the hook put there.
  FillOptions(o);
  o.forceBlack = sheet.m_bForceBlack != 0;
  o.fitToDrawing = sheet.m_bFitToDrawing != 0;
  o.screenBitsPerPixel = ScreenBitsPerPixel();
  return o;
}

bool CViewPrint::CalcolaCXY_Stampa(double dpiX, double dpiY, SPrintPageSetup& setup) {
  return Guarded(
      "CalcolaCXY_Stampa",
      [&] {
        CPrintSheetData* sheet = GetAreaRecord();
        if (!sheet) return false;
        // Built anew on each call, which also regenerates the sheet entity, so the set-up reflects
        // the record as it is now. The page computed is the scroll view's m_nCurPage, which the
        // caller sets beforehand.
        std::unique_ptr<CPrintTiling> tiling = CreatePrintTiling();
        if (!tiling) return false;
        setup =
            ComputePrintPage(*sheet, *tiling, m_ScrollView.m_nCurPage, m_ScrollView.m_nNumPages, dpiX, dpiY);
        // Copies of the mapping and clip stay in the members, available after setup has gone.
        m_MappingPrint = setup.mapping;
        m_rcPrintClip = setup.clip;
        return true;
      },
      false);
}

void CViewPrint::DrawRBK_Stampa(QPainter& painter, double dpiX, double dpiY, bool preview) {
  Guarded(
      "DrawRBK_Stampa",
      [&] {
        m_ScrollView.m_bPrinting = preview ? 0 : 1;
        m_ScrollView.m_bPreview = preview ? 1 : 0;
        m_ScrollView.m_bMirrorX = 0;
        SPrintPageSetup setup;
        CPrintSheetData* sheet = GetAreaRecord();
        if (!sheet || !CalcolaCXY_Stampa(dpiX, dpiY, setup)) return 0;
        DrawPrintPage(painter, setup, m_PrintContext, GetContent(), MakeOptions(*sheet, preview));
        // Tile crosses serve to join sheets, so a single page gets none even with the flag set.
        if (sheet->m_bPatchworkMarkers && m_ScrollView.m_nNumPages > 1)
          for (const CPoint2D& p : setup.markers) DrawTileMarker(painter, setup.mapping, p, setup.markerSize);
        return 0;
      },
      0);
}

bool CViewPrint::PrintPages(QPrinter& printer, int from, int to) {
  // Refreshes the page count the clamps use. It is at least 1, which keeps the lower bound of
  // std::clamp from exceeding the upper.
  if (!OnPreparePrinting(false)) return false;
  from = std::clamp(from, 1, m_ScrollView.m_nNumPages);
  // Clamped against the already corrected from: with 6 pages, 0..9 becomes 1..6 and 5..2 becomes
  // 5..5, so at least one page is printed.
  to = std::clamp(to, from, m_ScrollView.m_nNumPages);
  QPainter painter;
  if (!painter.begin(&printer)) {
    platform::MessageBox(kIdsPrintDriverProblem, platform::MsgIcon::Stop);
    return false;
  }
  const QRectF page = printer.pageLayout().paintRect(QPageLayout::Millimeter);
  // Held in tenths of a millimetre, with the fraction cut off: 200.05 mm gives 2000.
  m_ScrollView.m_nPageWidth10 = static_cast<int>(page.width() * 10.0);
  m_ScrollView.m_nPageHeight10 = static_cast<int>(page.height() * 10.0);
  for (int p = from; p <= to; ++p) {
    // Starting the painter already opens the first page; a call before it would put out a blank
    // one.
    if (p > from) printer.newPage();
    m_ScrollView.m_nCurPage = p;
    DrawRBK_Stampa(painter, printer.logicalDpiX(), printer.logicalDpiY(), false);
  }
  painter.end();
  // DrawRBK_Stampa leaves this flag set after each page, so it is cleared before the screen is
  // redrawn.
  m_ScrollView.m_bPrinting = 0;
  Redraw();
  return true;
}

bool CViewPrint::PrintToRasterFile() {
  CPrintSheetData* sheet = GetChosenRecord();
  if (!sheet) return false;
  const CImageFormatList formats;
  // The stored name only presets the save dialog: nothing is written before the user confirmed
  // a path there.
  std::string path = BareRasterFileName(sheet->m_strRasterFile);
  // Cancelling the dialog ends here, before anything is rendered.
  if (!formats.BrowseFileForExtension(path, sheet->m_strRasterType)) return false;
  m_ScrollView.m_bMirrorX = 0;
  const ERasterPrintResult result =
      PrintSheetToRasterFile(*sheet, path, m_PrintContext, GetContent(), MakeOptions(*sheet, false));
  // Just a bitmap that could not be made leads to the layout command, where the image size can be
  // changed; other failures simply give false.
  if (result == ERasterPrintResult::noBitmap) HandOffLayout();
  return result == ERasterPrintResult::written;
}
