// The scanner, the grammar levels and the evaluation entry of the expression parser.
#include "cad/dialogs/VCalcParser.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "cad/dialogs/VCalcParserException.h"
#include "platform/CLocale.h"
#include "platform/TextEncoding.h"
#include "platform/UserMessages.h"

namespace {

// Computes the value of a typed expression while reading it, with no syntax tree in between.
// Evaluate converts the text, calls Compute and turns a thrown error into a message box; Compute
// resets the scan state and starts ParseExpression, which descends through ParseTerm, ParsePower,
// ParseModulo and ParsePostfix to ParsePrimary. All levels share one current token: ParsePrimary
// begins with GetToken, which steps over the operator that led to it, and the levels above return
// with the first token they cannot use still current. Variables and earlier answers survive from
// one expression to the next, the scan state does not.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsOperator(char c) {
  for (char op : {'!', '%', '(', ')', '*', '+', ',', '-', '/', '=', '^'})
    if (c == op) return true;
  return false;
}

// The category's report format with the number and message put in.
std::string Report(const char* category, const CVCalcParserException& e) {
  return std::string(category) + " error " + std::to_string(e.GetErrorNumber()) + " : " + e.GetErrorText();
}

// Digits with at most one point and an optional exponent, read by the standard text-to-double
// conversion in the "C" locale: a lone "." is 0, "5." is 5, a number too large for a double is
// infinity (which the callers refuse), one too small 0.
double ScanNumber(std::string_view digits) { return platform::StrToDoubleC(std::string(digits).c_str()); }

// The length of the exponent ("e" or "E", a sign, at least one digit) at the start of the text,
// 0 when none stands there: "2E" and "2EX" stay the number 2 followed by a name.
size_t ExponentLength(std::string_view text) {
  // For "e+5" the sign moves i to 2 and the digit to 3, so 3 is returned; "e+" has no digit after
  // the sign and gives 0, which leaves the "e" to be read as a name.
  if (text.empty() || (text[0] != 'e' && text[0] != 'E')) return 0;
  size_t i = 1;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const size_t digits = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  return i > digits ? i : 0;
}

}  // namespace

CVCalcParser::CNestingGuard::CNestingGuard(CVCalcParser& parser) : m_parser(parser) {
  // A constructor that throws never gets its destructor run, so the count is taken back by hand
  // before the throw. The bound turns endless input such as a long run of "(" into error 1004
  // before the recursion can exhaust the stack.
  if (++m_parser.m_nNesting > kMaxNesting) {
    --m_parser.m_nNesting;
    throw CMathematicExpressionExpectedException(m_parser.m_nPosition);
  }
}

CVCalcParser::CVCalcParser() : pi(3.141592653589793), e(2.718281828459045) {
  Reset(std::string());
  InitFunctionNames();
  InitConstants();
  ClearAnswers();
}

// Clears only what belongs to one scan. m_Variables and m_Answers are left alone, which is why
// "x=2" can be used by a later expression.
void CVCalcParser::Reset(const std::string& text) {
  m_nToken = kTokenEnd;
  m_strExpression = text;
  m_strName.clear();
  m_dNumber = 0.0;
  m_bEnd = false;
  m_nPosition = 0;
  m_nTokenStart = 0;
  m_bTextLeft = false;
  m_nNesting = 0;
}

void CVCalcParser::InitConstants() {
  m_Variables.clear();
  // Constants live in the same map as the user's variables, so a lookup needs no special case;
  // ParsePrimary refuses assignments to these two names. The keys are case-sensitive.
  m_Variables["E"] = e;
  m_Variables["PI"] = pi;
}

bool CVCalcParser::Evaluate(const std::string& text, double* result) {
  if (text.empty()) return false;
  // The expression is scanned as the program's 8-bit text: the degree sign is one byte.
  std::string bytes = platform::Utf8ToCp1252(text);
  // Text after a NUL byte is dropped here, so the parser and the error box work on the same
  // string.
  if (const size_t nul = bytes.find('\0'); nul != std::string::npos) bytes.erase(nul);
  std::string report;
  try {
    const double value = Compute(bytes);
    // A null result is allowed: the expression is still computed, its assignments made and its
    // answer recorded.
    if (result) *result = value;
    return true;
  } catch (const CVCalcParserException& ex) {
    // The exception has to be caught by reference, since FormatReport finds the category from its
    // dynamic type.
    report = FormatReport(ex);
  } catch (...) {
    report = "Unknown parser internal error";
  }
  platform::MessageBox(platform::Cp1252ToUtf8(bytes) + "\n\n" + platform::Cp1252ToUtf8(report),
                       platform::MsgIcon::Stop, platform::MsgButtons::Ok);
  return false;
}

std::string CVCalcParser::FormatReport(const CVCalcParserException& ex) {
  // The categories are siblings, so the order of the tests does not matter. Dividing by zero reads
  // "Mathematic error 2001 : Division by 0"; an exception outside the seven categories falls
  // through to the last line.
  if (dynamic_cast<const CSyntaxException*>(&ex)) return Report("Syntax", ex);
  if (dynamic_cast<const CMathematicException*>(&ex)) return Report("Mathematic", ex);
  if (dynamic_cast<const CFunctionException*>(&ex)) return Report("Function", ex);
  if (dynamic_cast<const CParameterException*>(&ex)) return Report("Parameter", ex);
  if (dynamic_cast<const CVariableException*>(&ex)) return Report("Variable", ex);
  if (dynamic_cast<const CDomainException*>(&ex)) return Report("Domain", ex);
  if (dynamic_cast<const CParserException*>(&ex)) return Report("Parser", ex);
  return "Unknown parser internal error";
}

double CVCalcParser::Compute(const std::string& text) {
  Reset(text);
  const double value = ParseExpression();
  // Text that no rule took ("2)", "2PI", "0x10") is an error, not ignored: the value would be
  // that of a part of what was typed.
  if (m_nToken != kTokenEnd) {
    m_bTextLeft = true;
    const char c =
        m_nTokenStart < static_cast<int>(m_strExpression.size()) ? m_strExpression[m_nTokenStart] : ' ';
    // The index plus one matches GetToken, which throws with the position already past the
    // character. For "2)" the token starts at 1 and the reported position is 2.
    throw CUnexpectedCharacterException(c, m_nTokenStart + 1);
  }
  // Reached only on success, so a failed expression adds no answer. An assignment made before the
  // failure does stay: "x=5)" throws, yet x is 5 afterwards.
  m_Answers.push_front({text, value});
  return value;
}

// The first character after the blanks decides the kind of token. An operator is its own token
// code, and those characters all lie above the codes 0, 1 and 2. After the last character m_bEnd
// makes every further call answer kTokenEnd without moving.
void CVCalcParser::GetToken() {
  const int length = static_cast<int>(m_strExpression.size());
  if (length == 0 || m_bEnd) {
    m_nToken = kTokenEnd;
    return;
  }
  while (m_nPosition < length && IsBlank(m_strExpression[m_nPosition])) {
    // On a trailing blank the position stays where it is, so the read below never goes past the
    // text and a repeated call finds the end again.
    if (m_nPosition == length - 1) {
      m_nToken = kTokenEnd;
      return;
    }
    ++m_nPosition;
  }
  const char c = m_strExpression[m_nPosition++];
  if (m_nPosition >= length) m_bEnd = true;
  // Takes the following characters that `accept` allows, setting the end flag at the last one.
  const auto takeWhile = [&](auto accept) {
    while (m_nPosition < length && accept(m_strExpression[m_nPosition])) {
      if (++m_nPosition >= length) m_bEnd = true;
    }
  };
  const int start = m_nPosition - 1;
  m_nTokenStart = start;
  // A semicolon ends the expression like the end of the text: "2+3;x" gives 5 and the rest is
  // never read.
  if (c == '\0' || c == ';') {
    m_nToken = kTokenEnd;
  } else if (IsDigit(c) || c == '.') {
    bool point = c == '.';
    takeWhile([&](char next) {
      if (next == '.') {
        // The throw comes before the position moves, so for "1.2.3" it reports 3, the index of the
        // second point.
        if (point) throw CDigitExpectedException(m_nPosition);
        point = true;
        return true;
      }
      return IsDigit(next);
    });
    // For "2.5e3" the loop above stops at index 3, the exponent adds 2, and the slice converted
    // below is the whole "2.5e3", 2500. The end flag must be set here again because takeWhile did
    // not see these characters.
    if (const size_t exponent = ExponentLength(std::string_view(m_strExpression).substr(m_nPosition))) {
      m_nPosition += static_cast<int>(exponent);
      if (m_nPosition >= length) m_bEnd = true;
    }
    m_dNumber = ScanNumber(std::string_view(m_strExpression).substr(start, m_nPosition - start));
    m_nToken = kTokenNumber;
  } else if (IsLetter(c) || c == '_') {
    takeWhile([](char next) { return IsLetter(next) || IsDigit(next) || next == '_'; });
    m_strName = m_strExpression.substr(start, m_nPosition - start);
    m_nToken = kTokenName;
  } else if (IsOperator(c)) {
    m_nToken = c;
  } else if (static_cast<unsigned char>(c) == 0xB0) {
    // The cast in the test matters where char is signed: the byte 0xB0 would then compare as -80.
    m_nToken = kTokenDegree;
  } else {
    m_nToken = kTokenEnd;
    throw CUnexpectedCharacterException(c, m_nPosition);
  }
}

// Adds and subtracts from left to right, so "9-3-2" is 4. An "=" that arrives here follows
// something other than a plain name, as in "2=3", because ParsePrimary handles "name =" itself.
double CVCalcParser::ParseExpression() {
  double v = ParseTerm();
  for (;;) {
    if (m_nToken == '+')
      v = v + ParseTerm();
    else if (m_nToken == '-')
      v = v - ParseTerm();
    else if (m_nToken == '=')
      throw CLiteralAssignationException(m_nPosition);
    else
      return v;
  }
}

double CVCalcParser::ParseTerm() {
  double v = ParsePower();
  for (;;) {
    if (m_nToken == '*') {
      v = v * ParsePower();
    } else if (m_nToken == '/') {
      const double r = ParsePower();
      // Checked before dividing, since a floating-point division would quietly give infinity or
      // NaN. Chains run left to right: "12/3/2" is 2.
      if (r == 0.0) throw CDivisionByZeroException(m_nPosition);
      v = v / r;
    } else {
      return v;
    }
  }
}

double CVCalcParser::ParsePower() {
  double v = ParseModulo();
  while (m_nToken == '^') {
    const CNestingGuard nest(*this);
    // The right operand is parsed by this same level, which makes the operator right-associative:
    // "2^3^2" is 2^9 = 512. Each link of the chain costs one level of nesting.
    v = Power(v, ParsePower());
  }
  return v;
}

double CVCalcParser::ParseModulo() {
  double v = ParsePostfix();
  while (m_nToken == '%') {
    const CNestingGuard nest(*this);
    // The right operand includes powers and further remainders: "7%2^2" is 7 % 4 = 3, and "10%7%4"
    // is 10 % 3 = 1.
    v = Modulo(v, ParsePower());
  }
  return v;
}

double CVCalcParser::ParsePostfix() {
  double v = ParsePrimary();
  for (;;) {
    if (m_nToken == kTokenDegree) {
      GetToken();
      // The factor is 1/180, so 180 followed by the degree sign becomes pi. The loop lets postfix
      // signs pile up, each applied to the value so far.
      v = v * pi * 0.005555555555555556;
    } else if (m_nToken == kTokenNumber) {
      // ParsePrimary returns a number with its own token still current; this call moves on to what
      // follows it.
      GetToken();
    } else if (m_nToken == '!') {
      GetToken();
      v = Factorial(v);
    } else {
      return v;
    }
  }
}

double CVCalcParser::ParsePrimary() {
  GetToken();
  switch (m_nToken) {
    case kTokenNumber:
      return m_dNumber;
    case kTokenName: {
      // Copied because the next GetToken, and every name read inside the arguments or the assigned
      // expression, overwrites m_strName.
      const std::string name = m_strName;
      GetToken();
      if (IsFunctionName(name)) {
        if (m_nToken != '(') throw CIllegalUseOfFonctionNameException(name, m_nPosition);
        const CNestingGuard nest(*this);
        const double v = CallFunction(name);
        // CallFunction leaves the token after the last argument current, so a comma here means one
        // argument too many and anything else but ")" a missing bracket.
        if (m_nToken == ')') {
          GetToken();
          return v;
        }
        if (m_nToken == ',') throw CTooManyParametersException(m_nPosition);
        throw CClosingParenthesisExpectedException(m_nPosition);
      }
      if (m_nToken == '(') throw CImplicitMultiplicationException(m_nPosition);
      if (m_nToken == '=') {
        if (name == "PI" || name == "E") throw CConstantAssignationException(name, m_nPosition);
        const CNestingGuard nest(*this);
        const double v = ParseExpression();
        // The right side is a whole expression and the assignment yields its value, so "2*x=3+1"
        // stores 4 in x and gives 8.
        m_Variables[name] = v;
        return v;
      }
      const auto it = m_Variables.find(name);
      if (it == m_Variables.end()) throw CUndefinedVariableException(name, m_nPosition);
      return it->second;
    }
    case '+': {
      const CNestingGuard nest(*this);
      return ParsePrimary();
    }
    case '-': {
      const CNestingGuard nest(*this);
      // The sign takes only the primary after it and so binds tighter than the postfix signs and
      // "^": "-2^2" is (-2)^2 = 4.
      return -1.0 * ParsePrimary();
    }
    case '(': {
      const CNestingGuard nest(*this);
      const double v = ParseExpression();
      if (m_nToken != ')') throw CClosingParenthesisExpectedException(m_nPosition);
      GetToken();
      return v;
    }
    default:
      throw CMathematicExpressionExpectedException(m_nPosition);
  }
}

double CVCalcParser::Power(double x, double y) const {
  // 0^0 is fixed at 1; other operands go to std::pow, so "2^-1" is 0.5.
  if (x == 0.0 && y == 0.0) return 1.0;
  return std::pow(x, y);
}

double CVCalcParser::Modulo(double x, double y) const {
  if (y == 0.0) throw CDivisionByZeroException(m_nPosition);
  // The remainder takes the sign of x and need not be whole: -7 % 3 is -1, 7.5 % 2 is 1.5. A zero
  // divisor is refused above because fmod would return NaN.
  return std::fmod(x, y);
}
