// CContourTessellator: closed planar loops in space to triangles, or to the outline of their
// union, through the GLU tessellator. Its working and output lists are shared by the whole
// process: one tessellation at a time, and a caller reads its result before the next starts.
#pragma once

class CEdgeList;
class CFaceList;
class CTriangle3D;
class CTriangleArray;

class CContourTessellator {
 public:
  // Empties the vertex buffer and both output lists and frees the vertex records.
  static void Reset();
  // The outer loop with optional holes, winding rule positive; answers 1.
  static int TessellatePolygon(CEdgeList& outer, CFaceList* holes);
  // Loops with the winding rule nonzero; with a reference triangle, its ring is fanned and
  // loops facing away from it are dropped from the list. Answers 1.
  static int TessellateFaces(CFaceList& loops, CTriangle3D* reference);
  // The boundary of the union of the loops into the output outlines; answers 1.
  static int OutlineFaces(CFaceList& loops);
  // One loop by a centroid fan (the reference triangle's ring), the own triangulator or GLU;
  // answers 1 when triangles were produced.
  static int TessellateFace(CEdgeList& loop, CTriangle3D* reference, bool preferOwn);

  static CTriangleArray& GetTriangles();
  static CFaceList& GetOutlines();

  // The loop is the ring of the triangle: its corners among the loop's points, every point on
  // one of its edges.
  static bool IsTriangleRing(CEdgeList& loop, CTriangle3D& triangle);
  // Appends the triangles (p(i), p(i + 1), centroid) to the output triangles.
  static void FanAroundCentroid(CEdgeList& loop, CTriangle3D& triangle);
};
