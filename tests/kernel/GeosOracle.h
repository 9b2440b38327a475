// GEOS beside the kernel's region booleans at the program's precision: polygons and discs built as the entity
// model builds regions, placements of both operands, and GEOS's areas and counts of the same polygons.
#pragma once

#include <geos_c.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "KernelFixture.h"
#include "kernel/GkEdge.h"
#include "kernel/GkList.h"
#include "kernel/GkProfile.h"
#include "kernel/GkRegionBuild.h"

namespace geosoracle {

using Polygon = std::vector<GkPoint>;

// A placement of both operands: a point map and whether the boundary is handed over reversed.
struct Placement {
  const char* name;
  double sx, dx, dy;  // x' = sx * x + dx, y' = y + dy
  bool reversed;
};

inline constexpr Placement kPlacements[] = {
    {"as built", 1, 0, 0, false},
    {"translated", 1, 1e4, -1e4, false},
    {"mirrored", -1, 0, 0, false},
    {"reversed winding", 1, 0, 0, true},
};

inline GkPoint Place(const Placement& pl, GkPoint p) { return {pl.sx * p.x + pl.dx, p.y + pl.dy}; }

// The first region of the list, which is freed with the rest.
inline GkRegion* TakeFirst(GkList* regions) {
  GkRegion* r = regions->head ? static_cast<GkRegion*>(regions->head->data) : nullptr;
  if (r) GkListRemoveFirst(regions);
  GkListFree(regions, GkRegionFreeData);
  return r;
}

// The region that the entity model would build from the polygon's sides.
inline GkRegion* KernelPolygon(const Polygon& poly, const Placement& pl) {
  GkList* pool = GkListNew();
  const size_t n = poly.size();
  for (size_t i = 0; i < n; ++i) {
    GkPoint a = Place(pl, poly[i]), b = Place(pl, poly[(i + 1) % n]);
    GkListAppend(pool, pl.reversed ? GkLineNew(&b, &a) : GkLineNew(&a, &b));
  }
  GkList* regions = GkRegionListFromEdges(pool, nullptr, 1e-7, nullptr);
  EXPECT_EQ(regions->count, 1u);
  EXPECT_EQ(pool->count, 0u);
  GkListFree(pool, GkEdgeFree);
  return TakeFirst(regions);
}

inline GkRegion* KernelDisc(GkPoint c, double radius, const Placement& pl) {
  GkList* pool = GkListNew();
  const GkPoint at = Place(pl, c);
  GkListAppend(pool, GkCircleNew(&at, radius));
  GkList* regions = GkRegionListFromEdges(pool, nullptr, 1e-7, nullptr);
  GkListFree(pool, GkEdgeFree);
  return TakeFirst(regions);
}

// Net area of A - B and of A + B by the kernel.
struct Areas {
  double minus, plus;
};

class Geos {
 public:
  Geos() : m_ctx(GEOS_init_r()) {}
  ~Geos() { GEOS_finish_r(m_ctx); }
  Areas Of(const Polygon& a, const Polygon& b) {
    GEOSGeometry* ga = Make(a);
    GEOSGeometry* gb = Make(b);
    GEOSGeometry* diff = GEOSDifference_r(m_ctx, ga, gb);
    GEOSGeometry* uni = GEOSUnion_r(m_ctx, ga, gb);
    Areas out{0, 0};
    GEOSArea_r(m_ctx, diff, &out.minus);
    GEOSArea_r(m_ctx, uni, &out.plus);
    for (GEOSGeometry* g : {ga, gb, diff, uni}) GEOSGeom_destroy_r(m_ctx, g);
    return out;
  }

  // Area of the polygon grown (d > 0) or shrunk by |d| with round corners, arcs of 1024 segments a quarter.
  double Buffer(const Polygon& a, double d) {
    GEOSGeometry* ga = Make(a);
    GEOSGeometry* b = GEOSBuffer_r(m_ctx, ga, d, 1024);
    double area = 0;
    GEOSArea_r(m_ctx, b, &area);
    GEOSGeom_destroy_r(m_ctx, ga);
    GEOSGeom_destroy_r(m_ctx, b);
    return area;
  }

  // Area, polygon count and hole count of the polygon a minus the union of the others.
  void Difference(const Polygon& a, const std::vector<Polygon>& others, double* area, int* polygons,
                  int* holes) {
    GEOSGeometry* united = UnionOf(others);
    GEOSGeometry* ga = Make(a);
    GEOSGeometry* diff = GEOSDifference_r(m_ctx, ga, united);
    Measure(diff, area, polygons, holes);
    for (GEOSGeometry* g : {united, ga, diff}) GEOSGeom_destroy_r(m_ctx, g);
  }

  // Area, polygon count and hole count of the union of the polygons.
  void Union(const std::vector<Polygon>& polygons, double* area, int* count, int* holes) {
    GEOSGeometry* united = UnionOf(polygons);
    Measure(united, area, count, holes);
    GEOSGeom_destroy_r(m_ctx, united);
  }

 private:
  GEOSGeometry* UnionOf(const std::vector<Polygon>& polygons) {
    std::vector<GEOSGeometry*> parts;
    for (const Polygon& o : polygons) parts.push_back(Make(o));
    GEOSGeometry* all = GEOSGeom_createCollection_r(m_ctx, GEOS_MULTIPOLYGON, parts.data(),
                                                    static_cast<unsigned>(parts.size()));
    GEOSGeometry* united = GEOSUnaryUnion_r(m_ctx, all);
    GEOSGeom_destroy_r(m_ctx, all);
    return united;
  }
  void Measure(const GEOSGeometry* g, double* area, int* polygons, int* holes) {
    GEOSArea_r(m_ctx, g, area);
    *polygons = GEOSGetNumGeometries_r(m_ctx, g);
    *holes = 0;
    for (int i = 0; i < *polygons; ++i)
      *holes += GEOSGetNumInteriorRings_r(m_ctx, GEOSGetGeometryN_r(m_ctx, g, i));
  }
  GEOSGeometry* Make(const Polygon& p) {
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(m_ctx, static_cast<unsigned>(p.size() + 1), 2);
    for (size_t i = 0; i <= p.size(); ++i)
      GEOSCoordSeq_setXY_r(m_ctx, seq, static_cast<unsigned>(i), p[i % p.size()].x, p[i % p.size()].y);
    return GEOSGeom_createPolygon_r(m_ctx, GEOSGeom_createLinearRing_r(m_ctx, seq), nullptr, 0);
  }
  GEOSContextHandle_t m_ctx;
};

// Uniform in [lo, hi) from the raw generator, the same on every standard library.
inline double Uniform(std::mt19937& rng, double lo, double hi) {
  return lo + (hi - lo) * (static_cast<double>(rng()) / 4294967296.0);
}

// A star of `points` tips on radius 10 around c, inner radius `inner`, turned by phase.
inline Polygon Star(GkPoint c, int points, double inner, double phase) {
  Polygon p;
  for (int i = 0; i < 2 * points; ++i) {
    const double a = phase + std::numbers::pi * i / points;
    const double r = i % 2 ? inner : 10.0;
    p.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  return p;
}

inline Polygon RandomStar(std::mt19937& rng) {
  const int points = 5 + static_cast<int>(rng() % 5);
  const GkPoint c{Uniform(rng, -6, 6), Uniform(rng, -6, 6)};
  return Star(c, points, Uniform(rng, 3, 8), Uniform(rng, 0, 2 * std::numbers::pi));
}

inline Polygon Rect(double x, double y, double w, double h) {
  return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

class BooleanOracle : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    // The program's precision: resolution 1e-6, tolerance 0.01.
    SetPrecision(1e-6, 10000.0);
  }
};

}  // namespace geosoracle
