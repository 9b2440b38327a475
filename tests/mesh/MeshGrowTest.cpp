// The move of a closed surface's corners along their normals: every face plane moves by the
// distance or more, the swept volume answered bounds the change, and a corner whose triangles face
// too far apart refuses the move.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <tuple>

#include "mesh/MeshGrow.h"
#include "mesh/TriangleArray.h"
#include "support/MeshTestSupport.h"

namespace {

CPoint3D UnitNormal(const CTriangle3D& t) {
  CPoint3D n;
  Cross3D(n, t.vertex[1] - t.vertex[0], t.vertex[2] - t.vertex[0]);
  return Scale3D(n, 1 / Length3D(n));
}

// Each solid grown and shrunk: each corner of each triangle lies at least the distance beyond the
// triangle's old plane (within the rounding), the volume changes by no more than the sweep answered.
TEST(MeshGrow, EveryFaceMovesByTheDistanceAndTheSweepBoundsTheVolume) {
  CTriangleArray box, octahedron;
  meshtest::AddBox(box, 0, 10, 0, 10, 0, 10);
  // One face per octant, facing out.
  for (const double sx : {-1.0, 1.0})
    for (const double sy : {-1.0, 1.0})
      for (const double sz : {-1.0, 1.0}) {
        const CPoint3D x(3 * sx, 0, 0), y(0, 3 * sy, 0), z(0, 0, 3 * sz);
        if (sx * sy * sz > 0)
          octahedron.Add(x, y, z);
        else
          octahedron.Add(x, z, y);
      }
  for (const CTriangleArray* solid : {&box, &octahedron})
    for (const double distance : {1e-10, 0.01, -0.01}) {
      CTriangleArray grown;
      grown.Assign(*solid);
      const std::optional<double> sweep = mesh::GrowSurface(grown, distance);
      ASSERT_TRUE(sweep.has_value()) << (solid == &box ? "box " : "octahedron ") << distance;
      ASSERT_EQ(grown.GetSize(), solid->GetSize());
      for (int i = 0; i < solid->GetSize(); ++i) {
        const CTriangle3D& before = (*solid)[i];
        const CPoint3D n = UnitNormal(before);
        for (int k = 0; k < 3; ++k)
          EXPECT_GE(Dot3D(n, grown[i].vertex[k] - before.vertex[0]) * (distance > 0 ? 1 : -1),
                    std::fabs(distance) * (1 - 1e-6))
              << i << " " << k << " " << distance;
      }
      const double change = meshtest::SignedVolume(grown) - meshtest::SignedVolume(*solid);
      EXPECT_GT(change * distance, 0) << distance;
      EXPECT_LE(std::fabs(change), *sweep) << distance;
    }
  // The box's corners move along all three axes by the distance: it is the box 0.01 larger all round.
  CTriangleArray grown;
  grown.Assign(box);
  ASSERT_TRUE(mesh::GrowSurface(grown, 0.01).has_value());
  EXPECT_NEAR(meshtest::SignedVolume(grown), 10.02 * 10.02 * 10.02, 1e-9);
}

// A spike whose apex's triangles face nearly apart is left as it was; with its thin triangles not
// trusted, that corner alone stays.
TEST(MeshGrow, ASpikeIsRefusedAndLeftAsItWas) {
  CTriangleArray spike;
  const CPoint3D apex(0, 0, 100), p[4] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
  for (int k = 0; k < 4; ++k) spike.Add(apex, p[k], p[(k + 1) % 4]);
  spike.Add(p[0], p[2], p[1]);
  spike.Add(p[0], p[3], p[2]);
  ASSERT_GT(meshtest::SignedVolume(spike), 0);
  CTriangleArray copy;
  copy.Assign(spike);
  EXPECT_FALSE(mesh::GrowSurface(copy, 0.01).has_value());
  for (int i = 0; i < spike.GetSize(); ++i)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(copy[i].vertex[k].z, spike[i].vertex[k].z);
  // With the bottom's triangles (1 thick) not trusted, the apex stays where it is and the base
  // corners move out along the sides' normals.
  ASSERT_TRUE(mesh::GrowSurface(copy, 0.01, 1.2).has_value());
  for (int i = 0; i < spike.GetSize(); ++i)
    for (int k = 0; k < 3; ++k) {
      const CPointXYZ &before = spike[i].vertex[k], &after = copy[i].vertex[k];
      if (before.z == 100) {
        EXPECT_EQ(std::tuple(after.x, after.y, after.z), std::tuple(0.0, 0.0, 100.0));
      } else {
        EXPECT_GT(after.x * before.x + after.y * before.y, 1.0) << i << " " << k;
      }
    }
}

// A box's copy whose corners a float round trip set off by up to 3e-6 on each axis: its coordinates
// within the reach of the box's on one axis meet them again, one beyond it stays, and the sweep
// answered is the moved triangles' area times their longest corner move.
TEST(MeshGrow, CoordinatesWithinReachMeetTheOtherSolidsOnTheirAxis) {
  CTriangleArray a, b;
  meshtest::AddBox(a, 0, 10, 0, 10, 0, 10);
  meshtest::AddBox(b, 2e-6, 10 - 3e-6, 1e-6, 10, 0, 10 + 2e-5);
  const double sweep = mesh::SnapCoordinates(a, b, 5e-6);
  for (int i = 0; i < b.GetSize(); ++i)
    for (const CPointXYZ& p : b[i].vertex) {
      EXPECT_TRUE(p.x == 0 || p.x == 10) << p.x;
      EXPECT_TRUE(p.y == 0 || p.y == 10) << p.y;
      EXPECT_TRUE(p.z == 0 || p.z == 10 + 2e-5) << p.z;
    }
  // Every triangle has a corner moved by 3e-6 along x or by 1e-6 along y, or both.
  EXPECT_GT(sweep, 600 * 1e-6);
  EXPECT_LE(sweep, 600 * std::sqrt(3e-6 * 3e-6 + 1e-6 * 1e-6) * (1 + 1e-9));
  CTriangleArray same;
  meshtest::AddBox(same, 0, 10, 0, 10, 0, 10);
  EXPECT_EQ(mesh::SnapCoordinates(a, same, 5e-6), 0.0);
}

}  // namespace
