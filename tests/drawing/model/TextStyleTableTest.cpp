// Text styles: comparison, the table with its "Standard" style, its stream and the style folder.
#include <gtest/gtest.h>

#include "drawing/model/TextStyleTable.h"
#include "platform/MessageRecorder.h"
#include "support/StreamBytes.h"
#include "support/TestSupport.h"

using tablestest::Bytes;

namespace {

// Appends a style record up to its oblique angle and leaves out the name, which a table stream
// stores last: table tests chain .str(name) onto the returned reference, while the folder test
// writes the record as it is.
Bytes& StyleRecord(Bytes& b, const std::string& tag, const std::string& font, float height) {
  b.str(tag).str(font).u8(1);
  b.f32(height).u8(0).u8(1).f32(0.8f).f32(0.25f);
  return b;
}

std::vector<std::string> Names(const CTextStyleTable& t) {
  std::vector<std::string> names;
  for (int i = 0; i < t.GetCount(); ++i) names.push_back(t.GetAt(i)->m_strName);
  return names;
}

// EXPECT_TRUE and not ASSERT_TRUE, because gtest's fatal assertions can't be used in a function
// that returns a value.
std::vector<uint8_t> TableBytes(const CTextStyleTable& t) {
  platform::CMemoryFile file;
  EXPECT_TRUE(t.Write(file));
  return file.GetData();
}

}  // namespace

TEST(TextStyle, IsEqualComparesHeightsRelativelyAndSkipsMissingHeights) {
  struct Case {
    float a, b;
    bool equal;
  };
  // The tolerance scales with the height. 5.0000005f is one float step above 5, about 1e-7 of it,
  // and still equal; 5.000001f is two steps, about 1.9e-7, and differs. At 1000 a step is about
  // 0.00006, so one step passes and 1000.0002f, three steps up, fails. A height of 0 on either
  // side matches whatever the other holds.
  for (const Case& c : {Case{5.0f, 5.0000005f, true}, Case{5.0f, 5.000001f, false}, Case{0.0f, 7.0f, true},
                        Case{5.0f, 0.0f, true}, Case{1000.0f, 1000.00006f, true},
                        Case{1000.0f, 1000.0002f, false}, Case{5.0f, 6.0f, false}}) {
    CTextStyle a, b;
    a.m_fHeight = c.a;
    b.m_fHeight = c.b;
    EXPECT_EQ(a.IsEqual(b), c.equal) << c.a << " " << c.b;
  }
  CTextStyle a, b;
  b.m_strFontName = "arial";
  EXPECT_FALSE(a.IsEqual(b)) << "font names compare exactly";
  b = a;
  b.m_bUpsideDown = 1;
  EXPECT_FALSE(a.IsEqual(b));
  b = a;
  b.m_fObliqueAngle = 0.001f;
  EXPECT_FALSE(a.IsEqual(b));
}

TEST(TextStyleTable, HoldsStandardAndRefusesPresentNames) {
  CTextStyleTable t;
  EXPECT_EQ(Names(t), (std::vector<std::string>{"Standard"}));
  CTextStyle s;
  s.m_strName = "standard";
  // A new table already holds "Standard" at index 0, and names clash regardless of case, so this
  // add returns -1 and the next one gets index 1.
  EXPECT_EQ(t.Add(s), -1);
  s.m_strName = "Title";
  EXPECT_EQ(t.Add(s), 1);
  // An empty name is no clash: the style takes index 2, but HasName reports that entry as unnamed.
  s.m_strName = "";
  EXPECT_EQ(t.Add(s), 2);
  EXPECT_FALSE(t.HasName(2));
  EXPECT_EQ(t.IndexOfName("TITLE", nullptr), 1);
}

TEST(TextStyleTable, StreamIsByteExactAndReadsBack) {
  CTextStyleTable t;
  CTextStyle s;
  s.m_strName = "Title";
  s.m_strFontName = "Courier New";
  s.m_nFontStyle = 1;
  s.m_fHeight = 3.5f;
  s.m_bUpsideDown = 1;
  s.m_fWidthFactor = 0.8f;
  s.m_fObliqueAngle = 0.25f;
  t.Add(s);

  // Layout: table tag, 32-bit count, then for each style its own tag, font, style byte, height,
  // two flag bytes, width factor, oblique angle and name.
  Bytes golden;
  golden.str("v1.00").i32(2);
  golden.str("v1.00").str("Arial").u8(0).f32(5.0f).u8(0).u8(0).f32(1.0f).f32(0.0f).str("Standard");
  StyleRecord(golden, "v1.00", "Courier New", 3.5f).str("Title");
  EXPECT_EQ(TableBytes(t), golden.data());

  platform::CMemoryFile in = golden.File();
  CTextStyleTable back;
  ASSERT_EQ(back.Read(in), platform::EReadStatus::ok);
  EXPECT_EQ(in.Remaining(), 0u);
  EXPECT_TRUE(back.GetAt(1)->IsEqual(s));
  // Writing the table again also compares the heights bit for bit, which IsEqual does not.
  EXPECT_EQ(TableBytes(back), golden.data());
}

TEST(TextStyleTable, ReadRenamesClashesAndAlwaysEndsWithStandard) {
  Bytes three;
  three.str("v1.00").i32(3);
  for (int i = 0; i < 3; ++i) StyleRecord(three, "v1.00", "Arial", 2.0f).str("Standard");
  platform::CMemoryFile file = three.File();
  CTextStyleTable t;
  ASSERT_EQ(t.Read(file), platform::EReadStatus::ok);
  EXPECT_EQ(Names(t), (std::vector<std::string>{"Standard", "Standard_1", "Standard_2"}));

  // The table still holds three styles of height 2 here, so this read must replace them; the
  // height of 5 shows that a default "Standard" was put in.
  Bytes empty;
  empty.str("v1.00").i32(0);
  platform::CMemoryFile none = empty.File();
  ASSERT_EQ(t.Read(none), platform::EReadStatus::ok);
  EXPECT_EQ(Names(t), (std::vector<std::string>{"Standard"}));
  EXPECT_EQ(t.GetAt(0)->m_fHeight, 5.0f);
}

TEST(TextStyleTable, NewerTagsAreRefusedAndStopTheRead) {
  platform::ScopedMessageRecorder rec;
  Bytes newer;
  newer.str("v1.10").i32(0);
  platform::CMemoryFile file = newer.File("/styles/plan.ts1");
  CTextStyleTable t;
  EXPECT_EQ(t.Read(file), platform::EReadStatus::reported);
  EXPECT_EQ(Names(t), (std::vector<std::string>{"Standard"}));
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_NE(rec.messages[0].text.find("'/styles/plan.ts1'"), std::string::npos);

  // The table tag is accepted but the second record's is not: "First" stays, "Third" is never
  // reached, and "Standard" is appended after what was read.
  Bytes inner;
  inner.str("v1.00").i32(3);
  StyleRecord(inner, "v1.00", "Arial", 2.0f).str("First");
  StyleRecord(inner, "v2.00", "Arial", 2.0f).str("Second");
  StyleRecord(inner, "v1.00", "Arial", 2.0f).str("Third");
  platform::CMemoryFile innerFile = inner.File();
  EXPECT_EQ(t.Read(innerFile), platform::EReadStatus::reported);
  EXPECT_EQ(Names(t), (std::vector<std::string>{"First", "Standard"}));
}

TEST(TextStyleTable, FolderLoadIsSortedNamesStylesByFileAndKeepsStandard) {
  testsupport::ScratchFolder scratch;
  CTextStyleTable t;
  EXPECT_FALSE(t.LoadFolder(scratch.File("missing/")));
  EXPECT_EQ(Names(t), (std::vector<std::string>{"Standard"}));

  // These files carry no name string; the style is named after the file without its extension,
  // which matches in either case.
  for (const char* name : {"zeta.tst", "My style.TST", "Alpha.tst"}) {
    Bytes b;
    StyleRecord(b, "v1.00", "Arial", 2.0f);
    testsupport::WriteBytes(scratch.File(name), b.data());
  }
  // Two bytes are too few for even the tag, so this file fails to read, whereas other.qst is
  // passed over without a message.
  testsupport::WriteBytes(scratch.File("broken.tst"), {1, 2});
  testsupport::WriteText(scratch.File("other.qst"), "x");
  platform::ScopedMessageRecorder rec;
  ASSERT_TRUE(t.LoadFolder(scratch.Path()));
  EXPECT_EQ(Names(t), (std::vector<std::string>{"Alpha", "My style", "zeta", "Standard"}));
  EXPECT_EQ(t.FindByName("MY STYLE")->m_fHeight, 2.0f);
  EXPECT_EQ(rec.messages.size(), 1u) << "the broken file is reported and skipped";
}
