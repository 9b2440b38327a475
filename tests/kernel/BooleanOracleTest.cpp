// Region booleans beside GEOS at the program's precision: random stars, touching squares, slivers and
// tangent discs, each also translated far away, mirrored and with reversed winding; no region may be lost.
#include <geos_c.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "GeosOracle.h"
#include "KernelFixture.h"
#include "kernel/GkBoolean.h"
#include "kernel/GkEdge.h"
#include "kernel/GkList.h"
#include "kernel/GkOffset.h"
#include "kernel/GkOwners.h"
#include "kernel/GkProfileMeasure.h"
#include "kernel/GkRegionBuild.h"

namespace {

using namespace geosoracle;

// Both operands arrive as factories because one call needs b twice: the subtraction takes the
// regions out of the list it is given, so the union gets a freshly built b. The region from a is
// only read, and one instance serves both operations. The result holds the net areas, difference
// first and union second.
Areas KernelAreas(const std::function<GkRegion*()>& a, const std::function<GkRegion*()>& b) {
  const GkRegionOwner ra(a());
  GkList* subs = GkListNew();
  GkListAppend(subs, b());
  int32_t status = -1;
  const GkRegionListOwner diff(GkRegionsSubtract(ra.get(), subs, nullptr, &status));
  EXPECT_EQ(status, GK_BOOL_OK);
  // The subtraction has already emptied this list, so only the list itself is left to release
  // here; the union's operands stay with their owner instead.
  GkListDelete(subs);
  const GkRegionListOwner others(GkListNew());
  GkListAppend(others.get(), b());
  const GkRegionListOwner uni(GkRegionsUnite(ra.get(), others.get(), nullptr, &status));
  EXPECT_EQ(status, GK_BOOL_OK);
  return {GkRegionListArea(diff.get()), GkRegionListArea(uni.get())};
}
struct PolygonPair {
  std::string name;
  Polygon a, b;
};

// Nine hand-made contacts come first, then 40 pairs of random stars. The fixed seed makes every
// run draw the same stars, so a failing name such as "random stars 17" can be run again. Drawing
// anything extra from rng changes all pairs after it.
std::vector<PolygonPair> Pairs() {
  std::vector<PolygonPair> out = {
      {"squares touching at a corner", Rect(0, 0, 10, 10), Rect(10, 10, 10, 10)},
      {"squares sharing half a side", Rect(0, 0, 10, 10), Rect(10, 5, 10, 10)},
      {"squares sharing a side", Rect(0, 0, 10, 10), Rect(10, 0, 10, 10)},
      {"a corner touching a side", Rect(0, 0, 10, 10), {{10, 5}, {15, 0}, {20, 5}, {15, 10}}},
      {"a square touching inside at a corner", Rect(0, 0, 10, 10), Rect(0, 0, 4, 4)},
      {"a square inside touching a side", Rect(0, 0, 10, 10), Rect(3, 0, 4, 4)},
      {"a sliver across", Rect(0, 0, 10, 10), {{-1, 4.97}, {11, 5.0}, {11, 5.03}, {-1, 5.0}}},
      {"a sliver along a side", Rect(0, 0, 10, 10), {{-1, 0}, {11, 0}, {11, -0.05}}},
      {"a thin wedge into a corner", Rect(0, 0, 10, 10), {{10, 10}, {-2, 0.5}, {-2, 0.6}}},
  };
  std::mt19937 rng(28);
  for (int i = 0; i < 40; ++i) {
    PolygonPair p{"random stars " + std::to_string(i), RandomStar(rng), {}};
    p.b = RandomStar(rng);
    out.push_back(p);
  }
  return out;
}

// The allowed error is relative to the larger of the expected area and scale. Callers pass the
// union's area as scale, so a difference that is small or zero still gets a usable margin: with
// nothing left of a union of 100, the bound is 1e-4 and not 0.
void ExpectArea(const char* what, double got, double want, double scale) {
  EXPECT_NEAR(got, want, 1e-6 * std::fmax(want, scale)) << what;
}

TEST_F(BooleanOracle, PolygonsMatchGeosInEveryPlacement) {
  Geos geos;
  for (const PolygonPair& pair : Pairs()) {
    // GEOS is asked once, on the coordinates as written, since moving, mirroring or reversing a
    // contour leaves its area unchanged. Each placement is applied on the kernel's side only, so a
    // disagreement in just some placements points at the kernel's handling of position or winding.
    const Areas want = geos.Of(pair.a, pair.b);
    for (const Placement& pl : kPlacements) {
      SCOPED_TRACE(pair.name + ", " + pl.name);
      const Areas got =
          KernelAreas([&] { return KernelPolygon(pair.a, pl); }, [&] { return KernelPolygon(pair.b, pl); });
      ExpectArea("difference", got.minus, want.minus, want.plus);
      ExpectArea("union", got.plus, want.plus, want.plus);
    }
  }
}

TEST_F(BooleanOracle, StarPairKeepsItsDifference) {
  // A tip of b ends 4e-3 from a's crossing with it: the piece between them is shorter than the kernel
  // tolerance but part of the boundary.
  const Polygon a = {{-3.3762058660133132, 9.4128228470686359},   {-4.70749397738913, 3.2073867254273627},
                     {-9.9954314945430252, -0.30224036444089775}, {-4.5051016854272232, -3.4859558169264537},
                     {-2.8013105298354373, -9.5996176650652654},  {1.923188013020668, -5.3618259035683176},
                     {8.2641263740617497, -5.6306496315733412},   {5.6936972442303722, 0.17216516676161672},
                     {7.9088215163300273, 6.1196848140108671},    {1.5957104055653135, 5.4682298283057902}};
  const Polygon b = {{1.3379039004939575, -11.794677502743834},  {0.15457479554540754, -6.8851904291053181},
                     {3.9077147478868639, -3.5062450914325707},  {-0.66847043823161112, -1.3703939170311705},
                     {-0.97019179552926182, 3.6706670148950131}, {-5.4932722805044705, 1.4245427923110414},
                     {-9.6226526114020388, 4.3316976178472171},  {-10.686656536020163, -0.6050246495321483},
                     {-15.534188227343877, -2.0209228091659099}, {-12.337898934642805, -5.9307905632218576},
                     {-14.253291751199939, -10.603541514762433}, {-9.2035802710030481, -10.542344589923458},
                     {-6.7445043550330324, -14.95327156011218},  {-3.6439064272706312, -10.967092488971794}};
  Geos geos;
  const Areas want = geos.Of(a, b);
  // The reference is pinned first, so a change in what GEOS or its wrapper returns shows up here
  // and is not mistaken for a kernel error.
  EXPECT_NEAR(want.minus, 96.409877, 1e-6);
  for (const Placement& pl : kPlacements) {
    SCOPED_TRACE(pl.name);
    const Areas got = KernelAreas([&] { return KernelPolygon(a, pl); }, [&] { return KernelPolygon(b, pl); });
    ExpectArea("difference", got.minus, want.minus, want.plus);
    ExpectArea("union", got.plus, want.plus, want.plus);
  }
}

TEST_F(BooleanOracle, RandomStarsLoseNoRegion) {
  // Tips crossing or grazing the other star's sides closer than the kernel tolerance (0.01) differ from
  // the exact areas by that tolerance's share; a lost region differs by far more.
  Geos geos;
  std::mt19937 rng(1);
  for (int i = 0; i < 300; ++i) {
    // The remainder of 6 plus 5 gives counts from 5 to 10. The second star's centre lies within 8
    // units of the origin on each axis, so the pairs range from heavy overlap to none.
    const Polygon a =
        Star({0, 0}, 5 + static_cast<int>(rng() % 6), Uniform(rng, 3, 8), Uniform(rng, 0, 6.28));
    const GkPoint c{Uniform(rng, -8, 8), Uniform(rng, -8, 8)};
    const Polygon b = Star(c, 5 + static_cast<int>(rng() % 6), Uniform(rng, 3, 8), Uniform(rng, 0, 6.28));
    const Areas want = geos.Of(a, b);
    const Areas got = KernelAreas([&] { return KernelPolygon(a, kPlacements[0]); },
                                  [&] { return KernelPolygon(b, kPlacements[0]); });
    // The margin is twenty times the one in ExpectArea, and it scales with the union for both
    // areas: a union of 100 allows 0.002. Tightening it would report mere tolerance effects as
    // failures.
    EXPECT_NEAR(got.minus, want.minus, 2e-5 * want.plus) << "pair " << i;
    EXPECT_NEAR(got.plus, want.plus, 2e-5 * want.plus) << "pair " << i;
  }
}

TEST_F(BooleanOracle, PlateMinusManySquaresInOneStep) {
  // A grid of squares: disjoint ones become islands, overlapping pairs one island, touching ones one island
  // with a shared side, squares over the plate's side bite into it, and a row through the plate cuts it
  // apart.
  std::vector<Polygon> squares;
  // The grid's squares start at 3, 18, 33, 48, 63 and 78 on both axes and are 6 wide, leaving gaps
  // of 9 that the later squares partly fill.
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 6; ++c) squares.push_back(Rect(3 + 15 * c, 3 + 15 * r, 6, 6));
  // Each of these shares a 2 by 2 corner with its grid square, for example x and y from 7 to 9 in
  // the first column, so each pair removes 36 + 36 - 4 = 68.
  for (int c = 0; c < 6; ++c) squares.push_back(Rect(7 + 15 * c, 7, 6, 6));   // overlapping the first row
  for (int c = 0; c < 6; ++c) squares.push_back(Rect(9 + 15 * c, 33, 6, 6));  // touching the third row
  for (int r = 0; r < 6; ++r) squares.push_back(Rect(97, 3 + 15 * r, 6, 6));  // over the right side
  // The strip covers y from 55 to 57, between the rows ending at 54 and starting at 63, so it
  // meets no square. It splits the plate into two regions. The squares leave 36 islands, because
  // the overlapping and touching ones merge with grid squares, and the remaining area is 10000 -
  // 1296 - 192 - 216 - 108 - 200 = 7988.
  squares.push_back(Rect(-5, 55, 110, 2));                                    // through the plate
  const Polygon plate = Rect(0, 0, 100, 100);
  double area = 0;
  int polygons = 0, holes = 0;
  Geos().Difference(plate, squares, &area, &polygons, &holes);
  for (const Placement& pl : kPlacements) {
    SCOPED_TRACE(pl.name);
    const GkRegionOwner ra(KernelPolygon(plate, pl));
    GkList* subs = GkListNew();
    for (const Polygon& q : squares) GkListAppend(subs, KernelPolygon(q, pl));
    int32_t status = -1;
    const GkRegionListOwner out(GkRegionsSubtract(ra.get(), subs, nullptr, &status));
    GkListDelete(subs);
    EXPECT_EQ(status, GK_BOOL_OK);
    // The bound is far tighter than in the star tests, since straight sides at whole coordinates
    // leave little rounding: about 8e-6 on an area of 7988.
    EXPECT_NEAR(GkRegionListArea(out.get()), area, 1e-9 * area);
    EXPECT_EQ(static_cast<int>(out->count), polygons);
    int islands = 0;
    // A region's first profile is its outer boundary and the others are islands, hence one less
    // than the profile count for each region.
    for (GkListNode* n = out->head; n; n = n->next)
      islands += static_cast<GkRegion*>(n->data)->profiles->count - 1;
    EXPECT_EQ(islands, holes);
  }
}

TEST_F(BooleanOracle, PlateMinusTwelveGonsLeavesNoEmptyRegion) {
  // Three overlapping 12-gons (centre, radius, turn) whose union leaves a hair-thin gap against the plate:
  // the rebuild closes it into a slit that runs there and back. GEOS keeps a sliver of 7e-7 units there.
  const double gons[3][4] = {
      {62.49998838927656, 78.995521166792514, 3.1121128375768197, 0.46628783832162546},
      {58.162853878225306, 74.560827834670476, 3.2459996402505027, 0.37203752473275253},
      {57.657131341248856, 76.174010993711178, 2.7235298366350236, 0.7811188980782976},
  };
  std::vector<Polygon> subs;
  for (const auto& g : gons) {
    Polygon p(12);
    // Corners are spaced 30 degrees apart, starting from the polygon's own turn in radians.
    for (int i = 0; i < 12; ++i) {
      const double a = g[3] + 2.0 * std::numbers::pi * i / 12;
      p[static_cast<size_t>(i)] = {g[0] + g[2] * std::cos(a), g[1] + g[2] * std::sin(a)};
    }
    subs.push_back(p);
  }
  const Polygon plate = Rect(0, 0, 100, 100);
  double area = 0;
  int polygons = 0, holes = 0;
  Geos().Difference(plate, subs, &area, &polygons, &holes);
  const GkRegionOwner ra(KernelPolygon(plate, kPlacements[0]));
  GkList* list = GkListNew();
  for (const Polygon& q : subs) GkListAppend(list, KernelPolygon(q, kPlacements[0]));
  const GkRegionListOwner out(GkRegionsSubtract(ra.get(), list, nullptr));
  GkListDelete(list);
  EXPECT_NEAR(GkRegionListArea(out.get()), area, 1e-6 * area);
  // The slit encloses no area, so the area check above would pass even if it came back as an extra
  // region. Only the count shows that.
  ASSERT_EQ(out->count, 1u);
  // A regular 12-gon covers 3 r², so the three take away at most about 29.1 + 31.6 + 22.3 = 83
  // even without their overlap. At least 9917 must therefore remain in the single region, which
  // proves that it is the plate.
  EXPECT_GT(GkProfileListArea(static_cast<GkRegion*>(out->head->data)->profiles), 9900.0);
}

// Counts of a result list: regions, islands, and the profiles no longer than the tolerance or of no area.
struct ResultCounts {
  int regions = 0, islands = 0, slivers = 0;
};

ResultCounts CountsOf(const GkList* regions) {
  ResultCounts c;
  for (GkListNode* n = GkListFirst(regions); n; n = n->next) {
    const GkList* profiles = static_cast<GkRegion*>(n->data)->profiles;
    ++c.regions;
    c.islands += static_cast<int>(profiles->count) - 1;
    for (GkListNode* p = GkListFirst(profiles); p; p = p->next) {
      const GkProfile* q = static_cast<const GkProfile*>(p->data);
      // The area is compared without its sign because islands run clockwise and measure negative.
      // Either test is enough: a profile can be long and enclose nothing, or be too short to
      // matter whatever its area.
      if (GkProfileLength(q, nullptr, nullptr) <= g_dGkTolerance || std::fabs(GkProfileArea(q)) < 1e-12)
        ++c.slivers;
    }
  }
  return c;
}

// 500 random 12-gons over a plate, merged into one set and subtracted from the plate: from this many
// polygons on, crossings closer than the tolerance used to leave islands of one short line element.
TEST_F(BooleanOracle, FiveHundredTwelveGonsMatchGeosCounts) {
  std::mt19937 rng(103);
  std::vector<Polygon> gons;
  for (int k = 0; k < 500; ++k) {
    // Centres keep 3 units from the plate's sides while radii reach 3.5, so some polygons can
    // stick out by up to half a unit and bite into the side instead of forming an island.
    const GkPoint c{Uniform(rng, 3, 97), Uniform(rng, 3, 97)};
    const double radius = Uniform(rng, 1.5, 3.5), turn = Uniform(rng, 0, std::numbers::pi);
    Polygon p(12);
    for (int i = 0; i < 12; ++i) {
      const double a = turn + 2.0 * std::numbers::pi * i / 12;
      p[static_cast<size_t>(i)] = {c.x + radius * std::cos(a), c.y + radius * std::sin(a)};
    }
    gons.push_back(p);
  }
  // Every call builds new regions, because merging and subtracting both take the regions out of
  // the list they receive. The caller then deletes the emptied list.
  const auto kernelList = [&](size_t from) {
    GkList* list = GkListNew();
    for (size_t i = from; i < gons.size(); ++i) GkListAppend(list, KernelPolygon(gons[i], kPlacements[0]));
    return list;
  };
  Geos geos;
  {
    SCOPED_TRACE("merged");
    double area = 0;
    int polygons = 0, holes = 0;
    geos.Union(gons, &area, &polygons, &holes);
    GkList* all = kernelList(0);
    const GkRegionListOwner out(GkMergeOverlapping(all, nullptr));
    GkListDelete(all);
    const ResultCounts c = CountsOf(out.get());
    EXPECT_NEAR(GkRegionListArea(out.get()), area, 1e-6 * area);
    EXPECT_EQ(c.regions, polygons);
    EXPECT_EQ(c.islands, holes);
    // A stray profile of almost no area would slip through the relative area check, so slivers are
    // counted on their own.
    EXPECT_EQ(c.slivers, 0);
  }
  {
    SCOPED_TRACE("subtracted");
    double area = 0;
    int polygons = 0, holes = 0;
    const Polygon plate = Rect(0, 0, 100, 100);
    geos.Difference(plate, gons, &area, &polygons, &holes);
    const GkRegionOwner ra(KernelPolygon(plate, kPlacements[0]));
    GkList* subs = kernelList(0);
    const GkRegionListOwner out(GkRegionsSubtract(ra.get(), subs, nullptr));
    GkListDelete(subs);
    const ResultCounts c = CountsOf(out.get());
    EXPECT_NEAR(GkRegionListArea(out.get()), area, 1e-6 * area);
    EXPECT_EQ(c.regions, polygons);
    EXPECT_EQ(c.islands, holes);
    EXPECT_EQ(c.slivers, 0);
  }
}

TEST_F(BooleanOracle, OffsetsMatchGeosBuffersInEveryPlacement) {
  Geos geos;
  // The second shape has an inward corner at (5, 1), one unit above its base. Shrinking by 0.3
  // from both sides leaves a neck of 0.4 there, so the shape stays in one piece.
  std::vector<Polygon> shapes = {Rect(0, 0, 10, 10), {{0, 0}, {10, 0}, {10, 10}, {5, 1}, {0, 10}}};
  std::mt19937 rng(7);
  for (int i = 0; i < 6; ++i) shapes.push_back(RandomStar(rng));
  for (size_t i = 0; i < shapes.size(); ++i)
    for (const double d : {0.5, -0.3}) {
      // A positive distance grows the shape and a negative one shrinks it, whatever the winding of
      // the placed contour. The square shrunk by 0.3, for instance, must measure 9.4 x 9.4 =
      // 88.36.
      const double want = geos.Buffer(shapes[i], d);
      for (const Placement& pl : kPlacements) {
        SCOPED_TRACE("shape " + std::to_string(i) + ", d " + std::to_string(d) + ", " + pl.name);
        const GkRegionOwner r(KernelPolygon(shapes[i], pl));
        const GkRegionListOwner out(GkRegionOffset(r.get(), d, nullptr, nullptr));
        EXPECT_NEAR(GkRegionListArea(out.get()), want, 1e-6 * want);
      }
    }
}

TEST_F(BooleanOracle, TangentDiscsKeepBothAreas) {
  const double disc = std::numbers::pi;
  // Expected areas are exact here, so GEOS is not consulted. The inner disc, centred at 0.5 with
  // radius 0.5, meets the unit circle at (1, 0) and has area pi / 4, leaving 0.75 pi. Outside,
  // centres 2 apart equal the sum of the radii, and the pair 3 apart shows the same areas without
  // contact.
  struct Case {
    const char* name;
    GkPoint b;
    double radius, minus, plus;
  } cases[] = {
      {"touching outside", {2, 0}, 1, disc, 2 * disc},
      {"touching inside", {0.5, 0}, 0.5, disc * 0.75, disc},
      {"apart", {3, 0}, 1, disc, 2 * disc},
  };
  for (const Case& c : cases)
    for (const Placement& pl : kPlacements) {
      SCOPED_TRACE(std::string(c.name) + ", " + pl.name);
      const Areas got = KernelAreas(
          [&] {
            return KernelDisc({0, 0}, 1, pl);
          },
          [&] { return KernelDisc(c.b, c.radius, pl); });
      ExpectArea("difference", got.minus, c.minus, c.plus);
      ExpectArea("union", got.plus, c.plus, c.plus);
    }
}

}  // namespace
