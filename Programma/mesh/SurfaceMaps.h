// Maps over the corners and edges of a whole triangle surface (corners keyed by their exact
// coordinates, open addressing without a block per entry) and a corner as a binary STL stores it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "mesh/LargeBlock.h"
#include "mesh/Point3D.h"

namespace mesh {

// A corner's exact coordinates; -0 is taken as 0.
struct CExactKey {
  double x, y, z;
  static CExactKey Of(const CPoint3D& p) { return {p.x + 0.0, p.y + 0.0, p.z + 0.0}; }
  bool operator==(const CExactKey& o) const { return x == o.x && y == o.y && z == o.z; }
};
struct CExactHash {
  size_t operator()(const CExactKey& k) const {
    uint64_t h = 1469598103934665603ull;
    for (double v : {k.x, k.y, k.z}) {
      uint64_t bits;
      std::memcpy(&bits, &v, sizeof bits);
      h = (h ^ bits) * 1099511628211ull;
    }
    return static_cast<size_t>(h);
  }
};

struct CEdgeHash {
  size_t operator()(uint64_t k) const { return static_cast<size_t>(k); }
};

// The slot of a hash in a table of mask + 1 slots. The bits are mixed first: coordinates with short
// mantissas would otherwise crowd a few slots.
inline size_t MixedSlot(uint64_t h, size_t mask) {
  h ^= h >> 33, h *= 0xff51afd7ed558ccdull, h ^= h >> 33, h *= 0xc4ceb9fe1a85ec53ull, h ^= h >> 33;
  return static_cast<size_t>(h) & mask;
}

// Slots for keys filling a table by at most half.
inline size_t SlotsFor(size_t keys) {
  size_t size = 16;
  while (size < 2 * keys) size *= 2;
  return size;
}

// An open-addressing table for the maps over a whole surface: no block per entry. It starts at
// the size that expected keys fill by half and doubles past that.
template <class Key, class Value, class Hash>
class CFlatMap {
 public:
  explicit CFlatMap(size_t expected) { Resize(SlotsFor(expected)); }
  // The value of key, made from value when the key is new (added tells).
  Value& Insert(const Key& key, const Value& value, bool& added) {
    size_t i = Slot(key);
    while (m_used[i]) {
      if (m_keys[i] == key) {
        added = false;
        return m_values[i];
      }
      i = (i + 1) & m_mask;
    }
    added = true;
    if (2 * (m_size + 1) > m_used.size()) {
      Grow();
      for (i = Slot(key); m_used[i];) i = (i + 1) & m_mask;
    }
    m_used[i] = 1;
    m_keys[i] = key;
    m_values[i] = value;
    ++m_size;
    return m_values[i];
  }
  // The value of key, null when it is not in the map.
  const Value* Find(const Key& key) const {
    for (size_t i = Slot(key); m_used[i]; i = (i + 1) & m_mask)
      if (m_keys[i] == key) return &m_values[i];
    return nullptr;
  }
  size_t Size() const { return m_size; }
  // Visits every value.
  template <class Visit>
  bool AllOf(Visit visit) const {
    for (size_t i = 0; i < m_used.size(); ++i)
      if (m_used[i] && !visit(m_values[i])) return false;
    return true;
  }

 private:
  size_t Slot(const Key& key) const { return MixedSlot(static_cast<uint64_t>(Hash{}(key)), m_mask); }
  void Resize(size_t slots) {
    m_keys.assign(slots, Key{});
    m_values.assign(slots, Value{});
    m_used.assign(slots, 0);
    m_mask = slots - 1;
  }
  void Grow() {
    std::vector<Key> keys;
    std::vector<Value> values;
    std::vector<char> used;
    keys.swap(m_keys), values.swap(m_values), used.swap(m_used);
    Resize(2 * used.size());
    for (size_t k = 0; k < used.size(); ++k) {
      if (!used[k]) continue;
      size_t i = Slot(keys[k]);
      while (m_used[i]) i = (i + 1) & m_mask;
      m_used[i] = 1;
      m_keys[i] = keys[k];
      m_values[i] = values[k];
    }
  }

  std::vector<Key> m_keys;
  std::vector<Value> m_values;
  std::vector<char> m_used;
  size_t m_mask = 0;
  size_t m_size = 0;
};

// The distinct corners of a surface numbered in the order they first come, compared by their
// exact coordinates (-0 as 0). The table holds only numbers into the list of corners, which keeps
// the memory a large surface touches small.
class CCornerNumbers {
 public:
  explicit CCornerNumbers(size_t expected) : m_slots(SlotsFor(expected), -1), m_mask(m_slots.size() - 1) {
    Reserve();
  }
  // The number of p, a new one when it is new (added tells).
  int Number(const CPoint3D& p, bool& added) {
    const CExactKey key = CExactKey::Of(p);
    size_t i = MixedSlot(CExactHash{}(key), m_mask);
    for (; m_slots[i] >= 0; i = (i + 1) & m_mask) {
      const CPoint3D& q = points[static_cast<size_t>(m_slots[i])];
      if (q.x == key.x && q.y == key.y && q.z == key.z) {
        added = false;
        return m_slots[i];
      }
    }
    added = true;
    const int number = static_cast<int>(points.size());
    points.push_back(p);
    if (2 * points.size() > m_slots.size()) {
      Grow();
    } else {
      m_slots[i] = number;
    }
    return number;
  }
  // The corners by number, each as it first came.
  CSurfaceList<CPoint3D> points;

 private:
  // Room for the corners the table takes before it grows: a closed surface of n triangles has
  // n / 2 + 2 corners and more, so that a list sized to the expected count would be copied
  // whole for the last few. Pages past the corners added are never touched.
  void Reserve() { points.reserve(m_slots.size() / 2 + 1); }
  void Grow() {
    m_slots.assign(2 * m_slots.size(), -1);
    m_mask = m_slots.size() - 1;
    Reserve();
    for (size_t n = 0; n < points.size(); ++n) {
      size_t i = MixedSlot(CExactHash{}(CExactKey::Of(points[n])), m_mask);
      while (m_slots[i] >= 0) i = (i + 1) & m_mask;
      m_slots[i] = static_cast<int>(n);
    }
  }

  CSurfaceList<int> m_slots;
  size_t m_mask;
};

// Visits the edges of a triangle surface whose half-edge h runs from corner[h] to the corner after
// it in its triangle (3 t + k for corner k of triangle t), corners numbered below `corners`: for
// each edge with a half-edge that keep(h) takes, visit gets the taken half-edges running it either
// way, in half-edge order, and stops the walk by answering false. The half-edges are grouped by
// their lower corner, a few around each, rather than hashed: two lists of one number each.
// The half-edge after h in its triangle.
inline size_t NextHalfEdge(size_t h) { return h % 3 == 2 ? h - 2 : h + 1; }

template <class Keep, class Visit>
bool VisitEdges(const CSurfaceList<int>& corner, size_t corners, Keep keep, Visit visit) {
  auto next = NextHalfEdge;
  auto lower = [&](size_t h) { return static_cast<size_t>(std::min(corner[h], corner[next(h)])); };
  auto upper = [&](int h) {
    return std::max(corner[static_cast<size_t>(h)], corner[next(static_cast<size_t>(h))]);
  };
  CSurfaceList<int> first(corners + 1, 0);
  for (size_t h = 0; h < corner.size(); ++h)
    if (keep(h)) ++first[lower(h) + 1];
  for (size_t v = 0; v < corners; ++v) first[v + 1] += first[v];
  CSurfaceList<int> halves(static_cast<size_t>(first[corners]));
  // Each group filled from its start, which then stands at the next group's start.
  for (size_t h = 0; h < corner.size(); ++h)
    if (keep(h)) halves[static_cast<size_t>(first[lower(h)]++)] = static_cast<int>(h);
  for (size_t v = corners; v > 0; --v) first[v] = first[v - 1];
  first[0] = 0;
  for (size_t v = 0; v < corners; ++v) {
    int* begin = halves.data() + first[v];
    int* const end = halves.data() + first[v + 1];
    std::sort(begin, end, [&](int a, int b) { return upper(a) != upper(b) ? upper(a) < upper(b) : a < b; });
    while (begin != end) {
      int* run = begin + 1;
      while (run != end && upper(*run) == upper(*begin)) ++run;
      if (!visit(std::span<const int>(begin, run))) return false;
      begin = run;
    }
  }
  return true;
}

// The coordinate as a binary STL stores it. Through a volatile float: at -O3 the compiler was seen
// to fold the round trip away for some coordinates of a point.
inline double AsFloat(double v) {
  volatile float f = static_cast<float>(v);
  return f;
}
// The corner as a binary STL stores it.
inline CPoint3D AsFloat(const CPoint3D& p) { return CPoint3D(AsFloat(p.x), AsFloat(p.y), AsFloat(p.z)); }

// The largest distance a float's rounding moves a coordinate of the corner.
inline double FloatRounding(const CPoint3D& p) {
  const double largest = std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
  // A float has 24 significant bits: at 2^e <= |c| < 2^(e + 1) it rounds by at most 2^(e - 24).
  return largest > 0.0 ? std::ldexp(1.0, std::ilogb(largest) - 24) : 0.0;
}
// Eight times the largest distance a float's rounding moves the corner.
inline double RoundingReach(const CPoint3D& p) { return 8.0 * FloatRounding(p); }

}  // namespace mesh
