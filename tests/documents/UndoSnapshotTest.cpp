// Snapshot held: plain and compressed streams, expansion, the packed form and its progress.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <numeric>

#include "documents/UndoSnapshot.h"
#include "drawing/model/MioMemFile.h"
#include "platform/MessageRecorder.h"
#include "platform/StringTable.h"
#include "support/DocTestSupport.h"

using testsupport::ScratchFolder;

namespace {

// The same n gives the same bytes, so a test can rebuild or compare a stream at will. Byte 13 is
// 13 * 7 + 13 / 13 = 92. A shorter pattern is a prefix of a longer one, so streams of different
// sizes are told apart by their length.
std::vector<uint8_t> Pattern(size_t n) {
  std::vector<uint8_t> bytes(n);
  // Repetitive enough to deflate, varied enough that no two held look alike.
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>((i * 7 + i / 13) & 0xFF);
  return bytes;
}

// The ASSERT needs a void function and leaves only this helper, not the calling test. The slot's
// length comes from the bytes written, not from the size handed to NewFile.
void Fill(CUndoSnapshot& slot, const std::vector<uint8_t>& bytes) {
  CMioMemFile* file = slot.NewFile(bytes.size());
  ASSERT_NE(file, nullptr);
  file->Write(bytes.data(), bytes.size());
}

// Collects standard output only. A command that cannot start gives an empty string and the exit
// status is dropped, so a failed command shows up as an output mismatch in the caller. Appending
// by count keeps zero bytes in binary output.
std::string RunCommand(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof(buffer), pipe)) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

}  // namespace

TEST(UndoSnapshot, StreamsAbove1000BytesCompressAndComeBackOnce) {
  struct Case {
    size_t size;
    bool compressed;
  };
  for (const Case c : {Case{1000, false}, Case{1001, true}, Case{250000, true}}) {
    SCOPED_TRACE(c.size);
    // Declared before the slot so that it is destroyed after it; the slot holds a pointer to this
    // mutex and may still have a worker using it.
    std::mutex lock;
    CUndoSnapshot slot;
    slot.SetLock(&lock);
    const std::vector<uint8_t> bytes = Pattern(c.size);
    Fill(slot, bytes);
    slot.StartCompression();
    // Opened straight after the start, with no wait in the test: GetFile itself has to sit out the
    // worker, which is why IsBusy must be false on the next check.
    CMioMemFile* file = slot.GetFile();
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(slot.IsBusy());
    // 1000 bytes stay plain and 1001 are compressed, so the limit itself belongs to the plain
    // side. Only a compressed slot needs expanding, hence the same flag for both checks.
    EXPECT_EQ(slot.IsCompressed(), c.compressed);
    EXPECT_EQ(slot.IsExpanded(), c.compressed);
    EXPECT_EQ(slot.GetState(), CUndoSnapshot::stateOpened);
    EXPECT_EQ(file->GetPosition(), 0u);
    EXPECT_EQ(file->GetData(), bytes);
    if (c.compressed) {
      EXPECT_LT(slot.GetCompressedBytes().size(), bytes.size());
    }
    // A second opening hands back the same expanded file, rewound.
    file->Seek(17);
    EXPECT_EQ(slot.GetFile(), file);
    EXPECT_EQ(file->GetPosition(), 0u);
    // A compressed slot is not compressed again.
    slot.StartCompression();
    // Pointer equality shows that the repeated start kept the expanded file; a new compression
    // round would have had to rebuild it.
    EXPECT_EQ(slot.GetFile(), file);
  }
}

TEST(UndoSnapshot, CompressionWithoutOpeningLeavesNoFile) {
  CUndoSnapshot slot;
  const std::vector<uint8_t> bytes = Pattern(5000);
  Fill(slot, bytes);
  // The direct call works without a lock having been set and is finished on return, so the state
  // can be checked at once.
  slot.Compress();
  EXPECT_EQ(slot.GetState(), CUndoSnapshot::stateCompressed);
  EXPECT_TRUE(slot.IsCompressed());
  EXPECT_TRUE(slot.HasData());
  // The original length stays known while only the compressed bytes are held; GetFile then expands
  // on demand.
  EXPECT_EQ(slot.GetUncompressedLength(), 5000u);
  ASSERT_NE(slot.GetFile(), nullptr);
  EXPECT_EQ(slot.GetFile()->GetData(), bytes);
  slot.Release();
  EXPECT_FALSE(slot.HasData());
  EXPECT_EQ(slot.GetFile(), nullptr);
  EXPECT_EQ(slot.GetState(), CUndoSnapshot::stateEmpty);
}

TEST(UndoSnapshot, EmptySlotsYieldNothingAndStartNoWorker) {
  CUndoSnapshot slot;
  EXPECT_EQ(slot.GetFile(), nullptr);
  slot.StartCompression();
  EXPECT_FALSE(slot.IsBusy());
  EXPECT_FALSE(slot.HasData());
  // An empty file made by NewFile is no data to compress either.
  ASSERT_NE(slot.NewFile(100), nullptr);
  slot.StartCompression();
  EXPECT_FALSE(slot.IsCompressed());
  // The 100 given to NewFile does not count as content: the length stays 0 until something is
  // written.
  EXPECT_EQ(slot.GetFile()->GetLength(), 0u);
}

TEST(UndoSnapshot, OpeningOrRefillingWaitsForARunningCompression) {
  // Several held sharing one lock compress one after another; each opening waits for its own.
  std::mutex lock;
  std::vector<std::unique_ptr<CUndoSnapshot>> held;
  std::vector<std::vector<uint8_t>> streams;
  for (int i = 0; i < 4; ++i) {
    held.push_back(std::make_unique<CUndoSnapshot>());
    held.back()->SetLock(&lock);
    // Sizes run from 400000 to 403000 bytes, far above the compression limit, so workers are
    // likely to be still running when the slots are opened.
    streams.push_back(Pattern(400000 + 1000 * i));
    Fill(*held.back(), streams.back());
  }
  for (auto& slot : held) slot->StartCompression();
  // The slot started last is opened first, so the wait must hold whatever order the workers get
  // the shared lock in.
  EXPECT_EQ(held[3]->GetFile()->GetData(), streams[3]);
  EXPECT_TRUE(held[3]->IsCompressed());
  // Refilling a slot whose worker may still run gives a fresh plain file.
  CMioMemFile* fresh = held[1]->NewFile(10);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->GetLength(), 0u);
  EXPECT_FALSE(held[1]->IsCompressed());
  EXPECT_EQ(held[0]->GetFile()->GetData(), streams[0]);
  // Slots destroyed while compressing join their workers first.
  held[2]->Release();
  held[2]->StartCompression();
  // Clearing here destroys the slots while the shared mutex is still alive.
  held.clear();
}

TEST(UndoSnapshot, PackedFormIsOneArchiveEntryEqualToTheStream) {
  ScratchFolder dir;
  CUndoSnapshot slot;
  const std::vector<uint8_t> bytes = Pattern(30000);
  Fill(slot, bytes);
  const std::string path = dir.File("packed.ts1");
  ASSERT_TRUE(slot.WriteZipFile(path, false));
  EXPECT_FALSE(slot.IsBusy());
  // The -Z1 option lists bare entry names, one per line, so a second entry would add a line and
  // fail the comparison. The quotes keep a path with spaces whole.
  const std::string listing = RunCommand("unzip -Z1 '" + path + "'");
  EXPECT_EQ(listing, "a.dat\n");
  const std::string content = RunCommand("unzip -p '" + path + "' a.dat");
  EXPECT_EQ(std::vector<uint8_t>(content.begin(), content.end()), bytes);
  // The slot keeps its stream.
  EXPECT_EQ(slot.GetFile()->GetData(), bytes);
  // An empty slot writes no file.
  CUndoSnapshot empty;
  EXPECT_FALSE(empty.WriteZipFile(dir.File("none.ts1"), true));
  EXPECT_FALSE(std::filesystem::exists(dir.File("none.ts1")));
  // A write that fails says so, and the slot is free again.
  EXPECT_FALSE(slot.WriteZipFile(dir.File("missing/folder.ts1"), false));
  // The busy mark has to be cleared on the failure path too, or a later opening would wait for a
  // write that is over.
  EXPECT_FALSE(slot.IsBusy());
}

TEST(UndoSnapshot, PackedWritesShowProgressOnlyAbove200000Bytes) {
  ScratchFolder dir;
  struct Case {
    size_t size;
    bool show;
    bool shown;
  };
  // The three cases pin both conditions: 200000 bytes are one short of showing progress, 200001
  // show it, and 600000 stay silent because the caller did not ask.
  for (const Case c : {Case{200000, true, false}, Case{200001, true, true}, Case{600000, false, false}}) {
    SCOPED_TRACE(c.size);
    // A new recorder for each case keeps the captions of one size from being counted for the next.
    platform::ScopedMessageRecorder recorder;
    CUndoSnapshot slot;
    Fill(slot, Pattern(c.size));
    slot.WriteZipFile(dir.File("p.ts1"), c.show);
    if (!c.shown) {
      EXPECT_TRUE(recorder.progressCaptions.empty());
      continue;
    }
    ASSERT_EQ(recorder.progressCaptions.size(), 1u);
    EXPECT_EQ(recorder.progressCaptions[0], platform::LoadString(63226));
    ASSERT_FALSE(recorder.progressPositions.empty());
    EXPECT_LE(recorder.progressPositions.size(), 31u);
    // The last reported position must equal the stream length, so progress ends at the full amount
    // even though it is reported in at most 31 steps.
    EXPECT_EQ(recorder.progressPositions.back().second, static_cast<long long>(c.size));
  }
}

TEST(UndoSnapshot, EntityRecordsCarryTheDeletedStampOnlyInSnapshots) {
  CCadEntity line;
  line.SetLinePath(0, 0, 10, 5);
  line.m_nKind = KIND_LINE;
  line.m_nDeleted = 3;
  platform::CMemoryFile plain;
  line.Write(plain, kEntityStreamVersion);
  CMioMemFile backup;
  // With this flag set, a CMioMemFile gets the same 53-byte record as a plain memory file. Without
  // it the record grows by two bytes, which carry the deleted stamp.
  backup.m_bFileImage = true;
  line.Write(backup, kEntityStreamVersion);
  CMioMemFile snapshot;
  line.Write(snapshot, kEntityStreamVersion);
  EXPECT_EQ(plain.GetLength(), 53u);
  EXPECT_EQ(backup.GetLength(), 53u);
  EXPECT_EQ(snapshot.GetLength(), 55u);
  // Writing left the position at the end, so the record must be rewound before it can be read.
  snapshot.Seek(0);
  CCadEntity back;
  ASSERT_EQ(back.Read(snapshot, kEntityStreamVersion), 1);
  EXPECT_EQ(back.m_nDeleted, 3);
  EXPECT_EQ(back.GetExtents().right, 10.0);
}
