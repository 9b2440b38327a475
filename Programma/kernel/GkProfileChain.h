// Chaining loose edges into profiles and tidying profiles: gap snapping, merging and closing by trimming.
#pragma once

#include "kernel/GkProfile.h"

struct GkEdge;
struct GkList;

// One profile from the segments of a polyline edge (left to the caller); null when nothing chains.
GkProfile* GkProfileFromPoly(GkRegion* region, const GkEdge* poly);
// Chains the whole pool (a list of GkEdge) into a new list of profiles: closed ones first, then the open
// ones unless dissolveOpen, which returns their edges to the pool. Null only when the list cannot be made.
// Edge ends within the kernel tolerance (or tol when larger) chain; a chain whose ends lie apart by more
// than tol but within that reach closes only when no edge of the pool attaches nearer.
GkList* GkChainProfiles(GkRegion* region, GkList* pool, GkEdge* seed, bool dissolveOpen, double tol);
// One profile grown from the seed (or the pool's first edge) by the nearest edge ends within tol.
GkProfile* GkChainOneProfile(GkRegion* region, GkList* pool, GkEdge* seed, double tol);
// Returns each element's edge to the pool and frees the elements and the profile.
void GkProfileDissolve(GkProfile* profile, GkList* pool);
// Orders a list of elements into one chain in out; false when the rest of the pool lies farther than tol.
bool GkElemsChain(GkList* pool, double tol, GkList* out);
// Merges and drops tiny elements, joins every gap; the largest gap closed (0 when already snapped).
double GkProfileSnapGaps(GkProfile* profile, double tol);
// The same with elements merged and dropped at tidyTol while gaps up to gapTol are joined: a gap tolerance
// far above the kernel tolerance must not drop the short elements of a finely divided outline.
double GkProfileSnapGapsTidy(GkProfile* profile, double gapTol, double tidyTol);
// Trims the last and first elements of a nearly closed profile to their intersection.
int GkProfileCloseByTrim(GkProfile* profile, double tol);
