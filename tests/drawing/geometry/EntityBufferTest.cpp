/*
 * Checks buffering of entities, conversion of GEOS geometries into entities, and subtraction of
 * regions. Squares are collected in CRBKCurves lists, one call works on whole lists, and the
 * result list is then checked by count, extents and islands. The tests pin down how the target
 * list is treated: buffering replaces its content, while subtraction appends to it. They also
 * separate a failed call, which answers 0, from a successful one that has nothing to produce.
 */
#include <gtest/gtest.h>

#include <array>

#include "GeometryTestUtil.h"
#include "drawing/geometry/EntityBuffer.h"
#include "drawing/geometry/GeosConvert.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RegionData.h"

namespace {

std::unique_ptr<CCadEntity> Square(double x0, double y0, double side) {
  // The first corner is repeated at the end to close the outline.
  return Poly({{x0, y0}, {x0 + side, y0}, {x0 + side, y0 + side}, {x0, y0 + side}, {x0, y0}});
}

// Appends a region entity whose contour is the square and whose islands are the holes.
CCadEntity* AddSquareRegion(CRBKCurves& list, double x0, double y0, double side,
                            std::initializer_list<std::array<double, 3>> holes = {}) {
  CCadEntity* e = list.AddNew(nullptr);
  auto contour = Square(x0, y0, side);
  EXPECT_TRUE(e->MakeRegion(*contour, true));
  // Each hole is given as the x and y of its lower left corner and its side.
  for (const auto& h : holes) {
    auto island = Square(h[0], h[1], h[2]);
    EXPECT_TRUE(e->AddRegionIsland(*island, true));
  }
  return e;
}

class EntityBuffer : public EntityTest {};

TEST_F(EntityBuffer, ClosedSquareGrowsByTheDistanceWithRoundedCorners) {
  CRBKCurves source, list;
  source.AddCopy(*Square(0, 0, 10), nullptr, 0);
  ASSERT_EQ(BufferEntities(list, &source, 1.0, 4, false), 1);
  ASSERT_EQ(list.GetSize(), 1);
  CCadEntity& out = *list.GetAt(0);
  const CExtents2D box = out.GetExtents();
  EXPECT_NEAR(box.left, -1.0, 1e-9);
  EXPECT_NEAR(box.bottom, -1.0, 1e-9);
  // The side of 10 grows by the distance 1 at both ends.
  EXPECT_NEAR(box.Width(), 12.0, 1e-9);
  EXPECT_NEAR(box.Height(), 12.0, 1e-9);
  // Four sides and four quarter circles of four segments each, closed.
  EXPECT_EQ(Vertices(out).size(), 21u);
}

TEST_F(EntityBuffer, SelectionAndDeletedEntitiesChooseWhatIsBuffered) {
  CRBKCurves source;
  source.AddCopy(*Square(0, 0, 1), nullptr, 0);
  source.AddCopy(*Square(10, 0, 1), nullptr, 0);
  source.AddCopy(*Square(20, 0, 1), nullptr, 0);
  source.GetAt(1)->m_wFlags |= ENTITY_SELECTED;
  source.GetAt(2)->m_nDeleted = 1;

  CRBKCurves all, selected;
  selected.AddCopy(*Square(50, 50, 1), nullptr, 0);  // replaced by the result
  // Without the selection filter each of the three squares gives a result, including the one with
  // m_nDeleted set.
  EXPECT_EQ(BufferEntities(all, &source, 0.5, 2, false), 1);
  EXPECT_EQ(all.GetSize(), 3);
  EXPECT_EQ(BufferEntities(selected, &source, 0.5, 2, true), 1);
  ASSERT_EQ(selected.GetSize(), 1);
  // The left edge at 10 - 0.5 shows that the selected square was the one buffered.
  EXPECT_NEAR(selected.GetAt(0)->GetExtents().left, 9.5, 1e-9);

  // A null source answers 0 and leaves the earlier result in the list.
  EXPECT_EQ(BufferEntities(selected, nullptr, 0.5, 2, true), 0);
  EXPECT_EQ(selected.GetSize(), 1);
}

TEST_F(EntityBuffer, CollectionMembersFailAloneAndAreReported) {
  CGeosContext geos;
  GEOSWKTReader* reader = GEOSWKTReader_create_r(geos.Handle());
  struct Case {
    const char* wkt;
    // The result and the count are independent. In the mixed collection the empty polygon makes
    // the answer 0, yet the polygon before it and the point after it are both added. An empty
    // collection has no member that could fail and answers 1, whereas a lone empty polygon answers
    // 0.
    int result, entities;
  } cases[] = {
      {"MULTIPOLYGON(((0 0,4 0,4 4,0 4,0 0)),((10 0,14 0,14 4,10 4,10 0)))", 1, 2},
      {"GEOMETRYCOLLECTION(POLYGON((0 0,1 0,1 1,0 1,0 0)),POLYGON EMPTY,POINT(5 5))", 0, 2},
      {"GEOMETRYCOLLECTION EMPTY", 1, 0},
      {"POLYGON EMPTY", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wkt);
    GEOSGeometry* g = GEOSWKTReader_read_r(geos.Handle(), reader, c.wkt);
    ASSERT_NE(g, nullptr);
    CRBKCurves target;
    EXPECT_EQ(AddGeosGeometryTo(geos.Handle(), g, target), c.result);
    EXPECT_EQ(target.GetSize(), c.entities);
    // AddGeosGeometryTo does not take the geometry over, so it is destroyed here, through the same
    // context that read it.
    GEOSGeom_destroy_r(geos.Handle(), g);
  }
  GEOSWKTReader_destroy_r(geos.Handle(), reader);
}

TEST_F(EntityBuffer, SubtractionCutsHolesAndKeepsMinuendsWithoutSubtrahends) {
  CRBKCurves a, b, none, result, same;
  AddSquareRegion(a, 0, 0, 10);
  AddSquareRegion(b, 2, 2, 2);
  AddSquareRegion(b, 6, 6, 2);
  b.AddCopy(*Square(4, 4, 1), nullptr, 0);  // not a region: ignored

  EXPECT_EQ(SubtractRegions(result, &a, &b), 1);
  ASSERT_EQ(result.GetSize(), 1);
  CCadEntity& r = *result.GetAt(0);
  EXPECT_EQ(r.GetType(), KIND_REGION);
  EXPECT_EQ(r.GetLayer(), 0);
  // The two subtracted squares lie apart and wholly inside the minuend, so each becomes an island
  // of one region instead of splitting it.
  EXPECT_EQ(GetIslandCount(r), 2);
  EXPECT_NEAR(r.GetExtents().Width(), 10.0, 1e-9);

  same.AddCopy(*Square(-5, -5, 1), nullptr, 0);
  // With nothing to subtract the minuend still arrives as a region of its own, without islands.
  EXPECT_EQ(SubtractRegions(same, &a, &none), 1);
  ASSERT_EQ(same.GetSize(), 2);  // appended, not replaced
  EXPECT_EQ(same.GetAt(1)->GetType(), KIND_REGION);
  EXPECT_EQ(GetIslandCount(*same.GetAt(1)), 0);
  EXPECT_NEAR(same.GetAt(1)->GetExtents().Height(), 10.0, 1e-9);

  CRBKCurves empty;
  EXPECT_EQ(SubtractRegions(empty, &b, &a), 1);  // b's squares lie inside a: nothing left
  // An empty list of minuends is also a success with no output.
  EXPECT_EQ(SubtractRegions(empty, &none, &b), 1);
  EXPECT_EQ(empty.GetSize(), 0);
}

// A subtrahend beyond the kernel's coordinate range fails the subtraction: the answer is 0 and nothing is
// appended, neither the minuend nor a part of it.
TEST_F(EntityBuffer, SubtractionThatTheKernelRefusesAnswersZeroAndAppendsNothing) {
  CRBKCurves a, huge, sound, list;
  AddSquareRegion(a, 0, 0, 10);
  // The square reaches from -2e12 to 2e12 and covers the minuend completely. Were it accepted, the
  // answer would be 1 with nothing appended, so only the 0 tells the two outcomes apart.
  AddSquareRegion(huge, -2e12, -2e12, 4e12);
  AddSquareRegion(sound, 2, 2, 2);
  list.AddCopy(*Square(-5, -5, 1), nullptr, 0);
  EXPECT_EQ(SubtractRegions(list, &a, &huge), 0);
  ASSERT_EQ(list.GetSize(), 1);
  // The polyline put in beforehand is still the only entry.
  EXPECT_EQ(list.GetAt(0)->GetType(), KIND_POLYLINE);
  // The same list and minuend work again with a subtrahend in range, so the failure left nothing
  // behind that disturbs later calls.
  EXPECT_EQ(SubtractRegions(list, &a, &sound), 1);
  EXPECT_EQ(list.GetSize(), 2);
}

}  // namespace
