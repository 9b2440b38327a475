// The 3D DXF export of a CAM document's toolpaths: the move lists of the chosen toolpaths, each
// on a layer of its own, written as three-dimensional DXF entities.
#pragma once

#include <string>

class CDocCamData;
class CRBKCurves;
struct CToolpathExportChoice;

// Appends the move lists of the chosen toolpaths, in list order, to the drawing (which should
// have the document drawing's units): each toolpath follows on from the moves before it, on its
// layer "Id-<id>_<name>". A toolpath whose geometry cannot be computed adds no moves.
void BuildToolpathDxfDrawing(CDocCamData& doc, CRBKCurves& moves, const CToolpathExportChoice& choice);
// Writes the chosen toolpaths' moves into the DXF file under the wait cursor. 1 with message
// 64360 (information icon) once the file is written; 0 with message 64354 (stop icon) when not.
int ExportToolpathTo3dDxf(CDocCamData& doc, const std::string& path, const CToolpathExportChoice& choice);
