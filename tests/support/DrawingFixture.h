// Entities for drawing-container tests: lines and circles appended to a drawing.
#pragma once

#include "drawing/model/RBKCurves.h"

inline CCadEntity* AddLine(CRBKCurves& drawing, double x1, double y1, double x2, double y2) {
  CCadEntity* e = drawing.AddNew(nullptr);
  e->SetLinePath(x1, y1, x2, y2);
  e->m_nKind = KIND_LINE;
  return e;
}

inline CCadEntity* AddCircle(CRBKCurves& drawing, double cx, double cy, double r) {
  CCadEntity* e = drawing.AddNew(nullptr);
  e->SetCircle(cx, cy, r);
  e->m_nKind = KIND_CIRCLE;
  return e;
}

// Marks every entity as drawn in the last pass, as a drawing pass would.
inline void MarkAllDrawn(CRBKCurves& drawing) {
  for (int i = 0; i < drawing.GetSize(); ++i) drawing.GetAt(i)->m_wFlags |= ENTITY_DRAWN;
}

// A closed axis-parallel rectangle polyline, counter-clockwise from (x0, y0).
inline void MakeRectangle(CCadEntity& e, double x0, double y0, double x1, double y1) {
  e.AddPoint(x0, y0);
  e.AddPoint(x1, y0);
  e.AddPoint(x1, y1);
  e.AddPoint(x0, y1);
  e.AddPoint(x0, y0);
  e.m_nKind = KIND_POLYLINE;
}

// A 30 x 10 region from (0, 0) with two 6 x 6 islands, from (2, 2) and from (12, 2).
inline bool MakeTwoIslandRegion(CCadEntity& region) {
  CCadEntity outline, first, second;
  MakeRectangle(outline, 0, 0, 30, 10);
  MakeRectangle(first, 2, 2, 8, 8);
  MakeRectangle(second, 12, 2, 18, 8);
  return region.MakeRegion(outline, true) == 1 && region.AddRegionIsland(first, true) == 1 &&
         region.AddRegionIsland(second, true) == 1;
}
