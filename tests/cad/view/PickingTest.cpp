// Picking in the CAD view: pick at a point with the chooser, windows, polygons, the pick index
// against a full scan, the press classification and the selection keywords.
#include <gtest/gtest.h>

#include <random>

#include "PickingTestSupport.h"
#include "shell/Globals.h"

namespace {

// The list is emptied first, so a second call on the same view replaces the polygon instead of
// extending it.
void AddPolygonPoints(CViewCad& v, std::initializer_list<CPoint2D> points) {
  v.m_PolyPoints.RemoveAll();
  for (const CPoint2D& p : points) v.m_PolyPoints.Add(p);
}

}  // namespace

TEST(ViewPicking, WindowLeftToRightTakesInsideOnlyRightToLeftAndEqualXCross) {
  struct Case {
    CPoint2D first, second;
    bool inside, crossing;
  };
  // The window spans 100..300 x 100..300; the equal-x window is the segment x = 250.
  for (const Case& c : {Case{{100, 100}, {300, 300}, true, false}, Case{{300, 300}, {100, 100}, true, true},
                        Case{{250, 100}, {250, 300}, false, true}}) {
    // The first corner's x is 100, 300 or 250, different in each case, so it is enough to name the
    // case in a failure message.
    SCOPED_TRACE(c.first.x);
    // Each case gets its own view and document, so a selection made by one window cannot satisfy
    // the checks of the next.
    PickViewFixture f;
    CCadEntity& inside = f.Line(150, 150, 200, 200);
    CCadEntity& crossing = f.Line(200, 200, 400, 200);
    CCadEntity& outside = f.Line(500, 500, 600, 600);
    // The order of the two x values sets the mode: 100 to 300 takes only what lies wholly inside,
    // 300 to 100 also what the border cuts. Equal x counts as crossing: the segment at x = 250
    // cuts the line at y = 200 that runs from x = 200 to 400, but misses the one that ends at x =
    // 200.
    f.view->Seleziona(c.first, c.second, false, 0);
    EXPECT_EQ(inside.IsSelected(), c.inside);
    EXPECT_EQ(crossing.IsSelected(), c.crossing);
    EXPECT_FALSE(outside.IsSelected());
  }
}

TEST(ViewPicking, PolygonNeedsFourEntriesAndTakesInsideOrCrossing) {
  PickViewFixture f;
  CCadEntity& inside = f.Line(140, 120, 160, 130);
  CCadEntity& crossing = f.Line(150, 110, 150, 400);
  f.view->m_bPolygonWindow = 1;
  // Three entries are too few even though the first line lies within that triangle; the selection
  // must stay empty. Below, the same triangle with its first point repeated has the four entries
  // needed.
  AddPolygonPoints(*f.view, {{100, 100}, {300, 100}, {150, 300}});
  f.view->SelezionaPoligonale();
  EXPECT_FALSE(inside.IsSelected());
  EXPECT_FALSE(crossing.IsSelected());

  AddPolygonPoints(*f.view, {{100, 100}, {300, 100}, {150, 300}, {100, 100}});
  f.view->SelezionaPoligonale();
  EXPECT_TRUE(inside.IsSelected());
  EXPECT_FALSE(crossing.IsSelected());
  EXPECT_TRUE(inside.IsGripSelected());

  // The points are not added again: the earlier call has to leave m_PolyPoints filled for this one
  // to work. The second line starts inside at y = 110 and runs out to y = 400, so only the
  // crossing mode takes it.
  f.view->m_bPolygonWindow = 0;
  f.view->SelezionaPoligonale();
  EXPECT_TRUE(crossing.IsSelected());
  // Shift toggles what the polygon takes.
  f.view->m_Keys.shift = true;
  // Both lines are selected by now and both are taken by the polygon, so the toggle clears both.
  f.view->SelezionaPoligonale();
  EXPECT_FALSE(inside.IsSelected());
  EXPECT_FALSE(crossing.IsSelected());
}

TEST(ViewPicking, OneCandidateInsideTheKindFilterIsTakenWithoutTheChooser) {
  PickViewFixture f;
  CCadEntity& line = f.Line(100, 100, 300, 300);
  CCadEntity& circle = *f.Drawing().AddNew(nullptr);
  // The circle's lowest point is (200, 250 - 50) = (200, 200), which is also on the diagonal line,
  // so one pick point hits both.
  circle.SetCircle(200, 250, 50);
  circle.SetPickable(true);
  int asked = 0;
  // The hook counts its calls and answers with row 1 each time. Rows count from 0, so with two
  // candidates this is the second one.
  f.view->m_DialogHooks.m_fnChooseObject = [&](const std::vector<int32_t>&, const std::vector<int>&) {
    return ++asked, 1;
  };
  // Both pass through (200, 200); the filter keeps lines only.
  f.view->SetSelectionFilter(1);
  EXPECT_EQ(f.Drawing().m_nKindFilter, 1);
  int32_t id = 0;
  int segment = 0;
  double hit = -1.0;
  // The 1 after the flag asks for a selection with grips, checked by IsGripSelected below; the
  // later picks pass 0.
  EXPECT_EQ(f.view->SelezionaEx(CPoint2D(200, 200), false, 1, &id, &segment, &hit), 1);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(id, line.GetId());
  EXPECT_GE(segment, 0);
  EXPECT_TRUE(line.IsGripSelected());
  EXPECT_FALSE(circle.IsSelected());

  // Without the filter both are candidates: the chooser's row 1 is the circle.
  f.view->SetSelectionFilter(-1);
  EXPECT_EQ(f.view->SelezionaEx(CPoint2D(200, 200), true, 0, &id, nullptr, nullptr), 1);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(id, circle.GetId());
  EXPECT_TRUE(circle.IsSelected());
  // Nothing under the point.
  EXPECT_EQ(f.view->SelezionaEx(CPoint2D(900, 50), false, 0, &id, nullptr, nullptr), 0);
  // The id still held the circle's from the pick before, so this shows that a miss overwrites it.
  EXPECT_EQ(id, -1);
}

TEST(ViewPicking, CancelledChooserGivesMinusOneAndChangesNothing) {
  PickViewFixture f;
  CCadEntity& a = f.Line(100, 100, 300, 300);
  CCadEntity& b = f.Line(100, 300, 300, 100);
  f.view->m_DialogHooks.m_fnChooseObject = [&](const std::vector<int32_t>& ids,
                                               const std::vector<int>& kinds) {
    EXPECT_EQ(ids.size(), 2u);
    EXPECT_EQ(kinds, (std::vector<int>{KIND_LINE, KIND_LINE}));
    // The cursor flag has to be off while the chooser is up and on again afterwards, also when the
    // choice is cancelled, as the last check of this test shows.
    EXPECT_FALSE(g_bDrawCursor);
    return -1;
  };
  int32_t id = 0;
  // A cancelled choice gives -1, distinct from the 0 of a pick that hits nothing, so a caller can
  // tell the two apart.
  EXPECT_EQ(f.view->SelezionaEx(CPoint2D(200, 200), false, 0, &id, nullptr, nullptr), -1);
  EXPECT_EQ(id, -1);
  EXPECT_FALSE(a.IsSelected());
  EXPECT_FALSE(b.IsSelected());
  EXPECT_TRUE(g_bDrawCursor);
}

TEST(ViewPicking, PickIndexAnswersAsTheFullScanAndFollowsChanges) {
  PickViewFixture f;
  // The fixed seed gives the same lines and probes on every run of a build, so a failing probe can
  // be repeated.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> x(0, 1000), y(0, 700), step(-60, 60);
  CCadEntity* first = nullptr;
  for (int i = 0; i < 3000; ++i) {
    const double x0 = x(rng), y0 = y(rng);
    CCadEntity& e = f.Line(x0, y0, x0 + step(rng), y0 + step(rng));
    // This address is used again after 2999 more additions, so entities must stay where they are
    // in memory while the drawing grows.
    if (!first) first = &e;
  }
  const double tolerance = f.view->GetPickTolerance();
  for (int probe = 0; probe < 300; ++probe) {
    const double px = x(rng), py = y(rng);
    std::vector<int32_t> all, indexed;
    f.Drawing().PickAll(px, py, tolerance, all, nullptr, nullptr, nullptr, false);
    // The candidates are gathered with a wider reach than the tolerance PickAll then applies. The
    // index may return too many, but leaving out one that the full scan takes would make the lists
    // differ.
    const std::vector<int>& among = f.view->PickCandidates(px, py, 3.0 * tolerance + 0.001);
    f.Drawing().PickAll(px, py, tolerance, indexed, nullptr, nullptr, nullptr, false, &among);
    // Vectors compare element by element, so the index has to keep the order of the full scan as
    // well as its content.
    ASSERT_EQ(all, indexed) << px << " " << py;
    EXPECT_EQ(f.view->FindEntityAtCursor(CPoint2D(px, py), tolerance, false),
              f.Drawing().FindEntityAt(px, py, tolerance, false, nullptr, nullptr));
  }
  // All 300 probes, each asking the index and then the cursor search, share one build; without a
  // change nothing is rebuilt.
  EXPECT_EQ(f.view->m_PickIndex.GetBuildCount(), 1);

  // A line moved, then the repaint that follows every change: found at its new place.
  CCadEntity& moved = *first;
  moved.SetLinePath(-500, -500, -450, -450);
  f.view->Redraw();
  // Set again after the repaint: the flag stands for being drawn in the last pass, and the line
  // now lies outside the visible area.
  moved.SetPickable(true);
  // The full scan must find the line first; a failure on the next line then points to the index
  // and not to the geometry or the flag.
  ASSERT_EQ(f.Drawing().FindEntityAt(-475, -475, tolerance, false, nullptr, nullptr), &moved);
  EXPECT_EQ(f.view->FindEntityAtCursor(CPoint2D(-475, -475), tolerance, false), &moved);
  // A new entity moves the id counter: rebuilt without a repaint.
  CCadEntity& added = f.Line(-900, -900, -800, -800);
  EXPECT_EQ(f.view->FindEntityAtCursor(CPoint2D(-850, -850), tolerance, false), &added);
}

TEST(ViewPicking, PressOnASelectedEntityStartsASelectionDrag) {
  PickViewFixture f;
  CCadEntity& a = f.Line(100, 100, 300, 100);
  CCadEntity& b = f.Line(100, 400, 300, 400);
  // Mode 0 selects without grips, so the press below meets the line itself and gives kind 1 and
  // not the grip kind 2.
  a.SetSelected(true, 0);
  b.SetSelected(true, 0);
  int x = 0, y = 0;
  f.view->WorldToClientPoint(CPoint2D(200, 100), x, y);
  EXPECT_EQ(f.view->TrovaCosaHoCliccato(x, y), 1);
  EXPECT_EQ(f.view->m_nPressKind, 1);
  // The press touches only the first line, but the drag takes up the whole selection.
  EXPECT_EQ(f.view->m_DraggedIds, (std::vector<int32_t>{a.GetId(), b.GetId()}));
  ASSERT_EQ(f.view->m_TempDrawing[2].GetSize(), 2);
  const CCadEntity& copy = *f.view->m_TempDrawing[2].GetAt(0);
  // The copy keeps the id, which ties it to its original, but not the selection mark.
  EXPECT_EQ(copy.GetId(), a.GetId());
  EXPECT_FALSE(copy.IsSelected());
  EXPECT_EQ(copy.GetColor(), 0);

  // A running command: a plain click, nothing classified.
  f.view->m_nCommand = 64;
  // The press kind is still 1 from the press before, so the 0 below shows that this call resets
  // it.
  EXPECT_EQ(f.view->TrovaCosaHoCliccato(x, y), 1);
  EXPECT_EQ(f.view->m_nPressKind, 0);
}

TEST(ViewPicking, ShiftPressOnGripsTogglesVertexRecords) {
  PickViewFixture f;
  CCadEntity& a = f.Line(100, 100, 300, 100);
  a.SetSelected(true, 1);
  int x = 0, y = 0;
  f.view->WorldToClientPoint(CPoint2D(100, 100), x, y);
  f.view->m_Keys.shift = true;
  EXPECT_EQ(f.view->TrovaCosaHoCliccato(x, y), 1);
  EXPECT_EQ(f.view->m_bGripSelect, 1);
  EXPECT_EQ(f.view->m_nPressKind, 2);
  ASSERT_EQ(f.view->m_HitIndex.GetSize(), 1);
  EXPECT_EQ(f.view->m_HitIndex.GetAt(0)->nEntityId, a.GetId());
  // A second Shift press on the same grip takes out the vertex record that the first one put in.
  EXPECT_EQ(f.view->TrovaCosaHoCliccato(x, y), 1);
  EXPECT_EQ(f.view->m_HitIndex.GetSize(), 0);
}

TEST(ViewPicking, SelectionKeywords) {
  PickViewFixture f;
  CCadEntity& a = f.Line(100, 100, 300, 100);
  CCadEntity& b = f.Line(100, 400, 300, 400);
  // AI_SELLAST goes by the modified mark, so exactly one of the two lines carries it.
  a.SetModified(false);
  b.SetModified(true);
  EXPECT_TRUE(f.view->RunSelectionKeyword("AI_SELALL"));
  EXPECT_TRUE(a.IsSelected() && b.IsSelected());
  EXPECT_TRUE(f.view->RunSelectionKeyword("SELMODE1"));
  EXPECT_TRUE(a.IsGripSelected());
  // Both lines are selected at this point, so inverting leaves none.
  EXPECT_TRUE(f.view->RunSelectionKeyword("AI_SELINV"));
  EXPECT_FALSE(a.IsSelected() || b.IsSelected());
  EXPECT_TRUE(f.view->RunSelectionKeyword("AI_SELLAST"));
  EXPECT_FALSE(a.IsSelected());
  // The grip mode set by SELMODE1 outlasts the keywords in between and applies to this new
  // selection too.
  EXPECT_TRUE(b.IsGripSelected());
  EXPECT_TRUE(f.view->RunSelectionKeyword("AI_SELNONE"));
  EXPECT_FALSE(b.IsSelected());
  // False means that the word is not a selection keyword.
  EXPECT_FALSE(f.view->RunSelectionKeyword("MOVE"));
}
