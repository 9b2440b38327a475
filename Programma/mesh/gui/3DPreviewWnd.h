// C3DPreviewWnd: the OpenGL preview of a 3D scene: camera and light from the scene's bounds, the arcball,
// seven view presets, perspective or orthographic projection, wireframe, background, full screen and
// the coordinates and distances shown in the title of the plan views.
#pragma once

#include <QOpenGLWidget>
#include <QRect>
#include <functional>
#include <memory>

#include "mesh/gui/SceneDrawing.h"
#include "mesh/gui/ViewArcBall.h"
#include "platform/Math3D.h"

class CScene3D;
class QOpenGLFunctions_2_1;

// The key message and key that end the full-screen mode.
enum : unsigned { kMsgKeyDown = 0x100 };
enum : int { kVkEscape = 0x1B };

class C3DPreviewWnd : public QOpenGLWidget {
  Q_OBJECT

 public:
  explicit C3DPreviewWnd(CScene3D* scene, QWidget* parent = nullptr);
  ~C3DPreviewWnd() override;

  // 1 when 3D is disabled; 0 when the window can draw; negative when no OpenGL is available.
  long Init3D();
  long InitScene();
  long RestoreDevice();
  long FrameMove();
  // The projection of the frame (perspective or orthographic from the current world depth).
  void ComputeProjection();
  long ReleaseScene();
  // Renders one frame now when the window is shown; the matrices are updated in any case.
  void RenderFrame();
  // Device made and rendering possible.
  bool IsReady() const;

  void SetViewXY(bool lockRotation);
  void SetViewXZ(bool lockRotation);
  void SetViewYZ(bool lockRotation);
  void SetViewXYInverse(bool lockRotation);
  void SetViewXZInverse(bool lockRotation);
  void SetViewYZInverse(bool lockRotation);
  void SetViewFree();
  void SetTurntable(bool turntable);
  bool GetTurntable() const { return turntable; }
  void SetOrthographic(bool on) { orthographic = on; }
  bool IsOrthographic() const { return orthographic; }
  void SetRotationLocked(bool locked) { arcBall.SetRotationLocked(locked); }
  bool IsRotationLocked() const { return arcBall.IsRotationLocked(); }

  // A mouse message in the parent's client coordinates: title and measurement in the plan views,
  // then the arcball; nonzero when it was used.
  int OnMouseMeasure(const CMouseEvent& event);
  void EnterFullScreen(bool removeCaption, bool removeFrame);
  // Escape in full screen restores the owner; true when the key was used.
  bool HandleFullScreenKey(unsigned message, int key);
  bool IsFullScreen() const { return fullScreen; }
  void OnSize(int cx, int cy);
  void ResizeDevice();
  void SetFocusUnlessEdit();
  // The preview's rectangle in its parent and the parent's size, as the arcball reads them.
  CArcBallFrame Frame() const;

  CScene3D* scene;
  CViewArcBall arcBall;
  uint32_t ambientColour = 0x00FFFFFF;
  float cameraDistance = 0;
  platform::CVec3 eye, lookAt, up;
  platform::CMatrix4 world, view, projection;
  int planView = 0;
  bool measuring = false;
  double anchor[3] = {0, 0, 0};
  int lastWidth = -1, lastHeight = -1;
  bool turntable = true;
  bool orthographic = false;
  uint32_t backgroundColour = 0;
  bool wireframe = false;
  bool rightHanded = true;
  bool fullScreen = false;
  // Asked before a mouse message is used; the owner answers false while it is busy.
  std::function<bool()> acceptsMouse;

 protected:
  void initializeGL() override;
  void paintGL() override;
  void resizeGL(int w, int h) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void enterEvent(QEnterEvent* event) override;

 private:
  void AfterPreset();
  void DispatchMouse(unsigned message, const QPointF& position, Qt::MouseButtons buttons, int wheelDelta = 0);
  void ContextAboutToBeDestroyed();
  int BackBufferWidth() const;
  int BackBufferHeight() const;

  QOpenGLFunctions_2_1* m_gl = nullptr;
  CSceneDevice m_device;
  // The context was destroyed; device objects are to be made once a context exists.
  bool m_deviceLost = false;
  bool m_restorePending = false;
  // Inside initializeGL: frames are not rendered from there.
  bool m_inGlCallback = false;
  bool m_initialised = false;
  bool m_removedCaption = false, m_removedFrame = false;
  QRect m_savedParentRect, m_savedRect;
};
