// The 3D point and vector of the mesh code, its vector helpers and the scene's scale/offset record.
#pragma once

#include <cmath>
#include <cstdint>

namespace platform {
class CBinaryStream;
}
class CTransform3D;

// The three coordinates of a point without an owner's flag: the corner of a triangle, and the
// part of CPoint3D that the coordinate queries work on.
class CPointXYZ {
 public:
  CPointXYZ() = default;
  CPointXYZ(double px, double py, double pz) : x(px), y(py), z(pz) {}

  double Distance(const CPointXYZ& p) const;
  double ManhattanDistance(const CPointXYZ& p) const {
    return std::fabs(x - p.x) + std::fabs(y - p.y) + std::fabs(z - p.z);
  }
  // Each coordinate within 1e-10 of zero.
  bool IsZero() const;
  // Manhattan distance strictly below 1e-7.
  bool IsEqual(const CPointXYZ& p) const { return ManhattanDistance(p) < 1e-7; }
  bool IsNotEqual(const CPointXYZ& p) const { return !IsEqual(p); }
  // Rounds every coordinate to a multiple of step, halves away from zero.
  void SnapToGrid(double step);
  // Nearest whole number, halves away from zero.
  static double RoundHalfAway(double v);
  // this = p + t * d.
  void SetAlong(CPointXYZ p, CPointXYZ d, double t);

  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

class CPoint3D : public CPointXYZ {
 public:
  CPoint3D() = default;
  CPoint3D(double px, double py, double pz) : CPointXYZ(px, py, pz) {}
  // Copy construction takes the coordinates only: the copy's flag is 0.
  CPoint3D(const CPoint3D& other) : CPointXYZ(other) {}
  // A corner becomes a point with flag 0.
  CPoint3D(const CPointXYZ& other) : CPointXYZ(other) {}
  // Assignment copies all four fields, the flag included.
  CPoint3D& operator=(const CPoint3D& other) = default;

  // x, y, z as little-endian doubles, then the flag byte when withFlag; false without a file.
  bool Write(platform::CBinaryStream* file, bool withFlag) const;
  // Reads the same layout; false without a file, a short file throws CFileException.
  bool Read(platform::CBinaryStream* file, bool withFlag);

  // Applies the transform to the coordinates; the flag becomes 0.
  void Transform(const CTransform3D& transform);

  // Interpreted by the point's owner.
  uint8_t flag = 0;
};

// Component-wise sum and difference; the result's flag is 0.
inline CPoint3D operator+(const CPointXYZ& a, const CPointXYZ& b) {
  return CPoint3D(a.x + b.x, a.y + b.y, a.z + b.z);
}
inline CPoint3D operator-(const CPointXYZ& a, const CPointXYZ& b) {
  return CPoint3D(a.x - b.x, a.y - b.y, a.z - b.z);
}

// out = a x b.
inline void Cross3D(CPoint3D& out, const CPointXYZ& a, const CPointXYZ& b) {
  const double cx = a.y * b.z - a.z * b.y;
  const double cy = a.z * b.x - a.x * b.z;
  const double cz = a.x * b.y - a.y * b.x;
  out.x = cx;
  out.y = cy;
  out.z = cz;
}
// Scales v to unit length; vectors shorter than 1e-10 are left unchanged.
inline void Normalize3D(CPoint3D& v) {
  const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (length >= 1e-10) {
    v.x /= length;
    v.y /= length;
    v.z /= length;
  }
}
inline double Length3D(const CPointXYZ& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
inline double Dot3D(const CPointXYZ& a, const CPointXYZ& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline CPoint3D Scale3D(const CPointXYZ& v, double t) { return CPoint3D(v.x * t, v.y * t, v.z * t); }

// Scale factors and offsets of the 3D scene.
struct CScaleOffset3D {
  double scaleX = 1.0;
  double scaleY = 1.0;
  double scaleZ = 1.0;
  double offsetX = 0.0;
  double offsetY = 0.0;
  double offsetZ = 0.0;
};
