// Outlines of a solid seen along an axis (silhouettes) and its cut by a plane (sections), as
// closed loops.
#pragma once

#include "mesh/Entity3D.h"
#include "mesh/Point3D.h"
#include "mesh/Point3DArray.h"

class CFaceList;
class CStlTriangleList;

// Outline seen along -z in the plane z = 0 (top), along -y in y = 0 (side), along -x in x = 0
// (front): the boundaries of the union of the triangles facing the viewer (normal component at
// least 1e-7), outer boundaries and holes alike, traced by the contour tessellator. The loop list
// is replaced; each loop repeats its first point. Answers 1.
int MeshTopSilhouette(CStlTriangleList& solid, CFaceList& loops);
int MeshSideSilhouette(CStlTriangleList& solid, CFaceList& loops);
int MeshFrontSilhouette(CStlTriangleList& solid, CFaceList& loops);

class CMeshSilhouette : public CEntity3D {
 public:
  CMeshSilhouette() = default;
  CMeshSilhouette(const CMeshSilhouette&) = delete;
  CMeshSilhouette& operator=(const CMeshSilhouette&) = delete;

  // Section by the plane through point with normal (0, 0, 1), (0, 1, 0) and (1, 0, 0).
  int SectionXY(CStlTriangleList& solid, const CPoint3D& point, CFaceList& loops);
  int SectionXZ(CStlTriangleList& solid, const CPoint3D& point, CFaceList& loops);
  int SectionYZ(CStlTriangleList& solid, const CPoint3D& point, CFaceList& loops);
  // Empties loops, cuts every triangle with the plane and chains the distinct cut segments into
  // closed loops (each repeating its first point, at least four points; loops that do not close
  // are dropped). Chaining always goes on with the nearest remaining segment end, whatever its
  // distance. Answers 0 when the plane cuts fewer than three triangles, else 1.
  int Section(CStlTriangleList& solid, const CPoint3D& point, const CPoint3D& normal, CFaceList& loops);

 private:
  void RemoveDuplicateSegments();
  void ChainSegments();

  CStlTriangleList* m_pSolid = nullptr;
  CFaceList* m_pLoops = nullptr;
  CPoint3D m_ptPlane;
  CPoint3D m_ptNormal;
  CPoint3DArray m_starts;
  CPoint3DArray m_ends;
};
