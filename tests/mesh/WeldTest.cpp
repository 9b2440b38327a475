// Vertex and edge welding by coordinate keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "mesh/MeshBuilder.h"
#include "mesh/TriangleArray.h"
#include "mesh/VertexWeldMap.h"
#include "mesh/WeldKey.h"
#include "support/MeshTestSupport.h"

namespace {

using meshtest::AddBox;
using meshtest::AddTetrahedron;

// The number of decimals in a key follows the longest side of the box: nine at 1000 and at 150,
// ten at 12, twelve at 0.5. Each box is half as long in y and flat in z, so a shorter side taken
// by mistake could show up as a different precision. The z of -1e-15 has to print as a plain zero,
// or two points on either side of zero would get different keys.
TEST(WeldKeys, PrecisionFollowsTheLargestBoxSize) {
  const struct {
    double size;
    const char* key;
  } cases[] = {{1000, "1.000000000,0.500000000,0.000000000"},
               {150, "1.000000000,0.500000000,0.000000000"},
               {0.5, "1.000000000000,0.500000000000,0.000000000000"},
               {12.0, "1.0000000000,0.5000000000,0.0000000000"}};
  for (const auto& c : cases) {
    CMeshBuilder builder;
    builder.SetPrecision(CBox3D(0, c.size, 0, c.size * 0.5, 0, 0));
    EXPECT_EQ(builder.MakeVertexKey(CPoint3D(1, 0.5, -1e-15)), c.key) << c.size;
  }
  CMeshBuilder zero;
  // A default box has no size to go by, and the key still has to be well formed: twelve decimals,
  // as for the box of size 0.5.
  zero.SetPrecision(CBox3D());
  EXPECT_EQ(zero.MakeVertexKey(CPoint3D(1, 0, 0)), "1.000000000000,0.000000000000,0.000000000000");
}

TEST(WeldKeys, EdgeKeysIgnoreDirectionAndNegativeZero) {
  CVertexWeldMap map;
  map.SetPrecision(CBox3D(0, 1000, 0, 1, 0, 1));
  const CPoint3D a(1, 2, 3), b(0, 2, 3);
  // The end at x = 1 comes first whichever way the edge is passed, so the two triangles that run
  // along it in opposite directions find the same entry.
  EXPECT_EQ(map.MakeEdgeKey(a, b), "1.000000000,2.000000000,3.000000000:0.000000000,2.000000000,3.000000000");
  EXPECT_EQ(map.MakeEdgeKey(b, a), map.MakeEdgeKey(a, b));
  // Within 0.01 on every axis: the byte-wise greater of the two texts.
  const CPoint3D c(0.001, -1e-15, 5), d(-0.001, 1e-15, 5.005);
  EXPECT_EQ(map.MakeEdgeKey(c, d), map.MakeEdgeKey(d, c));
  // The ends differ by 0.002, about 0 and 0.005. The texts part at their first byte, where '0' is
  // greater than '-', so c leads. Both tiny y values print as an unsigned zero.
  EXPECT_EQ(map.MakeEdgeKey(c, d),
            "0.001000000,0.000000000,5.000000000:-0.001000000,0.000000000,5.005000000");
}

// The welders compare whole numbers instead of texts; equal numbers must mean equal texts.
TEST(WeldKeys, StoredKeysMatchTheTextKeys) {
  // The fixed seed repeats the same points on each run, so a mismatch can be reproduced.
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> coordinate(-2.0, 2.0);
  std::uniform_int_distribution<int> jitter(-3, 3);
  CTriangleArray triangles;
  for (int i = 0; i < 4000; ++i) {
    CPoint3D p[3];
    for (CPoint3D& v : p) {
      // Coordinates on and next to the printed grid and its rounding ties.
      v = CPoint3D(std::round(coordinate(random) * 1e3) / 1e3 + jitter(random) * 5e-13,
                   std::round(coordinate(random) * 2e12) / 2e12, jitter(random) * 1e-13);
    }
    triangles.Add(p[0], p[1], p[2]);
  }
  CVertexWeldMap map;
  map.Build(triangles, false);
  std::set<std::string> texts;
  // The set holds one text for each distinct edge. The map would have fewer entries than the set
  // if its numbers merged edges that print differently, and more if they split edges that print
  // alike.
  for (int i = 0; i < triangles.GetSize(); ++i)
    for (int k = 0; k < 3; ++k)
      texts.insert(map.MakeEdgeKey(triangles[i].vertex[k], triangles[i].vertex[(k + 1) % 3]));
  EXPECT_EQ(map.GetEntryCount(), static_cast<int>(texts.size()));

  CMeshBuilder builder;
  builder.Build(triangles);
  // The same count for single corners, against the builder's vertices instead of the map's edges.
  std::set<std::string> vertexTexts;
  for (int i = 0; i < triangles.GetSize(); ++i)
    for (const CPointXYZ& v : triangles[i].vertex) vertexTexts.insert(builder.MakeVertexKey(v));
  EXPECT_EQ(builder.GetVertexCount(), static_cast<int>(vertexTexts.size()));
}

// Float coordinates scaled by a power of ten land exactly on rounding ties; the whole number must
// be the printed digits (ties to even) without printing the number.
TEST(WeldKeys, TiesAreKeyedExactlyAsPrinted) {
  // Gives the printed digits as one whole number by dropping the point: 1.0625 at three decimals
  // is a tie, prints as 1.062 and becomes 1062. The sign is put back at the end, so a negative
  // number that prints as zero gives 0. The largest sums, near 1400, reach about 1.4e15 at twelve
  // decimals, well inside int64_t.
  auto printed = [](double v, int decimals) {
    char text[400];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    std::string digits;
    for (const char* c = text; *c; ++c)
      if (*c >= '0' && *c <= '9') digits.push_back(*c);
    const int64_t magnitude = std::stoll(digits);
    return text[0] == '-' ? -magnitude : magnitude;
  };
  std::vector<double> values = {0.5,    1.5,    2.5,         -0.5,   -1.5,    -2.5, 0.125, 0.375,
                                -0.625, 1.0625, 1e-3 + 5e-4, 1e-300, -1e-300, 4.5,  5.5,   1234.5};
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> coordinate(-700.0, 700.0);
  for (int i = 0; i < 20000; ++i) values.push_back(static_cast<float>(coordinate(random)));
  // Sums of two float corners, as the midpoint keys take them.
  for (int i = 0; i < 2000; ++i)
    values.push_back(static_cast<double>(static_cast<float>(coordinate(random))) +
                     static_cast<float>(coordinate(random)));
  for (int decimals : {0, 1, 3, 7, 9, 12}) {
    mesh::CKeyQuantizer quantizer;
    quantizer.SetDecimals(decimals);
    // Mismatches are counted and checked once for each precision, so a broken rounding gives one
    // failure instead of thousands.
    int mismatches = 0;
    for (double v : values)
      if (quantizer.Quantize(v) != printed(v, decimals)) ++mismatches;
    EXPECT_EQ(mismatches, 0) << decimals;
    EXPECT_EQ(quantizer.TextKeys(), 0) << decimals;
  }
}

// Short edges are ordered by their texts, which the welders make from the keys: they must be the
// printed texts, down to the sign of numbers that print as zero and the longest numbers.
TEST(WeldKeys, TextsFromTheKeysAreThePrintedTexts) {
  std::mt19937_64 random(19);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-16, 8);
  std::vector<double> values = {0.0, -0.0, 1e-300, -1e-300, 0.5, -0.5, 2.5, 999.9995, -999.9995, 1e17, -4e18};
  for (int i = 0; i < 6000; ++i) values.push_back(unit(random) * std::pow(10.0, exponent(random)));
  for (int i = 0; i < 2000; ++i) values.push_back(static_cast<float>(unit(random) * 700.0));
  for (int decimals : {0, 1, 3, 9, 12, 20}) {
    mesh::CWeldFormat format;
    format.decimals = decimals;
    // Zero must look as printf writes it: with no decimals there is no point either, so the text
    // is "0" and not "0.".
    format.zeroText = decimals > 0 ? "0." + std::string(static_cast<size_t>(decimals), '0') : "0";
    format.negZeroText = "-" + format.zeroText;
    mesh::CKeyQuantizer quantizer;
    quantizer.SetDecimals(decimals);
    // Only numbers of more than 18 digits have no text from their key.
    auto fits = [&](double v) {
      // Digits are counted from the first that is not zero, since leading zeros add nothing to the
      // whole number. At no decimals 1e17 has 18 digits and fits, while at one decimal it has 19
      // and does not. At twenty decimals 0.005 still fits with 18, but 0.5 has 20.
      const std::string digits = format.PrintNumber(v);
      const size_t first = digits.find_first_of("123456789");
      return first == std::string::npos ||
             std::count_if(digits.begin() + static_cast<std::ptrdiff_t>(first), digits.end(),
                           [](char c) { return c >= '0' && c <= '9'; }) <= 18;
    };
    int mismatches = 0, made = 0, shouldMake = 0;
    for (size_t i = 0; i + 2 < values.size(); i += 3) {
      const double x = values[i], y = values[i + 1], z = values[i + 2];
      shouldMake += fits(x) && fits(y) && fits(z);
      std::string text;
      // A refused key is skipped here and not counted as a mismatch; the comparison of made with
      // shouldMake below catches a refusal that was not due.
      if (!format.KeyText({quantizer.Quantize(x), quantizer.Quantize(y), quantizer.Quantize(z)}, text))
        continue;
      ++made;
      if (text != format.VertexText(x, y, z)) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0) << decimals;
    EXPECT_EQ(made, shouldMake) << decimals;
    // Without a lower bound the loop could pass having compared almost nothing. Twenty decimals is
    // the tightest case, as all three numbers of a point must then print below 0.01.
    EXPECT_GT(made, 300) << decimals;
  }
}

TEST(VertexWeldMap, CoincidentEdgesWeldWithinThePrintedPrecision) {
  CTriangleArray a;
  a.Add(CPoint3D(0, 0, 0), CPoint3D(1000, 0, 0), CPoint3D(0, 100, 0));
  a.Add(CPoint3D(1000, 0, 1e-12), CPoint3D(0, 0, 0), CPoint3D(0, -100, 0));
  CVertexWeldMap map;
  map.Build(a, false);
  // The z of 1e-12 vanishes at nine decimals, so the long edge is shared and 3 + 3 - 1 = 5 entries
  // remain. The triangles run along it in opposite directions, which makes each the other's
  // neighbour.
  EXPECT_EQ(map.GetEntryCount(), 5);
  int index = -5;
  EXPECT_EQ(map.GetNeighbour(CPoint3D(0, 0, 0), CPoint3D(1000, 0, 0), &a[0], index), &a[1]);
  EXPECT_EQ(index, 1);

  a[1].vertex[0].x = 1000.000000002;  // prints differently at the ninth decimal
  // The map has to be built again after a corner moves. The long edge now has two keys, hence six
  // entries.
  map.Build(a, false);
  EXPECT_EQ(map.GetEntryCount(), 6);
  EXPECT_EQ(map.FindEdge(CPoint3D(9, 9, 9), CPoint3D(0, 0, 0)), -1);
}

TEST(VertexWeldMap, ManifoldCountsOfATetrahedron) {
  CTriangleArray tetra;
  AddTetrahedron(tetra);
  CVertexWeldMap map;
  map.Build(tetra, false);
  // Starting at -1 shows that the call writes all three counts, even where the result is zero.
  int open = -1, same = -1, further = -1;
  EXPECT_TRUE(map.IsClosedManifold(open, same, further));
  EXPECT_EQ(open, 0);
  EXPECT_EQ(same, 0);
  EXPECT_EQ(further, 0);
  ExpectClosedManifold(tetra, "tetrahedron");

  // Swapping two corners reverses the triangle's winding. Its three edges still have two triangles
  // each, so none is open, but both now run the same way along them.
  std::swap(tetra[3].vertex[1], tetra[3].vertex[2]);
  map.Build(tetra, false);
  EXPECT_FALSE(map.IsClosedManifold(open, same, further));
  EXPECT_EQ(same, 3);
  EXPECT_EQ(open, 0);

  std::swap(tetra[3].vertex[1], tetra[3].vertex[2]);
  // With the winding restored and the triangle taken out, its three edges are left with one
  // triangle each.
  tetra.RemoveAt(3);
  map.Build(tetra, false);
  EXPECT_FALSE(map.IsClosedManifold(open, same, further));
  EXPECT_EQ(open, 3);
  EXPECT_EQ(same, 0);
  EXPECT_EQ(further, 0);
}

TEST(VertexWeldMap, FinCountsAFurtherTriangleAndHasNoNeighbour) {
  CTriangleArray fin;
  const CPoint3D a(0, 0, 0), b(1, 0, 0);
  fin.Add(a, b, CPoint3D(0.5, 1, 0));
  fin.Add(b, a, CPoint3D(0.5, -1, 0));
  fin.Add(a, b, CPoint3D(0.5, 0, 1));
  CVertexWeldMap map;
  map.Build(fin, false);
  int open = 0, same = 0, further = 0;
  EXPECT_FALSE(map.IsClosedManifold(open, same, further));
  EXPECT_EQ(further, 1);
  // Only the edge a-b is shared; the two other edges of each triangle make the six open ones. With
  // three triangles on a-b there is no single neighbour to name, so the lookup gives null and sets
  // the index to -1.
  EXPECT_EQ(open, 6);
  int index = 7;
  EXPECT_EQ(map.GetNeighbour(a, b, &fin[0], index), nullptr);
  EXPECT_EQ(index, -1);
}

TEST(VertexWeldMap, OpenEdgesRunAsInTheirTriangle) {
  CTriangleArray one;
  one.Add(CPoint3D(0, 0, 0), CPoint3D(2, 0, 0), CPoint3D(0, 3, 0));
  one.Add(CPoint3D(5, 5, 5), CPoint3D(5, 5, 5), CPoint3D(6, 5, 5));  // a zero-length edge
  CVertexWeldMap map;
  map.Build(one, false);
  CPoint3DArray starts, ends;
  map.CollectOpenEdges(starts, ends);
  // The second triangle's two non-zero edges lie on one another and close each other.
  ASSERT_EQ(starts.GetSize(), 3);
  int matched = 0;
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k < 3; ++k)
      if (starts[i].IsEqual(one[0].vertex[k]) && ends[i].IsEqual(one[0].vertex[(k + 1) % 3])) ++matched;
    EXPECT_FALSE(starts[i].IsEqual(ends[i]));
  }
  EXPECT_EQ(matched, 3);
}

TEST(VertexWeldMap, MidpointKeysMatchEdgesBySums) {
  CTriangleArray a;
  a.Add(CPoint3D(0, 0, 0), CPoint3D(2, 0, 0), CPoint3D(1, 1, 0));
  a.Add(CPoint3D(0.5, 0, 0), CPoint3D(1.5, 0, 0), CPoint3D(1, -1, 0));  // same midpoint, other ends
  CVertexWeldMap map;
  map.Build(a, true);
  // With the second argument of Build true, the key is the sum of the ends, not half of it: 0 + 2
  // and 0.5 + 1.5 both give 2. Such a key tells neither length nor direction, so edges with
  // different ends can be neighbours.
  EXPECT_EQ(map.MakeEdgeKey(CPoint3D(0, 0, 0), CPoint3D(2, 0, 0)),
            "2.00000000000,0.00000000000,0.00000000000");
  int index = -1;
  EXPECT_EQ(map.GetNeighbour(CPoint3D(0, 0, 0), CPoint3D(2, 0, 0), &a[0], index), &a[1]);
}

TEST(MeshBuilder, IncidencesAndNormals) {
  uint32_t t = 0, c = 0;
  // A code is the triangle times 15 plus the corner: 46 = 3 * 15 + 1.
  CMeshBuilder::DecodeIncidence(46, t, c);
  EXPECT_EQ(t, 3u);
  EXPECT_EQ(c, 1u);

  CTriangleArray box;
  AddBox(box, 0, 1, 0, 1, 0, 1);
  CMeshBuilder builder;
  builder.Build(box);
  EXPECT_EQ(builder.GetVertexCount(), 8);
  const auto* corner = builder.FindIncidences(CPoint3D(0, 0, 1e-13));
  ASSERT_NE(corner, nullptr);
  EXPECT_EQ(corner->size(), 5u);
  EXPECT_EQ(builder.FindIncidences(CPoint3D(0.5, 0.5, 0.5)), nullptr);
  EXPECT_TRUE(builder.ContainsVertex(CPoint3D(1, 1, 1)));

  // Lists grown after the build, one in the middle of the pool and a new one, keep their codes in
  // order, and the other lists stay as they were.
  std::vector<std::vector<uint32_t>> before;
  int originEntry = -1;
  for (int entry = 0; entry < 8; ++entry) {
    const auto* list = builder.GetIncidences(entry);
    // The entry of the origin is found by comparing list addresses, so the test does not depend on
    // the order in which vertices are numbered.
    if (list == builder.FindIncidences(CPoint3D(0, 0, 0))) originEntry = entry;
    before.emplace_back(list->begin(), list->end());
  }
  ASSERT_GE(originEntry, 0);
  // Adding to the two points in turn makes both lists grow side by side, where one could overwrite
  // the other. The origin goes from 5 codes to 45, and (7, 7, 7) becomes the ninth vertex.
  for (uint32_t t = 100; t < 140; ++t) {
    builder.AddVertex(CPoint3D(0, 0, 0), t, 2);
    builder.AddVertex(CPoint3D(7, 7, 7), t, 1);
  }
  ASSERT_EQ(builder.GetVertexCount(), 9);
  const auto* origin = builder.GetIncidences(originEntry);
  ASSERT_EQ(origin->size(), 45u);
  EXPECT_EQ(std::vector<uint32_t>(origin->begin(), origin->begin() + 5),
            before[static_cast<size_t>(originEntry)]);
  for (uint32_t i = 0; i < 40; ++i) ASSERT_EQ((*origin)[5 + i], (100 + i) * 15 + 2) << i;
  const auto* added = builder.FindIncidences(CPoint3D(7, 7, 7));
  ASSERT_EQ(added->size(), 40u);
  EXPECT_EQ((*added)[39], 139u * 15 + 1);
  for (int entry = 0; entry < 8; ++entry) {
    if (entry == originEntry) continue;
    const auto* list = builder.GetIncidences(entry);
    EXPECT_EQ(std::vector<uint32_t>(list->begin(), list->end()), before[static_cast<size_t>(entry)]) << entry;
  }

  CMeshBuilder normals;
  normals.AccumulateNormals(box);
  EXPECT_EQ(normals.GetVertexCount(), 0);
  const CPoint3D* n = normals.FindNormal(CPoint3D(1, 1, 1));
  ASSERT_NE(n, nullptr);
  // The tolerance is wide because a face may meet the corner with one triangle or two. Weights of
  // 2, 1 and 1, for example, give 0.816 and 0.408 at unit length, 0.408 apart.
  EXPECT_NEAR(n->x, n->z, 0.5);
  EXPECT_NEAR(Length3D(*n), 1.0, 1e-12);
  EXPECT_GT(n->x, 0);
  normals.Clear();
  EXPECT_EQ(normals.FindNormal(CPoint3D(1, 1, 1)), nullptr);
}

TEST(VertexWeldMap, NeedleFlips) {
  CTriangleArray a;
  CVertexWeldMap unused;
  // An array without triangles on a map that was never built counts as success.
  EXPECT_TRUE(unused.FlipSlivers(a, 0));
  // A square whose diagonal AB carries a point P of the upper half: the flat triangle (A, B, P)
  // is removed by flipping AB into PQ.
  const CPoint3D A(0, 0, 0), B(2, 2, 0), P(1, 1, 0), Q(2, 0, 0), R(0, 2, 0);
  a.Add(A, Q, B);
  a.Add(A, B, P);
  a.Add(A, P, R);
  a.Add(P, B, R);
  EXPECT_EQ(a.CountNeedles(), 1);
  const double before = meshtest::TotalArea(a);
  EXPECT_TRUE(a.FixNeedles());
  EXPECT_EQ(a.CountNeedles(), 0);
  // The flip replaces (A, Q, B) of area 2 and the flat triangle by two triangles of area 1, so the
  // total stays 4. An overlap would raise it, and a triangle turned over would show in the normals
  // checked next.
  EXPECT_NEAR(meshtest::TotalArea(a), before, 1e-12);
  for (int i = 0; i < a.GetSize(); ++i) EXPECT_GE(a[i].GetNormal().z, 0) << i;
}

}  // namespace
