// The CAD view's print commands bound to its printing: File > Print and Print Preview from the
// menu onto a PDF printer, and "LAYOUT" opening the print settings sheet.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

#include "cad/print/gui/MultiPagePreviewView.h"
#include "cad/print/gui/StampaSheet.h"
#include "cad/view/EditPanel.h"
#include "support/PrintGuiFixture.h"

namespace {

constexpr unsigned kFilePrint = 57607;
constexpr unsigned kFilePrintPreview = 57609;

}  // namespace

TEST(CadPrintBinding, PrintAndPreviewFromTheMenuReachThePrinter) {
  PrintViewFixture f(150.0, 100.0);
  AddLine(f.Drawing(), 0, 0, 25, 0);
  f.print.reset();
  std::shared_ptr<CViewCadPrint> bound = BindCadPrinting(*f.view, nullptr);
  int dialogs = 0;
  bound->m_fnPrintDialog = PdfPrintDialog(f.dir.File("menu.pdf"), dialogs);
  EXPECT_TRUE(f.view->OnMenuCommand(kFilePrint));
  EXPECT_EQ(dialogs, 1);
  ExpectTheLinePage(f.dir.File("menu.pdf"), f.dir.File("menu/"));

  // The preview opens over its pages; its Print button prints them.
  bound->m_fnPrintDialog = PdfPrintDialog(f.dir.File("preview.pdf"), dialogs);
  bool previewed = false;
  QTimer::singleShot(0, [&previewed] {
    auto* preview = qobject_cast<CMultiPagePreviewView*>(QApplication::activeModalWidget());
    if (!preview) return;
    previewed = true;
    preview->GetButton(CMultiPagePreviewView::ID_PREVIEW_PRINT)->click();
  });
  EXPECT_TRUE(f.view->OnMenuCommand(kFilePrintPreview));
  EXPECT_TRUE(previewed);
  EXPECT_EQ(dialogs, 2);
  ExpectTheLinePage(f.dir.File("preview.pdf"), f.dir.File("preview/"));
  EXPECT_TRUE(f.messages.messages.empty());
}

TEST(CadPrintBinding, LayoutOpensThePrintSettingsSheet) {
  PrintViewFixture f(150.0, 100.0);
  CViewCad_EditPanel panel;
  panel.OnInitialUpdate();
  panel.SetPanelText("Command: ");
  f.view->SetEditPanel(&panel);
  BindCadPrinting(*f.view, nullptr);
  std::string caption;
  QTimer::singleShot(0, [&caption] {
    auto* sheet = qobject_cast<CStampaSheet*>(QApplication::activeModalWidget());
    if (!sheet) return;
    caption = sheet->windowTitle().toStdString();
    sheet->reject();
  });
  f.view->RunMenuCommand("LAYOUT");
  EXPECT_FALSE(caption.empty());
  f.view->SetEditPanel(nullptr);
}
