// Angle normalisers, the ellipse parameter of a polar angle and the flattening of curves into
// straight polylines.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "drawing/model/AngleUtils.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityEdge.h"
#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkPoly.h"
#include "support/EntityFixture.h"

namespace {

constexpr double pi = std::numbers::pi;

class AngleUtils : public EntityTest {};

// True when every segment of the polyline is straight.
bool AllStraight(const GkEdge* poly) {
  const GkPolyRec* rec = static_cast<const GkPolyRec*>(poly->geometry);
  GkPoint a, b;
  double bulge = 0;
  for (int i = 0; GkPolySegment(rec, i, &a, &b, &bulge); ++i)
    if (bulge != 0.0) return false;
  return true;
}

}  // namespace

TEST_F(AngleUtils, Normalisers) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double angle, base, expected;
  } from[] = {{150, 0, 0},        {-150, 0, 0},        {2 * pi, 0, 2 * pi}, {-0.5, 0, 2 * pi - 0.5},
              {7, 0, 7 - 2 * pi}, {1, pi, 1 + 2 * pi}, {-pi, -pi, -pi},     {nan, 0, 0}};
  for (const auto& c : from) {
    SCOPED_TRACE(c.angle);
    double a = c.angle;
    NormalizeAngleFrom(a, c.base);
    EXPECT_NEAR(a, c.expected, 1e-12);
  }
  const struct {
    double angle, lo, hi, expected;
  } range[] = {{4, -pi, pi, 4 - 2 * pi}, {-4, -pi, pi, 2 * pi - 4}, {2, -pi / 2, pi / 2, 2 - pi},
               {101, 0, 2 * pi, 0},      {pi, -pi, pi, pi},         {nan, 0, 2 * pi, 0}};
  for (const auto& c : range) {
    SCOPED_TRACE(c.angle);
    double a = c.angle;
    NormalizeAngleToRange(a, c.lo, c.hi);
    EXPECT_NEAR(a, c.expected, 1e-12);
  }
  // The ellipse point at polar angle 45 degrees of axes 2 and 1 has parameter atan(2).
  EXPECT_NEAR(EllipseParamFromPolarAngle(pi / 4, 2, 1), std::atan(2.0), 1e-12);
  EXPECT_NEAR(EllipseParamFromPolarAngle(pi / 4 + pi, 2, 1), std::atan(2.0) + pi, 1e-12);
  EXPECT_NEAR(EllipseParamFromPolarAngle(-3 * pi / 4, 2, 1), std::atan(2.0) - pi, 1e-12);
}

TEST_F(AngleUtils, CurveToPolyline) {
  const GkPoint a = {1, 2}, b = {7, 10};
  GkEdgePtr line(GkLineNew(&a, &b));
  GkEdgePtr flat(CurveToPolyline(line.get(), 0.02));
  ASSERT_TRUE(flat);
  EXPECT_EQ(GkPolyGetVertexCount(flat.get()), 2);
  EXPECT_NEAR(GkEdgeLength(flat.get()), 10, 1e-12);
  const GkPoint c = {0, 0};
  GkEdge* circle = GkCircleNew(&c, 10);
  GkEdgePtr ring(CurveToPolylineAndFree(circle));
  ASSERT_TRUE(ring);
  EXPECT_TRUE(AllStraight(ring.get()));
  const int n = GkPolyGetVertexCount(ring.get());
  // Chord sagitta 10 (1 - cos(pi / k)) within 0.02 needs k >= 50 chords.
  EXPECT_GE(n, 51);
  EXPECT_LT(n, 200);
  EXPECT_NEAR(GkEdgeLength(ring.get()), 2 * pi * 10, 0.1);
  // A circle far too big for its tolerance is flattened coarser, within a bounded point count.
  GkEdgePtr huge(GkCircleNew(&c, 1e9));
  GkEdgePtr coarse(CurveToPolyline(huge.get(), 1e-6));
  ASSERT_TRUE(coarse);
  EXPECT_GT(GkPolyGetVertexCount(coarse.get()), 100);
  EXPECT_LE(GkPolyGetVertexCount(coarse.get()), (1 << 16) + 1);
  EXPECT_NEAR(GkEdgeLength(coarse.get()), 2 * pi * 1e9, 1e-3 * 2 * pi * 1e9);
  // A polyline with an arc segment keeps its corners and has its arc cut into chords.
  const GkPoint p0 = {0, 0}, p1 = {10, 0}, mid = {15, 5}, p2 = {10, 10};
  GkEdgePtr bent(GkPolyBegin(&p0));
  GkPolyAddPoint(bent.get(), &p1);
  GkPolyAddArc3P(bent.get(), &mid, &p2);
  GkEdgePtr chords(CurveToPolyline(bent.get(), 0.02));
  ASSERT_TRUE(chords);
  EXPECT_TRUE(AllStraight(chords.get()));
  EXPECT_GT(GkPolyGetVertexCount(chords.get()), 10);
  EXPECT_NEAR(GkEdgeLength(chords.get()), 10 + 5 * pi, 0.05);
  GkPoint corner;
  GkEdgeRef at = {1.0, 0};
  ASSERT_TRUE(GkEdgePointAt(chords.get(), &at, &corner));
  EXPECT_NEAR(corner.x, 10, 1e-12);
  EXPECT_NEAR(corner.y, 0, 1e-12);
  EXPECT_EQ(CurveToPolyline(nullptr, 0.02), nullptr);
}
