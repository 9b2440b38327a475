// Conversion between entities and GEOS geometries (points, line strings, linear rings, polygons
// with holes) through GEOS's reentrant C interface. Curves reach GEOS as straight-segment chains.
#pragma once

#include <geos_c.h>

#include <memory>
#include <string>

class CCadEntity;
class CRBKCurves;

// One GEOS context for the life of the object; GEOS errors are kept as the last message instead
// of being printed.
class CGeosContext {
 public:
  CGeosContext();
  ~CGeosContext();
  CGeosContext(const CGeosContext&) = delete;
  CGeosContext& operator=(const CGeosContext&) = delete;
  GEOSContextHandle_t Handle() const { return m_hContext; }
  const std::string& LastError() const { return m_strLastError; }

 private:
  GEOSContextHandle_t m_hContext = nullptr;
  std::string m_strLastError;
};

// 1 point (points, raster images, block inserts), 2 curve (lines, arcs, circles, polylines,
// splines, ellipses, elliptical arcs, smart shapes), 3 region, -1 any other kind.
int GetGeosTypeCode(const CCadEntity& e);
// A new GEOS geometry for the entity (the caller destroys it): a point, a line string, a linear
// ring for a closed curve (its last coordinate exactly its first) or a polygon with the islands
// that are rings as holes. Null when the entity cannot be converted or GEOS fails.
GEOSGeometry* CurveToGeos(GEOSContextHandle_t ctx, const CCadEntity& e);
// Resets the entity and rebuilds it from a point (a point entity), a line string or ring (a
// polyline) or a polygon (a region, its interior rings islands in order). False for a missing
// entity, other types, unreadable coordinates and a polygon whose exterior ring gives no contour.
bool GeosToCurves(GEOSContextHandle_t ctx, const GEOSGeometry* g, CCadEntity* e);
// A new entity made by GeosToCurves; null for a null or empty geometry or a failed conversion.
std::unique_ptr<CCadEntity> GeosGeometryToEntity(GEOSContextHandle_t ctx, const GEOSGeometry* g);
// Makes the entity a region whose contour is the ring entity's closed path; false when the ring
// gives no closed polyline.
bool MakeRegionFromRing(CCadEntity& e, CCadEntity& ring);
