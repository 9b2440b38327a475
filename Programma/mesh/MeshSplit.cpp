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
  explicit CCutTriangulation(const CTessItem& t) : m_t(t) {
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
  // Triangulates the border with its points, inserts the inner points and then the segments.
  void Build(const std::vector<std::pair<int, int>>& segments);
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
  int Orient(int a, int b, int c) const {
    return m_turn * mesh::Orient2DAlong(m_p[a], m_p[b], m_p[c], m_axis);
  }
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
  void InsertSegment(int u, int v, int depth);
  // Delaunay flips of the unconstrained edges, from the given ones.
  void Improve(std::vector<std::pair<int, int>> edges);

  const CTessItem& m_t;
  int m_axis = 2;
  int m_turn = 0;
  std::vector<CPoint3D> m_p;
  std::vector<int8_t> m_at;
  std::unordered_map<mesh::CExactKey, int, mesh::CExactHash> m_ids;
  std::vector<CTri> m_tris;
  std::vector<char> m_alive;
  std::unordered_map<uint64_t, int> m_half;
  std::unordered_set<uint64_t> m_fixed;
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
  m_at.push_back(at);
  m_ids.emplace(key, id);
  return id;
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

void CCutTriangulation::InsertSegment(int u, int v, int depth) {
  if (u == v) return;
  if (Holding(u, v) >= 0 || Holding(v, u) >= 0) {
    m_fixed.insert(UndirectedKey(u, v));
    return;
  }
  // A vertex lying exactly on the segment divides it.
  if (depth < 64) {
    const double du = U(v) - U(u), dv = V(v) - V(u);
    for (size_t w = 0; w < m_p.size(); ++w) {
      const int iw = static_cast<int>(w);
      if (iw == u || iw == v || Orient(u, v, iw) != 0) continue;
      const double along = du * (U(iw) - U(u)) + dv * (V(iw) - V(u));
      if (along > 0 && along < du * du + dv * dv) {
        InsertSegment(u, iw, depth + 1);
        InsertSegment(iw, v, depth + 1);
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
    m_fixed.insert(UndirectedKey(u, v));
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

void CCutTriangulation::Build(const std::vector<std::pair<int, int>>& segments) {
  AddTri(0, 1, 2);
  // The border points, edge by edge in their order along it, each dividing the triangle that
  // holds the rest of the edge.
  for (int k = 0; k < 3; ++k) {
    const CPoint3D& from = m_p[static_cast<size_t>(k)];
    const CPoint3D along = m_p[static_cast<size_t>((k + 1) % 3)] - from;
    std::vector<std::pair<double, int>> onEdge;
    for (size_t i = 3; i < m_p.size(); ++i)
      if (m_at[i] == ELocation::kOnEdge + k)
        onEdge.emplace_back(Dot3D(m_p[i] - from, along), static_cast<int>(i));
    std::sort(onEdge.begin(), onEdge.end());
    int previous = k;
    const int next = (k + 1) % 3;
    for (const auto& [position, id] : onEdge) {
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
  for (const auto& [u, v] : segments) InsertSegment(u, v, 0);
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
  const CPoint3D normal = m_t.GetNormal();
  for (size_t i = 0; i < live.size(); ++i) {
    const int* v = m_tris[static_cast<size_t>(live[i])].v;
    auto piece = std::make_unique<CTessItem>();
    for (int k = 0; k < 3; ++k) piece->vertex[k] = m_p[static_cast<size_t>(v[k])];
    piece->crossed = 1;
    piece->coplanar = m_t.coplanar;
    piece->savedNormal = normal;
    piece->regionId = ids[static_cast<size_t>(face[i])];
    pieces.push_back(std::move(piece));
  }
}
}  // namespace

EMeshStatus CMeshBoolean::SplitWorkingTriangles(CTessList& list) {
  // Pieces have no cuts and would pass untouched, and each split triangle leaves its place:
  // the list ends as the uncut triangles in order followed by all pieces in order.
  std::vector<std::unique_ptr<CTessItem>> items = list.DetachAll();
  std::vector<std::unique_ptr<CTessItem>> pieces;
  std::vector<std::pair<int, int>> segments;
  int regionId = 1;
  for (auto& item : items) {
    CTessItem& t = *item;
    if (t.coplanar) t.savedNormal = t.GetNormal();
    if (t.GetCutCount() == 0) {
      list.Adopt(std::move(item));
      continue;
    }
    CCutTriangulation cdt(t);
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
      if (u != v) segments.emplace_back(u, v);
    }
    cdt.Build(segments);
    cdt.Emit(pieces, regionId);
    item.reset();
  }
  for (auto& piece : pieces) list.Adopt(std::move(piece));
  list.box.Reset();
  return EMeshStatus::ok;
}
