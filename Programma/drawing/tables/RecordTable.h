// Layer categories: named sets of layer filters that the layers manager shows and selects
// layers by, stored in the drawing documents and in categories files (".lca").
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/ReadStatus.h"

class CLayer;

namespace platform {
class CBinaryStream;
}

// Where a layer listed by the layers manager comes from.
enum LayerSource : int32_t { kSourceCurrentDrawing = 0, kSourceXRef = 1, kSourceFurtherDrawing = 2 };

// Conditions on a layer; each is switched off by its "any" value (an id below 1, a value of
// -1 or lower, an empty pattern).
struct CLayerFilter {
  int32_t m_nFirstId = -1;
  int32_t m_nLastId = -1;
  std::string m_strName = "*";
  int32_t m_nOn = -1;
  int32_t m_nAdd = -1;
  int32_t m_nLock = -1;
  int32_t m_nSelect = -1;
  int32_t m_nSnap = -1;
  int32_t m_nPrint = -1;
  int32_t m_nColor = -1;
  // Matched against the layer's linetype display name.
  std::string m_strLinetype = "*";
  // Hundredths of a millimetre.
  int32_t m_nLineweight = -1;
  // "Current drawing" (string 63841, any case) stands for the current drawing's own layers;
  // any other pattern is matched against the layer's file name.
  std::string m_strFile = "*";
  int32_t m_nSource = -1;

  // Every condition holds for the layer coming from source.
  bool Matches(const CLayer& layer, int32_t source) const;

  // The tag "v1.00" and the fields in order. File errors propagate as CFileException.
  void Write(platform::CBinaryStream& file) const;
  // Reported, with the newer-version message shown and the filter unchanged, for a newer tag.
  platform::EReadStatus Read(platform::CBinaryStream& file);
};

// The filters of one category, owned.
class CRecordTable : public std::vector<std::unique_ptr<CLayerFilter>> {
 public:
  // Appends a filter that accepts everything and returns it.
  CLayerFilter* AddNew();
  // Deletes that filter; nothing for an invalid index.
  void RemoveAt(int index);
  void RemoveAll() { clear(); }

  // The tag "v1.00", the count and the filters.
  void Write(platform::CBinaryStream& file) const;
  // Appends the stored filters. A newer tag (of the list or of a filter, whose layout would then
  // be unknown) shows the newer-version message and gives reported with the list as it was; a
  // short stream throws CFileException, the list as it was. The count is checked against what
  // remains first.
  platform::EReadStatus Read(platform::CBinaryStream& file);
};

// One layer category.
class CRecordTableSet {
 public:
  virtual ~CRecordTableSet() = default;

  // True when a filter matches the layer; false without filters or without a layer.
  bool Matches(const CLayer* layer, int32_t source) const;

  // The tag "v1.00", name, automatic selection and the filter list.
  void Write(platform::CBinaryStream& file) const;
  // Replaces name and flag and appends the stored filters; reported (the category as it was)
  // for a newer tag, with the newer-version message. Short streams throw CFileException.
  platform::EReadStatus Read(platform::CBinaryStream& file);

  std::string m_strName;
  // "Apply automatic layers selection on filtering".
  int32_t m_bAutoSelect = 0;
  CRecordTable m_filters;
};

// The categories of one document, owned.
class CRecordTableList : public std::vector<std::unique_ptr<CRecordTableSet>> {
 public:
  // Appends a category without filters named "Category %i" with the count before it plus one,
  // "~" appended while a category has that name (without regard to case); returns it. A run of
  // additions takes time linear in its length.
  CRecordTableSet* AddNew();
  // The first category of that name without regard to case, else null.
  CRecordTableSet* FindByName(const std::string& name) const;
  void RemoveAll() { clear(); }

  // The tag "v1.00", the count and the categories.
  void Write(platform::CBinaryStream& file) const;
  // Appends the stored categories (they keep their stored names). A newer tag anywhere shows the
  // newer-version message and gives reported; that and a short stream (CFileException) leave
  // the list as it was. The count is checked against what remains first.
  platform::EReadStatus Read(platform::CBinaryStream& file);
  // A categories file: the list stream alone. A file that cannot be opened, read or written,
  // or whose list is refused, shows one message and gives false.
  bool LoadFromFile(const std::string& path);
  bool SaveToFile(const std::string& path) const;

 private:
  // The upper-case names as AddNew last saw them, for the list of that length ending in that
  // category of that name; indexed again when the list no longer is (a category renamed after
  // another was added since is not seen).
  std::unordered_set<std::string> m_names;
  size_t m_nIndexed = 0;
  const CRecordTableSet* m_pIndexedLast = nullptr;
  std::string m_strIndexedLast;
};
