// The ring loft and the prism extrusion: triangle counts, closure, enclosed volume and the winding
// of the profile.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <tuple>

#include "drawing/geometry/EntityConstruct.h"
#include "drawing/geometry/EntityOffset.h"
#include "drawing/model/RBKCurves.h"
#include "mesh/MeshStitch.h"
#include "mesh/StlTriangleList.h"
#include "project/RingLoft.h"
#include "support/MeshTestSupport.h"
#include "support/ProjectTestSupport.h"

namespace {

using RingLoft = ProjectTest;

// A counter-clockwise square of the side with its lower left corner at the origin (y upward).
CPointList Square(double side, bool repeatFirst) {
  CPointList ring;
  ring.AddXY(0, 0, 0);
  ring.AddXY(side, 0, 0);
  ring.AddXY(side, side, 0);
  ring.AddXY(0, side, 0);
  if (repeatFirst) ring.AddXY(0, 0, 0);
  return ring;
}

// The number of triangles that join the two stations (not lying in a cap).
int SideTriangles(const CTriangleArray& t) {
  int count = 0;
  for (int i = 0; i < t.GetSize(); ++i)
    if (!(t[i].vertex[0].y == t[i].vertex[1].y && t[i].vertex[1].y == t[i].vertex[2].y)) ++count;
  return count;
}

auto Xyz(const CPoint3D& p) { return std::tuple(p.x, p.y, p.z); }

}  // namespace

TEST_F(RingLoft, SquareRingsMakeAClosedPrism) {
  for (const bool repeat : {false, true}) {
    SCOPED_TRACE(repeat);
    const CPointList ring = Square(4.0, repeat);
    CStlTriangleList solid;
    ASSERT_EQ(LoftRings(solid, ring, ring, -5.0, 5.0), 1);
    EXPECT_EQ(SideTriangles(solid.triangles), 8);
    EXPECT_NEAR(meshtest::TotalArea(solid.triangles), 4.0 * 4.0 * 10.0 + 2.0 * 4.0 * 4.0, 1e-9)
        << "four sides, two caps";
    ExpectClosedManifold(solid.triangles, repeat ? "loft_closed_ring" : "loft_open_ring");
    EXPECT_NEAR(meshtest::SignedVolume(solid.triangles), 4.0 * 4.0 * 10.0, 1e-9);
    const CBox3D box = solid.GetBounds();
    EXPECT_EQ(std::tuple(box.yMin, box.yMax, box.xMax, box.zMax), std::tuple(-5.0, 5.0, 4.0, 4.0));
  }
}

TEST_F(RingLoft, RingsOfDifferentCountsAddNothing) {
  CStlTriangleList solid;
  meshtest::AddTetrahedron(solid.triangles);
  EXPECT_EQ(LoftRings(solid, Square(4.0, false), Square(4.0, true), -5.0, 5.0), 0);
  EXPECT_EQ(solid.GetSize(), 4);
}

TEST_F(RingLoft, CounterClockwiseProfileIsLoftedClockwise) {
  // P0 (0, 0), P1 (6, 0), P2 (6, 3), P3 (0, 3), P0: counter-clockwise.
  CCadEntity profile;
  StartPolyline(profile, 0, 0);
  profile.AddPoint(6, 0);
  profile.AddPoint(6, 3);
  profile.AddPoint(0, 3);
  profile.AddPoint(0, 0);
  ASSERT_TRUE(profile.IsClosed());
  CStlTriangleList solid;
  ASSERT_EQ(ExtrudeClosedPolyline(solid, profile, 10.0, 0.1), 1);
  // The ring P0, P3, P2, P1, P0: the first side triangle is (B0, B1, A0), ring B at the far
  // station y = -5 so that the clockwise ring's triangles face outward.
  const CTriangle3D& first = solid.triangles[0];
  EXPECT_EQ(Xyz(first.vertex[0]), std::tuple(0.0, -5.0, 0.0));
  EXPECT_EQ(Xyz(first.vertex[1]), std::tuple(0.0, -5.0, 3.0));
  EXPECT_EQ(Xyz(first.vertex[2]), std::tuple(0.0, 5.0, 0.0));
  EXPECT_EQ(SideTriangles(solid.triangles), 8);
  ExpectClosedManifold(solid.triangles, "extruded_ccw_profile");
  EXPECT_NEAR(meshtest::SignedVolume(solid.triangles), 6.0 * 3.0 * 10.0, 1e-9);
  // The entity itself keeps its direction.
  CPointList vertices;
  ASSERT_TRUE(profile.GetVertices(vertices));
  EXPECT_EQ(std::tuple(vertices.GetAt(1)->x, vertices.GetAt(1)->y), std::tuple(6.0, 0.0));
}

TEST_F(RingLoft, ProfilesThatAreNotClosedPolylinesAreRefused) {
  CCadEntity circle;
  ASSERT_EQ(MakeCircle(circle, CPoint2D(0, 0), 5.0), 1);
  CCadEntity open;
  StartPolyline(open, 0, 0);
  open.AddPoint(6, 0);
  open.AddPoint(6, 3);
  for (const CCadEntity* e : {&circle, &open}) {
    CStlTriangleList solid;
    EXPECT_EQ(ExtrudeClosedPolyline(solid, *e, 10.0, 0.1), 0);
    EXPECT_EQ(solid.GetSize(), 0);
  }
}

TEST_F(RingLoft, ArcsOfTheProfileAreReducedToChords) {
  // A half disc of radius 10: its arc becomes chords within the tolerance, the solid stays closed
  // and its volume approaches the half cylinder's from below.
  CCadEntity profile;
  StartPolyline(profile, -10, 0);
  profile.AddPoint(10, 0);
  profile.AddArc3P(CPoint2D(10, 0), CPoint2D(0, 10), CPoint2D(-10, 0));
  ASSERT_TRUE(profile.IsClosed());
  CStlTriangleList solid;
  ASSERT_EQ(ExtrudeClosedPolyline(solid, profile, 4.0, 0.01), 1);
  ExpectClosedManifold(solid.triangles, "extruded_half_disc");
  const double exact = std::numbers::pi * 100.0 / 2.0 * 4.0;
  const double volume = meshtest::SignedVolume(solid.triangles);
  EXPECT_LT(volume, exact);
  EXPECT_GT(volume, exact * (1.0 - 2e-3));
}

TEST_F(RingLoft, OffsetOutlinesClosedWithinRoundingGiveClosedPrisms) {
  // The half disc's inward offsets end within 1e-14 of their start, not on it: the prism must
  // still be closed with its corners compared exactly.
  for (double d : {-1.0, -2.5, -3.3}) {
    SCOPED_TRACE(d);
    CCadEntity profile;
    StartPolyline(profile, -10, 0);
    profile.AddPoint(10, 0);
    profile.AddArc3P(CPoint2D(10, 0), CPoint2D(0, 10), CPoint2D(-10, 0));
    CRBKCurves offsets;
    ASSERT_TRUE(OffsetToDrawing(profile, offsets, d));
    ASSERT_EQ(offsets.GetSize(), 1);
    CStlTriangleList solid;
    ASSERT_EQ(ExtrudeClosedPolyline(solid, *offsets.GetAt(0), 4.0, 0.01), 1);
    EXPECT_TRUE(mesh::IsClosedSurface(solid.triangles, false));
    // The offset outline: the circle of radius 10 + d cut by the line |d| above its centre.
    const double r = 10.0 + d, h = -d;
    const double area = r * r * std::acos(h / r) - h * std::sqrt(r * r - h * h);
    EXPECT_NEAR(meshtest::SignedVolume(solid.triangles), area * 4.0, 2e-3 * area * 4.0);
  }
}
