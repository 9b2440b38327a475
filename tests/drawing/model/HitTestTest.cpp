// The hit test of one entity: path tolerance, probing around the cursor, point marker sizes,
// region islands and interiors, and the pick queries of a drawing built on it.
#include <gtest/gtest.h>

#include <vector>

#include "drawing/model/CadEntity.h"
#include "drawing/model/DimStyle.h"
#include "drawing/model/DimensionData.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/TextStyle.h"
#include "support/DrawingFixture.h"
#include "support/EntityFixture.h"
#include "support/TextFixture.h"

namespace {

class HitTest : public EntityTest {};

struct HitCase {
  const char* name;
  double x, y;
  int probeAround;
  bool hit;
  // -2: not checked.
  int segment;
};

// Runs each case through HitTest and checks the outputs together with the result, since a miss has
// to reset them too.
void ExpectHits(const CCadEntity& e, double tolerance, std::initializer_list<HitCase> cases) {
  for (const HitCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Start values that HitTest has no reason to return, so an output left untouched shows up as a
    // failure.
    int segment = 99;
    double param = 99.0;
    EXPECT_EQ(e.HitTest(c.x, c.y, tolerance, c.probeAround, &segment, &param) != 0, c.hit);
    if (!c.hit) {
      EXPECT_EQ(segment, -1);
      EXPECT_EQ(param, 0.0);
    }
    // Setting -2 only frees the segment of a hit; a miss has already been held to -1 above.
    if (c.segment != -2) {
      EXPECT_EQ(segment, c.segment);
    }
  }
}

TEST_F(HitTest, LinesAreHitWithinTheToleranceOrByAProbeAroundTheCursor) {
  CCadEntity line;
  line.SetLinePath(0, 0, 100, 0);
  line.m_nKind = KIND_LINE;
  // The numbers fit probes one tolerance away from the cursor: 0.19 - 0.1 leaves 0.09, within
  // reach, while 0.21 - 0.1 leaves 0.11, too far. Past the end, 100.15 - 0.1 gives 100.05, only
  // 0.05 from the end point.
  ExpectHits(line, 0.1,
             {
                 {"on the line", 50, 0.05, 0, true, -2},
                 {"2 x tolerance above, plain", 50, 0.19, 0, false, -1},
                 {"2 x tolerance above, probing", 50, 0.19, 1, true, -2},
                 {"beyond the probes", 50, 0.21, 1, false, -1},
                 {"past the end", 100.15, 0, 0, false, -1},
                 {"past the end, the left probe reaches it", 100.15, 0, 1, true, -2},
             });
  double param = 0.0;
  // The parameter is the fraction along the segment, 25 / 100 = 0.25. The segment output may be
  // null when it is not wanted.
  ASSERT_TRUE(line.HitTest(25, 0.05, 0.1, 0, nullptr, &param));
  EXPECT_NEAR(param, 0.25, 1e-9);
}

TEST_F(HitTest, APointIsHitWithinItsMarkerSizeWhenThatExceedsTheTolerance) {
  CCadEntity point;
  point.SetPoint(5, 5, 0, 0, 1.0, "", 0.0);
  ExpectHits(point, 0.1,
             {{"within the tolerance", 5.08, 5, 0, true, -2}, {"outside it", 5.3, 5, 0, false, -1}});
  // The size is set by hand because nothing is drawn here. The reach is the larger of marker and
  // tolerance, now 0.5 instead of 0.1.
  point.m_dPointCachedSize = 0.5;
  // By the sum of distances, (5.2, 5.2) is 0.4 away and hits. (5.3, 5.3) is 0.6 away and misses,
  // although its straight distance of about 0.42 would lie within the marker.
  ExpectHits(point, 0.1,
             {
                 {"within the marker", 5.3, 5, 0, true, -2},
                 // The kernel measures a point's reach as |dx| + |dy|.
                 {"within the marker diagonally", 5.2, 5.2, 0, true, -2},
                 {"beyond it diagonally", 5.3, 5.3, 0, false, -1},
                 {"outside the marker", 5.55, 5, 0, false, -1},
             });
  // A marker smaller than the tolerance leaves the tolerance.
  point.m_dPointCachedSize = 0.01;
  ExpectHits(point, 0.1, {{"within the tolerance", 5.08, 5, 0, true, -2}});
}

TEST_F(HitTest, RegionsAreHitOnTheirLoopsAndInsideButNotInTheirHoles) {
  CCadEntity region;
  ASSERT_TRUE(MakeTwoIslandRegion(region));
  // Segments of a region are numbered through: the contour first, then the first island, then the
  // second. With four each in the first two, segment n of the second island is reported as 8 + n.
  const int contour = region.GetPathSegmentCount(region.GetPath(1));
  const int first = region.GetIsland(0)->GetPathSegmentCount();
  ASSERT_EQ(contour, 4);
  ASSERT_EQ(first, 4);
  // The segment of the second island's left side, as the island alone reports it.
  int own = -1;
  ASSERT_TRUE(region.GetIsland(1)->HitTest(12, 5, 0.1, 0, &own, nullptr));
  ASSERT_GE(own, 0);
  int onContour = -1;
  ASSERT_TRUE(region.GetIsland(0)->HitTest(2, 5, 0.1, 0, &onContour, nullptr));
  // An interior hit returns true with segment -1, so callers must judge by the return value and
  // not by the segment.
  ExpectHits(region, 0.1,
             {
                 {"inside, away from the loops", 25, 5, 0, true, -1},
                 {"between the islands", 10, 5, 0, true, -1},
                 {"in the first hole", 5, 5, 0, false, -1},
                 {"in the second hole", 15, 5, 0, false, -1},
                 {"second island", 12.05, 5, 0, true, contour + first + own},
                 {"first island", 2.05, 5, 0, true, contour + onContour},
                 {"outside the contour", 31, 5, 0, false, -1},
             });
  int segment = -1;
  // A point 0.05 off the contour has to name one of the first four segments, as the contour leads
  // the numbering.
  ASSERT_TRUE(region.HitTest(15, 0.05, 0.1, 0, &segment, nullptr));
  EXPECT_GE(segment, 0);
  EXPECT_LT(segment, contour);
}

TEST_F(HitTest, AnEntityWithoutAPathIsNeverHit) {
  CCadEntity empty;
  empty.m_nKind = KIND_LINE;
  // Marker size and tolerance are both made large enough to cover the origin, so only the absence
  // of a path can explain the miss.
  empty.m_dPointCachedSize = 100.0;
  ExpectHits(empty, 1000.0, {{"anywhere", 0, 0, 0, false, -1}, {"probing", 0, 0, 1, false, -1}});
}

TEST_F(HitTest, PickQueriesUseTheRegionInterior) {
  CRBKCurves d;
  CCadEntity* region = d.AddNew(nullptr);
  ASSERT_TRUE(MakeTwoIslandRegion(*region));
  // Crosses the region at x = 20, which gives (20, 5) two candidates while (25, 5) keeps one.
  AddLine(d, 20, -5, 20, 15);
  MarkAllDrawn(d);
  // The query answers only when there is exactly one candidate; two candidates and none both give
  // null.
  EXPECT_EQ(d.FindOnlyEntityAt(25, 5, 0.1), region);
  EXPECT_EQ(d.FindOnlyEntityAt(20, 5, 0.1), nullptr) << "the line inside the region: two candidates";
  EXPECT_EQ(d.FindOnlyEntityAt(5, 5, 0.1), nullptr) << "a hole";
  std::vector<int32_t> ids;
  std::vector<int> segments;
  EXPECT_EQ(d.PickAll(20, 5, 0.1, ids, &segments, nullptr, nullptr, false), 2);
  EXPECT_EQ(segments.front(), -1) << "an interior hit names no segment";
  // Any value but -1 will do: the query must overwrite it even though the interior has no segment
  // to name.
  int segment = 7;
  EXPECT_EQ(d.FindEntityAt(25, 5, 0.1, false, &segment, nullptr), region);
  EXPECT_EQ(segment, -1);
}

}  // namespace

namespace {

class HitTestAnnotations : public TextTest {};

}  // namespace

TEST_F(HitTestAnnotations, TextsAreHitOnTheirInkAndDimensionsOnTheirLabelBox) {
  CCadEntity stem;
  stem.SetText("I", CPoint2D(0, 0), 0.0, 0.0, 100.0, 4, CTextStyle());
  // The second case below lies one unit inside a corner of this box, more than the tolerance of
  // 0.5 from its edges. A test against the box alone would wrongly report a hit there.
  CExtents2D box = stem.GetExtents();
  ExpectHits(stem, 0.5,
             {{"on the stem", 0.0, 0.0, 0, true, -2},
              {"in the box, no ink", box.left + 1.0, box.top - 1.0, 0, false, -2},
              {"far away", 500.0, 500.0, 0, false, -2}});

  CCadEntity dim;
  dim.CreateLinearDim(CPoint2D(0, 0), CPoint2D(100, 0), CPoint2D(50, 20), 0.0, 1, 0.0, false, "",
                      CDimStyle());
  CLinearDimData* d = dim.GetLinearDimData();
  // Marks the label as placed, so that the regeneration below keeps it at (60, 60), well away from
  // the dimension line at y = 20.
  d->m_bTextPlaced = 1;
  d->m_ptText = CPoint2D(60, 60);
  dim.RegenerateLinearDim();
  CRenderContext ctx;
  // The label frame exists only once the parts are built, so this has to come before the hit
  // tests.
  ASSERT_TRUE(dim.BuildLinearDimParts(ctx));
  ExpectHits(dim, 0.1,
             {{"on the dimension line", 50.0, 20.0, 0, true, -2},
              {"inside the label box", 60.0, 60.0, 0, true, -1},
              {"beside the label", 60.0, 80.0, 0, false, -2}});
}

TEST_F(HitTest, FramesHitInsideAndRoundDimensionsAtTheirCentre) {
  CCadEntity rtf;
  // A frame of 40 by 20 at (10, 5). The point (12, 30) is 25 above the insertion point, more than
  // the whole height, and so lies outside.
  rtf.SetRtfText("{\\rtf1 x}", CPoint2D(10, 5), 40, 20, 0.0, 1.0, 1.0, 1);
  EXPECT_EQ(rtf.HitTest(12, 6, 0.1, 0), 1);
  EXPECT_EQ(rtf.HitTest(12, 30, 0.1, 0), 0);

  CDimStyle style;
  CCadEntity radial, angular, arc;
  // The second point is 42.4264 from the centre along each axis, which puts it on a radius of 60
  // at 45 degrees.
  radial.CreateRadialDim(CPoint2D(460, 300), CPoint2D(502.4264, 342.4264), CPoint2D(520, 370), 0.0, 0, "",
                         style, 1);
  angular.CreateAngularDim(CPoint2D(30, 200), CPoint2D(230, 200), CPoint2D(130, 373), CPoint2D(150, 290), 0.0,
                           false, "", style);
  arc.CreateArcDim(CPoint2D(90, 250), 0.3, 1.9, 60.0, CPoint2D(90, 340), 0.0, false, "", style);
  // Each centre repeats the first point given to the creating call above; change them together.
  const struct {
    CCadEntity* e;
    CPoint2D centre;
  } cases[] = {{&radial, CPoint2D(460, 300)}, {&angular, CPoint2D(30, 200)}, {&arc, CPoint2D(90, 250)}};
  for (const auto& c : cases) {
    // Within the tolerance by the sum of the distances along x and y, nothing being drawn there.
    EXPECT_EQ(c.e->HitTest(c.centre.x + 0.3, c.centre.y - 0.3, 1.0, 0), 1) << c.e->GetType();
    // Here the sum is 2.4 against a tolerance of 1.0, while the 0.6 of the line before is within
    // it.
    EXPECT_EQ(c.e->HitTest(c.centre.x + 1.2, c.centre.y - 1.2, 1.0, 0), 0) << c.e->GetType();
  }
}
