// Guide lines: equality of line and circle guides, the grid angle of Ortho guides, the drawing
// entity and the kind names.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "GeometryTestUtil.h"
#include "drawing/geometry/GuideLine.h"
#include "shell/Globals.h"

namespace {

constexpr double pi = std::numbers::pi;

// The grid angle lives in the global options and turns ortho guides, so it is zeroed for each test
// and put back afterwards; otherwise the angle one test sets would tilt the guides of the next.
class Guides : public EntityTest {
 protected:
  void SetUp() override {
    EntityTest::SetUp();
    m_dOldGrid = g_Options.m_dGridAngle;
    g_Options.m_dGridAngle = 0.0;
  }
  void TearDown() override {
    g_Options.m_dGridAngle = m_dOldGrid;
    EntityTest::TearDown();
  }
  CGuideLineList m_list;

 private:
  double m_dOldGrid = 0.0;
};

// Adding a guide returns its index in the list, or -1 when an equal guide is already held, and
// then the list does not grow. Kind plays no part in the line comparison here: a GUIDE_TANG line
// along y = 4 is refused because an ortho guide already covers it.
TEST_F(Guides, LinesAreEqualThroughAPointOfOneAndParallel) {
  const CPoint2D p(3, 4);
  EXPECT_EQ(m_list.AddGuideAtAngle(p, 0, GUIDE_ORTHO), 0);
  EXPECT_EQ(m_list.AddGuideAtAngle(p, pi / 2, GUIDE_ORTHO), 1);
  EXPECT_EQ(m_list.AddGuideAtAngle(p, 0, GUIDE_ORTHO), -1);
  EXPECT_EQ(m_list.AddGuideAtAngle(p, pi / 2, GUIDE_ORTHO), -1);
  // Opposite sense through another point of the same line: equal; parallel elsewhere: new.
  EXPECT_EQ(m_list.AddGuide(CPoint2D(50, 4), CPoint2D(40, 4), GUIDE_TANG), -1);
  EXPECT_EQ(m_list.AddGuide(CPoint2D(50, 5), CPoint2D(40, 5), GUIDE_TANG), 2);
  EXPECT_EQ(m_list.AddGuideAtAngle(p, pi / 4, GUIDE_45), 3);
  ASSERT_EQ(m_list.GetSize(), 4);
  for (int i = 0; i < m_list.GetSize(); ++i) {
    const CCadEntity& e = m_list.GetAt(i)->entity;
    EXPECT_EQ(e.GetType(), KIND_CONSTRUCTION_LINE);
    EXPECT_EQ(e.GetColor(), 251);
    EXPECT_TRUE(e.IsSelected());
  }
  // A guide given by angle gets its second point one tolerance ratio away from the first, here
  // straight along x from 3.
  EXPECT_NEAR(m_list.GetAt(0)->second.x, 3 + GkGetToleranceRatio(), 1e-9);
}

TEST_F(Guides, OrthoGuidesTurnByTheGridAngle) {
  // Turning (10, 0) by 30 degrees about the first point gives about (8.66, 5).
  g_Options.m_dGridAngle = pi / 6;
  EXPECT_EQ(m_list.AddGuide(CPoint2D(0, 0), CPoint2D(10, 0), GUIDE_ORTHO), 0);
  EXPECT_NEAR(m_list.GetAt(0)->second.x, 10 * std::cos(pi / 6), 1e-9);
  EXPECT_NEAR(m_list.GetAt(0)->second.y, 10 * std::sin(pi / 6), 1e-9);
  // Other kinds keep their direction.
  EXPECT_EQ(m_list.AddGuide(CPoint2D(0, 1), CPoint2D(10, 1), GUIDE_PERP), 1);
  EXPECT_EQ(m_list.GetAt(1)->second.y, 1.0);
}

TEST_F(Guides, CirclesEqualWithin1e7AndKindNames) {
  EXPECT_EQ(m_list.AddCircleGuide(CPoint2D(1, 1), 5), 0);
  // The radii differ by 1e-8, inside the 1e-7 limit; the next one differs by 0.001 and is a new
  // guide.
  EXPECT_EQ(m_list.AddCircleGuide(CPoint2D(1, 1), 5.00000001), -1);
  EXPECT_EQ(m_list.AddCircleGuide(CPoint2D(1, 1), 5.001), 1);
  EXPECT_EQ(m_list.GetAt(1)->kind, GUIDE_CIRCLE);
  EXPECT_EQ(m_list.GetAt(1)->entity.GetType(), KIND_CIRCLE);
  m_list.RemoveAll();
  EXPECT_EQ(m_list.GetSize(), 0);
  EXPECT_EQ(CGuideLine::GetKindName(GUIDE_PERP), "Perp.");
  EXPECT_EQ(CGuideLine::GetKindName(GUIDE_45), "45°");
  // Numbers outside the named kinds give an empty name.
  EXPECT_EQ(CGuideLine::GetKindName(0), "");
  EXPECT_EQ(CGuideLine::GetKindName(6), "");
}

}  // namespace
