// The pieces of the mesh booleans: every near working triangle is cut by the planes of the other
// operand's triangles that cross it (by the edge planes of those lying in its plane), so that no
// piece crosses the other surface; each piece is then kept or dropped by where it lies, and the
// kept pieces are welded into one closed surface.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

#include "mesh/BoxGrid.h"
#include "mesh/MeshBoolean.h"
#include "mesh/MeshGrow.h"
#include "mesh/MeshSheets.h"
#include "mesh/MeshStitch.h"
#include "mesh/Predicates.h"
#include "mesh/SolidLocator.h"
#include "mesh/SurfaceMaps.h"

namespace {
using CPolygon = mesh::CStitchPolygon;

// Points within this distance of a plane lie on it, and corners closer than it are one vertex.
constexpr double kPointTolerance = mesh::kWeldTolerance;
// The widest weld of the pieces, in point tolerances.
constexpr int kWidestWeld = 4;
// The sine of the angle below which two crossing triangles' planes graze each other.
constexpr double kGrazingSine = 1e-3;
// Coordinates of B this close to a coordinate of A on the same axis are moved onto it.
constexpr double kSnapTolerance = 5e-7;
// A face lies square to an axis, or along it, when its normal leans off by at most this slope.
constexpr double kSquareSlope = 1e-6;
// When asked, a corner of B this far from a corner of A, relative to the operands' extent, is
// moved onto it when no other corner of A lies within kLoneReach of those reaches, and the move
// leaves its triangles in place: no triangle shrinks below kKeptArea of its area or turns by more
// than kTurn.
constexpr double kNearCorner = 2e-6;
constexpr double kLoneReach = 4;
constexpr double kKeptArea = 0.5;
constexpr double kTurn = 1e-3;

// Surfaces of this many triangles free lists of several MiB between phases, which the heap keeps
// once it has raised its mapping threshold: they are given back to the system. Smaller ones free
// too little for that to pay for the walk over the heap and the pages faulted in again.
bool IsLarge(size_t triangles) { return triangles >= (size_t{1} << 18); }

struct CCutPlane {
  CPoint3D n;  // unit normal
  double d = 0.0;
  double Distance(const CPoint3D& p) const { return Dot3D(n, p) + d; }
};

CCutPlane PlaneThrough(const CPoint3D& p, CPoint3D n) {
  Normalize3D(n);
  return {n, -Dot3D(n, p)};
}

CPoint3D NormalOf(const CTriangle3D& t) {
  CPoint3D n;
  Cross3D(n, t.vertex[1] - t.vertex[0], t.vertex[2] - t.vertex[0]);
  return n;
}

// Side of an original corner: the exact orientation, folded onto the plane within the tolerance.
int CornerSide(const CTriangle3D& u, const CCutPlane& plane, const CPoint3D& p) {
  const int s = mesh::Orient3D(u.vertex[0], u.vertex[1], u.vertex[2], p);
  if (s == 0 || std::fabs(plane.Distance(p)) <= kPointTolerance) return 0;
  return s;
}

int PointSide(const CCutPlane& plane, const CPoint3D& p) {
  const double d = plane.Distance(p);
  return d > kPointTolerance ? 1 : (d < -kPointTolerance ? -1 : 0);
}

bool Same(const CPoint3D& a, const CPoint3D& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

bool LexLess(const CPoint3D& a, const CPoint3D& b) {
  if (a.x != b.x) return a.x < b.x;
  if (a.y != b.y) return a.y < b.y;
  return a.z < b.z;
}

// Where edge a-b crosses the plane, the same point whichever way the edge is given.
CPoint3D Crossing(const CCutPlane& plane, CPoint3D a, CPoint3D b) {
  if (LexLess(b, a)) std::swap(a, b);
  const double da = plane.Distance(a), db = plane.Distance(b);
  const double t = da / (da - db);
  return a + Scale3D(b - a, t);
}

// The box of a polygon's corners.
CBox3D BoxOf(const CPolygon& polygon) {
  CBox3D b(1e300, -1e300, 1e300, -1e300, 1e300, -1e300);
  for (const CPoint3D& p : polygon) {
    b.xMin = std::min(b.xMin, p.x), b.yMin = std::min(b.yMin, p.y), b.zMin = std::min(b.zMin, p.z);
    b.xMax = std::max(b.xMax, p.x), b.yMax = std::max(b.yMax, p.y), b.zMax = std::max(b.zMax, p.z);
  }
  return b;
}

// The polygon's box comes within the point tolerance of box.
bool Reaches(const CBox3D& b, const CBox3D& box) {
  const double t = kPointTolerance;
  return b.xMin <= box.xMax + t && b.xMax >= box.xMin - t && b.yMin <= box.yMax + t &&
         b.yMax >= box.yMin - t && b.zMin <= box.zMax + t && b.zMax >= box.zMin - t;
}

// What an edge of a piece lies on: an edge of the triangle being cut (its first corner), the
// plane of a triangle of the other operand, or an edge plane of one lying in the same plane.
struct CSupport {
  enum Kind : int8_t { kOwnEdge, kFace, kFaceEdge };
  Kind kind = kOwnEdge;
  int8_t edge = 0;
  int index = -1;  // of the other operand's triangle
};

// A piece of a cut triangle: its corners and, for each edge from corner k to k + 1, its support.
struct CPiece {
  CPolygon corners;
  std::vector<CSupport> edges;
  CBox3D box;  // of the corners
};

// The pieces of one triangle in order, linked so that a cut replaces a piece by its two parts in
// place: the pieces a cut leaves whole are not moved.
struct CPieceList {
  std::vector<CPiece> items;
  std::vector<int> next;  // the piece after each, -1 after the last
  int head = -1;
  int count = 0;

  void Reset(CPiece first) {
    items.clear();
    next.clear();
    items.push_back(std::move(first));
    next.push_back(-1);
    head = 0;
    count = 1;
  }
  template <class Visit>
  void ForEach(Visit visit) const {
    for (int k = head; k >= 0; k = next[static_cast<size_t>(k)]) visit(items[static_cast<size_t>(k)]);
  }
};

// A cutting plane and what it comes from. A face of the other operand crosses the triangle only
// along its chord in the triangle's plane: from - to along `along` (the line of the two planes).
// A piece whose own chord on the plane stays clear of that span by the margin has no point of the
// other surface inside it, and is left whole.
struct CCutter {
  CCutPlane plane;
  CSupport support;
  CPoint3D along;
  double from = -HUGE_VAL;
  double to = HUGE_VAL;
};

// How far a piece's chord must stay from the other face's span to be left uncut.
constexpr double kSpanMargin = 64 * kPointTolerance;

// Orders the ends of a segment, so that both operands see one segment the same way.
void Order(CPoint3D& a, CPoint3D& b) {
  if (LexLess(b, a)) std::swap(a, b);
}

// The point of line a-b nearest to line c-d, the two segments taken in a fixed order; false for
// parallel lines.
bool LineLinePoint(CPoint3D a, CPoint3D b, CPoint3D c, CPoint3D d, CPoint3D& point) {
  Order(a, b);
  Order(c, d);
  if (LexLess(c, a) || (Same(c, a) && LexLess(d, b))) std::swap(a, c), std::swap(b, d);
  const CPoint3D u = b - a, v = d - c, w = a - c;
  const double uu = Dot3D(u, u), uv = Dot3D(u, v), vv = Dot3D(v, v), uw = Dot3D(u, w), vw = Dot3D(v, w);
  const double denominator = uu * vv - uv * uv;
  if (!(denominator > 1e-12 * uu * vv)) return false;
  point = a + Scale3D(u, (uv * vw - vv * uw) / denominator);
  return true;
}

// Distance of p from the line through a and b.
double LineDistance(const CPoint3D& p, const CPoint3D& a, const CPoint3D& b) {
  const CPoint3D d = b - a;
  CPoint3D n;
  Cross3D(n, p - a, d);
  const double length = Length3D(d);
  return length > 0.0 ? Length3D(n) / length : p.Distance(a);
}

// Where edge a-b of one operand passes through triangle f of the other: an end of the edge
// lying on f's plane, or a corner of f lying on the edge next to the crossing, is that point
// itself; otherwise the crossing with the plane.
CPoint3D EdgeThroughFace(const CPoint3D& a, const CPoint3D& b, const CTriangle3D& f, const CCutPlane& plane) {
  for (const CPoint3D& v : {a, b})
    if (std::fabs(plane.Distance(v)) <= kPointTolerance) return v;
  const CPoint3D x = Crossing(plane, a, b);
  for (const CPointXYZ& v : f.vertex)
    if (LineDistance(v, a, b) <= kPointTolerance && v.Distance(x) <= 8 * kPointTolerance) return v;
  return x;
}

// Cuts the pieces of one triangle of an operand by the planes of the other operand's triangles.
// A corner made where a piece's edge crosses a plane is computed from the features it comes from
// (an edge of one operand and a triangle of the other, or two edges lying in one plane), never
// from the piece's own corners, so that both operands construct it with the same bits and the
// welding pairs it by identity.
class CTriangleCutter {
 public:
  CTriangleCutter(const CTriangle3D& t, const CCutPlane& planeT, const CTriangleArray& other)
      : m_t(t), m_planeT(planeT), m_other(other) {}

  // Cuts the pieces that reach the box (that of the triangle whose plane this is: only those can
  // cross the triangle) by the cutter; corners on the plane go to both sides.
  void Cut(CPieceList& pieces, const CCutter& cutter, const CBox3D& reach) const;

 private:
  void EdgeOf(const CSupport& s, CPoint3D& a, CPoint3D& b) const {
    const CTriangle3D& u = s.kind == CSupport::kOwnEdge ? m_t : m_other[s.index];
    a = u.vertex[s.edge];
    b = u.vertex[(s.edge + 1) % 3];
  }
  CPoint3D Construct(const CSupport& along, const CCutter& cutter, const CPoint3D& p,
                     const CPoint3D& q) const;
  // The chord the cutter's plane makes in the polygon (whose corners' sides are in m_sides)
  // comes within the margin of the cutter's span.
  bool ChordMeetsSpan(const CPolygon& polygon, const CCutter& cutter) const;

  const CTriangle3D& m_t;
  CCutPlane m_planeT;
  const CTriangleArray& m_other;
  mutable std::vector<int> m_sides;
};

CPoint3D CTriangleCutter::Construct(const CSupport& along, const CCutter& cutter, const CPoint3D& p,
                                    const CPoint3D& q) const {
  const CSupport& by = cutter.support;
  if (along.kind == CSupport::kOwnEdge && by.kind == CSupport::kFace) {
    // An edge of this operand through a triangle of the other.
    CPoint3D a, b;
    EdgeOf(along, a, b);
    return EdgeThroughFace(a, b, m_other[by.index], cutter.plane);
  }
  if (along.kind == CSupport::kFace && by.kind == CSupport::kFace) {
    // Two triangles of the other operand meet this triangle's plane: where they share an edge,
    // the point is that edge through this triangle.
    const CTriangle3D& f = m_other[along.index];
    const CTriangle3D& g = m_other[by.index];
    CPoint3D shared[3];
    int count = 0;
    for (const CPointXYZ& v : f.vertex)
      if (Same(v, g.vertex[0]) || Same(v, g.vertex[1]) || Same(v, g.vertex[2])) shared[count++] = v;
    if (count == 2) return EdgeThroughFace(shared[0], shared[1], m_t, m_planeT);
    if (count == 1 && std::fabs(m_planeT.Distance(shared[0])) <= kPointTolerance) return shared[0];
  }
  if ((along.kind == CSupport::kOwnEdge && by.kind == CSupport::kFaceEdge) ||
      (along.kind == CSupport::kFaceEdge && by.kind == CSupport::kFaceEdge)) {
    // Two edges lying in one plane.
    CPoint3D a, b, c, d, point;
    EdgeOf(along, a, b);
    EdgeOf(by, c, d);
    if (along.kind == CSupport::kFaceEdge) {
      for (const CPoint3D& v : {a, b})
        if (Same(v, c) || Same(v, d)) return v;
    }
    if (LineLinePoint(a, b, c, d, point)) return point;
  }
  return Crossing(cutter.plane, p, q);
}

bool CTriangleCutter::ChordMeetsSpan(const CPolygon& polygon, const CCutter& cutter) const {
  if (!(cutter.to - cutter.from < HUGE_VAL)) return true;
  double lo = HUGE_VAL, hi = -HUGE_VAL;
  const size_t n = polygon.size();
  for (size_t k = 0; k < n; ++k) {
    const size_t j = (k + 1) % n;
    double at = 0.0;
    if (m_sides[k] == 0)
      at = Dot3D(cutter.along, polygon[k]);
    else if (m_sides[k] * m_sides[j] < 0)
      at = Dot3D(cutter.along, Crossing(cutter.plane, polygon[k], polygon[j]));
    else
      continue;
    lo = std::min(lo, at), hi = std::max(hi, at);
  }
  return hi >= cutter.from - kSpanMargin && lo <= cutter.to + kSpanMargin;
}

void CTriangleCutter::Cut(CPieceList& pieces, const CCutter& cutter, const CBox3D& reach) const {
  std::vector<int>& next = pieces.next;
  const bool several = pieces.count > 1;
  int previous = -1;
  auto link = [&](int from, int to) {
    if (from < 0)
      pieces.head = to;
    else
      next[static_cast<size_t>(from)] = to;
  };
  for (int index = pieces.head; index >= 0;) {
    const size_t at = static_cast<size_t>(index);
    const int after = next[at];
    const CPiece& piece = pieces.items[at];
    const CPolygon& polygon = piece.corners;
    if (several && !Reaches(piece.box, reach)) {
      previous = index, index = after;
      continue;
    }
    const size_t n = polygon.size();
    m_sides.resize(n);
    bool front = false, back = false;
    for (size_t k = 0; k < n; ++k) {
      m_sides[k] = PointSide(cutter.plane, polygon[k]);
      front = front || m_sides[k] > 0;
      back = back || m_sides[k] < 0;
    }
    if (!front || !back || !ChordMeetsSpan(polygon, cutter)) {
      previous = index, index = after;
      continue;
    }
    // Each corner goes with the support of the edge that leaves it on its side: the piece's own
    // edge while that edge runs on into the side, the cut otherwise.
    CPiece f, b;
    auto add = [](CPiece& to, const CPoint3D& p, const CSupport& s) {
      to.corners.push_back(p);
      to.edges.push_back(s);
    };
    const std::vector<int>& sides = m_sides;
    for (size_t k = 0; k < n; ++k) {
      const size_t j = (k + 1) % n;
      const CSupport& own = piece.edges[k];
      if (sides[k] >= 0) add(f, polygon[k], sides[k] > 0 || sides[j] >= 0 ? own : cutter.support);
      if (sides[k] <= 0) add(b, polygon[k], sides[k] < 0 || sides[j] <= 0 ? own : cutter.support);
      if (sides[k] * sides[j] < 0) {
        const CPoint3D x = Construct(own, cutter, polygon[k], polygon[j]);
        add(f, x, sides[k] > 0 ? cutter.support : own);
        add(b, x, sides[k] < 0 ? cutter.support : own);
      }
    }
    // The front part takes the piece's place, the back part follows it.
    int last = previous;
    bool placed = false;
    for (CPiece* part : {&f, &b}) {
      if (part->corners.size() < 3) continue;
      part->box = BoxOf(part->corners);
      int slot = index;
      if (placed) {
        slot = static_cast<int>(pieces.items.size());
        pieces.items.push_back(std::move(*part));
        next.push_back(-1);
      } else {
        pieces.items[at] = std::move(*part);
      }
      placed = true;
      link(last, slot);
      last = slot;
      ++pieces.count;
    }
    --pieces.count;
    link(last, after);
    previous = last, index = after;
  }
}

CPoint3D Centre(const CPoint3D* corners, size_t count) {
  CPoint3D c;
  for (size_t k = 0; k < count; ++k) c = c + corners[k];
  return Scale3D(c, 1.0 / static_cast<double>(count));
}

// The cutter of face u (index j of the other operand) crossing a triangle of plane planeT, whose
// sides u's corners have (r): u's span is the chord it makes in t's plane, along the line of both.
CCutter FaceCutter(const CCutPlane& planeT, const CTriangle3D& u, const CCutPlane& planeU, const int r[3],
                   int j) {
  const CCutter whole{planeU, {CSupport::kFace, 0, j}, CPoint3D(), -HUGE_VAL, HUGE_VAL};
  CCutter cutter{planeU, whole.support, CPoint3D(), HUGE_VAL, -HUGE_VAL};
  Cross3D(cutter.along, planeT.n, planeU.n);
  if (Length3D(cutter.along) < 1e-9) return whole;
  Normalize3D(cutter.along);
  auto widen = [&](const CPoint3D& p) {
    const double at = Dot3D(cutter.along, p);
    cutter.from = std::min(cutter.from, at), cutter.to = std::max(cutter.to, at);
  };
  for (int k = 0; k < 3; ++k) {
    const int next = (k + 1) % 3;
    if (r[k] == 0) widen(u.vertex[k]);
    if (r[k] * r[next] < 0) widen(Crossing(planeT, u.vertex[k], u.vertex[next]));
  }
  return cutter.from > cutter.to ? whole : cutter;
}

// The stretch of the line where two triangles' planes meet that triangle x covers, as positions
// along dir: its corners on the other plane and its edges' crossings with that plane.
bool Stretch(const CTriangle3D& x, const CCutPlane& other, const CPoint3D& dir, double& lo, double& hi) {
  lo = 1e300, hi = -1e300;
  double d[3];
  for (int k = 0; k < 3; ++k) d[k] = other.Distance(x.vertex[k]);
  auto include = [&](const CPoint3D& p) {
    const double at = Dot3D(dir, p);
    lo = std::min(lo, at), hi = std::max(hi, at);
  };
  for (int k = 0; k < 3; ++k) {
    const int j = (k + 1) % 3;
    if (std::fabs(d[k]) <= kPointTolerance) include(x.vertex[k]);
    if ((d[k] > kPointTolerance && d[j] < -kPointTolerance) ||
        (d[k] < -kPointTolerance && d[j] > kPointTolerance))
      include(Crossing(other, x.vertex[k], x.vertex[j]));
  }
  return lo <= hi;
}

// Triangle a of A and triangle b of B, each reaching the other's plane, also meet (or come within
// a few point tolerances of meeting) on the line where their planes cross. The plane of a triangle
// that passes by another cuts it where the other surface is not; where that surface bends by less
// than the tolerances across the edge next to it, such a cut lands a few tolerances from the true
// crossing on the neighbour's plane and leaves a sliver that the welding cannot close. Asked with
// A's triangle first from either side, so both operands decide alike; planes too near parallel
// for a stable line are taken to meet.
bool Meet(const CTriangle3D& a, const CCutPlane& planeA, const CTriangle3D& b, const CCutPlane& planeB) {
  CPoint3D dir;
  Cross3D(dir, planeA.n, planeB.n);
  const double length = Length3D(dir);
  if (!(length > 1e-2)) return true;
  dir = Scale3D(dir, 1.0 / length);
  double a0 = 0, a1 = 0, b0 = 0, b1 = 0;
  if (!Stretch(a, planeB, dir, a0, a1) || !Stretch(b, planeA, dir, b0, b1)) return true;
  constexpr double kMargin = 16 * kPointTolerance;
  return a0 <= b1 + kMargin && b0 <= a1 + kMargin;
}

// The inward edge planes of u.
void EdgePlanes(const CTriangle3D& u, CCutPlane planes[3]) {
  const CPoint3D n = NormalOf(u);
  for (int k = 0; k < 3; ++k) {
    CPoint3D m;
    Cross3D(m, n, u.vertex[(k + 1) % 3] - u.vertex[k]);
    planes[k] = PlaneThrough(u.vertex[k], m);
  }
}

// Whether triangle p moved to q stays in place: it keeps most of its area, faces the same way
// and turns by a small angle at most.
bool KeepsItsPlace(const CPoint3D p[3], const CPoint3D q[3]) {
  CPoint3D before, after, turn;
  Cross3D(before, p[1] - p[0], p[2] - p[0]);
  Cross3D(after, q[1] - q[0], q[2] - q[0]);
  Cross3D(turn, before, after);
  const double a0 = Length3D(before), a1 = Length3D(after);
  return a0 > 0 && a1 >= kKeptArea * a0 && Dot3D(before, after) > 0 && Length3D(turn) <= kTurn * a0 * a1;
}

// Adds the volume triangle p sweeps on its way to q in front of its face and behind it, at most:
// its area times the mean of its corners' moves that way across its plane.
void AddSweep(const CPoint3D p[3], const CPoint3D q[3], double& front, double& back) {
  CPoint3D n;
  Cross3D(n, p[1] - p[0], p[2] - p[0]);
  for (int c = 0; c < 3; ++c) {
    const double across = Dot3D(n, q[c] - p[c]) / 6;
    (across > 0 ? front : back) += std::fabs(across);
  }
}

// Moves every corner of b closer to a corner of a than a float's rounding at that size could
// move it onto that corner, with nearCorners also a corner a little farther from a lone corner of
// a onto it where its triangles stay in place, then every coordinate of b within the snap
// tolerance of a coordinate of a on the same axis onto that coordinate: faces and corners a float
// round trip or a small turn or shift moved apart meet again. Answers the volume the farther
// moves may sweep on one side of b's surface, the larger of the two sides, none when no corner
// moved so. A boolean with b changes by no more: what b gains and what it loses count against
// each other. every, when given, takes the same for all the moves.
std::optional<double> SnapOnto(const CTriangleArray& a, CTriangleArray& b, bool nearCorners, double* every) {
  const CBox3D box = a.GetBox();
  const double extent = box.LargestMagnitude();
  const double radius = std::max(kSnapTolerance, 2e-7 * extent);
  const double nearCorner = nearCorners ? std::max(radius, kNearCorner * extent) : radius;
  // Without the wider moves only the radius is searched, in cells four radii wide.
  const double reach = nearCorners ? kLoneReach * nearCorner : radius;
  // Corners with their cell keys, in the order of a.
  mesh::CSurfaceList<std::pair<uint64_t, CPointXYZ>> cells;
  auto cellKey = [&](int64_t x, int64_t y, int64_t z) {
    return (static_cast<uint64_t>(x) * 73856093u) ^ (static_cast<uint64_t>(y) * 19349663u) ^
           (static_cast<uint64_t>(z) * 83492791u);
  };
  const double cell = nearCorners ? reach : 4 * radius;
  auto cellOf = [&](double v) { return static_cast<int64_t>(std::floor(v / cell)); };
  // Only what lies within reach of b can take a corner or a coordinate of b: a coordinate of a
  // counts on its own axis wherever the rest of its corner lies, only within reach of a coordinate
  // of b on that axis (b's corners may first have moved by the radius); a corner only near b's box.
  const CBox3D boxB = b.GetBox();
  const double lo[3] = {boxB.xMin, boxB.yMin, boxB.zMin}, hi[3] = {boxB.xMax, boxB.yMax, boxB.zMax};
  auto within = [&](double c, int axis, double reach) {
    return c >= lo[axis] - reach && c <= hi[axis] + reach;
  };
  // One axis at a time, each list cut down to its distinct values before the next is gathered.
  mesh::CSurfaceList<double> coordinatesB[3];
  for (int axis = 0; axis < 3; ++axis) {
    mesh::CSurfaceList<double>& v = coordinatesB[axis];
    v.reserve(3 * static_cast<size_t>(b.GetSize()));
    for (int i = 0; i < b.GetSize(); ++i)
      for (const CPointXYZ& p : b[i].vertex) v.push_back(axis == 0 ? p.x : (axis == 1 ? p.y : p.z));
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    v.shrink_to_fit();
  }
  auto nearB = [&](double c, int axis, double reach) {
    if (!within(c, axis, reach)) return false;
    const mesh::CSurfaceList<double>& v = coordinatesB[axis];
    const auto it = std::lower_bound(v.begin(), v.end(), c - reach);
    return it != v.end() && *it <= c + reach;
  };
  std::vector<double> values[3];
  // Each corner within reach once, from its first triangle on: its other triangles add nothing.
  // The map starts small and grows with the corners near b, which are often few.
  const double valueReach = radius + kSnapTolerance;
  {
    mesh::CFlatMap<mesh::CExactKey, int, mesh::CExactHash> seen(16);
    for (int i = 0; i < a.GetSize(); ++i)
      for (const CPointXYZ& p : a[i].vertex) {
        const bool reaches[3] = {nearB(p.x, 0, valueReach), nearB(p.y, 1, valueReach),
                                 nearB(p.z, 2, valueReach)};
        if (!reaches[0] && !reaches[1] && !reaches[2]) continue;
        bool added = false;
        const int first =
            seen.Insert(mesh::CExactKey::Of(p), 3 * i + static_cast<int>(&p - a[i].vertex), added);
        if (!added && std::memcmp(&a[first / 3].vertex[first % 3], &p, sizeof p) == 0) continue;
        const double c[3] = {p.x, p.y, p.z};
        for (int axis = 0; axis < 3; ++axis)
          if (reaches[axis]) values[axis].push_back(c[axis]);
        if (within(p.x, 0, reach) && within(p.y, 1, reach) && within(p.z, 2, reach))
          cells.emplace_back(cellKey(cellOf(p.x), cellOf(p.y), cellOf(p.z)), p);
      }
  }
  for (auto& v : coordinatesB) mesh::CSurfaceList<double>().swap(v);
  // The corners grouped by a hash of their keys, each group in the order of a.
  const size_t buckets = mesh::SlotsFor(cells.size());
  auto bucketOf = [&](uint64_t key) { return mesh::MixedSlot(key, buckets - 1); };
  mesh::CSurfaceList<uint32_t> first(buckets + 1, 0);
  for (const auto& entry : cells) ++first[bucketOf(entry.first) + 1];
  for (size_t k = 1; k <= buckets; ++k) first[k] += first[k - 1];
  mesh::CSurfaceList<std::pair<uint64_t, CPointXYZ>> grouped(cells.size());
  {
    mesh::CSurfaceList<uint32_t> fill(first.begin(), first.end() - 1);
    for (const auto& entry : cells) grouped[fill[bucketOf(entry.first)]++] = entry;
  }
  mesh::CSurfaceList<std::pair<uint64_t, CPointXYZ>>().swap(cells);
  for (auto& v : values) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    v.shrink_to_fit();
  }
  // Moves p onto the nearest corner of a within the radius, or within nearCorner when asked and
  // no other corner of a lies within reach; tells whether it took the wider move.
  auto snapCorner = [&](CPointXYZ& p, bool wide) {
    const double span = wide ? reach : radius;
    double best = HUGE_VAL, second = HUGE_VAL;
    CPointXYZ to = p;
    for (int64_t z = cellOf(p.z - span); z <= cellOf(p.z + span); ++z)
      for (int64_t y = cellOf(p.y - span); y <= cellOf(p.y + span); ++y)
        for (int64_t x = cellOf(p.x - span); x <= cellOf(p.x + span); ++x) {
          const uint64_t key = cellKey(x, y, z);
          const size_t bucket = bucketOf(key);
          for (uint32_t k = first[bucket]; k < first[bucket + 1]; ++k) {
            if (grouped[k].first != key) continue;
            const CPointXYZ& q = grouped[k].second;
            const double d = q.Distance(p);
            // Cells and corners are visited in a fixed order, so ties always go the same way.
            if (d < best) {
              if (!Same(q, to)) second = best;
              best = d, to = q;
            } else if (d < second && !Same(q, to)) {
              second = d;
            }
          }
        }
    if (best < radius) {
      p = to;
      return false;
    }
    if (!wide || best >= nearCorner || second <= reach) return false;
    p = to;
    return true;
  };
  auto snap = [&](double& c, const std::vector<double>& v) { c = mesh::NearestWithin(c, v, kSnapTolerance); };
  // Axis k is one a corner may move along by itself when every triangle at it lies square to that
  // axis or along it: a coordinate moved by the snap then moves such a face whole or slides the
  // corner within it. Moving a corner of a slanted face along an axis would tilt the face, and
  // change results whose volumes are as small as the snap (near-coincident curved surfaces).
  auto move = [&](CPointXYZ& p, unsigned axes, bool wide) {
    const bool moved = snapCorner(p, wide);
    if (axes & 1u) snap(p.x, values[0]);
    if (axes & 2u) snap(p.y, values[1]);
    if (axes & 4u) snap(p.z, values[2]);
    return moved;
  };
  auto squareAxes = [](const CTriangle3D& t) {
    const CPoint3D n = NormalOf(t);
    const double length = Length3D(n);
    const double c[3] = {std::fabs(n.x), std::fabs(n.y), std::fabs(n.z)};
    unsigned axes = 0;
    for (int k = 0; k < 3; ++k) {
      const double across = std::hypot(c[(k + 1) % 3], c[(k + 2) % 3]);
      if (c[k] <= kSquareSlope * length || across <= kSquareSlope * length) axes |= 1u << k;
    }
    return axes;
  };
  // A corner of several triangles is moved once, after all its triangles have told along which
  // axes it may move; a corner equal to it but for the sign of a zero is moved on its own. The
  // corners are numbered as they come, each number's axes and target kept beside it.
  mesh::CCornerNumbers from(static_cast<size_t>(b.GetSize()) / 2 + 1);
  mesh::CSurfaceList<unsigned char> axesOf;
  axesOf.reserve(from.points.capacity());
  for (int i = 0; i < b.GetSize(); ++i) {
    const CTriangle3D& t = b[i];
    const unsigned axes = squareAxes(t);
    for (const CPointXYZ& p : t.vertex) {
      bool added = false;
      const size_t k = static_cast<size_t>(from.Number(p, added));
      if (added) axesOf.push_back(7u);
      axesOf[k] = static_cast<unsigned char>(axesOf[k] & axes);
    }
  }
  // The wider moves are marked beside the axes; one that would shift a triangle, or bring two
  // corners of one triangle onto one, is taken back, until every triangle keeps its place.
  constexpr unsigned char kWide = 8u;
  mesh::CSurfaceList<CPointXYZ> to;
  to.reserve(from.points.size());
  bool anyWide = false;
  for (size_t k = 0; k < from.points.size(); ++k) {
    to.push_back(from.points[k]);
    if (move(to.back(), axesOf[k], nearCorners)) axesOf[k] |= kWide, anyWide = true;
  }
  bool changed = anyWide;
  while (changed) {
    changed = false;
    for (int i = 0; i < b.GetSize(); ++i) {
      const CTriangle3D& t = b[i];
      size_t k[3];
      CPoint3D p[3], q[3];
      for (int c = 0; c < 3; ++c) {
        bool added = false;
        k[c] = static_cast<size_t>(from.Number(t.vertex[c], added));
        p[c] = t.vertex[c], q[c] = to[k[c]];
      }
      if (!((axesOf[k[0]] | axesOf[k[1]] | axesOf[k[2]]) & kWide)) continue;
      bool keeps = KeepsItsPlace(p, q);
      for (int c = 0; c < 3 && keeps; ++c) keeps = k[c] == k[(c + 1) % 3] || !Same(q[c], q[(c + 1) % 3]);
      if (keeps) continue;
      for (size_t c : k) {
        if (!(axesOf[c] & kWide)) continue;
        axesOf[c] = static_cast<unsigned char>(axesOf[c] & ~kWide);
        to[c] = from.points[c];
        move(to[c], axesOf[c], false);
        changed = true;
      }
    }
  }
  double front = 0, back = 0, allFront = 0, allBack = 0;
  bool anyMoved = false;
  for (int i = 0; i < b.GetSize(); ++i) {
    CTriangle3D& t = b[i];
    CPoint3D p[3], q[3];
    bool wide = false;
    for (int c = 0; c < 3; ++c) {
      p[c] = t.vertex[c];
      bool added = false;
      const size_t k = static_cast<size_t>(from.Number(t.vertex[c], added));
      const CPointXYZ& first = from.points[k];
      wide = wide || (axesOf[k] & kWide);
      if (std::memcmp(&first, &t.vertex[c], sizeof first) == 0 || (axesOf[k] & kWide))
        t.vertex[c] = to[k];
      else
        move(t.vertex[c], axesOf[k], false);
      q[c] = t.vertex[c];
    }
    if (wide) AddSweep(p, q, front, back), anyMoved = true;
    if (every) AddSweep(p, q, allFront, allBack);
    t.ResetCache();
  }
  if (every) *every = std::max(allFront, allBack);
  if (!anyMoved) return std::nullopt;
  return std::max(front, back);
}
// The classes of the corners of one list's triangles, corners compared by value as CExactKey
// compares them: each slot names the corner that made it, five bytes where a key would take 24.
class CCornerClasses {
 public:
  CCornerClasses(const CTriangleArray& list, size_t expected) : m_list(list) {
    Resize(mesh::SlotsFor(expected));
  }
  // The class of corner k of the triangle at index, 0 when no corner equal to it has one.
  int Find(int index, int k) const { return Find(m_list[index].vertex[k]); }
  // The class of a corner at p, 0 where no corner of the list lies.
  int Find(const CPoint3D& p) const {
    const mesh::CExactKey key = mesh::CExactKey::Of(p);
    for (size_t s = Slot(key); m_refs[s] >= 0; s = (s + 1) & m_mask)
      if (KeyAt(m_refs[s]) == key) return m_classes[s];
    return 0;
  }
  // Gives the corner the class unless a corner equal to it has one.
  void Insert(int index, int k, char cls) {
    if (2 * (m_size + 1) > m_refs.size()) Resize(2 * m_refs.size());
    const mesh::CExactKey key = mesh::CExactKey::Of(m_list[index].vertex[k]);
    size_t s = Slot(key);
    for (; m_refs[s] >= 0; s = (s + 1) & m_mask)
      if (KeyAt(m_refs[s]) == key) return;
    m_refs[s] = 3 * index + k;
    m_classes[s] = cls;
    ++m_size;
  }

 private:
  mesh::CExactKey KeyAt(int32_t ref) const { return mesh::CExactKey::Of(m_list[ref / 3].vertex[ref % 3]); }
  size_t Slot(const mesh::CExactKey& key) const { return mesh::MixedSlot(mesh::CExactHash()(key), m_mask); }
  void Resize(size_t slots) {
    mesh::CSurfaceList<int32_t> refs(slots, -1);
    mesh::CSurfaceList<char> classes(slots, 0);
    refs.swap(m_refs), classes.swap(m_classes);
    m_mask = slots - 1;
    for (size_t s = 0; s < refs.size(); ++s) {
      if (refs[s] < 0) continue;
      size_t t = Slot(KeyAt(refs[s]));
      while (m_refs[t] >= 0) t = (t + 1) & m_mask;
      m_refs[t] = refs[s], m_classes[t] = classes[s];
    }
  }

  const CTriangleArray& m_list;
  mesh::CSurfaceList<int32_t> m_refs;
  mesh::CSurfaceList<char> m_classes;
  size_t m_mask = 0;
  size_t m_size = 0;
};

// The box of a triangle straight from its corners (its own cache would cost a block).
CBox3D BoxOf(const CTriangle3D& t) {
  return CBox3D(t.MinX(), t.MaxX(), t.MinY(), t.MaxY(), t.MinZ(), t.MaxZ());
}
}  // namespace

void CMeshBoolean::SnapOperands(bool nearCorners) {
  m_snapSweep.reset();
  m_nearSnapSweep = 0;
  if (operandA.IsEmpty() || operandB.IsEmpty()) return;
  m_snapSweep = SnapOnto(operandA, operandB, nearCorners, &m_nearSnapSweep);
  operandB.ResetCaches();
}

EMeshStatus CMeshBoolean::SelectPieces(int weldScale, bool passFar, bool meetingOnly) {
  int keepA = 0, keepB = 0;
  switch (operation) {
    case kUnion:
      keepA = 2, keepB = 2;
      break;
    case kSubtract:
      keepA = 2, keepB = 1;
      break;
    case kIntersect:
      keepA = 1, keepB = 1;
      break;
    default:
      return EMeshStatus::unknownOperation;
  }
  crossingPairs = 0;
  coplanarPairs = 0;
  grazingPairs = 0;
  m_pieces = std::make_unique<mesh::CStitchPolygons>();
  mesh::CStitchPolygons& kept = *m_pieces;
  // Room for every triangle as one polygon; cut ones add a few more.
  const size_t polygons = static_cast<size_t>(output.GetSize() + nearA.GetSize() + nearB.GetSize());
  kept.corners.reserve(3 * polygons + static_cast<size_t>(nearA.GetSize() + nearB.GetSize()));
  kept.starts.reserve(polygons + 1);
  kept.passThrough.reserve(polygons);
  {
    // A far triangle sharing no corner with a near one has no neighbour that the cuts change. The
    // near corners are kept as references to the near triangles, not as points.
    auto corners = [&](const CTriangleArray& list) {
      CCornerClasses set(list, passFar ? static_cast<size_t>(list.GetSize()) / 2 + 1 : 1);
      for (int i = 0; i < list.GetSize() && passFar; ++i)
        for (int k = 0; k < 3; ++k) set.Insert(i, k, 1);
      return set;
    };
    const CCornerClasses nearCornersA = corners(nearA), nearCornersB = corners(nearB);
    auto isNear = [&](const CPoint3D& p) { return nearCornersA.Find(p) != 0 || nearCornersB.Find(p) != 0; };
    for (int i = 0; i < output.GetSize(); ++i) {
      const CTriangle3D& t = output[i];
      const bool through = passFar && !isNear(t.vertex[0]) && !isNear(t.vertex[1]) && !isNear(t.vertex[2]);
      kept.AddTriangle(t.vertex[0], t.vertex[1], t.vertex[2], through);
    }
  }
  // The far triangles are among the pieces now.
  output.RemoveAll();
  // Scratch lists of the loop below, kept across its triangles.
  CPieceList pieces;
  // The triangles of the other operand lying in the plane of the one being cut, and their edge
  // planes.
  struct CEdgePlanes {
    CCutPlane plane[3];
  };
  std::vector<int> partners;
  std::vector<CEdgePlanes> partnerEdges;
  // Degeneracy of the near triangles, computed once.
  mesh::CSurfaceList<char> degenerate[2];
  for (int side = 0; side < 2; ++side) {
    const CTriangleArray& list = side == 0 ? nearA : nearB;
    degenerate[side].resize(static_cast<size_t>(list.GetSize()));
    for (int i = 0; i < list.GetSize(); ++i) {
      const CTriangle3D& t = list[i];
      degenerate[side][static_cast<size_t>(i)] = t.HasCoincidentVertices() || t.PeekNormal().IsZero();
    }
  }
  // What the preparation freed does not stay resident under the cut, which holds the most.
  if (IsLarge(static_cast<size_t>(operandA.GetSize()) + static_cast<size_t>(operandB.GetSize())))
    mesh::ReleaseFreeHeapPages();
  for (int side = 0; side < 2; ++side) {
    // With crossings the operands go before the weld, and once A's triangles are cut, only B's
    // near ones are read: B keeps only those, where nearB shows them in the same order.
    if (side == 1 && crossingPairs != 0) operandB.KeepShownBy(nearB);
    const CTriangleArray& x = side == 0 ? nearA : nearB;
    const CTriangleArray& y = side == 0 ? nearB : nearA;
    const mesh::CSurfaceList<char>& degenerateY = degenerate[1 - side];
    const int keep = side == 0 ? keepA : keepB;
    CExactSolidLocator other(side == 0 ? operandB : operandA);
    // The boxes of the other list are made from the corners as the grid and the loop ask for
    // them: no list of them is held.
    CBoxGrid grid(
        y.GetSize(), [&](int j) { return BoxOf(y[j]); }, y.GetBox());
    // The classes of the corners of uncut triangles that meet no triangle of the other operand:
    // two such triangles sharing a corner lie on one side of the other surface, so one ray test
    // serves a whole patch.
    CCornerClasses cornerClass(x, static_cast<size_t>(x.GetSize()) / 2 + 1);
    for (int i = 0; i < x.GetSize(); ++i) {
      const CTriangle3D& t = x[i];
      if (degenerate[side][static_cast<size_t>(i)]) continue;
      const CPoint3D nt = NormalOf(t);
      const CCutPlane planeT = PlaneThrough(t.vertex[0], nt);
      const CBox3D box = BoxOf(t);
      const CTriangleCutter cutter(t, planeT, y);
      // The triangle is one piece until the first cut.
      bool cutAtAll = false;
      auto cut = [&](const CCutter& by, const CBox3D& reach) {
        if (!cutAtAll) {
          CPiece whole;
          whole.corners = {t.vertex[0], t.vertex[1], t.vertex[2]};
          for (int8_t k = 0; k < 3; ++k) whole.edges.push_back({CSupport::kOwnEdge, k, -1});
          whole.box = box;
          pieces.Reset(std::move(whole));
          cutAtAll = true;
        }
        cutter.Cut(pieces, by, reach);
      };
      partners.clear();
      partnerEdges.clear();
      // A corner or an edge lies on the plane of a triangle of the other operand that reaches
      // this triangle's plane: the triangle may touch the other surface without being cut.
      bool touches = false;
      for (int j : grid.Candidates(box)) {
        const CTriangle3D& u = y[j];
        const CBox3D boxU = BoxOf(u);
        if (!box.Overlaps(boxU) || degenerateY[static_cast<size_t>(j)]) continue;
        const CCutPlane planeU = PlaneThrough(u.vertex[0], NormalOf(u));
        int s[3];
        for (int k = 0; k < 3; ++k) s[k] = CornerSide(u, planeU, t.vertex[k]);
        if (s[0] == 0 && s[1] == 0 && s[2] == 0) {
          partners.push_back(j);
          CCutPlane* edges = &partnerEdges.emplace_back().plane[0];
          EdgePlanes(u, edges);
          for (int8_t k = 0; k < 3; ++k)
            cut(CCutter{edges[k], {CSupport::kFaceEdge, k, j}, CPoint3D(), -HUGE_VAL, HUGE_VAL}, boxU);
          ++coplanarPairs;
          ++crossingPairs;
          continue;
        }
        const bool above = s[0] > 0 || s[1] > 0 || s[2] > 0, below = s[0] < 0 || s[1] < 0 || s[2] < 0;
        const bool onPlane = s[0] == 0 || s[1] == 0 || s[2] == 0;
        if ((!above || !below) && (!onPlane || touches)) continue;
        int r[3];
        for (int k = 0; k < 3; ++k) r[k] = CornerSide(t, planeT, u.vertex[k]);
        if ((r[0] > 0 && r[1] > 0 && r[2] > 0) || (r[0] < 0 && r[1] < 0 && r[2] < 0)) continue;
        if (!above || !below) {
          touches = true;
          continue;
        }
        if (meetingOnly && !(side == 0 ? Meet(t, planeT, u, planeU) : Meet(u, planeU, t, planeT))) continue;
        cut(FaceCutter(planeT, u, planeU, r, j), boxU);
        ++crossingPairs;
        CPoint3D across;
        Cross3D(across, planeT.n, planeU.n);
        if (Length3D(across) < kGrazingSine) ++grazingPairs;
      }
      auto classOf = [&](const CPoint3D& c) {
        for (size_t n = 0; n < partners.size(); ++n) {
          const CTriangle3D& u = y[partners[n]];
          const CCutPlane* edges = partnerEdges[n].plane;
          if (edges[0].Distance(c) <= 0 || edges[1].Distance(c) <= 0 || edges[2].Distance(c) <= 0) continue;
          // A face shared with the other operand stays once, from A, where both face the same way
          // (B's faces already turned for a subtraction); faces pressed together both go.
          const bool same = Dot3D(nt, NormalOf(u)) > 0.0;
          return side == 0 && same ? keep : (keep == 1 ? 2 : 1);
        }
        return other.Locate(c) == CExactSolidLocator::inside ? 1 : 2;
      };
      if (!cutAtAll) {
        // Uncut: the triangle itself, its centre as the polygon's centre.
        const CPoint3D corners[3] = {t.vertex[0], t.vertex[1], t.vertex[2]};
        int cls = 0;
        for (int k = 0; k < 3 && !touches && cls == 0; ++k) cls = cornerClass.Find(i, k);
        if (cls == 0) cls = classOf(Centre(corners, 3));
        for (int k = 0; k < 3 && !touches; ++k) cornerClass.Insert(i, k, static_cast<char>(cls));
        if (cls == keep) kept.AddTriangle(t.vertex[0], t.vertex[1], t.vertex[2], false);
        continue;
      }
      pieces.ForEach([&](const CPiece& piece) {
        if (classOf(Centre(piece.corners.data(), piece.corners.size())) == keep) kept.Add(piece.corners);
      });
    }
  }
  // The pieces hold all the result needs: with crossings, the operands go before the weld.
  kept.Seal();
  nearA.RemoveAll();
  nearB.RemoveAll();
  output.RemoveAll();
  if (crossingPairs != 0) ReleaseOperands();
  return StitchPieces(weldScale, passFar);
}

EMeshStatus CMeshBoolean::StitchPieces(int weldScale, bool passFar) {
  if (!m_pieces) return EMeshStatus::internalFailure;
  if (!passFar) std::fill(m_pieces->passThrough.begin(), m_pieces->passThrough.end(), 0);
  output.RemoveAll();
  mesh::StitchPolygons(*m_pieces, weldScale * kPointTolerance, output);
  // Where the weld leaves edges open (a corner just beyond the tolerance from another, or from an
  // edge it lies on), only the triangles around them are welded again, with the widest reach; the
  // whole weld again with a wider reach is left for what that does not close.
  if (weldScale < kWidestWeld)
    mesh::RestitchOpenEdges(output, kWidestWeld * kPointTolerance, m_across);
  else
    m_across = mesh::AcrossEdges(output);
  m_stitched = true;
  // Nor what the weld freed under the checks and repairs of the result.
  if (IsLarge(static_cast<size_t>(output.GetSize()))) mesh::ReleaseFreeHeapPages();
  return EMeshStatus::ok;
}
