// The snaps of a cursor point that the CAD and CAM views share: grid, ortho and polar tracking and
// the diamond marker of a tracked point.
#pragma once

#include "cad/model/Point2D.h"

class CCadEntity;
class CRBKCurves;

// The nearest node of the grid of the options ("GridSizeX/Y", "GridOffsetX/Y", "GridAngle"),
// halves away from zero; 0 with the point kept when a spacing is below 1e-7.
int GridSnapPoint(CPoint2D& point);
// The point turned about the base onto the nearest grid axis direction, its distance kept; 0 with
// the point kept when it lies within 1e-7 of the base.
int OrthoSnapPoint(CPoint2D base, CPoint2D& point);
// Polar tracking with the options' step, offset (plus lastSegmentAngle when "PolarSnapRelative")
// and further angles; no snap when the point would move more than tolerance sideways.
int PolarSnapPoint(CPoint2D base, CPoint2D& point, double lastSegmentAngle, double tolerance);
// A selected diamond with corners halfSize from the point and its two diagonals.
void AddPointMarkerTo(CRBKCurves& drawing, CPoint2D point, double halfSize);
// A selected line from a to b appended to the drawing.
CCadEntity& AddAidLine(CRBKCurves& drawing, CPoint2D a, CPoint2D b);
