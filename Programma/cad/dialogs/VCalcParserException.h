// The errors of the expression parser: a root, seven categories and one leaf per error, each
// leaf with its fixed number and message.
#pragma once

#include <string>
#include <utility>

// Carries an expression error from the place that finds it to the code that reports it. The root
// holds number, message and position, the categories add nothing but a type, and the leaves fix
// number and text so that a throw site supplies only the position and, for some, a name or
// character. CVCalcParser::Evaluate catches the root by reference, and FormatReport picks the
// leading word from the category. The root does not derive from std::exception, so a handler for
// that type will not catch these errors.
class CVCalcParserException {
 public:
  // The message is taken by value and moved, so a text put together at the throw site is stored
  // without a second copy.
  CVCalcParserException(int number, std::string message, int position)
      : m_nNumber(number), m_strMessage(std::move(message)), m_nPosition(position) {}
  // Makes the class polymorphic, which the dynamic_casts in FormatReport require.
  virtual ~CVCalcParserException() = default;

  // The thousands digit follows the category: 1 syntax, 2 mathematic, 3 function, 4 parameter, 5
  // variable, 6 domain, 9 parser. A new leaf should keep to its category's range.
  int GetErrorNumber() const { return m_nNumber; }
  // Returns a copy, so the text stays valid after the exception object is gone.
  std::string GetErrorText() const { return m_strMessage; }
  // Index of the next unread character of the expression when the error was detected.
  int GetPosition() const { return m_nPosition; }

 private:
  // Number, message and position are set once by the constructor and have no setters, so a caught
  // error reads the same at every level that handles it.
  int m_nNumber;
  std::string m_strMessage;  // Windows-1252 bytes: a quoted character is a byte of the expression
  int m_nPosition;
};

// The inherited constructor lets a leaf pass number, text and position straight through to the
// root. The macro body ends with its own semicolon, so the uses below carry none.
#define QM_PARSER_CATEGORY(Name)                        \
  class Name : public CVCalcParserException {           \
   public:                                              \
    using CVCalcParserException::CVCalcParserException; \
  };

// Each line makes one direct child of the root. A further category also needs a branch in
// CVCalcParser::FormatReport, or its errors are reported as "Unknown parser internal error".
QM_PARSER_CATEGORY(CSyntaxException)
QM_PARSER_CATEGORY(CMathematicException)
QM_PARSER_CATEGORY(CFunctionException)
QM_PARSER_CATEGORY(CParameterException)
QM_PARSER_CATEGORY(CVariableException)
QM_PARSER_CATEGORY(CDomainException)
QM_PARSER_CATEGORY(CParserException)
#undef QM_PARSER_CATEGORY

// A leaf with a fixed message, constructed with the position.
#define QM_PARSER_ERROR(Name, Category, Number, Text)                 \
  class Name : public Category {                                      \
   public:                                                            \
    explicit Name(int position) : Category(Number, Text, position) {} \
  };
// A leaf whose message quotes a name: constructed with it and the position.
#define QM_PARSER_NAMED_ERROR(Name, Category, Number, Before, After)                                   \
  class Name : public Category {                                                                       \
   public:                                                                                             \
    Name(const std::string& name, int position) : Category(Number, Before + name + After, position) {} \
  };

// The character is the offending byte of the expression.
class CUnexpectedCharacterException : public CSyntaxException {
 public:
  // The std::string wrapper is needed: adding a char to a bare literal would move the pointer
  // instead of appending. The byte goes in unchanged, even above 0x7F, and Evaluate converts the
  // finished report to UTF-8.
  CUnexpectedCharacterException(char character, int position)
      : CSyntaxException(1001, std::string("Unexpected character '") + character + "'", position) {}
};
// The position given to a leaf is the parser's m_nPosition at the throw, usually just past the
// token that caused the error. In the named leaves the std::string in the middle makes the joining
// of Before and After a string concatenation.
QM_PARSER_ERROR(CDigitExpectedException, CSyntaxException, 1002, "Digit expected")
QM_PARSER_ERROR(CClosingParenthesisExpectedException, CSyntaxException, 1003, "')' expected")
QM_PARSER_ERROR(CMathematicExpressionExpectedException, CSyntaxException, 1004,
                "Mathematic expression expected")
QM_PARSER_ERROR(CDivisionByZeroException, CMathematicException, 2001, "Division by 0")
QM_PARSER_ERROR(CNMustBePositiveException, CMathematicException, 2002, "'n' must be positive")
QM_PARSER_ERROR(CPMustBePositiveException, CMathematicException, 2003, "'p' must be positive")
QM_PARSER_ERROR(CPMustBeSmallerThanNException, CMathematicException, 2004, "'p' must be smaller than 'n'")
QM_PARSER_ERROR(CFactorialDefForPositiveIntsException, CMathematicException, 2005,
                "A factorial is defined for positive integers")
QM_PARSER_ERROR(CParameterOutOfRangeException, CMathematicException, 2006, "Parameter out of range")
QM_PARSER_ERROR(CMathParameterMustBePositiveException, CMathematicException, 2007,
                "Parameter must be positive")
QM_PARSER_ERROR(CMathParameterMustBeAnIntegerException, CMathematicException, 2008,
                "Parameter must be an integer")
QM_PARSER_NAMED_ERROR(CUnknownFunctionCalledException, CFunctionException, 3001, "Unknown function called ('",
                      "')")
QM_PARSER_ERROR(CImplicitMultiplicationException, CFunctionException, 3002,
                "Implicit multiplication not supported")
QM_PARSER_NAMED_ERROR(CIllegalUseOfFonctionNameException, CFunctionException, 3003,
                      "Illegal use of function name ('", "')")
QM_PARSER_ERROR(CTooFewParametersException, CParameterException, 4001, "Too few parameters. ',' expected")
QM_PARSER_ERROR(CTooManyParametersException, CParameterException, 4002, "Too many parameters. ')' expected")
QM_PARSER_NAMED_ERROR(CConstantAssignationException, CVariableException, 5001, "Cannot assign a constant ('",
                      "')")
QM_PARSER_ERROR(CLiteralAssignationException, CVariableException, 5002, "Cannot assign a literal")
QM_PARSER_NAMED_ERROR(CUndefinedVariableException, CVariableException, 5003, "Undefined variable '", "'")
QM_PARSER_ERROR(CAnswerRequestedNotFoundException, CDomainException, 6001,
                "The answer requested was not found")
QM_PARSER_ERROR(CDomParameterMustBePositiveException, CDomainException, 6002,
                "The answer requested was not found")
QM_PARSER_ERROR(CDomParameterMustBeAnIntegerException, CDomainException, 6003,
                "The answer requested was not found")
QM_PARSER_NAMED_ERROR(CFunctionNotSupportedException, CParserException, 9001,
                      "Warning: Function not supported yet ('", "')")
#undef QM_PARSER_ERROR
#undef QM_PARSER_NAMED_ERROR
