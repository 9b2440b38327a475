// The span walk shared by the range operations on splines: each knot span as a Bezier piece cut to the range.
#pragma once

#include <functional>

#include "kernel/GkBox.h"
#include "kernel/GkPoint.h"

// Called with a piece of order k, the global interval it covers and its span; false ends the walk.
using GkSpanVisitor = std::function<bool(const GkWeightedPoint* piece, double ta, double tb, int span)>;

// The Bezier piece of knot span `span` (k homogeneous points).
bool GkSplineSpanPiece(const GkWeightedPoint* points, int k, const double* knots, int span,
                       GkWeightedPoint* out);
// Walks the spans from a to b, skipping knot intervals within resolution; with skipShortLast the last span is
// skipped too when its interval is within resolution. False when a position lies outside the knot domain.
bool GkSplineWalkSpans(const GkWeightedPoint* points, int n, int k, const double* knots, const GkEdgeRef* a,
                       const GkEdgeRef* b, bool skipShortLast, const GkSpanVisitor& visit);
