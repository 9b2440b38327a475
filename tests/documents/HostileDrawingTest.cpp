// Hostile drawing files: compression bombs, deep nesting and records that cannot be followed.
#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "drawing/model/Symbol.h"
#include "platform/MessageRecorder.h"
#include "platform/StringTable.h"
#include "support/DocTestSupport.h"

using testsupport::ScratchFolder;

namespace {

// Builds damaged or oversized drawing files in memory or in a scratch folder, loads them and
// checks how the load ends. Each hostile input starts from bytes that are valid or nearly so: a
// deflated entry with a chosen declared size, one saved drawing spliced into itself many times, or
// a saved document with a single byte changed. A refused load must return its failure result and
// leave exactly one recorded message. Inputs just inside the limit, or left untouched, must still
// load whole.
class HostileDrawing : public DocTest {};

// A packed file whose one entry holds `stored` deflated but declares `declared` bytes.
void WriteDeclaredZip(const std::string& path, const std::vector<uint8_t>& stored, uint64_t declared) {
  // The single deflate call below must finish in one go, so the buffer is sized for the worst case
  // before compression and cut to the real length afterwards.
  std::vector<uint8_t> deflated(compressBound(stored.size()) + 64);
  z_stream z{};
  // Negative window bits give a raw deflate stream without zlib header or checksum, the form a zip
  // entry holds.
  ASSERT_EQ(deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY), Z_OK);
  z.next_in = const_cast<uint8_t*>(stored.data());
  z.avail_in = static_cast<uInt>(stored.size());
  z.next_out = deflated.data();
  z.avail_out = static_cast<uInt>(deflated.size());
  ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  deflated.resize(z.total_out);
  deflateEnd(&z);
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(zip, nullptr);
  zip_fileinfo info{};
  // The last two arguments turn on raw mode and zip64. In raw mode the library stores the bytes as
  // given, so the size and checksum passed on closing are recorded unchecked, which lets
  // `declared` differ from the real length.
  ASSERT_EQ(
      zipOpenNewFileInZip2_64(zip, "a.dat", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 1, 1),
      ZIP_OK);
  ASSERT_EQ(zipWriteInFileInZip(zip, deflated.data(), static_cast<unsigned>(deflated.size())), ZIP_OK);
  const uLong crc = crc32(0, stored.data(), static_cast<uInt>(stored.size()));
  ASSERT_EQ(zipCloseFileInZipRaw64(zip, declared, crc), ZIP_OK);
  ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

std::vector<uint8_t> DocumentStart(size_t size) {
  std::vector<uint8_t> bytes(size, 0);
  // Copies the eight characters without a terminator, so `size` must be at least 8.
  std::memcpy(bytes.data(), "ts1V0.03", 8);
  return bytes;
}

std::vector<uint8_t> SaveOf(CRBKCurves& drawing) {
  platform::CMemoryFile file;
  drawing.Save(file, false, false);
  return file.GetData();
}

}  // namespace

TEST_F(HostileDrawing, PackedEntriesInflateOnlyWithinTheirBound) {
  ScratchFolder dir;
  struct Case {
    const char* name;
    std::vector<uint8_t> stored;
    uint64_t declared;
  };
  // The first and last cases declare their true size; the second declares 1 GiB for 1 MiB of data,
  // 1024 times too much.
  const Case cases[] = {
      // 64 MiB of zeros deflate to about 64 KiB: more than 256 times their stored size.
      {"ratio", DocumentStart(64u << 20), 64u << 20},
      {"gigabyte", DocumentStart(1u << 20), uint64_t{1} << 30},
      {"not a document", std::vector<uint8_t>(5000, 'x'), 5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File(std::string(c.name) + ".ts1");
    WriteDeclaredZip(path, c.stored, c.declared);
    platform::ScopedMessageRecorder recorder;
    CDocCadData doc;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(doc.Open(path, true, false), 0);
    // The clock starts after the file is written, so only the opening is timed.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, platform::LoadString(62981));
    EXPECT_EQ(doc.GetDrawing().GetSize(), 0);
  }
}

TEST_F(HostileDrawing, NestedDrawingStreamsStopAtDepth64) {
  // One level: a drawing whose linetype holds a symbol, whose body is the next drawing.
  CRBKCurves inner;
  const std::vector<uint8_t> leaf = SaveOf(inner);
  CRBKCurves outer;
  auto linetype = std::make_unique<CLinetypeDef>();
  linetype->m_strName = "Nest";
  linetype->m_Symbols.emplace_back().m_pSymbol = std::make_unique<CSymbol>();
  ASSERT_GE(outer.GetLinetypeTable()->AddOwned(linetype), 0);
  const std::vector<uint8_t> level = SaveOf(outer);
  // An empty drawing's bytes must occur inside the outer one; what lies before and after them
  // becomes the wrapper for one level.
  const auto at = std::search(level.begin(), level.end(), leaf.begin(), leaf.end());
  ASSERT_NE(at, level.end());
  const std::vector<uint8_t> before(level.begin(), at),
      after(at + static_cast<long>(leaf.size()), level.end());
  // All the prefixes come first, then the leaf, then as many suffixes: depth 2 gives before,
  // before, leaf, after, after, which is three drawings in all.
  auto nested = [&](int depth) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < depth; ++i) bytes.insert(bytes.end(), before.begin(), before.end());
    bytes.insert(bytes.end(), leaf.begin(), leaf.end());
    for (int i = 0; i < depth; ++i) bytes.insert(bytes.end(), after.begin(), after.end());
    return bytes;
  };
  struct Case {
    int depth;
    platform::EReadStatus status;
  };
  // Depth 63 makes 64 drawings, the most accepted; depth 64 adds the one too many.
  for (const Case c : {Case{63, platform::EReadStatus::ok}, Case{64, platform::EReadStatus::reported},
                       Case{15000, platform::EReadStatus::reported}}) {
    SCOPED_TRACE(c.depth);
    platform::ScopedMessageRecorder recorder;
    platform::CMemoryFile file(nested(c.depth));
    CRBKCurves drawing;
    EXPECT_EQ(drawing.Load(file, false, true, false, false), c.status);
    if (c.status == platform::EReadStatus::ok) {
      EXPECT_TRUE(recorder.messages.empty());
      // Every level's suffix must be consumed too, not just the leaf reached.
      EXPECT_EQ(file.Remaining(), 0u);
    } else {
      // One message in total, however many levels the refusal passes back through.
      ASSERT_EQ(recorder.messages.size(), 1u);
      EXPECT_EQ(recorder.messages[0].text, platform::LoadString(62981));
    }
  }
}

TEST_F(HostileDrawing, RecordsThatCannotBeFollowedEndTheLoad) {
  ScratchFolder dir;
  CDocCadData doc;
  doc.AttachDrawing(std::string(), nullptr);
  for (int i = 0; i < 3; ++i) AddLine(doc.GetDrawing(), i, 0, i, 1);
  const std::string good = dir.File("good.ts1");
  ASSERT_EQ(doc.Save(good, false), 1);
  const std::vector<uint8_t> bytes = testsupport::ReadBytes(good);
  // The three line records (53 bytes each) end the drawing stream; the document blocks follow.
  platform::CMemoryFile stream;
  doc.GetDrawing().Save(stream, false, false);
  const std::vector<uint8_t>& drawing = stream.GetData();
  const auto at = std::search(bytes.begin(), bytes.end(), drawing.begin(), drawing.end());
  ASSERT_NE(at, bytes.end());
  // Start of the second of the three records: they begin 159, 106 and 53 bytes before the stream's
  // end.
  const size_t middle = static_cast<size_t>(at - bytes.begin()) + drawing.size() - 2 * 53;
  struct Case {
    const char* name;
    size_t offset;
    uint8_t value;
  };
  for (const Case c :
       {Case{"kind changed to a raster", middle + 4, KIND_RASTER_IMAGE}, Case{"CAM byte", middle + 20, 1}}) {
    SCOPED_TRACE(c.name);
    // A fresh copy each time, so a case differs from the good file in one byte only.
    std::vector<uint8_t> hostile = bytes;
    hostile[c.offset] = c.value;
    const std::string path = dir.File("hostile.ts1");
    testsupport::WriteBytes(path, hostile);
    platform::ScopedMessageRecorder recorder;
    CDocCadData back;
    EXPECT_EQ(back.Open(path, true, false), 0);
    EXPECT_EQ(recorder.messages.size(), 1u);
    // Only the line before the altered record may remain.
    EXPECT_LE(back.GetDrawing().GetSize(), 1) << "nothing after the record is read";
  }
  // The untouched file opens whole.
  CDocCadData fine;
  // Shows that the refusals above come from the changed byte, not from the saved file itself.
  EXPECT_EQ(fine.Open(good, true, false), 1);
  EXPECT_EQ(fine.GetDrawing().GetSize(), 3);
}
