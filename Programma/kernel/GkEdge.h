// The kernel's edge record: a curve of one of seven kinds seen through a parameter range.
#pragma once

#include <cstdint>

#include "kernel/GkBox.h"
#include "kernel/GkPoint.h"

struct GkList;
struct GkLineRec;
struct GkArcRec;
struct GkPolyRec;
struct GkSplineRec;
struct GkCornerRec;

constexpr uint32_t GK_EDGE_LINE = 0;
constexpr uint32_t GK_EDGE_ARC = 1;
constexpr uint32_t GK_EDGE_POLY = 2;
constexpr uint32_t GK_EDGE_RSPLINE = 3;
constexpr uint32_t GK_EDGE_BSPLINE = 4;
constexpr uint32_t GK_EDGE_SPLINE = 5;
constexpr uint32_t GK_EDGE_CORNER = 6;

struct GkEdge {
  uint32_t kind;
  // GkLineRec, GkArcRec, GkPolyRec, GkSplineRec (kinds 3 to 5) or GkCornerRec, owned by the edge.
  void* geometry;
  GkBox box;
  GkEdgeRef start;
  GkEdgeRef end;
  uint32_t user;
};

// True for the spline kinds 3, 4 and 5.
inline bool GkEdgeIsSpline(const GkEdge* edge) {
  return edge->kind == GK_EDGE_RSPLINE || edge->kind == GK_EDGE_BSPLINE || edge->kind == GK_EDGE_SPLINE;
}

// Typed views of an edge's geometry record; null when the edge's kind names another record (or none).
inline GkLineRec* GkEdgeLineRec(const GkEdge* e) {
  return e->kind == GK_EDGE_LINE ? static_cast<GkLineRec*>(e->geometry) : nullptr;
}
inline GkArcRec* GkEdgeArcRec(const GkEdge* e) {
  return e->kind == GK_EDGE_ARC ? static_cast<GkArcRec*>(e->geometry) : nullptr;
}
inline GkPolyRec* GkEdgePolyRec(const GkEdge* e) {
  return e->kind == GK_EDGE_POLY ? static_cast<GkPolyRec*>(e->geometry) : nullptr;
}
inline GkSplineRec* GkEdgeSplineRec(const GkEdge* e) {
  return GkEdgeIsSpline(e) ? static_cast<GkSplineRec*>(e->geometry) : nullptr;
}
inline GkCornerRec* GkEdgeCornerRec(const GkEdge* e) {
  return e->kind == GK_EDGE_CORNER ? static_cast<GkCornerRec*>(e->geometry) : nullptr;
}

// Record management. Edges are counted in g_gkEdgePool.
GkEdge* GkEdgeAlloc();
// Kind 0, no geometry, user word 0; range and box unset.
GkEdge* GkEdgeNew();
void GkEdgeFreeGeometry(GkEdge* edge);
// Frees the geometry and the edge; null ignored. Also the destructor of lists of edges.
void GkEdgeFree(void* edge);
// Deep copy, or null when memory runs out.
GkEdge* GkEdgeCopy(const GkEdge* edge);
void GkEdgeCopyTag(const GkEdge* from, GkEdge* to);

// Lines: range 0..1, spans 1 and 2.
GkEdge* GkLineNew(const GkPoint* start, const GkPoint* end);
GkEdge* GkLineFromPointDir(const GkPoint* p, const GkPoint* v);

// Arcs and circles; null when memory runs out or no arc exists.
GkEdge* GkArcEdgeInit();
// Sets start 0 (span 0), the end span from the end parameter and the box; frees the edge
// (result null) when it has no record.
GkEdge* GkArcEdgeFinish(GkEdge* edge);
// Sense +1 counter-clockwise, else clockwise; sweep >= 2 pi - resolution makes a full circle (0..2).
GkEdge* GkArcFromAngles(const GkPoint* centre, double radius, double startAngle, double sweep, int sense);
GkEdge* GkArcFromBulge(const GkPoint* start, const GkPoint* end, double bulge);
GkEdge* GkArc3P(const GkPoint* first, const GkPoint* mid, const GkPoint* last);
GkEdge* GkArcStartTangent(const GkPoint* start, const GkPoint* dir, const GkPoint* end);
GkEdge* GkArcEndTangent(const GkPoint* start, const GkPoint* end, const GkPoint* endDir);
// Coinciding start and end make the full circle through start.
GkEdge* GkArcFromCentre(const GkPoint* centre, const GkPoint* start, const GkPoint* end, int sense);
GkEdge* GkCircleNew(const GkPoint* centre, double radius);
GkEdge* GkCircleThrough(const GkPoint* centre, const GkPoint* point);
// The rest of the circle of an arc edge's record; null for other kinds and straight records.
GkEdge* GkArcEdgeWhole(const GkEdge* edge);

// Polylines: range 0..n-1 over n vertices, spans 0 and n-2.
GkEdge* GkPolyNew(int capacity, int count);
GkEdge* GkPolyFromPoints(const GkPoint* points, int n);
GkEdge* GkPolyBeginCap(const GkPoint* point, int capacity);
GkEdge* GkPolyBegin(const GkPoint* point);
// Editors return the edge, or null with the edge unchanged.
GkEdge* GkPolyAddPoint(GkEdge* edge, const GkPoint* point);
GkEdge* GkPolyAddArc3P(GkEdge* edge, const GkPoint* mid, const GkPoint* end);
GkEdge* GkPolyAddTangentArc(GkEdge* edge, const GkPoint* end);
GkEdge* GkPolyRemoveLast(GkEdge* edge);
int GkPolyGetVertexCount(const GkEdge* edge);
// Segment i over all parts: its end point and, for an arc segment, its circle data (each optional).
bool GkPolyGetSegment(const GkEdge* edge, int i, unsigned char* isArc, GkPoint* centre, GkPoint* end,
                      double* radius, double* startAngle, double* sweep, int* sense);
// A new line or arc edge for segment i of the range; null past the end span.
GkEdge* GkPolySegmentEdge(const GkEdge* edge, int i);
// Appends the segment edges to list (a new list when null) and returns it; null for another kind.
GkList* GkPolyExplode(const GkEdge* edge, GkList* list);

// Splines.
bool GkEdgeMakeBSpline(GkEdge* edge, int n, int k);
// Knot mode 1 uniform, 2 clamped, else left to the caller.
GkEdge* GkBSplineNew(int n, int k, int knotMode);
void GkSplineUpdateRange(GkEdge* edge);
GkEdge* GkSplineInterpTangents(const GkPoint* points, int n, int mode, const GkPoint* startTangent,
                               bool useStart, const GkPoint* endTangent, bool useEnd);
GkEdge* GkSplineInterpEx(const GkPoint* points, int n, int mode);
GkEdge* GkSplineInterp(const GkPoint* points, int n);
GkEdge* GkSplineFitPoints(const GkPoint* points, int n, int mode);
// Semi-axis a along the ellipse's own x direction (turned by rotation), b along its y direction.
GkEdge* GkEllipseNew(const GkPoint* centre, double a, double b, double rotation);
GkEdge* GkEdgeToSpline(const GkEdge* edge);

// Corner: range 0..1, spans 0 and 0, box of the point.
GkEdge* GkCornerNew(const GkPoint* point, const GkPoint* in, const GkPoint* out);

// Arc data (kind 1); false for another kind.
bool GkArcGetCentre(const GkEdge* edge, GkPoint* centre);
bool GkArcGetRadius(const GkEdge* edge, double* radius);
bool GkArcGetSense(const GkEdge* edge, int32_t* sense);
bool GkArcGetStartAngle(const GkEdge* edge, double* angle);
bool GkArcGetSweep(const GkEdge* edge, double* sweep);
// Fills those given; false at the first that fails.
bool GkArcGetData(const GkEdge* edge, GkPoint* centre, double* radius, double* startAngle, double* sweep,
                  int32_t* sense);
bool GkNurbsGetControlPoint(const GkEdge* edge, GkPoint* centre, double* axis1, double* axis2, double* angle);

// Range setters; each ends with GkEdgeUpdateBox and returns the edge.
GkEdge* GkEdgeSetStartRef(GkEdge* edge, const GkEdgeRef* ref);
GkEdge* GkEdgeSetEndRef(GkEdge* edge, const GkEdgeRef* ref);
// Null, nothing changed, when both are given and start > end.
GkEdge* GkEdgeSetRange(GkEdge* edge, const GkEdgeRef* start, const GkEdgeRef* end);
GkEdge* GkEdgeSetEndParam(GkEdge* edge, double t);
// Sets the span from the parameter by kind.
void GkEdgeSpanOfParam(const GkEdge* edge, GkEdgeRef* ref);
// dst gets src's kind, range, box, user word and a copy of its geometry (null when it could not be made).
GkEdge* GkEdgeCopyInto(const GkEdge* src, GkEdge* dst);
// span := parameter truncated toward zero.
void GkRefSpanFromParam(GkEdgeRef* ref);
// Box of the geometry over the range; null ignored.
void GkEdgeUpdateBox(GkEdge* edge);
