// The CAM view's window and its command-line pane: Qt events bound to CViewCam and
// CViewCam_EditPanel.
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QToolTip>
#include <algorithm>

#include "cad/view/ViewClickState.h"
#include "cam/document/DocCamData.h"
#include "cam/view/CamContextMenu.h"
#include "cam/view/ChildFrameCam.h"
#include "drawing/model/RenderContext.h"
#include "shell/Globals.h"

namespace {

// Carries Qt events to a CViewCam and the view's requests back to Qt. The window's constructor
// fills the view's callbacks for repainting, mouse capture, pointer moves, menus and tips;
// InitialUpdate has to follow, as it sizes the view and starts the timers. Mouse and wheel
// handlers copy held buttons or modifiers into m_Keys before calling the view. Painting goes
// through an image that the view supplies and the window copies. The command-line pane passes its
// commands to the view given to SetView.
constexpr int kTimer1Ms = 100;
constexpr int kTimer2Ms = 250;

}  // namespace

// ---- Command-line pane

CViewCamPanelWnd::CViewCamPanelWnd(QWidget* parent) : CEditPanelWnd(parent) {
  setObjectName("CommandLineCam");
  BindPanel(m_Panel, CViewCam_EditPanel::TextColor(), CViewCam_EditPanel::BackgroundColor());
  m_Panel.OnInitialUpdate();
}

// The old command handler is dropped first, so a null view leaves the pane with none. The new
// handler keeps a plain pointer, so the view has to outlive it or be replaced here.
void CViewCamPanelWnd::SetView(CViewCam* view) {
  m_Panel.SetView(view);
  m_fnViewCommand = nullptr;
  if (!view) return;
  view->SetEditPanel(&m_Panel);
  m_fnViewCommand = [view](unsigned command) { view->OnCommand(command); };
}

// Left and Up are accepted without effect, so they do not reach the base pane's handling, where
// they could move the caret back.
void CViewCamPanelWnd::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Up) {
    event->accept();
    return;
  }
  CEditPanelWnd::keyPressEvent(event);
}

// ---- View window

CViewCamWnd::CViewCamWnd(std::unique_ptr<CViewCam> view, QWidget* parent)
    : QAbstractScrollArea(parent), m_pView(std::move(view)) {
  setObjectName("CamView");
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, Qt reports moves just while a button is held, and the view would not see the
  // free pointer.
  viewport()->setMouseTracking(true);
  m_pView->m_fnRepaint = [this](bool) { viewport()->update(); };
  m_pView->m_nDoubleClickMs =
      static_cast<uint32_t>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
  m_pView->m_FrameHooks.m_fnSetCapture = [this](bool on) {
    // Qt lets a visible widget alone grab the mouse, so the request is dropped while the viewport
    // is hidden.
    if (!viewport()->isVisible()) return;
    on ? viewport()->grabMouse() : viewport()->releaseMouse();
  };
  m_pView->m_FrameHooks.m_fnWarpPointer = [this](int x, int y) {
    if (viewport()->isVisible()) QCursor::setPos(viewport()->mapToGlobal(QPoint(x, y)));
  };
  m_pView->m_fnTrackContextMenu = [this](const std::vector<CViewCam::SMenuItem>& items, int x, int y) {
    return TrackCamContextMenu(viewport(), items, x, y);
  };
  m_pView->m_fnShowTip = [this](const std::string& text, int x, int y) {
    if (text.empty())
      QToolTip::hideText();
    else
      QToolTip::showText(viewport()->mapToGlobal(QPoint(x, y)), QString::fromStdString(text), viewport());
  };
  connect(&m_Timer1, &QTimer::timeout, this, [this] { m_pView->OnTimer(CViewport::kTimer1); });
  connect(&m_Timer2, &QTimer::timeout, this, [this] { m_pView->OnTimer(CViewport::kTimer2); });
}

// The timers stop before OnDestroy, so no tick reaches a view that is being torn down.
CViewCamWnd::~CViewCamWnd() {
  m_Timer1.stop();
  m_Timer2.stop();
  m_pView->OnDestroy();
}

void CViewCamWnd::InitialUpdate() {
  m_pView->SetClientSize(viewport()->width(), viewport()->height());
  m_pView->OnInitialUpdate();
  // A timer starts if the view holds a nonzero id for it after its own initial update, hence the
  // order.
  if (m_pView->m_Viewport.m_nTimer1) m_Timer1.start(kTimer1Ms);
  if (m_pView->m_Viewport.m_nTimer2) m_Timer2.start(kTimer2Ms);
}

void CViewCamWnd::paintEvent(QPaintEvent*) {
  CViewCam& v = *m_pView;
  v.OnPaint();
  QPainter painter(viewport());
  // Source mode replaces the viewport's pixels with the image's, alpha included, instead of
  // blending.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(0, 0, v.GetWindowImage());
}

void CViewCamWnd::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  m_pView->SetClientSize(viewport()->width(), viewport()->height());
}

void CViewCamWnd::mouseMoveEvent(QMouseEvent* event) {
  // The machine reads the keys and buttons held during the move.
  SKeyState& keys = m_pView->m_Keys;
  keys.shift = event->modifiers() & Qt::ShiftModifier;
  keys.ctrl = event->modifiers() & Qt::ControlModifier;
  keys.lbutton = event->buttons() & Qt::LeftButton;
  keys.mbutton = event->buttons() & Qt::MiddleButton;
  const QPoint p = event->position().toPoint();
  m_pView->OnMouseMove(p.x(), p.y());
}

namespace {

// The keys and buttons of a mouse event as the view's flags.
unsigned MouseFlags(const QMouseEvent& event) {
  // buttons() holds the state after the event, so a release lacks its own button: letting go of
  // the left button with Shift held gives MK_SHIFT alone.
  unsigned flags = 0;
  if (event.buttons() & Qt::LeftButton) flags |= MK_LBUTTON;
  if (event.buttons() & Qt::RightButton) flags |= MK_RBUTTON;
  if (event.buttons() & Qt::MiddleButton) flags |= MK_MBUTTON;
  if (event.modifiers() & Qt::ShiftModifier) flags |= MK_SHIFT;
  if (event.modifiers() & Qt::ControlModifier) flags |= MK_CONTROL;
  return flags;
}

// The view's handlers of each button's press and release.
struct SButtonHandlers {
  Qt::MouseButton button;
  void (CViewCam::*down)(unsigned flags, int x, int y);
  void (CViewCam::*up)(unsigned flags, int x, int y);
};
constexpr SButtonHandlers kButtonHandlers[] = {
    {Qt::LeftButton, &CViewCam::OnLButtonDown, &CViewCam::OnLButtonUp},
    {Qt::MiddleButton, &CViewCam::OnMButtonDown, &CViewCam::OnMButtonUp},
    {Qt::RightButton, &CViewCam::OnRButtonDown, &CViewCam::OnRButtonUp},
};

// The buttons held into the view's keys, then the handler of the event's button.
void SendButton(CViewCam& view, const QMouseEvent& event, bool down) {
  const QPoint p = event.position().toPoint();
  view.m_Keys.lbutton = event.buttons() & Qt::LeftButton;
  view.m_Keys.mbutton = event.buttons() & Qt::MiddleButton;
  // The button that changed picks the row; a button without a row, such as a side button, updates
  // m_Keys and calls no handler.
  for (const SButtonHandlers& h : kButtonHandlers)
    if (event.button() == h.button) (view.*(down ? h.down : h.up))(MouseFlags(event), p.x(), p.y());
}

}  // namespace

// The view tells double clicks from the ticks itself: a platform double click is a press.
void CViewCamWnd::mousePressEvent(QMouseEvent* event) {
  SendButton(*m_pView, *event, true);
  event->accept();
}

void CViewCamWnd::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void CViewCamWnd::mouseReleaseEvent(QMouseEvent* event) {
  SendButton(*m_pView, *event, false);
  viewport()->update();
  event->accept();
}

void CViewCamWnd::wheelEvent(QWheelEvent* event) {
  const Qt::KeyboardModifiers m = event->modifiers();
  m_pView->m_Keys.shift = m & Qt::ShiftModifier;
  m_pView->m_Keys.ctrl = m & Qt::ControlModifier;
  const QPoint p = event->position().toPoint();
  // Qt gives the angle in eighths of a degree, so a common wheel notch arrives as 120 or -120.
  m_pView->OnMouseWheel(event->angleDelta().y(), p.x(), p.y());
  event->accept();
}

// The order matters: Enter, Escape and Backspace can also carry text, so they are matched before
// the last branch would send them as characters.
void CViewCamWnd::keyPressEvent(QKeyEvent* event) {
  static constexpr std::pair<int, int> kKeys[] = {{Qt::Key_PageUp, VK_PRIOR}, {Qt::Key_PageDown, VK_NEXT},
                                                  {Qt::Key_End, VK_END},      {Qt::Key_Home, VK_HOME},
                                                  {Qt::Key_Left, VK_LEFT},    {Qt::Key_Right, VK_RIGHT},
                                                  {Qt::Key_Up, VK_UP},        {Qt::Key_Down, VK_DOWN}};
  for (const auto& [qt, vk] : kKeys) {
    if (event->key() == qt) {
      m_pView->OnKeyDown(vk);
      return;
    }
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    m_pView->OnCommand(ID_ENTER);
  } else if (event->key() == Qt::Key_Escape) {
    m_pView->OnCommand(ID_ESCAPE);
  } else if (event->key() == Qt::Key_Backspace) {
    m_pView->OnChar('\b');
  } else if (!event->text().isEmpty()) {
    // The cast keeps upper Latin-1 characters positive: code 233 arrives as 233, not as -23 where
    // char is signed. Just the first character of the event's text is sent.
    m_pView->OnChar(static_cast<unsigned char>(event->text().toLatin1().at(0)));
  }
}
