// Crossings, containment, enclosed area and orientation of entity paths: the entity geometry that
// the entity model itself needs (regions test their contour and islands with it).
#pragma once

#include <vector>

#include "drawing/model/Point2D.h"

class CCadEntity;
class CPointList;
class CRBKCurves;
struct CPoint2D;
struct GkEdge;

// Appends the crossings of two kernel edges (flag byte 1), in the kernel's order. Bounded: within
// both edges' ranges (an edge with itself gives its self-crossings). Extended: lines as infinite
// lines, arcs as full circles. Nothing for a missing edge.
void IntersectPaths(const GkEdge* a, const GkEdge* b, CPointList& out, int extended);
// Appends the bounded crossings of two entities' display paths (a construction line by its
// geometry path); a region's islands take part as well, e's only without contourOnly.
void IntersectEntities(const CCadEntity& e, const CCadEntity& other, CPointList& out,
                       bool contourOnly = false);
// True when p lies inside the closed entity (crossing parity along a slanted ray; a crossing at
// the joint of two segments counts once). A region's islands count, so a point in a hole is out.
// With contourOnly a region counts by its contour alone.
bool ContainsPoint(const CCadEntity& e, CPoint2D p, bool contourOnly = false);
// Makes the entity a closed pie slice: from the centre out along the start angle, the arc, and back.
void MakeSectorPath(CCadEntity& e, CPoint2D centre, double radius, double startAngle, double sweep);
// The same test against one kernel path of the entity.
bool PathContainsPoint(const CCadEntity& e, const GkEdge* path, CPoint2D p);
// True when the other entity lies inside e: its start point inside, and no crossing with e unless
// it is a point entity.
// With contourOnly a region counts by its contour alone.
bool IsInside(const CCadEntity& e, const CCadEntity& other, bool contourOnly = false);
// The number of points where the path crosses itself as the kernel counts them.
int CountSelfCrossings(const GkEdge* path);
// True when the entity is closed and its geometry path crosses itself at most once (the closing
// joint); false for regions and points.
bool IsSimpleClosedPath(const CCadEntity& e);
// The distance from (x, y) to its nearest point on the entity's display path; 10000.0 when the
// entity has no path or the point has no projection on it.
double DistanceToPoint(const CCadEntity& e, double x, double y);

// Area enclosed by a kernel polyline path with its arc segments: the magnitude when `absolute` is
// set, else signed, positive for a clockwise path (y up). 0 for other paths.
double GetPathArea(GkEdge* path, bool absolute);
// True when the signed area of the path is positive, and for a path that is not a polyline.
bool IsClockwise(GkEdge* path);
// Reverses a line or polyline path in place (null: the display path); other paths stay.
void ReversePath(CCadEntity& e, GkEdge* path = nullptr);
// Reorders the closed polylines by absolute area, smallest first when ascending; other entities
// keep their positions, equal areas their order.
void SortClosedByArea(CRBKCurves& list, bool ascending);

// The centre of the arc through the three points, as a polyline's arc segment through them keeps it;
// false when they are collinear or coincide.
bool ArcCentreFrom3Points(CPoint2D p1, CPoint2D p2, CPoint2D p3, CPoint2D* centre);
// A new polyline path through the points (none repeated) in which every run of at least three points
// whose points and chord midpoints lie within tol of one circle of radius up to 10000 is one arc
// segment (a run closing on itself two), the rest straight segments; null for fewer than two points.
GkEdge* FitArcsThroughPoints(const std::vector<CPoint2D>& points, double tol);
