// Regions, profiles and profile elements: the kernel's contour records and their accessors.
#pragma once

#include <cstdint>

#include "kernel/GkBox.h"
#include "kernel/GkPoint.h"

struct GkEdge;
struct GkList;
struct GkProfile;
struct GkProfileElem;

// An outer profile (counter-clockwise) followed by its islands (clockwise).
struct GkRegion {
  GkList* profiles;  // of GkProfile, owned
  GkRegion* source;  // root of a copy, not owned
  uint32_t tag;
};

// An ordered chain of elements, open or closed.
struct GkProfile {
  GkRegion* region;
  GkList* elems;  // of GkProfileElem, owned
  GkList* cuts;   // of GkCutPoint, owned, in order along the profile; or null
  GkProfile* source;
  GkBox box;
  unsigned char closed;
  uint32_t flags;
};

// Bit of GkProfile::flags: the gaps were snapped once and are not snapped again.
constexpr uint32_t GK_PROFILE_SNAPPED = 0x2000;

// Joint codes of GkProfileElem::joint.
constexpr int32_t GK_JOINT_NONE = 0;
constexpr int32_t GK_JOINT_CONVEX = 1;
constexpr int32_t GK_JOINT_TANGENT = 2;
constexpr int32_t GK_JOINT_CONCAVE = 3;

// One edge traversed forwards (dir +1) or backwards (dir -1); joint classifies its end.
struct GkProfileElem {
  GkProfile* profile;
  GkEdge* edge;  // owned
  GkProfileElem* source;
  int32_t dir;
  uint32_t tag;
  int32_t joint;
};

// A position on a profile: an element and a position on its edge.
struct GkProfilePos {
  GkProfileElem* elem;
  GkEdgeRef at;
};

// A point where offset pieces meet, placed on a profile element; a plain heap block.
struct GkCutPoint {
  GkPoint pt;
  GkCutPoint* twin;
  GkProfileElem* elem;
  GkEdgeRef at;
  uint32_t flags;
};

// ---- Records ----

// A region over a profile list (may be null); each profile gets the region. Null on failure.
GkRegion* GkRegionNew(GkList* profiles);
GkRegion* GkRegionFromProfile(GkProfile* profile);
void GkRegionFree(GkRegion* region);
// Deep copy; null when any profile copy fails.
GkRegion* GkRegionCopy(const GkRegion* region);
// A profile over an element list (may be null or empty); closed flag and box from the elements.
GkProfile* GkProfileNew(GkRegion* region, GkList* elems);
// Copy of the elements from..to inclusive (null: first / last); region null. Null on failure.
GkProfile* GkProfileCopy(const GkProfile* profile, const GkProfileElem* from, const GkProfileElem* to);
void GkProfileFree(GkProfile* profile);
void GkProfileFreeCuts(GkProfile* profile);
// Moves b's elements behind a's after joining the gap between them; b is left empty. Returns a.
GkProfile* GkProfileAppend(GkProfile* a, GkProfile* b);
// A counted element; null when the pool refuses.
GkProfileElem* GkProfileElemNew(GkProfile* profile, GkEdge* edge, int32_t dir);
GkProfileElem* GkProfileElemCopy(const GkProfileElem* elem);
// Copy limited to from..to in the element's direction; null when that range is no longer than resolution.
GkProfileElem* GkProfileElemCopyRange(const GkProfileElem* elem, const GkEdgeRef* from, const GkEdgeRef* to);
void GkProfileElemFree(GkProfileElem* elem);
// GkProfileElemFree and GkProfileFree / GkRegionFree as list destructors.
void GkProfileElemFreeData(void* elem);
void GkProfileFreeData(void* profile);
void GkRegionFreeData(void* region);

// ---- Adding elements ----

// Wraps the edge in a new element at the head (atEnd false) or tail; null when it cannot be made.
GkProfileElem* GkProfileAddEdge(GkProfile* profile, GkEdge* edge, int32_t dir, int32_t joint, bool atEnd);
// False when the list node cannot be made.
bool GkProfileAddElem(GkProfile* profile, GkProfileElem* elem, bool atHead);

// ---- Element accessors: in the element's direction; false when the element or its edge is missing ----

bool GkElemStartPoint(const GkProfileElem* elem, GkPoint* point);
bool GkElemEndPoint(const GkProfileElem* elem, GkPoint* point);
bool GkElemStartDir(const GkProfileElem* elem, GkPoint* dir);
bool GkElemEndDir(const GkProfileElem* elem, GkPoint* dir);
// Either output may be null.
bool GkElemStartPointDir(const GkProfileElem* elem, GkPoint* point, GkPoint* dir);
bool GkElemEndPointDir(const GkProfileElem* elem, GkPoint* point, GkPoint* dir);
bool GkElemPointAt(const GkProfileElem* elem, const GkEdgeRef* param, GkPoint* point);
bool GkElemDirAt(const GkProfileElem* elem, const GkEdgeRef* param, GkPoint* dir);
bool GkElemPointDirAt(const GkProfileElem* elem, const GkEdgeRef* param, GkPoint* point, GkPoint* dir);
bool GkElemMidPoint(const GkProfileElem* elem, GkPoint* point);
// With pos: the middle position of the element (and the point there when point is given).
bool GkElemMidPos(GkProfileElem* elem, GkPoint* point, GkProfilePos* pos);
bool GkElemIsClosed(const GkProfileElem* elem);
// Edge range from..to taken in the element's direction; a null end is kept.
void GkElemSetRange(GkProfileElem* elem, const GkEdgeRef* from, const GkEdgeRef* to);
// The old edge's user word goes to the new edge; the old edge is freed.
void GkElemReplaceEdge(GkProfileElem* elem, GkEdge* edge);
void GkElemParamNormalize(const GkProfileElem* elem, GkEdgeRef* param);
// Element before / after in its profile; wraps round in a closed profile.
GkProfileElem* GkElemPrev(GkProfileElem* elem);
GkProfileElem* GkElemNext(GkProfileElem* elem);
// Start and end parameters of the element in its direction.
double GkElemStartParam(const GkProfileElem* elem);
double GkElemEndParam(const GkProfileElem* elem);

// ---- Profile accessors ----

GkProfileElem* GkProfileFirstElem(const GkProfile* profile);
GkProfileElem* GkProfileLastElem(const GkProfile* profile);
bool GkProfileStartPoint(const GkProfile* profile, GkPoint* point);
bool GkProfileEndPoint(const GkProfile* profile, GkPoint* point);
bool GkProfileStartPointDir(const GkProfile* profile, GkPoint* point, GkPoint* dir);
bool GkProfileEndPointDir(const GkProfile* profile, GkPoint* point, GkPoint* dir);
// Closed when start and end differ by no more than the tolerance in x and, separately, in y.
int GkProfileUpdateClosed(GkProfile* profile);
void GkProfileUpdateBox(GkProfile* profile);
GkProfileElem* GkProfileFirstElemWithout(const GkProfile* profile, uint32_t mask);
GkProfileElem* GkProfileLastElemWithout(const GkProfile* profile, uint32_t mask);
// A point of the profile for containment tests (middle of the first element with an edge).
bool GkProfileProbePoint(const GkProfile* profile, GkPoint* point, GkProfilePos* pos);
int GkRegionElemCount(const GkRegion* region);
bool GkRegionFewerElems(const GkRegion* a, const GkRegion* b);
// Outer profile of the region (its first); null when it has none.
GkProfile* GkRegionOuter(const GkRegion* region);

// ---- Orientation and reversal ----

// Orientations of a profile.
constexpr int GK_ORIENT_CCW = 0;
constexpr int GK_ORIENT_CW = 1;
// Open, or of an area within the tolerance of 0.
constexpr int GK_ORIENT_NONE = 2;

int GkProfileOrientation(const GkProfile* profile);
void GkProfileOrient(GkProfile* profile, bool counterClockwise);
// Reverses the elements (dir negated, joints moved and convex/concave exchanged) and the cut list.
void GkProfileReverse(GkProfile* profile);

// ---- Cut point order ----

// 1 when a lies before b along the profile, -1 after, 0 at the same place.
int GkCutCompare(const GkCutPoint* a, const GkCutPoint* b);
// False when the list or its node cannot be made.
bool GkCutInsert(GkProfile* profile, GkCutPoint* cut);

// Factor of the tolerance that gives the offset code its gap-snapping tolerance.
double GkSnapFactor();
