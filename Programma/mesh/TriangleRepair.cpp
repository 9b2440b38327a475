// Repairs of triangle lists after booleans: winding, holes and needle triangles.
#include <algorithm>
#include <cstddef>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "mesh/ContourTessellator.h"
#include "mesh/EdgeList.h"
#include "mesh/SurfaceMaps.h"
#include "mesh/TriangleArray.h"
#include "mesh/VertexWeldMap.h"

namespace {

bool Same(const CPointXYZ& a, const CPointXYZ& b) { return a.ManhattanDistance(b) < 1e-7; }

// An edge by its corners' exact coordinates, whichever way it is run.
struct CEdgeKey {
  mesh::CExactKey lo, hi;
  static CEdgeKey Of(const CPoint3D& p, const CPoint3D& q) {
    const mesh::CExactKey a = mesh::CExactKey::Of(p), b = mesh::CExactKey::Of(q);
    const bool less = a.x != b.x ? a.x < b.x : (a.y != b.y ? a.y < b.y : a.z < b.z);
    return less ? CEdgeKey{a, b} : CEdgeKey{b, a};
  }
  bool operator==(const CEdgeKey& o) const { return lo == o.lo && hi == o.hi; }
};
struct CEdgeKeyHash {
  size_t operator()(const CEdgeKey& k) const {
    return mesh::CExactHash()(k.lo) * 31u + mesh::CExactHash()(k.hi);
  }
};

// Chains open edges into the closed loop that starts with the seed edge reversed. Consumed
// edges are removed from the lists; false when the chain cannot be closed.
bool ChainHole(CPoint3DArray& starts, CPoint3DArray& ends, int seed, CEdgeList& loop) {
  loop.Add(ends[seed]);
  loop.Add(starts[seed]);
  starts.RemovePointAt(seed);
  ends.RemovePointAt(seed);
  for (;;) {
    bool grew = false;
    for (int j = 0; j < starts.GetSize() && !grew; ++j) {
      const CPoint3D s = starts[j];
      const CPoint3D e = ends[j];
      grew = true;
      if (Same(s, loop[0]))
        loop.InsertAt(0, e);
      else if (Same(s, loop.GetLast()))
        loop.Add(e);
      else if (Same(e, loop[0]))
        loop.InsertAt(0, s);
      else if (Same(e, loop.GetLast()))
        loop.Add(s);
      else
        grew = false;
      if (grew) {
        starts.RemovePointAt(j);
        ends.RemovePointAt(j);
      }
    }
    if (!grew) return false;
    if (Same(loop.GetLast(), loop[0])) return true;
  }
}

// Holes that touch at a vertex chain into one loop through it; split such a loop at each
// repeated point into simple closed loops.
void SplitAtRepeats(CEdgeList& loop, CFaceList& pieces) {
  std::vector<CPoint3D> points;
  for (int i = 0; i < loop.GetSize(); ++i) points.push_back(loop[i]);
  bool split = true;
  while (split) {
    split = false;
    // The last point closes the loop on the first; repeats are looked for before it.
    for (size_t j = 1; j + 1 < points.size() && !split; ++j) {
      for (size_t i = 0; i < j && !split; ++i) {
        if (!Same(points[i], points[j])) continue;
        CEdgeList& piece = pieces.AddNew();
        for (size_t k = i; k <= j; ++k) piece.Add(points[k]);
        points.erase(points.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                     points.begin() + static_cast<std::ptrdiff_t>(j) + 1);
        split = true;
      }
    }
  }
  CEdgeList& rest = pieces.AddNew();
  for (const CPoint3D& p : points) rest.Add(p);
}

// An open edge: the triangle that holds it and the slot where it starts.
struct COpenEdge {
  CTriangle3D* triangle;
  int slot;
  bool used;
};

// The open edge out of the end vertex of the one in slot k of t within the same fan of
// triangles: turning round that vertex from t through the triangles that meet there, the first
// edge out of it without a neighbour. False when the fan is not consistently wound, has an edge
// of more than two triangles or does not end.
bool NextInFan(CVertexWeldMap& map, CTriangle3D* t, int k, int limit, CTriangle3D*& next, int& nextSlot) {
  const CPoint3D pivot = t->vertex[(k + 1) % 3];
  CTriangle3D* current = t;
  // The slot of current's edge that ends at the pivot.
  int in = k;
  for (int step = 0; step < limit; ++step) {
    const CPointXYZ& far = current->vertex[(in + 2) % 3];
    int slot = -2;
    CTriangle3D* neighbour = map.GetNeighbourEdge(pivot, far, current, slot);
    if (!neighbour) {
      if (slot == -1) return false;
      next = current;
      nextSlot = (in + 1) % 3;
      return true;
    }
    // The neighbour runs the shared edge from far back to the pivot.
    if (slot < 0 || !Same(neighbour->vertex[slot], far) || neighbour == t) return false;
    current = neighbour;
    in = slot;
  }
  return false;
}

// The open edge that continues the hole past the end vertex of edge `at`. With one edge out of
// that vertex it is that one. Where two holes touch at the vertex, two fans of triangles and two
// holes alternate round it, so the hole that edge `at` borders goes on along the edge out of the
// other fan: the one that the walk through `at`'s own fan does not reach. -1 otherwise.
struct COpenEdgeIndex {
  std::map<std::pair<const CTriangle3D*, int>, size_t> byTriangle;
  // Edge indices sorted by the x of their start points.
  std::vector<std::pair<double, size_t>> byStartX;
};

int NextHoleEdge(CVertexWeldMap& map, const std::vector<COpenEdge>& edges, const COpenEdgeIndex& index,
                 size_t at, int limit) {
  const COpenEdge& e = edges[at];
  const CPointXYZ& pivot = e.triangle->vertex[(e.slot + 1) % 3];
  std::vector<size_t> out;
  auto it =
      std::lower_bound(index.byStartX.begin(), index.byStartX.end(), std::pair(pivot.x - 1e-7, size_t{0}));
  for (; it != index.byStartX.end() && it->first <= pivot.x + 1e-7 && out.size() < 3; ++it) {
    const COpenEdge& candidate = edges[it->second];
    if (Same(candidate.triangle->vertex[candidate.slot], pivot)) out.push_back(it->second);
  }
  if (out.size() == 1) return static_cast<int>(out[0]);
  if (out.size() != 2) return -1;
  CTriangle3D* next = nullptr;
  int nextSlot = 0;
  if (!NextInFan(map, e.triangle, e.slot, limit, next, nextSlot)) return -1;
  const auto found = index.byTriangle.find({next, nextSlot});
  if (found == index.byTriangle.end()) return -1;
  if (found->second == out[0]) return static_cast<int>(out[1]);
  if (found->second == out[1]) return static_cast<int>(out[0]);
  return -1;
}

// Walks every hole round by NextHoleEdge; each closed walk becomes a loop, reversed to the filling
// direction and closed, in `loops`. Edges of walks that fail stay unused.
void WalkHoles(CVertexWeldMap& map, std::vector<COpenEdge>& edges, int limit, CFaceList& loops) {
  COpenEdgeIndex index;
  for (size_t i = 0; i < edges.size(); ++i) {
    if (!edges[i].triangle) continue;
    index.byTriangle[{edges[i].triangle, edges[i].slot}] = i;
    index.byStartX.emplace_back(edges[i].triangle->vertex[edges[i].slot].x, i);
  }
  std::sort(index.byStartX.begin(), index.byStartX.end());
  for (size_t seed = 0; seed < edges.size(); ++seed) {
    if (edges[seed].used) continue;
    std::vector<size_t> walk;
    size_t at = seed;
    bool closed = false;
    while (walk.size() <= edges.size()) {
      walk.push_back(at);
      edges[at].used = true;
      const int next = NextHoleEdge(map, edges, index, at, limit);
      if (next < 0) break;
      at = static_cast<size_t>(next);
      if (at == seed) {
        closed = true;
        break;
      }
      if (edges[at].used) break;
    }
    if (!closed) {
      for (size_t i : walk) edges[i].used = false;
      continue;
    }
    CEdgeList& loop = loops.AddNew();
    loop.Add(edges[seed].triangle->vertex[edges[seed].slot]);
    for (size_t i = walk.size(); i-- > 0;) {
      const COpenEdge& e = edges[walk[i]];
      loop.Add(e.triangle->vertex[e.slot]);
    }
  }
}

}  // namespace

void CTriangleArray::FillHoleLoop(CVertexWeldMap& map, CEdgeList& chain) {
  CFaceList loops;
  SplitAtRepeats(chain, loops);
  for (int l = 0; l < loops.GetSize(); ++l) {
    CEdgeList& loop = loops[l];
    if (loop.GetSize() == 4) {
      CTriangle3D& t = Add(loop[0], loop[1], loop[2]);
      map.AddTriangle(&t, GetSize() - 1);
    } else if (loop.GetSize() > 4) {
      CContourTessellator tessellator;
      tessellator.TessellatePolygon(loop, nullptr);
      const CTriangleArray& filled = tessellator.GetTriangles();
      for (int i = 0; i < filled.GetSize(); ++i) {
        CTriangle3D& t = Add(filled[i].vertex[0], filled[i].vertex[1], filled[i].vertex[2]);
        map.AddTriangle(&t, GetSize() - 1);
      }
    }
  }
}

bool CTriangleArray::IsClosed(CVertexWeldMap& map, int& open, int& sameDirection, int& overShared) {
  return map.IsClosedManifold(open, sameDirection, overShared);
}

bool CTriangleArray::CloseMesh(CVertexWeldMap& map) {
  int open = 0, sameDirection = 0, overShared = 0;
  if (IsClosed(map, open, sameDirection, overShared)) return true;

  bool turned = false;
  if (sameDirection != 0) {
    for (int i = 0; i < GetSize(); ++i) {
      CTriangle3D& t = (*this)[i];
      int sameWay = 0;
      bool allFound = true;
      for (int k = 0; k < 3 && allFound; ++k) {
        const CPointXYZ& a = t.vertex[k];
        const CPointXYZ& b = t.vertex[(k + 1) % 3];
        int slot = -1;
        CTriangle3D* neighbour = map.GetNeighbourEdge(a, b, &t, slot);
        if (!neighbour || slot < 0) {
          allFound = false;
          break;
        }
        if (Same(neighbour->vertex[slot], a)) ++sameWay;
      }
      if (allFound && sameWay >= 2) {
        std::swap(t.vertex[1], t.vertex[2]);
        turned = true;
      }
    }
  }
  // The map records edge slots, which a turned triangle no longer matches.
  if (turned || open != 0) map.Build(*this, false);

  CPoint3DArray starts, ends;
  map.CollectOpenEdges(starts, ends);
  if (starts.IsEmpty()) return IsClosed(map, open, sameDirection, overShared);

  // Each hole is first walked round through its neighbouring triangles, which keeps holes that
  // touch at corners apart; all walks end before the first hole is filled.
  std::vector<COpenEdge> edges;
  for (int i = 0; i < starts.GetSize(); ++i) {
    int slot = -2;
    CTriangle3D* owner = map.GetNeighbourEdge(starts[i], ends[i], nullptr, slot);
    const bool known = owner && slot >= 0;
    edges.push_back({known ? owner : nullptr, slot, !known});
  }
  CFaceList walked;
  WalkHoles(map, edges, GetSize(), walked);
  for (int l = 0; l < walked.GetSize(); ++l) FillHoleLoop(map, walked[l]);

  // The edges no walk could close are chained by their end points: each round seeds from the
  // first edge left.
  CPoint3DArray restStarts, restEnds;
  for (size_t i = 0; i < edges.size(); ++i) {
    if (edges[i].used) continue;
    restStarts.Add(starts[static_cast<int>(i)]);
    restEnds.Add(ends[static_cast<int>(i)]);
  }
  while (!restStarts.IsEmpty()) {
    CEdgeList chain;
    if (ChainHole(restStarts, restEnds, 0, chain)) FillHoleLoop(map, chain);
  }
  return IsClosed(map, open, sameDirection, overShared);
}

int CTriangleArray::CountNeedles() const {
  int count = 0;
  int index = 0;
  for (int i = 0; i < GetSize(); ++i)
    if ((*this)[i].GetNeedleVertex(index)) ++count;
  return count;
}

bool CTriangleArray::FixNeedles() {
  const int needles = CountNeedles();
  if (needles == 0) return true;
  CVertexWeldMap map;
  map.Build(*this, false);
  return map.FlipSlivers(*this, needles);
}

int CTriangleArray::RemoveDegenerateSplittingEdges() {
  int first = 0;
  while (first < GetSize() && !(*this)[first].IsDegenerate()) ++first;
  if (first == GetSize()) return 0;
  OwnTriangles();
  // Corners of a triangle closer than the point tolerance become one throughout the list, the
  // larger (in x, then y, then z) moved onto the smaller, so the triangles around them stay
  // joined; the triangles between them are then left with equal corners.
  auto less = [](const mesh::CExactKey& a, const mesh::CExactKey& b) {
    return a.x != b.x ? a.x < b.x : (a.y != b.y ? a.y < b.y : a.z < b.z);
  };
  std::unordered_map<mesh::CExactKey, CPoint3D, mesh::CExactHash> onto;
  for (int i = first; i < m_size; ++i) {
    const CTriangle3D& t = (*this)[i];
    if (!t.HasCoincidentVertices()) continue;
    for (int k = 0; k < 3; ++k) {
      const CPointXYZ &p = t.vertex[k], &q = t.vertex[(k + 1) % 3];
      const mesh::CExactKey kp = mesh::CExactKey::Of(p), kq = mesh::CExactKey::Of(q);
      if (p.ManhattanDistance(q) >= 1e-7 || kp == kq) continue;
      if (less(kp, kq))
        onto.try_emplace(kq, p);
      else
        onto.try_emplace(kp, q);
    }
  }
  if (!onto.empty()) {
    for (int i = 0; i < m_size; ++i) {
      CTriangle3D& t = (*this)[i];
      for (CPointXYZ& v : t.vertex)
        // Each move goes to a smaller corner, so the chain ends.
        for (auto it = onto.find(mesh::CExactKey::Of(v)); it != onto.end();
             it = onto.find(mesh::CExactKey::Of(v)))
          v = it->second;
      t.ResetCache();
    }
    first = 0;
  }
  // The needles: the corners of the long edge and the one between them.
  struct CNeedle {
    CPoint3D p, q, m;
  };
  std::vector<CNeedle> needles;
  int kept = first;
  for (int i = first; i < m_size; ++i) {
    CTriangle3D& t = (*this)[i];
    if (!t.IsDegenerate()) {
      if (kept != i) (*this)[kept] = std::move(t);
      ++kept;
      continue;
    }
    if (t.HasCoincidentVertices()) continue;
    int k = 0;
    for (int j = 1; j < 3; ++j)
      if (t.vertex[j].Distance(t.vertex[(j + 1) % 3]) > t.vertex[k].Distance(t.vertex[(k + 1) % 3])) k = j;
    needles.push_back({t.vertex[k], t.vertex[(k + 1) % 3], t.vertex[(k + 2) % 3]});
  }
  const int removed = m_size - kept;
  Truncate(kept);
  // The triangles running each needle's long edge; a split adds its new edges where a needle
  // lies along them, so needles lying along each other are taken in any order.
  std::unordered_map<CEdgeKey, std::vector<int>, CEdgeKeyHash> runs;
  for (const CNeedle& n : needles) runs[CEdgeKey::Of(n.p, n.q)];
  auto note = [&](const CPoint3D& p, const CPoint3D& q, int index) {
    const auto it = runs.find(CEdgeKey::Of(p, q));
    if (it != runs.end()) it->second.push_back(index);
  };
  for (int i = 0; i < m_size; ++i)
    for (int k = 0; k < 3; ++k) note((*this)[i].vertex[k], (*this)[i].vertex[(k + 1) % 3], i);
  // A needle splits the triangle across its long edge, and a few more where needles lie along
  // each other; the budget stops a cascade over nearly flat triangles, leaving the surface open
  // there for the callers' checks to refuse.
  size_t budget = 4 * needles.size() + 16;
  for (bool split = true; split && budget > 0;) {
    split = false;
    for (const CNeedle& n : needles) {
      const CEdgeKey edge = CEdgeKey::Of(n.p, n.q);
      std::vector<int> indexes;
      indexes.swap(runs[edge]);
      for (int i : indexes) {
        if (budget == 0) break;
        CTriangle3D& t = (*this)[i];
        int k = 0;
        while (k < 3 && !(CEdgeKey::Of(t.vertex[k], t.vertex[(k + 1) % 3]) == edge)) ++k;
        // Split already along another needle.
        if (k == 3) continue;
        const CPoint3D from = t.vertex[k], to = t.vertex[(k + 1) % 3], apex = t.vertex[(k + 2) % 3];
        t.vertex[(k + 1) % 3] = n.m;
        t.ResetCache();
        const int added = m_size;
        Add(n.m, to, apex);
        note(from, n.m, i);
        note(n.m, to, added);
        note(to, apex, added);
        note(apex, n.m, i);
        note(n.m, apex, added);
        split = true;
        --budget;
      }
    }
  }
  ResetCaches();
  return removed;
}
