// Splitting of the boolean's working triangles along their cut segments into pieces: each cut
// triangle is triangulated once, its border and all its cuts together, by a constrained
// triangulation in the coordinate plane it shows most of.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "mesh/ExactPoint.h"
#include "mesh/Intersect3D.h"
#include "mesh/MeshBoolean.h"
#include "mesh/Predicates.h"
#include "mesh/SurfaceMaps.h"

namespace {
using ELocation = CTessItem::ELocation;

uint64_t EdgeKey(int u, int v) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(u)) << 32) | static_cast<uint32_t>(v);
}
uint64_t UndirectedKey(int u, int v) { return u < v ? EdgeKey(u, v) : EdgeKey(v, u); }

// The triangulation of one cut triangle. Orientation is decided exactly on the points as they
// are, projected by dropping one coordinate; every triangle made keeps the turn of the cut
// triangle's own corners, so the pieces face as it does whatever rounding placed the points.
class CCutTriangulation {
 public:
  // points, when given, tells the exact places of the crossing points the cuts end at.
  // sideFromPlanes: the faces take their classes from the triangles that made the cuts along
  // them, in operation op (CMeshBoolean's) on a triangle of A (isA) or B.
  CCutTriangulation(const CTessItem& t, const CCrossingPoints* points, bool sideFromPlanes, int op, bool isA)
      : m_t(t), m_points(points), m_sideFromPlanes(sideFromPlanes), m_op(op), m_isA(isA) {
    const CPoint3D n = t.GetNormal();
    const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    m_axis = ax >= ay && ax >= az ? 0 : (ay >= az ? 1 : 2);
    for (int k = 0; k < 3; ++k) AddPoint(t.vertex[k], static_cast<int8_t>(ELocation::kAtCorner + k));
    m_turn = mesh::Orient2DAlong(t.vertex[0], t.vertex[1], t.vertex[2], m_axis);
  }
  // The corners do not make a triangle in the plane of projection.
  bool IsFlat() const { return m_turn == 0; }

  // The vertex of p: cuts found exactly share vertices by their bits; others (kUnknown) are
  // merged within the point tolerance and placed on the border by the segment test.
  int AddPoint(const CPoint3D& p, int8_t at);
  using CSources = std::vector<CTessItem::CCutSource>;
  // A cut between two points, with the triangles that made it.
  struct CSegment {
    int u, v;
    const CSources* sources;
  };
  // Triangulates the border with its points, inserts the inner points and then the segments.
  void Build(const std::vector<CSegment>& segments);
  // Appends the pieces with their region ids: the triangles of one face of the border and the
  // segments share an id from regionId on, unless the face is one triangle, has holes or, with
  // cuts found within the tolerances, lies inside the triangle away from its border (those take
  // -1), and all take -1 when a cut could not be made an edge. A face inside a loop of cuts found
  // exactly is one region too: a piece of it without area may have its centroid on the other
  // surface, and takes its side from the face's largest piece.
  void Emit(std::vector<std::unique_ptr<CTessItem>>& pieces, int& regionId) const;

 private:
  struct CTri {
    int v[3];
  };
  // Decided on the exact places of the points.
  int Orient(int a, int b, int c) const {
    return m_turn * mesh::Orient2DAlong(m_e[static_cast<size_t>(a)], m_e[static_cast<size_t>(b)],
                                        m_e[static_cast<size_t>(c)], m_axis);
  }
  // w, on the line through u and v, lies strictly between them.
  bool Between(int u, int v, int w) const;
  double U(int i) const { return m_axis == 0 ? m_p[i].y : (m_axis == 1 ? m_p[i].z : m_p[i].x); }
  double V(int i) const { return m_axis == 0 ? m_p[i].z : (m_axis == 1 ? m_p[i].x : m_p[i].y); }
  int AddTri(int a, int b, int c);
  void RemoveTri(int t);
  // The triangle holding the half edge u-v, or -1.
  int Holding(int u, int v) const {
    auto it = m_half.find(EdgeKey(u, v));
    return it == m_half.end() ? -1 : it->second;
  }
  int Third(int t, int u, int v) const {
    for (int w : m_tris[static_cast<size_t>(t)].v)
      if (w != u && w != v) return w;
    return -1;
  }
  // Replaces the triangles either side of edge a-b by those of edge c-d; false when the four
  // points do not make a strictly convex quadrilateral.
  bool Flip(int a, int b, int* c = nullptr, int* d = nullptr);
  void InsertInner(int p);
  bool Crosses(int u, int v, int a, int b) const {
    return Orient(u, v, a) * Orient(u, v, b) < 0 && Orient(a, b, u) * Orient(a, b, v) < 0;
  }
  void InsertSegment(int u, int v, int depth, const CSources* sources);
  // Marks edge u-v a cut made by sources.
  void Fix(int u, int v, const CSources* sources);
  // The class of the face of the triangles in faceTriangles, from the triangles that made the cuts
  // along it: 1 inside the other solid, 2 outside (or, lying on one of its triangles, as the
  // operation classes such faces), 0 where none tells or they disagree.
  int FaceSide(const std::vector<int>& faceTriangles) const;
  // The class one cut edge u-v gives the face whose triangle has w as its third corner, or 0.
  int EdgeVote(int u, int v, int w, const std::vector<const CTessItem::CCutSource*>& sources) const;
  // Delaunay flips of the unconstrained edges, from the given ones.
  void Improve(std::vector<std::pair<int, int>> edges);

  const CTessItem& m_t;
  const CCrossingPoints* m_points;
  bool m_sideFromPlanes;
  int m_op;
  bool m_isA;
  int m_axis = 2;
  int m_turn = 0;
  std::vector<CPoint3D> m_p;
  std::vector<mesh::CExactPoint> m_e;
  std::vector<int8_t> m_at;
  std::unordered_map<mesh::CExactKey, int, mesh::CExactHash> m_ids;
  std::vector<CTri> m_tris;
  std::vector<char> m_alive;
  std::unordered_map<uint64_t, int> m_half;
  std::unordered_set<uint64_t> m_fixed;
  // The triangles each cut edge was made by.
  std::unordered_map<uint64_t, std::vector<const CTessItem::CCutSource*>> m_fixedSources;
  // A cut could not be made an edge: its faces are not known to lie on one side of it.
  bool m_missed = false;
  // Every cut end came with its place on the triangle (cuts found exactly).
  bool m_placed = true;
};

int CCutTriangulation::AddPoint(const CPoint3D& p, int8_t at) {
  if (at == ELocation::kUnknown) m_placed = false;
  const mesh::CExactKey key = mesh::CExactKey::Of(p);
  if (auto it = m_ids.find(key); it != m_ids.end()) return it->second;
  if (at >= ELocation::kAtCorner && m_p.size() >= 3) return at - ELocation::kAtCorner;
  if (at == ELocation::kUnknown) {
    for (size_t i = 0; i < m_p.size(); ++i)
      if (m_p[i].ManhattanDistance(p) < 1e-7) return static_cast<int>(i);
    at = ELocation::kInside;
    for (int k = 0; k < 3; ++k)
      if (IsPointOnSegment(p, m_t.vertex[k], m_t.vertex[(k + 1) % 3]))
        at = static_cast<int8_t>(ELocation::kOnEdge + k);
  }
  const int id = static_cast<int>(m_p.size());
  m_p.push_back(p);
  m_e.push_back(m_points && at < ELocation::kAtCorner ? m_points->ExactPoint(p) : mesh::CExactPoint::Of(p));
  m_at.push_back(at);
  m_ids.emplace(key, id);
  return id;
}

bool CCutTriangulation::Between(int u, int v, int w) const {
  // Along a coordinate of the plane of projection in which u and v differ.
  for (const int axis : {(m_axis + 1) % 3, (m_axis + 2) % 3}) {
    const CPoint3D d(axis == 0 ? 1.0 : 0.0, axis == 1 ? 1.0 : 0.0, axis == 2 ? 1.0 : 0.0);
    const size_t iu = static_cast<size_t>(u), iv = static_cast<size_t>(v), iw = static_cast<size_t>(w);
    const int way = mesh::CompareAlong(m_e[iv], m_e[iu], d);
    if (way != 0)
      return mesh::CompareAlong(m_e[iw], m_e[iu], d) == way && mesh::CompareAlong(m_e[iv], m_e[iw], d) == way;
  }
  return false;
}

int CCutTriangulation::AddTri(int a, int b, int c) {
  const int t = static_cast<int>(m_tris.size());
  m_tris.push_back({{a, b, c}});
  m_alive.push_back(1);
  m_half[EdgeKey(a, b)] = t;
  m_half[EdgeKey(b, c)] = t;
  m_half[EdgeKey(c, a)] = t;
  return t;
}

void CCutTriangulation::RemoveTri(int t) {
  const int* v = m_tris[static_cast<size_t>(t)].v;
  for (int k = 0; k < 3; ++k) m_half.erase(EdgeKey(v[k], v[(k + 1) % 3]));
  m_alive[static_cast<size_t>(t)] = 0;
}

bool CCutTriangulation::Flip(int a, int b, int* pc, int* pd) {
  const int t1 = Holding(a, b), t2 = Holding(b, a);
  if (t1 < 0 || t2 < 0) return false;
  const int c = Third(t1, a, b), d = Third(t2, b, a);
  if (Orient(c, a, d) <= 0 || Orient(d, b, c) <= 0) return false;
  RemoveTri(t1);
  RemoveTri(t2);
  AddTri(c, a, d);
  AddTri(d, b, c);
  if (pc) *pc = c;
  if (pd) *pd = d;
  return true;
}

void CCutTriangulation::InsertInner(int p) {
  int best = -1, edge = -1;
  double bestScore = -HUGE_VAL;
  for (size_t t = 0; t < m_tris.size(); ++t) {
    if (!m_alive[t]) continue;
    const int* v = m_tris[t].v;
    int o[3];
    for (int k = 0; k < 3; ++k) o[k] = Orient(v[k], v[(k + 1) % 3], p);
    if (o[0] >= 0 && o[1] >= 0 && o[2] >= 0) {
      best = static_cast<int>(t);
      edge = o[0] == 0 ? 0 : (o[1] == 0 ? 1 : (o[2] == 0 ? 2 : -1));
      break;
    }
    // Rounding may have put a point found inside just outside the border: the triangle it
    // misses least takes it.
    double score = HUGE_VAL;
    for (int k = 0; k < 3; ++k) {
      const int a = v[k], b = v[(k + 1) % 3];
      const double cross = (U(b) - U(a)) * (V(p) - V(a)) - (V(b) - V(a)) * (U(p) - U(a));
      score = std::min(score, m_turn * cross / std::max(std::hypot(U(b) - U(a), V(b) - V(a)), 1e-300));
    }
    if (score > bestScore) bestScore = score, best = static_cast<int>(t);
  }
  if (best < 0) return;
  const CTri tri = m_tris[static_cast<size_t>(best)];
  if (edge >= 0) {
    const int a = tri.v[edge], b = tri.v[(edge + 1) % 3], c = tri.v[(edge + 2) % 3];
    const int other = Holding(b, a);
    if (other >= 0) {
      const int d = Third(other, b, a);
      RemoveTri(best);
      RemoveTri(other);
      AddTri(a, p, c);
      AddTri(p, b, c);
      AddTri(b, p, d);
      AddTri(p, a, d);
      return;
    }
  }
  RemoveTri(best);
  for (int k = 0; k < 3; ++k) AddTri(tri.v[k], tri.v[(k + 1) % 3], p);
}

void CCutTriangulation::Fix(int u, int v, const CSources* sources) {
  const uint64_t key = UndirectedKey(u, v);
  m_fixed.insert(key);
  if (!sources) return;
  auto& known = m_fixedSources[key];
  for (const CTessItem::CCutSource& s : *sources) known.push_back(&s);
}

int CCutTriangulation::EdgeVote(int u, int v, int w,
                                const std::vector<const CTessItem::CCutSource*>& sources) const {
  const mesh::CExactPoint& at = m_e[static_cast<size_t>(w)];
  // Triangles lying in this one's plane, the cut along an edge of each: a face on the inner side
  // of that edge lies on the triangle, and takes the class the operation gives such faces.
  int vote = 0;
  std::vector<const CTessItem::CCutSource*> crossing;
  for (const CTessItem::CCutSource* s : sources) {
    if (!s->inPlane) {
      crossing.push_back(s);
      continue;
    }
    const mesh::CExactPoint c[3] = {mesh::CExactPoint::Of(s->corner[0]), mesh::CExactPoint::Of(s->corner[1]),
                                    mesh::CExactPoint::Of(s->corner[2])};
    for (int k = 0; k < 3; ++k) {
      const mesh::CExactPoint &r = c[k], &q = c[(k + 1) % 3], &third = c[(k + 2) % 3];
      if (mesh::Orient2DAlong(r, q, m_e[static_cast<size_t>(u)], m_axis) != 0 ||
          mesh::Orient2DAlong(r, q, m_e[static_cast<size_t>(v)], m_axis) != 0)
        continue;
      const int inner = mesh::Orient2DAlong(r, q, third, m_axis);
      if (inner == 0 || mesh::Orient2DAlong(r, q, at, m_axis) != inner) break;
      CPoint3D n;
      Cross3D(n, s->corner[1] - s->corner[0], s->corner[2] - s->corner[0]);
      const int here = CMeshBoolean::CoplanarClass(m_op, m_isA, Dot3D(n, m_t.GetNormal()) > 0);
      if (vote != 0 && vote != here) return 0;
      vote = here;
      break;
    }
  }
  if (vote != 0) return vote;
  // Otherwise the face lies inside the other solid behind the plane of the one triangle crossing
  // this one's along the cut; where the cut runs along the edge two such triangles share, behind
  // both planes (the edge convex) or behind either.
  auto behind = [&](const CTessItem::CCutSource* s) {
    const CPointXYZ* c = s->corner;
    return mesh::Orient3D(CPoint3D(c[0]), CPoint3D(c[1]), CPoint3D(c[2]), at);
  };
  if (crossing.size() == 1) {
    const int o = behind(crossing[0]);
    return o == 0 ? 0 : (o < 0 ? 1 : 2);
  }
  if (crossing.size() != 2) return 0;
  const CPointXYZ* first = crossing[0]->corner;
  const CPointXYZ* second = crossing[1]->corner;
  int convex = 0;
  for (int k = 0; k < 3 && convex == 0; ++k)
    convex = mesh::Orient3D(CPoint3D(first[0]), CPoint3D(first[1]), CPoint3D(first[2]), CPoint3D(second[k]));
  if (convex == 0) return 0;
  const bool behindFirst = behind(crossing[0]) < 0, behindSecond = behind(crossing[1]) < 0;
  const bool inside = convex < 0 ? behindFirst && behindSecond : behindFirst || behindSecond;
  return inside ? 1 : 2;
}

int CCutTriangulation::FaceSide(const std::vector<int>& faceTriangles) const {
  int side = 0;
  for (const int t : faceTriangles) {
    const int* v = m_tris[static_cast<size_t>(t)].v;
    for (int k = 0; k < 3; ++k) {
      auto it = m_fixedSources.find(UndirectedKey(v[k], v[(k + 1) % 3]));
      if (it == m_fixedSources.end()) continue;
      const int here = EdgeVote(v[k], v[(k + 1) % 3], v[(k + 2) % 3], it->second);
      if (here == 0) continue;
      if (side != 0 && side != here) return 0;
      side = here;
    }
  }
  return side;
}

void CCutTriangulation::InsertSegment(int u, int v, int depth, const CSources* sources) {
  if (u == v) return;
  if (Holding(u, v) >= 0 || Holding(v, u) >= 0) {
    Fix(u, v, sources);
    return;
  }
  // A vertex lying exactly on the segment divides it.
  if (depth < 64) {
    for (size_t w = 0; w < m_p.size(); ++w) {
      const int iw = static_cast<int>(w);
      if (iw == u || iw == v || Orient(u, v, iw) != 0) continue;
      if (Between(u, v, iw)) {
        InsertSegment(u, iw, depth + 1, sources);
        InsertSegment(iw, v, depth + 1, sources);
        return;
      }
    }
  }
  std::deque<std::pair<int, int>> crossing;
  for (size_t t = 0; t < m_tris.size(); ++t) {
    if (!m_alive[t]) continue;
    const int* p = m_tris[t].v;
    for (int k = 0; k < 3; ++k) {
      const int a = p[k], b = p[(k + 1) % 3];
      if (a > b && Holding(b, a) >= 0) continue;
      if (!Crosses(u, v, a, b)) continue;
      // Two cuts crossing each other, or a cut leaving the triangle: leave this one out.
      if (Holding(b, a) < 0 || m_fixed.count(UndirectedKey(a, b))) {
        m_missed = true;
        return;
      }
      crossing.emplace_back(a, b);
    }
  }
  std::vector<std::pair<int, int>> made;
  const size_t limit = 64 + 16 * crossing.size() * crossing.size();
  for (size_t step = 0; !crossing.empty() && step < limit; ++step) {
    const auto [a, b] = crossing.front();
    crossing.pop_front();
    int c = -1, d = -1;
    if (!Flip(a, b, &c, &d)) {
      crossing.emplace_back(a, b);
      continue;
    }
    if (Crosses(u, v, c, d))
      crossing.emplace_back(c, d);
    else
      made.emplace_back(c, d);
  }
  if (Holding(u, v) >= 0 || Holding(v, u) >= 0)
    Fix(u, v, sources);
  else
    m_missed = true;
  Improve(std::move(made));
}

void CCutTriangulation::Improve(std::vector<std::pair<int, int>> edges) {
  size_t budget = 64 + 8 * m_tris.size();
  while (!edges.empty() && budget-- > 0) {
    const auto [a, b] = edges.back();
    edges.pop_back();
    if (m_fixed.count(UndirectedKey(a, b))) continue;
    const int t1 = Holding(a, b), t2 = Holding(b, a);
    if (t1 < 0 || t2 < 0) continue;
    const int c = Third(t1, a, b), d = Third(t2, b, a);
    // d inside the circle through a, b, c (turning counter-clockwise).
    const double ax = U(a) - U(d), ay = V(a) - V(d), bx = U(b) - U(d), by = V(b) - V(d);
    const double cx = U(c) - U(d), cy = V(c) - V(d);
    const double la = ax * ax + ay * ay, lb = bx * bx + by * by, lc = cx * cx + cy * cy;
    const double det =
        m_turn * (la * (bx * cy - by * cx) - lb * (ax * cy - ay * cx) + lc * (ax * by - ay * bx));
    const double scale = std::max({la, lb, lc});
    if (!(det > 1e-10 * scale * scale)) continue;
    if (!Flip(a, b)) continue;
    edges.emplace_back(a, d);
    edges.emplace_back(d, b);
    edges.emplace_back(b, c);
    edges.emplace_back(c, a);
  }
}

void CCutTriangulation::Build(const std::vector<CSegment>& segments) {
  AddTri(0, 1, 2);
  // The border points, edge by edge in their order along it, each dividing the triangle that
  // holds the rest of the edge.
  for (int k = 0; k < 3; ++k) {
    const CPoint3D along = m_p[static_cast<size_t>((k + 1) % 3)] - m_p[static_cast<size_t>(k)];
    std::vector<int> onEdge;
    for (size_t i = 3; i < m_p.size(); ++i)
      if (m_at[i] == ELocation::kOnEdge + k) onEdge.push_back(static_cast<int>(i));
    // In their exact order along the edge.
    std::sort(onEdge.begin(), onEdge.end(), [&](int i, int j) {
      return mesh::CompareAlong(m_e[static_cast<size_t>(i)], m_e[static_cast<size_t>(j)], along) < 0;
    });
    int previous = k;
    const int next = (k + 1) % 3;
    for (const int id : onEdge) {
      const int t = Holding(previous, next);
      if (t < 0) break;
      const int w = Third(t, previous, next);
      RemoveTri(t);
      AddTri(previous, id, w);
      AddTri(id, next, w);
      previous = id;
    }
  }
  for (size_t i = 3; i < m_p.size(); ++i)
    if (m_at[i] == ELocation::kInside) InsertInner(static_cast<int>(i));
  std::vector<std::pair<int, int>> all;
  for (size_t t = 0; t < m_tris.size(); ++t)
    if (m_alive[t])
      for (int k = 0; k < 3; ++k) all.emplace_back(m_tris[t].v[k], m_tris[t].v[(k + 1) % 3]);
  Improve(std::move(all));
  for (const CSegment& s : segments) InsertSegment(s.u, s.v, 0, s.sources);
}

void CCutTriangulation::Emit(std::vector<std::unique_ptr<CTessItem>>& pieces, int& regionId) const {
  // Faces: triangles joined across edges that are neither cut nor border.
  std::vector<int> live;
  for (size_t t = 0; t < m_tris.size(); ++t)
    if (m_alive[t]) live.push_back(static_cast<int>(t));
  std::unordered_map<int, int> order;
  for (size_t i = 0; i < live.size(); ++i) order[live[i]] = static_cast<int>(i);
  std::vector<int> face(live.size(), -1);
  std::vector<int> faceSizes;
  for (size_t start = 0; start < live.size(); ++start) {
    if (face[start] >= 0) continue;
    const int f = static_cast<int>(faceSizes.size());
    faceSizes.push_back(0);
    std::vector<int> queue{static_cast<int>(start)};
    face[start] = f;
    for (size_t q = 0; q < queue.size(); ++q) {
      ++faceSizes[static_cast<size_t>(f)];
      const int* v = m_tris[static_cast<size_t>(live[static_cast<size_t>(queue[q])])].v;
      for (int k = 0; k < 3; ++k) {
        const int a = v[k], b = v[(k + 1) % 3];
        const int other = Holding(b, a);
        if (other < 0 || m_fixed.count(UndirectedKey(a, b))) continue;
        const int o = order[other];
        if (face[static_cast<size_t>(o)] >= 0) continue;
        face[static_cast<size_t>(o)] = f;
        queue.push_back(o);
      }
    }
  }
  // A face is a disk when V - E + F is 1; it touches the border when one of its edges is the border's.
  const size_t faces = faceSizes.size();
  std::vector<int> boundary(faces, 0), corners(faces, 0);
  std::vector<char> onBorder(faces, 0);
  std::vector<std::pair<int, int>> faceVertices;
  for (size_t i = 0; i < live.size(); ++i) {
    const int f = face[i];
    const int* v = m_tris[static_cast<size_t>(live[i])].v;
    for (int k = 0; k < 3; ++k) {
      const int other = Holding(v[(k + 1) % 3], v[k]);
      if (other < 0) onBorder[static_cast<size_t>(f)] = 1;
      if (other < 0 || face[static_cast<size_t>(order.at(other))] != f) ++boundary[static_cast<size_t>(f)];
      faceVertices.emplace_back(f, v[k]);
    }
  }
  std::sort(faceVertices.begin(), faceVertices.end());
  faceVertices.erase(std::unique(faceVertices.begin(), faceVertices.end()), faceVertices.end());
  for (const auto& fv : faceVertices) ++corners[static_cast<size_t>(fv.first)];
  std::vector<int> ids(faces, -1);
  for (size_t f = 0; f < faces; ++f) {
    const int n = faceSizes[f];
    const int edges = (3 * n + boundary[f]) / 2;
    if (n > 1 && (onBorder[f] || m_placed) && corners[f] - edges + n == 1 && !m_missed) ids[f] = regionId++;
  }
  // With exact places, a face beside cuts whose planes are known takes its side from them: it
  // crosses no plane of the other solid, and may be too thin for a point of it to tell.
  std::vector<int> sides(faces, 0);
  if (m_sideFromPlanes && !m_missed) {
    std::vector<std::vector<int>> members(faces);
    for (size_t i = 0; i < live.size(); ++i) members[static_cast<size_t>(face[i])].push_back(live[i]);
    for (size_t f = 0; f < faces; ++f) sides[f] = FaceSide(members[f]);
  }
  const CPoint3D normal = m_t.GetNormal();
  for (size_t i = 0; i < live.size(); ++i) {
    const int* v = m_tris[static_cast<size_t>(live[i])].v;
    auto piece = std::make_unique<CTessItem>();
    for (int k = 0; k < 3; ++k) piece->vertex[k] = m_p[static_cast<size_t>(v[k])];
    piece->crossed = 1;
    piece->coplanar = m_t.coplanar;
    piece->savedNormal = normal;
    piece->regionId = ids[static_cast<size_t>(face[i])];
    piece->classification = sides[static_cast<size_t>(face[i])];
    for (int k = 0; k < 3; ++k)
      if (m_fixed.count(UndirectedKey(v[k], v[(k + 1) % 3])))
        piece->cutEdges = static_cast<int8_t>(piece->cutEdges | (1 << k));
    pieces.push_back(std::move(piece));
  }
}
}  // namespace

EMeshStatus CMeshBoolean::SplitWorkingTriangles(CTessList& list) {
  // Pieces have no cuts and would pass untouched, and each split triangle leaves its place:
  // the list ends as the uncut triangles in order followed by all pieces in order.
  std::vector<std::unique_ptr<CTessItem>> items = list.DetachAll();
  std::vector<std::unique_ptr<CTessItem>> pieces;
  std::vector<CCutTriangulation::CSegment> segments;
  int regionId = 1;
  for (auto& item : items) {
    CTessItem& t = *item;
    if (t.coplanar) t.savedNormal = t.GetNormal();
    if (t.GetCutCount() == 0) {
      list.Adopt(std::move(item));
      continue;
    }
    CCutTriangulation cdt(t, m_exactPlaces ? m_crossingPoints.get() : nullptr, m_exactSplit, operation,
                          &list == &workA);
    if (cdt.IsFlat()) {
      list.Adopt(std::move(item));
      continue;
    }
    segments.clear();
    for (int i = 0; i < t.GetCutCount(); ++i) {
      CPoint3D p, q;
      int8_t pAt = ELocation::kUnknown, qAt = ELocation::kUnknown;
      t.GetCutSegment(i, p, q);
      t.GetCutLocation(i, pAt, qAt);
      const int u = cdt.AddPoint(p, pAt), v = cdt.AddPoint(q, qAt);
      if (u != v) segments.push_back({u, v, &t.GetCutSources(i)});
    }
    cdt.Build(segments);
    cdt.Emit(pieces, regionId);
    item.reset();
  }
  for (auto& piece : pieces) list.Adopt(std::move(piece));
  list.box.Reset();
  return EMeshStatus::ok;
}
