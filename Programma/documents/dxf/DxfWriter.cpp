// The DXF writer: a write handle with its order guards, one writer per table entry and entity kind,
// and the saving of a whole drawing.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

#include "documents/dxf/DxfDrawingData.h"
#include "documents/dxf/DxfFile.h"
#include "documents/dxf/DxfNumbers.h"
#include "platform/BinaryStream.h"
#include "platform/FileException.h"
#include "platform/StringTable.h"
#include "platform/TextEncoding.h"
#include "platform/UserMessages.h"

namespace {

// The section values used by the guards are single bits, so one mask can record which sections are
// finished.
enum WriteSection : uint32_t { W_HEADER = 1, W_TABLES = 4, W_BLOCKS = 8, W_ENTITIES = 16, W_BLOCK = 16 };
// Groups are collected in memory up to this many bytes before they go to the file.
constexpr size_t kFlushSize = 65536;

// The write side of a DXF file: the order state and the current layer, linetype, text style and colour.
class DxfWriteFile {
 public:
  bool Open(const std::string& path) {
    m_path = path;
    return m_file.Open(path, platform::CDiskFile::modeWrite);
  }

  // ---- groups
  int String(int code, std::string_view value) {
    // Pure ASCII text is appended unchanged; a value with any byte from 0x80 up is converted from
    // UTF-8 to code page 1252 first.
    Code(code);
    bool ascii = true;
    for (char c : value) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii)
      m_out.append(value);
    else
      m_out.append(platform::Utf8ToCp1252(value));
    return End();
  }
  // to_chars ignores the locale, so no digit grouping can get into the file; 32 bytes hold any
  // long long with its sign.
  int Int(int code, long long value) {
    Code(code);
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    m_out.append(buf, r.ptr);
    return End();
  }
  // "%f": six decimals, no exponent. A value that is not finite is no DXF number: nothing is written
  // for it and the save fails, naming the first such group.
  int Real(int code, double value) {
    if (!std::isfinite(value)) {
      // Zero doubles as "none yet", which works because no real value here is written under group
      // 0. Later bad values do not replace the first.
      if (!m_nonFiniteCode) {
        m_nonFiniteCode = code;
        m_nonFiniteText = std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf";
      }
      // Neither the code nor the value has been appended at this point, so the code and value
      // lines in the buffer stay paired.
      return 0;
    }
    Code(code);
    DxfAppendReal(m_out, value);
    return End();
  }
  // Codes below 60 and 140 to 149 are reals, the others integers.
  int Number(int code, double value) {
    return (code < 60 || (code >= 140 && code <= 149) || !std::isfinite(value))
               ? Real(code, value)
               : Int(code, std::llround(value));
  }
  // The group and text of the first value that was not finite; code 0 when there was none.
  int NonFiniteCode() const { return m_nonFiniteCode; }
  const std::string& NonFiniteText() const { return m_nonFiniteText; }

  // ---- order guards
  int BeginSection(uint32_t section, const char* name) {
    // One section at a time, and each only once. Like the other guards, a refusal writes nothing
    // and returns 0, which makes the save in progress fail.
    if (m_open || (m_written & section)) return 0;
    m_open = section;
    // The results are 0 or 1, so "&" yields 1 only when both groups succeed, and it still calls
    // the second after a failure.
    return String(0, "SECTION") & String(2, name);
  }
  int EndSection() {
    // A section cannot end around an open table or block; EndTable or EndBlock has to come first.
    if (!m_open || m_block || m_table) return 0;
    m_written |= m_open;
    m_open = 0;
    return String(0, "ENDSEC");
  }
  int BeginTable(uint32_t table, const char* name) {
    // Tables belong to the TABLES section only, do not nest, and are written once each.
    if (m_open != W_TABLES || m_table || (m_tablesWritten & table)) return 0;
    m_table = table;
    return String(0, "TABLE") & String(2, name);
  }
  int EndTable() {
    if (!m_table) return 0;
    m_tablesWritten |= m_table;
    m_table = 0;
    return String(0, "ENDTAB");
  }
  // The table entry writers ask this first, so an entry cannot land in another table or outside
  // the section.
  bool InTable(uint32_t table) const { return m_open == W_TABLES && m_table == table; }
  int BeginBlock(const DxfBlockRec& b, const std::string& layer) {
    // Blocks do not nest, and one can begin only while the BLOCKS section is open.
    if (m_open != W_BLOCKS || m_block) return 0;
    m_block = true;
    return String(0, "BLOCK") & String(8, layer) & String(2, b.name) & Int(70, b.flags) & Real(10, b.base.x) &
           Real(20, b.base.y) & String(3, b.name);
  }
  int EndBlock() {
    if (!m_block) return 0;
    m_block = false;
    return String(0, "ENDBLK");
  }
  // Entities may stand in the ENTITIES section or inside an open block, but not between two
  // blocks.
  bool CanWriteEntity() const { return m_open == W_ENTITIES || m_block; }

  // Finishes and replaces the target; false when a section is open or the file could not be written.
  bool Close() {
    // Nothing is finished while a section is open; the end marker may only follow complete
    // sections.
    if (m_open) return false;
    String(0, "EOF");
    try {
      // Asking for the exception makes a failure of this last write skip m_file.Close() and go
      // straight to the catch.
      Flush(true);
      m_file.Close();
    } catch (const platform::CFileException&) {
      m_failed = true;
    }
    if (m_failed) m_file.Abort();
    return !m_failed;
  }
  void Abort() { m_file.Abort(); }

  // State of the entity being written: WriteEntity sets layer, ltype, colour and paperSpace anew
  // for each entity, and Common reads them.
  std::string layer = "0", ltype, textStyle, dimStyle = "ClosedFilled";
  int colour = 256;
  bool paperSpace = false;
  // Names of the empty blocks written for dimensions whose block is missing, by entity id.
  std::map<uint32_t, std::string> dimBlocks;

 private:
  // Puts the group code on its own line; the caller appends the value and End closes that second
  // line, so each Code needs one End.
  void Code(int code) {
    char buf[16];
    const auto r = std::to_chars(buf, buf + sizeof buf, code);
    m_out.append(buf, r.ptr);
    m_out.append("\r\n");
  }
  // Once a write has failed, this group and each later one return 0, so the failure reaches the
  // caller's combined result even though no exception leaves here.
  int End() {
    m_out.append("\r\n");
    if (m_out.size() >= kFlushSize) Flush(false);
    return m_failed ? 0 : 1;
  }
  // The group writers report through their int results, so they pass false and the exception stops
  // here; only Close asks for it again.
  void Flush(bool rethrow) {
    if (m_failed || m_out.empty()) return;
    try {
      m_file.Write(m_out.data(), m_out.size());
    } catch (const platform::CFileException&) {
      m_failed = true;
      if (rethrow) throw;
    }
    m_out.clear();
  }

  platform::CDiskFile m_file;
  std::string m_path;
  std::string m_out;
  bool m_failed = false;
  int m_nonFiniteCode = 0;
  std::string m_nonFiniteText;
  // m_open and m_table hold the bit of what is open now, or 0; the other two gather the bits of
  // what has been finished.
  uint32_t m_open = 0, m_written = 0, m_table = 0, m_tablesWritten = 0;
  bool m_block = false;
};

// ---- table entries

int WriteLtype(DxfWriteFile& w, const DxfLtypeRec& r) {
  if (!w.InTable(DXF_TABLE_LTYPE)) return 0;
  int ok = w.String(0, "LTYPE") & w.String(2, r.name) & w.Int(70, r.flags) & w.String(3, r.description) &
           w.Int(72, 65) & w.Int(73, r.elementCount) & w.Real(40, r.patternLength);
  // The loop stops at the smaller of the entry's own count and DXF_MAX_DASHES.
  for (int i = 0; i < r.elementCount && i < static_cast<int>(DXF_MAX_DASHES); ++i)
    ok &= w.Real(49, r.dashes[i]);
  return ok;
}

int WriteLayer(DxfWriteFile& w, const DxfLayerRec& r, const std::string& ltype) {
  if (!w.InTable(DXF_TABLE_LAYER)) return 0;
  // A layer that is off has its colour negative; frozen is bit 1 of the flags.
  const int colour = std::abs(r.colour);
  // The sign is built from the absolute value: a layer that is off is written as -7 whether its
  // record holds 7 or -7.
  int ok = w.String(0, "LAYER") & w.String(2, r.name) & w.Int(70, r.flags) &
           w.Int(62, r.on != 0 ? colour : -colour) & w.String(6, ltype);
  // Group 290 is written only for a layer that does not plot; leaving it out means that it does.
  if (r.plot == 0) ok &= w.Int(290, 0);
  return ok;
}

int WriteStyle(DxfWriteFile& w, const DxfStyleRec& r) {
  if (!w.InTable(DXF_TABLE_STYLE)) return 0;
  return w.String(0, "STYLE") & w.String(2, r.name) & w.String(3, r.fontFile) & w.Int(70, r.flags) &
         w.Int(71, r.genFlags) & w.Real(40, r.fixedHeight) & w.Real(41, r.widthFactor) &
         w.Real(42, r.lastHeight) & w.Real(50, r.oblique);
}

// The group code is turned into a row of the value array. The row is not checked here, so callers
// must pass codes that the row function knows.
double DimReal(const DxfDimVars& v, int code) { return v.reals[DxfDimRealRow(code)]; }
int DimInt(const DxfDimVars& v, int code) { return v.ints[DxfDimIntRow(code)]; }

int WriteDimStyle(DxfWriteFile& w, const DxfDimStyleRec& r) {
  if (!w.InTable(DXF_TABLE_DIMSTYLE)) return 0;
  const DxfDimVars& v = r.vars;
  int ok = w.String(0, "DIMSTYLE") & w.String(2, r.name) & w.Int(70, 0) & w.String(3, r.textSuffix) &
           w.String(4, r.altSuffix) & w.String(5, "") & w.String(6, r.arrow1) & w.String(7, r.arrow2);
  for (int code : {40, 41, 42, 43, 44, 45, 46, 47, 48, 140, 141}) ok &= w.Real(code, DimReal(v, code));
  // Groups with a literal value, such as 142, 144 and 145, are the same for each style and do not
  // come from the record. 176 is taken from the record's own field, not from its variables.
  ok &= w.Real(142, 0.0) & w.Real(143, DimReal(v, 143)) & w.Real(144, 1.0) & w.Real(145, 0.0) &
        w.Real(146, DimReal(v, 146)) & w.Real(147, DimReal(v, 147)) & w.Int(71, DimInt(v, 71)) &
        w.Int(72, 0) & w.Int(73, DimInt(v, 73)) & w.Int(74, 1) & w.Int(75, DimInt(v, 75)) &
        w.Int(76, DimInt(v, 76)) & w.Int(77, DimInt(v, 77)) & w.Int(78, 0) & w.Int(170, DimInt(v, 170)) &
        w.Int(171, DimInt(v, 171)) & w.Int(172, DimInt(v, 172)) & w.Int(173, 1) & w.Int(174, 0) &
        w.Int(175, DimInt(v, 175)) & w.Int(176, r.dimLineColour) & w.Int(177, DimInt(v, 177)) &
        w.Int(178, DimInt(v, 178));
  for (int code : {271, 272, 273, 274, 275, 280, 281, 282, 283, 288}) ok &= w.Int(code, DimInt(v, code));
  return ok;
}

// ---- entities

int Common(DxfWriteFile& w, const char* name, bool ltypeFirst) {
  // Starts an entity with the groups shared by all kinds. The layer, linetype, colour and space
  // come from the write handle, so WriteEntity must have set them before.
  int ok = w.String(0, name) & w.String(8, w.layer);
  // 0 is by block, 256 (not written) by layer.
  const bool colour = w.colour >= 0 && w.colour <= 255;
  // The flag only decides whether the linetype goes before or after the colour; an empty linetype
  // name is left out in either place.
  if (ltypeFirst && !w.ltype.empty()) ok &= w.String(6, w.ltype);
  if (colour) ok &= w.Int(62, w.colour);
  if (!ltypeFirst && !w.ltype.empty()) ok &= w.String(6, w.ltype);
  if (w.paperSpace) ok &= w.Int(67, 1);
  return ok;
}

// The three coordinates lie ten codes apart: code 11 writes groups 11, 21 and 31.
int Point3(DxfWriteFile& w, int code, const DxfPoint& p) {
  return w.Real(code, p.x) & w.Real(code + 10, p.y) & w.Real(code + 20, p.z);
}

// Point with a zero z, as the DIMENSION definition points are written.
int Point2Zero(DxfWriteFile& w, int code, const DxfPoint& p) {
  return w.Real(code, p.x) & w.Real(code + 10, p.y) & w.Real(code + 20, 0.0);
}

bool Significant(const DxfPoint& t) { return std::fabs(t.x) > 1e-7 && std::fabs(t.y) > 1e-7; }

int WriteSpline(DxfWriteFile& w, const DxfSpline& b) {
  int ok = Common(w, "SPLINE", true) & w.Int(210, 0) & w.Int(220, 0) & w.Int(230, 1) & w.Int(70, b.flags) &
           w.Int(71, b.degree) & w.Int(72, b.nKnots) & w.Int(73, b.nControl) & w.Int(74, b.nFit) &
           w.Real(42, b.knotTol) & w.Real(43, b.controlTol) & w.Real(44, b.fitTol);
  if (Significant(b.startTangent)) ok &= Point3(w, 12, b.startTangent);
  if (Significant(b.endTangent)) ok &= Point3(w, 13, b.endTangent);
  // These three loops run by the same counts as written in groups 72, 73 and 74, so a change to
  // one must be made to the other. The arrays must hold at least that many items.
  for (uint32_t i = 0; i < b.nKnots; ++i) ok &= w.Real(40, b.knots[i]);
  for (uint32_t i = 0; i < b.nControl; ++i) ok &= Point3(w, 10, b.control[i]);
  for (uint32_t i = 0; i < b.nFit; ++i) ok &= Point3(w, 11, b.fit[i]);
  return ok;
}

int WriteText(DxfWriteFile& w, DxfDrawingData& d, const DxfText& b) {
  int ok = Common(w, "TEXT", false);
  // The style is stored as an id but written by name; if no name can be found, group 7 is left
  // out.
  const DxfStyleRec* style = DxfStyleById(d, b.styleId);
  if (style)
    ok &= w.String(7, style->name);
  else if (!w.textStyle.empty())
    ok &= w.String(7, w.textStyle);
  ok &= w.Real(10, b.insertion.x) & w.Real(20, b.insertion.y);
  // The reverse of how Place reads the value: 0x0201 is written as 72 = 1 and 73 = 2. Plain left
  // text needs neither these groups nor the alignment point.
  if (b.justification != 0)
    ok &= w.Int(72, b.justification & 0xFF) & w.Int(73, b.justification >> 8) & w.Real(11, b.alignment.x) &
          w.Real(21, b.alignment.y);
  ok &= w.Real(40, b.height);
  // A factor of 0 means none was given, so the group is omitted rather than written as a zero
  // width.
  if (b.widthFactor != 0) ok &= w.Real(41, b.widthFactor);
  return ok & w.Real(50, b.rotation) & w.String(1, b.text);
}

int WritePolyline(DxfWriteFile& w, const DxfPolyline& b) {
  // Group 66 announces that vertices follow. The values passed as text are fixed; only the flags
  // and the elevation come from the polyline.
  int ok = Common(w, "POLYLINE", false) & w.Int(70, b.flags) & w.String(66, " 1") & w.String(10, "0.0") &
           w.String(20, "0.0") & w.Real(30, b.elevation);
  for (uint32_t i = 0; i < b.nVertices; ++i) {
    const DxfVertex& v = b.vertices[i];
    ok &= w.String(0, "VERTEX") & w.String(8, w.layer) & w.Real(10, v.x) & w.Real(20, v.y) & w.Real(30, v.z);
    // A bulge this small is a straight segment, for which the group can be left out.
    if (std::fabs(v.bulge) > 1e-7) ok &= w.Real(42, v.bulge);
  }
  // Ends the vertex list and is written even when the polyline has no vertices, since group 66 has
  // announced a list.
  return ok & w.String(0, "SEQEND") & w.String(8, "0");
}

// blockName: the body's block name, or the name of its block when the body names none (the reader keeps
// only the id), so that the dimension keeps its block in the file.
int WriteDimension(DxfWriteFile& w, const DxfDimension& b, const std::string& blockName,
                   const DxfDimStyleRec& s) {
  int ok = Common(w, "DIMENSION", true);
  if (!b.dimStyleName.empty()) ok &= w.String(3, b.dimStyleName);
  ok &= w.String(2, blockName) & Point2Zero(w, 10, b.defPoint) & Point2Zero(w, 11, b.textMid) &
        w.Int(70, b.dimType);
  if (!b.text.empty()) ok &= w.String(1, b.text);
  // The whole number is matched, flags included: 70 is 64 + 6 and takes the same points as 6,
  // while 131 and 132 are 3 and 4 with 128 added.
  switch (b.dimType) {
    case 0:
    case 1:
      ok &= Point2Zero(w, 13, b.def13) & Point2Zero(w, 14, b.def14) & w.Real(50, b.rotation);
      break;
    case 5:
      ok &= Point2Zero(w, 13, b.def13) & Point2Zero(w, 14, b.def14) & Point2Zero(w, 15, b.def15);
      break;
    case 6:
    case 70:
      ok &= Point2Zero(w, 13, b.def13) & Point2Zero(w, 14, b.def14);
      break;
    case 131:
    case 132:
      ok &= Point2Zero(w, 15, b.def15);
      break;
    default:
      break;
  }
  // From here on the dimension's own settings go out as extended data, a list in braces where each
  // setting is a group code under 1070 followed by its value.
  ok &= w.String(1001, "ACAD") & w.String(1000, "DSTYLE") & w.String(1002, "{");
  // pairInt(176, 3) writes 1070 with 176 and then 1070 with 3: the first names the setting, the
  // second is its value.
  const auto pairInt = [&](int code, long long v) { ok &= w.Int(1070, code) & w.Int(1070, v); };
  const auto pairStr = [&](int code, const std::string& v) { ok &= w.Int(1070, code) & w.String(1000, v); };
  if (!b.arrowBlock.empty()) pairStr(5, b.arrowBlock);
  if (!b.arrow1.empty()) pairStr(6, b.arrow1);
  if (!b.arrow2.empty()) pairStr(7, b.arrow2);
  // -99 marks a setting the dimension does not have; it is skipped and never reaches the file.
  if (b.dimLineColour != -99) pairInt(176, b.dimLineColour);
  // Lineweights are held as drawing codes (five times the file's); by layer, by block and default stay.
  const auto weight = [](int v) { return v < 0 ? v : v / 5; };
  // A held weight of 125 is written as 25, while a negative one such as -2 goes out unchanged.
  if (DimInt(b.vars, 371) != -99) pairInt(371, weight(DimInt(b.vars, 371)));
  if (DimInt(b.vars, 372) != -99) pairInt(372, weight(DimInt(b.vars, 372)));
  // Only values that differ from the style s are written, so for the others the dimension keeps
  // following its style in the file.
  for (int code : {71,  73,  75,  76,  77,  170, 171, 172, 175, 177, 178, 179,
                   271, 272, 273, 274, 275, 277, 280, 281, 282, 283, 288})
    if (DimInt(b.vars, code) != DimInt(s.vars, code)) pairInt(code, DimInt(b.vars, code));
  // Reals are compared with a tolerance so that rounding noise does not become an override. Their
  // values go under 1040 instead of 1070.
  for (int code : {40, 41, 42, 43, 44, 45, 46, 47, 48, 140, 141, 143, 146, 147, 148})
    if (std::fabs(DimReal(b.vars, code) - DimReal(s.vars, code)) > 1e-7)
      ok &= w.Int(1070, code) & w.Real(1040, DimReal(b.vars, code));
  if (b.textSuffix != s.textSuffix) pairStr(3, b.textSuffix);
  if (b.altSuffix != s.altSuffix) pairStr(4, b.altSuffix);
  // The brace is closed even when no setting was written, which leaves an empty but balanced list.
  return ok & w.String(1002, "}");
}

// Writes one entity with the current layer, linetype and colour; kinds without a writer write nothing.
int WriteEntity(DxfDrawingData& d, DxfWriteFile& w, const DxfEntHeader& h, const DxfEntBody& body) {
  // Returns 0 outside the ENTITIES section and outside a block, which makes the whole save fail.
  if (!w.CanWriteEntity()) return 0;
  // An entity without a layer of the table is on layer "0", never on the layer of the one before it.
  const DxfLayerRec* layer = DxfLayerById(d, h.layerId);
  // An unknown linetype becomes an empty name, and Common then leaves group 6 out.
  const DxfLtypeRec* ltype = DxfLtypeById(d, h.ltypeId);
  w.layer = layer ? layer->name : std::string("0");
  w.ltype = ltype ? ltype->name : std::string();
  w.colour = h.colour;
  w.paperSpace = h.paperSpace != 0;
  // The kind and the body must belong together, as filled in by the list walk; std::get throws if
  // the body holds another type.
  switch (h.kind) {
    case DXF_ENT_LINE: {
      const DxfLine& b = std::get<DxfLine>(body);
      return Common(w, "LINE", false) & Point3(w, 10, b.start) & Point3(w, 11, b.end);
    }
    case DXF_ENT_POINT: {
      const DxfPointEnt& b = std::get<DxfPointEnt>(body);
      int ok = Common(w, "POINT", false) & w.Real(10, b.location.x) & w.Real(20, b.location.y);
      if (h.thickness != 0) ok &= w.Real(39, h.thickness);
      return ok;
    }
    case DXF_ENT_CIRCLE: {
      const DxfCircle& b = std::get<DxfCircle>(body);
      return Common(w, "CIRCLE", false) & w.Real(10, b.centre.x) & w.Real(20, b.centre.y) &
             w.Real(40, b.radius);
    }
    case DXF_ENT_ARC: {
      const DxfArc& b = std::get<DxfArc>(body);
      int ok = Common(w, "ARC", false);
      if (h.thickness > 0) ok &= w.Real(39, h.thickness);
      return ok & w.Real(10, b.centre.x) & w.Real(20, b.centre.y) & w.Real(40, b.radius) &
             w.Real(50, b.startAngle) & w.Real(51, b.endAngle);
    }
    case DXF_ENT_SOLID: {
      const DxfSolid& b = std::get<DxfSolid>(body);
      int ok = Common(w, "SOLID", false);
      // Corner i uses groups 10 + i, 20 + i and 30 + i, so the fourth corner is 13, 23 and 33.
      for (int i = 0; i < 4; ++i)
        ok &= w.Real(10 + i, b.corners[i].x) & w.Real(20 + i, b.corners[i].y) & w.Real(30 + i, 0.0);
      return ok;
    }
    case DXF_ENT_TEXT:
      return WriteText(w, d, std::get<DxfText>(body));
    case DXF_ENT_INSERT: {
      const DxfInsert& b = std::get<DxfInsert>(body);
      const DxfBlockEntry* block = DxfBlockById(d, b.blockId);
      // An insert whose block is not in the drawing is left out; returning 1 keeps this from
      // failing the save.
      if (!block) return 1;
      return Common(w, "INSERT", false) & w.String(2, block->rec.name) & w.Real(10, b.insertion.x) &
             w.Real(20, b.insertion.y) & w.Real(41, b.xScale) & w.Real(42, b.yScale) & w.Real(50, b.rotation);
    }
    case DXF_ENT_POLYLINE:
      return WritePolyline(w, std::get<DxfPolyline>(body));
    case DXF_ENT_SPLINE:
      return WriteSpline(w, std::get<DxfSpline>(body));
    case DXF_ENT_DIMENSION: {
      const DxfDimension& b = std::get<DxfDimension>(body);
      const DxfDimStyleRec* style = DxfDimStyleById(d, b.dimStyleId);
      // A dimension whose style is unknown is compared with the first style of the drawing.
      // Without any style there is nothing to compare with, and it is skipped as a success.
      if (!style && !d.dimStyles.empty()) style = &d.dimStyles.front();
      if (!style) return 1;
      const DxfStyleRec* text = DxfStyleById(d, style->textStyleId);
      w.textStyle = text ? text->name : std::string();
      // The block is looked up only when the body gives no name, so the name in the body wins over
      // the id. The name made by NameMissingDimensionBlocks is the last resort before an empty
      // one.
      const DxfBlockEntry* block = b.blockName.empty() ? DxfBlockById(d, b.blockId) : nullptr;
      const auto made = w.dimBlocks.find(h.id);
      return WriteDimension(w, b,
                            block                       ? block->rec.name
                            : !b.blockName.empty()      ? b.blockName
                            : made != w.dimBlocks.end() ? made->second
                                                        : std::string(),
                            *style);
    }
    default:
      return 1;
  }
}

// Progress of one save, as the share of entities written.
struct WriteProgress {
  platform::IProgress* sink = nullptr;
  uint64_t total = 0, written = 0;
  int last = 0;
  void Step() {
    ++written;
    if (!sink || total == 0) return;
    // The product is formed in 64 bits before the division: 5 of 8 entities give 62 percent.
    const int percent = static_cast<int>(written * 100 / total);
    // The sink is called only when the whole percentage grows, not for each entity.
    if (percent > last) {
      last = percent;
      sink->SetPosition(percent, 100);
    }
  }
};

// modelList: the ENTITIES list, where entities flagged as in a block are the contents of refused blocks.
int WriteList(DxfDrawingData& d, DxfWriteFile& w, const DxfEntList& list, bool modelList,
              WriteProgress& progress) {
  int ok = 1;
  uint64_t pos = 0;
  DxfEntHeader h;
  DxfEntBody body;
  // pos is the walk's cursor, and each pass overwrites the same header and body.
  while (DxfEntListWalk(list, &pos, h, body)) {
    if (h.reserved == 0 && !(modelList && h.inBlock != 0)) ok &= WriteEntity(d, w, h, body);
    // Skipped entities count as well, because the total is taken from the full length of the
    // lists.
    progress.Step();
  }
  return ok;
}

// Other programs drop a DIMENSION without a block name: each one whose block is missing gets an empty
// anonymous block of its own, written after the drawing's blocks.
void NameMissingDimensionBlocks(DxfDrawingData& d, DxfWriteFile& w) {
  // Numbering continues in a local copy, so saving does not change the drawing's own counter.
  uint32_t next = d.lastDimBlock;
  const auto visit = [&](const DxfEntList& list) {
    uint64_t pos = 0;
    DxfEntHeader h;
    DxfEntBody body;
    while (DxfEntListWalk(list, &pos, h, body)) {
      const DxfDimension* dim = std::get_if<DxfDimension>(&body);
      // Passes over anything but a dimension, marked entities, and dimensions that name a block or
      // whose block id is found.
      if (!dim || h.reserved != 0 || !dim->blockName.empty() || DxfBlockById(d, dim->blockId)) continue;
      std::string name;
      // The drawing may already use the next number: with the counter at 7 and "*D8" taken, the
      // name becomes "*D9". As the counter only grows, two dimensions never get the same new name.
      do {
        name = "*D" + std::to_string(++next);
      } while (DxfFindBlock(d, name));
      w.dimBlocks[h.id] = name;
    }
  };
  for (const auto& b : d.blocks) visit(b->entities);
  visit(d.entities);
}

int WriteDrawing(DxfDrawingData& d, DxfWriteFile& w, WriteProgress& progress) {
  // Has to run before the first entity is written: WriteEntity looks the names up in dimBlocks,
  // and dimensions can occur inside blocks too.
  NameMissingDimensionBlocks(d, w);
  int ok = w.BeginSection(W_HEADER, "HEADER") & w.EndSection();
  ok &= w.BeginSection(W_TABLES, "TABLES");
  ok &= w.BeginTable(DXF_TABLE_LTYPE, "LTYPE");
  for (const DxfLtypeRec& r : d.ltypes) ok &= WriteLtype(w, r);
  ok &= w.EndTable() & w.BeginTable(DXF_TABLE_LAYER, "LAYER");
  for (const DxfLayerRec& r : d.layers) {
    // A layer made for an entity has no linetype: it is written as continuous.
    const DxfLtypeRec* ltype = DxfLtypeById(d, r.ltypeId);
    ok &= WriteLayer(w, r, ltype ? ltype->name : std::string("Continuous"));
  }
  ok &= w.EndTable() & w.BeginTable(DXF_TABLE_STYLE, "STYLE");
  for (const DxfStyleRec& r : d.styles) ok &= WriteStyle(w, r);
  ok &= w.EndTable() & w.BeginTable(DXF_TABLE_DIMSTYLE, "DIMSTYLE");
  for (const DxfDimStyleRec& r : d.dimStyles) ok &= WriteDimStyle(w, r);
  ok &= w.EndTable() & w.EndSection();
  ok &= w.BeginSection(W_BLOCKS, "BLOCKS");
  // The contents go out between BeginBlock and EndBlock, the only place in this section where
  // WriteEntity accepts them.
  for (const auto& b : d.blocks) {
    const DxfLayerRec* layer = DxfLayerById(d, b->rec.layerId);
    ok &= w.BeginBlock(b->rec, layer ? layer->name : std::string("0"));
    ok &= WriteList(d, w, b->entities, false, progress);
    ok &= w.EndBlock();
  }
  // Must stay inside the BLOCKS section, as BeginBlock refuses elsewhere. Flag 1 marks the block
  // as anonymous.
  for (const auto& [id, name] : w.dimBlocks) {
    DxfBlockRec rec;
    rec.name = rec.name2 = name;
    rec.flags = 1;
    ok &= w.BeginBlock(rec, "0") & w.EndBlock();
  }
  ok &= w.EndSection() & w.BeginSection(W_ENTITIES, "ENTITIES");
  // Passing true leaves out entities flagged as in a block; in the block lists above that flag is
  // not a reason to skip.
  ok &= WriteList(d, w, d.entities, true, progress);
  return ok & w.EndSection();
}

}  // namespace

int DxfSaveFile(HDXFDRAWING drawing, const std::string& fileName, platform::IProgress* progress) {
  // The guard lives to the end of the function, so the drawing stays locked during the whole save,
  // message boxes included.
  DxfLockGuard lock(drawing);
  DxfDrawingData* d = lock.get();
  // A drawing that cannot be locked or an empty name returns 0 without a message; the later
  // failures each show one.
  if (!d || fileName.empty()) return 0;
  WriteProgress p;
  p.sink = progress;
  // Model entities and block contents both count, matching the lists that WriteDrawing walks.
  p.total = d->entities.count;
  for (const auto& b : d->blocks) p.total += b->entities.count;
  if (progress) progress->SetPosition(0, 100);
  DxfWriteFile w;
  if (!w.Open(fileName)) {
    platform::MessageBox(platform::LoadString("DxfCannotWriteFile") + fileName, platform::MsgIcon::Stop);
    return 0;
  }
  const int ok = WriteDrawing(*d, w, p);
  if (progress) progress->SetPosition(100, 100);
  // Tested before ok because a value that is not finite has also made ok 0; the other way round,
  // the user would get only the general message.
  if (w.NonFiniteCode() != 0) {
    // The file would hold a value its readers refuse: it is not written, the target stays as it was.
    w.Abort();
    platform::MessageBox(
        platform::FormatWithTexts("DxfNotFiniteNotWritten",
                                  {fileName, std::to_string(w.NonFiniteCode()), w.NonFiniteText()}),
        platform::MsgIcon::Stop);
    return 0;
  }
  if (!ok) {
    // Drops the unfinished output when a guard refused or a write failed.
    w.Abort();
    platform::MessageBox(platform::LoadString("DxfCannotWriteFile") + fileName, platform::MsgIcon::Stop);
    return 0;
  }
  // No Abort is needed here: Close has already done it when the last write or the finishing of the
  // file failed.
  if (!w.Close()) {
    platform::MessageBox(platform::LoadString("DxfCannotWriteFile") + fileName, platform::MsgIcon::Stop);
    return 0;
  }
  return 1;
}
