// The drawing a preview shows, written out: as "Picture.ts1" through the save dialog or as a
// hand-off file for the sibling CAD program. The shown document is never changed.
#pragma once

#include <string>

class CDocCadData;
class CRBKCurves;

namespace wizard {

// A live entity, or a smart shape (kind 11) whatever its state.
bool HasDrawableEntity(const CRBKCurves& drawing);
// The target takes a new drawing with copies of every source entity; smart shapes are exploded;
// in inches everything is scaled about (0, 0) by 1/25.4 and the units become "inch", "in", 25.4.
// The recomputed extents become the target's model extents. Nothing without a source drawing.
void CopyForExport(CDocCadData& source, CDocCadData& target, bool inches);
// Saves what the preview shows to path, unpacked: the export copy when the drawing has a drawable
// entity, else the document itself. The model's extents are stored first. 1 when saved.
int SaveShownDrawing(CDocCadData& document, const std::string& path, bool inches);

}  // namespace wizard
