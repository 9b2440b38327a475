// Exact orientation signs, and mesh booleans on touching, near-coincident, grid-split and turned
// boxes: every result closed and of the volume inclusion-exclusion gives.
#include <gtest/gtest.h>
#include <functional>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "RandomSolids.h"
#include "mesh/MeshBoolean.h"
#include "mesh/MeshSheets.h"
#include "mesh/MeshStitch.h"
#include "mesh/Predicates.h"
#include "mesh/SolidLocator.h"
#include "mesh/TriangleArray.h"
#include "support/MeshTestSupport.h"
#ifdef QM_TEST_CGAL
#include "support/CgalOracle.h"
#endif

namespace {

TEST(Predicates, SignsAreExactWhereTheFilterCannotTell) {
  const CPoint3D a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
  EXPECT_EQ(mesh::Orient3D(a, b, c, CPoint3D(0.3, 0.3, 1)), 1);
  EXPECT_EQ(mesh::Orient3D(a, b, c, CPoint3D(0.3, 0.3, -1e-300)), -1);
  EXPECT_EQ(mesh::Orient3D(a, c, b, CPoint3D(0.3, 0.3, 1)), -1);
  // Points on a line far from the origin: the plain determinant rounds to noise there.
  const double big = 1e15;
  const CPoint3D p(big, big, big), q(big + 1, big + 2, big + 3), r(big + 2, big + 4, big + 6);
  EXPECT_EQ(mesh::Orient3D(p, q, r, CPoint3D(0, 0, 0)), 0);
  EXPECT_EQ(mesh::Orient2D(0.5, 0.5, 12, 12, 24, 24), 0);
  // Points a few ulps off the line through (12, 12) and (24, 24): the filter cannot tell, the
  // exact sign must follow the offset.
  int disagree = 0;
  for (int i = 0; i < 64; ++i)
    for (int j = 0; j < 64; ++j) {
      const double px = 0.5 + i * std::ldexp(1.0, -53), py = 0.5 + j * std::ldexp(1.0, -53);
      const int s = mesh::Orient2D(px, py, 12, 12, 24, 24);
      disagree += s != mesh::Orient2DExact(px, py, 12, 12, 24, 24);
      EXPECT_EQ(s, (py > px) - (py < px)) << i << " " << j;
    }
  EXPECT_EQ(disagree, 0);
  // Coplanar points of a turned plane whose coordinates carry rounding: the exact sign is not 0.
  const CPoint3D u(0.1, 0.2, 0.3), v(0.4, 0.5, 0.6), w(0.7, 0.8, 0.9 + 1e-16);
  EXPECT_EQ(mesh::Orient3D(u, v, w, CPoint3D(1.0, 1.1, 1.2)),
            mesh::Orient3DExact(u, v, w, CPoint3D(1.0, 1.1, 1.2)));
}

#ifdef QM_TEST_CGAL
// Points on, or a rounding off, the planes of triangles whose coordinates run over six orders of
// magnitude with full mantissas: the filtered sign, the exact one and the sign of the value all
// agree with CGAL's exact orientation (the expansions grow to their largest here). So do those of
// points whose coordinates lie within one power of two, as a mold's do, where the differences
// are exact. So does the sign of points on, or a rounding off, the lines through two corners in
// the plane z = 0.
TEST(Predicates, SignsOfNearlyCoplanarPointsAgreeWithCgal) {
  std::mt19937_64 random(4242);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  auto coordinate = [&](int i) {
    return i < 3000 ? unit(random) * std::pow(10.0, 3.0 * unit(random)) : 384.0 + 127.0 * unit(random);
  };
  int zeros = 0, disagree = 0;
  for (int i = 0; i < 6000; ++i) {
    auto point = [&] { return CPoint3D(coordinate(i), coordinate(i), coordinate(i)); };
    CPoint3D a = point(), b = point(), c = point();
    const double s = unit(random), t = unit(random);
    CPoint3D d = a + Scale3D(b - a, s) + Scale3D(c - a, t);
    if (i % 3 == 1) d.z = std::nextafter(d.z, 1e300);
    // Corners on a grid of 2^-10 in a tilted plane, d = b + c - a exactly: coplanar where the
    // differences are exact, or a rounding off it.
    if (i >= 3000 && i % 5 == 2) {
      auto grid = [](CPoint3D& p) {
        p = CPoint3D(std::round(p.x * 1024) / 1024, std::round(p.y * 1024) / 1024,
                     std::round(p.z * 1024) / 1024);
      };
      grid(a);
      grid(b);
      grid(c);
      d = b + c - a;
      if (i % 4 == 0) d.y = std::nextafter(d.y, -1e300);
    }
    // In one plane of constant z: exactly coplanar, however the terms round.
    if (i % 7 == 0) b.z = c.z = d.z = a.z;
    const int expected = cgaloracle::Orientation(a, b, c, d);
    zeros += expected == 0;
    const double value = mesh::Orient3DValue(a, b, c, d);
    disagree += mesh::Orient3D(a, b, c, d) != expected || mesh::Orient3DExact(a, b, c, d) != expected ||
                (value > 0) - (value < 0) != expected;
    // a, b and p in the plane z = 0 with (0, 0, 1) above it: the side of the line a-b that p is on.
    CPoint3D p(a.x + s * (b.x - a.x), a.y + s * (b.y - a.y), 0);
    if (i % 3 == 1) p.y = std::nextafter(p.y, 1e300);
    const int side =
        cgaloracle::Orientation(CPoint3D(a.x, a.y, 0), CPoint3D(b.x, b.y, 0), p, CPoint3D(0, 0, 1));
    disagree += mesh::Orient2D(a.x, a.y, b.x, b.y, p.x, p.y) != side ||
                mesh::Orient2DExact(a.x, a.y, b.x, b.y, p.x, p.y) != side;
  }
  EXPECT_EQ(disagree, 0);
  EXPECT_GT(zeros, 0);
  EXPECT_EQ(
      cgaloracle::Orientation(CPoint3D(0, 0, 0), CPoint3D(1, 0, 0), CPoint3D(0, 1, 0), CPoint3D(0, 0, 1)), 1);
}
#endif

TEST(Predicates, ExactLocatorTellsInsideOutsideAndSurface) {
  CTriangleArray box;
  meshtest::AddBox(box, 0, 10, 0, 10, 0, 10);
  CExactSolidLocator locator(box);
  EXPECT_EQ(locator.Locate(CPoint3D(5, 5, 5)), CExactSolidLocator::inside);
  // On the diagonals of the faces every axis ray of a box meets an edge.
  EXPECT_EQ(locator.Locate(CPoint3D(3, 3, 3)), CExactSolidLocator::inside);
  EXPECT_EQ(locator.Locate(CPoint3D(1e-12, 5, 5)), CExactSolidLocator::inside);
  EXPECT_EQ(locator.Locate(CPoint3D(-1e-12, 5, 5)), CExactSolidLocator::outside);
  EXPECT_EQ(locator.Locate(CPoint3D(0, 5, 5)), CExactSolidLocator::onSurface);
  EXPECT_EQ(locator.Locate(CPoint3D(10, 10, 10)), CExactSolidLocator::onSurface);
  EXPECT_EQ(locator.Locate(CPoint3D(10.0005, 5, 5)), CExactSolidLocator::outside);
}

using meshtest::CBoxSpan;

double Overlap(const CBoxSpan& a, const CBoxSpan& b) {
  double v = 1.0;
  for (int k = 0; k < 3; ++k) v *= std::max(0.0, std::min(a.hi[k], b.hi[k]) - std::max(a.lo[k], b.lo[k]));
  return v;
}

// The operation through the welded pieces alone, the steps it falls back to.
bool RunPieces(const CTriangleArray& a, const CTriangleArray& b, int op, CMeshSolidList& result) {
  CMeshBoolean boolean;
  boolean.operandA.Assign(a);
  boolean.operandB.Assign(b);
  boolean.operation = op;
  boolean.singleSolid = 0;
  if (boolean.Prepare() != EMeshStatus::ok || boolean.SelectPieces() != EMeshStatus::ok ||
      boolean.Assemble() != EMeshStatus::ok)
    return false;
  result.swap(boolean.solids);
  return true;
}

// Turns the mesh about z by 30 degrees, then about x by 20 degrees.
void Turn(CTriangleArray& mesh) {
  const double a = 30 * 3.141592653589793 / 180, b = 20 * 3.141592653589793 / 180;
  for (int i = 0; i < mesh.GetSize(); ++i) {
    CTriangle3D& t = mesh[i];
    for (CPointXYZ& p : t.vertex) {
      const CPoint3D r(p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a), p.z);
      p = CPoint3D(r.x, r.y * std::cos(b) - r.z * std::sin(b), r.y * std::sin(b) + r.z * std::cos(b));
    }
    t.ResetCache();
  }
  mesh.ResetCaches();
}

float AsFloat(double v) { return static_cast<float>(v); }

struct CContactCase {
  std::string name;
  CBoxSpan a, b;
  int gridA = 1, gridB = 1;
  bool turned = false;
  // Solids of the union with one solid per shell (touching along an edge or a corner gives two).
  size_t unionShells = 1;
  // Faces 1e-6 or 1e-5 apart: the exact result has triangles thinner than the weld tolerance.
  bool slivers = false;
  // The boxes whose volumes decide, when they differ from a and b (faces one plane apart).
  bool decided = false;
  CBoxSpan decideA{}, decideB{};
};

std::vector<CContactCase> ContactCases() {
  std::vector<CContactCase> cases;
  const CBoxSpan cube{{0, 0, 0}, {10, 10, 10}};
  // Offsets along each axis from 1e-12 to 1e-3, both ways, of a box half over the cube. Faces
  // closer than 5e-7 are brought into one plane; farther ones stay apart as they are.
  for (int axis = 0; axis < 3; ++axis)
    for (int e = -12; e <= -3; ++e)
      for (int sign : {1, -1}) {
        CContactCase c;
        const double d = sign * std::pow(10.0, e);
        c.name = "offset_" + std::to_string(axis) + (sign > 0 ? "_plus_1e" : "_minus_1e") + std::to_string(e);
        c.a = cube;
        c.b = {{5, 0, 0}, {15, 10, 10}};
        c.b.lo[axis] += d, c.b.hi[axis] += d;
        c.slivers = axis != 0 && std::fabs(d) > 5e-7 && std::fabs(d) < 1e-4;
        if (std::fabs(d) < 5e-7 && axis != 0) {
          c.decided = true;
          c.decideA = cube;
          c.decideB = {{5, 0, 0}, {15, 10, 10}};
        }
        cases.push_back(c);
      }
  // A float round trip of 10.1 against the same box in doubles shifted by 5.
  {
    CContactCase c;
    c.name = "float_against_double";
    const double f = AsFloat(10.1);
    c.a = {{0, 0, 0}, {f, f, f}};
    c.b = {{5, 0, 0}, {15.1, 10.1, 10.1}};
    c.decided = true;
    c.decideA = c.a;
    c.decideB = {{5, 0, 0}, {15.1, f, f}};
    cases.push_back(c);
  }
  const CBoxSpan unit{{0, 0, 0}, {1, 1, 1}};
  const std::pair<const char*, CBoxSpan> gridCases[] = {
      {"grid_half_shifted", {{0.5, 0, 0}, {1.5, 1, 1}}},
      {"grid_face_contact", {{1, 0, 0}, {2, 1, 1}}},
      {"grid_quarter_on_floor", {{0.5, 0.5, 0}, {1.5, 1.5, 1}}},
      {"grid_inner_strip", {{0.25, 0, 0.25}, {0.75, 1, 0.75}}},
      {"grid_same", unit},
  };
  for (const auto& [name, b] : gridCases)
    for (int gridA : {1, 2})
      for (int gridB : {2, 3}) {
        CContactCase c;
        c.name = std::string(name) + "_" + std::to_string(gridA) + "x" + std::to_string(gridB);
        c.a = unit, c.b = b, c.gridA = gridA, c.gridB = gridB;
        cases.push_back(c);
      }
  const std::pair<const char*, CBoxSpan> touching[] = {
      {"shared_face", {{10, 0, 0}, {20, 10, 10}}},  {"shared_part_of_face", {{10, 2, 2}, {20, 8, 8}}},
      {"shared_edge", {{10, 10, 0}, {20, 20, 10}}}, {"shared_vertex", {{10, 10, 10}, {20, 20, 20}}},
      {"same_base", {{5, 2, 0}, {15, 8, 10}}},      {"half_shifted", {{5, 0, 0}, {15, 10, 10}}},
      {"same", {{0, 0, 0}, {10, 10, 10}}},
  };
  for (bool turned : {false, true})
    for (const auto& [name, b] : touching) {
      CContactCase c;
      c.name = std::string(turned ? "turned_" : "") + name;
      c.a = cube, c.b = b, c.turned = turned;
      const std::string n = name;
      c.unionShells = n == "shared_edge" || n == "shared_vertex" ? 2 : 1;
      cases.push_back(c);
    }
  return cases;
}

// How the two close corners p and q of BoxWithCloseCorners meet.
enum class ECloseCorners {
  // q splits a fan triangle of p: an edge p-q.
  split,
  // The same, with the triangle p, c0, q giving way to three triangles meeting at a corner 0.01
  // above it, so that p and q have c0 as a neighbour in common without a triangle of the three.
  capped,
  // p and q on either side of the face's diagonal c0-c2, opposite each other across it: no edge.
  across,
};

// A box from lo to lo + 10 whose top face is fanned from its centre p, with a corner
// q = p + offset: p and q run together as floats when the offset is below their rounding.
void BoxWithCloseCorners(CTriangleArray& mesh, double lo, const CPoint3D& offset, ECloseCorners shape) {
  const double hi = lo + 10;
  meshtest::AddBox(mesh, lo, hi, lo, hi, lo, hi);
  mesh.RemoveAt(3);
  mesh.RemoveAt(2);
  const CPoint3D c[4] = {{lo, lo, hi}, {hi, lo, hi}, {hi, hi, hi}, {lo, hi, hi}};
  CPoint3D p(lo + 5, lo + 5, hi), q = p + offset;
  if (shape == ECloseCorners::across) {
    p = p - offset;
    mesh.Add(c[0], c[1], p);
    mesh.Add(c[1], c[2], p);
    mesh.Add(c[0], p, c[2]);
    mesh.Add(c[0], c[2], q);
    mesh.Add(c[2], c[3], q);
    mesh.Add(c[3], c[0], q);
    return;
  }
  if (shape == ECloseCorners::capped) {
    const CPoint3D r((p.x + c[0].x + q.x) / 3, (p.y + c[0].y + q.y) / 3, hi + 0.01);
    mesh.Add(r, p, c[0]);
    mesh.Add(r, c[0], q);
    mesh.Add(r, q, p);
  } else {
    mesh.Add(p, c[0], q);
  }
  mesh.Add(c[0], c[1], q);
  mesh.Add(c[1], p, q);
  for (int k = 1; k < 4; ++k) mesh.Add(p, c[k], c[(k + 1) % 4]);
}

TEST(FloatSlivers, CornersThatMeetAsFloatsBecomeOneUnlessTheVolumeWouldMove) {
  const struct {
    const char* name;
    double lo;
    CPoint3D offset;
    ECloseCorners shape;
    bool removed;
    // Triangles the removal takes away.
    int gone;
  } cases[] = {
      // In the face's plane, 2e-6 apart at 300: one corner, the same volume.
      {"flat_at_300", 300, {2e-6, 1e-6, 0}, ECloseCorners::split, true, 2},
      // 4e-7 above the face at 10: a float keeps no such bump, and removing it would move the
      // volume by more than the result's accuracy; the solid stays as it is.
      {"bump_at_10", 0, {1e-7, 0, 4e-7}, ECloseCorners::split, false, 0},
      // The same corners under a cap: the cap's two triangles that fold onto each other go with
      // the edge's two, and the cap's corner with them.
      {"capped_at_300", 300, {2e-6, 1e-6, 0}, ECloseCorners::capped, true, 4},
      // 2e-6 apart across the diagonal: the diagonal turns into p-q and goes with its two triangles.
      {"across_at_300", 300, {-1e-6, 1e-6, 0}, ECloseCorners::across, true, 2},
  };
  for (const auto& c : cases) {
    CTriangleArray mesh;
    BoxWithCloseCorners(mesh, c.lo, c.offset, c.shape);
    ASSERT_TRUE(mesh::IsClosedSurface(mesh, false)) << c.name;
    EXPECT_FALSE(mesh::IsClosedSurface(mesh, false, true)) << c.name;
    const double volume = meshtest::SignedVolume(mesh);
    const int triangles = mesh.GetSize();
    EXPECT_EQ(mesh::RemoveSlivers(mesh, 1e-10), c.removed) << c.name;
    EXPECT_EQ(mesh.GetSize(), triangles - c.gone) << c.name;
    EXPECT_TRUE(mesh::IsClosedSurface(mesh, false)) << c.name;
    EXPECT_EQ(mesh::IsClosedSurface(mesh, false, true), c.removed) << c.name;
    EXPECT_NEAR(meshtest::SignedVolume(mesh), volume, 1e-10 * volume) << c.name;
  }
}

TEST(Snapping, CoordinatesOfBTakeTheNearestValueOfAOnTheirAxis) {
  // A's coordinates on x; its corners lie far from B's, so that only the axes snap.
  const double valuesA[] = {1.0, 2.0, 2.0 + std::ldexp(1.0, -20), 3.0, 3.0 + 6e-7, -1.0};
  const struct {
    double x, expected;
  } cases[] = {
      {1.0 + 3e-7, 1.0},
      {1.0 - 4.9e-7, 1.0},
      {1.0 + 6e-7, 1.0 + 6e-7},
      // Halfway between two values: the one above.
      {2.0 + std::ldexp(1.0, -21), 2.0 + std::ldexp(1.0, -20)},
      {3.0 + 2.5e-7, 3.0},
      {3.0 + 3.5e-7, 3.0 + 6e-7},
      {-1.0 - 3e-7, -1.0},
      {-1.0 + 5.5e-7, -1.0 + 5.5e-7},
  };
  CMeshBoolean boolean;
  for (double x : valuesA) boolean.operandA.Add(CPoint3D(x, 0, 0), CPoint3D(x, 1, 0), CPoint3D(x, 0, 1));
  for (const auto& c : cases)
    boolean.operandB.Add(CPoint3D(c.x, 50, 60), CPoint3D(c.x, 51, 60), CPoint3D(c.x, 50, 61));
  boolean.SnapOperands();
  for (size_t i = 0; i < std::size(cases); ++i)
    for (const CPointXYZ& v : boolean.operandB[static_cast<int>(i)].vertex) {
      EXPECT_EQ(v.x, cases[i].expected) << i;
      EXPECT_TRUE(v.y == 50 || v.y == 51) << i;
    }
}

TEST(Snapping, CornersOfSlantedFacesKeepTheirCoordinates) {
  // A's coordinate 1 on x; B's corners 3e-7 beside it on x, far from A's corners. A triangle square
  // to x moves onto it; a slanted one would tilt and stays, and so do the corners a square one
  // shares with it.
  CMeshBoolean boolean;
  boolean.operandA.Add(CPoint3D(1, 0, 0), CPoint3D(1, 1, 0), CPoint3D(1, 0, 1));
  const double x = 1 + 3e-7;
  boolean.operandB.Add(CPoint3D(x, 50, 60), CPoint3D(x, 51, 60), CPoint3D(x, 50, 61));
  boolean.operandB.Add(CPoint3D(x, 70, 60), CPoint3D(x + 1, 71, 60), CPoint3D(x, 70, 61));
  boolean.operandB.Add(CPoint3D(x, 80, 60), CPoint3D(x, 81, 60), CPoint3D(x, 80, 61));
  boolean.operandB.Add(CPoint3D(x, 80, 60), CPoint3D(x, 80, 61), CPoint3D(x - 1, 81, 60));
  boolean.SnapOperands();
  const double expected[4][3] = {{1, 1, 1}, {x, x + 1, x}, {x, 1, x}, {x, x, x - 1}};
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(boolean.operandB[i].vertex[k].x, expected[i][k]) << i << " " << k;
}

TEST(Snapping, CornersNearALoneCornerOfAMoveOntoItWhereTheirTrianglesKeepTheirPlace) {
  // A's corners lie 10 apart; B's first corner lies 1e-5 beside A's corner (10, 0, 0).
  const CPoint3D near(10, 1e-5, 0), at(10, 0, 0);
  const struct {
    const char* name;
    bool nearCorners;
    CPoint3D second, third;
    // A has another corner 4e-5 from B's.
    bool crowded;
    bool moves;
  } cases[] = {
      {"lone", true, {5, 5, 3}, {5, 3, 5}, false, true},
      {"not_asked", false, {5, 5, 3}, {5, 3, 5}, false, false},
      {"crowded", true, {5, 5, 3}, {5, 3, 5}, true, false},
      // A triangle 1e-3 across would turn by 1e-2.
      {"small_triangle", true, {10.001, 1e-5, 0}, {10, 1e-5, 0.001}, false, false},
      // Two corners of one triangle would become one.
      {"two_onto_one", true, {10, 0, 1e-5}, {5, 5, 3}, false, false},
  };
  for (const auto& c : cases) {
    CMeshBoolean boolean;
    boolean.operandA.Add(at, CPoint3D(0, 10, 0), CPoint3D(0, 0, 10));
    if (c.crowded) boolean.operandA.Add(CPoint3D(10, 5e-5, 0), CPoint3D(0, 10, 1), CPoint3D(0, 1, 10));
    boolean.operandB.Add(near, c.second, c.third);
    boolean.SnapOperands(c.nearCorners);
    auto same = [](const CPointXYZ& p, const CPoint3D& q) { return p.x == q.x && p.y == q.y && p.z == q.z; };
    EXPECT_TRUE(same(boolean.operandB[0].vertex[0], c.moves ? at : near)) << c.name;
    EXPECT_TRUE(same(boolean.operandB[0].vertex[1], c.second)) << c.name;
  }
}

TEST(Stitch, MarkedTrianglesPassAsTheyStandInPolygonOrder) {
  const double tolerance = 4e-7;
  mesh::CStitchPolygons polygons;
  // A square, a marked triangle with a corner 1e-8 from the square's, a marked sliver thinner
  // than the tolerance, and an unmarked triangle with that same near corner.
  polygons.Add({CPoint3D(0, 0, 0), CPoint3D(1, 0, 0), CPoint3D(1, 1, 0), CPoint3D(0, 1, 0)});
  const CPoint3D near(1 + 1e-8, 0, 0);
  polygons.AddTriangle(near, CPoint3D(2, 0, 0), CPoint3D(2, 1, 0), true);
  polygons.AddTriangle(CPoint3D(3, 0, 0), CPoint3D(5, 0, 0), CPoint3D(4, 1e-7, 0), true);
  polygons.AddTriangle(near, CPoint3D(2, -1, 0), CPoint3D(2, 0, 0), false);
  ASSERT_EQ(polygons.Count(), 4u);
  CTriangleArray out;
  mesh::StitchPolygons(polygons, tolerance, out);
  ASSERT_EQ(out.GetSize(), 5);
  // The marked triangles keep their corners' bits, the sliver too; the unmarked one is welded
  // onto the square's corner.
  EXPECT_EQ(out[2].vertex[0].x, near.x);
  EXPECT_EQ(out[2].vertex[2].y, 1.0);
  EXPECT_EQ(std::tuple(out[3].vertex[0].x, out[3].vertex[1].x, out[3].vertex[2].y),
            std::tuple(3.0, 5.0, 1e-7));
  EXPECT_EQ(out[4].vertex[0].x, 1.0);
  EXPECT_EQ(out[4].vertex[1].y, -1.0);
}

// A bar whose far end face holds a sliver thinner than the weld tolerance, as a boolean leaves
// them, united with a box at its other end: the end face passes around the welding as it stands,
// the sliver with it, and the first weld already gives the closed result.
TEST(Stitch, AFarSliverPassesWithItsNeighbours) {
  CTriangleArray bar;
  const auto quad = [&](const CPoint3D& a, const CPoint3D& b, const CPoint3D& c, const CPoint3D& d) {
    bar.Add(a, b, c), bar.Add(a, c, d);
  };
  // Long faces split at x = 50, so that the far end's corners are shared with no near triangle.
  for (const auto& [x0, x1] : {std::pair(0.0, 50.0), std::pair(50.0, 100.0)}) {
    quad(CPoint3D(x0, 0, 0), CPoint3D(x0, 10, 0), CPoint3D(x1, 10, 0), CPoint3D(x1, 0, 0));
    quad(CPoint3D(x0, 0, 10), CPoint3D(x1, 0, 10), CPoint3D(x1, 10, 10), CPoint3D(x0, 10, 10));
    quad(CPoint3D(x0, 0, 0), CPoint3D(x1, 0, 0), CPoint3D(x1, 0, 10), CPoint3D(x0, 0, 10));
    quad(CPoint3D(x0, 10, 0), CPoint3D(x0, 10, 10), CPoint3D(x1, 10, 10), CPoint3D(x1, 10, 0));
  }
  quad(CPoint3D(0, 0, 0), CPoint3D(0, 0, 10), CPoint3D(0, 10, 10), CPoint3D(0, 10, 0));
  // The end face x = 100 split along its diagonal with a corner 1.4e-7 beside it, apart also as
  // floats.
  const CPoint3D q0(100, 0, 0), q1(100, 10, 0), q2(100, 10, 10), q3(100, 0, 10),
      c(100, 0.01 + 1e-7, 0.01 - 1e-7);
  bar.Add(q0, q1, c), bar.Add(q1, q2, c), bar.Add(q0, c, q2), bar.Add(q0, q2, q3);
  ASSERT_TRUE(mesh::IsClosedSurface(bar, false));
  CTriangleArray box;
  meshtest::AddBox(box, -1, 5, 2, 8, 2, 8);
  CMeshBoolean boolean;
  CMeshSolidList result;
  ASSERT_TRUE(boolean.Union(bar, box, result, false));
  EXPECT_EQ(boolean.weldPasses, 1);
  ASSERT_EQ(result.size(), 1u);
  EXPECT_TRUE(meshtest::IsClosedOriented(*result[0], "bar_with_sliver"));
  EXPECT_NEAR(meshtest::SignedVolume(*result[0]), 10000.0 + 36.0, 1e-9);
}

TEST(Stitch, ClosedSurfaceCheckHoldsOverManyShells) {
  // A thousand tetrahedra: as many corners as triangles, more than a single shell would have.
  CTriangleArray mesh;
  for (int i = 0; i < 1000; ++i) {
    const CPoint3D o((i % 10) * 3.0, (i / 10 % 10) * 3.0, (i / 100) * 3.0);
    const CPoint3D a = o, b = o + CPoint3D(1, 0, 0), c = o + CPoint3D(0, 1, 0), d = o + CPoint3D(0, 0, 1);
    mesh.Add(a, c, b), mesh.Add(a, b, d), mesh.Add(b, c, d), mesh.Add(c, a, d);
  }
  EXPECT_TRUE(mesh::IsClosedSurface(mesh, false));
  EXPECT_TRUE(mesh::IsClosedSurface(mesh, false, true));
  CTriangleArray open;
  for (int i = 0; i + 1 < mesh.GetSize(); ++i)
    open.Add(mesh[i].vertex[0], mesh[i].vertex[1], mesh[i].vertex[2]);
  EXPECT_FALSE(mesh::IsClosedSurface(open, true));
  // A face and its reverse added: its edges run twice each way, allowed only where touching is.
  mesh.Add(mesh[5].vertex[0], mesh[5].vertex[1], mesh[5].vertex[2]);
  mesh.Add(mesh[5].vertex[2], mesh[5].vertex[1], mesh[5].vertex[0]);
  EXPECT_FALSE(mesh::IsClosedSurface(mesh, false));
  EXPECT_TRUE(mesh::IsClosedSurface(mesh, true));
}

TEST(Stitch, FarTrianglesPassedAroundTheWeldingGiveTheSameResult) {
  CTriangleArray body, sphere;
  meshtest::AddFuselage(body, 0, 400, 35, 45, 40, 24);
  meshtest::AddSphere(sphere, CPoint3D(200.3, 31.7, 10.9), 25.0, 16, 32);
  for (int op = CMeshBoolean::kUnion; op <= CMeshBoolean::kIntersect; ++op) {
    CTriangleArray results[2];
    for (bool passFar : {false, true}) {
      CMeshBoolean boolean;
      boolean.operandA.Assign(body);
      boolean.operandB.Assign(sphere);
      boolean.operation = op;
      ASSERT_EQ(boolean.Prepare(), EMeshStatus::ok);
      ASSERT_EQ(boolean.SelectPieces(1, passFar), EMeshStatus::ok);
      results[passFar ? 1 : 0].Assign(boolean.output);
    }
    ASSERT_GT(results[0].GetSize(), 0) << op;
    ASSERT_EQ(results[0].GetSize(), results[1].GetSize()) << op;
    EXPECT_TRUE(mesh::IsClosedSurface(results[1], true)) << op;
    int differ = 0;
    for (int i = 0; i < results[0].GetSize(); ++i)
      for (int k = 0; k < 3; ++k)
        differ += results[0][i].vertex[k].ManhattanDistance(results[1][i].vertex[k]) != 0.0;
    EXPECT_EQ(differ, 0) << op;
  }
}

// Two 10 mm cubes side by side along x, the second moved by (0, dy, dz): sharing an edge
// (dy = 10) or a corner (dy = dz = 10).
void AddCubesTouching(CTriangleArray& mesh, double dy, double dz) {
  meshtest::AddBox(mesh, 0, 10, 0, 10, 0, 10);
  meshtest::AddBox(mesh, 10, 20, dy, dy + 10, dz, dz + 10);
}

// The distinct corners of the mesh.
size_t CornerCount(const CTriangleArray& mesh) {
  std::vector<std::array<double, 3>> corners;
  for (int i = 0; i < mesh.GetSize(); ++i)
    for (const CPointXYZ& p : mesh[i].vertex) corners.push_back({p.x, p.y, p.z});
  std::sort(corners.begin(), corners.end());
  return static_cast<size_t>(std::unique(corners.begin(), corners.end()) - corners.begin());
}

TEST(TouchingSheets, CubesSharingAnEdgeOrACornerAreSetApartIntoTheirOwnCubes) {
  const struct {
    const char* name;
    double dy, dz;
    size_t cornersBefore, cornersAfter;
  } cases[] = {
      // The second cube's two corners on the edge moved, and its 8 edges from them to corners
      // that stay split near the moved ends.
      {"shared_edge", 10, 0, 14, 14 + 2 + 8},
      // Its corner moved, and its 5 edges from there split.
      {"shared_corner", 10, 10, 15, 15 + 1 + 5},
  };
  for (const auto& c : cases) {
    CTriangleArray mesh;
    AddCubesTouching(mesh, c.dy, c.dz);
    ASSERT_TRUE(mesh::IsClosedSurface(mesh, true)) << c.name;
    EXPECT_FALSE(mesh::IsClosedManifold(mesh)) << c.name;
    ASSERT_EQ(CornerCount(mesh), c.cornersBefore) << c.name;
    ASSERT_TRUE(mesh::SeparateTouchingSheets(mesh, 1e-12)) << c.name;
    EXPECT_TRUE(mesh::IsClosedManifold(mesh)) << c.name;
    ExpectClosedManifold(mesh, c.name);
    EXPECT_TRUE(mesh::IsClosedSurface(mesh, false, true)) << c.name << ": apart as floats too";
    EXPECT_EQ(CornerCount(mesh), c.cornersAfter) << c.name;
    // Each copy moved into its own cube, not across into the other or out of both.
    for (int i = 0; i < mesh.GetSize(); ++i)
      for (const CPointXYZ& p : mesh[i].vertex) {
        const bool first = p.x <= 10 && p.y <= 10 && p.z <= 10 && p.x >= 0 && p.y >= 0 && p.z >= 0;
        const bool second = p.x >= 10 && p.y >= c.dy && p.z >= c.dz;
        EXPECT_TRUE(first || second) << c.name << " " << p.x << " " << p.y << " " << p.z;
      }
    // Only narrow strips around the moved corners turn.
    EXPECT_NEAR(meshtest::SignedVolume(mesh), 2000.0, 1e-12 * 2000.0) << c.name;
    EXPECT_LE(meshtest::SignedVolume(mesh), 2000.0) << c.name;
  }
}

TEST(TouchingSheets, ATriangleOnItsReverseGoesAndUnpairableSheetsStayAsTheyAre) {
  // A face and its reverse lying on it enclose nothing: both go, the box is left.
  CTriangleArray mesh;
  meshtest::AddBox(mesh, 0, 10, 0, 10, 0, 10);
  mesh.Add(mesh[5].vertex[0], mesh[5].vertex[1], mesh[5].vertex[2]);
  mesh.Add(mesh[5].vertex[2], mesh[5].vertex[1], mesh[5].vertex[0]);
  ASSERT_TRUE(mesh::IsClosedSurface(mesh, true));
  EXPECT_FALSE(mesh::IsClosedManifold(mesh));
  ASSERT_TRUE(mesh::SeparateTouchingSheets(mesh, 1e-10));
  EXPECT_EQ(mesh.GetSize(), 12);
  ExpectClosedManifold(mesh, "box_without_fin");
  EXPECT_NEAR(meshtest::SignedVolume(mesh), 1000.0, 1e-9);
  // A flat fin on the edge from a to b, its two sides triangulated differently: both sides lie
  // in one half-plane of that edge, so they pair with nothing.
  const CPoint3D a(0, 0, 0), b(10, 0, 0), e(10, 0, -5), f(0, 0, -5);
  mesh.Add(a, b, e), mesh.Add(a, e, f), mesh.Add(b, a, f), mesh.Add(b, f, e);
  ASSERT_TRUE(mesh::IsClosedSurface(mesh, true));
  CTriangleArray copy;
  copy.Assign(mesh);
  EXPECT_FALSE(mesh::SeparateTouchingSheets(mesh, 1e-10));
  ASSERT_EQ(mesh.GetSize(), copy.GetSize());
  for (int i = 0; i < mesh.GetSize(); ++i)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(mesh[i].vertex[k].ManhattanDistance(copy[i].vertex[k]), 0.0);
  // An open surface has nothing to pair.
  CTriangleArray open;
  meshtest::AddBox(open, 0, 10, 0, 10, 0, 10);
  open.RemoveAt(0);
  EXPECT_FALSE(mesh::SeparateTouchingSheets(open, 1e-10));
  EXPECT_FALSE(mesh::IsClosedManifold(open));
}

// Surfaces whose triangles cross or only touch, checked against CGAL's self-intersection test
// where it is there: a box, a box with a fin poking through its top, two triangles with a common
// corner, one reaching through the other or lying clear of it, and two folded together on an edge.
TEST(TouchingSheets, CrossingTrianglesAreFoundByExactOrientations) {
  const CPoint3D o(0, 0, 0), x(10, 0, 0), y(0, 10, 0);
  struct CCase {
    const char* name;
    std::vector<std::array<CPoint3D, 3>> extra;
    bool crosses;
  };
  const CCase cases[] = {
      {"box", {}, false},
      {"fin_through_top", {{CPoint3D(2, 2, 5), CPoint3D(8, 2, 5), CPoint3D(5, 3, 15)}}, true},
      {"corner_reaching_through", {{o, x, y}, {o, CPoint3D(3, 3, -1), CPoint3D(3, 3, 1)}}, true},
      {"corner_clear", {{o, x, y}, {o, CPoint3D(-3, -3, -1), CPoint3D(-3, -4, 1)}}, false},
      {"edge_folded_apart", {{o, x, y}, {x, o, CPoint3D(5, -5, 1e-9)}}, false},
      // Triangles lying in one plane.
      {"plane_overlapping", {{o, x, y}, {CPoint3D(1, 1, 0), CPoint3D(12, 1, 0), CPoint3D(1, 12, 0)}}, true},
      {"plane_inside", {{o, x, y}, {CPoint3D(1, 1, 0), CPoint3D(2, 1, 0), CPoint3D(1, 2, 0)}}, true},
      {"plane_touching_corner", {{o, x, y}, {CPoint3D(5, 5, 0), CPoint3D(9, 9, 0), CPoint3D(5, 9, 0)}}, true},
      {"plane_apart", {{o, x, y}, {CPoint3D(6, 6, 0), CPoint3D(9, 9, 0), CPoint3D(6, 9, 0)}}, false},
      {"plane_corner_overlapping", {{o, x, y}, {o, CPoint3D(10, 5, 0), CPoint3D(5, 10, 0)}}, true},
      {"plane_corner_apart", {{o, x, y}, {o, CPoint3D(-10, -1, 0), CPoint3D(-1, -10, 0)}}, false},
      {"plane_edge_folded", {{o, x, y}, {x, o, CPoint3D(5, 5, 0)}}, true},
      {"plane_edge_flat", {{o, x, y}, {x, o, CPoint3D(5, -5, 0)}}, false},
      {"same_corners_reversed", {{o, x, y}, {y, x, o}}, true},
  };
  for (const CCase& c : cases) {
    CTriangleArray mesh;
    if (c.extra.empty() || c.name[0] == 'f') meshtest::AddBox(mesh, 0, 10, 0, 10, 0, 10);
    for (const auto& t : c.extra) mesh.Add(t[0], t[1], t[2]);
    EXPECT_EQ(mesh::CrossesItself(mesh), c.crosses) << c.name;
#ifdef QM_TEST_CGAL
    EXPECT_EQ(!cgaloracle::SelfIntersections(mesh).empty(), c.crosses) << c.name;
#endif
  }
}

#ifdef QM_TEST_CGAL
namespace {
// Pairs of triangles whose corners point() gives, with no, one or two corners in common: as CGAL's
// self-intersection test finds them. Both answers come up often with every number of common
// corners.
void ExpectPairsMeetAsCgalFinds(const std::function<CPoint3D()>& point) {
  auto flat = [](const CPoint3D& a, const CPoint3D& b, const CPoint3D& c) {
    CPoint3D n;
    Cross3D(n, b - a, c - a);
    return n.x == 0 && n.y == 0 && n.z == 0;
  };
  int meeting = 0, runs = 0;
  for (int run = 0; run < 3000; ++run) {
    const CPoint3D a = point(), b = point(), c = point();
    if (flat(a, b, c)) continue;
    CPoint3D d = point(), e = point(), f = point();
    if (run % 3 == 1) d = a;
    if (run % 3 == 2) d = b, e = a;
    if (flat(d, e, f)) continue;
    int common = 0;
    for (const CPoint3D& p : {a, b, c})
      for (const CPoint3D& q : {d, e, f}) common += p.ManhattanDistance(q) == 0.0;
    // Two corners in common must be run the other way round for one surface.
    if (common != run % 3) continue;
    CTriangleArray pair;
    pair.Add(a, b, c);
    pair.Add(d, e, f);
    const bool crosses = !cgaloracle::SelfIntersections(pair).empty();
    ASSERT_EQ(mesh::CrossesItself(pair), crosses) << run;
    meeting += crosses, ++runs;
  }
  EXPECT_GT(runs, 1500);
  EXPECT_GT(meeting, runs / 10);
  EXPECT_LT(meeting, runs - runs / 10);
}
}  // namespace

// In one slanted plane on a coarse grid, so that corners, edges and lines meet often.
TEST(TouchingSheets, TrianglesInOnePlaneMeetAsCgalFindsThem) {
  std::mt19937 rng(17);
  std::uniform_int_distribution<int> coordinate(0, 4);
  ExpectPairsMeetAsCgalFinds([&] {
    const double u = coordinate(rng), v = coordinate(rng);
    return CPoint3D(u, v, 3 * u - 2 * v + 1);
  });
}

// On a coarse grid in space, so that corners lie in the other's plane and on its edges often.
TEST(TouchingSheets, TrianglesInSpaceMeetAsCgalFindsThem) {
  std::mt19937 rng(29);
  std::uniform_int_distribution<int> coordinate(0, 2);
  ExpectPairsMeetAsCgalFinds(
      [&] { return CPoint3D(coordinate(rng), coordinate(rng), 0.5 * coordinate(rng)); });
}
#endif

TEST(TouchingSheets, BooleanResultsThatTouchThemselvesComeOutAsClosedManifolds) {
  // Cubes sharing an edge or a corner united into one solid; a block with two bays cut from
  // opposite sides whose corners meet, leaving one ring that touches itself along an edge.
  {
    for (const auto& [name, dy, dz] : {std::tuple{"edge", 10.0, 0.0}, std::tuple{"corner", 10.0, 10.0}}) {
      CTriangleArray both, a, b;
      AddCubesTouching(both, dy, dz);
      for (int i = 0; i < 12; ++i) a.Add(both[i].vertex[0], both[i].vertex[1], both[i].vertex[2]);
      for (int i = 12; i < 24; ++i) b.Add(both[i].vertex[0], both[i].vertex[1], both[i].vertex[2]);
      CMeshBoolean boolean;
      CMeshSolidList result;
      ASSERT_TRUE(boolean.Union(a, b, result, true)) << name;
      ASSERT_EQ(result.size(), 1u) << name;
      ExpectClosedManifold(*result[0], std::string("union_touching_") + name);
      EXPECT_NEAR(meshtest::SignedVolume(*result[0]), 2000.0, 1e-10 * 2000.0) << name;
    }
  }
  CTriangleArray block, bayX, bayY;
  meshtest::AddBox(block, 0, 30, -10, 20, 0, 10);
  meshtest::AddBox(bayX, 10, 20, 0, 10, -5, 15);
  meshtest::AddBox(bayY, -5, 10, 10, 25, -5, 15);
  CMeshBoolean boolean;
  CMeshSolidList once, twice;
  ASSERT_TRUE(boolean.Subtract(block, bayX, once, false));
  ASSERT_EQ(once.size(), 1u);
  ASSERT_TRUE(boolean.Subtract(*once[0], bayY, twice, false)) << static_cast<int>(boolean.GetLastStatus());
  ASSERT_EQ(twice.size(), 1u);
  ExpectClosedManifold(*twice[0], "ring_touching_itself");
  EXPECT_TRUE(mesh::IsClosedSurface(*twice[0], false, true));
  EXPECT_NEAR(meshtest::SignedVolume(*twice[0]), 7000.0, 1e-10 * 7000.0);
}

TEST(TouchingSheets, AnEdgeWhoseSheetsJoinAtBothEndsIsSetApartAtItsMidpoint) {
  // Two bays cut from a block, one from each side, meeting along an edge: above and below it the
  // block's floor and roof join the sheets around its ends, so only its midpoint can be set apart.
  const CBoxSpan block{{0, 0, 0}, {2, 2, 3}}, bayX{{1, 0, 1}, {2, 1, 2}}, bayY{{0, 1, 1}, {1, 2, 2}};
  for (int grid : {1, 2}) {
    const std::string name = "bays_grid" + std::to_string(grid);
    CTriangleArray a, b, c;
    meshtest::AddGridBox(a, block, grid);
    meshtest::AddGridBox(b, bayX, 1);
    meshtest::AddGridBox(c, bayY, 1);
    CMeshBoolean boolean;
    boolean.showErrors = 0;
    CMeshSolidList once, twice;
    ASSERT_TRUE(boolean.Subtract(a, b, once, true)) << name;
    ASSERT_EQ(once.size(), 1u) << name;
    ASSERT_TRUE(boolean.Subtract(*once[0], c, twice, true))
        << name << " status " << static_cast<int>(boolean.GetLastStatus());
    ASSERT_EQ(twice.size(), 1u) << name;
    ExpectClosedManifold(*twice[0], name);
    EXPECT_TRUE(mesh::IsClosedSurface(*twice[0], false, true)) << name;
    EXPECT_NEAR(meshtest::SignedVolume(*twice[0]), 10.0, 1e-10 * 10.0) << name;
  }
}

class ContactTable : public ::testing::TestWithParam<CContactCase> {};

TEST_P(ContactTable, ResultsAreClosedWithTheVolumesOfInclusionExclusion) {
  const CContactCase& c = GetParam();
  CTriangleArray a, b;
  meshtest::AddGridBox(a, c.a, c.gridA);
  meshtest::AddGridBox(b, c.b, c.gridB);
  if (c.turned) Turn(a), Turn(b);
  const double va = (c.decided ? c.decideA : c.a).Volume(), vb = (c.decided ? c.decideB : c.b).Volume();
  const double vi = Overlap(c.decided ? c.decideA : c.a, c.decided ? c.decideB : c.b);
  const double expected[3] = {va + vb - vi, va - vi, vi};
  const size_t aBefore = static_cast<size_t>(a.GetSize());
  for (int op = 1; op <= 3; ++op)
    for (bool pieces : {false, true}) {
      CMeshSolidList result;
      const std::string name = c.name + "_op" + std::to_string(op) + (pieces ? "_pieces" : "");
      if (pieces) {
        ASSERT_TRUE(RunPieces(a, b, op, result)) << name;
      } else {
        CMeshBoolean boolean;
        boolean.repairOutput = 1;
        const bool ok = op == 1 ? boolean.Union(a, b, result, false)
                                : (op == 2 ? boolean.Subtract(a, b, result, false)
                                           : boolean.Intersect(a, b, result, false));
        ASSERT_TRUE(ok) << name << " status " << static_cast<int>(boolean.GetLastStatus());
      }
      double volume = 0.0;
      for (size_t k = 0; k < result.size(); ++k) {
        const std::string solid = name + "#" + std::to_string(k);
        if (c.slivers) {
          ExpectClosedOriented(*result[k], solid);
        } else {
          ExpectClosedManifold(*result[k], solid);
        }
        volume += meshtest::SignedVolume(*result[k]);
      }
      EXPECT_NEAR(volume, expected[op - 1], 1e-9 * std::max(1.0, va + vb)) << name;
      if (op == 1) {
        EXPECT_EQ(result.size(), c.unionShells) << name;
      }
      if (expected[op - 1] == 0.0) {
        EXPECT_TRUE(result.empty()) << name;
      }
    }
  EXPECT_EQ(static_cast<size_t>(a.GetSize()), aBefore);
}

INSTANTIATE_TEST_SUITE_P(Contacts, ContactTable, ::testing::ValuesIn(ContactCases()), [](const auto& info) {
  std::string n = info.param.name;
  for (char& ch : n)
    if (ch == '-') ch = 'm';
  return n;
});

}  // namespace
