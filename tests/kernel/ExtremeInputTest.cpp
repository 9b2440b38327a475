// Extreme and non-finite input: each operation ends promptly with its failure result instead of running for
// minutes or overflowing.
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>

#include "KernelFixture.h"
#include "kernel/GkBoolean.h"
#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkList.h"
#include "kernel/GkMem.h"
#include "kernel/GkOwners.h"
#include "kernel/GkProfile.h"
#include "kernel/GkXing.h"

namespace {

// Runs the work on its own thread; a run past the limit ends the test program, since a hung thread
// cannot be stopped.
void WithinSeconds(double limit, const char* what, const std::function<void()>& work) {
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  std::thread t([&] {
    work();
    std::lock_guard<std::mutex> lock(m);
    done = true;
    cv.notify_one();
  });
  std::unique_lock<std::mutex> lock(m);
  if (!cv.wait_for(lock, std::chrono::duration<double>(limit), [&] { return done; })) {
    std::fprintf(stderr, "%s ran past %g s\n", what, limit);
    std::_Exit(1);
  }
  lock.unlock();
  t.join();
}

// A wavy cubic through five points scaled by s.
GkEdge* Wavy(double s, double dy = 0) {
  const GkPoint pts[] = {
      {0, dy}, {3 * s, 4 * s + dy}, {7 * s, 3 * s + dy}, {9 * s, -2 * s + dy}, {14 * s, dy}};
  return GkSplineInterp(pts, 5);
}

class ExtremeInput : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    SetPrecision(1e-6, 10000.0);
  }
};

// Sanitizer builds run several times slower; the limit keeps the bar at "promptly", not "for minutes".
constexpr double kLimit = 5.0;

TEST_F(ExtremeInput, HugeSplinesEndWithAFailureResult) {
  for (const double s : {1e13, 1e30, 1e300}) {
    SCOPED_TRACE(s);
    const GkEdgeOwner e(Wavy(s));
    ASSERT_TRUE(e);
    WithinSeconds(kLimit, "length", [&] { EXPECT_TRUE(std::isnan(GkEdgeLength(e.get()))); });
    WithinSeconds(kLimit, "flattening", [&] {
      GkPoint pts[64];
      int count = 0;
      GkEdgeRef pos = e->start;
      // Done with nothing written, so that no caller walks on.
      EXPECT_TRUE(GkEdgeFlattenStep(e.get(), nullptr, &pos, 0.01, 1, pts, nullptr, 64, &count));
      EXPECT_EQ(count, 0);
    });
    WithinSeconds(kLimit, "intersection", [&] {
      const GkEdgeOwner other(Wavy(s, s));
      GkList* list = GkListNew();
      EXPECT_EQ(GkEdgeIntersect(e.get(), other.get(), list), GK_XING_REFUSED);
      EXPECT_EQ(list->count, 0u);
      GkListFree(list, GkFree);
    });
  }
}

TEST_F(ExtremeInput, ALargeSplineInRangeIsMeasuredPromptly) {
  // Coordinates up to 1.4e11, inside the kernel's range: the walks end and give finite answers.
  const GkEdgeOwner e(Wavy(1e10));
  const GkEdgeOwner unit(Wavy(1));
  WithinSeconds(kLimit, "length",
                [&] { EXPECT_NEAR(GkEdgeLength(e.get()) / GkEdgeLength(unit.get()), 1e10, 1e5); });
  WithinSeconds(kLimit, "flattening", [&] {
    static GkPoint pts[1 << 14];
    int count = 0;
    GkEdgeRef pos = e->start;
    // Within 0.01 this curve needs more chords than one array holds: the array fills and the walk moves on.
    EXPECT_FALSE(GkEdgeFlattenStep(e.get(), nullptr, &pos, 0.01, 1, pts, nullptr, 1 << 14, &count));
    EXPECT_EQ(count, 1 << 14);
    EXPECT_GT(pos.param, e->start.param);
  });
}

TEST_F(ExtremeInput, NonFinitePointsAreRefused) {
  const GkEdgeOwner spline(Wavy(1));
  const GkPoint o{0, 0}, x{1, 0};
  const GkEdgeOwner line(GkLineNew(&o, &x));
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  for (const GkPoint q : {GkPoint{nan, 0}, GkPoint{0, inf}, GkPoint{-inf, nan}})
    for (const GkEdge* e : {spline.get(), line.get()})
      WithinSeconds(kLimit, "point location", [&] {
        GkEdgeRef ref;
        GkPoint foot;
        EXPECT_FALSE(GkEdgeParamOfPoint(e, &q, &ref, &foot));
        double dist;
        EXPECT_FALSE(GkEdgeNearestPoint(e, &q, 1.0, &ref, &dist));
      });
  // An edge built from a non-finite point is refused by the operations that walk it.
  const GkPoint bad{nan, 1};
  const GkEdgeOwner nanLine(GkLineNew(&o, &bad));
  ASSERT_TRUE(nanLine);
  EXPECT_TRUE(std::isnan(GkEdgeLength(nanLine.get())));
  GkList* list = GkListNew();
  EXPECT_EQ(GkEdgeIntersect(nanLine.get(), line.get(), list), GK_XING_REFUSED);
  EXPECT_EQ(list->count, 0u);
  GkListFree(list, GkFree);
}

TEST_F(ExtremeInput, ArcChordCountIsBoundedAtZeroTolerance) {
  // A half circle of radius 10 flattened with tolerance 0, a negative one and the smallest one: the count of
  // chords is capped, so the walk ends and no integer overflows.
  const GkPoint s{0, 0}, m{10, 10}, e{20, 0};
  const GkEdgeOwner arc(GkArc3P(&s, &m, &e));
  for (const double tol : {0.0, -1.0, std::numeric_limits<double>::denorm_min()}) {
    SCOPED_TRACE(tol);
    WithinSeconds(kLimit, "arc flattening", [&] {
      static GkPoint pts[1 << 12];
      GkEdgeRef pos = arc->start;
      bool done = false;
      int calls = 0;
      while (!done && calls < 4096) {
        int count = 0;
        done = GkEdgeFlattenStep(arc.get(), nullptr, &pos, tol, 1, pts, nullptr, 1 << 12, &count);
        ++calls;
        EXPECT_GE(count, 1);
      }
      EXPECT_TRUE(done);
      EXPECT_GT(calls, 1);  // far more chords than one array holds
    });
  }
}

GkRegion* Square(double x, double y, double size, double nanAt = -1) {
  GkProfile* p = GkProfileNew(nullptr, nullptr);
  const GkPoint v[4] = {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
  for (int i = 0; i < 4; ++i) {
    GkPoint a = v[i];
    if (i == nanAt) a.x = std::numeric_limits<double>::quiet_NaN();
    GkProfileAddEdge(p, GkLineNew(&a, &v[(i + 1) % 4]), 1, 0, true);
  }
  return GkRegionFromProfile(p);
}

TEST_F(ExtremeInput, BooleansOfANonFiniteRegionReportIt) {
  const GkRegionOwner plate(Square(0, 0, 10));
  struct Case {
    const char* name;
    double nanAt;
    int32_t status;
    size_t regions;
  } cases[] = {{"sound", -1, GK_BOOL_OK, 1}, {"a NaN corner", 2, GK_BOOL_OUT_OF_RANGE, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GkList* subs = GkListNew();
    GkListAppend(subs, Square(2, 2, 2, c.nanAt));
    int32_t status = -1;
    WithinSeconds(kLimit, "subtraction", [&] {
      const GkRegionListOwner out(GkRegionsSubtract(plate.get(), subs, nullptr, &status));
      EXPECT_EQ(out->count, c.regions);
    });
    EXPECT_EQ(status, c.status);
    GkListDelete(subs);
    const GkRegionListOwner others(GkListNew());
    GkListAppend(others.get(), Square(5, 5, 10, c.nanAt));
    status = -1;
    const GkRegionListOwner out(GkRegionsUnite(plate.get(), others.get(), nullptr, &status));
    EXPECT_EQ(status, c.status);
  }
}

}  // namespace
