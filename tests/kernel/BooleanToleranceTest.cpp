// Region booleans at the program's precision where the operands meet within the tolerance: a wedge whose tip
// enters a square's side by a fraction or a few times the tolerance (its two crossings closer together than
// the tolerance), and a star united with a near copy of itself. Beside GEOS: every answer is either GEOS's
// area with status OK or a failure status, never a wrong area called OK.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "GeosOracle.h"
#include "kernel/GkBoolean.h"
#include "kernel/GkList.h"
#include "kernel/GkOwners.h"
#include "kernel/GkProfileMeasure.h"

namespace {

using namespace geosoracle;

// Kernel answer of one boolean: status, net area, regions and islands.
struct Answer {
  int32_t status = -1;
  double area = 0;
  int regions = 0, islands = 0;
};

Answer Measure(GkList* out, int32_t status) {
  Answer a;
  a.status = status;
  a.area = GkRegionListArea(out);
  for (GkListNode* n = GkListFirst(out); n; n = n->next) {
    ++a.regions;
    a.islands += static_cast<int>(static_cast<GkRegion*>(n->data)->profiles->count) - 1;
  }
  GkListFree(out, GkRegionFreeData);
  return a;
}

Answer KernelUnion(const std::vector<Polygon>& polygons) {
  const GkRegionOwner first(KernelPolygon(polygons[0], kPlacements[0]));
  const GkRegionListOwner others(GkListNew());
  for (size_t i = 1; i < polygons.size(); ++i)
    GkListAppend(others.get(), KernelPolygon(polygons[i], kPlacements[0]));
  int32_t status = -1;
  GkList* out = GkRegionsUnite(first.get(), others.get(), nullptr, &status);
  return Measure(out, status);
}

Answer KernelDifference(const Polygon& plate, const std::vector<Polygon>& subtrahends) {
  const GkRegionOwner region(KernelPolygon(plate, kPlacements[0]));
  GkList* subs = GkListNew();
  for (const Polygon& q : subtrahends) GkListAppend(subs, KernelPolygon(q, kPlacements[0]));
  int32_t status = -1;
  GkList* out = GkRegionsSubtract(region.get(), subs, nullptr, &status);
  GkListDelete(subs);
  return Measure(out, status);
}

// Whether the kernel's answer is right (GEOS's area within 1e-6 of it, and its counts when given), or
// refused with a failure status; false for a wrong answer called OK.
struct Verdict {
  bool right = false, refused = false;
};

Verdict Judge(const Answer& got, double area, int regions = -1, int islands = -1) {
  Verdict v;
  v.refused = got.status != GK_BOOL_OK;
  v.right = got.status == GK_BOOL_OK && std::fabs(got.area - area) <= 1e-6 * std::fabs(area) &&
            (regions < 0 || got.regions == regions) && (islands < 0 || got.islands == islands);
  return v;
}

const Polygon kSquare = Rect(0, 0, 10, 10);
const Polygon kPlate = Rect(-10, -10, 40, 40);

// A wedge of four vertices whose tip enters the square's right side at height y by depth, opening by the
// slopes below and above it, turned about the square's centre by quarter turns.
Polygon Wedge(double depth, double y, double below, double above, int quarter) {
  Polygon w = {{10 - depth, y}, {18, y - 8.0 * below}, {20, y - 8.0 * below + 0.14}, {18, y + 8.0 * above}};
  for (GkPoint& p : w)
    for (int q = 0; q < quarter; ++q) p = {10 - p.y, p.x};
  return w;
}

class BooleanTolerance : public BooleanOracle {};

TEST_F(BooleanTolerance, WedgeTipEnteringTheSquareBySubToleranceDepths) {
  Geos geos;
  std::vector<std::pair<std::string, Polygon>> wedges = {
      {"the reported wedge",
       {{9.9883442758147147, 4.9918906637467444},
        {18, 3.7571128057315946},
        {20, 3.898190853651613},
        {18, 6.267599637620151}}},
  };
  const double tol = g_dGkTolerance;
  for (const double k : {0.5, 1.2, 2.0, 3.0})
    for (int quarter = 0; quarter < 4; ++quarter)
      wedges.push_back({"tip " + std::to_string(k) + " x tolerance, turned " + std::to_string(quarter),
                        Wedge(k * tol, 3.1 + 1.3 * quarter, 0.154, 0.159 + 0.03 * quarter, quarter)});
  for (const auto& [name, wedge] : wedges) {
    SCOPED_TRACE(name);
    double want = 0;
    int regions = 0, islands = 0;
    geos.Union({kSquare, wedge}, &want, &regions, &islands);
    const Answer uni = KernelUnion({kSquare, wedge});
    EXPECT_EQ(uni.status, GK_BOOL_OK);
    EXPECT_NEAR(uni.area, want, 1e-6 * want);
    EXPECT_EQ(uni.regions, regions);
    geos.Difference(kPlate, {kSquare, wedge}, &want, &regions, &islands);
    const Answer diff = KernelDifference(kPlate, {kSquare, wedge});
    EXPECT_EQ(diff.status, GK_BOOL_OK);
    EXPECT_NEAR(diff.area, want, 1e-6 * want);
    EXPECT_EQ(diff.regions, regions);
    EXPECT_EQ(diff.islands, islands);
  }
  // The reported case in figures.
  EXPECT_NEAR(KernelUnion({kSquare, wedges[0].second}).area, 112.567, 5e-4);
  const Answer reported = KernelDifference(kPlate, {kSquare, wedges[0].second});
  EXPECT_NEAR(reported.area, 1487.433, 5e-4);
  EXPECT_EQ(reported.islands, 1);
}

// A star of nine tips with every vertex moved by 0.001 to 0.03 in a random direction.
Polygon NearCopy(const Polygon& p, std::mt19937& rng) {
  Polygon q = p;
  for (GkPoint& v : q) {
    const double d = Uniform(rng, 0.001, 0.03), a = Uniform(rng, 0, 2 * std::numbers::pi);
    v = {v.x + d * std::cos(a), v.y + d * std::sin(a)};
  }
  return q;
}

TEST_F(BooleanTolerance, StarUnitedWithNearCopiesOfItself) {
  Geos geos;
  std::mt19937 rng(117);
  int right = 0;
  for (int i = 0; i < 100; ++i) {
    const Polygon star = Star({Uniform(rng, -5, 5), Uniform(rng, -5, 5)}, 5 + static_cast<int>(rng() % 5),
                              Uniform(rng, 3, 8), Uniform(rng, 0, 6.28));
    const Polygon copy = NearCopy(star, rng);
    double want = 0;
    int regions = 0, islands = 0;
    geos.Union({star, copy}, &want, &regions, &islands);
    const Answer got = KernelUnion({star, copy});
    const Verdict v = Judge(got, want, regions);
    EXPECT_TRUE(v.right || v.refused) << "copy " << i << ": " << got.area << " for " << want;
    right += v.right;
    // Either way, minus the star and its copy the plate keeps what GEOS keeps, or says it failed.
    geos.Difference(kPlate, {star, copy}, &want, &regions, &islands);
    const Answer diff = KernelDifference(kPlate, {star, copy});
    const Verdict d = Judge(diff, want, regions, islands);
    EXPECT_TRUE(d.right || d.refused) << "copy " << i << ": " << diff.area << " for " << want;
  }
  EXPECT_GE(right, 95);
}

// A star, and a wedge whose tip enters one of its sides (picked at random) by 0.005 to 0.04, pointing
// along the side's outward normal turned by up to 35 degrees.
std::pair<Polygon, Polygon> RandomTip(std::mt19937& rng) {
  const Polygon star = Star({Uniform(rng, -3, 3), Uniform(rng, -3, 3)}, 5 + static_cast<int>(rng() % 5),
                            Uniform(rng, 3, 8), Uniform(rng, 0, 6.28));
  const size_t i = rng() % star.size();
  const GkPoint a = star[i], b = star[(i + 1) % star.size()];
  const double f = Uniform(rng, 0.2, 0.8), len = std::hypot(b.x - a.x, b.y - a.y);
  const GkPoint foot = {a.x + f * (b.x - a.x), a.y + f * (b.y - a.y)};
  const double out = std::atan2(-(b.x - a.x) / len, (b.y - a.y) / len) + Uniform(rng, -0.6, 0.6);
  const double depth = Uniform(rng, 0.005, 0.04), reach = Uniform(rng, 5, 10);
  const GkPoint tip = {foot.x - depth * std::cos(out), foot.y - depth * std::sin(out)};
  const auto ray = [&](double turn, double r) {
    return GkPoint{tip.x + r * std::cos(out + turn), tip.y + r * std::sin(out + turn)};
  };
  const double below = Uniform(rng, 0.05, 0.3), above = Uniform(rng, 0.05, 0.3);
  return {star, {tip, ray(-below, reach), ray(0, reach + 2), ray(above, reach)}};
}

TEST_F(BooleanTolerance, TwoThousandRandomTipsAreRightOrRefused) {
  Geos geos;
  std::mt19937 rng(2026);
  const Polygon plate = Rect(-40, -40, 80, 80);
  int wrong = 0, refused = 0;
  for (int i = 0; i < 2000; ++i) {
    const auto [star, wedge] = RandomTip(rng);
    double want = 0;
    int regions = 0, islands = 0;
    geos.Union({star, wedge}, &want, &regions, &islands);
    const Answer uni = KernelUnion({star, wedge});
    const Verdict u = Judge(uni, want, regions);
    geos.Difference(plate, {star, wedge}, &want, &regions, &islands);
    const Answer diff = KernelDifference(plate, {star, wedge});
    const Verdict d = Judge(diff, want, regions, islands);
    for (const Verdict& v : {u, d}) {
      wrong += !v.right && !v.refused;
      refused += v.refused;
    }
    EXPECT_TRUE(u.right || u.refused)
        << "case " << i << ": union " << uni.area << " (status " << uni.status << ")";
    EXPECT_TRUE(d.right || d.refused) << "case " << i << ": difference " << diff.area << " for " << want
                                      << " (status " << diff.status << ")";
  }
  EXPECT_EQ(wrong, 0);
  // Refusals are the exception.
  EXPECT_LE(refused, 8);
}

}  // namespace
