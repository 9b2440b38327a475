// The simulation command of a CAM document: the package's header, block, toolpaths and frames.
#include "cam/document/SimulateToolpaths.h"

#include <cmath>

#include "cam/document/DocCamData.h"
#include "cam/document/ExportSafety.h"
#include "cam/toolpaths/SimPackage.h"
#include "drawing/model/Extents2D.h"
#include "drawing/model/RBKCurves.h"
#include "platform/UserMessages.h"

namespace {

constexpr double kSameArea = 1e-7;

// Infinite or undefined distances count as different.
bool Differs(double a, double b) { return !(std::fabs(a - b) < kSameArea); }

}  // namespace

// Both areas start out equal, so without a view callback, or when it answers false, the result is
// false and visible holds the full extents.
bool GetSimulationAreas(CDocCamData& doc, CExtents2D& extents, CExtents2D& visible) {
  extents = doc.GetExtents();
  visible = extents;
  CExtents2D view;
  if (doc.m_fnViewRect && doc.m_fnViewRect(view)) visible.Intersect(view, extents);
  // Centre and size are both needed. For a drawing from 0 to 100 in x, a view from 20 to 80 keeps
  // the centre at 50 but narrows the width to 60, so it differs.
  const CPoint2D a = extents.GetCenter(), b = visible.GetCenter();
  return Differs(a.x, b.x) || Differs(a.y, b.y) || Differs(extents.Width(), visible.Width()) ||
         Differs(extents.Height(), visible.Height());
}

void BuildSimPackage(CDocCamData& doc, const CSimulationChoice& choice, CSimPackage& package) {
  // The paths must exist before the toolpaths are written into the package below.
  doc.ComputeToolpaths(false);
  CExtents2D extents, visible;
  const bool canShowVisible = GetSimulationAreas(doc, extents, visible);
  // A request for the visible part falls back to the extents when the two areas are the same.
  const CExtents2D rect = choice.m_bShowOnlyVisible && canShowVisible ? visible : extents;
  // The negated centre becomes the package's offset: a block from 0 to 100 by 0 to 50 gets -50 and
  // -25, which brings its middle to the origin.
  const CPoint2D centre = rect.GetCenter();
  const double thickness = GetStockThickness(doc);
  package.m_fBlockWidth = static_cast<float>(rect.Width());
  package.m_fBlockHeight = static_cast<float>(rect.Height());
  package.m_fThickness = static_cast<float>(thickness);
  package.m_fOffsetX = static_cast<float>(-centre.x);
  package.m_fOffsetY = static_cast<float>(-centre.y);
  package.m_fZOffset = static_cast<float>(GetStockZOffset(doc));
  package.m_Block.Init(rect, package.m_fThickness, choice.m_dResolution);
  const CRBKCurves& drawing = doc.GetDrawing();
  // Unlike the file exports, a toolpath that fails ends the walk. Those after it are left out, but
  // the frames are still computed for what the package holds.
  ForEachTakenToolpath(doc, choice, [&](const CToolpath& toolpath, int index) {
    return WriteToolpathSimulation(toolpath, drawing, package, thickness, index, choice.m_bPreDrilling,
                                   choice.m_bMain) != 0;
  });
  package.ComputeFrames(GetSimulationStep(drawing.IsInch()));
}

bool SimulateToolpaths(CDocCamData& doc, const CSimulationChoice& choice) {
  if (!ConfirmSafeToolpaths(doc, choice)) return false;
  CSimPackage package;
  {
    // The inner block ends the wait cursor before the package is sent.
    platform::WaitCursor wait;
    BuildSimPackage(doc, choice, package);
  }
  return package.Send();
}
