// A static box tree: median splits along the longer side of the centres' spread, small leaves.
#include "kernel/GkBoxTree.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A range of nine or more items is split, so nine become four and five, and a leaf below the root
// holds at least four items.
constexpr int32_t kLeafSize = 8;

double CentreX(const GkBox& b) { return 0.5 * (b.xmin + b.xmax); }
double CentreY(const GkBox& b) { return 0.5 * (b.ymin + b.ymax); }

// Needs begin < end, because order[begin] is read to seed the boxes. Reorders only its own range
// of order, so the ranges of finished siblings stay valid.
int32_t BuildNode(GkBoxTree* tree, int32_t begin, int32_t end) {
  const int32_t id = static_cast<int32_t>(tree->nodes.size());
  tree->nodes.push_back(GkBoxTreeNode{tree->boxes[tree->order[begin]], begin, end, -1, -1});
  GkBox box = tree->boxes[tree->order[begin]];
  // The spread covers the centres, not the boxes, so one long item cannot decide the split axis by
  // its extent alone.
  GkBox spread{CentreX(box), CentreY(box), CentreX(box), CentreY(box)};
  for (int32_t i = begin + 1; i < end; ++i) {
    const GkBox& b = tree->boxes[tree->order[i]];
    GkBoxUnion(&box, &b);
    const GkPoint c{CentreX(b), CentreY(b)};
    GkBoxExtend(&spread, &c);
  }
  tree->nodes[id].box = box;
  if (end - begin <= kLeafSize) return id;
  const bool byX = spread.xmax - spread.xmin >= spread.ymax - spread.ymin;
  const int32_t mid = begin + (end - begin) / 2;
  const auto first = tree->order.begin() + begin;
  // Partitions around the median without a full sort. Splitting by count keeps both halves
  // non-empty even when all centres coincide, so the recursion ends.
  std::nth_element(first, tree->order.begin() + mid, tree->order.begin() + end, [&](int32_t a, int32_t b) {
    return byX ? CentreX(tree->boxes[a]) < CentreX(tree->boxes[b])
               : CentreY(tree->boxes[a]) < CentreY(tree->boxes[b]);
  });
  const int32_t left = BuildNode(tree, begin, mid);
  const int32_t right = BuildNode(tree, mid, end);
  // Reached through the index again, since the recursive calls append to nodes and may move its
  // storage.
  tree->nodes[id].left = left;
  tree->nodes[id].right = right;
  return id;
}

// Halves by index: the items of a chain lie near their neighbours in it, so the halves' boxes stay tight
// without any sorting. A node's box is the union of its children's.
int32_t BuildInOrderNode(GkBoxTree* tree, int32_t begin, int32_t end) {
  const int32_t id = static_cast<int32_t>(tree->nodes.size());
  tree->nodes.push_back(GkBoxTreeNode{tree->boxes[static_cast<size_t>(begin)], begin, end, -1, -1});
  if (end - begin <= kLeafSize) {
    GkBox box = tree->boxes[static_cast<size_t>(begin)];
    for (int32_t i = begin + 1; i < end; ++i) GkBoxUnion(&box, &tree->boxes[static_cast<size_t>(i)]);
    tree->nodes[static_cast<size_t>(id)].box = box;
    return id;
  }
  const int32_t mid = begin + (end - begin) / 2;
  const int32_t left = BuildInOrderNode(tree, begin, mid);
  const int32_t right = BuildInOrderNode(tree, mid, end);
  // Bound only after both recursive calls have appended their nodes; the children's boxes are
  // final by then.
  GkBoxTreeNode& node = tree->nodes[static_cast<size_t>(id)];
  node.box = tree->nodes[static_cast<size_t>(left)].box;
  GkBoxUnion(&node.box, &tree->nodes[static_cast<size_t>(right)].box);
  node.left = left;
  node.right = right;
  return id;
}

bool Meets(const GkBox& a, const GkBox& b) {
  return a.xmin <= b.xmax && b.xmin <= a.xmax && a.ymin <= b.ymax && b.ymin <= a.ymax;
}

}  // namespace

void GkBoxTreeBuild(GkBoxTree* tree, std::vector<GkBox> boxes) {
  tree->boxes = std::move(boxes);
  tree->nodes.clear();
  tree->order.resize(tree->boxes.size());
  for (size_t i = 0; i < tree->order.size(); ++i) tree->order[i] = static_cast<int32_t>(i);
  if (tree->order.empty()) return;
  // An estimate, not a bound: 100 items reserve 27 nodes, yet halving gives 16 leaves and 31
  // nodes.
  tree->nodes.reserve(2 * tree->order.size() / kLeafSize + 2);
  BuildNode(tree, 0, static_cast<int32_t>(tree->order.size()));
}

void GkBoxTreeBuildInOrder(GkBoxTree* tree, std::vector<GkBox> boxes) {
  tree->boxes = std::move(boxes);
  tree->nodes.clear();
  tree->order.resize(tree->boxes.size());
  for (size_t i = 0; i < tree->order.size(); ++i) tree->order[i] = static_cast<int32_t>(i);
  if (tree->order.empty()) return;
  // Enough for the whole tree: with at least four items per leaf after a split, n items give at
  // most n / 4 leaves and fewer than n / 2 nodes.
  tree->nodes.reserve(tree->order.size() / 2 + 2);
  BuildInOrderNode(tree, 0, static_cast<int32_t>(tree->order.size()));
}

void GkBoxTreeQuery(const GkBoxTree* tree, const GkBox* box, std::vector<int32_t>* out) {
  if (tree->nodes.empty()) return;
  // Marks where this query's results start, so that entries already in out keep their places when
  // the rest is sorted.
  const size_t first = out->size();
  // Opening an inner node adds one entry net, and halving an int32_t count takes fewer than 32
  // levels, so the depth stays far below 128.
  int32_t stack[128];
  int top = 0;
  stack[top++] = 0;
  while (top > 0) {
    const GkBoxTreeNode& n = tree->nodes[stack[--top]];
    if (!Meets(n.box, *box)) continue;
    if (n.left < 0) {
      for (int32_t i = n.begin; i < n.end; ++i)
        if (Meets(tree->boxes[tree->order[i]], *box)) out->push_back(tree->order[i]);
    } else {
      stack[top++] = n.left;
      stack[top++] = n.right;
    }
  }
  // Leaves are visited in tree order, so the indices arrive unsorted; each item lies in one leaf
  // and appears once.
  std::sort(out->begin() + static_cast<std::ptrdiff_t>(first), out->end());
}
