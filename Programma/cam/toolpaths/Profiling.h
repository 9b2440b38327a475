// Profiling toolpaths (kind 1): the offset curves around a region, the pieces left between its
// bridges and the pre-drilling points of the plunges, written into the entity's generated-path
// drawings with layer -id. A main-path curve's colour holds its index in the offset result, and
// the bridge pieces cut from it carry the same colour.
#pragma once

#include <cstdint>

#include "drawing/model/Point2D.h"

class CCadEntity;
class CCurveCamData;
class CRBKCurves;
class CToolpath;

// The layer of a toolpath's generated curves: minus its id, as a 16-bit value.
int16_t LayerOf(const CToolpath& toolpath);
// Whether generated curves are fitted with arcs within T: T above 1e-7 and the entity's own arc
// fitting off or coarser than T.
bool NeedsArcFit(const CCurveCamData& cam, double T);
// Whether the entity's paths of the toolpath are cut with tabs: it has bridge pieces, or bridges
// and main-path curves (every curve then lies wholly within its bridges' gaps and keeps its tabs).
bool IsBridgedProfile(const CCurveCamData& cam, int toolpathId);
bool IsBridgedProfile(const CCadEntity& entity, int toolpathId);
// Appends a drilling point entity (point kind 0, sub-kind 0, value 5.0, no label) on the layer.
void AddDrillPoint(CRBKCurves& target, CPoint2D at, int16_t layer);

// The distances of a toolpath in the drawing's units: T its tolerance, W the main tool's cutting
// width at the final depth, D the offset (allowance plus a tenth of "TollUnits", plus W / 2).
struct ProfilingDistances {
  double T = 0.0;
  double W = 0.0;
  double D = 0.0;
};
ProfilingDistances GetProfilingDistances(const CToolpath& toolpath, const CRBKCurves& drawing);

// For a region with CAM data: the region offset by D as closed polylines (islands, then the
// contour of each result), arcs fitted within T unless the entity's own arc fitting is at least as
// fine, starts aligned with the source's, each curve running the way its source runs. Any other
// entity gets no curves. A fit never moves a path towards the part: when fitting at D would, the
// offset by D + T / 2 is fitted within T / 4 instead, and when that moves a path inward of the
// offset by D too, the curves concerned stay unfitted.
void ComputeProfilingPaths(CCadEntity& entity, const CToolpath& toolpath, const CRBKCurves& drawing);
// The region offset by d (positive outward; inward the contours shrink and the islands grow) as
// closed polylines into the emptied list, fitted with arcs within T when T > 1e-7. A fit never
// moves a path towards the region's boundary: when fitting at d would, the offset by d plus T / 2
// away from the boundary is fitted within T / 4 instead, and when that moves a path too, the
// curves concerned stay unfitted. False when the offset left nothing.
bool OffsetFittedAwayFromPart(const CCadEntity& region, CRBKCurves& list, double d, double T);
// Sorts the closed polylines of the list by area (the contour's offset last) and restarts the
// contour's curve and each island's curve at their vertex nearest to the source's start when
// their start lies at least M from it.
void AlignPathStarts(const CCadEntity& region, CRBKCurves& list, double M);
// For a region with CAM data and bridges: each main-path curve cut open at its bridges, the gap at
// a bridge its length plus W centred on the bridge's place; a curve without a bridge copied whole.
// A curve whose gaps leave no piece gets none: it is all tab.
// On a closed curve the gaps are cyclic: one over the seam trims the curve's end and its start,
// and the free stretch over the seam is split there (the head first, the tail last).
void ComputeBridgePaths(CCadEntity& entity, const CToolpath& toolpath, const CRBKCurves& drawing);
// The pre-drilling points of a profile: at the start of each main-path curve when the cut goes
// deeper than the bridges, and at the start of its first bridge piece (of every piece with the
// bridge-plunge switch); none on a curve without pieces, all of which is tab. Without bridges
// ComputePreDrillPoints.
void ComputeProfilingPreDrill(CCadEntity& entity, const CToolpath& toolpath, const CRBKCurves& drawing);
// With the pre-drill switch: a point at the start of every main-path curve of the toolpath.
void ComputePreDrillPoints(CCadEntity& entity, const CToolpath& toolpath, const CRBKCurves& drawing);
