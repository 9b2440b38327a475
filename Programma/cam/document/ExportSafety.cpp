// The safe-height and depth check of the toolpath exports.
#include "cam/document/ExportSafety.h"

#include <algorithm>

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

// One line per rapid-move fault of the toolpaths, with its value.
std::string RapidFaults(const std::vector<SUnsafeToolpath>& unsafe, bool inch) {
  // Each fault line begins with its own newline, so the list can follow the message heading
  // directly. It stays empty when the toolpaths have depth faults alone, and ConfirmSafeToolpaths
  // relies on that to tell a refusal from a question.
  std::string list;
  for (const SUnsafeToolpath& t : unsafe) {
    // Pairs each flag with its text key and value, so a toolpath with several faults gets several
    // lines, in the order safe Z, home Z, plunge clearance, drill clearance.
    const struct {
      bool fault;
      const char* key;
      double value;
    } faults[] = {{t.safeZBelowTop, "ExportToolpathSafeZ", t.safeZ},
                  {t.homeZBelowTop, "ExportToolpathHomeZ", t.homeZ},
                  {t.plungeClearanceNegative, "ExportToolpathPlungeClearance", t.plungeClearance},
                  {t.drillClearanceNegative, "ExportToolpathDrillClearance", t.drillClearance}};
    for (const auto& f : faults)
      if (f.fault) list += '\n' + platform::FormatWithTexts(f.key, {t.name, Length(f.value, inch)});
  }
  return list;
}

// The toolpaths that cut below the stock's bottom, one line each with the final depth.
std::string DepthFaults(const std::vector<SUnsafeToolpath>& unsafe, bool inch) {
  std::string list;
  for (const SUnsafeToolpath& t : unsafe)
    if (t.depthBelowBottom)
      list += '\n' + platform::FormatWithTexts("ExportToolpathDepth", {t.name, Length(t.finalDepth, inch)});
  return list;
}

// Whether an asked part of the toolpath can be computed: the others are left out anyway.
bool WritesPart(const CDocCamData& doc, const CToolpath& toolpath, bool preDrilling) {
  // Without a drawing no part counts as written, so no toolpath is flagged.
  return doc.m_pDrawing &&
         toolpath.CheckComputable(*doc.m_pDrawing, preDrilling) == EToolpathPart::computable;
}

}  // namespace

std::vector<SUnsafeToolpath> FindUnsafeToolpaths(const CDocCamData& doc,
                                                 const CToolpathExportChoice& choice) {
  std::vector<SUnsafeToolpath> out;
  const bool inch = doc.IsInch();
  // Toolpath heights are kept in millimetres while the thickness is in drawing units, so it is
  // converted before comparing: a 0.5 inch stock is checked as 12.7.
  const double thickness = InchToMmIf(GetStockThickness(doc), inch);
  const bool top = IsZOriginOnTop(doc.m_Size);
  ForEachTakenToolpath(doc, choice, [&](const CToolpath& toolpath, int) {
    const bool main = choice.m_bMain && WritesPart(doc, toolpath, false);
    const bool preDrilling =
        choice.m_bPreDrilling && toolpath.m_bPreDrillPlunges && WritesPart(doc, toolpath, true);
    // A toolpath that would write neither part is not judged, so its bad heights cannot block the
    // export of the others.
    if (!main && !preDrilling) return true;
    SUnsafeToolpath t;
    t.name = toolpath.m_strName;
    // Safe Z must be clear of the top, while home Z may touch it. With an 18 mm stock and the
    // origin at the bottom, a safe Z of 18 is a fault but a home Z of 18 is not.
    t.safeZBelowTop = !IsSafeZAboveStock(toolpath.m_dSafeZ, thickness, top);
    t.homeZBelowTop = !IsHomeZAboveStock(toolpath.m_dHomeZ, thickness, top);
    // A clearance is judged just for the part that uses it: plunge clearance for pre-drilling,
    // drill clearance for the main part of a drilling toolpath. Zero passes.
    t.plungeClearanceNegative = preDrilling && !IsClearanceAboveStock(toolpath.m_dPlungeClearance);
    t.drillClearanceNegative =
        main && toolpath.m_nKind == kToolpathDrilling && !IsClearanceAboveStock(toolpath.m_dDrillClearance);
    // The final depth is a positive distance down from the top, so the Z origin plays no role: in
    // an 18 mm stock 18 passes and 18.5 is flagged.
    t.depthBelowBottom = !IsFinalDepthWithinStock(toolpath.m_dFinalDepth, thickness);
    // From here the values are turned back into drawing units, because they serve the messages and
    // no further check.
    t.safeZ = MmToInchIf(toolpath.m_dSafeZ, inch);
    t.homeZ = MmToInchIf(toolpath.m_dHomeZ, inch);
    t.plungeClearance = MmToInchIf(toolpath.m_dPlungeClearance, inch);
    t.drillClearance = MmToInchIf(toolpath.m_dDrillClearance, inch);
    t.finalDepth = MmToInchIf(toolpath.m_dFinalDepth, inch);
    if (t.RapidsIntoStock() || t.depthBelowBottom) out.push_back(t);
    return true;
  });
  return out;
}

bool ConfirmSafeToolpaths(const CDocCamData& doc, const CToolpathExportChoice& choice) {
  const std::vector<SUnsafeToolpath> unsafe = FindUnsafeToolpaths(doc, choice);
  const bool inch = doc.IsInch();
  // Rapid faults come first and end the export without a choice; the depth question is reached
  // when there are none.
  if (const std::string rapids = RapidFaults(unsafe, inch); !rapids.empty()) {
    const double top = IsZOriginOnTop(doc.m_Size) ? 0.0 : GetStockThickness(doc);
    // Toolpaths with a depth fault alone are also in the list and pass this test, so they do not
    // force the general message.
    const bool onlySafeZ = std::all_of(unsafe.begin(), unsafe.end(), [](const SUnsafeToolpath& t) {
      return !t.homeZBelowTop && !t.plungeClearanceNegative && !t.drillClearanceNegative;
    });
    platform::MessageBox(
        platform::FormatWithTexts(onlySafeZ ? "ExportSafeZBelowStock" : "ExportRapidIntoStock",
                                  {Length(top, inch), rapids}),
        platform::MsgIcon::Stop);
    return false;
  }
  const std::string deep = DepthFaults(unsafe, inch);
  // With no deep toolpath the box is never shown. Any answer other than Yes stops the export.
  return deep.empty() ||
         platform::MessageBox(
             platform::FormatWithTexts("ExportDepthBelowStock", {Length(GetStockThickness(doc), inch), deep}),
             platform::MsgIcon::Question, platform::MsgButtons::YesNo) == platform::IDYES;
}
