// The blocks a drawing document keeps beside its drawing: the file history, the named views and
// the 256-entry colour table, with their stream forms; the lineweight table is drawing/model's.
#pragma once

#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "drawing/model/ColorTable.h"
#include "drawing/model/Extents2D.h"
#include "drawing/model/LineweightTable.h"
#include "platform/ReadStatus.h"

class CRBKCurves;
namespace platform {
class CBinaryStream;
}

// One earlier saved copy of a drawing.
class CSaveSettings {
 public:
  explicit CSaveSettings(int32_t sequence = 0);
  virtual ~CSaveSettings() = default;

  // The tag "v1.00", sequence number, time and path. File errors propagate as CFileException.
  void Write(platform::CBinaryStream& file) const;
  // Reported, with the newer-version message, for a tag newer than "v1.00".
  platform::EReadStatus Read(platform::CBinaryStream& file);
  // The path is not empty and a file or folder of that name exists.
  bool FileExists() const;

  int32_t m_nSequence;
  uint32_t m_tTime;
  std::string m_strPath;
  int32_t m_nFlag = 0;
};

// The saving options and earlier saved copies kept with a drawing.
class CFileHistory : public std::vector<std::unique_ptr<CSaveSettings>> {
 public:
  // Creation time now; the kinds and custom folder from the section "FileHistory" of the
  // application settings file ("TipoCartella", "CartellaCustom", "TipoSave", "TipoSaveAs").
  CFileHistory();
  virtual ~CFileHistory() { RemoveAll(false); }

  // Appends an entry with the next sequence number and the current time.
  CSaveSettings* AddNew();
  // Removes an entry (an index out of range does nothing). With deleteFile its file goes too,
  // but only a plain file that a drawing document writes (".ts1", ".ts2", ".bck1", ".bck2") in
  // the folder of documentPath, the custom folder or the user data folder: paths come from
  // drawing files, so any other file is kept and only the entry goes.
  void RemoveAt(int index, bool deleteFile, const std::string& documentPath = std::string());
  // RemoveAt(0) until no entry is left; the last sequence number becomes 0.
  void RemoveAll(bool deleteFile, const std::string& documentPath = std::string());
  // True when RemoveAt may delete path.
  bool IsDeletableCopy(const std::string& path, const std::string& documentPath) const;
  // Returns 1. File errors propagate as CFileException.
  int Write(platform::CBinaryStream& file) const;
  // Replaces the entries by the stored ones, stopping at the first entry refused; reported when
  // a version check failed (the newer-version message is shown). The maximum is 2 afterwards.
  platform::EReadStatus Read(platform::CBinaryStream& file);

  uint32_t m_tCreated;
  int32_t m_nMaxEntries = 2;
  int32_t m_nFolderKind = 1;
  std::string m_strCustomFolder;
  int32_t m_nSaveKind = 0;
  int32_t m_nSaveAsKind = 1;
  int32_t m_nLastSequence = 0;
};

// One named view, or one entry of a view's zoom history: a rectangle of the drawing.
class CViewRecord {
 public:
  CViewRecord() = default;
  explicit CViewRecord(const CExtents2D& rect) : m_rect(rect) {}
  virtual ~CViewRecord() = default;

  CExtents2D m_rect;
};

// Named view rectangles, carried unchanged from file to file.
class CViewNameMap {
 public:
  // A name already held takes the new rectangle.
  void Add(const std::string& name, const CExtents2D& rect) { m_views[name] = CViewRecord(rect); }
  void RemoveAll() { m_views.clear(); }
  int GetCount() const { return static_cast<int>(m_views.size()); }
  // The view of that name, or null.
  const CViewRecord* Lookup(const std::string& name) const;
  const std::map<std::string, CViewRecord>& GetViews() const { return m_views; }

  // The tag "v1.00", the count and each view's name and rectangle (left, right, bottom, top).
  void Write(platform::CBinaryStream& file) const;
  // Adds the stored views to the map (a later view of a name replaces the earlier); reported, with
  // the newer-version message, for a newer tag. The count is checked against what remains
  // (CFileException).
  platform::EReadStatus Read(platform::CBinaryStream& file);

 private:
  std::map<std::string, CViewRecord> m_views;
};

// A document's colour table with its stream form.
class CDocColorTable : public CColorTable {
 public:
  // Flags the colours used by the drawing's live entities.
  void FlagUsedColors(const CRBKCurves& drawing);
  // The 256 entries as 4-byte values.
  void Write(platform::CBinaryStream& file) const;
  void Read(platform::CBinaryStream& file);
};
