// Former handles as plain functions: drag kinds, constraints and value rules on a synthetic former.
#include "wizard/FormerHandles.h"

#include <gtest/gtest.h>

#include <cmath>

#include "project/Ordinata.h"

namespace {

using wizard::FormerDrag;

// A rounded former 60 mm high (U 40, L -20), 40 mm wide (W 20; Wu 25, Wl 17), Y roundings 6 and 4,
// at station 300 mm of a 1000 mm fuselage.
void MakeFormer(COrdinata& f) {
  f.TipoOrdinata = kFormerQuadrilateral;
  f.PosPerc = 0.3;
  f.m_dStationX = 300.0;
  f.m_dTopY = 40.0;
  f.m_dBottomY = -20.0;
  f.m_dHeight = 60.0;
  f.m_dHalfWidth = 20.0;
  f.m_dUpperHalfWidth = 25.0;
  f.m_dLowerHalfWidth = 17.0;
  f.m_dRaggioMM[0] = 5.0;
  f.m_dRaggioMM[1] = 6.0;
  f.m_dRaggioMM[2] = 3.0;
  f.m_dRaggioMM[3] = 4.0;
}

wizard::SHandleFrame Frame() {
  wizard::SHandleFrame frame;
  frame.nose = CPoint2D(100.0, 50.0);
  frame.topCentreY = -200.0;
  frame.ref = CPoint2D(10.0, 5.0);
  frame.length = 1000.0;
  frame.prevStation = 200.0;
  frame.nextStation = 450.0;
  return frame;
}

TEST(FormerHandlesTest, HandleKindsStartTheirDrags) {
  struct Case {
    int kind;
    FormerDrag drag;
    int sub;
  };
  const Case cases[] = {{-2, FormerDrag::Station, -2},       {-1, FormerDrag::Station, -1},
                        {0, FormerDrag::PlacementRadius, 0}, {3, FormerDrag::PlacementRadius, 3},
                        {10, FormerDrag::SectionRadius, 0},  {14, FormerDrag::SectionRadius, 4},
                        {15, FormerDrag::Slant, 15},         {16, FormerDrag::Slant, 16},
                        {17, FormerDrag::SplinePoint, 17},   {18, FormerDrag::SplinePoint, 18},
                        {19, FormerDrag::Tangent, 19},       {22, FormerDrag::Tangent, 22},
                        {-3, FormerDrag::None, -3},          {4, FormerDrag::None, 4},
                        {23, FormerDrag::None, 23}};
  for (const Case& c : cases) {
    int sub = 99;
    EXPECT_EQ(wizard::FormerDragOf(c.kind, &sub), c.drag) << c.kind;
    EXPECT_EQ(sub, c.sub) << c.kind;
  }
}

// Each drag's constraint and value at a cursor point beyond it: the clamped point, the value
// written and the read-out.
TEST(FormerHandlesTest, RuleTableOnASyntheticFormer) {
  struct Case {
    const char* name;
    int kind;
    CPoint2D cursor;
    CPoint2D clamped;
    double COrdinata::*field;  // null: a radius fraction
    int radius;
    double value;
    const char* readout;
  };
  const wizard::SHandleFrame frame = Frame();
  // T = -200, Wu = 25: K 0 ranges -200..-175; r = T + Wu - y.
  const Case cases[] = {
      {"station stops at the next former", -1, CPoint2D(900, 80), CPoint2D(550, 50), &COrdinata::PosPerc, -1,
       0.45, "Position = 450.00 mm - 45.0%"},
      {"station stops at the previous former", -2, CPoint2D(0, 80), CPoint2D(300, 50), &COrdinata::PosPerc,
       -1, 0.2, "Position = 200.00 mm - 20.0%"},
      {"K 0 inside", 0, CPoint2D(7, -190), CPoint2D(400, -190), nullptr, 0, 15.0 / 25.0,
       "Upper X radius = 15.00 mm - 60.0%"},
      {"K 0 above", 0, CPoint2D(7, -100), CPoint2D(400, -175), nullptr, 0, 0.0,
       "Upper X radius = 0.00 mm - 0.0%"},
      // K 1: N.y + L + Ryl = 34 .. N.y + U = 90; r = N.y + U - y, over H = 60.
      {"K 1 at the lower rounding", 1, CPoint2D(400, 0), CPoint2D(400, 34), nullptr, 1, 56.0 / 60.0,
       "Upper Y radius = 56.00 mm - 93.3%"},
      // K 2: T - Wl = -217 .. T; r = y - (T - Wl).
      {"K 2", 2, CPoint2D(400, -300), CPoint2D(400, -217), nullptr, 2, 0.0,
       "Lower X radius = 0.00 mm - 0.0%"},
      // K 3: N.y + L = 30 .. N.y + U - Ryu = 84; r = y - (N.y + L).
      {"K 3 at the upper rounding", 3, CPoint2D(400, 200), CPoint2D(400, 84), nullptr, 3, 54.0 / 60.0,
       "Lower Y radius = 54.00 mm - 90.0%"},
      // Section: O = (10, 5). Sub 0: x 10..35 at y 45; r = O.x + Wu - x.
      {"section sub 0", 10, CPoint2D(30, 0), CPoint2D(30, 45), nullptr, 0, 5.0 / 25.0,
       "Upper X radius = 5.00 mm - 20.0%"},
      // Sub 2: x -7..10 at y -15; r = x - (O.x - Wl).
      {"section sub 2", 12, CPoint2D(-50, 0), CPoint2D(-7, -15), nullptr, 2, 0.0,
       "Lower X radius = 0.00 mm - 0.0%"},
  };
  for (const Case& c : cases) {
    COrdinata f;
    MakeFormer(f);
    int sub = 0;
    const FormerDrag drag = wizard::FormerDragOf(c.kind, &sub);
    wizard::SHandleFrame at = frame;
    at.handle = CPoint2D(400, 50);
    CPoint2D p = wizard::FormerDragConstraint(f, drag, sub, at).Clamp(c.cursor);
    EXPECT_NEAR(p.x, c.clamped.x, 1e-9) << c.name;
    EXPECT_NEAR(p.y, c.clamped.y, 1e-9) << c.name;
    const std::string readout = wizard::ApplyFormerDrag(f, drag, sub, -1, at, p, false);
    EXPECT_EQ(readout, c.readout) << c.name;
    const double got = c.field ? f.*(c.field) : f.m_RaggioPerc[c.radius];
    EXPECT_NEAR(got, c.value, 1e-12) << c.name;
  }
}

TEST(FormerHandlesTest, SectionYRadiusMovesTheCursorOntoTheSlantedSide) {
  COrdinata f;
  MakeFormer(f);
  f.SlantAngle = 10.0;
  const wizard::SHandleFrame frame = Frame();
  const double t = std::tan(10.0 * 0.017453292519943295);
  // Sub 1: r = O.y + U - y = 45 - 30 = 15.
  CPoint2D p(0.0, 30.0);
  p = wizard::FormerDragConstraint(f, FormerDrag::SectionRadius, 1, frame).Clamp(p);
  EXPECT_EQ(wizard::ApplyFormerDrag(f, FormerDrag::SectionRadius, 1, -1, frame, p, false),
            "Upper Y radius = 15.00 mm - 25.0%");
  EXPECT_NEAR(p.x, 10.0 + 25.0 - 15.0 * t, 1e-9);
  EXPECT_NEAR(p.y, 30.0, 1e-9);
  // Sub 3: r = y - (O.y + L) = 0 - (-15) = 15, on the lower left side.
  p = CPoint2D(-20.0, 0.0);
  p = wizard::FormerDragConstraint(f, FormerDrag::SectionRadius, 3, frame).Clamp(p);
  EXPECT_EQ(wizard::ApplyFormerDrag(f, FormerDrag::SectionRadius, 3, -1, frame, p, false),
            "Lower Y radius = 15.00 mm - 25.0%");
  EXPECT_NEAR(p.x, 10.0 - 17.0 - 15.0 * t, 1e-9);
  EXPECT_NEAR(p.y, 0.0, 1e-9);
}

TEST(FormerHandlesTest, SlantStopsWhereAHalfWidthWouldTurnNegative) {
  // W = 20, U = 20: the upper limit is atan(-20 / 20) = -45 degrees, not -60.
  double lo = 0.0, hi = 0.0;
  wizard::SlantLimits(20.0, 20.0, -20.0, lo, hi);
  EXPECT_NEAR(lo, -45.0, 1e-12);
  EXPECT_NEAR(hi, 45.0, 1e-12);
  wizard::SlantLimits(20.0, 5.0, -5.0, lo, hi);
  EXPECT_EQ(lo, -60.0) << "atan(-4) is beyond -60";
  EXPECT_EQ(hi, 60.0);
  wizard::SlantLimits(20.0, 0.0, 0.0, lo, hi);
  EXPECT_EQ(lo, -60.0);
  EXPECT_EQ(hi, 60.0);

  COrdinata f;
  MakeFormer(f);
  f.m_dTopY = 20.0;
  f.m_dBottomY = -20.0;
  f.m_dHeight = 40.0;
  f.m_dUpperHalfWidth = f.m_dLowerHalfWidth = 20.0;
  wizard::SHandleFrame frame = Frame();
  frame.ref = CPoint2D(0.0, 0.0);
  // Dragged towards the centre the upper side stops at -45 degrees (the upper half width would turn
  // negative), the lower side at +45 (the lower one would); outwards each stops at the other limit.
  struct Case {
    int kind;
    double x;
    double xStop;
    const char* readout;
    double angle;
  };
  const Case cases[] = {{kHandleSlantUpper, 100.0, 0.0, "Slant angle = -45.00°", -45.0},
                        {kHandleSlantUpper, -100.0, -40.0, "Slant angle = 45.00°", 45.0},
                        {kHandleSlantLower, -100.0, 0.0, "Slant angle = 45.00°", 45.0},
                        {kHandleSlantLower, 100.0, 40.0, "Slant angle = -45.00°", -45.0}};
  for (const Case& c : cases) {
    CPoint2D p = wizard::FormerDragConstraint(f, FormerDrag::Slant, c.kind, frame).Clamp(CPoint2D(c.x, 0.0));
    EXPECT_NEAR(p.x, c.xStop, 1e-9) << c.kind << " " << c.x;
    EXPECT_EQ(wizard::ApplyFormerDrag(f, FormerDrag::Slant, c.kind, -1, frame, p, false), c.readout);
    EXPECT_NEAR(f.SlantAngle, c.angle, 1e-9);
  }
}

TEST(FormerHandlesTest, ZeroUpperHalfWidthKeepsTheXRadiusZero) {
  COrdinata f;
  MakeFormer(f);
  f.m_dUpperHalfWidth = 0.0;
  f.m_RaggioPerc[0] = 0.0;
  const wizard::SHandleFrame frame = Frame();
  for (const double y : {-300.0, -200.0, -150.0, 0.0}) {
    for (const auto& [drag, sub] :
         {std::pair(FormerDrag::PlacementRadius, 0), std::pair(FormerDrag::SectionRadius, 0)}) {
      CPoint2D p = wizard::FormerDragConstraint(f, drag, sub, frame).Clamp(CPoint2D(y, y));
      wizard::ApplyFormerDrag(f, drag, sub, -1, frame, p, false);
      EXPECT_EQ(f.m_RaggioPerc[0], 0.0) << y;
    }
  }
}

TEST(FormerHandlesTest, EllipticalFormerChangesOnlyTheWiderPointOffset) {
  const wizard::SHandleFrame frame = Frame();
  for (const int kind : {0, 1, 2, 3, 10, 11, 12, 13, 14, 15, 16, 17, 19}) {
    COrdinata f;
    MakeFormer(f);
    f.TipoOrdinata = kFormerElliptic;
    f.m_UpperSpline.AddPlainPoint(CPoint2D(0, 0));
    f.m_UpperSpline.AddPlainPoint(CPoint2D(5, 5));
    f.m_UpperSpline.AddPlainPoint(CPoint2D(10, 10));
    COrdinata before;
    before.CopyFrom(f);
    int sub = 0;
    const FormerDrag drag = wizard::FormerDragOf(kind, &sub);
    // Placement: N.y + L = 30 .. N.y + U = 90; section: O.y + L = -15 .. O.y + U = 45, x fixed at O.x + W.
    CPoint2D p = wizard::FormerDragConstraint(f, drag, sub, frame).Clamp(CPoint2D(0.0, 62.0));
    const std::string readout = wizard::ApplyFormerDrag(f, drag, sub, 1, frame, p, false);
    const bool radius = drag == FormerDrag::PlacementRadius || drag == FormerDrag::SectionRadius;
    if (radius) {
      const double oy = drag == FormerDrag::PlacementRadius ? 50.0 : 5.0;
      const double y = drag == FormerDrag::PlacementRadius ? 62.0 : 45.0;
      EXPECT_NEAR(f.OffsetYPuntoRaccordoPerc, (y - oy) / 60.0, 1e-12) << kind;
      EXPECT_EQ(readout,
                "Y Offset of the wider point = " + std::string(y - oy == 12.0 ? "12.00" : "40.00") + " mm")
          << kind;
      if (drag == FormerDrag::SectionRadius) {
        EXPECT_NEAR(p.x, 10.0 + 20.0, 1e-12);
      }
    } else {
      EXPECT_EQ(f.OffsetYPuntoRaccordoPerc, 0.0) << kind;
      EXPECT_TRUE(readout.empty()) << kind;
    }
    f.OffsetYPuntoRaccordoPerc = before.OffsetYPuntoRaccordoPerc;
    EXPECT_EQ(f.SlantAngle, before.SlantAngle) << kind;
    for (int k = 0; k < 4; ++k) EXPECT_EQ(f.m_RaggioPerc[k], before.m_RaggioPerc[k]) << kind;
    EXPECT_EQ(f.m_UpperSpline.GetAt(1)->m_ptAbs.x, 5.0) << kind;
  }
}

TEST(FormerHandlesTest, ReadOutsInInchesAndWithTheFormerNumber) {
  COrdinata f;
  MakeFormer(f);
  wizard::SHandleFrame frame = Frame();
  CPoint2D p(354.0, 50.0);  // 254 mm = 10 in
  EXPECT_EQ(wizard::ApplyFormerDrag(f, FormerDrag::Station, -1, -1, frame, p, true),
            "Position = 10.00 in - 25.4%");
  EXPECT_EQ(wizard::PlacementReadout(2, "Position = 1.00 mm - 0.1%"), "Former #3: Position = 1.00 mm - 0.1%");
  // A null length gives a null fraction, not a division by zero.
  frame.length = 0.0;
  wizard::ApplyFormerDrag(f, FormerDrag::Station, -1, -1, frame, p, false);
  EXPECT_EQ(f.PosPerc, 0.0);
}

}  // namespace
