// CBox3D: the axis-aligned bounding box of the mesh objects.
#pragma once

#include "mesh/Point3D.h"

class CBox3D {
 public:
  CBox3D() = default;
  CBox3D(double x0, double x1, double y0, double y1, double z0, double z1)
      : xMin(x0), xMax(x1), yMin(y0), yMax(y1), zMin(z0), zMax(z1) {}

  void Reset() { *this = CBox3D(); }
  void Copy(const CBox3D& other) { *this = other; }
  double SizeX() const { return xMax - xMin; }
  double SizeY() const { return yMax - yMin; }
  double SizeZ() const { return zMax - zMin; }
  double Volume() const { return SizeZ() * SizeX() * SizeY(); }
  CPoint3D Center() const;
  // All six values within 1e-5 of zero: a cached box that must be recomputed.
  bool IsUnset() const;
  // Overlapping or closer than 0.0001 on every axis (tested y, z, x).
  bool Overlaps(const CBox3D& other) const;
  // Strictly inside the box grown by 0.001 on every side.
  bool ContainsPoint(double x, double y, double z) const;
  // Both corners of other satisfy ContainsPoint.
  bool ContainsBox(const CBox3D& other) const;
  // Grows the box to hold other (used when a cached box is built up).
  void Include(const CBox3D& other);
  // The largest magnitude of its coordinates: the extent that scales the roundings of what lies in it.
  double LargestMagnitude() const;

  double xMin = 0.0;
  double xMax = 0.0;
  double yMin = 0.0;
  double yMax = 0.0;
  double zMin = 0.0;
  double zMax = 0.0;
};
