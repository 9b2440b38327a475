// The per-thread record of the last failed kernel check.
#include "kernel/GkCheck.h"

namespace {

thread_local GkCheckFailure t_lastFailure = {nullptr, 0, nullptr};

}  // namespace

GkCheckFailure GkLastCheckFailure() { return t_lastFailure; }

void GkClearCheckFailure() { t_lastFailure = GkCheckFailure{nullptr, 0, nullptr}; }

void GkNoteCheckFailure(const char* file, int line, const char* condition) {
  t_lastFailure = GkCheckFailure{file, line, condition};
}
