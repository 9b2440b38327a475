// CViewArcBall: mouse drags on the 3D preview turned into the rotation and translation of its world
// transform (trackball or turntable, pan, dolly, seven view presets). Headless: it reads our own
// mouse records.
#pragma once

#include "platform/Math3D.h"

// Mouse messages of the preview, by their window-message numbers.
enum : unsigned {
  kMsgMouseMove = 0x200,
  kMsgLButtonDown = 0x201,
  kMsgLButtonUp = 0x202,
  kMsgLButtonDblClk = 0x203,
  kMsgRButtonDown = 0x204,
  kMsgRButtonUp = 0x205,
  kMsgRButtonDblClk = 0x206,
  kMsgMButtonDown = 0x207,
  kMsgMButtonUp = 0x208,
  kMsgMButtonDblClk = 0x209,
  kMsgMouseWheel = 0x20A,
  kMsgSetCursor = 0x20,
};
// Buttons held during a mouse message.
enum : unsigned { kMkLButton = 0x1, kMkRButton = 0x2, kMkMButton = 0x10 };

// One mouse message: position in the client coordinates of the preview's parent, held buttons, wheel turn
// (120 a notch).
struct CMouseEvent {
  unsigned message = kMsgMouseMove;
  int x = 0, y = 0;
  unsigned buttons = 0;
  int wheelDelta = 0;
};

// Where the preview lies: its rectangle in its parent's client coordinates and the parent's size.
struct CArcBallFrame {
  int left = 0, top = 0, right = 0, bottom = 0;
  int parentWidth = 0, parentHeight = 0;
};

class CViewArcBall {
 public:
  CViewArcBall();

  // Orientation and the four matrices back to their start; size, radius, handedness and turntable stay.
  void Reset();
  void SetWindow(int width, int height, float radius);
  void SetRightHanded(bool rightHanded) { m_bRightHanded = rightHanded; }
  void SetTurntable(bool turntable) { m_bTurntable = turntable; }
  bool GetTurntable() const { return m_bTurntable; }
  void SetRotationLocked(bool locked) { m_bRotationLocked = locked; }
  bool IsRotationLocked() const { return m_bRotationLocked; }

  // The point of the unit sphere under (x, y); outside the trackball circle the nearest point of its rim.
  platform::CVec3 ScreenToVector(int x, int y) const;
  // 1 when the message was used, 0 when not.
  int HandleMouseMessages(const CMouseEvent& event, const CArcBallFrame& frame);

  void PresetXY(double cx, double cy, double cz, bool locked);
  void PresetXZ(double cx, double cy, double cz, bool locked);
  void PresetYZ(double cx, double cy, double cz, bool locked);
  void PresetXYInverse(double cx, double cy, double cz, bool locked);
  void PresetXZInverse(double cx, double cy, double cz, bool locked);
  void PresetYZInverse(double cx, double cy, double cz, bool locked);
  void PresetFree(double cx, double cy, double cz);

  // The quaternion that turns direction a into direction b.
  static platform::CQuat AxisToAxis(const platform::CVec3& a, const platform::CVec3& b);

  int width = 0, height = 0;
  float radius = 1.0f;
  float translationRadius = 1.0f;
  platform::CQuat qDown, qNow;
  platform::CMatrix4 rotation, translation, rotationDelta, translationDelta;
  bool dragging = false;

 private:
  enum class EPreset { XY, XZ, YZ, XYInverse, XZInverse, YZInverse, Free };
  void Preset(EPreset preset, double cx, double cy, double cz, bool locked);

  bool m_bRightHanded = false;
  bool m_bRotationLocked = false;
  bool m_bTurntable = true;
  // Last mouse position and the down vector of the last left press, kept per arcball.
  int m_lastX = 0, m_lastY = 0;
  platform::CVec3 m_downVector;
};
