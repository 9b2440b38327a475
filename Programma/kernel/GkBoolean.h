// Region booleans: preparation (cleaning, snapping, splitting), classification of the pieces,
// union and subtraction.
#pragma once

#include <cstdint>

#include "kernel/GkProfile.h"

struct GkEdge;
struct GkList;

// One region taking part in one boolean step, with its pieces by class.
struct GkBoolWork {
  GkRegion* region;  // not owned
  GkList* pending;   // of GkBoolPiece, not yet classified
  GkList* inside;
  GkList* outside;
  GkList* sameOn;      // on the other boundary, running the same way
  GkList* oppositeOn;  // on the other boundary, running the opposite way
};

// A piece of an element cut at its intersections with the other region.
struct GkBoolPiece {
  GkProfileElem* elem;  // the element it was cut from, not owned
  GkEdge* edge;         // owned until handed to the result (then null)
  GkEdge* key;          // the edge pointer, kept after hand-over
};

// Outcome of a region boolean, written where the caller asks for it; a later failure never replaces a
// graver one.
constexpr int32_t GK_BOOL_OK = 0;
// Boundary pieces of the result closed no profile: part of the result is missing from the list.
constexpr int32_t GK_BOOL_OPEN_BOUNDARY = 1;
// An edge of a region is out of the kernel's range or not finite (GkEdgeUsable): that step gave nothing.
constexpr int32_t GK_BOOL_OUT_OF_RANGE = 2;
// The rebuilt result disagrees with its pieces (a profile runs against the pieces it is made of, a piece lies
// on the wrong side of the other region's boundary, or the area lies outside what the operands allow): the
// regions of that step are no result to rely on.
constexpr int32_t GK_BOOL_INCONSISTENT = 3;

// Kinds of GkBoolCut.
constexpr int32_t GK_BOOL_CUT_TOUCH = 1;
constexpr int32_t GK_BOOL_CUT_OVERLAP = 2;

// A touch or overlap of element a of one region with element b of the other.
struct GkBoolCut {
  int32_t kind;
  double ta1, ta2;  // on a's edge (ta2 -1 for a point)
  GkProfileElem* elemA;
  GkProfileElem* elemB;
  double tb1, tb2;  // on b's edge (tb2 -1 for a point)
  GkPoint p1, p2;
  GkBoolCut* next;  // the rest of an overlap chain, owned
};

// An element with its list of cuts while snapping.
struct GkBoolElemCuts {
  GkProfileElem* elem;
  GkList* cuts;
};

// Null when memory runs out.
GkBoolWork* GkBoolWorkNew(GkRegion* region);
// Frees every piece of every list and the record; the region is not touched.
void GkBoolWorkFree(GkBoolWork* work);
void GkBoolPieceFree(void* piece);

// Cleans and snaps both regions in place and cuts every element into the pending lists.
void GkBoolPrepare(GkBoolWork* a, GkBoolWork* b);
// Frees elements shorter than 100 x resolution and joins their neighbours.
void GkRegionDropShortElems(GkRegion* region);
// Snaps the elements of one outer profile onto the other outer profile where they touch or overlap.
void GkBoolSnapOuter(GkProfile* one, GkProfile* otherOuter, double tol);
// Moves the joints of a's region that lie within resolution of b's boundary exactly onto it.
void GkBoolSnapVertices(GkBoolWork* a, GkBoolWork* b);
// Appends the pieces of the element cut at its intersections with the other region.
void GkBoolSplitElem(GkProfileElem* elem, const GkRegion* other, GkList* pending);
// Moves the pending pieces of x into x's classes by their place against y's pieces.
void GkBoolClassify(GkBoolWork* x, GkBoolWork* y);
// Whether every piece of x classified inside or outside y lies on that side of y's pieces, or within the
// tolerance of them, at points along it: a piece not cut where it crosses y's boundary lies on both sides.
bool GkBoolPiecesAgree(const GkBoolWork* x, const GkBoolWork* y);

// Union of two regions (both changed in place) appended to out (new when null); returns out. status, when
// given, receives the outcome (GK_BOOL_...), kept when it already holds a graver one. The result is checked:
// every profile runs its pieces the way they bound it, and its area lies within what the operands allow.
GkList* GkBoolUniteStep(GkRegion* b, GkRegion* w, GkList* out, int32_t* status = nullptr);
// w minus b (both changed in place) appended to out (new when null); returns out.
GkList* GkBoolSubtractStep(GkRegion* w, GkRegion* b, GkList* out, int32_t* status = nullptr);
// Unites the overlapping regions of the list until the rest are disjoint and moves them to out.
GkList* GkMergeOverlapping(GkList* regions, GkList* out);
// The region minus every region of subtrahends (which are taken over and freed; the list is left empty).
// The merged subtrahends go in one step; those a failed union left overlapping another, one step each.
// status as for the steps: GK_BOOL_OK only when no step lost a part of its result or failed its check.
GkList* GkRegionsSubtract(const GkRegion* region, GkList* subtrahends, GkList* out,
                          int32_t* status = nullptr);
// The region united with the regions of others (cleaned and snapped in place).
GkList* GkRegionsUnite(const GkRegion* region, GkList* others, GkList* out, int32_t* status = nullptr);
