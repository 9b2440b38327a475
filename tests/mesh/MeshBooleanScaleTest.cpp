// Mesh booleans where one operand's triangles are much larger than the other's, or where a small
// operand meets a large mesh: closed results, volumes that add up, no more pieces than the cut
// needs, the untouched part copied through, and one weld of the pieces where the first one closes.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <tuple>

#include "RandomSolids.h"
#include "mesh/MeshBoolean.h"
#include "mesh/TriangleArray.h"
#include "support/MeshTestSupport.h"

namespace {

void SphereOf(CTriangleArray& mesh, const CPoint3D& centre, double radius, int count) {
  const int rings = static_cast<int>(std::sqrt(count / 2.0));
  meshtest::AddSphere(mesh, centre, radius, rings, count / (2 * rings));
}

double VolumeOf(const CMeshSolidList& solids) {
  double v = 0.0;
  for (const auto& s : solids) v += meshtest::SignedVolume(*s);
  return v;
}

int TrianglesOf(const CMeshSolidList& solids) {
  int n = 0;
  for (const auto& s : solids) n += s->GetSize();
  return n;
}

struct CScaleCase {
  const char* name;
  int coarse, fine;
  // At most this many result triangles for the subtraction.
  int maxTriangles;
};

// A coarse torus minus a finer sphere on its tube, and the reverse proportions: each result is one
// closed solid, A - B and A n B add up to A, and the pieces of the cut triangles stay few.
TEST(MeshBooleanScale, TorusMinusSphereClosesWithFewPieces) {
  const CScaleCase cases[] = {
      {"coarse_torus", 600, 6000, 3300},
      {"even", 3000, 3000, 4550},
      {"coarse_sphere", 6000, 600, 6130},
  };
  for (const CScaleCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int around = static_cast<int>(std::sqrt(c.coarse / 6.0));
    CTriangleArray torus, sphere;
    meshtest::AddTorus(torus, CPoint3D(0, 0, 0), 40.0, 15.0, c.coarse / (2 * around), around);
    SphereOf(sphere, CPoint3D(40.3, 0.7, 5.1), 25.0, c.fine);
    CMeshBoolean boolean;
    boolean.showErrors = 0;
    CMeshSolidList difference, common;
    ASSERT_TRUE(boolean.Subtract(torus, sphere, difference, false));
    EXPECT_EQ(boolean.weldPasses, 1);
    ASSERT_TRUE(boolean.Intersect(torus, sphere, common, false));
    ASSERT_EQ(difference.size(), 1u);
    ASSERT_EQ(common.size(), 1u);
    ExpectClosedManifold(*difference[0], std::string(c.name) + "_difference");
    ExpectClosedManifold(*common[0], std::string(c.name) + "_common");
    const double whole = meshtest::SignedVolume(torus);
    EXPECT_NEAR(VolumeOf(difference) + VolumeOf(common), whole, 1e-9 * whole);
    EXPECT_GT(VolumeOf(common), 0.05 * whole);
    EXPECT_LE(TrianglesOf(difference), c.maxTriangles);
  }
}

// The lofted tube minus the wing-slot box: the box's six faces are cut by every tube triangle
// crossing them, and the tube's far triangles are kept as they stand.
TEST(MeshBooleanScale, SmallOperandLeavesTheFarPartAsItStands) {
  CTriangleArray tube, box;
  meshtest::AddLoftedTube(tube, 20000);
  meshtest::AddGridBox(box, meshtest::kWingSlot, 1);
  CMeshBoolean boolean;
  boolean.showErrors = 0;
  CMeshSolidList result;
  ASSERT_TRUE(boolean.Subtract(tube, box, result, false));
  EXPECT_EQ(boolean.weldPasses, 1);
  ASSERT_FALSE(result.empty());
  for (size_t k = 0; k < result.size(); ++k)
    ExpectClosedManifold(*result[k], "tube_slot_" + std::to_string(k));
  // Every tube triangle that shares no corner with one whose box meets the slot's box is in the
  // result as the operation rounds its input (to 12 decimals), bit for bit.
  tube.RoundCoordinates(12);
  using CCorners = std::tuple<double, double, double, double, double, double, double, double, double>;
  auto cornersOf = [](const CTriangle3D& t) {
    return CCorners{t.vertex[0].x, t.vertex[0].y, t.vertex[0].z, t.vertex[1].x, t.vertex[1].y,
                    t.vertex[1].z, t.vertex[2].x, t.vertex[2].y, t.vertex[2].z};
  };
  std::set<CCorners> kept;
  for (const auto& s : result)
    for (int i = 0; i < s->GetSize(); ++i) kept.insert(cornersOf((*s)[i]));
  const meshtest::CBoxSpan& slot = meshtest::kWingSlot;
  auto meets = [&](const CTriangle3D& t) {
    return t.MaxX() >= slot.lo[0] && t.MinX() <= slot.hi[0] && t.MaxY() >= slot.lo[1] &&
           t.MinY() <= slot.hi[1] && t.MaxZ() >= slot.lo[2] && t.MinZ() <= slot.hi[2];
  };
  std::set<std::tuple<double, double, double>> nearCorners;
  for (int i = 0; i < tube.GetSize(); ++i)
    if (meets(tube[i]))
      for (const CPointXYZ& v : tube[i].vertex) nearCorners.insert({v.x, v.y, v.z});
  int far = 0, missing = 0;
  for (int i = 0; i < tube.GetSize(); ++i) {
    const CTriangle3D& t = tube[i];
    bool touches = false;
    for (const CPointXYZ& v : t.vertex) touches = touches || nearCorners.count({v.x, v.y, v.z}) != 0;
    if (touches) continue;
    ++far;
    if (!kept.count(cornersOf(t))) ++missing;
  }
  EXPECT_GT(far, tube.GetSize() / 2);
  EXPECT_EQ(missing, 0);
  // The slot takes a slab of the tube out: the result loses volume, and the pieces of the box's
  // faces, cut only where the tube's triangles cross them, stay few.
  EXPECT_LT(VolumeOf(result), meshtest::SignedVolume(tube));
  EXPECT_LE(TrianglesOf(result), tube.GetSize() + 310);
}

}  // namespace
