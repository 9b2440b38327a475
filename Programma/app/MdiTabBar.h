// The strip of tabs over the MDI children, and the painted background of the MDI client.
#pragma once

#include <QPointer>
#include <QTabBar>
#include <QWidget>

#include <memory>
#include <vector>

#include "platform/Image.h"

class QMdiArea;
class QMdiSubWindow;

// One tab per MDI child, shown from the minimum tab count on.
class CMdiTabBar : public QTabBar {
  Q_OBJECT

 public:
  // Creation flags.
  enum : int { TABS_AT_TOP = 1, TABS_ICONS = 2, TABS_MIN_TWO = 4 };

  explicit CMdiTabBar(QWidget* parent = nullptr);

  // Sets the options from the flags and watches the MDI client's children.
  void Create(QMdiArea* client, int flags);
  // Brings the tabs in line with the MDI children: texts, the active one selected, tabs of closed
  // children removed, new children appended.
  void UpdateTabs();
  // The child of a tab, null when none.
  QMdiSubWindow* GetTabChild(int index) const;
  int GetMinTabs() const { return m_nMinTabs; }
  bool IsAtTop() const { return m_bAtTop; }
  bool HasIcons() const { return m_bIcons; }

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QMdiArea* m_pClient = nullptr;
  std::vector<QPointer<QMdiSubWindow>> m_children;  // parallel to the tabs
  int m_nMinTabs = 1;
  bool m_bIcons = false;
  bool m_bAtTop = false;
  bool m_bUpdating = false;
};

// The frame's client area: the tab bar and the MDI client below (or above) it.
class CMdiClientHost : public QWidget {
  Q_OBJECT

 public:
  CMdiClientHost(QMdiArea* client, CMdiTabBar* tabBar, QWidget* parent = nullptr);
  ~CMdiClientHost() override;
  // Places the tab bar and the client as the tab count says.
  void RecalcLayout();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QMdiArea* m_pClient;
  CMdiTabBar* m_pTabBar;
};

// Paints the MDI client's background: the solid colour, "Sfondo.bmp" of the install folder, the
// program's title and the forum and web lines, the last two as links.
class CMdiClientBackground : public QObject {
  Q_OBJECT

 public:
  static constexpr QRgb kColour = 0xFF015881;  // RGB(1, 88, 129)

  CMdiClientBackground(QMdiArea* client, std::string installFolder);

  // Paints the whole background of a client rectangle; sets the link rectangles.
  void Paint(QPainter& painter, const QRect& client);
  const QRect& GetForumLink() const { return m_rcForum; }
  const QRect& GetWebLink() const { return m_rcWeb; }
  bool HasPicture() const { return m_picture.IsValid(); }
  // Whether the point is over a link (the hand cursor shows there).
  bool IsOverLink(const QPoint& point) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> m_pViewport;
  std::string m_strInstallFolder;
  platform::CImage m_picture;
  QRect m_rcWeb;
  QRect m_rcForum;
};

// The title's font for a client width: "Arial", italic, heaviest weight, width / 12 pixels high
// with characters width / 30 pixels wide on average.
QFont BackgroundTitleFont(int clientWidth);
