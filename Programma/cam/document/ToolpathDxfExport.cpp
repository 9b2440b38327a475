// The 3D DXF export of toolpaths through a temporary drawing of their moves.
#include "cam/document/ToolpathDxfExport.h"

#include "cam/document/DocCamData.h"
#include "cam/document/ToolpathExportChoice.h"
#include "cam/toolpaths/Toolpath.h"
#include "cam/toolpaths/ToolpathGeometry.h"
#include "documents/DxfExport.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"

namespace {

constexpr unsigned kIdsCannotCreateFile = 64354;
constexpr unsigned kIdsFileCreated = 64360;

}  // namespace

void BuildToolpathDxfDrawing(CDocCamData& doc, CRBKCurves& moves, const CToolpathExportChoice& choice) {
  doc.ComputeToolpaths(false);
  const CRBKCurves& drawing = doc.GetDrawing();
  const double thickness = GetStockThickness(doc), zOffset = GetStockZOffset(doc);
  ForEachTakenToolpath(doc, choice, [&](const CToolpath& toolpath, int index) {
    // A toolpath with an asked part that cannot be computed, or that cuts nothing, adds no moves.
    const bool preDrilling = choice.m_bPreDrilling && toolpath.m_bPreDrillPlunges;
    if ((preDrilling && toolpath.CheckComputable(drawing, true) != EToolpathPart::computable) ||
        (choice.m_bMain && toolpath.CheckComputable(drawing, false) != EToolpathPart::computable))
      return true;
    const int before = moves.GetSize();
    if (!toolpath.ComputeToolpathGeometry(drawing, moves, thickness, zOffset, index, choice.m_bPreDrilling,
                                          choice.m_bMain) ||
        !HasCuttingMove(moves, before)) {
      while (moves.GetSize() > before) moves.RemoveLast();
    }
    return true;
  });
}

int ExportToolpathTo3dDxf(CDocCamData& doc, const std::string& path, const CToolpathExportChoice& choice) {
  int written = 0;
  {
    platform::WaitCursor wait;
    const CRBKCurves& drawing = doc.GetDrawing();
    CRBKCurves moves;
    moves.SetUnits(drawing.m_strUnitName, drawing.m_strUnitAbbrev, drawing.m_dMmPerUnit);
    moves.m_dScale = drawing.m_dScale;
    BuildToolpathDxfDrawing(doc, moves, choice);
    CRenderContext ctx;
    ctx.SetDrawingTables(moves, nullptr, nullptr, nullptr);
    written = ExportDrawingToDxf(moves, path, ctx);
  }
  if (written)
    platform::MessageBox(platform::FormatWithPath(kIdsFileCreated, path), platform::MsgIcon::Information);
  else
    platform::MessageBox(platform::FormatWithPath(kIdsCannotCreateFile, path), platform::MsgIcon::Stop);
  return written ? 1 : 0;
}
