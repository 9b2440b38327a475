// Builders and readers shared by the entity geometry tests.
#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include "drawing/model/CadEntity.h"
#include "drawing/model/Point2D.h"
#include "kernel/GkPoly.h"
#include "support/EntityFixture.h"

// A polyline through the points (straight segments).
inline std::unique_ptr<CCadEntity> Poly(const std::vector<CPoint2D>& points) {
  auto e = std::make_unique<CCadEntity>(-1);
  bool first = true;
  for (const CPoint2D& p : points) {
    // The path is started by the first point, so an empty list gives a polyline without a path.
    if (first) {
      e->SetPath(nullptr, false, KIND_POLYLINE);
      first = false;
    }
    e->AddPoint(p.x, p.y);
  }
  e->m_nKind = KIND_POLYLINE;
  return e;
}
inline std::unique_ptr<CCadEntity> Poly(std::initializer_list<CPoint2D> points) {
  return Poly(std::vector<CPoint2D>(points));
}

// Reads the entity's first path. The result is empty when the vertices cannot be read, so check
// its size before indexing.
inline std::vector<CPoint2D> Vertices(CCadEntity& e) {
  CPointList list;
  std::vector<CPoint2D> out;
  if (!e.GetVertices(list, e.GetPath(1))) return out;
  for (int i = 0; i < list.GetSize(); ++i) out.push_back(*list.GetAt(i));
  return out;
}

// Vertices are stored as triples with the bulge third: vertex 2 has it at index 8. Neither path
// nor index is checked.
inline double Bulge(GkEdge* path, int vertex) {
  return static_cast<GkPolyRec*>(path->geometry)->part.vertices[3 * vertex + 2];
}
