// Paper formats of "PSize.ini": reading, lookup, the combo items and their selection.
#include <gtest/gtest.h>

#include "cad/print/PaperSizeList.h"
#include "platform/MessageRecorder.h"
#include "support/TestSupport.h"

namespace {

// Writes small format files into a scratch folder and reads them back through CPaperSizeList,
// checking the parsed formats, the combo items and the messages for bad input. A combo item
// carries its paper's file position counted from 1, negative when rotated, and GetSelected turns
// that number back into a name and a size. The message recorder has to exist before the list is
// built, because reading happens in the constructor.
std::string WriteFormats(const testsupport::ScratchFolder& dir, const std::string& text) {
  const std::string path = dir.File("PSize.ini");
  testsupport::WriteText(path, text);
  return path;
}

}  // namespace

TEST(PaperSizeList, ReadsTheInstalledFormats) {
  platform::ScopedMessageRecorder messages;
  CPaperSizeList list(testsupport::InstallFolder() + "PSize.ini");
  ASSERT_EQ(list.GetCount(), 11);
  EXPECT_EQ(list.GetName(0), "A4");
  // A width with a decimal part shows that sizes are not cut to whole millimetres.
  EXPECT_DOUBLE_EQ(list.GetSize(8).x, 215.9);
  EXPECT_EQ(list.GetSize(2).flag, 0);
  EXPECT_TRUE(messages.messages.empty());
}

TEST(PaperSizeList, ComboItemsKeepTheirFilePositions) {
  testsupport::ScratchFolder dir;
  platform::ScopedMessageRecorder messages;
  // Mixes outer blanks, both kinds of line end and an empty line; the empty one is skipped without
  // taking up a position.
  CPaperSizeList list(WriteFormats(dir, "  \"A4\",210,297,1  \r\n\r\n\"Odd\",100,200,0\n\"A3\",297,420,1\n"));
  ASSERT_EQ(list.GetCount(), 3);
  int selected = 0;
  auto items = list.FillCombo(false, "", 0, 0, 0, &selected);
  // Three papers, each upright and rotated, give six items.
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(items[0].text, "A4 : 210 x 297");
  EXPECT_EQ(items[0].data, 1);
  EXPECT_EQ(items[1].text, "A4 Rotated: 297 x 210 mm");
  EXPECT_EQ(items[1].data, -1);
  EXPECT_EQ(selected, -1);
  // Commonly used only: the second paper gets no items, the third stays data 3.
  items = list.FillCombo(true, "", 0, 0, 0, &selected);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[2].data, 3);
  EXPECT_EQ(items[3].data, -3);
}

TEST(PaperSizeList, ADamagedFileCostsOneMessageNamingItsFirstBadLine) {
  testsupport::ScratchFolder dir;
  std::string text = "\"A4\",210,297,1\r\n";
  // The closing quote is missing in 1000 lines. They sit between two good ones, so the count of 2
  // below shows that reading goes on to the end of the file.
  for (int i = 0; i < 1000; ++i) text += "\"A5,148,210,0\r\n";
  const std::string path = WriteFormats(dir, text + "\"A3\",297,420,1\r\n");
  platform::ScopedMessageRecorder messages;
  CPaperSizeList list(path);
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_NE(messages.messages[0].text.find("in line 2 of the file\n" + path + "\n"), std::string::npos)
      << messages.messages[0].text;
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetName(1), "A3");
}

TEST(PaperSizeList, TheAreaSelectsTheOrientation) {
  testsupport::ScratchFolder dir;
  CPaperSizeList list(WriteFormats(dir, "\"A4\",210,297,1\n\"A3\",297,420,1\n"));
  struct Case {
    std::string name;
    double w, h;
    int previous, expected;
  };
  // The expected value is an item index: 0 and 1 are A4 upright and rotated, 2 and 3 are A3. An A4
  // area is 210 - 15 = 195 by 297 - 40 = 257, so 200 fits neither way, and the same area does not
  // fit A3. With no name the previous data decides: -2 is the second paper rotated, item 3.
  for (const Case& c : {Case{"A4", 195, 257, 0, 0}, Case{"a4", 257, 195, 0, 1}, Case{"A4", 200, 257, 0, -1},
                        Case{"A3", 195, 257, 0, -1}, Case{"", 0, 0, -2, 3}}) {
    SCOPED_TRACE(c.name + " " + std::to_string(c.w));
    int selected = 0;
    list.FillCombo(false, c.name, c.w, c.h, c.previous, &selected);
    EXPECT_EQ(selected, c.expected);
  }
  std::string name;
  double w = 0, h = 0;
  bool rotated = false;
  // Takes item data, not an index: -1 is the first paper rotated, so width and height come back
  // swapped. With two papers 3 is out of range, and 0 stands for no item.
  ASSERT_TRUE(list.GetSelected(-1, name, w, h, rotated));
  EXPECT_EQ(name, "A4");
  EXPECT_EQ(w, 297);
  EXPECT_EQ(h, 210);
  EXPECT_TRUE(rotated);
  EXPECT_FALSE(list.GetSelected(3, name, w, h, rotated));
  EXPECT_FALSE(list.GetSelected(0, name, w, h, rotated));
}

TEST(PaperSizeList, FindByNameFallsBackToA4) {
  testsupport::ScratchFolder dir;
  CPaperSizeList list(WriteFormats(dir, "\"Letter\",215.9,279.4,1\n"));
  double w = 0, h = 0;
  // 7 is a marker value that shows whether the call wrote to common.
  int common = 7;
  EXPECT_TRUE(list.FindByName("LETTER", w, h, &common));
  EXPECT_DOUBLE_EQ(w, 215.9);
  EXPECT_EQ(common, 1);
  common = 7;
  // The whole name has to match, whatever its case. On a miss the size is still set to A4, though
  // this file has no A4 line, and common is left untouched.
  EXPECT_FALSE(list.FindByName("Letter paper", w, h, &common));
  EXPECT_EQ(w, 210);
  EXPECT_EQ(h, 297);
  EXPECT_EQ(common, 7);
}

TEST(PaperSizeList, BadLinesAreSkippedAndAMissingFileReported) {
  testsupport::ScratchFolder dir;
  platform::ScopedMessageRecorder messages;
  CPaperSizeList list(WriteFormats(dir, "\"A4\",210,297,1\n\"Short\",100\n\"A5\",148,210,1\n"));
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetName(1), "A5");
  EXPECT_FALSE(messages.messages.empty());
  // Emptied so that the count below covers the missing file alone.
  messages.messages.clear();
  CPaperSizeList missing(dir.File("none/PSize.ini"));
  EXPECT_EQ(missing.GetCount(), 0);
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_NE(messages.messages[0].text.find("PSize.ini"), std::string::npos);
}
