// CBoxGrid: a uniform grid over the boxes of one working list of the mesh booleans, so that a
// query meets only the triangles near it; candidates come back in list order, so a loop over
// them visits the same triangles in the same order as a loop over the whole list.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "mesh/Box3D.h"
#include "mesh/LargeBlock.h"
#include "mesh/TessItem.h"

class CBoxGrid {
 public:
  explicit CBoxGrid(CTessList& list) {
    std::vector<CBox3D> boxes(static_cast<size_t>(list.GetSize()));
    for (int i = 0; i < list.GetSize(); ++i) boxes[static_cast<size_t>(i)] = list.GetAt(i)->GetBox();
    Build(
        static_cast<int>(boxes.size()), [&](int i) { return boxes[static_cast<size_t>(i)]; }, list.GetBox());
  }
  // Over the boxes of a list's triangles, in list order, and the box around them all.
  CBoxGrid(const std::vector<CBox3D>& boxes, const CBox3D& all) {
    Build(
        static_cast<int>(boxes.size()), [&](int i) { return boxes[static_cast<size_t>(i)]; }, all);
  }
  // Over n boxes that boxOf(i) makes when asked (twice each), so that no list of them is held.
  template <class BoxOf>
  CBoxGrid(int n, BoxOf boxOf, const CBox3D& all) {
    Build(n, boxOf, all);
  }

  // Indices of the triangles whose cells meet the box grown by the overlap margin, ascending.
  const std::vector<int>& Candidates(const CBox3D& query) {
    m_found.clear();
    if (m_start.empty()) return m_found;
    ++m_query;
    InCells(query, [&](int i) {
      if (m_stamp[static_cast<size_t>(i)] != m_query) {
        m_stamp[static_cast<size_t>(i)] = m_query;
        m_found.push_back(i);
      }
      return false;
    });
    std::sort(m_found.begin(), m_found.end());
    return m_found;
  }
  // Visits each of the triangles Candidates would give once, in no order: cheaper where the order
  // does not matter.
  template <class Visit>
  void VisitCandidates(const CBox3D& query, const Visit& visit) {
    if (m_start.empty()) return;
    ++m_query;
    InCells(query, [&](int i) {
      if (m_stamp[static_cast<size_t>(i)] != m_query) {
        m_stamp[static_cast<size_t>(i)] = m_query;
        visit(i);
      }
      return false;
    });
  }
  // Whether visit(i) answers true for one of the triangles whose cells meet the box grown by the
  // overlap margin, asked in no order and some more than once: cheaper than Candidates where one
  // is enough.
  template <class Visit>
  bool AnyCandidate(const CBox3D& query, const Visit& visit) const {
    return !m_start.empty() && InCells(query, visit);
  }

 private:
  // Visits the items of the cells the box meets until visit answers true.
  template <class Visit>
  bool InCells(const CBox3D& query, const Visit& visit) const {
    int lo[3], hi[3];
    Range(query, lo, hi);
    for (int z = lo[2]; z <= hi[2]; ++z)
      for (int y = lo[1]; y <= hi[1]; ++y)
        for (int x = lo[0]; x <= hi[0]; ++x) {
          const size_t c = Index(x, y, z);
          for (size_t k = m_start[c]; k < m_start[c + 1]; ++k)
            if (visit(m_items[k])) return true;
        }
    return false;
  }
  template <class BoxOf>
  void Build(int n, const BoxOf& boxOf, const CBox3D& all) {
    if (n <= 0) return;
    m_box = all;
    const double sizes[3] = {m_box.SizeX(), m_box.SizeY(), m_box.SizeZ()};
    // About one cell for every two boxes over the axes the boxes spread along: an axis shorter
    // than the cell (that of a flat or thin list) has one cell, so the other axes do not take
    // the flat one's share.
    const double target = std::max(1.0, n / 2.0);
    bool spread[3] = {true, true, true};
    double cell = 1e-9;
    for (int round = 0; round < 3; ++round) {
      double extent = 1.0;
      int axes = 0;
      for (int k = 0; k < 3; ++k)
        if (spread[k]) extent *= std::max(sizes[k], 1e-9), ++axes;
      if (axes == 0) break;
      cell = std::pow(extent / target, 1.0 / axes);
      bool dropped = false;
      for (int k = 0; k < 3; ++k)
        if (spread[k] && !(sizes[k] >= cell)) spread[k] = false, dropped = true;
      if (!dropped) break;
    }
    for (int k = 0; k < 3; ++k) {
      m_count[k] = CellOf(sizes[k], std::max(cell, 1e-9), 256) + 1;
      // Boxes past the range of doubles (or not finite) fall into one cell per axis.
      m_cell[k] = std::isfinite(sizes[k]) ? std::max(sizes[k] / m_count[k], 1e-9) : HUGE_VAL;
    }
    // The cells' triangles in one list, cell by cell: no cell holds a block of its own.
    const size_t cells = static_cast<size_t>(m_count[0]) * m_count[1] * m_count[2];
    m_start.assign(cells + 1, 0);
    auto visit = [&](auto each) {
      for (int i = 0; i < n; ++i) {
        int lo[3], hi[3];
        Range(boxOf(i), lo, hi);
        for (int z = lo[2]; z <= hi[2]; ++z)
          for (int y = lo[1]; y <= hi[1]; ++y)
            for (int x = lo[0]; x <= hi[0]; ++x) each(Index(x, y, z), i);
      }
    };
    visit([&](size_t c, int) { ++m_start[c + 1]; });
    for (size_t c = 0; c < cells; ++c) m_start[c + 1] += m_start[c];
    m_items.resize(m_start[cells]);
    // Each cell filled from its start, which then stands at the next cell's start.
    visit([&](size_t c, int i) { m_items[m_start[c]++] = i; });
    for (size_t c = cells; c > 0; --c) m_start[c] = m_start[c - 1];
    m_start[0] = 0;
    m_stamp.assign(static_cast<size_t>(n), -1);
  }
  void Range(const CBox3D& b, int lo[3], int hi[3]) const {
    const double mins[3] = {b.xMin - 1e-3, b.yMin - 1e-3, b.zMin - 1e-3};
    const double maxs[3] = {b.xMax + 1e-3, b.yMax + 1e-3, b.zMax + 1e-3};
    const double origin[3] = {m_box.xMin, m_box.yMin, m_box.zMin};
    for (int k = 0; k < 3; ++k) {
      lo[k] = CellOf(mins[k] - origin[k], m_cell[k], m_count[k]);
      hi[k] = CellOf(maxs[k] - origin[k], m_cell[k], m_count[k]);
    }
  }
  // Clamped in floating point first: a far query over a flat grid gives quotients past any int,
  // and huge or infinite boxes give a quotient that is not a number (cell 0 then).
  static int CellOf(double offset, double cell, int count) {
    const double q = std::floor(offset / cell);
    if (!(q > 0.0)) return 0;
    return q >= count - 1 ? count - 1 : static_cast<int>(q);
  }
  size_t Index(int x, int y, int z) const {
    return (static_cast<size_t>(z) * m_count[1] + static_cast<size_t>(y)) * m_count[0] +
           static_cast<size_t>(x);
  }

  CBox3D m_box;
  int m_count[3] = {1, 1, 1};
  double m_cell[3] = {1.0, 1.0, 1.0};
  // Cell c holds m_items[m_start[c]] up to m_items[m_start[c + 1]].
  mesh::CSurfaceList<size_t> m_start;
  mesh::CSurfaceList<int> m_items;
  mesh::CSurfaceList<int> m_stamp;
  std::vector<int> m_found;
  int m_query = 0;
};
