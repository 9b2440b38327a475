// Bridges: the record and list, their stream forms, nearest-bridge search, window selection, the
// drawing-wide bridge selection and the bridge marks of the entity draw.
#include <gtest/gtest.h>

#include <vector>

#include "drawing/model/Bridge.h"
#include "drawing/model/CurveCamData.h"
#include "drawing/model/MioMemFile.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/RBKCurves.h"
#include "platform/BinaryStream.h"
#include "platform/MessageRecorder.h"
#include "support/RenderFixture.h"
#include "support/StreamBytes.h"

namespace {

using tablestest::Bytes;

// A temporary CMioMemFile binds to the base-class reference without being sliced, so the list can
// still tell which kind of stream it writes to.
std::vector<uint8_t> Written(const CBridgeArray& list, platform::CMemoryFile&& file) {
  list.Write(file);
  return file.GetData();
}

// The undo file class with its file image flag set: bridges are then written in the disk layout,
// 37 bytes each, without the owner fields.
CMioMemFile BackupFile() {
  CMioMemFile file;
  file.m_bFileImage = true;
  return file;
}

TEST(Bridge, DefaultsAndBlockSizes) {
  CBridgeArray list;
  EXPECT_EQ(list.m_dHeight, 1.0);
  const CBridge* fresh = list.AddNew();
  EXPECT_EQ(fresh->m_dLength, 1.0);
  EXPECT_EQ(fresh->m_nIsland, -1);
  EXPECT_EQ(fresh->m_bSelected + fresh->m_bPlaced + fresh->m_bConsumed, 0);
  list.RemoveAll();
  // An empty list is its tag (4 length bytes and 5 characters), a 4-byte count and the 8-byte
  // height: 9 + 4 + 8 = 21.
  EXPECT_EQ(Written(list, platform::CMemoryFile()).size(), 21u);
  list.Add(CPoint2D(1.5, -2), 3.0, 0.75, 2);
  list.GetAt(0)->m_nOwnerId = 9;
  list.GetAt(0)->m_dOwnerHeight = 4.0;
  list.Add(CPoint2D(4, 5), 1.0, 0.75, -1);
  // A bridge on disk takes 9 bytes of tag, three doubles and a 4-byte island: 9 + 24 + 4 = 37. The
  // undo form adds the 4-byte owner id and the 8-byte owner height, which makes 49.
  EXPECT_EQ(Written(list, platform::CMemoryFile()).size(), 21u + 2 * 37);
  EXPECT_EQ(Written(list, CMioMemFile()).size(), 21u + 2 * 49);
  EXPECT_EQ(Written(list, BackupFile()).size(), 21u + 2 * 37);
  // The disk layout byte for byte: only the design data of each bridge.
  const std::vector<uint8_t> expected = Bytes()
                                            .str("v1.00")
                                            .i32(2)
                                            .str("v1.00")
                                            .f64(1.5)
                                            .f64(-2)
                                            .f64(3.0)
                                            .i32(2)
                                            .str("v1.00")
                                            .f64(4)
                                            .f64(5)
                                            .f64(1.0)
                                            .i32(-1)
                                            .f64(0.75)
                                            .data();
  // The height passed to Add is not stored per bridge: it becomes the list's, and 0.75 is written
  // once after the last record.
  EXPECT_EQ(Written(list, platform::CMemoryFile()), expected);
  // An undo memory file keeps the pooled owner fields.
  CMioMemFile undo;
  list.Write(undo);
  undo.Seek(0);
  CBridgeArray back;
  ASSERT_EQ(back.Read(undo), 1);
  EXPECT_EQ(back.GetAt(0)->m_nOwnerId, 9);
  EXPECT_EQ(back.GetAt(0)->m_dOwnerHeight, 4.0);
  EXPECT_EQ(back.m_dHeight, 0.75);
}

TEST(Bridge, OlderTagsReadAndNewerOnesAreRefused) {
  platform::ScopedMessageRecorder recorder;
  const auto list = [](const std::string& listTag, const std::string& bridgeTag) {
    // Builds a list of one bridge, with the tag of the list and that of the bridge chosen
    // separately, since each is checked on its own.
    return Bytes().str(listTag).i32(1).str(bridgeTag).f64(1).f64(2).f64(3).i32(-1).f64(2.5).File(
        "/cam/part.ts2");
  };
  CBridgeArray bridges;
  platform::CMemoryFile older = list("v0.90", "v1.00");
  EXPECT_EQ(bridges.Read(older), 1);
  EXPECT_EQ(bridges.GetSize(), 1);
  EXPECT_TRUE(recorder.messages.empty());
  // The first pair has a newer list tag, the second a newer bridge tag inside a readable list.
  // Either makes the whole read return 0 and reports one message, hence two in all.
  for (const auto& [listTag, bridgeTag] : {std::pair{"v1.01", "v1.00"}, {"v1.00", "v1.01"}}) {
    platform::CMemoryFile newer = list(listTag, bridgeTag);
    EXPECT_EQ(bridges.Read(newer), 0);
  }
  ASSERT_EQ(recorder.messages.size(), 2u);
  EXPECT_NE(recorder.messages[1].text.find("'/cam/part.ts2'"), std::string::npos);
}

TEST(Bridge, CopyAddCopyAndPooling) {
  platform::CMemoryFile file = Bytes()
                                   .str("v1.00")
                                   .i32(2)
                                   .str("v1.00")
                                   .f64(1)
                                   .f64(2)
                                   .f64(3)
                                   .i32(-1)
                                   .str("v1.00")
                                   .f64(4)
                                   .f64(5)
                                   .f64(6)
                                   .i32(1)
                                   .f64(2.5)
                                   .File();
  CBridgeArray read;
  ASSERT_EQ(read.Read(file), 1);
  CBridgeArray copy;
  copy.AddNew();
  // With false the copy replaces the one bridge already there, leaving 2; with true it appends,
  // giving 2 + 2 = 4. The list height comes along.
  copy.Copy(read, false);
  EXPECT_EQ(copy.GetSize(), 2);
  EXPECT_EQ(copy.m_dHeight, 2.5);
  copy.Copy(read, true);
  EXPECT_EQ(copy.GetSize(), 4);
  // Pooling stamps the bridges with their owner; AddCopy gives a list its owner's height back.
  CBridgeArray pool;
  // Each bridge takes owner id 42 and the source list's height of 2.5, so it can be handed back to
  // a list later without the original.
  pool.AppendPooled(read, 42);
  ASSERT_EQ(pool.GetSize(), 2);
  EXPECT_EQ(pool.GetAt(1)->m_nOwnerId, 42);
  EXPECT_EQ(pool.GetAt(1)->m_dOwnerHeight, 2.5);
  CBridgeArray restored;
  EXPECT_EQ(restored.AddCopy(*pool.GetAt(1)), 0);
  EXPECT_EQ(restored.m_dHeight, 2.5);
  EXPECT_EQ(restored.GetAt(0)->m_ptPosition.x, 4.0);
  restored.RemoveAt(5);
  restored.RemoveAt(0);
  EXPECT_TRUE(restored.IsEmpty());
  EXPECT_EQ(restored.GetAt(0), nullptr);
}

TEST(Bridge, FindNearest) {
  platform::ScopedMessageRecorder recorder;
  CBridgeArray list;
  EXPECT_EQ(list.FindNearest(CPoint2D(0, 0), 0.0, true), -1);
  list.Add(CPoint2D(3, 4), 1, 1, -1);   // 5 from the origin
  list.Add(CPoint2D(-4, 3), 1, 1, -1);  // 5 as well
  list.Add(CPoint2D(0, 5.0001), 1, 1, -1);
  struct Case {
    CPoint2D point;
    double maxDistance;
    int expected;
  } cases[] = {
      {{0, 0}, 0.0, 0},        // a tie goes to the lower index
      {{0, 0}, 5.0, 0},        // exactly at the limit is found
      {{0, 0}, 4.9999, -1},    // beyond it is not
      {{0, 10}, 5.0, -1},      // nearest at 4.9999 ... 5.0001 is index 2 at 4.9999
      {{-4, 3.1}, -1.0, 1},    // no limit
      {{0, 200000}, 0.0, -1},  // 99999 or farther is never found
  };
  // From (0, 10), index 2 is 10 - 5.0001 = 4.9999 away, just inside the limit of 5, while index 0
  // is about 6.7 and index 1 about 8.1 away.
  cases[3].expected = 2;
  for (const Case& c : cases)
    EXPECT_EQ(list.FindNearest(c.point, c.maxDistance, false), c.expected) << c.point.x << " " << c.point.y;
  CBridgeArray single;
  single.Add(CPoint2D(0, 5.0001), 1, 1, -1);
  EXPECT_EQ(single.FindNearest(CPoint2D(0, 0), 5.0, false), -1);
  EXPECT_EQ(single.FindNearest(CPoint2D(0, 0.0001), 5.0, false), 0);
  // Selecting: without Shift the bridge is set, with Shift it toggles; the others keep theirs.
  list.GetAt(2)->m_bSelected = 1;
  EXPECT_EQ(list.FindNearest(CPoint2D(3, 4), 0.0, true), 0);
  EXPECT_EQ(list.GetAt(0)->m_bSelected, 1);
  // A second search without Shift leaves the bridge selected; with Shift the next two turn it off
  // and on again. Bridges 1 and 2 keep 0 and 1 throughout, so the count ends at 2.
  EXPECT_EQ(list.FindNearest(CPoint2D(3, 4), 0.0, true), 0);
  EXPECT_EQ(list.GetAt(0)->m_bSelected, 1);
  recorder.m_bShiftDown = true;
  list.FindNearest(CPoint2D(3, 4), 0.0, true);
  EXPECT_EQ(list.GetAt(0)->m_bSelected, 0);
  list.FindNearest(CPoint2D(3, 4), 0.0, true);
  EXPECT_EQ(list.GetAt(0)->m_bSelected, 1);
  EXPECT_EQ(list.GetAt(1)->m_bSelected, 0);
  EXPECT_EQ(list.GetAt(2)->m_bSelected, 1);
  EXPECT_EQ(list.GetSelectedCount(), 2);
}

TEST(Bridge, SelectInWindowWithCornersInAnyOrder) {
  // Each pair spans the same square from (0, 0) to (10, 10), so the result must not depend on
  // which corner comes first. The margin lies between 0.0005, which is let in, and 0.002, which is
  // not.
  for (const auto& [c1, c2] : {std::pair{CPoint2D(0, 0), CPoint2D(10, 10)},
                               {CPoint2D(10, 0), CPoint2D(0, 10)},
                               {CPoint2D(10, 10), CPoint2D(0, 0)}}) {
    CBridgeArray list;
    list.Add(CPoint2D(10, 5), 1, 1, -1);       // on the edge
    list.Add(CPoint2D(10.0005, 5), 1, 1, -1);  // 0.0005 outside
    list.Add(CPoint2D(10.002, 5), 1, 1, -1);   // beyond the margin
    // Below the window by more than the margin and selected beforehand, to show that a window adds
    // to the selection.
    list.Add(CPoint2D(5, -0.01), 1, 1, -1);
    list.GetAt(3)->m_bSelected = 1;
    list.SelectInWindow(c1, c2);
    EXPECT_EQ(list.GetAt(0)->m_bSelected, 1);
    EXPECT_EQ(list.GetAt(1)->m_bSelected, 1);
    EXPECT_EQ(list.GetAt(2)->m_bSelected, 0);
    EXPECT_EQ(list.GetAt(3)->m_bSelected, 1) << "never cleared";
  }
}

// Adds lines with bridges to the render fixture, whose context and image the drawing tests below
// use to check pixels. The selection test needs only the helper.
class BridgeDrawing : public RenderTest {
 protected:
  // A line on layer 0 with bridges at (20, 10) and (60, 10).
  CCadEntity* AddLineWithBridges(CRBKCurves& drawing, double y) {
    CCadEntity* e = drawing.AddNew(nullptr);
    e->SetLinePath(10, y, 90, y);
    e->m_nKind = KIND_LINE;
    CBridgeArray& bridges = e->GetCamData(true)->Bridges();
    bridges.Add(CPoint2D(20, y), 2, 1, -1);
    bridges.Add(CPoint2D(60, y), 2, 1, -1);
    return e;
  }
};

TEST_F(BridgeDrawing, DrawingWideSelectionAndCounts) {
  CRBKCurves drawing;
  CCadEntity* a = AddLineWithBridges(drawing, 10);
  CCadEntity* b = AddLineWithBridges(drawing, 50);
  CCadEntity* deleted = AddLineWithBridges(drawing, 80);
  deleted->m_nDeleted = 1;
  // A live line for which no CAM data was requested: selecting and counting have to pass over it.
  drawing.AddNew(nullptr)->SetLinePath(0, 0, 1, 1);
  drawing.GetAt(3)->m_nKind = KIND_LINE;
  EXPECT_EQ(drawing.CountSelectedBridges(), 0);
  drawing.SelectAllBridges(true);
  EXPECT_EQ(drawing.CountSelectedBridges(), 4);
  // Deleted entities are counted but not selected.
  deleted->GetCamData(false)->Bridges().SelectAll(true);
  EXPECT_EQ(drawing.CountSelectedBridges(), 6);
  drawing.SelectAllBridges(false);
  // Clearing skips deleted entities too: the two bridges of the deleted line remain selected.
  EXPECT_EQ(drawing.CountSelectedBridges(), 2);
  // A window over the left halves: one bridge of each live line.
  drawing.SelectBridgesInWindow(CPoint2D(0, 0), CPoint2D(40, 100));
  EXPECT_EQ(a->GetCamData(false)->Bridges().GetSelectedCount(), 1);
  EXPECT_EQ(b->GetCamData(false)->Bridges().GetSelectedCount(), 1);
  // An entity on a layer that cannot be selected keeps its bridges as they are.
  drawing.GetLayerTable()->GetAt(0)->m_bSelect = 0;
  drawing.SelectBridgesInWindow(CPoint2D(0, 0), CPoint2D(100, 100));
  drawing.SelectAllBridges(true);
  EXPECT_EQ(a->GetCamData(false)->Bridges().GetSelectedCount(), 1);
  drawing.GetLayerTable()->GetAt(0)->m_bSelect = 1;
  // Deselecting every entity deselects their bridges too.
  a->SetSelected(true, 0);
  drawing.SelectAll(false, 0);
  EXPECT_EQ(a->GetCamData(false)->Bridges().GetSelectedCount(), 0);
  EXPECT_EQ(b->GetCamData(false)->Bridges().GetSelectedCount(), 0);
}

TEST_F(BridgeDrawing, BridgeMarksInTheBridgeColours) {
  CRBKCurves drawing;
  CCadEntity* e = AddLineWithBridges(drawing, 50);
  e->GetCamData(false)->Bridges().GetAt(1)->m_bSelected = 1;
  e->SetId(2);
  ASSERT_EQ(m_ctx.BeginDraw(), 1);
  m_ctx.m_bShowBridges = false;
  e->Draw(m_ctx);
  m_ctx.EndDraw();
  EXPECT_EQ(CountPixels(0x00FFFF), 0);
  ASSERT_EQ(m_ctx.BeginDraw(), 1);
  m_ctx.m_bShowBridges = true;
  e->Draw(m_ctx);
  m_ctx.EndDraw();
  // Squares of half side 3 ("Cam_GripSizePixel") around the bridges: yellow, the selected one red.
  EXPECT_EQ(Pixel(20 - 2, 100 - 50 - 2), 0x00FFFFu);
  // Colours are 0x00BBGGRR, so yellow is 0x00FFFF and red 0x0000FF. Rows count down from the top,
  // which puts y = 50 at row 100 - 50. Two pixels off the centre is inside the square, three is
  // its outline and five is background.
  EXPECT_EQ(Pixel(60 - 2, 100 - 50 - 2), 0x0000FFu);
  EXPECT_EQ(Pixel(20 - 3, 100 - 50 - 3), 0u) << "the square's black outline";
  EXPECT_EQ(Pixel(20 - 5, 100 - 50 - 5), 0xFFFFFFu);
  // Entity 1, a CAM drawing's stock outline, shows none.
  m_image.fill(Qt::white);
  e->SetId(1);
  ASSERT_EQ(m_ctx.BeginDraw(), 1);
  m_ctx.m_bShowBridges = true;
  e->Draw(m_ctx);
  m_ctx.EndDraw();
  EXPECT_EQ(CountPixels(0x00FFFF), 0);
}

}  // namespace

namespace {

TEST_F(BridgeDrawing, GeneratedCurvesOfOneToolpathAreDrawnUnderTheirSwitches) {
  CCadEntity e(2);
  e.SetLinePath(10, 50, 90, 50);
  e.m_nKind = KIND_LINE;
  CCurveCamData& cam = *e.GetCamData(true);
  const auto curve = [](CRBKCurves& paths, int id, double y) {
    CCadEntity* c = paths.AddNew(nullptr);
    c->SetLinePath(10, y, 90, y);
    c->m_nKind = KIND_LINE;
    // The layer field of a generated curve holds its toolpath's id, negated: id 3 becomes -3. This
    // is how the draw calls can pick the curves of one toolpath.
    c->m_nLayer = static_cast<int16_t>(-id);
  };
  curve(cam.MainPaths(), 3, 20);
  curve(cam.MainPaths(), 4, 30);
  curve(cam.AuxPaths(), 3, 70);
  // Clears the image, draws both groups for one toolpath and returns the y values whose line left
  // a mark at x = 50, midway along the curves. The probes run from low to high, so results come in
  // that order. EXPECT_EQ is used because ASSERT_EQ cannot sit in a function that returns a value.
  const auto drawn = [&](int id, bool main, bool aux) {
    m_image.fill(Qt::white);
    EXPECT_EQ(m_ctx.BeginDraw(), 1);
    m_ctx.m_bShowMainToolpath = main;
    m_ctx.m_bShowPreDrillToolpath = aux;
    m_ctx.SelectPen(PS_SOLID, 0, 0);
    cam.DrawMainPaths(m_ctx, id);
    cam.DrawAuxPaths(m_ctx, id);
    m_ctx.EndDraw();
    std::vector<int> rows;
    for (int y : {20, 30, 40, 70})
      if (Pixel(50, 100 - y) != 0xFFFFFF) rows.push_back(y);
    return rows;
  };
  EXPECT_EQ(drawn(3, true, true), (std::vector<int>{20, 70}));
  EXPECT_EQ(drawn(4, true, true), (std::vector<int>{30}));
  EXPECT_EQ(drawn(3, false, true), (std::vector<int>{70}));
  EXPECT_EQ(drawn(3, true, false), (std::vector<int>{20}));
  // Bridge-path curves of the toolpath take the place of its main-path curves.
  curve(cam.BridgePaths(), 3, 40);
  // With the main switch on, the bridge curve at 40 appears and the main curve at 20, drawn a
  // moment ago, does not.
  EXPECT_EQ(drawn(3, true, false), (std::vector<int>{40}));
}

}  // namespace
