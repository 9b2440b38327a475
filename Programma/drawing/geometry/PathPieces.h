// Pieces of a kernel polyline path cut at path parameters (value and span, as the kernel gives
// them): its tail, its head and the piece between two parameters. Each answers a new path that
// the caller owns (GkEdgeOwner), or null; zero-length segments are removed from it.
#pragma once

#include "kernel/GkBox.h"

struct GkEdge;

// From the point at the parameter to the end; null when that point cannot be evaluated or the
// path has no such segment.
GkEdge* PathTail(const GkEdge* path, GkEdgeRef t);
// From the start to the point at the parameter; null when that point cannot be evaluated.
GkEdge* PathHead(const GkEdge* path, GkEdgeRef t);
// Between the points at t1 and t2 (t2 not before t1); null when they coincide within 1e-7 in the
// same span or cannot be evaluated.
GkEdge* PathBetween(const GkEdge* path, GkEdgeRef t1, GkEdgeRef t2);
// A closed path restarted at the point of the parameter: the rest of its segment, the segments
// after it, those before it and the first part of its segment (parts below 1e-7 left out; a cut
// arc stays an arc). Null when the point cannot be evaluated.
GkEdge* PathRestartedAt(const GkEdge* path, GkEdgeRef t);

// The same cuts at locations given as a segment index and a kernel path parameter (a bridge's
// span and parameter on its curve): from the start to the location, from the location to the end,
// and between two locations. New paths the caller owns, or null as above.
GkEdge* TrimPathTo(const GkEdge* path, int span, double param);
GkEdge* TrimPathFrom(const GkEdge* path, int span, double param);
GkEdge* TrimPathBetween(const GkEdge* path, int fromSpan, double fromParam, int toSpan, double toParam);
