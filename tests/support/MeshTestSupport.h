// The invariant shared by the mesh tests, and shapes they build on.
#pragma once

#include <gtest/gtest.h>

#include <string>

#ifdef QM_TEST_CGAL
#include "support/CgalOracle.h"
#endif

class CTriangleArray;

namespace meshtest {

// False in the sanitizer build and unoptimised builds, where heavy tables run a few of their rows:
// tools/test-full-size runs them whole in an optimised build.
#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
inline constexpr bool kFullSizeRun = false;
#else
inline constexpr bool kFullSizeRun = true;
#endif

// Closed (no open edge), oriented (no edge run the same way twice), manifold (no edge with more
// than two triangles), no degenerate triangle and a positive enclosed volume; where CGAL is
// installed, the macro also expects no two triangles to meet other than along their common edge
// or corner. When the
// environment variable QM_DUMP_FAILING_MESH names a folder, a failing mesh is written there as
// "<name>.stl" (binary STL).
::testing::AssertionResult IsClosedManifold(CTriangleArray& mesh, const std::string& name);
#ifdef QM_TEST_CGAL
#define ExpectClosedManifold(mesh, name)                                   \
  do {                                                                     \
    EXPECT_TRUE(::meshtest::IsClosedManifold(mesh, name));                 \
    EXPECT_EQ(::cgaloracle::SelfIntersections(mesh).size(), 0u) << (name); \
  } while (false)
#define ExpectClosedOriented(mesh, name)                                   \
  do {                                                                     \
    EXPECT_TRUE(::meshtest::IsClosedOriented(mesh, name));                 \
    EXPECT_EQ(::cgaloracle::SelfIntersections(mesh).size(), 0u) << (name); \
  } while (false)
#else
#define ExpectClosedManifold(mesh, name) EXPECT_TRUE(::meshtest::IsClosedManifold(mesh, name))
#define ExpectClosedOriented(mesh, name) EXPECT_TRUE(::meshtest::IsClosedOriented(mesh, name))
#endif

// A closed, consistently oriented 2-manifold with corners compared exactly (every edge run once
// each way, one fan of triangles around each corner), no zero-area triangle and a positive volume;
// admits triangles thinner than the weld tolerance, which exact results of booleans may hold. The
// macro ExpectClosedOriented also expects no crossing triangles where CGAL is installed.
::testing::AssertionResult IsClosedOriented(const CTriangleArray& mesh, const std::string& name);
// Triangles with corners closer than the point tolerance or without a normal (CTriangle3D::IsDegenerate).
int CountZeroArea(const CTriangleArray& mesh);

// Signed volume enclosed by the triangles (positive for outward-facing ones).
double SignedVolume(const CTriangleArray& mesh);
// Total area of the triangles.
double TotalArea(const CTriangleArray& mesh);
// Triangles whose height over their longest edge is below height, with the corners as they are
// and rounded to float; and triangles whose winding turns over when rounded to float.
struct SThinCount {
  int exact = 0, asFloat = 0, turned = 0;
};
SThinCount CountThinTriangles(const CTriangleArray& mesh, double height);
// The axis-aligned box (x0..x1, y0..y1, z0..z1) as 12 outward-facing triangles.
void AddBox(CTriangleArray& mesh, double x0, double x1, double y0, double y1, double z0, double z1);
// The tetrahedron (0,0,0), (1,0,0), (0,1,0), (0,0,1) with outward-facing triangles.
void AddTetrahedron(CTriangleArray& mesh);
// Writes a minimal binary STL of the triangles.
void WriteBinaryStl(const CTriangleArray& mesh, const std::string& path);
// The triangles of a binary STL file as stored: how many, how many are degenerate with their float
// corners (corners closer than 1e-7 or no normal), and how many carry a normal that does not point
// to the side their corners' winding faces (a zero normal included).
struct SStoredStl {
  int triangles = 0, degenerate = 0, misturned = 0;
};
SStoredStl CheckStoredStl(const std::string& path);

}  // namespace meshtest
