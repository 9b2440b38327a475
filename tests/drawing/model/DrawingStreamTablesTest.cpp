// The drawing stream of drawings that own their tables, and the appended-entities subset of undo
// snapshots.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>

#include "drawing/model/BlockTable.h"
#include "drawing/model/Layer.h"
#include "drawing/model/Linetype.h"
#include "drawing/model/MioMemFile.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/Symbol.h"
#include "platform/BinaryStream.h"
#include "platform/MessageRecorder.h"
#include "shell/FileUtils.h"
#include "support/DrawingFixture.h"
#include "support/EntityFixture.h"

namespace {

class DrawingTables : public EntityTest {};

using platform::EReadStatus;

// Where the n-th drawing stream header ("rbkV...") starts: 0 is the drawing's own, later ones
// are the bodies of symbols inside its tables.
size_t DrawingHeaderAt(const std::vector<uint8_t>& bytes, int n) {
  const std::string header = "rbkV";
  auto at = bytes.begin();
  for (int i = 0; i <= n; ++i) {
    at = std::search(i == 0 ? at : at + 1, bytes.end(), header.begin(), header.end());
    if (at == bytes.end()) throw std::runtime_error("no drawing header " + std::to_string(n));
  }
  return static_cast<size_t>(at - bytes.begin());
}

void PutDouble(std::vector<uint8_t>& bytes, size_t at, double value) { std::memcpy(&bytes[at], &value, 8); }

}  // namespace

TEST_F(DrawingTables, OwningDrawingCarriesItsTablesAndAReaderRefusesANewerOne) {
  CRBKCurves drawing;
  drawing.GetLayerTable()->Add(std::make_unique<CLayer>("Formers"));
  drawing.GetBlockTable()->AddSorted(drawing, "Wheel");
  AddLine(drawing, 0, 0, 5, 5)->m_nLayer = 1;
  platform::CMemoryFile file;
  ASSERT_EQ(drawing.Save(file, false, false), 1);
  file.Seek(0);
  CRBKCurves back;
  ASSERT_EQ(back.Load(file, false, true, false, false), platform::EReadStatus::ok);
  EXPECT_EQ(file.GetPosition(), file.GetLength());
  ASSERT_NE(back.GetLayerTable()->FindByName("Formers"), nullptr);
  EXPECT_NE(back.GetBlockTable()->Find("Wheel"), nullptr);
  ASSERT_EQ(back.GetSize(), 1);
  EXPECT_EQ(back.GetAt(0)->GetLayer(), 1);

  // Tables only: the entities are not read.
  file.Seek(0);
  CRBKCurves tablesOnly;
  ASSERT_EQ(tablesOnly.Load(file, false, true, true, false), platform::EReadStatus::ok);
  EXPECT_EQ(tablesOnly.GetSize(), 0);
  EXPECT_NE(tablesOnly.GetLayerTable()->FindByName("Formers"), nullptr);

  // A linetype table of a newer version (its tag follows the 9-byte header and the units)
  // refuses the load with the newer-version message.
  std::vector<uint8_t> bytes = file.GetData();
  const size_t tag = 9 + 8 + (4 + 10) + (4 + 2) + 16 + 4;
  ASSERT_EQ(std::string(bytes.begin() + tag, bytes.begin() + tag + 5), "v1.00");
  bytes[tag + 4] = '9';
  platform::CMemoryFile newer(bytes);
  newer.SetFileName("n.ts1");
  platform::ScopedMessageRecorder rec;
  CRBKCurves refused;
  EXPECT_EQ(refused.Load(newer, false, true, false, false), platform::EReadStatus::reported);
  EXPECT_EQ(refused.GetSize(), 0);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_NE(rec.messages[0].text.find("n.ts1"), std::string::npos);
}

TEST_F(DrawingTables, SubsetHoldsTheEntitiesAppendedAfterAnId) {
  CRBKCurves drawing;
  for (int i = 0; i < 4; ++i) AddLine(drawing, i, 0, i, 1);
  EntityIdList ids;
  drawing.MarkDeletedAt(3, 2, ids);
  CMioMemFile snapshot;
  EXPECT_EQ(drawing.SaveSubset(snapshot, 2), 1);
  snapshot.Seek(0);
  CRBKCurves back;
  ASSERT_EQ(back.Load(snapshot, false, true, false, false), platform::EReadStatus::ok);
  ASSERT_EQ(back.GetSize(), 2);
  EXPECT_EQ(back.GetAt(0)->GetId(), 3);
  EXPECT_EQ(back.GetAt(1)->GetId(), 4);
  EXPECT_TRUE(back.GetAt(1)->IsDeleted()) << "deleted entities go into the subset with their stamp";

  CMioMemFile none;
  EXPECT_EQ(drawing.SaveSubset(none, 9), 0);
  none.Seek(0);
  CRBKCurves empty;
  ASSERT_EQ(empty.Load(none, false, true, false, false), platform::EReadStatus::ok);
  EXPECT_EQ(empty.GetSize(), 0);
}

// Every way a load stops says so by its status; only a refusal the reader showed has a message.
TEST_F(DrawingTables, LoadSaysWhyItStops) {
  // 1001 lines (enough for the progress display) and a linetype whose symbol is a drawing too.
  CRBKCurves drawing;
  for (int i = 0; i < 1001; ++i) AddLine(drawing, i, 0, i, 1);
  CLinetypeDef withSymbol("Ticks");
  CLinetypeSymbolItem& item = withSymbol.m_Symbols.emplace_back();
  item.m_pSymbol = std::make_unique<CSymbol>("Tick");
  AddLine(item.m_pSymbol->m_Body, 0, 0, 0, 1);
  drawing.GetLinetypeTable()->Add(withSymbol);
  platform::CMemoryFile file;
  ASSERT_EQ(drawing.Save(file, false, false), 1);
  const std::vector<uint8_t> whole = file.GetData();
  // The scale follows the header, the drawing factor, "millimeter", "mm" and the mm per unit.
  const size_t scaleOffset = 9 + 8 + (4 + 10) + (4 + 2) + 8;

  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> spoil;
    // Progress positions shown before the user stops the load; 0 never.
    int stopAfter;
    EReadStatus status;
    size_t messages;
    // Entities afterwards; the list held one line before the load.
    int size;
  } cases[] = {
      {"whole", [](std::vector<uint8_t>&) {}, 0, EReadStatus::ok, 0, 1001},
      {"infinite scale",
       [&](std::vector<uint8_t>& b) { PutDouble(b, scaleOffset, std::numeric_limits<double>::infinity()); },
       0, EReadStatus::nonFinite, 0, 1},
      {"symbol body with a NaN drawing factor",
       [&](std::vector<uint8_t>& b) { PutDouble(b, DrawingHeaderAt(b, 1) + 9, nan); }, 0,
       EReadStatus::nonFinite, 0, 0},
      {"symbol body of a newer version", [](std::vector<uint8_t>& b) { b[DrawingHeaderAt(b, 1) + 5] = '9'; },
       0, EReadStatus::reported, 1, 0},
      {"stopped by the user", [](std::vector<uint8_t>&) {}, 1, EReadStatus::stopped, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = whole;
    c.spoil(bytes);
    platform::CMemoryFile in(bytes);
    in.SetFileName("s.ts1");
    platform::ScopedMessageRecorder rec;
    rec.StopProgressAfter(c.stopAfter);
    CRBKCurves back;
    AddLine(back, 0, 0, 2, 2);
    EXPECT_EQ(back.Load(in, true, true, false, false), c.status);
    EXPECT_EQ(rec.messages.size(), c.messages);
    EXPECT_EQ(back.GetSize(), c.size);
  }

  // A drawing whose own tables are gone cannot load: the program's fault, not the file's.
  platform::CMemoryFile in(whole);
  CRBKCurves destroyed;
  destroyed.Destroy();
  EXPECT_EQ(destroyed.Load(in, false, true, false, false), EReadStatus::internalFailure);
  EXPECT_EQ(in.GetPosition(), 0u);
}

// A write cannot be stopped half way: its display offers no STOP, and asked to stop at once it
// writes the whole drawing; the load, which polls, offers it and says that it stopped.
TEST_F(DrawingTables, WritesOfferNoStopAndLoadsEndWhenStopped) {
  CRBKCurves drawing;
  for (int i = 0; i < 5001; ++i) AddLine(drawing, i, 0, i, 1);
  platform::ScopedMessageRecorder rec;
  rec.StopProgressAfter(1);
  platform::CMemoryFile file;
  ASSERT_EQ(drawing.Save(file, false, true), 1);
  ASSERT_EQ(rec.progressKinds, std::vector<platform::ProgressKind>{platform::ProgressKind::BarOnly});
  EXPECT_GT(rec.progressPositions.size(), 1u);
  EXPECT_EQ(rec.m_nStopAnswers, 0);
  file.Seek(0);
  CRBKCurves back;
  rec.progressPositions.clear();
  EXPECT_EQ(back.Load(file, true, true, false, false), EReadStatus::stopped);
  EXPECT_EQ(rec.progressKinds.back(), platform::ProgressKind::Stoppable);
  EXPECT_EQ(rec.m_nStopAnswers, 1);
  file.Seek(0);
  rec.StopProgressAfter(0);
  EXPECT_EQ(back.Load(file, true, true, false, false), EReadStatus::ok);
  EXPECT_EQ(back.GetSize(), drawing.GetSize());
}
