// A static tree over the boxes of a fixed set of items, built once and queried for the items whose boxes
// meet a box and for the least distance from a point to the items.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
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
// The same over items that follow a chain (the elements of a profile, the pieces of an outline), each
// near its neighbours in the order: halved by index, without sorting. Queries answer as after GkBoxTreeBuild.
void GkBoxTreeBuildInOrder(GkBoxTree* tree, std::vector<GkBox> boxes);
// Appends to out, in ascending order, the items whose boxes overlap box (borders touching count).
void GkBoxTreeQuery(const GkBoxTree* tree, const GkBox* box, std::vector<int32_t>* out);
// Distance from p to the box; 0 inside.
inline double GkBoxPointDist(const GkBox* box, const GkPoint* p) {
  const double dx = GkMaxNum(0.0, GkMaxNum(box->xmin - p->x, p->x - box->xmax));
  const double dy = GkMaxNum(0.0, GkMaxNum(box->ymin - p->y, p->y - box->ymax));
  return std::sqrt(dx * dx + dy * dy);
}
// Squared distance from p to the box, 0 inside (and for a coordinate that is not a number, which keeps the
// box in the search).
inline double GkBoxPointDist2(const GkBox& box, const GkPoint& p) {
  const double dx = p.x < box.xmin ? box.xmin - p.x : (p.x > box.xmax ? p.x - box.xmax : 0.0);
  const double dy = p.y < box.ymin ? box.ymin - p.y : (p.y > box.ymax ? p.y - box.ymax : 0.0);
  return dx * dx + dy * dy;
}
// How far a nearest search looks: with a limit of 0 or more only distances below it count, and boxes beyond
// it are not opened; with a margin every item whose box lies within the best distance plus the margin is
// handed to dist (so that the caller sees all near rivals of the nearest item in the one walk); with a stop
// of 0 or more the search ends as soon as a distance below it is found, returning that distance.
struct GkNearestReach {
  double limit = -1.0;
  double margin = 0.0;
  double stop = -1.0;
};
// Least dist(item) over the items, visiting only the items whose boxes lie closer to p than the best found
// (plus the margin); dist(item) must be at least the distance from p to the item's box and negative when the
// item has none. Returns -1 when no item gave a distance (below the limit).
template <class Dist>
double GkBoxTreeNearestReach(const GkBoxTree* tree, const GkPoint* p, const Dist& dist,
                             const GkNearestReach& reach) {
  if (tree->nodes.empty()) return -1.0;
  // Depth first, the nearer child first; a node is opened only while its box can still hold a nearer item.
  // Boxes are compared by squared distance against the best distance squared and widened by a margin far
  // above rounding, so that only boxes surely farther than the best are passed over.
  struct Open {
    int32_t id;
    double lower2;
  };
  Open stack[128];
  int top = 0;
  stack[top++] = {0, GkBoxPointDist2(tree->nodes[0].box, *p)};
  const double limit = reach.limit;
  const bool limited = limit >= 0.0;
  const auto boundOf = [&](double d) {
    return (d + reach.margin) * (d + reach.margin) * (1.0 + 1e-9) + 1e-300;
  };
  double best = -1.0, bound = limited ? boundOf(limit) : 0.0;
  while (top > 0) {
    const Open o = stack[--top];
    if ((best >= 0.0 || limited) && o.lower2 > bound) continue;
    const GkBoxTreeNode& n = tree->nodes[static_cast<size_t>(o.id)];
    if (n.left >= 0) {
      const double dl = GkBoxPointDist2(tree->nodes[static_cast<size_t>(n.left)].box, *p);
      const double dr = GkBoxPointDist2(tree->nodes[static_cast<size_t>(n.right)].box, *p);
      if (dl <= dr) {
        stack[top++] = {n.right, dr};
        stack[top++] = {n.left, dl};
      } else {
        stack[top++] = {n.left, dl};
        stack[top++] = {n.right, dr};
      }
      continue;
    }
    for (int32_t i = n.begin; i < n.end; ++i) {
      const int32_t item = tree->order[static_cast<size_t>(i)];
      if ((best >= 0.0 || limited) && GkBoxPointDist2(tree->boxes[static_cast<size_t>(item)], *p) > bound)
        continue;
      const double d = dist(item);
      if (d >= 0.0 && (best < 0.0 ? !limited || d < limit : d < best)) {
        best = d;
        bound = boundOf(best);
        if (d < reach.stop) return best;
      }
    }
  }
  return best;
}
// The least distance alone: GkBoxTreeNearestReach with a limit (or none) and neither margin nor stop.
template <class Dist>
double GkBoxTreeNearest(const GkBoxTree* tree, const GkPoint* p, const Dist& dist, double limit = -1.0) {
  GkNearestReach reach;
  reach.limit = limit;
  return GkBoxTreeNearestReach(tree, p, dist, reach);
}
