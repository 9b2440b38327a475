// Cutting an entity at a point of its path, deleting a vertex and inserting one where the user
// clicked. Each answers 1 on success and 0, the entity unchanged, when nothing was done.
#pragma once

#include "cad/model/Point2D.h"
#include "kernel/GkBox.h"

class CCadEntity;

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

// Polylines and splines.
bool CanInsertVertex(const CCadEntity& e);
// Inserts p into the segment it projects onto, or before the start / after the end of an open
// polyline or fit spline when that end is nearer than the path. Refused on an existing vertex (or
// within the curve tolerance of a spline's defining point).
int InsertVertex(CCadEntity& e, CPoint2D p);
