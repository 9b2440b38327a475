// Corner normals averaged over welded vertices, and the normal offset.
#include "mesh/MeshSmoother.h"

#include "mesh/MeshBuilder.h"
#include "mesh/StlTriangleList.h"

// Works in two passes over the welded vertices' uses: the first sums face normals and writes the
// result back to each corner, the second shifts the corners along what was stored.
int CMeshSmoother::SmoothNormals(CStlTriangleList& solid, double distance) {
  m_pSolid = &solid;
  CTriangleArray& triangles = solid.triangles;
  CMeshBuilder builder;
  builder.Build(triangles);
  // All normals are gathered before any corner moves.
  for (int entry = 0; entry < builder.GetVertexCount(); ++entry) {
    const CMeshBuilder::CIncidenceList& uses = *builder.GetIncidences(entry);
    CPoint3D sum;
    uint32_t t = 0, c = 0;
    for (uint32_t code : uses) {
      CMeshBuilder::DecodeIncidence(code, t, c);
      // Triangles count, not faces: a cube corner met by two triangles on one side and one on each
      // other gives (2, 1, 1), normalised to about (0.82, 0.41, 0.41).
      sum = sum + triangles[static_cast<int>(t)].GetNormal();
    }
    Normalize3D(sum);
    for (uint32_t code : uses) {
      CMeshBuilder::DecodeIncidence(code, t, c);
      triangles[static_cast<int>(t)].CornerNormal(static_cast<int>(c)) = sum;
    }
  }
  for (int i = 0; i < triangles.GetSize(); ++i) {
    CTriangle3D& triangle = triangles[i];
    for (int c = 0; c < 3; ++c)
      triangle.vertex[c].SetAlong(triangle.vertex[c], triangle.CornerNormal(c), distance);
  }
  solid.ResetCaches();
  return 1;
}
