/*
 * Pins down the conventions of the world rectangle and of the mapping between world units and
 * pixels, mostly at their limits: touching edges, tolerances, zero sizes, short streams and
 * rounding. World y grows upwards, so a rectangle's top is its larger y, while pixel rows grow
 * downwards; the mapping bridges the two with a negative y scale. The rectangles are built and
 * checked by two small helpers that share one argument order, left, top, right, bottom, which
 * differs from both `Set` and the stream order.
 */
#include <gtest/gtest.h>

#include <climits>

#include "drawing/model/Extents2D.h"
#include "drawing/model/WorldToPixel.h"
#include "platform/BinaryStream.h"

using platform::CMemoryFile;

namespace {

// Left, top, right, bottom, as the program writes rectangles.
CExtents2D Rect(double l, double t, double r, double b) {
  // Assigns the sides directly, without the ordering `Set` applies, so that rectangles of no size
  // reach the tests exactly as written.
  CExtents2D e;
  e.left = l, e.top = t, e.right = r, e.bottom = b;
  return e;
}

void ExpectRect(const CExtents2D& e, double l, double t, double r, double b) {
  EXPECT_DOUBLE_EQ(e.left, l);
  EXPECT_DOUBLE_EQ(e.top, t);
  EXPECT_DOUBLE_EQ(e.right, r);
  EXPECT_DOUBLE_EQ(e.bottom, b);
}

}  // namespace

TEST(Extents2D, SettersOrderCornersOtherOperationsTakeValuesAsTheyAre) {
  CExtents2D e;
  // `Set` takes left, bottom, right, top and swaps sides given the wrong way round: 10 and 4
  // become left 4, right 10.
  e.Set(10, -2, 4, 8);
  ExpectRect(e, 4, 8, 10, -2);
  e.SetFromPoints(CPoint2D(1, 1), CPoint2D(-1, 3));
  ExpectRect(e, -1, 3, 1, 1);
  EXPECT_EQ(e.GetCenter().x, 0);
  EXPECT_EQ(e.GetCenter().y, 2);

  CExtents2D u;
  u.Union(CExtents2D(), Rect(5, 10, 10, 5));
  ExpectRect(u, 0, 10, 10, 0);  // no special case for the empty rectangle

  EXPECT_TRUE(Rect(3, 2, 3, 2).IsEmpty());
  EXPECT_FALSE(Rect(3, 2, 3, 2).IsZero());
  EXPECT_TRUE(Rect(9e-6, 0, 0, -9e-6).IsZero());
  // There is no height here, but a width of 2e-5 alone is enough to make it not empty.
  EXPECT_FALSE(Rect(0, 0, 2e-5, 0).IsEmpty());

  CExtents2D g = Rect(0, 10, 20, 0);
  // Each side moves out by 10 percent of the full extent: 2 for the width of 20 and 1 for the
  // height of 10.
  g.InflatePercent(10);
  ExpectRect(g, -2, 11, 22, -1);
  g.Offset(2, 1);
  ExpectRect(g, 0, 12, 24, 0);
}

TEST(Extents2D, IntersectOfTouchingAndSeparateRectangles) {
  const CExtents2D a = Rect(0, 10, 10, 0);
  CExtents2D r = Rect(1, 1, 1, 1);
  EXPECT_TRUE(r.Intersect(a, Rect(10, 10, 20, 0)));
  ExpectRect(r, 10, 10, 10, 0);
  EXPECT_EQ(r.Width(), 0);

  // A gap of 0.001 is a miss and also resets the result to zeros, so the previous overlap is not
  // kept.
  EXPECT_FALSE(r.Intersect(a, Rect(10.001, 10, 20, 0)));
  ExpectRect(r, 0, 0, 0, 0);
  EXPECT_TRUE(r.Intersect(a, Rect(10.00009, 10, 20, 0)));  // within the overlap tolerance

  EXPECT_TRUE(r.Intersect(a, Rect(5, 20, 15, 5)));
  ExpectRect(r, 5, 10, 10, 5);
  EXPECT_TRUE(a.Intersects(Rect(10, 10, 20, 0)));
  EXPECT_FALSE(a.Intersects(Rect(0, 30, 10, 10.001)));
}

TEST(Extents2D, ContainmentIsStrictOnTheWidenedRectangle) {
  const CExtents2D a = Rect(0, 10, 10, 0);
  EXPECT_TRUE(a.ContainsPoint(10.0009, 5));
  EXPECT_FALSE(a.ContainsPoint(10.001, 5));
  EXPECT_TRUE(a.ContainsPoint(5, -0.0009));
  EXPECT_FALSE(a.ContainsPoint(5, -0.0011));
  // A rectangle contains itself only because it is widened first; the strict comparison would
  // otherwise reject equal sides.
  EXPECT_TRUE(a.ContainsRect(Rect(0, 10, 10, 0)));
  EXPECT_FALSE(a.ContainsRect(Rect(2, 12, 8, 2)));
}

TEST(Extents2D, StreamOrderIsLeftRightBottomTop) {
  CMemoryFile mem;
  EXPECT_TRUE(Rect(1, 4, 2, 3).Write(mem));
  ASSERT_EQ(mem.GetData().size(), 32u);
  mem.Seek(0);
  for (double expected : {1.0, 2.0, 3.0, 4.0}) EXPECT_EQ(platform::ReadDouble(mem), expected);
  mem.Seek(0);
  CExtents2D back;
  EXPECT_TRUE(back.Read(mem));
  ExpectRect(back, 1, 4, 2, 3);

  // One byte short of four doubles. Read must throw without having changed any side, so the values
  // have to be complete before they are stored.
  CMemoryFile shortStream(std::vector<uint8_t>(31, 0));
  EXPECT_THROW(back.Read(shortStream), platform::CFileException);
  ExpectRect(back, 1, 4, 2, 3);
}

TEST(WorldToPixel, SetMappingFitsTheWorldIntoThePixels) {
  CWorldToPixel m;
  m.SetMapping(0, 0, 400, 100, Rect(0, 100, 200, 0), 0, 0);
  EXPECT_DOUBLE_EQ(m.scaleX, 2);
  EXPECT_DOUBLE_EQ(m.scaleY, -1);
  EXPECT_DOUBLE_EQ(m.originX, 0);
  EXPECT_DOUBLE_EQ(m.originY, 100);
  EXPECT_EQ(m.ToPixelX(0), 0);
  EXPECT_EQ(m.ToPixelY(0), 100);
  EXPECT_EQ(m.ToPixelX(200), 400);
  EXPECT_EQ(m.ToPixelY(100), 0);
  EXPECT_DOUBLE_EQ(m.ToWorldX(100), 50);
  EXPECT_DOUBLE_EQ(m.ToWorldY(25), 75);

  CWorldToPixel k;
  // With one common scale the smaller of 400/200 and 100/100 wins. The world then covers 200 of
  // 400 columns, leaving 100 on each side.
  k.SetMapping(0, 0, 400, 100, Rect(0, 100, 200, 0), 1, 0);
  EXPECT_DOUBLE_EQ(k.scaleX, 1);
  EXPECT_DOUBLE_EQ(k.scaleY, -1);
  EXPECT_DOUBLE_EQ(k.originX, -100);
  EXPECT_EQ(k.ToPixelX(0), 100);  // centred
  EXPECT_EQ(k.ToPixelX(200), 300);
  EXPECT_EQ(k.ToPixelY(0), 100);

  // The height limits and a shift moves the world's bottom edge to row bottom + shift.
  CWorldToPixel s;
  s.SetMapping(0, 0, 400, 100, Rect(0, 100, 200, 0), 1, 10);
  EXPECT_EQ(s.ToPixelY(0), 110);

  // The width limits: the left edge on the left column, centred vertically.
  CWorldToPixel w;
  w.SetMapping(0, 0, 100, 400, Rect(0, 100, 200, 0), 1, 10);
  // The world is 50 rows high here, centred in 400 as rows 175 to 225. The shift of 10 has no
  // effect when the width limits.
  EXPECT_DOUBLE_EQ(w.scaleX, 0.5);
  EXPECT_DOUBLE_EQ(w.scaleY, -0.5);
  EXPECT_EQ(w.ToPixelX(0), 0);
  EXPECT_EQ(w.ToPixelY(0), 225);
  EXPECT_EQ(w.ToPixelY(100), 175);
}

TEST(WorldToPixel, DegenerateWorldRectangles) {
  CWorldToPixel m;
  m.SetMapping(0, 0, 400, 100, Rect(5, 5, 5, 5), 0, 0);
  EXPECT_EQ(m.scaleX, 1.0);
  EXPECT_EQ(m.originX, 0.0);

  // Zero width: widened to the height, so 10 world units across.
  m.SetMapping(0, 0, 100, 100, Rect(5, 10, 5, 0), 0, 0);
  EXPECT_DOUBLE_EQ(m.scaleX, 10);
  EXPECT_EQ(m.ToPixelX(0), 0);
  EXPECT_EQ(m.ToPixelX(10), 100);
  // Zero height: heightened to the width.
  m.SetMapping(0, 0, 100, 100, Rect(0, 3, 20, 3), 0, 0);
  // A height of 20 around y = 3 spans -7 to 13, so 13 falls on row 0 at 5 pixels per unit.
  EXPECT_DOUBLE_EQ(m.scaleY, -5);
  EXPECT_EQ(m.ToPixelY(13), 0);
}

TEST(WorldToPixel, RoundingAndLengths) {
  CWorldToPixel m;  // identity scales
  struct Case {
    double world;
    int pixel;
  } cases[] = {{-1.7, -1}, {-1.2, 0}, {2.5, 2}, {2.50001, 3}, {2.6, 3}, {0.500005, 0}};
  // The results fit adding just under one half and cutting towards zero: 2.5 stays at 2, and -1.7
  // becomes about -1.2 and then -1.
  for (const Case& c : cases) {
    EXPECT_EQ(m.ToPixelX(c.world), c.pixel) << c.world;
    EXPECT_EQ(m.ToPixelY(c.world), c.pixel) << c.world;
  }
  // Converting an out-of-range double to int is undefined in C++, so the result has to be clamped
  // to the int limits.
  EXPECT_EQ(m.ToPixelX(1e300), INT_MAX);
  EXPECT_EQ(m.ToPixelX(-1e300), INT_MIN);

  CWorldToPixel s;
  s.SetMapping(0, 0, 400, 100, Rect(0, 100, 200, 0), 0, 0);
  EXPECT_EQ(s.LengthToPixelsX(1.3), 3);   // 2.6 + 0.4999
  EXPECT_EQ(s.LengthToPixelsY(1.3), -1);  // -1.3 - 0.4999
  // Lengths keep their sign and round away from zero: -2.6 - 0.4999 cuts to -3.
  EXPECT_EQ(s.LengthToPixelsY(2.6), -3);
  EXPECT_DOUBLE_EQ(s.PixelsToLengthX(5), 2.5);
  EXPECT_DOUBLE_EQ(s.PixelsToLengthY(5), -5);

  const CPixelRect p = s.WorldToPixelRect(Rect(10, 60, 50, 20));
  EXPECT_EQ(p.left, 20);
  EXPECT_EQ(p.right, 100);
  EXPECT_EQ(p.top, 40);
  EXPECT_EQ(p.bottom, 80);
  const CExtents2D back = s.PixelToWorldRect(p);
  ExpectRect(back, 10, 60, 50, 20);
}
