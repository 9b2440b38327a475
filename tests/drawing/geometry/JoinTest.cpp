/*
 * Checks how loose curves in a list are joined into polylines, how a list is reduced to its closed
 * polylines, and how closed polylines are sorted by area. Each test fills a CRBKCurves list
 * through the small builders, runs one list operation that changes it in place, then reads the
 * survivors back by index, id or pointer. Vertices, areas and lengths are compared with values
 * worked out by hand, so a piece that is lost, doubled or wrongly reversed shows up. Input order
 * matters to several expectations, because they name the index at which a result must stand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <utility>
#include <vector>

#include "GeometryTestUtil.h"
#include "drawing/geometry/CurveJoin.h"
#include "drawing/geometry/EntityConstruct.h"
#include "drawing/geometry/EntityMeasure.h"
#include "drawing/model/RBKCurves.h"

namespace {

constexpr double pi = std::numbers::pi;

class Join : public EntityTest {};

// The entity belongs to the list; the returned pointer is for setting it up further.
CCadEntity* AddLine(CRBKCurves& list, CPoint2D a, CPoint2D b) {
  CCadEntity* e = list.AddNew(nullptr);
  MakeLine(*e, a, b);
  return e;
}

// Points are joined in the order given and nothing is closed automatically: a closed polyline must
// repeat its first point. The kind is set by hand after the points are in.
CCadEntity* AddPoly(CRBKCurves& list, std::initializer_list<CPoint2D> points) {
  CCadEntity* e = list.AddNew(nullptr);
  for (const CPoint2D& p : points) e->AddPoint(p.x, p.y);
  e->m_nKind = KIND_POLYLINE;
  return e;
}

}  // namespace

TEST_F(Join, ShuffledTriangleBecomesOneClosedPolyline) {
  const CPoint2D a{0, 0}, b{10, 0}, c{0, 10};
  // Every order of the three sides, each side in either direction.
  const std::array<std::pair<CPoint2D, CPoint2D>, 3> sides = {{{a, b}, {b, c}, {c, a}}};
  std::array<int, 3> order = {0, 1, 2};
  int runs = 0;
  do {
    // Bit k of flips reverses the k-th side added, so 6 orders times 8 patterns give the 48 runs
    // counted at the end.
    for (int flips = 0; flips < 8; ++flips) {
      SCOPED_TRACE(testing::Message() << order[0] << order[1] << order[2] << " flips " << flips);
      CRBKCurves list;
      for (int k = 0; k < 3; ++k) {
        auto [p, q] = sides[order[k]];
        if (flips & (1 << k)) std::swap(p, q);
        AddLine(list, p, q);
      }
      // One side has a colour of its own, which must not keep it from joining the others.
      list.GetAt(1)->SetColor(3);
      JoinTouchingCurves(list, 1e-7);
      ASSERT_EQ(list.GetSize(), 1);
      CCadEntity* e = list.GetAt(0);
      EXPECT_EQ(e->GetType(), KIND_POLYLINE);
      const auto v = Vertices(*e);
      // Three corners plus the repeated first one. The ends are then compared exactly, since
      // closing must reuse the same coordinates rather than leave a gap within the tolerance.
      ASSERT_EQ(v.size(), 4u);
      EXPECT_EQ(v.front().x, v.back().x);
      EXPECT_EQ(v.front().y, v.back().y);
      EXPECT_TRUE(e->IsClosed());
      EXPECT_NEAR(GetArea(*e), 50, 1e-9);
      ++runs;
    }
  } while (std::next_permutation(order.begin(), order.end()));
  EXPECT_EQ(runs, 48);
}

// The half circle runs from (5, 0) to (-5, 0), so it meets the line at both ends. The join must
// use both contacts for one closed outline of two segments, a half disc of area 12.5 pi, and not
// add a piece twice.
TEST_F(Join, LineAndArcTouchingAtBothEndsCloseOnce) {
  CRBKCurves list;
  AddLine(list, {-5, 0}, {5, 0});
  CCadEntity* arc = list.AddNew(nullptr);
  MakeArcStartCentreSweep(*arc, {5, 0}, {0, 0}, pi);
  // Touches nothing, so it stays a plain line; the joined outline is expected after it, at index
  // 1.
  AddLine(list, {20, 20}, {30, 20});
  JoinTouchingCurves(list, 1e-7);
  ASSERT_EQ(list.GetSize(), 2);
  CCadEntity* joined = list.GetAt(1);
  EXPECT_EQ(list.GetAt(0)->GetType(), KIND_LINE);
  ASSERT_EQ(joined->GetType(), KIND_POLYLINE);
  EXPECT_EQ(joined->GetSegmentCount(), 2);
  EXPECT_TRUE(joined->IsClosed());
  EXPECT_NEAR(GetArea(*joined), 12.5 * pi, 1e-9);
  EXPECT_NEAR(GetLength(*joined), 10 + 5 * pi, 1e-9);
}

TEST_F(Join, ChainsKeepArcsAndStyle) {
  CRBKCurves list;
  CCadEntity* first = AddPoly(list, {{0, 0}, {10, 0}});
  first->SetColor(4);
  CCadEntity* arc = list.AddNew(nullptr);
  // Touches the polyline's end with its own end: appended reversed.
  MakeArcStartCentreSweep(*arc, {10, 10}, {10, 5}, -pi);
  // Ends where the polyline starts, so the chain has to grow at its start as well as at its end.
  AddLine(list, {-10, 0}, {0, 0});
  JoinTouchingCurves(list, 0.001);
  ASSERT_EQ(list.GetSize(), 1);
  CCadEntity* e = list.GetAt(0);
  // The polyline that came first in the list gives the result its colour.
  EXPECT_EQ(e->GetColor(), 4);
  EXPECT_NEAR(GetLength(*e), 20 + 5 * pi, 1e-9);
  CPoint2D s, en;
  e->GetEndPointPt(0, &s);
  e->GetEndPointPt(1, &en);
  // The start match is appended to the reversed chain, so the chain ends where it began.
  EXPECT_NEAR(s.x, 10, 1e-12);
  EXPECT_NEAR(s.y, 10, 1e-12);
  EXPECT_NEAR(en.x, -10, 1e-12);
  EXPECT_NEAR(en.y, 0, 1e-12);
  // The open chain is closed by the chord from (-10, 0) to (10, 10): a triangle of 20 x 10 / 2 =
  // 100 plus the half disc of radius 5.
  EXPECT_NEAR(GetArea(*e), 12.5 * pi + 100, 1e-9);
}

TEST_F(Join, KeepClosedPolylinesClosesNearlyClosedOnes) {
  CRBKCurves list;
  AddPoly(list, {{0, 0}, {10, 0}, {10, 10}});  // open
  CCadEntity* circle = list.AddNew(nullptr);
  MakeCircle(*circle, {0, 0}, 3);  // not a polyline
  CCadEntity* gap = AddPoly(list, {{0, 0}, {10, 0}, {10, 10}, {0.015, 0}});
  CCadEntity* tiny = AddPoly(list, {{0, 0}, {10, 0}, {10, 10}, {0.005, 0}});
  CCadEntity* exact = AddPoly(list, {{0, 0}, {5, 0}, {5, 5}, {0, 0}});
  // Ids are taken before the call because it removes entities from the list; the survivors are
  // then recognised by id and must keep their relative order.
  const int32_t gapId = gap->GetId(), tinyId = tiny->GetId(), exactId = exact->GetId();
  KeepClosedPolylines(list);
  ASSERT_EQ(list.GetSize(), 3);
  EXPECT_EQ(list.GetAt(0)->GetId(), gapId);
  EXPECT_EQ(list.GetAt(1)->GetId(), tinyId);
  EXPECT_EQ(list.GetAt(2)->GetId(), exactId);
  // A gap beyond the kernel's point tolerance gets a closing piece; a smaller one moves the end.
  auto g = Vertices(*list.GetAt(0));
  ASSERT_EQ(g.size(), 5u);
  EXPECT_EQ(g.back().x, 0);
  auto t = Vertices(*list.GetAt(1));
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t.back().x, 0);
  EXPECT_EQ(Vertices(*list.GetAt(2)).size(), 4u);
}

TEST_F(Join, SortClosedByArea) {
  // The last square runs clockwise and the others counter-clockwise, so an order by signed area
  // would differ from the expected one by size.
  const auto build = [](CRBKCurves& list) {
    AddPoly(list, {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}});
    AddPoly(list, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});
    AddPoly(list, {{0, 0}, {5, 0}, {5, 5}});  // open: stays
    AddPoly(list, {{0, 0}, {0, 3}, {3, 3}, {3, 0}, {0, 0}});
  };
  const struct {
    bool ascending;
    double areas[4];
  } cases[] = {{true, {1, 4, 0, 9}}, {false, {9, 4, 0, 1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ascending);
    CRBKCurves list;
    build(list);
    // Each entity is marked by its colour; the sort must move entities, not their contents.
    std::map<int32_t, std::pair<CCadEntity*, int16_t>> before;
    for (int i = 0; i < 4; ++i) {
      CCadEntity* e = list.GetAt(i);
      e->SetColor(static_cast<int16_t>(10 + i));
      before[e->GetId()] = {e, e->GetColor()};
    }
    const int32_t openId = list.GetAt(2)->GetId();
    SortClosedByArea(list, c.ascending);
    for (int i = 0; i < 4; ++i) {
      CCadEntity* e = list.GetAt(i);
      EXPECT_NEAR(i == 2 ? 0.0 : GetPathArea(e->GetPath(1), true), c.areas[i], 1e-12) << i;
    }
    EXPECT_EQ(list.GetAt(2)->GetId(), openId);
    for (const auto& [id, held] : before) {
      SCOPED_TRACE(id);
      // The same object must still answer to its id, with its colour, so pointers held from before
      // the sort stay valid.
      EXPECT_EQ(list.FindById(id), held.first);
      EXPECT_EQ(held.first->GetId(), id);
      EXPECT_EQ(held.first->GetColor(), held.second);
    }
    // The areas 4, 1, 9 were built as ids 1, 2, 4: the ids went along with them.
    const std::vector<int32_t> ids = {list.GetAt(0)->GetId(), list.GetAt(1)->GetId(), list.GetAt(3)->GetId()};
    EXPECT_EQ(ids, c.ascending ? (std::vector<int32_t>{2, 1, 4}) : (std::vector<int32_t>{4, 1, 2}));
  }
}
