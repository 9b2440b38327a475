// Typed lines run end to end on a CAD view without a window: the command table, the interpreter,
// transparent commands, the prompt's options in the context menu and the fault recovery.
#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "CommandLineSupport.h"
#include "drawing/model/Layer.h"
#include "drawing/model/NameTable.h"
#include "platform/StringTable.h"
#include "shell/CommandCatalog.h"
#include "shell/DiagLog.h"
#include "shell/Globals.h"
#include "shell/SeException.h"

namespace {

// Drives a CAD view through its command line and checks where each step leaves it: the running
// command, its input state, the prompt and the text in the panel. Most lines go through Type,
// which adds the text to the panel's current text and runs the line; a few tests call ParseCommand
// directly with a single keyword. The fixture's two lines, (0,0)-(100,0) and (0,0)-(0,50), are the
// objects to select. Options, aliases and the undo switch outlive a fixture, so the tests that
// change them hold a GlobalsGuard.
const std::string kMoveBase = "Specify base point or [Displacement] <Displacement>: ";
// Compared whole against the last panel line, so the trailing blank counts. The context menu test
// also expects its four options to be read from the bracketed part.
const std::string kZoomPrompt = "Specify window vertices, a zoom factor or [All/Center/Dynamic/Previous]: ";

// A move of everything, waiting for its base point.
void StartMove(CommandLineFixture& f) {
  // The selection must exist before MOVE is typed. With nothing selected, MOVE asks for objects
  // first and would not reach the base point step.
  f.Drawing().SelectAll(true, 0);
  f.Type("MOVE");
  // An ASSERT in this helper returns from the helper alone; the calling test carries on after a
  // failure here.
  ASSERT_EQ(f.view->m_nCommand, CViewCad::CMD_MOVE);
  ASSERT_EQ(f.view->m_nInputState, CViewCad::STATE_MOVE_BASE);
}

// Restores the process-wide switches and options the commands change.
struct GlobalsGuard {
  // The values are copied when the guard is constructed, so it has to be declared before the first
  // change to any of them.
  COptionsData options = g_Options;
  int fullUndo = CViewCad::m_nFullUndoScript;
  std::unordered_map<std::string, std::string> aliases = g_AliasesDlg.m_AliasToCommand;
  // Runs also when a failed ASSERT leaves the test early, so changed globals do not leak into the
  // next test.
  ~GlobalsGuard() {
    g_Options = options;
    CViewCad::m_nFullUndoScript = fullUndo;
    g_AliasesDlg.m_AliasToCommand = aliases;
  }
};

}  // namespace

// With nothing selected, MOVE is parked: its name goes to m_strPendingCommand and the resume state
// marks the wait. AI_SELALL may run in between without losing it, and an empty Enter then starts
// it.
TEST(CommandTable, MoveAsksForObjectsThenStartsAfterEnter) {
  CommandLineFixture f;
  f.Type("MOVE");
  EXPECT_EQ(f.LastLine(),
            "Select objects for moving, then press 'Enter' or 'Esc' to cancel the action....: ");
  // While objects are being chosen no command counts as running; the wait shows in the two fields
  // checked next.
  EXPECT_EQ(f.view->m_nCommand, 0);
  EXPECT_EQ(f.view->m_nResumeState, CViewCad::STATE_PENDING_SELECTION);
  EXPECT_EQ(f.view->m_strPendingCommand, "MOVE");
  f.Type("AI_SELALL");
  EXPECT_EQ(f.Drawing().CountSelected(), 2);
  EXPECT_NE(f.panel.GetPanelText().find("Selected 2 objects\r\nCommand: "), std::string::npos);
  // Here an empty line closes the selection. Without a pending command the same input repeats the
  // last keyword.
  f.Type("");
  EXPECT_EQ(f.view->m_nCommand, CViewCad::CMD_MOVE);
  EXPECT_EQ(f.view->m_nInputState, CViewCad::STATE_MOVE_BASE);
  EXPECT_EQ(f.view->m_nResumeState, 0);
  EXPECT_EQ(f.LastLine(), kMoveBase);
  EXPECT_EQ(f.view->m_strPrompt, kMoveBase);
}

// Esc drops the parked command together with the objects selected for it, so a later Enter has no
// ROTATE to start.
TEST(CommandTable, EscForgetsAPendingSelection) {
  CommandLineFixture f;
  f.Type("ROTATE");
  EXPECT_EQ(f.view->m_strPendingCommand, "ROTATE");
  f.Drawing().SelectAll(true, 0);
  f.Type("ESC");
  EXPECT_EQ(f.view->m_strPendingCommand, "");
  EXPECT_EQ(f.view->m_nResumeState, 0);
  EXPECT_EQ(f.Drawing().CountSelected(), 0);
  EXPECT_NE(f.panel.GetPanelText().find("Action cancelled\r\nCommand: "), std::string::npos);
}

TEST(CommandTable, UndoWithNothingToUndo) {
  CommandLineFixture f;
  // A running command is set by hand to show that U ends it even when there is no step to take
  // back. ParseCommand still reports the keyword as handled.
  f.view->m_nCommand = CViewCad::CMD_ID;
  ASSERT_TRUE(f.view->ParseCommand("U", false));
  EXPECT_NE(f.panel.GetPanelText().find("Impossible to apply the command\r\nCommand: "), std::string::npos);
  EXPECT_EQ(f.view->m_nCommand, 0);
  EXPECT_EQ(f.LastLine(), "Command: ");
  // With a step the name is shown.
  f.doc.GetData()->PushUndo();
  // The name belongs to the step just pushed. U and REDO both show it, so it has to survive the
  // trip from one to the other.
  f.doc.GetData()->m_UndoStack.SetUndoName("Moving 2 objects");
  f.Type("U");
  EXPECT_NE(f.panel.GetPanelText().find("Cancelled: Moving 2 objects"), std::string::npos);
  f.Type("REDO");
  EXPECT_NE(f.panel.GetPanelText().find("Redo: Moving 2 objects"), std::string::npos);
}

// Typed with no command running, a snap keyword toggles its own bit, and the mask in m_Snaps
// follows m_nOSnapKinds. NON clears the object snaps and the other snap switches too.
TEST(CommandTable, SnapSwitchesAndHelp) {
  CommandLineFixture f;
  CViewCad& v = *f.view;
  f.Type("ENDP");
  EXPECT_EQ(v.m_nOSnapKinds, 0x1u);
  EXPECT_EQ(v.m_Snaps.m_nObjectSnapType, 0x1);
  f.Type("ENDP");
  EXPECT_EQ(v.m_nOSnapKinds, 0u);
  EXPECT_EQ(v.m_Snaps.m_nObjectSnapType, 0);
  f.Type("VER");
  f.Type("MID");
  f.Type("NEA");
  // The three bits add up: 0x1000 + 0x80 + 0x2 = 0x1082. ENDP's 0x1 is missing because its second
  // use switched it off.
  EXPECT_EQ(v.m_nOSnapKinds, 0x1082u);
  // Everything is switched on by hand so that the zeros after NON prove that it clears them.
  v.m_Snaps.m_nGridSnap = v.m_Snaps.m_nPolarSnap = v.m_Snaps.m_nSmartPolarSnap = v.m_Snaps.m_nOrtho = 1;
  v.GetDocData()->m_bRasterSnap = true;
  f.Type("NON");
  EXPECT_EQ(v.m_nOSnapKinds, 0u);
  EXPECT_EQ(v.m_Snaps.m_nObjectSnapType, 0);
  EXPECT_EQ(v.m_Snaps.m_nGridSnap + v.m_Snaps.m_nPolarSnap + v.m_Snaps.m_nSmartPolarSnap + v.m_Snaps.m_nOrtho,
            0);
  EXPECT_FALSE(v.GetDocData()->m_bRasterSnap);
  // HELP shows the help page of the command, is not handled and is not remembered.
  std::vector<std::string> pages;
  v.m_FrameHooks.m_fnShowHelp = [&pages](const std::string& page) { pages.push_back(page); };
  EXPECT_EQ(v.ParseCommand("HELP", false), 0);
  EXPECT_EQ(pages.size(), 1u);
  // The remembered name is still the one from before HELP, so repeating a command cannot bring the
  // help page up again.
  EXPECT_EQ(v.m_strCommandName, "NON");
  // ParseCommand wants exactly one upper-case keyword. Splitting a line such as "SNAP A" into
  // words happens before it, in the line interpreter.
  EXPECT_EQ(v.ParseCommand("move", false), 0);
  EXPECT_EQ(v.ParseCommand("MOVE X", false), 0);
}

// A keyword opens a question and the next word answers it, whether it comes on a new line or
// follows on the same one.
TEST(CommandTable, OnOffQuestionsAndGridSpacing) {
  GlobalsGuard guard;
  CommandLineFixture f;
  CViewCad& v = *f.view;
  f.Type("GRID");
  EXPECT_EQ(v.m_nInputState, CViewCad::STATE_ON_OFF);
  EXPECT_EQ(f.LastLine(), "Specify on/off grid mode [ON/OFF] <OFF>: ");
  f.Type("ON");
  EXPECT_EQ(v.m_bShowGrid, 1);
  EXPECT_EQ(v.m_nInputState, 0);
  f.Type("ORTHO");
  f.Type("ON");
  EXPECT_EQ(v.m_Snaps.m_nOrtho, 1);
  f.Type("FULL_UNDO_SCRIPT");
  f.Type("ON");
  EXPECT_EQ(CViewCad::m_nFullUndoScript, 1);
  g_Options.m_dGridSizeX = g_Options.m_dGridSizeY = 10.0;
  f.Type("SNAP");
  EXPECT_EQ(f.LastLine(), "Specify snap spacing or [ON/OFF/Aspect/Rotate/Origin] <10.0000,10.0000>: ");
  // The answer is evaluated as an expression, 2 * 2.5 = 5, and a single value sets both axes.
  f.Type("2*2.5");
  EXPECT_DOUBLE_EQ(g_Options.m_dGridSizeX, 5.0);
  EXPECT_DOUBLE_EQ(g_Options.m_dGridSizeY, 5.0);
  f.Type("SNAP A");
  EXPECT_EQ(f.LastLine(), "Specify X spacing <5.0000>: ");
  f.Type("3");
  // The default shown for Y is still the old 5, although X has just been given as 3: each axis
  // keeps its own value.
  EXPECT_EQ(f.LastLine(), "Specify Y spacing <5.0000>: ");
  f.Type("4");
  EXPECT_DOUBLE_EQ(g_Options.m_dGridSizeX, 3.0);
  EXPECT_DOUBLE_EQ(g_Options.m_dGridSizeY, 4.0);
  f.Type("SNAP R");
  // Degrees and minutes: 30 + 30/60 = 30.5 degrees, stored in radians as about 0.5323.
  f.Type("30D30'");
  EXPECT_NEAR(g_Options.m_dGridAngle, 30.5 * std::numbers::pi / 180, 1e-12);
  f.Type("SNAP ON");
  EXPECT_EQ(v.m_Snaps.m_nGridSnap, 1);
  // Ortho was switched on by the ORTHO answer further up; it is expected to be off once the grid
  // snap is on.
  EXPECT_EQ(v.m_Snaps.m_nOrtho, 0);
  EXPECT_EQ(v.m_nCommand, 0);
}

TEST(Interpreter, EmptyEnterRepeatsTheLastKeywordEchoed) {
  CommandLineFixture f;
  f.Type("ZOOM");
  EXPECT_EQ(f.LastLine(), kZoomPrompt);
  f.Type("A");
  EXPECT_EQ(f.view->m_nCommand, 0);
  // The line before this one was "A", an answer and not a command, so Enter repeats ZOOM.
  f.Type("");
  EXPECT_EQ(f.view->m_nCommand, CViewCad::CMD_ZOOM);
  EXPECT_NE(f.panel.GetPanelText().rfind("Command: ZOOM\r\n" + kZoomPrompt), std::string::npos);
}

TEST(Interpreter, AliasesWhileACommandRuns) {
  GlobalsGuard guard;
  // Both entries go into the process-wide alias table, which the guard puts back.
  g_AliasesDlg.m_AliasToCommand["D"] = "DIST";
  g_AliasesDlg.m_AliasToCommand["ZZZ"] = "ZOOM";
  CommandLineFixture f;
  StartMove(f);
  // One letter stays an option of the running move; three letters resolve.
  f.Type("D");
  EXPECT_EQ(f.view->m_nCommand, CViewCad::CMD_MOVE);
  f.Type("ZZZ");
  EXPECT_EQ(f.view->m_nCommand, CViewCad::CMD_ZOOM);
  EXPECT_TRUE(f.view->m_bTransparent);
  // Two levels are open. The first Esc ends the transparent zoom and returns to the move, the
  // second ends the move.
  f.Type("ESC");
  f.Type("ESC");
  EXPECT_EQ(f.view->m_nCommand, 0);
  // With no command running, one letter is enough for an alias, so the same D now starts DIST.
  f.Type("D");
  EXPECT_EQ(f.view->m_nCommand, CViewCad::CMD_DIST);
}

TEST(Interpreter, BlanksEnterAndTheEnterWord) {
  CommandLineFixture f;
  // Two blanks make an empty word: Enter, which repeats ENDP.
  f.Type("ENDP  LWEIGHT_T");
  // ENDP takes bit 0x1 from 0 to 1 and the repeated ENDP takes it back to 0. With a single blank,
  // below, ENDP runs once and the bit stays.
  EXPECT_EQ(f.view->m_nOSnapKinds, 0u);
  EXPECT_EQ(f.view->m_bApplyLineweight, 0);
  f.Type("ENDP LWEIGHT_T");
  EXPECT_EQ(f.view->m_nOSnapKinds, 1u);
  EXPECT_EQ(f.view->m_bApplyLineweight, 1);
  // ENTER first with no command ends the line.
  f.Type("ENTER ZOOM");
  EXPECT_EQ(f.view->m_nCommand, 0);
  // With a command running it is Enter: the zoom takes it as its factor and ends.
  f.Type("ZOOM");
  f.Type("ENTER");
  EXPECT_EQ(f.view->m_nCommand, 0);
  // A word nobody uses ends the line without a message.
  f.Type("XYZZY ZOOM");
  EXPECT_EQ(f.view->m_nCommand, 0);
  EXPECT_TRUE(f.recorder.messages.empty());
}

TEST(Interpreter, TypedPointsReachThePointEntry) {
  CommandLineFixture f;
  StartMove(f);
  // Stands in for a base point already given: @ counts from it, so @10,0 is (100 + 10, 100 + 0) =
  // (110, 100).
  f.view->m_ptBase = CPoint2D(100, 100);
  f.Type("@10,0");
  // A typed point is handed over in the same press fields that the view's point entry works from.
  EXPECT_TRUE(f.view->m_bPressArmed);
  EXPECT_DOUBLE_EQ(f.view->m_ptPress.x, 110);
  EXPECT_DOUBLE_EQ(f.view->m_ptPress.y, 100);
  // A point whose expression fails is refused: no point, no command, the move goes on with its
  // prompt.
  f.view->m_bPressArmed = 0;
  // The x part, "5+", lacks its second operand. The flag was cleared beforehand because the point
  // from @10,0 had left it set.
  f.Type("5+,3");
  EXPECT_FALSE(f.view->m_bPressArmed);
  EXPECT_EQ(f.recorder.messages.size(), 1u);
  EXPECT_EQ(f.view->m_nCommand, CViewCad::CMD_MOVE);
  EXPECT_NE(f.view->m_strPrompt, "");
  EXPECT_EQ(f.LastLine(), f.view->m_strPrompt);
}

TEST(Transparent, ZoomDuringAMoveReturnsToIt) {
  CommandLineFixture f;
  StartMove(f);
  // Leaves the scale the fixture fitted, so ZOOM A starts from a different view.
  f.view->ZoomBy(8.0, false);
  f.Type("ZOOM");
  EXPECT_EQ(f.view->m_nCommand, CViewCad::CMD_ZOOM);
  EXPECT_EQ(f.view->m_nInputState, CViewCad::STATE_ZOOM);
  EXPECT_TRUE(f.view->m_bTransparent);
  f.Type("A");
  const CExtents2D visible = f.view->GetVisibleWorldRect();
  // The view has to contain 0..100 x 0..50. Bounds are compared with inequalities because the
  // window is 200 x 150 and the drawing twice as wide as high: at 2 pixels per unit the width fits
  // exactly and 75 units of height are visible.
  EXPECT_LE(visible.left, 0.0);
  EXPECT_GE(visible.right, 100.0);
  EXPECT_LE(visible.bottom, 0.0);
  EXPECT_GE(visible.top, 50.0);
  EXPECT_EQ(f.view->m_nCommand, CViewCad::CMD_MOVE);
  EXPECT_EQ(f.view->m_nInputState, CViewCad::STATE_MOVE_BASE);
  // The mark must go when the zoom ends, or the next Esc or keyword would be taken as belonging to
  // an inner command.
  EXPECT_FALSE(f.view->m_bTransparent);
  EXPECT_EQ(f.LastLine(), kMoveBase);
}

TEST(Transparent, GridDuringAMove) {
  CommandLineFixture f;
  StartMove(f);
  // An unusual base point, overwritten while GRID is asking. Finding 7 again after Esc proves that
  // the move's state was saved at the start of the inner command and restored at its end.
  f.view->m_ptBase = CPoint2D(7, 8);
  f.Type("GRID");
  EXPECT_EQ(f.view->m_nInputState, CViewCad::STATE_ON_OFF);
  f.view->m_ptBase = CPoint2D(0, 0);
  f.Type("ESC");
  EXPECT_EQ(f.view->m_nCommand, CViewCad::CMD_MOVE);
  EXPECT_EQ(f.view->m_nInputState, CViewCad::STATE_MOVE_BASE);
  EXPECT_EQ(f.view->m_ptBase.x, 7);
  EXPECT_EQ(f.LastLine(), kMoveBase);
  // Esc on the inner question leaves the move's selection alone, unlike Esc with no inner command
  // open.
  EXPECT_EQ(f.Drawing().CountSelected(), 2);
  f.Type("GRID");
  f.Type("ON");
  EXPECT_EQ(f.view->m_bShowGrid, 1);
  EXPECT_EQ(f.view->m_nInputState, CViewCad::STATE_MOVE_BASE);
  // A second transparent word meanwhile is not transparent: ZOOM answers the ON/OFF question.
  f.Type("GRID");
  f.Type("ZOOM");
  EXPECT_EQ(f.view->m_bShowGrid, 1);
  EXPECT_EQ(f.view->m_nCommand, CViewCad::CMD_MOVE);
  EXPECT_EQ(f.view->m_nInputState, CViewCad::STATE_MOVE_BASE);
  // Drawing aids keep the move and show its prompt again.
  f.Type("MID");
  // During a command a snap keyword changes the mask in m_Snaps alone; the lasting m_nOSnapKinds
  // stays 0. That is why the mask is back to 0 once Esc has ended the move.
  EXPECT_EQ(f.view->m_Snaps.m_nObjectSnapType, 0x2);
  EXPECT_EQ(f.view->m_nOSnapKinds, 0u);
  EXPECT_EQ(f.LastLine(), kMoveBase);
  f.Type("ESC");
  EXPECT_EQ(f.view->m_nCommand, 0);
  EXPECT_EQ(f.view->m_Snaps.m_nObjectSnapType, 0);
}

// The menu has no list of its own for the options: they are cut from the brackets of the current
// prompt, and choosing one types its keys into the panel.
TEST(ContextMenu, OptionsOfThePrompt) {
  CommandLineFixture f;
  f.Type("ZOOM");
  std::vector<CViewCad::SContextOption> options = f.view->GetPromptOptions();
  ASSERT_EQ(options.size(), 4u);
  const char* texts[] = {"All", "Center", "Dynamic", "Previous"};
  const char* keys[] = {"A", "C", "D", "P"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(options[i].text, texts[i]);
    EXPECT_EQ(options[i].keys, keys[i]);
  }
  // Choosing All types A and runs it.
  std::vector<std::pair<unsigned, std::string>> shown;
  // Takes the place of the popup: it keeps the items it is given and returns the id of the chosen
  // one.
  f.view->m_fnTrackContextMenu = [&](const std::vector<std::pair<unsigned, std::string>>& items, int, int) {
    shown = items;
    return 33246u;
  };
  f.view->ShowContextMenu(10, 10);
  ASSERT_EQ(shown.size(), 4u);
  // Ids count up from 33246 in prompt order, so the fourth option has 33246 + 3 = 33249.
  EXPECT_EQ(shown[3], std::make_pair(33249u, std::string("Previous")));
  EXPECT_EQ(f.view->m_nCommand, 0);
  EXPECT_NE(f.panel.GetPanelText().find(kZoomPrompt + "A\r\n"), std::string::npos);
  f.Type("SNAP");
  options = f.view->GetPromptOptions();
  ASSERT_EQ(options.size(), 5u);
  // The keys are the capitals of the option: ON stays whole, while All gives A.
  EXPECT_EQ(options[0].keys, "ON");
  EXPECT_EQ(options[1].keys, "OFF");
  f.panel.Prompt("Pick [A/B/C/D/E/F/G/H/I/J/K/L]", true, 1000);
  // Twelve options are offered and ten come back, the upper limit of the list.
  EXPECT_EQ(f.view->GetPromptOptions().size(), 10u);
  f.panel.Prompt("No options here", true, 1000);
  EXPECT_TRUE(f.view->GetPromptOptions().empty());
  f.panel.Prompt("Backwards ] [A/B", true, 1000);
  // A closing bracket ahead of the opening one gives no options, just like a prompt without
  // brackets.
  EXPECT_TRUE(f.view->GetPromptOptions().empty());
}

TEST(FaultRecovery, TwoFaultsInAMinuteGiveOneReport) {
  CommandLineFixture f;
  // The time of the last report is static and outlives the fixture, so it is zeroed here and again
  // at the end.
  CDiagLog::m_tLastReport = 0;
  f.recorder.QueueAnswer(platform::IDOK);
  f.recorder.QueueAnswer(platform::IDNO);
  // The panel faults once when it is asked to show a prompt ending in the text.
  std::string faultOn;
  f.panel.m_fnShowText = [&](const std::string& text) {
    // The test for empty is needed because any text ends with an empty string, which would make
    // every prompt fault.
    if (!faultOn.empty() && text.ends_with(faultOn)) {
      // Cleared before the throw, so that the prompts shown during recovery do not fault again.
      faultOn.clear();
      throw CSeException(kExceptionAccessViolation, nullptr);
    }
  };
  // With objects selected MOVE goes straight to its base point prompt, the text the fault waits
  // for.
  f.Drawing().SelectAll(true, 0);
  faultOn = kMoveBase;
  f.Type("MOVE");
  EXPECT_EQ(f.view->m_nCommand, 0);
  EXPECT_EQ(f.LastLine(), "Command: ");
  faultOn = kZoomPrompt;
  f.Type("ZOOM");
  EXPECT_EQ(f.view->m_nCommand, 0);
  EXPECT_EQ(f.view->m_nInputState, 0);
  // Two faults have happened by now, yet the report message was shown once. The third fault,
  // below, leaves the count at 1.
  EXPECT_EQ(f.Count(platform::LoadString(63916)), 1);
  // A fault inside a transparent zoom resumes the move.
  faultOn = kZoomPrompt;
  StartMove(f);
  f.Type("ZOOM");
  EXPECT_EQ(f.view->m_nCommand, CViewCad::CMD_MOVE);
  EXPECT_EQ(f.view->m_nInputState, CViewCad::STATE_MOVE_BASE);
  EXPECT_EQ(f.Count(platform::LoadString(63916)), 1);
  CDiagLog::m_tLastReport = 0;
}

TEST(CommandState, NoCurrentLayerCancelsEveryStep) {
  CommandLineFixture f;
  // An empty table has no current layer. Even ZOOM, which draws nothing, is then cancelled.
  f.Drawing().GetLayerTable()->RemoveAll();
  f.Type("ZOOM");
  EXPECT_EQ(f.view->m_nCommand, 0);
  EXPECT_NE(f.panel.GetPanelText().find("Action cancelled"), std::string::npos);
}

TEST(CommandState, LockedLayerRefusesMoveOnceButNotDist) {
  CommandLineFixture f;
  f.Drawing().GetLayerTable()->GetCurrentLayer()->m_bLock = 1;
  f.Drawing().SelectAll(true, 0);
  f.Type("MOVE");
  EXPECT_EQ(f.view->m_nCommand, 0);
  // One message for the whole selection, not one per object.
  EXPECT_EQ(f.Count(platform::LoadString(63302)), 1);
  EXPECT_EQ(f.Drawing().CountSelected(), 0);
  // Selected again because the refused MOVE dropped the selection.
  f.Drawing().SelectAll(true, 0);
  f.Type("DIST");
  EXPECT_EQ(f.view->m_nCommand, CViewCad::CMD_DIST);
  EXPECT_EQ(f.LastLine(), "Specify first point: ");
  EXPECT_EQ(f.Count(platform::LoadString(63302)), 1);
  EXPECT_TRUE(f.view->IsEntityLayerLocked(f.Drawing().GetAt(f.Drawing().GetSize() - 1)->GetId()));
  // An id that belongs to no entity is answered as locked. The two calls together add one message,
  // from 1 to 2.
  EXPECT_TRUE(f.view->IsEntityLayerLocked(-5));
  EXPECT_EQ(f.Count(platform::LoadString(63302)), 2);
}

TEST(CommandState, CommitStepNamesTheUndoStep) {
  GlobalsGuard guard;
  CommandLineFixture f;
  CDocCadData& data = *f.doc.GetData();
  const int steps = data.m_UndoStack.GetUndoCount();
  // The first text goes to the panel and the second becomes the name of the undo step.
  f.view->CommitStep("Moved 2 objects", "Moving 2 objects", true);
  EXPECT_EQ(data.m_UndoStack.GetUndoCount(), steps + 1);
  EXPECT_EQ(data.m_UndoStack.GetUndoName(), "Moving 2 objects");
  EXPECT_TRUE(data.IsModified());
  EXPECT_EQ(f.LastLine(), "Moved 2 objects");
  // A script with FULL_UNDO_SCRIPT on records no step per command.
  f.view->m_bInScript = 1;
  CViewCad::m_nFullUndoScript = 1;
  f.view->CommitStep("Moved 1 objects", "Moving 1 objects", false);
  EXPECT_EQ(data.m_UndoStack.GetUndoCount(), steps + 1);
  EXPECT_EQ(data.m_UndoStack.GetUndoName(), "Moving 2 objects");
  // The panel still shows the earlier text, so the call within the script adds no line either.
  EXPECT_EQ(f.LastLine(), "Moved 2 objects");
}

TEST(StateAnswers, ZoomFactorCentreAndHeight) {
  CommandLineFixture f;
  CViewCad& v = *f.view;
  v.ZoomExtents();
  const double width = v.GetVisibleWorldRect().Width();
  // Gives ZOOM P a rectangle to return to.
  v.m_Viewport.m_ZoomHistory.Push(v.GetVisibleWorldRect());
  f.Type("ZOOM 2");
  // Factor 2 should halve the width; 0.3 to 0.7 of it leaves room for rounding to the view's
  // scale.
  EXPECT_LT(v.GetVisibleWorldRect().Width(), width * 0.7);
  EXPECT_GT(v.GetVisibleWorldRect().Width(), width * 0.3);
  EXPECT_EQ(v.m_nCommand, 0);
  // P goes back through the zoom history.
  f.Type("ZOOM P");
  EXPECT_GT(v.GetVisibleWorldRect().Width(), width * 0.9);
  // A coordinate pair leaves text unread as a factor: refused, never a window corner nor a zoom
  // by its first number.
  f.Type("ZOOM");
  const double before = v.GetVisibleWorldRect().Width();
  f.Type("10,20");
  EXPECT_EQ(v.m_nCommand, CViewCad::CMD_ZOOM);
  EXPECT_FALSE(v.m_bPressArmed);
  EXPECT_EQ(v.GetVisibleWorldRect().Width(), before);
  // The step stays: a plain factor then zooms.
  f.Type("10");
  EXPECT_EQ(v.m_nCommand, 0);
  f.Type("ZOOM C");
  EXPECT_EQ(v.m_nInputState, CViewCad::STATE_ZOOM_CENTER);
  EXPECT_EQ(f.LastLine(), "Specify central point of zoom: ");
  // The centre comes from a click; the height is typed.
  v.m_ptZoomCenter = CPoint2D(50, 25);
  // Moves on to the height step by hand, as the click that gives the centre would.
  v.m_nInputState = CViewCad::STATE_ZOOM_HEIGHT;
  // Evaluated to 20, the height in world units that is to be visible around (50, 25).
  f.Type("4*5");
  const CExtents2D r = v.GetVisibleWorldRect();
  EXPECT_NEAR(r.Height(), 20, 1);
  EXPECT_NEAR((r.top + r.bottom) / 2, 25, 1);
  EXPECT_NEAR((r.left + r.right) / 2, 50, 1);
  EXPECT_EQ(v.m_nCommand, 0);
}
