// Crossings of paths and entities, bounded or extended, and the containment tests built on them
// (the bounded ones live with the entity model).
#pragma once

#include "drawing/model/EntityRelations.h"

class CCadEntity;
class CPointList;

// Appends the crossings of two entities' display paths (a construction line by its geometry
// path); a region's islands take part as well. Extended: arcs as full circles, polylines
// prolonged at both ends along their end tangents by ten times their length.
void IntersectWith(const CCadEntity& e, const CCadEntity& other, CPointList& out, int extended);
// Makes e a polyline equal to the source's polyline display path with a straight piece of the
// length (negative: ten times the source's length) before its start and after its end, along the
// end tangents. False, e left empty, when the source has no polyline path or end tangents.
bool ExtendPolylineEnds(CCadEntity& e, const CCadEntity& source, double length);
