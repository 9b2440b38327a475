// Printing the CAM view: page layout and tile crosses, bands, printing to an image file and the
// print commands without a print area.
#include <gtest/gtest.h>

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include "cad/print/ImageFormatList.h"
#include "cam/document/DocCamData.h"
#include "cam/view/CamPrint.h"
#include "cam/view/DocCam.h"
#include "cam/view/ViewCam.h"
#include "cam/view/ViewCam_EditPanel.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/PrintSheet.h"
#include "drawing/model/RBKCurves.h"
#include "platform/Image.h"
#include "platform/MessageRecorder.h"
#include "platform/PrinterService.h"
#include "shell/Globals.h"
#include "support/PrintGuiFixture.h"
#include "support/TestSupport.h"

namespace {

// A new CAM project (its print area made with it) and a view, on a fake printer whose printable
// page is 190 x 277 mm; the print area is manual, centred on the origin, of the given paper size.
struct CamPrintFixture {
  CamPrintFixture(double width, double height) : savedAppData(g_strAppDataFolder) {
    SetUpOfficePrinter(printer, dir);
    doc.NewProject(SCamJob());
    view = std::make_unique<CViewCam>(&doc, SViewEnvironment());
    view->SetClientSize(800, 600);
    panel.OnInitialUpdate();
    panel.SetView(view.get());
    view->SetEditPanel(&panel);
    view->OnInitialUpdate();
    print = std::make_unique<CViewCamPrint>(*view);
    sheet = print->GetChosenSheet();
    SetUpManualSheet(*sheet, Drawing(), width, height, printer);
  }
  ~CamPrintFixture() {
    print.reset();
    view.reset();
    g_strAppDataFolder = savedAppData;
  }
  CPrintSheetData& Record() { return *sheet->GetPrintSheet(); }
  CRBKCurves& Drawing() { return doc.GetData()->GetDrawing(); }
  SPrintPageSetup Page(int page) {
    view->m_nCurPage = page;
    SPrintPageSetup setup;
    EXPECT_TRUE(print->CalcolaCXY_Stampa(100.0, 100.0, setup));
    return setup;
  }
  int CountPrintAreas() {
    int n = 0;
    for (int i = 0; i < Drawing().GetSize(); ++i) {
      const CCadEntity* e = Drawing().GetAt(i);
      n += e && !e->IsDeleted() && e->GetType() == KIND_PRINT_AREA;
    }
    return n;
  }

  testsupport::ScratchFolder dir;
  std::string savedAppData;
  platform::ScopedFakePrinter printer;
  platform::ScopedMessageRecorder messages;
  CDocCam doc;
  CViewCam_EditPanel panel;
  std::unique_ptr<CViewCam> view;
  std::unique_ptr<CViewCamPrint> print;
  CCadEntity* sheet = nullptr;
};

}  // namespace

TEST(CamPrint, ThreeByTwoTilesFromTheTopPutPageOneTopLeftAndPageFourBottomLeft) {
  CamPrintFixture f(550.0, 544.0);
  f.Record().m_bFirstTileTopLeft = 1;
  ASSERT_TRUE(f.print->OnPreparePrinting(false));
  EXPECT_EQ(f.view->m_nNumPages, 6);
  struct Case {
    int page, column, row;
  };
  for (const Case c : {Case{1, 0, 1}, Case{2, 1, 1}, Case{3, 2, 1}, Case{4, 0, 0}, Case{6, 2, 0}}) {
    const SPrintPageSetup s = f.Page(c.page);
    EXPECT_EQ(s.column, c.column) << c.page;
    EXPECT_EQ(s.row, c.row) << c.page;
  }
  // Page 1 starts at the area's left edge and ends at its top; page 4 starts at its bottom-left.
  const SPrintPageSetup first = f.Page(1), fourth = f.Page(4);
  EXPECT_NEAR(first.window.left, -275.0, 1e-9);
  EXPECT_NEAR(first.window.top, 272.0, 1e-9);
  EXPECT_NEAR(fourth.window.left, -275.0, 1e-9);
  EXPECT_NEAR(fourth.window.bottom, -272.0, 1e-9);
  // Rows from the bottom: page 1 is the bottom-left tile.
  f.Record().m_bFirstTileTopLeft = 0;
  EXPECT_EQ(f.Page(1).row, 0);
}

TEST(CamPrint, TwoTilesCrossOnlyAtTheFirstTilesRightCorners) {
  CamPrintFixture f(370.0, 277.0);
  ASSERT_TRUE(f.print->OnPreparePrinting(false));
  ASSERT_EQ(f.view->m_nNumPages, 2);
  const SPrintPageSetup s = f.Page(1);
  ASSERT_EQ(s.markers.size(), 2u);
  // Half the 10 mm overlap inside the tile's right edge, at its bottom and top.
  EXPECT_NEAR(s.markerSize, 5.0, 1e-9);
  EXPECT_NEAR(s.markers[0].x, s.window.right - 5.0, 1e-9);
  EXPECT_NEAR(s.markers[0].y, s.window.bottom + 5.0, 1e-9);
  EXPECT_NEAR(s.markers[1].x, s.window.right - 5.0, 1e-9);
  EXPECT_NEAR(s.markers[1].y, s.window.top - 5.0, 1e-9);
  // One page: no crosses.
  f.Record().m_dAreaWidth = 150.0;
  ASSERT_TRUE(f.print->OnPreparePrinting(false));
  EXPECT_EQ(f.view->m_nNumPages, 1);
  EXPECT_TRUE(f.Page(1).markers.empty());
}

TEST(CamPrint, BandsOfAPage) {
  const auto always = [](int, int) { return true; };
  // 2480 x 3508 x 32 / 8000 + 1 = 34800 thousand bytes: one band.
  SBandPlan plan = PlanPrintBands(2480, 3508, 32, always);
  EXPECT_TRUE(plan.bands);
  EXPECT_EQ(plan.count, 1);
  EXPECT_EQ(plan.height, 3509);
  // 10000 x 3751 x 32 / 8000 + 1 = 150041, just over 3 x 50000: four bands.
  plan = PlanPrintBands(10000, 3751, 32, always);
  EXPECT_EQ(plan.count, 4);
  EXPECT_EQ(plan.height, 3751 / 4 + 1);
}

TEST(CamPrint, PrintToImageWritesTheAreaWithItsMarginsAsPngAndGif) {
  CamPrintFixture f(100.0, 50.0);
  CPrintSheetData& r = f.Record();
  r.m_bPrintToRaster = 1;
  r.m_nRasterResolution = 300;
  r.m_nRasterColors = RASTER_256_COLOURS;
  r.m_dRasterMarginX = r.m_dRasterMarginY = 10.0;
  // A stored path naming another folder only presets the dialog's file name.
  r.m_strRasterFile = "../../elsewhere/area.png";
  AddLine(f.Drawing(), -50, 0, 50, 0);
  struct Case {
    const char* type;
    int format;
  };
  for (const Case c : {Case{"png", platform::IMAGE_FORMAT_PNG}, Case{"gif", platform::IMAGE_FORMAT_GIF}}) {
    SCOPED_TRACE(c.type);
    r.m_strRasterType = c.type;
    const std::string path = f.dir.File(std::string("area.") + c.type);
    f.messages.QueueSaveFile(path);
    f.view->OnFilePrint();
    EXPECT_EQ(f.messages.savePrompts.back().defaultName, "area.png");
    platform::CImage image;
    ASSERT_TRUE(image.Load(path, c.format));
    const QImage& q = image.GetQImage();
    // 1181 + 2 x 118 by 591 + 2 x 118.
    EXPECT_EQ(q.width(), 1417);
    EXPECT_EQ(q.height(), 827);
    // The line through the area's middle is printed, the margin stays white.
    EXPECT_LT(qGray(q.pixel(708, 413)), 128);
    EXPECT_EQ(qGray(q.pixel(50, 413)), 255);
  }
  EXPECT_FALSE(testsupport::Exists(f.dir.File("../../elsewhere/area.png")));
  EXPECT_TRUE(f.messages.messages.empty());
}

TEST(CamPrint, WithoutAPrintAreaPrintMakesOneAndPreviewDoesNothing) {
  CamPrintFixture f(150.0, 100.0);
  f.Drawing().RemoveById(f.sheet->GetId());
  f.view->m_nPrintAreaId = 0;
  ASSERT_EQ(f.CountPrintAreas(), 0);
  f.view->OnFilePrintPreview();
  EXPECT_EQ(f.CountPrintAreas(), 0);
  EXPECT_EQ(f.view->m_nPrintAreaId, 0);
  // A step in progress marks the pending record: a made area discards it.
  f.doc.GetData()->BeginUndoStep(12);
  ASSERT_EQ(f.doc.GetData()->m_pPendingUndo->m_nKind, 12);
  int dialogs = 0;
  f.view->m_fnPrintDialog = [&](QPrinter&, int&, int&) {
    ++dialogs;
    return false;
  };
  f.view->OnFilePrint();
  EXPECT_EQ(f.CountPrintAreas(), 1);
  EXPECT_GT(f.view->m_nPrintAreaId, 0);
  EXPECT_EQ(dialogs, 1);
  // The area's creation is no undoable step.
  EXPECT_NE(f.doc.GetData()->m_pPendingUndo->m_nKind, 12);
}

TEST(CamPrint, PrintsTheDrawingOntoAPdfPrinter) {
  CamPrintFixture f(150.0, 100.0);
  AddLine(f.Drawing(), -40, 0, 40, 0);
  const std::string pdf = f.dir.File("cam.pdf");
  f.view->m_fnPrintDialog = [&](QPrinter& printer, int& from, int& to) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    printer.setResolution(200);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    from = to = 1;
    return true;
  };
  f.view->OnFilePrint();
  ASSERT_TRUE(testsupport::Exists(pdf));
  EXPECT_GT(testsupport::ReadBytes(pdf).size(), 500u);
  EXPECT_TRUE(f.messages.messages.empty());
}

TEST(CamPrint, APrinterThatCannotBeActivatedRunsTheLayoutCommand) {
  CamPrintFixture f(150.0, 100.0);
  f.printer.m_bInstalled = false;
  std::vector<std::string> keywords;
  f.view->m_fnCommandTable = [&](CViewCam&, const std::string& keyword) {
    keywords.push_back(keyword);
    return 1;
  };
  EXPECT_FALSE(f.print->ImpostaStampante());
  EXPECT_EQ(keywords, std::vector<std::string>{"LAYOUT"});
  ASSERT_FALSE(f.messages.messages.empty());
  EXPECT_EQ(f.messages.messages.back().text,
            "Impossible to activate the printer\n'Office printer'\n\nSelect a valid printer then retry.");
  // Print then prints nothing and Preview does not start.
  int dialogs = 0;
  f.view->m_fnPrintDialog = [&](QPrinter&, int&, int&) { return ++dialogs, false; };
  f.view->OnFilePrint();
  f.view->OnFilePrintPreview();
  EXPECT_EQ(dialogs, 0);
  EXPECT_EQ(keywords.size(), 3u);
}
