// The simulation of a CAM document's toolpaths: the package of the stock block, the chosen
// toolpaths' tool positions with their frames and the block molded by the main tools, handed to
// the external simulator.
#pragma once

#include "cam/document/ToolpathExportChoice.h"

class CDocCamData;
struct CExtents2D;
class CSimPackage;

struct CSimulationChoice : CToolpathExportChoice {
  // Grid cells per drawing unit of the molded block.
  double m_dResolution = 1.0;
  // Only the part of the stock shown in the view, when that differs from the whole.
  bool m_bShowOnlyVisible = false;
};

// The extents of the document's drawing and their part shown in the CAM view (the view's
// visible rectangle cut to them; the extents without a view). True when showing only the visible
// part is possible: it differs from the extents by more than 1e-7 in centre, width or height.
bool GetSimulationAreas(CDocCamData& doc, CExtents2D& extents, CExtents2D& visible);
// Fills the package: the header of the block rectangle (the visible part when chosen and
// possible, else the extents), the block grid at the resolution, the chosen toolpaths while each
// succeeds, and the frames.
void BuildSimPackage(CDocCamData& doc, const CSimulationChoice& choice, CSimPackage& package);
// Builds the package under the wait cursor and hands it to the simulator; the hand-off's result.
// False, and nothing handed off, when ConfirmSafeToolpaths refuses.
bool SimulateToolpaths(CDocCamData& doc, const CSimulationChoice& choice);
