// Dimension label texts: rounding, the unit and angle formats, the three label builders and the
// measured label sizes.
#include <gtest/gtest.h>

#include <string>

#include "drawing/model/DimStyle.h"
#include "drawing/model/DimTextFormat.h"
#include "support/TextFixture.h"

namespace {

// Checks dimension label text from the bottom up. Two tables of values and expected strings drive
// the number and angle formatters, and later tests set fields on a CDimStyle and read back the
// prefix, tolerance and suffix pieces that its builders return. The last test measures those same
// pieces and checks how their sizes add up to the label's total. Strings and styles are reused
// from call to call within a test, so what one call leaves behind is often what the next check
// relies on.
struct NumberCase {
  double value;
  int format, precision;
  // True suppresses zeros: with leading set 0.5 prints as ".5", and with trailing set 2.0 at three
  // places prints as "2", losing its decimal point too.
  bool leading, trailing;
  const char* expected;
};

// Holds the angle in degrees to keep the table readable; the loop converts it, since the formatter
// takes radians.
struct AngleCase {
  double degrees;
  int format, precision;
  bool leading, trailing;
  const char* expected;
};

constexpr double kRadiansPerDegree = 0.017453292519943295;

}  // namespace

// The step divides the value and the quotient is rounded: 2.26 / 0.5 = 4.52 goes to 5 steps, or
// 2.5, while 2.24 gives 4.48 and 2.0. A step of 0 turns rounding off and returns the value as it
// came.
TEST(DimTextFormat, RoundToStepHalvesUpAndTreatsNegativesLikePositives) {
  EXPECT_DOUBLE_EQ(RoundToStep(2.24, 0.5), 2.0);
  EXPECT_DOUBLE_EQ(RoundToStep(2.26, 0.5), 2.5);
  EXPECT_DOUBLE_EQ(RoundToStep(2.26, 0.0), 2.26);
  EXPECT_DOUBLE_EQ(RoundToStep(-2.3, 1.0), -2.0);
  EXPECT_DOUBLE_EQ(RoundToStep(-2.26, 0.5), -2.5);
  // Beyond the 32-bit range the quotient is still whole.
  EXPECT_DOUBLE_EQ(RoundToStep(1e12 + 0.3, 1.0), 1e12);
}

TEST(DimTextFormat, NumbersInEveryUnitFormat) {
  const NumberCase cases[] = {
      {0.5, 1, 3, true, true, ".5"},
      {2.0, 1, 3, true, true, "2"},
      {0.0, 1, 3, true, true, ""},
      {120.0, 1, 0, false, true, "120"},
      {0.5, 1, 2, false, false, "0.50"},
      {40.5, 2, 2, false, false, "3'-4.50\""},
      {36.0, 2, 2, false, false, "3'"},
      {40.5, 3, 3, false, false, "3'-4 1/2\""},
      {40.0, 3, 3, false, false, "3'-4 \""},
      // A fraction rounding up to a whole carries: 37 inches, no "1/1".
      {36.999, 3, 3, false, false, "3'-1 \""},
      {143.999, 3, 3, false, false, "12'"},
      {2.75, 4, 2, false, false, "2 3/4"},
      {2.0, 4, 2, false, false, "2 "},
      {0.5, 4, 2, false, false, "0 1/2"},
      {0.5, 4, 2, true, false, "1/2"},
      {1.9999, 4, 2, false, false, "2 "},
      {1500.0, 0, 2, false, true, "1.5E+003"},
      {12345.678, 0, 4, false, false, "1.2346E+004"},
      {0.00125, 0, 2, false, false, "1.25E-003"},
  };
  for (const NumberCase& c : cases) {
    // The filler makes the zero case meaningful: its expected "" can only come from a formatter
    // that clears the string.
    std::string text = "unchanged";
    // Zero feet and zero inches suppressed, as a new style has them.
    FormatDimNumber(c.value, c.format, c.precision, '.', c.leading, c.trailing, true, true, text);
    EXPECT_EQ(text, c.expected) << c.value << " format " << c.format;
  }
  // A format number outside the table's 0 to 4 must leave the caller's string alone.
  std::string text = "kept";
  FormatDimNumber(1.0, 7, 2, '.', false, false, true, true, text);
  EXPECT_EQ(text, "kept");
  // The same string still holds "kept" here, so this also shows that a known format replaces the
  // text and does not append to it.
  FormatDimNumber(2.5, 1, 2, ',', false, false, true, true, text);
  EXPECT_EQ(text, "2,50");
}

TEST(DimTextFormat, AnglesInEveryAngleFormat) {
  // The degree sign is two UTF-8 bytes, and digits following it go in a separate literal because a
  // hex escape would swallow them. In format 1 the precision decides how far the angle is split:
  // 10.25125 degrees is 10 degrees and 15.075 minutes, and the 0.075 minutes are 4.5 seconds.
  const AngleCase cases[] = {
      {90.0, 0, 0, false, true, "90\xC2\xB0"},
      {45.5, 0, 2, false, false, "45.50\xC2\xB0"},
      // Exactly 0 prints without a sign.
      {0.0, 0, 2, false, false, "0.00\xC2\xB0"},
      {-12.5, 0, 1, false, false, "-12.5\xC2\xB0"},
      {30.5, 1, 4, false, false,
       "30\xC2\xB0"
       "30'00\""},
      {30.5, 1, 4, true, true,
       "30\xC2\xB0"
       "30'"},
      {30.5, 1, 2, false, false,
       "30\xC2\xB0"
       "30'"},
      {30.5, 1, 0, false, false, "30\xC2\xB0"},
      {10.25125, 1, 5, false, false,
       "10\xC2\xB0"
       "15'04.5\""},
      {90.0, 2, 1, false, false, "100.0g"},
  };
  for (const AngleCase& c : cases) {
    std::string text;
    FormatDimAngle(c.degrees * kRadiansPerDegree, c.format, c.precision, '.', c.leading, c.trailing, text);
    EXPECT_EQ(text, c.expected) << c.degrees << " format " << c.format;
  }
  std::string text;
  // Format 3 prints the radians unconverted, so no degree factor is applied here.
  FormatDimAngle(0.5, 3, 3, ',', false, false, text);
  EXPECT_EQ(text, "0,500r");
}

TEST(DimTextFormat, LinearAlternateAndAngularPieces) {
  CDimStyle style;
  // All calls below share these four strings, so a piece that a builder doesn't write still shows
  // the previous call's text.
  std::string t, u, l, s = "untouched";
  style.m_strPrefix = "L=";
  style.m_strSuffix = " mm";
  style.FormatLinearText("", 10.0, t, u, l, s);
  EXPECT_EQ(t, "L=10.0000");
  EXPECT_EQ(s, " mm");
  style.m_nTolMode = 1;
  style.m_dTolUpper = 0.1;
  style.FormatLinearText("", 10.0, t, u, l, s);
  EXPECT_EQ(u,
            " \xC2\xB1"
            "0.1000");
  EXPECT_EQ(l, "");
  style.m_nTolMode = 2;
  style.m_dTolLower = 0.05;
  style.FormatLinearText("", 10.0, t, u, l, s);
  EXPECT_EQ(u, " +0.1000");
  EXPECT_EQ(l, " -0.0500");
  style.m_nTolMode = 3;
  style.FormatLinearText("", 10.0, t, u, l, s);
  // In mode 3 the two limits replace the value, 10 + 0.1 and 10 - 0.05, and the main piece keeps
  // only the prefix.
  EXPECT_EQ(t, "L=");
  EXPECT_EQ(u, "10.1000");
  EXPECT_EQ(l, "9.9500");
  // A user text stands alone and leaves the suffix as it was.
  s = "untouched";
  style.FormatLinearText("Forced", 10.0, t, u, l, s);
  EXPECT_EQ(t, "Forced");
  // Both strings held limits from the previous call, so this proves that a user text clears them.
  EXPECT_EQ(u + l, "");
  EXPECT_EQ(s, "untouched");

  CDimStyle alt;
  alt.m_bAltUnits = 1;
  alt.FormatAlternateText("", 10.0, t, u, l, s);
  // A new style converts by 25.4, giving 254 for 10. Placement 0 puts two spaces before the
  // bracket to part it from the main text on the same line; placement 1 drops them.
  EXPECT_EQ(t, "  [254.0000");
  EXPECT_EQ(s, "]");
  alt.m_nAltPlacement = 1;
  alt.FormatAlternateText("", 10.0, t, u, l, s);
  EXPECT_EQ(t, "[254.0000");
  s = "kept";
  alt.FormatAlternateText("Forced", 10.0, t, u, l, s);
  EXPECT_EQ(t + u + l, "");
  EXPECT_EQ(s, "kept");

  CDimStyle angular;
  angular.m_nTolMode = 1;
  // Angular tolerances are stored in radians, like the measured angle, and are printed in the
  // label's angle format.
  angular.m_dTolUpper = 0.5 * kRadiansPerDegree;
  angular.m_nTolPrecision = 1;
  angular.FormatAngularText("", 30.0 * kRadiansPerDegree, t, u, l, s);
  EXPECT_EQ(t, "30.00\xC2\xB0");
  EXPECT_EQ(u,
            "\xC2\xB1"
            "0.5\xC2\xB0");
}

TEST_F(TextTest, MeasuredPiecesScaleWithTheTextHeightAndAddUpAsOneLineOrTwo) {
  CDimStyle style;
  style.m_nTolMode = 2;
  style.m_dTolUpper = 0.1;
  style.m_dTolLower = 0.1;
  style.m_fTolHeightFactor = 0.5f;
  style.m_bAltUnits = 1;
  style.m_strSuffix = " mm";
  // Slots 0 to 3 are the main text, upper tolerance, lower tolerance and suffix, 4 to 7 the same
  // for the alternate units, and 8 is the whole label.
  double w[9], h[9];
  style.MeasureText("", 10.0, true, w, h);
  for (int i = 0; i < 8; ++i) {
    EXPECT_GT(w[i], 0.0) << i;
    EXPECT_GT(h[i], 0.0) << i;
  }
  // Tolerance pieces are half as tall as the text pieces.
  EXPECT_NEAR(h[1], h[0] / 2.0, 1e-9);
  // The two tolerances are stacked, so only the wider one adds to the width.
  EXPECT_NEAR(w[8], w[0] + std::max(w[1], w[2]) + w[3] + w[4] + std::max(w[5], w[6]) + w[7], 1e-9);
  EXPECT_NEAR(h[8], std::max(h[0], h[1] + h[2]), 1e-9);
  double w2[9], h2[9];
  style.m_fTextHeight = 10.0f;
  style.MeasureText("", 10.0, true, w2, h2);
  EXPECT_NEAR(w2[0], 2.0 * w[0], 1e-9);
  style.m_nAltPlacement = 1;
  style.MeasureText("", 10.0, true, w2, h2);
  // With alternate placement 1 the label has two rows, so their heights add up.
  EXPECT_NEAR(h2[8], std::max(h2[0], h2[1] + h2[2]) + std::max(h2[4], h2[5] + h2[6]), 1e-9);
  // A user text is the only piece.
  style.MeasureText("X", 10.0, true, w, h);
  for (int i = 1; i < 8; ++i) EXPECT_EQ(w[i], 0.0) << i;
  EXPECT_NEAR(w[8], w[0], 1e-12);
}
