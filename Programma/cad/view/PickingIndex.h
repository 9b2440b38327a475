// CPickIndex: a packed R-tree over the boxes of a drawing's entities, so that picking, hovering,
// windows and the object-snap search near the cursor visit only the entities that can be there.
#pragma once

#include <cstdint>
#include <vector>

#include "drawing/model/Extents2D.h"

class CRBKCurves;

class CPickIndex {
 public:
  // Marks the index out of date: the next Update rebuilds it. The view calls it whenever the
  // drawing may have changed (every repaint request).
  void Invalidate() { m_bValid = false; }
  bool IsValid() const { return m_bValid; }
  // Rebuilds from the drawing when marked out of date or when its entity count or id counter
  // moved since the last build.
  void Update(const CRBKCurves& drawing);
  // The ascending indexes of the entities whose box meets the rectangle. Entities without a box
  // (no path, no extents, not finite) are always among them, so the answer never misses one.
  void Query(const CExtents2D& box, std::vector<int>& out) const;
  int GetBuildCount() const { return m_nBuilds; }

 private:
  struct Node {
    double x0, y0, x1, y1;
    // Children: items of the level below (entries of m_items for the leaves).
    int first, count;
  };
  struct Item {
    double x0, y0, x1, y1;
    int index;
  };
  void Build(const std::vector<Item>& items);
  void Visit(int level, int node, const CExtents2D& box, std::vector<int>& out) const;

  std::vector<Item> m_items;
  // m_levels[0] the leaves over m_items, the last level the root(s).
  std::vector<std::vector<Node>> m_levels;
  std::vector<int> m_unboxed;
  std::vector<Item> m_scratchItems;
  std::vector<uint64_t> m_scratchKeys;
  bool m_bValid = false;
  int m_nSize = -1;
  int32_t m_nLastId = -1;
  int m_nBuilds = 0;
};
