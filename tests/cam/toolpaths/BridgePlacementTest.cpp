// Bridges on generated toolpath curves (placement, the seam rule, order along a curve) and the
// bridge operations of regions.
#include <gtest/gtest.h>

#include "cam/toolpaths/BridgePlacement.h"
#include "drawing/model/Bridge.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/CurveCamData.h"
#include "drawing/model/RBKCurves.h"
#include "kernel/GkPrecision.h"
#include "shell/Globals.h"
#include "support/PrecisionScope.h"
#include "support/ScopedValue.h"

namespace {

// Checks how bridges are projected onto generated curves, shifted away from a closed curve's seam
// and handed out in order, and how they are added, found and moved on a region's contours. The
// placement tests hang curves on an entity's main paths, tagged with a toolpath id, and
// PlaceOnToolpath records on each bridge the curve, span and projected point. TakeNextOnCurve then
// works from that placement and marks what it hands out, so placing has to come first. The region
// functions work on the part's own contours and need CAM data but no toolpath.
class BridgePlacement : public ::testing::Test {
 protected:
  testsupport::PrecisionScope m_precision{1e-6, 10000.0};
  testsupport::ScopedValue<double> m_drawingTolerance{g_dDrawingTolerance, 0.02};
};

// Appends to whatever the entity already holds, so it expects a fresh one.
void Polyline(CCadEntity& e, std::initializer_list<std::pair<double, double>> points) {
  for (const auto& [x, y] : points) e.AddPoint(x, y);
  e.m_nKind = KIND_POLYLINE;
}

// A generated curve of the toolpath in the entity's main-path drawing; returns its id.
int32_t AddCurve(CCadEntity& e, int toolpathId, std::initializer_list<std::pair<double, double>> points) {
  CCadEntity* curve = e.GetCamData(true)->MainPaths().AddNew(nullptr);
  Polyline(*curve, points);
  // Curves are matched to a toolpath by the negated id in the layer, which is 16 bits wide, so the
  // id has to fit.
  curve->m_nLayer = static_cast<int16_t>(-toolpathId);
  return curve->GetId();
}

TEST_F(BridgePlacement, NearestCurveOfTheToolpathWithinTheSearchDistance) {
  CCadEntity line(5);
  Polyline(line, {{0, 0}, {100, 0}});
  AddCurve(line, 2, {{0, -8}, {100, -8}});
  const int32_t near = AddCurve(line, 3, {{0, -2}, {100, -2}});
  AddCurve(line, 3, {{0, -3}, {100, -3}});
  CBridge bridge(CPoint2D(40, 0), 4.0, -1);
  // The bridge lies exactly the search distance, 2, from the nearer curve of toolpath 3 and is
  // still placed.
  PlaceOnToolpath(bridge, line, 2.0, 3);
  EXPECT_EQ(bridge.m_bPlaced, 1);
  EXPECT_EQ(bridge.m_nCurveId, near);
  EXPECT_NEAR(bridge.m_ptProjection.x, 40, 1e-9);
  EXPECT_NEAR(bridge.m_ptProjection.y, -2, 1e-9);
  EXPECT_EQ(bridge.m_nSpan, 0);
  // 1.3 d from every curve of the toolpath: projected, but not placed.
  CCadEntity far(6);
  Polyline(far, {{0, 0}, {100, 0}});
  AddCurve(far, 1, {{0, -2.6}, {100, -2.6}});
  CBridge away(CPoint2D(40, 0), 4.0, -1);
  PlaceOnToolpath(away, far, 2.0, 1);
  EXPECT_EQ(away.m_bPlaced, 0);
  // The projection is filled in even for a rejected bridge, so m_bPlaced has to be read before it
  // is relied on.
  EXPECT_NEAR(away.m_ptProjection.y, -2.6, 1e-9);
  // Without CAM data or curves of the toolpath nothing is placed.
  CCadEntity bare(7);
  Polyline(bare, {{0, 0}, {100, 0}});
  // Set beforehand so that the check shows the call clearing an old placement, not merely leaving
  // the flag alone.
  bridge.m_bPlaced = 1;
  PlaceOnToolpath(bridge, bare, 2.0, 3);
  EXPECT_EQ(bridge.m_bPlaced, 0);
}

TEST_F(BridgePlacement, SeamRuleMovesBridgesOffTheStart) {
  // A closed square curve starting at the origin; L = 4, so the seam zone is 2 long.
  CCadEntity region(1);
  Polyline(region, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
  AddCurve(region, 1, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
  // Clearance comes last with a default of 0, so the first three rows can omit it.
  struct Case {
    const char* name;
    CPoint2D position;
    CPoint2D projected;
    int span;
    // The tool's half width, which widens the seam zone.
    double clearance = 0.0;
  } cases[] = {
      {"first span: L / 2 after the start", {0.5, -0.5}, {2, 0}, 0},
      {"last span: L / 2 before the end", {-0.5, 0.5}, {0, 2}, 3},
      {"outside the seam zone: unchanged", {5, -0.5}, {5, 0}, 0},
      {"with the tool: L / 2 + W / 2 after the start", {0.5, -0.5}, {5, 0}, 0, 3},
      {"with the tool: beyond L / 2, within L / 2 + W / 2", {3, -0.5}, {5, 0}, 0, 3},
      {"with the tool: L / 2 + W / 2 before the end", {-0.5, 4}, {0, 5}, 3, 3},
      {"with the tool: outside the widened zone", {6, -0.5}, {6, 0}, 0, 3},
  };
  for (const Case& c : cases) {
    CBridge bridge(c.position, 4.0, -1);
    // The zone is L / 2 plus the clearance, measured along the curve from either end. With
    // clearance 3 it is 2 + 3 = 5: (3, -0.5) projects to 3 after the start and moves to (5, 0),
    // while 6 stays. The shift may exceed the search distance of 1, as from 0.5 to 5, and the
    // bridge still counts as placed.
    PlaceOnToolpath(bridge, region, 1.0, 1, c.clearance);
    EXPECT_EQ(bridge.m_bPlaced, 1) << c.name;
    EXPECT_NEAR(bridge.m_ptProjection.x, c.projected.x, 1e-9) << c.name;
    EXPECT_NEAR(bridge.m_ptProjection.y, c.projected.y, 1e-9) << c.name;
    EXPECT_EQ(bridge.m_nSpan, c.span) << c.name;
  }
}

TEST_F(BridgePlacement, BridgesComeInOrderAlongEachCurve) {
  CCadEntity line(1);
  Polyline(line, {{0, 0}, {100, 0}});
  // The middle vertex puts the bridge at 70 on the second span and those at 20 and 45 on the
  // first, so the order must hold across spans as well as within one.
  const int32_t a = AddCurve(line, 1, {{0, -1}, {50, -1}, {100, -1}});
  const int32_t b = AddCurve(line, 1, {{0, 1}, {100, 1}});
  CBridgeArray& bridges = line.GetCamData(false)->Bridges();
  // Added out of order on purpose. At y = -0.5 they are 0.5 from the first curve and 1.5 from the
  // second.
  for (double x : {70.0, 20.0, 45.0}) bridges.Add(CPoint2D(x, -0.5), 2, 1, -1);
  bridges.Add(CPoint2D(30, 0.5), 2, 1, -1);
  bridges.ClearPlacement();
  PlaceOnToolpath(bridges, line, 1.0, 1);
  bridges.ClearConsumed();
  std::vector<double> order;
  while (CBridge* next = TakeNextOnCurve(bridges, a)) order.push_back(next->m_ptPosition.x);
  EXPECT_EQ(order, (std::vector<double>{20, 45, 70}));
  EXPECT_EQ(TakeNextOnCurve(bridges, a), nullptr);
  // Using up the first curve leaves the bridges of the second untouched.
  const CBridge* onB = TakeNextOnCurve(bridges, b);
  ASSERT_NE(onB, nullptr);
  EXPECT_EQ(onB->m_ptPosition.x, 30);
  bridges.ClearConsumed();
  EXPECT_EQ(TakeNextOnCurve(bridges, a)->m_ptPosition.x, 20);
  // Unplaced bridges are never taken.
  bridges.ClearPlacement();
  // Just the bridge at 20 has been taken since the reset, so the null comes from the lost
  // placement and not from the others being used up.
  EXPECT_EQ(TakeNextOnCurve(bridges, a), nullptr);
}

TEST_F(BridgePlacement, RegionBridgesOnTheNearestContour) {
  CCadEntity outline, hole;
  Polyline(outline, {{0, 0}, {40, 0}, {40, 40}, {0, 40}, {0, 0}});
  Polyline(hole, {{10, 10}, {10, 20}, {20, 20}, {20, 10}, {10, 10}});
  CCadEntity region(2);
  ASSERT_EQ(region.MakeRegion(outline, true), 1);
  ASSERT_EQ(region.AddRegionIsland(hole, true), 1);
  // Regions without CAM data and other kinds take no bridges.
  EXPECT_EQ(AddRegionBridge(region, CPoint2D(1, 5), 3, 2), 0);
  CCadEntity line(3);
  Polyline(line, {{0, 0}, {10, 0}});
  // With CAM data present, the refusal below can come only from the entity's kind.
  line.GetCamData(true);
  EXPECT_EQ(AddRegionBridge(line, CPoint2D(1, 1), 3, 2), 0);
  EXPECT_EQ(FindRegionBridge(line, CPoint2D(1, 1), 0, false), -1);

  // Created this late because the first call above needs a region that has none.
  CBridgeArray& bridges = region.GetCamData(true)->Bridges();
  ASSERT_EQ(AddRegionBridge(region, CPoint2D(5, -1), 3, 2), 1);
  // The point is 1 from the island's right side at x = 20 and 19 from the outline, so the bridge
  // lands on the island.
  ASSERT_EQ(AddRegionBridge(region, CPoint2D(21, 15), 3, 2), 1);
  ASSERT_EQ(bridges.GetSize(), 2);
  // The height is kept once for the whole array, not per bridge.
  EXPECT_EQ(bridges.m_dHeight, 2);
  EXPECT_NEAR(bridges.GetAt(0)->m_ptPosition.y, 0, 1e-9);
  // On the island's contour, yet recorded with island index -1.
  EXPECT_NEAR(bridges.GetAt(1)->m_ptPosition.x, 20, 1e-9);
  EXPECT_NEAR(bridges.GetAt(1)->m_ptPosition.y, 15, 1e-9);
  EXPECT_EQ(bridges.GetAt(1)->m_nIsland, -1);
  // The point is 1 from the bridge at (20, 15), inside the reach of 2; the last argument also
  // selects the bridge found.
  EXPECT_EQ(FindRegionBridge(region, CPoint2D(19, 15), 2, true), 1);
  EXPECT_EQ(bridges.GetAt(1)->m_bSelected, 1);
  // Moving records the island and unplaces; lengths and selection stay.
  bridges.GetAt(1)->m_bPlaced = 1;
  ASSERT_EQ(MoveRegionBridge(region, CPoint2D(15, 21), 1), 1);
  EXPECT_NEAR(bridges.GetAt(1)->m_ptPosition.x, 15, 1e-9);
  EXPECT_NEAR(bridges.GetAt(1)->m_ptPosition.y, 20, 1e-9);
  EXPECT_EQ(bridges.GetAt(1)->m_nIsland, 0);
  // The old projection no longer belongs to the new position, so the bridge has to be placed
  // again.
  EXPECT_EQ(bridges.GetAt(1)->m_bPlaced, 0);
  EXPECT_EQ(bridges.GetAt(1)->m_bSelected, 1);
  EXPECT_EQ(bridges.GetAt(1)->m_dLength, 3);
  // With two bridges the valid indices are 0 and 1; both 2 and -1 are turned down with 0.
  EXPECT_EQ(MoveRegionBridge(region, CPoint2D(15, 21), 2), 0);
  EXPECT_EQ(MoveRegionBridge(region, CPoint2D(15, 21), -1), 0);
}

}  // namespace
