// The per-kind records of dimensions: what every kind shares (forced text, style copy, measured
// value, text frame, generated parts, dash lists) and the records of the kinds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "drawing/model/EntityData.h"
#include "drawing/model/Point2D.h"
#include "drawing/model/PointList.h"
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
  // Copies the plain fields, the forced text and the style; the target gets copies of the parts,
  // empty dash lists and no text frame, so it rebuilds its parts when first drawn.
  CDimensionData& operator=(const CDimensionData& other);

  // The owner's path form, then the kind's fields. A record read gets the label's fixed text before
  // and after the value (SetLabelAffixes), which its style copy does not store.
  void Write(platform::CBinaryStream& file, const CCadEntity& owner, std::string_view version) const final;
  bool Read(platform::CBinaryStream& file, CCadEntity& owner, const CEntityReadContext& context) final;
  // The style copy's text before and after the value as the kind shows them: none by default.
  virtual void SetLabelAffixes();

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

 protected:
  // As the copy assignment.
  CDimensionData(const CDimensionData& other);
  // The style copy's overall scale by the step's length factor, so that arrowheads and text follow
  // a scale.
  void ScaleStyle(const CPlaneStep& step);
  // Turns an arc's start, end and text angles by the step: the start in [0, 2 pi), the end after it.
  static void TurnArc(const CPlaneStep& step, double* start, double* end, double* text);
  // The kind's fields after the entity's path. Reading is false when the embedded style is
  // refused; file errors propagate as CFileException.
  virtual void WriteFields(platform::CBinaryStream& file) const = 0;
  virtual bool ReadFields(platform::CBinaryStream& file) = 0;
  // The stored tail of kinds 17 to 21: the forced text, then the style copy. ReadTail is false
  // when the embedded style is refused; file errors propagate as CFileException.
  void WriteTail(platform::CBinaryStream& file) const;
  bool ReadTail(platform::CBinaryStream& file);
};

// A point's x and y as two doubles; a point read has flag 1.
void WriteDimPoint(platform::CBinaryStream& file, CPoint2D p);
CPoint2D ReadDimPoint(platform::CBinaryStream& file);

// Kind 18: the length of a circular arc, shown along a concentric dimension arc.
class CArcDimData : public CDimensionData {
 public:
  CArcDimData() = default;
  CArcDimData(const CArcDimData&) = default;
  CArcDimData& operator=(const CArcDimData&) = default;
  std::unique_ptr<CEntityData> Clone() const override { return std::make_unique<CArcDimData>(*this); }

  // The record after the entity's path: 130 fixed bytes, the forced text and the style copy.
  void WriteFields(platform::CBinaryStream& file) const override;
  bool ReadFields(platform::CBinaryStream& file) override;
  // Reserved words 0, the points and angles through the step, lengths and the style copy's
  // overall scale by its length factor; the owner regenerates.
  void TransformPoints(const CPlaneStep& step) override;
  // The arc symbol before or after the value, by the style's arc symbol position.
  void SetLabelAffixes() override;

  double m_dRadius = 0.0;
  double m_dStartAngle = 0.0;
  // Not below the start angle.
  double m_dEndAngle = 0.0;
  CPoint2D m_ptCentre;
  int32_t m_nReserved1 = 0;
  int32_t m_nReserved2 = 0;
  double m_dDimRadius = 0.0;
  // Arrowheads inside: the gap the label cuts into the dimension arc (lower, higher angle).
  // Outside: the outer ends of the stubs before the start and after the end. Equal: neither.
  double m_dLineStop1 = 0.0;
  double m_dLineStop2 = 0.0;
  // (0, 0) twice: no connector.
  CPoint2D m_ptConnectorStart;
  CPoint2D m_ptConnectorEnd;
  uint8_t m_bTextAngleSet = 0;
  double m_dTextAngle = 0.0;
  uint8_t m_bTextPlaced = 0;
  CPoint2D m_ptText;
};

// Kind 19: the horizontal or vertical distance of a feature from a datum, on a jogged leader.
class COrdinateDimData : public CDimensionData {
 public:
  COrdinateDimData() = default;
  COrdinateDimData(const COrdinateDimData&) = default;
  COrdinateDimData& operator=(const COrdinateDimData&) = default;
  std::unique_ptr<CEntityData> Clone() const override { return std::make_unique<COrdinateDimData>(*this); }

  // The record after the entity's path: 69 fixed bytes, the forced text and the style copy.
  void WriteFields(platform::CBinaryStream& file) const override;
  bool ReadFields(platform::CBinaryStream& file) override;
  // Reserved words 0, the points and angles through the step, lengths and the style copy's
  // overall scale by its length factor; the owner regenerates.
  void TransformPoints(const CPlaneStep& step) override;

  CPoint2D m_ptDatum;
  CPoint2D m_ptFeature;
  // The label is centred on it.
  CPoint2D m_ptLeaderEnd;
  int32_t m_nReserved[2] = {0, 0};
  // 0 chosen at creation, 1 X ordinate (vertical leader), 2 Y ordinate (horizontal leader).
  int32_t m_nOrdinateType = 0;
  uint8_t m_bTextAngleSet = 0;
  double m_dTextAngle = 0.0;
};

// Kind 21: the radius or diameter of a circle, with a centre mark.
class CRadialDimData : public CDimensionData {
 public:
  CRadialDimData() = default;
  CRadialDimData(const CRadialDimData&) = default;
  CRadialDimData& operator=(const CRadialDimData&) = default;
  std::unique_ptr<CEntityData> Clone() const override { return std::make_unique<CRadialDimData>(*this); }

  // The record after the entity's path: 107 fixed bytes, the forced text and the style copy.
  void WriteFields(platform::CBinaryStream& file) const override;
  bool ReadFields(platform::CBinaryStream& file) override;
  // Reserved words 0, the points and angles through the step, lengths and the style copy's
  // overall scale by its length factor; the owner regenerates.
  void TransformPoints(const CPlaneStep& step) override;
  // "R" or the diameter sign before the value.
  void SetLabelAffixes() override;

  double m_dRadius = 0.0;
  // From the centre to the ray point.
  double m_dTextDistance = 0.0;
  double m_dAngle = 0.0;
  CPoint2D m_ptCenter;
  uint8_t m_bDiameter = 0;
  int32_t m_nReserved[2] = {0, 0};
  CPoint2D m_ptRayPoint;
  // End of the leg from the ray point, on the label box.
  CPoint2D m_ptBoxPoint;
  uint8_t m_bTextAngleSet = 0;
  double m_dTextAngle = 0.0;
  uint8_t m_bTextPosSet = 0;
  CPoint2D m_ptTextPos;
};

// The contents of a feature control frame: symbols are codes of the tolerance symbol face (0
// none), values, datums, height and identifier are texts (empty none). Index [row][item].
class CToleranceFrame {
 public:
  CToleranceFrame() { Clear(); }
  void Clear();
  // 17 fixed bytes and twelve strings: 65 bytes plus the characters.
  void Write(platform::CBinaryStream& file) const;
  void Read(platform::CBinaryStream& file);

  uint8_t m_nSymbol[2];
  uint8_t m_nDiameter[2][2];
  std::string m_strValue[2][2];
  uint8_t m_nMaterial[2][2];
  std::string m_strDatum[2][3];
  uint8_t m_nDatumMaterial[2][3];
  // Projected tolerance zone height (row 3) and datum identifier (row 4).
  std::string m_strHeight;
  std::string m_strDatumId;
  uint8_t m_nProjectedZone;
};

// Kind 22: a feature control frame laid out from its insertion point, the middle of the first
// row's left edge, and turned about it.
class CToleranceData : public CDimensionData {
 public:
  CToleranceData() = default;
  CToleranceData(const CToleranceData&) = default;
  CToleranceData& operator=(const CToleranceData&) = default;
  std::unique_ptr<CEntityData> Clone() const override { return std::make_unique<CToleranceData>(*this); }

  // The record after the entity's path: 24 bytes, the frame record and the style copy.
  void WriteFields(platform::CBinaryStream& file) const override;
  bool ReadFields(platform::CBinaryStream& file) override;
  // Reserved words 0, the points and angles through the step, lengths and the style copy's
  // overall scale by its length factor; the owner regenerates.
  void TransformPoints(const CPlaneStep& step) override;

  CPoint2D m_ptInsert;
  double m_dRotation = 0.0;
  CToleranceFrame m_frame;
};

struct CLeaderOptions {
  int16_t m_nReserved1 = 0;
  int16_t m_nReserved2 = 0;
  int16_t m_nReserved3 = 0;
  uint8_t m_bReserved4 = 0;
  uint32_t m_nReserved5 = 3;
  // 0 first line's top, 1 its middle, 2 block middle, 3 last line's middle, 4 its bottom at the
  // last vertex; other values count as 1.
  int16_t m_nLeftAttachment = 1;
  int16_t m_nRightAttachment = 1;
  uint8_t m_bLeftFlushLeft = 0;
  uint8_t m_bFrameText = 0;
  uint8_t m_bUnderlineLast = 0;
};

// Kind 23: the vertices (the first the arrowhead's tip, the last where the annotation attaches),
// the annotation's text lines and tolerance. An empty dash list marks the parts out of date.
class CLeaderData : public CDimensionData, public CPointList {
 public:
  CLeaderData() = default;
  CLeaderData(const CLeaderData& other) : CDimensionData(), CPointList() { *this = other; }
  CLeaderData& operator=(const CLeaderData& other);
  std::unique_ptr<CEntityData> Clone() const override { return std::make_unique<CLeaderData>(*this); }

  void WriteFields(platform::CBinaryStream& file) const override;
  bool ReadFields(platform::CBinaryStream& file) override;
  // Reserved words 0, the points and angles through the step, lengths and the style copy's
  // overall scale by its length factor; the owner regenerates.
  void TransformPoints(const CPlaneStep& step) override;

  uint8_t m_bSpline = 0;
  CLeaderOptions m_options;
  std::vector<std::string> m_astrLines;
  std::unique_ptr<CToleranceFrame> m_pTolerance;
  double m_dAnnotationAngle = 0.0;
};

// Kind 17.
class CLinearDimData : public CDimensionData {
 public:
  CLinearDimData() = default;
  CLinearDimData(const CLinearDimData&) = default;
  CLinearDimData& operator=(const CLinearDimData&) = default;
  std::unique_ptr<CEntityData> Clone() const override { return std::make_unique<CLinearDimData>(*this); }

  // The record after the entity's path: 189 fixed bytes, the forced text and the style copy.
  void WriteFields(platform::CBinaryStream& file) const override;
  // False when the embedded style is refused; file errors propagate as CFileException.
  bool ReadFields(platform::CBinaryStream& file) override;
  // Reserved words 0, the points and angles through the step, lengths and the style copy's
  // overall scale by its length factor; the owner regenerates.
  void TransformPoints(const CPlaneStep& step) override;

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
