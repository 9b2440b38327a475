// Copy and stream form of the corner profile spline.
#include "cad/model/CustomSpline.h"

#include "platform/BinaryStream.h"

namespace {

// Normalised x, y, kind and four tangent components.
constexpr uint64_t kStoredPointSize = 8 + 8 + 4 + 4 * 8;

}  // namespace

// The points are duplicated, absolute data included, so the splines share nothing. Without the
// self check, clear would destroy the points about to be copied.
void CCustomSpline::Copy(const CCustomSpline& other) {
  if (this == &other) return;
  m_points.clear();
  for (const auto& p : other.m_points) m_points.push_back(std::make_unique<CSplinePoint>(*p));
  m_nTag = other.m_nTag;
  m_bNormalized = other.m_bNormalized;
}

// Each point is allocated on its own, so the pointer survives later AddNew calls, but not Copy,
// Read or RemoveAll.
CSplinePoint* CCustomSpline::GetAt(int index) {
  return index >= 0 && index < GetSize() ? m_points[index].get() : nullptr;
}

const CSplinePoint* CCustomSpline::GetAt(int index) const {
  return index >= 0 && index < GetSize() ? m_points[index].get() : nullptr;
}

// The new point has no normalised position yet, hence the cleared flag. The spline keeps ownership
// of the returned point.
CSplinePoint* CCustomSpline::AddNew() {
  m_points.push_back(std::make_unique<CSplinePoint>());
  m_bNormalized = 0;
  return m_points.back().get();
}

// The tag is kept.
void CCustomSpline::RemoveAll() {
  m_points.clear();
  m_bNormalized = 0;
}

bool CCustomSpline::MakeCornerCurve(CCadEntity&, CPoint2D, CPoint2D) const { return false; }

// Twelve bytes of header, then 52 per point: three points take 168 bytes.
void CCustomSpline::Write(platform::CBinaryStream& file) const {
  platform::WriteInt32(file, m_nTag);
  platform::WriteInt32(file, m_bNormalized);
  platform::WriteInt32(file, GetSize());
  for (const auto& p : m_points) {
    platform::WriteDouble(file, p->m_ptNorm.x);
    platform::WriteDouble(file, p->m_ptNorm.y);
    platform::WriteInt32(file, p->m_nTipoPunto);
    platform::WriteDouble(file, p->m_dTang0XNorm);
    platform::WriteDouble(file, p->m_dTang0YNorm);
    platform::WriteDouble(file, p->m_dTang1XNorm);
    platform::WriteDouble(file, p->m_dTang1YNorm);
  }
}

// Everything is read into locals first, so an exception midway leaves the spline as it was. The
// absolute data of the new points start at zero.
void CCustomSpline::Read(platform::CBinaryStream& file) {
  const int32_t tag = platform::ReadInt32(file);
  const int32_t normalized = platform::ReadInt32(file);
  const int32_t n = platform::ReadInt32(file);
  // Must come before the cast below, which would turn -1 into a huge unsigned count.
  if (n < 0) throw platform::CFileException(platform::CFileException::invalidFile, file.GetFileName());
  // Checked before reserving, so a damaged count cannot cause a large allocation: 1000 points need
  // 52000 bytes.
  file.Require(static_cast<uint64_t>(n) * kStoredPointSize);
  std::vector<std::unique_ptr<CSplinePoint>> points;
  points.reserve(n);
  for (int32_t i = 0; i < n; ++i) {
    auto p = std::make_unique<CSplinePoint>();
    p->m_ptNorm.x = platform::ReadDouble(file);
    p->m_ptNorm.y = platform::ReadDouble(file);
    p->m_nTipoPunto = platform::ReadInt32(file);
    p->m_dTang0XNorm = platform::ReadDouble(file);
    p->m_dTang0YNorm = platform::ReadDouble(file);
    p->m_dTang1XNorm = platform::ReadDouble(file);
    p->m_dTang1YNorm = platform::ReadDouble(file);
    points.push_back(std::move(p));
  }
  m_points = std::move(points);
  m_nTag = tag;
  m_bNormalized = normalized;
}
