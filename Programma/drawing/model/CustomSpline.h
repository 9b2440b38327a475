// CCustomSpline: a curve shaped point by point, kept as control points in a normalised frame
// (first point (0, 0), last (1, 1)) and placed between any two points; its stream form inside the
// smart-shape record and its settings-file form.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/model/Extents2D.h"
#include "drawing/model/Point2D.h"

class CCadEntity;
class CIniFile;
class CRBKCurves;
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

  // The seven keys of point i under the prefix "<keyBase>_#<i>_" ("UpperRCP_#0_PuntoNormX"...);
  // missing keys read 0.
  void Read(const CIniFile& ini, std::string_view section, std::string_view keyBase, int i);
  void Write(const CIniFile& ini, std::string_view section, std::string_view keyBase, int i) const;
};

// Point kinds.
inline constexpr int32_t kSplinePointUnset = 0;
inline constexpr int32_t kSplinePointTangent = 1;
inline constexpr int32_t kSplinePointPlain = 2;

class CCustomSpline {
 public:
  // The most control points the former dialog gives a spline.
  static constexpr int kMaxEditedPoints = 100;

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
  // Inserts a new point before index; null when index is outside 0..count-1. Clears the
  // normalised flag.
  CSplinePoint* InsertNewAt(int index);
  // Deletes the point when the index is valid; clears the normalised flag.
  void RemoveAt(int index);
  void RemoveAll();
  CSplinePoint* GetLast() { return GetAt(GetSize() - 1); }

  // Settings form under the key base name + "RCP": the count under "<base>Num", then each point.
  void ReadFromIni(const CIniFile& ini, std::string_view section, std::string_view name);
  void WriteToIni(const CIniFile& ini, std::string_view section, std::string_view name) const;

  // Append a point at absolute position p and answer its index: a plain point, or a tangent point
  // whose absolute tangent 0 (start) or 1 (end) is h - p.
  int AddPlainPoint(CPoint2D p);
  int AddStartTangentPoint(CPoint2D p, CPoint2D h);
  int AddEndTangentPoint(CPoint2D p, CPoint2D h);

  // Normalised data from the absolute data against the first and last points (a zero extent on
  // an axis gives factor 0); fewer than two points empty the spline. Sets the normalised flag.
  void Normalize();
  // Absolute data from the normalised data for the box p0-p1; with p1 below p0 the shape turns by
  // half a turn (first point on p1, tangents reversed). Answers 1.
  int Place(CPoint2D p0, CPoint2D p1);

  // Places the spline in the box p0-p1 and adds one fitted spline per span between tangent points
  // to the drawing (a point entity where a span cannot be fitted); points after the last tangent
  // point are not drawn. Answers 1.
  int ToDrawing(CRBKCurves& drawing, CPoint2D p0, CPoint2D p1);
  // Places the spline in the box p0-p1 and makes the target one polyline of its spans, each
  // flattened with the drawing tolerance and joined in order (spans that could not be fitted are
  // left out). 0, with the target untouched, when no span could be built.
  int ToEntity(CCadEntity& target, CPoint2D p0, CPoint2D p1);

  // Rectangle of all absolute positions, or of points i and j; cleared when empty or invalid.
  CExtents2D GetBounds() const;
  CExtents2D GetPairBounds(int i, int j) const;

  // Index after which a point at p goes, or -1 after notice 64429 (not between two neighbours)
  // or 64104 (too near an existing point).
  int FindInsertIndex(CPoint2D p) const;
  // Insert a plain point, or a tangent point with the chord of the split span as both tangents,
  // after FindInsertIndex's index, then normalise. 0 when refused.
  int InsertPlainPoint(CPoint2D p);
  int InsertTangentPoint(CPoint2D p);
  // Index of the first inner point closer than tol to p, -1 when none (the end points are never
  // found).
  int FindPointNear(CPoint2D p, double tol) const;
  // A tangent point near p becomes plain, a plain one is deleted; 0 when none is near.
  int RemovePointNear(CPoint2D p, double tol);
  // Editing in absolute data, then normalise; 0 when the index is invalid. The position is given
  // mirrored in x (the editors show the left side).
  int SetPointPosition(int index, CPoint2D p);
  int SetStartTangentHandle(int index, CPoint2D h);
  int SetEndTangentHandle(int index, CPoint2D h);

  int CountTangentPoints() const;
  void GetTangentPointIndexes(std::vector<int>& out) const;

  // The curve of a smart-shape corner from start to end shaped after the spline: ToEntity of a
  // copy placed in the box start-end, so the spline's own absolute data stay as they are. False
  // when no span could be built, which the outline takes as a straight cut.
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
