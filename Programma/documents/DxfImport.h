// Conversion of the entities of an in-memory DXF drawing into entities of a CAD drawing.
#pragma once

#include <string>
#include <vector>

#include "documents/dxf/DxfDrawing.h"

class CBlockDef;
class CRBKCurves;
struct DxfBlockEntry;
struct DxfDrawingData;

namespace platform {
class IProgress;
}

// Walks the ENTITIES list of the drawing into the target: 1 when the drawing was locked and walked
// (also when Escape or the progress display's stop ended the walk after the entity under way), 0 when
// it cannot be locked. The share of the list converted goes to the progress display when one is given.
int ImportDxfEntities(HDXFDRAWING drawing, CRBKCurves& target, platform::IProgress* progress = nullptr);
int ImportDxfEntityList(HDXFDRAWING drawing, CRBKCurves& target, platform::IProgress* progress = nullptr);

// Converts one entity of the locked drawing into the container drawing (the target drawing at top
// level, a block definition's drawing for the contents of a block); the target receives new block
// definitions.
void ImportDxfEntity(DxfDrawingData& dxf, CRBKCurves& container, CRBKCurves& target,
                     const DxfEntHeader& header, const DxfEntBody& body);

// A new definition of the DXF block in the target's block table, its entities converted into it;
// null when the table has none or already holds the name. Made before its contents are converted, so
// a block that inserts itself finds it and the nesting ends.
CBlockDef* MakeDxfBlockDefinition(DxfDrawingData& dxf, CRBKCurves& target, const DxfBlockEntry& block);

// The paragraphs of an MTEXT text: cut at every "\P", each without its formatting codes (the DXF
// library's decoding, which the renderer uses too).
std::vector<std::string> DxfMTextParagraphs(const std::string& text);
// The font name of a style's font file: the name without its font-file extension; names without one
// (as the export writes them) stand as they are.
std::string DxfFontName(const std::string& fontFile);
