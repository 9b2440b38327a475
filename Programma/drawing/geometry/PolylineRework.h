// Polyline reworks: reversing, merging collinear pieces, removing spikes, easing tangent arcs,
// dropping coincident vertices, exact closure, the short closing arc and flattening arcs. They
// change only the geometry path (a collapse to a point also the kind), neither set the modified
// flag nor record undo; the int results are 1 for "changed" or "done", 0 otherwise, with the path
// left as it was.
#pragma once

#include "drawing/model/EntityRelations.h"

class CCadEntity;
struct GkEdge;

// A new polyline running backwards over the path (caller owns it); null for other paths.
GkEdge* ReversedPolylinePath(const GkEdge* path);
// Reverses the entity's direction by kind (lines, arcs, polylines, splines, the flattened path of
// elliptical arcs, texts along a path); the grip list is emptied.
void ReverseDirection(CCadEntity& e);
// Makes the entity a polyline with the same display path: lines and every kind whose display path
// is a kernel polyline; 0 for construction lines, rays, points and other paths.
int ConvertToPolyline(CCadEntity& e);
// Merges runs of straight segments whose inner vertices lie within tol of the run's chord; needs
// a polyline path of at least 4 segments. The closing joint is examined only after a merge.
int SimplifyPolyline(CCadEntity& e, double tol);
// SimplifyPolyline on a region's contour (and islands); regions only.
int SimplifyRegion(CCadEntity& e, double tol);
// Removes pairs of straight segments that go out and come back within tol, also the pair of the
// last and the first segment; needs at least 4 segments and leaves at least one.
int RemoveSpikes(CCadEntity& e, double tol);
// RemoveSpikes on a region's contour (and islands); regions only.
int RemoveRegionSpikes(CCadEntity& e, double tol);
// Flattens by at most 1 % each arc that meets a straight neighbour where the path is smooth
// within angleTol.
int ShrinkTangentArcBulges(CCadEntity& e, double angleTol, GkEdge* path = nullptr);
// Whether the path turns by less than angleTol at vertex v; the first and last vertex only on a
// closed path.
bool IsSmoothAtVertex(const GkEdge* path, int v, double angleTol);
// Drops vertex i when vertex i + 1 lies within 1e-7 of it in x and y (the later vertex's bulge
// survives), scanning once; true when any went.
bool PolyRemoveCoincidentVertices(GkEdge* path);
// PolyRemoveCoincidentVertices on a polyline; a single vertex left makes a point entity there.
int RemoveCoincidentVertices(CCadEntity& e);
// Closes an open polyline or region by moving its last vertex onto the start (moveLast) or its
// first vertex onto the end.
int CloseOpenPath(CCadEntity& e, int moveLast);
// Moves the last vertex of a closed polyline path exactly onto its start.
int SnapClosingVertex(CCadEntity& e);
// A closed entity whose closing arc turns by more than half a turn gets the complementary arc
// between the same points.
int UseMinorClosingArc(CCadEntity& e);
// Replaces every arc segment of the polyline path by chords within tol; always finishes with a
// polyline once started.
int FlattenArcs(CCadEntity& e, double tol);
// FlattenArcs on a polyline (kind 6) only: its straight segments kept, each arc segment replaced by
// chords within tol. 0, nothing changed, for other kinds.
int ReduceVertices(CCadEntity& e, double tol);
// On a polyline path of at least 5 vertices (a region: its contour and each island): arcs flattened
// at tol / 2, repeated vertices dropped and runs of vertices on a common circle joined into arc
// segments again (FitArcs). 1 when a path was reworked; other entities are left unchanged.
int ProcessArcSegments(CCadEntity& e, double tol);
