// Printing the CAD view for real: pages written by a PDF printer and looked at with pdftoppm.
#include <gtest/gtest.h>

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <numbers>

#include "drawing/model/PrintTiling.h"
#include "support/GoldenImage.h"
#include "support/PrintGuiFixture.h"

namespace {

// An A4 PDF printer whose printable area is 190 x 277 mm.
std::unique_ptr<QPrinter> PdfPrinter(const std::string& path) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(QString::fromStdString(path));
  printer->setResolution(200);
  printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
  return printer;
}

}  // namespace

TEST(ViewCadPrint, OnePageSheetRotatedPrintsTheDrawingTurnedBack) {
  PrintViewFixture f(150.0, 100.0);
  f.Record().m_dRotation = std::numbers::pi / 2;
  AddLine(f.Drawing(), 0, 0, 0, 40);
  AddLine(f.Drawing(), 0, 0, 25, 0);
  const std::string pdf = f.dir.File("turned.pdf");
  auto printer = PdfPrinter(pdf);
  ASSERT_TRUE(f.print->PrintPages(*printer, 1, 1));
  EXPECT_EQ(f.view->m_nNumPages, 1);
  const std::vector<QImage> pages = RasterisePdf(pdf, 100, f.dir.File("png/"));
  ASSERT_EQ(pages.size(), 1u);
  const QImage& page = pages[0];
  // The sheet centre lands on the page centre: 105, 148.5 mm = 413, 585 pixels at 100 dpi.
  const int cx = 413, cy = 585;
  // Turned by -90 degrees: +y of the drawing runs to the right, +x downward.
  EXPECT_LT(DarkestNear(page, cx + 60, cy), 160);
  EXPECT_LT(DarkestNear(page, cx, cy + 40), 160);
  EXPECT_GT(DarkestNear(page, cx, cy - 40), 250);
  EXPECT_GT(DarkestNear(page, cx - 40, cy), 250);
  ExpectMatchesGolden(page, "print_rotated_sheet");
  EXPECT_TRUE(f.messages.messages.empty());
}

TEST(ViewCadPrint, ATiledSheetPrintsOnePageATileWithMarkers) {
  PrintViewFixture f(370.0, 544.0);
  AddLine(f.Drawing(), -185, -272, 185, 272);
  const std::string pdf = f.dir.File("tiles.pdf");
  auto printer = PdfPrinter(pdf);
  ASSERT_TRUE(f.print->PrintPages(*printer, 1, 99));
  EXPECT_EQ(f.view->m_nNumPages, 4);
  const std::vector<QImage> pages = RasterisePdf(pdf, 100, f.dir.File("png/"));
  ASSERT_EQ(pages.size(), 4u);
  // First cell top-left: page 1 is the top-left tile; the diagonal leaves it near its
  // bottom-right corner (paper 195.8, 280.8 mm), a marker stands 5 mm inside its bottom-left
  // corner (paper 15, 282 mm) and its top-left part is empty.
  const QImage& first = pages[0];
  EXPECT_LT(DarkestNear(first, 771, 1105), 160);
  EXPECT_LT(DarkestNear(first, 59, 1110), 250);
  EXPECT_GT(DarkestNear(first, 236, 236), 250);
  // Page 3 is the bottom-left tile: the diagonal starts at its bottom-left corner (paper 12,
  // 284 mm); page 4 holds only its crossing near the top-left corner (paper 14.2, 16.2 mm).
  EXPECT_LT(DarkestNear(pages[2], 47, 1118), 160);
  EXPECT_LT(DarkestNear(pages[3], 56, 64), 160);
}

TEST(ViewCadPrint, APrinterThatCannotBeSelectedOpensTheLayoutCommand) {
  PrintViewFixture f(150.0, 100.0);
  f.printer.m_bInstalled = false;
  std::vector<std::string> typed;
  f.print->m_fnRunKeyword = [&](const std::string& k) { typed.push_back(k); };
  EXPECT_FALSE(f.print->ImpostaStampante());
  EXPECT_EQ(typed, std::vector<std::string>{"LAYOUT"});
  ASSERT_EQ(f.messages.messages.size(), 1u);
  EXPECT_EQ(f.messages.messages[0].text,
            "Impossible to activate the printer\n'Office printer'\n\nSelect a valid printer then retry.");
  // A raster layout never selects a printer nor opens a preview.
  f.Record().m_bPrintToRaster = 1;
  EXPECT_FALSE(f.print->ImpostaStampante());
  EXPECT_FALSE(f.print->OnFilePrintPreview(nullptr));
}

TEST(ViewCadPrint, RasterLayoutPrintGoesToTheChosenFileOnly) {
  PrintViewFixture f(100.0, 80.0);
  CPrintSheetData& r = f.Record();
  r.m_bPrintToRaster = 1;
  r.m_nRasterResolution = 72;
  r.m_strRasterType = "png";
  r.m_strRasterFile = "../../elsewhere/plan.png";
  AddLine(f.Drawing(), -50, -40, 50, 40);
  f.messages.QueueSaveFile(f.dir.File("chosen.png"));
  f.print->OnFilePrint();
  ASSERT_EQ(f.messages.savePrompts.size(), 1u);
  // The stored name only presets the dialog, as a bare name.
  EXPECT_EQ(f.messages.savePrompts[0].defaultName, "plan.png");
  EXPECT_EQ(f.messages.savePrompts[0].filter, "File PNG (*.png)|*.png||");
  EXPECT_TRUE(testsupport::Exists(f.dir.File("chosen.png")));
  EXPECT_EQ(r.m_strRasterFile, "../../elsewhere/plan.png");
  // Cancel writes nothing.
  f.print->OnFilePrint();
  EXPECT_EQ(f.messages.savePrompts.size(), 2u);
}

TEST(ViewCadPrint, ABitmapTooBigHandsOffToTheLayoutCommand) {
  PrintViewFixture f(5000.0, 5000.0);
  CPrintSheetData& r = f.Record();
  r.m_bPrintToRaster = 1;
  r.m_nRasterResolution = 32767;
  std::vector<std::string> typed;
  f.print->m_fnRunKeyword = [&](const std::string& k) { typed.push_back(k); };
  f.messages.QueueSaveFile(f.dir.File("big.tif"));
  EXPECT_FALSE(f.print->PrintToRasterFile());
  EXPECT_EQ(typed, std::vector<std::string>{"LAYOUT"});
  ASSERT_EQ(f.messages.messages.size(), 1u);
  EXPECT_EQ(f.messages.messages[0].text.rfind("Test KO!", 0), 0u);
  EXPECT_FALSE(testsupport::Exists(f.dir.File("big.tif")));
}
