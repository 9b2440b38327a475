// CDimStyle and CDimStyleTable: defaults, comparison, stream records, the table stream and the
// dimension style folder.
#include "drawing/model/DimStyle.h"

#include <cmath>
#include <type_traits>
#include <vector>

#include "drawing/model/TableFile.h"
#include "platform/BinaryStream.h"
#include "shell/FileUtils.h"
#include "shell/VersionTag.h"

using namespace platform;

namespace {

// Saves, loads and compares dimension styles through one list of members, ForEachStored, which the
// writer, the reader and IsEqual all visit. Its order is therefore the stream layout. A style
// record is a version tag, the settings and, inside a table, the name; a table is a version tag, a
// count and such records. Reading a table ends by making sure that a style named Standard exists.
constexpr const char* kStandard = "Standard";

// Writes one stored setting in its stream width.
struct FieldWriter {
  CBinaryStream& file;
  const CDimStyle& style;
  bool ok = true;

  // The member's type picks the overload and so the bytes written; changing a type in CDimStyle
  // changes the stream format, and Get must stay the mirror of Put.
  void Put(int16_t v) { WriteInt16(file, v); }
  void Put(uint8_t v) { WriteUInt8(file, v); }
  void Put(float v) { WriteFloat(file, v); }
  void Put(double v) { WriteDouble(file, v); }
  void Put(const std::string& v) { WriteStringToFile(file, v); }
  void Put(const uint8_t (&v)[4]) { file.Write(v, 4); }
  // A failed linetype clears ok, and the settings after it are no longer written.
  void Put(const CLinetypeDef& v) { ok = ok && v.Write(file, true); }
  void Put(const CTextStyle& v) { v.Write(file, true); }

  template <class T>
  void operator()(T CDimStyle::*member) {
    if (ok) Put(style.*member);
  }
};

// Reads one stored setting; after an embedded record fails nothing more is read.
struct FieldReader {
  CBinaryStream& file;
  CDimStyle& style;
  EReadStatus status = EReadStatus::ok;

  void Get(int16_t& v) { v = ReadInt16(file); }
  void Get(uint8_t& v) { v = ReadUInt8(file); }
  void Get(float& v) { v = ReadFloat(file); }
  void Get(double& v) { v = ReadDouble(file); }
  void Get(std::string& v) { v = ReadStringFromFile(file); }
  void Get(uint8_t (&v)[4]) { file.ReadExact(v, 4); }
  void Get(CLinetypeDef& v) { status = v.Read(file, true); }
  void Get(CTextStyle& v) { status = v.Read(file, true); }

  template <class T>
  void operator()(T CDimStyle::*member) {
    if (status == EReadStatus::ok) Get(style.*member);
  }
};

bool Same(int16_t a, int16_t b) { return a == b; }
bool Same(uint8_t a, uint8_t b) { return a == b; }
// The tolerance keeps small rounding differences from making two styles unequal.
bool Same(double a, double b) { return std::fabs(a - b) <= 1e-7; }
bool Same(float a, float b) { return Same(double(a), double(b)); }
bool Same(const std::string& a, const std::string& b) { return a == b; }
bool Same(const uint8_t (&a)[4], const uint8_t (&b)[4]) { return std::equal(a, a + 4, b); }
// Linetypes are matched by name alone; their dashes are not compared.
bool Same(const CLinetypeDef& a, const CLinetypeDef& b) { return a.m_strName == b.m_strName; }
bool Same(const CTextStyle& a, const CTextStyle& b) { return a.IsEqual(b); }

}  // namespace

CDimStyle::CDimStyle() { m_TextStyle.m_strName = kStandard; }

bool CDimStyle::IsEqual(const CDimStyle& other) const {
  bool equal = true;
  // The test on the member's type must be constexpr, because comparing pointers to members of
  // different types would not compile.
  ForEachStored([&](auto CDimStyle::*member) {
    // The comment travels with the style but is not a setting.
    if constexpr (std::is_same_v<decltype(member), std::string CDimStyle::*>)
      if (member == &CDimStyle::m_strComment) return;
    equal = equal && Same(this->*member, other.*member);
  });
  return equal;
}

bool CDimStyle::Write(CBinaryStream& file, bool inTable) const {
  WriteVersionTag(file);
  FieldWriter writer{file, *this};
  ForEachStored(writer);
  if (!writer.ok) return false;
  if (inTable) WriteStringToFile(file, m_strName);
  return true;
}

EReadStatus CDimStyle::Read(CBinaryStream& file, bool inTable) {
  if (!ReadVersionTag(file, kVersionTag, kIdsTableNewerVersion)) return EReadStatus::reported;
  FieldReader reader{file, *this};
  ForEachStored(reader);
  // Settings read before the failure stay in the style.
  if (reader.status != EReadStatus::ok) return reader.status;
  if (inTable) m_strName = ReadStringFromFile(file);
  return EReadStatus::ok;
}

bool CDimStyle::LoadFromFile(const std::string& path) {
  // A record outside a table holds no name, so the path supplies it, even if loading then fails.
  m_strName = TableFileTitle(path);
  return LoadTableFile(path, [this](CBinaryStream& file) { return Read(file, false); });
}

void CDimStyleTable::EnsureStandard() {
  if (FindByName(kStandard)) return;
  CDimStyle standard;
  standard.m_strName = kStandard;
  Add(standard);
}

bool CDimStyleTable::Write(CBinaryStream& file) const {
  WriteVersionTag(file);
  WriteInt32(file, GetCount());
  for (const auto& style : m_records)
    if (!style->Write(file, true)) return false;
  return true;
}

EReadStatus CDimStyleTable::Read(CBinaryStream& file) {
  // The old styles are gone even when reading fails; Standard is added in either case.
  RemoveAll();
  const EReadStatus status = ReadRecords(file, kVersionTag);
  EnsureStandard();
  return status;
}

bool CDimStyleTable::LoadFolder(const std::string& folder) {
  // A failed load returns before Standard is added.
  if (!LoadRecordFiles(folder, ".qst")) return false;
  EnsureStandard();
  return true;
}
