// CRBKCurves::ImportDrawingFile: the line work of a DXF file, read through the kernel's DXF reader.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "drawing/model/NameCompare.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/Segment2D.h"
#include "kernel/GkDxf.h"
#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "platform/StringTable.h"
#include "platform/TextEncoding.h"
#include "platform/UserMessages.h"

namespace {

constexpr unsigned kIdsCannotOpenFile = 63908;
constexpr unsigned kIdsDxfLoadError = 62877;

// DXF colour 256 is an explicit "by layer".
constexpr int32_t kDxfColourByLayer = 256;

struct DxfStreamCloser {
  void operator()(DxfStream* stream) const { DxfStreamClose(stream); }
};
struct DxfEntityRelease {
  void operator()(DxfEntity* entity) const { DxfEntityFree(entity); }
};

// One entity of the file, held until the whole section has been read, so that a file that turns
// out to be broken leaves the drawing as it was.
struct ImportedEntity {
  int16_t kind;
  GkEdgePtr edge;
  std::string layer;
  int16_t colour;
};

// The entity kind a DXF type becomes; KIND_EMPTY for the types the import leaves out.
int16_t KindOfDxfType(uint32_t type) {
  switch (type) {
    case DXF_LINE:
      return KIND_LINE;
    case DXF_CIRCLE:
      return KIND_CIRCLE;
    case DXF_ARC:
      return KIND_ARC;
    case DXF_TRACE:
    case DXF_SOLID:
    case DXF_POLYLINE:
    case DXF_3DLINE:
    case DXF_3DFACE:
      return KIND_POLYLINE;
    default:
      return KIND_EMPTY;
  }
}

// -1 (by layer) for no colour and for DXF's explicit by-layer code. Other values are narrowed
// without wrapping, so an out-of-range number stays out of range and CCadEntity::SetColor
// answers its default.
int16_t EntityColour(int32_t dxfColour) {
  if (dxfColour == kDxfColourByLayer) return -1;
  return static_cast<int16_t>(std::clamp<int32_t>(dxfColour, INT16_MIN, INT16_MAX));
}

// True for an ASCII file whose header names version AC1021 or later, where texts are UTF-8; the
// header comes first, so the search ends at the entities or after a bounded number of lines.
bool NamesAreUtf8(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  int sinceName = -1;
  for (int n = 0; n < 100000 && std::getline(in, line); ++n) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    line.erase(0, line.find_first_not_of(' '));
    if (sinceName >= 0 && ++sinceName == 2)
      return line.size() > 2 && line.compare(0, 2, "AC") == 0 && std::atoi(line.c_str() + 2) >= 1021;
    if (line == "$ACADVER") sinceName = 0;
    if (line == "ENTITIES") break;
  }
  return false;
}

// A layer name as UTF-8: kept when the file's texts are UTF-8 (less a sequence the reader's
// fixed-size field cut), else converted from Windows-1252.
std::string LayerNameText(const char* bytes, bool utf8) {
  std::string name(bytes);
  if (utf8) {
    size_t lead = name.size();
    while (lead > 0 && (static_cast<unsigned char>(name[lead - 1]) & 0xC0) == 0x80) --lead;
    if (lead > 0 && static_cast<unsigned char>(name[lead - 1]) >= 0xC0 &&
        !platform::IsValidUtf8(name.substr(lead - 1)))
      name.resize(lead - 1);
    if (platform::IsValidUtf8(name)) return name;
  }
  return platform::Cp1252ToUtf8(name);
}

// The entities of the ENTITIES section that give geometry, in file order. False when the file
// has no ENTITIES section or the reader stopped on a truncated or malformed file.
bool ReadEntities(DxfStream* stream, bool utf8, std::vector<ImportedEntity>& out) {
  if (!DxfStreamFindSections(stream, nullptr, 0, 0)) return false;
  while (DxfEntity* raw = DxfStreamNextEntity(stream, nullptr)) {
    std::unique_ptr<DxfEntity, DxfEntityRelease> entity(raw);
    const int16_t kind = KindOfDxfType(entity->type);
    if (kind == KIND_EMPTY) continue;
    // No edge (a polyline without vertices, a 3DLINE the reader does not convert): nothing to keep.
    GkEdgePtr edge(DxfEntityToGeometry(entity.get()));
    if (!edge) continue;
    std::string layer = LayerNameText(DxfEntityLayer(entity.get()), utf8);
    // An entity without a layer group is on DXF's default layer.
    if (layer.empty()) layer = "0";
    out.push_back({kind, std::move(edge), std::move(layer), EntityColour(DxfEntityColor(entity.get()))});
  }
  return !stream->failed;
}

// Everything the import does to the layer table, kept in one place: the table is emptied and gets
// one layer per distinct name (case-insensitive) in order of first use. Returns each entity's
// layer index; all 0 for a drawing without a layer table.
std::vector<int16_t> ReplaceLayers(CNameTable* table, const std::vector<ImportedEntity>& entities) {
  std::vector<int16_t> indexes(entities.size(), 0);
  if (!table) return indexes;
  table->RemoveAll();
  for (size_t i = 0; i < entities.size(); ++i) {
    bool found = false;
    int index = table->Lookup(entities[i].layer, &found);
    if (!found) index = table->Add(std::make_unique<CLayer>(entities[i].layer));
    indexes[i] = static_cast<int16_t>(std::clamp(index, 0, static_cast<int>(INT16_MAX)));
  }
  return indexes;
}

// True when the entities' distinct layer names fit the 16-bit layer index of an entity.
bool LayersFitIndex(const std::vector<ImportedEntity>& entities) {
  std::set<std::string> names;
  for (const ImportedEntity& entity : entities) {
    names.insert(UpperNoCase(entity.layer));
    if (names.size() > static_cast<size_t>(INT16_MAX) + 1) return false;
  }
  return true;
}

// The arc of the edge's arc data as an arc entity, or a polyline when the data is straight; the
// entity stays empty when the edge gives no arc data. This is what the entity geometry's arc maker
// does, built here from the entity's own AddArc since the model cannot call that layer.
void MakeArcEntity(CCadEntity& entity, const GkEdge* edge) {
  GkPoint centre{};
  double radius = 0.0, start = 0.0, sweep = 0.0;
  if (!GkArcGetData(edge, &centre, &radius, &start, &sweep, nullptr)) return;
  entity.AddArc(centre.x, centre.y, radius, start, sweep, false);
  CSegment2D first;
  const bool arc = entity.GetSegment(first, 0, false, entity.GetPath(1)) && first.IsArc();
  entity.m_nKind = arc ? KIND_ARC : KIND_POLYLINE;
}

void MakeEntity(CCadEntity& entity, ImportedEntity& item) {
  switch (item.kind) {
    case KIND_LINE: {
      GkPoint a{}, b{};
      GkEdgeStartPoint(item.edge.get(), &a);
      GkEdgeEndPoint(item.edge.get(), &b);
      entity.SetLinePath(a.x, a.y, b.x, b.y);
      entity.m_nKind = KIND_LINE;
      break;
    }
    case KIND_ARC:
      MakeArcEntity(entity, item.edge.get());
      break;
    default:
      // Circles and polyline-like entities keep the reader's edge as their path.
      entity.SetPath(item.edge.release(), false, item.kind);
      break;
  }
}

}  // namespace

int CRBKCurves::ImportDrawingFile(const std::string& path) {
  std::unique_ptr<DxfStream, DxfStreamCloser> stream(DxfStreamOpen(path.c_str(), DXF_READ));
  if (!stream) {
    platform::MessageBox(platform::LoadString(kIdsCannotOpenFile) + path, platform::MsgIcon::Stop);
    return 0;
  }
  std::vector<ImportedEntity> entities;
  const bool read = ReadEntities(stream.get(), NamesAreUtf8(path), entities);
  stream.reset();
  // More layers than an entity can index would put entities on the wrong layer.
  if (!read || !LayersFitIndex(entities)) {
    platform::MessageBox(platform::LoadString(kIdsDxfLoadError) + "\n" + path, platform::MsgIcon::Stop);
    return 0;
  }

  RemoveAll();
  const std::vector<int16_t> layers = ReplaceLayers(m_pLayers, entities);
  for (size_t i = 0; i < entities.size(); ++i) {
    CCadEntity* entity = AddNew(nullptr);
    MakeEntity(*entity, entities[i]);
    entity->InvalidateCaches();
    entity->FreeFlattenedPath();
    entity->SetLayer(layers[i]);
    entity->SetColor(entities[i].colour);
  }
  RecalcExtents(false);
  return 1;
}
