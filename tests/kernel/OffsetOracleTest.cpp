// Region offsets of wavy outlines beside GEOS buffers of the same vertices: one closed region, and its area.
#include <geos_c.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "ContourHelpers.h"
#include "KernelFixture.h"
#include "kernel/GkEdge.h"
#include "kernel/GkList.h"
#include "kernel/GkOffset.h"
#include "kernel/GkOwners.h"
#include "kernel/GkProfileMeasure.h"

namespace {

class OffsetOracle : public KernelTest {};

double GeosBufferArea(const std::vector<GkPoint>& v, double d, bool sharp) {
  GEOSContextHandle_t ctx = GEOS_init_r();
  GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, static_cast<unsigned>(v.size() + 1), 2);
  for (size_t i = 0; i <= v.size(); ++i)
    GEOSCoordSeq_setXY_r(ctx, seq, static_cast<unsigned>(i), v[i % v.size()].x, v[i % v.size()].y);
  GEOSGeometry* g = GEOSGeom_createPolygon_r(ctx, GEOSGeom_createLinearRing_r(ctx, seq), nullptr, 0);
  GEOSBufferParams* params = GEOSBufferParams_create_r(ctx);
  GEOSBufferParams_setQuadrantSegments_r(ctx, params, 64);
  if (sharp) {
    GEOSBufferParams_setJoinStyle_r(ctx, params, GEOSBUF_JOIN_MITRE);
    GEOSBufferParams_setMitreLimit_r(ctx, params, 1e6);
  }
  GEOSGeometry* b = GEOSBufferWithParams_r(ctx, g, params, d);
  double area = 0.0;
  GEOSArea_r(ctx, b, &area);
  GEOSGeom_destroy_r(ctx, b);
  GEOSGeom_destroy_r(ctx, g);
  GEOSBufferParams_destroy_r(ctx, params);
  GEOS_finish_r(ctx);
  return area;
}

// Offsets the region and expects one region of one closed profile whose area is within relTol of expected.
void ExpectOneRegionOfArea(GkRegion* region, double d, int32_t mode, double expected, double relTol) {
  GkOffsetCollector* collector = GkOffsetCollectorNew(nullptr, mode);
  const GkRegionListOwner out(GkRegionOffset(region, d, collector, nullptr));
  GkOffsetCollectorFree(collector);
  ASSERT_TRUE(out);
  ASSERT_EQ(out->count, 1u);
  const GkRegion* r = static_cast<GkRegion*>(out->head->data);
  EXPECT_EQ(r->profiles->count, 1u);
  EXPECT_TRUE(static_cast<GkProfile*>(r->profiles->head->data)->closed);
  EXPECT_NEAR(GkProfileListArea(r->profiles), expected, relTol * expected);
}

TEST_F(OffsetOracle, WavyOutlinesOffsetToOneRegionOfGeosArea) {
  struct Case {
    int vertices;
    int32_t mode;
    double d;
    // GEOS's round joints are chords of the true arcs; joints of nearly straight turns are closed by moving
    // the shared end rather than by a mitre.
    double relTol;
    // Resolution and tolerance factor: 1e-9 and 10, or the program's own 1e-6 and 10,000 (tolerance 0.01).
    double resolution = 1e-9;
    double factor = 10.0;
  };
  const Case cases[] = {
      {200, GK_OFFSET_SHARP, 1.0, 1e-7},
      {500, GK_OFFSET_SHARP, 1.0, 1e-7},
      {2000, GK_OFFSET_SHARP, 1.0, 1e-7},
      {200, GK_OFFSET_SHARP, -1.0, 1e-7},
      {200, GK_OFFSET_ROUND, 1.0, 1e-5},
      {2000, GK_OFFSET_ROUND, 1.0, 1e-5},
      {200, GK_OFFSET_ROUND, 1.0, 1e-4, 1e-6, 10000.0},
      {500, GK_OFFSET_ROUND, 1.0, 1e-4, 1e-6, 10000.0},
      {2000, GK_OFFSET_ROUND, 1.0, 1e-4, 1e-6, 10000.0},
      {8000, GK_OFFSET_ROUND, 1.0, 1e-4, 1e-6, 10000.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.vertices << " vertices, mode " << c.mode << ", d " << c.d
                                    << ", resolution " << c.resolution);
    SetPrecision(c.resolution, c.factor);
    const std::vector<GkPoint> v = Wavy(c.vertices);
    const GkRegionOwner region(GkRegionFromProfile(PolygonProfile(v)));
    ExpectOneRegionOfArea(region.get(), c.d, c.mode, GeosBufferArea(v, c.d, c.mode == GK_OFFSET_SHARP),
                          c.relTol);
  }
}

// At the program's own precision (resolution 1e-6, tolerance 0.01) against edges of about 0.3 and a distance
// of a hundredth of the radius: the tolerance is a tenth of the distance or more, yet the result is the
// region, never none or a scrap.
TEST_F(OffsetOracle, ShortEdgesAtTheProgramPrecisionOffsetToGeosArea) {
  for (const int n : {200, 500, 1000, 1500}) {
    const double radius = 0.3 * n / (2.0 * std::numbers::pi);
    const std::vector<GkPoint> v = Wavy(n, radius);
    for (const int32_t mode : {GK_OFFSET_ROUND, GK_OFFSET_SHARP}) {
      for (const double sign : {1.0, -1.0}) {
        const double d = sign * radius / 100.0;
        SCOPED_TRACE(testing::Message() << n << " vertices, mode " << mode << ", d " << d);
        SetPrecision(1e-6, 10000.0);
        const GkRegionOwner region(GkRegionFromProfile(PolygonProfile(v)));
        ExpectOneRegionOfArea(region.get(), d, mode, GeosBufferArea(v, d, mode == GK_OFFSET_SHARP), 1e-4);
      }
    }
  }
}

// The 2,000-vertex outline with arcs offset inward at resolution 1e-9; GEOS buffers its flattened ring.
TEST_F(OffsetOracle, ArcOutlineOffsetInwardToGeosArea) {
  SetPrecision(1e-9, 10.0);
  const GkRegionOwner region(ArcOutline(2000));
  ExpectOneRegionOfArea(region.get(), -1.0, GK_OFFSET_ROUND,
                        GeosBufferArea(FlattenedOuter(region.get(), 1e-4), -1.0, false), 1e-4);
}

}  // namespace
