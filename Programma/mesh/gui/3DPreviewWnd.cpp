// The 3D preview window: camera, projection, presets, measuring and full screen over the scene drawing.
#include "mesh/gui/3DPreviewWnd.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QEnterEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions_2_1>
#include <QOpenGLVersionFunctionsFactory>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>

#include "mesh/Scene3D.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "shell/Globals.h"

using platform::CMatrix4;
using platform::CVec3;

namespace {

// The orthographic height kept over the program run for a model behind the camera.
std::optional<int> g_orthographicHeight;

unsigned ButtonsOf(Qt::MouseButtons buttons) {
  // Buttons other than these three are dropped.
  unsigned out = 0;
  if (buttons & Qt::LeftButton) out |= kMkLButton;
  if (buttons & Qt::RightButton) out |= kMkRButton;
  if (buttons & Qt::MiddleButton) out |= kMkMButton;
  return out;
}

std::string Format(const char* format, double a, double b) {
  char text[128];
  // snprintf cuts a text that is too long for the buffer and still ends it with a zero, so extreme
  // coordinates give a shortened title.
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

std::string Format(const char* format, double a, double b, double c) {
  char text[160];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

}  // namespace

C3DPreviewWnd::C3DPreviewWnd(CScene3D* scene, QWidget* parent) : QOpenGLWidget(parent), scene(scene) {
  // Without tracking, Qt reports moves just while a button is held, and the coordinates in the
  // title have to follow the free pointer.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
}

C3DPreviewWnd::~C3DPreviewWnd() {
  // The scene is released here because the base class destroys the context afterwards. The scene
  // object itself must still exist at this point.
  if (!g_bDisable3D) ReleaseScene();
  // The context outlives this part of the window.
  if (QOpenGLContext* c = context()) disconnect(c, nullptr, this, nullptr);
}

// Answers 1 when 3D is switched off, 0 when it can be used and -1 when it cannot. The test runs in
// a temporary context on an offscreen surface, so it needs no window.
long C3DPreviewWnd::Init3D() {
  if (g_bDisable3D) return 1;
  QOpenGLContext context;
  QOffscreenSurface surface;
  surface.create();
  if (!context.create() || !context.makeCurrent(&surface)) return -1;
  // Drawing uses fixed-function calls such as glLightfv and glMatrixMode, so a context that cannot
  // supply the 2.1 functions counts as a failure.
  const bool fixedFunctions = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(&context) != nullptr;
  context.doneCurrent();
  return fixedFunctions ? 0 : -1;
}

// A size of at least 1 keeps the aspect ratio from dividing by zero while the widget has no area.
int C3DPreviewWnd::BackBufferWidth() const { return std::max(1, width()); }
int C3DPreviewWnd::BackBufferHeight() const { return std::max(1, height()); }

long C3DPreviewWnd::InitScene() {
  if (g_bDisable3D) return 0;
  arcBall.SetRightHanded(rightHanded);
  arcBall.Reset();
  arcBall.SetWindow(BackBufferWidth(), BackBufferHeight(), 1.0f);
  arcBall.SetTurntable(turntable);
  world = view = CMatrix4{};
  // The camera stands off by twice the largest extent: a model of 100 x 50 x 20 puts the eye at z
  // = 200, looking at the origin.
  cameraDistance =
      2 * std::max({scene->maxX - scene->minX, scene->maxY - scene->minY, scene->maxZ - scene->minZ});
  eye = {0, 0, cameraDistance};
  lookAt = {0, 0, 0};
  up = {0, -1, 0};
  view = platform::MatrixLookAtLH(eye, lookAt, up);
  // Negating this row mirrors the world's z axis in the view. A point at height z then lies at
  // depth distance + z instead of distance - z, which ComputeProjection takes into account.
  if (rightHanded)
    for (float& v : view.m[2]) v = -v;
  m_device.viewMatrix = view;
  return 0;
}

long C3DPreviewWnd::RestoreDevice() {
  if (g_bDisable3D) return 0;
  platform::WaitCursor wait;
  const bool lost = m_deviceLost;
  if (lost) InitScene();
  if (m_initialised) {
    // The context is made current and released again just when it was not current on entry. During
    // initializeGL it already is, and releasing it there would take it away from Qt.
    const bool current = QOpenGLContext::currentContext() == context();
    if (!current) makeCurrent();
    m_device.RestoreDeviceObjects(*m_gl, *scene);
    scene->SetAlpha(scene->alpha);
    if (!current) doneCurrent();
    m_restorePending = false;
  } else {
    // Without a context nothing can be made yet; initializeGL carries the request out later.
    m_restorePending = true;
  }
  // This projection is a starting value with fixed planes; ComputeProjection replaces it before a
  // frame is drawn.
  const float aspect = static_cast<float>(BackBufferWidth()) / BackBufferHeight();
  projection = orthographic
                   ? platform::MatrixOrthoLH(static_cast<float>(BackBufferWidth()),
                                             static_cast<float>(BackBufferHeight()), 2, 10000)
                   : platform::MatrixPerspectiveFovLH(std::numbers::pi_v<float> / 4, aspect, 2, 10000);
  // After a loss the view goes back to the free preset. The flag is cleared only with a working
  // context, so otherwise the loss stays pending.
  if (lost && m_initialised) {
    m_deviceLost = false;
    SetViewFree();
  }
  return 0;
}

long C3DPreviewWnd::FrameMove() {
  if (g_bDisable3D) return 0;
  const float cx = scene->centreX, cy = scene->centreY, cz = scene->centreZ;
  // The left factor acts first: the model's centre is moved to the origin, the rotation is
  // applied, and the centre is moved back before the arcball's own shift. A centre at (10, 0, 0)
  // thus stays in place while the model turns around it.
  CMatrix4 m = platform::MatrixTranslation(lookAt.x, lookAt.y, lookAt.z);
  m = platform::MatrixMultiply(m, platform::MatrixTranslation(-cx, -cy, -cz));
  m = platform::MatrixMultiply(m, arcBall.rotation);
  m = platform::MatrixMultiply(m, platform::MatrixTranslation(cx, cy, cz));
  world = platform::MatrixMultiply(m, arcBall.translation);
  m_device.worldMatrix = world;
  m_device.projectionMatrix = projection;
  m_device.viewMatrix = view;
  return 0;
}

void C3DPreviewWnd::ComputeProjection() {
  const float dist =
      std::sqrt((eye.x - lookAt.x) * (eye.x - lookAt.x) + (eye.y - lookAt.y) * (eye.y - lookAt.y) +
                (eye.z - lookAt.z) * (eye.z - lookAt.z));
  // This is the z shift of the world matrix, so FrameMove has to run first. The clipping planes
  // scale with k: at distance 200 and no shift they lie at 5 and 1000, and their ratio stays 200
  // at any zoom, which keeps the depth resolution steady.
  const float zt = world.m[3][2];
  const float k = std::fabs(zt) + dist;
  const float aspect = static_cast<float>(BackBufferWidth()) / BackBufferHeight();
  if (!orthographic) {
    projection = platform::MatrixPerspectiveFovLH(std::numbers::pi_v<float> / 4, aspect, k * 0.025f, k * 5);
  } else {
    // The sign follows the mirrored z axis of the right-handed view set up in InitScene.
    const float depth = rightHanded ? zt + dist : dist - zt;
    // The first fallback height is the mean of the three extents, cut to a whole number: 100, 50
    // and 20 give 56.
    if (!g_orthographicHeight)
      g_orthographicHeight = static_cast<int>(
          ((scene->maxX - scene->minX) + (scene->maxY - scene->minY) + (scene->maxZ - scene->minZ)) / 3);
    float h = static_cast<float>(*g_orthographicHeight);
    // With the model in front of the camera the visible height equals the depth, so moving closer
    // enlarges the picture although the projection is parallel. Otherwise the last stored height
    // is used, and that value is shared by the windows of the program.
    if (depth > 0) {
      g_orthographicHeight = static_cast<int>(depth);
      h = depth;
    }
    projection = platform::MatrixOrthoLH(h * aspect, h, k * 0.001f, k * 10);
  }
  m_device.projectionMatrix = projection;
}

long C3DPreviewWnd::ReleaseScene() {
  if (g_bDisable3D) return 1;
  // Textures are freed in their own context.
  if (m_initialised) makeCurrent();
  m_device.InvalidateDeviceObjects(*scene);
  if (m_initialised) doneCurrent();
  return 0;
}

void C3DPreviewWnd::RenderFrame() {
  if (g_bDisable3D) return;
  // FrameMove comes before ComputeProjection, which reads the new world matrix. Both run for a
  // hidden window too, so the matrices stay current.
  FrameMove();
  ComputeProjection();
  // repaint draws at once, so it is held back while a GL callback is running; otherwise painting
  // would be entered from inside the set-up.
  if (isVisible() && !m_inGlCallback) repaint();
}

bool C3DPreviewWnd::IsReady() const { return !g_bDisable3D && m_initialised && isVisible(); }

void C3DPreviewWnd::initializeGL() {
  m_gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(context());
  m_initialised = m_gl != nullptr && m_gl->initializeOpenGLFunctions();
  if (!m_initialised) return;
  // This function runs again for a new context, and the unique connection keeps the slot from
  // being attached twice to the same one.
  connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &C3DPreviewWnd::ContextAboutToBeDestroyed,
          Qt::UniqueConnection);
  if (g_bDisable3D) return;
  // A context made again after a loss restores the scene as after a device reset; objects asked for
  // before the first context existed are made now.
  if (m_deviceLost) {
    // RestoreDevice ends in SetViewFree, which asks for a frame; the flag turns that request into
    // a mere update of the matrices.
    m_inGlCallback = true;
    RestoreDevice();
    m_inGlCallback = false;
  } else if (m_restorePending) {
    // Here just the device objects are made. Camera and arcball keep their state, unlike after a
    // loss, where InitScene resets them.
    m_restorePending = false;
    m_device.RestoreDeviceObjects(*m_gl, *scene);
    scene->SetAlpha(scene->alpha);
  }
}

void C3DPreviewWnd::ContextAboutToBeDestroyed() {
  if (!m_initialised) return;
  // The signal arrives while the context still works, so this is the last chance to free what
  // belongs to it. The flags set below make the next initializeGL rebuild the scene.
  makeCurrent();
  m_device.InvalidateDeviceObjects(*scene);
  doneCurrent();
  m_initialised = false;
  m_deviceLost = true;
  m_restorePending = true;
}

// Nothing to do on a resize: paintGL sets the viewport and the projection from the current size
// each time.
void C3DPreviewWnd::resizeGL(int, int) {}

void C3DPreviewWnd::paintGL() {
  if (g_bDisable3D || !m_initialised) return;
  QOpenGLFunctions_2_1& gl = *m_gl;
  // Qt also calls paintGL by itself, for instance when the window is uncovered, so the matrices
  // are brought up to date here as well.
  FrameMove();
  ComputeProjection();
  const qreal ratio = devicePixelRatioF();
  // OpenGL counts device pixels: a widget 400 wide on a screen with ratio 1.5 needs a viewport of
  // 600. The viewport given to the device below stays in widget units.
  gl.glViewport(0, 0, static_cast<GLsizei>(width() * ratio), static_cast<GLsizei>(height() * ratio));
  gl.glClearColor(((backgroundColour >> 16) & 0xFF) / 255.0f, ((backgroundColour >> 8) & 0xFF) / 255.0f,
                  (backgroundColour & 0xFF) / 255.0f, 1.0f);
  gl.glClearDepth(1.0);
  // glClear obeys the colour mask, so alpha has to be writable here to be cleared to 1.
  gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The frame buffer is opaque like the scene's back buffer: the alpha of what is drawn only blends.
  gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
  gl.glPolygonMode(GL_FRONT_AND_BACK, wireframe ? GL_LINE : GL_FILL);
  gl.glEnable(GL_DEPTH_TEST);
  gl.glDepthFunc(GL_LEQUAL);
  gl.glDepthMask(GL_TRUE);
  gl.glShadeModel(GL_SMOOTH);
  gl.glDisable(GL_BLEND);
  gl.glDisable(GL_CULL_FACE);
  // Light 0 is directional, set in world space: OpenGL takes the direction towards the light.
  const float a = ((ambientColour >> 16) & 0xFF) / 255.0f;
  const float ambient[4] = {a, ((ambientColour >> 8) & 0xFF) / 255.0f, (ambientColour & 0xFF) / 255.0f, 1};
  gl.glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  gl.glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
  gl.glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
  gl.glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
  const CVec3 travel = platform::Vec3Normalize({-3, 3, rightHanded ? 3.0f : -3.0f});
  const float towards[4] = {-travel.x, -travel.y, -travel.z, 0};
  const float white[4] = {1, 1, 1, 1}, black[4] = {0, 0, 0, 1};
  gl.glMatrixMode(GL_MODELVIEW);
  // A light's position is transformed by the modelview matrix in force when it is set. With just
  // the view loaded, the light stays fixed in the world; with the world matrix included it would
  // turn with the model.
  gl.glLoadMatrixf(&view.m[0][0]);
  gl.glLightfv(GL_LIGHT0, GL_POSITION, towards);
  gl.glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
  gl.glLightfv(GL_LIGHT0, GL_SPECULAR, white);
  gl.glLightfv(GL_LIGHT0, GL_AMBIENT, black);
  gl.glLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, 1);
  gl.glLightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, 0);
  gl.glLightf(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, 0);
  gl.glEnable(GL_LIGHT0);
  gl.glEnable(GL_LIGHTING);
  const platform::CViewport viewport{0, 0, width(), height(), 0, 1};
  m_device.Render(gl, *scene, viewport);
  // QPainter draws through the same context, so the scene's states are undone before it starts.
  // Left in line mode, for example, filled shapes would come out as outlines.
  gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  gl.glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  gl.glDisable(GL_LIGHTING);
  gl.glDisable(GL_CULL_FACE);
  gl.glDisable(GL_DEPTH_TEST);
  gl.glMatrixMode(GL_PROJECTION);
  gl.glLoadIdentity();
  gl.glMatrixMode(GL_MODELVIEW);
  gl.glLoadIdentity();
  // The label font is made once per context; a painter that cannot start is reported once per run.
  QPainter painter(this);
  if (!painter.isActive()) {
    if (TakeLabelFontNotice()) platform::MessageBox(platform::LoadString("LABEL_FONT_FAILED"));
    return;
  }
  // The font is made at the first paint that gets here and then kept for the rest of the run. Its
  // size is in pixels, so it does not follow the screen's font resolution.
  static const QFont font = [] {
    QFont f(QStringLiteral("Verdana"));
    f.setPixelSize(12);
    return f;
  }();
  painter.setFont(font);
  m_device.DrawLabels(painter, *scene, viewport);
}

void C3DPreviewWnd::AfterPreset() {
  // The coordinates and the measuring anchor belong to the plane shown before, so both are dropped
  // with every change of preset.
  scene->title.clear();
  measuring = false;
  RenderFrame();
}

void C3DPreviewWnd::SetViewXY(bool lock) {
  if (g_bDisable3D) return;
  // The number tells OnMouseMeasure which two coordinates to show: 1 and 4 stand for x and y, 2
  // and 5 for x and z, 3 and 6 for y and z. The inverse view of a plane is its number plus 3.
  planView = 1;
  arcBall.PresetXY(scene->centreX, scene->centreY, scene->centreZ, lock);
  AfterPreset();
}

void C3DPreviewWnd::SetViewXZ(bool lock) {
  if (g_bDisable3D) return;
  planView = 2;
  arcBall.PresetXZ(scene->centreX, scene->centreY, scene->centreZ, lock);
  AfterPreset();
}

void C3DPreviewWnd::SetViewYZ(bool lock) {
  if (g_bDisable3D) return;
  planView = 3;
  arcBall.PresetYZ(scene->centreX, scene->centreY, scene->centreZ, lock);
  AfterPreset();
}

void C3DPreviewWnd::SetViewXYInverse(bool lock) {
  if (g_bDisable3D) return;
  planView = 4;
  arcBall.PresetXYInverse(scene->centreX, scene->centreY, scene->centreZ, lock);
  AfterPreset();
}

void C3DPreviewWnd::SetViewXZInverse(bool lock) {
  if (g_bDisable3D) return;
  planView = 5;
  arcBall.PresetXZInverse(scene->centreX, scene->centreY, scene->centreZ, lock);
  AfterPreset();
}

void C3DPreviewWnd::SetViewYZInverse(bool lock) {
  if (g_bDisable3D) return;
  planView = 6;
  arcBall.PresetYZInverse(scene->centreX, scene->centreY, scene->centreZ, lock);
  AfterPreset();
}

void C3DPreviewWnd::SetViewFree() {
  if (g_bDisable3D) return;
  // With 0 no plane faces the viewer, so OnMouseMeasure writes no coordinates.
  planView = 0;
  arcBall.PresetFree(scene->centreX, scene->centreY, scene->centreZ);
  AfterPreset();
}

void C3DPreviewWnd::SetTurntable(bool on) {
  // The window keeps its own copy because InitScene hands the setting to the arcball again after
  // resetting it.
  turntable = on;
  arcBall.SetTurntable(on);
}

CArcBallFrame C3DPreviewWnd::Frame() const {
  if (const QWidget* parent = parentWidget())
    return {x(), y(), x() + width(), y() + height(), parent->width(), parent->height()};
  return {0, 0, width(), height(), width(), height()};
}

int C3DPreviewWnd::OnMouseMeasure(const CMouseEvent& e) {
  if (g_bDisable3D) return 0;
  const CArcBallFrame frame = Frame();
  if (e.message == kMsgSetCursor) {
    if (e.x >= frame.left && e.y >= frame.top && e.x < frame.right && e.y < frame.bottom)
      SetFocusUnlessEdit();
    return 0;
  }
  if (e.message >= kMsgMouseMove && e.message <= kMsgMouseWheel) {
    const platform::CViewport viewport{0, 0, BackBufferWidth(), BackBufferHeight(), 0, 1};
    // A mouse position has no depth, so the model's origin is projected to borrow its depth. The
    // cursor is then turned back into model coordinates on the plane through the origin parallel
    // to the screen, using the matrices of the latest frame.
    const CVec3 p0 = platform::Vec3Project({0, 0, 0}, viewport, projection, view, world);
    const CVec3 p = platform::Vec3Unproject(
        {static_cast<float>(e.x - frame.left), static_cast<float>(e.y - frame.top), p0.z}, viewport,
        projection, view, world);
    if (e.message == kMsgMouseMove) {
      // Distances are measured from the anchor in the plane shown: from (10, 0) to (13, 4) in the
      // x-y view the title gives dx 3, dy 4 and Dist 5.
      const double dx = p.x - anchor[0], dy = p.y - anchor[1], dz = p.z - anchor[2];
      switch (planView) {
        case 1:
        case 4:
          scene->title = Format("x: %.2lfmm - y: %.2lfmm", p.x, p.y);
          if (measuring)
            scene->title += Format(" - Dist: %.2lfmm dx: %.2lfmm - dy: %.2lfmm", std::hypot(dx, dy), dx, dy);
          break;
        case 2:
        case 5:
          scene->title = Format("x: %.2lfmm - z: %.2lfmm", p.x, p.z);
          if (measuring)
            scene->title += Format(" - Dist: %.2lfmm dx: %.2lfmm - dz: %.2lfmm", std::hypot(dx, dz), dx, dz);
          break;
        case 3:
        case 6:
          scene->title = Format("y: %.2lfmm - z: %.2lfmm", p.y, p.z);
          if (measuring)
            scene->title += Format(" - Dist: %.2lfmm dy: %.2lfmm - dz: %.2lfmm", std::hypot(dy, dz), dy, dz);
          break;
        default:
          break;
      }
      // The anchor follows the pointer until measuring starts and then stays, so the last position
      // before the button's release is the starting point.
      if (!measuring) anchor[0] = p.x, anchor[1] = p.y, anchor[2] = p.z;
    } else if (e.message == kMsgLButtonDown) {
      SetFocusUnlessEdit();
    } else if (e.message == kMsgLButtonUp) {
      // Releasing the left button starts measuring and the next release ends it.
      measuring = !measuring;
    }
  }
  // The arcball gets the message whether or not it was used for measuring; a result other than 0
  // makes DispatchMouse draw a new frame.
  return arcBall.HandleMouseMessages(e, frame);
}

void C3DPreviewWnd::DispatchMouse(unsigned message, const QPointF& position, Qt::MouseButtons buttons,
                                  int wheelDelta) {
  // An unset acceptsMouse lets every message through.
  if (!IsReady() || (acceptsMouse && !acceptsMouse())) return;
  const QPoint at = position.toPoint() + (parentWidget() ? pos() : QPoint());
  if (OnMouseMeasure({message, at.x(), at.y(), ButtonsOf(buttons), wheelDelta})) RenderFrame();
}

void C3DPreviewWnd::mousePressEvent(QMouseEvent* e) {
  // Any button that is neither left nor right is reported as the middle one.
  const unsigned message = e->button() == Qt::LeftButton    ? kMsgLButtonDown
                           : e->button() == Qt::RightButton ? kMsgRButtonDown
                                                            : kMsgMButtonDown;
  DispatchMouse(message, e->position(), e->buttons());
}

void C3DPreviewWnd::mouseReleaseEvent(QMouseEvent* e) {
  const unsigned message = e->button() == Qt::LeftButton    ? kMsgLButtonUp
                           : e->button() == Qt::RightButton ? kMsgRButtonUp
                                                            : kMsgMButtonUp;
  DispatchMouse(message, e->position(), e->buttons());
}

void C3DPreviewWnd::mouseDoubleClickEvent(QMouseEvent* e) {
  // Qt sends this event in place of the second press, but both releases still arrive. A left
  // double click therefore switches measuring twice and leaves it as it was.
  const unsigned message = e->button() == Qt::LeftButton    ? kMsgLButtonDblClk
                           : e->button() == Qt::RightButton ? kMsgRButtonDblClk
                                                            : kMsgMButtonDblClk;
  DispatchMouse(message, e->position(), e->buttons());
}

void C3DPreviewWnd::mouseMoveEvent(QMouseEvent* e) {
  DispatchMouse(kMsgMouseMove, e->position(), e->buttons());
}

void C3DPreviewWnd::wheelEvent(QWheelEvent* e) {
  DispatchMouse(kMsgMouseWheel, e->position(), e->buttons(), e->angleDelta().y());
}

void C3DPreviewWnd::enterEvent(QEnterEvent* e) {
  if (!IsReady()) return;
  const QPoint at = e->position().toPoint() + (parentWidget() ? pos() : QPoint());
  // Entering the widget stands in for the cursor message, which takes the focus and never reaches
  // the arcball.
  OnMouseMeasure({kMsgSetCursor, at.x(), at.y(), 0, 0});
}

void C3DPreviewWnd::SetFocusUnlessEdit() {
  QWidget* focus = QApplication::focusWidget();
  // Someone typing in a text or number field keeps the focus when the pointer crosses the preview.
  if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QAbstractSpinBox*>(focus)) return;
  setFocus(Qt::MouseFocusReason);
}

void C3DPreviewWnd::OnSize(int cx, int cy) {
  if (g_bDisable3D || (cx == lastWidth && cy == lastHeight)) return;
  ResizeDevice();
  lastWidth = cx;
  lastHeight = cy;
}

// The frame buffer follows the widget's size by itself; world, projection and arcball stay as they are.
void C3DPreviewWnd::ResizeDevice() {}

void C3DPreviewWnd::EnterFullScreen(bool removeCaption, bool removeFrame) {
  // window() would give the widget itself when it has no parent, so that case is ruled out first.
  // The test on fullScreen keeps a second call from overwriting the saved rectangles with the
  // full-screen ones.
  QWidget* parent = parentWidget() ? window() : nullptr;
  if (!parent || fullScreen) return;
  m_removedCaption = removeCaption;
  m_removedFrame = removeFrame;
  m_savedParentRect = parent->geometry();
  m_savedRect = geometry();
  const QRect screen = parent->screen() ? parent->screen()->geometry() : QRect(0, 0, 1024, 768);
  fullScreen = true;
  if (removeCaption || removeFrame) {
    // Changing a window flag hides the window in Qt, so it has to be shown again, here and on the
    // way back.
    parent->setWindowFlag(Qt::FramelessWindowHint, true);
    parent->show();
  }
  parent->setGeometry(screen);
  setGeometry(0, 0, screen.width(), screen.height());
  for (QWidget* child : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (child != this && child->isVisible()) {
      // Just the children hidden here are marked. One that was already hidden gets no mark and so
      // stays hidden when full screen ends.
      child->setProperty("qmHiddenByFullScreen", true);
      child->hide();
    }
  ResizeDevice();
  RenderFrame();
}

bool C3DPreviewWnd::HandleFullScreenKey(unsigned message, int key) {
  // False leaves the key to the caller; true means that Escape was used up to end full screen.
  if (message != kMsgKeyDown || key != kVkEscape || !fullScreen) return false;
  QWidget* parent = window();
  if (m_removedCaption || m_removedFrame) {
    parent->setWindowFlag(Qt::FramelessWindowHint, false);
    parent->show();
  }
  parent->setGeometry(m_savedParentRect);
  setGeometry(m_savedRect);
  fullScreen = false;
  RenderFrame();
  for (QWidget* child : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (child->property("qmHiddenByFullScreen").toBool()) {
      // Setting an invalid QVariant removes the mark, so the next full screen starts without old
      // ones.
      child->setProperty("qmHiddenByFullScreen", QVariant());
      child->show();
    }
  return true;
}
