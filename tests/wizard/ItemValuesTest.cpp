// The values behind the canopy slot and STL element dialogs: a new slot's corners, the limits of
// the slot's fields and its list cells, the placement steps, absolute values and scaling, and the
// mirror question.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "ItemTestSupport.h"
#include "drawing/geometry/EntityConstruct.h"
#include "mesh/StlFile.h"
#include "shell/IniFile.h"
#include "shell/RasterUnit.h"
#include "shell/Transform3D.h"
#include "support/MeshTestSupport.h"
#include "support/ProjectTestSupport.h"
#include "wizard/ItemValues.h"

namespace {

using ItemValues = ProjectTest;

void Line(CRBKCurves& d, double x1, double y1, double x2, double y2) {
  d.RemoveAll();
  MakeLine(*d.AddNew(nullptr), CPoint2D(x1, y1), CPoint2D(x2, y2), KIND_LINE);
}

using testsupport::UnitsScope;

// A box solid from (x0, y0, z0) to (x1, y1, z1).
CStlFile Box(double x0, double y0, double z0, double x1, double y1, double z1) {
  CStlFile stl;
  meshtest::AddBox(stl.GetSolids().AddNew().triangles, x0, x1, y0, y1, z0, z1);
  return stl;
}

}  // namespace

TEST_F(ItemValues, NewCanopySlotCornersFromTheOutlinesOrTheFormers) {
  CProgetto p(1, "");
  p.LunghezzaMM = 1000.0;
  Line(p.m_SideUpper, 0, 100, 1000, 100);
  Line(p.m_SideLower, 0, -50, 1000, -50);
  CCanopySlot slot;
  SetNewCanopySlotDefaults(p, slot);
  EXPECT_EQ(slot.Nome, "New Canopy Slot");
  EXPECT_DOUBLE_EQ(slot.PFrontMM.x, 80.0);
  EXPECT_DOUBLE_EQ(slot.PRearMM.x, 220.0);
  // mid 25, up - low 150.
  EXPECT_NEAR(slot.PFrontMM.y, 25.0 + 150.0 / 15.0, 1e-9);
  EXPECT_NEAR(slot.PRearMM.y, 25.0 + 15.0, 1e-9);

  // Without a lower outline the formers stand in, and without any former the corners go on the
  // axis.
  p.m_SideLower.RemoveAll();
  double yFront = 0, yRear = 0;
  GetDefaultCornerHeights(p, 80.0, 220.0, yFront, yRear);
  EXPECT_EQ(std::tuple(yFront, yRear), std::tuple(0.0, 0.0));
}

TEST_F(ItemValues, NewCanopySlotOnTheSampleFallsBackToTheFormerHeights) {
  CProgetto p(0, UnpackSampleProject());
  ASSERT_EQ(p.BuildModelUpToStage(0), 1);
  p.m_SideUpper.RemoveAll();
  double minY = 0, maxY = 0;
  p.GetFormersHeightRange(minY, maxY);
  ASSERT_LT(minY, maxY);
  CCanopySlot slot;
  SetNewCanopySlotDefaults(p, slot);
  EXPECT_NEAR(slot.PFrontMM.y, (minY + maxY) * 0.5 + (maxY - minY) * 0.06666666666666667, 1e-9);
  EXPECT_NEAR(slot.PRearMM.y, (minY + maxY) * 0.5 + (maxY - minY) * 0.1, 1e-9);
}

TEST_F(ItemValues, CanopySlotLimits) {
  // angle in, angle out (degrees); thickness in, out; border in, out (mm).
  const std::tuple<double, double, double, double, double, double> cases[] = {
      {95, 80, 0.1, 0.2, 0.5, 1.0},         {-95, -80, 0.2, 0.2, 1.0, 1.0}, {80, 80, 0.0, 0.2, -3.0, 1.0},
      {12.5, 12.5, 0.25, 0.25, 1.01, 1.01}, {-80, -80, 1.5, 1.5, 5.0, 5.0},
  };
  for (const auto& [angle, angleOut, t, tOut, b, bOut] : cases) {
    CCanopySlot slot;
    slot.AngleFront = slot.AngleRear = angle * kDegToRad;
    slot.ThicknessMM = t;
    slot.BorderSizeMM = b;
    LimitCanopySlotValues(slot);
    EXPECT_NEAR(slot.AngleFront * kRadToDeg, angleOut, 1e-9) << angle;
    EXPECT_NEAR(slot.AngleRear * kRadToDeg, angleOut, 1e-9) << angle;
    EXPECT_EQ(slot.ThicknessMM, tOut) << t;
    EXPECT_EQ(slot.BorderSizeMM, bOut) << b;
  }
}

TEST_F(ItemValues, CanopySizeCellsInEitherUnit) {
  {
    UnitsScope mm(0);
    EXPECT_EQ(FormatCanopySizeCell(1, 1.5), "1.50 mm");
    EXPECT_EQ(FormatCanopySizeCell(0, 1.5), "");
  }
  UnitsScope inches(1);
  EXPECT_EQ(FormatCanopySizeCell(1, 1.5), "0.059 in");
  EXPECT_EQ(FormatCanopySizeCell(1, 5.0), "0.197 in");
}

TEST_F(ItemValues, StepButtonsMoveAndTurnByTheirFactors) {
  EXPECT_EQ(GetDefaultPositionStep(false), 1.0);
  EXPECT_EQ(GetDefaultPositionStep(true), 0.254);
  const int move[] = {-25, -5, -1, 1, 5, 25}, turn[] = {-36, -6, -1, 1, 6, 36};
  for (int b = STEP_BACK_3; b <= STEP_FORWARD_3; ++b) {
    EXPECT_EQ(GetMoveFactor(b), move[b]);
    EXPECT_EQ(GetRotateFactor(b), turn[b]);
  }
  EXPECT_EQ(GetMoveFactor(6), 0);

  CTransform3D t;
  MovePlacementByStep(t, 0, 1.0, STEP_FORWARD_3, 0);
  CPlacementValues v = DecomposePlacement(t);
  EXPECT_EQ(std::tuple(v.x, v.y, v.z), std::tuple(25.0, 0.0, 0.0));
  MovePlacementByStep(t, 2, 0.254, STEP_FORWARD_1, 0);
  EXPECT_NEAR(DecomposePlacement(t).z, 0.254, 1e-12);

  // "<<" on the Y row: -15 degrees about the y axis through the current position.
  RotatePlacementByStep(t, 1, 2.5, STEP_BACK_2, 0);
  v = DecomposePlacement(t);
  EXPECT_NEAR(v.x, 25.0, 1e-9);
  EXPECT_NEAR(v.z, 0.254, 1e-9);
  EXPECT_NEAR(v.angleY * kRadToDeg, -15.0, 1e-9);
  EXPECT_NEAR(v.angleX, 0.0, 1e-12);
  // ">>>" turns 90 degrees; with "before" about the origin the element's own frame turns first,
  // so the position stays where it was.
  CTransform3D u;
  u.Translate(10, 0, 0, 0);
  RotatePlacementByStep(u, 2, 2.5, STEP_FORWARD_3, 1);
  v = DecomposePlacement(u);
  EXPECT_NEAR(v.angleZ * kRadToDeg, 90.0, 1e-9);
  EXPECT_NEAR(v.x, 10.0, 1e-9);
  // Without "before" about the current position: the same, the position again unchanged; a
  // rotation after the placement about the origin would have moved it to (0, 10).
  CTransform3D w;
  w.Translate(10, 0, 0, 0);
  RotatePlacementByStep(w, 2, 2.5, STEP_FORWARD_3, 0);
  EXPECT_NEAR(DecomposePlacement(w).x, 10.0, 1e-9);
  EXPECT_NEAR(DecomposePlacement(w).y, 0.0, 1e-9);
}

TEST_F(ItemValues, AbsoluteValuesReplaceTheCurrentOnes) {
  CTransform3D t;
  t.Translate(10, 20, 30, 0);
  SetPlacementPosition(t, 0, 35.0);
  SetPlacementAngle(t, 0, 30.0);
  SetPlacementAngle(t, 0, 45.0);
  const CPlacementValues v = DecomposePlacement(t);
  EXPECT_NEAR(v.x, 35.0, 1e-9);
  EXPECT_NEAR(v.y, 20.0, 1e-9);
  EXPECT_NEAR(v.z, 30.0, 1e-9);
  EXPECT_NEAR(v.angleX * kRadToDeg, 45.0, 1e-9);
}

TEST_F(ItemValues, ScalingTakesTheRowOrXForAllAndRefusesTinyFactors) {
  const double factors[3] = {2.0, 3.0, 4.0};
  CTransform3D uniform;
  ASSERT_TRUE(ScalePlacement(uniform, 2, factors, 1, 0));
  EXPECT_EQ(std::tuple(uniform.m[0][0], uniform.m[1][1], uniform.m[2][2]), std::tuple(2.0, 2.0, 2.0));
  CTransform3D single;
  ASSERT_TRUE(ScalePlacement(single, 1, factors, 0, 0));
  EXPECT_EQ(std::tuple(single.m[0][0], single.m[1][1], single.m[2][2]), std::tuple(1.0, 3.0, 1.0));
  ASSERT_TRUE(ScalePlacement(single, 1, factors, 0, 0));
  EXPECT_EQ(single.m[1][1], 9.0) << "pressing twice scales twice";

  // About the current position the position stays; "before" scales about the origin first.
  CTransform3D placed;
  placed.Translate(10, 0, 0, 0);
  ASSERT_TRUE(ScalePlacement(placed, 0, factors, 1, 0));
  EXPECT_NEAR(DecomposePlacement(placed).x, 10.0, 1e-12);
  ASSERT_TRUE(ScalePlacement(placed, 0, factors, 1, 1));
  EXPECT_NEAR(DecomposePlacement(placed).x, 10.0, 1e-12);

  // A negative factor counts by its size; zero and factors below 0.001 change nothing.
  const double negative[3] = {-2.0, 1.0, 1.0};
  CTransform3D n;
  ASSERT_TRUE(ScalePlacement(n, 0, negative, 0, 0));
  EXPECT_EQ(n.m[0][0], 2.0);
  for (double f : {0.0, 0.0009, -0.0005, std::nan("")}) {
    const double bad[3] = {f, 1.0, 1.0};
    CTransform3D r;
    EXPECT_FALSE(ScalePlacement(r, 0, bad, 1, 0)) << f;
    EXPECT_EQ(r.m[0][0], 1.0);
  }
  const double least[3] = {0.001, 1.0, 1.0};
  CTransform3D l;
  EXPECT_TRUE(ScalePlacement(l, 0, least, 1, 0));
}

TEST_F(ItemValues, MirrorQuestionOnlyForASymmetricUnshiftedElement) {
  const CStlFile symmetric = Box(0, -10, 0, 20, 10, 5);
  const CStlFile nearly = Box(0, -10, 0, 20, 10.4, 5);
  const CStlFile aside = Box(0, 5, 0, 20, 25, 5);
  CTransform3D identity, shifted, turnedZ, turnedX, slightlyTurned;
  shifted.Translate(0, 0.6, 0, 0);
  turnedZ.RotateZ(0.02, 0);
  turnedX.RotateX(0.5, 0);
  slightlyTurned.RotateY(0.009, 0);
  EXPECT_TRUE(IsMirrorQuestionDue(symmetric, 1, identity));
  EXPECT_TRUE(IsMirrorQuestionDue(nearly, 1, identity));
  EXPECT_TRUE(IsMirrorQuestionDue(symmetric, 1, turnedX)) << "a turn about x keeps it symmetric";
  EXPECT_TRUE(IsMirrorQuestionDue(symmetric, 1, slightlyTurned));
  EXPECT_FALSE(IsMirrorQuestionDue(symmetric, 0, identity));
  EXPECT_FALSE(IsMirrorQuestionDue(aside, 1, identity));
  EXPECT_FALSE(IsMirrorQuestionDue(symmetric, 1, shifted));
  EXPECT_FALSE(IsMirrorQuestionDue(symmetric, 1, turnedZ));
  EXPECT_FALSE(IsMirrorQuestionDue(CStlFile(), 1, identity));
}
