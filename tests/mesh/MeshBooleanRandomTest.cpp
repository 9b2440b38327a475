// Mesh booleans on fixed-seed random pairs of boxes with split faces, prisms and spheres, some
// read back through a float STL: every result closed and, where CGAL is installed, free of
// triangles that meet, volumes adding up by inclusion-exclusion.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "RandomSolids.h"
#include "mesh/MeshBoolean.h"
#include "mesh/StlFile.h"
#include "mesh/StlTriangleList.h"
#include "platform/MessageRecorder.h"
#include "support/MeshTestSupport.h"
#ifdef QM_TEST_CGAL
#include "support/CgalOracle.h"
#endif
#include "support/TestSupport.h"

namespace {
using meshtest::CBoxSpan;

// The solid as a binary STL stores it: written with float coordinates and read back.
void ThroughFloatStl(CTriangleArray& mesh, const std::string& name) {
  const testsupport::ScratchFolder folder;
  const std::string path = folder.File(name + ".stl");
  meshtest::WriteBinaryStl(mesh, path);
  CStlFile file;
  ASSERT_EQ(file.Load(path), 1);
  ASSERT_EQ(file.GetSize(), 1);
  mesh.Assign(file.GetAt(0)->triangles);
}

// Where CGAL is installed: no two triangles meet other than along their common edge or corner.
void ExpectNoCrossings([[maybe_unused]] const CTriangleArray& solid,
                       [[maybe_unused]] const std::string& name) {
#ifdef QM_TEST_CGAL
  EXPECT_EQ(cgaloracle::SelfIntersections(solid).size(), 0u) << name;
#endif
}

double Volume(const CMeshSolidList& solids) {
  double v = 0.0;
  for (const auto& s : solids) v += meshtest::SignedVolume(*s);
  return v;
}

// Every operation succeeds with a closed, consistently oriented result whose volumes add up,
// float corners against nearly tangent curved faces included. A failure would have to be clean
// (the open-result status and the message, never a wrong success), and none is admitted.
TEST(MeshBooleanRandom, FixedSeedPairsGiveClosedSolidsWhoseVolumesAddUp) {
  meshtest::CSeededRandom random(20261214);
  int failures = 0, operations = 0;
  for (int pair = 0; pair < 80; ++pair) {
    CTriangleArray a, b;
    bool boxA = false, boxB = false;
    CBoxSpan spanA{}, spanB{};
    meshtest::RandomSolid(random, a, boxA, spanA);
    meshtest::RandomSolid(random, b, boxB, spanB);
    const bool floatA = random.Below(2) == 1, floatB = random.Below(2) == 1;
    if (floatA) ThroughFloatStl(a, "random_a");
    if (floatB) ThroughFloatStl(b, "random_b");
    const std::string name = "pair" + std::to_string(pair);
    const double va = meshtest::SignedVolume(a), vb = meshtest::SignedVolume(b);
    CMeshBoolean boolean;
    boolean.repairOutput = 1;
    CMeshSolidList results[3];
    bool ok[3];
    for (int op = 0; op < 3; ++op) {
      ++operations;
      platform::ScopedMessageRecorder recorder;
      results[op].push_back(std::make_unique<CTriangleArray>());  // kept as it is on failure
      ok[op] = meshtest::RunOperation(boolean, op, a, b, results[op]);
      EXPECT_TRUE(!ok[op] || recorder.messages.empty()) << name;
      if (!ok[op]) {
        ++failures;
        EXPECT_EQ(boolean.GetLastStatus(), EMeshStatus::openResult) << name;
        ASSERT_EQ(recorder.messages.size(), 1u) << name;
        EXPECT_EQ(recorder.messages[0].text,
                  CMeshBoolean::DescribeFailure(op + 1, EMeshStatus::openResult) + ".")
            << name;
        EXPECT_EQ(results[op].size(), 1u) << name;
        results[op].clear();
        continue;
      }
      for (size_t k = 0; k < results[op].size(); ++k) {
        EXPECT_TRUE(meshtest::IsClosedOriented(*results[op][k],
                                               name + "_" + std::to_string(op) + "_" + std::to_string(k)));
        ExpectNoCrossings(*results[op][k], name + "_" + std::to_string(op));
      }
    }
    const double vu = Volume(results[0]), vs = Volume(results[1]), vi = Volume(results[2]);
    // Corners of a float operand within its rounding of the other's corners are moved onto them
    // first, which changes its volume by that much.
    const double scale = (va + vb) * (floatA || floatB ? 1e3 : 1.0);
    if (ok[0] && ok[2]) {
      EXPECT_NEAR(vu + vi, va + vb, 1e-9 * scale) << name;
    }
    if (ok[1] && ok[2]) {
      EXPECT_NEAR(vs + vi, va, 1e-9 * scale) << name;
    }
    if (boxA && boxB && ok[2]) {
      double overlap = 1.0;
      for (int k = 0; k < 3; ++k)
        overlap *= std::max(0.0, std::min(spanA.hi[k], spanB.hi[k]) - std::max(spanA.lo[k], spanB.lo[k]));
      EXPECT_NEAR(vi, overlap, 1e-9 * scale) << name;
    }
  }
  std::printf("%d of %d random operations failed cleanly\n", failures, operations);
  EXPECT_EQ(failures, 0);
}

// Pairs of the long run under bench/ whose solids touch at a corner or along an edge (a sphere's
// equator corner on a box's edge, a cylinder's side line on another's cap) and whose union was
// once set apart at the cost of up to 1.5e-6 of its volume: every operation succeeds with a
// closed 2-manifold, and the volumes add up within 1e-10.
TEST(MeshBooleanRandom, LongRunPairsTouchingThemselvesKeepTheirVolumes) {
  const int wanted[] = {735, 1328, 1633, 1943};
  meshtest::CSeededRandom random(20261214);
  int pair = 0;
  for (int index : wanted) {
    CTriangleArray ab[2];
    bool isFloat[2];
    for (; pair <= index; ++pair) {
      ab[0].RemoveAll(), ab[1].RemoveAll();
      meshtest::RandomPair(random, ab, isFloat);
    }
    const std::string name = "pair" + std::to_string(index);
    const double va = meshtest::SignedVolume(ab[0]), vb = meshtest::SignedVolume(ab[1]);
    double v[3];
    for (int op = 0; op < 3; ++op) {
      CMeshSolidList result;
      EMeshStatus status = EMeshStatus::ok;
      ASSERT_TRUE(meshtest::RunOperation(op, ab[0], ab[1], result, &status))
          << name << " op " << op << " status " << static_cast<int>(status);
      for (size_t k = 0; k < result.size(); ++k)
        ExpectClosedManifold(*result[k], name + "_" + std::to_string(op));
      v[op] = Volume(result);
    }
    EXPECT_NEAR(v[0] + v[2], va + vb, 1e-10 * (va + vb)) << name;
    EXPECT_NEAR(v[1] + v[2], va, 1e-10 * (va + vb)) << name;
  }
}

}  // namespace
