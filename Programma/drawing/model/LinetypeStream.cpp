// CLinetypeDef and CLinetypeTable: stream forms, ".lnp" files and the linetype folder.
#include <filesystem>
#include <set>
#include <system_error>

#include "drawing/model/Linetype.h"
#include "drawing/model/NameCompare.h"
#include "drawing/model/Symbol.h"
#include "drawing/model/TableFile.h"
#include "platform/BinaryStream.h"
#include "platform/FileException.h"
#include "platform/FileLookup.h"
#include "shell/FileUtils.h"
#include "shell/VersionTag.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

constexpr size_t kPenStepBytes = 17;

}  // namespace

bool CLinetypeDef::Write(CBinaryStream& file, bool inTable) const {
  WriteVersionTag(file);
  WriteStringToFile(file, m_strDescription);
  WriteInt32(file, m_bFit);
  WriteInt32(file, m_bSolid);
  WriteDouble(file, m_dScale);
  WriteDouble(file, m_dWidth);
  WriteInt32(file, m_Dashes.GetSize());
  for (int i = 0; i < m_Dashes.GetSize(); ++i) {
    const CPoint2D* step = m_Dashes.GetAt(i);
    WriteDouble(file, step->x);
    WriteDouble(file, step->y);
    WriteUInt8(file, step->flag);
  }
  WriteVersionTag(file);
  WriteInt32(file, static_cast<int32_t>(m_Symbols.size()));
  for (const CLinetypeSymbolItem& item : m_Symbols) {
    WriteVersionTag(file);
    // An item without its symbol writes an empty one, so the stream keeps its layout.
    if (!(item.m_pSymbol ? *item.m_pSymbol : CSymbol()).Write(file, true)) return false;
    WriteDouble(file, item.m_dScale);
    WriteDouble(file, item.m_dOffset);
    WriteDouble(file, item.m_dSpacing);
    WriteDouble(file, item.m_dAngle);
    WriteInt32(file, item.m_bAlign);
  }
  if (inTable) WriteStringToFile(file, m_strName);
  return true;
}

EReadStatus CLinetypeDef::Read(CBinaryStream& file, bool inTable) {
  if (!ReadVersionTag(file, kVersionTag, kIdsTableNewerVersion)) return EReadStatus::reported;
  m_Dashes.RemoveAll();
  m_Symbols.clear();
  m_strDescription = ReadStringFromFile(file);
  m_bFit = ReadInt32(file);
  m_bSolid = ReadInt32(file);
  m_dScale = ReadDouble(file);
  m_dWidth = ReadDouble(file);
  const int32_t steps = ReadInt32(file);
  // A count the rest of the stream cannot hold is a damaged file, not an allocation.
  if (steps < 0) throw CFileException(CFileException::genericException, file.GetFileName());
  file.Require(static_cast<uint64_t>(steps) * kPenStepBytes);
  for (int32_t i = 0; i < steps; ++i) {
    CPoint2D step(0.0, 0.0, 1);
    step.x = ReadDouble(file);
    step.y = ReadDouble(file);
    step.flag = ReadUInt8(file);
    m_Dashes.Add(step);
  }
  ReadStringFromFile(file);
  const int32_t items = ReadInt32(file);
  if (items < 0) throw CFileException(CFileException::genericException, file.GetFileName());
  for (int32_t i = 0; i < items; ++i) {
    ReadStringFromFile(file);
    CLinetypeSymbolItem& item = m_Symbols.emplace_back();
    item.m_pSymbol = std::make_unique<CSymbol>();
    if (const EReadStatus status = item.m_pSymbol->Read(file, true); status != EReadStatus::ok) return status;
    item.m_dScale = ReadDouble(file);
    item.m_dOffset = ReadDouble(file);
    item.m_dSpacing = ReadDouble(file);
    item.m_dAngle = ReadDouble(file);
    item.m_bAlign = ReadInt32(file);
  }
  if (inTable) m_strName = ReadStringFromFile(file);
  ComputePatternLength();
  return EReadStatus::ok;
}

bool CLinetypeDef::LoadFromFile(const std::string& path) {
  m_strName = TableFileTitle(path);
  return LoadTableFile(path, [this](CBinaryStream& file) { return Read(file, false); });
}

bool CLinetypeDef::SaveToFile(const std::string& path) const {
  return WriteTableFile(path, [this, &path](CBinaryStream& file) {
    if (!Write(file, false)) throw CFileException(CFileException::genericException, path);
  });
}

bool CLinetypeTable::Write(CBinaryStream& file) const {
  WriteVersionTag(file);
  WriteInt32(file, GetCount());
  for (const auto& linetype : m_records)
    if (!linetype->Write(file, true)) return false;
  return true;
}

EReadStatus CLinetypeTable::Read(CBinaryStream& file) {
  RemoveAll();
  return ReadRecords(file, kVersionTag);
}

std::string GetLinetypeFileExt() { return ".lnp"; }

bool CLinetypeTable::LoadFolder(const std::string& folder) {
  return LoadRecordFiles(folder, GetLinetypeFileExt());
}

bool CLinetypeTable::SaveFolder(const std::string& folder) const {
  const std::string path = TableFolderPath(folder);
  std::error_code ec;
  if (path.empty()) return false;
  fs::create_directories(path, ec);
  std::set<std::string> written;
  std::set<std::string> taken;  // upper-cased: names that differ in case only are one file on Windows
  for (const auto& linetype : m_records) {
    // Names come from opened drawings: only a bare name inside the folder is used, and names that
    // reduce to one file name ("Dash", "sub/Dash") each get a file of their own.
    if (linetype->m_strName.empty()) continue;
    std::string bare = BareFileName(linetype->m_strName);
    if (bare.empty()) bare = CLinetypeDef().m_strName;
    const std::string file = FreeTableFileName(bare, GetLinetypeFileExt(), [&taken](const std::string& name) {
      return taken.count(UpperNoCase(name)) > 0;
    });
    if (!linetype->SaveToFile(path + file)) return false;
    written.insert(file);
    taken.insert(UpperNoCase(file));
  }
  // Only the linetype files the load would read are the library's own: files of other kinds and
  // sub-folders belong to the user and stay.
  std::vector<std::string> listed;
  if (!ListTableFiles(path, GetLinetypeFileExt(), &listed)) return false;
  bool ok = true;
  for (const std::string& stale : listed) {
    if (written.count(fs::path(stale).filename().string())) continue;
    std::error_code removed;
    if (!fs::remove(stale, removed) || removed) ok = false;
  }
  return ok;
}
