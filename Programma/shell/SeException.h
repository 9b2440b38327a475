// CSeException: a fault the program detects, carried as a catchable exception with the name and
// code of the matching system exception.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "platform/UserMessages.h"

// One record of a fault: its code, the address where it happened and the record it was raised
// while handling (none for the first).
struct SExceptionRecord {
  uint32_t nCode = 0;
  uint64_t nAddress = 0;
  const SExceptionRecord* pNext = nullptr;
};

// System exception codes of the faults the program names.
inline constexpr uint32_t kExceptionAccessViolation = 0xC0000005;
inline constexpr uint32_t kExceptionInvalidHandle = 0xC0000008;
inline constexpr uint32_t kExceptionIllegalInstruction = 0xC000001D;
inline constexpr uint32_t kExceptionDatatypeMisalignment = 0x80000002;
inline constexpr uint32_t kExceptionFltInvalidOperation = 0xC0000090;
inline constexpr uint32_t kExceptionFltDivideByZero = 0xC000008E;
inline constexpr uint32_t kExceptionIntDivideByZero = 0xC0000094;
inline constexpr uint32_t kExceptionStackOverflow = 0xC00000FD;
inline constexpr uint32_t kExceptionNoncontinuable = 0xC0000025;

class CSeException : public std::exception {
 public:
  CSeException(uint32_t code, const SExceptionRecord* record);

  // "Exception %s (0x%.8x) at address 0x%.8x." and true for a named code; "Unknown exception."
  // and false for any other. helpContext, when given, is set to 0.
  bool Format(std::string& text, unsigned* helpContext = nullptr) const;
  // Copies the formatted text when it is shorter than size and gives true; otherwise leaves an
  // empty buffer and gives false.
  bool GetErrorMessage(char* buffer, unsigned size, unsigned* helpContext = nullptr) const;
  // Shows the formatted text; the answer of the box.
  int ReportError(platform::MsgIcon icon = platform::MsgIcon::Exclamation,
                  platform::MsgButtons buttons = platform::MsgButtons::Ok) const;
  const char* what() const noexcept override { return "CSeException"; }

  uint32_t GetCode() const { return m_nCode; }
  uint64_t GetAddress() const { return m_nAddress; }

 private:
  uint32_t m_nCode;
  uint64_t m_nAddress;
};

// The name of a code in the exception text ("ACCESS_VIOLATION"); null for codes not named.
const char* SeExceptionName(uint32_t code);
// The name of a code in the diagnostic trace ("EXCEPTION_ACCESS_VIOLATION", "UNKNOWN_EXCEPTION").
const char* SeExceptionTraceName(uint32_t code);

// Raises a fault as a CSeException.
[[noreturn]] void TranslateSeException(uint32_t code, const SExceptionRecord* record);
