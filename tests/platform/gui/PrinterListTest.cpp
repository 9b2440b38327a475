// The printer list: lookups by name, by the 31 characters a settings block keeps, and out of range.
#include <gtest/gtest.h>

#include <QPrinter>

#include "platform/PrinterService.h"
#include "platform/gui/PrinterList.h"

TEST(PrinterList, FindsByNameOrByTheDeviceNamePrefix) {
  const std::string longName = "Plotter of the third floor, east wing 01";  // 40 characters
  ASSERT_EQ(longName.size(), 40u);
  const CPrinterList list({"Office", "office laser", longName, "Office"});
  EXPECT_EQ(list.GetCount(), 4);
  EXPECT_EQ(list.FindPrinter("OFFICE"), 0);
  EXPECT_EQ(list.FindPrinter("Office Laser"), 1);
  // A settings block keeps 31 characters of the name; the printer is still found.
  platform::DevModeBlock block{};
  platform::SetDevModeName(block, longName);
  const std::string kept = platform::GetDevModeName(block);
  EXPECT_EQ(kept.size(), 31u);
  EXPECT_EQ(list.FindPrinter(kept), 2);
  EXPECT_EQ(list.FindPrinter("Plotter of the second floor"), -1);
  EXPECT_EQ(list.FindPrinter(""), -1);
  EXPECT_EQ(list.GetName(9), "Error");
  EXPECT_EQ(list.GetPort(-1), "Error");
  std::unique_ptr<QPrinter> printer;
  EXPECT_FALSE(list.MakePrinter(7, printer));
  EXPECT_EQ(printer, nullptr);
}

TEST(PrinterList, SettingsBlockFieldsStayInTheirBytes) {
  platform::DevModeBlock block{};
  block.fill(0xAB);
  platform::SetDevModeShort(block, platform::kDevModeQualityOffset, -2);
  platform::SetDevModeFormName(block, std::string(40, 'F'));
  EXPECT_EQ(platform::GetDevModeShort(block, platform::kDevModeQualityOffset), -2);
  EXPECT_EQ(platform::GetDevModeFormName(block), std::string(31, 'F'));
  EXPECT_EQ(block[platform::kDevModeFormNameOffset + 31], 0);
  // Bytes around the fields are left as they were; reads beyond the block give 0.
  EXPECT_EQ(block[platform::kDevModeQualityOffset + 2], 0xAB);
  EXPECT_EQ(block[platform::kDevModeFormNameOffset - 1], 0xAB);
  EXPECT_EQ(platform::GetDevModeShort(block, 147), 0);
  platform::SetDevModeShort(block, 147, 5);
  EXPECT_EQ(block[147], 0xAB);
}
