// Conversion between entities and GEOS geometries.
#include "drawing/geometry/GeosConvert.h"

#include <vector>

#include "drawing/geometry/EntityConstruct.h"
#include "drawing/geometry/EntityExplode.h"
#include "drawing/geometry/PathQuery.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RasterData.h"
#include "drawing/model/RegionData.h"
#include "drawing/model/Segment2D.h"
#include "kernel/GkEdge.h"

namespace {

// Turns entities into GEOS geometries and back, while CGeosContext owns the handle and keeps the
// text of the latest error, which a later success does not clear. CurveToGeos branches on the type
// code into a point, a chain of coordinates or a polygon; a region calls it again for its contour
// and islands. In the other direction GeosToCurves branches on the geometry type, and a polygon
// comes back to it through GeosGeometryToEntity once per ring. A sequence or ring given to a GEOS
// constructor belongs to the new geometry, so the code destroys only what it has not handed over.
void KeepMessage(const char* message, void* user) {
  *static_cast<std::string*>(user) = message ? message : "";
}

// GEOS predicates answer 2 on an exception; only 1 is yes.
bool IsYes(char answer) { return answer == 1; }

GEOSGeometry* PointGeometry(GEOSContextHandle_t ctx, double x, double y) {
  GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, 1, 2);
  if (!seq) return nullptr;
  if (!GEOSCoordSeq_setX_r(ctx, seq, 0, x) || !GEOSCoordSeq_setY_r(ctx, seq, 0, y)) {
    // The sequence is still ours until createPoint takes it over, so a failed set has to free it
    // here.
    GEOSCoordSeq_destroy_r(ctx, seq);
    return nullptr;
  }
  return GEOSGeom_createPoint_r(ctx, seq);
}

// The vertices of a polyline path, arcs flattened within the curve tolerance.
bool PolylinePoints(const CCadEntity& e, GkEdge* path, std::vector<CPoint2D>& out) {
  CSegment2DArray segments;
  if (!e.GetSegments(segments, false, path) || segments.IsEmpty()) return false;
  // The first start is stored once and then only segment ends, so shared vertices are not doubled:
  // three straight segments give four points.
  out.emplace_back(segments.GetAt(0)->startX, segments.GetAt(0)->startY);
  for (int i = 0; i < segments.GetSize(); ++i) {
    const CSegment2D* s = segments.GetAt(i);
    if (!s->IsArc()) {
      out.emplace_back(s->endX, s->endY);
      continue;
    }
    CCadEntity arc(-1);
    // The scratch arc is built with the segment's own direction, so that its chords follow the
    // path from start to end and can be appended in order.
    MakeArcDirected(arc, CPoint2D(s->startX, s->startY), CPoint2D(s->centerX, s->centerY),
                    CPoint2D(s->endX, s->endY), s->aux);
    Explode(arc, nullptr);
    CSegment2DArray chords;
    if (!arc.GetSegments(chords, false, arc.GetPath(1))) return false;
    for (int k = 0; k < chords.GetSize(); ++k) out.emplace_back(chords.GetAt(k)->endX, chords.GetAt(k)->endY);
  }
  return true;
}

bool LinePoints(const CCadEntity& e, std::vector<CPoint2D>& out) {
  CRBKCurves lines;
  if (!ExplodeToLines(e, lines, false)) return false;
  for (int i = 0; i < lines.GetSize(); ++i) {
    CPoint2D s, end;
    CCadEntity* line = lines.GetAt(i);
    // A piece without readable ends is passed over; the start is taken only from the first usable
    // piece, the later ones adding their ends.
    if (!line->GetEndPointPt(0, &s) || !line->GetEndPointPt(1, &end)) continue;
    if (out.empty()) out.push_back(s);
    out.push_back(end);
  }
  return !out.empty();
}

GEOSGeometry* CurveGeometry(GEOSContextHandle_t ctx, const CCadEntity& e) {
  std::vector<CPoint2D> points;
  // A poly path already holds its segments and can be read directly; other curves are exploded
  // into lines first.
  GkEdge* path = e.GetPath(0);
  const bool ok =
      path && path->kind == GK_EDGE_POLY ? PolylinePoints(e, path, points) : LinePoints(e, points);
  if (!ok || points.empty()) return nullptr;
  const bool closed = e.IsClosed();
  // A closed path's end may differ from its start by rounding; a ring must close exactly.
  if (closed) points.back() = points.front();
  GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(points.size()), 2);
  if (!seq) return nullptr;
  for (size_t i = 0; i < points.size(); ++i) {
    if (!GEOSCoordSeq_setX_r(ctx, seq, static_cast<unsigned>(i), points[i].x) ||
        !GEOSCoordSeq_setY_r(ctx, seq, static_cast<unsigned>(i), points[i].y)) {
      GEOSCoordSeq_destroy_r(ctx, seq);
      return nullptr;
    }
  }
  // Either call takes over the sequence, so there is nothing to free afterwards. GEOS refuses a
  // ring with too few points and the result is then null.
  return closed ? GEOSGeom_createLinearRing_r(ctx, seq) : GEOSGeom_createLineString_r(ctx, seq);
}

// A ring of the entity, or null (anything else made is destroyed).
GEOSGeometry* RingOf(GEOSContextHandle_t ctx, const CCadEntity& e) {
  GEOSGeometry* g = CurveToGeos(ctx, e);
  // GEOSisEmpty also answers 2 on an exception, so any nonzero answer rejects the geometry. A ring
  // must be closed and must not cross itself.
  if (g && (GEOSisEmpty_r(ctx, g) != 0 || !IsYes(GEOSisRing_r(ctx, g)))) {
    GEOSGeom_destroy_r(ctx, g);
    return nullptr;
  }
  return g;
}

GEOSGeometry* RegionGeometry(GEOSContextHandle_t ctx, const CCadEntity& e) {
  GkEdge* contourPath = e.GetPath(1);
  if (!contourPath) return nullptr;
  CCadEntity contour(-1);
  // The contour is only a path of the region, so it is put into a scratch polyline that
  // CurveToGeos can convert like any curve.
  SetPolylinePath(contour, contourPath, false);
  GEOSGeometry* shell = RingOf(ctx, contour);
  if (!shell) return nullptr;
  std::vector<GEOSGeometry*> holes;
  // An island that gives no ring is left out as a hole and does not fail the region; a contour
  // that gives none does.
  for (int i = 0; i < GetIslandCount(e); ++i)
    if (GEOSGeometry* hole = RingOf(ctx, *GetIsland(e, i))) holes.push_back(hole);
  return GEOSGeom_createPolygon_r(ctx, shell, holes.empty() ? nullptr : holes.data(),
                                  static_cast<unsigned>(holes.size()));
}

// The coordinates of a point, line string or ring; false when GEOS cannot give them.
bool ReadCoords(GEOSContextHandle_t ctx, const GEOSGeometry* g, std::vector<CPoint2D>& out) {
  // The sequence is borrowed from the geometry and must not be destroyed here.
  const GEOSCoordSequence* seq = GEOSGeom_getCoordSeq_r(ctx, g);
  if (!seq) return false;
  unsigned size = 0, dims = 0;
  // Refusing an empty sequence is what lets GeosToCurves read coords[0] without a test of its own.
  if (!GEOSCoordSeq_getSize_r(ctx, seq, &size) || !GEOSCoordSeq_getDimensions_r(ctx, seq, &dims) ||
      size == 0 || dims == 0)
    return false;
  for (unsigned i = 0; i < size; ++i) {
    double x = 0.0, y = 0.0;
    if (!GEOSCoordSeq_getX_r(ctx, seq, i, &x) || !GEOSCoordSeq_getY_r(ctx, seq, i, &y)) return false;
    out.emplace_back(x, y);
  }
  return true;
}

bool PolygonToRegion(GEOSContextHandle_t ctx, const GEOSGeometry* g, CCadEntity& e) {
  // The exterior and interior rings stay part of the polygon, so they are only read and never
  // freed.
  const GEOSGeometry* exterior = GEOSGetExteriorRing_r(ctx, g);
  if (!exterior) return false;
  // This calls back into GeosToCurves, but with a ring, which takes the polyline case, so the
  // recursion ends one level down.
  std::unique_ptr<CCadEntity> ring = GeosGeometryToEntity(ctx, exterior);
  // A polygon without a usable exterior ring has no region to give.
  if (!ring || !MakeRegionFromRing(e, *ring)) return false;
  const int holes = GEOSGetNumInteriorRings_r(ctx, g);
  for (int i = 0; i < holes; ++i) {
    // An interior ring that cannot be converted is skipped, and the region is still made.
    std::unique_ptr<CCadEntity> island = GeosGeometryToEntity(ctx, GEOSGetInteriorRingN_r(ctx, g, i));
    if (island) e.AddRegionIsland(*island, false);
  }
  return true;
}

}  // namespace

CGeosContext::CGeosContext() : m_hContext(GEOS_init_r()) {
  // The error handler holds the address of m_strLastError, so the object must stay where it is;
  // this is one reason why copying is ruled out. Without a context the handle stays null, which
  // the conversions answer with failure.
  if (m_hContext) {
    GEOSContext_setErrorMessageHandler_r(m_hContext, KeepMessage, &m_strLastError);
    GEOSContext_setNoticeMessageHandler_r(m_hContext, nullptr, nullptr);
  }
}

CGeosContext::~CGeosContext() {
  if (m_hContext) GEOS_finish_r(m_hContext);
}

int GetGeosTypeCode(const CCadEntity& e) {
  if (IsCurveKind(e.GetType())) return 2;
  switch (e.GetType()) {
    case KIND_POINT:
    case KIND_RASTER_IMAGE:
    case KIND_BLOCK_INSERT:
      return 1;
    case KIND_REGION:
      return 3;
    default:
      return -1;
  }
}

GEOSGeometry* CurveToGeos(GEOSContextHandle_t ctx, const CCadEntity& e) {
  if (!ctx) return nullptr;
  switch (GetGeosTypeCode(e)) {
    case 1: {
      // A point entity's centre, an insert's insertion point, a raster image's centre.
      if (e.GetType() == KIND_BLOCK_INSERT) {
        const CPoint2D p = e.GetBlockInsertPoint();
        return PointGeometry(ctx, p.x, p.y);
      }
      if (const CRasterData* raster = e.GetRasterData())
        return PointGeometry(ctx, raster->m_ptCenter.x, raster->m_ptCenter.y);
      GkPoint c;
      // The kind is checked before the path is read as an arc, because a point entity's position
      // is the centre stored in its path.
      if (e.GetType() != KIND_POINT || !GkArcGetCentre(e.GetPath(1), &c)) return nullptr;
      return PointGeometry(ctx, c.x, c.y);
    }
    case 2:
      return CurveGeometry(ctx, e);
    case 3:
      return RegionGeometry(ctx, e);
    default:
      return nullptr;
  }
}

bool GeosToCurves(GEOSContextHandle_t ctx, const GEOSGeometry* g, CCadEntity* e) {
  if (!e) return false;
  // The reset comes before the other checks, so after a failed conversion the caller is left with
  // an emptied entity, not its former content.
  e->Reset(false, false);
  if (!ctx || !g) return false;
  std::vector<CPoint2D> coords;
  switch (GEOSGeomTypeId_r(ctx, g)) {
    case GEOS_POINT:
      if (!ReadCoords(ctx, g, coords)) return false;
      e->SetPoint(coords[0].x, coords[0].y, 0, 0, 5.0, "", 0.0);
      return true;
    case GEOS_LINESTRING:
    case GEOS_LINEARRING:
      if (!ReadCoords(ctx, g, coords)) return false;
      StartPolyline(*e, coords[0].x, coords[0].y);
      // A ring repeats its first coordinate at the end, so its polyline gets a last vertex equal
      // to the first one.
      for (size_t i = 1; i < coords.size(); ++i) e->AddPoint(coords[i].x, coords[i].y);
      return true;
    case GEOS_POLYGON:
      if (PolygonToRegion(ctx, g, *e)) return true;
      // The polygon may have failed after part of the region was made, so the entity is cleared
      // again.
      e->Reset(false, false);
      return false;
    default:
      return false;
  }
}

std::unique_ptr<CCadEntity> GeosGeometryToEntity(GEOSContextHandle_t ctx, const GEOSGeometry* g) {
  // An answer of 2 (an exception) is no more convertible than an empty geometry.
  if (!ctx || !g || GEOSisEmpty_r(ctx, g) != 0) return nullptr;
  auto e = std::make_unique<CCadEntity>(-1);
  if (!GeosToCurves(ctx, g, e.get())) return nullptr;
  return e;
}

bool MakeRegionFromRing(CCadEntity& e, CCadEntity& ring) {
  if (!ring.IsClosed()) return false;
  return e.MakeRegion(ring, false) == 1;
}
