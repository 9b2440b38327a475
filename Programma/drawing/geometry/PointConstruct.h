// Point constructions for snaps and dimensions: the foot of a perpendicular (the centre of the arc
// through three points comes with the entity relations), auxiliary lines and a closed sector, the given point
// or an end point, the kept-nearest rule of snap candidates and the display names of entity kinds.
#pragma once

#include <string>

#include "drawing/model/EntityRelations.h"
#include "drawing/model/SnapPoint.h"

class CCadEntity;
struct CPoint2D;

// The point of the entity where a line from `from` meets it at a right angle, nearest `reference`;
// false, outputs untouched, when there is none (points never have one).
bool GetPerpendicularFoot(const CCadEntity& e, CPoint2D from, CPoint2D reference, double* x, double* y);
// The line through p along p -> q, reaching |dx| + |dy| + 10 extra from p on both sides: with
// extra the radius of a circle about q, it crosses that circle on both sides.
void MakeLongLineThrough(CCadEntity& e, CPoint2D p, CPoint2D q, double extra);
// The line from p + h (cos a, sin a) to p - h (cos a, sin a).
void MakeLineCentredAt(CCadEntity& e, CPoint2D p, double angle, double halfLength);
// The line from p to p + length (cos a, sin a).
void MakeLineFromAngle(CCadEntity& e, CPoint2D p, double angle, double length);
// (outX, outY) := (x, y); kept, with true, for construction lines and rays and when the point lies
// on the entity within the curve tolerance; otherwise the start (end = 0) or end point of the
// entity's path and whether there is one.
bool PointOnOrEndPoint(const CCadEntity& e, int end, double x, double y, double* outX, double* outY);
// The display name of an entity kind from the string table; empty for kinds without one.
void GetEntityKindName(std::string& out, int kind);
