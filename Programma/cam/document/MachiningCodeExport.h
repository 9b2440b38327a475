// The machining-code export of a CAM document: the chosen toolpaths and parts written through a
// loaded post processor into one program file.
#pragma once

#include <string>

class CCamPostProcessor;
class CDocCamData;
class CToolpath;

// Which toolpaths an export takes (the export dialogs' "Quali") and which part of each.
enum EToolpathChoice : int {
  kToolpathsAll = 0,
  kToolpathsEnabled = 1,
  kToolpathsSelected = 2,
};

struct SToolpathExportChoice {
  int which = kToolpathsEnabled;
  // The toolpath selected in the toolpath tree, for kToolpathsSelected.
  const CToolpath* selected = nullptr;
  bool preDrilling = true;
  bool main = true;
};

// True when the export takes the toolpath.
bool IsToolpathTaken(const SToolpathExportChoice& choice, const CToolpath& toolpath);

// True when the document's Z origin is the top face of the stock.
bool IsZOriginOnTop(const CDocCamData& doc);

// Computes the missing toolpath paths, opens the output (64354 and 0 when it cannot be created),
// sets the material box (the drawing's extents; z from -thickness to 0 with the origin on the top
// face, else from 0 to thickness), writes the taken toolpaths in list order and the END block and
// closes the file. 1 with 64360 when every line was written and the file put in place, else 0
// with 64354 (an existing file is then left as it was); parts whose moves could not be computed
// are named in that message. Runs under the wait cursor.
int ExportToolpathsToCode(CDocCamData& doc, CCamPostProcessor& post, const std::string& path,
                          const SToolpathExportChoice& choice);
