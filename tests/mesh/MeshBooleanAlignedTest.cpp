// Operands lying flush with each other: triangles of both in one plane cut each other exactly, a
// box minus its copy turned about one of its edges keeps CGAL's volume, and a refused operation
// says which operation failed and why.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "RandomSolids.h"
#include "mesh/Intersect3D.h"
#include "mesh/MeshBoolean.h"
#include "platform/CLocale.h"
#include "platform/MessageRecorder.h"
#include "support/MeshTestSupport.h"
#include "support/PrecisionScope.h"
#ifdef QM_TEST_CGAL
#include "support/CgalOracle.h"
#endif

namespace {

bool SameBits(const CPoint3D& p, const CPoint3D& q) { return p.x == q.x && p.y == q.y && p.z == q.z; }

// a in the plane z = 0; b there too, by its corners in that plane. The parts of each one's edges
// on the other, and whether they overlap by an area.
struct COverlapCase {
  const char* name;
  CPoint3D b[3];
  bool overlap;
  int onA, onB;
};

const COverlapCase kOverlapCases[] = {
    // b's two slanted edges cross a's edge y = 0 and end at a's long edge; a's edge y = 0 crosses b,
    // and its long edge touches b's top corner.
    {"crossing", {{1, -1, 0}, {3, -1, 0}, {2, 2, 0}}, true, 2, 2},
    // Side by side along a's edge y = 0: that edge, and the corners at its ends.
    {"beside", {{4, 0, 0}, {0, 0, 0}, {2, -3, 0}}, false, 3, 3},
    {"inside", {{0.5, 0.5, 0}, {2, 0.5, 0}, {0.5, 2, 0}}, true, 3, 0},
    {"same, turned over", {{0, 0, 0}, {0, 4, 0}, {4, 0, 0}}, true, 3, 3},
    {"apart", {{5, 5, 0}, {7, 5, 0}, {5, 7, 0}}, false, 0, 0},
};

class OverlapTable : public ::testing::TestWithParam<COverlapCase> {};

TEST_P(OverlapTable, EachGetsTheOthersEdgesOnItWithTheCrossingPointsOfItsNeighbours) {
  const COverlapCase& c = GetParam();
  CTriangle3D a, b;
  a.vertex[0] = CPointXYZ(0, 0, 0), a.vertex[1] = CPointXYZ(4, 0, 0), a.vertex[2] = CPointXYZ(0, 4, 0);
  for (int k = 0; k < 3; ++k) b.vertex[k] = CPointXYZ(c.b[k].x, c.b[k].y, c.b[k].z);
  CCrossingPoints points;
  CPlaneCut onA[3], onB[3];
  int countA = -1, countB = -1;
  EXPECT_EQ(points.OverlapInPlane(a, b, onA, countA, onB, countB), c.overlap);
  ASSERT_EQ(std::pair(countA, countB), std::pair(c.onA, c.onB));
  // Every end lies on its triangle's plane and within it.
  for (int side = 0; side < 2; ++side)
    for (int k = 0; k < (side == 0 ? countA : countB); ++k) {
      const CPlaneCut& cut = side == 0 ? onA[k] : onB[k];
      const CTriangle3D& t = side == 0 ? a : b;
      for (const CPoint3D& p : {cut.from, cut.to}) {
        EXPECT_EQ(p.z, 0.0);
        EXPECT_TRUE(t.ContainsPointInPlane(p)) << c.name;
      }
    }
  // The triangle of A standing on a's edge y = 0 meets b where b's edges cross that edge: the same
  // points, bit for bit, as the cuts in the plane have.
  CTriangle3D wall;
  wall.vertex[0] = CPointXYZ(4, 0, 0), wall.vertex[1] = CPointXYZ(0, 0, 0),
  wall.vertex[2] = CPointXYZ(2, 0, 3);
  CCrossingEnd ends[2];
  const int n = points.Cross(wall, 1, b, 0, ends);
  for (int i = 0; i < n; ++i) {
    bool found = false;
    for (int k = 0; k < countA; ++k)
      found = found || SameBits(onA[k].from, ends[i].point) || SameBits(onA[k].to, ends[i].point);
    EXPECT_TRUE(found) << c.name << " end " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(InPlane, OverlapTable, ::testing::ValuesIn(kOverlapCases), [](const auto& info) {
  std::string name = info.param.name;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

// A 10 mm box minus its copy turned about an axis along one of its edges, through the origin or
// through the opposite corner: two faces lie in one plane with the copy's and the others graze them.
// Whatever diagonal splits the faces, and with faces split 4 x 4, the result is one solid (an L of
// two thin wedges joined along the far edge, as exact clipping gives it), as the pipeline takes it,
// shells apart, within 1e-8 mm3 of CGAL's volume (about the turn times 1000 mm3).
struct CTurnedBoxCase {
  int grid;
  bool otherDiagonal;
  int axis;
  bool throughCorner;
  double angle;
};

std::string CaseName(const CTurnedBoxCase& c) {
  return "grid" + std::to_string(c.grid) + (c.otherDiagonal ? "_other" : "") + "_" + "xyz"[c.axis] +
         (c.throughCorner ? "_corner_" : "_origin_") + platform::FormatC("%.0e", c.angle);
}

// The boxes of 4 x 4 faces take a tenth of a second each optimised: under the sanitizers only the
// turns by 0.0001 and 0.0002 rad of the boxes of whole faces run, and the 4 x 4 boxes' turn by
// 0.0002 rad about z through the origin.
#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
constexpr bool kOptimised = false;
#else
constexpr bool kOptimised = true;
#endif

std::vector<CTurnedBoxCase> TurnedBoxCases() {
  std::vector<CTurnedBoxCase> out;
  for (const int grid : {1, 4})
    for (const bool other : {false, true})
      for (int axis = 0; axis < 3; ++axis)
        for (const bool corner : {false, true})
          for (const double angle : {1e-5, 1e-4, 2e-4, 1e-3})
            if (kOptimised || (grid == 1 && (angle == 1e-4 || angle == 2e-4)) ||
                (axis == 2 && !corner && angle == 2e-4))
              out.push_back({grid, other, axis, corner, angle});
  return out;
}

class TurnedBoxTable : public ::testing::TestWithParam<CTurnedBoxCase> {};

TEST_P(TurnedBoxTable, MinusItsTurnedCopyIsOneSolidWithTheVolumeOfCgal) {
  testsupport::PrecisionScope scope(testsupport::ProgramPrecision::Startup);
  const CTurnedBoxCase& c = GetParam();
  const std::string name = CaseName(c);
  CTriangleArray a, b;
  meshtest::AddGridBox(a, {{0, 0, 0}, {10, 10, 10}}, c.grid, c.otherDiagonal);
  const double pivot = c.throughCorner ? 10 : 0;
  const CPoint3D p(pivot, pivot, pivot);
  CTriangleArray moved;
  for (int i = 0; i < a.GetSize(); ++i) moved.Add(a[i].vertex[0] - p, a[i].vertex[1] - p, a[i].vertex[2] - p);
  CTriangleArray turned;
  meshtest::AddTurnedCopy(moved, c.axis, c.angle, p, turned);
  CMeshBoolean boolean;
  boolean.showErrors = 0;
  boolean.repairOutput = 1;
  CMeshSolidList result;
  ASSERT_TRUE(boolean.Subtract(a, turned, result, false))
      << name << " status " << static_cast<int>(boolean.GetLastStatus());
  ASSERT_EQ(result.size(), 1u) << name;
  ExpectClosedOriented(*result[0], name);
  const double volume = meshtest::SignedVolume(*result[0]);
  EXPECT_NEAR(volume, 1000 * c.angle, 1e-2 * 1000 * c.angle) << name;
#ifdef QM_TEST_CGAL
  const std::optional<double> cgal =
      cgaloracle::ChainVolume(a, {{cgaloracle::EOperation::subtract, &turned}});
  ASSERT_TRUE(cgal.has_value()) << name;
  EXPECT_NEAR(volume, *cgal, 1e-8) << name;
#endif
}

INSTANTIATE_TEST_SUITE_P(SplitsAndTurns, TurnedBoxTable, ::testing::ValuesIn(TurnedBoxCases()),
                         [](const auto& info) {
                           std::string name = CaseName(info.param);
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// A thin cone minus its copy turned 0.000001 rad about its axis: the corners move by 0.000002 mm,
// within the snap of B's corners onto A's, which would leave nothing of the slivers between the
// two. The snap may sweep about their whole volume, so the result comes from the exact cut: closed,
// with CGAL's volume. A second optimised: the sanitizer build skips it.
TEST(MeshBooleanAligned, ThinConeMinusItsCopyTurnedAboutItsAxisKeepsItsSlivers) {
  if (!kOptimised) GTEST_SKIP() << "a second optimised: the optimised build runs it";
  testsupport::PrecisionScope scope(testsupport::ProgramPrecision::Startup);
  CTriangleArray a, b;
  meshtest::AddCone(a, 2.0, -15.0, 15.0, 40);
  meshtest::AddTurnedCopy(a, 2, 1e-6, CPoint3D(0, 0, 0), b);
  CMeshSolidList result;
  EMeshStatus status = EMeshStatus::ok;
  ASSERT_TRUE(meshtest::RunOperation(1, a, b, result, &status)) << "status " << static_cast<int>(status);
  double volume = 0;
  for (const auto& solid : result) {
    ExpectClosedOriented(*solid, "cone40");
    volume += meshtest::SignedVolume(*solid);
  }
  // Every side leaves its sliver.
  EXPECT_GT(volume, 0.0);
#ifdef QM_TEST_CGAL
  const std::optional<double> cgal = cgaloracle::ChainVolume(a, {{cgaloracle::EOperation::subtract, &b}});
  ASSERT_TRUE(cgal.has_value());
  EXPECT_NEAR(volume, *cgal, 1e-9);
#endif
}

// A solid turned inside out, or given twice over, leaves no closed result: the status and the one
// message say which operation failed and why.
TEST(MeshBooleanAligned, ARefusalNamesTheOperationAndWhy) {
  CTriangleArray a, insideOut, doubled;
  meshtest::AddBox(a, 0, 10, 0, 10, 0, 10);
  meshtest::AddBox(insideOut, 5, 15, 2, 8, 2, 8);
  for (int i = 0; i < insideOut.GetSize(); ++i) std::swap(insideOut[i].vertex[1], insideOut[i].vertex[2]);
  meshtest::AddBox(doubled, 5, 15, 2, 8, 2, 8);
  meshtest::AddBox(doubled, 5, 15, 2, 8, 2, 8);
  const char* texts[3] = {"The union could not be made", "The subtraction could not be made",
                          "The intersection could not be made"};
  for (const CTriangleArray* b : {&insideOut, &doubled})
    for (int op = 0; op < 3; ++op) {
      platform::ScopedMessageRecorder recorder;
      CMeshBoolean boolean;
      boolean.repairOutput = 1;
      CMeshSolidList result;
      EXPECT_FALSE(meshtest::RunOperation(boolean, op, a, *b, result)) << op;
      EXPECT_EQ(boolean.GetLastStatus(), EMeshStatus::crossingOperand) << op;
      ASSERT_EQ(recorder.messages.size(), 1u) << op;
      EXPECT_EQ(recorder.messages[0].text,
                std::string(texts[op]) + ": one of its solids crosses itself or is turned inside out.");
      EXPECT_EQ(recorder.messages[0].icon, platform::MsgIcon::Stop);
    }
  // A closed result refused names its own reason.
  EXPECT_EQ(CMeshBoolean::DescribeFailure(CMeshBoolean::kSubtract, EMeshStatus::openResult),
            "The subtraction could not be made: its result would not be a closed solid");
  EXPECT_EQ(CMeshBoolean::DescribeFailure(CMeshBoolean::kUnion, EMeshStatus::ok), "");
}

}  // namespace
