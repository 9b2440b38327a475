// Steps shared by the primary and secondary grip drags: the memo's kept points, the refits of
// polyline arcs and the frame that restores a refused step.
#pragma once

#include <functional>

#include "drawing/model/Point2D.h"
#include "kernel/GkEdge.h"

class CCadEntity;
class CPickList;

// |dx| + |dy|.
double L1Distance(CPoint2D a, CPoint2D b);
// Point 1 (start) or 2 (end) of the memo's current slot: stored from `now` at the first step,
// read back at the later ones; `now` without a memo or slot.
CPoint2D KeptPoint(CPickList* memo, int which, CPoint2D now);
// The preview (when given) becomes the line from `from` to `to`.
void LineTo(CCadEntity* preview, CPoint2D from, CPoint2D to);
// Writes x and y of the output when given.
void Put(CPoint2D* out, CPoint2D p);
// Centre, radius, start angle and signed sweep of an arc's stored path.
bool ArcData(const CCadEntity& e, GkPoint* c, double* r, double* a0, double* sweep);
// Vertex i of a single-part polyline path moves to p. An arc before it (with `before`) is refitted
// through its kept midpoint (memo point 1) to the new vertex, which stays where it was when p lies
// within the curve tolerance of the arc's start; an arc after it (with `after`) likewise through
// memo point 2 to its end, from the vertex as it then stands when p lies within the tolerance of
// that end. False without such a vertex.
bool DragPathVertex(const CCadEntity& e, GkEdge* path, int i, CPoint2D p, bool before, bool after,
                    CPickList* memo);
// Segment j of a single-part polyline path dragged by d at its midpoint: an arc bends through the
// moved midpoint (kept when that lies within the curve tolerance of an end); a straight segment
// (only with straightToo) moves with both its vertices, its arc neighbours refitted through their
// kept midpoints (memo point 1 before, point 2 after). False when nothing was done.
bool DragPathSegment(const CCadEntity& e, GkEdge* path, int j, CPoint2D d, bool straightToo, CPickList* memo);
// The segments of the path at least 1e-7 long: a drag that lowers it has lost a segment.
int CountSegmentsWithLength(const CCadEntity& e, GkEdge* path);
// The loop's last vertex onto its first (moveLast) or the first onto the last.
bool CloseLoopAfterDrag(GkEdge* path, bool moveLast);
// Bounds and caches of a region's contour and islands after their vertices moved.
void RefreshRegionLoops(CCadEntity& e);
// Runs one drag step on e with a copy of e as it was; a step answering false is undone (e becomes
// that copy again). The selection flags of e survive either way. An external reference, whose
// copy would not hold its loaded drawing, is its own "before".
void RunGripStep(CCadEntity& e, const std::function<bool(const CCadEntity& before)>& step);
