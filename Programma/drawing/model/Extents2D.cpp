// The 2D extents rectangle: set operations, containment and its stream form.
#include "drawing/model/Extents2D.h"

#include <algorithm>
#include <cmath>

#include "drawing/model/Tolerances.h"
#include "platform/BinaryStream.h"

void CExtents2D::Set(double x1, double y1, double x2, double y2) {
  left = std::min(x1, x2);
  right = std::max(x1, x2);
  top = std::max(y1, y2);
  bottom = std::min(y1, y2);
}

// Both sides must be tiny: a vertical line of width 0 and height 5 is not empty, while a single
// point at (7, 3) is.
bool CExtents2D::IsEmpty() const {
  return std::fabs(Width()) < kEmptyTolerance && std::fabs(Height()) < kEmptyTolerance;
}

bool CExtents2D::IsFinite() const {
  return std::isfinite(left) && std::isfinite(right) && std::isfinite(top) && std::isfinite(bottom);
}

bool CExtents2D::IsZero() const {
  return std::fabs(left) < kEmptyTolerance && std::fabs(top) < kEmptyTolerance &&
         std::fabs(right) < kEmptyTolerance && std::fabs(bottom) < kEmptyTolerance;
}

// The inputs are copies, so the target may be one of them, as in box.Union(box, other). A zero
// rectangle counts as the point (0, 0): united with x from 5 to 10 it gives 0 to 10.
void CExtents2D::Union(CExtents2D a, CExtents2D b) {
  left = std::min(a.left, b.left);
  top = std::max(a.top, b.top);
  right = std::max(a.right, b.right);
  bottom = std::min(a.bottom, b.bottom);
}

bool CExtents2D::Intersect(CExtents2D a, CExtents2D b) {
  CExtents2D r;
  r.left = std::max(a.left, b.left);
  r.top = std::min(a.top, b.top);
  r.right = std::min(a.right, b.right);
  r.bottom = std::max(a.bottom, b.bottom);
  // Spans 0..10 and 10..20 give width 0 and pass; 0..10 and 11..20 give -1 and fail.
  if (r.Width() > -kOverlapTolerance && r.Height() > -kOverlapTolerance) {
    *this = r;
    return true;
  }
  Clear();
  return false;
}

bool CExtents2D::Intersects(CExtents2D r) const {
  CExtents2D overlap;
  return overlap.Intersect(*this, r);
}

bool CExtents2D::ContainsPoint(double x, double y) const {
  return left - kContainTolerance < x && x < right + kContainTolerance && bottom - kContainTolerance < y &&
         y < top + kContainTolerance;
}

// Two opposite corners speak for the whole of r only when r has ordered sides.
bool CExtents2D::ContainsRect(CExtents2D r) const {
  return ContainsPoint(r.left, r.bottom) && ContainsPoint(r.right, r.top);
}

void CExtents2D::Inflate(double dx, double dy) {
  left -= dx;
  right += dx;
  top += dy;
  bottom -= dy;
}

// Both amounts are computed before a side moves. With width 200 and p 10 each side moves by 20, so
// the width becomes 240.
void CExtents2D::InflatePercent(double p) { Inflate(Width() * p * 0.01, Height() * p * 0.01); }

void CExtents2D::Offset(double dx, double dy) {
  left += dx;
  right += dx;
  top += dy;
  bottom += dy;
}

CPoint2D CExtents2D::GetCenter() const { return CPoint2D((left + right) / 2, (top + bottom) / 2, 1); }

// The stream order differs from the member order, so the struct cannot be written as one block.
bool CExtents2D::Write(platform::CBinaryStream& file) const {
  platform::WriteDouble(file, left);
  platform::WriteDouble(file, right);
  platform::WriteDouble(file, bottom);
  platform::WriteDouble(file, top);
  return true;
}

bool CExtents2D::Read(platform::CBinaryStream& file) {
  file.Require(4 * sizeof(double));
  // Asking for all 32 bytes first and filling a local keeps this rectangle intact if a read
  // throws.
  CExtents2D r;
  r.left = platform::ReadDouble(file);
  r.right = platform::ReadDouble(file);
  r.bottom = platform::ReadDouble(file);
  r.top = platform::ReadDouble(file);
  *this = r;
  return true;
}
