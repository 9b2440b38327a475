// The CAM view: its command-line panel, the interpreter, typed coordinates, snaps, the layer
// permission check, ending commands, the first timer tick and the frame with its panes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cmath>
#include <vector>

#include "cad/view/CommandInterpreter.h"
#include "cam/document/DocCamData.h"
#include "cam/view/ChildFrameCam.h"
#include "cam/view/DocCam.h"
#include "cam/view/ViewCam.h"
#include "cam/view/ViewCam_EditPanel.h"
#include "drawing/model/Layer.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/SnapPoint.h"
#include "platform/MessageRecorder.h"
#include "platform/StringTable.h"
#include "shell/CommandCatalog.h"
#include "shell/DiagLog.h"
#include "shell/Globals.h"
#include "support/ScopedValue.h"
#include "support/ViewTestSupport.h"
#include "ui/StateSplitterWnd.h"

namespace {

// Exercises the CAM view without a real window for most tests: CamViewFixture joins a document, a
// view and a command-line panel, and Type sends a line through the interpreter. Hooks stand in for
// the command table, the state answers and the click handling and record what reaches them, so the
// tests can follow a token from the line to the running command. Tests that work with pixels after
// the zoom fire kTimer1 first, because a zoom to extents is still pending after construction.
// Several tests change the global g_Options and put it back at their end. The last tests build the
// full frame with its widgets.
constexpr int kStateBasePoint = 247;

// One call of m_fnPointEntered: the world point and the client pixel that came with it.
struct SEnteredPoint {
  CPoint2D point;
  int x, y;
};

// A CAM document with a view and its command line; MOVE is the only keyword of the table.
struct CamViewFixture {
  // A factor other than 1 makes an inch document, for example 25.4 in the feet and inches test.
  explicit CamViewFixture(double mmPerUnit = 1.0) {
    SCamJob job;
    job.mmPerUnit = mmPerUnit;
    // The comma joins the two assignments into one statement, so both depend on the if.
    if (mmPerUnit != 1.0) job.unitName = "inch", job.unitAbbrev = "in";
    doc.NewProject(job);
    view = std::make_unique<CViewCam>(&doc, SViewEnvironment(), clock.Clock());
    view->SetClientSize(400, 300);
    panel.OnInitialUpdate();
    panel.SetView(view.get());
    view->SetEditPanel(&panel);
    view->OnInitialUpdate();
    // Gives 0 for a word that is no command. MOVE sets m_nCommand before SetInputState, because
    // that call checks the layer permissions of the running command and may cancel it.
    view->m_fnCommandTable = [](CViewCam& v, const std::string& keyword) {
      if (keyword != "MOVE") return 0;
      v.m_nCommand = CViewCam::CMD_MOVE;
      v.m_strCommand = keyword;
      return v.SetInputState(kStateBasePoint, "Specify base point", 0);
    };
    // Returning false leaves the token unanswered, so a typed coordinate still goes on to
    // m_fnPointEntered.
    view->m_fnAnswerState = [this](CViewCam&, const std::string& token) {
      answers.push_back(token);
      return false;
    };
    view->m_fnPointEntered = [this](CViewCam&, CPoint2D p, int x, int y) { points.push_back({p, x, y}); };
  }
  CRBKCurves& Drawing() { return *doc.GetData()->m_pDrawing; }
  // Appends to the whole log and runs its last line, so characters already typed after the prompt
  // become part of the command.
  int Type(const std::string& text) {
    panel.SetText(panel.GetText() + text);
    return view->EseguiRigaComando();
  }
  // Messages are matched by their text from the string table, so two ids with the same text would
  // count as one.
  int Count(unsigned id) const {
    int n = 0;
    for (const platform::RecordedMessage& m : recorder.messages) n += m.text == platform::LoadString(id);
    return n;
  }

  // Declared first, so it is built before the document and the view and destroyed after them.
  testsupport::ScopedValue<COptionsData> options{g_Options};
  platform::ScopedMessageRecorder recorder;
  FakeClock clock;
  CDocCam doc;
  CViewCam_EditPanel panel;
  // Declared after the clock, the document and the panel it works with, so it is destroyed before
  // them.
  std::unique_ptr<CViewCam> view;
  std::vector<std::string> answers;
  std::vector<SEnteredPoint> points;
};

// ---- Command-line panel

TEST(CamEditPanel, InitialPromptTypingColonsAndIdlePrompt) {
  CViewCam_EditPanel panel;
  panel.OnInitialUpdate();
  EXPECT_EQ(panel.GetText(), "Command: ");
  EXPECT_EQ(panel.GetCommandText(), "");
  // Each call passes the whole text with one more character, and the panel turns that character
  // into upper case.
  for (const char c : std::string("move")) panel.OnEnUpdate(panel.GetText() + c, false);
  EXPECT_EQ(panel.GetText(), "Command: MOVE");
  EXPECT_EQ(panel.GetCommandText(), "MOVE");

  // A prompt without a colon gets ": " added; the next one already ends with it and stays as it
  // is.
  panel.ShowMessage("Specify point", true, 1000);
  EXPECT_EQ(panel.GetLastLine(), "Specify point: ");
  panel.ShowMessage("Specify base point: ", true, 1000);
  EXPECT_EQ(panel.GetLastLine(), "Specify base point: ");

  // An empty message brings back the idle prompt. The second call finds it there and adds no
  // further line.
  panel.ShowMessage("", false, 1000);
  panel.ShowMessage("", false, 1000);
  EXPECT_EQ(panel.GetText(), "Command: MOVE\r\nSpecify point: \r\nSpecify base point: \r\nCommand: ");
}

TEST(CamEditPanel, LogIsCutAtTheFirstBreakFromCharacterFifty) {
  CViewCam_EditPanel panel;
  panel.OnInitialUpdate();
  // Lines of 98 characters and a break: the first break at or after 50 is at 107 ("Command: " + 98).
  const std::string line(98, 'X');
  for (int i = 0; i < 9; ++i) panel.ShowMessage(line, false, 1000);
  // The prompt has 9 characters and each message adds a break of 2 and 98 letters: 9 + 9 x 100 =
  // 909, still under the limit of 1000.
  ASSERT_EQ(panel.GetText().size(), 9u + 9u * 100u);
  const std::string before = panel.GetText() + "\r\n" + line;
  // The tenth message would make 1009 characters. Breaks stand at 9 and 109, so the cut falls at
  // 109 and leaves 900, beginning with the break itself.
  panel.ShowMessage(line, false, 1000);
  EXPECT_EQ(panel.GetText(), before.substr(before.find("\r\n", 50)));
  EXPECT_LE(panel.GetText().size(), 1000u);

  // A log whose only break stands before character 50 keeps its length.
  CViewCam_EditPanel one;
  one.OnInitialUpdate();
  one.ShowMessage(std::string(1200, 'Y'), false, 1000);
  EXPECT_EQ(one.GetText().size(), 9u + 2u + 1200u);
}

TEST(CamEditPanel, BackspaceNeverErasesThePrompt) {
  CamViewFixture f;
  f.panel.OnBackspace();
  EXPECT_EQ(f.panel.GetText(), "Command: ");
  f.view->OnChar('m');
  f.view->OnChar('o');
  EXPECT_EQ(f.panel.GetText(), "Command: MO");
  // Backspace typed in the view removes one character, as the panel's own.
  f.view->OnChar('\b');
  EXPECT_EQ(f.panel.GetText(), "Command: M");
  f.view->OnChar('\b');
  f.view->OnChar('\b');
  EXPECT_EQ(f.panel.GetText(), "Command: ");
  // With the caret inside the log nothing goes.
  f.view->OnChar('z');
  f.panel.OnBackspace(3);
  EXPECT_EQ(f.panel.GetText(), "Command: Z");
  // A blank and characters past 'z' add nothing.
  f.view->OnChar(' ');
  f.view->OnChar('{');
  EXPECT_EQ(f.panel.GetText(), "Command: Z");
}

// ---- Interpreter

TEST(CamInterpreter, EscCancelsAndDropsTheRestOfTheLine) {
  CamViewFixture f;
  // ESC acts in the middle of the line: MOVE has started by then, and 10,10 must not arrive as a
  // point.
  f.Type("MOVE ESC 10,10");
  EXPECT_EQ(f.view->m_nCommand, 0);
  EXPECT_TRUE(f.points.empty());
  EXPECT_EQ(f.panel.GetLastLine(), "Command: ");
  // Searched for in the whole log, since the last line is the idle prompt again.
  EXPECT_NE(f.panel.GetText().find("Action cancelled"), std::string::npos);
}

TEST(CamInterpreter, EnterOnAnIdleViewStopsTheLine) {
  CamViewFixture f;
  f.Type("ENTER MOVE");
  EXPECT_EQ(f.view->m_nCommand, 0);
  // While a command runs ENTER is Enter, offered to the state.
  f.view->InterpretaComandoUtente("MOVE ENTER");
  EXPECT_EQ(f.view->m_nCommand, CViewCam::CMD_MOVE);
  ASSERT_FALSE(f.answers.empty());
  // The state gets the empty token of a plain Enter, not the word that was typed.
  EXPECT_EQ(f.answers.back(), "");
}

TEST(CamInterpreter, UnknownWordShowsTheIdlePromptAgainAndTracesEnter) {
  CamViewFixture f;
  // The trace list is global and may hold entries of earlier tests.
  g_TraceList.clear();
  EXPECT_EQ(f.view->InterpretaComandoUtente("XYZ"), 1);
  EXPECT_EQ(f.panel.GetLastLine(), "Command: ");
  ASSERT_FALSE(g_TraceList.empty());
  EXPECT_EQ(g_TraceList.back(), "ENTER");
}

TEST(CamInterpreter, TwoLetterAliasOnlyWhileIdle) {
  CamViewFixture f;
  const testsupport::ScopedValue aliases(g_AliasesDlg.m_AliasToCommand);
  g_AliasesDlg.m_AliasToCommand["MO"] = "MOVE";
  f.Type("MO");
  EXPECT_EQ(f.view->m_nCommand, CViewCam::CMD_MOVE);
  // Emptied so that the first answer found below belongs to the second MO.
  f.answers.clear();
  f.Type("MO");
  ASSERT_FALSE(f.answers.empty());
  // With MOVE running the token reaches the state as typed and is not replaced by its alias.
  EXPECT_EQ(f.answers.front(), "MO");
}

TEST(CamInterpreter, TypedPointReachesTheClickMachineWithItsPixel) {
  CamViewFixture f;
  f.Type("MOVE");
  f.Type("10,20");
  ASSERT_EQ(f.points.size(), 1u);
  EXPECT_DOUBLE_EQ(f.points[0].point.x, 10.0);
  EXPECT_DOUBLE_EQ(f.points[0].point.y, 20.0);
  int x = 0, y = 0;
  // The expected pixel comes from the view's own mapping, as it depends on the zoom in force.
  f.view->WorldToClient(CPoint2D(10.0, 20.0), x, y);
  EXPECT_EQ(f.points[0].x, x);
  EXPECT_EQ(f.points[0].y, y);
  // A typed point arms the press just as a mouse click would, with the world point as its start.
  EXPECT_EQ(f.view->m_bPressArmed, 1);
  EXPECT_DOUBLE_EQ(f.view->m_ptPress.x, 10.0);
  // An empty line on an idle view repeats the last keyword.
  f.view->EndCommand(false, false, false, true);
  f.Type("");
  EXPECT_EQ(f.view->m_nCommand, CViewCam::CMD_MOVE);
}

TEST(CamInterpreter, TransparentSnapWordKeepsTheCommand) {
  CamViewFixture f;
  f.Type("MOVE");
  const int before = f.view->m_Snaps.m_nObjectSnapType;
  f.Type("ENDP");
  // A snap word toggles its bit, so the expected mask is built with XOR and holds whatever the
  // starting mask was.
  EXPECT_EQ(f.view->m_Snaps.m_nObjectSnapType, before ^ CViewCam::OSNAP_END);
  EXPECT_EQ(f.view->m_nOsnapMaskSaved, before ^ CViewCam::OSNAP_END);
  EXPECT_EQ(f.view->m_nCommand, CViewCam::CMD_MOVE);
  EXPECT_EQ(f.panel.GetLastLine(), "Specify base point: ");
  // ZOOM suspends MOVE; Escape gives it back with its prompt.
  f.Type("ZOOM");
  EXPECT_EQ(f.view->m_nCommand, CViewCam::CMD_ZOOM);
  f.view->CancelCommand(true);
  EXPECT_EQ(f.view->m_nCommand, CViewCam::CMD_MOVE);
  EXPECT_EQ(f.view->m_nInputState, kStateBasePoint);
  EXPECT_EQ(f.panel.GetLastLine(), "Specify base point: ");
}

// ---- Typed coordinates

TEST(CamCoordinates, Table) {
  CamViewFixture f;
  // The reference point for "@" and for direct distances; plain coordinates do not use it.
  f.view->m_ptCursor = CPoint2D(1.0, 2.0);
  // 50<30 gives x = 50 cos 30, about 43.3, and y = 50 sin 30 = 25.
  const double c30 = 50.0 * std::cos(30.0 * std::numbers::pi / 180.0), s30 = 25.0;
  struct SCase {
    const char* text;
    double mouseX, mouseY, x, y;
  };
  // With the reference at (1, 2), "5" and the mouse at (1, 6) run straight up to (1, 7). ",5"
  // takes the missing x from the mouse, giving 7, while "@,5" counts it as an offset of 0 and
  // gives (1, 7).
  const SCase cases[] = {
      {"10,20", 7, 7, 10.0, 20.0},
      {"@10,0", 7, 7, 11.0, 2.0},
      {"50<30", 7, 7, c30, s30},
      {"50>30", 7, 7, c30, s30},
      {"@50<30", 7, 7, 1.0 + c30, 2.0 + s30},
      // A direct distance towards the mouse; the mouse on the reference runs along +x.
      {"25", 1, 2, 26.0, 2.0},
      {"5", 1, 6, 1.0, 7.0},
      {",5", 7, 8, 7.0, 5.0},
      {"@,5", 7, 8, 1.0, 7.0},
      {"10/4,1", 0, 0, 2.5, 1.0},
  };
  for (const SCase& c : cases) {
    // x and y carry the mouse position in and the parsed point out.
    double x = c.mouseX, y = c.mouseY;
    ASSERT_EQ(f.view->ParseCoordinate(c.text, x, y), 1) << c.text;
    EXPECT_NEAR(x, c.x, 1e-9) << c.text;
    EXPECT_NEAR(y, c.y, 1e-9) << c.text;
  }
  // Text that is no coordinate gives 0 and leaves x and y alone; a number without a leading digit
  // is among these.
  for (const char* text : {"@", "@  ", "MOVE", ".5", ""}) {
    double x = 3, y = 4;
    EXPECT_EQ(f.view->ParseCoordinate(text, x, y), 0) << text;
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 4);
  }
  // The comma wins: "10<5" goes whole to the evaluator, no polar reading, and the point is refused.
  double x = 0, y = 0;
  // Text taken for a coordinate whose value cannot be evaluated throws instead of returning 0, and
  // still writes neither x nor y.
  EXPECT_THROW(f.view->ParseCoordinate("10<5,3", x, y), CTypedValueRefused);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

TEST(CamCoordinates, FeetInchesAndAngles) {
  CamViewFixture mm;
  double v = 0;
  // 5 feet 6 inches are 66 inches, and 66 x 25.4 = 1676.4 mm.
  EXPECT_EQ(mm.view->ParseLength("5'6\"", v), 1);
  EXPECT_NEAR(v, 1676.4, 1e-9);
  EXPECT_EQ(mm.view->ParseLength("254\"", v), 1);
  EXPECT_NEAR(v, 6451.6, 1e-9);
  EXPECT_EQ(mm.view->ParseLength("2'", v), 1);
  EXPECT_NEAR(v, 609.6, 1e-9);
  // Minutes and seconds are parts of a degree: 30 + 15 / 60 + 36 / 3600 = 30.26.
  EXPECT_EQ(mm.view->ParseAngle("30D15'36\"", v), 1);
  EXPECT_NEAR(v, 30.26, 1e-9);
  EXPECT_EQ(mm.view->ParseAngle("30D15'", v), 1);
  EXPECT_NEAR(v, 30.25, 1e-9);
  EXPECT_EQ(mm.view->ParseAngle("90D", v), 1);
  EXPECT_NEAR(v, 90.0, 1e-9);

  // In an inch document the same texts come out in inches: 254 stays 254, and 5'6" is 5 x 12 + 6 =
  // 66.
  CamViewFixture inch(25.4);
  EXPECT_EQ(inch.view->ParseLength("254\"", v), 1);
  EXPECT_NEAR(v, 254.0, 1e-9);
  EXPECT_EQ(inch.view->ParseLength("5'6\"", v), 1);
  EXPECT_NEAR(v, 66.0, 1e-9);
  double x = 0, y = 0;
  EXPECT_EQ(inch.view->ParseCoordinate("254\",1", x, y), 1);
  EXPECT_NEAR(x, 254.0, 1e-9);
}

// ---- Snaps

TEST(CamSnaps, GridOrthoAndDragThreshold) {
  CamViewFixture f;
  const COptionsData saved = g_Options;
  g_Options.m_dGridSizeX = g_Options.m_dGridSizeY = 10.0;
  g_Options.m_dGridOffsetX = g_Options.m_dGridOffsetY = g_Options.m_dGridAngle = 0.0;
  // Half a cell goes away from zero on both sides: 15 becomes 20 and -15 becomes -20, while 14.9
  // falls back to 10.
  for (const auto& [in, out] :
       std::vector<std::pair<double, double>>{{14.9, 10}, {15, 20}, {-15, -20}, {-14.9, -10}}) {
    CPoint2D p(in, in);
    EXPECT_EQ(f.view->GridSnap(p), 1);
    EXPECT_DOUBLE_EQ(p.x, out) << in;
    EXPECT_DOUBLE_EQ(p.y, out) << in;
  }
  // A cell width of 0 turns the grid snap off: it returns 0 and the point stays where it was.
  g_Options.m_dGridSizeX = 0.0;
  CPoint2D kept(14.9, 3.0);
  EXPECT_EQ(f.view->GridSnap(kept), 0);
  EXPECT_DOUBLE_EQ(kept.x, 14.9);
  g_Options.m_dGridSizeX = 10.0;

  // (3, 4) is nearer the y axis and is turned onto it at its full distance from the base, sqrt(9 +
  // 16) = 5, not projected to (0, 4).
  CPoint2D a(3, 4), b(4, 3);
  EXPECT_EQ(f.view->OrthoSnap(a, CPoint2D(0, 0)), 1);
  EXPECT_NEAR(a.x, 0.0, 1e-12);
  EXPECT_NEAR(a.y, 5.0, 1e-12);
  EXPECT_EQ(f.view->OrthoSnap(b, CPoint2D(0, 0)), 1);
  EXPECT_NEAR(b.x, 5.0, 1e-12);
  EXPECT_NEAR(b.y, 0.0, 1e-12);

  f.view->m_bPressArmed = 1;
  f.view->m_ptLastDown[0] = f.view->m_ptLastDown[1] = 100;
  struct SDrag {
    int x, y, dragged;
  };
  // Measured from the press at 100,100 a move of 34 pixels is still a click; 35 along either axis,
  // in either direction, is a drag.
  for (const SDrag& d : {SDrag{134, 100, 0}, SDrag{100, 134, 0}, SDrag{135, 100, 1}, SDrag{100, 65, 1}}) {
    CPoint2D p;
    int x = d.x, y = d.y;
    EXPECT_EQ(f.view->SnapPoint(p, x, y, false), d.dragged) << d.x << "," << d.y;
  }
  g_Options = saved;
}

TEST(CamSnaps, HitIndexLastQualifyingPointWinsAndGridFollowsObjectSnap) {
  CamViewFixture f;
  // Runs the pending zoom first, so that the pixels worked out below stay valid.
  f.view->OnTimer(CViewport::kTimer1);
  int x = 0, y = 0;
  f.view->WorldToClient(CPoint2D(100, 50), x, y);
  // WorldToClient rounds to whole pixels, so the test goes on with the world point of that pixel
  // instead of (100, 50).
  const CPoint2D c = f.view->ClientToWorld(x, y);
  const double pixel = std::fabs(f.view->m_Mapping.PixelsToLengthX(1));
  f.view->m_bHitIndexA = 1;
  // The point entered with 2 is the one expected, although it is farther from the cursor and was
  // added first.
  f.view->m_HitIndex.Add(2, 0, CPoint2D(c.x + 2 * pixel, c.y));
  f.view->m_HitIndex.Add(1, 0, CPoint2D(c.x + pixel, c.y));
  CPoint2D p;
  int px = x, py = y;
  f.view->SnapPoint(p, px, py, false);
  EXPECT_DOUBLE_EQ(p.x, c.x + 2 * pixel);
  EXPECT_EQ(f.view->m_bSnapped, 1);
  // Switched off so that the second half gets its point from the object snap alone.
  f.view->m_bHitIndexA = 0;

  // An object-snap point is moved onto the grid as well.
  const COptionsData saved = g_Options;
  // With cells of 30 the point near (100, 50) goes to (90, 60): 100 / 30 = 3.3 rounds to 3 and 50
  // / 30 = 1.7 rounds to 2.
  g_Options.m_dGridSizeX = g_Options.m_dGridSizeY = 30.0;
  g_Options.m_dGridOffsetX = g_Options.m_dGridOffsetY = g_Options.m_dGridAngle = 0.0;
  f.view->m_Snaps.m_nObjectSnap = 1;
  f.view->m_Snaps.m_nGridSnap = 1;
  f.view->SetInputState(1, "Specify point", 0);
  CSnapPointList& list = f.view->m_pVisibleList->GetSnapList();
  list.AddCandidate(c.x, c.y, c.x + pixel, c.y, 1, 5);
  px = x, py = y;
  f.view->SnapPoint(p, px, py, true);
  EXPECT_EQ(f.view->m_nSnapKind, 1);
  EXPECT_DOUBLE_EQ(p.x, 90.0);
  EXPECT_DOUBLE_EQ(p.y, 60.0);
  // The snap empties the candidate list, so a later call does not meet these candidates again.
  EXPECT_EQ(list.GetSize(), 0);
  g_Options = saved;
}

// ---- Layer check and ending

TEST(CamCommandState, LayerPermissionsRefuseAndCancel) {
  CamViewFixture f;
  CRBKCurves& d = f.Drawing();
  CNameTable& layers = *d.GetLayerTable();
  auto locked = std::make_unique<CLayer>();
  locked->m_strName = "Locked";
  // The layer refuses both changes to its entities and new ones, so one layer serves both commands
  // below.
  locked->m_bLock = 1;
  locked->m_bAdd = 0;
  const int index = layers.Add(std::move(locked));
  CCadEntity& line = AddLine(d, 0, 0, 10, 0);
  line.SetLayer(static_cast<int16_t>(index));
  line.SetSelected(true, 0);

  f.view->m_nCommand = CViewCam::CMD_PASTE;
  // The check runs inside SetInputState: the command is cancelled there and state 100 does not
  // stay in force. Paste gives message 63599, move 63302, for the same layer.
  f.view->SetInputState(100, "Specify insertion point", 0);
  EXPECT_EQ(f.Count(63599), 1);
  EXPECT_EQ(f.view->m_nCommand, 0);
  EXPECT_NE(f.view->m_nInputState, 100);
  EXPECT_EQ(f.panel.GetLastLine(), "Command: ");
  EXPECT_NE(f.panel.GetText().find("Action cancelled"), std::string::npos);

  line.SetSelected(true, 0);
  // Sets the log back to a bare prompt, so that its whole text can be compared after the move.
  f.panel.SetText("Command: ");
  f.view->m_nCommand = CViewCam::CMD_MOVE;
  f.view->SetInputState(kStateBasePoint, "Specify base point", 0);
  EXPECT_EQ(f.Count(63302), 1);
  EXPECT_EQ(f.view->m_nCommand, 0);
  EXPECT_EQ(f.panel.GetText(), "Command: \r\nAction cancelled\r\nCommand: ");

  // The locked message once per command.
  f.recorder.messages.clear();
  EXPECT_TRUE(f.view->IsEntityLayerLocked(line.GetId()));
  EXPECT_TRUE(f.view->IsEntityLayerLocked(line.GetId()));
  // An id that belongs to no entity counts as locked too, but adds no message.
  EXPECT_TRUE(f.view->IsEntityLayerLocked(999));
  EXPECT_EQ(f.Count(63302), 1);
  // Ending the command rearms the message, so the next check brings the count to 2.
  f.view->EndCommand(false, false, false, false);
  EXPECT_TRUE(f.view->IsEntityLayerLocked(line.GetId()));
  EXPECT_EQ(f.Count(63302), 2);
  EXPECT_FALSE(f.view->IsEntityLayerLocked(1));
}

TEST(CamCommandState, EndFlagsRepaintRebuildOrOnlyPrompt) {
  CamViewFixture f;
  struct SEnd {
    bool redraw, quick;
    int repaints, rebuilds;
  };
  // Without redraw nothing is drawn again. With it, quick chooses a repaint of what is there over
  // a rebuild.
  for (const SEnd& e : {SEnd{true, true, 1, 0}, SEnd{true, false, 0, 1}, SEnd{false, false, 0, 0}}) {
    f.Type("MOVE");
    // Both counters run on over the life of the view, so the checks look at differences.
    const int repaints = f.view->m_nRepaints, rebuilds = f.view->m_nRebuilds;
    f.view->EndCommand(false, e.redraw, e.quick, true);
    EXPECT_EQ(f.view->m_nRepaints - repaints, e.repaints);
    EXPECT_EQ(f.view->m_nRebuilds - rebuilds, e.rebuilds);
    EXPECT_EQ(f.view->m_nCommand, 0);
    EXPECT_EQ(f.view->m_nInputState, 0);
    EXPECT_EQ(f.panel.GetLastLine(), "Command: ");
  }
}

TEST(CamCommandState, PointPhasesOfInputStates) {
  CamViewFixture f;
  // The phase is 1 for the first point asked for, 2 for the second, and stays at 2 after that. A
  // last argument of 1 asks for no point and puts it back to 0.
  f.view->SetInputState(1, "A", 0);
  EXPECT_EQ(f.view->m_nPointInputPhase, 1);
  f.view->SetInputState(2, "B", 0);
  EXPECT_EQ(f.view->m_nPointInputPhase, 2);
  f.view->SetInputState(3, "C", 0);
  EXPECT_EQ(f.view->m_nPointInputPhase, 2);
  f.view->SetInputState(4, "D", 1);
  EXPECT_EQ(f.view->m_nPointInputPhase, 0);
  EXPECT_EQ(f.view->m_bWantPoint, 0);
}

// ---- Timers

TEST(CamViewTimers, FirstTickZoomsToExtentsOnceAndPushesHistory) {
  CamViewFixture f;
  EXPECT_EQ(f.view->m_bZoomExtentsPending, 1);
  f.view->OnTimer(CViewport::kTimer1);
  EXPECT_EQ(f.view->m_bZoomExtentsPending, 0);
  EXPECT_EQ(f.view->m_Viewport.m_bAtExtents, 1);
  CExtents2D zoom;
  f.doc.GetData()->GetZoomExtents(zoom);
  // The zoom keeps the window's aspect, so the visible rectangle may be wider than the extents but
  // must hold them.
  const CExtents2D visible = f.view->GetVisibleWorldRect();
  EXPECT_LE(visible.left, zoom.left + 1e-6);
  EXPECT_GE(visible.right, zoom.right - 1e-6);
  EXPECT_EQ(f.view->m_Viewport.m_ZoomHistory.GetCount(), 1u);
  // The view is already at its extents, so zooming to them again must not cost a rebuild.
  const int rebuilds = f.view->m_nRebuilds;
  f.view->OnZoomExtents();
  EXPECT_EQ(f.view->m_nRebuilds, rebuilds);
}

TEST(CamViewTimers, HoverTipNamesTheEntityAfterASecond) {
  CamViewFixture f;
  f.view->OnTimer(CViewport::kTimer1);
  std::string shown;
  f.view->m_fnShowTip = [&](const std::string& text, int, int) { shown = text; };
  CCadEntity& line = AddLine(f.Drawing(), 50, 50, 150, 50);
  // Only entities the screen has drawn are picked.
  line.m_wFlags |= ENTITY_DRAWN;
  int x = 0, y = 0;
  f.view->WorldToClient(CPoint2D(100, 50), x, y);
  f.view->OnMouseMove(x, y);
  // At this tick no time has passed since the mouse came to rest. The fake clock then moves on by
  // 1000 ms, and the next tick shows the tip.
  f.view->OnTimer(CViewport::kTimer2);
  EXPECT_EQ(shown, "");
  f.clock.Advance(1000);
  f.view->OnTimer(CViewport::kTimer2);
  EXPECT_EQ(shown, line.GetCamKindText() + ": Id=" + std::to_string(line.GetId()));
  EXPECT_EQ(f.view->m_HoverTip.shown, 1);
  // Not while a command runs.
  shown.clear();
  f.Type("MOVE");
  // Moved by one pixel, so that a new hover begins while MOVE is running.
  f.view->OnMouseMove(x + 1, y);
  f.view->OnTimer(CViewport::kTimer2);
  f.clock.Advance(2000);
  f.view->OnTimer(CViewport::kTimer2);
  EXPECT_EQ(f.view->m_HoverTip.shown, 0);
}

TEST(CamViewTimers, BackupStartsOnlyWhenDueAndSwitchedOn) {
  CamViewFixture f;
  const COptionsData saved = g_Options;
  g_Options.m_nSecondsBetweenBackupsCam = 120;
  CDocCamData& data = *f.doc.GetData();
  const std::time_t now = *f.clock.now;
  struct SCase {
    int on;
    std::time_t age;
    bool started;
  };
  // The limit is 120 seconds: an age of 100 is too young, 500 is due but switched off, and 121 is
  // both due and switched on.
  for (const SCase& c : {SCase{1, 100, false}, SCase{0, 500, false}, SCase{1, 121, true}}) {
    g_Options.m_nCamBackup = c.on;
    data.m_timeLastBackup = now - c.age;
    f.view->OnTimer(CViewport::kTimer1);
    // The backup runs beside the test; without this wait its time could be read before it is
    // written.
    f.doc.JoinBackup();
    // A backup that ran notes its time, even with nothing to write.
    EXPECT_EQ(data.m_timeLastBackup.load() >= now - 5, c.started) << c.on << " " << c.age;
  }
  g_Options = saved;
}

TEST(CamViewInput, WheelZoomsAtTheCursorAndScrollsWithShift) {
  CamViewFixture f;
  f.view->OnTimer(CViewport::kTimer1);
  const CExtents2D before = f.view->GetVisibleWorldRect();
  const CPoint2D under = f.view->ClientToWorld(100, 80);
  f.view->OnMouseWheel(120, 100, 80);
  const CExtents2D after = f.view->GetVisibleWorldRect();
  // One notch up zooms in by 1.5, so the visible width drops to two thirds, within one per cent
  // for whole pixels.
  EXPECT_NEAR(after.Width(), before.Width() / 1.5, before.Width() * 1e-2);
  const CPoint2D still = f.view->ClientToWorld(100, 80);
  EXPECT_NEAR(still.x, under.x, before.Width() * 1e-2);
  EXPECT_NEAR(still.y, under.y, before.Height() * 1e-2);
  // A notch down uses the factor 0.7, not 1 / 1.5, so up and down do not cancel: the width ends at
  // 1 / (1.5 x 0.7), about 0.95 of the first one.
  f.view->OnMouseWheel(-120, 100, 80);
  EXPECT_NEAR(f.view->GetVisibleWorldRect().Width(), after.Width() / 0.7, before.Width() * 1e-2);

  // 2000 x 2000 pixels in a 400 x 300 window leave room to scroll both ways.
  f.view->UpdateScrollSizes(MM_TEXT, 2000, 2000);
  f.view->SetScrollPosition(0, 0, false);
  f.view->m_Keys.shift = true;
  // With Shift held a notch down scrolls one line down and does not zoom.
  f.view->OnMouseWheel(-120, 0, 0);
  EXPECT_EQ(f.view->GetScrollY(), f.view->GetLineY());
  f.view->m_Keys.shift = false;
  f.view->OnKeyDown(VK_RIGHT);
  EXPECT_EQ(f.view->GetScrollX(), f.view->GetLineX());
  // End goes to the bottom of the scroll area, not to its right edge.
  f.view->OnKeyDown(VK_END);
  EXPECT_EQ(f.view->GetScrollY(), f.view->GetMaxScrollY());
}

TEST(CamViewInput, LineScrollAtTheEndGrowsTheViewUnlessTheWorkingAreaEnds) {
  CamViewFixture f;
  f.view->OnTimer(CViewport::kTimer1);
  CDocCamData& data = *f.doc.GetData();
  data.m_bFixedWorkArea = false;
  const double left = f.view->m_Viewport.m_rcView.left;
  const int total = f.view->m_nTotalWidth;
  // The line step is in pixels; dividing by the size of the scale gives the world length by which
  // the view should grow.
  const double lineLength = f.view->GetLineX() / std::fabs(f.view->m_Mapping.scaleX);
  // The growth needs the scroll position at its end; from anywhere else a line up would just
  // scroll.
  ASSERT_EQ(f.view->GetScrollX(), 0);
  f.view->OnScroll(SB_HORZ, SB_LINEUP, 0);
  EXPECT_NEAR(f.view->m_Viewport.m_rcView.left, left - lineLength, 1e-9);
  EXPECT_EQ(f.view->m_nTotalWidth, total + f.view->GetLineX());
  EXPECT_EQ(f.view->m_Viewport.m_bAtExtents, 0);
  EXPECT_EQ(f.view->m_Viewport.m_bScrolling, 1);
  // A fixed working area that the view already reaches stops the growth.
  data.m_bFixedWorkArea = true;
  // The working area is set to exactly what the view spans now, so one more line to the left would
  // leave it.
  data.m_rcWorkArea = f.view->m_Viewport.m_rcView;
  f.view->OnScroll(SB_HORZ, SB_LINEUP, 0);
  EXPECT_NEAR(f.view->m_Viewport.m_rcView.left, left - lineLength, 1e-9);
  EXPECT_EQ(f.view->m_nTotalWidth, total + f.view->GetLineX());
}

// ---- Frame

TEST(CamFrame, ViewAndCommandLineInTheirPanesWithScreenshot) {
  // The frame makes its own view on the fixture's document; the fixture's view and panel take no
  // part in the checks.
  CamViewFixture f;
  CChildFrameCam frame(&f.doc, nullptr);
  frame.resize(800, 500);
  frame.show();
  QApplication::processEvents();
  EXPECT_EQ(frame.m_pSplitterRight->widget(0), frame.m_pView);
  EXPECT_EQ(frame.m_pSplitterRight->widget(1), frame.m_pEditPanel);
  // The frame binds the view's dialogs: OPTIONS runs the CAM options sheet on the view.
  ASSERT_EQ(frame.GetView(), &frame.m_pView->View());
  EXPECT_TRUE(frame.GetView()->m_DialogHooks.m_fnOptionsSheet &&
              frame.GetView()->m_DialogHooks.m_fnPropertiesDialog);
  EXPECT_EQ(frame.m_pEditPanel->toPlainText(), "Command: ");
  const QColor text = frame.m_pEditPanel->palette().color(QPalette::Text);
  EXPECT_EQ(text, QColor(0, 255, 255));
  EXPECT_EQ(frame.m_pEditPanel->palette().color(QPalette::Base), QColor(0, 0, 0));
  frame.m_pTree->addTopLevelItem(new QTreeWidgetItem(QStringList{"Toolpaths"}));
  // Ticks the frame's view by hand, so the zoom to extents is done before the picture is taken.
  frame.m_pView->View().OnTimer(CViewport::kTimer1);
  // The character goes into the view and must appear in the panel, which shows that the frame has
  // linked the two.
  frame.m_pView->View().OnChar('m');
  QApplication::processEvents();
  EXPECT_EQ(frame.m_pEditPanel->toPlainText(), "Command: M");
  const QImage shot = frame.grab().toImage();
  // Saving an image does not create its folder, so the folder is made first.
  QDir().mkpath("screenshots");
  EXPECT_TRUE(shot.save("screenshots/ChildFrameCam.png"));
}

// The frame holds a pop-up item's command on the panel for the time given before it runs.
TEST(CamFrame, APopupCommandIsHeldOnThePanelForItsTime) {
  CamViewFixture f;
  CChildFrameCam frame(&f.doc, nullptr);
  ASSERT_TRUE(frame.GetView()->m_fnShowPopupCommand);
  // Measures real time, because the fixture's fake clock would not move during the call.
  QElapsedTimer clock;
  clock.start();
  frame.GetView()->m_fnShowPopupCommand("GRID", 40);
  // The call returns only after the 40 ms are over. There is no upper bound, since a busy machine
  // may take longer.
  EXPECT_GE(clock.elapsed(), 40);
}

}  // namespace
