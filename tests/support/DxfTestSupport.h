// Helpers of the DXF library tests: DXF text from groups, loading it, and walking a drawing.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "documents/dxf/DxfDrawing.h"
#include "documents/dxf/DxfFile.h"
#include "support/TestSupport.h"

namespace dxftest {

using Groups = std::vector<std::pair<int, std::string>>;

// Groups as DXF lines ended by `eol`.
inline std::string Text(const Groups& groups, const std::string& eol = "\n") {
  std::string s;
  for (const auto& [code, value] : groups) s += std::to_string(code) + eol + value + eol;
  return s;
}

// A file with the given TABLES and ENTITIES content (groups), and optionally HEADER and BLOCKS.
inline Groups File(const Groups& tables, const Groups& entities, const Groups& header = {},
                   const Groups& blocks = {}) {
  Groups g;
  const auto section = [&](const char* name, const Groups& body) {
    g.push_back({0, "SECTION"});
    g.push_back({2, name});
    g.insert(g.end(), body.begin(), body.end());
    g.push_back({0, "ENDSEC"});
  };
  section("HEADER", header);
  section("TABLES", tables);
  section("BLOCKS", blocks);
  section("ENTITIES", entities);
  g.push_back({0, "EOF"});
  return g;
}

// A drawing destroyed at the end of the test.
struct Drawing {
  HDXFDRAWING h = DxfDrawingCreate();
  Drawing() = default;
  Drawing(const Drawing&) = delete;
  Drawing& operator=(const Drawing&) = delete;
  ~Drawing() { DxfDrawingDestroy(h); }
};

// Writes the text to a scratch file and loads it; the result of DxfLoadFile.
inline int Load(HDXFDRAWING h, const std::string& text, uint32_t block = 0) {
  testsupport::ScratchFolder folder;
  const std::string path = folder.File("in.dxf");
  testsupport::WriteText(path, text);
  return DxfLoadFile(h, block, path, nullptr);
}

struct Entity {
  DxfEntHeader header;
  DxfEntBody body;
};

// The entities of the ENTITIES list (blockName null) or of a block, in order.
inline std::vector<Entity> Entities(HDXFDRAWING h, const char* blockName = nullptr) {
  std::vector<Entity> out;
  Entity e;
  for (uint32_t id = DxfDrawingGetEntity(h, blockName, e.header, e.body, DXF_SEEK_FIRST); id;
       id = DxfDrawingGetEntity(h, blockName, e.header, e.body, DXF_SEEK_NEXT))
    out.push_back(e);
  return out;
}

// Every entry of one table, in order.
template <class Rec>
std::vector<Rec> Table(HDXFDRAWING h) {
  std::vector<Rec> out;
  Rec r;
  for (uint32_t id = DxfDrawingGetTableEntry(h, DXF_SEEK_FIRST, r); id;
       id = DxfDrawingGetTableEntry(h, DXF_SEEK_NEXT, r))
    out.push_back(r);
  return out;
}

inline std::vector<DxfBlockRec> Blocks(HDXFDRAWING h) {
  std::vector<DxfBlockRec> out;
  DxfBlockRec r;
  for (uint32_t id = DxfDrawingGetBlock(h, DXF_SEEK_FIRST, r); id;
       id = DxfDrawingGetBlock(h, DXF_SEEK_NEXT, r))
    out.push_back(r);
  return out;
}

}  // namespace dxftest
