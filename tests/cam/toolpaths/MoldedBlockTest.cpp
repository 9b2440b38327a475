// The molded block: grid size, the tool's tables and pressings of straight and tapered tools,
// the reach at the edges, the table bounds of tools much smaller or larger than a cell, the stream.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "cam/toolpaths/CamTool.h"
#include "cam/toolpaths/MoldedBlock.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/RBKCurves.h"
#include "platform/BinaryStream.h"
#include "support/ToolpathFixture.h"

namespace {

class MoldedBlockTest : public CamToleranceTest {
 protected:
  // The block over the rectangle at the resolution, thickness 20.
  void Init(double left, double bottom, double width, double height, double resolution) {
    CExtents2D r;
    r.Set(left, bottom, left + width, bottom + height);
    ASSERT_EQ(m_block.Init(r, kThickness, resolution), 1);
  }
  // The right half of the tool's outline as the block's tool.
  void SetTool(int type, double diameter, double angle = 0.0) {
    CCamTool tool;
    tool.m_nType = type;
    tool.m_dDiameter = diameter;
    tool.m_dFluteLength = 20;
    tool.m_dAngle = angle;
    CRBKCurves shape;
    tool.DrawProfile(shape);
    ASSERT_GT(shape.GetSize(), 0);
    m_block.SetTool(*shape.GetAt(0), diameter, type == kToolSlotDrill);
  }
  float Height(int i, int j) const {
    float h = -1;
    EXPECT_TRUE(m_block.GetHeight(i, j, &h)) << i << "," << j;
    return h;
  }
  int CountLowered() const {
    int n = 0;
    for (int j = 0; j < m_block.GetRows(); ++j)
      for (int i = 0; i < m_block.GetColumns(); ++i) n += Height(i, j) < kThickness;
    return n;
  }

  static constexpr float kThickness = 20.0f;
  CMoldedBlock m_block;
};

TEST_F(MoldedBlockTest, GridCoversTheRectangleAtTheThickness) {
  Init(-100, -50, 200, 100, 1.0);
  EXPECT_TRUE(m_block.IsValid());
  EXPECT_EQ(m_block.GetColumns(), 200);
  EXPECT_EQ(m_block.GetRows(), 100);
  EXPECT_DOUBLE_EQ(m_block.GetCellLength(), 1.0);
  EXPECT_EQ(CountLowered(), 0);
  EXPECT_EQ(Height(199, 99), kThickness);
  float h = 0;
  EXPECT_FALSE(m_block.GetHeight(200, 0, &h));
  EXPECT_FALSE(m_block.GetHeight(0, -1, &h));
  // Counts round to the nearest whole number.
  Init(0, 0, 10.4, 10.6, 2.0);
  EXPECT_EQ(m_block.GetColumns(), 21);
  EXPECT_EQ(m_block.GetRows(), 21);
  // A side that rounds to no cell makes no grid; Init still succeeds.
  Init(0, 0, 0.2, 100, 1.0);
  EXPECT_FALSE(m_block.IsValid());
  EXPECT_EQ(m_block.GetColumns(), 0);
  // A grid too large to hold is refused and leaves an empty block.
  CExtents2D huge;
  huge.Set(0, 0, 1e6, 1e6);
  EXPECT_EQ(m_block.Init(huge, 10, 100.0), 0);
  EXPECT_FALSE(m_block.IsValid());
  EXPECT_EQ(m_block.GetColumns(), 0);
  EXPECT_EQ(m_block.GetRows(), 0);
}

TEST_F(MoldedBlockTest, SlotDrillLowersTheNodesWithinItsRadiusToTheTip) {
  Init(0, 0, 40, 40, 1.0);
  SetTool(kToolSlotDrill, 6.0);
  EXPECT_EQ(m_block.GetRadiusInCells(), 3);
  const double x = 20.0, y = 20.0, z = kThickness - 2;
  m_block.MoldAt(x, y, z);
  EXPECT_EQ(m_block.GetSampleCount(), 30);
  EXPECT_DOUBLE_EQ(m_block.GetSampleStep(), 0.1);
  for (int k = 0; k < 30; ++k) EXPECT_NEAR(m_block.GetRadialHeight(k), 0.0, 1e-6) << k;
  EXPECT_EQ(m_block.GetRadialHeight(31), 6000.0f);
  int lowered = 0;
  for (int j = 0; j < 40; ++j) {
    for (int i = 0; i < 40; ++i) {
      const double r = std::hypot(i - x, j - y);
      if (r < 3.0 - 1e-9) {
        EXPECT_FLOAT_EQ(Height(i, j), static_cast<float>(z)) << i << "," << j;
        ++lowered;
      } else if (r > 3.0 + m_block.GetSampleStep()) {
        EXPECT_EQ(Height(i, j), kThickness) << i << "," << j;
      }
    }
  }
  EXPECT_EQ(lowered, 25);
  // A second pressing higher up changes nothing; a deeper one lowers again.
  m_block.MoldAt(x, y, z + 1);
  EXPECT_FLOAT_EQ(Height(20, 20), static_cast<float>(z));
  m_block.MoldAt(x, y, z - 3);
  EXPECT_FLOAT_EQ(Height(20, 20), static_cast<float>(z - 3));
}

TEST_F(MoldedBlockTest, VBitLeavesTheConeAboveItsTip) {
  Init(0, 0, 40, 40, 1.0);
  SetTool(kToolVBit, 10.0, 90.0);
  const double z = kThickness - 3;
  m_block.MoldAt(20, 20, z);
  // The 90 degree cone rises by its distance from the axis.
  EXPECT_NEAR(Height(20, 20), z, 1e-4);
  EXPECT_NEAR(Height(21, 20), z + 1, 0.11);
  EXPECT_NEAR(Height(22, 20), z + 2, 0.11);
  EXPECT_NEAR(Height(21, 21), z + std::sqrt(2.0), 0.15);
  EXPECT_EQ(Height(24, 20), kThickness);
  EXPECT_EQ(Height(20, 25), kThickness);
}

TEST_F(MoldedBlockTest, ToolBesideTheBlockReachesOnlyWithinItsRadius) {
  Init(0, 0, 20, 20, 1.0);
  SetTool(kToolSlotDrill, 6.0);
  // The last column lies at x = 19; a tool at x = 21.5 reaches its nodes within 3 mm.
  m_block.MoldAt(21.5, 10, 15);
  for (int j : {9, 10, 11}) EXPECT_FLOAT_EQ(Height(19, j), 15.0f) << j;
  EXPECT_EQ(Height(19, 12), kThickness);
  EXPECT_EQ(Height(18, 10), kThickness);
  EXPECT_EQ(CountLowered(), 3);
  // Beyond the reach rectangle nothing happens.
  Init(0, 0, 20, 20, 1.0);
  SetTool(kToolSlotDrill, 6.0);
  m_block.MoldAt(22.5, 10, 15);
  m_block.MoldAt(-4, -4, 15);
  EXPECT_EQ(CountLowered(), 0);
  // Nor without a tool, or at a position that is no number.
  Init(0, 0, 20, 20, 1.0);
  m_block.MoldAt(10, 10, 15);
  SetTool(kToolSlotDrill, 6.0);
  m_block.MoldAt(std::nan(""), 10, 15);
  m_block.MoldAt(10, 10, INFINITY);
  EXPECT_EQ(CountLowered(), 0);
}

TEST_F(MoldedBlockTest, TablesStayInRangeForToolsSmallAndLargeAgainstTheCell) {
  // A tool narrower than a fifth of a cell still gets one sample: only the node under it is cut.
  Init(0, 0, 10, 10, 1.0);
  SetTool(kToolSlotDrill, 0.1);
  m_block.MoldAt(5, 5, 12);
  EXPECT_EQ(m_block.GetSampleCount(), 1);
  EXPECT_FLOAT_EQ(Height(5, 5), 12.0f);
  EXPECT_EQ(CountLowered(), 1);
  // A radius of 2.6 cells visits three cells each way; the node 3 away on the axis lies outside
  // the tool and keeps its height.
  Init(0, 0, 20, 20, 1.0);
  SetTool(kToolSlotDrill, 5.2);
  EXPECT_EQ(m_block.GetRadiusInCells(), 3);
  m_block.MoldAt(10, 10, 12);
  EXPECT_EQ(Height(13, 10), kThickness);
  EXPECT_EQ(Height(10, 7), kThickness);
  EXPECT_FLOAT_EQ(Height(12, 10), 12.0f);
  // A tool thousands of cells wide has its samples capped; a step wider than a cell still cuts
  // exactly the nodes within its radius.
  Init(0, 0, 30, 30, 1.0);
  SetTool(kToolSlotDrill, 2400.0);
  m_block.MoldAt(15, 15, 10);
  EXPECT_EQ(m_block.GetSampleCount(), CMoldedBlock::kMaxSamples);
  EXPECT_GT(m_block.GetSampleStep(), m_block.GetCellLength());
  EXPECT_EQ(CountLowered(), 900);
}

TEST_F(MoldedBlockTest, StreamHoldsTagGridRectangleAndHeights) {
  Init(1, 2, 3, 2, 1.0);
  SetTool(kToolSlotDrill, 0.5);
  m_block.MoldAt(1, 2, 7.5);
  platform::CMemoryFile file;
  EXPECT_EQ(m_block.Write(file), 1);
  const std::vector<uint8_t>& b = file.GetData();
  ASSERT_EQ(b.size(), 9u + 8 + 8 + 32 + 6 * 4);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 9), std::string("\x05\0\0\0v1.00", 9));
  platform::CMemoryFile in(b);
  in.Seek(9);
  EXPECT_EQ(platform::ReadInt32(in), 3);
  EXPECT_EQ(platform::ReadInt32(in), 2);
  EXPECT_EQ(platform::ReadDouble(in), 20.0);
  for (double v : {1.0, 4.0, 2.0, 4.0}) EXPECT_EQ(platform::ReadDouble(in), v);
  // Row by row from the bottom, each from the left: only the first node was reached.
  for (float v : {7.5f, 20.0f, 20.0f, 20.0f, 20.0f, 20.0f}) EXPECT_EQ(platform::ReadFloat(in), v);
  // Without a grid the heights are left out.
  Init(0, 0, 0.1, 5, 1.0);
  platform::CMemoryFile empty;
  m_block.Write(empty);
  EXPECT_EQ(empty.GetLength(), 9u + 8 + 8 + 32);
}

}  // namespace
