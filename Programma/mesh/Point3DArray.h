// Owning point lists of the mesh code: CPoint3DArray and the sorted vertex index CPoint3DOwnerArray.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "mesh/Point3D.h"

class CPoint3DArray {
 public:
  CPoint3DArray() = default;
  virtual ~CPoint3DArray() = default;
  CPoint3DArray(const CPoint3DArray&) = delete;
  CPoint3DArray& operator=(const CPoint3DArray&) = delete;

  int GetSize() const { return static_cast<int>(m_points.size()); }
  bool IsEmpty() const { return m_points.empty(); }
  // The point at index, or null outside 0 .. size - 1.
  CPoint3D* GetAt(int index) const;
  // Unchecked access for loops over valid indexes.
  CPoint3D& operator[](int index) const { return *m_points[static_cast<size_t>(index)]; }
  CPoint3D& GetLast() const { return *m_points.back(); }
  // Exchanges the points of two arrays.
  void Swap(CPoint3DArray& other) noexcept;

  void RemoveAllPoints();
  void RemovePointAt(int index);
  CPoint3D& AddNew();
  // Appends a copy of p with its flag; returns its index.
  int Add(const CPoint3D& p);
  int Add(double x, double y, double z);
  int Add(double x, double y, double z, uint8_t flag);
  // Inserts a copy of p (flag kept) at index (0 .. size).
  void InsertAt(int index, const CPoint3D& p);
  // Replaces the content by copy-constructed points of source: every flag becomes 0.
  void Copy(const CPoint3DArray& source);

  // Archive form: tag "v1.00", signed 32-bit count, 24 (or 25 with flags) bytes a point.
  bool Write(platform::CBinaryStream* file, bool withFlag) const;
  // Refuses a newer tag with message 61450, leaving the array as it was; a count that does
  // not fit the rest of the stream throws CFileException before anything is allocated.
  bool Read(platform::CBinaryStream* file, bool withFlag);

 private:
  // Points lie in blocks that the array owns (4, 8, 16... up to 1024 points, or the exact
  // count of a copy or a read) rather than one allocation each. A point keeps its address until
  // it is removed, as other points come and go; the slots of removed points serve later ones.
  CPoint3D* NewPoint();
  // Room for count more points without another block.
  void Reserve(size_t count);
  void AddBlock(size_t length);

  std::vector<CPoint3D*> m_points;
  std::vector<std::unique_ptr<CPoint3D[]>> m_blocks;
  std::vector<CPoint3D*> m_free;
  size_t m_lastLength = 0;
  size_t m_lastUsed = 0;
};

// One vertex of a CPoint3DOwnerArray with an accumulator point and its own list of numbers.
struct CPoint3DOwnerItem {
  CPoint3D key;
  CPoint3D value;
  std::unique_ptr<std::vector<uint32_t>> list;
};

// Vertices sorted by Compare with no two keys equal under it (1e-5 per axis).
class CPoint3DOwnerArray {
 public:
  int GetSize() const { return static_cast<int>(m_items.size()); }
  CPoint3DOwnerItem* GetAt(int index) const;

  // Orders by x, then y, then z; coordinates within 1e-5 count as equal.
  static int Compare(const CPoint3D& a, const CPoint3D& b);
  // Index of the item equal to key (found = true) or where it belongs (found = false).
  int Find(const CPoint3D& key, bool& found) const;
  // Inserts a copy of item's key and value with a new empty list unless an equal key exists.
  void FindOrInsert(const CPoint3DOwnerItem& item);

 private:
  std::vector<std::unique_ptr<CPoint3DOwnerItem>> m_items;
};
