// Stream forms of the file history, named views and colour table blocks.
#include "documents/DocumentBlocks.h"

#include <filesystem>

#include "drawing/model/NameCompare.h"
#include "drawing/model/RBKCurves.h"
#include "platform/BinaryStream.h"
#include "platform/FileLookup.h"
#include "shell/FileUtils.h"
#include "shell/Globals.h"
#include "shell/IniFile.h"
#include "shell/VersionTag.h"

using namespace platform;

namespace {

// Keeps a document's side blocks in step with its file: a Write puts its values out in a fixed
// order and the matching Read must take them back in that order. The history, its entries and the
// views start with a version tag, and their Read gives up with "reported" when the tag is refused;
// the colour table has no tag, only a fixed size. The history nests its entries' streams in its
// own and numbers them from a counter. It also decides which files on disk may go when an entry is
// removed.
uint32_t Now() { return static_cast<uint32_t>(std::time(nullptr)); }

// A refused tag shows the drawing tables' newer-version message with the file's path.
bool ReadTag(CBinaryStream& file) { return ReadVersionTag(file, kVersionTag, kIdsTableNewerVersion); }

}  // namespace

// ---- File history

CSaveSettings::CSaveSettings(int32_t sequence) : m_nSequence(sequence), m_tTime(Now()) {}

// m_nFlag is not stored, so an entry read into a new object keeps the flag at 0.
void CSaveSettings::Write(CBinaryStream& file) const {
  WriteVersionTag(file);
  WriteInt32(file, m_nSequence);
  WriteUInt32(file, m_tTime);
  WriteStringToFile(file, m_strPath);
}

EReadStatus CSaveSettings::Read(CBinaryStream& file) {
  if (!ReadTag(file)) return EReadStatus::reported;
  m_nSequence = ReadInt32(file);
  m_tTime = ReadUInt32(file);
  m_strPath = ReadStringFromFile(file);
  return EReadStatus::ok;
}

// The error_code form makes a failed lookup count as "not there" instead of throwing.
bool CSaveSettings::FileExists() const {
  std::error_code ec;
  return !m_strPath.empty() && std::filesystem::exists(m_strPath, ec);
}

// Each member's initial value is passed as the fallback for its setting. A later Read replaces all
// four with the values stored in the drawing.
CFileHistory::CFileHistory() : m_tCreated(Now()) {
  const CIniFile settings;
  m_nFolderKind = settings.GetInt("FileHistory", "TipoCartella", m_nFolderKind);
  m_strCustomFolder = settings.GetString("FileHistory", "CartellaCustom", m_strCustomFolder);
  m_nSaveKind = settings.GetInt("FileHistory", "TipoSave", m_nSaveKind);
  m_nSaveAsKind = settings.GetInt("FileHistory", "TipoSaveAs", m_nSaveAsKind);
}

// The counter is raised before use, so a new history numbers its first entry 1. The vector keeps
// ownership; the pointer survives growth of the vector but not removal of the entry.
CSaveSettings* CFileHistory::AddNew() {
  push_back(std::make_unique<CSaveSettings>(++m_nLastSequence));
  return back().get();
}

bool CFileHistory::IsDeletableCopy(const std::string& path, const std::string& documentPath) const {
  namespace fs = std::filesystem;
  if (path.empty()) return false;
  const fs::path file = fs::path(NormalizeSeparators(path)).lexically_normal();
  std::error_code ec;
  // A link could point anywhere: only a plain file is taken.
  if (!file.is_absolute() || !fs::is_regular_file(fs::symlink_status(file, ec))) return false;
  // Upper case on both sides, so "plan.ts1" and "PLAN.TS1" pass alike.
  const std::string extension = UpperNoCase(file.extension().string());
  if (extension != ".TS1" && extension != ".TS2" && extension != ".BCK1" && extension != ".BCK2")
    return false;
  // Joining an empty name ends both paths with a separator, so "/work" and "/work/" compare equal.
  // The match is exact: a file in "/work/old" is not in "/work".
  const auto sameFolder = [&](const std::string& folder) {
    if (folder.empty()) return false;
    const fs::path normal = (fs::path(NormalizeSeparators(folder)) / "").lexically_normal();
    return normal.is_absolute() && (file.parent_path() / "").lexically_normal() == normal;
  };
  // Without a document path this stays empty and matches nothing, leaving the custom and user data
  // folders.
  const std::string documentFolder = documentPath.empty()
                                         ? std::string()
                                         : fs::path(NormalizeSeparators(documentPath)).parent_path().string();
  return sameFolder(documentFolder) || sameFolder(m_strCustomFolder) || sameFolder(g_strUserDataFolder);
}

void CFileHistory::RemoveAt(int index, bool deleteFile, const std::string& documentPath) {
  if (index < 0 || index >= static_cast<int>(size())) return;
  // A reference into the element that erase destroys, so the file has to be dealt with first.
  const CSaveSettings& entry = *(*this)[index];
  if (deleteFile && entry.FileExists() && IsDeletableCopy(entry.m_strPath, documentPath)) {
    // A failed deletion is ignored and the entry still goes.
    std::error_code ec;
    std::filesystem::remove(entry.m_strPath, ec);
  }
  erase(begin() + index);
}

void CFileHistory::RemoveAll(bool deleteFile, const std::string& documentPath) {
  while (!empty()) RemoveAt(0, deleteFile, documentPath);
  // The next AddNew starts again at 1.
  m_nLastSequence = 0;
}

int CFileHistory::Write(CBinaryStream& file) const {
  WriteVersionTag(file);
  WriteUInt32(file, m_tCreated);
  WriteInt32(file, m_nMaxEntries);
  WriteInt32(file, m_nFolderKind);
  WriteInt32(file, m_nSaveKind);
  WriteInt32(file, m_nSaveAsKind);
  WriteStringToFile(file, m_strCustomFolder);
  WriteInt32(file, static_cast<int32_t>(size()));
  for (const auto& entry : *this) entry->Write(file);
  return 1;
}

EReadStatus CFileHistory::Read(CBinaryStream& file) {
  clear();
  m_nLastSequence = 0;
  if (!ReadTag(file)) return EReadStatus::reported;
  m_tCreated = ReadUInt32(file);
  // Read only to step past the stored maximum; the member is set to 2 below.
  ReadInt32(file);
  m_nFolderKind = ReadInt32(file);
  m_nSaveKind = ReadInt32(file);
  m_nSaveAsKind = ReadInt32(file);
  m_strCustomFolder = ReadStringFromFile(file);
  const int32_t count = ReadInt32(file);
  EReadStatus status = EReadStatus::ok;
  for (int32_t i = 0; i < count && status == EReadStatus::ok; ++i) {
    // The number and time given by AddNew are overwritten from the stream. A refused entry is
    // taken off again, and the loop ends there.
    status = AddNew()->Read(file);
    if (status != EReadStatus::ok) pop_back();
  }
  // AddNew counted from 1, but stored numbers can have gaps: after entries 4 and 7 the counter
  // stands at 2 and must become 7, so that the next one is 8.
  m_nLastSequence = empty() ? 0 : back()->m_nSequence;
  m_nMaxEntries = 2;
  return status;
}

// ---- Named views

const CViewRecord* CViewNameMap::Lookup(const std::string& name) const {
  const auto it = m_views.find(name);
  return it == m_views.end() ? nullptr : &it->second;
}

void CViewNameMap::Write(CBinaryStream& file) const {
  WriteVersionTag(file);
  WriteUInt32(file, static_cast<uint32_t>(m_views.size()));
  for (const auto& [name, view] : m_views) {
    WriteStringToFile(file, name);
    view.m_rect.Write(file);
  }
}

EReadStatus CViewNameMap::Read(CBinaryStream& file) {
  if (!ReadTag(file)) return EReadStatus::reported;
  // The size check multiplies in 64 bits because a large count would wrap in 32: 200,000,000 views
  // need 7,200,000,000 bytes.
  const uint32_t count = ReadUInt32(file);
  // Each view holds at least its name's length and four doubles.
  file.Require(static_cast<uint64_t>(count) * 36);
  for (uint32_t i = 0; i < count; ++i) {
    const std::string name = ReadStringFromFile(file);
    CExtents2D rect;
    rect.Read(file);
    Add(name, rect);
  }
  return EReadStatus::ok;
}

// ---- Colour table

void CDocColorTable::FlagUsedColors(const CRBKCurves& drawing) {
  std::vector<SColorUse> uses;
  for (int i = 0; i < drawing.GetSize(); ++i) {
    const CCadEntity* e = drawing.GetAt(i);
    if (!e->IsDeleted()) uses.push_back({e->GetColor(), e->GetType(), -1});
  }
  // The qualified name is needed: this method hides the base class's one of the same name.
  CColorTable::FlagUsedColors(uses);
}

void CDocColorTable::Write(CBinaryStream& file) const {
  for (int i = 0; i < kSize; ++i) WriteUInt32(file, GetColor(i));
}

void CDocColorTable::Read(CBinaryStream& file) {
  // Checked before the first SetColor, so a stream that is too short leaves the table as it was.
  file.Require(kFileBytes);
  for (int i = 0; i < kSize; ++i) SetColor(i, ReadUInt32(file));
}
