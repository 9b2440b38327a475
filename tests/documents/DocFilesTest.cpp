// Timed backups, selection sets, the exchange file and the model's reader/writer guard.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "drawing/model/MioMemFile.h"
#include "shell/Globals.h"
#include "support/DocTestSupport.h"

using testsupport::ScratchFolder;
namespace fs = std::filesystem;

namespace {

// Points a global folder value at a scratch folder for the test's duration.
struct FolderValue {
  // A reference to the global itself, so the object must not outlive the global it redirects.
  std::string& value;
  std::string saved;
  // The initialiser copies the old text before the body overwrites the global. The folder is
  // stored exactly as given, so callers supply the trailing slash themselves.
  FolderValue(std::string& v, const std::string& folder) : value(v), saved(v) { value = folder; }
  ~FolderValue() { value = saved; }
};

// Serialises the document into memory, giving the tests the bytes a file written from the same
// model is expected to hold.
std::vector<uint8_t> StreamOf(CDocCadData& doc) {
  CMioMemFile memory;
  memory.m_bFileImage = true;
  doc.WriteStream(memory, false);
  return memory.GetData();
}

class DocFiles : public DocTest {};

}  // namespace

TEST_F(DocFiles, BackupsWriteOncePerChangeBesideTheDrawing) {
  ScratchFolder dir;
  CDocCadData doc;
  doc.AttachDrawing(dir.File("wing.ts1"), nullptr);
  AddLine(doc.GetDrawing(), 0, 0, 5, 5);
  doc.SetModified();
  doc.SaveBackup();
  const std::string backup = dir.File("wing.bck1");
  ASSERT_TRUE(fs::exists(backup));
  // The backup is written under this temporary name first, and a finished backup must leave none
  // behind.
  EXPECT_FALSE(fs::exists(dir.File("wing.bck1.temp")));
  EXPECT_EQ(testsupport::ReadBytes(backup), StreamOf(doc));
  // The count stands for changes not yet backed up: SetModified raises it, and only a successful
  // backup brings it back to zero.
  EXPECT_EQ(doc.m_nBackupCount, 0);
  EXPECT_FALSE(doc.m_bBackupBusy);
  // Without a change the second backup only moves the time.
  fs::remove(backup);
  // With the file removed and the time zeroed, the next call shows separately that it wrote
  // nothing and that it still set the time.
  doc.m_tLastBackup = 0;
  doc.SaveBackup();
  EXPECT_FALSE(fs::exists(backup));
  EXPECT_NE(doc.m_tLastBackup.load(), 0);
  // The backup is a plain drawing file.
  doc.SetModified();
  doc.SaveBackup();
  CDocCadData back;
  ASSERT_EQ(back.Open(backup, true, false), 1);
  EXPECT_EQ(back.GetDrawing().GetSize(), 1);
}

TEST_F(DocFiles, BackupNamesComeFromTheFileNameOnly) {
  ScratchFolder dir;
  // Declared after the scratch folder, so it is destroyed first and the global is restored while
  // the folder object still exists.
  FolderValue data(g_strUserDataFolder, dir.File("data/"));
  fs::create_directories(dir.File("data"));
  fs::create_directories(dir.File("a.b"));
  struct Case {
    std::string path;
    std::string expected;  // empty: nothing written
  };
  // The first two cases differ only in the file's extension, inside a folder whose own name has a
  // dot. The last has no path at all and falls back to the user data folder.
  const Case cases[] = {
      {dir.File("a.b/drawing"), ""},
      {dir.File("a.b/drawing.ts1"), dir.File("a.b/drawing.bck1")},
      {"", dir.File("data/unnamed.bck1")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    CDocCadData doc;
    doc.AttachDrawing(std::string(), nullptr);
    // Set directly after attaching with an empty path, so SaveBackup meets the case's path as it
    // stands.
    doc.m_strPath = c.path;
    doc.SetModified();
    doc.SaveBackup();
    if (c.expected.empty()) {
      // Cutting the whole path at its last dot would turn "a.b/drawing" into "a" and put the
      // backup here, outside the drawing's folder.
      EXPECT_FALSE(fs::exists(dir.File("a.bck1")));
      EXPECT_EQ(doc.m_nBackupCount, 1);
    } else {
      EXPECT_TRUE(fs::exists(c.expected));
      EXPECT_EQ(doc.m_nBackupCount, 0);
    }
    EXPECT_FALSE(doc.m_bBackupBusy);
  }
}

TEST_F(DocFiles, AnOldBackupStaysUntilACompleteOneReplacesIt) {
  ScratchFolder dir;
  CDocCadData doc;
  doc.AttachDrawing(dir.File("f.ts1"), nullptr);
  testsupport::WriteBytes(dir.File("f.bck1"), {1, 2, 3});
  // The temporary file cannot be made where a folder has its name.
  fs::create_directories(dir.File("f.bck1.temp"));
  doc.SetModified();
  doc.SaveBackup();
  EXPECT_EQ(testsupport::ReadBytes(dir.File("f.bck1")), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(doc.m_nBackupCount, 1) << "retried at the next timer";
  fs::remove(dir.File("f.bck1.temp"));
  // No new SetModified is needed, because the failed attempt left the change counted.
  doc.SaveBackup();
  EXPECT_EQ(testsupport::ReadBytes(dir.File("f.bck1")), StreamOf(doc));
}

// First checks the guard itself with two nested reads and a waiting writer, then runs a backup
// against a thread that keeps reading.
TEST_F(DocFiles, BackupSerialisesOnlyWhenNoReaderHoldsTheModel) {
  CDocCadData doc;
  doc.AttachDrawing(std::string(), nullptr);
  // Reads are counted, so one thread may begin two, and each needs its own EndRead.
  doc.BeginRead();
  doc.BeginRead();
  std::atomic<bool> wrote{false};
  std::thread writer([&] {
    doc.BeginWrite();
    wrote = true;
    doc.EndWrite();
  });
  // Gives the writer thread time to reach BeginWrite, where it has to wait.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(wrote);
  doc.EndRead();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // Ending one of two reads takes the count from 2 to 1, which must still hold the writer back.
  EXPECT_FALSE(wrote);
  doc.EndRead();
  writer.join();
  EXPECT_TRUE(wrote);
  // A backup prepared on another thread while readers come and go writes a complete stream.
  ScratchFolder dir;
  doc.m_strPath = dir.File("t.ts1");
  for (int i = 0; i < 200; ++i) AddLine(doc.GetDrawing(), i, 0, i, 1);
  doc.SetModified();
  std::thread backup([&] { doc.SaveBackup(); });
  for (int i = 0; i < 50; ++i) {
    doc.BeginRead();
    doc.EndRead();
  }
  // The join must come before the comparison, since until then the backup file may be incomplete.
  backup.join();
  EXPECT_EQ(testsupport::ReadBytes(dir.File("t.bck1")), StreamOf(doc));
}

TEST_F(DocFiles, SelectionSetsHoldSelectedLiveIdsInTheirDocumentsFolder) {
  ScratchFolder dir;
  FolderValue temp(g_strTempFolder, dir.File("tmp/"));
  CDocCadData doc;
  doc.AttachDrawing(std::string(), nullptr);
  // The serial number names the document's folder, here "Doc#7", which keeps the sets of different
  // documents apart.
  doc.m_nDocSerial = 7;
  for (int i = 0; i < 5; ++i) AddLine(doc.GetDrawing(), i, 0, i, 1);
  for (int index : {1, 3, 4}) doc.GetDrawing().GetAt(index)->SetSelected(true, 0);
  doc.EraseAt(4);
  for (const char* name : {"../x", "a:b", "", "plain"}) {
    SCOPED_TRACE(name);
    const std::string path = doc.GetSelectionSetPath(name, false);
    // Even a name with "../" in it must stay directly inside the document's folder.
    EXPECT_EQ(fs::path(path).parent_path(), fs::path(dir.File("tmp/Doc#7")));
    ASSERT_EQ(doc.SaveSelectionSet(name), 1);
    // Three little-endian 32-bit numbers: the count 2, then ids 2 and 4. Ids here are one more
    // than the index, so indexes 1 and 3 give 2 and 4.
    EXPECT_EQ(testsupport::ReadBytes(path), (std::vector<uint8_t>{2, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0}));
  }
  // Both dots and the slash each become a dash, so "../x" turns into "---x".
  EXPECT_EQ(fs::path(doc.GetSelectionSetPath("../x", true)).filename(), "---x.sel");
  EXPECT_EQ(fs::path(doc.GetSelectionSetPath("", true)).filename(), "Unnamed.sel");
}

TEST_F(DocFiles, ExchangeFileIsValidOnlyWhereItWasWritten) {
  ScratchFolder dir;
  fs::create_directories(dir.File("shared"));
  FolderValue shared(g_strSharedFolder, dir.File("shared/"));
  CRBKCurves source;
  AddLine(source, 0, 0, 4, 4).SetSelected(true, 0);
  AddLine(source, 9, 9, 8, 8);
  AddLine(source, 1, 2, 3, 4).SetSelected(true, 0);
  ASSERT_EQ(CDocCadData::WriteExchangeFile(source, CPoint2D(2.5, -1), 1), 1);
  std::string path;
  ASSERT_EQ(CDocCadData::FindExchangeFile(path), 1);
  EXPECT_EQ(path, dir.File("shared/CTSV3"));
  CRBKCurves pasted;
  CPoint2D base;
  uint32_t origin = 0;
  ASSERT_EQ(CDocCadData::ReadExchangeFile(pasted, base, origin), 1);
  EXPECT_EQ(pasted.GetSize(), 2);
  // The unselected middle line has its top at 9, so a top of 4 shows that it was left out.
  EXPECT_EQ(pasted.GetAt(1)->GetExtents().top, 4.0);
  EXPECT_EQ(base.x, 2.5);
  EXPECT_EQ(base.y, -1.0);
  EXPECT_EQ(origin, 1u);
  // Moved to a folder whose path has another length, the file is no exchange file.
  fs::create_directories(dir.File("elsewhere"));
  // The copy has the same bytes, so its location alone makes it invalid.
  fs::copy_file(path, dir.File("elsewhere/CTSV3"));
  EXPECT_EQ(CDocCadData::IsValidExchangeFile(dir.File("elsewhere/CTSV3")), 0);
  // And one written for another path is not found in the shared folder.
  FolderValue other(g_strSharedFolder, dir.File("elsewhere/"));
  ASSERT_EQ(CDocCadData::WriteExchangeFile(source, CPoint2D(), 0), 1);
  fs::copy_file(dir.File("elsewhere/CTSV3"), path, fs::copy_options::overwrite_existing);
  // Assigning through the reference points the global back at the shared folder, which now holds
  // the file written for "elsewhere/".
  other.value = dir.File("shared/");
  EXPECT_EQ(CDocCadData::FindExchangeFile(path), 0);
  // The string still held the valid path from before, so a failed search has to clear it.
  EXPECT_TRUE(path.empty());
  EXPECT_EQ(CDocCadData::ReadExchangeFile(pasted, base, origin), 0);
  EXPECT_EQ(CDocCadData::IsValidExchangeFile(dir.File("missing")), 0);
}
