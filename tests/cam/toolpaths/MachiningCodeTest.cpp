// The machining-code writer: line numbers, the output file, moves and their templates, arcs
// (short, linearised, split, in polylines and as entities), tool changes, feed rates, and the
// parts of a toolpath.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "cam/toolpaths/MachiningCode.h"
#include "cam/toolpaths/PostProcessor.h"
#include "cam/toolpaths/Toolpath.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/RBKCurves.h"
#include "platform/MessageRecorder.h"
#include "support/TestSupport.h"
#include "support/ToolpathFixture.h"

namespace {

// Checks the code writer by the text it leaves in a file. In each test a template text is loaded
// into a post-processor, an output is opened, moves or tool changes are issued, usually after
// Begin, and the output is closed before its lines are read back and compared. Most templates
// begin with a word of their own, so an expected line shows which template was chosen as well as
// the coordinates it received. The last two tests enter one level higher, with move entities and
// with a whole job, and let the writer issue the moves itself.
constexpr double kPi = std::numbers::pi;

// Templates that name each kind of line.
constexpr const char* kNamedTemplates =
    "DESCRIPTION=Test\nFILE_EXTENSION=nc\nEND_OF_LINE=[10]\n"
    "FEED_RATE_MOVE=FEED [X] [Y]\nFIRST_FEED_RATE_MOVE=FIRSTFEED [X] [Y]\n"
    "RAPID_RATE_MOVE=RAPID [X] [Y] [Z]\nFIRST_RAPID_RATE_MOVE=FIRSTRAPID [X] [Y] [Z]\n"
    "PLUNGE_RATE_MOVE=PLUNGE [Z]\nFIRST_PLUNGE_RATE_MOVE=FIRSTPLUNGE [Z]\nRETRACT_MOVE=RETRACT [Z]\n"
    "FEED_RATE_CHANGE=FRC [F]\n"
    "CW_ARC_MOVE=CW [X] [Y] [I] [J] [Radius]\nFIRST_CW_ARC_MOVE=FIRSTCW [X] [Y] [I] [J] [Radius]\n"
    "CCW_ARC_MOVE=CCW [X] [Y] [I] [J] [Radius] [ArcMidX] [ArcMidY]\n"
    "FIRST_CCW_ARC_MOVE=FIRSTCCW [X] [Y] [I] [J] [Radius]\n"
    "TOOLCHANGE=TC [T] [TP] [TOOLDESCU]\nEND=END\n";

// A final line feed yields no extra empty entry, and an empty text yields an empty vector, which
// the tests for "nothing written" rely on.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class MachiningCode : public CamToleranceTest {
 protected:
  // Loading comes before opening, and both must return 1, though a failure here does not stop the
  // test. Every call reuses the same template and output paths, so a test that needs a second post
  // must close and read the first one beforehand.
  std::unique_ptr<CCamPostProcessor> Post(const std::string& text, bool inchDocument = false) {
    auto post = std::make_unique<CCamPostProcessor>(inchDocument);
    testsupport::WriteText(m_scratch.File("test.con"), text);
    EXPECT_EQ(post->LoadFile(m_scratch.File("test.con")), 1);
    EXPECT_EQ(post->OpenOutput(Output()), 1);
    return post;
  }
  // Closes the output; its lines.
  std::vector<std::string> Close(CCamPostProcessor& post) {
    EXPECT_TRUE(post.CloseOutput());
    return Lines(testsupport::ReadText(Output()));
  }
  std::string Output() const { return m_scratch.File("out.nc"); }

  testsupport::ScratchFolder m_scratch;
  // Captures message boxes, so that a test can check their text and icon.
  platform::ScopedMessageRecorder m_ui;
  // Begin makes this the current tool, so a test that needs rates, a name or a number sets them
  // before that call.
  CCamTool m_tool;
};

// Four START lines take 10, 20 and 30; the next would be 40, above the maximum of 30, so counting
// restarts at LINE_NUM_START.
TEST_F(MachiningCode, LineNumbersWrapAfterTheMaximum) {
  auto post = Post(
      "DESCRIPTION=T\nFILE_EXTENSION=nc\nFEED_RATE_MOVE=G1\nEND_OF_LINE=[10]\n"
      "LINE_NUM_START=10\nLINE_NUM_INCREMENT=10\nLINE_NUM_MAXIMUM=30\n"
      "START=N[N]\nSTART=N[N]\nSTART=N[N]\nSTART=N[N]\nEND=M30\n");
  post->Begin(m_tool);
  // A template without [N] advances N too: END writes N 20, so the next line is N 30.
  post->End();
  post->WriteLine("N[N]");
  EXPECT_EQ(Close(*post), (std::vector<std::string>{"N10", "N20", "N30", "N10", "M30", "N30"}));
  // Without an output N still advances; an empty template leaves it.
  post->WriteLine("x");
  post->WriteLine("");
  // N holds the number the next line will get: after N30 it wrapped to 10, "x" used that 10 up and
  // moved it to 20, and the empty template left it there.
  EXPECT_EQ(post->m_Variables.Find("N", false)->m_dValue, 20.0);
}

TEST_F(MachiningCode, OutputVariablesAndCreationFailure) {
  auto post =
      Post(std::string(kNamedTemplates) + "START=[FILENAME]|[FILENAMEU]|[FILEEXTENSION]|[FILEDIRECTORY]\n");
  post->Begin(m_tool);
  EXPECT_EQ(Close(*post)[0], "out.nc|OUT.NC|.nc|" + m_scratch.Path());
  // The missing parent folder makes creation fail: the call returns 0, reports one message and
  // leaves no output open.
  EXPECT_EQ(post->OpenOutput(m_scratch.File("no/such/folder/x.nc")), 0);
  ASSERT_EQ(m_ui.messages.size(), 1u);
  EXPECT_EQ(m_ui.messages[0].text,
            "Impossible to create file '" + m_scratch.File("no/such/folder/x.nc") + "'");
  EXPECT_EQ(m_ui.messages[0].icon, platform::MsgIcon::Stop);
  EXPECT_FALSE(post->IsOutputOpen());
}

TEST_F(MachiningCode, StartPositionAndZMoves) {
  auto post = Post(kNamedTemplates);
  post->SetToolpathVariables(10, 20, 5, 3, "Job");
  post->Begin(m_tool);
  // START wrote no coordinates: the position is home, and the first Z move compares with ZH.
  EXPECT_EQ(post->m_dCurrentX, 10);
  EXPECT_EQ(post->m_dCurrentZ, 5);
  // Z starts at 5, so 2 and 1 are descents and use the plunge templates, while 4 and 6 are rises
  // and use the plain feed ones, which carry no Z here. A rapid rise flagged as first uses
  // RETRACT; the unflagged rise from 0 to 1 uses RAPID. Each move flagged as first is preceded by
  // a feed rate line.
  post->FeedZ(2, true);
  post->FeedZ(1, false);
  post->FeedZ(4, false);
  post->FeedZ(6, true);
  post->RapidZ(8, true);
  post->RapidZ(0, true);
  post->RapidZ(1, false);
  EXPECT_EQ(Close(*post),
            (std::vector<std::string>{"FRC 0", "FIRSTPLUNGE 2.000", "PLUNGE 1.000", "FEED 10.000 20.000",
                                      "FRC 0", "FIRSTFEED 10.000 20.000", "FRC 0", "RETRACT 8.000", "FRC 0",
                                      "FIRSTRAPID 10.000 20.000 0.000", "RAPID 10.000 20.000 1.000"}));
}

TEST_F(MachiningCode, StartBlockCoordinatesBecomeThePosition) {
  auto post = Post(std::string(kNamedTemplates) + "START=G0 [ZH] [X]\n", true);
  post->SetToolpathVariables(1, 2, 3, 0, "Job");
  // Replaces the home X of 1 before START is expanded. The value is in millimetres, the machine
  // unit here, so 50.8 / 25.4 gives 2 inches.
  post->m_Variables.SetNumber("X", 50.8, false);
  post->Begin(m_tool);
  // Machine units back to drawing units (inches here).
  EXPECT_DOUBLE_EQ(post->m_dCurrentX, 2.0);
  // START does not mention Y, so the home value stays.
  EXPECT_DOUBLE_EQ(post->m_dCurrentY, 2.0);
  EXPECT_DOUBLE_EQ(post->m_dCurrentZ, 3.0);
}

TEST_F(MachiningCode, ToolChangeOnlyForAnotherTool) {
  auto post = Post(kNamedTemplates);
  m_tool.m_strName = "End mill 6";
  m_tool.m_nToolNumber = 1;
  post->Begin(m_tool);
  CCamTool same = m_tool;
  post->ToolChange(same);
  CCamTool other = m_tool;
  other.m_nToolNumber = 2;
  // The two UTF-8 bytes C3 B8 are one letter, a small o with stroke. The output holds its capital
  // as the single byte D8, so text is converted to a one-byte character set as well as
  // upper-cased.
  other.m_strName = "Drill \xC3\xB8 3";
  post->ToolChange(other);
  const std::vector<std::string> lines = Close(*post);
  ASSERT_EQ(lines.size(), 1u);
  // [T] is the new tool's number and [TP] the previous one's. The change to an identical copy
  // wrote nothing, hence the single line.
  EXPECT_EQ(lines[0], "TC 2 1 DRILL \xD8 3");
}

TEST_F(MachiningCode, FeedRatesPerMinute) {
  auto post = Post(std::string(kNamedTemplates) + "UNITS=INCH\nSTART=[FC] [FP] [S]\n");
  m_tool.m_dFeedRate = 10;
  m_tool.m_dPlungeRate = 2.5;
  m_tool.m_dSpindleSpeed = 18000;
  post->Begin(m_tool);
  // The tool's rates are per second in millimetres: 10 x 60 / 25.4 = 23.622 inches per minute. The
  // variable keeps the full value, while the templates print it rounded to 24; the plunge rate of
  // 2.5 gives 5.9, printed as 6.
  EXPECT_NEAR(post->m_Variables.Find("FC", false)->m_dValue, 23.622047244094489, 1e-12);
  post->FeedXY(25.4, 0, true);
  const std::vector<std::string> lines = Close(*post);
  EXPECT_EQ(lines[0], "24 6 18000");
  EXPECT_EQ(lines[1], "FRC 24");
  EXPECT_EQ(lines[2], "FIRSTFEED 1.000 0.000");
}

TEST_F(MachiningCode, ShortArcIsOneFirstFeedMove) {
  auto post = Post(kNamedTemplates);
  post->Begin(m_tool);
  post->FeedXY(0.001, 0, false);
  // The arguments run centre, radius, start angle, sweep, direction (1 counter-clockwise, -1
  // clockwise), end point. This arc is 0.001 x 3 = 0.003 mm long and becomes a straight move to
  // its end. That move is written as a first move although the flag passed is false.
  post->ArcXY(0, 0, 0.001, 0, 3, 1, 0.001 * std::cos(3.0), 0.001 * std::sin(3.0), 0.01, false);
  std::vector<std::string> lines = Close(*post);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "FRC 0");
  EXPECT_EQ(lines[2], "FIRSTFEED -0.001 0.000");
  // In an inch drawing 0.001 x 3 inches is long enough for an arc.
  auto inch = Post(kNamedTemplates, true);
  inch->Begin(m_tool);
  inch->FeedXY(0.001, 0, false);
  inch->ArcXY(0, 0, 0.001, 0, 3, 1, 0.001 * std::cos(3.0), 0.001 * std::sin(3.0), 0.01, false);
  lines = Close(*inch);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].substr(0, 4), "CCW ");
}

TEST_F(MachiningCode, ArcVariables) {
  auto post = Post(kNamedTemplates);
  post->Begin(m_tool);
  post->FeedXY(20, 10, false);
  // A quarter turn counter-clockwise about (10, 10) from (20, 10) to (10, 20).
  post->ArcXY(10, 10, 10, 0, kPi / 2, 1, 10, 20, 0.01, false);
  // A quarter turn clockwise back, as a first move.
  post->ArcXY(10, 10, 10, kPi / 2, kPi / 2, -1, 20, 10, 0.01, true);
  EXPECT_EQ(post->m_dCurrentX, 20);
  EXPECT_EQ(Close(*post), (std::vector<std::string>{"FEED 20.000 10.000",
                                                    "CCW 10.000 20.000 -10.000 0.000 10.000 17.071 17.071",
                                                    "FRC 0", "FIRSTCW 20.000 10.000 0.000 -10.000 10.000"}));
}

TEST_F(MachiningCode, ArcsOverHalfATurnComeAsTwoHalves) {
  auto post = Post(kNamedTemplates);
  post->Begin(m_tool);
  post->FeedXY(10, 0, false);
  post->ArcXY(0, 0, 10, 0, 1.5 * kPi, 1, 0, -10, 0.01, true);
  EXPECT_EQ(Close(*post), (std::vector<std::string>{"FEED 10.000 0.000", "FRC 0",
                                                    "FIRSTCCW -7.071 7.071 -10.000 0.000 10.000",
                                                    "CCW 0.000 -10.000 7.071 -7.071 10.000 -9.239 -3.827"}));
}

TEST_F(MachiningCode, ArcsWithoutTheirTemplateAreLinearised) {
  auto post =
      Post("DESCRIPTION=T\nFILE_EXTENSION=nc\nEND_OF_LINE=[10]\nFEED_RATE_MOVE=G1 [X||1.6] [Y||1.6]\n");
  post->Begin(m_tool);
  post->FeedXY(10, 0, false);
  post->ArcXY(0, 0, 10, 0, kPi / 2, -1, 0, -10, 0.01, true);
  const std::vector<std::string> lines = Close(*post);
  ASSERT_GT(lines.size(), 5u);
  // Only FEED_RATE_MOVE was given, so every move of every kind uses it.
  for (size_t i = 1; i < lines.size(); ++i) {
    double x = 0, y = 0;
    ASSERT_EQ(std::sscanf(lines[i].c_str(), "G1 %lf %lf", &x, &y), 2) << lines[i];
    // The points lie on the circle itself; the margin absorbs the six printed decimals. A
    // clockwise quarter from (10, 0) stays at or below the X axis, so a wrong direction would fail
    // the check on y.
    EXPECT_NEAR(std::hypot(x, y), 10.0, 1e-5);
    EXPECT_LE(y, 1e-9);
  }
  EXPECT_EQ(lines.back(), "G1 0.000000 -10.000000");
}

TEST_F(MachiningCode, MoveEntities) {
  auto post = Post(kNamedTemplates);
  CToolpath toolpath;
  toolpath.m_strName = "Job";
  toolpath.m_dHomeZ = 20;
  toolpath.m_dTolerance = 0.01;
  CRBKCurves geometry;
  // Adds an entity that moves from one Z to another, either positioning (rapid) or cutting (feed
  // or plunge). The caller gives it its shape afterwards.
  auto add = [&](double from, double to, bool positioning) -> CCadEntity& {
    CCadEntity& e = *geometry.AddNew(nullptr);
    e.SetMoveData(from, to, positioning, false);
    return e;
  };
  add(20, 20, true).SetPoint(0, 0, 0, 0, 5.0, std::string(), 0.0);
  add(20, 5, true).SetPoint(0, 0, 0, 0, 5.0, std::string(), 0.0);
  CCadEntity& line = add(5, 5, true);
  line.SetLinePath(0, 0, 10, 0);
  line.m_nKind = KIND_LINE;
  add(5, -2, false).SetPoint(10, 0, 0, 0, 5.0, std::string(), 0.0);
  // A polyline: straight, arc, straight.
  CCadEntity& poly = add(-2, -2, false);
  poly.SetPath(nullptr, false, KIND_POLYLINE);
  poly.AddPoint(10, 0);
  poly.AddPoint(20, 0);
  // Centre (20, 10), radius 10, from -90 degrees: it starts at (20, 0), where the straight part
  // ended, and ends at (30, 10).
  poly.AddArc(20, 10, 10, -kPi / 2, kPi / 2, false);
  poly.AddPoint(30, 30);
  poly.m_nKind = KIND_POLYLINE;
  // An arc entity of the move list.
  CCadEntity& arc = add(-2, -2, false);
  // Starts at (30, 30), the polyline's end, and sweeps exactly half a turn to (30, 50), so it
  // stays a single arc.
  arc.SetArcFromAngles(30, 40, 10, -kPi / 2, kPi);
  arc.m_nKind = KIND_ARC;
  // Without move data: skipped.
  geometry.AddNew(nullptr)->SetLinePath(0, 0, 1, 1);
  CRBKCurves drawing;
  WriteToolpathGeometry(toolpath, drawing, *post, geometry, false, false);
  // Each entity starts with a feed rate line and a first move. Within the polyline the arc follows
  // on without them, but the straight part after the arc gets them again.
  EXPECT_EQ(Close(*post),
            (std::vector<std::string>{
                "FRC 0", "FIRSTRAPID 0.000 0.000 20.000", "FRC 0", "FIRSTRAPID 0.000 0.000 5.000", "FRC 0",
                "FIRSTRAPID 10.000 0.000 5.000", "FRC 0", "FIRSTPLUNGE -2.000", "FRC 0",
                "FIRSTFEED 20.000 0.000", "CCW 30.000 10.000 0.000 10.000 10.000 27.071 2.929", "FRC 0",
                "FIRSTFEED 30.000 30.000", "FRC 0", "FIRSTCCW 30.000 50.000 0.000 10.000 10.000"}));
}

TEST_F(MachiningCode, PreDrillingPartFirstThenMainWithToolChange) {
  CRBKCurves drawing;
  CToolpath job;
  job.m_nKind = kToolpathAlongVector;
  job.m_nId = 4;
  job.m_strName = "Slot";
  job.m_dFinalDepth = 2;
  job.m_dSafeZ = 5;
  job.m_dHomeZ = 20;
  job.m_MainTool.m_nType = kToolSlotDrill;
  job.m_MainTool.m_dDiameter = 3;
  job.m_MainTool.m_dStepdown = 1;
  job.m_MainTool.m_nToolNumber = 3;
  job.m_bPreDrillPlunges = 1;
  job.m_PreDrillTool.m_nType = kToolSlotDrill;
  job.m_PreDrillTool.m_dDiameter = 2;
  job.m_PreDrillTool.m_dStepdown = 2;
  job.m_PreDrillTool.m_nToolNumber = 7;
  CCadEntity* e = drawing.AddNew(nullptr);
  e->SetPath(Poly({{0, 0}, {40, 0}})->GetPath(1), true, KIND_POLYLINE);
  e->GetCamData(true);
  // The job refers to its geometry by entity id, so the entity must already be in the drawing.
  job.m_Items = {static_cast<uint32_t>(e->GetId())};
  job.GenerateMainPaths(drawing, true);
  job.GenerateAuxPaths(drawing, true);
  auto post = Post(std::string(kNamedTemplates) + "START=BEGIN [T]\n");
  // The last two flags select the pre-drilling and the main part; the number before them is the
  // toolpath's position in the output, 0 for the one that writes START.
  EXPECT_EQ(WriteToolpathCode(job, drawing, *post, 10, 10, 0, true, true), 1);
  const std::vector<std::string> lines = Close(*post);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "BEGIN 7");
  int toolChanges = 0;
  // Counts lines that begin with the change from the pre-drilling tool 7 to the main tool 3.
  for (const std::string& l : lines) toolChanges += l.rfind("TC 3 7", 0) == 0;
  EXPECT_EQ(toolChanges, 1);
  // Main part only, as a later toolpath: a tool change check and no START block.
  auto later = Post(std::string(kNamedTemplates) + "START=BEGIN [T]\n");
  // Stands in for an earlier toolpath that left this tool in the spindle, so the check finds
  // nothing to change.
  later->m_CurrentTool = job.m_MainTool;
  WriteToolpathCode(job, drawing, *later, 10, 10, 1, false, true);
  const std::vector<std::string> main = Close(*later);
  ASSERT_FALSE(main.empty());
  for (const std::string& l : main) EXPECT_EQ(l.find("BEGIN"), std::string::npos);
  for (const std::string& l : main) EXPECT_EQ(l.find("TC"), std::string::npos);
  // A step-down of 0 cannot divide the depth: the part is named, nothing written for it.
  job.m_MainTool.m_dStepdown = 0;
  auto failing = Post(kNamedTemplates);
  std::vector<SUncomputedPart> uncomputed;
  WriteToolpathCode(job, drawing, *failing, 10, 10, 0, false, true, &uncomputed);
  ASSERT_EQ(uncomputed.size(), 1u);
  EXPECT_EQ(uncomputed[0].toolpathName, "Slot");
  // The entry tells which part failed: here the main one.
  EXPECT_FALSE(uncomputed[0].preDrilling);
  EXPECT_TRUE(Close(*failing).empty());
}

}  // namespace
