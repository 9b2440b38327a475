// Splitting and joining outline splines with undo, and the outline end handles.
#include <algorithm>

#include "documents/UndoStack.h"
#include "drawing/model/EntityData.h"
#include "drawing/model/Layer.h"
#include "drawing/model/NameTable.h"
#include "project/OutlineEditing.h"
#include "support/ProjectTestSupport.h"

namespace {

using OutlineEditing = ProjectTest;

// The side upper outline in three pieces: A from (0, 0) to (100, 20), B through five points to
// (400, 20), C to (500, 0); ids in a, b, c.
struct ThreePieces {
  // The fixture owns the drawing; tests work on a reference to it, so the fixture must outlive
  // that reference.
  std::unique_ptr<CRBKCurves> d = ProjectDrawing();
  int a = 0, b = 0, c = 0;
  ThreePieces() {
    // Every outline layer needs its end points and a spline, otherwise ExpectEndHandles would stop
    // at an empty layer. The side upper layer gets only the points here, as its spline comes in
    // pieces below.
    for (const char* layer : kOutlineLayers) {
      AddPointOn(*d, layer, 0, 0);
      AddPointOn(*d, layer, 500, 0);
      if (std::string(layer) != kLayerSideUpper) AddSplineOn(*d, layer, {{0, 0}, {250, 30}, {500, 0}});
    }
    // The pieces are added from left to right, each starting at the fit point where the one before
    // it ends. The order in the drawing is the order along the outline, and the ids grow with it.
    a = AddSplineOn(*d, kLayerSideUpper, {{0, 0}, {50, 15}, {100, 20}}).GetId();
    b = AddSplineOn(*d, kLayerSideUpper, {{100, 20}, {175, 30}, {250, 40}, {325, 30}, {400, 20}}).GetId();
    c = AddSplineOn(*d, kLayerSideUpper, {{400, 20}, {450, 15}, {500, 0}}).GetId();
  }
};

// Must run before the operation: m_nBeginId separates the entities that existed from those the
// step appends, and m_nSequence is the stamp by which UndoStep finds the deleted ones.
void Begin(CUndoRecord& r, const CRBKCurves& d) {
  r.m_nKind = UNDO_CHANGE_WITH_ERASE;
  r.m_nSequence = 7;
  r.m_nBeginId = d.GetLastId();
}

// What undoing the step does to the drawing: stamped entities come back, appended ones go.
void UndoStep(CRBKCurves& d, const CUndoRecord& r) {
  d.RestoreDeleted(static_cast<int16_t>(r.m_nSequence), r.m_restamped);
  // Runs backwards so that removing an entity does not shift the ones still to be visited.
  for (int i = d.GetSize() - 1; i >= 0; --i)
    if (d.GetAt(i)->GetId() > r.m_nBeginId) d.RemoveAt(i);
}

// Returns copies of the points, so the list stays usable after the drawing changes. The entity
// must be a spline, since its spline data is used unchecked.
std::vector<CPoint2D> FitPoints(const CCadEntity& e) {
  std::vector<CPoint2D> out;
  const CPointList& pts = e.GetSplineData()->points;
  for (int i = 0; i < pts.GetSize(); ++i) out.push_back(*pts.GetAt(i));
  return out;
}

std::vector<double> Xs(const std::vector<CPoint2D>& pts) {
  std::vector<double> xs;
  for (const CPoint2D& p : pts) xs.push_back(p.x);
  return xs;
}

// Every outline's first fit point and last fit point are end handles.
void ExpectEndHandles(const CRBKCurves& d) {
  for (const char* layer : kOutlineLayers) {
    const auto pieces = LiveOn(d, layer, KIND_SPLINE);
    // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
    ASSERT_FALSE(pieces.empty()) << layer;
    EXPECT_EQ(IsOutlineEndHandle(d, pieces.front()->GetId(), 0), 1) << layer;
    const int last = pieces.back()->GetSplineData()->points.GetSize() - 1;
    EXPECT_EQ(IsOutlineEndHandle(d, pieces.back()->GetId(), last), 1) << layer;
    // Point 1 of the first piece lies inside the outline. Only the outer ends of the whole chain
    // count, not every piece's points.
    if (pieces.size() > 1) {
      EXPECT_EQ(IsOutlineEndHandle(d, pieces.front()->GetId(), 1), 0) << layer;
    }
  }
}

// The point of the spline's path nearest to (x, 35).
CPoint2D OnPath(const CCadEntity& spline, double x) {
  int segment = 0;
  double t = 0.0;
  CPoint2D foot;
  // The cut has to lie on the curve, so it is a projection and its x is near the requested one,
  // not equal to it. That is why the tests compare with cut.x. EXPECT is used because ASSERT
  // cannot stand in a function that returns a value.
  EXPECT_TRUE(spline.ProjectPoint(&segment, &t, x, 35.0, &foot));
  return foot;
}

}  // namespace

TEST_F(OutlineEditing, SplittingAMiddlePieceKeepsThePiecesInOrder) {
  ThreePieces f;
  CRBKCurves& d = *f.d;
  ExpectEndHandles(d);
  const CPoint2D cut = OnPath(*d.FindById(f.b), 280);
  CUndoRecord undo;
  Begin(undo, d);
  const int before = d.GetSize();
  ASSERT_EQ(SplitOutlineSpline(d, f.b, cut, undo), 1);

  const auto pieces = LiveOn(d, kLayerSideUpper, KIND_SPLINE);
  ASSERT_EQ(pieces.size(), 4u);
  // Four pieces are appended: A, the two halves of B, and C. The three old ones stay in the
  // drawing as deleted entities, so the size grows by 4 and not by 1.
  EXPECT_EQ(d.GetSize(), before + 4);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(pieces[i], d.GetAt(before + static_cast<int>(i))) << "at the end";
  EXPECT_EQ(Xs(FitPoints(*pieces[0])), (std::vector<double>{0, 50, 100}));
  // The cut near 280 falls between the fit points 250 and 325 and becomes the last point of the
  // head and the first of the tail.
  EXPECT_EQ(Xs(FitPoints(*pieces[1])), (std::vector<double>{100, 175, 250, cut.x}));
  EXPECT_EQ(Xs(FitPoints(*pieces[2])), (std::vector<double>{cut.x, 325, 400}));
  EXPECT_EQ(Xs(FitPoints(*pieces[3])), (std::vector<double>{400, 450, 500}));
  // A and C are stamped too although only B is cut: they are appended anew so that the drawing
  // order still follows the outline.
  EXPECT_EQ(undo.m_stamped, (EntityIdList{f.a, f.b, f.c}));
  ExpectEndHandles(d);

  UndoStep(d, undo);
  const auto restored = LiveOn(d, kLayerSideUpper, KIND_SPLINE);
  // The original ids are back, in the original order, because the old entities were only stamped
  // and never removed.
  ASSERT_EQ(restored.size(), 3u);
  EXPECT_EQ(std::tuple(restored[0]->GetId(), restored[1]->GetId(), restored[2]->GetId()),
            std::tuple(f.a, f.b, f.c));
  ExpectEndHandles(d);
}

TEST_F(OutlineEditing, CutsInTheFirstAMiddleAndTheLastSegment) {
  // B's segments run 100-175, 175-250, 250-325, 325-400: the fit points before the cut go first.
  const struct {
    // For x = 130, for example, only the point at 100 lies before the cut: the head is 100 and the
    // cut, the tail is the cut and the other four points. A two point piece is therefore valid at
    // either end.
    double x;
    std::vector<double> head, tail;
  } cases[] = {{130, {100}, {175, 250, 325, 400}},
               {210, {100, 175}, {250, 325, 400}},
               {370, {100, 175, 250, 325}, {400}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    ThreePieces f;
    CRBKCurves& d = *f.d;
    const CPoint2D cut = OnPath(*d.FindById(f.b), c.x);
    CUndoRecord undo;
    Begin(undo, d);
    ASSERT_EQ(SplitOutlineSpline(d, f.b, cut, undo), 1);
    const auto pieces = LiveOn(d, kLayerSideUpper, KIND_SPLINE);
    ASSERT_EQ(pieces.size(), 4u);
    // The table holds only the old fit points. The cut is added here, since its exact x is known
    // only after the projection.
    std::vector<double> head = c.head, tail = c.tail;
    head.push_back(cut.x);
    tail.insert(tail.begin(), cut.x);
    EXPECT_EQ(Xs(FitPoints(*pieces[1])), head);
    EXPECT_EQ(Xs(FitPoints(*pieces[2])), tail);
    // The new pieces meet at the cut with the old ends kept.
    CPoint2D end, start;
    // End 0 is the start of a spline and end 1 its end, so the head's end is compared with the
    // tail's start.
    pieces[1]->GetEndPointPt(1, &end);
    pieces[2]->GetEndPointPt(0, &start);
    EXPECT_NEAR(end.x, cut.x, 1e-9);
    EXPECT_NEAR(start.y, cut.y, 1e-9);
    EXPECT_EQ(pieces[1]->GetSplineData()->m_bTangents, 0) << "a plain spline stays plain";
  }
}

TEST_F(OutlineEditing, SplitWithTangentsTakesNewTangentsAtTheCut) {
  ThreePieces f;
  CRBKCurves& d = *f.d;
  CPointList pts;
  for (const CPoint2D& p : FitPoints(*d.FindById(f.b))) pts.AddXY(p.x, p.y, 1);
  // B keeps its fit points and gets the start tangent (0, 50) and the end tangent (30, -40). This
  // is done before Begin, so it belongs to the starting state and not to the step.
  ASSERT_TRUE(d.FindById(f.b)->SetFitSplineWithTangents(&pts, 0, 50, 30, -40));
  const CPoint2D cut = OnPath(*d.FindById(f.b), 280);
  CUndoRecord undo;
  Begin(undo, d);
  CExtents2D box;
  // Measured before the split, because the length of the new tangents is a thirtieth of this
  // width: about 16.7 for a drawing some 500 wide.
  d.GetExtents(box, false);
  ASSERT_EQ(SplitOutlineSpline(d, f.b, cut, undo), 1);
  const auto pieces = LiveOn(d, kLayerSideUpper, KIND_SPLINE);
  const CSplineData& head = *pieces[1]->GetSplineData();
  const CSplineData& tail = *pieces[2]->GetSplineData();
  // The outer tangents pass unchanged to the half that keeps that end, the start to the head and
  // the end to the tail. Only the two at the cut are new.
  EXPECT_EQ(std::tuple(head.m_bTangents, head.m_dStartTanX, head.m_dStartTanY), std::tuple(1, 0.0, 50.0));
  EXPECT_EQ(std::tuple(tail.m_dEndTanX, tail.m_dEndTanY), std::tuple(30.0, -40.0));
  EXPECT_NEAR(std::hypot(head.m_dEndTanX, head.m_dEndTanY), box.Width() / 30.0, 1e-9);
  EXPECT_NEAR(std::hypot(tail.m_dStartTanX, tail.m_dStartTanY), box.Width() / 30.0, 1e-9);
  // The end tangent of the head points from 250 toward the cut.
  EXPECT_NEAR(std::atan2(head.m_dEndTanY, head.m_dEndTanX), std::atan2(cut.y - 40.0, cut.x - 250.0), 1e-9);
}

TEST_F(OutlineEditing, RefusedSplitsChangeNothing) {
  ThreePieces f;
  CRBKCurves& d = *f.d;
  const int points = FindLayer(d, kLayerSideUpper);
  int pointId = -1;
  // Leaves the id of the last point on the layer, an entity that exists but is not a spline.
  for (int i = 0; i < d.GetSize(); ++i)
    if (d.GetAt(i)->GetType() == KIND_POINT && d.GetAt(i)->GetLayer() == points)
      pointId = d.GetAt(i)->GetId();
  // The last two points lie to the left and right of B, which runs from x = 100 to 400, so there
  // is nothing to cut there.
  const struct {
    const char* what;
    int id;
    CPoint2D p;
  } cases[] = {{"missing id", 9999, {200, 30}},
               {"a point entity", pointId, {0, 0}},
               {"beyond the start", f.b, {50, 20}},
               {"beyond the end", f.b, {450, 10}}};
  for (const auto& c : cases) {
    CUndoRecord undo;
    Begin(undo, d);
    // One drawing serves all the cases, which works only as long as each refusal leaves it as it
    // was.
    const int before = d.GetSize();
    EXPECT_EQ(SplitOutlineSpline(d, c.id, c.p, undo), 0) << c.what;
    EXPECT_EQ(d.GetSize(), before) << c.what;
    EXPECT_TRUE(undo.m_stamped.empty()) << c.what;
  }
}

TEST_F(OutlineEditing, JoiningPieces) {
  ThreePieces f;
  CRBKCurves& d = *f.d;
  CUndoRecord refused;
  Begin(refused, d);
  // The third argument picks the neighbour: 0 the piece before, 1 the piece after. All three
  // refusals share one record, which must still be empty at the end.
  EXPECT_EQ(JoinOutlineSplines(d, f.a, 0, refused), 0) << "nothing before the first piece";
  EXPECT_EQ(JoinOutlineSplines(d, f.c, 1, refused), 0) << "nothing after the last piece";
  EXPECT_EQ(JoinOutlineSplines(d, 9999, 1, refused), 0);
  EXPECT_TRUE(refused.m_stamped.empty());

  CUndoRecord undo;
  Begin(undo, d);
  ASSERT_EQ(JoinOutlineSplines(d, f.b, 0, undo), 1) << "B with the piece before it";
  auto pieces = LiveOn(d, kLayerSideUpper, KIND_SPLINE);
  ASSERT_EQ(pieces.size(), 2u);
  // The shared point at x = 100 appears once: 3 + 5 - 1 = 7 points.
  EXPECT_EQ(Xs(FitPoints(*pieces[0])), (std::vector<double>{0, 50, 100, 175, 250, 325, 400}));
  EXPECT_EQ(pieces[0]->GetSplineData()->m_bTangents, 0) << "two plain pieces give a plain spline";
  EXPECT_EQ(pieces[1]->GetId() > f.c, true) << "C re-appended after the joined piece";
  // C is not part of the join but is stamped as well, since it was replaced by a copy after the
  // joined piece.
  EXPECT_EQ(undo.m_stamped, (EntityIdList{f.a, f.b, f.c}));
  ExpectEndHandles(d);

  UndoStep(d, undo);
  EXPECT_EQ(LiveOn(d, kLayerSideUpper, KIND_SPLINE).size(), 3u);
}

TEST_F(OutlineEditing, JoiningATangentPieceWithAPlainOne) {
  ThreePieces f;
  CRBKCurves& d = *f.d;
  CPointList pts;
  for (const CPoint2D& p : FitPoints(*d.FindById(f.b))) pts.AddXY(p.x, p.y, 1);
  // The start (10, 20) and the end (30, -5) differ, so the test can tell which of them survives
  // the join.
  ASSERT_TRUE(d.FindById(f.b)->SetFitSplineWithTangents(&pts, 10, 20, 30, -5));
  CUndoRecord undo;
  Begin(undo, d);
  ASSERT_EQ(JoinOutlineSplines(d, f.b, 1, undo), 1) << "B with the piece after it";
  const auto pieces = LiveOn(d, kLayerSideUpper, KIND_SPLINE);
  ASSERT_EQ(pieces.size(), 2u);
  const CSplineData& joined = *pieces[1]->GetSplineData();
  // One piece with tangents is enough to give the joined spline tangents. Its start comes from B,
  // while B's end tangent at the joint is dropped.
  EXPECT_EQ(std::tuple(joined.m_bTangents, joined.m_dStartTanX, joined.m_dStartTanY),
            std::tuple(1, 10.0, 20.0));
  EXPECT_EQ(std::tuple(joined.m_dEndTanX, joined.m_dEndTanY), std::tuple(0.0, 0.0))
      << "C's stored end tangent";
  EXPECT_EQ(Xs(FitPoints(*pieces[1])), (std::vector<double>{100, 175, 250, 325, 400, 450, 500}));
  ExpectEndHandles(d);
}

TEST_F(OutlineEditing, EndHandlesOfIncompleteDrawings) {
  auto d = ProjectDrawing();
  CCadEntity& s = AddSplineOn(*d, kLayerSideUpper, {{0, 0}, {5, 5}, {10, 0}});
  int firstId = 0, firstIndex = 0, lastId = 0, lastIndex = 0;
  EXPECT_EQ(GetOutlineSplineEnds(*d, kLayerSideUpper, firstId, firstIndex, lastId, lastIndex), 1);
  EXPECT_EQ(std::tuple(firstId, firstIndex, lastId, lastIndex), std::tuple(s.GetId(), 0, s.GetId(), 2));
  // The layer exists but holds no spline: the result is 0 and the ids are set to -1, so values
  // from the call before do not linger.
  EXPECT_EQ(GetOutlineSplineEnds(*d, kLayerSideLower, firstId, firstIndex, lastId, lastIndex), 0);
  EXPECT_EQ(std::tuple(firstId, lastId), std::tuple(-1, -1));
  EXPECT_EQ(GetOutlineSplineEnds(*d, "NONE", firstId, firstIndex, lastId, lastIndex), 0);

  std::vector<int> ids, indexes;
  // The result is 1 because the four layers exist, even though three have no spline. Each layer
  // adds two entries, and an empty one adds id -1 with index 0, so positions in the lists stay
  // tied to the layers.
  EXPECT_EQ(CollectOutlineEndHandles(*d, ids, indexes), 1);
  EXPECT_EQ(ids, (std::vector<int>{s.GetId(), s.GetId(), -1, -1, -1, -1, -1, -1}));
  EXPECT_EQ(indexes, (std::vector<int>{0, 2, 0, 0, 0, 0, 0, 0}));

  CRBKCurves partial;
  partial.GetLayerTable()->AddCopy(CLayer(kLayerSideUpper), false);
  partial.AddCopy(s, nullptr, 1);
  ids.clear();
  indexes.clear();
  // Collection stops at the first missing layer with 0 and keeps what it has. The lists are
  // cleared beforehand because the function appends to them.
  EXPECT_EQ(CollectOutlineEndHandles(partial, ids, indexes), 0);
  EXPECT_EQ(ids.size(), 2u) << "the handles before the missing layer";
  // The single check still finds a handle on the layer that is present, although the full
  // collection fails.
  EXPECT_EQ(IsOutlineEndHandle(partial, partial.GetAt(0)->GetId(), 2), 1);
  EXPECT_EQ(IsOutlineEndHandle(partial, partial.GetAt(0)->GetId(), 1), 0);
}

TEST_F(OutlineEditing, ScaleVectorToLength) {
  const struct {
    // (3, 4) has length 5, so length 10 doubles it to (6, 8). A vector as short as 1e-8 is left as
    // it is, and so is the zero vector, which has no direction to scale.
    double x, y, length, ex, ey;
  } cases[] = {{3, 4, 10, 6, 8}, {0, -2, 1, 0, -1}, {1e-8, 0, 5, 1e-8, 0}, {0, 0, 5, 0, 0}};
  for (const auto& c : cases) {
    double x = c.x, y = c.y;
    ScaleVectorToLength(x, y, c.length);
    EXPECT_DOUBLE_EQ(x, c.ex);
    EXPECT_DOUBLE_EQ(y, c.ey);
  }
}
