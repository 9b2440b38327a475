// Pairing of the triangles at each edge of a closed surface, the fans around its corners, the
// check of closed 2-manifolds and the separation of touching sheets.
#include "mesh/MeshSheets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "mesh/BoxGrid.h"
#include "mesh/Predicates.h"
#include "mesh/SurfaceMaps.h"
#include "mesh/TriangleArray.h"

namespace mesh {

namespace {

uint64_t PairKey(int a, int b) { return (static_cast<uint64_t>(a) << 32) | static_cast<uint32_t>(b); }

// Half-edge h = 3 t + k runs from corner k of triangle t to corner k + 1.
int NextOf(int h) { return h % 3 == 2 ? h - 2 : h + 1; }
int PreviousOf(int h) { return h % 3 == 0 ? h + 2 : h - 1; }

// The surface as vertex numbers with every half-edge paired with one running the other way.
class CSheetTopology {
 public:
  // False when a triangle has coincident corners or an edge cannot be paired; with pair unset,
  // only the corners are numbered.
  bool Build(const CTriangleArray& triangles, bool pair = true);

  // Numbers the fans around each corner (fan[h] for the half-edge h leaving it); answers whether
  // every corner has one fan.
  bool NumberFans();

  CSurfaceList<CPoint3D> points;
  std::vector<int> corner;  // the vertex each half-edge leaves
  std::vector<int> twin;
  std::vector<int> fan;        // per half-edge, the fan of its corner: 0 for the first
  std::vector<char> touching;  // per half-edge: its edge is run by more than two triangles
  int touchingEdges = 0;

 private:
  bool PairAround(const std::vector<int>& up, const std::vector<int>& down);
  const CPoint3D& Wing(int h) const {
    return points[static_cast<size_t>(corner[static_cast<size_t>(PreviousOf(h))])];
  }
};

bool CSheetTopology::Build(const CTriangleArray& triangles, bool pair) {
  const size_t count = static_cast<size_t>(triangles.GetSize());
  CCornerNumbers numbers(count / 2 + 1);
  corner.resize(3 * count);
  for (size_t t = 0; t < count; ++t) {
    const CTriangle3D& tri = triangles[static_cast<int>(t)];
    if (pair && tri.HasCoincidentVertices()) return false;
    for (int k = 0; k < 3; ++k) {
      bool added = false;
      corner[3 * t + static_cast<size_t>(k)] = numbers.Number(tri.vertex[k], added);
    }
  }
  points.swap(numbers.points);
  if (!pair) return true;
  // The half-edges leaving each vertex, in half-edge order: the twins are found among a few.
  const size_t halves = corner.size();
  std::vector<int> first(points.size() + 1, 0);
  for (size_t h = 0; h < halves; ++h) ++first[static_cast<size_t>(corner[h]) + 1];
  for (size_t v = 0; v < points.size(); ++v) first[v + 1] += first[v];
  std::vector<int> leaving(halves);
  {
    std::vector<int> fill(first.begin(), first.end() - 1);
    for (size_t h = 0; h < halves; ++h)
      leaving[static_cast<size_t>(fill[static_cast<size_t>(corner[h])]++)] = static_cast<int>(h);
  }
  auto target = [&](int h) { return corner[static_cast<size_t>(NextOf(h))]; };
  auto runs = [&](int from, int to, std::vector<int>* into) {
    int count = 0, last = -1;
    for (int k = first[static_cast<size_t>(from)]; k < first[static_cast<size_t>(from) + 1]; ++k) {
      const int h = leaving[static_cast<size_t>(k)];
      if (target(h) != to) continue;
      ++count, last = h;
      if (into) into->push_back(h);
    }
    return std::pair{count, last};
  };
  twin.assign(halves, -1);
  touching.assign(halves, 0);
  touchingEdges = 0;
  std::vector<int> up, down;
  for (size_t h = 0; h < halves; ++h) {
    if (twin[h] >= 0) continue;
    const int a = corner[h], b = target(static_cast<int>(h));
    const auto [reverses, reverse] = runs(b, a, nullptr);
    if (reverses == 0) return false;
    if (reverses == 1 && runs(a, b, nullptr).first == 1) {
      twin[h] = reverse;
      twin[static_cast<size_t>(reverse)] = static_cast<int>(h);
      continue;
    }
    // More than two triangles on the edge: those running it from the lower vertex up, the others
    // down, each in half-edge order.
    up.clear(), down.clear();
    runs(std::min(a, b), std::max(a, b), &up);
    runs(std::max(a, b), std::min(a, b), &down);
    if (up.size() != down.size() || !PairAround(up, down)) return false;
    for (const std::vector<int>* list : {&up, &down})
      for (int k : *list) touching[static_cast<size_t>(k)] = 1;
    ++touchingEdges;
  }
  return true;
}

// Each triangle running the edge a-b pairs with the first triangle met turning from it about the
// edge into its inner side; turning the same way from the first one, the triangles must alternate
// between the two directions. Turning order by exact orientations: one half-turn, then the other.
bool CSheetTopology::PairAround(const std::vector<int>& up, const std::vector<int>& down) {
  const int first = up[0];
  const CPoint3D& a = points[static_cast<size_t>(corner[static_cast<size_t>(first)])];
  const CPoint3D& b = points[static_cast<size_t>(corner[static_cast<size_t>(NextOf(first))])];
  const CPoint3D& w0 = Wing(first);
  const CPoint3D axis = b - a;
  // The wing's direction off the edge, for wings in the first one's plane.
  auto across = [&](const CPoint3D& w) {
    const CPoint3D d = w - a;
    return d - Scale3D(axis, Dot3D(d, axis) / Dot3D(axis, axis));
  };
  const CPoint3D across0 = across(w0);
  // 0 on the first wing's half-plane, 1 turning into its inner side (below its plane), 2 on the
  // opposite half-plane, 3 past it.
  auto half = [&](const CPoint3D& w) {
    const int s = Orient3D(a, b, w0, w);
    if (s < 0) return 1;
    if (s > 0) return 3;
    return Dot3D(across(w), across0) > 0.0 ? 0 : 2;
  };
  struct CWing {
    int half, h;
    bool isUp;
  };
  std::vector<CWing> wings;
  wings.reserve(up.size() + down.size());
  for (int h : up) wings.push_back({half(Wing(h)), h, true});
  for (int h : down) wings.push_back({half(Wing(h)), h, false});
  bool tied = false;
  std::sort(wings.begin(), wings.end(), [&](const CWing& x, const CWing& y) {
    if (x.half != y.half) return x.half < y.half;
    if (x.h == y.h) return false;
    const int s = Orient3D(a, b, Wing(x.h), Wing(y.h));
    if (s == 0) tied = true;
    return s < 0;
  });
  if (tied || wings[0].h != first) return false;
  for (size_t k = 1; k < wings.size(); ++k)
    if (wings[k].half == 0) return false;
  for (size_t k = 0; k < wings.size(); k += 2) {
    if (!wings[k].isUp || wings[k + 1].isUp) return false;
    twin[static_cast<size_t>(wings[k].h)] = wings[k + 1].h;
    twin[static_cast<size_t>(wings[k + 1].h)] = wings[k].h;
  }
  return true;
}

bool CSheetTopology::NumberFans() {
  fan.assign(corner.size(), -1);
  std::vector<int> fans(points.size(), 0);
  bool single = true;
  for (size_t h = 0; h < corner.size(); ++h) {
    if (fan[h] >= 0) continue;
    int& number = fans[static_cast<size_t>(corner[h])];
    // Around the corner: from the half-edge leaving it, across the edge entering it.
    for (int k = static_cast<int>(h); fan[static_cast<size_t>(k)] < 0;
         k = twin[static_cast<size_t>(PreviousOf(k))])
      fan[static_cast<size_t>(k)] = number;
    single = single && number == 0;
    ++number;
  }
  return single;
}

// The triangle keeps its facing, as it stands and as a binary STL stores it.
bool KeepsFacing(const std::array<CPoint3D, 3>& before, const std::array<CPoint3D, 3>& after) {
  const CPoint3D n = AreaVector(before[0], before[1], before[2]);
  if (Dot3D(n, AreaVector(after[0], after[1], after[2])) <= 0.0) return false;
  const CPoint3D f[3] = {AsFloat(after[0]), AsFloat(after[1]), AsFloat(after[2])};
  if (f[0].ManhattanDistance(f[1]) == 0.0 || f[1].ManhattanDistance(f[2]) == 0.0 ||
      f[2].ManhattanDistance(f[0]) == 0.0)
    return false;
  return Dot3D(n, AreaVector(f[0], f[1], f[2])) > 0.0;
}

// Far from degenerate as the program tells it (corners within 1e-7, an area vector below 1e-10),
// with a margin for the rounding of a later step; fine, without the margin.
bool IsProper(const std::array<CPoint3D, 3>& c, bool fine) {
  for (int k = 0; k < 3; ++k)
    if (c[static_cast<size_t>(k)].ManhattanDistance(c[static_cast<size_t>((k + 1) % 3)]) <
        (fine ? 1e-7 : 1e-6))
      return false;
  return Length3D(AreaVector(c[0], c[1], c[2])) >= (fine ? 1e-10 : 1e-9);
}

// Removes every pair of triangles on the same corners facing opposite ways: such a pair encloses
// nothing, and each of its edges loses one run each way. Answers whether any went.
bool RemoveReversedPairs(CTriangleArray& triangles) {
  CSheetTopology numbered;
  numbered.Build(triangles, false);
  // Per triangle its corners from the lowest on, the other two in ascending order, and whether
  // they ran the other way.
  struct CEntry {
    std::array<int, 3> key;
    bool turned;
    int t;
    bool operator<(const CEntry& o) const { return key != o.key ? key < o.key : t < o.t; }
  };
  std::vector<CEntry> entries;
  entries.reserve(static_cast<size_t>(triangles.GetSize()));
  for (int t = 0; t < triangles.GetSize(); ++t) {
    const int* c = &numbered.corner[3 * static_cast<size_t>(t)];
    const int low = static_cast<int>(std::min_element(c, c + 3) - c);
    const int second = c[(low + 1) % 3], third = c[(low + 2) % 3];
    entries.push_back({{c[low], std::min(second, third), std::max(second, third)}, second > third, t});
  }
  std::sort(entries.begin(), entries.end());
  std::vector<char> gone(entries.size(), 0);
  bool any = false;
  for (size_t k = 0; k < entries.size();) {
    size_t end = k;
    while (end < entries.size() && entries[end].key == entries[k].key) ++end;
    // Within one set of corners, pairs of opposite facing in triangle order.
    std::vector<int> ways[2];
    for (size_t j = k; j < end; ++j) ways[entries[j].turned ? 1 : 0].push_back(entries[j].t);
    for (size_t j = 0; j < std::min(ways[0].size(), ways[1].size()); ++j) {
      gone[static_cast<size_t>(ways[0][j])] = gone[static_cast<size_t>(ways[1][j])] = 1;
      any = true;
    }
    k = end;
  }
  if (!any) return false;
  CTriangleArray kept;
  kept.Reserve(triangles.GetSize());
  for (int t = 0; t < triangles.GetSize(); ++t)
    if (!gone[static_cast<size_t>(t)])
      kept.Add(triangles[t].vertex[0], triangles[t].vertex[1], triangles[t].vertex[2]);
  triangles.Swap(kept);
  return true;
}

// How far a further fan's corner moves: a few float steps of its coordinates, and well past the
// distance within which the booleans weld corners into one; fine, just past the distance within
// which two corners count as one.
constexpr double kFineStep = 1e-7;
double SeparationStep(const CPoint3D& p, bool fine) {
  return fine ? kFineStep : std::max(RoundingReach(p), 4e-6);
}

// The first and the last reach of a split edge from its moved corner, in steps of that corner.
constexpr double kFirstStrip = 4.0, kLastStrip = 4096.0;

// Whether the closed segment p-q meets the triangle a-b-c; one lying in its plane is not looked at.
// Whether the segment p-q, whose ends lie on the sides sp and sq of the plane of a b c, meets
// that triangle.
bool SegmentMeetsTriangle(int sp, int sq, const CPoint3D& p, const CPoint3D& q, const CPoint3D& a,
                          const CPoint3D& b, const CPoint3D& c) {
  if (sp == sq) return false;
  const int e0 = Orient3D(p, q, a, b), e1 = Orient3D(p, q, b, c), e2 = Orient3D(p, q, c, a);
  return (e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0);
}

// The side of t's plane corner k of s lies on.
int SideOf(const CTriangle3D& s, int k, const CTriangle3D& t) {
  return Orient3D(t.vertex[0], t.vertex[1], t.vertex[2], s.vertex[k]);
}

// Whether s, whose corners lie on the sides ss of t's plane, and t, whose corners lie on the sides ts of
// s's plane, meet: an edge of one meets the other.
bool TrianglesMeet(const CTriangle3D& s, const CTriangle3D& t, const std::array<int, 3>& ss,
                   const std::array<int, 3>& ts) {
  for (int k = 0; k < 3; ++k) {
    const int n = (k + 1) % 3;
    if (SegmentMeetsTriangle(ss[k], ss[n], s.vertex[k], s.vertex[n], t.vertex[0], t.vertex[1], t.vertex[2]) ||
        SegmentMeetsTriangle(ts[k], ts[n], t.vertex[k], t.vertex[n], s.vertex[0], s.vertex[1], s.vertex[2]))
      return true;
  }
  return false;
}

std::array<int, 3> SidesOf(const CTriangle3D& s, const CTriangle3D& t) {
  return {SideOf(s, 0, t), SideOf(s, 1, t), SideOf(s, 2, t)};
}

// Whether w is a corner of s, compared exactly.
bool IsCornerOf(const CPointXYZ& w, const CTriangle3D& s) {
  return s.vertex[0].ManhattanDistance(w) == 0.0 || s.vertex[1].ManhattanDistance(w) == 0.0 ||
         s.vertex[2].ManhattanDistance(w) == 0.0;
}

// Whether two triangles without a common corner meet: an edge of one meets the other.
bool TrianglesMeet(const CTriangle3D& s, const CTriangle3D& t) {
  for (const CPointXYZ& w : t.vertex)
    if (IsCornerOf(w, s)) return false;
  return TrianglesMeet(s, t, SidesOf(s, t), SidesOf(t, s));
}

// Seen along the axis its normal leans on most, a triangle of one plane keeps its shape: the
// other two coordinates of every point in the plane, compared exactly.
int ViewAxis(const CPoint3D& a, const CPoint3D& b, const CPoint3D& c) {
  const CPoint3D n = AreaVector(a, b, c);
  const double x = std::fabs(n.x), y = std::fabs(n.y), z = std::fabs(n.z);
  return x >= y && x >= z ? 0 : (y >= z ? 1 : 2);
}

// Whether the closed segments p-q and u-v of one plane, seen along axis, meet.
bool SegmentsMeetInPlane(const CPoint3D& p, const CPoint3D& q, const CPoint3D& u, const CPoint3D& v,
                         int axis) {
  const int du = Orient2DAlong(p, q, u, axis), dv = Orient2DAlong(p, q, v, axis);
  const int dp = Orient2DAlong(u, v, p, axis), dq = Orient2DAlong(u, v, q, axis);
  if (du * dv < 0 && dp * dq < 0) return true;
  // A point on the other segment's line lies on that segment where it lies between its ends.
  auto between = [axis](const CPoint3D& a, const CPoint3D& b, const CPoint3D& r) {
    for (int k : {(axis + 1) % 3, (axis + 2) % 3}) {
      auto at = [k](const CPoint3D& w) { return k == 0 ? w.x : (k == 1 ? w.y : w.z); };
      if (at(r) < std::min(at(a), at(b)) || at(r) > std::max(at(a), at(b))) return false;
    }
    return true;
  };
  return (du == 0 && between(p, q, u)) || (dv == 0 && between(p, q, v)) || (dp == 0 && between(u, v, p)) ||
         (dq == 0 && between(u, v, q));
}

// Whether the point r of the plane of triangle a-b-c lies in the closed triangle, seen along axis.
bool InTriangleInPlane(const CPoint3D& r, const CPoint3D& a, const CPoint3D& b, const CPoint3D& c, int axis) {
  const int turn = Orient2DAlong(a, b, c, axis);
  return turn != 0 && turn * Orient2DAlong(a, b, r, axis) >= 0 && turn * Orient2DAlong(b, c, r, axis) >= 0 &&
         turn * Orient2DAlong(c, a, r, axis) >= 0;
}

// Whether the closed segment p-q meets the closed triangle a-b-c, all in one plane.
bool SegmentMeetsTriangleInPlane(const CPoint3D& p, const CPoint3D& q, const CPoint3D& a, const CPoint3D& b,
                                 const CPoint3D& c, int axis) {
  return InTriangleInPlane(p, a, b, c, axis) || InTriangleInPlane(q, a, b, c, axis) ||
         SegmentsMeetInPlane(p, q, a, b, axis) || SegmentsMeetInPlane(p, q, b, c, axis) ||
         SegmentsMeetInPlane(p, q, c, a, axis);
}

// The corner of t that s has not, where the two share an edge.
int OwnCorner(const CTriangle3D& t, const CTriangle3D& s) {
  for (int m = 0; m < 3; ++m)
    if (!IsCornerOf(t.vertex[m], s)) return m;
  return 0;
}

// Whether two triangles of one plane without a common corner meet: an edge of one meets the
// other, or one lies inside the other.
bool TrianglesMeetInPlane(const CTriangle3D& s, const CTriangle3D& t) {
  const int axis = ViewAxis(s.vertex[0], s.vertex[1], s.vertex[2]);
  for (int k = 0; k < 3; ++k)
    if (SegmentMeetsTriangleInPlane(s.vertex[k], s.vertex[(k + 1) % 3], t.vertex[0], t.vertex[1], t.vertex[2],
                                    axis))
      return true;
  return InTriangleInPlane(t.vertex[0], s.vertex[0], s.vertex[1], s.vertex[2], axis);
}

// The corners, among those whose fans were moved apart, around which a changed triangle meets
// another: only triangles that come within the furthest strip of such a corner are looked at.
std::vector<int> CornersWhereSheetsMeet(const CTriangleArray& triangles, const std::vector<char>& changed,
                                        const std::vector<CPoint3D>& corners, bool fine) {
  std::vector<double> reach(corners.size());
  std::vector<int> byX(corners.size());
  double furthest = 0.0;
  for (size_t k = 0; k < corners.size(); ++k) {
    reach[k] = (kLastStrip + 1.0) * SeparationStep(corners[k], fine);
    furthest = std::max(furthest, reach[k]);
    byX[k] = static_cast<int>(k);
  }
  auto x = [&](int k) { return corners[static_cast<size_t>(k)].x; };
  std::sort(byX.begin(), byX.end(), [&](int a, int b) { return x(a) < x(b); });
  std::vector<std::vector<int>> near(corners.size());
  for (int t = 0; t < triangles.GetSize(); ++t) {
    const CTriangle3D& tri = triangles[t];
    std::array<double, 3> lo, hi;
    for (int axis = 0; axis < 3; ++axis) {
      double CPointXYZ::*c = axis == 0 ? &CPointXYZ::x : axis == 1 ? &CPointXYZ::y : &CPointXYZ::z;
      lo[static_cast<size_t>(axis)] = std::min({tri.vertex[0].*c, tri.vertex[1].*c, tri.vertex[2].*c});
      hi[static_cast<size_t>(axis)] = std::max({tri.vertex[0].*c, tri.vertex[1].*c, tri.vertex[2].*c});
    }
    auto from =
        std::lower_bound(byX.begin(), byX.end(), lo[0] - furthest, [&](int k, double v) { return x(k) < v; });
    for (auto it = from; it != byX.end() && x(*it) <= hi[0] + furthest; ++it) {
      const size_t k = static_cast<size_t>(*it);
      const CPoint3D& p = corners[k];
      const std::array<double, 3> at = {p.x, p.y, p.z};
      bool within = true;
      for (size_t axis = 0; axis < 3 && within; ++axis)
        within = lo[axis] <= at[axis] + reach[k] && hi[axis] >= at[axis] - reach[k];
      if (within) near[k].push_back(t);
    }
  }
  std::vector<int> meeting;
  for (size_t k = 0; k < corners.size(); ++k) {
    const std::vector<int>& list = near[k];
    bool meets = false;
    for (size_t i = 0; i < list.size() && !meets; ++i) {
      if (!changed[static_cast<size_t>(list[i])]) continue;
      for (size_t j = 0; j < list.size() && !meets; ++j)
        meets = (j > i || !changed[static_cast<size_t>(list[j])]) &&
                TrianglesMeet(triangles[list[i]], triangles[list[j]]);
    }
    if (meets) meeting.push_back(static_cast<int>(k));
  }
  return meeting;
}

// Splits every edge run by more than two triangles at its midpoint, in each triangle on it: where
// the sheets along such an edge are joined at both its ends, they then meet at the midpoint only,
// which has a fan for each. The midpoint is the same bits from either end.
void SplitTouchingEdges(CTriangleArray& triangles, const CSheetTopology& topology) {
  struct CPending {
    std::array<CPoint3D, 3> c;
    std::array<char, 3> touching;  // edge from corner k to k + 1
  };
  std::vector<CPending> queue;
  CTriangleArray out;
  out.Reserve(triangles.GetSize() + 2 * topology.touchingEdges);
  for (int t = 0; t < triangles.GetSize(); ++t) {
    CPending p;
    for (int k = 0; k < 3; ++k) {
      p.c[static_cast<size_t>(k)] = triangles[t].vertex[k];
      p.touching[static_cast<size_t>(k)] =
          topology.touching[3 * static_cast<size_t>(t) + static_cast<size_t>(k)];
    }
    queue.push_back(p);
    while (!queue.empty()) {
      const CPending q = queue.back();
      queue.pop_back();
      int k = 0;
      while (k < 3 && !q.touching[static_cast<size_t>(k)]) ++k;
      if (k == 3) {
        out.Add(q.c[0], q.c[1], q.c[2]);
        continue;
      }
      const size_t a = static_cast<size_t>(k), b = static_cast<size_t>((k + 1) % 3),
                   c = static_cast<size_t>((k + 2) % 3);
      const CPoint3D m = Scale3D(q.c[a] + q.c[b], 0.5);
      // (a, m, c) keeps the edge c-a, (m, b, c) the edge b-c; the halves of a-b are done.
      CPending first{{q.c[a], m, q.c[c]}, {0, 0, q.touching[c]}};
      CPending second{{m, q.c[b], q.c[c]}, {0, q.touching[b], 0}};
      queue.push_back(first);
      queue.push_back(second);
    }
  }
  triangles.Swap(out);
}

// Gives every further fan of a corner a corner of its own, moved into the solid to its place.
// Whole, each triangle of such a fan turns about its far edge with the corner, which moves the
// enclosed volume by the step times the fan's area. Local, only a strip around the moved corners
// turns: an edge from a moved corner to a kept one is split a few steps from the moved end (the
// same bits in both triangles on it), a triangle with one moved corner gives that corner a small
// triangle of its own, one with two moved corners a strip along their edge. Where a triangle
// would turn over (here or as a binary STL stores it) or come out nearly degenerate, the splits
// on its edges move further out (a narrow angle needs a longer reach to clear the moved corner)
// and the fans are moved again; false where that does not help. changed tells, per triangle of
// moved, whether it differs from the triangle it comes from.
bool MoveFans(const CTriangleArray& triangles, const CSheetTopology& topology, const std::vector<int>& copyOf,
              const std::vector<CPoint3D>& places, bool local, bool fine, CTriangleArray& moved,
              std::vector<char>& changed) {
  // The reach of each split edge, in steps of its moved corner.
  CFlatMap<uint64_t, double, CEdgeHash> strips(16);
  auto strip = [&](int u, int w) -> double& {
    bool added = false;
    return strips.Insert(PairKey(std::min(u, w), std::max(u, w)), kFirstStrip, added);
  };
  std::array<CPoint3D, 3> before;
  std::array<int, 3> ids;
  std::array<char, 3> touching;  // per corner k, the edge from it to corner k + 1
  // An edge that another sheet runs too turns whole about its kept end: split, its kept part
  // would still lie on the other sheet's edge.
  auto toward = [&](size_t from, size_t to) {
    if (touching[to == (from + 1) % 3 ? from : to]) return before[to];
    const double length = before[from].Distance(before[to]);
    const double reach = std::min(strip(ids[from], ids[to]) * SeparationStep(before[from], fine), length / 4);
    return before[from] + Scale3D(before[to] - before[from], reach / length);
  };
  for (int round = 0; round < 16; ++round) {
    moved.RemoveAll();
    moved.Reserve(triangles.GetSize() + 2 * static_cast<int>(places.size()) * 8);
    changed.clear();
    bool folded = false, widened = false;
    for (int t = 0; t < triangles.GetSize(); ++t) {
      std::array<CPoint3D, 3> after;
      int count = 0, first = -1;
      for (int k = 0; k < 3; ++k) {
        const size_t h = 3 * static_cast<size_t>(t) + static_cast<size_t>(k);
        const int copy = copyOf[h];
        ids[static_cast<size_t>(k)] = topology.corner[h];
        touching[static_cast<size_t>(k)] = topology.touching[h];
        before[static_cast<size_t>(k)] = triangles[t].vertex[k];
        after[static_cast<size_t>(k)] =
            copy >= 0 ? places[static_cast<size_t>(copy)] : before[static_cast<size_t>(k)];
        if (copy >= 0) {
          // The first moved corner, or the first of two moved ones in a row.
          if (count == 0 || (first == 0 && k == 2)) first = k;
          ++count;
        }
      }
      if (count == 0) {
        moved.Add(before[0], before[1], before[2]);
        changed.push_back(0);
        continue;
      }
      std::array<CPoint3D, 3> parts[3];
      int made = 0;
      const size_t v = static_cast<size_t>(first), a = (v + 1) % 3, b = (v + 2) % 3;
      if (!local || count == 3) {
        parts[made++] = after;
      } else if (count == 1) {
        const CPoint3D sa = toward(v, a), sb = toward(v, b);
        parts[made++] = {after[v], sa, sb};
        parts[made++] = {sa, before[a], before[b]};
        parts[made++] = {sa, before[b], sb};
      } else {
        const CPoint3D sab = toward(a, b), svb = toward(v, b);
        parts[made++] = {after[v], after[a], sab};
        parts[made++] = {after[v], sab, svb};
        parts[made++] = {svb, sab, before[b]};
      }
      // A part between a turned edge and its kept corner is empty.
      made = static_cast<int>(std::remove_if(parts, parts + made,
                                             [](const std::array<CPoint3D, 3>& c) {
                                               return c[0].ManhattanDistance(c[1]) == 0.0 ||
                                                      c[1].ManhattanDistance(c[2]) == 0.0 ||
                                                      c[2].ManhattanDistance(c[0]) == 0.0;
                                             }) -
                              parts);
      bool keeps = true;
      for (int k = 0; k < made && keeps; ++k)
        keeps = KeepsFacing(before, parts[k]) && IsProper(parts[k], fine);
      if (keeps) {
        for (int k = 0; k < made; ++k) moved.Add(parts[k][0], parts[k][1], parts[k][2]);
        changed.insert(changed.end(), static_cast<size_t>(made), 1);
        continue;
      }
      if (!local || count == 3) return false;
      folded = true;
      for (size_t from : {v, a}) {
        if (from == a && count == 1) continue;
        for (size_t to : {a, b}) {
          if (to == from || (count == 2 && to == a)) continue;
          double& reach = strip(ids[from], ids[to]);
          if (reach < kLastStrip) reach *= 2, widened = true;
        }
      }
    }
    if (!folded) return true;
    if (!widened) return false;
  }
  return false;
}
}  // namespace

CPoint3D AreaVector(const CPoint3D& a, const CPoint3D& b, const CPoint3D& c) {
  CPoint3D n;
  Cross3D(n, b - a, c - a);
  return n;
}

double EnclosedVolume(const CTriangleArray& triangles) {
  if (triangles.IsEmpty()) return 0.0;
  // Tetrahedra from a corner of the surface rather than from the origin: a small solid far from
  // the origin would otherwise drown in the rounding of large terms that cancel.
  const CPoint3D origin = triangles[0].vertex[0];
  double volume = 0.0;
  for (int i = 0; i < triangles.GetSize(); ++i) {
    const CTriangle3D& t = triangles[i];
    CPoint3D c;
    Cross3D(c, t.vertex[1] - origin, t.vertex[2] - origin);
    volume += Dot3D(t.vertex[0] - origin, c);
  }
  return volume / 6.0;
}

std::vector<int> AcrossEdges(const CTriangleArray& triangles) {
  const size_t count = static_cast<size_t>(triangles.GetSize());
  CSurfaceList<int> corner(3 * count);
  size_t corners = 0;
  {
    CCornerNumbers numbers(count / 2 + 1);
    for (size_t t = 0; t < count; ++t)
      for (int k = 0; k < 3; ++k) {
        bool added = false;
        corner[3 * t + static_cast<size_t>(k)] =
            numbers.Number(triangles[static_cast<int>(t)].vertex[k], added);
      }
    corners = numbers.points.size();
  }
  std::vector<int> across(corner.size(), -1);
  VisitEdges(
      corner, corners, [](size_t) { return true; },
      [&](std::span<const int> runs) {
        if (runs.size() == 2) {
          across[static_cast<size_t>(runs[0])] = runs[1];
          across[static_cast<size_t>(runs[1])] = runs[0];
        }
        return true;
      });
  return across;
}

bool TrianglesCross(const CTriangle3D& a, const CTriangle3D& b) {
  int shared = 0, i = -1, j = -1;
  for (int m = 0; m < 3; ++m)
    for (int n = 0; n < 3; ++n)
      if (a.vertex[m].ManhattanDistance(b.vertex[n]) == 0.0) i = m, j = n, ++shared;
  // Each corner's side of the other's plane is found once: the edge tests and the test for one
  // plane share them.
  if (shared == 0) {
    const std::array<int, 3> sa = SidesOf(a, b), sb = SidesOf(b, a);
    if (TrianglesMeet(a, b, sa, sb)) return true;
    return sb == std::array<int, 3>{0, 0, 0} && TrianglesMeetInPlane(a, b);
  }
  // Two on the same corners lie on each other.
  if (shared == 3) return true;
  if (shared == 2) {
    // Two triangles on one edge meet elsewhere only in one plane, folded onto each other: their
    // third corners on one side of the edge.
    const int m = OwnCorner(b, a), n = OwnCorner(a, b);
    if (Orient3D(a.vertex[0], a.vertex[1], a.vertex[2], b.vertex[m]) != 0) return false;
    const CPointXYZ &u = a.vertex[(n + 1) % 3], &v = a.vertex[(n + 2) % 3];
    const int axis = ViewAxis(a.vertex[0], a.vertex[1], a.vertex[2]);
    return Orient2DAlong(u, v, a.vertex[n], axis) * Orient2DAlong(u, v, b.vertex[m], axis) > 0;
  }
  if (shared != 1) return false;
  // One corner in common: the edge of either across from it must pass the other by.
  const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
  const CPointXYZ &a1 = a.vertex[i1], &a2 = a.vertex[i2];
  const CPointXYZ &b1 = b.vertex[j1], &b2 = b.vertex[j2];
  const int sb1 = SideOf(b, j1, a), sb2 = SideOf(b, j2, a);
  if (SegmentMeetsTriangle(SideOf(a, i1, b), SideOf(a, i2, b), a1, a2, b.vertex[0], b.vertex[1],
                           b.vertex[2]) ||
      SegmentMeetsTriangle(sb1, sb2, b1, b2, a.vertex[0], a.vertex[1], a.vertex[2]))
    return true;
  // In one plane when b's own corners lie in a's.
  if (sb1 != 0 || sb2 != 0) return false;
  const int axis = ViewAxis(a.vertex[0], a.vertex[1], a.vertex[2]);
  return SegmentMeetsTriangleInPlane(a1, a2, b.vertex[0], b.vertex[1], b.vertex[2], axis) ||
         SegmentMeetsTriangleInPlane(b1, b2, a.vertex[0], a.vertex[1], a.vertex[2], axis);
}

bool CrossesItself(const CTriangleArray& triangles) {
  std::vector<CBox3D> boxes(static_cast<size_t>(triangles.GetSize()));
  for (int t = 0; t < triangles.GetSize(); ++t) {
    const CTriangle3D& tri = triangles[t];
    boxes[static_cast<size_t>(t)] =
        CBox3D(tri.MinX(), tri.MaxX(), tri.MinY(), tri.MaxY(), tri.MinZ(), tri.MaxZ());
  }
  CBoxGrid grid(boxes, triangles.GetBox());
  // Whether any pair crosses does not depend on the order the pairs are asked in.
  bool crosses = false;
  for (int s = 0; s < triangles.GetSize() && !crosses; ++s) {
    const CBox3D& box = boxes[static_cast<size_t>(s)];
    grid.VisitCandidates(box, [&](int t) {
      crosses = crosses || (t > s && box.Overlaps(boxes[static_cast<size_t>(t)]) &&
                            TrianglesCross(triangles[s], triangles[t]));
    });
  }
  return crosses;
}

bool IsClosedManifold(const CTriangleArray& triangles) {
  CSheetTopology topology;
  return topology.Build(triangles) && topology.touchingEdges == 0 && topology.NumberFans();
}

namespace {

// The largest border a flat patch is triangulated anew for: the ears are chosen in cubic time.
constexpr size_t kMostPatchBorder = 400;

double AxisCoordinate(const CPoint3D& p, int axis) { return axis == 0 ? p.x : (axis == 1 ? p.y : p.z); }

// The corners of triangles numbered by their exact coordinates.
struct CNumberedCorners {
  std::vector<CPoint3D> points;
  std::vector<std::array<int, 3>> corners;
  explicit CNumberedCorners(const CTriangleArray& triangles) {
    std::unordered_map<CExactKey, int, CExactHash> ids;
    corners.resize(static_cast<size_t>(triangles.GetSize()));
    for (int t = 0; t < triangles.GetSize(); ++t)
      for (int k = 0; k < 3; ++k) {
        const CPoint3D p(triangles[t].vertex[k].x, triangles[t].vertex[k].y, triangles[t].vertex[k].z);
        const auto [it, added] = ids.try_emplace(CExactKey::Of(p), static_cast<int>(points.size()));
        if (added) points.push_back(p);
        corners[static_cast<size_t>(t)][static_cast<size_t>(k)] = it->second;
      }
  }
};

// The loop's corners triangulated by ears, each turning as facing (+1 or -1) along the axis, with
// no other corner of the loop in it or on its border, the best shaped ear first; false where the
// loop runs out of ears.
bool TriangulateLoop(std::vector<int> loop, const std::vector<CPoint3D>& points, int axis, int facing,
                     std::vector<std::array<int, 3>>& out) {
  auto at = [&](int v) -> const CPoint3D& { return points[static_cast<size_t>(v)]; };
  while (loop.size() >= 3) {
    const size_t n = loop.size();
    size_t best = n;
    double bestArea = 0;
    for (size_t i = 0; i < n; ++i) {
      const int a = loop[(i + n - 1) % n], b = loop[i], c = loop[(i + 1) % n];
      if (Orient2DAlong(at(a), at(b), at(c), axis) != facing) continue;
      bool empty = true;
      for (size_t j = 0; j < n && empty; ++j) {
        const int q = loop[j];
        if (q == a || q == b || q == c) continue;
        empty = Orient2DAlong(at(a), at(b), at(q), axis) == -facing ||
                Orient2DAlong(at(b), at(c), at(q), axis) == -facing ||
                Orient2DAlong(at(c), at(a), at(q), axis) == -facing;
      }
      if (!empty) continue;
      // The best shaped ear first: its area over its longest edge's square.
      const double longest = std::max({at(a).Distance(at(b)), at(b).Distance(at(c)), at(c).Distance(at(a))});
      const double area = Length3D(AreaVector(at(a), at(b), at(c))) / (longest * longest);
      if (best == n || area > bestArea) best = i, bestArea = area;
    }
    if (best == n) return false;
    out.push_back({loop[(best + n - 1) % n], loop[best], loop[(best + 1) % n]});
    loop.erase(loop.begin() + static_cast<std::ptrdiff_t>(best));
    if (loop.size() == 2) return true;
  }
  return false;
}

}  // namespace

bool CollapseDegenerateEdges(CTriangleArray& triangles) {
  const CNumberedCorners numbered(triangles);
  std::vector<std::array<int, 3>> corners = numbered.corners;
  const std::vector<CPoint3D>& points = numbered.points;
  auto at = [&](int v) -> const CPoint3D& { return points[static_cast<size_t>(v)]; };
  auto degenerate = [&](const std::array<int, 3>& c) {
    CTriangle3D t;
    for (size_t k = 0; k < 3; ++k) t.vertex[k] = CPointXYZ{at(c[k]).x, at(c[k]).y, at(c[k]).z};
    return t.IsDegenerate();
  };
  std::vector<std::vector<int>> around(points.size());
  for (size_t t = 0; t < corners.size(); ++t)
    for (int v : corners[t]) around[static_cast<size_t>(v)].push_back(static_cast<int>(t));
  std::vector<char> alive(corners.size(), 1);
  auto has = [&](int t, int v) {
    const auto& c = corners[static_cast<size_t>(t)];
    return c[0] == v || c[1] == v || c[2] == v;
  };
  auto neighbours = [&](int v) {
    std::vector<int> out;
    for (int t : around[static_cast<size_t>(v)])
      if (alive[static_cast<size_t>(t)])
        for (int w : corners[static_cast<size_t>(t)])
          if (w != v) out.push_back(w);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  };
  // Moves gone onto keep where the rules allow it.
  auto collapse = [&](int keep, int gone) {
    std::vector<int> on, thirds;
    for (int t : around[static_cast<size_t>(gone)])
      if (alive[static_cast<size_t>(t)] && has(t, keep)) on.push_back(t);
    if (on.size() != 2) return false;
    for (int t : on)
      for (int w : corners[static_cast<size_t>(t)])
        if (w != keep && w != gone) thirds.push_back(w);
    std::sort(thirds.begin(), thirds.end());
    const std::vector<int> nk = neighbours(keep), ng = neighbours(gone);
    std::vector<int> common;
    std::set_intersection(nk.begin(), nk.end(), ng.begin(), ng.end(), std::back_inserter(common));
    if (thirds.size() != 2 || thirds[0] == thirds[1] || common != thirds) return false;
    std::vector<std::pair<int, std::array<int, 3>>> renamed;
    for (int t : around[static_cast<size_t>(gone)]) {
      if (!alive[static_cast<size_t>(t)] || has(t, keep)) continue;
      std::array<int, 3> c = corners[static_cast<size_t>(t)];
      const CPoint3D before = AreaVector(at(c[0]), at(c[1]), at(c[2]));
      const bool wasDegenerate = degenerate(c);
      for (int& w : c)
        if (w == gone) w = keep;
      if (degenerate(c)) return false;
      if (!wasDegenerate && Dot3D(before, AreaVector(at(c[0]), at(c[1]), at(c[2]))) <= 0.0) return false;
      renamed.emplace_back(t, c);
    }
    for (int t : on) alive[static_cast<size_t>(t)] = 0;
    for (const auto& [t, c] : renamed) {
      corners[static_cast<size_t>(t)] = c;
      around[static_cast<size_t>(keep)].push_back(t);
    }
    around[static_cast<size_t>(gone)].clear();
    return true;
  };
  bool any = false;
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t t = 0; t < corners.size(); ++t) {
      if (!alive[t] || !degenerate(corners[t])) continue;
      const auto c = corners[t];
      std::array<int, 3> order{0, 1, 2};
      auto length = [&](int k) {
        return at(c[static_cast<size_t>(k)]).Distance(at(c[static_cast<size_t>((k + 1) % 3)]));
      };
      std::sort(order.begin(), order.end(), [&](int i, int j) { return length(i) < length(j); });
      for (int k : order) {
        const int p = c[static_cast<size_t>(k)], q = c[static_cast<size_t>((k + 1) % 3)];
        if (collapse(p, q) || collapse(q, p)) {
          changed = any = true;
          break;
        }
      }
    }
  }
  if (!any) return false;
  CTriangleArray out;
  out.Reserve(triangles.GetSize());
  for (size_t t = 0; t < corners.size(); ++t)
    if (alive[t]) out.Add(at(corners[t][0]), at(corners[t][1]), at(corners[t][2]));
  triangles.Swap(out);
  return true;
}

bool RetriangulateFlatPatches(CTriangleArray& triangles) {
  const CNumberedCorners numbered(triangles);
  const auto& corners = numbered.corners;
  const auto& points = numbered.points;
  std::unordered_map<uint64_t, int> runs;
  for (size_t t = 0; t < corners.size(); ++t)
    for (size_t k = 0; k < 3; ++k)
      if (!runs.try_emplace(PairKey(corners[t][k], corners[t][(k + 1) % 3]), static_cast<int>(t)).second)
        return false;
  for (const auto& [key, t] : runs)
    if (!runs.count((key << 32) | (key >> 32))) return false;
  auto across = [&](int t, size_t k) {
    const auto& c = corners[static_cast<size_t>(t)];
    return runs.at(PairKey(c[(k + 1) % 3], c[k]));
  };
  auto inPlane = [&](int t, int axis, double value) {
    for (int v : corners[static_cast<size_t>(t)])
      if (AxisCoordinate(points[static_cast<size_t>(v)], axis) != value) return false;
    return true;
  };
  // Per triangle: the patch it was taken into (0 none), and whether a new one replaces it.
  std::vector<int> patchOf(corners.size(), 0);
  std::vector<char> replaced(corners.size(), 0);
  std::vector<std::array<int, 3>> added;
  int patches = 0;
  for (int t = 0; t < triangles.GetSize(); ++t) {
    if (patchOf[static_cast<size_t>(t)] != 0 || !triangles[t].IsDegenerate()) continue;
    const CPoint3D& first = points[static_cast<size_t>(corners[static_cast<size_t>(t)][0])];
    int axis = 0;
    while (axis < 3 && !inPlane(t, axis, AxisCoordinate(first, axis))) ++axis;
    if (axis == 3) continue;
    const double value = AxisCoordinate(first, axis);
    const int id = ++patches;
    std::vector<int> patch{t};
    patchOf[static_cast<size_t>(t)] = id;
    for (size_t i = 0; i < patch.size(); ++i)
      for (size_t k = 0; k < 3; ++k) {
        const int u = across(patch[i], k);
        if (patchOf[static_cast<size_t>(u)] == 0 && inPlane(u, axis, value)) {
          patchOf[static_cast<size_t>(u)] = id;
          patch.push_back(u);
        }
      }
    // The border: the runs whose other side lies outside the patch, one leaving each corner.
    std::unordered_map<int, int> next;
    std::vector<int> inner;
    bool disk = true;
    size_t edges = 0;
    for (int u : patch)
      for (size_t k = 0; k < 3; ++k) {
        const auto& c = corners[static_cast<size_t>(u)];
        if (patchOf[static_cast<size_t>(across(u, k))] == id) {
          ++edges;
          continue;
        }
        edges += 2;
        disk = disk && next.emplace(c[k], c[(k + 1) % 3]).second;
      }
    if (!disk || next.size() > kMostPatchBorder) continue;
    std::vector<int> loop{next.begin()->first};
    while (loop.size() <= next.size()) {
      const int v = next.at(loop.back());
      if (v == loop.front()) break;
      loop.push_back(v);
    }
    std::vector<int> patchCorners;
    for (int u : patch)
      for (int v : corners[static_cast<size_t>(u)]) patchCorners.push_back(v);
    std::sort(patchCorners.begin(), patchCorners.end());
    patchCorners.erase(std::unique(patchCorners.begin(), patchCorners.end()), patchCorners.end());
    // One loop round a disk: V - E + F = 1.
    const long long euler = static_cast<long long>(patchCorners.size()) - static_cast<long long>(edges / 2) +
                            static_cast<long long>(patch.size());
    if (loop.size() != next.size() || euler != 1) continue;
    // The facing along the axis the patch's triangles share; one that faces neither way has none.
    int facing = 0;
    for (int u : patch) {
      const auto& c = corners[static_cast<size_t>(u)];
      const int o = Orient2DAlong(points[static_cast<size_t>(c[0])], points[static_cast<size_t>(c[1])],
                                  points[static_cast<size_t>(c[2])], axis);
      if (o != 0 && facing == 0) facing = o;
      if (o != 0 && o != facing) facing = 2;
    }
    if (facing != 1 && facing != -1) continue;
    std::vector<std::array<int, 3>> made;
    if (!TriangulateLoop(loop, points, axis, facing, made)) continue;
    // Fewer degenerate triangles than the patch held (a few are left where corners of the border
    // lie close together on a line), and no new edge the surface runs outside the patch.
    int degenerate = 0;
    for (int u : patch) degenerate += triangles[u].IsDegenerate() ? 1 : 0;
    bool proper = true;
    for (const auto& c : made) {
      CTriangle3D n;
      for (size_t k = 0; k < 3; ++k) {
        const CPoint3D& p = points[static_cast<size_t>(c[k])];
        n.vertex[k] = CPointXYZ{p.x, p.y, p.z};
      }
      degenerate -= n.IsDegenerate() ? 1 : 0;
      // A new edge the surface runs outside the patch would join it a third time.
      for (size_t k = 0; k < 3 && proper; ++k) {
        const int u = c[k], v = c[(k + 1) % 3];
        if (next.at(u) == v) continue;
        for (const uint64_t key : {PairKey(u, v), PairKey(v, u)}) {
          const auto run = runs.find(key);
          proper = proper && (run == runs.end() || patchOf[static_cast<size_t>(run->second)] == id);
        }
      }
    }
    if (!proper || degenerate <= 0) continue;
    for (int u : patch) replaced[static_cast<size_t>(u)] = 1;
    added.insert(added.end(), made.begin(), made.end());
  }
  if (added.empty()) return false;
  CTriangleArray out;
  out.Reserve(triangles.GetSize());
  for (int t = 0; t < triangles.GetSize(); ++t)
    if (!replaced[static_cast<size_t>(t)]) {
      const CTriangle3D& old = triangles[t];
      out.Add(CPoint3D(old.vertex[0].x, old.vertex[0].y, old.vertex[0].z),
              CPoint3D(old.vertex[1].x, old.vertex[1].y, old.vertex[1].z),
              CPoint3D(old.vertex[2].x, old.vertex[2].y, old.vertex[2].z));
    }
  for (const auto& c : added)
    out.Add(points[static_cast<size_t>(c[0])], points[static_cast<size_t>(c[1])],
            points[static_cast<size_t>(c[2])]);
  triangles.Swap(out);
  return true;
}

bool SeparateTouchingSheets(CTriangleArray& triangles, double volumeShare, bool fine) {
  CSheetTopology topology;
  const bool built = topology.Build(triangles);
  bool singleFans = built && topology.NumberFans();
  if (singleFans && topology.touchingEdges == 0) return true;
  // Pairs of triangles lying on each other facing opposite ways go first: nothing pairs them
  // with the sheets around.
  CTriangleArray separated;
  separated.Assign(triangles);
  if (RemoveReversedPairs(separated)) {
    topology = CSheetTopology();
    if (!topology.Build(separated)) return false;
    singleFans = topology.NumberFans();
  } else if (!built) {
    return false;
  }
  if (singleFans && topology.touchingEdges != 0) {
    // Edges run more than twice whose ends have one fan each: their midpoints have several.
    SplitTouchingEdges(separated, topology);
    topology = CSheetTopology();
    if (!topology.Build(separated)) return false;
    singleFans = topology.NumberFans();
  }
  if (singleFans) {
    if (topology.touchingEdges != 0) return false;
    triangles.Swap(separated);
    return true;
  }
  // The angle-weighted normal of every further fan; its corners move against it.
  const std::vector<int>& corner = topology.corner;
  auto at = [&](int h) -> const CPoint3D& {
    return topology.points[static_cast<size_t>(corner[static_cast<size_t>(h)])];
  };
  struct CFanKey {
    int vertex, fan;
  };
  std::vector<int> copyOf(corner.size(), -1);
  std::vector<CPoint3D> normals;
  std::vector<CFanKey> keys;
  {
    CFlatMap<uint64_t, int, CEdgeHash> index(16);
    for (size_t h = 0; h < corner.size(); ++h) {
      if (topology.fan[h] == 0) continue;
      bool added = false;
      const int n =
          index.Insert(PairKey(corner[h], topology.fan[h]), static_cast<int>(normals.size()), added);
      if (added) normals.emplace_back(), keys.push_back({corner[h], topology.fan[h]});
      copyOf[h] = n;
      const int hi = static_cast<int>(h);
      const CPoint3D e1 = at(NextOf(hi)) - at(hi), e2 = at(PreviousOf(hi)) - at(hi);
      CPoint3D n3 = AreaVector(at(hi), at(NextOf(hi)), at(PreviousOf(hi)));
      Normalize3D(n3);
      const double angle = std::atan2(Length3D(AreaVector(CPoint3D(), e1, e2)), Dot3D(e1, e2));
      CPoint3D& sum = normals[static_cast<size_t>(n)];
      sum = sum + Scale3D(n3, angle);
    }
  }
  // Each fan's corner moves against its normal first; where the moved sheets still meet (a fan
  // around a hollow touching a face, whose normal points out of the solid's side), those fans at
  // that corner move along it instead.
  std::vector<CPoint3D> corners;
  std::vector<int> cornerOf(normals.size());
  std::vector<int> cornerAt(topology.points.size(), -1);
  for (size_t n = 0; n < normals.size(); ++n) {
    int& k = cornerAt[static_cast<size_t>(keys[n].vertex)];
    if (k < 0) {
      k = static_cast<int>(corners.size());
      corners.push_back(topology.points[static_cast<size_t>(keys[n].vertex)]);
    }
    cornerOf[n] = k;
    if (Length3D(normals[n]) <= 0.0) return false;
    Normalize3D(normals[n]);
  }
  std::vector<double> side(normals.size(), -1.0);
  std::vector<CPoint3D> places(normals.size());
  // Only the strips around the moved corners turn where that works; the whole fans otherwise.
  // Either way the volume may move by no more than its share.
  const double volume = EnclosedVolume(triangles);
  CTriangleArray moved;
  std::vector<char> changed;
  for (int attempt = 0; attempt < 2; ++attempt) {
    for (size_t n = 0; n < normals.size(); ++n) {
      const CPoint3D& p = corners[static_cast<size_t>(cornerOf[n])];
      places[n] = p + Scale3D(normals[n], side[n] * SeparationStep(p, fine));
    }
    std::vector<int> meeting;
    for (bool local : {true, false}) {
      if (!MoveFans(separated, topology, copyOf, places, local, fine, moved, changed) ||
          !IsClosedManifold(moved))
        continue;
      if (std::fabs(EnclosedVolume(moved) - volume) > volumeShare * std::fabs(volume)) continue;
      const std::vector<int> met = CornersWhereSheetsMeet(moved, changed, corners, fine);
      if (met.empty()) {
        triangles.Swap(moved);
        return true;
      }
      if (meeting.empty()) meeting = met;
    }
    if (meeting.empty()) return false;
    for (size_t n = 0; n < normals.size(); ++n)
      if (std::find(meeting.begin(), meeting.end(), cornerOf[n]) != meeting.end()) side[n] = -side[n];
  }
  return false;
}

}  // namespace mesh
