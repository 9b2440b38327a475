// The drawing stream of entity lists: header, units, entity count and entity records.
#include "drawing/model/RBKCurves.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <shared_mutex>

#include "drawing/model/BlockTable.h"
#include "drawing/model/DimStyle.h"
#include "drawing/model/FiniteGeometry.h"
#include "drawing/model/HatchStyle.h"
#include "drawing/model/Linetype.h"
#include "drawing/model/MioMemFile.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/StyleTables.h"
#include "drawing/model/TextStyleTable.h"
#include "platform/BinaryStream.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "shell/FileUtils.h"
#include "shell/VersionTag.h"

using namespace platform;

namespace {

constexpr unsigned kIdsUnknownFormat = 62981;
constexpr unsigned kIdsLoading = 62876;
constexpr unsigned kIdsWriting = 63226;
// The loader shows its progress from this many records on, the writer above 5000.
constexpr uint32_t kLoadProgressFrom = 1001;
constexpr uint32_t kSaveProgressAbove = 5000;
constexpr size_t kHeaderSize = 9;
// Drawing streams nest through linetypes, symbols and blocks; deeper input is refused.
constexpr int kMaxStreamDepth = 64;
thread_local int t_nStreamDepth = 0;

struct StreamDepth {
  StreamDepth() { ++t_nStreamDepth; }
  ~StreamDepth() { --t_nStreamDepth; }
  StreamDepth(const StreamDepth&) = delete;
  StreamDepth& operator=(const StreamDepth&) = delete;
};

void WriteDrawingHeader(CBinaryStream& file, std::string_view version) {
  char header[kHeaderSize] = {};
  const std::string tag = "rbk" + std::string(version);
  std::memcpy(header, tag.data(), std::min(tag.size(), kHeaderSize - 1));
  file.Write(header, kHeaderSize);
}

// The version text after "rbk"; empty, with the message shown, when refused.
std::string ReadDrawingHeader(CBinaryStream& file) {
  char header[kHeaderSize + 3] = {};
  file.ReadExact(header, kHeaderSize);
  if (std::memcmp(header, "rbk", 3) != 0) {
    MessageBox(kIdsUnknownFormat, MsgIcon::Stop);
    return {};
  }
  std::string version(header + 3);
  if (version.empty() || version.compare(kEntityStreamVersion) > 0) {
    ShowNewerVersion(file);
    return {};
  }
  return version;
}

// Leaves out the records the entity writer refuses, so that the count says how many follow; false
// when one was left out (the save then answers 0).
bool KeepWritableRecords(std::vector<const CCadEntity*>& records) {
  const auto refused = std::remove_if(records.begin(), records.end(),
                                      [](const CCadEntity* e) { return !CanWriteEntityRecord(*e); });
  const bool whole = refused == records.end();
  records.erase(refused, records.end());
  return whole;
}

}  // namespace

std::vector<const CCadEntity*> CRBKCurves::RecordsToWrite(bool selectedOnly, bool withDeleted) const {
  std::vector<const CCadEntity*> records;
  for (const EntityPtr& e : m_entities)
    if ((withDeleted || !e->IsDeleted()) && e->GetType() > 0 && (!selectedOnly || e->IsSelected()))
      records.push_back(e.get());
  return records;
}

int CRBKCurves::WriteEntities(CBinaryStream& file, const std::vector<const CCadEntity*>& records,
                              std::string_view version, bool showProgress) {
  const auto count = static_cast<uint32_t>(records.size());
  WriteUInt32(file, count);
  std::unique_ptr<IProgress> progress;
  if (showProgress && count > kSaveProgressAbove) {
    progress = GetUserInterface().CreateProgress(LoadString(kIdsWriting), ProgressKind::BarOnly);
    progress->SetText(LoadString(kIdsWriting));
  }
  const uint32_t step = count / 50 + 1;
  int result = 1;
  for (uint32_t i = 0; i < count; ++i) {
    result = records[i]->Write(file, version);
    if (progress && i % step == 0) progress->SetPosition(i, count);
  }
  return result;
}

void CRBKCurves::WriteTables(CBinaryStream& file, bool allBlocks) const {
  m_pLinetypes->Write(file);
  m_pHatchStyles->Write(file);
  m_pTextStyles->Write(file);
  m_pDimStyles->Write(file);
  m_pLayers->Write(file);
  m_pBlocks->Write(file, allBlocks);
}

std::string_view CRBKCurves::WriteStreamStart(CBinaryStream& file,
                                              const std::vector<const CCadEntity*>& records) const {
  // The newest form only when an entity needs it, so that other drawings keep the layout older
  // programs read.
  const bool newest =
      std::any_of(records.begin(), records.end(), [](const CCadEntity* e) { return e->NeedsNewestStream(); });
  const std::string_view version = newest ? kEntityStreamVersion : kEntityStreamVersionCompatible;
  WriteDrawingHeader(file, version);
  WriteDouble(file, m_dDrawingFactor);
  WriteStringToFile(file, m_strUnitName);
  WriteStringToFile(file, m_strUnitAbbrev);
  WriteDouble(file, m_dMmPerUnit);
  WriteDouble(file, m_dScale);
  return version;
}

EReadStatus CRBKCurves::ReadTables(CBinaryStream& file) {
  EReadStatus status = m_pLinetypes->Read(file);
  if (status == EReadStatus::ok) status = m_pHatchStyles->Read(file);
  if (status == EReadStatus::ok) status = m_pTextStyles->Read(file);
  if (status == EReadStatus::ok) status = m_pDimStyles->Read(file);
  if (status == EReadStatus::ok) status = m_pLayers->Read(file);
  if (status == EReadStatus::ok) status = m_pBlocks->Read(file, *this);
  return status;
}

int CRBKCurves::Save(CBinaryStream& file, bool selectedOnly, bool showProgress) {
  if (!m_bTablesBorrowed && !m_pOwnedTables) return 0;
  // Removals wait while the entities are walked, possibly on a backup thread.
  std::shared_lock lock(m_guard);
  m_bBusy = true;
  struct BusyReset {
    std::atomic<bool>& flag;
    ~BusyReset() { flag = false; }
  } busyReset{m_bBusy};
  // An undo snapshot keeps what is stamped deleted, so that the steps before it can bring it back.
  const bool snapshot = CarriesDeletedStamp(file);
  std::vector<const CCadEntity*> records = RecordsToWrite(selectedOnly, snapshot);
  const bool whole = KeepWritableRecords(records);
  const std::string_view version = WriteStreamStart(file, records);
  if (!m_bTablesBorrowed) WriteTables(file, snapshot);
  const int result = WriteEntities(file, records, version, showProgress);
  return whole ? result : 0;
}

int CRBKCurves::SaveSubset(CBinaryStream& file, int32_t afterId) {
  std::shared_lock lock(m_guard);
  const int from = IndexOfId(afterId + 1);
  std::vector<const CCadEntity*> records;
  if (from >= 0)
    for (int i = from; i < GetSize(); ++i) records.push_back(m_entities[i].get());
  KeepWritableRecords(records);
  const std::string_view version = WriteStreamStart(file, records);
  WriteTables(file, true);
  WriteUInt32(file, static_cast<uint32_t>(records.size()));
  for (const CCadEntity* e : records) e->Write(file, version);
  return from >= 0 ? 1 : 0;
}

EReadStatus CRBKCurves::Load(CBinaryStream& file, bool showProgress, bool clearFirst, bool tablesOnly,
                             bool resolveFromFile) {
  if (!m_bTablesBorrowed && !m_pOwnedTables) return EReadStatus::internalFailure;
  StreamDepth depth;
  if (t_nStreamDepth > kMaxStreamDepth) {
    MessageBox(kIdsUnknownFormat, MsgIcon::Stop);
    return EReadStatus::reported;
  }
  const std::string version = ReadDrawingHeader(file);
  if (version.empty()) return EReadStatus::reported;
  const double drawingFactor = ReadDouble(file);
  std::string unitName = ReadStringFromFile(file);
  std::string unitAbbrev = ReadStringFromFile(file);
  const double mmPerUnit = ReadDouble(file);
  const double scale = ReadDouble(file);
  // Every length the drawing converts goes through these factors.
  if (!std::isfinite(drawingFactor) || !std::isfinite(mmPerUnit) || !std::isfinite(scale))
    return EReadStatus::nonFinite;
  if (clearFirst) RemoveAll();
  m_dDrawingFactor = drawingFactor;
  m_strUnitName = std::move(unitName);
  m_strUnitAbbrev = std::move(unitAbbrev);
  m_dMmPerUnit = mmPerUnit;
  m_dScale = scale;
  // A table that refuses its stream leaves the bytes after it unreadable: the load ends there.
  if (!m_bTablesBorrowed)
    if (const EReadStatus status = ReadTables(file); status != EReadStatus::ok) return status;
  if (tablesOnly) return EReadStatus::ok;
  const uint32_t count = ReadUInt32(file);
  std::unique_ptr<IProgress> progress;
  if (showProgress && count >= kLoadProgressFrom) {
    progress = GetUserInterface().CreateProgress(LoadString(kIdsLoading), ProgressKind::Stoppable);
    progress->SetText(LoadString(kIdsLoading));
  }
  const uint32_t step = count / 50 + 1;
  SetVersion(version);
  struct VersionReset {
    CRBKCurves& drawing;
    ~VersionReset() {
      drawing.ResetVersion();
      drawing.InvalidateExtents();
      drawing.ResetIdCounter();
    }
  } versionReset{*this};
  bool stopped = false;
  // Every record holds at least its header, so a count beyond what remains ends in a file error
  // at the first record that is not there, never in a long loop of allocations.
  for (uint32_t i = 0; i < count; ++i) {
    CCadEntity* entity = AddNew(nullptr);
    int ok = 0;
    EReadStatus camStatus = EReadStatus::ok;
    try {
      ok = entity->Read(file, version, this, resolveFromFile, &camStatus);
    } catch (...) {
      RemoveLast();
      throw;
    }
    // A CAM block or a text style that failed inside leaves the records after it unreadable.
    if (camStatus != EReadStatus::ok) {
      RemoveLast();
      return camStatus;
    }
    // A reference that loaded nothing has an outline of zeros and is dropped too.
    if (!ok || entity->GetType() <= 0 || (entity->GetType() == KIND_XREF && entity->IsEmptyXRef()))
      RemoveLast();
    if (progress && i % step == 0) {
      progress->SetPosition(static_cast<long long>(file.GetPosition()),
                            static_cast<long long>(file.GetLength()));
      if (progress->IsStopRequested()) {
        stopped = true;
        break;
      }
    }
  }
  return stopped ? EReadStatus::stopped : EReadStatus::ok;
}
