// Building regions from profiles: the outer profile with the islands directly inside it.
#pragma once

#include <cstddef>

#include "kernel/GkProfile.h"

struct GkEdge;
struct GkList;

// One nesting record per closed profile.
struct GkNestRecord {
  double reach;      // largest x of the profile
  GkProfilePos pos;  // where it is reached; pos.elem->profile names the profile
  unsigned char ccw;
  unsigned char direct;
  double area;  // signed area of the profile, kept so that the order never measures it again
};

// The nesting order: a before b when its reach is larger by more than the tolerance; reaches within it, by
// signed area, larger first, when the absolute areas differ by more than the tolerance; else when a is
// counter-clockwise.
bool GkNestInOrder(const GkNestRecord* a, const GkNestRecord* b);
// Sorts the records into the order that exchanging neighbours out of GkNestInOrder gives, in
// O(n log n): by reach, then within each run of reaches closer than the tolerance by area, then
// counter-clockwise first; records tied on all three keep their order.
void GkNestSortRecords(GkNestRecord** records, size_t count);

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
