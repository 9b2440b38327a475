// Moving and transforming one entity: the transformed entity traces the image of the original
// (metamorphic check over every curve kind and moves, turns, mirrors and unequal scales).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "EntityFixture.h"
#include "cad/model/CadEntity.h"
#include "cad/model/EntityEdge.h"
#include "cad/model/Transform2D.h"

namespace {

// Points along the entity's drawing path, 0.001 apart at most in deviation.
CPointList Trace(CCadEntity& e) {
  CPointList out;
  // The smart pointer owns the flattened copy. If flattening gives null, the list stays empty,
  // which the caller's check for more than one point turns into a failure.
  GkEdgePtr flat(CurveToPolyline(e.GetPath(0), 0.001));
  if (flat) e.GetVertices(out, flat.get());
  return out;
}

CExtents2D Box(const CPointList& points) {
  CExtents2D box;
  for (int i = 0; i < points.GetSize(); ++i) {
    const CPoint2D& p = *points.GetAt(i);
    // The first point sets all four sides, so the starting values of the box cannot stretch the
    // result. An empty list returns the box as constructed.
    if (i == 0) {
      box.Set(p.x, p.y, p.x, p.y);
    } else {
      box.left = std::min(box.left, p.x);
      box.right = std::max(box.right, p.x);
      box.bottom = std::min(box.bottom, p.y);
      box.top = std::max(box.top, p.y);
    }
  }
  return box;
}

// One curve kind: make turns a blank entity into the curve, and open says whether its two ends are
// compared after the transform.
struct KindCase {
  const char* name;
  std::function<void(CCadEntity&)> make;
  bool open;
};

// One transform, built by make on a freshly constructed CTransform2D.
struct StepCase {
  const char* name;
  std::function<void(CTransform2D&)> make;
};

}  // namespace

class EntityTransformTest : public EntityTest {};

// Runs 8 kinds against 5 transforms, 40 pairs in all. Each pair compares two routes to the same
// shape: trace first and transform the points, or transform the entity and trace it afterwards.
TEST_F(EntityTransformTest, EveryCurveKindFollowsTheTransform) {
  const KindCase kinds[] = {
      {"line",
       [](CCadEntity& e) {
         e.SetLinePath(1, 2, 11, 7);
         e.m_nKind = KIND_LINE;
       },
       true},
      {"arc",
       [](CCadEntity& e) {
         e.SetArcFromAngles(5, 5, 4, 0.3, 2.0);
         e.m_nKind = KIND_ARC;
       },
       true},
      {"clockwise arc",
       [](CCadEntity& e) {
         // Going clockwise from (9, 5) to (5, 9) about (5, 5) is the long way round, 270 degrees,
         // so the box also shows a direction that was lost.
         e.SetArcPath(5, 5, CPoint2D(9, 5), CPoint2D(5, 9), -1);
         e.m_nKind = KIND_ARC;
       },
       true},
      {"circle", [](CCadEntity& e) { e.SetCircle(3, -2, 5); }, false},
      {"ellipse", [](CCadEntity& e) { e.SetEllipse(2, 1, 6, 2, 0.4); }, false},
      {"elliptical arc", [](CCadEntity& e) { e.SetEllipticalArc(2, 1, 6, 2, 0.4, 0.5, 2.5, true, true); }, true},
      {"bulged polyline",
       [](CCadEntity& e) {
         e.m_nKind = KIND_POLYLINE;
         e.AddPoint(0, 0);
         e.AddPoint(10, 0);
         // These three points give a half circle of radius 3 about (10, 3). The "scale xy" step
         // makes it half an ellipse with half axes 6 and 1.5, which a circular arc cannot follow.
         e.AddArc3P(CPoint2D(10, 0), CPoint2D(13, 3), CPoint2D(10, 6));
       },
       true},
      {"spline",
       [](CCadEntity& e) {
         CPointList pts;
         pts.AddXY(0, 0, 1);
         pts.AddXY(4, 3, 1);
         pts.AddXY(8, -1, 1);
         pts.AddXY(12, 2, 1);
         // A failed ASSERT leaves just this lambda, not the test, so the loop would go on with an
         // entity that has no spline.
         ASSERT_TRUE(e.SetFitSpline(&pts));
       },
       true},
  };
  const StepCase steps[] = {
      {"move", [](CTransform2D& t) { t.Translate(7, -3); }},
      {"rotate", [](CTransform2D& t) { t.RotateAbout(CPoint2D(1, 1), 1.1); }},
      {"mirror", [](CTransform2D& t) { t.Mirror(CPoint2D(0, 0), CPoint2D(1, 2)); }},
      {"scale xy", [](CTransform2D& t) { t.ScaleAbout(CPoint2D(2, 2), 2.0, 0.5); }},
      {"shear and turn",
       [](CTransform2D& t) {
         // A shear does not keep right angles, so the axes of an ellipse have to be found anew and
         // cannot simply be turned along.
         t.ShearAbout(0.0, 0.5);
         t.Rotate(0.7);
       }},
  };
  for (const KindCase& k : kinds) {
    for (const StepCase& s : steps) {
      SCOPED_TRACE(std::string(k.name) + " / " + s.name);
      // TransformBy changes the entity in place, so each pair starts from a new one.
      CCadEntity e(1);
      k.make(e);
      CTransform2D t;
      s.make(t);
      // The trace and the ends have to be taken before TransformBy, while the entity still has its
      // old shape.
      CPointList expected = Trace(e);
      ASSERT_GT(expected.GetSize(), 1);
      for (int i = 0; i < expected.GetSize(); ++i) t.TransformPoint(expected.GetAt(i));
      CPoint2D start, end;
      ASSERT_TRUE(e.GetEndPointPt(0, &start));
      ASSERT_TRUE(e.GetEndPointPt(1, &end));
      t.TransformPoint(&start);
      t.TransformPoint(&end);

      ASSERT_TRUE(e.TransformBy(t, nullptr));
      EXPECT_TRUE(e.IsModified());
      // Ellipses and elliptical arcs are drawn flattened at the drawing tolerance (0.02).
      const CExtents2D want = Box(expected), got = Box(Trace(e));
      EXPECT_NEAR(got.left, want.left, 0.025);
      EXPECT_NEAR(got.right, want.right, 0.025);
      EXPECT_NEAR(got.bottom, want.bottom, 0.025);
      EXPECT_NEAR(got.top, want.top, 0.025);
      if (!k.open) continue;
      // Open curves keep their ends, in either order where a mirror reverses the direction.
      CPoint2D a, b;
      ASSERT_TRUE(e.GetEndPointPt(0, &a));
      ASSERT_TRUE(e.GetEndPointPt(1, &b));
      // Both ends are summed for each pairing, so one end that fits cannot hide the other that
      // does not.
      const double same = std::hypot(a.x - start.x, a.y - start.y) + std::hypot(b.x - end.x, b.y - end.y);
      const double swapped = std::hypot(a.x - end.x, a.y - end.y) + std::hypot(b.x - start.x, b.y - start.y);
      EXPECT_LT(std::min(same, swapped), 0.01);
    }
  }
}

TEST_F(EntityTransformTest, UnequalScaleTurnsCirclesIntoEllipsesAndArcsIntoEllipticalArcs) {
  CCadEntity circle(1);
  circle.SetCircle(0, 0, 2);
  // Radius 2 scaled by 3 and 1 gives half axes 6 and 2, the right and top sides expected below.
  ASSERT_TRUE(circle.ScaleXY(CPoint2D(0, 0), 3.0, 1.0, nullptr));
  EXPECT_EQ(circle.GetType(), KIND_ELLIPSE);
  const CExtents2D box = circle.GetExtents();
  EXPECT_NEAR(box.right, 6.0, 0.02);
  EXPECT_NEAR(box.top, 2.0, 0.02);

  CCadEntity arc(2);
  arc.SetArcFromAngles(0, 0, 2, 0.0, 1.570796326794897);
  arc.m_nKind = KIND_ARC;
  // An equal scale keeps the arc circular and makes its radius 4. The unequal one after it takes
  // the end from (0, 4) to (0, 12) and has to change the kind.
  arc.Scale(CPoint2D(0, 0), 2.0);
  EXPECT_EQ(arc.GetType(), KIND_ARC);
  ASSERT_TRUE(arc.ScaleXY(CPoint2D(0, 0), 1.0, 3.0, nullptr));
  EXPECT_EQ(arc.GetType(), KIND_ELLIPTICAL_ARC);
  CPoint2D end;
  ASSERT_TRUE(arc.GetEndPointPt(1, &end));
  EXPECT_NEAR(end.x, 0.0, 1e-6);
  EXPECT_NEAR(end.y, 12.0, 1e-6);
}

TEST_F(EntityTransformTest, PointsMoveAndSplinesCarryTheirDefiningPoints) {
  CCadEntity point(1);
  point.SetPoint(3, 4, 0, 0, 1.0, "P", 0.0);
  // A quarter turn about the origin takes (x, y) to (-y, x), so (3, 4) lands on (-4, 3).
  point.Rotate(CPoint2D(0, 0), 1.570796326794897);
  CPoint2D p;
  ASSERT_TRUE(point.GetEndPointPt(0, &p));
  EXPECT_NEAR(p.x, -4.0, 1e-9);
  EXPECT_NEAR(p.y, 3.0, 1e-9);
  EXPECT_EQ(point.GetPointLabel(), "P");

  CCadEntity spline(2);
  CPointList pts;
  pts.AddXY(0, 0, 1);
  pts.AddXY(5, 5, 1);
  pts.AddXY(10, 0, 1);
  ASSERT_TRUE(spline.SetFitSplineWithTangents(&pts, 1, 0, 1, 0));
  // The mirror line is the x axis: the middle point (5, 5) goes to (5, -5), while the start
  // tangent (1, 0) lies along the axis and stays as it is.
  ASSERT_TRUE(spline.Mirror(CPoint2D(0, 0), CPoint2D(1, 0)));
  const CSplineData* data = spline.GetSplineData();
  ASSERT_NE(data, nullptr);
  EXPECT_NEAR(data->points.GetAt(1)->y, -5.0, 1e-9);
  EXPECT_NEAR(data->m_dStartTanX, 1.0, 1e-9);
  EXPECT_NEAR(data->m_dStartTanY, 0.0, 1e-9);
}
