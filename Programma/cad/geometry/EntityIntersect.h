// Crossings of paths and entities, bounded or extended, and the containment tests built on them.
#pragma once

class CCadEntity;
class CPointList;
struct CPoint2D;
struct GkEdge;

// Appends the crossings of two kernel edges (flag byte 1), in the kernel's order. Bounded: within
// both edges' ranges (an edge with itself gives its self-crossings). Extended: lines as infinite
// lines, arcs as full circles. Nothing for a missing edge.
void IntersectPaths(const GkEdge* a, const GkEdge* b, CPointList& out, int extended);
// Appends the crossings of two entities' display paths (a construction line by its geometry
// path). Extended: arcs as full circles, polylines prolonged at both ends along their end tangents
// by ten times their length.
void IntersectWith(CCadEntity& e, CCadEntity& other, CPointList& out, int extended);
// Makes e a polyline equal to the source's polyline display path with a straight piece of the
// length (negative: ten times the source's length) before its start and after its end, along the
// end tangents. False, e left empty, when the source has no polyline path or end tangents.
bool ExtendPolylineEnds(CCadEntity& e, CCadEntity& source, double length);
// True when p lies inside the closed entity (crossing parity along a slanted ray; a crossing at
// the joint of two segments counts once).
bool ContainsPoint(CCadEntity& e, CPoint2D p);
// The same test against one kernel path of the entity.
bool PathContainsPoint(CCadEntity& e, const GkEdge* path, CPoint2D p);
// True when the other entity lies inside e: its start point inside, and no crossing with e unless
// it is a point entity.
bool IsInside(CCadEntity& e, CCadEntity& other);
// True when the entity is closed and its geometry path crosses itself at most once (the closing
// joint); false for regions and points.
bool IsSimpleClosedPath(CCadEntity& e);
