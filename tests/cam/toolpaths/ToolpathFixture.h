// Small builders shared by the toolpath generator tests: polylines, regions with CAM data and the
// generated curves of one toolpath.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "cad/model/CadEntity.h"
#include "cad/model/RBKCurves.h"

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

// The curves of the drawing on the toolpath's layer, in order.
inline std::vector<const CCadEntity*> Tagged(const CRBKCurves& drawing, int id) {
  std::vector<const CCadEntity*> out;
  for (int i = 0; i < drawing.GetSize(); ++i)
    if (drawing.GetAt(i)->GetLayer() == -id) out.push_back(drawing.GetAt(i));
  return out;
}
