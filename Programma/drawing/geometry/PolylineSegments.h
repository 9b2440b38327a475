// Shared steps of the polyline reworks: the vertex array of a polyline path, rebuilding a path
// from segment records and moving one vertex.
#pragma once

class CCadEntity;
class CSegment2DArray;
struct CPoint2D;
struct GkEdge;
struct GkPolyPart;

// The vertex array of a single-part polyline path; null for other paths.
GkPolyPart* SinglePolyPart(GkEdge* path);
// Replaces the entity's geometry path by a polyline from the first segment's start through every
// segment in order (arcs as arcs); the kind stays. Nothing happens for an empty list.
void RebuildFromSegments(CCadEntity& e, const CSegment2DArray& segments);
// Moves vertex `index` of the entity's polyline path onto the point, keeping the bulges, and
// refreshes the box and caches. False when there is no such vertex.
bool MovePathVertex(CCadEntity& e, int index, CPoint2D point);
