// Corner records: a sharp joint of a profile that offsets to a round joint.
#pragma once

#include "kernel/GkPoint.h"

struct GkArcRec;

struct GkCornerRec {
  double x, y;
  double inX, inY;
  double outX, outY;
};

// A new record on the kernel heap (not counted), or null.
GkCornerRec* GkCornerRecNew(const GkPoint* point, const GkPoint* in, const GkPoint* out);
GkCornerRec* GkCornerRecCopy(const GkCornerRec* rec);
// Writes the point, then for n >= 1 the direction at t = 0 (incoming) or 1 (outgoing);
// false when a direction is asked for at any other t.
bool GkCornerEval(const GkCornerRec* rec, double t, int n, GkPoint* out);
bool GkCornerEvalDir(const GkCornerRec* rec, double t, GkPoint* point, GkPoint* dir);
// The round joint of radius |d| about the corner; false when |d| <= tolerance (out untouched)
// or the joint cannot be made (out flagged degenerate).
bool GkCornerOffset(const GkCornerRec* rec, double d, GkArcRec* out);
