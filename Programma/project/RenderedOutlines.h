// Rendered outlines: copies of an outline layer's splines moved so that the outline starts at the
// origin (the nose), and their evaluation at a station or along a slanted line.
#pragma once

#include <string>

#include "drawing/model/Point2D.h"

class CRBKCurves;

// Empties the target, then copies the layer's live fit splines into it in drawing order, each
// moved by minus the outline's start point. 1 when the target holds at least one spline; 0 when
// the layer is missing or lacks its two end points.
int BuildRenderedOutline(const CRBKCurves& drawing, const std::string& layer, CRBKCurves& target);
// The point of a rendered outline at distance x from the nose: its start before the point
// tolerance, its end past the right edge less the tolerance, else the first crossing with the
// vertical line at x. 1 when a point was delivered; out is untouched otherwise.
int GetOutlinePointAtX(CRBKCurves& curves, double x, CPoint2D& out);
// The first point where the line through p at `angle` from the vertical (radians) meets the
// rendered outline; an angle below 1e-7 is the vertical case of GetOutlinePointAtX.
int GetOutlinePointAlong(CRBKCurves& curves, CPoint2D p, CPoint2D& out, double angle);
