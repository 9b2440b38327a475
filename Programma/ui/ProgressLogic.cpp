// Headless arithmetic of the progress windows.
#include "ui/ProgressLogic.h"

#include "platform/CLocale.h"

namespace ui {

int ProgressPercent(long long pos, long long total) {
  if (total <= 0) return 0;
  double percent = static_cast<double>(pos) * 100.0 / static_cast<double>(total);
  if (percent <= 0.0) return 0;
  if (percent >= 100.0) return 100;
  return static_cast<int>(percent);
}

int LoadProgressPercent(long long pos, long long lower, long long upper) {
  if (upper == lower) return pos >= upper ? 100 : 0;
  long long percent = (pos - lower) * 100 / (upper - lower);
  // The text runs round with the bar past the range, but the end shows 100.
  if (percent != 100) percent %= 100;
  return static_cast<int>(percent);
}

std::string LoadProgressText(int percent) { return platform::FormatC("%d%c", percent, '%'); }

}  // namespace ui
