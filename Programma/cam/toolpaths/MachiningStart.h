// Where and which way machining runs along an entity: the start-point and direction commands
// change the entity's own path; the caller recomputes the toolpaths that use it.
#pragma once

#include "drawing/model/Point2D.h"

class CCadEntity;

// Line: swapped end for end. Circle: rebuilt as a polyline of two counter-clockwise half arcs
// from its point of angle 0, then as a polyline. Arc and polyline: RestartClosedPath. Region: on
// the island nearest to the point, else on the contour. True when the path changed or already
// started there; false for other kinds and when the point is not on the path.
bool SetMachiningStart(CCadEntity& e, CPoint2D point);
// Line: ends swapped; arc and polyline: reversed; circle: the two-arc polyline reversed (clockwise
// from angle 0); region: the island nearest to the point, else the contour, reversed. True for
// these kinds, false for any other.
bool ReverseMachiningDirection(CCadEntity& e, CPoint2D point);
// On a kernel polyline path: an open one is reversed (true); a closed one restarts at the point
// (PathRestartedAt) unless its start lies within "TollUnits" of the point (true, unchanged).
// False for another path and for a point farther than the kernel tolerance from the path.
bool RestartClosedPath(CCadEntity& e, double x, double y);
