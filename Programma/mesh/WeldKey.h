// Coordinate keys of the welders: points are equal when their coordinates print alike with a
// precision that follows the size of the mesh. The printed texts are the specified keys; the
// welders store the same identity as whole numbers (the printed digits) to avoid formatting.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "mesh/LargeBlock.h"
#include "mesh/Point3D.h"

class CBox3D;

namespace mesh {

using CVertexKey = std::array<int64_t, 3>;
using CEdgeKey = std::array<int64_t, 6>;

// The three texts a welder keeps for one precision.
struct CWeldFormat {
  // Decimals: trunc(12 - log10(largest box size)), held to 0 .. 20 (a zero-size box gives 12).
  int decimals = 9;
  std::string keyFormat;    // "%.9lf,%.9lf,%.9lf" or the edge form with a colon
  std::string zeroText;     // "0.000000000"
  std::string negZeroText;  // "-0.000000000"

  void Set(const CBox3D& box, bool edgeFormat);
  // The number as the key prints it ("%.<d>lf"), a negative zero printed as zero.
  std::string PrintNumber(double v) const;
  // The vertex key text of three coordinates.
  std::string VertexText(double x, double y, double z) const;
  // The same text from the quantized coordinates, without formatting; false where a number had an
  // identity of its own (more digits than 62 bits hold).
  bool KeyText(const CVertexKey& key, std::string& text) const;
};

// The whole number that the printed text of v stands for (its digits without the point);
// numbers too long for 62 bits get a stable identity of their own from `overflow`.
class CKeyQuantizer {
 public:
  void SetDecimals(int decimals);
  int64_t Quantize(double v);
  void Clear() { m_overflow.clear(); }
  // How many numbers were keyed through their printed text (beyond 2^52 at the scale).
  int64_t TextKeys() const { return m_textKeys; }

 private:
  int64_t QuantizeByText(double v);

  int m_decimals = 9;
  double m_scale = 1e9;
  int64_t m_textKeys = 0;
  std::unordered_map<std::string, int64_t> m_overflow;
};

// The ordered key map of the welders: key -> entry number, one entry per key. Lookups hash;
// the walk over all entries goes in insertion order, a fixed order as the welders require.
template <class Key>
class CWeldBucket {
 public:
  // The entry number of key, or -1.
  int32_t Find(const Key& key) const;
  void Insert(const Key& key, int32_t entry);
  // The entry number of key; when it is absent, key is inserted with `entry` and -1 answered.
  int32_t FindOrInsert(const Key& key, int32_t entry);
  void Erase(const Key& key);
  void RemoveAll();
  int32_t GetCount() const { return static_cast<int32_t>(m_keys.size()); }
  // Entry numbers in walk order.
  int32_t EntryAt(int32_t position) const { return m_entries[static_cast<size_t>(position)]; }
  void SetEntryAt(int32_t position, int32_t entry) { m_entries[static_cast<size_t>(position)] = entry; }
  void Reserve(size_t count);
  // Asks the processor for the slot where key would be looked up, ahead of the lookup.
  void Prefetch(const Key& key) const {
    if (!m_slots.empty()) __builtin_prefetch(&m_slots[Slot(key)]);
  }

 private:
  size_t Slot(const Key& key) const;
  void Rehash(size_t slotCount);

  // A welder of a million triangles holds tens of megabytes here: large blocks.
  std::vector<Key, CLargeAllocator<Key>> m_keys;
  std::vector<int32_t, CLargeAllocator<int32_t>> m_entries;
  // Open addressing over positions in m_keys; -1 empty.
  std::vector<int32_t, CLargeAllocator<int32_t>> m_slots;
};

}  // namespace mesh
