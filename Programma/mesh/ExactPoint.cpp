// Exact rational points: expansions summed and scaled exactly (the result non-overlapping and
// smallest first), so the largest component gives the sign.
#include "mesh/ExactPoint.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "mesh/ErrorFreeOps.h"

namespace mesh {

namespace {

constexpr double kEpsilon = std::numeric_limits<double>::epsilon() / 2;  // 2^-53
// The error of a coordinate taken from the estimates of its expansions, relative to the largest
// coordinate: two estimates and a division, with room to spare.
constexpr double kApproxError = 16.0 * kEpsilon;

double Coord(const CPointXYZ& p, int axis) { return axis == 0 ? p.x : (axis == 1 ? p.y : p.z); }

// The two coordinates seen along axis, in cyclic order.
int UAxis(int axis) { return (axis + 1) % 3; }
int VAxis(int axis) { return (axis + 2) % 3; }

const CExpansion& Component(const CExactPoint& p, int axis) {
  return axis == 0 ? p.x : (axis == 1 ? p.y : p.z);
}
double Component(const CPoint3D& p, int axis) { return axis == 0 ? p.x : (axis == 1 ? p.y : p.z); }

// e * f, skipping the product where f is one.
CExpansion Times(const CExpansion& e, const CExpansion& f) { return f.IsOne() ? e : (e.IsOne() ? f : e * f); }
}  // namespace

void CExpansionDigits::Grow(size_t capacity) {
  auto heap = std::make_unique<double[]>(capacity);
  std::copy_n(begin(), m_size, heap.get());
  // The copy above reads from begin(), which still points at the old storage; only then may the
  // new block replace m_heap and free it.
  m_heap = std::move(heap);
  m_capacity = capacity;
}

// v must not point into this object's own storage, since reserve may free it before the copy; copy
// assignment keeps to this by checking for itself first.
void CExpansionDigits::Append(const double* v, size_t n) {
  reserve(m_size + n);
  std::copy_n(v, n, begin() + m_size);
  m_size += n;
}

// A heap block changes hands without copying, while digits held in place must be copied, as they
// live inside the other object. The other is left empty but usable.
void CExpansionDigits::Take(CExpansionDigits& other) noexcept {
  if (other.m_heap) {
    m_heap = std::move(other.m_heap);
    m_capacity = other.m_capacity;
  } else {
    m_heap.reset();
    m_capacity = kInline;
    std::copy_n(other.m_inline, other.m_size, m_inline);
  }
  m_size = other.m_size;
  other.m_size = 0;
  // With its heap block gone, other is back on the in-place array. Keeping the larger capacity
  // would let push_back write past its end.
  other.m_capacity = kInline;
}

// TwoSum gives the rounded difference s and the part err lost in rounding, so a - b = err + s.
// With a = 1 and b = 2^-60, s is 1 and err is -2^-60. Zeros are left out: an empty expansion means
// zero, and Sign relies on the last component being nonzero.
CExpansion CExpansion::Difference(double a, double b) {
  CExpansion h;
  double s, err;
  TwoSum(a, -b, s, err);
  if (err != 0.0) h.m_v.push_back(err);
  if (s != 0.0) h.m_v.push_back(s);
  return h;
}

CExpansion operator+(const CExpansion& e, const CExpansion& f) {
  CExpansion h;
  h.m_v.reserve(e.m_v.size() + f.m_v.size());
  AddExpansions(e.m_v, f.m_v, h.m_v);
  return h;
}

CExpansion operator-(const CExpansion& e, const CExpansion& f) { return e + (-f); }

// One scaled copy of e for each component of f, summed up exactly. An empty f leaves h empty,
// which is zero.
CExpansion operator*(const CExpansion& e, const CExpansion& f) {
  CExpansion h;
  if (f.m_v.size() == 1) {
    ScaleExpansion(e.m_v, f.m_v[0], h.m_v);
    return h;
  }
  // The partial sums take turns in two scratch buffers held from one product to the next.
  thread_local CExpansionDigits scaled, sum;
  for (double b : f.m_v) {
    scaled.clear();
    ScaleExpansion(e.m_v, b, scaled);
    sum.clear();
    AddExpansions(h.m_v, scaled, sum);
    // The sum is written to a buffer apart from h, which it reads; the swap then makes it the new
    // partial sum and leaves the old one to be cleared in the next round.
    h.m_v.swap(sum);
  }
  return h;
}

// Flipping each sign rounds nothing and keeps the sizes and their order, so the result is still a
// valid expansion.
CExpansion CExpansion::operator-() const {
  CExpansion h = *this;
  for (double& v : h.m_v) v = -v;
  return h;
}

double CExpansion::Estimate() const {
  double total = 0.0;
  for (double v : m_v) total += v;
  return total;
}

CExpansion Orient3DExpansion(const CPoint3D& a, const CPoint3D& b, const CPoint3D& c, const CPoint3D& d) {
  // The differences are kept exact, as one rounded here could already turn the sign. Each has at
  // most 2 components, so a product of two has up to 8 and each of cx, cy and cz up to 16, which
  // still fits in place; the final sum can reach 192.
  const CExpansion u[3] = {CExpansion::Difference(b.x, a.x), CExpansion::Difference(b.y, a.y),
                           CExpansion::Difference(b.z, a.z)};
  const CExpansion v[3] = {CExpansion::Difference(c.x, a.x), CExpansion::Difference(c.y, a.y),
                           CExpansion::Difference(c.z, a.z)};
  const CExpansion w[3] = {CExpansion::Difference(d.x, a.x), CExpansion::Difference(d.y, a.y),
                           CExpansion::Difference(d.z, a.z)};
  const CExpansion cx = u[1] * v[2] - u[2] * v[1];
  const CExpansion cy = u[2] * v[0] - u[0] * v[2];
  const CExpansion cz = u[0] * v[1] - u[1] * v[0];
  return cx * w[0] + cy * w[1] + cz * w[2];
}

CExactPoint CExactPoint::Of(const CPointXYZ& p) {
  CExactPoint e;
  e.x = CExpansion(p.x);
  e.y = CExpansion(p.y);
  e.z = CExpansion(p.z);
  e.w = CExpansion(1.0);
  e.approx = CPoint3D(p);
  e.error = 0.0;
  return e;
}

// Reads all four expansions, so it must run after x, y, z and w are set, with w not zero.
void CExactPoint::SetApprox() {
  const double d = w.Estimate();
  approx = CPoint3D(x.Estimate() / d, y.Estimate() / d, z.Estimate() / d);
  const double largest = std::max({std::fabs(approx.x), std::fabs(approx.y), std::fabs(approx.z)});
  // An absolute bound shared by the three coordinates: with a largest of 1000 it is about 1.8e-12.
  // The added smallest normal double keeps it above zero when all three are 0 and covers quotients
  // too small for a relative error to hold.
  error = kApproxError * largest + std::numeric_limits<double>::min();
}

namespace {
// The double nearest num / den (den > 0), ties to the even one, from a guess within a few roundings
// of it: each step compares num with den times the midpoint between the guess and a neighbour.
double NearestQuotient(const CExpansion& num, const CExpansion& den, double guess) {
  if (!std::isfinite(guess)) return guess;
  auto odd = [](double v) {
    int exponent = 0;
    const double mantissa = std::frexp(v, &exponent);
    // frexp leaves a mantissa of 0.5 up to 1, which times 2^53 is a whole number ending in the
    // last bit of a normal v: 1.0 gives 2^52, even, and the next double up 2^52 + 1, odd.
    return std::fmod(std::ldexp(mantissa, std::numeric_limits<double>::digits), 2.0) != 0.0;
  };
  // The sign of num / den - (q + half), half the step to a neighbour (exact: a power of two).
  auto beyond = [&](double q, double half) {
    // Multiplying by den instead of dividing keeps this exact, and den > 0 keeps the sign. q and
    // half stay separate because their sum may not fit one double.
    return (num - den * (CExpansion(q) + CExpansion(half))).Sign();
  };
  double q = guess;
  for (int step = 0; step < 64; ++step) {
    const double up = std::nextafter(q, std::numeric_limits<double>::infinity());
    const double down = std::nextafter(q, -std::numeric_limits<double>::infinity());
    const int aboveUp = beyond(q, (up - q) / 2);
    if (aboveUp > 0 || (aboveUp == 0 && odd(q))) {
      q = up;
      continue;
    }
    // A tie moves only off an odd q, so the search cannot swing between two neighbours. For a
    // quotient of 2^53 + 1, halfway between 2^53 and 2^53 + 2, a guess of 2^53 + 2 is odd and
    // steps down, while 2^53 is even and stays.
    const int aboveDown = beyond(q, (down - q) / 2);
    if (aboveDown < 0 || (aboveDown == 0 && odd(q))) {
      q = down;
      continue;
    }
    break;
  }
  return q;
}
}  // namespace

bool SamePlace(const CExactPoint& a, const CExactPoint& b) {
  if (a.w.IsOne() && b.w.IsOne())
    return a.approx.x == b.approx.x && a.approx.y == b.approx.y && a.approx.z == b.approx.z;
  // Equal quotients are compared by cross products, without dividing: 1/3 and 2/6 give 1 * 6 - 2 *
  // 3 = 0.
  return (Times(a.x, b.w) - Times(b.x, a.w)).Sign() == 0 && (Times(a.y, b.w) - Times(b.y, a.w)).Sign() == 0 &&
         (Times(a.z, b.w) - Times(b.z, a.w)).Sign() == 0;
}

CPoint3D CExactPoint::Rounded() const {
  if (w.IsOne()) return approx;
  // approx varies with the edges and planes a point was made from, so it serves only as the start
  // of the search.
  return CPoint3D(NearestQuotient(x, w, approx.x), NearestQuotient(y, w, approx.y),
                  NearestQuotient(z, w, approx.z));
}

CExactPoint CExactPoint::AlongEdge(const CPointXYZ& p, const CPointXYZ& q, CExpansion n, CExpansion d) {
  // Callers pass ends either side of the plane, or edges that are not parallel.
  if (d.Sign() == 0) return Of(p);
  // Negating both keeps n / d and makes w positive, which the sign tests need when they multiply
  // through by it.
  if (d.Sign() < 0) {
    n = -n;
    d = -d;
  }
  // With p.x = 2, q.x = 6, n = 1 and d = 4, rest is 3 and x is 3 * 2 + 1 * 6 = 12 over w = 4, that
  // is 3, a quarter of the way along.
  const CExpansion rest = d - n;
  CExactPoint e;
  e.x = rest * CExpansion(p.x) + n * CExpansion(q.x);
  e.y = rest * CExpansion(p.y) + n * CExpansion(q.y);
  e.z = rest * CExpansion(p.z) + n * CExpansion(q.z);
  e.w = d;
  e.SetApprox();
  return e;
}

CExactPoint CExactPoint::EdgeThroughPlane(const CPointXYZ& p, const CPointXYZ& q, const CPointXYZ& a,
                                          const CPointXYZ& b, const CPointXYZ& c) {
  // Both values are heights over the plane at one common scale, so the crossing lies at np / (np -
  // nq): heights 3 and -1 put it at 3/4. Ends strictly on either side make the divisor nonzero.
  const CExpansion np = Orient3DExpansion(CPoint3D(a), CPoint3D(b), CPoint3D(c), CPoint3D(p));
  const CExpansion nq = Orient3DExpansion(CPoint3D(a), CPoint3D(b), CPoint3D(c), CPoint3D(q));
  return AlongEdge(p, q, np, np - nq);
}

CExactPoint CExactPoint::EdgeAcrossEdge(const CPointXYZ& p, const CPointXYZ& q, const CPointXYZ& r,
                                        const CPointXYZ& s) {
  // In the plane the two show most of, p + t (q - p) with t = (w x v) / (u x v) there.
  const CPoint3D u = q - p, v = s - r;
  // This rounded normal only picks the plane to work in, the one with the largest area, to stay
  // clear of a view where the edges look parallel. The terms that place the point are exact.
  CPoint3D n;
  Cross3D(n, u, v);
  const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
  const int axis = ax >= ay && ax >= az ? 0 : (ay >= az ? 1 : 2);
  const int i = UAxis(axis), j = VAxis(axis);
  const CExpansion ui = CExpansion::Difference(Coord(q, i), Coord(p, i));
  const CExpansion uj = CExpansion::Difference(Coord(q, j), Coord(p, j));
  const CExpansion vi = CExpansion::Difference(Coord(s, i), Coord(r, i));
  const CExpansion vj = CExpansion::Difference(Coord(s, j), Coord(r, j));
  const CExpansion wi = CExpansion::Difference(Coord(r, i), Coord(p, i));
  const CExpansion wj = CExpansion::Difference(Coord(r, j), Coord(p, j));
  // For p = (0, 0), q = (4, 0), r = (1, -1), s = (1, 1), n is 1 * 2 - (-1) * 0 = 2 and d is 4 * 2
  // - 0 * 0 = 8, so the point is a quarter along p-q, at (1, 0).
  return AlongEdge(p, q, wi * vj - wj * vi, ui * vj - uj * vi);
}

int Orient2DAlong(const CExactPoint& a, const CExactPoint& b, const CExactPoint& c, int axis) {
  const int i = UAxis(axis), j = VAxis(axis);
  const double abu = Component(b.approx, i) - Component(a.approx, i);
  const double abv = Component(b.approx, j) - Component(a.approx, j);
  const double acu = Component(c.approx, i) - Component(a.approx, i);
  const double acv = Component(c.approx, j) - Component(a.approx, j);
  const double left = abu * acv, right = abv * acu;
  const double det = left - right;
  // Each coordinate difference is off by at most the errors of its two points, hence by no more
  // than this sum. For three plain corners it is 0 and only the rounding term of the bound
  // remains.
  const double moved = a.error + b.error + c.error;
  const double bound =
      2.0 * (2.0 * moved * (std::fabs(abu) + std::fabs(abv) + std::fabs(acu) + std::fabs(acv) + 2.0 * moved) +
             4.0 * kEpsilon * (std::fabs(left) + std::fabs(right)));
  // The tests are strict, so a zero determinant, or a bound that is not a number, falls through to
  // the exact form; 0 is returned only from there.
  if (det > bound) return 1;
  if (det < -bound) return -1;
  // The determinant of the rows (u, v, w) has the sign of the turn, every w being positive.
  const CExpansion &au = Component(a, i), &av = Component(a, j);
  const CExpansion &bu = Component(b, i), &bv = Component(b, j);
  const CExpansion &cu = Component(c, i), &cv = Component(c, j);
  // The determinant is the true turn times all three w. For (0, 0)/1, (2, 0)/2 and (0, 3)/3 it is
  // 1 * (2 * 3 - 0 * 0) = 6, a turn of 1 scaled by 1 * 2 * 3.
  const CExpansion exact = Times(au, Times(bv, c.w) - Times(cv, b.w)) -
                           Times(av, Times(bu, c.w) - Times(cu, b.w)) + Times(a.w, bu * cv - cu * bv);
  return exact.Sign();
}

int Orient3D(const CPoint3D& a, const CPoint3D& b, const CPoint3D& c, const CExactPoint& d) {
  const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
  const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
  const double wx = d.approx.x - a.x, wy = d.approx.y - a.y, wz = d.approx.z - a.z;
  const double t1 = uy * vz, t2 = uz * vy, t3 = uz * vx, t4 = ux * vz, t5 = ux * vy, t6 = uy * vx;
  const double det = (t1 - t2) * wx + (t3 - t4) * wy + (t5 - t6) * wz;
  const double nx = std::fabs(t1) + std::fabs(t2), ny = std::fabs(t3) + std::fabs(t4),
               nz = std::fabs(t5) + std::fabs(t6);
  // Only d carries an error, as a, b and c are plain doubles. Moving d by that much along each
  // axis shifts the determinant by at most d.error * (nx + ny + nz); the first term covers
  // rounding.
  const double bound =
      2.0 * (16.0 * kEpsilon * (nx * std::fabs(wx) + ny * std::fabs(wy) + nz * std::fabs(wz)) +
             2.0 * d.error * (nx + ny + nz));
  if (det > bound) return 1;
  if (det < -bound) return -1;
  const CExpansion u[3] = {CExpansion::Difference(b.x, a.x), CExpansion::Difference(b.y, a.y),
                           CExpansion::Difference(b.z, a.z)};
  const CExpansion v[3] = {CExpansion::Difference(c.x, a.x), CExpansion::Difference(c.y, a.y),
                           CExpansion::Difference(c.z, a.z)};
  const CExpansion n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  const CExpansion offset = n[0] * CExpansion(a.x) + n[1] * CExpansion(a.y) + n[2] * CExpansion(a.z);
  // This is n . (d - a) multiplied by d.w, which is positive. With n = (0, 0, 1), a at height 1
  // and d.z = 3 over w = 2, it gives 3 - 1 * 2 = 1: d is above the plane, at 1.5.
  return (n[0] * d.x + n[1] * d.y + n[2] * d.z - Times(offset, d.w)).Sign();
}

int CompareAlong(const CExactPoint& a, const CExactPoint& b, const CPoint3D& d) {
  const CPoint3D diff = a.approx - b.approx;
  const double value = Dot3D(diff, d);
  const double size = std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z);
  const double terms = std::fabs(diff.x * d.x) + std::fabs(diff.y * d.y) + std::fabs(diff.z * d.z);
  // The first term covers how far both approximations may be off along d, the second the rounding
  // of the difference and the dot product.
  const double bound = 2.0 * ((a.error + b.error) * size + 4.0 * kEpsilon * terms);
  if (value > bound) return 1;
  if (value < -bound) return -1;
  // Dot products of d with the numerators only; the weights come in at the end by cross
  // multiplication. Different points level along d compare as 0.
  CExpansion da, db;
  for (int k = 0; k < 3; ++k) {
    const CExpansion dk(Component(d, k));
    da = da + Component(a, k) * dk;
    db = db + Component(b, k) * dk;
  }
  return (Times(da, b.w) - Times(db, a.w)).Sign();
}

}  // namespace mesh
