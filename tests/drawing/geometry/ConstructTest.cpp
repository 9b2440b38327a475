/*
 * Checks the functions that turn an existing entity into a line, arc, rectangle, corner curve or
 * polyline, and those that cut pieces out of a path. The makers share one contract that the tests
 * return to: the result is 1 or 0, the entity's id survives, and a refused call leaves the entity
 * empty instead of keeping its former shape. Geometry is mostly verified through the first
 * segment, the vertices or the length of path 1. The path-cutting functions instead return
 * separate edges, which the test has to release.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "GeometryTestUtil.h"
#include "drawing/geometry/EntityConstruct.h"
#include "drawing/geometry/EntityMeasure.h"
#include "drawing/geometry/PathPieces.h"
#include "drawing/model/Segment2D.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkOwners.h"

namespace {

constexpr double pi = std::numbers::pi;

class Construct : public EntityTest {};

CSegment2D FirstSegment(CCadEntity& e) {
  CSegment2D s;
  // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
  // function that returns a segment.
  EXPECT_TRUE(e.GetSegment(s, 0, true, e.GetPath(1)));
  return s;
}

}  // namespace

TEST_F(Construct, ConstructorsKeepIdAndStyleAndDropTheRest) {
  CCadEntity e(42);
  e.SetLayer(3);
  e.SetColor(5);
  // The elliptical arc gives the entity content of another kind first, so that the null data after
  // MakeLine shows it was dropped.
  e.SetEllipticalArc(0, 0, 4, 2, 0, 0, 1, true, true);
  ASSERT_EQ(MakeLine(e, {0, 0}, {3, 4}, KIND_CONSTRUCTION_LINE), 1);
  EXPECT_EQ(e.GetId(), 42);
  EXPECT_EQ(e.GetLayer(), 3);
  EXPECT_EQ(e.GetColor(), 5);
  EXPECT_EQ(e.GetType(), KIND_CONSTRUCTION_LINE);
  EXPECT_EQ(e.GetData(), nullptr);
  // A radius of 1e-8 is too small. The line made before must not survive the refusal, but the id
  // must.
  EXPECT_EQ(MakeCircle(e, {0, 0}, 1e-8), 0);
  EXPECT_EQ(e.GetType(), KIND_EMPTY);
  EXPECT_EQ(e.GetPath(1), nullptr);
  EXPECT_EQ(e.GetId(), 42);
}

TEST_F(Construct, LineOfEqualPointsIsAPoint) {
  CCadEntity e;
  // A distance of 5e-8 still counts as equal points and 2e-7 further down does not, so the limit
  // lies between the two.
  ASSERT_EQ(MakeLine(e, {2, 3}, {2, 3 + 5e-8}), 1);
  EXPECT_EQ(e.GetType(), KIND_POINT);
  EXPECT_EQ(e.GetPointValue(), 5.0);
  EXPECT_EQ(e.GetPointKind(), 0);
  EXPECT_EQ(e.GetPointLabel(), "");
  ASSERT_EQ(MakeLine(e, {2, 3}, {2, 3 + 2e-7}), 1);
  EXPECT_EQ(e.GetType(), KIND_LINE);
}

TEST_F(Construct, ArcMakersFromStartCentreAndEnd) {
  struct Case {
    const char* name;
    int maker;  // 0 from points, 1 directed clockwise, 2 minor
    CPoint2D end;
    int result;
    double sweep;
  };
  // All cases start at (10, 0) around the origin, so the radius is 10. The end point gives only a
  // direction: (0, 5) lies at half the radius and still ends a quarter arc of radius 10. An end on
  // the start ray or on the centre leaves no usable sweep and is refused.
  const Case cases[] = {
      {"quarter counter-clockwise", 0, {0, 5}, 1, pi / 2},
      {"end on the start ray", 0, {20, 0}, 0, 0},
      {"end on the centre", 0, {0, 0}, 0, 0},
      {"just clockwise of the start", 0, {10, -0.5}, 1, 2 * pi - std::atan(0.05)},
      {"directed clockwise quarter", 1, {0, 5}, 1, -1.5 * pi},
      {"minor of three quarters", 2, {0, -5}, 1, -pi / 2},
      {"minor at exactly pi runs clockwise", 2, {-10, 0}, 1, -pi},
      {"minor below pi", 2, {-10, 0.1}, 1, pi - 0.01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CCadEntity e;
    double r = 0, sweep = 0, chord = 0;
    int result = 0;
    if (c.maker == 0) result = MakeArcFromPoints(e, {10, 0}, {0, 0}, c.end, &r, &sweep, &chord);
    if (c.maker == 1) result = MakeArcDirected(e, {10, 0}, {0, 0}, c.end, -1, &r, &sweep, &chord);
    if (c.maker == 2) result = MakeMinorArc(e, {10, 0}, {0, 0}, c.end);
    ASSERT_EQ(result, c.result);
    if (!result) {
      EXPECT_EQ(e.GetType(), KIND_EMPTY);
      continue;
    }
    EXPECT_EQ(e.GetType(), KIND_ARC);
    const CSegment2D s = FirstSegment(e);
    EXPECT_NEAR(s.sweep, c.sweep, 1e-3);
    EXPECT_NEAR(s.radius, 10, 1e-9);
    // MakeMinorArc is called without output arguments, so r, sweep and chord would still be 0 for
    // it.
    if (c.maker != 2) {
      EXPECT_NEAR(r, 10, 1e-12);
      // The chord is measured to the end point as given, not to the arc's own end: for (0, 5) it
      // is hypot(10, 5) = 11.18.
      EXPECT_NEAR(chord, std::hypot(c.end.x - 10, c.end.y), 1e-12);
      // The sweep output is the counter-clockwise one whatever the sense.
      EXPECT_NEAR(sweep, c.maker == 1 ? pi / 2 : c.sweep, 1e-3);
    }
  }
}

TEST_F(Construct, ArcThroughThreePointsAndCollinearRefusal) {
  CCadEntity e;
  double r = 0, sweep = 0, chord = 0;
  ASSERT_EQ(MakeArcThreePoints(e, {10, 0}, {0, 10}, {-10, 0}, &r, &sweep, &chord), 1);
  EXPECT_EQ(e.GetType(), KIND_ARC);
  EXPECT_NEAR(r, 10, 1e-9);
  EXPECT_NEAR(sweep, pi, 1e-9);
  EXPECT_NEAR(chord, 20, 1e-12);
  // Collinear points never pass for an arc, asked for outputs or not.
  EXPECT_EQ(MakeArcThreePoints(e, {0, 0}, {5, 5}, {10, 10}), 0);
  EXPECT_EQ(e.GetType(), KIND_EMPTY);
  EXPECT_EQ(e.GetPath(1), nullptr);
  // The first and third points coincide, which is refused as well.
  EXPECT_EQ(MakeArcThreePoints(e, {0, 0}, {5, 5}, {0, 0}, &r), 0);
}

TEST_F(Construct, ArcFromStartCentreSweepAndChordAngle) {
  CCadEntity e;
  double r = 0, sweep = 0, chord = 0;
  ASSERT_EQ(MakeArcStartCentreSweep(e, {0, 0}, {5, 0}, -pi / 2, &r, &sweep, &chord), 1);
  // The chord is 2 * 5 * sin(pi / 4), positive although the sweep is negative.
  EXPECT_NEAR(chord, 5 * std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(FirstSegment(e).sweep, -pi / 2, 1e-9);
  EXPECT_EQ(MakeArcStartCentreSweep(e, {0, 0}, {5, 0}, 1e-8), 0);

  // Half a turn: the two circles touch once, at the chord's middle.
  double angle = 0;
  ASSERT_EQ(MakeArcChordAngle(e, {0, 0}, {10, 0}, pi, &r, &angle, &chord), 1);
  CSegment2D s = FirstSegment(e);
  EXPECT_NEAR(s.centerX, 5, 1e-6);
  EXPECT_NEAR(s.centerY, 0, 1e-6);
  EXPECT_NEAR(r, 5, 1e-9);
  EXPECT_NEAR(chord, 10, 1e-12);
  ASSERT_EQ(MakeArcChordAngle(e, {0, 0}, {10, 0}, pi / 2, &r), 1);
  s = FirstSegment(e);
  // The radius follows from the chord and the angle: 10 / (2 * sin(pi / 4)) = 7.07, with the
  // centre 5 above the chord's middle.
  EXPECT_NEAR(r, 5 * std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(s.sweep, pi / 2, 1e-9);
  EXPECT_NEAR(s.startX, 0, 1e-9);
  EXPECT_NEAR(s.centerY, 5, 1e-9);
  // A negative angle stores the arc from the second point.
  ASSERT_EQ(MakeArcChordAngle(e, {0, 0}, {10, 0}, -pi / 2, &r), 1);
  s = FirstSegment(e);
  // The radius output carries the sign of the angle, here -7.07, and the centre moves below the
  // chord. A caller that needs a length has to take the absolute value.
  EXPECT_LT(r, 0);
  EXPECT_NEAR(s.startX, 10, 1e-9);
  EXPECT_NEAR(s.centerY, -5, 1e-9);
  EXPECT_EQ(MakeArcChordAngle(e, {1, 1}, {1, 1}, pi / 2), 0);
}

TEST_F(Construct, ArcOrPolylineBySweep) {
  const struct {
    double sweep;
    int kind;
  } cases[] = {{0.05, KIND_POLYLINE}, {0.5, KIND_ARC}, {-0.05, KIND_POLYLINE}, {-2.0, KIND_ARC}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sweep);
    CCadEntity e;
    EXPECT_EQ(MakeArcOrPolyline(e, {1, 2}, 5, 0.3, c.sweep, c.sweep > 0 ? 1 : -1), 1);
    EXPECT_EQ(e.GetType(), c.kind);
    // The short sweeps become a single chord: 2 * 5 * sin(0.025) = 0.249974 against 0.25 for the
    // arc, a gap the 1e-9 tolerance can tell apart.
    EXPECT_NEAR(GetLength(e), c.kind == KIND_ARC ? 5 * std::fabs(c.sweep) : 2 * 5 * std::sin(0.025), 1e-9);
  }
}

TEST_F(Construct, RectangleVertexCounts) {
  const struct {
    const char* name;
    double w, h, c1, c2;
    int result;
    int vertices;
  } cases[] = {
      {"plain", 10, 5, 0, 0, 1, 5},
      {"bevelled", 10, 5, 1, 2, 1, 9},
      {"bevelled leftwards", -10, 5, 1, 1, 1, 9},
      {"bevels do not fit the height", 10, 5, 3, 3, 1, 5},
      {"bevel below the tolerance", 10, 5, 0.01, 1, 1, 5},
      {"too narrow", 0.01, 5, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CCadEntity e;
    ASSERT_EQ(MakeRectangle(e, {100, 200}, c.w, c.h, c.c1, c.c2), c.result);
    if (!c.result) continue;
    const auto v = Vertices(e);
    ASSERT_EQ(static_cast<int>(v.size()), c.vertices);
    EXPECT_TRUE(e.IsClosed());
    // Every vertex stays inside the rectangle the corner and sizes span.
    for (const CPoint2D& p : v) {
      EXPECT_GE(p.x, std::min(100.0, 100 + c.w) - 1e-12);
      EXPECT_LE(p.x, std::max(100.0, 100 + c.w) + 1e-12);
      EXPECT_GE(p.y, 200 - 1e-12);
      EXPECT_LE(p.y, 205 + 1e-12);
    }
    // Four triangles of c1 * c2 / 2 are cut off, for 1 and 2 a total of 4. The vertex count
    // decides, because c1 and c2 are also nonzero in the cases where the bevels were dropped.
    const double cut = c.vertices == 9 ? 2 * c.c1 * c.c2 : 0;
    EXPECT_NEAR(GetArea(e), 50 - cut, 1e-9);
  }
  CCadEntity e;
  MakeRectangle(e, {0, 0}, 10, 5, 1, 2);
  const auto v = Vertices(e);
  EXPECT_NEAR(v[0].x, 1, 1e-12);  // the outgoing side keeps c1 after the corner
  EXPECT_NEAR(v[1].x, 8, 1e-12);  // the incoming side stops c2 before the corner
}

TEST_F(Construct, CornerCurveByMode) {
  CCadEntity e(7);
  // Corner (10, 0) between the bottom side from (0, 0) and the right side to (10, 10).
  ASSERT_EQ(MakeCornerCurve(e, {10, 0}, {0, 0}, {8, 0}, {10, 10}, {10, 2}, 2, 2, 1, nullptr), 1);
  EXPECT_EQ(e.GetType(), KIND_POLYLINE);
  // Mode 1 joins (8, 0) and (10, 2) by a straight piece.
  EXPECT_NEAR(GetLength(e), 2 * std::sqrt(2.0), 1e-12);
  ASSERT_EQ(MakeCornerCurve(e, {10, 0}, {0, 0}, {8, 0}, {10, 10}, {10, 2}, 2, 2, 0, nullptr), 1);
  EXPECT_EQ(e.GetType(), KIND_SPLINE);
  double angle = 0;
  // The spline of mode 0 must leave along the bottom side, at angle 0, and arrive along the right
  // side, at pi / 2.
  ASSERT_TRUE(e.GetEndTangentAngle(0, &angle, e.GetPath(1)));
  EXPECT_NEAR(angle, 0, 1e-6);
  ASSERT_TRUE(e.GetEndTangentAngle(1, &angle, e.GetPath(1)));
  EXPECT_NEAR(angle, pi / 2, 1e-6);
  // An unknown mode is refused and clears the spline made just before.
  EXPECT_EQ(MakeCornerCurve(e, {10, 0}, {0, 0}, {8, 0}, {10, 10}, {10, 2}, 2, 2, 3, nullptr), 0);
  EXPECT_EQ(e.GetType(), KIND_EMPTY);
  EXPECT_EQ(e.GetId(), 7);
}

TEST_F(Construct, PolylineStartersAndRemoveLastVertex) {
  CCadEntity e;
  GkEdge* path = StartPolylineCap(e, 1, 2, 7);
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(e.GetPath(1), path);
  EXPECT_EQ(e.GetType(), KIND_POLYLINE);
  // Room for the start point and the 7 more asked for.
  EXPECT_GE(static_cast<GkPolyRec*>(path->geometry)->part.capacity, 8);
  e.AddPoint(5, 2);
  e.AddPoint(5, 6);
  EXPECT_TRUE(RemoveLastVertex(e));
  EXPECT_EQ(GkPolyGetVertexCount(e.GetPath(1)), 2);
  // Two vertices leave one segment, so the end parameter drops to 1. The extents must shrink too:
  // the top returns from 6 to 2.
  EXPECT_EQ(e.GetPath(1)->end.param, 1.0);
  EXPECT_EQ(e.GetExtents().top, 2.0);
  EXPECT_TRUE(RemoveLastVertex(e));
  // One vertex is left, and the last one cannot be removed.
  EXPECT_FALSE(RemoveLastVertex(e));
  CCadEntity line;
  MakeLine(line, {0, 0}, {1, 1});
  EXPECT_FALSE(RemoveLastVertex(line));
  // Taking over the entity's own path keeps it alive.
  auto p = Poly({{0, 0}, {3, 0}, {3, 3}});
  SetPolylinePath(*p, p->GetPath(1), true);
  EXPECT_EQ(Vertices(*p).size(), 3u);
}

TEST_F(Construct, PathPiecesAtParameters) {
  auto p = Poly({{0, 0}, {10, 0}, {10, 10}});
  p->AddArc(5, 10, 5, 0, pi, false);
  GkEdge* path = p->GetPath(1);
  // A parameter is the span index plus the fraction within that span, and the second number names
  // the span. Spans 0 and 1 are sides of length 10 and span 2 is a half circle of length 5 pi, so
  // 2.5 is the arc's middle. At a vertex either neighbouring span may be named.
  const GkEdgeRef t1 = {2.25, 2}, t2 = {2.75, 2};
  struct Case {
    const char* name;
    GkEdge* piece;
    double length;
    int vertices;
  };
  // The pieces are all cut from the same path before the first check, so no cut may change that
  // path.
  const Case cases[] = {
      {"head at a vertex", PathHead(path, {1.0, 0}), 10, 2},
      {"head at a vertex seen from its span", PathHead(path, {1.0, 1}), 10, 2},
      {"head inside the arc", PathHead(path, {2.5, 2}), 20 + 2.5 * pi, 4},
      {"tail inside the first segment", PathTail(path, {0.25, 0}), 17.5 + 5 * pi, 4},
      {"tail at a vertex", PathTail(path, {2.0, 2}), 5 * pi, 2},
      {"between two spans", PathBetween(path, {0.5, 0}, {2.5, 2}), 15 + 2.5 * pi, 4},
      {"within the arc", PathBetween(path, {2.25, 2}, {2.75, 2}), GkEdgeLengthBetween(path, &t1, &t2), 2},
      {"trimmed to a location", TrimPathTo(path, 2, 2.5), 20 + 2.5 * pi, 4},
      {"trimmed from a location", TrimPathFrom(path, 0, 0.25), 17.5 + 5 * pi, 4},
      {"trimmed between locations", TrimPathBetween(path, 0, 0.5, 2, 2.5), 15 + 2.5 * pi, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The owner takes the piece ahead of the checks, so it is released even if an ASSERT leaves
    // the test.
    const GkEdgeOwner piece(c.piece);
    ASSERT_NE(piece, nullptr);
    EXPECT_NEAR(GkEdgeLength(piece.get()), c.length, 1e-9);
    EXPECT_EQ(GkPolyGetVertexCount(piece.get()), c.vertices);
  }
  // Equal parameters give no piece at all rather than one of zero length.
  EXPECT_EQ(PathBetween(path, {1.5, 1}, {1.5, 1}), nullptr);
}
