// The object-snap search over a drawing: the batch scan, intersections, the extended searches
// and the hover acquisition of extensions and parallels on a fake millisecond clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>

#include "GeometryTestUtil.h"
#include "drawing/geometry/SnapSearch.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/SnapPoint.h"
#include "shell/OptionsData.h"
#include "support/DrawingFixture.h"

namespace {

class SnapSearch : public EntityTest {
 protected:
  void SetUp() override {
    EntityTest::SetUp();
    m_oldMulti = g_Options.m_nMultiOSnap;
    g_Options.m_nMultiOSnap = 1;
    m_switches.m_nObjectSnapType = 1;
    m_state.Reset();
    m_state.clock = [this] { return m_now; };
  }
  void TearDown() override {
    m_state.Reset();
    m_state.clock = nullptr;
    g_Options.m_nMultiOSnap = m_oldMulti;
    EntityTest::TearDown();
  }

  int Find(double x, double y, int mode, const CCadEntity* drawn = nullptr, double aperture = 0.2) {
    return FindSnapPoints(m_state, m_drawing, x, y, aperture, mode, 0.0, 0.0, drawn, 0, &m_switches);
  }
  CSnapPointList& List() { return m_drawing.GetSnapList(); }
  std::set<int> EntitiesOf(int kind) {
    std::set<int> ids;
    for (int i = 0; i < List().GetSize(); ++i)
      if (List().GetAt(i)->kind == kind) ids.insert(List().GetAt(i)->entity);
    return ids;
  }
  const CSnapPoint* Only(int kind) {
    const CSnapPoint* found = nullptr;
    for (int i = 0; i < List().GetSize(); ++i) {
      if (List().GetAt(i)->kind != kind) continue;
      EXPECT_EQ(found, nullptr) << "two candidates of kind " << kind;
      found = List().GetAt(i);
    }
    return found;
  }
  // A line being drawn from the fixed point to the cursor.
  static std::unique_ptr<CCadEntity> RubberBand(double x0, double y0, double x, double y) {
    auto e = std::make_unique<CCadEntity>(-1);
    e->SetLinePath(x0, y0, x, y);
    e->m_nKind = KIND_LINE;
    return e;
  }

  CRBKCurves m_drawing;
  CSnapSwitches m_switches;
  int64_t m_now = 0;
  CSnapSearchState m_state;

 private:
  int m_oldMulti = 0;
};

TEST_F(SnapSearch, GatesOnModeAndObjectSnapKinds) {
  AddLine(m_drawing, 0, 0, 10, 0);
  MarkAllDrawn(m_drawing);
  EXPECT_EQ(Find(5, 0, 0), 0);
  m_switches.m_nObjectSnapType = 0;
  EXPECT_EQ(Find(5, 0, SNAP_NEAREST), 0);
  EXPECT_EQ(List().GetSize(), 0);
  m_switches.m_nObjectSnapType = 1;
  EXPECT_EQ(Find(5, 0, SNAP_NEAREST), 1);
  EXPECT_EQ(EntitiesOf(SNAP_NEAREST), std::set<int>{1});
}

TEST_F(SnapSearch, ScansFiveHundredEntitiesPerCallFromOneBeforeTheStop) {
  // 1200 short lines far from the cursor, but entity 499 and entity 998 cross at (0, 1000).
  for (int k = 0; k < 1200; ++k) AddLine(m_drawing, 10.0 * k, 0, 10.0 * k + 5, 0);
  m_drawing.GetAt(499)->SetLinePath(-5, 1000, 5, 1000);
  m_drawing.GetAt(998)->SetLinePath(0, 995, 0, 1005);
  MarkAllDrawn(m_drawing);
  const int id499 = m_drawing.GetAt(499)->GetId(), id998 = m_drawing.GetAt(998)->GetId();
  const struct {
    int resumeAfter;
    std::set<int> found;
  } calls[] = {{500, {id499}}, {999, {id499, id998}}, {1200, {id998}}, {500, {id499}}};
  for (const auto& c : calls) {
    List().RemoveAll();
    Find(0, 1000, SNAP_NEAREST);
    EXPECT_EQ(m_state.resume, c.resumeAfter);
    EXPECT_EQ(EntitiesOf(SNAP_NEAREST), c.found) << c.resumeAfter;
  }
  // An entity not drawn in the last pass is passed over.
  m_drawing.GetAt(998)->SetPickable(false);
  List().RemoveAll();
  Find(0, 1000, SNAP_NEAREST | SNAP_INTERSECTION);
  EXPECT_EQ(EntitiesOf(SNAP_NEAREST), std::set<int>{id499});
  EXPECT_TRUE(EntitiesOf(SNAP_INTERSECTION).empty());
}

TEST_F(SnapSearch, IntersectionsOfPairsAndOfOnePath) {
  const struct {
    const char* name;
    std::vector<std::vector<CPoint2D>> polylines;
    double x, y;
    bool found;
    double fx, fy;
  } cases[] = {
      {"two crossing lines", {{{0, 0}, {10, 10}}, {{0, 10}, {10, 0}}}, 5.1, 5.0, true, 5, 5},
      {"closed square at its closing point",
       {{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}},
       0.05,
       0.05,
       false,
       0,
       0},
      {"bow tie at its crossing", {{{0, 0}, {4, 4}, {4, 0}, {0, 4}}}, 2.05, 2.0, true, 2, 2},
      {"lines meeting away from the cursor", {{{0, 0}, {10, 10}}, {{0, 10}, {10, 0}}}, 1.0, 1.0, false, 0, 0},
  };
  for (const auto& c : cases) {
    m_drawing.RemoveAll();
    List().RemoveAll();
    for (const auto& points : c.polylines) {
      CCadEntity* e = m_drawing.AddNew(nullptr);
      for (const CPoint2D& p : points) e->AddPoint(p.x, p.y);
      e->m_nKind = points.size() == 2 ? KIND_LINE : KIND_POLYLINE;
    }
    MarkAllDrawn(m_drawing);
    m_state.Reset();
    Find(c.x, c.y, SNAP_INTERSECTION);
    const CSnapPoint* p = Only(SNAP_INTERSECTION);
    ASSERT_EQ(p != nullptr, c.found) << c.name;
    if (!p) continue;
    EXPECT_NEAR(p->x, c.fx, 1e-6) << c.name;
    EXPECT_NEAR(p->y, c.fy, 1e-6) << c.name;
    EXPECT_EQ(p->entity, m_drawing.GetAt(0)->GetId()) << c.name;
  }
}

TEST_F(SnapSearch, ExtendedIntersectionsMeetOnTheExtensions) {
  // The cursor on the first line near its end; the second line is selected, not under the cursor.
  AddLine(m_drawing, 0, 0, 4, 0);
  CCadEntity* other = AddLine(m_drawing, 10, 2, 10, 6);
  MarkAllDrawn(m_drawing);
  other->SetSelected(true, 0);
  Find(3.9, 0.05, SNAP_EXTENDED_INTERSECTION);
  const CSnapPoint* p = Only(SNAP_EXTENDED_INTERSECTION);
  ASSERT_NE(p, nullptr);
  EXPECT_NEAR(p->x, 10, 1e-6);
  EXPECT_NEAR(p->y, 0, 1e-6);
  EXPECT_EQ(p->entity, m_drawing.GetAt(0)->GetId());
  // The guides start at the end nearer the cursor of each line.
  EXPECT_NEAR(p->guide1X, 4, 1e-9);
  EXPECT_NEAR(p->guide2Y, 2, 1e-9);
  EXPECT_EQ(m_state.extendedPrevious, 0);

  // The extensions now meet at (21, 0), beyond the drawing's right side at 20: only the extents
  // enlarged by the option's percentage take it in.
  const int old = g_Options.m_nExtendedIntersectionGrowthPercent;
  other->SetLinePath(20, 2, 18, 6);
  m_drawing.InvalidateExtents();
  for (const int percent : {0, 10}) {
    g_Options.m_nExtendedIntersectionGrowthPercent = percent;
    List().RemoveAll();
    Find(3.9, 0.05, SNAP_EXTENDED_INTERSECTION);
    EXPECT_EQ(Only(SNAP_EXTENDED_INTERSECTION) != nullptr, percent > 0) << percent;
  }
  g_Options.m_nExtendedIntersectionGrowthPercent = old;
}

TEST_F(SnapSearch, ExtendedIntersectionOnTheOtherPathItself) {
  // The selected polyline's end segments run parallel to the line: only the line's extension
  // meeting the polyline's middle side at (6, 0) is offered.
  AddLine(m_drawing, 0, 0, 4, 0);
  CCadEntity* other = m_drawing.AddNew(nullptr);
  for (const CPoint2D p : {CPoint2D(20, 3), CPoint2D(6, 3), CPoint2D(6, -3), CPoint2D(20, -3)})
    other->AddPoint(p.x, p.y);
  other->m_nKind = KIND_POLYLINE;
  MarkAllDrawn(m_drawing);
  other->SetSelected(true, 0);
  Find(3.9, 0.05, SNAP_EXTENDED_INTERSECTION);
  const CSnapPoint* p = Only(SNAP_EXTENDED_INTERSECTION);
  ASSERT_NE(p, nullptr);
  EXPECT_NEAR(p->x, 6, 1e-6);
  EXPECT_NEAR(p->y, 0, 1e-6);
}

TEST_F(SnapSearch, ExtendedSelfIntersectionOfBothEnds) {
  // Start extension x = 0; end extension through (10, 5) and (8, 2): they meet at (0, -10).
  CCadEntity* e = m_drawing.AddNew(nullptr);
  for (const CPoint2D p : {CPoint2D(0, 0), CPoint2D(0, 5), CPoint2D(10, 5), CPoint2D(8, 2)})
    e->AddPoint(p.x, p.y);
  e->m_nKind = KIND_POLYLINE;
  MarkAllDrawn(m_drawing);
  Find(0.05, 1, SNAP_EXTENDED_SELF_INTERSECTION);
  const CSnapPoint* p = Only(SNAP_EXTENDED_SELF_INTERSECTION);
  ASSERT_NE(p, nullptr);
  EXPECT_NEAR(p->x, 0, 1e-6);
  EXPECT_NEAR(p->y, -10, 1e-6);
  EXPECT_NEAR(p->guide2X, 8, 1e-9);
  EXPECT_NEAR(p->guide2Y, 2, 1e-9);
}

TEST_F(SnapSearch, ExtensionNeedsMoreThanHalfASecondOfHover) {
  AddLine(m_drawing, 10, 5, 10, 10);
  MarkAllDrawn(m_drawing);
  const struct {
    int64_t now;
    double x, y;
    bool offered;
    double ey;
  } calls[] = {{0, 10.02, 7, false, 0},
               {400, 10.02, 7, false, 0},
               {500, 10.02, 7, false, 0},
               {501, 10.02, 7, true, 7 * 10 / 10.02},
               // Off the line the acquired extension still counts: x = 10 below the line's start.
               {600, 10.2, 3, true, 3 * 10 / 10.2}};
  for (const auto& c : calls) {
    m_now = c.now;
    const auto drawn = RubberBand(0, 0, c.x, c.y);
    EXPECT_EQ(Find(c.x, c.y, SNAP_EXTENSION, drawn.get()), c.offered ? 1 : 0) << c.now;
    const CSnapPoint* p = Only(SNAP_EXTENSION);
    ASSERT_EQ(p != nullptr, c.offered) << c.now;
    if (!p) continue;
    EXPECT_NEAR(p->x, 10, 1e-6);
    EXPECT_NEAR(p->y, c.ey, 1e-6);
    EXPECT_EQ(p->entity, 1);
  }
}

TEST_F(SnapSearch, TwoEntitiesUnderTheCursorAreNeverAcquired) {
  AddLine(m_drawing, 5, 0, 5, 10);
  AddLine(m_drawing, 0, 5, 10, 5);
  MarkAllDrawn(m_drawing);
  for (const int64_t t : {0, 600, 1200, 1800, 2400}) {
    m_now = t;
    const auto drawn = RubberBand(-20, -3, 5, 5);
    Find(5, 5, SNAP_EXTENSION | SNAP_PARALLEL, drawn.get());
    // The hover ends each call on the later entity and starts again on the first in the next.
    EXPECT_EQ(m_state.extension.entity, 1);
    EXPECT_EQ(m_state.extension.acquiredEntity, -1);
    EXPECT_EQ(m_state.parallel.acquiredEntity, -1);
  }
  EXPECT_EQ(Only(SNAP_EXTENSION), nullptr);
  EXPECT_EQ(Only(SNAP_PARALLEL), nullptr);
}

TEST_F(SnapSearch, ParallelIsReplacedOnlyAfterHalfASecondOnANewSegment) {
  AddLine(m_drawing, 0, 10, 10, 10);
  AddLine(m_drawing, 0, 20, 10, 30);
  MarkAllDrawn(m_drawing);
  const struct {
    int64_t now;
    double x, y;
    bool offered;
    double px, py;
  } calls[] = {{0, 5, 10.01, false, 0, 0},
               // Horizontal through the rubber band's start (50, 0).
               {501, 5, 10.01, true, 5, 0},
               {600, 5, 25, true, 5, 0},
               {1100, 5, 25, true, 5, 0},
               // Along the 45-degree line through (50, 0).
               {1101, 5, 25, true, 40, -10}};
  for (const auto& c : calls) {
    m_now = c.now;
    const auto drawn = RubberBand(50, 0, c.x, c.y);
    Find(c.x, c.y, SNAP_PARALLEL, drawn.get());
    const CSnapPoint* p = Only(SNAP_PARALLEL);
    ASSERT_EQ(p != nullptr, c.offered) << c.now;
    if (!p) continue;
    EXPECT_NEAR(p->x, c.px, 1e-6) << c.now;
    EXPECT_NEAR(p->y, c.py, 1e-6) << c.now;
  }
}

TEST_F(SnapSearch, PolylineBeingDrawnSnapsWithoutItsRubberBandVertex) {
  // Vertices (0,0), (10,0), (10,10) and the rubber-band vertex at the cursor.
  auto drawn = std::make_unique<CCadEntity>(-1);
  for (const CPoint2D p : {CPoint2D(0, 0), CPoint2D(10, 0), CPoint2D(10, 10), CPoint2D(3, 0.05)})
    drawn->AddPoint(p.x, p.y);
  drawn->m_nKind = KIND_POLYLINE;
  Find(3, 0.05, SNAP_NEAREST | SNAP_END_POINT, drawn.get());
  const CSnapPoint* p = Only(SNAP_NEAREST);
  ASSERT_NE(p, nullptr);
  EXPECT_NEAR(p->x, 3, 1e-9);
  EXPECT_NEAR(p->y, 0, 1e-9);
  // The rubber-band vertex at the cursor is no end point of the copy: its nearer end is (0, 0).
  const CSnapPoint* end = Only(SNAP_END_POINT);
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->x, 0.0);
  EXPECT_EQ(end->y, 0.0);
}

}  // namespace
