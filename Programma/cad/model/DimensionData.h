// The per-kind records of dimensions: what every kind shares (forced text, style copy, measured
// value, text frame, generated parts, dash lists) and the linear dimension's record.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "cad/model/EntityData.h"
#include "cad/model/Point2D.h"
#include "kernel/GkOwners.h"

class CDimStyle;
class CRBKCurves;
class CShapeRecordList;
namespace platform {
class CBinaryStream;
}

class CDimensionData : public CEntityData {
 public:
  CDimensionData();
  ~CDimensionData() override;
  CDimensionData(const CDimensionData&) = delete;
  // Copies the plain fields, the forced text and the style; the target gets copies of the parts,
  // empty dash lists and no text frame, so it rebuilds its parts when first drawn.
  CDimensionData& operator=(const CDimensionData& other);

  std::string m_strForcedText;
  // Never null while the record lives.
  std::unique_ptr<CDimStyle> m_pStyle;
  // Drawing units (radians for angular kinds); rebuilt, never stored.
  double m_dMeasurement = 0.0;
  // Null marks the generated parts out of date.
  GkEdgeOwner m_pTextFrame;
  std::unique_ptr<CRBKCurves> m_pParts;
  std::unique_ptr<CShapeRecordList> m_pDimShapes;
  std::unique_ptr<CShapeRecordList> m_pExtShapes;
};

// Kind 17.
class CLinearDimData : public CDimensionData {
 public:
  CLinearDimData() = default;
  CLinearDimData(const CLinearDimData& other) : CDimensionData() { *this = other; }
  CLinearDimData& operator=(const CLinearDimData& other);

  // The record after the entity's path: 189 fixed bytes, the forced text and the style copy.
  void Write(platform::CBinaryStream& file) const;
  // False when the embedded style is refused; file errors propagate as CFileException.
  bool Read(platform::CBinaryStream& file);

  CPoint2D m_ptOrigin1;
  CPoint2D m_ptOrigin2;
  uint32_t m_nReserved[4] = {0, 0, 0, 0};
  CPoint2D m_ptTip1;
  CPoint2D m_ptTip2;
  // (0, 0) twice: one unbroken dimension line.
  CPoint2D m_ptLineStop1;
  CPoint2D m_ptLineStop2;
  // (0, 0) twice: no connector.
  CPoint2D m_ptConnectorStart;
  CPoint2D m_ptConnectorEnd;
  double m_dDimAngle = 0.0;
  // 0 automatic, 1 horizontal, 2 vertical, 3 aligned, other values keep the stored angle.
  uint16_t m_nOrientation = 0;
  double m_dObliqueAngle = 0.0;
  uint8_t m_bOblique = 0;
  uint8_t m_bTextAngleSet = 0;
  double m_dTextAngle = 0.0;
  uint8_t m_bTextPlaced = 0;
  CPoint2D m_ptText;
};
