// The safe-height and depth check of the toolpath exports.
#include "cam/document/ExportSafety.h"

#include "cam/document/DocCamData.h"
#include "cam/document/ToolpathExportChoice.h"
#include "cam/toolpaths/Toolpath.h"
#include "drawing/model/CurveCamData.h"
#include "drawing/model/RBKCurves.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"

namespace {

// A length in the view's decimals.
std::string Length(double value, bool inch) { return platform::FormatC(inch ? "%.3f" : "%.1f", value); }

// The toolpaths of the list with the fault, one line each with its value.
std::string ListOf(const std::vector<SUnsafeToolpath>& unsafe, bool safeZ, bool inch) {
  std::string list;
  for (const SUnsafeToolpath& t : unsafe) {
    if (!(safeZ ? t.safeZBelowTop : t.depthBelowBottom)) continue;
    list += '\n';
    list += platform::FormatWithTexts(safeZ ? "ExportToolpathSafeZ" : "ExportToolpathDepth",
                                      {t.name, Length(safeZ ? t.safeZ : t.finalDepth, inch)});
  }
  return list;
}

// Whether an asked part of the toolpath can be computed: the others are left out anyway.
bool WritesAPart(const CDocCamData& doc, const CToolpathExportChoice& choice, const CToolpath& toolpath) {
  if (!doc.m_pDrawing) return false;
  const CRBKCurves& drawing = *doc.m_pDrawing;
  return (choice.m_bMain && toolpath.CheckComputable(drawing, false) == EToolpathPart::computable) ||
         (choice.m_bPreDrilling && toolpath.m_bPreDrillPlunges &&
          toolpath.CheckComputable(drawing, true) == EToolpathPart::computable);
}

}  // namespace

std::vector<SUnsafeToolpath> FindUnsafeToolpaths(const CDocCamData& doc,
                                                 const CToolpathExportChoice& choice) {
  std::vector<SUnsafeToolpath> out;
  const bool inch = doc.IsInch();
  const double thickness = InchToMmIf(GetStockThickness(doc), inch);
  const bool top = IsZOriginOnTop(doc.m_Size);
  ForEachTakenToolpath(doc, choice, [&](const CToolpath& toolpath, int) {
    if (!WritesAPart(doc, choice, toolpath)) return true;
    SUnsafeToolpath t;
    t.name = toolpath.m_strName;
    t.safeZBelowTop = !IsSafeZAboveStock(toolpath.m_dSafeZ, thickness, top);
    t.depthBelowBottom = !IsFinalDepthWithinStock(toolpath.m_dFinalDepth, thickness);
    t.safeZ = MmToInchIf(toolpath.m_dSafeZ, inch);
    t.finalDepth = MmToInchIf(toolpath.m_dFinalDepth, inch);
    if (t.safeZBelowTop || t.depthBelowBottom) out.push_back(t);
    return true;
  });
  return out;
}

bool ConfirmSafeToolpaths(const CDocCamData& doc, const CToolpathExportChoice& choice) {
  const std::vector<SUnsafeToolpath> unsafe = FindUnsafeToolpaths(doc, choice);
  const bool inch = doc.IsInch();
  if (const std::string low = ListOf(unsafe, true, inch); !low.empty()) {
    const double top = IsZOriginOnTop(doc.m_Size) ? 0.0 : GetStockThickness(doc);
    platform::MessageBox(platform::FormatWithTexts("ExportSafeZBelowStock", {Length(top, inch), low}),
                         platform::MsgIcon::Stop);
    return false;
  }
  const std::string deep = ListOf(unsafe, false, inch);
  return deep.empty() ||
         platform::MessageBox(
             platform::FormatWithTexts("ExportDepthBelowStock", {Length(GetStockThickness(doc), inch), deep}),
             platform::MsgIcon::Question, platform::MsgButtons::YesNo) == platform::IDYES;
}
