// A mold-like sequence on a large body: a block minus a fuselage of about 100k triangles, then
// united with a fairing standing on the block's top face; closed, and the same bytes every run.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "RandomSolids.h"
#include "mesh/MeshBoolean.h"
#include "support/MeshTestSupport.h"
#include "support/TestSupport.h"

namespace {

std::string MoldBytes(double& seconds, double& volume, int& triangles) {
  CTriangleArray block, body, fairing;
  meshtest::AddGridBox(block, {{-20, -60, -60}, {420, 60, 0}}, 4);
  // Half the body lies in the block below its top face z = 0.
  meshtest::AddFuselage(body, 0, 400, 35, 45, 250, 200);
  // The fairing stands on the top face (sharing part of it) and runs into the body.
  meshtest::AddGridBox(fairing, {{150, -50, 0}, {250, 50, 30}}, 3);
  const auto start = std::chrono::steady_clock::now();
  CMeshBoolean boolean;
  boolean.repairOutput = 1;
  CMeshSolidList mold, joined;
  EXPECT_TRUE(boolean.Subtract(block, body, mold, true));
  if (mold.size() != 1) return "";
  EXPECT_TRUE(boolean.Union(*mold[0], fairing, joined, true));
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (joined.size() != 1) return "";
  EXPECT_TRUE(meshtest::IsClosedOriented(*mold[0], "mold"));
  EXPECT_TRUE(meshtest::IsClosedOriented(*joined[0], "mold_with_fairing"));
  volume = meshtest::SignedVolume(*joined[0]);
  triangles = joined[0]->GetSize();
  const testsupport::ScratchFolder folder;
  const std::string path = folder.File("mold.stl");
  meshtest::WriteBinaryStl(*joined[0], path);
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(MeshBooleanMold, BlockMinusBodyWithFairingIsClosedAndRepeatsByteForByte) {
  double seconds = 0, volume = 0, secondsAgain = 0, volumeAgain = 0;
  int triangles = 0, trianglesAgain = 0;
  const std::string first = MoldBytes(seconds, volume, triangles);
  const std::string second = MoldBytes(secondsAgain, volumeAgain, trianglesAgain);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, second);
  std::printf("mold: %d triangles, volume %.6f, %.2f s\n", triangles, volume, seconds);
  // Block 440 x 120 x 60, fairing 100 x 100 x 30, less the parts of the body inside them.
  EXPECT_LT(volume, 440.0 * 120 * 60 + 100.0 * 100 * 30);
  EXPECT_GT(volume, 0.8 * (440.0 * 120 * 60 + 100.0 * 100 * 30));
}

}  // namespace
