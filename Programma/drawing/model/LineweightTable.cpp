// The lineweight table's list, names, stream form and ".lwe" files.
#include "drawing/model/LineweightTable.h"

#include <algorithm>
#include <cstdio>

#include "drawing/model/RenderContext.h"
#include "platform/BinaryStream.h"
#include "platform/StringTable.h"
#include "shell/FileUtils.h"
#include "shell/VersionTag.h"

using namespace platform;

namespace {

constexpr unsigned kIdsByLayer = 63385;
constexpr unsigned kIdsByBlock = 63386;
constexpr unsigned kIdsDefault = 63266;
constexpr unsigned kIdsByLinetype = 63267;
constexpr unsigned kIdsByColor = 63268;

// The block's fixed part after the codes: colour lineweights, unit, default and two switches.
constexpr uint64_t kTailBytes = 256 * 2 + 4 + 2 + 4 + 4;

}  // namespace

// The negative special codes stand before the ascending lineweights; InsertLineweight relies on
// this to keep new codes behind them.
CLineweightTable::CLineweightTable()
    : m_codes{-1, -2, -3, -4, -5,  0,   5,   10,  15,  20,  25,  30,  35,  40,  50,
              60, 70, 80, 90, 100, 120, 140, 160, 180, 200, 220, 240, 260, 280, 300} {
  m_nColorLineweights.fill(m_nDefaultLineweight);
}

// The order and widths must match Read and kTailBytes; the switches take four bytes each.
void CLineweightTable::Write(CBinaryStream& file) const {
  WriteVersionTag(file);
  WriteInt32(file, static_cast<int32_t>(m_codes.size()));
  for (int16_t code : m_codes) WriteInt16(file, code);
  for (int16_t lw : m_nColorLineweights) WriteInt16(file, lw);
  WriteUInt32(file, m_bInches ? 1 : 0);
  WriteInt16(file, m_nDefaultLineweight);
  WriteUInt32(file, m_bDisplay ? 1 : 0);
  WriteUInt32(file, m_bPrintByColor ? 1 : 0);
}

EReadStatus CLineweightTable::Read(CBinaryStream& file) {
  if (!ReadVersionTag(file, kVersionTag, kIdsTableNewerVersion)) return EReadStatus::reported;
  const int32_t count = ReadInt32(file);
  // The codes, the colour table and the four settings must all be there.
  if (count < 0) throw CFileException(CFileException::invalidFile, file.GetFileName());
  // Checked before the vector is allocated, so a damaged count cannot ask for a huge one. With 30
  // codes, 60 + 526 = 586 bytes must remain.
  file.Require(static_cast<uint64_t>(count) * 2 + kTailBytes);
  // Filled apart and moved in whole, so m_codes never holds a half-read list.
  std::vector<int16_t> codes(static_cast<size_t>(count));
  for (int16_t& code : codes) code = ReadInt16(file);
  m_codes = std::move(codes);
  for (int16_t& lw : m_nColorLineweights) lw = ReadInt16(file);
  m_bInches = ReadUInt32(file) != 0;
  m_nDefaultLineweight = ReadInt16(file);
  m_bDisplay = ReadUInt32(file) != 0;
  m_bPrintByColor = ReadUInt32(file) != 0;
  return EReadStatus::ok;
}

bool CLineweightTable::SaveFile(const std::string& path) const {
  return WriteTableFile(path, [this](CBinaryStream& file) { Write(file); });
}

bool CLineweightTable::LoadFile(const std::string& path) {
  return LoadTableFile(path, [this](CBinaryStream& file) { return Read(file); });
}

// 0 is also a code of the initial list, so the result alone does not tell a bad index.
int16_t CLineweightTable::GetAt(int index) const {
  return index >= 0 && index < GetCount() ? m_codes[static_cast<size_t>(index)] : 0;
}

std::string CLineweightTable::GetName(int index) const {
  if (index < 0 || index >= GetCount()) return std::string();
  const int16_t code = m_codes[static_cast<size_t>(index)];
  switch (code) {
    case LW_BYLAYER:
      return LoadString(kIdsByLayer);
    case LW_BYBLOCK:
      return LoadString(kIdsByBlock);
    case LW_DEFAULT:
      return LoadString(kIdsDefault);
    case LW_BYLINETYPE:
      return LoadString(kIdsByLinetype);
    case LW_BYCOLOR:
      return LoadString(kIdsByColor);
    default:
      break;
  }
  char text[64];
  // Code 25 gives 0.2549, printed as "0.25 mm", or 0.01033, printed as "0.010''".
  std::snprintf(text, sizeof text, m_bInches ? "%.3f''" : "%.2f mm", ToDisplayUnits(code));
  std::string name = text;
  if (code == m_nDefaultLineweight) name += " (" + LoadString(kIdsDefault) + ")";
  return name;
}

// A code outside the 16-bit range matches nothing and gives -1.
int CLineweightTable::FindLineweight(int code) const {
  const auto it = std::find(m_codes.begin(), m_codes.end(), code);
  return it == m_codes.end() ? -1 : static_cast<int>(it - m_codes.begin());
}

// The result tells whether the code was added, not where. In the initial list 33 goes in before
// 35, 400 is appended and 30 is refused as already listed. The range check also makes the 16-bit
// casts below lossless.
int CLineweightTable::InsertLineweight(int code) {
  if (code < 0 || code > kMaxLineweight) return 0;
  for (auto it = m_codes.begin(); it != m_codes.end(); ++it) {
    if (*it == code) return 0;
    if (*it > code) {
      m_codes.insert(it, static_cast<int16_t>(code));
      return 1;
    }
  }
  m_codes.push_back(static_cast<int16_t>(code));
  return 1;
}

// The value is meant for printing, not for measuring: code 100 gives 1.0049 mm. The added part
// stays under half of the last printed decimal, so whole hundredths of a millimetre print
// unchanged, while inches lean upwards: code 3 is 0.00118, becomes 0.00167 and prints as 0.002.
double CLineweightTable::ToDisplayUnits(int code, int unit) const {
  const bool inches = unit < 0 ? m_bInches : unit != 0;
  return inches ? code * 0.0003937007874015748 + 0.00049 : code * 0.01 + 0.0049;
}
