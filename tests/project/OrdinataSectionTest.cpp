// Former sections: half ellipses and their degenerate forms, the rounded trapezoid, the region and
// the self-crossing check of custom sections.
#include "ProjectTestSupport.h"
#include "cad/model/EntityData.h"
#include "cad/model/EntityKinds.h"
#include "project/Ordinata.h"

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
