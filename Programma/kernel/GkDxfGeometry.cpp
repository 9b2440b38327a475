// DXF entities as kernel edges, and reading every edge of a section or block.
#include <cmath>
#include <cstring>
#include <numbers>

#include "kernel/GkArc.h"
#include "kernel/GkArcRec.h"
#include "kernel/GkDxf.h"
#include "kernel/GkDxfGroup.h"
#include "kernel/GkEdge.h"
#include "kernel/GkList.h"
#include "kernel/GkMem.h"
#include "kernel/GkPoly.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkSpline.h"

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
// Points of one polyline part at most: a longer polyline continues in chained parts.
constexpr int kPartPoints = 10000;
// Vertex counts beyond this cannot be held in the kernel's 32-bit allocation sizes.
constexpr uint32_t kMaxVertices = 100000000;

// POLYLINE flags (group 70).
constexpr int32_t kPolylineClosed = 1;
constexpr int32_t kPolyline3D = 8;
constexpr int32_t kPolygonMesh = 16;
constexpr int32_t kPolyfaceMesh = 64;
// VERTEX flags (group 70): a spline frame control point, a polygon mesh vertex, a polyface mesh record.
// A polyface record without the mesh-vertex flag is a face (vertex indexes in 71..74), not a position.
constexpr int32_t kVertexFrame = 16;
constexpr int32_t kVertexMesh = 64;
constexpr int32_t kVertexPolyface = 128;
// The arbitrary-axis rule of DXF object coordinates: an extrusion direction whose x and y parts are both
// below 1/64 of its length takes its x axis from the world Y axis.
constexpr double kArbitraryAxisLimit = 1.0 / 64.0;

// The factor that takes x of the entity's plane points to world x: -1 when the plane's object coordinate
// system faces down the world Z axis (extrusion direction (0, 0, -1)), whose x axis is then world -X and y
// axis world +Y. Every other extrusion direction, and none (absent groups 210..230 read as zero), keeps
// the points as written.
double OcsXSign(const DxfEntity* e) {
  const double nx = DxfEntityReal(e, 210), ny = DxfEntityReal(e, 220), nz = DxfEntityReal(e, 230);
  const double limit = kArbitraryAxisLimit * std::sqrt(nx * nx + ny * ny + nz * nz);
  return nz < 0.0 && std::fabs(nx) < limit && std::fabs(ny) < limit ? -1.0 : 1.0;
}

GkPoint PointOf(const DxfEntity* e, int32_t xCode, double xSign = 1.0) {
  return GkPoint{xSign * DxfEntityReal(e, xCode), DxfEntityReal(e, xCode + 10)};
}

bool IsFaceRecord(const DxfEntity* vertex) {
  return (DxfEntityInt(vertex, 70) & (kVertexPolyface | kVertexMesh)) == kVertexPolyface;
}

bool SamePoint(const GkPoint& a, const GkPoint& b) {
  return std::fabs(a.x - b.x) <= g_dGkTolerance && std::fabs(a.y - b.y) <= g_dGkTolerance;
}

// Counter-clockwise from group 50 to group 51 (degrees); equal angles apart by 360 give a full circle.
// In a mirrored object coordinate system the arc runs clockwise in the world: it is taken counter-clockwise
// from the mirror of its end (180 - 51) to the mirror of its start (180 - 50), the same sweep.
GkEdge* ArcEdge(const DxfEntity* e) {
  const double xSign = OcsXSign(e);
  double from = DxfEntityReal(e, 50), to = DxfEntityReal(e, 51);
  if (xSign < 0.0) {
    const double mirroredFrom = 180.0 - to;
    to = 180.0 - from;
    from = mirroredFrom;
  }
  const double start = from * kDegree;
  double sweep = (to - from) * kDegree;
  if (sweep < 0.0) sweep += 2.0 * std::numbers::pi;
  // Angles more than a turn apart: the direction of the end is what counts.
  if (sweep < 0.0) sweep = std::fmod(sweep, 2.0 * std::numbers::pi) + 2.0 * std::numbers::pi;
  const GkPoint c = PointOf(e, 10, xSign);
  return GkArcFromAngles(&c, DxfEntityReal(e, 40), start, sweep, +1);
}

// A circle of the file's radius. The kernel's own constructor turns radii up to its tolerance into a
// point; a circle that small is still a valid circle of the drawing, so it keeps its radius. Only a radius
// within the resolution (or not a number) is left to that constructor.
GkEdge* CircleEdge(const DxfEntity* e) {
  const GkPoint c = PointOf(e, 10, OcsXSign(e));
  const double radius = std::fabs(DxfEntityReal(e, 40));
  if (!(radius > g_dGkResolution) || radius > g_dGkTolerance) return GkCircleNew(&c, DxfEntityReal(e, 40));
  GkEdge* edge = GkArcEdgeInit();
  if (!edge) return nullptr;
  GkArcRec* rec = GkArcRecAlloc();
  if (rec) {
    GkArcRecHalfCircle(&c, radius, rec);
    rec->degenerate = 0;
  }
  edge->geometry = rec;
  edge->end.param = 2.0;
  return GkArcEdgeFinish(edge);
}

// Corners in the order given by the codes; n of them.
GkEdge* Outline(const DxfEntity* e, const int32_t* codes, int n) {
  GkPoint p[5];
  for (int i = 0; i < n; ++i) p[i] = PointOf(e, codes[i]);
  return GkPolyFromPoints(p, n);
}

GkEdge* FaceEdge(const DxfEntity* e, bool solid) {
  const bool triangle = SamePoint(PointOf(e, 13), PointOf(e, 12));
  if (!solid) {
    static const int32_t open[4] = {10, 11, 12, 13};
    return Outline(e, open, triangle ? 3 : 4);
  }
  // A SOLID's third and fourth corners lie across from each other: the outline runs 1, 2, 4, 3.
  static const int32_t quad[5] = {10, 11, 13, 12, 10};
  static const int32_t tri[4] = {10, 11, 12, 10};
  return triangle ? Outline(e, tri, 4) : Outline(e, quad, 5);
}

// Vertices (x, y, bulge) of a polyline's VERTEX records into chained parts of at most 10001 points; face
// records hold no position and are passed over. A mirrored plane (xSign -1) mirrors x and turns each
// bulge's sense. Null without vertices, and with *failed set when memory runs out.
GkEdge* PolylineEdge(const GkList* vertices, bool closed, double xSign, bool* failed) {
  double* v = static_cast<double*>(GkMemAlloc(static_cast<uint32_t>(vertices->count * 3 * sizeof(double))));
  if (!v) {
    *failed = true;
    return nullptr;
  }
  int n = 0;
  for (GkListNode* node = GkListFirst(vertices); node; node = GkListNext(node)) {
    const DxfEntity* vertex = static_cast<const DxfEntity*>(GkListData(node));
    if (IsFaceRecord(vertex)) continue;
    v[3 * n] = xSign * DxfEntityReal(vertex, 10);
    v[3 * n + 1] = DxfEntityReal(vertex, 20);
    v[3 * n + 2] = xSign * DxfEntityReal(vertex, 42);
    ++n;
  }
  if (n == 0) {
    GkMemFree(v);
    return nullptr;
  }
  // Point j of the outline is vertex j, and for a closed polyline point n is vertex 0 again.
  const int last = closed ? n : n - 1;
  GkPolyRec* rec = nullptr;
  bool ok = true;
  int first = 0;
  while (ok) {
    const int remaining = last - first;
    const int count = (remaining > kPartPoints ? kPartPoints - 1 : remaining) + 1;
    GkPolyPart* part = nullptr;
    if (!rec) {
      rec = GkPolyRecNew(count, count);
      if (rec) part = &rec->part;
    } else {
      if (!rec->chained) rec->chained = GkListNew();
      part = rec->chained ? GkPolyPartInit(nullptr, count) : nullptr;
      if (part && !GkListAppend(rec->chained, part)) {
        GkPolyPartFree(part);
        part = nullptr;
      }
      if (part) part->count = count;
    }
    if (!part) {
      ok = false;
      break;
    }
    for (int j = 0; j < count; ++j) {
      const double* src = v + 3 * ((first + j) % n);
      part->vertices[3 * j] = src[0];
      part->vertices[3 * j + 1] = src[1];
      if (j < count - 1) part->vertices[3 * j + 2] = src[2];
    }
    if (remaining <= kPartPoints) break;
    first += kPartPoints - 1;
  }
  GkMemFree(v);
  GkEdge* edge = ok ? GkEdgeNew() : nullptr;
  if (!edge) {
    GkPolyRecFree(rec);
    *failed = true;
    return nullptr;
  }
  edge->kind = GK_EDGE_POLY;
  edge->geometry = rec;
  edge->start = GkEdgeRef{0.0, 0};
  edge->end = GkEdgeRef{static_cast<double>(last), last - 1};
  GkEdgeUpdateBox(edge);
  return edge;
}

// The spline frame (VERTEX flag 16) as a clamped B-spline of order 3 (type 5) or 4 (type 6); a closed
// frame is made periodic. No edge for a frame too short for its order.
GkEdge* SplineEdge(const GkList* vertices, int order, bool closed, double xSign, bool* failed) {
  int frame = 0;
  for (GkListNode* node = GkListFirst(vertices); node; node = GkListNext(node))
    if (DxfEntityInt(static_cast<const DxfEntity*>(GkListData(node)), 70) & kVertexFrame) ++frame;
  if (frame < (closed ? 2 : order)) return nullptr;
  GkEdge* edge = GkBSplineNew(frame + (closed ? order - 1 : 0), order, 2);
  if (!edge) {
    *failed = true;
    return nullptr;
  }
  GkSplineRec* rec = static_cast<GkSplineRec*>(edge->geometry);
  int i = 0;
  for (GkListNode* node = GkListFirst(vertices); node; node = GkListNext(node)) {
    const DxfEntity* vertex = static_cast<const DxfEntity*>(GkListData(node));
    if (!(DxfEntityInt(vertex, 70) & kVertexFrame)) continue;
    rec->points[i++] = GkWeightedPoint{xSign * DxfEntityReal(vertex, 10), DxfEntityReal(vertex, 20), 1.0};
  }
  if (closed) GkSplineRecMakeClosed(rec);
  GkSplineUpdateRange(edge);
  return edge;
}

// The entity's edge, or null when it gives none; false only when memory ran out.
bool Convert(const DxfEntity* e, GkEdge** out) {
  *out = nullptr;
  bool failed = false;
  switch (e->type) {
    case DXF_LINE: {
      const GkPoint a = PointOf(e, 10), b = PointOf(e, 11);
      *out = GkLineNew(&a, &b);
      return *out != nullptr;
    }
    case DXF_CIRCLE:
      *out = CircleEdge(e);
      return *out != nullptr;
    case DXF_ARC:
      *out = ArcEdge(e);
      return *out != nullptr;
    case DXF_TRACE: {
      static const int32_t corners[4] = {10, 11, 12, 13};
      *out = Outline(e, corners, 4);
      return *out != nullptr;
    }
    case DXF_3DFACE:
    case DXF_SOLID:
      *out = FaceEdge(e, e->type == DXF_SOLID);
      return *out != nullptr;
    case DXF_POLYLINE: {
      const GkList* vertices = DxfEntityChildren(e);
      const int32_t flags = DxfEntityInt(e, 70);
      // Polyface and polygon meshes are sets of faces and wires: no single edge holds one, and it is
      // left out rather than read as one curve through its points.
      if (!vertices || vertices->count == 0 || (flags & (kPolyfaceMesh | kPolygonMesh))) return true;
      if (vertices->count > kMaxVertices) return false;
      const bool closed = (flags & kPolylineClosed) != 0;
      // Only a 2D polyline lies in its object coordinate system; 3D polylines and meshes are in world ones.
      const double xSign = flags & (kPolyline3D | kPolygonMesh) ? 1.0 : OcsXSign(e);
      const int32_t smooth = DxfEntityInt(e, 75);
      if (smooth == 0)
        *out = PolylineEdge(vertices, closed, xSign, &failed);
      else if (smooth == 5 || smooth == 6)
        *out = SplineEdge(vertices, smooth == 5 ? 3 : 4, closed, xSign, &failed);
      return !failed;
    }
    default:
      return true;
  }
}

// Whether the groups from here on read cleanly up to the file's end group (0, "EOF").
bool ReachesEndGroup(DxfStream* stream) {
  char value[DXF_STRING_BUFFER];
  for (;;) {
    const int32_t c = DxfStreamReadGroupCode(stream);
    if (c == DXF_NO_GROUP) return false;
    if (c != 0) {
      if (!DxfStreamSkipValue(stream, c)) return false;
      continue;
    }
    if (!DxfStreamReadString(stream, value)) return false;
    if (std::strcmp(value, "EOF") == 0) return true;
  }
}

}  // namespace

GkEdge* DxfEntityToGeometry(const DxfEntity* entity) {
  GkEdge* edge = nullptr;
  if (entity) Convert(entity, &edge);
  return edge;
}

GkEdge* DxfStreamNextGeometry(DxfStream* stream, const DxfFilter* filter) {
  DxfFilter geometry = {DXF_GEOMETRY_MASK, "", DXF_ANY_COLOUR, nullptr, 0};
  for (;;) {
    DxfEntity* e = DxfStreamNextEntity(stream, filter ? filter : &geometry);
    if (!e) return nullptr;
    GkEdge* edge = nullptr;
    const bool converted = Convert(e, &edge);
    DxfEntityFree(e);
    if (!converted) {
      stream->failed = 1;
      return nullptr;
    }
    if (edge) return edge;
  }
}

GkList* DxfStreamReadGeometry(DxfStream* stream, const DxfFilter* filter, GkList* list) {
  GkList* own = nullptr;
  if (!list) {
    own = list = GkListNew();
    if (!list) return nullptr;
  }
  bool ok = true;
  while (GkEdge* edge = DxfStreamNextGeometry(stream, filter)) {
    if (!GkListAppend(list, edge)) {
      GkEdgeFree(edge);
      ok = false;
      break;
    }
  }
  if (ok && !stream->failed) return list;
  GkListFree(own, GkEdgeFree);
  return nullptr;
}

GkList* DxfReadFileEntities(const char* path, const char* block, const DxfFilter* filter, GkList* list) {
  DxfStream* stream = DxfStreamOpen(path, DXF_READ);
  if (!stream) return nullptr;
  const bool named = block && *block;
  const bool found = named ? DxfStreamGotoBlock(stream, block) : DxfStreamGotoEntities(stream);
  GkList* result = nullptr;
  if (found)
    result = DxfStreamReadGeometry(stream, filter, list);
  else if (!named && ReachesEndGroup(stream))
    // A whole drawing (it reaches its end group) without an ENTITIES section is an empty drawing.
    result = list ? list : GkListNew();
  DxfStreamClose(stream);
  return result;
}
