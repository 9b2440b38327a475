// Joining touching curves of an entity list into polylines, keeping only closed polylines, and
// ordering closed polylines by area. The list owns its entities: removing one deletes it.
#pragma once

#include "drawing/model/EntityRelations.h"

class CCadEntity;
class CRBKCurves;
struct CExtents2D;

// Appends the other entity's path to e's polyline path: a line by its end point (its start when
// reverseOther), an arc or polyline vertex by vertex, its first vertex taking the place of e's
// last one. With reverseThis e's path is reversed first; with reverseOther the other's path is
// reversed (the other entity changes). Other kinds add nothing.
void AppendEntityPath(CCadEntity& e, CCadEntity& other, bool reverseThis, bool reverseOther);
// For entity i: the entity with an end point nearest i's start and the one nearest i's end, each
// only when strictly nearer than tol; -1 when none. A reversed flag is 1 when the match touches
// with its own end point. Entities without a path, closed ones, construction lines, rays, points,
// deleted ones and those whose extents miss rect are passed over; with afterOnly only entities
// after i are looked at.
void FindTouchingEnds(CRBKCurves& list, double tol, const CExtents2D& rect, int i, int* start,
                      int* startReversed, int* end, int* endReversed, bool afterOnly);
// Chains every open curve with the curves touching its ends into polylines, repeatedly; a chain
// whose ends meet is closed by its own start point.
void JoinTouchingCurves(CRBKCurves& list, double tol);
// Removes every entity that is not a closed polyline; a closed one whose ends still differ by more
// than 1e-7 is closed exactly.
void KeepClosedPolylines(CRBKCurves& list);
