// Edge probes of the contour layer: rightmost point, ray crossings and swept area, each over the edge's
// range.
#pragma once

#include "kernel/GkBox.h"
#include "kernel/GkPoint.h"

struct GkEdge;
struct GkProfile;
struct GkRegion;

// Crossing results beside a count.
constexpr int GK_RAY_ON = -1;         // the point lies on the edge (when asked for)
constexpr int GK_RAY_UNDECIDED = -2;  // the ray passes through an end or runs along the edge

// When the edge reaches strictly farther right than *bestX: *bestX and *pos updated, true.
bool GkEdgeRightmost(const GkEdge* edge, double* bestX, GkEdgeRef* pos);
// Crossings of the ray from p towards +x: each crossing once, each touching twice; GK_RAY_ON when p lies
// on the edge and onCounts is set (otherwise that edge gives 0); GK_RAY_UNDECIDED through an end.
int GkEdgeRayCrossings(const GkEdge* edge, const GkPoint* p, bool onCounts);
// The same for the ray at the angle of cosine c and sine s.
int GkEdgeRayCrossingsAt(const GkEdge* edge, const GkPoint* p, bool onCounts, double c, double s);
// The same with band, not the kernel tolerance, as the distance within which p counts as on the edge.
int GkEdgeRayCrossingsWithin(const GkEdge* edge, const GkPoint* p, bool onCounts, double c, double s,
                             double band);
// Sums over every element; a negative result of any edge is returned at once.
int GkProfileRayCrossings(const GkProfile* profile, const GkPoint* p, bool onCounts);
int GkProfileRayCrossingsAt(const GkProfile* profile, const GkPoint* p, bool onCounts, double c, double s);
int GkRegionRayCrossings(const GkRegion* region, const GkPoint* p, bool onCounts);
int GkRegionRayCrossingsAt(const GkRegion* region, const GkPoint* p, bool onCounts, double c, double s);
// Signed area swept by the edge's range about ref (the origin when null); positive counter-clockwise.
double GkEdgeSweptArea(const GkEdge* edge, const GkPoint* ref);
