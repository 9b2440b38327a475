// The machining-code export of a CAM document: the chosen toolpaths and parts written through a
// loaded post processor into one program file.
#pragma once

#include <string>
#include <vector>

#include "cam/document/ToolpathExportChoice.h"

class CCamPostProcessor;
struct SUncomputedPart;

// The export message with the toolpath parts that were left out, each named with its part and
// why, appended when there are any.
std::string WithUncomputedParts(std::string text, const std::vector<SUncomputedPart>& parts);

// Computes the missing toolpath paths, opens the output (64354 and 0 when it cannot be created),
// sets the material box (the drawing's extents; z from -thickness to 0 with the origin on the top
// face, else from 0 to thickness), writes the taken toolpaths in list order and the END block and
// closes the file. 1 with 64360 when every line was written and the file put in place, else 0
// with 64354 (an existing file is then left as it was); parts whose moves could not be computed
// are named in that message. Runs under the wait cursor.
int ExportToolpathsToCode(CDocCamData& doc, CCamPostProcessor& post, const std::string& path,
                          const CToolpathExportChoice& choice);
