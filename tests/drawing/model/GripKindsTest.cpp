// The grips of the framed kinds, the round dimensions, ordinates, inserts and attributes: their
// primary points in the order the kind lists them, and their secondary handles.
#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

#include "drawing/model/AngularDimData.h"
#include "drawing/model/BlockInsert.h"
#include "drawing/model/BlockTable.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RasterData.h"
#include "drawing/model/RtfTextData.h"
#include "platform/MessageRecorder.h"
#include "support/DrawingFixture.h"
#include "support/EntityBuilders.h"
#include "support/TextFixture.h"

namespace {

// Builds sample entities and compares both of their grip lists with points taken from the entity's
// own data or with fixed coordinates. GetGrips fills a list owned by the caller with the primary
// points, while BuildSecondaryGrips fills the entity's own m_Grips, which the tests then read. The
// position in each list matters as much as the point, since the checks go by index. ExpectAt also
// wants flag 1 at every point it checks, so a grip in the right place but inactive fails.
class GripKinds : public TextTest {
 protected:
  platform::ScopedMessageRecorder m_messages;
};

// The first builder with a matching name wins. An unknown name fails the test, but FAIL returns
// from this helper only, so the caller goes on with an entity that was never built.
void Build(std::string_view name, CCadEntity& e) {
  for (const auto* list : {&streamtest::Builders(), &streamtest::MoreBuilders()})
    for (const auto& [builderName, build] : *list)
      if (name == builderName) return build(e);
  FAIL() << name;
}

// The size check comes first and leaves the helper, so a list that is too short is reported and
// not indexed past its end.
void ExpectAt(const CPointList& list, int i, CPoint2D p) {
  ASSERT_LT(i, list.GetSize());
  EXPECT_NEAR(list.GetAt(i)->x, p.x, 1e-9) << i;
  EXPECT_NEAR(list.GetAt(i)->y, p.y, 1e-9) << i;
  EXPECT_EQ(list.GetAt(i)->flag, 1) << i;
}

// The angle is in radians: (4, 3) at 0.3 over 2.5 gives about (6.39, 3.74).
CPoint2D Along(CPoint2D p, double angle, double length) {
  return CPoint2D(p.x + length * std::cos(angle), p.y + length * std::sin(angle));
}

}  // namespace

TEST_F(GripKinds, FramesOfferTheirCornersEdgesCentreAndRotationHandle) {
  for (const char* name : {"rtf text", "raster image"}) {
    SCOPED_TRACE(name);
    CCadEntity e;
    Build(name, e);
    CPointList frame, primary;
    e.GetVertices(frame);
    e.GetGrips(primary, 1);
    ASSERT_EQ(primary.GetSize(), 4);
    // The corners must come in the same order as the frame's own vertices.
    for (int k = 0; k < 4; ++k) ExpectAt(primary, k, *frame.GetAt(k));
    e.BuildSecondaryGrips(nullptr);
    const CPointList& secondary = e.m_Grips;
    // Index 0 is the middle of the first edge, 4 the centre and 5 the rotation handle. Indexes 1
    // to 3 are covered by the count alone.
    ASSERT_EQ(secondary.GetSize(), 6);
    ExpectAt(
        secondary, 0,
        CPoint2D((frame.GetAt(0)->x + frame.GetAt(1)->x) / 2, (frame.GetAt(0)->y + frame.GetAt(1)->y) / 2));
    const CRtfTextData* rtf = e.GetRtfTextData();
    const CRasterData* raster = e.GetRasterData();
    // The two kinds keep centre, angle and width in different structures, so a non-null text
    // pointer decides which one is read.
    const CPoint2D centre = rtf ? rtf->m_ptCenter : raster->m_ptCenter;
    ExpectAt(secondary, 4, centre);
    // The handle sits a third of the width from the centre, along the frame's rotation: a width of
    // 60 would put it 20 away.
    ExpectAt(secondary, 5,
             Along(centre, rtf ? rtf->m_dAngle : raster->m_dRotation,
                   (rtf ? rtf->m_dWidth : raster->m_dWidth) / 3));
  }
}

TEST_F(GripKinds, RoundDimensionsAndOrdinatesOfferTheirPointsAndCentres) {
  CCadEntity arc, ordinate, angular, radial;
  Build("arc dimension", arc);
  Build("ordinate dimension", ordinate);
  Build("angular dimension", angular);
  Build("radial dimension", radial);
  // One list serves all four kinds. The expected sizes hold only because GetGrips starts the list
  // afresh instead of appending.
  CPointList p;
  arc.GetGrips(p, 1);
  ASSERT_EQ(p.GetSize(), 6);
  ExpectAt(p, 0, arc.GetArcDimStart());
  ExpectAt(p, 1, arc.GetArcDimEnd());
  ExpectAt(p, 4, arc.GetArcDimTextPoint());
  ExpectAt(p, 5, arc.GetArcDimData()->m_ptText);
  arc.BuildSecondaryGrips(nullptr);
  ASSERT_EQ(arc.m_Grips.GetSize(), 2);
  // This point is a literal that follows from the builder's coordinates, so moving the sample
  // entity there means changing it here.
  ExpectAt(arc.m_Grips, 1, CPoint2D(90, 250));

  ordinate.GetGrips(p, 1);
  ASSERT_EQ(p.GetSize(), 2);
  ExpectAt(p, 0, CPoint2D(230, 200));
  ExpectAt(p, 1, ordinate.GetOrdinateDimData()->m_ptLeaderEnd);
  ordinate.BuildSecondaryGrips(nullptr);
  ASSERT_EQ(ordinate.m_Grips.GetSize(), 2);
  ExpectAt(ordinate.m_Grips, 1, CPoint2D(200, 180));

  angular.GetGrips(p, 1);
  ASSERT_EQ(p.GetSize(), 6);
  ExpectAt(p, 0, angular.GetAngularDimFirstPoint());
  ExpectAt(p, 1, angular.GetAngularDimSecondPoint());
  ExpectAt(p, 5, angular.GetAngularDimData()->m_ptText);
  angular.BuildSecondaryGrips(nullptr);
  ASSERT_EQ(angular.m_Grips.GetSize(), 2);
  ExpectAt(angular.m_Grips, 1, CPoint2D(30, 200));

  radial.GetGrips(p, 1);
  ASSERT_EQ(p.GetSize(), 3);
  ExpectAt(p, 0, radial.GetRadialDimCirclePoint());
  ExpectAt(p, 1, radial.GetRadialDimTextPoint());
  radial.BuildSecondaryGrips(nullptr);
  ASSERT_EQ(radial.m_Grips.GetSize(), 2);
  ExpectAt(radial.m_Grips, 1, CPoint2D(460, 300));
  // The text-angle handle lies along the text angle from the text position.
  const CRadialDimData& r = *radial.GetRadialDimData();
  // The length is measured from the handle itself, so the next check fixes its direction but not
  // its distance. The test for a length above zero is needed because a handle lying on the text
  // position would match any angle.
  const double l =
      std::hypot(radial.m_Grips.GetAt(0)->x - r.m_ptTextPos.x, radial.m_Grips.GetAt(0)->y - r.m_ptTextPos.y);
  ExpectAt(radial.m_Grips, 0, Along(r.m_ptTextPos, r.m_dTextAngle, l));
  EXPECT_GT(l, 0.0);
}

TEST_F(GripKinds, InsertsAndAttributesOfferTheirPlacementAndHandle) {
  CRBKCurves drawing;
  CBlockDef* rib = drawing.GetBlockTable()->AddSorted(drawing, "Rib");
  AddLine(*rib->m_pEntities, 0, 0, 20, 0);
  CCadEntity* insert = drawing.AddNew(nullptr);
  insert->CreateBlockInsert(*rib, false, drawing, CPoint2D(30, 20), 0, 0, 1.5, 1.5, 0.3, false);
  CPointList p;
  insert->GetGrips(p, 1);
  ASSERT_EQ(p.GetSize(), 1);
  ExpectAt(p, 0, CPoint2D(30, 20));
  insert->BuildSecondaryGrips(nullptr);
  ASSERT_EQ(insert->m_Grips.GetSize(), 1);
  const CPoint2D* handle = insert->m_Grips.GetAt(0);
  // Only the direction is compared, with the insert's rotation of 0.3; the distance from (30, 20)
  // is left open.
  EXPECT_NEAR(std::atan2(handle->y - 20, handle->x - 30), 0.3, 1e-9);

  CCadEntity attribute;
  attribute.SetAttribute("TAG", "Prompt", "v", false, false, 0, ATTRIBUTE_TEXT, 0, CPoint2D(4, 3), 0.3, 0.0,
                         2.5, 3, CTextStyle());
  attribute.GetGrips(p, 1);
  ASSERT_EQ(p.GetSize(), 1);
  ExpectAt(p, 0, CPoint2D(4, 3));
  attribute.BuildSecondaryGrips(nullptr);
  ASSERT_EQ(attribute.m_Grips.GetSize(), 1);
  ExpectAt(attribute.m_Grips, 0, Along(CPoint2D(4, 3), 0.3, 2.5));
}
