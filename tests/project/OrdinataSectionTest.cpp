// Former sections: half ellipses and their degenerate forms, the rounded trapezoid, the region and
// the self-crossing check of custom sections.
#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

#include "drawing/geometry/CurveSample.h"
#include "drawing/geometry/EntityConstruct.h"
#include "drawing/model/EntityData.h"
#include "drawing/model/EntityKinds.h"
#include "project/Ordinata.h"
#include "support/ProjectTestSupport.h"

namespace {

using FormerSections = ProjectTest;

COrdinata& Former(CProgetto& p, int kind, double top, double bottom, double w, double widest) {
  p.m_Ordinate.RemoveAll();
  COrdinata& f = *p.m_Ordinate.AddNew();
  f.TipoOrdinata = kind;
  f.m_dTopY = top;
  f.m_dBottomY = bottom;
  f.m_dHeight = top - bottom;
  f.m_dHalfWidth = w;
  f.m_dWidestY = widest;
  f.ComputeCorners();
  return f;
}

void ExpectExtents(const CCadEntity& e, double left, double right, double bottom, double top, double tol) {
  const CExtents2D x = e.GetExtents();
  EXPECT_NEAR(x.left, left, tol);
  EXPECT_NEAR(x.right, right, tol);
  EXPECT_NEAR(x.bottom, bottom, tol);
  EXPECT_NEAR(x.top, top, tol);
}

}  // namespace

TEST_F(FormerSections, EllipticSectionsAndTheirDegenerateForms) {
  CProgetto p(1, "");
  {
    COrdinata& f = Former(p, kFormerElliptic, 80, -20, 40, 30);
    EXPECT_EQ(f.BuildSection(), 1);
    ExpectExtents(f.m_Section, -40, 40, -20, 80, 1e-6);
    ExpectExtents(f.m_UpperPart, -40, 40, 30, 80, 1e-6);
    ExpectExtents(f.m_LowerPart, -40, 40, -20, 30, 1e-6);
    EXPECT_EQ(f.m_Region.GetType(), KIND_REGION);
    CPoint2D a, b;
    ASSERT_TRUE(f.m_UpperPart.GetEndPointPt(0, &a) && f.m_UpperPart.GetEndPointPt(1, &b));
    EXPECT_NEAR(a.x, 40, 1e-9);
    EXPECT_NEAR(b.x, -40, 1e-9);
    EXPECT_EQ(f.m_RightWidest.GetType(), KIND_POINT);
    ASSERT_TRUE(f.m_RightWidest.GetEndPointPt(0, &a));
    EXPECT_NEAR(a.x, 40.0, 1e-9);
    EXPECT_NEAR(a.y, 30.0, 1e-9);
    EXPECT_EQ(g_dDrawingTolerance, 0.02);
  }
  {
    // Widest point at the top: a flat upper part from right to left.
    COrdinata& f = Former(p, kFormerElliptic, 80, -20, 40, 80);
    f.BuildSection();
    EXPECT_EQ(f.m_UpperPart.GetType(), KIND_LINE);
    CPoint2D a, b;
    ASSERT_TRUE(f.m_UpperPart.GetEndPointPt(0, &a) && f.m_UpperPart.GetEndPointPt(1, &b));
    EXPECT_EQ(std::tuple(a.x, a.y, b.x, b.y), std::tuple(40.0, 80.0, -40.0, 80.0));
  }
  {
    // Null width and height: five points at the widest point, no region.
    COrdinata& f = Former(p, kFormerElliptic, 0, 0, 0, 0);
    f.m_dWidestY = 12;
    f.BuildSection();
    for (const CCadEntity* e :
         {&f.m_Section, &f.m_UpperPart, &f.m_LowerPart, &f.m_RightWidest, &f.m_LeftWidest}) {
      CPoint2D a;
      EXPECT_EQ(e->GetType(), KIND_POINT);
      ASSERT_TRUE(e->GetEndPointPt(0, &a));
      EXPECT_EQ(std::pair(a.x, a.y), std::pair(0.0, 12.0));
    }
    EXPECT_EQ(f.m_Region.GetType(), 0);
  }
}

TEST_F(FormerSections, QuadrilateralSectionsAndTheSelfCrossingCheck) {
  CProgetto p(1, "");
  COrdinata& f = Former(p, kFormerQuadrilateral, 100, 0, 50, 0);
  EXPECT_EQ(f.BuildSection(), 1);
  EXPECT_EQ(f.m_Section.GetType(), KIND_SMART_SHAPE);
  ExpectExtents(f.m_Section, -50, 50, 0, 100, 1e-9);
  EXPECT_EQ(f.m_Region.GetType(), KIND_REGION);
  // The widest pieces are the straight sides.
  ExpectExtents(f.m_RightWidest, 50, 50, 0, 100, 1e-9);
  ExpectExtents(f.m_LeftWidest, -50, -50, 0, 100, 1e-9);
  ExpectExtents(f.m_UpperPart, -50, 50, 100, 100, 1e-9);
  EXPECT_EQ(f.IsSectionSimple(), 1);
  EXPECT_EQ(f.CheckSelfIntersection(p, 0), 1);

  // Custom upper corners cut wider than the top: the two cuts cross.
  f.TipoRound0 = kRoundCustom;
  f.m_dRaggioMM[0] = 80;
  f.m_dRaggioMM[1] = 30;
  f.BuildSection();
  EXPECT_EQ(f.IsSectionSimple(), 0);
  EXPECT_EQ(f.CheckSelfIntersection(p, 0), 0);
  EXPECT_EQ(f.m_bError, 1);
  EXPECT_EQ(f.m_strMessages, "The shape of this Former is autointersecting! - Please fix the problem ");

  // The same sizes with fillets are not checked.
  f.TipoRound0 = kRoundFillet;
  f.m_bError = 0;
  EXPECT_EQ(f.CheckSelfIntersection(p, 0), 1);

  f.PosPerc = 0.3;
  EXPECT_DOUBLE_EQ(f.GetBlendFactor(0.2, 0.6), 0.25);
  EXPECT_EQ(f.GetBlendFactor(0.3, 0.3), 0.5);

  p.m_Ordinate.AddNew();
  EXPECT_EQ(p.m_Ordinate.ValidateAll(true), 1);
  EXPECT_EQ(p.m_Ordinate.GetAt(1)->m_Section.GetType(), KIND_SMART_SHAPE);
}

namespace {

std::vector<int> Kinds(const CCustomSpline& s) {
  std::vector<int> out;
  for (int i = 0; i < s.GetSize(); ++i) out.push_back(s.GetAt(i)->m_nTipoPunto);
  return out;
}

void ExpectAbs(const CSplinePoint* p, double x, double y, double tol = 1e-9) {
  ASSERT_NE(p, nullptr);
  EXPECT_NEAR(p->m_ptAbs.x, x, tol);
  EXPECT_NEAR(p->m_ptAbs.y, y, tol);
}

// Top 100, bottom 0, W 50; upper roundings 20 x 30, lower 20 x 10, in millimetres.
COrdinata& Rounded(CProgetto& p, int upperKind, int lowerKind) {
  COrdinata& f = Former(p, kFormerQuadrilateral, 100, 0, 50, 0);
  const double mm[4] = {20, 30, 20, 10};
  for (int k = 0; k < 4; ++k) f.m_dRaggioMM[k] = mm[k];
  f.TipoRound0 = upperKind;
  f.TipoRound1 = lowerKind;
  return f;
}

}  // namespace

TEST_F(FormerSections, CustomSplinesMadeFromThePresentShape) {
  CProgetto p(1, "");
  {
    // Fillet corners: a curve from the side to the top (upper) and from the bottom to the side.
    COrdinata& f = Rounded(p, kRoundFillet, kRoundFillet);
    ASSERT_EQ(f.MakeUpperSplineFromShape(3), 1);
    ASSERT_EQ(f.MakeLowerSplineFromShape(3), 1);
    EXPECT_EQ(Kinds(f.m_UpperSpline), (std::vector<int>{1, 2, 2, 2, 1}));
    ExpectAbs(f.m_UpperSpline.GetAt(0), 50, 70);
    ExpectAbs(f.m_UpperSpline.GetAt(4), 30, 100);
    ExpectAbs(f.m_LowerSpline.GetAt(0), 30, 0);
    ExpectAbs(f.m_LowerSpline.GetAt(4), 50, 10);
    // A fillet bulges out of the diagonal of its box.
    EXPECT_GT(f.m_UpperSpline.GetAt(2)->m_ptNorm.y, f.m_UpperSpline.GetAt(2)->m_ptNorm.x + 0.1);
    EXPECT_EQ(std::tuple(f.m_UpperSpline.m_nTag, f.m_LowerSpline.m_nTag), std::tuple(1, 0));
  }
  {
    // A custom corner counts as chamfer: the plain points lie on the diagonal.
    COrdinata& f = Rounded(p, kRoundCustom, kRoundChamfer);
    ASSERT_EQ(f.MakeUpperSplineFromShape(3), 1);
    for (int i = 0; i < 5; ++i) {
      EXPECT_NEAR(f.m_UpperSpline.GetAt(i)->m_ptNorm.x, i / 4.0, 1e-9) << i;
      EXPECT_NEAR(f.m_UpperSpline.GetAt(i)->m_ptNorm.y, i / 4.0, 1e-9) << i;
    }
  }
  {
    // Null upper roundings: the normalised diagonal itself.
    COrdinata& f = Former(p, kFormerQuadrilateral, 100, 0, 50, 0);
    ASSERT_EQ(f.MakeUpperSplineFromShape(2), 1);
    EXPECT_EQ(Kinds(f.m_UpperSpline), (std::vector<int>{1, 2, 2, 1}));
    ExpectAbs(f.m_UpperSpline.GetAt(0), 0, 0);
    ExpectAbs(f.m_UpperSpline.GetAt(1), 1.0 / 3.0, 1.0 / 3.0);
    ExpectAbs(f.m_UpperSpline.GetAt(3), 1, 1);
    // Without corners there is no smart shape to follow: 0, spline unchanged.
    f.m_Corners.RemoveAll();
    EXPECT_EQ(f.MakeUpperSplineFromShape(5), 0);
    EXPECT_EQ(f.m_UpperSpline.GetSize(), 4);
  }
  {
    // Elliptic: quarter ellipses about the widest point (centre (0, 30), radii 40, 50 and 50).
    COrdinata& f = Former(p, kFormerElliptic, 80, -20, 40, 30);
    ASSERT_EQ(f.MakeUpperSplineFromShape(4), 1);
    ASSERT_EQ(f.MakeLowerSplineFromShape(4), 1);
    ExpectAbs(f.m_UpperSpline.GetAt(0), 40, 30, 1e-6);
    ExpectAbs(f.m_UpperSpline.GetAt(5), 0, 80, 1e-6);
    ExpectAbs(f.m_LowerSpline.GetAt(0), 0, -20, 1e-6);
    ExpectAbs(f.m_LowerSpline.GetAt(5), 40, 30, 1e-6);
    for (int i = 1; i < 5; ++i) {
      const CPoint2D u = f.m_UpperSpline.GetAt(i)->m_ptAbs;
      EXPECT_NEAR(std::hypot(u.x / 40, (u.y - 30) / 50), 1.0, 0.002) << i;
      EXPECT_GT(u.x, 0);
    }
    // Widest point at the top: the flat line from the side to the axis.
    COrdinata& flat = Former(p, kFormerElliptic, 80, -20, 40, 80);
    ASSERT_EQ(flat.MakeUpperSplineFromShape(1), 1);
    ExpectAbs(flat.m_UpperSpline.GetAt(1), 20, 80);
    EXPECT_EQ(flat.m_UpperSpline.GetAt(1)->m_ptNorm.y, 0.0);
  }
}

TEST_F(FormerSections, CustomCornersFollowTheirSplinesAndStandOnTheSection) {
  CProgetto p(1, "");
  COrdinata& fillet = Rounded(p, kRoundFillet, kRoundFillet);
  fillet.BuildSection();
  const CExtents2D expected = fillet.m_UpperPart.GetExtents();
  CCadEntity filletUpper;
  filletUpper.CopyFrom(fillet.m_UpperPart);

  COrdinata& f = Rounded(p, kRoundFillet, kRoundFillet);
  ASSERT_EQ(f.MakeUpperSplineFromShape(5), 1);
  ASSERT_EQ(f.MakeLowerSplineFromShape(5), 1);
  f.TipoRound0 = f.TipoRound1 = kRoundCustom;
  f.BuildSection();
  // The spline made from the fillet draws the fillet again, not a straight cut.
  ExpectExtents(f.m_UpperPart, expected.left, expected.right, expected.bottom, expected.top, 1e-6);
  CPoint2D mid;
  ASSERT_TRUE(PointAtX(filletUpper, 45, &mid));
  CPoint2D got;
  ASSERT_TRUE(PointAtX(f.m_UpperPart, 45, &got));
  EXPECT_NEAR(got.y, mid.y, 0.1);
  EXPECT_GT(got.y, 70 + 30 * 5.0 / 20.0 + 1.0) << "above the straight cut";
  // The upper spline stands on the upper left corner, first point on the side; the lower one on
  // the lower right corner, first point on the bottom.
  ExpectAbs(f.m_UpperSpline.GetAt(0), -50, 70);
  ExpectAbs(f.m_UpperSpline.GetLast(), -30, 100);
  ExpectAbs(f.m_LowerSpline.GetAt(0), 30, 0);
  ExpectAbs(f.m_LowerSpline.GetLast(), 50, 10);
  EXPECT_EQ(f.CheckSelfIntersection(p, 0), 1);
}

TEST_F(FormerSections, PresetFiveMakesFullCustomRoundings) {
  CProgetto p(1, "");
  p.LunghezzaMM = 1000;
  const auto line = [](CRBKCurves& d, double y) {
    MakeLine(*d.AddNew(nullptr), CPoint2D(0, y), CPoint2D(1000, y));
  };
  line(p.m_SideUpper, 60);
  line(p.m_SideLower, -20);
  line(p.m_TopRight, 30);
  p.m_Ordinate.RemoveAll();
  COrdinata& f = *p.m_Ordinate.AddNew();
  f.PosPerc = 0.5;
  f.ApplyInitialShape(p, 5, 0);
  EXPECT_EQ(f.m_dHeight, 80.0);
  EXPECT_EQ(std::tuple(f.m_dRaggioMM[0], f.m_dRaggioMM[1], f.m_dRaggioMM[2], f.m_dRaggioMM[3]),
            std::tuple(30.0, 40.0, 30.0, 40.0));
  EXPECT_EQ(std::tuple(f.m_RaggioPerc[0], f.m_RaggioPerc[1], f.m_RaggioPerc[2], f.m_RaggioPerc[3]),
            std::tuple(1.0, 0.5, 1.0, 0.5));
  EXPECT_EQ(std::tuple(f.TipoRound0, f.TipoRound1), std::tuple(kRoundCustom, kRoundCustom));
  EXPECT_EQ(Kinds(f.m_UpperSpline), (std::vector<int>{1, 2, 2, 2, 1}));
  EXPECT_EQ(Kinds(f.m_LowerSpline), (std::vector<int>{1, 2, 2, 2, 1}));
  // From the side at mid height over the whole quarter to the top on the axis.
  ExpectAbs(f.m_UpperSpline.GetAt(0), 30, 20);
  ExpectAbs(f.m_UpperSpline.GetAt(4), 0, 60);
  EXPECT_TRUE(m_messages.messages.empty());
}

TEST_F(FormerSections, BlendingCustomSplinesOfTheNeighbours) {
  CProgetto p(1, "");
  COrdinata a, b, d;
  const auto shape = [](COrdinata& f, double pos, double top, double w) {
    f.PosPerc = pos;
    f.m_dTopY = top;
    f.m_dHeight = top;
    f.m_dHalfWidth = w;
    f.m_dRaggioMM[0] = w / 2;
    f.m_dRaggioMM[1] = top / 3;
    f.ComputeCorners();
  };
  shape(a, 0.2, 100, 50);
  shape(b, 0.6, 80, 40);
  d.PosPerc = 0.3;
  // a: a chamfer as a 7-point custom spline; b: a fillet.
  a.TipoRound0 = kRoundChamfer;
  ASSERT_EQ(a.MakeUpperSplineFromShape(5), 1);
  a.TipoRound0 = kRoundCustom;
  COrdinata bShape;
  bShape.CopyFrom(b);
  ASSERT_EQ(bShape.MakeUpperSplineFromShape(5), 1);

  d.BlendCustomSplines(a, b);
  EXPECT_EQ(d.TipoRound0, kRoundCustom);
  EXPECT_EQ(d.TipoRound1, kRoundFillet) << "no lower custom spline on either side";
  ASSERT_EQ(Kinds(d.m_UpperSpline), (std::vector<int>{1, 2, 2, 2, 2, 2, 1}));
  for (int i = 0; i < 7; ++i) {
    const CPoint2D pa = a.m_UpperSpline.GetAt(i)->m_ptNorm, pb = bShape.m_UpperSpline.GetAt(i)->m_ptNorm;
    EXPECT_NEAR(d.m_UpperSpline.GetAt(i)->m_ptNorm.y, pa.y + 0.25 * (pb.y - pa.y), 1e-12) << i;
  }
  EXPECT_EQ(b.m_UpperSpline.GetSize(), 0) << "the neighbours are left as they were";

  // Only b custom: a's shape stands in; an elliptic neighbour never counts as custom.
  std::swap(a.TipoRound0, b.TipoRound0);
  b.m_UpperSpline.Copy(a.m_UpperSpline);
  d.TipoRound0 = kRoundFillet;
  d.BlendUpperSpline(a, b);
  EXPECT_EQ(d.TipoRound0, kRoundCustom);
  EXPECT_EQ(d.m_UpperSpline.GetSize(), 7);
  b.TipoOrdinata = kFormerElliptic;
  d.TipoRound0 = kRoundFillet;
  d.BlendUpperSpline(a, b);
  EXPECT_EQ(d.TipoRound0, kRoundFillet);
}
