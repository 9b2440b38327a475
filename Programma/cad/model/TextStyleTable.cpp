// CTextStyleTable: the table stream and the text style folder.
#include "cad/model/TextStyleTable.h"

#include <vector>

#include "cad/model/TableFile.h"
#include "cad/model/VersionTag.h"
#include "platform/BinaryStream.h"

namespace {

// Fills the text style table from a stream or a folder of style files, and writes it as tag, count
// and records. Both loaders finish with EnsureStandard, which adds a default style under this name
// if none is there.
constexpr const char* kStandard = "Standard";

}  // namespace

void CTextStyleTable::EnsureStandard() {
  if (FindByName(kStandard)) return;
  CTextStyle standard;
  standard.m_strName = kStandard;
  Add(standard);
}

bool CTextStyleTable::Write(platform::CBinaryStream& file) const {
  WriteVersionTag(file);
  platform::WriteInt32(file, GetCount());
  for (const auto& style : m_records) style->Write(file, true);
  return true;
}

bool CTextStyleTable::Read(platform::CBinaryStream& file) {
  RemoveAll();
  bool ok = ReadVersionTag(file, kVersionTag, kIdsTableNewerVersion);
  const int32_t count = ok ? platform::ReadInt32(file) : 0;
  for (int32_t i = 0; ok && i < count; ++i) {
    auto style = std::make_unique<CTextStyle>();
    ok = style->Read(file, true);
    if (!ok) break;
    MakeNameUnique(*style);
    AddOwned(style);
  }
  // Also reached after a refused tag or record: the styles read before it stay, and Standard is
  // ensured.
  EnsureStandard();
  return ok;
}

bool CTextStyleTable::LoadFolder(const std::string& folder) {
  std::vector<std::string> paths;
  // Tested before RemoveAll, so a missing folder leaves the table as it was.
  if (!ListTableFiles(folder, ".tst", &paths)) return false;
  RemoveAll();
  for (const std::string& path : paths) {
    auto style = std::make_unique<CTextStyle>();
    // A file that fails to load is skipped and the rest still load.
    if (style->LoadFromFile(path)) AddOwned(style);
  }
  EnsureStandard();
  return true;
}
