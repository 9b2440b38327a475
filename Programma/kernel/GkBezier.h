// Subdivision of Bezier pieces stored as runs of control values.
#pragma once

// Splits the piece of n control values of dimension m at u = 1/2 into 2n - 1 values:
// the left half 0..n-1 and the right half n-1..2n-2, sharing entry n-1. out must not overlap ctrl.
void GkBezierSplitHalf(const double* ctrl, int n, int m, double* out);
