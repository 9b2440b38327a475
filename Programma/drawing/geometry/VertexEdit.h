// Cutting an entity at a point of its path, deleting a vertex and inserting one where the user
// clicked. Each answers 1 on success and 0, the entity unchanged, when nothing was done.
#pragma once

#include <cstdint>
#include <vector>

#include "drawing/model/Point2D.h"
#include "kernel/GkBox.h"

class CCadEntity;
class CPointList;
class CSplineData;
struct GkEdge;

// Lines, arcs, circles, polylines, splines, ellipses, elliptical arcs and smart shapes.
bool CanTrimAtPoint(const CCadEntity& e);
// Keeps the part of the entity after the point of its display path at the parameter: a circle
// opens at its angle-0 point, an ellipse at parameter 0 (2 pi); splines and smart shapes become
// polylines first.
int TrimStartAt(CCadEntity& e, GkEdgeRef t);
// Keeps the part before the point.
int TrimEndAt(CCadEntity& e, GkEdgeRef t);

// A polyline with more than one segment, a spline with more than two defining points.
bool CanDeleteVertex(const CCadEntity& e);
// Removes polyline vertex i (0..segment count; the removed vertex's outgoing bulge goes with it)
// or spline defining point i (the spline rebuilt by its flags).
int DeleteVertex(CCadEntity& e, int i);

// Rebuilds the spline of e from the points in the variant of the flags' data (closed: control
// points; with tangents: fit with the stored tangents; else fit); 1 when a spline came out.
int RebuildSplineFrom(CCadEntity& e, const CSplineData& flags, CPointList& points);
// Whether defining point i may move to q: not within the curve tolerance of the previous point,
// of point 1 (for point 0) or of the last point (for every point before it).
bool CanMoveSplinePoint(const CPointList& points, int i, CPoint2D q);

// Polylines and splines.
bool CanInsertVertex(const CCadEntity& e);
// Inserts p into the segment it projects onto, or before the start / after the end of an open
// polyline or fit spline when that end is nearer than the path. Refused on an existing vertex (or
// within the curve tolerance of a spline's defining point).
int InsertVertex(CCadEntity& e, CPoint2D p);

// Adds (dx, dy) to vertex i of a kernel polyline; nothing past the vertex count or for other edges.
void PolyMoveVertex(GkEdge* path, double dx, double dy, int i);
// Moves each listed vertex of a kernel polyline and recomputes its bounds; nothing for other paths.
void StretchPathVertices(CCadEntity& e, GkEdge* path, double dx, double dy,
                         const std::vector<uint32_t>& indexes);
// Moves each listed region vertex (contour 0..nc, then the islands' 1..nk on a running base); a
// loop's closing vertex takes its vertex 0 along. The region check's result; 0 for other kinds.
int StretchRegionVertices(CCadEntity& e, double dx, double dy, const std::vector<uint32_t>& indexes);
// Moves the listed grip vertices by (dx, dy), an index listed twice moving twice: a line's 0 its
// start, any other its end; a spline's defining points, each move refused that would bring the
// point within the curve tolerance of the previous point, of point 1 (for point 0) or of the last
// point; block inserts and external references move whole; print areas stay; other kinds move
// the vertices of their stored path. Drops the caches and sets the modified flag.
void StretchVertices(CCadEntity& e, double dx, double dy, const std::vector<uint32_t>& indexes);
