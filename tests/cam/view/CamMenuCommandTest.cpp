// The CAM view's menu commands and accelerators: the command states, the drawing aids, the
// toolpath list commands, the material setup, help, language, toolbars and the accelerator table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "CamMenuCommandTestSupport.h"
#include "cam/view/CamMenuCommand.h"
#include "documents/DocCadData.h"
#include "drawing/model/NameTable.h"
#include "platform/PrinterService.h"
#include "platform/StringTable.h"

namespace {

// The outline closes by repeating its first corner: Square(50, 50, 10) adds (50, 50), (60, 50),
// (60, 60), (50, 60) and (50, 50) again. The caller owns the entity; it is in no drawing yet.
std::unique_ptr<CCadEntity> Square(double x, double y, double side) {
  auto e = std::make_unique<CCadEntity>(-1);
  e->SetPath(nullptr, false, KIND_POLYLINE);
  for (auto [px, py] : {std::pair{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}, {x, y}})
    e->AddPoint(px, py);
  e->m_nKind = KIND_POLYLINE;
  return e;
}

// Returns void because ASSERT_EQ needs that. A failed assertion leaves only this helper, so the
// calling test runs on.
void AddRegion(CRBKCurves& drawing, double x, double y) {
  // The temporary square lives until the end of this statement, long enough for MakeRegion to read
  // it.
  ASSERT_EQ(drawing.AddNew(nullptr)->MakeRegion(*Square(x, y, 10), true), 1);
}

// The list keeps ownership and the caller gets a reference to fill in. The enabled flag stays at
// the list's default, which the toggle test below relies on.
CToolpath& AddToolpath(CDocCamData& data, const std::string& name, int kind) {
  CToolpath& t = *data.m_Toolpaths.AddNew();
  t.m_strName = name;
  t.m_nKind = kind;
  return t;
}

}  // namespace

// ---- Command states

TEST(CamMenuCommandState, UndoItemTextAndStateFollowTheUndoStack) {
  CamMenuFixture f;
  SCommandUpdate undo = f.Update(33152);
  EXPECT_EQ(undo.enabled, false);
  EXPECT_EQ(undo.text, "Undo\tCtrl+Z");
  SCommandUpdate redo = f.Update(33227);
  EXPECT_EQ(redo.enabled, false);
  EXPECT_EQ(redo.text, "Redo\tCtrl+Y");

  // ERASE works on the selection, so one line is selected first; without it there would be no step
  // to name.
  f.Line(0).SetSelected(true, 0);
  ASSERT_TRUE(f.view->OnMenuCommand(33150));  // ERASE
  undo = f.Update(33152);
  EXPECT_EQ(undo.enabled, true);
  // The name is read from the stack, so the test fixes how the text is put together and not how
  // ERASE words its step.
  const std::string name = f.Data().m_Undo.GetUndoName();
  // With an empty name the comparison below would accept a bare "Undo: " before the tab.
  ASSERT_FALSE(name.empty());
  EXPECT_EQ(undo.text, "Undo: " + name + "\tCtrl+Z");
}

TEST(CamMenuCommandState, StockAloneDisablesProfilingAreaClearanceAndBothBridgeCommands) {
  // The false argument gives a drawing with the stock alone, the starting point the disabled
  // states below depend on.
  CamMenuFixture f(false);
  for (unsigned id : {34115u, 34135u, 34097u, 34098u}) EXPECT_EQ(f.Update(id).enabled, false) << id;
  // The stock is in the along-vector and drilling masks too: alone it enables neither.
  EXPECT_EQ(f.Update(34139).enabled, false);
  EXPECT_EQ(f.Update(34141).enabled, false);
  // One region besides the stock is enough for all six commands; nothing is selected and no
  // toolpath exists.
  AddRegion(f.Drawing(), 50, 50);
  for (unsigned id : {34115u, 34135u, 34097u, 34098u, 34139u, 34141u})
    EXPECT_EQ(f.Update(id).enabled, true) << id;
}

TEST(CamMenuCommandState, SelectionExchangeAndToolpathRules) {
  CamMenuFixture f;
  EXPECT_EQ(f.Update(33233).enabled, false);
  EXPECT_EQ(f.Update(34071).enabled, false);
  // A single selected entity switches on all four commands that work on a selection.
  f.Line(1).SetSelected(true, 0);
  for (unsigned id : {33233u, 33235u, 33236u, 34071u}) EXPECT_EQ(f.Update(id).enabled, true) << id;
  // No exchange file in the scratch shared folder yet.
  EXPECT_EQ(f.Update(33234).enabled, false);
  // Copying writes the exchange file, and the state of 33234 follows that file and not the
  // selection.
  ASSERT_TRUE(f.view->OnMenuCommand(33233));  // COPYCLIP
  EXPECT_EQ(f.Update(33234).enabled, true);

  // Toolpath commands follow the tree's selection; Inner first only for kinds 1 and 2.
  int selected = -1;
  // Captured by reference, so each later assignment to selected acts as a new click in the tree
  // without binding the hook again.
  f.view->m_fnGetSelectedToolpath = [&](bool) { return selected; };
  AddToolpath(f.Data(), "P", 1);
  AddToolpath(f.Data(), "V", 3);
  for (unsigned id : {34121u, 34122u, 34123u, 34132u, 34133u, 34134u})
    EXPECT_EQ(f.Update(id).enabled, false) << id;
  // Index 1 is "V" of kind 3: a selected toolpath enables the five general commands, while 34132
  // also looks at the kind.
  selected = 1;
  for (unsigned id : {34121u, 34122u, 34123u, 34133u, 34134u}) EXPECT_EQ(f.Update(id).enabled, true) << id;
  EXPECT_EQ(f.Update(34132).enabled, false);
  // Index 0 is "P" of kind 1, which 34132 accepts.
  selected = 0;
  EXPECT_EQ(f.Update(34132).enabled, true);
  // Ids outside the table are left as they are.
  const SCommandUpdate other = f.Update(33000);
  // Empty optionals mean the update rule expressed no opinion, which differs from saying false.
  EXPECT_FALSE(other.enabled.has_value());
  EXPECT_FALSE(other.checked.has_value());
}

// ---- Drawing aids

TEST(CamMenuCommandAids, GridOrthoAndNoneClearTheOtherAids) {
  CamMenuFixture f;
  CSnapSwitches& s = f.view->m_Snaps;
  int barUpdates = 0;
  f.view->m_fnUpdateDrawAidsBar = [&] { ++barUpdates; };
  // One command with the switch values it must leave behind. The checks differ per command because
  // each spares different aids.
  struct Case {
    unsigned id;
    std::function<void(CSnapSwitches&)> expect;
  };
  // 33166 has to stay last: the check after the loop reads the state it leaves.
  const Case cases[] = {
      {33210,
       [](CSnapSwitches& s) {
         // Adding up the switches tests them in one go, which works as long as none is negative.
         // The object snap kinds and the 45-degree aid are left out here, so nothing is claimed
         // about them.
         EXPECT_EQ(s.m_nGridSnap, 1);
         EXPECT_EQ(s.m_nPolarSnap + s.m_nSmartPolarSnap + s.m_nReservedSnap + s.m_nOrtho, 0);
       }},
      {33756,
       [](CSnapSwitches& s) {
         EXPECT_EQ(s.m_nOrtho, 1);
         EXPECT_EQ(s.m_nGridSnap + s.m_nPolarSnap + s.m_nSmartPolarSnap, 0);
         EXPECT_EQ(s.m_nReservedSnap, 1);  // ortho leaves the distance snap
       }},
      {33166,
       [](CSnapSwitches& s) {
         EXPECT_EQ(s.m_nObjectSnapType + s.m_nGridSnap + s.m_nPolarSnap + s.m_nSmartPolarSnap +
                       s.m_nSmartPolarSnap45 + s.m_nReservedSnap + s.m_nOrtho,
                   0);
       }},
  };
  for (const Case& c : cases) {
    // 0x83 is 0x80 + 2 + 1, three snap kinds on at once, so None has several bits to clear.
    s.m_nObjectSnapType = 0x83;
    // The aid under test starts at 0 and the others at 1. An aid that ends at 1 was therefore
    // switched on by the command, and one that ends at 0 was cleared by it.
    s.m_nGridSnap = c.id == 33210 ? 0 : 1;
    s.m_nPolarSnap = s.m_nSmartPolarSnap = s.m_nSmartPolarSnap45 = s.m_nReservedSnap = 1;
    s.m_nOrtho = c.id == 33756 ? 0 : 1;
    // Set again for every case, since the grid command of the first case switches it off.
    f.Data().m_bSnap = true;
    barUpdates = 0;
    ASSERT_TRUE(f.view->OnMenuCommand(c.id));
    c.expect(s);
    // However many switches a command changes, the bar is refreshed once.
    EXPECT_EQ(barUpdates, 1) << c.id;
    // Grid snap and None also switch the model's SNAP off; ortho keeps it.
    EXPECT_EQ(f.Data().m_bSnap, c.id == 33756) << c.id;
  }
  // The loop ended with 33166, so no aid is on and None shows its check; turning on the model's
  // SNAP alone is enough to remove it.
  EXPECT_EQ(f.Update(33166).checked, true);
  f.Data().m_bSnap = true;
  EXPECT_EQ(f.Update(33166).checked, false);
}

TEST(CamMenuCommandAids, SnapKindsToggleTheMaskAndTheSavedMask) {
  CamMenuFixture f;
  f.view->m_Snaps.m_nObjectSnapType = 0;
  // Both masks start at 0 so that they can be compared with the same expected value from the first
  // command on.
  f.view->m_nOsnapMaskSaved = 0;
  const std::pair<unsigned, int> kinds[] = {
      {33758, 0x400}, {33788, 1}, {33159, 2}, {33165, 0x80}, {33158, 0x1000}};
  int mask = 0;
  for (auto [id, bit] : kinds) {
    ASSERT_TRUE(f.view->OnMenuCommand(id));
    // The kinds add up instead of replacing each other: 0x400, 0x401, 0x403, 0x483, 0x1483.
    mask |= bit;
    EXPECT_EQ(f.view->m_Snaps.m_nObjectSnapType, mask) << id;
    EXPECT_EQ(f.view->m_nOsnapMaskSaved, mask) << id;
    EXPECT_EQ(f.Update(id).checked, true) << id;
  }
  // A second run of the same command takes its bit out again and leaves the rest: 0x1483 becomes
  // 0x1482.
  ASSERT_TRUE(f.view->OnMenuCommand(33788));
  EXPECT_EQ(f.view->m_Snaps.m_nObjectSnapType, mask & ~1);
  EXPECT_EQ(f.Update(33788).checked, false);
  // Polar on clears grid and ortho and the polar results.
  f.view->m_Snaps.m_nGridSnap = f.view->m_Snaps.m_nOrtho = 1;
  f.view->m_Snaps.m_nPolarSnap = 0;
  // A leftover polar result, set by hand so that its clearing can be seen.
  f.view->m_bPolarSnapped = 1;
  ASSERT_TRUE(f.view->OnMenuCommand(33211));
  EXPECT_EQ(f.view->m_Snaps.m_nPolarSnap, 1);
  EXPECT_EQ(f.view->m_Snaps.m_nGridSnap + f.view->m_Snaps.m_nOrtho + f.view->m_bPolarSnapped, 0);
}

// ---- Toolpath list

TEST(CamMenuCommandToolpaths, DeletingTheFirstKeepsTheTreeOnTheNewFirstAndUndoes) {
  CamMenuFixture f;
  AddToolpath(f.Data(), "Alpha", 1);
  AddToolpath(f.Data(), "Beta", 1);
  int selected = 0;
  // Collects the index passed with each refill of the tree, so both the number of refills and the
  // node to select are checked.
  std::vector<int> fills;
  f.view->m_fnGetSelectedToolpath = [&](bool) { return selected; };
  f.view->m_fnFillTree = [&](int select) { fills.push_back(select); };
  const int steps = f.UndoCount();
  ASSERT_TRUE(f.view->OnMenuCommand(34121));
  ASSERT_EQ(f.Data().m_Toolpaths.GetSize(), 1);
  EXPECT_EQ(f.Data().m_Toolpaths.GetAt(0)->m_strName, "Beta");
  // The first toolpath has none before it, so the selection stays at index 0, which is now "Beta".
  EXPECT_EQ(fills, std::vector<int>{0});
  EXPECT_EQ(f.view->m_nSelToolpath, 0);
  EXPECT_TRUE(f.Shows("Deleted Toolpath 'Alpha'"));
  EXPECT_EQ(f.UndoCount(), steps + 1);
  EXPECT_EQ(f.Data().m_Undo.GetUndoName(), "Deleting Toolpath 'Alpha'");
  ASSERT_TRUE(f.Data().Undo());
  // Asserted before GetAt is used, so a failed undo ends the test here.
  ASSERT_EQ(f.Data().m_Toolpaths.GetSize(), 2);
  EXPECT_EQ(f.Data().m_Toolpaths.GetAt(0)->m_strName, "Alpha");

  // Deleting the second selects the one before it.
  selected = 1;
  // The first deletion left an entry; without clearing, the comparison below would see more than
  // the second deletion's refill.
  fills.clear();
  ASSERT_TRUE(f.view->OnMenuCommand(34121));
  EXPECT_EQ(fills, std::vector<int>{0});
  EXPECT_EQ(f.Data().m_Toolpaths.GetAt(0)->m_strName, "Alpha");
}

TEST(CamMenuCommandToolpaths, ToggleInvertsTheFlagAndNoSelectionDoesNothing) {
  CamMenuFixture f;
  AddToolpath(f.Data(), "Alpha", 1);
  AddToolpath(f.Data(), "Beta", 1);
  int selected = 1;
  std::vector<int> fills;
  f.view->m_fnGetSelectedToolpath = [&](bool) { return selected; };
  f.view->m_fnFillTree = [&](int select) { fills.push_back(select); };
  ASSERT_TRUE(f.view->OnMenuCommand(34123));
  // Only the flag of "Beta" is read, which was on by default; the undo below brings the 1 back.
  EXPECT_EQ(f.Data().m_Toolpaths.GetAt(1)->m_bEnabled, 0);
  EXPECT_EQ(fills, std::vector<int>{1});
  EXPECT_EQ(f.Data().m_Undo.GetUndoName(), "Toggle Enable/Disable Toolpath 'Beta'");
  ASSERT_TRUE(f.Data().Undo());
  EXPECT_EQ(f.Data().m_Toolpaths.GetAt(1)->m_bEnabled, 1);

  selected = -1;
  const int steps = f.UndoCount();
  // The results are not asserted: what matters is that neither the undo count nor the list
  // changes.
  f.view->OnMenuCommand(34123);
  f.view->OnMenuCommand(34121);
  EXPECT_EQ(f.UndoCount(), steps);
  EXPECT_EQ(f.Data().m_Toolpaths.GetSize(), 2);
  // Unbound tree: nothing either.
  f.view->m_fnGetSelectedToolpath = nullptr;
  // With no tree bound the handler must notice the missing hook before asking it for a selection.
  f.view->OnMenuCommand(34121);
  EXPECT_EQ(f.Data().m_Toolpaths.GetSize(), 2);
}

// ---- Material setup

TEST(CamMenuCommandMaterial, CentringMovesTheDrawingAsOneStepAndZChangesWarnWithToolpaths) {
  CamMenuFixture f;
  // The Z warning concerns existing toolpaths, so one has to be there.
  AddToolpath(f.Data(), "Alpha", 1);
  const CExtents2D before = f.Drawing().GetAt(0)->GetExtents();
  CViewCam::SMaterialSetup shown;
  f.view->m_fnMaterialSetupDialog = [&](CViewCam::SMaterialSetup& setup) {
    // Copied before the edits below, as setup is both what the dialog is shown and what it hands
    // back.
    shown = setup;
    setup.xSwitch = 1;
    setup.ySwitch = 2;
    setup.zOrigin = 1;
    setup.thickness = 25.0;
    setup.tolerance = 0.01;
    return true;
  };
  const int steps = f.UndoCount();
  ASSERT_TRUE(f.view->OnMenuCommand(34113));
  // The dialog saw the stock as made: origin at the left-bottom corner, Z at the bottom.
  EXPECT_EQ(shown.xSwitch, 0);
  EXPECT_EQ(shown.ySwitch, 0);
  EXPECT_EQ(shown.zOrigin, 0);
  EXPECT_DOUBLE_EQ(shown.width, 300.0);
  EXPECT_DOUBLE_EQ(shown.thickness, 20.0);
  const CExtents2D stock = f.Drawing().GetAt(0)->GetExtents();
  // The 300 wide stock started with its left edge at 0. Centring in X moves it by -150, and Y
  // switch 2 puts the origin at the top edge, so the 200 high stock runs from -200 to 0.
  EXPECT_NEAR(stock.left, -150.0, 1e-9);
  EXPECT_NEAR(stock.bottom, -200.0, 1e-9);
  EXPECT_NEAR(f.Data().m_rcStored.right, 150.0, 1e-9);
  EXPECT_NEAR(f.Data().m_rcStored.top, 0.0, 1e-9);
  // The three choices are packed as base-3 digits, X first and Z last: (1 * 3 + 2) * 3 + 1 = 16,
  // while the setup shown at first would give 0.
  EXPECT_EQ(f.Data().m_Size.m_nOrigin, (1 * 3 + 2) * 3 + 1);
  EXPECT_DOUBLE_EQ(f.Data().m_Size.m_dThickness, 25.0);
  // The tolerance goes into the global options and not into the document.
  EXPECT_DOUBLE_EQ(g_Options.m_dTollUnits, 0.01);
  EXPECT_EQ(f.UndoCount(), steps + 1);
  EXPECT_EQ(f.Data().m_Undo.GetUndoRecord(0)->m_nKind, UNDO_MOVE_DRAWING);
  // Origin and thickness both changed, yet one message covers them.
  ASSERT_EQ(f.recorder.messages.size(), 1u);
  EXPECT_EQ(f.recorder.messages[0].text,
            "You have modified some Z settings of material (Origin/Thickness).\nRemember to adjust the Z "
            "values (Home "
            "and Machine Safe) in your existing Toolpaths!");
  // One undo puts the drawing back where it was.
  ASSERT_TRUE(f.Data().Undo());
  const CExtents2D undone = f.Drawing().GetAt(0)->GetExtents();
  EXPECT_NEAR(undone.left, before.left, 1e-9);
  EXPECT_NEAR(undone.bottom, before.bottom, 1e-9);
  // The options are shared by all tests in the program, so the 0.01 must not stay behind.
  g_Options.m_dTollUnits = 0.02;
}

TEST(CamMenuCommandMaterial, SameCentringAndZMoveNothingAndDoNotWarn) {
  CamMenuFixture f;
  // A toolpath is present here too, so the missing warning is due to the unchanged Z values.
  AddToolpath(f.Data(), "Alpha", 1);
  f.view->m_fnMaterialSetupDialog = [](CViewCam::SMaterialSetup&) { return true; };
  const int steps = f.UndoCount();
  const int modified = f.Data().m_nModified;
  ASSERT_TRUE(f.view->OnMenuCommand(34113));
  EXPECT_EQ(f.UndoCount(), steps);
  // Accepting the dialog counts as a modification even when nothing moved and no undo step was
  // made.
  EXPECT_EQ(f.Data().m_nModified, modified + 1);
  EXPECT_TRUE(f.recorder.messages.empty());
  // Cancel changes nothing at all.
  f.view->m_fnMaterialSetupDialog = [](CViewCam::SMaterialSetup& s) {
    // Edited and then refused: the 1.0 must not reach the document, which still has 20.0 below.
    s.thickness = 1.0;
    return false;
  };
  f.view->OnMenuCommand(34113);
  EXPECT_DOUBLE_EQ(f.Data().m_Size.m_dThickness, 20.0);
  g_Options.m_dTollUnits = 0.02;
}

// ---- Help, language, toolbars, hand-offs

TEST(CamMenuCommandFrame, HelpLanguageToolbarsAndHandOffs) {
  CamMenuFixture f;
  std::vector<std::string> pages;
  f.view->m_FrameHooks.m_fnShowHelp = [&](const std::string& page) { pages.push_back(page); };
  ASSERT_TRUE(f.view->OnMenuCommand(57670));
  f.view->m_strLastCommand = "MOVE_START_POINT";
  f.view->m_nCommand = 117;
  ASSERT_TRUE(f.view->OnMenuCommand(57670));
  f.view->m_nCommand = 0;
  ASSERT_TRUE(f.view->OnMenuCommand(34096));
  // No command running asks for the empty page, a running one builds the page from
  // m_strLastCommand, and 34096 has a fixed page.
  EXPECT_EQ(pages, (std::vector<std::string>{"", "ACR.MOVE_START_POINT.htm", "AUG.60.141.htm"}));

  // The -1 is neither of the two language codes, so a call of the hook cannot be missed.
  int language = 1, chosen = -1;
  f.view->m_FrameHooks.m_fnStoredLanguage = [&] { return language; };
  f.view->m_fnSetLanguage = [&](int code) { chosen = code; };
  EXPECT_EQ(f.Update(32889).checked, true);
  // The language in use is checked and cannot be chosen again.
  EXPECT_EQ(f.Update(32889).enabled, false);
  EXPECT_EQ(f.Update(32888).checked, false);
  EXPECT_EQ(f.Update(32888).enabled, true);
  ASSERT_TRUE(f.view->OnMenuCommand(32888));
  EXPECT_EQ(chosen, 0);

  std::vector<std::pair<int, int>> bars;
  bool stored = false;
  f.view->m_FrameHooks.m_fnSetToolBar = [&](int bar, int mode) { bars.emplace_back(bar, mode); };
  f.view->m_FrameHooks.m_fnToolBarStoredShown = [&](int) { return stored; };
  // Answers true throughout while the stored flag starts false, which shows below that the check
  // marks follow the stored flag and not the visibility.
  f.view->m_FrameHooks.m_fnToolBarVisible = [](int) { return true; };
  const std::pair<unsigned, int> shows[] = {
      {34082, 469}, {34083, 134}, {34084, 131}, {34085, 130}, {34104, 135}};
  for (auto [id, bar] : shows) {
    bars.clear();
    ASSERT_TRUE(f.view->OnMenuCommand(id));
    EXPECT_EQ(bars, (std::vector<std::pair<int, int>>{{bar, -1}})) << id;
    EXPECT_EQ(f.Update(id).checked, false) << id;
  }
  bars.clear();
  ASSERT_TRUE(f.view->OnMenuCommand(34087));
  EXPECT_EQ(bars, (std::vector<std::pair<int, int>>{{134, 1}}));
  stored = true;
  bars.clear();
  // With the bar already stored as shown, this command leaves the toolbars alone.
  ASSERT_TRUE(f.view->OnMenuCommand(34105));
  EXPECT_TRUE(bars.empty());
  EXPECT_EQ(f.Update(34104).checked, true);

  // Hand-offs of the Toolpaths and File menus reach their hooks; unset they do nothing.
  std::vector<std::string> calls;
  f.view->m_fnToolDatabase = [&] { calls.push_back("513"); };
  f.view->m_fnExport3dDxf = [&] { calls.push_back("533"); };
  f.view->m_fnExportGCode = [&] { calls.push_back("535"); };
  f.view->m_fnSimulate = [&] { calls.push_back("536"); };
  f.view->m_fnFileInfo = [&] { calls.push_back("552"); };
  // The three sort commands share one hook and differ in the number they pass: 34132 gives 0,
  // 34133 gives 1, 34134 gives 2.
  f.view->m_fnSortItems = [&](int ordering) { calls.push_back("sort" + std::to_string(ordering)); };
  for (unsigned id : {34114u, 34143u, 34149u, 34151u, 34153u, 34132u, 34133u, 34134u})
    ASSERT_TRUE(f.view->OnMenuCommand(id));
  EXPECT_EQ(calls, (std::vector<std::string>{"513", "533", "535", "536", "552", "sort0", "sort1", "sort2"}));
  // The Test2 item is not shipped; platform and frame commands are not the view's.
  EXPECT_FALSE(f.view->OnMenuCommand(33687));
  EXPECT_FALSE(f.view->OnMenuCommand(33582));
}

TEST(CamMenuCommandFrame, ViewSwitchesInvertAndShowTheirChecks) {
  CamMenuFixture f;
  // The switches live in the view, its screen context, the document and the global options, so
  // each brings its own reader.
  struct Switch {
    unsigned id;
    std::function<int()> read;
  };
  const Switch switches[] = {
      {33156, [&] { return f.view->m_bShowGrid; }},
      {33820, [&] { return f.view->m_bShowOrigin; }},
      {33818, [&] { return g_Options.m_nShowCursorTooltip; }},
      {34131, [&] { return g_Options.m_nCamShowElementsNumber; }},
      {34145, [&] { return static_cast<int>(f.view->m_ScreenContext.m_bShowPreDrillToolpath); }},
      {34146, [&] { return static_cast<int>(f.view->m_ScreenContext.m_bShowMainToolpath); }},
      {34042, [&] { return f.view->m_bShowPrintArea; }},
      {33683, [&] { return static_cast<int>(f.Data().m_bRedrawAllViews); }},
  };
  for (const Switch& s : switches) {
    // Reduced to 0 or 1, since a reader may return another nonzero value for on.
    const int before = s.read() != 0;
    ASSERT_TRUE(f.view->OnMenuCommand(s.id));
    EXPECT_EQ(s.read() != 0, !before) << s.id;
    EXPECT_EQ(f.Update(s.id).checked, !before) << s.id;
    // Run again to put the switch back, which matters for those in the shared options.
    f.view->OnMenuCommand(s.id);
  }
  // Tiles on also shows the print area.
  f.view->m_bShowPrintArea = 0;
  ASSERT_TRUE(f.view->OnMenuCommand(34045));
  EXPECT_EQ(f.view->m_bShowPrintArea, 1);
  EXPECT_EQ(f.Update(34045).checked, true);
}

// ---- Accelerators

TEST(CamMenuCommandAccelerators, EveryEntryThatReachesTheViewRunsItsHandler) {
  CamMenuFixture f;
  // The platform's and the frame's own commands are not the view's.
  const unsigned frameIds[] = {57600, 57601, 57634, 57635, 57637, 57643, 57680, 57681, 57669};
  auto isFrame = [&](unsigned id) {
    return std::find(std::begin(frameIds), std::end(frameIds), id) != std::end(frameIds);
  };
  int prints = 0, helps = 0;
  f.view->m_fnFilePrint = [&] { ++prints; };
  f.view->m_FrameHooks.m_fnShowHelp = [&](const std::string&) { ++helps; };
  // A zoom is told by the visible width: the factor is the width before over the width after.
  auto width = [&] { return f.view->GetVisibleWorldRect().Width(); };
  // Held through a shared pointer, so copies of the lambdas stored in the table below still use
  // the same number.
  auto widthBefore = std::make_shared<double>(0.0);
  auto keepWidth = [&, widthBefore] { *widthBefore = width(); };
  // Zooming in shows less: a factor of 1.5 means a width of 300 became 200, and 0.666 means it
  // grew by about half.
  auto zoomedBy = [&, widthBefore](double factor) {
    return std::abs(*widthBefore / width() - factor) < 0.01;
  };

  // What each view command's handler leaves behind, checked after it ran.
  struct Effect {
    // before prepares a row and may be empty; done reports whether the handler left its mark.
    unsigned id;
    std::function<void()> before;
    std::function<bool()> done;
  };
  auto scroll = std::make_shared<std::pair<int, int>>();
  auto keep = [&, scroll] { *scroll = {f.view->GetScrollX(), f.view->GetScrollY()}; };
  auto moved = [&, scroll] { return *scroll != std::pair{f.view->GetScrollX(), f.view->GetScrollY()}; };
  // Scrolled from the middle of a large area, or zoomed at the cursor with Shift.
  auto middle = [&] {
    // From (1000, 1000) in a 4000 by 3000 area there is room on every side, so a scroll in any
    // direction changes the position.
    f.view->SetScrollSizes(4000, 3000, 200, 150, 20, 15);
    f.view->SetScrollPosition(1000, 1000, false);
    keep();
    keepWidth();
  };
  // One id can appear with and without Shift, so either a scroll or a zoom counts. The direction
  // is not checked.
  auto navigated = [&, moved] { return moved() || !zoomedBy(1.0); };
  const Effect effects[] = {
      {33153, [&] { f.panel.SetText(f.panel.GetText() + "GRID"); },
       [&] { return f.view->m_nInputState != 0; }},
      {33154,
       [&] {
         // GRID is started first so that it waits for input; otherwise an input state of 0
         // afterwards would prove nothing.
         f.panel.SetText(f.panel.GetText() + "GRID");
         f.view->EseguiRigaComando();
       },
       [&] { return f.view->m_nInputState == 0; }},
      {33174, [&] { f.panel.SetText(f.panel.GetText() + "AB"); },
       [&] { return f.panel.GetText().back() == 'A'; }},
      {33150, [&] { f.Line(2).SetSelected(true, 0); }, [&] { return f.Line(2).IsDeleted(); }},
      {33175, middle, navigated},
      {33176, middle, navigated},
      {33192, middle, navigated},
      {33193, middle, navigated},
      {33196, middle, navigated},
      {33197, middle, navigated},
      {33194, middle, navigated},
      {33195, middle, navigated},
      {32807, keepWidth, [&] { return zoomedBy(1.5); }},
      {32808, keepWidth, [&] { return zoomedBy(0.666); }},
      {33152, nullptr, [&] { return !f.Line(2).IsDeleted(); }},
      {33227, nullptr, [&] { return f.Line(2).IsDeleted(); }},
      {33235, [&] { f.Line(0).SetSelected(true, 0); }, [&] { return f.Line(0).IsDeleted(); }},
      {33233,
       [&] {
         // Removed first, so a file found afterwards was written by this command.
         std::filesystem::remove(CDocCadData::GetExchangeFileName());
         f.Line(1).SetSelected(true, 0);
       },
       [&] {
         std::string path;
         return CDocCadData::FindExchangeFile(path) != 0;
       }},
      {33234, nullptr, [&] { return f.view->m_nCommand == 26; }},
      {57607, nullptr, [&] { return prints == 1; }},
      {57670, nullptr, [&] { return helps == 1; }},
  };
  int reached = 0;
  for (const SCamAccelerator& a : CamAcceleratorRows()) {
    if (isFrame(a.id)) {
      EXPECT_FALSE(f.view->OnMenuCommand(a.id)) << a.id;
      continue;
    }
    const Effect* effect = nullptr;
    for (const Effect& e : effects)
      if (e.id == a.id) effect = &e;
    // A new accelerator row needs an entry in effects or in frameIds, or the test stops here.
    ASSERT_NE(effect, nullptr) << "no expectation for " << a.id;
    // Ends whatever the previous row started, such as the command left running by 33234.
    f.view->CancelCommand(false);
    // The handlers read the held keys from the view, so the row's modifiers are set there before
    // the command runs.
    f.view->m_Keys.shift = (a.modifiers & SCamAccelerator::kShift) != 0;
    f.view->m_Keys.ctrl = (a.modifiers & SCamAccelerator::kCtrl) != 0;
    if (effect->before) effect->before();
    // The lookup must lead back to this row's id, so two rows with the same key and modifiers but
    // different ids would fail.
    EXPECT_EQ(FindCamAccelerator(a.key, a.modifiers), a.id);
    ASSERT_TRUE(f.view->OnMenuCommand(a.id)) << a.id;
    EXPECT_TRUE(effect->done()) << a.id << " modifiers " << a.modifiers;
    f.view->m_Keys.shift = f.view->m_Keys.ctrl = false;
    ++reached;
  }
  EXPECT_EQ(reached, 32);
  // 41 rows less the 32 that reach the view leaves 9 for the platform and the frame.
  EXPECT_EQ(CamAcceleratorRows().size(), 41u);
  // Shift with an arrow zooms at the cursor instead of scrolling.
  f.view->m_Keys.shift = true;
  for (auto [id, factor] : {std::pair{33175u, 0.91}, {33176u, 1.1}, {33195u, 0.666}}) {
    // Measured afresh for each command, so the zooms do not multiply into one another.
    keepWidth();
    f.view->OnMenuCommand(id);
    EXPECT_TRUE(zoomedBy(factor)) << id << ": " << *widthBefore / width();
  }
}

TEST(CamMenuCommandAccelerators, PopupItemsRunTheirTextThroughTheCommandLine) {
  CamMenuFixture f;
  f.view->m_strPopupCmd[3] = "GRID";
  std::string shown;
  // Called between writing the text and running it, which is why the panel already ends with GRID
  // while the input state is still 0.
  f.view->m_fnShowPopupCommand = [&](const std::string& text, int ms) {
    shown = text + "/" + std::to_string(ms);
    // Shown on the panel, not run yet.
    EXPECT_TRUE(f.panel.GetLastLine().ends_with("GRID"));
    EXPECT_EQ(f.view->m_nInputState, 0);
  };
  ASSERT_TRUE(f.view->OnMenuCommand(33249));
  EXPECT_EQ(shown, "GRID/1000");
  // Once the hook returns the command has run, and GRID waits for its input.
  EXPECT_EQ(f.view->m_nInputState, 204);
}

// Printer settings: the default printer's block goes through the dialog into the application's
// printer; a cancelled dialog selects nothing; without a printer the dialog does not open.
TEST(CamMenuCommandPrinter, PrinterSettingsSelectThePrinterTheDialogChose) {
  // The case without a printer has accept set, so its zero selections come from the missing
  // printer and not from a refusal.
  struct Case {
    const char* name;
    bool installed, accept;
    int dialogs, selects;
  } cases[] = {
      {"chosen", true, true, 1, 1},
      {"cancelled", true, false, 1, 0},
      {"no printer", false, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CamMenuFixture f;
    platform::ScopedFakePrinter printer;
    printer.m_bInstalled = c.installed;
    platform::SetDevModeName(printer.m_DefaultDevMode, "Office");
    // The default is portrait and the dialog switches to landscape, so the orientation tells the
    // edited block from the untouched one.
    platform::SetDevModeOrientation(printer.m_DefaultDevMode, platform::kOrientationPortrait);
    int dialogs = 0;
    f.view->m_fnPrinterSetupDialog = [&](platform::DevModeBlock& block) {
      ++dialogs;
      EXPECT_EQ(platform::GetDevModeName(block), "Office");
      platform::SetDevModeOrientation(block, platform::kOrientationLandscape);
      return c.accept;
    };
    // The command counts as handled in all three cases, also when the dialog is cancelled or never
    // opens.
    ASSERT_TRUE(f.view->OnMenuCommand(57606));
    EXPECT_EQ(dialogs, c.dialogs);
    EXPECT_EQ(printer.m_nSelectCalls, c.selects);
    // The last selected block has a meaning only if a selection took place.
    if (c.selects) {
      EXPECT_EQ(platform::GetDevModeName(printer.m_LastSelected), "Office");
      EXPECT_EQ(platform::GetDevModeOrientation(printer.m_LastSelected), platform::kOrientationLandscape);
    }
    // A missing printer is reported with one message; cancelling stays silent.
    EXPECT_EQ(f.recorder.messages.size(), c.installed ? 0u : 1u);
  }
}
