// Nearest-point queries against chains of straight segments (flattened paths) up to a search
// radius, through a uniform grid of cells as wide as that radius.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "kernel/GkBox.h"

struct GkEdge;

// The vertices of a path flattened within the chord tolerance; empty when it cannot be.
std::vector<GkPoint> FlattenedVertices(const GkEdge* path, double chord);

class CSegmentGrid {
 public:
  explicit CSegmentGrid(double radius);
  // Adds the segments between consecutive points.
  void AddChain(const std::vector<GkPoint>& points);
  // The distance from p to the nearest segment, with its nearest point in *foot when given; the
  // radius (foot untouched) when no segment lies nearer.
  double Nearest(const GkPoint& p, GkPoint* foot = nullptr) const;

 private:
  int64_t Key(int64_t ix, int64_t iy) const { return (ix << 32) ^ (iy & 0xFFFFFFFF); }
  int64_t Cell(double v) const;
  double m_dRadius;
  std::vector<GkPoint> m_starts, m_ends;
  std::unordered_map<int64_t, std::vector<int>> m_cells;
};
