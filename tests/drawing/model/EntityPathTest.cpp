/*
 * Builds entities in memory and checks the path each one ends up with, down to single vertices,
 * and the answers its geometric queries give. GetPath(1) yields the path as built, where an arc
 * stays one bulged segment, while GetPath(0) yields a flattened one made of plain points. The
 * setters and Add calls fill the path, some tests then assign m_nKind by hand, and the queries run
 * last. Vertex and BulgeOf read the kernel record directly, so the expectations do not pass
 * through the entity's own accessors.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityPath.h"
#include "drawing/model/PointList.h"
#include "drawing/model/Segment2D.h"
#include "kernel/GkPoly.h"
#include "support/EntityFixture.h"

namespace {

constexpr double pi = std::numbers::pi;

class EntityPath : public EntityTest {};

// Vertices lie in one flat array as triples of x, y and bulge, hence the stride of 3. The bulge
// belongs to the segment that leaves the vertex: the tangent of a quarter of its sweep, 0 for a
// straight one, with the sign giving the turning sense. Neither helper checks the index or the
// pointer.
double BulgeOf(GkEdge* path, int vertex) {
  return static_cast<GkPolyRec*>(path->geometry)->part.vertices[3 * vertex + 2];
}

CPoint2D Vertex(GkEdge* path, int vertex) {
  const double* v = static_cast<GkPolyRec*>(path->geometry)->part.vertices;
  return CPoint2D(v[3 * vertex], v[3 * vertex + 1]);
}

}  // namespace

// A repeated point adds no vertex, so the path has a start but no second end. GetEndTangentAngle
// still writes on failure: the preset 9 must come back as 0.
TEST_F(EntityPath, SamePointTwiceGivesOneVertexWithoutEnd) {
  CCadEntity e;
  e.AddPoint(3, 4);
  e.AddPoint(3, 4);
  EXPECT_EQ(GkPolyGetVertexCount(e.GetPath(1)), 1);
  double x = 0, y = 0;
  EXPECT_TRUE(e.GetEndPoint(0, &x, &y));
  EXPECT_EQ(x, 3);
  EXPECT_FALSE(e.GetEndPoint(1, &x, &y));
  double angle = 9;
  EXPECT_FALSE(e.GetEndTangentAngle(1, &angle));
  EXPECT_EQ(angle, 0);
}

TEST_F(EntityPath, RayFlattensToTwiceTheToleranceRatio) {
  CCadEntity ray;
  ray.m_nKind = KIND_RAY;
  ray.SetLinePath(0, 0, 1, 1);
  GkEdge* flat = ray.GetPath(0);
  ASSERT_NE(flat, nullptr);
  ASSERT_EQ(GkPolyGetVertexCount(flat), 2);
  EXPECT_EQ(Vertex(flat, 0).x, 0);
  // The flattened ray is 20000 long, so along the diagonal each coordinate gets 20000 / sqrt(2),
  // about 14142.136.
  EXPECT_NEAR(Vertex(flat, 1).x, 20000 / std::sqrt(2.0), 1e-6);
  EXPECT_NEAR(Vertex(flat, 1).y, 14142.135623730950, 1e-6);
  // The same pointer, not just equal geometry: modes 0 and 2 share one flattened path here.
  EXPECT_EQ(ray.GetPath(2), flat);
  // A construction line runs both ways.
  CCadEntity xline;
  xline.m_nKind = KIND_CONSTRUCTION_LINE;
  xline.SetLinePath(0, 0, 1, 0);
  EXPECT_NEAR(Vertex(xline.GetPath(0), 0).x, -20000, 1e-9);
  EXPECT_NEAR(Vertex(xline.GetPath(0), 1).x, 20000, 1e-9);
}

TEST_F(EntityPath, AddArcChoosesArcOrLineByRadiusAndSweep) {
  const struct {
    double r, sweep;
    bool arc;
  } cases[] = {{5, 0.15, true}, {5, 0.05, false}, {20, 0.05, true}, {5, -0.05, false}};
  for (const auto& c : cases) {
    CCadEntity e;
    e.AddArc(0, 0, c.r, 0.3, c.sweep, false);
    GkEdge* path = e.GetPath(1);
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(GkPolyGetVertexCount(path), 2) << c.r << " " << c.sweep;
    EXPECT_EQ(std::fabs(BulgeOf(path, 0)) > 1e-9, c.arc) << c.r << " " << c.sweep;
    // Either way the piece ends on the arc's end point.
    EXPECT_NEAR(Vertex(path, 1).x, c.r * std::cos(0.3 + c.sweep), 1e-9);
    EXPECT_NEAR(Vertex(path, 0).x, c.r * std::cos(0.3), 1e-9);
  }
  CCadEntity rev;
  // With the last argument true the quarter is traversed backwards: it starts at (0, 10), and its
  // bulge is -tan(pi / 8), about -0.414.
  rev.AddArc(0, 0, 10, 0, pi / 2, true);
  EXPECT_NEAR(Vertex(rev.GetPath(1), 0).y, 10, 1e-9);
  EXPECT_NEAR(BulgeOf(rev.GetPath(1), 0), -std::tan(pi / 8), 1e-9);
}

TEST_F(EntityPath, EllipticalArcAnglesAreNormalised) {
  CCadEntity e;
  e.SetEllipticalArc(0, 0, 10, 5, 0, 3 * pi / 2, pi / 2, true, true);
  const CEllipticalArcData* d = e.GetEllipticalArcData();
  ASSERT_NE(d, nullptr);
  EXPECT_NEAR(d->m_dStart, 3 * pi / 2, 1e-12);
  // The end must not lie below the start, so pi / 2 gains a full turn and becomes 5 * pi / 2.
  EXPECT_NEAR(d->m_dEnd, 5 * pi / 2, 1e-12);
  // Values far outside every turn become 0; polar angles become ellipse parameters.
  e.SetEllipticalArc(0, 0, 10, 5, 0, 200.0, pi / 4, true, false);
  EXPECT_EQ(e.GetEllipticalArcData()->m_dStart, 0.0);
  // The last argument, false in this call, marks the angles as polar. A polar angle p has the
  // parameter atan(10 / 5 * tan(p)), which for pi / 4 is atan(2), about 1.107 rather than 0.785.
  EXPECT_NEAR(e.GetEllipticalArcData()->m_dEnd, std::atan(2.0), 1e-12);
  GkEdge* flat = e.GetPath(0);
  ASSERT_NE(flat, nullptr);
  const int n = GkPolyGetVertexCount(flat);
  EXPECT_GE(n, 3);
  // The flattened arc ends on the polar angle pi / 4.
  EXPECT_NEAR(std::atan2(Vertex(flat, n - 1).y, Vertex(flat, n - 1).x), pi / 4, 1e-9);
}

// The path pointer is fetched once and used after both insertions, so the vertices must be edited
// within the same edge. Bulges and bounding box have to follow each edit.
TEST_F(EntityPath, InsertVertexSplitsABulgeAtItsParameter) {
  CCadEntity e;
  e.AddPoint(-20, 0);
  e.AddPoint(-10, 0);
  e.AddArc3P(CPoint2D(-10, 0), CPoint2D(0, -10), CPoint2D(10, 0));
  e.AddPoint(20, 0);
  GkEdge* path = e.GetPath(1);
  // The arc starts on the last vertex, which is not doubled, so the path has four vertices and
  // segment 1 is the half circle: tan(pi / 4) = 1.
  ASSERT_NEAR(std::fabs(BulgeOf(path, 1)), 1.0, 1e-9);
  const double sign = BulgeOf(path, 1) > 0 ? 1 : -1;
  // The new point halves the half circle. Each quarter needs its own bulge, tan(pi / 8), about
  // 0.414; keeping 1 on either side would make that side a half circle.
  e.InsertVertex(CPoint2D(0, -10), 1, 0);
  ASSERT_EQ(GkPolyGetVertexCount(path), 5);
  EXPECT_NEAR(Vertex(path, 2).y, -10, 1e-12);
  EXPECT_NEAR(BulgeOf(path, 1), sign * std::tan(pi / 8), 1e-9);
  EXPECT_NEAR(BulgeOf(path, 2), sign * std::tan(pi / 8), 1e-9);
  EXPECT_EQ(BulgeOf(path, 3), 0.0);
  EXPECT_NEAR(path->box.ymin, -10, 1e-9);
  // Mode -1 puts the point first with a straight first segment; the old first keeps its bulge.
  e.InsertVertex(CPoint2D(-30, 5), 0, -1);
  EXPECT_EQ(Vertex(path, 0).x, -30);
  EXPECT_EQ(BulgeOf(path, 0), 0.0);
  EXPECT_EQ(Vertex(path, 1).x, -20);
  // The first quarter moved from index 1 to 2 because the new vertex went in ahead of it.
  EXPECT_NEAR(BulgeOf(path, 2), sign * std::tan(pi / 8), 1e-9);
  // Each segment spans one unit of the parameter, so six vertices end at 5.
  EXPECT_EQ(path->end.param, 5.0);
}

TEST_F(EntityPath, FitSplineDropsPointsWithinThePointTolerance) {
  CPointList pts;
  pts.AddXY(0, 0, 1);
  pts.AddXY(0.01, 0, 1);
  pts.AddXY(5, 5, 1);
  CCadEntity e;
  ASSERT_TRUE(e.SetFitSpline(&pts));
  // The caller's own list is thinned, not a private copy: (0.01, 0) is gone from pts after the
  // call.
  EXPECT_EQ(pts.GetSize(), 2);
  EXPECT_EQ(e.GetSplineData()->points.GetSize(), 2);
  EXPECT_EQ(e.GetType(), KIND_SPLINE);
  double x, y;
  ASSERT_TRUE(e.GetEndPoint(1, &x, &y));
  EXPECT_NEAR(x, 5, 0.02);
  // Collapsing points leave neither path nor data.
  CPointList same;
  same.AddXY(1, 1, 1);
  same.AddXY(1.001, 1, 1);
  // The entity still holds the first spline at this point, so the null results below show that a
  // failed call discards the earlier curve too.
  EXPECT_FALSE(e.SetFitSpline(&same));
  EXPECT_EQ(e.GetPath(1), nullptr);
  EXPECT_EQ(e.GetData(), nullptr);
}

TEST_F(EntityPath, ParameterOfPointOffThePathIsNotFound) {
  CCadEntity e;
  e.SetLinePath(0, 0, 10, 0);
  e.m_nKind = KIND_LINE;
  int span = 0;
  double t = 0;
  CPoint2D on;
  // Unlike ProjectPoint, this query rejects a point that is 1 away from the line instead of moving
  // it to the nearest place.
  EXPECT_FALSE(e.GetParamOfPoint(&span, &t, 5, 1.0, &on));
  ASSERT_TRUE(e.GetParamOfPoint(&span, &t, 2.5, 0.0, &on));
  EXPECT_NEAR(t, 0.25, 1e-12);
}

// The nearest point of a path, off it as well, with the piece that holds it and the parameter on
// that piece: a line, a polyline's segments, a fit spline's knot spans (span k runs from fit point
// k - 3 to fit point k - 2).
TEST_F(EntityPath, ProjectPointGivesPieceAndLocalParameter) {
  CCadEntity line;
  line.SetLinePath(0, 0, 10, 0);
  line.m_nKind = KIND_LINE;
  CCadEntity poly;
  poly.AddPoint(0, 0);
  poly.AddPoint(10, 0);
  poly.AddPoint(10, 20);
  poly.m_nKind = KIND_POLYLINE;
  CCadEntity spline;
  CPointList fit;
  for (double x : {0.0, 10.0, 20.0, 30.0}) fit.AddXY(x, 0.0, 1);
  ASSERT_TRUE(spline.SetFitSpline(&fit));
  // Piece numbers start differently by kind: a line answers 1, a polyline counts from 0 and a fit
  // spline from 3. A point past the end is clamped, so (14, 1) gives t = 1 at (10, 0). In the last
  // case span 5 runs from x = 20 to 30, so 27.5 gives 0.75.
  const struct {
    const char* what;
    const CCadEntity* e;
    double x, y;
    int segment;
    double t, nx, ny;
  } cases[] = {{"line, off the path", &line, 2.5, 3.0, 1, 0.25, 2.5, 0.0},
               {"line, beyond its end", &line, 14.0, 1.0, 1, 1.0, 10.0, 0.0},
               {"polyline, first segment", &poly, 4.0, -1.0, 0, 0.4, 4.0, 0.0},
               {"polyline, second segment", &poly, 12.0, 15.0, 1, 0.75, 10.0, 15.0},
               {"spline, first span", &spline, 5.0, 1.0, 3, 0.5, 5.0, 0.0},
               {"spline, last span", &spline, 27.5, -1.0, 5, 0.75, 27.5, 0.0}};
  for (const auto& c : cases) {
    int segment = -5;
    double t = -1.0;
    CPoint2D nearest;
    ASSERT_TRUE(c.e->ProjectPoint(&segment, &t, c.x, c.y, &nearest)) << c.what;
    EXPECT_EQ(segment, c.segment) << c.what;
    EXPECT_NEAR(t, c.t, 1e-6) << c.what;
    EXPECT_NEAR(nearest.x, c.nx, 1e-6) << c.what;
    EXPECT_NEAR(nearest.y, c.ny, 1e-6) << c.what;
  }
  CCadEntity empty;
  int segment = -5;
  double t = -1.0;
  // Without a path the call fails and must leave both outputs at their preset values.
  EXPECT_FALSE(empty.ProjectPoint(&segment, &t, 0, 0, nullptr));
  EXPECT_EQ(std::tuple(segment, t), std::tuple(-5, -1.0));
}

TEST_F(EntityPath, SegmentsAndVerticesOfAPolyline) {
  CCadEntity e;
  e.AddPoint(0, 0);
  e.AddPoint(10, 0);
  // The arc continues from the last vertex, (10, 0), although a default point is passed first.
  // Through (15, 5) and (10, 10) that gives centre (10, 5) and radius 5.
  e.AddArc3P(CPoint2D(), CPoint2D(15, 5), CPoint2D(10, 10));
  e.m_nKind = KIND_POLYLINE;
  CSegment2DArray segs;
  ASSERT_TRUE(e.GetSegments(segs, true));
  ASSERT_EQ(segs.GetSize(), 2);
  EXPECT_FALSE(segs.GetAt(0)->IsArc());
  const CSegment2D* arc = segs.GetAt(1);
  ASSERT_TRUE(arc->IsArc());
  EXPECT_NEAR(arc->centerX, 10, 1e-9);
  EXPECT_NEAR(arc->centerY, 5, 1e-9);
  EXPECT_NEAR(arc->radius, 5, 1e-9);
  EXPECT_EQ(arc->startX, 10);
  EXPECT_NEAR(arc->midX, 15, 1e-9);
  CPoint2D v;
  int index = -1;
  ASSERT_TRUE(e.FindNearestVertex(9, 9, &v, &index));
  EXPECT_EQ(index, 2);
  CPointList edit;
  ASSERT_TRUE(e.GetEditPoints(edit));
  // Only the three vertices count as edit points; the arc's midpoint adds none.
  EXPECT_EQ(edit.GetSize(), 3);
}
