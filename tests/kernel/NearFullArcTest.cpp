// Arcs that nearly close, at the precisions the program runs at: their boxes hold the whole circle, a line
// through the far side crosses them twice, their length is the turn's, and region booleans of circular
// segments against discs beside them agree with GEOS or fail with a status.
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "EdgeHolders.h"
#include "GeosOracle.h"
#include "KernelFixture.h"
#include "kernel/GkArcRec.h"
#include "kernel/GkBoolean.h"
#include "kernel/GkDxf.h"
#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkList.h"
#include "kernel/GkPoly.h"
#include "kernel/GkProfileMeasure.h"
#include "kernel/GkRegionBuild.h"
#include "kernel/GkXing.h"
#include "support/PrecisionScope.h"
#include "support/TestSupport.h"

namespace {

using testsupport::PrecisionScope;
using testsupport::ProgramPrecision;
using namespace geosoracle;

class NearFullArcs : public KernelTest, public ::testing::WithParamInterface<ProgramPrecision> {};

constexpr double kDeg = std::numbers::pi / 180.0;

// The box of the record or edge holds the circle's four extremes (the gap lies about angle 0, so the
// rightmost one is the arc's start within the gap's chord).
void ExpectCircleBox(const GkBox& box, GkPoint c, double r, double gap, const std::string& what) {
  const double slack = 1e-9 + r * 1e-9;
  EXPECT_LE(box.xmin, c.x - r + slack) << what;
  EXPECT_GE(box.xmax, c.x + r * std::cos(gap / 2) - slack) << what;
  EXPECT_LE(box.ymin, c.y - r + slack) << what;
  EXPECT_GE(box.ymax, c.y + r - slack) << what;
  EXPECT_GE(box.xmin, c.x - r - 1e-6 * r) << what;
  EXPECT_LE(box.ymax, c.y + r + 1e-6 * r) << what;
}

TEST_P(NearFullArcs, BoxCrossingsAndLengthHoldTheWholeTurn) {
  const PrecisionScope scope(GetParam());
  const GkPoint c = {3, -2};
  for (double r : {0.004, 0.1, 0.5, 1.0, 7.0, 50.0}) {
    for (double degrees : {355.0, 358.0, 358.5, 359.0, 359.5, 359.7, 359.9, 359.99, 359.999, 359.9999}) {
      for (int sense : {1, -1}) {
        const std::string what = "r " + std::to_string(r) + " sweep " + std::to_string(degrees) + " sense " +
                                 std::to_string(sense);
        const double sweep = degrees * kDeg, gap = 2 * std::numbers::pi - sweep;
        // Clockwise arcs start at angle 0 too: their gap lies below the start.
        GkArcRec rec;
        GkArcRecFromAngles(&c, r, 0.0, sweep, sense, &rec);
        GkBox box;
        GkArcRecBoxInit(&rec, 0, 1, &box);
        ExpectCircleBox(box, c, r, gap, what + " record");
        // An arc edge asked for with a radius within the tolerance stands for its centre.
        if (r <= g_dGkTolerance) continue;
        const GkEdgeOwner arc(GkArcFromAngles(&c, r, 0.0, sweep, sense));
        ASSERT_NE(arc, nullptr) << what;
        ExpectCircleBox(arc->box, c, r, gap, what + " edge");
        EXPECT_NEAR(GkEdgeLength(arc.get()), r * sweep, 1e-9 + 1e-7 * r) << what;
        // Two crossings with a line across the far side, as long as the two lie apart by more than the
        // tolerance (below it the kernel takes the arc as lying on the line).
        if (r * std::sqrt(3.0) <= 10 * g_dGkTolerance) continue;
        const GkPoint a = {c.x - r / 2, c.y - 2 * r}, b = {c.x - r / 2, c.y + 2 * r};
        const GkEdgeOwner line(GkLineNew(&a, &b));
        Xings x;
        EXPECT_EQ(GkEdgeIntersect(line.get(), arc.get(), x.get()), 2) << what;
        for (int i = 0; i < x.size(); ++i)
          EXPECT_NEAR(std::fabs(x[i].point.y - c.y), r * std::sqrt(3.0) / 2, 1e-6 * r) << what;
      }
    }
  }
}

TEST_P(NearFullArcs, BulgeSegmentOfAClosedPolylineKeepsItsCircleInTheBox) {
  const PrecisionScope scope(GetParam());
  // Bulge 200: radius 2.5, a turn short by 4 atan(1 / 200) of a full circle, below its chord.
  for (double bulge : {200.0, -200.0, 2000.0}) {
    const double chord = 2.5 * 4 * std::fabs(bulge) / (1 + bulge * bulge);
    const GkPoint pts[] = {{0, 0}, {chord, 0}, {0, 0}};
    const GkEdgeOwner poly(GkPolyFromPoints(pts, 3));
    static_cast<GkPolyRec*>(poly->geometry)->part.vertices[2] = bulge;
    GkEdgeUpdateBox(poly.get());
    const double sign = bulge > 0 ? -1 : 1;
    const std::string what = "bulge " + std::to_string(bulge);
    EXPECT_NEAR(poly->box.xmin, chord / 2 - 2.5, 1e-6) << what;
    EXPECT_NEAR(poly->box.xmax, chord / 2 + 2.5, 1e-6) << what;
    const double depth = 2.5 + std::sqrt(2.5 * 2.5 - chord * chord / 4);
    EXPECT_NEAR(sign > 0 ? poly->box.ymax : -poly->box.ymin, depth, 1e-6) << what;
    EXPECT_NEAR(sign > 0 ? poly->box.ymin : poly->box.ymax, 0.0, 1e-9) << what;
  }
}

// Boxes of random arc records, from slivers to a hair short of a full turn and radii 0.001 to 1000, hold
// the whole arc sampled densely about its centre: the region booleans' box tests never drop a piece that
// meets.
TEST_P(NearFullArcs, RandomRecordBoxesHoldTheirArcs) {
  const PrecisionScope scope(GetParam());
  std::mt19937 rng(1143);
  for (int i = 0; i < 400; ++i) {
    const GkPoint c = {Uniform(rng, -100, 100), Uniform(rng, -100, 100)};
    const double r = std::pow(10.0, Uniform(rng, -3, 3)), a0 = Uniform(rng, -4, 4);
    const double gap = std::pow(10.0, Uniform(rng, -7, std::log10(2 * std::numbers::pi)));
    const double sweep = 2 * std::numbers::pi - gap;
    const int sense = rng() % 2 ? 1 : -1;
    GkArcRec rec;
    GkArcRecFromAngles(&c, r, a0, sweep, sense, &rec);
    GkBox box;
    GkArcRecBoxInit(&rec, 0, 1, &box);
    const double slack = 1e-9 * (r + 100);
    for (int j = 0; j <= 200; ++j) {
      const double a = a0 + sense * sweep * j / 200;
      const GkPoint p = {c.x + r * std::cos(a), c.y + r * std::sin(a)};
      ASSERT_TRUE(p.x >= box.xmin - slack && p.x <= box.xmax + slack && p.y >= box.ymin - slack &&
                  p.y <= box.ymax + slack)
          << "r " << r << " sweep " << sweep << " sense " << sense << " point " << j;
    }
  }
}

// DXF ARC entities read by the kernel's reader: every one is the whole arc, crossed twice across the far
// side.
TEST_P(NearFullArcs, DxfArcsReadWhole) {
  const PrecisionScope scope(GetParam());
  const double sweeps[] = {355, 358, 359, 359.5, 359.7, 359.9, 359.99, 359.999, 359.9999};
  std::string text = "0\nSECTION\n2\nENTITIES\n";
  for (double end : sweeps)
    text += "0\nARC\n8\n0\n10\n3\n20\n-2\n30\n0\n40\n7\n50\n0\n51\n" + std::to_string(end) + "\n";
  text += "0\nENDSEC\n0\nEOF\n";
  const testsupport::ScratchFolder scratch;
  const std::string path = scratch.File("arcs.dxf");
  testsupport::WriteText(path, text);
  const GkEdgeListOwner list(DxfReadFileEntities(path.c_str(), nullptr, nullptr, nullptr));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count, std::size(sweeps));
  const GkPoint c = {3, -2}, a = {-0.5, -20}, b = {-0.5, 20};
  const GkEdgeOwner line(GkLineNew(&a, &b));
  int i = 0;
  for (GkListNode* node = list->head; node; node = node->next, ++i) {
    const GkEdge* arc = static_cast<const GkEdge*>(node->data);
    const std::string what = "ARC 0.." + std::to_string(sweeps[i]);
    ExpectCircleBox(arc->box, c, 7, (360 - sweeps[i]) * kDeg, what);
    EXPECT_NEAR(GkEdgeLength(arc), 7 * sweeps[i] * kDeg, 1e-6) << what;
    Xings x;
    EXPECT_EQ(GkEdgeIntersect(line.get(), arc, x.get()), 2) << what;
  }
}

INSTANTIATE_TEST_SUITE_P(ProgramPrecisions, NearFullArcs,
                         ::testing::Values(ProgramPrecision::Startup, ProgramPrecision::Document));

// A circular segment: the arc of the sweep about c from angle a0, closed by its chord.
GkRegion* SegmentRegion(GkPoint c, double r, double a0, double sweep) {
  GkList* pool = GkListNew();
  GkEdge* arc = GkArcFromAngles(&c, r, a0, sweep, 1);
  GkPoint s, e;
  GkEdgeStartPoint(arc, &s);
  GkEdgeEndPoint(arc, &e);
  GkListAppend(pool, arc);
  GkListAppend(pool, GkLineNew(&e, &s));
  GkRegion* region = TakeFirst(GkRegionListFromEdges(pool, nullptr, 1e-7, nullptr));
  GkListFree(pool, GkEdgeFree);
  return region;
}

Polygon SampledSegment(GkPoint c, double r, double a0, double sweep) {
  Polygon p;
  constexpr int kSamples = 1000;
  for (int i = 0; i <= kSamples; ++i) {
    const double a = a0 + sweep * i / kSamples;
    p.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  return p;
}

Polygon SampledDisc(GkPoint c, double r) {
  Polygon p = SampledSegment(c, r, 0, 2 * std::numbers::pi);
  p.pop_back();
  return p;
}

TEST_F(NearFullArcs, SegmentsBesideDiscsAreRightOrRefused) {
  const PrecisionScope scope(ProgramPrecision::Startup);
  Geos geos;
  int right = 0, refused = 0;
  for (double r : {0.5, 6.0, 50.0}) {
    for (double degrees : {355.0, 358.0, 359.0, 359.7}) {
      for (double a0 : {0.0, 1.0, -2.5}) {
        for (double far : {0.0, 0.4}) {
          const GkPoint c = {1.5, -0.5};
          const double sweep = degrees * kDeg, rb = r / 3;
          const double at = a0 + std::numbers::pi + far;
          const GkPoint cb = {c.x + r * std::cos(at), c.y + r * std::sin(at)};
          const Polygon pa = SampledSegment(c, r, a0, sweep), pb = SampledDisc(cb, rb);
          const Areas want = geos.Of(pa, pb);
          const double margin = 0.5 * g_dGkTolerance * 2 * std::numbers::pi * (r + rb) + 1e-4 * r * r;
          const std::string what = "r " + std::to_string(r) + " sweep " + std::to_string(degrees) + " from " +
                                   std::to_string(a0) + " disc at " + std::to_string(at);
          const GkRegionOwner ra(SegmentRegion(c, r, a0, sweep));
          ASSERT_NE(ra, nullptr) << what;
          for (bool unite : {true, false}) {
            int32_t status = -1;
            GkList* out;
            if (unite) {
              const GkRegionListOwner others(GkListNew());
              GkListAppend(others.get(), KernelDisc(cb, rb, kPlacements[0]));
              out = GkRegionsUnite(ra.get(), others.get(), nullptr, &status);
            } else {
              // The subtraction takes the regions it subtracts.
              GkList* subs = GkListNew();
              GkListAppend(subs, KernelDisc(cb, rb, kPlacements[0]));
              out = GkRegionsSubtract(ra.get(), subs, nullptr, &status);
              GkListDelete(subs);
            }
            const double got = GkRegionListArea(out);
            GkListFree(out, GkRegionFreeData);
            if (status != GK_BOOL_OK) {
              ++refused;
              continue;
            }
            ++right;
            EXPECT_NEAR(got, unite ? want.plus : want.minus, margin) << what << (unite ? " union" : " A - B");
          }
        }
      }
    }
  }
  EXPECT_LE(refused, 144 / 10) << right << " answered";
}

}  // namespace
