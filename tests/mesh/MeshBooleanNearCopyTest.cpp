// Near copies beside CGAL's corefinement: a sphere, a torus, a cylinder, a box, two thin cones and a
// thin and a fat torus, each with copies turned by 0.000001 to 0.001 rad about the x, y and z axes or
// shifted 0.00001 mm along x or y, and seeded copies turned and shifted both, in union, A - B and
// intersection. No accepted result may be wrong; refusals are counted per solid and operation. The full run
// takes a while under the sanitizers: tools/test-full-size runs it optimised, the sanitizer build a few of
// its cases.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "RandomSolids.h"
#include "mesh/MeshBoolean.h"
#include "platform/CLocale.h"
#include "support/MeshTestSupport.h"

// CGAL is the oracle: without it there is nothing to compare with.
#ifdef QM_TEST_CGAL
namespace {

// Cases the booleans still refuse: each must be refused or right. Every other case must be closed
// and keep CGAL's volume. A case that goes through right is to be taken off this list.
const std::set<std::string> kKnownRefused = {
    "cylinder_x_1e-06_minus",  "cylinder_y_1e-06_minus",        "torus_seeded2_y_1e-04_minus",
    "torus_x_1e-05_minus",     "torus_y_1e-05_minus",           "torus_z_1e-06_minus",
    "cone40_x_1e-05_minus",    "cone40_y_1e-05_minus",          "cone64_x_1e-04_minus",
    "cone64_y_1e-04_minus",    "thintorus_shifted_1e-05_minus", "thintorus_shifted_y_1e-05_minus",
    "thintorus_x_1e-05_minus", "thintorus_x_1e-06_minus",       "thintorus_y_1e-06_minus",
    "thintorus_z_1e-06_minus", "fattorus_x_1e-05_minus",        "fattorus_x_1e-06_minus",
    "fattorus_y_1e-05_minus",  "fattorus_y_1e-06_minus",        "fattorus_z_1e-05_minus",
    "fattorus_z_1e-06_minus",
};

#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
constexpr bool kFullRun = false;
#else
constexpr bool kFullRun = true;
#endif
// Seeded copies per solid in the full run, each turned about a random axis by one of the four angles
// either way and shifted 0.00001 mm in a random direction across the solid's axis (z).
constexpr int kSeededCopies = 6;

const char* const kOperations[3] = {"union", "minus", "intersection"};

// A copy of a solid: turned by angle about the axis (0 x, 1 y, 2 z), then shifted.
struct CNearCopy {
  int axis;
  double angle;
  CPoint3D shift;
  std::string name;
};

std::string Exponent(double angle) { return platform::FormatC("%.0e", angle); }

// The fixed copies of the solid of that kind: turned by each angle about each axis, then shifted
// along x; with seeded, the seeded copies after them.
void NearCopies(int kind, bool seeded, std::vector<CNearCopy>& out) {
  const std::string shape = meshtest::kNearCopyShapes[kind];
  for (int turn = 0; turn < 12; ++turn) {
    const int axis = turn % 3;
    const double angle = std::pow(10.0, -6 + turn / 3);
    out.push_back({axis, angle, CPoint3D(0, 0, 0), shape + "_" + "xyz"[axis] + "_" + Exponent(angle)});
  }
  out.push_back({2, 0.0, CPoint3D(1e-5, 0, 0), shape + "_shifted_1e-05"});
  out.push_back({2, 0.0, CPoint3D(0, 1e-5, 0), shape + "_shifted_y_1e-05"});
  if (!seeded) return;
  meshtest::CSeededRandom random(20261 + kind);
  for (int k = 0; k < kSeededCopies; ++k) {
    const int axis = random.Below(3);
    const double angle = std::pow(10.0, -6 + random.Below(4)) * (random.Below(2) ? 1 : -1);
    const double way = 2 * 3.141592653589793 * random.Below(360) / 360;
    out.push_back({axis, angle, CPoint3D(1e-5 * std::cos(way), 1e-5 * std::sin(way), 0),
                   shape + "_seeded" + std::to_string(k) + "_" + "xyz"[axis] + "_" + Exponent(angle)});
  }
}

// CGAL's volume of a op b (0 union, 1 A - B, 2 intersection). CGAL's corefinement refuses a result
// that touches itself along an edge or at a corner; the union and the difference then come from the
// intersection: V(a u b) = V(a) + V(b) - V(a n b), V(a - b) = V(a) - V(a n b).
std::optional<double> CgalVolume(const CTriangleArray& a, const CTriangleArray& b, int op) {
  using cgaloracle::EOperation;
  const EOperation ops[3] = {EOperation::unite, EOperation::subtract, EOperation::intersect};
  std::optional<double> volume = cgaloracle::ChainVolume(a, {{ops[op], &b}});
  if (volume || op == 2) return volume;
  const std::optional<double> common = cgaloracle::ChainVolume(a, {{EOperation::intersect, &b}});
  if (!common) return std::nullopt;
  return meshtest::SignedVolume(a) + (op == 0 ? meshtest::SignedVolume(b) : 0.0) - *common;
}

enum class EVerdict { right, refused, wrong };

struct CCaseResult {
  EVerdict verdict = EVerdict::right;
  std::string line;
};

// One operation against CGAL. The union and the intersection are about as large as the solid: they
// may miss CGAL's volume by 1e-6 of the solid's. A - B is a sliver at most 0.013 mm thick: it may
// miss by 1e-6 mm3 and 1e-6 of its own volume. Rounding the corners to 12 decimals moves the result's
// surface (under 2,600 mm2) by under 1e-12 mm, some 3e-9 mm3, so that bound leaves room for corners
// welded along the crossing lines, where the sliver is thinner than the weld tolerance, while a lost
// or doubled piece of sliver exceeds it.
CCaseResult RunCase(const CTriangleArray& a, const CTriangleArray& b, const std::string& name, int op) {
  using Clock = std::chrono::steady_clock;
  CMeshSolidList result;
  EMeshStatus status = EMeshStatus::ok;
  const Clock::time_point start = Clock::now();
  const bool done = meshtest::RunOperation(op, a, b, result, &status);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const std::optional<double> cgal = CgalVolume(a, b, op);
  double volume = 0;
  bool closed = true;
  for (const auto& solid : result) {
    closed =
        closed && meshtest::IsClosedOriented(*solid, name) && cgaloracle::SelfIntersections(*solid).empty();
    volume += meshtest::SignedVolume(*solid);
  }
  const double bar = op == 1 ? 1e-6 + 1e-6 * std::fabs(cgal.value_or(0)) : 1e-6 * meshtest::SignedVolume(a);
  CCaseResult out;
  out.verdict =
      !done ? EVerdict::refused
            : (closed && cgal && std::fabs(volume - *cgal) <= bar ? EVerdict::right : EVerdict::wrong);
  const int statusOp[3] = {CMeshBoolean::kUnion, CMeshBoolean::kSubtract, CMeshBoolean::kIntersect};
  out.line =
      platform::FormatC("%s: %s, ours %.9f mm3, CGAL %s mm3 (bar %.3g), %.3f s", name.c_str(),
                        (!done ? "refused (" + CMeshBoolean::DescribeFailure(statusOp[op], status) + ")"
                               : (closed ? "closed" : "not closed"))
                            .c_str(),
                        volume, cgal ? platform::FormatC("%.9f", *cgal).c_str() : "refused", bar, seconds);
  if (kKnownRefused.count(name)) out.line += " [known refused]";
  return out;
}

// Runs every case of the solid of that kind: right, or refused where kKnownRefused lists it. Prints
// every case, and the counts of refused and wrong results per operation, also as test properties.
void RunNearCopies(int kind, bool seeded) {
  const std::string shape = meshtest::kNearCopyShapes[kind];
  CTriangleArray a;
  meshtest::AddNearCopyShape(kind, a);
  std::vector<CNearCopy> copies;
  NearCopies(kind, seeded, copies);
  std::string table, failures;
  int refused[3] = {}, wrong[3] = {}, runs[3] = {};
  for (const CNearCopy& c : copies) {
    CTriangleArray b;
    meshtest::AddTurnedCopy(a, c.axis, c.angle, c.shift, b);
    for (int op = 0; op < 3; ++op) {
      const std::string name = c.name + "_" + kOperations[op];
      const CCaseResult r = RunCase(a, b, name, op);
      ++runs[op];
      refused[op] += r.verdict == EVerdict::refused;
      wrong[op] += r.verdict == EVerdict::wrong;
      table += r.line + "\n";
      if (r.verdict == EVerdict::wrong || (r.verdict == EVerdict::refused && !kKnownRefused.count(name)))
        failures += r.line + "\n";
    }
  }
  std::string counts;
  for (int op = 0; op < 3; ++op) {
    const std::string key = shape + "_" + kOperations[op];
    counts += platform::FormatC("%-22s %3d runs, %3d refused, %3d wrong\n", key.c_str(), runs[op],
                                refused[op], wrong[op]);
    ::testing::Test::RecordProperty("runs_" + key, runs[op]);
    ::testing::Test::RecordProperty("refused_" + key, refused[op]);
    ::testing::Test::RecordProperty("wrong_" + key, wrong[op]);
  }
  std::printf("%s%s", table.c_str(), counts.c_str());
  EXPECT_TRUE(failures.empty()) << "wrong, or refused and not in kKnownRefused:\n"
                                << failures << "\nevery case:\n"
                                << table << counts;
}

class MeshBooleanNearCopy : public ::testing::TestWithParam<int> {};

}  // namespace

// Each solid with every copy in the optimised build; under the sanitizers the box with its fixed
// copies.
TEST_P(MeshBooleanNearCopy, TurnedAndShiftedCopiesAreRightOrRefused) {
  if (!kFullRun && GetParam() != 3)
    GTEST_SKIP() << "seconds per case: tools/test-full-size runs it optimised";
  RunNearCopies(GetParam(), kFullRun);
}

INSTANTIATE_TEST_SUITE_P(Solids, MeshBooleanNearCopy, ::testing::Range(0, meshtest::kNearCopyShapeCount),
                         [](const auto& info) { return std::string(meshtest::kNearCopyShapes[info.param]); });
#endif
