// The check every toolpath export makes before it writes: a safe Z below the stock's top would
// move the tool rapidly through the material, a final depth below its bottom cuts past the stock.
#pragma once

#include <string>
#include <vector>

class CDocCamData;
struct CToolpathExportChoice;

struct SUnsafeToolpath {
  std::string name;
  // The safe Z lies below the stock's top.
  bool safeZBelowTop = false;
  // The final depth lies below the stock's bottom.
  bool depthBelowBottom = false;
  // Safe Z and final depth in drawing units.
  double safeZ = 0.0;
  double finalDepth = 0.0;
};

// The toolpaths the choice takes that are unsafe with the document's stock, in list order.
std::vector<SUnsafeToolpath> FindUnsafeToolpaths(const CDocCamData& doc, const CToolpathExportChoice& choice);
// Whether the export may write: a safe Z below the stock's top refuses it with a message naming
// the toolpaths; a final depth below the stock's bottom asks, naming them, whether to go on.
bool ConfirmSafeToolpaths(const CDocCamData& doc, const CToolpathExportChoice& choice);
