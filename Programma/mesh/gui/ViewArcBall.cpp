// The preview's arcball: trackball and turntable rotation, pan, dolly and view presets.
#include "mesh/gui/ViewArcBall.h"

#include <cmath>

using platform::CMatrix4;
using platform::CQuat;
using platform::CVec3;

// Turns mouse records and view presets into the rotation and translation matrices of a 3D view. A
// mouse message in range first refreshes the window size and is then tested against the frame; a
// left drag turns, a right drag pans, and a middle drag or the wheel moves along z. Trackball
// drags work from the orientation kept at the press, while turntable drags add a small turn to the
// rotation matrix at each move. A preset starts from Reset, so earlier turns, shifts and the
// rotation lock are dropped.
CViewArcBall::CViewArcBall() {
  Reset();
  m_bTurntable = true;
}

void CViewArcBall::Reset() {
  qDown = qNow = CQuat{0, 0, 0, 1};
  rotation = translation = rotationDelta = translationDelta = CMatrix4{};
  dragging = false;
  translationRadius = 1.0f;
  m_bRotationLocked = false;
}

// The size holds until the next mouse message, which replaces it with the parent's; the radius
// stays.
void CViewArcBall::SetWindow(int w, int h, float r) {
  width = w;
  height = h;
  radius = r;
}

// Crossing a with the half-way vector gives the axis scaled by the sine of half the angle, and the
// dot product gives its cosine, so no trigonometry is needed: x to y yields (0, 0, 0.707, 0.707),
// 90 degrees about z.
CQuat CViewArcBall::AxisToAxis(const CVec3& a, const CVec3& b) {
  const CVec3 na = platform::Vec3Normalize(a), nb = platform::Vec3Normalize(b);
  const CVec3 half = platform::Vec3Normalize({na.x + nb.x, na.y + nb.y, na.z + nb.z});
  const CVec3 axis = platform::Vec3Cross(na, half);
  return {axis.x, axis.y, axis.z, platform::Vec3Dot(na, half)};
}

// Each axis is scaled by its own half size, so the circle becomes an ellipse in an oblong window.
// At 200 x 200 and radius 1, (150, 100) gives (0.5, 0, 0.866), and the corner (200, 200) is pulled
// back to (0.707, 0.707, 0).
CVec3 CViewArcBall::ScreenToVector(int x, int y) const {
  float sx = (x - width / 2) / (radius * width * 0.5f);
  float sy = (y - height / 2) / (radius * height * 0.5f);
  if (m_bRightHanded) sx = -sx, sy = -sy;
  float sz = 0.0f;
  const float mag = sx * sx + sy * sy;
  if (mag > 1.0f) {
    const float scale = 1.0f / std::sqrt(mag);
    sx *= scale;
    sy *= scale;
  } else {
    sz = std::sqrt(1.0f - mag);
  }
  return {sx, sy, sz};
}

int CViewArcBall::HandleMouseMessages(const CMouseEvent& e, const CArcBallFrame& frame) {
  if (e.message < kMsgMouseMove || e.message > kMsgMouseWheel) return 0;
  width = frame.parentWidth;
  height = frame.parentHeight;
  const int x = e.x, y = e.y;
  // The wheel needs the position in the parent, the others in the window's rectangle shrunk by 2 pixels.
  if (e.message == kMsgMouseWheel) {
    if (x < 0 || y < 0 || x >= frame.parentWidth || y >= frame.parentHeight) return 0;
  } else if (x < frame.left + 2 || y < frame.top + 2 || x >= frame.right - 2 || y >= frame.bottom - 2) {
    return 0;
  }
  switch (e.message) {
    case kMsgLButtonDown:
      dragging = true;
      m_downVector = ScreenToVector(x, y);
      qDown = qNow;
      m_lastX = x, m_lastY = y;
      return 1;
    case kMsgLButtonUp:
      dragging = false;
      return 1;
    case kMsgRButtonDown:
    case kMsgMButtonDown:
      m_lastX = x, m_lastY = y;
      return 1;
    case kMsgMouseWheel: {
      // One notch of 120 moves 60 units along z, with the sign reversed when right-handed.
      const float d = static_cast<float>(m_bRightHanded ? -e.wheelDelta : e.wheelDelta);
      translationDelta = platform::MatrixTranslation(0, 0, d * 0.5f);
      translation = platform::MatrixMultiply(translation, translationDelta);
      return 1;
    }
    case kMsgMouseMove:
      break;
    default:
      return 0;
  }
  if (e.buttons & kMkLButton) {
    // A locked view still uses up the left drag, so it does not fall through to the pan below.
    if (m_bRotationLocked) {
      dragging = true;
      return 1;
    }
    if (m_bTurntable) {
      float fx = (m_lastX - x) * translationRadius / width;
      float fy = (m_lastY - y) * translationRadius / height;
      if (m_bRightHanded) fx = -fx, fy = -fy;
      // The vertical turn about x and the horizontal turn about z are multiplied on opposite sides
      // of the rotation, so changing either order changes the axis it turns about. With
      // translationRadius 1, 50 pixels across a 400 pixel parent give a slope of 0.25, about 14
      // degrees.
      rotationDelta = platform::MatrixRotationQuaternion(AxisToAxis({0, 1, -2 * fy}, {0, 1, 0}));
      rotation = platform::MatrixMultiply(rotation, rotationDelta);
      rotationDelta = platform::MatrixRotationQuaternion(AxisToAxis({1, -2 * fx, 0}, {1, 0, 0}));
      rotation = platform::MatrixMultiply(rotationDelta, rotation);
      m_lastX = x, m_lastY = y;
      dragging = true;
      return 1;
    }
    if (dragging) {
      // The turn is measured from the press, not from the last move, so rounding does not build up
      // and returning to the press point restores qDown.
      const CQuat q = AxisToAxis(m_downVector, ScreenToVector(x, y));
      qNow = platform::QuaternionMultiply(qDown, q);
      rotationDelta = platform::MatrixRotationQuaternion(q);
    } else {
      rotationDelta = CMatrix4{};
    }
    rotation = platform::MatrixRotationQuaternion(qNow);
    dragging = true;
    return 1;
  }
  if (e.buttons & (kMkRButton | kMkMButton)) {
    // The two differences have opposite signs and the factor -1000 evens that out. With
    // translationRadius 1, 10 pixels right in a 500 pixel wide parent shift x by 20.
    const float fy = (y - m_lastY) * translationRadius / height;
    const float fx = (m_lastX - x) * translationRadius / width;
    if (e.buttons & kMkRButton)
      translationDelta = platform::MatrixTranslation(fx * -1000.0f, fy * 1000.0f, 0);
    else
      translationDelta = platform::MatrixTranslation(0, 0, fy * 500.0f);
    translation = platform::MatrixMultiply(translation, translationDelta);
    m_lastX = x, m_lastY = y;
    return 1;
  }
  return 1;
}

void CViewArcBall::Preset(EPreset preset, double cx, double cy, double cz, bool locked) {
  static constexpr float h = 0.70710677f;
  struct SPair {
    CQuat rightHanded, leftHanded;
  };
  // Rows follow the order of EPreset, which is cast to the index below; components are x, y, z, w.
  static constexpr SPair kQuats[] = {
      {{1, 0, 0, 0}, {0, 0, 0, 1}},
      {{h, 0, 0, h}, {h, 0, 0, h}},
      {{0.5f, -0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, -0.5f, 0.5f}},
      {{0, 0, 0, 1}, {1, 0, 0, 0}},
      {{0, h, -h, 0}, {0, h, -h, 0}},
      {{0.5f, 0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f, 0.5f}},
      {{0.679928f, -0.381415f, 0.29441f, 0.552759f}, {0.552759f, 0.29441f, -0.381415f, 0.679928f}},
  };
  Reset();
  const SPair& pair = kQuats[static_cast<int>(preset)];
  qDown = qNow = m_bRightHanded ? pair.rightHanded : pair.leftHanded;
  rotation = platform::MatrixRotationQuaternion(qNow);
  translationDelta =
      platform::MatrixTranslation(static_cast<float>(-cx), static_cast<float>(-cy), static_cast<float>(-cz));
  translation = platform::MatrixMultiply(translation, translationDelta);
  // Must come after Reset, which clears the lock; the free view stays unlocked whatever is passed.
  m_bRotationLocked = preset != EPreset::Free && locked;
}

void CViewArcBall::PresetXY(double cx, double cy, double cz, bool locked) {
  Preset(EPreset::XY, cx, cy, cz, locked);
}
void CViewArcBall::PresetXZ(double cx, double cy, double cz, bool locked) {
  Preset(EPreset::XZ, cx, cy, cz, locked);
}
void CViewArcBall::PresetYZ(double cx, double cy, double cz, bool locked) {
  Preset(EPreset::YZ, cx, cy, cz, locked);
}
void CViewArcBall::PresetXYInverse(double cx, double cy, double cz, bool locked) {
  Preset(EPreset::XYInverse, cx, cy, cz, locked);
}
void CViewArcBall::PresetXZInverse(double cx, double cy, double cz, bool locked) {
  Preset(EPreset::XZInverse, cx, cy, cz, locked);
}
void CViewArcBall::PresetYZInverse(double cx, double cy, double cz, bool locked) {
  Preset(EPreset::YZInverse, cx, cy, cz, locked);
}
void CViewArcBall::PresetFree(double cx, double cy, double cz) { Preset(EPreset::Free, cx, cy, cz, false); }
