// The simulation package: frames along the tool positions and the byte stream the simulator reads.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cam/toolpaths/SimPackage.h"
#include "platform/BinaryStream.h"

namespace {

// Lays the given x values out as points on the x axis, all sharing one flag, so path length is
// just the sum of the x differences; the frames returned are indices into those points.
std::vector<uint32_t> FramesOf(std::initializer_list<double> xs, int flag, double step) {
  CSimPackage package;
  for (double x : xs) package.m_Points.Add(x, 0, 0, static_cast<uint8_t>(flag));
  package.ComputeFrames(step);
  return package.m_Frames;
}

TEST(SimPackage, FramesFollowThePathLengthWithPositioningAtAFifth) {
  // Four points 3 mm apart: cutting moves give frames 0, 2 and 3; positioning moves (0.6 each)
  // only the first and the last.
  EXPECT_EQ(FramesOf({0, 3, 6, 9}, 0, GetSimulationStep(false)), (std::vector<uint32_t>{0, 2, 3}));
  EXPECT_EQ(FramesOf({0, 3, 6, 9}, 1, GetSimulationStep(false)), (std::vector<uint32_t>{0, 3}));
  // Inch drawings frame every 0.2 units.
  EXPECT_EQ(GetSimulationStep(true), 0.2);
  // The path length is 0.1 at point 1 and 0.25 at point 2, the first to reach 0.2; point 3 is a
  // frame only because it is the last.
  EXPECT_EQ(FramesOf({0, 0.1, 0.25, 0.3}, 0, GetSimulationStep(true)), (std::vector<uint32_t>{0, 2, 3}));
  // A lone point is its first and last frame; no points, no frames.
  EXPECT_EQ(FramesOf({5}, 0, 5.0), (std::vector<uint32_t>{0, 0}));
  EXPECT_TRUE(FramesOf({}, 0, 5.0).empty());
}

TEST(SimPackage, StreamHoldsHeaderPointsFramesAndBlock) {
  CSimPackage package;
  package.m_fBlockWidth = 200;
  package.m_fBlockHeight = 100;
  package.m_fThickness = 18;
  package.m_fOffsetX = -100;
  package.m_fOffsetY = -50.5f;
  package.m_fZOffset = 18;
  package.m_Points.Add(1, 2, 3, 0);
  package.m_Points.Add(4, 5, -6, 1);
  package.m_Frames = {0, 1};
  CExtents2D rect;
  rect.Set(0, 0, 2, 1);
  // At resolution 1.0 the 2 x 1 rectangle gives 2 columns and 1 row, so just two heights end the
  // stream.
  ASSERT_EQ(package.m_Block.Init(rect, 18, 1.0), 1);
  platform::CMemoryFile file;
  EXPECT_EQ(package.Write(file), 1);
  const std::vector<uint8_t>& bytes = file.GetData();
  // In stream order: tag, six floats, tag, point count, points of three doubles and a flag byte,
  // frame count, frames, tag, columns and rows, thickness, four extents, heights; 173 bytes in
  // all.
  ASSERT_EQ(bytes.size(), 9u + 24 + 9 + 4 + 2 * 25 + 4 + 2 * 4 + 9 + 8 + 8 + 32 + 2 * 4);
  // The tag is a 4-byte little-endian length, 5, and its characters. The explicit 9 is needed
  // because the literal holds zero bytes, which would otherwise end the string after one
  // character.
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 9), std::string("\x05\0\0\0v1.00", 9));
  platform::CMemoryFile in(bytes);
  in.Seek(9);
  for (float v : {200.0f, 100.0f, 18.0f, -100.0f, -50.5f, 18.0f}) EXPECT_EQ(platform::ReadFloat(in), v);
  std::string tag(9, '\0');
  in.Read(tag.data(), 9);
  EXPECT_EQ(tag, std::string("\x05\0\0\0v1.00", 9));
  EXPECT_EQ(platform::ReadUInt32(in), 2u);
  for (double v : {1.0, 2.0, 3.0}) EXPECT_EQ(platform::ReadDouble(in), v);
  EXPECT_EQ(platform::ReadUInt8(in), 0);
  for (double v : {4.0, 5.0, -6.0}) EXPECT_EQ(platform::ReadDouble(in), v);
  EXPECT_EQ(platform::ReadUInt8(in), 1);
  EXPECT_EQ(platform::ReadUInt32(in), 2u);
  EXPECT_EQ(platform::ReadUInt32(in), 0u);
  EXPECT_EQ(platform::ReadUInt32(in), 1u);
  in.Read(tag.data(), 9);
  EXPECT_EQ(tag, std::string("\x05\0\0\0v1.00", 9));
  EXPECT_EQ(platform::ReadInt32(in), 2);
  EXPECT_EQ(platform::ReadInt32(in), 1);
  EXPECT_EQ(platform::ReadDouble(in), 18.0);
  // The extents are written as the x range, then the y range, unlike the corner order passed to
  // Set.
  for (double v : {0.0, 2.0, 0.0, 1.0}) EXPECT_EQ(platform::ReadDouble(in), v);
  // Nothing has been pressed into the block, so both heights still equal its thickness.
  EXPECT_EQ(platform::ReadFloat(in), 18.0f);
  EXPECT_EQ(platform::ReadFloat(in), 18.0f);
  EXPECT_EQ(in.GetPosition(), in.GetLength());
}

}  // namespace
