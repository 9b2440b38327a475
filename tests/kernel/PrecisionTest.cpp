// Precision values, direction angles, vectors and matrices.
#include <cmath>

#include "KernelFixture.h"
#include "kernel/GkMatrix.h"
#include "kernel/GkPoint.h"

namespace {

// Read before any test changes them: the values a fresh process starts with.
const double kStartResolution = GkGetResolution();
// The ratio is the tolerance divided by the resolution.
const double kStartRatio = GkGetToleranceRatio();

class Precision : public KernelTest {};

TEST_F(Precision, FreshProcessStartsAtBuiltInValues) {
  EXPECT_EQ(kStartResolution, 1e-12);
  EXPECT_DOUBLE_EQ(kStartRatio, 10.0);
}

TEST_F(Precision, FactorAndResolutionGiveSameValuesInEitherOrder) {
  SetPrecision(1e-12, 10.0);
  GkSetToleranceFactor(10000);
  // The factor set before is kept, so the tolerance follows the new resolution: 1e-6 * 10000 =
  // 0.01.
  GkSetResolution(1e-6);
  EXPECT_DOUBLE_EQ(g_dGkTolerance, 0.01);
  EXPECT_DOUBLE_EQ(GkGetResolution(), 1e-6);
  EXPECT_DOUBLE_EQ(GkGetToleranceRatio(), 10000);
  EXPECT_DOUBLE_EQ(g_dGkFineResolution, 1e-8);

  SetPrecision(1e-12, 10.0);
  GkSetResolution(1e-6);
  // The old ratio of 10 still holds at this point, giving 1e-6 * 10; the factor set next raises it
  // to 0.01.
  EXPECT_DOUBLE_EQ(g_dGkTolerance, 1e-5);
  GkSetToleranceFactor(10000);
  EXPECT_DOUBLE_EQ(g_dGkTolerance, 0.01);
  EXPECT_DOUBLE_EQ(GkGetToleranceRatio(), 10000);
}

TEST_F(Precision, AngleQuadrantsAndNearZeroComponents) {
  struct Case {
    double y, x, tolerance, expected;
  };
  // Angles run from 0 up to 2 pi. In the last two rows y is below the tolerance and counts as 0,
  // so the results are exactly pi and 0, not a value just under 2 pi.
  const Case cases[] = {
      {0, 0, 1e-11, 0},
      {1, 0, 1e-11, M_PI / 2},
      {-1, 0, 1e-11, 3 * M_PI / 2},
      {0, -1, 1e-11, M_PI},
      {0, 1, 1e-11, 0},
      {1, 1, 1e-11, M_PI / 4},
      {1, -1, 1e-11, 3 * M_PI / 4},
      {-1, -1, 1e-11, 5 * M_PI / 4},
      {-1, 1, 1e-11, 7 * M_PI / 4},
      {0.005, -1, 0.01, M_PI},
      {-1e-13, 1, 1e-11, 0},
  };
  for (const Case& c : cases) {
    // The tolerance is resolution times ratio, so a tenth with ratio 10 gives the one wanted.
    SetPrecision(c.tolerance / 10, 10);
    EXPECT_NEAR(GkAngle(c.y, c.x), c.expected, 1e-14) << c.y << ", " << c.x;
  }
}

TEST_F(Precision, NormalizeRefusesShortVectors) {
  GkPoint out = {7, 7};
  const GkPoint tiny = {1e-13, 0};
  EXPECT_FALSE(GkVecNormalize(&tiny, &out));
  // A refused vector leaves the output untouched.
  EXPECT_PT_NEAR(out, 7, 7, 0);
  const GkPoint zero = {0, 0};
  EXPECT_EQ(GkVecAngle(&zero), 0.0);
  const GkPoint v = {3, -4};
  ASSERT_TRUE(GkVecNormalize(&v, &out));
  EXPECT_PT_NEAR(out, 0.6, -0.8, 1e-15);
}

TEST_F(Precision, SideOfLineCountsTheBoundAsOn) {
  SetPrecision(0.0009765625, 8);  // tolerance 2^-7, exactly
  const GkPoint a = {0, 0}, d = {1, 0};
  // The first point is off the line by exactly the tolerance, a power of two, so rounding cannot
  // tip it to either side.
  const GkPoint onBound = {5, -0.0078125}, right = {5, -0.02}, left = {5, 0.02};
  EXPECT_EQ(GkPointSideOfLine(&onBound, &a, &d), 0);
  EXPECT_EQ(GkPointSideOfLine(&right, &a, &d), 1);
  EXPECT_EQ(GkPointSideOfLine(&left, &a, &d), -1);
}

TEST_F(Precision, ProjectionOnACoincidentLineFails) {
  const GkPoint a = {1, 1}, p = {3, 5};
  GkPoint foot = {0, 0};
  // Two equal points give no direction; the foot falls back to that point and the result is 0.
  EXPECT_EQ(GkPointProjectOnLine(&a, &a, &p, &foot), 0.0);
  EXPECT_PT_NEAR(foot, 1, 1, 0);
  double along = 9, across = 9;
  EXPECT_FALSE(GkPointLineFrame(&a, &a, &p, &along, &across));
  EXPECT_EQ(along, 0.0);
  const GkPoint b = {3, 1};
  // Both values are in units of the line's length: the offset 2,4 over length 2 gives 1 along and
  // 2 across.
  ASSERT_TRUE(GkPointLineFrame(&a, &b, &p, &along, &across));
  EXPECT_DOUBLE_EQ(along, 1.0);
  EXPECT_DOUBLE_EQ(across, 2.0);
}

TEST_F(Precision, MirrorMatrixIsSimilarityButTurnsSense) {
  GkMatrix* m = GkMatrixNew();
  ASSERT_NE(m, nullptr);
  // Turns y over while keeping lengths, so shapes stay similar but their sense reverses.
  m->m[4] = -1;
  EXPECT_TRUE(GkMatrixIsSimilarity(m));
  EXPECT_FALSE(GkMatrixKeepsSense(m));
  // Now x is scaled by 2 and y by 1 in size, which distorts shapes.
  m->m[0] = 2;
  EXPECT_FALSE(GkMatrixIsSimilarity(m));
  GkMemFree(m);
}

TEST_F(Precision, HomogeneousPoints) {
  // Dividing by the weight turns a into 1,2, the same place as b, while c is 0.5 higher.
  const GkWeightedPoint a = {2, 4, 2}, b = {1, 2, 1}, c = {1, 2.5, 1};
  EXPECT_TRUE(GkHomogEqual(&a, &b));
  EXPECT_FALSE(GkHomogEqual(&a, &c));
  const GkWeightedPoint q = {3, 0, 1};
  const GkPoint p = {0, 0}, n = {1, 0};
  GkWeightedPoint out;
  // n is the normal of the mirror line, so x changes sign and the weight stays.
  GkHomogMirror(&q, &p, &n, &out);
  EXPECT_EQ(out.x, -3);
  EXPECT_EQ(out.y, 0);
  EXPECT_EQ(out.w, 1);
}

}  // namespace
