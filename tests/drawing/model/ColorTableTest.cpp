// The colour table: default entries, names, ".cco" files, in-use marks and colour edit texts.
#include <gtest/gtest.h>

#include <vector>

#include "drawing/model/ColorTable.h"
#include "platform/MessageRecorder.h"
#include "support/TestSupport.h"

TEST(ColorTable, DefaultEntries) {
  CColorTable t;
  struct Case {
    int index;
    COLORREF rgb;
  } cases[] = {{0, MakeRgb(0, 0, 0)},        {1, MakeRgb(255, 0, 0)},     {6, MakeRgb(255, 0, 255)},
               {7, MakeRgb(0, 0, 0)},        {9, MakeRgb(192, 192, 192)}, {10, MakeRgb(255, 0, 0)},
               {11, MakeRgb(255, 127, 127)}, {12, MakeRgb(204, 0, 0)},    {13, MakeRgb(204, 102, 102)},
               {18, MakeRgb(76, 0, 0)},      {19, MakeRgb(76, 38, 38)},   {20, MakeRgb(255, 63, 0)},
               {21, MakeRgb(255, 159, 127)}, {90, MakeRgb(0, 255, 0)},    {101, MakeRgb(127, 255, 129)},
               {91, MakeRgb(127, 255, 127)}, {170, MakeRgb(0, 0, 255)},   {250, MakeRgb(51, 51, 51)},
               {255, MakeRgb(255, 255, 255)}};
  for (const Case& c : cases) EXPECT_EQ(t.GetColor(c.index), c.rgb) << c.index;
  // An index outside 0 to 255 reads as 0, which a caller cannot tell from black.
  EXPECT_EQ(t.GetColor(-1), 0u);
  EXPECT_EQ(t.GetColor(256), 0u);
  // The lookup needs an exact match: entry 101 has blue 129, and the same colour with blue 159 is
  // in no entry.
  EXPECT_TRUE(t.IsPaletteColor(MakeRgb(127, 255, 129)));
  EXPECT_FALSE(t.IsPaletteColor(MakeRgb(127, 255, 159)));
  t.SetBackgroundWhite(true);
  // Entries 0 and 7 both follow the background flag, unlike a fixed palette entry; switching it
  // off makes 7 black again.
  EXPECT_EQ(t.GetColor(0), 0xFFFFFFu);
  EXPECT_EQ(t.GetColor(7), 0xFFFFFFu);
  t.SetBackgroundWhite(false);
  EXPECT_EQ(t.GetColor(7), 0u);
}

TEST(ColorTable, Names) {
  EXPECT_EQ(CColorTable::GetColorName(7, false), "White/Black");
  EXPECT_EQ(CColorTable::GetColorName(7, true), "Black");
  EXPECT_EQ(CColorTable::GetColorName(9, false), "Light Grey");
  // An index without a name of its own gets its number as the name.
  EXPECT_EQ(CColorTable::GetColorName(42, false), "Color 42");
}

TEST(ColorTable, CcoFileRoundTripAndShortFile) {
  testsupport::ScratchFolder dir;
  CColorTable t;
  // Three different channel values, so that a swapped byte order would show in the file checks
  // below.
  t.SetColor(42, MakeRgb(1, 2, 3));
  ASSERT_TRUE(t.SaveColors(dir.File("a.cco")));
  std::vector<uint8_t> bytes = testsupport::ReadBytes(dir.File("a.cco"));
  // 256 entries of four bytes each; entry 42 therefore starts at byte 168.
  ASSERT_EQ(bytes.size(), 1024u);
  EXPECT_EQ(bytes[4 * 1 + 0], 255);  // entry 1 red: R G B 0
  EXPECT_EQ(bytes[4 * 42 + 0], 1);
  EXPECT_EQ(bytes[4 * 42 + 1], 2);
  EXPECT_EQ(bytes[4 * 42 + 2], 3);
  EXPECT_EQ(bytes[4 * 42 + 3], 0);
  CColorTable u;
  ASSERT_TRUE(u.LoadColors(dir.File("a.cco")));
  for (int i = 0; i < 256; ++i) ASSERT_EQ(u.GetColor(i), t.GetColor(i)) << i;

  // Twelve bytes hold three entries. The load still succeeds, and entry 3 keeps its default green
  // because the file ends before it.
  testsupport::WriteBytes(dir.File("short.cco"), {9, 8, 7, 0, 6, 5, 4, 0, 3, 2, 1, 0});
  CColorTable s;
  ASSERT_TRUE(s.LoadColors(dir.File("short.cco")));
  EXPECT_EQ(s.GetColor(0), MakeRgb(9, 8, 7));
  EXPECT_EQ(s.GetColor(1), MakeRgb(6, 5, 4));
  EXPECT_EQ(s.GetColor(2), MakeRgb(3, 2, 1));
  EXPECT_EQ(s.GetColor(3), MakeRgb(0, 255, 0));
  s.ResetColors();
  EXPECT_EQ(s.GetColor(1), MakeRgb(255, 0, 0));
}

TEST(ColorTable, MissingFileIsReportedAndChangesNothing) {
  // The recorder has to exist before the failing load so that it catches the one message.
  platform::ScopedMessageRecorder recorder;
  CColorTable t;
  EXPECT_FALSE(t.LoadColors("/nonexistent/x.cco"));
  EXPECT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(t.GetColor(1), MakeRgb(255, 0, 0));
  EXPECT_FALSE(t.SaveColors("/nonexistent/dir/x.cco"));
}

TEST(ColorTable, UsedMarks) {
  CColorTable t;
  // The first number is the line colour and the last the fill colour. -1 and 300 lie outside the
  // table and must be passed over. The fill 77 counts with 12 in the middle, while 88 with 4 does
  // not.
  std::vector<SColorUse> uses = {{3, 1, -1}, {-1, 1, -1}, {300, 1, -1}, {5, 12, 77}, {6, 4, 88}};
  t.MarkUsed(200, false);
  t.FlagUsedColors(uses);
  EXPECT_TRUE(t.IsUsedLine(3));
  EXPECT_TRUE(t.IsUsedLine(5));
  EXPECT_FALSE(t.IsUsedLine(200));
  EXPECT_TRUE(t.IsUsedFill(77));
  EXPECT_FALSE(t.IsUsedFill(88));
}

TEST(ColorTable, IndexTextOfColourEdits) {
  auto parse = [](const std::string& s) {
    return ParseColorIndexText(s, "ByLayer", "ByBlock", "ByBoundary");
  };
  // Numbers are clamped to 0 to 255 here, whereas CCadEntity::SetColor turns 300 into 7.
  EXPECT_EQ(parse("300"), 255);
  EXPECT_EQ(parse("-5"), 0);
  EXPECT_EQ(parse("ByBlock"), -2);
  EXPECT_EQ(parse("ByLayer"), -1);
  EXPECT_EQ(parse("ByBoundary"), -1);
  // The names are matched with their exact case. Other text is read as a number from its leading
  // digits, so "42abc" gives 42 and text without digits gives 0.
  EXPECT_EQ(parse("bylayer"), 0);
  EXPECT_EQ(parse("42abc"), 42);
  EXPECT_EQ(parse("abc"), 0);
}
