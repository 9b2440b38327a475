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

bool CPointXYZ::IsZero() const {
  return std::fabs(x) <= 1e-10 && std::fabs(y) <= 1e-10 && std::fabs(z) <= 1e-10;
}

// std::round's answer (halves away from zero, the sign of a zero kept) without its library call:
// the whole part by truncation, corrected by the exact fraction. From 2^52 on every double is
// whole, and infinities and NaN pass through.
double CPointXYZ::RoundHalfAway(double v) {
  if (!(std::fabs(v) < 4503599627370496.0)) return v;
  double whole = static_cast<double>(static_cast<int64_t>(v));
  const double fraction = v - whole;
  if (fraction >= 0.5)
    whole += 1.0;
  else if (fraction <= -0.5)
    whole -= 1.0;
  return std::copysign(whole, v);
}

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

