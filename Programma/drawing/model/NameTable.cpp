// CNameTable: the layer table, its lookups, stream form, layer files and merging.
#include "drawing/model/NameTable.h"

#include <climits>

#include "drawing/model/NameCompare.h"
#include "drawing/model/TableFile.h"
#include "platform/BinaryStream.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "shell/FileUtils.h"
#include "shell/SortedArrays.h"
#include "shell/VersionTag.h"

namespace {

constexpr std::string_view kTableTag = "v1.00";
// The shortest layer record: empty tag, name and texts, six flags, colour, two shorts, id.
constexpr uint64_t kMinLayerRecordBytes = 4 + 4 + 6 * 4 + 4 + 2 + 2 + 4 + 4;
constexpr unsigned kIdsLayersLoading = 63294;

}  // namespace

// Going through Add also enters the name in the map and gives id 1 (GetLastId() of an empty table
// is 0, plus 1); index 0 matches the initial m_nCurrent.
CNameTable::CNameTable() { Add(std::make_unique<CLayer>("0")); }

CLayer* CNameTable::GetAt(int index) {
  if (index < 0) return &m_default;
  // Reached after RemoveAll: the lookup itself then adds a record, which is why this method is not
  // const while Find is.
  if (m_layers.empty()) Add(std::make_unique<CLayer>("0"));
  if (index >= GetCount()) return m_layers.front().get();
  return m_layers[index].get();
}

CLayer* CNameTable::Find(int index) const {
  return index >= 0 && index < GetCount() ? m_layers[index].get() : nullptr;
}

CLayer* CNameTable::GetLast() const { return m_layers.empty() ? nullptr : m_layers.back().get(); }

uint32_t CNameTable::GetLastId() const { return m_layers.empty() ? 0 : m_layers.back()->m_nId; }

bool CNameTable::SetCurrent(int index) {
  if (!IsNamed(index)) return false;
  m_nCurrent = index;
  return true;
}

int CNameTable::Lookup(const std::string& name, bool* found) const {
  const auto it = m_map.find(UpperNoCase(name));
  const bool hit = it != m_map.end();
  if (found) *found = hit;
  return hit ? it->second : -1;
}

CLayer* CNameTable::FindByName(const std::string& name) const { return Find(Lookup(name)); }

// The bisection needs ids that ascend with the index. Appending with GetLastId() + 1 and keeping
// the receiver's ids in MergeFrom serve that order.
int CNameTable::FindIndexById(uint32_t id, bool* found) const {
  bool hit = false;
  const int index = Bisect(
      GetCount(),
      [&](int i) {
        const uint32_t at = m_layers[i]->m_nId;
        return id < at ? -1 : (id > at ? 1 : 0);
      },
      hit);
  if (found) *found = hit;
  return index;
}

int CNameTable::IndexOfId(uint32_t id) const {
  bool found = false;
  const int index = FindIndexById(id, &found);
  return found ? index : -1;
}

CLayer* CNameTable::FindById(uint32_t id) const { return Find(IndexOfId(id)); }

int CNameTable::AddCopy(const CLayer& layer, bool keepId) {
  auto copy = std::make_unique<CLayer>(layer);
  if (!copy->m_strName.empty() && Lookup(copy->m_strName) >= 0) return -1;
  // With a last id of 7 the copy gets 8. With keepId the caller answers for an id above the last
  // one, or FindIndexById can miss records.
  if (!keepId) copy->m_nId = GetLastId() + 1;
  m_layers.push_back(std::move(copy));
  const int index = GetCount() - 1;
  if (!m_layers.back()->m_strName.empty()) m_map[UpperNoCase(m_layers.back()->m_strName)] = index;
  return index;
}

int CNameTable::Add(std::unique_ptr<CLayer> layer) {
  if (!layer) return -1;
  if (!layer->m_strName.empty()) {
    if (Lookup(layer->m_strName) >= 0) return -1;
    layer->m_nId = GetLastId() + 1;
    // Before the push_back the count is exactly the index the layer is about to take.
    m_map[UpperNoCase(layer->m_strName)] = GetCount();
  }
  m_layers.push_back(std::move(layer));
  return GetCount() - 1;
}

// With shared suffixes, a second "Wall" becomes "Wall_1" and a following "WALL" goes straight to
// "WALL_2", as both count under the same folded key.
void CNameTable::MakeNameUnique(CLayer& layer, NameSuffixes* suffixes) const {
  ::MakeNameUnique(
      layer.m_strName, [this](const std::string& name) { return Lookup(name) >= 0; }, suffixes);
}

bool CNameTable::Remove(int index) {
  if (index < 0 || index >= GetCount() || index == m_nCurrent) {
    platform::Beep();
    return false;
  }
  CLayer& layer = *m_layers[index];
  // The map entry goes first, since its key is derived from the name that is cleared next.
  if (!layer.m_strName.empty()) m_map.erase(UpperNoCase(layer.m_strName));
  layer.m_strName.clear();
  return true;
}

bool CNameTable::IsNamed(int index) const {
  const CLayer* layer = Find(index);
  return layer && !layer->m_strName.empty();
}

void CNameTable::RemoveAll() {
  m_layers.clear();
  m_map.clear();
  m_nCurrent = 0;
}

void CNameTable::CopyFrom(const CNameTable& other) {
  // RemoveAll would otherwise empty the source before it is copied.
  if (&other == this) return;
  RemoveAll();
  // Unnamed slots are copied as well, so that each layer keeps its index. The current index stays
  // 0 and is not taken from the other table.
  for (const auto& layer : other.m_layers) AddCopy(*layer, false);
}

// If two records fold to one name, the entry ends up at the higher index.
void CNameTable::RebuildMap() {
  m_map.clear();
  for (int i = 0; i < GetCount(); ++i)
    if (!m_layers[i]->m_strName.empty()) m_map[UpperNoCase(m_layers[i]->m_strName)] = i;
}

bool CNameTable::Write(platform::CBinaryStream& file) const {
  WriteVersionTag(file, kTableTag);
  platform::WriteUInt32(file, static_cast<uint32_t>(m_nCurrent));
  // The count includes unnamed slots; leaving them out would shift the indexes that entities
  // store.
  platform::WriteUInt32(file, static_cast<uint32_t>(m_layers.size()));
  for (const auto& layer : m_layers) layer->Write(file);
  return true;
}

platform::EReadStatus CNameTable::Read(platform::CBinaryStream& file) {
  if (!ReadVersionTag(file, kTableTag, kIdsTableNewerVersion)) {
    RemoveAll();
    return platform::EReadStatus::reported;
  }
  const uint32_t current = platform::ReadUInt32(file);
  const uint32_t count = platform::ReadUInt32(file);
  // The product is 64-bit, so a huge count cannot wrap around to a small one. 1000 records ask for
  // at least 48000 bytes.
  file.Require(count * kMinLayerRecordBytes);
  CNameTable read;
  // The constructor's own layer "0" must go, or stored indexes would shift by one and a stored "0"
  // would be renamed "0_1".
  read.RemoveAll();
  NameSuffixes suffixes;
  for (uint32_t i = 0; i < count; ++i) {
    auto layer = std::make_unique<CLayer>();
    // The fields of a newer record are unknown, so nothing after it can be read.
    if (const platform::EReadStatus status = layer->Read(file); status != platform::EReadStatus::ok) {
      RemoveAll();
      return status;
    }
    // Renaming comes before Add, which drops a layer whose name is present; a dropped layer would
    // move the ones after it to other indexes.
    read.MakeNameUnique(*layer, &suffixes);
    read.Add(std::move(layer));
  }
  // A current index that names no layer would leave the drawing without a current layer.
  if (current <= INT_MAX && read.IsNamed(static_cast<int>(current))) {
    read.m_nCurrent = static_cast<int>(current);
  } else {
    int first = 0;
    while (first < read.GetCount() && !read.IsNamed(first)) ++first;
    // With three unnamed slots and no named one, layer "0" is appended at index 3 and becomes
    // current.
    if (first == read.GetCount()) first = read.Add(std::make_unique<CLayer>("0"));
    read.m_nCurrent = first;
  }
  // Only a complete read gets here, so an exception above leaves this table alone. The old records
  // are destroyed with the local table, and pointers to them end there.
  m_layers.swap(read.m_layers);
  m_map.swap(read.m_map);
  m_nCurrent = read.m_nCurrent;
  return platform::EReadStatus::ok;
}

bool CNameTable::LoadFile(const std::string& path) {
  return LoadTableFile(path, [this](platform::CBinaryStream& file) { return Read(file); });
}

bool CNameTable::SaveFile(const std::string& path) const {
  return WriteTableFile(path, [this](platform::CBinaryStream& file) { Write(file); });
}

void CNameTable::MergeFrom(const CNameTable& other, const LinetypeNameList& linetypes) {
  // Records are handed out for writing, so a name may have changed without the map; the lookups
  // below depend on it.
  RebuildMap();
  // A copy of every record rather than the stream form: the stream would renumber the ids
  // and drop the members it does not store.
  std::vector<CLayer> backup;
  backup.reserve(m_layers.size());
  for (const auto& layer : m_layers) backup.push_back(*layer);
  const int backupCurrent = m_nCurrent;

  int added = 0;
  int updated = 0;
  for (int i = 0; i < other.GetCount(); ++i) {
    const CLayer& source = *other.m_layers[i];
    // A removed layer's slot is no layer to load.
    if (source.m_strName.empty()) continue;
    const int existing = Lookup(source.m_strName);
    // The receiving record keeps its id: ids stay unique and ascending for FindIndexById.
    if (existing < 0) {
      // If the other table has "Doors" at index 5 and slot 5 is unnamed here, it goes there;
      // otherwise it is appended at the end, whatever its index was.
      if (i < GetCount() && !IsNamed(i)) {
        const uint32_t id = m_layers[i]->m_nId;
        *m_layers[i] = source;
        m_layers[i]->m_nId = id;
        // Entered at once, so that later lookups in this loop see the new name.
        m_map[UpperNoCase(source.m_strName)] = i;
      } else {
        AddCopy(source, false);
      }
      ++added;
    } else {
      // The assignment overwrites the whole record, id included, so the id is put back afterwards.
      // The name may change its case, but its map key stays the same.
      const uint32_t id = m_layers[existing]->m_nId;
      *m_layers[existing] = source;
      m_layers[existing]->m_nId = id;
      ++updated;
    }
  }

  // The merge is already done when the question appears; the text receives the added count first,
  // then the updated count.
  const std::string text = platform::FormatC(platform::LoadString(kIdsLayersLoading).c_str(), added, updated);
  if (platform::MessageBox(text, platform::MsgIcon::Question, platform::MsgButtons::YesNo) ==
      platform::IDYES) {
    ResolveLinetypes(linetypes);
  } else {
    // In place, so that pointers to the records stay valid.
    m_layers.resize(backup.size());
    // The merge only appends or overwrites, so the first records are still the same objects, and
    // the resize has just deleted the appended ones.
    for (size_t i = 0; i < backup.size(); ++i) *m_layers[i] = backup[i];
    m_nCurrent = backupCurrent;
  }
  // After a No the map still holds the names of the deleted layers, with indexes past the end.
  RebuildMap();
}

void CNameTable::ResolveLinetypes(const LinetypeNameList& linetypes) {
  const int count = static_cast<int>(linetypes.size());
  for (auto& layer : m_layers) {
    if (layer->m_nLinetype < 0) continue;
    // A name outranks the index: a layer with index 2 whose linetype name stands at 5 in the list
    // gets 5.
    if (!layer->m_strLinetypeName.empty()) {
      int16_t index = -3;
      // The index is stored in 16 bits, so the search stops at the largest value that fits.
      for (int i = 0; i < count && i <= INT16_MAX; ++i)
        if (!linetypes[i].empty() && EqualNoCase(linetypes[i], layer->m_strLinetypeName)) {
          index = static_cast<int16_t>(i);
          break;
        }
      layer->m_nLinetype = index;
    } else if (layer->m_nLinetype >= count) {
      layer->m_nLinetype = -3;
    }
  }
  // Run after the indexes are settled, so the names follow them; a record with a negative index
  // loses its linetype name.
  for (auto& layer : m_layers)
    layer->m_strLinetypeName =
        layer->m_nLinetype >= 0 && layer->m_nLinetype < count ? linetypes[layer->m_nLinetype] : std::string();
}
