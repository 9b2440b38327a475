// The angular dimension's record (kind 20): the two measured lines, the placed arc, the break
// around the label or the arrow gaps, the leader to a label placed away from the arc, and the
// label's angle and position. The forced text, the style copy, the text box (the text frame), the
// text drawing (the parts) and the two shape lists are the shared dimension fields.
#pragma once

#include <cstdint>

#include "drawing/model/DimensionData.h"

class CAngularDimData : public CDimensionData {
 public:
  CAngularDimData() = default;
  CAngularDimData(const CAngularDimData&) = default;
  CAngularDimData& operator=(const CAngularDimData&) = default;
  std::unique_ptr<CEntityData> Clone() const override { return std::make_unique<CAngularDimData>(*this); }

  // The record after the entity's path: 199 fixed bytes, the forced text and the style copy.
  void WriteFields(platform::CBinaryStream& file) const override;
  // False when the embedded style is refused; file errors propagate as CFileException.
  bool ReadFields(platform::CBinaryStream& file) override;
  // Reserved words 0, the six points and three angles through the step, the radius and the style
  // copy's overall scale by its length factor; the owner regenerates.
  void TransformPoints(const CPlaneStep& step) override;

  CPoint2D m_ptLine1Start;
  CPoint2D m_ptLine1End;
  CPoint2D m_ptLine2Start;
  CPoint2D m_ptLine2End;
  // 0 or 1: both lines start at the vertex; 2: two lines meeting where they cross.
  int16_t m_nLineMode = 0;
  uint32_t m_nReserved[4] = {0, 0, 0, 0};
  uint8_t m_bLinesSwapped = 0;
  uint8_t m_bLine1Reversed = 0;
  uint8_t m_bLine2Reversed = 0;
  CPoint2D m_ptCenter;
  double m_dRadius = 0.0;
  double m_dStartAngle = 0.0;
  // Within start .. start + 2 pi.
  double m_dEndAngle = 0.0;
  // Both 0: an unbroken arc with the arrowheads inside.
  double m_dGapStart = 0.0;
  double m_dGapEnd = 0.0;
  // Both (0, 0): no leader.
  CPoint2D m_ptLeaderStart;
  CPoint2D m_ptLeaderEnd;
  uint8_t m_bTextAngleFixed = 0;
  double m_dTextAngle = 0.0;
  uint8_t m_bTextPosFixed = 0;
  CPoint2D m_ptText;
  // End angle minus start angle; never stored.
  double m_dSweep = 0.0;
};
