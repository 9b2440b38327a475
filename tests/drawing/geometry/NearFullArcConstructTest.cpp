// Arc constructions, lengthening and elliptical arcs whose ends nearly meet, at the precisions the program
// sets: each maker builds the arc it was asked for, whole, or refuses with 0; none answers success for a
// point.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "GeometryTestUtil.h"
#include "drawing/geometry/CurveSample.h"
#include "drawing/geometry/EntityConstruct.h"
#include "drawing/geometry/EntityMeasure.h"
#include "drawing/model/EntityPath.h"
#include "drawing/model/Segment2D.h"
#include "kernel/GkPrecision.h"
#include "platform/BinaryStream.h"
#include "support/PrecisionScope.h"

namespace {

using testsupport::PrecisionScope;
using testsupport::ProgramPrecision;

constexpr double pi = std::numbers::pi;

class NearFullArc : public EntityTest, public ::testing::WithParamInterface<ProgramPrecision> {};

// An arc of radius 5 about the origin from (5, 0) over the signed sweep: its length, its box and a pick
// at its top and bottom.
void ExpectWholeArc(const CCadEntity& e, double sweep, const std::string& what) {
  ASSERT_EQ(e.GetType(), KIND_ARC) << what;
  EXPECT_NEAR(GetLength(e), 5 * std::fabs(sweep), 1e-6) << what;
  const CExtents2D box = e.GetExtents();
  EXPECT_NEAR(box.left, -5, 1e-6) << what;
  EXPECT_NEAR(box.right, 5, 1e-6) << what;
  EXPECT_NEAR(box.bottom, -5, 1e-6) << what;
  EXPECT_NEAR(box.top, 5, 1e-6) << what;
  EXPECT_NE(e.HitTest(0, 5.004, 0.01, 0), 0) << what;
  EXPECT_NE(e.HitTest(0, -5.004, 0.01, 0), 0) << what;
  EXPECT_NE(e.HitTest(-5.004, 0, 0.01, 0), 0) << what;
  EXPECT_EQ(e.HitTest(0, 0, 0.01, 0), 0) << what;
  GkPoint c;
  double r = 0, a0 = 0, w = 0;
  ASSERT_TRUE(GetArcPathData(e.GetPath(1), &c, &r, &a0, &w)) << what;
  EXPECT_NEAR(r, 5, 1e-6) << what;
  EXPECT_NEAR(w, sweep, 1e-6) << what;
  // Saved and read back it is the same arc, to the byte.
  platform::CMemoryFile written;
  ASSERT_NE(e.Write(written, kEntityStreamVersion), 0) << what;
  platform::CMemoryFile in(written.GetData());
  CCadEntity read;
  ASSERT_EQ(read.Read(in, kEntityStreamVersion), 1) << what;
  platform::CMemoryFile again;
  ASSERT_NE(read.Write(again, kEntityStreamVersion), 0) << what;
  EXPECT_EQ(again.GetData(), written.GetData()) << what;
  EXPECT_NEAR(GetLength(read), GetLength(e), 1e-9) << what;
}

// Either the whole arc and 1, or, where refusing is allowed, 0 and nothing left.
void ExpectWholeOrRefused(int answer, const CCadEntity& e, double sweep, const std::string& what,
                          bool mayRefuse = false) {
  if (answer == 0) {
    EXPECT_TRUE(mayRefuse) << what << " refused";
    EXPECT_EQ(e.GetType(), KIND_EMPTY) << what;
    return;
  }
  EXPECT_EQ(answer, 1) << what;
  ExpectWholeArc(e, sweep, what);
}

TEST_P(NearFullArc, MakersBuildTheWholeArcOrRefuse) {
  const PrecisionScope scope(GetParam());
  for (double gap : {1e-2, 1e-3, 1e-4, 2e-5, 1.745e-6, 1e-6, 1e-7, 1e-8}) {
    for (double sense : {1.0, -1.0}) {
      const double sweep = sense * (2 * pi - gap);
      const std::string what = "gap " + std::to_string(gap) + " sense " + std::to_string(sense);
      CCadEntity e;
      ExpectWholeOrRefused(MakeArcStartCentreSweep(e, {5, 0}, {0, 0}, sweep), e, sweep,
                           what + " start centre sweep");
      // An end within 1e-7 rad of the start ray gives no arc from the end's direction.
      const CPoint2D end(5 * std::cos(sense * -gap), 5 * std::sin(sense * -gap));
      const bool onRay = gap < 1e-6;
      if (sense > 0) {
        ExpectWholeOrRefused(MakeArcFromPoints(e, {5, 0}, {0, 0}, end), e, sweep, what + " from points",
                             onRay);
      } else {
        ExpectWholeOrRefused(MakeArcDirected(e, {5, 0}, {0, 0}, end, -1), e, sweep, what + " directed",
                             onRay);
      }
      // Through the point opposite the start: the three points fix the circle until the ends meet within
      // the resolution.
      const bool meet = 5 * gap <= 2 * g_dGkResolution;
      double r = 0, w = 0;
      ExpectWholeOrRefused(
          MakeArcThreePoints(e, {5, 0},
                             {5 * std::cos(pi - sense * gap / 2), 5 * std::sin(pi - sense * gap / 2)}, end,
                             &r, &w),
          e, sweep, what + " three points", meet);
      e.Reset(false, false);
      ExpectWholeOrRefused(MakeArcThreePoints(e, {5, 0}, {-5, 0}, end), e, sweep,
                           what + " three points, no outputs", meet);
    }
  }
}

TEST_P(NearFullArc, LengtheningToNearlyAFullTurn) {
  const PrecisionScope scope(GetParam());
  for (double gap : {1e-3, 1e-5, 1e-6, 1e-7}) {
    for (int atEnd : {1, 0}) {
      const std::string what = "gap " + std::to_string(gap) + " at end " + std::to_string(atEnd);
      CCadEntity arc;
      ASSERT_EQ(MakeArcStartCentreSweep(arc, {5, 0}, {0, 0}, pi), 1);
      ASSERT_EQ(Lengthen(arc, 5 * (pi - gap), atEnd), 1) << what;
      EXPECT_NEAR(GetLength(arc), 5 * (2 * pi - gap), 1e-6) << what;
      // Back to the half arc it was.
      ASSERT_EQ(Lengthen(arc, -5 * (pi - gap), atEnd), 1) << what;
      EXPECT_NEAR(GetLength(arc), 5 * pi, 1e-6) << what;
    }
  }
}

TEST_P(NearFullArc, SmallEllipticalArcKeepsAllItsArcs) {
  const PrecisionScope scope(GetParam());
  CCadEntity e(7);
  e.SetEllipticalArc(0, 0, 0.04, 0.015, 0.0, 0.0, pi, true, true);
  EllipticalArcToArcs(e);
  ASSERT_EQ(e.GetType(), KIND_POLYLINE);
  CSegment2DArray segments;
  ASSERT_TRUE(e.GetSegments(segments, true, e.GetPath(1)));
  ASSERT_EQ(segments.GetSize(), 40);
  for (int i = 0; i < segments.GetSize(); ++i) {
    const CSegment2D* s = segments.GetAt(i);
    EXPECT_NEAR(s->endX * s->endX / 0.0016 + s->endY * s->endY / 0.000225, 1.0, 1e-9) << i;
  }
  EXPECT_NEAR(segments.GetAt(39)->endX, -0.04, 1e-12);
  EXPECT_NEAR(segments.GetAt(39)->endY, 0.0, 1e-12);
}

// A quarter arc smaller than the start-up tolerance is still an arc.
TEST_P(NearFullArc, SmallQuarterArc) {
  const PrecisionScope scope(GetParam());
  CCadEntity e;
  ASSERT_EQ(MakeArcStartCentreSweep(e, {0.004, 0}, {0, 0}, pi / 2), 1);
  EXPECT_EQ(e.GetPathSegmentCount(e.GetPath(1)), 1);
  EXPECT_NEAR(GetLength(e), 0.002 * pi, 1e-9);
  CPoint2D end;
  ASSERT_TRUE(GetPathEndPoint(e.GetPath(1), &end));
  EXPECT_NEAR(end.x, 0, 1e-12);
  EXPECT_NEAR(end.y, 0.004, 1e-12);
}

// At the kernel's built-in precision too, a sweep a hundred-millionth of a radian short of a full turn.
TEST_F(NearFullArc, BuiltInPrecisionKeepsTheTurnsLength) {
  const PrecisionScope scope(1e-12, 10.0);
  for (double sweep : {2 * pi - 1e-8, -(2 * pi - 1e-8), 2 * pi - 1e-4}) {
    CCadEntity e;
    ASSERT_EQ(MakeArcStartCentreSweep(e, {5, 0}, {0, 0}, sweep), 1) << sweep;
    ExpectWholeArc(e, sweep, "sweep " + std::to_string(sweep));
  }
}

INSTANTIATE_TEST_SUITE_P(ProgramPrecisions, NearFullArc,
                         ::testing::Values(ProgramPrecision::Startup, ProgramPrecision::Document));

}  // namespace
