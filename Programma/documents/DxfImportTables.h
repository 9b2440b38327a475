// The symbol tables and blocks of an in-memory DXF drawing copied into a CAD drawing's tables. With
// replace the CAD table is emptied first; without it an entry whose name the table holds is skipped.
// Each answers 0, changing nothing further, when the DXF drawing cannot be locked.
#pragma once

#include "documents/dxf/DxfDrawing.h"

class CLinetypeTable;
class CDimStyleTable;
class CNameTable;
class CRBKCurves;
class CTextStyleTable;

namespace platform {
class IProgress;
}

// ltScale receives the DXF drawing's linetype scale.
int ImportDxfLinetypes(HDXFDRAWING drawing, CLinetypeTable& table, double* ltScale, bool replace);
// Text heights: the style's fixed height times 1.5.
int ImportDxfTextStyles(HDXFDRAWING drawing, CTextStyleTable& table, bool replace);
// Dimension styles take their embedded text style from the text style table, imported before them,
// and their settings by the table of dimension variables.
int ImportDxfDimStyles(HDXFDRAWING drawing, CDimStyleTable& table, const CTextStyleTable& textStyles,
                       bool replace);
// Layers take their linetypes from the linetype table, imported before them. With replace the
// table restarts with a default layer "0", which keeps its settings against a DXF layer "0".
int ImportDxfLayers(HDXFDRAWING drawing, const CLinetypeTable& linetypes, CNameTable& layers, bool replace);
// A definition for every DXF block with entities; 0 also when the drawing has no block table.
int ImportDxfBlocks(HDXFDRAWING drawing, CRBKCurves& target, bool replace);

// The whole DXF drawing into the CAD drawing: linetypes, text styles, dimension styles, layers (each
// table given its default entry when it comes out empty: linetype "Solid", text style "Standard",
// dimension style "Standard", layer "0"), blocks,
// then the entities (their progress to the display when one is given). ltScale receives the DXF
// linetype scale. 1 on success.
int ImportDxfDrawing(HDXFDRAWING drawing, CRBKCurves& target, bool replace, double* ltScale,
                     platform::IProgress* progress = nullptr);
