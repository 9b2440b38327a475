// CCustomSpline: the profile curve of a smart-shape corner, kept as control points in a
// normalised frame, and its stream form inside the smart-shape record.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "cad/model/Point2D.h"

class CCadEntity;
namespace platform {
class CBinaryStream;
}

struct CSplinePoint {
  virtual ~CSplinePoint() = default;

  CPoint2D m_ptNorm;
  // 1 tangent point, 2 plain point, 0 not yet set.
  int32_t m_nTipoPunto = 0;
  double m_dTang0XNorm = 0.0, m_dTang0YNorm = 0.0;
  double m_dTang1XNorm = 0.0, m_dTang1YNorm = 0.0;
  CPoint2D m_ptAbs;
  double m_dTang0X = 0.0, m_dTang0Y = 0.0;
  double m_dTang1X = 0.0, m_dTang1Y = 0.0;
};

class CCustomSpline {
 public:
  CCustomSpline() = default;
  CCustomSpline(const CCustomSpline& other) { Copy(other); }
  CCustomSpline& operator=(const CCustomSpline& other) {
    if (this != &other) Copy(other);
    return *this;
  }

  // Replaces the points by copies of the other's and takes its tag and normalised flag.
  void Copy(const CCustomSpline& other);

  int GetSize() const { return static_cast<int>(m_points.size()); }
  // Null out of range.
  CSplinePoint* GetAt(int index);
  const CSplinePoint* GetAt(int index) const;
  // Appends a new point (kind 0), clears the normalised flag.
  CSplinePoint* AddNew();
  void RemoveAll();

  // The curve of a smart-shape corner from start to end shaped after the spline, made on the
  // target. The profile placement belongs to the fuselage project; until it is built this
  // answers false, which the outline takes as a straight cut.
  bool MakeCornerCurve(CCadEntity& target, CPoint2D start, CPoint2D end) const;

  // Stream form: tag, normalised flag, count, then per point the normalised position, the kind
  // and both normalised tangents. The absolute data are derived and not stored.
  void Write(platform::CBinaryStream& file) const;
  // Replaces the spline by the stored one; a count the stream cannot hold throws CFileException
  // before anything changes.
  void Read(platform::CBinaryStream& file);

  int32_t m_nTag = 0;
  int32_t m_bNormalized = 0;

 private:
  std::vector<std::unique_ptr<CSplinePoint>> m_points;
};
