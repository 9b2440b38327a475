// CTriangle3D: cached values and the geometric tests of the boolean engine and the repairs.
#include "mesh/Triangle3D.h"

#include <algorithm>
#include <cmath>

#include "mesh/Intersect3D.h"
#include "platform/BinaryStream.h"

namespace {
// Holds a triangle's corners and works out its box, centroid, radius and normal on demand, then
// uses them for ray, containment and matching tests. The results sit in a separate block that
// Extra makes at the first need, even for a const triangle. Nothing notices a write to the
// corners, so ResetCache must follow one before the cached values are used again. RayHit and the
// containment tests share one barycentric solution and one tolerance.
const CPoint3D kZeroPoint;
}

bool CTriangle3D::CExtra::HasCornerNormals() const {
  // A nonzero flag alone also counts as a corner normal, so that ResetCache does not throw it
  // away.
  for (const CPoint3D& n : cornerNormal)
    if (n.x != 0.0 || n.y != 0.0 || n.z != 0.0 || n.flag != 0) return true;
  return false;
}

CTriangle3D::CTriangle3D(const CTriangle3D& other) {
  CopyCorners(other);
  if (other.m_extra) m_extra = std::make_unique<CExtra>(*other.m_extra);
}

// The source keeps its corners and flags but gives up its block, and with it its corner normals
// and caches.
CTriangle3D::CTriangle3D(CTriangle3D&& other) noexcept : m_extra(std::move(other.m_extra)) {
  CopyCorners(other);
}

CTriangle3D& CTriangle3D::operator=(const CTriangle3D& other) {
  if (&other == this) return *this;
  CopyCorners(other);
  // The copied block must match the copied corners: without one in the source, the old block would
  // describe the former triangle. An existing block is overwritten in place, which saves an
  // allocation.
  if (!other.m_extra)
    m_extra.reset();
  else if (m_extra)
    *m_extra = *other.m_extra;
  else
    m_extra = std::make_unique<CExtra>(*other.m_extra);
  return *this;
}

CTriangle3D& CTriangle3D::operator=(CTriangle3D&& other) noexcept {
  CopyCorners(other);
  // Moving a triangle to itself changes nothing, as unique_ptr hands the block back to its owner.
  m_extra = std::move(other.m_extra);
  return *this;
}

CTriangle3D::~CTriangle3D() = default;

void CTriangle3D::CopyCorners(const CTriangle3D& other) {
  for (int i = 0; i < 3; ++i) {
    vertex[i] = other.vertex[i];
    m_flags[i] = other.m_flags[i];
  }
}

// Const queries come through here and may allocate or write, so threads sharing a triangle need
// its values cached beforehand or a lock.
CTriangle3D::CExtra& CTriangle3D::Extra() const {
  if (!m_extra) m_extra = std::make_unique<CExtra>();
  return *m_extra;
}

CPoint3D& CTriangle3D::CornerNormal(int corner) { return Extra().cornerNormal[corner]; }

const CPoint3D& CTriangle3D::CornerNormal(int corner) const {
  // Reading without a block yields a shared zero, so that asking for a normal never set allocates
  // nothing.
  return m_extra ? m_extra->cornerNormal[corner] : kZeroPoint;
}

bool CTriangle3D::IsNormalCached() const { return m_extra && m_extra->normalValid; }

void CTriangle3D::ResetCache() {
  if (!m_extra) return;
  // Without corner normals the block holds nothing once the caches are cleared.
  if (!m_extra->HasCornerNormals()) {
    // References obtained earlier from the writable CornerNormal end with the block.
    m_extra.reset();
    return;
  }
  m_extra->box.Reset();
  m_extra->centroidValid = false;
  m_extra->radiusValid = false;
  m_extra->normalValid = false;
}

// Corner normals and flags are not stored, and the result tells only whether a file was given.
bool CTriangle3D::Write(platform::CBinaryStream* file) const {
  if (!file) return false;
  for (const CPointXYZ& v : vertex) {
    platform::WriteDouble(*file, v.x);
    platform::WriteDouble(*file, v.y);
    platform::WriteDouble(*file, v.z);
  }
  return true;
}

// Changes the corners without touching the cache, so a triangle queried before needs ResetCache
// afterwards.
bool CTriangle3D::Read(platform::CBinaryStream* file) {
  if (!file) return false;
  for (CPointXYZ& v : vertex) {
    v.x = platform::ReadDouble(*file);
    v.y = platform::ReadDouble(*file);
    v.z = platform::ReadDouble(*file);
  }
  return true;
}

CPoint3D CTriangle3D::GetNormal() const {
  CExtra& e = Extra();
  if (!e.normalValid) {
    // normalValid is still false here, so PeekNormal computes the normal from the corners instead
    // of returning the stored one.
    e.normal = PeekNormal();
    e.normalValid = true;
  }
  return e.normal;
}

CPoint3D CTriangle3D::PeekNormal() const {
  if (IsNormalCached()) return m_extra->normal;
  CPoint3D n;
  // Corners (0,0,0), (1,0,0), (0,1,0) give (0,0,1): counterclockwise corners face the viewer.
  Cross3D(n, vertex[1] - vertex[0], vertex[2] - vertex[0]);
  Normalize3D(n);
  return n;
}

bool CTriangle3D::HasCoincidentVertices() const {
  return vertex[0].ManhattanDistance(vertex[1]) < 1e-7 || vertex[1].ManhattanDistance(vertex[2]) < 1e-7 ||
         vertex[2].ManhattanDistance(vertex[0]) < 1e-7;
}

bool CTriangle3D::HasZeroNormal() const { return GetNormal().IsZero(); }

bool CTriangle3D::GetNeedleVertex(int& index) const {
  // index is not written when the answer is false.
  if (!HasZeroNormal() || HasCoincidentVertices()) return false;
  const double d01 = vertex[0].ManhattanDistance(vertex[1]);
  const double d12 = vertex[1].ManhattanDistance(vertex[2]);
  const double d20 = vertex[2].ManhattanDistance(vertex[0]);
  // The vertex opposite the longest side lies between the other two. With corners at 0, 1 and 3
  // along x the distances are 1, 2 and 3, so d20 is longest and vertex 1 is the middle one. Ties
  // for the longest also give 1.
  if (d01 > d12 && d01 > d20)
    index = 2;
  else if (d12 > d01 && d12 > d20)
    index = 0;
  else
    index = 1;
  return true;
}

double CTriangle3D::MinX() const { return std::min({vertex[0].x, vertex[1].x, vertex[2].x}); }
double CTriangle3D::MaxX() const { return std::max({vertex[0].x, vertex[1].x, vertex[2].x}); }
double CTriangle3D::MinY() const { return std::min({vertex[0].y, vertex[1].y, vertex[2].y}); }
double CTriangle3D::MaxY() const { return std::max({vertex[0].y, vertex[1].y, vertex[2].y}); }
double CTriangle3D::MinZ() const { return std::min({vertex[0].z, vertex[1].z, vertex[2].z}); }
double CTriangle3D::MaxZ() const { return std::max({vertex[0].z, vertex[1].z, vertex[2].z}); }

CBox3D CTriangle3D::GetBox() const {
  // An unset box means "not computed"; a triangle whose true box is unset recomputes it each time.
  CBox3D& box = Extra().box;
  if (box.IsUnset()) box = CBox3D(MinX(), MaxX(), MinY(), MaxY(), MinZ(), MaxZ());
  return box;
}

CPoint3D CTriangle3D::GetCentroid() const {
  CExtra& e = Extra();
  if (!e.centroidValid) {
    const double third = 0.3333333333333333;
    e.centroid = CPoint3D((vertex[0].x + vertex[1].x + vertex[2].x) * third,
                          (vertex[0].y + vertex[1].y + vertex[2].y) * third,
                          (vertex[0].z + vertex[1].z + vertex[2].z) * third);
    e.centroidValid = true;
  }
  return e.centroid;
}

double CTriangle3D::GetRadius() const {
  CExtra& e = Extra();
  if (!e.radiusValid) {
    const CBox3D b = GetBox();
    // A box of 3 by 4 by 0 gives 5, twice the distance from its centre to a corner.
    e.radius = Length3D(CPoint3D(b.SizeX(), b.SizeY(), b.SizeZ()));
    e.radiusValid = true;
  }
  return e.radius;
}

void CTriangle3D::Barycentric(const CPoint3D& p, double& s, double& q) const {
  const CPoint3D e1 = vertex[1] - vertex[0];
  const CPoint3D e2 = vertex[2] - vertex[0];
  const CPoint3D w = p - vertex[0];
  const double uu = Dot3D(e1, e1), uv = Dot3D(e1, e2), vv = Dot3D(e2, e2);
  const double wu = Dot3D(w, e1), wv = Dot3D(w, e2);
  // Solves w = s e1 + q e2 through dot products, so any part of w across the plane drops out. For
  // corners (0,0,0), (2,0,0), (0,2,0) and p = (1,0.5,0), dn is -16, s = -8 / -16 = 0.5 and q = -4
  // / -16 = 0.25. With collinear corners dn can be zero; s and q are then not finite and
  // InsideBarycentric refuses them.
  const double dn = uv * uv - uu * vv;
  s = (uv * wv - vv * wu) / dn;
  q = (uv * wu - uu * wv) / dn;
}

namespace {
bool InsideBarycentric(double s, double q) {
  // q needs no upper limit of its own, since s and s + q bound it. The tolerance is a fraction of
  // the sides, not a length: along a side of 1000 it allows 1e-6.
  return s >= -1e-9 && s <= 1.000000001 && q >= -1e-9 && s + q <= 1.000000001;
}
}  // namespace

bool CTriangle3D::RayHit(CPoint3D origin, CPoint3D direction, CPoint3D& hit) const {
  const CPoint3D c = GetBox().Center();
  const double r = GetRadius();
  const double d = origin.Distance(c);
  // A cheap rejection that needs a unit direction: p is as far along the ray as the centre is from
  // the origin. With d = 10 and r = 5, a ray aimed at the centre puts p on it, while one at right
  // angles ends about 14.1 away and is refused.
  if (d > r) {
    const CPoint3D p = origin + Scale3D(direction, d);
    if (c.Distance(p) > r) return false;
  }
  const CPoint3D e1 = vertex[1] - vertex[0];
  const CPoint3D e2 = vertex[2] - vertex[0];
  CPoint3D n;
  Cross3D(n, e1, e2);
  // n is not normalised and its length is twice the area, so very small triangles are refused
  // along with collinear ones.
  if (std::fabs(n.x) + std::fabs(n.y) + std::fabs(n.z) < 1e-7) return false;
  const double den = Dot3D(n, direction);
  if (std::fabs(den) < 1e-7) return false;
  const double t = -Dot3D(n, origin - vertex[0]) / den;
  // A negative t puts the plane behind the origin; an origin on the plane gives zero and still
  // counts.
  if (t < 0) return false;
  hit = origin + Scale3D(direction, t);
  double s = 0.0, q = 0.0;
  Barycentric(hit, s, q);
  return InsideBarycentric(s, q);
}

bool CTriangle3D::ContainsPointInPlane(const CPoint3D& p) const {
  double s = 0.0, q = 0.0;
  Barycentric(p, s, q);
  return InsideBarycentric(s, q);
}

bool CTriangle3D::IsPointOnPlane(const CPoint3D& p) const {
  if (p.ManhattanDistance(vertex[0]) < 1e-7) return true;
  // The unit normal makes this a distance in model units. For a collinear triangle the normal is
  // about zero and nearly every point passes.
  return std::fabs(Dot3D(GetNormal(), p - vertex[0])) < 1e-7;
}

bool CTriangle3D::ContainsTriangle(const CTriangle3D& other, bool strict) const {
  // Besides being cheap, the box test limits how far other may lie off the plane, which the
  // barycentric test below ignores.
  if (!GetBox().ContainsBox(other.GetBox())) return false;
  for (const CPointXYZ& v : other.vertex)
    if (!ContainsPointInPlane(v)) return false;
  if (strict) {
    for (const CPointXYZ& v : other.vertex)
      if (IsPointOnEdge(v)) return false;
  }
  return true;
}

bool CTriangle3D::IsPointOnEdge(const CPoint3D& p) const {
  return IsPointOnSegment(p, vertex[0], vertex[1]) || IsPointOnSegment(p, vertex[1], vertex[2]) ||
         IsPointOnSegment(p, vertex[2], vertex[0]);
}

// A corner lies on two edges and the lower number wins: with a and b both at corner 1 the result
// is edge 0, not 1. edge is left alone when none is found.
bool CTriangle3D::FindCommonEdge(const CPoint3D& a, const CPoint3D& b, int* edge) const {
  for (int k = 0; k < 3; ++k) {
    const CPointXYZ& s = vertex[k];
    const CPointXYZ& e = vertex[(k + 1) % 3];
    if (IsPointOnSegment(a, s, e) && IsPointOnSegment(b, s, e)) {
      if (edge) *edge = k;
      return true;
    }
  }
  return false;
}

bool CTriangle3D::IsSameTriangle(const CTriangle3D& other) const {
  // Cheap rejection before the corners are paired; it uses cached centroids, so both triangles
  // need a current cache.
  if (GetCentroid().ManhattanDistance(other.GetCentroid()) > 1e-7) return false;
  for (const CPointXYZ& v : vertex) {
    bool matched = false;
    // Corners match in any order, so the same triangle with its winding reversed counts as the
    // same.
    for (const CPointXYZ& w : other.vertex)
      if (v.ManhattanDistance(w) < 1e-7) matched = true;
    if (!matched) return false;
  }
  return true;
}

void CTriangle3D::SnapToGrid(double step) {
  for (CPointXYZ& v : vertex) v.SnapToGrid(step);
}
