// CTextStyleTable: the table stream and the text style folder.
#include "drawing/model/TextStyleTable.h"

#include <vector>

#include "drawing/model/TableFile.h"
#include "platform/BinaryStream.h"
#include "shell/VersionTag.h"

namespace {

constexpr const char* kStandard = "Standard";

}  // namespace

void CTextStyleTable::EnsureStandard() {
  // Makes repeated calls harmless; the constructor, Read and LoadFolder each end up here.
  if (FindByName(kStandard)) return;
  CTextStyle standard;
  standard.m_strName = kStandard;
  Add(standard);
}

bool CTextStyleTable::Write(platform::CBinaryStream& file) const {
  WriteVersionTag(file);
  // Written ahead of the records so that a reader knows how many follow.
  platform::WriteInt32(file, GetCount());
  for (const auto& style : m_records) style->Write(file, true);
  return true;
}

platform::EReadStatus CTextStyleTable::Read(platform::CBinaryStream& file) {
  RemoveAll();
  const platform::EReadStatus status = ReadRecords(file, kVersionTag);
  // Runs whatever the status, because RemoveAll has already emptied the table and a read that
  // stops early may not have brought the style back.
  EnsureStandard();
  return status;
}

bool CTextStyleTable::LoadFolder(const std::string& folder) {
  if (!LoadRecordFiles(folder, ".tst")) return false;
  EnsureStandard();
  return true;
}
