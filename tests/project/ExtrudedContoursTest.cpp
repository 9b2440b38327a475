// Extruded drawing contours: walls between the two levels facing away from the material, caps at
// either level with their reverse switches, holed caps of regions, plane codes and refused entities.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>

#include "drawing/geometry/EntityConstruct.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityKinds.h"
#include "mesh/Scene3D.h"
#include "project/ExtrudedContours.h"
#include "support/ProjectTestSupport.h"

namespace {

using ExtrudedContours = ProjectTest;

// A closed polyline through the corners, counter-clockwise when listed so (y upward).
void Ring(CCadEntity& e, std::initializer_list<std::pair<double, double>> corners) {
  // The first corner is added again at the end, because the outline has to come back to its start
  // to count as closed. A square therefore has five vertices but four sides.
  const auto first = *corners.begin();
  StartPolyline(e, first.first, first.second);
  for (auto it = corners.begin() + 1; it != corners.end(); ++it) e.AddPoint(it->first, it->second);
  e.AddPoint(first.first, first.second);
}

void Square(CCadEntity& e, double x0, double y0, double side) {
  Ring(e, {{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}});
}

// The normal of triangle a, b, c by the right-hand rule. It is not scaled to unit length: its
// length is twice the triangle's area, which CapArea uses.
CPoint3D Cross(const CPoint3D& a, const CPoint3D& b, const CPoint3D& c) {
  const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
  const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
  return CPoint3D(uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx);
}

// Area of a cap primitive, by its kind, seen along the fixed normal.
double CapArea(const CSolid3D& s) {
  const CPoint3DArray& p = s.points;
  // Half the part of the cross product along the fixed normal is the triangle's area, provided
  // that normal has unit length. The absolute value is needed because the winding alternates from
  // one strip triangle to the next.
  auto area = [&](int a, int b, int c) {
    const CPoint3D n = Cross(p[a], p[b], p[c]);
    return std::fabs(n.x * s.fixedNormal.x + n.y * s.fixedNormal.y + n.z * s.fixedNormal.z) / 2;
  };
  double total = 0;
  const int n = p.GetSize();
  // A list takes three new points per triangle, a strip joins each point to the two before it, and
  // the remaining kind is a fan around point 0.
  if (s.primitiveKind == CSolid3D::kTriangleList)
    for (int i = 0; i + 2 < n; i += 3) total += area(i, i + 1, i + 2);
  else if (s.primitiveKind == CSolid3D::kFlatStrip)
    for (int i = 2; i < n; ++i) total += area(i - 2, i - 1, i);
  else
    for (int i = 2; i < n; ++i) total += area(0, i - 1, i);
  return total;
}

// The levels serve as map keys and must match exactly. This works because the points of a cap
// share one z, which Summarise checks.
struct Summary {
  int walls = 0, wallTriangles = 0;
  // Cap area and reverse switch by the level the cap lies at (its points' z).
  std::map<double, double> capArea;
  std::map<double, int> capReverse;
};

Summary Summarise(const CSceneGroup& group, uint32_t wallColour) {
  Summary s;
  for (const auto& solid : group.solids) {
    // A wall has the wall colour and no fixed normal; everything else is counted as a cap. A test
    // must therefore give caps and walls different colours.
    if (solid->colour == wallColour && !solid->useFixedNormal) {
      ++s.walls;
      s.wallTriangles += solid->points.GetSize() / 3;
      continue;
    }
    const double level = solid->points[0].z;
    for (int i = 0; i < solid->points.GetSize(); ++i) EXPECT_EQ(solid->points[i].z, level);
    // The two switches go together: a reversed cap turns its normals and its culling at once, so
    // that it is seen from the side it is lit on.
    EXPECT_EQ(solid->flipNormals, solid->cullCounterClockwise);
    EXPECT_EQ(solid->twoSided, 0);
    EXPECT_EQ(solid->fixedNormal.z, 1.0);
    // One cap may consist of several primitives, for instance when it has a hole, so their areas
    // are added up per level.
    s.capArea[level] += CapArea(*solid);
    // The level is looked up with count because operator[] would insert a 0 and then compare with
    // it. Primitives of one cap must agree on the switch.
    if (s.capReverse.count(level)) {
      EXPECT_EQ(s.capReverse[level], solid->flipNormals);
    }
    s.capReverse[level] = solid->flipNormals;
  }
  return s;
}

TEST_F(ExtrudedContours, SquareGetsOneWallAndCapsReversedOnTheUpperSide) {
  struct Case {
    double height;
    double reversedLevel, plainLevel;
  };
  // A height of -10 puts the second level below the first, so the upper one is now 0. The reversed
  // cap follows the upper level and not the end of the extrusion.
  for (const Case& c : {Case{10, 10, 0}, Case{-10, 0, -10}}) {
    SCOPED_TRACE(c.height);
    CCadEntity square;
    Square(square, 0, 0, 10);
    CScene3D scene;
    CSceneGroup group(&scene);
    ASSERT_EQ(TessellateContours(square, group, 0, c.height, PLANE_XY, 0xFFC0, 0x80FF, true, true), 1);
    ASSERT_FALSE(group.solids.empty());
    const Summary s = Summarise(group, 0x80FF);
    EXPECT_EQ(s.walls, 1);
    // Each of the four sides is a rectangle of two triangles.
    EXPECT_EQ(s.wallTriangles, 8);
    ASSERT_EQ(s.capArea.size(), 2u);
    EXPECT_NEAR(s.capArea.at(c.reversedLevel), 100, 1e-9);
    EXPECT_NEAR(s.capArea.at(c.plainLevel), 100, 1e-9);
    EXPECT_EQ(s.capReverse.at(c.reversedLevel), 1);
    EXPECT_EQ(s.capReverse.at(c.plainLevel), 0);
    // The wall comes first, runs from the lower to the upper level and faces away from the square.
    const CSolid3D& wall = *group.solids[0];
    EXPECT_EQ(wall.primitiveKind, CSolid3D::kTriangleList);
    // The wall is built from low to high for either sign of the height, so its facing does not
    // depend on the direction of extrusion.
    const double low = std::min(0.0, c.height), high = std::max(0.0, c.height);
    EXPECT_EQ(wall.points[0].z, low);
    EXPECT_EQ(wall.points[1].z, high);
    for (int t = 0; t < 8; ++t) {
      const CPoint3D& a = wall.points[3 * t];
      const CPoint3D n = Cross(a, wall.points[3 * t + 1], wall.points[3 * t + 2]);
      // The middle between the first and third point, taken from the centre (5, 5), points
      // outwards: for the side at x = 10 it is (5, 0). A positive product with the normal means
      // the triangle faces away from the square.
      const double cx = (a.x + wall.points[3 * t + 2].x) / 2 - 5,
                   cy = (a.y + wall.points[3 * t + 2].y) / 2 - 5;
      EXPECT_GT(n.x * cx + n.y * cy, 0) << "triangle " << t;
      EXPECT_NEAR(n.z, 0, 1e-12);
    }
  }
}

TEST_F(ExtrudedContours, CounterClockwiseOutlineStaysReversedAndRepeatsTheSameWalls) {
  CCadEntity square;
  Square(square, 0, 0, 10);
  CScene3D scene;
  CSceneGroup first(&scene), second(&scene);
  ASSERT_EQ(TessellateContours(square, first, 0, 5, PLANE_XY, 1, 2, false, false), 1);
  CPointList vertices;
  // The second vertex was (10, 0) and is now (0, 10): the call has turned the caller's entity
  // itself to clockwise order and leaves it so.
  ASSERT_TRUE(square.GetVertices(vertices));
  EXPECT_EQ(vertices.GetAt(1)->x, 0.0);
  EXPECT_EQ(vertices.GetAt(1)->y, 10.0);
  // The second call meets an outline that is already clockwise. It must not turn it again, or the
  // walls would come out in another order and face inwards.
  ASSERT_EQ(TessellateContours(square, second, 0, 5, PLANE_XY, 1, 2, false, false), 1);
  ASSERT_EQ(first.solids.size(), 1u);
  ASSERT_EQ(second.solids.size(), 1u);
  ASSERT_EQ(first.solids[0]->points.GetSize(), second.solids[0]->points.GetSize());
  for (int i = 0; i < first.solids[0]->points.GetSize(); ++i) {
    EXPECT_EQ(first.solids[0]->points[i].x, second.solids[0]->points[i].x);
    EXPECT_EQ(first.solids[0]->points[i].y, second.solids[0]->points[i].y);
  }
}

TEST_F(ExtrudedContours, RegionWithIslandGetsTwoWallsAndHoledCaps) {
  CCadEntity outline, hole, region;
  Square(outline, 0, 0, 10);
  Square(hole, 3, 3, 4);
  // The region is made from the outline first, and the island is added to it afterwards.
  ASSERT_EQ(region.MakeRegion(outline, true), 1);
  ASSERT_EQ(region.AddRegionIsland(hole, true), 1);
  CScene3D scene;
  CSceneGroup group(&scene);
  ASSERT_EQ(TessellateContours(region, group, 0, 10, PLANE_XY, 0xFFC0, 0x80FF, true, true), 1);
  const Summary s = Summarise(group, 0x80FF);
  EXPECT_EQ(s.walls, 2);
  // Outline and island have four sides each, so there are 2 * 4 * 2 = 16 triangles. Each cap is 10
  // * 10 - 4 * 4 = 84.
  EXPECT_EQ(s.wallTriangles, 16);
  ASSERT_EQ(s.capArea.size(), 2u);
  EXPECT_NEAR(s.capArea.at(0), 84, 1e-9);
  EXPECT_NEAR(s.capArea.at(10), 84, 1e-9);
}

TEST_F(ExtrudedContours, FlatHeightAddsOnlyTheCapsAskedFor) {
  CCadEntity square;
  Square(square, 0, 0, 10);
  CScene3D scene;
  CSceneGroup none(&scene), top(&scene);
  // Without height and without caps there is nothing to add, but the call still succeeds; 0 is the
  // answer for refused entities.
  ASSERT_EQ(TessellateContours(square, none, 2, 0, PLANE_XY, 1, 2, false, false), 1);
  EXPECT_TRUE(none.solids.empty());
  ASSERT_EQ(TessellateContours(square, top, 2, 0, PLANE_XY, 1, 2, false, true), 1);
  const Summary s = Summarise(top, 2);
  EXPECT_EQ(s.walls, 0);
  ASSERT_EQ(s.capArea.size(), 1u);
  EXPECT_NEAR(s.capArea.at(2), 100, 1e-9);
  // Even with no height between the levels, the cap asked for by the last switch is treated as the
  // upper one and reversed.
  EXPECT_EQ(s.capReverse.at(2), 1);
}

TEST_F(ExtrudedContours, PlaneCodeThreePutsTheLevelOnX) {
  CCadEntity circle;
  ASSERT_EQ(MakeCircle(circle, CPoint2D(0, 0), 5.0), 1);
  CScene3D scene;
  CSceneGroup group(&scene);
  ASSERT_EQ(TessellateContours(circle, group, 7, 0, PLANE_YZ, 1, 2, false, true), 1);
  double area = 0;
  // Summarise is not used here because it reads the level from z and expects the fixed normal
  // along z.
  for (const auto& solid : group.solids) {
    EXPECT_EQ(solid->fixedNormal.x, 1.0);
    for (int i = 0; i < solid->points.GetSize(); ++i) {
      EXPECT_EQ(solid->points[i].x, 7.0);
      // Each point lies on the circle itself, including the first one of a fan, so the cap is a
      // polygon inscribed in the circle.
      EXPECT_NEAR(std::hypot(solid->points[i].y, solid->points[i].z), 5.0, 1e-9);
    }
    area += CapArea(*solid);
  }
  // The flattened circle within the drawing tolerance.
  EXPECT_NEAR(area, std::numbers::pi * 25, std::numbers::pi * 25 * 0.01);
  // The chords of an inscribed polygon cut area off and never add any, so the result must stay
  // below the true circle.
  EXPECT_LT(area, std::numbers::pi * 25);
}

TEST_F(ExtrudedContours, OpenCurvesAreRefused) {
  CCadEntity open, line;
  StartPolyline(open, 0, 0);
  open.AddPoint(6, 0);
  open.AddPoint(6, 3);
  ASSERT_EQ(MakeLine(line, CPoint2D(0, 0), CPoint2D(5, 5)), 1);
  // An open polyline and a single line enclose no area. Both the query and the tessellation refuse
  // them, and the group gets no partial walls.
  for (CCadEntity* e : {&open, &line}) {
    EXPECT_FALSE(IsExtrudableEntity(*e));
    CScene3D scene;
    CSceneGroup group(&scene);
    EXPECT_EQ(TessellateContours(*e, group, 0, 10, PLANE_XY, 1, 2, true, true), 0);
    EXPECT_TRUE(group.solids.empty());
  }
}

}  // namespace
