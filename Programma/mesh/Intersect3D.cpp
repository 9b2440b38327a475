// Segment, plane and triangle intersections of the boolean, polygon and sectioning code.
#include "mesh/Intersect3D.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <unordered_map>
#include <utility>
#include <vector>

#include "mesh/ExactPoint.h"
#include "mesh/Point3DArray.h"
#include "mesh/Predicates.h"
#include "mesh/SurfaceMaps.h"
#include "mesh/TessItem.h"
#include "mesh/Triangle3D.h"

namespace {
constexpr double kPi = std::numbers::pi;

double Coord(const CPoint3D& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

// Axis whose value is within 1e-7 of the largest of the three, preferring x, then y.
int DominantAxis(double ax, double ay, double az) {
  const double top = std::fmax(ax, std::fmax(ay, az));
  if (std::fabs(ax - top) <= 1e-7) return 0;
  if (std::fabs(ay - top) <= 1e-7) return 1;
  return 2;
}
}  // namespace

bool IsPointOnSegment(CPoint3D p, CPoint3D a, CPoint3D b, double tol) {
  const CPoint3D d1 = p - a;
  const CPoint3D e = b - a;
  CPoint3D c;
  Cross3D(c, d1, e);
  return Length3D(c) <= tol && Dot3D(d1, e) >= -tol && Dot3D(p - b, e) <= tol;
}

bool ProjectsOntoSegment(CPoint3D p, CPoint3D a, CPoint3D b, double& dist) {
  const CPoint3D e = b - a;
  CPoint3D c;
  Cross3D(c, p - a, e);
  dist = Length3D(c);
  return Dot3D(p - a, e) >= -1e-9 && Dot3D(p - b, e) <= 1e-9;
}

bool IsMiddleCollinear(CPoint3D a, CPoint3D b, CPoint3D c) {
  if (a.ManhattanDistance(b) < 0.1 || b.ManhattanDistance(c) < 0.1 || a.ManhattanDistance(c) < 0.1)
    return false;
  double dist = 0.0;
  return ProjectsOntoSegment(b, a, c, dist) && dist < 1e-7;
}

double TurnAngle(CPoint3D a0, CPoint3D a1, CPoint3D b0, CPoint3D b1, CPoint3D n) {
  CPoint3D u = a1 - a0;
  CPoint3D w = b1 - b0;
  Normalize3D(u);
  Normalize3D(w);
  // Rounding can push the dot product of parallel unit vectors just past 1.
  const double dot = std::fmax(-1.0, std::fmin(1.0, Dot3D(u, w)));
  const double angle = std::acos(dot);
  CPoint3D c;
  Cross3D(c, u, w);
  return Dot3D(n, c) > 0 ? kPi - angle : kPi + angle;
}

bool IsBetween(CPoint3D p, CPoint3D a, CPoint3D b) {
  if (a.x != b.x) return (a.x <= p.x && p.x <= b.x) || (b.x <= p.x && p.x <= a.x);
  return (a.y <= p.y && p.y <= b.y) || (b.y <= p.y && p.y <= a.y);
}

double Perp2D(CPoint3D u, CPoint3D w, int axis) {
  switch (axis) {
    case 0:
      return u.z * w.y - u.y * w.z;
    case 1:
      return u.x * w.z - u.z * w.x;
    case 2:
      return u.x * w.y - u.y * w.x;
    default:
      return 0.0;
  }
}

int SegSegIntersect(CPoint3D a0, CPoint3D a1, CPoint3D b0, CPoint3D b1, CPoint3D& p0, CPoint3D& p1) {
  const CPoint3D u = a1 - a0;
  const CPoint3D v = b1 - b0;
  const CPoint3D w = a0 - b0;
  CPoint3D c;
  Cross3D(c, u, v);
  const int axis = DominantAxis(std::fabs(c.x), std::fabs(c.y), std::fabs(c.z));
  const double d = Perp2D(u, v, axis);
  if (std::fabs(d) >= 1e-7) {
    const double sI = Perp2D(v, w, axis) / d;
    if (sI < 0 || sI > 1) return 0;
    const double tI = Perp2D(u, w, axis) / d;
    if (tI < 0 || tI > 1) return 0;
    p0 = a0 + Scale3D(u, sI);
    return tI == 1.0 ? 2 : 1;
  }
  if (Perp2D(u, w, axis) != 0.0 || Perp2D(v, w, axis) != 0.0) return 0;
  const double du = Dot3D(u, u);
  const double dv = Dot3D(v, v);
  if (du == 0.0 && dv == 0.0) {
    if (a0.ManhattanDistance(b0) > 1e-7) return 0;
    p0 = a0;
    return 1;
  }
  if (du == 0.0) {
    if (!IsBetween(a0, b0, b1)) return 0;
    p0 = a0;
    return 1;
  }
  if (dv == 0.0) {
    if (!IsBetween(b0, a0, a1)) return 0;
    p0 = b0;
    return 2;
  }
  // The perpendicular products vanish also for parallel segments that run along the dropped
  // axis while lying apart; only segments on one line may go on.
  CPoint3D offLine;
  Cross3D(offLine, w, v);
  if (Length3D(offLine) > 1e-7 * std::sqrt(dv)) return 0;
  const CPoint3D w2 = a1 - b0;
  double t0, t1;
  if (v.x != 0.0) {
    t0 = w.x / v.x;
    t1 = w2.x / v.x;
  } else if (v.y != 0.0) {
    t0 = w.y / v.y;
    t1 = w2.y / v.y;
  } else {
    t0 = w.z / v.z;
    t1 = w2.z / v.z;
  }
  if (t0 > t1) std::swap(t0, t1);
  if (t0 > 1 || t1 < 0) return 0;
  if (t0 < 0) t0 = 0;
  if (t1 > 1) t1 = 1;
  p0 = b0 + Scale3D(v, t0);
  if (t0 == t1) return 1;
  p1 = b0 + Scale3D(v, t1);
  return 2;
}

void SegPlaneIntersect(CPoint3D a, CPoint3D b, CPoint3D q, CPoint3D n, CPoint3DArray& out) {
  const CPoint3D d = b - a;
  const CPoint3D w = a - q;
  const double num = -Dot3D(n, w);
  const double den = Dot3D(n, d);
  if (std::fabs(den) < 1e-7 && num != 0.0) return;
  // An exactly zero den with num 0 gives a NaN t and adds nothing.
  const double t = num / den;
  if (t >= -1e-9 && t <= 1.000000001) {
    const CPoint3D p = a + Scale3D(d, t);
    out.Add(p.x, p.y, p.z);
  }
}

bool TrianglePlaneIntersect(const CTriangle3D& t, CPoint3D q, CPoint3D n, CPoint3D& p0, CPoint3D& p1) {
  CPoint3DArray points;
  for (int k = 0; k < 3; ++k) SegPlaneIntersect(t.vertex[k], t.vertex[(k + 1) % 3], q, n, points);
  RemoveDuplicatePoints(points);
  if (points.GetSize() != 2) return false;
  p0 = points[0];
  p1 = points[1];
  return true;
}

bool TriTriIntersect(const CTriangle3D& t1, const CTriangle3D& t2, CPoint3D& p0, CPoint3D& p1) {
  CBox3D box1 = t1.GetBox();
  if (!box1.Overlaps(t2.GetBox())) return false;
  const CPoint3D n1 = t1.GetNormal();
  const CPoint3D n2 = t2.GetNormal();
  CPoint3DArray a, b;
  for (int k = 0; k < 3; ++k) SegPlaneIntersect(t1.vertex[k], t1.vertex[(k + 1) % 3], t2.vertex[0], n2, a);
  for (int k = 0; k < 3; ++k) SegPlaneIntersect(t2.vertex[k], t2.vertex[(k + 1) % 3], t1.vertex[0], n1, b);
  RemoveDuplicatePointsRepeat(a);
  RemoveDuplicatePointsRepeat(b);
  if (a.GetSize() != 2 || b.GetSize() != 2) return false;
  CPoint3D a0 = a[0], a1 = a[1], b0 = b[0], b1 = b[1];
  const int axis = DominantAxis(std::fabs(a0.x - a1.x) + std::fabs(b0.x - b1.x),
                                std::fabs(a0.y - a1.y) + std::fabs(b0.y - b1.y),
                                std::fabs(a0.z - a1.z) + std::fabs(b0.z - b1.z));
  if (Coord(a0, axis) > Coord(a1, axis)) std::swap(a0, a1);
  if (Coord(b0, axis) > Coord(b1, axis)) std::swap(b0, b1);
  p0 = Coord(a0, axis) > Coord(b0, axis) ? a0 : b0;
  p1 = Coord(a1, axis) < Coord(b1, axis) ? a1 : b1;
  return Coord(p1, axis) - Coord(p0, axis) > -1e-7;
}

void RemoveDuplicatePoints(CPoint3DArray& points) {
  for (int i = 0; i < points.GetSize(); ++i) {
    for (int j = i + 1; j < points.GetSize();) {
      if (points[i].IsEqual(points[j]))
        points.RemovePointAt(j);
      else
        ++j;
    }
  }
}

void RemoveDuplicatePointsRepeat(CPoint3DArray& points) {
  if (points.GetSize() < 3) return;
  bool removed = true;
  while (removed && points.GetSize() >= 3) {
    removed = false;
    for (int i = 0; i < points.GetSize() && !removed; ++i) {
      for (int j = i + 1; j < points.GetSize(); ++j) {
        if (points[i].IsEqual(points[j])) {
          points.RemovePointAt(j);
          removed = true;
          break;
        }
      }
    }
  }
}

namespace {
using ELocation = CTessItem::ELocation;

bool LexLess(const CPointXYZ& a, const CPointXYZ& b) {
  if (a.x != b.x) return a.x < b.x;
  if (a.y != b.y) return a.y < b.y;
  return a.z < b.z;
}

bool SameBits(const CPointXYZ& a, const CPointXYZ& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// The features a constructed point comes from: an edge of one operand through a triangle of the
// other, or an edge of A across an edge of B. Edges by their corners in a fixed order.
struct CFeatureKey {
  int32_t kind = 0;  // 1 edge of A through a triangle of B, 2 edge of B through one of A, 3 edges
  int32_t triangle = -1;
  double c[12] = {};

  bool operator==(const CFeatureKey& o) const {
    return kind == o.kind && triangle == o.triangle && std::memcmp(c, o.c, sizeof c) == 0;
  }
  void SetEdge(int slot, CPointXYZ p, CPointXYZ q) {
    if (LexLess(q, p)) std::swap(p, q);
    const double v[6] = {p.x + 0.0, p.y + 0.0, p.z + 0.0, q.x + 0.0, q.y + 0.0, q.z + 0.0};
    std::memcpy(c + 6 * slot, v, sizeof v);
  }
};

struct CFeatureHash {
  size_t operator()(const CFeatureKey& k) const {
    uint64_t h = 1469598103934665603ull ^ static_cast<uint64_t>(k.kind * 31 + k.triangle);
    for (double v : k.c) {
      uint64_t bits;
      std::memcpy(&bits, &v, sizeof bits);
      h = (h ^ bits) * 1099511628211ull;
    }
    return static_cast<size_t>(h ^ (h >> 29));
  }
};

// Where segment p-q crosses the plane of t, from the corners in a fixed order. The heights of the
// ends over the plane are taken to their own precision, however close to it the ends lie: of an
// edge nearly along the plane, only they place the crossing to the rounding of its coordinates.
CPoint3D EdgeThroughPlane(CPointXYZ p, CPointXYZ q, const CTriangle3D& t) {
  if (LexLess(q, p)) std::swap(p, q);
  const CPoint3D a(t.vertex[0]), b(t.vertex[1]), c(t.vertex[2]);
  const double dp = mesh::Orient3DValue(a, b, c, CPoint3D(p)), dq = mesh::Orient3DValue(a, b, c, CPoint3D(q));
  const double s = dp / (dp - dq);
  return CPoint3D(p) + Scale3D(q - p, std::isfinite(s) ? std::clamp(s, 0.0, 1.0) : 0.5);
}

// The point of segment p-q nearest to the line r-s, from the corners in a fixed order.
CPoint3D EdgeAcrossEdge(CPointXYZ p, CPointXYZ q, CPointXYZ r, CPointXYZ s) {
  if (LexLess(q, p)) std::swap(p, q);
  if (LexLess(s, r)) std::swap(r, s);
  const CPoint3D u = q - p, v = s - r, w = p - r;
  const double uu = Dot3D(u, u), uv = Dot3D(u, v), vv = Dot3D(v, v), uw = Dot3D(u, w), vw = Dot3D(v, w);
  const double denominator = uu * vv - uv * uv;
  const double t = denominator > 0.0 ? std::clamp((uv * vw - vv * uw) / denominator, 0.0, 1.0) : 0.5;
  return CPoint3D(p) + Scale3D(u, t);
}

// The axis along which triangle t shows its largest area.
int ProjectionAxis(const CTriangle3D& t) {
  CPoint3D n;
  Cross3D(n, t.vertex[1] - t.vertex[0], t.vertex[2] - t.vertex[0]);
  const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
  return ax >= ay && ax >= az ? 0 : (ay >= az ? 1 : 2);
}

// Where p, lying exactly in t's plane, is on the closed triangle t: a location, or kUnknown
// outside it.
int8_t LocateInPlane(const CTriangle3D& t, const CPointXYZ& p) {
  const int axis = ProjectionAxis(t);
  const int turn = mesh::Orient2DAlong(t.vertex[0], t.vertex[1], t.vertex[2], axis);
  if (turn == 0) return ELocation::kUnknown;
  int zeros = 0, zero[2] = {-1, -1};
  for (int j = 0; j < 3; ++j) {
    const int s = turn * mesh::Orient2DAlong(t.vertex[j], t.vertex[(j + 1) % 3], p, axis);
    if (s < 0) return ELocation::kUnknown;
    if (s == 0 && zeros < 2) zero[zeros++] = j;
  }
  if (zeros == 0) return ELocation::kInside;
  if (zeros == 1) return static_cast<int8_t>(ELocation::kOnEdge + zero[0]);
  // On the lines of edges j and j', the corner they share.
  const int corner = zero[1] == zero[0] + 1 ? zero[1] : zero[0];
  return static_cast<int8_t>(ELocation::kAtCorner + corner);
}

// Edges of the triangle a location lies on, as bits.
int EdgeBits(int8_t at) {
  if (at >= ELocation::kAtCorner) {
    const int k = at - ELocation::kAtCorner;
    return (1 << k) | (1 << ((k + 2) % 3));
  }
  return at >= ELocation::kOnEdge ? 1 << at : 0;
}
}  // namespace

int SharedEdge(int8_t at, int8_t bt) {
  const int bits = EdgeBits(at) & EdgeBits(bt);
  for (int k = 0; k < 3; ++k)
    if (bits & (1 << k)) return k;
  return -1;
}

struct CCrossingPoints::CStore {
  // A point made, with the corners of the triangle an edge passes through (kinds 1 and 2) and its
  // exact place, made when first asked for.
  struct CMade {
    CPoint3D point;
    CPointXYZ corners[3];
    std::unique_ptr<mesh::CExactPoint> exact;
  };
  explicit CStore(bool exactPlaces) : exact(exactPlaces) {}
  // Points are placed at the doubles nearest their exact places, apart where those differ.
  bool exact;
  std::unordered_map<CFeatureKey, CMade, CFeatureHash> points;
  // The first point made with given bits.
  std::unordered_map<mesh::CExactKey, const CFeatureKey*, mesh::CExactHash> byBits;

  template <class Make>
  const CPoint3D& Get(const CFeatureKey& key, Make make, const CTriangle3D* through = nullptr) {
    auto it = points.find(key);
    if (it == points.end()) {
      it = points.emplace(key, CMade{make(), {}, nullptr}).first;
      if (through)
        for (int k = 0; k < 3; ++k) it->second.corners[k] = through->vertex[k];
      if (exact) Place(it->first, it->second);
      byBits.emplace(mesh::CExactKey::Of(it->second.point), &it->first);
    }
    return it->second.point;
  }

  // The made point at the double nearest its exact place: every point made at one place from
  // other edges and planes gets the same bits. Where a point at another place, or a corner the
  // point was made from, already has those bits, the next free double up in x: each bits stand
  // for one place.
  void Place(const CFeatureKey& key, CMade& made) {
    const mesh::CExactPoint& place = MakeExact(key, made);
    CPoint3D at = place.Rounded();
    for (;;) {
      bool taken = false;
      // The ends of the one edge (kinds 1 and 2) or of the two (kind 3).
      for (int k = 0; k < (key.kind == 3 ? 4 : 2) && !taken; ++k)
        taken = SameBits(at, CPointXYZ(key.c[3 * k], key.c[3 * k + 1], key.c[3 * k + 2]));
      for (int k = 0; k < 3 && !taken; ++k) taken = SameBits(at, made.corners[k]);
      if (!taken)
        if (auto found = byBits.find(mesh::CExactKey::Of(at)); found != byBits.end()) {
          CMade& other = points.at(*found->second);
          taken = !mesh::SamePlace(MakeExact(*found->second, other), place);
        }
      if (!taken) break;
      at.x = std::nextafter(at.x, std::numeric_limits<double>::infinity());
    }
    made.point = at;
  }

  const mesh::CExactPoint& MakeExact(const CFeatureKey& key, CMade& made) {
    if (!made.exact) {
      const CPointXYZ p0(key.c[0], key.c[1], key.c[2]), p1(key.c[3], key.c[4], key.c[5]);
      made.exact = std::make_unique<mesh::CExactPoint>(
          key.kind == 3 ? mesh::CExactPoint::EdgeAcrossEdge(p0, p1, CPointXYZ(key.c[6], key.c[7], key.c[8]),
                                                            CPointXYZ(key.c[9], key.c[10], key.c[11]))
                        : mesh::CExactPoint::EdgeThroughPlane(p0, p1, made.corners[0], made.corners[1],
                                                              made.corners[2]));
    }
    return *made.exact;
  }

  const mesh::CExactPoint* Exact(const CPoint3D& p) {
    auto found = byBits.find(mesh::CExactKey::Of(p));
    if (found == byBits.end()) return nullptr;
    const CFeatureKey& key = *found->second;
    return &MakeExact(key, points.at(key));
  }
};

CCrossingPoints::CCrossingPoints(bool exactPlaces) : m_store(std::make_unique<CStore>(exactPlaces)) {}
CCrossingPoints::~CCrossingPoints() = default;

int CCrossingPoints::GetPointCount() const { return static_cast<int>(m_store->points.size()); }

mesh::CExactPoint CCrossingPoints::ExactPoint(const CPoint3D& p) const {
  const mesh::CExactPoint* made = m_store->Exact(p);
  return made ? *made : mesh::CExactPoint::Of(p);
}

int CCrossingPoints::Cross(const CTriangle3D& a, int ia, const CTriangle3D& b, int ib, CCrossingEnd ends[2]) {
  int sa[3], sb[3];
  for (int k = 0; k < 3; ++k) sa[k] = mesh::Orient3D(b.vertex[0], b.vertex[1], b.vertex[2], a.vertex[k]);
  for (int k = 0; k < 3; ++k) sb[k] = mesh::Orient3D(a.vertex[0], a.vertex[1], a.vertex[2], b.vertex[k]);
  auto oneSide = [](const int s[3]) {
    return (s[0] > 0 && s[1] > 0 && s[2] > 0) || (s[0] < 0 && s[1] < 0 && s[2] < 0);
  };
  if (oneSide(sa) || oneSide(sb)) return 0;
  if ((sa[0] == 0 && sa[1] == 0 && sa[2] == 0) || (sb[0] == 0 && sb[1] == 0 && sb[2] == 0)) return 0;
  CCrossingEnd found[6];
  int count = 0;
  auto add = [&](const CPoint3D& p, int8_t onA, int8_t onB) {
    for (int i = 0; i < count; ++i)
      if (SameBits(found[i].point, p)) return;
    if (count < 6) found[count++] = {p, onA, onB};
  };
  // The places on x and y of what x's side finds, handed to add in A, B order.
  for (int side = 0; side < 2; ++side) {
    const CTriangle3D& x = side == 0 ? a : b;
    const CTriangle3D& y = side == 0 ? b : a;
    const int* sx = side == 0 ? sa : sb;
    auto put = [&](const CPoint3D& p, int8_t onX, int8_t onY) {
      if (side == 0)
        add(p, onX, onY);
      else
        add(p, onY, onX);
    };
    for (int k = 0; k < 3; ++k) {
      const CPointXYZ& p = x.vertex[k];
      const CPointXYZ& q = x.vertex[(k + 1) % 3];
      if (sx[k] == 0) {
        const int8_t onY = LocateInPlane(y, p);
        if (onY != ELocation::kUnknown) put(p, static_cast<int8_t>(ELocation::kAtCorner + k), onY);
      }
      if (sx[k] * sx[(k + 1) % 3] >= 0) continue;
      // Edge k of x passes through y's plane: inside y when it turns the same way about all
      // three edges of y.
      int o[3], zeros = 0, zero[2] = {-1, -1};
      bool plus = false, minus = false;
      for (int j = 0; j < 3; ++j) {
        o[j] = mesh::Orient3D(p, q, y.vertex[j], y.vertex[(j + 1) % 3]);
        plus = plus || o[j] > 0;
        minus = minus || o[j] < 0;
        if (o[j] == 0 && zeros < 2) zero[zeros++] = j;
      }
      if (plus == minus) continue;
      const int8_t onX = static_cast<int8_t>(ELocation::kOnEdge + k);
      if (zeros == 0) {
        CFeatureKey key;
        key.kind = 1 + side;
        key.triangle = side == 0 ? ib : ia;
        key.SetEdge(0, p, q);
        put(m_store->Get(
                key, [&] { return EdgeThroughPlane(p, q, y); }, &y),
            onX, ELocation::kInside);
      } else if (zeros == 1) {
        const int j = zero[0];
        const CPointXYZ& r = y.vertex[j];
        const CPointXYZ& s = y.vertex[(j + 1) % 3];
        CFeatureKey key;
        key.kind = 3;
        key.SetEdge(0, side == 0 ? p : r, side == 0 ? q : s);
        key.SetEdge(1, side == 0 ? r : p, side == 0 ? s : q);
        const CPointXYZ& a0 = side == 0 ? p : r;
        const CPointXYZ& a1 = side == 0 ? q : s;
        const CPointXYZ& b0 = side == 0 ? r : p;
        const CPointXYZ& b1 = side == 0 ? s : q;
        put(m_store->Get(key, [&] { return EdgeAcrossEdge(a0, a1, b0, b1); }), onX,
            static_cast<int8_t>(ELocation::kOnEdge + j));
      } else {
        const int corner = zero[1] == zero[0] + 1 ? zero[1] : zero[0];
        put(y.vertex[corner], onX, static_cast<int8_t>(ELocation::kAtCorner + corner));
      }
    }
  }
  if (count <= 2) {
    for (int i = 0; i < count; ++i) ends[i] = found[i];
    return count;
  }
  // More than two points on the line of both planes: its extreme ones, compared exactly along a
  // direction near the line's.
  CPoint3D na, nb, dir;
  Cross3D(na, a.vertex[1] - a.vertex[0], a.vertex[2] - a.vertex[0]);
  Cross3D(nb, b.vertex[1] - b.vertex[0], b.vertex[2] - b.vertex[0]);
  Cross3D(dir, na, nb);
  const auto [lo, hi] = ExtremeAlong(found, count, dir);
  if (lo == hi) return 0;
  ends[0] = found[lo];
  ends[1] = found[hi];
  return 2;
}

namespace {
// r, lying on the line through p and q, lies strictly between them.
bool StrictlyBetween(const CPointXYZ& p, const CPointXYZ& q, const CPointXYZ& r) {
  const double dx = std::fabs(q.x - p.x), dy = std::fabs(q.y - p.y), dz = std::fabs(q.z - p.z);
  const int axis = dx >= dy && dx >= dz ? 0 : (dy >= dz ? 1 : 2);
  auto c = [axis](const CPointXYZ& v) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); };
  return (c(p) < c(r) && c(r) < c(q)) || (c(q) < c(r) && c(r) < c(p));
}
}  // namespace

std::pair<int, int> CCrossingPoints::ExtremeAlong(const CCrossingEnd* found, int count,
                                                  const CPoint3D& d) const {
  std::vector<mesh::CExactPoint> exact;
  exact.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) exact.push_back(ExactPoint(found[i].point));
  int lo = 0, hi = 0;
  for (int i = 1; i < count; ++i) {
    if (mesh::CompareAlong(exact[static_cast<size_t>(i)], exact[static_cast<size_t>(lo)], d) < 0) lo = i;
    if (mesh::CompareAlong(exact[static_cast<size_t>(i)], exact[static_cast<size_t>(hi)], d) > 0) hi = i;
  }
  return {lo, hi};
}

bool CCrossingPoints::ClipInPlane(const CTriangle3D& x, bool xIsA, const CPointXYZ& p, const CPointXYZ& q,
                                  CPlaneCut& cut) {
  const int axis = ProjectionAxis(x);
  if (mesh::Orient2DAlong(x.vertex[0], x.vertex[1], x.vertex[2], axis) == 0) return false;
  CCrossingEnd found[8];
  int count = 0;
  auto add = [&](const CPoint3D& point, int8_t at) {
    for (int i = 0; i < count; ++i)
      if (SameBits(found[i].point, point)) return;
    if (count < 8) found[count++] = {point, at, at};
  };
  for (const CPointXYZ* end : {&p, &q})
    if (const int8_t at = LocateInPlane(x, *end); at != ELocation::kUnknown) add(*end, at);
  for (int k = 0; k < 3; ++k) {
    const CPointXYZ& r = x.vertex[k];
    const CPointXYZ& s = x.vertex[(k + 1) % 3];
    const int orR = mesh::Orient2DAlong(p, q, r, axis), orS = mesh::Orient2DAlong(p, q, s, axis);
    if (orR == 0 && StrictlyBetween(p, q, r)) add(r, static_cast<int8_t>(ELocation::kAtCorner + k));
    if (orR * orS >= 0) continue;
    const int orP = mesh::Orient2DAlong(r, s, p, axis), orQ = mesh::Orient2DAlong(r, s, q, axis);
    if (orP * orQ >= 0) continue;
    // The segment crosses edge k between the ends of both: the point the two edges make.
    CFeatureKey key;
    key.kind = 3;
    const CPointXYZ& a0 = xIsA ? r : p;
    const CPointXYZ& a1 = xIsA ? s : q;
    const CPointXYZ& b0 = xIsA ? p : r;
    const CPointXYZ& b1 = xIsA ? q : s;
    key.SetEdge(0, a0, a1);
    key.SetEdge(1, b0, b1);
    add(m_store->Get(key, [&] { return EdgeAcrossEdge(a0, a1, b0, b1); }),
        static_cast<int8_t>(ELocation::kOnEdge + k));
  }
  if (count == 0) return false;
  // x is convex: the part on it runs between the extreme points along the segment.
  const auto [lo, hi] = ExtremeAlong(found, count, q - p);
  cut = {found[lo].point, found[hi].point, found[lo].onA, found[hi].onA};
  return true;
}

bool CCrossingPoints::OverlapInPlane(const CTriangle3D& a, const CTriangle3D& b, CPlaneCut onA[3],
                                     int& countA, CPlaneCut onB[3], int& countB) {
  countA = countB = 0;
  bool chord = false;
  for (int side = 0; side < 2; ++side) {
    const CTriangle3D& x = side == 0 ? a : b;
    const CTriangle3D& y = side == 0 ? b : a;
    CPlaneCut* cuts = side == 0 ? onA : onB;
    int& count = side == 0 ? countA : countB;
    for (int k = 0; k < 3; ++k) {
      CPlaneCut& cut = cuts[count];
      if (!ClipInPlane(x, side == 0, y.vertex[k], y.vertex[(k + 1) % 3], cut)) continue;
      ++count;
      // A part of y's edge across x, not along x's border, shows that their areas overlap.
      chord = chord || (!SameBits(cut.from, cut.to) && SharedEdge(cut.fromAt, cut.toAt) < 0);
    }
  }
  if (chord) return true;
  // Otherwise they overlap only where they are one triangle.
  for (const CPointXYZ& v : b.vertex)
    if (LocateInPlane(a, v) < ELocation::kAtCorner) return false;
  return true;
}
