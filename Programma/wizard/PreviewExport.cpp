// Export copies of a previewed drawing.
#include "wizard/PreviewExport.h"

#include "documents/DocCadData.h"
#include "drawing/geometry/EntityExplode.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityKinds.h"
#include "drawing/model/RBKCurves.h"
#include "shell/RasterUnit.h"

namespace wizard {

// Null entries are passed over. A deleted smart shape counts because CopyForExport explodes by
// kind without looking at the deleted state.
bool HasDrawableEntity(const CRBKCurves& drawing) {
  for (int i = 0; i < drawing.GetSize(); ++i) {
    const CCadEntity* e = drawing.GetAt(i);
    if (e && (!e->IsDeleted() || e->GetType() == KIND_SMART_SHAPE)) return true;
  }
  return false;
}

void CopyForExport(CDocCadData& source, CDocCadData& target, bool inches) {
  if (!source.m_pDrawing) return;
  target.AttachDrawing(std::string(), nullptr);
  CRBKCurves& drawing = target.GetDrawing();
  drawing.Append(*source.m_pDrawing, false, nullptr, false);
  // The size is read again on each pass, so any entities that Explode adds at the end are visited
  // too, and a smart shape among them is exploded in turn.
  for (int i = 0; i < drawing.GetSize(); ++i) {
    CCadEntity* e = drawing.GetAt(i);
    if (e && e->GetType() == KIND_SMART_SHAPE) Explode(*e, &drawing);
  }
  // Scaling comes before the extents are computed, so these are in inches as well: 254 mm becomes
  // 10.
  if (inches) {
    drawing.ScaleAll(CPoint2D(0, 0), CRasterUnit::kInchesPerMm);
    drawing.SetUnits("inch", "in", CRasterUnit::kMmPerInch);
  }
  drawing.RecalcExtents(false);
  drawing.GetExtents(target.m_rcExtents, false);
}

// Without a drawable entity the document itself is the model and its extents are overwritten for
// the save; they are put back whether or not Save succeeds.
int SaveShownDrawing(CDocCadData& document, const std::string& path, bool inches) {
  CDocCadData copy;
  CDocCadData* model = &document;
  if (document.m_pDrawing && HasDrawableEntity(*document.m_pDrawing)) {
    CopyForExport(document, copy, inches);
    model = &copy;
  }
  // The shown document keeps its own extents record: only the file gets the recomputed one.
  const CExtents2D kept = document.m_rcExtents;
  model->m_rcExtents = model->GetExtents();
  const int saved = model->Save(path, false);
  document.m_rcExtents = kept;
  return saved;
}

}  // namespace wizard
