// Root solvers and the intersections of lines, arcs and arc records.
#include <cmath>

#include "KernelFixture.h"
#include "kernel/GkArc.h"
#include "kernel/GkArcRec.h"
#include "kernel/GkIntersect.h"
#include "kernel/GkLine.h"
#include "kernel/GkSolve.h"

namespace {

// Checks the kernel's closed-form solvers and the pairwise intersections built from lines, circles
// and arc records against hand-computed answers. A result counts the roots or hits, with 0 for
// none and -1 where the inputs coincide or an equation vanishes. Intersections fill parallel
// arrays: a parameter on each operand, the point and a kind, where 1 is a crossing, 2 a tangency
// and a negative value an overlap end. Several tests tighten or loosen the kernel's precision
// through the fixture, so what counts as touching depends on it.
class Intersections : public KernelTest {};

// Later checks fix the parameters: 0 at (cx + r, cy), 0.5 at the top, 1 at (cx - r, cy), and above
// 1 on the lower half.
GkArcRec Circle(double cx, double cy, double r) {
  const GkPoint c = {cx, cy};
  GkArcRec rec{};
  GkCircleRecSet(&c, r, &rec);
  return rec;
}

// Roots come back ascending whatever the sign of k2: -x² + 3x - 2 still gives 1, then 2. A double
// root is reported once with class 2, as for x² - 2x + 1, and k2 = 0 falls back to the linear
// root. With all coefficients zero the result is -1, and neither roots nor classes are checked.
TEST_F(Intersections, SolveQuadratic) {
  struct Case {
    double k2, k1, k0;
    int n;
    double r0, r1;
    int first, second;
  } cases[] = {
      {1, -3, 2, 2, 1, 2, 1, 1},  {1, -2, 1, 1, 1, 0, 2, 0},  {1, 0, 1, 0, 0, 0, 0, 0},
      {-1, 3, -2, 2, 1, 2, 1, 1}, {1, 0, -4, 2, -2, 2, 1, 1}, {0, 2, -1, 1, 0.5, 0, 1, 0},
      {0, 0, 0, -1, 0, 0, 0, 0},  {1, 0, 0, 1, 0, 0, 2, 0},
  };
  for (const Case& c : cases) {
    double roots[2];
    GkRootClass cls;
    const int n = GkSolveQuadratic(c.k2, c.k1, c.k0, roots, &cls);
    EXPECT_EQ(n, c.n) << c.k2 << " " << c.k1 << " " << c.k0;
    if (n >= 1) {
      EXPECT_NEAR(roots[0], c.r0, 1e-12);
    }
    if (n == 2) {
      EXPECT_NEAR(roots[1], c.r1, 1e-12);
    }
    if (n >= 0) {
      EXPECT_EQ(cls.first, c.first);
      EXPECT_EQ(cls.second, c.second);
    }
  }
}

TEST_F(Intersections, SolveBernstein) {
  double roots[2];
  GkRootClass cls;
  // Bernstein coefficients 0, 1, 0 mean 2t(1 - t), zero at both ends of the unit interval.
  ASSERT_EQ(GkSolveBernstein2(0, 1, 0, roots, &cls), 2);
  EXPECT_EQ(roots[0], 0);
  EXPECT_EQ(roots[1], 1);
  // Coefficients 1, -1, 1 expand to (1 - 2t)², a double root at 0.5.
  ASSERT_EQ(GkSolveBernstein2(1, -1, 1, roots, &cls), 1);
  EXPECT_NEAR(roots[0], 0.5, 1e-12);
  EXPECT_EQ(cls.first, 2);
  EXPECT_EQ(GkSolveBernstein2(0, 0, 0, roots, &cls), -1);
  double x;
  EXPECT_EQ(GkSolveLinear(0, 1, &x, nullptr), 0);
  EXPECT_EQ(GkSolveLinear(0, 0, &x, nullptr), -1);
}

TEST_F(Intersections, LineLineCrossingParallelCollinear) {
  const GkLineRec a = {0, 0, 2, 0};
  // The collinear cases lie apart from a, at x from 3 to 5 against 0 to 2, yet give -1: the result
  // speaks of the infinite lines, not the segments.
  struct Case {
    GkLineRec b;
    int result;
  } cases[] = {{{1, -1, 1, 1}, 1}, {{0, 1, 2, 1}, 0}, {{3, 0, 5, 0}, -1}, {{5, 0, 3, 0}, -1}};
  for (const Case& c : cases) {
    double tA[1], tB[1];
    GkPoint p[1];
    int32_t kinds[1];
    // The 9 is a marker that shows the flag is cleared even when there is no crossing point.
    unsigned char flags[1] = {9};
    EXPECT_EQ(GkIntersectLineLine(&a, &c.b, tA, tB, p, kinds, flags), c.result);
    EXPECT_EQ(flags[0], 0);
    if (c.result == 1) {
      EXPECT_DOUBLE_EQ(tA[0], 0.5);
      EXPECT_DOUBLE_EQ(tB[0], 0.5);
      EXPECT_PT_NEAR(p[0], 1, 0, 0);
      EXPECT_EQ(kinds[0], 1);
    }
  }
}

TEST_F(Intersections, LineCircleCrossingTangentAndMiss) {
  const GkArcRec circle = Circle(0, 0, 1);
  double tL[2], tC[2];
  GkPoint p[2];
  int32_t kinds[2];
  unsigned char flags[2];
  const GkLineRec through = {-2, 0, 2, 0};
  ASSERT_EQ(GkIntersectLineArcRec(&through, &circle, tL, tC, p, kinds, flags), 2);
  // Hits are not ordered along the line: 0.75 is x = -2 + 4 * 0.75 = 1, where the circle's
  // parameter is 0, and it precedes 0.25.
  EXPECT_NEAR(tL[0], 0.75, 1e-12);
  EXPECT_NEAR(tC[0], 0, 1e-12);
  EXPECT_NEAR(tL[1], 0.25, 1e-12);
  EXPECT_NEAR(tC[1], 1, 1e-12);
  EXPECT_EQ(flags[0], 0);

  const GkLineRec below = {-2, -0.5, 2, -0.5};
  ASSERT_EQ(GkIntersectLineArcRec(&below, &circle, tL, tC, p, kinds, flags), 2);
  EXPECT_GT(tC[0], 1);  // beyond the record: on the complement
  EXPECT_GT(tC[1], 1);

  const GkLineRec tangent = {-2, 1, 2, 1};
  ASSERT_EQ(GkIntersectLineArcRec(&tangent, &circle, tL, tC, p, kinds, flags), 1);
  EXPECT_EQ(kinds[0], 2);
  EXPECT_PT_NEAR(p[0], 0, 1, 1e-12);
  EXPECT_NEAR(tC[0], 0.5, 1e-12);

  const GkLineRec miss = {-2, 1.5, 2, 1.5};
  EXPECT_EQ(GkIntersectLineArcRec(&miss, &circle, tL, tC, p, kinds, flags), 0);

  // Set only now, so the checks above run at the fixture's own precision. The next line passes
  // 0.001 under the top of the circle: still two crossings, at x of about -0.045 and 0.045, but
  // both flagged as nearly tangent.
  SetPrecision(1e-3, 10);
  const GkLineRec close = {-2, 0.999, 2, 0.999};
  ASSERT_EQ(GkIntersectLineArcRec(&close, &circle, tL, tC, p, kinds, flags), 2);
  EXPECT_EQ(flags[0], 1);
  EXPECT_EQ(flags[1], 1);
}

TEST_F(Intersections, ArcRecordAgainstLines) {
  // The third number is the tangent of a quarter of the swept angle: tan(45°) = 1 makes a half
  // circle, counter-clockwise when positive, and 0 makes a straight piece.
  const GkArcRec half = {1, 0, 1, -1, 0, 0};
  double tA[2], tL[2];
  GkPoint p[2];
  int32_t kinds[2];
  const GkLineRec axis = {-2, 0, 2, 0};
  ASSERT_EQ(GkArcRecIntersectLine(&half, &axis, tA, tL, p, kinds), 2);
  EXPECT_NEAR(tA[0], 0, 1e-12);
  EXPECT_NEAR(tA[1], 1, 1e-12);
  EXPECT_EQ(kinds[0], 1);
  EXPECT_EQ(kinds[1], 1);
  const GkLineRec top = {-2, 1, 2, 1};
  ASSERT_EQ(GkArcRecIntersectLine(&half, &top, tA, tL, p, kinds), 1);
  // A tangency is ill-conditioned: a distance error e can shift the point by about sqrt(2e), so
  // 1e-16 may grow to about 1.4e-8. Hence the wider limit.
  EXPECT_NEAR(tA[0], 0.5, 1e-7);
  EXPECT_EQ(kinds[0], 2);
  const GkLineRec miss = {-2, 3, 2, 3};
  EXPECT_EQ(GkArcRecIntersectLine(&half, &miss, tA, tL, p, kinds), 0);
  // A straight record along the line reports the overlap.
  const GkArcRec piece = {0, 0, 0, 1, 0, 0};
  ASSERT_EQ(GkArcRecIntersectLine(&piece, &axis, tA, tL, p, kinds), 2);
  EXPECT_EQ(kinds[0], -2);
}

TEST_F(Intersections, ArcRecordsMeetOnceOrTouch) {
  // The full circles meet at (0.5, ±sqrt(3)/2), but both records are upper halves, so only the
  // upper point counts.
  const GkArcRec a = {1, 0, 1, -1, 0, 0}, b = {2, 0, 1, 0, 0, 0};
  double tA[2], tB[2];
  GkPoint p[2];
  int32_t kinds[2];
  ASSERT_EQ(GkArcRecIntersect(&a, &b, tA, tB, p, kinds), 1);
  EXPECT_PT_NEAR(p[0], 0.5, std::sqrt(3) / 2, 1e-12);
  EXPECT_EQ(kinds[0], 1);
  GkPoint q;
  GkArcRecEval(&a, tA[0], &q, nullptr);
  EXPECT_PT_NEAR(q, 0.5, std::sqrt(3) / 2, 1e-12);
  GkArcRecEval(&b, tB[0], &q, nullptr);
  EXPECT_PT_NEAR(q, 0.5, std::sqrt(3) / 2, 1e-12);

  // The right half of the unit circle and the left half of the circle about (2, 0) touch at (1, 0).
  const GkArcRec right = {0, -1, 1, 0, 1, 0}, left = {2, 1, 1, 2, -1, 0};
  ASSERT_EQ(GkArcRecIntersect(&right, &left, tA, tB, p, kinds), 1);
  EXPECT_EQ(kinds[0], 2);
  EXPECT_PT_NEAR(p[0], 1, 0, 1e-6);

  // The -1 only announces a shared stretch; GkArcRecOverlapEnds then supplies its ends.
  EXPECT_EQ(GkArcRecIntersect(&a, &a, tA, tB, p, kinds), -1);
  ASSERT_EQ(GkArcRecOverlapEnds(&a, &a, tA, tB, p, kinds), 2);
  EXPECT_EQ(tA[0], 0);
  EXPECT_NEAR(tB[0], 0, 1e-12);
  EXPECT_EQ(tA[1], 1);
  EXPECT_NEAR(tB[1], 1, 1e-12);
  EXPECT_EQ(kinds[0], -1);
  EXPECT_EQ(kinds[1], -1);

  // The overlap runs from x = 1, the start of s2, to x = 2, the end of s1.
  const GkArcRec s1 = {0, 0, 0, 2, 0, 0}, s2 = {1, 0, 0, 3, 0, 0};
  EXPECT_EQ(GkArcRecIntersect(&s1, &s2, tA, tB, p, kinds), -1);
  ASSERT_EQ(GkArcRecOverlapEnds(&s1, &s2, tA, tB, p, kinds), 2);
  // Each overlap end lies inside the other piece.
  EXPECT_PT_NEAR(p[0], 1, 0, 1e-12);
  EXPECT_EQ(kinds[0], -2);
  EXPECT_PT_NEAR(p[1], 2, 0, 1e-12);
  EXPECT_EQ(kinds[1], -2);
}

TEST_F(Intersections, CirclesCrossTouchAndCoincide) {
  const GkArcRec unit = Circle(0, 0, 1);
  // The last case touches from inside at (1, 0), the first from outside; concentric circles of
  // different radius give 0, equal ones -1.
  struct Case {
    GkArcRec other;
    int n;
    int32_t kind;
  } cases[] = {{Circle(2, 0, 1), 1, 2}, {Circle(1.5, 0, 1), 2, 1}, {Circle(0, 0, 1), -1, 0},
               {Circle(0, 0, 2), 0, 0}, {Circle(5, 0, 1), 0, 0},   {Circle(0.5, 0, 0.5), 1, 2}};
  for (const Case& c : cases) {
    double tA[2], tB[2];
    GkPoint p[2];
    int32_t kinds[2];
    unsigned char flags[2] = {9, 9};
    const int n = GkIntersectArcArcRec(&unit, &c.other, tA, tB, p, kinds, flags);
    ASSERT_EQ(n, c.n) << c.other.x0;
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(kinds[i], c.kind);
      EXPECT_EQ(flags[i], 0);
      GkPoint q;
      // Evaluating both circles at the returned parameters must give the same point, including
      // crossings on the lower half, beyond parameter 1.
      GkArcEvalDir(&unit, tA[i], &q, nullptr);
      EXPECT_PT_NEAR(q, p[i].x, p[i].y, 1e-9);
      GkArcEvalDir(&c.other, tB[i], &q, nullptr);
      EXPECT_PT_NEAR(q, p[i].x, p[i].y, 1e-9);
    }
  }
}

TEST_F(Intersections, LineOverlaps) {
  const GkLineRec a = {0, 0, 1, 0};
  double tA[2], tB[2];
  GkPoint p[2];
  int32_t kinds[2];
  const GkLineRec touching = {1, 0, 2, 0};
  // The number pairs are the parameter range used on each line. Segments sharing just an end give
  // one point of kind -1, while a stretch with length gives two ends of kind -2.
  ASSERT_EQ(GkLineOverlap(&a, 0, 1, &touching, 0, 1, tA, tB, p, kinds), 1);
  EXPECT_EQ(kinds[0], -1);
  EXPECT_PT_NEAR(p[0], 1, 0, 0);
  const GkLineRec backward = {2, 0, 1, 0};
  ASSERT_EQ(GkLineOverlap(&a, 0, 1, &backward, 0, 1, tA, tB, p, kinds), 1);
  EXPECT_EQ(kinds[0], -1);
  const GkLineRec partly = {0.5, 0, 2, 0};
  ASSERT_EQ(GkLineOverlap(&a, 0, 1, &partly, 0, 1, tA, tB, p, kinds), 2);
  EXPECT_EQ(tA[0], 0.5);
  EXPECT_EQ(tA[1], 1);
  EXPECT_EQ(kinds[0], -2);
  EXPECT_EQ(kinds[1], -2);
  EXPECT_PT_NEAR(p[0], 0.5, 0, 0);
  // Collinear but disjoint gives 0 here, whereas GkIntersectLineLine reports -1 for such lines.
  const GkLineRec apart = {3, 0, 4, 0};
  EXPECT_EQ(GkLineOverlap(&a, 0, 1, &apart, 0, 1, tA, tB, p, kinds), 0);
}

TEST_F(Intersections, ArcOverlapOfIdenticalArcs) {
  const GkArcRec a = {1, 0, 0.5, 0, 1, 0};
  // Two arcs of one circle can share two separate stretches, which makes four ends.
  double tA[4], tB[4];
  GkPoint p[4];
  int32_t kinds[4];
  ASSERT_EQ(GkArcOverlap(&a, 0, 1, &a, 0, 1, tA, tB, p, kinds), 2);
  EXPECT_EQ(tA[0], 0);
  EXPECT_NEAR(tB[0], 0, 1e-12);
  EXPECT_EQ(tA[1], 1);
  EXPECT_NEAR(tB[1], 1, 1e-12);
  // Identical arcs give -2 here but -1 from GkArcRecOverlapEnds, so the kinds of the two calls are
  // not interchangeable.
  EXPECT_EQ(kinds[0], -2);
  EXPECT_EQ(kinds[1], -2);
}

TEST_F(Intersections, SegmentsCrossWithinTheMargin) {
  SetPrecision(1e-3, 10);
  const GkPoint p0 = {0, 0}, p1 = {1, 0};
  // A gap of 0.001 past the end of the first segment still crosses, one of 0.1 does not. Collinear
  // segments cross only if they share a point, and a segment shrunk to a point on the other counts
  // as crossing.
  struct Case {
    GkPoint q0, q1;
    bool cross;
  } cases[] = {{{1.001, -1}, {1.001, 1}, true}, {{1.1, -1}, {1.1, 1}, false}, {{0.5, -1}, {0.5, 1}, true},
               {{0.5, 0}, {2, 0}, true},        {{2, 0}, {3, 0}, false},      {{0, 1}, {1, 1}, false},
               {{0.5, 0}, {0.5, 0}, true}};
  for (const Case& c : cases)
    EXPECT_EQ(GkSegmentsCross(&p0, &p1, &c.q0, &c.q1), c.cross) << c.q0.x << "," << c.q0.y;
}

}  // namespace
