#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <numbers>
#include <vector>

#include "drawing/model/CadEntity.h"
#include "drawing/model/DimStyle.h"
#include "drawing/model/FiniteGeometry.h"
#include "drawing/model/MioMemFile.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RegionData.h"
#include "kernel/GkPoly.h"
#include "platform/BinaryStream.h"
#include "platform/FileException.h"
#include "platform/MessageRecorder.h"
#include "platform/ReadStatus.h"
#include "support/EntityBuilders.h"
#include "support/EntityFixture.h"

namespace {

using namespace streamtest;

constexpr double pi = std::numbers::pi;
const std::string_view kNewest = kEntityStreamVersion;

class EntityStream : public EntityTest {};

std::vector<uint8_t> WriteFile(const CCadEntity& e) {
  platform::CMemoryFile f;
  e.Write(f);
  return f.GetData();
}

std::vector<uint8_t> WriteUndo(const CCadEntity& e) {
  CMioMemFile f;
  e.Write(f);
  return f.GetData();
}

// The header, stamp (undo form) and CAM byte of a line's record, with its kind code replaced: a record
// of a kind without a record body of its own.
std::vector<uint8_t> HeaderOnly(int16_t kind, bool undo, int32_t id = 3, int16_t deleted = 0) {
  CCadEntity e(id);
  MakeLine(e);
  e.m_nDeleted = deleted;
  std::vector<uint8_t> bytes = undo ? WriteUndo(e) : WriteFile(e);
  bytes.resize(undo ? 23 : 21);
  bytes[4] = static_cast<uint8_t>(kind & 0xFF);
  bytes[5] = static_cast<uint8_t>((kind >> 8) & 0xFF);
  return bytes;
}

}  // namespace

TEST_F(EntityStream, LineRecordSizesInFileUndoAndBackupForms) {
  CCadEntity e(12);
  MakeLine(e);
  const std::vector<uint8_t> file = WriteFile(e);
  ASSERT_EQ(file.size(), 53u);
  const uint8_t header[20] = {12,   0,    0,    0,    1, 0, 2, 0, 0xFF, 0xFF,
                              0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0x80, 0x3F};
  EXPECT_EQ(std::memcmp(file.data(), header, 20), 0);
  EXPECT_EQ(file[20], 0);
  double x2;
  std::memcpy(&x2, &file[21 + 16], 8);
  EXPECT_EQ(x2, 10.0);
  e.m_nDeleted = -3;
  const std::vector<uint8_t> undo = WriteUndo(e);
  ASSERT_EQ(undo.size(), 55u);
  EXPECT_EQ(undo[20], 0xFD);
  EXPECT_EQ(undo[21], 0xFF);
  CMioMemFile backup;
  backup.m_bFileImage = true;
  e.Write(backup);
  EXPECT_EQ(backup.GetLength(), 53u);
}

TEST_F(EntityStream, HeaderAndCamByteFollowTheDrawingVersion) {
  CCadEntity e(7);
  MakeLine(e);
  std::vector<uint8_t> bytes = WriteFile(e);
  // "V0.02": no CAM byte.
  std::vector<uint8_t> v2 = bytes;
  v2.erase(v2.begin() + 20);
  platform::CMemoryFile f2(v2);
  CCadEntity r2;
  ASSERT_EQ(r2.Read(f2, "V0.02"), 1);
  EXPECT_EQ(f2.GetPosition(), 52u);
  double x, y;
  ASSERT_TRUE(r2.GetEndPoint(1, &x, &y));
  EXPECT_EQ(x, 10);
  // "V0.01": an 18-byte header whose last two bytes are the low half of the scale.
  std::vector<uint8_t> v1 = v2;
  v1.erase(v1.begin() + 18, v1.begin() + 20);
  v1[16] = 0x34;
  v1[17] = 0x12;
  platform::CMemoryFile f1(v1);
  CCadEntity r1;
  ASSERT_EQ(r1.Read(f1, "V0.01"), 1);
  EXPECT_EQ(f1.GetPosition(), 50u);
  uint32_t bits;
  std::memcpy(&bits, &r1.m_fLinetypeScale, 4);
  EXPECT_EQ(bits, 0x3F801234u);
  EXPECT_EQ(r1.GetLayer(), 2);
  EXPECT_EQ(EntityHeaderSize("V0.00"), 18);
  EXPECT_EQ(EntityHeaderSize("V0.03"), 20);
}

TEST_F(EntityStream, PathFormAndPointLabelLayout) {
  CCadEntity poly;
  poly.AddPoint(0, 0);
  poly.AddPoint(4, 0);
  poly.AddPoint(4, 3);
  poly.m_nKind = KIND_POLYLINE;
  EXPECT_EQ(WriteFile(poly).size(), 21u + 124u);
  CCadEntity point;
  point.SetPoint(1, 2, 0, 0, 1.0, "", 0.0);
  const std::vector<uint8_t> bytes = WriteFile(point);
  ASSERT_EQ(bytes.size(), 21u + 44u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 4, bytes.end()), std::vector<uint8_t>(4, 0));
}

// 0 and 24 are codes no kind uses: the writer refuses them before writing a byte, and the reader
// refuses their header, leaving the stream after it aligned.
TEST_F(EntityStream, EmptyAndUnusedKindsAreRefusedByWriterAndReader) {
  for (const int16_t kind : {int16_t{KIND_EMPTY}, int16_t{KIND_UNUSED}}) {
    CCadEntity e(3);
    e.m_nKind = kind;
    platform::CMemoryFile out;
    EXPECT_EQ(e.Write(out), 0) << kind;
    EXPECT_TRUE(out.GetData().empty()) << kind;
    std::vector<uint8_t> bytes = HeaderOnly(kind, true, 3, 2);
    ASSERT_EQ(bytes.size(), 23u);
    bytes.push_back(0xAA);
    CMioMemFile f(bytes);
    CCadEntity r;
    EXPECT_EQ(r.Read(f, kNewest), 0) << kind;
    EXPECT_EQ(f.GetPosition(), 23u) << kind;
    EXPECT_EQ(r.GetType(), KIND_EMPTY) << kind;
  }
}

// A kind code the program has none of cannot be followed: the record throws the invalid-file error and
// the entity stays empty, so nothing after it is read misaligned.
TEST_F(EntityStream, KindsThatDoNotExistAreRefused) {
  for (const int16_t kind : {int16_t{29}, int16_t{-1}, int16_t{300}}) {
    std::vector<uint8_t> bytes = HeaderOnly(kind, true);
    bytes.insert(bytes.end(), 16, 0);
    CMioMemFile f(bytes);
    CCadEntity r;
    try {
      r.Read(f, kNewest);
      ADD_FAILURE() << kind;
    } catch (const platform::CFileException& error) {
      EXPECT_EQ(error.m_cause, platform::CFileException::invalidFile) << kind;
    }
    EXPECT_EQ(r.GetType(), KIND_EMPTY) << kind;
  }
}

TEST_F(EntityStream, SplineOfCoincidentPointsReadsAsFailure) {
  std::vector<uint8_t> bytes = HeaderOnly(KIND_SPLINE, false, 4);
  platform::CMemoryFile body;
  CPointList same;
  same.AddXY(2, 2, 1);
  same.AddXY(2, 2, 1);
  same.AddXY(2.005, 2, 1);
  same.Write(body);
  for (int i = 0; i < 40; ++i) platform::WriteUInt8(body, 0);
  bytes.insert(bytes.end(), body.GetData().begin(), body.GetData().end());
  platform::CMemoryFile in(bytes);
  CCadEntity r;
  EXPECT_EQ(r.Read(in, kNewest), 0);
  EXPECT_EQ(in.GetPosition(), bytes.size());
  EXPECT_EQ(r.GetPath(1), nullptr);
  EXPECT_EQ(r.GetData(), nullptr);
  EXPECT_EQ(r.GetType(), 0);
}

// An entity whose record cannot be made (a spline whose points collapsed keeps kind 7 without path
// or data; an arc whose path is a single arc edge rather than the polyline the record holds) is
// refused by the writer: nothing is written, never a blank record that the reader would pass over.
TEST_F(EntityStream, EntityWithoutItsRecordIsRefusedNotWrittenBlank) {
  CCadEntity spline(9);
  CPointList same;
  same.AddXY(1, 1, 1);
  same.AddXY(1, 1.001, 1);
  spline.m_nKind = KIND_SPLINE;
  EXPECT_FALSE(spline.SetFitSpline(&same));
  CCadEntity arc(10);
  arc.SetArcFromAngles(0, 0, 5, 0.0, 1.0);
  arc.m_nKind = KIND_ARC;
  for (const CCadEntity* e : {&spline, &arc}) {
    EXPECT_FALSE(CanWriteEntityRecord(*e)) << e->GetId();
    for (const bool undo : {false, true}) {
      EXPECT_TRUE((undo ? WriteUndo(*e) : WriteFile(*e)).empty()) << e->GetId();
    }
  }
}

TEST_F(EntityStream, GoldenRoundTripOfEveryKindInFileAndUndoForm) {
  for (const auto& [name, build] : Builders()) {
    for (const bool undo : {false, true}) {
      CCadEntity e(42);
      build(e);
      e.m_nDeleted = undo ? 6 : 0;
      const std::vector<uint8_t> first = undo ? WriteUndo(e) : WriteFile(e);
      // The empty kind has no record: the writer refuses it.
      if (e.GetType() == KIND_EMPTY) {
        EXPECT_TRUE(first.empty()) << name;
        continue;
      }
      std::vector<uint8_t> stream = first;
      stream.push_back(0x5A);
      CMioMemFile mem(stream);
      platform::CMemoryFile disk(stream);
      platform::CBinaryStream& in = undo ? static_cast<platform::CBinaryStream&>(mem) : disk;
      CCadEntity r(-1);
      if (r.Read(in, kNewest) != 1) {
        ADD_FAILURE() << name << " not read";
        continue;
      }
      EXPECT_EQ(in.GetPosition(), first.size()) << name;
      EXPECT_EQ(r.GetType(), e.GetType()) << name;
      EXPECT_EQ(r.GetId(), 42) << name;
      EXPECT_EQ(r.m_nDeleted, e.m_nDeleted) << name;
      const std::vector<uint8_t> second = undo ? WriteUndo(r) : WriteFile(r);
      EXPECT_EQ(second, first) << name << (undo ? " (undo)" : " (file)");
    }
  }
}

// Corner types and custom splines survive the stream; a "V0.03" record has neither and reads
// with the default curves.
TEST_F(EntityStream, SmartShapeCornersSurviveTheStream) {
  CCadEntity e(1);
  e.SetSmartShape(Shape());
  platform::CMemoryFile f;
  e.Write(f);
  f.Seek(0);
  CCadEntity r;
  ASSERT_EQ(r.Read(f, kNewest), 1);
  const CSmartShapeData* d = r.GetSmartShapeData();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->m_nType, 3);
  EXPECT_EQ(d->m_nCornerType[0], 2);
  EXPECT_EQ(d->m_nCornerType[1], 1);
  ASSERT_EQ(d->m_CustomSpline[0].GetSize(), 1);
  EXPECT_EQ(d->m_CustomSpline[0].GetAt(0)->m_dTang0XNorm, 0.25);
  EXPECT_EQ(d->m_CustomSpline[0].m_nTag, 1);

  // Written for a "V0.03" drawing the record stops after the shape's 132 bytes.
  EXPECT_TRUE(e.NeedsNewestStream());
  platform::CMemoryFile compatible;
  e.Write(compatible, "V0.03");
  std::vector<uint8_t> old = f.GetData();
  old.resize(21 + 132);
  EXPECT_EQ(compatible.GetData(), old);
  CSmartShapeData plain = Shape();
  plain.m_nCornerType[0] = plain.m_nCornerType[1] = 0;
  plain.m_CustomSpline[0] = CCustomSpline();
  CCadEntity p(2);
  p.SetSmartShape(plain);
  EXPECT_FALSE(p.NeedsNewestStream());
  platform::CMemoryFile o(old);
  CCadEntity r3;
  ASSERT_EQ(r3.Read(o, "V0.03"), 1);
  EXPECT_EQ(o.GetPosition(), old.size());
  EXPECT_EQ(r3.GetSmartShapeData()->m_nCornerType[1], 0);
  EXPECT_EQ(r3.GetSmartShapeData()->m_CustomSpline[0].GetSize(), 0);
  EXPECT_GT(GkPolyGetVertexCount(r3.GetPath(1)), GkPolyGetVertexCount(r.GetPath(1)));
}

TEST_F(EntityStream, TruncatedRecordsFailCleanly) {
  for (const auto& [name, build] : Builders()) {
    CCadEntity e(42);
    build(e);
    const std::vector<uint8_t> full = WriteFile(e);
    for (size_t cut : {size_t{3}, size_t{19}, full.size() / 2, full.size() - 1}) {
      if (cut >= full.size()) continue;
      platform::CMemoryFile f(std::vector<uint8_t>(full.begin(), full.begin() + cut));
      CCadEntity r(5);
      r.SetCircle(0, 0, 1);
      EXPECT_THROW(r.Read(f, kNewest), platform::CFileException) << name << " cut at " << cut;
      EXPECT_EQ(r.GetType(), 0) << name;
      EXPECT_EQ(r.GetPath(1), nullptr) << name;
      EXPECT_EQ(r.GetData(), nullptr) << name;
    }
  }
}

TEST_F(EntityStream, HostileCountsAndUnreadableRecordsAreRefused) {
  CCadEntity poly(1);
  poly.AddPoint(0, 0);
  poly.AddPoint(1, 1);
  poly.m_nKind = KIND_POLYLINE;
  std::vector<uint8_t> bytes = WriteFile(poly);
  const struct { int32_t count; } counts[] = {{0}, {-1}, {0x7FFFFFFF}, {3}};
  for (const auto& c : counts) {
    std::vector<uint8_t> b = bytes;
    std::memcpy(&b[21 + 16], &c.count, 4);
    platform::CMemoryFile f(b);
    CCadEntity r;
    EXPECT_THROW(r.Read(f, kNewest), platform::CFileException) << c.count;
    EXPECT_EQ(r.GetPath(1), nullptr);
  }
  // Path bytes read as a CAM record fail inside it (its embedded drawing has no header), and a
  // line record read as a raster record cannot be followed: the entity is left empty either way.
  std::vector<uint8_t> cam = bytes;
  cam[20] = 1;
  platform::CMemoryFile fc(cam);
  CCadEntity rc;
  platform::EReadStatus camStatus = platform::EReadStatus::ok;
  {
    platform::ScopedMessageRecorder recorder;
    EXPECT_EQ(rc.Read(fc, kNewest, nullptr, false, &camStatus), 0);
    EXPECT_EQ(recorder.messages.size(), 1u);
  }
  EXPECT_EQ(camStatus, platform::EReadStatus::reported);
  EXPECT_EQ(rc.GetType(), 0);
  std::vector<uint8_t> image = bytes;
  image[4] = KIND_RASTER_IMAGE;
  platform::CMemoryFile fr(image);
  EXPECT_THROW(rc.Read(fr, kNewest), platform::CFileException);
  EXPECT_EQ(rc.GetPath(1), nullptr);
}

TEST_F(EntityStream, NonFiniteGeometryIsRefused) {
  CCadEntity ellipse;
  ellipse.SetEllipse(1.0, 2.0, 300.25, 200.5, 0.0);
  CCadEntity poly(1);
  poly.AddPoint(0, 0);
  poly.AddPoint(1.125, 1);
  poly.m_nKind = KIND_POLYLINE;
  const struct {
    const char* what;
    const CCadEntity* entity;
    double value;  // the stored double replaced
  } cases[] = {{"ellipse radius", &ellipse, 300.25}, {"polyline vertex", &poly, 1.125}};
  for (const auto& c : cases) {
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
      std::vector<uint8_t> bytes = WriteFile(*c.entity);
      uint8_t pattern[8];
      std::memcpy(pattern, &c.value, 8);
      auto at = std::search(bytes.begin(), bytes.end(), pattern, pattern + 8);
      ASSERT_NE(at, bytes.end()) << c.what;
      std::memcpy(&*at, &bad, 8);
      platform::CMemoryFile f(bytes);
      CCadEntity back;
      EXPECT_THROW(back.Read(f, kNewest), platform::CFileException) << c.what;
      EXPECT_EQ(back.GetType(), 0) << c.what;
    }
    // The stream is left as it was: later reads are not refused.
    platform::CMemoryFile good(WriteFile(*c.entity));
    CCadEntity back;
    EXPECT_EQ(back.Read(good, kNewest), 1) << c.what;
    EXPECT_FALSE(good.m_bFiniteDoubles);
  }
}

TEST_F(EntityStream, CircleReadsWithTurningSenseOne) {
  CCadEntity e;
  e.SetCircle(1, 2, 3);
  std::vector<uint8_t> bytes = WriteFile(e);
  const int32_t sense = -1;
  std::memcpy(&bytes[21 + 40], &sense, 4);
  platform::CMemoryFile f(bytes);
  CCadEntity r;
  ASSERT_EQ(r.Read(f, kNewest), 1);
  EXPECT_EQ(WriteFile(r), WriteFile(e));
  EXPECT_TRUE(r.IsClosed());
}

// A drawing holding an entity the writer refuses answers 0 from its save and leaves that entity out of
// the count, so that the stream reads back whole: every other entity, in order, nothing blank.
TEST_F(EntityStream, DrawingSaveLeavesOutAndReportsWhatTheWriterRefuses) {
  CRBKCurves owner;
  CRBKCurves list(CRBKCurves::SharingTables{owner});
  for (int i = 0; i < 3; ++i) {
    CCadEntity* e = list.AddNew(nullptr);
    if (i == 1) {
      e->SetArcFromAngles(0, 0, 5, 0.0, 1.0);
      e->m_nKind = KIND_ARC;
    } else {
      e->SetLinePath(i, 0, i, 1);
      e->m_nKind = KIND_LINE;
    }
  }
  EXPECT_EQ(FindUnwritableEntity(list), list.GetAt(1));
  platform::CMemoryFile file;
  EXPECT_EQ(list.Save(file, false, false), 0);
  file.Seek(0);
  CRBKCurves back(CRBKCurves::SharingTables{owner});
  ASSERT_EQ(back.Load(file, false, true, false, false), platform::EReadStatus::ok);
  EXPECT_EQ(file.GetPosition(), file.GetLength());
  ASSERT_EQ(back.GetSize(), 2);
  EXPECT_EQ(back.GetAt(0)->GetId(), 1);
  EXPECT_EQ(back.GetAt(1)->GetId(), 3);
}
