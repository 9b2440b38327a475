// Coplanar contacts of the mesh booleans: overlaps of triangles lying in one plane, and the
// classification of the pieces found there by comparing their normals.
#include <cmath>

#include "mesh/BoxGrid.h"
#include "mesh/Intersect3D.h"
#include "mesh/MeshBoolean.h"
#include "mesh/Point3DArray.h"
#include "mesh/Predicates.h"

namespace {
// Every corner of inner lies in outer, edges included.
bool LiesWithin(const CTessItem& inner, const CTessItem& outer) {
  for (const CPointXYZ& v : inner.vertex)
    if (!outer.ContainsPointInPlane(v)) return false;
  return true;
}
}  // namespace

bool CMeshBoolean::HandleCoplanarPair(CTessItem& a, CTessItem& b) {
  const CPoint3D na = a.GetNormal();
  const CPoint3D nb = b.GetNormal();
  if (std::fabs(std::fabs(Dot3D(na, nb)) - 1.0) > 1e-7) return false;
  if (std::fabs(Dot3D(a.vertex[0] - b.vertex[0], na)) > 1e-7) return false;
  if (a.IsSameTriangle(b)) {
    a.coplanar = b.coplanar = 1;
    a.savedNormal = na;
    b.savedNormal = nb;
  } else if (a.ContainsTriangle(b, true)) {
    a.coplanar = b.coplanar = 1;
    for (int k = 0; k < 3; ++k) a.AddCutSegment(b.vertex[k], b.vertex[(k + 1) % 3], false);
  } else if (b.ContainsTriangle(a, true)) {
    a.coplanar = b.coplanar = 1;
    for (int k = 0; k < 3; ++k) b.AddCutSegment(a.vertex[k], a.vertex[(k + 1) % 3], false);
  } else {
    const int countA = a.GetCutCount(), countB = b.GetCutCount();
    for (int k = 0; k < 3; ++k) ClipCoplanarEdge(a, b.vertex[k], b.vertex[(k + 1) % 3]);
    for (int k = 0; k < 3; ++k) ClipCoplanarEdge(b, a.vertex[k], a.vertex[(k + 1) % 3]);
    // A triangle lying within the other with corners on its edges needs no cut, yet it is a
    // contact face all the same: without the flag its class would come from a ray test on the
    // other solid's surface.
    if (a.GetCutCount() > countA || LiesWithin(a, b)) a.coplanar = 1;
    if (b.GetCutCount() > countB || LiesWithin(b, a)) b.coplanar = 1;
  }
  return true;
}

void CMeshBoolean::GiveExactCut(CTessItem& t, const CPlaneCut& cut, const CTessItem::CCutSource* source) {
  // A segment along an edge of a triangle divides that edge at its ends, and marks the part between
  // them a cut.
  if (SharedEdge(cut.fromAt, cut.toAt) >= 0) {
    t.AddExactCut(cut.from, cut.fromAt, cut.from, cut.fromAt);
    t.AddExactCut(cut.to, cut.toAt, cut.to, cut.toAt);
    if (cut.from.x != cut.to.x || cut.from.y != cut.to.y || cut.from.z != cut.to.z)
      t.AddExactCut(cut.from, cut.fromAt, cut.to, cut.toAt, source);
  } else {
    t.AddExactCut(cut.from, cut.fromAt, cut.to, cut.toAt, source);
  }
}

bool CMeshBoolean::HandleExactCoplanarPair(CTessItem& a, CTessItem& b, CCrossingPoints& points) {
  for (const CPointXYZ& v : b.vertex)
    if (mesh::Orient3D(a.vertex[0], a.vertex[1], a.vertex[2], v) != 0) return false;
  CPlaneCut onA[3], onB[3];
  int countA = 0, countB = 0;
  const bool overlap = points.OverlapInPlane(a, b, onA, countA, onB, countB);
  CTessItem::CCutSource fromB{{b.vertex[0], b.vertex[1], b.vertex[2]}, true};
  CTessItem::CCutSource fromA{{a.vertex[0], a.vertex[1], a.vertex[2]}, true};
  for (int k = 0; k < countA; ++k) GiveExactCut(a, onA[k], &fromB);
  for (int k = 0; k < countB; ++k) GiveExactCut(b, onB[k], &fromA);
  if (overlap) a.coplanar = b.coplanar = 1;
  return true;
}

void CMeshBoolean::ClipCoplanarEdge(CTessItem& target, const CPoint3D& p, const CPoint3D& q) {
  if (target.FindCommonEdge(p, q)) {
    target.AddCutPoint(p);
    target.AddCutPoint(q);
    return;
  }
  const bool pInside = target.ContainsPointInPlane(p);
  if (pInside && target.ContainsPointInPlane(q)) {
    target.AddCutSegment(p, q, false);
    return;
  }
  CPoint3D u = q - p;
  Normalize3D(u);
  CPoint3DArray crossings;
  for (int k = 0; k < 3; ++k) {
    const CPointXYZ& s = target.vertex[k];
    const CPointXYZ& e = target.vertex[(k + 1) % 3];
    CPoint3D w = e - s;
    Normalize3D(w);
    if (std::fabs(std::fabs(Dot3D(u, w)) - 1.0) < 1e-7) continue;
    CPoint3D x0, x1;
    if (SegSegIntersect(p, q, s, e, x0, x1) == 1) crossings.Add(x0);
  }
  RemoveDuplicatePointsRepeat(crossings);
  if (crossings.GetSize() == 1) {
    const CPoint3D& x = crossings[0];
    for (const CPointXYZ& corner : target.vertex)
      if (x.ManhattanDistance(corner) < 1e-7) return;
    // An edge that only touches the triangle leaves a segment outside it; its loop could not close.
    if (pInside)
      target.AddCutSegment(p, x, false);
    else if (target.ContainsPointInPlane(q))
      target.AddCutSegment(x, q, false);
  } else if (crossings.GetSize() == 2) {
    const bool firstNearer = crossings[0].Distance(p) <= crossings[1].Distance(p);
    const CPoint3D& x1 = firstNearer ? crossings[0] : crossings[1];
    const CPoint3D& x2 = firstNearer ? crossings[1] : crossings[0];
    target.AddCutSegment(x1, x2, false);
  }
}

int CMeshBoolean::CoplanarClass(int op, bool ofA, bool sameFacing) {
  // Faces facing one way: one of them stays (A's, or for an intersection B's); facing each other:
  // both go from a union, both stay in an intersection, and A - B keeps B's.
  switch (op) {
    case kUnion:
      return sameFacing ? (ofA ? 2 : 1) : 1;
    case kSubtract:
      return sameFacing ? 2 : (ofA ? 1 : 2);
    case kIntersect:
      return sameFacing ? (ofA ? 1 : 2) : 2;
    default:
      return 0;
  }
}

void CMeshBoolean::ClassifyCoplanar(int op) {
  coplanarMapA.BuildFlagged(workA, false);
  coplanarMapB.BuildFlagged(workB, false);
  for (int pass = 0; pass < 2; ++pass) {
    const bool xIsA = pass == 0;
    CTessList& x = xIsA ? workA : workB;
    CTessList& y = xIsA ? workB : workA;
    CVertexWeldMap& mapX = xIsA ? coplanarMapA : coplanarMapB;
    CVertexWeldMap& mapY = xIsA ? coplanarMapB : coplanarMapA;
    CBoxGrid grid(y);
    for (int i = 0; i < x.GetSize(); ++i) {
      CTessItem& t = *x.GetAt(i);
      if (!t.coplanar || t.classification != 0) continue;
      const CPoint3D c = t.GetCentroid();
      for (int j : grid.Candidates(CBox3D(c.x, c.x, c.y, c.y, c.z, c.z))) {
        CTessItem& u = *y.GetAt(j);
        if (!u.coplanar || !u.ContainsPointInPlane(c) || !u.IsPointOnPlane(c)) continue;
        const double d = t.savedNormal.Distance(u.savedNormal);
        if (!(d < 1e-7) && !(std::fabs(d - 2.0) < 1e-7)) continue;
        const int classA = CoplanarClass(op, true, d < 1e-7), classB = CoplanarClass(op, false, d < 1e-7);
        t.classification = xIsA ? classA : classB;
        u.classification = xIsA ? classB : classA;
        FloodClass(mapX, x, t);
        FloodClass(mapY, y, u);
        break;
      }
    }
  }
  coplanarMapA.Clear();
  coplanarMapB.Clear();
}
