// The machining-code export of a CAM document.
#include "cam/document/MachiningCodeExport.h"

#include <vector>

#include "cam/document/DocCamData.h"
#include "cam/document/ExportSafety.h"
#include "cam/toolpaths/BridgePlacement.h"
#include "cam/toolpaths/MachiningCode.h"
#include "cam/toolpaths/PostProcessor.h"
#include "cam/toolpaths/Toolpath.h"
#include "drawing/model/RBKCurves.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"

namespace {

constexpr unsigned kIdsCannotCreate = 64354;
constexpr unsigned kIdsCreated = 64360;

// Why a part was left out, as the message says it.
const char* ReasonKey(EToolpathPart reason) {
  // A part that cuts nothing gets the general reason after the switch, as does a value without a
  // case of its own.
  switch (reason) {
    case EToolpathPart::badValues:
      return "MachiningCodeWhyValues";
    case EToolpathPart::noTool:
      return "MachiningCodeWhyTool";
    case EToolpathPart::tooManyPasses:
      return "MachiningCodeWhyPasses";
    case EToolpathPart::nothingToCut:
    case EToolpathPart::computable:
      break;
  }
  return "MachiningCodeWhyNothing";
}

}  // namespace

// The text is returned unchanged for an empty list, so callers can wrap any message without
// testing first. Otherwise each part adds a line made of its name and the reason in brackets,
// below a blank line and a heading.
std::string WithUncomputedParts(std::string text, const std::vector<SUncomputedPart>& parts) {
  if (parts.empty()) return text;
  std::string list;
  for (const SUncomputedPart& part : parts) {
    list += '\n';
    // FormatWithPath serves here to put the toolpath's name, not a file path, into the text.
    list += platform::FormatWithPath(
        part.preDrilling ? "MachiningCodePartPreDrilling" : "MachiningCodePartMain", part.toolpathName);
    list += " (" + platform::LoadString(ReasonKey(part.reason)) + ")";
  }
  return text + "\n\n" + platform::FormatWithPath("MachiningCodePartsNotComputed", list);
}

std::string WithUnplacedBridges(std::string text, const std::vector<SUnplacedBridge>& bridges) {
  if (bridges.empty()) return text;
  std::string list;
  for (const SUnplacedBridge& b : bridges) {
    list += '\n';
    // The entity id and the position, with three decimals whatever the unit, let the user find the
    // bridge in the drawing.
    list += platform::FormatWithTexts("MachiningCodeBridgeAt", {b.toolpathName, std::to_string(b.entityId),
                                                                platform::FormatC("%.3f", b.position.x),
                                                                platform::FormatC("%.3f", b.position.y)});
  }
  return text + "\n\n" + platform::FormatWithPath("MachiningCodeBridgesNotPlaced", list);
}

std::vector<SUnplacedBridge> UnplacedBridges(const CDocCamData& doc, const CToolpathExportChoice& choice) {
  std::vector<SUnplacedBridge> out;
  // The callback dereferences the drawing, so a document without one must leave here.
  if (!choice.m_bMain || !doc.m_pDrawing) return out;
  ForEachTakenToolpath(doc, choice, [&](const CToolpath& toolpath, int) {
    CollectUnplacedBridges(toolpath, *doc.m_pDrawing, &out);
    return true;
  });
  return out;
}

// The order matters: safety check, path computation, opening the output, material box, parts, END
// block, closing. The message is put together last, because it depends on whether closing
// succeeded.
int ExportToolpathsToCode(CDocCamData& doc, CCamPostProcessor& post, const std::string& path,
                          const CToolpathExportChoice& choice) {
  // Asked before anything is computed or opened, so a refusal leaves the output path untouched.
  if (!ConfirmSafeToolpaths(doc, choice)) return 0;
  doc.ComputeToolpaths(false);
  platform::WaitCursor wait;
  if (!post.OpenOutput(path)) return 0;
  CRBKCurves& drawing = doc.GetDrawing();
  const CExtents2D box = doc.GetExtents();
  const double thickness = GetStockThickness(doc);
  const bool top = IsZOriginOnTop(doc.m_Size);
  // With an 18 thick stock the box runs from -18 to 0 when the origin is on the top face, and from
  // 0 to 18 otherwise.
  const double zMin = top ? -thickness : 0.0;
  post.SetMaterialBox(box.left, box.bottom, box.right, box.top, zMin, zMin + thickness);
  const double zOffset = GetStockZOffset(doc);
  std::vector<SUncomputedPart> uncomputed;
  // The program begins with the first part written, whichever toolpath it belongs to.
  bool started = false;
  // The uncomputed list and the started flag are shared by all calls: the first gathers left-out
  // parts across toolpaths, the second carries over whether the program has begun. Returning true
  // keeps the walk going after a toolpath that wrote nothing.
  ForEachTakenToolpath(doc, choice, [&](const CToolpath& toolpath, int index) {
    WriteToolpathCode(toolpath, drawing, post, thickness, zOffset, index, choice.m_bPreDrilling,
                      choice.m_bMain, &uncomputed, &started);
    return true;
  });
  // Nothing could be cut: no file holding only the program's end.
  if (!started) {
    // The output is dropped before End() is reached, and the message still names the parts and why
    // they were left out.
    post.AbortOutput();
    platform::MessageBox(
        WithUncomputedParts(platform::FormatWithPath("MachiningCodeNothingWritten", path), uncomputed),
        platform::MsgIcon::Exclamation);
    return 0;
  }
  post.End();
  // The result of closing, not that of opening, decides between the created and the cannot-create
  // message, the icon and the return value.
  const bool written = post.CloseOutput();
  std::string text = platform::FormatWithPath(written ? kIdsCreated : kIdsCannotCreate, path);
  // A refused value is reported whether or not the file was written, since it can help to explain
  // a failure.
  if (!post.GetRefusedValue().empty())
    text += "\n\n" + platform::FormatWithPath("PostProcessorValueNotWritable", post.GetRefusedValue());
  // Bridges and zero feeds are mentioned just for a written file, as they describe the code in it.
  if (written) text = WithUnplacedBridges(text, UnplacedBridges(doc, choice));
  // A feed rate of 0 stalls the machine: the toolpaths whose code holds one are named.
  const std::vector<std::string>& zeroFeed = post.GetZeroFeedToolpaths();
  if (written && !zeroFeed.empty()) {
    std::string list;
    for (const std::string& name : zeroFeed) list += "\n" + name;
    text += "\n\n" + platform::FormatWithPath("PostProcessorZeroFeed", list);
  }
  // Failure takes the stop icon even when there are zero feeds; a written file with zero feeds
  // gets the warning icon. Left-out parts are appended in either case.
  platform::MessageBox(WithUncomputedParts(text, uncomputed), !written ? platform::MsgIcon::Stop
                                                              : zeroFeed.empty()
                                                                  ? platform::MsgIcon::Information
                                                                  : platform::MsgIcon::Exclamation);
  return written ? 1 : 0;
}
