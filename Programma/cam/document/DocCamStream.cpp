// The CAM document stream (.ts2): writing, reading block by block, the stored extents of a file
// read without loading it, and the timed backup.
#include <cstring>
#include <ctime>

#include "cam/document/DocCamData.h"
#include "documents/BackupFile.h"
#include "documents/DocCadData.h"
#include "documents/PackedFile.h"
#include "drawing/model/MioMemFile.h"
#include "drawing/model/RBKCurves.h"
#include "platform/BinaryStream.h"
#include "platform/UserMessages.h"
#include "shell/FileUtils.h"
#include "shell/Globals.h"
#include "shell/VersionTag.h"

using namespace platform;

namespace {

constexpr unsigned kIdsUnknownFormat = 62981;
constexpr size_t kHeaderSize = 9;
constexpr const char* kMagic = "ts2V";
constexpr std::string_view kVersion = "V0.02";
// The file information block joined the stream with this version.
constexpr std::string_view kFileInfoVersion = "V0.02";
// The file information block ends with this many words, each holding its own offset.
constexpr int kOffsetWords = 5;

// "ts2V..." of a version this program reads (version receives it from the "V" on); else the
// unknown-format or newer-version message is shown and reported returned.
EReadStatus ReadHeader(CBinaryStream& file, std::string& version) {
  char header[kHeaderSize + 1] = {};
  file.ReadExact(header, kHeaderSize);
  if (std::memcmp(header, kMagic, 4) != 0) {
    MessageBox(kIdsUnknownFormat, MsgIcon::Stop);
    return EReadStatus::reported;
  }
  version = header + 3;
  if (version.compare(kVersion) > 0) {
    ShowNewerVersion(file, kIdsTableNewerVersion);
    return EReadStatus::reported;
  }
  return EReadStatus::ok;
}

}  // namespace

int CDocCamData::WriteStream(CBinaryStream& file, bool showProgress) {
  // Nothing is written that the reader would refuse.
  if (!m_Toolpaths.DescribeRefusedValue().empty()) return 0;
  CRBKCurves& drawing = GetDrawing();
  char header[kHeaderSize] = {};
  std::memcpy(header, kHeader, kHeaderSize - 1);
  file.Write(header, kHeaderSize);
  WriteRectLRTB(file, drawing.GetStoredExtents());
  m_Size.Write(file);
  drawing.Save(file, false, showProgress);
  m_Raster.WriteBlock(file);
  CDocCadData::RefillUsedSymbols(drawing, m_Symbols);
  m_Symbols.Write(file);
  m_rcStored.Write(file);
  m_Views.Write(file);
  m_Colors.Write(file);
  m_Lineweights.Write(file);
  m_Tables.Write(file);
  WriteRectLRTB(file, m_rcWorkArea);
  WriteUInt32(file, m_bFixedWorkArea ? 1 : 0);
  m_Toolpaths.Write(file);
  m_timeSaved = static_cast<uint32_t>(std::time(nullptr));
  m_strSavedBy = g_strProgramTitle;
  WriteStringToFile(file, m_strCreatedBy);
  WriteStringToFile(file, m_strSavedBy);
  WriteUInt32(file, m_timeCreated);
  WriteUInt32(file, m_timeSaved);
  for (int i = 0; i < kOffsetWords; ++i) WriteUInt32(file, static_cast<uint32_t>(file.GetPosition()));
  return 1;
}

EReadStatus CDocCamData::ReadBlocks(CBinaryStream& file, bool resolveFromFile) {
  std::string version;
  EReadStatus status = ReadHeader(file, version);
  if (status != EReadStatus::ok) return status;
  const CExtents2D extents = ReadRectLRTB(file);
  // Non-finite extents come from no file this program writes.
  if (!extents.IsFinite()) return EReadStatus::nonFinite;
  SetReadPrecision(extents);
  status = m_Size.Read(file);
  if (status == EReadStatus::ok) status = GetDrawing().Load(file, true, true, false, resolveFromFile);
  if (status != EReadStatus::ok) return status;
  const std::string folder = PrivateTempFolder();
  status = m_Raster.ReadBlock(file, folder.empty() ? std::string() : folder + "raster.tif");
  if (status == EReadStatus::ok) status = m_Symbols.Read(file);
  if (status != EReadStatus::ok) return status;
  m_rcStored.Read(file);
  status = m_Views.Read(file);
  if (status != EReadStatus::ok) return status;
  m_Colors.Read(file);
  status = m_Lineweights.Read(file);
  CRecordTableList tables;
  if (status == EReadStatus::ok) status = tables.Read(file);
  if (status != EReadStatus::ok) return status;
  m_Tables = std::move(tables);
  m_rcWorkArea = ReadRectLRTB(file);
  m_bFixedWorkArea = ReadUInt32(file) != 0;
  status = m_Toolpaths.Read(file);
  if (status != EReadStatus::ok || version.compare(kFileInfoVersion) < 0) return status;
  std::string created = ReadStringFromFile(file);
  std::string saved = ReadStringFromFile(file);
  const uint32_t timeCreated = ReadUInt32(file);
  const uint32_t timeSaved = ReadUInt32(file);
  file.Require(kOffsetWords * 4);
  file.Seek(file.GetPosition() + kOffsetWords * 4);
  m_strCreatedBy = std::move(created);
  m_strSavedBy = std::move(saved);
  m_timeCreated = timeCreated;
  m_timeSaved = timeSaved;
  return EReadStatus::ok;
}

int CDocCamData::ReadFileExtents(const std::string& path, CExtents2D& extents) {
  if (path.empty()) return 0;
  CExtents2D read;
  const EReadStatus status =
      ReadDocumentFile(path, PrivateTempFolder(), kMagic, [&read](CBinaryStream& file) {
        std::string version;
        const EReadStatus header = ReadHeader(file, version);
        if (header != EReadStatus::ok) return header;
        read = ReadRectLRTB(file);
        return read.IsFinite() ? EReadStatus::ok : EReadStatus::nonFinite;
      });
  if (!ReportReadStatus(path, status)) return 0;
  extents = read;
  return 1;
}

// ---- Timed backup

bool CDocCamData::GetBackupBase(std::string& base) const {
  const std::string name = m_strPathName.empty() ? g_strUserDataFolder + "unnamed.ts2" : m_strPathName;
  // A dot only in a folder name still gives a backup, beside the file under its full name.
  return BackupBaseName(name, base, true);
}

void CDocCamData::SaveBackup() {
  // Taken in one step: two timers never start two writers of the same temporary file.
  bool idle = false;
  if (!m_bBackupRunning.compare_exchange_strong(idle, true)) {
    m_timeLastBackup = std::time(nullptr);
    return;
  }
  CMioMemFile memory;
  memory.m_bFileImage = true;
  std::string base;
  int32_t due = 0;
  bool ready = false;
  BeginWrite();
  try {
    due = m_nBackupDue;
    ready = due != 0 && GetBackupBase(base) && WriteStream(memory, false) != 0;
  } catch (...) {
    // A backup that cannot be made leaves the last one in place; the next tick tries again.
    ready = false;
  }
  EndWrite();
  // Changes made while the file is written stay due for the next backup.
  if (ready && WriteBackupFile(base, kBackupExtension, memory.GetData())) m_nBackupDue -= due;
  m_timeLastBackup = std::time(nullptr);
  m_bBackupRunning = false;
}
