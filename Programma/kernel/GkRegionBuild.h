// Building regions from profiles: the outer profile with the islands directly inside it.
#pragma once

#include "kernel/GkProfile.h"

struct GkEdge;
struct GkList;

// One nesting record per closed profile.
struct GkNestRecord {
  double reach;      // largest x of the profile
  GkProfilePos pos;  // where it is reached; pos.elem->profile names the profile
  unsigned char ccw;
  unsigned char direct;
};

// One region from the edges of an outer contour and its holes; null when nothing chains.
// Edges of rejected profiles return to the pool.
GkRegion* GkRegionFromEdges(GkList* pool, GkEdge* seed, double tol);
// Chains the pool and nests every closed profile into regions appended to out (a new list when null).
GkList* GkRegionListFromEdges(GkList* pool, GkEdge* seed, double tol, GkList* out);
// Nests closed profiles into regions appended to out; consumed profiles leave the list.
GkList* GkNestProfiles(GkList* profiles, GkList* out);
// Nesting of offset results: stray holes dropped, orientations kept.
GkList* GkNestOffsetResults(GkList* profiles, GkList* out);
// Moves the profile reaching farthest right to the front, counter-clockwise; the other closed ones clockwise.
void GkRegionChooseOuter(GkList* profiles);
