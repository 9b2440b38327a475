// The named functions of the expression parser, the factorial and the earlier answers.
#include <algorithm>
#include <cmath>

#include "cad/dialogs/VCalcParser.h"
#include "cad/dialogs/VCalcParserException.h"

namespace {

// Evaluates the named functions of an expression, along with factorials and references to earlier
// answers. CallFunction picks the function by name and pulls its arguments from the input through
// ReadArgument, which runs the expression parser again, so arguments may be nested expressions.
// Failures leave as exceptions that carry the current parse position. Angles are in degrees on the
// outside: the circular functions convert on the way in and their inverses on the way out.
bool IsWhole(double x) { return std::floor(x) == x; }

}  // namespace

void CVCalcParser::InitFunctionNames() {
  // The list must stay in ascending order, since IsFunctionName finds names by binary search; the
  // match is exact, in upper case.
  m_FunctionNames = {"ABS",  "ACOS", "ANS", "ASIN",    "ATAN", "COS", "COSH", "DEG",  "EXP", "LN",  "LOG",
                     "LOGN", "NAP",  "NCP", "PRODUCT", "RAD",  "SIN", "SINH", "SQRT", "SUM", "TAN", "TANH"};
}

bool CVCalcParser::IsFunctionName(const std::string& name) const {
  return std::binary_search(m_FunctionNames.begin(), m_FunctionNames.end(), name);
}

double CVCalcParser::ReadArgument(bool last) {
  const double v = ParseExpression();
  // Every argument but the last must be followed by a comma; what follows the last one is not
  // checked here.
  if (!last && m_nToken != ',') throw CTooFewParametersException(m_nPosition);
  return v;
}

double CVCalcParser::CallFunction(const std::string& name) {
  // Degrees to radians and back, multiplied in this order.
  const auto radians = [this](double deg) { return deg * pi * 0.005555555555555556; };
  const auto degrees = [this](double radians) { return radians * 180.0 / pi; };
  if (name == "NAP" || name == "NCP") return Combinatorial(name == "NCP");
  // The logarithm of the first argument to the base of the second: 8 and 2 give 3.
  if (name == "LOGN") {
    const double x = ReadArgument(false);
    const double b = ReadArgument(true);
    if (x < 0.0) throw CMathParameterMustBePositiveException(m_nPosition);
    if (b == 0.0) throw CDivisionByZeroException(m_nPosition);
    if (b < 0.0) throw CMathParameterMustBePositiveException(m_nPosition);
    return std::log(x) / std::log(b);
  }
  if (name == "SUM" || name == "PRODUCT") {
    // All four arguments are read before the refusal, so a missing comma is reported as too few
    // parameters instead.
    for (int i = 0; i < 4; ++i) ReadArgument(i == 3);
    throw CFunctionNotSupportedException(name == "SUM" ? "sum" : "product", m_nPosition);
  }
  // The remaining functions share this single read, so any function with more arguments has to be
  // handled above it.
  const double x = ReadArgument(true);
  if (name == "ABS") return std::fabs(x);
  if (name == "ACOS" || name == "ASIN") {
    if (x < -1.0 || x > 1.0) throw CParameterOutOfRangeException(m_nPosition);
    return degrees(name == "ACOS" ? std::acos(x) : std::asin(x));
  }
  if (name == "ANS") return GetAnswer(x);
  if (name == "ATAN") return degrees(std::atan(x));
  if (name == "COS") return std::cos(radians(x));
  if (name == "COSH") return std::cosh(x);
  if (name == "DEG") return degrees(x);
  if (name == "EXP") return std::exp(x);
  if (name == "LN" || name == "LOG" || name == "SQRT") {
    if (x < 0.0) throw CMathParameterMustBePositiveException(m_nPosition);
    return name == "LN" ? std::log(x) : name == "LOG" ? std::log10(x) : std::sqrt(x);
  }
  if (name == "RAD") return radians(x);
  if (name == "SIN") return std::sin(radians(x));
  if (name == "SINH") return std::sinh(x);
  if (name == "TAN") return std::tan(radians(x));
  if (name == "TANH") return std::tanh(x);
  throw CUnknownFunctionCalledException(name, m_nPosition);
}

double CVCalcParser::Combinatorial(bool combinations) {
  const double n = ReadArgument(false);
  const double p = ReadArgument(true);
  // These checks leave n, p and n - p whole and not negative, as Factorial requires. For n = 5 and
  // p = 2 the results are 120 / (2 * 6) = 10 with combinations and 120 / 6 = 20 without.
  if (n < 0.0) throw CNMustBePositiveException(m_nPosition);
  if (p < 0.0) throw CPMustBePositiveException(m_nPosition);
  if (!IsWhole(n) || !IsWhole(p)) throw CMathParameterMustBeAnIntegerException(m_nPosition);
  if (p > n) throw CPMustBeSmallerThanNException(m_nPosition);
  if (combinations) return Factorial(n) / (Factorial(p) * Factorial(n - p));
  return Factorial(n) / Factorial(n - p);
}

double CVCalcParser::Factorial(double x) const {
  if (x < 0.0) throw CFactorialDefForPositiveIntsException(m_nPosition);
  if (!IsWhole(x)) throw CMathParameterMustBeAnIntegerException(m_nPosition);
  if (x == 0.0) return 1.0;
  // Starts at x and multiplies downwards: 5 * 4 * 3 * 2 = 120. For 1 the loop does not run.
  double result = x;
  // Past 170 the product is infinite: there is no point in going on.
  for (double k = x - 1.0; k >= 2.0 && !std::isinf(result); k -= 1.0) result *= k;
  return result;
}

double CVCalcParser::GetAnswer(double n) const {
  // Answers are numbered from 1, so 1 reads the first entry. The range is checked on the double,
  // before the cast to an index.
  const double k = n - 1.0;
  if (k < 0.0) throw CDomParameterMustBePositiveException(m_nPosition);
  if (!IsWhole(k)) throw CDomParameterMustBeAnIntegerException(m_nPosition);
  if (k >= static_cast<double>(m_Answers.size())) throw CAnswerRequestedNotFoundException(m_nPosition);
  return m_Answers[static_cast<size_t>(k)].value;
}
