// Drawing-wide operations: draw-all over deletion stamps and print sheets, toolpath curves, snap
// markers and guide arcs, transform-all over deleted entities and the CAM loops' progress.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "drawing/model/Layer.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/SnapPoint.h"
#include "drawing/model/Transform2D.h"
#include "platform/MessageRecorder.h"
#include "support/DrawingFixture.h"
#include "support/RenderFixture.h"

namespace {

// Looks at the entity's own flag, which tells what a draw call did even where the pixels do not.
bool Drawn(const CCadEntity* e) { return (e->m_wFlags & ENTITY_DRAWN) != 0; }

constexpr uint32_t kBlack = 0;
constexpr uint32_t kGreen = 0x00FF00;
// Pixel values carry red in the lowest byte, so this is red FF, green BF and blue 7F.
constexpr uint32_t kGuide = 0x7FBFFF;

}  // namespace

class DrawAllTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // The base class has to set up the context first. Drawing is opened here once, so the tests
    // can call the draw functions directly.
    ASSERT_EQ(m_ctx.BeginDraw(), 1);
  }
  CRBKCurves m_drawing;
};

TEST_F(DrawAllTest, DeletedEntitiesStayOffAndRestoredOnesAreDrawn) {
  CCadEntity* live = AddLine(m_drawing, 10, 20, 150, 20);
  CCadEntity* deleted = AddLine(m_drawing, 10, 40, 150, 40);
  CCadEntity* restored = AddLine(m_drawing, 10, 60, 150, 60);
  // The sign of the stamp decides: a positive one keeps the entity off the picture, while zero and
  // a negative one, left by a restore, let it be drawn.
  deleted->m_nDeleted = 3;
  restored->m_nDeleted = -3;
  m_drawing.DrawAll(m_ctx);
  EXPECT_TRUE(Drawn(live));
  EXPECT_FALSE(Drawn(deleted));
  EXPECT_TRUE(Drawn(restored));
  // Pixel rows count downwards and y counts upwards on a picture 100 high, so y = 20 is row 80.
  // Column 80 is the middle of the lines.
  EXPECT_EQ(Pixel(80, 100 - 20), kBlack);
  EXPECT_EQ(Pixel(80, 100 - 40), 0xFFFFFFu);
  EXPECT_EQ(Pixel(80, 100 - 60), kBlack);
}

TEST_F(DrawAllTest, LayerTableOfTheContextComesBackUnlessItWasNone) {
  AddLine(m_drawing, 10, 20, 150, 20);
  ASSERT_EQ(m_ctx.m_pLayers, nullptr);
  m_drawing.DrawAll(m_ctx);
  // The context came without a table, and the drawing's own stays in it after the call instead of
  // going back to null.
  EXPECT_EQ(m_ctx.m_pLayers, m_drawing.GetLayerTable());

  CRBKCurves other;
  // A table that was already set must be there again afterwards, even though it belongs to another
  // drawing.
  m_ctx.m_pLayers = other.GetLayerTable();
  m_drawing.DrawAll(m_ctx);
  EXPECT_EQ(m_ctx.m_pLayers, other.GetLayerTable());
}

TEST_F(DrawAllTest, PrintSheetIsDrawnOnlyWhenItsIdNamesALiveSheet) {
  AddLine(m_drawing, 10, 20, 150, 20);
  CCadEntity* sheet = AddLine(m_drawing, 0, 0, 190, 90);
  // The line becomes a print sheet only by its kind; its id stays the one given on adding.
  sheet->m_nKind = KIND_PRINT_AREA;
  // In turn: the id of a live sheet, an id nobody has, zero, and the right id on a sheet with a
  // deletion stamp.
  const struct {
    int32_t id;
    int16_t stamp;
    bool drawn;
  } cases[] = {{sheet->GetId(), 0, true}, {99, 0, false}, {0, 0, false}, {sheet->GetId(), 4, false}};
  for (const auto& c : cases) {
    sheet->m_nDeleted = c.stamp;
    // Set again on each pass, because DrawAll clears the request when it finds no live sheet for
    // the id.
    m_ctx.m_bDrawPrintSheet = true;
    m_ctx.m_nPrintSheetId = c.id;
    m_drawing.DrawAll(m_ctx);
    // The flag is both request and answer: it is still true after the call only if the sheet could
    // be used.
    EXPECT_EQ(m_ctx.m_bDrawPrintSheet, c.drawn) << c.id << " " << c.stamp;
  }
  // Without the request the sheet is not drawn after the entities.
  sheet->m_nDeleted = 0;
  m_ctx.m_bDrawPrintSheet = false;
  m_ctx.m_nPrintSheetId = sheet->GetId();
  m_drawing.DrawAll(m_ctx);
  // A valid id alone must not switch the request on.
  EXPECT_FALSE(m_ctx.m_bDrawPrintSheet);
}

TEST_F(DrawAllTest, RotatedDrawingTurnsAboutTheOriginAndLeavesEntitiesAlone) {
  // Lies at negative y, below the visible picture, so only the turned line can put a pixel where
  // the test looks.
  CCadEntity* line = AddLine(m_drawing, 20, -60, 20, -20);
  m_drawing.DrawAllRotated(m_ctx, 1.570796326794897);
  // (x, y) -> (-y, x): the vertical line becomes the row y = 20 from x = 20 to 60.
  EXPECT_EQ(Pixel(40, 100 - 20), kBlack);
  CPoint2D start;
  ASSERT_TRUE(line->GetEndPointPt(0, &start));
  // The rotation applies to the picture alone; the stored start point keeps its y of -60.
  EXPECT_DOUBLE_EQ(start.y, -60.0);
}

TEST_F(DrawAllTest, FittedDrawingGoesThroughTheFitAndKeepsTheEntities) {
  CCadEntity* line = AddLine(m_drawing, 1, 1, 3, 1);
  AddLine(m_drawing, 1, 2, 3, 2)->m_nDeleted = 1;
  CTransform2D fit;
  // A factor of 20 about the origin takes the live line to y = 20 from x = 20 to 60, and the
  // deleted one to y = 40, where the picture must stay white.
  fit.ScaleAbout(CPoint2D(0, 0), 20.0, 20.0);
  m_drawing.DrawAllFitted(m_ctx, fit);
  EXPECT_EQ(Pixel(40, 100 - 20), kBlack);
  EXPECT_EQ(Pixel(40, 100 - 40), 0xFFFFFFu);
  CPoint2D end;
  ASSERT_TRUE(line->GetEndPointPt(1, &end));
  // The entity still ends at 3, not at the fitted 60.
  EXPECT_DOUBLE_EQ(end.x, 3.0);
}

TEST_F(DrawAllTest, ToolpathCurvesAreTheLiveEntitiesOnMinusTheToolpathId) {
  CCadEntity* mine = AddLine(m_drawing, 10, 20, 150, 20);
  CCadEntity* other = AddLine(m_drawing, 10, 40, 150, 40);
  CCadEntity* plain = AddLine(m_drawing, 10, 60, 150, 60);
  CCadEntity* gone = AddLine(m_drawing, 10, 80, 150, 80);
  // A curve of toolpath n carries layer -n, so -2 belongs to the toolpath drawn below and -3 to
  // another one.
  mine->m_nLayer = -2;
  other->m_nLayer = -3;
  gone->m_nLayer = -2;
  gone->m_nDeleted = 1;
  // Set beforehand to show that drawing a toolpath switches the sheet request off.
  m_ctx.m_bDrawPrintSheet = true;
  m_drawing.DrawToolpathCurves(m_ctx, 2);
  EXPECT_TRUE(Drawn(mine));
  EXPECT_FALSE(Drawn(other));
  EXPECT_FALSE(Drawn(plain));
  EXPECT_FALSE(Drawn(gone));
  // The toolpath mode must not stay on in the context, or later drawing would still run in it.
  EXPECT_FALSE(m_ctx.m_bDrawingToolpath);
  EXPECT_FALSE(m_ctx.m_bDrawPrintSheet);
  EXPECT_EQ(m_ctx.m_pLayers, m_drawing.GetLayerTable());
}

class SnapMarkerTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // A red pen that no marker or guide uses, so the tests can tell whether the painter gets its
    // own pen back.
    m_painter->setPen(QPen(QColor(0xFF, 0, 0), 0));
    // Marker "16" a horizontal bar, marker "8192" a vertical one, both across the marker square.
    const int l16 = m_markers.GetLayerTable()->Add(std::make_unique<CLayer>("16"));
    const int l8192 = m_markers.GetLayerTable()->Add(std::make_unique<CLayer>("8192"));
    // Add returns the index of the new layer, and entities hold that index in 16 bits.
    AddLine(m_markers, -5, 0, 5, 0)->m_nLayer = static_cast<int16_t>(l16);
    AddLine(m_markers, 0, -5, 0, 5)->m_nLayer = static_cast<int16_t>(l8192);
  }
  CRBKCurves m_markers;
};

TEST_F(SnapMarkerTest, IntersectionDrawsItsLayerOnlyAndNoGuide) {
  CSnapPoint snap;
  snap.x = 100;
  snap.y = 50;
  snap.kind = 16;
  snap.guide1X = 20;
  snap.guide1Y = 50;
  // The guide point is filled in on purpose: for this kind it must be ignored.
  m_markers.DrawSnapMarker(*m_painter, m_map, snap, 10, kGreen);
  // Seven pixels from the centre is more than the bar's own half length of 5, so the marker has to
  // be enlarged to reach this point.
  EXPECT_EQ(Pixel(93, 50), kGreen);
  EXPECT_EQ(Pixel(107, 50), kGreen);
  // The vertical bar of "8192" would pass here if the other layer were drawn as well.
  EXPECT_NE(Pixel(100, 43), kGreen);
  EXPECT_EQ(CountPixels(kGuide), 0);
  // The painter's pen is untouched.
  EXPECT_EQ(m_painter->pen().color(), QColor(0xFF, 0, 0));
}

TEST_F(SnapMarkerTest, ExtensionAlsoDrawsItsTwoDottedGuides) {
  CSnapPoint snap;
  snap.x = 100;
  snap.y = 50;
  snap.kind = 8192;
  // A straight guide from the left and an arc guide around (100, 20) from (70, 20).
  snap.guide1X = 20;
  snap.guide1Y = 50;
  // Selects the arc for the second guide, which makes centre2 count: it runs from (70, 20) to the
  // snap point with radius 30.
  snap.secondGuideIsArc = 1;
  snap.guide2X = 70;
  snap.guide2Y = 20;
  snap.centre2X = 100;
  snap.centre2Y = 20;
  m_markers.DrawSnapMarker(*m_painter, m_map, snap, 10, kGreen);
  EXPECT_EQ(Pixel(100, 43), kGreen);
  EXPECT_NE(Pixel(93, 50), kGreen);
  int onFirst = 0;
  // The range stays clear of the guide's start at 20 and of the marker at 100.
  for (int x = 25; x < 85; ++x) onFirst += Pixel(x, 50) == kGuide;
  // Dotted: about every other pixel of the 60.
  EXPECT_GT(onFirst, 15);
  // The wide limits allow for any dash pattern offset; a solid line would give all 60 pixels.
  EXPECT_LT(onFirst, 45);
  // The arc runs through the quarter point (100 - 21.2, 20 + 21.2), not through (130, 20).
  int onArc = 0;
  // The quarter point (78.8, 41.2) is column 79, row 100 - 41 = 59. A window of 5 by 5 pixels is
  // searched because the exact spot may fall into a gap of the dots.
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) onArc += Pixel(79 + dx, 100 - 41 + dy) == kGuide;
  EXPECT_GT(onArc, 0);
  // This is (130, 20), on the opposite side of the circle, which only an arc going the long way
  // round would touch.
  EXPECT_NE(Pixel(130, 80), kGuide);
  EXPECT_EQ(m_painter->pen().color(), QColor(0xFF, 0, 0));
}

TEST_F(SnapMarkerTest, LayerNamesMatchWithoutCase) {
  const int layer = m_markers.GetLayerTable()->Add(std::make_unique<CLayer>("Abc"));
  AddLine(m_markers, -5, -5, 5, 5)->m_nLayer = static_cast<int16_t>(layer);
  m_markers.DrawLayerAt(*m_painter, m_map, CPoint2D(50, 50), "aBC", 10, kGreen);
  // The line rises to the right, so its lower left part is in a higher pixel row: (45, 55) and
  // then (55, 45).
  EXPECT_EQ(Pixel(45, 55), kGreen);
  EXPECT_EQ(Pixel(55, 45), kGreen);
  // The bar of layer "16" would cover this point.
  EXPECT_NE(Pixel(43, 50), kGreen);
}

TEST_F(SnapMarkerTest, GuideArcTakesTheShorterWayRoundInCentiradianSteps) {
  // The two angles lie on either side of zero. The short way is 20 degrees through (130, 50);
  // subtracting them naively would give 340 degrees the other way.
  const double r = 30, a350 = 350.0 * M_PI / 180.0, a10 = 10.0 * M_PI / 180.0;
  const int segments = DrawArcOnDC(*m_painter, m_map, 100 + r * std::cos(a350), 50 + r * std::sin(a350),
                                   100 + r * std::cos(a10), 50 + r * std::sin(a10), 100, 50);
  // 20 degrees are 0.349 radians: 34 steps of 0.01 and the closing one.
  EXPECT_EQ(segments, 35);
  // Red sits in the low byte. It is the painter's current pen, which DrawArcOnDC uses without
  // setting one itself.
  const uint32_t red = 0x0000FF;
  EXPECT_EQ(Pixel(130, 50), red);
  EXPECT_NE(Pixel(70, 50), red);
  EXPECT_NE(Pixel(100, 20), red);
  // A centre that is not a number gives no angles to step through; the result is zero segments.
  EXPECT_EQ(DrawArcOnDC(*m_painter, m_map, 1, 1, 2, 2, NAN, 0), 0);
}

class TransformAllTest : public EntityTest {
 protected:
  // A live line and a deleted copy of it, both from (1, 0) to (3, 0).
  static void Fill(CRBKCurves& drawing, CCadEntity** live, CCadEntity** deleted) {
    *live = AddLine(drawing, 1, 0, 3, 0);
    *deleted = AddLine(drawing, 1, 0, 3, 0);
    (*deleted)->m_nDeleted = 2;
  }
  // The start point alone is enough to tell the transformations apart, as each case moves (1, 0)
  // somewhere else.
  static CPoint2D Start(CCadEntity* e) {
    CPoint2D p;
    e->GetEndPointPt(0, &p);
    return p;
  }
};

TEST_F(TransformAllTest, MoveRotateAndScaleTakeDeletedEntitiesAlongTheOthersDoNot) {
  const struct {
    const char* name;
    std::function<void(CRBKCurves&)> run;
    // Where the live line's start (1, 0) must end up: scaling by 2 gives (2, 0), and a mirror in
    // the y axis gives (-1, 0).
    double x, y;
    // Whether the deleted copy goes along, which matters when it is restored later: one left
    // behind comes back at its old place.
    bool movesDeleted;
  } cases[] = {
      {"move", [](CRBKCurves& d) { d.MoveAll(5, 7); }, 6, 7, true},
      {"rotate", [](CRBKCurves& d) { d.RotateAll(CPoint2D(0, 0), 1.570796326794897); }, 0, 1, true},
      {"scale", [](CRBKCurves& d) { d.ScaleAll(CPoint2D(0, 0), 2.0); }, 2, 0, true},
      {"scale xy", [](CRBKCurves& d) { d.ScaleXYAll(CPoint2D(0, 0), 3.0, 2.0); }, 3, 0, false},
      {"mirror", [](CRBKCurves& d) { d.MirrorAll(CPoint2D(0, 0), CPoint2D(0, 1)); }, -1, 0, false},
      {"translation transform",
       [](CRBKCurves& d) {
         // A pure translation given as a transform treats deleted entities as MoveAll does.
         CTransform2D t;
         t.Translate(5, 7);
         d.TransformAll(t);
       },
       6, 7, true},
      {"rotation transform",
       [](CRBKCurves& d) {
         // Here the two ways differ: RotateAll turns deleted entities too, while the same rotation
         // given to TransformAll leaves them alone.
         CTransform2D t;
         t.Rotate(1.570796326794897);
         d.TransformAll(t);
       },
       0, 1, false},
  };
  for (const auto& c : cases) {
    CRBKCurves drawing;
    CCadEntity *live = nullptr, *deleted = nullptr;
    Fill(drawing, &live, &deleted);
    c.run(drawing);
    const CPoint2D l = Start(live), d = Start(deleted);
    EXPECT_NEAR(l.x, c.x, 1e-9) << c.name;
    EXPECT_NEAR(l.y, c.y, 1e-9) << c.name;
    if (c.movesDeleted) {
      EXPECT_NEAR(d.x, l.x, 1e-9) << c.name;
      EXPECT_NEAR(d.y, l.y, 1e-9) << c.name;
    } else {
      // Compared without a tolerance of its own, since an entity left alone must keep its
      // coordinates as they were.
      EXPECT_DOUBLE_EQ(d.x, 1.0) << c.name;
      EXPECT_DOUBLE_EQ(d.y, 0.0) << c.name;
    }
  }
}

TEST_F(TransformAllTest, IdentityChangesNothingAndExtentsFollowTheMove) {
  CRBKCurves drawing;
  CCadEntity *live = nullptr, *deleted = nullptr;
  Fill(drawing, &live, &deleted);
  // Cleared first, so that a flag set later can only come from the transformations below.
  live->SetModified(false);
  CExtents2D before;
  drawing.GetExtents(before, false);
  // A default transform is the identity, and applying it must not even mark the entities as
  // modified.
  drawing.TransformAll(CTransform2D());
  EXPECT_FALSE(live->IsModified());
  drawing.MoveAll(10, 0);
  EXPECT_TRUE(live->IsModified());
  CExtents2D after;
  // Asked for straight after the move, with no RecalcExtents by the caller.
  drawing.GetExtents(after, false);
  EXPECT_DOUBLE_EQ(after.left, before.left + 10);
  EXPECT_DOUBLE_EQ(after.right, before.right + 10);
}

class CamLoopTest : public EntityTest {
 protected:
  void SetUp() override {
    EntityTest::SetUp();
    // Three lines end to end, which get the ids 1, 2 and 3 that the tests expect in m_visited.
    for (int i = 0; i < 3; ++i) AddLine(m_drawing, i, 0, i + 1, 0);
  }
  // A step that fails on the entity with the given id (0: never) and records whom it ran on.
  EntityCamStep FailingAt(int32_t failId) {
    // The step keeps a pointer to the fixture and records into its members, so it must not be used
    // after the test.
    return [this, failId](CCadEntity& e, platform::IProgress* progress) {
      m_visited.push_back(e.GetId());
      // Once false it stays false, so a single call without a progress object is enough to fail
      // the check.
      m_sawProgress = m_sawProgress && progress != nullptr;
      return e.GetId() == failId ? 0 : 1;
    };
  }
  CRBKCurves m_drawing;
  std::vector<int32_t> m_visited;
  bool m_sawProgress = true;
};

TEST_F(CamLoopTest, PathGenerationReportsProgressAndStopsAtTheFirstFailure) {
  {
    platform::ScopedMessageRecorder recorder;
    EXPECT_EQ(m_drawing.GeneratePathsAll(FailingAt(0), "Job 1"), 1);
    ASSERT_EQ(recorder.progressCaptions.size(), 1u);
    EXPECT_EQ(recorder.progressCaptions[0], "Job 1");
    ASSERT_FALSE(recorder.progressTexts.empty());
    EXPECT_EQ(recorder.progressTexts[0], "Path creation......");
    // The position is reported before each entity, so it ends at 2 of 3 and (3, 3) does not
    // appear.
    const std::vector<std::pair<long long, long long>> positions = {{0, 3}, {1, 3}, {2, 3}};
    EXPECT_EQ(recorder.progressPositions, positions);
    EXPECT_EQ(m_visited, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_TRUE(m_sawProgress);
  }
  // The record belongs to the fixture and would otherwise still hold the ids of the first run.
  m_visited.clear();
  {
    platform::ScopedMessageRecorder recorder;
    EXPECT_EQ(m_drawing.GeneratePathsAll(FailingAt(2), "Job 2"), 0);
    // The failing entity itself was visited; the third one is not reached.
    EXPECT_EQ(m_visited, (std::vector<int32_t>{1, 2}));
    const std::vector<std::pair<long long, long long>> positions = {{0, 3}, {1, 3}};
    EXPECT_EQ(recorder.progressPositions, positions);
  }
}

TEST_F(CamLoopTest, StoppingTheProgressEndsTheLoopWithZeroAndDeletedEntitiesAreSkipped) {
  {
    platform::ScopedMessageRecorder recorder;
    // With a stop after one report, the first entity is still worked on and the loop then returns
    // 0, just as for a failing step.
    recorder.StopProgressAfter(1);
    EXPECT_EQ(m_drawing.GeneratePathsAll(FailingAt(0), "Job"), 0);
    EXPECT_EQ(m_visited, (std::vector<int32_t>{1}));
  }
  m_visited.clear();
  // Index 1 is the entity with id 2.
  m_drawing.GetAt(1)->m_nDeleted = 5;
  platform::ScopedMessageRecorder recorder;
  EXPECT_EQ(m_drawing.GeneratePathsAll(FailingAt(0), "Job"), 1);
  EXPECT_EQ(m_visited, (std::vector<int32_t>{1, 3}));
  // A deleted entity still counts as a step of the progress: three positions, though only two
  // entities were visited.
  EXPECT_EQ(recorder.progressPositions.size(), 3u);
}

TEST_F(CamLoopTest, MaterialBlockScalesTheToolShapeOfAnInchDrawing) {
  for (bool inch : {false, true}) {
    // The last argument is the length of one drawing unit in millimetres.
    m_drawing.SetUnits(inch ? "inch" : "millimeter", inch ? "in" : "mm", inch ? 25.4 : 1.0);
    m_visited.clear();
    double preparedSize = 0.0, shapeEnd = 0.0;
    bool preparedKind1 = false;
    CMaterialBlockJob job;
    // The shape is built in millimetres whatever the drawing's unit: 254 must arrive as 254 / 25.4
    // = 10 in the inch drawing.
    job.buildToolShape = [](CRBKCurves& shape) { AddLine(shape, 0, 0, 254, 0); };
    job.toolSize = 6.35;
    job.toolIsKind1 = true;
    // Captures the local results by reference, which works because the job is run and dropped
    // within the same pass.
    job.prepareMaterialBlock = [&](CCadEntity& shape, double size, bool kind1) {
      CPoint2D end;
      shape.GetEndPointPt(1, &end);
      shapeEnd = end.x;
      preparedSize = size;
      preparedKind1 = kind1;
    };
    job.moldEntity = FailingAt(0);
    platform::ScopedMessageRecorder recorder;
    EXPECT_EQ(m_drawing.MoldMaterialBlockAll(job, "Block"), 1);
    EXPECT_NEAR(shapeEnd, inch ? 10.0 : 254.0, 1e-9);
    // The tool size is converted like the shape: 6.35 / 25.4 = 0.25 inch.
    EXPECT_NEAR(preparedSize, inch ? 0.25 : 6.35, 1e-12);
    EXPECT_TRUE(preparedKind1);
    EXPECT_EQ(m_visited.size(), 3u);
    ASSERT_FALSE(recorder.progressTexts.empty());
    EXPECT_EQ(recorder.progressTexts[0], "Material Block molding....");
  }
  // A tool without shape ends the loop at once with success.
  CMaterialBlockJob empty;
  empty.buildToolShape = [](CRBKCurves&) {};
  // A step that would fail on the very first entity, so a result of 1 shows that the loop did not
  // run it.
  empty.moldEntity = FailingAt(1);
  m_visited.clear();
  platform::ScopedMessageRecorder recorder;
  EXPECT_EQ(m_drawing.MoldMaterialBlockAll(empty, "Block"), 1);
  EXPECT_TRUE(m_visited.empty());
}
