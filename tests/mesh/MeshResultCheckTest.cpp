// The check of a boolean's result against its operands: right results pass, a dropped piece, a
// stray triangle or the result of another operation are caught, and a near copy's subtraction is
// no longer accepted empty.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "RandomSolids.h"
#include "mesh/MeshResultCheck.h"
#include "support/MeshTestSupport.h"
#ifdef QM_TEST_CGAL
#include "support/CgalOracle.h"
#endif

namespace {

constexpr int kOperations[3] = {CMeshBoolean::kUnion, CMeshBoolean::kSubtract, CMeshBoolean::kIntersect};

std::unique_ptr<CTriangleArray> CopyOf(const CTriangleArray& x) {
  auto copy = std::make_unique<CTriangleArray>();
  copy->Append(x);
  return copy;
}

// The program's result of operation k (0 union, 1 A - B, 2 intersection), one solid per shell.
CMeshSolidList Operate(int k, const CTriangleArray& a, const CTriangleArray& b) {
  CMeshBoolean boolean;
  boolean.showErrors = 0;
  CMeshSolidList result;
  const bool ok =
      k == 0 ? boolean.Union(a, b, result, false)
             : (k == 1 ? boolean.Subtract(a, b, result, false) : boolean.Intersect(a, b, result, false));
  EXPECT_TRUE(ok) << k;
  return result;
}

// The check samples the operands at their triangles' centroids: the solids' faces are split finely
// enough for those to fall on every part of them that the operation keeps.
constexpr int kFaceSplits = 6;

// A box and a slab through it: A - B falls into two boxes.
struct CBoxAndSlab {
  CTriangleArray a, b;
  CBoxAndSlab() {
    meshtest::AddGridBox(a, {{0, 0, 0}, {10, 10, 10}}, kFaceSplits);
    meshtest::AddGridBox(b, {{4, -1, 2}, {6, 11, 12}}, kFaceSplits);
  }
};

TEST(MeshResultCheck, RightResultsPassAndEachOtherOperationsResultIsCaught) {
  const CBoxAndSlab s;
  for (int k = 0; k < 3; ++k) {
    const CMeshSolidList result = Operate(k, s.a, s.b);
    for (int other = 0; other < 3; ++other)
      EXPECT_EQ(mesh::ResultMatchesOperands(s.a, s.b, kOperations[other], result), k == other)
          << "result of " << k << " checked as " << other;
  }
}

// A deliberately wrong result beside the right one: a piece dropped, a stray triangle added, an
// operand's surface moved by far more than the boolean's own moves.
struct CWrongCase {
  const char* name;
  // 0 union, 1 A - B, 2 intersection.
  int op;
  void (*spoil)(CMeshSolidList& result);
};

const CWrongCase kWrongCases[] = {
    {"one of two solids dropped", 1, [](CMeshSolidList& r) { r.pop_back(); }},
    {"everything dropped", 1, [](CMeshSolidList& r) { r.clear(); }},
    {"stray triangle inside the slab", 0,
     [](CMeshSolidList& r) { r[0]->Add(CPoint3D(5, 5, 5), CPoint3D(5.5, 5, 5), CPoint3D(5, 5.5, 5)); }},
    {"stray triangle where both overlap", 2,
     [](CMeshSolidList& r) { r[0]->Add(CPoint3D(5, 5, 6), CPoint3D(5.1, 5, 6), CPoint3D(5, 5.1, 6)); }},
    {"the intersection's top lifted", 2,
     [](CMeshSolidList& r) {
       for (int i = 0; i < r[0]->GetSize(); ++i)
         for (CPointXYZ& v : (*r[0])[i].vertex)
           if (v.z > 9.9) v.z += 0.01;
     }},
    {"the intersection dropped", 2, [](CMeshSolidList& r) { r.clear(); }}};

class WrongResultTable : public ::testing::TestWithParam<CWrongCase> {};

TEST_P(WrongResultTable, IsCaughtWhereTheRightOnePasses) {
  const CWrongCase& c = GetParam();
  const CBoxAndSlab s;
  CMeshSolidList result = Operate(c.op, s.a, s.b);
  ASSERT_FALSE(result.empty());
  EXPECT_TRUE(mesh::ResultMatchesOperands(s.a, s.b, kOperations[c.op], result)) << c.name;
  c.spoil(result);
  EXPECT_FALSE(mesh::ResultMatchesOperands(s.a, s.b, kOperations[c.op], result)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(MeshResultCheck, WrongResultTable, ::testing::ValuesIn(kWrongCases),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// Operands apart, one inside the other, and sharing a face: the results pass, and a result that
// ignores B fails wherever B changes A.
TEST(MeshResultCheck, ResultsOfNestedAndTouchingOperandsPass) {
  CTriangleArray a, inner, beside;
  meshtest::AddGridBox(a, {{0, 0, 0}, {10, 10, 10}}, kFaceSplits);
  meshtest::AddGridBox(inner, {{2, 2, 2}, {8, 8, 8}}, kFaceSplits);
  meshtest::AddGridBox(beside, {{10, 0, 0}, {20, 10, 10}}, kFaceSplits);
  for (const CTriangleArray* b : {&inner, &beside})
    for (int k = 0; k < 3; ++k) {
      const CMeshSolidList result = Operate(k, a, *b);
      EXPECT_TRUE(mesh::ResultMatchesOperands(a, *b, kOperations[k], result)) << k;
    }
  CMeshSolidList onlyA;
  onlyA.push_back(CopyOf(a));
  EXPECT_FALSE(mesh::ResultMatchesOperands(a, inner, CMeshBoolean::kSubtract, onlyA));
  EXPECT_TRUE(mesh::ResultMatchesOperands(a, inner, CMeshBoolean::kUnion, onlyA));
  EXPECT_FALSE(mesh::ResultMatchesOperands(a, beside, CMeshBoolean::kUnion, onlyA));
  EXPECT_TRUE(mesh::ResultMatchesOperands(a, beside, CMeshBoolean::kSubtract, onlyA));
}

// The distance to a triangle against the least over a dense grid of its points, for points all
// round seeded triangles.
TEST(MeshResultCheck, DistanceToATriangleMatchesDenseSampling) {
  meshtest::CSeededRandom random(1234);
  auto coordinate = [&] { return random.Below(2001) / 100.0 - 10.0; };
  for (int round = 0; round < 200; ++round) {
    CTriangle3D t;
    for (CPointXYZ& v : t.vertex) v = CPointXYZ(coordinate(), coordinate(), coordinate());
    const CPoint3D p(coordinate(), coordinate(), coordinate());
    const int n = 200;
    double least = HUGE_VAL;
    for (int i = 0; i <= n; ++i)
      for (int j = 0; i + j <= n; ++j) {
        const double u = static_cast<double>(i) / n, v = static_cast<double>(j) / n;
        const CPoint3D q =
            t.vertex[0] + Scale3D(t.vertex[1] - t.vertex[0], u) + Scale3D(t.vertex[2] - t.vertex[0], v);
        least = std::min(least, p.Distance(q));
      }
    const double d = std::sqrt(mesh::DistanceSquared(p, t));
    // The grid's points lie within a step of the nearest point: never nearer than it.
    EXPECT_LE(d, least + 1e-12) << round;
    EXPECT_GE(d, least - 0.2) << round;
  }
}

// The 48-sided cylinder minus its copy turned 0.000001 rad about its own axis leaves thin wedges
// (some 0.00005 mm3): the snap took the copy for the cylinder itself and gave an empty result. It is
// refused now, or right.
TEST(MeshResultCheck, CylinderMinusItsCopyTurnedAboutItsAxisIsNotAcceptedEmpty) {
  CTriangleArray a, b;
  meshtest::AddCylinder(a, 2, CPoint3D(0, 0, 0), 5.0, -10.0, 10.0, 48);
  const double c = std::cos(1e-6), s = std::sin(1e-6);
  for (int i = 0; i < a.GetSize(); ++i) {
    CPoint3D v[3];
    for (int k = 0; k < 3; ++k) {
      const CPointXYZ& p = a[i].vertex[k];
      v[k] = CPoint3D(c * p.x - s * p.y, s * p.x + c * p.y, p.z);
    }
    b.Add(v[0], v[1], v[2]);
  }
  CMeshSolidList result;
  EMeshStatus status = EMeshStatus::ok;
  if (!meshtest::RunOperation(1, a, b, result, &status)) {
    EXPECT_EQ(status, EMeshStatus::openResult);
    return;
  }
  double volume = 0;
  for (const auto& solid : result) volume += meshtest::SignedVolume(*solid);
  EXPECT_GT(volume, 0.0);
#ifdef QM_TEST_CGAL
  const std::optional<double> cgal = cgaloracle::ChainVolume(a, {{cgaloracle::EOperation::subtract, &b}});
  ASSERT_TRUE(cgal.has_value());
  EXPECT_NEAR(volume, *cgal, 1e-6);
#endif
}

}  // namespace
