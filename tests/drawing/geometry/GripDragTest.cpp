// Grip drags: primary, secondary and quarter grips, the drag memo and refused steps.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "GeometryTestUtil.h"
#include "drawing/geometry/EntityConstruct.h"
#include "drawing/geometry/GripDrag.h"
#include "drawing/model/AngularDimData.h"
#include "drawing/model/BlockInsert.h"
#include "drawing/model/DimStyle.h"
#include "drawing/model/DimensionData.h"
#include "drawing/model/EntityPath.h"
#include "drawing/model/HitIndex.h"
#include "drawing/model/PrintSheet.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RasterData.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/RtfTextData.h"
#include "drawing/model/Segment2D.h"
#include "drawing/model/TextStyle.h"
#include "platform/PrinterService.h"
#include "platform/StringTable.h"
#include "shell/Globals.h"
#include "support/TestSupport.h"

namespace {

constexpr double pi = std::numbers::pi;

class GripDrag : public EntityTest {
 protected:
  void SetUp() override {
    EntityTest::SetUp();
    m_nOldThreshold = g_Options.m_nMaxPolylineLinesVT2Midpoints;
  }
  void TearDown() override {
    g_Options.m_nMaxPolylineLinesVT2Midpoints = m_nOldThreshold;
    EntityTest::TearDown();
  }

 private:
  int m_nOldThreshold = 100;
};

// One memo slot, as the views prepare it for a drag of one grip.
struct Memo : CPickList {
  Memo() { AddEntry(); }
};

CSegment2D Segment(const CCadEntity& e, int k) {
  CSegment2D s;
  EXPECT_TRUE(e.GetSegment(s, k, true, e.GetPath(1)));
  return s;
}

// Distance of p from the circle of an arc segment.
double OffArc(const CSegment2D& s, CPoint2D p) {
  EXPECT_TRUE(s.IsArc());
  return std::fabs(std::hypot(p.x - s.centerX, p.y - s.centerY) - s.radius);
}

void ExpectGrips(const CCadEntity& e, const CPointList& expected) {
  CPointList grips;
  e.GetGrips(grips, 1);
  ASSERT_EQ(grips.GetSize(), expected.GetSize());
  for (int i = 0; i < grips.GetSize(); ++i) {
    EXPECT_NEAR(grips.GetAt(i)->x, expected.GetAt(i)->x, 1e-9) << i;
    EXPECT_NEAR(grips.GetAt(i)->y, expected.GetAt(i)->y, 1e-9) << i;
  }
}

std::unique_ptr<CCadEntity> SquareRegionWithIsland() {
  auto outline = Poly({{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}});
  auto hole = Poly({{5, 5}, {5, 10}, {10, 10}, {10, 5}, {5, 5}});
  auto region = std::make_unique<CCadEntity>(3);
  EXPECT_EQ(region->MakeRegion(*outline, true), 1);
  EXPECT_EQ(region->AddRegionIsland(*hole, true), 1);
  return region;
}

}  // namespace

TEST_F(GripDrag, LineEndsMoveAndOneDraggedOntoTheOtherKeepsTheLine) {
  CCadEntity line(7);
  MakeLine(line, {0, 0}, {10, 0});
  line.SetSelected(true, 1);
  CPoint2D anchor;
  MoveGrip(line, 10, 5, 1, -1, {.anchor = &anchor});
  EXPECT_EQ(line.GetType(), KIND_LINE);
  EXPECT_EQ(line.GetId(), 7);
  EXPECT_TRUE(line.IsGripSelected());
  EXPECT_TRUE(line.IsModified());
  EXPECT_EQ(anchor.x, 0);
  CPoint2D end;
  ASSERT_TRUE(line.GetEndPointPt(1, &end));
  EXPECT_EQ(end.y, 5);
  MoveGrip(line, 0, 0, 1, -1);
  EXPECT_EQ(line.GetType(), KIND_LINE);
  ASSERT_TRUE(line.GetEndPointPt(1, &end));
  EXPECT_EQ(end.x, 10);
  EXPECT_EQ(end.y, 5);
  // The midpoint grip moves the whole line.
  MoveGrip(line, 6, 2.5 + 1, -1, 0);
  ASSERT_TRUE(line.GetEndPointPt(0, &end));
  EXPECT_NEAR(end.x, 1, 1e-12);
  EXPECT_NEAR(end.y, 1, 1e-12);
}

TEST_F(GripDrag, ArcKeepsTheMidpointOfTheFirstStepAndReportsItsMeasures) {
  ASSERT_TRUE(platform::LoadStringTableFile(platform::Language::English,
                                            testsupport::InstallFolder() + "../strings/en.tsv"));
  CCadEntity arc(2);
  ASSERT_EQ(MakeArcThreePoints(arc, {10, 0}, {10 * std::cos(pi / 4), 10 * std::sin(pi / 4)}, {0, 10}), 1);
  const CPoint2D mid(10 * std::cos(pi / 4), 10 * std::sin(pi / 4));
  Memo memo;
  std::string text;
  MoveGrip(arc, 0, 10, 1, -1, {.readout = &text, .memo = &memo});
  EXPECT_EQ(text, " - Arc: radius = 10.00, angle = 90.00°, chord 14.14, length 15.71");
  for (const CPoint2D p : {CPoint2D(-4, 12), CPoint2D(-8, 3), CPoint2D(2, 15)}) {
    MoveGrip(arc, p.x, p.y, 1, -1, {.memo = &memo});
    ASSERT_EQ(arc.GetType(), KIND_ARC);
    const CSegment2D s = Segment(arc, 0);
    EXPECT_LT(OffArc(s, mid), 1e-9);
    EXPECT_LT(OffArc(s, p), 1e-9);
    EXPECT_LT(OffArc(s, {10, 0}), 1e-9);
  }
  // An end dragged onto the kept midpoint's line through the other end makes no arc: refused.
  CPointList before;
  arc.GetGrips(before, 1);
  MoveGrip(arc, 2 * mid.x - 10, 2 * mid.y, 1, -1, {.memo = &memo});
  ExpectGrips(arc, before);
}

TEST_F(GripDrag, VertexBetweenTwoArcsRefitsBothThroughTheirKeptMidpoints) {
  auto poly = Poly({{0, 0}, {10, 0}, {20, 0}});
  Bulge(poly->GetPath(1), 0);
  auto* part = &static_cast<GkPolyRec*>(poly->GetPath(1)->geometry)->part;
  part->vertices[2] = 0.4;
  part->vertices[5] = -0.3;
  const CPoint2D m1(Segment(*poly, 0).midX, Segment(*poly, 0).midY);
  Memo memo;
  MoveGrip(*poly, 10, 2, 1, -1, {.memo = &memo});
  // The second arc's kept midpoint is that of its old bulge over the chord from the moved vertex.
  auto probe = Poly({{10, 2}, {20, 0}});
  static_cast<GkPolyRec*>(probe->GetPath(1)->geometry)->part.vertices[2] = -0.3;
  const CPoint2D m2(Segment(*probe, 0).midX, Segment(*probe, 0).midY);
  uint32_t flag = 0;
  ASSERT_NE(memo.GetEnd(&flag), nullptr);
  EXPECT_EQ(flag, 1u);
  EXPECT_NEAR(memo.GetEnd(&flag)->x, m2.x, 1e-9);
  EXPECT_NEAR(memo.GetEnd(&flag)->y, m2.y, 1e-9);
  for (const CPoint2D p : {CPoint2D(10, 2), CPoint2D(12, 4), CPoint2D(9, -1)}) {
    MoveGrip(*poly, p.x, p.y, 1, -1, {.memo = &memo});
    ASSERT_EQ(poly->GetSegmentCount(), 2);
    EXPECT_LT(OffArc(Segment(*poly, 0), m1), 1e-9);
    EXPECT_LT(OffArc(Segment(*poly, 0), p), 1e-9);
    EXPECT_LT(OffArc(Segment(*poly, 1), m2), 1e-9);
    EXPECT_LT(OffArc(Segment(*poly, 1), {20, 0}), 1e-9);
  }
}

TEST_F(GripDrag, SplinePointOntoItsNeighbourOrItsLastPointIsRefused) {
  CCadEntity spline(4);
  CPointList points;
  for (const CPoint2D p : {CPoint2D(0, 0), CPoint2D(10, 5), CPoint2D(20, 0), CPoint2D(30, 5)})
    points.AddXY(p.x, p.y, 1);
  ASSERT_TRUE(spline.SetFitSpline(&points));
  CPointList before;
  spline.GetGrips(before, 1);
  MoveGrip(spline, 10.01, 5, 2, -1);
  ExpectGrips(spline, before);
  MoveGrip(spline, 30, 5.005, 1, -1);
  ExpectGrips(spline, before);
  MoveGrip(spline, 15, 8, 1, -1);
  CPointList after;
  spline.GetGrips(after, 1);
  EXPECT_EQ(after.GetAt(1)->x, 15);
  EXPECT_EQ(after.GetAt(1)->y, 8);
  EXPECT_EQ(spline.GetType(), KIND_SPLINE);
}

TEST_F(GripDrag, RegionVertexDragsKeepLoopsClosedAndAnIslandLeavingIsRefused) {
  auto region = SquareRegionWithIsland();
  CPointList before;
  region->GetGrips(before, 1);
  ASSERT_EQ(before.GetSize(), 9);
  MoveGrip(*region, -1, -2, 4, -1);
  CPointList after;
  region->GetGrips(after, 1);
  for (int i : {0, 4}) {
    EXPECT_EQ(after.GetAt(i)->x, -1) << i;
    EXPECT_EQ(after.GetAt(i)->y, -2) << i;
  }
  EXPECT_TRUE(region->IsRegionValid());
  // The island's vertex 6 pushed out of the contour: the step is refused.
  region->GetGrips(before, 1);
  MoveGrip(*region, 30, 10, 6, -1);
  ExpectGrips(*region, before);
  EXPECT_EQ(region->GetIslandCount(), 1);
  // The bottom edge's midpoint dragged down: both its vertices and the closing vertex follow.
  MoveGrip(*region, 9.5, -5, -1, 0);
  region->GetGrips(after, 1);
  EXPECT_NEAR(after.GetAt(0)->y, -2 - 4, 1e-9);
  EXPECT_NEAR(after.GetAt(1)->y, -4, 1e-9);
  EXPECT_NEAR(after.GetAt(4)->y, after.GetAt(0)->y, 1e-12);
  EXPECT_TRUE(region->IsClosed());
}

TEST_F(GripDrag, RefusedConstructionsLeaveTheEntityAsItWas) {
  // A quadrant grip onto the centre, and a quarter grip onto the centre of an arc.
  CCadEntity circle(5);
  MakeCircle(circle, {3, 4}, 2);
  circle.SetSelected(true, 1);
  MoveGrip(circle, 3, 4, 1, -1);
  EXPECT_EQ(circle.GetType(), KIND_CIRCLE);
  EXPECT_TRUE(circle.IsSelected());
  double r = 0.0;
  ASSERT_TRUE(GkArcGetRadius(circle.GetPath(1), &r));
  EXPECT_EQ(r, 2);
  CCadEntity arc(6);
  ASSERT_EQ(MakeArcThreePoints(arc, {10, 0}, {0, 10}, {-10, 0}), 1);
  GkPoint c;
  double a0 = 0.0, sweep = 0.0;
  MoveArcGrip(arc, 0, 0, 0);
  EXPECT_EQ(arc.GetType(), KIND_ARC);
  ASSERT_TRUE(GetArcPathData(arc.GetPath(1), &c, &r, &a0, &sweep));
  EXPECT_NEAR(r, 10, 1e-9);
  CPoint2D anchor;
  MoveArcGrip(arc, 0, 4, 1, {.anchor = &anchor});
  ASSERT_TRUE(GetArcPathData(arc.GetPath(1), &c, &r, &a0, &sweep));
  EXPECT_NEAR(r, 4, 1e-9);
  EXPECT_NEAR(sweep, pi, 1e-9);
  EXPECT_NEAR(anchor.x, 0, 1e-9);
  CPoint2D s;
  ASSERT_TRUE(arc.GetEndPointPt(0, &s));
  EXPECT_NEAR(s.x, 4, 1e-9);
  EXPECT_NEAR(s.y, 0, 1e-9);
}

TEST_F(GripDrag, PolylineMidpointsMoveStraightSegmentsOnlyBelowTheThreshold) {
  // Five segments, the middle one an arc between two straight ones.
  auto poly = Poly({{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}, {50, 0}});
  static_cast<GkPolyRec*>(poly->GetPath(1)->geometry)->part.vertices[3 * 2 + 2] = 0.5;
  static_cast<GkPolyRec*>(poly->GetPath(1)->geometry)->part.vertices[3 * 0 + 2] = 0.2;
  const CSegment2D arc0 = Segment(*poly, 0), arc2 = Segment(*poly, 2);
  Memo memo;
  for (const double dy : {1.0, 3.0}) {
    MoveGrip(*poly, 15, dy, -1, 1, {.memo = &memo});
    const auto v = Vertices(*poly);
    EXPECT_NEAR(v[1].y, dy, 1e-9);
    EXPECT_NEAR(v[2].y, dy, 1e-9);
    EXPECT_LT(OffArc(Segment(*poly, 0), {arc0.midX, arc0.midY}), 1e-9);
    EXPECT_LT(OffArc(Segment(*poly, 2), {arc2.midX, arc2.midY}), 1e-9);
    poly->BuildSecondaryGrips(nullptr);
  }
  // At the threshold only arcs bend: a straight midpoint does nothing, an arc bends through it,
  // and a midpoint dropped on an arc's end leaves the arc as it was.
  g_Options.m_nMaxPolylineLinesVT2Midpoints = 5;
  const auto before = Vertices(*poly);
  MoveGrip(*poly, 35, 7, -1, 3);
  EXPECT_EQ(Vertices(*poly)[3].y, before[3].y);
  MoveGrip(*poly, 25, 9, -1, 2);
  EXPECT_LT(OffArc(Segment(*poly, 2), {25, 9}), 1e-9);
  const double bulge = Bulge(poly->GetPath(1), 2);
  MoveGrip(*poly, before[2].x + 0.005, before[2].y, -1, 2);
  EXPECT_EQ(Bulge(poly->GetPath(1), 2), bulge);
}

TEST_F(GripDrag, MidpointDragThatCollapsesANeighbourIsRefused) {
  auto poly = Poly({{0, 0}, {10, 0}, {10, 10}});
  MoveGrip(*poly, 0, 5, -1, 1);
  const auto v = Vertices(*poly);
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[1].x, 10);
  EXPECT_EQ(v[2].x, 10);
  MoveGrip(*poly, 5, 5, -1, 1);
  EXPECT_EQ(Vertices(*poly)[1].x, 5);
}

TEST_F(GripDrag, SplineTangentHandleChangesTheTangentAndReportsItsAngle) {
  ASSERT_TRUE(platform::LoadStringTableFile(platform::Language::English,
                                            testsupport::InstallFolder() + "../strings/en.tsv"));
  CCadEntity spline(4);
  CPointList points;
  for (const CPoint2D p : {CPoint2D(0, 0), CPoint2D(10, 5), CPoint2D(20, 0)}) points.AddXY(p.x, p.y, 1);
  ASSERT_TRUE(spline.SetFitSplineWithTangents(&points, 5, 0, 5, 0));
  spline.BuildSecondaryGrips(nullptr);
  ASSERT_EQ(spline.m_Grips.GetSize(), 2);
  EXPECT_EQ(spline.m_Grips.GetAt(0)->x, -5);
  std::string text;
  MoveGrip(spline, -5, -5, -1, 0, {.readout = &text});
  const CSplineData* data = spline.GetSplineData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->m_dStartTanX, 5);
  EXPECT_EQ(data->m_dStartTanY, 5);
  EXPECT_EQ(text, " - Spline: tangent angle  = -135.00°");
}

TEST_F(GripDrag, SmartShapeCornerRoundingFollowsTheSymmetryMode) {
  CSmartShapeData shape;
  for (const CPoint2D p : {CPoint2D(0, 0), CPoint2D(40, 0), CPoint2D(40, 20), CPoint2D(0, 20)})
    shape.points.AddXY(p.x, p.y, 1);
  shape.m_nType = 3;
  CCadEntity e(9);
  ASSERT_EQ(e.SetSmartShape(shape), 1);
  // Corner 2's width handle (grip 4) dragged 6 to the left of the corner.
  MoveGrip(e, 34, 20, -1, 4);
  const CSmartShapeData* data = e.GetSmartShapeData();
  ASSERT_NE(data, nullptr);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(data->a[k], 6) << k;
  // Mode 3's bottom edge grip (4) moves the top edge the other way.
  MoveGrip(e, 20, -2, 4, -1);
  EXPECT_EQ(data->points.GetAt(0)->y, -2);
  EXPECT_EQ(data->points.GetAt(2)->y, 22);
  EXPECT_NE(e.GetPath(0), nullptr);
}

TEST_F(GripDrag, LinearDimensionGripsPlaceLineAndTextAndTurnTheText) {
  CCadEntity dim(11);
  dim.CreateLinearDim({0, 0}, {100, 0}, {50, 20}, 0.0, 1, 0.0, false, "", CDimStyle());
  CPointList grips;
  ASSERT_EQ(dim.GetGrips(grips, 1), 1);
  ASSERT_EQ(grips.GetSize(), 5);
  EXPECT_EQ(grips.GetAt(2)->x, 0);
  EXPECT_EQ(grips.GetAt(2)->y, 20);
  EXPECT_EQ(grips.GetAt(3)->x, 100);
  MoveGrip(dim, 0, 30, 2, -1);
  const CLinearDimData* d = dim.GetLinearDimData();
  ASSERT_NE(d, nullptr);
  EXPECT_NEAR(d->m_ptTip1.y, 30, 1e-9);
  EXPECT_NEAR(d->m_ptTip2.y, 30, 1e-9);
  // A text placed by the user moves with the line and stays when a definition point moves.
  MoveGrip(dim, 50, 40, 4, -1);
  d = dim.GetLinearDimData();
  EXPECT_EQ(d->m_bTextPlaced, 1);
  MoveGrip(dim, 100, 50, 3, -1);
  d = dim.GetLinearDimData();
  EXPECT_NEAR(d->m_ptText.y, 60, 1e-9);
  MoveGrip(dim, 120, 0, 1, -1);
  d = dim.GetLinearDimData();
  EXPECT_NEAR(d->m_ptOrigin2.x, 120, 1e-9);
  EXPECT_NEAR(d->m_ptTip2.x, 120, 1e-9);
  EXPECT_NEAR(d->m_ptTip2.y, 50, 1e-9);
  EXPECT_NEAR(d->m_ptText.x, 50, 1e-9);
  EXPECT_NEAR(d->m_ptText.y, 60, 1e-9);
  // The text-angle handle.
  dim.BuildSecondaryGrips(nullptr);
  ASSERT_EQ(dim.m_Grips.GetSize(), 1);
  MoveGrip(dim, 60, 70, -1, 0);
  d = dim.GetLinearDimData();
  EXPECT_EQ(d->m_bTextAngleSet, 1);
  EXPECT_NEAR(d->m_dTextAngle, pi / 4, 1e-12);
}

TEST_F(GripDrag, PrintAreaCornerResizesAboutTheOppositeCornerOrMovesWithAPaperFormat) {
  platform::ScopedFakePrinter printer;
  CRBKCurves d;
  CCadEntity* e = d.AddNew(nullptr);
  e->MakeDefaultPrintSheet(&d);
  CPrintSheetData* s = e->GetPrintSheet();
  ASSERT_NE(s, nullptr);
  // In fit-to-drawing mode the corners are inactive and there are no secondary grips.
  ASSERT_EQ(s->m_bFitToDrawing, 1);
  CPointList grips;
  e->GetGrips(grips, 1);
  ASSERT_EQ(grips.GetSize(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(grips.GetAt(i)->flag, 0) << i;
  e->BuildSecondaryGrips(nullptr);
  EXPECT_TRUE(e->m_Grips.IsEmpty());
  s->m_bFitToDrawing = 0;
  s->m_strPaperFormat.clear();
  s->m_ptCenter = CPoint2D(0, 0);
  s->m_dAreaWidth = 100;
  s->m_dAreaHeight = 50;
  s->m_dScale = 2.0;
  s->m_dRotation = 0.0;
  e->RegeneratePrintSheet(&d, nullptr);
  e->GetGrips(grips, 1);
  ASSERT_EQ(grips.GetSize(), 4);
  e->BuildSecondaryGrips(nullptr);
  ASSERT_EQ(e->m_Grips.GetSize(), 5);
  EXPECT_EQ(e->m_Grips.GetAt(4)->x, 0);
  EXPECT_EQ(e->m_Grips.GetAt(4)->y, 0);
  const CPoint2D opposite(grips.GetAt(0)->x, grips.GetAt(0)->y);
  const CPoint2D corner(grips.GetAt(2)->x, grips.GetAt(2)->y);
  MoveGrip(*e, corner.x + 40, corner.y - 20 * (corner.y < opposite.y ? 1 : -1), 2, -1);
  s = e->GetPrintSheet();
  EXPECT_NEAR(s->m_dAreaWidth, 120, 1e-9);
  EXPECT_NEAR(s->m_dAreaHeight, 60, 1e-9);
  EXPECT_NEAR(s->m_ptCenter.x, 20, 1e-9);
  e->GetGrips(grips, 1);
  EXPECT_NEAR(grips.GetAt(0)->x, opposite.x, 1e-9);
  EXPECT_NEAR(grips.GetAt(0)->y, opposite.y, 1e-9);
  // A corner dropped on the opposite corner's side line is refused.
  MoveGrip(*e, opposite.x, 0, 2, -1);
  EXPECT_NEAR(e->GetPrintSheet()->m_dAreaWidth, 120, 1e-9);
  // With a paper format the area moves.
  e->GetPrintSheet()->m_strPaperFormat = "A4";
  e->GetGrips(grips, 1);
  const CPoint2D g(grips.GetAt(1)->x, grips.GetAt(1)->y);
  const double centreY = e->GetPrintSheet()->m_ptCenter.y;
  MoveGrip(*e, g.x + 5, g.y + 6, 1, -1);
  EXPECT_NEAR(e->GetPrintSheet()->m_dAreaWidth, 120, 1e-9);
  EXPECT_NEAR(e->GetPrintSheet()->m_ptCenter.x, 25, 1e-9);
  EXPECT_NEAR(e->GetPrintSheet()->m_ptCenter.y, centreY + 6, 1e-9);
}

TEST_F(GripDrag, EllipseGripsSetRadiiRotationAndArcEnds) {
  CCadEntity ellipse(12);
  ellipse.SetEllipse(0, 0, 10, 5, 0);
  CPoint2D anchor(1, 1);
  MoveGrip(ellipse, 0, 7, 1, -1, {.anchor = &anchor});
  GkPoint c;
  double a = 0, b = 0, t = 0;
  ASSERT_TRUE(GkNurbsGetControlPoint(ellipse.GetPath(1), &c, &a, &b, &t));
  EXPECT_NEAR(a, 10, 1e-9);
  EXPECT_NEAR(b, 7, 1e-9);
  EXPECT_NEAR(anchor.x, 0, 1e-12);
  // The axis handle (0.7 a along the axis) turns the ellipse towards the point.
  CCadEntity preview;
  MoveGrip(ellipse, 3, 3, -1, 1, {.preview = &preview});
  ASSERT_TRUE(GkNurbsGetControlPoint(ellipse.GetPath(1), &c, &a, &b, &t));
  EXPECT_NEAR(t, pi / 4, 1e-9);
  EXPECT_EQ(preview.GetType(), KIND_LINE);
  CPoint2D end;
  ASSERT_TRUE(preview.GetEndPointPt(1, &end));
  EXPECT_EQ(end.x, 3);
  EXPECT_NEAR(a, 10, 1e-9);
  // An elliptical arc's end handle sets its end parameter from the direction to the point.
  CCadEntity arc(13);
  arc.SetEllipticalArc(0, 0, 10, 5, 0, 0.0, pi / 2, true, true);
  MoveGrip(arc, -10, 0, -1, 4);
  ASSERT_NE(arc.GetEllipticalArcData(), nullptr);
  EXPECT_NEAR(arc.GetEllipticalArcData()->m_dStart, 0, 1e-9);
  EXPECT_NEAR(arc.GetEllipticalArcData()->m_dEnd, pi, 1e-9);
  // A radius grip on the centre is refused.
  MoveGrip(arc, 0, 0, 0, -1);
  ASSERT_TRUE(GkNurbsGetControlPoint(arc.GetPath(1), &c, &a, &b, &t));
  EXPECT_NEAR(a, 10, 1e-9);
}

TEST_F(GripDrag, TextHandleTurnsAndSizesTheTextUnlessDroppedOnTheInsertionPoint) {
  CCadEntity text(14);
  text.SetText("Grip", CPoint2D(10, 10), 0.0, 0.0, 5.0, 0, CTextStyle());
  CRenderContext ctx;
  ctx.m_bTextHandles = true;
  text.BuildSecondaryGrips(&ctx);
  ASSERT_EQ(text.m_Grips.GetSize(), 1);
  EXPECT_EQ(text.m_Grips.GetAt(0)->x, 15);
  MoveGrip(text, 10, 10, -1, 0, {.context = &ctx});
  ASSERT_NE(text.GetTextData(), nullptr);
  EXPECT_EQ(text.GetTextData()->m_dAngle, 0);
  EXPECT_EQ(text.GetTextData()->m_Style.m_fHeight, 5.0f);
  MoveGrip(text, 10, 18, -1, 0, {.context = &ctx});
  EXPECT_NEAR(text.GetTextData()->m_dAngle, pi / 2, 1e-12);
  EXPECT_EQ(text.GetTextData()->m_Style.m_fHeight, 8.0f);
  // The insertion grip moves the text.
  MoveGrip(text, 20, 30, 0, -1);
  EXPECT_EQ(text.GetTextData()->m_ptInsert.x, 20);
  EXPECT_EQ(text.GetTextData()->m_ptInsert.y, 30);
}

TEST_F(GripDrag, RegionIslandMidpointMovesItsSideAndKeepsTheIslandClosed) {
  auto region = SquareRegionWithIsland();
  // Island side 0 runs from (5, 5) to (5, 10); its midpoint grip is secondary grip 4.
  region->BuildSecondaryGrips(nullptr);
  ASSERT_EQ(region->m_Grips.GetSize(), 8);
  EXPECT_EQ(region->m_Grips.GetAt(4)->x, 5);
  EXPECT_EQ(region->m_Grips.GetAt(4)->y, 7.5);
  MoveGrip(*region, 4, 7.5, -1, 4);
  const auto island = Vertices(*region->GetIsland(0));
  ASSERT_EQ(island.size(), 5u);
  EXPECT_EQ(island[0].x, 4);
  EXPECT_EQ(island[1].x, 4);
  EXPECT_EQ(island[4].x, 4);
  EXPECT_EQ(island[4].y, 5);
  EXPECT_TRUE(region->IsRegionValid());
  // Pushed past the contour the step is refused.
  MoveGrip(*region, -3, 7.5, -1, 4);
  EXPECT_EQ(Vertices(*region->GetIsland(0))[0].x, 4);
}

TEST_F(GripDrag, AnnotationGripsEditWhatTheyHold) {
  CDimStyle style;
  CCadEntity ordinate(21), radial(22), angular(23), leader(24), attribute(25), rtf(26), tolerance(27);
  ordinate.CreateOrdinateDim(CPoint2D(200, 180), CPoint2D(230, 200), CPoint2D(250, 300), 0, 0.0, 0, "",
                             style);
  MovePrimaryGrip(ordinate, 235, 210, 0);
  EXPECT_EQ(
      std::pair(ordinate.GetOrdinateDimData()->m_ptFeature.x, ordinate.GetOrdinateDimData()->m_ptFeature.y),
      std::pair(235.0, 210.0));
  EXPECT_EQ(ordinate.GetOrdinateDimData()->m_ptDatum.x, 200.0);
  MoveSecondaryGrip(ordinate, 190, 170, 1);
  EXPECT_EQ(ordinate.GetOrdinateDimData()->m_ptDatum.y, 170.0);

  radial.CreateRadialDim(CPoint2D(0, 0), CPoint2D(10, 0), CPoint2D(30, 10), 0.0, 0, "", style, 0);
  MovePrimaryGrip(radial, 0, 20, 0);
  EXPECT_NEAR(radial.GetRadialDimData()->m_dRadius, 20.0, 1e-12);
  EXPECT_NEAR(radial.GetRadialDimData()->m_dAngle, pi / 2, 1e-12);
  MoveSecondaryGrip(radial, 5, 5, 1);
  EXPECT_EQ(radial.GetRadialDimData()->m_ptCenter.x, 5.0);
  EXPECT_NEAR(radial.GetRadialDimData()->m_dRadius, 20.0, 1e-12);

  angular.CreateAngularDim(CPoint2D(0, 0), CPoint2D(10, 0), CPoint2D(0, 10), CPoint2D(5, 5), 0.0, false, "",
                           style);
  MovePrimaryGrip(angular, 40, 30, 5);
  EXPECT_EQ(angular.GetAngularDimData()->m_ptText.x, 40.0);
  EXPECT_EQ(angular.GetAngularDimData()->m_bTextPosFixed, 1);
  MovePrimaryGrip(angular, 20, 0, 0);
  EXPECT_EQ(angular.GetAngularDimData()->m_ptLine1End.x, 20.0);
  EXPECT_NEAR(angular.GetDimMeasurement(nullptr), pi / 2, 1e-9);

  CPointList vertices;
  vertices.AddXY(0, 0, 1);
  vertices.AddXY(10, 10, 1);
  vertices.AddXY(20, 10, 1);
  leader.CreateLeader(vertices, false, style, CLeaderOptions());
  MovePrimaryGrip(leader, 12, 14, 1);
  EXPECT_EQ(std::pair(leader.GetLeaderData()->GetAt(1)->x, leader.GetLeaderData()->GetAt(1)->y),
            std::pair(12.0, 14.0));
  // The midpoint of the first pair carries both of its vertices.
  leader.BuildSecondaryGrips(nullptr);
  const CPoint2D mid = *leader.m_Grips.GetAt(0);
  MoveSecondaryGrip(leader, mid.x + 1, mid.y, 0);
  EXPECT_EQ(leader.GetLeaderData()->GetAt(0)->x, 1.0);
  EXPECT_EQ(leader.GetLeaderData()->GetAt(1)->x, 13.0);
  EXPECT_EQ(leader.GetLeaderData()->GetAt(2)->x, 20.0);

  tolerance.CreateTolerance(CPoint2D(20, 140), 0.0, CToleranceFrame(), style);
  MoveSecondaryGrip(tolerance, 20, 150, 0);
  EXPECT_NEAR(tolerance.GetToleranceData()->m_dRotation, pi / 2, 1e-12);

  attribute.SetAttribute("TAG", "Prompt", "v", false, false, 0, ATTRIBUTE_TEXT, 0, CPoint2D(4, 3), 0.0, 0.0,
                         2.5, 3, CTextStyle());
  MovePrimaryGrip(attribute, 7, 9, 0);
  EXPECT_EQ(std::pair(attribute.GetTextData()->m_ptInsert.x, attribute.GetTextData()->m_ptInsert.y),
            std::pair(7.0, 9.0));

  rtf.SetRtfText("{\\rtf1 x}", CPoint2D(0, 0), 40, 20, 0.0, 1.0, 1.0, 1);
  CPointList corners;
  rtf.GetGrips(corners, 1);
  const CPoint2D opposite = *corners.GetAt(2);
  MovePrimaryGrip(rtf, opposite.x - 60, opposite.y + 30, 0);
  EXPECT_NEAR(rtf.GetRtfTextData()->m_dWidth, 60.0, 1e-9);
  EXPECT_NEAR(rtf.GetRtfTextData()->m_dHeight, 30.0, 1e-9);
  rtf.GetGrips(corners, 1);
  EXPECT_NEAR(corners.GetAt(2)->x, opposite.x, 1e-9);
  EXPECT_NEAR(corners.GetAt(2)->y, opposite.y, 1e-9);
}

namespace {

// A raster image of a picture `aspect` wide per unit of height, its frame 40 x 20 about the origin.
void MakeRaster(CCadEntity& e, double aspect) {
  auto data = std::make_unique<CRasterData>();
  data->m_dWidth = 40;
  data->m_dHeight = 20;
  data->m_dAspect = aspect;
  e.m_pData = std::move(data);
  e.m_nKind = KIND_RASTER_IMAGE;
  e.RebuildRasterFrame();
}

CPoint2D Grip(const CCadEntity& e, int i) {
  CPointList grips;
  e.GetGrips(grips, 1);
  return grips.GetAt(i) ? *grips.GetAt(i) : CPoint2D(NAN, NAN);
}

}  // namespace

TEST_F(GripDrag, RasterCornerKeepsThePictureProportionsOrMirrorsWhenFree) {
  // The frame shows its 2:1 picture at its proportions: the area follows the drag, the
  // proportions stay, the opposite corner stays and the dragged one runs along the old diagonal.
  CCadEntity locked(1);
  MakeRaster(locked, 2.0);
  MovePrimaryGrip(locked, -60, 10, 0);
  const CRasterData* d = locked.GetRasterData();
  EXPECT_NEAR(d->m_dWidth, std::sqrt(3200.0), 1e-9);
  EXPECT_NEAR(d->m_dWidth * d->m_dHeight, 1600.0, 1e-9);
  EXPECT_NEAR(Grip(locked, 2).x, 20.0, 1e-9);
  EXPECT_NEAR(Grip(locked, 2).y, -10.0, 1e-9);
  const CPoint2D corner = Grip(locked, 0);
  EXPECT_NEAR((corner.x - 20.0) * 20.0 - (corner.y + 10.0) * -40.0, 0.0, 1e-9);

  // A free frame dragged across its opposite corner comes out mirrored.
  CCadEntity free(2);
  MakeRaster(free, 1.0);
  MovePrimaryGrip(free, 40, 10, 0);
  EXPECT_NEAR(free.GetRasterData()->m_dWidth, -20.0, 1e-9);
  EXPECT_NEAR(free.GetRasterData()->m_dHeight, 20.0, 1e-9);
  EXPECT_NEAR(free.GetRasterData()->m_ptCenter.x, 30.0, 1e-9);
  EXPECT_NEAR(Grip(free, 2).x, 20.0, 1e-9);
  EXPECT_NEAR(Grip(free, 2).y, -10.0, 1e-9);
  EXPECT_NEAR(Grip(free, 0).x, 40.0, 1e-9);

  // Under an extra transform a corner moves the frame whole.
  CCadEntity mirrored(3);
  MakeRaster(mirrored, 1.0);
  mirrored.GetRasterData()->m_Transform.a = -1.0;
  mirrored.RebuildRasterFrame();
  const CPoint2D was = Grip(mirrored, 1);
  MovePrimaryGrip(mirrored, was.x + 3, was.y + 4, 1);
  EXPECT_NEAR(mirrored.GetRasterData()->m_ptCenter.x, 3.0, 1e-9);
  EXPECT_NEAR(mirrored.GetRasterData()->m_ptCenter.y, 4.0, 1e-9);
  EXPECT_EQ(mirrored.GetRasterData()->m_dWidth, 40.0);
}

TEST_F(GripDrag, FrameEdgeHandlesMoveOneEdgeAndTheLastTwoPlaceAndTurn) {
  // Free frames: an edge moves by the drag's component across or along the frame, the opposite
  // edge stays.
  CCadEntity raster(1), rtf(2), locked(3);
  MakeRaster(raster, 1.0);
  MoveSecondaryGrip(raster, 30, 5, 1);
  EXPECT_NEAR(raster.GetRasterData()->m_dWidth, 50.0, 1e-9);
  EXPECT_NEAR(raster.GetRasterData()->m_ptCenter.x, 5.0, 1e-9);
  EXPECT_NEAR(raster.GetRasterData()->m_ptCenter.y, 0.0, 1e-9);
  EXPECT_NEAR(Grip(raster, 0).x, -20.0, 1e-9);

  rtf.SetRtfText("{\\rtf1 x}", CPoint2D(0, 0), 40, 20, pi / 2, 1.0, 1.0, 1);
  // Turned a quarter, the frame's top edge (grip 0) faces -x.
  rtf.BuildSecondaryGrips(nullptr);
  const CPoint2D top = *rtf.m_Grips.GetAt(0);
  MoveSecondaryGrip(rtf, top.x - 6, top.y + 2, 0);
  EXPECT_NEAR(rtf.GetRtfTextData()->m_dHeight, 26.0, 1e-9);
  EXPECT_NEAR(rtf.GetRtfTextData()->m_dWidth, 40.0, 1e-9);
  EXPECT_NEAR(rtf.GetRtfTextData()->m_ptCenter.x, -3.0, 1e-9);
  EXPECT_NEAR(rtf.GetRtfTextData()->m_ptCenter.y, 0.0, 1e-9);
  MoveSecondaryGrip(rtf, 7, 8, 4);
  EXPECT_EQ(std::pair(rtf.GetRtfTextData()->m_ptCenter.x, rtf.GetRtfTextData()->m_ptCenter.y),
            std::pair(7.0, 8.0));
  MoveSecondaryGrip(rtf, 7, 0, 5);
  EXPECT_NEAR(rtf.GetRtfTextData()->m_dAngle, -pi / 2, 1e-12);

  // At its picture's proportions the edges work about the kept position on the plain axes.
  MakeRaster(locked, 2.0);
  MoveSecondaryGrip(locked, 30, 7, 1);
  EXPECT_NEAR(locked.GetRasterData()->m_dWidth, 60.0, 1e-9);
  EXPECT_NEAR(locked.GetRasterData()->m_dHeight, 30.0, 1e-9);
  EXPECT_EQ(locked.GetRasterData()->m_ptCenter.x, 0.0);
  MoveSecondaryGrip(locked, 0, -20, 2);
  EXPECT_NEAR(locked.GetRasterData()->m_dHeight, 40.0, 1e-9);
  EXPECT_NEAR(locked.GetRasterData()->m_dWidth, 80.0, 1e-9);
  // An edge dragged past the position would turn the frame inside out: refused.
  MoveSecondaryGrip(locked, -5, 0, 1);
  EXPECT_NEAR(locked.GetRasterData()->m_dWidth, 80.0, 1e-9);

  // Under an extra transform only the rotation handle turns; the others move the frame.
  CCadEntity skewed(4);
  MakeRaster(skewed, 1.0);
  skewed.GetRasterData()->m_Transform.a = -1.0;
  skewed.RebuildRasterFrame();
  skewed.BuildSecondaryGrips(nullptr);
  const CPoint2D edge = *skewed.m_Grips.GetAt(1);
  MoveSecondaryGrip(skewed, edge.x + 2, edge.y + 1, 1);
  EXPECT_NEAR(skewed.GetRasterData()->m_ptCenter.x, 2.0, 1e-9);
  EXPECT_NEAR(skewed.GetRasterData()->m_ptCenter.y, 1.0, 1e-9);
  EXPECT_EQ(skewed.GetRasterData()->m_dWidth, 40.0);
  MoveSecondaryGrip(skewed, 2, 11, 5);
  EXPECT_NEAR(skewed.GetRasterData()->m_dRotation, pi / 2, 1e-12);
}

TEST_F(GripDrag, ArcDimensionGripsSetTheMeasuredArcTheDimensionArcAndTheLabel) {
  CCadEntity dim(1);
  dim.CreateArcDim(CPoint2D(0, 0), 0.3, 1.9, 60.0, CPoint2D(0, 90), 0.0, false, "", CDimStyle());
  // A refused step gives the entity its earlier record back, so the record is looked up anew.
  const auto d = [&dim] { return dim.GetArcDimData(); };
  MovePrimaryGrip(dim, 50 * std::cos(0.1), 50 * std::sin(0.1), 0);
  EXPECT_NEAR(d()->m_dStartAngle, 0.1, 1e-12);
  EXPECT_NEAR(d()->m_dRadius, 50.0, 1e-12);
  EXPECT_NEAR(d()->m_dDimRadius, 90.0, 1e-9);
  EXPECT_NEAR(dim.GetDimMeasurement(nullptr), 50.0 * 1.8, 1e-9);
  // An end dragged below the start runs on a full turn.
  MovePrimaryGrip(dim, 50 * std::cos(-3.0), 50 * std::sin(-3.0), 1);
  EXPECT_NEAR(d()->m_dEndAngle, -3.0 + 2 * pi, 1e-12);
  EXPECT_NEAR(d()->m_dStartAngle, 0.1, 1e-12);

  CPoint2D anchor(9, 9);
  d()->m_nReserved1 = 7;
  CGripDragCompanions with;
  with.anchor = &anchor;
  MovePrimaryGrip(dim, 0, 100, 2, with);
  EXPECT_NEAR(d()->m_dDimRadius, 100.0, 1e-9);
  EXPECT_EQ(d()->m_nReserved1, 7);
  EXPECT_EQ(std::pair(anchor.x, anchor.y), std::pair(0.0, 0.0));

  MovePrimaryGrip(dim, 5, 5, 5);
  EXPECT_EQ(std::pair(d()->m_ptText.x, d()->m_ptText.y), std::pair(5.0, 5.0));
  EXPECT_EQ(d()->m_bTextPlaced, 1);
  // A label placed by the user stays where it is when the arc changes.
  MovePrimaryGrip(dim, 0, 70, 3);
  EXPECT_NEAR(d()->m_dDimRadius, 70.0, 1e-9);
  EXPECT_EQ(std::pair(d()->m_ptText.x, d()->m_ptText.y), std::pair(5.0, 5.0));
  // A measured arc end dropped on the centre is refused.
  MovePrimaryGrip(dim, 0, 0, 0);
  EXPECT_NEAR(d()->m_dRadius, 50.0, 1e-12);
}

// An end dragged past the other never makes the measured arc longer than its circle, even from
// ends that are already more than pi apart in either direction of the full turn.
TEST_F(GripDrag, ArcDimensionEndDragsKeepTheArcWithinOneTurn) {
  struct Row {
    double start, end;
    int grip;
    double to, sweep;
  } const rows[] = {
      {0.1, 0.05 + 2 * pi, 0, -0.5, 0.55},
      {0.1, 0.05 + 2 * pi, 0, 0.07, 2 * pi - 0.02},
      {-5.0, 0.5, 1, 1.5, 1.5 - 2 * pi + 5.0},
      {-5.0, 0.5, 1, -2.0, 3.0},
  };
  for (const Row& row : rows) {
    CCadEntity dim(1);
    dim.CreateArcDim(CPoint2D(0, 0), row.start, row.end, 60.0, CPoint2D(0, 90), 0.0, false, "", CDimStyle());
    MovePrimaryGrip(dim, 50 * std::cos(row.to), 50 * std::sin(row.to), row.grip);
    const CArcDimData& d = *dim.GetArcDimData();
    EXPECT_NEAR(d.m_dEndAngle - d.m_dStartAngle, row.sweep, 1e-12) << row.to;
    EXPECT_NEAR(dim.GetDimMeasurement(nullptr), 50.0 * row.sweep, 1e-9) << row.to;
  }
}
