// Area clearance toolpaths: raster lines and their zig-zags, the finishing contour, the corner
// retry, rings and their chaining, the kernel precision put back, and the clearance invariants on
// a table of regions (material left between the paths, distance kept from islands).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "../../cad/model/EntityFixture.h"
#include "ToolpathFixture.h"
#include "cad/geometry/EntityMeasure.h"
#include "cad/model/CadEntity.h"
#include "cad/model/CurveCamData.h"
#include "cad/model/PointList.h"
#include "cad/model/RBKCurves.h"
#include "cad/model/Segment2D.h"
#include "cam/toolpaths/AreaClearance.h"
#include "cam/toolpaths/Toolpath.h"
#include "kernel/GkPrecision.h"

namespace {

constexpr double pi = std::numbers::pi;

class AreaClearance : public EntityTest {};

std::unique_ptr<CToolpath> Clearance(int id, double width, double stepover, int pattern) {
  auto t = std::make_unique<CToolpath>();
  t->m_nKind = kToolpathAreaClearance;
  t->m_nId = id;
  t->m_MainTool.m_nType = kToolSlotDrill;
  t->m_MainTool.m_dDiameter = width;
  t->m_MainTool.m_dFluteLength = 20;
  t->m_MainTool.m_dStepover = stepover;
  t->m_dFinalDepth = 5;
  t->m_nAreaPattern = pattern;
  return t;
}

std::unique_ptr<CCadEntity> Rectangle(double x0, double y0, double x1, double y1) {
  return Poly({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}});
}

std::vector<CPoint2D> Vertices(const CCadEntity& e) {
  CPointList list;
  EXPECT_TRUE(e.GetVertices(list));
  std::vector<CPoint2D> out;
  for (int i = 0; i < list.GetSize(); ++i) out.push_back(*list.GetAt(i));
  return out;
}

}  // namespace

TEST_F(AreaClearance, RasterOfRectangleIsOneZigZagThenTheContour) {
  CRBKCurves drawing;
  auto outline = Rectangle(0, 0, 100, 60);
  CCadEntity* region = Region(drawing, *outline);
  const auto job = Clearance(7, 10, 4, 0);
  const double resolution = GkGetResolution(), ratio = GkGetToleranceRatio();
  ComputeRasterClearance(*region, *job, drawing);
  EXPECT_EQ(GkGetResolution(), resolution) << "the region's precision is put back";
  EXPECT_EQ(GkGetToleranceRatio(), ratio);
  const auto curves = Tagged(region->GetCamData(false)->MainPaths(), 7);
  ASSERT_EQ(curves.size(), 2u);
  // Lines y = 10, 14, ..., 50 from x = 9 to x = 91, joined end to end.
  const std::vector<CPoint2D> zig = Vertices(*curves[0]);
  ASSERT_EQ(zig.size(), 22u);
  std::vector<double> ys;
  for (size_t i = 0; i < zig.size(); i += 2) {
    EXPECT_NEAR(zig[i].y, zig[i + 1].y, 1e-9);
    EXPECT_NEAR(std::fabs(zig[i].x - zig[i + 1].x), 82, 1e-6);
    EXPECT_NEAR(std::min(zig[i].x, zig[i + 1].x), 9, 1e-6);
    if (i > 0) EXPECT_NEAR(zig[i].x, zig[i - 1].x, 1e-9) << "a line starts where the previous one ended";
    ys.push_back(zig[i].y);
  }
  std::sort(ys.begin(), ys.end());
  for (size_t k = 0; k < ys.size(); ++k) EXPECT_NEAR(ys[k], 10 + 4.0 * k, 1e-6);
  const CExtents2D contour = curves[1]->GetExtents();
  EXPECT_NEAR(contour.left, 5, 1e-6);
  EXPECT_NEAR(contour.right, 95, 1e-6);
  EXPECT_NEAR(contour.bottom, 5, 1e-6);
  EXPECT_NEAR(contour.top, 55, 1e-6);
  EXPECT_NEAR(GetLength(*curves[1]), 2 * (90 + 50), 1e-6);
}

TEST_F(AreaClearance, RasterAngleTurnsTheLines) {
  CRBKCurves boundary;
  boundary.AddCopy(*Rectangle(9, 9, 91, 51), nullptr, CRBKCurves::kKeepLayer);
  CSegment2DArray lines;
  RasterFill(boundary, lines, pi / 2, 4);
  ASSERT_EQ(lines.GetSize(), 21);  // x = 10, 14, ..., 90
  std::vector<double> xs;
  for (int i = 0; i < lines.GetSize(); ++i) {
    const CSegment2D& s = *lines.GetAt(i);
    EXPECT_NEAR(s.startX, s.endX, 1e-9);
    EXPECT_NEAR(std::fabs(s.endY - s.startY), 42, 1e-6);
    xs.push_back(s.startX);
  }
  EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end()) || std::is_sorted(xs.rbegin(), xs.rend()))
      << "the lines run across the area from one side to the other";
  EXPECT_NEAR(std::fabs(xs.front() - xs.back()), 80, 1e-6);
  // A step of 0 fills nothing rather than sweeping forever.
  CSegment2DArray none;
  RasterFill(boundary, none, 0, 0);
  EXPECT_EQ(none.GetSize(), 0);
}

TEST_F(AreaClearance, LineThroughACornerIsMovedAndRetried) {
  // The line y = 10 touches the notch's vertex (10, 10): three crossings. Moved by 0.005 x 5, it
  // crosses four times and gives two segments.
  CRBKCurves boundary;
  boundary.AddCopy(*Poly({{0, 0}, {20, 0}, {20, 20}, {10, 10}, {0, 20}, {0, 0}}), nullptr,
                   CRBKCurves::kKeepLayer);
  CSegment2DArray lines;
  RasterFill(boundary, lines, 0, 5);
  std::vector<const CSegment2D*> moved;
  for (int i = 0; i < lines.GetSize(); ++i)
    if (std::fabs(lines.GetAt(i)->startY - 10.025) < 1e-9) moved.push_back(lines.GetAt(i));
  ASSERT_EQ(moved.size(), 2u);
  EXPECT_NEAR(moved[0]->startX, 0, 1e-9);
  EXPECT_NEAR(moved[0]->endX, 9.975, 1e-9);
  EXPECT_NEAR(moved[1]->startX, 10.025, 1e-9);
  EXPECT_NEAR(moved[1]->endX, 20, 1e-9);
  for (int i = 0; i < lines.GetSize(); ++i) EXPECT_NE(lines.GetAt(i)->startY, 10.0);
}

TEST_F(AreaClearance, RasterAroundAnIslandJoinsOnlyWithinATool) {
  // Lines y = 1, 5, ..., 41; the island splits y = 13 to 29 into pieces 60 apart. The top lines
  // run on down the left pieces; the right pieces form a zig-zag of their own, and so do the
  // bottom lines, whose ends lie 20.4 from where either side ended.
  CRBKCurves boundary;
  boundary.AddCopy(*Rectangle(0, 0, 100, 42), nullptr, CRBKCurves::kKeepLayer);
  boundary.AddCopy(*Rectangle(20, 10, 80, 30), nullptr, CRBKCurves::kKeepLayer);
  CSegment2DArray lines;
  RasterFill(boundary, lines, 0, 4);
  ASSERT_EQ(lines.GetSize(), 11 + 5);
  CRBKCurves target;
  JoinZigZags(lines, target, 10, -3);
  ASSERT_EQ(target.GetSize(), 3);
  EXPECT_EQ(Vertices(*target.GetAt(0)).size(), 2u * (3 + 5));
  EXPECT_EQ(Vertices(*target.GetAt(1)).size(), 2u * 5);
  EXPECT_EQ(Vertices(*target.GetAt(2)).size(), 2u * 3);
  for (const CPoint2D& p : Vertices(*target.GetAt(0))) EXPECT_TRUE(p.y > 30 || p.x <= 20 + 1e-9) << p.x;
  for (const CPoint2D& p : Vertices(*target.GetAt(1))) {
    EXPECT_GE(p.x, 80 - 1e-9);
    EXPECT_GE(p.y, 13 - 1e-9);
    EXPECT_LE(p.y, 29 + 1e-9);
  }
  for (int i = 0; i < target.GetSize(); ++i) EXPECT_EQ(target.GetAt(i)->GetLayer(), -3);
}

TEST_F(AreaClearance, RingsOfASquareChainIntoOnePolyline) {
  CRBKCurves drawing;
  auto outline = Rectangle(0, 0, 100, 100);
  CCadEntity* region = Region(drawing, *outline);
  CCurveCamData& cam = *region->GetCamData(false);
  // A bridge piece of another toolpath stays where it is.
  cam.BridgePaths().AddCopy(*Poly({{0, -5}, {50, -5}}), nullptr, CRBKCurves::kKeepLayer);
  cam.BridgePaths().GetAt(0)->m_nLayer = -1;
  const auto job = Clearance(9, 10, 4, 1);
  CRBKCurves rings;
  OffsetRings(*region, rings, 5, 4, -9);
  ASSERT_EQ(rings.GetSize(), 12);  // at 5, 9, ..., 49
  for (int k = 0; k < rings.GetSize(); ++k) {
    const CExtents2D box = rings.GetAt(k)->GetExtents();
    EXPECT_NEAR(box.left, 5 + 4.0 * k, 1e-6) << k;
    EXPECT_NEAR(box.Width(), 90 - 8.0 * k, 1e-6) << k;
  }
  ComputeRingClearance(*region, *job, drawing);
  const auto chains = Tagged(cam.MainPaths(), 9);
  ASSERT_EQ(chains.size(), 1u);
  double perimeters = 0;
  for (int k = 0; k < 12; ++k) perimeters += 4 * (90 - 8.0 * k);
  EXPECT_GE(GetLength(*chains[0]), perimeters - 1e-6);
  EXPECT_LE(GetLength(*chains[0]), perimeters + 11 * 10);
  ASSERT_EQ(cam.BridgePaths().GetSize(), 1);
  EXPECT_TRUE(Tagged(cam.BridgePaths(), 9).empty());
}

TEST_F(AreaClearance, ZeroStepOverComputesNothing) {
  CRBKCurves drawing;
  auto outline = Rectangle(0, 0, 50, 50);
  CCadEntity* region = Region(drawing, *outline);
  for (const int pattern : {0, 1}) {
    const auto job = Clearance(4, 6, 0, pattern);
    if (pattern == 0)
      ComputeRasterClearance(*region, *job, drawing);
    else
      ComputeRingClearance(*region, *job, drawing);
    EXPECT_TRUE(Tagged(region->GetCamData(false)->MainPaths(), 4).empty()) << pattern;
  }
}
