// CAM files (.ts2): the byte layout, golden round trips, older and newer versions, packed files,
// self-inclusion, failed saves and the stored extents of an unloaded file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <limits>

#include "CamDocTestSupport.h"
#include "documents/PackedFile.h"
#include "drawing/model/XRefData.h"
#include "platform/BinaryStream.h"
#include "platform/MessageRecorder.h"
#include "support/StreamBytes.h"

using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

// Saves small CAM jobs, reads them back and compares bytes, messages and document state, so a
// change of the stored layout or of the refusal rules shows up at once. Most tests start from
// BuildJob, write through Save or StreamOf, sometimes patch or cut the bytes, and open the result
// in a second document while a ScopedMessageRecorder collects the messages. Files go to the
// scratch folder of the fixture, which also sets the program title that some checks rely on. The
// helpers below find values by their byte patterns and mask the save time, the one part expected
// to differ between two saves of equal content.
class CamFile : public CamDocTest {};

// Offset of the doubles, in order, in the bytes; npos when absent.
size_t FindDoubles(const std::vector<uint8_t>& bytes, std::initializer_list<double> values) {
  // The search compares raw bytes, so it also finds doubles at unaligned offsets such as 9, but a
  // value that differs in its last bit is not found.
  std::vector<uint8_t> pattern;
  for (double v : values) {
    uint8_t raw[8];
    std::memcpy(raw, &v, 8);
    pattern.insert(pattern.end(), raw, raw + 8);
  }
  const auto it = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
  return it == bytes.end() ? std::string::npos : static_cast<size_t>(it - bytes.begin());
}

// The result of WriteStream is not checked here: a document that refuses to be written yields an
// empty vector, so callers that compute offsets need a valid job.
std::vector<uint8_t> StreamOf(CDocCamData& doc) {
  platform::CMemoryFile file;
  doc.WriteStream(file, false);
  return file.Detach();
}

// Bytes of the file information block at the end of a stream written by doc.
size_t FileInfoSize(const CDocCamData& doc) {
  // Two strings, each with a 4-byte length, then 8 bytes that end with the save time, then the
  // five 4-byte offset words. With titles of 11 and 17 characters that is 4 + 11 + 4 + 17 + 8 + 20
  // = 64 bytes.
  return 4 + doc.m_strCreatedBy.size() + 4 + doc.m_strSavedBy.size() + 8 + 20;
}

// Files below the folder whose name ends with the extension.
int CountFiles(const std::string& folder, const std::string& extension) {
  int n = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.path().extension() == extension) ++n;
  return n;
}

// The two files hold the same bytes but for the save time, which sits before the five offset words.
void ExpectSameButForTheSaveTime(const std::string& a, const std::string& b) {
  std::vector<uint8_t> first = ReadBytes(a), second = ReadBytes(b);
  ASSERT_EQ(first.size(), second.size());
  // 24 is the 20 bytes of offset words plus the 4 bytes of the time itself. Both files must be at
  // least that long, or the subtraction wraps around.
  const size_t time = first.size() - 24;
  std::memset(first.data() + time, 0, 4);
  std::memset(second.data() + time, 0, 4);
  EXPECT_TRUE(first == second);
}

TEST_F(CamFile, HeaderAndTheTwoOrdersOfRectangles) {
  CDocCamData doc;
  BuildJob(doc);
  // Both rectangles get values that occur nowhere else in the job, so a match of four doubles can
  // only be the block looked for.
  doc.m_rcStored.Set(-11.25, -22.5, 333.75, 444.5);
  doc.m_Raster.m_rcRaster.Set(1.125, 2.25, 3.375, 4.5);
  const std::vector<uint8_t> bytes = StreamOf(doc);
  // 41 is the 9-byte header plus the 32 bytes of the first rectangle.
  ASSERT_GT(bytes.size(), 41u);
  // The length 9 is given explicitly because the header includes its closing zero byte, where a
  // plain C string would end.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), 9), std::string("ts2V0.02\0", 9));
  CExtents2D e;
  doc.GetDrawing().GetExtents(e, false);
  // Blocks 2 and 12: left, right, top, bottom.
  EXPECT_EQ(FindDoubles(bytes, {e.left, e.right, e.top, e.bottom}), 9u);
  // The work area was set as left -5, bottom -6, right 305, top 207, so here the top comes before
  // the bottom.
  const size_t work = FindDoubles(bytes, {-5, 305, 207, -6});
  // Blocks 5 and 7: left, right, bottom, top.
  const size_t raster = FindDoubles(bytes, {1.125, 3.375, 2.25, 4.5});
  const size_t stored = FindDoubles(bytes, {-11.25, 333.75, -22.5, 444.5});
  ASSERT_NE(work, std::string::npos);
  ASSERT_NE(raster, std::string::npos);
  ASSERT_NE(stored, std::string::npos);
  EXPECT_LT(raster, stored);
  EXPECT_LT(stored, work);
  // The same rectangle must not turn up in the other order, which would mean that the two layouts
  // were mixed up.
  EXPECT_EQ(FindDoubles(bytes, {-5, 305, -6, 207}), std::string::npos);
  // The fixed-work-area word follows the rectangle.
  uint32_t fixed = 0;
  // Four doubles of 8 bytes put the word 32 bytes after the start of the rectangle. It is copied
  // out because that offset need not be aligned.
  std::memcpy(&fixed, bytes.data() + work + 32, 4);
  EXPECT_EQ(fixed, 1u);
  // The five closing words hold their own offsets.
  for (size_t i = 0; i < 5; ++i) {
    uint32_t word = 0;
    // In a stream of 1000 bytes the words sit at 980, 984, 988, 992 and 996, and each holds that
    // very number.
    const size_t at = bytes.size() - 20 + 4 * i;
    std::memcpy(&word, bytes.data() + at, 4);
    EXPECT_EQ(word, at);
  }
}

TEST_F(CamFile, JobRoundTripsByteIdenticalButForTheSaveTime) {
  platform::ScopedMessageRecorder rec;
  CDocCamData doc;
  BuildJob(doc);
  // The creator differs from the fixture's program title, so the check after reading shows that
  // the stored name is kept and not replaced by the running program's.
  doc.m_strCreatedBy = "Quorvel Mold 0.99";
  doc.m_timeCreated = 1234567;
  const std::string a = File("job.ts2"), b = File("again.ts2");
  ASSERT_EQ(doc.Save(a, false), 1);
  CDocCamData back;
  ASSERT_EQ(back.Open(a, true, true), 1);
  EXPECT_TRUE(rec.messages.empty());
  ASSERT_EQ(back.m_Toolpaths.GetSize(), 2);
  EXPECT_EQ(back.m_Toolpaths.GetAt(0)->m_nKind, kToolpathProfiling);
  EXPECT_EQ(back.m_Toolpaths.GetAt(1)->m_strName, "Engrave");
  EXPECT_EQ(back.m_strCreatedBy, "Quorvel Mold 0.99");
  EXPECT_EQ(back.m_timeCreated, 1234567u);
  EXPECT_TRUE(back.m_bFixedWorkArea);
  EXPECT_TRUE(back.m_Raster.HasImage());
  EXPECT_EQ(back.m_Raster.m_crTint, 0x00336699u);
  // The stock takes id 1, so id 2 is the first bridged square.
  const CCadEntity* region = back.GetDrawing().FindById(2);
  ASSERT_NE(region, nullptr);
  ASSERT_NE(region->GetCamData(), nullptr);
  EXPECT_EQ(region->GetCamData()->Bridges().GetSize(), 2);
  // Nothing is touched between Open and this save, so a difference in the bytes comes from reading
  // or writing, not from an edit.
  ASSERT_EQ(back.Save(b, false), 1);
  ExpectSameButForTheSaveTime(a, b);
  EXPECT_FALSE(back.IsModified());
}

// Curves that reading makes again from their stored values, moved and turned by awkward amounts:
// the header's extents are those of the records as they read back.
TEST_F(CamFile, MovedAndTurnedCurvesRoundTripByteIdentical) {
  platform::ScopedMessageRecorder rec;
  CDocCamData doc;
  BuildJob(doc);
  CRBKCurves& d = doc.GetDrawing();
  d.AddNew(nullptr)->SetCircle(3, 4, 7.5);
  d.AddNew(nullptr)->SetEllipse(2, 3, 8, 3, 0.5);
  d.AddNew(nullptr)->SetPoint(4, 5, 1, 2, 3.5, "Nose", 0.75);
  for (int i = 0; i < d.GetSize(); ++i) {
    d.GetAt(i)->Move(0.1, -0.7);
    d.GetAt(i)->Rotate(CPoint2D(1.3, 2.9), 0.3);
  }
  // The entities were changed directly, one by one, so the drawing has to work out its extents
  // again before the header is written.
  d.InvalidateExtents();
  const std::string a = File("turned.ts2"), b = File("again.ts2");
  ASSERT_EQ(doc.Save(a, false), 1);
  CDocCamData back;
  ASSERT_EQ(back.Open(a, true, true), 1);
  ASSERT_EQ(back.Save(b, false), 1);
  ExpectSameButForTheSaveTime(a, b);
  EXPECT_TRUE(rec.messages.empty());
}

TEST_F(CamFile, VersionsAndHeaders) {
  CDocCamData doc;
  BuildJob(doc);
  doc.m_strCreatedBy = "Old program";
  const std::vector<uint8_t> bytes = StreamOf(doc);
  const std::string path = File("v.ts2");
  {
    // "V0.01" ends before the file information block.
    std::vector<uint8_t> old(bytes.begin(), bytes.end() - static_cast<long>(FileInfoSize(doc)));
    // Index 7 is the last digit of "ts2V0.02", which turns the version into 0.01.
    old[7] = '1';
    WriteBytes(path, old);
    platform::ScopedMessageRecorder rec;
    CDocCamData back;
    ASSERT_EQ(back.Open(path, true, true), 1);
    EXPECT_TRUE(rec.messages.empty());
    // "Old program" was stored in the block that was cut off, so the document ends up with the
    // title of the running program.
    EXPECT_EQ(back.m_strCreatedBy, "Quorvel Mold 1.02");
    EXPECT_EQ(back.m_Toolpaths.GetSize(), 2);
  }
  const struct {
    const char* header;
    const char* message;
  } refused[] = {{"ts2V0.03", "you need to get a newer version"}, {"ts1V0.02", "Unknown file format"}};
  for (const auto& c : refused) {
    std::vector<uint8_t> changed = bytes;
    // Only the eight header characters change and the zero after them stays, so the refusal can
    // come from nothing but the version or the file type.
    std::memcpy(changed.data(), c.header, 8);
    WriteBytes(path, changed);
    platform::ScopedMessageRecorder rec;
    CDocCamData back;
    EXPECT_EQ(back.Open(path, true, true), 0) << c.header;
    ASSERT_EQ(rec.messages.size(), 1u) << c.header;
    EXPECT_NE(rec.messages[0].text.find(c.message), std::string::npos) << rec.messages[0].text;
    EXPECT_EQ(rec.messages[0].icon, platform::MsgIcon::Stop);
    EXPECT_TRUE(back.GetDrawing().IsEmpty());
  }
}

TEST_F(CamFile, AFailedBlockAfterTheDrawingFailsTheOpenAndKeepsNothing) {
  CDocCamData doc;
  BuildJob(doc);
  const std::vector<uint8_t> bytes = StreamOf(doc);
  const std::string path = File("cut.ts2");
  // Cut inside the toolpath list, then inside the record tables.
  for (size_t keep : {bytes.size() - FileInfoSize(doc) - 40, bytes.size() / 2 + bytes.size() / 4}) {
    // With a stream of 4000 bytes and an information block of 100, the two cuts keep 4000 - 100 -
    // 40 = 3860 and 2000 + 1000 = 3000 bytes. Either way earlier blocks have been read by then,
    // and Open must drop them again.
    WriteBytes(path, std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(keep)));
    platform::ScopedMessageRecorder rec;
    CDocCamData back;
    EXPECT_EQ(back.Open(path, true, true), 0) << keep;
    EXPECT_EQ(rec.messages.size(), 1u);
    EXPECT_TRUE(back.GetDrawing().IsEmpty());
    EXPECT_EQ(back.m_Toolpaths.GetSize(), 0);
    EXPECT_FALSE(back.m_Raster.HasImage());
  }
}

TEST_F(CamFile, PackedFilesOpenThroughADeletedTemporaryCopy) {
  CDocCamData doc;
  BuildJob(doc);
  const std::string path = File("packed.ts2");
  ASSERT_EQ(doc.Save(path, true), 1);
  const std::vector<uint8_t> bytes = ReadBytes(path);
  ASSERT_GE(bytes.size(), 2u);
  // A packed file is a zip archive, recognisable by its leading "PK".
  EXPECT_EQ(bytes[0], 'P');
  EXPECT_EQ(bytes[1], 'K');
  platform::ScopedMessageRecorder rec;
  CDocCamData back;
  ASSERT_EQ(back.Open(path, true, true), 1);
  EXPECT_TRUE(rec.messages.empty());
  EXPECT_EQ(back.m_Toolpaths.GetSize(), 2);
  // Unpacking goes through the temporary folder, and the copy must be gone once Open returns, not
  // only when the document is destroyed.
  EXPECT_EQ(CountFiles(g_strTempFolder, ".ts2"), 0);
  // A drawing file packed under a CAM name is no CAM file.
  CDocCadData cad;
  cad.AttachDrawing(std::string(), nullptr);
  const std::string wrong = File("wrong.ts2");
  // The archive itself is sound and its name ends in .ts2, so the refusal has to come from what is
  // inside.
  ASSERT_EQ(cad.Save(wrong, true), 1);
  CDocCamData refused;
  EXPECT_EQ(refused.Open(wrong, true, true), 0);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(rec.messages[0].text, "Unknown file format");
}

TEST_F(CamFile, SelfInclusionWarnsOnce) {
  const std::string path = File("self.ts2");
  {
    CDocCamData doc;
    doc.AttachDrawing(std::string(), nullptr);
    CRBKCurves& d = doc.GetDrawing();
    CCadEntity& e = *d.AddNew(nullptr);
    auto x = std::make_unique<CXRefData>(d.m_pEmbeddedHost);
    // The reference names the file that is about to be written, so opening that file leads back to
    // itself.
    x->m_strPath = path;
    x->m_nPathMode = CXRefData::kPathAbsolute;
    x->m_dScale = 1.0;
    e.m_pData = std::move(x);
    e.m_nKind = KIND_XREF;
    ASSERT_EQ(doc.Save(path, false), 1);
  }
  platform::ScopedMessageRecorder rec;
  CDocCamData doc;
  // The result is left unchecked on purpose of the count below: what matters is that the open ends
  // and warns a single time, and other messages are tolerated.
  doc.Open(path, true, true);
  int circular = 0;
  for (const auto& m : rec.messages)
    if (m.text == "Warning, circular reference in file\n " + path) ++circular;
  EXPECT_EQ(circular, 1);
}

TEST_F(CamFile, AFailedSaveKeepsTheOldFileAndTheDocumentModified) {
  CDocCamData doc;
  BuildJob(doc);
  for (bool packed : {false, true}) {
    const std::string path = File(packed ? "keep-packed.ts2" : "keep.ts2");
    // Each pass first makes a good file, which also clears the modified state, so that the failing
    // save has something to preserve.
    ASSERT_EQ(doc.Save(path, packed), 1);
    const std::vector<uint8_t> old = ReadBytes(path);
    EXPECT_FALSE(doc.IsModified());
    doc.SetModified();
    platform::ScopedMessageRecorder rec;
    int result = -1;
    {
      // The job needs far more than 200 bytes, so the write breaks off midway. The limit holds for
      // the whole process, hence the inner scope: reading back and test output happen after it is
      // lifted.
      FileSizeLimit limit(200);
      result = doc.Save(path, packed);
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_TRUE(doc.IsModified());
  }
}

// A save into a folder that refuses new files (tried as an unprivileged user), plain or packed: the old
// file byte for byte, no temporary file left, one message that says why.
TEST_F(CamFile, ASaveIntoAFolderThatRefusesNewFilesKeepsTheOldFileAndSaysWhy) {
  const std::string folder = File("ro/");
  std::filesystem::create_directories(folder);
  const std::string path = folder + "job.ts2";
  CDocCamData doc;
  BuildJob(doc);
  ASSERT_EQ(doc.Save(path, false), 1);
  // Read once before the loop, so the packed pass too is compared with the plain file: a failed
  // packed save must not replace it either.
  const std::vector<uint8_t> old = ReadBytes(path);
  for (bool packed : {false, true}) {
    SCOPED_TRACE(packed ? "packed" : "plain");
    doc.SetModified();
    platform::ScopedMessageRecorder rec;
    int result = -1;
    {
      // The folder is read-only just for the save, and the checks run after the scope has closed.
      testsupport::ScopedReadOnlyFolder readOnly(folder);
      result = doc.Save(path, packed);
    }
    EXPECT_EQ(result, 0);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_NE(rec.messages[0].text.find("Access denied"), std::string::npos) << rec.messages[0].text;
    EXPECT_EQ(ReadBytes(path), old);
    // The exact list of names also catches a temporary file left beside the job.
    EXPECT_EQ(testsupport::FolderNames(folder), std::vector<std::string>{"job.ts2"});
    EXPECT_TRUE(doc.IsModified());
  }
}

TEST_F(CamFile, AnEmptyDrawingReportsTheExtentsStoredInItsFileReadOnce) {
  CDocCamData doc;
  BuildJob(doc);
  const std::string path = File("extents.ts2");
  ASSERT_EQ(doc.Save(path, true), 1);
  CExtents2D expected;
  doc.GetDrawing().GetExtents(expected, false);
  CDocCamData empty;
  // Only the path is attached and the drawing stays empty, so GetExtents has to fetch the
  // rectangle from the packed file.
  empty.AttachDrawing(path, nullptr);
  const CExtents2D read = empty.GetExtents();
  EXPECT_DOUBLE_EQ(read.left, expected.left);
  EXPECT_DOUBLE_EQ(read.top, expected.top);
  // With the file gone, the second call can answer only from what the first one kept.
  std::filesystem::remove(path);
  EXPECT_DOUBLE_EQ(empty.GetExtents().right, expected.right);
}

}  // namespace

// The reader refuses a hostile toolpath value with a message naming it; the writer refuses the same
// value in memory with the same words and leaves the file on disk as it was.
TEST_F(CamFile, HostileToolpathValuesAreRefusedWithTheFileAndNeverWritten) {
  // Marked values of the first toolpath, replaced one at a time by hostile ones.
  constexpr double kDepth = 5.0625, kStep = 1.8125, kDiameter = 6.0625;
  // NaN compares false with every bound, so a check that asks only whether a value is too small or
  // too large would let it through.
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  CDocCamData doc;
  BuildJob(doc);
  CToolpath& profile = *doc.m_Toolpaths.GetAt(0);
  // The markers replace round values such as 5 and 6, which could also occur elsewhere in the file
  // and be patched by mistake.
  profile.m_dFinalDepth = kDepth;
  profile.m_MainTool.m_dStepdown = kStep;
  profile.m_MainTool.m_dDiameter = kDiameter;
  const std::string good = File("good.ts2"), bad = File("bad.ts2");
  ASSERT_EQ(doc.Save(good, false), 1);
  const std::vector<uint8_t> bytes = ReadBytes(good);
  const struct {
    double marker, value;
    // Points at the same value in memory, so one case drives both the reader and the writer.
    double* field;
    const char* named;
  } cases[] = {
      {kStep, 1e-6, &profile.m_MainTool.m_dStepdown, "toolpath 'Outer', tool '': Stepdown = 1e-06"},
      {kDepth, 1e9, &profile.m_dFinalDepth, "toolpath 'Outer': Final Depth = 1e+09"},
      {kDepth, kNaN, &profile.m_dFinalDepth, "toolpath 'Outer': Final Depth = nan"},
      {kDiameter, -6, &profile.m_MainTool.m_dDiameter, "toolpath 'Outer', tool '': Diameter (D) = -6"},
      {kDiameter, 0, &profile.m_MainTool.m_dDiameter, "toolpath 'Outer', tool '': Diameter (D) = 0"},
      {kDiameter, kInf, &profile.m_MainTool.m_dDiameter, "toolpath 'Outer', tool '': Diameter (D) = inf"},
      {kDiameter, 1e300, &profile.m_MainTool.m_dDiameter, "toolpath 'Outer', tool '': Diameter (D) = 1e+300"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named);
    std::vector<uint8_t> patched = bytes;
    // One double replaces another of the same size, so the length and the closing offset words
    // stay valid and the value alone is at fault.
    ASSERT_TRUE(tablestest::ReplaceFirst(patched, c.marker, c.value));
    WriteBytes(bad, patched);
    platform::ScopedMessageRecorder rec;
    CDocCamData back;
    EXPECT_EQ(back.Open(bad, true, true), 0);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].text,
              "The file '" + bad + "' holds a value out of range (" + c.named + "): it cannot be opened.");
    EXPECT_EQ(back.m_Toolpaths.GetSize(), 0);
    EXPECT_TRUE(back.GetDrawing().IsEmpty());

    // The same value in memory is not saved, plain or packed, nor backed up.
    const double kept = *c.field;
    *c.field = c.value;
    for (const bool packed : {false, true}) {
      // The recorder still holds the message from Open or from the previous pass, and the next
      // check expects exactly one.
      rec.messages.clear();
      doc.SetModified();
      EXPECT_EQ(doc.Save(good, packed), 0);
      ASSERT_EQ(rec.messages.size(), 1u);
      EXPECT_EQ(rec.messages[0].text,
                "'" + good + "' was not saved: a value is out of range (" + c.named + ").");
      EXPECT_EQ(rec.messages[0].icon, platform::MsgIcon::Stop);
      // The comparison is with the bytes of the first good save, so neither the plain nor the
      // packed attempt may touch the file.
      EXPECT_EQ(ReadBytes(good), bytes);
      EXPECT_TRUE(doc.IsModified());
    }
    platform::CMemoryFile stream;
    EXPECT_EQ(doc.WriteStream(stream, false), 0);
    // The values are checked before the first byte goes out, so a refused stream stays empty, not
    // half written.
    EXPECT_EQ(stream.GetLength(), 0u);
    // The backup takes its name from this path, so job.ts2 would produce job.bck2 in the same
    // folder.
    doc.m_strPathName = File("job.ts2");
    doc.SaveBackup();
    EXPECT_FALSE(testsupport::Exists(File("job.bck2")));
    *c.field = kept;
  }
  // With the values put back the same document saves again, so a refusal leaves nothing behind
  // that blocks later saves.
  EXPECT_EQ(doc.Save(good, false), 1);
}
