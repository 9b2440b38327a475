// Former sections drawn side by side (fillet, chamfer, custom splines, slanted sides, half
// ellipses) and compared with the reviewed picture tests/data/render/former_sections.png;
// QM_UPDATE_GOLDEN=1 writes the picture instead.
#include <initializer_list>
#include <tuple>

#include "drawing/model/CustomSpline.h"
#include "project/Ordinata.h"
#include "support/GoldenPicture.h"
#include "support/ProjectTestSupport.h"

namespace {

using FormerSectionsPicture = ProjectTest;

// Top 80, bottom -20, half-width 40; upper roundings 20 x 30, lower 15 x 15, in millimetres.
void Shape(COrdinata& f, int kind, int upperRound, int lowerRound, double slant) {
  f.TipoOrdinata = kind;
  f.TipoRound0 = upperRound;
  f.TipoRound1 = lowerRound;
  f.SlantAngle = slant;
  f.m_dTopY = 80;
  f.m_dBottomY = -20;
  f.m_dHeight = 100;
  f.m_dHalfWidth = 40;
  f.m_dWidestY = 30;
  const double mm[4] = {20, 30, 15, 15};
  for (int k = 0; k < 4; ++k) f.m_dRaggioMM[k] = mm[k];
  f.ComputeCorners();
}

// Two spans: a cove from the side inwards, a tangent point, then a bulge onto the top.
void TwoSpanSpline(CCustomSpline& s) {
  s.RemoveAll();
  for (const auto& [kind, x, y, tx, ty] :
       {std::tuple(1, 0.0, 0.0, 0.5, 0.0), std::tuple(2, 0.7, 0.25, 0.0, 0.0),
        std::tuple(1, 0.85, 0.6, 0.0, 0.4), std::tuple(2, 0.9, 0.95, 0.0, 0.0),
        std::tuple(1, 1.0, 1.0, 0.3, 0.0)}) {
    CSplinePoint& p = *s.AddNew();
    p.m_nTipoPunto = kind;
    p.m_ptNorm = CPoint2D(x, y);
    p.m_dTang0XNorm = p.m_dTang1XNorm = tx;
    p.m_dTang0YNorm = p.m_dTang1YNorm = ty;
  }
  s.m_bNormalized = 1;
}

}  // namespace

TEST_F(FormerSectionsPicture, FiveKindsOfSectionMatchTheReviewedPicture) {
  COrdinata formers[5];
  Shape(formers[0], kFormerQuadrilateral, kRoundFillet, kRoundFillet, 0);
  Shape(formers[1], kFormerQuadrilateral, kRoundChamfer, kRoundChamfer, 0);
  Shape(formers[2], kFormerQuadrilateral, kRoundCustom, kRoundFillet, 0);
  TwoSpanSpline(formers[2].m_UpperSpline);
  ASSERT_EQ(formers[2].MakeLowerSplineFromShape(2), 1);
  formers[2].TipoRound1 = kRoundCustom;
  Shape(formers[3], kFormerQuadrilateral, kRoundFillet, kRoundChamfer, 12);
  Shape(formers[4], kFormerElliptic, kRoundFillet, kRoundFillet, 0);

  // Each section outline in black, its upper part over it in red, 110 units apart.
  CRBKCurves drawing;
  for (int i = 0; i < 5; ++i) {
    COrdinata& f = formers[i];
    ASSERT_EQ(f.BuildSection(), 1);
    EXPECT_EQ(f.IsSectionSimple(), 1) << i;
    for (const auto& [part, colour] : {std::pair(&f.m_Section, 7), std::pair(&f.m_UpperPart, 1)}) {
      CCadEntity* e = drawing.AddNew(nullptr);
      e->CopyFrom(*part);
      e->SetColor(static_cast<int16_t>(colour));
      e->Move(60.0 + 110.0 * i, 0.0);
    }
  }
  TestPalette palette;
  CExtents2D window;
  window.Set(0, -30, 560, 90);
  ExpectMatchesGolden(DrawIntoPicture(drawing, palette, 560, 120, 90.0, window), "former_sections");
}
