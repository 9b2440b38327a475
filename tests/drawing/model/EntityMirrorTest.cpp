// Mirroring one entity: the refused axis, curves whose ends change places, and the texts' rule of
// reading mirrored or turned readable under the "MIRRTEXT" option.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityData.h"
#include "drawing/model/TextStyle.h"
#include "kernel/GkEdge.h"
#include "shell/Globals.h"
#include "support/TextFixture.h"

namespace {

// These tests mirror single entities and read back both the stored data and the path built from
// it. Text results also depend on a global option, so the fixture saves it before each test and
// puts it back afterwards, while the tests set it freely. Angles of full ellipses are compared
// modulo pi, because an axis has no direction, whereas arc and text angles are compared exactly
// and so also pin the range they are stored in.
constexpr double kPi = std::numbers::pi;

class EntityMirror : public TextTest {
 protected:
  void SetUp() override {
    // The base fixture is set up first and torn down last, so the option is saved and restored
    // while the base set-up is in force.
    TextTest::SetUp();
    m_nOldMirrText = g_Options.m_nMirrText;
  }
  void TearDown() override {
    g_Options.m_nMirrText = m_nOldMirrText;
    TextTest::TearDown();
  }

  // A text of height 5 (code 0 fitted to width 30) with its style copy named "Notes".
  static void MakeText(CCadEntity& e, CPoint2D insert, double angle, int align) {
    CTextStyle style;
    style.m_strName = "Notes";
    e.SetText("Mirror", insert, angle, 30.0, 5.0, align, style);
  }

 private:
  int m_nOldMirrText = 0;
};

TEST_F(EntityMirror, AxisShorterThanTheToleranceLeavesTheEntityUnflagged) {
  CCadEntity line;
  line.SetLinePath(0, 0, 10, 0);
  line.m_nKind = KIND_LINE;
  // Clears the flag after building the line, so that the later check sees only what Mirror does.
  line.SetModified(false);
  // This axis is about 0.0141 long and is refused; the one of length 0.02 further down is
  // accepted, so the limit lies between the two.
  EXPECT_FALSE(line.Mirror(CPoint2D(1, 1), CPoint2D(1.01, 1.01)));
  EXPECT_FALSE(line.IsModified());
  CPoint2D a, b;
  ASSERT_TRUE(line.GetEndPointPt(0, &a, line.GetPath(1)) && line.GetEndPointPt(1, &b, line.GetPath(1)));
  EXPECT_NEAR(a.x, 0.0, 1e-12);
  EXPECT_NEAR(b.x, 10.0, 1e-12);

  // Just long enough: the line is reflected about the y axis.
  EXPECT_TRUE(line.Mirror(CPoint2D(0, 0), CPoint2D(0, 0.02)));
  EXPECT_TRUE(line.IsModified());
  EXPECT_EQ(line.m_nKind, KIND_LINE);
  ASSERT_TRUE(line.GetEndPointPt(0, &a, line.GetPath(1)) && line.GetEndPointPt(1, &b, line.GetPath(1)));
  EXPECT_NEAR(a.x, 0.0, 1e-9);
  // The far end goes from 10 to -10 while end 0 stays at the origin: a plain line keeps the order
  // of its ends.
  EXPECT_NEAR(b.x, -10.0, 1e-9);
  EXPECT_NEAR(b.y, 0.0, 1e-9);
}

TEST_F(EntityMirror, PointAngleHelpers) {
  CPoint2D p(3, 1);
  MirrorPointAbout(CPoint2D(0, 0), CPoint2D(1, 1), &p);
  EXPECT_NEAR(p.x, 1.0, 1e-12);
  EXPECT_NEAR(p.y, 3.0, 1e-12);
  double a = 0.3;
  // The axis stands at pi/4, so the angle becomes 2 (pi/4) - 0.3.
  MirrorAngle(CPoint2D(0, 0), CPoint2D(1, 1), &a);
  EXPECT_NEAR(a, kPi / 2 - 0.3, 1e-12);
}

TEST_F(EntityMirror, EllipticalArcKeepsRunningCounterClockwise) {
  CCadEntity arc;
  arc.SetEllipticalArc(0, 0, 4, 2, 0.0, 0.2, 1.0, true, true);
  ASSERT_EQ(arc.m_nKind, KIND_ELLIPTICAL_ARC);
  ASSERT_TRUE(arc.Mirror(CPoint2D(-1, 0), CPoint2D(1, 0)));
  ASSERT_EQ(arc.m_nKind, KIND_ELLIPTICAL_ARC);
  const CEllipticalArcData* data = arc.GetEllipticalArcData();
  ASSERT_NE(data, nullptr);
  // Parameters 0.2 to 1.0 reflect to -1.0 to -0.2 once the ends swap; adding 2 pi gives 5.2832 and
  // 6.0832, still 0.8 apart.
  EXPECT_NEAR(data->m_dStart, 5.283185307179586, 1e-12);
  EXPECT_NEAR(data->m_dEnd, 6.083185307179586, 1e-12);

  // Reflected about a slanted axis through the centre, the ends swap around the reflected axis.
  CCadEntity tilted;
  tilted.SetEllipticalArc(1, 2, 4, 2, 0.3, 0.2, 1.0, true, true);
  ASSERT_TRUE(tilted.Mirror(CPoint2D(1, 2), CPoint2D(1 + std::cos(0.5), 2 + std::sin(0.5))));
  GkPoint c;
  double a = 0.0, b = 0.0, phi = 0.0;
  // Reads centre, half-axes and axis angle from the path itself, so the check covers the geometry
  // and not just the stored record.
  ASSERT_TRUE(GkNurbsGetControlPoint(tilted.GetPath(1), &c, &a, &b, &phi));
  EXPECT_NEAR(c.x, 1.0, 1e-9);
  EXPECT_NEAR(c.y, 2.0, 1e-9);
  EXPECT_NEAR(a, 4.0, 1e-9);
  EXPECT_NEAR(b, 2.0, 1e-9);
  // The axis at 0.5 turns the tilt of 0.3 into 2 (0.5) - 0.3 = 0.7. The remainder accepts a result
  // half a turn away, which is the same ellipse.
  EXPECT_NEAR(std::remainder(phi - 0.7, kPi), 0.0, 1e-9);
  EXPECT_NEAR(tilted.GetEllipticalArcData()->m_dEnd - tilted.GetEllipticalArcData()->m_dStart, 0.8, 1e-9);
}

TEST_F(EntityMirror, EllipseTakesTheReflectedAxisAngle) {
  CCadEntity ellipse;
  ellipse.SetEllipse(2, 1, 5, 3, 0.4);
  // About the y axis the centre (2, 1) goes to (-2, 1) and the tilt 0.4 to pi - 0.4, with both
  // half-axes unchanged.
  ASSERT_TRUE(ellipse.Mirror(CPoint2D(0, 0), CPoint2D(0, 1)));
  GkPoint c;
  double a = 0.0, b = 0.0, phi = 0.0;
  ASSERT_TRUE(GkNurbsGetControlPoint(ellipse.GetPath(1), &c, &a, &b, &phi));
  EXPECT_NEAR(c.x, -2.0, 1e-9);
  EXPECT_NEAR(c.y, 1.0, 1e-9);
  EXPECT_NEAR(a, 5.0, 1e-9);
  EXPECT_NEAR(b, 3.0, 1e-9);
  EXPECT_NEAR(std::remainder(phi - (kPi - 0.4), kPi), 0.0, 1e-9);
}

TEST_F(EntityMirror, TextAboutTheYAxisFollowsTheMirrorTextOption) {
  struct Case {
    int mirrText;
    int align;
    // Given in widths so that the expected positions do not depend on the font. A left-aligned
    // text covering 0 to w reflects onto -w to 0; to read normally there it must start at -w,
    // hence -1.
    double shiftInWidths;  // the insertion point's x in text widths (y stays 0)
    bool backwards;
  };
  // Left class codes move by the width, right class codes against it, centre class codes stay.
  const Case cases[] = {
      {0, 0, -1.0, false}, {0, 2, -1.0, false}, {0, 5, 1.0, false}, {0, 4, 0.0, false},
      {0, 3, 0.0, false},  {1, 0, 0.0, true},   {1, 5, 0.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "MIRRTEXT " << c.mirrText << " align " << c.align);
    g_Options.m_nMirrText = c.mirrText;
    CCadEntity text;
    MakeText(text, CPoint2D(0, 0), 0.0, c.align);
    const double w = text.GetTextData()->m_dWidth;
    // With a zero width each expected shift would be zero and the cases could no longer be told
    // apart.
    ASSERT_GT(w, 0.0);
    ASSERT_TRUE(text.Mirror(CPoint2D(0, -1), CPoint2D(0, 1)));
    const CTextData* data = text.GetTextData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(text.m_nKind, KIND_TEXT);
    // Angle 0 reflects to pi and the half turn makes it 2 pi; the stored value is the full turn,
    // not 0, in both option states.
    EXPECT_NEAR(data->m_dAngle, 2.0 * kPi, 1e-12);
    EXPECT_NEAR(data->m_ptInsert.x, c.shiftInWidths * w, 1e-9);
    EXPECT_NEAR(data->m_ptInsert.y, 0.0, 1e-9);
    EXPECT_EQ(data->m_Style.m_bBackwards, c.backwards ? 1 : 0);
    EXPECT_EQ(data->m_Style.m_bUpsideDown, 0);
    EXPECT_TRUE(text.IsModified());
  }
}

TEST_F(EntityMirror, TextAboutAHorizontalLineTurnsUpsideDownOnlyWhenMirrored) {
  for (int mirrText : {0, 1}) {
    g_Options.m_nMirrText = mirrText;
    CCadEntity text;
    MakeText(text, CPoint2D(3, 4), 0.0, 0);
    ASSERT_TRUE(text.Mirror(CPoint2D(0, 1), CPoint2D(5, 1)));
    const CTextData* data = text.GetTextData();
    EXPECT_NEAR(data->m_dAngle, 0.0, 1e-12);
    EXPECT_NEAR(data->m_ptInsert.x, 3.0, 1e-9);
    // The axis is y = 1, so y = 4 goes to 2 - 4 = -2 under both option values; only the
    // upside-down flag differs.
    EXPECT_NEAR(data->m_ptInsert.y, -2.0, 1e-9);
    EXPECT_EQ(data->m_Style.m_bUpsideDown, mirrText);
    EXPECT_EQ(data->m_Style.m_bBackwards, 0);
    // A second reflection toggles the flag back.
    ASSERT_TRUE(text.Mirror(CPoint2D(0, 1), CPoint2D(5, 1)));
    // Were the flag set rather than toggled, it would still be 1 here in the second pass of the
    // loop.
    EXPECT_EQ(text.GetTextData()->m_Style.m_bUpsideDown, 0);
    EXPECT_NEAR(text.GetTextData()->m_ptInsert.y, 4.0, 1e-9);
  }
}

}  // namespace
