// The read side of a DXF file: buffered lines, groups, saved positions and the section state, shared by
// the section reader and the entity readers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "documents/dxf/DxfDrawing.h"
#include "documents/dxf/DxfNumbers.h"

namespace platform {
class IProgress;
}

enum DxfSection : int {
  DXF_SECTION_NONE = 0,
  DXF_SECTION_HEADER = 1,
  DXF_SECTION_TABLES = 4,
  DXF_SECTION_BLOCKS = 8,
  DXF_SECTION_ENTITIES = 16,
  DXF_SECTION_OTHER = 64,
};
inline constexpr uint32_t DXF_TABLE_OTHER = 512;

// Longest line kept; the rest of a longer line is passed over.
inline constexpr size_t DXF_MAX_LINE = 2047;

struct DxfGroup {
  int code = 0;
  std::string value;
};

class DxfReadFile {
 public:
  DxfReadFile() = default;
  ~DxfReadFile();
  DxfReadFile(const DxfReadFile&) = delete;
  DxfReadFile& operator=(const DxfReadFile&) = delete;

  bool Open(const std::string& path);
  // True when the file starts with the binary form's sentinel.
  bool IsBinary();
  bool Close();

  // One line without its end (CR LF, LF or CR); false at the end of the file with nothing read.
  bool ReadLine(std::string& line);
  // One group; at the end of the file a group with code 0 and an empty value, and AtEnd() is true.
  void ReadGroup(DxfGroup& g);
  // SavePos, then ReadGroup: the group can be given back with RestorePos.
  void NextGroup(DxfGroup& g) {
    SavePos();
    ReadGroup(g);
  }
  void SavePos() { m_saved = m_pos; }
  void RestorePos();
  // Reads up to and including a group with this code and value; false (position restored) at the end.
  bool FindGroup(int code, const char* value);
  bool AtEnd() const { return m_eof; }
  uint64_t Position() const { return m_pos; }
  uint64_t Size() const { return m_size; }

  // Text of the file in memory's UTF-8: Windows-1252 before AC1021, UTF-8 from it on.
  std::string Text(const std::string& value) const;
  void SetUtf8(bool utf8) { m_utf8 = utf8; }

  int section = DXF_SECTION_NONE;
  uint32_t table = 0;
  bool inBlock = false;
  // The end group (0, "EOF") was read after the last section.
  bool ended = false;

  // Progress of this load: sent as a percentage of the file.
  platform::IProgress* progress = nullptr;
  int lastPercent = 0;
  void ReportProgress();

 private:
  bool Fill(uint64_t start);

  std::FILE* m_file = nullptr;
  uint64_t m_size = 0;
  std::vector<char> m_buffer;
  uint64_t m_bufStart = 0;
  size_t m_bufLen = 0;
  uint64_t m_pos = 0;
  uint64_t m_saved = 0;
  bool m_eof = false;
  bool m_utf8 = false;
};

// Reads the entities of the current section or block into the drawing, adding each as it is read.
void DxfReadSectionEntities(DxfDrawingData& d, HDXFDRAWING h, DxfReadFile& f, uint32_t blockId, bool inBlock);
