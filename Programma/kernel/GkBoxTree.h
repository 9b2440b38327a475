// A static tree over the boxes of a fixed set of items, built once and queried for the items whose boxes
// meet a box and for the least distance from a point to the items.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "kernel/GkBox.h"

struct GkBoxTreeNode {
  GkBox box;
  int32_t begin, end;   // range of GkBoxTree::order under the node
  int32_t left, right;  // child nodes, -1 for a leaf
};

struct GkBoxTree {
  std::vector<GkBoxTreeNode> nodes;  // nodes[0] is the root when not empty
  std::vector<int32_t> order;        // item indices grouped by leaf
  std::vector<GkBox> boxes;          // the item boxes by item index
};

// Builds the tree over boxes[0..n); items keep their indices.
void GkBoxTreeBuild(GkBoxTree* tree, std::vector<GkBox> boxes);
// Appends to out, in ascending order, the items whose boxes overlap box (borders touching count).
void GkBoxTreeQuery(const GkBoxTree* tree, const GkBox* box, std::vector<int32_t>* out);
// Distance from p to the box; 0 inside.
double GkBoxPointDist(const GkBox* box, const GkPoint* p);
// Least dist(item) over the items, visiting only the items whose boxes lie closer to p than the best found;
// dist(item) must be at least the distance from p to the item's box and negative when the item has none.
// Returns -1 when no item gave a distance.
double GkBoxTreeNearest(const GkBoxTree* tree, const GkPoint* p, const std::function<double(int32_t)>& dist);
