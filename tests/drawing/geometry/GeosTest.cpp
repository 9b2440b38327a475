/*
 * Converts entities to GEOS geometries and back, and checks what is refused, how rings close and
 * how curves are flattened. GEOS also serves as a second opinion on region offsets, whose areas
 * are compared with those of its buffers. The fixture holds one context, and the GEOS calls go
 * through its handle. Geometries from Read and CurveToGeos belong to the test, which gives them
 * back with Destroy; conversion to an entity leaves the geometry with its owner. The last test
 * explodes inserts, including one whose definition contains itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "GeometryTestUtil.h"
#include "drawing/geometry/EntityConstruct.h"
#include "drawing/geometry/EntityExplode.h"
#include "drawing/geometry/EntityMeasure.h"
#include "drawing/geometry/EntityOffset.h"
#include "drawing/geometry/GeosConvert.h"
#include "drawing/model/BlockTable.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RasterData.h"
#include "drawing/model/RegionData.h"
#include "drawing/model/Segment2D.h"

namespace {

constexpr double pi = std::numbers::pi;

class Geos : public EntityTest {
 protected:
  // The geometry does not depend on the reader, which can go at once. The caller owns the result,
  // which is null when the text cannot be parsed.
  GEOSGeometry* Read(const char* wkt) {
    GEOSWKTReader* reader = GEOSWKTReader_create_r(ctx.Handle());
    GEOSGeometry* g = GEOSWKTReader_read_r(ctx.Handle(), reader, wkt);
    GEOSWKTReader_destroy_r(ctx.Handle(), reader);
    return g;
  }
  void Destroy(GEOSGeometry* g) {
    if (g) GEOSGeom_destroy_r(ctx.Handle(), g);
  }
  // Works for points, line strings and rings; a polygon has no coordinate sequence of its own. The
  // sequence still belongs to g, so it is not freed here.
  std::vector<CPoint2D> Coords(const GEOSGeometry* g) {
    std::vector<CPoint2D> out;
    const GEOSCoordSequence* seq = GEOSGeom_getCoordSeq_r(ctx.Handle(), g);
    unsigned n = 0;
    GEOSCoordSeq_getSize_r(ctx.Handle(), seq, &n);
    for (unsigned i = 0; i < n; ++i) {
      double x, y;
      GEOSCoordSeq_getXY_r(ctx.Handle(), seq, i, &x, &y);
      out.emplace_back(x, y);
    }
    return out;
  }
  double Area(const GEOSGeometry* g) {
    double a = 0;
    GEOSArea_r(ctx.Handle(), g, &a);
    return a;
  }
  // Each test gets a fresh context, and its geometries have to be destroyed while that context is
  // still alive.
  CGeosContext ctx;
};

}  // namespace

TEST_F(Geos, ClassesAndRefusals) {
  CCadEntity point;
  point.SetPoint(3, 4, 0, 0, 5.0, "", 0.0);
  EXPECT_EQ(GetGeosTypeCode(point), 1);
  GEOSGeometry* g = CurveToGeos(ctx.Handle(), point);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(GEOSGeomTypeId_r(ctx.Handle(), g), GEOS_POINT);
  const auto c = Coords(g);
  EXPECT_EQ(c[0].x, 3.0);
  EXPECT_EQ(c[0].y, 4.0);
  Destroy(g);

  CCadEntity xline;
  MakeLine(xline, {0, 0}, {1, 1}, KIND_CONSTRUCTION_LINE);
  EXPECT_EQ(GetGeosTypeCode(xline), -1);
  EXPECT_EQ(CurveToGeos(ctx.Handle(), xline), nullptr);
  CCadEntity text;
  MakeLine(text, {0, 0}, {1, 1});
  // The entity keeps the path of a line and changes only its kind, so the refusal is due to the
  // kind and not to missing geometry.
  text.m_nKind = KIND_TEXT;
  EXPECT_EQ(CurveToGeos(ctx.Handle(), text), nullptr);

  // A region whose contour does not close gives no polygon.
  CCadEntity open(-1);
  SetPolylinePath(open, Poly({{0, 0}, {5, 0}, {5, 5}})->GetPath(1), false);
  open.m_nKind = KIND_REGION;
  // With region data in place, the open contour is what is left to cause the refusal.
  open.m_pData = std::make_unique<CRegionData>();
  EXPECT_EQ(CurveToGeos(ctx.Handle(), open), nullptr);

  GEOSGeometry* empty = Read("POLYGON EMPTY");
  EXPECT_EQ(GeosGeometryToEntity(ctx.Handle(), empty), nullptr);
  CCadEntity target(5);
  MakeCircle(target, {0, 0}, 1);
  // A failed conversion still empties the target: the circle is gone, kind and path included.
  // Callers who need the old shape must keep a copy.
  EXPECT_FALSE(GeosToCurves(ctx.Handle(), empty, &target));
  EXPECT_EQ(target.GetType(), KIND_EMPTY);
  EXPECT_EQ(target.GetPath(1), nullptr);
  Destroy(empty);
  GEOSGeometry* collection = Read("GEOMETRYCOLLECTION (POINT (1 1))");
  EXPECT_FALSE(GeosToCurves(ctx.Handle(), collection, &target));
  // A null target is accepted, and the collection is refused all the same.
  EXPECT_FALSE(GeosToCurves(ctx.Handle(), collection, nullptr));
  Destroy(collection);
}

TEST_F(Geos, RingsCloseBitForBitAndCurvesAreFlattened) {
  // The last vertex misses the first by about 3.6e-9. That counts as closed for the entity, but
  // GEOS accepts a ring only if both ends are equal.
  auto closed = Poly({{0.1, 0.2}, {10, 0}, {10, 10}, {0.1 + 3e-9, 0.2 - 2e-9}});
  ASSERT_TRUE(closed->IsClosed());
  GEOSGeometry* ring = CurveToGeos(ctx.Handle(), *closed);
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(GEOSGeomTypeId_r(ctx.Handle(), ring), GEOS_LINEARRING);
  auto c = Coords(ring);
  // Still four points: the last vertex is moved onto the first and no fifth one is added.
  ASSERT_EQ(c.size(), 4u);
  // Comparing the bytes is stricter than ==, which takes 0.0 and -0.0 as equal.
  EXPECT_EQ(std::memcmp(&c.front().x, &c.back().x, sizeof(double)), 0);
  EXPECT_EQ(std::memcmp(&c.front().y, &c.back().y, sizeof(double)), 0);
  Destroy(ring);

  auto open = Poly({{0, 0}, {10, 0}});
  // A half circle about (10, 5) from (10, 0) up to (10, 10), joined to the end of the straight
  // leg.
  open->AddArc(10, 5, 5, -pi / 2, pi, false);
  GEOSGeometry* line = CurveToGeos(ctx.Handle(), *open);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(GEOSGeomTypeId_r(ctx.Handle(), line), GEOS_LINESTRING);
  c = Coords(line);
  EXPECT_GT(c.size(), 10u);
  // Starts at 1 because point 0 is (0, 0), the far end of the straight leg; from (10, 0) on, the
  // points lie on the arc.
  for (size_t i = 1; i < c.size(); ++i) EXPECT_NEAR(std::hypot(c[i].x - 10, c[i].y - 5), 5.0, 1e-9) << i;
  Destroy(line);

  CCadEntity circle;
  MakeCircle(circle, {2, 2}, 10);
  GEOSGeometry* round = CurveToGeos(ctx.Handle(), circle);
  ASSERT_NE(round, nullptr);
  EXPECT_EQ(GEOSGeomTypeId_r(ctx.Handle(), round), GEOS_LINEARRING);
  c = Coords(round);
  for (size_t i = 0; i + 1 < c.size(); ++i) {
    EXPECT_NEAR(std::hypot(c[i].x - 2, c[i].y - 2), 10.0, 1e-9);
    const double mx = (c[i].x + c[i + 1].x) / 2, my = (c[i].y + c[i + 1].y) / 2;
    EXPECT_GT(std::hypot(mx - 2, my - 2), 10.0 - 0.02 - 1e-9);
  }
  Destroy(round);
}

TEST_F(Geos, PolygonsWithHolesBecomeRegionsWithIslandsInOrder) {
  GEOSGeometry* g = Read(
      "POLYGON ((0 0, 30 0, 30 20, 0 20, 0 0), (2 2, 4 2, 4 4, 2 4, 2 2), "
      "(10 10, 20 10, 20 15, 10 15, 10 10))");
  auto region = GeosGeometryToEntity(ctx.Handle(), g);
  ASSERT_NE(region, nullptr);
  ASSERT_EQ(region->GetType(), KIND_REGION);
  ASSERT_EQ(GetIslandCount(*region), 2);
  EXPECT_NEAR(GetArea(*GetIsland(*region, 0)), 4.0, 1e-12);
  EXPECT_NEAR(GetArea(*GetIsland(*region, 1)), 50.0, 1e-12);
  // The outline of 30 by 20 less the holes of 2 by 2 and 10 by 5 leaves 546.
  EXPECT_NEAR(GetArea(*region), 600 - 54, 1e-9);

  // And back: the same polygon.
  GEOSGeometry* back = CurveToGeos(ctx.Handle(), *region);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(GEOSGetNumInteriorRings_r(ctx.Handle(), back), 2);
  // A tolerance of 0 asks for the same rings with the same vertices in the same order, not just
  // the same shape.
  EXPECT_EQ(GEOSEqualsExact_r(ctx.Handle(), g, back, 0.0), 1);
  Destroy(back);
  Destroy(g);

  GEOSGeometry* ls = Read("LINESTRING (0 0, 1 0, 1 0, 2 1)");
  auto poly = GeosGeometryToEntity(ctx.Handle(), ls);
  ASSERT_NE(poly, nullptr);
  EXPECT_EQ(poly->GetType(), KIND_POLYLINE);
  // The repeated point (1, 0) is dropped, so four coordinates become three vertices.
  EXPECT_EQ(Vertices(*poly).size(), 3u);
  Destroy(ls);
}

TEST_F(Geos, RegionOffsetsMatchGeosBuffers) {
  struct Case {
    const char* name;
    std::unique_ptr<CCadEntity> outline;
    double d;
  };
  // A bar with a round right end: the arc runs from (20, 0) to (20, 10) and the last two points
  // lead back to the start.
  auto rounded = Poly({{0, 0}, {20, 0}});
  rounded->AddArc(20, 5, 5, -pi / 2, pi, false);
  rounded->AddPoint(0, 10);
  rounded->AddPoint(0, 0);
  Case cases[] = {
      {"rectangle out", Poly({{0, 0}, {10, 0}, {10, 4}, {0, 4}, {0, 0}}), 1.5},
      {"L in", Poly({{0, 0}, {20, 0}, {20, 5}, {5, 5}, {5, 15}, {0, 15}, {0, 0}}), -1.0},
      {"L out", Poly({{0, 0}, {20, 0}, {20, 5}, {5, 5}, {5, 15}, {0, 15}, {0, 0}}), 2.0},
      {"rounded in", std::move(rounded), -2.0},
  };
  for (Case& c : cases) {
    CCadEntity region;
    ASSERT_EQ(region.MakeRegion(*c.outline, true), 1) << c.name;
    CRBKCurves out;
    ASSERT_TRUE(OffsetToList(region, out, c.d, false)) << c.name;
    // An offset may come as several entities, so their areas are added up before comparing.
    double ours = 0;
    for (int i = 0; i < out.GetSize(); ++i) ours += GetArea(*out.GetAt(i));
    GEOSGeometry* polygon = CurveToGeos(ctx.Handle(), region);
    ASSERT_NE(polygon, nullptr) << c.name;
    // With 64 chords to a quarter circle, a corner of radius 2 is off by about 0.00015, far below
    // the curve tolerance of 0.02. A positive distance grows the outline in both libraries.
    GEOSGeometry* buffer = GEOSBuffer_r(ctx.Handle(), polygon, c.d, 64);
    // Flattening at the curve tolerance and GEOS's chords each cost at most tolerance x length.
    const double slack = 0.02 * (GetLength(region) + 2 * pi * std::fabs(c.d)) * 2;
    EXPECT_NEAR(ours, Area(buffer), slack) << c.name;
    Destroy(buffer);
    Destroy(polygon);
  }
}

TEST_F(Geos, RasterImagesAndInsertsGiveTheirPlacementPoint) {
  CCadEntity raster;
  // The image file does not exist, so the placement point has to come from the entity alone.
  raster.SetRasterImage("/nonexistent/plan.png", false, CPoint2D(7, -2), 10, 5, 0.4);
  CRBKCurves drawing;
  CBlockDef* def = drawing.GetBlockTable()->AddSorted(drawing, "Pin");
  // With a base point off the origin, a scale of 2 and a rotation, no end of the body's line falls
  // on (30, 40). Only the insertion point itself gives the expected result.
  def->m_ptBase = CPoint2D(1, 1);
  CCadEntity* line = def->m_pEntities->AddNew(nullptr);
  MakeLine(*line, {0, 0}, {2, 0}, KIND_LINE);
  CCadEntity* insert = drawing.AddNew(nullptr);
  insert->CreateBlockInsert(*def, false, drawing, CPoint2D(30, 40), 0, 0, 2, 2, 0.5, false);
  const struct {
    const CCadEntity* entity;
    double x, y;
  } cases[] = {{&raster, 7, -2}, {insert, 30, 40}};
  for (const auto& c : cases) {
    EXPECT_EQ(GetGeosTypeCode(*c.entity), 1);
    GEOSGeometry* g = CurveToGeos(ctx.Handle(), *c.entity);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(GEOSGeomTypeId_r(ctx.Handle(), g), GEOS_POINT);
    const auto p = Coords(g);
    EXPECT_NEAR(p[0].x, c.x, 1e-9);
    EXPECT_NEAR(p[0].y, c.y, 1e-9);
    Destroy(g);
  }
}

TEST_F(Geos, InsertsExplodeIntoTheirBodyAndSelfInsertsStop) {
  CRBKCurves drawing;
  CBlockDef* def = drawing.GetBlockTable()->AddSorted(drawing, "Loop");
  CCadEntity* line = def->m_pEntities->AddNew(nullptr);
  MakeLine(*line, {0, 0}, {1, 0}, KIND_LINE);
  // In a definition this colour stands for that of the insert: the exploded line comes out with 3.
  line->m_nColor = -2;
  CCadEntity* insert = drawing.AddNew(nullptr);
  insert->CreateBlockInsert(*def, false, drawing, CPoint2D(5, 5), 0, 0, 1, 1, 0, false);
  insert->m_nColor = 3;
  EXPECT_TRUE(CanExplode(*insert));
  CRBKCurves pieces(CRBKCurves::SharingTables{drawing});
  EXPECT_EQ(Explode(*insert, &pieces), 1);
  ASSERT_EQ(pieces.GetSize(), 1);
  EXPECT_EQ(pieces.GetAt(0)->GetColor(), 3);
  // The definition now holds an insert of itself: exploding to lines ends under the bound.
  def->m_pEntities->AddNew(nullptr)->CreateBlockInsert(*def, false, *def->m_pEntities, CPoint2D(1, 0), 0, 0,
                                                       1, 1, 0, false);
  CRBKCurves lines(CRBKCurves::SharingTables{drawing});
  // More than one line shows that the nested inserts were opened, and a list of nothing but lines
  // shows that no insert was left over where the recursion stopped.
  EXPECT_TRUE(ExplodeToLines(*insert, lines, true));
  EXPECT_GT(lines.GetSize(), 1);
  EXPECT_EQ(lines.CountOfKind(KIND_LINE), lines.GetSize());
  drawing.GetBlockTable()->RemoveByName("Loop");
  // Once the definition has left the table, the insert has no body to explode into.
  EXPECT_FALSE(CanExplode(*insert));
}
