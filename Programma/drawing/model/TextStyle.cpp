// The stream record of the text style.
#include "drawing/model/TextStyle.h"

#include <algorithm>
#include <cmath>

#include "drawing/model/TableFile.h"
#include "platform/BinaryStream.h"
#include "shell/FileUtils.h"
#include "shell/VersionTag.h"

// The order and widths of these writes are the stream format. Read takes the same fields in the
// same sequence, so a change here needs its match there.
void CTextStyle::Write(platform::CBinaryStream& file, bool inTable) const {
  WriteVersionTag(file);
  WriteStringToFile(file, m_strFontName);
  platform::WriteUInt8(file, m_nFontStyle);
  platform::WriteFloat(file, m_fHeight);
  platform::WriteUInt8(file, m_bBackwards);
  platform::WriteUInt8(file, m_bUpsideDown);
  platform::WriteFloat(file, m_fWidthFactor);
  platform::WriteFloat(file, m_fObliqueAngle);
  if (inTable) WriteStringToFile(file, m_strName);
}

platform::EReadStatus CTextStyle::Read(platform::CBinaryStream& file, bool inTable) {
  if (!ReadVersionTag(file)) return platform::EReadStatus::reported;
  // Read into a copy so that a truncated record leaves the style as it was.
  CTextStyle s(*this);
  s.m_strFontName = ReadStringFromFile(file);
  s.m_nFontStyle = platform::ReadUInt8(file);
  s.m_fHeight = platform::ReadFloat(file);
  s.m_bBackwards = platform::ReadUInt8(file);
  s.m_bUpsideDown = platform::ReadUInt8(file);
  s.m_fWidthFactor = platform::ReadFloat(file);
  // A stored slant is limited on the way in: 1.5 radians becomes about 1.047.
  s.m_fObliqueAngle = HeldObliqueAngle(platform::ReadFloat(file));
  // Without inTable the copy keeps the name it started with, so the title LoadFromFile sets
  // beforehand survives the read.
  if (inTable) s.m_strName = ReadStringFromFile(file);
  *this = s;
  return platform::EReadStatus::ok;
}

float CTextStyle::HeldObliqueAngle(double radians) {
  // Tested before the clamp because std::clamp lets a NaN through and would turn an infinity into
  // the limit instead of 0.
  if (!std::isfinite(radians)) return 0.0f;
  return static_cast<float>(std::clamp(radians, -kMaxObliqueAngle, kMaxObliqueAngle));
}

bool CTextStyle::LoadFromFile(const std::string& path) {
  m_strName = TableFileTitle(path);
  return LoadTableFile(path, [this](platform::CBinaryStream& file) { return Read(file, false); });
}

bool CTextStyle::IsEqual(const CTextStyle& other) const {
  constexpr double kEps = 1e-7;
  if (m_strName != other.m_strName || m_strFontName != other.m_strFontName ||
      m_nFontStyle != other.m_nFontStyle || m_bBackwards != other.m_bBackwards ||
      m_bUpsideDown != other.m_bUpsideDown)
    return false;
  // The limit is absolute: the next float above 1.0 is about 1.2e-7 away and already counts as
  // different.
  if (std::fabs(double(m_fWidthFactor) - other.m_fWidthFactor) >= kEps ||
      std::fabs(double(m_fObliqueAngle) - other.m_fObliqueAngle) >= kEps)
    return false;
  const double a = m_fHeight, b = other.m_fHeight;
  // A height of 0 therefore matches both 2.5 and 5, so equality here is not transitive.
  if (a <= kEps || b <= kEps) return true;
  // The 1.0 keeps the tolerance from shrinking below 1e-7 for small heights; at a height of 250 it
  // is 2.5e-5.
  return std::fabs(a - b) <= kEps * std::max({1.0, std::fabs(a), std::fabs(b)});
}
