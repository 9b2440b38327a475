/*
 * Builds 3D transforms from single steps and checks where they send points, how they split into a
 * position and angles, and how they survive an ini file and a binary stream. The matrix has three
 * rows and four columns, with the translation in column 3. Each step takes a flag: with 0 it acts
 * after what is already there, with 1 before it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/BinaryStream.h"
#include "platform/MessageRecorder.h"
#include "shell/FileUtils.h"
#include "shell/IniFile.h"
#include "shell/Transform3D.h"
#include "support/TestSupport.h"

using platform::CMemoryFile;
constexpr double pi = std::numbers::pi;

namespace {

// The shape of the mesh library's 3D point.
struct Point3 {
  double x = 0, y = 0, z = 0;
  unsigned char flag = 0;
};

// The point is changed in place and its flag starts at 1, so the caller gets the moved copy.
Point3 Image(const CTransform3D& t, double x, double y, double z) {
  Point3 p{x, y, z, 1};
  t.TransformPoint(&p);
  return p;
}

void ExpectPoint(const Point3& p, double x, double y, double z) {
  EXPECT_NEAR(p.x, x, 1e-12);
  EXPECT_NEAR(p.y, y, 1e-12);
  EXPECT_NEAR(p.z, z, 1e-12);
}

}  // namespace

TEST(Transform3D, OrderFlagChoosesWhetherAStepActsAfterOrBefore) {
  CTransform3D after;
  after.Translate(10, 0, 0, 0);
  // The origin first moves to (10, 0, 0), then the quarter turn carries it to (0, 10, 0).
  after.RotateZ(pi / 2, 0);
  ExpectPoint(Image(after, 0, 0, 0), 0, 10, 0);

  CTransform3D before;
  before.Translate(10, 0, 0, 1);
  before.RotateZ(pi / 2, 1);
  ExpectPoint(Image(before, 0, 0, 0), 10, 0, 0);
  // The rotation acts first: (1, 0, 0) turns to (0, 1, 0), then moves by 10 in x.
  ExpectPoint(Image(before, 1, 0, 0), 10, 1, 0);
}

TEST(Transform3D, StepsAboutACentreAndShears) {
  CTransform3D t;
  // The origin lies at (0, -1, 0) from the centre; the half turn makes that (0, 1, 0), and adding
  // the centre back gives (0, 2, 0).
  t.RotateXAbout(pi, Point3{0, 1, 0}, 0);
  ExpectPoint(Image(t, 0, 0, 0), 0, 2, 0);

  CTransform3D y;
  // (1, 0, 1) is (0, 0, 1) from the centre. A positive quarter turn about Y carries z towards x,
  // giving (1, 0, 0), so the image is (2, 0, 0).
  y.RotateYAbout(pi / 2, Point3{1, 0, 0}, 0);
  ExpectPoint(Image(y, 1, 0, 1), 2, 0, 0);

  CTransform3D z;
  z.RotateZAbout(pi / 2, Point3{1, 1, 0}, 0);
  ExpectPoint(Image(z, 2, 1, 5), 1, 2, 5);

  CTransform3D s;
  // The offset (1, 1, 1) scales to (2, 3, 4), and the centre added back gives (3, 4, 5).
  s.ScaleAbout(2, 3, 4, Point3{1, 1, 1}, 0);
  ExpectPoint(Image(s, 2, 2, 2), 3, 4, 5);

  CTransform3D shearX;
  // This shear subtracts x * tan(angle) from y: 1 - 2 * 1 = -1.
  shearX.ShearYX(pi / 4, 0);
  ExpectPoint(Image(shearX, 2, 1, 0), 2, -1, 0);
  CTransform3D shearZ;
  // 2.0 radians is about 114.6 degrees, past the right angle where the tangent jumps to negative
  // values.
  shearZ.ShearYZ(2.0, 0);  // beyond the limit: held to 88.2 degrees
  EXPECT_DOUBLE_EQ(shearZ.m[1][2], std::tan(1.5393804002589986));
}

TEST(Transform3D, TransformPointClearsTheFlag) {
  CTransform3D t;
  t.Scale(2, 2, 2, 0);
  Point3 p{1, 2, 3, 1};
  t.Apply(&p);
  EXPECT_EQ(p.flag, 0);
  ExpectPoint(p, 2, 4, 6);
}

TEST(Transform3D, GetPlacementDecomposesRotationsAndTranslation) {
  struct Case {
    const char* name;
    CTransform3D t;
    double ax, ay, az;
  };
  // Axis -1 matches no branch and leaves a pure translation. The translation comes last so that
  // the rotation cannot turn it, and every case must give back (5, -6, 7).
  auto rotated = [](int axis, double a) {
    CTransform3D t;
    if (axis == 0) t.RotateX(a, 0);
    if (axis == 1) t.RotateY(a, 0);
    if (axis == 2) t.RotateZ(a, 0);
    t.Translate(5, -6, 7, 0);
    return t;
  };
  CTransform3D flat;
  flat.Scale(1, 0, 0, 0);  // both estimates about X undefined
  flat.Translate(5, -6, 7, 0);
  // A half turn about Y by pi or -pi is the same placement, so both must come back as pi. That
  // matrix also equals half turns about X and Z together; the expected answer is the single turn
  // about Y.
  Case cases[] = {{"identity", rotated(-1, 0), 0, 0, 0},
                  {"about Z by 0.5", rotated(2, 0.5), 0, 0, 0.5},
                  {"about X by -1.2", rotated(0, -1.2), -1.2, 0, 0},
                  {"about Y by pi", rotated(1, pi), 0, pi, 0},
                  {"about Y by -pi", rotated(1, -pi), 0, pi, 0},
                  {"scale to a line", flat, 0, 0, 0}};
  for (const Case& c : cases) {
    double x, y, z, ax, ay, az;
    c.t.GetPlacement(&x, &y, &z, &ax, &ay, &az);
    EXPECT_DOUBLE_EQ(x, 5) << c.name;
    EXPECT_DOUBLE_EQ(y, -6) << c.name;
    EXPECT_DOUBLE_EQ(z, 7) << c.name;
    EXPECT_NEAR(ax, c.ax, 1e-12) << c.name;
    EXPECT_NEAR(ay, c.ay, 1e-12) << c.name;
    EXPECT_NEAR(az, c.az, 1e-12) << c.name;
  }
}

TEST(Transform3D, SettingsFormUsesRowColumnKeysWithEightDecimals) {
  testsupport::ScratchFolder dir;
  CIniFile ini(dir.File("Settings.ini"));
  CTransform3D empty;
  // The translation is there to be overwritten: reading a missing section has to give the
  // identity, not keep the old values.
  empty.Translate(1, 1, 1, 0);
  empty.ReadFromIni(ini, "Missing");
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(empty.m[i][j], i == j ? 1.0 : 0.0);

  CTransform3D t;
  t.RotateZ(0.25, 0);
  t.Translate(1.5, -2.125, 3, 0);
  t.WriteToIni(ini, "Element");
  EXPECT_EQ(ini.GetString("Element", "r0c3", ""), "1.50000000");
  EXPECT_EQ(ini.GetString("Element", "r1c3", ""), "-2.12500000");
  EXPECT_EQ(ini.GetString("Element", "r2c2", ""), "1.00000000");
  // sin(0.25) = 0.247403959..., rounded to eight decimals.
  EXPECT_EQ(ini.GetString("Element", "r1c0", ""), "0.24740396");
  CTransform3D back;
  back.ReadFromIni(ini, "Element");
  // Rounding to eight decimals shifts a value by at most 5e-9, hence the tolerance.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(back.m[i][j], t.m[i][j], 5e-9);
}

TEST(Transform3D, SettingsFormIsOneWriteOfTheFile) {
  testsupport::ScratchFolder dir;
  testsupport::WriteText(dir.File("Settings.ini"), "[Element]\r\nr0c0=2\r\n");
  // The counter is set up after the starting file is written, so that write is not counted.
  testsupport::FileWriteCounter writes(dir.File("Settings.ini"));
  CTransform3D t;
  t.Translate(1.5, 0, 0, 0);
  t.WriteToIni(CIniFile(dir.File("Settings.ini")), "Element");
  // Twelve matrix keys go out, but the file may be written just once.
  EXPECT_EQ(writes.Count(), 1);
  const CIniFile ini(dir.File("Settings.ini"));
  EXPECT_EQ(ini.GetString("Element", "r0c0", ""), "1.00000000");
  EXPECT_EQ(ini.GetString("Element", "r0c3", ""), "1.50000000");
}

TEST(Transform3D, StreamFormIsTagThenTwelveDoublesRowByRow) {
  CTransform3D t;
  t.RotateY(0.3, 0);
  t.Translate(4, 5, 6, 0);
  CMemoryFile mem;
  ASSERT_TRUE(t.Write(&mem));
  const auto& bytes = mem.GetData();
  // A 4-byte length, the 5 characters of the tag and 12 * 8 bytes of doubles.
  ASSERT_EQ(bytes.size(), 4u + 5u + 96u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 9), std::string("\x05\0\0\0v1.00", 9));
  // The doubles start at byte 9, and the one at row r, column c has index 4 * r + c: r0c3 is 3 and
  // r2c3 is 11.
  mem.Seek(9 + 3 * 8);
  EXPECT_EQ(platform::ReadDouble(mem), 4.0);  // r0c3
  mem.Seek(9 + 11 * 8);
  EXPECT_EQ(platform::ReadDouble(mem), 6.0);  // r2c3

  mem.Seek(0);
  CTransform3D back;
  ASSERT_TRUE(back.Read(&mem));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(back.m[i][j], t.m[i][j]);

  EXPECT_FALSE(t.Write(nullptr));
  EXPECT_FALSE(back.Read(nullptr));
}

TEST(Transform3D, ReaderRefusesNewerTagsAndShortStreams) {
  // Every double is 2.0, a value the identity does not contain, so anything read from the stream
  // shows in the matrix.
  auto stream = [](const char* tag, int doubles) {
    CMemoryFile mem;
    mem.SetFileName("/p/Scene.k3v");
    WriteStringToFile(mem, tag);
    for (int i = 0; i < doubles; ++i) platform::WriteDouble(mem, 2.0);
    mem.Seek(0);
    return mem;
  };
  {
    platform::ScopedMessageRecorder rec;
    CMemoryFile newer = stream("v1.01", 12);
    CTransform3D t;
    EXPECT_FALSE(t.Read(&newer));
    EXPECT_EQ(newer.GetPosition(), 9u);  // nothing read after the tag
    EXPECT_EQ(t.m[0][1], 0.0);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].text,
              "The file '/p/Scene.k3v' has an invalid format version, you need to get a newer "
              "version of Quorvel Mold to open it.");
    EXPECT_EQ(rec.messages[0].icon, platform::MsgIcon::Stop);
  }
  {
    platform::ScopedMessageRecorder rec;
    CMemoryFile older = stream("v0.99", 12);
    CTransform3D t;
    EXPECT_TRUE(t.Read(&older));
    // An older tag is accepted, and the same twelve doubles are read after it.
    EXPECT_EQ(t.m[0][1], 2.0);
    EXPECT_TRUE(rec.messages.empty());
  }
  CMemoryFile shortStream = stream("v1.00", 11);
  CTransform3D t;
  // One double is missing. The exception must leave the matrix as it was, so values already read
  // may not show up in it.
  EXPECT_THROW(t.Read(&shortStream), platform::CFileException);
  EXPECT_EQ(t.m[0][0], 1.0);
  EXPECT_EQ(t.m[0][1], 0.0);
}
