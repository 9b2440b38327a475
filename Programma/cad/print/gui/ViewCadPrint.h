// CViewCadPrint: the printing of a CAD view: the print and preview commands, making the sheet's
// printer current, the tiling of the current print sheet, the set-up and drawing of each page onto
// a printer (or a PDF writer) and the print of a raster layout into an image file.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "cad/model/RenderContext.h"
#include "cad/model/WorldToPixel.h"
#include "cad/print/PrintPage.h"

class CCadEntity;
class CPrintSheetData;
class CPrintTiling;
class CViewCad;
class QPainter;
class QPrinter;
class QWidget;

class CViewCadPrint {
 public:
  // Command ids of the view's print commands.
  static constexpr unsigned ID_FILE_PRINT = 57607;
  static constexpr unsigned ID_FILE_PRINT_PREVIEW = 57609;

  explicit CViewCadPrint(CViewCad& view);
  ~CViewCadPrint();
  CViewCadPrint(const CViewCadPrint&) = delete;
  CViewCadPrint& operator=(const CViewCadPrint&) = delete;

  // The view's chosen print sheet; without one (or not a sheet) the drawing's current one, made
  // when the drawing has none, chosen and marked current. Null when none can be found.
  CCadEntity* GetChosenSheet();
  // Print: a raster layout goes to its image file; otherwise, with the sheet's printer made
  // current, the print dialog and the pages onto the printer.
  void OnFilePrint();
  // The multi-page preview (not for raster layouts); false when it cannot start.
  bool OnFilePrintPreview(QWidget* parent);
  // Makes the sheet's printer the application's; else 63887 with the printer's name and the
  // print-layout command. True on success.
  bool ImpostaStampante();
  // The tiling of the current sheet on the printer's page (the sheet's area brought up to date
  // first); null without a sheet.
  std::unique_ptr<CPrintTiling> CreatePrintTiling();
  // Counts the pages (tiles across x down, at least 1); false without a tiling.
  bool OnPreparePrinting(bool preview);
  // Prints pages from..to (1-based, clamped to the page count) onto the printer, one printer page
  // each. False when printing cannot start.
  bool PrintPages(QPrinter& printer, int from, int to);
  // Sets up page m_nCurPage of the view on a device of dpiX x dpiY dots per inch; false without a
  // sheet or tiling.
  bool CalcolaCXY_Stampa(double dpiX, double dpiY, SPrintPageSetup& setup);
  // Draws the view's current page onto the painter: the page, then the tile markers.
  void DrawRBK_Stampa(QPainter& painter, double dpiX, double dpiY, bool preview);
  // A raster layout into its image file: the save dialog of its format (the record's bare file
  // name preset), the page rendered and written. False when nothing was written.
  bool PrintToRasterFile();
  CViewCad& GetView() const { return m_View; }
  // The page size in millimetres that the tiles have (the printer's printable page).
  bool GetTileSizeMm(double& width, double& height);

  CRenderContext m_PrintContext;
  CWorldToPixel m_MappingPrint;
  CPixelRect m_rcPrintClip;
  // Hands a keyword to the command line as if typed ("LAYOUT" opens the print-layout command).
  std::function<void(const std::string&)> m_fnRunKeyword;
  // Runs the print dialog for the page range; false when cancelled. Default: the platform's dialog.
  std::function<bool(QPrinter&, int& from, int& to)> m_fnPrintDialog;

 private:
  CPrintSheetData* GetChosenRecord();
  SPrintPageOptions MakeOptions(const CPrintSheetData& sheet, bool preview) const;
  void HandOffLayout();

  CViewCad& m_View;
};
