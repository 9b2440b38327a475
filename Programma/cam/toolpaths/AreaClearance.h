// Area clearance toolpaths (kind 2): the material inside a region is removed by parallel raster
// lines joined into zig-zags plus a finishing contour, or by rings parallel to the contour chained
// together; the curves go into the entity's main-path drawing with layer -id.
#pragma once

#include <cstdint>

class CCadEntity;
class CRBKCurves;
class CSegment2DArray;
class CToolpath;

// The distances of an area clearance in the drawing's units: W the main tool's cutting width at
// the final depth, D the allowance plus W / 2, P the tool's step-over, T the tolerance.
struct ClearanceDistances {
  double T = 0.0;
  double W = 0.0;
  double D = 0.0;
  double P = 0.0;
};
ClearanceDistances GetClearanceDistances(const CToolpath& toolpath, const CRBKCurves& drawing);

// Pattern 0: the region offset inward by P + D filled with raster lines at the toolpath's angle,
// P apart, joined into zig-zags, then the region offset inward by D as the finishing contour.
// Both offsets are fitted with arcs within T, never towards the region's boundary, unless the
// entity's own arc fitting is at least as fine. Only for a region with CAM data and a step-over
// above 1e-7; the kernel precision set for the region is put back afterwards.
void ComputeRasterClearance(CCadEntity& entity, const CToolpath& toolpath, const CRBKCurves& drawing);
// Other patterns: rings at D, D + P, D + 2P, ... inside the region, each chained to the next ring
// whose start lies within W of its end. Only for a region with CAM data and a step-over above
// 1e-7. The rings wait in a scratch list of their own, so the bridge-path drawing (bridge pieces
// of other toolpaths) is left as it was.
void ComputeRingClearance(CCadEntity& entity, const CToolpath& toolpath, const CRBKCurves& drawing);

// Straight segments covering the area bounded by the closed curves of the boundary, on lines at
// the angle (radians) spaced by the spacing, ordered across the area from one side to the other;
// each segment runs along the line's direction. A line crossing the boundary an odd number of
// times (a touched corner) is moved by 0.005 of the spacing both ways and tried again; a line that
// cannot be resolved is left out. Nothing for a spacing of at most 1e-7.
void RasterFill(const CRBKCurves& boundary, CSegment2DArray& out, double angle, double spacing);
// Joins the segments in order into zig-zag polylines of the drawing (layer given): a segment joins
// the polyline when one of its ends lies within `reach` of one of the polyline's ends.
void JoinZigZags(const CSegment2DArray& segments, CRBKCurves& target, double reach, int16_t layer);
// The rings of the region offset inward by `first`, then each result by `step` again and again,
// into the target with the layer: each result's contour as a closed polyline followed by its
// islands, then the rings inside that result. Nothing for a step of at most 1e-7.
void OffsetRings(const CCadEntity& region, CRBKCurves& target, double first, double step, int16_t layer);
// Moves the polylines of the scratch drawing into chains in the target (the scratch is emptied):
// each chain continues with the remaining polyline whose start is nearest its end, joined by a
// straight move, while that start lies within `reach`.
void ChainRings(CRBKCurves& scratch, CRBKCurves& target, double reach, int16_t layer);
