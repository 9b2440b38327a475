// The stream record of the text style.
#include "cad/model/TextStyle.h"

#include "cad/model/VersionTag.h"
#include "platform/BinaryStream.h"
#include "shell/FileUtils.h"

// Stores and restores a text style as a version tag and fields in fixed order with no field
// markers, so Write and Read must change together. The name closes the record when inTable is set;
// both sides need the same inTable, or what follows is read from the wrong position.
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

bool CTextStyle::Read(platform::CBinaryStream& file, bool inTable) {
  if (!ReadVersionTag(file)) return false;
  // Read into a copy so that a truncated record leaves the style as it was.
  CTextStyle s(*this);
  s.m_strFontName = ReadStringFromFile(file);
  s.m_nFontStyle = platform::ReadUInt8(file);
  s.m_fHeight = platform::ReadFloat(file);
  s.m_bBackwards = platform::ReadUInt8(file);
  s.m_bUpsideDown = platform::ReadUInt8(file);
  s.m_fWidthFactor = platform::ReadFloat(file);
  s.m_fObliqueAngle = platform::ReadFloat(file);
  // Otherwise the name copied from this style stays.
  if (inTable) s.m_strName = ReadStringFromFile(file);
  *this = s;
  return true;
}
