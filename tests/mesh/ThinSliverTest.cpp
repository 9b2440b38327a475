// Removal of the triangles thinner than the weld tolerance from closed surfaces.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "mesh/MeshSheets.h"
#include "mesh/MeshStitch.h"
#include "mesh/TriangleArray.h"
#include "support/MeshTestSupport.h"

namespace {

// The unit cube with its top face (z = 1) left to top; the other faces as two triangles each.
void AddCubeBelowTop(CTriangleArray& mesh, const std::function<void(CTriangleArray&)>& top) {
  const CPoint3D faces[5][4] = {{{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}},
                                {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}},
                                {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}},
                                {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}},
                                {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}};
  for (const auto& f : faces) {
    mesh.Add(f[0], f[1], f[2]);
    mesh.Add(f[0], f[2], f[3]);
  }
  top(mesh);
}

// The top face's corners, and a point at s along its diagonal c0-c2, h off it towards c1.
const CPoint3D c0(0, 0, 1), c1(1, 0, 1), c2(1, 1, 1), c3(0, 1, 1);
CPoint3D NearDiagonal(double s, double h) {
  return CPoint3D(s + h / std::sqrt(2.0), s - h / std::sqrt(2.0), 1);
}

TEST(ThinSlivers, NeedlesAndCapsGoWithTheSurfaceClosedAndTheVolumeKept) {
  const struct {
    const char* name;
    std::function<void(CTriangleArray&)> top;
    // Triangles after the removal.
    int triangles;
  } cases[] = {
      // A corner 2e-7 from c0 on the diagonal: two needles, collapsed with their short edge.
      {"needle",
       [](CTriangleArray& m) {
         const CPoint3D n(2e-7, 2e-7, 1);
         m.Add(c0, c1, n), m.Add(n, c1, c2), m.Add(c0, n, c3), m.Add(n, c2, c3);
       },
       12},
      // A corner 2e-7 beside the middle of the diagonal: the cap over it has the diagonal flipped.
      {"cap",
       [](CTriangleArray& m) {
         const CPoint3D v = NearDiagonal(0.5, 2e-7);
         m.Add(c2, v, c1), m.Add(v, c0, c1), m.Add(c2, c0, v), m.Add(c0, c2, c3);
       },
       14},
      // Two corners beside the diagonal: a cap over a cap, each flip making room for the next.
      {"two_caps",
       [](CTriangleArray& m) {
         const CPoint3D v1 = NearDiagonal(2.0 / 3.0, 2e-7), v2 = NearDiagonal(1.0 / 3.0, 1.5e-7);
         m.Add(c2, v1, c1), m.Add(v1, v2, c1), m.Add(v2, c0, c1);
         m.Add(c2, c0, v2), m.Add(c2, v2, v1), m.Add(c0, c2, c3);
       },
       16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CTriangleArray mesh;
    AddCubeBelowTop(mesh, c.top);
    ASSERT_TRUE(mesh::IsClosedSurface(mesh, false));
    ASSERT_GT(meshtest::CountThinTriangles(mesh, mesh::kWeldTolerance).exact, 0);
    EXPECT_TRUE(mesh::RemoveSlivers(mesh, 1e-10));
    EXPECT_EQ(mesh.GetSize(), c.triangles);
    EXPECT_TRUE(mesh::IsClosedSurface(mesh, false));
    EXPECT_TRUE(mesh::IsClosedSurface(mesh, false, true));
    const meshtest::SThinCount thin = meshtest::CountThinTriangles(mesh, mesh::kWeldTolerance);
    EXPECT_EQ(std::tuple(thin.exact, thin.asFloat, thin.turned), std::tuple(0, 0, 0));
    EXPECT_NEAR(meshtest::SignedVolume(mesh), 1.0, 1e-9);
  }
}

// A corner 2.4e-6 from a corner of a 100 mm cube, raised off its face: as floats the two meet, and
// collapsing them moves the volume by 7e-3 mm3, beyond a share of 1e-10 of it, so the sliver
// removal keeps them; but within what storing the changed triangles as floats moves it by, so
// that with that allowance they go together and the cube is stored closed.
TEST(ThinSlivers, CornersMeetingAsFloatsGoWithinTheRoundingOfFloats) {
  CTriangleArray mesh;
  const CPoint3D x(1 - 1e-8, 1 - 1e-8, 1 + 2e-8);
  AddCubeBelowTop(mesh, [&](CTriangleArray& m) {
    m.Add(c0, c1, x), m.Add(c1, c2, x), m.Add(c2, c3, x), m.Add(c3, c0, x);
  });
  for (int i = 0; i < mesh.GetSize(); ++i)
    for (auto& v : mesh[i].vertex) v = CPointXYZ(100 * v.x, 100 * v.y, 100 * v.z);
  mesh.ResetCaches();
  ASSERT_TRUE(mesh::IsClosedSurface(mesh, false));
  const double before = meshtest::SignedVolume(mesh);
  EXPECT_FALSE(mesh::RemoveSlivers(mesh, 1e-10));
  EXPECT_FALSE(mesh::IsClosedSurface(mesh, false, true));
  EXPECT_EQ(meshtest::SignedVolume(mesh), before);
  EXPECT_TRUE(mesh::RemoveSlivers(mesh, 1e-10, mesh::kDegenerateShift, mesh::ESliverKeep::shape, true));
  EXPECT_TRUE(mesh::IsClosedSurface(mesh, false, true));
  EXPECT_TRUE(mesh::IsClosedSurface(mesh, false));
  EXPECT_EQ(mesh.GetSize(), 12);
  EXPECT_GT(std::fabs(meshtest::SignedVolume(mesh) - before), 1e-10 * before);
  EXPECT_NEAR(meshtest::SignedVolume(mesh), 1e6, 1e-2);
}

// A repair that keeps triangles apart counts the crossing tests it takes against its bound: with
// none left it changes nothing; with enough it goes as without a bound, the tests it took counted.
TEST(ThinSlivers, ARepairKeptApartStopsWhereItsCrossingTestsRunOut) {
  auto needle = [](CTriangleArray& mesh) {
    AddCubeBelowTop(mesh, [](CTriangleArray& m) {
      const CPoint3D n(2e-7, 2e-7, 1);
      m.Add(c0, c1, n), m.Add(n, c1, c2), m.Add(c0, n, c3), m.Add(n, c2, c3);
    });
  };
  CTriangleArray bounded, free;
  needle(bounded), needle(free);
  mesh::CCrossTests none{0}, enough{1000000};
  mesh::RemoveSlivers(bounded, 1e-10, mesh::kDegenerateShift, mesh::ESliverKeep::apart, false, &none);
  EXPECT_EQ(bounded.GetSize(), 14);
  EXPECT_TRUE(mesh::IsClosedSurface(bounded, false));
  EXPECT_TRUE(
      mesh::RemoveSlivers(free, 1e-10, mesh::kDegenerateShift, mesh::ESliverKeep::apart, false, &enough));
  EXPECT_EQ(free.GetSize(), 12);
  EXPECT_TRUE(mesh::IsClosedSurface(free, false));
  EXPECT_LT(enough.left, 1000000);
}

// Two boxes over the unit square, one on the other: the lower one's top is a ridge along the
// diagonal (0, 0)-(1, 1), the corners off it 1e-8 lower; the upper one's bottom has the same corners
// 5e-9 higher, split along the other diagonal, so that it dips below the ridge. No edge can go
// within the shift, but flipping the dipping diagonal parts the boxes.
TEST(ThinSlivers, CrossingTrianglesWhoseEdgesCannotGoAreFlippedApart) {
  const double x[4] = {0, 1, 1, 0}, y[4] = {0, 0, 1, 1};
  const double d = 1e-8, e = 5e-9;
  // A box between the quads lower and upper (heights over the square's corners), each split along
  // the diagonal from corner 0 or 1.
  auto box = [&](CTriangleArray& mesh, const double(&lower)[4], int lowerSplit, const double(&upper)[4],
                 int upperSplit) {
    auto at = [&](int k, const double(&z)[4]) { return CPoint3D(x[k], y[k], z[k]); };
    auto quad = [&](const CPoint3D& a, const CPoint3D& b, const CPoint3D& c, const CPoint3D& f, int split) {
      if (split == 0)
        mesh.Add(a, b, c), mesh.Add(a, c, f);
      else
        mesh.Add(b, c, f), mesh.Add(b, f, a);
    };
    quad(at(0, upper), at(1, upper), at(2, upper), at(3, upper), upperSplit);
    quad(at(0, lower), at(3, lower), at(2, lower), at(1, lower), lowerSplit == 0 ? 0 : 1);
    for (int k = 0; k < 4; ++k) {
      const int n = (k + 1) % 4;
      quad(at(k, lower), at(n, lower), at(n, upper), at(k, upper), 0);
    }
  };
  const double floor[4] = {0, 0, 0, 0}, ridge[4] = {1, 1 - d, 1, 1 - d};
  const double above[4] = {1 + e, 1 - d + e, 1 + e, 1 - d + e}, roof[4] = {2, 2, 2, 2};
  CTriangleArray mesh;
  box(mesh, floor, 0, ridge, 0);
  box(mesh, above, 1, roof, 0);
  ASSERT_TRUE(mesh::CrossesItself(mesh));
  const double before = mesh::EnclosedVolume(mesh);
  ASSERT_TRUE(mesh::UntangleCrossings(mesh, 1e-10, 1e-7, mesh::ESliverKeep::volume));
  EXPECT_FALSE(mesh::CrossesItself(mesh));
  EXPECT_EQ(mesh.GetSize(), 24);
  EXPECT_NEAR(mesh::EnclosedVolume(mesh), before, 1e-8);
}

}  // namespace

// A closed shell of slivers far from the origin, as a union left it beside a mold: it encloses next
// to nothing, and its volume must not drown in the rounding of the large terms that cancel.
TEST(ThinSlivers, VolumeFarFromTheOriginIsNotRoundingNoise) {
  const CPoint3D corners[] = {{408.49689470078499, 57.324590410466996, 80.643456893861},
                              {407.93741817773497, 57.367490309198999, 80.625973252373996},
                              {404.23318236669502, 57.651521709687998, 80.510215882336993},
                              {410.90848912935598, 57.139676129327, 80.718819220366996},
                              {407.89399609364301, 57.370819639669996, 80.624616312235005}};
  const int faces[][3] = {{0, 1, 2}, {0, 3, 1}, {4, 0, 2}, {4, 3, 0}, {4, 2, 1}, {4, 1, 3}};
  CTriangleArray needle;
  for (const auto& f : faces) needle.Add(corners[f[0]], corners[f[1]], corners[f[2]]);
  needle.ResetCaches();
  EXPECT_LT(std::fabs(mesh::EnclosedVolume(needle)), 1e-12 * needle.GetBox().Volume());

  CTriangleArray cube;
  AddCubeBelowTop(cube, [](CTriangleArray& m) {
    m.Add(c0, c1, c2);
    m.Add(c0, c2, c3);
  });
  for (int i = 0; i < cube.GetSize(); ++i)
    for (auto& v : cube[i].vertex) v = v + CPoint3D(1000.3, -2000.7, 1500.1);
  EXPECT_NEAR(mesh::EnclosedVolume(cube), 1.0, 1e-12);
}
