// The ring loft and the prism extrusion: closed solids swept along the lateral axis from planar
// profiles, for the canopy slots, the fairings and the slots of a project.
#pragma once

class CCadEntity;
class CPointList;
class CStlTriangleList;

// Joins ring A, placed at y = yA, to ring B at y = yB: ring point (u, v) becomes the vertex
// (u, y, v), point i of A is joined to point i of B, the rings are closed when they do not repeat
// their first point, and both ends are capped. The triangles face outward for counter-clockwise
// rings (v upward) with yA < yB, and for clockwise ones with yA > yB. Triangles are appended;
// nothing in the solid is touched. 0, nothing added, when the rings differ in point count; else 1.
int LoftRings(CStlTriangleList& solid, const CPointList& ringA, const CPointList& ringB, double yA,
              double yB);
// Appends the flat cap of the ring at station y, in ring order or (reverse) from the last point to
// the first. A ring whose triangulation yields nothing leaves that end open. Answers 1.
int CapRingPolygon(CStlTriangleList& solid, const CPointList& ring, double y, int reverse);
// Appends the closed, outward-facing prism of the profile from y = -depth / 2 to y = depth / 2: the
// profile made clockwise, its arcs reduced to chords within the tolerance, and lofted from
// y = depth / 2 to y = -depth / 2. 0 when the profile is not a
// closed polyline (kind 6), else the loft's answer.
int ExtrudeClosedPolyline(CStlTriangleList& solid, const CCadEntity& profile, double depth, double tolerance);
