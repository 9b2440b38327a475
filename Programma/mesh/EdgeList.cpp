// CEdgeList measures and point tests, and the CFaceList operations on lists of loops.
#include "mesh/EdgeList.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "mesh/Intersect3D.h"

namespace {
constexpr double kPi = std::numbers::pi;

double Coord(const CPoint3D& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }
// The writable form lets the centroid code set a coordinate chosen at run time.
double& Coord(CPoint3D& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }
}  // namespace

CBox3D CEdgeList::GetBox() {
  // An unset box marks the cache as empty, so a loop whose box lies within 1e-5 of the origin is
  // measured again on each call.
  if (m_box.IsUnset() && !IsEmpty()) {
    const CPoint3D& first = (*this)[0];
    // Starts from the first point, because growing the default box would always take in the
    // origin.
    m_box = CBox3D(first.x, first.x, first.y, first.y, first.z, first.z);
    for (int i = 1; i < GetSize(); ++i) {
      const CPoint3D& p = (*this)[i];
      m_box.Include(CBox3D(p.x, p.x, p.y, p.y, p.z, p.z));
    }
  }
  return m_box;
}

bool CEdgeList::GetNormal(CPoint3D& normal) {
  if (m_normalValid) {
    normal = m_normal;
    return true;
  }
  const int n = GetSize();
  if (n < 4) return false;
  CPoint3D sum;
  // Four points are taken as a closed triangle, so the fourth is not read.
  if (n == 4) {
    Cross3D(sum, (*this)[1] - (*this)[0], (*this)[2] - (*this)[1]);
  } else {
    for (int i = 0; i + 1 < n; ++i) {
      const CPoint3D& p = (*this)[i];
      const CPoint3D& q = (*this)[i + 1];
      sum.x += (p.z + q.z) * (p.y - q.y);
      sum.y += (p.z - q.z) * (q.x + p.x);
      sum.z += (q.y + p.y) * (p.x - q.x);
    }
  }
  // For a closed loop the sum is twice the area long, so the limit is tested before Normalize3D
  // removes that length. A failed result is not cached and is computed again next time.
  m_normalValid = Length3D(sum) > 1e-7;
  Normalize3D(sum);
  m_normal = sum;
  normal = m_normal;
  return m_normalValid;
}

// Ties go to the later axis: (1, 1, 0) gives y and (1, 1, 1) gives z.
int CEdgeList::DominantAxis(const CPoint3D& normal) {
  const double ax = std::fabs(normal.x), ay = std::fabs(normal.y), az = std::fabs(normal.z);
  if (ax <= ay) return ay > az ? 1 : 2;
  return ax > az ? 0 : 2;
}

double CEdgeList::GetArea() {
  if (m_areaValid) return m_area;
  CPoint3D normal;
  if (GetSize() < 3 || !GetNormal(normal)) return 0.0;
  const int axis = DominantAxis(normal);
  // The coordinates kept by the projection, in the order of the sum's terms.
  const int i = axis == 0 ? 1 : 0;
  const int j = axis == 2 ? 1 : 2;
  const int n = GetSize();
  double sum = 0.0;
  for (int k = 1; k < n - 1; ++k)
    sum += Coord((*this)[k], i) * (Coord((*this)[k + 1], j) - Coord((*this)[k - 1], j));
  // The closing point stands for point 0, so its neighbours are point 1 and point n - 2; the loop
  // must be closed for this term to be right.
  sum += Coord((*this)[n - 1], i) * (Coord((*this)[1], j) - Coord((*this)[n - 2], j));
  const double ax = std::fabs(normal.x), ay = std::fabs(normal.y), az = std::fabs(normal.z);
  const double dominant = axis == 0 ? ax : axis == 1 ? ay : az;
  // Undoes the shrinking of the projection. With normal (0, 0.6, 0.8) a loop of area 10 projects
  // to 8 on xy, sum is 16, and 16 * 1 / (2 * 0.8) gives 10. Dividing by the largest component
  // keeps the divisor well away from zero.
  m_area = sum * Length3D(CPoint3D(ax, ay, az)) / (2 * dominant);
  m_areaValid = true;
  return m_area;
}

double CEdgeList::GetAbsArea() { return std::fabs(GetArea()); }

// Sums each point's i times the j difference of its neighbours, for a closed loop. The unit square
// run counterclockwise gives 1 + 1 + 0 + 0 = 2, halved to 1; the other direction gives -1.
double CEdgeList::ProjectedArea(int i, int j) const {
  const int n = GetSize();
  if (n < 3) return 0.0;
  double sum = 0.0;
  for (int k = 1; k < n - 1; ++k)
    sum += Coord((*this)[k], i) * (Coord((*this)[k + 1], j) - Coord((*this)[k - 1], j));
  sum += Coord((*this)[n - 1], i) * (Coord((*this)[1], j) - Coord((*this)[n - 2], j));
  return 0.5 * sum;
}

double CEdgeList::GetAreaXY() const { return ProjectedArea(0, 1); }
double CEdgeList::GetAreaXZ() const { return ProjectedArea(0, 2); }
double CEdgeList::GetAreaYZ() const { return ProjectedArea(1, 2); }

// Weights each edge by its cross product with the origin. The projected area must not be zero, as
// both sums are divided by it; its sign cancels, so either direction of the loop gives the same
// point.
CPoint3D CEdgeList::ProjectedCentroid(int i, int j) const {
  const double area = ProjectedArea(i, j);
  double sx = 0.0, sy = 0.0;
  for (int k = 0; k + 1 < GetSize(); ++k) {
    const CPoint3D& p = (*this)[k];
    const CPoint3D& q = (*this)[k + 1];
    const double c = Coord(p, i) * Coord(q, j) - Coord(q, i) * Coord(p, j);
    sx += c * (Coord(p, i) + Coord(q, i));
    sy += c * (Coord(p, j) + Coord(q, j));
  }
  CPoint3D g;
  Coord(g, i) = sx / (6 * area);
  Coord(g, j) = sy / (6 * area);
  return g;
}

CPoint3D CEdgeList::GetCentroidXY() const { return ProjectedCentroid(0, 1); }
CPoint3D CEdgeList::GetCentroidXZ() const { return ProjectedCentroid(0, 2); }
CPoint3D CEdgeList::GetCentroidYZ() const { return ProjectedCentroid(1, 2); }

CPoint3D CEdgeList::GetCentroid() {
  if (m_centroidValid || IsEmpty()) return m_centroid;
  if (GetSize() < 3) return (*this)[0];
  CPoint3D normal;
  // Without a usable normal the first point stands in, and it is not cached.
  if (!GetNormal(normal)) return (*this)[0];
  const int axis = DominantAxis(normal);
  CPoint3D g = axis == 0 ? GetCentroidYZ() : axis == 1 ? GetCentroidXZ() : GetCentroidXY();
  // Lift G along the dominant axis onto the plane through p0.
  CPoint3D d;
  Coord(d, axis) = 1.0;
  // The projected centroid has 0 on the dominant axis, so the step t is itself the missing
  // coordinate: for a loop in the plane z = 5 with normal (0, 0, 1), t = -(0 - 5) / 1 = 5.
  const double t = -Dot3D(normal, g - (*this)[0]) / Dot3D(normal, d);
  Coord(g, axis) = t;
  m_centroid = g;
  m_centroidValid = true;
  return m_centroid;
}

bool CEdgeList::IsPointOnEdges(const CPoint3D& p) const {
  for (int i = 0; i + 1 < GetSize(); ++i)
    if (IsPointOnSegment(p, (*this)[i], (*this)[i + 1])) return true;
  return false;
}

// Adds up the angles under which the edges are seen from p: about 2 pi either way round when p is
// inside and about 0 outside, so pi separates the two. Edge points are settled first, because the
// angle there is ambiguous.
bool CEdgeList::ContainsPoint(const CPoint3D& p, int onEdgeResult) {
  if (GetSize() < 4) return false;
  if (IsPointOnEdges(p)) return onEdgeResult != 0;
  CPoint3D normal;
  if (!GetNormal(normal)) return false;
  double sum = 0.0;
  for (int i = 0; i + 1 < GetSize(); ++i) {
    double angle = TurnAngle((*this)[i], p, p, (*this)[i + 1], normal);
    // A turn of more than half a circle counts as one the other way: 3 pi / 2 becomes -pi / 2.
    if (angle > kPi) angle -= 2 * kPi;
    sum += angle;
  }
  return std::fabs(sum) > kPi;
}

bool CEdgeList::ContainsLoop(CEdgeList& other) {
  // The cheap box test spares the angle sums for loops lying apart.
  if (!GetBox().ContainsBox(other.GetBox())) return false;
  for (int i = 0; i < other.GetSize(); ++i)
    if (!ContainsPoint(other[i], 0)) return false;
  return true;
}

bool CEdgeList::HasCollinearTriple() const {
  const int n = GetSize();
  if (n < 3) return false;
  for (int i = 0; i < n - 1; ++i) {
    // Past the end the third point wraps to point 1: the last point repeats point 0.
    const int k = i + 2 < n ? i + 2 : 1;
    if (IsMiddleCollinear((*this)[i], (*this)[i + 1], (*this)[k])) return true;
  }
  return false;
}

void CEdgeList::Close() {
  // The point is copied before Add, so growth of the array cannot invalidate the argument.
  if (GetSize() >= 2 && (*this)[0].ManhattanDistance(GetLast()) >= 1e-7) Add(CPoint3D((*this)[0]));
}

CEdgeList* CFaceList::GetAt(int index) const {
  if (index < 0 || index >= GetSize()) return nullptr;
  return m_loops[static_cast<size_t>(index)].get();
}

// Loops are held by pointer, so the reference stays valid when the list grows, until that loop is
// removed.
CEdgeList& CFaceList::AddNew() {
  m_loops.push_back(std::make_unique<CEdgeList>());
  return *m_loops.back();
}

CEdgeList& CFaceList::AddCopy(const CPoint3DArray& points) {
  CEdgeList& loop = AddNew();
  for (int i = 0; i < points.GetSize(); ++i) loop.Add(points[i]);
  return loop;
}

void CFaceList::RemoveAt(int index) {
  if (index < 0 || index >= GetSize()) return;
  m_loops.erase(m_loops.begin() + index);
}

void CFaceList::RemoveLast() {
  if (!m_loops.empty()) m_loops.pop_back();
}

// The list is emptied first, so the arrays must not be loops of this same list. Null entries are
// skipped.
void CFaceList::CopyFrom(const std::vector<const CPoint3DArray*>& arrays) {
  RemoveAll();
  for (const CPoint3DArray* points : arrays)
    if (points) AddCopy(*points);
}

void CFaceList::SortByArea(bool ascending) {
  const int count = GetSize();
  // Each gap is repeated until a pass exchanges nothing: ascending, 4 3 2 1 becomes 2 1 4 3 with
  // gap 2 and 1 2 3 4 with gap 1. The strict comparison never exchanges equal areas, which lets
  // the passes end.
  for (int gap = count / 2; gap > 0; gap /= 2) {
    bool exchanged = true;
    while (exchanged) {
      exchanged = false;
      for (int i = 0; i < count - gap; ++i) {
        const double a = m_loops[static_cast<size_t>(i)]->GetAbsArea();
        const double b = m_loops[static_cast<size_t>(i + gap)]->GetAbsArea();
        if (ascending ? a > b : a < b) {
          std::swap(m_loops[static_cast<size_t>(i)], m_loops[static_cast<size_t>(i + gap)]);
          exchanged = true;
        }
      }
    }
  }
}

void CFaceList::KeepFacing(const CPoint3D& direction) {
  if (direction.IsZero()) return;
  for (int i = 0; i < GetSize();) {
    CPoint3D normal;
    // Loops without a valid normal are kept, and those at right angles to direction go. After a
    // removal the next loop slides into i, so i stays.
    if ((*this)[i].GetNormal(normal) && Dot3D(normal, direction) < 1e-7)
      RemoveAt(i);
    else
      ++i;
  }
}

void CFaceList::SeparateIsolated(CFaceList& out) {
  if (GetSize() == 1) {
    out.m_loops.push_back(std::move(m_loops.front()));
    m_loops.clear();
    return;
  }
  // Largest first, so a loop is looked for inside the earlier ones and can itself hold only later
  // ones.
  SortByArea(false);
  for (int i = 0; i < GetSize();) {
    CEdgeList& loop = (*this)[i];
    bool nested = false;
    for (int j = 0; j < i && !nested; ++j) nested = (*this)[j].ContainsLoop(loop);
    for (int j = i + 1; j < GetSize() && !nested; ++j) nested = loop.ContainsLoop((*this)[j]);
    if (nested) {
      ++i;
    } else {
      // An isolated loop has no part in any nesting, so taking it out leaves the answers for the
      // others unchanged. The emptied pointer is erased at once, before anything can index it.
      out.m_loops.push_back(std::move(m_loops[static_cast<size_t>(i)]));
      m_loops.erase(m_loops.begin() + i);
    }
  }
}
