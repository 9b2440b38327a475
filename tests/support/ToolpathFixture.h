// Small builders shared by the toolpath generator tests: polylines, regions with CAM data and the
// generated curves of one toolpath; a fixture with the CAM tolerance of the tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "cam/toolpaths/Toolpath.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/CurveCamData.h"
#include "drawing/model/EntityEdge.h"
#include "drawing/model/RBKCurves.h"
#include "kernel/GkOwners.h"
#include "kernel/GkPoly.h"
#include "support/EntityFixture.h"

inline std::unique_ptr<CCadEntity> Poly(std::initializer_list<CPoint2D> points) {
  auto e = std::make_unique<CCadEntity>(-1);
  e->SetPath(nullptr, false, KIND_POLYLINE);
  for (const CPoint2D& p : points) e->AddPoint(p.x, p.y);
  e->m_nKind = KIND_POLYLINE;
  return e;
}

// A region with CAM data in the drawing, from an outline and islands.
inline CCadEntity* Region(CRBKCurves& drawing, CCadEntity& outline, std::vector<CCadEntity*> islands = {}) {
  CCadEntity* region = drawing.AddNew(nullptr);
  EXPECT_EQ(region->MakeRegion(outline, true), 1);
  for (CCadEntity* island : islands) EXPECT_EQ(region->AddRegionIsland(*island, true), 1);
  region->OrientRegion();
  region->GetCamData(true);
  return region;
}

// A profiling toolpath of the regions with a slot drill of the diameter (flutes 20, step-down 2):
// final depth 4, safe Z 5, home Z 20, tolerance 0.01.
inline CToolpath* AddSlotDrillProfile(CToolpathArray& list, const std::string& name, double diameter,
                                      const std::vector<uint32_t>& regions) {
  CToolpath* profile = list.AddNew();
  profile->m_nKind = kToolpathProfiling;
  profile->m_strName = name;
  profile->m_MainTool.m_nType = kToolSlotDrill;
  profile->m_MainTool.m_dDiameter = diameter;
  profile->m_MainTool.m_dFluteLength = 20;
  profile->m_MainTool.m_dStepdown = 2;
  profile->m_dFinalDepth = 4;
  profile->m_dSafeZ = 5;
  profile->m_dHomeZ = 20;
  profile->m_dTolerance = 0.01;
  profile->m_Items = regions;
  return profile;
}

// The curves of the drawing on the toolpath's layer, in order.
inline std::vector<const CCadEntity*> Tagged(const CRBKCurves& drawing, int id) {
  std::vector<const CCadEntity*> out;
  for (int i = 0; i < drawing.GetSize(); ++i)
    if (drawing.GetAt(i)->GetLayer() == -id) out.push_back(drawing.GetAt(i));
  return out;
}

// Points along the curve every `step` at most (its flattening, chords subdivided).
inline std::vector<CPoint2D> Samples(const CCadEntity& curve, double step) {
  std::vector<CPoint2D> out;
  const GkEdgeOwner flat(CurveToPolyline(curve.GetPath(1), 1e-5));
  if (!flat) return out;
  const int n = GkPolyGetVertexCount(flat.get());
  const auto* rec = static_cast<const GkPolyRec*>(flat->geometry);
  for (int i = 0; i + 1 < n; ++i) {
    GkPoint a, b;
    double bulge = 0;
    if (!GkPolySegment(rec, i, &a, &b, &bulge)) continue;
    const int parts = std::max(1, static_cast<int>(std::ceil(std::hypot(b.x - a.x, b.y - a.y) / step)));
    for (int k = 0; k < parts; ++k)
      out.emplace_back(a.x + (b.x - a.x) * k / parts, a.y + (b.y - a.y) * k / parts);
    if (i + 2 == n) out.emplace_back(b.x, b.y);
  }
  return out;
}

// A drawing of squares with CAM data (ids 1, 2, ... in the order made) and the generated main-path
// curves that the item orders read.
// A closed square polyline with CAM data in the drawing, the side long, its lower-left corner at
// (x, y).
inline CCadEntity* CamSquare(CRBKCurves& drawing, double x, double side, double y = 0.0) {
  CCadEntity* e = drawing.AddNew(nullptr);
  e->SetPath(nullptr, false, KIND_POLYLINE);
  for (const auto& [px, py] : {std::pair{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}, {x, y}})
    e->AddPoint(px, py);
  e->m_nKind = KIND_POLYLINE;
  e->GetCamData(true);
  return e;
}

struct SortDrawing {
  CRBKCurves drawing;
  CCadEntity* Square(double x, double side, double y = 0.0) { return CamSquare(drawing, x, side, y); }
  // A generated main-path (or bridge-path) curve of the toolpath from a to b.
  static void Generated(CCadEntity& e, CPoint2D a, CPoint2D b, int toolpathId = 1, bool bridgePath = false) {
    CCurveCamData& cam = *e.GetCamData(true);
    CCadEntity* c = (bridgePath ? cam.BridgePaths() : cam.MainPaths()).AddNew(nullptr);
    c->SetPath(nullptr, false, KIND_POLYLINE);
    c->AddPoint(a.x, a.y);
    c->AddPoint(b.x, b.y);
    c->m_nKind = KIND_POLYLINE;
    c->m_nLayer = static_cast<int16_t>(-toolpathId);
  }
};

// Entity tests run with the CAM tolerance ("TollUnits") of 0.02, put back afterwards.
class CamToleranceTest : public EntityTest {
 protected:
  void SetUp() override {
    EntityTest::SetUp();
    m_dSavedToll = g_Options.m_dTollUnits;
    g_Options.m_dTollUnits = 0.02;
  }
  void TearDown() override {
    g_Options.m_dTollUnits = m_dSavedToll;
    EntityTest::TearDown();
  }
  double m_dSavedToll = 0.02;
};
