// Entry points on an existing edge: evaluation, shape queries, lengths, flattening and transformations.
// Each dispatches on the edge's kind; corners are only evaluated, tested for closedness and flattened. A kind
// that names no kernel record fails a kernel check (GkCheck.h): false, length 0, null, or nothing written.
#pragma once

#include "kernel/GkBox.h"
#include "kernel/GkPoint.h"

struct GkEdge;
struct GkMatrix;

// ---- Evaluation (spline kinds first set t's span from its parameter, in place) ----

// Point and derivatives 0..n at t into out (n + 1 entries). False for a spline outside its knot domain
// and for a corner asked for a direction away from its ends.
bool GkEdgeEval(const GkEdge* edge, GkEdgeRef* t, int n, GkPoint* out);
bool GkEdgePointAt(const GkEdge* edge, GkEdgeRef* t, GkPoint* out);
// Point and first derivative (not normalised), each optional.
bool GkEdgeEvalDir(const GkEdge* edge, GkEdgeRef* t, GkPoint* point, GkPoint* dir);
bool GkEdgeTangentAt(const GkEdge* edge, GkEdgeRef* t, GkPoint* dir);
bool GkEdgeStartPoint(const GkEdge* edge, GkPoint* out);
bool GkEdgeEndPoint(const GkEdge* edge, GkPoint* out);
bool GkEdgeStartDir(const GkEdge* edge, GkPoint* dir);
bool GkEdgeEndDir(const GkEdge* edge, GkPoint* dir);
bool GkEdgeStartPointDir(const GkEdge* edge, GkPoint* point, GkPoint* dir);
bool GkEdgeEndPointDir(const GkEdge* edge, GkPoint* point, GkPoint* dir);
// out := ref when given, else the edge's start (atStart) or end reference.
void GkEdgeEndRef(const GkEdge* edge, const GkEdgeRef* ref, GkEdgeRef* out, unsigned char atStart);

// ---- Shape queries ----

bool GkEdgeIsClosed(const GkEdge* edge);
// Where q projects on the edge's geometry (ref and foot optional); true when inside the range.
bool GkEdgeParamOfPoint(const GkEdge* edge, const GkPoint* q, GkEdgeRef* ref, GkPoint* foot);
// True when q lies within limit of the edge inside its range; ref and distance optional.
bool GkEdgeNearestPoint(const GkEdge* edge, const GkPoint* q, double limit, GkEdgeRef* ref, double* dist);

// ---- Lengths ----

double GkEdgeLength(const GkEdge* edge);
// Between t0 and t1 (the edge's ends where not given).
double GkEdgeLengthBetween(const GkEdge* edge, const GkEdgeRef* t0, const GkEdgeRef* t1);
// The speed |P'| from (P, P'); the integrand of spline lengths.
void GkLengthIntegrand(const GkPoint* derivs, double* out, void* context);

// Box, start and end within the kernel's range (GkBoxUsable); the walking operations refuse other edges.
bool GkEdgeUsable(const GkEdge* edge);

// ---- Flattening ----

// Writes points (and references when given) from pos toward the limit (the edge's end forward, its
// start backward when none is given), the first at pos itself; pos then holds where the walk stopped.
// True when the limit was reached. capacity must be at least 2.
bool GkEdgeFlattenStep(const GkEdge* edge, const GkEdgeRef* limit, GkEdgeRef* pos, double chordTol,
                       unsigned char forward, GkPoint* points, GkEdgeRef* refs, int capacity, int* count);

// ---- Transformations: in place, box recomputed; each returns the edge ----

GkEdge* GkEdgeTranslate(GkEdge* edge, const GkPoint* v);
GkEdge* GkEdgeRotate(GkEdge* edge, const GkPoint* centre, double angle);
GkEdge* GkEdgeRotateCS(GkEdge* edge, const GkPoint* centre, double c, double s);
GkEdge* GkEdgeScale(GkEdge* edge, const GkPoint* centre, double f);
// Reflection about the line through a with unit normal n.
GkEdge* GkEdgeMirror(GkEdge* edge, const GkPoint* a, const GkPoint* n);
// Reflection about the line through line[0] and line[1]; the edge unchanged when they coincide.
GkEdge* GkEdgeMirror2P(GkEdge* edge, const GkPoint* line);
// Null when the spline transform fails; an arc under a non-similarity becomes a rational spline (kind 3).
GkEdge* GkEdgeTransform(GkEdge* edge, const GkMatrix* m);
GkEdge* GkEdgeCopyTranslated(const GkEdge* edge, const GkPoint* v);
GkEdge* GkEdgeCopyRotated(const GkEdge* edge, const GkPoint* centre, double c, double s);
