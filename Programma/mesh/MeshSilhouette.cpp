// Silhouettes through the contour tessellator's outline of projected triangles, and plane sections
// chained from the triangle cuts.
#include "mesh/MeshSilhouette.h"

#include "mesh/ContourTessellator.h"
#include "mesh/EdgeList.h"
#include "mesh/Intersect3D.h"
#include "mesh/StlTriangleList.h"

namespace {

// Two ways to get closed loops from a solid. Silhouettes flatten the triangles that face along one
// axis and let the tessellator outline their union. Sections gather one segment per cut triangle
// into two parallel arrays, thin out repeats and then chain what is left, using up the arrays as
// loops grow. An index means the same segment in both arrays, so every removal is done in both.
double& Coordinate(CPoint3D& p, int axis) { return axis == 0 ? p.x : (axis == 1 ? p.y : p.z); }

// axis: 0 x (front), 1 y (side), 2 z (top).
int Silhouette(CStlTriangleList& solid, int axis, CFaceList& loops) {
  CFaceList projected;
  for (int i = 0; i < solid.triangles.GetSize(); ++i) {
    const CTriangle3D& triangle = solid.triangles[i];
    CPoint3D normal = triangle.GetNormal();
    // Triangles facing away or edge-on are left out; on a closed solid the facing ones already
    // cover the whole shadow.
    if (Coordinate(normal, axis) < 1e-7) continue;
    CEdgeList& loop = projected.AddNew();
    for (const CPointXYZ& corner : triangle.vertex) {
      CPoint3D p(corner.x, corner.y, corner.z);
      Coordinate(p, axis) = 0.0;
      loop.Add(p);
    }
    loop.Add(loop[0]);
  }
  CContourTessellator tessellator;
  tessellator.OutlineFaces(projected);
  loops.RemoveAll();
  const CFaceList& outlines = tessellator.GetOutlines();
  // Copied, since the outlines come from a tessellator that ends with this call.
  for (int i = 0; i < outlines.GetSize(); ++i) loops.AddCopy(outlines[i]);
  return 1;
}

}  // namespace

int MeshTopSilhouette(CStlTriangleList& solid, CFaceList& loops) { return Silhouette(solid, 2, loops); }
int MeshSideSilhouette(CStlTriangleList& solid, CFaceList& loops) { return Silhouette(solid, 1, loops); }
int MeshFrontSilhouette(CStlTriangleList& solid, CFaceList& loops) { return Silhouette(solid, 0, loops); }

int CMeshSilhouette::SectionXY(CStlTriangleList& solid, const CPoint3D& point, CFaceList& loops) {
  return Section(solid, point, CPoint3D(0, 0, 1), loops);
}

int CMeshSilhouette::SectionXZ(CStlTriangleList& solid, const CPoint3D& point, CFaceList& loops) {
  return Section(solid, point, CPoint3D(0, 1, 0), loops);
}

int CMeshSilhouette::SectionYZ(CStlTriangleList& solid, const CPoint3D& point, CFaceList& loops) {
  return Section(solid, point, CPoint3D(1, 0, 0), loops);
}

int CMeshSilhouette::Section(CStlTriangleList& solid, const CPoint3D& point, const CPoint3D& normal,
                             CFaceList& loops) {
  m_pSolid = &solid;
  m_pLoops = &loops;
  m_ptPlane = point;
  m_ptNormal = normal;
  loops.RemoveAll();
  m_starts.RemoveAllPoints();
  m_ends.RemoveAllPoints();
  CPoint3D p0, p1;
  for (int i = 0; i < solid.triangles.GetSize(); ++i) {
    if (!TrianglePlaneIntersect(solid.triangles[i], m_ptPlane, m_ptNormal, p0, p1)) continue;
    m_starts.Add(p0);
    m_ends.Add(p1);
  }
  // No closed loop has fewer than three segments. The count is taken before repeats are removed,
  // so 1 may still come with empty loops.
  if (m_starts.GetSize() <= 2) {
    m_starts.RemoveAllPoints();
    m_ends.RemoveAllPoints();
    return 0;
  }
  RemoveDuplicateSegments();
  ChainSegments();
  return 1;
}

void CMeshSilhouette::RemoveDuplicateSegments() {
  for (int i = 0; i < m_starts.GetSize(); ++i) {
    for (int j = i + 1; j < m_starts.GetSize();) {
      const bool same = m_starts[i].IsEqual(m_starts[j]) && m_ends[i].IsEqual(m_ends[j]);
      const bool reversed = m_starts[i].IsEqual(m_ends[j]) && m_ends[i].IsEqual(m_starts[j]);
      // Direction does not matter: p-q and q-p are one segment. After a removal j stays, as the
      // next segment now has that index.
      if (same || reversed) {
        m_starts.RemovePointAt(j);
        m_ends.RemovePointAt(j);
      } else {
        ++j;
      }
    }
  }
}

void CMeshSilhouette::ChainSegments() {
  CFaceList& loops = *m_pLoops;
  while (m_starts.GetSize() > 0) {
    CEdgeList& loop = loops.AddNew();
    loop.Add(m_starts[0]);
    loop.Add(m_ends[0]);
    m_starts.RemovePointAt(0);
    m_ends.RemovePointAt(0);
    bool closed = false;
    for (;;) {
      // Tested before each search, so a loop ends on first returning to its start, and the
      // segments left over begin the next one.
      if (loop[0].ManhattanDistance(loop.GetLast()) < 1e-7) {
        closed = true;
        break;
      }
      const CPoint3D last = loop.GetLast();
      int nearest = -1;
      bool startNearer = false;
      double best = 1e20;
      for (int j = 0; j < m_starts.GetSize(); ++j) {
        const double toStart = m_starts[j].Distance(last);
        if (toStart < best) {
          best = toStart;
          nearest = j;
          startNearer = true;
        }
        const double toEnd = m_ends[j].Distance(last);
        if (toEnd < best) {
          best = toEnd;
          nearest = j;
          startNearer = false;
        }
      }
      if (nearest < 0) break;
      // Only the far end is added; the near end is taken to be the loop's last point. Each pass
      // uses up one segment, so the search must end.
      loop.Add(startNearer ? m_ends[nearest] : m_starts[nearest]);
      m_starts.RemovePointAt(nearest);
      m_ends.RemovePointAt(nearest);
    }
    // A triangular section gives 2 + 1 + 1 = 4 points, the last repeating the first. Fewer means a
    // degenerate loop, such as a single segment shorter than the closing tolerance.
    if (!closed || loop.GetSize() < 4) loops.RemoveLast();
  }
}
