/*
 * Exercises the table of block definitions that a drawing owns: name order and lookup, stream
 * round trips, refusal of newer data, deletion stamps and copying of a definition. The tests share
 * a fixture with one drawing and its table. Stream tests write that table to a memory file and
 * read the bytes back, often into a second drawing, so that links to the new owner can be checked.
 * Message recorders catch the reports of refused reads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "drawing/model/BlockTable.h"
#include "drawing/model/MioMemFile.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/RBKCurves.h"
#include "platform/BinaryStream.h"
#include "platform/MessageRecorder.h"
#include "shell/FileUtils.h"
#include "support/DrawingFixture.h"
#include "support/EntityFixture.h"

namespace {

class Blocks : public EntityTest {
 protected:
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int i = 0; i < table.GetCount(); ++i) names.push_back(table.GetAt(i)->m_strName);
    return names;
  }

  CRBKCurves owner;
  // Bound through owner, which therefore has to stay declared above it: members are initialised in
  // declaration order.
  CBlockTable& table = *owner.GetBlockTable();
};

TEST_F(Blocks, NamesAreSortedAndFoundWithoutRegardToCase) {
  bool found = true;
  EXPECT_EQ(table.FindIndex("x", &found), 0);
  EXPECT_FALSE(found);
  for (const char* name : {"Delta", "alpha", "Charlie", "bravo", "_under"})
    ASSERT_NE(table.AddSorted(owner, name), nullptr);
  // Letters fold to lower case, so '_' (0x5F) sorts before them.
  EXPECT_EQ(Names(), (std::vector<std::string>{"_under", "alpha", "bravo", "Charlie", "Delta"}));
  EXPECT_EQ(table.Find("CHARLIE"), table.GetAt(3));
  EXPECT_EQ(table.AddSorted(owner, "ALPHA"), nullptr);
  EXPECT_EQ(table.GetCount(), 5);
  // On a miss the index is the place where the name would go in. Beta belongs after alpha (1) and
  // before bravo (2), so 2; zulu comes after all five names, so 5, one past the last valid index.
  EXPECT_EQ(table.FindIndex("Beta", &found), 2);
  EXPECT_FALSE(found);
  EXPECT_EQ(table.FindIndex("zulu", &found), 5);
  EXPECT_EQ(table.GetAt(-1), nullptr);
  EXPECT_EQ(table.GetAt(5), nullptr);

  table.RemoveByName("bRaVo");
  table.RemoveByName("missing");
  EXPECT_EQ(Names(), (std::vector<std::string>{"_under", "alpha", "Charlie", "Delta"}));
}

TEST_F(Blocks, TwoNamesGiveTheMiddleForANameBetweenThem) {
  table.AddSorted(owner, "Alpha");
  table.AddSorted(owner, "Delta");
  bool found = true;
  EXPECT_EQ(table.FindIndex("Beta", &found), 1);
  EXPECT_FALSE(found);
  // Accented capitals fold like their small letters.
  table.AddSorted(owner, "\xC3\x89tude");  // "Étude"
  // Stored as capital É and lower-case tude, looked up as é and TUDE, so the match needs folding
  // of the two-byte letter as well as of the ASCII ones.
  EXPECT_NE(table.Find("\xC3\xA9TUDE"), nullptr);
}

std::vector<uint8_t> WriteTable(const CBlockTable& t, bool all, platform::CMemoryFile&& file) {
  t.Write(file, all);
  return file.GetData();
}

uint32_t StoredCount(const std::vector<uint8_t>& bytes) {
  platform::CMemoryFile f(bytes);
  ReadStringFromFile(f);
  return platform::ReadUInt32(f);
}

TEST_F(Blocks, DeletedDefinitionsAreLeftOutUnlessAllAreAsked) {
  for (const char* name : {"A", "B", "C"}) table.AddSorted(owner, name);
  table.Find("B")->m_nDeleted = 4;
  const auto some = WriteTable(table, false, platform::CMemoryFile());
  const auto all = WriteTable(table, true, platform::CMemoryFile());
  EXPECT_EQ(StoredCount(some), 2u);
  EXPECT_EQ(StoredCount(all), 3u);

  CRBKCurves other;
  CBlockTable& back = *other.GetBlockTable();
  platform::CMemoryFile in(some);
  ASSERT_EQ(back.Read(in, other), platform::EReadStatus::ok);
  EXPECT_EQ(back.GetCount(), 2);
  EXPECT_EQ(back.Find("B"), nullptr);
  EXPECT_EQ(in.GetPosition(), in.GetLength());

  // Undo snapshots carry the stamp; a file image does not.
  CMioMemFile snapshot;
  table.Write(snapshot, true);
  snapshot.Seek(0);
  ASSERT_EQ(back.Read(snapshot, other), platform::EReadStatus::ok);
  EXPECT_EQ(back.Find("B")->m_nDeleted, 4);
  // Both streams hold all three definitions, so the difference is one 16-bit stamp each, 3 * 2 = 6
  // bytes.
  EXPECT_EQ(all.size() + 3 * sizeof(int16_t), snapshot.GetData().size());
}

TEST_F(Blocks, DefinitionRecordsReadBackWholeWithTheirEntities) {
  CBlockDef* def = table.AddSorted(owner, "Wing");
  AddLine(*def->m_pEntities, 1, 2, 3, 4);
  AddCircle(*def->m_pEntities, 0, 0, 5);
  AddLine(*def->m_pAttribDefs, 0, 0, 1, 0);
  def->m_nFlags = 3;
  def->m_ptBase = CPoint2D(7.5, -2.25);
  def->m_strText1 = "t1";
  def->m_strText2 = "t2";
  def->m_dMmPerUnit = 25.4;
  def->m_dUnitFactor = 0.5;
  def->m_bFlag1 = 0;
  def->m_strAltName = "*U3";
  def->m_strText3 = "t3";
  def->m_strText4 = "t4";
  def->m_nValue = 42;
  def->m_bFlag2 = 0;
  def->m_bFlag3 = 1;
  const auto bytes = WriteTable(table, false, platform::CMemoryFile());

  CRBKCurves other;
  platform::CMemoryFile in(bytes);
  ASSERT_EQ(other.GetBlockTable()->Read(in, other), platform::EReadStatus::ok);
  const CBlockDef* back = other.GetBlockTable()->Find("wing");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->m_nFlags, 3);
  EXPECT_DOUBLE_EQ(back->m_ptBase.x, 7.5);
  EXPECT_DOUBLE_EQ(back->m_ptBase.y, -2.25);
  EXPECT_EQ(back->m_strText1 + back->m_strText2 + back->m_strText3 + back->m_strText4, "t1t2t3t4");
  EXPECT_EQ(back->m_strAltName, "*U3");
  EXPECT_DOUBLE_EQ(back->m_dMmPerUnit, 25.4);
  EXPECT_DOUBLE_EQ(back->m_dUnitFactor, 0.5);
  EXPECT_EQ(back->m_nValue, 42);
  // Packs the three flags into decimal digits: 0, 0 and 1 give 001, while a set first or second
  // flag would add 100 or 10.
  EXPECT_EQ(back->m_bFlag1 * 100 + back->m_bFlag2 * 10 + back->m_bFlag3, 1);
  ASSERT_EQ(back->m_pEntities->GetSize(), 2);
  EXPECT_EQ(back->m_pEntities->GetAt(1)->GetType(), KIND_CIRCLE);
  EXPECT_DOUBLE_EQ(back->m_pEntities->GetAt(0)->GetExtents().top, 4.0);
  EXPECT_EQ(back->m_pAttribDefs->GetSize(), 1);
  // Lists read from a stream must use the layers of the drawing that reads them, not of the one
  // that wrote them.
  EXPECT_EQ(back->m_pEntities->GetLayerTable(), other.GetLayerTable());
  EXPECT_EQ(WriteTable(*other.GetBlockTable(), false, platform::CMemoryFile()), bytes);
}

TEST_F(Blocks, NewerTagsAreRefusedWithTheMessage) {
  table.AddSorted(owner, "Keep");
  const struct {
    const char* tag;
    platform::EReadStatus result;
  } cases[] = {{"v1.01", platform::EReadStatus::reported},
               {"v1.00", platform::EReadStatus::ok},
               {"v0.99", platform::EReadStatus::ok}};
  // Each pass needs one entry to begin with. A tag that is read brings a count of 0 and empties
  // the table, so Keep is added again at the end; after a refusal that add meets the old entry and
  // changes nothing.
  for (const auto& c : cases) {
    const bool read = c.result == platform::EReadStatus::ok;
    platform::ScopedMessageRecorder rec;
    platform::CMemoryFile file;
    file.SetFileName("blocks.ts1");
    WriteStringToFile(file, c.tag);
    platform::WriteUInt32(file, 0);
    file.Seek(0);
    EXPECT_EQ(table.Read(file, owner), c.result) << c.tag;
    EXPECT_EQ(table.GetCount(), read ? 0 : 1) << "a refused table is left as it was";
    ASSERT_EQ(rec.messages.size(), read ? 0u : 1u) << c.tag;
    if (!read) {
      EXPECT_EQ(rec.messages[0].icon, platform::MsgIcon::Stop);
      EXPECT_NE(rec.messages[0].text.find("'blocks.ts1'"), std::string::npos);
    }
    table.AddSorted(owner, "Keep");
  }
}

TEST_F(Blocks, AFailingDefinitionKeepsTheOnesBeforeIt) {
  table.AddSorted(owner, "A");
  table.AddSorted(owner, "B");
  auto bytes = WriteTable(table, true, platform::CMemoryFile());
  // The second definition's own tag becomes "v1.01".
  const std::string tag = "v1.00";
  // Skips the table's tag (4 length bytes and 5 characters) and the 4-byte count, then 20 bytes
  // more so that the search does not stop at the first definition's tag. Offset 4 in the match is
  // the last character, the final 0 of v1.00.
  const auto second = std::search(bytes.begin() + 9 + 4 + 20, bytes.end(), tag.begin(), tag.end());
  ASSERT_NE(second, bytes.end());
  *(second + 4) = '1';
  platform::ScopedMessageRecorder rec;
  CRBKCurves other;
  platform::CMemoryFile in(bytes);
  EXPECT_EQ(other.GetBlockTable()->Read(in, other), platform::EReadStatus::reported);
  // Unlike a refused table tag, a failure inside a definition comes after reading has begun, so A
  // stays in the table.
  ASSERT_EQ(other.GetBlockTable()->GetCount(), 1);
  EXPECT_EQ(other.GetBlockTable()->GetAt(0)->m_strName, "A");
}

TEST_F(Blocks, ToggleDeletedStampsFlipsTheStepAndTheListedNames) {
  for (const char* name : {"A", "B", "C"}) table.AddSorted(owner, name);
  table.Find("A")->m_nDeleted = 5;
  table.Find("B")->m_nDeleted = 3;
  // A flips because its stamp equals the step, B because it is listed, whatever its own stamp. The
  // result is stamp matches plus listed names, found or not: 1 + 2 = 3 here and 1 + 1 = 2 below.
  EXPECT_EQ(table.ToggleDeletedStamps(5, {"b", "missing"}), 3);
  EXPECT_EQ(table.Find("A")->m_nDeleted, -5);
  EXPECT_EQ(table.Find("B")->m_nDeleted, -3);
  EXPECT_EQ(table.ToggleDeletedStamps(-5, {"B"}), 2);
  EXPECT_EQ(table.Find("A")->m_nDeleted, 5);
  EXPECT_EQ(table.Find("B")->m_nDeleted, 3);
  EXPECT_EQ(table.Find("C")->m_nDeleted, 0);
}

TEST_F(Blocks, AssignmentCopiesIntoTheTargetsOwnLists) {
  CBlockDef* source = table.AddSorted(owner, "Src");
  AddLine(*source->m_pEntities, 0, 0, 2, 2);
  AddLine(*source->m_pEntities, 0, 0, 3, 3);
  // Leaves only the second line, whose right edge is 3 and whose id is not 1, so the checks below
  // can tell a renumbered copy from one that kept its id.
  source->m_pEntities->RemoveById(1);
  source->m_pAttribDefs->AddNew(nullptr)->m_nLayer = 0;
  source->m_nDeleted = 6;
  source->m_ptBase = CPoint2D(1, 2);

  CRBKCurves other;
  other.GetLayerTable()->AddCopy(CLayer("Current"), false);
  other.GetLayerTable()->SetCurrent(1);
  CBlockDef target(other);
  AddLine(*target.m_pEntities, 9, 9, 9, 9);
  target = *source;
  EXPECT_EQ(target.m_strName, "Src");
  EXPECT_EQ(target.m_nDeleted, 6);
  EXPECT_DOUBLE_EQ(target.m_ptBase.y, 2.0);
  ASSERT_EQ(target.m_pEntities->GetSize(), 1);
  EXPECT_EQ(target.m_pEntities->GetAt(0)->GetId(), 1) << "copies take the target list's next ids";
  EXPECT_DOUBLE_EQ(target.m_pEntities->GetAt(0)->GetExtents().right, 3.0);
  EXPECT_EQ(target.m_pEntities->GetLayerTable(), other.GetLayerTable());
  ASSERT_EQ(target.m_pAttribDefs->GetSize(), 1);
  EXPECT_EQ(target.m_pAttribDefs->GetAt(0)->GetLayer(), 1) << "attribute definitions go to the current layer";
  EXPECT_NE(target.m_pEntities->GetAt(0), source->m_pEntities->GetAt(0));
}

}  // namespace
