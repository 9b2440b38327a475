// The drawing stream of drawings that own their tables, and the appended-entities subset of undo
// snapshots.
#include <gtest/gtest.h>

#include "DrawingFixture.h"
#include "EntityFixture.h"
#include "cad/model/BlockTable.h"
#include "cad/model/Layer.h"
#include "cad/model/MioMemFile.h"
#include "cad/model/NameTable.h"
#include "cad/model/RBKCurves.h"
#include "platform/BinaryStream.h"
#include "platform/MessageRecorder.h"
#include "shell/FileUtils.h"

namespace {

// Saves drawings to memory streams, loads them into fresh drawings and compares the two, first
// with layer and block tables in the stream, then with just the entities above a given id. A
// stream keeps one position for writing and reading, so it is rewound between Save and Load. The
// fixture adds nothing of its own to EntityTest.
class DrawingTables : public EntityTest {};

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
  // The reader must stop exactly where the writer stopped; a field written but not read would
  // leave the position short of the length.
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
  // The offset adds up to 57 and the check above proves that it points at the tag, so changing
  // byte 61 turns "v1.00" into "v1.09" and leaves the rest of the stream alone.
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
  // Index 3 is the last line, with id 4, since ids count from 1 here. With 2 as the limit the
  // subset holds ids 3 and 4, and the deleted one still counts in GetSize.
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
  // Id 9 lies above the ids 1 to 4, so nothing qualifies and the result is 0, yet the stream still
  // loads as an empty drawing.
  EXPECT_EQ(drawing.SaveSubset(none, 9), 0);
  none.Seek(0);
  CRBKCurves empty;
  ASSERT_EQ(empty.Load(none, false, true, false, false), platform::EReadStatus::ok);
  EXPECT_EQ(empty.GetSize(), 0);
}
