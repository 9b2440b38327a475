// The DXF reader: the buffered file, groups, sections, header variables, tables and block headers.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "documents/dxf/DxfDrawingData.h"
#include "documents/dxf/DxfFile.h"
#include "documents/dxf/DxfReadFile.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "platform/TextEncoding.h"
#include "platform/UserMessages.h"

namespace {

constexpr size_t kBufferSize = 32768;
constexpr unsigned kImpossibleToOpen = 63908;
// The binary form starts with 22 bytes that end in this text.
constexpr char kBinaryTail[] = "Binary DXF\r\n\x1a";

// Reads groups up to the next group with code 0 and gives that group back; f(code, value) sees the others.
// False when a real group held no finite number.
template <class F>
bool ReadEntryGroups(DxfReadFile& f, F&& take) {
  DxfGroup g;
  bool finite = true;
  for (;;) {
    f.NextGroup(g);
    if (g.code == 0) {
      f.RestorePos();
      return finite;
    }
    if (DxfIsNonFiniteGroup(g.code, g.value)) finite = false;
    take(g);
  }
}

// Adds a table entry unless it held a number that is not finite; counts what the drawing could not keep.
// full: the table had no room left before the add.
template <class Rec>
void AddTableEntry(DxfDrawingData& d, HDXFDRAWING h, const Rec& rec, bool finite, bool full,
                   uint32_t& beyond) {
  if (!finite) {
    ++d.losses.numbers;
    return;
  }
  if (!DxfDrawingAddTableEntry(h, rec) && full) ++beyond;
}

// Reads groups until one with code 0 whose value is one of the two; its value, or empty at the end.
std::string SkipTo(DxfReadFile& f, const char* a, const char* b) {
  DxfGroup g;
  for (;;) {
    f.ReadGroup(g);
    if (f.AtEnd()) return std::string();
    if (g.code == 0 && (g.value == a || g.value == b)) return g.value;
  }
}

int16_t ClampInt16(int v) { return static_cast<int16_t>(std::clamp(v, INT16_MIN, INT16_MAX)); }

// ---- header

// One step of the HEADER section; 0 at its end.
int ReadHeader(DxfDrawingData& d, DxfReadFile& f) {
  DxfGroup g;
  f.ReadGroup(g);
  if (g.code != 9) return (g.code != 0 && !f.AtEnd()) ? 1 : 0;
  const std::string name = g.value;
  if (name != "$LTSCALE" && name != "$DIMASZ" && name != "$ACADVER") return 1;
  for (;;) {
    f.NextGroup(g);
    if (g.code == 9 || g.code == 0) {
      f.RestorePos();
      return 1;
    }
    // A value that is not finite leaves the default in place, and is counted.
    if (g.code == 40 && name != "$ACADVER") {
      const double v = DxfToReal(g.value);
      if (!std::isfinite(v))
        ++d.losses.numbers;
      else
        (name == "$LTSCALE" ? d.ltScale : d.arrowSize) = v;
    }
    // Text is UTF-8 from AC1021 on.
    if (g.code == 1 && name == "$ACADVER")
      f.SetUtf8(g.value.size() > 2 && g.value.compare(0, 2, "AC") == 0 &&
                DxfToInt(g.value.substr(2)) >= 1021);
  }
}

// ---- tables

uint32_t TableTypeFromName(const std::string& name) {
  if (name == "LAYER") return DXF_TABLE_LAYER;
  if (name == "LTYPE") return DXF_TABLE_LTYPE;
  if (name == "STYLE") return DXF_TABLE_STYLE;
  if (name == "DIMSTYLE") return DXF_TABLE_DIMSTYLE;
  return DXF_TABLE_OTHER;
}

// Asks whether to go on without the layer's linetype; the name is an argument of the text, never its format.
bool AskMissingLtype(const std::string& name) {
  std::string text = platform::LoadString("DxfLineTypeNotFound");
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, name);
  return platform::MessageBox(text, platform::MsgIcon::Stop, platform::MsgButtons::YesNo) == platform::IDYES;
}

// The linetype "Continuous", added when the table lacks it; else the first solid one (a full table).
const DxfLtypeRec* ContinuousLtype(DxfDrawingData& d, HDXFDRAWING h) {
  if (const DxfLtypeRec* found = DxfFindLtype(d, "Continuous")) return found;
  DxfLtypeRec continuous;
  continuous.name = "Continuous";
  continuous.description = "Solid line";
  DxfDrawingAddTableEntry(h, continuous);
  if (const DxfLtypeRec* added = DxfFindLtype(d, "Continuous")) return added;
  for (const DxfLtypeRec& lt : d.ltypes)
    if (lt.elementCount == 0) return &lt;
  return d.ltypes.empty() ? nullptr : &d.ltypes.front();
}

// Reads and adds one LAYER entry; false when the load ends (missing linetype refused by the user).
bool ReadLayer(DxfDrawingData& d, HDXFDRAWING h, DxfReadFile& f) {
  DxfLayerRec rec;
  std::string ltypeName;
  ReadEntryGroups(f, [&](const DxfGroup& g) {
    switch (g.code) {
      case 2:
        rec.name = f.Text(g.value);
        break;
      case 70:
        rec.flags = static_cast<uint8_t>(DxfToInt(g.value));
        break;
      case 62: {
        const int c = DxfToInt(g.value);
        rec.colour = ClampInt16(c < 0 ? (c == INT_MIN ? INT_MAX : -c) : c);
        if (c < 0) rec.on = 0;
        break;
      }
      case 6:
        ltypeName = f.Text(g.value);
        break;
      case 290:
        // Not printed is no hidden layer: the state is kept on its own.
        rec.plot = DxfToInt(g.value) != 0 ? 1 : 0;
        break;
      case 370:
        rec.lineweight = ClampInt16(DxfToInt(g.value));
        break;
      default:
        break;
    }
  });
  if (d.ltypes.empty()) ContinuousLtype(d, h);
  const DxfLtypeRec* ltype = DxfFindLtype(d, ltypeName);
  if (!ltype && !ltypeName.empty() && !AskMissingLtype(ltypeName)) return false;
  // A layer without its linetype draws continuous, never with another entry of the table.
  if (!ltype) ltype = ContinuousLtype(d, h);
  if (!ltype) return false;
  rec.ltypeId = ltype->id;
  DxfDrawingAddTableEntry(h, rec);
  return true;
}

void ReadLtype(DxfDrawingData& d, HDXFDRAWING h, DxfReadFile& f) {
  DxfLtypeRec rec;
  int count = 0, dashes = 0;
  const bool finite = ReadEntryGroups(f, [&](const DxfGroup& g) {
    switch (g.code) {
      case 2:
        rec.name = f.Text(g.value);
        break;
      case 70:
        rec.flags = static_cast<uint8_t>(DxfToInt(g.value));
        break;
      case 3:
        rec.description = f.Text(g.value);
        break;
      case 73:
        count = DxfToInt(g.value);
        break;
      case 40:
        rec.patternLength = DxfToReal(g.value);
        break;
      case 49:
        // The record holds DXF_MAX_DASHES lengths: further ones are dropped.
        if (dashes < static_cast<int>(DXF_MAX_DASHES)) rec.dashes[dashes++] = DxfToReal(g.value);
        break;
      default:
        break;
    }
  });
  rec.elementCount = static_cast<uint16_t>(std::clamp(count, 0, static_cast<int>(DXF_MAX_DASHES)));
  if (d.ltScale > 0) {
    for (int i = 0; i < rec.elementCount; ++i) rec.dashes[i] *= d.ltScale;
    rec.patternLength *= d.ltScale;
  }
  bool scaled = std::isfinite(rec.patternLength);
  for (int i = 0; i < rec.elementCount; ++i) scaled = scaled && std::isfinite(rec.dashes[i]);
  AddTableEntry(d, h, rec, finite && scaled, d.ltypes.size() >= DXF_MAX_LTYPES, d.losses.linetypes);
}

void ReadStyle(DxfDrawingData& d, HDXFDRAWING h, DxfReadFile& f) {
  DxfStyleRec rec;
  const bool finite = ReadEntryGroups(f, [&](const DxfGroup& g) {
    switch (g.code) {
      case 2:
        rec.name = f.Text(g.value);
        break;
      case 3:
        rec.fontFile = f.Text(g.value);
        break;
      case 70:
        rec.flags = static_cast<uint8_t>(DxfToInt(g.value));
        break;
      case 71:
        rec.genFlags = static_cast<uint8_t>(DxfToInt(g.value));
        break;
      case 40:
        rec.fixedHeight = DxfToReal(g.value);
        break;
      case 41:
        rec.widthFactor = DxfToReal(g.value);
        break;
      case 42:
        rec.lastHeight = DxfToReal(g.value);
        break;
      case 50:
        rec.oblique = DxfToReal(g.value);
        break;
      default:
        break;
    }
  });
  AddTableEntry(d, h, rec, finite, d.styles.size() >= DXF_MAX_STYLES, d.losses.textStyles);
}

void SetDimReal(DxfDimVars& v, int code, double x) { v.reals[DxfDimRealRow(code)] = x; }
void SetDimInt(DxfDimVars& v, int code, int x) { v.ints[DxfDimIntRow(code)] = x; }

void ReadDimStyle(DxfDrawingData& d, HDXFDRAWING h, DxfReadFile& f) {
  DxfDimStyleRec rec;
  rec.dimLineColour = -2;
  rec.arrowBlock = rec.arrow1 = rec.arrow2 = "CLOSEDFILLED";
  DxfDimVars& v = rec.vars;
  for (auto [code, x] : {std::pair{40, 1.0},
                         {41, 2.0},
                         {42, 1.0},
                         {43, 5.0},
                         {44, 2.0},
                         {140, 5.0},
                         {141, 2.0},
                         {143, 25.4},
                         {146, 1.0},
                         {147, 2.0}})
    SetDimReal(v, code, x);
  for (auto [code, x] : {std::pair{171, 4},
                         {177, -2},
                         {178, -2},
                         {179, 2},
                         {271, 4},
                         {272, 4},
                         {273, 1},
                         {274, 4},
                         {277, 1},
                         {278, 46},
                         {283, 1},
                         {371, -2},
                         {372, -2}})
    SetDimInt(v, code, x);
  const bool finite = ReadEntryGroups(f, [&](const DxfGroup& g) {
    switch (g.code) {
      case 2:
        rec.name = f.Text(g.value);
        return;
      case 70:
        rec.flags = static_cast<uint32_t>(DxfToInt(g.value));
        return;
      case 3:
        rec.textSuffix = f.Text(g.value);
        return;
      case 4:
        rec.altSuffix = f.Text(g.value);
        return;
      case 5:
        rec.arrowBlock = f.Text(g.value);
        return;
      case 6:
        rec.arrow1 = f.Text(g.value);
        return;
      case 7:
        rec.arrow2 = f.Text(g.value);
        return;
      case 176:
        rec.dimLineColour = ClampInt16(DxfToInt(g.value));
        return;
      case 278:
        return;  // the decimal separator keeps its default
      default:
        break;
    }
    if (const int r = DxfDimRealRow(g.code); r >= 0) v.reals[r] = DxfToReal(g.value);
    if (const int i = DxfDimIntRow(g.code); i >= 0) v.ints[i] = DxfToInt(g.value);
  });
  const DxfStyleRec* style = DxfFindStyle(d, "STANDARD");
  rec.textStyleId = style ? style->id : 0;
  rec.arrowBlock.clear();
  AddTableEntry(d, h, rec, finite, d.dimStyles.size() >= DXF_MAX_DIMSTYLES, d.losses.dimStyles);
}

// The TABLES section; false when the load ends.
bool ReadTables(DxfDrawingData& d, HDXFDRAWING h, DxfReadFile& f) {
  while (f.section == DXF_SECTION_TABLES) {
    if (SkipTo(f, "TABLE", "ENDSEC") != "TABLE") break;
    DxfGroup g;
    f.ReadGroup(g);
    const std::string name = g.value;
    f.table = TableTypeFromName(name);
    for (;;) {
      f.ReadGroup(g);
      if (f.AtEnd() || (g.code == 0 && g.value == "ENDSEC")) {
        f.section = DXF_SECTION_NONE;
        break;
      }
      if (g.code != 0) continue;
      if (g.value == "ENDTAB") break;
      if (g.value != name) continue;
      switch (f.table) {
        case DXF_TABLE_LAYER:
          if (!ReadLayer(d, h, f)) return false;
          break;
        case DXF_TABLE_LTYPE:
          ReadLtype(d, h, f);
          break;
        case DXF_TABLE_STYLE:
          ReadStyle(d, h, f);
          break;
        case DXF_TABLE_DIMSTYLE:
          ReadDimStyle(d, h, f);
          break;
        default:
          break;
      }
    }
    f.table = 0;
  }
  f.section = DXF_SECTION_NONE;
  return true;
}

// ---- blocks

void ReadBlocks(DxfDrawingData& d, HDXFDRAWING h, DxfReadFile& f) {
  while (f.section == DXF_SECTION_BLOCKS) {
    if (SkipTo(f, "BLOCK", "ENDSEC") != "BLOCK") break;
    DxfBlockRec rec;
    std::string layerName;
    const bool finite = ReadEntryGroups(f, [&](const DxfGroup& g) {
      switch (g.code) {
        case 2:
          rec.name = f.Text(g.value);
          break;
        case 3:
          rec.name2 = f.Text(g.value);
          break;
        case 8:
          layerName = f.Text(g.value);
          break;
        case 10:
          rec.base.x = DxfToReal(g.value);
          break;
        case 20:
          rec.base.y = DxfToReal(g.value);
          break;
        case 30:
          rec.base.z = DxfToReal(g.value);
          break;
        case 70:
          rec.flags = static_cast<uint8_t>(DxfToInt(g.value));
          break;
        default:
          break;
      }
    });
    const DxfLayerRec* layer = DxfFindLayer(d, layerName);
    rec.layerId = layer ? layer->id : 0;
    // A block whose base point is no finite number is refused, and counted once with its entities.
    const uint32_t id = finite ? DxfDrawingAddBlock(h, rec) : 0;
    if (!finite)
      ++d.losses.numbers;
    else if (id == 0)
      ++d.losses.blocks;
    DxfGroup g;
    f.NextGroup(g);
    if (g.value == "ENDBLK" && g.code == 0) {
      f.inBlock = false;
      ReadEntryGroups(f, [](const DxfGroup&) {});
      f.NextGroup(g);
      if (g.value == "ENDSEC" || f.AtEnd()) break;
      f.RestorePos();
      continue;
    }
    f.RestorePos();
    f.inBlock = true;
    // A block the drawing refused gives its entities to the ENTITIES list, flagged as in a block.
    DxfReadSectionEntities(d, h, f, id, true);
    if (f.AtEnd()) break;
  }
  f.inBlock = false;
  f.section = DXF_SECTION_NONE;
}

// Finds the next section; false when there is none. Meeting the end group (0, "EOF") sets f.ended.
bool NextSection(DxfReadFile& f) {
  f.section = DXF_SECTION_NONE;
  DxfGroup g;
  for (;;) {
    f.ReadGroup(g);
    if (f.AtEnd()) return false;
    if (g.code != 0) continue;
    if (g.value == "EOF") {
      f.ended = true;
      return false;
    }
    if (g.value == "SECTION") break;
  }
  f.ReadGroup(g);
  if (f.AtEnd()) return false;
  f.section = g.value == "HEADER"     ? DXF_SECTION_HEADER
              : g.value == "TABLES"   ? DXF_SECTION_TABLES
              : g.value == "BLOCKS"   ? DXF_SECTION_BLOCKS
              : g.value == "ENTITIES" ? DXF_SECTION_ENTITIES
                                      : DXF_SECTION_OTHER;
  return true;
}

}  // namespace

// ---- the file

DxfReadFile::~DxfReadFile() { Close(); }

bool DxfReadFile::Open(const std::string& path) {
  m_file = std::fopen(path.c_str(), "rb");
  if (!m_file) return false;
  if (std::fseek(m_file, 0, SEEK_END) != 0) return false;
  const long size = std::ftell(m_file);
  if (size < 0) return false;
  m_size = static_cast<uint64_t>(size);
  m_buffer.resize(kBufferSize);
  return Fill(0);
}

bool DxfReadFile::IsBinary() {
  char head[22] = {};
  if (m_bufLen < sizeof head) return false;
  std::memcpy(head, m_buffer.data(), sizeof head);
  return std::memcmp(head + 8, kBinaryTail, sizeof kBinaryTail) == 0;
}

bool DxfReadFile::Close() {
  if (!m_file) return true;
  const bool ok = std::fclose(m_file) == 0;
  m_file = nullptr;
  return ok;
}

bool DxfReadFile::Fill(uint64_t start) {
  m_bufStart = start;
  m_bufLen = 0;
  if (start >= m_size) return false;
  if (std::fseek(m_file, static_cast<long>(start), SEEK_SET) != 0) return false;
  m_bufLen = std::fread(m_buffer.data(), 1, m_buffer.size(), m_file);
  return m_bufLen > 0;
}

bool DxfReadFile::ReadLine(std::string& line) {
  line.clear();
  if (m_pos >= m_size) {
    m_eof = true;
    return false;
  }
  for (;;) {
    if (m_pos < m_bufStart || m_pos >= m_bufStart + m_bufLen) {
      // A last line without its end; a file that reads short ends here too.
      if (!Fill(m_pos)) {
        m_size = m_pos;
        return true;
      }
    }
    const char* begin = m_buffer.data() + (m_pos - m_bufStart);
    const char* end = m_buffer.data() + m_bufLen;
    const char* p = begin;
    while (p < end && *p != '\n' && *p != '\r') ++p;
    if (line.size() < DXF_MAX_LINE)
      line.append(begin, std::min<size_t>(p - begin, DXF_MAX_LINE - line.size()));
    m_pos += static_cast<uint64_t>(p - begin);
    if (p == end) continue;
    ++m_pos;
    if (*p == '\r') {
      // CR LF counts as one line end, also across a buffer boundary.
      if (m_pos >= m_bufStart + m_bufLen && m_pos < m_size) Fill(m_pos);
      if (m_pos < m_bufStart + m_bufLen && m_buffer[m_pos - m_bufStart] == '\n') ++m_pos;
    }
    return true;
  }
}

void DxfReadFile::ReadGroup(DxfGroup& g) {
  if (!ReadLine(g.value) || !(g.code = DxfToInt(g.value), ReadLine(g.value))) {
    // The end of the file reads as a group with code 0, so every loop over groups ends there.
    m_eof = true;
    g.code = 0;
    g.value.clear();
  }
}

void DxfReadFile::RestorePos() {
  m_pos = m_saved;
  m_eof = false;
}

bool DxfReadFile::FindGroup(int code, const char* value) {
  const uint64_t start = m_pos;
  DxfGroup g;
  for (;;) {
    ReadGroup(g);
    if (m_eof) {
      m_pos = start;
      m_eof = false;
      return false;
    }
    if (g.code == code && g.value == value) return true;
  }
}

namespace {

// The length of the value without a UTF-8 sequence cut short at its end, as a line cut at the
// reader's limit may leave one.
size_t WithoutCutSequence(const std::string& value) {
  const size_t n = value.size();
  size_t back = 0;
  while (back < 3 && back < n && (static_cast<unsigned char>(value[n - 1 - back]) & 0xC0) == 0x80) ++back;
  if (back == n) return n;
  const unsigned char lead = static_cast<unsigned char>(value[n - 1 - back]);
  const size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return need > back + 1 ? n - 1 - back : n;
}

}  // namespace

std::string DxfReadFile::Text(const std::string& value) const {
  bool ascii = true;
  for (char c : value)
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  if (ascii || (m_utf8 && platform::IsValidUtf8(value))) return value;
  // Only a value as long as a line may be has been cut.
  if (m_utf8 && value.size() >= DXF_MAX_LINE) {
    const std::string whole = value.substr(0, WithoutCutSequence(value));
    if (whole.size() < value.size() && platform::IsValidUtf8(whole)) return whole;
  }
  return platform::Cp1252ToUtf8(value);
}

void DxfReadFile::ReportProgress() {
  if (!progress || m_size == 0) return;
  const int percent = static_cast<int>(m_pos * 100 / m_size);
  if (percent > lastPercent) {
    lastPercent = percent;
    progress->SetPosition(percent, 100);
  }
}

int DxfLoadFile(HDXFDRAWING drawing, uint32_t blockId, const std::string& fileName,
                platform::IProgress* progress, DxfLoadStatus* status) {
  DxfLoadStatus ignored;
  DxfLoadStatus& result = status ? *status : ignored;
  result = DxfLoadStatus::refused;
  DxfLockGuard lock(drawing);
  DxfDrawingData* d = lock.get();
  if (!d || fileName.empty()) return 0;
  DxfReadFile f;
  if (!f.Open(fileName)) {
    platform::MessageBox(platform::LoadString(kImpossibleToOpen) + fileName, platform::MsgIcon::Stop);
    result = DxfLoadStatus::reported;
    return 0;
  }
  if (f.IsBinary()) return 0;
  f.progress = progress;
  if (progress) progress->SetPosition(0, 100);
  bool any = false;
  while (NextSection(f)) {
    if (!any) {
      d->ltScale = 1.0;
      d->arrowSize = 1.0;
      any = true;
    }
    switch (f.section) {
      case DXF_SECTION_HEADER:
        while (ReadHeader(*d, f)) {
        }
        break;
      case DXF_SECTION_TABLES:
        if (!ReadTables(*d, drawing, f)) {
          result = DxfLoadStatus::stopped;
          return 0;
        }
        break;
      case DXF_SECTION_BLOCKS:
        ReadBlocks(*d, drawing, f);
        break;
      case DXF_SECTION_ENTITIES:
        DxfReadSectionEntities(*d, drawing, f, blockId, false);
        break;
      default:
        break;
    }
  }
  if (progress) progress->SetPosition(100, 100);
  if (!f.Close() || !any) return 0;
  // The end of the file also ends a section: only the end group tells a whole file from a cut one.
  result = f.ended ? DxfLoadStatus::ok : DxfLoadStatus::cutShort;
  return f.ended ? 1 : 0;
}
