// The 3D DXF export of toolpaths through a temporary drawing of their moves.
#include "cam/document/ToolpathDxfExport.h"

#include "cam/document/DocCamData.h"
#include "cam/document/ExportSafety.h"
#include "cam/document/MachiningCodeExport.h"
#include "cam/document/ToolpathExportChoice.h"
#include "cam/toolpaths/BridgePlacement.h"
#include "cam/toolpaths/MachiningCode.h"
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

void BuildToolpathDxfDrawing(CDocCamData& doc, CRBKCurves& moves, const CToolpathExportChoice& choice,
                             std::vector<SUncomputedPart>* uncomputed) {
  // Brings the paths up to date before they are checked and turned into moves.
  doc.ComputeToolpaths(false);
  const CRBKCurves& drawing = doc.GetDrawing();
  const double thickness = GetStockThickness(doc), zOffset = GetStockZOffset(doc);
  ForEachTakenToolpath(doc, choice, [&](const CToolpath& toolpath, int index) {
    // Collected per toolpath, so one toolpath's failure does not discard the moves of another.
    std::vector<SUncomputedPart> left;
    const bool preDrilling = choice.m_bPreDrilling && toolpath.m_bPreDrillPlunges;
    for (const bool part : {true, false}) {
      // The flag part is true for pre-drilling and false for the main part. Parts not asked for
      // are skipped, so they can neither fail nor be reported.
      if (part ? !preDrilling : !choice.m_bMain) continue;
      const EToolpathPart status = toolpath.CheckComputable(drawing, part);
      if (status != EToolpathPart::computable) left.push_back({toolpath.m_strName, part, status});
    }
    // Marks where this toolpath's moves begin, both for the search for a cutting move and for
    // taking them back.
    const int before = moves.GetSize();
    // Moves are computed once all asked parts have passed. If none of them cuts, a single entry is
    // made, named as the main part when that was asked for and as pre-drilling otherwise.
    if (left.empty() && (!toolpath.ComputeToolpathGeometry(drawing, moves, thickness, zOffset, index,
                                                           choice.m_bPreDrilling, choice.m_bMain) ||
                         !HasCuttingMove(moves, before)))
      left.push_back({toolpath.m_strName, !choice.m_bMain, EToolpathPart::nothingToCut});
    // A toolpath with a part left out adds no moves at all.
    if (!left.empty()) {
      while (moves.GetSize() > before) moves.RemoveLast();
      if (uncomputed) uncomputed->insert(uncomputed->end(), left.begin(), left.end());
    }
    return true;
  });
}

int ExportToolpathTo3dDxf(CDocCamData& doc, const std::string& path, const CToolpathExportChoice& choice) {
  if (!ConfirmSafeToolpaths(doc, choice)) return 0;
  int written = 0;
  std::vector<SUncomputedPart> uncomputed;
  {
    platform::WaitCursor wait;
    const CRBKCurves& drawing = doc.GetDrawing();
    CRBKCurves moves;
    // The temporary drawing takes over the document's units and scale before it is filled, because
    // the moves are added in drawing units.
    moves.SetUnits(drawing.m_strUnitName, drawing.m_strUnitAbbrev, drawing.m_dMmPerUnit);
    moves.m_dScale = drawing.m_dScale;
    BuildToolpathDxfDrawing(doc, moves, choice, &uncomputed);
    CRenderContext ctx;
    ctx.SetDrawingTables(moves, nullptr, nullptr, nullptr);
    // The result outlives this block, while the temporary drawing and the wait cursor end with it,
    // before a message box appears.
    written = ExportDrawingToDxf(moves, path, ctx);
  }
  if (written)
    platform::MessageBox(
        WithUncomputedParts(WithUnplacedBridges(platform::FormatWithPath(kIdsFileCreated, path),
                                                UnplacedBridges(doc, choice)),
                            uncomputed),
        platform::MsgIcon::Information);
  else
    platform::MessageBox(platform::FormatWithPath(kIdsCannotCreateFile, path), platform::MsgIcon::Stop);
  // Reduces the exporter's result to the 1 or 0 that callers are promised.
  return written ? 1 : 0;
}
