// CHatchStyle and CHatchStyleTable: stream forms, ".hst" files, the family file and the folder.
#include "drawing/model/HatchStyle.h"

#include <fstream>

#include "drawing/model/Symbol.h"
#include "drawing/model/TableFile.h"
#include "platform/BinaryStream.h"
#include "platform/FileException.h"
#include "shell/FileUtils.h"
#include "shell/VersionTag.h"

using namespace platform;

namespace {

// A refused tag shows the drawing tables' newer-version message.
bool ReadTag(CBinaryStream& file) { return ReadVersionTag(file, kVersionTag, kIdsTableNewerVersion); }

// A count read from a stream: a negative one is a damaged file.
int32_t ReadCount(CBinaryStream& file) {
  const int32_t count = ReadInt32(file);
  // Throwing lets callers use the count directly as a loop limit. A negative limit would pass for
  // an empty list, and reading would go on at the wrong place in the stream.
  if (count < 0) throw CFileException(CFileException::genericException, file.GetFileName());
  return count;
}

}  // namespace

// Starting with an empty symbol lets CHatchStyle::Read read straight into m_pSymbol without a null
// test.
CHatchSymbol::CHatchSymbol() : m_pSymbol(std::make_unique<CSymbol>()) {}
// Defined here because the header only forward-declares CSymbol, and unique_ptr needs the complete
// type to delete it.
CHatchSymbol::~CHatchSymbol() = default;
// The declared copy operations suppress the implicit moves, so a growing vector of these items
// copies every symbol.
CHatchSymbol::CHatchSymbol(const CHatchSymbol& other) { *this = other; }

CHatchSymbol& CHatchSymbol::operator=(const CHatchSymbol& other) {
  if (this == &other) return *this;
  // Each item owns its own symbol, so the copy is deep; a null symbol stays null. The copy
  // constructor relies on this operator too, so a new field has to be added to the list below.
  m_pSymbol = other.m_pSymbol ? std::make_unique<CSymbol>(*other.m_pSymbol) : nullptr;
  m_nColor = other.m_nColor;
  m_nLineweight = other.m_nLineweight;
  m_dScale = other.m_dScale;
  m_dRotation = other.m_dRotation;
  m_dGridAngle = other.m_dGridAngle;
  m_dSlant = other.m_dSlant;
  m_dDistance1 = other.m_dDistance1;
  m_dDistance2 = other.m_dDistance2;
  m_dOriginX = other.m_dOriginX;
  m_dOriginY = other.m_dOriginY;
  return *this;
}

// Field order and integer widths must stay in step with Read, since the stream carries no field
// names. A false result leaves the part already written in the stream.
bool CHatchStyle::Write(CBinaryStream& file, bool inTable) const {
  WriteVersionTag(file);
  if (inTable) WriteStringToFile(file, m_strName);
  WriteStringToFile(file, m_strDescription);
  WriteStringToFile(file, m_strFamily);
  WriteDouble(file, m_dScale);
  WriteDouble(file, m_dAngle);
  WriteInt32(file, m_bFill);
  WriteInt16(file, m_nFillColor);
  WriteUInt8(file, m_nFillTransparency);
  WriteVersionTag(file);
  WriteInt32(file, static_cast<int32_t>(m_Lines.size()));
  for (const CHatchLine& line : m_Lines) {
    WriteVersionTag(file);
    if (!line.m_Linetype.Write(file, true)) return false;
    WriteInt16(file, line.m_nColor);
    WriteInt16(file, line.m_nLineweight);
    for (double v : {line.m_dAngle, line.m_dShift, line.m_dSpacing, line.m_dOriginX, line.m_dOriginY})
      WriteDouble(file, v);
  }
  WriteVersionTag(file);
  WriteInt32(file, static_cast<int32_t>(m_Symbols.size()));
  for (const CHatchSymbol& item : m_Symbols) {
    WriteVersionTag(file);
    // An item without its symbol writes an empty one, so the stream keeps its layout.
    if (!(item.m_pSymbol ? *item.m_pSymbol : CSymbol()).Write(file, true)) return false;
    WriteInt16(file, item.m_nColor);
    WriteInt16(file, item.m_nLineweight);
    // Rotation is stored before scale.
    for (double v : {item.m_dRotation, item.m_dScale, item.m_dGridAngle, item.m_dSlant, item.m_dDistance1,
                     item.m_dDistance2, item.m_dOriginX, item.m_dOriginY})
      WriteDouble(file, v);
  }
  return true;
}

// Fields are overwritten as they arrive, so an early return or a file error leaves the style
// partly replaced.
EReadStatus CHatchStyle::Read(CBinaryStream& file, bool inTable) {
  if (!ReadTag(file)) return EReadStatus::reported;
  // Without a stored name the current one is kept, which is how the title set by LoadFromFile
  // survives.
  if (inTable) m_strName = ReadStringFromFile(file);
  m_strDescription = ReadStringFromFile(file);
  m_strFamily = ReadStringFromFile(file);
  m_dScale = ReadDouble(file);
  m_dAngle = ReadDouble(file);
  m_bFill = ReadInt32(file);
  m_nFillColor = ReadInt16(file);
  m_nFillTransparency = ReadUInt8(file);
  m_Lines.clear();
  m_Symbols.clear();
  if (!ReadTag(file)) return EReadStatus::reported;
  for (int32_t i = 0, n = ReadCount(file); i < n; ++i) {
    if (!ReadTag(file)) return EReadStatus::reported;
    // The entry joins the list before it is read, so a failed linetype leaves a partly filled last
    // entry behind.
    CHatchLine& line = m_Lines.emplace_back();
    if (const EReadStatus status = line.m_Linetype.Read(file, true); status != EReadStatus::ok) return status;
    line.m_nColor = ReadInt16(file);
    line.m_nLineweight = ReadInt16(file);
    for (double* v : {&line.m_dAngle, &line.m_dShift, &line.m_dSpacing, &line.m_dOriginX, &line.m_dOriginY})
      *v = ReadDouble(file);
  }
  if (!ReadTag(file)) return EReadStatus::reported;
  for (int32_t i = 0, n = ReadCount(file); i < n; ++i) {
    if (!ReadTag(file)) return EReadStatus::reported;
    CHatchSymbol& item = m_Symbols.emplace_back();
    if (const EReadStatus status = item.m_pSymbol->Read(file, true); status != EReadStatus::ok) return status;
    item.m_nColor = ReadInt16(file);
    item.m_nLineweight = ReadInt16(file);
    // The addresses follow the order used in Write, with rotation ahead of scale; swapping two of
    // them would exchange their values without any error.
    for (double* v : {&item.m_dRotation, &item.m_dScale, &item.m_dGridAngle, &item.m_dSlant,
                      &item.m_dDistance1, &item.m_dDistance2, &item.m_dOriginX, &item.m_dOriginY})
      *v = ReadDouble(file);
  }
  return EReadStatus::ok;
}

bool CHatchStyle::LoadFromFile(const std::string& path) {
  // The name is set before the file is opened, so it changes even when loading fails.
  m_strName = TableFileTitle(path);
  return LoadTableFile(path, [this](CBinaryStream& file) { return Read(file, false); });
}

bool CHatchStyleTable::LoadFamilies(const std::string& folder) {
  m_Families.clear();
  std::ifstream in(TableFolderPath(folder) + "Families.txt", std::ios::binary);
  if (!in) return false;
  for (std::string line; std::getline(in, line);) {
    // The file is opened in binary mode, so a line ending in CR LF still carries its CR here; left
    // in place it would become part of the family name.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    m_Families.InsertSorted(line);
  }
  return true;
}

bool CHatchStyleTable::LoadFolder(const std::string& folder) {
  if (!LoadRecordFiles(folder, ".hst")) return false;
  // The result is ignored on purpose of the return value alone: a folder without a family file
  // still loads, with an empty family list.
  LoadFamilies(folder);
  return true;
}

bool CHatchStyleTable::Write(CBinaryStream& file) const {
  WriteVersionTag(file);
  WriteInt32(file, GetCount());
  for (const auto& style : m_records)
    if (!style->Write(file, true)) return false;
  return true;
}

EReadStatus CHatchStyleTable::Read(CBinaryStream& file) {
  // Both lists are emptied before the first byte is read, so a failure does not bring the former
  // table back.
  m_Families.clear();
  RemoveAll();
  // The table's tag is read as a plain string and dropped, only to move the stream on to the
  // count.
  ReadStringFromFile(file);
  NameSuffixes suffixes;
  for (int32_t i = 0, n = ReadCount(file); i < n; ++i) {
    auto style = std::make_unique<CHatchStyle>();
    if (const EReadStatus status = style->Read(file, true); status != EReadStatus::ok) return status;
    // The name is settled before the style joins the table, so it is compared with the styles
    // already there and not with itself.
    MakeNameUnique(*style, &suffixes);
    // The family is taken while the local pointer still owns the style, before AddOwned receives
    // it.
    m_Families.InsertSorted(style->m_strFamily);
    AddOwned(style);
  }
  return EReadStatus::ok;
}
