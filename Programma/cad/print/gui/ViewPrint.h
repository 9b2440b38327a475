// CViewPrint: the printing of a drawing view, shared by the CAD and CAM views: the print and
// preview commands, making the print area's printer current, the tiling of the current print
// area, the set-up and drawing of each page onto a printer (or a PDF writer) and the print of a
// raster layout into an image file. The view supplies its print-area id, its page content and
// display switches, and its hand-offs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "cad/print/PrintPage.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/WorldToPixel.h"
#include "platform/PrinterService.h"

class CCadEntity;
class CMyScrollView;
class CPrintSheetData;
class CPrintTiling;
class CSeException;
class QPainter;
class QPrinter;
class QWidget;

class CViewPrint {
 public:
  // Command ids of the views' print commands.
  static constexpr unsigned ID_FILE_PRINT = 57607;
  static constexpr unsigned ID_FILE_PRINT_PREVIEW = 57609;

  // className names the view in the fault reports ("CViewCad::OnFilePrint").
  CViewPrint(CMyScrollView& view, std::string className);
  virtual ~CViewPrint();
  CViewPrint(const CViewPrint&) = delete;
  CViewPrint& operator=(const CViewPrint&) = delete;

  // The print area the view names (a live entity of kind 28), or null.
  CCadEntity* GetPrintArea();
  // The view's print area; without one the drawing's current one (made when the drawing has
  // none), chosen by the view and marked current. Null when none can be found.
  CCadEntity* GetChosenSheet();
  // Print: a raster layout goes to its image file; otherwise, with the area's printer made
  // current, the print dialog and the pages onto the printer.
  void OnFilePrint();
  // The multi-page preview (not for raster layouts); false when it cannot start.
  bool OnFilePrintPreview(QWidget* parent);
  // File > Printer settings: the default printer's settings in the print setup dialog (over
  // parent); the choice becomes the application's printer; then the view is redrawn. Without a
  // printer, the no-printer message and nothing else.
  void OnFilePrintSetup(QWidget* parent);
  // Makes the area's printer the application's; else 63887 with the printer's name and the
  // print-layout command. True on success.
  bool ImpostaStampante();
  // The tiling of the current area on the printer's page (the area brought up to date first);
  // null without an area.
  std::unique_ptr<CPrintTiling> CreatePrintTiling();
  // Counts the pages (tiles across x down, at least 1); false without a tiling.
  bool OnPreparePrinting(bool preview);
  // Prints pages from..to (1-based, clamped to the page count) onto the printer, one printer page
  // each. False when printing cannot start.
  bool PrintPages(QPrinter& printer, int from, int to);
  // Sets up the view's current page on a device of dpiX x dpiY dots per inch; false without an
  // area or tiling.
  bool CalcolaCXY_Stampa(double dpiX, double dpiY, SPrintPageSetup& setup);
  // Draws the view's current page onto the painter: the page, then the tile crosses.
  void DrawRBK_Stampa(QPainter& painter, double dpiX, double dpiY, bool preview);
  // A raster layout into its image file: the save dialog of its format (the record's bare file
  // name preset), the page rendered and written. False when nothing was written.
  bool PrintToRasterFile();
  CMyScrollView& GetScrollView() const { return m_ScrollView; }
  // The page size in millimetres that the tiles have (the printer's printable page).
  bool GetTileSizeMm(double& width, double& height);

  CRenderContext m_PrintContext;
  CWorldToPixel m_MappingPrint;
  CPixelRect m_rcPrintClip;
  // Hands a keyword to the command line as if typed ("LAYOUT" opens the print-layout command).
  std::function<void(const std::string&)> m_fnRunKeyword;
  // Runs the print dialog for the page range; false when cancelled. Default: the platform's dialog.
  std::function<bool(QPrinter&, int& from, int& to)> m_fnPrintDialog;
  // Runs the print setup dialog on the block; false when cancelled. Default: our dialog.
  std::function<bool(platform::DevModeBlock&, QWidget*)> m_fnPrintSetupDialog;
  // Whether Print Preview makes a print area when the drawing has none.
  bool m_bPreviewMakesArea = true;

 protected:
  // ---- The view's side ----
  virtual CRBKCurves* GetDrawing() = 0;
  // The id of the view's current print area (below 1: none).
  virtual int32_t& PrintAreaId() = 0;
  // An area was just made for the drawing: its creation is no step of its own.
  virtual void OnAreaMade() {}
  virtual IPrintPageContent& GetContent() = 0;
  // The extents an area that follows the drawing fits to.
  virtual CExtents2D GetShownExtents() = 0;
  // The view's display switches for the page: raster, drawing, lineweights.
  virtual void FillOptions(SPrintPageOptions& options) const = 0;
  // Before the pages are counted.
  virtual void OnPreparePrintingView() {}
  virtual void Redraw() = 0;
  // The fallback of a keyword without m_fnRunKeyword.
  virtual void RunKeyword(const std::string& keyword) = 0;
  // A structured exception in the named print step; default: a message box.
  virtual void ReportFault(const std::string& name, const CSeException& e);

 private:
  CPrintSheetData* GetChosenRecord();
  CPrintSheetData* GetAreaRecord();
  SPrintPageOptions MakeOptions(const CPrintSheetData& sheet, bool preview) const;
  void HandOffLayout();
  // Runs the step; a structured exception is reported under the view's name and gives failed.
  template <class F>
  auto Guarded(const char* step, F&& f, decltype(f()) failed) -> decltype(f());

  CMyScrollView& m_ScrollView;
  std::string m_strClassName;
};
