// The Qt printer binding on a machine without printers: every query fails and selecting a
// printer by name reports it as not found.
#include <gtest/gtest.h>

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/MessageRecorder.h"
#include "platform/gui/QtPrinterService.h"

TEST(QtPrinterService, WithoutPrintersEveryQueryFailsAndSelectionReports) {
  if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "printers are installed";
  platform::ScopedMessageRecorder messages;
  platform::QtPrinterService printer;
  platform::DevModeBlock block{};
  block[5] = 0x77;
  EXPECT_FALSE(printer.GetDefaultDevMode(block));
  EXPECT_EQ(block[5], 0x77);
  double w = -1, h = -1;
  EXPECT_FALSE(printer.GetPageSizeMm(w, h));
  platform::SetDevModeName(block, "Plotter A0");
  EXPECT_FALSE(printer.SelectPrinter(block, false));
  EXPECT_TRUE(messages.messages.empty());
  EXPECT_FALSE(printer.SelectPrinter(block, true));
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].text, "Printer\n'Plotter A0'\nnot found.");
  EXPECT_EQ(messages.messages[0].icon, platform::MsgIcon::Exclamation);
}

TEST(DevModeBlock, NameAndOrientationFields) {
  platform::DevModeBlock block{};
  platform::SetDevModeName(block, std::string(40, 'x'));
  EXPECT_EQ(platform::GetDevModeName(block), std::string(31, 'x'));
  EXPECT_EQ(block[31], 0);
  platform::SetDevModeOrientation(block, platform::kOrientationLandscape);
  EXPECT_EQ(block[44], 2);
  EXPECT_EQ(block[45], 0);
  EXPECT_EQ(platform::GetDevModeOrientation(block), 2);
}

// The block's page fields that Qt expresses reach the printer: the form by its name, the paper
// code over it, an explicit paper length and width over both, the paper bin and collate.
TEST(QtPrinterService, PageFieldsOfTheBlockReachThePrinter) {
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  platform::DevModeBlock block{};
  platform::SetDevModeOrientation(block, platform::kOrientationLandscape);
  platform::SetDevModeFormName(block, "a5");
  platform::SetDevModeShort(block, platform::kDevModeDefaultSourceOffset, 4);
  platform::SetDevModeShort(block, platform::kDevModeCollateOffset, 1);
  platform::SetDevModeShort(block, platform::kDevModeCopiesOffset, 3);
  printer.setCollateCopies(false);
  platform::ApplyDevModePageFields(printer, block);
  EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A5);
  EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
  EXPECT_EQ(printer.paperSource(), QPrinter::Manual);
  EXPECT_TRUE(printer.collateCopies());
  EXPECT_EQ(printer.copyCount(), 3);
  // A paper code the program knows replaces the form.
  platform::SetDevModeShort(block, platform::kDevModePaperSizeOffset, 9);
  platform::SetDevModeShort(block, platform::kDevModeCollateOffset, 0);
  platform::ApplyDevModePageFields(printer, block);
  EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
  EXPECT_FALSE(printer.collateCopies());
  // Length and width in tenths of a millimetre replace both.
  platform::SetDevModeShort(block, platform::kDevModePaperLengthOffset, 1500);
  platform::SetDevModeShort(block, platform::kDevModePaperWidthOffset, 1000);
  platform::ApplyDevModePageFields(printer, block);
  const QSizeF size = printer.pageLayout().pageSize().size(QPageSize::Millimeter);
  EXPECT_NEAR(size.width(), 100.0, 0.5);
  EXPECT_NEAR(size.height(), 150.0, 0.5);
  // An unknown bin and collate value change nothing; the block read back keeps collate.
  platform::SetDevModeShort(block, platform::kDevModeDefaultSourceOffset, 99);
  platform::SetDevModeShort(block, platform::kDevModeCollateOffset, 7);
  printer.setCollateCopies(true);
  platform::ApplyDevModePageFields(printer, block);
  EXPECT_EQ(printer.paperSource(), QPrinter::Manual);
  EXPECT_TRUE(printer.collateCopies());
  platform::DevModeBlock read{};
  platform::QtPrinterService::ReadDevMode(printer, read);
  EXPECT_EQ(platform::GetDevModeShort(read, platform::kDevModeCollateOffset), 1);
}
