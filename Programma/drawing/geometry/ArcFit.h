// Arc fitting of polylines: runs of vertices on a common circle become single arc segments.
#pragma once

class CCadEntity;
struct GkEdge;

// Refits the polyline path (the given one, else the display path; a region's contour and then each
// island when no path is given) from its vertices: every run of at least three points whose
// vertices and chord midpoints lie within tol of one circle of radius up to 10000 becomes an arc,
// the rest straight segments. Paths with arcs are refitted only with force (their arcs flattened
// at tol / 2 first); paths of fewer than 5 segments stay.
void FitArcs(CCadEntity& e, double tol, GkEdge* path, int force);
