// Repairs of triangle lists after booleans: winding, holes and needle triangles.
#include <cstddef>
#include <utility>
#include <vector>

#include "mesh/ContourTessellator.h"
#include "mesh/EdgeList.h"
#include "mesh/TriangleArray.h"
#include "mesh/VertexWeldMap.h"

namespace {

bool Same(const CPoint3D& a, const CPoint3D& b) { return a.ManhattanDistance(b) < 1e-7; }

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

}  // namespace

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
        const CPoint3D& a = t.vertex[k];
        const CPoint3D& b = t.vertex[(k + 1) % 3];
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

  // Every hole that can be chained is filled: each round seeds from the first edge left.
  while (!starts.IsEmpty()) {
    CEdgeList chain;
    if (!ChainHole(starts, ends, 0, chain)) continue;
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
