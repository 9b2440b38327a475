// What an export of a CAM document's toolpaths takes (all, the enabled ones or the one selected in
// the toolpath tree; pre-drilling and/or main parts) and the stock values every export uses.
#pragma once

#include <cstdint>

#include "cam/document/DocCamData.h"
#include "cam/toolpaths/Toolpath.h"
#include "drawing/tables/CadBoxRecord.h"

struct CToolpathExportChoice {
  // "All the Toolpaths included in this Cam project", "Only enabled Toolpaths", "Only the
  // selected Toolpath".
  enum Which : int { kAll = 0, kEnabled = 1, kSelected = 2 };

  int m_nWhich = kEnabled;
  // The id of the toolpath selected in the toolpath tree; -1 none.
  int32_t m_nSelectedId = -1;
  bool m_bPreDrilling = true;
  bool m_bMain = true;

  bool Takes(const CToolpath& toolpath) const {
    switch (m_nWhich) {
      case kAll:
        return true;
      case kEnabled:
        return toolpath.m_bEnabled != 0;
      case kSelected:
        return toolpath.m_nId == m_nSelectedId;
      default:
        return false;
    }
  }
};

// The job origin spots 9 to 17 lie on the stock's top face.
inline bool IsZOriginOnTop(const CCadSizeRecord& size) { return size.m_nOrigin >= 9; }
// Drawing units.
inline double GetStockThickness(const CDocCamData& doc) { return doc.m_Size.m_dThickness; }
// The height that move depths are measured from: the stock thickness when the Z origin is on the
// stock's top face, else 0 (its bottom face).
inline double GetStockZOffset(const CDocCamData& doc) {
  return IsZOriginOnTop(doc.m_Size) ? GetStockThickness(doc) : 0.0;
}

// Whether a safe Z lies above the stock's top: with the origin on the top face it is above 0,
// else above the thickness (millimetres).
inline bool IsSafeZAboveStock(double safeZ, double thickness, bool originOnTop) {
  return !((originOnTop ? safeZ : safeZ - thickness) < 1e-7);
}
// Whether a home Z keeps the tool out of the material: the tool only goes straight up or down at
// that height, so the stock's top itself is allowed (millimetres).
inline bool IsHomeZAboveStock(double homeZ, double thickness, bool originOnTop) {
  return !((originOnTop ? homeZ : homeZ - thickness) < -1e-7);
}
// Whether a clearance over the stock's top (where a rapid move down ends) keeps that move out of
// the material.
inline bool IsClearanceAboveStock(double clearance) { return !(clearance < 0.0); }
// Whether a final depth stays within the stock's thickness (millimetres).
inline bool IsFinalDepthWithinStock(double finalDepth, double thickness) {
  return !(thickness + 1e-7 < finalDepth);
}

// Calls take(toolpath, index) for each toolpath the choice takes, in list order, index counting
// the toolpaths taken before it, while take answers true.
template <class Take>
void ForEachTakenToolpath(const CDocCamData& doc, const CToolpathExportChoice& choice, Take&& take) {
  int index = 0;
  for (int i = 0; i < doc.m_Toolpaths.GetSize(); ++i) {
    const CToolpath* toolpath = doc.m_Toolpaths.GetAt(i);
    if (!toolpath || !choice.Takes(*toolpath)) continue;
    if (!take(*toolpath, index++)) return;
  }
}
