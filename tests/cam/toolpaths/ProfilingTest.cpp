// Profiling toolpaths: offset curves checked against GEOS (no gouge, distances, the buffer's
// area), their order and direction, the bridge pieces, the pre-drilling points and the
// generation dispatch.
#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "cam/toolpaths/Profiling.h"
#include "cam/toolpaths/Toolpath.h"
#include "drawing/geometry/EntityMeasure.h"
#include "drawing/geometry/GeosConvert.h"
#include "drawing/model/Bridge.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/CurveCamData.h"
#include "drawing/model/EntityEdge.h"
#include "drawing/model/RBKCurves.h"
#include "kernel/GkEdge.h"
#include "kernel/GkOwners.h"
#include "kernel/GkPoly.h"
#include "support/EntityFixture.h"
#include "support/ToolpathFixture.h"

namespace {

// The tests build regions, run the profiling computations on them and check the resulting curves
// against distances and areas that GEOS works out independently. ComputeProfilingPaths comes first
// and stores the offset curves in the region's cam data, tagged with the toolpath's id.
// ComputeBridgePaths then cuts those curves into pieces at the bridges, and
// ComputeProfilingPreDrill picks start points from the curves or the pieces. A later step
// therefore depends on the results of the earlier ones. The dispatch test reaches the same steps
// through the toolpath list.
constexpr double pi = std::numbers::pi;

class Profiling : public CamToleranceTest {};

std::unique_ptr<CToolpath> Profile(int id, double width, double allowance, double tolerance) {
  auto p = std::make_unique<CToolpath>();
  CToolpath& t = *p;
  t.m_nKind = kToolpathProfiling;
  // The id ends up as the tag of the computed curves, so tests collect a toolpath's results by
  // this number.
  t.m_nId = id;
  t.m_MainTool.m_nType = kToolSlotDrill;
  t.m_MainTool.m_dDiameter = width;
  t.m_MainTool.m_dFluteLength = 20;
  // The pre-drilling test depends on this depth: bridges of height 2 lie below a cut of 5, and
  // bridges of 6 stand above it.
  t.m_dFinalDepth = 5;
  t.m_dAllowance = allowance;
  t.m_dTolerance = tolerance;
  return p;
}

// The region as a GEOS polygon, its arcs flattened within 1e-5 so that the oracle's own chords do
// not blur the distances measured.
GEOSGeometry* FinePolygon(GEOSContextHandle_t ctx, const CCadEntity& region) {
  const auto ring = [ctx](const CCadEntity& boundary) {
    // The huge spacing adds no points along straight segments, so the polygon keeps the contour's
    // own corners.
    std::vector<CPoint2D> points = Samples(boundary, 1e9);
    // GEOS refuses a ring whose ends differ at all, and an end computed from an arc can be off by
    // rounding, so the first point is copied over the last.
    points.back() = points.front();
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(points.size()), 2);
    for (size_t i = 0; i < points.size(); ++i)
      GEOSCoordSeq_setXY_r(ctx, seq, static_cast<unsigned>(i), points[i].x, points[i].y);
    // The ring takes ownership of the coordinate sequence, so it is not destroyed here.
    return GEOSGeom_createLinearRing_r(ctx, seq);
  };
  std::vector<GEOSGeometry*> holes;
  for (int i = 0; i < region.GetIslandCount(); ++i) holes.push_back(ring(*region.GetIsland(i)));
  // The polygon takes over the outer ring and the holes. The array that lists the holes remains
  // the vector's, so destroying the polygon later frees the geometry.
  return GEOSGeom_createPolygon_r(ctx, ring(region), holes.data(), static_cast<unsigned>(holes.size()));
}

// A 2,000-vertex outline with fine ripples, as a traced picture gives.
std::unique_ptr<CCadEntity> TracedOutline() {
  auto outline = std::make_unique<CCadEntity>(-1);
  outline->SetPath(nullptr, false, KIND_POLYLINE);
  constexpr int n = 2000;
  for (int i = 0; i <= n; ++i) {
    // Taking i modulo n makes the last point exactly equal to the first. An angle of 2 * pi would
    // give a sine that is not quite 0 and leave a tiny gap.
    const double a = 2 * pi * (i % n) / n;
    // The waves add up to at most 13.8, so the radius stays between 66.2 and 93.8 and the outline
    // cannot cross itself. The finest wave has about nine points per period, which gives many
    // short segments and tight hollows.
    const double r = 80 + 12 * std::sin(5 * a) + 1.5 * std::sin(37 * a) + 0.3 * std::sin(211 * a);
    outline->AddPoint(r * std::cos(a), r * std::sin(a));
  }
  outline->m_nKind = KIND_POLYLINE;
  return outline;
}

// Owns the region's polygon and a prepared form of it, which makes the many distance queries of a
// test fast.
class GeosOracle {
 public:
  explicit GeosOracle(const CCadEntity& region)
      : m_pRegion(FinePolygon(m_ctx.Handle(), region)),
        m_pPrepared(m_pRegion ? GEOSPrepare_r(m_ctx.Handle(), m_pRegion) : nullptr) {}
  ~GeosOracle() {
    // The prepared form refers to the polygon, so it has to go first.
    if (m_pPrepared) GEOSPreparedGeom_destroy_r(m_ctx.Handle(), m_pPrepared);
    if (m_pRegion) GEOSGeom_destroy_r(m_ctx.Handle(), m_pRegion);
  }
  bool Valid() const { return m_pPrepared != nullptr; }
  // Distance from the point to the region's material (0 inside it).
  double Distance(CPoint2D p) const {
    GEOSGeometry* point = GEOSGeom_createPointFromXY_r(m_ctx.Handle(), p.x, p.y);
    // Not a possible distance: if the call fails and leaves it unchanged, the check of the nearest
    // point fails as well.
    double d = -1;
    GEOSPreparedDistance_r(m_ctx.Handle(), m_pPrepared, point, &d);
    GEOSGeom_destroy_r(m_ctx.Handle(), point);
    return d;
  }
  double BufferArea(double d) const {
    // 256 segments per quarter circle keep the chords within about 1.4e-5 of an arc of radius
    // 3.002, far below the area tolerance of the comparison.
    GEOSGeometry* buffer = GEOSBuffer_r(m_ctx.Handle(), m_pRegion, d, 256);
    double a = 0;
    GEOSArea_r(m_ctx.Handle(), buffer, &a);
    GEOSGeom_destroy_r(m_ctx.Handle(), buffer);
    return a;
  }

 private:
  // Declared first because the other two members are created with its handle, and members are
  // initialised in this order. It is also destroyed after the destructor body has released them.
  CGeosContext m_ctx;
  GEOSGeometry* m_pRegion = nullptr;
  const GEOSPreparedGeometry* m_pPrepared = nullptr;
};

TEST_F(Profiling, PathsKeepTheirDistanceFromTheRegion) {
  auto square = Poly({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}});
  // The notch is 20 wide, so about 13 remain for the curve after 3.502 on both sides: it has to
  // run into the notch and back out without touching the walls.
  auto notch = Poly({{0, 0}, {60, 0}, {60, 40}, {40, 40}, {40, 12}, {20, 12}, {20, 40}, {0, 40}, {0, 0}});
  auto slot = Poly({{0, 0}, {40, 0}});
  // The half circle runs from (40, 0) to (40, 20). The one at the other end closes the slot at (0,
  // 0).
  slot->AddArc(40, 10, 10, -pi / 2, pi, false);
  slot->AddPoint(0, 20);
  slot->AddArc(0, 10, 10, pi / 2, pi, false);
  auto plate = Poly({{0, 0}, {120, 0}, {120, 60}, {0, 60}, {0, 0}});
  auto hole1 = Poly({{20, 20}, {40, 20}, {40, 40}, {20, 40}, {20, 20}});
  auto hole2 = Poly({{70, 15}, {100, 15}, {100, 45}, {70, 45}, {70, 15}});
  auto traced = TracedOutline();
  struct Case {
    const char* name;
    CCadEntity* outline;
    std::vector<CCadEntity*> islands;
    // One curve for the outline and one for each island.
    size_t curves;
    // How far the curves may come nearer than W / 2 + allowance: the outline's simplification
    // before the offset is kept to 1e-4; the traced outline's thousands of short segments still
    // leave the offset up to 0.002 inside (within the tenth of "TollUnits" that D adds).
    double simplified;
  } cases[] = {
      {"square 100", square.get(), {}, 1, 0},
      {"concave notch", notch.get(), {}, 1, 0},
      {"arcs", slot.get(), {}, 1, 0},
      {"two islands", plate.get(), {hole1.get(), hole2.get()}, 3, 0},
      {"traced outline", traced.get(), {}, 1, 0.002},
  };
  // The second round fits arcs to the curves, which may move them by up to T; the upper bound
  // below allows for that.
  for (const double tolerance : {0.0, 0.05}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (tolerance > 0 ? ", arcs fitted" : ""));
      CRBKCurves drawing;
      CCadEntity* region = Region(drawing, *c.outline, c.islands);
      const auto owned = Profile(2, 6, 0.5, tolerance);
      const CToolpath& t = *owned;
      const ProfilingDistances q = GetProfilingDistances(t, drawing);
      // 6 / 2 for the tool, 0.5 for the allowance and 0.002 extra. The extra keeps small errors of
      // the offset from cutting into the part.
      ASSERT_NEAR(q.D, 3.502, 1e-12);
      ComputeProfilingPaths(*region, t, drawing);
      const auto curves = Tagged(region->GetCamData()->MainPaths(), 2);
      ASSERT_EQ(curves.size(), c.curves);
      GeosOracle oracle(*region);
      ASSERT_TRUE(oracle.Valid());
      double nearest = 1e9, farthest = 0;
      for (size_t k = 0; k < curves.size(); ++k) {
        // The colour holds the curve's position in the machining order.
        EXPECT_EQ(curves[k]->GetColor(), static_cast<int>(k));
        EXPECT_TRUE(curves[k]->IsClosed());
        // Points between the vertices are tested too, since a segment can cut a corner although
        // both its ends keep their distance.
        for (const CPoint2D& p : Samples(*curves[k], 0.25)) {
          // Holes are not material, so the same measurement works for curves inside an island and
          // for the one around the outline.
          const double d = oracle.Distance(p);
          nearest = std::min(nearest, d);
          farthest = std::max(farthest, d);
        }
      }
      // The lower bound uses the distance the tool really needs, 3.5, not D. The upper bound
      // starts from D, so a curve that wanders off and leaves material is caught as well.
      EXPECT_GE(nearest, 3 + 0.5 - c.simplified - 0.001);
      EXPECT_LE(farthest, q.D + q.T + c.simplified + 0.001);
    }
  }
}

TEST_F(Profiling, SquareOrderDirectionAndOtherToolpaths) {
  CRBKCurves drawing;
  auto outline = Poly({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}});
  CCadEntity* square = Region(drawing, *outline);
  // A curve of toolpath 9 stays through the computation of toolpath 1.
  CCadEntity* other = square->GetCamData()->MainPaths().AddNew(nullptr);
  other->SetLinePath(0, 0, 1, 1);
  // Curves carry the negative id of their toolpath as layer, which marks this line as belonging to
  // toolpath 9.
  other->m_nLayer = -9;
  // The toolpath made in the argument lives until the end of this statement, which is long enough
  // for the call.
  ComputeProfilingPaths(*square, *Profile(1, 6, 0, 0), drawing);
  const auto curves = Tagged(square->GetCamData()->MainPaths(), 1);
  ASSERT_EQ(curves.size(), 1u);
  EXPECT_EQ(Tagged(square->GetCamData()->MainPaths(), 9).size(), 1u);
  EXPECT_EQ(curves[0]->GetColor(), 0);
  const CExtents2D box = curves[0]->GetExtents();
  // Half the tool width plus 0.002, measured outwards from the edge at 0.
  EXPECT_NEAR(box.left, -3.002, 1e-7);
  EXPECT_NEAR(box.right, 103.002, 1e-7);
  // The smaller of the two is taken, so the check does not depend on which side of the box is
  // called top.
  EXPECT_NEAR(std::min(box.top, box.bottom), -3.002, 1e-7);
  // The four sides keep their 100 each, and the four rounded corners add up to one full circle of
  // radius 3.002.
  EXPECT_NEAR(GetLength(*curves[0]), 400 + 2 * pi * 3.002, 1e-6);
  // It runs the way the contour runs and starts by the contour's start.
  EXPECT_EQ(GetPathArea(curves[0]->GetPath(1), false) > 0, GetPathArea(square->GetPath(1), false) > 0);
  CPoint2D start;
  ASSERT_TRUE(curves[0]->GetEndPointPt(0, &start));
  EXPECT_NEAR(std::hypot(start.x, start.y), 3.002, 1e-7);
  // Islands first, smallest first, each running as its source.
  CRBKCurves plate;
  auto outer = Poly({{0, 0}, {120, 0}, {120, 60}, {0, 60}, {0, 0}});
  auto big = Poly({{70, 15}, {100, 15}, {100, 45}, {70, 45}, {70, 15}});
  auto small = Poly({{20, 20}, {40, 20}, {40, 40}, {20, 40}, {20, 20}});
  CCadEntity* region = Region(plate, *outer, {big.get(), small.get()});
  // The islands now run in opposite directions. If both ran the same way, the checks below could
  // not tell a kept direction from a fixed one.
  ReversePath(*region->GetIsland(0), region->GetIsland(0)->GetPath(1));
  ComputeProfilingPaths(*region, *Profile(3, 6, 0, 0), plate);
  const auto three = Tagged(region->GetCamData()->MainPaths(), 3);
  ASSERT_EQ(three.size(), 3u);
  // Inside an island the offset goes inwards, so each side loses twice 3.002: 20 becomes 13.996.
  // Corners stay sharp there, and the area is a plain square.
  EXPECT_NEAR(GetArea(*three[0]), (20 - 6.004) * (20 - 6.004), 1e-6);
  EXPECT_NEAR(GetArea(*three[1]), (30 - 6.004) * (30 - 6.004), 1e-6);
  const auto sign = [](const CCadEntity& e) { return GetPathArea(e.GetPath(1), false) > 0; };
  // The big island was given first, but the small one is cut first, so result 0 belongs to island
  // 1 and result 1 to island 0.
  EXPECT_EQ(sign(*three[0]), sign(*region->GetIsland(1)));
  EXPECT_EQ(sign(*three[1]), sign(*region->GetIsland(0)));
  EXPECT_NE(sign(*three[0]), sign(*three[1]));
  EXPECT_EQ(sign(*three[2]), sign(*region));
  // Only regions are profiled.
  CCadEntity* poly = drawing.AddNew(nullptr);
  poly->SetPath(nullptr, false, KIND_POLYLINE);
  // Closed, but still a polyline and not a region.
  for (const auto& [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}, {0.0, 0.0}})
    poly->AddPoint(x, y);
  poly->m_nKind = KIND_POLYLINE;
  poly->GetCamData(true);
  ComputeProfilingPaths(*poly, *Profile(1, 6, 0, 0), drawing);
  EXPECT_TRUE(poly->GetCamData()->MainPaths().IsEmpty());
}

TEST_F(Profiling, BridgePiecesAndPreDrilling) {
  CRBKCurves drawing;
  auto outline = Poly({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}});
  CCadEntity* square = Region(drawing, *outline);
  CBridgeArray& bridges = square->GetCamData(false)->Bridges();
  // Bridges are placed on the contour. The computation projects them onto the offset curve, here
  // to (50, -3.002).
  bridges.Add(CPoint2D(50, 0), 10, 2, -1);
  bridges.Add(CPoint2D(100, 40), 10, 2, -1);
  const auto owned = Profile(1, 6, 0, 0.01);
  CToolpath& t = *owned;
  t.m_bPreDrillPlunges = 1;
  ComputeProfilingPaths(*square, t, drawing);
  ComputeBridgePaths(*square, t, drawing);
  const CCurveCamData& cam = *square->GetCamData();
  const auto curve = Tagged(cam.MainPaths(), 1);
  const auto pieces = Tagged(cam.BridgePaths(), 1);
  ASSERT_EQ(curve.size(), 1u);
  // Two gaps leave three pieces, because the closed curve is also open at its own start.
  ASSERT_EQ(pieces.size(), 3u);
  const CPoint2D at[2] = {bridges.GetAt(0)->m_ptProjection, bridges.GetAt(1)->m_ptProjection};
  EXPECT_NEAR(at[0].y, -3.002, 1e-7);
  EXPECT_NEAR(at[1].x, 103.002, 1e-7);
  double total = 0;
  int endsAtBridges = 0;
  for (const CCadEntity* piece : pieces) {
    EXPECT_EQ(piece->GetColor(), 0);
    EXPECT_EQ(piece->m_nLinetype, -3);
    total += GetLength(*piece);
    for (const int end : {0, 1}) {
      CPoint2D p;
      ASSERT_TRUE(piece->GetEndPointPt(end, &p));
      for (const CPoint2D& b : at)
        if (std::hypot(p.x - b.x, p.y - b.y) < 20) {
          // Half the bridge width plus the tool radius, 5 + 3: the tool's edge then stops where
          // the bridge begins, and the full 10 of material stay.
          EXPECT_NEAR(std::hypot(p.x - b.x, p.y - b.y), 8, 1e-6);
          ++endsAtBridges;
        }
    }
    for (const CPoint2D& p : Samples(*piece, 0.1))
      for (const CPoint2D& b : at) EXPECT_GE(std::hypot(p.x - b.x, p.y - b.y), 5 + 3 - 0.001);
  }
  // Two ends at both bridges. Without this count the distance check above could pass by finding no
  // end at all.
  EXPECT_EQ(endsAtBridges, 4);
  // Each bridge takes 2 * 8 out of the curve.
  EXPECT_NEAR(total, GetLength(*curve[0]) - 2 * 16, 1e-6);
  // Pre-drilling, final depth 5: bridges of height 2 are cut over, so each curve's start is
  // drilled; bridges of 6 stand above the cut, so the start of the first piece is drilled.
  ComputeProfilingPreDrill(*square, t, drawing);
  auto points = Tagged(cam.AuxPaths(), 1);
  ASSERT_EQ(points.size(), 1u);
  CPoint2D drilled, start;
  ASSERT_TRUE(points[0]->GetEndPointPt(0, &drilled));
  ASSERT_TRUE(curve[0]->GetEndPointPt(0, &start));
  EXPECT_EQ(points[0]->GetType(), KIND_POINT);
  EXPECT_NEAR(drilled.x, start.x, 1e-9);
  EXPECT_NEAR(drilled.y, start.y, 1e-9);
  // Only the height changes and the pieces are not computed again, so the pointers in the list of
  // pieces stay usable below.
  bridges.m_dHeight = 6;
  ComputeProfilingPreDrill(*square, t, drawing);
  // The points are collected again after each computation, because it replaces the earlier ones.
  points = Tagged(cam.AuxPaths(), 1);
  ASSERT_EQ(points.size(), 1u);
  ASSERT_TRUE(points[0]->GetEndPointPt(0, &drilled));
  ASSERT_TRUE(pieces[0]->GetEndPointPt(0, &start));
  EXPECT_NEAR(drilled.x, start.x, 1e-9);
  EXPECT_NEAR(drilled.y, start.y, 1e-9);
  // With the bridge plunges every piece is drilled.
  t.m_bPreDrillBridgePlunges = 1;
  ComputeProfilingPreDrill(*square, t, drawing);
  EXPECT_EQ(Tagged(cam.AuxPaths(), 1).size(), 3u);
  // Without the switch nothing is drilled.
  t.m_bPreDrillPlunges = 0;
  ComputeProfilingPreDrill(*square, t, drawing);
  EXPECT_TRUE(Tagged(cam.AuxPaths(), 1).empty());
}

TEST_F(Profiling, GenerationDispatch) {
  CRBKCurves drawing;
  auto outline = Poly({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}});
  CCadEntity* square = Region(drawing, *outline);
  square->GetCamData(false)->Bridges().Add(CPoint2D(50, 0), 10, 2, -1);
  CToolpathArray list;
  CToolpath* profile = list.AddNew();
  profile->CopyFrom(*Profile(1, 6, 0, 0));
  // Set after the copy, so that the tag checked below is 1 whatever the copy did to the id.
  profile->m_nId = 1;
  profile->m_bPreDrillPlunges = 1;
  // The second id names no entity of this drawing, and generation has to pass over it.
  profile->m_Items = {static_cast<uint32_t>(square->GetId()), 99};
  // The first toolpath is still used through its pointer after this, so the list must not move its
  // elements when it grows.
  CToolpath* drill = list.AddNew();
  drill->m_nKind = kToolpathDrilling;
  // The same items and the same switch as the profile, so any difference in the results comes from
  // the kind alone.
  drill->m_Items = profile->m_Items;
  drill->m_bPreDrillPlunges = 1;
  list.GenerateAll(drawing, false);
  const CCurveCamData& cam = *square->GetCamData();
  EXPECT_EQ(Tagged(cam.MainPaths(), 1).size(), 1u);
  EXPECT_EQ(Tagged(cam.BridgePaths(), 1).size(), 2u) << "one bridge opens the closed curve in two";
  EXPECT_EQ(Tagged(cam.AuxPaths(), 1).size(), 1u);
  EXPECT_TRUE(Tagged(cam.BridgePaths(), 2).empty());
  // Without force computed items are kept; with force they are made again.
  const int32_t id = Tagged(cam.MainPaths(), 1)[0]->GetId();
  profile->GenerateMainPaths(drawing, false);
  EXPECT_EQ(Tagged(cam.MainPaths(), 1)[0]->GetId(), id);
  profile->GenerateMainPaths(drawing, true);
  ASSERT_EQ(Tagged(cam.MainPaths(), 1).size(), 1u);
  EXPECT_NE(Tagged(cam.MainPaths(), 1)[0]->GetId(), id);
  EXPECT_TRUE(Tagged(cam.BridgePaths(), 1).empty()) << "the forced main pass clears the item's curves";
  // A drilling toolpath has no bridge paths.
  drill->GenerateBridgePaths(drawing, true);
  EXPECT_TRUE(Tagged(cam.BridgePaths(), 2).empty());
}

TEST_F(Profiling, TracedOutlineMatchesGeosBuffer) {
  auto outline = TracedOutline();
  CRBKCurves drawing;
  CCadEntity* region = Region(drawing, *outline);
  const auto owned = Profile(1, 6, 0, 0);
  const CToolpath& t = *owned;
  ComputeProfilingPaths(*region, t, drawing);
  const auto curves = Tagged(region->GetCamData()->MainPaths(), 1);
  ASSERT_EQ(curves.size(), 1u);
  const double ours = GetPathArea(curves[0]->GetPath(1), true);
  GeosOracle oracle(*region);
  // The buffer uses the same distance as the curve, 3.002, so the two areas should be equal.
  const double theirs = oracle.BufferArea(GetProfilingDistances(t, drawing).D);
  // The outline alone encloses over 20,000 square units, so this allows about 2 of them. Such a
  // small share still shows a lost or doubled loop of any size, which the distance checks could
  // miss.
  EXPECT_NEAR(ours / theirs, 1.0, 1e-4);
}

}  // namespace
