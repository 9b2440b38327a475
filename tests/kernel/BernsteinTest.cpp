// Roots of Bernstein polynomials, and extremes and stationary points of rational functions.
#include <cmath>
#include <vector>

#include "KernelFixture.h"
#include "kernel/GkBernstein.h"
#include "kernel/GkBezier.h"
#include "kernel/GkList.h"
#include "kernel/GkMem.h"
#include "kernel/GkOwners.h"

namespace {

class Bernstein : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    m_list.reset(GkListNew());
  }
  void TearDown() override {
    // Released before the base class counts the live records.
    m_list.reset();
    KernelTest::TearDown();
  }
  std::vector<GkRootRec> Roots(const std::vector<double>& c, int* count) {
    GkListForEach(m_list.get(), GkMemFree);
    GkListClear(m_list.get());
    *count = GkBernsteinRoots(c.data(), static_cast<int>(c.size()), m_list.get());
    std::vector<GkRootRec> out;
    for (GkListNode* n = m_list->head; n; n = n->next) out.push_back(*static_cast<GkRootRec*>(n->data));
    return out;
  }
  // Bernstein coefficients of degree p - 1 of the product of (u - r) over the roots, times scale.
  static std::vector<double> FromRoots(const std::vector<double>& roots, double scale) {
    std::vector<double> c = {scale};
    for (double r : roots) {
      // Multiply by (u - r) = -r B0 + (1 - r) B1, with degree elevation.
      const int m = static_cast<int>(c.size());
      std::vector<double> next(m + 1, 0.0);
      for (int k = 0; k <= m; ++k) {
        const double a = k < m ? c[k] * (m - k) / m : 0.0;  // c_k B_k^{m-1} (1 - u) part
        const double b = k > 0 ? c[k - 1] * k / m : 0.0;    // c_{k-1} B_{k-1}^{m-1} u part
        next[k] = -r * a + (1 - r) * b;
      }
      c = next;
    }
    return c;
  }
  GkRecordListOwner m_list;
};

TEST_F(Bernstein, RootCases) {
  struct Case {
    const char* name;
    std::vector<double> c;
    std::vector<double> roots;
    std::vector<int> mult;
    double tol;
  } cases[] = {
      {"linear", {-1, 1}, {0.5}, {1}, 1e-15},
      {"double root in closed form", {1, -1, 1}, {0.5}, {2}, 1e-12},
      {"double root at 0", {0, 0, 1, 2}, {0.0}, {2}, 0},
      {"two symmetric roots",
       {1, -1, -1, 1},
       {0.5 - std::sqrt(3.0) / 6, 0.5 + std::sqrt(3.0) / 6},
       {1, 1},
       1e-12},
      {"double root inside", {0.25, -1.0 / 12, -1.0 / 12, 0.25}, {0.5}, {2}, 1e-6},
      {"three simple roots", FromRoots({0.1, 0.35, 0.8}, 5.0), {0.1, 0.35, 0.8}, {1, 1, 1}, 1e-12},
      {"root at 1 of multiplicity 3", FromRoots({1, 1, 1, 0.25}, 1.0), {0.25, 1.0}, {1, 3}, 1e-12},
      {"no root", {1, 2, 0.5, 3}, {}, {}, 0},
  };
  for (const Case& c : cases) {
    int count;
    const std::vector<GkRootRec> r = Roots(c.c, &count);
    ASSERT_EQ(r.size(), c.roots.size()) << c.name;
    EXPECT_EQ(count, static_cast<int>(c.roots.size())) << c.name;
    for (size_t i = 0; i < r.size(); ++i) {
      EXPECT_NEAR(r[i].t, c.roots[i], c.tol) << c.name;
      EXPECT_EQ(r[i].multiplicity, c.mult[i]) << c.name;
    }
  }
}

TEST_F(Bernstein, VanishingPolynomialIsOneInterval) {
  for (const std::vector<double>& c :
       {std::vector<double>{0, 1e-13, -1e-13, 0, 0}, std::vector<double>{0, 0}}) {
    int count;
    const std::vector<GkRootRec> r = Roots(c, &count);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(r[0].t, 0.0);
    EXPECT_EQ(r[0].tEnd, 1.0);
    EXPECT_LT(r[0].multiplicity, 0);
  }
}

TEST_F(Bernstein, CloseRootsInANarrowInterval) {
  // Two roots 1e-4 apart: the interval holding both is narrower than 0.001 before they separate.
  int count;
  const std::vector<GkRootRec> r = Roots(FromRoots({0.5, 0.5001, 0.9}, 1.0), &count);
  ASSERT_GE(r.size(), 2u);
  double found = 0;
  for (const GkRootRec& x : r) {
    if (std::fabs(x.t - 0.9) < 1e-9) continue;
    EXPECT_TRUE(std::fabs(x.t - 0.5) < 1e-6 || std::fabs(x.t - 0.5001) < 1e-6) << x.t;
    found += x.multiplicity;
  }
  EXPECT_EQ(found, 2);
}

TEST_F(Bernstein, ZeroAndTinyCoefficientsKeepTheirRoots) {
  // A zero (or tiny) coefficient between two of opposite signs must not hide the sign change. Every
  // sign change of a dense scan of the polynomial must hold a found root, and every root found must
  // lie where the polynomial vanishes.
  const std::vector<std::vector<double>> rows = {
      {1, 0, 0, -1},        {1, -1e-13, -1, -1},      {-1, 1e-13, 1, 1},    {1, 0, -2, 0, 1},
      {2, 0, 0, 0, -1},     {0, 1, 0, -1, 0},         {1, 1e-13, 0, -1, 2}, {-3, 0, 0, 0, 0, 1},
      {1, -1, 0, 0, 1, -1}, {0.5, 0, -1e-13, 0, 0.5},
  };
  constexpr int kSteps = 20000;
  for (const std::vector<double>& c : rows) {
    SCOPED_TRACE(::testing::PrintToString(c));
    int count;
    const std::vector<GkRootRec> r = Roots(c, &count);
    EXPECT_EQ(count, static_cast<int>(r.size()));
    const int p = static_cast<int>(c.size());
    auto value = [&](double t) {
      double f;
      GkBezierEvalDerivs(c.data(), p, 1, t, 0, &f);
      return f;
    };
    for (const GkRootRec& x : r) EXPECT_LE(std::fabs(value(x.t)), 1e-9) << x.t;
    double prevT = 0.0, prevF = value(0.0);
    for (int k = 1; k <= kSteps; ++k) {
      const double t = static_cast<double>(k) / kSteps;
      const double f = value(t);
      if (f != 0.0 && prevF != 0.0 && (f > 0) != (prevF > 0)) {
        bool held = false;
        for (const GkRootRec& x : r) held = held || (x.t >= prevT - 1e-9 && x.t <= t + 1e-9);
        EXPECT_TRUE(held) << "sign change in [" << prevT << ", " << t << "] without a root";
      }
      if (f != 0.0) {
        prevT = t;
        prevF = f;
      }
    }
  }
}

TEST_F(Bernstein, RecordsAreNotRepeated) {
  EXPECT_TRUE(GkRootAppend(m_list.get(), 0.3, 1));
  EXPECT_FALSE(GkRootAppend(m_list.get(), 0.3 + 1e-13, 1));
  EXPECT_TRUE(GkRootAppend(m_list.get(), 0.4, 1));
  // A zero interval starting at the last root absorbs it.
  EXPECT_FALSE(GkZeroIntervalAppend(m_list.get(), 0.4, 0.6));
  EXPECT_FALSE(GkZeroIntervalAppend(m_list.get(), 0.6, 0.7));
  EXPECT_FALSE(GkRootAppend(m_list.get(), 0.7, 1));
  ASSERT_EQ(m_list->count, 2u);
  const GkRootRec* last = static_cast<const GkRootRec*>(m_list->tail->data);
  EXPECT_EQ(last->t, 0.4);
  EXPECT_EQ(last->tEnd, 0.7);
  EXPECT_EQ(last->multiplicity, -1);
}

class Rational : public Bernstein {};

TEST_F(Rational, MinimumAndStationaryPointOfAParabola) {
  const double pairs[] = {0.09, 1, -0.21, 1, 0.49, 1};  // (u - 0.3)^2
  double u, v;
  ASSERT_EQ(GkRationalExtreme(pairs, 3, false, &u, &v), 1);
  EXPECT_LE(v, 1e-11);
  EXPECT_NEAR((u - 0.3) * (u - 0.3), v, 1e-15);
  GkRationalStationaryPoints(pairs, 3, 0, 1, 42, m_list.get());
  ASSERT_EQ(m_list->count, 1u);
  const GkStationaryRec* s = static_cast<const GkStationaryRec*>(m_list->head->data);
  EXPECT_NEAR(s->t, 0.3, 1e-12);
  EXPECT_EQ(s->cls, -1);
  EXPECT_EQ(s->word, 42);
  EXPECT_NEAR(s->value, 0, 1e-15);
  // The maximum of -(u - 0.3)^2 + 1 over [0, 1] with weights 2: the same point.
  const double neg[] = {2 * 0.91, 2, 2 * 1.21, 2, 2 * 0.51, 2};
  ASSERT_EQ(GkRationalExtreme(neg, 3, true, &u, &v), 1);
  EXPECT_NEAR(v, 1.0, 1e-11);
}

TEST_F(Rational, EndsMonotoneAndConstantFunctions) {
  const double rising[] = {0, 1, 1, 1, 2, 1};
  GkRationalStationaryPoints(rising, 3, 0, 1, 0, m_list.get());
  EXPECT_EQ(m_list->count, 0u);
  double u, v;
  ASSERT_EQ(GkRationalExtreme(rising, 3, true, &u, &v), 1);
  EXPECT_EQ(u, 1.0);
  EXPECT_EQ(v, 2.0);
  const double flat[] = {3, 1, 6, 2, 1.5, 0.5};
  GkRationalStationaryPoints(flat, 3, 2, 5, 0, m_list.get());
  ASSERT_EQ(m_list->count, 2u);
  const GkStationaryRec* a = static_cast<const GkStationaryRec*>(m_list->head->data);
  const GkStationaryRec* b = static_cast<const GkStationaryRec*>(m_list->tail->data);
  EXPECT_EQ(a->t, 2.0);
  EXPECT_EQ(b->t, 5.0);
  EXPECT_EQ(a->cls, 0);
  EXPECT_EQ(b->cls, 0);
  EXPECT_EQ(a->value, 3.0);
  GkListForEach(m_list.get(), GkMemFree);
  GkListClear(m_list.get());
  // f'(0) = 0 and f rising from the start: an end record with class +1, then the interior maximum.
  const double cubic[] = {0, 1, 0, 1, 1, 1, 0.5, 1};
  GkRationalStationaryPoints(cubic, 4, 0, 1, 0, m_list.get());
  ASSERT_EQ(m_list->count, 2u);
  a = static_cast<const GkStationaryRec*>(m_list->head->data);
  b = static_cast<const GkStationaryRec*>(m_list->tail->data);
  EXPECT_EQ(a->t, 0.0);
  EXPECT_EQ(a->cls, 1);
  EXPECT_EQ(b->cls, 1);
  EXPECT_GT(b->t, 0.3);
  EXPECT_LT(b->t, 0.9);
  // The appender keeps records apart by more than the resolution.
  EXPECT_FALSE(GkStationaryAppend(m_list.get(), b->t, 0, 0, 0));
  EXPECT_EQ(b->cls, 0);
}

TEST_F(Rational, ControlValueBounds) {
  const double pairs[] = {1, 1, 6, 2, 2, 1, 5, 1};  // values 1, 3, 2, 5
  double mx, mn;
  int imx, imn;
  ASSERT_TRUE(GkRationalMaxControl(pairs, 4, &mx, &imx));
  EXPECT_EQ(mx, 5);
  EXPECT_EQ(imx, 3);
  ASSERT_TRUE(GkRationalMinControl(pairs, 4, &mn, &imn));
  EXPECT_EQ(mn, 1);
  EXPECT_EQ(imn, 0);
  // Minimum first and maximum last: no interior stationary point is possible.
  EXPECT_EQ(GkRationalControlRange(pairs, 4, &mx, &imx, &mn, &imn), 0);
  const double bump[] = {0, 1, 2, 1, 1, 1};
  EXPECT_NE(GkRationalControlRange(bump, 3, &mx, &imx, &mn, &imn), 0);
  EXPECT_EQ(imx, 1);
  const double badWeight[] = {0, 1, 2, 0, 1, 1};
  EXPECT_FALSE(GkRationalMaxControl(badWeight, 3, &mx, &imx));
  EXPECT_EQ(GkRationalControlRange(badWeight, 3, &mx, &imx, &mn, &imn), 0);
  // Ties: the first inner value wins, the last value wins over an inner one.
  const double ties[] = {1, 1, 4, 1, 4, 1, 4, 1};
  ASSERT_TRUE(GkRationalMaxControl(ties, 4, &mx, &imx));
  EXPECT_EQ(imx, 3);
  const double inner[] = {1, 1, 4, 1, 4, 1, 2, 1};
  ASSERT_TRUE(GkRationalMaxControl(inner, 4, &mx, &imx));
  EXPECT_EQ(imx, 1);
}

}  // namespace
