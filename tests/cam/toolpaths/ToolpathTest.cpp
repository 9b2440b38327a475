// The toolpath record and list: stream form and sizes by kind, the id rule, the parameter files,
// refused and damaged input, the item sorts and the generation dispatch.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "cam/toolpaths/Toolpath.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/CurveCamData.h"
#include "drawing/model/RBKCurves.h"
#include "platform/BinaryStream.h"
#include "platform/MessageRecorder.h"
#include "support/StreamBytes.h"
#include "support/TestSupport.h"
#include "support/ToolpathFixture.h"

namespace {

using platform::EReadStatus;

std::vector<uint8_t> Written(const CToolpath& t) {
  platform::CMemoryFile file;
  t.Write(file);
  return file.GetData();
}

void Fill(CToolpath& t, int kind) {
  t.m_strName = "Outer profile";
  t.m_nKind = kind;
  t.m_nId = 4;
  t.m_Items = {12, 5, 9};
  t.m_MainTool.m_strName = "Slot 6";
  t.m_MainTool.m_nType = kToolSlotDrill;
  t.m_MainTool.m_dDiameter = 6;
  t.m_dFinalDepth = 5;
  t.m_dTolerance = 0.01;
  t.m_dHomeX = 3;
  t.m_nAreaPattern = 1;
  t.m_dRasterAngle = 0.5;
  t.m_dDrillClearance = 2;
  t.m_bDrillVertices = 1;
  t.m_bPreDrillPlunges = 1;
  t.m_PreDrillTool.m_strName = "Drill 3";
}

TEST(Toolpath, RecordSizeByKindAndRoundTrip) {
  std::vector<size_t> sizes;
  for (int kind = 1; kind <= 4; ++kind) {
    CToolpath t;
    Fill(t, kind);
    const std::vector<uint8_t> bytes = Written(t);
    sizes.push_back(bytes.size());
    platform::CMemoryFile in(bytes);
    CToolpath back;
    ASSERT_EQ(back.Read(in), EReadStatus::ok) << kind;
    EXPECT_EQ(in.Remaining(), 0u) << kind;
    EXPECT_EQ(Written(back), bytes) << kind;
    EXPECT_EQ(back.m_nId, 4);
    EXPECT_EQ(back.m_Items, (std::vector<uint32_t>{12, 5, 9}));
    EXPECT_EQ(back.m_MainTool.m_strName, "Slot 6");
    EXPECT_EQ(back.m_PreDrillTool.m_strName, "Drill 3");
  }
  // Kinds 1 and 3 carry no kind block; kind 2 adds 12 bytes, kind 4 20.
  EXPECT_EQ(sizes[2], sizes[0]);
  EXPECT_EQ(sizes[1], sizes[0] + 12);
  EXPECT_EQ(sizes[3], sizes[0] + 20);
  // The head of the record: tag, name, kind, id, enabled, count, ids.
  CToolpath t;
  Fill(t, 1);
  const std::vector<uint8_t> bytes = Written(t);
  const std::vector<uint8_t> head = {5, 0, 0, 0, 'v', '1', '.', '0', '0', 13, 0, 0, 0};
  EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
  const size_t at = head.size() + 13;
  const std::vector<uint8_t> fields = {1, 0, 0,  0, 4, 0, 0, 0, 1, 0, 0, 0, 3, 0,
                                       0, 0, 12, 0, 0, 0, 5, 0, 0, 0, 9, 0, 0, 0};
  EXPECT_TRUE(std::equal(fields.begin(), fields.end(), bytes.begin() + static_cast<long>(at)));
}

TEST(Toolpath, IdRule) {
  CToolpathArray list;
  EXPECT_EQ(list.GetMaxId(), 0);
  EXPECT_EQ(list.AddNew()->m_nId, 1);
  list.RemoveAll();
  CToolpath model;
  model.m_nId = 3;
  auto a = std::make_unique<CToolpath>();
  a->m_nId = 3;
  auto b = std::make_unique<CToolpath>();
  b->m_nId = 7;
  list.InsertAt(-1, std::move(a));
  list.InsertAt(0, std::move(b));
  EXPECT_EQ(list.GetAt(0)->m_nId, 7);
  EXPECT_EQ(list.GetAt(list.AddCopy(model))->m_nId, 8);
  list.InsertCopy(0, model);
  EXPECT_EQ(list.GetAt(0)->m_nId, 9);
  EXPECT_EQ(list.AddNew()->m_nId, 10);
  EXPECT_EQ(list.FindById(7), list.GetAt(1));
  // Ids below 1 count as 0.
  CToolpathArray negative;
  auto n = std::make_unique<CToolpath>();
  n->m_nId = -4;
  negative.InsertAt(-1, std::move(n));
  EXPECT_EQ(negative.AddNew()->m_nId, 1);
  // Detach hands the toolpath over.
  const std::unique_ptr<CToolpath> out = list.Detach(1);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->m_nId, 7);
  EXPECT_EQ(list.Detach(99), nullptr);
}

TEST(Toolpath, ListReadKeepsStoredIdsAndRefusesHostileCounts) {
  CToolpathArray list;
  CToolpath model;
  Fill(model, 2);
  list.AddCopy(model);
  list.AddCopy(model);
  list.GetAt(0)->m_nId = 17;
  list.GetAt(1)->m_nId = 5;
  platform::CMemoryFile file;
  list.Write(file);
  platform::CMemoryFile in(file.GetData());
  CToolpathArray back;
  back.AddNew();
  ASSERT_EQ(back.Read(in), EReadStatus::ok);
  ASSERT_EQ(back.GetSize(), 2);
  EXPECT_EQ(back.GetAt(0)->m_nId, 17);
  EXPECT_EQ(back.GetAt(1)->m_nId, 5);
  EXPECT_EQ(back.GetAt(1)->m_dRasterAngle, 0.5);
  // A count far beyond the bytes left is refused before anything is made.
  std::vector<uint8_t> hostile = file.GetData();
  hostile[9] = 0xFF;
  hostile[10] = 0xFF;
  hostile[11] = 0xFF;
  platform::CMemoryFile bad(hostile);
  EXPECT_THROW(back.Read(bad), platform::CFileException);
  EXPECT_EQ(back.GetSize(), 2);
  // So is an item count beyond the bytes of a record.
  CToolpath t;
  Fill(t, 1);
  std::vector<uint8_t> record = Written(t);
  record[9 + 4 + 13 + 12 + 3] = 0x7F;
  platform::CMemoryFile cut(record);
  CToolpath r;
  EXPECT_THROW(r.Read(cut), platform::CFileException);
  // A newer tag is refused with the table message, the list untouched.
  std::vector<uint8_t> newer = file.GetData();
  newer[5] = '2';
  platform::ScopedMessageRecorder recorder;
  platform::CMemoryFile tagged(newer);
  EXPECT_EQ(back.Read(tagged), EReadStatus::reported);
  EXPECT_EQ(back.GetSize(), 2);
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_NE(recorder.messages[0].text.find("invalid format version"), std::string::npos);
}

TEST(Toolpath, ParameterFilesRoundTripAndBadFilesLeaveTheRecord) {
  testsupport::ScratchFolder dir;
  CToolpath t;
  Fill(t, 1);
  ASSERT_TRUE(t.SaveToFile(dir.File("Outer.pt1")));
  const std::vector<uint8_t> bytes = testsupport::ReadBytes(dir.File("Outer.pt1"));
  EXPECT_EQ(bytes, Written(t));
  CToolpath back;
  ASSERT_TRUE(back.LoadFromFile(dir.File("Outer.pt1")));
  EXPECT_EQ(back.m_nId, 4);
  ASSERT_TRUE(back.SaveToFile(dir.File("Again.pt1")));
  EXPECT_EQ(testsupport::ReadBytes(dir.File("Again.pt1")), bytes);
  // A file cut short, a newer one and a missing one: failure shown once, the record as it was.
  Fill(t, 3);
  const std::vector<uint8_t> along = Written(t);
  std::vector<uint8_t> newer = along;
  newer[5] = '9';
  testsupport::WriteBytes(dir.File("Cut.pt3"), std::vector<uint8_t>(along.begin(), along.end() - 30));
  testsupport::WriteBytes(dir.File("Newer.pt3"), newer);
  for (const char* name : {"Cut.pt3", "Newer.pt3", "Missing.pt3"}) {
    platform::ScopedMessageRecorder recorder;
    CToolpath kept;
    Fill(kept, 2);
    kept.m_strName = "kept";
    kept.m_Items = {1};
    EXPECT_FALSE(kept.LoadFromFile(dir.File(name))) << name;
    EXPECT_EQ(recorder.messages.size(), 1u) << name;
    EXPECT_EQ(kept.m_strName, "kept") << name;
    EXPECT_EQ(kept.m_nKind, 2) << name;
    EXPECT_EQ(kept.m_Items, std::vector<uint32_t>{1}) << name;
  }
}

namespace {

// A double of a toolpath record or of its main tool, with a value it holds once in the record.
struct SMarkedField {
  const char* label;
  double CToolpath::*own;
  double CCamTool::*tool;
  double marker;

  double& In(CToolpath& t) const { return own ? t.*own : t.m_MainTool.*tool; }
};

const SMarkedField kMarkedFields[] = {
    {"Start Depth", &CToolpath::m_dStartDepth, nullptr, 0.3125},
    {"Final Depth", &CToolpath::m_dFinalDepth, nullptr, 5.0625},
    {"Allowance", &CToolpath::m_dAllowance, nullptr, 0.1875},
    {"Tolerance", &CToolpath::m_dTolerance, nullptr, 0.0390625},
    {"Machine Safe Z", &CToolpath::m_dSafeZ, nullptr, 25.125},
    {"Home Position X", &CToolpath::m_dHomeX, nullptr, 3.0625},
    {"Home Position Y", &CToolpath::m_dHomeY, nullptr, 4.0625},
    {"Home Position Z", &CToolpath::m_dHomeZ, nullptr, 40.0625},
    {"Raster angle", &CToolpath::m_dRasterAngle, nullptr, 0.4375},
    {"Plunge Clearance", &CToolpath::m_dPlungeClearance, nullptr, 1.5625},
    {"Stepover", nullptr, &CCamTool::m_dStepover, 2.8125},
    {"Spindle speed (rpm)", nullptr, &CCamTool::m_dSpindleSpeed, 12000.5},
    {"Feed Rate", nullptr, &CCamTool::m_dFeedRate, 12.625},
    {"Plunge Rate", nullptr, &CCamTool::m_dPlungeRate, 3.3125},
    {"Stepdown", nullptr, &CCamTool::m_dStepdown, 1.875},
    {"Diameter (D)", nullptr, &CCamTool::m_dDiameter, 6.125},
    {"Tip Radius (R)", nullptr, &CCamTool::m_dRadius, 0.5625},
    {"Angle (A)", nullptr, &CCamTool::m_dAngle, 30.5},
    {"Flute Length (C)", nullptr, &CCamTool::m_dFluteLength, 20.25},
    {"Flat Radius (F)", nullptr, &CCamTool::m_dFlatRadius, 0.8125},
    {"Inner diameter (d)", nullptr, &CCamTool::m_dInnerDiameter, 2.6875},
    {"Step (s)", nullptr, &CCamTool::m_dStep, 1.1875},
    {"Height (H)", nullptr, &CCamTool::m_dHeight, 9.4375},
    {"Minor height (h)", nullptr, &CCamTool::m_dMinorHeight, 4.5625},
    {"Reserved value", nullptr, &CCamTool::m_dSpare, 0.15625},
    {"Reserved value", nullptr, &CCamTool::m_dSpare2, 0.40625},
};

void Mark(CToolpath& t) {
  t.m_strName = "Pocket";
  t.m_nKind = kToolpathAreaClearance;
  t.m_MainTool.m_strName = "Slot 6";
  t.m_MainTool.m_nType = kToolSlotDrill;
  for (const SMarkedField& f : kMarkedFields) f.In(t) = f.marker;
}

}  // namespace

// The writer and the reader share one check: for every field and a seeded run of values around
// the bounds, a value is written exactly when the reader takes it back, and a refused value is
// named by the same words in the writer's and the reader's messages.
TEST(Toolpath, WriterRefusesExactlyWhatTheReaderRefusesAndNamesTheValue) {
  CToolpath marked;
  Mark(marked);
  const std::vector<uint8_t> bytes = Written(marked);
  ASSERT_FALSE(bytes.empty());
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const std::vector<double> edges = {-1e300, -100001, -1000.5, -1,    -1e-9, 0,      1e-9,   0.005,
                                     0.01,   1,       180,     180.5, 1000,  1000.5, 100000, 100001,
                                     1e6,    1e6 + 1, 1e300,   nan,   inf,   -inf};
  std::mt19937 random(115);
  std::uniform_real_distribution<double> wide(-2e6, 2e6);
  platform::ScopedMessageRecorder rec;
  int written = 0, refused = 0;
  for (const SMarkedField& f : kMarkedFields) {
    std::vector<double> values = edges;
    for (int i = 0; i < 20; ++i) values.push_back(wide(random) / std::pow(10.0, i % 7));
    for (const double v : values) {
      SCOPED_TRACE(std::string(f.label) + " = " + std::to_string(v));
      CToolpath t;
      t.CopyFrom(marked);
      f.In(t) = v;
      platform::CMemoryFile out;
      const int wrote = t.Write(out);
      std::vector<uint8_t> patched = bytes;
      ASSERT_TRUE(tablestest::ReplaceFirst(patched, f.marker, v));
      platform::CMemoryFile in(patched);
      in.SetFileName("plan.pt1");
      CToolpath back;
      rec.messages.clear();
      const EReadStatus status = back.Read(in);
      EXPECT_EQ(wrote == 1, status == EReadStatus::ok);
      if (wrote == 1) {
        ++written;
        EXPECT_EQ(out.GetData(), patched);
        continue;
      }
      ++refused;
      EXPECT_EQ(out.GetLength(), 0u);
      const std::string named = t.DescribeRefusedValue();
      EXPECT_NE(named.find(std::string(f.label) + " = "), std::string::npos) << named;
      ASSERT_EQ(rec.messages.size(), 1u);
      EXPECT_EQ(rec.messages[0].text,
                "The file 'plan.pt1' holds a value out of range (" + named + "): it cannot be opened.");
      rec.messages.clear();
      EXPECT_FALSE(t.SaveToFile("/nonexistent/plan.pt1"));
      ASSERT_EQ(rec.messages.size(), 1u);
      EXPECT_EQ(rec.messages[0].text,
                "'/nonexistent/plan.pt1' was not saved: a value is out of range (" + named + ").");
    }
  }
  EXPECT_GT(written, 100);
  EXPECT_GT(refused, 100);

  // The kind and the tool type, and a list holding one refused toolpath, write nothing.
  CToolpath kind;
  kind.CopyFrom(marked);
  kind.m_nKind = 9;
  EXPECT_EQ(kind.DescribeRefusedValue(), "toolpath 'Pocket': Toolpath kind = 9");
  CToolpath type;
  type.CopyFrom(marked);
  type.m_MainTool.m_nType = 13;
  EXPECT_EQ(type.DescribeRefusedValue(), "toolpath 'Pocket', tool 'Slot 6': Tool type = 13");
  CToolpathArray list;
  list.AddCopy(marked);
  list.AddCopy(type);
  platform::CMemoryFile out;
  EXPECT_EQ(list.Write(out), 0);
  EXPECT_EQ(out.GetLength(), 0u);
  EXPECT_EQ(list.DescribeRefusedValue(), "toolpath 'Pocket', tool 'Slot 6': Tool type = 13");
  // A tool below the main tool is checked as the reader checks it.
  CToolpath child;
  child.CopyFrom(marked);
  child.m_MainTool.m_Children.AddNew()->m_dFeedRate = -1;
  EXPECT_EQ(child.DescribeRefusedValue(), "toolpath 'Pocket', tool '': Feed Rate = -1");
  EXPECT_EQ(child.Write(out), 0);
}

TEST(Toolpath, Sorts) {
  SortDrawing d;
  CCadEntity* big = d.Square(0, 30);
  CCadEntity* small = d.Square(100, 5);
  CCadEntity* middle = d.Square(200, 10);
  CToolpath t;
  t.m_nId = 1;
  t.m_Items = {1, 2, 3};
  EXPECT_EQ(t.SortInnerFirst(d.drawing), kSortChanged);
  EXPECT_EQ(t.m_Items, (std::vector<uint32_t>{2, 3, 1}));
  EXPECT_EQ(t.SortInnerFirst(d.drawing), kSortUnchanged);
  EXPECT_EQ(t.SortById(d.drawing), kSortChanged);
  EXPECT_EQ(t.m_Items, (std::vector<uint32_t>{1, 2, 3}));
  // By Id does not consult the drawing: a missing entity keeps its item, sorted by its id.
  t.m_Items = {1, 9, 2};
  EXPECT_EQ(t.SortById(d.drawing), kSortChanged);
  EXPECT_EQ(t.m_Items, (std::vector<uint32_t>{1, 2, 9}));
  t.m_Items = {2, 9};
  EXPECT_EQ(t.SortById(d.drawing), kSortUnchanged);
  // Under Inner first a missing entity leaves the toolpath and counts as a change.
  t.m_Items = {1, 9, 2};
  EXPECT_EQ(t.SortInnerFirst(d.drawing), kSortChanged);
  EXPECT_EQ(t.m_Items, (std::vector<uint32_t>{2, 1}));
  t.m_Items = {3};
  EXPECT_EQ(t.SortById(d.drawing), kSortTooFewItems);
  // Nearest from home (200, 0): each next item starts nearest to where the last one ended.
  t.m_Items = {1, 2, 3};
  EXPECT_EQ(t.SortNearest(d.drawing), kSortChanged);
  EXPECT_TRUE(t.m_Items.empty()) << "items never computed leave the toolpath";
  SortDrawing::Generated(*big, {0, 0}, {0, 1});
  SortDrawing::Generated(*small, {100, 0}, {0, 2});
  SortDrawing::Generated(*middle, {200, 0}, {100, 1});
  t.m_dHomeX = 200;
  t.m_Items = {1, 2, 3};
  EXPECT_EQ(t.SortNearest(d.drawing), kSortChanged);
  EXPECT_EQ(t.m_Items, (std::vector<uint32_t>{3, 2, 1}));
  EXPECT_EQ(t.FindItem(2), 1);
  EXPECT_EQ(t.FindItem(7), -1);
  d.drawing.RemoveById(2);
  t.RemoveMissingItems(d.drawing);
  EXPECT_EQ(t.m_Items, (std::vector<uint32_t>{3, 1}));
}

}  // namespace
