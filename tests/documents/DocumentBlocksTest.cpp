// The blocks beside the drawing: file history, named views, lineweight table.
#include <gtest/gtest.h>

#include <algorithm>

#include "DocTestSupport.h"
#include "documents/DocumentBlocks.h"
#include "platform/MessageRecorder.h"

namespace {

class DocumentBlocks : public DocTest {};

}  // namespace

TEST_F(DocumentBlocks, FileHistoryStopsAtANewerEntryAndNumbersOn) {
  CFileHistory history;
  history.m_nFolderKind = 3;
  history.m_strCustomFolder = "Backups";
  for (const char* path : {"a.ts1", "b.ts1", "c.ts1"}) history.AddNew()->m_strPath = path;
  platform::CMemoryFile file;
  history.Write(file);
  // The third entry's tag becomes "v1.01".
  std::vector<uint8_t> bytes = file.GetData();
  const std::string marker = "c.ts1";
  const auto at = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end()) - bytes.begin();
  const size_t tag = at - 4 - 4 - 4 - 5;  // "v1.00", sequence, time and path length before the path
  ASSERT_EQ(std::string(bytes.begin() + tag, bytes.begin() + tag + 5), "v1.00");
  bytes[tag + 4] = '1';
  platform::CMemoryFile newer(bytes);
  newer.SetFileName("h.ts1");
  platform::ScopedMessageRecorder rec;
  CFileHistory back;
  EXPECT_EQ(back.Read(newer), platform::EReadStatus::reported);
  ASSERT_EQ(back.size(), 2u) << "entries before the refused one stay";
  EXPECT_EQ(back[1]->m_strPath, "b.ts1");
  EXPECT_EQ(back.m_nFolderKind, 3);
  EXPECT_EQ(back.m_strCustomFolder, "Backups");
  EXPECT_EQ(back.AddNew()->m_nSequence, 3);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_NE(rec.messages[0].text.find("'h.ts1'"), std::string::npos);
}

TEST_F(DocumentBlocks, ImpossibleCountsThrowBeforeAnythingChanges) {
  {
    platform::CMemoryFile file;
    WriteVersionTag(file);
    platform::WriteUInt32(file, 1000000);
    file.Seek(0);
    CViewNameMap views;
    views.Add("kept", CExtents2D());
    EXPECT_THROW(views.Read(file), platform::CFileException);
    EXPECT_EQ(views.GetCount(), 1);
  }
  {
    platform::CMemoryFile file;
    WriteVersionTag(file);
    platform::WriteInt32(file, 70000);
    file.Seek(0);
    CLineweightTable table;
    EXPECT_THROW(table.Read(file), platform::CFileException);
    EXPECT_EQ(table.m_codes.size(), 30u);
  }
}

TEST_F(DocumentBlocks, LineweightBlockIsItsDocumentedSize) {
  CLineweightTable table;
  platform::CMemoryFile file;
  table.Write(file);
  EXPECT_EQ(file.GetLength(), 599u);
  table.m_codes.push_back(400);
  table.m_bInches = true;
  table.m_nColorLineweights[12] = 70;
  platform::CMemoryFile again;
  table.Write(again);
  again.Seek(0);
  CLineweightTable back;
  ASSERT_EQ(back.Read(again), platform::EReadStatus::ok);
  EXPECT_EQ(back.m_codes, table.m_codes);
  EXPECT_TRUE(back.m_bInches);
  EXPECT_EQ(back.LineweightOfColor(12), 70);
}
