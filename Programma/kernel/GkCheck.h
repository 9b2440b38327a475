// Checks of the kernel's own assumptions: GK_CHECK answers an error code from the enclosing function when
// its condition fails, and notes where in the calling thread's last-failure record. Always on.
#pragma once

// Where a check failed; file null when none has failed since the record was cleared.
struct GkCheckFailure {
  const char* file;
  int line;
  const char* condition;
};

// The last failed check of the calling thread.
GkCheckFailure GkLastCheckFailure();
void GkClearCheckFailure();
// Notes a failed check in the calling thread's record; GK_CHECK calls it.
void GkNoteCheckFailure(const char* file, int line, const char* condition);

// When cond is false: notes the failure and returns the code that follows it (none in a void function).
#define GK_CHECK(cond, ...)                          \
  do {                                               \
    if (!(cond)) [[unlikely]] {                      \
      GkNoteCheckFailure(__FILE__, __LINE__, #cond); \
      return __VA_ARGS__;                            \
    }                                                \
  } while (0)
