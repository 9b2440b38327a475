// The machining-code export of a CAM document.
#include "cam/document/MachiningCodeExport.h"

#include <vector>

#include "cad/model/RBKCurves.h"
#include "cam/document/DocCamData.h"
#include "cam/toolpaths/MachiningCode.h"
#include "cam/toolpaths/PostProcessor.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"

namespace {

constexpr unsigned kIdsCannotCreate = 64354;
constexpr unsigned kIdsCreated = 64360;
// Stock spots 9 to 17 lie on the top face.
constexpr int kSpotsPerFace = 9;

// The message with the parts that were left out, when there are any.
std::string WithUncomputedParts(std::string text, const std::vector<SUncomputedPart>& parts) {
  if (parts.empty()) return text;
  std::string list;
  for (const SUncomputedPart& part : parts) {
    list += '\n';
    list += platform::FormatWithPath(part.preDrilling ? "MachiningCodePartPreDrilling" : "MachiningCodePartMain",
                                     part.toolpathName);
  }
  return text + "\n\n" + platform::FormatWithPath("MachiningCodePartsNotComputed", list);
}

}  // namespace

bool IsToolpathTaken(const SToolpathExportChoice& choice, const CToolpath& toolpath) {
  switch (choice.which) {
    case kToolpathsAll:
      return true;
    case kToolpathsEnabled:
      return toolpath.m_bEnabled != 0;
    case kToolpathsSelected:
      return choice.selected == &toolpath;
    default:
      return false;
  }
}

bool IsZOriginOnTop(const CDocCamData& doc) { return doc.m_Size.m_nOrigin / kSpotsPerFace == 1; }

int ExportToolpathsToCode(CDocCamData& doc, CCamPostProcessor& post, const std::string& path,
                          const SToolpathExportChoice& choice) {
  doc.ComputeToolpaths(false);
  platform::WaitCursor wait;
  if (!post.OpenOutput(path)) return 0;
  CRBKCurves& drawing = doc.GetDrawing();
  const CExtents2D box = doc.GetExtents();
  const double thickness = doc.m_Size.m_dThickness;
  const bool top = IsZOriginOnTop(doc);
  const double zMin = top ? -thickness : 0.0;
  post.SetMaterialBox(box.left, box.bottom, box.right, box.top, zMin, zMin + thickness);
  const double zOffset = top ? thickness : 0.0;
  std::vector<SUncomputedPart> uncomputed;
  int taken = 0;
  for (int i = 0; i < doc.m_Toolpaths.GetSize(); ++i) {
    const CToolpath& toolpath = *doc.m_Toolpaths.GetAt(i);
    if (!IsToolpathTaken(choice, toolpath)) continue;
    WriteToolpathCode(toolpath, drawing, post, thickness, zOffset, taken++, choice.preDrilling, choice.main,
                      &uncomputed);
  }
  post.End();
  const bool written = post.CloseOutput();
  const std::string text = platform::FormatWithPath(written ? kIdsCreated : kIdsCannotCreate, path);
  platform::MessageBox(WithUncomputedParts(text, uncomputed),
                       written ? platform::MsgIcon::Information : platform::MsgIcon::Stop);
  return written ? 1 : 0;
}
