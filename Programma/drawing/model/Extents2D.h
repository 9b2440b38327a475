// CExtents2D: the axis-aligned rectangle of bounding boxes, visible windows and zoom areas.
#pragma once

#include "drawing/model/Point2D.h"

namespace platform {
class CBinaryStream;
}

// y grows upward: top is the largest y, bottom the smallest. Only the setters order the corners;
// the other operations work on the values as they are. All zeros is the empty rectangle.
struct CExtents2D {
  CExtents2D() = default;

  void Clear() { left = top = right = bottom = 0.0; }
  // Orders the corners.
  void Set(double x1, double y1, double x2, double y2);
  void SetFromPoints(CPoint2D a, CPoint2D b) { Set(a.x, a.y, b.x, b.y); }

  // May be negative on a rectangle not made by the setters.
  double Width() const { return right - left; }
  double Height() const { return top - bottom; }
  // Width and height both below 1e-5 in magnitude.
  bool IsEmpty() const;
  // All four values below 1e-5 in magnitude.
  bool IsZero() const;
  // All four values finite.
  bool IsFinite() const;

  // this := the smallest rectangle holding both (no case is made for an all-zero input).
  void Union(CExtents2D a, CExtents2D b);
  // this := the overlap of a and b; true when its width and height both exceed -0.0001 (touching
  // rectangles give true and a zero width or height), otherwise all zeros and false.
  bool Intersect(CExtents2D a, CExtents2D b);
  // Whether this and r overlap by the same rule; this is not changed.
  bool Intersects(CExtents2D r) const;
  // Strictly inside the rectangle widened by 0.001 on every side.
  bool ContainsPoint(double x, double y) const;
  // Both the (left, bottom) and (right, top) corners of r.
  bool ContainsRect(CExtents2D r) const;

  void Inflate(double dx, double dy);
  // Each side moves by p per cent of the width or height.
  void InflatePercent(double p);
  void Offset(double dx, double dy);
  // The centre with flag 1.
  CPoint2D GetCenter() const;

  // Stream form: left, right, bottom, top as doubles (32 bytes). File errors propagate as
  // CFileException; a failed read leaves the rectangle unchanged. Both return true.
  bool Write(platform::CBinaryStream& file) const;
  bool Read(platform::CBinaryStream& file);

  double left = 0.0;
  double top = 0.0;
  double right = 0.0;
  double bottom = 0.0;
};
