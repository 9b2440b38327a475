// The exception text and the trace names of system exception codes.
#include "shell/SeException.h"

#include <cstdio>
#include <cstring>

namespace {

// Turns system exception codes into C++ exceptions and readable texts. One table gives each code a
// short name for messages and a longer one for traces, and both name functions search it through
// FindCode. TranslateSeException throws a CSeException holding the code and address; a handler
// then gets its text from Format, on which GetErrorMessage and ReportError both build.
struct SCodeNames {
  uint32_t nCode;
  const char* pszName;
  const char* pszTraceName;
};

constexpr const char* kUnknown = "UNKNOWN_EXCEPTION";

// Some listed codes have no trace name of their own: 0xC0000008 gives "INVALID_HANDLE" as its
// short name but kUnknown for traces, the same answer as an unlisted code.
constexpr SCodeNames kCodeNames[] = {
    {0x80000001, "GUARD_PAGE", kUnknown},
    {0x80000002, "DATATYPE_MISALIGNMENT", "EXCEPTION_DATATYPE_MISALIGNMENT"},
    {0x80000003, "BREAKPOINT", "EXCEPTION_BREAKPOINT"},
    {0x80000004, "SINGLE_STEP", "EXCEPTION_SINGLE_STEP"},
    {0xC0000005, "ACCESS_VIOLATION", "EXCEPTION_ACCESS_VIOLATION"},
    {0xC0000006, "IN_PAGE_ERROR", "EXCEPTION_IN_PAGE_ERROR"},
    {0xC0000008, "INVALID_HANDLE", kUnknown},
    {0xC000001D, "ILLEGAL_INSTRUCTION", kUnknown},
    {0xC0000025, "NONCONTINUABLE_EXCEPTION", "EXCEPTION_NONCONTINUABLE_EXCEPTION"},
    {0xC0000026, "INVALID_DISPOSITION", "EXCEPTION_INVALID_DISPOSITION"},
    {0xC000008C, "ARRAY_BOUNDS_EXCEEDED", "EXCEPTION_ARRAY_BOUNDS_EXCEEDED"},
    {0xC000008D, "FLT_DENORMAL_OPERAND", "EXCEPTION_FLT_DENORMAL_OPERAND"},
    {0xC000008E, "FLT_DIVIDE_BY_ZERO", "EXCEPTION_FLT_DIVIDE_BY_ZERO"},
    {0xC000008F, "FLT_INEXACT_RESULT", "EXCEPTION_FLT_INEXACT_RESULT"},
    {0xC0000090, "FLT_INVALID_OPERATION", "EXCEPTION_FLT_INVALID_OPERATION"},
    {0xC0000091, "FLT_OVERFLOW", "EXCEPTION_FLT_OVERFLOW"},
    {0xC0000092, "FLT_STACK_CHECK", "EXCEPTION_FLT_STACK_CHECK"},
    {0xC0000093, "FLT_UNDERFLOW", "EXCEPTION_FLT_UNDERFLOW"},
    {0xC0000094, "INT_DIVIDE_BY_ZERO", "EXCEPTION_INT_DIVIDE_BY_ZERO"},
    {0xC0000095, "INT_OVERFLOW", "EXCEPTION_INT_OVERFLOW"},
    {0xC0000096, "PRIV_INSTRUCTION", "EXCEPTION_PRIV_INSTRUCTION"},
    {0xC00000FD, "STACK_OVERFLOW", "EXCEPTION_STACK_OVERFLOW"},
};

// The result points into the static table, so it stays valid and must not be freed.
const SCodeNames* FindCode(uint32_t code) {
  for (const SCodeNames& entry : kCodeNames)
    if (entry.nCode == code) return &entry;
  return nullptr;
}

}  // namespace

// Null marks an unlisted code, so check the result before printing it; SeExceptionTraceName never
// returns null.
const char* SeExceptionName(uint32_t code) {
  const SCodeNames* entry = FindCode(code);
  return entry ? entry->pszName : nullptr;
}

const char* SeExceptionTraceName(uint32_t code) {
  const SCodeNames* entry = FindCode(code);
  return entry ? entry->pszTraceName : kUnknown;
}

// The record is read only during construction and may be null, which gives address 0.
CSeException::CSeException(uint32_t code, const SExceptionRecord* record)
    : m_nCode(code), m_nAddress(record ? record->nAddress : 0) {}

bool CSeException::Format(std::string& text, unsigned* helpContext) const {
  if (helpContext) *helpContext = 0;
  const char* name = SeExceptionName(m_nCode);
  if (!name) {
    // The text is filled in even though the result is false; it carries neither the code nor the
    // address.
    text = "Unknown exception.";
    return false;
  }
  char buffer[160];
  // The longest listed name gives 78 characters with a 16-digit address, well within the buffer.
  // The .8 is a minimum, so 0x401000 prints as 0x00401000 and longer addresses print in full.
  std::snprintf(buffer, sizeof buffer, "Exception %s (0x%.8x) at address 0x%.8llx.", name,
                static_cast<unsigned>(m_nCode), static_cast<unsigned long long>(m_nAddress));
  text = buffer;
  return true;
}

bool CSeException::GetErrorMessage(char* buffer, unsigned size, unsigned* helpContext) const {
  std::string text;
  // Runs before the buffer check, so helpContext is set to 0 even when there is no buffer. Its
  // result is ignored: an unlisted code still returns true if its text fits.
  Format(text, helpContext);
  if (!buffer || size == 0) return false;
  // Strictly less, to leave room for the terminating null: "Unknown exception." has 18 characters
  // and needs a size of 19. At 18 the buffer gets an empty string, not a shortened text.
  if (text.size() < size) {
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
  }
  buffer[0] = '\0';
  return false;
}

int CSeException::ReportError(platform::MsgIcon icon, platform::MsgButtons buttons) const {
  std::string text;
  Format(text);
  return platform::MessageBox(text, icon, buttons);
}

// Does not return to its caller; control goes to the nearest handler that accepts a CSeException.
void TranslateSeException(uint32_t code, const SExceptionRecord* record) { throw CSeException(code, record); }
