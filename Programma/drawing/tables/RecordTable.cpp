// Layer categories: filter matching, default names and the stream forms.
#include "drawing/tables/RecordTable.h"

#include "drawing/model/Layer.h"
#include "drawing/model/NameCompare.h"
#include "drawing/model/TableFile.h"
#include "platform/BinaryStream.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "shell/FileUtils.h"
#include "shell/FolderFunctions.h"
#include "shell/VersionTag.h"

namespace {

// Decides whether a layer belongs to a category and stores categories as nested records. A
// category accepts a layer when at least one of its filters does, and a filter accepts it when no
// condition rejects it. On the stream the list holds categories, a category holds one filter table
// and the table holds filters, each level opening with the same tag. A refusal or exception in a
// lower level travels up, and the levels it passes restore their state.
constexpr std::string_view kTag = "v1.00";
constexpr unsigned kIdsCurrentDrawing = 63841;
constexpr unsigned kIdsCategoryName = 63853;
// The shortest stored filter: empty tag and patterns, eleven integers.
constexpr uint64_t kMinFilterBytes = 4 + 4 * 4 + 11 * 4;
// The shortest stored category: empty tag and name, the flag, an empty filter list.
constexpr uint64_t kMinCategoryBytes = 4 + 4 + 4 + 4 + 4;

// A condition switched off by a value of -1 or lower, else equal to the layer's value.
bool ValueHolds(int32_t condition, int64_t value) { return condition <= -1 || condition == value; }

bool PatternHolds(const std::string& pattern, const std::string& text) {
  return pattern.empty() || MatchWildcard(text, pattern, true);
}

// Appends count records, each made by add() and read; on a refusal or a file error the list is cut
// back to its length before the read, so that a failed read adds nothing.
template <class List, class Add>
platform::EReadStatus AppendOrRollBack(List& list, platform::CBinaryStream& file, uint32_t count, Add add) {
  // add() appends the record before it is read, so the failing one is in the list too: with 2
  // records before and a failure on the second new one, the length 4 goes back to 2.
  const size_t before = list.size();
  try {
    for (uint32_t i = 0; i < count; ++i) {
      // The fields of a refused record are unknown, so the stream cannot go on past it.
      if (const platform::EReadStatus status = add()->Read(file); status != platform::EReadStatus::ok) {
        list.resize(before);
        return status;
      }
    }
  } catch (...) {
    // Short data arrives as an exception, past the status test above, so it needs the same cut
    // before the caller sees it.
    list.resize(before);
    throw;
  }
  return platform::EReadStatus::ok;
}

}  // namespace

bool CLayerFilter::Matches(const CLayer& layer, int32_t source) const {
  // The bound is tested before the cast, since -1 cast to unsigned would be the largest id. Both
  // ends are inclusive: first 5 with last 0 accepts ids from 5 up.
  if (m_nFirstId >= 1 && layer.m_nId < static_cast<uint32_t>(m_nFirstId)) return false;
  if (m_nLastId >= 1 && layer.m_nId > static_cast<uint32_t>(m_nLastId)) return false;
  if (!ValueHolds(m_nOn, layer.m_bOn) || !ValueHolds(m_nAdd, layer.m_bAdd) ||
      !ValueHolds(m_nLock, layer.m_bLock) || !ValueHolds(m_nSelect, layer.m_bSelect) ||
      !ValueHolds(m_nSnap, layer.m_bSnap) || !ValueHolds(m_nPrint, layer.m_bPrint) ||
      !ValueHolds(m_nColor, layer.m_nColor) || !ValueHolds(m_nLineweight, layer.m_nLineweight))
    return false;
  if (!PatternHolds(m_strName, layer.m_strName)) return false;
  if (!PatternHolds(m_strLinetype, layer.m_strLinetypeName)) return false;
  if (!m_strFile.empty()) {
    if (EqualNoCase(m_strFile, platform::LoadString(kIdsCurrentDrawing))) {
      if (source != kSourceCurrentDrawing) return false;
    } else if (!MatchWildcard(layer.m_strFileName, m_strFile, true)) {
      return false;
    }
  }
  // This adds to the file condition: the current-drawing keyword together with m_nSource 1 accepts
  // nothing, as source cannot be both 0 and 1.
  return ValueHolds(m_nSource, source);
}

void CLayerFilter::Write(platform::CBinaryStream& file) const {
  using namespace platform;
  WriteVersionTag(file, kTag);
  WriteInt32(file, m_nFirstId);
  WriteInt32(file, m_nLastId);
  WriteStringToFile(file, m_strName);
  // The stream carries no field names, so this order must stay the same as the pointer list in
  // Read.
  for (int32_t v : {m_nOn, m_nAdd, m_nLock, m_nSelect, m_nSnap, m_nPrint, m_nColor}) WriteInt32(file, v);
  WriteStringToFile(file, m_strLinetype);
  WriteInt32(file, m_nLineweight);
  WriteStringToFile(file, m_strFile);
  WriteInt32(file, m_nSource);
}

platform::EReadStatus CLayerFilter::Read(platform::CBinaryStream& file) {
  using namespace platform;
  if (!ReadVersionTag(file, kTag, kIdsTableNewerVersion)) return EReadStatus::reported;
  // The fields land in a local filter first, because a read may throw halfway; *this changes after
  // the last one succeeded.
  CLayerFilter read;
  read.m_nFirstId = ReadInt32(file);
  read.m_nLastId = ReadInt32(file);
  read.m_strName = ReadStringFromFile(file);
  for (int32_t* v : {&read.m_nOn, &read.m_nAdd, &read.m_nLock, &read.m_nSelect, &read.m_nSnap, &read.m_nPrint,
                     &read.m_nColor})
    *v = ReadInt32(file);
  read.m_strLinetype = ReadStringFromFile(file);
  read.m_nLineweight = ReadInt32(file);
  read.m_strFile = ReadStringFromFile(file);
  read.m_nSource = ReadInt32(file);
  *this = std::move(read);
  return EReadStatus::ok;
}

// The pointer stays good while the vector grows, because growth moves the owning pointers and not
// the filters; removing the filter ends it.
CLayerFilter* CRecordTable::AddNew() {
  push_back(std::make_unique<CLayerFilter>());
  return back().get();
}

void CRecordTable::RemoveAt(int index) {
  if (index >= 0 && index < static_cast<int>(size())) erase(begin() + index);
}

void CRecordTable::Write(platform::CBinaryStream& file) const {
  WriteVersionTag(file, kTag);
  platform::WriteUInt32(file, static_cast<uint32_t>(size()));
  for (const auto& filter : *this) filter->Write(file);
}

platform::EReadStatus CRecordTable::Read(platform::CBinaryStream& file) {
  if (!ReadVersionTag(file, kTag, kIdsTableNewerVersion)) return platform::EReadStatus::reported;
  const uint32_t count = platform::ReadUInt32(file);
  // The product is 64-bit, so a count of 4294967295 does not wrap. Checking it before the loop
  // refuses a damaged count before records are allocated for it.
  file.Require(count * kMinFilterBytes);
  return AppendOrRollBack(*this, file, count, [this] { return AddNew(); });
}

bool CRecordTableSet::Matches(const CLayer* layer, int32_t source) const {
  if (!layer) return false;
  for (const auto& filter : m_filters)
    if (filter->Matches(*layer, source)) return true;
  return false;
}

void CRecordTableSet::Write(platform::CBinaryStream& file) const {
  WriteVersionTag(file, kTag);
  WriteStringToFile(file, m_strName);
  platform::WriteInt32(file, m_bAutoSelect);
  m_filters.Write(file);
}

platform::EReadStatus CRecordTableSet::Read(platform::CBinaryStream& file) {
  if (!ReadVersionTag(file, kTag, kIdsTableNewerVersion)) return platform::EReadStatus::reported;
  std::string name = ReadStringFromFile(file);
  const int32_t autoSelect = platform::ReadInt32(file);
  // The table rolls itself back on failure and nothing after it can fail, so name, flag and
  // filters change together or not at all.
  if (const platform::EReadStatus status = m_filters.Read(file); status != platform::EReadStatus::ok)
    return status;
  m_strName = std::move(name);
  m_bAutoSelect = autoSelect;
  return platform::EReadStatus::ok;
}

CRecordTableSet* CRecordTableList::AddNew() {
  // The names are indexed once for a run of additions, and again once the list changed otherwise.
  if (m_nIndexed != size() ||
      (!empty() && (back().get() != m_pIndexedLast || back()->m_strName != m_strIndexedLast))) {
    m_names.clear();
    for (const auto& category : *this) m_names.insert(UpperNoCase(category->m_strName));
  }
  std::string name =
      platform::FormatC(platform::LoadString(kIdsCategoryName).c_str(), static_cast<int>(size()) + 1);
  while (m_names.count(UpperNoCase(name))) name += "~";
  m_names.insert(UpperNoCase(name));
  push_back(std::make_unique<CRecordTableSet>());
  back()->m_strName = std::move(name);
  // These three values describe the list as left here; while they still fit, the next call skips
  // the rebuild.
  m_nIndexed = size();
  m_pIndexedLast = back().get();
  m_strIndexedLast = back()->m_strName;
  return back().get();
}

// Walks the list and not m_names, which is brought up to date in AddNew alone.
CRecordTableSet* CRecordTableList::FindByName(const std::string& name) const {
  for (const auto& category : *this)
    if (EqualNoCase(category->m_strName, name)) return category.get();
  return nullptr;
}

void CRecordTableList::Write(platform::CBinaryStream& file) const {
  WriteVersionTag(file, kTag);
  platform::WriteUInt32(file, static_cast<uint32_t>(size()));
  for (const auto& category : *this) category->Write(file);
}

platform::EReadStatus CRecordTableList::Read(platform::CBinaryStream& file) {
  if (!ReadVersionTag(file, kTag, kIdsTableNewerVersion)) return platform::EReadStatus::reported;
  const uint32_t count = platform::ReadUInt32(file);
  file.Require(count * kMinCategoryBytes);
  // A stored category brings its own name: no default name is looked for.
  return AppendOrRollBack(*this, file, count, [this] {
    // m_names is left alone; the longer list makes the next AddNew index again.
    push_back(std::make_unique<CRecordTableSet>());
    return back().get();
  });
}

// Loading adds to the categories already present, duplicates of their names included.
bool CRecordTableList::LoadFromFile(const std::string& path) {
  return LoadTableFile(path, [this](platform::CBinaryStream& file) { return Read(file); });
}

bool CRecordTableList::SaveToFile(const std::string& path) const {
  return WriteTableFile(path, [this](platform::CBinaryStream& file) { Write(file); });
}
