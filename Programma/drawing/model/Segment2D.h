// CSegment2D: one straight or circular piece of an entity's outline, and owning lists of them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// Straight pieces use the start and end points; arc pieces use the centre, radius, start angle
// and sweep for every computation here and carry their end points for their users.
struct CSegment2D {
  // The length of the piece: |sweep x radius| for an arc, the chord for a straight piece.
  double GetLength() const;
  // Fills midX, midY with the point halfway along the piece.
  void ComputeMidpoint();
  // The point at the distance from the start, along the sweep's direction on an arc; false
  // (outputs untouched) when the piece is shorter than the distance or than 1e-7.
  bool PointAtDistance(double distance, double* x, double* y) const;

  bool IsArc() const { return kind != 0; }

  // 0 straight piece, any other value circular arc.
  uint8_t kind = 0;
  double centerX = 0.0, centerY = 0.0;
  double endX = 0.0, endY = 0.0;
  double startX = 0.0, startY = 0.0;
  double midX = 0.0, midY = 0.0;
  double radius = 0.0;
  // Radians.
  double startAngle = 0.0;
  // Signed, positive counter-clockwise.
  double sweep = 0.0;
  // Turning sense of an arc piece: 1 for a positive sweep, -1 for a negative one.
  int32_t aux = 0;
};

// An owning list of segments; each element is a heap copy whose address stays valid while the
// list changes elsewhere. Getters answer null for an index out of range.
class CSegment2DArray {
 public:
  CSegment2DArray() = default;
  CSegment2DArray(const CSegment2DArray& other);
  CSegment2DArray& operator=(const CSegment2DArray& other);
  CSegment2DArray(CSegment2DArray&&) noexcept = default;
  CSegment2DArray& operator=(CSegment2DArray&&) noexcept = default;

  int GetSize() const { return static_cast<int>(m_segments.size()); }
  bool IsEmpty() const { return m_segments.empty(); }
  CSegment2D* GetAt(int index);
  const CSegment2D* GetAt(int index) const;

  // Appends a copy; returns its index.
  int Add(const CSegment2D& segment);
  // Inserts a copy before the index (index == size appends); other indexes are ignored.
  void InsertAt(int index, const CSegment2D& segment);
  // Deletes the segment at the index; an index out of range is ignored.
  void RemoveAt(int index);
  void RemoveAll() { m_segments.clear(); }

 private:
  std::vector<std::unique_ptr<CSegment2D>> m_segments;
};
