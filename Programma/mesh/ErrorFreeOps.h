// The error-free sum and product of two doubles, and the sum and scaling of the exact expansions
// built from them.
#pragma once

#include <cmath>
#include <cstddef>
#include <span>

namespace mesh {

// a + b = s + e exactly.
inline void TwoSum(double a, double b, double& s, double& e) {
  s = a + b;
  const double bv = s - a;
  const double av = s - bv;
  e = (a - av) + (b - bv);
}

// a * b = p + e exactly (no underflow in the range of mesh coordinates).
inline void TwoProduct(double a, double b, double& p, double& e) {
  p = a * b;
  e = std::fma(a, b, -p);
}

// Expansions: sums of non-overlapping doubles, smallest first, without zero components; the sum is
// exact. The operations below keep that, in linear time, pushing the result's components onto an
// empty h.

// e + f: the components of both merged by magnitude, then summed from the smallest up, each step
// keeping its rounding error as a component.
template <class Out>
void AddExpansions(std::span<const double> e, std::span<const double> f, Out& h) {
  if (e.empty() || f.empty()) {
    for (double v : e.empty() ? f : e) h.push_back(v);
    return;
  }
  size_t i = 0, j = 0;
  auto next = [&] {
    return j == f.size() || (i < e.size() && std::fabs(e[i]) < std::fabs(f[j])) ? e[i++] : f[j++];
  };
  double big, small;
  const double first = next();
  TwoSum(next(), first, big, small);
  while (i < e.size() || j < f.size()) {
    double r, err, sum;
    TwoSum(next(), small, r, err);
    if (err != 0.0) h.push_back(err);
    TwoSum(big, r, sum, small);
    big = sum;
  }
  if (small != 0.0) h.push_back(small);
  if (big != 0.0) h.push_back(big);
}

// e * b.
template <class Out>
void ScaleExpansion(std::span<const double> e, double b, Out& h) {
  if (e.empty() || b == 0.0) return;
  double big, err;
  TwoProduct(e[0], b, big, err);
  if (err != 0.0) h.push_back(err);
  for (size_t i = 1; i < e.size(); ++i) {
    double high, low, sum;
    TwoProduct(e[i], b, high, low);
    TwoSum(big, low, sum, err);
    if (err != 0.0) h.push_back(err);
    TwoSum(high, sum, big, err);
    if (err != 0.0) h.push_back(err);
  }
  if (big != 0.0) h.push_back(big);
}

}  // namespace mesh
