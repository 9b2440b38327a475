// A CAD drawing written as an ASCII DXF file: its tables, block definitions, the arrowhead blocks
// of "DimArrows.dxf" and its entities, each kind as the simple DXF kinds that hold it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CCadEntity;
class CDxfDrawing;
class CRBKCurves;
class CRenderContext;
class CShapeRecordList;
class CTextStyle;
struct GkEdge;

// What the export of one drawing keeps between its steps: the DXF ids of its tables.
struct CDxfExportTables {
  std::vector<uint32_t> linetypeIds;  // by CAD linetype index
  uint32_t continuousId = 0;
  std::string continuousName;
  std::map<std::string, uint32_t> textStyleIds;  // by upper-case name
  std::vector<uint32_t> layerIds;                // by CAD layer index
};

// The whole export into the file through the render context (linetype resolution, hatch styles,
// the blocks flag). 1 once the file is written; 0 when it was not (the user is told).
int ExportDrawingToDxf(CRBKCurves& drawing, const std::string& path, CRenderContext& ctx);
// The tables, blocks, the arrowhead blocks of arrowFile (none for an empty name) and the entities
// into an empty DXF drawing. Layer names that a DXF file cannot hold are changed in the drawing.
// False, after a message, when an entity is refused (a hatch past what an export lays).
bool ExportDrawingIntoDxf(CDxfDrawing& d, CRBKCurves& drawing, CRenderContext& ctx,
                          const std::string& arrowFile);

// The four tables in the order their references need; the ids go into tables.
void ExportDxfTables(CDxfDrawing& d, CRBKCurves& drawing, CDxfExportTables& tables);
// One entity into d's current block: layer, colour, thickness, linetype, then its kind; the moves
// of computed toolpaths (entities with move data) in three dimensions at their depths. False, after
// a message, when the entity is refused.
bool ExportEntityToDxf(CDxfDrawing& d, CCadEntity& entity, CRBKCurves& drawing, CRenderContext& ctx,
                       const CDxfExportTables& tables);
// A path as a POLYLINE (bulges kept, the last vertex's bulge 0) at the height z; nothing for a
// null path.
void ExportPathAsPolyline(CDxfDrawing& d, const GkEdge* path, double z = 0.0);
// A shape list in an anonymous "*B" block with its INSERT (blocks flag) or straight into the
// current block; texts only with a text style.
void ExportShapeCache(CDxfDrawing& d, const CShapeRecordList* list, const CRenderContext& ctx,
                      const CTextStyle* style);

// Names as a DXF file holds them: layers lose "*", "|" (to "-") and space, "<", ">", "/", "\" (to
// "_"); blocks lose space, "<", ">", "/", "\", ":", ";", "?", "|", ",", "+", "'" and "." (to "_").
std::string CleanDxfLayerName(const std::string& name);
std::string CleanDxfBlockName(const std::string& name);
// Whether the name is that of an arrowhead block ("_" and an arrowhead keyword, any letter case), which
// every export takes from the arrowhead file.
bool IsDxfArrowheadBlockName(const std::string& name);
// The DXF justification (group 72 in the low byte, 73 in the high byte) of a text alignment code.
uint16_t DxfJustificationOf(int alignment);
