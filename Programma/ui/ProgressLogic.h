// Headless arithmetic of the progress windows: bar percentages and the load window's text.
#pragma once

#include <string>

namespace ui {

// The bar of CProgressDlg and CProgressBarDlg: pos * 100.0 / total truncated toward zero and
// clamped to 0..100; a total of 0 (or below) gives 0.
int ProgressPercent(long long pos, long long total);

// The percentage of CLoadProgressDlg: (pos - lower) * 100 / (upper - lower) in integer
// arithmetic, taken modulo 100 unless it is exactly 100. Equal bounds give 100 at or past the
// upper bound and 0 before it.
int LoadProgressPercent(long long pos, long long lower, long long upper);

// The load window's text for a percentage: "%d%%".
std::string LoadProgressText(int percent);

}  // namespace ui
