/*
 * Builds a small drawing with a raster, a nested block and attributes, and checks that it survives
 * saving, loading and copying. BuildDrawing supplies the content, while Saved and Loaded carry it
 * through either a plain memory file or a CMioMemFile, the stream class choosing between file and
 * undo form. The bytes are compared with stored golden files, so a change to the format or to
 * BuildDrawing shows up there. The remaining tests feed in shortened or extreme streams and expect
 * the load to fail.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "drawing/model/BlockInsert.h"
#include "drawing/model/BlockTable.h"
#include "drawing/model/Layer.h"
#include "drawing/model/MioMemFile.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RasterData.h"
#include "drawing/model/TextStyle.h"
#include "platform/BinaryStream.h"
#include "platform/MessageRecorder.h"
#include "support/DrawingFixture.h"
#include "support/TestSupport.h"
#include "support/TextFixture.h"

namespace {

class InsertStream : public TextTest {};

// A drawing with an embedded PNG raster (128 x 64), an insert with two attributes and a
// definition holding an insert of another definition.
void BuildDrawing(CRBKCurves& drawing) {
  drawing.GetLayerTable()->Add(std::make_unique<CLayer>("Ribs"));
  CBlockDef* bolt = drawing.GetBlockTable()->AddSorted(drawing, "Bolt");
  AddCircle(*bolt->m_pEntities, 0, 0, 1.5);
  // The pointer to "Bolt" is used again below, so adding another definition must not move the ones
  // already in the table.
  CBlockDef* rib = drawing.GetBlockTable()->AddSorted(drawing, "Rib");
  rib->m_ptBase = CPoint2D(2, 0);
  AddLine(*rib->m_pEntities, 0, 0, 20, 0)->SetLayer(1);
  // The nested insert belongs to the rib's own entity list, which is why that list and not the
  // drawing is passed as its owner.
  rib->m_pEntities->AddNew(nullptr)->CreateBlockInsert(*bolt, false, *rib->m_pEntities, CPoint2D(10, 0), 0, 0,
                                                       1, 1, 0, false);
  // The order matters: WEIGHT becomes attribute 0 and CODE attribute 1 of each insert, and the
  // code below picks them by index.
  CCadEntity* weight = rib->m_pAttribDefs->AddNew(nullptr);
  weight->SetAttribute("WEIGHT", "Weight?", "0.0", false, false, 1, ATTRIBUTE_DECIMAL, 7, CPoint2D(0, 3), 0.0,
                       0.0, 2.5, 3, CTextStyle());
  CCadEntity* code = rib->m_pAttribDefs->AddNew(nullptr);
  // The two true flags make CODE invisible and constant, so it is stored with the insert but adds
  // nothing to the drawn body.
  code->SetAttribute("CODE", "Code?", "R1", true, true, 0, ATTRIBUTE_TEXT, 0, CPoint2D(0, -3), 0.5, 0.0, 2.0,
                     3, CTextStyle());

  CCadEntity* raster = drawing.AddNew(nullptr);
  raster->SetRasterImage(testsupport::DataPath("images/mode_16bit.png"), true, CPoint2D(50, 50), 40, 20,
                         0.25);
  // Embedded: the name only tells the encoding.
  raster->GetRasterData()->m_strFile = "mode_16bit.png";
  raster->GetRasterData()->m_nValue = 3;

  CCadEntity* insert = drawing.AddNew(nullptr);
  insert->CreateBlockInsert(*rib, false, drawing, CPoint2D(100, 20), 0, 0, 1.5, 1.5, 0.3, false);
  insert->m_nColor = 5;
  CAttributeData* value = insert->GetBlockInsertData()->m_pAttributes->GetAt(0)->GetAttributeData();
  value->m_strValue = "12.500";
  value->m_bHasValue = 1;
  // The value was written straight into the attribute data, so the body is rebuilt to take it up.
  insert->RegenerateBlockInsert(nullptr, 0, -1, -1, -1, nullptr);
}

// The save call is the same in both branches; only the class of the stream selects the undo form.
std::vector<uint8_t> Saved(CRBKCurves& drawing, bool undo) {
  if (undo) {
    CMioMemFile file;
    drawing.Save(file, false, false);
    return file.GetData();
  }
  platform::CMemoryFile file;
  drawing.Save(file, false, false);
  return file.GetData();
}

platform::EReadStatus Loaded(CRBKCurves& drawing, const std::vector<uint8_t>& bytes, bool undo) {
  if (undo) {
    CMioMemFile file(bytes);
    const platform::EReadStatus status = drawing.Load(file, false, true, false, false);
    // Bytes left over mean that reader and writer disagree, even if the status is ok. When Load
    // throws, this check is skipped and the exception reaches the caller.
    EXPECT_EQ(file.GetPosition(), file.GetLength());
    return status;
  }
  platform::CMemoryFile file(bytes);
  const platform::EReadStatus status = drawing.Load(file, false, true, false, false);
  EXPECT_EQ(file.GetPosition(), file.GetLength());
  return status;
}

TEST_F(InsertStream, GoldenDrawingsRoundTripByteForByteInFileAndUndoForm) {
  for (const bool undo : {false, true}) {
    SCOPED_TRACE(undo ? "undo" : "file");
    const std::string golden =
        testsupport::DataPath(undo ? "drawings/blocks_raster.undo" : "drawings/blocks_raster.rbk");
    CRBKCurves built;
    BuildDrawing(built);
    const std::vector<uint8_t> bytes = Saved(built, undo);
    // With the variable set, the golden file is rewritten first, so the comparison below passes by
    // construction and the new file has to be inspected by hand.
    if (std::getenv("QM_UPDATE_GOLDEN")) testsupport::WriteBytes(golden, bytes);
    EXPECT_EQ(bytes, testsupport::ReadBytes(golden));

    CRBKCurves read;
    // Reads the stored file and not the bytes just built, so the reader is tested against the
    // golden form itself.
    ASSERT_EQ(Loaded(read, testsupport::ReadBytes(golden), undo), platform::EReadStatus::ok);
    ASSERT_EQ(read.GetSize(), 2);
    const CRasterData* raster = read.GetAt(0)->GetRasterData();
    ASSERT_NE(raster, nullptr);
    EXPECT_EQ(raster->m_image.GetWidth(), 128);
    // Width over height, 128 / 64.
    EXPECT_DOUBLE_EQ(raster->m_dAspect, 2.0);
    // The encoded image is kept as it was read; encoding it anew could change the bytes.
    EXPECT_EQ(raster->m_encoded, testsupport::ReadBytes(testsupport::DataPath("images/mode_16bit.png")));
    CCadEntity* insert = read.GetAt(1);
    ASSERT_EQ(insert->GetBlockInsertName(), "Rib");
    ASSERT_EQ(insert->GetBlockInsertData()->m_pAttributes->GetSize(), 2);
    const CAttributeData* code = insert->GetBlockInsertData()->m_pAttributes->GetAt(1)->GetAttributeData();
    EXPECT_EQ(code->m_strText, "CODE");
    EXPECT_EQ(code->m_strPrompt, "Code?");
    EXPECT_EQ(code->m_bInvisible, 1);
    EXPECT_EQ(code->m_bConstant, 1);
    EXPECT_EQ(code->m_ptInsert.flag, 1);
    // Expanded at the first drawing: the line, the nested bolt and the visible attribute.
    insert->RegenerateBlockInsert(nullptr, 0, -1, -1, -1, nullptr);
    const CRBKCurves* body = insert->GetBlockInsertBody();
    // The nested insert counts as its one circle, and the invisible CODE is left out: line,
    // circle, WEIGHT text.
    ASSERT_EQ(body->GetSize(), 3);
    EXPECT_EQ(body->GetAt(0)->GetType(), KIND_LINE);
    EXPECT_EQ(body->GetAt(1)->GetType(), KIND_CIRCLE);
    // The stored "12.500" is shown without its trailing zeros, while the stream keeps the full
    // string.
    EXPECT_EQ(body->GetAt(2)->GetText(), "12.5");
    // Saved after the expansion on purpose: the generated body must not find its way into the
    // record.
    EXPECT_EQ(Saved(read, undo), testsupport::ReadBytes(golden));
  }
}

TEST_F(InsertStream, CopiesKeepEveryFieldOfTheRecords) {
  CRBKCurves drawing;
  BuildDrawing(drawing);
  CRBKCurves copy;
  copy.Assign(drawing);
  // Comparing the streams covers every field they hold, without naming them one by one.
  EXPECT_EQ(Saved(copy, false), Saved(drawing, false));
}

TEST_F(InsertStream, ARecordThatCannotBeFollowedEndsTheLoad) {
  CRBKCurves built;
  BuildDrawing(built);
  // The loop below needs at least 2000 bytes here: with fewer, the unsigned bytes.size() - 2000
  // would wrap round and no cut would be tried.
  const std::vector<uint8_t> bytes = Saved(built, false);
  // Every truncation fails with a file error or a reported status, never a misaligned read.
  for (size_t cut = bytes.size() - 1; cut > bytes.size() - 2000; cut -= 97) {
    // The cuts drop 1, 98, 195 and so on up to 1941 bytes from the end, so they fall at varied
    // places within the records.
    platform::ScopedMessageRecorder recorder;
    CRBKCurves read;
    std::vector<uint8_t> shorter(bytes.begin(), bytes.begin() + static_cast<long>(cut));
    platform::CMemoryFile file(shorter);
    bool failed = false;
    try {
      // A failure may come as a status or as a CFileException; any other exception escapes and
      // fails the test.
      failed = read.Load(file, false, true, false, false) != platform::EReadStatus::ok;
    } catch (const platform::CFileException&) {
      failed = true;
    }
    EXPECT_TRUE(failed) << cut;
  }
  // An insert read where no drawing can lend it tables is refused.
  CCadEntity alone;
  platform::CMemoryFile insertOnly;
  // Entity 1 is the insert, behind the raster. The null below stands in place of the drawing it
  // needs.
  built.GetAt(1)->Write(insertOnly);
  platform::CMemoryFile again(insertOnly.GetData());
  EXPECT_THROW(alone.Read(again, kEntityStreamVersion, nullptr), platform::CFileException);
}

TEST_F(InsertStream, RecordsWhoseGeometryCannotBeWrittenAgainAreRefused) {
  // Finite stored values that give non-finite geometry once read: a raster frame with a bulge of 2.85e257
  // (its arc has no finite box) and an attribute in a block definition laid out from extreme sizes. Read,
  // they would write streams that never read back.
  const struct {
    const char* file;
    bool undo;
  } cases[] = {{"drawings/raster_extreme_bulge.rbk", false},
               {"drawings/attribute_extreme_layout.undo", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    platform::ScopedMessageRecorder recorder;
    CRBKCurves refused;
    EXPECT_THROW(Loaded(refused, testsupport::ReadBytes(testsupport::DataPath(c.file)), c.undo),
                 platform::CFileException);
    // Nothing read before the refusal may stay behind in the drawing.
    EXPECT_EQ(refused.GetSize(), 0);
  }

  // The raster with its bulge cleared reads, and what it writes reads back to the same bytes.
  std::vector<uint8_t> mended =
      testsupport::ReadBytes(testsupport::DataPath("drawings/raster_extreme_bulge.rbk"));
  const size_t bulgeAt = 2244;
  double bulge;
  // Copied bytewise because offset 2244 is not a multiple of 8, so the double may be misaligned.
  std::memcpy(&bulge, mended.data() + bulgeAt, sizeof bulge);
  // Guards the fixed offset: if the data file changes, the test stops here instead of clearing
  // unrelated bytes.
  ASSERT_DOUBLE_EQ(bulge, 2.852856394945786e+257);
  // Eight zero bytes are the double 0.0, a bulge of nothing.
  std::fill(mended.begin() + bulgeAt, mended.begin() + bulgeAt + 8, uint8_t{0});
  platform::ScopedMessageRecorder recorder;
  CRBKCurves read;
  ASSERT_EQ(Loaded(read, mended, false), platform::EReadStatus::ok);
  EXPECT_EQ(read.GetSize(), 2);
  const std::vector<uint8_t> first = Saved(read, false);
  CRBKCurves again;
  ASSERT_EQ(Loaded(again, first, false), platform::EReadStatus::ok);
  // Compared with the first save and not with the mended input, so what is asked is that one save
  // and load settles the bytes.
  EXPECT_EQ(Saved(again, false), first);
}

}  // namespace
