// Points with exact rational coordinates, as the crossings of the operands' edges and faces are:
// each is (x, y, z) / w with expansions for x, y, z and w, and the orientation and order tests on
// them are exact, a float filter answering first where its error bound allows.
#pragma once

#include <cstddef>
#include <memory>
#include <span>

#include "mesh/Point3D.h"

namespace mesh {

// The components of an expansion: the first kInline in place, so that the short ones most tests
// make (differences, products of two) need no heap; longer ones move to one heap block.
class CExpansionDigits {
 public:
  CExpansionDigits() = default;
  CExpansionDigits(const CExpansionDigits& other) { Append(other.begin(), other.m_size); }
  CExpansionDigits(CExpansionDigits&& other) noexcept { Take(other); }
  CExpansionDigits& operator=(const CExpansionDigits& other) {
    if (this != &other) {
      m_size = 0;
      Append(other.begin(), other.m_size);
    }
    return *this;
  }
  CExpansionDigits& operator=(CExpansionDigits&& other) noexcept {
    if (this != &other) Take(other);
    return *this;
  }
  void push_back(double v) {
    if (m_size == m_capacity) Grow(2 * m_capacity);
    begin()[m_size++] = v;
  }
  void reserve(size_t n) {
    if (n > m_capacity) Grow(n);
  }
  void clear() { m_size = 0; }
  void swap(CExpansionDigits& other) noexcept {
    CExpansionDigits held(std::move(other));
    other = std::move(*this);
    *this = std::move(held);
  }
  size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  double operator[](size_t i) const { return begin()[i]; }
  double back() const { return begin()[m_size - 1]; }
  double* begin() { return m_heap ? m_heap.get() : m_inline; }
  double* end() { return begin() + m_size; }
  const double* begin() const { return m_heap ? m_heap.get() : m_inline; }
  const double* end() const { return begin() + m_size; }
  operator std::span<const double>() const { return {begin(), m_size}; }

 private:
  static constexpr size_t kInline = 16;
  void Grow(size_t capacity);
  void Append(const double* v, size_t n);
  void Take(CExpansionDigits& other) noexcept;

  std::unique_ptr<double[]> m_heap;
  size_t m_size = 0, m_capacity = kInline;
  double m_inline[kInline];
};

// A real number as a sum of non-overlapping doubles, smallest first; the sum is exact.
class CExpansion {
 public:
  CExpansion() = default;
  explicit CExpansion(double v) {
    if (v != 0.0) m_v.push_back(v);
  }
  // a - b exactly.
  static CExpansion Difference(double a, double b);

  friend CExpansion operator+(const CExpansion& e, const CExpansion& f);
  friend CExpansion operator-(const CExpansion& e, const CExpansion& f);
  friend CExpansion operator*(const CExpansion& e, const CExpansion& f);
  CExpansion operator-() const;
  int Sign() const { return m_v.empty() ? 0 : (m_v.back() > 0.0 ? 1 : -1); }
  // The sum of the components from the smallest up: within a few roundings of the value.
  double Estimate() const;
  bool IsOne() const { return m_v.size() == 1 && m_v[0] == 1.0; }

 private:
  CExpansionDigits m_v;
};

// ((b - a) x (c - a)) . (d - a) exactly.
CExpansion Orient3DExpansion(const CPoint3D& a, const CPoint3D& b, const CPoint3D& c, const CPoint3D& d);

// (x, y, z) / w with w > 0, and the doubles nearest it within error per coordinate.
struct CExactPoint {
  CExpansion x, y, z, w;
  CPoint3D approx;
  double error = 0.0;

  // A corner as it is.
  static CExactPoint Of(const CPointXYZ& p);
  // Where segment p-q crosses the plane of a, b, c; the ends lie strictly on either side of it.
  static CExactPoint EdgeThroughPlane(const CPointXYZ& p, const CPointXYZ& q, const CPointXYZ& a,
                                      const CPointXYZ& b, const CPointXYZ& c);
  // The doubles nearest the coordinates (ties to the even one): the same for every point at the
  // same place, however it was made.
  CPoint3D Rounded() const;
  // Where segment p-q meets segment r-s, the two lying exactly in one plane and not parallel.
  static CExactPoint EdgeAcrossEdge(const CPointXYZ& p, const CPointXYZ& q, const CPointXYZ& r,
                                    const CPointXYZ& s);

 private:
  // The point (p (d - n) + q n) / d, at n / d along p-q.
  static CExactPoint AlongEdge(const CPointXYZ& p, const CPointXYZ& q, CExpansion n, CExpansion d);
  void SetApprox();
};

// Whether a and b are the same point.
bool SamePlace(const CExactPoint& a, const CExactPoint& b);
// Orient2DAlong of three exact points: the sign of their turn seen along axis (0 x, 1 y, 2 z), in
// the coordinate planes (y, z), (z, x) and (x, y).
int Orient2DAlong(const CExactPoint& a, const CExactPoint& b, const CExactPoint& c, int axis);
// Orient3D of corners a, b, c and the exact point d: +1 where d lies on the side the normal of
// a, b, c (counter-clockwise) points to, -1 on the other, 0 in the plane.
int Orient3D(const CPoint3D& a, const CPoint3D& b, const CPoint3D& c, const CExactPoint& d);
// The sign of (a - b) . d.
int CompareAlong(const CExactPoint& a, const CExactPoint& b, const CPoint3D& d);

}  // namespace mesh
