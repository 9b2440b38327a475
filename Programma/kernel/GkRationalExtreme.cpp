// Global extremes and stationary points of one-dimensional rational functions in Bernstein form.
#include <cmath>
#include <cstdlib>

#include "kernel/GkBernstein.h"
#include "kernel/GkBezier.h"
#include "kernel/GkList.h"
#include "kernel/GkMem.h"
#include "kernel/GkPrecision.h"

namespace {

// Subdivision stops at this depth; by then an interval is far below any tolerance the kernel uses.
constexpr int kMaxDepth = 64;

// Splits n (value, weight) pairs at u into 2n - 1 pairs; the left and right parts share pair n -
// 1. For n = 4 the right part starts at double 6 of 14. The caller frees the block.
double* SplitPairs(const double* pairs, int n, double u) {
  double* out = static_cast<double*>(GkMemAlloc((2 * n - 1) * 2 * sizeof(double)));
  if (out) GkBezierSplitAt(pairs, n, 2, u, out);
  return out;
}

// Branch and bound on [a, b]: pab holds that interval's pairs, p01 those of the whole 0..1 range,
// in which a, b and u are measured. best must come in with a starting value. Returns 0 only when a
// split can't be allocated.
int ExtremeIn(const double* pab, int n, const double* p01, bool wantMax, double a, double b, double* u,
              double* best, int depth) {
  const double tol = g_dGkTolerance;
  double bound;
  int index;
  if (wantMax) {
    // With positive weights the function stays within its control values, so an interval that
    // can't beat best by more than the tolerance is dropped.
    if (!GkRationalMaxControl(pab, n, &bound, &index) || bound <= *best + tol) return 1;
  } else {
    if (!GkRationalMinControl(pab, n, &bound, &index) || *best - tol <= bound) return 1;
  }
  // Two pairs give a monotone function, with its extremes at the ends.
  if (n < 3 || depth >= kMaxDepth || b - a <= g_dGkResolution) return 1;
  const double h = (b - a) / (n - 1);
  const double g = a + index * h;
  double t;
  if (!GkRationalStationaryNewton(p01, n, g, &t, nullptr)) t = g;
  // Keeps the split one control step from both ends, so both parts shrink: for a = 0, b = 0.6, n =
  // 4, t stays within 0.2..0.4.
  if (t <= a + h) t = a + h;
  if (t >= b - h) t = b - h;
  double* split = SplitPairs(pab, n, (t - a) / (b - a));
  if (!split) return 0;
  // The shared pair is the function's own point at t, a value reached and not just a bound.
  const double* mid = split + 2 * (n - 1);
  if (mid[1] > g_dGkResolution) {
    const double v = mid[0] / mid[1];
    if (wantMax ? v > *best : v <= *best) {
      *best = v;
      *u = t;
    }
  }
  const int left = ExtremeIn(split, n, p01, wantMax, a, t, u, best, depth + 1);
  const int right = ExtremeIn(split + 2 * (n - 1), n, p01, wantMax, t, b, u, best, depth + 1);
  GkMemFree(split);
  return left == 1 && right == 1 ? 1 : 0;
}

// Appends in rising order. pab belongs to [a, b] alone, so Newton runs in a local 0..1 and T maps
// its result back.
void StationaryIn(const double* pab, int n, double a, double b, int32_t word, GkList* list, int depth) {
  double maxV, minV;
  int iMax, iMin;
  if (GkRationalControlRange(pab, n, &maxV, &iMax, &minV, &iMin) == 0) return;
  const double tol = g_dGkTolerance, res = g_dGkResolution;
  if (b - a <= tol || maxV - minV <= tol || depth >= kMaxDepth) {
    // A flat stretch.
    const double v = pab[0] / pab[1];
    GkStationaryAppend(list, a, word, v, 0);
    GkStationaryAppend(list, b, word, v, 0);
    return;
  }
  // Starts from the extreme nearer the middle, the maximum on a tie: for n = 5, iMin = 1 and iMax
  // = 2 the distances are 2 and 0, so the maximum is taken.
  const bool fromMin = std::abs(n - 1 - 2 * iMin) < std::abs(n - 1 - 2 * iMax);
  const int i = fromMin ? iMin : iMax;
  double t, value = 0.0;
  const bool converged = GkRationalStationaryNewton(pab, n, static_cast<double>(i) / (n - 1), &t, &value);
  // A root at an end is not counted; splitting there would leave one part as long as the whole,
  // hence the middle instead.
  const bool counted = converged && t > res && t < 1.0 - res;
  if (!counted && (t <= res || t >= 1.0 - res)) t = 0.5;
  double* split = SplitPairs(pab, n, t);
  if (!split) return;
  const double T = a + (b - a) * t;
  StationaryIn(split, n, a, T, word, list, depth + 1);
  // Must stay between the two recursive calls, as GkStationaryAppend compares with the list's tail
  // only.
  if (counted) GkStationaryAppend(list, T, word, value, fromMin ? -1 : 1);
  StationaryIn(split + 2 * (n - 1), n, T, b, word, list, depth + 1);
  GkMemFree(split);
}

int SignBeyond(double v) {
  const double res = g_dGkResolution;
  return v > res ? 1 : (v < -res ? -1 : 0);
}

}  // namespace

// Returns false, with the outputs untouched, when a weight is below the resolution. Ratios 2, 3, 3
// give index 2.
bool GkRationalMaxControl(const double* pairs, int n, double* value, int* index) {
  double best = 0.0;
  int at = 0;
  for (int i = 0; i < n; ++i) {
    if (pairs[2 * i + 1] < g_dGkResolution) return false;
    const double v = pairs[2 * i] / pairs[2 * i + 1];
    // The last control value wins a tie, the inner ones must be strictly better.
    if (i == 0 || v > best || (i == n - 1 && v == best)) {
      best = v;
      at = i;
    }
  }
  *value = best;
  *index = at;
  return true;
}

bool GkRationalMinControl(const double* pairs, int n, double* value, int* index) {
  double best = 0.0;
  int at = 0;
  for (int i = 0; i < n; ++i) {
    if (pairs[2 * i + 1] < g_dGkResolution) return false;
    const double v = pairs[2 * i] / pairs[2 * i + 1];
    if (i == 0 || v < best || (i == n - 1 && v == best)) {
      best = v;
      at = i;
    }
  }
  *value = best;
  *index = at;
  return true;
}

// Returns 1 only when the control ratios turn back by more than the tolerance and their extremes
// are not at opposite ends. Ratios 1, 4, 2, 1 turn after index 1 and end in the minimum at index
// 3, which gives 1.
int GkRationalControlRange(const double* pairs, int n, double* maxOut, int* maxIndex, double* minOut,
                           int* minIndex) {
  const double tol = g_dGkTolerance, res = g_dGkResolution;
  if (n < 3 || pairs[1] <= res) return 0;
  for (int i = 1; i < n; ++i)
    if (pairs[2 * i + 1] < res) return 0;
  auto v = [&](int i) { return pairs[2 * i] / pairs[2 * i + 1]; };
  double mx = v(0), mn = v(0);
  int imx = 0, imn = 0, dir = 0;
  bool turned = false;
  const double v1 = v(1);
  if (v1 > mx + tol) {
    mx = v1;
    imx = 1;
    dir = 1;
  } else if (v1 < mn - tol) {
    mn = v1;
    imn = 1;
    dir = -1;
  }
  for (int i = 2; i < n; ++i) {
    const double vi = v(i), prev = v(i - 1);
    if ((dir == -1 && vi > prev + tol) || (dir == 1 && vi < prev - tol)) turned = true;
    if (i < n - 1) {
      if (vi > mx) {
        mx = vi;
        imx = i;
        dir = 1;
      } else if (vi < mn) {
        mn = vi;
        imn = i;
        dir = -1;
      }
    } else if (vi >= mx - tol) {
      mx = vi;
      imx = i;
    } else if (vi <= mn + tol) {
      mn = vi;
      imn = i;
    }
  }
  *maxOut = mx;
  *maxIndex = imx;
  *minOut = mn;
  *minIndex = imn;
  if ((imn == 0 && imx == n - 1) || (imx == 0 && imn == n - 1)) return 0;
  return turned ? 1 : 0;
}

bool GkRationalStationaryNewton(const double* pairs, int n, double guess, double* t, double* value) {
  double x = guess;
  double d[6];  // (p, w), (p', w'), (p'', w'')
  for (int it = 0; it < 10; ++it) {
    if (!GkBezierEvalDerivs(pairs, n, 2, x, 2, d)) return false;
    const double den = d[4] * d[1] - d[0] * d[5];
    // A vanishing second derivative of the numerator gives no Newton step.
    if (den == 0.0) return false;
    const double step = -(d[2] * d[1] - d[0] * d[3]) / den;
    x += step;
    if (x > 1.0) {
      *t = 1.0;
      return false;
    }
    if (x < 0.0) {
      *t = 0.0;
      return false;
    }
    *t = x;
    if (std::fabs(step) <= g_dGkFineResolution) {
      if (value) {
        // d still belongs to the point before the last step, so the value is taken anew at x.
        GkBezierEvalDerivs(pairs, n, 2, x, 0, d);
        *value = d[0] / d[1];
      }
      return true;
    }
  }
  return false;
}

int GkRationalExtremeIn(const double* pairsAB, int n, const double* pairs01, bool wantMax, double a, double b,
                        double* u, double* best) {
  return ExtremeIn(pairsAB, n, pairs01, wantMax, a, b, u, best, 0);
}

// The better end value is the starting bound for the search. Equal ends give u = 1 for a maximum
// and 0 for a minimum unless the search moves it.
int GkRationalExtreme(const double* pairs, int n, bool wantMax, double* u, double* value) {
  const double f0 = pairs[0] / pairs[1];
  const double f1 = pairs[2 * (n - 1)] / pairs[2 * (n - 1) + 1];
  double best;
  if (wantMax) {
    best = f0 > f1 ? f0 : f1;
    *u = f0 > f1 ? 0.0 : 1.0;
  } else {
    best = f0 <= f1 ? f0 : f1;
    *u = f0 <= f1 ? 0.0 : 1.0;
  }
  const int ok = ExtremeIn(pairs, n, pairs, wantMax, 0.0, 1.0, u, &best, 0);
  if (value) *value = best;
  return ok;
}

// Needs rising t: a point not beyond the last one by more than the resolution is merged into it,
// and class 0 then overrides the class stored. False means merged or out of memory.
bool GkStationaryAppend(GkList* list, double t, int32_t word, double value, int32_t cls) {
  GkStationaryRec* last = list->tail ? static_cast<GkStationaryRec*>(list->tail->data) : nullptr;
  if (last && t - g_dGkResolution <= last->t) {
    if (cls == 0) last->cls = 0;
    return false;
  }
  GkStationaryRec* r = static_cast<GkStationaryRec*>(GkMemAlloc(sizeof(GkStationaryRec)));
  if (!r) return false;
  *r = {t, word, value, cls};
  if (!GkListAppend(list, r)) {
    GkMemFree(r);
    return false;
  }
  return true;
}

void GkRationalStationaryIn(const double* pairsAB, int n, double a, double b, int32_t word, GkList* list) {
  StationaryIn(pairsAB, n, a, b, word, list, 0);
}

void GkRationalStationaryPoints(const double* pairs, int n, double a, double b, int32_t word, GkList* list) {
  const double res = g_dGkResolution;
  const double p0 = pairs[0], w0 = pairs[1];
  const double pe = pairs[2 * (n - 1)], we = pairs[2 * (n - 1) + 1];
  int s0 = 0;
  // Cross products compare the control ratios with the start's without dividing by a weight. If
  // none differs, the function is constant and both ends are recorded.
  for (int k = 1; k < n && s0 == 0; ++k) s0 = SignBeyond(w0 * pairs[2 * k] - pairs[2 * k + 1] * p0);
  double startValue = p0 / w0;
  if (w0 <= res) {
    startValue = 0.0;
    s0 *= 2;
  }
  if (s0 == 0) {
    GkStationaryAppend(list, a, word, startValue, 0);
    GkStationaryAppend(list, b, word, startValue, 0);
    return;
  }
  // The slope at the start is proportional to this difference, so the first two pairs alone decide
  // whether the start is stationary.
  if (std::fabs(pairs[2] * w0 - p0 * pairs[3]) <= res * pairs[3] * w0)
    GkStationaryAppend(list, a, word, startValue, s0);
  StationaryIn(pairs, n, a, b, word, list, 0);
  int s1 = 0;
  for (int k = n - 2; k >= 0 && s1 == 0; --k) s1 = SignBeyond(pairs[2 * k + 1] * pe - we * pairs[2 * k]);
  double endValue = pe / we;
  if (we <= res) {
    endValue = 0.0;
    s1 *= 2;
  }
  const double pb = pairs[2 * (n - 2)], wb = pairs[2 * (n - 2) + 1];
  if (std::fabs(pb * we - pe * wb) <= res * we * wb) GkStationaryAppend(list, b, word, endValue, s1);
}
