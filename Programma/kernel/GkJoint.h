// Joint classification of consecutive profile elements, signed curvatures and the joint trace.
#pragma once

#include <cstdint>

#include "kernel/GkBox.h"
#include "kernel/GkPoint.h"

struct GkEdge;
struct GkProfileElem;

// Convexity codes stored in GkProfileElem::joint (GK_JOINT_* of GkProfile.h).
using GkConvexity = int32_t;
// Outcome of one classification, named only by the trace.
using GkJointReason = int32_t;

// Sine of 0.01 degree, taken as the angle: turns within it are tangent.
constexpr double GK_JOINT_EPS = 0.000174532925199433;

// Receives the kernel's diagnostic trace text; the program may set it (null: nothing is traced).
using GkTraceFn = void (*)(const char* text);
// Process-wide trace hook of the kernel, null at start.
extern GkTraceFn GkTraceStream;
// Forwards text to GkTraceStream when it is set.
void GkTraceWrite(const char* text);

// Classifies the joint first -> second (second follows first), stores it in first->joint and returns it.
// Without corner edges dir1 gets first's unit direction at its end and dir2 second's at its start
// (each optional); with a corner edge on either side the joint is tangent and both are left untouched.
GkConvexity GkJointClassify(GkProfileElem* first, GkProfileElem* second, GkPoint* dir1, GkPoint* dir2);
// Curvature of the element's edge at pos and its class (0 within tolerance, +1 left, -1 right), both
// negated for a reversed element. A zero-radius arc counts as straight. Always true.
bool GkElemCurvatureAt(const GkProfileElem* elem, const GkEdgeRef* pos, double* curvature, int* cls);
// Signed curvature (positive turning left); false for a zero-radius arc (out untouched).
bool GkEdgeCurvature(const GkEdge* edge, const GkEdgeRef* pos, double* curvature);
const char* GkJointReasonText(GkJointReason reason);
const char* GkConvexityText(GkConvexity convexity);
// Writes the trace of one classification through GkTraceStream.
void GkDumpJoint(const GkProfileElem* first, const GkProfileElem* second);
