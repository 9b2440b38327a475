// Scaling one entity by separate X and Y factors: circles and arcs under equal and unequal
// magnitudes, and texts re-fitted to their scaled frame.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityData.h"
#include "drawing/model/TextStyle.h"
#include "kernel/GkEdge.h"
#include "support/TextFixture.h"

namespace {

constexpr double kPi = std::numbers::pi;

class EntityScaleXY : public TextTest {};

// Only the size of the factors matters: 2 and -2 mirror the circle but keep it round, while 2 and
// 1 turn radius 5 into semi-axes 10 and 5. A circle and an ellipse store their radii differently,
// so each kind is read through its own kernel call.
TEST_F(EntityScaleXY, CircleStaysACircleOnlyWhenTheMagnitudesAgree) {
  struct Case {
    double sx, sy;
    int16_t kind;
    double a, b;
  };
  const Case cases[] = {
      {2, 2, KIND_CIRCLE, 10, 10}, {2, -2, KIND_CIRCLE, 10, 10}, {2, 1, KIND_ELLIPSE, 10, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.sx << ", " << c.sy);
    CCadEntity circle;
    circle.SetCircle(1, 1, 5);
    ASSERT_TRUE(circle.ScaleXY(CPoint2D(0, 0), c.sx, c.sy, nullptr));
    EXPECT_EQ(circle.m_nKind, c.kind);
    GkPoint centre;
    double a = 0.0, b = 0.0, phi = 0.0;
    if (c.kind == KIND_CIRCLE) {
      ASSERT_TRUE(GkArcGetData(circle.GetPath(1), &centre, &a, nullptr, nullptr, nullptr));
      b = a;
    } else {
      ASSERT_TRUE(GkNurbsGetControlPoint(circle.GetPath(1), &centre, &a, &b, &phi));
      // An ellipse turned by half a turn is the same ellipse, so a tilt of 0 or of pi is accepted.
      EXPECT_NEAR(std::remainder(phi, kPi), 0.0, 1e-9);
    }
    // Scaling about the origin takes the centre (1, 1) to (sx, sy), which shows that the position
    // is scaled along with the radii.
    EXPECT_NEAR(centre.x, c.sx, 1e-9);
    EXPECT_NEAR(centre.y, c.sy, 1e-9);
    EXPECT_NEAR(a, c.a, 1e-9);
    EXPECT_NEAR(b, c.b, 1e-9);
  }
}

// The arc runs from (3, 0) to (0, 3). A factor of -2 sends those ends to (-6, 0) and (0, 3), which
// would run clockwise, so the ends must swap to keep the stored arc counter-clockwise.
TEST_F(EntityScaleXY, QuarterArcBecomesACounterClockwiseEllipticalArc) {
  for (double sx : {2.0, -2.0}) {
    SCOPED_TRACE(sx);
    CCadEntity arc;
    arc.SetArcFromAngles(0, 0, 3, 0.0, kPi / 2);
    arc.m_nKind = KIND_ARC;
    ASSERT_TRUE(arc.ScaleXY(CPoint2D(0, 0), sx, 1.0, nullptr));
    ASSERT_EQ(arc.m_nKind, KIND_ELLIPTICAL_ARC);
    const CEllipticalArcData* data = arc.GetEllipticalArcData();
    ASSERT_NE(data, nullptr);
    // A quarter of the ellipse 6 x 3, counter-clockwise from its start to its end.
    EXPECT_NEAR(data->m_dEnd - data->m_dStart, kPi / 2, 1e-9);
    GkPoint c;
    double a = 0.0, b = 0.0, phi = 0.0;
    ASSERT_TRUE(GkNurbsGetControlPoint(arc.GetPath(1), &c, &a, &b, &phi));
    // Turns an ellipse parameter into a point, applying the tilt. Comparing points rather than
    // parameters lets the test hold whether the kernel reports the tilt as 0 or as pi.
    const auto at = [&](double u) {
      const double x = a * std::cos(u), y = b * std::sin(u);
      return CPoint2D(c.x + std::cos(phi) * x - std::sin(phi) * y,
                      c.y + std::sin(phi) * x + std::cos(phi) * y);
    };
    const CPoint2D s = at(data->m_dStart), e = at(data->m_dEnd);
    const CPoint2D expectStart = sx > 0 ? CPoint2D(6, 0) : CPoint2D(0, 3);
    const CPoint2D expectEnd = sx > 0 ? CPoint2D(0, 3) : CPoint2D(-6, 0);
    EXPECT_NEAR(s.x, expectStart.x, 1e-9);
    EXPECT_NEAR(s.y, expectStart.y, 1e-9);
    EXPECT_NEAR(e.x, expectEnd.x, 1e-9);
    EXPECT_NEAR(e.y, expectEnd.y, 1e-9);
  }
}

CTextStyle Notes() {
  CTextStyle style;
  style.m_strName = "Notes";
  return style;
}

// Mirroring in X turns the 45 degree direction to 135 degrees. The text is stored half a turn
// back, at -45 degrees, with the backwards flag making up the difference. Its up direction still
// fits that angle, so neither the upside-down flag nor any slant is needed.
TEST_F(EntityScaleXY, TextTurnedPastTheVerticalReadsBackwards) {
  CCadEntity text;
  text.SetText("Scale", CPoint2D(2, 2), kPi / 4, 0.0, 5.0, 2, Notes());
  const double w = text.GetTextData()->m_dWidth;
  ASSERT_TRUE(text.ScaleXY(CPoint2D(0, 0), -1.0, 1.0, nullptr));
  const CTextData* data = text.GetTextData();
  EXPECT_NEAR(data->m_dAngle, -kPi / 4, 1e-9);
  EXPECT_EQ(data->m_Style.m_bBackwards, 1);
  EXPECT_EQ(data->m_Style.m_bUpsideDown, 0);
  EXPECT_NEAR(data->m_Style.m_fObliqueAngle, 0.0, 1e-6);
  EXPECT_NEAR(data->m_Style.m_fHeight, 5.0, 1e-5);
  // The factors have size 1, so height and width must survive the mirroring; only the insertion
  // point changes sign in x.
  EXPECT_NEAR(data->m_dWidth, w, 1e-5);
  EXPECT_NEAR(data->m_ptInsert.x, -2.0, 1e-12);
  EXPECT_NEAR(data->m_ptInsert.y, 2.0, 1e-12);
  EXPECT_TRUE(text.IsModified());
}

TEST_F(EntityScaleXY, HorizontalTextDoubledAlongXByAlignmentCode) {
  struct Case {
    int align;
    double height, widthFactor;
  };
  // Code 0 fits by height, code 6 keeps both, the other codes widen through the width factor.
  const Case cases[] = {{0, 10.0, 1.0}, {6, 5.0, 1.0}, {2, 5.0, 2.0}, {4, 5.0, 2.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.align);
    // Measures the text's natural width first. Passing that width to the second text makes it
    // start unstretched whatever its alignment code, so a changed height or width factor comes
    // from the scaling alone.
    CCadEntity natural;
    natural.SetText("Scale", CPoint2D(0, 0), 0.0, 0.0, 5.0, 2, Notes());
    const double w = natural.GetTextData()->m_dWidth;
    ASSERT_GT(w, 0.0);
    CCadEntity text;
    text.SetText("Scale", CPoint2D(1, 1), 0.0, w, 5.0, c.align, Notes());
    ASSERT_TRUE(text.ScaleXY(CPoint2D(0, 0), 2.0, 1.0, nullptr));
    const CTextData* data = text.GetTextData();
    EXPECT_NEAR(data->m_dAngle, 0.0, 1e-12);
    // The frame doubles for every code, and the codes differ in what fills it. With code 0 the
    // height goes from 5 to 10 at factor 1, with 2 and 4 the factor becomes 2 at height 5, and
    // with 6 neither changes.
    EXPECT_NEAR(data->m_dWidth, 2.0 * w, 1e-4);
    EXPECT_NEAR(data->m_Style.m_fHeight, c.height, 1e-4);
    EXPECT_NEAR(data->m_Style.m_fWidthFactor, c.widthFactor, 1e-5);
    EXPECT_EQ(data->m_Style.m_bBackwards, 0);
    EXPECT_NEAR(data->m_ptInsert.x, 2.0, 1e-12);
  }
}

}  // namespace
