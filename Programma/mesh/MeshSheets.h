// The sheets of a closed triangle surface paired where it touches itself: the check of closed
// 2-manifolds, and the separation of sheets that touch along an edge or at a corner.
#pragma once

#include <vector>

class CPoint3D;
class CTriangle3D;
class CTriangleArray;

namespace mesh {

// Twice the area of the triangle a, b, c along its normal: (b - a) x (c - a).
CPoint3D AreaVector(const CPoint3D& a, const CPoint3D& b, const CPoint3D& c);

// The volume the triangles enclose: positive for a closed surface whose triangles face outwards.
// An open surface gives the volume of the cone from its first corner.
double EnclosedVolume(const CTriangleArray& triangles);

// Per half-edge 3 t + k (corner k to k + 1 of triangle t), the half-edge across it: the other run
// of its edge where exactly two triangles run it, corners compared exactly; -1 elsewhere.
std::vector<int> AcrossEdges(const CTriangleArray& triangles);

// Closed, consistently oriented and 2-manifold, corners compared exactly: every edge is run once
// each way, the triangles around each corner form one fan, and no triangle has coincident corners.
bool IsClosedManifold(const CTriangleArray& triangles);

// Two triangles of the surface cross, by exact orientations: two without a common corner meet,
// or of two with one, the edge of either across from it meets the other. Two lying in one plane
// are compared in it, two on one edge lying in one plane cross where they fold onto each other,
// and two on the same corners always cross.
bool CrossesItself(const CTriangleArray& triangles);
// Whether two triangles of a surface cross, as CrossesItself compares them.
bool TrianglesCross(const CTriangle3D& a, const CTriangle3D& b);

// Where degenerate triangles lie in a patch of triangles in one axis plane (every corner with the
// same coordinate on that axis, as where the flat faces of two near copies overlap), the patch's
// inner corners go and it is triangulated anew from its border, the best shaped ear first.
// A patch changes only where it is a disk bounded by one loop, its new triangles face as its old
// ones did and hold fewer degenerate ones (a few may be left where corners of the border lie close
// together on a line), and its new edges are not edges of the surface already: its shape, and the
// volume, stay exactly. Needs a closed, consistently oriented 2-manifold, corners compared
// exactly (otherwise nothing changes). Answers whether any patch changed.
bool RetriangulateFlatPatches(CTriangleArray& triangles);

// The degenerate triangles of a closed 2-manifold (corners compared exactly) lose an edge, the
// shortest that can go first: one corner of it moved onto the other where the two share no
// neighbour besides the third corners of the edge's two triangles, and the triangles around the
// moved corner neither become degenerate nor turn over. Answers whether any edge went; the caller
// checks what that left (crossings, the volume).
bool CollapseDegenerateEdges(CTriangleArray& triangles);

// Makes a closed, consistently oriented surface that touches itself (an edge run by more than two
// triangles, a corner with more than one fan of triangles) a 2-manifold. At such an edge the
// triangles are paired by their order around it, each with the next one on its inner side, which
// is the pairing of the solid's own sheets; an edge whose ends then have one fan each is split at
// its midpoint. Every fan of a corner but the first gets a corner of its own, moved into the solid
// along the fan's angle-weighted normal by a few float steps of its coordinates, so that the
// sheets stay apart as a binary STL stores them; the fan's edges are split a few steps further
// from the corner, so that only a narrow strip around the moved corners turns (an edge another
// sheet runs too turns whole). Where triangles around a moved corner then still meet (a fan around
// a hollow whose normal points out of the solid), the fans there move the other way. Answers
// false, leaving the triangles as they were, where the surface is open, an edge's triangles cannot
// be paired (uneven runs, two triangles in one half-plane), a moved corner would fold a triangle or
// still meet another either way, or the enclosed volume would move by more than volumeShare of it.
// With fine, corners move by 1e-7 only (sheets thinner than a float's rounding), and the strips
// around them are as narrow as the program's corners allow.
bool SeparateTouchingSheets(CTriangleArray& triangles, double volumeShare, bool fine = false);

}  // namespace mesh
