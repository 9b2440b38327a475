// Fillets between two curves, the fillet of a corner of a closed segment outline, and extending or
// cutting one end of a curve towards a point.
#pragma once

#include "drawing/model/Point2D.h"

class CCadEntity;
class CSegment2DArray;

// Lines, arcs, polylines, splines and elliptical arcs.
bool CanFillet(const CCadEntity& e);
// Moves the start (side 0) or end (side != 0) of the entity towards p: a line's end to the
// distance of p from the fixed end along the line, an arc's or elliptical arc's end to the point
// of its whole curve nearest p, a polyline cut at p when p lies on it, else its end segment
// lengthened (splines become polylines first). 1 with the modified flag set; 0 for other kinds or
// a failed projection.
int ExtendToPoint(CCadEntity& e, CPoint2D p, int side);
// The fillet of radius r between this curve (picked at a) and the other (picked at b): the corner
// where they meet (extended), the centre nearest the middle of the picks of the circles tangent to
// both, and the tangent points on each. ok1 / ok2 tell that the tangent points projected onto the
// curves; side 1 / side 2 which end of each curve the corner lies at. 1 when found; neither curve
// changes.
int ComputeFillet(CCadEntity& e, CCadEntity& other, CPoint2D a, CPoint2D b, double r, int* ok1, int* ok2,
                  CPoint2D* centre, CPoint2D* t1, CPoint2D* t2, int* side1, int* side2, CPoint2D* corner);
// Rounds the corner between straight segments i and i + 1 (the first after the last) of a closed
// outline with radius r: both are trimmed to the tangent points and the arc is inserted after
// segment i (at the front for the last corner). The entity must be a polyline. 1 when done, 0 with
// the list unchanged.
int FilletSegmentCorner(CCadEntity& e, CSegment2DArray& list, int i, double r);
