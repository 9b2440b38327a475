// Dimension styles: defaults, comparison, the stream record byte for byte, the table and the
// style folder.
#include <gtest/gtest.h>

#include "drawing/model/DimStyle.h"
#include "platform/MessageRecorder.h"
#include "support/StreamBytes.h"
#include "support/TestSupport.h"

using tablestest::Bytes;

namespace {

// The linetype part of a style record, with version tags of its own and its name at the end;
// DefaultRecord holds three of them. It appends to b and returns it, so the fields that follow can
// be chained on.
Bytes& DefaultLinetype(Bytes& b) {
  return b.str("v1.00").str("").i32(0).i32(1).f64(1.0).f64(0.25).i32(0).str("v1.00").i32(0).str("Unnamed");
}

// One set of four zero flags, of which the record has four. The tests below set entry 3 to 0 or
// entry 0 to 1, so both really differ from these defaults.
Bytes& Flags(Bytes& b) { return b.u8(0).u8(0).u8(1).u8(1); }

// The record of a new style, written field by field in stream order.
Bytes& DefaultRecord(Bytes& b, const std::string& tag, const std::string& comment) {
  // The tag is a parameter so that a record of a refused version can be made too. The style name
  // is not written here: in a table it follows the record, and callers append it themselves.
  b.str(tag).str(comment).i16(-2).i16(-2);
  DefaultLinetype(b).i16(-2).f32(0.0f).f32(5.0f).u8(0).u8(0).i16(-2).i16(-2);
  DefaultLinetype(b).i16(-2);
  DefaultLinetype(b).i16(-2).u8(0).u8(0).f32(2.0f).f32(1.0f).u8(0).f32(2.0f).i16(0).i16(0).i16(0).f32(2.0f);
  b.i16(1).f32(2.0f).i16(0).f64(0.7853981633974483);
  b.str("v1.00").str("Arial").u8(0).f32(5.0f).u8(0).u8(0).f32(1.0f).f32(0.0f).str("Standard");
  b.i16(-2).i16(-10).f32(5.0f).f32(1.0f).u8(0).i16(0).i16(0).f32(2.0f).i16(0).i16(0).u8(0).i16(0).i16(0);
  b.f32(1.0f).u8(0).u8(0).i16(1).i16(4).i16(0).u8('.').f64(0.0).str("").str("").f64(1.0).u8(0);
  Flags(b).i16(0).i16(2).u8(0).u8(0).u8(0).i16(1).i16(4).f64(25.4).f64(0.0).str("").str("");
  Flags(b).i16(0).i16(0).i16(4).f64(0.0).f64(0.0).f32(1.0f).i16(1);
  Flags(b).i16(4);
  return Flags(b);
}

std::vector<std::string> Names(const CDimStyleTable& t) {
  std::vector<std::string> names;
  for (int i = 0; i < t.GetCount(); ++i) names.push_back(t.GetAt(i)->m_strName);
  return names;
}

}  // namespace

TEST(DimStyle, DefaultRecordIsByteExactAndReadsBackEqual) {
  CDimStyle style;
  style.m_strComment = "shop";
  Bytes golden;
  DefaultRecord(golden, "v1.00", "shop");
  platform::CMemoryFile file;
  // False leaves the name out, which is why golden holds none.
  ASSERT_TRUE(style.Write(file, false));
  EXPECT_EQ(file.GetData(), golden.data());

  CDimStyle changed;
  changed.m_strName = "Mech";
  changed.m_strComment = "note";
  changed.m_strPrefix = "R";
  changed.m_AltTolZeroFlags[3] = 0;
  changed.m_dTolUpper = 0.05;
  changed.m_TextStyle.m_fHeight = 3.5f;
  changed.m_DimLineLinetype.m_strName = "Dash";
  platform::CMemoryFile out;
  ASSERT_TRUE(changed.Write(out, true));
  platform::CMemoryFile in(out.GetData());
  CDimStyle back;
  // Read gets the same flag as Write, since the name is in the stream this time; nothing remaining
  // shows that both sides agree on the length.
  ASSERT_EQ(back.Read(in, true), platform::EReadStatus::ok);
  EXPECT_EQ(in.Remaining(), 0u);
  EXPECT_TRUE(back.IsEqual(changed));
  // IsEqual does not look at the name and comment, so they are checked separately.
  EXPECT_EQ(back.m_strName, "Mech");
  EXPECT_EQ(back.m_strComment, "note");
  EXPECT_FALSE(back.IsEqual(CDimStyle()));
}

TEST(DimStyle, IsEqualIgnoresNamesAndRunTimeTextsButNotSettings) {
  CDimStyle a, b;
  b.m_strName = "Other";
  b.m_strComment = "c";
  b.m_strTextBefore = "A";
  EXPECT_TRUE(a.IsEqual(b));
  b.m_TextStyle.m_fHeight = 0.0f;
  EXPECT_TRUE(a.IsEqual(b)) << "a text style without fixed height";
  b.m_ExtLine2Linetype.m_strName = "unnamed";
  EXPECT_FALSE(a.IsEqual(b)) << "linetype names compare exactly";
  // Starting again from a leaves a single difference, so each result belongs to one setting.
  b = a;
  // Near 2 a float moves in steps of about 2.4e-7, so the added 1e-6 survives rounding and counts
  // as a change, whereas 5e-8 on the double below is within tolerance.
  b.m_fArrowSize = 2.0f + 1e-6f;
  EXPECT_FALSE(a.IsEqual(b));
  b = a;
  b.m_dAltFactor = 25.4 + 5e-8;
  EXPECT_TRUE(a.IsEqual(b));
  b = a;
  b.m_TolZeroFlags[0] = 1;
  EXPECT_FALSE(a.IsEqual(b));
}

TEST(DimStyleTable, ReadRenamesStandardsStopsAtRefusedRecordsAndKeepsStandard) {
  Bytes three;
  three.str("v1.00").i32(3);
  for (int i = 0; i < 3; ++i) DefaultRecord(three, "v1.00", "").str("Standard");
  platform::CMemoryFile file = three.File();
  CDimStyleTable t;
  ASSERT_EQ(t.Read(file), platform::EReadStatus::ok);
  EXPECT_EQ(Names(t), (std::vector<std::string>{"Standard", "Standard_1", "Standard_2"}));
  Bytes renamed;
  renamed.str("v1.00").i32(3);
  for (const char* name : {"Standard", "Standard_1", "Standard_2"})
    DefaultRecord(renamed, "v1.00", "").str(name);
  platform::CMemoryFile out;
  ASSERT_TRUE(t.Write(out));
  EXPECT_EQ(out.GetData(), renamed.data());

  Bytes empty;
  empty.str("v1.00").i32(0);
  platform::CMemoryFile none = empty.File();
  // The table is read into again: the three styles from before are gone, and Standard is put in
  // although the file has no records.
  ASSERT_EQ(t.Read(none), platform::EReadStatus::ok);
  EXPECT_EQ(Names(t), (std::vector<std::string>{"Standard"}));

  platform::ScopedMessageRecorder rec;
  Bytes refused;
  refused.str("v1.00").i32(2);
  // This record is refused for its version, so reading ends here and the acceptable one behind it
  // is not loaded either. The table still ends up with Standard, and a single message names the
  // file.
  DefaultRecord(refused, "v1.01", "").str("Late");
  DefaultRecord(refused, "v1.00", "").str("Next");
  platform::CMemoryFile bad = refused.File("/styles/a.ts1");
  EXPECT_EQ(t.Read(bad), platform::EReadStatus::reported);
  EXPECT_EQ(Names(t), (std::vector<std::string>{"Standard"}));
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_NE(rec.messages[0].text.find("'/styles/a.ts1'"), std::string::npos);
}

TEST(DimStyleTable, FolderLoadNamesStylesByFileInNameOrder) {
  testsupport::ScratchFolder scratch;
  CDimStyleTable t;
  EXPECT_FALSE(t.LoadFolder(scratch.File("none/")));
  for (const char* name : {"Mechanical.qst", "arch.QST"}) {
    Bytes b;
    // The record carries no style name, so the name can come only from the file. The comment holds
    // the file name, which shows later where a style came from.
    DefaultRecord(b, "v1.00", name);
    testsupport::WriteBytes(scratch.File(name), b.data());
  }
  // A file with another extension must be passed over without failing the load.
  testsupport::WriteText(scratch.File("style.tst"), "x");
  ASSERT_TRUE(t.LoadFolder(scratch.Path()));
  // Case is ignored both in the extension and in the order: by byte value Mechanical would come
  // before arch. Standard is present without a file of its own.
  EXPECT_EQ(Names(t), (std::vector<std::string>{"arch", "Mechanical", "Standard"}));
  EXPECT_EQ(t.FindByName("MECHANICAL")->m_strComment, "Mechanical.qst");
}
