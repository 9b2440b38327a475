// Cut of one solid by the plane z = c or y = c: split along the plane, keep one side, and close
// the cut with a cap and an optional prism of the section.
#include <cmath>

#include "mesh/ContourTessellator.h"
#include "mesh/EdgeList.h"
#include "mesh/Intersect3D.h"
#include "mesh/MeshBoolean.h"
#include "mesh/Point3DArray.h"

namespace {
// Cuts a triangle solid in stages that share member state. CutSteps sets the plane, side, cap and
// offset members, then runs the stages in order and stops at the first status that is not ok.
// Triangles are copied into workA, those crossing the plane are given a cut segment and split, and
// each piece goes to output or is dropped by its centroid. CloseCut then chains the open edges
// left in the plane into loops, from which it builds the prism's walls and the cap. Points count
// as equal below a Manhattan distance of 1e-7.
bool Near(const CPoint3D& a, const CPoint3D& b) { return a.ManhattanDistance(b) < 1e-7; }

// Appends a cap triangle facing along facing, whatever order the tessellator gave its corners.
void AddFacing(CTriangleArray& target, const CPoint3D& p0, const CPoint3D& p1, const CPoint3D& p2,
               const CPoint3D& facing) {
  CPoint3D n;
  Cross3D(n, p1 - p0, p2 - p0);
  // A negative dot product means the corners turn against facing, so swapping the last two
  // reverses the triangle; a zero one keeps the given order.
  if (Dot3D(n, facing) < 0.0)
    target.Add(p0, p2, p1);
  else
    target.Add(p0, p1, p2);
}

void AppendTriangles(CTriangleArray& target, CTriangleArray& source, const CPoint3D& facing) {
  for (int i = 0; i < source.GetSize(); ++i)
    AddFacing(target, source[i].vertex[0], source[i].vertex[1], source[i].vertex[2], facing);
}

// Caps one loop; a triangle loop directly, longer ones through the tessellator.
void CapLoop(CTriangleArray& output, CEdgeList& loop, bool preferOwn, const CPoint3D& facing) {
  // A closed loop repeats its first point at the end, so four entries are three distinct corners.
  if (loop.GetSize() == 4) {
    AddFacing(output, loop[0], loop[1], loop[2], facing);
    return;
  }
  CContourTessellator tessellator;
  tessellator.TessellateFace(loop, nullptr, preferOwn);
  AppendTriangles(output, tessellator.GetTriangles(), facing);
}
}  // namespace

bool CMeshBoolean::CutByPlaneZ(const CTriangleArray& a, double c, CMeshSolidList& result, bool above,
                               bool cap, double offset) {
  return Answer(RunCut(a, c, result, above, cap, offset, kCutZ));
}

bool CMeshBoolean::CutByPlaneY(const CTriangleArray& a, double c, CMeshSolidList& result, bool above,
                               bool cap, double offset) {
  return Answer(RunCut(a, c, result, above, cap, offset, kCutY));
}

EMeshStatus CMeshBoolean::CutSteps(const CTriangleArray& a, double c, bool above, bool cap, double offset,
                                   int op) {
  Clear();
  if (const EMeshStatus input = CheckInput({&a}, {c, offset}); input != EMeshStatus::ok) return input;
  operandA.Assign(a);
  operandB.RemoveAll();
  planeValue = c;
  keepAbove = above ? 1 : 0;
  capCut = cap ? 1 : 0;
  singleSolid = 1;
  // An offset of 1e-7 or less, negative ones included, counts as none and gives no prism.
  offsetCut = offset > 1e-7 ? 1 : 0;
  // The prism grows away from the kept part: with c = 5, above set and offset 2, the vector is -2
  // along the axis and the far end lies at 3.
  const double signedOffset = offsetCut ? (above ? -offset : offset) : 0.0;
  offsetVector = op == kCutZ ? CPoint3D(0.0, 0.0, signedOffset) : CPoint3D(0.0, signedOffset, 0.0);
  operation = op;
  // A closed solid cut with a cap must come out closed; without a cap it is open by design.
  const bool checked = cap && IsClosedSolid(operandA, true);
  EMeshStatus status = PrepareCut();
  if (status == EMeshStatus::ok) status = FindPlaneCrossings();
  if (status == EMeshStatus::ok) status = SplitWorkingTriangles(workA);
  if (status == EMeshStatus::ok) status = KeepSide();
  if (status == EMeshStatus::ok) status = Assemble();
  // Only a capped cut of a closed input can fail here; an input that was already open is not held
  // to a closed result.
  if (status == EMeshStatus::ok && checked && !AllClosed()) return EMeshStatus::openResult;
  return status;
}

EMeshStatus CMeshBoolean::PrepareCut() {
  workA.DetachAll();
  workB.DetachAll();
  output.RemoveAll();
  m_stitched = false;
  if (operandA.IsEmpty()) return EMeshStatus::emptyInput;
  // Rounding has to come before the copy below, since the later stages work on workA and not on
  // operandA.
  if (roundInput) operandA.RoundCoordinates(inputDecimals);
  operandA.ResetCaches();
  for (int i = 0; i < operandA.GetSize(); ++i) {
    CTessItem& item = workA.AddNew();
    for (int k = 0; k < 3; ++k) item.vertex[k] = operandA[i].vertex[k];
  }
  workA.box.Reset();
  return EMeshStatus::ok;
}

EMeshStatus CMeshBoolean::FindPlaneCrossings() {
  crossingPairs = 0;
  const CPoint3D q = operation == kCutZ ? CPoint3D(0.0, 0.0, planeValue) : CPoint3D(0.0, planeValue, 0.0);
  const CPoint3D n = operation == kCutZ ? CPoint3D(0.0, 0.0, 1.0) : CPoint3D(0.0, 1.0, 0.0);
  for (int i = 0; i < workA.GetSize(); ++i) {
    CTessItem& t = *workA.GetAt(i);
    const CBox3D box = t.GetBox();
    const double lo = operation == kCutZ ? box.zMin : box.yMin;
    const double hi = operation == kCutZ ? box.zMax : box.yMax;
    // Strict comparisons let a triangle that only touches the plane through to the point count
    // below.
    if (lo > planeValue || hi < planeValue) continue;
    CPoint3DArray points;
    for (int k = 0; k < 3; ++k) SegPlaneIntersect(t.vertex[k], t.vertex[(k + 1) % 3], q, n, points);
    // A corner on the plane belongs to two edges and may be found twice, so duplicates go before
    // the count.
    RemoveDuplicatePointsRepeat(points);
    // Only two distinct points span a segment to split along; a triangle touching at one corner
    // stays whole.
    if (points.GetSize() != 2) continue;
    t.AddCutSegment(points[0], points[1], true);
    ++crossingPairs;
  }
  return EMeshStatus::ok;
}

EMeshStatus CMeshBoolean::KeepSide() {
  for (int i = 0; i < workA.GetSize(); ++i) {
    CTessItem& t = *workA.GetAt(i);
    if (t.HasCoincidentVertices()) continue;
    // After the split a piece no longer straddles the plane, so its centroid decides for all of
    // it. A centroid exactly on the plane counts as below: a face lying in the plane is kept with
    // the lower side and dropped with the upper.
    const bool below = CutCoordinate(t.GetCentroid()) <= planeValue;
    if (keepAbove ? !below : below) output.Add(t.vertex[0], t.vertex[1], t.vertex[2]);
  }
  workA.DetachAll();
  workA.box.Reset();
  if (capCut || offsetCut) return CloseCut();
  return EMeshStatus::ok;
}

EMeshStatus CMeshBoolean::CloseCut() {
  CVertexWeldMap map;
  map.Build(output, true);
  CPoint3DArray starts, ends;
  map.CollectOpenEdges(starts, ends);
  std::vector<std::pair<CPoint3D, CPoint3D>> edges;
  for (int i = 0; i < starts.GetSize(); ++i)
    if (std::fabs(CutCoordinate(starts[i]) - planeValue) <= 1e-7 &&
        std::fabs(CutCoordinate(ends[i]) - planeValue) <= 1e-7)
      edges.emplace_back(starts[i], ends[i]);
  // No open edge in the plane, as when it misses the solid, leaves nothing to close, and that is
  // no error.
  if (edges.empty()) return EMeshStatus::ok;

  // Each loop runs against its edges, so that the cap faces away from the kept part.
  CFaceList loops;
  while (!edges.empty()) {
    CEdgeList& loop = loops.AddNew();
    // Edges a-b, b-c, c-a grow from (b, a) to (c, b, a) and then (a, c, b, a), which is closed as
    // its ends agree.
    loop.Add(edges.front().second);
    loop.Add(edges.front().first);
    edges.erase(edges.begin());
    bool closed = false;
    // Stays false after a scan in which no edge joins either end, which ends the search for this
    // loop.
    bool grew = true;
    while (!closed && grew && !edges.empty()) {
      grew = false;
      for (size_t i = 0; i < edges.size(); ++i) {
        const CPoint3D s = edges[i].first, e = edges[i].second;
        if (Near(s, loop[0]))
          loop.InsertAt(0, e);
        else if (Near(s, loop.GetLast()))
          loop.Add(e);
        else if (Near(e, loop[0]))
          loop.InsertAt(0, s);
        else if (Near(e, loop.GetLast()))
          loop.Add(s);
        else
          continue;
        edges.erase(edges.begin() + static_cast<std::ptrdiff_t>(i));
        grew = true;
        closed = Near(loop.GetLast(), loop[0]);
        // The erase shifted the later edges and the loop has a new end, so the scan starts again
        // from the first edge.
        break;
      }
    }
    // A chain that never returns to its start is dropped without an error; its edges are already
    // used up, so the outer loop still ends.
    if (!closed) loops.RemoveLast();
  }
  if (loops.IsEmpty()) return EMeshStatus::ok;

  if (offsetCut) {
    for (int l = 0; l < loops.GetSize(); ++l) {
      CEdgeList& loop = loops[l];
      for (int i = 0; i + 1 < loop.GetSize(); ++i) {
        const CPoint3D p0 = loop[i], p1 = loop[i + 1];
        const CPoint3D q0 = p0 + offsetVector, q1 = p1 + offsetVector;
        // The two wall triangles of an edge run their shared diagonal p1-q0 in opposite
        // directions, and p0-p1 runs against the kept part's edge, so the facing carries on across
        // the cut.
        output.Add(p0, p1, q0);
        output.Add(q1, q0, p1);
      }
      // Moved only after the walls are built from the original points; the cap then closes the far
      // end of the prism instead of the cut itself.
      if (capCut)
        for (int i = 0; i < loop.GetSize(); ++i) loop[i] = loop[i] + offsetVector;
    }
  }
  // Counted before SeparateIsolated, which can take loops out of the list.
  const int loopCount = loops.GetSize();
  if (capCut) {
    // The cap faces out of the kept part: down the axis when the upper side stays, up it
    // otherwise.
    const double side = keepAbove ? -1.0 : 1.0;
    const CPoint3D facing = operation == kCutZ ? CPoint3D(0.0, 0.0, side) : CPoint3D(0.0, side, 0.0);
    if (loops.GetSize() == 1) {
      CapLoop(output, loops[0], true, facing);
    } else {
      CFaceList isolated;
      loops.SeparateIsolated(isolated);
      for (int i = 0; i < isolated.GetSize(); ++i) CapLoop(output, isolated[i], false, facing);
      // The loops that were not isolated are tessellated together in one call, not capped one by
      // one.
      if (!loops.IsEmpty()) {
        CContourTessellator tessellator;
        tessellator.TessellateFaces(loops, nullptr);
        AppendTriangles(output, tessellator.GetTriangles(), facing);
      }
    }
  }
  // The flag CutSteps set to 1 survives only for a section of exactly one loop; the early returns
  // above leave it at 1.
  singleSolid = loopCount == 1 ? 1 : 0;
  return EMeshStatus::ok;
}
