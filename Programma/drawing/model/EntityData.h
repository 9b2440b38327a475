// The per-kind data objects of the entity record: splines, elliptical arcs, points, smart shapes
// and single-line texts.
#pragma once

#include <cstdint>
#include <string>

#include "drawing/model/CustomSpline.h"
#include "drawing/model/Point2D.h"
#include "drawing/model/PointList.h"
#include "drawing/model/TextStyle.h"

// Base of every per-kind data object; the entity owns one through it and finds its type by kind.
class CEntityData {
 public:
  virtual ~CEntityData() = default;
};

// Kind 7.
class CSplineData : public CEntityData {
 public:
  // The defining points.
  CPointList points;
  // 1 when the spline was made with end tangents.
  int32_t m_bTangents = 0;
  // 1 for the closed variant.
  int32_t m_bClosed = 0;
  double m_dStartTanX = 0.0, m_dStartTanY = 0.0;
  double m_dEndTanX = 0.0, m_dEndTanY = 0.0;
};

// Kind 9: radians of the ellipse parameter; 0 <= start <= 2 pi and start <= end.
class CEllipticalArcData : public CEntityData {
 public:
  double m_dStart = 0.0;
  double m_dEnd = 0.0;
};

// Kind 10.
class CPointData : public CEntityData {
 public:
  int32_t m_nKind = 0;
  int32_t m_nSubKind = 0;
  double m_dValue = 1.0;
  std::string m_strLabel;
  // Radians: the turn of a symbol point's symbol and of its label handle.
  double m_dAngle = 0.0;
  // Two words kept as 0; nothing reads them.
  int32_t m_nReserved[2] = {0, 0};
};

// Kind 11: four corners (bottom-left, bottom-right, top-right, top-left) with the sizes of their
// corner curves; index 0 of the corner types and custom splines serves the top corners (2 and 3),
// index 1 the bottom corners (1 and 0).
class CSmartShapeData : public CEntityData {
 public:
  CPointList points;
  // The owning application's value; kept, copied and stored only.
  int32_t m_nType = 0;
  // Horizontal sizes a0..a3 and vertical sizes b0..b3.
  double a[4] = {0.0, 0.0, 0.0, 0.0};
  double b[4] = {0.0, 0.0, 0.0, 0.0};
  // 0 default curve, 1 straight cut, 2 custom spline; other values draw no curve.
  int32_t m_nCornerType[2] = {0, 0};
  CCustomSpline m_CustomSpline[2];
};

// Kinds 13 and 14.
class CTextData : public CEntityData {
 public:
  std::string m_strText;
  CPoint2D m_ptInsert;
  // Derived by the layout from the insertion point.
  CPoint2D m_ptLayout;
  // Radians.
  double m_dAngle = 0.0;
  // Length along the baseline.
  double m_dWidth = 0.0;
  // 0..15.
  int32_t m_nAlign = 0;
  CTextStyle m_Style;
};
