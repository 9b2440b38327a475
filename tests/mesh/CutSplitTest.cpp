// The crossing search with its shared points and the one-pass split of cut triangles.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "CutSplitPath.h"
#include "RandomSolids.h"
#include "mesh/ExactPoint.h"
#include "mesh/Intersect3D.h"
#include "mesh/MeshBoolean.h"
#include "mesh/MeshSheets.h"
#include "mesh/TessItem.h"
#ifdef QM_TEST_CGAL
#include "support/CgalOracle.h"
#endif

namespace {

using Corner = std::tuple<double, double, double>;
using Edge = std::pair<Corner, Corner>;

Corner Key(const CPointXYZ& p) { return {p.x, p.y, p.z}; }

CPoint3D OnEdge(const CPoint3D& a, const CPoint3D& b, double t) { return a + Scale3D(b - a, t); }

// A triangle cut by a zigzag from edge to edge, a closed 9-gon inside it (the other surface
// pierces the face) with a spoke reaching the zigzag, and cut points on the edges; with exact
// places, or found within the tolerances.
void CutMany(CTessItem& t, bool exact) {
  using L = CTessItem::ELocation;
  t.vertex[0] = {0, 0, 0}, t.vertex[1] = {10, 0, 0}, t.vertex[2] = {0, 10, 0};
  auto cut = [&](const CPoint3D& p, int8_t pAt, const CPoint3D& q, int8_t qAt) {
    if (exact)
      t.AddExactCut(p, pAt, q, qAt);
    else if (p.x == q.x && p.y == q.y)
      t.AddCutPoint(p);
    else
      t.AddCutSegment(p, q, true);
  };
  const int8_t inside = L::kInside;
  std::vector<CPoint3D> zigzag{OnEdge(t.vertex[0], t.vertex[1], 0.7)};
  for (int k = 1; k < 8; ++k) zigzag.push_back({7.0 - 0.8 * k, 0.35 * k + (k % 2 ? 0.4 : 0.0), 0});
  zigzag.push_back(OnEdge(t.vertex[2], t.vertex[0], 0.3));
  for (size_t k = 0; k + 1 < zigzag.size(); ++k)
    cut(zigzag[k], k == 0 ? int8_t{L::kOnEdge} : inside, zigzag[k + 1],
        k + 2 == zigzag.size() ? int8_t{L::kOnEdge + 2} : inside);
  std::vector<CPoint3D> ring;
  for (int k = 0; k < 9; ++k)
    ring.push_back({1.5 + 0.5 * std::cos(0.7 * k), 1.2 + 0.5 * std::sin(0.7 * k), 0});
  for (int k = 0; k < 9; ++k) cut(ring[k], inside, ring[(k + 1) % 9], inside);
  cut(ring[0], inside, zigzag[6], inside);
  for (double s : {0.15, 0.5, 0.85}) {
    const CPoint3D p = OnEdge(t.vertex[1], t.vertex[2], s);
    cut(p, L::kOnEdge + 1, p, L::kOnEdge + 1);
  }
}

class ManyCuts : public ::testing::TestWithParam<bool> {};

// The pieces make a closed fan of the triangle: facing its way, every inner edge run once each
// way, the border run once, every cut an edge of the pieces, the area the triangle's.
TEST_P(ManyCuts, GiveAClosedFanFacingTheTriangle) {
  CMeshBoolean boolean;
  CTessList list;
  CTessItem& t = list.AddNew();
  CutMany(t, GetParam());
  std::vector<std::pair<CPoint3D, CPoint3D>> cuts;
  for (int i = 0; i < t.GetCutCount(); ++i) {
    CPoint3D p, q;
    t.GetCutSegment(i, p, q);
    if (p.x != q.x || p.y != q.y) cuts.emplace_back(p, q);
  }
  const CTriangle3D whole = t;
  ASSERT_EQ(boolean.SplitWorkingTriangles(list), EMeshStatus::ok);
  ASSERT_GT(list.GetSize(), 30);
  std::map<Edge, int> runs;
  double area = 0;
  std::set<int> regions;
  for (int i = 0; i < list.GetSize(); ++i) {
    const CTessItem& p = *list.GetAt(i);
    const double z = (p.vertex[1].x - p.vertex[0].x) * (p.vertex[2].y - p.vertex[0].y) -
                     (p.vertex[1].y - p.vertex[0].y) * (p.vertex[2].x - p.vertex[0].x);
    EXPECT_GT(z, 0) << i;
    area += z / 2;
    EXPECT_EQ(p.crossed, 1);
    if (p.regionId >= 1) regions.insert(p.regionId);
    for (int k = 0; k < 3; ++k) ++runs[{Key(p.vertex[k]), Key(p.vertex[(k + 1) % 3])}];
  }
  EXPECT_NEAR(area, 50, 1e-9);
  // One region above the zigzag; the side below holds the ring, and takes -1. The ring's inside
  // stays off the border: it is a region of its own only where the cuts were found exactly (its
  // pieces then take their side together, not each from its own centroid).
  EXPECT_EQ(regions.size(), GetParam() ? 2u : 1u);
  int border = 0;
  for (const auto& [edge, count] : runs) {
    EXPECT_EQ(count, 1);
    const int back = runs.count({edge.second, edge.first}) ? runs.at({edge.second, edge.first}) : 0;
    if (back == 0) {
      ++border;
      CPoint3D a(std::get<0>(edge.first), std::get<1>(edge.first), 0);
      CPoint3D b(std::get<0>(edge.second), std::get<1>(edge.second), 0);
      bool onBorder = false;
      for (int k = 0; k < 3; ++k)
        onBorder = onBorder || (IsPointOnSegment(a, whole.vertex[k], whole.vertex[(k + 1) % 3]) &&
                                IsPointOnSegment(b, whole.vertex[k], whole.vertex[(k + 1) % 3]));
      EXPECT_TRUE(onBorder);
    }
  }
  // Three corners, the zigzag's two ends and three points on the long edge.
  EXPECT_EQ(border, 8);
  for (const auto& [p, q] : cuts)
    EXPECT_TRUE(runs.count({Key(p), Key(q)}) || runs.count({Key(q), Key(p)})) << p.x << " " << p.y;
}

INSTANTIATE_TEST_SUITE_P(Places, ManyCuts, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "exact" : "by_tolerance"); });

// Where an edge shared by two triangles of A passes through a triangle of B, all three get the
// point with the same bits, whichever way each runs the edge, on the edge of both and inside B's.
TEST(CrossingPoints, AreMadeOncePerEdgeAndTriangle) {
  CTriangle3D a1, a2, b;
  const CPoint3D p(0.1, 0.3, -1.7), q(0.35, -0.2, 1.9);
  a1.vertex[0] = p, a1.vertex[1] = q, a1.vertex[2] = {-2.3, 0.1, 0.2};
  a2.vertex[0] = q, a2.vertex[1] = p, a2.vertex[2] = {2.9, 0.7, 0.3};
  b.vertex[0] = {-3.1, -2.9, 0.13}, b.vertex[1] = {3.3, -3.7, 0.31}, b.vertex[2] = {0.7, 3.9, -0.23};
  CCrossingPoints points;
  CCrossingEnd e1[2], e2[2];
  ASSERT_EQ(points.Cross(a1, 0, b, 0, e1), 2);
  ASSERT_EQ(points.Cross(a2, 1, b, 0, e2), 2);
  auto throughEdge = [](const CCrossingEnd(&e)[2]) { return e[0].onB == CTessItem::kInside ? e[0] : e[1]; };
  const CCrossingEnd x1 = throughEdge(e1), x2 = throughEdge(e2);
  EXPECT_EQ(x1.point.x, x2.point.x);
  EXPECT_EQ(x1.point.y, x2.point.y);
  EXPECT_EQ(x1.point.z, x2.point.z);
  EXPECT_EQ(x1.onA, CTessItem::kOnEdge + 0);
  EXPECT_EQ(x2.onA, CTessItem::kOnEdge + 0);
  EXPECT_NEAR(x1.point.z, 0.1, 0.3);
  // Triangles apart, and a corner of B's lying on A's edge.
  CTriangle3D far = b;
  for (CPointXYZ& v : far.vertex) v.z += 10;
  EXPECT_EQ(points.Cross(a1, 0, far, 1, e1), 0);
  // B touches A's edge with a corner (at its exact midpoint) and lies on one side of A's plane.
  CTriangle3D edgeA, touching;
  edgeA.vertex[0] = {0, 0, -2}, edgeA.vertex[1] = {1, 0, 2}, edgeA.vertex[2] = {-2, 1, 0};
  touching.vertex[0] = {0.5, 0, 0}, touching.vertex[1] = {5, 5, 5}, touching.vertex[2] = {5, 5, -5};
  ASSERT_EQ(points.Cross(edgeA, 2, touching, 2, e1), 1);
  EXPECT_EQ(e1[0].onA, CTessItem::kOnEdge + 0);
  EXPECT_EQ(e1[0].onB, CTessItem::kAtCorner + 0);
}

// Two edges from one corner through a plane passing 1e-13 from it (seen where the mold's wall met
// its copy's): rounded, their crossing points have the same bits, so one stood for both and the
// cut across the triangle shrank to a point. With exact places each gets bits of its own, lying
// exactly on its own edge and in the plane.
TEST(CrossingPoints, PointsAtPlacesApartHaveBitsApart) {
  const CPoint3D v(262.373368889331, 64.280666760236997, 70.148017595016);
  CTriangle3D a, b;
  a.vertex[0] = v, a.vertex[1] = {262.373368889331, 62.781967849330002, 70.148017595016};
  a.vertex[2] = {262.37583775887299, 62.782027558354997, 70.147927057508994};
  b.vertex[0] = {262.73229681883299, 64.289347724272005, 70.185384275589001};
  b.vertex[1] = {230.61550746992398, 63.512577040384997, 69.181734608434994};
  b.vertex[2] = {262.40065047923099, 64.281326587687005, 43.356176987737001};
  CCrossingEnd ends[2];
  CCrossingPoints rounded;
  EXPECT_EQ(rounded.Cross(a, 0, b, 0, ends), 1);
  CCrossingPoints points(true);
  ASSERT_EQ(points.Cross(a, 0, b, 0, ends), 2);
  EXPECT_FALSE(ends[0].point.x == ends[1].point.x && ends[0].point.y == ends[1].point.y &&
               ends[0].point.z == ends[1].point.z);
  for (const CCrossingEnd& e : ends) {
    EXPECT_LT(e.point.Distance(v), 1e-12);
    const int k = e.onA - CTessItem::kOnEdge;
    ASSERT_TRUE(k == 0 || k == 2) << k;
    const mesh::CExactPoint place = points.ExactPoint(e.point);
    EXPECT_EQ(mesh::Orient3D(CPoint3D(b.vertex[0]), CPoint3D(b.vertex[1]), CPoint3D(b.vertex[2]), place), 0);
    for (int axis = 0; axis < 3; ++axis)
      EXPECT_EQ(mesh::Orient2DAlong(mesh::CExactPoint::Of(a.vertex[k]),
                                    mesh::CExactPoint::Of(a.vertex[(k + 1) % 3]), place, axis),
                0);
  }
}

#ifdef QM_TEST_CGAL
// An edge running nearly along B's plane crosses it where its ends' heights over the plane put
// it, to the rounding of the coordinates: heights rounded at the size of their terms would move
// the point along the edge by up to a rounding over the edge's slope. Checked against CGAL's exact
// crossing, for slopes from 1e-3 down to 1e-11.
TEST(CrossingPoints, EdgeNearlyAlongThePlaneCrossesItWhereItsEndsSay) {
  CTriangle3D b;
  b.vertex[0] = {-3.1, -2.9, 0.13}, b.vertex[1] = {3.3, -3.7, 0.31}, b.vertex[2] = {0.7, 3.9, -0.23};
  CPoint3D n, along;
  Cross3D(n, b.vertex[1] - b.vertex[0], b.vertex[2] - b.vertex[0]);
  Normalize3D(n);
  Cross3D(along, n, CPoint3D(0.3, 0.8, 0.1));
  Normalize3D(along);
  // A point of the plane over (0.31, 0.17).
  const CPoint3D foot(0.31, 0.17, 0.13 - (n.x * (0.31 + 3.1) + n.y * (0.17 + 2.9)) / n.z);
  for (double slope : {1e-3, 1e-5, 1e-7, 1e-9, 1e-11}) {
    const CPoint3D p = foot + Scale3D(along, -1.3) + Scale3D(n, 1.3 * slope);
    const CPoint3D q = foot + Scale3D(along, 0.8) + Scale3D(n, -0.8 * slope);
    CTriangle3D a;
    a.vertex[0] = p, a.vertex[1] = q, a.vertex[2] = foot + n;
    CCrossingPoints points;
    CCrossingEnd ends[2];
    ASSERT_EQ(points.Cross(a, 0, b, 0, ends), 2) << slope;
    const CCrossingEnd& e = ends[0].onA == CTessItem::kOnEdge + 0 ? ends[0] : ends[1];
    ASSERT_EQ(e.onA, CTessItem::kOnEdge + 0) << slope;
    const std::optional<CPoint3D> exact =
        cgaloracle::SegmentPlaneCrossing(p, q, b.vertex[0], b.vertex[1], b.vertex[2]);
    ASSERT_TRUE(exact.has_value()) << slope;
    EXPECT_LT(exact->Distance(e.point), 1e-14) << slope;
  }
}
#endif

struct CSphereCase {
  const char* name;
  int op;
};

class SpherePair : public ::testing::TestWithParam<CSphereCase> {};

// Offset spheres through the crossing search and the split alone: the two sides of every cut
// have the same corners, so the result closes with its corners compared exactly, without a weld
// or a rounding, and encloses what the ordinary path's result encloses.
TEST_P(SpherePair, ClosesWithoutWelding) {
  CTriangleArray a, b;
  meshtest::AddSphere(a, CPoint3D(0, 0, 0), 10.0, 31, 36);
  meshtest::AddSphere(b, CPoint3D(5.03, 0.71, 0.33), 10.0, 29, 40);
  CMeshBoolean split;
  split.showErrors = 0;
  // No rounding of the result that could bring corners built apart together again.
  split.roundOutput = 0;
  ASSERT_EQ(meshtest::RunCutSplitSteps(split, a, b, GetParam().op), EMeshStatus::ok);
  ASSERT_EQ(split.solids.size(), 1u);
  EXPECT_TRUE(mesh::IsClosedManifold(*split.solids[0]));
  CMeshSolidList ordinary;
  ASSERT_TRUE(meshtest::RunOperation(GetParam().op - 1, a, b, ordinary));
  ASSERT_EQ(ordinary.size(), 1u);
  const double v = mesh::EnclosedVolume(*ordinary[0]);
  EXPECT_NEAR(mesh::EnclosedVolume(*split.solids[0]), v, 1e-9 * std::fabs(v));
}

const CSphereCase kSphereCases[] = {
    {"union", CMeshBoolean::kUnion},
    {"subtraction", CMeshBoolean::kSubtract},
    {"intersection", CMeshBoolean::kIntersect},
};

INSTANTIATE_TEST_SUITE_P(Operations, SpherePair, ::testing::ValuesIn(kSphereCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
