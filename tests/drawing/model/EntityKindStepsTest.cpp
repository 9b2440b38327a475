// One table of kinds through every transform: each kind is moved, turned, scaled, mirrored,
// mapped by a general step and scaled by separate X and Y factors, then saved and read back; every
// point its record stores (and its CAM bridge) is where the step puts it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "drawing/model/AngularDimData.h"
#include "drawing/model/BlockInsert.h"
#include "drawing/model/BlockTable.h"
#include "drawing/model/Bridge.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/CurveCamData.h"
#include "drawing/model/DimStyle.h"
#include "drawing/model/DimensionData.h"
#include "drawing/model/PrintSheet.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RasterData.h"
#include "drawing/model/RegionData.h"
#include "drawing/model/RtfTextData.h"
#include "drawing/model/Transform2D.h"
#include "platform/BinaryStream.h"
#include "platform/MessageRecorder.h"
#include "platform/PrinterService.h"
#include "shell/Globals.h"
#include "support/DrawingFixture.h"
#include "support/EntityBuilders.h"
#include "support/ScopedValue.h"
#include "support/TextFixture.h"

namespace {

using Builder = std::function<void(CCadEntity&, CRBKCurves&)>;

// The table's kinds: the stream builders, then the kinds that need a drawing around them.
std::vector<std::pair<std::string, Builder>> KindTable() {
  std::vector<std::pair<std::string, Builder>> table;
  for (const auto* list : {&streamtest::Builders(), &streamtest::MoreBuilders()})
    for (const auto& [name, build] : *list) {
      if (std::string(name) == "empty") continue;
      table.emplace_back(name, [build](CCadEntity& e, CRBKCurves&) { build(e); });
    }
  table.emplace_back("attribute", [](CCadEntity& e, CRBKCurves&) {
    e.SetAttribute("TAG", "Prompt", "v", false, false, 0, ATTRIBUTE_TEXT, 0, CPoint2D(4, 3), 0.3, 0.0, 2.5, 3,
                   CTextStyle());
  });
  table.emplace_back("block insert", [](CCadEntity& e, CRBKCurves& drawing) {
    CBlockDef* rib = drawing.GetBlockTable()->AddSorted(drawing, "Rib");
    AddLine(*rib->m_pEntities, 0, 0, 20, 0);
    AddCircle(*rib->m_pEntities, 10, 5, 3);
    e.CreateBlockInsert(*rib, false, drawing, CPoint2D(30, 20), 0, 0, 1.5, 1.5, 0.3, false);
  });
  return table;
}

void AddPath(const CCadEntity& e, std::vector<CPoint2D>& out) {
  CPointList vertices;
  e.GetVertices(vertices);
  for (int i = 0; i < vertices.GetSize(); ++i) out.push_back(*vertices.GetAt(i));
}

void AddEnds(const CCadEntity& e, std::vector<CPoint2D>& out) {
  for (int end = 0; end < 2; ++end) {
    CPoint2D p;
    if (e.GetEndPointPt(end, &p)) out.push_back(p);
  }
}

// The points the entity's record keeps, which a step must carry along. Under a step that is no
// similarity a frame stays a turned rectangle, a linear dimension measures between its origins again
// and an ordinate's leader end keeps its offset from the jog: those points are rebuilt, not carried.
// A dimension's label position is derived unless it was placed.
std::vector<CPoint2D> StoredPoints(CCadEntity& e, bool similar) {
  std::vector<CPoint2D> out;
  switch (e.GetType()) {
    case KIND_CIRCLE:
    case KIND_ELLIPSE:
    case KIND_POINT: {
      const CExtents2D box = e.GetExtents();
      out.emplace_back((box.left + box.right) / 2, (box.bottom + box.top) / 2);
      break;
    }
    case KIND_SPLINE:
      for (int i = 0; i < e.GetSplineData()->points.GetSize(); ++i)
        out.push_back(*e.GetSplineData()->points.GetAt(i));
      break;
    case KIND_REGION:
      out.push_back(e.GetRegionData()->m_ptSeed);
      AddPath(e, out);
      for (int i = 0; i < e.GetRegionData()->GetIslandCount(); ++i)
        AddPath(*e.GetRegionData()->GetIsland(i), out);
      break;
    case KIND_TEXT:
    case KIND_ATTRIBUTE:
      out.push_back(e.GetTextData()->m_ptInsert);
      break;
    case KIND_RTF_TEXT:
      out.push_back(e.GetRtfTextData()->m_ptCenter);
      if (similar) AddPath(e, out);
      break;
    case KIND_RASTER_IMAGE:
      out.push_back(e.GetRasterData()->m_ptCenter);
      if (similar) AddPath(e, out);
      break;
    case KIND_DIM_LINEAR: {
      const CLinearDimData& d = *e.GetLinearDimData();
      out.insert(out.end(), {d.m_ptOrigin1, d.m_ptOrigin2});
      if (similar) out.insert(out.end(), {d.m_ptTip1, d.m_ptTip2});
      if (d.m_bTextPlaced) out.push_back(d.m_ptText);
      break;
    }
    case KIND_DIM_ARC:
      out.push_back(e.GetArcDimData()->m_ptCentre);
      if (e.GetArcDimData()->m_bTextPlaced) out.push_back(e.GetArcDimData()->m_ptText);
      break;
    case KIND_DIM_ORDINATE: {
      const COrdinateDimData& d = *e.GetOrdinateDimData();
      out.insert(out.end(), {d.m_ptDatum, d.m_ptFeature});
      if (similar) out.push_back(d.m_ptLeaderEnd);
      break;
    }
    case KIND_DIM_ANGULAR: {
      const CAngularDimData& d = *e.GetAngularDimData();
      out.insert(out.end(),
                 {d.m_ptLine1Start, d.m_ptLine1End, d.m_ptLine2Start, d.m_ptLine2End, d.m_ptCenter});
      if (d.m_bTextPosFixed) out.push_back(d.m_ptText);
      break;
    }
    case KIND_DIM_RADIAL:
      out.insert(out.end(), {e.GetRadialDimData()->m_ptCenter, e.GetRadialDimCirclePoint()});
      break;
    case KIND_DIM_TOLERANCE:
      out.push_back(e.GetToleranceData()->m_ptInsert);
      break;
    case KIND_DIM_LEADER:
      for (int i = 0; i < e.GetLeaderData()->GetSize(); ++i) out.push_back(*e.GetLeaderData()->GetAt(i));
      break;
    case KIND_BLOCK_INSERT:
      out.push_back(e.GetBlockInsertPoint());
      break;
    case KIND_XREF:
      out.push_back(e.GetXRefInsertPoint());
      break;
    case KIND_PRINT_AREA:
      out.push_back(e.GetPrintSheet()->m_ptCenter);
      break;
    case KIND_SMART_SHAPE:
      for (int i = 0; i < 4; ++i) out.push_back(*e.GetSmartShapeData()->points.GetAt(i));
      break;
    case KIND_CONSTRUCTION_LINE:
    case KIND_RAY:
      // Their far ends are placed again about the line: CheckInfiniteLine sees to them.
      break;
    case KIND_POLYLINE:
      AddPath(e, out);
      break;
    default:
      AddEnds(e, out);
      break;
  }
  if (const CCurveCamData* cam = e.GetCamData())
    for (int i = 0; i < cam->Bridges().GetSize(); ++i) out.push_back(cam->Bridges().GetAt(i)->m_ptPosition);
  return out;
}

// The line through the mapped ends of the old one is the new one; a ray starts where its mapped
// origin is.
void CheckInfiniteLine(const CCadEntity& before, const CCadEntity& after, const CTransform2D& map) {
  CPoint2D a, b, c, d;
  ASSERT_TRUE(before.GetEndPointPt(0, &a) && before.GetEndPointPt(1, &b));
  ASSERT_TRUE(after.GetEndPointPt(0, &c) && after.GetEndPointPt(1, &d));
  map.TransformPoint(&a);
  map.TransformPoint(&b);
  const double len = std::hypot(d.x - c.x, d.y - c.y);
  ASSERT_GT(len, 0.0);
  for (const CPoint2D& p : {a, b})
    EXPECT_NEAR(((d.x - c.x) * (p.y - c.y) - (d.y - c.y) * (p.x - c.x)) / len, 0.0, 1e-6 * len);
  if (after.GetType() == KIND_RAY) {
    EXPECT_NEAR(std::hypot(a.x - c.x, a.y - c.y), 0.0, 1e-9);
  }
}

std::string Listed(const std::vector<CPoint2D>& points) {
  std::string text;
  for (const CPoint2D& p : points) text += "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") ";
  return text;
}

struct Step {
  const char* name;
  // The map the step is, for the expected points.
  CTransform2D map;
  std::function<void(CCadEntity&, CRBKCurves&)> apply;
  // Print areas keep their area under every step but a move.
  bool moves;
  // Keeps angles: arc dimensions take no other step.
  bool similar;
};

std::vector<Step> Steps() {
  const CPoint2D centre(5, -7), p1(1, 2), p2(4, 9);
  std::vector<Step> steps;
  CTransform2D t;
  t.Translate(100, -20);
  steps.push_back({"move", t, [](CCadEntity& e, CRBKCurves&) { e.Move(100, -20); }, true, true});
  t = CTransform2D();
  t.RotateAbout(centre, 0.7);
  steps.push_back({"turn", t, [centre](CCadEntity& e, CRBKCurves&) { e.Rotate(centre, 0.7); }, false, true});
  t = CTransform2D();
  t.ScaleAbout(centre, 2.0, 2.0);
  steps.push_back({"scale", t, [centre](CCadEntity& e, CRBKCurves&) { e.Scale(centre, 2.0); }, false, true});
  t = CTransform2D();
  t.Mirror(p1, p2);
  steps.push_back({"mirror", t, [p1, p2](CCadEntity& e, CRBKCurves&) { e.Mirror(p1, p2); }, false, true});
  t = CTransform2D();
  t.ScaleAbout(centre, 2.0, 3.0);
  steps.push_back({"scale xy", t,
                   [centre](CCadEntity& e, CRBKCurves& d) { e.ScaleXY(centre, 2.0, 3.0, &d, nullptr, 1); },
                   false, false});
  t = CTransform2D();
  t.a = 1.5, t.b = 0.4, t.c = 12, t.d = -0.3, t.e = 0.8, t.f = -5;
  steps.push_back(
      {"affine", t, [t](CCadEntity& e, CRBKCurves& d) { e.ApplyTransform(t, &d); }, false, false});
  return steps;
}

class EntityKindSteps : public TextTest {
 protected:
  platform::ScopedFakePrinter m_printer;
  platform::ScopedMessageRecorder m_messages;
  // Mirrored texts read mirrored, so that their insertion point is the reflected one.
  testsupport::ScopedValue<int> m_mirrorText{g_Options.m_nMirrText, 1};
};

}  // namespace

TEST_F(EntityKindSteps, EveryStoredPointFollowsEveryStepThroughSaveAndReopen) {
  for (const Step& step : Steps()) {
    for (const auto& [name, build] : KindTable()) {
      SCOPED_TRACE(std::string(step.name) + " of " + name);
      CRBKCurves drawing;
      CCadEntity* e = drawing.AddNew(nullptr);
      build(*e, drawing);
      e->GetCamData(true)->Bridges().Add(CPoint2D(3, 4), 2.0, 1.0, -1);
      const int32_t id = e->m_nId;
      const int kind = e->GetType();
      CCadEntity before;
      before.CopyFrom(*e);
      std::vector<CPoint2D> expected = StoredPoints(*e, step.similar);
      // Turned or reflected, a smart shape goes on as its outline.
      std::vector<CPoint2D> outline;
      if (kind == KIND_SMART_SHAPE) AddPath(*e, outline);
      const bool keeps = (kind == KIND_PRINT_AREA && !step.moves) || (kind == KIND_DIM_ARC && !step.similar);
      for (size_t i = 0; i < expected.size(); ++i)
        // A print area's bridge follows the step; its area does not.
        if (!keeps || i + 1 == expected.size()) step.map.TransformPoint(&expected[i]);
      step.apply(*e, drawing);
      if (e->GetType() != kind && kind == KIND_SMART_SHAPE) {
        const CPoint2D bridge = expected.back();
        expected = outline;
        for (CPoint2D& p : expected) step.map.TransformPoint(&p);
        expected.push_back(bridge);
      }

      CRBKCurves reopened;
      const std::vector<uint8_t> bytes = streamtest::SavedBytes(drawing);
      platform::CMemoryFile file(bytes);
      ASSERT_EQ(reopened.Load(file, false, true, false, false), platform::EReadStatus::ok);
      CCadEntity* back = reopened.FindById(id);
      if (!back || back->m_nDeleted > 0) {
        // A curve with arcs under a step that is no similarity goes on as pieces.
        EXPECT_TRUE(kind == KIND_POLYLINE || kind == KIND_SMART_SHAPE || kind == KIND_REGION) << kind;
        EXPECT_GT(reopened.GetSize(), 1);
        continue;
      }
      if (kind == KIND_CONSTRUCTION_LINE || kind == KIND_RAY) CheckInfiniteLine(before, *back, step.map);
      const std::vector<CPoint2D> actual = StoredPoints(*back, step.similar);
      EXPECT_EQ(actual.size(), expected.size());
      for (const CPoint2D& want : expected) {
        bool found = false;
        for (const CPoint2D& have : actual)
          found = found || std::hypot(have.x - want.x, have.y - want.y) < 1e-9;
        EXPECT_TRUE(found) << "(" << want.x << ", " << want.y << ") missing from " << Listed(actual);
      }
      // The reopened record writes the same bytes again.
      {
        const std::vector<uint8_t> again = streamtest::SavedBytes(reopened);
        size_t i = 0;
        while (i < again.size() && i < bytes.size() && again[i] == bytes[i]) ++i;
        EXPECT_EQ(i, bytes.size()) << "first difference at " << i << " of " << bytes.size() << "/"
                                   << again.size();
      }
    }
  }
}

TEST_F(EntityKindSteps, DimensionsAndTextsShowTheirStep) {
  CCadEntity dim;
  dim.CreateLinearDim(CPoint2D(0, 0), CPoint2D(30, 0), CPoint2D(15, 10), 0.0, 1, 0.0, false, "",
                      streamtest::MoldStyle());
  const CExtents2D before = dim.GetExtents();
  dim.Move(100, 0);
  // The regenerated dimension is the old one moved, not a blend of old and new.
  const CExtents2D moved = dim.GetExtents();
  EXPECT_NEAR(moved.left, before.left + 100, 1e-9);
  EXPECT_NEAR(moved.right, before.right + 100, 1e-9);
  EXPECT_NEAR(dim.GetLinearDimData()->m_ptOrigin1.x, 100.0, 1e-12);
  dim.Scale(CPoint2D(100, 0), 2.0);
  EXPECT_NEAR(dim.GetDimMeasurement(nullptr), 60.0, 1e-9);
  EXPECT_FLOAT_EQ(dim.GetDimStyle()->m_fOverallScale, 2.0f);

  CCadEntity text;
  text.SetText("HELLO", CPoint2D(0, 0), 0.0, 0.0, 5.0, 3, CTextStyle());
  text.Rotate(CPoint2D(0, 0), std::numbers::pi / 2);
  text.Move(100, 0);
  EXPECT_NEAR(text.GetTextData()->m_ptInsert.x, 100.0, 1e-12);
  EXPECT_NEAR(text.GetTextData()->m_dAngle, std::numbers::pi / 2, 1e-12);
  // The laid-out frame stands upright at the new place.
  const CExtents2D box = text.GetExtents();
  EXPECT_TRUE(box.ContainsPoint(100.0 - 1.0, box.bottom + 1.0));
  EXPECT_GT(box.top - box.bottom, box.right - box.left);
}

TEST_F(EntityKindSteps, CamDataFollowsEveryStepAndRebuiltKindsKeepIt) {
  CCadEntity shape;
  shape.SetSmartShape(streamtest::Shape());
  CCurveCamData& cam = *shape.GetCamData(true);
  cam.Bridges().Add(CPoint2D(5, 0), 2.0, 1.0, -1);
  AddLine(cam.MainPaths(), 0, -1, 10, -1);
  // Turned, the shape goes on as a polyline with its bridges and generated curves turned.
  shape.Rotate(CPoint2D(0, 0), std::numbers::pi / 2);
  ASSERT_EQ(shape.GetType(), KIND_POLYLINE);
  ASSERT_NE(shape.GetCamData(), nullptr);
  EXPECT_NEAR(shape.GetCamData()->Bridges().GetAt(0)->m_ptPosition.y, 5.0, 1e-12);
  EXPECT_NEAR(shape.GetCamData()->MainPaths().GetAt(0)->GetExtents().left, 1.0, 1e-9);

  // A general step that keeps lengths carries the generated curves; another empties them.
  CTransform2D shift;
  shift.Translate(3, 0);
  shape.ApplyTransform(shift, nullptr);
  EXPECT_NEAR(shape.GetCamData()->Bridges().GetAt(0)->m_ptPosition.x, 3.0, 1e-12);
  EXPECT_EQ(shape.GetCamData()->MainPaths().GetSize(), 1);
  CTransform2D shear;
  shear.b = 0.5;
  shape.ApplyTransform(shear, nullptr);
  EXPECT_NEAR(shape.GetCamData()->Bridges().GetAt(0)->m_ptPosition.x, 5.5, 1e-12);
  EXPECT_EQ(shape.GetCamData()->MainPaths().GetSize(), 0);

  CCadEntity circle;
  circle.SetCircle(0, 0, 5);
  circle.GetCamData(true)->Bridges().Add(CPoint2D(5, 0), 2.0, 1.0, -1);
  circle.ScaleXY(CPoint2D(0, 0), 2.0, 1.0, nullptr, nullptr, 1);
  ASSERT_EQ(circle.GetType(), KIND_ELLIPSE);
  ASSERT_NE(circle.GetCamData(), nullptr);
  EXPECT_NEAR(circle.GetCamData()->Bridges().GetAt(0)->m_ptPosition.x, 10.0, 1e-12);
}
