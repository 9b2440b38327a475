// The MDI tab bar, the client host and the client background.
#include "app/MdiTabBar.h"

#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QUrl>

#include <algorithm>

#include "app/QuorvelMoldApp.h"
#include "platform/FileLookup.h"
#include "platform/StringTable.h"
#include "ui/ShellLayout.h"

// Keeps a strip of tabs matched to the windows of a QMdiArea, lays the two out and paints the
// area's background. Choosing a tab activates its window; in the other direction, an activation, a
// title change or a destroyed window runs UpdateTabs, which asks the host for a new layout when
// the strip must appear or vanish. Create must come first, since it supplies the client that
// UpdateTabs reads. The background works separately as an event filter on the viewport, and its
// painting records the link rectangles that the mouse handling tests.
CMdiTabBar::CMdiTabBar(QWidget* parent) : QTabBar(parent) {
  setObjectName(QStringLiteral("MdiTabBar42"));
  setFocusPolicy(Qt::NoFocus);
  setDrawBase(false);
  setExpanding(false);
  setElideMode(Qt::ElideRight);
  connect(this, &QTabBar::currentChanged, this, [this](int index) {
    // UpdateTabs moves the current tab itself; without this guard such a move would activate a
    // window and start another update.
    if (m_bUpdating) return;
    if (QMdiSubWindow* child = GetTabChild(index)) m_pClient->setActiveSubWindow(child);
  });
}

void CMdiTabBar::Create(QMdiArea* client, int flags) {
  m_pClient = client;
  // Flags of 5, for example, give tabs at the top, no icons and a minimum of two tabs.
  m_bAtTop = (flags & TABS_AT_TOP) != 0;
  m_bIcons = (flags & TABS_ICONS) != 0;
  m_nMinTabs = (flags & TABS_MIN_TWO) ? 2 : 1;
  setShape(m_bAtTop ? QTabBar::RoundedNorth : QTabBar::RoundedSouth);
  connect(client, &QMdiArea::subWindowActivated, this, [this] { UpdateTabs(); });
  hide();
}

QMdiSubWindow* CMdiTabBar::GetTabChild(int index) const {
  // tabAt and currentIndex give -1 when there is no tab, which ends here as null. A window already
  // destroyed also yields null, through its QPointer.
  if (index < 0 || index >= static_cast<int>(m_children.size())) return nullptr;
  return m_children[index].data();
}

void CMdiTabBar::UpdateTabs() {
  if (!m_pClient) return;
  m_bUpdating = true;
  setUpdatesEnabled(false);
  QList<QMdiSubWindow*> list = m_pClient->subWindowList(QMdiArea::StackingOrder);
  std::reverse(list.begin(), list.end());  // topmost first
  QMdiSubWindow* active = m_pClient->activeSubWindow();
  // Runs backwards so that removing tab i leaves the indexes still to visit unchanged. Matched
  // windows are struck from the list, so what remains for the second loop has no tab yet.
  for (int i = count() - 1; i >= 0; --i) {
    QMdiSubWindow* child = m_children[i].data();
    if (child && list.contains(child)) {
      setTabText(i, child->windowTitle().left(256));
      if (m_bIcons) setTabIcon(i, child->windowIcon());
      if (child == active) setCurrentIndex(i);
      list.removeAll(child);
    } else {
      removeTab(i);
      // Must follow every removeTab, or later indexes would lead to the wrong window.
      m_children.erase(m_children.begin() + i);
    }
  }
  for (QMdiSubWindow* child : list) {
    const int i = addTab(m_bIcons ? child->windowIcon() : QIcon(), child->windowTitle().left(256));
    m_children.push_back(child);
    // Title changes and closing bring the tabs up to date.
    connect(child, &QWidget::windowTitleChanged, this, &CMdiTabBar::UpdateTabs, Qt::UniqueConnection);
    // Queued, so the update runs from the event loop after the window's destructor has finished,
    // not in the middle of it.
    connect(child, &QObject::destroyed, this, &CMdiTabBar::UpdateTabs,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    if (child == active) setCurrentIndex(i);
  }
  const bool shouldShow = count() >= m_nMinTabs;
  if (shouldShow != isVisible())
    if (auto* host = qobject_cast<CMdiClientHost*>(parentWidget())) host->RecalcLayout();
  setUpdatesEnabled(true);
  update();
  m_bUpdating = false;
}

void CMdiTabBar::mouseDoubleClickEvent(QMouseEvent* event) {
  if (QMdiSubWindow* child = GetTabChild(currentIndex())) child->showMaximized();
  QTabBar::mouseDoubleClickEvent(event);
}

void CMdiTabBar::contextMenuEvent(QContextMenuEvent* event) {
  const int index = tabAt(event->pos());
  QMdiSubWindow* child = GetTabChild(index);
  if (!child) return;
  setCurrentIndex(index);
  if (QMenu* menu = child->systemMenu()) {
    // Raises the menu by half its height, so it opens vertically centred on the pointer: a 200
    // pixel menu starts 100 pixels above it.
    const QPoint at = event->globalPos() - QPoint(0, menu->sizeHint().height() / 2);
    menu->exec(at);
  }
}

CMdiClientHost::CMdiClientHost(QMdiArea* client, CMdiTabBar* tabBar, QWidget* parent)
    : QWidget(parent), m_pClient(client), m_pTabBar(tabBar) {
  client->setParent(this);
  tabBar->setParent(this);
  // The tab bar sits at the bottom of the z-order, the client right after it.
  tabBar->lower();
}

CMdiClientHost::~CMdiClientHost() {
  // The client goes first: the tab bar must hear nothing from it while it is being destroyed.
  m_pClient->disconnect(m_pTabBar);
  // UpdateTabs connected each window's title and destroyed signals separately, so cutting the
  // client's own connections is not enough.
  for (QMdiSubWindow* child : m_pClient->subWindowList()) child->disconnect(m_pTabBar);
}

void CMdiClientHost::RecalcLayout() {
  // The placement decides visibility as well as geometry; the client gets its rectangle even when
  // the bar is hidden.
  const TabBarPlacement p = PlaceTabBar(rect(), m_pTabBar->count(), m_pTabBar->GetMinTabs(),
                                        m_pTabBar->HasIcons(), m_pTabBar->IsAtTop());
  m_pClient->setGeometry(p.client);
  if (p.visible) {
    m_pTabBar->setGeometry(p.bar);
    m_pTabBar->show();
    m_pTabBar->raise();
  } else {
    m_pTabBar->hide();
  }
}

void CMdiClientHost::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  RecalcLayout();
}

QFont BackgroundTitleFont(int clientWidth) {
  QFont font(QStringLiteral("Arial"));
  // Widths under 12 would divide to 0, which is not a valid pixel size.
  font.setPixelSize(std::max(1, clientWidth / 12));
  font.setWeight(QFont::Black);
  font.setItalic(true);
  const int wanted = clientWidth / 30;
  const int natural = QFontMetrics(font).averageCharWidth();
  // Stretch is a percentage of the natural width, measured above with weight and slant already
  // set. At width 1200 the wanted average is 40, so a natural 50 gives 80. Below width 30 the
  // wanted value is 0 and the font stays unstretched.
  if (natural > 0 && wanted > 0) font.setStretch(std::clamp(100 * wanted / natural, 1, 4000));
  return font;
}

CMdiClientBackground::CMdiClientBackground(QMdiArea* client, std::string installFolder)
    : QObject(client), m_pViewport(client->viewport()), m_strInstallFolder(std::move(installFolder)) {
  client->viewport()->installEventFilter(this);
  // Without tracking, moves arrive only while a button is held, and the hand cursor would not
  // follow the links.
  client->viewport()->setMouseTracking(true);
}

namespace {
// Draws text anchored at a point: right-aligned or centred, the point at the text's top.
void DrawAnchored(QPainter& p, const QPoint& at, const QString& text, Qt::Alignment align) {
  const QFontMetrics fm(p.font());
  const int w = fm.horizontalAdvance(text);
  // For a point at x 500 and text 120 wide, right alignment starts at 380 and centring at 440.
  // drawText expects the baseline, hence the added ascent.
  const int x = align == Qt::AlignRight ? at.x() - w : at.x() - w / 2;
  p.drawText(QPoint(x, at.y() + fm.ascent()), text);
}
}  // namespace

void CMdiClientBackground::Paint(QPainter& p, const QRect& client) {
  p.fillRect(client, QColor::fromRgb(kColour));
  // Loaded on first need and then kept. While no valid picture is held, each paint tries again and
  // the plain colour shows.
  if (!m_picture.IsValid() && !m_strInstallFolder.empty()) {
    const std::string path = platform::FindFileNoCase(m_strInstallFolder, "Sfondo.bmp");
    if (QFileInfo(QString::fromStdString(path)).isFile()) {
      platform::CImage picture;
      if (picture.Load(path, platform::IMAGE_FORMAT_BMP) && picture.IsValid()) m_picture = picture;
    }
  }
  if (m_picture.IsValid())
    m_picture.Draw(p, QRect(client.topLeft(), QSize(m_picture.GetWidth(), m_picture.GetHeight())));

  const BackgroundGeometry g = BackgroundLayout(client);
  const QString title = QStringLiteral("Quorvel Mold ") + QString::fromLatin1(CQuorvelMoldApp::kVersion);
  p.setFont(BackgroundTitleFont(client.width()));
  p.setPen(QColor(128, 112, 0));
  // The shadow goes first so that the bright title covers it where they overlap.
  DrawAnchored(p, g.titleShadow, title, Qt::AlignRight);
  p.setPen(QColor(255, 224, 0));
  DrawAnchored(p, g.title, title, Qt::AlignRight);

  QFont forum(QStringLiteral("Arial"));
  forum.setPixelSize(16);
  forum.setWeight(QFont::ExtraLight);
  p.setFont(forum);
  p.setPen(Qt::white);
  DrawAnchored(p, g.forumCaption, QString::fromStdString(platform::LoadString(61448)), Qt::AlignHCenter);
  p.setPen(QColor(255, 255, 0));
  DrawAnchored(p, g.forumAddress, QString::fromStdString(platform::LoadString(61447)), Qt::AlignHCenter);
  // Kept for hit testing; until the first paint both rectangles are empty and no point counts as a
  // link.
  m_rcForum = g.forumLink;
  m_rcWeb = g.webLink;

  QFont web(QStringLiteral("Arial"));
  web.setPixelSize(30);
  web.setWeight(QFont::Bold);
  p.setFont(web);
  const QString address = QString::fromStdString(platform::LoadString("BACKGROUND_WEB_ADDRESS"));
  p.setPen(QColor(128, 128, 0));
  DrawAnchored(p, g.webShadow, address, Qt::AlignRight);
  p.setPen(QColor(255, 255, 0));
  DrawAnchored(p, g.web, address, Qt::AlignRight);
}

bool CMdiClientBackground::IsOverLink(const QPoint& point) const {
  return m_rcWeb.contains(point) || m_rcForum.contains(point);
}

bool CMdiClientBackground::eventFilter(QObject* watched, QEvent* event) {
  // The viewport as watched, never through the client: it may be going already.
  QWidget* viewport = m_pViewport.data();
  if (!viewport || watched != viewport) return false;
  switch (event->type()) {
    case QEvent::Paint: {
      QPainter p(viewport);
      Paint(p, viewport->rect());
      // Consumes the event, so the viewport's normal painting does not run over this one.
      return true;
    }
    case QEvent::Resize:
      // Title size and anchors depend on the whole rectangle, so repainting just the newly exposed
      // strip would leave stale text.
      viewport->update();
      return false;
    case QEvent::MouseMove: {
      const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
      if (IsOverLink(pos))
        viewport->setCursor(Qt::PointingHandCursor);
      else
        viewport->unsetCursor();
      return false;
    }
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) return false;
      const QPoint pos = mouse->position().toPoint();
      std::string address;
      // The web link is tested first and wins if the rectangles overlap. Elsewhere the address
      // stays empty and nothing opens.
      if (m_rcWeb.contains(pos))
        address = platform::LoadString("BACKGROUND_WEB_ADDRESS");
      else if (m_rcForum.contains(pos))
        address = platform::LoadString(61447);
      if (!address.empty()) QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
      return false;
    }
    default:
      return false;
  }
}
