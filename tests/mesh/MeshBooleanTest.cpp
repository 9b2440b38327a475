// Mesh booleans on a table of cube cases, coplanar contacts, and plane cuts with caps and prisms.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "mesh/MeshBoolean.h"
#include "mesh/MeshSheets.h"
#include "mesh/MeshStitch.h"
#include "mesh/Point3DArray.h"
#include "mesh/SolidLocator.h"
#include "mesh/StlTriangleList.h"
#include "mesh/TriangleArray.h"
#include "mesh/VertexWeldMap.h"
#include "platform/MessageRecorder.h"
#include "support/MeshTestSupport.h"
#include "support/PrecisionScope.h"

namespace {
using meshtest::AddBox;

// Low and high bound per axis in the order x, y, z. The tables below fill it by position in
// braces, so reordering the fields would silently change each box.
struct CBox6 {
  double x0, x1, y0, y1, z0, z1;
};

std::unique_ptr<CTriangleArray> MakeBox(const CBox6& b) {
  auto mesh = std::make_unique<CTriangleArray>();
  AddBox(*mesh, b.x0, b.x1, b.y0, b.y1, b.z0, b.z1);
  return mesh;
}

// The box turned by degrees about the vertical through its centre.
std::unique_ptr<CTriangleArray> MakeTurnedBox(const CBox6& b, double degrees) {
  auto box = MakeBox(b);
  // Degrees become radians, and the axis runs through the middle of the x and y spans; z is left
  // alone. At angle 0 the coordinates still pass through cx + (p.x - cx), which may round the last
  // digit of an off-grid value.
  const double a = degrees * 3.141592653589793 / 180, cx = (b.x0 + b.x1) / 2, cy = (b.y0 + b.y1) / 2;
  auto mesh = std::make_unique<CTriangleArray>();
  for (int i = 0; i < box->GetSize(); ++i) {
    CPoint3D v[3];
    for (int k = 0; k < 3; ++k) {
      const CPointXYZ& p = (*box)[i].vertex[k];
      // Both coordinates are computed from the untouched source corner. For the 45 degree row with
      // spans 5..15, the corner (5, 5) is 5 * sqrt(2) = 7.07 from the centre (10, 10) and lands at
      // about (10, 2.93), on A's face x = 10.
      v[k] = CPoint3D(cx + (p.x - cx) * std::cos(a) - (p.y - cy) * std::sin(a),
                      cy + (p.x - cx) * std::sin(a) + (p.y - cy) * std::cos(a), p.z);
    }
    // Corners are added in their old order. A rotation keeps the winding, so the triangles still
    // face outwards.
    mesh->Add(v[0], v[1], v[2]);
  }
  return mesh;
}

// The volumes are signed, so a solid whose triangles face inwards would lower the sum instead of
// passing unnoticed.
double TotalVolume(const CMeshSolidList& solids) {
  double v = 0.0;
  for (const auto& s : solids) v += meshtest::SignedVolume(*s);
  return v;
}

// Checks the count first, then that each solid is closed, then the summed volume. A wrong count
// ends only this helper, so the cube table still goes on to its remaining operations.
void ExpectSolids(const CMeshSolidList& solids, size_t count, double volume, const std::string& name) {
  ASSERT_EQ(solids.size(), count) << name;
  for (size_t i = 0; i < solids.size(); ++i) ExpectClosedManifold(*solids[i], name + "#" + std::to_string(i));
  // The tolerance is relative for large volumes and absolute below 1: a volume of 1000 may be off
  // by 1e-3, an expected 0 by 1e-6.
  EXPECT_NEAR(TotalVolume(solids), volume, 1e-6 * std::max(1.0, volume)) << name;
}

// One row of the cube table: box B and the expected count and volume of A + B, A - B and A n B.
// The volumes hang together: with A = 1000, union = 1000 + B - common and subtraction = 1000 -
// common. For "pocket", B is 4 * 4 * 8 = 128 and the common part 4 * 4 * 4 = 64, giving 1064 and
// 936. A count of 0 means an empty list from an operation that still succeeds.
struct CCubeCase {
  const char* name;
  CBox6 b;
  size_t unionCount;
  double unionVolume;
  size_t subtractCount;
  double subtractVolume;
  size_t intersectCount;
  double intersectVolume;
  // B turned about the vertical through its centre, in degrees.
  double angle = 0.0;
};

// A is always the cube 0..10 on every axis.
const CCubeCase kCubeCases[] = {
    {"apart", {20, 30, 0, 10, 0, 10}, 2, 2000, 1, 1000, 0, 0},
    {"nested", {2, 8, 2, 8, 2, 8}, 1, 1000, 1, 784, 1, 216},
    {"pocket", {3, 7, 3, 7, 6, 14}, 1, 1064, 1, 936, 1, 64},
    {"half_shifted", {5, 15, 0, 10, 0, 10}, 1, 1500, 1, 500, 1, 500},
    {"face_contact", {10, 20, 2, 8, 2, 8}, 1, 1360, 1, 1000, 0, 0},
    {"same_base", {5, 15, 2, 8, 0, 10}, 1, 1300, 1, 700, 1, 300},
    {"same", {0, 10, 0, 10, 0, 10}, 1, 1000, 0, 0, 1, 1000},
    {"inside_on_the_floor", {2, 8, 2, 8, 0, 5}, 1, 1000, 1, 820, 1, 180},
    {"edge_contact", {10, 20, 10, 20, 0, 10}, 2, 2000, 1, 1000, 0, 0},
    {"corner_contact", {10, 20, 10, 20, 10, 20}, 2, 2000, 1, 1000, 0, 0},
    // Turned about A's corner: a quarter of B overlaps.
    {"turned_30", {5, 15, 5, 15, 2, 8}, 1, 1450, 1, 850, 1, 150, 30},
    {"turned_45_edge_on_faces", {5, 15, 5, 15, 0, 10}, 1, 1750, 1, 750, 1, 250, 45},
    {"turned_45_through", {3, 7, 3, 7, 0, 10}, 1, 1000, 1, 840, 1, 160, 45},
};

class CubeTable : public ::testing::TestWithParam<CCubeCase> {};

TEST_P(CubeTable, UnionSubtractionIntersectionGiveClosedSolidsOfTheRightVolume) {
  const CCubeCase& c = GetParam();
  // The same results wherever the pair stands: off-grid offsets bring rounding into play.
  const CPoint3D offsets[] = {{0, 0, 0}, {12.345678901, -6.789, 1e3 / 3}};
  // The same offset moves both operands, so the table's counts and volumes hold unchanged.
  for (const CPoint3D& o : offsets) {
    const auto a = MakeBox({o.x, 10 + o.x, o.y, 10 + o.y, o.z, 10 + o.z});
    // B is shifted before it is turned, and the turn is about the shifted centre, so the pair
    // keeps its relative position.
    const auto b = MakeTurnedBox(
        {c.b.x0 + o.x, c.b.x1 + o.x, c.b.y0 + o.y, c.b.y1 + o.y, c.b.z0 + o.z, c.b.z1 + o.z}, c.angle);
    // One object runs all three operations in turn, so anything a previous operation left in it
    // must not affect the next.
    CMeshBoolean boolean;
    for (int op = 1; op <= 3; ++op) {
      CMeshSolidList result;
      result.push_back(std::make_unique<CTriangleArray>());  // earlier contents must go
      bool ok = false;
      if (op == 1) ok = boolean.Union(*a, *b, result, false);
      // Subtraction alone asks for a single solid. The row "same" still expects an empty list
      // here, so nothing left means no solid at all, not one without triangles.
      if (op == 2) ok = boolean.Subtract(*a, *b, result, true);
      if (op == 3) ok = boolean.Intersect(*a, *b, result, false);
      // Success is required for empty results too, such as the intersection of boxes that are
      // apart.
      ASSERT_TRUE(ok);
      const std::string name = std::string(c.name) + "_op" + std::to_string(op);
      if (op == 1) ExpectSolids(result, c.unionCount, c.unionVolume, name);
      if (op == 2) ExpectSolids(result, c.subtractCount, c.subtractVolume, name);
      if (op == 3) ExpectSolids(result, c.intersectCount, c.intersectVolume, name);
    }
    // Operand A keeps its 12 triangles: the operations split copies, not the caller's mesh.
    EXPECT_EQ(a->GetSize(), 12);
  }
}

// The row's name becomes the end of the test's name, so each row needs a name of its own.
INSTANTIATE_TEST_SUITE_P(Cubes, CubeTable, ::testing::ValuesIn(kCubeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// B's own bottom face at z = 6 looks down, out of B. As the floor of the pocket it has to look up,
// so the subtraction must reverse the triangles it takes from B.
TEST(MeshBoolean, PocketFacesComeFromTheCutterTurnedInside) {
  const auto a = MakeBox({0, 10, 0, 10, 0, 10});
  const auto b = MakeBox({3, 7, 3, 7, 6, 14});
  CMeshSolidList result;
  ASSERT_TRUE(CMeshBoolean().Subtract(*a, *b, result, false));
  ASSERT_EQ(result.size(), 1u);
  // The pocket floor at z = 6 faces up, into the removed volume.
  int floor = 0;
  for (int i = 0; i < result[0]->GetSize(); ++i) {
    const CTriangle3D& t = (*result[0])[i];
    // The exact comparison works because 6 is a whole number in the input and the cut must not
    // disturb it.
    if (t.vertex[0].z == 6 && t.vertex[1].z == 6 && t.vertex[2].z == 6) {
      EXPECT_GT(t.GetNormal().z, 0.99);
      ++floor;
    }
  }
  // A square floor needs at least two triangles; the cut may split it into more.
  EXPECT_GE(floor, 2);
}

TEST(MeshBoolean, ShellsSplitUnlessOneSolidIsAsked) {
  // B bridges nothing: A minus a slab through its middle falls apart into two blocks.
  const auto a = MakeBox({0, 10, 0, 10, 0, 10});
  // The slab overshoots A by 1 in y and z, so none of its outer faces is coplanar with A's. It
  // removes 2 * 10 * 10 = 200 and leaves two blocks of 400.
  const auto b = MakeBox({4, 6, -1, 11, -1, 11});
  CMeshSolidList shells, single;
  CMeshBoolean boolean;
  ASSERT_TRUE(boolean.Subtract(*a, *b, shells, false));
  ExpectSolids(shells, 2, 800, "slab_shells");
  ASSERT_TRUE(boolean.Subtract(*a, *b, single, true));
  // The same two blocks arrive as one list entry, a mesh of two separate shells with the same
  // total volume.
  ExpectSolids(single, 1, 800, "slab_single");
}

TEST(MeshBoolean, CoplanarPairsAreFlaggedAndClipped) {
  CMeshBoolean boolean;
  CTessItem a, b;
  a.vertex[0] = {0, 0, 0}, a.vertex[1] = {10, 0, 0}, a.vertex[2] = {0, 10, 0};
  b.vertex[0] = {0, 0, 0}, b.vertex[1] = {10, 0, 0}, b.vertex[2] = {0, 10, 0};
  // Identical triangles are flagged as overlapping, yet get no cuts, since their edges coincide
  // and nothing lies inside to split.
  ASSERT_TRUE(boolean.HandleCoplanarPair(a, b));
  EXPECT_EQ(a.coplanar, 1);
  EXPECT_EQ(b.coplanar, 1);
  EXPECT_EQ(a.GetCutCount(), 0);

  CTessItem big, small;
  big.vertex[0] = {0, 0, 0}, big.vertex[1] = {10, 0, 0}, big.vertex[2] = {0, 10, 0};
  small.vertex[0] = {1, 1, 0}, small.vertex[1] = {2, 1, 0}, small.vertex[2] = {1, 2, 0};
  ASSERT_TRUE(boolean.HandleCoplanarPair(big, small));
  // The small triangle's three edges lie inside the big one and become its cuts. No edge of the
  // big triangle reaches the small one, so that stays whole.
  EXPECT_EQ(big.GetCutCount(), 3);
  EXPECT_EQ(small.GetCutCount(), 0);

  CTessItem left, right;
  left.vertex[0] = {0, 0, 0}, left.vertex[1] = {1, 0, 0}, left.vertex[2] = {0, 1, 0};
  right.vertex[0] = {5, 0, 0}, right.vertex[1] = {6, 0, 0}, right.vertex[2] = {5, 1, 0};
  // Lying in one plane is enough for a true result; the flags are set only if the triangles also
  // overlap, which these do not.
  ASSERT_TRUE(boolean.HandleCoplanarPair(left, right));
  EXPECT_EQ(left.coplanar + right.coplanar, 0);

  CTessItem tilted;
  tilted.vertex[0] = {0, 0, 0}, tilted.vertex[1] = {1, 0, 1}, tilted.vertex[2] = {0, 1, 0};
  // A triangle in another plane gives false, although this one shares the corner (0, 0, 0) with
  // the big one.
  EXPECT_FALSE(boolean.HandleCoplanarPair(big, tilted));
}

// One way of cutting the triangle (0,0), (10,0), (0,10), with the expected pieces. In the two
// piece counts -1 is a marker, with a different meaning in each.
struct CSplitCase {
  const char* name;
  // Cut segments registered both ways (interior cuts) or one way.
  std::vector<std::pair<CPoint3D, CPoint3D>> cuts;
  bool bothWays;
  int pieces;          // -1: any number
  int minusOnePieces;  // pieces with region id -1 (-1: all of them)
  int regions;         // distinct region ids of 1 or more
};

class SplitTable : public ::testing::TestWithParam<CSplitCase> {};

// The pieces cover the triangle exactly, face its way and carry the crossed flag.
TEST_P(SplitTable, PiecesCoverTheTriangleWithTheirRegionIds) {
  const CSplitCase& c = GetParam();
  CMeshBoolean boolean;
  CTessList list;
  CTessItem& t = list.AddNew();
  t.vertex[0] = {0, 0, 0}, t.vertex[1] = {10, 0, 0}, t.vertex[2] = {0, 10, 0};
  for (const auto& cut : c.cuts) t.AddCutSegment(cut.first, cut.second, c.bothWays);
  // The split replaces the triangle in the list by its pieces; the original must not remain, or
  // the summed area below would be too large.
  ASSERT_EQ(boolean.SplitWorkingTriangles(list), EMeshStatus::ok);
  if (c.pieces >= 0) {
    EXPECT_EQ(list.GetSize(), c.pieces);
  }
  int minusOne = 0;
  std::set<int> regions;
  double area = 0;
  for (int i = 0; i < list.GetSize(); ++i) {
    CTessItem& p = *list.GetAt(i);
    EXPECT_EQ(p.crossed, 1);
    EXPECT_GT(p.GetNormal().z, 0.99);
    if (p.regionId == -1) ++minusOne;
    if (p.regionId >= 1) regions.insert(p.regionId);
    CPoint3D n;
    Cross3D(n, p.vertex[1] - p.vertex[0], p.vertex[2] - p.vertex[0]);
    // Half the length of the cross product is a piece's area. The whole triangle has 10 * 10 / 2 =
    // 50, so a lost piece or one left in twice shows up in the sum.
    area += Length3D(n) / 2;
  }
  EXPECT_EQ(minusOne, c.minusOnePieces < 0 ? list.GetSize() : c.minusOnePieces);
  EXPECT_EQ(static_cast<int>(regions.size()), c.regions);
  EXPECT_NEAR(area, 50, 1e-9);
}

const CSplitCase kSplitCases[] = {
    {"edge_to_edge", {{{5, 0, 0}, {0, 5, 0}}}, true, 3, 1, 1},
    {"corner_to_edge", {{{0, 0, 0}, {5, 5, 0}}}, true, 2, 2, 0},
    // The other solid pierces the face: a closed cut outline inside, nested loops.
    {"hole", {{{2, 2, 0}, {4, 2, 0}}, {{4, 2, 0}, {2, 4, 0}}, {{2, 4, 0}, {2, 2, 0}}}, true, -1, -1, 0},
    // An edge of the other solid pierces the face: two cuts meet end to end inside.
    {"polyline", {{{5, 0, 0}, {2, 2, 0}}, {{2, 2, 0}, {0, 5, 0}}}, true, -1, 0, 2},
};

INSTANTIATE_TEST_SUITE_P(Cuts, SplitTable, ::testing::ValuesIn(kSplitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MeshBoolean, CornersThatAreNotNumbersFailWithTheMessage) {
  const auto a = MakeBox({0, 10, 0, 10, 0, 10});
  auto bad = MakeBox({5, 15, 0, 10, 0, 10});
  (*bad)[3].vertex[1].y = std::nan("");
  CMeshSolidList result;
  result.push_back(MakeBox({0, 1, 0, 1, 0, 1}));
  {
    platform::ScopedMessageRecorder recorder;
    CMeshBoolean boolean;
    EXPECT_FALSE(boolean.Union(*a, *bad, result, false));
    EXPECT_FALSE(boolean.CutByPlaneZ(*bad, 4, result, false, true, 0));
    // Here the mesh is good and the plane's position is infinite; that has to fail in the same way
    // as a bad corner.
    EXPECT_FALSE(boolean.CutByPlaneZ(*a, HUGE_VAL, result, false, true, 0));
    // One message for each of the three failed calls, none dropped and none doubled.
    ASSERT_EQ(recorder.messages.size(), 3u);
    EXPECT_EQ(recorder.messages[0].text, "Internal problem in Stl Boolean operation");
    EXPECT_EQ(recorder.messages[0].icon, platform::MsgIcon::Stop);
    // Switching showErrors off silences the message only: the call still returns false, and the
    // count stays at 3.
    boolean.showErrors = 0;
    EXPECT_FALSE(boolean.Subtract(*bad, *a, result, false));
    EXPECT_EQ(recorder.messages.size(), 3u);
  }
  // A failed operation leaves the result list as it was, here the unit box with its 12 triangles.
  // A successful one replaces the contents.
  ASSERT_EQ(result.size(), 1u);
  EXPECT_EQ(result[0]->GetSize(), 12);
}

TEST(MeshBoolean, StatusSaysWhyAnOperationFailed) {
  const auto box = MakeBox({0, 10, 0, 10, 0, 10});
  const auto other = MakeBox({5, 15, 0, 10, 0, 10});
  const auto apart = MakeBox({20, 30, 0, 1, 0, 1});
  auto notANumber = MakeBox({5, 15, 0, 10, 0, 10});
  (*notANumber)[3].vertex[1].y = std::nan("");
  const CTriangleArray empty;
  CStlTriangleList emptyStl;
  CStlTriangleArray stlResult;
  using Run = std::function<bool(CMeshBoolean&, CMeshSolidList&)>;
  // Each row pairs a call with its expected status and number of messages. Empty input fails
  // without a message, while input that is not finite reports one. The last row writes to
  // stlResult and ignores the mesh list it is handed.
  const struct {
    const char* name;
    EMeshStatus status;
    size_t messages;
    Run run;
  } cases[] = {
      {"union", EMeshStatus::ok, 0, [&](auto& m, auto& r) { return m.Union(*box, *other, r, false); }},
      {"union_corner_not_a_number", EMeshStatus::nonFiniteInput, 1,
       [&](auto& m, auto& r) { return m.Union(*box, *notANumber, r, false); }},
      {"cut", EMeshStatus::ok, 0,
       [&](auto& m, auto& r) { return m.CutByPlaneZ(*box, 4, r, false, true, 0); }},
      {"cut_empty", EMeshStatus::emptyInput, 0,
       [&](auto& m, auto& r) { return m.CutByPlaneZ(empty, 4, r, false, true, 0); }},
      {"cut_corner_not_a_number", EMeshStatus::nonFiniteInput, 1,
       [&](auto& m, auto& r) { return m.CutByPlaneY(*notANumber, 4, r, true, true, 0); }},
      {"intersect_apart", EMeshStatus::ok, 0,
       [&](auto& m, auto& r) { return m.Intersect(*box, *apart, r, false); }},
      {"cut_infinite_offset", EMeshStatus::nonFiniteInput, 1,
       [&](auto& m, auto& r) { return m.CutByPlaneZ(*box, 4, r, false, true, HUGE_VAL); }},
      {"stl_cut_empty", EMeshStatus::emptyInput, 0,
       [&](auto& m, auto&) { return m.CutByPlaneY(emptyStl, 0, stlResult, false, true, 0); }},
  };
  // One object for all: each operation's status replaces the last one's.
  CMeshBoolean boolean;
  // Before its first operation an object already reports ok.
  EXPECT_EQ(boolean.GetLastStatus(), EMeshStatus::ok);
  // Successful rows follow failing ones, so a status left over from a failure would be caught.
  for (const auto& c : cases) {
    platform::ScopedMessageRecorder recorder;
    CMeshSolidList result;
    // The return value and the status must agree: true exactly when the status is ok.
    EXPECT_EQ(c.run(boolean, result), c.status == EMeshStatus::ok) << c.name;
    EXPECT_EQ(boolean.GetLastStatus(), c.status) << c.name;
    EXPECT_EQ(recorder.messages.size(), c.messages) << c.name;
  }
}

// Both steps check the operation themselves and return a status for a plane cut, even when called
// directly with no operands loaded.
TEST(MeshBoolean, BooleanStepsRefuseAnotherOperation) {
  CMeshBoolean boolean;
  boolean.operation = CMeshBoolean::kCutZ;
  EXPECT_EQ(boolean.Prepare(), EMeshStatus::unknownOperation);
  EXPECT_EQ(boolean.Classify(), EMeshStatus::unknownOperation);
}

// Plane cuts.
void ExpectZRange(const CTriangleArray& mesh, double z0, double z1) {
  // The box is measured on a copy, so the const argument stays untouched.
  CTriangleArray copy;
  copy.Append(mesh);
  const CBox3D box = copy.GetBox();
  EXPECT_NEAR(box.zMin, z0, 1e-9);
  EXPECT_NEAR(box.zMax, z1, 1e-9);
}

TEST(PlaneCut, BoxKeepBelowWithCapAndOffset) {
  const auto a = MakeBox({0, 10, 0, 10, 0, 10});
  CMeshBoolean boolean;
  boolean.repairOutput = 0;
  CMeshSolidList result;
  // After the result list come three settings: keep the part above the plane, close the cut with a
  // cap, and the height of a prism added on the cap. Below z = 4 the box holds 10 * 10 * 4 = 400.
  ASSERT_TRUE(boolean.CutByPlaneZ(*a, 4, result, false, true, 0));
  ExpectSolids(result, 1, 400, "cut_below");
  ExpectZRange(*result[0], 0, 4);

  // The prism of height 3 on the 10 by 10 section adds 300 to the 400, and the top moves from 4 to
  // 7.
  ASSERT_TRUE(boolean.CutByPlaneZ(*a, 4, result, false, true, 3));
  ExpectSolids(result, 1, 700, "cut_offset");
  ExpectZRange(*result[0], 0, 7);

  ASSERT_TRUE(boolean.CutByPlaneZ(*a, 4, result, true, true, 0));
  ExpectSolids(result, 1, 600, "cut_above_cap");
  ExpectZRange(*result[0], 4, 10);

  // Keeping above, the prism grows downwards, away from the kept part.
  ASSERT_TRUE(boolean.CutByPlaneZ(*a, 4, result, true, true, 3));
  // The part above holds 600 and the prism 300; it reaches down from 4 to 1.
  ExpectSolids(result, 1, 900, "cut_above_offset");
  ExpectZRange(*result[0], 1, 10);
}

TEST(PlaneCut, YCutKeepsOneHalfOfASolidAcrossTheSymmetryPlane) {
  const auto a = MakeBox({0, 10, -5, 5, 0, 10});
  CMeshBoolean boolean;
  CMeshSolidList result;
  ASSERT_TRUE(boolean.CutByPlaneY(*a, 0, result, false, true, 0));
  ExpectSolids(result, 1, 500, "y_below");
  CTriangleArray copy;
  copy.Append(*result[0]);
  // The tight tolerance requires the new corners to lie on the plane itself, so that a mirrored
  // half would meet this one without a gap.
  EXPECT_NEAR(copy.GetBox().yMax, 0, 1e-12);
  EXPECT_NEAR(copy.GetBox().yMin, -5, 1e-12);
}

TEST(PlaneCut, KeepAboveWithoutCapIsOpenAtThePlane) {
  const auto a = MakeBox({0, 10, 0, 10, 0, 10});
  CMeshSolidList result;
  ASSERT_TRUE(CMeshBoolean().CutByPlaneZ(*a, 4, result, true, false, 0));
  ASSERT_EQ(result.size(), 1u);
  ExpectZRange(*result[0], 4, 10);
  // The weld map must be built before open edges can be collected. The two arrays run in parallel:
  // entry i of each gives one edge's two ends.
  CVertexWeldMap map;
  map.Build(*result[0], true);
  CPoint3DArray starts, ends;
  map.CollectOpenEdges(starts, ends);
  // Without this check a closed mesh would pass, because the loop below would have nothing to look
  // at.
  ASSERT_GT(starts.GetSize(), 0);
  for (int i = 0; i < starts.GetSize(); ++i) {
    // Both ends of each open edge are on the plane, so the box is still joined everywhere else.
    EXPECT_NEAR(starts[i].z, 4, 1e-9);
    EXPECT_NEAR(ends[i].z, 4, 1e-9);
  }
}

TEST(PlaneCut, PlaneMissingTheSolidKeepsAllOrNothing) {
  const auto a = MakeBox({0, 10, 0, 10, 0, 10});
  CMeshSolidList result;
  CMeshBoolean boolean;
  ASSERT_TRUE(boolean.CutByPlaneY(*a, 20, result, false, true, 0));
  ExpectSolids(result, 1, 1000, "miss_below");
  // Keeping the empty side is a success with no solids, and the solid from the call before is gone
  // from the list.
  ASSERT_TRUE(boolean.CutByPlaneY(*a, 20, result, true, true, 0));
  EXPECT_TRUE(result.empty());
}

TEST(PlaneCut, TubeSectionGetsARingCap) {
  CMeshSolidList tube;
  // The cutter runs from -1 to 11 so that it passes right through both ends; 1000 - 4 * 4 * 10
  // leaves 840.
  ASSERT_TRUE(
      CMeshBoolean().Subtract(*MakeBox({0, 10, 0, 10, 0, 10}), *MakeBox({3, 7, 3, 7, -1, 11}), tube, true));
  ExpectSolids(tube, 1, 840, "tube");
  CMeshSolidList result;
  ASSERT_TRUE(CMeshBoolean().CutByPlaneZ(*tube[0], 4, result, false, true, 0));
  // The section is a ring of 100 - 16 = 84, times height 4 gives 336. The cap has to leave the
  // hole open, or the inner walls would not meet it in a closed solid.
  ExpectSolids(result, 1, 336, "tube_cut");
}

TEST(PlaneCut, UShapeAcrossBothArms) {
  CMeshSolidList u;
  ASSERT_TRUE(
      CMeshBoolean().Subtract(*MakeBox({0, 30, 0, 10, 0, 20}), *MakeBox({10, 20, -1, 11, 5, 21}), u, true));
  // The block of 30 * 10 * 20 = 6000 loses a notch of 10 * 10 * 15 = 1500, open at the top.
  ExpectSolids(u, 1, 4500, "u_shape");
  CMeshSolidList arms, bend;
  ASSERT_TRUE(CMeshBoolean().CutByPlaneZ(*u[0], 10, arms, true, true, 0));
  // The plane meets the solid in two separate squares, each with its own cap. Each arm above it is
  // 10 * 10 * 10.
  ExpectSolids(arms, 2, 2000, "u_arms");
  ASSERT_TRUE(CMeshBoolean().CutByPlaneZ(*u[0], 10, bend, false, true, 0));
  // Below the plane the base of 30 * 10 * 5 = 1500 joins two arm stubs of 500 each, so both caps
  // belong to one solid.
  ExpectSolids(bend, 1, 2500, "u_bend");
}
TEST(SolidLocator, PointsOnFaceDiagonalsAndEdgesAreClassified) {
  // Points with equal coordinates send near-axis rays through the face diagonals of a box.
  auto cube = MakeBox({0, 10, 0, 10, 0, 10});
  CSolidLocator locator(*cube);
  EXPECT_TRUE(locator.ContainsPoint({2, 2, 2}));
  EXPECT_TRUE(locator.ContainsPoint({5, 5, 5}));
  EXPECT_TRUE(locator.ContainsPoint({9.5, 0.5, 9.5}));
  EXPECT_FALSE(locator.ContainsPoint({-1, 5, 5}));
  // A point only 0.0005 beyond the face must count as outside, which bounds any tolerance the
  // locator may use.
  EXPECT_FALSE(locator.ContainsPoint({10.0005, 5, 5}));
  // This point lies on the cube's main diagonal prolonged, where a ray towards the cube would meet
  // it at a corner.
  EXPECT_FALSE(locator.ContainsPoint({20, 20, 20}));
}
TEST(MeshBoolean, StlSolidsReplaceTheResultListThatHeldOperandA) {
  // The pipeline passes the stage mesh as the result list's first solid and as operand A.
  CStlTriangleArray stage;
  stage.AddNew().MakeBox(10, 10, 10);
  // A second solid that takes no part in the subtraction. It has to disappear as well, since the
  // result replaces the whole list.
  stage.AddNew().MakeBox(1, 1, 1);
  CStlTriangleList cutter;
  AddBox(cutter.triangles, 3, 7, 3, 7, 6, 14);
  CMeshBoolean boolean;
  boolean.repairOutput = 1;
  // Operand A lives inside the list that receives the result, so its triangles must be read before
  // the list is cleared or refilled. The volume is that of the pocket case, 1000 - 64 = 936.
  ASSERT_TRUE(boolean.Subtract(stage[0], cutter, stage, false));
  ASSERT_EQ(stage.GetSize(), 1);
  ExpectClosedManifold(stage[0].triangles, "stl_pocket");
  EXPECT_NEAR(meshtest::SignedVolume(stage[0].triangles), 936, 1e-6);

  platform::ScopedMessageRecorder recorder;
  CStlTriangleList empty;
  EXPECT_FALSE(boolean.CutByPlaneY(empty, 0, stage, false, true, 0));
  // The refused cut leaves the solid from the subtraction in place.
  EXPECT_EQ(stage.GetSize(), 1);
}
}  // namespace

// Two pieces of one solid a float's step apart, as rounding a wall thinner than that to floats
// leaves them, are joined again by a small cube: one closed 2-manifold, also as floats, crossing
// nothing, holding their volume and at most the cube's more. Pieces farther apart than the reach
// stay apart; a piece lies within the solid it came from, not within the other piece, and in the
// results of two solids that hold its inner points.
TEST(MeshBoolean, PiecesAFloatStepApartAreJoinedByABridge) {
  testsupport::PrecisionScope scope(testsupport::ProgramPrecision::Document);
  // A float has 24 significant bits, so from 256 to 512 neighbours are 2^8 / 2^23 = 2^-15 apart,
  // about 3.05e-5. Thus 301 + step is the next float after 301.
  const double step = 0x1p-15;  // between 256 and 512
  CTriangleArray left, right, whole;
  AddBox(left, 300, 301, 0, 1, 0, 1);
  AddBox(right, 301 + step, 302, 0, 1, 0, 1);
  AddBox(whole, 300, 302, 0, 1, 0, 1);
  // The part shares the faces at x = 302 and on the y and z sides with the whole solid; touching
  // the boundary does not stop it from lying within.
  EXPECT_TRUE(CMeshBoolean::PartLiesWithin(right, whole));
  EXPECT_FALSE(CMeshBoolean::PartLiesWithin(right, left));
  // Where no solid of the exact cut stands for the result, a piece lies in the operation's result
  // of the two operands.
  CTriangleArray cutter, away;
  AddBox(cutter, 301, 303, 0, 1, 0, 1);
  AddBox(away, 305, 306, 0, 1, 0, 1);
  // Whole is 300..302 and the cutter 301..303 in x, so the subtraction keeps 300..301, where left
  // lies, and the intersection 301..302, where right lies. The union spans 300..303, which leaves
  // out the box at 305.
  EXPECT_TRUE(CMeshBoolean::PartLiesInResult(left, whole, cutter, CMeshBoolean::kSubtract));
  EXPECT_FALSE(CMeshBoolean::PartLiesInResult(right, whole, cutter, CMeshBoolean::kSubtract));
  EXPECT_TRUE(CMeshBoolean::PartLiesInResult(right, whole, cutter, CMeshBoolean::kIntersect));
  EXPECT_FALSE(CMeshBoolean::PartLiesInResult(left, whole, cutter, CMeshBoolean::kIntersect));
  EXPECT_TRUE(CMeshBoolean::PartLiesInResult(left, whole, cutter, CMeshBoolean::kUnion));
  EXPECT_FALSE(CMeshBoolean::PartLiesInResult(away, whole, cutter, CMeshBoolean::kUnion));
  CTriangleArray joined;
  double side = 0;
  // The reach of 1e-3 is well above the gap of about 3e-5. The call fills the joined mesh and
  // reports the side of the cube it used.
  ASSERT_TRUE(CMeshBoolean::JoinByBridge(left, right, 1e-3, joined, side));
  EXPECT_TRUE(mesh::IsClosedManifold(joined));
  EXPECT_TRUE(mesh::IsClosedSurface(joined, false, true));
  EXPECT_FALSE(mesh::CrossesItself(joined));
  // The pieces hold 1 and 1 - step. The cube partly overlaps them, so it adds at most its full
  // side cubed.
  const double volume = mesh::EnclosedVolume(joined), pieces = 2 - step;
  EXPECT_GE(volume, pieces - 1e-9);
  EXPECT_LE(volume, pieces + side * side * side + 1e-9);
  // One shell: every triangle is reached from the first across its edges.
  const std::vector<int> across = mesh::AcrossEdges(joined);
  std::vector<char> reached(static_cast<size_t>(joined.GetSize()), 0);
  std::vector<int> queue{0};
  reached[0] = 1;
  // The queue grows while it is walked, hence the index instead of iterators. A triangle is marked
  // when it is queued, so it enters once and the final queue size is the number of triangles in
  // the first shell.
  for (size_t k = 0; k < queue.size(); ++k)
    for (int slot = 0; slot < 3; ++slot)
      if (const int h = across[3 * static_cast<size_t>(queue[k]) + static_cast<size_t>(slot)];
          h >= 0 && !reached[static_cast<size_t>(h / 3)])
        reached[static_cast<size_t>(h / 3)] = 1, queue.push_back(h / 3);
  EXPECT_EQ(queue.size(), static_cast<size_t>(joined.GetSize()));
  CTriangleArray apart;
  // With a reach of half the gap the join is refused, and the output mesh stays empty.
  EXPECT_FALSE(CMeshBoolean::JoinByBridge(left, right, step / 2, apart, side));
  EXPECT_TRUE(apart.IsEmpty());
}
