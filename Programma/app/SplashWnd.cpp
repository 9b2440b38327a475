// Splash window.
#include "app/SplashWnd.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include "platform/StringTable.h"

namespace {
// Off at the start, so EnableSplashScreen(true) has to come before ShowSplashScreen for a splash
// to appear.
bool g_bSplashEnabled = false;
// Set by the constructor and cleared on each way out, so null means that no splash is current,
// even if an old one still waits for its deletion.
CSplashWnd* g_pSplashWnd = nullptr;
// Borrowed and possibly null. It must be valid whenever a splash goes, because update() is then
// called on it.
QWidget* g_pSplashMainWnd = nullptr;
}  // namespace

void CSplashWnd::EnableSplashScreen(bool enable) { g_bSplashEnabled = enable; }

CSplashWnd* CSplashWnd::GetSplash() { return g_pSplashWnd; }

void CSplashWnd::SetMainWindow(QWidget* mainWnd) { g_pSplashMainWnd = mainWnd; }

void CSplashWnd::ShowSplashScreen(QWidget* parent) {
  if (!g_bSplashEnabled || g_pSplashWnd) return;
  auto* splash = new CSplashWnd(parent);
  // The constructor has already registered the splash, and deleting it clears g_pSplashWnd again,
  // so a failed Create leaves room for a later attempt.
  if (!splash->Create()) {
    delete splash;
    return;
  }
  splash->repaint();
  // Start-up runs before the event loop: let the window system map and show the splash now.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

CSplashWnd::CSplashWnd(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
  g_pSplashWnd = this;
}

CSplashWnd::~CSplashWnd() {
  // After HideSplashWindow the deletion is deferred, and a new splash may be registered before it
  // happens. The comparison keeps the old object from clearing the pointer to the new one.
  if (g_pSplashWnd == this) g_pSplashWnd = nullptr;
}

bool CSplashWnd::Create() {
  m_bitmap = LoadSplashBitmap();
  if (m_bitmap.isNull()) return false;
  setAttribute(Qt::WA_DeleteOnClose);
  // The window size is in logical pixels: a 960 x 600 pixmap with ratio 2 would give 480 x 300.
  setFixedSize(m_bitmap.size() / m_bitmap.devicePixelRatio());
  setCursor(Qt::ArrowCursor);
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen) move(screen->geometry().center() - rect().center());
  show();
  // The interval is in milliseconds. This is the only timer the class starts, so timerEvent does
  // not check the id.
  m_nTimer = startTimer(10000);
  return true;
}

void CSplashWnd::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(0, 0, m_bitmap);
}

void CSplashWnd::timerEvent(QTimerEvent*) { HideSplashWindow(); }

// This runs inside the splash's own timer event, so the object may not be deleted on the spot. It
// is unregistered and hidden now, and deleteLater destroys it once control is back in the event
// loop.
void CSplashWnd::HideSplashWindow() {
  if (m_nTimer) killTimer(m_nTimer);
  m_nTimer = 0;
  g_pSplashWnd = nullptr;
  hide();
  deleteLater();
  if (g_pSplashMainWnd) g_pSplashMainWnd->update();
}

// Unlike HideSplashWindow this deletes at once, so it must not be called from one of the splash's
// own event handlers.
void CSplashWnd::HideSplashScreen() {
  if (!g_pSplashWnd) return;
  CSplashWnd* splash = g_pSplashWnd;
  g_pSplashWnd = nullptr;
  delete splash;
  if (g_pSplashMainWnd) g_pSplashMainWnd->update();
}

void CSplashWnd::MakeTopmost() {
  if (!g_pSplashWnd) return;
  g_pSplashWnd->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  // Changing a window flag hides the widget in Qt, so it has to be shown again.
  g_pSplashWnd->show();
}

// True tells the caller that the event is used up, so the key press or click that closes the
// splash does nothing else. Before start-up is complete such events pass through and the splash
// stays.
bool CSplashWnd::PreTranslateAppMessage(const QEvent* event, bool startupComplete) {
  if (!g_pSplashWnd) return false;
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress:
      break;
    default:
      return false;
  }
  if (!startupComplete) return false;
  g_pSplashWnd->HideSplashWindow();
  return true;
}

QPixmap CSplashWnd::LoadSplashBitmap() {
  QPixmap pixmap(480, 300);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 300);
  sky.setColorAt(0.0, QColor(28, 64, 120));
  sky.setColorAt(1.0, QColor(150, 190, 230));
  p.fillRect(pixmap.rect(), sky);
  // A fuselage in side view and its mold outline.
  QPainterPath body;
  body.moveTo(60, 150);
  body.cubicTo(110, 105, 300, 105, 420, 140);
  body.lineTo(425, 150);
  body.cubicTo(300, 172, 110, 185, 60, 150);
  p.setPen(QPen(QColor(255, 255, 255, 200), 2, Qt::DashLine));
  p.setBrush(Qt::NoBrush);
  p.drawRect(40, 95, 400, 100);
  p.setPen(QPen(QColor(20, 20, 40), 2));
  p.setBrush(QColor(235, 235, 240));
  p.drawPath(body);
  QPainterPath fin;
  fin.moveTo(370, 128);
  fin.lineTo(405, 85);
  fin.lineTo(422, 85);
  fin.lineTo(415, 142);
  p.drawPath(fin);
  // Seven section lines, from x = 110 to 350. The integer divisions shorten them towards the tail:
  // the first runs from y = 122 to 170, the last from 132 to 158.
  for (int x = 110; x <= 350; x += 40) p.drawLine(x, 122 + (x - 110) / 24, x, 170 - (x - 110) / 20);
  p.setPen(Qt::white);
  QFont title("Sans", 26, QFont::Bold);
  p.setFont(title);
  p.drawText(QRect(0, 205, 480, 45), Qt::AlignCenter, QString::fromStdString(platform::LoadString(57344)));
  QFont small("Sans", 11);
  p.setFont(small);
  p.drawText(QRect(0, 250, 480, 30), Qt::AlignCenter, QStringLiteral("1.02"));
  // The painter is closed before the return, because a pixmap should not be copied or handed over
  // while it is being painted on.
  p.end();
  return pixmap;
}
