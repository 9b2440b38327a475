// The local parts of the mesh booleans: the box grid over flat and thin lists of triangles, the
// second weld of only the triangles around the edges a stitch left open, and a small operand
// through a large mesh.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "RandomSolids.h"
#include "mesh/BoxGrid.h"
#include "mesh/MeshBoolean.h"
#include "mesh/MeshSheets.h"
#include "mesh/MeshStitch.h"
#include "mesh/TriangleArray.h"
#include "support/MeshTestSupport.h"

namespace {

double Uniform(meshtest::CSeededRandom& random, double lo, double hi) {
  return lo + (hi - lo) * static_cast<double>(random.Next() >> 11) * 0x1.0p-53;
}

// The grid's candidates for a query hold every box that meets it (grown by the grid's margin), on
// lists spread along three, two, one and no axes, where a grid sized by volume alone would put
// one list's flat side into thousands of cells.
TEST(MeshBoxGrid, CandidatesHoldEveryMeetingBoxOnFlatAndThinLists) {
  struct CCase {
    const char* name;
    double size[3];
  };
  const CCase cases[] = {
      {"solid", {80, 60, 40}}, {"flat", {80, 0, 40}}, {"thin", {0, 50, 0}}, {"point", {0, 0, 0}}};
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<CBox3D> boxes;
    CBox3D all(1e300, -1e300, 1e300, -1e300, 1e300, -1e300);
    meshtest::CSeededRandom random(7);
    for (int i = 0; i < 300; ++i) {
      double lo[3], hi[3];
      for (int k = 0; k < 3; ++k) {
        lo[k] = Uniform(random, 0.0, c.size[k]);
        hi[k] = std::min(c.size[k], lo[k] + Uniform(random, 0.0, 0.05 * c.size[k]));
      }
      boxes.emplace_back(lo[0], hi[0], lo[1], hi[1], lo[2], hi[2]);
      all.xMin = std::min(all.xMin, lo[0]), all.xMax = std::max(all.xMax, hi[0]);
      all.yMin = std::min(all.yMin, lo[1]), all.yMax = std::max(all.yMax, hi[1]);
      all.zMin = std::min(all.zMin, lo[2]), all.zMax = std::max(all.zMax, hi[2]);
    }
    CBoxGrid grid(boxes, all);
    for (int q = 0; q < 200; ++q) {
      const double x = Uniform(random, -5.0, c.size[0] + 5.0), y = Uniform(random, -5.0, c.size[1] + 5.0),
                   z = Uniform(random, -5.0, c.size[2] + 5.0), r = Uniform(random, 0.0, 3.0);
      const CBox3D query(x - r, x + r, y - r, y + r, z - r, z + r);
      const std::vector<int>& found = grid.Candidates(query);
      ASSERT_TRUE(std::is_sorted(found.begin(), found.end()));
      for (int i = 0; i < static_cast<int>(boxes.size()); ++i)
        if (boxes[static_cast<size_t>(i)].Overlaps(query)) {
          ASSERT_TRUE(std::binary_search(found.begin(), found.end(), i)) << "box " << i << " query " << q;
        }
    }
  }
}

// A closed grid box with one triangle split at a point a little off its edge shared with the
// neighbour: the neighbour still runs the whole edge, so the surface is open there.
void BoxWithSplitEdge(CTriangleArray& box, double offEdge, int& split) {
  meshtest::AddGridBox(box, {{0, 0, 0}, {10, 10, 10}}, 3);
  // The bottom face's first triangle, (0,0,0) (10/3,0,0) (10/3,10/3,0) with the grid's corners: its
  // edge along y = 0 is shared with the front face. The split point moves into the triangle.
  split = 0;
  const CTriangle3D t = box[split];
  const CPoint3D a = t.vertex[0], b = t.vertex[1], c = t.vertex[2];
  CPoint3D m = Scale3D(a + b, 0.5);
  CPoint3D inward = c - m;
  Normalize3D(inward);
  m = m + Scale3D(inward, offEdge);
  box[split] = CTriangle3D(a, m, c);
  box.Add(m, b, c);
  box.ResetCaches();
}

// The second weld closes the split edge with the wider reach, the triangles away from it staying as
// they were, in their order; with the stitch's own reach it cannot, and every triangle stays as it
// was.
// The pairing of half-edges and the closure check against a count of every edge over all the
// others: soups of tetrahedra over six shared corners (either way round, so that edges are run by
// two, four or six triangles), sometimes with a loose triangle or one turned, and a corner given
// as -0 where another gives 0.
TEST(MeshEdgeMaps, AcrossEdgesAndClosureMatchAFullCountOfEachEdge) {
  const CPoint3D points[6] = {CPoint3D(0, 0, 0), CPoint3D(4, 0, 0), CPoint3D(0, 3, 0),
                              CPoint3D(0, 0, 5), CPoint3D(3, 3, 3), CPoint3D(-2, 1, 4)};
  meshtest::CSeededRandom random(20261216);
  int closed = 0, touching = 0;
  for (int round = 0; round < 300; ++round) {
    CTriangleArray soup;
    std::vector<std::array<int, 3>> ids;
    auto add = [&](int a, int b, int c) {
      CPoint3D p[3] = {points[a], points[b], points[c]};
      for (CPoint3D& q : p)
        if (q.x == 0 && random.Below(2) == 0) q.x = -0.0;
      soup.Add(p[0], p[1], p[2]);
      ids.push_back({a, b, c});
    };
    for (int piece = 1 + random.Below(3); piece > 0; --piece) {
      int v[4] = {0, 1, 2, 3};
      for (int k = 0; k < 4; ++k) v[k] = (v[k] + random.Below(6)) % 6;
      if (v[0] == v[1] || v[0] == v[2] || v[0] == v[3] || v[1] == v[2] || v[1] == v[3] || v[2] == v[3])
        continue;
      const bool turned = random.Below(2) == 0;
      const int faces[4][3] = {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {0, 3, 2}};
      for (const auto& f : faces) turned ? add(v[f[2]], v[f[1]], v[f[0]]) : add(v[f[0]], v[f[1]], v[f[2]]);
    }
    if (random.Below(4) == 0) add(random.Below(2), 2 + random.Below(2), 4 + random.Below(2));
    if (soup.GetSize() > 0 && random.Below(4) == 0) {
      std::swap(soup[0].vertex[0], soup[0].vertex[1]);
      std::swap(ids[0][0], ids[0][1]);
    }
    const size_t halves = 3 * ids.size();
    auto from = [&](size_t h) { return ids[h / 3][h % 3]; };
    auto to = [&](size_t h) { return ids[h / 3][(h + 1) % 3]; };
    std::vector<int> expected(halves, -1);
    bool runsBothWays = true, twoEach = true;
    for (size_t h = 0; h < halves; ++h) {
      std::vector<size_t> same;
      int up = 0;
      for (size_t g = 0; g < halves; ++g)
        if (std::min(from(g), to(g)) == std::min(from(h), to(h)) &&
            std::max(from(g), to(g)) == std::max(from(h), to(h))) {
          same.push_back(g);
          up += from(g) < to(g);
        }
      if (same.size() == 2) expected[h] = static_cast<int>(same[0] == h ? same[1] : same[0]);
      runsBothWays = runsBothWays && 2 * up == static_cast<int>(same.size());
      twoEach = twoEach && same.size() == 2;
    }
    EXPECT_EQ(mesh::AcrossEdges(soup), expected) << "round " << round;
    EXPECT_EQ(mesh::IsClosedSurface(soup, true), runsBothWays) << "round " << round;
    EXPECT_EQ(mesh::IsClosedSurface(soup, false), runsBothWays && twoEach) << "round " << round;
    closed += runsBothWays && twoEach;
    touching += runsBothWays && !twoEach;
  }
  // Both answers of both checks came up.
  EXPECT_GT(closed, 20);
  EXPECT_GT(touching, 5);
}

TEST(MeshRestitch, WeldsAgainOnlyAroundOpenEdges) {
  struct CCase {
    const char* name;
    double offEdge, tolerance;
    bool closes;
  };
  const CCase cases[] = {
      {"beyond_own_reach", 6e-7, 4 * 4e-7, true},
      {"beyond_wider_reach", 6e-7, 4e-7, false},
      {"on_edge_already_closed_by_insertion", 0.0, 4 * 4e-7, true},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.name);
    int split = 0;
    CTriangleArray box;
    BoxWithSplitEdge(box, c.offEdge, split);
    EXPECT_FALSE(mesh::IsClosedManifold(box));
    CTriangleArray before;
    before.Assign(box);
    std::vector<int> across;
    EXPECT_EQ(mesh::RestitchOpenEdges(box, c.tolerance, across), c.closes);
    EXPECT_EQ(mesh::IsClosedManifold(box), c.closes);
    ASSERT_EQ(across.size(), 3 * static_cast<size_t>(box.GetSize()));
    EXPECT_EQ(std::count(across.begin(), across.end(), -1) == 0, c.closes);
    // The triangles that share no corner with the three running the split edge (the split
    // triangle's two parts and the neighbour) come first, bit for bit.
    const std::vector<int> acrossBefore = mesh::AcrossEdges(before);
    std::vector<CPointXYZ> open;
    for (size_t h = 0; h < acrossBefore.size(); ++h)
      if (acrossBefore[h] < 0)
        for (const CPointXYZ& v : before[static_cast<int>(h / 3)].vertex) open.push_back(v);
    EXPECT_EQ(open.size(), 3 * 3u);
    auto touches = [&](const CTriangle3D& t) {
      for (const CPointXYZ& v : t.vertex)
        for (const CPointXYZ& o : open)
          if (v.x == o.x && v.y == o.y && v.z == o.z) return true;
      return false;
    };
    int kept = 0;
    for (int i = 0; i < before.GetSize(); ++i) {
      if (c.closes && touches(before[i])) continue;
      ASSERT_LT(kept, box.GetSize());
      for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(box[kept].vertex[k].x, before[i].vertex[k].x);
        EXPECT_EQ(box[kept].vertex[k].y, before[i].vertex[k].y);
        EXPECT_EQ(box[kept].vertex[k].z, before[i].vertex[k].z);
      }
      ++kept;
    }
    EXPECT_EQ(kept == before.GetSize(), !c.closes);
    EXPECT_GT(kept, before.GetSize() / 2);
    if (c.closes) {
      EXPECT_NEAR(mesh::EnclosedVolume(box), 1000.0, 1e-4);
    }
  }
  // A closed surface is left alone.
  CTriangleArray box;
  meshtest::AddGridBox(box, {{0, 0, 0}, {1, 2, 3}}, 2);
  const int size = box.GetSize();
  std::vector<int> across;
  EXPECT_FALSE(mesh::RestitchOpenEdges(box, 1.6e-6, across));
  EXPECT_EQ(box.GetSize(), size);
  EXPECT_EQ(std::count(across.begin(), across.end(), -1), 0);
}

}  // namespace

// A finely gridded box and a small box through one of its faces: every operation gives one closed
// solid of the exact volume on the first weld, and the big box's triangles away from the small
// one are in the result bit for bit.
TEST(MeshBooleanLocal, SmallBoxThroughAFineBoxKeepsTheFarTrianglesExactly) {
  const meshtest::CBoxSpan big{{0, 0, 0}, {100, 80, 60}}, small{{40.25, 30.5, 50.125}, {47.75, 36.5, 70.375}};
  CTriangleArray a, b;
  meshtest::AddGridBox(a, big, 40);
  meshtest::AddGridBox(b, small, 2);
  double common = 1.0;
  for (int k = 0; k < 3; ++k) common *= std::min(big.hi[k], small.hi[k]) - std::max(big.lo[k], small.lo[k]);
  struct CCase {
    int op;
    double volume;
  };
  const CCase cases[] = {
      {0, big.Volume() + small.Volume() - common}, {1, big.Volume() - common}, {2, common}};
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.op);
    CMeshBoolean boolean;
    boolean.showErrors = 0;
    CMeshSolidList result;
    ASSERT_TRUE(meshtest::RunOperation(boolean, c.op, a, b, result));
    EXPECT_EQ(boolean.weldPasses, 1);
    ASSERT_EQ(result.size(), 1u);
    ExpectClosedManifold(*result[0], "op_" + std::to_string(c.op));
    EXPECT_NEAR(meshtest::SignedVolume(*result[0]), c.volume, 1e-9 * c.volume);
    if (c.op == 2) continue;
    // Triangles whose boxes stay a grid step clear of the small box, as the operation rounds its input
    // (to 12 decimals).
    CTriangleArray rounded;
    rounded.Assign(a);
    rounded.RoundCoordinates(12);
    using CCorners = std::array<double, 9>;
    auto cornersOf = [](const CTriangle3D& t) {
      return CCorners{t.vertex[0].x, t.vertex[0].y, t.vertex[0].z, t.vertex[1].x, t.vertex[1].y,
                      t.vertex[1].z, t.vertex[2].x, t.vertex[2].y, t.vertex[2].z};
    };
    std::set<CCorners> kept;
    for (int j = 0; j < result[0]->GetSize(); ++j) kept.insert(cornersOf((*result[0])[j]));
    int far = 0, found = 0;
    for (int i = 0; i < rounded.GetSize(); ++i) {
      const CTriangle3D& t = rounded[i];
      if (t.MaxX() >= small.lo[0] - 3 && t.MinX() <= small.hi[0] + 3 && t.MaxY() >= small.lo[1] - 3 &&
          t.MinY() <= small.hi[1] + 3 && t.MaxZ() >= small.lo[2] - 3 && t.MinZ() <= small.hi[2] + 3)
        continue;
      ++far;
      found += static_cast<int>(kept.count(cornersOf(t)));
    }
    EXPECT_GT(far, a.GetSize() * 9 / 10);
    EXPECT_EQ(found, far);
  }
}
