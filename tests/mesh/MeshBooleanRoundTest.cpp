// Mesh booleans on curved solids: offset spheres, a sphere against its copy turned about its axis,
// and a lofted tube cut by a slot box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "RandomSolids.h"
#include "mesh/MeshBoolean.h"
#include "mesh/TriangleArray.h"
#include "support/MeshTestSupport.h"
#ifdef QM_TEST_CGAL
#include "support/CgalOracle.h"
#endif

namespace {
constexpr double kPi = 3.141592653589793;

// A closed UV sphere with pole fans; rings are twisted so that no two spheres share a vertex.
void Sphere(CTriangleArray& mesh, int rings, int segments, double radius, CPoint3D centre) {
  auto at = [&](int r, int s) {
    const double theta = kPi * r / rings, phi = 2 * kPi * ((s % segments) + 0.37 * r) / segments;
    return CPoint3D(centre.x + radius * std::sin(theta) * std::cos(phi),
                    centre.y + radius * std::sin(theta) * std::sin(phi), centre.z + radius * std::cos(theta));
  };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      if (r > 0) mesh.Add(at(r, s), at(r + 1, s), at(r, s + 1));
      if (r + 1 < rings) mesh.Add(at(r, s + 1), at(r + 1, s), at(r + 1, s + 1));
    }
}

TEST(MeshBooleanRound, OffsetSpheresGiveClosedSolidsWhoseVolumesAddUp) {
  CTriangleArray a, b;
  Sphere(a, 24, 40, 10, CPoint3D(0, 0, 0));
  Sphere(b, 24, 40, 10, CPoint3D(6.1, 1.3, 0.7));
  const double va = meshtest::SignedVolume(a), vb = meshtest::SignedVolume(b);
  CMeshBoolean boolean;
  CMeshSolidList u, d, i;
  ASSERT_TRUE(boolean.Union(a, b, u, false));
  ASSERT_TRUE(boolean.Subtract(a, b, d, false));
  ASSERT_TRUE(boolean.Intersect(a, b, i, false));
  ASSERT_EQ(u.size(), 1u);
  ASSERT_EQ(d.size(), 1u);
  ASSERT_EQ(i.size(), 1u);
  ExpectClosedManifold(*u[0], "spheres_union");
  ExpectClosedManifold(*d[0], "spheres_subtract");
  ExpectClosedManifold(*i[0], "spheres_intersect");
  const double vu = meshtest::SignedVolume(*u[0]), vd = meshtest::SignedVolume(*d[0]);
  const double vi = meshtest::SignedVolume(*i[0]);
  // Inclusion-exclusion holds exactly for the piecewise-flat solids.
  EXPECT_NEAR(vu + vi, va + vb, 1e-6 * va);
  EXPECT_NEAR(vd + vi, va, 1e-6 * va);
  EXPECT_GT(vi, 0.1 * va);
}

// A sphere against its copy turned about its axis or shifted along or across it (as a fairing
// placed flush with a curved skin): the subtraction leaves thin slivers, with corners a few
// micrometres apart. Where the faces lie closer than the tolerances, the pieces are cut with exact
// decisions and the results keep CGAL's volumes to float accuracy, not merely to a share of the
// sphere's, also where the slivers are thinner than the point tolerance (a turn of 3e-7). Shifted
// across the axis by a few micrometres, the other surface passes corners so closely that the
// pieces there are too small to hold: moving the corners to take them away leaves A - B within
// 1e-6 of CGAL, and the union closes only once B's corners are moved onto A's (within 1e-6 of the
// volume); at a shift of 2e-5 that move is too wide for A - B, which may be refused.
TEST(MeshBooleanRound, SphereAndItsTurnedOrShiftedCopyGiveTheVolumesOfCgal) {
  CTriangleArray a;
  meshtest::AddSphere(a, CPoint3D(0, 0, 0), 10.0, 16, 32);
  // Turned by an angle about z, or shifted along x or z; the share of CGAL's volume the union and
  // the intersection may miss by.
  const struct {
    double angle, shiftX, shiftZ;
    bool subtractMayFail;
    double share;
  } cases[] = {{3e-7, 0, 0, false, 1e-9}, {1e-6, 0, 0, false, 1e-9}, {1e-5, 0, 0, false, 1e-9},
               {1e-4, 0, 0, false, 1e-9}, {3e-3, 0, 0, false, 1e-9}, {0, 3e-6, 0, false, 1e-6},
               {0, 1e-5, 0, false, 1e-6}, {0, 2e-5, 0, true, 1e-9},  {0, 3e-5, 0, false, 1e-9},
               {0, 0, 1e-5, false, 1e-9}};
  for (const auto& c : cases) {
    CTriangleArray b;
    for (int i = 0; i < a.GetSize(); ++i) {
      CPoint3D p[3];
      for (int k = 0; k < 3; ++k) {
        const CPointXYZ& v = a[i].vertex[k];
        p[k] = CPoint3D(v.x * std::cos(c.angle) - v.y * std::sin(c.angle) + c.shiftX,
                        v.x * std::sin(c.angle) + v.y * std::cos(c.angle), v.z + c.shiftZ);
      }
      b.Add(p[0], p[1], p[2]);
    }
    for (int op = 0; op < 3; ++op) {
      const std::string name = "turned_" + std::to_string(c.angle) + "_shifted_" + std::to_string(c.shiftX) +
                               "_" + std::to_string(c.shiftZ) + "_op" + std::to_string(op);
      CMeshBoolean boolean;
      boolean.showErrors = 0;
      boolean.repairOutput = 1;
      CMeshSolidList result;
      const bool done = meshtest::RunOperation(boolean, op, a, b, result);
      if (!done && op == 1 && c.subtractMayFail) {
        EXPECT_EQ(boolean.GetLastStatus(), EMeshStatus::openResult) << name;
        continue;
      }
      ASSERT_TRUE(done) << name << " status " << static_cast<int>(boolean.GetLastStatus());
      ASSERT_EQ(result.size(), 1u) << name;
      ExpectClosedManifold(*result[0], name);
      const double volume = meshtest::SignedVolume(*result[0]);
      // A - B is a tenth of a cubic millimetre or less.
      EXPECT_EQ(op == 1, volume < 1.0) << name;
#ifdef QM_TEST_CGAL
      const cgaloracle::EOperation ops[3] = {cgaloracle::EOperation::unite, cgaloracle::EOperation::subtract,
                                             cgaloracle::EOperation::intersect};
      const auto cgal = cgaloracle::ChainVolume(a, {{ops[op], &b}});
      ASSERT_TRUE(cgal.has_value()) << name;
      EXPECT_NEAR(volume, *cgal, op == 1 ? 1e-6 : c.share * *cgal) << name;
#endif
    }
  }
}

TEST(MeshBooleanRound, TubeMinusSlotsThroughAndOnTheSymmetryPlane) {
  CTriangleArray tube;
  meshtest::AddLoftedTube(tube, 40, 32, 100.0, 6.0, 8.0);
  ASSERT_GT(meshtest::SignedVolume(tube), 0);
  struct {
    const char* name;
    double x0, x1, y0, y1, z0, z1;
  } slots[] = {
      {"through", 40.3, 55.7, -20, 20, -2.1, 1.3},
      // Faces on y = 0 and on the tube's vertex rings (x = 45, 50): coplanar and touching contacts.
      {"half", 45, 50, 0, 20, -2, 20},
  };
  for (const auto& s : slots) {
    CTriangleArray slot;
    meshtest::AddBox(slot, s.x0, s.x1, s.y0, s.y1, s.z0, s.z1);
    CMeshBoolean boolean;
    CMeshSolidList cut, removed;
    ASSERT_TRUE(boolean.Subtract(tube, slot, cut, false)) << s.name;
    ASSERT_TRUE(boolean.Intersect(tube, slot, removed, false)) << s.name;
    ASSERT_EQ(cut.size(), 1u) << s.name;
    ExpectClosedManifold(*cut[0], std::string("tube_") + s.name);
    double vr = 0;
    for (auto& r : removed) {
      ExpectClosedManifold(*r, std::string("tube_removed_") + s.name);
      vr += meshtest::SignedVolume(*r);
    }
    EXPECT_GT(vr, 0) << s.name;
    EXPECT_NEAR(meshtest::SignedVolume(*cut[0]) + vr, meshtest::SignedVolume(tube),
                1e-6 * meshtest::SignedVolume(tube))
        << s.name;
  }
}
TEST(MeshBooleanRound, SphereCutsAtARingAndBetweenRingsSplitItsVolume) {
  CTriangleArray sphere;
  Sphere(sphere, 24, 40, 10, CPoint3D(0, 0, 0));
  const double whole = meshtest::SignedVolume(sphere);
  // z = 0 runs through a ring of corners; 3.3 between rings.
  for (double c : {0.0, 3.3}) {
    for (bool alongY : {false, true}) {
      double parts = 0.0;
      for (bool above : {false, true}) {
        CMeshBoolean boolean;
        CMeshSolidList result;
        ASSERT_TRUE(alongY ? boolean.CutByPlaneY(sphere, c, result, above, true, 0)
                           : boolean.CutByPlaneZ(sphere, c, result, above, true, 0));
        ASSERT_EQ(result.size(), 1u);
        ExpectClosedManifold(*result[0], "sphere_cut");
        parts += meshtest::SignedVolume(*result[0]);
      }
      EXPECT_NEAR(parts, whole, 1e-6 * whole) << c << (alongY ? " y" : " z");
    }
  }
}
TEST(MeshBooleanRound, SlotOnTheFlatFaceOfAHalfMold) {
  // The half mold keeps y >= 0 and is closed on y = 0; the slot's face lies on that plane.
  CTriangleArray tube;
  meshtest::AddLoftedTube(tube, 40, 32, 100.0, 6.0, 8.0);
  CMeshSolidList half;
  ASSERT_TRUE(CMeshBoolean().CutByPlaneY(tube, 0, half, true, true, 0));
  ASSERT_EQ(half.size(), 1u);
  ExpectClosedManifold(*half[0], "half_mold");
  const double whole = meshtest::SignedVolume(*half[0]);
  EXPECT_NEAR(whole, meshtest::SignedVolume(tube) / 2, 1e-6 * whole);
  CTriangleArray slot;
  meshtest::AddBox(slot, 42.5, 57.5, 0, 3, -2, 2);
  CMeshSolidList cut, removed;
  ASSERT_TRUE(CMeshBoolean().Subtract(*half[0], slot, cut, false));
  ASSERT_TRUE(CMeshBoolean().Intersect(*half[0], slot, removed, false));
  ASSERT_EQ(cut.size(), 1u);
  ASSERT_EQ(removed.size(), 1u);
  ExpectClosedManifold(*cut[0], "half_mold_slot");
  ExpectClosedManifold(*removed[0], "half_mold_removed");
  EXPECT_NEAR(meshtest::SignedVolume(*removed[0]), 15 * 3 * 4, 1e-6 * 180);
  EXPECT_NEAR(meshtest::SignedVolume(*cut[0]) + 180, whole, 1e-6 * whole);
}
}  // namespace
