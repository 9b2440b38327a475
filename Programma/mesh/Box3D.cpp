// CBox3D tests with their fixed margins.
#include "mesh/Box3D.h"

#include <algorithm>
#include <cmath>

// Answers overlap and containment questions on axis-aligned boxes, with small fixed margins so
// that boxes that barely touch still count. The tests expect each minimum to be no larger than its
// maximum.
CPoint3D CBox3D::Center() const {
  return CPoint3D((xMin + xMax) * 0.5, (yMin + yMax) * 0.5, (zMin + zMax) * 0.5);
}

bool CBox3D::IsUnset() const {
  return std::fabs(xMin) < 1e-5 && std::fabs(xMax) < 1e-5 && std::fabs(yMin) < 1e-5 &&
         std::fabs(yMax) < 1e-5 && std::fabs(zMin) < 1e-5 && std::fabs(zMax) < 1e-5;
}

// A negative difference is a gap: 1 against 1.00005 gives -0.00005 and still overlaps, while a gap
// of 0.001 on one axis is enough to separate.
bool CBox3D::Overlaps(const CBox3D& other) const {
  if (std::min(yMax, other.yMax) - std::max(yMin, other.yMin) < -0.0001) return false;
  if (std::min(zMax, other.zMax) - std::max(zMin, other.zMin) < -0.0001) return false;
  if (std::min(xMax, other.xMax) - std::max(xMin, other.xMin) < -0.0001) return false;
  return true;
}

bool CBox3D::ContainsPoint(double x, double y, double z) const {
  return xMin - 0.001 < x && x < xMax + 0.001 && yMin - 0.001 < y && y < yMax + 0.001 && zMin - 0.001 < z &&
         z < zMax + 0.001;
}

bool CBox3D::ContainsBox(const CBox3D& other) const {
  return ContainsPoint(other.xMin, other.yMin, other.zMin) &&
         ContainsPoint(other.xMax, other.yMax, other.zMax);
}

// An all-zero box is not treated as unset here, so including one stretches the result to the
// origin.
void CBox3D::Include(const CBox3D& other) {
  xMin = std::min(xMin, other.xMin);
  xMax = std::max(xMax, other.xMax);
  yMin = std::min(yMin, other.yMin);
  yMax = std::max(yMax, other.yMax);
  zMin = std::min(zMin, other.zMin);
  zMax = std::max(zMax, other.zMax);
}

double CBox3D::LargestMagnitude() const {
  return std::max(
      {std::fabs(xMin), std::fabs(xMax), std::fabs(yMin), std::fabs(yMax), std::fabs(zMin), std::fabs(zMax)});
}
