// Line and arc segments: length, midpoint and the point at a distance along the piece.
#include "drawing/model/Segment2D.h"

#include <cmath>

#include "drawing/model/Tolerances.h"

// Works out lengths, midpoints and points along pieces of an outline, and keeps owning lists of
// such pieces. Each computation branches on IsArc: an arc is worked out from its centre, radius,
// start angle and sweep, a straight piece from its end points alone. ComputeMidpoint stores its
// result in the piece, so it has to be called again after the geometry changes. The list copies
// the segments it is given and checks indexes before touching its storage.
double CSegment2D::GetLength() const {
  if (IsArc()) return std::fabs(sweep * radius);
  return std::hypot(endX - startX, endY - startY);
}

void CSegment2D::ComputeMidpoint() {
  if (IsArc()) {
    const double angle = startAngle + sweep * 0.5;
    midX = centerX + radius * std::cos(angle);
    midY = centerY + radius * std::sin(angle);
  } else {
    midX = (endX + startX) * 0.5;
    midY = (endY + startY) * 0.5;
  }
}

bool CSegment2D::PointAtDistance(double distance, double* x, double* y) const {
  const double length = GetLength();
  // This test must come before the division by length below; it also keeps a distance beyond the
  // end from being extrapolated.
  if (length < distance || length < kIdentityTolerance) return false;
  if (IsArc()) {
    // The fraction of the length is applied to the signed sweep, so a clockwise arc runs
    // backwards: radius 2 and sweep -pi give length 2 pi, and distance pi lands at startAngle -
    // pi/2.
    const double angle = distance / length * sweep + startAngle;
    *x = centerX + radius * std::cos(angle);
    *y = centerY + radius * std::sin(angle);
  } else {
    const double direction = std::atan2(endY - startY, endX - startX);
    *x = startX + distance * std::cos(direction);
    *y = startY + distance * std::sin(direction);
  }
  return true;
}

CSegment2DArray::CSegment2DArray(const CSegment2DArray& other) { *this = other; }

CSegment2DArray& CSegment2DArray::operator=(const CSegment2DArray& other) {
  if (this == &other) return *this;
  // The copies are built aside, so an allocation that throws leaves the old list intact.
  std::vector<std::unique_ptr<CSegment2D>> copy;
  copy.reserve(other.m_segments.size());
  for (const auto& s : other.m_segments) copy.push_back(std::make_unique<CSegment2D>(*s));
  m_segments = std::move(copy);
  return *this;
}

CSegment2D* CSegment2DArray::GetAt(int index) {
  return index >= 0 && index < GetSize() ? m_segments[index].get() : nullptr;
}

const CSegment2D* CSegment2DArray::GetAt(int index) const {
  return index >= 0 && index < GetSize() ? m_segments[index].get() : nullptr;
}

int CSegment2DArray::Add(const CSegment2D& segment) {
  m_segments.push_back(std::make_unique<CSegment2D>(segment));
  return GetSize() - 1;
}

void CSegment2DArray::InsertAt(int index, const CSegment2D& segment) {
  if (index < 0 || index > GetSize()) return;
  m_segments.insert(m_segments.begin() + index, std::make_unique<CSegment2D>(segment));
}

void CSegment2DArray::RemoveAt(int index) {
  if (index < 0 || index >= GetSize()) return;
  m_segments.erase(m_segments.begin() + index);
}
