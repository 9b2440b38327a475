// Exact orientation signs: a filtered double evaluation, and expansions (sums of non-overlapping
// doubles whose exact total is the value) for the cases the filter cannot decide.
#include "mesh/Predicates.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "mesh/ErrorFreeOps.h"

namespace mesh {

namespace {

constexpr double kEpsilon = std::numeric_limits<double>::epsilon() / 2;  // 2^-53
// Bounds on the rounding error of the filtered determinants relative to their permanents.
constexpr double kOrient3DBound = (7.0 + 56.0 * kEpsilon) * kEpsilon;
constexpr double kOrient2DBound = (3.0 + 16.0 * kEpsilon) * kEpsilon;

// An expansion in a buffer of its own, so that the exact path runs without the heap. The buffer
// holds N components: the 3 x 3 determinant of differences needs 192 (2 per difference, 8 per
// product of two, 16 per minor, 64 per minor times a difference), 24 where every difference is
// exact (one component each), the 2 x 2 determinant 16.
template <int N>
class Expansion {
 public:
  Expansion() = default;
  Expansion(const Expansion& other) : m_size(other.m_size) { std::copy_n(other.m_v, m_size, m_v); }
  Expansion& operator=(const Expansion& other) {
    m_size = other.m_size;
    std::copy_n(other.m_v, m_size, m_v);
    return *this;
  }
  void push_back(double v) { m_v[m_size++] = v; }
  int size() const { return m_size; }
  double operator[](int i) const { return m_v[i]; }
  operator std::span<const double>() const { return {m_v, static_cast<size_t>(m_size)}; }
  const double* begin() const { return m_v; }
  const double* end() const { return m_v + m_size; }
  double* begin() { return m_v; }
  double* end() { return m_v + m_size; }

 private:
  int m_size = 0;
  double m_v[N];
};

template <int N>
Expansion<N> Add(const Expansion<N>& e, const Expansion<N>& f) {
  Expansion<N> h;
  AddExpansions(e, f, h);
  return h;
}

template <int N>
Expansion<N> Scale(const Expansion<N>& e, double b) {
  Expansion<N> h;
  ScaleExpansion(e, b, h);
  return h;
}

template <int N>
Expansion<N> Multiply(const Expansion<N>& e, const Expansion<N>& f) {
  Expansion<N> h;
  for (double b : f) h = Add(h, Scale(e, b));
  return h;
}

template <int N>
Expansion<N> Difference(double a, double b) {
  double s, err;
  TwoSum(a, -b, s, err);
  Expansion<N> h;
  if (err != 0.0) h.push_back(err);
  if (s != 0.0) h.push_back(s);
  return h;
}

template <int N>
Expansion<N> Negate(Expansion<N> e) {
  for (double& v : e) v = -v;
  return e;
}

// The sign of the exact sum: the component of largest magnitude, the last, decides, since the
// components do not overlap.
template <int N>
int Sign(const Expansion<N>& e) {
  const double largest = e.size() == 0 ? 0.0 : e[e.size() - 1];
  return (largest > 0.0) - (largest < 0.0);
}

// The total of an expansion, its components added from the smallest up.
template <int N>
double Estimate(const Expansion<N>& e) {
  double total = 0.0;
  for (double v : e) total += v;
  return total;
}

// ((b - a) x (c - a)) . (d - a) exactly.
template <int N>
Expansion<N> Orient3DExpansion(const CPoint3D& a, const CPoint3D& b, const CPoint3D& c, const CPoint3D& d) {
  using E = Expansion<N>;
  const E u[3] = {Difference<N>(b.x, a.x), Difference<N>(b.y, a.y), Difference<N>(b.z, a.z)};
  const E v[3] = {Difference<N>(c.x, a.x), Difference<N>(c.y, a.y), Difference<N>(c.z, a.z)};
  const E w[3] = {Difference<N>(d.x, a.x), Difference<N>(d.y, a.y), Difference<N>(d.z, a.z)};
  const E cx = Add(Multiply(u[1], v[2]), Negate(Multiply(u[2], v[1])));
  const E cy = Add(Multiply(u[2], v[0]), Negate(Multiply(u[0], v[2])));
  const E cz = Add(Multiply(u[0], v[1]), Negate(Multiply(u[1], v[0])));
  return Add(Add(Multiply(cx, w[0]), Multiply(cy, w[1])), Multiply(cz, w[2]));
}

// Every difference from a is exact as a double: the determinant then has at most 24 components.
bool DifferencesExact(const CPoint3D& a, const CPoint3D& b, const CPoint3D& c, const CPoint3D& d) {
  auto exact = [](double x, double y) {
    double s, err;
    TwoSum(x, -y, s, err);
    return err == 0.0;
  };
  for (const CPoint3D* p : {&b, &c, &d})
    if (!exact(p->x, a.x) || !exact(p->y, a.y) || !exact(p->z, a.z)) return false;
  return true;
}

// The sign of the orientation determinant where every difference from a is exact: the expansion
// built in place, in buffers of the sizes it needs (a minor 4 components, a minor times a difference
// 8), without the temporaries of the general path.
int Orient3DSignOfExactDifferences(const CPoint3D& a, const CPoint3D& b, const CPoint3D& c,
                                   const CPoint3D& d) {
  const double u[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
  const double v[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
  const double w[3] = {d.x - a.x, d.y - a.y, d.z - a.z};
  // The exact product x * y as an expansion of up to two components, smallest first.
  auto product = [](double x, double y, double(&out)[2]) {
    double p, e;
    TwoProduct(x, y, p, e);
    int n = 0;
    if (e != 0.0) out[n++] = e;
    if (p != 0.0) out[n++] = p;
    return std::span<const double>(out, static_cast<size_t>(n));
  };
  Expansion<8> terms[3];
  for (int k = 0; k < 3; ++k) {
    // Minor k of u x v: u[i] v[j] - u[j] v[i].
    const int i = (k + 1) % 3, j = (k + 2) % 3;
    double left[2], right[2];
    Expansion<4> minor;
    AddExpansions(product(u[i], v[j], left), product(-u[j], v[i], right), minor);
    ScaleExpansion(minor, w[k], terms[k]);
  }
  Expansion<16> two;
  AddExpansions(terms[0], terms[1], two);
  Expansion<24> all;
  AddExpansions(two, terms[2], all);
  return Sign(all);
}

// f applied to the exact expansion of the orientation determinant, held in the smallest buffer
// that fits it; the components are the same either way.
template <class F>
auto WithOrient3DExpansion(const CPoint3D& a, const CPoint3D& b, const CPoint3D& c, const CPoint3D& d, F f) {
  if (DifferencesExact(a, b, c, d)) return f(Orient3DExpansion<24>(a, b, c, d));
  return f(Orient3DExpansion<192>(a, b, c, d));
}

// The float evaluation of the orientation determinant and the bound on its rounding error.
struct COrient3DFloat {
  double det, bound;
};
COrient3DFloat Orient3DFloat(const CPoint3D& a, const CPoint3D& b, const CPoint3D& c, const CPoint3D& d) {
  const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
  const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
  const double wx = d.x - a.x, wy = d.y - a.y, wz = d.z - a.z;
  const double t1 = uy * vz, t2 = uz * vy, t3 = uz * vx, t4 = ux * vz, t5 = ux * vy, t6 = uy * vx;
  const double det = (t1 - t2) * wx + (t3 - t4) * wy + (t5 - t6) * wz;
  const double permanent = (std::fabs(t1) + std::fabs(t2)) * std::fabs(wx) +
                           (std::fabs(t3) + std::fabs(t4)) * std::fabs(wy) +
                           (std::fabs(t5) + std::fabs(t6)) * std::fabs(wz);
  // The differences themselves are rounded too; the bound is scaled up to cover them.
  return {det, 4.0 * kOrient3DBound * permanent};
}

// Four points with one coordinate in common lie in a plane along two axes: their determinant has
// a column of zeros. Flat faces along the axes are common, and the filter cannot tell them.
bool InAxisPlane(const CPoint3D& a, const CPoint3D& b, const CPoint3D& c, const CPoint3D& d) {
  return (a.x == b.x && a.x == c.x && a.x == d.x) || (a.y == b.y && a.y == c.y && a.y == d.y) ||
         (a.z == b.z && a.z == c.z && a.z == d.z);
}
}  // namespace

int Orient3DExact(const CPoint3D& a, const CPoint3D& b, const CPoint3D& c, const CPoint3D& d) {
  if (InAxisPlane(a, b, c, d)) return 0;
  if (DifferencesExact(a, b, c, d)) return Orient3DSignOfExactDifferences(a, b, c, d);
  return Sign(Orient3DExpansion<192>(a, b, c, d));
}

double Orient3DValue(const CPoint3D& a, const CPoint3D& b, const CPoint3D& c, const CPoint3D& d) {
  const COrient3DFloat f = Orient3DFloat(a, b, c, d);
  if (std::fabs(f.det) * 0x1p-44 >= f.bound) return f.det;
  if (InAxisPlane(a, b, c, d)) return 0.0;
  return WithOrient3DExpansion(a, b, c, d, [](const auto& e) { return Estimate(e); });
}

int Orient3D(const CPoint3D& a, const CPoint3D& b, const CPoint3D& c, const CPoint3D& d) {
  const COrient3DFloat f = Orient3DFloat(a, b, c, d);
  if (f.det > f.bound) return 1;
  if (f.det < -f.bound) return -1;
  return Orient3DExact(a, b, c, d);
}

int Orient2DExact(double ax, double ay, double bx, double by, double cx, double cy) {
  using E = Expansion<16>;
  const E left = Multiply(Difference<16>(bx, ax), Difference<16>(cy, ay));
  const E right = Multiply(Difference<16>(by, ay), Difference<16>(cx, ax));
  return Sign(Add(left, Negate(right)));
}

int Orient2D(double ax, double ay, double bx, double by, double cx, double cy) {
  const double left = (bx - ax) * (cy - ay), right = (by - ay) * (cx - ax);
  const double det = left - right;
  const double bound = 2.0 * kOrient2DBound * (std::fabs(left) + std::fabs(right));
  if (det > bound) return 1;
  if (det < -bound) return -1;
  return Orient2DExact(ax, ay, bx, by, cx, cy);
}

int Orient2DAlong(const CPoint3D& a, const CPoint3D& b, const CPoint3D& c, int axis) {
  switch (axis) {
    case 0:
      return Orient2D(a.y, a.z, b.y, b.z, c.y, c.z);
    case 1:
      return Orient2D(a.z, a.x, b.z, b.x, c.z, c.x);
    default:
      return Orient2D(a.x, a.y, b.x, b.y, c.x, c.y);
  }
}

}  // namespace mesh
