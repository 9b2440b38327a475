// Exact crossing points: each lies exactly where it was made, where its rounded doubles often
// do not, and the order and turn tests on them are exact.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "mesh/ExactPoint.h"
#include "mesh/Predicates.h"

namespace {

using mesh::CExactPoint;

// Seeded random corners within a 100 mm box, the program's scale.
class CCorners {
 public:
  explicit CCorners(unsigned seed) : m_random(seed) {}
  CPointXYZ Next() { return CPointXYZ(m_unit(m_random), m_unit(m_random), m_unit(m_random)); }

 private:
  std::mt19937 m_random;
  std::uniform_real_distribution<double> m_unit{-100.0, 100.0};
};

// Seeded random corners on a 1/1024 grid within a 100 mm box, so that a + s (b - a) + t (c - a)
// for small s and t on the grid is a double exactly.
class CGridCorners {
 public:
  explicit CGridCorners(unsigned seed) : m_random(seed) {}
  CPointXYZ Next() {
    const double x = Step(), y = Step();
    return CPointXYZ(x, y, Step());
  }
  std::mt19937& Random() { return m_random; }

 private:
  double Step() { return m_grid(m_random) / 1024.0; }
  std::mt19937 m_random;
  std::uniform_int_distribution<int> m_grid{-100 * 1024, 100 * 1024};
};

// a + s (b - a) + t (c - a).
CPointXYZ At(const CPointXYZ& a, const CPointXYZ& b, const CPointXYZ& c, double s, double t) {
  return CPointXYZ(a.x + s * (b.x - a.x) + t * (c.x - a.x), a.y + s * (b.y - a.y) + t * (c.y - a.y),
                   a.z + s * (b.z - a.z) + t * (c.z - a.z));
}

TEST(ExactPoint, AnEdgeThroughAPlaneLiesExactlyInItWhereItsRoundingDoesNot) {
  CCorners corners(17);
  int made = 0, roundedOff = 0;
  while (made < 500) {
    const CPointXYZ a = corners.Next(), b = corners.Next(), c = corners.Next();
    const CPointXYZ p = corners.Next(), q = corners.Next();
    const int sp = mesh::Orient3D(CPoint3D(a), CPoint3D(b), CPoint3D(c), CPoint3D(p));
    const int sq = mesh::Orient3D(CPoint3D(a), CPoint3D(b), CPoint3D(c), CPoint3D(q));
    if (sp * sq >= 0) continue;
    ++made;
    const CExactPoint x = CExactPoint::EdgeThroughPlane(p, q, a, b, c);
    const CExactPoint y = CExactPoint::EdgeThroughPlane(q, p, b, c, a);
    EXPECT_EQ(mesh::Orient3D(CPoint3D(a), CPoint3D(b), CPoint3D(c), x), 0);
    // The same point, made from the ends and corners in another order.
    for (const CPoint3D& d : {CPoint3D(1, 0, 0), CPoint3D(0, 1, 0), CPoint3D(0, 0, 1)})
      EXPECT_EQ(mesh::CompareAlong(x, y, d), 0);
    // On the line of the edge, seen along any axis.
    for (int axis = 0; axis < 3; ++axis)
      EXPECT_EQ(mesh::Orient2DAlong(CExactPoint::Of(p), CExactPoint::Of(q), x, axis), 0);
    if (mesh::Orient3D(CPoint3D(a), CPoint3D(b), CPoint3D(c), x.approx) != 0) ++roundedOff;
  }
  // The rounded points mostly miss the plane: the exact ones are what the test shows.
  EXPECT_GT(roundedOff, 250);
}

TEST(ExactPoint, TwoEdgesInOnePlaneMeetExactlyOnBoth) {
  // Corners on a 1/1024 grid, so that a + s (b - a) + t (c - a) for the small s and t below is a
  // double exactly; the two edges then cross at s = 0.4, t = 1.2, which no double holds.
  CGridCorners corners(5);
  int roundedOff = 0;
  for (int i = 0; i < 300; ++i) {
    const CPointXYZ a = corners.Next(), b = corners.Next(), c = corners.Next();
    auto at = [&](double s, double t) { return At(a, b, c, s, t); };
    const CPointXYZ p = at(0, 0), q = at(1, 3), r = at(1, 0), s = at(0, 2);
    ASSERT_EQ(mesh::Orient3D(CPoint3D(a), CPoint3D(b), CPoint3D(c), CPoint3D(q)), 0);
    ASSERT_EQ(mesh::Orient3D(CPoint3D(a), CPoint3D(b), CPoint3D(c), CPoint3D(s)), 0);
    const CExactPoint x = CExactPoint::EdgeAcrossEdge(p, q, r, s);
    const CExactPoint y = CExactPoint::EdgeAcrossEdge(r, s, p, q);
    for (const CPoint3D& d : {CPoint3D(1, 0, 0), CPoint3D(0, 1, 0), CPoint3D(0, 0, 1)})
      EXPECT_EQ(mesh::CompareAlong(x, y, d), 0);
    EXPECT_EQ(mesh::Orient3D(CPoint3D(a), CPoint3D(b), CPoint3D(c), x), 0);
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_EQ(mesh::Orient2DAlong(CExactPoint::Of(p), CExactPoint::Of(q), x, axis), 0);
      EXPECT_EQ(mesh::Orient2DAlong(CExactPoint::Of(r), CExactPoint::Of(s), x, axis), 0);
    }
    EXPECT_NEAR(x.approx.Distance(CPoint3D(at(0.4, 1.2))), 0.0, 1e-9);
    if (mesh::Orient2DAlong(CPoint3D(p), CPoint3D(q), x.approx, 2) != 0) ++roundedOff;
  }
  EXPECT_GT(roundedOff, 100);
}

// Rounded is the double nearest the place, however the point was made: at a place a double holds
// it is that double, where the estimate of the quotient is often a step off; and a point made from
// its edge and plane in another order gets the same bits.
TEST(ExactPoint, RoundedIsTheNearestDoubleHoweverThePointWasMade) {
  CGridCorners corners(11);
  std::mt19937& random = corners.Random();
  std::uniform_int_distribution<int> step(-7, 7);
  auto same = [](const CPoint3D& u, const CPoint3D& v) { return u.x == v.x && u.y == v.y && u.z == v.z; };
  int estimateOff = 0;
  for (int i = 0; i < 300; ++i) {
    const CPointXYZ a = corners.Next(), b = corners.Next(), c = corners.Next();
    auto at = [&](double s, double t) { return At(a, b, c, s, t); };
    // Edges crossing at at(1, 1); and an edge through the plane of a, b, c there.
    const CPoint3D place(at(1, 1));
    const CExactPoint across = CExactPoint::EdgeAcrossEdge(at(0, 0), at(2, 2), at(2, 0), at(0, 2));
    const CPointXYZ d(step(random) / 64.0, step(random) / 64.0, 1 + step(random) / 64.0);
    const CPointXYZ p(place.x + d.x, place.y + d.y, place.z + d.z),
        q(place.x - 3 * d.x, place.y - 3 * d.y, place.z - 3 * d.z);
    if (mesh::Orient3D(CPoint3D(a), CPoint3D(b), CPoint3D(c), CPoint3D(p)) *
            mesh::Orient3D(CPoint3D(a), CPoint3D(b), CPoint3D(c), CPoint3D(q)) >=
        0)
      continue;
    const CExactPoint through = CExactPoint::EdgeThroughPlane(p, q, a, b, c);
    const CExactPoint back = CExactPoint::EdgeThroughPlane(q, p, c, a, b);
    EXPECT_TRUE(same(across.Rounded(), place));
    EXPECT_TRUE(same(through.Rounded(), place));
    EXPECT_TRUE(same(back.Rounded(), place));
    EXPECT_TRUE(mesh::SamePlace(through, back));
    EXPECT_TRUE(mesh::SamePlace(through, CExactPoint::Of(place)));
    estimateOff += !same(across.approx, place) + !same(through.approx, place) + !same(back.approx, place);
  }
  EXPECT_GT(estimateOff, 0);
  // Points apart are not the same place.
  EXPECT_FALSE(mesh::SamePlace(
      CExactPoint::Of(CPointXYZ(1, 2, 3)),
      CExactPoint::EdgeThroughPlane(CPointXYZ(1, 2, 3 + 1e-9), CPointXYZ(1, 2, -5), CPointXYZ(0, 0, 1),
                                    CPointXYZ(9, 0, 1), CPointXYZ(0, 9, 1))));
}

TEST(ExactPoint, TurnsAndOrderOfCornersAreThoseOfTheDoubleTests) {
  CCorners corners(3);
  for (int i = 0; i < 2000; ++i) {
    const CPointXYZ a = corners.Next(), b = corners.Next();
    // Every other third corner lies on the line a-b as nearly as doubles allow.
    const CPointXYZ c =
        i % 2 ? corners.Next() : CPointXYZ(a.x + 0.25 * (b.x - a.x), a.y + 0.25 * (b.y - a.y), a.z);
    for (int axis = 0; axis < 3; ++axis)
      EXPECT_EQ(mesh::Orient2DAlong(CExactPoint::Of(a), CExactPoint::Of(b), CExactPoint::Of(c), axis),
                mesh::Orient2DAlong(CPoint3D(a), CPoint3D(b), CPoint3D(c), axis));
    const CPoint3D d = CPoint3D(b) - CPoint3D(a);
    const int along = mesh::CompareAlong(CExactPoint::Of(c), CExactPoint::Of(a), d);
    const double value = Dot3D(CPoint3D(c) - CPoint3D(a), d);
    if (std::fabs(value) > 1e-9) {
      EXPECT_EQ(along, value > 0 ? 1 : -1);
    }
  }
}

}  // namespace

namespace {
// n components 1 + base, 2 + base, ...
mesh::CExpansionDigits Digits(size_t n, double base) {
  mesh::CExpansionDigits d;
  for (size_t i = 0; i < n; ++i) d.push_back(base + static_cast<double>(i + 1));
  return d;
}
std::vector<double> Values(const mesh::CExpansionDigits& d) { return {d.begin(), d.end()}; }
}  // namespace

// The components stay whole through copies, moves and swaps, in place and on the heap alike.
TEST(ExpansionDigits, CopiesMovesAndSwapsKeepEveryComponent) {
  const size_t sizes[] = {0, 1, 16, 17, 100};
  for (size_t n : sizes)
    for (size_t m : sizes) {
      SCOPED_TRACE(std::to_string(n) + " and " + std::to_string(m));
      const std::vector<double> a = Values(Digits(n, 0)), b = Values(Digits(m, 1000));
      mesh::CExpansionDigits x = Digits(n, 0), y = Digits(m, 1000);
      mesh::CExpansionDigits copy(x);
      EXPECT_EQ(Values(copy), a);
      copy = y;
      EXPECT_EQ(Values(copy), b);
      copy = copy;
      EXPECT_EQ(Values(copy), b);
      mesh::CExpansionDigits moved(std::move(copy));
      EXPECT_EQ(Values(moved), b);
      EXPECT_TRUE(copy.empty());
      x.swap(y);
      EXPECT_EQ(Values(x), b);
      EXPECT_EQ(Values(y), a);
      y = std::move(x);
      EXPECT_EQ(Values(y), b);
      y.push_back(-1);
      EXPECT_EQ(y.size(), m + 1);
      EXPECT_EQ(y.back(), -1);
    }
}
