// Hatch styles: defaults, the stream form byte for byte, the table with its family list and the
// hatch folder.
#include <gtest/gtest.h>

#include "drawing/model/HatchStyle.h"
#include "platform/MessageRecorder.h"
#include "support/StreamBytes.h"
#include "support/TestSupport.h"

using tablestest::Bytes;

namespace {

// A style with one pattern line of a two-step linetype named "Dash", no symbols.
Bytes& StyleRecord(Bytes& b, const std::string& tag, const std::string* name, const std::string& family,
                   const std::string& lineTag = "v1.00", const std::string& lineListTag = "v1.00",
                   const std::string& symbolListTag = "v1.00") {
  b.str(tag);
  // A null name leaves the field out altogether. That is the form Write and Read use when their
  // second argument is false.
  if (name) b.str(*name);
  // These values and the ones below must stay equal to what Brick sets, in stream order: scale
  // 2.0, angle 0.5, fill 1, colour 3, transparency 40. A change on one side alone breaks the byte
  // comparison.
  b.str("brick courses").str(family).f64(2.0).f64(0.5).i32(1).i16(3).u8(40);
  b.str(lineListTag).i32(1).str(lineTag);
  b.str("v1.00").str("").i32(0).i32(0).f64(1.0).f64(0.25).i32(2);
  // Two dash steps of x, y and a flag: 4.0 with flag 1, then 2.0 with flag 0, as Brick adds them.
  b.f64(4.0).f64(0.0).u8(1).f64(2.0).f64(0.0).u8(0).str("v1.00").i32(0).str("Dash");
  // Colour, lineweight, angle, shift and spacing of the line. The 0.0 before the last value is a
  // field Brick leaves at its default.
  b.i16(-1).i16(25).f64(0.25).f64(1.5).f64(8.0).f64(0.0).f64(3.0);
  return b.str(symbolListTag).i32(0);
}

// The in-memory counterpart of StyleRecord, so that writing this style can be compared with the
// hand-built bytes.
CHatchStyle Brick(const std::string& name, const std::string& family) {
  CHatchStyle s;
  s.m_strName = name;
  s.m_strDescription = "brick courses";
  s.m_strFamily = family;
  s.m_dScale = 2.0;
  s.m_dAngle = 0.5;
  s.m_bFill = 1;
  s.m_nFillColor = 3;
  s.m_nFillTransparency = 40;
  CHatchLine& line = s.m_Lines.emplace_back();
  line.m_Linetype.m_strName = "Dash";
  // A new linetype starts out solid, so the flag has to be cleared for a dashed one.
  line.m_Linetype.m_bSolid = 0;
  line.m_Linetype.m_Dashes.AddXY(4.0, 0.0, 1);
  line.m_Linetype.m_Dashes.AddXY(2.0, 0.0, 0);
  line.m_nColor = -1;
  line.m_nLineweight = 25;
  line.m_dAngle = 0.25;
  line.m_dShift = 1.5;
  line.m_dSpacing = 8.0;
  line.m_dOriginY = 3.0;
  return s;
}

// Keeps the table's own order, so comparing the result checks the sorting as well as the names.
std::vector<std::string> Names(const CHatchStyleTable& t) {
  std::vector<std::string> names;
  for (int i = 0; i < t.GetCount(); ++i) names.push_back(t.GetAt(i)->m_strName);
  return names;
}

}  // namespace

TEST(HatchStyle, Defaults) {
  CHatchStyle s;
  EXPECT_EQ(s.m_strName, "");
  EXPECT_EQ(s.m_dScale, 1.0);
  EXPECT_EQ(s.m_bFill, 0);
  EXPECT_EQ(s.m_nFillColor, 1);
  EXPECT_EQ(s.m_nFillTransparency, 50);
  CHatchLine line;
  EXPECT_EQ(line.m_dSpacing, 10.0);
  EXPECT_EQ(line.m_Linetype.m_strName, "Unnamed");
  EXPECT_EQ(line.m_Linetype.m_bSolid, 1);
  CHatchSymbol item;
  EXPECT_EQ(item.m_dScale, 1.0);
  EXPECT_EQ(item.m_dDistance2, 20.0);
}

TEST(HatchStyle, StreamIsByteExactWithTheNameSecond) {
  const std::string name = "Bricks";
  Bytes inTable, bare;
  StyleRecord(inTable, "v1.00", &name, "Masonry");
  StyleRecord(bare, "v1.00", nullptr, "Masonry");
  const CHatchStyle s = Brick(name, "Masonry");
  platform::CMemoryFile a, b;
  // The second argument decides whether the name goes out after the tag; the rest of the record is
  // the same in both forms.
  ASSERT_TRUE(s.Write(a, true));
  ASSERT_TRUE(s.Write(b, false));
  EXPECT_EQ(a.GetData(), inTable.data());
  EXPECT_EQ(b.GetData(), bare.data());

  platform::CMemoryFile in = inTable.File();
  CHatchStyle back;
  ASSERT_EQ(back.Read(in, true), platform::EReadStatus::ok);
  // The read must use up exactly one record, because in a table the next style starts right behind
  // it.
  EXPECT_EQ(in.Remaining(), 0u);
  // No 6.0 is stored in the record: the reader has to add up the steps, 4.0 + 2.0.
  EXPECT_EQ(back.m_Lines.at(0).m_Linetype.m_dPatternLength, 6.0);
  platform::CMemoryFile again;
  back.Write(again, true);
  EXPECT_EQ(again.GetData(), inTable.data());
}

TEST(HatchStyleTable, ReadListsFamiliesRenamesClashesAndIgnoresTheTableTag) {
  Bytes b;
  // The table tag differs from the v1.00 of the styles, and the read still has to succeed.
  b.str("v1.01").i32(3);
  const std::string grid = "Grid", upper = "GRID", tiles = "Tiles";
  StyleRecord(b, "v1.00", &grid, "Bricks");
  StyleRecord(b, "v1.00", &upper, "bricks");
  StyleRecord(b, "v1.00", &tiles, "Tiles");
  platform::CMemoryFile file = b.File();
  CHatchStyleTable t;
  ASSERT_EQ(t.Read(file), platform::EReadStatus::ok);
  // "GRID" equals "Grid" when case is ignored, so the later style is renamed with a suffix and
  // keeps its own capitals.
  EXPECT_EQ(Names(t), (std::vector<std::string>{"Grid", "GRID_1", "Tiles"}));
  // "Bricks" and "bricks" count as one family, listed in the spelling met first.
  EXPECT_EQ(t.m_Families, (std::vector<std::string>{"Bricks", "Tiles"}));
}

TEST(HatchStyleTable, RefusedLineTagStopsTheRead) {
  Bytes b;
  b.str("v1.00").i32(2);
  const std::string first = "First", second = "Second";
  // The refused tag sits in a line of the first style, so the second record, though well formed,
  // must not be reached.
  StyleRecord(b, "v1.00", &first, "", "v1.50");
  StyleRecord(b, "v1.00", &second, "");
  platform::CMemoryFile file = b.File("/hatch/a.ts1");
  platform::ScopedMessageRecorder rec;
  CHatchStyleTable t;
  EXPECT_EQ(t.Read(file), platform::EReadStatus::reported);
  EXPECT_EQ(t.GetCount(), 0);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_NE(rec.messages[0].text.find("'/hatch/a.ts1'"), std::string::npos);
}

TEST(HatchStyle, EveryRefusedTagFailsTheReadWithOneMessage) {
  // The style's own tag, the line list's, a line's and the symbol list's: the read never ends
  // with what it had as if the style were whole.
  struct Case {
    // The columns follow the order of StyleRecord's tag parameters, with the line before the line
    // list, and each row refuses one tag.
    const char *style, *line, *lineList, *symbolList;
  } cases[] = {{"v1.50", "v1.00", "v1.00", "v1.00"},
               {"v1.00", "v1.50", "v1.00", "v1.00"},
               {"v1.00", "v1.00", "v1.50", "v1.00"},
               {"v1.00", "v1.00", "v1.00", "v1.50"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.style) + c.line + c.lineList + c.symbolList);
    Bytes b;
    StyleRecord(b, c.style, nullptr, "Bricks", c.line, c.lineList, c.symbolList);
    platform::CMemoryFile file = b.File("/hatch/Stone.hst");
    // Created anew for each case, so the count of one message below belongs to this case alone.
    platform::ScopedMessageRecorder rec;
    CHatchStyle style;
    EXPECT_EQ(style.Read(file, false), platform::EReadStatus::reported);
    EXPECT_EQ(rec.messages.size(), 1u);
  }
  // The control: the same record with four accepted tags reads, so the failures above come from
  // the tags and not from the fixture.
  Bytes whole;
  StyleRecord(whole, "v1.00", nullptr, "Bricks");
  platform::CMemoryFile file = whole.File();
  CHatchStyle style;
  ASSERT_EQ(style.Read(file, false), platform::EReadStatus::ok) << "the fixture itself reads";
  EXPECT_EQ(style.m_Lines.size(), 1u);
}

TEST(HatchStyleTable, FolderLoadTakesFamiliesFromTheFamilyFile) {
  testsupport::ScratchFolder scratch;
  CHatchStyleTable t;
  EXPECT_FALSE(t.LoadFolder(scratch.File("none/")));
  // The extensions differ in case and both files must load. The records carry no name, so the
  // styles are named after their files.
  for (const char* name : {"Stone.hst", "brick.HST"}) {
    Bytes b;
    StyleRecord(b, "v1.00", nullptr, "Ignored");
    testsupport::WriteBytes(scratch.File(name), b.data());
  }
  testsupport::WriteText(scratch.File("Families.txt"), "Tiles\r\nbricks\r\nBRICKS\r\nAsh\n");
  ASSERT_TRUE(t.LoadFolder(scratch.Path()));
  // Sorted without regard to case: by plain character codes "Stone" would come before "brick".
  EXPECT_EQ(Names(t), (std::vector<std::string>{"brick", "Stone"}));
  // The list is sorted, "BRICKS" is dropped as a repeat of "bricks", and the family "Ignored" in
  // the records adds nothing to it.
  EXPECT_EQ(t.m_Families, (std::vector<std::string>{"Ash", "bricks", "Tiles"}));
  EXPECT_EQ(t.FindByName("stone")->m_strFamily, "Ignored");
}
