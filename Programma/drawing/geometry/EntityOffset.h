// Offsets of curves, polylines and regions through the kernel, with the repair passes, the
// resolution ladder and the acceptance test that make the kernel's offsets dependable. Results are
// new entities appended to an entity list. Every offset sets the kernel precision it needs and
// restores exactly what it found.
// A distance that is not finite is refused: false (null, 0), the target untouched.
#pragma once

#include "kernel/GkOwners.h"

class CCadEntity;
class CRBKCurves;
struct GkEdge;
struct GkList;
struct GkRegion;

// Profile-family offset of a line, construction line, ray, arc, polyline, spline, ellipse,
// elliptical arc, smart shape, circle (positive d enlarges it) or region (positive d shrinks it);
// the target is emptied first when clear is set. True when anything was appended.
bool OffsetEntity(const CCadEntity& e, CRBKCurves& target, double d, bool clear);
// The same, but curves are offset segment by segment keeping the longest piece, and a region
// boundary by boundary (islands the opposite way when they run the same way round as the contour).
bool OffsetCurve(const CCadEntity& e, CRBKCurves& target, double d, bool clear);
// Kernel profile offset of one polyline path of the entity (positive d right of travel), with the
// repair passes and resolutions tried in turn while the kernel returns nothing. False for a path
// that is not a polyline with a segment, an entity smaller than the curve tolerance both ways, or
// when no profile came out.
bool OffsetPolyline(const CCadEntity& e, CRBKCurves& target, double d, GkEdge* path);
// Edge-by-edge offset of the polyline path; the target gains the longest piece. False only for a
// path that is not a polyline with at least one segment.
bool OffsetPathSegments(const CCadEntity& e, CRBKCurves& target, double d, GkEdge* path);
// Offsets a closed entity's contour and islands so that positive d goes outward whichever way they
// run, and keeps only closed polylines in the target. The result of the last offset; false for an
// open polyline.
bool OffsetClosedContours(const CCadEntity& e, CRBKCurves& target, double d);
// OffsetClosedContours of a closed entity into the target with the int answer of the entity
// operations: 1 when it succeeded, 0 for an open polyline or a failed offset. Negative d goes
// inward whichever way the profile turns.
int OffsetToDrawing(const CCadEntity& e, CRBKCurves& target, double d);

// Region offset (positive d enlarges): mode 1 appends regions with the source's layer and region
// style, mode 0 the islands (smallest first) and then the contour of each result as polylines.
// Below 1e-7 the region itself (mode 1) or its boundaries (mode 0) are appended. False for other
// kinds and when the offset left nothing.
bool OffsetRegion(const CCadEntity& region, CRBKCurves& target, double d, int mode, bool collector);
bool OffsetToList(const CCadEntity& region, CRBKCurves& target, double d, bool collector);
bool OffsetRegionAsPolylines(const CCadEntity& region, CRBKCurves& target, double d, bool collector);
// The region offset proper: the cleaned region offset at the resolutions 1e-6, 1e-7, 1e-8, 1e-9,
// 1e-5 and 1e-4 until CheckOffsetResult accepts one; otherwise the best by MeasureOffsetResult.
// A new kernel list of GkRegion, possibly empty; null for other kinds. With attempts, the number of kernel
// offsets run (1 when the first resolution gave an accepted result).
GkRegionListOwner OffsetRegionContours(const CCadEntity& region, double d, bool collector,
                                       int* attempts = nullptr);
// Whether the result's area changed by at most 105 % of the change the distance implies, in the
// right direction; an inward result that vanished is accepted when the region is narrower than
// twice the distance.
bool CheckOffsetResult(const CCadEntity& region, const GkRegion* source, const GkList* result, double d);
// The summed boundary lengths of the result's regions.
double MeasureOffsetResult(const GkList* result);
