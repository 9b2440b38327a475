// ADD_BRIDGES and the start-point and bridge states of the CAM view's click machine: bridges
// placed along every contour, the scope and the regions left alone, the selection road of the
// dialog, and adding, moving, deleting and selecting bridges by clicks, each one undo step.
#include <gtest/gtest.h>

#include "CamBridgeFixture.h"
#include "cam/view/CamCommand.h"
#include "drawing/geometry/EntityMeasure.h"
#include "drawing/geometry/PathQuery.h"

using namespace cam_command;

namespace {

// The add-bridges dialog hook answers with one of these: kIdOk applies the values it filled in,
// kIdSelect leaves for a selection on the drawing and opens the dialog again after Enter. The
// cancel test returns 2, which is neither.
constexpr int kIdOk = 1;
constexpr int kIdSelect = 2030;

// The dialog answered with the values: mode 0 and a count, or mode 1 with spacing, minimum and
// maximum.
void AnswerCount(CamBridgeView& f, int count, double length = 4.0, double height = 1.5) {
  // The hook runs later, when the command is typed, so it captures copies of the arguments. Scope
  // and treatment of bridged regions are left as the command hands them over.
  f.view->m_fnAddBridgesDialog = [=](CViewCam&, SAddBridgesValues& v) {
    v.m_nMode = SAddBridgesValues::kModeCount;
    v.m_nCount = count;
    v.m_dLength = length;
    v.m_dHeight = height;
    return kIdOk;
  };
}

// Walks the contour by length to find where the bridge must lie, so it checks both the distance
// and that the point is on the contour. A failed ASSERT leaves only this helper; the calling test
// goes on.
void ExpectAt(const CBridge& bridge, const CCadEntity& contour, double distance, int island) {
  double x = 0, y = 0, angle = 0;
  ASSERT_TRUE(PointAtLength(contour, distance, &x, &y, &angle));
  EXPECT_NEAR(bridge.m_ptPosition.x, x, 1e-6);
  EXPECT_NEAR(bridge.m_ptPosition.y, y, 1e-6);
  EXPECT_EQ(bridge.m_nIsland, island);
}

}  // namespace

// ---- ADD_BRIDGES

TEST(CamAddBridges, FixedCountPutsBridgesAtOddSixthsOfEveryContourWithItsIslandIndex) {
  CamBridgeView f;
  CCadEntity& holed = f.AddRegion(1000, 0, 100, 100, {{1020, 20, 20, 20}});
  CCadEntity& plain = f.AddRegion(1200, 0, 60, 40);
  // One bridge path put in beforehand, so that the check for an empty list further down has
  // something to see removed.
  plain.GetCamData(false)->BridgePaths().AddNew(nullptr);
  AnswerCount(f, 3);
  f.Type("ADD_BRIDGES");
  // Three on the outline and three on the island. ASSERT, because the loop reads indices up to 5.
  ASSERT_EQ(f.Bridges(holed).GetSize(), 6);
  const double outer = GetLength(holed), inner = GetLength(*holed.GetIsland(0));
  EXPECT_NEAR(outer, 400.0, 1e-9);
  EXPECT_NEAR(inner, 80.0, 1e-9);
  for (int k = 0; k < 3; ++k) {
    // Each bridge sits in the middle of one of three equal parts: on the outline at 400 x 1/6, 3/6
    // and 5/6, that is 66.67, 200 and 333.33, and on the island at 13.33, 40 and 66.67. The
    // outline's bridges come first with island index -1, then those of island 0.
    ExpectAt(*f.Bridges(holed).GetAt(k), holed, outer * (2 * k + 1) / 6, -1);
    ExpectAt(*f.Bridges(holed).GetAt(3 + k), *holed.GetIsland(0), inner * (2 * k + 1) / 6, 0);
    ExpectAt(*f.Bridges(plain).GetAt(k), plain, 200.0 * (2 * k + 1) / 6, -1);
  }
  EXPECT_EQ(f.Bridges(plain).GetSize(), 3);
  // Length is kept on each bridge, height once on the array for the whole region.
  EXPECT_DOUBLE_EQ(f.Bridges(holed).GetAt(4)->m_dLength, 4.0);
  EXPECT_DOUBLE_EQ(f.Bridges(holed).m_dHeight, 1.5);
  // The bridge curves are made again with the new bridges.
  EXPECT_TRUE(plain.GetCamData(false)->BridgePaths().IsEmpty());
  // Message and undo name count regions, not the nine bridges placed.
  EXPECT_TRUE(f.Shows("Added bridges to 2 region(s)"));
  EXPECT_EQ(f.Data().m_Undo.GetUndoName(), "Adding bridges to 2 region(s)");
  // The dialog's length and height are the view's defaults from now on.
  EXPECT_DOUBLE_EQ(f.view->m_BridgeSize.length, 4.0);
  EXPECT_DOUBLE_EQ(f.view->m_BridgeSize.height, 1.5);
  EXPECT_TRUE(f.view->m_ScreenContext.m_bShowBridges);
  // A single U empties both regions, so the whole command is one step.
  f.Type("U");
  EXPECT_TRUE(f.Bridges(holed).IsEmpty());
  EXPECT_TRUE(f.Bridges(plain).IsEmpty());
}

TEST(CamAddBridges, SpacingModeKeepsTheCountBetweenMinimumAndMaximum) {
  CamBridgeView f;
  // Contours 250, 2000 and 50 long.
  CCadEntity& shortish = f.AddRegion(1000, 0, 100, 25);
  CCadEntity& longest = f.AddRegion(1200, 0, 500, 500);
  CCadEntity& tiny = f.AddRegion(1000, 200, 10, 15);
  f.view->m_fnAddBridgesDialog = [](CViewCam&, SAddBridgesValues& v) {
    v.m_nMode = SAddBridgesValues::kModeSpacing;
    // With 100 between bridges, 250 gives 2.5 and ends at 2, 2000 gives 20 and is cut to the
    // maximum 10, and 50 gives less than one and is raised to the minimum 2.
    v.m_dSpacing = 100;
    v.m_nMinimum = 2;
    v.m_nMaximum = 10;
    return kIdOk;
  };
  f.Type("ADD_BRIDGES");
  EXPECT_EQ(f.Bridges(shortish).GetSize(), 2);
  EXPECT_EQ(f.Bridges(longest).GetSize(), 10);
  EXPECT_EQ(f.Bridges(tiny).GetSize(), 2);
  // The limited count sets the places too: the tenth of ten lies at 2000 x (2 x 9 + 1) / 20 =
  // 1900.
  ExpectAt(*f.Bridges(longest).GetAt(9), longest, 2000.0 * 19 / 20, -1);
}

TEST(CamAddBridges, TheFirstEntityNeverGetsBridges) {
  CamBridgeView f;
  // Must come before the regions are added: the first of them then takes the place that the stock
  // outline has in the other tests.
  f.Data().AttachDrawing("", nullptr);
  CCadEntity& first = f.AddRegion(1000, 0, 100, 100);
  CCadEntity& second = f.AddRegion(1200, 0, 100, 100);
  AnswerCount(f, 2);
  f.Type("ADD_BRIDGES");
  // Left out by its place alone, as it is a region with CAM data just like the second one.
  EXPECT_TRUE(f.Bridges(first).IsEmpty());
  EXPECT_EQ(f.Bridges(second).GetSize(), 2);
  EXPECT_TRUE(f.Shows("Added bridges to 1 region(s)"));
}

TEST(CamAddBridges, BridgedRegionsIgnoredSelectedScopeAndRegionsWithoutCamDataSkipped) {
  CamBridgeView f;
  CCadEntity& bridged = f.AddRegion(1000, 0, 100, 100);
  // Told apart from the dialog's bridges by length 3 instead of 4 and by its place: two bridges on
  // a contour of 400 would go to 100 and 300 along it, both at corners, not to x 1050.
  f.Bridges(bridged).Add(CPoint2D(1050, 0), 3.0, 1.0, -1);
  CCadEntity& bare = f.AddRegion(1200, 0, 100, 100);
  // A region without CAM data: left as it is, no CAM data made for it.
  const std::unique_ptr<CCadEntity> outline =
      Poly({{1000, 200}, {1050, 200}, {1050, 250}, {1000, 250}, {1000, 200}});
  // Built by hand because AddRegion gives its region CAM data.
  CCadEntity& noCam = *f.Drawing().AddNew(nullptr);
  ASSERT_EQ(noCam.MakeRegion(*outline, true), 1);
  f.Data().DiscardPendingUndo();
  // An erased region is no region of the drawing any more.
  CCadEntity& erased = f.AddRegion(1200, 200, 50, 50);
  erased.m_nDeleted = 1;
  AnswerCount(f, 2);
  f.Type("ADD_BRIDGES");
  EXPECT_TRUE(f.Bridges(erased).IsEmpty());
  ASSERT_EQ(f.Bridges(bridged).GetSize(), 1);
  EXPECT_DOUBLE_EQ(f.Bridges(bridged).GetAt(0)->m_ptPosition.x, 1050);
  EXPECT_EQ(f.Bridges(bare).GetSize(), 2);
  EXPECT_EQ(noCam.GetCamData(), nullptr);
  EXPECT_TRUE(f.Shows("Added bridges to 1 region(s)"));
  // Updating, selected regions only: the selected bridged region is replaced, the other kept.
  f.view->m_fnAddBridgesDialog = [](CViewCam&, SAddBridgesValues& v) {
    // The mode is not set here, so the four bridges expected below also rely on the one the
    // command hands over.
    v.m_nCount = 4;
    v.m_nApplyTo = SAddBridgesValues::kSelectedRegions;
    v.m_nExisting = SAddBridgesValues::kUpdateBridged;
    return kIdOk;
  };
  bridged.SetSelected(true, 0);
  f.Type("ADD_BRIDGES");
  // Four and not five: updating takes the old bridge away before placing the new ones.
  EXPECT_EQ(f.Bridges(bridged).GetSize(), 4);
  EXPECT_EQ(f.Bridges(bare).GetSize(), 2);
  f.Type("U");
  // The undo brings the replaced bridge back with its own length, not just an empty or shorter
  // list.
  ASSERT_EQ(f.Bridges(bridged).GetSize(), 1);
  EXPECT_DOUBLE_EQ(f.Bridges(bridged).GetAt(0)->m_dLength, 3.0);
}

TEST(CamAddBridges, NoRegionToChangeRecordsNoStepButShowsBridges) {
  CamBridgeView f;
  // Besides the stock outline, which as first entity gets no bridges, the drawing holds only this
  // line, so the command finds no region.
  AddLine(f.Drawing(), 1000, 0, 1100, 0);
  f.Data().DiscardPendingUndo();
  const int steps = f.Data().m_Undo.GetUndoCount();
  // Switched off first, so that the check below sees the command itself switch it on.
  f.view->m_ScreenContext.m_bShowBridges = false;
  AnswerCount(f, 3);
  f.Type("ADD_BRIDGES");
  EXPECT_EQ(f.Data().m_Undo.GetUndoCount(), steps);
  EXPECT_TRUE(f.view->m_ScreenContext.m_bShowBridges);
  EXPECT_EQ(f.view->m_nCommand, 0);
}

TEST(CamAddBridges, SelectionRoadKeepsTheRegionFilterThenPutsTheFirstFilterBack) {
  CamBridgeView f;
  CCadEntity& region = f.AddRegion(1000, 0, 100, 100);
  // Differs from the 2048 in force during the selection, so the end of the test can tell whether
  // it was put back.
  f.Drawing().m_nKindFilter = 5;
  // Counts the openings of the dialog; the hook captures it by reference.
  int runs = 0;
  f.view->m_fnAddBridgesDialog = [&](CViewCam&, SAddBridgesValues& v) {
    if (++runs == 1) {
      v.m_nCount = 7;
      return kIdSelect;
    }
    // Run again with what was entered before.
    EXPECT_EQ(v.m_nCount, 7);
    v.m_nApplyTo = SAddBridgesValues::kSelectedRegions;
    return kIdOk;
  };
  f.Type("ADD_BRIDGES");
  EXPECT_TRUE(
      f.Shows("Select objects for Adding Bridges, then press 'Enter' or 'Esc' to cancel the action...."));
  // While the user selects, the drawing's filter and the view's default filter both have to
  // change, and both are put back below.
  EXPECT_EQ(f.Drawing().m_nKindFilter, 2048);
  EXPECT_EQ(f.view->m_nDefaultFilter, 2048);
  EXPECT_EQ(f.view->m_nCommandBeforeSelection, CODE_ADD_BRIDGES);
  region.SetSelected(true, 0);
  // An empty line is the Enter that ends the selection and opens the dialog a second time.
  f.Type("");
  EXPECT_EQ(runs, 2);
  // Seven was entered only in the first run, so the values live on across the selection.
  EXPECT_EQ(f.Bridges(region).GetSize(), 7);
  EXPECT_EQ(f.Drawing().m_nKindFilter, 5);
  EXPECT_EQ(f.view->m_nDefaultFilter, 5);
  EXPECT_EQ(f.view->m_nCommandBeforeSelection, 0);
}

TEST(CamAddBridges, ASelectionLeftWithEscKeepsTheFirstFilterForTheNextRun) {
  CamBridgeView f;
  f.AddRegion(1000, 0, 100, 100);
  f.Drawing().m_nKindFilter = 5;
  f.view->m_fnAddBridgesDialog = [](CViewCam&, SAddBridgesValues&) { return kIdSelect; };
  f.Type("ADD_BRIDGES");
  // Esc forgets the waiting command, but the filter saved on the way in has to outlast it. If the
  // next run saved the filter afresh, it could take 2048 for the one to restore instead of 5.
  f.view->CancelCommand(true);
  EXPECT_EQ(f.view->m_nCommandBeforeSelection, 0);
  AnswerCount(f, 1);
  f.Type("ADD_BRIDGES");
  EXPECT_EQ(f.Drawing().m_nKindFilter, 5);
  EXPECT_EQ(f.view->m_nDefaultFilter, 5);
}

TEST(CamAddBridges, CancelChangesNothingAndAnUnsetDialogIsACancel) {
  CamBridgeView f;
  CCadEntity& region = f.AddRegion(1000, 0, 100, 100);
  const int steps = f.Data().m_Undo.GetUndoCount();
  // No dialog hook has been set yet, which must act like Cancel and not fail.
  f.Type("ADD_BRIDGES");
  f.view->m_fnAddBridgesDialog = [](CViewCam&, SAddBridgesValues&) { return 2; };
  f.Type("ADD_BRIDGES");
  EXPECT_TRUE(f.Bridges(region).IsEmpty());
  EXPECT_EQ(f.Data().m_Undo.GetUndoCount(), steps);
  // The filter of a view on which no selection was started, so neither run switched it.
  EXPECT_EQ(f.Drawing().m_nKindFilter, -1);
  EXPECT_EQ(f.view->m_nCommand, 0);
}

// ---- Clicks

TEST(CamBridgeClicks, AddBridgeOnARegionIsOneStepAndOnALineImpossible) {
  CamBridgeView f;
  CCadEntity& region = f.AddRegion(1000, 0, 100, 100);
  CCadEntity& line = AddLine(f.Drawing(), 1000, 200, 1100, 200);
  f.Data().DiscardPendingUndo();
  // A bridge path and an auxiliary path put in beforehand, to see both lists emptied when the
  // region gets a bridge.
  region.GetCamData(false)->BridgePaths().AddNew(nullptr);
  region.GetCamData(false)->AuxPaths().AddNew(nullptr);
  // A clicked bridge takes its size from the view's defaults, as no dialog is opened here.
  f.view->m_BridgeSize.length = 6.0;
  f.view->m_BridgeSize.height = 2.5;
  f.Type("ADD_BRIDGE");
  const int steps = f.Data().m_Undo.GetUndoCount();
  // Half a unit off the bottom side, inside the 5 unit aperture: the bridge must land on the
  // contour at y 0, not at the point clicked.
  f.Click(1050, 0.5);
  ASSERT_EQ(f.Bridges(region).GetSize(), 1);
  EXPECT_NEAR(f.Bridges(region).GetAt(0)->m_ptPosition.y, 0.0, 1e-9);
  EXPECT_DOUBLE_EQ(f.Bridges(region).GetAt(0)->m_dLength, 6.0);
  EXPECT_DOUBLE_EQ(f.Bridges(region).m_dHeight, 2.5);
  EXPECT_TRUE(region.GetCamData(false)->BridgePaths().IsEmpty());
  EXPECT_TRUE(region.GetCamData(false)->AuxPaths().IsEmpty());
  // The fixture's pick selects the entity it finds, so the command has to clear that again, also
  // when it refuses the entity as with the line below.
  EXPECT_FALSE(region.IsSelected());
  EXPECT_EQ(f.Data().m_Undo.GetUndoCount(), steps + 1);
  EXPECT_EQ(f.Data().m_Undo.GetUndoName(), "Adding a new bridge to region");
  EXPECT_TRUE(f.Shows("Added a new bridge to region"));
  // The state stays, so further bridges can be clicked without typing the command again.
  EXPECT_EQ(f.view->m_nInputState, ST_ADD_BRIDGE);
  EXPECT_EQ(f.view->m_strPrompt,
            "Specify a new bridge on a region contour clicking it [Len<6.0>/Height<2.5>]: ");
  // A line: nothing added, no step, asked again.
  f.Click(1050, 200);
  EXPECT_TRUE(f.Shows("Impossible to apply the command"));
  EXPECT_FALSE(line.IsSelected());
  EXPECT_EQ(f.Data().m_Undo.GetUndoCount(), steps + 1);
  EXPECT_EQ(f.view->m_nInputState, ST_ADD_BRIDGE);
  // U is taken while the command still waits for a click, and undoes the one bridge that was
  // added.
  f.Type("U");
  EXPECT_TRUE(f.Bridges(region).IsEmpty());
}

TEST(CamBridgeClicks, MoveBridgeMissesThenRefusesAnotherRegionThenMovesOnTheSameOne) {
  CamBridgeView f;
  CCadEntity& region = f.AddRegion(1000, 0, 100, 100);
  CCadEntity& other = f.AddRegion(1200, 0, 100, 100);
  f.Bridges(region).Add(CPoint2D(1050, 0), 3.0, 1.0, -1);
  f.Type("MOVE_BRIDGE");
  EXPECT_EQ(f.view->m_nInputState, ST_MOVE_BRIDGE_SELECT);
  // On the contour but 20 from the bridge, beyond the pick box plus one pixel.
  f.Click(1070, 0);
  EXPECT_TRUE(f.Shows("No bridge selected"));
  EXPECT_EQ(f.view->m_nInputState, ST_MOVE_BRIDGE_SELECT);
  // One unit from the bridge, within the aperture of 5.
  f.Click(1051, 0);
  EXPECT_EQ(f.view->m_nPickedBridge, 0);
  EXPECT_EQ(f.view->m_nInputState, ST_MOVE_BRIDGE_TARGET);
  // Counted after the bridge is picked, so that the refused click below can be shown to add no
  // step.
  const int steps = f.Data().m_Undo.GetUndoCount();
  f.Click(1250, 0);
  EXPECT_TRUE(f.Shows("Error: you must specify a point on a contour of the SAME region"));
  EXPECT_EQ(f.view->m_nInputState, ST_MOVE_BRIDGE_TARGET);
  EXPECT_EQ(f.Data().m_Undo.GetUndoCount(), steps);
  EXPECT_TRUE(f.Bridges(other).IsEmpty());
  // A point on the right side: a bridge may go to another side of its region's contour. The size
  // of 1 below shows that it was moved and not copied.
  f.Click(1100, 40);
  ASSERT_EQ(f.Bridges(region).GetSize(), 1);
  EXPECT_NEAR(f.Bridges(region).GetAt(0)->m_ptPosition.x, 1100, 1e-9);
  EXPECT_NEAR(f.Bridges(region).GetAt(0)->m_ptPosition.y, 40, 1e-9);
  EXPECT_EQ(f.Bridges(region).GetSelectedCount(), 0);
  EXPECT_TRUE(f.Shows("Bridge moved"));
  EXPECT_EQ(f.Data().m_Undo.GetUndoName(), "Moving bridge");
  // Back to picking, ready for the next bridge.
  EXPECT_EQ(f.view->m_nInputState, ST_MOVE_BRIDGE_SELECT);
}

TEST(CamBridgeClicks, DeleteBridgeRemovesTheNearestWithinTheAperture) {
  CamBridgeView f;
  CCadEntity& region = f.AddRegion(1000, 0, 100, 100);
  f.Bridges(region).Add(CPoint2D(1040, 0), 3.0, 1.0, -1);
  f.Bridges(region).Add(CPoint2D(1044, 0), 4.0, 1.0, -1);
  f.Type("DEL_BRIDGE");
  // Both bridges are within the aperture of 5, at 3 and 1 units. The one at 1044 must go; taking
  // the first in reach would delete the one at 1040.
  f.Click(1043, 0);
  ASSERT_EQ(f.Bridges(region).GetSize(), 1);
  EXPECT_DOUBLE_EQ(f.Bridges(region).GetAt(0)->m_ptPosition.x, 1040);
  EXPECT_TRUE(f.Shows("Bridge deleted"));
  EXPECT_EQ(f.Data().m_Undo.GetUndoName(), "Deleting bridge");
  EXPECT_EQ(f.view->m_nInputState, ST_DELETE_BRIDGE);
  f.Type("U");
  EXPECT_EQ(f.Bridges(region).GetSize(), 2);
}

TEST(CamBridgeClicks, BridgesParametersRectangleSelectsOnEveryRegion) {
  CamBridgeView f;
  CCadEntity& a = f.AddRegion(1000, 0, 100, 100);
  CCadEntity& b = f.AddRegion(1200, 0, 100, 100);
  f.Bridges(a).Add(CPoint2D(1090, 0), 3.0, 1.0, -1);
  f.Bridges(b).Add(CPoint2D(1210, 0), 3.0, 1.0, -1);
  f.Bridges(b).Add(CPoint2D(1290, 0), 3.0, 1.0, -1);
  f.Type("BRIDGES_PAR");
  // Empty space: the first corner.
  f.Click(1150, 150);
  EXPECT_EQ(f.view->m_nInputState, ST_BRIDGES_PARAMS_RECT);
  EXPECT_EQ(f.view->m_strPrompt, "Click the opposite vertex of selection rect: ");
  // The rectangle spans x 1150 to 1250 and y -20 to 150: it holds the bridge at 1210 and leaves
  // out those at 1090 and 1290. The second corner lies below the first.
  f.Click(1250, -20);
  EXPECT_EQ(f.view->m_nInputState, ST_BRIDGES_PARAMS_SELECT);
  EXPECT_EQ(f.Bridges(b).GetAt(0)->m_bSelected, 1);
  EXPECT_EQ(f.Bridges(b).GetAt(1)->m_bSelected, 0);
  EXPECT_TRUE(f.Shows("1 bridges selected"));
  // A click on a bridge selects it too.
  f.Click(1090, 0);
  EXPECT_EQ(f.Bridges(a).GetAt(0)->m_bSelected, 1);
  // The click adds to the selection, and the count runs over both regions.
  EXPECT_TRUE(f.Shows("2 bridges selected"));
  EXPECT_EQ(f.view->m_nInputState, ST_BRIDGES_PARAMS_SELECT);
}

TEST(CamBridgeClicks, StartPointOfALineSwapsItsEndsAsOneStep) {
  CamBridgeView f;
  CCadEntity& line = AddLine(f.Drawing(), 1000, 200, 1100, 200);
  // One main path put in beforehand, to see that moving the start point empties the list.
  line.GetCamData(true)->MainPaths().AddNew(nullptr);
  f.Data().DiscardPendingUndo();
  f.Type("MOVE_START_POINT");
  f.Click(1100, 200);
  CPoint2D start;
  // End 0 is the start of the line, which lay at x 1000 before the click.
  line.GetEndPointPt(0, &start);
  EXPECT_DOUBLE_EQ(start.x, 1100);
  EXPECT_TRUE(f.Shows("Starting point moved"));
  EXPECT_EQ(f.Data().m_Undo.GetUndoName(), "Moving starting point");
  // The toolpaths through it are made again.
  EXPECT_TRUE(line.GetCamData(false)->MainPaths().IsEmpty());
  EXPECT_EQ(f.view->m_nInputState, ST_MOVE_START_POINT);
  // Nothing lies within reach here. The refused click adds no step, so the U that follows undoes
  // the swap.
  f.Click(1300, 250);
  EXPECT_TRUE(f.Shows("Impossible to apply the command"));
  f.Type("U");
  f.Drawing().FindById(line.GetId())->GetEndPointPt(0, &start);
  EXPECT_DOUBLE_EQ(start.x, 1000);
}

TEST(CamBridgeClicks, WithoutAPickNothingChanges) {
  CamBridgeView f;
  CCadEntity& region = f.AddRegion(1000, 0, 100, 100);
  // Without the pick hook even a click right on the contour finds no entity, and the command must
  // ask again.
  f.view->m_fnSelezionaEx = nullptr;
  f.Type("ADD_BRIDGE");
  f.Click(1050, 0);
  EXPECT_TRUE(f.Bridges(region).IsEmpty());
  EXPECT_TRUE(f.Shows("Impossible to apply the command"));
  EXPECT_EQ(f.view->m_nInputState, ST_ADD_BRIDGE);
}
