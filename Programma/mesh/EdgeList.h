// Planar polygon loops in space (CEdgeList) and owning lists of loops (CFaceList).
#pragma once

#include <memory>
#include <vector>

#include "mesh/Box3D.h"
#include "mesh/Entity3D.h"
#include "mesh/Point3DArray.h"

class CTriangleArray;

// A loop of points whose consecutive pairs are its edges; a closed loop repeats its first point.
// Box, area, normal and centroid are cached on first request; whoever changes the points
// afterwards builds a new loop.
class CEdgeList : public CPoint3DArray, public CEntity3D {
 public:
  CBox3D GetBox();
  // Unit normal (Newell's sum, or the cross product for a closed triangle); false for fewer than
  // 4 points or a normal not longer than 1e-7.
  bool GetNormal(CPoint3D& normal);
  // Signed area in the loop's plane; 0 for fewer than 3 points or without a normal.
  double GetArea();
  double GetAbsArea();
  double GetAreaXY() const;
  double GetAreaXZ() const;
  double GetAreaYZ() const;
  CPoint3D GetCentroidXY() const;
  CPoint3D GetCentroidXZ() const;
  CPoint3D GetCentroidYZ() const;
  // Area centroid in the loop's plane.
  CPoint3D GetCentroid();
  bool IsPointOnEdges(const CPoint3D& p) const;
  // Winding test; a point on an edge answers onEdgeResult.
  bool ContainsPoint(const CPoint3D& p, int onEdgeResult);
  // Every point of other strictly inside this loop (points on its edges count as outside).
  bool ContainsLoop(CEdgeList& other);
  bool HasCollinearTriple() const;
  // Appends a copy of the first point unless the loop is already closed.
  void Close();

  // Polygon triangulation without the GLU tessellator.
  bool Triangulate(CTriangleArray& triangles);
  bool FanTriangulate(CTriangleArray& triangles, bool check);
  // Appends source points first .. last, closes the loop; true when it has at least 4 points.
  bool CopyRange(const CEdgeList& source, int first, int last);

 private:
  // Dominant axis of the normal (0 x, 1 y, 2 z) as the area and the centroid choose it.
  static int DominantAxis(const CPoint3D& normal);
  // Signed area of the loop projected on the plane of coordinates i and j.
  double ProjectedArea(int i, int j) const;
  CPoint3D ProjectedCentroid(int i, int j) const;

  CBox3D m_box;
  double m_area = 0.0;
  bool m_areaValid = false;
  CPoint3D m_normal;
  bool m_normalValid = false;
  CPoint3D m_centroid;
  bool m_centroidValid = false;
};

class CFaceList : public CEntity3D {
 public:
  CFaceList() = default;
  CFaceList(const CFaceList&) = delete;
  CFaceList& operator=(const CFaceList&) = delete;

  int GetSize() const { return static_cast<int>(m_loops.size()); }
  bool IsEmpty() const { return m_loops.empty(); }
  // The loop at index, or null outside 0 .. size - 1.
  CEdgeList* GetAt(int index) const;
  CEdgeList& operator[](int index) const { return *m_loops[static_cast<size_t>(index)]; }

  CEdgeList& AddNew();
  CEdgeList& AddCopy(const CPoint3DArray& points);
  void RemoveAt(int index);
  void RemoveLast();
  void RemoveAll() { m_loops.clear(); }
  void CopyFrom(const std::vector<const CPoint3DArray*>& arrays);
  // Shell sort by absolute area; equal areas keep their order.
  void SortByArea(bool ascending);
  // Removes loops whose valid normal has a dot product below 1e-7 with direction.
  void KeepFacing(const CPoint3D& direction);
  // Moves the loops that neither contain nor lie in another loop to out.
  void SeparateIsolated(CFaceList& out);
  // Cuts the loops into pieces that fan from their centroids and fans them into triangles.
  bool Decompose(CTriangleArray& triangles);

 private:
  std::vector<std::unique_ptr<CEdgeList>> m_loops;
};
