// Entities for drawing-container tests: lines and circles appended to a drawing.
#pragma once

#include "cad/model/RBKCurves.h"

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
