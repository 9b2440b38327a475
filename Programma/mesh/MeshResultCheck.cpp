// The check of a boolean's result against its operands: operand centroids on the kept side must
// lie on the result's surface, result centroids on an operand's; the sides decided exactly.
#include "mesh/MeshResultCheck.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "mesh/BoxGrid.h"
#include "mesh/MeshSheets.h"
#include "mesh/SolidLocator.h"
#include "mesh/TriangleArray.h"

namespace mesh {
namespace {

// How far the boolean's own moves may set its result's surface off the operands' (mm, and a share
// of the operands' extent): the snap of B's near corners, the widest weld and the repairs of a
// result cut with exact decisions all stay within it.
constexpr double kReach = 4e-5;
constexpr double kReachShare = 4e-6;
// The share of the operands' volume (together) that the slivers a result leaves out between their
// surfaces, where they lie closer than the boolean's reach, may make up: twice what the repairs of
// a result cut with exact decisions may move its volume by, about a millionth of a cubic
// millimetre for solids of a few thousand.
constexpr double kSliverShare = 2e-10;

CPoint3D CentroidOf(const CTriangle3D& t) {
  const double third = 1.0 / 3.0;
  return CPoint3D((t.vertex[0].x + t.vertex[1].x + t.vertex[2].x) * third,
                  (t.vertex[0].y + t.vertex[1].y + t.vertex[2].y) * third,
                  (t.vertex[0].z + t.vertex[1].z + t.vertex[2].z) * third);
}

double Area(const CTriangle3D& t) {
  CPoint3D n;
  Cross3D(n, t.vertex[1] - t.vertex[0], t.vertex[2] - t.vertex[0]);
  return 0.5 * Length3D(n);
}

// From the corners: the triangle's own cache would cost a block each.
CBox3D BoxOf(const CTriangle3D& t) {
  const CPointXYZ &p = t.vertex[0], &q = t.vertex[1], &r = t.vertex[2];
  return CBox3D(std::min(std::min(p.x, q.x), r.x), std::max(std::max(p.x, q.x), r.x),
                std::min(std::min(p.y, q.y), r.y), std::max(std::max(p.y, q.y), r.y),
                std::min(std::min(p.z, q.z), r.z), std::max(std::max(p.z, q.z), r.z));
}

CBox3D Grown(const CBox3D& b, double d) {
  return CBox3D(b.xMin - d, b.xMax + d, b.yMin - d, b.yMax + d, b.zMin - d, b.zMax + d);
}

bool Meets(const CBox3D& a, const CBox3D& b) {
  return a.xMin <= b.xMax && b.xMin <= a.xMax && a.yMin <= b.yMax && b.yMin <= a.yMax && a.zMin <= b.zMax &&
         b.zMin <= a.zMax;
}

bool Holds(const CBox3D& b, const CPoint3D& p) {
  return p.x >= b.xMin && p.x <= b.xMax && p.y >= b.yMin && p.y <= b.yMax && p.z >= b.zMin && p.z <= b.zMax;
}

// The triangles of some arrays whose boxes meet a region, in a grid, for whether a point lies
// within a reach of one of them.
class CNearTriangles {
 public:
  CNearTriangles(const std::vector<const CTriangleArray*>& arrays, const CBox3D& region) {
    CBox3D all;
    for (const CTriangleArray* list : arrays)
      for (int i = 0; i < list->GetSize(); ++i) {
        const CTriangle3D& t = (*list)[i];
        const CBox3D box = BoxOf(t);
        if (!Meets(box, region)) continue;
        if (m_items.empty())
          all = box;
        else
          all.Include(box);
        m_items.push_back(&t);
      }
    if (!m_items.empty())
      m_grid.emplace(
          static_cast<int>(m_items.size()), [&](int i) { return BoxOf(*m_items[static_cast<size_t>(i)]); },
          all);
  }

  bool Within(const CPoint3D& p, double reach) const { return Nearest(p, reach, true) <= reach; }

  // The distance from p to the nearest triangle within reach, or infinity; with any, to the first
  // found within reach.
  double Nearest(const CPoint3D& p, double reach, bool any = false) const {
    double least = reach * reach;
    bool found = false;
    if (m_grid) {
      const CBox3D query(p.x - reach, p.x + reach, p.y - reach, p.y + reach, p.z - reach, p.z + reach);
      m_grid->AnyCandidate(query, [&](int i) {
        const CTriangle3D& t = *m_items[static_cast<size_t>(i)];
        if (!Meets(BoxOf(t), query)) return false;
        const double d = DistanceSquared(p, t);
        if (d <= least) least = d, found = true;
        return found && any;
      });
    }
    return found ? std::sqrt(least) : HUGE_VAL;
  }

 private:
  std::vector<const CTriangle3D*> m_items;
  std::optional<CBoxGrid> m_grid;
};

// Where, against the other operand, op keeps the surface of A (ofA) or of B.
CExactSolidLocator::EPlace KeptSide(int op, bool ofA) {
  const bool outside = op == CMeshBoolean::kUnion || (op == CMeshBoolean::kSubtract && ofA);
  return outside ? CExactSolidLocator::outside : CExactSolidLocator::inside;
}

}  // namespace

// The closest point on the triangle by the regions of its corners, edges and face.
double DistanceSquared(const CPoint3D& p, const CTriangle3D& t) {
  const CPoint3D a(t.vertex[0].x, t.vertex[0].y, t.vertex[0].z);
  const CPoint3D ab = t.vertex[1] - t.vertex[0], ac = t.vertex[2] - t.vertex[0], ap = p - a;
  auto away = [&](const CPoint3D& q) {
    const CPoint3D d = p - q;
    return Dot3D(d, d);
  };
  const double d1 = Dot3D(ab, ap), d2 = Dot3D(ac, ap);
  if (d1 <= 0 && d2 <= 0) return away(a);
  const CPoint3D bp = p - t.vertex[1];
  const double d3 = Dot3D(ab, bp), d4 = Dot3D(ac, bp);
  if (d3 >= 0 && d4 <= d3) return away(CPoint3D(t.vertex[1].x, t.vertex[1].y, t.vertex[1].z));
  const double vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return away(a + Scale3D(ab, d1 / (d1 - d3)));
  const CPoint3D cp = p - t.vertex[2];
  const double d5 = Dot3D(ab, cp), d6 = Dot3D(ac, cp);
  if (d6 >= 0 && d5 <= d6) return away(CPoint3D(t.vertex[2].x, t.vertex[2].y, t.vertex[2].z));
  const double vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return away(a + Scale3D(ac, d2 / (d2 - d6)));
  const double va = d3 * d6 - d5 * d4;
  if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) {
    const CPoint3D bc = t.vertex[2] - t.vertex[1];
    return away(t.vertex[1] + Scale3D(bc, (d4 - d3) / ((d4 - d3) + (d5 - d6))));
  }
  const double sum = va + vb + vc;
  // A triangle without area: its nearest point lies on an edge, which the tests above found.
  if (!(sum > 0)) return away(a);
  return away(a + Scale3D(ab, vb / sum) + Scale3D(ac, vc / sum));
}

bool ResultMatchesOperands(const CTriangleArray& a, const CTriangleArray& b, int op,
                           const CMeshSolidList& result, double floatSlivers) {
  if (a.IsEmpty() || b.IsEmpty()) return true;
  const CBox3D boxA = a.GetBox(), boxB = b.GetBox();
  const double extent = std::max(boxA.LargestMagnitude(), boxB.LargestMagnitude());
  const double reach = std::max(kReach, kReachShare * extent);
  double slivers =
      kSliverShare * (std::fabs(EnclosedVolume(a)) + std::fabs(EnclosedVolume(b))) + floatSlivers;
  const CBox3D common = Grown(
      CBox3D(std::max(boxA.xMin, boxB.xMin), std::min(boxA.xMax, boxB.xMax), std::max(boxA.yMin, boxB.yMin),
             std::min(boxA.yMax, boxB.yMax), std::max(boxA.zMin, boxB.zMin), std::min(boxA.zMax, boxB.zMax)),
      reach);
  if (!(common.xMin <= common.xMax && common.yMin <= common.yMax && common.zMin <= common.zMax)) return true;
  const CBox3D grownA = Grown(boxA, reach), grownB = Grown(boxB, reach);
  std::vector<const CTriangleArray*> solids;
  for (const auto& solid : result) solids.push_back(solid.get());
  // The result lies within the boxes of what the operation keeps; near both operands on one of them.
  {
    std::optional<CNearTriangles> nearA, nearB;
    for (const CTriangleArray* solid : solids)
      for (int i = 0; i < solid->GetSize(); ++i) {
        const CTriangle3D& t = (*solid)[i];
        const CPoint3D c = CentroidOf(t);
        const bool inA = Holds(grownA, c), inB = Holds(grownB, c);
        if (!(op == CMeshBoolean::kUnion ? inA || inB : (op == CMeshBoolean::kSubtract ? inA : inA && inB)))
          return false;
        if (!Meets(BoxOf(t), common)) continue;
        if (!nearA) nearA.emplace(std::vector<const CTriangleArray*>{&a}, Grown(common, reach));
        if (!nearB) nearB.emplace(std::vector<const CTriangleArray*>{&b}, Grown(common, reach));
        if (!nearA->Within(c, reach) && !nearB->Within(c, reach)) return false;
      }
  }
  // Each operand's triangles near the other's box, at their centroids: off the result's surface,
  // they lie on the side the operation drops, or within the reach of the other surface, the sliver
  // between them left out (about the triangle's area times that distance, seen from both
  // surfaces: half of it counts).
  for (int side = 0; side < 2; ++side) {
    const CTriangleArray& x = side == 0 ? a : b;
    const CTriangleArray& other = side == 0 ? b : a;
    const CBox3D& otherBox = side == 0 ? grownB : grownA;
    const CExactSolidLocator::EPlace kept = KeptSide(op, side == 0);
    std::vector<int> near;
    CBox3D samples;
    for (int i = 0; i < x.GetSize(); ++i)
      if (Meets(BoxOf(x[i]), otherBox)) {
        const CPoint3D c = CentroidOf(x[i]);
        const CBox3D at(c.x, c.x, c.y, c.y, c.z, c.z);
        if (near.empty())
          samples = at;
        else
          samples.Include(at);
        near.push_back(i);
      }
    if (near.empty()) continue;
    const CNearTriangles surface(solids, Grown(samples, reach));
    std::optional<CNearTriangles> otherNear;
    std::optional<CExactSolidLocator> in;
    for (int i : near) {
      const CPoint3D c = CentroidOf(x[i]);
      if (surface.Within(c, reach)) continue;
      if (!in) in.emplace(other);
      if (in->Locate(c) != kept) continue;
      if (!otherNear) otherNear.emplace(std::vector<const CTriangleArray*>{&other}, Grown(samples, reach));
      slivers -= 0.5 * Area(x[i]) * otherNear->Nearest(c, reach);
      if (!(slivers >= 0)) return false;
    }
  }
  return true;
}

}  // namespace mesh

bool CMeshBoolean::ResultMatchesOperands() const {
  if (!m_givenA || !m_givenB) return true;
  // A first try whose triangles crossed at clear angles only, no faces in one plane, decided its
  // sides by exact ray parity: the check, which would cost a third of such an operation, is spared
  // there.
  if (weldPasses == 1 && crossingPairs > 0 && coplanarPairs == 0 && grazingPairs == 0) return true;
  // The operands as every try takes them first: rounded, B's coordinates within the snap of A's
  // moved onto them (faces that close lie in one plane by decision), no degenerate triangle.
  CMeshBoolean prepared;
  prepared.operandA.Assign(*m_givenA);
  prepared.operandB.Assign(*m_givenB);
  for (CTriangleArray* x : {&prepared.operandA, &prepared.operandB})
    if (roundInput) x->RoundCoordinates(inputDecimals);
  prepared.SnapOperands(false);
  for (CTriangleArray* x : {&prepared.operandA, &prepared.operandB}) {
    x->RemoveDegenerateSplittingEdges();
    x->ResetCaches();
  }
  return mesh::ResultMatchesOperands(prepared.operandA, prepared.operandB, operation, solids, m_floatSlivers);
}
