// Entity measures (length, enclosed area, orientation of a closed path) and lengthening of open
// curves at either end.
#pragma once

#include "drawing/model/EntityRelations.h"

class CCadEntity;
struct GkEdge;

// The length by kind: the kernel length of the display path for curves, frames, leaders, inserts
// and references (a region's contour); 2 pi r for a circle; the stored text width of single-line
// texts and texts along a path; the second path segment of a geometric tolerance; 0 otherwise,
// and when a kernel query fails.
double GetLength(const CCadEntity& e);
// The enclosed area by kind: arcs, polylines, splines, ellipses, elliptical arcs and smart shapes
// by their display path (an open path is closed by its chord), pi r^2 for a circle, a region's
// contour less its islands; 0 otherwise.
double GetArea(const CCadEntity& e);
// True when the signed area of the polyline path (null: the display path) is zero or positive,
// that is counter-clockwise with y upward; true as well for a path that is not a polyline.
bool IsCounterClockwise(const CCadEntity& e, GkEdge* path = nullptr);
// Lines, arcs, elliptical arcs and open polylines.
bool CanLengthen(const CCadEntity& e);
// Grows (delta > 0) or shrinks the entity by delta at its end (atEnd != 0) or start. 1 with the
// modified flag set; 0 with the entity unchanged when it cannot be lengthened, when the new
// length would fall below the curve tolerance, when an arc would pass its full circle, or when delta
// is not finite.
int Lengthen(CCadEntity& e, double delta, int atEnd);
