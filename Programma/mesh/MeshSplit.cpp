// Splitting of the boolean's working triangles along their cut segments into pieces.
#include <utility>

#include "mesh/ContourTessellator.h"
#include "mesh/EdgeList.h"
#include "mesh/Intersect3D.h"
#include "mesh/MeshBoolean.h"

namespace {
struct CPieceSink {
  std::vector<std::unique_ptr<CTessItem>>& pieces;
  CTessItem& source;
  CPoint3D normal;

  // A piece keeps the facing of the triangle it was cut from, whatever order the loop
  // triangulation gave its corners.
  void Add(const CPoint3D& p0, const CPoint3D& p1, const CPoint3D& p2, int regionId) {
    auto piece = std::make_unique<CTessItem>();
    piece->vertex[0] = p0;
    piece->vertex[1] = p1;
    piece->vertex[2] = p2;
    CPoint3D n;
    Cross3D(n, p1 - p0, p2 - p0);
    if (Dot3D(n, normal) < 0.0) std::swap(piece->vertex[1], piece->vertex[2]);
    piece->crossed = 1;
    piece->coplanar = source.coplanar;
    piece->savedNormal = normal;
    piece->regionId = regionId;
    pieces.push_back(std::move(piece));
  }
  void AddTriangles(CTriangleArray& triangles, int regionId) {
    for (int i = 0; i < triangles.GetSize(); ++i)
      Add(triangles[i].vertex[0], triangles[i].vertex[1], triangles[i].vertex[2], regionId);
  }
  // Triangulates one loop; false when the tessellator gave nothing.
  void AddLoop(CEdgeList& loop, int regionId) {
    CContourTessellator tessellator;
    tessellator.TessellateFace(loop, &source, false);
    AddTriangles(tessellator.GetTriangles(), regionId);
  }
};

// Splits the border segment nearest to each cut end there, so that the loops meet the cuts.
void SplitBorderAtCutEnds(CTessItem& t) {
  for (int i = 0; i < t.GetCutCount(); ++i) {
    CPoint3D p, q;
    t.GetCutSegment(i, p, q);
    int chosen = -1;
    double best = 100000.0;
    for (int j = 0; j < t.GetBorderCount(); ++j) {
      CPoint3D *s = nullptr, *e = nullptr;
      t.GetBorderSegmentPtrs(j, s, e);
      double dist = 0.0;
      if (!ProjectsOntoSegment(p, *s, *e, dist)) continue;
      if (Length3D(*s - p) < 1e-7 || Length3D(*e - p) < 1e-7) continue;
      if (dist < best) {
        best = dist;
        chosen = j;
      }
    }
    if (chosen < 0 || best >= 1e-9) continue;
    CPoint3D *s = nullptr, *e = nullptr;
    t.GetBorderSegmentPtrs(chosen, s, e);
    const CPoint3D oldEnd = *e;
    *e = p;
    t.AddBorderSegment(p, oldEnd);
  }
}
}  // namespace

EMeshStatus CMeshBoolean::SplitWorkingTriangles(CTessList& list) {
  // Pieces have no cuts and would pass untouched, and each split triangle leaves its place:
  // the list ends as the uncut triangles in order followed by all pieces in order.
  std::vector<std::unique_ptr<CTessItem>> items = list.DetachAll();
  std::vector<std::unique_ptr<CTessItem>> pieces;
  int regionId = 1;
  for (auto& item : items) {
    CTessItem& t = *item;
    t.RemoveRedundantCutPoints();
    if (t.coplanar) t.savedNormal = t.GetNormal();
    if (t.GetCutCount() == 0) {
      list.Adopt(std::move(item));
      continue;
    }
    t.AddBorderSegment(t.vertex[0], t.vertex[1]);
    t.AddBorderSegment(t.vertex[1], t.vertex[2]);
    t.AddBorderSegment(t.vertex[2], t.vertex[0]);
    SplitBorderAtCutEnds(t);
    const int n = t.GetCutCount();
    t.RemoveCutPoints();
    t.CollectLoopSegments();
    CFaceList loops;
    t.BuildLoops(loops, true);
    const int m = t.BuildLoops(loops, false);
    CPieceSink sink{pieces, t, t.GetNormal()};
    if (loops.GetSize() == 2 && n == 2 && m == 0) {
      for (int i = 0; i < loops.GetSize(); ++i) {
        CEdgeList& loop = loops[i];
        if (loop.GetSize() == 4) {
          sink.Add(loop[0], loop[1], loop[2], -1);
        } else if (loop.GetSize() == 5) {
          sink.Add(loop[0], loop[1], loop[2], regionId);
          sink.Add(loop[2], loop[3], loop[0], regionId);
          ++regionId;
        }
      }
    } else {
      CFaceList isolated;
      const bool several = loops.GetSize() > 1;
      if (several) loops.SeparateIsolated(isolated);
      CFaceList& work = several ? isolated : loops;
      for (int i = 0; i < work.GetSize(); ++i) {
        CEdgeList& loop = work[i];
        if (loop.GetSize() == 4)
          sink.Add(loop[0], loop[1], loop[2], -1);
        else
          sink.AddLoop(loop, regionId);
        ++regionId;
      }
      if (several && !loops.IsEmpty()) {
        CContourTessellator tessellator;
        tessellator.TessellateFaces(loops, &t);
        sink.AddTriangles(tessellator.GetTriangles(), -1);
        ++regionId;
      }
    }
    item.reset();
  }
  for (auto& piece : pieces) list.Adopt(std::move(piece));
  list.box.Reset();
  return EMeshStatus::ok;
}
