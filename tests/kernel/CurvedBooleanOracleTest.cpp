// Region booleans of curved outlines (an ellipse, a closed interpolated spline) with near copies of
// themselves, moved and turned, beside GEOS on dense samplings: every answer is GEOS's area within the
// tolerance's share, or a failure status; never a wrong area called OK.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "GeosOracle.h"
#include "KernelFixture.h"
#include "kernel/GkBoolean.h"
#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkList.h"
#include "kernel/GkOwners.h"
#include "kernel/GkProfileMeasure.h"
#include "kernel/GkRegionBuild.h"

namespace {

using namespace geosoracle;

class CurvedBooleanOracle : public KernelTest {};

constexpr int kSamples = 4000;

// The closed outline: its edge is made by make, then moved by (dx, dy) and turned by angle about pivot.
struct Outline {
  std::function<GkEdge*()> make;
  double dx = 0, dy = 0, angle = 0;
  GkPoint pivot{0, 0};
  GkEdge* Edge() const {
    GkEdge* e = make();
    const GkPoint v = {dx, dy};
    GkEdgeTranslate(e, &v);
    if (angle != 0) GkEdgeRotate(e, &pivot, angle);
    return e;
  }
  GkRegion* Region() const {
    GkList* pool = GkListNew();
    GkListAppend(pool, Edge());
    GkRegion* r = TakeFirst(GkRegionListFromEdges(pool, nullptr, 1e-7, nullptr));
    GkListFree(pool, GkEdgeFree);
    return r;
  }
  Polygon Sampled() const {
    const GkEdgeOwner e(Edge());
    Polygon p;
    for (int i = 0; i < kSamples; ++i) {
      GkEdgeRef t = {e->start.param + (e->end.param - e->start.param) * i / kSamples, e->start.span};
      GkPoint q;
      EXPECT_TRUE(GkEdgePointAt(e.get(), &t, &q));
      p.push_back(q);
    }
    // GEOS wants the shell counter-clockwise only for its areas' signs: areas are taken as they come.
    double area = 0;
    for (size_t i = 0; i < p.size(); ++i) {
      const GkPoint& a = p[i];
      const GkPoint& b = p[(i + 1) % p.size()];
      area += a.x * b.y - a.y * b.x;
    }
    if (area < 0) std::reverse(p.begin(), p.end());
    return p;
  }
};

GkEdge* IssueEllipse() {
  const GkPoint c = {-1.46901, 1.05282};
  return GkEllipseNew(&c, 7.83613, 5.29567, 2.4545);
}

GkEdge* IssueSpline() {
  const GkPoint pts[] = {{10, 0}, {7, 6}, {0, 9}, {-6, 7}, {-9, 0}, {-7, -6}, {0, -8}, {6, -7}};
  return GkSplineFitPoints(pts, 8, 0);
}

double Perimeter(const Polygon& p) {
  double s = 0;
  for (size_t i = 0; i < p.size(); ++i)
    s += std::hypot(p[(i + 1) % p.size()].x - p[i].x, p[(i + 1) % p.size()].y - p[i].y);
  return s;
}

// One answer of the kernel: right (within the tolerance's share of GEOS's area) with OK, refused, or wrong.
struct Tally {
  int right = 0, refused = 0, wrong = 0;
};

void Judge(const std::string& what, GkList* out, int32_t status, double want, double margin, Tally* t) {
  const double got = GkRegionListArea(out);
  GkListFree(out, GkRegionFreeData);
  if (status != GK_BOOL_OK) {
    ++t->refused;
  } else if (std::fabs(got - want) <= margin) {
    ++t->right;
  } else {
    ++t->wrong;
    ADD_FAILURE() << what << ": area " << got << " for " << want << " with status OK";
  }
}

// Union, A - B and the plate minus both, each against GEOS.
void Compare(const std::string& name, const Outline& a, const Outline& b, Geos& geos, Tally* t) {
  const Polygon pa = a.Sampled(), pb = b.Sampled();
  const double margin = 0.5 * g_dGkTolerance * (Perimeter(pa) + Perimeter(pb)) + 1e-6 * 400;
  const Areas want = geos.Of(pa, pb);
  const GkRegionOwner ra(a.Region());
  {
    const GkRegionListOwner others(GkListNew());
    GkListAppend(others.get(), b.Region());
    int32_t status = -1;
    GkList* out = GkRegionsUnite(ra.get(), others.get(), nullptr, &status);
    Judge(name + " union", out, status, want.plus, margin, t);
  }
  {
    GkList* subs = GkListNew();
    GkListAppend(subs, b.Region());
    int32_t status = -1;
    GkList* out = GkRegionsSubtract(ra.get(), subs, nullptr, &status);
    GkListDelete(subs);
    Judge(name + " A - B", out, status, want.minus, margin, t);
  }
  {
    const Polygon plate = Rect(-20, -20, 40, 40);
    double area = 0;
    int polygons = 0, holes = 0;
    geos.Difference(plate, {pa, pb}, &area, &polygons, &holes);
    const GkRegionOwner rp(KernelPolygon(plate, kPlacements[0]));
    GkList* subs = GkListNew();
    GkListAppend(subs, a.Region());
    GkListAppend(subs, b.Region());
    int32_t status = -1;
    GkList* out = GkRegionsSubtract(rp.get(), subs, nullptr, &status);
    GkListDelete(subs);
    Judge(name + " plate minus both", out, status, area, margin, t);
  }
}

struct Precision {
  double resolution, factor;
};

// The program's precision and a CAD document's two.
class CurvedNearCopies : public CurvedBooleanOracle, public ::testing::WithParamInterface<Precision> {};

TEST_P(CurvedNearCopies, AreRightOrRefused) {
  struct Shape {
    const char* name;
    GkEdge* (*make)();
    GkPoint pivot;
  } shapes[] = {{"ellipse", IssueEllipse, {2.0, -1.5}}, {"spline", IssueSpline, {1.0, 0.5}}};
  SetPrecision(GetParam().resolution, GetParam().factor);
  Geos geos;
  Tally t;
  for (const Shape& s : shapes) {
    const Outline a{s.make};
    for (const double d : {0.001, 0.005, 0.02, 0.05, 0.1, 0.3}) {
      const Outline b{s.make, -0.9959 * d, -0.0890 * d};
      Compare(std::string(s.name) + " moved by " + std::to_string(d), a, b, geos, &t);
    }
    for (const double angle : {1e-4, 1e-3, 0.01, 0.1}) {
      const Outline b{s.make, 0, 0, angle, s.pivot};
      Compare(std::string(s.name) + " turned by " + std::to_string(angle), a, b, geos, &t);
    }
  }
  EXPECT_EQ(t.wrong, 0);
  // Refusals stay the exception.
  EXPECT_LE(t.refused, 6);
}

INSTANTIATE_TEST_SUITE_P(Precisions, CurvedNearCopies,
                         ::testing::Values(Precision{1e-6, 10000}, Precision{1e-7, 100},
                                           Precision{2e-7, 1000}));

// An ellipse or a closed spline through eight points about a random centre.
Outline RandomOutline(std::mt19937& rng) {
  const GkPoint c{Uniform(rng, -3, 3), Uniform(rng, -3, 3)};
  if (rng() % 2) {
    const double a = Uniform(rng, 2, 9), b = Uniform(rng, 2, 9), turn = Uniform(rng, 0, 3.14);
    return Outline{[=] { return GkEllipseNew(&c, a, b, turn); }};
  }
  std::vector<GkPoint> pts;
  const double r = Uniform(rng, 4, 9);
  for (int i = 0; i < 8; ++i) {
    const double at = 2 * M_PI * i / 8, ri = r * Uniform(rng, 0.7, 1.0);
    pts.push_back({c.x + ri * std::cos(at), c.y + ri * std::sin(at)});
  }
  return Outline{[=] { return GkSplineFitPoints(pts.data(), 8, 0); }};
}

#if defined(__SANITIZE_ADDRESS__)
// Many times slower under the address sanitizer: tools/test-full-size runs all 1000 pairs optimised.
constexpr int kRandomPairs = 20;
#else
constexpr int kRandomPairs = 1000;
#endif

TEST_F(CurvedBooleanOracle, RandomNearCopiesAreRightOrRefused) {
  // Each outline against a copy moved by 1e-5 to 0.3 and turned by 1e-5 to 0.1 rad about a random point,
  // at the program's precision.
  SetPrecision(1e-6, 10000);
  std::mt19937 rng(131);
  Geos geos;
  Tally t;
  for (int i = 0; i < kRandomPairs; ++i) {
    const Outline a = RandomOutline(rng);
    Outline b = a;
    const double d = std::pow(10.0, Uniform(rng, -5, std::log10(0.3))), dir = Uniform(rng, 0, 6.28);
    b.dx = d * std::cos(dir);
    b.dy = d * std::sin(dir);
    b.angle = (rng() % 2 ? 1 : -1) * std::pow(10.0, Uniform(rng, -5, -1));
    b.pivot = {Uniform(rng, -10, 10), Uniform(rng, -10, 10)};
    Compare("pair " + std::to_string(i), a, b, geos, &t);
  }
  EXPECT_EQ(t.wrong, 0);
  EXPECT_LE(t.refused, 3 * kRandomPairs / 10);
  std::printf("%d right, %d refused\n", t.right, t.refused);
}

}  // namespace
