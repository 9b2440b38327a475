// Why a reader of a file or stream stopped. Readers carry it up to the program-facing call, which
// answers its 1/0 and tells the user once.
#pragma once

#include <iosfwd>

namespace platform {

enum class EReadStatus {
  ok,
  // The input is no valid record or format, and the user has not been told.
  refused,
  // A number that must be finite is not, and the user has not been told.
  nonFinite,
  // The user has been shown why already (a newer version, a file error).
  reported,
  // The user stopped the read at its progress display.
  stopped,
  // The reader was called without what it needs: the program's own fault.
  internalFailure,
};

// True for a failure that the user has not been told about.
constexpr bool IsUnreported(EReadStatus status) {
  switch (status) {
    case EReadStatus::ok:
    case EReadStatus::reported:
    case EReadStatus::stopped:
      return false;
    case EReadStatus::refused:
    case EReadStatus::nonFinite:
    case EReadStatus::internalFailure:
      return true;
  }
  return true;
}

// The enumerator's name ("refused"...), for logs and test reports.
std::ostream& operator<<(std::ostream& os, EReadStatus status);

}  // namespace platform
