// Cut points of offset pieces: making them at intersections, trimming, sides, probes and kept spans.
#pragma once

#include <vector>

#include "kernel/GkBoxTree.h"

#include <cstdint>

#include "kernel/GkProfile.h"

struct GkList;
struct GkListNode;
struct GkOffsetCollector;
struct GkProfileIndex;
struct GkXing;

// Bits of GkCutPoint::flags.
constexpr uint32_t GK_CUT_TOUCH = 0x1;
constexpr uint32_t GK_CUT_DROP_END = 0x2;
constexpr uint32_t GK_CUT_LEAVE = 0x4;
constexpr uint32_t GK_CUT_DROP_BEGIN = 0x8;
constexpr uint32_t GK_CUT_ENTER = 0x10;
constexpr uint32_t GK_CUT_CONTACT1 = 0x20;
constexpr uint32_t GK_CUT_CONTACT2 = 0x40;
constexpr uint32_t GK_CUT_OVERLAP_BEGIN = 0x80;
constexpr uint32_t GK_CUT_OVERLAP_END = 0x100;
constexpr uint32_t GK_CUT_DELETED = 0x200;

// Kinds of GkCutPointAdd, numbered like the GK_CUT_ flags. The new cut point and its twin get:
// DROP_END or ENTER: DROP_END | ENTER and LEAVE | DROP_BEGIN; LEAVE or DROP_BEGIN: the other way round;
// CONTACT1, CONTACT2: that flag both; OVERLAP_BEGIN: OVERLAP_BEGIN and OVERLAP_END; OVERLAP_END: the other
// way round; TOUCH (and any other kind): TOUCH both.
constexpr int32_t GK_CUT_KIND_TOUCH = 1;
constexpr int32_t GK_CUT_KIND_DROP_END = 2;
constexpr int32_t GK_CUT_KIND_LEAVE = 4;
constexpr int32_t GK_CUT_KIND_DROP_BEGIN = 8;
constexpr int32_t GK_CUT_KIND_ENTER = 16;
constexpr int32_t GK_CUT_KIND_CONTACT1 = 32;
constexpr int32_t GK_CUT_KIND_CONTACT2 = 64;
constexpr int32_t GK_CUT_KIND_OVERLAP_BEGIN = 128;
constexpr int32_t GK_CUT_KIND_OVERLAP_END = 256;

// Bits of the pair kind of GkIntersectPiecePair and GkIntersectElems: the second piece follows the first
// (NEXT), or the first piece follows the second round a closed chain (WRAP).
constexpr int GK_PAIR_APART = 0;
constexpr int GK_PAIR_NEXT = 1;
constexpr int GK_PAIR_WRAP = 2;

// Answers of GkCutChooseDrop.
constexpr int GK_DROP_NONE = 0;
constexpr int GK_DROP_FIRST = 1;
constexpr int GK_DROP_SECOND = 2;

// Side results of a probe.
constexpr int GK_PROBE_INSIDE = 0;
constexpr int GK_PROBE_OUTSIDE = 1;
constexpr int GK_PROBE_ON = 2;
constexpr int GK_PROBE_UNDECIDED = 3;

// A stretch of a piece kept between two cut points.
struct GkKeptSpan {
  GkProfileElem* startElem;
  GkEdgeRef startAt;
  GkProfileElem* endElem;
  GkEdgeRef endAt;
  GkPoint startPt;
  GkPoint endPt;
};

// ---- Cut points and intersections ----

// The cut point on a (and its twin on b when given), flags from the kind, each inserted in its profile.
GkCutPoint* GkCutPointAdd(GkProfileElem* a, const GkEdgeRef* atA, GkProfileElem* b, const GkEdgeRef* atB,
                          int32_t kind, const GkPoint* point);
void GkCutPointSetFlags(GkCutPoint* cut, uint32_t bits, uint32_t twinBits);
void GkIntersectPieces(GkList* pieces, bool includeSelf, bool closed);
int GkIntersectPiecePair(GkProfile* p, GkProfile* q, int pairKind, bool all, GkList* scratch);
int GkIntersectElems(GkProfileElem* a, GkProfileElem* b, int pairKind, bool all, GkList* scratch);
int GkIntersectOffsetEdges(const GkEdge* a, const GkEdge* b, bool atPieceEnd, bool concaveJoint, GkList* out);
bool GkCutAtCrossing(GkProfileElem* a, GkProfileElem* b, const GkXing* x, int pairKind, bool all, int* count,
                     bool contact);
void GkCutAtOverlap(GkProfileElem* a, GkProfileElem* b, const GkXing* x1, const GkXing* x2, int* count);

// ---- Trimming ----

// index: an index of profile in its present order, or null for one of its own.
void GkOffsetTrim(const GkProfile* profile, double d, const GkOffsetCollector* collector, GkList* pieces,
                  const GkProfileIndex* index = nullptr);
bool GkCutCleanup(GkProfile* piece);
bool GkCutDedupe(GkProfile* piece);
bool GkCutDropContactPairs(GkProfile* piece);
bool GkCutsCoincide(const GkCutPoint* a, const GkCutPoint* b);
bool GkCutRedundantAtJoint(const GkCutPoint* a, const GkCutPoint* b, double limit);
int GkCutChooseDrop(const GkCutPoint* a, const GkCutPoint* b);
void GkCutPointDelete(GkCutPoint* cut, bool withTwin);
void GkCutListPurge(GkProfile* profile, bool withTwins);
void GkTrimPieceEnds(const GkProfile* profile, double d, const GkOffsetCollector* collector,
                     GkProfile* piece);
void GkTrimPieceStart(const GkProfile* profile, double d, const GkOffsetCollector* collector,
                      GkProfile* piece);
void GkTrimPieceEnd(const GkProfile* profile, double d, const GkOffsetCollector* collector, GkProfile* piece);

// ---- Probes and sides ----

bool GkProbeBefore(GkListNode* cutNode, GkPoint* out);
bool GkProbeAfter(GkListNode* cutNode, GkPoint* out);
GkListNode* GkPrevDistinctCut(GkListNode* node);
GkListNode* GkNextDistinctCut(GkListNode* node);
bool GkMidPositionPoint(const GkProfileElem* elem, const GkEdgeRef* p1, const GkEdgeRef* p2, GkPoint* out);
int GkRegionPointSide(const GkRegion* region, const GkPoint* point);
int GkSideBefore(GkListNode* cutNode, const GkRegion* region);
int GkSideAfter(GkListNode* cutNode, const GkRegion* region);
void GkClassifyCutSide(GkListNode* cutNode, const GkRegion* region);
void GkClassifyCutSides(GkProfile* profile, const GkRegion* region);
void GkCutPointUntwin(GkCutPoint* cut);
bool GkSpanProbe(const GkKeptSpan* span, GkPoint* out);
bool GkSpanOutsideHoles(const GkKeptSpan* span, const GkList* profiles);
// The clockwise profiles of a list, each orientation found once, and a tree over their boxes: the hole test
// of many spans against one list.
struct GkHoleIndex {
  std::vector<const GkProfile*> holes;
  GkBoxTree tree;
};
void GkHoleIndexBuild(GkHoleIndex* index, const GkList* profiles);
// GkSpanOutsideHoles against the indexed list: a clockwise profile answers inside only within its box.
bool GkSpanOutsideHolesIn(const GkKeptSpan* span, const GkHoleIndex* index);

// ---- Linking ----

// Links the kept spans of the pieces into results; elements that a span passes over whole leave their piece
// for the result (GkLinkSpans with takeWhole), so the pieces are only fit to be freed afterwards.
GkList* GkOffsetLink(GkList* pieces, GkList* results);
void GkCollectKeptSpans(GkProfile* piece, bool (*accept)(const GkCutPoint*, const GkCutPoint*),
                        GkList* spans);
bool GkKeptSpanTest(const GkCutPoint* a, const GkCutPoint* b);
// takeWhole: the elements that a stretch passes over whole and no span starts or ends on are moved out of
// their profiles into the results instead of copied; for callers that free the profiles after linking.
GkList* GkLinkSpans(GkList* spans, GkList* results, bool takeWhole = false);
GkProfile* GkLinkOneProfile(GkList* spans);
GkListNode* GkNextSpan(GkList* spans, const GkPoint* point, double far, double near);
bool GkCopyStretch(GkProfileElem* a, const GkEdgeRef* atA, GkProfileElem* b, const GkEdgeRef* atB,
                   GkList* out);
void GkMergeOpenResults(GkList* profiles, GkListNode* after, double distLimit, double dirLimit);
