// Nearest-point queries against chains of straight segments (flattened paths) up to a search
// radius, through a box tree over the segments built on the first query.
#pragma once

#include <vector>

#include "kernel/GkBox.h"
#include "kernel/GkBoxTree.h"

struct GkEdge;

// The vertices of a path flattened within the chord tolerance; empty when it cannot be.
std::vector<GkPoint> FlattenedVertices(const GkEdge* path, double chord);

class CSegmentIndex {
 public:
  explicit CSegmentIndex(double radius);
  // Adds the segments between consecutive points.
  void AddChain(const std::vector<GkPoint>& points);
  // The distance from p to the nearest segment, with its nearest point in *foot when given; the
  // radius (foot untouched) when no segment lies nearer.
  double Nearest(const GkPoint& p, GkPoint* foot = nullptr) const;
  // Whether a segment lies nearer to p than r; the same answer as Nearest(p) < r for r up to the
  // radius, without searching beyond r.
  bool Within(const GkPoint& p, double r) const;
  // True when the segment of the last answer or one added beside it lies nearer to p than r and
  // the radius, so that Within(p, r) holds, found without a search; false tells nothing. The
  // segment found becomes the last answer, so that points walking along a path keep passing.
  bool SurelyWithin(const GkPoint& p, double r) const;

 private:
  // The least distance below the limit with its segment's nearest point, -1 when none.
  double Search(const GkPoint& p, double limit, GkPoint* foot) const;
  // The distance from p to segment s, with its nearest point.
  double SegmentDistanceTo(const GkPoint& p, size_t s, GkPoint* q) const;

  double m_dRadius;
  std::vector<GkPoint> m_starts, m_ends;
  // Over the segments in the order added (chains keep neighbours together); rebuilt on the first
  // query after an addition.
  mutable GkBoxTree m_tree;
  mutable bool m_bBuilt = true;
  // The segment of the last answer. Queries come along paths, so it is mostly nearest again and
  // bounds the next search from the start; the answers are those of a search without it.
  mutable size_t m_nHint = 0;
};
