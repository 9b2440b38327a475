// Along-vector and drilling toolpaths: the copied or offset curves, the drilling points in their
// order and the generation dispatch of both kinds.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cam/toolpaths/AlongVector.h"
#include "cam/toolpaths/Toolpath.h"
#include "drawing/geometry/EntityMeasure.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/CurveCamData.h"
#include "drawing/model/PointList.h"
#include "drawing/model/RBKCurves.h"
#include "support/EntityFixture.h"
#include "support/ToolpathFixture.h"

namespace {

// Drives the drilling and along-vector computations on small hand-built items and checks the
// curves or points they leave behind. A test puts an item with CAM data into a drawing, runs a
// compute function with a job, then reads the results back from the item's main paths by the job's
// id. That id is the sole link between a job and its output, so the same number must go into the
// job and into the lookup. The last test reaches both computations through a toolpath list
// instead, selecting items by entity id.
class AlongVector : public EntityTest {};

// Sets just the kind and the id; the allowance and the drilling switches stay at the constructor's
// values unless a test assigns them.
std::unique_ptr<CToolpath> Job(int kind, int id) {
  auto t = std::make_unique<CToolpath>();
  t->m_nKind = kind;
  t->m_nId = id;
  return t;
}

// A copy of the source in the drawing, with CAM data.
CCadEntity* Item(CRBKCurves& drawing, const std::function<void(CCadEntity&)>& make) {
  CCadEntity* e = drawing.AddNew(nullptr);
  make(*e);
  // The tests later dereference GetCamData(false) with no null check, so the data has to be
  // created here.
  e->GetCamData(true);
  return e;
}

void AddPolyPath(CCadEntity& e, std::initializer_list<CPoint2D> points) {
  // The source entity is freed on return, so nothing may go on pointing into it afterwards.
  const auto source = Poly(points);
  e.SetPath(source->GetPath(1), true, KIND_POLYLINE);
}

// Returns the positions in the order Tagged yields them, which the callers compare index by index.
// The checks inside are EXPECT because the ASSERT macros need a function returning void.
std::vector<CPoint2D> DrillPoints(CCadEntity& e, int id) {
  std::vector<CPoint2D> out;
  for (const CCadEntity* p : Tagged(e.GetCamData(false)->MainPaths(), id)) {
    EXPECT_EQ(p->GetType(), KIND_POINT);
    EXPECT_EQ(p->GetPointKind(), 0);
    EXPECT_DOUBLE_EQ(p->GetPointValue(), 5.0);
    CPoint2D at;
    EXPECT_TRUE(p->GetEndPointPt(0, &at));
    out.push_back(at);
  }
  return out;
}

}  // namespace

TEST_F(AlongVector, DrillPointsByKindAndSwitches) {
  // The expected list is ordered: the centre first when that switch is on, then the vertices along
  // the path.
  struct Case {
    std::string name;
    std::function<void(CCadEntity&)> make;
    bool centres, vertices;
    std::vector<CPoint2D> expected;
  };
  const std::vector<Case> cases = {
      {"closed square, both",
       [](CCadEntity& e) {
         // Five points are listed but the ring has four corners. The start is not drilled first:
         // the vertices run from (10, 0) and close with (0, 0), after the centre (5, 5).
         AddPolyPath(e, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
       },
       true,
       true,
       {{5, 5}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}},
      {"open three vertices, vertices only",
       [](CCadEntity& e) {
         // An open path has no closing point to merge, so its start is drilled too and the order
         // is the path's own.
         AddPolyPath(e, {{0, 0}, {4, 0}, {4, 3}});
       },
       false,
       true,
       {{0, 0}, {4, 0}, {4, 3}}},
      {"line, both",
       [](CCadEntity& e) {
         // The centre of a line is its midpoint: ((1 + 5) / 2, (1 + 3) / 2) = (3, 2), followed by
         // the two ends.
         e.SetLinePath(1, 1, 5, 3);
         e.m_nKind = KIND_LINE;
       },
       true,
       true,
       {{3, 2}, {1, 1}, {5, 3}}},
      {"point, centres",
       [](CCadEntity& e) { e.SetPoint(7, -2, 0, 0, 1.0, "", 0.0); },
       true,
       false,
       {{7, -2}}},
      {"point, vertices only", [](CCadEntity& e) { e.SetPoint(7, -2, 0, 0, 1.0, "", 0.0); }, false, true, {}},
      {"circle",
       [](CCadEntity& e) {
         // Both switches are on, yet a circle is expected to give no points.
         e.SetCircle(3, 4, 2);
         e.m_nKind = KIND_CIRCLE;
       },
       true,
       true,
       {}},
      {"switches off",
       [](CCadEntity& e) {
         AddPolyPath(e, {{0, 0}, {4, 0}, {4, 3}});
       },
       false,
       false,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRBKCurves drawing;
    CCadEntity* e = Item(drawing, c.make);
    const auto drill = Job(kToolpathDrilling, 4);
    drill->m_bDrillCentres = c.centres;
    drill->m_bDrillVertices = c.vertices;
    ComputeDrillPoints(*e, *drill, drawing);
    const std::vector<CPoint2D> got = DrillPoints(*e, 4);
    // Stops the test on a count mismatch, since the loop below indexes both lists by the same i.
    ASSERT_EQ(got.size(), c.expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].x, c.expected[i].x, 1e-9) << i;
      EXPECT_NEAR(got[i].y, c.expected[i].y, 1e-9) << i;
    }
  }
}

TEST_F(AlongVector, DrillingRegionVisitsContourThenIslands) {
  CRBKCurves drawing;
  auto outline = Poly({{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}});
  auto island = Poly({{5, 5}, {8, 5}, {8, 8}, {5, 5}});
  CCadEntity* region = Region(drawing, *outline, {island.get()});
  const auto drill = Job(kToolpathDrilling, 2);
  drill->m_bDrillCentres = 0;
  drill->m_bDrillVertices = 1;
  ComputeDrillPoints(*region, *drill, drawing);
  const std::vector<CPoint2D> got = DrillPoints(*region, 2);
  // Four corners of the outline plus three of the island; the repeated closing points do not
  // count.
  ASSERT_EQ(got.size(), 7u);
  // Both coordinates lie exactly 10 from the centre (10, 10) at the outline's corners alone: (20,
  // 0) passes, while the island's (5, 5) gives 5. The order within the ring is left open.
  for (size_t i = 0; i < 4; ++i)
    EXPECT_TRUE(std::fabs(got[i].x - 10) == 10 && std::fabs(got[i].y - 10) == 10) << i;
  for (size_t i = 4; i < 7; ++i)
    EXPECT_TRUE(got[i].x >= 5 && got[i].x <= 8 && got[i].y >= 5 && got[i].y <= 8) << i;
  // A second run replaces the points rather than adding to them.
  ComputeDrillPoints(*region, *drill, drawing);
  // Points added to the old ones would make 14.
  EXPECT_EQ(DrillPoints(*region, 2).size(), 7u);
}

TEST_F(AlongVector, ZeroAllowanceCopiesTheGeometry) {
  CRBKCurves drawing;
  CCadEntity* arc = Item(drawing, [](CCadEntity& e) {
    e.SetArcFromAngles(5, 5, 4, 0.3, 2.0);
    e.m_nKind = KIND_ARC;
  });
  // Taken before the computation, so that the check further down can tell whether the source was
  // altered.
  const int kind = arc->GetType();
  const double length = GetLength(*arc);
  const auto vector = Job(kToolpathAlongVector, 3);
  ComputeAlongVectorPaths(*arc, *vector, drawing);
  const auto curves = Tagged(arc->GetCamData(false)->MainPaths(), 3);
  ASSERT_EQ(curves.size(), 1u);
  EXPECT_EQ(curves[0]->GetType(), KIND_POLYLINE);
  EXPECT_NEAR(GetLength(*curves[0]), length, 1e-9);
  // The last argument of SetArcFromAngles is thus a sweep: radius 4 x 2.0 = 8, where an end angle
  // of 2.0 would give 4 x 1.7 = 6.8.
  EXPECT_NEAR(length, 8.0, 1e-9);
  CPoint2D a, b;
  // Equal length alone would accept a copy that was shifted or reversed, so the same end of both
  // curves is compared.
  ASSERT_TRUE(curves[0]->GetEndPointPt(0, &a));
  ASSERT_TRUE(arc->GetEndPointPt(0, &b));
  EXPECT_NEAR(a.x, b.x, 1e-9);
  EXPECT_NEAR(a.y, b.y, 1e-9);
  EXPECT_EQ(arc->GetType(), kind) << "the item itself is unchanged";

  auto outline = Poly({{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}});
  auto island = Poly({{5, 5}, {8, 5}, {8, 8}, {5, 5}});
  CCadEntity* region = Region(drawing, *outline, {island.get()});
  ComputeAlongVectorPaths(*region, *vector, drawing);
  const auto rings = Tagged(region->GetCamData(false)->MainPaths(), 3);
  ASSERT_EQ(rings.size(), 2u);
  EXPECT_NEAR(GetLength(*rings[0]), 80, 1e-9);
  // The contour comes first and the island second: two legs of 3 and a diagonal of 3 x sqrt(2).
  EXPECT_NEAR(GetLength(*rings[1]), 6 + 3 * std::sqrt(2.0), 1e-9);

  CCadEntity* line = Item(drawing, [](CCadEntity& e) {
    e.SetLinePath(0, 0, 3, 4);
    e.m_nKind = KIND_LINE;
  });
  ComputeAlongVectorPaths(*line, *vector, drawing);
  const auto lines = Tagged(line->GetCamData(false)->MainPaths(), 3);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]->GetType(), KIND_POLYLINE);
  EXPECT_NEAR(GetLength(*lines[0]), 5, 1e-12);

  CCadEntity* circle = Item(drawing, [](CCadEntity& e) {
    e.SetCircle(0, 0, 3);
    e.m_nKind = KIND_CIRCLE;
  });
  ComputeAlongVectorPaths(*circle, *vector, drawing);
  // A circle yields no curve here, just as it yields no drilling points.
  EXPECT_TRUE(Tagged(circle->GetCamData(false)->MainPaths(), 3).empty());
}

TEST_F(AlongVector, AllowanceSignChoosesTheSide) {
  CRBKCurves drawing;
  // The path lies on y = 0, so the y of an offset vertex is directly its signed distance from the
  // source.
  CCadEntity* path = Item(drawing, [](CCadEntity& e) { AddPolyPath(e, {{0, 0}, {10, 0}, {20, 0}}); });
  std::vector<double> ys;
  for (const double allowance : {1.0, -1.0}) {
    const auto vector = Job(kToolpathAlongVector, 5);
    vector->m_dAllowance = allowance;
    ComputeAlongVectorPaths(*path, *vector, drawing);
    const auto curves = Tagged(path->GetCamData(false)->MainPaths(), 5);
    // Both passes use id 5 on the same item, so one curve in the second pass also shows that the
    // first result was replaced.
    ASSERT_EQ(curves.size(), 1u);
    CPointList vertices;
    ASSERT_TRUE(curves[0]->GetVertices(vertices));
    for (int i = 0; i < vertices.GetSize(); ++i) EXPECT_NEAR(std::fabs(vertices.GetAt(i)->y), 1, 1e-9);
    ys.push_back(vertices.GetAt(0)->y);
  }
  // A negative product means one curve above and one below; which sign takes which side is not
  // fixed by this test.
  EXPECT_LT(ys[0] * ys[1], 0) << "opposite allowances give opposite sides";
}

TEST_F(AlongVector, GenerationDispatchOfBothKinds) {
  CRBKCurves drawing;
  CCadEntity* path = Item(drawing, [](CCadEntity& e) { AddPolyPath(e, {{0, 0}, {4, 0}, {4, 3}}); });
  CToolpathArray list;
  CToolpath* vector = list.AddNew();
  vector->m_nKind = kToolpathAlongVector;
  vector->m_Items = {static_cast<uint32_t>(path->GetId())};
  // The first pointer is still used after this call, so the list must not move its entries when it
  // grows.
  CToolpath* drill = list.AddNew();
  drill->m_nKind = kToolpathDrilling;
  drill->m_bDrillVertices = 1;
  drill->m_Items = {static_cast<uint32_t>(path->GetId())};
  list.GenerateAll(drawing, true);
  const CRBKCurves& main = path->GetCamData(false)->MainPaths();
  EXPECT_EQ(Tagged(main, vector->m_nId).size(), 1u);
  // One centre and three vertices: the centre switch is not set above, so it has to be on by
  // default.
  EXPECT_EQ(DrillPoints(*path, drill->m_nId).size(), 4u);
}
