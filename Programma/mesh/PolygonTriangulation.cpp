// Triangulation of planar loops without the GLU tessellator: centroid fans, after cutting loops
// that are not star-shaped around their centroid along diagonals from reflex corners.
#include <cmath>

#include "mesh/EdgeList.h"
#include "mesh/Intersect3D.h"
#include "mesh/TriangleArray.h"

namespace {

// Unit vector of (b - a) x (c - b), with its length before normalising.
CPoint3D TurnNormal(const CPoint3D& a, const CPoint3D& b, const CPoint3D& c, double& length) {
  CPoint3D m;
  Cross3D(m, b - a, c - b);
  // Taken before normalising: a caller drops turns shorter than 1e-7, where three nearly collinear
  // points give no dependable direction.
  length = Length3D(m);
  Normalize3D(m);
  return m;
}
}  // namespace

bool CEdgeList::FanTriangulate(CTriangleArray& triangles, bool check) {
  const int n = GetSize();
  if (n < 3) return false;
  // A closed triangle has four entries, its first corner repeated, so three points describe it and
  // no centroid is needed.
  if (n < 5) {
    triangles.Add((*this)[0], (*this)[1], (*this)[2]);
    return true;
  }
  const CPoint3D g = GetCentroid();
  if (check) {
    CPoint3D normal;
    if (!GetNormal(normal)) return false;
    for (int i = 0; i + 1 < n; ++i) {
      double length = 0.0;
      const CPoint3D m = TurnNormal((*this)[i], (*this)[i + 1], g, length);
      // Unit normals lie 0 apart when the turn agrees with the loop and 2 apart when it is
      // reversed, so 0.5 separates the two. The checks run before the first Add, so a refusal
      // leaves the output untouched.
      if (length < 1e-7 || m.Distance(normal) > 0.5) return false;
    }
  }
  for (int i = 0; i + 1 < n; ++i) triangles.Add((*this)[i], (*this)[i + 1], g);
  return true;
}

bool CEdgeList::CopyRange(const CEdgeList& source, int first, int last) {
  for (int i = first; i <= last && i < source.GetSize(); ++i)
    if (i >= 0) Add(source[i]);
  Close();
  return GetSize() >= 4;
}

// Works as a queue: a loop that fans is removed, and others are replaced by pieces appended at the
// end, which the same pass reaches later.
bool CFaceList::Decompose(CTriangleArray& triangles) {
  if (IsEmpty()) return true;
  const int cap = (*this)[0].GetSize();
  int rotations = 0;
  for (int index = 0; index < GetSize(); ++index) {
    CEdgeList& loop = (*this)[index];
    loop.Close();
    if (loop.FanTriangulate(triangles, true)) {
      RemoveAt(index--);
      continue;
    }
    CPoint3D normal;
    if (!loop.GetNormal(normal)) return false;
    const int count = loop.GetSize();
    int reflex = -1;
    for (int k = 1; k < count && reflex < 0; ++k) {
      // The last entry repeats corner 0, so its successor is corner 1; this is how corner 0 gets
      // its turn tested.
      const CPoint3D& next = k + 1 < count ? loop[k + 1] : loop[1];
      double length = 0.0;
      const CPoint3D m = TurnNormal(loop[k - 1], loop[k], next, length);
      if (length >= 1e-7 && m.Distance(normal) > 0.5) reflex = k;
    }
    if (reflex < 0) continue;

    // R: the loop started at its reflex corner, closed on it.
    CEdgeList r;
    for (int i = reflex; i < count; ++i) r.Add(loop[i]);
    // Starts at 1 because loop[0] equals the last entry already added: A B C D A with reflex 2
    // becomes C D A B C.
    for (int i = 1; i <= reflex; ++i) r.Add(loop[i]);
    const int n = r.GetSize();
    // Only turn angles below this bound qualify, and each accepted diagonal lowers it, so the
    // smallest angle wins.
    double best = 3.132866007329821;
    int diagonal = -1;
    for (int j = 2; j < n; ++j) {
      double length = 0.0;
      const CPoint3D m = TurnNormal(r[0], r[1], r[j], length);
      if (length < 1e-7 || m.Distance(normal) >= 0.5) continue;
      const double a = TurnAngle(r[0], r[1], r[1], r[j], normal);
      if (!(a < best)) continue;
      bool crosses = false;
      // The edge leaving r[j] and the last edge into r[0] are left out because they touch the
      // diagonal at its ends.
      for (int e = j + 1; e <= n - 3 && !crosses; ++e) {
        CPoint3D p0, p1;
        crosses = SegSegIntersect(r[0], r[j], r[e], r[e + 1], p0, p1) != 0;
      }
      if (crosses) continue;
      best = a;
      diagonal = j;
    }
    if (diagonal >= 0) {
      CEdgeList& first = AddNew();
      const bool firstOk = first.CopyRange(r, 0, diagonal);
      CEdgeList& second = AddNew();
      const bool secondOk = second.CopyRange(r, diagonal, n - 1);
      if (!firstOk || !secondOk) return false;
      RemoveAt(index--);
    } else {
      // Without a diagonal the loop is queued again starting at this corner, so the next search
      // tries the other corners first. The cap on rotations ends the loop when none of them helps.
      AddCopy(r);
      RemoveAt(index--);
      if (++rotations > cap) return false;
    }
  }
  return true;
}

bool CEdgeList::Triangulate(CTriangleArray& triangles) {
  CFaceList pieces;
  pieces.AddCopy(*this);
  if (!pieces.Decompose(triangles)) {
    triangles.RemoveAll();
    return false;
  }
  // What remains has no reflex corner but failed the checked fan, so it is fanned without the
  // check.
  for (int i = 0; i < pieces.GetSize(); ++i) pieces[i].FanTriangulate(triangles, false);
  return true;
}
