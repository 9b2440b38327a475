// Linetypes: pattern length, the name table, stream forms, ".lnp" files and the linetype folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "drawing/model/Linetype.h"
#include "platform/FileException.h"
#include "platform/MessageRecorder.h"
#include "support/StreamBytes.h"
#include "support/TestSupport.h"

using tablestest::Bytes;

namespace {

// A linetype record as the program writes it: dashes (x, y, pen), no symbols.
Bytes& LinetypeRecord(Bytes& b, const std::string& tag, const std::string& description, int32_t fit,
                      int32_t solid, double scale, double width, const std::vector<CPoint2D>& steps) {
  // Fit is written before solid, and the fixed part ends with the step count. Only this first tag
  // varies between tests, so a refusal comes from the record's version and not from the tag that
  // closes the record.
  b.str(tag)
      .str(description)
      .i32(fit)
      .i32(solid)
      .f64(scale)
      .f64(width)
      .i32(static_cast<int32_t>(steps.size()));
  for (const CPoint2D& s : steps) {
    // A step takes 17 bytes, two doubles and one pen byte, so three steps add 51 bytes.
    b.f64(s.x).f64(s.y).u8(s.flag);
  }
  // The closing tag and zero count are the empty symbol list. The name is not part of this form;
  // callers append it through the returned reference where the table form is wanted.
  return b.str("v1.00").i32(0);
}

// The steps add up to 10 + 5 + 0 = 15, and the 0.5 in the last one counts as an offset. Solid has
// to be off, or the dashes would not count. The pattern length is not computed here, so a 15 found
// after a read was worked out by the read.
CLinetypeDef Dashed(const std::string& name) {
  CLinetypeDef lt(name);
  lt.m_strDescription = "dash dot";
  lt.m_bSolid = 0;
  lt.m_bFit = 1;
  lt.m_dScale = 2.5;
  lt.m_dWidth = 0.35;
  lt.m_Dashes.AddXY(10.0, 0.0, 1);
  lt.m_Dashes.AddXY(5.0, 0.0, 0);
  lt.m_Dashes.AddXY(0.0, 0.5, 1);
  return lt;
}

std::vector<std::string> Names(const CLinetypeTable& t) {
  std::vector<std::string> names;
  for (int i = 0; i < t.GetCount(); ++i) names.push_back(t.GetAt(i)->m_strName);
  return names;
}

// ASSERT_TRUE works only in functions that return void, hence EXPECT_TRUE here. A failed write is
// recorded and the caller still compares the bytes that were written.
std::vector<uint8_t> TableBytes(const CLinetypeTable& t) {
  platform::CMemoryFile file;
  EXPECT_TRUE(t.Write(file));
  return file.GetData();
}

}  // namespace

TEST(Linetype, NewLinetypeAndPatternLength) {
  CLinetypeDef lt;
  EXPECT_EQ(lt.m_strName, "Unnamed");
  EXPECT_EQ(lt.m_dScale, 1.0);
  EXPECT_EQ(lt.m_dWidth, 0.25);
  EXPECT_EQ(lt.m_bSolid, 1);
  EXPECT_EQ(lt.m_dPatternLength, 0.0);

  // A new linetype is solid, which hides the dashes from the length, so the flag is cleared first.
  // Length and offset flag are stored fields, so the test recomputes them after each change; the
  // length is the sum of the x values, 10 + 5.
  lt.m_bSolid = 0;
  lt.m_Dashes.AddXY(10.0, 0.0, 1);
  lt.m_Dashes.AddXY(5.0, 1e-7, 0);
  lt.ComputePatternLength();
  EXPECT_EQ(lt.m_dPatternLength, 15.0);
  EXPECT_EQ(lt.m_bHasOffsets, 0) << "1e-7 exactly is no offset";
  lt.m_Dashes.GetAt(1)->y = 2e-7;
  lt.ComputePatternLength();
  EXPECT_EQ(lt.m_bHasOffsets, 1);

  // Both dashes are still there, the 2e-7 offset included, yet solid takes the length and the
  // offset flag back to zero. With symbols the length is 7.5 and not the sum 10.5.
  lt.m_bSolid = 1;
  lt.ComputePatternLength();
  EXPECT_EQ(lt.m_dPatternLength, 0.0) << "solid without symbols";
  lt.m_Symbols.emplace_back().m_dSpacing = 7.5;
  lt.m_Symbols.emplace_back().m_dSpacing = 3.0;
  lt.ComputePatternLength();
  EXPECT_EQ(lt.m_dPatternLength, 7.5) << "the first symbol item's spacing";
  EXPECT_EQ(lt.m_bHasOffsets, 0);
}

TEST(Linetype, RecordStreamIsByteExactAndReadsBack) {
  const CLinetypeDef lt = Dashed("Border2");
  Bytes golden;
  LinetypeRecord(golden, "v1.00", "dash dot", 1, 0, 2.5, 0.35,
                 {CPoint2D(10, 0, 1), CPoint2D(5, 0, 0), CPoint2D(0, 0.5, 1)});
  // The name comes last, so the table form is the bare record plus one string. Nothing in the
  // record tells which form it is: the flags given to Write and Read must agree.
  Bytes inTable = golden;
  inTable.str("Border2");

  platform::CMemoryFile bare, named;
  ASSERT_TRUE(lt.Write(bare, false));
  ASSERT_TRUE(lt.Write(named, true));
  EXPECT_EQ(bare.GetData(), golden.data());
  EXPECT_EQ(named.GetData(), inTable.data());

  platform::CMemoryFile in = inTable.File();
  CLinetypeDef back;
  ASSERT_EQ(back.Read(in, true), platform::EReadStatus::ok);
  // A name left unread would be taken for the tag of the next record when a table reads on.
  EXPECT_EQ(in.Remaining(), 0u);
  EXPECT_EQ(back.m_strName, "Border2");
  // Neither the length nor the offset flag has a field in the record, so Read has to derive both
  // from the steps.
  EXPECT_EQ(back.m_dPatternLength, 15.0);
  EXPECT_EQ(back.m_bHasOffsets, 1);
  ASSERT_EQ(back.m_Dashes.GetSize(), 3);
  EXPECT_EQ(back.m_Dashes.GetAt(1)->flag, 0);
  platform::CMemoryFile again;
  back.Write(again, true);
  EXPECT_EQ(again.GetData(), inTable.data());
}

TEST(Linetype, TagsNewerThanOwnAreRefusedOlderRead) {
  for (const std::string tag : {"v1.01", "v2.00"}) {
    Bytes b;
    LinetypeRecord(b, tag, "", 0, 1, 1.0, 0.25, {});
    platform::CMemoryFile file = b.File("/lines/Dash.lnp");
    platform::ScopedMessageRecorder rec;
    CLinetypeDef lt;
    // Read gives the message itself before it returns reported, so a caller should not report
    // again. The message quotes the path the stream was given.
    EXPECT_EQ(lt.Read(file, false), platform::EReadStatus::reported) << tag;
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_NE(rec.messages[0].text.find("'/lines/Dash.lnp'"), std::string::npos);
    EXPECT_NE(rec.messages[0].text.find("newer version"), std::string::npos);
  }
  // Older tags are read with the same layout; the length 4 + 2 = 6 shows that the steps were found
  // in the right place.
  for (const std::string tag : {"v1.00", "v0.90"}) {
    Bytes b;
    LinetypeRecord(b, tag, "old", 0, 0, 1.0, 0.25, {CPoint2D(4, 0, 1), CPoint2D(2, 0, 0)});
    platform::CMemoryFile file = b.File();
    CLinetypeDef lt;
    EXPECT_EQ(lt.Read(file, false), platform::EReadStatus::ok) << tag;
    EXPECT_EQ(lt.m_dPatternLength, 6.0);
  }
}

TEST(Linetype, ShortStreamOrHugeStepCountThrows) {
  Bytes b;
  // The count promises a million steps, about 17 MB, but the stream ends right after it. Damage
  // like this throws, while a newer version returns a status, so callers have to handle both.
  b.str("v1.00").str("").i32(0).i32(0).f64(1).f64(0.25).i32(1000000);
  platform::CMemoryFile file = b.File();
  CLinetypeDef lt;
  EXPECT_THROW(lt.Read(file, false), platform::CFileException);
}

TEST(LinetypeTable, AddLookupClearAndRemove) {
  CLinetypeTable t;
  // Add returns the new index, or -1 when the name is taken, and then the table does not grow.
  // Empty names are exempt, so several unnamed slots can stand side by side.
  EXPECT_EQ(t.Add(CLinetypeDef("Dash")), 0);
  EXPECT_EQ(t.Add(CLinetypeDef("DASH")), -1) << "names are unique without regard to case";
  EXPECT_EQ(t.GetCount(), 1);
  EXPECT_EQ(t.Add(CLinetypeDef("")), 1);
  EXPECT_EQ(t.Add(CLinetypeDef("")), 2) << "unnamed linetypes always append";
  EXPECT_EQ(t.Add(CLinetypeDef("Dot")), 3);
  EXPECT_EQ(t.Add(CLinetypeDef("Center")), 4);

  bool found = false;
  EXPECT_EQ(t.IndexOfName("dot", &found), 3);
  EXPECT_TRUE(found);
  EXPECT_FALSE(t.HasName(1));
  EXPECT_EQ(t.GetAt(5), nullptr);
  EXPECT_EQ(t.GetAt(-1), nullptr);

  // ClearName blanks the name but keeps the slot, so Center stays at index 4. RemoveByName below
  // takes the record out, and Center moves from 4 to 3.
  t.ClearName(3);
  EXPECT_EQ(t.GetCount(), 5);
  ASSERT_NE(t.GetAt(3), nullptr);
  EXPECT_FALSE(t.HasName(3));
  EXPECT_EQ(t.IndexOfName("Dot", &found), -1);
  EXPECT_FALSE(found);

  t.RemoveByName("DASH");
  EXPECT_EQ(Names(t), (std::vector<std::string>{"", "", "", "Center"}));
  EXPECT_EQ(t.IndexOfName("center", nullptr), 3) << "the map follows the moved indexes";

  CLinetypeTable copy;
  copy.Add(CLinetypeDef("Gone"));
  copy.CopyFrom(t);
  EXPECT_EQ(Names(copy), Names(t));
  EXPECT_EQ(copy.FindByName("Gone"), nullptr);
  EXPECT_NE(copy.GetAt(3), t.GetAt(3)) << "a deep copy";
}

TEST(LinetypeTable, StreamIsByteExactKeepsUnnamedSlotsAndRenamesClashes) {
  CLinetypeTable t;
  t.Add(Dashed("Dash"));
  // The unnamed slot has to be written as well: without it Solid would come back at index 1
  // instead of 2.
  t.Add(CLinetypeDef(""));
  t.Add(CLinetypeDef("Solid"));

  Bytes golden;
  golden.str("v1.00").i32(3);
  LinetypeRecord(golden, "v1.00", "dash dot", 1, 0, 2.5, 0.35,
                 {CPoint2D(10, 0, 1), CPoint2D(5, 0, 0), CPoint2D(0, 0.5, 1)})
      .str("Dash");
  LinetypeRecord(golden, "v1.00", "", 0, 1, 1.0, 0.25, {}).str("");
  LinetypeRecord(golden, "v1.00", "", 0, 1, 1.0, 0.25, {}).str("Solid");
  EXPECT_EQ(TableBytes(t), golden.data());

  platform::CMemoryFile in = golden.File();
  CLinetypeTable back;
  back.Add(CLinetypeDef("Old"));
  ASSERT_EQ(back.Read(in), platform::EReadStatus::ok);
  EXPECT_EQ(Names(back), (std::vector<std::string>{"Dash", "", "Solid"}));
  EXPECT_EQ(TableBytes(back), golden.data());

  // The first name stays, DASH becomes DASH_1, and dash gets _2 because dash_1 equals DASH_1 apart
  // from case. The Dash left in the table by the previous read does not count, as a read replaces
  // the contents.
  Bytes clash;
  clash.str("v1.00").i32(3);
  for (const char* name : {"Dash", "DASH", "dash"})
    LinetypeRecord(clash, "v1.00", "", 0, 1, 1.0, 0.25, {}).str(name);
  platform::CMemoryFile clashing = clash.File();
  ASSERT_EQ(back.Read(clashing), platform::EReadStatus::ok);
  EXPECT_EQ(Names(back), (std::vector<std::string>{"Dash", "DASH_1", "dash_2"}));
}

TEST(LinetypeTable, RefusedTagsStopTheRead) {
  Bytes newer;
  newer.str("v1.01").i32(0);
  platform::CMemoryFile file = newer.File();
  platform::ScopedMessageRecorder rec;
  CLinetypeTable t;
  // A refused table tag still empties the table, so a caller that needs the old contents must keep
  // a copy.
  t.Add(CLinetypeDef("Kept?"));
  EXPECT_EQ(t.Read(file), platform::EReadStatus::reported);
  EXPECT_EQ(t.GetCount(), 0);
  EXPECT_EQ(rec.messages.size(), 1u);

  // A refused record leaves its bytes unread: the table read stops rather than reading them as
  // the next record.
  Bytes inner;
  inner.str("v1.00").i32(3);
  LinetypeRecord(inner, "v1.00", "", 0, 1, 1.0, 0.25, {}).str("First");
  LinetypeRecord(inner, "v9.00", "", 0, 1, 1.0, 0.25, {}).str("Second");
  LinetypeRecord(inner, "v1.00", "", 0, 1, 1.0, 0.25, {}).str("Third");
  platform::CMemoryFile innerFile = inner.File();
  EXPECT_EQ(t.Read(innerFile), platform::EReadStatus::reported);
  EXPECT_EQ(Names(t), (std::vector<std::string>{"First"}));
  // The recorder spans both reads, so 2 means one message for each refusal.
  EXPECT_EQ(rec.messages.size(), 2u);
}

TEST(LinetypeTable, FolderSaveAndLoad) {
  testsupport::ScratchFolder scratch;
  const std::string folder = scratch.File("Linetypes/");
  CLinetypeTable t;
  EXPECT_FALSE(t.LoadFolder(folder)) << "a missing folder";

  std::filesystem::create_directories(folder + "old/deep");
  testsupport::WriteText(folder + "notes.txt", "x");
  // Neither Gone nor GONE2 is in the table, so the save drops both, the second by matching the
  // extension without regard to case. The .bak file and the folder named kept.lnp merely resemble
  // linetype files and must survive.
  testsupport::WriteText(folder + "Gone.lnp", "stale");
  testsupport::WriteText(folder + "GONE2.LNP", "stale");
  testsupport::WriteText(folder + "zeta.lnp.bak", "user's");
  std::filesystem::create_directories(folder + "kept.lnp");
  t.Add(Dashed("zeta"));
  t.Add(CLinetypeDef("Alpha"));
  // The path part is dropped before the name becomes a file name. The empty name added next gets
  // no file, as the load further down finds just three linetypes.
  t.Add(CLinetypeDef("../Escape"));
  t.Add(CLinetypeDef(""));
  ASSERT_TRUE(t.SaveFolder(folder));
  // Stale linetype files go; what is not a linetype file stays as it was.
  EXPECT_FALSE(testsupport::Exists(folder + "Gone.lnp"));
  EXPECT_FALSE(testsupport::Exists(folder + "GONE2.LNP"));
  EXPECT_EQ(testsupport::ReadText(folder + "notes.txt"), "x");
  EXPECT_EQ(testsupport::ReadText(folder + "zeta.lnp.bak"), "user's");
  EXPECT_TRUE(testsupport::Exists(folder + "old/deep"));
  EXPECT_TRUE(testsupport::Exists(folder + "kept.lnp"));
  EXPECT_FALSE(testsupport::Exists(scratch.File("Escape.lnp"))) << "names stay inside the folder";
  EXPECT_TRUE(testsupport::Exists(folder + "Escape.lnp"));

  // The name is the file's title, whatever it was saved under; the extension in any case.
  std::filesystem::rename(folder + "Alpha.lnp", folder + "Border2.LNP");
  // A folder with the extension is passed over without a message. The "xx" file is no complete
  // record and costs one message, yet the load goes on and returns true.
  std::filesystem::create_directories(folder + "dir.lnp");
  testsupport::WriteText(folder + "broken.lnp", "xx");

  platform::ScopedMessageRecorder rec;
  CLinetypeTable back;
  back.Add(CLinetypeDef("Replaced"));
  ASSERT_TRUE(back.LoadFolder(scratch.File("Linetypes")));
  EXPECT_EQ(Names(back), (std::vector<std::string>{"Border2", "Escape", "zeta"}));
  EXPECT_EQ(back.FindByName("ZETA")->m_dPatternLength, 15.0);
  EXPECT_EQ(rec.messages.size(), 1u) << "the broken file is reported and skipped";
}

TEST(LinetypeTable, NamesSharingAFileNameEachGetAFile) {
  testsupport::ScratchFolder scratch;
  const std::string folder = scratch.File("Linetypes/");
  CLinetypeTable t;
  t.Add(Dashed("Dash"));
  // "sub/Dash" loses its path and becomes Dash_1, "C:dash" loses its drive and becomes dash_2, and
  // ".." leaves nothing usable and becomes Unnamed. The scale of 7.0 later shows which linetype
  // went into Dash_1.
  CLinetypeDef sub = Dashed("sub/Dash");
  sub.m_dScale = 7.0;
  t.Add(sub);
  t.Add(CLinetypeDef("C:dash"));
  t.Add(CLinetypeDef(".."));
  for (int pass = 0; pass < 2; ++pass) {
    // A second save writes the same files: no name drifts to a free one of its own old file.
    ASSERT_TRUE(t.SaveFolder(folder));
    EXPECT_EQ(testsupport::FolderNames(folder),
              (std::vector<std::string>{"Dash.lnp", "Dash_1.lnp", "Unnamed.lnp", "dash_2.lnp"}));
  }
  CLinetypeTable back;
  ASSERT_TRUE(back.LoadFolder(folder));
  // Loading orders the names without regard to case, so dash_2 precedes Unnamed; the folder
  // listing above sorts by byte value, which puts lower case last.
  EXPECT_EQ(Names(back), (std::vector<std::string>{"Dash", "Dash_1", "dash_2", "Unnamed"}));
  EXPECT_EQ(back.FindByName("Dash")->m_dScale, 2.5);
  EXPECT_EQ(back.FindByName("Dash_1")->m_dScale, 7.0);
  EXPECT_EQ(back.FindByName("Dash_1")->m_Dashes.GetSize(), 3);
  EXPECT_FALSE(back.FindByName("dash_2")->IsDashed());
}

TEST(LinetypeTable, SaveFolderFailureKeepsOldFiles) {
  testsupport::ScratchFolder scratch;
  const std::string folder = scratch.File("Linetypes/");
  std::filesystem::create_directories(folder);
  // Keep is not in the table, so a successful save would delete it as stale. Deleting therefore
  // has to wait until the writes have worked.
  testsupport::WriteText(folder + "Keep.lnp", "old");
  // A folder where the file must go makes the write fail.
  std::filesystem::create_directories(folder + "Blocked.lnp/inner");
  CLinetypeTable t;
  t.Add(CLinetypeDef("Blocked"));
  platform::ScopedMessageRecorder rec;
  EXPECT_FALSE(t.SaveFolder(folder));
  EXPECT_EQ(testsupport::ReadText(folder + "Keep.lnp"), "old");
  EXPECT_EQ(rec.messages.size(), 1u);

  // A folder that refuses new files: nothing written, nothing deleted, one message.
  std::filesystem::remove_all(folder + "Blocked.lnp");
  CLinetypeTable other;
  other.Add(Dashed("Fresh"));
  platform::ScopedMessageRecorder refused;
  // Starting from true, a false at the end can only come from SaveFolder.
  bool saved = true;
  {
    // The inner block ends the read-only guard before the folder is checked and before the scratch
    // folder goes.
    testsupport::ScopedReadOnlyFolder readOnly(folder);
    saved = other.SaveFolder(folder);
  }
  EXPECT_FALSE(saved);
  EXPECT_EQ(testsupport::FolderNames(folder), std::vector<std::string>{"Keep.lnp"});
  EXPECT_EQ(testsupport::ReadText(folder + "Keep.lnp"), "old");
  ASSERT_EQ(refused.messages.size(), 1u);
  EXPECT_NE(refused.messages[0].text.find("Access denied"), std::string::npos) << refused.messages[0].text;
}
