// The 3D DXF export of a CAM document's toolpaths: the move lists of the chosen toolpaths, each
// on a layer of its own, written as three-dimensional DXF entities.
#pragma once

#include <string>
#include <vector>

class CDocCamData;
class CRBKCurves;
struct CToolpathExportChoice;
struct SUncomputedPart;

// Appends the move lists of the chosen toolpaths, in list order, to the drawing (which should
// have the document drawing's units): each toolpath follows on from the moves before it, on its
// layer "Id-<id>_<name>". A toolpath with an asked part that cannot be computed (bad values, a
// tool that cannot cut, too many passes) or that cuts nothing adds no moves; its parts are
// appended to uncomputed with the reason.
void BuildToolpathDxfDrawing(CDocCamData& doc, CRBKCurves& moves, const CToolpathExportChoice& choice,
                             std::vector<SUncomputedPart>* uncomputed = nullptr);
// Writes the chosen toolpaths' moves into the DXF file under the wait cursor. 1 with message
// 64360 (information icon) once the file is written; 0 with message 64354 (stop icon) when not.
// Toolpath parts left out are named in the message. Nothing is written, and 0 returned, when
// ConfirmSafeToolpaths refuses.
int ExportToolpathTo3dDxf(CDocCamData& doc, const std::string& path, const CToolpathExportChoice& choice);
