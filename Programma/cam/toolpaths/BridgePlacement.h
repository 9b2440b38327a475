// Bridges meeting the geometry: placing them on a toolpath's generated curves, taking them in
// order along one curve, and adding, finding and moving the bridges of a region at a point.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "drawing/model/Point2D.h"

class CBridge;
class CBridgeArray;
class CCadEntity;
class CRBKCurves;
class CToolpath;

// A bridge that its toolpath could not place: its tab is not kept.
struct SUnplacedBridge {
  std::string toolpathName;
  int32_t entityId = 0;
  CPoint2D position;
};

// Places the bridge of the entity on the nearest main-path curve of the toolpath (layer
// -toolpathId) within the search distance d: projection, curve id, span and parameter; placed
// when the projection lies nearer than 1.2 d. A projection nearer the curve's start than its half
// gap g = L / 2 + clearance (the tool's half width) is shifted to g along the curve from the
// start (from the end when it lies in the curve's second half), so its gap does not straddle the
// seam.
void PlaceOnToolpath(CBridge& bridge, const CCadEntity& entity, double d, int toolpathId,
                     double clearance = 0.0);
// Every bridge of the list in order.
void PlaceOnToolpath(CBridgeArray& bridges, const CCadEntity& entity, double d, int toolpathId,
                     double clearance = 0.0);
// Places the bridges (the entity's own list or a copy of it) on the toolpath's own generated
// curves with its search distance and clearance, from a clean start: nothing another toolpath's
// placement left counts, so every toolpath of an entity gets the placement its own curves give.
void PlaceForToolpath(CBridgeArray& bridges, const CCadEntity& entity, const CToolpath& toolpath,
                      const CRBKCurves& drawing);
// The placed, not yet consumed bridge of the curve with the smallest parameter (ties to the lower
// index), now consumed; null when none is left.
CBridge* TakeNextOnCurve(CBridgeArray& bridges, int32_t curveId);
// Appends the bridges of a profiling toolpath's items that its bridge paths are computed without
// (left unplaced by the toolpath's own placement), in item and list order.
void CollectUnplacedBridges(const CToolpath& toolpath, const CRBKCurves& drawing,
                            std::vector<SUnplacedBridge>* out);

// A bridge of length L on the contour of the region nearest to the point (the outer contour or an
// island), the list height becoming H. 1 when added; 0 for an entity that is not a region with
// region and CAM data, or when the point cannot be projected.
int AddRegionBridge(CCadEntity& region, CPoint2D point, double L, double H);
// The nearest bridge of a region with region and CAM data (CBridgeArray::FindNearest), else -1.
int FindRegionBridge(CCadEntity& region, CPoint2D point, double maxDistance, bool select);
// Moves the bridge at the index to the point projected on the nearest contour, recording that
// contour's island index and unplacing it. 1 when moved.
int MoveRegionBridge(CCadEntity& region, CPoint2D point, int index);
