/*
 * Checks how a drawing selects entities in bulk, by layer, kind or window, and how it picks them
 * at a point. The tests fill a drawing with a few lines and circles, run one selection call and
 * read the result from the entities' own flags and from the counting methods. Grips are a second
 * state beside the selection, so CountGrips reads them separately. The picking tests mark the
 * entities as drawn first, because most of those queries pass over what is not drawn.
 */
#include <gtest/gtest.h>

#include <vector>

#include "drawing/model/NameTable.h"
#include "drawing/model/RBKCurves.h"
#include "support/DrawingFixture.h"
#include "support/EntityFixture.h"

namespace {

class Selection : public EntityTest {};

int CountGrips(const CRBKCurves& d) {
  int n = 0;
  for (int i = 0; i < d.GetSize(); ++i) n += d.GetAt(i)->IsGripSelected();
  return n;
}

TEST_F(Selection, InvertShowsGripsUpToTenEntities) {
  CRBKCurves d;
  // Entities 0 to 10 start selected and 11 to 19 not, so the first inversion leaves 9 selected and
  // the second 11, one on either side of the limit of ten.
  for (int i = 0; i < 20; ++i) AddLine(d, i, 0, i, 1)->SetSelected(i < 11, 0);
  d.InvertSelection();
  EXPECT_EQ(d.CountSelected(), 9);
  EXPECT_EQ(CountGrips(d), 9) << "nine is not above ten: they keep their grips";
  for (int i = 0; i < 11; ++i) EXPECT_FALSE(d.GetAt(i)->IsSelected());
  d.InvertSelection();
  EXPECT_EQ(d.CountSelected(), 11);
  EXPECT_EQ(CountGrips(d), 0) << "eleven grip displays turn every one off";
  for (int i = 0; i < 11; ++i) EXPECT_TRUE(d.GetAt(i)->IsSelected());

  // Asking for the grips directly is not held to ten, and LimitGrips(11) leaves eleven alone
  // because the count does not exceed the limit it is given.
  d.SelectAllGrips(1);
  EXPECT_EQ(CountGrips(d), 11);
  d.LimitGrips(11);
  EXPECT_EQ(CountGrips(d), 11);
}

TEST_F(Selection, SelectAllHonoursLayersAndTheKindFilterOnlyWhenSelecting) {
  CRBKCurves d;
  d.GetLayerTable()->AddCopy(CLayer("Locked"), false);
  d.GetLayerTable()->GetAt(1)->m_bSelect = false;
  AddLine(d, 0, 0, 1, 1);
  AddCircle(d, 0, 0, 1);
  AddLine(d, 0, 0, 1, 1)->m_nLayer = 1;
  AddLine(d, 0, 0, 1, 1)->m_nKind = KIND_PRINT_AREA;
  d.m_nKindFilter = 1;
  // The result is the number of entities gone through, 4, not the number selected. The circle
  // fails the kind filter, the third entity lies on a layer closed to selection, and the print
  // area is left out too.
  EXPECT_EQ(d.SelectAll(true, 0), 4);
  EXPECT_EQ(d.CountSelected(), 1);
  EXPECT_TRUE(d.GetAt(0)->IsSelected());

  // Setting the flag on the entity itself goes past layer and filter. Deselecting then ignores
  // both as well, so the circle and the line on the closed layer are cleared.
  for (int i = 0; i < 4; ++i) d.GetAt(i)->SetSelected(true, 0);
  d.SelectAll(false, 0);
  EXPECT_EQ(d.CountSelectedInMask(0xFFFFFFFF), 1) << "only the print sheet stays selected";
  EXPECT_EQ(d.CountSelectedOfKind(KIND_PRINT_AREA), 1);
  // CountSelected leaves the print area out, while the two counts above include it.
  EXPECT_EQ(d.CountSelected(), 0);
}

TEST_F(Selection, SelectLayerSelectsOneLayerAndDeselectsEvery) {
  CRBKCurves d;
  d.GetLayerTable()->AddCopy(CLayer("B"), false);
  AddLine(d, 0, 0, 1, 1);
  AddLine(d, 0, 0, 1, 1)->m_nLayer = 1;
  AddLine(d, 0, 0, 1, 1)->m_nLayer = 1;
  d.SelectLayer(1, true, 0);
  EXPECT_EQ(d.GetFirstSelected(), d.GetAt(1));
  EXPECT_EQ(d.CountSelected(), 2);
  // Entity 0 lies on layer 0, yet the deselecting call for layer 1 clears it as well.
  d.GetAt(0)->SetSelected(true, 0);
  d.SelectLayer(1, false, 0);
  EXPECT_EQ(d.GetFirstSelected(), nullptr);
}

TEST_F(Selection, CountsLeaveOutDeletedEntities) {
  CRBKCurves d;
  AddLine(d, 0, 0, 1, 1)->SetSelected(true, 0);
  AddLine(d, 0, 0, 1, 1)->SetSelected(true, 0);
  AddCircle(d, 0, 0, 1)->SetSelected(true, 0);
  // The entity keeps its selected flag, but the counts pass over it: one line and one circle
  // remain.
  d.GetAt(1)->m_nDeleted = 2;
  EXPECT_EQ(d.CountSelected(), 2);
  EXPECT_EQ(d.CountSelectedOfKind(KIND_LINE), 1);
  EXPECT_EQ(d.CountOfKind(KIND_LINE), 1);
  EXPECT_EQ(d.CountInMask(KindMaskOf(KIND_LINE) | KindMaskOf(KIND_CIRCLE)), 2);
  d.DeselectAllButKind(KIND_CIRCLE);
  EXPECT_EQ(d.CountSelected(), 1);
  // The circle is the last one counted as selected, and the line mask does not cover it, so the
  // count falls to 0.
  d.DeselectOutsideMask(KindMaskOf(KIND_LINE));
  EXPECT_EQ(d.CountSelected(), 0);
}

TEST_F(Selection, WindowTakesWhatLiesInsideAndCrossingAlsoWhatCrossesTheBorder) {
  CRBKCurves d;
  AddLine(d, 2, 2, 4, 4);          // inside
  AddLine(d, 5, 5, 15, 5);         // crosses the right side
  AddCircle(d, 5, 5, 50);          // encloses the window
  AddCircle(d, 5, 5, 5.0005);      // extents touch the sides within 0.001
  AddLine(d, 20, 20, 30, 30);      // outside
  AddLine(d, 9, 11, 11, 9);        // extents overlap a corner, course crosses it
  AddLine(d, 10.5, 11, 11, 10.5);  // extents overlap nothing
  // A polyline whose middle vertex dips into the window while the chord of its ends stays out.
  CCadEntity* dip = d.AddNew(nullptr);
  for (const CPoint2D& p : {CPoint2D(11, 12), CPoint2D(9, 9), CPoint2D(12, 11)}) dip->AddPoint(p.x, p.y);
  dip->m_nKind = KIND_POLYLINE;
  CExtents2D window;
  window.Set(0, 0, 10, 10);

  // The second argument asks for entities wholly inside. The circle of radius 5.0005 sticks out by
  // 0.0005 and still counts as inside.
  d.SelectByWindow(window, true, false, 0);
  std::vector<bool> inside;
  for (int i = 0; i < d.GetSize(); ++i) inside.push_back(d.GetAt(i)->IsSelected());
  EXPECT_EQ(inside, (std::vector<bool>{true, false, false, true, false, false, false, false}));

  d.SelectAll(false, 0);
  // Crossing tests the course, not just the extents: the circle of radius 50 surrounds the window
  // without its curve reaching it and stays out, while the polyline enters at (9, 9). The last
  // argument, 1, gives the five taken entities their grips.
  d.SelectByWindow(window, false, false, 1);
  std::vector<bool> crossing;
  for (int i = 0; i < d.GetSize(); ++i) crossing.push_back(d.GetAt(i)->IsSelected());
  EXPECT_EQ(crossing, (std::vector<bool>{true, true, false, true, false, true, false, true}));
  EXPECT_EQ(CountGrips(d), 5);

  // Toggle flips what the window takes.
  d.SelectByWindow(window, true, true, 0);
  // Entity 0 lies inside and was selected, so it flips off; entity 1 merely crosses, so this
  // inside pass leaves it selected.
  EXPECT_FALSE(d.GetAt(0)->IsSelected());
  EXPECT_TRUE(d.GetAt(1)->IsSelected());
}

class Picking : public EntityTest {};

TEST_F(Picking, FindOnlyEntityAtAnswersNothingForTwoCandidates) {
  CRBKCurves d;
  AddLine(d, 0, 0, 10, 0);
  AddLine(d, 5, -5, 5, 5);
  AddLine(d, 0, 3, 10, 3);
  MarkAllDrawn(d);
  // Entities 0 and 1 cross near (5, 0), so two candidates are within reach and the answer is null
  // rather than the nearer one.
  EXPECT_EQ(d.FindOnlyEntityAt(5, 0.05, 0.1), nullptr);
  EXPECT_EQ(d.FindOnlyEntityAt(2, 0.05, 0.1), d.GetAt(0)) << "entity 1 is an ordinary entity";
  EXPECT_EQ(d.FindOnlyEntityAt(2, 1.5, 0.1), nullptr);

  // With this flag the entity with id 1, at index 0, is no candidate: x = 2 has nothing left, and
  // the crossing at x = 5 becomes unambiguous.
  d.m_bMaterialBlockIsId1 = true;
  EXPECT_EQ(d.FindOnlyEntityAt(2, 0.05, 0.1), nullptr);
  EXPECT_EQ(d.FindOnlyEntityAt(5, 0.05, 0.1), d.GetAt(1)) << "the material block never counts";
}

TEST_F(Picking, FindOnlyEntityAtLimitsGripsWhenItAnswers) {
  CRBKCurves d;
  // The eleven gripped lines lie between y = 10 and 11, away from the pick at y = 0, so the
  // twelfth line is the sole hit, and answering it turns their grips off.
  for (int i = 0; i < 11; ++i) AddLine(d, i, 10, i, 11)->SetSelected(true, 1);
  AddLine(d, 0, 0, 10, 0);
  MarkAllDrawn(d);
  EXPECT_EQ(d.FindOnlyEntityAt(5, 0, 0.1), d.GetAt(11));
  EXPECT_EQ(CountGrips(d), 0);
}

TEST_F(Picking, OnlyDrawnEntitiesArePickedButFindEntityAtSkipsThatTest) {
  CRBKCurves d;
  AddLine(d, 0, 0, 10, 0);
  AddCircle(d, 20, 0, 2);
  MarkAllDrawn(d);
  // Taking the drawn flag away from the line hides it from PickAll and FindOnlyEntityAt, though
  // its geometry is unchanged.
  d.GetAt(0)->m_wFlags &= ~ENTITY_DRAWN;
  std::vector<int32_t> ids;
  EXPECT_EQ(d.PickAll(5, 0, 0.1, ids, nullptr, nullptr, nullptr, false), 0);
  EXPECT_EQ(d.FindOnlyEntityAt(5, 0, 0.1), nullptr);
  int segment = -1;
  double param = -1;
  EXPECT_EQ(d.FindEntityAt(5, 0.05, 0.1, false, &segment, &param), d.GetAt(0));
  // x = 5 on a line from 0 to 10 is halfway along, hence 0.5.
  EXPECT_NEAR(param, 0.5, 1e-9);
  EXPECT_EQ(d.FindEntityAt(5, 0.05, 0.1, true, nullptr, nullptr), nullptr);
  EXPECT_EQ(d.FindEntityAt(5, 0.5, 0.1, false, nullptr, nullptr), nullptr);
  d.GetAt(0)->m_nDeleted = 1;
  EXPECT_EQ(d.FindEntityAt(5, 0.05, 0.1, false, nullptr, nullptr), nullptr);
}

TEST_F(Picking, PickAllListsEveryHitWithItsNearestPoint) {
  CRBKCurves d;
  AddLine(d, 0, 0, 10, 0);
  AddLine(d, 2.5, -5, 2.5, 5)->SetSelected(true, 0);
  AddLine(d, 0, 8, 10, 8);
  MarkAllDrawn(d);
  // The 99 is old content that the call has to clear before it lists its hits.
  std::vector<int32_t> ids{99};
  std::vector<int> segments, kinds;
  CPointList params;
  EXPECT_EQ(d.PickAll(2.5, 0, 0.1, ids, &segments, &params, &kinds, false), 2);
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(kinds, (std::vector<int>{KIND_LINE, KIND_LINE}));
  ASSERT_EQ(params.GetSize(), 2);
  // The parameter is the share of the length: 2.5 of 10 on the first line, 5 of 10 on the second,
  // which starts at y = -5.
  EXPECT_NEAR(params.GetAt(0)->x, 0.25, 1e-9);
  EXPECT_NEAR(params.GetAt(1)->x, 0.5, 1e-9);
  EXPECT_EQ(params.GetAt(1)->y, 0.0);
  EXPECT_EQ(segments.size(), 2u);
  // The last argument restricts the hits to selected entities, which leaves the second line.
  EXPECT_EQ(d.PickAll(2.5, 0, 0.1, ids, nullptr, nullptr, nullptr, true), 1);
  EXPECT_EQ(ids, (std::vector<int32_t>{2}));

  d.GetLayerTable()->GetAt(0)->m_bOn = false;
  EXPECT_EQ(d.PickAll(2.5, 0, 0.1, ids, nullptr, nullptr, nullptr, false), 0) << "layer off";
  d.GetLayerTable()->GetAt(0)->m_bOn = true;
  d.m_nKindFilter = static_cast<int32_t>(KindMaskOf(KIND_CIRCLE));
  EXPECT_EQ(d.PickAll(2.5, 0, 0.1, ids, nullptr, nullptr, nullptr, false), 0) << "kind filter";
}

}  // namespace
