// The Qt printer binding on a machine without printers: every query fails and selecting a
// printer by name reports it as not found.
#include <gtest/gtest.h>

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
