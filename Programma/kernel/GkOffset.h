// Profile and region offsets: distance records, preparation and pieces, offsetting the pieces with their
// joint styles, and the drivers.
#pragma once

#include <cstdint>

#include "kernel/GkJoint.h"
#include "kernel/GkProfile.h"

struct GkEdge;
struct GkList;
struct GkListNode;
struct GkProfileIndex;

// Element tag bits of the offset pipeline.
constexpr uint32_t GK_ELEM_TAG_1 = 0x1;
constexpr uint32_t GK_ELEM_TAG_2 = 0x2;
constexpr uint32_t GK_ELEM_END_CAP = 0x400;
// Profile flag set on offset results.
constexpr uint32_t GK_PROFILE_OFFSET = 0x2000;

// Joint styles (GkOffsetCollector::mode): round, sharp; any other value bevelled.
constexpr int32_t GK_OFFSET_ROUND = 0;
constexpr int32_t GK_OFFSET_SHARP = 1;
constexpr int32_t GK_OFFSET_BEVEL = 2;

// One distance of its own for an element or profile (owner), or for a point (owner null).
struct GkOffsetDistance {
  const void* owner;
  GkPoint point;
  double distance;
};

// The caller's options of an offset.
struct GkOffsetCollector {
  GkList* distances;  // of GkOffsetDistance, owned; or null
  int32_t mode;
};

// ---- Distance records and the collector ----

// The first record of owner: out := its magnitude with d's sign (the stored value when |d| <= tolerance).
// Without one: out := d and null.
GkOffsetDistance* GkOffsetDistanceOf(const GkList* records, const void* owner, double d, double* out);
// The distance of largest magnitude among d and the records, with d's sign.
double GkOffsetMaxDistance(double d, const GkList* records);
// False when the list is null or the record cannot be made.
bool GkOffsetDistanceAdd(const void* owner, const GkPoint* point, double distance, GkList* records);
// Stores the mode, making an empty collector when none is given; null when it cannot be made.
GkOffsetCollector* GkOffsetCollectorSetMode(GkOffsetCollector* collector, int32_t mode);
GkOffsetCollector* GkOffsetCollectorNew(GkOffsetCollector* collector, int32_t mode);
void GkOffsetCollectorFree(GkOffsetCollector* collector);
void GkCollectorDistanceOf(const GkOffsetCollector* collector, const void* owner, double d, double* out);
double GkCollectorMaxDistance(double d, const GkOffsetCollector* collector);

// ---- Step 1 and 2: preparation and pieces ----

// Copies of P's elements (end caps added to an open profile); null on failure.
GkList* GkOffsetPrepare(GkProfile* profile, double d, const GkList* records, GkList* stage);
// Adds the half-turn corner elements that cap the ends of an open profile's element list.
bool GkOffsetEndCaps(double d, const GkList* records, GkList* stage, GkList* elems);
// Splits the element list into pieces at concave joints and distance changes, with corner elements at convex
// joints. The list's nodes are freed, its elements go to the pieces. Null on failure.
GkList* GkOffsetSplitPieces(GkProfile* profile, GkList* elems, double d, const GkList* stage1,
                            GkList* stage2);
// Classifies a -> b; a convex joint with same distances gets a corner element before nodeB (at the end of
// elems when null). Returns a's convexity.
GkConvexity GkOffsetJoint(GkProfileElem* a, GkProfileElem* b, GkListNode* nodeB, GkList* elems, bool same);
GkProfileElem* GkJointCornerElem(GkProfileElem* a, GkProfileElem* b, const GkPoint* t1, const GkPoint* t2);

// ---- Step 3: offsetting the pieces ----

// Offsets every piece by |d|; the input pieces are reused or freed. Null on failure.
GkList* GkOffsetPieces(GkList* pieces, double d, const GkOffsetCollector* collector, const GkList* stage2);
// True when every element gave exactly one edge.
bool GkOffsetPieceElems(GkList* elems, double d, const GkOffsetCollector* collector, GkList* out);
bool GkOffsetElem(GkProfileElem* elem, double d, const GkOffsetCollector* collector, GkList* out);
int GkOffsetEdgeStyled(const GkEdge* edge, double d, const GkOffsetCollector* collector, GkList* out);
int GkOffsetJointStyle(const GkEdge* edge, const GkOffsetCollector* collector, int count, GkList* out);
// Tangent polygon of an arc edge: n = 3 (start, apex, end) or 4 (start, bevel points, end); the number
// written.
int GkArcTangentPolygon(const GkEdge* edge, int n, GkPoint* out);
void GkCloseGaps(GkList* pieces, double gap);
void GkCloseGap(GkProfileElem* a, GkProfileElem* b, double gap);

// ---- Drivers ----

// Offsets one profile by d (positive right of travel); results appended to out (new when null). Null when
// a step fails.
GkList* GkProfileOffset(GkProfile* profile, double d, const GkOffsetCollector* collector, GkList* out);
// Offsets every profile of the region; result regions appended to out (new when null).
GkList* GkRegionOffset(GkRegion* region, double d, const GkOffsetCollector* collector, GkList* out);
// True when the point lies on the offset of the profile at distance d (or no nearest position exists).
// index, when given, holds the profile's elements and speeds up the nearest search.
bool GkOnOffsetCurve(const GkProfile* profile, double d, const GkOffsetCollector* collector,
                     const GkPoint* point, const GkProfileIndex* index = nullptr);
// Records the sides of the piece's cut points against the profile being offset.
void GkClassifyCutsByDistance(const GkProfile* profile, GkProfile* piece, double d,
                              const GkOffsetCollector* collector, const GkProfileIndex* index = nullptr);
