// Additional parts of the fairings: rectangles, mirror images, hole shapes with ribs and rounded
// pockets, the hole-shape refusal and shortening, symmetry modes, prisms and the settings keys.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "drawing/model/EntityData.h"
#include "drawing/model/EntityKinds.h"
#include "drawing/model/Extents2D.h"
#include "mesh/StlTriangleList.h"
#include "project/ShapePart.h"
#include "shell/IniFile.h"
#include "support/MeshTestSupport.h"
#include "support/ProjectTestSupport.h"

namespace {

using ShapePart = ProjectTest;

std::vector<CPoint2D> Corners(const CCadEntity& e) {
  CPointList points;
  e.GetVertices(points);
  std::vector<CPoint2D> out;
  for (int i = 0; i < points.GetSize(); ++i) out.push_back(*points.GetAt(i));
  return out;
}

CExtents2D Box(const CCadEntity& e) { return e.GetExtents(); }

bool HasCorner(const std::vector<CPoint2D>& corners, double x, double y) {
  return std::any_of(corners.begin(), corners.end(), [&](const CPoint2D& p) {
    return std::fabs(p.x - x) < 1e-9 && std::fabs(p.y - y) < 1e-9;
  });
}

// A 40 x 30 hole shape centred on (0, 0).
int MakeHole(CShapePart& part, double thickness, int ribType) {
  return part.SetHoleShape({-20, -15}, {20, -15}, {20, 15}, {-20, 15}, thickness, ribType);
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TEST_F(ShapePart, RectangleRegionAndMirrorImages) {
  const struct {
    int mirrorX, mirrorY;
    int regions;
  } cases[] = {{0, 0, 1}, {1, 0, 2}, {0, 1, 2}, {1, 1, 4}};
  for (const auto& c : cases) {
    CShapePart part;
    part.AlsoXMirrored = c.mirrorX;
    part.AlsoYMirrored = c.mirrorY;
    EXPECT_EQ(part.SetRectangle({5, 5}, 20, 10, 0.0), 1);
    ASSERT_EQ(part.GetRegions().GetSize(), c.regions) << c.mirrorX << c.mirrorY;
    EXPECT_EQ(part.GetOutlines().GetSize(), c.regions);
    EXPECT_EQ(part.valid, 1);
    const CCadEntity& first = *part.GetRegions().GetAt(0);
    EXPECT_EQ(first.GetType(), KIND_REGION);
    const std::vector<CPoint2D> corners = Corners(first);
    for (const CPoint2D& p : {CPoint2D{-5, 0}, CPoint2D{15, 0}, CPoint2D{15, 10}, CPoint2D{-5, 10}})
      EXPECT_TRUE(HasCorner(corners, p.x, p.y)) << p.x << "," << p.y;
    // Every image is the first region reflected in x = 0 and/or y = 0.
    for (int i = 1; i < c.regions; ++i) {
      const CExtents2D b = Box(*part.GetRegions().GetAt(i));
      const bool inX = std::fabs(b.left + 15) < 1e-9 && std::fabs(b.right - 5) < 1e-9;
      const bool inY = std::fabs(b.bottom + 10) < 1e-9 && std::fabs(b.top) < 1e-9;
      EXPECT_TRUE(inX || inY) << i;
    }
  }
  // The outline entity is the ellipse of the rectangle's centre and half sides, read back.
  CShapePart turned;
  turned.SetRectangle({5, 5}, 20, 10, 0.5);
  turned.Value1MM = turned.Value2MM = 0.0;
  turned.SyncParameters();
  EXPECT_NEAR(turned.Value1MM, 20.0, 1e-9);
  EXPECT_NEAR(turned.Value2MM, 10.0, 1e-9);
  EXPECT_NEAR(turned.Angolo, 0.5, 1e-9);
}

TEST_F(ShapePart, HoleShapeRibsMakeRoundedPockets) {
  const struct {
    int ribType;
    int pockets;
  } cases[] = {{0, 1}, {1, 2}, {3, 2}, {5, 4}, {6, 4}, {7, 8}};
  for (const auto& c : cases) {
    CShapePart part;
    EXPECT_EQ(MakeHole(part, 4.0, c.ribType), 1) << c.ribType;
    EXPECT_EQ(part.GetRegions().GetSize(), c.pockets) << c.ribType;
    EXPECT_EQ(part.GetOutlines().GetSize(), c.pockets) << c.ribType;
  }
  // Two crossing ribs of thickness 4 leave four pockets clear of the ribs, their corners rounded.
  CShapePart cross;
  MakeHole(cross, 4.0, 5);
  for (int i = 0; i < 4; ++i) {
    const CCadEntity& pocket = *cross.GetRegions().GetAt(i);
    const CExtents2D b = Box(pocket);
    EXPECT_TRUE(b.left > -20.0 - 1e-6 && b.right < 20.0 + 1e-6 && b.bottom > -15 - 1e-6 && b.top < 15 + 1e-6);
    for (const CPoint2D& p : Corners(pocket)) {
      // Distance from each diagonal rib line: at least half the thickness.
      const double d1 = std::fabs(15.0 * p.x - 20.0 * p.y) / 25.0;
      const double d2 = std::fabs(15.0 * p.x + 20.0 * p.y) / 25.0;
      EXPECT_GE(std::min(d1, d2), 2.0 - 1e-3);
    }
    // A rounded pocket has more corners than the triangle it was cut as.
    EXPECT_GT(static_cast<int>(Corners(pocket).size()), 4) << i;
  }
}

TEST_F(ShapePart, ThinPocketRoundingShrinksThenStaysSquare) {
  // A 25 x 25 shape split by one vertical rib: the pockets right of it run from x = T/2 to 12.5.
  // T 10: radius 5 and 3.3 do not fit the 7.5 wide pocket, 2.178 does: its corners on the rib are
  // rounded. T 1.5: radius 0.75 is below 1, the pocket keeps its square corner at (0.75, -12.5).
  const struct {
    double thickness;
    bool rounded;
  } cases[] = {{10.0, true}, {4.0, true}, {1.5, false}};
  for (const auto& c : cases) {
    CShapePart part;
    ASSERT_EQ(part.SetHoleShape({-12.5, -12.5}, {12.5, -12.5}, {12.5, 12.5}, {-12.5, 12.5}, c.thickness, 4),
              1);
    ASSERT_EQ(part.GetRegions().GetSize(), 2) << c.thickness;
    for (int i = 0; i < 2; ++i) {
      const CCadEntity& pocket = *part.GetRegions().GetAt(i);
      const double side = Box(pocket).left > 0.0 ? 1.0 : -1.0;
      const std::vector<CPoint2D> corners = Corners(pocket);
      double nearest = 1e9;
      for (const CPoint2D& p : corners)
        nearest = std::min(nearest, std::hypot(p.x - side * c.thickness / 2.0, p.y + 12.5));
      if (c.rounded)
        EXPECT_GT(nearest, 0.3) << c.thickness;
      else
        EXPECT_LT(nearest, 1e-6) << c.thickness;
    }
  }
}

TEST_F(ShapePart, HoleShapeRefusalAndShortening) {
  // Too narrow: refused and the previous geometry kept.
  CShapePart part;
  ASSERT_EQ(MakeHole(part, 4.0, 0), 1);
  EXPECT_EQ(part.SetHoleShape({0, 0}, {3, 0}, {3, 10}, {0, 10}, 4.0, 0), 0);
  EXPECT_NEAR(part.Value1MM, 40.0, 1e-6);
  EXPECT_EQ(part.GetRegions().GetSize(), 1);
  // Both sides lower than T.
  EXPECT_EQ(part.SetHoleShape({0, 0}, {50, 0}, {50, 3}, {0, 3}, 4.0, 0), 0);
  // A left side of 0.4 T: the lower and upper sides shorten towards the right corners until the
  // left side reaches T / 2 (the shape is a trapezoid, left side from y 0 to 4 at x = 0 before).
  CShapePart trapezoid;
  const double t = 10.0;
  EXPECT_EQ(trapezoid.SetHoleShape({0, 0}, {100, 0}, {100, 40}, {0, 0.4 * t}, t, 0), 1);
  const CSmartShapeData* shape = trapezoid.m_Entity.GetSmartShapeData();
  ASSERT_NE(shape, nullptr);
  const CPoint2D p0 = *shape->points.GetAt(0), p3 = *shape->points.GetAt(3);
  EXPECT_GE(p3.y - p0.y, t * 0.5);
  EXPECT_GT(p0.x, 0.0);
  EXPECT_NEAR(shape->points.GetAt(1)->x, 100.0, 1e-9);
  // One step moves P0 to P1 + 0.66 (P0 - P1) = 34 and P3 likewise: the left side becomes 17.2.
  EXPECT_NEAR(p0.x, 34.0, 1e-9);
  EXPECT_NEAR(p3.y, 40.0 - 0.66 * 36.0, 1e-9);
  // Shortening that ends narrower than T is refused.
  CShapePart narrow;
  EXPECT_EQ(narrow.SetHoleShape({0, 0}, {12, 0}, {12, 40}, {0, 0.4 * t}, t, 0), 0);
}

TEST_F(ShapePart, SymmetryModeChanges) {
  const struct {
    int from, to;
    bool reset;
  } cases[] = {{0, 1, true}, {1, 2, true}, {3, 1, false}, {1, 0, false}, {2, 2, false}};
  for (const auto& c : cases) {
    CShapePart part;
    part.ModoAsseSimmetria = c.from;
    // A trapezoid: a reset makes it the rectangle of its extents.
    ASSERT_EQ(part.SetHoleShape({0, 0}, {40, 0}, {30, 20}, {10, 20}, 4.0, 0), 1);
    EXPECT_EQ(part.SetSymmetryMode(c.to), 1);
    EXPECT_EQ(part.ModoAsseSimmetria, c.to);
    const CSmartShapeData* shape = part.m_Entity.GetSmartShapeData();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->m_nType, c.to);
    // A reset gives the rectangle of the extents about the centre (0, 0) of the part.
    const CPoint2D p0 = *shape->points.GetAt(0), p1 = *shape->points.GetAt(1), p3 = *shape->points.GetAt(3);
    if (c.reset) {
      EXPECT_NEAR(p3.x, p0.x, 1e-9) << c.from << "->" << c.to;
      EXPECT_NEAR(p0.x, -p1.x, 1e-9);
      EXPECT_NEAR(p0.y, -p3.y, 1e-9);
    } else {
      EXPECT_NEAR(p3.x, 10.0, 1e-9) << c.from << "->" << c.to;
    }
  }
  CShapePart rectangle;
  rectangle.SetRectangle({0, 0}, 10, 10, 0);
  EXPECT_EQ(rectangle.SetSymmetryMode(1), 0);
}

TEST_F(ShapePart, RegionPrismIsClosedBetweenTheLevels) {
  const struct {
    int kind;
    int ribType;
  } cases[] = {{kPartRectangle, 0}, {kPartEllipse, 0}, {kPartHoleShape, 5}};
  for (const auto& c : cases) {
    CShapePart part;
    if (c.kind == kPartRectangle) part.SetRectangle({5, 5}, 20, 10, 0.3);
    if (c.kind == kPartEllipse) part.SetEllipse({5, 5}, 20, 10, 0.3);
    if (c.kind == kPartHoleShape) MakeHole(part, 4.0, c.ribType);
    for (int j = 0; j < part.GetRegions().GetSize(); ++j) {
      CStlTriangleList solid;
      ASSERT_EQ(part.AddRegionSolid(solid, j, 17.0, 23.0, 0.1), 1);
      ExpectClosedManifold(solid.triangles, "part_prism_" + std::to_string(c.kind) + "_" + std::to_string(j));
      double lo = 1e9, hi = -1e9;
      for (int i = 0; i < solid.triangles.GetSize(); ++i)
        for (const CPointXYZ& v : solid.triangles[i].vertex) lo = std::min(lo, v.y), hi = std::max(hi, v.y);
      EXPECT_EQ(lo, 17.0);
      EXPECT_EQ(hi, 23.0);
      if (c.kind == kPartRectangle) {
        EXPECT_NEAR(meshtest::SignedVolume(solid.triangles), 20.0 * 10.0 * 6.0, 1e-6);
      }
    }
  }
  CShapePart part;
  part.SetRectangle({0, 0}, 10, 10, 0);
  CStlTriangleList none;
  EXPECT_EQ(part.AddRegionSolid(none, 1, 0.0, 1.0, 0.1), 0);
}

TEST_F(ShapePart, ListRoundTripDropsInvalidParts) {
  const std::string path = m_temp.File("parts.ini");
  CShapePartArray parts;
  CShapePart& rect = parts.AddNew();
  rect.DepthMM = -20.0;
  rect.AlsoYMirrored = 1;
  rect.SetRectangle({5, 5}, 20, 10, 0.25);
  parts.AddNew();  // never given a shape: invalid
  CShapePart& hole = parts.AddNew();
  hole.ModoAsseSimmetria = 2;
  MakeHole(hole, 4.0, 5);
  parts.Save(CIniFile(path), "WingFairing_#0", "PartiAgg");
  EXPECT_EQ(parts.GetSize(), 2);

  const std::string text = ReadAll(path);
  EXPECT_NE(text.find("PartiAgg_NumItems=2"), std::string::npos);
  EXPECT_NE(text.find("PartiAgg_#0TipoGeom=1"), std::string::npos);
  EXPECT_NE(text.find("PartiAgg_#0DepthMM=-20.00000000"), std::string::npos);
  EXPECT_NE(text.find("PartiAgg_#1TipoGeom=0"), std::string::npos);
  EXPECT_NE(text.find("PartiAgg_#1Shape_FilletRadiusY3=4.00000000"), std::string::npos);
  EXPECT_EQ(text.find("PartiAgg_#0Shape_Vertici"), std::string::npos);

  CShapePartArray read;
  read.Load(CIniFile(path), "WingFairing_#0", "PartiAgg");
  ASSERT_EQ(read.GetSize(), 2);
  const CShapePart& r0 = *read.GetAt(0);
  EXPECT_EQ(r0.TipoGeom, kPartRectangle);
  EXPECT_EQ(r0.DepthMM, -20.0);
  EXPECT_EQ(r0.AlsoYMirrored, 1);
  EXPECT_EQ(r0.Angolo, 0.25);
  EXPECT_EQ(r0.GetRegions().GetSize(), 2);
  const CShapePart& r1 = *read.GetAt(1);
  EXPECT_EQ(r1.TipoGeom, kPartHoleShape);
  EXPECT_EQ(r1.ThicknessMM, 4.0);
  EXPECT_EQ(r1.TipoWeb, 5);
  EXPECT_EQ(r1.ModoAsseSimmetria, 2);
  EXPECT_EQ(r1.GetRegions().GetSize(), 4);
  EXPECT_NEAR(r1.Value1MM, 40.0, 1e-6);

  // A deep copy stays whole when the source goes.
  CShapePartArray copy;
  copy.Copy(read);
  read.RemoveAll();
  ASSERT_EQ(copy.GetSize(), 2);
  EXPECT_EQ(copy.GetAt(1)->GetRegions().GetSize(), 4);
  EXPECT_EQ(copy.GetAt(1)->m_Entity.GetType(), KIND_SMART_SHAPE);
}

TEST_F(ShapePart, HostileOrDamagedListsLoadCleanly) {
  const std::string path = m_temp.File("bad.ini");
  {
    CIniFile ini(path);
    ini.WriteInt("S", "PartiAgg_NumItems", 1000000000);
    ini.WriteInt("S", "PartiAgg_#0TipoGeom", 0);  // a hole shape without corners
    ini.WriteInt("S", "PartiAgg_#1TipoGeom", 7);  // an unknown kind
  }
  CShapePartArray parts;
  parts.AddNew().SetRectangle({0, 0}, 5, 5, 0);
  parts.Load(CIniFile(path), "S", "PartiAgg");
  EXPECT_EQ(parts.GetSize(), 0);
  parts.Load(CIniFile(path), "Missing", "PartiAgg");
  EXPECT_EQ(parts.GetSize(), 0);
}
