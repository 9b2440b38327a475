// The CAD view's print commands bound to its printing: File > Print and Print Preview from the
// menu onto a PDF printer, Printer settings onto the application's printer, and "LAYOUT" opening
// the print settings sheet.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <QTimer>

#include "cad/print/gui/MultiPagePreviewView.h"
#include "cad/print/gui/StampaSheet.h"
#include "cad/view/EditPanel.h"
#include "platform/gui/PrintSetupDlg.h"
#include "support/PrintGuiFixture.h"

namespace {

// These tests drive a CAD view through its menu ids and a typed command, and check what comes out:
// a PDF page, an opened sheet or a printer selection. BindCadPrinting has to attach printing to
// the view before a command is sent. A modal dialog blocks the call that opens it, so a zero-delay
// timer is queued first; it fires inside the dialog's event loop, finds the dialog as the active
// modal widget and answers it.
constexpr unsigned kFilePrint = 57607;
constexpr unsigned kFilePrintPreview = 57609;
constexpr unsigned kPrinterSettings = 57606;

}  // namespace

TEST(CadPrintBinding, PrintAndPreviewFromTheMenuReachThePrinter) {
  PrintViewFixture f(150.0, 100.0);
  AddLine(f.Drawing(), 0, 0, 25, 0);
  f.print.reset();
  std::shared_ptr<CViewCadPrint> bound = BindCadPrinting(*f.view, nullptr);
  int dialogs = 0;
  // The hook replaces the print dialog and counts its calls in dialogs, which is never reset: 1
  // after Print, 2 after the preview's Print button.
  bound->m_fnPrintDialog = PdfPrintDialog(f.dir.File("menu.pdf"), dialogs);
  EXPECT_TRUE(f.view->OnMenuCommand(kFilePrint));
  EXPECT_EQ(dialogs, 1);
  ExpectTheLinePage(f.dir.File("menu.pdf"), f.dir.File("menu/"));

  // The preview opens over its pages; its Print button prints them.
  bound->m_fnPrintDialog = PdfPrintDialog(f.dir.File("preview.pdf"), dialogs);
  bool previewed = false;
  QTimer::singleShot(0, [&previewed] {
    auto* preview = qobject_cast<CMultiPagePreviewView*>(QApplication::activeModalWidget());
    // With no preview active, previewed stays false and the expectation after the command fails,
    // instead of a null pointer being used.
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
  // The panel is declared after the fixture and so destroyed before it; detaching it here keeps
  // the view from holding a pointer to a dead panel.
  f.view->SetEditPanel(nullptr);
}

// File > Printer settings opens the print setup dialog on the default printer's settings; its
// choice becomes the application's printer. Cancelled, nothing is selected; without a printer,
// the no-printer message and no dialog.
TEST(CadPrintBinding, PrinterSettingsFromTheMenuReachTheApplicationsPrinter) {
  PrintViewFixture f(150.0, 100.0);
  // Paper code 9 has to show as A4 in the dialog, and picking A3 there has to come back as code 8.
  platform::SetDevModeShort(f.printer.m_DefaultDevMode, platform::kDevModePaperSizeOffset, 9);
  BindCadPrinting(*f.view, nullptr);
  // The flag is captured by value because the outer call has returned when the timer fires.
  // Landscape and A3 are set in both cases, so a cancel has real changes to discard.
  const auto answer = [](bool accept) {
    return [accept] {
      auto* dialog = qobject_cast<platform::CPrintSetupDlg*>(QApplication::activeModalWidget());
      if (!dialog) return;
      EXPECT_EQ(dialog->m_pPrinter->currentText().toStdString(), "Office printer");
      EXPECT_EQ(dialog->m_pPaper->currentText().toStdString(), "A4");
      EXPECT_TRUE(dialog->m_pPortrait->isChecked());
      dialog->m_pLandscape->setChecked(true);
      dialog->m_pPaper->setCurrentIndex(dialog->m_pPaper->findText("A3"));
      if (accept)
        dialog->accept();
      else
        dialog->reject();
    };
  };
  QTimer::singleShot(0, answer(false));
  EXPECT_TRUE(f.view->OnMenuCommand(kPrinterSettings));
  EXPECT_EQ(f.printer.m_nSelectCalls, 0);
  // The second opening expects portrait A4 again, so it also proves that the cancelled choices
  // were not kept.
  QTimer::singleShot(0, answer(true));
  EXPECT_TRUE(f.view->OnMenuCommand(kPrinterSettings));
  ASSERT_EQ(f.printer.m_nSelectCalls, 1);
  const platform::DevModeBlock& chosen = f.printer.m_LastSelected;
  EXPECT_EQ(platform::GetDevModeName(chosen), "Office printer");
  EXPECT_EQ(platform::GetDevModeOrientation(chosen), platform::kOrientationLandscape);
  EXPECT_EQ(platform::GetDevModeShort(chosen, platform::kDevModePaperSizeOffset), 8);
  EXPECT_EQ(platform::GetDevModeFormName(chosen), "A3");
  // The test sets no quality, so 600 has to come through from the printer's default settings.
  EXPECT_EQ(platform::GetDevModeShort(chosen, platform::kDevModeQualityOffset), 600);
  EXPECT_TRUE(f.messages.messages.empty());

  f.printer.m_bInstalled = false;
  bool opened = false;
  QTimer::singleShot(0, [&opened] {
    if (auto* dialog = qobject_cast<platform::CPrintSetupDlg*>(QApplication::activeModalWidget())) {
      opened = true;
      dialog->reject();
    }
  });
  EXPECT_TRUE(f.view->OnMenuCommand(kPrinterSettings));
  // No dialog loop has run the timer yet. Running it here makes the check of opened meaningful and
  // uses the captured reference while it is still alive.
  QApplication::processEvents();
  EXPECT_FALSE(opened);
  ASSERT_EQ(f.messages.messages.size(), 1u);
  EXPECT_EQ(f.printer.m_nSelectCalls, 1);
}
