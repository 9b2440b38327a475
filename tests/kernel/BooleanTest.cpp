// Region booleans: subtraction and union of squares and circles against their analytic areas, islands,
// tags carried over, merged subtrahends and the precision left as it was found.
#include <cmath>
#include <numbers>
#include <vector>

#include "ContourHelpers.h"
#include "KernelFixture.h"
#include "kernel/GkBoolean.h"
#include "kernel/GkProfileMeasure.h"

namespace {

struct Rect {
  double x, y, w, h;
};

struct Expect {
  double area;  // net area of every result region together
  unsigned regions;
  unsigned profiles;  // of the first region
};

// Each result profile: outer counter-clockwise, islands clockwise, all closed.
void ExpectOriented(const GkList* regions) {
  for (GkListNode* n = regions->head; n; n = n->next) {
    bool first = true;
    for (GkListNode* m = static_cast<GkRegion*>(n->data)->profiles->head; m; m = m->next, first = false) {
      const GkProfile* p = static_cast<GkProfile*>(m->data);
      EXPECT_TRUE(p->closed);
      EXPECT_EQ(GkProfileOrientation(p), first ? 0 : 1);
    }
  }
}

class Booleans : public KernelTest, public ::testing::WithParamInterface<double> {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    // The built-in precision, and the program's (resolution 1e-6, tolerance 0.01).
    if (GetParam() > 0) SetPrecision(GetParam(), 10000.0);
  }
};

TEST_P(Booleans, SubtractionTable) {
  struct Case {
    const char* name;
    std::vector<Rect> subtrahends;
    Expect expect;
  } cases[] = {
      {"contained gives an island", {{3, 3, 2, 2}}, {96, 1, 2}},
      {"covering gives nothing", {{-1, -1, 12, 12}}, {0, 0, 0}},
      {"two overlapping leave one island", {{2, 2, 4, 4}, {4, 4, 4, 4}}, {100 - 28, 1, 2}},
      {"corner bite", {{5, 5, 10, 10}}, {75, 1, 1}},
      {"shared side from outside", {{10, 0, 5, 10}}, {100, 1, 1}},
      {"through the middle", {{4, -1, 2, 12}}, {80, 2, 1}},
      {"disjoint", {{20, 20, 2, 2}, {30, 0, 1, 1}}, {100, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GkRegionOwner region(RectRegion(0, 0, 10, 10, 5));
    GkList* subs = GkListNew();
    for (const Rect& r : c.subtrahends) GkListAppend(subs, RectRegion(r.x, r.y, r.w, r.h, 9));
    const double tol = g_dGkTolerance, res = g_dGkResolution;
    const GkRegionListOwner out(GkRegionsSubtract(region.get(), subs, nullptr));
    EXPECT_EQ(g_dGkTolerance, tol);
    EXPECT_EQ(g_dGkResolution, res);
    EXPECT_EQ(subs->count, 0u);
    ASSERT_EQ(out->count, c.expect.regions);
    EXPECT_NEAR(GkRegionListArea(out.get()), c.expect.area, 1e-9);
    if (out->head) {
      EXPECT_EQ(static_cast<GkRegion*>(out->head->data)->profiles->count, c.expect.profiles);
    }
    ExpectOriented(out.get());
    // The region's own sides keep its tag; sides cut from a subtrahend keep theirs.
    for (GkListNode* n = out->head; n; n = n->next)
      for (GkListNode* m = static_cast<GkRegion*>(n->data)->profiles->head; m; m = m->next)
        for (GkListNode* e = static_cast<GkProfile*>(m->data)->elems->head; e; e = e->next) {
          const uint32_t tag = static_cast<GkProfileElem*>(e->data)->tag;
          EXPECT_TRUE(tag == 5 || tag == 9) << tag;
        }
    EXPECT_NEAR(GkProfileArea(GkRegionOuter(region.get())), 100, 1e-12);  // the region itself is untouched
    GkListDelete(subs);
  }
}

TEST_P(Booleans, DisjointSubtractionKeepsEveryTag) {
  const GkRegionOwner region(RectRegion(0, 0, 10, 10, 0));
  uint32_t tag = 1;
  for (GkListNode* n = GkRegionOuter(region.get())->elems->head; n; n = n->next)
    static_cast<GkProfileElem*>(n->data)->tag = tag++;
  GkList* subs = GkListNew();
  GkListAppend(subs, RectRegion(20, 0, 1, 1));
  const GkRegionListOwner out(GkRegionsSubtract(region.get(), subs, nullptr));
  ASSERT_EQ(out->count, 1u);
  uint32_t seen = 0;
  for (GkListNode* e = GkRegionOuter(static_cast<GkRegion*>(out->head->data))->elems->head; e; e = e->next)
    seen |= 1u << static_cast<GkProfileElem*>(e->data)->tag;
  EXPECT_EQ(seen, 0x1Eu);  // tags 1 to 4
  GkListDelete(subs);
}

TEST_P(Booleans, UnionTable) {
  struct Case {
    const char* name;
    Rect a, b;
    Expect expect;
    GkBox box;
  } cases[] = {
      {"sharing a side", {0, 0, 1, 1}, {1, 0, 1, 1}, {2, 1, 1}, {0, 0, 2, 1}},
      {"overlapping", {0, 0, 2, 2}, {1, 1, 2, 2}, {7, 1, 1}, {0, 0, 3, 3}},
      {"contained", {0, 0, 4, 4}, {1, 1, 1, 1}, {16, 1, 1}, {0, 0, 4, 4}},
      {"disjoint", {0, 0, 1, 1}, {3, 0, 1, 1}, {2, 2, 1}, {3, 0, 4, 1}},  // the farther right first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GkRegionOwner a(RectRegion(c.a.x, c.a.y, c.a.w, c.a.h));
    const GkRegionListOwner others(GkListNew());
    GkListAppend(others.get(), RectRegion(c.b.x, c.b.y, c.b.w, c.b.h));
    const GkRegionListOwner out(GkRegionsUnite(a.get(), others.get(), nullptr));
    ASSERT_EQ(out->count, c.expect.regions);
    EXPECT_NEAR(GkRegionListArea(out.get()), c.expect.area, 1e-9);
    const GkProfile* outer = GkRegionOuter(static_cast<GkRegion*>(out->head->data));
    EXPECT_EQ(static_cast<GkRegion*>(out->head->data)->profiles->count, c.expect.profiles);
    EXPECT_NEAR(outer->box.xmin, c.box.xmin, 1e-9);
    EXPECT_NEAR(outer->box.ymin, c.box.ymin, 1e-9);
    EXPECT_NEAR(outer->box.xmax, c.box.xmax, 1e-9);
    EXPECT_NEAR(outer->box.ymax, c.box.ymax, 1e-9);
    ExpectOriented(out.get());
  }
}

GkRegion* Disc(double x, double y, double r) {
  const GkPoint c = {x, y};
  GkProfile* p = GkProfileNew(nullptr, nullptr);
  GkProfileAddEdge(p, GkCircleNew(&c, r), 1, 0, true);
  return GkRegionFromProfile(p);
}

TEST_P(Booleans, CirclesAgainstTheirLensArea) {
  // Two unit circles one apart: the lens between them is 2 acos(1/2) - sqrt(3)/2.
  const double lens = 2 * std::acos(0.5) - std::sqrt(3.0) / 2;
  const GkRegionOwner a(Disc(0, 0, 1));
  const GkRegionListOwner others(GkListNew());
  GkListAppend(others.get(), Disc(1, 0, 1));
  const GkRegionListOwner united(GkRegionsUnite(a.get(), others.get(), nullptr));
  ASSERT_EQ(united->count, 1u);
  EXPECT_NEAR(GkRegionListArea(united.get()), 2 * std::numbers::pi - lens, 1e-9);
  GkList* subs = GkListNew();
  GkListAppend(subs, Disc(1, 0, 1));
  const GkRegionListOwner moon(GkRegionsSubtract(a.get(), subs, nullptr));
  ASSERT_EQ(moon->count, 1u);
  EXPECT_NEAR(GkRegionListArea(moon.get()), std::numbers::pi - lens, 1e-9);
  GkList* holes = GkListNew();
  GkListAppend(holes, Disc(0, 0, 0.5));
  const GkRegionListOwner ring(GkRegionsSubtract(a.get(), holes, nullptr));
  ASSERT_EQ(ring->count, 1u);
  EXPECT_NEAR(GkRegionListArea(ring.get()), 0.75 * std::numbers::pi, 1e-9);
  GkListDelete(holes);
  GkListDelete(subs);
}

TEST_P(Booleans, EllipseAsASplineAgainstItsAnalyticArea) {
  // Semi-axes 3 and 2 turned by 0.3: area 6 pi; a centred square of 2 inside; the half x >= 0 by symmetry.
  struct Case {
    Rect cut;
    double area;
  } cases[] = {{{-1, -1, 2, 2}, 6 * std::numbers::pi - 4},
               {{0, -5, 10, 10}, 3 * std::numbers::pi},
               {{-10, -10, 20, 20}, 0}};
  for (const Case& c : cases) {
    const GkPoint o = {0, 0};
    GkProfile* p = GkProfileNew(nullptr, nullptr);
    GkProfileAddEdge(p, GkEllipseNew(&o, 3, 2, 0.3), 1, 0, true);
    const GkRegionOwner ellipse(GkRegionFromProfile(p));
    EXPECT_NEAR(GkProfileArea(p), 6 * std::numbers::pi, 1e-9);
    GkList* subs = GkListNew();
    GkListAppend(subs, RectRegion(c.cut.x, c.cut.y, c.cut.w, c.cut.h));
    const GkRegionListOwner out(GkRegionsSubtract(ellipse.get(), subs, nullptr));
    EXPECT_EQ(out->count, c.area > 0 ? 1u : 0u);
    EXPECT_NEAR(GkRegionListArea(out.get()), c.area, 1e-7);
    ExpectOriented(out.get());
    GkListDelete(subs);
  }
}

TEST_P(Booleans, MergingOverlappingRegionsLosesNoArea) {
  struct Case {
    std::vector<Rect> rects;
    double area;
    unsigned regions;
  } cases[] = {
      {{{0, 0, 2, 2}, {1, 1, 2, 2}, {2, 2, 2, 2}}, 10, 1},
      {{{0, 0, 1, 1}, {5, 5, 1, 1}, {0.5, 0, 1, 1}}, 2.5, 2},
      // A ring and a square in its hole: boxes overlap, the union is two regions, both are kept.
      {{{0, 0, 1, 1}}, 1, 1},
  };
  for (const Case& c : cases) {
    GkList* in = GkListNew();
    for (const Rect& r : c.rects) GkListAppend(in, RectRegion(r.x, r.y, r.w, r.h));
    const GkRegionListOwner out(GkMergeOverlapping(in, nullptr));
    EXPECT_EQ(in->count, 0u);
    EXPECT_EQ(out->count, c.regions);
    EXPECT_NEAR(GkRegionListArea(out.get()), c.area, 1e-9);
    GkListDelete(in);
  }
  GkList* in = GkListNew();
  GkRegion* ring = RectRegion(0, 0, 10, 10);
  GkProfile* hole = RectProfile(2, 2, 6, 6, false);
  GkListAppend(ring->profiles, hole);
  hole->region = ring;
  GkListAppend(in, ring);
  GkListAppend(in, RectRegion(4, 4, 2, 2));
  GkRegionListOwner out(GkMergeOverlapping(in, nullptr));
  EXPECT_EQ(out->count, 2u);
  EXPECT_NEAR(GkRegionListArea(out.get()), 64 + 4, 1e-9);
  GkListDelete(in);

  // A region whose further profiles lie outside its outer one (clockwise, so they count against its area):
  // the union rebuilds them as regions of their own, which disagrees with the pieces it was made of. The
  // union is not to be trusted, so the two regions are kept apart as the union step left them.
  in = GkListNew();
  GkRegion* scattered = RectRegion(0, 0, 2, 2);
  for (const double x : {10.0, 20.0}) {
    GkProfile* stray = RectProfile(x, 0, 1, 1, false);
    GkListAppend(scattered->profiles, stray);
    stray->region = scattered;
  }
  GkListAppend(in, scattered);
  GkListAppend(in, RectRegion(1, 1, 2, 2));
  out.reset(GkMergeOverlapping(in, nullptr));
  EXPECT_EQ(out->count, 2u);
  EXPECT_NEAR(GkRegionListArea(out.get()), (4 - 1 - 1) + 4, 1e-9);
  GkListDelete(in);
}

INSTANTIATE_TEST_SUITE_P(Precisions, Booleans, ::testing::Values(0.0, 1e-6));

}  // namespace
