// The small files beside a drawing: timed backups, selection sets and the exchange file.
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "documents/BackupFile.h"
#include "documents/DocCadData.h"
#include "documents/PackedFile.h"
#include "drawing/model/MioMemFile.h"
#include "drawing/model/RBKCurves.h"
#include "platform/BinaryStream.h"
#include "platform/FileException.h"
#include "shell/FileUtils.h"
#include "shell/Globals.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Writes a drawing's side files. A backup runs in two steps: the document is serialised into a
// memory job, then the job goes to disk, with one busy flag held from the first step to the end of
// the second. Selection sets are saved as entity ids in a folder of their own document. The
// exchange file carries a drawing with a base point and an origin value; its reader must follow
// the writer's field order exactly, and converts units on request.
constexpr const char* kExchangeFileName = "CTSV3";
// Unit factors this close count as equal.
constexpr double kUnitRatioTolerance = 1e-7;

}  // namespace

// ---- Backups

bool CDocCadData::PrepareBackup(CBackupJob& job) {
  // A skipped backup stamps the time too, just as a finished one does.
  if (m_bBackupBusy || m_nBackupCount == 0) {
    m_tLastBackup = std::time(nullptr);
    return false;
  }
  const std::string name = m_strPath.empty() ? g_strUserDataFolder + "unnamed.ts1" : m_strPath;
  std::string base;
  // The busy flag is taken in one step: two timers never start two writers.
  bool idle = false;
  // The name is tested first, so a failure there leaves the flag untaken. Once taken, it stays set
  // when this method returns true, and WriteBackup releases it.
  if (!BackupBaseName(name, base) || !m_bBackupBusy.compare_exchange_strong(idle, true)) {
    m_tLastBackup = std::time(nullptr);
    return false;
  }
  CMioMemFile memory;
  memory.m_bFileImage = true;
  BeginWrite();
  try {
    WriteStream(memory, false);
  } catch (...) {
    // Both the write bracket and the busy flag are undone before rethrowing; a flag left set would
    // block each later backup.
    EndWrite();
    m_bBackupBusy = false;
    throw;
  }
  EndWrite();
  // The job owns its name and bytes, so writing them needs no further access to the drawing.
  job.strBase = std::move(base);
  job.bytes = memory.Detach();
  return true;
}

bool CDocCadData::WriteBackup(const CBackupJob& job) {
  const bool done = WriteBackupFile(job.strBase, ".bck1", job.bytes);
  m_tLastBackup = std::time(nullptr);
  m_bBackupBusy = false;
  return done;
}

void CDocCadData::SaveBackup() {
  CBackupJob job;
  if (!PrepareBackup(job)) return;
  // The count is cleared only on success, so after a failed write the next call tries again.
  if (WriteBackup(job)) m_nBackupCount = 0;
}

// ---- Selection sets

std::string CDocCadData::GetSelectionSetPath(const std::string& name, bool) {
  // The document serial keeps sets of the same name in different documents apart.
  const std::string folder = ProgramTempFolder() + "Doc#" + std::to_string(m_nDocSerial) + "/";
  std::error_code ec;
  fs::create_directories(folder, ec);
  std::string safe = name;
  SanitizeFileName(safe);
  return folder + safe + ".sel";
}

int CDocCadData::SaveSelectionSet(const std::string& name) {
  const std::string path = GetSelectionSetPath(name, true);
  std::vector<int32_t> ids;
  const CRBKCurves& drawing = GetDrawing();
  for (int i = 0; i < drawing.GetSize(); ++i)
    if (const CCadEntity* e = drawing.GetAt(i); e->IsSelected() && !e->IsDeleted()) ids.push_back(e->GetId());
  return WriteTableFile(path,
                        [&ids](CBinaryStream& file) {
                          // The count comes first; an empty selection gives a file holding just a
                          // zero.
                          WriteUInt32(file, static_cast<uint32_t>(ids.size()));
                          for (int32_t id : ids) WriteUInt32(file, static_cast<uint32_t>(id));
                        })
             ? 1
             : 0;
}

// ---- Exchange file

std::string CDocCadData::GetExchangeFileName() { return g_strSharedFolder + kExchangeFileName; }

int CDocCadData::IsValidExchangeFile(const std::string& path) {
  CDiskFile file;
  if (!file.Open(path, CDiskFile::modeRead)) return 0;
  uint32_t length = 0;
  if (file.Read(&length, 4) != 4) return 0;
  // The stored number is the length of the path, not of the file: a 20-character folder plus the 5
  // of CTSV3 must read 25.
  return length == path.size() ? 1 : 0;
}

int CDocCadData::FindExchangeFile(std::string& path) {
  path = GetExchangeFileName();
  if (IsValidExchangeFile(path)) return 1;
  path.clear();
  return 0;
}

int CDocCadData::WriteExchangeFile(CRBKCurves& drawing, CPoint2D base, uint32_t origin) {
  const std::string path = GetExchangeFileName();
  return WriteTableFile(path,
                        [&](CBinaryStream& file) {
                          WriteUInt32(file, static_cast<uint32_t>(path.size()));
                          drawing.Save(file, true, false);
                          WriteDouble(file, base.x);
                          WriteDouble(file, base.y);
                          WriteUInt32(file, origin);
                        })
             ? 1
             : 0;
}

// Values are read into locals, so base and origin change only on full success. A wrong path length
// leaves the initial refused status, and origin may be only 0 or 1.
EReadStatus CDocCadData::ReadExchangeStream(CBinaryStream& file, size_t pathLength, CRBKCurves& drawing,
                                            CPoint2D& base, uint32_t& origin) {
  EReadStatus status = EReadStatus::refused;
  CPoint2D readBase;
  uint32_t readOrigin = 0;
  try {
    if (ReadUInt32(file) == pathLength) {
      status = drawing.Load(file, false, true, false, false);
      if (status == EReadStatus::ok) {
        readBase.x = ReadDouble(file);
        readBase.y = ReadDouble(file);
        readOrigin = ReadUInt32(file);
        if (!std::isfinite(readBase.x) || !std::isfinite(readBase.y))
          status = EReadStatus::nonFinite;
        else if (readOrigin > 1)
          status = EReadStatus::refused;
      }
    }
  } catch (const CFileException&) {
    status = EReadStatus::refused;
  }
  if (status != EReadStatus::ok) {
    // A partly loaded drawing is emptied, so the caller gets all of it or nothing.
    drawing.RemoveAll();
    return status;
  }
  base = readBase;
  origin = readOrigin;
  return EReadStatus::ok;
}

int CDocCadData::ReadExchangeFile(CRBKCurves& drawing, CPoint2D& base, uint32_t& origin,
                                  const CRBKCurves* target) {
  std::string path;
  if (!FindExchangeFile(path)) return 0;
  CDiskFile file;
  if (!file.Open(path, CDiskFile::modeRead)) return 0;
  if (ReadExchangeStream(file, path.size(), drawing, base, origin) != EReadStatus::ok) return 0;
  if (target) {
    // From 1000 mm per unit into a target of 1 mm, the ratio is 1000 and a base x of 2.5 becomes
    // 2500. Without a target, the drawing keeps the units it was loaded with.
    const double ratio = drawing.m_dMmPerUnit / target->m_dMmPerUnit;
    if (std::isfinite(ratio) && ratio > 0.0 && std::fabs(ratio - 1.0) > kUnitRatioTolerance) {
      // About the origin, the offset alike: the copied coordinates convert as a whole.
      drawing.ScaleAll(CPoint2D(0.0, 0.0), ratio);
      base.x *= ratio;
      base.y *= ratio;
    }
    drawing.SetUnits(target->m_strUnitName, target->m_strUnitAbbrev, target->m_dMmPerUnit);
  }
  return 1;
}
