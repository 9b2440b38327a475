// 3D points, point arrays, the vertex index and the points archive.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "mesh/Point3DArray.h"
#include "platform/BinaryStream.h"
#include "platform/MessageRecorder.h"

namespace {

TEST(Point3D, RoundHalfAwayAndSnapToGrid) {
  const struct {
    double in, out;
  } cases[] = {{2.5, 3}, {2.4, 2}, {-2.5, -3}, {-2.4, -2}, {-2.7, -3}, {0.5, 1}, {-0.49, 0}};
  // Only x is checked here. The expected -0.49 to 0 also holds for -0.0, since == takes both zeros
  // as equal; the sign is left to the bit comparison in the next test.
  for (const auto& c : cases) {
    EXPECT_EQ(CPoint3D::RoundHalfAway(c.in), c.out) << c.in;
    CPoint3D p(c.in, c.in * 10, 0);
    p.SnapToGrid(1.0);
    EXPECT_EQ(p.x, c.out) << c.in;
  }
  CPoint3D q(0.25, -0.36, 1.04);
  // In steps of 0.1, the coordinates are 2.5, -3.6 and 10.4, which round to 3, -4 and 10. The
  // comparison allows a few last bits because 3 * 0.1 in doubles is not exactly the literal 0.3.
  q.SnapToGrid(0.1);
  EXPECT_DOUBLE_EQ(q.x, 0.3);
  EXPECT_DOUBLE_EQ(q.y, -0.4);
  EXPECT_DOUBLE_EQ(q.z, 1.0);
}

// The rounding gives std::round's bits: halves next to whole numbers, the largest double below a
// half, the sign of a zero, values from 2^52 on, infinities and NaN.
TEST(Point3D, RoundHalfAwayMatchesStdRoundBitForBit) {
  // Adding a half and taking the floor would fail on some of these: 0.49999999999999994 + 0.5
  // rounds up to 1.0 in doubles. 4503599627370495.5 is 2^52 - 0.5, the last double with a fraction
  // of a half.
  std::vector<double> values = {0.0,
                                -0.0,
                                0.3,
                                -0.3,
                                0.49999999999999994,
                                -0.49999999999999994,
                                0.5,
                                -0.5,
                                1.5,
                                -1.5,
                                4503599627370495.5,
                                -4503599627370495.5,
                                4503599627370496.0,
                                9007199254740993.0,
                                1e300,
                                -1e300,
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity()};
  // Scaling by a power of two keeps each factor's bits, so ties occur at several sizes: 1.25 * 2
  // is 2.5 and must give 3, while the next double towards zero must give 2.
  for (int k = -40; k <= 40; ++k) {
    const double m = std::ldexp(1.0, k);
    for (double f : {0.5, 0.4999999, 0.5000001, 1.25, 2.75})
      values.push_back(m * f), values.push_back(-m * f), values.push_back(std::nextafter(m * f, 0.0));
  }
  for (double v : values) {
    const double ours = CPoint3D::RoundHalfAway(v), reference = std::round(v);
    // Comparing bytes tells -0.0 from 0.0, which == would not.
    EXPECT_EQ(std::memcmp(&ours, &reference, sizeof ours), 0) << v;
  }
  // NaN is kept out of the table because its bits need not agree between two ways of rounding;
  // only that it stays NaN matters.
  EXPECT_TRUE(std::isnan(CPoint3D::RoundHalfAway(std::numeric_limits<double>::quiet_NaN())));
}

TEST(Point3D, ZeroAndEqualityAtTheirExactLimits) {
  // The limit of 1e-10 is inclusive and holds for each coordinate by itself: the absolute values
  // here add up to 2e-10, yet the point counts as zero.
  EXPECT_TRUE(CPoint3D(1e-10, -1e-10, 0).IsZero());
  EXPECT_FALSE(CPoint3D(1.1e-10, 0, 0).IsZero());
  // Differences of 0.5e-7 and 0.5e-7 on dyadic coordinates add up to exactly 1e-7 in doubles.
  const CPoint3D a(0, 0, 0);
  const CPoint3D b(0.5e-7, 0.5e-7, 0);
  ASSERT_EQ(a.ManhattanDistance(b), 1e-7);
  // Equality is strict: a distance of exactly 1e-7 already makes two points differ, while the
  // 0.9e-7 below is still equal. The assertion before it makes sure the sum really lands on the
  // limit.
  EXPECT_FALSE(a.IsEqual(b));
  EXPECT_TRUE(a.IsNotEqual(b));
  EXPECT_TRUE(a.IsEqual(CPoint3D(0.4e-7, 0.5e-7, 0)));
  EXPECT_DOUBLE_EQ(CPoint3D(1, 2, 3).Distance(CPoint3D(4, 6, 3)), 5.0);
}

TEST(Point3D, FlagTravelsByAssignmentNotByCopyConstruction) {
  CPoint3D p(1, 2, 3);
  p.flag = 1;
  CPoint3D copied(p);
  EXPECT_EQ(copied.flag, 0);
  CPoint3D assigned;
  assigned = p;
  EXPECT_EQ(assigned.flag, 1);
  EXPECT_EQ((p + p).flag, 0);

  CPoint3DArray source;
  source.Add(p);
  source.Add(4, 5, 6, 1);
  // The insertion shifts the others up, so index 0 is the inserted p and index 2 the point added
  // by coordinates, whose fourth argument is the flag.
  source.InsertAt(0, p);
  ASSERT_EQ(source.GetSize(), 3);
  EXPECT_EQ(source[0].flag, 1);
  EXPECT_EQ(source[2].flag, 1);
  CPoint3DArray copy;
  copy.Add(9, 9, 9);
  // Copy replaces what the array held, here (9, 9, 9), and drops the flags, unlike assigning a
  // single point.
  copy.Copy(source);
  ASSERT_EQ(copy.GetSize(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(copy[i].flag, 0);
  EXPECT_EQ(copy[2].x, 4);
  EXPECT_EQ(copy.GetAt(3), nullptr);
  EXPECT_EQ(copy.GetAt(-1), nullptr);
}

// Points keep their addresses while others are added, inserted and removed (callers hold
// pointers to them), a new point is the default point even where a removed one lay, and the
// order follows the indexes through all of it.
TEST(Point3DArray, PointsStayInPlaceAndNewOnesStartClean) {
  CPoint3DArray a;
  std::vector<const CPoint3D*> at;
  for (int i = 0; i < 100; ++i) {
    a.Add(i, 0, 0, 1);
    at.push_back(a.GetAt(i));
  }
  // The index allows for the i / 3 points already removed: for i = 3 the point sits at 3 - 1 = 2.
  // This takes out 34 points and leaves 66.
  for (int i = 0; i < 100; i += 3) a.RemovePointAt(i - i / 3);  // every third of the first ones
  ASSERT_EQ(a.GetSize(), 66);
  for (int i = 0; i < 50; ++i) a.InsertAt(0, CPoint3D(-1, -1, -1));
  a.AddNew();
  ASSERT_EQ(a.GetSize(), 117);
  // Removed points carried flag 1 and nonzero coordinates, so leftovers in a reused place would
  // show here.
  EXPECT_EQ(a[116].x, 0);
  EXPECT_EQ(a[116].flag, 0);
  // The 50 points inserted at the front come first; the survivors follow in their old order.
  int k = 50;
  for (int i = 0; i < 100; ++i) {
    if (i % 3 == 0) continue;
    ASSERT_EQ(a.GetAt(k), at[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(a[k].x, i);
    EXPECT_EQ(a[k].flag, 1);
    ++k;
  }
  for (int i = 0; i < 50; ++i) EXPECT_EQ(a[i].y, -1);

  CPoint3DArray copy;
  copy.Copy(a);
  ASSERT_EQ(copy.GetSize(), 117);
  EXPECT_EQ(copy[60].x, a[60].x);
  copy.AddNew().z = 5;
  EXPECT_EQ(copy[117].z, 5);
  a.RemoveAllPoints();
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(a.Add(1, 2, 3), 0);
  EXPECT_EQ(a[0].z, 3);
}

TEST(Point3D, VectorHelpers) {
  CPoint3D c;
  Cross3D(c, CPoint3D(1, 0, 0), CPoint3D(0, 1, 0));
  EXPECT_EQ(c.z, 1);
  CPoint3D v(3, 0, 4);
  Normalize3D(v);
  EXPECT_DOUBLE_EQ(v.x, 0.6);
  EXPECT_DOUBLE_EQ(Length3D(v), 1.0);
  CPoint3D tiny(5e-11, 0, 0);
  Normalize3D(tiny);
  // A vector this short is left unchanged instead of being stretched to length 1, so callers can't
  // count on a unit vector after the call.
  EXPECT_EQ(tiny.x, 5e-11);
  CPoint3D along;
  along.SetAlong(CPoint3D(1, 1, 1), CPoint3D(0, 0, 2), 0.5);
  // The second argument is a direction, not an end point: 1 + 0.5 * 2 = 2, where going halfway to
  // z = 2 would give 1.5.
  EXPECT_EQ(along.z, 2);
}

// Builds just an archive's head: the tag's length, its characters without a terminating zero, and
// the count. No points follow, so a test can announce a count the bytes don't bear out.
std::vector<uint8_t> Tagged(const char* tag, int32_t count) {
  platform::CMemoryFile f;
  platform::WriteUInt32(f, static_cast<uint32_t>(std::strlen(tag)));
  f.Write(tag, std::strlen(tag));
  platform::WriteInt32(f, count);
  return f.Detach();
}

TEST(Point3DArrayArchive, BytesAreTagCountAndPoints) {
  CPoint3DArray points;
  points.Add(1.0, -2.0, 0.5, 7);
  points.Add(3.0, 4.0, 5.0);
  platform::CMemoryFile plain;
  ASSERT_TRUE(points.Write(&plain, false));
  const auto& bytes = plain.GetData();
  // Four bytes of tag length, five of tag, four of count, then three doubles for each point: 61 in
  // all.
  ASSERT_EQ(bytes.size(), 4u + 5 + 4 + 2 * 24);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 13),
            (std::vector<uint8_t>{5, 0, 0, 0, 'v', '1', '.', '0', '0', 2, 0, 0, 0}));
  double x = 0;
  // Past the 13 bytes of the head and the first point's x lies its y.
  std::memcpy(&x, &bytes[13 + 8], 8);
  EXPECT_EQ(x, -2.0);

  platform::CMemoryFile flagged;
  points.Write(&flagged, true);
  // With flags, each point takes one byte more, placed right after its three doubles.
  ASSERT_EQ(flagged.GetData().size(), 13u + 2 * 25);
  EXPECT_EQ(flagged.GetData()[13 + 24], 7);

  flagged.Seek(0);
  CPoint3DArray back;
  ASSERT_TRUE(back.Read(&flagged, true));
  ASSERT_EQ(back.GetSize(), 2);
  EXPECT_EQ(back[0].flag, 7);
  EXPECT_EQ(back[1].z, 5.0);
  EXPECT_FALSE(back.Write(nullptr, false));
  EXPECT_FALSE(back.Read(nullptr, false));
}

TEST(Point3DArrayArchive, NewerTagIsRefusedOlderTagIsRead) {
  platform::ScopedMessageRecorder rec;
  CPoint3DArray points;
  points.Add(1, 2, 3);
  platform::CMemoryFile newer(Tagged("v1.01", 0));
  newer.SetFileName("/tmp/scene.k3v");
  EXPECT_FALSE(points.Read(&newer, false));
  // A refused read must leave the points already there and report once.
  EXPECT_EQ(points.GetSize(), 1);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(rec.messages[0].text,
            "The file '/tmp/scene.k3v' has an invalid format version, you need to get a newer "
            "version of Quorvel Mold to open it.");
  EXPECT_EQ(rec.messages[0].icon, platform::MsgIcon::Stop);

  platform::CMemoryFile older(Tagged("v0.99", 0));
  EXPECT_TRUE(points.Read(&older, false));
  // The older archive announces no points, so reading it empties the array, and no further message
  // appears.
  EXPECT_EQ(points.GetSize(), 0);
  EXPECT_EQ(rec.messages.size(), 1u);
}

TEST(Point3DArrayArchive, CountBeyondTheStreamThrowsAndKeepsContent) {
  CPoint3DArray points;
  points.Add(1, 2, 3);
  for (int32_t count : {2, -1, 0x7fffffff}) {
    auto bytes = Tagged("v1.00", count);
    bytes.resize(bytes.size() + 24);  // one point where more (or a negative count) is announced
    platform::CMemoryFile f(bytes);
    EXPECT_THROW(points.Read(&f, false), platform::CFileException) << count;
    // The failed read must not have cleared or resized the array before throwing.
    EXPECT_EQ(points.GetSize(), 1);
  }
}

TEST(Point3DOwnerArray, SortedInsertionWithinTolerance) {
  CPoint3DOwnerArray owners;
  // Starts as true so that the search has to clear it itself.
  bool found = true;
  EXPECT_EQ(owners.Find(CPoint3D(1, 1, 1), found), 0);
  EXPECT_FALSE(found);
  const CPoint3D keys[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0.000004, 0, 0}, {0, 1.000009, 0}, {-1, 5, 5}};
  for (const CPoint3D& k : keys) {
    CPoint3DOwnerItem item;
    item.key = k;
    item.value = CPoint3D(k.x, 7, 7);
    owners.FindOrInsert(item);
  }
  // (0.000004, 0, 0) and (0, 1.000009, 0) are within 1e-5 of keys already there.
  ASSERT_EQ(owners.GetSize(), 4);
  const double expectX[] = {-1, 0, 0, 1};
  const double expectY[] = {5, 0, 1, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(owners.GetAt(i)->key.x, expectX[i]);
    EXPECT_EQ(owners.GetAt(i)->key.y, expectY[i]);
    ASSERT_NE(owners.GetAt(i)->list, nullptr);
    EXPECT_TRUE(owners.GetAt(i)->list->empty());
  }
  // When the key is found, the index is that of the stored key, here (0, 1, 0), which lies 5e-6
  // away. When it is not, the index is where the key would go, up to the size for one beyond the
  // last.
  EXPECT_EQ(owners.Find(CPoint3D(0, 0.999995, 0), found), 2);
  EXPECT_TRUE(found);
  EXPECT_EQ(owners.Find(CPoint3D(0.5, 0, 0), found), 3);
  EXPECT_FALSE(found);
  EXPECT_EQ(owners.Find(CPoint3D(2, 0, 0), found), 4);
  EXPECT_FALSE(found);
  EXPECT_EQ(CPoint3DOwnerArray::Compare(CPoint3D(0, 0, 2e-5), CPoint3D(0, 0, 0)), 1);
  // The first axis that differs by more than the tolerance decides: y is smaller, so the larger z
  // has no say.
  EXPECT_EQ(CPoint3DOwnerArray::Compare(CPoint3D(0, -2e-5, 9), CPoint3D(0, 0, 0)), -1);
}

// All six orders of three keys must end up sorted by x, then y: keys 0, 2, 1.
TEST(Point3DOwnerArray, AnyInsertionOrderGivesTheSameOrder) {
  const CPoint3D keys[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  for (const auto& order : orders) {
    CPoint3DOwnerArray owners;
    for (int k : order) {
      CPoint3DOwnerItem item;
      item.key = keys[k];
      owners.FindOrInsert(item);
    }
    ASSERT_EQ(owners.GetSize(), 3);
    EXPECT_EQ(owners.GetAt(0)->key.ManhattanDistance(keys[0]), 0);
    EXPECT_EQ(owners.GetAt(1)->key.ManhattanDistance(keys[2]), 0);
    EXPECT_EQ(owners.GetAt(2)->key.ManhattanDistance(keys[1]), 0);
  }
}

}  // namespace
