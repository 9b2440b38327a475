// Mesh booleans on degenerate operands: zero-area triangles along a box's edge in either operand,
// corners too far out for the exact tests, and boxes far from the origin: every result closed,
// free of zero-area triangles and of the volume of the boxes without them, or refused with its
// status at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "RandomSolids.h"
#include "mesh/MeshBoolean.h"
#include "mesh/MeshSheets.h"
#include "mesh/MeshStitch.h"
#include "mesh/TriangleArray.h"
#include "platform/MessageRecorder.h"
#include "support/MeshTestSupport.h"
#include "support/PrecisionScope.h"
#ifdef QM_TEST_CGAL
#include "support/CgalOracle.h"
#endif

namespace {
using meshtest::CBoxSpan;

// How a box carries a zero-area triangle along the edge of its bottom face at y = lo, z = lo.
enum class ESliver {
  // The front face has a corner in the middle of that edge, and the needle between the edge's
  // ends and that corner closes the gap to the bottom face: a closed surface.
  closingNeedle,
  // A needle lying on the edge with its middle corner at the centre, added to the whole box.
  strayNeedle,
  // The same with its middle corner off the centre.
  offCentreNeedle,
  // A triangle with two equal corners on the edge.
  equalCorners,
  // A needle and its reverse.
  needlePair,
};

const struct {
  ESliver kind;
  const char* name;
} kSlivers[] = {{ESliver::closingNeedle, "closing_needle"},
                {ESliver::strayNeedle, "stray_needle"},
                {ESliver::offCentreNeedle, "off_centre_needle"},
                {ESliver::equalCorners, "equal_corners"},
                {ESliver::needlePair, "needle_pair"}};

void AddBoxWithSliver(CTriangleArray& mesh, const CBoxSpan& b, ESliver sliver) {
  const CPoint3D p(b.lo[0], b.lo[1], b.lo[2]), q(b.hi[0], b.lo[1], b.lo[2]);
  const CPoint3D middle(0.5 * (p.x + q.x), p.y, p.z), off(p.x + 0.3 * (q.x - p.x), p.y, p.z);
  CTriangleArray box;
  meshtest::AddBox(box, b.lo[0], b.hi[0], b.lo[1], b.hi[1], b.lo[2], b.hi[2]);
  for (int i = 0; i < box.GetSize(); ++i) {
    const CTriangle3D& t = box[i];
    const bool front = t.vertex[0].y == p.y && t.vertex[1].y == p.y && t.vertex[2].y == p.y;
    if (sliver == ESliver::closingNeedle && front) continue;
    mesh.Add(t.vertex[0], t.vertex[1], t.vertex[2]);
  }
  const CPoint3D top0(p.x, p.y, b.hi[2]), top1(q.x, p.y, b.hi[2]);
  switch (sliver) {
    case ESliver::closingNeedle:
      mesh.Add(p, middle, top0), mesh.Add(middle, top1, top0), mesh.Add(middle, q, top1);
      mesh.Add(p, q, middle);
      break;
    case ESliver::strayNeedle:
      mesh.Add(p, q, middle);
      break;
    case ESliver::offCentreNeedle:
      mesh.Add(p, q, off);
      break;
    case ESliver::equalCorners:
      mesh.Add(p, q, q);
      break;
    case ESliver::needlePair:
      mesh.Add(p, q, middle), mesh.Add(p, middle, q);
      break;
  }
}

double Overlap(const CBoxSpan& a, const CBoxSpan& b) {
  double v = 1.0;
  for (int k = 0; k < 3; ++k) v *= std::max(0.0, std::min(a.hi[k], b.hi[k]) - std::max(a.lo[k], b.lo[k]));
  return v;
}

// The box from (5, 2, 2) to (15, 8, 8) whose corner (15, 8, 8) has coordinate axis moved to value.
void AddBoxPulled(CTriangleArray& mesh, int axis, double value) {
  meshtest::AddBox(mesh, 5, 15, 2, 8, 2, 8);
  for (int i = 0; i < mesh.GetSize(); ++i)
    for (CPointXYZ& v : mesh[i].vertex)
      if (v.x == 15 && v.y == 8 && v.z == 8) (axis == 0 ? v.x : v.y) = value;
  mesh.ResetCaches();
}

double VolumeOf(const CMeshSolidList& solids) {
  double v = 0.0;
  for (const auto& s : solids) v += meshtest::SignedVolume(*s);
  return v;
}

TEST(DegenerateOperands, ANeedleClosingAnEdgeGoesAndItsEdgeIsSplitInstead) {
  CTriangleArray mesh;
  AddBoxWithSliver(mesh, {{0, 0, 0}, {10, 10, 10}}, ESliver::closingNeedle);
  ASSERT_EQ(mesh.GetSize(), 14);
  EXPECT_FALSE(meshtest::IsClosedManifold(mesh, "closing_needle"));
  EXPECT_EQ(mesh.RemoveDegenerateSplittingEdges(), 1);
  // The bottom triangle on the needle's edge is split at its middle corner.
  EXPECT_EQ(mesh.GetSize(), 14);
  ExpectClosedManifold(mesh, "closing_needle_removed");
  EXPECT_NEAR(meshtest::SignedVolume(mesh), 1000.0, 1e-12);
  EXPECT_EQ(mesh.RemoveDegenerateSplittingEdges(), 0);
}

TEST(DegenerateOperands, CornersThatRunTogetherBecomeOne) {
  // The cube's corner q appears as q' 3e-8 away in the front face; two thin triangles with both
  // close the seams. Joining q' to q leaves the plain cube.
  const CPoint3D q(10, 0, 0), moved(10 + 3e-8, 0, 0), p(0, 0, 0), e(10, 0, 10);
  CTriangleArray mesh;
  meshtest::AddBox(mesh, 0, 10, 0, 10, 0, 10);
  for (int i = 0; i < mesh.GetSize(); ++i) {
    CTriangle3D& t = mesh[i];
    if (t.vertex[0].y == 0 && t.vertex[1].y == 0 && t.vertex[2].y == 0)
      for (CPointXYZ& v : t.vertex)
        if (v.x == q.x && v.y == q.y && v.z == q.z) v = moved;
  }
  mesh.Add(moved, p, q);
  mesh.Add(e, moved, q);
  EXPECT_EQ(mesh.RemoveDegenerateSplittingEdges(), 2);
  EXPECT_EQ(mesh.GetSize(), 12);
  ExpectClosedManifold(mesh, "corners_joined");
  EXPECT_NEAR(meshtest::SignedVolume(mesh), 1000.0, 1e-12);
}

// The 10-unit cube and boxes over it, one of them with a zero-area triangle on the edge (in A, in
// B or in both): each operation closed, without zero-area triangles, and of the volume the boxes
// give without it (CGAL's too, where it is installed).
TEST(DegenerateOperands, ZeroAreaTrianglesOnAnEdgeLeaveEveryResultClosedAndRight) {
  const CBoxSpan cube{{0, 0, 0}, {10, 10, 10}};
  const CBoxSpan others[] = {
      {{5, 2, 2}, {15, 8, 8}},    // through the face x = 10 only
      {{5, -2, -2}, {11, 4, 8}},  // across the sliver's edge
      {{5, 0, 0}, {11, 6, 10}},   // sharing the faces along the sliver's edge
      {{-3, -3, 0}, {3, 3, 10}},  // around the sliver's end corner
      {{2, -1, -1}, {8, 1, 1}},   // a bar along the sliver's edge
  };
  for (const auto& [sliver, sliverName] : kSlivers)
    for (int where = 0; where < 3; ++where)
      for (const CBoxSpan& other : others) {
        // where: 0 the sliver in A (the cube), 1 in B (the cube as the second operand), 2 in both.
        CTriangleArray a, b, cleanA, cleanB;
        const CBoxSpan spanA = where == 1 ? other : cube, spanB = where == 1 ? cube : other;
        auto build = [&](CTriangleArray& mesh, const CBoxSpan& span, bool withSliver) {
          if (withSliver)
            AddBoxWithSliver(mesh, span, sliver);
          else
            meshtest::AddBox(mesh, span.lo[0], span.hi[0], span.lo[1], span.hi[1], span.lo[2], span.hi[2]);
        };
        build(a, spanA, where != 1);
        build(b, spanB, where != 0);
        build(cleanA, spanA, false);
        build(cleanB, spanB, false);
        const double va = spanA.Volume(), vb = spanB.Volume(), vi = Overlap(spanA, spanB);
        const double expected[3] = {va + vb - vi, va - vi, vi};
        for (int op = 0; op < 3; ++op) {
          const std::string name = std::string(sliverName) + "_in_" + std::to_string(where) + "_" +
                                   std::to_string(other.lo[0]) + "_" + std::to_string(other.lo[1]) + "_op" +
                                   std::to_string(op);
          CMeshBoolean boolean;
          boolean.showErrors = 0;
          boolean.repairOutput = 1;
          CMeshSolidList result;
          ASSERT_TRUE(meshtest::RunOperation(boolean, op, a, b, result))
              << name << " status " << static_cast<int>(boolean.GetLastStatus());
          for (size_t k = 0; k < result.size(); ++k) ExpectClosedManifold(*result[k], name);
          EXPECT_NEAR(VolumeOf(result), expected[op], 1e-9 * (va + vb)) << name;
#ifdef QM_TEST_CGAL
          const cgaloracle::EOperation ops[3] = {cgaloracle::EOperation::unite,
                                                 cgaloracle::EOperation::subtract,
                                                 cgaloracle::EOperation::intersect};
          const auto cgal = cgaloracle::ChainVolume(cleanA, {{ops[op], &cleanB}});
          ASSERT_TRUE(cgal.has_value()) << name;
          EXPECT_NEAR(VolumeOf(result), *cgal, 1e-9 * (va + vb)) << name;
#endif
        }
      }
}

// A corner farther out than the exact tests and the planes' normals can take is refused before
// any work, with its status and the one message, the result list left as it was; the plane cut
// refuses such a plane value too. Corners up to the limit still give the right volumes.
TEST(CoordinateRange, CornersBeyondTheLimitAreRefusedAtOnce) {
  for (double far : {1e76, 1e200, 1e300, -1e300}) {
    CTriangleArray a, b;
    meshtest::AddBox(a, 0, 10, 0, 10, 0, 10);
    AddBoxPulled(b, 1, far);
    for (int op = 0; op < 3; ++op)
      for (bool swap : {false, true}) {
        const std::string name = std::to_string(far) + "_op" + std::to_string(op) + (swap ? "_swapped" : "");
        platform::ScopedMessageRecorder recorder;
        CMeshBoolean boolean;
        CMeshSolidList result;
        result.push_back(std::make_unique<CTriangleArray>());
        EXPECT_FALSE(meshtest::RunOperation(boolean, op, swap ? b : a, swap ? a : b, result)) << name;
        EXPECT_EQ(boolean.GetLastStatus(), EMeshStatus::coordinateOutOfRange) << name;
        EXPECT_EQ(boolean.weldPasses, 0) << name;
        ASSERT_EQ(recorder.messages.size(), 1u) << name;
        EXPECT_EQ(recorder.messages[0].text, "Internal problem in Stl Boolean operation") << name;
        EXPECT_EQ(result.size(), 1u) << name;
      }
    CMeshBoolean boolean;
    boolean.showErrors = 0;
    CMeshSolidList result;
    EXPECT_FALSE(boolean.CutByPlaneZ(b, 4, result, false, true, 0));
    EXPECT_EQ(boolean.GetLastStatus(), EMeshStatus::coordinateOutOfRange);
    EXPECT_FALSE(boolean.CutByPlaneZ(a, far, result, false, true, 0));
    EXPECT_EQ(boolean.GetLastStatus(), EMeshStatus::coordinateOutOfRange);
  }
  // Not a number is told before out of range.
  CTriangleArray a, b;
  meshtest::AddBox(a, 0, 10, 0, 10, 0, 1e300);
  meshtest::AddBox(b, 0, 10, 0, 10, 0, 10);
  b[0].vertex[0].x = std::nan("");
  CMeshBoolean boolean;
  boolean.showErrors = 0;
  CMeshSolidList result;
  EXPECT_FALSE(boolean.Union(a, b, result, false));
  EXPECT_EQ(boolean.GetLastStatus(), EMeshStatus::nonFiniteInput);
}

// The cube and a box over it scaled up to the limit, and a box with one corner pulled out far:
// the same volumes at every scale (a ray of the point location once ended on the solid's far face
// where a unit step was lost in rounding).
TEST(CoordinateRange, BoxesFarFromTheOriginKeepTheirVolumes) {
  for (double scale : {1.0, 1e15, 1e40, 1e70}) {
    CTriangleArray a, b;
    meshtest::AddBox(a, 0, 10 * scale, 0, 10 * scale, 0, 10 * scale);
    meshtest::AddBox(b, 5 * scale, 15 * scale, 2 * scale, 8 * scale, 2 * scale, 8.5 * scale);
    const double expected[3] = {1195, 805, 195};
    for (int op = 0; op < 3; ++op) {
      const std::string name = "scale_" + std::to_string(scale) + "_op" + std::to_string(op);
      CMeshBoolean boolean;
      boolean.showErrors = 0;
      CMeshSolidList result;
      ASSERT_TRUE(meshtest::RunOperation(boolean, op, a, b, result)) << name;
      ASSERT_EQ(result.size(), 1u) << name;
      ExpectClosedManifold(*result[0], name);
      EXPECT_NEAR(VolumeOf(result) / (scale * scale * scale), expected[op], 1e-9 * expected[op]) << name;
    }
  }
  for (double far : {1e15, 1e70}) {
    CTriangleArray a, b;
    meshtest::AddBox(a, 0, 10, 0, 10, 0, 10);
    AddBoxPulled(b, 0, far);
    CMeshBoolean boolean;
    boolean.showErrors = 0;
    for (int op = 1; op < 3; ++op) {
      CMeshSolidList result;
      ASSERT_TRUE(meshtest::RunOperation(boolean, op, a, b, result)) << far << " op " << op;
      for (const auto& s : result) ExpectClosedManifold(*s, "far_corner");
      EXPECT_NEAR(VolumeOf(result), op == 1 ? 820.0 : 180.0, 1e-9) << far << " op " << op;
    }
  }
}

}  // namespace

// A box whose bottom face holds a needle between two inner corners and a third lying 1e-11 mm off
// the line through them (a zero-area triangle, no two corners within the point tolerance), as the
// flat faces of a near copy leave it: the face is triangulated anew from its border, the box stays
// closed with its volume exactly, and no other face changes; or the needle loses an edge. Nothing
// changes on a surface without a zero-area triangle, nor on an open one.
TEST(MeshBooleanDegenerate, FlatFaceWithANeedleIsTriangulatedAnewOrLosesAnEdge) {
  testsupport::PrecisionScope scope(testsupport::ProgramPrecision::Startup);
  CTriangleArray box, sides;
  meshtest::AddBox(box, 0, 10, 0, 10, 0, 10);
  for (int i = 0; i < box.GetSize(); ++i) {
    const CTriangle3D& t = box[i];
    if (t.vertex[0].z != 0 || t.vertex[1].z != 0 || t.vertex[2].z != 0)
      sides.Add(CPoint3D(t.vertex[0].x, t.vertex[0].y, t.vertex[0].z),
                CPoint3D(t.vertex[1].x, t.vertex[1].y, t.vertex[1].z),
                CPoint3D(t.vertex[2].x, t.vertex[2].y, t.vertex[2].z));
  }
  ASSERT_EQ(sides.GetSize(), 10);
  const CPoint3D a(0, 0, 0), b(10, 0, 0), c(10, 10, 0), d(0, 10, 0), p(3, 5, 0), q(7, 5, 0),
      m(5, 5 + 1e-11, 0);
  // Counter-clockwise seen from above; the bottom face faces down, so each is added turned round.
  const CPoint3D bottom[8][3] = {{a, b, q}, {a, q, p}, {p, q, m}, {q, c, m},
                                 {m, c, d}, {p, m, d}, {a, p, d}, {b, c, q}};
  auto needledBox = [&](CTriangleArray& out) {
    out.Append(sides);
    for (const auto& t : bottom) out.Add(t[2], t[1], t[0]);
  };
  CTriangleArray needled;
  needledBox(needled);
  ASSERT_TRUE(mesh::IsClosedSurface(needled, false));
  ASSERT_EQ(meshtest::CountZeroArea(needled), 1);
  ASSERT_TRUE(mesh::RetriangulateFlatPatches(needled));
  ExpectClosedManifold(needled, "flat_needle");
  EXPECT_EQ(meshtest::CountZeroArea(needled), 0);
  EXPECT_EQ(needled.GetSize(), 12);
  EXPECT_EQ(meshtest::SignedVolume(needled), 1000.0);
  for (int i = 0; i < sides.GetSize(); ++i)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(needled[i].vertex[k].x, sides[i].vertex[k].x);
  // Without a zero-area triangle, or on an open surface, nothing changes.
  EXPECT_FALSE(mesh::RetriangulateFlatPatches(box));
  CTriangleArray open;
  needledBox(open);
  open.RemoveAt(0);
  EXPECT_FALSE(mesh::RetriangulateFlatPatches(open));
  EXPECT_EQ(open.GetSize(), 17);
  // The needle's edge collapsed instead: its corner off the line goes onto a corner beside it.
  CTriangleArray collapsed;
  needledBox(collapsed);
  ASSERT_TRUE(mesh::CollapseDegenerateEdges(collapsed));
  ExpectClosedManifold(collapsed, "collapsed_needle");
  EXPECT_EQ(meshtest::CountZeroArea(collapsed), 0);
  EXPECT_EQ(collapsed.GetSize(), 16);
  EXPECT_NEAR(meshtest::SignedVolume(collapsed), 1000.0, 1e-9);
  EXPECT_FALSE(mesh::CollapseDegenerateEdges(box));
}
