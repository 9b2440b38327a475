// Tangent cones, hull polygons and thickness of Bezier pieces, and the tests between two hulls.
#include <cmath>

#include "KernelFixture.h"
#include "kernel/GkBezier.h"

namespace {

using Cones = KernelTest;

struct Piece {
  GkWeightedPoint h[4];
  int n;
};

Piece Cubic(GkPoint a, GkPoint b, GkPoint c, GkPoint d) {
  return Piece{{{a.x, a.y, 1}, {b.x, b.y, 1}, {c.x, c.y, 1}, {d.x, d.y, 1}}, 4};
}

TEST_F(Cones, ClassesConesAndThickness) {
  const double r = std::sqrt(0.5);
  struct Case {
    const char* name;
    Piece piece;
    int cls;
    GkPoint a, b;
    double thickness;
  } cases[] = {
      {"straight", Cubic({0, 0}, {1, 0}, {2, 0}, {3, 0}), 0, {1, 0}, {1, 0}, 0.0},
      {"arch turning right", Cubic({0, 0}, {1, 1}, {2, 1}, {3, 0}), -1, {r, -r}, {r, r}, 1.5},
      {"bowl turning left", Cubic({0, 0}, {1, -1}, {2, -1}, {3, 0}), 1, {r, -r}, {r, r}, 1.5},
      {"inflection", Cubic({0, 0}, {1, 1}, {2, -1}, {3, 0}), 0, {0, 0}, {0, 0}, -99},
      {"half turn", Cubic({0, 0}, {1, 0}, {1, 1}, {0, 1}), 2, {0, 0}, {0, 0}, -1.0},
  };
  for (const Case& c : cases) {
    int cls = 7;
    GkCone cone;
    GkBezierTangentCone(c.piece.h, c.piece.n, &cls, &cone);
    EXPECT_EQ(cls, c.cls) << c.name;
    const GkPoint s = {c.piece.h[0].x, c.piece.h[0].y}, e = {c.piece.h[3].x, c.piece.h[3].y};
    if (c.thickness != -99) {
      EXPECT_NEAR(GkBezierThickness(&s, &e, cls, &cone), c.thickness, 1e-12) << c.name;
    }
    if (cls >= -1 && cls <= 1 && c.thickness != -99) {
      EXPECT_PT_NEAR(cone.a, c.a.x, c.a.y, 1e-12);
      EXPECT_PT_NEAR(cone.b, c.b.x, c.b.y, 1e-12);
    }
    int again = 7;
    EXPECT_NEAR(GkBezierPieceThickness(c.piece.h, c.piece.n, &s, &e, &again),
                GkBezierThickness(&s, &e, cls, &cone), 1e-15);
  }
  // A piece handed in as convex whose last leg turns back comes out as a half turn.
  Piece p = Cubic({0, 0}, {1, 1}, {2, 1}, {3, 0});
  int cls = 1;
  GkCone cone;
  GkBezierTangentCone(p.h, 4, &cls, &cone);
  EXPECT_EQ(cls, 2);
}

TEST_F(Cones, HullPolygons) {
  const double r = std::sqrt(0.5);
  const GkCone cone = {{r, -r}, {r, r}};
  const GkPoint s = {0, 0}, e = {3, 0};
  GkPoint v[4];
  ASSERT_EQ(GkHullPolygon(&s, &e, -1, &cone, v), 3);
  EXPECT_PT_NEAR(v[0], 0, 0, 0);
  EXPECT_PT_NEAR(v[1], 3, 0, 0);
  EXPECT_PT_NEAR(v[2], 1.5, 1.5, 1e-12);
  ASSERT_EQ(GkHullPolygon(&s, &e, 0, &cone, v), 4);
  const GkCone flat = {{1, 0}, {1, 0}};
  EXPECT_EQ(GkHullPolygon(&s, &e, 0, &flat, v), 2);
  const GkPoint tri[3] = {{0, 0}, {3, 0}, {1.5, 1.5}};
  const GkPoint in = {1.5, 0.5}, out = {1.5, 2}, edge = {1.5, 0};
  EXPECT_TRUE(GkPointInConvexPolygon(tri, 3, &in));
  EXPECT_TRUE(GkPointInConvexPolygon(tri, 3, &edge));
  EXPECT_FALSE(GkPointInConvexPolygon(tri, 3, &out));
  EXPECT_FALSE(GkPointInConvexPolygon(tri, 2, &in));
  double lo, hi;
  const GkPoint up = {0, 1};
  GkPolygonCrossRange(tri, 3, &up, &lo, &hi);
  EXPECT_DOUBLE_EQ(lo, 0);
  EXPECT_DOUBLE_EQ(hi, 3);
  const GkPoint arch[3] = {{0, 0}, {1.5, 1.5}, {3, 0}};
  EXPECT_NEAR(GkBezierFlatness(arch, 3), 1.5, 1e-15);
  EXPECT_EQ(GkBezierFlatness(arch, 2), 0.0);
  const GkPoint loop[3] = {{0, 0}, {1, 1}, {0, 0}};
  EXPECT_EQ(GkBezierFlatness(loop, 3), -1.0);
}

TEST_F(Cones, HullsOfTwoPieces) {
  const double r = std::sqrt(0.5);
  const GkCone arch = {{r, -r}, {r, r}};  // the right-turning arch over its chord
  const GkPoint s1 = {0, 0}, e1 = {3, 0};
  // Far apart: the boxes do not overlap.
  const GkPoint s2 = {10, 0}, e2 = {13, 0};
  EXPECT_FALSE(GkHullsMayMeet(&s1, &e1, -1, &arch, &s2, &e2, -1, &arch));
  // Crossing hull edges.
  const GkPoint s3 = {1.5, -1}, e3 = {1.5, 2};
  const GkCone up = {{0, 1}, {0, 1}};
  EXPECT_TRUE(GkHullsMayMeet(&s1, &e1, -1, &arch, &s3, &e3, 0, &up));
  // A small piece inside the hull, no edges crossing: its start lies in the other hull.
  const GkPoint s4 = {1.4, 0.5}, e4 = {1.6, 0.5};
  const GkCone right = {{1, 0}, {1, 0}};
  EXPECT_TRUE(GkHullsMayMeet(&s1, &e1, -1, &arch, &s4, &e4, 0, &right));
  // Beside the hull, boxes overlapping but the hulls apart.
  const GkPoint s5 = {2.6, 1.2}, e5 = {2.9, 1.2};
  EXPECT_FALSE(GkHullsMayMeet(&s1, &e1, -1, &arch, &s5, &e5, 0, &right));
  // Separation along a direction.
  const GkPoint h = {1, 0}, v = {0, 1};
  EXPECT_TRUE(GkHullsSeparatedAlong(&s1, &e1, -1, &arch, &s2, &e2, -1, &arch, &v));
  EXPECT_FALSE(GkHullsSeparatedAlong(&s1, &e1, -1, &arch, &s2, &e2, -1, &arch, &h));
  EXPECT_FALSE(GkHullsSeparatedAlong(&s1, &e1, 2, &arch, &s2, &e2, -1, &arch, &v));
  // Cones around (1, 0) and (0, 1) cannot hold parallel tangents; around (1, 0) and (-1, 0) they can.
  const double c = std::cos(0.1), sn = std::sin(0.1);
  const GkCone c1 = {{c, -sn}, {c, sn}}, c2 = {{sn, c}, {-sn, c}}, c3 = {{-c, sn}, {-c, -sn}};
  EXPECT_FALSE(GkConesMayTouch(&c1, &c2));
  EXPECT_TRUE(GkConesMayTouch(&c1, &c3));
  GkPoint bis;
  ASSERT_TRUE(GkConeBisector(&c1, &bis));
  EXPECT_PT_NEAR(bis, 1, 0, 1e-15);
  const GkCone opposite = {{1, 0}, {-1, 0}};
  EXPECT_FALSE(GkConeBisector(&opposite, &bis));
}

}  // namespace
