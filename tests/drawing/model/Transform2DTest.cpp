/*
 * Checks a 2D affine transform by building it up from single steps and looking at where chosen
 * points, vectors, angles and arcs land. The coefficients a, b, c form the first row and give x' =
 * a*x + b*y + c; the second row gives y' in the same way. Later tests cover what surrounds that
 * arithmetic: two cached classification flags, a short and a long stream form, and the
 * transformation of a kernel edge. Expected points are small numbers that can be worked out by
 * hand, compared within 1e-12 where rotation brings in rounding.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "drawing/model/Transform2D.h"
#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkOwners.h"
#include "kernel/GkPrecision.h"
#include "platform/BinaryStream.h"
#include "support/PrecisionScope.h"

using platform::CMemoryFile;
constexpr double pi = std::numbers::pi;

namespace {

// Seeds tag and id with non-zero values, so a caller can tell whether TransformPoint replaced the
// whole point or only moved its coordinates.
CPoint2D Image(const CTransform2D& t, double x, double y) {
  CPoint2D p(x, y, 0);
  p.tag = 3;
  p.id = 4;
  t.TransformPoint(&p);
  return p;
}

void ExpectPoint(const CPoint2D& p, double x, double y) {
  EXPECT_NEAR(p.x, x, 1e-12);
  EXPECT_NEAR(p.y, y, 1e-12);
}

}  // namespace

TEST(Transform2D, StepsApplyAfterTheTransformAlreadyHeld) {
  CTransform2D t;
  // The order is visible in the result: (0,0) moves to (1,0), and the quarter turn then carries it
  // to (0,1). Turning first would leave the origin in place and end at (1,0).
  t.Translate(1, 0);
  t.Rotate(pi / 2);
  const CPoint2D p = Image(t, 0, 0);
  ExpectPoint(p, 0, 1);
  EXPECT_EQ(p.flag, 1);
  EXPECT_EQ(p.tag, 0);  // a new point: tag and id are not kept
  EXPECT_EQ(p.id, 0);

  CTransform2D about;
  // (2,1) lies one unit right of the centre (1,1), so a half turn puts it one unit left, at (0,1).
  about.RotateAbout(CPoint2D(1, 1), pi);
  ExpectPoint(Image(about, 2, 1), 0, 1);

  CTransform2D scale;
  // Relative to the centre (1,2) the point (2,3) is (1,1); scaling by 3 and -1 gives (3,-1), which
  // is (4,1) after adding the centre back.
  scale.ScaleAbout(CPoint2D(1, 2), 3, -1);
  ExpectPoint(Image(scale, 2, 3), 4, 1);

  CTransform2D shear;
  // Points on y = 2 stay put and those above it move left by their height times the tangent: (0,3)
  // is 1 above, tan(pi/4) is 1, so x becomes -1.
  EXPECT_EQ(shear.ShearAbout(2, pi / 4), pi / 4);
  ExpectPoint(Image(shear, 0, 3), -1, 3);
  CTransform2D steep;
  // Steeper angles are cut to a limit short of pi/2, where the tangent would grow without bound.
  // The returned angle is the limited one and keeps the sign of the request.
  EXPECT_EQ(steep.ShearAbout(0, 1.6), 1.5393804002589986);
  EXPECT_EQ(steep.ShearAbout(0, -2), -1.5393804002589986);
}

TEST(Transform2D, MirrorAboutALine) {
  CTransform2D t;
  t.Mirror(CPoint2D(0, 0), CPoint2D(1, 1));
  ExpectPoint(Image(t, 1, 0), 0, 1);

  CTransform2D v;
  v.Mirror(CPoint2D(2, 0), CPoint2D(2, 5));  // the line x = 2
  ExpectPoint(Image(v, 5, 7), -1, 7);
  EXPECT_FALSE(v.IsOrientationKept());

  CTransform2D same;
  same.Translate(3, 4);
  // Two equal points define no line, so Mirror leaves the transform as it was and the earlier
  // translation by (3,4) survives.
  same.Mirror(CPoint2D(1, 1), CPoint2D(1, 1));
  ExpectPoint(Image(same, 0, 0), 3, 4);
  EXPECT_TRUE(same.IsTranslationOnly());
}

TEST(Transform2D, AnglesVectorsAndPolarForms) {
  CTransform2D t;
  t.ScaleAbout(CPoint2D(0, 0), 2, 2);
  t.Rotate(pi / 2);
  t.Translate(10, 10);
  double angle = 0.25;
  // An angle picks up only the rotation. The polar form also scales the length, 3 to 6, but
  // neither takes part in the move by (10,10).
  t.TransformAngle(&angle);
  EXPECT_NEAR(angle, 0.25 + pi / 2, 1e-12);
  double a = 0, len = 3;
  t.TransformPolar(&a, &len);
  EXPECT_NEAR(a, pi / 2, 1e-12);
  EXPECT_NEAR(len, 6, 1e-12);
  double vx = 1, vy = 0;
  // A vector is turned and scaled but not moved, so (1,0) becomes (0,2). The same numbers passed
  // as a position to TransformXY also get the translation and become (10,12).
  t.TransformVector(&vx, &vy);
  EXPECT_NEAR(vx, 0, 1e-12);
  EXPECT_NEAR(vy, 2, 1e-12);
  double xy[2] = {1, 0};
  t.TransformXY(xy);
  EXPECT_NEAR(xy[0], 10, 1e-12);
  EXPECT_NEAR(xy[1], 12, 1e-12);
}

TEST(Transform2D, CachedFlagsAreForgottenOnEveryChange) {
  CTransform2D t;
  EXPECT_EQ(t.m_uniformNoRotation, 1);
  EXPECT_EQ(t.m_orientationKept, 1);
  t.Translate(1, 1);
  // A change only marks both flags unknown; the next query works the answer out and stores it.
  // Code that writes coefficients without resetting the flags would leave stale answers behind.
  EXPECT_EQ(t.m_uniformNoRotation, CTransform2D::kUnknown);
  EXPECT_EQ(t.m_orientationKept, CTransform2D::kUnknown);
  EXPECT_TRUE(t.IsUniformNoRotation());
  EXPECT_EQ(t.m_uniformNoRotation, 1);

  struct Case {
    double a, b, d, e;
    bool uniform, kept;
  } cases[] = {
      {1, 0, 0, -1, true, false},   // negates y
      {-1, 0, 0, 1, false, false},  // negates x
      {2, 0, 0, 2, true, true},     // uniform scale
      {0, -1, 1, 0, false, true},   // quarter turn
      {2, 0, 0, 3, false, true},    // unequal scales
  };
  // Negating y still counts as uniform without rotation while negating x does not, though both
  // reverse the orientation. Orientation follows the sign of a*e - b*d: the quarter turn gives 0*0
  // - (-1)*1 = 1 and keeps it.
  for (const Case& c : cases) {
    CTransform2D m;
    m.SetAt(0, 0, c.a);
    m.SetAt(0, 1, c.b);
    m.SetAt(1, 0, c.d);
    m.SetAt(1, 1, c.e);
    EXPECT_EQ(m.IsUniformNoRotation(), c.uniform) << c.a << " " << c.e;
    EXPECT_EQ(m.IsOrientationKept(), c.kept) << c.a << " " << c.e;
  }

  CTransform2D g;
  g.SetAt(1, 2, 7);
  g.SetAt(2, 0, 9);  // ignored
  // Only two rows of three coefficients can be set. Reads outside them answer 1.0, not 0.0 and not
  // the 9 just passed in.
  EXPECT_EQ(g.GetAt(1, 2), 7);
  EXPECT_EQ(g.GetAt(2, 0), 1.0);
  EXPECT_EQ(g.GetAt(0, 3), 1.0);
  EXPECT_EQ(g.GetAt(0, 1), 0.0);
}

TEST(Transform2D, IdentityStreamsAsOneByteOthersAsFortyNine) {
  CTransform2D id;
  id.Translate(1e-8, 0);  // still the identity within 1e-7
  CMemoryFile mem;
  id.Write(mem);
  EXPECT_EQ(mem.GetData(), std::vector<uint8_t>{1});

  CTransform2D t;
  t.RotateAbout(CPoint2D(3, 4), 0.7);
  CMemoryFile mem2;
  t.Write(mem2);
  // One flag byte of 0 and six doubles of 8 bytes make 49. The identity needs only its flag byte
  // of 1.
  ASSERT_EQ(mem2.GetData().size(), 49u);
  EXPECT_EQ(mem2.GetData()[0], 0);
  mem2.Seek(1);
  EXPECT_EQ(platform::ReadDouble(mem2), t.a);
  EXPECT_EQ(platform::ReadDouble(mem2), t.b);
  EXPECT_EQ(platform::ReadDouble(mem2), t.c);

  mem2.Seek(0);
  CTransform2D back;
  back.Read(mem2);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(back.GetAt(r, c), t.GetAt(r, c));
  EXPECT_EQ(back.m_orientationKept, CTransform2D::kUnknown);

  mem.Seek(0);
  back.Read(mem);
  EXPECT_TRUE(back.IsIdentity());

  // Without its last byte the sixth double cannot be read. Read has to throw before it changes the
  // target, so the translation by 5 is still there afterwards.
  std::vector<uint8_t> truncated(mem2.GetData().begin(), mem2.GetData().end() - 1);
  CMemoryFile shortStream(truncated);
  CTransform2D kept;
  kept.Translate(5, 6);
  EXPECT_THROW(kept.Read(shortStream), platform::CFileException);
  EXPECT_EQ(kept.c, 5);
}

TEST(Transform2D, TransformPathTurnsStretchedArcsIntoRationalSplines) {
  const testsupport::PrecisionScope precision(1e-6, 10000);
  const GkPoint centre{0, 0};
  struct Case {
    const char* name;
    CTransform2D t;
    uint32_t kind;
    GkPoint start, end;
    double length;
  };
  CTransform2D stretch;
  stretch.ScaleAbout(CPoint2D(0, 0), 2, 1);
  CTransform2D turn;
  turn.Rotate(std::numbers::pi / 2);
  turn.Translate(10, 0);
  const Case cases[] = {
      {"stretch", stretch, GK_EDGE_RSPLINE, {2, 0}, {0, 1}, 2.4221120551},  // quarter ellipse 2 x 1
      {"turn and move", turn, GK_EDGE_ARC, {10, 1}, {9, 0}, std::numbers::pi / 2},
  };
  // The unit arc runs from (1,0) to (0,1). Stretching x by 2 sends its ends to (2,0) and (0,1);
  // the quarter turn gives (0,1) and (-1,0), which the move by 10 shifts to (10,1) and (9,0). A
  // rigid motion keeps the arc an arc with its length of pi/2, while an unequal scale makes an
  // ellipse, which the arc kind cannot hold.
  for (const Case& c : cases) {
    const GkEdgeOwner arc(GkArcFromAngles(&centre, 1.0, 0.0, std::numbers::pi / 2, 1));
    ASSERT_NE(arc, nullptr);
    // The path is transformed in place.
    GkEdge* out = c.t.TransformPath(arc.get());
    ASSERT_NE(out, nullptr) << c.name;
    EXPECT_EQ(out->kind, c.kind) << c.name;
    GkPoint s, e;
    ASSERT_TRUE(GkEdgeStartPoint(out, &s));
    ASSERT_TRUE(GkEdgeEndPoint(out, &e));
    EXPECT_NEAR(s.x, c.start.x, 1e-9) << c.name;
    EXPECT_NEAR(s.y, c.start.y, 1e-9) << c.name;
    EXPECT_NEAR(e.x, c.end.x, 1e-9) << c.name;
    EXPECT_NEAR(e.y, c.end.y, 1e-9) << c.name;
    EXPECT_NEAR(GkEdgeLength(out), c.length, 1e-6) << c.name;
  }
  EXPECT_EQ(CTransform2D().TransformPath(nullptr), nullptr);
}
