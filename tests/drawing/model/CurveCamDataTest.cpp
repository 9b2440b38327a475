// Per-entity CAM data: its stream form inside entity records and drawing streams, copy, the CAM
// look, move data, generated curves and the transforms that carry it along.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "drawing/model/CadEntity.h"
#include "drawing/model/CurveCamData.h"
#include "drawing/model/Layer.h"
#include "drawing/model/Linetype.h"
#include "drawing/model/MioMemFile.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RegionData.h"
#include "platform/BinaryStream.h"
#include "platform/MessageRecorder.h"
#include "platform/ReadStatus.h"
#include "platform/StringTable.h"
#include "shell/Globals.h"
#include "support/EntityFixture.h"
#include "support/StreamBytes.h"
#include "support/TestSupport.h"

namespace {

using platform::EReadStatus;
using tablestest::Bytes;

class CamData : public EntityTest {};

std::vector<uint8_t> Saved(CRBKCurves& drawing, platform::CBinaryStream&& file = platform::CMemoryFile()) {
  drawing.Save(file, false, false);
  return static_cast<platform::CMemoryFile&>(file).GetData();
}

std::vector<uint8_t> EmptyDrawingStream() {
  CRBKCurves empty;
  platform::CMemoryFile f;
  empty.Save(f, false, false);
  return f.GetData();
}

void Line(CCadEntity& e, double x1, double y1, double x2, double y2, int16_t layer) {
  e.SetLinePath(x1, y1, x2, y2);
  e.m_nKind = KIND_LINE;
  e.m_nLayer = layer;
}

// A closed square region from (x0, y0) with the side.
void SquareRegion(CCadEntity& region, double x0, double y0, double side) {
  CCadEntity outline;
  for (const auto& [x, y] :
       {std::pair{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}, {x0, y0}})
    outline.AddPoint(x, y);
  outline.m_nKind = KIND_POLYLINE;
  ASSERT_EQ(region.MakeRegion(outline, true), 1);
}

// A curve of the toolpath `id` in one of the generated-path drawings.
void AddCurve(CRBKCurves& paths, int id, double x1, double y1, double x2, double y2) {
  Line(*paths.AddNew(nullptr), x1, y1, x2, y2, static_cast<int16_t>(-id));
}

// Every field away from its default, curves of layers -2 and -4, two bridges and move data.
// A memory file of the disk form, or of an undo snapshot.
std::unique_ptr<platform::CMemoryFile> RecordFile(bool undo) {
  if (undo) return std::make_unique<CMioMemFile>();
  return std::make_unique<platform::CMemoryFile>();
}

// The entity's record written into a fresh file of the form, then read back into `back` whole.
std::unique_ptr<platform::CMemoryFile> WriteAndReadBack(const CCadEntity& e, bool undo, CCadEntity& back) {
  std::unique_ptr<platform::CMemoryFile> file = RecordFile(undo);
  e.Write(*file);
  file->Seek(0);
  EXPECT_EQ(back.Read(*file, kEntityStreamVersionCompatible), 1);
  EXPECT_EQ(file->Remaining(), 0u);
  return file;
}

void FillCamData(CCadEntity& e) {
  CCurveCamData& cam = *e.GetCamData(true);
  cam.m_nSavedLayer = 3;
  cam.m_nSavedLinetype = 2;
  cam.m_nSavedLineweight = 25;
  cam.m_nSavedColor = 5;
  cam.m_fSavedLinetypeScale = 2.5f;
  cam.m_nSavedFillColor = 4;
  cam.m_nSavedRegionFlag = 0;
  cam.m_nSavedTransparency = 30;
  cam.m_nSavedHatchStyle = 1;
  cam.m_dSavedHatchScale = 3.25;
  cam.m_dSavedHatchAngle = 0.5;
  cam.m_nArcFit = 1;
  cam.m_dArcFitTolerance = 0.02;
  AddCurve(cam.MainPaths(), 2, 0, 0, 10, 0);
  AddCurve(cam.MainPaths(), 4, 0, 1, 10, 1);
  AddCurve(cam.BridgePaths(), 2, 0, 0, 4, 0);
  CCadEntity* drill = cam.AuxPaths().AddNew(nullptr);
  drill->SetPoint(1, 1, 0, 0, 5.0, "", 0.0);
  drill->m_nLayer = -2;
  drill->SetMoveData(-1.5, -3.0, 1, 0);
  cam.Bridges().Add(CPoint2D(5, 0), 4.0, 2.5, -1);
  cam.Bridges().Add(CPoint2D(7, 10), 3.0, 2.5, 0);
  e.SetMoveData(-0.5, -2.0, 0, 1);
}

TEST_F(CamData, BlockSizesOfAbsentAndDefaultData) {
  CCadEntity line(1);
  Line(line, 0, 0, 10, 5, 2);
  platform::CMemoryFile without;
  line.Write(without);
  ASSERT_EQ(without.GetLength(), 53u);
  EXPECT_EQ(without.GetData()[20], 0);

  line.GetCamData(true);
  platform::CMemoryFile with;
  line.Write(with);
  const std::vector<uint8_t> empty = EmptyDrawingStream();
  ASSERT_EQ(with.GetLength(), 20 + 56 + 3 * empty.size() + 21 + 19 + 32);
  // The fixed head: presence, tag and the default saved style, arc fitting off.
  const std::vector<uint8_t> head = Bytes()
                                        .u8(1)
                                        .str("v1.00")
                                        .i16(0)
                                        .i16(-1)
                                        .i16(-1)
                                        .i16(-1)
                                        .f32(1.0f)
                                        .i16(-1)
                                        .u8(0)
                                        .u8(1)
                                        .i16(-1)
                                        .f64(1.0)
                                        .f64(0.0)
                                        .i32(0)
                                        .f64(0.0)
                                        .data();
  ASSERT_EQ(head.size(), 56u);
  const std::vector<uint8_t>& bytes = with.GetData();
  EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin() + 20));
  // Three empty drawing streams, the empty bridge list, then the move data.
  size_t at = 20 + 56;
  for (int i = 0; i < 3; ++i, at += empty.size())
    EXPECT_TRUE(std::equal(empty.begin(), empty.end(), bytes.begin() + static_cast<long>(at))) << i;
  const std::vector<uint8_t> tail =
      Bytes().str("v1.00").i32(0).f64(1.0).f64(0).f64(0).u8(0).u8(0).u8(0).data();
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.begin() + static_cast<long>(at)));
}

TEST_F(CamData, EntityRecordRoundTripsEveryFieldCurvesAndBridges) {
  CCadEntity line(7);
  Line(line, 0, 0, 10, 5, 2);
  FillCamData(line);
  for (const bool undo : {false, true}) {
    SCOPED_TRACE(undo ? "undo memory file" : "disk file");
    CCadEntity back;
    const std::unique_ptr<platform::CMemoryFile> file = WriteAndReadBack(line, undo, back);
    const CCurveCamData* cam = back.GetCamData();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->m_nSavedLayer, 3);
    EXPECT_EQ(cam->m_nSavedLineweight, 25);
    EXPECT_FLOAT_EQ(cam->m_fSavedLinetypeScale, 2.5f);
    EXPECT_EQ(cam->m_nSavedRegionFlag, 0);
    EXPECT_EQ(cam->m_nSavedTransparency, 30);
    EXPECT_DOUBLE_EQ(cam->m_dSavedHatchScale, 3.25);
    EXPECT_EQ(cam->m_nArcFit, 1);
    EXPECT_TRUE(back.HasMainPaths(2) && back.HasMainPaths(4) && back.HasBridgePaths(2) &&
                back.HasAuxPaths(2));
    EXPECT_FALSE(back.HasMainPaths(3));
    EXPECT_EQ(cam->MainPaths().GetAt(1)->GetLayer(), -4);
    double d0, d1;
    uint8_t positioning, rapid;
    ASSERT_TRUE(cam->AuxPaths().GetAt(0)->GetMoveData(&d0, &d1, &positioning, &rapid));
    EXPECT_EQ(d1, -3.0);
    ASSERT_TRUE(back.GetMoveData(&d0, &d1, &positioning, &rapid));
    EXPECT_EQ(d0, -0.5);
    EXPECT_EQ(rapid, 1);
    ASSERT_EQ(cam->Bridges().GetSize(), 2);
    EXPECT_EQ(cam->Bridges().GetAt(1)->m_ptPosition.y, 10.0);
    EXPECT_EQ(cam->Bridges().GetAt(1)->m_nIsland, 0);
    EXPECT_EQ(cam->Bridges().m_dHeight, 2.5);
    // Written again, the record is the same bytes.
    const std::unique_ptr<platform::CMemoryFile> again = RecordFile(undo);
    back.Write(*again);
    EXPECT_EQ(again->GetData(), file->GetData());
  }
}

// A line, a region in the CAM look with every CAM field set, a curve of a negative layer and a
// point with move data.
void BuildCamDrawing(CRBKCurves& drawing) {
  Line(*drawing.AddNew(nullptr), 0, 0, 10, 0, 0);
  CCadEntity* region = drawing.AddNew(nullptr);
  SquareRegion(*region, 0, 0, 20);
  region->SaveStyleToCamData();
  FillCamData(*region);
  Line(*drawing.AddNew(nullptr), 0, 5, 10, 5, -3);
  drawing.AddNew(nullptr)->SetPoint(3, 3, 0, 0, 5.0, "", 0.0);
  drawing.GetAt(3)->SetMoveData(0.0, -1.0, 1, 1);
}

TEST_F(CamData, GoldenCamDrawingsInFileAndUndoForm) {
  for (const bool undo : {false, true}) {
    SCOPED_TRACE(undo ? "undo" : "file");
    const std::string golden =
        testsupport::DataPath(undo ? "drawings/cam_bridges.undo" : "drawings/cam_bridges.rbk");
    CRBKCurves built;
    BuildCamDrawing(built);
    const std::vector<uint8_t> bytes = undo ? Saved(built, CMioMemFile()) : Saved(built);
    if (std::getenv("QM_UPDATE_GOLDEN")) testsupport::WriteBytes(golden, bytes);
    EXPECT_EQ(bytes, testsupport::ReadBytes(golden));
  }
}

TEST_F(CamData, DrawingWithCamDataRoundTripsByteIdentical) {
  CRBKCurves drawing;
  BuildCamDrawing(drawing);
  const std::vector<uint8_t> bytes = Saved(drawing);
  for (const bool undo : {false, true}) {
    std::unique_ptr<platform::CMemoryFile> file =
        undo ? std::make_unique<CMioMemFile>(bytes) : std::make_unique<platform::CMemoryFile>(bytes);
    if (undo) {
      // An undo snapshot has its own layout (stamps, pooled bridge fields): written and read as one.
      file = std::make_unique<CMioMemFile>();
      drawing.Save(*file, false, false);
      file->Seek(0);
    }
    CRBKCurves back;
    ASSERT_EQ(back.Load(*file, false, true, false, false), EReadStatus::ok);
    ASSERT_EQ(back.GetSize(), 4);
    EXPECT_EQ(back.GetAt(2)->GetLayer(), -3);
    ASSERT_NE(back.GetAt(1)->GetCamData(), nullptr);
    EXPECT_EQ(back.GetAt(1)->GetCamData()->Bridges().GetSize(), 2);
    if (undo) {
      CMioMemFile again;
      back.Save(again, false, false);
      EXPECT_EQ(again.GetData(), file->GetData());
    } else {
      EXPECT_EQ(Saved(back), bytes);
    }
  }
}

TEST_F(CamData, VersionTwoDrawingHasNoCamBlocks) {
  CRBKCurves drawing;
  Line(*drawing.AddNew(nullptr), 1, 2, 30, 4, 0);
  Line(*drawing.AddNew(nullptr), 5, 6, 7, 8, 0);
  std::vector<uint8_t> bytes = Saved(drawing);
  ASSERT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "rbkV0.03");
  // The same drawing as a "V0.02" program wrote it: the records have no CAM byte.
  bytes[7] = '2';
  const size_t second = bytes.size() - 53, first = second - 53;
  bytes.erase(bytes.begin() + static_cast<long>(second + 20));
  bytes.erase(bytes.begin() + static_cast<long>(first + 20));
  platform::CMemoryFile file(bytes);
  CRBKCurves back;
  ASSERT_EQ(back.Load(file, false, true, false, false), EReadStatus::ok);
  ASSERT_EQ(back.GetSize(), 2);
  EXPECT_EQ(file.Remaining(), 0u);
  CPoint2D end;
  ASSERT_TRUE(back.GetAt(1)->GetEndPointPt(1, &end));
  EXPECT_EQ(end.x, 7.0);
  EXPECT_EQ(end.y, 8.0);
  EXPECT_EQ(back.GetAt(0)->GetCamData(), nullptr);
}

// Patches the tag of the list holding one bridge at (5, 0) to "v1.01".
void BumpBridgeListTag(std::vector<uint8_t>& bytes) {
  const std::vector<uint8_t> list = Bytes().str("v1.00").i32(1).str("v1.00").f64(5).f64(0).data();
  const auto at = std::search(bytes.begin(), bytes.end(), list.begin(), list.end());
  ASSERT_NE(at, bytes.end());
  at[8] = '1';
}

TEST_F(CamData, NewerBridgeListEndsTheLoadWithTheVersionMessage) {
  CRBKCurves drawing;
  Line(*drawing.AddNew(nullptr), 0, 0, 10, 0, 0);
  CCadEntity* withBridge = drawing.AddNew(nullptr);
  Line(*withBridge, 0, 0, 10, 0, 0);
  withBridge->GetCamData(true)->Bridges().Add(CPoint2D(5, 0), 2.0, 1.0, -1);
  Line(*drawing.AddNew(nullptr), 0, 5, 10, 5, 0);
  std::vector<uint8_t> bytes = Saved(drawing);
  BumpBridgeListTag(bytes);
  platform::CMemoryFile file(bytes);
  file.SetFileName("/drawings/plan.ts1");
  platform::ScopedMessageRecorder recorder;
  CRBKCurves back;
  EXPECT_EQ(back.Load(file, false, true, false, false), EReadStatus::reported);
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0].text, platform::FormatWithPath(64033, "/drawings/plan.ts1"));
  EXPECT_EQ(recorder.messages[0].icon, platform::MsgIcon::Stop);
  // The record before stays; the refused one and everything after it are not read.
  EXPECT_EQ(back.GetSize(), 1);

  // The list alone reads 0, and so does the CAM block around it.
  std::vector<uint8_t> listBytes = Bytes().str("v1.01").i32(0).f64(1.0).data();
  platform::CMemoryFile list(listBytes);
  CBridgeArray bridges;
  EXPECT_EQ(bridges.Read(list), 0);
  EXPECT_EQ(recorder.messages.size(), 2u);
}

TEST_F(CamData, HostileCamBlocksAreRefusedWithoutReadingOn) {
  CCadEntity line(1);
  Line(line, 0, 0, 10, 0, 0);
  line.GetCamData(true)->Bridges().Add(CPoint2D(5, 0), 2.0, 1.0, -1);
  platform::CMemoryFile f;
  line.Write(f);
  const std::vector<uint8_t> good = f.GetData();
  const std::vector<uint8_t> list = Bytes().str("v1.00").i32(1).data();
  const size_t countAt =
      static_cast<size_t>(std::search(good.begin(), good.end(), list.begin(), list.end()) - good.begin()) + 9;
  for (const int32_t count : {-1, 2, 1000000, 0x7FFFFFFF}) {
    SCOPED_TRACE(count);
    std::vector<uint8_t> bytes = good;
    std::memcpy(&bytes[countAt], &count, 4);
    platform::CMemoryFile file(bytes);
    CCadEntity back;
    EXPECT_THROW(back.Read(file, kEntityStreamVersionCompatible), platform::CFileException);
    EXPECT_EQ(back.GetType(), KIND_EMPTY);
    EXPECT_EQ(back.GetCamData(), nullptr);
  }
  // A bridge position that is not a number is refused as well.
  std::vector<uint8_t> nan = good;
  const double notNumber = std::numeric_limits<double>::quiet_NaN();
  std::memcpy(&nan[countAt + 4 + 9], &notNumber, 8);
  platform::CMemoryFile file(nan);
  CCadEntity back;
  EXPECT_THROW(back.Read(file, kEntityStreamVersionCompatible), platform::CFileException);
}

TEST_F(CamData, CopyKeepsDesignDataButNotGeneratedCurves) {
  CCadEntity source(1);
  Line(source, 0, 0, 10, 0, 0);
  FillCamData(source);
  source.GetCamData(false)->SetUnits("inch", "in", 25.4, 2.0);
  CCadEntity copy(2);
  copy.CopyFrom(source);
  const CCurveCamData* cam = copy.GetCamData();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->m_nSavedColor, 5);
  EXPECT_EQ(cam->m_dArcFitTolerance, 0.02);
  EXPECT_EQ(cam->Bridges().GetSize(), 2);
  EXPECT_EQ(cam->Bridges().m_dHeight, 2.5);
  double d0, d1;
  uint8_t positioning, rapid;
  EXPECT_TRUE(copy.GetMoveData(&d0, &d1, &positioning, &rapid));
  for (const CRBKCurves* paths : {&cam->MainPaths(), &cam->BridgePaths(), &cam->AuxPaths()}) {
    EXPECT_EQ(paths->GetSize(), 0);
    EXPECT_EQ(paths->m_strUnitAbbrev, "in");
    EXPECT_EQ(paths->m_dMmPerUnit, 25.4);
    EXPECT_EQ(paths->m_dScale, 2.0);
  }
  // The source keeps its curves and a reset drops the copy's data.
  EXPECT_TRUE(source.HasMainPaths(2));
  copy.Reset(false, false);
  EXPECT_EQ(copy.GetCamData(), nullptr);
}

TEST_F(CamData, RemovingGeneratedCurvesByToolpath) {
  CCadEntity e(1);
  Line(e, 0, 0, 10, 0, 0);
  CCurveCamData& cam = *e.GetCamData(true);
  for (int id : {2, 3, 4, 3}) AddCurve(cam.MainPaths(), id, 0, id, 10, id);
  e.RemoveMainPaths(3);
  ASSERT_EQ(cam.MainPaths().GetSize(), 2);
  EXPECT_EQ(cam.MainPaths().GetAt(0)->GetLayer(), -2);
  EXPECT_EQ(cam.MainPaths().GetAt(1)->GetLayer(), -4);
  e.RemoveMainPaths(-1);
  EXPECT_EQ(cam.MainPaths().GetSize(), 0);
  CCadEntity bare;
  bare.RemoveMainPaths(-1);
  EXPECT_FALSE(bare.HasMainPaths(2));
}

TEST_F(CamData, MoveDataMakesNoCamDataAndWritesADefaultBlock) {
  // A move entity keeps its move data in a record of its own: removing generated curves, setting
  // units and copying make no CAM data, and its record is the bytes of the same entity with default
  // CAM data, whether that has its drawings made or not.
  CCadEntity move(1);
  Line(move, 0, 0, 10, 0, 0);
  move.SetMoveData(-0.5, -2.0, 1, 0);
  move.RemoveMainPaths(3);
  move.RemoveBridgePaths(-1);
  move.RemoveAuxPaths(3);
  move.SetCamPathUnits(CRBKCurves());
  move.InvalidateBridges();
  CCadEntity copy(2);
  copy.CopyFrom(move);
  for (const CCadEntity* e : {&move, &copy}) {
    EXPECT_EQ(e->GetCamData(), nullptr);
    EXPECT_FALSE(e->HasMainPaths(3) || e->HasBridgePaths(3) || e->HasAuxPaths(3));
  }
  CCadEntity full(1);
  Line(full, 0, 0, 10, 0, 0);
  full.SetMoveData(-0.5, -2.0, 1, 0);
  const CCurveCamData& cam = *full.GetCamData(true);
  platform::CMemoryFile light, unmade, made;
  move.Write(light);
  full.Write(unmade);
  cam.MainPaths();
  cam.BridgePaths();
  cam.AuxPaths();
  full.Write(made);
  EXPECT_EQ(light.GetData(), unmade.GetData());
  EXPECT_EQ(light.GetData(), made.GetData());

  // Read back, in the file's form and in an undo snapshot, it is again a move without CAM data,
  // and writes the same bytes.
  for (const bool undo : {false, true}) {
    SCOPED_TRACE(undo ? "undo memory file" : "disk file");
    CCadEntity back;
    const std::unique_ptr<platform::CMemoryFile> file = WriteAndReadBack(move, undo, back);
    EXPECT_EQ(back.GetCamData(), nullptr);
    double d0 = 0, d1 = 0;
    uint8_t positioning = 0, rapid = 1;
    ASSERT_TRUE(back.GetMoveData(&d0, &d1, &positioning, &rapid));
    EXPECT_EQ(d0, -0.5);
    EXPECT_EQ(d1, -2.0);
    EXPECT_EQ(positioning, 1);
    EXPECT_EQ(rapid, 0);
    const std::unique_ptr<platform::CMemoryFile> again = RecordFile(undo);
    back.Write(*again);
    EXPECT_EQ(again->GetData(), file->GetData());
  }

  // A default block without move data stays CAM data, with nothing made; deleting the CAM data
  // of a move drops its move data.
  CCadEntity prepared(3);
  Line(prepared, 0, 0, 10, 0, 0);
  prepared.GetCamData(true);
  CCadEntity preparedBack;
  WriteAndReadBack(prepared, false, preparedBack);
  ASSERT_NE(preparedBack.GetCamData(), nullptr);
  for (const CRBKCurves* drawing : preparedBack.GetCamData()->MadePathDrawings()) EXPECT_EQ(drawing, nullptr);
  double d0 = 0, d1 = 0;
  uint8_t positioning = 0, rapid = 0;
  EXPECT_FALSE(preparedBack.GetMoveData(&d0, &d1, &positioning, &rapid));
  move.DeleteCamData(false);
  EXPECT_FALSE(move.GetMoveData(&d0, &d1, &positioning, &rapid));

  // Other units make the main-path and bridge-path drawings to hold them, and a copy takes them.
  CRBKCurves inch;
  inch.SetUnits("inch", "in", 25.4);
  CCadEntity region(3);
  Line(region, 0, 0, 10, 0, 0);
  region.GetCamData(true);
  region.SetCamPathUnits(inch);
  CCadEntity regionCopy(4);
  regionCopy.CopyFrom(region);
  for (const CCadEntity* e : {&region, &regionCopy}) {
    const std::array<CRBKCurves*, 3> made = e->GetCamData()->MadePathDrawings();
    ASSERT_TRUE(made[0] && made[1]);
    EXPECT_EQ(made[0]->m_strUnitAbbrev, "in");
    EXPECT_EQ(made[1]->m_dMmPerUnit, 25.4);
    EXPECT_EQ(made[2], nullptr);
  }
}

TEST_F(CamData, MovePointIsTheSamePointMadeOnFirstUse) {
  // A move point holds no path or point data until something reads them; then it is the point
  // SetPoint makes: same record bytes, same end point, box and point data, before and after a copy,
  // a move of the entity, a removal of its CAM data or a new geometry.
  auto eager = [](double x, double y) {
    auto e = std::make_unique<CCadEntity>(7);
    e->SetPoint(x, y, 0, 0, CCadEntity::kMovePointValue, std::string(), 0.0);
    e->SetMoveData(1.5, -2.25, 0, 1);
    return e;
  };
  auto lazy = [](double x, double y) {
    auto e = std::make_unique<CCadEntity>(7);
    e->SetMovePoint(x, y);
    e->SetMoveData(1.5, -2.25, 0, 1);
    return e;
  };
  auto bytes = [](const CCadEntity& e) {
    platform::CMemoryFile f;
    e.Write(f);
    return f.GetData();
  };
  {
    const auto a = eager(3.25, -4.5), b = lazy(3.25, -4.5);
    EXPECT_EQ(b->GetType(), KIND_POINT);
    EXPECT_EQ(b->m_pPath, nullptr);
    EXPECT_EQ(bytes(*b), bytes(*a));
    EXPECT_NE(b->m_pPath, nullptr);
  }
  {
    const auto b = lazy(3.25, -4.5);
    CPoint2D p;
    ASSERT_TRUE(b->GetEndPointPt(0, &p, b->GetPath(1)));
    EXPECT_EQ(p.x, 3.25);
    EXPECT_EQ(p.y, -4.5);
    EXPECT_EQ(b->GetExtents().GetCenter().x, 3.25);
  }
  {
    const auto b = lazy(1, 2);
    ASSERT_NE(b->GetPointData(), nullptr);
    EXPECT_EQ(b->GetPointData()->m_dValue, 5.0);
    EXPECT_EQ(b->GetPointData()->m_nKind, 0);
    EXPECT_EQ(b->GetPointData()->m_strLabel, "");
  }
  {
    const auto a = eager(1, 2), b = lazy(1, 2);
    CCadEntity copy(7);
    copy.CopyFrom(*b);
    EXPECT_EQ(copy.m_pPath, nullptr);
    EXPECT_EQ(bytes(copy), bytes(*a));
    b->Move(10, 20);
    a->Move(10, 20);
    EXPECT_EQ(bytes(*b), bytes(*a));
  }
  {
    const auto a = eager(1, 2), b = lazy(1, 2);
    a->DeleteCamData(false);
    b->DeleteCamData(false);
    EXPECT_EQ(bytes(*b), bytes(*a));
  }
  {
    // New geometry drops the waiting point.
    const auto b = lazy(1, 2);
    b->SetLinePath(0, 0, 5, 0);
    b->m_nKind = KIND_LINE;
    CPoint2D p;
    ASSERT_TRUE(b->GetEndPointPt(1, &p, b->GetPath(1)));
    EXPECT_EQ(p.x, 5.0);
    EXPECT_EQ(b->GetPointData(), nullptr);
  }
}

TEST_F(CamData, MovePointsReadFirstOnSeveralThreadsAreMadeOnce) {
  // Readers on several threads (the view, the backup writer) meet move points that still wait:
  // each point is made once, every reader gets that one path and data, and a copy taken meanwhile
  // is the same point.
  constexpr int kPoints = 2000, kReaders = 4;
  std::vector<std::unique_ptr<CCadEntity>> moves;
  for (int i = 0; i < kPoints; ++i) {
    moves.push_back(std::make_unique<CCadEntity>(i + 1));
    moves.back()->SetMovePoint(0.5 * i, -0.25 * i);
    moves.back()->SetMoveData(1, 2, 1, 0);
  }
  std::vector<std::vector<const GkEdge*>> seen(kReaders, std::vector<const GkEdge*>(kPoints));
  std::vector<std::vector<double>> values(kReaders, std::vector<double>(kPoints));
  std::vector<std::unique_ptr<CCadEntity>> copies;
  for (int i = 0; i < kPoints; ++i) copies.push_back(std::make_unique<CCadEntity>(i + 1));
  std::vector<std::thread> readers;
  for (int r = 0; r < kReaders; ++r)
    readers.emplace_back([&, r] {
      for (int k = 0; k < kPoints; ++k) {
        // Half the readers walk backwards, so that they meet the others on the way.
        const int i = r % 2 ? kPoints - 1 - k : k;
        const CCadEntity& e = *moves[i];
        seen[r][i] = e.GetPath(1);
        const CPointData* data = e.GetPointData();
        values[r][i] = data ? data->m_dValue : -1;
      }
    });
  std::thread copier([&] {
    for (int i = 0; i < kPoints; ++i) copies[i]->CopyFrom(*moves[i]);
  });
  for (std::thread& t : readers) t.join();
  copier.join();
  platform::CMemoryFile copied, original;
  for (int i = 0; i < kPoints; ++i) {
    ASSERT_NE(moves[i]->m_pPath, nullptr) << i;
    for (int r = 0; r < kReaders; ++r) {
      EXPECT_EQ(seen[r][i], moves[i]->m_pPath.get()) << i;
      EXPECT_EQ(values[r][i], CCadEntity::kMovePointValue) << i;
    }
    CPoint2D p;
    ASSERT_TRUE(copies[i]->GetEndPointPt(0, &p, copies[i]->GetPath(1))) << i;
    EXPECT_EQ(p.x, 0.5 * i);
    EXPECT_EQ(p.y, -0.25 * i);
    // A move's record carries its CAM block, whose empty drawings write whole tables: a sample.
    if (i % 100 == 0) {
      copies[i]->Write(copied);
      moves[i]->Write(original);
    }
  }
  EXPECT_EQ(copied.GetData(), original.GetData());
}

TEST_F(CamData, ToolpathEndPointsPreferTheBridgePaths) {
  CCadEntity e(1);
  Line(e, 0, 0, 10, 0, 0);
  CCurveCamData& cam = *e.GetCamData(true);
  AddCurve(cam.MainPaths(), 5, 1, 1, 2, 2);
  AddCurve(cam.MainPaths(), 6, 7, 7, 8, 8);
  AddCurve(cam.MainPaths(), 5, 3, 3, 4, 4);
  CPoint2D p;
  ASSERT_TRUE(e.GetToolpathEndPoint(0, 5, &p));
  EXPECT_EQ(p.x, 1.0);
  ASSERT_TRUE(e.GetToolpathEndPoint(1, 5, &p));
  EXPECT_EQ(p.x, 4.0);
  AddCurve(cam.BridgePaths(), 5, 20, 0, 30, 0);
  ASSERT_TRUE(e.GetToolpathEndPoint(0, 5, &p));
  EXPECT_EQ(p.x, 20.0);
  EXPECT_FALSE(e.GetToolpathEndPoint(0, 9, &p));
}

TEST_F(CamData, CamLookSavesAndRestoresTheStyle) {
  COptionsData saved = g_Options;
  g_Options.m_dTollUnits = 0.05;
  CCadEntity region(1);
  SquareRegion(region, 0, 0, 10);
  region.m_nLinetype = 2;
  region.m_nLineweight = 30;
  region.SetRegionFillColor(4);
  region.SetRegionTransparency(10);
  region.SaveStyleToCamData();
  EXPECT_EQ(region.m_nLinetype, -3);
  EXPECT_EQ(region.m_nLineweight, 0);
  EXPECT_EQ(region.GetRegionData()->m_nFillColor, -1);
  EXPECT_EQ(region.GetRegionData()->m_nTransparency, 75);
  EXPECT_EQ(region.GetCamData()->m_nArcFit, 1);
  EXPECT_EQ(region.GetCamData()->m_dArcFitTolerance, 0.05);
  double d0, d1;
  uint8_t positioning, rapid;
  EXPECT_FALSE(region.GetMoveData(&d0, &d1, &positioning, &rapid));
  region.DeleteCamData(true);
  EXPECT_EQ(region.m_nLinetype, 2);
  EXPECT_EQ(region.m_nLineweight, 30);
  EXPECT_EQ(region.GetRegionData()->m_nFillColor, 4);
  EXPECT_EQ(region.GetRegionData()->m_nTransparency, 10);
  EXPECT_EQ(region.GetCamData(), nullptr);
  // Entering twice saves the CAM look itself, which a restore then gives back.
  region.SaveStyleToCamData();
  region.SaveStyleToCamData();
  region.RestoreStyleFromCamData();
  EXPECT_EQ(region.m_nLinetype, -3);
  EXPECT_EQ(region.m_nLineweight, 0);
  // A line gets no arc fitting; with the option off neither does a polyline.
  g_Options.m_nCamArcApproxPolylines = 0;
  CCadEntity poly(2);
  poly.AddPoint(0, 0);
  poly.AddPoint(5, 5);
  poly.m_nKind = KIND_POLYLINE;
  poly.SaveStyleToCamData();
  EXPECT_EQ(poly.GetCamData()->m_nArcFit, 0);
  g_Options = saved;
}

TEST_F(CamData, KindTextsAndInchConversions) {
  CCadEntity line, circle, open, closed, point, region;
  Line(line, 0, 0, 1, 0, 0);
  circle.SetCircle(0, 0, 5);
  for (auto [x, y] : {std::pair{0.0, 0.0}, {5.0, 0.0}, {5.0, 5.0}}) open.AddPoint(x, y);
  open.m_nKind = KIND_POLYLINE;
  for (auto [x, y] : {std::pair{0.0, 0.0}, {5.0, 0.0}, {5.0, 5.0}, {0.0, 0.0}}) closed.AddPoint(x, y);
  closed.m_nKind = KIND_POLYLINE;
  point.SetPoint(1, 1, 0, 0, 5.0, "", 0.0);
  SquareRegion(region, 0, 0, 4);
  EXPECT_EQ(line.GetCamKindText(), "Curve");
  EXPECT_EQ(circle.GetCamKindText(), "Closed curve");
  EXPECT_EQ(open.GetCamKindText(), "Curve");
  EXPECT_EQ(closed.GetCamKindText(), "Closed curve");
  EXPECT_EQ(point.GetCamKindText(), "---");
  EXPECT_EQ(region.GetCamKindText(), "Region");
  EXPECT_EQ(CCadEntity().GetCamKindText(), "");
  EXPECT_DOUBLE_EQ(MmToInchIf(25.4, true), 1.0);
  EXPECT_EQ(MmToInchIf(25.4, false), 25.4);
  EXPECT_EQ(InchToMmIf(2.0, true), 50.8);
}

TEST_F(CamData, RegionTransformsCarryBridgesAndCurves) {
  constexpr double pi = std::numbers::pi;
  struct Case {
    const char* name;
    std::function<void(CCadEntity&)> apply;
    CPoint2D bridge;  // where the bridge at (10, 5) goes
    bool curvesKept;
    CPoint2D curveStart;  // where the curve from (0, -1) goes
  } cases[] = {
      {"move", [](CCadEntity& e) { e.Move(3, 4); }, {13, 9}, true, {3, 3}},
      {"rotate", [](CCadEntity& e) { e.Rotate(CPoint2D(0, 0), pi / 2); }, {-5, 10}, true, {1, 0}},
      {"scale", [](CCadEntity& e) { e.Scale(CPoint2D(0, 0), 2.0); }, {20, 10}, false, {}},
      {"mirror", [](CCadEntity& e) { e.Mirror(CPoint2D(0, 0), CPoint2D(0, 1)); }, {-10, 5}, true, {0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCadEntity region(1);
    SquareRegion(region, 0, 0, 10);
    CCurveCamData& cam = *region.GetCamData(true);
    cam.Bridges().Add(CPoint2D(10, 5), 2.0, 1.5, -1);
    cam.Bridges().GetAt(0)->m_bPlaced = 1;
    AddCurve(cam.MainPaths(), 1, 0, -1, 10, -1);
    c.apply(region);
    const CBridge& bridge = *cam.Bridges().GetAt(0);
    EXPECT_NEAR(bridge.m_ptPosition.x, c.bridge.x, 1e-9);
    EXPECT_NEAR(bridge.m_ptPosition.y, c.bridge.y, 1e-9);
    EXPECT_EQ(bridge.m_bPlaced, 0);
    EXPECT_EQ(bridge.m_dLength, 2.0);
    EXPECT_EQ(cam.Bridges().m_dHeight, 1.5);
    ASSERT_EQ(cam.MainPaths().GetSize(), c.curvesKept ? 1 : 0);
    if (c.curvesKept) {
      CPoint2D start;
      ASSERT_TRUE(cam.MainPaths().GetAt(0)->GetEndPointPt(0, &start));
      EXPECT_NEAR(start.x, c.curveStart.x, 1e-9);
      EXPECT_NEAR(start.y, c.curveStart.y, 1e-9);
    }
  }
  // A geometry change elsewhere only unplaces the bridges.
  CCadEntity line(2);
  Line(line, 0, 0, 10, 0, 0);
  line.GetCamData(true)->Bridges().AddNew()->m_bPlaced = 1;
  AddCurve(line.GetCamData(false)->MainPaths(), 1, 0, 0, 1, 1);
  line.InvalidateCaches();
  EXPECT_EQ(line.GetCamData()->Bridges().GetAt(0)->m_bPlaced, 0);
  EXPECT_EQ(line.GetCamData()->MainPaths().GetSize(), 1);
}

}  // namespace

namespace {

TEST_F(CamData, AppendingTranslatesTheSavedStyleByName) {
  CRBKCurves source, target;
  source.GetLinetypeTable()->Add(CLinetypeDef("Dashed"));
  source.GetLayerTable()->Add(std::make_unique<CLayer>("Walls"));
  source.GetLayerTable()->Add(std::make_unique<CLayer>("Doors"));
  target.GetLayerTable()->Add(std::make_unique<CLayer>("Other"));
  target.GetLayerTable()->Add(std::make_unique<CLayer>("Extra"));
  target.GetLayerTable()->Add(std::make_unique<CLayer>("DOORS"));
  target.GetLinetypeTable()->Add(CLinetypeDef("Dotted"));
  CCadEntity* line = source.AddNew(nullptr);
  Line(*line, 0, 0, 1, 0, 1);
  line->m_nLinetype = 0;
  line->SaveStyleToCamData();
  // A saved layer index beyond the source's table is kept as it is.
  CCadEntity* beyond = source.AddNew(nullptr);
  Line(*beyond, 0, 0, 1, 1, 0);
  beyond->GetCamData(true)->m_nSavedLayer = 7;
  line->GetCamData(false)->m_nSavedLayer = 2;
  ASSERT_EQ(target.Append(source, false, nullptr, false), 2);
  const CCurveCamData* cam = target.GetAt(0)->GetCamData();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->m_nSavedLayer, 3) << "\"Doors\" found by name";
  EXPECT_EQ(target.GetLinetypeTable()->GetAt(cam->m_nSavedLinetype)->m_strName, "Dashed");
  EXPECT_EQ(target.GetAt(0)->m_nLinetype, -3);
  EXPECT_EQ(target.GetAt(1)->GetCamData()->m_nSavedLayer, 7);
}

}  // namespace

namespace {

// Entities whose CAM data holds, in its main-path drawing, an entity with CAM data, `depth` deep.
std::vector<uint8_t> NestedCamDrawing(int depth) {
  CRBKCurves drawing;
  CRBKCurves* level = &drawing;
  for (int i = 0; i < depth; ++i) {
    CCadEntity* e = level->AddNew(nullptr);
    Line(*e, 0, 0, 1, i, 0);
    level = &e->GetCamData(true)->MainPaths();
  }
  platform::CMemoryFile file;
  drawing.Save(file, false, false);
  return file.GetData();
}

TEST_F(CamData, CamDrawingsNestedTooDeepAreRefused) {
  platform::ScopedMessageRecorder recorder;
  {
    platform::CMemoryFile file(NestedCamDrawing(60));
    CRBKCurves back;
    EXPECT_EQ(back.Load(file, false, true, false, false), EReadStatus::ok);
    EXPECT_TRUE(recorder.messages.empty());
  }
  platform::CMemoryFile file(NestedCamDrawing(80));
  CRBKCurves back;
  EXPECT_EQ(back.Load(file, false, true, false, false), EReadStatus::reported);
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0].text, platform::LoadString(62981));
  EXPECT_EQ(back.GetSize(), 0);
}

}  // namespace
