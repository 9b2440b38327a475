// The machining-code export of a CAM document: the chosen toolpaths and parts written through a
// loaded post processor into one program file.
#pragma once

#include <string>
#include <vector>

#include "cam/document/ToolpathExportChoice.h"

class CCamPostProcessor;
class CDocCamData;
struct SUncomputedPart;
struct SUnplacedBridge;

// The export message with the toolpath parts that were left out, each named with its part and
// why, appended when there are any.
std::string WithUncomputedParts(std::string text, const std::vector<SUncomputedPart>& parts);
// The export message with the bridges that could not be placed (their tabs are cut away), each
// named with its toolpath, entity and position, appended when there are any.
std::string WithUnplacedBridges(std::string text, const std::vector<SUnplacedBridge>& bridges);
// The unplaced bridges of the toolpaths the choice takes, when it takes the main parts.
std::vector<SUnplacedBridge> UnplacedBridges(const CDocCamData& doc, const CToolpathExportChoice& choice);

// Computes the missing toolpath paths, opens the output (64354 and 0 when it cannot be created),
// sets the material box (the drawing's extents; z from -thickness to 0 with the origin on the top
// face, else from 0 to thickness), writes the taken toolpaths in list order and the END block and
// closes the file. 1 with 64360 when every line was written and the file put in place, else 0
// with 64354 (an existing file is then left as it was); parts whose moves could not be computed
// and bridges left unplaced are named in that message. When no part can be written at all, no
// file is made: 0 with a warning naming the parts. Runs under the wait cursor. Nothing is written,
// and 0 returned, when ConfirmSafeToolpaths refuses.
int ExportToolpathsToCode(CDocCamData& doc, CCamPostProcessor& post, const std::string& path,
                          const CToolpathExportChoice& choice);
