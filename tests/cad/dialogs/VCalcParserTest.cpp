// The expression parser: values, errors and their reports, answers and variables.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "cad/dialogs/VCalcParser.h"
#include "cad/dialogs/VCalcParserException.h"
#include "platform/MessageRecorder.h"

namespace {

// The error number Compute raises for the text, 0 when it gives a value.
int ErrorOf(CVCalcParser& parser, const std::string& text) {
  try {
    // The value is dropped because only the error matters. An exception outside the parser's own
    // hierarchy is not caught here and fails the calling test.
    parser.Compute(text);
  } catch (const CVCalcParserException& e) {
    return e.GetErrorNumber();
  }
  return 0;
}

const double kInf = std::numeric_limits<double>::infinity();

TEST(VCalcParser, Values) {
  // Numbers with more digits than a double holds read as the standard conversion reads them.
  const std::string nines(400, '9'), tiny = "0." + std::string(400, '0') + "1";
  // The rows fix the grouping. Division and subtraction go from the left: 8/4/2 is 1. Power and %
  // share one level and go from the right: 2^3^2 is 2^9 = 512, 2^3%2 is 2^1 = 2, and 10%4%3 is
  // 10%1 = 0. A leading minus binds tighter than the power, so -2^2 is 4. The remainder takes the
  // sign of its left operand. An assignment inside a product yields its value: 2*x=3 is 6.
  struct Case {
    std::string text;
    double value;
  } cases[] = {
      {nines, kInf},
      {nines + ".5", kInf},
      {"-" + nines, -kInf},
      {tiny, 0},
      {"00000" + nines.substr(0, 300), 1e300},
      {"8/4/2", 1},
      {"8/2*2", 8},
      {"8-4-2", 2},
      {"2^3^2", 512},
      {"2%3^2", 2},
      {"2^3%2", 2},
      {"10%4%3", 0},
      {"7%-3", 1},
      {"-7%3", -1},
      {"0^0", 1},
      {"0^1", 0},
      {"-2^2", 4},
      {"--2", 2},
      {"3!", 6},
      {"0!", 1},
      {"5!", 120},
      {"171!", kInf},
      {"2+3*4", 14},
      {"(2+3)*4", 20},
      {"2*x=3", 6},
      {"SIN(90)", 1},
      {"COS(0)", 1},
      {"ATAN(1)", 45},
      {"DEG(PI)", 180},
      {"ABS(-2.5)", 2.5},
      {"RAD(180)", 3.141592653589793},
      {"NCP(5,2)", 10},
      {"NAP(5,2)", 20},
      {"NCP(5,5)", 1},
      {"LOGN(8,2)", 3},
      {"LN(0)", -kInf},
      {"SQRT(16)", 4},
      {"LOG(1000)", 3},
      {"EXP(0)", 1},
      {"ASIN(1)", 90},
      {"ACOS(1)", 0},
      // Numbers with an exponent; too large for a double gives infinity, too small 0.
      {"1e5", 1e5},
      {"2.5e3", 2500},
      {"1E+2", 100},
      {".5e-1", 0.05},
      {"1e300", 1e300},
      {"1e309", kInf},
      {"1e-400", 0},
      {"2;5", 2},
      {"2 3", 2},
      {"2 3!", 2},
      {".", 0},
      {"5.", 5},
      {".5*4", 2},
      {"  7  ", 7},
      {"PI", 3.141592653589793},
      {"E", 2.718281828459045},
  };
  for (const Case& c : cases) {
    // A new parser for each row keeps the variables and answers of one expression out of the next.
    CVCalcParser parser;
    double value = 0.0;
    try {
      value = parser.Compute(c.text);
    } catch (const CVCalcParserException& e) {
      ADD_FAILURE() << c.text << " raised " << e.GetErrorNumber();
      // Without a value there is nothing to compare; the remaining rows still run.
      continue;
    }
    // Exact equality also works for the infinite rows, where a tolerance check would subtract
    // infinity from infinity and get NaN.
    EXPECT_EQ(value, c.value) << c.text;
  }
  CVCalcParser parser;
  // Angles are in degrees, and 90 degrees converted to radians is not exactly half of pi in a
  // double, so the tangent stays finite.
  EXPECT_GT(parser.Compute("TAN(90)"), 1e15) << "a very large finite number, not an error";
}

TEST(VCalcParser, Errors) {
  // The thousands digit gives the category: 1 syntax, 2 mathematic, 3 function, 4 parameter, 5
  // variable, 6 domain, 9 parser. Some neighbouring rows differ only in the check that catches
  // them: SUM(1,2) has too few parameters and gives 4001, while SUM(1,2,3,4) passes the count and
  // gives 9001. In NCP(5;2) the semicolon does not separate parameters, so it fails like LOGN(8).
  struct Case {
    const char* text;
    int number;
  } cases[] = {
      {"(2+3", 1003},
      {"2+", 1004},
      {" ", 1004},
      {"1.2.3", 1002},
      {"2 $ 3", 1001},
      {"2 # 3", 1001},
      // Text that the expression leaves unread.
      {"2)", 1001},
      {"2PI", 1001},
      {"2.5e", 1001},
      {"2E", 1001},
      {"0x1p1024", 1001},
      {"1e5x", 1001},
      {"3,4", 1001},
      {"*2", 1004},
      {"2*)", 1004},
      {"1/0", 2001},
      {"5%0", 2001},
      {"LOGN(8,0)", 2001},
      {"NCP(-1,2)", 2002},
      {"NCP(5,-1)", 2003},
      {"NCP(2,5)", 2004},
      {"-3!", 2005},
      {"ACOS(1.5)", 2006},
      {"ASIN(-2)", 2006},
      {"SQRT(-4)", 2007},
      {"LN(-1)", 2007},
      {"LOGN(8,-2)", 2007},
      {"LOGN(-8,2)", 2007},
      {"2.5!", 2008},
      {"NCP(5.5,2)", 2008},
      {"NAP(5,1.5)", 2008},
      {"sin(30)", 3002},
      {"SIN=3", 3003},
      {"SIN", 3003},
      {"LOGN(8)", 4001},
      {"SUM(1,2)", 4001},
      {"SQRT(4,5)", 4002},
      {"PI=3", 5001},
      {"E=1", 5001},
      {"SIN(30)=1", 5002},
      {"2=3", 5002},
      {"undefined", 5003},
      {"ANS(0)", 6002},
      {"ANS(1.5)", 6003},
      {"ANS(1)", 6001},
      {"SUM(1,2,3,4)", 9001},
      {"PRODUCT(1,2,3,4,5)", 9001},
      {"SIN(30", 1003},
      {"NCP(5;2)", 4001},
  };
  for (const Case& c : cases) {
    CVCalcParser parser;
    EXPECT_EQ(ErrorOf(parser, c.text), c.number) << c.text;
    EXPECT_EQ(parser.GetAnswerCount(), 0) << c.text << ": a failure records no answer";
  }
  // Text left unread is told apart from the other errors, and forgotten by the next evaluation.
  CVCalcParser parser;
  // Both texts give 1001, so the number alone cannot tell them apart. "2PI" is a complete
  // expression followed by leftover text, while "2 $ 3" stops at a character the parser does not
  // know; only the first sets the flag.
  EXPECT_EQ(ErrorOf(parser, "2PI"), 1001);
  EXPECT_TRUE(parser.LeftTextUnread());
  EXPECT_EQ(ErrorOf(parser, "2 $ 3"), 1001);
  EXPECT_FALSE(parser.LeftTextUnread());
  EXPECT_EQ(ErrorOf(parser, "2)"), 1001);
  EXPECT_TRUE(parser.LeftTextUnread());
  EXPECT_EQ(parser.Compute("2"), 2);
  EXPECT_FALSE(parser.LeftTextUnread());
}

TEST(VCalcParser, VariablesAndAnswersLastAsLongAsTheParser) {
  CVCalcParser parser;
  EXPECT_EQ(parser.Compute("x=4"), 4);
  EXPECT_EQ(parser.Compute("x*2"), 8);
  EXPECT_EQ(ErrorOf(parser, "X*2"), 5003) << "names are case-sensitive";
  EXPECT_EQ(parser.Compute("pi=3"), 3) << "pi is not the constant PI";
  EXPECT_EQ(parser.Compute("PI"), 3.141592653589793);
  // The right assignment runs first, so b gets 3 and a then takes the value of b=3.
  EXPECT_EQ(parser.Compute("a=b=3"), 3);
  EXPECT_EQ(parser.GetVariables().at("b"), 3);
  // The arguments are evaluated before the function is refused, so y already holds 3 when 9001 is
  // raised, and nothing is rolled back.
  EXPECT_EQ(ErrorOf(parser, "SUM(y=3,1,2,3)"), 9001);
  EXPECT_EQ(parser.GetVariables().at("y"), 3) << "an assignment before the failure stays";

  CVCalcParser answers;
  answers.Compute("5");
  answers.Compute("7");
  // Answers count back from the newest. After 5 and 7, ANS(1) is 7 and is recorded itself, giving
  // 7, 7, 5 from newest to oldest, so 5 is now ANS(3). That call makes the fourth answer, and
  // ANS(5) reaches past the oldest.
  EXPECT_EQ(answers.Compute("ANS(1)"), 7);
  EXPECT_EQ(answers.Compute("ANS(3)"), 5) << "ANS(1) itself became the newest answer";
  EXPECT_EQ(answers.GetAnswerCount(), 4);
  EXPECT_EQ(ErrorOf(answers, "ANS(5)"), 6001);
}

TEST(VCalcParser, EvaluateReportsThroughTheErrorBox) {
  // The box shows the expression as typed, an empty line and then the report. In the last row the
  // unexpected character takes two bytes in UTF-8 and must be quoted whole, not cut after its
  // first byte.
  struct Case {
    const char* text;
    const char* box;
  } cases[] = {
      {"1/0", "1/0\n\nMathematic error 2001 : Division by 0"},
      {"2 # 3", "2 # 3\n\nSyntax error 1001 : Unexpected character '#'"},
      {"ANS(0)", "ANS(0)\n\nDomain error 6002 : The answer requested was not found"},
      {"ANS(1.5)", "ANS(1.5)\n\nDomain error 6003 : The answer requested was not found"},
      {"SUM(1,2,3,4)", "SUM(1,2,3,4)\n\nParser error 9001 : Warning: Function not supported yet ('sum')"},
      {"sin(30)", "sin(30)\n\nFunction error 3002 : Implicit multiplication not supported"},
      {"SQRT(4,5)", "SQRT(4,5)\n\nParameter error 4002 : Too many parameters. ')' expected"},
      {"PI=3", "PI=3\n\nVariable error 5001 : Cannot assign a constant ('PI')"},
      {"2 \xC3\xA9", "2 \xC3\xA9\n\nSyntax error 1001 : Unexpected character '\xC3\xA9'"},
  };
  for (const Case& c : cases) {
    platform::ScopedMessageRecorder rec;
    CVCalcParser parser;
    // A marker value: a failing Evaluate must leave the caller's variable untouched.
    double result = 42.0;
    EXPECT_FALSE(parser.Evaluate(c.text, &result)) << c.text;
    EXPECT_EQ(result, 42.0) << c.text;
    ASSERT_EQ(rec.messages.size(), 1u) << c.text;
    EXPECT_EQ(rec.messages[0].text, c.box);
    EXPECT_EQ(rec.messages[0].icon, platform::MsgIcon::Stop);
  }
  platform::ScopedMessageRecorder rec;
  CVCalcParser parser;
  double result = 42.0;
  // Empty text returns false without a message, unlike the failing expressions above, which each
  // raise one box.
  EXPECT_FALSE(parser.Evaluate("", &result));
  EXPECT_EQ(result, 42.0);
  EXPECT_TRUE(rec.messages.empty());
  // The degree sign typed as UTF-8 is the parser's degree token.
  ASSERT_TRUE(parser.Evaluate("90\xC2\xB0", &result));
  // The degree sign converts to radians: 90 * pi / 180.
  EXPECT_EQ(result, 1.5707963267948966);
  // SIN expects degrees, so the radians made by the degree sign are turned back by 180/PI to about
  // 30. The detour can round, hence the looser comparison below.
  ASSERT_TRUE(parser.Evaluate("SIN(30\xC2\xB0*180/PI)", &result));
  EXPECT_DOUBLE_EQ(result, 0.5);
  EXPECT_TRUE(rec.messages.empty());
}

TEST(VCalcParser, DeepNestingIsASyntaxErrorNotAStackOverflow) {
  const auto repeat = [](const std::string& piece, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += piece;
    return text;
  };
  const int n = CVCalcParser::kMaxNesting;
  // Exactly n levels must work and n + 1 must fail. Signs, powers, remainders, function calls and
  // chained assignments are bounded as well as brackets, so a long chain of any of these kinds
  // ends in 1004 instead of exhausting the stack.
  struct Case {
    std::string text;
    int number;
  } cases[] = {
      {repeat("(", n) + "1" + repeat(")", n), 0},
      {repeat("(", n + 1) + "1" + repeat(")", n + 1), 1004},
      {repeat("-", n) + "1", 0},
      {repeat("-", 100000) + "1", 1004},
      {repeat("(", 100000), 1004},
      {"2" + repeat("^1", 100000), 1004},
      {"2" + repeat("%3", 100000), 1004},
      {repeat("ABS(", 100000), 1004},
      {repeat("a=", 100000) + "1", 1004},
  };
  for (const Case& c : cases) {
    CVCalcParser parser;
    // Only the first 12 characters and the length are printed, as some texts run to hundreds of
    // thousands of characters.
    EXPECT_EQ(ErrorOf(parser, c.text), c.number) << c.text.substr(0, 12) << "... of " << c.text.size();
  }
  // The bound is passed at the first bracket too many.
  CVCalcParser parser;
  try {
    parser.Compute(repeat("(", n + 1) + "1" + repeat(")", n + 1));
    FAIL();
  } catch (const CMathematicExpressionExpectedException& e) {
    // Counted from 0, the first bracket too many has index n, so n + 1 is where the expression
    // inside it would begin.
    EXPECT_EQ(e.GetPosition(), n + 1);
  }
  // After the refusal the same parser evaluates again.
  EXPECT_EQ(parser.Compute("(1+1)"), 2);
}

TEST(VCalcParser, ExceptionTreeCategoriesAndCopies) {
  // Each error's category decides which handler takes it.
  const auto category = [](const std::string& text) -> std::string {
    CVCalcParser parser;
    try {
      parser.Compute(text);
    } catch (const CSyntaxException&) {
      return "syntax";
    } catch (const CMathematicException&) {
      return "mathematic";
    } catch (const CFunctionException&) {
      return "function";
    } catch (const CParameterException&) {
      return "parameter";
    } catch (const CVariableException&) {
      return "variable";
    } catch (const CDomainException&) {
      return "domain";
    } catch (const CParserException&) {
      return "parser";
    }
    // Reached only when Compute raises nothing. An exception outside the seven categories leaves
    // the lambda and fails the test.
    return "none";
  };
  EXPECT_EQ(category("(1"), "syntax");
  EXPECT_EQ(category("NCP(2,5)"), "mathematic");
  EXPECT_EQ(category("SIN"), "function");
  EXPECT_EQ(category("LOGN(1)"), "parameter");
  EXPECT_EQ(category("q"), "variable");
  EXPECT_EQ(category("ANS(1)"), "domain");
  EXPECT_EQ(category("PRODUCT(1,2,3,4)"), "parser");

  try {
    CVCalcParser parser;
    parser.Compute("1.2.3");
  } catch (const CVCalcParserException& e) {
    // Copying through the base type cuts off the derived part, so number, text and position must
    // all survive in the base object.
    const CVCalcParserException copy = e;
    EXPECT_EQ(copy.GetErrorNumber(), 1002);
    EXPECT_EQ(copy.GetErrorText(), "Digit expected");
    EXPECT_EQ(copy.GetPosition(), 3) << "the second point";
  }
  // Built by hand, since no expression in these tests raises 3001; it also shows that the report
  // quotes the name passed in.
  const CUnknownFunctionCalledException unknown("FOO", 7);
  EXPECT_EQ(CVCalcParser::FormatReport(unknown), "Function error 3001 : Unknown function called ('FOO')");
  EXPECT_EQ(unknown.GetPosition(), 7);
}

}  // namespace
