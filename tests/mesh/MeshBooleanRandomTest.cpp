// Mesh booleans on fixed-seed random pairs of boxes with split faces, prisms and spheres, some
// read back through a float STL: every result closed, volumes adding up by inclusion-exclusion.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "MeshTestSupport.h"
#include "RandomSolids.h"
#include "mesh/MeshBoolean.h"
#include "mesh/StlFile.h"
#include "mesh/StlTriangleList.h"

namespace {
using meshtest::CBoxSpan;

// The solid as a binary STL stores it: written with float coordinates and read back.
void ThroughFloatStl(CTriangleArray& mesh, const std::string& name) {
  const std::string path = ::testing::TempDir() + name + ".stl";
  meshtest::WriteBinaryStl(mesh, path);
  CStlFile file;
  ASSERT_EQ(file.Load(path), 1);
  ASSERT_EQ(file.GetSize(), 1);
  mesh.Assign(file.GetAt(0)->triangles);
  std::remove(path.c_str());
}

double Volume(const CMeshSolidList& solids) {
  double v = 0.0;
  for (const auto& s : solids) v += meshtest::SignedVolume(*s);
  return v;
}

TEST(MeshBooleanRandom, FixedSeedPairsGiveClosedSolidsWhoseVolumesAddUp) {
  meshtest::CSeededRandom random(20261214);
  for (int pair = 0; pair < 120; ++pair) {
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
    CMeshSolidList u, s, i;
    ASSERT_TRUE(boolean.Union(a, b, u, false)) << name;
    ASSERT_TRUE(boolean.Subtract(a, b, s, false)) << name;
    ASSERT_TRUE(boolean.Intersect(a, b, i, false)) << name;
    for (CMeshSolidList* list : {&u, &s, &i})
      for (size_t k = 0; k < list->size(); ++k)
        EXPECT_TRUE(meshtest::IsClosedOriented(*(*list)[k], name + "_" + std::to_string(k)));
    const double vu = Volume(u), vs = Volume(s), vi = Volume(i);
    const double scale = va + vb;
    EXPECT_NEAR(vu + vi, va + vb, 1e-9 * scale) << name;
    EXPECT_NEAR(vs + vi, va, 1e-9 * scale) << name;
    if (boxA && boxB) {
      double overlap = 1.0;
      for (int k = 0; k < 3; ++k)
        overlap *= std::max(0.0, std::min(spanA.hi[k], spanB.hi[k]) - std::max(spanA.lo[k], spanB.lo[k]));
      EXPECT_NEAR(vi, overlap, 1e-9 * scale) << name;
    }
  }
}

}  // namespace
