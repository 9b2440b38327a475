// The arcball on mouse records and the math layer under it.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "mesh/gui/ViewArcBall.h"
#include "platform/Math3D.h"

namespace {

using platform::CMatrix4;
using platform::CQuat;
using platform::CVec3;

// The window is wider than high on purpose of the checks below: a distance divided by the wrong
// side gives another number, so a pan of 40 pixels across must come out as 40 / 400 and one of 30
// pixels down as 30 / 300.
constexpr int kW = 400, kH = 300;
// Left, top, right and bottom of the window, then the parent's width and height. The window fills
// its parent here, so a position in the one is the same position in the other.
const CArcBallFrame kFrame{0, 0, kW, kH, kW, kH};

// Compares entry by entry with an absolute tolerance. That suits rotation entries, which lie in -1
// .. 1; for translations of 16 and more, neighbouring floats are further apart than 1e-6, so those
// entries have to be equal.
bool SameMatrix(const CMatrix4& a, const CMatrix4& b) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (std::fabs(a.m[i][j] - b.m[i][j]) > 1e-6f) return false;
  return true;
}

// The ball comes back unlocked and in turntable mode, which the tests build on: one that needs the
// trackball has to call SetTurntable(false) itself. With the factor 1.0f the unit circle reaches
// the window's sides, so a point 100 pixels right of the centre has x = 100 / 200 = 0.5.
CViewArcBall MakeArcBall(bool rightHanded) {
  CViewArcBall ball;
  ball.SetRightHanded(rightHanded);
  ball.SetWindow(kW, kH, 1.0f);
  return ball;
}

TEST(ArcBall, ScreenToVectorCentreAndOutsideTheCircle) {
  for (bool rightHanded : {false, true}) {
    const CViewArcBall ball = MakeArcBall(rightHanded);
    const CVec3 centre = ball.ScreenToVector(kW / 2, kH / 2);
    EXPECT_FLOAT_EQ(centre.x, 0);
    EXPECT_FLOAT_EQ(centre.y, 0);
    EXPECT_FLOAT_EQ(centre.z, 1);
    // Pixel (399, 0) is about 0.995 of the half width and a whole half height from the centre, a
    // length near 1.41. Points beyond the circle have no height on the sphere, so z is 0 and x, y
    // are scaled back to length 1.
    const CVec3 corner = ball.ScreenToVector(kW - 1, 0);
    EXPECT_FLOAT_EQ(corner.z, 0);
    EXPECT_NEAR(std::hypot(corner.x, corner.y), 1.0, 1e-6);
    // Right-handed scenes mirror both screen directions.
    EXPECT_EQ(corner.x > 0, !rightHanded);
  }
}

TEST(ArcBall, TurntableDragOfHalfTheWidthTurns45DegreesAboutZ) {
  CViewArcBall ball = MakeArcBall(false);
  ASSERT_EQ(ball.HandleMouseMessages({kMsgLButtonDown, 100, 150, kMkLButton, 0}, kFrame), 1);
  // A drag of 200 of the 400 pixels turns by 45 degrees, so the whole width would make 90. The
  // button press before it is needed as the drag's starting point. Both y are 150, which leaves no
  // vertical part in the turn.
  ASSERT_EQ(ball.HandleMouseMessages({kMsgMouseMove, 100 + kW / 2, 150, kMkLButton, 0}, kFrame), 1);
  const float c = std::cos(std::numbers::pi_v<float> / 4);
  EXPECT_NEAR(ball.rotation.m[0][0], c, 1e-6);
  // The sign depends on the sense of the turn, which this test leaves open. That the axis is z
  // follows from the next two checks: the third row and column keep their identity values.
  EXPECT_NEAR(std::fabs(ball.rotation.m[0][1]), c, 1e-6);
  EXPECT_NEAR(ball.rotation.m[2][2], 1, 1e-6);
  EXPECT_NEAR(ball.rotation.m[0][2], 0, 1e-6);
  // The turntable leaves the trackball's orientation alone.
  EXPECT_FLOAT_EQ(ball.qNow.w, 1);
}

TEST(ArcBall, WheelNotchDolliesHalfItsDelta) {
  for (bool rightHanded : {false, true}) {
    CViewArcBall ball = MakeArcBall(rightHanded);
    EXPECT_EQ(ball.HandleMouseMessages({kMsgMouseWheel, 10, 10, 0, 120}, kFrame), 1);
    // Half of 120 is 60, added along z in the fourth row, where row-vector matrices keep the
    // translation. The sign follows the handedness. No button is held, so the wheel needs no drag
    // to be under way.
    EXPECT_FLOAT_EQ(ball.translation.m[3][2], rightHanded ? -60.0f : 60.0f);
  }
}

TEST(ArcBall, LockedLeftDragChangesNeitherMatrix) {
  for (bool turntable : {false, true}) {
    CViewArcBall ball = MakeArcBall(true);
    ball.SetTurntable(turntable);
    ball.PresetXY(10, 20, 30, true);
    // Copied after the preset, because PresetXY itself sets both matrices; its last argument locks
    // the rotation. The drag below must then leave them as they are, though the move still returns
    // 1, that is, it counts as used.
    const CMatrix4 rotation = ball.rotation, translation = ball.translation;
    ball.HandleMouseMessages({kMsgLButtonDown, 50, 50, kMkLButton, 0}, kFrame);
    EXPECT_EQ(ball.HandleMouseMessages({kMsgMouseMove, 250, 200, kMkLButton, 0}, kFrame), 1);
    EXPECT_TRUE(SameMatrix(ball.rotation, rotation));
    EXPECT_TRUE(SameMatrix(ball.translation, translation));
  }
}

TEST(ArcBall, TrackballDragTurnsFromTheDownVector) {
  CViewArcBall ball = MakeArcBall(false);
  ball.SetTurntable(false);
  ball.HandleMouseMessages({kMsgLButtonDown, kW / 2, kH / 2, kMkLButton, 0}, kFrame);
  ball.HandleMouseMessages({kMsgMouseMove, kW / 2 + kW / 4, kH / 2, kMkLButton, 0}, kFrame);
  // From the sphere's pole to (0.5, 0, 0.866): 30 degrees about y.
  EXPECT_NEAR(ball.rotation.m[0][0], std::cos(std::numbers::pi / 6), 1e-5);
  EXPECT_NEAR(std::fabs(ball.rotation.m[0][2]), 0.5, 1e-5);
  // A unit quaternion holds the cosine of half the angle: 30 degrees give w = cos 15 = 0.966.
  // Storing the dot product of the two sphere vectors, 0.866, would turn the scene by 60 degrees
  // instead.
  EXPECT_NEAR(ball.qNow.w, std::cos(std::numbers::pi / 12), 1e-5);
  EXPECT_NEAR(ball.rotation.m[1][1], 1, 1e-6);
}

TEST(ArcBall, PanAndMiddleDolly) {
  CViewArcBall ball = MakeArcBall(false);
  ball.HandleMouseMessages({kMsgRButtonDown, 100, 100, kMkRButton, 0}, kFrame);
  ball.HandleMouseMessages({kMsgMouseMove, 140, 130, kMkRButton, 0}, kFrame);
  // 40 / 400 x 1000 = 100 and 30 / 300 x 1000 = 100: each axis is scaled by its own side of the
  // window, so the same share of a side moves the scene equally far.
  EXPECT_FLOAT_EQ(ball.translation.m[3][0], 40.0f / kW * 1000);
  EXPECT_FLOAT_EQ(ball.translation.m[3][1], 30.0f / kH * 1000);
  ball.HandleMouseMessages({kMsgMButtonDown, 100, 100, kMkMButton, 0}, kFrame);
  ball.HandleMouseMessages({kMsgMouseMove, 100, 160, kMkMButton, 0}, kFrame);
  // 60 / 300 x 500 = 100, half the rate of the pan. The middle press starts a new drag at (100,
  // 100); counted from the pan's last point, y = 130, the result would be 50. The value also shows
  // that the pan left z at 0.
  EXPECT_FLOAT_EQ(ball.translation.m[3][2], 60.0f / kH * 500);
}

TEST(ArcBall, MessagesOutsideTheWindowAreNotUsedExceptTheWheel) {
  // The preview lies at (100, 50) .. (300, 250) in a 400 x 300 parent.
  const CArcBallFrame frame{100, 50, 300, 250, 400, 300};
  struct SCase {
    CMouseEvent event;
    // The expected return value: 1 when the arcball took the message, 0 when it did not.
    int used;
  } cases[] = {
      {{kMsgLButtonDown, 20, 20, kMkLButton, 0}, 0},    // in the parent, outside the window
      {{kMsgLButtonDown, 101, 120, kMkLButton, 0}, 0},  // inside the 2-pixel border
      {{kMsgLButtonDown, 150, 120, kMkLButton, 0}, 1},
      {{kMsgMouseWheel, 20, 20, 0, 120}, 1},  // the wheel only needs the parent
      {{kMsgMouseWheel, 420, 20, 0, 120}, 0},
      {{kMsgRButtonUp, 150, 120, 0, 0}, 0},  // in range, not used
      {{kMsgLButtonDblClk, 150, 120, 0, 0}, 0},
      {{0x100, 150, 120, 0, 0}, 0},  // not a mouse message
      {{kMsgMouseMove, 150, 120, 0, 0}, 1},
  };
  for (const SCase& c : cases) {
    // Each case gets a fresh ball, so a button pressed in one case cannot count as held in the
    // next.
    CViewArcBall ball = MakeArcBall(false);
    EXPECT_EQ(ball.HandleMouseMessages(c.event, frame), c.used) << std::hex << c.event.message;
  }
}

TEST(ArcBall, PresetQuaternionsAndCentreTranslation) {
  constexpr float h = 0.70710677f;
  struct SCase {
    // The presets share one signature, the centre's three coordinates and the lock flag, so a
    // table of member pointers can run them all.
    void (CViewArcBall::*preset)(double, double, double, bool);
    CQuat rightHanded, leftHanded;
  } cases[] = {
      {&CViewArcBall::PresetXY, {1, 0, 0, 0}, {0, 0, 0, 1}},
      {&CViewArcBall::PresetXZ, {h, 0, 0, h}, {h, 0, 0, h}},
      {&CViewArcBall::PresetYZ, {0.5f, -0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, -0.5f, 0.5f}},
      {&CViewArcBall::PresetXYInverse, {0, 0, 0, 1}, {1, 0, 0, 0}},
      {&CViewArcBall::PresetXZInverse, {0, h, -h, 0}, {0, h, -h, 0}},
      {&CViewArcBall::PresetYZInverse, {0.5f, 0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f, 0.5f}},
  };
  for (bool rightHanded : {true, false}) {
    for (const SCase& c : cases) {
      CViewArcBall ball = MakeArcBall(rightHanded);
      // Unlocked first, so that the lock found afterwards must come from the preset's last
      // argument.
      ball.SetRotationLocked(false);
      (ball.*c.preset)(1, 2, 3, true);
      // Between the two handednesses XY and XYInverse exchange their quaternions, as do YZ and
      // YZInverse, while the XZ pair stays the same.
      const CQuat& q = rightHanded ? c.rightHanded : c.leftHanded;
      EXPECT_FLOAT_EQ(ball.qNow.x, q.x);
      EXPECT_FLOAT_EQ(ball.qNow.y, q.y);
      EXPECT_FLOAT_EQ(ball.qNow.z, q.z);
      EXPECT_FLOAT_EQ(ball.qNow.w, q.w);
      // The matrix has to follow the quaternion: were qNow set alone, the scene would be drawn in
      // the old orientation until the next drag.
      EXPECT_TRUE(SameMatrix(ball.rotation, platform::MatrixRotationQuaternion(q)));
      EXPECT_TRUE(ball.IsRotationLocked());
      // The centre (1, 2, 3) is moved to the origin, hence the negated values; the rotation then
      // turns the scene about its own centre.
      EXPECT_FLOAT_EQ(ball.translation.m[3][0], -1);
      EXPECT_FLOAT_EQ(ball.translation.m[3][1], -2);
      EXPECT_FLOAT_EQ(ball.translation.m[3][2], -3);
    }
    CViewArcBall ball = MakeArcBall(rightHanded);
    ball.SetRotationLocked(true);
    ball.PresetFree(0, 0, 0);
    // The left-handed set is the right-handed one read backwards. Comparing x and w is therefore
    // enough to notice that the two were mixed up.
    const CQuat free = rightHanded ? CQuat{0.679928f, -0.381415f, 0.29441f, 0.552759f}
                                   : CQuat{0.552759f, 0.29441f, -0.381415f, 0.679928f};
    EXPECT_FLOAT_EQ(ball.qDown.x, free.x);
    EXPECT_FLOAT_EQ(ball.qDown.w, free.w);
    EXPECT_FALSE(ball.IsRotationLocked());
  }
}

TEST(Math3D, ConventionsOfTheLeftHandedCalls) {
  // Look-at from +z towards the origin with "up" along -y: y is mirrored, x kept, depth grows away
  // from the eye.
  const CMatrix4 view = platform::MatrixLookAtLH({0, 0, 2000}, {0, 0, 0}, {0, -1, 0});
  const CVec3 origin = platform::Vec3TransformCoord({0, 0, 0}, view);
  EXPECT_FLOAT_EQ(origin.z, 2000);
  EXPECT_FLOAT_EQ(platform::Vec3TransformCoord({1, 0, 0}, view).x, 1);
  EXPECT_FLOAT_EQ(platform::Vec3TransformCoord({0, 1, 0}, view).y, -1);
  EXPECT_FLOAT_EQ(platform::Vec3TransformCoord({0, 0, 100}, view).z, 1900);
  // Perspective and orthographic depth run 0 at the near plane to 1 at the far plane; OpenGL's
  // clip space runs -1 to 1.
  const CMatrix4 perspective =
      platform::MatrixPerspectiveFovLH(std::numbers::pi_v<float> / 4, 1.5f, 2, 10000);
  const CMatrix4 ortho = platform::MatrixOrthoLH(300, 200, 2, 10000);
  for (const CMatrix4* p : {&perspective, &ortho}) {
    EXPECT_NEAR(platform::Vec3TransformCoord({0, 0, 2}, *p).z, 0, 1e-6);
    EXPECT_NEAR(platform::Vec3TransformCoord({0, 0, 10000}, *p).z, 1, 1e-5);
    const CMatrix4 gl = platform::ToGlClipSpace(*p);
    EXPECT_NEAR(platform::Vec3TransformCoord({0, 0, 2}, gl).z, -1, 1e-5);
    EXPECT_NEAR(platform::Vec3TransformCoord({0, 0, 10000}, gl).z, 1, 1e-5);
  }
  // The volume is 300 wide and 200 high around the axis, so (150, 100) is its corner and lands on
  // (1, 1).
  EXPECT_FLOAT_EQ(platform::Vec3TransformCoord({150, 100, 50}, ortho).x, 1);
  EXPECT_FLOAT_EQ(platform::Vec3TransformCoord({150, 100, 50}, ortho).y, 1);
  // The product is "first q1, then q2", as the row-vector matrices multiply.
  const CQuat qx{std::sin(std::numbers::pi_v<float> / 4), 0, 0, std::cos(std::numbers::pi_v<float> / 4)};
  const CQuat qz{0, 0, std::sin(std::numbers::pi_v<float> / 4), std::cos(std::numbers::pi_v<float> / 4)};
  // Both are quarter turns, as the components are taken from half the angle. Turns about x and z
  // do not commute, so a product in the other order would give a different matrix.
  const CMatrix4 both = platform::MatrixRotationQuaternion(platform::QuaternionMultiply(qx, qz));
  const CMatrix4 steps = platform::MatrixMultiply(platform::MatrixRotationQuaternion(qx),
                                                  platform::MatrixRotationQuaternion(qz));
  EXPECT_TRUE(SameMatrix(both, steps));
}

TEST(Math3D, ProjectAndUnprojectAreInverse) {
  const CMatrix4 world = platform::MatrixMultiply(
      platform::MatrixTranslation(5, -7, 30), platform::MatrixRotationQuaternion({0.1f, 0.2f, 0.3f, 0.927f}));
  const CMatrix4 view = platform::MatrixLookAtLH({0, 0, 500}, {0, 0, 0}, {0, -1, 0});
  const CMatrix4 projection =
      platform::MatrixPerspectiveFovLH(std::numbers::pi_v<float> / 4, 4.0f / 3, 10, 2000);
  const platform::CViewport viewport{0, 0, 640, 480, 0, 1};
  const CVec3 p{12.5f, -3.25f, 40};
  const CVec3 s = platform::Vec3Project(p, viewport, projection, view, world);
  EXPECT_GT(s.z, 0);
  EXPECT_LT(s.z, 1);
  // Unprojecting needs the same viewport and matrices as the projection. The point lies some 430
  // to 570 units from the eye, where s.z is about 0.98; one float step of s.z there is about a
  // thousandth of a unit in depth, so a tolerance of 1e-6 could not hold.
  const CVec3 back = platform::Vec3Unproject(s, viewport, projection, view, world);
  EXPECT_NEAR(back.x, p.x, 1e-3);
  EXPECT_NEAR(back.y, p.y, 1e-3);
  EXPECT_NEAR(back.z, p.z, 1e-3);
  // The view's centre is the viewport's centre, y grows downwards.
  const CVec3 centre = platform::Vec3Project({0, 0, 0}, viewport, projection, view, CMatrix4{});
  EXPECT_FLOAT_EQ(centre.x, 320);
  EXPECT_FLOAT_EQ(centre.y, 240);
}

}  // namespace
