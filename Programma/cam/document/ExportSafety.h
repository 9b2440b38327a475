// The check every toolpath export makes before it writes: a safe or home Z below the stock's top
// or a negative clearance would move the tool rapidly into the material, a final depth below its
// bottom cuts past the stock.
#pragma once

#include <string>
#include <vector>

class CDocCamData;
struct CToolpathExportChoice;

struct SUnsafeToolpath {
  std::string name;
  // The safe Z lies below the stock's top.
  bool safeZBelowTop = false;
  // The home Z lies below the stock's top: the moves home and the first move start in it.
  bool homeZBelowTop = false;
  // A clearance of a written part is negative: the rapid down to it runs below the stock's top.
  bool plungeClearanceNegative = false;
  bool drillClearanceNegative = false;
  // The final depth lies below the stock's bottom.
  bool depthBelowBottom = false;
  // Safe Z, home Z, the clearances and the final depth in drawing units.
  double safeZ = 0.0;
  double homeZ = 0.0;
  double plungeClearance = 0.0;
  double drillClearance = 0.0;
  double finalDepth = 0.0;

  // A rapid move of the toolpath would run into the material.
  bool RapidsIntoStock() const {
    return safeZBelowTop || homeZBelowTop || plungeClearanceNegative || drillClearanceNegative;
  }
};

// The toolpaths the choice takes that are unsafe with the document's stock, in list order.
std::vector<SUnsafeToolpath> FindUnsafeToolpaths(const CDocCamData& doc, const CToolpathExportChoice& choice);
// Whether the export may write: a rapid move into the material (safe or home Z below the stock's
// top, a negative clearance) refuses it with a message naming the toolpaths and their values; a
// final depth below the stock's bottom asks, naming them, whether to go on.
bool ConfirmSafeToolpaths(const CDocCamData& doc, const CToolpathExportChoice& choice);
