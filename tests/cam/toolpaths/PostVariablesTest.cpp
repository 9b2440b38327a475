// Post-processor variables: the number formatter against printf, bracket fields, FORMAT groups,
// per-use options, ASCII codes, unknown names and the bound of resolved groups.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "cam/toolpaths/PostProcessor.h"
#include "cam/toolpaths/PostVariables.h"
#include "platform/MessageRecorder.h"

namespace {

// What printf writes for the number with "%<format>f" (formats built here, never from a file).
std::string Printf(const std::string& format, double value) {
  // Room for the longest text asked for: 1e300 with 20 decimals takes 301 digits, the point and 20
  // more, 322 characters. snprintf would cut a longer one without failing the test.
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, ("%" + format + "f").c_str(), value);
  return buffer;
}

std::string Formatted(const std::string& format, double value) {
  SPostNumberFormat f;
  EXPECT_TRUE(f.Parse(format)) << format;
  std::string out;
  f.Append(value, out);
  return out;
}

TEST(PostNumberFormat, WritesAsPrintfDoes) {
  // The empty format means six decimals and "3." means none. "64.3" and "1.20" sit on the largest
  // width and precision that Parse accepts.
  const char* formats[] = {"1.3", "1.0",   "05.0", "",     ".2",   "+1.4",    " 8.3", "-9.2",
                           "#.0", "012.6", "1.10", "1.20", "64.3", "-+012.1", "3.",   "0"};
  // 0.5, 1.5 and 2.5 are exact ties, which printf rounds to the even digit: 0, 2 and 2 with "1.0".
  // 2.675 and 1.0005 have no exact binary form, so the stored value decides. -0.0001 must keep its
  // sign as "-0.000".
  const double values[] = {0.0,  -0.0,     12.5, -12.5,   0.0005,     2.675,       1.0005,
                           0.5,  1.5,      2.5,  -0.0001, 123456.789, 1e-7,        -3.14159265,
                           1e12, -9.87e15, 4.35, 1e300,   0.045,      999999.9995, 7.0};
  for (const char* format : formats)
    for (double value : values)
      EXPECT_EQ(Formatted(format, value), Printf(format, value)) << format << " " << value;
  // The fixed seed gives the same numbers on each run, so a failure can be repeated.
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> coordinate(-2000.0, 2000.0);
  for (int i = 0; i < 20000; ++i) {
    // Coordinates have four decimals, and each third one gets half a unit of the fourth added,
    // such as 12.3456 to 12.34565. There the rounding of "1.4" hangs on the last binary digits,
    // where a shortcut in the formatter would go wrong first.
    const double value = std::round(coordinate(random) * 1e4) / 1e4 + (i % 3 == 0 ? 5e-5 : 0.0);
    // ASSERT ends the test at the first difference; otherwise a broken formatter could report up
    // to 80,000 of them.
    for (const char* format : {"1.3", "1.4", "1.0", "1.1"})
      ASSERT_EQ(Formatted(format, value), Printf(format, value));
  }
  EXPECT_EQ(Formatted("1.3", INFINITY), Printf("1.3", INFINITY));
  EXPECT_EQ(Formatted("8.3", -INFINITY), Printf("8.3", -INFINITY));
  EXPECT_EQ(Formatted("1.3", NAN), Printf("1.3", NAN));
}

// Widths on both sides of the text's length, with every flag, where the padded and the unpadded
// paths meet.
TEST(PostNumberFormat, PadsAsPrintfAroundTheTextLength) {
  // The text lengths run from one character, 7 without decimals, to 23 for 1e11 + 0.25 with ten,
  // so the widths up to 16 fall on both sides. 999999.99996 gains a digit when rounded to four
  // decimals, which must be counted before padding.
  const double values[] = {0.0,        -0.0,        7.0,          -7.25,      0.00049,
                           1234.56789, -98765.4321, 999999.99996, 1e11 + 0.25};
  for (const char* flags : {"", "-", "+", " ", "#", "0", "-+", "+0", " 0#"})
    for (int width = 0; width <= 16; ++width)
      for (int precision : {0, 1, 3, 4, 10}) {
        // A width of 0 is left out, because a written 0 would be read as the flag for zero
        // padding.
        const std::string format =
            flags + (width ? std::to_string(width) : std::string()) + "." + std::to_string(precision);
        for (double value : values)
          ASSERT_EQ(Formatted(format, value), Printf(format, value)) << format << " " << value;
      }
}

TEST(PostNumberFormat, RefusesWhatIsNotFlagsWidthAndPrecision) {
  // "65.3" and "1.21" are one past the accepted limits. After a refusal the format must still be
  // usable and write six decimals, so nothing of the rejected text may remain in it.
  for (const char* bad : {"%n", "%s", "1000000000.3", "65.3", "1.21", "1.3l", "*.3", "1.3x", "1..3", "a"}) {
    SPostNumberFormat f;
    EXPECT_FALSE(f.Parse(bad)) << bad;
    std::string out;
    f.Append(12.5, out);
    EXPECT_EQ(out, "12.500000") << bad;
  }
  SPostNumberFormat comma;
  // A comma may stand for the point in a format; it is remembered, so that the number is written
  // with a comma too.
  ASSERT_TRUE(comma.Parse("1,3"));
  EXPECT_TRUE(comma.comma);
  EXPECT_EQ(comma.precision, 3);
}

TEST(PostBracketField, SplitsAtBarsAndBrackets) {
  std::string field;
  // Fields are counted from 0, which is the name. An index past the last field returns false.
  EXPECT_TRUE(GetBracketField("[X|a|b]", 0, &field));
  EXPECT_EQ(field, "X");
  EXPECT_TRUE(GetBracketField("[X|a|b]", 2, &field));
  EXPECT_EQ(field, "b");
  EXPECT_FALSE(GetBracketField("[X|a|b]", 3, &field));
  // An empty field between two bars still exists: the result is true with empty text, unlike a
  // field that is absent.
  EXPECT_TRUE(GetBracketField("[X||1.4|X]", 1, &field));
  EXPECT_EQ(field, "");
  EXPECT_TRUE(GetBracketField("[X]", 0, &field));
  EXPECT_FALSE(GetBracketField("[X]", 1, &field));
  EXPECT_FALSE(GetBracketField("X", 0, &field));
}

class PostVariables : public ::testing::Test {
 protected:
  // The line resolved as a template is written: variables, codes, then the bracket pass.
  std::string Resolved(const std::string& tpl) {
    std::string out;
    m_post.m_Variables.ResolveTemplate(tpl, out);
    return out;
  }
  CCamPostVariables& V() { return m_post.m_Variables; }

  // Declared before the processor, so the recorder is already in place while the processor is
  // built and outlives it.
  platform::ScopedMessageRecorder m_ui;
  CCamPostProcessor m_post{false};
};

TEST_F(PostVariables, ResetFillsTheDefaultTable) {
  // The count pins the default table, so adding or removing a default variable has to be matched
  // here.
  EXPECT_EQ(V().GetCount(), 74);
  EXPECT_EQ(V().Find("X", false)->GetFormat(), "1.3");
  EXPECT_EQ(V().Find("N", false)->GetFormat(), "1.0");
  EXPECT_EQ(V().Find("TOOLDESC", false)->m_bText, 1);
  EXPECT_EQ(V().Find("x", false), nullptr);
}

TEST_F(PostVariables, TableOfCases) {
  struct Case {
    const char* format;  // FORMAT value applied first, or empty
    const char* name;
    double value;
    const char* tpl;
    const char* expected;
  };
  // Fields after the name act at 2 as format, 3 as prefix and 4 as multiplier: "[X||1.3||0.5]"
  // writes 12.5 * 0.5 as 6.250. A prefix is copied literally, even "%d%n". In "A," the comma also
  // changes the number's point, and 3,25 is then padded to eight characters. A refused format
  // falls back to six decimals, and groups without a name stay as they are.
  const Case cases[] = {
      {"", "N", 10, "[N]", "10"},
      {"[N||05.0]", "N", 10, "[N]", "00010"},
      {"", "X", 12.5, "[X]", "12.500"},
      {"[X||1,3]", "X", 12.5, "[X]", "12,500"},
      {"[X||1.4|X]", "X", 12.5, "G1 [X]", "G1 X12.5000"},
      {"", "X", 12.5, "[X||1.1] [X]", "12.5 12.500"},
      {"", "X", 12.5, "[X||1.3||0.5]", "6.250"},
      {"", "X", 12.5, "[65][X][91]B[93]", "A12.500[B]"},
      {"", "X", 0, "[USER1]|[AH]", "|0.000"},
      {"[MYVAR]", "X", 0, "[MYVAR]", "0.000000"},
      {"[X|@|%n]", "X", 12.5, "[X]", "12.500000"},
      {"[X|@|%s]", "X", 12.5, "[X]", "12.500000"},
      {"[X|@|1000000000.3]", "X", 12.5, "[X]", "12.500000"},
      {"[X|@|1.3|%d%n]", "X", 12.5, "[X]", "%d%n12.500"},
      {"[X|@|8.2|A,]", "X", 3.25, "[X]", "A,    3,25"},
      {"", "X", 12.5, "[X|]", "12.500"},
      {"", "X", 1, "[][|Z]", "[][|Z]"},
  };
  for (const Case& c : cases) {
    // Without the reset, the formats and variables of earlier cases, such as MYVAR, would carry
    // over into the next one.
    m_post.Reset();
    if (*c.format) V().DefineFormat(c.format);
    V().SetNumber(c.name, c.value, false);
    EXPECT_EQ(Resolved(c.tpl), c.expected) << c.tpl << " with " << c.format;
  }
  EXPECT_TRUE(m_ui.messages.empty());
}

TEST_F(PostVariables, PerUseOptionsLeaveTheVariableAndRecordTheUnscaledValue) {
  V().SetNumber("X", 12.5, false);
  EXPECT_EQ(Resolved("[X||1.3|P|0.5]"), "P6.250");
  // The last position is the 12.5 that was set, not the 6.25 that was written. The prefix and
  // multiplier given in the template hold for that one use.
  EXPECT_EQ(m_post.m_dLastX, 12.5);
  EXPECT_EQ(V().Find("X", false)->m_strPrefix, "");
  EXPECT_EQ(V().Find("X", false)->m_dMultiplier, 1.0);
  V().SetNumber("ZH", -3, false);
  V().SetNumber("F", 600, false);
  // The text is ignored here; writing the variables is what records the last values, and ZH counts
  // as a Z position.
  Resolved("[ZH] [F]");
  EXPECT_EQ(m_post.m_dLastZ, -3);
  EXPECT_EQ(m_post.m_dLastF, 600);
}

TEST_F(PostVariables, SettersConvertLengthsAndTexts) {
  m_post.m_dUnitFactor = 2.0;
  // The last argument marks a length, which is multiplied by the unit factor: 3 becomes 6. A
  // spindle speed or a count must pass false to stay 3.
  V().SetNumber("X", 3.0, true);
  V().SetNumber("S", 3.0, false);
  EXPECT_EQ(V().Find("X", false)->m_dValue, 6.0);
  EXPECT_EQ(V().Find("S", false)->m_dValue, 3.0);
  // Texts arrive as UTF-8 and are stored with one byte per character, so C3 A4 becomes E4.
  V().SetText("COMMENT", "Fr\xC3\xA4se");
  EXPECT_EQ(V().Find("COMMENT", false)->m_strText, "Fr\xE4se");
  V().CopyValue("TP", "S");
  EXPECT_EQ(V().Find("TP", false)->m_dValue, 3.0);
}

TEST_F(PostVariables, UnknownNameShowsItsMessageAndStays) {
  // The unknown group stays as text and the rest of the line is still resolved.
  EXPECT_EQ(Resolved("G1 [NOPE] [X]"), "G1 [NOPE] 0.000");
  ASSERT_EQ(m_ui.messages.size(), 1u);
  EXPECT_EQ(m_ui.messages[0].text,
            "Unknown variable 'NOPE' in line 'G1 [NOPE] [X]'.\nVariable not processed.");
  EXPECT_EQ(m_ui.messages[0].icon, platform::MsgIcon::Exclamation);
  // Once per line written.
  Resolved("G1 [NOPE] [X]");
  EXPECT_EQ(m_ui.messages.size(), 2u);
  // A variable made later is found by the same template.
  V().SetNumber("NOPE", 2, false);
  // A variable made by SetNumber has no format of its own and is written with six decimals.
  EXPECT_EQ(Resolved("G1 [NOPE] [X]"), "G1 2.000000 0.000");
  EXPECT_EQ(m_ui.messages.size(), 2u);
}

// Written into the output block after earlier lines, the message still shows only its own line.
TEST_F(PostVariables, UnknownNameInTheOutputShowsOnlyItsLine) {
  const std::string path = (std::filesystem::temp_directory_path() / "qm-post-unknown.nc").string();
  ASSERT_EQ(m_post.OpenOutput(path), 1);
  m_post.WriteLine("G0 [X]");
  m_post.WriteLine("G1 [NOPE] [X]");
  // The file is closed before it is removed, since some platforms refuse to delete an open file.
  EXPECT_TRUE(m_post.CloseOutput());
  std::filesystem::remove(path);
  ASSERT_EQ(m_ui.messages.size(), 1u);
  EXPECT_EQ(m_ui.messages[0].text,
            "Unknown variable 'NOPE' in line 'G1 [NOPE] [X]'.\nVariable not processed.");
}

TEST_F(PostVariables, AtMostOneHundredAndOneGroups) {
  std::string line;
  for (int i = 0; i < 101; ++i) line += "[65]";
  std::string processed = line;
  // The 101st group is still replaced, but reaching it raises the message, which shows the line as
  // already resolved.
  V().ProcessLine(processed);
  EXPECT_EQ(processed, std::string(101, 'A'));
  ASSERT_EQ(m_ui.messages.size(), 1u);
  EXPECT_EQ(m_ui.messages[0].text, "Too many Variables or ASCII codes in line '" + std::string(101, 'A') +
                                       "\", please break it in more lines");
  EXPECT_EQ(m_ui.messages[0].icon, platform::MsgIcon::Stop);
  m_ui.messages.clear();
  // A 102nd group is past the bound and stays as text, still with one message.
  processed = line + "[66]";
  V().ProcessLine(processed);
  EXPECT_EQ(processed, std::string(101, 'A') + "[66]");
  EXPECT_EQ(m_ui.messages.size(), 1u);
  m_ui.messages.clear();
  // Dropping four characters removes one "[65]", and 100 groups pass without a message.
  processed = line.substr(4);
  V().ProcessLine(processed);
  EXPECT_EQ(processed, std::string(100, 'A'));
  EXPECT_TRUE(m_ui.messages.empty());
}

TEST_F(PostVariables, ProcessLineLeavesBracketCodesForTheLastPass) {
  // Codes 91 and 93 stand for the brackets themselves. Decoded too early they would turn this text
  // into "[X]", which would then be taken for the variable.
  std::string line = "[91]X[93] [66]";
  V().ProcessLine(line);
  EXPECT_EQ(line, "[91]X[93] B");
  V().Resolve(line, EPostResolve::Brackets);
  EXPECT_EQ(line, "[X] B");
  std::string codes = "[13][10][013][256][0]";
  V().Resolve(codes, EPostResolve::AsciiCodes);
  EXPECT_EQ(codes, "\r\n[013][256][0]");
}

}  // namespace
