// The region entity: defaults, accessors, making from curves, islands, validity, orientation, the
// seed point, vertex addressing, copies and the stream record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <numbers>
#include <utility>
#include <vector>

#include "drawing/model/CadEntity.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RegionData.h"
#include "drawing/model/Segment2D.h"
#include "drawing/model/ShapeRecord.h"
#include "kernel/GkPoly.h"
#include "platform/BinaryStream.h"
#include "support/EntityFixture.h"

namespace {

using Points = std::initializer_list<std::pair<double, double>>;

// An empty fixture: setup comes from EntityTest, and the class only gives the suite its name.
class Region : public EntityTest {};

// The points are appended as given. Nothing closes the path, so a caller who wants a closed curve
// must repeat the first point at the end.
void Polyline(CCadEntity& e, Points points) {
  for (const auto& [x, y] : points) e.AddPoint(x, y);
  e.m_nKind = KIND_POLYLINE;
}

// A closed square polyline, counter-clockwise unless asked otherwise.
void Square(CCadEntity& e, double x0, double y0, double side, bool clockwise = false) {
  // Both branches list five points, the last repeating the first, so a square has four segments
  // and five vertices. The index and byte arithmetic in later tests counts on this.
  const double x1 = x0 + side, y1 = y0 + side;
  if (clockwise)
    Polyline(e, {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}});
  else
    Polyline(e, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}});
}

// Twice the signed area of the vertex polygon: positive counter-clockwise (y up).
double Shoelace(GkEdge* path) {
  // The blank entity only lends its GetVertices method; the path is passed in and belongs to
  // another entity.
  CCadEntity reader;
  CPointList v;
  reader.GetVertices(v, path);
  double sum = 0.0;
  // There is no wrap from the last vertex to the first, so the path must end on a copy of its
  // start. A counter-clockwise square of side 20 adds 0 + 400 + 400 + 0 = 800, twice its area.
  // Fewer than two vertices give 0.
  for (int i = 0; i + 1 < v.GetSize(); ++i)
    sum += v.GetAt(i)->x * v.GetAt(i + 1)->y - v.GetAt(i + 1)->x * v.GetAt(i)->y;
  return sum;
}

// A 20 x 20 region with a 10 x 10 hole in its middle: its extents' centre lies in the hole.
void Ring(CCadEntity& region) {
  // The hole spans 5 to 15 on both axes. A failed ASSERT leaves only this helper, so the calling
  // test would carry on with an incomplete region.
  CCadEntity outline, hole;
  Square(outline, 0, 0, 20);
  Square(hole, 5, 5, 10);
  ASSERT_EQ(region.MakeRegion(outline, true), 1);
  ASSERT_EQ(region.AddRegionIsland(hole, true), 1);
}

// The record goes to memory, so tests can compare entities byte by byte or look at single fields.
std::vector<uint8_t> Written(const CCadEntity& e) {
  platform::CMemoryFile f;
  e.Write(f);
  return f.GetData();
}

// The record after the header written to a disk file: id, kind, style, scale and the CAM byte.
constexpr size_t kRecordStart = 21;

}  // namespace

TEST_F(Region, NewRegionHasTheDefaultsAndOtherKindsAnswerFixedValues) {
  CCadEntity outline, region;
  Square(outline, 0, 0, 10);
  ASSERT_EQ(region.MakeRegion(outline, true), 1);
  // The seed is read from the data itself, because GetRegionSeedPoint computes one on demand and
  // would hide the initial state.
  const CRegionData* data = GetRegionData(region);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->m_ptSeed.flag, 0);
  EXPECT_EQ(data->m_ptSeed.x, 0.0);
  EXPECT_EQ(region.GetRegionFillColor(), -1);
  EXPECT_EQ(region.GetRegionTransparency(), 0);
  EXPECT_EQ(region.GetRegionHatchStyle(), -1);
  EXPECT_EQ(region.GetRegionHatchScale(), 1.0);
  EXPECT_EQ(region.GetRegionHatchAngle(), 0.0);
  EXPECT_EQ(data->m_bOutline, 1);
  EXPECT_EQ(region.GetIslandCount(), 0);
  EXPECT_EQ(region.GetIsland(0), nullptr);
  EXPECT_TRUE(region.IsModified());

  CCadEntity line;
  line.SetLinePath(0, 0, 1, 1);
  line.m_nKind = KIND_LINE;
  // The setters are called on a line to show that their values do not come back: the getters below
  // give neither 10 nor 0.3.
  line.SetRegionTransparency(10);
  line.SetRegionHatchAngle(0.3);
  // The fixed answers differ from a new region's defaults: angle 1.0 against 0.0 here, and
  // transparency 255 against 0 in the next check, a value no region stores.
  EXPECT_EQ(line.GetRegionHatchAngle(), 1.0);
  EXPECT_EQ(line.GetRegionTransparency(), 255);
  EXPECT_EQ(line.GetRegionFillColor(), -1);
  EXPECT_EQ(line.GetRegionHatchStyle(), -1);
  EXPECT_EQ(line.GetRegionHatchScale(), 1.0);
  EXPECT_EQ(line.GetIslandCount(), 0);
  EXPECT_EQ(line.FindNearestIsland(0, 0), -1);
  // The point starts with values that differ from the expected ones, so the checks prove that the
  // call overwrote both the coordinate and the flag.
  CPoint2D seed(5, 5, 0);
  line.GetRegionSeedPoint(seed);
  EXPECT_EQ(seed.x, 0.0);
  EXPECT_EQ(seed.flag, 1);
}

TEST_F(Region, TransparencyIsStoredUpToOneHundred) {
  CCadEntity outline, region;
  Square(outline, 0, 0, 10);
  ASSERT_EQ(region.MakeRegion(outline, false), 1);
  // 100 is the last value kept as it is, 101 the first one cut back, and 255 the largest a uint8_t
  // can pass.
  for (const auto& [set, stored] :
       {std::pair{0, 0}, {30, 30}, {100, 100}, {101, 100}, {150, 100}, {255, 100}}) {
    region.SetRegionTransparency(static_cast<uint8_t>(set));
    EXPECT_EQ(region.GetRegionTransparency(), stored) << set;
  }
}

TEST_F(Region, CircleBecomesTwoHalfArcsFromItsRightmostPoint) {
  CCadEntity circle, region;
  // Centre (3, 4) and radius 2 put the rightmost point at (5, 4) and the split between the halves
  // at (1, 4).
  circle.SetCircle(3, 4, 2);
  ASSERT_EQ(region.MakeRegion(circle, true), 1);
  EXPECT_EQ(region.GetType(), KIND_REGION);
  GkEdge* path = region.GetPath(1);
  ASSERT_NE(path, nullptr);
  ASSERT_EQ(path->kind, GK_EDGE_POLY);
  CSegment2DArray segments;
  ASSERT_TRUE(region.GetSegments(segments, true, path));
  ASSERT_EQ(segments.GetSize(), 2);
  const CSegment2D& a = *segments.GetAt(0);
  const CSegment2D& b = *segments.GetAt(1);
  EXPECT_NEAR(a.startX, 5.0, 1e-9);
  EXPECT_NEAR(a.startY, 4.0, 1e-9);
  EXPECT_NEAR(a.endX, 1.0, 1e-9);
  EXPECT_NEAR(a.endY, 4.0, 1e-9);
  // Counter-clockwise: the first half passes over the top.
  EXPECT_NEAR(a.midY, 6.0, 1e-9);
  // The second half runs back underneath, with its middle at 4 - 2 = 2, and ends on the start of
  // the first half, which closes the path.
  EXPECT_NEAR(b.midY, 2.0, 1e-9);
  EXPECT_NEAR(b.endX, 5.0, 1e-9);
  EXPECT_TRUE(a.IsArc() && b.IsArc());
  EXPECT_NEAR(a.radius, 2.0, 1e-9);
  EXPECT_TRUE(region.IsClosed());
}

TEST_F(Region, MakeRegionRefusesOpenCurvesAndCurvesWithoutPolylinePath) {
  CCadEntity open, region(9);
  // The last point (10, 10) differs from the first, so the curve is open.
  Polyline(open, {{0, 0}, {10, 0}, {10, 10}});
  // The id and this colour are marks: a refused call must leave both alone as well as making no
  // path or data.
  region.m_nColor = 3;
  EXPECT_EQ(region.MakeRegion(open, true), 0);
  EXPECT_EQ(region.GetType(), KIND_EMPTY);
  EXPECT_EQ(region.GetPath(1), nullptr);
  EXPECT_EQ(region.GetData(), nullptr);
  EXPECT_EQ(region.GetId(), 9);
  EXPECT_EQ(region.m_nColor, 3);

  CCadEntity line, target;
  line.SetLinePath(0, 0, 5, 5);
  line.m_nKind = KIND_LINE;
  // Here the target already holds a shape, and the refused call must leave it a circle. The check
  // is switched off, so the refusal does not depend on it.
  target.SetCircle(0, 0, 1);
  EXPECT_EQ(target.MakeRegion(line, false), 0);
  EXPECT_EQ(target.GetType(), KIND_CIRCLE);
  EXPECT_EQ(target.GetPath(1), nullptr);
}

TEST_F(Region, MakeRegionOnARegionReplacesOnlyTheContour) {
  CCadEntity region;
  Ring(region);
  region.SetRegionFillColor(5);
  region.SetRegionHatchStyle(2);
  CCadEntity bigger;
  // The new contour spans -5 to 25 and still encloses the hole at 5 to 15, so the checked call can
  // succeed with the island in place.
  Square(bigger, -5, -5, 30);
  ASSERT_EQ(region.MakeRegion(bigger, true), 1);
  EXPECT_EQ(region.GetIslandCount(), 1);
  EXPECT_EQ(region.GetRegionFillColor(), 5);
  EXPECT_EQ(region.GetRegionHatchStyle(), 2);
  EXPECT_EQ(region.GetExtents().left, -5.0);
}

TEST_F(Region, IslandsMustLieInsideAndClearOfEachOther) {
  CCadEntity region;
  Ring(region);
  // The ring's contour spans 0 to 20 and its hole 5 to 15. The accepted square covers 1 to 3 and
  // so touches neither; the one around the hole covers 3 to 17 and would swallow it.
  struct Case {
    const char* name;
    double x, y, side;
    bool accepted;
  } cases[] = {
      {"inside, clear of the hole", 1, 1, 2, true}, {"outside", 30, 30, 2, false},
      {"crossing the contour", 18, 18, 4, false},   {"inside the hole", 7, 7, 1, false},
      {"around the hole", 3, 3, 14, false},         {"crossing the hole", 3, 3, 5, false},
  };
  for (const Case& c : cases) {
    CCadEntity curve;
    Square(curve, c.x, c.y, c.side);
    // This only asks: the accepted square is not added, which is why the island count further down
    // is still 1.
    EXPECT_EQ(region.CanAddRegionIsland(curve), c.accepted) << c.name;
  }
  CCadEntity open;
  Polyline(open, {{1, 1}, {2, 1}, {2, 2}});
  EXPECT_EQ(region.AddRegionIsland(open, true), 0);
  CCadEntity crossing;
  Square(crossing, 3, 3, 5);
  EXPECT_EQ(region.AddRegionIsland(crossing, true), 0);
  EXPECT_EQ(region.GetIslandCount(), 1);
  EXPECT_TRUE(region.IsRegionValid());
  // Unchecked, the overlapping island goes in and the region is no longer valid.
  EXPECT_EQ(region.AddRegionIsland(crossing, false), 1);
  EXPECT_EQ(region.GetIslandCount(), 2);
  EXPECT_FALSE(region.IsRegionValid());
}

TEST_F(Region, PointsInHolesAreOutside) {
  CCadEntity region;
  Ring(region);
  EXPECT_TRUE(region.IsPointInRegion(CPoint2D(2, 2)));
  // The centre of the contour is also the centre of the hole, so a test against the contour alone
  // would wrongly accept it.
  EXPECT_FALSE(region.IsPointInRegion(CPoint2D(10, 10)));
  EXPECT_FALSE(region.IsPointInRegion(CPoint2D(25, 10)));
}

TEST_F(Region, SeedOfARingLiesBetweenTheFirstTwoCrossings) {
  CCadEntity region;
  Ring(region);
  CPoint2D seed;
  region.GetRegionSeedPoint(seed);
  EXPECT_EQ(seed.flag, kSeedValid);
  // The line y = 10 through the middle of the extents meets the edges at x = 0, 5, 15 and 20. The
  // seed is halfway between the first two, (0 + 5) / 2 = 2.5.
  EXPECT_NEAR(seed.x, 2.5, 1e-9);
  EXPECT_NEAR(seed.y, 10.0, 1e-9);
  EXPECT_TRUE(region.IsPointInRegion(seed));

  // A seed outside the region is refused when checked.
  region.SetRegionSeedPoint(CPoint2D(10, 10, 1), true);
  // (10, 10) lies in the hole, so the earlier seed must still be there.
  region.GetRegionSeedPoint(seed);
  EXPECT_NEAR(seed.x, 2.5, 1e-9);
}

TEST_F(Region, AddingAnIslandMakesTheSeedStaleAndItIsRecomputed) {
  CCadEntity outline, region;
  Square(outline, 0, 0, 20);
  ASSERT_EQ(region.MakeRegion(outline, true), 1);
  CPoint2D seed;
  // Asking once makes the seed valid first; otherwise there would be nothing to turn stale. With
  // no hole the crossings are 0 and 20, which gives x = 10.
  region.GetRegionSeedPoint(seed);
  EXPECT_NEAR(seed.x, 10.0, 1e-9);
  EXPECT_NEAR(seed.y, 10.0, 1e-9);
  CCadEntity hole;
  Square(hole, 5, 5, 10);
  ASSERT_EQ(region.AddRegionIsland(hole, true), 1);
  // The flag is read directly because the getter recomputes a stale seed and would return it as
  // valid.
  EXPECT_EQ(GetRegionData(region)->m_ptSeed.flag, kSeedStale);
  region.GetRegionSeedPoint(seed);
  EXPECT_EQ(seed.flag, kSeedValid);
  EXPECT_NEAR(seed.x, 2.5, 1e-9);
}

TEST_F(Region, OrientRegionLeavesContourCounterClockwiseAndIslandsClockwise) {
  // All four combinations of starting directions are tried, so paths that already run the right
  // way must be left so and the others reversed.
  for (const bool contourClockwise : {false, true}) {
    for (const bool islandClockwise : {false, true}) {
      CCadEntity outline, hole, region;
      Square(outline, 0, 0, 20, contourClockwise);
      Square(hole, 5, 5, 10, islandClockwise);
      ASSERT_EQ(region.MakeRegion(outline, true), 1);
      ASSERT_EQ(region.AddRegionIsland(hole, true), 1);
      region.OrientRegion();
      // For these squares the sums should be 800 for the contour and -200 for the island; only the
      // signs matter.
      EXPECT_GT(Shoelace(region.GetPath(1)), 0.0) << contourClockwise << islandClockwise;
      EXPECT_LT(Shoelace(region.GetIsland(0)->GetPath(1)), 0.0) << contourClockwise << islandClockwise;
      EXPECT_TRUE(region.IsRegionValid());
    }
  }
}

TEST_F(Region, NearestIslandMustBeStrictlyNearer) {
  CCadEntity outline, region;
  Square(outline, 0, 0, 40);
  ASSERT_EQ(region.MakeRegion(outline, true), 1);
  // -1 stands for the contour, which is also the answer while there are no islands.
  EXPECT_EQ(region.FindNearestIsland(20, 20), -1);
  CCadEntity a, b;
  // The islands span x = 10 to 14 and 26 to 30, both between y = 18 and 22. From x = 20 that
  // leaves 20 - 14 = 6 and 26 - 20 = 6, while the contour is 20 away.
  Square(a, 10, 18, 4);
  Square(b, 26, 18, 4);
  ASSERT_EQ(region.AddRegionIsland(a, true), 1);
  ASSERT_EQ(region.AddRegionIsland(b, true), 1);
  // (20, 20) lies 6 from both islands: the earlier one wins.
  EXPECT_EQ(region.FindNearestIsland(20, 20), 0);
  // (29, 20) is inside the second island, 1 from its right edge and 11 from the contour.
  EXPECT_EQ(region.FindNearestIsland(29, 20), 1);
  // Nearer to the contour than to either island.
  EXPECT_EQ(region.FindNearestIsland(20, 39), -1);
}

TEST_F(Region, VertexIndexesRunOverContourThenIslands) {
  CCadEntity region;
  Ring(region);
  // Contour and island have four segments each: running indexes 0..4 and 5..8.
  struct Case {
    // The offset is the running index at which a path starts, so index minus offset is the
    // position within it: index 5 is vertex 5 - 4 = 1 of the island. A strictIsland of -2 means
    // that the strict search must find nothing.
    int index;
    int island, offset;
    int strictIsland, strictOffset;
  } cases[] = {{0, -1, 0, -1, 0}, {3, -1, 0, -1, 0}, {4, -1, 0, 0, 4}, {5, 0, 4, 0, 4}, {8, 0, 4, -2, 0}};
  for (const Case& c : cases) {
    // These starting values match no expected answer, so an output the call leaves unset fails the
    // checks.
    int island = -2, offset = -1;
    GkEdge* path = nullptr;
    // This search counts a path's closing vertex as part of it, so index 4 still belongs to the
    // contour and 8 to the island.
    EXPECT_TRUE(region.FindRegionVertexPath(c.index, &island, &path, &offset)) << c.index;
    EXPECT_EQ(island, c.island) << c.index;
    EXPECT_EQ(offset, c.offset) << c.index;
    EXPECT_EQ(path, island < 0 ? region.GetPath(1) : region.GetIsland(0)->GetPath(1)) << c.index;
    island = -2;
    offset = -1;
    // The strict search stops at each path's last segment: index 4 is already the island's first
    // vertex, and 8 is past the end.
    const bool found = region.FindRegionVertexPathStrict(c.index, &island, &path, &offset);
    EXPECT_EQ(found, c.strictIsland != -2) << c.index;
    if (found) {
      EXPECT_EQ(island, c.strictIsland) << c.index;
      EXPECT_EQ(offset, c.strictOffset) << c.index;
    }
  }
  int island = 0, offset = 0;
  GkEdge* path = nullptr;
  // The island's closing vertex at 8 is the last index, so 9 fails even in the lenient search.
  EXPECT_FALSE(region.FindRegionVertexPath(9, &island, &path, &offset));
}

TEST_F(Region, RemovingAVertexKeepsThePathClosed) {
  CCadEntity region;
  Ring(region);
  // The contour's first vertex: the new last vertex follows the new first one. Cutting that
  // corner off leaves the hole sticking out, which validation reports.
  ASSERT_EQ(region.RemoveRegionVertex(0, true), 0);
  // The 0 above reports the failed check, but the vertex is gone all the same: (20, 0), (20, 20),
  // (0, 20) and the repeated (20, 0) remain.
  CPointList v;
  region.GetVertices(v, region.GetPath(1));
  ASSERT_EQ(v.GetSize(), 4);
  EXPECT_EQ(v.GetAt(0)->x, 20.0);
  EXPECT_EQ(v.GetAt(0)->y, 0.0);
  EXPECT_EQ(v.GetAt(3)->x, 20.0);
  EXPECT_EQ(v.GetAt(3)->y, 0.0);
  EXPECT_TRUE(region.IsClosed());
  // The corner (0, 20) is still there, so the box must still reach x = 0.
  EXPECT_EQ(region.GetPath(1)->box.xmin, 0.0);
  // The island's closing vertex (running index 3 + 4 now that the contour has three segments):
  // its first vertex follows the new last.
  ASSERT_EQ(region.RemoveRegionVertex(7, false), 1);
  CCadEntity& island = *region.GetIsland(0);
  island.GetVertices(v, island.GetPath(1));
  // Five vertices less one leave four, with the first and last equal again. The call returned 1
  // because its check was off, although the region is still spoilt by the cut corner.
  ASSERT_EQ(v.GetSize(), 4);
  EXPECT_EQ(v.GetAt(0)->x, v.GetAt(3)->x);
  EXPECT_EQ(v.GetAt(0)->y, v.GetAt(3)->y);
  // An index past every path is refused with 0.
  EXPECT_EQ(region.RemoveRegionVertex(40, false), 0);
}

TEST_F(Region, InsertingAVertexGoesIntoTheNamedPath) {
  CCadEntity region;
  Ring(region);
  // The second argument picks the island. (10, 5) lies on the island's lower edge, so the shape
  // does not change and the check passes.
  ASSERT_EQ(region.InsertRegionVertex(CPoint2D(10, 5), 0, 0, true), 1);
  EXPECT_EQ(region.GetIsland(0)->GetPathSegmentCount(region.GetIsland(0)->GetPath(1)), 5);
  // There is no island 7, and such a number means the contour, as the segment count of 5 shows.
  // (10, 0) lies on the contour's lower edge.
  ASSERT_EQ(region.InsertRegionVertex(CPoint2D(10, 0), 7, 0, true), 1);
  EXPECT_EQ(region.GetPathSegmentCount(region.GetPath(1)), 5);
  // A vertex pulled into the hole spoils the region.
  EXPECT_EQ(region.InsertRegionVertex(CPoint2D(10, 12), -1, 2, true), 0);
}

TEST_F(Region, CopiesAreDeepAndLeaveTheHatchCacheBehind) {
  CCadEntity region;
  Ring(region);
  region.SetRegionTransparency(40);
  // An empty list is enough as a cache, since the checks only look at whether the pointer is set.
  GetRegionData(region)->m_pHatchCache = std::make_unique<CShapeRecordList>();
  CRBKCurves drawing;
  const int index = drawing.AddCopy(region, nullptr, CRBKCurves::kKeepLayer);
  CCadEntity& copy = *drawing.GetAt(index);
  ASSERT_EQ(copy.GetType(), KIND_REGION);
  ASSERT_EQ(copy.GetIslandCount(), 1);
  // The copy must own its island; a shared one would let an edit of one region change the other.
  EXPECT_NE(copy.GetIsland(0), region.GetIsland(0));
  EXPECT_EQ(copy.GetRegionTransparency(), 40);
  EXPECT_EQ(GetRegionData(copy)->m_pHatchCache, nullptr);
  // The id is part of the record, so the copy is made with the same one; otherwise the byte
  // comparison below would fail on the header.
  CCadEntity same(region.GetId());
  same.CopyFrom(region);
  EXPECT_EQ(Written(same), Written(region));
  // Changing the geometry drops the cache.
  EXPECT_NE(GetRegionData(region)->m_pHatchCache, nullptr);
  region.InvalidateCaches();
  EXPECT_EQ(GetRegionData(region)->m_pHatchCache, nullptr);
}

TEST_F(Region, RecordLayoutOfFillAndHatchFields) {
  CCadEntity region(7);
  Ring(region);
  region.SetRegionFillColor(-1);
  region.SetRegionTransparency(30);
  // The two bytes differ, so the record shows their order.
  region.SetRegionHatchStyle(0x0102);
  region.SetRegionHatchScale(2.5);
  region.SetRegionHatchAngle(0.75);
  // The check is off so that the point and its flag are stored as given, and the two coordinates
  // differ so that a swap would show.
  region.SetRegionSeedPoint(CPoint2D(2.0, 3.0, 1), false);
  GetRegionData(region)->m_bOutline = 0;
  const std::vector<uint8_t> bytes = Written(region);
  const uint8_t* r = bytes.data() + kRecordStart;
  double d = 0.0;
  // The doubles are copied out because a record that starts at byte 21 gives them no alignment for
  // a direct read.
  std::memcpy(&d, r, 8);
  EXPECT_EQ(d, 2.0);
  std::memcpy(&d, r + 8, 8);
  EXPECT_EQ(d, 3.0);
  EXPECT_EQ(r[16], 1);
  // The fill colour takes two bytes, and -1 sets every bit of both.
  EXPECT_EQ(r[17], 0xFF);
  EXPECT_EQ(r[18], 0xFF);
  const std::vector<uint8_t> fields(r + 19, r + 23);
  // 0x1E is the transparency, 30; the last two bytes are the hatch style 0x0102 with its low byte
  // first.
  EXPECT_EQ(fields, (std::vector<uint8_t>{0x1E, 0x02, 0x02, 0x01}));
  EXPECT_EQ(r[23], 0);
  std::memcpy(&d, r + 24, 8);
  EXPECT_EQ(d, 2.5);
  std::memcpy(&d, r + 32, 8);
  EXPECT_EQ(d, 0.75);
  // The contour path form (start, count 5, 5 vertices, box) and then one island.
  int32_t count = 0;
  std::memcpy(&count, r + 40 + 16, 4);
  EXPECT_EQ(count, 5);
  // 40 bytes of fields, 16 for the start point, 4 for the count, 5 vertices of 24 bytes and a box
  // of 32 come to 212.
  const size_t islands = 40 + 16 + 4 + 5 * 24 + 32;
  std::memcpy(&count, r + islands, 4);
  EXPECT_EQ(count, 1);
  // The island adds only its path form after the count, with no header or fill fields of its own:
  // 21 + 212 + 4 + 172 = 409 bytes.
  EXPECT_EQ(bytes.size(), kRecordStart + islands + 4 + 16 + 4 + 5 * 24 + 32);

  platform::CMemoryFile file(bytes);
  CCadEntity back;
  ASSERT_EQ(back.Read(file, kEntityStreamVersion), 1);
  EXPECT_EQ(back.GetRegionTransparency(), 30);
  EXPECT_EQ(back.GetRegionHatchStyle(), 0x0102);
  EXPECT_EQ(GetRegionData(back)->m_bOutline, 0);
  ASSERT_EQ(back.GetIslandCount(), 1);
  // The island's kind is not in its part of the record, so reading has to set it.
  EXPECT_EQ(back.GetIsland(0)->GetType(), KIND_POLYLINE);
  EXPECT_TRUE(back.IsRegionValid());
}

TEST_F(Region, RecordWithHostileValuesIsReadSafely) {
  CCadEntity region(7);
  Ring(region);
  const std::vector<uint8_t> bytes = Written(region);
  // The island count sits at 21 + 212 = 233. This sum must follow the layout pinned in the
  // previous test.
  const size_t islands = kRecordStart + 40 + 16 + 4 + 5 * 24 + 32;
  // No island follows a count of 0 or less.
  for (const int32_t count : {0, -5}) {
    // The record is cut off right after the count, so an attempt to read an island would run out
    // of data.
    std::vector<uint8_t> b(bytes.begin(), bytes.begin() + islands);
    b.resize(islands + 4);
    std::memcpy(&b[islands], &count, 4);
    platform::CMemoryFile f(b);
    CCadEntity r;
    ASSERT_EQ(r.Read(f, kEntityStreamVersion), 1) << count;
    EXPECT_EQ(r.GetIslandCount(), 0) << count;
  }
  // A count the stream cannot hold is refused before anything is made of it.
  std::vector<uint8_t> b = bytes;
  const int32_t huge = 0x7FFFFFFF;
  std::memcpy(&b[islands], &huge, 4);
  platform::CMemoryFile f(b);
  CCadEntity r;
  EXPECT_THROW(r.Read(f, kEntityStreamVersion), platform::CFileException);
  // The contour ahead of the count was readable, yet after the failure the entity must be empty
  // and not half filled.
  EXPECT_EQ(r.GetType(), KIND_EMPTY);
  // A transparency beyond 100 reads as 100.
  b = bytes;
  // Byte 19 of the fields is the transparency. The limit that the setter applies must hold for
  // values read from a stream too.
  b[kRecordStart + 19] = 200;
  platform::CMemoryFile g(b);
  CCadEntity t;
  ASSERT_EQ(t.Read(g, kEntityStreamVersion), 1);
  EXPECT_EQ(t.GetRegionTransparency(), 100);
}

TEST_F(Region, IslandsSortByEnclosedArea) {
  CCadEntity outline, region;
  Square(outline, 0, 0, 40);
  ASSERT_EQ(region.MakeRegion(outline, true), 1);
  // The sides 4, 8 and 2 are in neither rising nor falling order, so both sorts have to move
  // something. The squares cover x = 2 to 6, 10 to 18 and 22 to 24 and stay clear of each other.
  for (const auto& [x, side] : {std::pair{2.0, 4.0}, {10.0, 8.0}, {22.0, 2.0}}) {
    CCadEntity island;
    Square(island, x, 2, side);
    ASSERT_EQ(region.AddRegionIsland(island, true), 1);
  }
  // For squares the width ranks the same way as the area, so widths are enough to show the order.
  auto sides = [&] {
    std::vector<double> out;
    for (int i = 0; i < region.GetIslandCount(); ++i)
      out.push_back(region.GetIsland(i)->GetExtents().Width());
    return out;
  };
  region.SortRegionIslands(true);
  EXPECT_EQ(sides(), (std::vector<double>{2, 4, 8}));
  region.SortRegionIslands(false);
  EXPECT_EQ(sides(), (std::vector<double>{8, 4, 2}));
}

TEST_F(Region, IslandsAndSeedMoveWithTheContour) {
  CCadEntity region;
  Ring(region);
  CPoint2D seed;
  // The seed must be computed before the move, or there would be no valid point to carry along.
  region.GetRegionSeedPoint(seed);
  region.Move(100, 50);
  EXPECT_EQ(region.GetExtents().left, 100.0);
  const CExtents2D hole = region.GetIsland(0)->GetExtents();
  EXPECT_EQ(hole.left, 105.0);
  EXPECT_EQ(hole.bottom, 55.0);
  EXPECT_TRUE(region.IsRegionValid());
  // Read directly again, since the getter could recompute a stale seed and hide that it had not
  // moved. (2.5, 10) shifted by (100, 50) is (102.5, 60).
  const CRegionData& data = *GetRegionData(region);
  EXPECT_NEAR(data.m_ptSeed.x, 102.5, 1e-9);
  EXPECT_NEAR(data.m_ptSeed.y, 60.0, 1e-9);
  EXPECT_EQ(data.m_ptSeed.flag, kSeedValid);
  // A seed never computed stays so.
  CCadEntity other;
  Ring(other);
  // A quarter turn takes (x, y) to (-y, x), so the hole's y range of 5 to 15 becomes x = -15 to
  // -5.
  other.Rotate(CPoint2D(0, 0), 1.570796326794897);
  EXPECT_EQ(GetRegionData(other)->m_ptSeed.flag, kSeedNeverComputed);
  EXPECT_NEAR(other.GetIsland(0)->GetExtents().left, -15.0, 1e-9);
}
