// The box tree against plain scans: overlap queries and least distances (with and without a limit, a margin
// or a stop) over random boxes, and the indexed nearest position and offset curve test of a profile against
// the whole-profile search.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "KernelFixture.h"
#include "kernel/GkBoxTree.h"
#include "kernel/GkEdge.h"
#include "kernel/GkOffset.h"
#include "kernel/GkOwners.h"
#include "kernel/GkProfileMeasure.h"

namespace {

class BoxTree : public KernelTest {};

std::vector<GkBox> RandomBoxes(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> pos(-50.0, 50.0), size(0.0, 4.0);
  std::vector<GkBox> out;
  for (int i = 0; i < n; ++i) {
    const double x = pos(rng), y = pos(rng);
    // Every seventh box is a point, as a vertex's box is.
    const double w = i % 7 ? size(rng) : 0.0, h = i % 7 ? size(rng) : 0.0;
    out.push_back({x, y, x + w, y + h});
  }
  return out;
}

TEST_F(BoxTree, QueriesAndNearestMatchPlainScans) {
  struct Case {
    int items;
    unsigned seed;
  };
  const Case cases[] = {{0, 1}, {1, 2}, {8, 3}, {9, 4}, {17, 7}, {300, 5}, {5000, 6}};
  // The in-order build answers the same whatever the order of the items, only slower when they lie apart.
  for (const auto build : {GkBoxTreeBuild, GkBoxTreeBuildInOrder})
    for (const Case& c : cases) {
      SCOPED_TRACE(c.items);
      SCOPED_TRACE(build == GkBoxTreeBuild ? "median splits" : "in order");
      const std::vector<GkBox> boxes = RandomBoxes(c.items, c.seed);
      GkBoxTree tree;
      build(&tree, boxes);
      const std::vector<GkBox> queries = RandomBoxes(40, c.seed + 100);
      size_t found = 0;
      for (const GkBox& q : queries) {
        std::vector<int32_t> expected, got;
        for (size_t i = 0; i < boxes.size(); ++i)
          if (GkBoxesOverlapBy(&boxes[i], &q, 0.0)) expected.push_back(static_cast<int32_t>(i));
        GkBoxTreeQuery(&tree, &q, &got);
        EXPECT_EQ(got, expected);
        found += got.size();

        // Distance to the box's far corner: at least the box distance, as the search requires; odd items give
        // none.
        const GkPoint p{q.xmin, q.ymin};
        auto dist = [&](int32_t i) {
          const GkBox& b = boxes[static_cast<size_t>(i)];
          return i % 2 ? -1.0
                       : std::hypot(std::fmax(std::fabs(p.x - b.xmin), std::fabs(p.x - b.xmax)),
                                    std::fmax(std::fabs(p.y - b.ymin), std::fabs(p.y - b.ymax)));
        };
        double best = -1.0;
        for (size_t i = 0; i < boxes.size(); ++i) {
          const double d = dist(static_cast<int32_t>(i));
          if (d >= 0.0 && (best < 0.0 || d < best)) best = d;
        }
        EXPECT_EQ(GkBoxTreeNearest(&tree, &p, dist), best);
        // With a limit only the distances below it count: the least one when it is below, else none.
        for (const double limit : {0.0, 1.0, 5.0, best, std::nextafter(best, 1e300)}) {
          if (limit < 0.0) continue;
          EXPECT_EQ(GkBoxTreeNearest(&tree, &p, dist, limit), best >= 0.0 && best < limit ? best : -1.0)
              << limit;
        }
      }
      if (c.items >= 300) {
        EXPECT_GT(found, 0u);
      }
    }
}

// With a margin every item whose box lies within the least distance plus the margin reaches dist; with a
// stop the search ends at some distance below it when there is one, else it gives the least distance.
TEST_F(BoxTree, NearestReachSeesEveryRivalAndStopsEarly) {
  const std::vector<GkBox> boxes = RandomBoxes(2000, 11);
  GkBoxTree tree;
  GkBoxTreeBuildInOrder(&tree, boxes);
  const std::vector<GkBox> queries = RandomBoxes(60, 12);
  int stopped = 0;
  for (const GkBox& q : queries) {
    const GkPoint p{q.xmin, q.ymin};
    auto far = [&](int32_t i) {
      const GkBox& b = boxes[static_cast<size_t>(i)];
      return std::hypot(std::fmax(std::fabs(p.x - b.xmin), std::fabs(p.x - b.xmax)),
                        std::fmax(std::fabs(p.y - b.ymin), std::fabs(p.y - b.ymax)));
    };
    double best = -1.0;
    for (size_t i = 0; i < boxes.size(); ++i) {
      const double d = far(static_cast<int32_t>(i));
      if (best < 0.0 || d < best) best = d;
    }
    GkNearestReach reach;
    reach.margin = 0.75;
    std::vector<int32_t> seen;
    const double got = GkBoxTreeNearestReach(
        &tree, &p,
        [&](int32_t i) {
          seen.push_back(i);
          return far(i);
        },
        reach);
    EXPECT_EQ(got, best);
    std::sort(seen.begin(), seen.end());
    for (size_t i = 0; i < boxes.size(); ++i) {
      if (GkBoxPointDist(&boxes[i], &p) <= best + reach.margin) {
        EXPECT_TRUE(std::binary_search(seen.begin(), seen.end(), static_cast<int32_t>(i))) << i;
      }
    }

    for (const double stop : {best * 0.5, best, best * 1.5 + 1.0}) {
      GkNearestReach early;
      early.stop = stop;
      const double d = GkBoxTreeNearestReach(&tree, &p, far, early);
      if (best < stop) {
        EXPECT_LT(d, stop);
        EXPECT_GE(d, best);
        stopped += d > best;
      } else {
        EXPECT_EQ(d, best);
      }
    }
  }
  EXPECT_GT(stopped, 0);
}

// A closed wavy outline of n elements round a circle of radius 10, every fifth one an arc bulging outwards.
GkProfile* WavyProfile(int n) {
  std::vector<GkPoint> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double a = 2.0 * std::numbers::pi * i / n;
    const double r = 10.0 + 0.8 * std::sin(17.0 * a);
    v[static_cast<size_t>(i)] = {r * std::cos(a), r * std::sin(a)};
  }
  GkProfile* p = GkProfileNew(nullptr, nullptr);
  for (int i = 0; i < n; ++i) {
    const GkPoint& a = v[static_cast<size_t>(i)];
    const GkPoint& b = v[static_cast<size_t>((i + 1) % n)];
    GkEdge* e = nullptr;
    if (i % 5 == 0) {
      const double c = std::cos(-0.3), s = std::sin(-0.3);
      const GkPoint dir{(b.x - a.x) * c - (b.y - a.y) * s, (b.x - a.x) * s + (b.y - a.y) * c};
      e = GkArcStartTangent(&a, &dir, &b);
    }
    if (!e) e = GkLineNew(&a, &b);
    GkProfileAddEdge(p, e, 1, 0, true);
  }
  return p;
}

TEST_F(BoxTree, IndexedNearestPositionIsTheWholeProfileOne) {
  const int sizes[] = {3, 40, 600};
  for (const int n : sizes) {
    SCOPED_TRACE(n);
    const GkProfileOwner profile(WavyProfile(n));
    GkProfileIndex index;
    GkProfileIndexBuild(&index, profile.get());
    ASSERT_EQ(index.elems.size(), static_cast<size_t>(n));
    int onVertex = 0;
    for (int ix = -30; ix <= 30; ++ix) {
      for (int iy = -30; iy <= 30; ++iy) {
        // A grid over the outline, plus the outline's own vertices where ties between elements occur.
        GkPoint q{0.45 * ix + 0.013, 0.45 * iy - 0.007};
        if (ix == 0 && iy < n - 1 && iy >= 0) {
          GkProfileElem* e = index.elems[static_cast<size_t>(iy)];
          GkElemStartPoint(e, &q);
          ++onVertex;
        }
        for (const bool withEnds : {false, true}) {
          GkProfilePos a{}, b{};
          GkPoint fa{}, fb{};
          const bool ra = GkProfileNearestPos(profile.get(), &q, withEnds, &a, &fa);
          const bool rb = GkProfileIndexNearestPos(&index, &q, withEnds, &b, &fb);
          ASSERT_EQ(ra, rb);
          if (!ra) continue;
          EXPECT_EQ(a.elem, b.elem) << q.x << " " << q.y;
          EXPECT_EQ(a.at.param, b.at.param);
          EXPECT_EQ(fa.x, fb.x);
          EXPECT_EQ(fa.y, fb.y);
        }
      }
    }
    EXPECT_GT(onVertex, 0);
  }
}

// A closed outline of lines only (each with its direction) round a circle of radius 10, waving.
GkProfile* WavyLines(int n) {
  GkProfile* p = GkProfileNew(nullptr, nullptr);
  auto at = [&](int i) {
    const double a = 2.0 * std::numbers::pi * (i % n) / n;
    const double r = 10.0 + 0.8 * std::sin(17.0 * a);
    return GkPoint{r * std::cos(a), r * std::sin(a)};
  };
  for (int i = 0; i < n; ++i) {
    const GkPoint a = at(i), b = at(i + 1);
    GkProfileAddEdge(p, GkLineNew(&a, &b), 1, 0, true);
  }
  return p;
}

// The offset curve test through the index (which gives up as soon as an element lies well inside the
// distance) answers as the whole-profile search: on points of the offset of every element's middle and of
// every vertex (both on the curve or not, depending on the neighbours), and on a grid, for both joint styles.
TEST_F(BoxTree, IndexedOffsetCurveTestIsTheWholeProfileOne) {
  struct Case {
    GkProfile* (*make)(int);
    int n;
    bool steady;
  };
  const Case cases[] = {{WavyLines, 300, true}, {WavyProfile, 300, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steady ? "lines" : "lines and arcs");
    const GkProfileOwner profile(c.make(c.n));
    GkProfileIndex index;
    GkProfileIndexBuild(&index, profile.get());
    EXPECT_EQ(index.steady, c.steady);
    std::vector<GkPoint> points;
    for (GkProfileElem* e : index.elems) {
      GkPoint m, s, dm, ds;
      GkProfilePos pos{};
      ASSERT_TRUE(GkElemMidPos(e, &m, &pos));
      ASSERT_TRUE(GkElemDirAt(e, &pos.at, &dm));
      ASSERT_TRUE(GkElemStartPointDir(e, &s, &ds));
      for (const double d : {0.3, -0.3, 1.0}) {
        const double lm = std::hypot(dm.x, dm.y), ls = std::hypot(ds.x, ds.y);
        points.push_back({m.x + d * dm.y / lm, m.y - d * dm.x / lm});
        points.push_back({s.x + d * ds.y / ls, s.y - d * ds.x / ls});
      }
    }
    for (int ix = -25; ix <= 25; ++ix)
      for (int iy = -25; iy <= 25; ++iy) points.push_back({0.5 * ix + 0.011, 0.5 * iy - 0.006});
    int on = 0, off = 0;
    for (const int32_t mode : {GK_OFFSET_ROUND, GK_OFFSET_SHARP}) {
      const GkOffsetCollectorOwner collector(GkOffsetCollectorNew(nullptr, mode));
      for (const double d : {0.3, -0.3, 1.0})
        for (const GkPoint& q : points) {
          const bool plain = GkOnOffsetCurve(profile.get(), d, collector.get(), &q, nullptr);
          ASSERT_EQ(GkOnOffsetCurve(profile.get(), d, collector.get(), &q, &index), plain)
              << q.x << " " << q.y;
          (plain ? on : off)++;
        }
    }
    EXPECT_GT(on, 1000);
    EXPECT_GT(off, 1000);
  }
}

}  // namespace
