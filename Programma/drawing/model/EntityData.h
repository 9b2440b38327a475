// The per-kind records of the entity: the base every record derives from (stream form, copy and
// the step of a move, turn or scale), and the records of splines, elliptical arcs, points, smart
// shapes and single-line texts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "drawing/model/CustomSpline.h"
#include "drawing/model/Point2D.h"
#include "drawing/model/PointList.h"
#include "drawing/model/TextStyle.h"

class CCadEntity;
class CRBKCurves;
class CTransform2D;
struct GkEdge;
namespace platform {
class CBinaryStream;
enum class EReadStatus;
}  // namespace platform

// One step of the plane as the parts of an entity follow it. Move, Rotate, Scale, Mirror and the
// general affine step each make one and hand it to the entity's record
// (CEntityData::TransformPoints).
class CPlaneStep {
 public:
  explicit CPlaneStep(double lengthFactor) : m_dLengthFactor(lengthFactor) {}
  virtual ~CPlaneStep() = default;

  // Moves the point to its new place; its flag is kept.
  virtual void operator()(CPoint2D* point) const = 0;
  // A direction (an end tangent) turned and scaled with the plane; a move leaves it.
  virtual void Direction(double* x, double* y) const = 0;
  // An angle of a direction turned with the plane; moves and scales leave it.
  virtual void Turn(double* angle) const = 0;
  // A length measured along a direction, with that direction: the vector's image. A turn turns
  // the angle, a scale scales the length, a general step does both.
  virtual void Polar(double* angle, double* length) const = 0;
  // False for steps that reverse the plane (reflections): arcs kept counter-clockwise swap ends.
  virtual bool KeepsOrientation() const { return true; }
  // The factor of lengths that have no direction: radii, corner sizes. 1 for moves and turns.
  double LengthFactor() const { return m_dLengthFactor; }
  // A path through the step; null does nothing.
  virtual void Path(GkEdge* path) const = 0;
  // A placement followed by the step.
  virtual void Placement(CTransform2D& placement) const = 0;
  // Every entity of a drawing through the step (MoveAll, RotateAll, ScaleAll).
  virtual void Drawing(CRBKCurves& drawing) const = 0;
  // An island of a region: its stored path through the step, its caches dropped.
  virtual void Island(CCadEntity& island) const;

 private:
  double m_dLengthFactor;
};

// What reading a kind's record takes besides the stream.
struct CEntityReadContext {
  // The version tag of the stream.
  std::string_view version;
  // The drawing the entity is read into; null for an entity read on its own.
  CRBKCurves* drawing = nullptr;
  // References resolve their files from the stream's file name.
  bool resolveFromFile = false;
  // Where a record that refuses a part of it (a text style of a newer version: the user has been told)
  // puts why, so that the read ends there; null when nobody asks.
  platform::EReadStatus* status = nullptr;
};

// Base of every per-kind record; the entity owns one and its kind says which.
class CEntityData {
 public:
  virtual ~CEntityData() = default;

  // The entity copy's copy of the record (CCadEntity::CopyFrom); what it keeps is said with each
  // record's copy.
  virtual std::unique_ptr<CEntityData> Clone() const = 0;
  // The kind's record after the entity header and CAM block in the form of stream version
  // `version`: the owner's path form where the kind stores one, then the record's fields. File
  // errors propagate as CFileException.
  virtual void Write(platform::CBinaryStream& file, const CCadEntity& owner,
                     std::string_view version) const = 0;
  // Reads that record for the owner, which holds this new record as its data. Records that the
  // owner's setters make (splines, elliptical arcs, points, smart shapes) hand the values read
  // to the setter, which may replace this record: nothing of it is used after. False when the
  // record was read whole but makes no entity; a record that cannot be followed throws
  // CFileException.
  virtual bool Read(platform::CBinaryStream& file, CCadEntity& owner, const CEntityReadContext& context) = 0;
  // The record's own points and lengths follow a move, turn or scale of the entity whose path
  // the caller steps; records without such points keep what they have.
  virtual void TransformPoints(const CPlaneStep& step) { (void)step; }

 protected:
  CEntityData() = default;
  CEntityData(const CEntityData&) = default;
  CEntityData& operator=(const CEntityData&) = default;
};

// Throws CFileException (invalid file) for the stream's file: a record that cannot be followed.
[[noreturn]] void ThrowInvalidRecord(const platform::CBinaryStream& file);

// Kind 7.
class CSplineData : public CEntityData {
 public:
  std::unique_ptr<CEntityData> Clone() const override { return std::make_unique<CSplineData>(*this); }
  // The points, the two variant words and the end tangents.
  void Write(platform::CBinaryStream& file, const CCadEntity& owner, std::string_view version) const override;
  // The owner made the spline of the values read in their variant (SetSpline).
  bool Read(platform::CBinaryStream& file, CCadEntity& owner, const CEntityReadContext& context) override;
  // The points, and the end tangents of the tangent variant.
  void TransformPoints(const CPlaneStep& step) override;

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
  std::unique_ptr<CEntityData> Clone() const override { return std::make_unique<CEllipticalArcData>(*this); }
  // The owner's ellipse values, then start and end.
  void Write(platform::CBinaryStream& file, const CCadEntity& owner, std::string_view version) const override;
  bool Read(platform::CBinaryStream& file, CCadEntity& owner, const CEntityReadContext& context) override;

  double m_dStart = 0.0;
  double m_dEnd = 0.0;
};

// Kind 10.
class CPointData : public CEntityData {
 public:
  std::unique_ptr<CEntityData> Clone() const override { return std::make_unique<CPointData>(*this); }
  // The owner's centre, then the kinds, value, angle and label.
  void Write(platform::CBinaryStream& file, const CCadEntity& owner, std::string_view version) const override;
  bool Read(platform::CBinaryStream& file, CCadEntity& owner, const CEntityReadContext& context) override;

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
  std::unique_ptr<CEntityData> Clone() const override { return std::make_unique<CSmartShapeData>(*this); }
  // Type, corners and sizes; from "V0.04" on the corner types and custom splines as well.
  void Write(platform::CBinaryStream& file, const CCadEntity& owner, std::string_view version) const override;
  // The owner is made the shape read (SetSmartShape).
  bool Read(platform::CBinaryStream& file, CCadEntity& owner, const CEntityReadContext& context) override;
  // The corners, and the sizes by the length factor.
  void TransformPoints(const CPlaneStep& step) override;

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
  std::unique_ptr<CEntityData> Clone() const override { return std::make_unique<CTextData>(*this); }
  // The owner's path form, then text, points, angle, width, alignment and style.
  void Write(platform::CBinaryStream& file, const CCadEntity& owner, std::string_view version) const override;
  // False when the style is refused; the owner's text is laid out again.
  bool Read(platform::CBinaryStream& file, CCadEntity& owner, const CEntityReadContext& context) override;
  // The insertion and layout points, the angle turned, the width and the style height by the
  // length factor; the owner lays the text out again.
  void TransformPoints(const CPlaneStep& step) override;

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

 protected:
  // What follows the text string in the stored text and attribute: the insertion and layout
  // points, angle, width, alignment and style. Reading gives the style's status.
  void WriteLayout(platform::CBinaryStream& file) const;
  platform::EReadStatus ReadLayout(platform::CBinaryStream& file);
};
