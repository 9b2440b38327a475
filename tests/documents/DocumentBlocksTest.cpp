// The blocks beside the drawing: file history, named views, lineweight table.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "documents/DocumentBlocks.h"
#include "platform/MessageRecorder.h"
#include "shell/FileUtils.h"
#include "support/DocTestSupport.h"

namespace {

// Writes the blocks stored beside a drawing into memory files, reads them back and compares, for
// the file history, the named views and the lineweight table. Some tests alter a byte or state an
// impossible count, and look at what the object still holds after the failed read. The history
// also runs against real files in a scratch folder, because removing an entry can delete its file.
// A memory file that was just written stands at its end, so it is rewound before Read.
class DocumentBlocks : public DocTest {};

}  // namespace

TEST_F(DocumentBlocks, FileHistoryStopsAtANewerEntryAndNumbersOn) {
  CFileHistory history;
  history.m_nFolderKind = 3;
  history.m_strCustomFolder = "Backups";
  // The entries get the sequence numbers 1, 2 and 3 in this order; the number expected at the end
  // of the test depends on that.
  for (const char* path : {"a.ts1", "b.ts1", "c.ts1"}) history.AddNew()->m_strPath = path;
  platform::CMemoryFile file;
  history.Write(file);
  // The third entry's tag becomes "v1.01".
  std::vector<uint8_t> bytes = file.GetData();
  const std::string marker = "c.ts1";
  const auto at = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end()) - bytes.begin();
  // The path is found by its text and the tag by counting back 17 bytes. A field added to the
  // entry before the path moves the tag, which the next check catches before a wrong byte is
  // changed.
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
  // Entries 1 and 2 were kept, so the next number is 3: the refused entry does not use up its
  // number.
  EXPECT_EQ(back.AddNew()->m_nSequence, 3);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_NE(rec.messages[0].text.find("'h.ts1'"), std::string::npos);
}

TEST_F(DocumentBlocks, ImpossibleCountsThrowBeforeAnythingChanges) {
  {
    platform::CMemoryFile file;
    WriteVersionTag(file);
    // The file ends right after this count, so a million views cannot follow. The view added below
    // must survive, which shows that the count is checked before the map is touched.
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
    // A new table starts with 30 codes, and the failed read leaves them as they were.
    EXPECT_EQ(table.m_codes.size(), 30u);
  }
}

TEST_F(DocumentBlocks, LineweightBlockIsItsDocumentedSize) {
  CLineweightTable table;
  platform::CMemoryFile file;
  table.Write(file);
  // The size holds for the default table, so it is measured before the changes below. A field
  // added to the block or stored in another width changes it.
  EXPECT_EQ(file.GetLength(), 599u);
  table.m_codes.push_back(400);
  table.m_bInches = true;
  // The index is the colour number itself, with no offset: LineweightOfColor(12) must return this
  // 70 after reading.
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

TEST_F(DocumentBlocks, RemovingEntriesDeletesOnlyTheDocumentsOwnCopies) {
  testsupport::ScratchFolder folder;
  namespace fs = std::filesystem;
  fs::create_directories(folder.File("doc"));
  fs::create_directories(folder.File("elsewhere"));
  // No file is made at this path. It only tells the history which folder and name belong to the
  // document.
  const std::string document = folder.File("doc/Wing.ts1");
  struct Case {
    std::string path;
    bool deleted;
  } cases[] = {
      {folder.File("doc/Wing_1.ts1"), true},
      {folder.File("doc/Wing.BCK1"), true},
      {folder.File("doc/../doc/Wing_2.ts1"), true},
      {folder.File("elsewhere/Wing_1.ts1"), false},  // outside the document's folders
      {folder.File("doc/notes.txt"), false},         // not a name the document writes
      {folder.File("doc/sub.ts1"), false},           // a folder
      {"doc/Wing_3.ts1", false},                     // relative
      {folder.File("doc/link.ts1"), false},          // a link to a file elsewhere
  };
  CFileHistory history;
  for (const Case& c : cases) history.AddNew()->m_strPath = c.path;
  history.AddNew()->m_strPath = folder.File("doc/gone.ts1");  // its file is gone: only the entry goes
  // The files are made by kind: a folder, a link, or a plain file for the other absolute paths.
  // Nothing is made for the relative path.
  for (const Case& c : cases) {
    if (c.path.find("sub.ts1") != std::string::npos)
      fs::create_directories(c.path);
    else if (c.path.find("link.ts1") != std::string::npos)
      fs::create_symlink(folder.File("elsewhere/Wing_1.ts1"), c.path);
    else if (c.path.front() == '/')
      testsupport::WriteText(c.path, "x");
  }
  EXPECT_TRUE(history[0]->FileExists());
  EXPECT_TRUE(history[5]->FileExists());  // a folder counts
  EXPECT_FALSE(history.back()->FileExists());
  EXPECT_FALSE(CSaveSettings().FileExists());

  // An index past the end is ignored: the eight cases and the missing file still make nine
  // entries.
  history.RemoveAt(99, true, document);
  EXPECT_EQ(history.size(), 9u);
  history.RemoveAt(1, true, document);
  EXPECT_EQ(history.size(), 8u);
  EXPECT_FALSE(testsupport::Exists(folder.File("doc/Wing.BCK1")));
  // Entries go even where their file has to stay, so the list is empty afterwards and numbering
  // starts again at 1.
  history.RemoveAll(true, document);
  EXPECT_TRUE(history.empty());
  EXPECT_EQ(history.AddNew()->m_nSequence, 1);
  for (const Case& c : cases) {
    if (c.path.front() != '/') continue;
    // symlink_status looks at the link itself, where a plain exists would follow it to its target.
    // The link has to survive as well as the file it points to.
    EXPECT_EQ(fs::exists(fs::symlink_status(c.path)), !c.deleted) << c.path;
  }
  EXPECT_TRUE(testsupport::Exists(folder.File("elsewhere/Wing_1.ts1")));

  // The custom folder counts as the document's; without delete-file nothing is touched.
  testsupport::WriteText(folder.File("elsewhere/Copy.ts1"), "x");
  history.m_strCustomFolder = folder.File("elsewhere");
  history.AddNew()->m_strPath = folder.File("elsewhere/Copy.ts1");
  history.RemoveAll(false);
  EXPECT_TRUE(testsupport::Exists(folder.File("elsewhere/Copy.ts1")));
  history.AddNew()->m_strPath = folder.File("elsewhere/Copy.ts1");
  // No document path is passed, so the custom folder alone makes this file one that may be
  // deleted.
  history.RemoveAll(true);
  EXPECT_FALSE(testsupport::Exists(folder.File("elsewhere/Copy.ts1")));
}

TEST_F(DocumentBlocks, NamedViewsAddToTheMapAndTheLaterOfOneNameWins) {
  const auto rect = [](double left, double top, double right, double bottom) {
    CExtents2D r;
    r.left = left;
    r.top = top;
    r.right = right;
    r.bottom = bottom;
    return r;
  };
  const auto block = [](const std::vector<std::pair<std::string, CExtents2D>>& views) {
    auto file = std::make_unique<platform::CMemoryFile>();
    WriteVersionTag(*file);
    platform::WriteUInt32(*file, static_cast<uint32_t>(views.size()));
    for (const auto& [name, r] : views) {
      WriteStringToFile(*file, name);
      // The file order is left, right, bottom, top, unlike the argument order of rect. Writing
      // them in rect's order would put the top into the right side.
      for (double v : {r.left, r.right, r.bottom, r.top}) platform::WriteDouble(*file, v);
    }
    file->Seek(0);
    return file;
  };
  CViewNameMap views;
  views.Add("Kept", rect(0, 10, 10, 0));
  const auto empty = block({});
  ASSERT_EQ(views.Read(*empty), platform::EReadStatus::ok);
  // A count of zero is valid: the tag and the count are consumed, and the views already in the map
  // stay.
  EXPECT_EQ(empty->Remaining(), 0u);
  EXPECT_EQ(views.GetCount(), 1);

  // The second rectangle has four different numbers, so two sides swapped in reading would show.
  // Together with "Kept" the map then holds two views, not three.
  const auto twice = block({{"Nose", rect(1, 2, 3, 4)}, {"Nose", rect(5, 8, 7, 6)}});
  ASSERT_EQ(views.Read(*twice), platform::EReadStatus::ok);
  EXPECT_EQ(views.GetCount(), 2);
  const CViewRecord* nose = views.Lookup("Nose");
  ASSERT_NE(nose, nullptr);
  EXPECT_EQ(nose->m_rect.left, 5);
  EXPECT_EQ(nose->m_rect.top, 8);
  EXPECT_EQ(nose->m_rect.right, 7);
  EXPECT_EQ(nose->m_rect.bottom, 6);
  EXPECT_NE(views.Lookup("Kept"), nullptr);
  EXPECT_EQ(views.Lookup("Tail"), nullptr);
}
