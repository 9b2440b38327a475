// Maps over the corners and edges of a whole triangle surface (corners keyed by their exact
// coordinates, open addressing without a block per entry) and a corner as a binary STL stores it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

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
  static size_t SlotsFor(size_t keys) {
    size_t size = 16;
    while (size < 2 * keys) size *= 2;
    return size;
  }
  size_t Slot(const Key& key) const {
    // The bits mixed: coordinates with short mantissas would otherwise crowd a few slots.
    uint64_t h = static_cast<uint64_t>(Hash{}(key));
    h ^= h >> 33, h *= 0xff51afd7ed558ccdull, h ^= h >> 33, h *= 0xc4ceb9fe1a85ec53ull, h ^= h >> 33;
    return static_cast<size_t>(h) & m_mask;
  }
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

// The coordinate as a binary STL stores it. Through a volatile float: at -O3 the compiler was seen
// to fold the round trip away for some coordinates of a point.
inline double AsFloat(double v) {
  volatile float f = static_cast<float>(v);
  return f;
}
// The corner as a binary STL stores it.
inline CPoint3D AsFloat(const CPoint3D& p) { return CPoint3D(AsFloat(p.x), AsFloat(p.y), AsFloat(p.z)); }

// Eight times the largest distance a float's rounding moves the corner.
inline double RoundingReach(const CPoint3D& p) {
  const double largest = std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
  // A float has 24 significant bits: at 2^e <= |c| < 2^(e + 1) it rounds by at most 2^(e - 24).
  return largest > 0.0 ? std::ldexp(1.0, std::ilogb(largest) - 21) : 0.0;
}

}  // namespace mesh
