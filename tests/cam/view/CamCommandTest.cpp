// The CAM view's commands through its command line: the keyword table, the typed answers of the
// states, clicks and typed points, the transforms with the entities' CAM data, the actions, the
// recovery after a fault and the exchange file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "CamCommandLineInput.h"
#include "cad/view/ViewCad.h"
#include "cam/document/DocCamData.h"
#include "cam/view/CamCommand.h"
#include "cam/view/DocCam.h"
#include "cam/view/ViewCam.h"
#include "cam/view/ViewCam_EditPanel.h"
#include "documents/DocCadData.h"
#include "documents/TransformSelection.h"
#include "drawing/model/CurveCamData.h"
#include "platform/MessageRecorder.h"
#include "platform/StringTable.h"
#include "shell/DiagLog.h"
#include "shell/Globals.h"
#include "shell/SeException.h"
#include "support/ScopedValue.h"
#include "support/TestSupport.h"
#include "support/ViewTestSupport.h"

using namespace cam_command;

namespace {

// A CAM document (millimetres unless said) with three lines, a view and its command line; the
// exchange file lives in a scratch shared folder. The options come back at the end.
struct CamFixture {
  // The order of the set-up matters: the project comes first, then the lines, then the pending
  // undo is dropped, and the view opens last on a finished drawing. A scale other than 1.0 also
  // switches the unit names to inches, so CamFixture(25.4) is an inch document.
  explicit CamFixture(double mmPerUnit = 1.0) {
    // The paste base is static and outlives a fixture, so it is put back to the origin before a
    // test can read a value left by an earlier one.
    CViewCad::s_ptPasteBase = CPoint2D(0, 0);
    SCamJob job;
    job.mmPerUnit = mmPerUnit;
    if (mmPerUnit != 1.0) job.unitName = "inch", job.unitAbbrev = "in";
    doc.NewProject(job);
    // A new project may already hold entities. The size taken here is the index of the first line
    // added below, and Line(n) counts from it.
    base = Drawing().GetSize();
    AddLine(Drawing(), 10, 0, 20, 0);
    AddLine(Drawing(), 10, 10, 20, 10);
    AddLine(Drawing(), 10, 20, 20, 20);
    // The three lines must not count as an undo step: several tests expect an empty undo name, and
    // one expects U to have nothing to apply.
    Data().DiscardPendingUndo();
    view = OpenView(doc, panel, clock);
  }
  CDocCamData& Data() { return *doc.GetData(); }
  CRBKCurves& Drawing() { return *Data().m_pDrawing; }
  // Valid for n from 0 to 2; line n runs from (10, 10n) to (20, 10n). The index stays right only
  // while nothing is removed from the list ahead of the lines.
  CCadEntity& Line(int n) { return *Drawing().GetAt(base + n); }
  void SelectLines() {
    for (int n = 0; n < 3; ++n) Line(n).SetSelected(true, 0);
  }
  int Type(const std::string& text) { return TypeLine(panel, *view, text); }
  void Click(double x, double y) { ClickAt(*view, x, y); }
  bool Shows(const std::string& text) const { return PanelShows(panel, text); }
  std::string Text(unsigned id, int n) const { return CViewCad::FormatId(id, n); }
  // End point 0 is the start and 1 the far end, so untouched lines give (10, 0), (10, 10) and (10,
  // 20).
  CPoint2D Start(int n) {
    CPoint2D p;
    Line(n).GetEndPointPt(0, &p);
    return p;
  }
  // Deleted entities keep their place in the list and carry a mark, so GetSize() does not fall
  // after a cut or an erase; the unmarked ones have to be counted.
  int CountLive() {
    int n = 0;
    for (int i = 0; i < Drawing().GetSize(); ++i) n += !Drawing().GetAt(i)->IsDeleted();
    return n;
  }

  // Saved before the constructor body runs and, as the first member, restored last, so a test may
  // change g_Options freely without affecting the next one.
  testsupport::ScopedValue<COptionsData> options{g_Options};
  testsupport::ScratchFolder dir;
  // Has to follow dir, whose path it is initialised with. On the way out the old shared folder is
  // set again before the scratch folder object goes.
  testsupport::ScopedValue<std::string> shared{g_strSharedFolder, dir.Path()};
  platform::ScopedMessageRecorder recorder;
  FakeClock clock;
  CDocCam doc;
  CViewCam_EditPanel panel;
  // Declared after the clock, the document and the panel, which it is given when opened. Members
  // are destroyed in reverse order, so the view goes before the things it points to.
  std::unique_ptr<CViewCam> view;
  int base = 0;
};

// The tolerance is absolute, 1e-9 drawing units on each axis, which leaves room for rounding in
// sines and products but not for a wrong step.
void ExpectPoint(CPoint2D p, double x, double y) {
  EXPECT_NEAR(p.x, x, 1e-9);
  EXPECT_NEAR(p.y, y, 1e-9);
}

}  // namespace

// ---- Command table

TEST(CamCommandTable, MoveWithoutSelectionAsksForItThenEnterGivesTheBasePointPrompt) {
  CamFixture f;
  f.Type("MOVE");
  EXPECT_TRUE(f.Shows("Select objects for moving, then press 'Enter' or 'Esc' to cancel the action...."));
  // While the selection is awaited the command is not yet running: the waiting shows in the
  // pending state and m_nCommand is still 0. The empty line further down, which is Enter, starts
  // MOVE itself.
  EXPECT_EQ(f.view->m_nPendingState, ST_SELECT_FOR_COMMAND);
  EXPECT_EQ(f.view->m_nCommand, 0);
  f.SelectLines();
  f.Type("");
  EXPECT_EQ(f.view->m_nCommand, CODE_MOVE);
  EXPECT_EQ(f.view->m_nInputState, ST_MOVE_BASE_POINT);
  EXPECT_EQ(f.view->m_strPrompt, "Specify base point or [Displacement] <Displacement>: ");
}

TEST(CamCommandTable, UndoRightAfterOpeningCannotApply) {
  CamFixture f;
  f.Type("U");
  EXPECT_TRUE(f.Shows("Impossible to apply the command"));
  EXPECT_EQ(f.view->m_nInputState, 0);
}

TEST(CamCommandTable, CutClipOfThreeShowsTheCountAndUndoRestoresThem) {
  CamFixture f;
  // Counted before the cut and compared as a difference, because the drawing may hold entities
  // besides the three lines.
  const int live = f.CountLive();
  f.SelectLines();
  f.Type("CUTCLIP");
  EXPECT_TRUE(f.Shows("Cut 3 objects"));
  EXPECT_EQ(f.CountLive(), live - 3);
  EXPECT_EQ(f.Data().m_Undo.GetUndoName(), "Cutting of 3 objects");
  // The cut also has to leave its objects in the exchange file, which is looked for in the
  // fixture's scratch folder.
  std::string path;
  EXPECT_TRUE(CDocCadData::FindExchangeFile(path));
  f.Type("U");
  EXPECT_EQ(f.CountLive(), live);
}

TEST(CamCommandTable, CutClipKeepsTheSelectionWhenTheFileCannotBeWritten) {
  CamFixture f;
  // A folder in the way of the exchange file: nothing can be written there.
  std::filesystem::create_directories(CDocCadData::GetExchangeFileName());
  // A cut has to write the file before it deletes anything. If it deleted first, a failed write
  // would lose the objects from both the drawing and the clipboard, and the live count here would
  // drop by 3.
  const int live = f.CountLive();
  f.SelectLines();
  f.Type("CUTCLIP");
  EXPECT_EQ(f.CountLive(), live);
  EXPECT_FALSE(f.Shows("Cut 3 objects"));
}

TEST(CamCommandTable, CopyClipThenPasteClipPutsTheLowerLeftCornerAtTheMouse) {
  CamFixture f;
  f.Line(1).SetSelected(true, 0);
  f.Type("COPYCLIP");
  EXPECT_TRUE(f.Shows("Copied 1 objects"));
  // The pointer stands over (200.5, 100.25): the replayed move after the keyword finds it there.
  f.view->m_ptMouse = CPoint2D(200.5, 100.25);
  // The last pointer position is kept in client coordinates, so the world point is converted and
  // stored there as well. Setting m_ptMouse alone would not be enough, since the replayed move
  // works the world point out again from the client position.
  f.view->WorldToClient(f.view->m_ptMouse, f.view->m_Viewport.m_ptLastMouse[0],
                        f.view->m_Viewport.m_ptLastMouse[1]);
  // World width of one pixel. The trip through client coordinates can shift the point by up to
  // that much, so the corner is compared with m_ptMouse to 1e-9 but with the point first asked for
  // only to a pixel.
  const double pixel = f.view->GetVisibleWorldRect().Width() / f.view->GetClientWidth();
  f.Type("PASTECLIP");
  EXPECT_EQ(f.view->m_nCommand, CODE_PASTE);
  EXPECT_EQ(f.view->m_nInputState, ST_PASTE_POINT);
  EXPECT_EQ(f.view->m_nPointInputPhase, 2);
  // Slot 2 of the temporary drawings holds what is dragged with the pointer; the exchange file
  // tests below read their result from the same slot.
  CRBKCurves& drag = f.view->m_TempDrawing[2];
  ASSERT_EQ(drag.GetSize(), 1);
  CExtents2D e;
  // The extents are worked out afresh before they are read, so the check does not depend on values
  // stored before the entities were shifted to the pointer.
  drag.RecalcExtents(false);
  drag.GetExtents(e, false);
  EXPECT_NEAR(e.left, f.view->m_ptMouse.x, 1e-9);
  EXPECT_NEAR(e.bottom, f.view->m_ptMouse.y, 1e-9);
  EXPECT_NEAR(e.left, 200.5, pixel);
  EXPECT_NEAR(e.bottom, 100.25, pixel);
}

TEST(CamCommandTable, HelpAndSmartPolarAreNotRepeatedByEnter) {
  CamFixture f;
  // A repeatable command runs first, so that there is a last command for HELP and SMART_POLAR to
  // leave alone.
  f.Type("ID");
  f.Type("5,5");
  EXPECT_EQ(f.view->m_strLastCommand, "ID");
  EXPECT_TRUE(f.Shows("X = 5.000    Y = 5.000"));
  std::vector<std::string> pages;
  // The hook takes the place of the help window and notes the page asked for. It holds a reference
  // to pages, which lives until the end of the test.
  f.view->m_FrameHooks.m_fnShowHelp = [&pages](const std::string& page) { pages.push_back(page); };
  f.Type("HELP");
  EXPECT_EQ(f.view->m_strLastCommand, "ID");
  // The main window's help shows, at its default page.
  EXPECT_EQ(pages, std::vector<std::string>{""});
  f.Type("SMART_POLAR");
  EXPECT_EQ(f.view->m_nInputState, ST_ON_OFF_ANSWER);
  f.Type("ON");
  EXPECT_EQ(f.view->m_Snaps.m_nSmartPolarSnap, 1);
  EXPECT_EQ(f.view->m_strLastCommand, "ID");
}

TEST(CamCommandTable, DisplaySwitchesAndBridgeCommandsTurnTheirDisplayOn) {
  CamFixture f;
  // Switched off first, so that the flag can only be true afterwards if ADD_BRIDGE set it.
  f.view->m_ScreenContext.m_bShowBridges = false;
  f.Type("ADD_BRIDGE");
  EXPECT_TRUE(f.view->m_ScreenContext.m_bShowBridges);
  EXPECT_EQ(f.view->m_nInputState, ST_ADD_BRIDGE);
  EXPECT_EQ(f.view->m_strPrompt,
            "Specify a new bridge on a region contour clicking it [Len<5.0>/Height<2.0>]: ");
  // Ends ADD_BRIDGE, which is still waiting for a click, so that the next line is read as a
  // keyword and not as an answer to its prompt.
  f.view->EndCommand(false, false, false, true);
  f.Type("SHOW_BRIDGES");
  // SHOW_BRIDGES flips the flag: ADD_BRIDGE had turned it on, so one run turns it off.
  EXPECT_FALSE(f.view->m_ScreenContext.m_bShowBridges);
  // A keyword that is not in the table, and one in another case, are not taken.
  EXPECT_EQ(f.view->ParseCommand("REGEN", false), 0);
  EXPECT_EQ(f.view->ParseCommand("move", false), 0);
}

// ---- Typed answers

TEST(CamStateAnswers, SnapEnterMakesYEqualX) {
  CamFixture f;
  // The two spacings start out different, so equal values afterwards prove that Y was taken from
  // X: 3.0 becomes 7.5 while X keeps its 7.5.
  g_Options.m_dGridSizeX = 7.5;
  g_Options.m_dGridSizeY = 3.0;
  f.Type("SNAP");
  EXPECT_EQ(f.view->m_nInputState, ST_SNAP_SPACING);
  f.Type("");
  EXPECT_DOUBLE_EQ(g_Options.m_dGridSizeX, 7.5);
  EXPECT_DOUBLE_EQ(g_Options.m_dGridSizeY, 7.5);
  EXPECT_EQ(f.view->m_nInputState, 0);
}

TEST(CamStateAnswers, ZoomByAFactorAndZeroZoomsByAThousandth) {
  CamFixture f;
  const double width = f.view->GetVisibleWorldRect().Width();
  f.Type("ZOOM");
  f.Type("2");
  // A factor of 2 shows things twice as large, so the visible width is halved. The tolerance is
  // relative, because the width depends on the opening view.
  EXPECT_NEAR(f.view->GetVisibleWorldRect().Width(), width / 2, width * 1e-6);
  f.Type("ZOOM");
  f.Type("0");
  // Past the window size the zoom out grows the world rectangle by truncate(1 / 0.001 x 100 - 100)
  // percent on each side instead.
  EXPECT_NEAR(f.view->GetVisibleWorldRect().Width(), width / 2 * (1 + 2 * 999), width * 1e-3);
}

TEST(CamStateAnswers, RotateWithReferenceThirtyThenNinetyTurnsSixty) {
  CamFixture f;
  f.Line(0).SetSelected(true, 0);
  f.Type("ROTATE");
  f.Type("0,0");
  EXPECT_EQ(f.view->m_nInputState, ST_ROTATE_ANGLE);
  f.Type("R");
  EXPECT_EQ(f.view->m_nInputState, ST_ROTATE_REFERENCE);
  f.Type("30");
  EXPECT_EQ(f.view->m_strPrompt, "Specify new angle or [Points]: ");
  f.Type("90");
  // With a reference, the turn is the new angle less the reference: 90 - 30 = 60 degrees. The
  // start at (10, 0) therefore goes to about (5, 8.66); using the typed 90 as it stands would give
  // (0, 10).
  const double a = 60.0 * std::numbers::pi / 180.0;
  ExpectPoint(f.Start(0), 10 * std::cos(a), 10 * std::sin(a));
  EXPECT_EQ(f.Data().m_Undo.GetUndoName(), "Rotating 1 objects");
  EXPECT_EQ(f.Data().m_Undo.GetUndoRecord(0)->m_nKind, UNDO_ROTATE);
}

TEST(CamStateAnswers, AreaAddsAndSubtractsTotals) {
  CamFixture f;
  f.Type("AREA");
  f.Type("A");
  EXPECT_EQ(f.view->m_nAreaMode, 1);
  for (const CPoint2D p : {CPoint2D(0, 0), CPoint2D(5, 0), CPoint2D(5, 2), CPoint2D(0, 2)}) f.Click(p.x, p.y);
  // Enter closes the outline. The perimeter of 14 counts the side from (0, 2) back to (0, 0),
  // which was never clicked: 5 + 2 + 5 + 2.
  f.Type("");
  EXPECT_TRUE(f.Shows("Area = 10.000    Perimeter = 14.000"));
  EXPECT_TRUE(f.Shows("Total Area = 10.000"));
  EXPECT_EQ(f.view->m_strPrompt, "(Mode ADD) Specify first vertex or [Object/Subtract]: ");
  for (const CPoint2D p : {CPoint2D(0, 0), CPoint2D(5, 0), CPoint2D(5, 1), CPoint2D(0, 1)}) f.Click(p.x, p.y);
  // The total runs on from one outline to the next while the mode lasts: 10 plus 5 x 1 gives 15.
  f.Type("");
  EXPECT_TRUE(f.Shows("Total Area = 15.000"));
  // Switching to subtraction keeps the total, so the 3 x 1 outline takes 15 down to 12.
  f.Type("S");
  for (const CPoint2D p : {CPoint2D(0, 0), CPoint2D(3, 0), CPoint2D(3, 1), CPoint2D(0, 1)}) f.Click(p.x, p.y);
  f.Type("");
  EXPECT_TRUE(f.Shows("Total Area = 12.000"));
}

TEST(CamStateAnswers, BridgesParametersWithoutASelectedBridgeSaysSoAndEnds) {
  CamFixture f;
  f.Type("BRIDGES_PAR");
  EXPECT_EQ(f.view->m_nInputState, ST_BRIDGES_PARAMS_SELECT);
  // Enter ends the selection. With no bridge picked there is nothing to edit, so the command
  // reports it and finishes instead of asking again.
  f.Type("");
  EXPECT_TRUE(f.Shows("No Bridges selected!"));
  EXPECT_EQ(f.view->m_nInputState, 0);
}

TEST(CamStateAnswers, BridgesParametersTakeTheLaterEntitysValues) {
  CamFixture f;
  // The two entities get different lengths and heights, so the values offered by the dialog show
  // which of them was read.
  f.Line(0).GetCamData(true)->Bridges().Add(CPoint2D(12, 0), 3.0, 1.0, -1);
  f.Line(1).GetCamData(true)->Bridges().Add(CPoint2D(12, 10), 4.0, 1.5, -1);
  f.Type("BRIDGES_PAR");
  f.Type("A");
  EXPECT_TRUE(f.Shows("2 bridges selected"));
  double shownLength = 0, shownHeight = 0;
  // Stands in for the dialog and has to be set before the Enter that opens it. The arguments
  // arrive with the values to show and carry the new ones back; returning true accepts them.
  f.view->m_fnBridgesDialog = [&](double& length, double& height, bool&, bool&) {
    shownLength = length;
    shownHeight = height;
    length = 6.0;
    height = 2.5;
    return true;
  };
  f.Type("");
  EXPECT_DOUBLE_EQ(shownLength, 4.0);
  EXPECT_DOUBLE_EQ(shownHeight, 1.5);
  // The length is held by each bridge, the height by the entity's list of bridges, so the two are
  // read from different objects.
  EXPECT_DOUBLE_EQ(f.Line(0).GetCamData()->Bridges().GetAt(0)->m_dLength, 6.0);
  EXPECT_DOUBLE_EQ(f.Line(0).GetCamData()->Bridges().m_dHeight, 2.5);
  EXPECT_TRUE(f.Shows("Updated parameters of 2 bridge(s)"));
  EXPECT_EQ(f.Data().m_Undo.GetUndoName(), "Updating parameters of 2 bridge(s)");
}

TEST(CamStateAnswers, MultipleCopyStaysInTheSecondPointState) {
  CamFixture f;
  f.Line(0).SetSelected(true, 0);
  const int size = f.Drawing().GetSize();
  f.Type("COPY");
  f.Type("M");
  EXPECT_EQ(f.view->m_strPrompt, "Specify base point : ");
  f.Type("0,0");
  EXPECT_EQ(f.view->m_nInputState, ST_COPY_SECOND_POINT);
  // Enter in place of a second point still makes one copy, hence size + 1, and the step then stays
  // open for the next copy.
  f.Type("");
  EXPECT_EQ(f.view->m_nInputState, ST_COPY_SECOND_POINT);
  EXPECT_EQ(f.Drawing().GetSize(), size + 1);
  EXPECT_TRUE(f.Shows("Copied 1 objects"));
}

// ---- Typed values out of range

// Each session's last word is refused: the message, the step and its prompt again, and neither the
// drawing, the grid nor the view changed.
TEST(CamTypedValues, RefusedSessionsKeepTheDrawingTheGridAndTheView) {
  // A plain number of 400 digits lies beyond the largest double, about 1.8e308, so digits alone
  // can overflow as well as a power can.
  const std::string nines(400, '9');
  // Two kinds of overflow are told apart. A typed number that is itself too large gives the typed
  // value message. A number that fits but whose result does not gives the transform message:
  // scaling by 10^307 takes an end at x = 20 to 2e308. For the grid, 1e-400 reads as 0 and so
  // falls under the range message.
  std::vector<STypedSession> cases = {
      {"rotation angle", {"ROTATE", "0,0", "10^400"}, "IDS_TYPED_VALUE_NOT_FINITE"},
      {"rotation reference", {"ROTATE", "0,0", "R", "10^400"}, "IDS_TYPED_VALUE_NOT_FINITE"},
      {"rotation overflows", {"ROTATE", "10^308,10^308", "180"}, "IDS_TRANSFORM_NOT_FINITE"},
      {"scale factor", {"SCALE", "0,0", "10^400"}, "IDS_TYPED_VALUE_NOT_FINITE"},
      {"scale overflows", {"SCALE", "0,0", "10^307"}, "IDS_TRANSFORM_NOT_FINITE"},
      {"scale reference", {"SCALE", "0,0", "R", nines}, "IDS_TYPED_VALUE_NOT_FINITE"},
      {"scale new length overflows", {"SCALE", "0,0", "R", "10", "10^308"}, "IDS_TRANSFORM_NOT_FINITE"},
      {"move second point", {"MOVE", "0,0", "10^400,0"}, "IDS_TYPED_VALUE_NOT_FINITE"},
      {"move overflows", {"MOVE", "-1.5*10^308,0", "1.5*10^308,0"}, "IDS_TRANSFORM_NOT_FINITE"},
      {"typed displacement", {"MOVE", "D", "0,-10^400"}, "IDS_TYPED_VALUE_NOT_FINITE"},
      {"mirror overflows", {"MIRROR", "10^308,0", "10^308,1", "Y"}, "IDS_TRANSFORM_NOT_FINITE"},
      {"relative point", {"MOVE", "1.7*10^308,0", "@1.7*10^308,0"}, "IDS_TYPED_VALUE_NOT_FINITE"},
      {"polar length", {"MOVE", "0,0", "@10^400<45"}, "IDS_TYPED_VALUE_NOT_FINITE"},
      {"feet", {"MOVE", "0,0", "10^306',0"}, "IDS_TYPED_VALUE_NOT_FINITE"},
      {"base point", {"MOVE", "10^400,0"}, "IDS_TYPED_VALUE_NOT_FINITE"},
      {"copy", {"COPY", "0,0", "10^400,0"}, "IDS_TYPED_VALUE_NOT_FINITE"},
      {"mirror", {"MIRROR", "0,0", "0," + nines}, "IDS_TYPED_VALUE_NOT_FINITE"},
      {"zoom factor", {"ZOOM", "10^400"}, "IDS_TYPED_VALUE_NOT_FINITE"},
      {"zoom height", {"ZOOM", "C", "50,20", "10^400"}, "IDS_TYPED_VALUE_NOT_FINITE"},
      {"grid spacing inf", {"SNAP", "10^400"}, "IDS_TYPED_VALUE_NOT_FINITE"},
      {"grid spacing 0", {"SNAP", "0"}, "IDS_GRID_SPACING_RANGE"},
      {"grid spacing negative", {"SNAP", "-5"}, "IDS_GRID_SPACING_RANGE"},
      {"grid X spacing", {"SNAP", "A", "0.00000001"}, "IDS_GRID_SPACING_RANGE"},
      {"grid Y spacing", {"SNAP", "A", "", nines}, "IDS_TYPED_VALUE_NOT_FINITE"},
      {"grid angle", {"SNAP", "R", "10^400"}, "IDS_TYPED_VALUE_NOT_FINITE"},
      {"bridge length", {"ADD_BRIDGE", "L", "10^400"}, "IDS_TYPED_VALUE_NOT_FINITE"},
      {"bridge height", {"ADD_BRIDGE", "H", nines}, "IDS_TYPED_VALUE_NOT_FINITE"},
      {"grid spacing 1e300", {"SNAP", "1e300"}, "IDS_GRID_SPACING_RANGE"},
      {"grid spacing 1e-400", {"SNAP", "1e-400"}, "IDS_GRID_SPACING_RANGE"},
  };
  // Every transform, zoom and snap answer refuses a number beyond a double and a word whose
  // expression leaves text unread.
  AddUnreadableNumberSessions(cases, "0,0");
  for (const STypedSession& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh fixture for each case, so a grid, view or drawing changed by one session cannot hide
    // or cause a failure in the next.
    CamFixture f;
    f.SelectLines();
    const std::vector<double> before = Coordinates(f.Drawing());
    const CExtents2D shownBefore = f.view->GetVisibleWorldRect();
    const double bridgeLength = f.view->m_BridgeSize.length, bridgeHeight = f.view->m_BridgeSize.height;
    // Types all words but the last. The state, the prompt and the values to compare have to be
    // taken before the refused word goes in.
    for (size_t i = 0; i + 1 < c.lines.size(); ++i) f.Type(c.lines[i]);
    const int state = f.view->m_nInputState;
    const std::string prompt = f.view->m_strPrompt;
    // State 0 would mean that the earlier words had already ended or never started the command,
    // and the checks after the last word would then prove nothing.
    ASSERT_NE(state, 0);
    f.Type(c.lines.back());
    const std::string message = platform::LoadString(std::string_view(c.message));
    // The message text may hold a format field that is filled in when shown, so only the part
    // before the first '%' is looked for. Without a '%', find gives npos and substr returns the
    // whole text.
    EXPECT_TRUE(f.Shows(message.substr(0, message.find('%'))));
    EXPECT_EQ(f.view->m_nInputState, state);
    EXPECT_EQ(f.panel.GetLastLine(), prompt);
    EXPECT_EQ(Coordinates(f.Drawing()), before);
    // An empty name means that no undo step was left behind, not even one that changes nothing.
    EXPECT_EQ(f.Data().m_Undo.GetUndoName(), "");
    // 1e-7 is the smallest spacing accepted here; the session that types 0.00000001, which is
    // 1e-8, falls just below it.
    EXPECT_GE(g_Options.m_dGridSizeX, 1e-7);
    EXPECT_GE(g_Options.m_dGridSizeY, 1e-7);
    // One product covers three values: an infinite or NaN factor makes the product infinite or
    // NaN, even when another factor is 0.
    EXPECT_TRUE(std::isfinite(g_Options.m_dGridSizeX * g_Options.m_dGridSizeY * g_Options.m_dGridAngle));
    EXPECT_DOUBLE_EQ(f.view->m_BridgeSize.length, bridgeLength);
    EXPECT_DOUBLE_EQ(f.view->m_BridgeSize.height, bridgeHeight);
    const CExtents2D shown = f.view->GetVisibleWorldRect();
    EXPECT_DOUBLE_EQ(shown.Width(), shownBefore.Width());
    EXPECT_TRUE(shown.IsFinite());
  }
}

// A slip at any typed prompt of the transforms and of ZOOM C changes nothing: the drawing, its
// history and the view stay, the step asks again with its prompt.
TEST(CamTypedValues, SlipsAtEveryTransformAndZoomPromptChangeNothing) {
  for (const STypedSession& c : TypedSlipSessions()) {
    SCOPED_TRACE(c.name);
    CamFixture f;
    f.SelectLines();
    // The mouse away from the points typed: a part that fails cannot take its place unseen.
    f.view->m_ptMouse = CPoint2D(37, 41);
    const std::vector<double> before = Coordinates(f.Drawing());
    for (size_t i = 0; i + 1 < c.lines.size(); ++i) f.Type(c.lines[i]);
    const int state = f.view->m_nInputState;
    const std::string prompt = f.view->m_strPrompt;
    const CExtents2D shown = f.view->GetVisibleWorldRect();
    ASSERT_NE(f.view->m_nCommand, 0);
    // The length of the panel text before the slip. The message is searched for from there on, so
    // the same words printed by an earlier step cannot satisfy the check.
    const size_t shownBefore = f.panel.GetText().size();
    f.Type(c.lines.back());
    // Some slips carry no message; for those the state, prompt, drawing, history and view are
    // still checked.
    if (c.message) {
      const std::string message = platform::LoadString(std::string_view(c.message));
      EXPECT_NE(f.panel.GetText().find(message, shownBefore), std::string::npos);
    }
    EXPECT_EQ(f.view->m_nInputState, state);
    EXPECT_EQ(f.panel.GetLastLine(), prompt);
    EXPECT_EQ(Coordinates(f.Drawing()), before);
    EXPECT_EQ(f.Data().m_Undo.GetUndoName(), "");
    const CExtents2D now = f.view->GetVisibleWorldRect();
    // The four sides are compared exactly, without tolerance: a refused answer must not set the
    // view again, not even to nearly the same place.
    EXPECT_EQ(std::vector<double>({now.left, now.bottom, now.right, now.top}),
              std::vector<double>({shown.left, shown.bottom, shown.right, shown.top}));
  }
}

// A line whose last word no step uses leaves the running step's prompt on the panel.
TEST(CamTypedValues, AnUnusedLastWordShowsTheRunningStepsPrompt) {
  for (const char* line : {"MOVE 0,0 XYZ", "COPY 0,0 XYZ", "ROTATE XYZ", "ZOOM C XYZ"}) {
    SCOPED_TRACE(line);
    CamFixture f;
    f.SelectLines();
    // The whole line goes in at once, so the words before the last have already moved the command
    // on to the step whose prompt is expected.
    f.Type(line);
    ASSERT_NE(f.view->m_nCommand, 0);
    EXPECT_NE(f.view->m_strPrompt, "");
    EXPECT_EQ(f.panel.GetLastLine(), f.view->m_strPrompt);
    // The idle prompt must not appear in the panel while a command is still running, or it would
    // look as if the command had ended.
    EXPECT_FALSE(f.Shows("\nCommand: "));
  }
}

// A drag drawing with a coordinate that is not finite is not copied in: the message, and the
// drawing and its history as they were. A transform whose own numbers are not finite is refused
// even with nothing selected.
TEST(CamTypedValues, NothingNotFiniteIsCopiedInOrTransformed) {
  CamFixture f;
  const std::vector<double> before = Coordinates(f.Drawing());
  const double inf = std::numeric_limits<double>::infinity();
  AddLine(f.view->m_TempDrawing[2], 0, 0, inf, 0);
  // A result of 0 means that nothing was copied. The one bad end point in the drag drawing is
  // enough to refuse the copy.
  EXPECT_EQ(f.view->CopyDragDrawing("Copied", "Copying"), 0);
  const std::string message = platform::LoadString(std::string_view("IDS_TRANSFORM_NOT_FINITE"));
  EXPECT_TRUE(f.Shows(message.substr(0, message.find('%'))));
  EXPECT_EQ(Coordinates(f.Drawing()), before);
  EXPECT_EQ(f.Data().m_Undo.GetUndoName(), "");

  // With nothing selected no coordinate can overflow, so a refusal below can only come from the
  // transform's own numbers. A shift of 1e300 is huge but finite and passes.
  for (int i = 0; i < f.Drawing().GetSize(); ++i) f.Drawing().GetAt(i)->SetSelected(false, 0);
  EXPECT_FALSE(TransformKeepsFinite(f.Drawing(), {.kind = CSelectionTransform::kMove, .dx = inf}));
  EXPECT_FALSE(TransformKeepsFinite(f.Drawing(), {.kind = CSelectionTransform::kRotate, .angle = -inf}));
  EXPECT_TRUE(TransformKeepsFinite(f.Drawing(), {.kind = CSelectionTransform::kMove, .dx = 1e300}));
}

// Finite zoom answers at the ends of the range leave a view of finite, positive size.
TEST(CamTypedValues, ExtremeZoomAnswersKeepTheViewFinite) {
  for (const std::vector<std::string>& lines :
       std::vector<std::vector<std::string>>{{"ZOOM", "10^300"},
                                             {"ZOOM", "10^-300"},
                                             {"ZOOM", "C", "50,20", "10^300"},
                                             {"ZOOM", "C", "50,20", "10^-300"}}) {
    SCOPED_TRACE(lines.back());
    CamFixture f;
    for (const std::string& line : lines) f.Type(line);
    const CExtents2D shown = f.view->GetVisibleWorldRect();
    EXPECT_TRUE(shown.IsFinite());
    // A width of 0 is a real danger: doubles near 20 are about 4e-15 apart, so a rectangle 1e-298
    // wide placed there would have equal left and right sides.
    EXPECT_GT(shown.Width(), 0.0);
    EXPECT_EQ(f.view->m_nInputState, 0);
  }
}

// A finite answer after a refused one is used, as one undo step.
TEST(CamTypedValues, AFiniteAnswerAfterARefusedOneIsUsed) {
  CamFixture f;
  f.SelectLines();
  f.Type("MOVE");
  f.Type("0,0");
  // Refused, but the base point given before it stays in force, so the next answer is measured
  // from 0,0 and takes the start from x = 10 to 15.
  f.Type("-10^400,0");
  f.Type("5,0");
  EXPECT_EQ(f.view->m_nInputState, 0);
  ExpectPoint(f.Start(0), 15, 0);
  ExpectPoint(f.Start(2), 15, 20);
  f.Type("U");
  ExpectPoint(f.Start(0), 10, 0);
  // One U empties the history, which shows that the refused answer left no step of its own beneath
  // the move.
  EXPECT_EQ(f.Data().m_Undo.GetUndoName(), "");
}

// A word refused in the middle of a line ends the line: the words after it are not run.
TEST(CamTypedValues, ARefusedWordEndsTheLine) {
  CamFixture f;
  f.SelectLines();
  f.Type("MOVE 0,0 10^400,0 5,0");
  EXPECT_EQ(f.view->m_nInputState, ST_MOVE_SECOND_POINT);
  // Had 5,0 still been run after the refusal, the move would have finished with the start at x =
  // 15 and the state back at 0.
  ExpectPoint(f.Start(0), 10, 0);
}

// Numbers in exponent form are read whole by every answer: 2.5e3 is 2500, never 2.5.
TEST(CamTypedValues, NumbersWithAnExponentAreReadWhole) {
  // The stored angle is compared exactly, so the expected value has to come from the same single
  // multiplication by this factor.
  constexpr double kRadiansPerDegree = 0.017453292519943295;
  // Each case pairs a line with its own check; the lambdas capture nothing, so they convert to
  // plain function pointers. Reading 2.5e3 only as far as 2.5 would put the start at 12.5 instead
  // of 2510, and 1e-400 counts as a shift of 0.
  struct Case {
    const char* line;
    void (*check)(CamFixture& f);
  } cases[] = {
      {"MOVE 0,0 2.5e3,0", [](CamFixture& f) { ExpectPoint(f.Start(0), 2510, 0); }},
      {"MOVE 0,0 1e9,0", [](CamFixture& f) { EXPECT_EQ(f.Start(0).x, 1e9 + 10); }},
      {"MOVE 0,0 1e-400,5", [](CamFixture& f) { ExpectPoint(f.Start(0), 10, 5); }},
      {"ROTATE 0,0 1e300",
       [](CamFixture& f) { EXPECT_EQ(f.view->m_dRotateAngle, 1e300 * kRadiansPerDegree); }},
      {"SCALE 0,0 2.5e3", [](CamFixture& f) { ExpectPoint(f.Start(1), 25000, 25000); }},
      {"ZOOM C 2e1,2.5e1 2.5e1",
       [](CamFixture& f) {
         const CExtents2D shown = f.view->GetVisibleWorldRect();
         // Read as 2,2.5 and 2.5 the view would show 2.5 units about (2, 2.5).
         EXPECT_NEAR((shown.left + shown.right) / 2, 20, 2);
         EXPECT_NEAR((shown.bottom + shown.top) / 2, 25, 2);
         EXPECT_NEAR(shown.Height(), 25, 2);
       }},
      {"SNAP 2.5e3", [](CamFixture&) { EXPECT_EQ(g_Options.m_dGridSizeX, 2500); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CamFixture f;
    f.SelectLines();
    f.Type(c.line);
    EXPECT_EQ(f.view->m_nInputState, 0);
    // The message recorder has to stay empty: a number with an exponent is ordinary input and must
    // not raise a message.
    EXPECT_TRUE(f.recorder.messages.empty());
    c.check(f);
  }
}

// A refused factor is not kept: the next prompt offers the last factor that was used.
TEST(CamTypedValues, ARefusedFactorIsNotOfferedAgain) {
  CamFixture f;
  f.SelectLines();
  f.Type("SCALE 0,0 2");
  f.Type("SCALE 0,0");
  const std::string prompt = f.view->m_strPrompt;
  // Finite in itself, but the lines already reach x = 40 after the first scaling, and 40 x 10^307
  // is beyond a double. The factor is therefore refused only once its result is known, and the
  // stored 2 has to survive that.
  f.Type("10^307");
  EXPECT_EQ(f.view->m_dScaleFactor, 2);
  f.Type("ESC");
  f.SelectLines();
  f.Type("SCALE 0,0");
  EXPECT_EQ(f.view->m_strPrompt, prompt);
  // Written out in digits, 10^307 would show a long run of zeros, so this catches the refused
  // factor in the prompt whatever number of decimals is used.
  EXPECT_EQ(prompt.find("1000000"), std::string::npos) << prompt;
}

// ---- Clicks and transforms

TEST(CamClicks, MoveByTwoPointsCarriesBridgesAndPathsAndUndoes) {
  CamFixture f;
  f.SelectLines();
  // The reference stays in use across the move, so the checks below see the entity's own CAM data
  // changed in place.
  CCurveCamData& cam = *f.Line(0).GetCamData(true);
  cam.Bridges().Add(CPoint2D(15, 0), 2.0, 1.0, -1);
  AddLine(cam.MainPaths(), 10, -1, 20, -1);
  f.Type("MOVE");
  f.Type("0,0");
  EXPECT_EQ(f.view->m_nInputState, ST_MOVE_SECOND_POINT);
  f.Type("10,5");
  // The shift is second point less base point, (10, 5), and it applies alike to the line, its
  // bridge from (15, 0) to (25, 5) and its path start from (10, -1) to (20, 4).
  ExpectPoint(f.Start(0), 20, 5);
  ExpectPoint(f.Start(2), 20, 25);
  ExpectPoint(cam.Bridges().GetAt(0)->m_ptPosition, 25, 5);
  CPoint2D path;
  cam.MainPaths().GetAt(0)->GetEndPointPt(0, &path);
  ExpectPoint(path, 20, 4);
  EXPECT_TRUE(f.Shows("Moved 3 objects"));
  EXPECT_EQ(f.Data().m_Undo.GetUndoName(), "Moving 3 objects");
  EXPECT_EQ(f.Data().m_Undo.GetUndoRecord(0)->m_nKind, UNDO_MOVE);
  f.Type("U");
  ExpectPoint(f.Start(0), 10, 0);
  // After the undo the CAM data is asked for again through the entity, so the check does not rely
  // on the earlier object having survived.
  ExpectPoint(f.Line(0).GetCamData()->Bridges().GetAt(0)->m_ptPosition, 15, 0);
}

TEST(CamClicks, ScaleByReferenceTenAndLengthTwentyFiveRecomputesPaths) {
  CamFixture f;
  f.Line(0).SetSelected(true, 0);
  CCurveCamData& cam = *f.Line(0).GetCamData(true);
  cam.Bridges().Add(CPoint2D(15, 0), 2.0, 1.0, -1);
  AddLine(cam.MainPaths(), 10, -1, 20, -1);
  f.Type("SCALE");
  f.Type("0,0");
  f.Type("R");
  f.Type("0,0");
  f.Type("10,0");
  // Two points given in answer to the reference prompt are turned into their distance, here 10. P
  // does the same for the new length, 25, and the factor is 25 / 10 = 2.5.
  EXPECT_DOUBLE_EQ(f.view->m_dRefLength, 10.0);
  EXPECT_EQ(f.view->m_nInputState, ST_SCALE_NEW_LENGTH);
  f.Type("P");
  f.Type("0,0");
  f.Type("25,0");
  EXPECT_DOUBLE_EQ(f.view->m_dScaleFactor, 2.5);
  ExpectPoint(f.Start(0), 25, 0);
  ExpectPoint(cam.Bridges().GetAt(0)->m_ptPosition, 37.5, 0);
  // Unlike a move, which carries the paths along, a scaling leaves the list of main paths empty.
  // The bridge stays and is scaled with the line, from x = 15 to 37.5.
  EXPECT_EQ(cam.MainPaths().GetSize(), 0);
  EXPECT_EQ(f.Data().m_Undo.GetUndoRecord(0)->m_nKind, UNDO_SCALE);
  f.Type("U");
  ExpectPoint(f.Start(0), 10, 0);
}

TEST(CamClicks, MirrorSecondPointWithinTheToleranceIsAskedAgain) {
  CamFixture f;
  f.Line(0).SetSelected(true, 0);
  f.Type("MIRROR");
  f.Type("0,0");
  EXPECT_EQ(f.view->m_nInputState, ST_MIRROR_SECOND_POINT);
  // 0.01 from the first point is too short to fix the direction of the mirror axis, so the point
  // is not taken and the same step goes on waiting.
  f.Type("0.01,0");
  EXPECT_EQ(f.view->m_nInputState, ST_MIRROR_SECOND_POINT);
  f.Type("0,10");
  EXPECT_EQ(f.view->m_nInputState, ST_MIRROR_KEEP_ANSWER);
  EXPECT_EQ(f.view->m_strPrompt, "Copy to new objects? [Yes/No] <N>: ");
  f.Type("N");
  // The accepted axis runs through (0, 0) and (0, 10), so x changes sign. With N the line itself
  // is mirrored and no copy is made.
  ExpectPoint(f.Start(0), -10, 0);
  EXPECT_TRUE(f.Shows("Mirrored 1 objects"));
  EXPECT_EQ(f.Data().m_Undo.GetUndoName(), "Mirroring of 1 objects");
}

TEST(CamClicks, RightReleaseIsEnterOnlyWhenSwitchedOnAndQuick) {
  CamFixture f;
  g_Options.m_nPopUpMenuDelayMs = 200;
  int menus = 0;
  f.view->m_fnContextMenu = [&](int, int) { ++menus; };
  // Run once so that Enter has a command to repeat; ID starting again is how the cases below
  // recognise a right click taken as Enter.
  f.Type("ID");
  f.Type("1,1");
  const auto runs = [&] { return f.view->m_nCommand == CODE_ID; };
  struct Case {
    int enter;
    uint32_t held;
    unsigned flags;
    bool repeats;
  };
  // The delay of 200 ms is inclusive: a press held 200 still counts as Enter, one held 250 opens
  // the menu. With the option off, or with Shift down, even a short press opens the menu.
  for (const Case c : {Case{1, 150, 0, true}, Case{1, 200, 0, true}, Case{1, 250, 0, false},
                       Case{0, 50, 0, false}, Case{1, 50, MK_SHIFT, false}}) {
    g_Options.m_nRightClickEnter = c.enter;
    // Ends an ID started by the case before, which would otherwise make runs() true without any
    // repeat.
    f.view->EndCommand(false, false, false, true);
    menus = 0;
    f.view->OnRButtonDown(0, 10, 10);
    f.clock.Advance(c.held);
    f.view->OnRButtonUp(c.flags, 10, 10);
    EXPECT_EQ(runs(), c.repeats) << c.enter << " " << c.held;
    // Exactly one of the two happens on each release, either the repeat or one menu.
    EXPECT_EQ(menus, c.repeats ? 0 : 1);
    f.clock.Advance(1000);
  }
  g_Options.m_nRightClickEnter = 0;
}

TEST(CamClicks, MoveUcsOriginIsOneStepWithoutMessage) {
  CamFixture f;
  const CExtents2D view = f.view->m_Viewport.m_rcView;
  f.Type("MOVE_UCS_ORIGIN");
  const std::string before = f.panel.GetText();
  f.Type("10,5");
  // The chosen point becomes (0, 0), so everything shifts by (-10, -5) and the start at (10, 0)
  // goes to (0, -5). The view rectangle shifts by the same amount, which keeps the picture in
  // place on the screen.
  ExpectPoint(f.Start(0), 0, -5);
  EXPECT_NEAR(f.view->m_Viewport.m_rcView.left, view.left - 10, 1e-9);
  EXPECT_EQ(f.Data().m_Undo.GetUndoName(), "New origin point");
  // The record keeps the shift that was applied, with its sign, and not the point that was typed.
  EXPECT_EQ(f.Data().m_Undo.GetUndoRecord(0)->m_dValue1, -10);
  EXPECT_EQ(f.Data().m_Undo.GetUndoRecord(0)->m_dValue2, -5);
  EXPECT_FALSE(f.Shows("New origin point"));
  const int steps = f.Data().m_Undo.GetUndoCount();
  // A shift as small as 5e-8 counts as none and must not add an empty step to the history.
  f.view->MoveOrigin(0, 5e-8);
  EXPECT_EQ(f.Data().m_Undo.GetUndoCount(), steps);
}

// ---- Recovery

TEST(CamRecovery, FaultUnderTheGuardLeavesNoReaderNoStepAndState0) {
  CamFixture f;
  f.SelectLines();
  // The time of the last report is static. Cleared here, so that a report made by an earlier test
  // cannot suppress the message counted at the end.
  CDiagLog::m_tLastReport = 0;
  const int steps = f.Data().m_Undo.GetUndoCount();
  // Replaces the command table with one that fails halfway: an undo step is open, a read scope is
  // held and an entity has moved when the exception is thrown. The recovery has to clear up all of
  // it.
  f.view->m_fnCommandTable = [](CViewCam& view, const std::string&) -> int {
    view.GetDocData()->BeginUndoStep(UNDO_MOVE);
    CReadScope reading(*view.GetDocData());
    view.GetDrawing()->GetAt(1)->Move(5, 0);
    view.GetDocData()->m_pPendingUndo->AddEntityId(1);
    throw CSeException(kExceptionAccessViolation, nullptr);
  };
  f.Type("ROTATE");
  // Writing can begin only when no reader is left, so success shows that the read scope was
  // released as the exception passed through. The write is ended at once to leave the document
  // free.
  ASSERT_TRUE(f.Data().TryBeginWrite());
  f.Data().EndWrite();
  EXPECT_EQ(f.Data().m_Undo.GetUndoCount(), steps);
  // The step begun as a move must not stay pending, or the next command would add its changes to a
  // half-finished record.
  EXPECT_EQ(f.Data().m_pPendingUndo->m_nKind, UNDO_UNSPECIFIED);
  EXPECT_EQ(f.view->m_nInputState, 0);
  EXPECT_EQ(f.view->m_nCommand, 0);
  // Several faults within a minute: the message once.
  f.Type("ROTATE");
  f.Type("ROTATE");
  int shown = 0;
  // Adds 1 for each recorded message with the text. Three faults have occurred by now, counting
  // the one before the checks, and they may give only one message.
  for (const auto& m : f.recorder.messages) shown += m.text.find("execution problem") != std::string::npos;
  EXPECT_EQ(shown, 1);
}

// ---- Exchange file

TEST(CamExchange, CamCopyWritesSourceOne) {
  CamFixture f;
  f.Line(0).SetSelected(true, 0);
  f.Type("COPYCLIP");
  CRBKCurves read;
  CPoint2D base;
  // Starts at a value that is neither of the two source marks used in these tests, so the 1 can
  // only have come from the file.
  uint32_t source = 9;
  ASSERT_TRUE(CDocCadData::ReadExchangeFile(read, base, source));
  EXPECT_EQ(source, 1u);
  // One line of three was selected, so the file must hold the selection and not the whole drawing.
  EXPECT_EQ(read.GetSize(), 1);
}

TEST(CamExchange, MillimetresPastedIntoInchesScaleUnlessTheRatioIsWithinTolerance) {
  struct Case {
    double documentMm, sourceMm, endX;
  };
  // The scale is source millimetres over document millimetres. In the first case 25.4 x 1.0 / 25.4
  // gives 1.0. In the second the ratio differs from 1 by only 5e-8 and is ignored; applying it
  // would give about 25.40000127, far outside the 1e-12 allowed.
  for (const Case c : {Case{25.4, 1.0, 1.0}, Case{1.0, 1.00000005, 25.4}}) {
    CamFixture f(c.documentMm);
    CRBKCurves source;
    source.SetUnits("mm", "mm", c.sourceMm);
    // Selected because the exchange file takes the selected entities; left unselected, the line
    // would not be there to read back.
    AddLine(source, 0, 0, 25.4, 0).SetSelected(true, 0);
    ASSERT_TRUE(CDocCadData::WriteExchangeFile(source, CPoint2D(0, 0), 1));
    ASSERT_TRUE(f.view->ClipboardMapFileToCurveDin());
    CPoint2D end;
    f.view->m_TempDrawing[2].GetAt(0)->GetEndPointPt(1, &end);
    EXPECT_NEAR(end.x, c.endX, 1e-12) << c.sourceMm;
  }
}

TEST(CamExchange, CadContentIsPreparedAndCamContentKeepsBridgesWithoutPaths) {
  CamFixture f;
  CRBKCurves source;
  CCadEntity& line = AddLine(source, 0, 0, 10, 0);
  line.SetSelected(true, 0);
  // Gives the source line both a bridge and a path, so the paste can be seen to keep the one and
  // drop the other.
  line.GetCamData(true)->Bridges().Add(CPoint2D(5, 0), 2.0, 1.0, -1);
  AddLine(line.GetCamData()->MainPaths(), 0, -1, 10, -1);
  ASSERT_TRUE(CDocCadData::WriteExchangeFile(source, CPoint2D(0, 0), 1));
  ASSERT_TRUE(f.view->ClipboardMapFileToCurveDin());
  const CCadEntity& pasted = *f.view->m_TempDrawing[2].GetAt(0);
  ASSERT_NE(pasted.GetCamData(), nullptr);
  EXPECT_EQ(pasted.GetCamData()->Bridges().GetSize(), 1);
  EXPECT_EQ(pasted.GetCamData()->MainPaths().GetSize(), 0);
  // From a CAD view: the entities enter the CAM look (CAM data made).
  CRBKCurves cad;
  AddLine(cad, 0, 0, 10, 0).SetSelected(true, 0);
  // The last argument marks where the content comes from: 0 for a CAD view, 1 for a CAM view. The
  // plain line was given no CAM data, so finding some after the paste shows that it was added on
  // the way in.
  ASSERT_TRUE(CDocCadData::WriteExchangeFile(cad, CPoint2D(0, 0), 0));
  ASSERT_TRUE(f.view->ClipboardMapFileToCurveDin());
  EXPECT_NE(f.view->m_TempDrawing[2].GetAt(0)->GetCamData(), nullptr);
}

TEST(CamExchange, WrongFirstWordIsRefusedAndTheDragDrawingStays) {
  CamFixture f;
  // Something already in the drag drawing, so that a refused file can be seen to leave it there:
  // the first word has to be checked before the old content is cleared.
  AddLine(f.view->m_TempDrawing[2], 1, 1, 2, 2);
  {
    // The inner block closes the stream at its end, so the bytes are on disk before the view tries
    // to read them.
    std::ofstream out(CDocCadData::GetExchangeFileName(), std::ios::binary);
    const uint32_t wrong = 3;
    out.write(reinterpret_cast<const char*>(&wrong), 4);
    out << "rest of a file";
  }
  EXPECT_FALSE(f.view->ClipboardMapFileToCurveDin());
  EXPECT_EQ(f.view->m_TempDrawing[2].GetSize(), 1);
}

TEST(CamExchange, NumberTextFollowsTheDecimals) {
  CamFixture inch(25.4);
  // The same value gets three decimals in an inch document and one in a millimetre document.
  EXPECT_EQ(inch.view->FormatValue(2.5), "2.500");
  CamFixture mm;
  EXPECT_EQ(mm.view->FormatValue(2.5), "2.5");
}

// ---- Actions

TEST(CamActions, PropertyEraseAndOptionsThroughTheirHooks) {
  CamFixture f;
  f.SelectLines();
  const int steps = f.Data().m_Undo.GetUndoCount();
  // A false result stands for a dialog that was cancelled: no undo step may be added, though the
  // command ran and objects were selected.
  f.view->m_DialogHooks.m_fnPropertiesDialog = [] { return false; };
  f.Type("PROPERTY");
  EXPECT_EQ(f.Data().m_Undo.GetUndoCount(), steps);
  f.view->m_DialogHooks.m_fnPropertiesDialog = [] { return true; };
  f.Type("PROPERTY");
  EXPECT_TRUE(f.Shows("Modifying 3 objects"));
  EXPECT_EQ(f.Data().m_Undo.GetUndoName(), "Modifed 3 objects");

  IOptionsSheetView* seen = nullptr;
  // Stands in for the options sheet and works on the view through its interface, as the sheet
  // would. The address is kept to check which view was handed over.
  f.view->m_DialogHooks.m_fnOptionsSheet = [&](IOptionsSheetView& view) {
    seen = &view;
    view.SetGlobalLinePatternLength(3.0);
    view.ApplyOptionsToDocuments(false);
  };
  f.Type("OPTIONS");
  // The cast turns the view pointer into its interface part, whose address may differ from that of
  // the whole object.
  EXPECT_EQ(seen, static_cast<IOptionsSheetView*>(f.view.get()));
  // The pattern length set through the sheet ends up in the drawing of the document, so it is read
  // from there and not from the view.
  EXPECT_DOUBLE_EQ(f.Drawing().m_dScale, 3.0);
  EXPECT_EQ(f.view->GetColorTable(), &f.Data().m_Colors);

  const int live = f.CountLive();
  f.Type("ERASE");
  EXPECT_TRUE(f.Shows("Deleted 3 objects"));
  // The step is named for what undoing it brings about, so an erase of three objects reads as
  // restoring them.
  EXPECT_EQ(f.Data().m_Undo.GetUndoName(), "Restored 3 objects");
  EXPECT_EQ(f.CountLive(), live - 3);
}

TEST(CamActions, TypedChoicesAndAngles) {
  CamFixture f;
  int value = 5;
  // The value set is the place of the typed letter in the list, counted from 0: Y in "NY" gives 1.
  EXPECT_EQ(f.view->ReadTypedChoice("Y", "NY", &value), 1);
  EXPECT_EQ(value, 1);
  // An empty answer is accepted and keeps the value, which is how Enter takes the default. A
  // letter outside the list returns 0 and leaves the value alone.
  EXPECT_EQ(f.view->ReadTypedChoice("", "NY", &value), 1);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(f.view->ReadTypedChoice("X", "NY", &value), 0);
  EXPECT_EQ(value, 1);
  double angle = 0.25;
  // Typed in degrees and stored in radians, so 90 gives half of pi. Here an empty answer returns
  // 0, unlike the choice above, though the value is kept in both.
  EXPECT_EQ(f.view->ReadTypedAngle("90", &angle), 1);
  EXPECT_DOUBLE_EQ(angle, 1.5707963267948966);
  EXPECT_EQ(f.view->ReadTypedAngle("", &angle), 0);
  EXPECT_DOUBLE_EQ(angle, 1.5707963267948966);
}
