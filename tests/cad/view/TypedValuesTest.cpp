// Typed values that are not finite, or whose result would not be, never reach the drawing: typed
// sessions on the command line, the drawing checked after each, saved and opened again.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CommandLineSupport.h"
#include "drawing/model/RBKCurves.h"
#include "platform/StringTable.h"
#include "shell/Globals.h"
#include "support/ScopedValue.h"
#include "support/TestSupport.h"
#include "support/ViewTestSupport.h"

namespace {

const std::string kNines(400, '9');

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

}  // namespace

TEST(TypedValues, RefusedSessionsKeepTheDrawingTheViewAndTheFile) {
  std::vector<STypedSession> cases = {
      {"rotation angle", {"ROTATE", "100,100", "10^400"}, "IDS_TYPED_VALUE_NOT_FINITE"},
      {"scale factor", {"SCALE", "0,0", "10^400"}, "IDS_TYPED_VALUE_NOT_FINITE"},
      {"scale overflows", {"SCALE", "0,0", "10^307"}, "IDS_TRANSFORM_NOT_FINITE"},
      {"rotation overflows", {"ROTATE", "10^308,10^308", "180"}, "IDS_TRANSFORM_NOT_FINITE"},
      {"relative point", {"MOVE", "1.7*10^308,0", "@1.7*10^308,0"}, "IDS_TYPED_VALUE_NOT_FINITE"},
      {"displacement", {"MOVE", "0,0", "10^400,0"}, "IDS_TYPED_VALUE_NOT_FINITE"},
      {"typed displacement", {"MOVE", "D", "0,-10^400"}, "IDS_TYPED_VALUE_NOT_FINITE"},
      {"base point", {"MOVE", "10^400,0"}, "IDS_TYPED_VALUE_NOT_FINITE"},
      {"copy", {"COPY", "0,0", "10^400,0"}, "IDS_TYPED_VALUE_NOT_FINITE"},
      {"polar length", {"MOVE", "0,0", "@10^400<45"}, "IDS_TYPED_VALUE_NOT_FINITE"},
      {"feet", {"MOVE", "0,0", "10^306',0"}, "IDS_TYPED_VALUE_NOT_FINITE"},
      {"400 digits", {"MOVE", "0,0", kNines + ",0"}, "IDS_TYPED_VALUE_NOT_FINITE"},
      {"zoom height", {"ZOOM", "C", "50,20", "10^400"}, "IDS_TYPED_VALUE_NOT_FINITE"},
      {"grid spacing inf", {"SNAP", "10^400"}, "IDS_TYPED_VALUE_NOT_FINITE"},
      {"grid spacing 0", {"SNAP", "0"}, "IDS_GRID_SPACING_RANGE"},
      {"grid spacing negative", {"SNAP", "-5"}, "IDS_GRID_SPACING_RANGE"},
      {"grid X spacing", {"SNAP", "A", "0.00000001"}, "IDS_GRID_SPACING_RANGE"},
      {"grid Y spacing", {"SNAP", "A", "", kNines}, "IDS_TYPED_VALUE_NOT_FINITE"},
      {"grid angle", {"SNAP", "R", "10^400"}, "IDS_TYPED_VALUE_NOT_FINITE"},
      {"grid spacing 1e300", {"SNAP", "1e300"}, "IDS_GRID_SPACING_RANGE"},
      {"grid spacing 1e-400", {"SNAP", "1e-400"}, "IDS_GRID_SPACING_RANGE"},
      // Lines beyond the largest coordinate, as every other kind.
      {"lines moved to 1e308", {"MOVE", "0,0", "@1e308,0"}, "IDS_TRANSFORM_NOT_FINITE"},
      {"lines moved to -1e308", {"MOVE", "0,0", "@-1e308,0"}, "IDS_TRANSFORM_NOT_FINITE"},
      {"lines moved to 1.7e308", {"MOVE", "0,0", "@0,1.7e308"}, "IDS_TRANSFORM_NOT_FINITE"},
      {"lines moved past the limit", {"MOVE", "0,0", "@2e12,0"}, "IDS_TRANSFORM_NOT_FINITE"},
      {"lines scaled by 1e308", {"SCALE", "0,0", "1e308"}, "IDS_TRANSFORM_NOT_FINITE"},
      {"lines scaled by 1.7e308", {"SCALE", "0,0", "1.7e308"}, "IDS_TRANSFORM_NOT_FINITE"},
      {"lines scaled by 1e300", {"SCALE", "0,0", "1e300"}, "IDS_TRANSFORM_NOT_FINITE"},
      {"lines scaled by reference", {"SCALE", "0,0", "R", "1", "1e300"}, "IDS_TRANSFORM_NOT_FINITE"},
  };
  // Every transform, zoom and snap answer refuses a number beyond a double and a word whose
  // expression leaves text unread.
  AddUnreadableNumberSessions(cases, "100,100");
  for (const STypedSession& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::ScopedValue options(g_Options);
    testsupport::ScratchFolder dir;
    CommandLineFixture f;
    f.Drawing().SelectAll(true, 0);
    const std::vector<double> before = Coordinates(f.Drawing());
    for (size_t i = 0; i + 1 < c.lines.size(); ++i) f.Type(c.lines[i]);
    const int state = f.view->m_nInputState;
    const std::string prompt = f.view->m_strPrompt;
    f.Type(c.lines.back());
    const std::string message = platform::LoadString(std::string_view(c.message));
    EXPECT_TRUE(Contains(f.panel.GetPanelText(), message.substr(0, message.find('%'))));
    // The step and its prompt stay.
    EXPECT_EQ(f.view->m_nInputState, state);
    EXPECT_EQ(f.LastLine(), prompt);
    EXPECT_EQ(Coordinates(f.Drawing()), before);
    EXPECT_GE(g_Options.m_dGridSizeX, 1e-7);
    EXPECT_GE(g_Options.m_dGridSizeY, 1e-7);
    EXPECT_TRUE(std::isfinite(g_Options.m_dGridSizeX * g_Options.m_dGridSizeY * g_Options.m_dGridAngle));
    const CExtents2D shown = f.view->GetVisibleWorldRect();
    EXPECT_TRUE(shown.IsFinite());
    EXPECT_GT(shown.Width(), 0.0);
    // The drawing saves and opens again whole.
    const std::string path = dir.File("typed.ts1");
    ASSERT_EQ(f.doc.GetData()->Save(path, false), 1);
    CDocCad reopened;
    std::string opened = path;
    ASSERT_EQ(reopened.OnOpenDocument(opened), 1);
    EXPECT_EQ(Coordinates(reopened.GetData()->GetDrawing()), before);
  }
}

// A slip at any typed prompt of the transforms and of ZOOM C changes nothing: the drawing, its
// history and the view stay, the step asks again; a slip that does not evaluate is refused with
// the same message as one that leaves text unread.
TEST(TypedValues, SlipsAtEveryTransformAndZoomPromptChangeNothing) {
  for (const STypedSession& c : TypedSlipSessions()) {
    SCOPED_TRACE(c.name);
    CommandLineFixture f;
    f.Drawing().SelectAll(true, 0);
    const std::vector<double> before = Coordinates(f.Drawing());
    for (size_t i = 0; i + 1 < c.lines.size(); ++i) f.Type(c.lines[i]);
    const int state = f.view->m_nInputState, steps = f.doc.GetData()->m_UndoStack.GetUndoCount();
    const std::string prompt = f.view->m_strPrompt;
    const CExtents2D shown = f.view->GetVisibleWorldRect();
    ASSERT_NE(f.view->m_nCommand, 0);
    const size_t shownBefore = f.panel.GetPanelText().size();
    f.Type(c.lines.back());
    if (c.message) {
      const std::string message = platform::LoadString(std::string_view(c.message));
      EXPECT_TRUE(Contains(f.panel.GetPanelText().substr(shownBefore), message));
    }
    EXPECT_EQ(f.view->m_nInputState, state);
    EXPECT_EQ(f.LastLine(), prompt);
    EXPECT_EQ(Coordinates(f.Drawing()), before);
    EXPECT_EQ(f.doc.GetData()->m_UndoStack.GetUndoCount(), steps);
    const CExtents2D now = f.view->GetVisibleWorldRect();
    EXPECT_EQ(std::vector<double>({now.left, now.bottom, now.right, now.top}),
              std::vector<double>({shown.left, shown.bottom, shown.right, shown.top}));
  }
}

// A line whose last word no step uses leaves the running step's prompt on the panel.
TEST(TypedValues, AnUnusedLastWordShowsTheRunningStepsPrompt) {
  for (const char* line : {"MOVE 0,0 XYZ", "COPY 0,0 XYZ", "ROTATE XYZ", "ZOOM C XYZ"}) {
    SCOPED_TRACE(line);
    CommandLineFixture f;
    f.Drawing().SelectAll(true, 0);
    f.Type(line);
    ASSERT_NE(f.view->m_nCommand, 0);
    EXPECT_NE(f.view->m_strPrompt, "");
    EXPECT_EQ(f.LastLine(), f.view->m_strPrompt);
    // No idle prompt in the middle of the line either.
    EXPECT_FALSE(Contains(f.panel.GetPanelText(), "\nCommand: "));
  }
}

// A value that is finite and in range still goes through, after a refused one.
TEST(TypedValues, AFiniteAnswerAfterARefusedOneIsUsed) {
  CommandLineFixture f;
  f.Drawing().SelectAll(true, 0);
  f.Type("MOVE");
  f.Type("0,0");
  f.Type("10^400,0");
  f.Type("5,0");
  EXPECT_EQ(f.view->m_nCommand, 0);
  EXPECT_EQ(Coordinates(f.Drawing()), (std::vector<double>{0, 0, 10, 10, 5, 0, 105, 0, 5, 0, 5, 50}));
  // One undo step, which undoes the move.
  f.Type("U");
  EXPECT_EQ(Coordinates(f.Drawing()), (std::vector<double>{0, 0, 10, 10, 0, 0, 100, 0, 0, 0, 0, 50}));
}

// A word refused in the middle of a line ends the line: the words after it are not run.
TEST(TypedValues, ARefusedWordEndsTheLine) {
  CommandLineFixture f;
  f.Drawing().SelectAll(true, 0);
  f.Type("MOVE 0,0 10^400,0 5,0");
  EXPECT_EQ(f.view->m_nCommand, CViewCad::CMD_MOVE);
  EXPECT_EQ(Coordinates(f.Drawing()), (std::vector<double>{0, 0, 10, 10, 0, 0, 100, 0, 0, 0, 0, 50}));
}

// Numbers in exponent form are read whole by every answer: 2.5e3 is 2500, never 2.5.
TEST(TypedValues, NumbersWithAnExponentAreReadWhole) {
  constexpr double kRadiansPerDegree = 0.017453292519943295;
  struct Case {
    const char* line;
    void (*check)(CommandLineFixture& f);
  } cases[] = {
      {"MOVE 0,0 2.5e3,0",
       [](CommandLineFixture& f) {
         const std::vector<double> c = Coordinates(f.Drawing());
         EXPECT_EQ(std::vector<double>(c.end() - 8, c.end()),
                   (std::vector<double>{2500, 0, 2600, 0, 2500, 0, 2500, 50}));
       }},
      {"MOVE 0,0 1e9,0",
       [](CommandLineFixture& f) {
         const std::vector<double> c = Coordinates(f.Drawing());
         EXPECT_EQ(std::vector<double>(c.end() - 4, c.end()), (std::vector<double>{1e9, 0, 1e9, 50}));
       }},
      {"MOVE 0,0 1e-400,5",
       [](CommandLineFixture& f) {
         const std::vector<double> c = Coordinates(f.Drawing());
         EXPECT_EQ(std::vector<double>(c.end() - 4, c.end()), (std::vector<double>{0, 5, 0, 55}));
       }},
      {"ROTATE 0,0 1e300",
       [](CommandLineFixture& f) { EXPECT_EQ(f.view->m_dRotateAngle, 1e300 * kRadiansPerDegree); }},
      {"SCALE 0,0 2.5e3", [](CommandLineFixture& f) { EXPECT_EQ(f.view->m_dLastScale, 2500); }},
      {"MIRROR 1e3,0 1e3,1 N",
       [](CommandLineFixture& f) {
         const std::vector<double> c = Coordinates(f.Drawing());
         EXPECT_EQ(std::vector<double>(c.end() - 4, c.end()), (std::vector<double>{2000, 0, 2000, 50}));
       }},
      {"ZOOM C 2e1,2.5e1 2.5e1",
       [](CommandLineFixture& f) {
         const CExtents2D shown = f.view->GetVisibleWorldRect();
         // Read as 2,2.5 and 2.5 the view would show 2.5 units about (2, 2.5).
         EXPECT_NEAR((shown.left + shown.right) / 2, 20, 2);
         EXPECT_NEAR((shown.bottom + shown.top) / 2, 25, 2);
         EXPECT_NEAR(shown.Height(), 25, 2);
       }},
      {"SNAP 2.5e3", [](CommandLineFixture&) { EXPECT_EQ(g_Options.m_dGridSizeX, 2500); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    testsupport::ScopedValue options(g_Options);
    CommandLineFixture f;
    f.Drawing().SelectAll(true, 0);
    f.Type(c.line);
    EXPECT_EQ(f.view->m_nCommand, 0);
    EXPECT_TRUE(f.recorder.messages.empty());
    c.check(f);
  }
}

// A refused factor is not kept: the next prompt offers the last factor that was used.
TEST(TypedValues, ARefusedFactorIsNotOfferedAgain) {
  CommandLineFixture f;
  f.Drawing().SelectAll(true, 0);
  f.Type("SCALE 0,0 2");
  f.Type("SCALE 0,0");
  const std::string prompt = f.view->m_strPrompt;
  f.Type("10^307");
  EXPECT_EQ(f.view->m_nCommand, CViewCad::CMD_SCALE);
  EXPECT_EQ(f.view->m_dLastScale, 2);
  f.Type("ESC");
  f.Drawing().SelectAll(true, 0);
  f.Type("SCALE 0,0");
  EXPECT_EQ(f.view->m_strPrompt, prompt);
  EXPECT_EQ(prompt.find("1000000"), std::string::npos) << prompt;
}

// ZOOM A after accepted moves out towards the largest coordinate, and over lines that lie beyond it
// (made before the transforms refused them), stores a finite working area; U gives back the
// coordinates the moves started from, not the inverse moves' rounding of them.
TEST(TypedValues, ZoomAllStaysFiniteAndUndoRestoresWhatWasStored) {
  CommandLineFixture f;
  AddLine(f.Drawing(), 0.3, 0.1, 100.7, 0.1);
  f.Drawing().InvalidateExtents();
  const std::vector<double> before = Coordinates(f.Drawing());
  f.Drawing().GetAt(2)->SetSelected(true, 0);
  f.Type("MOVE 0,0 @9e11,0");
  EXPECT_NEAR(f.Drawing().GetAt(2)->GetExtents().left, 9e11, 1);
  f.Type("MOVE 0,0 @-1.8e12,0");
  EXPECT_NEAR(f.Drawing().GetAt(2)->GetExtents().left, -9e11, 1);
  f.Type("ZOOM A");
  CExtents2D shown = f.view->GetVisibleWorldRect();
  EXPECT_TRUE(shown.IsFinite());
  EXPECT_GT(shown.Width(), 9e11);
  f.Type("U");
  f.Type("U");
  EXPECT_EQ(Coordinates(f.Drawing()), before);
  // The view no longer stands at the drawing's extents.
  f.view->m_Viewport.m_bAtExtents = 0;
  f.Type("ZOOM A");
  shown = f.view->GetVisibleWorldRect();
  EXPECT_TRUE(shown.IsFinite());
  EXPECT_LT(shown.Width(), 1e4);
  // Lines at both ends of the doubles: the working area is cut to the largest coordinate.
  AddLine(f.Drawing(), 1e308, 0, 1.7e308, 0);
  AddLine(f.Drawing(), -1.7e308, 0, -1e308, 10);
  f.Drawing().InvalidateExtents();
  f.view->m_Viewport.m_bAtExtents = 0;
  f.Type("ZOOM A");
  shown = f.view->GetVisibleWorldRect();
  EXPECT_TRUE(shown.IsFinite());
  EXPECT_TRUE(std::isfinite(shown.Width()) && shown.Width() > 0) << shown.Width();
  EXPECT_TRUE(std::isfinite(f.view->m_Viewport.m_rcView.Width()));
  EXPECT_TRUE(std::isfinite(f.view->m_Viewport.m_rcView.Height()));
}

// SCALE by reference refuses the factors the typed factor refuses; a new length too small to use
// asks for it again, SCALE still waiting at its prompt.
TEST(TypedValues, ScaleByReferenceRefusesWhatTheTypedFactorRefuses) {
  for (const std::vector<std::string>& lines :
       std::vector<std::vector<std::string>>{{"SCALE", "0,0", "R", "1", "0.000001"},
                                             {"SCALE", "0,0", "R", "10", "0.000005"},
                                             {"SCALE", "0,0", "R", "1000", "0.0005"},
                                             {"SCALE", "0,0", "R", "1", "1e-9"},
                                             {"SCALE", "0,0", "R", "1", "0"},
                                             {"SCALE", "0,0", "R", "1", "P", "0,0", "0.0000005,0"}}) {
    SCOPED_TRACE(lines.back() + " for " + lines[3]);
    CommandLineFixture f;
    f.Drawing().SelectAll(true, 0);
    const std::vector<double> before = Coordinates(f.Drawing());
    for (size_t i = 0; i + 1 < lines.size(); ++i) f.Type(lines[i]);
    const int state = f.view->m_nInputState, steps = f.doc.GetData()->m_UndoStack.GetUndoCount();
    const std::string prompt = f.view->m_strPrompt;
    f.Type(lines.back());
    EXPECT_EQ(f.view->m_nCommand, CViewCad::CMD_SCALE);
    EXPECT_EQ(f.view->m_nInputState, state);
    EXPECT_EQ(f.LastLine(), prompt);
    EXPECT_FALSE(Contains(f.panel.GetPanelText(), "\nCommand: "));
    EXPECT_EQ(Coordinates(f.Drawing()), before);
    EXPECT_EQ(f.doc.GetData()->m_UndoStack.GetUndoCount(), steps);
    // A usable length then scales.
    f.Type("2");
    EXPECT_EQ(f.view->m_nCommand, 0);
    EXPECT_NE(Coordinates(f.Drawing()), before);
  }
}

// U after a move or a scale gives back the coordinates stored before it, bit for bit, whatever the
// rounding of the step and its inverse.
TEST(TypedValues, UndoOfAMoveOrScaleRestoresTheStoredCoordinates) {
  for (const char* line :
       {"MOVE 0,0 @0.1,0.7", "MOVE 0,0 @123456789.123,-0.001", "MOVE 0,0 @-7e11,3e11", "SCALE 0.3,0.7 3",
        "SCALE 0.1,0.1 7", "SCALE 0,0 0.001", "SCALE 1,2 123456.789", "SCALE 0,0 R 3 7"}) {
    SCOPED_TRACE(line);
    CommandLineFixture f;
    AddLine(f.Drawing(), 0.3, 0.1, 100.7, 0.1);
    AddLine(f.Drawing(), 1.0 / 3, 2.0 / 7, 5.0 / 11, 13.0 / 17);
    f.Drawing().InvalidateExtents();
    const std::vector<double> before = Coordinates(f.Drawing());
    f.Drawing().SelectAll(true, 0);
    f.Type(line);
    ASSERT_NE(Coordinates(f.Drawing()), before);
    f.Type("U");
    EXPECT_EQ(Coordinates(f.Drawing()), before);
  }
}
