// Names of read statuses.
#include "platform/ReadStatus.h"

#include <ostream>

namespace platform {

// Writes a read status by its enumerator name; a number outside the enumeration, such as 99 cast
// to the type, falls out of the switch and prints as EReadStatus(99).
std::ostream& operator<<(std::ostream& os, EReadStatus status) {
  switch (status) {
    case EReadStatus::ok:
      return os << "ok";
    case EReadStatus::refused:
      return os << "refused";
    case EReadStatus::nonFinite:
      return os << "nonFinite";
    case EReadStatus::reported:
      return os << "reported";
    case EReadStatus::stopped:
      return os << "stopped";
    case EReadStatus::internalFailure:
      return os << "internalFailure";
  }
  return os << "EReadStatus(" << static_cast<int>(status) << ")";
}

}  // namespace platform
