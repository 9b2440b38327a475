// Typed points, lengths and angles of the CAD view, and the small readers.
#include <gtest/gtest.h>

#include <numbers>

#include "CommandLineSupport.h"
#include "cad/view/CommandInterpreter.h"

// Feeds typed text to the view's parsers and checks the value, the return and what is left alone
// on failure. ParseCoordinate has three outcomes: a point, text that is no point (returns 0,
// silently), and a faulty point (throws CTypedValueRefused). In the last two, x and y keep the
// cursor position they came in with. The static readers at the end do not throw here; they return
// false and keep the old value.
TEST(InputParse, PointsFromTheBaseAndTheCursor) {
  CommandLineFixture f;
  // With base (100, 100) and cursor (150, 100), "@5<90" goes 5 up from the base to (100, 105),
  // while "10<0" without the @ starts at the origin. A lone "25" goes 25 from the base towards the
  // cursor, to (125, 100), and ",5" takes the missing x from the cursor.
  struct Case {
    const char* text;
    bool point;
    double x, y;
  } cases[] = {
      {"10,20", true, 10, 20},   {"@10,0", true, 110, 100}, {"@5<90", true, 100, 105},
      {"10<0", true, 10, 0},     {"25", true, 125, 100},    {",5", true, 150, 5},
      {"7,", true, 7, 100},      {"2*3,4", true, 6, 4},     {"  -5, +2", true, -5, 2},
      {"@ 1,1", true, 101, 101}, {"@25", true, 125, 100},   {"-10<180", true, 10, 0},
      {".5,1", false, 150, 100}, {"@", false, 150, 100},    {"A", false, 150, 100},
      {"MOVE", false, 150, 100}, {"", false, 150, 100},     {"(1),2", false, 150, 100},
  };
  for (const Case& c : cases) {
    f.view->m_ptBase = CPoint2D(100, 100);
    double x = 150, y = 100;
    EXPECT_EQ(f.view->ParseCoordinate(c.text, x, y) != 0, c.point) << c.text;
    EXPECT_NEAR(x, c.x, 1e-9) << c.text;
    EXPECT_NEAR(y, c.y, 1e-9) << c.text;
  }
  EXPECT_TRUE(f.recorder.messages.empty());
}

// A part that does not evaluate refuses the whole point after the parser's box: neither the
// cursor's coordinate nor the base point stands in for it.
TEST(InputParse, APointWithAFaultyExpressionIsRefused) {
  CommandLineFixture f;
  f.view->m_ptBase = CPoint2D(100, 100);
  for (const char* text : {"5+,3", "@5<x", "3,2..5", "@(5,1"}) {
    SCOPED_TRACE(text);
    double x = 150, y = 100;
    // Cleared for each text so that the count of 1 below belongs to this text alone.
    f.recorder.messages.clear();
    EXPECT_THROW(f.view->ParseCoordinate(text, x, y), CTypedValueRefused);
    EXPECT_EQ(f.recorder.messages.size(), 1u);
    EXPECT_DOUBLE_EQ(x, 150);
    EXPECT_DOUBLE_EQ(y, 100);
  }
}

// A part whose expression leaves text unread is refused as a whole, the point untouched: its value
// would be that of a part of what was typed.
TEST(InputParse, APointWithTextLeftUnreadIsRefused) {
  CommandLineFixture f;
  f.view->m_ptBase = CPoint2D(100, 100);
  // Several of these start with a usable number, such as the 2 of "2PI" or the 0 of "0x10", which
  // must not be taken as the value.
  for (const char* text : {"2PI,3", "0x10,3", "1,3)", "@5<9x", "1e309x,0"}) {
    SCOPED_TRACE(text);
    double x = 150, y = 100;
    EXPECT_THROW(f.view->ParseCoordinate(text, x, y), CTypedValueRefused);
    EXPECT_DOUBLE_EQ(x, 150);
    EXPECT_DOUBLE_EQ(y, 100);
  }
  double length = 0;
  EXPECT_THROW(f.view->ParseLength("2.5e", length), CTypedValueRefused);
}

TEST(InputParse, LengthsInFeetAndInches) {
  CommandLineFixture f;
  double v = -1;
  // 1 foot 6 inches is 18 inches, and 18 * 25.4 = 457.2. After SetUnits below, the same text gives
  // 457.2 / 25.4 = 18.
  EXPECT_TRUE(f.view->ParseLength("1'6\"", v));
  EXPECT_NEAR(v, 457.2, 1e-9);
  EXPECT_TRUE(f.view->ParseLength("2\"", v));
  EXPECT_NEAR(v, 50.8, 1e-9);
  EXPECT_TRUE(f.view->ParseLength("3'", v));
  EXPECT_NEAR(v, 914.4, 1e-9);
  EXPECT_TRUE(f.view->ParseLength("12.5", v));
  EXPECT_DOUBLE_EQ(v, 12.5);
  EXPECT_THROW(f.view->ParseLength("x'", v), CTypedValueRefused);
  // In an inch drawing the inch is the unit.
  f.Drawing().SetUnits("inch", "in", 25.4);
  EXPECT_TRUE(f.view->ParseLength("2\"", v));
  EXPECT_NEAR(v, 2.0, 1e-12);
  EXPECT_TRUE(f.view->ParseLength("1'6\"", v));
  EXPECT_NEAR(v, 18.0, 1e-12);
}

TEST(InputParse, AnglesInDegreesMinutesAndSeconds) {
  CommandLineFixture f;
  // Minutes count 1/60 and seconds 1/3600 of a degree: 15'30" is 15.5 / 60 = 0.2583, and 1D0'36"
  // is 1 + 36 / 3600 = 1.01. Empty text succeeds and sets 0.
  struct Case {
    const char* text;
    bool ok;
    double degrees;
  } cases[] = {
      {"30D30'", true, 30.5},   {"15'30\"", true, 0.25833333333333336},
      {"45", true, 45},         {"", true, 0},
      {"1D0'36\"", true, 1.01}, {"2*3D", true, 6},
  };
  for (const Case& c : cases) {
    double a = -1;
    EXPECT_EQ(f.view->ParseAngle(c.text, a) != 0, c.ok) << c.text;
    EXPECT_NEAR(a, c.degrees, 1e-12) << c.text;
  }
  double a = -1;
  EXPECT_THROW(f.view->ParseAngle("xD", a), CTypedValueRefused);
  double r = 0;
  // EvaluateAngle answers in radians, unlike ParseAngle above.
  EXPECT_TRUE(f.view->EvaluateAngle("180", r));
  EXPECT_DOUBLE_EQ(r, std::numbers::pi);
}

TEST(InputParse, Readers) {
  int n = 7;
  EXPECT_FALSE(CViewCad::ReadInteger("", n));
  // Reading stops at the first character that is not a digit, so trailing text is accepted here,
  // where ParseLength would refuse it.
  EXPECT_TRUE(CViewCad::ReadInteger("  -42x", n));
  EXPECT_EQ(n, -42);
  EXPECT_TRUE(CViewCad::ReadInteger("+5", n));
  EXPECT_EQ(n, 5);
  EXPECT_FALSE(CViewCad::ReadInteger("abc", n));
  EXPECT_EQ(n, 5);
  std::string t = "keep";
  EXPECT_FALSE(CViewCad::ReadText("   ", t));
  EXPECT_EQ(t, "keep");
  EXPECT_TRUE(CViewCad::ReadText("  a b ", t));
  EXPECT_EQ(t, "a b");
  int index = 3;
  // Empty text accepts the caller's default: the call succeeds and the index stays 3, although
  // "CRP" only has positions 0 to 2.
  EXPECT_TRUE(CViewCad::ReadOption("", "CRP", index));
  EXPECT_EQ(index, 3);
  // Only the first letter can match here: P is at position 2 of "CRP".
  EXPECT_TRUE(CViewCad::ReadOption("POINTS", "CRP", index));
  EXPECT_EQ(index, 2);
  EXPECT_FALSE(CViewCad::ReadOption("X", "CRP", index));
  EXPECT_EQ(index, 2);
}
