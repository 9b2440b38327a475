// CPointXYZ and CPoint3D: comparisons with the mesh code's fixed tolerances, rounding and its binary form.
#include "mesh/Point3D.h"

#include <cmath>

#include "platform/BinaryStream.h"

bool CPoint3D::Write(platform::CBinaryStream* file, bool withFlag) const {
  if (!file) return false;
  platform::WriteDouble(*file, x);
  platform::WriteDouble(*file, y);
  platform::WriteDouble(*file, z);
  if (withFlag) platform::WriteUInt8(*file, flag);
  return true;
}

bool CPoint3D::Read(platform::CBinaryStream* file, bool withFlag) {
  if (!file) return false;
  x = platform::ReadDouble(*file);
  y = platform::ReadDouble(*file);
  z = platform::ReadDouble(*file);
  if (withFlag) flag = platform::ReadUInt8(*file);
  return true;
}

double CPointXYZ::Distance(const CPointXYZ& p) const {
  const double dx = x - p.x, dy = y - p.y, dz = z - p.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

double CPointXYZ::ManhattanDistance(const CPointXYZ& p) const {
  return std::fabs(x - p.x) + std::fabs(y - p.y) + std::fabs(z - p.z);
}

bool CPointXYZ::IsZero() const {
  return std::fabs(x) <= 1e-10 && std::fabs(y) <= 1e-10 && std::fabs(z) <= 1e-10;
}

// std::round rounds halves away from zero, as the whole part and fraction did, without storing
// the whole part through memory.
double CPointXYZ::RoundHalfAway(double v) { return std::round(v); }

void CPointXYZ::SnapToGrid(double step) {
  x = RoundHalfAway(x / step) * step;
  y = RoundHalfAway(y / step) * step;
  z = RoundHalfAway(z / step) * step;
}

void CPointXYZ::SetAlong(CPointXYZ p, CPointXYZ d, double t) {
  x = p.x + t * d.x;
  y = p.y + t * d.y;
  z = p.z + t * d.z;
}

double Length3D(const CPointXYZ& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
