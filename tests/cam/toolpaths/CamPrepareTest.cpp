// Preparing pasted entities for machining and the other whole-drawing CAM operations.
#include <gtest/gtest.h>

#include "cam/toolpaths/CamPrepare.h"
#include "drawing/geometry/EntityMeasure.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/CurveCamData.h"
#include "drawing/model/Layer.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RegionData.h"
#include "drawing/model/TextStyle.h"
#include "kernel/GkPoly.h"
#include "platform/MessageRecorder.h"
#include "support/TextFixture.h"

namespace {

// Checks the CAM operations that run over a whole drawing: preparation for machining, removal of
// toolpath paths, the unit change and the dropping of CAM data. Each test builds a CRBKCurves
// drawing in memory, calls the operation, then reads the entities back by index, so the order of
// survivors and new curves is part of what is tested. The tests share the global g_Options, which
// the fixture saves, sets to a known tolerance and puts back. Free helpers build polylines and
// count the vertices and arcs of a path.
class CamPrepare : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    // Regions go into first and polylines into second; TearDown relies on that order. The values
    // are read after TextTest::SetUp, so whatever that call leaves in the options is what gets
    // restored.
    m_saved = {g_Options.m_nCamArcApproxRegions, g_Options.m_nCamArcApproxPolylines};
    m_dSavedToll = g_Options.m_dTollUnits;
    g_Options.m_dTollUnits = 0.02;
  }
  void TearDown() override {
    g_Options.m_nCamArcApproxRegions = m_saved.first;
    g_Options.m_nCamArcApproxPolylines = m_saved.second;
    g_Options.m_dTollUnits = m_dSavedToll;
    TextTest::TearDown();
  }
  std::pair<int, int> m_saved;
  double m_dSavedToll = 0.02;
};

CCadEntity& Polyline(CCadEntity& e, std::initializer_list<CPoint2D> points) {
  e.SetPath(nullptr, false, KIND_POLYLINE);
  for (const CPoint2D& p : points) e.AddPoint(p.x, p.y);
  e.m_nKind = KIND_POLYLINE;
  return e;
}

int VertexCount(const CCadEntity& e) { return GkPolyGetVertexCount(e.GetPath(1)); }

// n vertices bound n - 1 segments, hence the i + 1 limit: 361 vertices give 360 lookups. A segment
// that GkPolyGetSegment fails to deliver is not counted, whatever isArc holds.
int CountArcs(const GkEdge* path) {
  int arcs = 0;
  for (int i = 0; i + 1 < GkPolyGetVertexCount(path); ++i) {
    unsigned char isArc = 0;
    if (GkPolyGetSegment(path, i, &isArc, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) && isArc)
      ++arcs;
  }
  return arcs;
}

// A polyline of n chords on the circle of radius r about the origin.
void Chords(CCadEntity& e, int n, double r) {
  e.SetPath(nullptr, false, KIND_POLYLINE);
  for (int i = 0; i <= n; ++i)
    e.AddPoint(r * std::cos(2 * std::numbers::pi * i / n), r * std::sin(2 * std::numbers::pi * i / n));
  e.m_nKind = KIND_POLYLINE;
}

TEST_F(CamPrepare, KindsKeptConvertedAndRemoved) {
  CRBKCurves drawing;
  drawing.AddNew(nullptr)->SetLinePath(0, 0, 10, 0);
  drawing.GetAt(0)->m_nKind = KIND_LINE;
  drawing.AddNew(nullptr)->SetCircle(5, 5, 2);
  drawing.AddNew(nullptr)->SetPoint(1, 1, 0, 0, 5.0, "", 0.0);
  CCadEntity* ellipse = drawing.AddNew(nullptr);
  ellipse->SetEllipse(50, 0, 10, 5, 0.3);
  ellipse->m_nKind = KIND_ELLIPSE;
  ellipse->SetColor(3);
  ellipse->SetLayer(0);
  // The id and the length are noted beforehand because the conversion turns this same entity into
  // a polyline; afterwards they show that it kept its identity and roughly its shape.
  const int32_t ellipseId = ellipse->GetId();
  const double ellipseLength = GetLength(*ellipse);
  PrepareForCam(drawing);
  // Four entities go in and two come out: the line stays at index 0 and the converted ellipse
  // moves from 3 to 1, so the circle and the point are gone.
  ASSERT_EQ(drawing.GetSize(), 2);
  EXPECT_EQ(drawing.GetAt(0)->GetType(), KIND_LINE);
  CCadEntity& poly = *drawing.GetAt(1);
  EXPECT_EQ(poly.GetType(), KIND_POLYLINE);
  EXPECT_EQ(poly.GetId(), ellipseId);
  EXPECT_EQ(poly.GetColor(), 3);
  EXPECT_NEAR(GetLength(poly), ellipseLength, 0.05 * ellipseLength);
  EXPECT_TRUE(poly.IsClosed());
  // Every entity has its CAM look, its style saved.
  for (int i = 0; i < drawing.GetSize(); ++i) {
    const CCadEntity& e = *drawing.GetAt(i);
    ASSERT_NE(e.GetCamData(), nullptr);
    EXPECT_EQ(e.m_nLinetype, -3);
    EXPECT_EQ(e.m_nLineweight, 0);
  }
  EXPECT_EQ(poly.GetCamData()->m_nSavedColor, 3);
  EXPECT_EQ(poly.GetCamData()->m_nSavedLayer, 0);
  EXPECT_EQ(poly.GetCamData()->m_nArcFit, 1);
  EXPECT_EQ(poly.GetCamData()->m_dArcFitTolerance, 0.02);
}

TEST_F(CamPrepare, RegionsAreOrientedAndTextsBecomeGlyphCurves) {
  CRBKCurves drawing;
  // Makes the current layer (1) differ from the text's own layer (0), so the glyph checks can tell
  // which of the two the new curves take: they land on 1.
  drawing.GetLayerTable()->AddCopy(CLayer("Cut"), false);
  ASSERT_TRUE(drawing.GetLayerTable()->SetCurrent(1));
  CCadEntity outline(-1), hole(-1);
  // Both contours are wound the opposite way to what preparation must produce, and the signed
  // areas below confirm it: positive for clockwise, negative for counter-clockwise. Starting from
  // the right winding would let a PrepareForCam that turns nothing pass.
  Polyline(outline, {{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}});
  Polyline(hole, {{40, 40}, {60, 40}, {60, 60}, {40, 60}, {40, 40}});
  CCadEntity* region = drawing.AddNew(nullptr);
  ASSERT_EQ(region->MakeRegion(outline, true), 1);
  ASSERT_EQ(region->AddRegionIsland(hole, true), 1);
  ASSERT_GT(GetPathArea(region->GetPath(1), false), 0) << "clockwise";
  ASSERT_LT(GetPathArea(region->GetIsland(0)->GetPath(1), false), 0) << "counter-clockwise";
  CTextStyle style;
  style.m_strName = "Standard";
  CCadEntity* text = drawing.AddNew(nullptr);
  text->SetText("AB", CPoint2D(10, 200), 0.0, 0.0, 40.0, 2, style);
  text->SetLayer(0);
  const int32_t regionId = region->GetId();
  drawing.AddNew(nullptr)->SetLinePath(0, -10, 10, -10);
  drawing.GetAt(2)->m_nKind = KIND_LINE;
  PrepareForCam(drawing);
  ASSERT_EQ(drawing.GetAt(0)->GetId(), regionId);
  CCadEntity& r = *drawing.GetAt(0);
  EXPECT_LT(GetPathArea(r.GetPath(1), false), 0) << "contour now counter-clockwise";
  EXPECT_GT(GetPathArea(r.GetIsland(0)->GetPath(1), false), 0) << "island now clockwise";
  EXPECT_EQ(drawing.GetAt(1)->GetType(), KIND_LINE) << "the text is gone, the line follows the region";
  // "A" gives its outline and its counter, "B" its outline and two counters.
  ASSERT_EQ(drawing.GetSize(), 2 + 5);
  double low = 1e9, high = -1e9;
  for (int i = 2; i < drawing.GetSize(); ++i) {
    const CCadEntity& g = *drawing.GetAt(i);
    EXPECT_EQ(g.GetType(), KIND_POLYLINE) << i;
    EXPECT_TRUE(g.IsClosed()) << i;
    EXPECT_EQ(g.GetLayer(), 1) << i;
    EXPECT_EQ(g.GetCamData()->m_nSavedLayer, 1) << i;
    EXPECT_GT(g.GetId(), drawing.GetAt(1)->GetId()) << i;
    const CExtents2D box = g.GetExtents();
    low = std::min({low, box.top, box.bottom});
    high = std::max({high, box.top, box.bottom});
  }
  EXPECT_GT(low, 195);
  EXPECT_LT(high, 245);
}

TEST_F(CamPrepare, ArcOptions) {
  // Both options are switched together, and the drawing is rebuilt in each pass because
  // preparation alters its entities.
  for (const int on : {1, 0}) {
    SCOPED_TRACE(on);
    g_Options.m_nCamArcApproxRegions = on;
    g_Options.m_nCamArcApproxPolylines = on;
    CRBKCurves drawing;
    // A chord of 1 degree on radius 50 strays from the circle by 50 * (1 - cos 0.5 degrees), about
    // 0.0019. That is far inside the 0.02 tolerance, so arcs can replace the chords.
    Chords(*drawing.AddNew(nullptr), 360, 50);
    CCadEntity ring(-1);
    Chords(ring, 360, 30);
    ASSERT_EQ(drawing.AddNew(nullptr)->MakeRegion(ring, true), 1);
    PrepareForCam(drawing);
    ASSERT_EQ(drawing.GetSize(), 2);
    for (int i = 0; i < 2; ++i) {
      const CCadEntity& e = *drawing.GetAt(i);
      EXPECT_EQ(e.GetCamData()->m_nArcFit, on) << i;
      if (on) {
        EXPECT_LT(VertexCount(e), 10) << i;
        EXPECT_GT(CountArcs(e.GetPath(1)), 0) << i;
      } else {
        EXPECT_EQ(VertexCount(e), 361) << i;
        EXPECT_EQ(CountArcs(e.GetPath(1)), 0) << i;
      }
    }
  }
}

TEST_F(CamPrepare, RemovingPathsDroppingDataAndUnits) {
  CRBKCurves drawing;
  for (int k = 0; k < 2; ++k) {
    CCadEntity* e = drawing.AddNew(nullptr);
    Polyline(*e, {{0, 0}, {10, 0}});
    e->SetColor(4);
    e->SaveStyleToCamData();
    CCurveCamData& cam = *e->GetCamData(false);
    for (CRBKCurves* paths : {&cam.MainPaths(), &cam.BridgePaths(), &cam.AuxPaths()})
      for (const int id : {5, 6}) {
        CCadEntity* c = paths->AddNew(nullptr);
        Polyline(*c, {{0, 1}, {10, 1}});
        // A path's layer carries its toolpath id negated: ids 5 and 6 become layers -5 and -6.
        // Removal by id goes by this, so after taking out 5 the path left in each list has layer
        // -6.
        c->m_nLayer = static_cast<int16_t>(-id);
      }
  }
  RemoveToolpathPaths(drawing, 5);
  for (int k = 0; k < 2; ++k) {
    const CCurveCamData& cam = *drawing.GetAt(k)->GetCamData();
    for (const CRBKCurves* paths : {&cam.MainPaths(), &cam.BridgePaths(), &cam.AuxPaths()}) {
      ASSERT_EQ(paths->GetSize(), 1);
      EXPECT_EQ(paths->GetAt(0)->GetLayer(), -6);
    }
  }
  SetCamUnits(drawing, "inch", "in", 25.4, 2.0);
  EXPECT_TRUE(drawing.GetAt(1)->GetCamData()->BridgePaths().IsInch());
  EXPECT_EQ(drawing.GetAt(1)->GetCamData()->AuxPaths().m_dScale, 2.0);
  // Passing -1 clears the lists whatever the id, here the paths of toolpath 6 that the first call
  // left.
  RemoveToolpathPaths(drawing, -1);
  for (int k = 0; k < 2; ++k) {
    const CCurveCamData& cam = *drawing.GetAt(k)->GetCamData();
    EXPECT_TRUE(cam.MainPaths().IsEmpty() && cam.BridgePaths().IsEmpty() && cam.AuxPaths().IsEmpty());
  }
  DeleteCamData(drawing, true);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(drawing.GetAt(k)->GetCamData(), nullptr);
    EXPECT_EQ(drawing.GetAt(k)->m_nLinetype, -1);
    EXPECT_EQ(drawing.GetAt(k)->GetColor(), 4);
  }
}

}  // namespace
