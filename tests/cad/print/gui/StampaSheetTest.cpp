// The print settings sheet: pages by flags, the printing area, scaling to the page, the raster
// page, the advanced settings dialog, and screenshots of the pages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "cad/print/gui/PrintAdvancedDlg.h"
#include "cad/print/gui/StampaSheet.h"
#include "support/PrintGuiFixture.h"
#include "support/UnitsScope.h"
#include "ui/ContextHelp.h"
#include "ui/NumEdit.h"

namespace {

template <class W>
W* ById(QWidget* parent, int id) {
  for (W* w : parent->findChildren<W*>())
    if (GetControlId(w) == id) return w;
  return nullptr;
}

std::vector<std::string> Captions(const CStampaSheet& sheet) {
  std::vector<std::string> out;
  for (int i = 0; i < sheet.GetPageCount(); ++i) out.push_back(sheet.GetPage(i)->GetCaption().toStdString());
  return out;
}

struct SheetFixture : PrintViewFixture {
  SheetFixture(double w = 190.0, double h = 277.0) : PrintViewFixture(w, h) {}
  std::unique_ptr<CStampaSheet> Open() {
    auto s = std::make_unique<CStampaSheet>(sheet, false, &Drawing(), &view->m_ScreenContext, nullptr);
    s->show();
    return s;
  }
};

void Shoot(QWidget& widget, const std::string& name) {
  QDir().mkpath("screenshots");
  EXPECT_TRUE(widget.grab().save(QString::fromStdString("screenshots/" + name + ".png")));
}

}  // namespace

TEST(StampaSheet, PagesFollowTheFitAndRasterFlags) {
  SheetFixture f;
  f.Record().m_bFitToDrawing = 1;
  auto sheet = f.Open();
  EXPECT_EQ(Captions(*sheet), (std::vector<std::string>{"General", "Printer and Paper format", "Tiling"}));
  EXPECT_EQ(f.printer.m_nSelectCalls, 1);
  // Clearing "Print full drawing" adds "Printing area" between "General" and the printer page.
  QCheckBox* fit = ById<QCheckBox>(sheet->GetPage(0), 1141);
  ASSERT_TRUE(fit && fit->isChecked());
  fit->click();
  EXPECT_EQ(f.Record().m_bFitToDrawing, 0);
  EXPECT_EQ(Captions(*sheet),
            (std::vector<std::string>{"General", "Printing area", "Printer and Paper format", "Tiling"}));
  // Page 1 shows the raster flag and edits it: the raster page replaces the printer pages.
  QCheckBox* raster = ById<QCheckBox>(sheet->GetPage(0), 1143);
  ASSERT_TRUE(raster && raster->isEnabled() && !raster->isChecked());
  raster->click();
  EXPECT_EQ(f.Record().m_bPrintToRaster, 1);
  EXPECT_EQ(Captions(*sheet), (std::vector<std::string>{"General", "Printing area", "Print on Raster file"}));
  EXPECT_FALSE(ById<QCheckBox>(sheet->GetPage(0), 1142)->isEnabled());
  sheet->reject();
  // A raster layout opens as one, its flag kept.
  auto again = f.Open();
  EXPECT_TRUE(ById<QCheckBox>(again->GetPage(0), 1143)->isChecked());
  EXPECT_EQ(f.Record().m_bPrintToRaster, 1);
  EXPECT_EQ(Captions(*again).back(), "Print on Raster file");
}

TEST(StampaSheet, PrintingAreaRotationFormatsAndScale) {
  SheetFixture f(380.0, 277.0);
  auto sheet = f.Open();
  // "Scale to full page": 380 x 277 at 1 : 1 on 190 x 277 gives 1 : 2 and 190 x 138.5.
  QPushButton* scale = ById<QPushButton>(sheet->GetPage(0), 2230);
  ASSERT_TRUE(scale);
  scale->click();
  EXPECT_DOUBLE_EQ(f.Record().m_dScale, 2.0);
  EXPECT_DOUBLE_EQ(f.Record().m_dAreaWidth, 190.0);
  EXPECT_DOUBLE_EQ(f.Record().m_dAreaHeight, 138.5);
  EXPECT_EQ(ById<QLineEdit>(sheet->GetPage(0), 1707)->text(), "2.000000");
  // Page 2: a rotation typed as 90 is stored in radians and shown again as 90.0000.
  sheet->SetActivePage(1);
  auto* page2 = static_cast<CStampaPage2*>(sheet->GetPage(1));
  QLineEdit* rotation = ById<QLineEdit>(page2, 1755);
  rotation->setText("90");
  sheet->SetActivePage(2);
  EXPECT_EQ(f.Record().m_dRotation, 1.5707963267948966);
  sheet->SetActivePage(1);
  EXPECT_EQ(rotation->text(), "90.0000");
  // The rotated A4 item: area 257 x 195, the rotated flag and the format name.
  ById<QRadioButton>(page2, 2096)->click();
  QComboBox* combo = page2->GetCombo();
  combo->setCurrentIndex(combo->findData(-1));
  page2->OnFormatChanged();
  EXPECT_DOUBLE_EQ(f.Record().m_dAreaWidth, 257.0);
  EXPECT_DOUBLE_EQ(f.Record().m_dAreaHeight, 195.0);
  EXPECT_EQ(f.Record().m_bFormatRotated, 1);
  EXPECT_EQ(f.Record().m_strPaperFormat, "A4");
  EXPECT_EQ(combo->currentText().toStdString(), "A4 Rotated: 297 x 210 mm");
  EXPECT_EQ(ById<QLineEdit>(page2, 1753)->text(), "257.00");
  Shoot(*sheet, "print_sheet_area");
  sheet->SetActivePage(0);
  Shoot(*sheet, "print_sheet_general");
  sheet->SetActivePage(2);
  EXPECT_EQ(ById<QLabel>(sheet->GetPage(2), 2086)->text(), "Office printer");
  EXPECT_EQ(ById<QLabel>(sheet->GetPage(2), 2088)->text(), "600 dpi");
  EXPECT_EQ(ById<QLabel>(sheet->GetPage(2), 2087)->text(), "A4 - 190 x 277 mm");
  EXPECT_FALSE(ById<QLabel>(sheet->GetPage(2), 2091)->isVisibleTo(sheet->GetPage(2)));
  Shoot(*sheet, "print_sheet_printer");
  sheet->SetActivePage(3);
  Shoot(*sheet, "print_sheet_tiling");
}

TEST(StampaSheet, RasterPageSizesTypesAndResolution) {
  SheetFixture f;
  CPrintSheetData& r = f.Record();
  r.m_bPrintToRaster = 1;
  r.m_nRasterResolution = 150;
  r.m_strRasterFile = "/tmp/plans/page.tif";
  auto sheet = f.Open();
  sheet->SetActivePage(2);
  auto* page5 = static_cast<CStampaPage5*>(sheet->GetPage(2));
  QLabel* size = ById<QLabel>(page5, 1196);
  EXPECT_EQ(size->text().toStdString(), "1240 x 1754 pixels\n6372 Kbytes");
  QComboBox* type = ById<QComboBox>(page5, 1751);
  QComboBox* colours = ById<QComboBox>(page5, 2092);
  EXPECT_EQ(colours->count(), 4);
  // GIF has no 16M colours; the file takes the new extension.
  type->setCurrentIndex(1);
  page5->OnTypeChanged();
  EXPECT_EQ(colours->count(), 3);
  EXPECT_EQ(colours->findText("16M colors"), -1);
  EXPECT_EQ(ById<QLineEdit>(page5, 2104)->text(), "/tmp/plans/page.gif");
  type->setCurrentIndex(6);
  page5->OnTypeChanged();
  EXPECT_EQ(colours->findText("256 colors"), -1);
  EXPECT_NE(colours->findText("16M colors"), -1);
  QComboBox* dpi = ById<QComboBox>(page5, 1750);
  dpi->setEditText("50");
  page5->StoreControls();
  EXPECT_EQ(r.m_nRasterResolution, 72);
  dpi->setEditText("300");
  page5->OnTestRaster();
  ASSERT_FALSE(f.messages.messages.empty());
  EXPECT_EQ(f.messages.messages.back().text, "Test OK!");
  Shoot(*sheet, "print_sheet_raster");
}

TEST(PrintAdvancedDlg, OverlapsShowInTheDisplayUnitAndAreStored) {
  testsupport::ScratchFolder dir;
  const std::string saved = g_strAppDataFolder;
  g_strAppDataFolder = dir.Path();
  {
    testsupport::UnitsScope inches(1);
    CPrintAdvancedDlg dlg(nullptr);
    dlg.show();
    EXPECT_EQ(dlg.m_pOverlapX->text(), "0.394");
    EXPECT_EQ(dlg.m_strUnit, "inches");
    dlg.m_pOverlapY->setText("1");
    dlg.m_pFanfold->setChecked(true);
    dlg.OnOK();
  }
  STilingSettings read;
  read.Read(CIniFile());
  EXPECT_EQ(read.fanfold, 1);
  // Read back from the edit as shown: 0.394 in.
  EXPECT_NEAR(read.overlapX, 0.394 * 25.4, 1e-9);
  EXPECT_NEAR(read.overlapY, 25.4, 1e-6);
  g_strAppDataFolder = saved;
}

// A refused text names its field: every numeric field has a name.
TEST(PrintAdvancedDlg, EveryNumericFieldHasANameForItsMessages) {
  CPrintAdvancedDlg dlg(nullptr);
  dlg.show();
  for (CFilterEdit* field : dlg.findChildren<CFilterEdit*>())
    if (field->IsNumeric())
      EXPECT_FALSE(field->GetFieldName().isEmpty()) << field->objectName().toStdString();
}
