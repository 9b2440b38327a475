// Null-safe path queries over the kernel's edge entry points, and flattening into polylines.
#pragma once

#include <vector>

#include "kernel/GkEdge.h"

// Point and first derivative (each optional) at the position; false when the edge cannot be
// evaluated there.
bool EdgeEvalAt(const GkEdge* edge, GkEdgeRef pos, GkPoint* point, GkPoint* dir);
bool EdgeStartPoint(const GkEdge* edge, GkPoint* point);
bool EdgeEndPoint(const GkEdge* edge, GkPoint* point);
bool EdgeStartDir(const GkEdge* edge, GkPoint* dir);
bool EdgeEndDir(const GkEdge* edge, GkPoint* dir);
// True when q lies on the edge within the kernel tolerance and inside its parameter range.
bool EdgeParamOfPoint(const GkEdge* edge, const GkPoint* q, GkEdgeRef* pos, GkPoint* foot);
// Full circles for arcs, start = end within tolerance for the other kinds, never for lines.
bool EdgeIsClosed(const GkEdge* edge);
// The points of the edge whose chords stay within chordTol, walked with the kernel's flattening
// steps (coarser for a curve that would need too many); false, with no points, when the edge
// cannot be flattened.
bool CurveToPoints(const GkEdge* edge, double chordTol, std::vector<GkPoint>* points);
// A new straight polyline (caller owns it) through the points of CurveToPoints; null when the edge
// cannot be flattened.
GkEdge* CurveToPolyline(const GkEdge* edge, double chordTol);
// CurveToPolyline at the drawing tolerance; frees the edge.
GkEdge* CurveToPolylineAndFree(GkEdge* edge);
