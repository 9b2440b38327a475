// The CAD menu's command table on a view without a window: keyword hand-offs, toggles, drawing
// aids, help topics, toolbar hooks and the update handler with the Undo and Redo texts.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "CommandLineSupport.h"
#include "cad/view/CommandTable.h"
#include "cad/view/MenuCommands.h"
#include "documents/UndoStack.h"
#include "drawing/model/PrintSheet.h"
#include "shell/Globals.h"

namespace {

// Sends menu ids to the view through OnMenuCommand and asks OnUpdateCommand, by the same ids, how
// the items should look. The first changes the command state, the snap switches, the document or
// the global options; the second only fills a SCommandUpdate, where an empty field means that the
// item is left as it is. Whatever needs the frame, such as help, toolbars or the stored language,
// goes through function hooks that a test fills with lambdas, so no window is needed.
const std::string kMoveBase = "Specify base point or [Displacement] <Displacement>: ";

SCommandUpdate Update(CViewCad& view, unsigned id) {
  SCommandUpdate u;
  u.id = id;
  view.OnUpdateCommand(u);
  return u;
}

// An item without a check answer counts as unchecked here; a test that must tell the two apart
// reads the optional field from Update instead.
bool Checked(CViewCad& view, unsigned id) { return Update(view, id).checked.value_or(false); }

CPoint2D End(const CCadEntity& e, int end) {
  CPoint2D p;
  // A missing end point marks the test as failed but does not stop it; the caller still gets the
  // default point.
  EXPECT_TRUE(e.GetEndPointPt(end, &p));
  return p;
}

struct MenuFixture : CommandLineFixture {
  // Undo has to start disabled for the tests that read its text, so nothing may be left over from
  // building the drawing.
  MenuFixture() { doc.GetData()->DiscardPendingUndo(); }
  // n = 0 is the last entity but one and n = 1 the last. The tests below add no entities, so both
  // stay where they are.
  CCadEntity& Line(int n) { return *Drawing().GetAt(Drawing().GetSize() - 2 + n); }
  bool PanelHas(const std::string& text) const {
    return panel.GetPanelText().find(text) != std::string::npos;
  }
  // Copied before the constructor's body runs and written back by the destructor, because toggles
  // such as 33818 change the global options, which would otherwise carry over into later tests.
  COptionsData options = g_Options;
  ~MenuFixture() { g_Options = options; }
};

}  // namespace

TEST(MenuCommands, TableHoldsEachIdOnceAndEveryKeywordRowNamesATypedCommand) {
  std::set<unsigned> ids;
  for (const SMenuCommandRow& row : MenuCommandRows()) {
    EXPECT_TRUE(ids.insert(row.id).second) << row.id;
    const bool handsOff = row.form == EMenuForm::kEchoed || row.form == EMenuForm::kDirect;
    // Holds in both directions: a row that hands off to the command line must have a keyword, and
    // any other row must not have one.
    EXPECT_EQ(handsOff, row.keyword != nullptr) << row.id;
    EXPECT_TRUE(row.form != EMenuForm::kAction || row.action) << row.id;
  }
  // The buttons of the CAD toolbars are all in the table (combo placeholders aside).
  for (unsigned id :
       {33235u, 33233u, 33234u, 33152u, 33227u, 33142u, 33794u, 32807u, 32808u, 32817u, 33198u, 33202u,
        33682u, 34046u, 57607u, 57609u, 33586u, 33811u, 34071u, 33895u, 33894u, 33896u, 33692u, 33150u,
        33238u, 33239u, 33848u, 33857u, 33862u, 33717u, 33882u, 33210u, 33211u, 33756u, 33788u, 33158u,
        33159u, 33758u, 33165u, 33166u, 33757u, 33729u, 33749u, 33751u, 33742u, 33748u})
    EXPECT_NE(FindMenuCommand(id), nullptr) << id;
  EXPECT_EQ(FindMenuCommand(33848)->form, EMenuForm::kEchoed);
  EXPECT_STREQ(FindMenuCommand(33848)->keyword, "MOVE");
  EXPECT_EQ(FindMenuCommand(33227)->form, EMenuForm::kDirect);
}

TEST(MenuCommands, ModifyMoveWritesTheKeywordAndAsksTheBasePoint) {
  MenuFixture f;
  // With objects already selected, MOVE skips asking for them and goes straight to its base point.
  f.Drawing().SelectAll(true, 0);
  ASSERT_TRUE(f.view->OnMenuCommand(33848));
  EXPECT_TRUE(f.PanelHas("Command: MOVE\r\n"));
  EXPECT_EQ(f.view->m_nCommand, CViewCad::CMD_MOVE);
  EXPECT_EQ(f.view->m_nInputState, CViewCad::STATE_MOVE_BASE);
  EXPECT_EQ(f.LastLine(), kMoveBase);
}

TEST(MenuCommands, EditRedoWritesRedoAndRedoesTheLastUndoneStep) {
  MenuFixture f;
  f.Drawing().SelectAll(true, 0);
  f.view->MoveSelection(10, 0);
  f.view->ResetCommand(false, false, false, true);
  f.view->ParseCommand("U", false);
  // The line's end goes from 100 to 110 with the move and back to 100 with U. Without this check,
  // the 110 after the redo could simply mean that the undo did nothing.
  ASSERT_NEAR(End(f.Line(0), 1).x, 100, 1e-9);
  ASSERT_TRUE(f.view->OnMenuCommand(33227));
  EXPECT_TRUE(f.PanelHas("REDO"));
  EXPECT_NEAR(End(f.Line(0), 1).x, 110, 1e-9);
  EXPECT_FALSE(f.doc.GetData()->m_UndoStack.CanRedo());
}

TEST(MenuCommands, UndoAndRedoTextsFollowTheStack) {
  MenuFixture f;
  SCommandUpdate undo = Update(*f.view, 33152);
  EXPECT_EQ(undo.enabled, false);
  // The part after the tab is the shortcut; it stays at the end when a step's name is put into the
  // text, as below.
  EXPECT_EQ(undo.text, "Undo\tCtrl+Z");
  EXPECT_EQ(Update(*f.view, 33227).text, "Redo\tCtrl+Y");
  f.Line(0).SetSelected(true, 0);
  f.view->MoveSelection(5, 5);
  undo = Update(*f.view, 33152);
  EXPECT_EQ(undo.enabled, true);
  EXPECT_EQ(undo.text, "Undo: Moving 1 objects\tCtrl+Z");
  // Undoing moves the step's name from the Undo text to the Redo text.
  f.view->ParseCommand("U", false);
  const SCommandUpdate redo = Update(*f.view, 33227);
  EXPECT_EQ(redo.enabled, true);
  EXPECT_EQ(redo.text, "Redo: Moving 1 objects\tCtrl+Y");
}

TEST(MenuCommands, UpdateLeavesFieldsTheRuleDoesNotSet) {
  MenuFixture f;
  const SCommandUpdate move = Update(*f.view, 33848);
  // MOVE's item has no rule of its own, so all three fields stay empty.
  EXPECT_FALSE(move.enabled || move.checked || move.text);
  const SCommandUpdate grid = Update(*f.view, 33156);
  EXPECT_FALSE(grid.enabled.has_value());
  EXPECT_TRUE(grid.checked.has_value());
  // An id without a rule gets no answer either, rather than an unchecked one.
  EXPECT_FALSE(Update(*f.view, 40000).checked.has_value());
}

TEST(MenuCommands, SelectionRulesSkipPrintSheets) {
  MenuFixture f;
  EXPECT_EQ(Update(*f.view, 33233).enabled, false);
  EXPECT_EQ(Update(*f.view, 34071).enabled, false);
  f.Line(1).SetSelected(true, 0);
  EXPECT_EQ(Update(*f.view, 33233).enabled, true);
  EXPECT_EQ(Update(*f.view, 33751).enabled, true);
  EXPECT_EQ(Update(*f.view, 34071).enabled, true);
}

TEST(MenuCommands, EndPointTwiceLeavesTheMaskAndNoneClearsEveryAid) {
  MenuFixture f;
  f.view->m_Snaps.m_nObjectSnapType = 0x2;
  f.view->m_nOSnapKinds = 0x2;
  // This item flips bit 0x1: 0x2 becomes 0x3 and the second run brings back 0x2. The mask is kept
  // both in the switches and in m_nOSnapKinds, so both must follow, and the other bit, shown by
  // 33159, must survive.
  f.view->OnMenuCommand(33788);
  EXPECT_EQ(f.view->m_Snaps.m_nObjectSnapType, 0x3);
  EXPECT_EQ(f.view->m_nOSnapKinds, 0x3u);
  EXPECT_TRUE(Checked(*f.view, 33788));
  f.view->OnMenuCommand(33788);
  EXPECT_EQ(f.view->m_Snaps.m_nObjectSnapType, 0x2);
  EXPECT_FALSE(Checked(*f.view, 33788));
  EXPECT_TRUE(Checked(*f.view, 33159));

  int barRefreshes = 0;
  f.view->m_fnUpdateDrawAidsBar = [&] { ++barRefreshes; };
  f.view->m_Snaps.m_nGridSnap = f.view->m_Snaps.m_nOrtho = 1;
  // Set to 1 to show that 33166 does not touch it, while the snap kinds and the raster snap are
  // cleared.
  f.view->m_Snaps.m_nSmartPolarSnap45 = 1;
  f.doc.GetData()->m_bRasterSnap = true;
  // This item is itself a check mark: off while aids are on, and on once they have been cleared.
  EXPECT_FALSE(Checked(*f.view, 33166));
  f.view->OnMenuCommand(33166);
  EXPECT_TRUE(Checked(*f.view, 33166));
  EXPECT_EQ(f.view->m_nOSnapKinds, 0u);
  EXPECT_FALSE(f.doc.GetData()->m_bRasterSnap);
  EXPECT_EQ(f.view->m_Snaps.m_nObjectSnap, 1);
  EXPECT_EQ(f.view->m_Snaps.m_nSmartPolarSnap45, 1);
  EXPECT_EQ(barRefreshes, 1);
}

TEST(MenuCommands, OrthoAndGridSnapExcludeEachOther) {
  MenuFixture f;
  CSnapSwitches& s = f.view->m_Snaps;
  s.m_nGridSnap = 1;
  s.m_nOrtho = 0;
  f.view->OnMenuCommand(33756);
  EXPECT_EQ(s.m_nOrtho, 1);
  EXPECT_EQ(s.m_nGridSnap, 0);
  EXPECT_TRUE(Checked(*f.view, 33756));
  // All three are turned on by hand so that switching the grid on has something to clear besides
  // ortho.
  s.m_nPolarSnap = s.m_nSmartPolarSnap = s.m_nReservedSnap = 1;
  f.view->OnMenuCommand(33210);
  EXPECT_EQ(s.m_nGridSnap, 1);
  EXPECT_EQ(s.m_nOrtho, 0);
  EXPECT_EQ(s.m_nPolarSnap, 0);
  EXPECT_EQ(s.m_nSmartPolarSnap, 0);
  EXPECT_EQ(s.m_nReservedSnap, 0);
  // Polar on clears grid and ortho and the polar aid state.
  f.view->m_bPolarSnapped = 1;
  f.view->OnMenuCommand(33211);
  EXPECT_EQ(s.m_nPolarSnap, 1);
  EXPECT_EQ(s.m_nGridSnap, 0);
  EXPECT_EQ(f.view->m_bPolarSnapped, 0);
  // Off again keeps the others as they are.
  s.m_nGridSnap = 1;
  f.view->OnMenuCommand(33211);
  EXPECT_EQ(s.m_nPolarSnap, 0);
  EXPECT_EQ(s.m_nGridSnap, 1);
}

TEST(MenuCommands, TilingGridShowsThePrintArea) {
  MenuFixture f;
  f.view->m_bShowPrintArea = f.view->m_bShowTiling = 0;
  // The link works one way: turning tiling on also turns the print area on, but turning tiling off
  // leaves the print area shown.
  f.view->OnMenuCommand(34045);
  EXPECT_EQ(f.view->m_bShowTiling, 1);
  EXPECT_EQ(f.view->m_bShowPrintArea, 1);
  EXPECT_TRUE(Checked(*f.view, 34042));
  f.view->OnMenuCommand(34045);
  EXPECT_EQ(f.view->m_bShowTiling, 0);
  EXPECT_EQ(f.view->m_bShowPrintArea, 1);
}

TEST(MenuCommands, TogglesInvertTheirMemberOrOption) {
  MenuFixture f;
  struct Case {
    unsigned id;
    // Reads the toggled value afresh at each call, so one loop can cover members of the view, the
    // document and the global options.
    std::function<int()> value;
  };
  const std::vector<Case> cases = {
      {33143, [&] { return f.view->m_bShowCadObjects; }},
      {33156, [&] { return f.view->m_bShowGrid; }},
      {33810, [&] { return f.view->m_bApplyLineweight; }},
      {33818, [] { return g_Options.m_nShowCursorTooltip; }},
      {33816, [] { return g_Options.m_nShowReferenceLines; }},
      {33819, [&] { return static_cast<int>(f.view->m_ScreenContext.m_bRenderHatches); }},
      {33820, [&] { return f.view->m_bShowOrigin; }},
      {33683, [&] { return static_cast<int>(f.doc.GetData()->m_bSyncViews); }},
  };
  for (const Case& c : cases) {
    // Reduced to 0 or 1 so that the comparison with !before works whatever non-zero number a flag
    // holds.
    const int before = c.value() != 0;
    f.view->OnMenuCommand(c.id);
    EXPECT_EQ(c.value() != 0, !before) << c.id;
    EXPECT_EQ(Checked(*f.view, c.id), !before) << c.id;
  }
}

TEST(MenuCommands, HelpOpensTheRunningCommandsTopic) {
  MenuFixture f;
  std::vector<std::string> pages;
  f.view->m_FrameHooks.m_fnShowHelp = [&](const std::string& page) { pages.push_back(page); };
  // No command is running yet, so the page name is empty; with MOVE running, the same item gives
  // "ACR.MOVE.htm".
  f.view->OnMenuCommand(57670);
  f.Drawing().SelectAll(true, 0);
  f.view->OnMenuCommand(33848);
  f.view->OnMenuCommand(57670);
  EXPECT_EQ(pages, (std::vector<std::string>{"", "ACR.MOVE.htm"}));
  EXPECT_EQ(HelpPageOfCommand("AI_SELALL"), "ACR.AI_SELALL.htm");
  // Only keywords of the command table name a page.
  EXPECT_EQ(HelpPageOfCommand("../MOVE"), "");
  EXPECT_EQ(HelpPageOfCommand(""), "");
}

TEST(MenuCommands, ToolbarCommandsGoThroughTheFrame) {
  MenuFixture f;
  std::vector<std::pair<int, int>> calls;
  // Only bar 278 is stored as shown. That is why 33692 makes no call, while 33748 does not find
  // 325 here and asks for it with mode 1.
  std::set<int> stored{278};
  f.view->m_FrameHooks.m_fnSetToolBar = [&](int bar, int mode) { calls.emplace_back(bar, mode); };
  f.view->m_FrameHooks.m_fnToolBarStoredShown = [&](int bar) { return stored.count(bar) > 0; };
  // The answer is the same for every bar, so it cannot be what makes 33693 checked and 33747
  // unchecked below.
  f.view->m_FrameHooks.m_fnToolBarVisible = [](int) { return true; };
  f.view->OnMenuCommand(33716);
  f.view->OnMenuCommand(33692);  // main toolbar stored shown: nothing
  f.view->OnMenuCommand(33748);  // format toolbar stored hidden: shown
  EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{294, -1}, {325, 1}}));
  EXPECT_TRUE(Checked(*f.view, 33693));
  EXPECT_FALSE(Checked(*f.view, 33747));
  EXPECT_TRUE(g_bDrawCursor);
}

TEST(MenuCommands, LanguageItemsFollowTheStoredCode) {
  MenuFixture f;
  // Without the hook the stored language is unknown, and the item is left as it is.
  EXPECT_FALSE(Update(*f.view, 32889).enabled.has_value());
  f.view->m_FrameHooks.m_fnStoredLanguage = [] { return 1; };
  // The language in use is checked and disabled, so it cannot be chosen again; the other one is
  // the reverse.
  EXPECT_EQ(Update(*f.view, 32889).enabled, false);
  EXPECT_EQ(Update(*f.view, 32889).checked, true);
  EXPECT_EQ(Update(*f.view, 32888).enabled, true);
  EXPECT_EQ(Update(*f.view, 32888).checked, false);
  // The view does not handle the language item even though it is enabled: false tells the caller
  // so.
  EXPECT_FALSE(f.view->OnMenuCommand(32888));
}

TEST(MenuCommands, PrintRulesFollowTheChosenSheet) {
  MenuFixture f;
  // No sheet is chosen with id 0, so both print items are off.
  f.view->m_ScreenContext.m_nPrintSheetId = 0;
  EXPECT_EQ(Update(*f.view, 57607).enabled, false);
  EXPECT_EQ(Update(*f.view, 57609).enabled, false);
  CCadEntity* sheet = nullptr;
  // Stops at the first print area found. The assertion after the loop matters because the pointer
  // is used right away.
  for (int i = 0; i < f.Drawing().GetSize() && !sheet; ++i)
    if (f.Drawing().GetAt(i)->GetType() == KIND_PRINT_AREA) sheet = f.Drawing().GetAt(i);
  ASSERT_NE(sheet, nullptr);
  f.view->m_ScreenContext.m_nPrintSheetId = sheet->GetId();
  EXPECT_EQ(Update(*f.view, 57607).enabled, true);
  EXPECT_EQ(Update(*f.view, 34046).enabled, true);
  EXPECT_EQ(Update(*f.view, 57609).enabled, true);
  // The sheet is still chosen, but printing to raster is enough to turn 57609 off.
  sheet->GetPrintSheet()->m_bPrintToRaster = 1;
  EXPECT_EQ(Update(*f.view, 57609).enabled, false);
}
