// Helpers of the print window tests: a CAD document and view with a manual print sheet on a fake
// printer whose printable page is 190 x 277 mm, the data folder holding the installed paper list.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <functional>
#include <memory>

#include "cad/print/gui/ViewCadPrint.h"
#include "cad/view/DocCad.h"
#include "cad/view/ViewCad.h"
#include "documents/DocCadData.h"
#include "drawing/model/PrintSheet.h"
#include "drawing/model/RBKCurves.h"
#include "platform/MessageRecorder.h"
#include "platform/PrinterService.h"
#include "shell/Globals.h"
#include "support/PrintFixture.h"
#include "support/TestSupport.h"

// The data folder (the application data folder from now on) with the installed paper list, and
// the fake printer an A4 "Office printer" whose printable page is 190 x 277 mm.
inline void SetUpOfficePrinter(platform::ScopedFakePrinter& printer, const testsupport::ScratchFolder& dir) {
  g_strAppDataFolder = dir.Path();
  testsupport::WriteBytes(dir.File("PSize.ini"),
                          testsupport::ReadBytes(testsupport::InstallFolder() + "PSize.ini"));
  printer.m_dPageWidth = 190.0;
  printer.m_dPageHeight = 277.0;
  platform::SetDevModeName(printer.m_DefaultDevMode, "Office printer");
  platform::SetDevModeOrientation(printer.m_DefaultDevMode, platform::kOrientationPortrait);
  platform::SetDevModeFormName(printer.m_DefaultDevMode, "A4");
  platform::SetDevModeShort(printer.m_DefaultDevMode, platform::kDevModeQualityOffset, 600);
}

// The sheet made manual: centred on the origin, of the paper size, on the fake printer.
inline void SetUpManualSheet(CCadEntity& sheet, CRBKCurves& drawing, double width, double height,
                             const platform::ScopedFakePrinter& printer) {
  CPrintSheetData& r = *sheet.GetPrintSheet();
  r.m_bFitToDrawing = 0;
  r.m_ptCenter = CPoint2D(0, 0);
  r.m_dAreaWidth = width;
  r.m_dAreaHeight = height;
  r.m_DevMode = printer.m_DefaultDevMode;
  sheet.RegeneratePrintSheet(&drawing, nullptr);
}

struct PrintViewFixture {
  PrintViewFixture(double width, double height) : savedAppData(g_strAppDataFolder) {
    SetUpOfficePrinter(printer, dir);
    doc.OnNewDocument();
    SViewEnvironment e;
    e.nMainClientWidth = e.nScreenWidth = 800;
    e.nMainClientHeight = e.nScreenHeight = 600;
    view = std::make_unique<CViewCad>(&doc, e);
    view->SetClientSize(800, 600);
    view->OnInitialUpdate();
    print = std::make_unique<CViewCadPrint>(*view);
    sheet = print->GetChosenSheet();
    SetUpManualSheet(*sheet, Drawing(), width, height, printer);
  }
  ~PrintViewFixture() {
    print.reset();
    view.reset();
    g_strAppDataFolder = savedAppData;
  }
  CPrintSheetData& Record() { return *sheet->GetPrintSheet(); }
  CRBKCurves& Drawing() { return *doc.GetData()->m_pDrawing; }

  testsupport::ScratchFolder dir;
  std::string savedAppData;
  platform::ScopedFakePrinter printer;
  platform::ScopedMessageRecorder messages;
  CDocCad doc;
  std::unique_ptr<CViewCad> view;
  std::unique_ptr<CViewCadPrint> print;
  CCadEntity* sheet = nullptr;
};

// The pages of a PDF rasterised by pdftoppm at the resolution; empty when it cannot run.
inline std::vector<QImage> RasterisePdf(const std::string& pdf, int dpi, const std::string& folder) {
  QDir().mkpath(QString::fromStdString(folder));
  QProcess process;
  process.start("pdftoppm", {"-r", QString::number(dpi), "-png", QString::fromStdString(pdf),
                             QString::fromStdString(folder + "page")});
  std::vector<QImage> pages;
  if (!process.waitForFinished(60000) || process.exitCode() != 0) return pages;
  const QStringList names =
      QDir(QString::fromStdString(folder)).entryList({"page*.png"}, QDir::Files, QDir::Name);
  for (const QString& name : names) pages.emplace_back(QString::fromStdString(folder) + name);
  return pages;
}

// The darkest grey within two pixels of (x, y).
inline int DarkestNear(const QImage& image, int x, int y) {
  int darkest = 255;
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx)
      if (image.valid(x + dx, y + dy)) darkest = std::min(darkest, qGray(image.pixel(x + dx, y + dy)));
  return darkest;
}

// A print dialog hand-off: an A4 PDF printer, 10 mm margins, 200 dpi, into path; counts its runs.
inline std::function<bool(QPrinter&, int&, int&)> PdfPrintDialog(const std::string& path, int& dialogs) {
  return [&dialogs, path](QPrinter& printer, int&, int&) {
    ++dialogs;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path));
    printer.setResolution(200);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    return true;
  };
}

// The one page of the PDF of a manual sheet on the fake printer with a line from the sheet centre
// 25 mm to the right: the line on the page, and nothing left of the centre.
inline void ExpectTheLinePage(const std::string& pdf, const std::string& folder) {
  const std::vector<QImage> pages = RasterisePdf(pdf, 100, folder);
  ASSERT_EQ(pages.size(), 1u);
  // The sheet centre on the page centre, 105, 148.5 mm: 413, 585 pixels at 100 dpi.
  EXPECT_LT(DarkestNear(pages[0], 413 + 50, 585), 160);
  EXPECT_LT(DarkestNear(pages[0], 413 + 95, 585), 160);
  EXPECT_GT(DarkestNear(pages[0], 413 - 50, 585), 250);
}
