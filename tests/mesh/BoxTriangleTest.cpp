// Axis-aligned boxes, triangles and triangle arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "mesh/TriangleArray.h"
#include "platform/BinaryStream.h"
#include "platform/MessageRecorder.h"
#include "shell/Transform3D.h"

namespace {

// Boxes count as overlapping up to a small gap: 0.00005 still passes and 0.0002 does not, so the
// margin lies between them. The test asks both ways round because the answer must not depend on
// which box is the receiver.
TEST(Box3D, OverlapAtItsMargin) {
  const CBox3D unit(0, 1, 0, 1, 0, 1);
  const struct {
    double gap;
    bool overlaps;
  } cases[] = {{0.0, true}, {0.00005, true}, {0.0002, false}, {-0.5, true}};
  for (const auto& c : cases) {
    for (int axis = 0; axis < 3; ++axis) {
      CBox3D other(0, 1, 0, 1, 0, 1);
      // lo points at the minimum of the chosen axis and lo[1] is then its maximum, so this relies
      // on CBox3D declaring each minimum directly before its maximum.
      double* lo = axis == 0 ? &other.xMin : axis == 1 ? &other.yMin : &other.zMin;
      lo[0] = 1 + c.gap;
      lo[1] = 2 + c.gap;
      EXPECT_EQ(unit.Overlaps(other), c.overlaps) << c.gap << " axis " << axis;
      EXPECT_EQ(other.Overlaps(unit), c.overlaps) << c.gap << " axis " << axis;
    }
  }
}

// The containment margin lies between 0.0009 and 0.0011, about ten times that of Overlaps, so the
// two tests can't stand in for each other near a face.
TEST(Box3D, ContainmentIsStrictInsideTheGrownBox) {
  const CBox3D box(0, 1, 0, 2, 0, 3);
  EXPECT_TRUE(box.ContainsPoint(1, 1, 1));       // on a face
  EXPECT_TRUE(box.ContainsPoint(1.0009, 1, 1));  // within the margin
  EXPECT_FALSE(box.ContainsPoint(1, 1, 3.002));
  EXPECT_FALSE(box.ContainsPoint(0.5, -0.0011, 1));
  EXPECT_TRUE(box.ContainsBox(box));
  EXPECT_TRUE(box.ContainsBox(CBox3D(-0.0009, 1.0009, -0.0009, 2.0009, -0.0009, 3.0009)));
  EXPECT_FALSE(box.ContainsBox(CBox3D(0, 1.0011, 0, 2, 0, 3)));
}

TEST(Box3D, UnsetSizesVolumeAndCenter) {
  EXPECT_TRUE(CBox3D().IsUnset());
  // A coordinate of a millionth still counts as zero here, while 0.00002 in a single coordinate is
  // enough to make the box set.
  EXPECT_TRUE(CBox3D(-0.000001, 0, 0, 0, 0, 0).IsUnset());
  EXPECT_FALSE(CBox3D(0, 0, 0, 0.00002, 0, 0).IsUnset());
  const CBox3D box(1, 3, -1, 1, 2, 6);
  // The sides are 3 - 1 = 2, 1 - (-1) = 2 and 6 - 2 = 4, giving 16; a box flat in one axis has
  // volume 0.
  EXPECT_EQ(box.Volume(), 16);
  EXPECT_EQ(CBox3D(0, 1, 0, 0, 0, 5).Volume(), 0);
  const CPoint3D c = box.Center();
  EXPECT_EQ(c.x, 2);
  EXPECT_EQ(c.y, 0);
  EXPECT_EQ(c.z, 4);
  CBox3D reset = box;
  reset.Reset();
  EXPECT_TRUE(reset.IsUnset());
}

// Unit legs in the plane z = 0, wound counterclockwise seen from +z, so the normal is exactly (0,
// 0, 1). Swapping two corners would flip it.
CTriangle3D Right() { return CTriangle3D(CPoint3D(0, 0, 0), CPoint3D(1, 0, 0), CPoint3D(0, 1, 0)); }

TEST(Triangle3D, NormalRadiusCentroidAndBox) {
  CTriangle3D t = Right();
  const CPoint3D n = t.GetNormal();
  EXPECT_EQ(n.x, 0);
  EXPECT_EQ(n.y, 0);
  EXPECT_EQ(n.z, 1);
  // This radius is the length of the hypotenuse, not the circumradius, which would be sqrt(2) / 2.
  EXPECT_DOUBLE_EQ(t.GetRadius(), std::sqrt(2.0));
  EXPECT_DOUBLE_EQ(t.GetCentroid().x, 1.0 / 3);
  EXPECT_EQ(t.GetBox().xMax, 1);
  // The cache stays until reset.
  t.vertex[1].x = 5;
  EXPECT_EQ(t.GetBox().xMax, 1);
  // Writing to a vertex directly does not tell the triangle, so code that moves corners by hand
  // must call this before it asks for the box again.
  t.ResetCache();
  EXPECT_EQ(t.GetBox().xMax, 5);
  EXPECT_FALSE(t.IsDegenerate());
}

TEST(Triangle3D, DegenerateAndNeedles) {
  // Two corners 5e-8 apart count as coincident. Such a triangle is degenerate but has no needle
  // vertex, so callers must handle the two kinds separately.
  CTriangle3D twoEqual(CPoint3D(0, 0, 0), CPoint3D(0, 0, 5e-8), CPoint3D(1, 0, 0));
  EXPECT_TRUE(twoEqual.HasCoincidentVertices());
  EXPECT_TRUE(twoEqual.IsDegenerate());
  int index = -1;
  EXPECT_FALSE(twoEqual.GetNeedleVertex(index));

  // The same three collinear points in different orders: the apex is the index of the corner lying
  // between the other two, here always the point (1, 0, 0).
  const struct {
    CPoint3D p0, p1, p2;
    int apex;
  } needles[] = {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, 1},
                 {{1, 0, 0}, {0, 0, 0}, {2, 0, 0}, 0},
                 {{0, 0, 0}, {2, 0, 0}, {1, 0, 0}, 2}};
  for (const auto& c : needles) {
    CTriangle3D t(c.p0, c.p1, c.p2);
    EXPECT_TRUE(t.HasZeroNormal());
    EXPECT_TRUE(t.IsDegenerate());
    ASSERT_TRUE(t.GetNeedleVertex(index));
    EXPECT_EQ(index, c.apex);
  }
  CTriangle3D fine = Right();
  EXPECT_FALSE(fine.GetNeedleVertex(index));
}

TEST(Triangle3D, RayHits) {
  CTriangle3D t = Right();
  CPoint3D hit;
  ASSERT_TRUE(t.RayHit(CPoint3D(0.25, 0.25, 5), CPoint3D(0, 0, -1), hit));
  EXPECT_EQ(hit.x, 0.25);
  EXPECT_EQ(hit.y, 0.25);
  EXPECT_EQ(hit.z, 0);
  // The same start with the direction reversed leaves the triangle behind the ray, which is no
  // hit.
  EXPECT_FALSE(t.RayHit(CPoint3D(0.25, 0.25, 5), CPoint3D(0, 0, 1), hit));
  EXPECT_TRUE(t.RayHit(CPoint3D(1, 0, 1), CPoint3D(0, 0, -1), hit));      // through a vertex
  EXPECT_TRUE(t.RayHit(CPoint3D(0.5, 0.5, 1), CPoint3D(0, 0, -1), hit));  // on the hypotenuse
  // 0.6 + 0.6 = 1.2 lies beyond the hypotenuse x + y = 1. Callers must go by the return value, not
  // by what hit holds.
  EXPECT_FALSE(t.RayHit(CPoint3D(0.6, 0.6, 1), CPoint3D(0, 0, -1), hit));
  EXPECT_EQ(hit.z, 0);                                                    // written although outside
  EXPECT_FALSE(t.RayHit(CPoint3D(0.2, 0.2, 1), CPoint3D(1, 0, 0), hit));  // parallel
  EXPECT_FALSE(t.RayHit(CPoint3D(50, 50, 50), CPoint3D(0, 0, -1), hit));  // far away
}

TEST(Triangle3D, PlaneEdgeAndContainmentTests) {
  CTriangle3D t(CPoint3D(0, 0, 0), CPoint3D(4, 0, 0), CPoint3D(0, 4, 0));
  // (9, 9) is far outside the triangle, so this tests the distance to the unbounded plane alone;
  // the tolerance lies between 5e-8 and 2e-7.
  EXPECT_TRUE(t.IsPointOnPlane(CPoint3D(9, 9, 5e-8)));
  EXPECT_FALSE(t.IsPointOnPlane(CPoint3D(9, 9, 2e-7)));
  EXPECT_TRUE(t.IsPointOnEdge(CPoint3D(2, 2, 0)));
  EXPECT_FALSE(t.IsPointOnEdge(CPoint3D(1, 1, 0)));
  int edge = -1;
  // Both points satisfy x + y = 4, so they lie on the edge from vertex 1 to vertex 2, which is
  // edge 1. They need not be its end points.
  EXPECT_TRUE(t.FindCommonEdge(CPoint3D(3, 1, 0), CPoint3D(1, 3, 0), &edge));
  EXPECT_EQ(edge, 1);
  // Each point lies on an edge, but on different ones: (3, 0) on the edge along x and (0, 3) on
  // the edge along y.
  EXPECT_FALSE(t.FindCommonEdge(CPoint3D(3, 0, 0), CPoint3D(0, 3, 0)));

  CTriangle3D inner(CPoint3D(1, 1, 0), CPoint3D(2, 1, 0), CPoint3D(1, 2, 0));
  EXPECT_TRUE(t.ContainsTriangle(inner, true));
  // Shares the corner (0, 0, 0) with t: passing true demands that the inner triangle keep off the
  // border, passing false lets it touch.
  CTriangle3D touching(CPoint3D(0, 0, 0), CPoint3D(2, 1, 0), CPoint3D(1, 2, 0));
  EXPECT_TRUE(t.ContainsTriangle(touching, false));
  EXPECT_FALSE(t.ContainsTriangle(touching, true));
  // 3.5 + 1 = 4.5 exceeds 4, so two corners fall outside though the first is inside.
  CTriangle3D outside(CPoint3D(1, 1, 0), CPoint3D(3.5, 1, 0), CPoint3D(1, 3.5, 0));
  EXPECT_FALSE(t.ContainsTriangle(outside, false));

  // The same corners in the same cyclic order but starting from another one; a difference of 1e-6
  // in one coordinate is already too much.
  CTriangle3D rotated(CPoint3D(0, 4, 0), CPoint3D(0, 0, 0), CPoint3D(4, 0, 0));
  EXPECT_TRUE(t.IsSameTriangle(rotated));
  CTriangle3D moved(CPoint3D(0, 4, 0), CPoint3D(0, 0, 0), CPoint3D(4, 0, 1e-6));
  EXPECT_FALSE(t.IsSameTriangle(moved));
}

// Adds triangles that can be told apart by index: vertex 0 has x = i, vertex 2 has z = 1 + i and
// the first corner's flag is i % 3. Numbering starts at 0 whatever the array already holds.
void Fill(CTriangleArray& a, int n) {
  for (int i = 0; i < n; ++i) {
    CPoint3D p(i, 0, 0);
    p.flag = static_cast<uint8_t>(i % 3);
    CTriangle3D& t = a.Add(p, CPoint3D(i, 1, 0), CPoint3D(i, 0, 1 + i));
    t.CornerNormal(0) = CPoint3D(1, 1, 1);
    // Called for its side effect: it fills the normal cache, so that the append test can see that
    // the cache is not carried over.
    t.GetNormal();
  }
}

TEST(TriangleArray, AppendCopiesVerticesOnlyBelowAndAboveTheBulkThreshold) {
  // One size on either side of the switch to bulk copying; both ways must give the same result.
  for (int n : {500, 501}) {
    CTriangleArray source;
    Fill(source, n);
    CTriangleArray target;
    // A triangle already in the target shifts the appended ones to index i + 1 and shows that
    // Append adds, whereas Assign below replaces.
    target.Add(CPoint3D(), CPoint3D(1, 0, 0), CPoint3D(0, 1, 0));
    target.Append(source);
    ASSERT_EQ(target.GetSize(), n + 1);
    for (int i = 0; i < n; ++i) {
      const CTriangle3D& t = target[i + 1];
      EXPECT_EQ(t.vertex[2].z, 1 + i);
      EXPECT_EQ(t.CornerFlag(0), i % 3);
      // Append carries coordinates and flags but drops the cached normal and the corner normals
      // that Fill had set.
      EXPECT_FALSE(t.IsNormalCached());
      EXPECT_EQ(t.CornerNormal(0).x, 0);
    }
    target.Assign(source);
    EXPECT_EQ(target.GetSize(), n);
  }
}

TEST(TriangleArray, GrowingKeepsTrianglesInPlaceRemovalKeepsOrderAndCornerNormals) {
  CTriangleArray a;
  CTriangle3D& first = a.Add(CPoint3D(0, 0, 0), CPoint3D(1, 0, 0), CPoint3D(0, 1, 0));
  first.CornerNormal(1) = CPoint3D(0, 0, 1);
  const CTriangle3D* firstAddress = &first;
  // Where i is a multiple of 7, vertex 2 falls on vertex 0, so the triangle has no area: i = 7
  // gives (7, 0, 0), (8, 0, 0), (7, 0, 0). Triangle 0 was added apart and is sound.
  for (int i = 1; i < 5000; ++i)
    a.Add(CPoint3D(i, 0, 0), CPoint3D(i + 1, 0, 0), CPoint3D(i, i % 7 == 0 ? 0 : 1, 0));
  // Weld maps and repairs keep pointers to triangles while more are added.
  EXPECT_EQ(&a[0], firstAddress);
  EXPECT_EQ(a.GetAt(4999), &a[4999]);
  EXPECT_EQ(a.GetAt(5000), nullptr);
  EXPECT_EQ(a.GetAt(-1), nullptr);
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(a[i].vertex[0].x, i) << i;

  // The triangles with i % 7 == 0 (but the first) are needles: removal keeps the others in order.
  a.RemoveDegenerate();
  // The multiples of 7 from 7 to 4998 number 4998 / 7 = 714.
  ASSERT_EQ(a.GetSize(), 5000 - 714);
  int expected = 0;
  for (int i = 0; i < a.GetSize(); ++i) {
    // Steps over the x of a removed triangle, so after 6 the next survivor expected is 8.
    if (expected % 7 == 0 && expected != 0) ++expected;
    ASSERT_EQ(a[i].vertex[0].x, expected) << i;
    ++expected;
  }
  a.RemoveAt(0);
  EXPECT_EQ(a[0].vertex[0].x, 1);
  EXPECT_EQ(a.GetSize(), 5000 - 715);

  // Resetting the caches keeps the corner normals, which are data, not cache.
  CTriangle3D t(CPoint3D(0, 0, 0), CPoint3D(2, 0, 0), CPoint3D(0, 2, 0));
  t.CornerNormal(2) = CPoint3D(0, 1, 0);
  EXPECT_EQ(t.GetBox().xMax, 2);
  // The box and the normal are cached separately: asking for the box has not filled the normal.
  EXPECT_FALSE(t.IsNormalCached());
  t.GetNormal();
  EXPECT_TRUE(t.IsNormalCached());
  t.ResetCache();
  EXPECT_FALSE(t.IsNormalCached());
  EXPECT_EQ(t.CornerNormal(2).y, 1);
  const CTriangle3D copy(t);
  EXPECT_EQ(copy.CornerNormal(2).y, 1);
  CTriangle3D moved(std::move(t));
  EXPECT_EQ(moved.CornerNormal(2).y, 1);
}

// Reserve lays the segments it adds end to end in one block (a mapped one past 2 MiB): every
// index must still reach its own triangle, the reserved run must be contiguous, and triangles
// added before, inside and after the run must stay where they were.
TEST(TriangleArray, ReservedBlocksKeepEveryIndexDistinctAndInPlace) {
  for (const auto& [before, reserved, after] :
       {std::tuple{0, 100, 40}, {5, 20000, 3000}, {70, 60000, 100000}}) {
    CTriangleArray a;
    Fill(a, before);
    const CTriangle3D* firstAddress = before > 0 ? &a[0] : nullptr;
    // Reserve takes the total number to hold, not the number to add.
    a.Reserve(before + reserved);
    a.Reserve(before);  // less than held: nothing changes
    // Goes on from where Fill stopped, so x = i and z = 1 + i hold across the whole array, and
    // runs past the reservation to make it grow again.
    for (int i = before; i < before + reserved + after; ++i)
      a.Add(CPoint3D(i, 0, 0), CPoint3D(i, 1, 0), CPoint3D(i, 0, 1 + i));
    const int n = before + reserved + after;
    ASSERT_EQ(a.GetSize(), n);
    if (firstAddress) {
      EXPECT_EQ(&a[0], firstAddress);
    }
    // The segments past those held before (16, 32, 64... triangles) are one block: the indexes
    // of the run are contiguous.
    int held = 0;
    // Finds where the reserved block starts. With 70 held, 16 + 32 = 48 is too few and 48 + 64 =
    // 112 covers them, so contiguity is checked from index 112; with none held it starts at 0.
    for (int length = 16; held < before; length *= 2) held += length;
    for (int i = held; i + 1 < before + reserved; ++i) ASSERT_EQ(&a[i + 1], &a[i] + 1) << i;
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(a[i].vertex[0].x, i) << i;
      ASSERT_EQ(a[i].vertex[2].z, 1 + i) << i;
    }
    EXPECT_EQ(a.GetBox().xMax, n - 1);

    // Swap hands the blocks over; RemoveAll frees them and the array can grow again.
    CTriangleArray b;
    b.Swap(a);
    EXPECT_TRUE(a.IsEmpty());
    ASSERT_EQ(b.GetSize(), n);
    EXPECT_EQ(b[n - 1].vertex[0].x, n - 1);
    b.RemoveAll();
    EXPECT_TRUE(b.IsEmpty());
    b.Reserve(3);
    // Forty triangles outgrow the reservation of 3, so the emptied array must both reserve and
    // grow anew.
    Fill(b, 40);
    EXPECT_EQ(b[39].vertex[2].z, 40);
  }
}
TEST(TriangleArray, BoxDegenerateRemovalAndRounding) {
  CTriangleArray a;
  EXPECT_TRUE(a.GetBox().IsUnset());
  a.Add(CPoint3D(0, 0, 0), CPoint3D(1, 0, 0), CPoint3D(2, 0, 0));  // needle
  a.Add(CPoint3D(0, 0, 0), CPoint3D(0, 0, 0), CPoint3D(2, 0, 0));  // coincident
  a.Add(CPoint3D(-1.24, 0, 0), CPoint3D(1, 0.5, 0), CPoint3D(0, 1, 3.25));
  // The box covers degenerate triangles too: xMax = 2 comes from the first two, which are removed
  // below.
  const CBox3D box = a.GetBox();
  EXPECT_EQ(box.xMin, -1.24);
  EXPECT_EQ(box.xMax, 2);
  EXPECT_EQ(box.zMax, 3.25);
  a.RemoveDegenerate();
  ASSERT_EQ(a.GetSize(), 1);
  a.RoundCoordinates(1);
  EXPECT_DOUBLE_EQ(a[0].vertex[0].x, -1.2);
  // 3.25 is exact in binary, so this is a true tie and it rounds away from zero.
  EXPECT_DOUBLE_EQ(a[0].vertex[2].z, 3.3);
  EXPECT_EQ(a.GetBox().xMax, 2);  // the cached box is not reset by rounding
  a.ResetCaches();
  // Only the last triangle is left and its largest x is 1; the 2 seen before the reset shows that
  // RemoveDegenerate keeps the stale box as well.
  EXPECT_EQ(a.GetBox().xMax, 1);
}

TEST(TriangleArray, ArchiveRoundTripAndRefusals) {
  CTriangleArray a;
  Fill(a, 3);
  platform::CMemoryFile f;
  ASSERT_TRUE(a.Write(&f));
  // A 13-byte header, with the low byte of the count at offset 9, then 72 bytes a triangle: three
  // corners of three 8-byte coordinates.
  ASSERT_EQ(f.GetData().size(), 13u + 3 * 72);
  EXPECT_EQ(f.GetData()[9], 3);
  f.Seek(0);
  CTriangleArray back;
  ASSERT_TRUE(back.Read(&f));
  ASSERT_EQ(back.GetSize(), 3);
  EXPECT_EQ(back[2].vertex[2].z, 3);
  // Triangle 2 had flag 2 % 3 = 2 before writing, so the 0 shows that flags are not stored in the
  // archive.
  EXPECT_EQ(back[2].CornerFlag(0), 0);

  std::vector<uint8_t> bytes = f.GetData();
  bytes[8] = '1';  // "v1.01"
  platform::ScopedMessageRecorder rec;
  platform::CMemoryFile newer(bytes);
  // An unknown version is reported with one message and a false result, and the triangles already
  // held stay.
  EXPECT_FALSE(back.Read(&newer));
  EXPECT_EQ(back.GetSize(), 3);
  EXPECT_EQ(rec.messages.size(), 1u);

  std::vector<uint8_t> truncated = f.GetData();
  truncated.resize(truncated.size() - 1);
  platform::CMemoryFile shortFile(truncated);
  // A file cut short throws instead of returning false, so callers need to handle both. The array
  // must still hold its three triangles afterwards.
  EXPECT_THROW(back.Read(&shortFile), platform::CFileException);
  EXPECT_EQ(back.GetSize(), 3);
}

TEST(MeshTransform, MovesVerticesResetsCachesAndClearsFlags) {
  CPoint3D p(1, 2, 3);
  p.flag = 1;
  p.Transform(CTransform3D());
  EXPECT_EQ(p.flag, 0);
  EXPECT_EQ(p.z, 3);

  CTriangleArray a;
  a.Add(CPoint3D(0, 0, 0), CPoint3D(1, 0, 0), CPoint3D(0, 1, 0));
  // Fills the cached boxes before the move; without this the check for 11 could not tell whether
  // Transform resets them.
  EXPECT_EQ(a.GetBox().xMax, 1);
  CTransform3D move;
  move.Translate(10, 0, 0, 0);
  a.Transform(move);
  EXPECT_EQ(a.GetBox().xMax, 11);
  EXPECT_EQ(a[0].GetBox().xMin, 10);
}

// Corners keep the flags of the points they were made from apart from the coordinates: copies,
// moves, removal and Append carry them, Transform clears them, and reading a corner back as a
// point gives flag 0 as a copied point does.
TEST(Triangle3D, CornerFlagsTravelWithTheTriangle) {
  CPoint3D p0(0, 0, 0), p1(1, 0, 0), p2(0, 1, 0);
  p0.flag = 3;
  p2.flag = 200;
  CTriangleArray a;
  // A filler in front, so that RemoveAt(0) has to shift the flagged triangle down and its flags
  // with it.
  a.Add(CPoint3D(5, 5, 5), CPoint3D(6, 5, 5), CPoint3D(5, 6, 5));
  a.Add(p0, p1, p2);
  const uint8_t expected[3] = {3, 0, 200};
  for (int k = 0; k < 3; ++k) EXPECT_EQ(a[1].CornerFlag(k), expected[k]);

  CTriangle3D copied(a[1]);
  CTriangle3D assigned;
  assigned = a[1];
  a.RemoveAt(0);
  CTriangleArray appended;
  appended.Append(a);
  for (const CTriangle3D* t : {&copied, &assigned, &a[0], &appended[0]})
    for (int k = 0; k < 3; ++k) EXPECT_EQ(t->CornerFlag(k), expected[k]);

  const CPoint3D corner = a[0].vertex[2];
  EXPECT_EQ(corner.flag, 0);
  EXPECT_EQ(corner.x, 0);
  EXPECT_EQ(corner.y, 1);
  // Assigning a point to a corner replaces the coordinates alone; the corner keeps its flag of
  // 200.
  a[0].vertex[2] = CPoint3D(4, 4, 4);
  EXPECT_EQ(a[0].vertex[2].x, 4);
  EXPECT_EQ(a[0].CornerFlag(2), 200);

  // Even the identity transform clears the flags, while the coordinates stay as they were.
  a.Transform(CTransform3D());
  for (int k = 0; k < 3; ++k) EXPECT_EQ(a[0].CornerFlag(k), 0);
  EXPECT_EQ(a[0].vertex[2].z, 4);
}

}  // namespace
