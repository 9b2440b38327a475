// CContourTessellator: closed planar loops in space to triangles, or to the outline of their
// union, through the GLU tessellator. Each object owns its output lists and the working state of
// the tessellation it runs; a caller reads the result before the object's next tessellation.
#pragma once

#include <vector>

#include "mesh/EdgeList.h"
#include "mesh/TriangleArray.h"

class CTriangle3D;

// One primitive as the tessellator reports it: its kind (4 triangles, 5 strip, 6 fan) and points.
struct CTessPrimitive {
  int type = 0;
  std::vector<CPoint3D> points;
};

class CContourTessellator {
 public:
  // Empties both output lists.
  void Reset();
  // The outer loop with optional holes, winding rule positive; answers 1.
  int TessellatePolygon(const CEdgeList& outer, const CFaceList* holes);
  // Closed loops (first point repeated) with the winding rule positive into the output
  // primitives, kept as reported; answers 1.
  int TessellatePrimitives(const CFaceList& loops);
  // Loops with the winding rule nonzero; with a reference triangle, its ring is fanned and
  // loops facing away from it are dropped from the list. Answers 1.
  int TessellateFaces(CFaceList& loops, const CTriangle3D* reference);
  // The boundary of the union of the loops into the output outlines; answers 1.
  int OutlineFaces(const CFaceList& loops);
  // One loop by a centroid fan (the reference triangle's ring), the own triangulator or GLU;
  // answers 1 when triangles were produced.
  int TessellateFace(CEdgeList& loop, const CTriangle3D* reference, bool preferOwn);

  CTriangleArray& GetTriangles() { return m_triangles; }
  CFaceList& GetOutlines() { return m_outlines; }
  const std::vector<CTessPrimitive>& GetPrimitives() const { return m_primitives; }

  // The loop is the ring of the triangle: its corners among the loop's points, every point on
  // one of its edges.
  static bool IsTriangleRing(const CEdgeList& loop, const CTriangle3D& triangle);
  // Appends the triangles (p(i), p(i + 1), centroid) to the output triangles.
  void FanAroundCentroid(const CEdgeList& loop, const CTriangle3D& triangle);

 private:
  // One GLU tessellation of the loops (holes follow the first) into the output lists.
  void Run(const std::vector<const CEdgeList*>& loops, double windingRule, bool boundaryOnly,
           bool keepPrimitives = false);

  CTriangleArray m_triangles;
  CFaceList m_outlines;
  std::vector<CTessPrimitive> m_primitives;
};
