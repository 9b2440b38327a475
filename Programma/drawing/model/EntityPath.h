// Free functions on raw entity paths: polyline building, end points and arcs through three points.
#pragma once

#include "drawing/model/Point2D.h"
#include "kernel/GkEdge.h"

struct CSegment2D;

// A new polyline starting at the point (room for ten vertices).
GkEdge* NewPolylinePath(double x, double y);
// Appends a straight segment.
void PathAddLine(GkEdge* path, double x, double y);
// Appends the arc about the centre from startAngle over sweep ending at `end` (in two halves when it
// nearly closes), or a straight segment to `end` when the arc is nearly flat (|r sweep| < 1 and
// |sweep| < 0.1) or cannot be built.
void PathAddArc(GkEdge* path, CPoint2D centre, CPoint2D end, double r, double startAngle, double sweep);
// Appends the point unless it coincides with the path's last point (|dx| + |dy| below the kernel
// tolerance or at most 1e-11); a null path starts a new polyline. Returns the path.
GkEdge* PathAddPointDedup(GkEdge* path, CPoint2D point);
// Appends every segment of a line or polyline source to the polyline target: a line its end
// point, a polyline segment its end point or its arc.
void AppendPathSegments(const GkEdge* source, GkEdge* target);
// The first vertex of a polyline, the start point of other edges.
bool GetPathStartPoint(const GkEdge* path, CPoint2D* point);
// The end of the last segment of a polyline (false without segments), the end point of others.
bool GetPathEndPoint(const GkEdge* path, CPoint2D* point);
// Start (angle a), middle (a + sweep / 2) and end (a + sweep) of an arc.
void ArcThreePoints(double cx, double cy, double r, double startAngle, double sweep, CPoint2D* start,
                    CPoint2D* middle, CPoint2D* end);
// Centre, radius, start angle and signed sweep (positive counter-clockwise) of an arc path: an arc
// edge, or a polyline of one arc segment, or of the two halves of an arc that nearly closes, as the arc
// constructions make it. False for other paths.
bool GetArcPathData(const GkEdge* path, GkPoint* centre, double* radius, double* startAngle, double* sweep);
// The arc through three points as a segment; false when no arc passes through them.
bool ArcSegmentThrough3Points(CSegment2D& out, CPoint2D start, CPoint2D middle, CPoint2D end);
// True when |r sweep| < 1 and |sweep| < 0.1: such an arc is added as a straight segment.
bool IsNearlyFlatArc(double r, double sweep);
