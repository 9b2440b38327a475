// CVCalcParser: turns one typed line into a number by recursive descent (operators, postfix
// factorial and degree sign, variables, constants, 22 functions and earlier answers).
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

class CVCalcParserException;

class CVCalcParser {
 public:
  // Brackets, unary signs, assignments, function arguments and "^"/"%" operands nested deeper
  // than this raise error 1004 where the bound is passed.
  static constexpr int kMaxNesting = 1000;

  CVCalcParser();
  virtual ~CVCalcParser() = default;

  // The value of the UTF-8 text through *result, true. On failure the error box shows the text,
  // a blank line and the report line, *result is left alone and the answer is false; an empty
  // text is refused without a box.
  bool Evaluate(const std::string& text, double* result);
  // The value of the Windows-1252 expression, recorded as the newest answer; throws one of the
  // exceptions of VCalcParserException.h, error 1001 at the first character of any text that the
  // expression leaves unread. Numbers may carry an exponent ("2.5e3").
  double Compute(const std::string& text);
  // Whether the last evaluation failed on text that its expression left unread.
  bool LeftTextUnread() const { return m_bTextLeft; }
  // The report line of a caught parser error ("Syntax error %d : %s"...), in Windows-1252.
  static std::string FormatReport(const CVCalcParserException& e);

  // Token codes besides the operator characters.
  static constexpr int kTokenNumber = 0;
  static constexpr int kTokenName = 1;
  static constexpr int kTokenEnd = 2;
  static constexpr int kTokenDegree = -80;

  const std::map<std::string, double>& GetVariables() const { return m_Variables; }
  int GetAnswerCount() const { return static_cast<int>(m_Answers.size()); }

 private:
  struct SAnswer {
    std::string expression;
    double value;
  };

  void Reset(const std::string& text);
  void InitFunctionNames();
  void InitConstants();
  void ClearAnswers() { m_Answers.clear(); }

  void GetToken();
  double ParseExpression();
  double ParseTerm();
  double ParsePower();
  double ParseModulo();
  double ParsePostfix();
  double ParsePrimary();

  double Power(double x, double y) const;
  double Modulo(double x, double y) const;
  double Factorial(double x) const;
  double GetAnswer(double n) const;
  bool IsFunctionName(const std::string& name) const;
  // Reads the arguments of the named function (the "(" is current) and computes it; the token
  // after the last argument stays current.
  double CallFunction(const std::string& name);
  // The next argument; every one but the last must be followed by ",".
  double ReadArgument(bool last);
  double Combinatorial(bool combinations);

  // Counts one level of nesting for its lifetime; the level past kMaxNesting throws 1004.
  class CNestingGuard {
   public:
    explicit CNestingGuard(CVCalcParser& parser);
    ~CNestingGuard() { --m_parser.m_nNesting; }
    CNestingGuard(const CNestingGuard&) = delete;
    CNestingGuard& operator=(const CNestingGuard&) = delete;

   private:
    CVCalcParser& m_parser;
  };

  double pi;
  double e;
  int m_nToken = kTokenEnd;
  std::string m_strExpression;
  std::string m_strName;
  double m_dNumber = 0.0;
  bool m_bEnd = false;
  int m_nPosition = 0;
  // Index of the first character of the current token.
  int m_nTokenStart = 0;
  bool m_bTextLeft = false;
  int m_nNesting = 0;
  std::vector<std::string> m_FunctionNames;
  std::map<std::string, double> m_Variables;
  std::deque<SAnswer> m_Answers;
};
