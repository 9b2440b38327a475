// Affine steps and X/Y scales with their drawing and undo record: polylines with arcs split into
// appended pieces and deleted, regions losing their arcs, smart shapes kept or turned into
// polylines, dimensions keeping their overall scale under turns, and the ends of the elliptical
// arcs that arcs become.
#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <numbers>
#include <vector>

#include "drawing/model/BlockTable.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/DimStyle.h"
#include "drawing/model/DimensionData.h"
#include "drawing/model/EntityUndo.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RegionData.h"
#include "drawing/model/Transform2D.h"
#include "kernel/GkEdge.h"
#include "kernel/GkPoly.h"
#include "support/DrawingFixture.h"
#include "support/EntityFixture.h"

namespace {

constexpr double kPi = std::numbers::pi;

class EntityAffine : public EntityTest {};

class UndoRecorder : public CEntityUndo {
 public:
  void SaveEntityBefore(const CCadEntity& entity, int n) override { saved.push_back({entity.GetId(), n}); }
  int16_t GetDeleteStamp() const override { return 12; }
  std::list<int32_t>& GetDeletedIds() override { return ids; }

  std::vector<std::pair<int32_t, int>> saved;
  std::list<int32_t> ids;
};

// (0, 0) to (10, 0), a half turn counter-clockwise about (10, 5) to (10, 10), then to (0, 10).
CCadEntity* LineArcLine(CRBKCurves& d) {
  CCadEntity* e = d.AddNew(nullptr);
  e->AddPoint(0, 0);
  e->AddPoint(10, 0);
  e->AddArc(10, 5, 5, -kPi / 2, kPi, false);
  e->AddPoint(0, 10);
  e->m_nKind = KIND_POLYLINE;
  e->SetLayer(2);
  e->SetColor(4);
  e->m_nLinetype = 3;
  e->m_nLineweight = 50;
  e->m_fLinetypeScale = 2.5f;
  return e;
}

bool HasArcs(GkEdge* path) {
  unsigned char isArc = 0;
  for (int i = 0; GkPolyGetSegment(path, i, &isArc, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
       ++i)
    if (isArc) return true;
  return false;
}

CSmartShapeData Rectangle(double w, double h, double size) {
  CSmartShapeData s;
  s.points.AddXY(0, 0, 1);
  s.points.AddXY(w, 0, 1);
  s.points.AddXY(w, h, 1);
  s.points.AddXY(0, h, 1);
  for (int i = 0; i < 4; ++i) s.a[i] = s.b[i] = size;
  return s;
}

}  // namespace

TEST_F(EntityAffine, PolylineWithAnArcSplitsUnderAnUnequalScaleOnly) {
  CRBKCurves drawing;
  CCadEntity* poly = LineArcLine(drawing);
  const int32_t id = poly->GetId();
  UndoRecorder undo;
  ASSERT_TRUE(poly->ScaleXY(CPoint2D(0, 0), 2.0, 1.0, &drawing, &undo, 3));
  ASSERT_EQ(drawing.GetSize(), 4);
  const int kinds[] = {KIND_POLYLINE, KIND_ELLIPTICAL_ARC, KIND_POLYLINE};
  for (int i = 0; i < 3; ++i) {
    const CCadEntity& piece = *drawing.GetAt(i + 1);
    SCOPED_TRACE(i);
    EXPECT_EQ(piece.GetType(), kinds[i]);
    EXPECT_EQ(piece.GetLayer(), 2);
    EXPECT_EQ(piece.GetColor(), 4);
    EXPECT_EQ(piece.m_nLinetype, 3);
    EXPECT_EQ(piece.m_nLineweight, 50);
    EXPECT_EQ(piece.m_fLinetypeScale, 2.5f);
    EXPECT_FALSE(piece.IsDeleted());
  }
  // The pieces join end to end along the scaled outline.
  const CPoint2D ends[][2] = {{{0, 0}, {20, 0}}, {{20, 0}, {20, 10}}, {{20, 10}, {0, 10}}};
  for (int i = 0; i < 3; ++i) {
    CPoint2D a, b;
    ASSERT_TRUE(drawing.GetAt(i + 1)->GetEndPointPt(0, &a));
    ASSERT_TRUE(drawing.GetAt(i + 1)->GetEndPointPt(1, &b));
    EXPECT_NEAR(a.x, ends[i][0].x, 1e-6);
    EXPECT_NEAR(a.y, ends[i][0].y, 1e-6);
    EXPECT_NEAR(b.x, ends[i][1].x, 1e-6);
    EXPECT_NEAR(b.y, ends[i][1].y, 1e-6);
  }
  // The polyline itself is deleted with the record's stamp, its state saved once.
  EXPECT_EQ(poly->m_nDeleted, 12);
  ASSERT_EQ(undo.saved.size(), 1u);
  EXPECT_EQ(undo.saved[0], std::make_pair(id, 3));

  // Equal magnitudes keep it one polyline with its arc; without a record the stamp is 1.
  CRBKCurves other;
  CCadEntity* kept = LineArcLine(other);
  ASSERT_TRUE(kept->ScaleXY(CPoint2D(0, 0), 2.0, -2.0, &other));
  EXPECT_EQ(other.GetSize(), 1);
  EXPECT_TRUE(HasArcs(kept->GetPath(1)));
  ASSERT_TRUE(kept->ScaleXY(CPoint2D(0, 0), 1.0, 3.0, &other));
  EXPECT_EQ(other.GetSize(), 4);
  EXPECT_EQ(kept->m_nDeleted, 1);
}

TEST_F(EntityAffine, DrawingWideStepsAppendThePiecesAfterTheWalk) {
  CRBKCurves drawing;
  LineArcLine(drawing);
  AddLine(drawing, 0, 0, 5, 5);
  drawing.ScaleXYAll(CPoint2D(0, 0), 1.0, 2.0);
  ASSERT_EQ(drawing.GetSize(), 5);
  EXPECT_TRUE(drawing.GetAt(0)->IsDeleted());
  EXPECT_EQ(drawing.GetAt(3)->GetType(), KIND_ELLIPTICAL_ARC);
  EXPECT_GT(drawing.GetAt(4)->GetId(), drawing.GetAt(1)->GetId());
  CTransform2D shear;
  shear.ShearAbout(0.0, 0.4);
  drawing.TransformAll(shear);
  // Only live entities take the step: the arc piece is turned, nothing is split again.
  EXPECT_EQ(drawing.GetSize(), 5);
  EXPECT_EQ(drawing.GetAt(3)->GetType(), KIND_ELLIPTICAL_ARC);
}

TEST_F(EntityAffine, ArcTurnedIntoAnEllipticalArcKeepsBothEnds) {
  // Arcs about (1, 2) of radius 3 from the start angle over the sweep, scaled about the origin.
  const struct {
    double start, sweep, sx, sy;
  } cases[] = {{0.0, kPi / 2, 2, 1},         {0.0, kPi / 2, 1, 3}, {0.0, kPi / 2, -2, 1},
               {kPi / 3, 2 * kPi / 3, 2, 1}, {2.0, -1.5, 2, 0.5},  {5.0, 2.5, -1, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.start << ", " << c.sweep << " by " << c.sx << ", " << c.sy);
    CCadEntity arc;
    arc.SetArcFromAngles(1, 2, 3, c.start, c.sweep);
    arc.m_nKind = KIND_ARC;
    CPoint2D ends[2];
    for (int i = 0; i < 2; ++i) {
      const double a = c.start + i * c.sweep;
      ends[i] = CPoint2D((1 + 3 * std::cos(a)) * c.sx, (2 + 3 * std::sin(a)) * c.sy);
    }
    ASSERT_TRUE(arc.ScaleXY(CPoint2D(0, 0), c.sx, c.sy, nullptr));
    ASSERT_EQ(arc.GetType(), KIND_ELLIPTICAL_ARC);
    CPoint2D s, e;
    ASSERT_TRUE(arc.GetEndPointPt(0, &s));
    ASSERT_TRUE(arc.GetEndPointPt(1, &e));
    // A counter-clockwise run from the start: the ends keep their order unless the step mirrors or
    // the arc ran clockwise, never both the same point.
    const bool swapped = (c.sx * c.sy < 0) != (c.sweep < 0);
    const CPoint2D& first = swapped ? ends[1] : ends[0];
    const CPoint2D& last = swapped ? ends[0] : ends[1];
    EXPECT_NEAR(s.x, first.x, 1e-6);
    EXPECT_NEAR(s.y, first.y, 1e-6);
    EXPECT_NEAR(e.x, last.x, 1e-6);
    EXPECT_NEAR(e.y, last.y, 1e-6);
  }
}

TEST_F(EntityAffine, RegionLosesItsArcsEvenUnderATurn) {
  CCadEntity outline, hole;
  outline.AddPoint(0, 0);
  outline.AddPoint(20, 0);
  outline.AddArc(20, 10, 10, -kPi / 2, kPi, false);
  outline.AddPoint(0, 0);
  outline.m_nKind = KIND_POLYLINE;
  hole.AddPoint(10, 5);
  hole.AddArc(12, 5, 2, kPi, kPi, false);
  hole.AddArc(12, 5, 2, 0.0, kPi, false);
  hole.m_nKind = KIND_POLYLINE;
  CCadEntity region;
  ASSERT_EQ(region.MakeRegion(outline, true), 1);
  ASSERT_EQ(region.AddRegionIsland(hole, true), 1);
  ASSERT_TRUE(HasArcs(region.GetPath(1)));
  CTransform2D turn;
  turn.RotateAbout(CPoint2D(0, 0), kPi / 2);
  ASSERT_TRUE(region.ApplyTransform(turn, nullptr));
  EXPECT_EQ(region.GetType(), KIND_REGION);
  EXPECT_FALSE(HasArcs(region.GetPath(1)));
  ASSERT_EQ(region.GetIslandCount(), 1);
  EXPECT_FALSE(HasArcs(region.GetIsland(0)->GetPath(1)));
  // The chords stay within the curve tolerance of the turned arc: its far point is at (-10, 30).
  const GkEdge* path = region.GetPath(1);
  EXPECT_NEAR(path->box.ymax, 30.0, 0.02);
  EXPECT_NEAR(path->box.xmin, -20.0, 1e-9);
}

TEST_F(EntityAffine, SmartShapeStaysOneUnderAxisScalesOnly) {
  const struct {
    const char* name;
    double angle, sx, sy;
    int kind;
    double a0, b0;
  } cases[] = {{"scale", 0.0, 2.0, 2.0, KIND_SMART_SHAPE, 2.0, 2.0},
               {"mirror", 0.0, -1.0, 1.0, KIND_SMART_SHAPE, 1.0, 1.0},
               {"turn", kPi / 6, 1.0, 1.0, KIND_POLYLINE, 0.0, 0.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CCadEntity shape;
    shape.SetSmartShape(Rectangle(10, 6, 1));
    CTransform2D t;
    t.ScaleAbout(CPoint2D(0, 0), c.sx, c.sy);
    t.RotateAbout(CPoint2D(0, 0), c.angle);
    ASSERT_TRUE(shape.ApplyTransform(t, nullptr));
    EXPECT_EQ(shape.GetType(), c.kind);
    if (c.kind == KIND_SMART_SHAPE) {
      EXPECT_NEAR(shape.GetSmartShapeData()->a[0], c.a0, 1e-12);
      EXPECT_NEAR(shape.GetSmartShapeData()->b[0], c.b0, 1e-12);
    } else {
      EXPECT_EQ(shape.GetSmartShapeData(), nullptr);
      // The outline turned as a turn of the smart shape turns it.
      CCadEntity turned;
      turned.SetSmartShape(Rectangle(10, 6, 1));
      turned.Rotate(CPoint2D(0, 0), c.angle);
      EXPECT_NEAR(shape.GetExtents().left, turned.GetExtents().left, 1e-9);
      EXPECT_NEAR(shape.GetExtents().right, turned.GetExtents().right, 1e-9);
      EXPECT_NEAR(shape.GetExtents().top, turned.GetExtents().top, 1e-9);
    }
  }
  // An X/Y scale keeps it a smart shape with its sizes scaled per axis.
  CCadEntity shape;
  shape.SetSmartShape(Rectangle(10, 6, 1));
  ASSERT_TRUE(shape.ScaleXY(CPoint2D(0, 0), 2.0, -3.0, nullptr));
  ASSERT_EQ(shape.GetType(), KIND_SMART_SHAPE);
  EXPECT_NEAR(shape.GetSmartShapeData()->a[1], 2.0, 1e-12);
  EXPECT_NEAR(shape.GetSmartShapeData()->b[1], 3.0, 1e-12);
  EXPECT_NEAR(shape.GetSmartShapeData()->points.GetAt(2)->y, -18.0, 1e-12);
}

TEST_F(EntityAffine, DimensionOverallScaleFollowsTheAreaFactor) {
  const struct {
    const char* name;
    double angle, sx, sy, factor;
  } cases[] = {{"quarter turn", kPi / 2, 1.0, 1.0, 1.0},
               {"turned and doubled", kPi / 3, 2.0, 2.0, 2.0},
               {"x by 4", 0.0, 4.0, 1.0, 2.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CDimStyle style;
    style.m_fOverallScale = 1.5f;
    CCadEntity dim;
    dim.CreateLinearDim(CPoint2D(0, 0), CPoint2D(40, 0), CPoint2D(20, 10), 0.0, 3, 0.0, false, "", style);
    CTransform2D t;
    t.ScaleAbout(CPoint2D(0, 0), c.sx, c.sy);
    t.RotateAbout(CPoint2D(0, 0), c.angle);
    ASSERT_TRUE(dim.ApplyTransform(t, nullptr));
    ASSERT_NE(dim.GetDimStyle(), nullptr);
    EXPECT_NEAR(dim.GetDimStyle()->m_fOverallScale, 1.5 * c.factor, 1e-6);
    // The measured points went with the step.
    CPoint2D far(40, 0);
    t.TransformPoint(&far);
    EXPECT_NEAR(dim.GetLinearDimData()->m_ptOrigin2.x, far.x, 1e-9);
    EXPECT_NEAR(dim.GetLinearDimData()->m_ptOrigin2.y, far.y, 1e-9);
  }
}

TEST_F(EntityAffine, StretchedInsertShowsThePiecesOfItsPolylinesOnly) {
  CRBKCurves drawing;
  CBlockDef* def = drawing.GetBlockTable()->AddSorted(drawing, "Hook");
  def->m_strName = "Hook";
  LineArcLine(*def->m_pEntities);
  CCadEntity* insert = drawing.AddNew(nullptr);
  insert->CreateBlockInsert(*def, false, drawing, CPoint2D(0, 0), 0, 0, 2.0, 1.0, 0.0, false);
  const CRBKCurves* body = insert->GetBlockInsertBody();
  ASSERT_NE(body, nullptr);
  ASSERT_EQ(body->GetSize(), 3);
  const int kinds[] = {KIND_POLYLINE, KIND_ELLIPTICAL_ARC, KIND_POLYLINE};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(body->GetAt(i)->GetType(), kinds[i]);
    EXPECT_FALSE(body->GetAt(i)->IsDeleted());
  }
  // The frame goes round the flattened body, within the curve tolerance of the stretched arc.
  EXPECT_NEAR(insert->GetExtents().right, 30.0, 0.02);
}
