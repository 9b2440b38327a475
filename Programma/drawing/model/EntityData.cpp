// The records of EntityData.h: the stream forms of splines, elliptical arcs, points, smart shapes
// and single-line texts, and how their points follow a step; the step's default for islands.
#include "drawing/model/EntityData.h"

#include "drawing/model/CadEntity.h"
#include "drawing/model/FiniteGeometry.h"
#include "kernel/GkEdge.h"
#include "platform/BinaryStream.h"
#include "platform/ReadStatus.h"
#include "shell/FileUtils.h"

using namespace platform;

void CPlaneStep::Island(CCadEntity& island) const {
  Path(island.GetPath(1));
  island.InvalidateCaches();
}

// ---- Splines

void CSplineData::Write(CBinaryStream& file, const CCadEntity&, std::string_view) const {
  points.Write(file);
  WriteInt32(file, m_bTangents);
  WriteInt32(file, m_bClosed);
  // Only the tangent variant reads its tangents back; the others read zeros.
  for (const double v : {m_dStartTanX, m_dStartTanY, m_dEndTanX, m_dEndTanY})
    WriteDouble(file, m_bTangents ? v : 0.0);
}

bool CSplineData::Read(CBinaryStream& file, CCadEntity& owner, const CEntityReadContext&) {
  // Read aside: the setter takes the values into the owner's record, which is this one.
  CSplineData values;
  values.points.Read(file);
  values.m_bTangents = ReadInt32(file);
  values.m_bClosed = ReadInt32(file);
  values.m_dStartTanX = ReadDouble(file);
  values.m_dStartTanY = ReadDouble(file);
  values.m_dEndTanX = ReadDouble(file);
  values.m_dEndTanY = ReadDouble(file);
  return owner.SetSpline(values);
}

void CSplineData::TransformPoints(const CPlaneStep& step) {
  for (int i = 0; i < points.GetSize(); ++i) step(points.GetAt(i));
  if (!m_bTangents) return;
  step.Direction(&m_dStartTanX, &m_dStartTanY);
  step.Direction(&m_dEndTanX, &m_dEndTanY);
}

// ---- Elliptical arcs

void CEllipticalArcData::Write(CBinaryStream& file, const CCadEntity& owner, std::string_view) const {
  owner.WriteEllipseValues(file);
  WriteDouble(file, m_dStart);
  WriteDouble(file, m_dEnd);
}

bool CEllipticalArcData::Read(CBinaryStream& file, CCadEntity& owner, const CEntityReadContext&) {
  const double cx = ReadDouble(file), cy = ReadDouble(file);
  const double a = ReadDouble(file), b = ReadDouble(file), rotation = ReadDouble(file);
  const double s = ReadDouble(file), e = ReadDouble(file);
  owner.SetEllipticalArc(cx, cy, a, b, rotation, s, e, true, true);
  return true;
}

// ---- Points

void CPointData::Write(CBinaryStream& file, const CCadEntity& owner, std::string_view) const {
  CPoint2D c(0.0, 0.0);
  owner.GetPointCentre(&c);
  WriteDouble(file, c.x);
  WriteDouble(file, c.y);
  WriteInt32(file, m_nKind);
  WriteInt32(file, m_nSubKind);
  WriteDouble(file, m_dValue);
  WriteDouble(file, m_dAngle);
  WriteStringToFile(file, m_strLabel);
}

bool CPointData::Read(CBinaryStream& file, CCadEntity& owner, const CEntityReadContext&) {
  const double x = ReadDouble(file), y = ReadDouble(file);
  const int32_t pointKind = ReadInt32(file), subKind = ReadInt32(file);
  const double value = ReadDouble(file), value2 = ReadDouble(file);
  const std::string label = ReadStringFromFile(file);
  // A size or rotation past what the fields allow is dropped with its record.
  if (!IsEntityValueStorable(value) || !IsEntityValueStorable(value2)) return false;
  owner.SetPoint(x, y, pointKind, subKind, value, label, value2);
  return true;
}

// ---- Smart shapes

void CSmartShapeData::Write(CBinaryStream& file, const CCadEntity&, std::string_view version) const {
  WriteInt32(file, m_nType);
  for (int i = 0; i < 4; ++i) {
    const CPoint2D* p = points.GetAt(i);
    WriteDouble(file, p->x);
    WriteDouble(file, p->y);
    WriteDouble(file, a[i]);
    WriteDouble(file, b[i]);
  }
  // Since "V0.04": the corner types and custom splines, so that a re-read shape keeps its
  // corners instead of reverting to default curves.
  if (version.compare(kEntityStreamVersion) >= 0) {
    for (int pair = 0; pair < 2; ++pair) WriteInt32(file, m_nCornerType[pair]);
    for (int pair = 0; pair < 2; ++pair) m_CustomSpline[pair].Write(file);
  }
}

bool CSmartShapeData::Read(CBinaryStream& file, CCadEntity& owner, const CEntityReadContext& context) {
  CSmartShapeData shape;
  shape.m_nType = ReadInt32(file);
  for (int i = 0; i < 4; ++i) {
    const double x = ReadDouble(file), y = ReadDouble(file);
    shape.points.AddXY(x, y, 1);
    shape.a[i] = ReadDouble(file);
    shape.b[i] = ReadDouble(file);
  }
  if (context.version.compare(kEntityStreamVersion) >= 0) {
    for (int pair = 0; pair < 2; ++pair) shape.m_nCornerType[pair] = ReadInt32(file);
    for (int pair = 0; pair < 2; ++pair) shape.m_CustomSpline[pair].Read(file);
  }
  // The setter resets the owner, this record with it.
  owner.SetSmartShape(shape);
  return true;
}

void CSmartShapeData::TransformPoints(const CPlaneStep& step) {
  for (int i = 0; i < points.GetSize(); ++i) step(points.GetAt(i));
  for (int i = 0; i < 4; ++i) {
    a[i] *= step.LengthFactor();
    b[i] *= step.LengthFactor();
  }
}

// ---- Texts

void CTextData::Write(CBinaryStream& file, const CCadEntity& owner, std::string_view) const {
  owner.WritePath(file);
  WriteStringToFile(file, m_strText);
  WriteLayout(file);
}

bool CTextData::Read(CBinaryStream& file, CCadEntity& owner, const CEntityReadContext& context) {
  owner.ReadPath(file);
  m_strText = ReadStringFromFile(file);
  // A refused style ends the read: the rest of the stream cannot be followed.
  if (const EReadStatus status = ReadLayout(file); status != EReadStatus::ok) {
    if (context.status) *context.status = status;
    return false;
  }
  owner.RegenerateText();
  owner.RequireFinitePath(file);
  return true;
}

void CTextData::WriteLayout(CBinaryStream& file) const {
  WriteDouble(file, m_ptInsert.x);
  WriteDouble(file, m_ptInsert.y);
  WriteDouble(file, m_ptLayout.x);
  WriteDouble(file, m_ptLayout.y);
  WriteDouble(file, m_dAngle);
  WriteDouble(file, m_dWidth);
  WriteInt32(file, m_nAlign);
  m_Style.Write(file, true);
}

EReadStatus CTextData::ReadLayout(CBinaryStream& file) {
  // One read per statement: the order of arguments is unspecified.
  m_ptInsert.x = ReadDouble(file);
  m_ptInsert.y = ReadDouble(file);
  m_ptLayout.x = ReadDouble(file);
  m_ptLayout.y = ReadDouble(file);
  m_dAngle = ReadDouble(file);
  m_dWidth = ReadDouble(file);
  m_nAlign = ReadInt32(file);
  return m_Style.Read(file, true);
}

void CTextData::TransformPoints(const CPlaneStep& step) {
  step(&m_ptInsert);
  step(&m_ptLayout);
  step.Turn(&m_dAngle);
  m_dWidth *= step.LengthFactor();
  m_Style.m_fHeight = static_cast<float>(m_Style.m_fHeight * step.LengthFactor());
}
