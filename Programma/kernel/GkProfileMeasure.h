// Profile measures and point location: lengths, signed areas, nearest positions, sides and the rightmost
// point.
#pragma once

#include <vector>

#include "kernel/GkBoxTree.h"
#include "kernel/GkPoint.h"
#include "kernel/GkProfile.h"

struct GkList;
struct GkListNode;

// Side codes of a point against a profile.
constexpr int GK_SIDE_MATERIAL = 0;  // inside a counter-clockwise profile, outside a clockwise one
constexpr int GK_SIDE_OTHER = 1;
constexpr int GK_SIDE_ON = 2;
constexpr int GK_SIDE_UNDECIDED = 3;

// GK_SIDE_MATERIAL and GK_SIDE_OTHER exchanged; the other codes as they are.
constexpr int GkOtherSide(int side) {
  return side == GK_SIDE_MATERIAL ? GK_SIDE_OTHER : side == GK_SIDE_OTHER ? GK_SIDE_MATERIAL : side;
}

// Length from position from to position to (null: the profile's start / end); 0 when to comes first.
double GkProfileLength(const GkProfile* profile, const GkProfilePos* from, const GkProfilePos* to);
// Length of the element's edge between two positions taken in the element's direction (null: its ends).
double GkElemLengthBetween(const GkProfileElem* elem, const GkEdgeRef* from, const GkEdgeRef* to);
// Signed area about the box centre: positive for a counter-clockwise closed profile.
double GkProfileArea(const GkProfile* profile);
double GkProfileListArea(const GkList* profiles);
// Net area of a list of regions: each region's outer profile less its islands.
double GkRegionListArea(const GkList* regions);

// True only when the foot lies within the edge's range.
bool GkElemParamOfPoint(const GkProfileElem* elem, const GkPoint* point, GkEdgeRef* param, GkPoint* foot);
// Nearest position (ends of the elements included when withEnds); pos and foot optional.
bool GkProfileNearestPos(const GkProfile* profile, const GkPoint* point, bool withEnds, GkProfilePos* pos,
                         GkPoint* foot);

// A profile's elements in a box tree, for many nearest searches while the profile stays as it was indexed
// (same elements, same order, same geometry).
struct GkProfileIndex {
  const GkProfile* profile = nullptr;
  std::vector<GkProfileElem*> elems;  // in the profile's order
  GkBoxTree tree;                     // over elems' boxes
  mutable std::vector<int32_t> hits;  // scratch of the queries
  bool steady = true;                 // every element a line with a direction (not shorter than resolution)
};
void GkProfileIndexBuild(GkProfileIndex* index, const GkProfile* profile);
// GkProfileNearestPos of the indexed profile: the same position, found among the elements near the point.
bool GkProfileIndexNearestPos(const GkProfileIndex* index, const GkPoint* point, bool withEnds,
                              GkProfilePos* pos, GkPoint* foot);
// Results of GkProfileIndexNearestOrCloser.
constexpr int GK_NEAREST_NONE = 0;
constexpr int GK_NEAREST_FOUND = 1;
constexpr int GK_NEAREST_CLOSER = 2;
// GkProfileIndexNearestPos that gives up as soon as some element lies nearer to the point than closer:
// GK_NEAREST_CLOSER then (pos and foot untouched); GK_NEAREST_FOUND with the nearest position;
// GK_NEAREST_NONE when the profile has none. A negative closer never gives up.
int GkProfileIndexNearestOrCloser(const GkProfileIndex* index, const GkPoint* point, bool withEnds,
                                  double closer, GkProfilePos* pos, GkPoint* foot);
GkProfile* GkRegionNearestProfile(const GkRegion* region, const GkPoint* point, bool withEnds,
                                  GkProfilePos* pos, GkPoint* foot);
GkListNode* GkProfileListNearest(const GkList* profiles, const GkPoint* point, bool withEnds,
                                 GkProfilePos* pos, GkPoint* foot);

// Largest number of 2.1 degree turns of the ray before GkEdgesClassifyPoint gives up.
constexpr int GK_CLASSIFY_MAX_TURNS = 172;
// GK_SIDE_MATERIAL inside, GK_SIDE_OTHER outside, GK_SIDE_ON on the boundary (within 10 x resolution, not
// the tolerance) of closed contours made of the edges (GkEdge pointers); GK_SIDE_UNDECIDED when no ray
// direction within a full turn avoided every vertex and tangency.
int GkEdgesClassifyPoint(const GkList* edges, const GkPoint* point);
// GkEdgesClassifyPoint of the edges of the profile's elements, in their order, without a list of them.
int GkProfileEdgesClassifyPoint(const GkProfile* profile, const GkPoint* point);
// A list of edges in a box tree, for many classifications while the list stays as it was indexed.
struct GkEdgeRayIndex {
  const GkList* edges = nullptr;
  std::vector<const GkEdge*> items;  // the edges in list order
  GkBoxTree tree;
};
void GkEdgeRayIndexBuild(GkEdgeRayIndex* index, const GkList* edges);
// GkEdgesClassifyPoint of the indexed list: the same answer, the first ray meeting only the edges near it.
int GkEdgeRayIndexClassify(const GkEdgeRayIndex* index, const GkPoint* point);
// Side code of the point against a closed profile (GK_SIDE_MATERIAL always the material side).
int GkProfileSide(const GkProfile* profile, const GkPoint* point);
// Largest number of ray directions GkRegionSideRay tries before it gives up.
constexpr int GK_SIDE_RAY_MAX_TRIES = 4096;
// GK_SIDE_MATERIAL inside, GK_SIDE_OTHER outside the region by the parity of all its profiles' crossings,
// GK_SIDE_ON on a profile, GK_SIDE_UNDECIDED (no direction within GK_SIDE_RAY_MAX_TRIES avoided every end and
// tangency).
int GkRegionSideRay(const GkRegion* region, const GkPoint* point);
// Side code for open and closed profiles (open: left GK_SIDE_MATERIAL, right GK_SIDE_OTHER of the nearest
// element's direction).
int GkProfileSideOf(const GkProfile* profile, const GkPoint* point);
// Largest x reached by the profile, with the position where it is reached (pos optional).
double GkProfileRightmost(const GkProfile* profile, GkProfilePos* pos);
// GkProfileRightmost that also gives GkProfileArea (when area is not null) from the same walk.
double GkProfileRightmostAndArea(const GkProfile* profile, GkProfilePos* pos, double* area);
