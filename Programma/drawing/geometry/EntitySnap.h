// Object-snap candidates of one entity: one generator per snap kind and the dispatcher that runs
// the kinds of a snap mode. Each generator keeps the point nearest the cursor (no farther than
// about 31623 units) and stores it in the candidate list with the entity's id; true when stored.
#pragma once

class CCadEntity;
class CSnapPointList;
struct GkEdge;

// Nothing for an entity without path, not drawn in the last pass or deleted, or not hit within
// twice the aperture; the node kind runs next, then, when the entity is hit within the aperture,
// the other kinds of the mode (1, 2, 4, 8, 32, 64, 128, 2048, 4096 in this order). Nonzero when
// any generator stored a candidate, the node one included.
int SnapToCurve(const CCadEntity& e, double x, double y, double aperture, int mode, double fromX,
                double fromY, CSnapPointList& list, int deferred);

bool SnapEndPoint(const CCadEntity& e, double x, double y, CSnapPointList& list);
bool SnapMidPoint(const CCadEntity& e, double x, double y, CSnapPointList& list);
bool SnapCenter(const CCadEntity& e, double x, double y, CSnapPointList& list);
bool SnapQuadrant(const CCadEntity& e, double x, double y, CSnapPointList& list);
// With deferred: the nearest point of the entity as kind 32768.
bool SnapPerpendicular(const CCadEntity& e, double x, double y, double aperture, double fromX, double fromY,
                       CSnapPointList& list, int deferred);
// With deferred: the nearest point of the entity as kind 65536. Otherwise the tangent points from
// the from point on circles and arc segments.
bool SnapTangent(const CCadEntity& e, double x, double y, double aperture, double fromX, double fromY,
                 CSnapPointList& list, int deferred);
// The projection of the cursor onto the path within the aperture box, stored as `kind`.
bool SnapNearest(const CCadEntity& e, double x, double y, double aperture, CSnapPointList& list, int kind);
bool SnapNode(const CCadEntity& e, double x, double y, double aperture, CSnapPointList& list);
bool SnapInsertion(const CCadEntity& e, double x, double y, CSnapPointList& list);
bool SnapVertex(const CCadEntity& e, double x, double y, CSnapPointList& list);

// The first (or last) segment of an open entity as a new kernel edge for the extension and
// parallel snaps; the caller frees it. Lines, construction lines and rays give a copy of their
// display path, elliptical arcs of their ellipse, both with kind 0; other kinds give the full
// circle of an arc segment (kind 1, centre in cx, cy) or the line from the path's start (end)
// point along its start (end) direction (kind 0). Null for closed entities, points, and paths
// whose segment cannot be read.
GkEdge* GetStartSegmentEdge(const CCadEntity& e, int* kind, double* cx, double* cy);
GkEdge* GetEndSegmentEdge(const CCadEntity& e, int* kind, double* cx, double* cy);
